// The other riders of the event and the ranking: in a one-rider race the
// seven opponents exist only as lines of the score table, and their runs are
// made up from their skill and a few random draws, scored like a real jump
// and kept distinct from every other total.
#pragma once
#include "readable/race/engine.h"

namespace race {

namespace opp {
// The score table: a 12-byte header (series word, run index, stage index),
// then eight 168-byte rider lines.
constexpr u32 HEAD = 12, LINE = 168;
constexpr u32 ID = 0, SCORE0 = 2, SCORE1 = 4, TEXTS = 6, TEXT_RUN = 68, TEXT_HALF = 34;
constexpr u32 GAP = 142, COUNT = 144, LIST = 148;
// SBC1's globals of the opponents.
constexpr u32 rank_order = 0x8008EA10, clean = 0x8008FE30;
constexpr u32 skill = 0x8008B358, stage_bonus = 0x8008B418, success = 0x8008B478;
constexpr u32 txt_join = 0x8008B498, txt_empty = 0x8008B49C, txt_crash = 0x8008B4A0;
// SBC1's routines.
constexpr u32 trick_name = 0x8006B944;
constexpr u32 gauge_level = 0x8007D5C8, rank_riders = 0x80081464, opponent_run = 0x800692F0;
}  // namespace opp

// Rider i's line of the score table at t.
static inline u32 opp_line(u32 t, u32 i) { return t + opp::HEAD + opp::LINE * i; }
// What rider i has made so far: the two runs' scores, a missing one as 0.
static inline s32 opp_sum(u32 t, u32 i) {
  const s32 a = rds16(opp_line(t, i) + opp::SCORE0), b = rds16(opp_line(t, i) + opp::SCORE1);
  return (a > 0 ? a : 0) + (b > 0 ? b : 0);
}

// 0x8005FEF4 sbc1_opponents_reset
template <class O>
static inline void eng_opponents_reset(void) {
  const u32 t = rd32(O::gl(g::score_table));
  wr32(t + 0, 0);
  wr32(t + 4, 0);
  for (u32 i = 0; i < 8; i++) {
    const u32 e = opp_line(t, i);
    wr16(e + opp::ID, 0);
    wr16(e + opp::SCORE0, 0xFFFF);
    wr8(e + opp::TEXTS, 0);
    wr8(e + opp::TEXTS + opp::TEXT_HALF, 0);
    wr16(e + opp::SCORE1, 0xFFFF);
    wr8(e + opp::TEXTS + opp::TEXT_RUN, 0);
    wr8(e + opp::TEXTS + opp::TEXT_RUN + opp::TEXT_HALF, 0);
    wr16(e + opp::GAP, 0);
    wr32(e + opp::COUNT, 0);
    for (u32 j = 10; j-- > 0;) wr16(e + opp::LIST + 2 * j, 0xFFFF);
  }
}

// Makes up run r of rider i: the two text addresses go to sp+16 and sp+20
// of the caller's frame, the run's total into the rider's score.
template <class O>
static inline void opp_update(u32 i, u32 r) {
  const u32 sp = gr(SP);
  u32 t = rd32(O::gl(g::score_table));
  wr32(sp + 16, t + 18 + opp::LINE * i + opp::TEXT_RUN * r);
  wr32(sp + 20, t + 52 + opp::LINE * i + opp::TEXT_RUN * r);
  const s32 p = rds16(opp_line(t, i) + opp::SCORE0);
  const u32 combos = rd32(O::gl(g::rider_ptrs)) + O::rf(rr::COMBOS);
  const u32 v = gcall(O::fn(opp::opponent_run), (u32)p, i, sp + 16, combos);
  t = rd32(O::gl(g::score_table));
  wr16(t + 14 + opp::LINE * i + 2 * r, (u16)v);
}

// a0 -1: a ranking pass (new runs for the riders ahead of the player); any
// other value: every missing score of the current run is made up.
// 0x8005F90C sbc1_update_opponents
template <class O>
static inline void eng_update_opponents(void) {
  const s32 a = (s32)gr(A0);
  const s32 slot = rds16(rd32(O::gl(g::race_settings)) + 0);
  const u32 t = rd32(O::gl(g::score_table));
  const u32 r = rd32(t + 4);
  frame_down(64);
  if (a != -1) {
    for (u32 i = 0; i < 8; i++)
      if (rds16(opp_line(rd32(O::gl(g::score_table)), i) + opp::SCORE0 + 2 * r) < 0) opp_update<O>(i, r);
  } else if (r != 0 || rds32(t + 0) != 0) {
    const u32 mode = (r == 0 && rds32(t + 0) > 0) ? 3 : 1;
    const u32 order = O::gl(opp::rank_order);
    gcall(O::fn(opp::rank_riders), mode, order, rd32(O::gl(g::score_table)));
    const s32 n = rds32(order + 32 + 4 * (u32)slot);
    for (s32 k = 0; k < n; k++) opp_update<O>(rd32(order + 4 * (u32)k), r);
  } else {
    for (u32 i = 0; i < 8; i++)
      if ((s32)i != slot) opp_update<O>(i, 0);
    gcall(O::fn(opp::rank_riders), 1, O::gl(opp::rank_order), rd32(O::gl(g::score_table)));
  }
  frame_up(64);
}

// a0 mode (1 first run, 2 both runs, 3 listed trick points), a1 order
// table (eight riders by place, then eight places by rider), a2 score table.
// 0x80081464 sbc1_rank_riders
template <class O>
static inline void eng_rank_riders(void) {
  const s32 mode = (s32)gr(A0);
  const u32 order = gr(A1), t = gr(A2);
  frame_down(40);
  const u32 keys = gr(SP);
  for (u32 i = 0; i < 8; i++) {
    const u32 e = opp_line(t, i);
    if (mode == 1) {
      wr32(keys + 4 * i, (u32)(s32)rds16(e + opp::SCORE0));
    } else if (mode == 2) {
      wr32(keys + 4 * i, (u32)((s32)rds16(e + opp::SCORE0) + rds16(e + opp::SCORE1)));
    } else if (mode == 3) {
      // The count is the word 12 bytes before the line (the series word
      // for rider 0), the list the line's own.
      wr32(keys + 4 * i, 0);
      const s32 count = rds32(t + opp::LINE * i);
      for (s32 j = 0; j < count; j++) {
        const u32 idx = rd16(t + 160 + opp::LINE * i + 2 * (u32)j);
        if (idx & 0x8000) continue;
        wr32(keys + 4 * i, rd32(keys + 4 * i) + rd32(mainx::point_values + 4 * idx));
      }
    }
  }
  for (u32 p = 0; p < 8; p++) {
    s32 best = -999, who = -1;
    for (s32 j = 0; j < 8; j++) {
      const s32 k = rds32(keys + 4 * (u32)j);
      if (k > best) best = k, who = j;
    }
    wr32(order + 4 * p, (u32)who);
    // No rider left above -999: the place stays empty (-1) and nothing
    // else is written for it.
    if (who < 0) continue;
    wr32(order + 32 + 4 * (u32)who, p);
    wr32(keys + 4 * (u32)who, (u32)-1000);
  }
  frame_up(40);
}

// a0 score table, a1 order table: display gaps, 200 apart plus the score
// difference up to 200 more.
// 0x800815EC sbc1_opp_spacing
template <class O>
static inline void eng_opp_spacing(void) {
  const u32 t = gr(A0), order = gr(A1);
  wr16(opp_line(t, rd32(order)) + opp::GAP, 0);
  for (u32 k = 0; k < 7; k++) {
    const u32 a = rd32(order + 4 * k), b = rd32(order + 4 * k + 4);
    s32 d = subw(opp_sum(t, a), opp_sum(t, b));
    if (d > 200) d = 200;
    const s32 gap = rds16(opp_line(t, a) + opp::GAP) + 200 + d;
    wr16(opp_line(t, b) + opp::GAP, (u16)gap);
  }
}

// The player's place, which in a one-rider race is always 1.
// 0x8005EC70 sbc1_update_ranking
template <class O>
static inline void eng_update_ranking(void) {
  frame_down(96);
  const u32 sp = gr(SP);
  const u32 r = rd32(O::gl(g::rider_ptrs));
  const s32 v = rds16(r + O::rf(rr::SNAP_CUR + cr::SEG));
  wr32(sp + 20, 1);
  wr32(sp + 16, (u32)v);
  const s32 kind = rds16(rd32(O::gl(g::race_settings)) + 20);
  wr32(sp + 24, gcall(O::fn(opp::gauge_level), (u32)kind, (u32)v));
  wr16(rd32(O::gl(g::rider_ptrs)) + O::rf(rr::START_PLACE), (u16)rd32(sp + 20));
  frame_up(96);
}

// The trick a combination's trick counts as: the first of the linked pair
// it belongs to, else itself.
template <class O>
static inline s32 opp_base_trick(u32 combos, s32 c) {
  const s32 t = rds16(combos + 72u * (u32)c + 6);
  for (u32 k = 0; k < 5; k++) {
    const s32 a = rds16(O::gl(g::trick_links) + 4 * k);
    if (t == a) return a;
    if (t == rds16(O::gl(g::trick_links) + 4 * k + 2)) return a;
  }
  return t;
}

// a0 the rider's first-run score (negative before it), a1 rider, a2 the two
// text addresses, a3 the player's trick combinations: v0 the run's total.
// 0x800692F0 sbc1_opponent_run
template <class O>
static inline void eng_opponent_run(void) {
  const s32 P = (s32)gr(A0), H = (s32)gr(A1);
  const u32 texts = gr(A2), combos = gr(A3);
  frame_down(432);
  const u32 S = gr(SP) + 336;
  for (u32 b = 1; b <= 8; b++) wr8(S + b, 0);
  for (u32 h : {js::SPIN_PTS, js::FLIP_PTS, js::BONUS, js::DIST, js::SPINS, js::FLIPS, js::WOUND, js::PAD48})
    wr16(S + h, 0);
  for (u32 w : {js::TOTAL, js::SPEED, js::X, js::Z}) wr32(S + w, 0);
  for (u32 h : {js::COMBO1, js::COMBO2, js::OPEN}) wr16(S + h, 0xFFFF);
  const u32 clean_at = O::gl(opp::clean) + 2 * (u32)H;
  if (P < 0) wr16(clean_at, 0xFFFF);

  const u32 st = rd32(O::gl(g::race_settings));
  const s32 kind = rds16(st + 20), slot = rds16(st + 0);
  const s32 V = rds32(O::gl(g::racer_table_sel));
  const u32 tab = rd32(O::gl(g::score_table));
  s32 q0 = rds16(O::gl(opp::skill) + (slot == 0 ? 96u : 0u) + 48u * (u32)V + 16u * (u32)(kind - 10) + 2u * (u32)H);
  if (V == 1) q0 -= kind == 12 ? 150 : 200;
  if (rds32(tab + 0) >= 2)
    q0 += rds16(O::gl(opp::stage_bonus) + 48u * (u32)V + 16u * (u32)(kind - 10) + 2u * rd32(tab + 8));

  auto draw = [](s32 n) { return grem((s32)gcall(mainx::rand), n); };
  wr8(S + js::STANCE, q0 > 700 ? 40 : (u8)(40 * draw(2)));
  wr8(S + js::HOLD_SC, (u8)(10 * draw(3) + 30));
  const s32 x8 = draw(8);
  wr8(S + js::LANDING, (u8)rd16(O::gl(g::landing_scores) + 2u * (u32)x8));
  if (x8 == 0)
    wr8(S + js::SPIN_DIR, 0);
  else if ((q0 >= 501 && q0 <= 550) || q0 > 700)
    wr8(S + js::SPIN_DIR, 30);
  else
    wr8(S + js::SPIN_DIR, (gcall(mainx::rand) & 1) ? 30 : 0);

  s32 q = q0 + rd8(S + js::LANDING) + rd8(S + js::SPIN_DIR) - rd8(S + js::HOLD_SC) - rd8(S + js::STANCE);
  s32 grade = (q - 1) / 100;
  grade = grade < 2 ? 0 : grade - 1;
  // The highest grade of each rider; a rider number outside the eight gets
  // the lowest of them.
  static constexpr s32 top[8] = {4, 2, 2, 3, 2, 2, 3, 4};
  const s32 cap = H >= 0 && H < 8 ? top[H] : 2;
  if (grade > cap) grade = cap;

  if (grade == 0) {
    wr16(S + js::COMBO1, (u16)draw(13));
  } else {
    static constexpr s32 ranges[5][2] = {{0, 0}, {7, 7}, {13, 7}, {7, 13}, {13, 13}};
    const s32 c1 = draw(ranges[grade][0]);
    wr16(S + js::COMBO1, (u16)c1);
    const s32 t1 = opp_base_trick<O>(combos, c1);
    const s32 n2 = ranges[grade][1];
    s32 c2 = -1;
    for (u32 tries = 0;; tries++) {
      // Combination entries that offer no second trick apart from the
      // first would keep the draw going for ever: after a fair number of
      // misses, look whether any choice is left, and when none is, the jump
      // keeps a single trick.
      if (tries == 64) {
        bool any = false;
        for (s32 c = 1; c < n2 && !any; c++) any = c != 6 && opp_base_trick<O>(combos, c) != t1;
        if (!any) break;
      }
      const s32 c = draw(n2);
      if (c == 0 || c == 6 || opp_base_trick<O>(combos, c) == t1) continue;
      c2 = c;
      break;
    }
    wr16(S + js::COMBO2, (u16)c2);
  }

  const s32 k1 = rds16(S + js::COMBO1), k2 = rds16(S + js::COMBO2);
  wr8(S + js::TRICK1, k1 < 0 ? 0 : (u8)rd32(O::gl(g::trick_values) + 4u * (u32)k1));
  const s32 w = k2 < 0 ? 0 : rds32(O::gl(g::trick_values) + 4u * (u32)k2);
  wr8(S + js::TRICK2, (u8)(w + w / 2));

  const s32 tricks = rd8(S + js::TRICK1) + rd8(S + js::TRICK2);
  if (q < tricks) q = tricks;
  wr8(S + js::SPEED_SC, (u8)rd16(O::gl(g::speed_scores) + 2u * (u32)(12 + draw(4))));
  q -= rd8(S + js::TRICK1) + rd8(S + js::TRICK2) + rd8(S + js::SPEED_SC);
  wr16(S + js::DIST, (u16)(draw(30) + 20));

  s32 n = 0;
  if (q > 119) {
    n = (q - 20) / 50 - 1;
  } else {
    wr8(S + js::LANDING, 0);
    wr8(S + js::SPIN_DIR, 0);
  }
  wr16(S + js::SPIN_PTS, (u16)(50 * n));
  wr16(S + js::SPINS, (u16)n);

  const s32 roll = draw(100);
  const bool clean = roll < rds16(O::gl(opp::success) + 16u * (u32)V + 2u * (u32)H) ||
                     (P >= 0 && rds16(clean_at) == 0);
  const u32 t1 = rd32(texts), t2 = rd32(texts + 4);
  if (clean) {
    const s32 len1 = (s32)gcall(O::fn(opp::trick_name), S, t1, 0);
    const s32 len2 = (s32)gcall(O::fn(opp::trick_name), S, t2, 1);
    if (addw(len1, len2) <= 32) {
      if (rd8(t1) != 0) gcall(mainx::strcat, t1, O::gl(opp::txt_join));
      if (rd8(t2) != 0) {
        gcall(mainx::strcat, t1, t2);
        wr8(t2, rd8(O::gl(opp::txt_empty)));
      }
    }
    wr16(clean_at, 0xFFFF);
  } else {
    gcall(O::fn(fn::crash_penalty), S);
    for (u32 b = 0; b < 7; b++) wr8(t1 + b, rd8(O::gl(opp::txt_crash) + b));
    wr8(t2, rd8(O::gl(opp::txt_empty)));
    wr16(clean_at, 0);
  }

  s32 total = (s32)gcall(O::fn(fn::checksum), S);
  wr32(S + js::TOTAL, (u32)total);
  for (bool again = true; again;) {
    again = false;
    const u32 t = rd32(O::gl(g::score_table));
    for (s32 i = 0; i < 8 && !again; i++) {
      if (i == H) continue;
      const s32 mine = P < 1 ? total : addw(total, P);
      if (mine == opp_sum(t, (u32)i)) {
        total = addw(total, 1);
        again = true;
      }
    }
  }
  frame_up(432);
  gr(V0) = (u32)total;
}

}  // namespace race
