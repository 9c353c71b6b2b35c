// The results board of the race engine: a small state machine (wait, fade
// in, slide in, idle with scrolling, slide out; the total column's chain)
// and the drawing of the whole panel.
#pragma once
#include "readable/race/menu.h"

namespace race {

namespace mlib {
constexpr u32 frame_counter = 0x80048100;
}

// prim is threaded through both calls and handed back, so a caller has to carry the returned value
// into its next draw.
static inline u32 rb_sprite(u32 ot, u32 prim, s32 x, s32 y, u32 rec, s32 b) {
  prim = gcall_here(mainx::sprite_add, ot, prim, x, y, rec, b);
  return gcall(mainx::tpage_add, ot, prim, rd16(rec + 8));
}

static inline u32 rb_window(u32 ot, u32 prim, s32 x, s32 y, s32 w, s32 h, u32 colour, s32 b) {
  return gcall_here(mlib::draw_window, ot, prim, x, y, w, h, 2, colour, b, 0);
}

// 0x800831F0 sbc1_draw_result_row
template <class O>
static inline void eng_draw_result_row(void) {
  const u32 ot = gr(A0);
  u32 prim = gr(A1);
  // The stack arguments follow the order results_board passes them: place counted from 0, the
  // entry's address plus 12, the entrant's index and the column shift S.
  const s32 X = (s32)gr(A2), Y = (s32)gr(A3), place = (s32)stack_arg(4);
  const u32 ent = stack_arg(5);
  const s32 entrant = (s32)stack_arg(6), S = (s32)stack_arg(7);
  frame_down(232);
  const u32 sp = gr(SP), sprites = sp + 24, sep = sp + 104, badges = sp + 116, labels = sp + 148, colours = sp + 164;
  // The copied tables bound the indices used below: eight ten-byte sprites for the entrant, three
  // badges and four label words for the code, which therefore has to lie in 0 to 11.
  copy_bytes(sprites, O::gl(g::row_sprites), 80);
  copy_bytes(sep, O::gl(g::row_separator), 10);
  copy_bytes(badges, O::gl(g::row_badges), 30);
  copy_bytes(labels, O::gl(g::row_labels), 16);
  copy_bytes(colours, O::gl(g::row_colours), 8);
  const u32 tfont = O::gl(g::text_font), dfont = O::gl(g::digit_font), tcol = O::gl(g::text_colour);
  const u32 missing = O::gl(g::row_missing);
  prim = gcall_here(mlib::number_add, ot, prim, dfont, 0x733E, X + 28, Y, place + 1, colours + 4);
  const u32 er = sprites + 10u * (u32)entrant;
  // Halfword 2 of a sprite record is its width, so half of it is taken off to centre the sprite on
  // X + 72.
  prim = rb_sprite(ot, prim, X + 72 - rds16(er + 2) / 2, Y, er, 128);
  const s32 code = rds16(ent + 0);
  // One halfword carries two choices: the remainder by 4 picks the label and the quotient the
  // badge, so 9 means label 1 and badge 2.
  const s32 lab = grem(code, 4);
  const s32 lx = X + 112 + (lab == 3 ? rds16(tfont + 4) / 2 : 0);
  prim = gcall_here(mlib::text_add, ot, prim, tfont, 0x733E, lx, Y, rd32(labels + 4u * (u32)lab), tcol, 0);
  prim = rb_sprite(ot, prim, X + 100, Y, badges + 10u * (u32)gdiv(code, 4), 128);
  const u16 m0 = rd16(ent + 2), m1 = rd16(ent + 4);
  // The two mark columns show only while S is exactly 0. The first step of the slide removes them,
  // leaving room for the total to move left.
  if (S == 0)
    for (s32 j = 0; j < 2; j++) {
      const u16 mark = j ? m1 : m0;
      if (mark & 0x8000)
        prim = gcall_here(mlib::text_add, ot, prim, tfont, 0x733E, X + 161 + 51 * j, Y, missing, tcol, 0);
      else
        prim = gcall_here(mlib::number_add_right, ot, prim, dfont, 0x733E, X + 153 + 51 * j, Y, mark, 4, 0);
      prim = gcall_here(mlib::sprite_add_rgb, ot, prim, X + 185 + 51 * j, Y, sep, colours, 0);
    }
  const s32 Xp = subw(X, S);
  // Bit 15 in either mark makes the total missing as well. Otherwise each mark is at most 32767,
  // and the sum is taken in 32 bits.
  if ((m0 | m1) & 0x8000)
    prim = gcall_here(mlib::text_add, ot, prim, tfont, 0x733E, Xp + 263, Y, missing, tcol, 0);
  else
    prim = gcall_here(mlib::number_add_right, ot, prim, dfont, 0x733E, Xp + 255, Y, (u32)m0 + m1, 4, 0);
  prim = gcall_here(mlib::sprite_add_rgb, ot, prim, Xp + 287, Y, sep, colours, 0);
  if (S > 0) prim = gcall_here(O::fn(fn::draw_total_box), ot, prim, Xp + 336, Y, (s32)rds16(ent + 142));
  gr(V0) = prim;
  frame_up(232);
}

template <class O>
static inline u32 results_board(u32 ot, u32 prim, u32 pad, u32 rec, u32 rank, s32 x, s32 y) {
  frame_down(400);
  // The tables sit at fixed offsets in the 400-byte guest frame, because the drawing calls take
  // guest addresses. Each starts where the one before it ends or later, so enlarging one means
  // moving those behind it.
  const u32 sp = gr(SP), spr = sp + 24, banners = sp + 144, cfont = sp + 164, colour = sp + 172, heads = sp + 176;
  const u32 grey = sp + 208, bar = sp + 212;
  copy_bytes(spr, O::gl(g::board_sprites), 120);
  copy_bytes(banners, O::gl(g::board_banners), 20);
  copy_bytes(cfont, O::gl(g::board_font), 8);
  copy_bytes(colour, O::gl(g::board_colour), 4);
  copy_bytes(heads, O::gl(g::board_heads), 28);
  auto R_ = [&](u32 i) { return spr + 10 * i; };
  const s32 state = rds32(rec + 0);
  const u32 score = rd32(rec + 4);
  const s32 player = rds32(rec + 8);
  const s32 run = rds32(score + 4);
  const u32 tfont = O::gl(g::text_font);
  const s32 h = rds16(tfont + 6);
  const s32 t = rds32(rec + 36), t0 = rds32(rec + 40);
  // E is the extra height of a row with a description: two text lines and 6 pixels. State 8 folds
  // it away in step with its timer; with h = 12 and t = 5 of 15, 30 becomes 10.
  s32 E = 2 * h + 6;
  if (state == 8) E = gdiv(mulw(t, 2 * h + 6), t0);
  if (state >= 9 && state <= 11) E = 0;
  // The first eight rank words map a place to an entrant. The eight after them map an entrant back
  // to its place, which is how place_of_player is found.
  auto entry_of = [&](s32 place) { return score + 168u * (u32)rds32(rank + 4u * (u32)place); };
  auto has_desc = [&](u32 entry) { return rd8(entry + 18 + 68u * (u32)run) != 0; };
  s32 off[9];
  off[0] = 0;
  for (s32 i = 0; i < 8; i++) off[i + 1] = off[i] + 20 + (has_desc(entry_of(i)) ? E : 0);
  const s32 T = off[8];
  s32 L = -1;
  // L is the lowest scroll stop, the first row with less than 180 pixels left from it to the end.
  // Eight rows of 50 give T = 400 and L = 5; eight of 20 give L = 0, so nothing scrolls.
  for (s32 i = 0; i < 9 && L < 0; i++)
    if (off[i] > T - 180) L = i;
  // The scroll index comes from the caller's record: kept inside the nine
  // row offsets before it selects one.
  auto offs = [&](s32 i) { return off[i < 0 ? 0 : i > 8 ? 8 : i]; };
  // A target above 1024 is a request, not a position: rec + 16 then names a row to bring into
  // view. With rows of 50, row 4 lies at 200, and the first offset less than 140 above it is 100,
  // so the index becomes 2.
  if (rds32(rec + 20) > 1024) {
    const s32 a = offs(rds32(rec + 16));
    s32 idx = 0;
    if (a >= 160) {
      idx = 8;
      for (s32 i = 0; i < 8; i++)
        if (a - off[i] < 140) {
          idx = i;
          break;
        }
    }
    wr32(rec + 16, (u32)idx);
    wr32(rec + 20, (u32)off[idx]);
    // In state 0 the previous offset is made equal to the target, so the board appears there at
    // once instead of sliding.
    if (state == 0) wr32(rec + 24, (u32)off[idx]);
  }
  // The step.
  const bool confirm = pad & 0x840, up = pad & 0x1000, down = pad & 0x4000;
  // The next state, timer and scroll are only collected here and stored at the end of the call,
  // since the drawing below still needs the old values from the record.
  s32 W = state;
  bool set_w = false, set_tr = false;
  s32 w = 0, P = 0, Q = 0;
  auto choose_w = [&](s32 v) { set_w = true, w = v; };
  auto choose_tr = [&](s32 p, s32 q) { set_tr = true, P = p, Q = q; };
  const s32 place_of_player = rds32(rank + 4u * (u32)(8 + player));
  auto idle = [&]() {
    // A new scroll waits until at most 2 counts of the old one remain. It starts from the old
    // target, and at count 2 of 12 a 50-pixel move is only 1 pixel short of it, so no jump shows.
    if (rds32(rec + 32) > 2) return;
    const s32 idx = rds32(rec + 16);
    if (up && idx > 0) {
      gcall(mainx::sfx_play, 1, 128);
      wr32(rec + 16, (u32)(idx - 1));
      choose_tr(12, offs(idx - 1));
    } else if (down && idx < L) {
      gcall(mainx::sfx_play, 1, 128);
      wr32(rec + 16, (u32)(idx + 1));
      choose_tr(12, offs(idx + 1));
    }
  };
  switch (state) {
    case 0:
      if (confirm) gcall(mainx::sfx_play, 5, 128), choose_w(25), W = 5;
      else idle();
      break;
    case 1:
      // The 4096 is stored as the scroll target, so the next call finds it above 1024 and works
      // out the real offset from rec + 16.
      if (confirm && t <= 49) choose_w(25), choose_tr(60, 4096), wr32(rec + 44, 76), W = 3;
      break;
    case 2:
    case 3:
      if (t <= 0) W = 0;
      break;
    case 4:
    case 6:
      if (t <= 0) gcall(mainx::sndq_add, 17 + place_of_player), choose_w(0), W = state == 4 ? 0 : 7;
      break;
    case 5:
    case 11:
      if (t <= 0) W = -1;
      break;
    case 7:
      // The fold of the descriptions and the scroll back to the top both get 15 counts, which
      // keeps them in step during state 8.
      if (confirm) gcall(mainx::sfx_play, 5, 128), choose_w(15), choose_tr(15, off[0]), W = 8;
      else idle();
      break;
    case 8:
      if (t <= 0) choose_w(17), W = 9;
      break;
    case 9:
      if (t <= 0) {
        if (place_of_player == 0) gcall(mainx::sndq_add, 25);
        else if (place_of_player == 7) gcall(mainx::sndq_add, 31);
        gcall(mainx::sndq_add, 32);
        choose_w(0);
        W = 10;
      }
      break;
    case 10:
      if (confirm) gcall(mainx::sfx_play, 5, 128), choose_w(25), W = 11;
      break;
    default:
      break;
  }
  // Drawing parameters from the state the call started in.
  s32 D = 128, R = 0, S = 0;
  bool blink = false;
  auto sq = [](s32 v) { return mulw(v, v); };
  switch (state) {
    case 0: case 7: blink = true; break;
    case 1: D = 0; break;
    case 2: case 3: D = gdiv(mulw(subw(t0, t), 128), t0); break;
    case 4: case 6: R = gdiv(mulw(320, sq(t)), sq(t0)); break;
    // The added 1 makes the slide reach its full 320 at t = 1 rather than at 0. With t0 = 25, t =
    // 25 gives 0 and t = 13 gives 86.
    case 5: R = gdiv(mulw(320, sq(addw(subw(t0, t), 1))), sq(t0)); break;
    // S runs from 0 to 100, fast at first: with t0 = 17, t = 16 already gives 12 and t = 0 gives
    // 100.
    case 9: S = subw(100, gdiv(mulw(100, sq(t)), sq(t0))); break;
    case 10: S = 100, blink = true; break;
    case 11: R = gdiv(mulw(320, sq(addw(subw(t0, t), 1))), sq(t0)), S = 100; break;
    default: break;
  }
  const s32 target = rds32(rec + 20), prev = rds32(rec + 24), c = rds32(rec + 32), d = rds32(rec + 28);
  s32 n = target;
  // The scroll eases out by the square of the remaining count, except in state 8, where it is
  // linear like the shrinking of E. While sliding out, the target is used directly.
  if (!(state == 5 || state == 11 || c < 0))
    n = state == 8 ? subw(target, gdiv(mulw(c, subw(target, prev)), d))
                   : subw(target, gdiv(mulw(sq(c), subw(target, prev)), sq(d)));
  // Banner.
  const s32 C = rds32(rec + 44), A = rds32(rec + 48);
  if (C > 0) {
    // The banner brightens over its first 25 counts and dims over its last: C = 24 gives 122 and C
    // = 1 gives 5.
    const s32 b = subw(A, C) <= 24 ? gdiv(mulw(subw(A, C), 128), 25) : C <= 24 ? gdiv(mulw(C, 128), 25) : 128;
    const u32 br = banners + 10u * (u32)run;
    const s32 bw = rds16(br + 2), bh = rds16(br + 4);
    const u8 u = rd8(br), v = rd8(br + 1);
    const s32 x0 = x - bw / 2 + 160, y0 = y + 80;
    wr8(prim + 3, 9);
    wr8(prim + 4, (u8)b);
    wr8(prim + 5, (u8)b);
    wr8(prim + 6, (u8)b);
    wr8(prim + 7, 0x2E);
    // Bit 0 of k selects the right edge and bit 1 the bottom. Texture coordinates stop one texel
    // short, so they stay inside the image and a width of 256 from u = 0 still fits a byte as 255.
    for (u32 k = 0; k < 4; k++) {
      wr16(prim + 8 + 8 * k, (u16)(k & 1 ? x0 + bw : x0));
      wr16(prim + 10 + 8 * k, (u16)(k & 2 ? y0 + bh : y0));
      wr8(prim + 12 + 8 * k, (u8)(k & 1 ? u + bw - 1 : u));
      wr8(prim + 13 + 8 * k, (u8)(k & 2 ? v + bh - 1 : v));
    }
    wr16(prim + 14, rd16(br + 6));
    wr16(prim + 22, rd16(br + 8));
    ot_link_plain(ot, prim);
    prim += 40;
  }
  // Header.
  prim = rb_sprite(ot, prim, x + R + 16, y + 16, R_(0), D);
  prim = rb_window(ot, prim, x + R + 16, y + 16, rds16(R_(0) + 2), rds16(R_(0) + 4), colour, D);
  prim = rb_sprite(ot, prim, x + 16 - R, y + 39, R_(1 + (u32)run), D);
  prim = rb_window(ot, prim, x + 16 - R, y + 39, rds16(R_(1) + 2), rds16(R_(1) + 4), colour, D);
  prim = rb_sprite(ot, prim, x + R + 176, y + 16, R_(10), D);
  wr8(grey + 0, (u8)D);
  wr8(grey + 1, (u8)D);
  wr8(grey + 2, (u8)D);
  wr8(grey + 3, 0);
  const s32 capnum = rds32(score + 0);
  prim = gcall_here(mlib::number_add, ot, prim, cfont, 0x7472, x + R + 228, y + 16, capnum + 1, grey);
  prim = rb_window(ot, prim, x + R + 176, y + 16, rds16(R_(10) + 2) + 12 + (capnum >= 9 ? 8 : 0),
                   rds16(R_(10) + 4), colour, D);
  if (blink) {
    // A triangle wave over 32 frames: brightness falls from 192 at count 0 to 48 at count 16 and
    // climbs again.
    const s32 fc = rd16(mlib::frame_counter) & 31;
    prim = rb_sprite(ot, prim, x + 208, y + 43, R_(11), 48 + 9 * (fc < 16 ? 16 - fc : fc - 16));
  }
  // Head offsets are guest words: sums wrap as the guest's do.
  const s32 base = addw(addw(x, R), 16);
  auto hx = [&](u32 k) { return rds32(heads + 4 * k); };
  prim = rb_sprite(ot, prim, addw(base, hx(0)), y + 64, R_(3), D);
  prim = rb_sprite(ot, prim, addw(base, hx(1)), y + 64, R_(4), D);
  prim = rb_sprite(ot, prim, addw(base, hx(2)), y + 64, R_(5), D);
  if (S == 0) {
    prim = rb_sprite(ot, prim, addw(base, hx(3)), y + 64, R_(6), D);
    prim = rb_sprite(ot, prim, addw(base, hx(4)), y + 64, R_(7), D);
  }
  prim = rb_sprite(ot, prim, addw(subw(base, S), hx(5)), y + 64, R_(8), D);
  prim = rb_window(ot, prim, base, y + 62, 288 - S, 16, colour, D);
  if (S != 0) {
    prim = rb_sprite(ot, prim, addw(subw(base, S), hx(6)), y + 64, R_(9), 128);
    prim = rb_window(ot, prim, x + R - S + 328, y + 62, 64, 16, colour, D);
  }
  // Rows.
  s32 Rr = R;
  for (s32 k = 0; k < 8 && n >= -174; k++) {
    const s32 e = rds32(rank + 4u * (u32)k);
    const u32 entry = score + 168u * (u32)e;
    if (n <= 19) {
      // The bar runs from (64, 160, 24) for first place to (128, 32, 24) for last. The player's
      // own bar is pulled towards 192 in all three parts, brightest when the low five counter bits
      // are 0.
      s32 r = 64 + 64 * k / 7, g = 32 + (896 - 128 * k) / 7, b = 24;
      if (e == player) {
        const s32 f = (~rd16(mlib::frame_counter)) & 31;
        r += (128 - 64 * k / 7) * f / 32;
        g += (160 - (896 - 128 * k) / 7) * f / 32;
        b = 24 + 168 * f / 32;
      }
      prim = gcall_here(O::fn(fn::draw_result_row), ot, prim, x - Rr, y + 84 - n, k, entry + 12, e, S);
      const s32 Rold = Rr;
      // The sign flips after each drawn row, so neighbours slide in from opposite sides. The
      // description below adds Rr where the row subtracted it, and so moves with its own row.
      Rr = -Rr;
      wr8(bar + 0, (u8)r);
      wr8(bar + 1, (u8)g);
      wr8(bar + 2, (u8)b);
      wr8(bar + 3, 0);
      prim = rb_window(ot, prim, x - Rold + 16, y + 82 - n, 288 - S, 16, bar, 128);
      if (S > 0) prim = rb_window(ot, prim, x - Rold - S + 328, y + 82 - n, 64, 16, bar, 128);
    }
    if (has_desc(entry)) {
      const s32 m = n + 2 * h - E - 20;
      const u32 tcol = O::gl(g::text_colour);
      if (m <= 13 && E > h)
        prim = gcall_here(mlib::text_add, ot, prim, tfont, 0x733E, x + 16 + Rr, y + 76 - m,
                          entry + 18 + 68u * (u32)run, tcol, 0);
      n -= E + 20;
      if (m - h + 6 <= 19 && E > 0)
        prim = gcall_here(mlib::text_add, ot, prim, tfont, 0x733E, x + 16 + Rr, y + 76 + h - m,
                          entry + 52 + 68u * (u32)run, tcol, 0);
    } else {
      n -= 20;
    }
  }
  // End of call.
  const u32 counts[3] = {32, 36, 44};
  // Counting down comes before the new values are stored, so a count chosen in this call is seen
  // whole by the next one.
  for (u32 o : counts)
    if (rds32(rec + o) > 0) wr32(rec + o, rd32(rec + o) - 1);
  if (set_w) {
    wr32(rec + 36, (u32)w);
    wr32(rec + 40, (u32)w);
  }
  if (set_tr) {
    wr32(rec + 28, (u32)P);
    wr32(rec + 32, (u32)P);
    // The old target has to be saved as the start of the scroll before the next line overwrites
    // it.
    wr32(rec + 24, rd32(rec + 20));
    wr32(rec + 20, (u32)Q);
  }
  wr32(rec + 0, (u32)W);
  frame_up(400);
  return prim;
}

// 0x80081A4C sbc1_results_board
template <class O>
static inline void eng_results_board(void) {
  const u32 ot = gr(A0), prim = gr(A1), pad = gr(A2), rec = gr(A3);
  const u32 rank = stack_arg(4);
  const s32 x = (s32)stack_arg(5), y = (s32)stack_arg(6);
  gr(V0) = results_board<O>(ot, prim, pad, rec, rank, x, y);
}

}  // namespace race
