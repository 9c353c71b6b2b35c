// Race-font printing and the points display of the race engine.
#pragma once
#include "readable/race/hud.h"

namespace race {

namespace mlib {
// These are called at these addresses as they stand; the other overlay routines below are looked
// up through O::fn first.
constexpr u32 sprite_add_rgb = 0x80012A58;
constexpr u32 text_add = 0x80012CA0, number_add = 0x80012F10;
constexpr u32 number_add_right = 0x80013160, draw_window = 0x8001E09C;
}  // namespace mlib

static inline void copy_bytes(u32 dst, u32 src, u32 n) {
  for (u32 i = 0; i < n; i++) wr8(dst + i, rd8(src + i));
}

// 0x800886BC sbc1_text_sprt
template <class O>
static inline void eng_text_sprt(void) {
  const u32 tag = gr(A0), spr = gr(A1), text = gr(A2);
  const s32 x0 = (s32)gr(A3);
  const s32 sx = (s32)stack_arg(5), sy = (s32)stack_arg(6);
  const u32 y0 = stack_arg(4), wrap = stack_arg(7);
  frame_down(56);
  // The sprite record itself is the pen: each character moves its x and y, and the last position
  // stays in it when the text ends.
  wr16(spr + 8, (u16)x0);
  wr16(spr + 10, (u16)y0);
  const s32 hw = rds32(mainx::screen_w) >> 1, hh = rds32(mainx::screen_h) >> 1;
  u32 n = 0;
  for (u32 t = text;; t++) {
    const u8 c = rd8(t);
    if (c == 0) break;
    const u8 u = rd8(spr + 12), v = rd8(spr + 13);
    // The low nibble picks the glyph's column and the high nibble less 2 its row, scaled by the
    // cell size at +16 and +18. 'A' (0x41) is column 1, row 2; a space is column 0, row 0.
    wr8(spr + 12, (u8)(u + rd16(spr + 16) * (c & 15)));
    wr8(spr + 13, (u8)(v + rd16(spr + 18) * ((c >> 4) - 2)));
    gcall(O::fn(fn::add_sprt), tag, spr);
    // The base texture position goes back before the next character, as each glyph's offset is
    // added to it.
    wr8(spr + 12, u);
    wr8(spr + 13, v);
    n++;
    s32 x = addw(rds16(spr + 8), sx);
    wr16(spr + 8, (u16)x);
    // Coordinates have 0 at the screen's middle, so half the width is the right edge. Past the
    // bottom, the text resumes at the top, -hh.
    if (wrap && (s16)x >= hw) {
      wr16(spr + 8, (u16)x0);
      s32 y = addw(rds16(spr + 10), sy);
      if ((s16)y >= hh) y = -hh;
      wr16(spr + 10, (u16)y);
    }
  }
  gr(V0) = n;
  frame_up(56);
}

// 0x800888C0 sbc1_print
template <class O>
static inline void eng_print(void) {
  const u32 tag = gr(A0), text = gr(A2);
  const s32 col = (s32)gr(A3), row = (s32)stack_arg(4);
  const u32 wrap = stack_arg(5);
  const u32 slot = O::gl(g::font_slots) + 52 * gr(A1);
  frame_down(72);
  const s32 w = rd16(slot + 16), h = rd16(slot + 18);
  s32 x, y;
  // A negative column centres the text by half its length, halved before scaling: 5 characters 8
  // wide start at -16, so odd lengths sit half a cell to the right. A negative row gives the
  // middle line.
  if (col < 0)
    x = negw(mulw((s32)gcall(mainx::strlen, text) >> 1, w));
  else
    x = subw(mulw(col, w), rds32(mainx::screen_w) / 2);
  y = row < 0 ? 0 : subw(mulw(row, h), rds32(mainx::screen_h) / 2);
  gcall_here(O::fn(fn::text_sprt), tag, slot, text, x, y, rd16(slot + 32), rd16(slot + 34), wrap);
  gcall(O::fn(fn::add_mode), tag, slot + 20);
  frame_up(72);
}

// 0x80080C80 sbc1_draw_points_panel
template <class O>
static inline void eng_draw_points_panel(void) {
  const u32 tag = gr(A0), prim = gr(A1), values = gr(A2), counter = gr(A3);
  const s32 t = rds32(counter);
  // A negative counter keeps the panel off: nothing is drawn, the counter stands still and the
  // caller's primitive pointer comes back unchanged.
  if (t < 0) {
    gr(V0) = prim;
    return;
  }
  frame_down(40);
  wr32(counter, (u32)(t + 1));
  u32 p = prim;
  if (t >= 36) {
    s32 sum = 0;
    for (u32 i = 0; i < 6; i++) sum = addw(sum, rds32(values + 4 * i));
    // The total swoops in from frame 36: y goes from -109 up to -28 at 45, then back to -53 at 50,
    // while the scale falls from 1216 to 320. The formulas reach -64 and 256 at frame 51, where
    // the constants take over without a jump.
    const s32 y = t <= 50 ? -28 - (45 - t) * (45 - t) : -64;
    const s32 scale = t <= 50 ? 3520 - 64 * t : 256;
    p = gcall_here(O::fn(fn::draw_big_number), tag, p, 0, y, sum, scale);
  }
  // The row slides in from 320 at frame 0 through 80 at frame 7 to 0 at frame 14, when the timer
  // passed on reaches 0.
  const s32 dx = t <= 13 ? (14 - t) * (14 - t) * 80 / 49 : 0;
  gcall_here(O::fn(fn::draw_points_row), tag, p, values, dx, t - 14);
  frame_up(40);
}

// 0x80080DB8 sbc1_draw_points_row
template <class O>
static inline void eng_draw_points_row(void) {
  const u32 tag = gr(A0), values = gr(A2);
  u32 prim = gr(A1);
  const s32 dx = (s32)gr(A3), timer = (s32)stack_arg(4);
  frame_down(144);
  const u32 sp = gr(SP);
  copy_bytes(sp + 40, O::gl(g::points_row_sprites), 60);
  copy_bytes(sp + 104, O::gl(g::points_row_colour), 8);
  // Drawn from the right, but the leftmost column (j = 5, the first value) starts first; each
  // column to its right starts 3 frames later, the last one 15 after the first.
  for (s32 j = 0; j < 6; j++)
    prim = gcall_here(O::fn(fn::draw_points_value), tag, prim, dx + 95 - 48 * j, (u32)-24, rd32(values + 4u * (u32)(5 - j)),
                      timer - 15 + 3 * j);
  for (u32 i = 0; i < 6; i++) {
    const u32 rec = sp + 40 + 10 * i;
    prim = gcall_here(mlib::sprite_add_rgb, tag, prim, dx - 137 + 48 * (s32)i, (u32)-46, rec, sp + 108, 0);
    prim = gcall(mainx::tpage_add, tag, prim, rd16(rec + 8));
  }
  gcall_here(mlib::draw_window, tag, prim, dx - 145, (u32)-48, 290, 34, 2, sp + 104, 128, 128);
  frame_up(144);
}

// 0x80080FF4 sbc1_draw_points_value
template <class O>
static inline void eng_draw_points_value(void) {
  const u32 tag = gr(A0);
  u32 prim = gr(A1);
  const s32 x = (s32)gr(A2);
  const u32 y = gr(A3);
  const s32 value = (s32)stack_arg(4), timer = (s32)stack_arg(5);
  frame_down(128);
  const u32 sp = gr(SP), digit = sp + 48, mark = sp + 64, colours = sp + 80;
  copy_bytes(digit, O::gl(g::points_digit), 10);
  copy_bytes(mark, O::gl(g::points_mark), 10);
  copy_bytes(colours, O::gl(g::points_colours), 8);
  const u32 uv = (u32)value;
  // Units first; -1 blanks a leading place, while a zero inside the number stays: 305 gives 5, 0,
  // 3, -1. Units have no such test, so 0 shows one digit, and places above the thousands are
  // dropped.
  const s32 digits[4] = {grem(value, 10), value < 10 ? -1 : (s32)(uv / 10 % 10),
                         value < 100 ? -1 : (s32)(uv / 100 % 10), value < 1000 ? -1 : (s32)(uv / 1000 % 10)};
  for (s32 i = 0; i < 5; i++) {
    // The place's own age in frames: thousands (i = 4) appear at timer 0, units at 3 and the mark
    // at 4, so the value builds from left to right.
    const s32 n = timer - 4 + i;
    if (n < 0) continue;
    if (i == 0) {
      const s32 scale = n <= 5 ? 1536 - 256 * n : 256;
      prim = gcall_here(mainx::sprite_rot_add, tag, prim, mark, x + 41, y, 0, scale, colours + 4);
      continue;
    }
    const s32 d = digits[i - 1];
    if (d == -1) continue;
    const s32 scale = n <= 5 ? 2208 - 368 * n : 256;
    // Glyphs are 8 texels apart, so 7 starts at 56. The write goes to the frame's copy, leaving
    // the overlay's sprite record unchanged.
    wr8(digit, (u8)(d * 8));
    prim = gcall_here(mainx::sprite_rot_add, tag, prim, digit, x + 36 - 8 * i, y, 0, scale, colours);
  }
  gr(V0) = prim;
  frame_up(128);
}

// 0x80081294 sbc1_draw_big_number
template <class O>
static inline void eng_draw_big_number(void) {
  const u32 tag = gr(A0);
  u32 prim = gr(A1);
  const s32 x = (s32)gr(A2);
  const u32 y = gr(A3);
  s32 value = (s32)stack_arg(4);
  const s32 scale = (s32)stack_arg(5);
  frame_down(104);
  const u32 sp = gr(SP), digit = sp + 32, mark = sp + 48, colour = sp + 64;
  copy_bytes(digit, O::gl(g::big_digit), 10);
  copy_bytes(mark, O::gl(g::big_mark), 10);
  copy_bytes(colour, O::gl(g::big_colour), 4);
  const s32 mx = addw(x, mulw(scale, 60) >> 9);
  prim = gcall_here(mainx::sprite_rot_add, tag, prim, mark, mx, y, 0, scale, colour);
  // Each step left is the sprite's width at this scale (256 is full size), so the spacing shrinks
  // together with the digits.
  s32 xd = subw(mx, mulw(scale, rds16(mark + 2)) >> 8);
  for (int i = 0; i < 5; i++) {
    wr8(digit, (u8)(grem(value, 10) * 12 + 128));
    prim = gcall_here(mainx::sprite_rot_add, tag, prim, digit, xd, y, 0, scale, colour);
    // Stops after the leading digit, so 0 still draws one. The loop's limit cuts longer values to
    // their last five digits.
    if (value >= -9 && value <= 9) break;
    xd = subw(xd, mulw(scale, rds16(digit + 2)) >> 8);
    value = gdiv(value, 10);
  }
  gr(V0) = prim;
  frame_up(104);
}

// 0x80083888 sbc1_draw_total_box
template <class O>
static inline void eng_draw_total_box(void) {
  const u32 tag = gr(A0);
  u32 prim = gr(A1);
  const s32 x = (s32)gr(A2);
  const u32 y = gr(A3);
  const s32 value = (s32)stack_arg(4);
  if (value < 0) {
    gr(V0) = prim;
    return;
  }
  frame_down(96);
  const u32 sp = gr(SP);
  const s32 h = rds16(O::gl(g::text_advance));
  copy_bytes(sp + 40, O::gl(g::total_sprite), 10);
  copy_bytes(sp + 56, O::gl(g::total_colour), 4);
  // Laid out from the right in steps of h: sprite, tenths digit, text, then the whole part ending
  // the row. The value is in hundredths and is cut, not rounded: 1234 shows 12, the text, then 3.
  prim = gcall_here(mlib::sprite_add_rgb, tag, prim, x + 4 * h, y, sp + 40, sp + 56, 0);
  prim = gcall(mainx::tpage_add, tag, prim, rd16(sp + 48));
  prim = gcall_here(mlib::number_add, tag, prim, O::gl(g::digit_font), 0x733E, x + 3 * h, y, (u32)value / 10 % 10, 0);
  prim = gcall_here(mlib::text_add, tag, prim, O::gl(g::text_font), 0x733E, x + 2 * h, y, O::gl(g::total_text),
                    O::gl(g::text_colour), 0);
  gcall_here(mlib::number_add_right, tag, prim, O::gl(g::digit_font), 0x733E, x, y, (u32)value / 100, 2, 0);
  frame_up(96);
}

}  // namespace race
