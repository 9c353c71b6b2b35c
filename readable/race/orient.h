// Rider orientation, wind-up latches, speed display, take-off and nudges of
// the race engine.
#pragma once
#include "readable/race/engine.h"

namespace race {

// a0 rider: its two rotation matrices from its angles.
// 0x80068E78 sbc1_riderMatrices
template <class O>
static inline void eng_riderMatrices(void) {
  const u32 r = gr(A0);
  frame_down(40);
  const s32 s = rds16(r + O::rf(rr::SNAP_BUILD) + cr::STAGE);
  const u32 root_y = rd32(r + O::rf(rr::ROOT_COORD) + 28);
  const u32 body = r + O::rf(rr::BODY_COORD) + 4, root = r + O::rf(rr::ROOT_COORD) + 4;
  copy_words(root, mainx::identity_matrix, 8);
  copy_words(body, mainx::identity_matrix, 8);
  if (s != 0) {
    gcall(mainx::RotMatrixY, (s32)rds16(r + O::rf(rr::HEADING)), body);
    const bool rev = rds16(r + O::rf(rr::REVERSE)) != 0;
    if (rds16(r + O::rf(rr::NO_XROT)) == 0) {
      s32 ax = rds16(r + O::rf(rr::ANGLE_X));
      gcall(mainx::RotMatrixX, rev ? -ax : ax, body);
    }
    s32 az = rds16(r + O::rf(rr::ANGLE_Z));
    gcall(mainx::RotMatrixZ, rev ? -az : az, body);
  } else {
    gcall(mainx::RotMatrixX, (s32)rds16(r + O::rf(rr::ANGLE_X)), body);
    gcall(mainx::RotMatrixZ, (s32)rds16(r + O::rf(rr::ANGLE_Z)), body);
    gcall(mainx::RotMatrixY, (s32)rds16(r + O::rf(rr::HEADING)), body);
  }
  gcall(mainx::RotMatrixY, rds16(r + O::rf(rr::HEADING)) - rds16(r + O::rf(rr::HEADING_OFS)), root);
  gcall(mainx::RotMatrixX, (s32)rds16(r + O::rf(rr::ROOT_ANGLE_X)), root);
  gcall(mainx::RotMatrixY, rds16(r + O::rf(rr::HEADING_OFS)) - rds16(r + O::rf(rr::HEADING)), root);
  wr32(r + O::rf(rr::ROOT_COORD) + 28, root_y);
  wr32(r + O::rf(rr::ROOT_COORD), 0);
  wr32(r + O::rf(rr::BODY_COORD), 0);
  frame_up(40);
}

// a0 latch, a1 input, a2 positive control's bits, a3 negative control's,
// stack: hold flag. v0 the input, or 3/2 of the latched value at a boosted
// release.
// 0x8006A78C sbc1_axisLatch
template <class O>
static inline void eng_axisLatch(void) {
  const u32 e = gr(A0), pos = gr(A2), neg = gr(A3), hold = stack_arg(4);
  const s32 v = (s32)gr(A1);
  s32 res = v;
  bool count_only = false;
  if (hold) {
    if (rds16(e + 8) == 0) {
      if ((v > 0 && pos == 0) || (v < 0 && neg == 0)) {
        wr32(e, 25);
        wr32(e + 4, v);
      }
      const s32 l = rds32(e + 4);
      if ((neg && l > 0) || (pos && l < 0)) wr16(e + 8, 0xFFFF);
      count_only = rds16(e + 8) == 0;
    }
    if (!count_only) {
      const s32 l = rds32(e + 4);
      wr16(e + 8, (neg && l < 0) || (l > 0 && pos) ? 0xFFFE : 0xFFFF);
    }
  } else if (rds32(e) > 0 && rds16(e + 8) == -2) {
    const s32 l = rds32(e + 4);
    res = addw(l, l / 2);
    wr16(e + 10, 0xFFFF);
  }
  s32 t = rds32(e);
  t = (t < 1 ? 1 : t) - 1;
  wr32(e, t);
  if (!(hold && t != 0)) {
    wr32(e, 0);
    wr16(e + 8, 0);
    wr32(e + 4, 0);
  }
  gr(V0) = (u32)res;
}

static inline u32 abs_u(s32 v) { return v < 0 ? 0u - (u32)v : (u32)v; }

// a0 rider, a1 pad half (bit 0: the upper 16 bits): the spin and flip
// inputs through the four latches.
// 0x8006A544 sbc1_riderAxes
template <class O>
static inline void eng_riderAxes(void) {
  const u32 r = gr(A0), half = gr(A1);
  frame_down(80);
  const u32 sp = gr(SP);
  const u32 p = rd32(r + O::rf(rr::SNAP_BUILD) + cr::PAD);
  const int sh = (half & 1) ? 16 : 0;
  const u32 slots = O::gl(g::action_buttons);
  const u32 h = rds16(r + O::rf(rr::SNAP_BUILD) + cr::STAGE) == 0 ? p & ((u32)rd16(slots + 10) << sh) : 0;
  const u32 m3 = p & ((u32)rd16(slots + 6) << sh), m2 = p & ((u32)rd16(slots + 4) << sh);
  const u32 m0 = p & ((u32)rd16(slots + 0) << sh), m1 = p & ((u32)rd16(slots + 2) << sh);
  const u32 latch = r + O::rf(rr::LATCHES);
  const u32 spin = r + O::rf(rr::SPINS), flip = r + O::rf(rr::FLIPS);
  wr32(sp + 16, h);
  const s32 a = (s32)gcall(O::fn(fn::axisLatch), latch, rd32(spin), m3, m2);
  wr32(sp + 16, h);
  const s32 b = (s32)gcall(O::fn(fn::axisLatch), latch + 24, rd32(flip), m0, m1);
  s32 s = rds32(spin), f = rds32(flip);
  if (h) {
    s = mulw(s, rds32(latch + 4)) < 0 ? s : 0;
    f = mulw(f, rds32(latch + 28)) < 0 ? f : 0;
  }
  wr32(sp + 16, h);
  const s32 c = (s32)gcall(O::fn(fn::axisLatch), latch + 12, s, m3, m2);
  wr32(sp + 16, h);
  const s32 d = (s32)gcall(O::fn(fn::axisLatch), latch + 36, f, m0, m1);
  wr32(spin, abs_u(a) < abs_u(c) ? c : a);
  wr32(flip, abs_u(b) < abs_u(d) ? d : b);
  frame_up(80);
}

// a0 drawing context, a1 rider, a2 draw flag, a3 x, stack y: v0 the
// distance moved in the last frame, shown as a speed when asked.
// 0x8006AA38 sbc1_riderSpeed
template <class O>
static inline void eng_riderSpeed(void) {
  const u32 ctx = gr(A0), r = gr(A1), draw = gr(A2), x = gr(A3), y = stack_arg(4);
  frame_down(48);
  const s32 dx = (s16)(rd16(r + O::rf(rr::SNAP_CUR) + cr::X) - rd16(r + O::rf(rr::SNAP_PREV) + cr::X));
  const s32 dz = (s16)(rd16(r + O::rf(rr::SNAP_CUR) + cr::Z) - rd16(r + O::rf(rr::SNAP_PREV) + cr::Z));
  const u32 k = rd32(ctx + 4);
  const s32 w = (s32)gcall(O::fn(fn::dist2d), dx, dz, k);
  if (draw) {
    gcall(O::fn(fn::speed_number), k + 16, mulw(mulw(w, 90000) / 170500, 100) / 110, x + 96, y + 96);
    gcall(O::fn(fn::speed_label), k + 16, x + 120, y + 96);
  }
  frame_up(48);
  gr(V0) = (u32)w;
}

// a0 rider, a1 impulse choice: the take-off's upward force.
// 0x80062458 sbc1_jump_start
template <class O>
static inline void eng_jump_start(void) {
  const u32 r = gr(A0), choice = gr(A1);
  const s32 f = rds32(O::gl(g::jump_impulse) + (choice ? 4 : 0));
  const s32 s = rds32(rd32(r + O::rf(rr::PARAMS)));
  const u32 fy = r + O::rf(rr::FORCE) + 4;
  wr32(fy, addw(rds32(fy), negw(mulw(f, s >> 6)) / 64));
}

// a0 rider, a1 direction 0..3: a 40-unit push in the rider's own frame.
// 0x800624BC sbc1_rider_nudge, 0x80062660 sbc1_rider_nudge2
template <class O>
static inline void eng_rider_nudge(void) {
  const u32 r = gr(A0), dir = gr(A1);
  const bool t = rds16(r + O::rf(rr::REVERSE)) != 0;
  s32 x = 0, z = 0;
  switch (dir) {
    case 0: z = t ? 40 : -40; break;
    case 1: z = t ? -40 : 40; break;
    case 2: x = t ? -40 : 40; break;
    case 3: x = t ? 40 : -40; break;
    default: break;
  }
  frame_down(32);
  const u32 sp = gr(SP);
  wr16(sp + 16, (u16)x);
  wr16(sp + 18, 0);
  wr16(sp + 20, (u16)z);
  gcall(O::fn(fn::rotate_vector), sp + 16, sp + 16, t ? 409600 : -409600, x);
  for (u32 c = 0; c < 3; c++) {
    const u32 f = r + O::rf(rr::FORCE) + 4 * c;
    wr32(f, addw(rds32(f), mulw(rds16(sp + 16 + 2 * c), 10000)));
  }
  frame_up(32);
}

}  // namespace race
