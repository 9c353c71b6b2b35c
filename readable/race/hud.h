// The race HUD of the race engine: template builders, the race-font slots,
// the banner, side marker, race panel and gauge, and the two copy-and-link
// routines every 2-D drawing of the race uses.
#pragma once
#include "readable/race/lights.h"

namespace race {

// ---- Traits: the HUD and the rider effects ------------------------------------------
RACE_TRAIT(u16, hud2_label1_tex_x, 0x174)  // texture x of the second HUD label sprite (SBC2 takes it 4 further)
RACE_TRAIT(bool, hud2_own_label16, false)  // HUD-2 label 16 from the map's hud2_label16 (texture x, texture y, CLUT x)
RACE_TRAIT_LIST(u16, hud2_label16, 0x14A, 0x070, 0x3B0)  // HUD-2 label 16's texture x, texture y and CLUT x
RACE_TRAIT(u32, race_hud_frame, 104)  // guest frame of the race HUD panel
RACE_TRAIT(bool, race_hud_results, true)  // the race HUD panel draws the results part after the mode's panel
RACE_TRAIT(u32, fx2_frame, 72)  // guest frame of the second rider effects
// The second rider effects draw FREE's split, icon and banner items first
// (HP).
RACE_TRAIT(bool, fx2_split_items, false)
RACE_TRAIT(bool, fx2_jump_slots, true)  // the second rider effects draw the jump slots (BP: none)

namespace mlib {
// Guest addresses of library routines. They are called through gcall, not as C++ functions.
constexpr u32 SetSprt = 0x80028F08, SetPolyGT4 = 0x80028ECC;
constexpr u32 font_init = 0x8001EC64, text_set_param = 0x8001ED38;
}  // namespace mlib

// The HUD's 2-D entry: tag 3 of the header's table.
static inline u32 hud_tag(u32 ot) { return rd32(ot + 4) + 12; }

// Copies n words from src to the primitive area and links the copy at the
// head of entry e.
static inline void add_prim_copy(u32 e, u32 src, u32 n) {
  // The copy goes to the current primitive address, and the pointer then moves on by 4 * n bytes
  // so the next copy lands behind it. Linking at the head means the last thing added is drawn
  // first, so callers add a sprite before the draw mode it depends on.
  const u32 pk = rd32(mainx::packet_ptr);
  copy_words(pk, src, (int)n);
  ot_link_plain(e, pk);
  wr32(mainx::packet_ptr, pk + 4 * n);
}

// 0x80089690 sbc1_add_sprt
template <class O>
static inline void eng_add_sprt(void) { add_prim_copy(gr(A0), gr(A1), 5); }
// 0x80089714 sbc1_add_mode
template <class O>
static inline void eng_add_mode(void) { add_prim_copy(gr(A0), gr(A1), 3); }

// The texture fields of a 4-bit image at VRAM (vx, vy): u, v, CLUT id at
// +12..+15 of a sprite; returns the texture page.
static inline u32 hud_tex(u32 spr, s32 vx, s32 vy, s32 cx, s32 cy, u32 rate) {
  wr16(spr + 14, (u16)gcall(mlib::GetClut, cx, cy));
  // VRAM x counts 16-bit words, each holding four 4-bit texels, and a texture page starts every 64
  // words. For vx 0x194 the remainder is 20, so u is 80 within the page at 0x180.
  wr8(spr + 12, (u8)((vx & 63) * 4));
  wr8(spr + 13, (u8)vy);
  // GetTPage gets the page corner, so x is rounded down to 64 and y to 256. The parts cut off here
  // are the ones kept in u and v.
  return gcall(mainx::GetTPage, 0, rate, (u32)vx & ~63u, (u32)vy & ~255u);
}

// 128 in each channel shows the texture at its own brightness. Byte +7, the primitive code, is
// left alone.
static inline void hud_grey(u32 p) {
  wr8(p + 4, 128);
  wr8(p + 5, 128);
  wr8(p + 6, 128);
}

// A sprite template and its draw mode: (vx, vy, cx, cy) from a1..sp+16, size
// at sp+20/sp+24, rate at sp+36.
static inline void hud_sprite(u32 spr, u32 dm, s32 vx, s32 vy, s32 cx, s32 cy, u32 w, u32 h, u32 rate) {
  // SetSprt comes first to write the primitive's header; colour, texture fields and size are then
  // filled in around it. The position at +8 and +10 is not set here.
  gcall(mlib::SetSprt, spr);
  hud_grey(spr);
  const u32 tp = hud_tex(spr, vx, vy, cx, cy, rate);
  wr16(spr + 16, (u16)w);
  wr16(spr + 18, (u16)h);
  // A sprite primitive has no texture page field of its own, so the page travels in this draw
  // mode, which must take effect before the sprite is drawn.
  gcall_here(mainx::SetDrawMode, dm, 0, 0, tp & 0xFFFF, 0);
}

// 0x800764FC sbc1_screen_sprite_set
template <class O>
static inline void eng_screen_sprite_set(void) {
  // All arguments are read before frame_down, because stack_arg counts from the stack pointer as
  // the caller left it.
  const u32 e = gr(A0);
  const s32 vx = (s32)gr(A1), vy = (s32)gr(A2), cx = (s32)gr(A3), cy = (s32)stack_arg(4);
  const u32 w = stack_arg(5), h = stack_arg(6), m1 = stack_arg(7), m2 = stack_arg(8), rate = stack_arg(9);
  frame_down(64);
  // Element e uses the same index in both arrays: 20 bytes per sprite and 12 per draw mode.
  // Element 4 therefore sits at +80 and +48.
  hud_sprite(rd32(O::gl(g::hud_blocks[2])) + 20 * e, rd32(O::gl(g::hud_blocks[3])) + 12 * e, vx, vy, cx, cy, w, h, rate);
  // The third array holds two halfwords per element, separate from the sprite's own size:
  // eng_hud_init passes 20 here for row 1, whose sprite is 24 wide.
  const u32 m = rd32(O::gl(g::hud_blocks[4])) + 4 * e;
  wr16(m + 0, (u16)m1);
  wr16(m + 2, (u16)m2);
  frame_up(64);
}

// 0x80075A94 sbc1_screen_sprite2_set
template <class O>
static inline void eng_screen_sprite2_set(void) {
  const u32 e = gr(A0);
  const s32 vx = (s32)gr(A1), vy = (s32)gr(A2), cx = (s32)gr(A3), cy = (s32)stack_arg(4);
  const u32 w = stack_arg(5), h = stack_arg(6), x = stack_arg(7), y = stack_arg(8), rate = stack_arg(9);
  frame_down(64);
  const u32 spr = rd32(O::gl(g::hud_blocks[0])) + 20 * e;
  hud_sprite(spr, rd32(O::gl(g::hud_blocks[1])) + 12 * e, vx, vy, cx, cy, w, h, rate);
  // Unlike eng_screen_sprite_set, the last two values are a screen position and go into the
  // template itself, so the sprite can be linked without further setup.
  wr16(spr + 8, (u16)x);
  wr16(spr + 10, (u16)y);
  frame_up(64);
}

// 0x8007663C sbc1_quad_set
template <class O>
static inline void eng_quad_set(void) {
  const u32 q = gr(A0);
  const s32 vx = (s32)gr(A1), vy = (s32)gr(A2), cx = (s32)gr(A3), cy = (s32)stack_arg(4);
  const u32 tw = stack_arg(5), th = stack_arg(6), w = stack_arg(7), h = stack_arg(8);
  frame_down(56);
  gcall(mlib::SetPolyGT4, q);
  // The CLUT id sits beside the first corner's u and v, and the texture page beside the second's,
  // as a textured four-point polygon expects.
  wr16(q + 14, (u16)gcall(mlib::GetClut, cx, cy));
  wr16(q + 26, (u16)gcall(mainx::GetTPage, 0, 0, (u32)vx & ~63u, (u32)vy & ~255u));
  const u8 u = (u8)((vx & 63) * 4), v = (u8)vy;
  // Each corner takes 12 bytes: colour, position, then u and v. Bit 0 of i picks the right side
  // and bit 1 the bottom, giving the order top left, top right, bottom left, bottom right.
  for (u32 i = 0; i < 4; i++) {
    const u32 c = q + 4 + 12 * i;
    wr8(c + 0, 128);
    wr8(c + 1, 128);
    // Blue drops to 0 on the two lower corners, so the image shades from its own colours at the
    // top to a yellow tint at the bottom.
    wr8(c + 2, i < 2 ? 128 : 0);
    wr16(c + 4, (u16)(i & 1 ? w : 0));
    wr16(c + 6, (u16)(i & 2 ? h : 0));
    wr8(c + 8, (u8)(i & 1 ? u + tw : u));
    // The bottom row is v + th - 1 so that it still fits in a byte. eng_hud_init's quad has v 232
    // and height 24, which gives 255; without the -1 it would wrap to 0.
    wr8(c + 9, (u8)(i & 2 ? v + th - 1 : v));
  }
  frame_up(56);
}

// 0x80076778 sbc1_sprite_add
template <class O>
static inline void eng_sprite_add(void) {
  const s32 vx = (s16)gr(A0), vy = (s16)gr(A1), cx = (s16)gr(A2), cy = (s16)gr(A3);
  const u32 w = stack_arg(4), h = stack_arg(5), sx = stack_arg(6), sy = stack_arg(7), rate = stack_arg(8);
  const u32 count = O::gl(g::font_count);
  const s32 n = rds32(count);
  // There is room for 8 slots. When they are full the result is -1 and nothing is written; this
  // return comes before frame_down, so it needs no frame_up.
  if (n >= 8) {
    gr(V0) = 0xFFFFFFFFu;
    return;
  }
  frame_down(80);
  // A slot is 52 bytes: the sprite at +0, its draw mode at +20, two halfwords at +32 and +34, and
  // the four source coordinates as words from +36.
  const u32 slot = O::gl(g::font_slots) + 52u * (u32)n;
  hud_sprite(slot, slot + 20, vx, vy, cx, cy, w & 0xFFFF, h & 0xFFFF, rate);
  wr32(slot + 36, (u32)vx);
  wr32(slot + 40, (u32)vy);
  wr32(slot + 44, (u32)cx);
  wr32(slot + 48, (u32)cy);
  wr16(slot + 32, (u16)sx);
  wr16(slot + 34, (u16)sy);
  // The count grows only after the slot is filled, and the old count is returned as the new slot's
  // index.
  wr32(count, (u32)(n + 1));
  gr(V0) = (u32)n;
  frame_up(80);
}

// One table row for either template builder. The last pair means different things: eng_hud_init
// passes it as the two halfwords of the third array, eng_hud2_init as a screen position, which is
// why it is signed.
struct HudRow {
  u16 vx, vy, cx, cy, w, h;
  s16 a, b;
};

// 0x80076274 sbc1_hud_init
template <class O>
static inline void eng_hud_init(void) {
  frame_down(64);
  gcall(mlib::font_init, 0x140, 0x150, 0x300, 0x1CC);
  gcall(mlib::text_set_param, 32);
  const u32 add = O::fn(fn::sprite_add);
  // The index returned by sprite_add is stored, not an address, and later text calls pass it on.
  // This slot uses the same image and CLUT coordinates as font_init above.
  wr32(O::gl(g::hud_slot), gcall_here(add, 0x140, 0x150, 0x300, 0x1CC, 8, 8, 8, 8, 0));
  const u32 s = gcall_here(add, 0x140, 0x100, 0x3E0, 0x1CC, 8, 12, 8, 12, 1);
  wr32(O::gl(g::font_slot), s);
  gcall_here(O::fn(fn::set_prim_color), s, 0, 128, 128, 128);
  static constexpr HudRow glyphs[9] = {
      {0x194, 0x13C, 0x360, 0x1CD, 8, 16, 8, 16},  {0x140, 0x1D0, 0x330, 0x1CC, 24, 24, 20, 24},
      {0, 0, 0, 0, 0, 0, 0, 0},                    {0x140, 0x1E8, 0x360, 0x1CC, 24, 24, 24, 24},
      {0x194, 0x14C, 0x340, 0x1CC, 8, 12, 8, 12},  {0x180, 0x150, 0x3A0, 0x1CC, 8, 16, 8, 16},
      {0x1AC, 0x14C, 0x3A0, 0x1CC, 8, 16, 8, 16},  {0x140, 0x190, 0x3B0, 0x1D0, 16, 16, 16, 16},
      {0x168, 0x1A0, 0x3A0, 0x1D0, 8, 8, 8, 8},
  };
  auto glyph = [&](u32 i) {
    const HudRow &g = glyphs[i];
    gcall_here(O::fn(fn::screen_sprite_set), i, g.vx, g.vy, g.cx, g.cy, g.w, g.h, (s32)g.a, (s32)g.b, 0);
  };
  // Row 2 is all zeros and is skipped, so element 2 of the arrays is not written here. The quad
  // below takes the same image and CLUT as row 3.
  glyph(0);
  glyph(1);
  glyph(3);
  gcall_here(O::fn(fn::quad_set), O::gl(g::hud_quad), 0x140, 0x1E8, 0x360, 0x1CC, 24, 24, 24, 24);
  for (u32 i = 4; i < 9; i++) glyph(i);
  frame_up(64);
}

// 0x80075660 sbc1_hud2_init
template <class O>
static inline void eng_hud2_init(void) {
  static constexpr HudRow labels[18] = {
      {0x16A, 0x190, 0x310, 0x1CC, 24, 16, 112, 96},    {0x174, 0x190, 0x370, 0x1CC, 16, 16, -112, 80},
      {0x1AC, 0x190, 0x3D0, 0x1CC, 16, 16, -132, 104},  {0x1A4, 0x100, 0x3B0, 0x1CC, 48, 12, 84, -112},
      {0x1AA, 0x124, 0x3C0, 0x1CC, 24, 8, 60, -99},     {0x1AA, 0x12C, 0x3C0, 0x1CC, 24, 8, -152, -87},
      {0x1AA, 0x134, 0x3C0, 0x1CC, 24, 8, -152, -78},   {0x19C, 0x134, 0x3C0, 0x1CC, 24, 8, -152, -69},
      {0x1A4, 0x124, 0x3C0, 0x1CC, 24, 8, 60, -81},     {0x194, 0x130, 0x350, 0x1CC, 32, 12, -152, -100},
      {0x190, 0x184, 0x390, 0x1CC, 64, 12, -144, -60},  {0x140, 0x0B0, 0x350, 0x1D3, 64, 12, -144, -100},
      {0x140, 0x0E4, 0x390, 0x1D3, 64, 12, -144, -100}, {0x160, 0x190, 0x340, 0x1D0, 40, 12, 0, 0},
      {0x140, 0x000, 0x300, 0x1D2, 40, 12, -152, -87},  {0x14A, 0x000, 0x310, 0x1D2, 64, 12, -152, -74},
      {0x14A, 0x070, 0x3B0, 0x1D2, 88, 24, 64, -120},   {0x150, 0x0E4, 0x3A0, 0x1D3, 108, 20, -54, 24},
  };
  frame_down(80);
  for (u32 i = 0; i < 18; i++) {
    // The row is copied because the table is constant and the traits below may replace its texture
    // coordinates.
    HudRow l = labels[i];
    if (i == 1) l.vx = hud2_label1_tex_x<O>();
    if constexpr (hud2_own_label16<O>())
      if (i == 16) l.vx = hud2_label16<O>()[0], l.vy = hud2_label16<O>()[1], l.cx = hud2_label16<O>()[2];
    gcall_here(O::fn(fn::screen_sprite2_set), i, l.vx, l.vy, l.cx, l.cy, l.w, l.h, (s32)l.a, (s32)l.b, 0);
    // The builder paints every sprite grey, so the tint of element 0 has to be written after the
    // call.
    if (i == 0) {
      const u32 spr = rd32(O::gl(g::hud_blocks[0]));
      wr8(spr + 4, 44);
      wr8(spr + 5, 100);
      wr8(spr + 6, 60);
    }
  }
  frame_up(80);
}

// 0x80075C10 sbc1_free_hud_bufs
template <class O>
static inline void eng_free_hud_bufs(void) {
  frame_down(24);
  // Only the two arrays filled by eng_screen_sprite2_set are released; blocks 2 to 4 are not
  // touched. Nothing may draw from these two arrays afterwards, the marker included.
  gcall(mainx::heap_free, rd32(O::gl(g::hud_blocks[0])));
  gcall(mainx::heap_free, rd32(O::gl(g::hud_blocks[1])));
  frame_up(24);
}

// 0x8007617C sbc1_draw_marker
template <class O>
static inline void eng_draw_marker(void) {
  const u32 ot = gr(A0), x = gr(A1), y = gr(A2);
  frame_down(24);
  // The marker is element 13, whose table position is 0, 0 because the real one is written here on
  // every call.
  const u32 spr = rd32(O::gl(g::hud_blocks[0])) + 20 * 13;
  wr16(spr + 8, (u16)x);
  wr16(spr + 10, (u16)y);
  gcall(O::fn(fn::add_sprt), hud_tag(ot), spr);
  gcall(O::fn(fn::add_mode), hud_tag(ot), rd32(O::gl(g::hud_blocks[1])) + 12 * 13);
  frame_up(24);
}

// 0x8006AC38 sbc1_marker_slide
template <class O>
static inline void eng_marker_slide(void) {
  const u32 ot = gr(A0);
  const s32 dir = (s32)gr(A1), pos = (s32)gr(A2), x0 = (s32)gr(A3), y0 = (s32)stack_arg(4);
  frame_down(24);
  // The position moves 4 per call, up when dir is 0 and down otherwise, and is then held within 80
  // to 160. The result is returned so that the caller can store it for the next frame.
  s32 v = pos - 4 + (dir == 0 ? 8 : 0);
  if (v < 81) v = 80;
  if (v > 160) v = 160;
  gcall(O::fn(fn::draw_marker), ot, addw(x0, v), subw(y0, 52));
  gr(V0) = (u32)v;
  frame_up(24);
}

// 0x8007A680 sbc1_banner_draw
template <class O>
static inline void eng_banner_draw(void) {
  const u32 tag = gr(A0), prim = gr(A1), counter = gr(A2), hold = gr(A3);
  frame_down(64);
  const u32 sp = gr(SP);
  // The shape is 10 bytes, two words and a halfword, copied to the local frame; the strip drawer
  // gets the address of this copy.
  copy_words(sp + 24, O::gl(g::banner_shape), 2);
  wr16(sp + 32, rd16(O::gl(g::banner_shape) + 8));
  const s32 h = rds32(counter);
  auto strips = [&](s32 skew, s32 x) {
    return gcall_here(mainx::sprite_skew3_add, tag, prim, skew, x, (u32)-47, sp + 24);
  };
  const u32 a930 = O::fn(fn::banner_frame), ab0c = O::fn(fn::banner_shatter);
  u32 next = prim;
  // A negative counter means no banner is running. The primitive address comes back unchanged, so
  // the caller can store the result in every case.
  if (h < 0) {
    gr(V0) = prim;
    frame_up(64);
    return;
  }
  // Frame 80 ends the banner by setting the counter to -1. This happens even while hold is set.
  if (h >= 80) {
    wr32(counter, 0xFFFFFFFFu);
    gr(V0) = prim;
    frame_up(64);
    return;
  }
  if (h <= 4) {
    // The strips slide in from x 160 at frame 0 to -19 at frame 4, and rest at -63 from frame 5.
    next = strips(6, 223 * (5 - h) / 5 - 63);
  } else if (h <= 15) {
    // Frames 5 to 15 read entries 0 to 10 of a table of signed halfwords, so it needs 11 entries.
    next = strips(rds16(O::gl(g::banner_skews) + 2u * (u32)(h - 5)), -63);
  } else if (h <= 35) {
    next = strips(0, -63);
  } else if (h <= 45) {
    next = strips(0, -63);
    // The second drawer continues from the address the strips returned. Its last value climbs from
    // 0 at frame 36 to 9216 at frame 45.
    next = gcall(a930, tag, next, 768 * (h - 46), 1024 * (h - 36));
  } else {
    // From frame 46 the whole strips are no longer drawn and this routine gets steps 0 to 33. The
    // other drawer's last value peaks at 10240, falls to 7168 by frame 49, stays at 6144 up to
    // frame 69, then shrinks to 614 at frame 79.
    next = gcall(ab0c, tag, prim, h - 46);
    if (h <= 49)
      next = gcall(a930, tag, next, 0, 57344 - 1024 * h);
    else if (h <= 69)
      next = gcall(a930, tag, next, 0, 6144);
    else
      next = gcall(a930, tag, next, 768 * (70 - h), 6144 * (80 - h) / 10);
  }
  // The counter is read again after the drawing calls, and advances only when hold is 0, so a held
  // banner keeps drawing the same frame.
  const s32 c = rds32(counter);
  if (c >= 0 && hold == 0) wr32(counter, (u32)(c + 1));
  gr(V0) = next;
  frame_up(64);
}

// 0x8006BB44 sbc1_8006BB44
template <class O>
static inline void eng_sort_start_banner(void) {
  const u32 ot = gr(A0), counter = gr(A1), hold = gr(A2);
  frame_down(24);
  // banner_draw builds straight into the primitive area and returns the first free address, which
  // must be stored back or later primitives would overwrite the banner.
  const u32 r = gcall(O::fn(fn::banner_draw), hud_tag(ot), rd32(mainx::packet_ptr), counter, hold);
  wr32(mainx::packet_ptr, r);
  frame_up(24);
}

// a0 OT header, a1 rider, a2 and a3 the frame's mode values (differing: the
// items hold): the start banner; outside mode 3 BP's gauge and speed glow,
// in mode 3 the start-phase item.
// 0x8005EBEC sbc1_rider_fx
template <class O>
static inline void eng_rider_fx(void) {
  const u32 ot = gr(A0), rider = gr(A1), a = gr(A2), b = gr(A3);
  // The gauge exists only where the engine maps its routine. The test is made at compile time, so
  // other engines never look up the BP addresses; the frame is larger where the gauge call is
  // built.
  constexpr bool gauge = O::template has_fn<BpRef>(bpk::gauge);
  constexpr u32 frame = gauge ? 48 : 32;
  frame_down(frame);
  const u32 hold = a != b ? 0xFFFFFFFFu : 0u;
  gcall(O::fn(fn::sort_start_banner), ot, rider + O::rf(rr::BANNER), hold);
  if constexpr (gauge) {
    if (b != 3) {
      gcall_here(O::template fn<BpRef>(bpk::gauge), ot, (s32)rds16(rider + O::rf(rr::SNAP_BUILD + cr::SEG)), rd32(rider + O::rf(rr::SPINS)),
                 rd32(rider + O::rf(rr::FLIPS)), rd32(O::template gl<BpRef>(bpk::gauge_switch)));
      gcall(O::template fn<BpRef>(bpk::speed_glow), ot, rider, hold);
    }
  }
  const s32 phase = rds32(O::gl(g::race_phase));
  if (b == 3 && (phase == 6 || phase == 7)) gcall(O::fn(fn::start_phase_item), ot, hold);
  frame_up(frame);
}

// a0 OT header, a1 rider, a2 and a3 the frame's mode values: the marker,
// HP's split, icon and banner items, the jump slots, and outside mode 3 the
// angle item and the race HUD.
// 0x8005EA98 sbc1_rider_fx2
template <class O>
static inline void eng_rider_fx2(void) {
  const u32 ot = gr(A0), r = gr(A1), a = gr(A2), b = gr(A3);
  frame_down(fx2_frame<O>());
  const u32 hold = a != b ? 0xFFFFFFFFu : 0u;
  // k is the index of the last used jump slot, held at 0 when none is used: 3 used slots give 2.
  s32 k = rds16(r + O::rf(rr::SLOTS_USED)) - 1;
  if (k < 0) k = 0;
  if (rds16(rd32(r + O::rf(rr::VIEW))) == 1 || rds32(rd32(O::gl(g::race_settings)) + 24) == 6) {
    const u32 v = gcall_here(O::fn(fn::marker_slide), ot, (s32)rds16(r + O::rf(rr::SWITCH)), (s32)rds16(r + O::rf(rr::SIDE_MARKER)), 0, 0);
    wr16(r + O::rf(rr::SIDE_MARKER), (u16)v);
  } else {
    // While the marker is hidden its position is parked at 200. The first slide afterwards gives
    // 196 or 204, both limited to 160, so it starts from that end in either direction.
    wr16(r + O::rf(rr::SIDE_MARKER), 200);
  }
  if constexpr (fx2_split_items<O>()) {
    gcall_here(O::template fn<FreeRef>(frk::drawPrimsE078), ot, 2, r + O::rf(rr::SPLIT_ITEM), hold, rd32(r + O::rf(rr::SPLIT_TIME)));
    gcall(O::template fn<FreeRef>(frk::animIcon), ot, r + O::rf(rr::ICON_ITEM), hold, (s32)rds16(r + O::rf(rr::RECORD_CRASHES)));
    gcall(O::template fn<FreeRef>(frk::sort_banner), ot, r + O::rf(rr::BANNER_ITEM), hold);
  }
  if constexpr (fx2_jump_slots<O>()) {
    if (rds16(O::gl(g::start_option)) != 0)
      gcall_here(O::fn(fn::jump_slot_item), ot, rd32(r + O::rf(rr::JUMP_SLOTS)) + 52u * (u32)k, r + O::rf(rr::JUMP_ITEM), hold, 100);
  }
  if (b != 3) {
    if constexpr (O::template has_fn<BpRef>(bpk::angle_item)) {
      // Zero shows no item. Otherwise the sign is dropped and the count multiplied by 180, so -3
      // is passed as 540.
      const s32 ang = rds32(r + O::rf(rr::JUMP_SPINS));
      if (ang != 0)
        gcall_here(O::template fn<BpRef>(bpk::angle_item), ot, r + O::rf(rr::ANGLE_ITEM), hold, mulw(ang < 0 ? negw(ang) : ang, 180),
                   rd32(r + O::rf(rr::AIR_FLAG)));
    }
    gcall_here(O::fn(fn::drawRaceHud), ot, r + O::rf(rr::RECORD_SPLITS), (s32)rds16(r + O::rf(rr::SPLITS_USED)), rd32(r + O::rf(rr::JUMP_SLOTS)),
               (s32)rds16(r + O::rf(rr::SLOTS_USED)), 0, 0, 0xFFFFFFFFu, rd16(r + O::rf(rr::JUMPS_TOTAL)));
  }
  frame_up(fx2_frame<O>());
}

// 0x8006BE38 sbc1_drawRaceHud
template <class O>
static inline void eng_drawRaceHud(void) {
  const u32 ot = gr(A0), splits = gr(A1), slots = gr(A3);
  const s32 count = (s32)gr(A2);
  const s32 n = (s32)stack_arg(4), dx = (s32)stack_arg(5), dy = (s32)stack_arg(6), mode = (s32)stack_arg(7);
  s32 value = (s32)stack_arg(8);
  // Mode -1 draws nothing and leaves before the frame is taken. It is the value eng_rider_fx2
  // passes.
  if (mode == -1) return;
  frame_down(race_hud_frame<O>());
  const u32 sp = gr(SP);
  const s32 k = count < 3 ? count : 3;
  // Adds up the word at +20 of the first n jump slots, 52 bytes apart; with no slots the sum is 0.
  auto points = [&]() {
    s32 sum = 0;
    for (s32 i = 0; i < n; i++) sum = addw(sum, rds32(slots + 52u * (u32)i + 20));
    return sum;
  };
  auto split = [&](s32 j) { return rds32(splits + 4u * (u32)j); };
  auto gauge_and_mode = [&](s32 v) {
    // sp + 16 is where a callee finds its fifth argument, so the value is stored there by hand
    // before the call.
    wr32(sp + 16, 0xFFFFFFFFu);
    gcall(O::fn(fn::hud_value), ot, subw(dx, 160), subw(dy, 47), v);
    gcall(O::fn(fn::hud_mode_label), ot, subw(dx, 152), subw(dy, 60), mode);
  };
  // Modes 1 and 5 have no panel of their own but still go on to the results part below.
  if (mode == 1 || mode == 5) {
  } else if (mode == 2) {
    gauge_and_mode(value);
  } else if (mode == 3) {
    gauge_and_mode(points());
  } else if (mode == 4) {
    const s32 kind = rds16(rd32(O::gl(g::race_settings)) + 20);
    value = (s32)gcall(O::fn(fn::hud_run_value), kind, points(), subw(split(k), split(0)), value);
    gauge_and_mode(value);
  } else {
    // Entry 0 of the splits is the start, so times are differences. With 1000, 31000, 62500 and
    // count 2, the total is 61500, the rows show 30000 and 31500, and the third row is blank.
    gcall(O::fn(fn::hud_total_time), ot, subw(dx, 118), subw(dy, 100), subw(split(k), split(0)));
    const s32 ys[3] = {-87, -78, -69};
    for (s32 j = 0; j < 3; j++) {
      if (j < count) {
        gcall(O::fn(fn::hud_split_time), ot, (u32)-124, ys[j], subw(split(j + 1), split(j)));
      } else {
        wr32(sp + 16, (u32)ys[j]);
        wr32(sp + 20, 0);
        gcall(O::fn(fn::hud_text), hud_tag(ot), rd32(O::gl(g::hud_slot)), O::gl(g::blank_text), (u32)-124);
      }
    }
    wr32(sp + 16, 0);
    gcall(O::fn(fn::hud_value), ot, (u32)-152, (u32)-47, points());
    gcall(O::fn(fn::hud_mode_label), ot, (u32)-152, (u32)-47, mode);
  }
  if constexpr (race_hud_results<O>()) {
    const u32 T = rd32(O::gl(g::result_times));
    // Picks the result time of the latest split, word 0 for a count of 0 or 1 and word 2 for 3 or
    // more. This word and the next are stack arguments of hud_result_time.
    wr32(sp + 16, rd32(T + 4u * (u32)((k > 1 ? k : 1) - 1)));
    wr32(sp + 20, rd32(T + 48));
    gcall(O::fn(fn::hud_result_time), ot, 84, (u32)-99, rd32(T + 12));
    gcall(O::fn(fn::hud_split_count), ot, count);
  }
  frame_up(race_hud_frame<O>());
}

// 0x8007D5C8 sbc1_gauge_level
template <class O>
static inline void eng_gauge_level(void) {
  const s32 kind = (s32)gr(A0), value = (s32)gr(A1);
  if (value < 0) {
    gr(V0) = 0;
    return;
  }
  // A table row is two words: the highest value still scaled, then the full scale. Anything above
  // the first gives 255.
  const u32 row = O::gl(g::gauge_table) + 8u * (u32)kind;
  if (rds32(row) < value) {
    gr(V0) = 255;
    return;
  }
  const s32 full = rds32(row + 4);
  // Four kinds have their own routine, and what it leaves in V0 is the result. The others scale
  // linearly: value 50 on a full scale of 200 gives 12750 / 200, or 63.
  u32 routine = 0;
  if (kind == 5) routine = O::fn(fn::gauge_level5);
  if (kind == 6) routine = O::fn(fn::gauge_level6);
  if (kind == 8) routine = O::fn(fn::gauge_level8);
  if (kind == 9) routine = O::fn(fn::gauge_level9);
  if (routine) {
    frame_down(24);
    gcall(routine, value, full);
    frame_up(24);
    return;
  }
  // A full scale of 0 divides as the console does, without a fault.
  gr(V0) = (u32)gdiv(mulw(value, 255), full);
}

}  // namespace race
