// The small HUD kit that SBC2 wrote and that FREE and HP copied: pieces of
// the HUD sprite table, numbers and times drawn as glyph cells of digit
// strips, times as race-font text, rows of icon cells, a blinking piece, the
// on-screen test of a point above a rider, and the banner wrappers. Keyed by
// SBC2's values (O::fn<Sbc2Ref>, O::gl<Sbc2Ref>).
#pragma once
#include "readable/race/engine.h"
#include "readable/race/traits_sbc2.h"

namespace race {

// ---- Traits: the HUD kit's numbers --------------------------------------------------
RACE_TRAIT(u32, seconds_digits, 2)  // digits of the seconds counter (the count is held below 10^digits)
RACE_TRAIT(s32, seconds_dx, 0)  // x shift of the seconds counter

namespace hk {
// SBC2's globals: the HUD piece and digit-set tables, the HUD's font slot.
constexpr u32 hud_sprites = 0x8009ABD8, hud_modes = 0x8009ABDC, digit_sprites = 0x8009ABE0;
constexpr u32 digit_modes = 0x8009ABE4, digit_sizes = 0x8009ABE8, hud_font = 0x8009BBC0;
// SBC2's routines.
constexpr u32 hud_draw_centered = 0x80076D44, draw_number = 0x80077928;
constexpr u32 draw_value_pair = 0x80078E58;
constexpr u32 strip_banner_draw = 0x8007E078, strip_banner2_draw = 0x80081E44, title_drop = 0x80081D14;
// The main program's.
constexpr u32 RotTransPers = 0x8002050C;
}  // namespace hk

// The HUD's 2-D entry: entry 3 of the header's table.
static inline u32 hk_tag(u32 ot) { return rd32(ot + 4) + 12; }

// Copies n words to the primitive area and links the copy at the head of e.
static inline void hk_add(u32 e, u32 src, u32 n) {
  const u32 pk = rd32(mainx::packet_ptr);
  copy_words(pk, src, (int)n);
  ot_link_plain(e, pk);
  wr32(mainx::packet_ptr, pk + 4 * n);
}

static inline void hk_colour(u32 spr, u8 r, u8 g, u8 b) {
  wr8(spr + 4, r);
  wr8(spr + 5, g);
  wr8(spr + 6, b);
}

// Piece i: its sprite linked first, its draw mode second (so drawn first).
template <class O>
static inline void hk_piece(u32 e, u32 i) {
  hk_add(e, rd32(O::template gl<Sbc2Ref>(hk::hud_sprites)) + 20 * i, 5);
  hk_add(e, rd32(O::template gl<Sbc2Ref>(hk::hud_modes)) + 12 * i, 3);
}
template <class O>
static inline u32 hk_sprite(u32 i) { return rd32(O::template gl<Sbc2Ref>(hk::hud_sprites)) + 20 * i; }
template <class O>
static inline u32 hk_digits(u32 k) { return rd32(O::template gl<Sbc2Ref>(hk::digit_sprites)) + 20 * k; }
template <class O>
static inline void hk_digit_mode(u32 e, u32 k) {
  hk_add(e, rd32(O::template gl<Sbc2Ref>(hk::digit_modes)) + 12 * k, 3);
}
// Cell size row k of the digit sets: width (h = false) or height.
template <class O>
static inline s32 hk_size(u32 k, bool h) {
  return rds16(rd32(O::template gl<Sbc2Ref>(hk::digit_sizes)) + 4 * k + (h ? 2 : 0));
}

// Glyph g of the template's strip: u moved by g cells for one sprite.
static inline void hk_glyph(u32 e, u32 tpl, s32 g) {
  const u8 u0 = rd8(tpl + 12);
  wr8(tpl + 12, (u8)(u0 + g * rd8(tpl + 16)));
  hk_add(e, tpl, 5);
  wr8(tpl + 12, u0);
}

// Cells of |value|, units in cell 0, the rest up to count filled; walked from
// the most significant cell. Returns the cells counted; the template's x is
// left where the last cell ended.
static inline s32 draw_number(u32 e, u32 tpl, s32 x, s32 y, s32 value, s32 count, s32 fill, s32 blank,
                              s32 step) {
  u32 v = value < 0 ? 0u - (u32)value : (u32)value;
  if (value == INT32_MIN) v = 0;
  s32 nd = 1;
  for (u32 t = v / 10; t && nd < count; t /= 10) nd++;
  wr16(tpl + 8, (u16)x);
  wr16(tpl + 10, (u16)y);
  if (count <= 0) return 0;
  s32 n = 0;
  for (s32 i = count - 1; i >= 0; i--) {
    s32 g = fill;
    if (i < nd) {
      u32 t = v;
      for (s32 k = 0; k < i; k++) t /= 10;
      g = (s32)(t % 10);
    }
    if (g < 0 && blank < 0) continue;
    if (g >= 0) hk_glyph(e, tpl, g);
    x = addw(x, step);
    wr16(tpl + 8, (u16)x);
    n++;
  }
  return n;
}

// 0x80076CF8 sbc2_hud_draw_at
template <class O>
static inline void eng_hud_draw_at(void) {
  const u32 s = hk_sprite<O>(0);
  wr16(s + 8, (u16)gr(A1));
  wr16(s + 10, (u16)gr(A2));
  hk_piece<O>(gr(A0), 0);
}

// 0x80076C70 sbc2_hud_draw_offset
template <class O>
static inline void eng_hud_draw_offset(void) {
  const u32 s = hk_sprite<O>(1);
  const s16 x = rds16(s + 8), y = rds16(s + 10);
  wr16(s + 8, (u16)(x + (s32)gr(A1)));
  wr16(s + 10, (u16)(y + (s32)gr(A2)));
  hk_piece<O>(hk_tag(gr(A0)), 1);
  wr16(s + 8, (u16)x);
  wr16(s + 10, (u16)y);
}

// 0x80076D44 sbc2_hud_draw_centered
template <class O>
static inline void eng_hud_draw_centered(void) {
  const u32 s = hk_sprite<O>(2);
  wr16(s + 8, (u16)subw((s32)gr(A1), rds16(s + 16) / 2));
  hk_piece<O>(hk_tag(gr(A0)), 2);
}

template <class O>
static inline void hk_piece_at(u32 e, u32 i, s32 x, s32 y) {
  const u32 s = hk_sprite<O>(i);
  wr16(s + 8, (u16)x);
  wr16(s + 10, (u16)y);
  hk_piece<O>(e, i);
}

// 0x80076DB4 sbc2_hud_draw_panel
template <class O>
static inline void eng_hud_draw_panel(void) {
  const u32 e = hk_tag(gr(A0));
  const s32 x = (s32)gr(A1), y = (s32)gr(A2), kind = (s32)gr(A3);
  switch (kind) {
    case 0:
      hk_piece<O>(e, 9);
      hk_piece<O>(e, 5);
      hk_piece<O>(e, 6);
      hk_piece<O>(e, 7);
      break;
    case 2:
      hk_piece_at<O>(e, 11, x, y);
      break;
    case 3:
    case 4:
      break;
    case 5:
      hk_piece_at<O>(e, 9, x, y);
      hk_piece_at<O>(e, 14, x, y + 16);
      hk_piece_at<O>(e, 15, x, y + 32);
      break;
    default:
      hk_piece_at<O>(e, 9, x, y);
  }
}

// 0x80076FC4 sbc2_hud_draw_kind
template <class O>
static inline void eng_hud_draw_kind(void) {
  const u32 e = hk_tag(gr(A0));
  const s32 n = (s32)gr(A1);
  hk_piece<O>(e, 3);
  hk_piece<O>(e, 4);
  const u32 k = n == 2 ? 6 : (n == 0 || n == 1) ? 5 : 7;
  const u32 s = hk_sprite<O>(k);
  const s16 x = rds16(s + 8), y = rds16(s + 10);
  hk_piece_at<O>(e, k, 60, -90);
  wr16(s + 8, (u16)x);
  wr16(s + 10, (u16)y);
}

// 0x80077928 sbc2_draw_number
template <class O>
static inline void eng_draw_number(void) {
  const u32 e = gr(A0);
  const s32 value = (s32)gr(A1), x = (s32)gr(A2), y = (s32)gr(A3), digits = (s32)stack_arg(4);
  const s32 count = digits < 0 ? 16 : digits, blank = digits < 0 ? -1 : digits;
  const s32 n = draw_number(e, hk_digits<O>(1), subw(x, 24), y, value, count, -1, blank, hk_size<O>(1, false));
  hk_digit_mode<O>(e, 1);
  gr(V0) = (u32)n;
}

// 0x80077AE4 sbc2_draw_number3_red
template <class O>
static inline void eng_draw_number3_red(void) {
  const u32 e = gr(A0), tpl = hk_digits<O>(0);
  hk_colour(tpl, 128, 64, 64);
  const s32 n = draw_number(e, tpl, (s32)gr(A2), (s32)gr(A3), (s32)gr(A1), 3, -1, 3, hk_size<O>(0, false));
  hk_digit_mode<O>(e, 0);
  hk_colour(tpl, 128, 128, 128);
  gr(V0) = (u32)n;
}

// 0x8006BCF8 sbc2_drawSeconds
template <class O>
static inline void eng_drawSeconds(void) {
  constexpr u32 most = seconds_digits<O>() == 3 ? 999 : 99;
  static_assert(seconds_digits<O>() == 2 || seconds_digits<O>() == 3);
  u32 s = gr(A1) / 1000;
  if (s > most) s = most;
  gcall_frame(32, O::template fn<Sbc2Ref>(hk::draw_number), hk_tag(gr(A0)), s, gr(A2) + (u32)seconds_dx<O>(),
              gr(A3) - 120, seconds_digits<O>());
}

// The minutes and seconds marks are glyphs 10 and 11 of set 0: a one-cell 0
// or 1 with u shifted by ten cells.
static inline void hk_mark(u32 e, u32 tpl, s32 x, s32 y, s32 which, s32 w) {
  const u8 u0 = rd8(tpl + 12);
  wr8(tpl + 12, (u8)(u0 + 10 * w));
  draw_number(e, tpl, x, y, which, 1, -1, 1, w);
  wr8(tpl + 12, u0);
}

// 0x800780EC sbc2_draw_time
template <class O>
static inline void eng_draw_time(void) {
  const u32 e = hk_tag(gr(A0)), ms = gr(A3), tpl = hk_digits<O>(0);
  const s32 x = (s32)gr(A1), y = subw((s32)gr(A2), 4);
  hk_colour(tpl, 96, 128, 96);
  const s32 w = hk_size<O>(0, false);
  draw_number(e, tpl, x, y, (s32)(ms / 60000 % 10), 1, -1, 1, w);
  hk_mark(e, tpl, addw(x, w), y, 0, w);
  draw_number(e, tpl, addw(x, 2 * w), y, (s32)(ms / 1000 % 60), 2, 0, 2, w);
  hk_mark(e, tpl, addw(x, 4 * w), y, 1, w);
  draw_number(e, tpl, addw(x, 5 * w), y, (s32)(ms % 1000), 3, 0, 3, w);
  hk_digit_mode<O>(e, 0);
  hk_colour(tpl, 128, 128, 128);
}

// 0x8007886C sbc2_draw_time_text
template <class O>
static inline void eng_draw_time_text(void) {
  const u32 e = hk_tag(gr(A0)), x = gr(A1), y = gr(A2), ms = gr(A3);
  frame_down(48);
  const u32 t = gr(SP) + 24, s = ms / 1000 % 60, th = ms % 1000;
  const u8 text[9] = {(u8)('0' + ms / 60000 % 10), '\'', (u8)('0' + s / 10), (u8)('0' + s % 10), '"',
                      (u8)('0' + th / 100), (u8)('0' + th / 10 % 10), (u8)('0' + th % 10), 0};
  for (u32 i = 0; i < 9; i++) wr8(t + i, text[i]);
  gcall_here(O::template fn<Sbc2Ref>(fn2::print), e, rd32(O::template gl<Sbc2Ref>(hk::hud_font)), t, x, y, 0);
  frame_up(48);
}

// 0x80078DF8 sbc2_draw_two_times
template <class O>
static inline void eng_draw_two_times(void) {
  const u32 h = gr(A0), x = gr(A1), y = gr(A2), t1 = gr(A3), t2 = stack_arg(4);
  const u32 f = O::template fn<Sbc2Ref>(fn2::draw_time_text);
  frame_down(40);
  gcall(f, h, x, y, t1);
  gcall(f, h, x, y + 9, t2);
  frame_up(40);
}

// 0x80078E58 sbc2_draw_value_pair
template <class O>
static inline void eng_draw_value_pair(void) {
  const u32 e = hk_tag(gr(A0));
  const s32 x = (s32)gr(A1), y = (s32)gr(A2), c = (s32)gr(A3), glyph = (s32)stack_arg(4);
  const s32 w7 = hk_size<O>(7, false), h7 = hk_size<O>(7, true);
  const s32 q = c / 10, r = c % 10;
  if (c < -9) draw_number(e, hk_digits<O>(7), x, y, glyph, 16, -1, -1, w7);
  else draw_number(e, hk_digits<O>(7), x, y, glyph, q, glyph, q, w7);
  const s32 x8 = addw(x, mulw(w7, q)), y8 = subw(addw(y, h7), hk_size<O>(8, true)), w8 = hk_size<O>(8, false);
  if (r < 0) draw_number(e, hk_digits<O>(8), x8, y8, glyph, 16, -1, -1, w8);
  else draw_number(e, hk_digits<O>(8), x8, y8, glyph, r, glyph, r, w8);
  hk_digit_mode<O>(e, 8);
}

// 0x8006D0C0 sbc2_animIcon
template <class O>
static inline void eng_animIcon(void) {
  const u32 h = gr(A0), ctr = gr(A1), counts = gr(A3);
  const s32 n = rds32(ctr);
  const s32 c = gr(A2) ? grem(n, 48) : grem(addw(n, 1), 48);
  gcall_frame(40, O::template fn<Sbc2Ref>(hk::draw_value_pair), h, -152, 104, counts, c / 6);
  wr32(ctr, (u32)c);
}

// 0x8006CD30 sbc2_blinkItem
template <class O>
static inline void eng_blinkItem(void) {
  const u32 h = gr(A0), ctr = gr(A1), frozen = gr(A2);
  const s32 half = (s32)gr(A3), angle = (s32)stack_arg(4);
  const s32 n = rds32(ctr);
  if (n < 0) return;
  if (n < half) {
    s32 a = angle < 0 ? negw(angle) : angle;
    if (a > 1024 || a < 0) a = 1024;
    s32 px = a * 150 / 1024;
    if (angle < 0) px = -px;
    gcall_frame(32, O::template fn<Sbc2Ref>(hk::hud_draw_centered), h, px);
  }
  if (!frozen) wr32(ctr, n + 1 == 2 * half ? 0u : (u32)(n + 1));
}

// 0x8006CC2C sbc2_pointOnScreen
template <class O>
static inline void eng_pointOnScreen(void) {
  const u32 r = gr(A1);
  frame_down(64);
  const u32 v = gr(SP) + 16, sxy = gr(SP) + 24, p = gr(SP) + 32, flag = gr(SP) + 36;
  const u16 up = (u16)(0u - (rd32(r + s2f<O, s2r::CONTACT_TOL>) & 0xFFFF));
  wr16(v + 0, 0);
  wr16(v + 2, up);
  wr16(v + 4, 0);
  copy_words(sxy, v, 2);
  gcall(mainx::PushMatrix);
  gcall(mainx::SetRotMatrix, mainx::world_screen);
  gcall(hk::RotTransPers, v, sxy, p, flag);
  gcall(mainx::PopMatrix);
  const u32 f = rd32(flag), s = rd32(sxy);
  const s32 sx = (s16)s, sy = (s16)(s >> 16);
  gr(V0) = (!(f >> 31) && sx >= -179 && sx <= 179 && sy >= -119 && sy <= 149) ? 0xFFFFFFFFu : 0u;
  frame_up(64);
}

// The banner wrappers: the drawer's new primitive-area address is stored and
// returned.
static inline u32 hk_prims(u32 a) {
  wr32(mainx::packet_ptr, a);
  return gr(V0) = a;
}
// 0x8006CB00 sbc2_drawPrimsE078
template <class O>
static inline void eng_drawPrimsE078(void) {
  const u32 h = gr(A0), flags = gr(A1), rec = gr(A2), frozen = gr(A3), value = stack_arg(4);
  hk_prims(gcall_frame(32, O::template fn<Sbc2Ref>(hk::strip_banner_draw), hk_tag(h), rd32(mainx::packet_ptr), flags,
                       rec, frozen, value));
}
// 0x8006CABC sbc2_drawPrims1E44
template <class O>
static inline void eng_drawPrims1E44(void) {
  const u32 h = gr(A0), rec = gr(A2), frozen = gr(A3), place = stack_arg(4);
  hk_prims(gcall_frame(32, O::template fn<Sbc2Ref>(hk::strip_banner2_draw), hk_tag(h), rd32(mainx::packet_ptr), rec,
                       place == 1 ? 1u : 0u, frozen));
}
// 0x8006CB50 sbc2_drawPrims1D14
template <class O>
static inline void eng_drawPrims1D14(void) {
  const u32 h = gr(A0), rec = gr(A1), frozen = gr(A2);
  hk_prims(gcall_frame(24, O::template fn<Sbc2Ref>(hk::title_drop), rd32(h + 4), rd32(mainx::packet_ptr), rec, frozen));
}

// A 16-byte flat rectangle; the caller links it and moves the primitive area.
static inline void tile_set(u32 p, s32 x, s32 y, s32 w, s32 h, u8 r, u8 g, u8 b) {
  wr8(p + 3, 3);
  hk_colour(p, r, g, b);
  wr8(p + 7, 0x60);
  wr16(p + 8, (u16)x);
  wr16(p + 10, (u16)y);
  wr16(p + 12, (u16)w);
  wr16(p + 14, (u16)h);
}

}  // namespace race
