// The sky dome of the race engine: ten rings of sixteen unit directions
// built at race allocation, projected every frame around the eye into the
// ordering-table entry drawn first (a flat cap, two flat bands, six bands
// of the course's panorama).
#pragma once
#include "readable/race/scenery.h"

namespace race {

// Marks a corner without a screen position. Both halves are 32767, beyond the -1024 to 1023 the
// GTE can give, so no projected point equals it. Pieces with a marked corner are left out.
constexpr u32 DOME_NONE = 0x7FFF7FFFu;

// Builds a direction with 4096 as 1.0, shifting the products back by 12 bits; negative y is up.
// Yaw 1024 with pitch 0 gives (4096, 0, 0). o is a byte offset, 8 per point.
template <class O>
static inline void dome_point(u32 o, s32 yaw, s32 pitch) {
  const u32 e = rd32(O::gl(g::dome)) + o;
  const s32 sy = (s32)gcall(mainx::rsin, yaw);
  const s32 cp = (s32)gcall(mainx::rcos, pitch);
  const s32 sp = (s32)gcall(mainx::rsin, pitch);
  const s32 cy = (s32)gcall(mainx::rcos, yaw);
  const s32 cp2 = (s32)gcall(mainx::rcos, pitch);
  wr16(e + 0, (u16)(mulw(sy, cp) >> 12));
  wr16(e + 2, (u16)sp);
  wr16(e + 4, (u16)(mulw(cy, cp2) >> 12));
}

// 0x80078790 sbc1_dome_init
template <class O>
static inline void eng_dome_init(void) {
  const u32 r = gr(A0), g = gr(A1), b = gr(A2);
  const s32 yaw = (s32)gr(A3), d = (s32)stack_arg(4);
  frame_down(64);
  wr32(O::gl(g::dome), gcall(mainx::heap_alloc, 1280));
  wr8(O::gl(g::dome_rgb), (u8)r);
  wr8(O::gl(g::dome_rgb + 1), (u8)g);
  wr8(O::gl(g::dome_rgb + 2), (u8)b);
  for (s32 ring = 0; ring < 10; ring++) {
    // Pitch 3072 is straight up. Rings 0 to 2 cut the span down to ring 3 into quarters, and later
    // rings step by 128. With d = 0 the pitches are 3232, 3392, 3552, 3712, 3840 and so on; ring 6
    // reaches 4096, the horizon.
    const s32 pitch = ring < 3 ? 3072 + gdiv(mulw(ring + 1, addw(d, 640)), 4) : addw(d, 3712 + 128 * (ring - 3));
    for (s32 s = 0; s < 16; s++) dome_point<O>((u32)(8 * (16 * ring + s)), addw(yaw, 256 * s), pitch);
  }
  frame_up(64);
}

// 0x800795A0 sbc1_free_dome
template <class O>
static inline void eng_free_dome(void) {
  frame_down(24);
  // The global keeps the old address, so the sky must not be drawn again until eng_dome_init has
  // run.
  gcall(mainx::heap_free, rd32(O::gl(g::dome)));
  frame_up(24);
}

// One transform of vector v into the word at w + into, when the flag allows.
static inline void dome_project(u32 w, u32 v, u32 into) {
  // On an error flag the target word keeps its old value, which is why callers store DOME_NONE
  // there first.
  gte_load_vertex(0, v);
  gte_command(0x4A180001);
  const u32 f = gte_read_ctrl(31);
  wr32(w + 200, f);
  if (!(f & 0x80000000u)) wr32(w + into, gte_read_data(14));
}

// The colour word also covers byte +7, so the code has to be written after it.
template <class O>
static inline void dome_flat_header(u32 p, u8 len, u8 code) {
  wr32(p + 4, rd32(O::gl(g::dome_rgb)));
  wr8(p + 3, len);
  wr8(p + 7, code);
}

// U is a texel column of the panorama. Two texels share one video memory column and a page spans
// 64 of those, so a page starts every 128 texels. U = 141 gives (70 + 640) >> 6 = page 11, and the
// corner's own u is 141 & 127 = 13.
static inline void dome_ft4(u32 w, u32 p, u32 U, u8 a, u8 b, u32 s0, u32 s1, u32 s2, u32 s3) {
  wr8(p + 4, 128);
  wr8(p + 5, 128);
  wr8(p + 6, 128);
  wr16(p + 22, (u16)((((((U & 0xFFFF) >> 1) + 640) >> 6) & 15) | 0x80));
  const u8 vt = rd8(w + 236), vb = rd8(w + 238);
  wr8(p + 12, a);
  wr8(p + 13, vt);
  wr8(p + 20, b);
  wr8(p + 21, vt);
  wr8(p + 28, a);
  wr8(p + 29, vb);
  wr8(p + 36, b);
  wr8(p + 37, vb);
  wr32(p + 8, s0);
  wr32(p + 16, s1);
  wr32(p + 24, s2);
  wr32(p + 32, s3);
  ot_link_plain(rd32(w + 240), p);
}

// 0x800789BC sbc1_draw_sky
template <class O>
static inline void eng_draw_sky(void) {
  const u32 ot = gr(A0), w = gr(A1);
  const s32 proj = (s32)gr(A2);
  frame_down(80);
  const u32 sp = gr(SP);
  const u32 block = rd32(O::gl(g::dome));
  gcall(mainx::PushMatrix);
  s32 saved = 0;
  if (proj > 0) {
    saved = (s32)gcall(mlib::ReadGeomScreen);
    gcall(mainx::GsSetProjection, (u32)proj);
  }
  copy_words(sp + 16, mainx::world_screen, 8);
  wr32(sp + 36, 0);
  wr32(sp + 40, 0);
  wr32(sp + 44, 0);
  // Only the translation is cleared, which keeps the dome centred on the eye. The rotation is the
  // one already loaded in the GTE, so the caller has to set it first.
  gte_write_ctrl(5, 0);
  gte_write_ctrl(6, 0);
  gte_write_ctrl(7, 0);
  wr32(sp + 48, 0xF0000000u);  // (0, -4096)
  wr32(sp + 52, 0);
  wr32(w + 216, DOME_NONE);
  dome_project(w, sp + 48, 216);
  // The last of the table's 2^n entries: a length of 10 gives byte offset 4092, entry 1023.
  wr32(w + 240, rd32(ot + 4) + (4u << (rd32(ot) & 31)) - 4);
  wr32(w + 244, rd32(mainx::packet_ptr));
  // Index of the next dome point. It runs on through all three loops, from 0 to 143, so each loop
  // has to step it once per point even when nothing is drawn.
  wr32(w + 220, 0);
  auto ok = [&](u32 a) { return rd32(w + a) != DOME_NONE; };
  auto next_point = [&](u32 into) {
    dome_project(w, block + 8 * rd32(w + 220), into);
  };
  auto tri = [&](u32 s1, u32 s2) {
    const u32 p = rd32(w + 244);
    wr32(w + 244, p + 20);
    wr32(w + 224, p);
    dome_flat_header<O>(p, 4, 0x20);
    wr32(p + 8, rd32(w + 216));
    wr32(p + 12, rd32(w + s1));
    wr32(p + 16, rd32(w + s2));
    ot_link_plain(rd32(w + 240), p);
  };
  for (u32 k = 0; k < 16; k++) {
    wr32(w + 192, k);
    wr32(w + 4 * k, DOME_NONE);
    next_point(4 * k);
    wr16(w + 64 + 2 * k, (u16)(47 * k));
    wr16(w + 128 + 2 * k, (u16)((47 * k) & 127));
    if (k >= 1 && ok(216) && ok(4 * k) && ok(4 * (k - 1))) tri(4 * k, 4 * (k - 1));
    wr32(w + 220, rd32(w + 220) + 1);
  }
  wr32(w + 192, 16);
  if (ok(216) && ok(0) && ok(60)) tri(0, 60);

  auto flat_quad = [&](u32 p, u32 s0, u32 s1, u32 s2, u32 s3) {
    wr32(p + 8, rd32(w + s0));
    wr32(p + 12, rd32(w + s1));
    wr32(p + 16, rd32(w + s2));
    wr32(p + 20, rd32(w + s3));
    ot_link_plain(rd32(w + 240), p);
  };
  // Words 0 to 60 hold the ring above. Once the quad between k - 1 and k is done, slot k - 1 takes
  // the new ring's point. Old point 0 is therefore saved at +212 for the closing quad, and the new
  // point 15 goes into slot 15 at the end.
  for (u32 band = 1; band <= 2; band++) {
    wr32(w + 196, band);
    for (u32 k = 0; k < 16; k++) {
      wr32(w + 192, k);
      wr32(w + 204, DOME_NONE);
      next_point(204);
      const u32 p = rd32(w + 244);
      wr32(w + 228, p);
      // The header is written before the corners are tested, but the cursor moves only when the
      // quad is linked, so an unused packet is simply overwritten.
      dome_flat_header<O>(p, 5, 0x28);
      if (k == 0) {
        wr32(w + 212, rd32(w + 0));
      } else {
        if (ok(204) && ok(208) && ok(4 * k) && ok(4 * (k - 1))) {
          wr32(w + 244, p + 24);
          flat_quad(p, 208, 204, 4 * (k - 1), 4 * k);
        }
        wr32(w + 4 * (k - 1), rd32(w + 208));
      }
      wr32(w + 208, rd32(w + 204));
      wr32(w + 220, rd32(w + 220) + 1);
    }
    wr32(w + 192, 16);
    if (ok(60) && ok(212) && ok(208) && ok(0)) {
      const u32 p = rd32(w + 244);
      wr32(w + 244, p + 24);
      wr32(w + 228, p);
      dome_flat_header<O>(p, 5, 0x28);
      flat_quad(p, 60, 212, 208, 0);
    }
    wr32(w + 60, rd32(w + 208));
  }

  auto ft4_head = [&](u32 p) {
    wr8(p + 3, 9);
    wr32(w + 232, p);
    wr8(p + 7, 0x2C);
    wr16(p + 14, 0x7FF0);
  };
  wr16(w + 236, 0);
  for (u32 band = 1; band <= 6; band++) {
    wr32(w + 196, band);
    // The bottom v of the band: 72, 109, 145, 182, 218 and 255. It becomes the next band's top, so
    // the strips meet without a gap.
    wr16(w + 238, (u16)((u16)(255 * (band + 1)) / 7));
    for (u32 k = 0; k < 16; k++) {
      wr32(w + 192, k);
      wr32(w + 204, DOME_NONE);
      next_point(204);
      const u32 p = rd32(w + 244);
      ft4_head(p);
      if (k == 0) {
        wr32(w + 212, rd32(w + 0));
      } else {
        if (ok(208) && ok(204) && ok(4 * (k - 1)) && ok(4 * k)) {
          wr32(w + 244, p + 40);
          const u32 U = 47 * (k - 1);
          const u8 a = (u8)(U & 127);
          const u8 b = (u8)(a + (u8)(47 * k) - (u8)U);
          dome_ft4(w, p, U, a, b, rd32(w + 4 * (k - 1)), rd32(w + 4 * k), rd32(w + 208), rd32(w + 204));
        }
        wr32(w + 4 * (k - 1), rd32(w + 208));
      }
      wr32(w + 208, rd32(w + 204));
      wr32(w + 220, rd32(w + 220) + 1);
    }
    wr32(w + 192, 16);
    if (ok(60) && ok(212) && ok(208) && ok(0)) {
      const u32 p = rd32(w + 244);
      wr32(w + 244, p + 40);
      ft4_head(p);
      // The closing column starts at 47 * 15 = 705, which is u 65 in its page, and b becomes 62 +
      // 65 = 127. It is thus wider than the others and ends on texel 767, the last of a page.
      const u32 U = rd16(w + 94);
      const u8 a = rd8(w + 158);
      const u8 b = (u8)((u8)(255 - (u8)U) + a);
      dome_ft4(w, p, U, a, b, rd32(w + 60), rd32(w + 212), rd32(w + 208), rd32(w + 0));
    }
    wr32(w + 60, rd32(w + 208));
    wr16(w + 236, rd16(w + 238));
  }
  wr32(w + 196, 7);
  // Hands the packets over: until this write the cursor lives only in the work area.
  wr32(mainx::packet_ptr, rd32(w + 244));
  if (proj > 0 && saved > 0) gcall(mainx::GsSetProjection, (u32)saved);
  gcall(mainx::PopMatrix);
  frame_up(80);
}

}  // namespace race
