// FREE's two-rider frame on hand-built riders and course: gate times and
// splits, places, the rider items of the HUD, and the track buffers. Each run
// is checked whole: its result, every guest call with its arguments and every
// guest byte written outside its frame.
#include <set>

#include "race_diff.h"

namespace {

using racetest::expect_calls;
using racetest::expect_writes;
using racetest::Put;
using racetest::Want;

// The two riders lie 0x10000 bytes apart, so field offsets as high as +18720 on rider a never
// reach rider b. The small tables from SET to JUMPS sit 0x100 apart or more, which leaves room for
// a jump slot such as JUMPS + 104.
constexpr u32 RA = 0x80140000u, RB = 0x80150000u, OTH = 0x80130000u, SET = 0x80160000u, VB = 0x80160100u;
constexpr u32 EXT = 0x80160200u, REF = 0x80160300u, SEG = 0x80170000u, JUMPS = 0x80160400u;
// LEADER is a row of words, one per gate: gate 2 is expected at +4 and gate 3 at +8.
constexpr u32 LEADER = 0x800A2D04u, STATE = 0x8009E234u;

// Tracing covers only the guest call itself. Memory prepared before it and read back after it
// therefore never shows up as a call or a write of the routine under test.
u32 run(const char *name, std::initializer_list<u32> args) {
  rf_args(args);
  rf_trace_begin();
  const u32 v0 = rf_call(name);
  rf_trace_end();
  return v0;
}

class FreeFrame : public RfFixture {
 protected:
  // The case loops call this again for each case, so what every case relies on must be set here or
  // inside the loop. Values from one case would otherwise feed the next.
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(0x800A3DA0, RA);
    rf_wr32(0x800A3DA4, RB);
    rf_wr32(0x800A3FEC, SET);
    rf_wr16(SET + 20, 3);
    rf_wr32(0x800A3D70, EXT);
    rf_wr32(0x800A3D90, REF);
    rf_wr32(0x800A3D78, SEG);
    // Each table has its own step, so a result shows which words went into it: 100, 200, 300 in
    // EXT, 1000, 2000, 3000 in REF, and below them the riders' old times in tens for a and
    // fifteens for b.
    for (u32 k = 0; k < 3; k++) rf_wr32(EXT + 4 * k, 100 * (k + 1)), rf_wr32(REF + 4 * k, 1000 * (k + 1));
    for (u32 k = 0; k < 4; k++) rf_wr32(RA + 3600 + 4 * k, 10 * (k + 1)), rf_wr32(RB + 3600 + 4 * k, 15 * (k + 1));
  }
};

// ---- Gate times ----------------------------------------------------------------------

TEST_F(FreeFrame, GateTimesSplitsAndExtensions) {
  // g goes to halfword +3254 and l to +3256, place to +18716. In the cases, a frame with g above l
  // is a crossing, and l may be out of range.
  struct Side {
    s16 g, l, place;
    s32 item;  // word +2020 before
  };
  struct Case {
    const char *what;
    Side a, b;
    u32 v0;
    std::vector<Put> writes;
  };
  const u32 T = 500;
  // A split is T less the rider's earlier time less the REF word for it. Rider a at gate 2 gives
  // 500 - 10 - 1000 = -510, and b at gate 3 gives 500 - 30 - 2000. The result 207 is the 7 passed
  // in plus the 200 at EXT + 4, and only rider a's gate adds to it. LEADER is written only for the
  // rider in place 1. Without a crossing, an item word of 0 turns to -1, while b's 3 in the last
  // case stays as it was.
  const Case cases[] = {
      {"rider a passes gate 2, b runs to gate 1",
       {2, 1, 1, 5}, {0, 0, 2, 0}, 207,
       {{RA + 3604, 4, T}, {LEADER + 4, 4, T}, {RA + 2016, 4, 0}, {RA + 2020, 4, 0}, {RA + 2024, 4, (u32)(500 - 1010)},
        {RA + 3608, 4, T}, {RB + 3600, 4, T}, {RB + 2020, 4, 0xFFFFFFFFu}}},
      {"gate 1 earns nothing; b's gate 3 gives a split but never changes R",
       {1, 0, 2, 5}, {3, 2, 1, 0}, 7,
       {{RA + 3600, 4, T}, {RB + 3608, 4, T}, {LEADER + 8, 4, T}, {RB + 2016, 4, 0}, {RB + 2020, 4, 0},
        {RB + 2024, 4, (u32)(500 - 30 - 2000)}}},
      {"a stray section stores no time but still closes gate 2", {2, -1, 1, 5}, {0, 0, 2, 0}, 207,
       {{RA + 2016, 4, 0}, {RA + 2020, 4, 0}, {RA + 2024, 4, (u32)(500 - 1010)}, {RA + 3608, 4, T}, {RB + 3600, 4, T},
        {RB + 2020, 4, 0xFFFFFFFFu}}},
      {"a stray section past gate 3 stores no time", {3, 4, 1, 0}, {0, 0, 2, 0}, 7,
       {{RA + 2020, 4, 0xFFFFFFFFu}, {RB + 3600, 4, T}, {RB + 2020, 4, 0xFFFFFFFFu}}},
      {"the last gate ends rider a's run only", {4, 3, 1, 0}, {4, 3, 2, 0}, 7, {{STATE, 4, 5}}},
      {"b's last gate alone", {4, 4, 1, 0}, {4, 2, 2, 0}, 7, {{RA + 2020, 4, 0xFFFFFFFFu}}},
      {"a finished: only the split item goes idle", {4, 4, 1, 0}, {4, 4, 2, 3}, 7, {{RA + 2020, 4, 0xFFFFFFFFu}}},
  };
  for (const Case &c : cases) {
    SetUp();
    for (u32 k = 0; k < 2; k++) {
      const u32 r = k ? RB : RA;
      const Side &s = k ? c.b : c.a;
      rf_wr16(r + 3254, (u16)s.g);
      rf_wr16(r + 3256, (u16)s.l);
      rf_wr16(r + 18716, (u16)s.place);
      rf_wr32(r + 2020, (u32)s.item);
    }
    EXPECT_EQ(run("free_lap_times", {7, T}), c.v0) << c.what;
    // The list has to be complete, since a write that is missing from it fails the case just as a
    // wrong value does. That is how the cases prove that b's last gate leaves STATE alone.
    expect_writes(c.writes);
  }
}

// ---- Places ----------------------------------------------------------------------------

TEST_F(FreeFrame, PlacesByProgressThenByDirectionOnOneSegment) {
  // Both callees are mocked, so the cases choose progress and angles directly and the test checks
  // only how they are compared.
  constexpr u32 GAUGE = 0x8007E618u, ATAN = 0x80025630u;
  struct Case {
    const char *what;
    s16 seg_a, seg_b;
    u32 prog_a, prog_b;
    std::vector<u32> angles;  // ratan2's answers in turn
    u16 place_a, place_b;
  };
  // Angles run 4096 to the turn, so 1024 is a quarter. Rider a is ahead when the second pair
  // differs by at most 1024 either way, after wrapping. 1125 - 100 = 1025 is behind, while 3172 -
  // 100 = 3072 wraps to -1024 and is ahead. The first pair stays at 3000 and 100 throughout, so
  // the changing result can only come from the second.
  const Case cases[] = {
      {"behind on progress", 3, 5, 10, 20, {}, 2, 1},
      {"ahead on progress", 3, 5, 20, 10, {}, 1, 2},
      {"a tie on different segments keeps the places", 3, 5, 10, 10, {}, 1, 2},
      // On one segment the second pair (b seen from a... then a from b) decides.
      {"a ahead of b along the course", 3, 3, 10, 10, {3000, 100, 1000, 100}, 1, 2},
      {"exactly 1024 counts as ahead", 3, 3, 10, 10, {3000, 100, 1124, 100}, 1, 2},
      {"1025 is behind", 3, 3, 10, 10, {3000, 100, 1125, 100}, 2, 1},
      {"-1024 is ahead", 3, 3, 10, 10, {3000, 100, 4096 - 1024 + 100, 100}, 1, 2},
      {"-1025 is behind, across the wrap", 3, 3, 10, 10, {3000, 100, 4096 - 1025 + 100, 100}, 2, 1},
  };
  for (const Case &c : cases) {
    SetUp();
    rf_wr16(RA + 148, (u16)c.seg_a);
    rf_wr16(RB + 148, (u16)c.seg_b);
    rf_wr32(RA + 132, 500), rf_wr32(RA + 140, 600);
    rf_wr32(RB + 132, 800), rf_wr32(RB + 140, 400);
    // Both places start at 9, a value no case expects. The 1 and 2 wanted for a tie on different
    // segments must therefore be written by the call and cannot be left over.
    rf_wr16(RA + 18716, 9), rf_wr16(RB + 18716, 9);
    // Segment 3's neighbours 2, 7, 4: the course runs towards segment 7.
    rf_wr16(SEG + 56 * 3 + 12, 2), rf_wr16(SEG + 56 * 3 + 14, 7), rf_wr16(SEG + 56 * 3 + 16, 4);
    rf_wr32(SEG + 56 * 3, 1000), rf_wr32(SEG + 56 * 3 + 8, 2000);
    // Segments are 56 bytes long with their position in words +0 and +8. From segment 3 to 7 the
    // course direction is (1300 - 1000, 2500 - 2000) = (300, 500), the second angle asked for in
    // each pair.
    rf_wr32(SEG + 56 * 7, 1300), rf_wr32(SEG + 56 * 7 + 8, 2500);
    rf_mock(GAUGE, {c.prog_a, c.prog_b});
    rf_mock(ATAN, c.angles);
    run("free_update_ranking", {});
    std::vector<Want> want{{GAUGE, {3, (u32)c.seg_a}}, {GAUGE, {3, (u32)c.seg_b}}};
    // Without a tie on one segment no angle may be asked for at all; an extra call would fail
    // expect_calls.
    if (!c.angles.empty())
      for (s32 k = 0; k < 2; k++) {
        // The first vector runs from a to b, (800 - 500, 400 - 600) = (300, -200). The second is
        // its opposite, from b to a.
        const s32 s = k ? -1 : 1;
        want.push_back({ATAN, {(u32)(s * 300), (u32)(s * -200)}});
        want.push_back({ATAN, {300, 500}});
      }
    expect_calls(want);
    EXPECT_EQ(rf_rd16(RA + 18716), c.place_a) << c.what;
    EXPECT_EQ(rf_rd16(RB + 18716), c.place_b) << c.what;
    expect_writes({{RA + 18716, 2, c.place_a}, {RB + 18716, 2, c.place_b}});
  }
}

// ---- Rider items ----------------------------------------------------------------------

TEST_F(FreeFrame, RiderItemsOfTheFrameEnd) {
  constexpr u32 BANNER = 0x8006CBB4u, E078 = 0x8006CC48u, INTRO = 0x8006CC98u, SECS = 0x8006BBD4u,
                PHASE_ITEM = 0x8006BC28u, PHASE = 0x8009E230u;
  struct Case {
    // secs of 0 still draws the seconds and only -1 is tried as the value that hides them. With m2
    // at 3 the seconds go away, and the phase item takes over from phase 6 on: 6 and 7 draw it, 5
    // does not. Phase 6 with m2 at 0 does not draw it either.
    u32 m1, m2;
    s32 secs, phase;
    bool seconds, phase_item;
  } cases[] = {{0, 0, 12, 6, true, false}, {1, 0, -1, 6, false, false}, {0, 0, 0, 0, true, false},
               {2, 3, 12, 6, false, true},  {3, 3, 12, 7, false, true},  {3, 3, 12, 5, false, false}};
  for (const Case &c : cases) {
    SetUp();
    for (u32 a : {BANNER, E078, INTRO, SECS, PHASE_ITEM}) rf_mock(a);
    rf_wr32(RA + 2056, (u32)c.secs);
    rf_wr32(PHASE, (u32)c.phase);
    run("free_rider_fx", {OTH, RA, c.m1, c.m2});
    // The items get an all-ones flag when the two modes differ and 0 when they agree, whatever the
    // modes are.
    const u32 d = c.m1 != c.m2 ? 0xFFFFFFFFu : 0;
    std::vector<Want> want{{BANNER, {OTH, RA + 1992, d}}, {E078, {OTH, 1, RA + 2016, d, 0}}, {INTRO, {OTH, RA + 2028, d}}};
    if (c.seconds) want.push_back({SECS, {OTH, (u32)c.secs, 0, 0}});
    if (c.phase_item) want.push_back({PHASE_ITEM, {OTH, d}});
    expect_calls(want);
    // The stack pointer a callee sees fixes the size of the caller's frame, here 48 bytes.
    EXPECT_EQ(rf_calls[0].sp, RF_SP - 48);
    expect_writes({});
  }
}

// Gives every field the item routine reads a value of its own where possible, so an argument that
// reaches the wrong callee or position shows up in the expected call list.
class FreeItems : public FreeFrame {
 protected:
  static constexpr u32 MARKER = 0x8006BCA8u, E078 = 0x8006CC48u, GAUGE = 0x8006CBF0u, ICON = 0x8006D274u,
                       BANNER = 0x8006CCD4u, JUMPV = 0x8006C5BCu, ANGLE = 0x8006D304u, ARROW = 0x8006BF80u,
                       HUD = 0x8006CF34u, VALUE = 0x8006C364u;
  void SetUp() override {
    FreeFrame::SetUp();
    for (u32 a : {E078, GAUGE, ICON, BANNER, JUMPV, ANGLE, HUD, VALUE}) rf_mock(a);
    // The marker's and the arrow's answers are stored back into the rider, so they differ from the
    // 90 and 0x55 that stand there before the call.
    rf_mock(MARKER, {150});
    rf_mock(ARROW, {77});
    rf_wr32(RA + 1752, VB);
    rf_wr16(RA + 1984, 40), rf_wr16(RA + 1978, 90);
    rf_wr32(RA + 2024, (u32)-120);
    rf_wr32(RA + 2000, 13);
    rf_wr16(RA + 18716, 2);
    rf_wr16(RA + 3286, 4);
    rf_wr32(RA + 2128, JUMPS);
    rf_wr16(RA + 2186, 3);
    rf_wr32(RA + 1872, (u32)-3);
    rf_wr32(RA + 2064, 0x64);
    rf_wr16(RA + 60, 5);
    rf_wr32(RA + 18680, 700), rf_wr32(RA + 1796, 600);
    rf_wr32(RA + 2076, 2);
    rf_wr32(RA + 2084, 0x800A2D50u), rf_wr32(RA + 2080, 0x55);
    rf_wr16(RA + 3254, 2);
    // The top bit is set on purpose: the HUD call must receive 0xFFF0, not the sign-extended
    // 0xFFFFFFF0.
    rf_wr16(RA + 1900, 0xFFF0);
    rf_wr32(RA + 2012, (u32)-1);
  }
};

TEST_F(FreeItems, AllItemsOfARunningFrame) {
  rf_wr16(VB, 1);
  rf_wr32(0x800A2CB8, 1);
  run("free_rider_fx2", {OTH, RA, 0, 0});
  // Jump slots are 52 bytes and numbered from 1, so slot number 3 lies at (3 - 1) * 52 = 104.
  const u32 slot = JUMPS + 104;
  expect_calls({{MARKER, {OTH, 40, 90, 0, 0}},
                {E078, {OTH, 2, RA + 2020, 0, (u32)-120}},
                {GAUGE, {OTH, 13, RA + 1996, 0, 2}},
                {ICON, {OTH, RA + 2052, 0, 4}},
                {BANNER, {OTH, RA + 2004, 0}},
                {JUMPV, {OTH, slot, RA + 2068, 0, 100}},
                {ANGLE, {OTH, RA + 2060, 0, 540, 0x64}},
                {ARROW, {OTH, RA + 2072, 0, RA, 0x800A2D50u, 0x55, 0xFFFFFFFFu, 3}},
                {HUD, {OTH, RA + 3600, 2, JUMPS, 3, 0, 0, 0, 0xFFF0}},
                {VALUE, {OTH, slot, RA + 2008, (u32)-1, 0, 0}}});
  // The marker's 150 replaces the 90 at +1978, the arrow countdown goes from 2 to 1, and the
  // arrow's 77 replaces the 0x55 that was passed to it. The next frame starts from these values.
  expect_writes({{RA + 1978, 2, 150}, {RA + 2076, 4, 1}, {RA + 2080, 4, 77}});
}

TEST_F(FreeItems, HeldOrEndingFramesDrawLess) {
  struct Case {
    const char *what;
    u32 m1, m2;
    s16 view;
    s32 slot_no, angle;
    std::vector<u32> calls;
  };
  // In all three cases the modes differ, so neither the marker nor the jump item is drawn. An
  // angle of 0 also drops the angle item, and mode 3 drops it even at -3.
  const Case cases[] = {
      {"mode 4: no arrow", 2, 4, 3, 0, 0, {E078, GAUGE, ICON, BANNER, HUD, VALUE}},
      {"mode 3: no angle, arrow, HUD or value", 2, 3, 0, 1, -3, {E078, GAUGE, ICON, BANNER}},
      {"held frame with an angle", 2, 0, 0, 1, 3, {E078, GAUGE, ICON, BANNER, ANGLE, ARROW, HUD, VALUE}},
  };
  for (const Case &c : cases) {
    SetUp();
    rf_wr16(VB, (u16)c.view);
    rf_wr16(RA + 2186, (u16)c.slot_no);
    rf_wr32(RA + 1872, (u32)c.angle);
    run("free_rider_fx2", {OTH, RA, c.m1, c.m2});
    // This must stop the test on a mismatch, because the loop below indexes rf_calls by the
    // expected length.
    ASSERT_EQ(rf_calls.size(), c.calls.size()) << c.what;
    for (size_t i = 0; i < c.calls.size(); i++) EXPECT_EQ(rf_calls[i].addr, c.calls[i]) << c.what << " " << i;
    const u32 d = c.m1 != c.m2 ? 0xFFFFFFFFu : 0;
    for (const RfCall &k : rf_calls)
      if (k.addr == VALUE) EXPECT_EQ(k.a[1], JUMPS) << "slot numbers below 2 count as 1";
      else if (k.addr == E078) { EXPECT_EQ(k.a[3], d); }
    // With no marker call to answer, +1978 is set to 200. The countdown at +2076 is absent from
    // the list, so a held frame must not touch it.
    std::vector<Put> w{{RA + 1978, 2, 200}};
    for (u32 a : c.calls)
      if (a == ARROW) w.push_back({RA + 2080, 4, 77});
    expect_writes(w);
  }
}

// The arrow routine is called in every case; hiding it is done through its flag, not by skipping
// the call. The flag is judged before the countdown steps, so a count of 1 still shows the arrow
// and ends at 0. The count steps only while +18680 has reached the 600 at +1796: 600 and 700 step
// it, 500 shows the arrow but leaves the count at 2. A held frame (modes 1 and 0) likewise shows
// it without counting.
TEST_F(FreeItems, TheArrowShowsWhileItsCountdownRuns) {
  struct Case {
    u32 m1, m2;
    s16 view, s60;
    s32 ahead, count;
    u32 flag;
    s32 count_after;
  } cases[] = {
      {0, 0, 0, 5, 700, 2, 1, 1},  {0, 0, 0, 5, 700, 1, 1, 0},  {0, 0, 0, 5, 700, 0, 0, 0},
      {1, 0, 0, 5, 700, 2, 1, 2},  {0, 0, 0, 5, 500, 2, 1, 2},  {5, 5, 0, 5, 700, 2, 0, 2},
      {0, 0, 3, 5, 700, 2, 0, 2},  {0, 0, 5, 5, 700, 2, 0, 2},  {0, 0, 0, 4, 700, 2, 0, 2},
      {0, 0, 0, 5, 600, 2, 1, 1},
  };
  for (const Case &c : cases) {
    SetUp();
    rf_wr16(VB, (u16)c.view);
    rf_wr16(RA + 60, (u16)c.s60);
    rf_wr32(RA + 18680, (u32)c.ahead);
    rf_wr32(RA + 2076, (u32)c.count);
    run("free_rider_fx2", {OTH, RA, c.m1, c.m2});
    const RfMock &a = rf_mock_at(ARROW);
    ASSERT_EQ(a.calls.size(), 1u);
    // stack[2] is the seventh argument, after four in registers and two on the stack. Negating the
    // flag turns 1 into the all-ones word the guest passes.
    EXPECT_EQ(a.calls[0].stack[2], 0u - c.flag) << c.m1 << " view " << c.view << " count " << c.count;
    EXPECT_EQ((s32)rf_rd32(RA + 2076), c.count_after);
  }
}

// ---- Track buffers --------------------------------------------------------------------

TEST_F(FreeFrame, TrackBuffersAndTheDarkModelCopies) {
  constexpr u32 ALLOC = 0x8001F270u, FREE = 0x8001F448u, OBJS = 0x80160500u, SEGS = 0x80160600u;
  constexpr u32 MA = 0x80180000u, MB = 0x80190000u, DA = 0x801A0000u, DB = 0x801B0000u;
  constexpr u32 TA = 0x800A3D94u, TB = 0x800A3FA8u, KA = 0x800A2D44u, KB = 0x800A2D48u;
  // got lists the allocator's answers in turn. A 0 for either of the first two blocks ends the
  // routine at once, but a 0 for the first dark copy still lets the second be requested and
  // filled, and only the result tells of the failure.
  struct Case {
    std::vector<u32> got;
    u32 v0;
    int calls;
  } cases[] = {{{0x801C0000u, 0x801C1000u, DA, DB}, 0xFFFFFFFFu, 4},
               {{0}, 0, 1},
               {{0x801C0000u, 0}, 0, 2},
               // A dark copy that could not be obtained is not written through 0.
               {{0x801C0000u, 0x801C1000u, 0, DB}, 0, 4}};
  for (const Case &c : cases) {
    SetUp();
    rf_wr32(0x800A2D2C, OBJS), rf_wr32(OBJS + 8, 5);
    rf_wr32(0x800A2D30, SEGS), rf_wr16(SEGS + 4, 3);
    rf_wr32(0x800A2D38, MA), rf_wr32(0x800A2D40, MB);
    // Different top digits for the two models make swapped copies visible. 11000 words are the
    // 44000 bytes asked for per copy.
    for (u32 k = 0; k < 11000; k++) rf_wr32(MA + 4 * k, 0xA0000000u + k), rf_wr32(MB + 4 * k, 0xB0000000u + k);
    rf_mock(ALLOC, c.got);
    EXPECT_EQ(run("free_alloc_track", {}), c.v0);
    const std::vector<Want> all{{ALLOC, {80}}, {ALLOC, {240}}, {ALLOC, {44000}}, {ALLOC, {44000}}};
    expect_calls(std::vector<Want>(all.begin(), all.begin() + c.calls));
    const u32 globals[4] = {TA, TB, KA, KB};
    // The answer is stored in its global even when it is 0, so the failed slot reads 0 afterwards.
    for (int k = 0; k < c.calls; k++) EXPECT_EQ(rf_rd32(globals[k]), c.got[(size_t)k]);
    for (int k = 2; k < c.calls; k++) {
      const u32 to = c.got[(size_t)k];
      if (!to) continue;
      for (u32 i = 0; i < 11000; i++) ASSERT_EQ(rf_rd32(to + 4 * i), (k == 2 ? 0xA0000000u : 0xB0000000u) + i);
    }
    // Nothing else written: the globals obtained, and the copies' blocks.
    for (const RfIo &io : rf_trace) {
      // Writes from 0x4000 below the stack top upwards are taken as the call's own stack and left
      // out.
      if (!io.write || io.addr >= RF_SP - 0x4000) continue;
      bool ok = false;
      for (int k = 0; k < c.calls; k++) {
        const u32 to = c.got[(size_t)k];
        // Only the two dark copies may be filled. The first two blocks are just obtained, so a
        // write into them counts as stray.
        ok = ok || io.addr == globals[k] || (k >= 2 && to && io.addr >= to && io.addr < to + 44000);
      }
      EXPECT_TRUE(ok) << "stray write " << io;
    }
  }
  SetUp();
  const u32 blocks[4] = {0x801C0000u, 0x801C1000u, DA, DB};
  const u32 globals[4] = {TA, TB, KA, KB};
  for (u32 k = 0; k < 4; k++) rf_wr32(globals[k], blocks[k]);
  rf_mock(FREE);
  run("free_release_track", {});
  expect_calls({{FREE, {blocks[0]}}, {FREE, {blocks[1]}}, {FREE, {DA}}, {FREE, {DB}}});
  // Releasing frees the blocks in the order they were obtained and leaves the four globals as they
  // were, still holding the old addresses.
  expect_writes({});
}

}  // namespace

// ---- Camera and objects as FREE runs the engine's ------------------------------------

namespace {

using racetest::race_cur_by_addr;
using racetest::race_cur_calls;
using racetest::race_cur_count;
using racetest::race_mock_all;
using racetest::RaceMock;

// Runs a registered routine with every guest callee answered by `mocks`
// (the rest answer 0), returning v0; the calls are in race_cur_calls.
u32 run_mocked(const char *name, const std::vector<RaceMock> &mocks, std::initializer_list<u32> args) {
  race_cur_by_addr.clear();
  race_cur_count.clear();
  race_cur_calls.clear();
  // The map keeps pointers into mocks, so the vector has to outlive the call below. No write trace
  // is taken here; tests built on this check memory by reading it back.
  for (const RaceMock &m : mocks) race_cur_by_addr[m.addr] = &m;
  race_mock_all = true;
  game_call_mock = racetest::race_mock_call;
  rf_args(args);
  const u32 v0 = rf_call(name);
  // The hook and the catch-all are switched off again so that later guest calls are not answered
  // by these mocks. The recorded calls stay for called().
  game_call_mock = nullptr;
  race_mock_all = false;
  return v0;
}
// Keeps the order of the calls and drops all others, so a test can check the sequence of the few
// routines it cares about. An address listed twice in only would be reported twice per call.
std::vector<u32> called(std::initializer_list<u32> only) {
  std::vector<u32> v;
  for (const RfCall &c : race_cur_calls)
    for (u32 a : only)
      if (c.addr == a) v.push_back(a);
  return v;
}

TEST_F(FreeFrame, CameraUpdateAsFreeRunsIt) {
  constexpr u32 PLACE = 0x80061868u, MODE5 = 0x80081D44u, ROT = 0x80094AFCu, FIRST = 0x80060A5Cu,
                FOLLOW = 0x80061088u, ENT = 0x80160800u;
  struct Case {
    const char *what;
    s16 ent, mode;
    u32 v0;
    std::vector<u32> calls;
  };
  // A halfword of 0 at ENT + 100 selects the control record and -1 leaves the choice to the mode.
  // The first case returns 0, mode 5 hands on 0x1234, and the other two return -1.
  const Case cases[] = {
      {"the control record's routine places the camera", 0, 0, 0, {PLACE}},
      {"mode 5 answers its own routine's result", -1, 5, 0x1234, {MODE5}},
      {"first person levels the rider for its rotation", -1, 1, 0xFFFFFFFFu, {ROT, FIRST}},
      {"following", -1, 0, 0xFFFFFFFFu, {FOLLOW}},
  };
  for (const Case &c : cases) {
    SetUp();
    rf_wr32(RA + 1752, VB);
    rf_wr16(VB + 0, (u16)c.mode);
    rf_wr16(VB + 8, 0xFFFF);
    rf_wr32(RA + 18720, ENT);
    rf_wr16(ENT + 100, (u16)c.ent);
    rf_wr16(RA + 472, 0x111), rf_wr16(RA + 474, 0x333), rf_wr16(RA + 476, 0x222);
    // Set from inside the mock, because the zeroed angles exist only while the rotation routine
    // runs and are put back before the camera routine returns.
    bool level = false;
    const std::vector<RaceMock> mocks{
        {MODE5, {0x1234}},
        {ROT, {}, [&](const RfCall &k) {
           level = k.a[0] == RA + 472 && rf_rd16(RA + 472) == 0 && rf_rd16(RA + 476) == 0 && rf_rd16(RA + 474) == 0x333;
         }}};
    EXPECT_EQ(run_mocked("free_update_camera", mocks, {RA, 0}), c.v0) << c.what;
    EXPECT_EQ(called({PLACE, MODE5, ROT, FIRST, FOLLOW}), c.calls) << c.what;
    if (c.mode == 1) { EXPECT_TRUE(level) << "x and z angles at 0 while the rotation is built"; }
    // Checked in every case, not just first person: whichever path ran, the x and z angles must
    // hold their old values.
    EXPECT_EQ(rf_rd16(RA + 472), 0x111);
    EXPECT_EQ(rf_rd16(RA + 476), 0x222);
  }
}

TEST_F(FreeFrame, ObjectsDrawnAtTheRidersModelScale) {
  constexpr u32 MEMSET = 0x80044D20u, SCALE = 0x8002007Cu, RESET = 0x8005ED54u,
                SHADOW = 0x8006BD10u, OBJS = 0x80160800u, OT = 0x80160900u;
  for (u32 slot : {0u, 1u}) {
    SetUp();
    // Each slot reads its own scale word, 3072 for slot 0 and 4096 for slot 1. With 4096 as one,
    // that is three quarters and full size.
    rf_wr32(0x8009E228, 3072), rf_wr32(0x8009E22C, 4096);
    rf_wr32(0x8009818C, 2);
    rf_wr32(OT + 4, 0x80170000u);
    rf_wr32(RA + 484, OBJS), rf_wr32(RA + 488, 2);
    for (u32 k = 0; k < 2; k++) rf_wr32(OBJS + 24 * k + 20, k), rf_wr32(OBJS + 24 * k + 8, 0x80180000u), rf_wr32(OBJS + 24 * k, 7);
    for (u32 k = 0; k < 8; k++) rf_wr32(RA + 396 + 4 * k, 0x1000 + k);
    u32 scale[4] = {};
    const std::vector<RaceMock> mocks{{SCALE, {}, [&](const RfCall &k) {
                                         EXPECT_EQ(k.a[0], RA + 396);
                                         for (u32 i = 0; i < 4; i++) scale[i] = rf_rd32(k.a[1] + 4 * i);
                                         // Spoils all eight words of the matrix, as a real scaling
                                         // would change it. The check after the call then passes
                                         // only if the routine saved the matrix beforehand and put
                                         // it back.
                                         for (u32 i = 0; i < 8; i++) rf_wr32(RA + 396 + 4 * i, 0xDEAD);
                                       }}};
    run_mocked("free_draw_objects", mocks, {OT, RA, slot});
    const u32 s = slot ? 4096 : 3072;
    // The vector's pad is the frame's, never written.
    EXPECT_EQ(std::vector<u32>(scale, scale + 4), (std::vector<u32>{s, s, s, 0xA5A5A5A5u}));
    for (u32 k = 0; k < 8; k++) EXPECT_EQ(rf_rd32(RA + 396 + 4 * k), 0x1000 + k) << "matrix back";
    EXPECT_EQ(rf_rd32(OT + 4), 0x80170000u);
    const std::vector<u32> order = called({MEMSET, SCALE, RESET, SHADOW});
    // Each of the four runs once, although the rider has two objects, and the memory clear comes
    // first. Scaling must come before the shadow.
    EXPECT_EQ(order, (std::vector<u32>{MEMSET, SCALE, RESET, SHADOW}));
    EXPECT_EQ(rf_rd32(OBJS), 0u);
    EXPECT_EQ(rf_rd32(OBJS + 24), 0u);
    for (const RfCall &k : race_cur_calls)
      if (k.addr == SHADOW) { EXPECT_EQ(k.a[2], 5u); }
  }
}

}  // namespace

// ---- Darkened models -------------------------------------------------------------------

namespace {

TEST_F(FreeFrame, DarkModelsTakeTheCopyAndDimEveryModelEntry) {
  constexpr u32 LOAD = 0x800650E8u, SCALE = 0x8006555Cu, POOL = 0x80160800u;
  for (u32 b : {0u, 1u}) {
    SetUp();
    rf_wr32(RA + 500, POOL);
    // Entries are 24 bytes, and a nonzero word at +8 marks one to be dimmed. Entries 0, 5 and 31
    // give the offsets 0, 120 and 744 expected below, and the last of them proves that the loop
    // reaches the end of the pool.
    for (u32 k : {0u, 5u, 31u}) rf_wr32(POOL + 24 * k + 8, 0x80180000u + k);
    rf_wr32(POOL + 24 * 32 + 8, 1);  // past the 32 entries
    // The loader is mocked and fills nothing, so the pool entries set above are what the dimming
    // pass finds through RA + 500.
    rf_mock(LOAD);
    rf_mock(SCALE);
    run("free_load_dark_models", {RA, b, 0xFFFFFFFFu});
    // b picks the third argument, 2 or 3. The factor 2457 is about 0.6 of 4096.
    expect_calls({{LOAD, {RA + 484, RA + 3168, b ? 3u : 2u, 0xFFFFFFFFu}},
                  {SCALE, {POOL, 2457}},
                  {SCALE, {POOL + 120, 2457}},
                  {SCALE, {POOL + 744, 2457}}});
    EXPECT_EQ(rf_calls[0].sp, RF_SP - 40);
    expect_writes({});
  }
}

TEST_F(FreeFrame, PmdColoursScaledInBothCopiesOfEveryPrimitive) {
  constexpr u32 ENTRY = 0x80160800u, T = 0x80160900u, BASE = 0x80170000u;
  // Two primitives of type 2 (three colours 12 apart, second copy at 40,
  // stride 104), a group with no primitives, one of type 12 (one colour,
  // second copy at 20, stride 52).
  const u32 G0 = 0x100, G1 = 0x400, G2 = 0x500;
  rf_wr32(ENTRY + 8, BASE), rf_wr32(ENTRY + 12, T);
  rf_wr32(T, 3), rf_wr32(T + 4, G0), rf_wr32(T + 8, G1), rf_wr32(T + 12, G2);
  // Filled before the headers are written, since it covers them too. At 2457 the three values
  // become 152, 59 and 4, so each differs from its old value and a byte that was missed or wrongly
  // scaled is noticed.
  for (u32 a = 0; a < 0x600; a++) rf_wr8(BASE + a, (u8)(a % 3 == 0 ? 255 : a % 3 == 1 ? 100 : 7));
  // A group's header holds the type in its upper half and the number of primitives in its lower
  // half: 0x00020002 is two of type 2, and 0x00070000 is none of type 7.
  rf_wr32(BASE + G0, 0x00020002u), rf_wr32(BASE + G1, 0x00070000u), rf_wr32(BASE + G2, 0x000C0001u);
  std::vector<u8> before(zel_mach->ram + (BASE & 0x1FFFFF), zel_mach->ram + (BASE & 0x1FFFFF) + 0x600);
  // Offsets of every byte that should change, counted from BASE. The first is G0 + 4 for the
  // header + 4 within the primitive, 0x108. Only three bytes of each colour word belong here; the
  // fourth must stay as it is.
  std::set<u32> scaled;
  for (u32 i = 0; i < 2; i++)
    for (u32 copy : {0u, 40u})
      for (u32 c = 0; c < 3; c++)
        for (u32 b = 0; b < 3; b++) scaled.insert(G0 + 4 + 104 * i + copy + 4 + 12 * c + b);
  for (u32 copy : {0u, 20u})
    for (u32 b = 0; b < 3; b++) scaled.insert(G2 + 4 + copy + 4 + b);
  // 36 bytes from the type 2 group and 6 from type 12. A smaller set would mean that two of the
  // computed positions coincide.
  EXPECT_EQ(scaled.size(), 2u * 2 * 3 * 3 + 6);
  run("free_pmd_scale_colors", {ENTRY, 2457});
  for (u32 a = 0; a < 0x600; a++) {
    const u8 was = before[a];
    // The product is divided with truncation: 2457 * 100 / 4096 is 59.98 and gives 59.
    const u8 want = scaled.count(a) ? (u8)(2457 * was / 4096) : was;
    EXPECT_EQ(rf_rd8(BASE + a), want) << std::hex << a;
  }
  EXPECT_EQ((u8)(2457 * 255 / 4096), 152);
  // A scale of 4096 changes nothing.
  std::vector<u8> once(zel_mach->ram + (BASE & 0x1FFFFF), zel_mach->ram + (BASE & 0x1FFFFF) + 0x600);
  run("free_pmd_scale_colors", {ENTRY, 4096});
  EXPECT_TRUE(std::equal(once.begin(), once.end(), zel_mach->ram + (BASE & 0x1FFFFF)));
}

}  // namespace
