// Collision mesh and wall collision of the race engine: the flat x-z mesh
// of the course, the per-step list of tested posts, the 2-D segment
// intersection and the wall test of a rider's move.
#pragma once
#include "readable/race/engine.h"

namespace race {

// ---- Traits: the wall test and the collision reset ----------------------------------
RACE_TRAIT(u32, collide_frame, 176)  // guest frame of the wall test (BP's is 184, the slots unmoved)
RACE_TRAIT(bool, collide_sound_edges, false)  // wall kinds 9 and 10 only queue sound 11, never stop the rider (BP)

// a0 the course block (segment 0 is 8 bytes in), a1 its collision header.
// 0x800706D0 sbc1_col_mesh_set
template <class O>
static inline void eng_col_mesh_set(void) {
  const u32 d = gr(A0), h = gr(A1);
  wr32(O::gl(g::segment_table), d + 8);
  wr32(O::gl(g::col_vertices), h + rd32(h + 8));
  wr16(O::gl(g::col_count_a), rd16(h + 4));
  wr16(O::gl(g::col_count_b), rd16(h + 6));
  wr32(O::gl(g::col_edges), h + rd32(h + 12));
}

// Empties the list of the posts tested in this step.
// 0x80071BA4 sbc1_col_seen_clear
template <class O>
static inline void eng_col_seen_clear(void) {
  wr32(O::gl(g::col_seen_count), 0);
  for (int i = 63; i >= 0; i--) wr32(O::gl(g::col_seen) + 4 * (u32)i, 0xFFFFFFFFu);
}

// The race start: start cues, default zone kinds and an empty post list.
// 0x8007071C sbc1_col_reset
template <class O>
static inline void eng_col_reset(void) {
  frame_down(24);
  const s32 kind = rds16(rd32(O::gl(g::race_settings)) + rs::KIND);
  const u32 t = O::gl(g::cue_row_table) + 12u * (u32)kind;
  wr32(O::gl(g::col_timer), 0);
  wr32(O::gl(g::cue_rows), t);
  wr16(t + 4, rds16(t) >= 0 ? 0xFFFF : 0);
  wr16(t + 10, rds16(t + 6) >= 0 ? 0xFFFF : 0);
  wr32(O::gl(g::cue_limit), 0);
  wr32(O::gl(g::cue_on), 0xFFFFFFFFu);
  wr32(O::gl(g::cue_index), 0);
  wr32(O::gl(g::col_flag), 0);
  u32 za = 1, zb = 4;
  if (kind == 0) za = zb = 1;
  else if (kind == 10) za = zb = 3;
  else if (kind == 14) za = zb = 76;
  wr32(O::gl(g::zone_default_a), za);
  wr32(O::gl(g::zone_default_b), zb);
  if constexpr (O::template has_gl<BpRef>(bpk::glow_switch)) wr32(O::template gl<BpRef>(bpk::glow_switch), 0);
  gcall(O::fn(fn::col_seen_clear));
  frame_up(24);
}

// a0 wall start, a1 wall end, a2 move start, a3 move end (x at +0, z at
// +8), stack: the intersection's output. v0 0 no crossing, -1 from the
// wall's front side, -2 any other crossing.
// 0x80071D38 sbc1_segment_cross
template <class O>
static inline void eng_segment_cross(void) {
  const u32 w1 = gr(A0), w2 = gr(A1), a = gr(A2), b = gr(A3), out = stack_arg(4);
  const s32 w1x = rds32(w1), w1z = rds32(w1 + 8), w2x = rds32(w2), w2z = rds32(w2 + 8);
  const s32 ax = rds32(a), az = rds32(a + 8), bx = rds32(b), bz = rds32(b + 8);
  const s32 wx0 = w1x < w2x ? w1x : w2x, wx1 = w1x < w2x ? w2x : w1x;
  const s32 wz0 = w1z < w2z ? w1z : w2z, wz1 = w1z < w2z ? w2z : w1z;
  const s32 mx0 = ax < bx ? ax : bx, mx1 = ax < bx ? bx : ax;
  const s32 mz0 = az < bz ? az : bz, mz1 = az < bz ? bz : az;
  u32 v0 = 0;
  if (!(mx1 < wx0 || wx1 < mx0 || mz1 < wz0 || wz1 < mz0)) {
    const s32 u = subw(w2z, w1z), w = subw(w1x, w2x);
    const s32 t = addw(mulw(u, subw(w1x, ax)), mulw(w, subw(w1z, az)));
    const s32 den = addw(mulw(u, subw(bx, ax)), mulw(w, subw(bz, az)));
    if (den != 0) {
      wr32(out + 4, 0);
      const s32 ix = addw(ax, gdiv(mulw(subw(bx, ax), t), den));
      wr32(out, ix);
      const s32 iz = addw(az, gdiv(mulw(subw(bz, az), t), den));
      wr32(out + 8, iz);
      if (ix >= wx0 && ix <= wx1 && iz >= wz0 && iz <= wz1 && ix >= mx0 && ix <= mx1 && iz >= mz0 && iz <= mz1) {
        const s32 sa = negw(t);
        const s32 sb = addw(mulw(u, subw(bx, w1x)), mulw(w, subw(bz, w1z)));
        v0 = (sa > 0 && sb <= 0) || (sa == 0 && sb < 0) ? 0xFFFFFFFFu : 0xFFFFFFFEu;
      }
    }
  }
  gr(V0) = v0;
}

// a0, a1 (s16): the length of (a0, a1), rounded, halves upward.
// 0x80087F24 sbc1_dist2d
template <class O>
static inline void eng_dist2d(void) {
  s32 a = (s16)gr(A0), b = (s16)gr(A1);
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  const u32 r = gcall(mainx::SquareRoot12, shlw(addw(mulw(a, a), mulw(b, b)), 12));
  gr(V0) = (r >> 12) + ((r >> 11) & 1);
}

// a0, a1 (s16): the integer root of a0^2 + a1^2.
// 0x80087ECC sbc1_length_2d
template <class O>
static inline void eng_length_2d(void) {
  const s32 a = (s16)gr(A0), b = (s16)gr(A1);
  frame_down(24);
  const u32 v = gcall(mainx::SquareRoot0, addw(mulw(a, a), mulw(b, b)));
  frame_up(24);
  gr(V0) = v;
}

// Kinds of walls that react to a front crossing of their line.
static inline bool wall_kind_tested(u32 kind, bool hit) {
  if (kind < 1 || kind > 76) return false;
  if (kind == 18 || kind == 19) return true;
  return !hit && (kind <= 7 || (kind >= 9 && kind <= 12) || kind == 17 || kind == 76);
}

// a0 rider, a1 move start, a2 move end (x, y, z), a3 the height given to a
// post's point. v0 the kind of the wall that reacted, 0 none.
// 0x80070868 sbc1_collide
template <class O>
static inline void eng_collide(void) {
  const u32 r = gr(A0), a = gr(A1), b = gr(A2), c = gr(A3);
  frame_down(collide_frame<O>());
  const u32 sp = gr(SP);
  s32 mark1 = rds32(r + O::rf(rr::MARK_A)), mark2 = 0;
  const u32 seg = rd32(r + O::rf(rr::SEGMENT));
  const u32 n = rd16(seg + cs::WALLS);
  const u32 list = rd32(seg + cs::WALL_LIST);
  const s32 f = rds8(r + O::rf(rr::RIDER_NO));
  u32 sound = 0;
  if constexpr (collide_sound_edges<O>()) sound = rd8(r + O::rf(rr::RIDER_NO + 1));
  const s32 dx = subw(rds32(b), rds32(a)), dz = subw(rds32(b + 8), rds32(a + 8));
  wr16(sp + 72, (u16)dx);
  wr16(sp + 74, 0);
  wr16(sp + 76, (u16)dz);
  if (rds16(r + O::rf(rr::REVERSE)) == 0) gcall(mainx::ratan2, -(s32)(s16)dx, -(s32)(s16)dz);
  else gcall(mainx::ratan2, (s32)(s16)dx, (s32)(s16)dz);
  const s32 d = (s32)gcall(O::fn(fn::dist2d), (s32)(s16)dx, (s32)(s16)dz);
  const s32 speed = mulw(d, 90000) / 170500;
  if (speed < rds32(O::gl(g::cue_limit)) && f < 1) wr32(O::gl(g::cue_limit), speed);
  u32 hit = 0;
  for (u32 j = 0; j < n; j++) {
    const u32 w = rd16(list + 2 * j);
    const u32 e = rd32(O::gl(g::col_edges)) + 6 * w;
    const u32 e0 = rd16(e), e2 = rd16(e + 2);
    const bool mirrored = rds32(O::gl(g::course_mirror)) == -1;
    const u32 p = mirrored ? e2 : e0, q = mirrored ? e0 : e2;
    const u32 kind = rd16(e + 4);
    const u32 verts = rd32(O::gl(g::col_vertices));
    const u32 v1 = verts + 8 * p, v2 = verts + 8 * q;
    if (hit == 0 && e0 == e2) {
      if (rds16(r + O::rf(rr::POST_TIMER)) != 0 && rd32(r + O::rf(rr::POST_LAST)) == w) continue;
      const s32 seen = rds32(O::gl(g::col_seen_count));
      bool done = false;
      for (s32 i = 0; i < seen && !done; i++) done = rd32(O::gl(g::col_seen) + 4 * (u32)i) == e0;
      if (done) continue;
      wr32(sp + 28, c);
      wr32(sp + 24, rd32(v1));
      wr32(sp + 32, rd32(v1 + 4));
      wr32(sp + 16, kind);
      const u32 res = gcall(O::fn(fn::post_hit), r, a, b, sp + 24);
      const s32 k = rds32(O::gl(g::col_seen_count));
      wr32(O::gl(g::col_seen_count), (u32)k + 1);
      // The list has 64 slots: a 65th post of one step is counted but not
      // written past the list over the globals that follow it.
      if ((u32)k < 64) wr32(O::gl(g::col_seen) + 4 * (u32)k, e0);
      if (res) {
        wr16(r + O::rf(rr::POST_TIMER), 250);
        wr32(r + O::rf(rr::POST_LAST), w);
        hit = kind;
      }
      continue;
    }
    if (!wall_kind_tested(kind, hit != 0)) continue;
    wr32(sp + 24, rd32(v1));
    wr32(sp + 28, 0);
    wr32(sp + 32, rd32(v1 + 4));
    wr32(sp + 40, rd32(v2));
    wr32(sp + 44, 0);
    wr32(sp + 48, rd32(v2 + 4));
    wr32(sp + 16, sp + 56);
    const s32 x = (s32)gcall(O::fn(fn::segment_cross), sp + 24, sp + 40, a, b);
    bool react = false;
    if (x == -1) {
      if (kind <= 7 || kind == 76) {
        react = true;
      } else if (collide_sound_edges<O>() && (kind == 9 || kind == 10)) {
        // A sound edge: crossing it only queues its sound, for the player.
        if (f == 0 && sound != 0) gcall(mainx::cmdq_add, 11, sound);
      } else if (kind >= 9 && kind <= 12) {
        const s32 above = subw(rds32(r + O::rf(rr::SNAP_CUR) + cr::GROUND), rds32(a + 4));
        react = above <= (kind == 9 ? 256 : kind == 12 ? 1024 : 512);
      } else if (kind == 17) {
        mark2 = -1;
      } else if (kind == 18) {
        mark1 = -1;
      } else if (kind == 19) {
        mark1 = 0;
      }
    } else if (x == -2) {
      react = kind == 17;
    }
    if (!react) continue;
    const s32 ex = subw(rds32(v2), rds32(v1)), ez = subw(rds32(v2 + 4), rds32(v1 + 4));
    wr32(sp + 28, 0);
    wr16(sp + 82, 0);
    wr32(sp + 24, ex);
    wr32(sp + 32, ez);
    wr16(sp + 80, (u16)ex);
    wr16(sp + 84, (u16)ez);
    gcall(kind == 6 || kind == 76 ? O::fn(fn::wall_response_b) : O::fn(fn::wall_response), r, sp + 72, sp + 80,
          kind);
    hit = kind;
  }
  if (hit == 0) {
    wr16(r + O::rf(rr::MARK_B), (u16)mark2);
    wr32(r + O::rf(rr::MARK_A), mark1);
    const s32 t = rds32(O::gl(g::col_timer));
    if (t != 0 && f < 1) wr32(O::gl(g::col_timer), subw(t, 1));
  }
  frame_up(collide_frame<O>());
  gr(V0) = hit;
}

}  // namespace race
