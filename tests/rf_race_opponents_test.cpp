// The opponents and the ranking: the score table's reset, ranking and
// spacing on hand-made tables, made-up runs against a scripted random
// sequence (worked out by hand), the filling and ranking passes as call
// sequences, and the player's place; every routine also runs through the
// differential rig against a map that moves every overlay routine and
// global.
#include "race_copies.h"
#include "race_diff.h"
#include "readable/race/record.h"
#include "readable/race/opponents.h"

#include <cstring>
#include <string>

namespace {

using namespace racetest;

struct OppMapRows : TestMapRows {
  static constexpr MapRun fn_runs[] = {{MAIN_END, 0x8008A800u, 0x800}};
  static constexpr MapRun gl_runs[] = {{0x8008A000u, 0x80092000u, 0x3000}};
  static constexpr MapTable fns{fn_pairs, (int)std::size(fn_pairs), fn_runs, 1, false, 0, 0};
  static constexpr MapTable gls{gl_pairs, (int)std::size(gl_pairs), gl_runs, 1, false, 0, 0};
};
using OppOv = Overlay<OppMapRows>;

constexpr u32 T = 0x80057458u;   // the score table (main-executable data)
constexpr u32 R = 0x80100000u;   // the player's rider
constexpr u32 ST = 0x80130000u;  // race settings
constexpr u32 TX = 0x80131000u;  // the two text addresses of a made-up run
constexpr u32 TEXT1 = 0x80132000u, TEXT2 = 0x80132100u;
constexpr u32 ORDER = 0x8008EA10u;

u32 line(u32 i) { return T + 12 + 168 * i; }

RaceRun diff_run(void (*sbc1)(void), void (*other)(void), const RaceState &st, const RaceMocks &mk,
                 std::vector<u32> args) {
  race_diff<OppMapRows>(sbc1, other, st, mk, args);
  return race_run<Sbc1Map>(sbc1, st, mk, args);
}
#define DIFF(name, st, mk, ...) diff_run(race::eng_##name<Sbc1>, race::eng_##name<OppOv>, st, mk, __VA_ARGS__)
#define ENGINE(f) [](const RfCall &) { race_cur_other ? race::f<OppOv>() : race::f<Sbc1>(); }

void scores(RaceState &st, u32 i, s16 s0, s16 s1) {
  st.w16(line(i) + 2, (u16)s0);
  st.w16(line(i) + 4, (u16)s1);
}
std::string guest_str(u32 a) {
  std::string s;
  for (u8 c; (c = rf_rd8(a)) != 0 && s.size() < 64; a++) s += (char)c;
  return s;
}

TEST(RaceOpponents, ResetEmptiesEveryLineButLeavesTheStage) {
  RaceState st;
  st.ptr(g::score_table, T);
  for (u32 a = T; a < T + 12 + 8 * 168; a += 4) st.w32(a, 0x5A5A5A5Au);
  RaceRun r = DIFF(opponents_reset, st, RaceMocks{}, {});
  EXPECT_TRUE(r.calls.empty());
  EXPECT_EQ(rf_rd32(T), 0u);
  EXPECT_EQ(rf_rd32(T + 4), 0u);
  EXPECT_EQ(rf_rd32(T + 8), 0x5A5A5A5Au);
  for (u32 i = 0; i < 8; i++) {
    SCOPED_TRACE(i);
    const u32 e = line(i);
    EXPECT_EQ(rf_rd16(e), 0);
    EXPECT_EQ(rf_rd16(e + 2), 0xFFFF);
    EXPECT_EQ(rf_rd16(e + 4), 0xFFFF);
    for (u32 t : {6u, 40u, 74u, 108u}) EXPECT_EQ(rf_rd8(e + t), 0) << t;
    EXPECT_EQ(rf_rd8(e + 7), 0x5A) << "only a text's first byte";
    EXPECT_EQ(rf_rd16(e + 142), 0);
    EXPECT_EQ(rf_rd32(e + 144), 0u);
    for (u32 j = 0; j < 10; j++) EXPECT_EQ(rf_rd16(e + 148 + 2 * j), 0xFFFF) << j;
  }
  // The list is written from its last entry to its first.
  u32 first = 0, last = 0;
  for (size_t k = 0; k < r.trace.size(); k++) {
    if (r.trace[k].addr == line(0) + 148 && r.trace[k].write) first = (u32)k;
    if (r.trace[k].addr == line(0) + 166 && r.trace[k].write) last = (u32)k;
  }
  EXPECT_LT(last, first);
}

TEST(RaceOpponents, RankingOrdersByModeAndKeepsTiesInIndexOrder) {
  struct Case {
    const char *what;
    s32 mode;
    s16 s0[8], s1[8];
    s32 series;
    std::vector<s32> order;
  };
  const Case cases[] = {
      {"first run, ties by index", 1, {50, 90, 50, -1, 90, 10, 0, 70}, {}, 0, {1, 4, 7, 0, 2, 5, 6, 3}},
      {"both runs", 2, {50, 90, 50, -1, 90, 10, 0, 70}, {60, -1, 0, 200, 5, 10, 0, 0}, 0, {3, 0, 4, 1, 7, 2, 5, 6}},
      // Rider 0's count is the series word (3), rider 1's the list words 4
      // and 5 of rider 0's line (1), the others' count words are -1 as
      // after a reset: they rank by index with 0.
      {"listed trick points", 3, {}, {}, 3, {1, 0, 2, 3, 4, 5, 6, 7}},
      {"a key of -998 is chosen, one of -999 never", 1, {-999, -998, 0, 0, 0, 0, 0, 0}, {}, 0, {2, 3, 4, 5, 6, 7, 1, -1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.w32(T, (u32)c.series);
    for (u32 i = 0; i < 8; i++) {
      scores(st, i, c.s0[i], c.s1[i]);
      for (u32 j = 0; j < 10; j++) st.w16(line(i) + 148 + 2 * j, 0xFFFF);
    }
    st.w16(line(0) + 148, 1);
    st.w16(line(0) + 150, 0x8005);  // not counted
    st.w16(line(0) + 152, 2);
    st.w16(line(0) + 154, 5);       // beyond the count
    st.w16(line(0) + 156, 1);       // rider 1's count: one trick
    st.w16(line(0) + 158, 0);
    st.w16(line(1) + 148, 6);
    for (u32 k = 0; k < 8; k++) st.w32(mainx::point_values + 4 * k, 100 * k);
    RaceRun r = DIFF(rank_riders, st, RaceMocks{}, {(u32)c.mode, ORDER, T});
    EXPECT_EQ(r.sp, RF_SP);
    for (u32 p = 0; p < 8; p++) {
      EXPECT_EQ((s32)rf_rd32(ORDER + 4 * p), c.order[p]) << "place " << p;
      if (c.order[p] >= 0) { EXPECT_EQ(rf_rd32(ORDER + 32 + 4 * (u32)c.order[p]), p) << "inverse of place " << p; }
    }
  }
  // Keys of -999 and below are never chosen: the place stays -1 and no
  // inverse entry is written for it; another mode ranks the frame's words.
  RaceState st;
  st.w32(T, 1);
  st.w16(line(0) + 148, 0);
  st.w32(mainx::point_values, (u32)-5000);
  for (u32 k = 0; k < 8; k++) st.w32(ORDER + 32 + 4 * k, 0x77);
  race_run<Sbc1Map>(race::eng_rank_riders<Sbc1>, st, {}, {3, ORDER, T});
  EXPECT_EQ(rf_rd32(ORDER + 28), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd32(ORDER + 32), 0x77u) << "rider 0 is placed nowhere";
  EXPECT_EQ(rf_rd32(ORDER + 32 + 4), 0u);
  RaceState frame;
  for (u32 k = 0; k < 8; k++) frame.w32(RF_SP - 40 + 4 * k, k == 5 ? 9 : 0);
  DIFF(rank_riders, frame, RaceMocks{}, {7, ORDER, T});
  EXPECT_EQ(rf_rd32(ORDER), 5u);
}

TEST(RaceOpponents, SpacingIsTwoHundredPlusTheGapUpToTwoHundred) {
  struct Case {
    s16 s0[3], s1[3];
    s16 gaps[3];
  };
  const Case cases[] = {
      {{900, 500, 100}, {-1, -1, -1}, {0, 400, 800}},      // far apart: 400 each
      {{300, 300, 300}, {0, -1, 0}, {0, 200, 400}},        // equal totals: 200
      {{300, 250, 200}, {-1, 20, 40}, {0, 230, 460}},      // runs summed, missing as 0
      {{-1, -1, 500}, {-1, -1, -1}, {0, 200, -100}},       // out of order: the difference counts
  };
  for (const Case &c : cases) {
    RaceState st;
    const u32 by_place[8] = {6, 2, 4, 0, 1, 3, 5, 7};
    for (u32 p = 0; p < 8; p++) st.w32(ORDER + 4 * p, by_place[p]);
    for (u32 k = 0; k < 3; k++) scores(st, by_place[k], c.s0[k], c.s1[k]);
    for (u32 k = 3; k < 8; k++) scores(st, by_place[k], -1, -1);
    st.w16(line(6) + 142, 0x1234);
    DIFF(opp_spacing, st, RaceMocks{}, {T, ORDER});
    for (u32 k = 0; k < 3; k++) EXPECT_EQ((s16)rf_rd16(line(by_place[k]) + 142), c.gaps[k]) << k;
  }
}

// The cap's own figure: a difference of 199 or 200 counts whole, 201 counts
// as 200; every gap written, in place order, and nothing else.
TEST(RaceOpponents, SpacingCapAtItsFigure) {
  struct Case {
    s16 totals[8];
    s16 gaps[8];
  };
  const Case cases[] = {
      {{1000, 800, 599, 400, 201, 1, 0, -1}, {0, 400, 800, 1199, 1598, 1998, 2199, 2399}},
      {{600, 399, 200, 0, -1, -1, -1, -1}, {0, 400, 799, 1199, 1399, 1599, 1799, 1999}},
  };
  for (const Case &c : cases) {
    RaceState st;
    const u32 by_place[8] = {6, 2, 4, 0, 1, 3, 5, 7};
    for (u32 p = 0; p < 8; p++) st.w32(ORDER + 4 * p, by_place[p]);
    for (u32 k = 0; k < 8; k++) scores(st, by_place[k], c.totals[k], (s16)(c.totals[k] < 0 ? -1 : 0));
    RaceRun run = DIFF(opp_spacing, st, RaceMocks{}, {T, ORDER});
    std::vector<RfIo> w;
    for (u32 k = 0; k < 8; k++) w.push_back(W(line(by_place[k]) + 142, (u16)c.gaps[k], 2));
    EXPECT_EQ(writes_of(run), w);
  }
}

TEST(RaceOpponents, ThePlayerIsAlwaysFirst) {
  RaceState st;
  st.rider(R);
  st.ptr(g::rider_ptrs, R);
  st.ptr(g::race_settings, ST);
  st.w16(ST + 20, 7);
  st.w16(R + 148, 0xFFF6);  // -10
  st.w16(R + rr::START_PLACE, 5);
  RaceMocks mk = {{0x8007D5C8, {77}}};
  RaceRun r = DIFF(update_ranking, st, mk, {});
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].a[0], 7u);
  EXPECT_EQ(r.calls[0].a[1], 0xFFFFFFF6u);
  EXPECT_EQ(rf_rd16(R + rr::START_PLACE), 1);
  const u32 sp = RF_SP - 96;
  EXPECT_EQ(rf_rd32(sp + 16), 0xFFFFFFF6u);
  EXPECT_EQ(rf_rd32(sp + 20), 1u);
  EXPECT_EQ(rf_rd32(sp + 24), 77u);
}

// ---- Made-up runs ----------------------------------------------------------------------------------

// The game's tables, filled by formula: skill and bonuses per rider, the
// landing, speed and trick values, the linked tricks, and the player's
// combination entries built from COMBOS.
void opp_tables(RaceState &st) {
  st.rider(R);
  st.ptr(g::score_table, T);
  st.ptr(g::race_settings, ST);
  for (u32 c = 0; c < 13; c++) {
    st.w16(R + rr::COMBOS + 72 * c + 6, (u16)COMBOS[c][0]);
    st.w32(0x8008C90C + 4 * c, 10 + c);
  }
  for (u32 i = 0; i < 8; i++) st.w16(0x8008C960 + 2 * i, (u16)(10 + i));
  for (u32 i = 12; i < 16; i++) st.w16(0x8008C940 + 2 * i, (u16)(8 + i));
  const s16 links[5][2] = {{23, 24}, {25, 26}, {28, 29}, {30, 31}, {32, 33}};
  for (u32 k = 0; k < 5; k++) {
    st.w16(0x8008C970 + 4 * k, (u16)links[k][0]);
    st.w16(0x8008C970 + 4 * k + 2, (u16)links[k][1]);
  }
  for (u32 v = 0; v < 2; v++)
    for (u32 h = 0; h < 8; h++) st.w16(0x8008B478 + 16 * v + 2 * h, v ? 50 : 60);
  const char crash[7] = {'C', 'h', 'u', 't', 'e', '!', 0};
  for (u32 b = 0; b < 7; b++) st.w8(0x8008B4A0 + b, (u8)crash[b]);
  st.w8(0x8008B498, ' ');
  st.w8(0x8008B499, '+');
  st.w8(0x8008B49A, ' ');
  st.w8(0x8008B49C, 0);
  st.ptr(TX, TEXT1);
  st.ptr(TX + 4, TEXT2);
}

u32 skill_at(u32 slot0, u32 v, s32 kind, u32 h) { return 0x8008B358 + (slot0 ? 96 : 0) + 48 * v + 16 * (u32)(kind - 10) + 2 * h; }

// The text routine writes a fixed text of the length asked for; strcat
// works on guest memory.
RaceMocks run_mocks(std::vector<u32> rands, u32 len0, u32 len1) {
  return {
      {0x80044D30, rands},
      {0x8006B944, {}, [len0, len1](const RfCall &c) {
         const u32 n = c.a[2] ? len1 : len0;
         for (u32 i = 0; i < n; i++) rf_wr8(c.a[1] + i, (u8)(c.a[2] ? 'b' : 'a'));
         rf_wr8(c.a[1] + n, 0);
         zel_mach->cpu.r[2] = n;
       }},
      {mainx::strcat, {}, [](const RfCall &c) {
         u32 d = c.a[0];
         while (rf_rd8(d)) d++;
         for (u32 s = c.a[1];; s++, d++) {
           rf_wr8(d, rf_rd8(s));
           if (!rf_rd8(s)) break;
         }
       }},
      {fn::checksum, {}, ENGINE(eng_checksum)},
      {fn::crash_penalty, {}, ENGINE(eng_crash_penalty)},
  };
}

struct Made {
  u8 bytes[7];  // speed, stance, spin direction, hold, trick 1, trick 2, landing
  s16 combo1, combo2, spin_pts, spins, dist;
  u32 checksum, total;
};
void expect_made(const Made &m) {
  const u32 S = RF_SP - 432 + 336;
  for (u32 b = 0; b < 7; b++) EXPECT_EQ(rf_rd8(S + b), m.bytes[b]) << "byte " << b;
  EXPECT_EQ((s16)rf_rd16(S + js::COMBO1), m.combo1);
  EXPECT_EQ((s16)rf_rd16(S + js::COMBO2), m.combo2);
  EXPECT_EQ((s16)rf_rd16(S + js::SPIN_PTS), m.spin_pts);
  EXPECT_EQ((s16)rf_rd16(S + js::SPINS), m.spins);
  EXPECT_EQ((s16)rf_rd16(S + js::DIST), m.dist);
  EXPECT_EQ(rf_rd32(S + js::TOTAL), m.checksum) << "the total before it was made distinct";
}
u32 count_calls(const RaceRun &r, u32 addr) {
  u32 n = 0;
  for (const RfCall &c : r.calls) n += c.addr == addr;
  return n;
}

TEST(RaceOpponents, AStrongRidersFirstRunMadeDistinctFromEveryTotal) {
  RaceState st;
  opp_tables(st);
  st.w16(ST + 0, 3);   // the player's slot
  st.w16(ST + 20, 10);
  st.w16(skill_at(0, 0, 10, 0), 720);  // above 700: stance without a draw
  // Totals 770, 771 and 772 are taken; the scan starts again from rider 0
  // after each raise, so rider 1's 772 is met only on the third pass.
  scores(st, 1, 772, -1);
  scores(st, 5, 770, -1);
  scores(st, 6, 700, 71);
  for (u32 i : {0u, 2u, 3u, 4u, 7u}) scores(st, i, -1, -1);
  // hold 5%3=2; landing 11%8=3; first combination 27%13=1 (trick 24, linked
  // to 23); second: 0 and 6 refused, 1 shares the base trick, 3 taken;
  // speed 6%4=2; distance 45%30=15; roll 250%100=50 below 60: clean.
  const std::vector<u32> rands = {5, 11, 27, 13, 19, 14, 16, 6, 45, 250};
  RaceRun r = DIFF(opponent_run, st, run_mocks(rands, 3, 4), {0xFFFFFFFFu, 0, TX, R + rr::COMBOS});
  EXPECT_EQ(count_calls(r, 0x80044D30), 10u);
  // q = 720 + 13 + 30 - 50 - 40 = 673: grade 4; tricks 11 and 13 + 6;
  // speed 22; 673 - 52 = 621 gives 11 half turns.
  expect_made({{22, 40, 30, 50, 11, 19, 13}, 1, 3, 550, 11, 35, 770, 773});
  EXPECT_EQ(r.v0, 773u);
  EXPECT_EQ(guest_str(TEXT1), "aaa + bbbb");
  EXPECT_EQ(rf_rd8(TEXT2), 0);
  EXPECT_EQ(rf_rd16(0x8008FE30), 0xFFFF);
  EXPECT_EQ(count_calls(r, fn::crash_penalty), 0u);
}

TEST(RaceOpponents, SecondRunsCrashOrStayCleanAfterACrash) {
  struct Case {
    const char *what;
    s16 clean_before;
    bool crashed;
  };
  const Case cases[] = {{"roll too high: crash", -1, true}, {"the first run crashed: clean", 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    opp_tables(st);
    st.w32(T, 2);      // series word: the stage bonus counts
    st.w32(T + 8, 5);  // stage
    st.w16(ST + 0, 0);
    st.w16(ST + 20, 12);
    st.w32(0x8008C908, 1);                      // variant 1, kind 12: -150
    st.w16(skill_at(1, 1, 12, 3), 600);
    st.w16(0x8008B418 + 48 + 32 + 10, 30);      // the stage bonus
    st.w16(0x8008FE30 + 6, (u16)c.clean_before);
    scores(st, 0, 500, 67);  // 567 = 167 + 400
    for (u32 i = 1; i < 8; i++) scores(st, i, -1, -1);
    // q0 = 480; stance 7%2=1: 40; hold 4%3=1: 40; landing 8%8=0: 10 and no
    // spin-direction draw; q = 410: grade 3 (7, 13); first 9%7=2 (25);
    // second 16%13=3 (26, linked to 25) refused, 12 taken; speed 3: 23;
    // distance 29+20; roll 95 not below 50.
    const std::vector<u32> rands = {7, 4, 8, 9, 16, 12, 3, 29, 195};
    RaceRun r = DIFF(opponent_run, st, run_mocks(rands, 40, 40), {400, 3, TX, R + rr::COMBOS});
    EXPECT_EQ(count_calls(r, 0x80044D30), 9u);
    if (c.crashed) {
      // The penalty keeps a third of the spin points and drops trick 2 and
      // the byte scores.
      expect_made({{23, 0, 0, 0, 12, 0, 0}, -1, -1, 83, 0, 49, 167, 168});
      EXPECT_EQ(r.v0, 168u) << "167 + 400 is rider 0's total";
      EXPECT_EQ(guest_str(TEXT1), "Chute!");
      EXPECT_EQ(rf_rd16(0x8008FE30 + 6), 0);
      EXPECT_EQ(count_calls(r, 0x8006B944), 0u);
    } else {
      expect_made({{23, 40, 0, 40, 12, 33, 10}, 2, 12, 250, 5, 49, 457, 457});
      EXPECT_EQ(r.v0, 457u);
      EXPECT_EQ(guest_str(TEXT1), std::string(40, 'a')) << "texts of 80 stay apart";
      EXPECT_EQ(count_calls(r, mainx::strcat), 0u);
      EXPECT_EQ(rf_rd16(0x8008FE30 + 6), 0xFFFF);
    }
  }
}

TEST(RaceOpponents, AWeakRiderDrawsOneTrickAndNoSpins) {
  RaceState st;
  opp_tables(st);
  st.w16(ST + 0, 3);
  st.w16(ST + 20, 10);
  st.w16(skill_at(0, 0, 10, 1), 100);
  for (u32 i = 0; i < 8; i++) scores(st, i, -1, -1);
  // stance 2%2=0; hold 0: 30; landing 13%8=5: 15, spin direction drawn odd:
  // 30; q = 115: grade 0, one of 13: 40%13=1; speed 21; distance 20; q = 83:
  // no spins, landing and spin direction dropped; roll 10 below 60.
  const std::vector<u32> rands = {2, 0, 13, 3, 40, 1, 0, 10};
  RaceRun r = DIFF(opponent_run, st, run_mocks(rands, 0, 5), {0xFFFFFFFFu, 1, TX, R + rr::COMBOS});
  EXPECT_EQ(count_calls(r, 0x80044D30), 8u);
  expect_made({{21, 0, 0, 30, 11, 0, 0}, 1, -1, 0, 0, 20, 82, 82});
  EXPECT_EQ(guest_str(TEXT1), "bbbbb") << "an empty first text gets no joining text";
  EXPECT_EQ(rf_rd8(TEXT2), 0);
}

TEST(RaceOpponents, NoSecondTrickLeftEndsTheDraw) {
  // Every combination has the same trick: no second one can differ, and
  // the draw stops with a single trick instead of running for ever.
  RaceState st;
  opp_tables(st);
  for (u32 c = 0; c < 13; c++) st.w16(R + rr::COMBOS + 72 * c + 6, 23);
  st.w16(ST + 0, 3);
  st.w16(ST + 20, 10);
  st.w16(skill_at(0, 0, 10, 0), 720);
  std::vector<u32> rands = {5, 11, 27};
  for (int i = 0; i < 64; i++) rands.push_back(5);
  rands.insert(rands.end(), {6, 45, 250});
  RaceRun r = DIFF(opponent_run, st, run_mocks(rands, 1, 1), {0xFFFFFFFFu, 0, TX, R + rr::COMBOS});
  EXPECT_EQ(count_calls(r, 0x80044D30), 3u + 64u + 3u);
  EXPECT_EQ((s16)rf_rd16(RF_SP - 432 + 336 + js::COMBO2), -1);
}

// A made-up run on each side of the figures of its skill, grade, spins,
// texts and roll: rider 1 (highest grade 2) of a first run unless given,
// the draws scripted per case.
TEST(RaceOpponents, MadeUpRunsOnEachSideOfTheirFigures) {
  struct Case {
    const char *what;
    s16 q0;
    s32 p;
    s16 clean_before;
    std::vector<u32> rands;
    u32 len0, len1;
    u32 draws;
    u8 stance, spin, landing;
    s16 spins, combo2;
    u32 names, strcats, crashes;
  };
  const std::vector<u32> two = {0, 0, 1, 0, 1, 2, 0, 0, 0};  // stance, hold, landing, spin, c1, c2, speed, distance, roll
  const std::vector<u32> one = {0, 0, 1, 0, 0, 0, 0, 0};     // stance, hold, landing, spin, c1, speed, distance, roll
  const Case cases[] = {
      {"skill 700: the stance drawn", 700, -1, -1, two, 1, 1, 9, 0, 0, 11, 11, 2, 2, 2, 0},
      {"skill 701: stance 40, spin direction 30, no draws", 701, -1, -1, {0, 1, 1, 2, 0, 0, 0}, 1, 1, 7, 40, 30, 11,
       11, 2, 2, 2, 0},
      {"skill 500: the spin direction drawn", 500, -1, -1, two, 1, 1, 9, 0, 0, 11, 7, 2, 2, 2, 0},
      {"skill 501: spin direction 30", 501, -1, -1, {0, 0, 1, 1, 2, 0, 0, 0}, 1, 1, 8, 0, 30, 11, 7, 2, 2, 2, 0},
      {"skill 550: spin direction 30", 550, -1, -1, {0, 0, 1, 1, 2, 0, 0, 0}, 1, 1, 8, 0, 30, 11, 8, 2, 2, 2, 0},
      {"skill 551: the spin direction drawn", 551, -1, -1, two, 1, 1, 9, 0, 0, 11, 8, 2, 2, 2, 0},
      {"q 119 at the spins: none, landing dropped", 168, -1, -1, one, 1, 1, 8, 0, 0, 0, 0, -1, 2, 2, 0},
      {"q 120 at the spins: one", 169, -1, -1, one, 1, 1, 8, 0, 0, 11, 1, -1, 2, 2, 0},
      {"q 200: grade 0, one trick", 219, -1, -1, two, 1, 1, 8, 0, 0, 11, 1, -1, 2, 2, 0},
      {"q 201: grade 1, two tricks", 220, -1, -1, two, 1, 1, 9, 0, 0, 11, 1, 2, 2, 2, 0},
      {"texts of 32 together: joined", 168, -1, -1, one, 16, 16, 8, 0, 0, 0, 0, -1, 2, 2, 0},
      {"texts of 33 together: apart", 168, -1, -1, one, 16, 17, 8, 0, 0, 0, 0, -1, 2, 0, 0},
      {"roll 59 under 60: clean", 168, -1, -1, {0, 0, 1, 0, 0, 0, 0, 59}, 1, 1, 8, 0, 0, 0, 0, -1, 2, 2, 0},
      {"roll 60: crash", 168, -1, -1, {0, 0, 1, 0, 0, 0, 0, 60}, 1, 1, 8, 0, 0, 0, 0, -1, 0, 0, 1},
      {"a second run after a crash: clean", 168, 0, 0, {0, 0, 1, 0, 0, 0, 0, 99}, 1, 1, 8, 0, 0, 0, 0, -1, 2, 2, 0},
      {"a first run, the flag reset first: crash", 168, -1, 0, {0, 0, 1, 0, 0, 0, 0, 99}, 1, 1, 8, 0, 0, 0, 0, -1, 0,
       0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    opp_tables(st);
    st.w16(ST + 0, 3);
    st.w16(ST + 20, 10);
    st.w16(skill_at(0, 0, 10, 1), (u16)c.q0);
    st.w16(0x8008FE30 + 2, (u16)c.clean_before);
    for (u32 i = 0; i < 8; i++) scores(st, i, -1, -1);
    RaceRun r = DIFF(opponent_run, st, run_mocks(c.rands, c.len0, c.len1), {(u32)c.p, 1, TX, R + rr::COMBOS});
    EXPECT_EQ(count_calls(r, 0x80044D30), c.draws);
    const u32 S = RF_SP - 432 + 336;
    EXPECT_EQ(rf_rd8(S + js::STANCE), c.stance);
    EXPECT_EQ(rf_rd8(S + js::SPIN_DIR), c.spin);
    EXPECT_EQ(rf_rd8(S + js::LANDING), c.landing);
    EXPECT_EQ((s16)rf_rd16(S + js::SPINS), c.spins);
    EXPECT_EQ((s16)rf_rd16(S + js::SPIN_PTS), 50 * c.spins);
    EXPECT_EQ((s16)rf_rd16(S + js::COMBO2), c.combo2);
    EXPECT_EQ(count_calls(r, 0x8006B944), c.names);
    EXPECT_EQ(count_calls(r, mainx::strcat), c.strcats);
    EXPECT_EQ(count_calls(r, fn::crash_penalty), c.crashes);
    EXPECT_EQ(rf_rd16(0x8008FE30 + 2), c.crashes ? 0 : 0xFFFF);
  }
}

class RaceOpponentsLive : public RfFixture {};

TEST_F(RaceOpponentsLive, TheRegisteredRunDrawsFromTheSharedSequence) {
  // The weak rider's run once more, as the dispatcher enters it, its
  // callees answered through the registry: the registered checksum and a
  // scripted random sequence.
  RaceState st;
  opp_tables(st);
  st.w16(ST + 0, 3);
  st.w16(ST + 20, 10);
  st.w16(skill_at(0, 0, 10, 1), 100);
  for (u32 i = 0; i < 8; i++) scores(st, i, -1, -1);
  st.lay<Sbc1Map>();
  RfMock &rand = rf_mock(0x80044D30, {2, 0, 13, 3, 40, 1, 0, 10});
  rf_mock(0x8006B944, {}, [](RfMock &) {
    const u32 buf = zel_mach->cpu.r[5], n = zel_mach->cpu.r[6] ? 5 : 0;
    for (u32 i = 0; i < n; i++) rf_wr8(buf + i, 'b');
    rf_wr8(buf + n, 0);
    zel_mach->cpu.r[2] = n;
  });
  rf_mock(mainx::strcat, {}, [](RfMock &) {
    u32 d = zel_mach->cpu.r[4];
    while (rf_rd8(d)) d++;
    for (u32 s = zel_mach->cpu.r[5];; s++, d++) {
      rf_wr8(d, rf_rd8(s));
      if (!rf_rd8(s)) break;
    }
  });
  rf_mock_readable(fn::checksum, "sbc1_checksum");
  rf_args({0xFFFFFFFFu, 1, TX, R + rr::COMBOS});
  EXPECT_EQ(rf_call("sbc1_opponent_run"), 82u);
  EXPECT_EQ(rand.calls.size(), 8u);
  EXPECT_EQ(guest_str(TEXT1), "bbbbb");
}

// ---- Filling and ranking passes ------------------------------------------------------------------------

TEST(RaceOpponents, PassesMakeUpTheRunsTheyShould) {
  struct Case {
    const char *what;
    s32 a, run, series, slot;
    std::vector<u32> riders;  // made-up runs, in order
    s32 rank_mode;            // 0: none
    bool rank_first;
  };
  // Scores: riders 2 and 5 miss run 0, riders 1 and 6 run 1; the ranking
  // puts 4, 6, 1 ahead of slot 3.
  const Case cases[] = {
      {"fill missing first runs", 0, 0, 0, 3, {2, 5}, 0, false},
      {"fill missing second runs", 5, 1, 0, 3, {1, 6}, 0, false},
      {"second run ranking pass", -1, 1, 0, 3, {4, 6, 1}, 1, true},
      {"first run of a series: trick points", -1, 0, 1, 3, {4, 6, 1}, 3, true},
      {"first run alone: everyone but the player", -1, 0, 0, 3, {0, 1, 2, 4, 5, 6, 7}, 1, false},
      {"player outside the eight: everyone", -1, 0, 0, 9, {0, 1, 2, 3, 4, 5, 6, 7}, 1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(g::rider_ptrs, R);
    st.ptr(g::score_table, T);
    st.ptr(g::race_settings, ST);
    st.w16(ST, (u16)c.slot);
    st.w32(T, (u32)c.series);
    st.w32(T + 4, (u32)c.run);
    for (u32 i = 0; i < 8; i++) scores(st, i, i == 2 || i == 5 ? -1 : (s16)(100 + i), i == 1 || i == 6 ? -1 : 50);
    const u32 order[8] = {4, 6, 1, 3, 0, 2, 5, 7};
    RaceMocks mk = {{0x80081464, {}, [order](const RfCall &k) {
                       for (u32 p = 0; p < 8; p++) {
                         rf_wr32(k.a[1] + 4 * p, order[p]);
                         rf_wr32(k.a[1] + 32 + 4 * order[p], p);
                       }
                     }},
                    {0x800692F0, {}, [](const RfCall &k) { zel_mach->cpu.r[2] = 900 + k.a[1]; }}};
    RaceRun r = DIFF(update_opponents, st, mk, {(u32)c.a});
    std::vector<u32> made;
    for (const RfCall &k : r.calls) {
      if (k.addr == 0x80081464) {
        EXPECT_EQ((s32)k.a[0], c.rank_mode);
        EXPECT_EQ(k.a[1], ORDER);
        EXPECT_EQ(k.a[2], T);
        EXPECT_EQ(made.empty(), c.rank_first);
        continue;
      }
      const u32 i = k.a[1];
      made.push_back(i);
      const u32 rr_ = c.a == -1 && c.series == 0 && c.run == 0 ? 0 : (u32)c.run;
      EXPECT_EQ(k.a[0], i == 2 || i == 5 ? 0xFFFFFFFFu : 100 + i) << "the first run's score";
      EXPECT_EQ(k.a[2], RF_SP - 64 + 16);
      EXPECT_EQ(k.a[3], R + rr::COMBOS);
      EXPECT_EQ(k.stack[0], T + 18 + 168 * i + 68 * rr_);
      EXPECT_EQ(k.stack[1], T + 52 + 168 * i + 68 * rr_);
      EXPECT_EQ(rf_rd16(line(i) + 2 + 2 * rr_), 900 + i);
    }
    EXPECT_EQ(made, c.riders);
    EXPECT_EQ(count_calls(r, 0x80081464), c.rank_mode ? 1u : 0u);
  }
}

}  // namespace
