// SBC2's cameras (its follow camera and rider matrices were copied by later
// overlays): the frame's camera by mode, the follow camera, the start camera
// that swoops onto the rider, and the rider's two rotation matrices. Keyed by
// SBC2's values.
#pragma once
#include "readable/race/engine.h"
#include "readable/race/traits_sbc2.h"

namespace race {

namespace cm {
// SBC2's routines.
constexpr u32 start_camera = 0x80063208, camera_follow = 0x80062A28, set_camera_mode = 0x80061F28;
constexpr u32 camera_filter = 0x8006220C, camera_first = 0x800623FC;
// SBC2's start angles.
constexpr u32 start_pitch = 0x8008D4C0, start_yaw = 0x8008D4C4, start_roll = 0x8008D4C8;
}  // namespace cm

// The rider's body matrix and its second (root) matrix from its angles.
// 0x8006ABD4 sbc2_riderRotMatrices
template <class O>
static inline void eng_riderRotMatrices(void) {
  const u32 r = gr(A0);
  frame_down(32);
  // The identity copy writes eight words from ROOT_COORD + 4 and so covers ROOT_COORD + 28. That
  // word, the matrix's y translation, is saved here and put back after the rotations.
  const u32 kept = rd32(r + s2f<O, s2r::ROOT_COORD + 28>);
  const u32 second = r + s2f<O, s2r::ROOT_COORD + 4>, body = r + s2f<O, s2r::BODY_MATRIX>;
  copy_words(second, mainx::identity_matrix, 8);
  copy_words(body, mainx::identity_matrix, 8);
  const s32 ax = rds16(r + s2f<O, s2r::ANGLE_X>), ay = rds16(r + s2f<O, s2r::HEADING>), az = rds16(r + s2f<O, s2r::ANGLE_Z>);
  gcall(mainx::RotMatrixX, ax, body);
  gcall(mainx::RotMatrixZ, az, body);
  gcall(mainx::RotMatrixY, ay, body);
  const s32 ofs = rds16(r + s2f<O, s2r::HEADING_OFS>);
  // Turning by ay - ofs, tilting, then turning back makes ROOT_ANGLE_X tilt about an axis set by
  // the heading. With no tilt the two turns cancel, so no yaw is left in this matrix.
  gcall(mainx::RotMatrixY, ay - ofs, second);
  gcall(mainx::RotMatrixX, (s32)rds16(r + s2f<O, s2r::ROOT_ANGLE_X>), second);
  gcall(mainx::RotMatrixY, ofs - ay, second);
  wr32(r + s2f<O, s2r::ROOT_COORD + 28>, kept);
  // A zero in a coordinate's first word makes the graphics library work out its cached matrix
  // again.
  wr32(r + s2f<O, s2r::ROOT_COORD>, 0);
  wr32(r + s2f<O, s2r::BODY_COORD>, 0);
  frame_up(32);
}

// The follow camera: pitch along the last three frames' slope, yaw toward
// where the rider came from (or its heading when slow) by at most 91 a frame,
// height between the view's two limits.
// 0x80062A28 sbc2_camera_follow
template <class O>
static inline void eng_sbc2_camera_follow(void) {
  const u32 r = gr(A0), hold = gr(A2);
  const s32 speed = (s32)gr(A1);
  const u32 v = rd32(r + s2f<O, s2r::VIEW>);
  // g is the pitch in tenths of a degree, l the yaw with 4096 to a turn, o the height offset,
  // negative being up. All three carry over from call to call.
  s32 g = rds16(v + 276), l = rds32(v + 280), o = rds32(v + 284);
  frame_down(88);
  const u32 sp = gr(SP);
  const s32 seg = rds16(r + s2f<O, s2r::SNAP_BUILD + cr::SEG>), stage = rds16(r + s2f<O, s2r::SNAP_BUILD + cr::STAGE>);
  wr32(sp + 32, (u32)seg);
  wr32(sp + 40, (u32)stage);
  // With hold set, nothing is updated and the matrix is rebuilt from the stored pitch, yaw and
  // height.
  if (hold == 0) {
    const s32 k = rds32(v + 396);
    // The positions form a ring of four 24-byte records and k is the newest, so the next slot,
    // wrapping from 3 to 0, is three frames old.
    const u32 nw = v + 300 + 24 * (u32)k, od = v + 300 + 24 * (u32)(k < 3 ? k + 1 : 0);
    const s32 dx = subw(rds32(nw), rds32(od)), dz = subw(rds32(nw + 8), rds32(od + 8));
    const s32 d = (s32)gcall(mainx::SquareRoot0, addw(mulw(dx, dx), mulw(dz, dz)));
    s32 p = 0;
    // Over a horizontal distance of 10 or less the slope means little, so the target pitch stays
    // level. Otherwise a slope angle of 512 becomes 512 * 3600 >> 12 = 450, or 45 degrees, and the
    // limit is 80 degrees either way.
    if (d > 10) {
      p = mulw((s32)gcall(mainx::ratan2, subw(rds32(nw + 4), rds32(od + 4)), d), 3600) >> 12;
      p = p < -800 ? -800 : p > 800 ? 800 : p;
    }
    g = (s32)gcall(O::template fn<Sbc2Ref>(cm::camera_filter), v, p, g);
    for (u32 i = 0; i < 3; i++) wr32(sp + 16 + 4 * i, subw(rds32(od + 4 * i), rds32(r + s2f<O, s2r::SNAP_BUILD + cr::X> + 4 * i)));
    s32 t;
    if (rds32(r + s2f<O, s2r::STATS_SLOW>) < speed) t = (s32)gcall(mainx::ratan2, rd32(sp + 16), rd32(sp + 24));
    else t = rds16(r + s2f<O, s2r::HEADING>) - (rds16(r + s2f<O, s2r::REVERSE>) != 0 ? 2048 : 0);
    // The masked difference runs from 0 to 4095, so 92..4004 means more than 91 away in either
    // direction. From yaw 4000 to target 100 it is 196, and the yaw steps up by 91 across the wrap
    // instead of going the long way back.
    const s32 diff = subw(t, l) & 0xFFF;
    if (diff >= 92 && diff <= 4004) l = addw(l, ang12(diff) > 0 ? 91 : -91);
    else l = t;
    l = ang12(l);
    if (rds32(r + s2f<O, s2r::VEL + 4>) < 0 && stage != 0) {
      o = addw(o, 10);
      if (o > -(s32)rds16(v + 134)) o = -(s32)rds16(v + 134);
    } else {
      o = subw(o, 5);
      if (o < -(s32)rds16(v + 132)) o = -(s32)rds16(v + 132);
    }
  }
  copy_words(v + 56, mainx::identity_matrix, 8);
  // Only the local P is converted to 4096 units (450 gives 512). The field at +276 keeps tenths of
  // a degree, which the filter takes next time.
  const s32 P = (s32)(s16)g * 4096 / 3600;
  gcall(mainx::RotMatrixX, P, v + 56);
  gcall(mainx::RotMatrixY, l, v + 56);
  // Must follow the identity copy, which overwrites this translation word.
  wr32(v + 80, (u32)o);
  wr32(v + 124, 0);
  wr32(v + 52, 0);
  wr16(v + 44, (u16)P);
  wr16(v + 46, (u16)l);
  wr16(v + 48, 0);
  wr16(v + 276, (u16)g);
  wr32(v + 280, (u32)l);
  wr32(v + 284, (u32)o);
  wr32(v + 420, (u32)seg);
  frame_up(88);
}

// The camera before the rider's start: down 100 and unrolled 17 a step
// until 70 steps remain, then tilted toward the start pitch.
// 0x80063208 sbc2_start_camera
template <class O>
static inline void eng_start_camera(void) {
  const u32 r = gr(A0);
  const u32 v = rd32(r + s2f<O, s2r::VIEW>);
  const s32 f = rds16(rd32(r + s2f<O, s2r::ENTRANT>) + 100);
  frame_down(72);
  gcall(mainx::memset, gr(SP) + 32, 0, 16);
  const s32 h = rds16(v + 132);
  const s32 p0 = rds32(O::template gl<Sbc2Ref>(cm::start_pitch)), y0 = rds32(O::template gl<Sbc2Ref>(cm::start_yaw));
  const s32 r0 = rds32(O::template gl<Sbc2Ref>(cm::start_roll));
  copy_words(v + 56, mainx::identity_matrix, 8);
  s32 pitch = p0, roll = r0, height = h;
  // At f = 100 the roll is 17 * 30 = 510 and the height h + 3000. Both extras shrink to nothing as
  // f nears 70.
  if (f > 70) {
    roll = 17 * (f - 70);
    height = h + 100 * (f - 70);
  } else {
    // The tilt is 0 at f = 70 and 877 at f = 50. From f = 46 down it would pass 1024, so it stays
    // at a quarter turn. f must not be above 70 here, as the arithmetic is unsigned.
    const u32 tilt = 1536u * (u32)(70 - f) / 35u;
    pitch = p0 - (s32)(tilt < 1024 ? tilt : 1024);
  }
  gcall(mainx::RotMatrixZ, roll, v + 56);
  gcall(mainx::RotMatrixX, pitch, v + 56);
  wr32(v + 76, 0);
  wr32(v + 80, (u32)-height);
  wr32(v + 84, 0);
  wr32(v + 124, 0);
  wr32(v + 52, 0);
  wr16(v + 44, (u16)pitch);
  // The start yaw is only recorded here; no Y rotation goes into the matrix.
  wr16(v + 46, (u16)y0);
  wr32(v + 36, 0);
  wr16(v + 48, (u16)roll);
  wr32(v + 420, (u32)(s32)rds16(r + s2f<O, s2r::SNAP_BUILD + cr::SEG>));
  frame_up(72);
}

// The frame's camera: the start camera until the rider's entrant starts,
// then the camera of the view's mode (first person during a mode change),
// the view's roll, and the view matrix.
// 0x80063430 sbc2_update_camera
template <class O>
static inline void eng_sbc2_update_camera(void) {
  const u32 r = gr(A0), hold = gr(A1);
  const u32 v = rd32(r + s2f<O, s2r::VIEW>);
  const s32 h = rds16(v);
  const s32 c2 = rds16(r + s2f<O, s2r::WOBBLE_B>), c1 = rds16(r + s2f<O, s2r::WOBBLE_A>);
  const s32 f = rds16(rd32(r + s2f<O, s2r::ENTRANT>) + 100);
  frame_down(56);
  s32 u = 0;
  u32 res = 0;
  if (f >= 0) {
    gcall(O::template fn<Sbc2Ref>(cm::start_camera), r, hold);
  } else {
    s32 mode = h, w = rds16(v + 8);
    // A negative count means no mode change is running. Counts 0 to 2 advance one step a call, and
    // a count of 3 calls set_camera_mode and ends the change.
    if (w >= 0) {
      if (w > 2) {
        gcall(O::template fn<Sbc2Ref>(cm::set_camera_mode), r, h);
        w = -1;
      } else {
        w++;
        // The steps run 1, 2, 3 when the mode is 0, giving heights 275, 300, 325, and 3, 2, 1 for
        // other modes.
        const s32 I = h != 0 ? 4 - w : w;
        wr16(v + 132, (u16)(250 + 25 * I));
        wr32(v + 20, (u32)(128 * I));
        wr32(v + 32, 0);
        // Equal limits leave the follow camera's height no range to move in.
        wr16(v + 134, rd16(v + 132));
        mode = 1;
      }
      wr16(v + 8, (u16)w);
    }
    if (mode == 0 || mode == 6) {
      const s32 vx = rds32(r + s2f<O, s2r::VEL>) >> 6, vz = rds32(r + s2f<O, s2r::VEL + 8>) >> 6;
      // SquareRoot12 works in 4096 fixed point, so its root comes out 64 times larger and undoes
      // the >> 6, which keeps the squares small. A velocity of 64000 on one axis gives 1000, then
      // 64000 again.
      const s32 m = (s32)gcall(mainx::SquareRoot12, addw(mulw(vx, vx), mulw(vz, vz)));
      const s32 speed = mulw(mulw(m, 36) / 10, 17) / 11;
      gcall(O::template fn<Sbc2Ref>(cm::camera_follow), r, speed, hold);
      wr32(v + 400, 0);
      // Does not build up, since the follow camera rewrites +80 from its own stored height on each
      // call.
      if (mode == 6) wr32(v + 80, rd32(v + 80) + 50);
    } else if (mode == 1) {
      const s32 D = rds32(r + s2f<O, s2r::ANIM_LAST>), S = D < 44 ? D : D - 42;
      const s32 Y = rds16(r + s2f<O, s2r::ROOT_ANGLE_X>);
      s32 T = rds16(r + s2f<O, s2r::VIEW_FLIP>);
      // Animation 8 keeps three quarters of the sum: Y = 400 with T = 0 gives 300. Animation 7
      // turns by 170 a call, and others take the root angle as it is.
      if (S == 8) T = (s16)((Y + T) - ((Y + T) >> 2));
      else if (S == 7) T = rds16(r + s2f<O, s2r::REVERSE>) == 0 ? T + 170 : T - 170;
      else T = Y;
      T = ang12(T);
      wr16(r + s2f<O, s2r::VIEW_FLIP>, (u16)T);
      wr16(r + s2f<O, s2r::ROOT_ANGLE_X>, (u16)T);
      const u16 a472 = rd16(r + s2f<O, s2r::ANGLE_X>), a476 = rd16(r + s2f<O, s2r::ANGLE_Z>);
      // The rotation is built with x and z level, then both angles are restored. ROOT_ANGLE_X
      // holds the substitute T until camera_first has run.
      wr16(r + s2f<O, s2r::ANGLE_X>, 0);
      wr16(r + s2f<O, s2r::ANGLE_Z>, 0);
      gcall(O::template fn<Sbc2Ref>(fn2::set_rotation), r + s2f<O, s2r::ANGLE_X>);
      wr16(r + s2f<O, s2r::ANGLE_X>, a472);
      wr16(r + s2f<O, s2r::ANGLE_Z>, a476);
      wr32(v + 400, gcall(O::template fn<Sbc2Ref>(cm::camera_first), r, rd32(v + 400), hold));
      wr16(r + s2f<O, s2r::ROOT_ANGLE_X>, (u16)Y);
    } else if (mode == 2 || mode == 5) {
      if (mode == 2) {
        copy_words(v + 56, mainx::identity_matrix, 8);
        gcall(mainx::RotMatrixX, 1024, v + 56);
        wr32(v + 80, (u32)-1000);
        wr32(v + 124, 0);
        wr32(v + 52, 0);
        wr32(v + 420, (u32)(s32)rds16(r + s2f<O, s2r::SNAP_BUILD + cr::SEG>));
      }
      wr32(v + 400, 0);
    }
    // The mode is read afresh, because set_camera_mode may have run since h was taken.
    const s32 m = rds16(v);
    if (hold != 0 || m == 5) {
      u = rds32(v + 36);
    } else if (m == 1) {
      u = rds32(r + s2f<O, s2r::TILT>);
      if (rds16(r + s2f<O, s2r::REVERSE>) == 0) u = negw(u);
      // The view's roll counts 4096 to a degree, so a tilt of 1024 becomes 368640, or 90 degrees.
      u = mulw(u, 360);
      // The wobble fades as the roll nears 90 degrees. At roll 0 a difference of 10 adds 90 * 10 *
      // 128 = 115200, about 28 degrees.
      if (c1 != 0) u = addw(u, mulw(mulw(90 - u / 4096, c2 - c1), 128));
      wr32(v + 36, (u32)u);
    } else {
      u = 0;
      wr32(v + 36, 0);
    }
    res = 0xFFFFFFFFu;
  }
  wr32(rd32(v + 40), 0);
  // Reads the view record from +12, which includes the roll at +36, so the roll has to be stored
  // before this call.
  gcall(mainx::GsSetRefView2L, v + 12);
  wr32(v + 36, (u32)u);
  gr(V0) = res;
  frame_up(56);
}

}  // namespace race
