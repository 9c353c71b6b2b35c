// A rider's step over the ground or along a rail, once a frame: free
// movement (forces into velocity, the move probed against the ground, the
// walls and the course's edge, the velocity rebuilt from the move made) or
// riding a rail's stretches, with the catch and the balance that lead there.
#pragma once
#include "readable/race/engine.h"

namespace race {

// Rider fields of the rails and the step.
namespace rm {
constexpr u32 STEP_FLAG_KEPT = 1902, STEP_FLAG = 1904;  // s16
constexpr u32 RAIL_STATE = 18686;    // s16: 0 none, 1 and 2 riding, 3 crosswise
constexpr u32 RAIL_DIR = 18690;      // s16 the stretch's direction
constexpr u32 RAIL_BALANCE = 18692;  // s16 degrees
constexpr u32 RAIL_SIDE = 18694;     // s16 0 or -1
constexpr u32 RAIL_FLAG = 18696;
constexpr u32 RAIL_NO = 18698;       // s8
constexpr u32 RAIL_POINT = 18699;    // s8 the stretch's first point
constexpr u32 RAIL_TRICK = 18706;    // s16
}  // namespace rm

// Globals of the rails and of the offset wall pass.
namespace gm {
constexpr u32 rail_count = 0x8008FE84, rail_points = 0x8008FE88, rail_sizes = 0x8008FE90;
constexpr u32 pad_slot2 = 0x8008E9E0, pad_slot3 = 0x8008E9E2, pad_slot11 = 0x8008E9F2, pad_slot13 = 0x8008E9F6;
constexpr u32 wall_probe_dx = 0x8008CADC, wall_probe_dz = 0x8008CADE;
}  // namespace gm

// A 12-bit angle difference made absolute and folded onto 0..1024.
static inline s32 fold_quarter(s32 a) {
  a = ang12(a);
  if (a < 0) a = -a;
  return a > 1024 ? 2048 - a : a;
}

// The rider's segment fields from its current record's segment index.
template <class O>
static inline void rider_point_segment(u32 r) {
  const u32 s = rd32(O::gl(g::segment_table)) + 56u * (u32)(s32)rds16(r + O::rf(rr::SNAP_BUILD) + cr::SEG);
  wr32(r + O::rf(rr::SEGMENT), s);
  for (u32 i = 0; i < 3; i++) wr16(r + O::rf(rr::SEG_NEIGHBOURS) + 2 * i, rd16(s + cs::NEIGHBOURS + 2 * i));
  for (u32 i = 0; i < 3; i++) wr32(r + O::rf(rr::SEG_ORIGIN) + 4 * i, rd32(s + 4 * i));
}

// The rider's rail stretch: its direction; p1, p2 the x words of its two
// points.
template <class O>
static inline s32 rail_points(u32 r, u32 *p1, u32 *p2) {
  const s32 n = rds8(r + O::rf(rm::RAIL_NO)), i = rds8(r + O::rf(rm::RAIL_POINT));
  const u32 a = rd32(O::gl(gm::rail_points) + 4u * (u32)n) + 20u * (u32)i;
  *p1 = a + 4;
  *p2 = a + 24;
  const s32 x1 = rds32(a + 24), x0 = rds32(a + 4), z1 = rds32(a + 32), z0 = rds32(a + 12);
  return (s32)gcall(mainx::ratan2, subw(x1, x0), subw(z1, z0));
}

// The contact state of record p for the gap between the ground and the
// point: airborne records land once the gap closes; grounded ones ease down
// by half the gap, or leave the ground past the threshold.
static inline void probe_settle(u32 p, s32 mode, s32 depth, s32 threshold) {
  if (mode == 1 || mode == 2) {
    if (depth <= 0) wr16(p + cr::STAGE, 0);
    return;
  }
  if (threshold < depth) {
    wr16(p + cr::STAGE, 2);
    return;
  }
  wr16(p + cr::STAGE, 0);
  if (depth > 0) wr32(p + cr::Y, subw(rds32(p + cr::GROUND), depth >> 1));
}

// The wall test of the last move, offset by the probe's (dx, dz), against
// segment k's walls; sp is the caller's lowered frame, whose words from
// sp+152 carry the two points.
template <class O>
static inline u32 wall_pass(u32 r, s32 k, s32 c, u32 sp) {
  const u32 prev = r + O::rf(rr::SNAP_CUR), cur = r + O::rf(rr::SNAP_BUILD);
  if (rds32(prev + cr::X) == rds32(cur + cr::X) && rds32(prev + cr::Z) == rds32(cur + cr::Z)) return 0;
  const s32 dx = rds16(O::gl(gm::wall_probe_dx)), dz = rds16(O::gl(gm::wall_probe_dz));
  const u32 kept = rd32(r + O::rf(rr::SEGMENT));
  wr32(r + O::rf(rr::SEGMENT), rd32(O::gl(g::segment_table)) + 56u * (u32)k);
  copy_words(sp + 152, prev + cr::X, 4);
  wr32(sp + 152, addw(rds32(sp + 152), dx));
  wr32(sp + 160, addw(rds32(sp + 160), dz));
  copy_words(sp + 168, cur + cr::X, 4);
  wr32(sp + 168, addw(rds32(sp + 168), dx));
  wr32(sp + 176, addw(rds32(sp + 176), dz));
  const u32 v = gcall(O::fn(fn::collide), r, sp + 152, sp + 168, c);
  wr32(r + O::rf(rr::SEGMENT), kept);
  return v;
}

// A move that ends below the ground first rises by the drop divided by this:
// a quarter of it (HP's copy: half).
RACE_TRAIT(s32, move_drop_share, 4)

// a0 rider, a1 hold counter. v0 -1 when the move was taken, 0 when the
// rider was put back where the previous frame left it.
// 0x8006CF6C sbc1_rider_move
template <class O>
static inline void eng_rider_move(void) {
  const u32 r = gr(A0);
  const s32 hold = (s32)gr(A1);
  frame_down(304);
  const u32 sp = gr(SP);
  const u32 cur = r + O::rf(rr::SNAP_BUILD), prev = r + O::rf(rr::SNAP_CUR), rail = r + O::rf(rr::SNAP_RAIL);
  const u32 P0 = sp + 88, P1 = sp + 104, D = sp + 120, M = sp + 128, D2 = sp + 136, HIT = sp + 144;
  s32 f[3], v[3], vn[3];
  for (u32 i = 0; i < 3; i++) f[i] = rds32(r + O::rf(rr::FORCE) + 4 * i);
  for (u32 i = 0; i < 3; i++) v[i] = rds32(r + O::rf(rr::VEL) + 4 * i);
  copy_words(P0, prev + cr::X, 4);
  s32 g0 = rds32(prev + cr::GROUND);
  const u32 pad = rd32(cur + cr::PAD);
  for (u32 i = 0; i < 3; i++) wr32(r + O::rf(rr::FORCE) + 4 * i, 0);
  const s32 s = rds16(cur + cr::STAGE);
  u32 result = 0;
  bool refuse = false;
  s32 h = 0, H = 0;
  if (rds32(prev + cr::VALID) == 0)
    g0 = (s32)gcall(O::fn(fn::groundHeight), P0, (s32)rds16(prev + cr::SEG), prev, 0);
  for (u32 i = 0; i < 3; i++) {
    vn[i] = addw(v[i], f[i] / 25);
    wr16(D + 2 * i, (u16)((vn[i] >> 4) / 25));
  }
  copy_words(M, D, 2);
  copy_words(D2, D, 2);
  for (u32 i = 0; i < 3; i++) wr32(P1 + 4 * i, addw(rds32(P0 + 4 * i), rds16(D2 + 2 * i)));
  h = (s32)gcall(O::fn(fn::groundProbe), P1, (s32)rds16(prev + cr::SEG), cur, 0);
  if (rds16(cur + cr::SEG) < 0) {
    gcall_here(O::fn(fn::segment_exit), r, P0, P1, (s32)rds16(prev + cr::SEG), 0);
    refuse = true;
  }
  if (!refuse && rds32(P1 + 4) > h) {
    wr32(cur + cr::Y, addw(rds32(cur + cr::Y), subw(h, rds32(P1 + 4)) / move_drop_share<O>()));
    gcall(O::fn(fn::projectOnGround), cur, P1);
    h = (s32)gcall(O::fn(fn::groundProbe), P1, (s32)rds16(cur + cr::SEG), cur, 0);
    if (rds16(cur + cr::SEG) < 0) {
      const s32 y = rds32(P1 + 4);
      if (y < g0) g0 = y;
      copy_words(P1, P0, 4);
      copy_words(cur, prev, 22);
      h = g0;
    }
    wr32(P1 + 4, h);
    wr32(cur + cr::Y, h);
    if (h < rds32(P0 + 4)) {
      const s32 dx = rds16(D2), dy = rds16(D2 + 2), dz = rds16(D2 + 4);
      const s32 nd = (s32)gcall(mainx::SquareRoot0, addw(addw(mulw(dz, dz), mulw(dy, dy)), mulw(dx, dx)));
      const s32 mx = subw(rds32(P1), rds32(P0)), my = subw(rds32(P1 + 4), rds32(P0 + 4)),
                mz = subw(rds32(P1 + 8), rds32(P0 + 8));
      const s32 nm = (s32)gcall(mainx::SquareRoot0, addw(addw(mulw(mz, mz), mulw(my, my)), mulw(mx, mx)));
      const s32 c = (s32)gcall(mainx::rcos, 682);
      const s32 dot = addw(addw(mulw(mx, dx), mulw(my, dy)), mulw(mz, dz));
      // The ground turned the move up by more than 60 degrees: a wall.
      if (mulw(c >> 6, mulw(nm, nd) >> 6) > dot) {
        const s32 a = rds32(prev + 68), b = rds32(prev + 60);
        wr16(HIT, (u16)negw(a));
        wr16(HIT + 2, 0);
        wr16(HIT + 4, (u16)b);
        gcall(O::fn(fn::wall_response), r, D2, HIT, 2);
        if (rds32(r + O::rf(rr::MARK_A)) == -1) wr16(r + O::rf(rr::MARK_B), 0xFFFF);
        refuse = true;
      }
    }
  }
  if (!refuse && gcall(O::fn(fn::groundContact), r, prev, cur) != 0) refuse = true;
  if (!refuse) {
    H = rds32(rail + cr::VALID) == -1 ? rds32(rail + cr::GROUND) : h;
    if (wall_pass<O>(r, rds16(prev + cr::SEG), H, sp) != 0 || wall_pass<O>(r, rds16(cur + cr::SEG), H, sp) != 0)
      refuse = true;
  }
  if (!refuse) {
    const s32 gap = subw(H, rds32(P1 + 4)), rate = hold > 0 ? 250 : 100;
    if (rds32(rail + cr::VALID) == -1) {
      probe_settle(rail, s, gap, rate);
      wr16(cur + cr::STAGE, rd16(rail + cr::STAGE));
      const s32 y = rds32(rail + cr::Y);
      wr32(P1 + 4, H < y ? H : y);
    } else {
      probe_settle(cur, s, gap, rate);
      wr32(P1 + 4, rds32(cur + cr::Y));
    }
    s32 nv[3];
    for (u32 i = 0; i < 3; i++) {
      wr16(M + 2 * i, (u16)subw(rds32(P1 + 4 * i), rds32(P0 + 4 * i)));
      const s32 m = rds16(M + 2 * i);
      nv[i] = m == rds16(D + 2 * i) ? vn[i] : m * 400;
    }
    // Keep the horizontal speed the forces gave.
    const s32 so = (s32)gcall(mainx::SquareRoot12, addw(mulw(vn[2] >> 6, vn[2] >> 6), mulw(vn[0] >> 6, vn[0] >> 6)));
    const s32 sn = (s32)gcall(mainx::SquareRoot12, addw(mulw(nv[2] >> 6, nv[2] >> 6), mulw(nv[0] >> 6, nv[0] >> 6)));
    s32 q = sn >> 6, k = so >> 6, speed = sn;
    if (q == 0) q = sn, k = so;
    if (q == 0) {
      nv[0] = nv[2] = 0;
      speed = 0;
    } else {
      for (s32 &x : nv) x = gdiv(mulw(x, k), q);
    }
    wr32(r + O::rf(rr::VEL), (u32)nv[0]);
    wr32(r + O::rf(rr::VEL) + 4, (u32)nv[1]);
    wr32(r + O::rf(rr::SPEED), (u32)speed);
    wr32(r + O::rf(rr::VEL) + 8, (u32)nv[2]);
    wr32(cur + cr::Y, rd32(P1 + 4));
    gcall(O::fn(fn::zone_edges), r, prev + cr::X, cur + cr::X);
    if (rds16(prev + cr::SEG) != rds16(cur + cr::SEG)) {
      rider_point_segment<O>(r);
      gcall(O::fn(fn::zone_edges), r, prev + cr::X, cur + cr::X);
    }
    result = 0xFFFFFFFFu;
  } else {
    copy_words(cur, prev, 22);
  }
  wr32(cur + cr::PAD, pad);
  wr32(cur + cr::VALID, 0xFFFFFFFFu);
  frame_up(304);
  gr(V0) = result;
}

// a0 rider: this frame's step, free over the ground or along a rail.
// 0x8006C570 sbc1_rider_step_rail
template <class O>
static inline void eng_rider_step_rail(void) {
  const u32 r = gr(A0);
  // The frame's sp+16 carries the fifth argument of the rail callees.
  frame_down(120);
  const u32 cur = r + O::rf(rr::SNAP_BUILD), prev = r + O::rf(rr::SNAP_CUR), rail = r + O::rf(rr::SNAP_RAIL);
  const u32 vel = r + O::rf(rr::VEL);
  const s32 e = rds32(r + O::rf(rr::SPEED));
  s32 g = rds16(r + O::rf(rm::RAIL_STATE));
  const s32 crash = rds32(r + O::rf(rr::CRASH_KIND));
  const s32 wobble = rds16(r + O::rf(rr::WOBBLE_A));
  const s32 vx = rds32(vel), vz = rds32(vel + 8);
  const s32 t = (s32)gcall(mainx::ratan2, vx, vz);
  const u32 pad = rd32(cur + cr::PAD), pad_prev = rd32(prev + cr::PAD);
  const u32 pressed = pad & ~pad_prev;
  gcall(O::fn(fn::col_seen_clear));
  wr16(r + O::rf(rm::STEP_FLAG), 0);
  u32 p1 = 0, p2 = 0;
  s32 dir = 0;
  bool on_rail = g != 0;
  if (g == 0) {
    // A catch: from the rail layer, standing, not crashed, a rail spanning
    // the previous segment, travelling along it.
    bool ok = rds32(prev + cr::CODE) == -2 && rds16(prev + cr::STAGE) == 0 && crash == 0 && wobble == 0;
    const s32 rails = ok ? rds32(O::gl(gm::rail_count)) : 0;
    ok = ok && rails > 0;
    if (ok) {
      const s32 c = rds16(prev + cr::SEG);
      ok = false;
      for (s32 i = 0; i < rails && !ok; i++) {
        const u32 pts = rd32(O::gl(gm::rail_points) + 4u * (u32)i);
        if (rds32(pts) > c) continue;
        const s32 count = rds32(O::gl(gm::rail_sizes) + 4u * (u32)i);
        if (rds32(pts + 20u * (u32)subw(count, 1)) < c) continue;
        const s32 k = (s32)gcall_here(O::fn(fn::rail_find_point), r, pts, prev + cr::X, i, c);
        if (k >= 0) {
          wr8(r + O::rf(rm::RAIL_NO), (u8)i);
          wr8(r + O::rf(rm::RAIL_POINT), (u8)k);
          ok = true;
        }
      }
    }
    s32 b = 0, n = 0;
    if (ok) {
      dir = rail_points<O>(r, &p1, &p2);
      b = ang12(subw(dir, t));
      ok = b >= -341 && b <= 341;
    }
    if (ok) {
      if (fold_quarter(subw(dir, rds16(r + O::rf(rr::HEADING)))) > 340) {
        n = (s32)gcall(O::fn(fn::rail_cross_test), p1, p2, prev + cr::X, cur + cr::X);
      } else if (rds16(r + O::rf(rm::RAIL_TRICK)) != 0) {
        ok = false;
      } else {
        const u32 m13 = rd16(O::gl(gm::pad_slot13)), m11 = rd16(O::gl(gm::pad_slot11));
        if (!(pressed & m13) && !(pressed & m11)) {
          ok = false;
        } else {
          n = (s32)gcall(O::fn(fn::rail_cross_test), p1, p2, prev + cr::X, cur + cr::X);
          if (n == 3) {
            n = (pressed & m13) ? 1 : 2;
            wr16(r + O::rf(rm::RAIL_TRICK), (u16)n);
          }
        }
      }
      ok = ok && n != 0;
    }
    if (ok) {
      wr16(r + O::rf(rm::RAIL_FLAG), 0);
      wr16(r + O::rf(rm::RAIL_BALANCE), (u16)(b > 0 ? -1 : 1));
      g = n;
      on_rail = true;
    }
  } else {
    dir = rail_points<O>(r, &p1, &p2);
  }
  s32 ns = 0;
  if (!on_rail) {
    gcall(O::fn(fn::rider_move), r, rd32(r + O::rf(rr::HOLD)));
  } else {
    wr32(cur + cr::CODE, 0);
    wr32(rail + cr::Y, 2048);
    wr16(rail + cr::SEG, 0xFFFF);
    wr16(rail + cr::STAGE, 2);
    wr32(rail + cr::PAD, 0);
    wr32(rail + cr::X, 0);
    wr32(rail + cr::Z, 0);
    wr32(rail + cr::GROUND, 0);
    wr32(rail + cr::VALID, 0);
    wr32(rail + cr::PRIM, 0);
    wr32(rail + cr::CODE, 0);
    if (g == 3) {
      // Balancing: the controls push the balance, which otherwise drifts
      // away from level faster the further it leans.
      const s32 bal = rds16(r + O::rf(rm::RAIL_BALANCE));
      const u32 m2 = rd16(O::gl(gm::pad_slot2)), m3 = rd16(O::gl(gm::pad_slot3));
      const s32 drift = bal == 0 ? 0 : bal > 0 ? bal / 32 + 2 : bal / 32 - 2;
      s32 step;
      if (pad & m2) step = bal < 0 ? drift - 1 : -1;
      else if (pad & m3) step = bal > 0 ? drift + 1 : 1;
      else if (drift != 0) step = drift;
      else step = (pad_prev & m2) ? -1 : (pad_prev & m3) ? 1 : 0;
      wr16(r + O::rf(rm::RAIL_BALANCE), (u16)(bal + step));
    }
    wr16(r + O::rf(rm::RAIL_DIR), (u16)dir);
    const s32 m = (s32)gcall_here(O::fn(fn::rail_advance), p1, p2, cur + cr::X, cur + cr::X, e);
    wr32(r + O::rf(rr::SPEED), (u32)e);
    const s32 nx = mulw(e >> 6, (s32)gcall(mainx::rsin, m) >> 6);
    const s32 nz = mulw(e >> 6, (s32)gcall(mainx::rcos, m) >> 6);
    wr32(vel, (u32)nx);
    wr32(vel + 8, (u32)nz);
    gcall(O::fn(fn::groundProbe), cur + cr::X, (s32)rds16(cur + cr::SEG), cur, 0);
    const s32 seg = rds16(cur + cr::SEG);
    if (seg < 0) {
      // Off the course: back to the previous frame's record.
      wr32(rail + cr::VALID, 0);
      copy_words(cur, prev, 22);
    } else {
      const s32 hr = (s32)gcall(O::fn(fn::groundProbe), cur + cr::X, seg, rail, 1);
      if (rds16(rail + cr::SEG) < 0) {
        const s32 gap = subw(rds32(cur + cr::GROUND), rds32(cur + cr::Y));
        const s32 st = rds16(cur + cr::STAGE);
        if (st == 1 || st == 2) {
          if (gap < 1) wr16(cur + cr::STAGE, 0);
        } else if (gap < 101) {
          wr16(cur + cr::STAGE, 0);
          if (gap > 0) wr32(cur + cr::Y, subw(rds32(cur + cr::GROUND), gap / 2));
        } else {
          wr16(cur + cr::STAGE, 2);
        }
        wr32(cur + cr::CODE, 0);
        wr32(vel + 4, 0);
      } else {
        if (rds16(cur + cr::STAGE) != 0) {
          const s32 vy = addw(rds32(vel + 4), rds32(r + O::rf(rr::FORCE) + 4) / 25);
          wr32(vel + 4, (u32)vy);
          const s32 y = addw(rds32(cur + cr::Y), (vy >> 4) / 25);
          wr32(cur + cr::Y, (u32)y);
          if (y >= hr) wr16(cur + cr::STAGE, 0);
        }
        if (rds16(cur + cr::STAGE) == 0) {
          wr32(cur + cr::Y, (u32)hr);
          wr32(vel + 4, 0);
        }
        wr32(cur + cr::CODE, (u32)-2);
        wr32(rail + cr::VALID, 0xFFFFFFFFu);
      }
      wr32(rail + cr::Y, rd32(cur + cr::Y));
      wr16(rail + cr::STAGE, rd16(cur + cr::STAGE));
      gcall(O::fn(fn::collide), r, prev + cr::X, cur + cr::X, rds32(cur + cr::GROUND));
      gcall(O::fn(fn::zone_edges), r, prev + cr::X, cur + cr::X);
    }
    ns = g;
    if (rds32(cur + cr::X) == rds32(p2) && rds32(cur + cr::Z) == rds32(p2 + 8)) {
      // At the stretch's end: on to the next one, or off the rail.
      if (rds16(cur + cr::STAGE) != 0) {
        ns = 0;
      } else {
        const s32 k = rds8(r + O::rf(rm::RAIL_POINT));
        const s32 count = rds32(O::gl(gm::rail_sizes) + 4u * (u32)(s32)rds8(r + O::rf(rm::RAIL_NO)));
        if (k >= subw(count, 2)) ns = 0;
        else wr8(r + O::rf(rm::RAIL_POINT), (u8)(k + 1));
      }
    } else if (rds16(cur + cr::STAGE) == 0) {
      const s32 a = ang12(subw(dir, rds16(r + O::rf(rr::HEADING))));
      const s32 side = a < 0 ? 0 : -1;
      wr16(r + O::rf(rm::RAIL_SIDE), (u16)side);
      if (fold_quarter(a) < 341) {
        ns = g == 3 ? 0 : g;
      } else {
        wr16(r + O::rf(rr::HEADING), (u16)ang12(side == 0 ? addw(dir, 1024) : subw(dir, 1024)));
        ns = 3;
      }
    }
    for (u32 i = 0; i < 3; i++) wr32(r + O::rf(rr::FORCE) + 4 * i, 0);
  }
  wr16(r + O::rf(rm::STEP_FLAG_KEPT), rd16(r + O::rf(rm::STEP_FLAG)));
  rider_point_segment<O>(r);
  if (rds32(cur + cr::CODE) == 0) {
    wr16(r + O::rf(rm::RAIL_DIR), 0);
    wr16(r + O::rf(rm::RAIL_BALANCE), 0);
    ns = 0;
  }
  wr16(r + O::rf(rm::RAIL_STATE), (u16)ns);
  wr32(cur + cr::PAD, pad);
  frame_up(120);
}

}  // namespace race
