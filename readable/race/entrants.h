// SBC2's entrants: the eight competitors' cheap race (the race step and its
// fast-forward), the binding of the two computer full riders to the entrants
// that matter, places and their announcements, start positions, gate times,
// the podium and the announcer's voice status. Keyed by SBC2's values.
#pragma once
#include <utility>

#include "readable/race/engine.h"
#include "readable/race/traits_sbc2.h"

namespace race {

namespace en {
// SBC2's routines.
constexpr u32 race_step = 0x80060748, rank_race = 0x80060FB8, rider_rank = 0x80061214;
constexpr u32 placeInSegment = 0x8006AD00, voiceIsOff = 0x8006AF14;
// SBC2's globals.
constexpr u32 view_depth = 0x80091438, entrant_by_place = 0x80091440;
constexpr u32 band_table = 0x80091448, race_state = 0x80091450, race_clock = 0x80091454;
constexpr u32 announce_timer = 0x8008EC08, route_divisors = 0x8008EBC0, branch_table = 0x8009A958;
constexpr u32 branch_count = 0x8009A95C;
constexpr u32 start_offsets_x = 0x8008D66C, start_offsets_z = 0x8008D72C;
constexpr u32 bonus_record = 0x8009B980;
// The main program's.
constexpr u32 SpuGetKeyStatus = 0x8003F714, points = 0x80010CD4;
}  // namespace en

// RaceEntrant fields.
namespace re {
// All of these except CHARACTER (a byte) and BASE_SPEED (a word) are signed halfwords.
// START_COUNTDOWN below 0 means the entrant has started, and a negative FINISH_CLOCK means it has
// not finished.
constexpr u32 SIZE = 4744, SEGMENT = 0, CHARACTER = 3, PLACE = 88, FINISH_SEGMENT = 92, ROUTE = 94;
constexpr u32 SEGMENT_FRAMES = 96, SEGMENT_STEP = 98, START_COUNTDOWN = 100, FINISH_CLOCK = 102, BASE_SPEED = 104;
}  // namespace re

// The entrants lie in place as one array, so this only computes an address. The riders are reached
// through a table of pointers instead.
template <class O>
static inline u32 en_entrant(u32 i) { return O::template gl<Sbc2Ref>(g2::entrants) + re::SIZE * i; }
template <class O>
static inline u32 en_rider(u32 i) { return rd32(O::template gl<Sbc2Ref>(g2::rider_ptrs) + 4 * i); }
// A rider stores its entrant's address, not its index, so bindings are compared as addresses.
template <class O>
static inline u32 en_bound(u32 r) { return rd32(r + s2f<O, s2r::ENTRANT>); }

// The segment after s for entrant e, by the course's forks.
template <class O>
static inline s32 next_segment(u32 e, s32 s) {
  // Each fork record takes 8 bytes: the segment it applies to, the normal successor at +2 and the
  // alternative at +4, negative when there is none. The first record that matches s decides, and a
  // segment without a record leads to s + 1.
  const s32 n = rds32(O::template gl<Sbc2Ref>(en::branch_count));
  const u32 t = rd32(O::template gl<Sbc2Ref>(en::branch_table));
  for (s32 i = 0; i < n; i++) {
    const u32 b = t + 8 * (u32)i;
    if (rds16(b) != s) continue;
    const s32 alt = rds16(b + 4);
    return alt >= 0 && rds16(e + re::ROUTE) != 0 ? alt : rds16(b + 2);
  }
  return s + 1;
}

// 0x8005F5C4 sbc2_player_rank
template <class O>
static inline void eng_player_rank(void) {
  gr(V0) = (u32)(s32)rds16(en_rider<O>(0) + s2f<O, s2r::PLACE>);
}

// ---- Race step ----------------------------------------------------------------------

// 0x80060748 sbc2_race_step
template <class O>
static inline void eng_race_step(void) {
  // A non-zero hold stops countdowns and movement, while the segment times, the copy from the
  // riders and the closing rank call still run. A non-zero all advances every started entrant by
  // its own step count and skips the copy from the full riders.
  const u32 hold = gr(A0), all = gr(A1);
  frame_down(80);
  const u32 pl = en_rider<O>(0), clock = O::template gl<Sbc2Ref>(en::race_clock);
  const s32 e = rds16(pl + s2f<O, s2r::PLACE>), f = rds16(pl + s2f<O, s2r::SNAP_BUILD + cr::SEG>);
  // A signed percentage chosen by the player's place. Places count from 1, hence e - 1.
  const s32 h = rds16(rd32(O::template gl<Sbc2Ref>(en::band_table)) + 2 * (u32)(e - 1));
  const s32 kind = rds16(rd32(O::template gl<Sbc2Ref>(g2::race_settings)) + 20);
  for (u32 i = 0; i < 8; i++) {
    const u32 E = en_entrant<O>(i);
    u32 m = rd32(E + re::BASE_SPEED);
    const s32 place = rds16(E + re::PLACE);
    s32 o = 0;
    // The scaled value ends up as frames per segment, so a larger one means a slower entrant. A
    // positive h slows those in front of the player and a negative h speeds up those behind: a
    // base of 1000 becomes 1100 at h = 10 and 900 at h = -10.
    if (h > 0 && place < e) {
      m += (m * (u32)h) / 100;
      o = 1;
    } else if (h < 0 && place > e) {
      // The product is negated before the unsigned division, because a negative h leaves it
      // wrapped to a huge number. With m = 1000 and h = -10 the quotient is then 100.
      m -= (0u - m * (u32)h) / 100;
      o = -1;
    }
    const u32 div = rd32(O::template gl<Sbc2Ref>(en::route_divisors) + 4 * (u32)kind);
    const s32 w = rds16(div + 2 * (u32)(s32)rds16(E + re::ROUTE));
    // A divisor of 0 is no game value: the guest's division result stands.
    const u32 q = gdivu(m * 25, (u32)w);
    // With m = 100000 and a divisor of 50, q is 50000 and the segment takes 50 frames, plus or
    // minus the one extra frame in o.
    wr16(E + re::SEGMENT_FRAMES, (u16)(o + (s32)q / 1000));
  }
  u32 chars[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  if (all == 0) {
    for (u32 i = 0; i < 3; i++) {
      const u32 R = en_rider<O>(i), E = en_bound<O>(R);
      // For the three full riders the rider is the source and the entrant the copy: segment and
      // place are taken over, and the step is set to half of the segment's frames, so 50 frames
      // give step 25.
      wr16(E + re::SEGMENT, rd16(R + s2f<O, s2r::SNAP_BUILD + cr::SEG>));
      wr16(E + re::SEGMENT_STEP, (u16)(rds16(E + re::SEGMENT_FRAMES) / 2));
      wr16(E + re::PLACE, rd16(R + s2f<O, s2r::PLACE>));
      // Remembered so that the loop below leaves these three entrants alone and does not move them
      // a second time.
      chars[i] = rd8(E + re::CHARACTER);
      const s32 fc = rds16(E + re::FINISH_CLOCK);
      // A finish clock of 0 counts as not yet set, so it is stamped again whatever the segment.
      if (fc == 0 || (fc < 0 && rds16(E + re::SEGMENT) >= rds16(E + re::FINISH_SEGMENT))) {
        if (i != 0) {
          // A computer rider gets its finish clock here only while entrant 0 has not finished.
          if (rds16(en_entrant<O>(0) + re::FINISH_CLOCK) < 0) wr16(E + re::FINISH_CLOCK, rd16(clock));
        } else {
          wr16(E + re::FINISH_CLOCK, rd16(clock));
          // Moving the gate count from 3 to 4 is what eng_gates_update later sees as the finish.
          if (rds16(R + s2f<O, s2r::GATES>) == 3) wr16(R + s2f<O, s2r::GATES>, 4);
        }
      }
    }
  }
  for (u32 i = 0; i < 8; i++) {
    const u32 E = en_entrant<O>(i);
    if (hold != 0) continue;
    const s32 cd = rds16(E + re::START_COUNTDOWN);
    // The countdown stops at -1, since only values from 0 up are lowered. The clock starts a step
    // later: a negative clock is set to 0 once the entrant in place 1 is found already started.
    if (cd >= 0) wr16(E + re::START_COUNTDOWN, (u16)(cd - 1));
    else if (rds32(clock) < 0 && rds16(E + re::PLACE) == 1) wr32(clock, 0);
    s32 o;
    if (all != 0) {
      if (rds16(E + re::START_COUNTDOWN) >= 0) continue;
      o = rds16(E + re::SEGMENT_STEP);
    } else {
      const u32 ch = rd8(E + re::CHARACTER);
      if (ch == chars[0] || ch == chars[1] || ch == chars[2] || rds16(E + re::START_COUNTDOWN) >= 0) continue;
      // Entrants with a view depth above 2 run on their own step count. Those at 2 or less are
      // kept at a fixed distance from the player instead.
      if (rd8(O::template gl<Sbc2Ref>(en::view_depth) + ch) > 2) {
        o = rds16(E + re::SEGMENT_STEP);
      } else {
        const s32 fs = rds16(E + re::FINISH_SEGMENT);
        // With the player on segment 10, an entrant in front is put on 13 and one behind on 8.
        // Near the end the one in front is held at fs - 1, so a finish segment of 12 gives 11, and
        // the one behind never goes below segment 0.
        const s32 u = rds16(E + re::PLACE) < e ? (fs < f + 3 ? fs - 1 : f + 3) : (f < 2 ? 0 : f - 2);
        if (rds16(E + re::SEGMENT) < fs && u >= fs) {
          wr16(E + re::SEGMENT, (u16)fs);
          // Setting o to the full frame count forces the advance below, which clamps the segment
          // to the finish and stamps the finish clock.
          o = rds16(E + re::SEGMENT_FRAMES);
        } else {
          wr16(E + re::SEGMENT, (u16)u);
          o = 0;
        }
      }
    }
    if (o >= rds16(E + re::SEGMENT_FRAMES)) {
      const s32 fs = rds16(E + re::FINISH_SEGMENT);
      s32 n = next_segment<O>(E, rds16(E + re::SEGMENT));
      // An entrant already at the finish comes through here again and stays there. Its clock is
      // written only while it is 0 or less, so the first positive time is kept.
      if (n >= fs) {
        n = fs;
        if (rds16(E + re::FINISH_CLOCK) <= 0) wr16(E + re::FINISH_CLOCK, rd16(clock));
      }
      wr16(E + re::SEGMENT, (u16)n);
      wr16(E + re::SEGMENT_STEP, 0);
    } else {
      wr16(E + re::SEGMENT_STEP, (u16)(o + 1));
    }
  }
  // Until entrant 0 starts, the two computer riders are bound around the first waiting entrant.
  // Afterwards they are rebound only when their entrant has finished or dropped out of view.
  gcall(rds16(en_entrant<O>(0) + re::START_COUNTDOWN) < 0 ? O::template fn<Sbc2Ref>(en::rank_race)
                                                          : O::template fn<Sbc2Ref>(fn2::rank_ahead));
  frame_up(80);
}

// Race steps until the player is due in 180 steps. A start already closer
// ends the loop at the first step at or below 180 (never an endless loop).
// 0x800616C8 sbc2_race_fast_forward
template <class O>
static inline void eng_race_fast_forward(void) {
  frame_down(24);
  const u32 clock = O::template gl<Sbc2Ref>(en::race_clock);
  for (;;) {
    // hold must be 0 here: the loop ends through entrant 0's countdown, which a held step would
    // not lower.
    gcall(O::template fn<Sbc2Ref>(en::race_step), 0, 0xFFFFFFFFu);
    if (rds16(en_entrant<O>(0) + re::START_COUNTDOWN) <= 180) break;
    // The race step only starts the clock and never advances it, so this loop does the counting.
    // The step that ends the loop adds nothing.
    if (rds32(clock) >= 0) wr32(clock, rd32(clock) + 1);
  }
  frame_up(24);
}

// ---- Bindings ------------------------------------------------------------------------

// The entrant index of rider r's binding, or the word at slot when it is
// bound to none of the eight.
template <class O>
static inline void en_bound_index(u32 r, u32 slot) {
  const u32 b = en_bound<O>(r);
  for (u32 i = 0; i < 8; i++)
    if (b == en_entrant<O>(i)) wr32(slot, i);
}

// 0x80060CAC sbc2_rank_ahead
template <class O>
static inline void eng_rank_ahead(void) {
  frame_down(168);
  // The work arrays live in the guest stack frame: eight words each for segs, keys and order,
  // three for ridx, and two each for tt and ti.
  const u32 sp = gr(SP), segs = sp + 16, keys = sp + 48, ridx = sp + 80, order = sp + 96, tt = sp + 128, ti = sp + 136;
  for (u32 i = 0; i < 8; i++) {
    const u32 s = (u32)(s32)rds16(en_entrant<O>(i) + re::SEGMENT);
    wr32(segs + 4 * i, s);
    wr32(keys + 4 * i, s);
  }
  for (u32 r = 0; r < 3; r++) en_bound_index<O>(en_rider<O>(r), ridx + 4 * r);
  for (u32 p = 0; p < 8; p++) {
    // Keys of 256 or more are never picked first; an entrant left over takes
    // the place after all, by the same rule (the lowest key, then the lowest
    // index).
    s32 best = -1, bk = 256;
    for (u32 i = 0; i < 8; i++)
      if (rds32(keys + 4 * i) < bk) best = (s32)i, bk = rds32(keys + 4 * i);
    if (best < 0) {
      bk = 4096;
      for (u32 i = 0; i < 8; i++)
        if (rds32(keys + 4 * i) < bk) best = (s32)i, bk = rds32(keys + 4 * i);
    }
    if (best < 0) best = 0;
    wr32(order + 4 * p, (u32)best);
    // 4096 fails both searches above, so a picked entrant cannot be picked twice.
    wr32(keys + 4 * (u32)best, 4096);
  }
  // k counts the started entrants at the head of the order and so points at the first one still
  // waiting.
  u32 k = 0;
  while (k < 8 && rds16(en_entrant<O>(rd32(order + 4 * k)) + re::START_COUNTDOWN) < 0) k++;
  // The candidates around the first waiting entrant; none past the order.
  const s32 first = k == 0 ? 0 : (s32)k - 1;
  s32 t[2] = {-1, -1};
  int nt = 0;
  // Looks at up to three positions from k - 1 and takes the first two entrants other than the
  // player's entrant 0. With k = 3 these are positions 2, 3 and 4.
  for (s32 p = first; p < first + 3 && p < 8 && nt < 2; p++) {
    const s32 i = rds32(order + 4 * (u32)p);
    if (i != 0) t[nt++] = i;
  }
  // Near the end of the order fewer than two may be found, for example always when k is 8. Both
  // bindings then stay as they are.
  if (nt < 2) {
    frame_up(168);
    return;
  }
  // Lines the candidates up with the present bindings, so a rider keeps an entrant it already has.
  // With t = {2, 5} and rider 1 bound to 5, the swap gives {5, 2} and rider 1 is not set up again.
  if (rds32(ridx + 4) == t[1]) std::swap(t[0], t[1]);
  if (rds32(ridx + 8) == t[0]) std::swap(t[0], t[1]);
  for (u32 j = 0; j < 2; j++) {
    wr32(tt + 4 * j, en_entrant<O>((u32)t[j]));
    wr32(ti + 4 * j, (u32)t[j]);
  }
  const u32 init = O::template fn<Sbc2Ref>(fn2::init_rider);
  if (rds32(ridx + 4) != t[0]) gcall(init, en_rider<O>(1), rd32(tt), 0xFFFFFFFFu, 0);
  if (rds32(ridx + 8) != t[1]) gcall(init, en_rider<O>(2), rd32(tt + 4), 0xFFFFFFFFu, 0);
  frame_up(168);
}

// 0x80060FB8 sbc2_rank_race
template <class O>
static inline void eng_rank_race(void) {
  frame_down(48);
  const u32 clock = O::template gl<Sbc2Ref>(en::race_clock);
  for (u32 j = 1; j <= 2; j++) {
    // 3 - j names the other computer rider: 2 for 1 and 1 for 2.
    const u32 R = en_rider<O>(j), other = en_rider<O>(3 - j);
    // Read anew for each rider because the first call may have rebound rider 1. Passing both
    // characters keeps two riders from being given the same entrant.
    const u32 pc = rd8(en_bound<O>(en_rider<O>(0)) + re::CHARACTER), oc = rd8(en_bound<O>(other) + re::CHARACTER);
    const u32 E = en_bound<O>(R);
    const s32 fc = rds16(E + re::FINISH_CLOCK);
    // A finished entrant keeps its rider until more than 25 clock counts have passed: finished at
    // 500, it is released from 526. The difference is taken in 16 bits because the finish clock
    // holds only the clock's low half.
    if (fc >= 0 && (u16)(rd32(clock) - (u32)fc) > 25)
      gcall(O::template fn<Sbc2Ref>(en::rider_rank), R, pc, oc, 0xFFFFFFFFu);
    else if (rd8(O::template gl<Sbc2Ref>(en::view_depth) + rd8(E + re::CHARACTER)) >= 3)
      gcall(O::template fn<Sbc2Ref>(en::rider_rank), R, pc, oc, 0);
  }
  frame_up(48);
}

// 0x80061214 sbc2_rider_rank
template <class O>
static inline void eng_rider_rank(void) {
  // Picks a new entrant for rider R, leaving out finished ones and the characters c1 and c2. Mode
  // 0 searches by view depth, and any other mode admits entrants by their segment distance from
  // the player.
  const u32 R = gr(A0), c1 = gr(A1), c2 = gr(A2), mode = gr(A3);
  frame_down(40);
  const u32 P = en_entrant<O>(0);
  const s32 h = rds16(P + re::PLACE), l = rds16(P + re::SEGMENT);
  s32 t = mode == 0 ? 64 : rds16(en_bound<O>(R) + re::FINISH_SEGMENT), u = 8;
  u32 choice = 0;
  for (u32 i = 0; i < 8; i++) {
    const u32 E = en_entrant<O>(i);
    if (rds16(E + re::FINISH_CLOCK) >= 0) continue;
    const u32 ch = rd8(E + re::CHARACTER);
    if (ch == c1 || ch == c2) continue;
    const s32 d = rd8(O::template gl<Sbc2Ref>(en::view_depth) + ch);
    if (mode == 0) {
      if (d > t) continue;
    } else {
      const s32 dist = l - rds16(E + re::SEGMENT);
      if ((dist < 0 ? -dist : dist) > t) continue;
    }
    const s32 B = rds16(E + re::PLACE);
    // Equal depths are settled by place, preferring the nearest in front of the player. With the
    // player in place 4, a candidate in place 3 replaces one in place 2 but not the reverse, and
    // one in place 5 replaces place 6 but not place 2.
    if (d != t || (B > h && u >= B) || (B <= h && !(u < h && u > B))) {
      choice = E;
      u = B;
      t = d;
    }
  }
  if (choice != 0 && en_bound<O>(R) != choice) {
    // A chosen entrant behind the player is moved on by one segment before the rider is set up
    // from it.
    if (rds16(choice + re::PLACE) > h)
      wr16(choice + re::SEGMENT, (u16)next_segment<O>(choice, rds16(choice + re::SEGMENT)));
    // The rider is not rebound while its view is in mode 3 or 4, although the segment change above
    // has already been made.
    const s32 cam = rds16(rd32(R + s2f<O, s2r::VIEW>));
    if (cam != 3 && cam != 4) gcall(O::template fn<Sbc2Ref>(fn2::init_rider), R, choice, 0xFFFFFFFFu, 0xFFFFFFFFu);
  }
  frame_up(40);
}

// ---- Places ----------------------------------------------------------------------------

// 0x8005F5DC sbc2_update_ranking
template <class O>
static inline void eng_sbc2_update_ranking(void) {
  frame_down(368);
  const u32 sp = gr(SP), slots = sp + 272;
  const s32 kind = rds16(rd32(O::template gl<Sbc2Ref>(g2::race_settings)) + 20);
  // Kept from before the new places are written, for the announcement at the end.
  const s32 old = rds16(en_entrant<O>(0) + re::PLACE);
  s32 seg[8], cd[8], fin[8], rem[8], prog[8], seg0[8], fin0[8], place[8] = {};
  for (u32 i = 0; i < 8; i++) {
    const u32 E = en_entrant<O>(i);
    // seg and fin are overwritten as entrants are picked. seg0 and fin0 keep the values that the
    // pair comparison further down needs.
    seg0[i] = seg[i] = rds16(E + re::SEGMENT);
    const s32 c = rds16(E + re::START_COUNTDOWN);
    cd[i] = c < 0 ? -1 : c;
    fin0[i] = fin[i] = rds16(E + re::FINISH_CLOCK);
    rem[i] = rds16(E + re::SEGMENT_FRAMES) - rds16(E + re::SEGMENT_STEP);
    // 511 puts finished entrants above every progress value up to 255, the limit tested when the
    // unfinished are compared.
    prog[i] = fin[i] >= 0 ? 511 : (s32)gcall(O::template fn<Sbc2Ref>(fn2::gauge_level), kind, seg[i]);
  }
  for (u32 r = 0; r < 3; r++) en_bound_index<O>(en_rider<O>(r), slots + 4 * r);
  u32 by_place[8] = {};
  for (u32 r = 0; r < 8; r++) {
    s32 best = -1, bf = 10000, bc = 10000, br = 10000, bp = -1, bs = -1;
    for (u32 i = 0; i < 8; i++) {
      if (fin[i] >= 0) {
        // Among finished entrants the smallest clock wins. Setting bp to 511 also shuts out the
        // unfinished ones that follow, and one picked earlier is replaced because bf is still
        // 10000.
        if (fin[i] < bf) best = (s32)i, bf = fin[i], bp = 511;
      } else if (bp <= 255) {
        bool take = prog[i] > bp;
        // On the same segment the lower countdown leads, and among started entrants the one with
        // fewer frames left: 10 remaining beats 30.
        if (!take && seg[i] == bs) take = cd[i] < bc || (cd[i] < 0 && rem[i] < br);
        if (take) best = (s32)i, bp = prog[i], bs = seg[i], bc = cd[i], br = rem[i];
      }
    }
    // No entrant qualified (finish clocks of 10,000 or more): the one left
    // with the smallest finish clock.
    if (best < 0)
      for (u32 i = 0; i < 8; i++)
        if (prog[i] != -2 && (best < 0 || fin[i] < fin[best])) best = (s32)i;
    place[best] = (s32)r + 1;
    // A finish clock of 20000 takes the picked entrant out of later rounds, as it then counts as
    // finished but never beats bf. The -2 also excludes it from the fallback search.
    seg[best] = -2, cd[best] = fin[best] = rem[best] = 20000, prog[best] = -2;
  }
  auto rider_of = [&](u32 i) -> s32 {
    for (u32 r = 0; r < 3; r++)
      if (rd32(slots + 4 * r) == i) return (s32)r;
    return -1;
  };
  const u32 segs = rd32(O::template gl<Sbc2Ref>(g2::segment_table));
  for (u32 k = 0; k < 8; k++)
    for (u32 l = 0; l < 8; l++) {
      // The step counts of full riders are only half-segment estimates, so two of them on one
      // segment are compared again by their real positions. Both must have started and neither may
      // have finished.
      if (k == l || seg0[k] != seg0[l] || fin0[k] >= 0 || fin0[l] >= 0) continue;
      const s32 rk = rider_of(k), rl = rider_of(l);
      if (rk < 0 || rl < 0) continue;
      const u32 Rk = en_rider<O>((u32)rk), Rl = en_rider<O>((u32)rl);
      if (rds16(en_bound<O>(Rk) + re::START_COUNTDOWN) >= 0 || rds16(en_bound<O>(Rl) + re::START_COUNTDOWN) >= 0)
        continue;
      const s32 s = seg0[k];
      const u32 ss = segs + 56 * (u32)s;
      s32 n = s;
      // The course direction runs from this segment to the highest-numbered one among its three
      // links at +12, or to itself if none is higher.
      for (u32 q = 0; q < 3; q++) n = n > rds16(ss + 12 + 2 * q) ? n : rds16(ss + 12 + 2 * q);
      const u32 sn = segs + 56 * (u32)n;
      const s32 u = (s32)gcall(mainx::ratan2, subw(rds32(Rl + s2f<O, s2r::SNAP_CUR + cr::X>), rds32(Rk + s2f<O, s2r::SNAP_CUR + cr::X>)),
                               subw(rds32(Rl + s2f<O, s2r::SNAP_CUR + cr::Z>), rds32(Rk + s2f<O, s2r::SNAP_CUR + cr::Z>)));
      const s32 w = (s32)gcall(mainx::ratan2, subw(rds32(sn), rds32(ss)), subw(rds32(sn + 8), rds32(ss + 8)));
      // Compares the direction from rider k to rider l with the course direction. A full turn is
      // 4096, so within 1024 either way, a quarter turn, l is in front of k.
      const s32 d = ang12(subw(u, w));
      const bool ahead = d >= -1024 && d <= 1024;
      // Places are only ever swapped, so they remain 1 to 8 without repeats, which the by_place
      // index below relies on.
      if (ahead ? place[k] < place[l] : place[l] < place[k]) std::swap(place[k], place[l]);
    }
  for (u32 i = 0; i < 8; i++) {
    wr16(en_entrant<O>(i) + re::PLACE, (u16)place[i]);
    const s32 r = rider_of(i);
    if (r >= 0) wr16(en_rider<O>((u32)r) + s2f<O, s2r::PLACE>, (u16)place[i]);
    by_place[place[i] - 1] = i;
  }
  // Byte p holds the index of the entrant in place p + 1.
  for (u32 p = 0; p < 8; p++) wr8(O::template gl<Sbc2Ref>(en::entrant_by_place) + p, (u8)by_place[p]);
  if (rds16(en_entrant<O>(0) + re::START_COUNTDOWN) < 0) {
    const u32 timer = O::template gl<Sbc2Ref>(en::announce_timer);
    if (gcall(O::template fn<Sbc2Ref>(en::voiceIsOff), 0x20000) == 0xFFFFFFFFu) {
      const s32 np = place[0];
      // A lower place number is a gain. The random bit picks voice 11 or 12 here, and 23 or 24 for
      // a lost place.
      if (np < old && rds16(timer) == 0) {
        gcall(O::template fn<Sbc2Ref>(fn2::play_voice), 12 - (gcall(mainx::rand) & 1));
        wr16(timer, 50);
      }
      if (np > old && rds16(timer) == 0) {
        gcall(O::template fn<Sbc2Ref>(fn2::play_voice), 24 - (gcall(mainx::rand) & 1));
        wr16(timer, 50);
      }
    }
    // Runs in the same call that set the timer, so 50 becomes 49 at once. It also counts while a
    // voice is sounding, and a new announcement has to wait for 0.
    if (rds16(timer) != 0) wr16(timer, (u16)(rds16(timer) - 1));
  }
  frame_up(368);
}

// ---- Start position, gates, podium, voice ------------------------------------------------

// 0x800657E0 sbc2_place_at_start
template <class O>
static inline void eng_place_at_start(void) {
  const u32 r = gr(A0), kind = gr(A1);
  const s32 col = (s32)gr(A2);
  // Each kind has a row of three words: the first for column -1, the second for 0, the third for
  // any other value.
  const u32 word = col == 0 ? 4 : col == -1 ? 0 : 8;
  u32 x = rd16(O::template gl<Sbc2Ref>(en::start_offsets_x) + 12 * kind + word);
  // On a mirrored course the sideways offset changes sign, while z stays the same.
  if (rds32(O::template gl<Sbc2Ref>(g2::course_mirror)) == -1) x = 0u - x;
  const s32 z = rds16(O::template gl<Sbc2Ref>(en::start_offsets_z) + 12 * kind + word);
  frame_down(416);
  gcall_here(O::template fn<Sbc2Ref>(en::placeInSegment), r, 1, x, 0, z);
  // Makes the current snapshot equal to the one being built, all 22 words of it, so it must follow
  // the placement call.
  copy_words(r + s2f<O, s2r::SNAP_CUR>, r + s2f<O, s2r::SNAP_BUILD>, 22);
  frame_up(416);
}

// 0x80060594 sbc2_gates_update
template <class O>
static inline void eng_gates_update(void) {
  const u32 total = gr(A0), time = gr(A1);
  frame_down(40);
  const s32 p = rds16(en_bound<O>(en_rider<O>(0)) + re::PLACE);
  u32 bonus = 0;
  for (u32 i = 0; i < 3; i++) {
    const u32 R = en_rider<O>(i);
    const s32 n = rds16(R + s2f<O, s2r::GATES>), m = rds16(R + s2f<O, s2r::GATES_PREV>);
    if (n <= 3) {
      // Written on every call, so entry n follows the running time and freezes when the gate count
      // rises: once n goes from 2 to 3, entry 2 keeps its last value.
      wr32(R + s2f<O, s2r::GATE_TIMES> + 4 * (u32)n, time);
      if (rds16(R + s2f<O, s2r::PLACE>) == 1) wr32(O::template gl<Sbc2Ref>(g2::leader_splits) + 4 * (u32)n, time);
    }
    // Passes on only when a gate from the second up has been newly reached, that is when n is
    // above the previous count.
    if (n < 2 || m >= n) {
      if (rd32(R + s2f<O, s2r::SPLIT_ITEM>) == 0) wr32(R + s2f<O, s2r::SPLIT_ITEM>, 0xFFFFFFFFu);
      continue;
    }
    if (n == 4) {
      wr32(R + s2f<O, s2r::FINISH_TIME>, time);
      if (i == 0) wr32(O::template gl<Sbc2Ref>(en::race_state), 5);
    } else if (n <= 3) {
      wr32(R + s2f<O, s2r::GATE_ITEM>, 0);
      if (i != 0) continue;
      // Only the player earns a bonus: gate count 2 reads word 1 of the record and 3 reads word 2.
      bonus += rd32(rd32(O::template gl<Sbc2Ref>(en::bonus_record)) + 4 * (u32)(n - 1));
      gcall(mainx::sndq_add, 26 - (gcall(mainx::rand) & 1));
      if (p == 1) gcall(mainx::sndq_add, 28 - (gcall(mainx::rand) & 1));
      else if (p >= 7) gcall(mainx::sndq_add, 30 - (gcall(mainx::rand) & 1));
    } else if (i == 0) {
      wr32(O::template gl<Sbc2Ref>(en::race_state), 5);
    }
  }
  // The sum is only returned, so storing the new total is left to the caller.
  gr(V0) = total + bonus;
  frame_up(40);
}

// The three best of the series so far: the player inserted among the
// computers ranked by total points.
// 0x80061734 sbc2_podium
template <class O>
static inline void eng_podium(void) {
  const u32 res = gr(A0);
  frame_down(136);
  const u32 sp = gr(SP), tot = sp, copy = sp + 32, order = sp + 64, pos = sp + 96;
  const u32 st = rd32(O::template gl<Sbc2Ref>(g2::race_settings)), tab = rd32(O::template gl<Sbc2Ref>(g2::score_table));
  const s32 g = rds16(st), f = rds16(st + 42);
  for (u32 i = 0; i < 8; i++) {
    s32 t = 0;
    for (s32 j = 0; j < f; j++) {
      // Each score row is 168 bytes, so the halfwords from +160 have room for four races. A
      // negative index adds no points.
      const s32 idx = rds16(tab + 168 * i + 160 + 2 * (u32)j);
      if (idx >= 0) t += rds16(en::points + 2 * (u32)idx);
    }
    wr32(tot + 4 * i, (u32)t);
    wr32(copy + 4 * i, (u32)t);
  }
  u32 k = 0;
  // Only strictly higher totals count, so the player wins ties: with 20 points against 25, 20 and
  // 15, k is 1.
  for (u32 j = 0; j < 8; j++)
    if ((s32)j != g && rds32(tot + 4 * j) > rds32(tot + 4 * (u32)g)) k++;
  for (u32 l = 0; l < 7; l++) {
    s32 best = -1, bv = -1;
    // Starting from -1 lets a total of 0 still be picked, while the -2 written after a pick can
    // never be. Equal totals go to the lower index.
    for (u32 i = 0; i < 8; i++)
      if ((s32)i != g && rds32(copy + 4 * i) > bv) best = (s32)i, bv = rds32(copy + 4 * i);
    wr32(order + 4 * l, (u32)best);
    wr32(pos + 4 * (u32)best, l);
    wr32(copy + 4 * (u32)best, (u32)-2);
  }
  wr32(order + 28, (u32)g);
  wr32(pos + 4 * (u32)g, 7);
  const u32 o0 = rd32(order), o1 = rd32(order + 4), o2 = rd32(order + 8);
  // Row k inserts the player at position k, so k = 1 gives {o0, g, o1}. From k = 3 on the player
  // is not among the three.
  const u32 out[4][3] = {{(u32)g, o0, o1}, {o0, (u32)g, o1}, {o0, o1, (u32)g}, {o0, o1, o2}};
  for (u32 i = 0; i < 3; i++) wr16(res + 2 * i, (u16)out[k > 2 ? 3 : k][i]);
  gr(V0) = k;
  frame_up(136);
}

// 0x8006AF14 sbc2_voiceIsOff
template <class O>
static inline void eng_voiceIsOff(void) {
  const u32 r = gcall_frame(24, en::SpuGetKeyStatus, gr(A0));
  // The yes answer is all ones, not 1, and eng_sbc2_update_ranking compares against exactly that
  // value.
  gr(V0) = r == 0 || r == 3 ? 0xFFFFFFFFu : 0u;
}

}  // namespace race
