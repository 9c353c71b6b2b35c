// Rider physics of the race engine: the frame update of a rider the player
// does not steer, and the motion steps the player-control routine shares
// with it (gravity along the slope, speed limit, steering of the velocity,
// smoothed slope).
//
// Units: angles in 1/4096 turn, y grows downward, a position moves by
// (v >> 4) / 25 per frame, a force f adds f / 25 to the velocity.
#pragma once
#include "readable/race/engine.h"

namespace race {

// ---- Traits: the rider update -------------------------------------------------------
RACE_TRAIT(u32, update_frame, 160)  // guest frame of the rider update
RACE_TRAIT(u32, update_probe, 24)  // place of the update's probe record in its frame
RACE_TRAIT(bool, update_emits, true)  // the rider update emits the rider's particles

// The probe contact record p of the frame update (in its frame): reset
// without its pad word.
static inline void probe_reset(u32 p) {
  wr32(p + cr::X, 0);
  wr32(p + cr::Y, 2048);
  wr32(p + cr::Z, 0);
  wr16(p + cr::SEG, 0xFFFF);
  wr16(p + cr::STAGE, 2);
  wr32(p + cr::VALID, 0);
  wr32(p + cr::GROUND, 0);
  wr32(p + cr::CODE, 0);
  wr32(p + cr::PRIM, 0);
}

// a0 rider, a1 animation number, a2 animation mode, a3 -1 for a simulated
// rider (full motion step), else the rider is only kept on the ground.
// 0x800732D0 sbc1_rider_update
template <class O>
static inline void eng_rider_update(void) {
  const u32 r = gr(A0), anim = gr(A1), mode = gr(A2), sim = gr(A3);
  const u32 cur = r + O::rf(rr::SNAP_BUILD), prev = r + O::rf(rr::SNAP_CUR);
  frame_down(update_frame<O>());
  const u32 sp = gr(SP), probe = sp + update_probe<O>();
  const u32 view = rd32(r + O::rf(rr::VIEW));
  wr32(r + O::rf(rr::FORCE), 0);
  wr32(r + O::rf(rr::FORCE) + 4, 0);
  wr32(r + O::rf(rr::FORCE) + 8, 0);
  probe_reset(probe);
  gcall(O::fn(fn::set_rotation), r + O::rf(rr::ANGLE_X));
  gcall(O::fn(fn::findSegment), r);
  if (sim == 0xFFFFFFFFu) {
    s32 vx = rds32(r + O::rf(rr::VEL));
    s32 vz = rds32(r + O::rf(rr::VEL) + 8);
    s32 a = ((vx >> 4) / 25) >> 6, b = ((vz >> 4) / 25) >> 6;
    wr32(r + O::rf(rr::SPEED), gcall(mainx::SquareRoot12, addw(mulw(a, a), mulw(b, b))));
    gcall(O::fn(fn::apply_gravity), r);
    gcall(O::fn(fn::rider_step_rail), r);
  } else {
    s32 d = (s32)gcall(O::fn(fn::groundHeight), cur + cr::X, (s32)rds16(cur + cr::SEG), probe, 0);
    probe_reset(probe);
    s32 e = (s32)gcall(O::fn(fn::groundHeight), cur + cr::X, (s32)rds16(cur + cr::SEG), probe, 1);
    s32 h = d;
    if (rds16(probe + cr::SEG) >= 0 && e < d && rds32(cur + cr::Y) <= e) h = e;
    wr32(cur + cr::Y, (u32)h);
  }
  gcall(O::fn(fn::camera_push), view, cur + cr::X);
  gcall(O::fn(fn::anim_set), r + O::rf(rr::ANIM), anim, mode, 0);
  // The second record's translation y survives the identity copy.
  const u32 root_y = rd32(r + O::rf(rr::ROOT_COORD) + 28);
  wr32(r + O::rf(rr::ANIM_LAST), anim);
  copy_words(r + O::rf(rr::BODY_COORD) + 4, mainx::identity_matrix, 8);
  copy_words(r + O::rf(rr::ROOT_COORD) + 4, mainx::identity_matrix, 8);
  gcall(mainx::RotMatrixY, (s32)rds16(r + O::rf(rr::HEADING)), r + O::rf(rr::BODY_COORD) + 4);
  gcall(mainx::RotMatrixX, (s32)rds16(r + O::rf(rr::ROOT_ANGLE_X)), r + O::rf(rr::ROOT_COORD) + 4);
  wr32(r + O::rf(rr::ROOT_COORD) + 28, root_y);
  wr32(r + O::rf(rr::BODY_COORD), 0);
  wr32(r + O::rf(rr::ROOT_COORD), 0);
  if constexpr (update_emits<O>()) {
    u16 stage = rd16(cur + cr::STAGE);
    wr32(sp + 16, stage == 0 || stage > 2 ? 1 : 0);
    u32 em = rd32(r + O::rf(rr::EMITTER));
    s32 dx = subw(rds32(cur + cr::X), rds32(prev + cr::X));
    s32 dy = subw(rds32(cur + cr::Y), rds32(prev + cr::Y));
    s32 dz = subw(rds32(cur + cr::Z), rds32(prev + cr::Z));
    gcall(O::fn(fn::particles_emit), em, dx, dy, dz);
  }
  copy_words(r + O::rf(rr::SNAP_PREV), prev, 22);
  copy_words(prev, cur, 22);
  frame_up(update_frame<O>());
}

// a0 rider: gravity along the slope while grounded, straight down in the air.
// 0x80061B04 sbc1_apply_gravity
template <class O>
static inline void eng_apply_gravity(void) {
  const u32 r = gr(A0);
  const s32 hold = rds32(r + O::rf(rr::HOLD));
  const s32 s = rds16(r + O::rf(rr::SNAP_CUR) + cr::STAGE);
  const u32 rail = rd32(r + O::rf(rr::SNAP_RAIL) + cr::VALID);
  frame_down(240);
  const u32 sp = gr(SP);
  s32 gv[3] = {0, 0, 0};
  if (s == 1 || s == 2) {
    gv[1] = rds32(O::gl(g::gravity_air));
  } else {
    s32 vy = rds32(r + O::rf(rr::VEL) + 4);
    gv[1] = rds32(vy <= 40960 ? O::gl(g::gravity_slow) : O::gl(g::gravity_fast));
  }
  for (s32 &c : gv) c = shlw(c, 4) / 10000;
  if (s == 0) {
    const u32 first = sp + 32, moved = sp + 120;
    copy_words(first, rail ? r + O::rf(rr::SNAP_RAIL) : r + O::rf(rr::SNAP_CUR), 22);
    copy_words(moved, first, 22);
    for (u32 c = 0; c < 3; c++) wr32(moved + cr::X + 4 * c, addw(rds32(moved + cr::X + 4 * c), gv[c]));
    if (subw(rds32(first + cr::GROUND), rds32(moved + cr::Y)) < 0) {
      gcall(O::fn(fn::projectOnGround), moved, sp + 16);
      for (u32 c = 0; c < 3; c++) gv[c] = subw(rds32(sp + 16 + 4 * c), rds32(first + cr::X + 4 * c));
    }
  }
  for (s32 &c : gv) c = mulw(c, 10000) >> 4;
  if (hold > 0) {
    gv[0] = mulw(gv[0], 3) / 10;
    gv[2] = mulw(gv[2], 3) / 10;
  }
  for (u32 c = 0; c < 3; c++) {
    u32 f = r + O::rf(rr::FORCE) + 4 * c;
    wr32(f, addw(rds32(f), gv[c]));
  }
  frame_up(240);
}

// a0 rider, a1 contact state (0 ground), a2 halve (halved limit, eightfold
// overspeed deceleration), a3 hard (fourfold slide of crash sub-kinds 3, 4).
// 0x80061ECC sbc1_limit_speed
template <class O>
static inline void eng_limit_speed(void) {
  const u32 r = gr(A0), state = gr(A1), halve = gr(A2), hard = gr(A3);
  frame_down(56);
  s32 lim = rds32(r + O::rf(rr::SPEED_LIMIT));
  const u32 params = rd32(r + O::rf(rr::PARAMS));
  const s32 brake = rds16(params + 14);
  const s32 hold = rds32(r + O::rf(rr::HOLD));
  const s32 kind = rds32(r + O::rf(rr::CRASH_KIND));
  const s32 sub = rds32(r + O::rf(rr::CRASH_SUB));
  if (halve) lim >>= 1;
  else if (state == 0 && hold < 0) lim = mulw(lim, brake) / 100;
  const s32 vx = rds32(r + O::rf(rr::VEL)), vz = rds32(r + O::rf(rr::VEL) + 8);
  const s32 f = (s32)gcall(mainx::SquareRoot12, addw(mulw(vz >> 6, vz >> 6), mulw(vx >> 6, vx >> 6)));
  s32 dec = 117;
  if (kind != 0) {
    if (sub == 3 || sub == 4) {
      dec = shlw(rds32(r + O::rf(rr::CRASH_SPEED)), hard ? 2 : 0) / 100;
      lim = 0;
    } else if (sub == 1 || sub == 2 || f > 14722) {
      dec = rds32(r + O::rf(rr::CRASH_SPEED)) / 100;
      lim = 0;
    }
  }
  if (state != 0 || f >= lim) {
    s32 t;
    if (subw(f, lim) <= 1472) {
      t = state ? subw(f, 441) : lim;
    } else {
      wr32(r + O::rf(rr::FORCE), 0);
      wr32(r + O::rf(rr::FORCE) + 8, 0);
      t = subw(f, halve ? mulw(8, dec) : dec);
    }
    if ((f >> 6) > 0 && (t >> 6) > 0) {
      s32 nx = gdiv(mulw(t >> 6, vx), f >> 6);
      s32 nz = gdiv(mulw(t >> 6, vz), f >> 6);
      wr32(r + O::rf(rr::VEL), nx);
      wr32(r + O::rf(rr::VEL) + 8, nz);
    }
  }
  frame_up(56);
}

// a0 rider, a1 largest turn this frame, a2 divisor of the speed loss (0 none).
// v0 -1 when moving forward relative to the heading, else 0.
// 0x8006213C sbc1_steer_velocity
template <class O>
static inline void eng_steer_velocity(void) {
  const u32 r = gr(A0);
  const s32 step = (s32)gr(A1), k = (s32)gr(A2);
  frame_down(56);
  const s32 vx = rds32(r + O::rf(rr::VEL)), vz = rds32(r + O::rf(rr::VEL) + 8);
  const s32 h = rds16(r + O::rf(rr::HEADING));
  const s32 sp = (s32)gcall(mainx::SquareRoot12, addw(mulw(vz >> 6, vz >> 6), mulw(vx >> 6, vx >> 6)));
  const s32 m = (s32)gcall(mainx::ratan2, negw(vx), negw(vz));
  const s32 d = ang12(subw(m, h));
  const s32 ad = d < 0 ? -d : d;
  const s32 t = ad <= 1024 ? ad : 2048 - ad;
  // k comes from the caller's guest data: guest division.
  const s32 u = k == 0 ? 1024 : 1024 - gdiv(t, k);
  s32 n;
  if (step < t) {
    s32 s = d >= 0 ? step : negw(step);
    n = ad < 1024 ? subw(m, s) : addw(m, s);
  } else {
    n = ad < 1024 ? h : (h & 0xFFF) - 2048;
  }
  const s32 tt = mulw(u, sp) >> 10;
  const s32 sn = (s32)gcall(mainx::rsin, n);
  const s32 cs = (s32)gcall(mainx::rcos, n);
  wr32(r + O::rf(rr::VEL), negw(mulw(tt, sn)) >> 12);
  wr32(r + O::rf(rr::VEL) + 8, negw(mulw(tt, cs)) >> 12);
  frame_up(56);
  gr(V0) = ad < 1024 ? 0xFFFFFFFFu : 0;
}

// a0 rider: v0 the averaged slopes along (high half) and across (low half)
// the heading over the view block's 16-frame rings.
// 0x800622F0 sbc1_slope_average
template <class O>
static inline void eng_slope_average(void) {
  const u32 r = gr(A0);
  frame_down(48);
  const s32 c = rds32(r + O::rf(rr::FRAME));
  const u32 rail = rd32(r + O::rf(rr::SNAP_RAIL) + cr::VALID);
  const s32 h = rd16(r + O::rf(rr::HEADING));
  const u32 view = rd32(r + O::rf(rr::VIEW));
  const u32 probe = rail ? r + O::rf(rr::SNAP_RAIL) : r + O::rf(rr::SNAP_BUILD);
  const u32 a = gcall(O::fn(fn::slopeAngle), probe, ang12(h));
  const u32 b = gcall(O::fn(fn::slopeAngle), probe, ang12(h - 1024));
  const s32 stage = rds16(probe + cr::STAGE);
  const u32 i = (u32)grem(c, 16);
  if (stage == 0) {
    wr32(view + rv::SLOPE_ALONG + 4 * i, a);
    wr32(view + rv::SLOPE_ACROSS + 4 * i, b);
  } else {
    wr32(view + rv::SLOPE_ACROSS + 4 * i, 0);
  }
  s32 along = 0, across = 0;
  for (u32 j = 0; j < 16; j++) {
    along = addw(along, rds32(view + rv::SLOPE_ALONG + 4 * j));
    across = addw(across, rds32(view + rv::SLOPE_ACROSS + 4 * j));
  }
  frame_up(48);
  gr(V0) = (u32)shlw(ang12(along / 16), 16) | (u16)ang12(across / 16);
}

}  // namespace race
