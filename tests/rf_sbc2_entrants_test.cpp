// SBC2's entrants: the race step's timing and moves (every entrant field it
// writes), the fast-forward, the bindings, places with their announcements,
// start positions, gate times, the podium and the voice status, on eight
// hand-built entrants and three riders.
#include "race_diff.h"
#include "readable/race/entrants.h"

namespace {

using namespace racetest;

// The table addresses from SETTINGS to SEGS are scratch blocks picked by the tests; they take
// effect only once a test stores them in the pointer the engine reads, such as SETTINGS at
// 0x8009BBFC. ENT, CLOCK and DEPTH are used directly as the data's own addresses, with entrants
// ESZ bytes apart.
constexpr u32 ENT = 0x8009146Cu, ESZ = 4744, SETTINGS = 0x80136000u, BANDS = 0x80136100u, DIVS = 0x80136200u;
constexpr u32 FORKS = 0x80136300u, SEGS = 0x80137000u, CLOCK = 0x80091454u, DEPTH = 0x80091438u;
constexpr u32 RIDERS[3] = {0x80140000u, 0x80150000u, 0x80160000u};
// Entry addresses of routines that are mocked, so each test checks one routine on its own and sees
// its callees only as recorded calls with arguments.
constexpr u32 INIT = 0x80060130, RANK_RACE = 0x80060FB8, RANK_AHEAD = 0x80060CAC, RIDER_RANK = 0x80061214;
constexpr u32 LEVEL = 0x8007E4B0, VOICE = 0x8006AF74, OFF = 0x8006AF14, RAND = 0x80044D30, RATAN = 0x80025630;

u32 ent(u32 i) { return ENT + ESZ * i; }

// Eight entrants of characters 0..7 in places 1..8 on segment 20, started,
// unfinished; the three riders bound to entrants 0, 1, 2; the player in
// place 4 on segment 10.
void lay_race() {
  rf_wr32(0x8009BBFC, SETTINGS);
  rf_wr16(SETTINGS + 20, 3);
  rf_wr32(0x80091448, BANDS);
  rf_wr32(0x8008EBC0 + 12, DIVS);
  rf_wr16(DIVS, 100);
  rf_wr16(DIVS + 2, 0);
  rf_wr32(CLOCK, 50);
  rf_wr32(0x8009B988, SEGS);
  for (u32 i = 0; i < 8; i++) {
    const u32 e = ent(i);
    rf_wr16(e, 20);
    rf_wr8(e + 3, (u8)i);
    rf_wr16(e + 88, (u16)(i + 1));
    rf_wr16(e + 92, 100);
    rf_wr16(e + 96, 25);
    rf_wr16(e + 98, 3);
    // 0xFFFF reads as -1 in these signed fields: at +100 no countdown is left, so the entrant has
    // started, and at +102 there is no finish time.
    rf_wr16(e + 100, 0xFFFF);
    rf_wr16(e + 102, 0xFFFF);
    rf_wr32(e + 104, 100000);
    // 128 keeps all entrants out of the near view, so the step does not relocate them unless a
    // test lowers a depth.
    rf_wr8(DEPTH + i, 128);
  }
  for (u32 r = 0; r < 3; r++) {
    rf_wr32(0x8009B9A8 + 4 * r, RIDERS[r]);
    // The binding at +18728 ties rider r to entrant r. The rider's own segment (+60) and place
    // (+18724) differ from the entrant's laid 20 and r + 1 on purpose, so a test can tell which of
    // the two was the source.
    rf_wr32(RIDERS[r] + 18728, ent(r));
    rf_wr16(RIDERS[r] + 60, (u16)(10 + r));
    rf_wr16(RIDERS[r] + 18724, (u16)(4 + r));
    // Each rider gets its own block 0x100 bytes apart; rider 1's is 0x80138100, where the camera
    // number is laid in the re-binding test.
    rf_wr32(RIDERS[r] + 1752, 0x80138000 + 0x100 * r);
  }
}

// The fields of entrant i the race step may write.
struct EntrantAfter {
  s16 segment, frames, step, countdown, finish, place;
};
// Lists all six fields even where the expected value equals the laid one, so an entrant that
// should stay put is checked as well as one that moves.
std::vector<Put> entrant_puts(u32 i, const EntrantAfter &a) {
  const u32 e = ent(i);
  return {{e, 2, (u16)a.segment},         {e + 96, 2, (u16)a.frames}, {e + 98, 2, (u16)a.step},
          {e + 100, 2, (u16)a.countdown}, {e + 102, 2, (u16)a.finish}, {e + 88, 2, (u16)a.place}};
}

using Sbc2Entrants = RfFixture;

// ---- Race step ------------------------------------------------------------------------

TEST_F(Sbc2Entrants, StepTimingFollowsThePlayersBand) {
  struct Case {
    s16 band;
    // Expected frames per segment by the entrant's place against the player's. A band of 10 raises
    // only those ahead (25 to 28), and -10 lowers only those behind (25 to 21). zero_divisor is
    // for entrant 7, whose route has divisor 0 and must still give a defined result.
    s16 ahead, same, behind, zero_divisor;
  } cases[] = {{10, 28, 25, 25, 0}, {-10, 25, 25, 21, -1}, {0, 25, 25, 25, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.band);
    // SetUp runs again for each case so that memory and recorded calls from the previous case do
    // not leak into this one.
    SetUp();
    lay_race();
    // The band table holds one halfword per place, so place 4 is index 3, byte offset 6.
    rf_wr16(BANDS + 6, (u16)c.band);  // the player's place 4
    rf_wr16(ent(7) + 94, 1);          // its route's divisor is 0
    rf_mock(RANK_RACE);
    // With -1 as the first argument the unbound entrants keep their laid step of 3, so only the
    // timing is seen. The next test passes 0 and expects them to count steps and move.
    run("sbc2_race_step", {0xFFFFFFFFu, 0});
    std::vector<Put> want;
    for (u32 i = 0; i < 8; i++) {
      // The group follows the places laid in the entrants: 0 to 2 hold places 1 to 3 and count as
      // ahead of place 4, although the step then stores their riders' places 4 to 6 in the same
      // field.
      const s16 frames = i == 7 ? c.zero_divisor : i < 3 ? c.ahead : i == 3 ? c.same : c.behind;
      const s16 seg = i < 3 ? (s16)(10 + i) : 20, place = i < 3 ? (s16)(4 + i) : (s16)(i + 1);
      // A bound entrant takes its segment and place from its rider, and its step becomes half its
      // frames, rounded down: 28 gives 14 and 25 gives 12.
      const s16 step = i < 3 ? (s16)(frames / 2) : 3;
      for (const Put &p : entrant_puts(i, {seg, frames, step, -1, -1, place})) want.push_back(p);
    }
    expect_writes(want);
    expect_calls({{RANK_RACE, {}}});
  }
}

TEST_F(Sbc2Entrants, StepMovesEntrantsOutOfTheNearViewAndAlongTheirSchedule) {
  lay_race();
  rf_wr32(CLOCK, 0xFFFFFFFFu);
  rf_wr32(0x8009A958, FORKS);
  rf_wr32(0x8009A95C, 2);
  // Each fork is an 8-byte record with its segment, the next one and the alternative. Entrant 6
  // stands on 20 with route 1, so it must go to 40 and not to 21.
  const s16 forks[2][3] = {{5, 6, -1}, {20, 21, 40}};
  for (u32 i = 0; i < 2; i++)
    for (u32 k = 0; k < 3; k++) rf_wr16(FORKS + 8 * i + 2 * k, (u16)forks[i][k]);
  // 3: ahead of the player, near; 4: ahead, finish below the player + 3;
  // 5: behind, near; 6: far, due, on the fork's alternative; 7: due at its
  // finish, stamped with the clock that 1 (in place 1) has just started; 1's
  // entrant reaches its finish segment before that (the clock still -1).
  rf_wr8(DEPTH + 3, 1);
  rf_wr8(DEPTH + 4, 2);
  rf_wr16(ent(4) + 92, 12);
  rf_wr8(DEPTH + 5, 0);
  rf_wr16(ent(6) + 98, 25);
  rf_wr16(ent(6) + 94, 1);
  // Route 1 needs a usable divisor here, because entrant 6 takes its frames from it; with 100 it
  // gets the same 25 as route 0.
  rf_wr16(DIVS + 2, 100);
  rf_wr16(ent(7) + 98, 30);
  rf_wr16(ent(7), 99);
  rf_wr16(ent(1) + 92, 11);
  rf_wr16(ent(2) + 100, 6);
  rf_wr16(RIDERS[1] + 18724, 1);
  rf_wr16(ent(3) + 88, 2);
  rf_wr16(ent(4) + 88, 3);
  rf_wr16(ent(0) + 100, 0);
  rf_mock(RANK_RACE);
  // Both binding routines are mocked so that either choice would be recorded. The clock goes from
  // -1 to 0 inside this step, and the in-race routine is the one expected.
  rf_mock(RANK_AHEAD);
  run("sbc2_race_step", {0, 0});
  std::vector<Put> want;
  // The player is on segment 10. Entrant 3 is put at 10 + 3 = 13, entrant 4 at one before its
  // finish segment 12, and entrant 5 at 10 - 2 = 8. These three end with step 1, not 3 + 1, so the
  // move restarts their count. Entrants 6 and 7 have reached their 25 frames and advance with step
  // 0.
  const EntrantAfter after[8] = {
      {10, 25, 12, -1, -1, 4}, {11, 25, 12, -1, -1, 1}, {12, 25, 12, 5, -1, 6}, {13, 25, 1, -1, -1, 2},
      {11, 25, 1, -1, -1, 3},  {8, 25, 1, -1, -1, 6},    {40, 25, 0, -1, -1, 7}, {100, 25, 0, -1, 0, 8},
  };
  for (u32 i = 0; i < 8; i++)
    for (const Put &p : entrant_puts(i, after[i])) want.push_back(p);
  // Entrant 0's countdown of 0 becomes -1, and entrant 2's goes from 6 to 5, while the clock
  // starts at 0. That 0 is the finish time entrant 7 gets.
  want.push_back({CLOCK, 4, 0});
  expect_writes(want);
  expect_calls({{RANK_RACE, {}}});
}

TEST_F(Sbc2Entrants, FastForwardRunsStepsUntilThePlayerIsDue) {
  lay_race();
  rf_wr16(ent(0) + 100, 183);
  rf_wr32(CLOCK, 0xFFFFFFFFu);
  // The mock stands in for one race step: the countdown drops by one, and at 182 the clock starts.
  // Traced: 182 leaves the clock at 0, raised to 1; 181 raises it to 2; 180 ends the loop before
  // another raise. That makes three calls and a final clock of 2.
  rf_mock(0x80060748, {}, [](RfMock &) {
    rf_wr16(ent(0) + 100, (u16)(rf_rd16(ent(0) + 100) - 1));
    if (rf_rd16(ent(0) + 100) == 182) rf_wr32(CLOCK, 0);
  });
  run("sbc2_race_fast_forward", {});
  expect_calls({{0x80060748, {0, 0xFFFFFFFFu}}, {0x80060748, {0, 0xFFFFFFFFu}}, {0x80060748, {0, 0xFFFFFFFFu}}});
  EXPECT_EQ(rf_rd32(CLOCK), 2u) << "raised after each step short of 180 once it runs";
  // A start already closer than 180 ends at the first step.
  SetUp();
  lay_race();
  rf_wr16(ent(0) + 100, 100);
  // This mock changes nothing, so the single call shows that the step runs before the countdown is
  // tested.
  rf_mock(0x80060748);
  run("sbc2_race_fast_forward", {});
  EXPECT_EQ(rf_calls.size(), 1u);
}

// ---- Bindings --------------------------------------------------------------------------

TEST_F(Sbc2Entrants, PreStartBindingTakesTheEntrantsAroundTheFirstWaiting) {
  struct Case {
    const char *what;
    std::vector<s16> segs, countdowns;
    // Entrants bound to riders 1 and 2 beforehand. They decide whether INIT is needed: with 4 and
    // 3 already bound, the same race that makes two calls in the first case makes none.
    u32 bound1, bound2;
    std::vector<Want> calls;
    // Expected entrant at each position, by rising segment, so position 0 is the one furthest
    // back. The default fits the cases that share the segments 5, 9, 8, 7, 6, 4, 3, 2.
    std::vector<u32> order = {7, 6, 5, 0, 4, 3, 2, 1};
  } cases[] = {
      {"around position 3", {5, 9, 8, 7, 6, 4, 3, 2}, {-1, -1, -1, -1, 5, -1, -1, -1}, 1, 2,
       {{INIT, {RIDERS[1], ent(0) + 0, 0, 0}}}},
      {"kept bindings are swapped into place", {5, 9, 8, 7, 6, 4, 3, 2}, {-1, -1, -1, -1, 5, -1, -1, -1}, 4, 3, {}},
      {"first waiting at the start", {5, 9, 8, 7, 6, 4, 3, 2}, {-1, -1, -1, -1, -1, -1, -1, 7}, 1, 2, {}},
      // The player waits at position 3: the window starts one before it
      // (entrant 5), skips the player and ends on entrant 4.
      {"the player first to wait", {5, 9, 8, 7, 6, 4, 3, 2}, {3, -1, -1, -1, 5, -1, -1, -1}, 1, 2,
       {{INIT, {RIDERS[1], ent(5), 0xFFFFFFFFu, 0}}, {INIT, {RIDERS[2], ent(4), 0xFFFFFFFFu, 0}}}},
      // Segments of 256 and more come after all others, by segment then
      // index; 255 is still ranked first.
      {"segments past 255 last, by segment", {5, 300, 280, 255, 256, 300, 3, 2}, {-1, -1, -1, -1, -1, -1, -1, 7},
       1, 2, {{INIT, {RIDERS[1], ent(7), 0xFFFFFFFFu, 0}}, {INIT, {RIDERS[2], ent(6), 0xFFFFFFFFu, 0}}},
       {7, 6, 0, 3, 4, 2, 1, 5}},
  };
  // Case 1: order by segment 7,6,5,0,4,3,2,1; first waiting is 4 at position 4:
  // candidates 0 (player, skipped), 4, 3.
  cases[0].calls = {{INIT, {RIDERS[1], ent(4), 0xFFFFFFFFu, 0}}, {INIT, {RIDERS[2], ent(3), 0xFFFFFFFFu, 0}}};
  // Case 3: entrant 7 waits at position 0: candidates 7, 6 (position 2 not needed).
  cases[2].calls = {{INIT, {RIDERS[1], ent(7), 0xFFFFFFFFu, 0}}, {INIT, {RIDERS[2], ent(6), 0xFFFFFFFFu, 0}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    lay_race();
    for (u32 i = 0; i < 8; i++) {
      rf_wr16(ent(i), (u16)c.segs[i]);
      rf_wr16(ent(i) + 100, (u16)c.countdowns[i]);
    }
    rf_wr32(RIDERS[1] + 18728, ent(c.bound1));
    rf_wr32(RIDERS[2] + 18728, ent(c.bound2));
    rf_mock(INIT);
    run("sbc2_rank_ahead", {});
    expect_calls(c.calls);
    // The routine's working arrays are read from its stack frame after it returns, 168 bytes below
    // the caller's: position to entrant at +96, and eight words at +48 that must each end as 4096.
    // A change of the frame layout breaks these checks even when the bindings are right.
    const u32 sp = RF_SP - 168;
    for (u32 p = 0; p < 8; p++) EXPECT_EQ(rf_rd32(sp + 96 + 4 * p), c.order[p]) << p;
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, sp);
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd32(sp + 48 + 4 * i), 4096u);
  }
}

TEST_F(Sbc2Entrants, InRaceBindingByFinishOrViewDepth) {
  struct Case {
    s16 finish1, finish2;
    u8 depth1, depth2;
    s32 clock;
    // An unfinished entrant gives a call once its depth passes 2. A finished one goes by time
    // instead: finish 70 gives a call at clock 96, 26 later, but not at 95. Finish 0xFFF0 is -16,
    // and 10 + 16 is also 26, yet no call is expected, so a negative finish counts as unfinished.
    std::vector<Want> calls;
  } cases[] = {
      {-1, -1, 2, 2, 100, {}},
      {-1, -1, 3, 2, 100, {{RIDER_RANK, {RIDERS[1], 0, 2, 0}}}},
      {70, -1, 0, 9, 96, {{RIDER_RANK, {RIDERS[1], 0, 2, 0xFFFFFFFFu}}, {RIDER_RANK, {RIDERS[2], 0, 1, 0}}}},
      {70, -1, 0, 0, 95, {}},
      {(s16)0xFFF0, -1, 0, 0, 10, {}},
  };
  for (const Case &c : cases) {
    SetUp();
    lay_race();
    rf_wr16(ent(1) + 102, (u16)c.finish1);
    rf_wr16(ent(2) + 102, (u16)c.finish2);
    rf_wr8(DEPTH + 1, c.depth1);
    rf_wr8(DEPTH + 2, c.depth2);
    rf_wr32(CLOCK, (u32)c.clock);
    rf_mock(RIDER_RANK);
    run("sbc2_rank_race", {});
    expect_calls(c.calls);
  }
}

TEST_F(Sbc2Entrants, OneRiderTakesTheNearestUnfinishedEntrant) {
  struct Case {
    const char *what;
    u32 mode;
    std::vector<u8> depth;
    s16 cam;
    // Entrants 0 and 2 are never the choice, even at depth 0, because they belong to the player
    // and to the other rider passed in the arguments.
    u32 chosen;  // 8: none
    bool moved;
    std::vector<s16> segs = {};  // none: all on segment 20
    s16 bound_finish_segment = 100;
    u8 finished = 0;  // entrants by bit, finished at clock 70
  } cases[] = {
      {"nearest by view depth, moved on when behind", 0, {0, 128, 0, 5, 2, 9, 128, 128}, 0, 4, true},
      {"equal depth keeps the one level with the player", 0, {0, 128, 0, 3, 3, 3, 128, 128}, 0, 3, false},
      {"its own entrant near: nothing", 0, {0, 0, 0, 5, 2, 9, 128, 128}, 0, 8, false},
      {"camera 3 is never re-bound", 0, {0, 128, 0, 5, 2, 9, 128, 128}, 3, 4, true},
      {"nothing within 64", 0, {0, 65, 0, 65, 65, 65, 65, 65}, 0, 8, false},
      {"a depth of 64 is within 64", 0, {0, 65, 0, 64, 65, 65, 65, 65}, 0, 3, false},
      // Mode -1 (its own entrant finished): within its finish segment's
      // number of segments of the player, either way.
      {"5 segments ahead of the player, threshold 5", 0xFFFFFFFFu, {0, 128, 0, 128, 128, 128, 128, 128}, 0, 3, false,
       {20, 20, 20, 25, 70, 70, 70, 70}, 5, 0x02},
      {"6 segments ahead", 0xFFFFFFFFu, {0, 128, 0, 128, 128, 128, 128, 128}, 0, 8, false,
       {20, 20, 20, 26, 70, 70, 70, 70}, 5, 0x02},
      {"5 segments behind", 0xFFFFFFFFu, {0, 128, 0, 128, 128, 128, 128, 128}, 0, 3, false,
       {20, 20, 20, 15, 70, 70, 70, 70}, 5, 0x02},
      {"6 segments behind", 0xFFFFFFFFu, {0, 128, 0, 128, 128, 128, 128, 128}, 0, 8, false,
       {20, 20, 20, 14, 70, 70, 70, 70}, 5, 0x02},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    lay_race();
    // The player in place 4 is level with entrant 3 and ahead of entrant 4. That is why choosing 4
    // also moves it from segment 20 to 21, while choosing 3 moves nothing.
    rf_wr16(ent(0) + 88, 4);
    for (u32 i = 0; i < 8; i++) {
      rf_wr8(DEPTH + i, c.depth[i]);
      if (!c.segs.empty()) rf_wr16(ent(i), (u16)c.segs[i]);
      if (c.finished >> i & 1) rf_wr16(ent(i) + 102, 70);
    }
    // In mode -1 this value is the allowed distance, measured from the player's entrant on segment
    // 20 and not from the rider's own segment 10: 25 and 15 pass with 5, while 26 and 14 do not.
    rf_wr16(ent(1) + 92, (u16)c.bound_finish_segment);
    rf_wr16(0x80138100, (u16)c.cam);
    rf_mock(INIT);
    run("sbc2_rider_rank", {RIDERS[1], 0, 2, c.mode});
    std::vector<Want> w;
    // Camera 3 holds back only the INIT call; the segment write of the chosen entrant is still
    // expected below.
    if (c.chosen < 8 && c.cam != 3) w.push_back({INIT, {RIDERS[1], ent(c.chosen), 0xFFFFFFFFu, 0xFFFFFFFFu}});
    expect_calls(w);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 40);
    std::vector<Put> want;
    if (c.moved) want.push_back({ent(c.chosen), 2, 21});
    expect_writes(want);
  }
}

// ---- Places ------------------------------------------------------------------------------

TEST_F(Sbc2Entrants, PlacesByFinishProgressCountdownAndRemainder) {
  lay_race();
  // 6 finished at 30, 2 finished at 20; by progress: 0 (200), then 1/3/4
  // on segment 20 (level 150): 4 waits, 1 and 3 started with 3 fewer steps
  // left; 5 (100), 7 (100, later), ... 
  const s16 fin[8] = {-1, -1, 20, -1, -1, -1, 30, -1};
  const s16 seg[8] = {30, 20, 5, 20, 20, 10, 5, 10};
  const s16 cd[8] = {-1, -1, -1, -1, 4, -1, -1, -1};
  const s16 step[8] = {0, 3, 0, 10, 0, 0, 0, 0};
  for (u32 i = 0; i < 8; i++) {
    rf_wr16(ent(i), (u16)seg[i]);
    rf_wr16(ent(i) + 102, (u16)fin[i]);
    rf_wr16(ent(i) + 100, (u16)cd[i]);
    rf_wr16(ent(i) + 98, (u16)step[i]);
  }
  rf_wr16(ent(0) + 88, 3);
  // The level depends on the segment argument, so the handler sets the result register r[2]
  // itself. Only the six unfinished entrants may ask for a level.
  RfMock &lv = rf_mock(LEVEL, {}, [](RfMock &m) {
    const u32 s = m.calls.back().a[1];
    zel_mach->cpu.r[2] = s == 30 ? 200 : s == 20 ? 150 : 100;
  });
  rf_mock(OFF, {0xFFFFFFFFu});
  rf_mock(RAND, {1});
  rf_mock(VOICE);
  rf_mock(RATAN);
  rf_wr16(0x8008EC08, 0);
  run("sbc2_update_ranking", {});
  EXPECT_EQ(lv.calls.size(), 6u);
  // On level 150, entrant 3 has 25 - 10 = 15 frames left and beats entrant 1 with 22; entrant 4
  // still waits and comes after both. Entrants 5 and 7 are equal in every key and stay in index
  // order.
  const s16 place[8] = {3, 5, 1, 4, 6, 7, 2, 8};
  std::vector<Put> want;
  for (u32 i = 0; i < 8; i++) want.push_back({ent(i) + 88, 2, (u16)place[i]});
  for (u32 r = 0; r < 3; r++) want.push_back({RIDERS[r] + 18724, 2, (u16)place[r]});
  // The inverse of the place array: the byte at index p names the entrant in place p + 1. Both
  // tables and the riders' copies must agree after a ranking.
  const u8 by_place[8] = {2, 6, 0, 3, 1, 4, 5, 7};
  for (u32 p = 0; p < 8; p++) want.push_back({0x80091440 + p, 1, by_place[p]});
  expect_writes(want);
  // Same place as before: no announcement, the timer stays 0.
  expect_calls({{LEVEL, {3, 30}}, {LEVEL, {3, 20}}, {LEVEL, {3, 20}}, {LEVEL, {3, 20}}, {LEVEL, {3, 10}},
                {LEVEL, {3, 10}}, {OFF, {0x20000}}});
}

TEST_F(Sbc2Entrants, PlaceChangesAreAnnouncedWhileTheVoiceIsSilent) {
  struct Case {
    s16 old_place, pseg;
    u32 voice_off;
    // The timer spaces out announcements. An announcement leaves it at 49 in the same run. While
    // it runs it only counts down, 7 to 6, and a place change passes without a word even if the
    // voice is silent.
    s16 timer;
    std::vector<Want> calls;
    s16 timer_after;
  } cases[] = {
      {5, 100, 0xFFFFFFFFu, 0, {{RAND, {}}, {VOICE, {11}}}, 49},
      {1, 50, 0xFFFFFFFFu, 0, {{RAND, {}}, {VOICE, {23}}}, 49},
      {1, 100, 0xFFFFFFFFu, 0, {}, 0},
      {5, 100, 0, 0, {}, 0},
      {5, 100, 0xFFFFFFFFu, 7, {}, 6},
      {5, 100, 0, 7, {}, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.old_place << " timer " << c.timer);
    SetUp();
    lay_race();
    // The others stand on 99 down to 93, so the player's segment alone sets the new place: 100
    // puts it first and 50 puts it eighth.
    for (u32 i = 0; i < 8; i++) rf_wr16(ent(i), (u16)(i == 0 ? c.pseg : 100 - i));
    rf_wr16(ent(0) + 88, (u16)c.old_place);
    rf_wr16(0x8008EC08, (u16)c.timer);
    rf_mock(LEVEL, {}, [](RfMock &m) { zel_mach->cpu.r[2] = m.calls.back().a[1]; });
    rf_mock(OFF, {c.voice_off});
    rf_mock(RAND, {1});
    rf_mock(VOICE);
    run("sbc2_update_ranking", {});
    std::vector<Want> w;
    // The voice status is expected to be asked for in every case, also while the timer is still
    // running.
    for (u32 i = 0; i < 8; i++) w.push_back({LEVEL, {3, i == 0 ? (u32)c.pseg : 100 - i}});
    w.push_back({OFF, {0x20000}});
    w.insert(w.end(), c.calls.begin(), c.calls.end());
    expect_calls(w);
    EXPECT_EQ((s16)rf_rd16(0x8008EC08), c.timer_after);
  }
}

TEST_F(Sbc2Entrants, FullRidersOnOneSegmentAreOrderedByTheirPositions) {
  struct Case {
    u32 ratan_riders, ratan_course;
    s16 place0, place1;
  } cases[] = {{100, 0, 2, 1}, {2000, 0, 1, 2}, {1024, 0, 1, 2}, {1025, 0, 1, 2}};
  // Entrant 1 has fewer steps left, so the schedule puts it first; each pair
  // is seen both ways (at exactly a quarter turn both ways count as ahead).
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ratan_riders);
    SetUp();
    lay_race();
    for (u32 i = 0; i < 8; i++) rf_wr16(ent(i), (u16)(i < 2 ? 50 : 40 - i));
    rf_wr16(ent(0) + 98, 0);
    rf_wr16(ent(1) + 98, 10);
    // The course direction at segment 50 runs to the segment named at +12, which is 52, not to 51
    // at +16. The expected arguments below are therefore 1300 - 1000 = 300 and 2700 - 2000 = 700.
    rf_wr16(SEGS + 56 * 50 + 12, 52);
    rf_wr16(SEGS + 56 * 50 + 14, 0xFFFF);
    rf_wr16(SEGS + 56 * 50 + 16, 51);
    rf_wr32(SEGS + 56 * 50, 1000);
    rf_wr32(SEGS + 56 * 50 + 8, 2000);
    rf_wr32(SEGS + 56 * 52, 1300);
    rf_wr32(SEGS + 56 * 52 + 8, 2700);
    rf_wr32(RIDERS[0] + 132, 10);
    rf_wr32(RIDERS[0] + 140, 20);
    rf_wr32(RIDERS[1] + 132, 50);
    rf_wr32(RIDERS[1] + 140, 90);
    rf_mock(LEVEL, {}, [](RfMock &m) { zel_mach->cpu.r[2] = m.calls.back().a[1]; });
    rf_mock(OFF);
    // Four answers for one pair seen both ways: rider angle and course angle, then the rider angle
    // turned by half a turn (2048) and the course again. At 100 rider 1 lies ahead of rider 0,
    // which overrides the schedule only when the angle says so.
    rf_mock(RATAN, {c.ratan_riders, c.ratan_course, c.ratan_riders + 2048, c.ratan_course});
    run("sbc2_update_ranking", {});
    EXPECT_EQ((s16)rf_rd16(ent(0) + 88), c.place0);
    EXPECT_EQ((s16)rf_rd16(ent(1) + 88), c.place1);
    const RfMock &ra = rf_mock_at(RATAN);
    // Stops the test here if the pair was not compared by position, since the lines below index
    // the recorded calls.
    ASSERT_GE(ra.calls.size(), 2u);
    EXPECT_EQ(ra.calls[0].a[0], 40u);
    EXPECT_EQ(ra.calls[0].a[1], 70u);
    EXPECT_EQ(ra.calls[1].a[0], 300u);
    EXPECT_EQ(ra.calls[1].a[1], 700u);
  }
}

// ---- Start positions, gates, podium, voice ---------------------------------------------

TEST_F(Sbc2Entrants, StartPositionByColumnAndMirror) {
  struct Case {
    s32 column;
    u32 mirror;
    u32 x;
    s32 z;
  } cases[] = {{0, 0, 0xFF9C, -200}, {-1, 0, 300, 400}, {1, 0, 500, -600}, {7, 0xFFFFFFFFu, (u32)-500, -600},
               {0, 0xFFFFFFFFu, (u32)-0xFF9C, -200}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.column);
    SetUp();
    const u32 r = RIDERS[0], row = 12 * 3;
    const s32 xs[3] = {300, -100, 500}, zs[3] = {400, -200, -600};
    for (u32 k = 0; k < 3; k++) {
      // The upper halves are filled with a pattern to show that only the low 16 bits of each table
      // word are used.
      rf_wr32(0x8008D66C + row + 4 * k, 0xABCD0000u | (u16)xs[k]);
      rf_wr32(0x8008D72C + row + 4 * k, 0x12340000u | (u16)zs[k]);
    }
    rf_wr32(0x8008F2E4, c.mirror);
    // The mock fills the 88 bytes at +40 of the rider. The routine must then copy them to +128,
    // directly behind, so the copy has to come after this call.
    rf_mock(0x8006AD00, {}, [](RfMock &m) {
      for (u32 i = 0; i < 88; i++) rf_wr8(m.calls.back().a[0] + 40 + i, (u8)(i + 1));
    });
    run("sbc2_place_at_start", {r, 3, (u32)c.column});
    expect_calls({{0x8006AD00, {r, 1, c.x, 0, (u32)c.z}}});
    EXPECT_EQ(rf_calls[0].sp, RF_SP - 416);
    for (u32 i = 0; i < 88; i++) EXPECT_EQ(rf_rd8(r + 128 + i), (u8)(i + 1)) << i;
  }
}

TEST_F(Sbc2Entrants, GateTimesBonusesAndCues) {
  constexpr u32 SND = 0x80016768, REC = 0x80136800u;
  struct Case {
    const char *what;
    s16 gate, prev, place;
    u32 ctrl_rider;  // which rider passes (0 the player)
    std::vector<Want> calls;
    // The bonus for a passed gate is record word gate - 1, so gate 2 gives 222 and gate 3 gives
    // 333; gate 1 and the finish add nothing. Only the player earns it or triggers sounds.
    u32 bonus;
    std::vector<Put> extra;
  } cases[] = {
      {"just started", 1, 0, 4, 0, {}, 0, {{RIDERS[0] + 2020, 4, 0xFFFFFFFFu}}},
      {"gate 2 in place 1", 2, 1, 1, 0, {{RAND, {}}, {SND, {25}}, {RAND, {}}, {SND, {27}}}, 222,
       {{RIDERS[0] + 2016, 4, 0}, {0x8009A944 + 8, 4, 12345}}},
      {"gate 3 in place 4", 3, 2, 4, 0, {{RAND, {}}, {SND, {25}}}, 333, {{RIDERS[0] + 2016, 4, 0}}},
      {"gate 2 in place 7", 2, 1, 7, 0, {{RAND, {}}, {SND, {25}}, {RAND, {}}, {SND, {29}}}, 222,
       {{RIDERS[0] + 2016, 4, 0}}},
      {"finish", 4, 3, 4, 0, {}, 0, {{RIDERS[0] + 3620, 4, 12345}, {0x80091450, 4, 5}}},
      {"past the finish", 5, 4, 4, 0, {}, 0, {{0x80091450, 4, 5}}},
      {"computer rider at gate 2", 2, 1, 4, 1, {}, 0, {{RIDERS[1] + 2016, 4, 0}}},
      {"computer rider at the finish", 4, 3, 4, 1, {}, 0, {{RIDERS[1] + 3620, 4, 12345}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    lay_race();
    rf_wr32(0x8009B980, REC);
    rf_wr32(REC, 111);
    rf_wr32(REC + 4, 222);
    rf_wr32(REC + 8, 333);
    for (u32 r = 0; r < 3; r++) {
      // Equal gate and previous gate mean nothing was passed, so the two riders not under test
      // must stay silent and unwritten.
      rf_wr16(RIDERS[r] + 3262, 9);
      rf_wr16(RIDERS[r] + 3264, 9);
      rf_wr32(RIDERS[r] + 2020, 1);
    }
    rf_wr16(ent(0) + 88, (u16)c.place);
    const u32 R = RIDERS[c.ctrl_rider];
    rf_wr16(R + 3262, (u16)c.gate);
    rf_wr16(R + 3264, (u16)c.prev);
    rf_wr32(R + 2020, 0);
    rf_wr16(R + 18724, (u16)c.place);
    rf_mock(RAND, {1});
    rf_mock(SND);
    // The first argument is a running total that comes back with the bonus added; the second is
    // the time stored for the gate.
    EXPECT_EQ(run("sbc2_gates_update", {1000, 12345}), 1000 + c.bonus);
    expect_calls(c.calls);
    std::vector<Put> want = c.extra;
    // Gate times sit at +3608 + 4 * gate, and the shared table at 0x8009A944 is written only by a
    // rider in place 1. The finish stores to +3620, the slot gate 3 uses.
    if (c.gate <= 3) want.push_back({R + 3608 + 4 * (u32)c.gate, 4, 12345});
    if (c.gate <= 3 && c.place == 1) want.push_back({0x8009A944 + 4 * (u32)c.gate, 4, 12345});
    expect_writes(want);
  }
}

TEST_F(Sbc2Entrants, PodiumInsertsThePlayerAmongTheComputers) {
  struct Case {
    const char *what;
    s16 player, races;
    std::vector<std::vector<s16>> lists;  // point indices per character
    // The returned value is the player's rank counted from 0. In the first case the player has 10
    // + 6 = 16, as does character 7, against 20 for character 0, so the result is 1 with 0, 2, 7
    // on the podium.
    u32 k;
    s16 first, second, third;
  } cases[] = {
      {"a tie ranks the player ahead", 2, 2, {{0, 0}, {1, 1}, {0, 1}, {3, 3}, {2, 2}, {-1, 3}, {3, -1}, {1, 0}}, 1, 0, 2, 7},
      {"no races: player, then the lowest numbers", 5, 0, {{0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}}, 0, 5, 0, 1},
      {"off the podium", 7, 1, {{0}, {0}, {0}, {0}, {1}, {1}, {1}, {2}}, 7, 0, 1, 2},
      {"negative indices add nothing", 0, 2, {{0, -2}, {1, 1}, {1, 1}, {3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}}, 2, 1, 2, 0},
  };
  const s16 points[4] = {10, 6, 4, 1};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    rf_wr32(0x8009BBFC, SETTINGS);
    rf_wr16(SETTINGS, (u16)c.player);
    rf_wr16(SETTINGS + 42, (u16)c.races);
    rf_wr32(0x8009BBAC, 0x80137800);
    for (u32 i = 0; i < 4; i++) rf_wr16(0x80010CD4 + 2 * i, (u16)points[i]);
    // If a negative index were used, one of these large values would enter the total and lift that
    // character to the top.
    rf_wr16(0x80010CD4 - 2, 0x7777);  // what a negative index would reach
    rf_wr16(0x80010CD4 - 4, 0x7777);
    for (u32 i = 0; i < 8; i++)
      for (u32 j = 0; j < c.lists[i].size(); j++) rf_wr16(0x80137800 + 168 * i + 160 + 2 * j, (u16)c.lists[i][j]);
    const u32 RES = 0x8009BBEC;
    EXPECT_EQ(run("sbc2_podium", {RES}), c.k);
    expect_writes({{RES, 2, (u16)c.first}, {RES + 2, 2, (u16)c.second}, {RES + 4, 2, (u16)c.third}});
  }
}

TEST_F(Sbc2Entrants, VoiceStatusAndPlayerPlace) {
  // Statuses 0 and 3 count as off and give all ones; 1 and 2 give 0.
  const u32 status[4] = {0, 1, 3, 2}, result[4] = {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0};
  for (int i = 0; i < 4; i++) {
    SetUp();
    RfMock &m = rf_mock(0x8003F714, {status[i]});
    EXPECT_EQ(run("sbc2_voiceIsOff", {0x20000}), result[i]);
    ASSERT_EQ(m.calls.size(), 1u);
    EXPECT_EQ(m.calls[0].a[0], 0x20000u);
    EXPECT_EQ(m.calls[0].sp, RF_SP - 24);
  }
  SetUp();
  lay_race();
  // The place is returned as a signed halfword: 0xFFFE must come back as 0xFFFFFFFE.
  rf_wr16(RIDERS[0] + 18724, 0xFFFE);
  EXPECT_EQ(run("sbc2_player_rank", {}), 0xFFFFFFFEu);
}

// ---- Every routine under a moved map ------------------------------------------------

TEST(Sbc2EntrantsRig, EveryRoutineUnderAMovedMap) {
  RaceState st;
  // Addresses go in through st.ptr and plain numbers through w16 or w32, since a moved map changes
  // the former but not the latter.
  for (u32 r = 0; r < 3; r++) {
    st.rider(RIDERS[r]);
    st.ptr(0x8009B9A8 + 4 * r, RIDERS[r]);
    st.ptr(RIDERS[r] + 18728, ENT + ESZ * r);
    st.w16(RIDERS[r] + 18724, (u16)(r + 1));
    st.w16(RIDERS[r] + 3262, (u16)(r + 2));
    st.w16(RIDERS[r] + 3264, (u16)(r + 1));
  }
  st.ptr(0x8009BBFC, 0x8009B000);
  st.w16(0x8009B000 + 20, 1);
  st.w16(0x8009B000 + 42, 1);
  st.ptr(0x80091448, 0x8009B100);
  st.w16(0x8009B100, 10);
  st.ptr(0x8008EBC4, 0x8009B200);
  st.w16(0x8009B200, 100);
  st.ptr(0x8009A958, 0x8009B300);
  st.w32(0x8009A95C, 1);
  st.w16(0x8009B300, 21);
  st.ptr(0x8009B988, 0x8009B400);
  st.ptr(0x8009B980, 0x8009B500);
  st.ptr(0x8009BBAC, 0x8009B600);
  st.w32(CLOCK, 0xFFFFFFFFu);
  for (u32 i = 0; i < 8; i++) {
    const u32 e = ENT + ESZ * i;
    st.w16(e, (u16)(20 + i % 3));
    st.w8(e + 3, (u8)i);
    st.w16(e + 88, (u16)(i + 1));
    st.w16(e + 92, 30);
    st.w16(e + 96, 2);
    st.w16(e + 98, (u16)i);
    // Entrant 0 must not have a countdown above 180 here: the mocked step changes nothing, so the
    // fast-forward loop would never end.
    st.w16(e + 100, (u16)(i == 5 ? 3 : -1));
    st.w16(e + 102, (u16)(i == 6 ? 2 : -1));
    st.w32(e + 104, 100000);
    st.w8(DEPTH + i, (u8)(i * 2));
  }
  RaceMocks mk;
  for (u32 a : {INIT, RANK_RACE, RANK_AHEAD, RIDER_RANK, LEVEL, VOICE, RAND, RATAN, 0x8006AD00u, 0x80016768u,
                0x8003F714u, 0x80060748u})
    mk.push_back({a});
  // All ones is the silent answer, which leaves the way to an announcement open in the ranking
  // run.
  mk.push_back({OFF, {0xFFFFFFFFu}});
  struct Case {
    const char *name;
    // Two instantiations of the same engine template, one for each address map, run on the same
    // state and arguments.
    void (*sbc2)(void), (*moved)(void);
    std::vector<u32> args;
  } cases[] = {
      {"race_step", eng_race_step<Sbc2>, eng_race_step<MovedSbc2>, {0, 0}},
      {"race_step all", eng_race_step<Sbc2>, eng_race_step<MovedSbc2>, {0, 0xFFFFFFFFu}},
      {"fast_forward", eng_race_fast_forward<Sbc2>, eng_race_fast_forward<MovedSbc2>, {}},
      {"rank_ahead", eng_rank_ahead<Sbc2>, eng_rank_ahead<MovedSbc2>, {}},
      {"rank_race", eng_rank_race<Sbc2>, eng_rank_race<MovedSbc2>, {}},
      {"rider_rank 0", eng_rider_rank<Sbc2>, eng_rider_rank<MovedSbc2>, {RIDERS[1], 0, 2, 0}},
      {"rider_rank -1", eng_rider_rank<Sbc2>, eng_rider_rank<MovedSbc2>, {RIDERS[1], 0, 2, 0xFFFFFFFFu}},
      {"update_ranking", eng_sbc2_update_ranking<Sbc2>, eng_sbc2_update_ranking<MovedSbc2>, {}},
      {"place_at_start", eng_place_at_start<Sbc2>, eng_place_at_start<MovedSbc2>, {RIDERS[0], 1, 0}},
      {"gates_update", eng_gates_update<Sbc2>, eng_gates_update<MovedSbc2>, {5, 7}},
      {"podium", eng_podium<Sbc2>, eng_podium<MovedSbc2>, {0x8009BBEC}},
      {"voiceIsOff", eng_voiceIsOff<Sbc2>, eng_voiceIsOff<MovedSbc2>, {0x20000}},
      {"player_rank", eng_player_rank<Sbc2>, eng_player_rank<MovedSbc2>, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RaceRun r = race_diff<MovedSbc2Rows, Sbc2Ref>(c.sbc2, c.moved, st, mk, c.args);
    // A run with neither a trace nor a call would compare nothing and pass without meaning.
    EXPECT_FALSE(r.trace.empty() && r.calls.empty());
  }
}

}  // namespace
