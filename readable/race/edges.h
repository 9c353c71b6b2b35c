// The edges that SBC2 wrote (BP and FREE copied its wall tests): the 16-bit
// crossing test, the zone-edge pass with the zone routines it serves, the
// wall test over a model's triangles and over a segment and its neighbours,
// the short-edge proximity test, and the bump response they all lead to.
// Keyed by SBC2's values.
#pragma once
#include "readable/race/engine.h"
#include "readable/race/traits_sbc2.h"

namespace race {

namespace ed {
// SBC2's routines.
constexpr u32 segment_cross16 = 0x80073414, segment_cross = 0x80073120;
constexpr u32 model_edge_hit = 0x800702B4, bump_response = 0x80073714, zone_response = 0x80074088;
constexpr u32 slot_clear = 0x80075AD0, short_edge_hit = 0x80072860;
constexpr u32 say = 0x8006AFB8;
// SBC2's globals.
constexpr u32 edge_vertices = 0x8009AA50, edge_table = 0x8009AA54;
constexpr u32 bump_quiet = 0x8009AA60, zone_call_limit = 0x8009AA64, zone_call_flag = 0x8009AA68;
// The table holds 6-byte rows of three s16: a value compared with zone_call_limit, a voice number,
// and a mark that is cleared once the row is used.
constexpr u32 zone_call_index = 0x8009AA6C, zone_call_table = 0x8009AA70, zone_default_a = 0x8009BBB8;
constexpr u32 zone_default_b = 0x8009BBC8, bump_strength = 0x8009BBA8;
constexpr u32 zone_sounds = 0x8008E100;
constexpr u32 bump_limits = 0x8008E2A0, bump_losses = 0x8008E280;
}  // namespace ed

static inline s32 ed_min(s32 a, s32 b) { return a < b ? a : b; }
static inline s32 ed_max(s32 a, s32 b) { return a > b ? a : b; }

template <class O>
static inline s32 ed_race_kind(void) {
  // The global holds a pointer to the settings, so the pointer is loaded first and the signed kind
  // read from +20.
  return rds16(rd32(O::template gl<Sbc2Ref>(g2::race_settings)) + 20);
}

// ---- Crossing test --------------------------------------------------------------

// Edge P1-P2 against movement Q1-Q2 in x/z: -1 crossing from the edge's
// positive side, -2 the other way or touching, 0 apart; the crossing point is
// written whenever the lines are not parallel.
// 0x80073414 sbc2_segment_cross16
template <class O>
static inline void eng_segment_cross16(void) {
  const u32 p1 = gr(A0), p2 = gr(A1), q1 = gr(A2), q2 = gr(A3), out = stack_arg(4);
  const s32 p1x = rds16(p1), p1z = rds16(p1 + 4), p2x = rds16(p2), p2z = rds16(p2 + 4);
  const s32 q1x = rds16(q1), q1z = rds16(q1 + 4), q2x = rds16(q2), q2z = rds16(q2 + 4);
  gr(V0) = 0;
  // Boxes that do not overlap end the test with 0 and leave the output unwritten; boxes that only
  // touch go on.
  if (!(ed_max(q1x, q2x) >= ed_min(p1x, p2x) && ed_max(p1x, p2x) >= ed_min(q1x, q2x) &&
        ed_max(q1z, q2z) >= ed_min(p1z, p2z) && ed_max(p1z, p2z) >= ed_min(q1z, q2z)))
    return;
  const s32 dpx = p2x - p1x, dpz = p2z - p1z, dqx = q2x - q1x, dqz = q2z - q1z;
  // Cross product of the two directions, 0 when they are parallel; leaving then also keeps the
  // divisions below from dividing by 0.
  const s32 w = subw(mulw(dqx, dpz), mulw(dqz, dpx));
  if (w == 0) return;
  auto side = [&](s32 x, s32 z) { return subw(mulw(x - p1x, dpz), mulw(z - p1z, dpx)); };
  // The sign of side() tells which side of the edge a point is on, and Q1 + dq * (-s1 / w) is the
  // crossing. Example: edge (0,0)-(0,10), movement (5,5)-(-5,5): w = -100, s1 = 50, s2 = -50, so
  // px = 5 + 500 / -100 = 0 and pz = 5; the result is -1. The reverse movement gives -2.
  const s32 s1 = side(q1x, q1z), s2 = side(q2x, q2z), a = negw(s1);
  const s16 px = (s16)(q1x + (s16)gdiv(mulw(dqx, a), w)), pz = (s16)(q1z + (s16)gdiv(mulw(dqz, a), w));
  wr16(out, (u16)px);
  wr16(out + 2, 0);
  wr16(out + 4, (u16)pz);
  // The point solves for unbounded lines, so it must also lie in both boxes, borders included, to
  // count as a crossing.
  const bool inside = px >= ed_min(p1x, p2x) && px <= ed_max(p1x, p2x) && px >= ed_min(q1x, q2x) &&
                      px <= ed_max(q1x, q2x) && pz >= ed_min(p1z, p2z) && pz <= ed_max(p1z, p2z) &&
                      pz >= ed_min(q1z, q2z) && pz <= ed_max(q1z, q2z);
  // A movement that starts on the edge counts as -1 only when it ends on the negative side; one
  // that starts on the positive side and ends on the edge is -1 too.
  if (inside) gr(V0) = ((s1 > 0 && s2 <= 0) || (s1 == 0 && s2 < 0)) ? 0xFFFFFFFFu : 0xFFFFFFFEu;
}

// ---- Zone routines ----------------------------------------------------------------

// A jump zone entered: listed once; the first entry reserves or takes a slot.
template <class O>
static inline void sbc2_zone_jump_entry(u32 r, u32 p, u32 zone) {
  const s32 n = rds16(r + s2f<O, s2r::JUMP_ZONE_COUNT>);
  // A zone already listed returns here, so entering it again takes no second slot.
  for (s32 i = 0; i < n; i++)
    if (rd16(r + s2f<O, s2r::JUMP_ZONES> + 2 * (u32)i) == (u16)zone) return;
  const s32 used = rds16(r + s2f<O, s2r::SLOTS_USED>);
  if (rds32(r + s2f<O, s2r::ZONE_JUMP_PENDING>) == 0 && used < rds16(r + s2f<O, s2r::SLOTS>)) {
    // With a nonzero stage and no crash kind the entry is only marked as pending and no slot is
    // used; while the mark stands, further zones are listed but take no slot either.
    if (rds16(r + s2f<O, s2r::SNAP_BUILD + cr::STAGE>) != 0 && rds32(r + s2f<O, s2r::CRASH_KIND>) == 0) {
      wr32(r + s2f<O, s2r::ZONE_JUMP_PENDING>, 0xFFFFFFFFu);
    } else {
      // The old count is the index of the new slot: with 2 used, the slot starts at byte 104 and
      // the count becomes 3.
      wr16(r + s2f<O, s2r::SLOTS_USED>, (u16)(used + 1));
      const u32 slot = rd32(r + s2f<O, s2r::JUMP_SLOTS>) + 52 * (u32)used;
      gcall(O::template fn<Sbc2Ref>(ed::slot_clear), slot);
      // Words 0 and 8 of the position, its x and z, are kept; y is not.
      wr32(slot + 40, rd32(p));
      wr32(slot + 44, rd32(p + 8));
      wr16(slot + 38, 0);
    }
  }
  wr16(r + s2f<O, s2r::JUMP_ZONES> + 2 * (u32)n, (u16)zone);
  // The id is listed even when no slot was free. The count stops at 11, so from then on each new
  // zone overwrites entry 11.
  if (n <= 10) wr16(r + s2f<O, s2r::JUMP_ZONE_COUNT>, (u16)(n + 1));
}

// The next row of the zone-call table, announced when allowed.
template <class O>
static inline void sbc2_zone_start_next(void) {
  const u32 ix = O::template gl<Sbc2Ref>(ed::zone_call_index);
  const s32 i = rds32(ix);
  const u32 row = rd32(O::template gl<Sbc2Ref>(ed::zone_call_table)) + 6 * (u32)i;
  // The row's voice plays only if its value is below the limit, the flag is set (code 53 does
  // both) and its mark is still nonzero.
  if (rds16(row) < rds32(O::template gl<Sbc2Ref>(ed::zone_call_limit)) &&
      rd32(O::template gl<Sbc2Ref>(ed::zone_call_flag)) != 0 && rds16(row + 4) != 0)
    gcall(O::template fn<Sbc2Ref>(fn2::play_voice), rds16(row + 2));
  wr32(ix, (u32)(i + 1));
  // The mark is cleared whether or not the voice played, so a row passed too early stays silent
  // afterwards.
  wr16(row + 4, 0);
  // From 0 the index becomes 1, and from any higher value it is set back to 1; leaving a code 54
  // edge lowers it again.
  if (i > 0) wr32(ix, 1);
}

// A zone's sound; in race kind 2 the distinct zones passed are counted and
// the fifth announced to the player.
template <class O>
static inline void sbc2_zone_sound(u32 r, u32 zone, s32 ctrl, u32 snd) {
  const s32 kind = ed_race_kind<O>();
  s32 s = 32;
  if (kind == 8) {
    // Kind 8 draws one of three sounds from the table; a negative entry means silence and leaves
    // before anything is queued.
    s = rds16(O::template gl<Sbc2Ref>(ed::zone_sounds) + 2 * (u32)grem((s32)gcall(mainx::rand), 3));
    if (s < 0) return;
  } else if (kind == 2) {
    const s32 n = rds16(r + s2f<O, s2r::SOUND_ZONE_COUNT>);
    // Once five zones are listed, the list is closed and the announcement cannot repeat. The
    // ordinary sound is still queued below in each case.
    if (n < 5) {
      bool seen = false;
      for (s32 i = 0; i < n; i++) seen = seen || rd16(r + s2f<O, s2r::SOUND_ZONES> + 2 * (u32)i) == (u16)zone;
      if (!seen) {
        wr16(r + s2f<O, s2r::SOUND_ZONES> + 2 * (u32)n, (u16)zone);
        wr16(r + s2f<O, s2r::SOUND_ZONE_COUNT>, (u16)(n + 1));
        if (n + 1 == 5 && ctrl == 0 && snd != 0) gcall(O::template fn<Sbc2Ref>(fn2::play_voice), 34);
      }
    }
  }
  gcall(mainx::cmdq_add, s, rd8(r + s2f<O, s2r::SOUND_BYTE>));
}

// ---- Zone-edge pass ---------------------------------------------------------------

// 0x8007216C sbc2_zone_edges
template <class O>
static inline void eng_sbc2_zone_edges(void) {
  const u32 r = gr(A0), cur = gr(A1), bld = gr(A2);
  frame_down(208);
  const u32 sp = gr(SP), va = sp + 32, vb = sp + 48;
  // The segment has its edge count at +22 and at +28 a list of u16 indices into the 6-byte edge
  // rows: two vertex indices and a code.
  const u32 seg = rd32(r + s2f<O, s2r::SEGMENT>);
  const s32 n = rd16(seg + 22);
  const u32 list = rd32(seg + 28);
  const s32 ctrl = (s8)rd8(r + s2f<O, s2r::CONTROL>);
  // Zero and negative control values both count as player here; the voices additionally ask for
  // exactly 0.
  const bool player = ctrl <= 0;
  for (s32 i = 0; i < n; i++) {
    const u32 idx = rd16(list + 2 * (u32)i);
    const u32 e = rd32(O::template gl<Sbc2Ref>(ed::edge_table)) + 6 * idx;
    u32 v1 = rd16(e), v2 = rd16(e + 2);
    const s32 code = rd16(e + 4);
    // Mirroring reverses the winding of an edge. Swapping its ends restores it, so -1 and -2 keep
    // their meaning on a mirrored course.
    if (rds32(O::template gl<Sbc2Ref>(g2::course_mirror)) == -1) {
      const u32 t = v1;
      v1 = v2;
      v2 = t;
    }
    // What passes is 25-31, 33-36, 41-43 and 49-55. The entry chain below relies on this, since it
    // mostly tests upper bounds alone.
    if (code < 25 || code > 55 || code == 32 || (code >= 37 && code <= 40) || (code >= 44 && code <= 48)) continue;
    const u32 verts = rd32(O::template gl<Sbc2Ref>(ed::edge_vertices));
    for (u32 k = 0; k < 2; k++) {
      const u32 v = verts + 8 * (k ? v2 : v1), d = k ? vb : va;
      // A course vertex is two words, x and z, so y is filled with 0 to make the three-word point
      // the crossing test is given.
      wr32(d, rd32(v));
      wr32(d + 4, 0);
      wr32(d + 8, rd32(v + 4));
    }
    const s32 res = (s32)gcall_here(O::template fn<Sbc2Ref>(ed::segment_cross), va, vb, cur, bld, sp + 64);
    // Result -1 is handled as entering the zone behind the edge and -2 as leaving it; other
    // results change nothing.
    if (res == -1) {
      if (code <= 31) wr16(r + s2f<O, s2r::ZONE_A>, (u16)code);
      else if (code <= 36) wr16(r + s2f<O, s2r::ZONE_B>, (u16)code);
      else if (code <= 43) wr16(r + s2f<O, s2r::GROUND_KIND>, (u16)(code == 41 ? 2 : code == 42 ? 1 : 3));
      else if (code <= 50 || code == 52) {
        // Gates count only in order: 49 moves GATES from 1 to 2, 50 from 2 to 3 and 52 from 3 to
        // 4. A gate crossed out of turn leaves the value alone.
        const s32 from = code == 52 ? 3 : code - 48;
        if (rds16(r + s2f<O, s2r::GATES>) == from) wr16(r + s2f<O, s2r::GATES>, (u16)(from + 1));
        // This happens at code 52 even when the gate count did not move; a value of 0 or more at
        // +102 is kept.
        if (code == 52) {
          const u32 en = rd32(r + s2f<O, s2r::ENTRANT>);
          if (rds16(en + 102) < 0) wr16(en + 102, 0);
        }
      } else if (code == 51) {
        // The position at the start of the movement is what the jump slot records.
        if (player) sbc2_zone_jump_entry<O>(r, cur, idx);
      } else if (code == 53) {
        if (player) {
          wr32(O::template gl<Sbc2Ref>(ed::zone_call_limit), 4096);
          wr32(O::template gl<Sbc2Ref>(ed::zone_call_flag), 0xFFFFFFFFu);
        }
      } else if (code == 54) {
        if (ctrl == 0 && rd8(r + s2f<O, s2r::SOUND_BYTE>) != 0) sbc2_zone_start_next<O>();
      } else if (code == 55) {
        if (player) sbc2_zone_sound<O>(r, idx, ctrl, rd8(r + s2f<O, s2r::SOUND_BYTE>));
      }
    } else if (res == -2) {
      // Leaving puts zones A and B back to their defaults and the ground kind to 0. Codes 49-53
      // and 55 have no effect on leaving.
      if (code <= 31) wr16(r + s2f<O, s2r::ZONE_A>, rd16(O::template gl<Sbc2Ref>(ed::zone_default_a)));
      else if (code >= 33 && code <= 36) wr16(r + s2f<O, s2r::ZONE_B>, rd16(O::template gl<Sbc2Ref>(ed::zone_default_b)));
      else if (code >= 41 && code <= 43) wr16(r + s2f<O, s2r::GROUND_KIND>, 0);
      else if (code == 54 && player) {
        const u32 ix = O::template gl<Sbc2Ref>(ed::zone_call_index);
        const s32 z = rds32(ix);
        // Steps the row index back without going below 0: 3 becomes 2, while 1 and 0 give 0.
        wr32(ix, z < 2 ? 0u : (u32)(z - 1));
      }
    }
  }
  // Done after the loop, so that the lookup sees the ground kind left by the last edge crossed in
  // this pass.
  if (rds16(r + s2f<O, s2r::SNAP_BUILD + cr::STAGE>) == 0)
    wr16(r + s2f<O, s2r::SOUND_KIND>, (u16)gcall(O::template fn<Sbc2Ref>(fn2::riderStats), r + s2f<O, s2r::STATS>,
                                                 rds16(r + s2f<O, s2r::GROUND_KIND>)));
  const u32 q = O::template gl<Sbc2Ref>(ed::bump_quiet);
  // Counts down by one per pass of a player's rider and stops at 0, so the unsigned word cannot
  // wrap.
  if (rd32(q) != 0 && player) wr32(q, rd32(q) - 1);
  frame_up(208);
}

// ---- Walls of models ---------------------------------------------------------------

struct PrimTri {
  // a, b and c are byte offsets of u16 vertex indices within the primitive, and size is the step
  // to the next one. Code 32 has its indices at 10, 12 and 14 and takes 16 bytes.
  u8 code, a, b, c, size;
};
// The triangles' vertex-index offsets and sizes of the opaque TMD codes.
constexpr PrimTri prim_tri[] = {
    {32, 10, 12, 14, 16}, {33, 8, 10, 12, 16},  {36, 18, 20, 22, 24}, {37, 20, 22, 24, 28},
    {40, 10, 12, 14, 20}, {41, 8, 10, 12, 16},  {44, 22, 24, 26, 32}, {45, 24, 26, 28, 32},
    {48, 10, 14, 18, 20}, {49, 16, 18, 20, 24}, {52, 18, 22, 26, 28}, {53, 28, 30, 32, 36},
    {56, 10, 14, 18, 24}, {57, 20, 22, 24, 28}, {60, 18, 22, 26, 36}, {61, 36, 38, 40, 44},
};

// The crossed triangle edge of a model, longest (mode 1) or shortest; its
// ends go to A and B. Returns its squared length, -1 when none.
// 0x800702B4 sbc2_model_edge_hit
template <class O>
static inline void eng_model_edge_hit(void) {
  // Stack arguments are read before frame_down moves the stack pointer.
  const u32 tmd = gr(A0), s = gr(A1), e = gr(A2), oa = gr(A3), ob = stack_arg(4);
  const s32 mode = (s32)stack_arg(5);
  frame_down(136);
  const u32 sp = gr(SP), vt = rd32(tmd);
  const s32 n = rds32(tmd + 20);
  u32 prim = rd32(tmd + 16), v[3] = {0, 0, 0};
  s32 best = -1;
  bool have = false;
  for (s32 it = 0; it < n; it++) {
    const u8 code = rd8(prim + 3);
    // Only a matching row loads v and moves prim on, so the walk depends on the model using no
    // codes but those of prim_tri.
    for (const PrimTri &t : prim_tri)
      if (t.code == code) {
        v[0] = vt + 8 * rd16(prim + t.a);
        v[1] = vt + 8 * rd16(prim + t.b);
        v[2] = vt + 8 * rd16(prim + t.c);
        prim += t.size;
        break;
      }
    for (int k = 0; k < 3; k++) {
      const u32 x = v[k], y = v[(k + 1) % 3];
      // Mode 1 tests each edge in winding order and the other mode reversed. As only -1 is
      // accepted, the two modes react to crossings from opposite sides.
      const u32 a = mode == 1 ? x : y, b = mode == 1 ? y : x;
      if ((s32)gcall_here(O::template fn<Sbc2Ref>(ed::segment_cross16), a, b, s, e, sp + 24) != -1) continue;
      const s32 ddx = rds16(a) - rds16(b), ddz = rds16(a + 4) - rds16(b + 4);
      const s32 l = addw(mulw(ddx, ddx), mulw(ddz, ddz));
      // The comparison is strict, so of equally long edges the first stays. Both ends are copied
      // in the tested order, which gives the caller a directed edge; without a hit they are not
      // written.
      if (!have || (mode == 1 ? l > best : l < best)) {
        copy_words(oa, a, 2);
        copy_words(ob, b, 2);
        best = l;
        have = true;
      }
    }
  }
  gr(V0) = (u32)best;
  frame_up(136);
}

// Walls of a segment and its neighbours: the winning edge's zone code goes to
// its response. Returns the code, 0 when nothing was hit.
// 0x8006FF5C sbc2_object_collide
template <class O>
static inline void eng_object_collide(void) {
  const u32 r = gr(A0), s = gr(A1), e = gr(A2);
  const s32 seg = (s32)gr(A3), mode = (s32)stack_arg(4);
  frame_down(176);
  const u32 sp = gr(SP), rs = sp + 40, re = sp + 48;
  const u32 segs = rd32(O::template gl<Sbc2Ref>(g2::segment_table));
  const u32 sg = segs + 56 * (u32)seg;
  // Three neighbour numbers stand at +12, +14 and +16, negative for none. A negative seg makes all
  // four candidates invalid, so nothing is read from its record and the result is 0.
  const s32 cand[4] = {seg, seg >= 0 ? rds16(sg + 12) : -1, seg >= 0 ? rds16(sg + 14) : -1,
                       seg >= 0 ? rds16(sg + 16) : -1};
  s32 win = -1, besth = 0;
  for (u32 i = 0; i < 4; i++) {
    if (cand[i] < 0) continue;
    const u32 c = segs + 56 * (u32)cand[i];
    for (u32 k = 0; k < 3; k++) {
      // Positions are taken relative to the candidate's own origin, to match its model's 16-bit
      // vertices; hence they are recomputed for each candidate.
      wr16(rs + 2 * k, (u16)subw(rds32(s + 4 * k), rds32(c + 4 * k)));
      wr16(re + 2 * k, (u16)subw(rds32(e + 4 * k), rds32(c + 4 * k)));
    }
    // Each candidate has its own 8-byte places for the two ends, so a later, losing hit does not
    // overwrite the winner's.
    const u32 a = sp + 56 + 8 * i, b = sp + 88 + 8 * i;
    s32 h;
    if (mode == 0) {
      // Mode 0 uses the model reached through +32 and keeps the longest edge, passing mode 1 to
      // the edge test; other modes use the optional object at +44 and keep the shortest.
      h = (s32)gcall_here(O::template fn<Sbc2Ref>(ed::model_edge_hit), rd32(rd32(c + 32) + 8), rs, re, a, b, 1);
      if (h >= 0 && (win < 0 || h > besth)) win = (s32)i, besth = h;
    } else {
      const u32 obj = rd32(c + 44);
      if (!obj) continue;
      const u32 model = rd32(obj + 8);
      if (!model) continue;
      h = (s32)gcall_here(O::template fn<Sbc2Ref>(ed::model_edge_hit), model, rs, re, a, b, 0);
      if (h >= 0 && (win < 0 || h < besth)) win = (s32)i, besth = h;
    }
  }
  if (win < 0) {
    gr(V0) = 0;
    frame_up(176);
    return;
  }
  // The code is the rider's current zone A or B value, as the zone-edge pass last set it; it is
  // not read from the edge that was hit.
  const s32 code = mode == 0 ? rds16(r + s2f<O, s2r::ZONE_A>) : rds16(r + s2f<O, s2r::ZONE_B>);
  const u32 m = sp + 120, ev = sp + 128, a = sp + 56 + 8 * (u32)win, b = sp + 88 + 8 * (u32)win;
  for (u32 k = 0; k < 3; k++) {
    wr16(m + 2 * k, (u16)subw(rds32(e + 4 * k), rds32(s + 4 * k)));
    // Movement and edge are passed as 16-bit vectors. Both ends of the edge share one segment's
    // origin, so it cancels out of the difference.
    wr16(ev + 2 * k, (u16)(rds16(b + 2 * k) - rds16(a + 2 * k)));
  }
  const bool own = code == 6 || code == 30 || code == 76;
  gcall(own ? O::template fn<Sbc2Ref>(ed::zone_response) : O::template fn<Sbc2Ref>(ed::bump_response), r, m, ev, code);
  gr(V0) = (u32)code;
  frame_up(176);
}

// ---- Short edges --------------------------------------------------------------------

// Squares the three words at a in place; the x/z length.
static inline s32 gte_len_xz(u32 a) {
  // Loads the words into IR1-IR3, squares them on the GTE and reads MAC1-MAC3 back. Since a is
  // overwritten, callers must refill it before each call. Example: (3, 0, 4) becomes (9, 0, 16)
  // and returns 5.
  for (int i = 0; i < 3; i++) {
    gte_write_data(9 + i, rd32(a + 4 * (u32)i));
    gte_vsrc(9 + i, a + 4 * (u32)i);
  }
  gte_command(0x4AA00428u);
  for (int i = 0; i < 3; i++) wr32(a + 4 * (u32)i, gte_read_data(25 + i));
  return (s32)gcall(mainx::SquareRoot0, rd32(a) + rd32(a + 8));
}

// 0x80072860 sbc2_short_edge_hit
template <class O>
static inline void eng_short_edge_hit(void) {
  const u32 r = gr(A0), pb = gr(A1), pd = gr(A2), pe = gr(A3);
  const s32 code = (s32)stack_arg(4);
  const s32 kind = ed_race_kind<O>();
  s32 K, I, J, allow = 3328;
  switch (code) {
    case 57:
      K = kind == 9 ? 512 : 256, I = kind == 9 ? 512 : 768, J = kind == 9 ? 1 : 57;
      break;
    case 58:
      K = 256, I = 256, J = kind == 9 ? 1 : 58;
      break;
    case 59:
      K = 768, I = 1536, J = kind == 9 ? 1 : 59, allow = 10240;
      break;
    case 60:
      K = 128, I = 128, J = 60;
      break;
    default:
      // Other codes leave before the frame is opened, so this exit needs no frame_up.
      gr(V0) = 0;
      return;
  }
  frame_down(176);
  const u32 sp = gr(SP), S = sp + 48, E = sp + 56, L = sp + 64;
  const s32 bx = rds32(pb), by = rds32(pb + 4), bz = rds32(pb + 8);
  const s32 dx32 = rds32(pd), dy = rds32(pd + 4), dz32 = rds32(pd + 8);
  const s32 ex = rds32(pe), ey = rds32(pe + 4), ez = rds32(pe + 8);
  // A miss: v0 0.
  auto done = [&]() {
    gr(V0) = 0;
    frame_up(176);
  };
  // The larger y of the two movement ends must reach ey - allow: with ey = 1000 and allow = 3328,
  // anything below -2328 is a miss.
  if (!(ed_max(by, dy) >= subw(ey, allow))) return done();
  const s32 dx = (s16)subw(dx32, bx), dz = (s16)subw(dz32, bz);
  for (u32 k = 0; k < 2; k++) {
    wr16(S + 8 * k, (u16)dx);
    wr16(S + 8 * k + 2, 0);
    wr16(S + 8 * k + 4, (u16)dz);
  }
  // Cross product of the way to pe with the movement: its sign gives the side, and its size
  // divided by the length gives the distance from the line. Moving (0,0) to (0,100) past (30,50):
  // W = 3000, len = 100, X = 30.
  const s32 W = subw(mulw(subw(ex, bx), dz), mulw(subw(ez, bz), dx));
  auto put = [&](s32 x, s32 y, s32 z) {
    wr32(L, (u32)x);
    wr32(L + 4, (u32)y);
    wr32(L + 8, (u32)z);
  };
  put(dz, 0, negw(dx));
  const s32 len = gte_len_xz(L);
  // Without movement in x/z there is no line to measure from, and the division below would be by
  // 0.
  if (len == 0) return done();
  const s32 X = gdiv(W < 0 ? negw(W) : W, len);
  if (X > I) return done();
  // A distance from point (px, pz) whose length vector is at L.
  auto dist = [&](s32 px, s32 py, s32 pz) {
    const s32 ux = subw(ex, px), uz = subw(ez, pz);
    // The squared distance divided by the length gives the distance again: 25 / 5 = 5. A sum that
    // wrapped negative is negated, and a zero length skips the division.
    s32 q = addw(mulw(ux, ux), mulw(uz, uz));
    if (q < 0) q = negw(q);
    put(ux, subw(ey, py), uz);
    const s32 l = gte_len_xz(L);
    return l ? gdiv(q, l) : q;
  };
  const s32 a1 = addw(mulw(subw(ex, bx), dx), mulw(subw(ez, bz), dz));
  const s32 a2 = addw(mulw(subw(ex, dx32), dx), mulw(subw(ez, dz32), dz));
  s32 nearv = X;
  // Equal signs mean that pe lies beyond one end of the movement, so the distance from the line
  // would be too small; the distance from the movement's end replaces it.
  if ((a1 > 0 && a2 > 0) || (a1 < 0 && a2 < 0)) {
    nearv = dist(dx32, dy, dz32);
    if (nearv > I) return done();
  }
  const s32 farv = dist(bx, by, bz);
  // A hit needs a movement that comes from outside K to within K, so a rider already inside is not
  // hit again.
  if (!(nearv <= K && K < farv)) {
    const s32 ctrl = (s8)rd8(r + s2f<O, s2r::CONTROL>);
    if (ctrl == 0 && I < farv && kind != 8) gcall(mainx::cmdq_add, 31, rd8(r + s2f<O, s2r::SOUND_BYTE>));
    return done();
  }
  s32 strength = 0, res = -2, x, z;
  // Close to the centre, within a quarter of K, the response edge is square to the movement,
  // strength stays 0 and the result is -2.
  if (X < K / 4) {
    x = dz, z = -dx;
  } else {
    // For a glancing hit the edge runs along the movement, or against it on the other side, tilted
    // by a third of the perpendicular.
    if (W < 0) x = dx + dz / 3, z = dz - dx / 3;
    else x = dz / 3 - dx, z = -dz - dx / 3;
    s32 t = (s32)gcall(mainx::ratan2, K - X, K);
    if (t < 0) t = -t;
    // The strength grows towards the centre. With K = 256, X = 256 gives angle 0 and strength 15,
    // while X = 64 gives about 419 of 4096 units per turn, so 36 + 15 = 51.
    strength = (t <= 1024 ? t : 2048 - t) * 90 / 1024 + 15;
    res = -1;
  }
  wr16(E, (u16)x);
  wr16(E + 2, 0);
  wr16(E + 4, (u16)z);
  // Code 60 only reports its result and triggers no bump response.
  if (J != 60) {
    const u32 bs = O::template gl<Sbc2Ref>(ed::bump_strength);
    // The strength reaches the response through a global, which is set back to 0 so that later
    // bumps from other walls do not inherit it.
    wr32(bs, (u32)strength);
    gcall(O::template fn<Sbc2Ref>(ed::bump_response), r, S, E, J);
    wr32(bs, 0);
  }
  gr(V0) = (u32)res;
  frame_up(176);
}

}  // namespace race
