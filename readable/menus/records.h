// What the records screens share: windows, sprites and their pages, glyph
// rectangles, a record row drawn from its layout tables, and points with
// their suffix.
#pragma once
#include "readable/menus/main_sel.h"

namespace msel::rec {

constexpr u32 sprite_add = 0x800129C0, sprite16_add = 0x80012B58, tpage_add = 0x80012BDC, text_add = 0x80012CA0;
constexpr u32 draw_window = 0x8001E09C, title_texts = 0x80048104, game_tick = 0x80048100;

static inline s32 imin(s32 a, s32 b) { return a < b ? a : b; }
static inline s32 imax(s32 a, s32 b) { return a > b ? a : b; }
static inline u32 sfx128(u32 n) { return gcall(sfx_play, n, 128u); }

// Moves three colour bytes toward a target by t / d.
static inline void blend(u32 a, s32 target, s32 t, s32 d) {
  for (u32 i = 0; i < 3; i++) {
    const s32 b = rd8(a + i);
    wr8(a + i, (u8)(b + gdiv(mulw(t, target - b), d)));
  }
}

static inline u32 window(u32 slot, u32 p, s32 x, s32 y, s32 w, s32 h, u32 colour) {
  return gcall_here(draw_window, slot, p, x, y, w, h, 3u, colour, 128u, 0u);
}
static inline u32 sprite(u32 slot, u32 p, s32 x, s32 y, u32 desc) {
  p = gcall_here(sprite_add, slot, p, x, y, desc, 128u);
  return gcall(tpage_add, slot, p, (u32)rd16(desc + 8));
}

// The panel's title sprite and window, pulsing while it holds news.
static inline u32 panel_title(u32 slot, u32 p, s32 x, s32 y, u32 d, u32 s, bool flash) {
  const u32 sp = gr(SP);
  p = sprite(slot, p, x, y, d);
  wr32(sp + 48, rd32(s));
  if (flash) blend(sp + 48, 200, 32 - (s32)(rd32(game_tick) & 31), 32);
  return window(slot, p, x, y, rds16(d + 2), rds16(d + 4), sp + 48);
}

// A row's window, brightened by the glow while it holds news.
static inline u32 row_window(u32 slot, u32 p, s32 x, s32 y, u32 s, bool hl, s32 glow) {
  const u32 sp = gr(SP);
  wr32(sp + 48, rd32(s));
  if (hl) blend(sp + 48, 255, glow, 255);
  return window(slot, p, x, y, 272, 16, sp + 48);
}

// One glyph rectangle; highlighted glyphs shimmer along the phase.
static inline void glyph(u32 slot, u32 p, s32 x, s32 y, u32 u, u32 v, u32 clut, s32 w, s32 h, bool hl, s32 mode,
                         s32 &phase) {
  wr8(p + 3, 4);
  wr8(p + 7, 0x64);
  wr16(p + 16, (u16)w);
  wr16(p + 18, (u16)h);
  wr16(p + 8, (u16)x);
  wr16(p + 10, (u16)y);
  wr8(p + 12, (u8)u);
  wr8(p + 13, (u8)v);
  if (hl) {
    const s32 f = phase;
    if (mode == 1) {
      const u8 c = (u8)(192 - 5 * f);
      wr8(p + 4, c), wr8(p + 5, 192), wr8(p + 6, c);
    } else {
      const u8 c = (u8)(192 - 144 * f / 32);
      wr8(p + 4, c), wr8(p + 5, c), wr8(p + 6, 192);
    }
    phase = (f + 2) % 32;
  } else {
    wr8(p + 4, 128), wr8(p + 5, 128), wr8(p + 6, 128);
  }
  wr16(p + 14, (u16)clut);
  ot_link(slot, p);
}

// The layout tables of a record row.
struct RowTables {
  u32 badges, icons, icon_pages, sub_icons;
};

// Rank badge, four letters, icon and sub-icon (icons 0..4 only) of a row.
static inline u32 record_row(u32 slot, u32 p, s32 x, s32 y, u32 k, u32 r, const RowTables &t) {
  frame_down(248);
  p = sprite(slot, p, x, y, t.badges + 10 * k);
  for (u32 n = 0; n < 4; n++) {
    const u32 q = p + 16 * n, l = rd8(r + 4 + n);
    wr8(q + 3, 3);
    wr8(q + 7, 0x7C);
    wr16(q + 8, (u16)(x + 96 + 16 * (s32)n));
    wr16(q + 10, (u16)y);
    wr8(q + 4, 128), wr8(q + 5, 128), wr8(q + 6, 128);
    wr8(q + 12, (u8)(l << 4));
    wr8(q + 13, (u8)((l & 0xF0) + 80));
    wr16(q + 14, 0x7474);
    ot_link(slot, q);
  }
  p = gcall(tpage_add, slot, p + 64, 28u);
  const u32 icon = rd8(r + 8);
  p = gcall_here(sprite16_add, slot, p, x + 162, y, t.icons + 4 * icon, 128u);
  p = gcall(tpage_add, slot, p, (u32)rd16(t.icon_pages + 2 * icon));
  if (icon < 5) p = sprite(slot, p, x + 182, y - 3, t.sub_icons + 10 * (u32)rd8(r + 9));
  frame_up(248);
  return p;
}

// The three suffix glyphs left of x + 56, then their page; x ends 24 further
// left.
static inline u32 suffix(u32 slot, u32 p, s32 &x, s32 y, u32 d, bool hl, s32 mode, s32 &phase) {
  for (u32 i = 0; i < 3; i++) {
    x -= 8;
    glyph(slot, p + 20 * i, x, y, rd8(d) + 16 - 8 * i, rd8(d + 1), rd16(d + 6), 8, 16, hl, mode, phase);
  }
  return gcall(tpage_add, slot, p + 60, 30u);
}

// A number's arguments (a0 slot, a1 packet, a2 x, a3 y, stack: value,
// highlight, colour mode), its frame lowered and its suffix drawn.
struct Number {
  u32 slot, p;
  s32 x, y;
  u32 v;
  bool hl;
  s32 mode, phase;
};
static inline Number number_begin(u32 frame, u32 suffix_desc) {
  Number n{gr(A0), gr(A1), (s32)gr(A2), (s32)gr(A3), stack_arg(4), stack_arg(5) != 0, (s32)stack_arg(6), 0};
  frame_down(frame);
  n.phase = (s32)((rd32(game_tick) + 20) & 31);
  s32 sx = n.x + 56;
  n.p = suffix(n.slot, n.p, sx, n.y, suffix_desc, n.hl, n.mode, n.phase);
  return n;
}

// Points and their suffix, the digits right to left from x + 22.
static inline void points(u32 suffix_desc) {
  Number nb = number_begin(64, suffix_desc);
  const u32 slot = nb.slot;
  const s32 x = nb.x, y = nb.y, mode = nb.mode;
  const bool hl = nb.hl;
  u32 p = nb.p, v = nb.v;
  s32 &phase = nb.phase;
  for (s32 dx = 22;; dx -= 8) {
    glyph(slot, p, x + dx, y, 8 * (v % 10), 176, 0x73FA, 8, 16, hl, mode, phase);
    p += 20;
    if (v <= 9) break;
    v /= 10;
  }
  gr(V0) = gcall(tpage_add, slot, p, 28u);
  frame_up(64);
}

}  // namespace msel::rec
