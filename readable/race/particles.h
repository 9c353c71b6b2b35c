// Particles and the small course effects of the race engine: a rider's
// puff trail, the random points, the segments without sky, the effect
// dispatcher and the effect quads.
#pragma once
#include "readable/race/text.h"

namespace race {

namespace mlib {
// Keeps a trail of puffs in a ring and draws it as textured quads, and also sets up or dispatches
// several separate course effects. An emitter is one heap block: a 20-byte header, then n
// particles of 20 bytes. Each emit advances the head, writes one new puff there and moves stored
// ones back by the source's movement, so positions stay relative to the source. Draw then walks
// from the oldest slot towards the head and projects each puff through the source's current
// translation. The random points, trigger rows and quad records live in their own globals and
// share nothing with the emitters.
constexpr u32 SetTransMatrix = 0x800201DC;
}  // namespace mlib

// A size of 0 at +16 makes the draw loop skip a slot, so a cleared ring shows nothing until puffs
// are emitted.
static inline void particles_clear(u32 arr, s32 n) {
  for (s32 i = 0; i < n; i++) {
    const u32 p = arr + 20u * (u32)i;
    wr16(p + 0, 0);
    wr16(p + 2, 0);
    wr16(p + 4, 0);
    wr32(p + 8, 0);
    wr32(p + 12, 0);
    wr32(p + 16, 0);
  }
}

// 0x80079B14 sbc1_particles_new
template <class O>
static inline void eng_particles_new(void) {
  const s32 n = (s32)gr(A0);
  const u32 colour = gr(A1);
  frame_down(40);
  // Header and particles share one allocation, for example 620 bytes for n = 30, and the header's
  // first word points just past itself.
  const u32 blk = gcall(mainx::heap_alloc, 20u + 20u * (u32)n);
  // No block: nothing is written through address 0.
  if (blk) {
    wr32(blk + 0, blk + 20);
    wr32(blk + 4, (u32)n);
    wr32(blk + 8, 0);
    wr16(blk + 14, 0);
    wr16(blk + 16, 0);
    wr16(blk + 18, 1);
  }
  // The colour record is a global, not part of the block: the latest creation sets it for all
  // emitters, even if the allocation failed. The default grey leaves its fourth byte unchanged.
  const u32 rec = O::gl(g::emitter_colour);
  if (colour == 0) {
    wr8(rec + 0, 127);
    wr8(rec + 1, 127);
    wr8(rec + 2, 127);
  } else {
    for (u32 i = 0; i < 4; i++) wr8(rec + i, rd8(colour + i));
  }
  if (blk) particles_clear(blk + 20, n);
  gr(V0) = blk;
  frame_up(40);
}

// 0x8007A5D8 sbc1_particles_reset
template <class O>
static inline void eng_particles_reset(void) {
  // The array pointer and count in the header are kept, because the clearing below reads them; the
  // emitter must therefore come from a successful creation.
  const u32 em = gr(A0);
  frame_down(8);
  wr32(em + 8, 0);
  wr16(em + 12, 0);
  wr16(em + 14, 0);
  wr16(em + 16, 0);
  wr16(em + 18, 1);
  particles_clear(rd32(em + 0), rds32(em + 4));
  frame_up(8);
}

// 0x80079C28 sbc1_particles_emit
template <class O>
static inline void eng_particles_emit(void) {
  const u32 em = gr(A0);
  const s32 dx = (s32)gr(A1), dy = (s32)gr(A2), dz = (s32)gr(A3), mode = (s32)stack_arg(4);
  frame_down(88);
  s32 ox, oz;
  // Coming out of mode 0, the new puff gets the whole movement; otherwise it gets only the change
  // since the last frame. With dx 30 after 25, ox is 5.
  if (rds16(em + 18) == 0 && mode != 0) {
    ox = dx;
    oz = dz;
  } else {
    ox = subw(dx, rds16(em + 14));
    oz = subw(dz, rds16(em + 16));
  }
  const u32 arr = rd32(em + 0);
  const s32 n = rds32(em + 4);
  const s32 old = rds32(em + 8);
  const s32 head = grem(addw(old, 1), n);
  wr32(em + 8, (u32)head);
  for (s32 i = 0; i < n; i++) {
    if (grem(addw(head, i), n) == 0) {
      const u32 q = arr + 20u * (u32)head;
      wr16(q + 0, (u16)ox);
      wr16(q + 2, 0);
      wr16(q + 4, (u16)oz);
      s32 size;
      if (mode == 0) {
        wr32(q + 8, 0);
        wr32(q + 12, 0);
        // Mode 0 fades the trail by starting from half the previous head's size, before the
        // smoothing below.
        size = rds32(arr + 20u * (u32)old + 16) >> 1;
      } else if (mode == 1 || mode == 2) {
        wr32(q + 8, (u32)ox);
        wr32(q + 12, (u32)oz);
        const s32 a = (s32)gcall(mainx::SquareRoot0, addw(addw(mulw(dx, dx), mulw(dy, dy)), mulw(dz, dz)));
        const s32 b = (s32)gcall(mainx::SquareRoot0, addw(mulw(ox, ox), mulw(oz, oz)));
        // Size grows with speed, doubled in mode 2, and eight times as strongly with the change in
        // horizontal movement.
        size = addw(mulw(a, mode), mulw(b, 8));
      } else {
        size = 0;
      }
      const s32 s = rds16(em + 12);
      // Growth applies at once, while shrinking covers a quarter of the gap per call: from 400
      // towards 200 gives (200 + 1200) / 4 = 350. The cap of 768 is applied before the value is
      // stored for the next call.
      if (size < s) size = gdiv(addw(size, mulw(3, s)), 4);
      if (size > 768) size = 768;
      wr16(em + 12, (u16)size);
      wr32(q + 16, (u32)(s32)(s16)size);
    } else {
      const u32 p = arr + 20u * (u32)i;
      // Subtracting the source's movement keeps the puff in place in the world; eight times its
      // stored drift is taken off as well.
      wr16(p + 0, (u16)(rd16(p + 0) - (u16)addw(dx, mulw(8, rds32(p + 8)))));
      wr16(p + 2, (u16)(rd16(p + 2) - (u16)dy));
      wr16(p + 4, (u16)(rd16(p + 4) - (u16)addw(dz, mulw(8, rds32(p + 12)))));
    }
  }
  wr16(em + 14, (u16)dx);
  wr16(em + 16, (u16)dz);
  wr16(em + 18, (u16)mode);
  frame_up(88);
}

// 0x8007A058 sbc1_particles_draw
template <class O>
static inline void eng_particles_draw(void) {
  const u32 ot = gr(A0), em = gr(A1), coord = gr(A2);
  frame_down(120);
  const u32 sp = gr(SP);
  gcall(mainx::PushMatrix);
  gcall(mainx::GsGetLs, coord, sp + 16);
  // Only the translation comes from the coordinate, so the source's own rotation does not turn the
  // trail, whose offsets are along world axes.
  gcall(mainx::SetRotMatrix, mainx::world_screen);
  gcall(mlib::SetTransMatrix, sp + 16);
  const u32 arr = rd32(em + 0);
  const s32 n = rds32(em + 4), head = rds32(em + 8);
  const s32 k = gdiv(shlw(n, 1), 3);
  u32 P = rd32(mainx::packet_ptr);
  for (s32 i = 0; i + 1 < n; i++) {
    // The slot after the head is the oldest, so i runs from old to new; the head itself serves
    // only as B, for a midpoint.
    const u32 A = arr + 20u * (u32)grem(head + i + 1, n), B = arr + 20u * (u32)grem(head + i + 2, n);
    if (rds32(A + 16) <= 0) continue;
    s32 s;
    u32 v = A;
    // On odd heads the puff is placed halfway to its newer neighbour, and s counts in half steps
    // to match.
    if (head & 1) {
      v = sp + 48;
      for (u32 c = 0; c < 6; c += 2) wr16(v + c, (u16)((rds16(A + c) + rds16(B + c)) / 2));
      wr16(v + 6, 0);
      s = 2 * i + 1;
    } else {
      s = 2 * i;
    }
    gte_load_vertex(0, v);
    gte_command(0x4A180001);
    const u32 sxy = gte_read_data(14);
    const s32 d = (s32)(gte_read_data(19) & 0xFFFF) >> 2;
    // Rejecting small depths also keeps d from being zero in the divisions below.
    if (d <= 100) continue;
    const s32 x = (s16)sxy, y = (s16)(sxy >> 16);
    // Height rises over the older two thirds, then falls towards the head. For n = 30 (k = 20) and
    // even heads, it goes from 16 at i = 0 to 320 at i = 19, then 170 at i = 20.
    const s32 hterm = i < k ? gdiv(mulw(80, s + 2), subw(n, k)) : addw(gdiv(mulw(50, subw(shlw(n, 1), s)), k), 120);
    const s32 hv = gdiv(gdiv(mulw(hterm, (s32)gcall(mlib::ReadGeomScreen)), d), 4);
    const s32 wterm = addw(mulw(35, subw(shlw(n, 1), s)), 120);
    const s32 wv = gdiv(gdiv(mulw(wterm, (s32)gcall(mlib::ReadGeomScreen)), d), 4);
    const s32 z = rds32(arr + 20u * (u32)i + 16);
    // Size acts as a factor in 1/256 units: 256 keeps the computed width and height, and the cap
    // of 768 triples them.
    const s32 w = mulw(wv, z) >> 8, h = mulw(hv, z) >> 8;
    wr8(P + 3, 9);
    wr8(P + 4, 64);
    wr8(P + 5, 64);
    wr8(P + 6, 64);
    wr8(P + 7, 0x2E);
    wr16(P + 14, 0x7435);
    wr16(P + 22, 0x36);
    // The quad is centred on the projected x but stands on the projected y, so puffs grow upward.
    const s32 left = x - w / 2;
    const s32 cx[4] = {left, left + w, left, left + w}, cy[4] = {y - h, y - h, y, y};
    const u8 cu[4] = {0, 63, 0, 63}, cv[4] = {188, 188, 251, 251};
    for (u32 c = 0; c < 4; c++) {
      wr16(P + 8 + 8 * c, (u16)cx[c]);
      wr16(P + 10 + 8 * c, (u16)cy[c]);
      wr8(P + 12 + 8 * c, cu[c]);
      wr8(P + 13 + 8 * c, cv[c]);
    }
    ot_link_plain(rd32(ot + 4) + 4u * (u32)(d >> 4), P);
    P += 40;
  }
  wr32(mainx::packet_ptr, P);
  gcall(mainx::PopMatrix);
  frame_up(120);
}

// 0x800795C8 sbc1_rpoints_init
template <class O>
static inline void eng_rpoints_init(void) {
  const s32 n = (s32)gr(A0);
  frame_down(48);
  wr32(O::gl(g::rpoints_count), (u32)n);
  const u32 a = gcall(mainx::heap_alloc, 12u * (u32)n);
  wr32(O::gl(g::rpoints), a);
  // No block: no point is written through address 0 (nor drawn).
  if (a)
    for (s32 i = 0; i < n; i++) {
      const u32 p = a + 12u * (u32)i;
      // Doubling spreads the random values over the whole signed 16-bit range: 20000 becomes
      // 40000, which reads back as -25536.
      for (u32 c = 0; c < 6; c += 2) wr16(p + c, (u16)(2 * gcall(mainx::rand)));
      wr32(p + 8, 0x7FFFFFFFu);
    }
  frame_up(48);
}

// 0x80079AEC sbc1_free_rpoints
template <class O>
static inline void eng_free_rpoints(void) {
  frame_down(24);
  gcall(mainx::heap_free, rd32(O::gl(g::rpoints)));
  frame_up(24);
}

// 0x8005DB88 sbc1_fx_valid
template <class O>
static inline void eng_fx_valid(void) {
  // The result is 0 for a segment inside the kind's ranges and -1 otherwise, so callers must not
  // treat it as a boolean. Kind 7 gives 0 for segment 50 and -1 for 53; unlisted kinds give -1.
  const s32 kind = (s32)gr(A0), seg = (s32)gr(A1);
  bool in = false;
  if (kind == 0) in = seg >= 113 && seg <= 129;
  if (kind == 7) in = seg >= 48 && seg <= 52;
  if (kind == 8) in = seg >= 100 && seg <= 105;
  if (kind == 9) in = (seg >= 4 && seg <= 51) || (seg >= 57 && seg <= 72) || (seg >= 80 && seg <= 194);
  gr(V0) = in ? 0u : 0xFFFFFFFFu;
}

// 0x8005E598 sbc1_draw_fx
template <class O>
static inline void eng_draw_fx(void) {
  const u32 ot = gr(A0), arg = gr(A1);
  const s32 kind = (s32)gr(A2), seg = (s32)gr(A3);
  frame_down(40);
  for (u32 e = 0; e < 4; e++) {
    const u32 row = O::gl(g::fx_triggers) + 4 * e;
    // The loop does not stop at a match, so a duplicated row runs its effect again.
    if (rds16(row) != kind || rds16(row + 2) != seg) continue;
    if (kind == 7) gcall(O::fn(fn::fx_kind7));
    if (kind == 9) gcall(O::fn(fn::fx_kind9));
    if (kind == 2)
      wr32(mainx::packet_ptr,
           gcall(O::fn(fn::fx_kind2), ot, (s32)rds16(O::gl(g::course_mirror)), rd32(mainx::packet_ptr), arg));
  }
  // This depends on the segment alone, not on the trigger rows.
  if (kind == 9 && ((seg >= 142 && seg <= 144) || (seg >= 180 && seg <= 184)))
    gcall(O::fn(fn::fx_kind9_end), rd32(O::gl(g::kind_model)));
  frame_up(40);
}

// 0x8007F4C8 sbc1_fx_quads_init
template <class O>
static inline void eng_fx_quads_init(void) {
  const s16 mirror = (s16)gr(A0);
  frame_down(104);
  const u32 sp = gr(SP), t1 = sp + 8, t2 = sp + 56;
  copy_words(t1, O::gl(g::fx_quad_template_a), 12);
  copy_words(t2, O::gl(g::fx_quad_template_b), 12);
  const u32 recs = O::gl(g::fx_quads);
  for (u32 k = 0; k < 4; k++) wr16(recs + 72 * k + 66, k < 2 ? 4 : 2);
  for (u32 k = 0; k < 4; k++) {
    const u32 rec = recs + 72 * k;
    wr16(rec + 64, 128);
    for (u32 j = 0; j < 4; j++)
      for (u32 c = 0; c < 6; c += 2) {
        // Records 0 and 2 share one half of each template and 1 and 3 the other; the 6-byte
        // template vectors are widened to 8-byte slots.
        wr16(rec + 8 * j + c, rd16(t1 + 24 * (k & 1) + 6 * j + c));
        wr16(rec + 32 + 8 * j + c, rd16(t2 + 24 * (k & 1) + 6 * j + c));
      }
  }
  if (mirror != 0)
    for (u32 k = 0; k < 4; k++)
      for (u32 pr = 0; pr < 4; pr++) {
        // Negating x alone would reverse each left-right pair, so the two vertices also trade
        // places: x values 10 and 50 become -50 and -10. Both are read before either is written.
        const u32 a = recs + 72 * k + 16 * pr, b = a + 8;
        const s16 ax = rds16(a), ay = rds16(a + 2), az = rds16(a + 4);
        const s16 bx = rds16(b), by = rds16(b + 2), bz = rds16(b + 4);
        wr16(a, (u16)-bx);
        wr16(a + 2, (u16)by);
        wr16(a + 4, (u16)bz);
        wr16(b, (u16)-ax);
        wr16(b + 2, (u16)ay);
        wr16(b + 4, (u16)az);
      }
  frame_up(104);
}

}  // namespace race
