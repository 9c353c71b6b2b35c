// Race camera of the race engine: the view block's set-up, the rider's
// position samples, the camera modes and their transition, the chase
// camera with its pitch filter, the overhead and fixed cameras and the
// roll.
#pragma once
#include "readable/race/engine.h"

namespace race {

// ---- Traits: the cameras ------------------------------------------------------------
// The first-person camera rebuilds the rider's rotation level (x, z angles 0)
// first (FREE).
RACE_TRAIT(bool, first_person_level, false)
RACE_TRAIT(u32, camera_pitch_rise_shift, 6)  // steps of the pitch filter toward a higher delayed sample
RACE_TRAIT(u32, camera_pitch_fall_shift, 6)  // steps of the pitch filter toward a lower delayed sample
// The follow camera always aims its pitch (raised in the air) and holds its
// near distance.
RACE_TRAIT(bool, camera_follow_steady, false)

// A camera mode's row: mode value, projection distance, camera height,
// rising height, viewpoint z, reference point z.
struct CameraModeRow {
  s16 value, projection, height, rising;
  s32 eye_z, ref_z;
};
static constexpr CameraModeRow camera_modes[7] = {
    {0, 150, 350, 200, 512, 0}, {1, 150, 250, 250, 0, -512}, {2, 150, 350, 200, 512, 0},
    {3, 150, 350, 200, 512, 0}, {0, 150, 350, 200, 512, 0},  {5, 600, 350, 200, 0, 0},
    {6, 250, 350, 200, 1024, 0},
};

static inline void slope_rings_clear(u32 v) {
  for (u32 k = 0; k < 16; k++) {
    wr32(v + rv::SLOPE_ALONG + 4 * k, 0);
    wr32(v + rv::SLOPE_ACROSS + 4 * k, 0);
  }
}

// Copies the identity into the camera's matrix, leaving a2 at the identity
// as the guest's copy loop does (the rotation is called with it in place).
static inline void camera_matrix_identity(u32 v) {
  copy_words(v + rv::CAM_COORD + 4, mainx::identity_matrix, 8);
  gr(A2) = mainx::identity_matrix;
}

// a0 view block, a1 pitch, a2 yaw, a3 x, stack y and z: the start position.
// 0x80060054 sbc1_init_camera
template <class O>
static inline void eng_init_camera(void) {
  const u32 v = gr(A0), pitch = gr(A1), yaw = gr(A2), x = gr(A3), y = stack_arg(4), z = stack_arg(5);
  frame_down(24);
  slope_rings_clear(v);
  wr32(v + rv::PITCH_HIST_PTR, v + rv::PITCH_HIST);
  for (int i = 3; i >= 0; i--) wr16(v + rv::PITCH_HIST + 2 * (u32)i, 0);
  const s32 h = rds16(v + rv::CAM_HEIGHT);
  wr16(v + rv::PITCH, (u16)pitch);
  wr32(v + rv::YAW, yaw);
  wr32(v + rv::SAMPLES, x);
  wr32(v + rv::SAMPLES + 4, y);
  wr32(v + rv::SAMPLES + 8, z);
  wr16(v + rv::SAMPLES + 12, 0);
  wr16(v + rv::SAMPLES + 14, 0);
  wr16(v + rv::SAMPLES + 16, 0);
  wr32(v + rv::SAMPLES + 20, 1);
  wr32(v + rv::HEIGHT, negw(h));
  for (u32 k = 1; k < 4; k++) copy_words(v + rv::SAMPLES + 24 * k, v + rv::SAMPLES, 6);
  wr32(v + rv::NEWEST, 0xFFFFFFFFu);
  wr32(v + 288, (u32)-10);
  wr32(v + 292, 0);
  wr32(v + 296, 0);
  for (u32 o = rv::BUMP; o <= rv::BUMP + 16; o += 4) wr32(v + o, 0);
  gcall(mainx::ReadGeomOffset, O::gl(g::screen_ofs[0]), O::gl(g::screen_ofs[1]));
  frame_up(24);
}

// a0 view block, a1 three s32: the newest position sample.
// 0x80060478 sbc1_camera_push
template <class O>
static inline void eng_camera_push(void) {
  const u32 v = gr(A0), p = gr(A1);
  s32 k = rds32(v + rv::NEWEST);
  k = k < 3 ? k + 1 : 0;
  wr32(v + rv::NEWEST, (u32)k);
  const u32 s = v + rv::SAMPLES + 24 * (u32)k;
  for (u32 i = 0; i < 3; i++) wr32(s + 4 * i, rd32(p + 4 * i));
}

// a0 rider, a1 mode: applies the mode's row (modes 0..6; others nothing).
// 0x800601E0 sbc1_set_camera_mode
template <class O>
static inline void eng_set_camera_mode(void) {
  const u32 r = gr(A0), m = gr(A1);
  frame_down(24);
  const u32 v = rd32(r + O::rf(rr::VIEW));
  const s32 n = rds8(r + O::rf(rr::RIDER_NO));
  if (m < 7) {
    const CameraModeRow &row = camera_modes[m];
    wr16(v + rv::MODE, (u16)row.value);
    wr16(v + rv::PROJECTION, (u16)row.projection);
    wr16(v + rv::CAM_HEIGHT, (u16)row.height);
    wr16(v + rv::RISE_HEIGHT, (u16)row.rising);
    if (m == 5) {
      wr32(v + rv::EYE, rd32(r + O::rf(rr::SEG_ORIGIN)));
      wr32(v + rv::EYE + 4,
           (u32)(addw(rds32(r + O::rf(rr::SEG_ORIGIN) + 4), rds32(r + O::rf(rr::SNAP_BUILD) + cr::Y)) >> 1));
      wr32(v + rv::EYE + 8, rd32(r + O::rf(rr::SEG_ORIGIN) + 8));
      wr32(v + rv::PARENT, 0);
    } else {
      wr32(v + rv::EYE, 0);
      wr32(v + rv::EYE + 4, 0);
      wr32(v + rv::EYE + 8, (u32)row.eye_z);
      wr32(v + rv::PARENT, v + rv::CAM_COORD);
    }
    wr32(v + rv::REF, 0);
    wr32(v + rv::REF + 4, 0);
    wr32(v + rv::REF + 8, (u32)row.ref_z);
    wr32(v + rv::ROLL, 0);
    if (n <= 0) gcall(mainx::GsSetProjection, rd16(v + rv::PROJECTION), m, 0xFFFFFFFFu);
    if (m == 2 || m == 5)
      for (u32 i = 0; i < 3; i++) wr16(v + rv::ANGLES + 2 * i, 0);
    if (m == 4) wr16(v + rv::MODE, 4);
  }
  frame_up(24);
}

// a0 rider: the next camera mode, yaw from the heading, transition started.
// 0x80060174 sbc1_next_camera
template <class O>
static inline void eng_next_camera(void) {
  const u32 r = gr(A0);
  const u32 v = rd32(r + O::rf(rr::VIEW));
  u32 m = rd16(v + rv::MODE);
  switch (m) {
    case 0: m = 1; break;
    case 1: m = 0; break;
    case 2: m = 6; break;
    case 5: m = 0; break;
    case 6: m = 0; break;
    default: break;
  }
  wr16(v + rv::MODE, (u16)m);
  s32 yaw = rds16(r + O::rf(rr::HEADING));
  if (rds16(r + O::rf(rr::REVERSE))) yaw += 2048;
  wr32(v + rv::YAW, (u32)yaw);
  wr16(v + rv::TRANSITION, 0);
}

// a0 rider: the view block's coordinates, mode 0 and the camera record.
// 0x80063780 sbc1_80063780
template <class O>
static inline void eng_view_reset(void) {
  const u32 r = gr(A0);
  frame_down(32);
  const u32 v = rd32(r + O::rf(rr::VIEW));
  wr32(O::gl(g::view_reset), 0);
  gcall(mainx::GsInitCoordinate2, 0, v + rv::CAM_COORD);
  gcall(O::fn(fn::set_camera_mode), r, 0);
  gcall(mainx::GsSetRefView2, v + rv::EYE);
  frame_up(32);
}

// a0 rider: clears the view block's slope rings.
// 0x8006A8C0 sbc1_camera_clear_trail
template <class O>
static inline void eng_camera_clear_trail(void) {
  slope_rings_clear(rd32(gr(A0) + O::rf(rr::VIEW)));
}

// a0 view block, a1 new pitch sample, a2 last output: v0 the new output,
// the sample four frames late, moving at least 5 toward it.
// 0x800604C4 sbc1_camera_filter
template <class O>
static inline void eng_camera_filter(void) {
  const u32 v = gr(A0);
  const s32 a = (s32)gr(A1), b = (s32)gr(A2);
  const u32 hist = v + rv::PITCH_HIST;
  s32 h[4];
  for (u32 i = 0; i < 4; i++) h[i] = rds16(hist + 2 * i);
  int side = 0;  // -1 below b, 1 above
  bool agrees = true;
  for (u32 i = 0; i < 4; i++) {
    if (h[i] == b) continue;
    int s = h[i] < b ? -1 : 1;
    if (side == 0) side = s;
    else if (s != side) agrees = false;
  }
  if (side != 0 && agrees) {
    for (u32 i = 0; i < 4; i++)
      if (side < 0 ? h[i] < a : h[i] > a) {
        for (u32 j = i; j < 4; j++) wr16(hist + 2 * j, (u16)a);
        break;
      }
  }
  const s32 o = rds16(hist);
  wr16(hist, rd16(hist + 2));
  wr16(hist + 2, rd16(hist + 4));
  wr16(hist + 4, rd16(hist + 6));
  wr16(hist + 6, (u16)a);
  s32 res;
  const s32 d = subw(o, b);
  if (d > -6 && d < 6) res = o;
  else if (o > b) res = addw(b, (s32)((u32)d >> camera_pitch_rise_shift<O>()) + 5);
  else res = subw(subw(b, (s32)((u32)negw(d) >> camera_pitch_fall_shift<O>())), 5);
  gr(V0) = (u32)res;
}

// a0 rider, a2 hold flag: the chase camera, its pitch from the rise over
// the last four samples, its yaw turning toward the direction of travel.
// 0x80060CE0 sbc1_camera_follow
template <class O>
static inline void eng_camera_follow(void) {
  const u32 r = gr(A0), hold = gr(A2);
  const u32 v = rd32(r + O::rf(rr::VIEW));
  s32 pitch = rds16(v + rv::PITCH);
  s32 yaw = rds32(v + rv::YAW);
  s32 height = rds32(v + rv::HEIGHT);
  const s32 air = rds16(r + O::rf(rr::SNAP_BUILD) + cr::STAGE);
  frame_down(80);
  const u32 sp = gr(SP);
  wr16(sp + 32, rd16(r + O::rf(rr::SNAP_BUILD) + cr::SEG));
  if (hold == 0) {
    s32 k = rds32(v + rv::NEWEST);
    const u32 nw = v + rv::SAMPLES + 24 * (u32)k;
    const u32 od = v + rv::SAMPLES + 24 * (u32)(k < 3 ? k + 1 : 0);
    const s32 dx = subw(rds32(nw), rds32(od)), dz = subw(rds32(nw + 8), rds32(od + 8));
    const s32 d = (s32)gcall(mainx::SquareRoot0, addw(mulw(dx, dx), mulw(dz, dz)));
    s32 p = 0;
    if (camera_follow_steady<O>() || d > 10) {
      s32 dy = subw(rds32(nw + 4), rds32(od + 4));
      // Airborne, the aim rises by twice the height over the ground.
      if (camera_follow_steady<O>() && air != 0)
        dy = addw(dy, mulw(2, subw(rds32(r + O::rf(rr::SNAP_BUILD) + cr::GROUND), rds32(r + O::rf(rr::SNAP_BUILD) + cr::Y))));
      p = mulw((s32)gcall(mainx::ratan2, dy, d), 3600) >> 12;
      p = p < -800 ? -800 : p > 800 ? 800 : p;
    }
    pitch = (s32)gcall(O::fn(fn::camera_filter), v, p, pitch);
    k = rds32(v + rv::NEWEST);
    const u32 od2 = v + rv::SAMPLES + 24 * (u32)(k < 3 ? k + 1 : 0);
    const u32 cur = r + O::rf(rr::SNAP_BUILD);
    wr32(sp + 16, subw(rds32(od2), rds32(cur + cr::X)));
    wr32(sp + 20, subw(rds32(od2 + 4), rds32(cur + cr::Y)));
    wr32(sp + 24, subw(rds32(od2 + 8), rds32(cur + cr::Z)));
    const s32 target = (s32)gcall(mainx::ratan2, rds32(sp + 16), rds32(sp + 24));
    const s32 diff = subw(target, yaw);
    if (((u32)subw(diff, 92) & 0xFFF) < 3913) yaw = addw(yaw, ang12(diff) > 0 ? 91 : -91);
    else yaw = target;
    yaw = ang12(yaw);
    if (camera_follow_steady<O>()) {
      height = -(s32)rds16(v + rv::CAM_HEIGHT);
    } else if (rds32(r + O::rf(rr::VEL) + 4) < 0 && air != 0) {
      s32 top = -(s32)rds16(v + rv::RISE_HEIGHT);
      height = addw(height, 10);
      if (height > top) height = top;
    } else {
      s32 low = -(s32)rds16(v + rv::CAM_HEIGHT);
      height = subw(height, 5);
      if (height < low) height = low;
    }
  }
  camera_matrix_identity(v);
  const s32 ax = (s32)(s16)pitch * 4096 / 3600;
  gcall(mainx::RotMatrixX, ax, v + rv::CAM_COORD + 4);
  gcall(mainx::RotMatrixY, yaw, v + rv::CAM_COORD + 4);
  wr32(v + rv::CAM_COORD + 28, height);
  wr32(v + rv::CAM_COORD + 72, 0);
  wr32(v + rv::CAM_COORD, 0);
  wr16(v + rv::ANGLES, (u16)ax);
  wr16(v + rv::ANGLES + 2, (u16)yaw);
  wr16(v + rv::ANGLES + 4, 0);
  wr16(v + rv::PITCH, (u16)pitch);
  wr32(v + rv::YAW, yaw);
  wr32(v + rv::HEIGHT, height);
  wr32(v + rv::SEGMENT, (u32)(s32)rds16(r + O::rf(rr::SNAP_BUILD) + cr::SEG));
  frame_up(80);
}

// a0 rider, a1 hold flag (keep last frame's angles): the camera of the
// frame. v0 -1 when computed here, 0 when the control record's routine
// placed it.
// 0x80061694 sbc1_update_camera
template <class O>
static inline void eng_update_camera(void) {
  const u32 r = gr(A0), hold = gr(A1);
  const u32 v = rd32(r + O::rf(rr::VIEW));
  const s32 wob2 = rds16(r + O::rf(rr::WOBBLE_B)), wob1 = rds16(r + O::rf(rr::WOBBLE_A));
  s32 mode = rds16(v + rv::MODE);
  frame_down(56);
  s32 roll = 0;
  u32 result = 0;
  if (rds16(rd32(r + O::rf(rr::ENTRANT)) + 100) >= 0) {
    gcall(O::fn(fn::camera_place), r, hold);
  } else {
    s32 t = rds16(v + rv::TRANSITION);
    if (t >= 0) {
      if (t > 2) {
        gcall(O::fn(fn::set_camera_mode), r, mode);
        t = -1;
      } else {
        t++;
        const s32 i = mode != 0 ? 4 - t : t;
        wr16(v + rv::CAM_HEIGHT, (u16)(25 * i + 250));
        wr32(v + rv::EYE + 8, (u32)(128 * i));
        wr32(v + rv::REF + 8, 0);
        wr16(v + rv::RISE_HEIGHT, rd16(v + rv::CAM_HEIGHT));
        mode = 1;
      }
      wr16(v + rv::TRANSITION, (u16)t);
    }
    const s32 a = rds32(r + O::rf(rr::ANIM_LAST));
    if (mode == 0 || mode == 6) {
      const s32 vx = rds32(r + O::rf(rr::VEL)), vz = rds32(r + O::rf(rr::VEL) + 8);
      const s32 s = (s32)gcall(mainx::SquareRoot12, addw(mulw(vx >> 6, vx >> 6), mulw(vz >> 6, vz >> 6)));
      const s32 d = mulw(mulw(s, 36) / 10, 17) / 11;
      gcall(O::fn(fn::camera_follow), r, d, hold);
      wr32(v + rv::BUMP, 0);
      if (mode == 6) wr32(v + rv::CAM_COORD + 28, addw(rds32(v + rv::CAM_COORD + 28), 50));
    } else if (mode == 1) {
      const s32 k = a < 44 ? a : a - 42;
      const u32 vf = r + O::rf(rr::VIEW_FLIP), fl = r + O::rf(rr::ROOT_ANGLE_X);
      if (k == 8) {
        s32 s = addw(rds16(fl), rds16(vf));
        wr16(vf, (u16)subw(s, s >> 2));
      } else if (k == 7) {
        wr16(vf, (u16)(rd16(vf) + (rds16(r + O::rf(rr::REVERSE)) == 0 ? 170 : -170)));
      } else {
        wr16(vf, rd16(fl));
      }
      const u16 f = rd16(fl);
      const s32 gk = ang12(rds16(vf));
      wr16(vf, (u16)gk);
      wr16(fl, (u16)gk);
      if constexpr (first_person_level<O>()) {
        const u32 rot = r + O::rf(rr::ANGLE_X);
        const u16 ax = rd16(rot), az = rd16(rot + 4);
        wr16(rot, 0);
        wr16(rot + 4, 0);
        gcall(O::fn(fn::set_rotation), rot);
        wr16(rot, ax);
        wr16(rot + 4, az);
      }
      wr32(v + rv::BUMP, gcall(O::fn(fn::camera_first), r, rd32(v + rv::BUMP), hold));
      wr16(fl, f);
    } else if (mode == 2) {
      camera_matrix_identity(v);
      gcall(mainx::RotMatrixX, 1024, v + rv::CAM_COORD + 4);
      wr32(v + rv::CAM_COORD + 28, (u32)-1000);
      wr32(v + rv::CAM_COORD + 72, 0);
      wr32(v + rv::CAM_COORD, 0);
      wr32(v + rv::SEGMENT, (u32)(s32)rds16(r + O::rf(rr::SNAP_BUILD) + cr::SEG));
      wr32(v + rv::BUMP, 0);
    } else if (mode == 5) {
      if constexpr (O::template has_fn<FreeRef>(frk::camera_mode5))
        result = gcall(O::template fn<FreeRef>(frk::camera_mode5), r);
      wr32(v + rv::BUMP, 0);
    }
    if (hold) {
      roll = rds32(v + rv::ROLL);
    } else {
      const s32 vm = rds16(v + rv::MODE);
      if (vm == 1) {
        roll = rds32(r + O::rf(rr::TILT));
        if (rds16(r + O::rf(rr::REVERSE)) == 0) roll = negw(roll);
        roll = mulw(roll, 360);
        if (wob1 != 0) roll = addw(roll, mulw(mulw(90 - roll / 4096, wob2 - wob1), 128));
        wr32(v + rv::ROLL, roll);
      } else if (vm == 5) {
        roll = rds32(v + rv::ROLL);
      } else {
        wr32(v + rv::ROLL, 0);
        roll = 0;
      }
    }
    if (!O::template has_fn<FreeRef>(frk::camera_mode5) || mode != 5) result = 0xFFFFFFFFu;
  }
  wr32(rd32(v + rv::PARENT), 0);
  gcall(mainx::GsSetRefView2L, v + rv::EYE);
  wr32(v + rv::ROLL, roll);
  frame_up(56);
  gr(V0) = result;
}

// a0 rider, a1 landing-bump count, a2 hold flag: the first-person view
// (heading, flip angle and the slope of the path just covered in the
// rider's frame, plus the landing bump). v0 the new bump count.
// 0x800606B4 sbc1_camera_first
template <class O>
static inline void eng_camera_first(void) {
  const u32 r = gr(A0), hold = gr(A2);
  s32 n = (s32)gr(A1);
  const u32 v = rd32(r + O::rf(rr::VIEW));
  frame_down(64);
  const u32 sp = gr(SP);
  const bool rev = rds16(r + O::rf(rr::REVERSE)) != 0;
  s32 e = rds16(v + rv::PITCH);
  s32 g = rds32(v + rv::YAW);
  if (!hold) {
    // Slope sample in the rider's frame.
    const s32 k = rds32(v + rv::NEWEST);
    const u32 od = v + rv::SAMPLES + 24 * (u32)(k < 3 ? k + 1 : 0);
    const u32 cur = r + O::rf(rr::SNAP_BUILD);
    wr32(sp + 16, subw(rds32(cur + cr::X), rds32(od)));
    wr32(sp + 20, subw(rds32(cur + cr::Y), rds32(od + 4)));
    wr32(sp + 24, subw(rds32(cur + cr::Z), rds32(od + 8)));
    gcall(O::fn(fn::rotate_vector_l), sp + 16, sp + 16);
    const s32 l = (s32)gcall(O::fn(fn::length_2d), (s32)rds16(sp + 16), (s32)rds16(sp + 24));
    const s32 d = rds32(sp + 24) <= 0 ? l : negw(l);
    s32 a = 0;
    if (d != 0) {
      s32 y = mulw(rds32(sp + 20), 4096);
      y = d == -1 ? negw(y) : gdiv(y, d);
      a = (s32)gcall(mainx::cordic_atan, y);
    }
    const s32 smp = mulw(rev ? negw(a) : a, 3600) >> 12;
    // The delayed sample, as the chase camera's pitch filter keeps it.
    const u32 hist = rd32(v + rv::PITCH_HIST_PTR);
    s32 h[4];
    for (u32 i = 0; i < 4; i++) h[i] = rds16(hist + 2 * i);
    int side = 0;
    bool agrees = true;
    for (u32 i = 0; i < 4; i++) {
      if (h[i] == e) continue;
      const int sd = h[i] < e ? -1 : 1;
      if (side == 0) side = sd;
      else if (sd != side) agrees = false;
    }
    if (side != 0 && agrees)
      for (u32 i = 0; i < 4; i++)
        if (side < 0 ? h[i] < smp : h[i] > smp) {
          for (u32 j = i; j < 4; j++) wr16(hist + 2 * j, (u16)smp);
          break;
        }
    const s32 o = rds16(hist);
    wr16(hist, rd16(hist + 2));
    wr16(hist + 2, rd16(hist + 4));
    wr16(hist + 4, rd16(hist + 6));
    wr16(hist + 6, (u16)smp);
    // Pitch toward the delayed sample.
    s32 limit = 5, step = 5;
    if (n != 0 && rds32(v + rv::BUMP_PHASE) != 0 && rds32(v + rv::BUMP_STEPS) <= 8) {
      limit = 15;
      step = n > 0 ? 15 : 5;
    }
    s32 p;
    if (o < e) {
      if (rds32(v + rv::BUMP_PHASE) == -1) wr32(v + rv::BUMP_PHASE, (u32)-2);
      p = subw(e, o) > limit ? e - step : o;
    } else {
      if (rds32(v + rv::BUMP_PHASE) == -2) wr32(v + rv::BUMP_PHASE, 0);
      p = subw(o, e) > limit ? e + step : o;
    }
    // Landing bump.
    if (n < 1) {
      wr32(v + rv::BUMP_ON, 0);
      wr32(v + rv::BUMP_LEVEL, 0);
      wr32(v + rv::BUMP_STEPS, 0);
      wr32(v + rv::BUMP_PHASE, 0);
      n = 0;
    } else {
      s32 c;
      if (rd32(v + rv::BUMP_ON) == 0) {
        wr32(v + rv::BUMP_LEVEL, 100);
        wr32(v + rv::BUMP_STEPS, 10);
        wr32(v + rv::BUMP_PHASE, (u32)-1);
        wr32(v + rv::BUMP_ON, ~rd32(v + rv::BUMP_ON));
        c = rds32(v + rv::BUMP_STEPS);
      } else if (rds32(v + rv::BUMP_STEPS) != 0) {
        wr32(v + rv::BUMP_STEPS, (u32)(rds32(v + rv::BUMP_STEPS) - 1));
        c = rds32(v + rv::BUMP_STEPS);
      } else {
        const s32 lv = rds32(v + rv::BUMP_LEVEL);
        wr32(v + rv::BUMP_LEVEL, (u32)subw(lv, lv < 10 ? lv : 10));
        c = rds32(v + rv::BUMP_STEPS);
      }
      if (c == 0) n--;
      if (c == 7 || c == 8) p += 60;
    }
    // Yaw toward the heading, at once while spinning in the air.
    s32 t = rd16(r + O::rf(rr::HEADING));
    if (rev) t -= 2048;
    if (rds16(r + O::rf(rr::SNAP_BUILD) + cr::STAGE) == 0 || rd32(r + O::rf(rr::SPINS)) == 0) {
      const s32 x = ang12(t - (s32)(g & 0xFFFF));
      if (x < -169 || x > 169) t = x > 0 ? addw(g, 170) : subw(g, 170);
    }
    e = (s16)p;
    e = e < -800 ? -800 : e > 800 ? 800 : e;
    g = ang12(t);
  }
  copy_words(v + rv::CAM_COORD + 4, mainx::identity_matrix, 8);
  const s32 ax = e * 4096 / 3600;
  const s32 flip = rd16(r + O::rf(rr::ROOT_ANGLE_X));
  wr16(v + rv::ANGLES, (u16)(ax + (rev ? -flip : flip)));
  wr16(v + rv::ANGLES + 2, 0);
  wr16(v + rv::ANGLES + 4, 0);
  const u32 m = v + rv::CAM_COORD + 4;
  gcall(mainx::RotMatrixX, ax, m);
  gcall(mainx::RotMatrixY, g - rds16(r + O::rf(rr::HEADING_OFS)), m);
  gcall(mainx::RotMatrixX, (s32)rds16(r + O::rf(rr::ROOT_ANGLE_X)), m);
  gcall(mainx::RotMatrixY, (s32)rds16(r + O::rf(rr::HEADING_OFS)), m);
  wr32(v + rv::CAM_COORD + 72, 0);
  wr32(v + rv::CAM_COORD, 0);
  wr16(v + rv::PITCH, (u16)e);
  wr32(v + rv::YAW, (u32)g);
  wr32(v + rv::CAM_COORD + 28, (u32)subw(negw(rds32(v + rv::EYE + 4)), rds16(v + rv::CAM_HEIGHT)));
  wr32(v + rv::SEGMENT, (u32)(s32)rds16(r + O::rf(rr::SNAP_BUILD) + cr::SEG));
  frame_up(64);
  gr(V0) = (u32)n;
}

}  // namespace race
