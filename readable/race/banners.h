// The announcement strips and title drop, and the race font's two helpers,
// first written for SBC2; FREE and HP carry the same routines, so their
// values are SBC2's, looked up through O::gl<Sbc2Ref> / O::fn<Sbc2Ref>.
#pragma once
#include "readable/race/engine.h"

namespace race {

namespace bnr {
// SBC2's templates and tables of the strips, the title drop and the shards.
constexpr u32 strip_template = 0x8008E540, strip2_template = 0x8008E65C, title_template = 0x8008E650;
constexpr u32 strip_shakes = 0x800912DE;  // s16 offsets by step
constexpr u32 shards = 0x8009BC48;  // the 64 flying pieces
constexpr u32 font_slots = 0x8009B9D0;  // SBC2's race-font slots, 52 bytes each
// SBC2's routines: the strip's extra piece, a slot's text sprite.
constexpr u32 strip_extra = 0x8007E264, text_sprt = 0x8008AE58;
}  // namespace bnr

// The packet keeps its length byte, the entry its top byte.
static inline void ot_link(u32 e, u32 p) { ot_link_plain(e, p); }

// A 10-byte sprite template copied to the frame as two words and an s16.
static inline void copy_template(u32 dst, u32 src) {
  copy_words(dst, src, 2);
  wr16(dst + 8, rd16(src + 8));
}

// Three skewed quadrilaterals from template t, in the caller's frame.
static inline u32 skew3(u32 ot, u32 buf, s32 skew, s32 x, s32 y, u32 t) {
  return gcall_here(mainx::sprite_skew3_add, ot, buf, skew, x, y, t);
}

// a0 OT entry, a1 buffer, a2 flags (bit 0 strip, bit 1 the guest's extra
// piece), a3 step; sp+16 hold, sp+20 passed on. v0 the buffer end.
// 0x8007E078 sbc2_strip_banner_draw
template <class O>
static inline void eng_strip_banner_draw(void) {
  const u32 ot = gr(A0), flags = gr(A2), step = gr(A3), hold = stack_arg(4), extra = stack_arg(5);
  u32 buf = gr(A1);
  frame_down(64);
  const u32 sp = gr(SP), t = sp + 24;
  copy_template(t, O::template gl<Sbc2Ref>(bnr::strip_template));
  const s32 m = rds32(step);
  if (m < 0) {
    frame_up(64);
    gr(V0) = buf;
    return;
  }
  if (m > 40) {
    wr32(step, 0xFFFFFFFFu);
    frame_up(64);
    gr(V0) = buf;
    return;
  }
  if (flags & 1) {
    s32 skew = 0, x = -63;
    if (m <= 4) skew = 6, x = 223 * (5 - m) / 5 - 63;
    else if (m <= 15) skew = rds16(O::template gl<Sbc2Ref>(bnr::strip_shakes) + 2u * (u32)m);
    else if (m >= 36) skew = 6, x = -63 - 223 * (m - 36) / 5;
    buf = skew3(ot, buf, skew, x, -64, t);
  }
  if (flags & 2) buf = gcall_here(O::template fn<Sbc2Ref>(bnr::strip_extra), ot, buf, 0, (u32)-76, extra);
  if (hold == 0) wr32(step, (u32)(m + 1));
  frame_up(64);
  gr(V0) = buf;
}

// a0 OT entry, a1 buffer, a2 step, a3 second template shown; sp+16 hold.
// 0x80081E44 sbc2_strip_banner2_draw
template <class O>
static inline void eng_strip_banner2_draw(void) {
  const u32 ot = gr(A0), step = gr(A2), two = gr(A3), hold = stack_arg(4);
  u32 buf = gr(A1);
  frame_down(80);
  const u32 sp = gr(SP), t1 = sp + 24, t2 = sp + 34;
  copy_words(t1, O::template gl<Sbc2Ref>(bnr::strip2_template), 5);
  const s32 m = rds32(step);
  if (m < 0) {
    frame_up(80);
    gr(V0) = buf;
    return;
  }
  auto piece = [&](u32 t, s32 skew, s32 xfrom) {
    const s32 hw = (s16)(rds16(t + 2) / 2), hh = (s16)(rds16(t + 4) / 2);
    buf = skew3(ot, buf, skew, xfrom == INT32_MIN ? -hw : (hw + 160) * xfrom / 5 - hw, -32 - hh, t);
  };
  const s32 rest = INT32_MIN;
  auto shake = [&](s32 k) { return (s32)rds16(O::template gl<Sbc2Ref>(bnr::strip_shakes) + 2u * (u32)k); };
  if (m <= 4) piece(t1, 6, 5 - m);
  else if (m <= 15) piece(t1, shake(m), rest);
  else if (two == 0 || m <= 35) piece(t1, 0, rest);
  else if (m <= 40) piece(t1, 6, 36 - m), piece(t2, 6, 41 - m);
  else if (m <= 51) piece(t2, shake(m - 36), rest);
  else piece(t2, 0, rest);
  if (hold == 0) wr32(step, (u32)(m + 1));
  frame_up(80);
  gr(V0) = buf;
}

// a0 OT entry, a1 buffer, a2 step, a3 hold: the title falls and shrinks.
// 0x80081D14 sbc2_title_drop
template <class O>
static inline void eng_title_drop(void) {
  const u32 ot = gr(A0), buf = gr(A1), step = gr(A2), hold = gr(A3);
  frame_down(64);
  const u32 t = gr(SP) + 32;
  copy_template(t, O::template gl<Sbc2Ref>(bnr::title_template));
  const s32 f = rds32(step);
  if (f < 0) {
    frame_up(64);
    gr(V0) = buf;
    return;
  }
  const s32 y = f < 15 ? -(f - 13) * (f - 13) - 28 : -32, scale = f < 15 ? 736 - 32 * f : 256;
  const u32 p = gcall_here(mainx::sprite_rot_add, ot, buf, t, 0, y, 0, scale, 0);
  const u32 r = gcall(mainx::tpage_add, ot, p, rd16(t + 8));
  if (hold == 0) wr32(step, (u32)(f + 1));
  frame_up(64);
  gr(V0) = r;
}

// a0 OT entry, a1 text slot, a2 text, a3 x; sp+16 y, sp+20 passed on.
// 0x8008AFC8 sbc2_print
template <class O>
static inline void eng_sbc2_print(void) {
  const u32 ot = gr(A0), text = gr(A2), x = gr(A3), y = stack_arg(4), v = stack_arg(5);
  const u32 slot = O::template gl<Sbc2Ref>(bnr::font_slots) + 52u * gr(A1);
  frame_down(48);
  gcall_here(O::template fn<Sbc2Ref>(bnr::text_sprt), ot, slot, text, x, y, (s32)rds16(slot + 32),
             (s32)rds16(slot + 34), v);
  gcall(O::template fn<Sbc2Ref>(fn2::add_mode), ot, slot + 20);
  frame_up(48);
}

// a0 OT entry, a1 buffer, a2 angle, a3 scale (4096 = 1.0): the banner as
// one rotated textured quadrilateral. v0 the buffer end.
// 0x8007B818 sbc2_banner_frame
template <class O>
static inline void eng_banner_frame(void) {
  const u32 ot = gr(A0), p = gr(A1), ang = gr(A2);
  const s32 d = (s32)gr(A3);
  frame_down(40);
  const s32 s = (s32)gcall(mainx::rsin, ang), k = (s32)gcall(mainx::rcos, ang);
  frame_up(40);
  wr8(p + 3, 9);
  wr8(p + 4, 128);
  wr8(p + 5, 128);
  wr8(p + 6, 128);
  wr8(p + 7, 0x2C);
  static constexpr u8 uv[4][2] = {{0, 48}, {79, 48}, {0, 79}, {79, 79}};
  for (u32 i = 0; i < 4; i++) {
    const s32 pp = mulw(d, (i & 1) ? 40 : -39) >> 12, q = mulw(d, (i & 2) ? 16 : -15) >> 12;
    const u32 c = p + 8 + 8 * i;
    wr16(c + 0, (u16)((s32)((u32)mulw(k, pp) - (u32)mulw(s, q)) >> 12));
    wr16(c + 2, (u16)(((s32)((u32)mulw(s, pp) + (u32)mulw(k, q)) >> 12) - 32));
    wr8(c + 4, uv[i][0]);
    wr8(c + 5, uv[i][1]);
  }
  wr16(p + 14, 0x7370);
  wr16(p + 22, 22);
  ot_link(ot, p);
  gr(V0) = p + 40;
}

// a0 OT entry, a1 buffer, a2 step: the banner in 64 flying pieces, their
// drift drawn anew at step 0. v0 the buffer end.
// 0x8007B9F4 sbc2_banner_shatter
template <class O>
static inline void eng_banner_shatter(void) {
  const u32 ot = gr(A0), p = gr(A1);
  const s32 c = (s32)gr(A2);
  const u32 shards = O::template gl<Sbc2Ref>(bnr::shards);
  frame_down(48);
  if (c == 0)
    for (u32 e = 0; e < 64; e++) {
      wr16(shards + 4 * e, (u16)(grem((s32)gcall(mainx::rand), 48) - 24));
      wr16(shards + 4 * e + 2, (u16)(grem((s32)gcall(mainx::rand), 48) - 32));
    }
  for (u32 i = 0; i < 4; i++)
    for (u32 j = 0; j < 16; j++) {
      const u32 q = p + 256 * i + 16 * j, e = shards + 64 * i + 4 * j;
      wr8(q + 3, 3);
      wr8(q + 4, 128);
      wr8(q + 5, 128);
      wr8(q + 6, 128);
      wr8(q + 7, 0x74);
      wr16(q + 8, (u16)(-63 + 8 * (s32)j + mulw(c, rds16(e))));
      wr16(q + 10, (u16)(mulw(c, c) / 2 + 8 * (s32)i - 47 + mulw(c, rds16(e + 2))));
      wr8(q + 12, (u8)(128 + 8 * j));
      wr8(q + 13, (u8)(8 * i));
      wr16(q + 14, 0x733F);
      ot_link(ot, q);
    }
  const u32 t = gcall(mainx::GetGraphType);
  const bool first = t == 1 || gcall(mainx::GetGraphType) == 2;
  frame_up(48);
  const u32 m = p + 1024;
  wr8(m + 3, 1);
  wr32(m + 4, first ? 0xE1000815u : 0xE1000215u);
  ot_link(ot, m);
  gr(V0) = p + 1032;
}

// a0 text slot, a1..a3 its colour.
// 0x8008B354 sbc2_font_color
template <class O>
static inline void eng_font_color(void) {
  const u32 slot = O::template gl<Sbc2Ref>(bnr::font_slots) + 52u * gr(A0);
  wr8(slot + 4, (u8)gr(A1));
  wr8(slot + 5, (u8)gr(A2));
  wr8(slot + 6, (u8)gr(A3));
}

}  // namespace race
