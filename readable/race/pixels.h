// CLUTs, texture scroll, turned textures and packet codes of the race
// engine: VRAM and packets changed in place.
#pragma once
#include "readable/race/sky.h"

namespace race {

namespace mlib {
// Changes VRAM and drawing packets in place. Two 16-pixel palettes are first copied to memory by
// the save routine, and the restore and upload routines later write those copies back in different
// pairings, so the save must come first. The other routines work independently: one rotates a
// texture strip, one reverses texture areas through a stack buffer, and two patch the code bytes
// of stored packets.
constexpr u32 MoveImage = 0x80029C44;
}  // namespace mlib

static inline void set_rect(u32 r, s16 x, s16 y, s16 w, s16 h) {
  wr16(r + 0, (u16)x);
  wr16(r + 2, (u16)y);
  wr16(r + 4, (u16)w);
  wr16(r + 6, (u16)h);
}

// 0x800802D8 sbc1_clut_save
template <class O>
static inline void eng_clut_save(void) {
  frame_down(32);
  const u32 r = gr(SP) + 16;
  set_rect(r, 768, 455, 16, 1);
  gcall(mainx::StoreImage, r, O::gl(g::saved_clut_a));
  set_rect(r, 784, 455, 16, 1);
  gcall(mainx::StoreImage, r, O::gl(g::saved_clut_b));
  // The reads are queued, so this waits until both copies are complete before a caller can rely on
  // them.
  gcall(mainx::DrawSync, 0);
  frame_up(32);
}

// The two 16 x 1 loads, to x 768 then x 784, from the copies given.
static inline u32 clut_load_pair(u32 first, u32 second) {
  frame_down(32);
  const u32 r = gr(SP) + 16;
  set_rect(r, 768, 455, 16, 1);
  gcall(mainx::LoadImage, r, first);
  set_rect(r, 784, 455, 16, 1);
  const u32 v = gcall(mainx::LoadImage, r, second);
  frame_up(32);
  return v;
}

// 0x80080348 sbc1_clut_restore
template <class O>
static inline void eng_clut_restore(void) {
  const s16 mode = (s16)gr(A0);
  const u32 a = O::gl(g::saved_clut_a), b = O::gl(g::saved_clut_b);
  // Mode 2 puts both palettes back in place, mode 1 swaps them, and other modes write the first to
  // both places.
  gr(V0) = mode == 1 ? clut_load_pair(b, a) : mode == 2 ? clut_load_pair(a, b) : clut_load_pair(a, a);
}

// 0x80080404 sbc1_upload_cluts
template <class O>
static inline void eng_upload_cluts(void) {
  const s16 mode = (s16)gr(A0);
  const u32 a = O::gl(g::saved_clut_a), b = O::gl(g::saved_clut_b);
  // The modes run opposite to the restore routine: 1 keeps the order, 2 swaps, and others write
  // the second copy twice.
  clut_load_pair(mode == 1 ? a : b, mode == 2 ? a : b);
}

// 0x80080218 sbc1_texture_scroll
template <class O>
static inline void eng_texture_scroll(void) {
  const u32 c = O::gl(g::scroll_count);
  const s16 n = (s16)(rds16(c) + 1);
  wr16(c, (u16)n);
  // Only every second call scrolls, since the counter returns to 0 after reaching 2.
  if (n <= 1) return;
  frame_down(40);
  const u32 r = gr(SP) + 16;
  set_rect(r, 1010, 267, 2, 41);
  // The leftmost 2 columns must be saved before the move overwrites them; they return at the right
  // edge, so the 12-wide strip rotates left by 2.
  gcall(mainx::StoreImage, r, O::gl(g::scroll_column));
  set_rect(r, 1012, 267, 10, 41);
  gcall(mlib::MoveImage, r, 1010, 267);
  set_rect(r, 1020, 267, 2, 41);
  gcall(mainx::LoadImage, r, O::gl(g::scroll_column));
  wr16(c, 0);
  frame_up(40);
}

// 0x80064CA8 sbc1_mirrorTextures
template <class O>
static inline void eng_mirrorTextures(void) {
  const u32 first = gr(A0), second = gr(A1);
  frame_down(8272);
  const u32 sp = gr(SP), rects = sp + 16, buf = sp + 48;
  copy_words(rects, O::gl(g::mirror_rects), 8);
  // All rectangles share one buffer, so each transfer must finish before the buffer is reversed or
  // reused. A rectangle's data must fit in the 8224 bytes from buf to the frame's end.
  auto turn = [&](u32 rect, u32 routine) {
    gcall(mainx::StoreImage, rect, buf);
    gcall(mainx::DrawSync, 0);
    gcall(routine, buf);
    gcall(mainx::LoadImage, rect, buf);
    gcall(mainx::DrawSync, 0);
  };
  if (first == 0xFFFFFFFFu) {
    turn(rects + 0, mainx::reverse8);
    turn(rects + 16, mainx::reverse4);
  }
  if (second == 0xFFFFFFFFu) {
    turn(rects + 8, mainx::reverse8);
    turn(rects + 24, mainx::reverse4);
  }
  frame_up(8272);
}

// 0x80088BE8 sbc1_set_prim_color
template <class O>
static inline void eng_set_prim_color(void) {
  const u32 slot = O::gl(g::font_slots) + 52 * gr(A0);
  wr8(slot + 4, (u8)gr(A2));
  wr8(slot + 5, (u8)gr(A3));
  wr8(slot + 6, (u8)stack_arg(4));
  const u8 code = rd8(slot + 7);
  // Bit 1 of a primitive code turns on semi-transparency; the other bits are preserved.
  wr8(slot + 7, gr(A1) ? (u8)(code | 2) : (u8)(code & ~2u));
}

// 0x80089250 sbc1_preset_packets
template <class O>
static inline void eng_preset_packets(void) {
  static constexpr u8 code_of[8] = {0x24, 0x2C, 0x34, 0x3C, 0x20, 0x28, 0x30, 0x38};
  static constexpr u8 psize[8] = {32, 40, 40, 52, 20, 24, 28, 36};
  static constexpr u8 stride[16] = {88, 112, 104, 136, 64, 80, 80, 104, 76, 96, 92, 120, 52, 64, 68, 88};
  const u32 obj = gr(A0);
  const u32 base = rd32(obj + 8), list = rd32(obj + 12);
  const u32 n = rd32(list);
  for (u32 i = 0; i < n; i++) {
    const u32 o = rd32(list + 4 + 4 * i);
    const u32 h = rd32(base + o);
    const u32 t = (h >> 16) & 15;
    const u8 code = (u8)(code_of[t & 7] + ((h >> 20) & 1 ? 0 : 1));
    // The 4-byte group header plus offset 7 inside a packet leads to the first code byte.
    u32 p = base + o + 11;
    for (u32 k = 0; k < (h & 0xFFFF); k++) {
      wr8(p, code);
      // Each primitive holds two packet copies, and both need the code. A header of 0x00190002 has
      // type 9 and two primitives: the code is 0x2C, the copies are 40 bytes apart and the step is
      // 96.
      wr8(p + psize[t & 7], code);
      p += stride[t];
    }
  }
}

}  // namespace race
