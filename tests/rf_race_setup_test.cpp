// Rider set-up, reset and statistics: the statistics formulas and columns,
// the start places, the combination entries from the action masks and the
// order of the set-up's calls; every routine also runs through the rig.
#include "race_copies.h"
#include "race_diff.h"
#include "readable/race/ground.h"
#include "readable/race/setup.h"

namespace {

using namespace racetest;

// Guest addresses handed to the routines: R is the rider record, V the view block and B the block
// that the statistics fill. The gaps are far wider than the offsets checked here (18712 at R, 432
// at V), so a store's address shows which block it went to.
constexpr u32 R = 0x80100000u, V = 0x80140000u, B = 0x80150000u;

// Runs the statistics routine for six kinds. The kind picks one of three columns in the rider's
// row and also the code stored at +76: kind 1 reads column 2 and stores 1, kinds 2 and 3 read
// column 1 and store 2, the others here read column 0 and store 0.
TEST(RaceRiderStats, ColumnsAndFormulas) {
  struct Case {
    u32 kind, col, code;
  } cases[] = {{0, 0, 0}, {4, 0, 0}, {1, 2, 1}, {2, 1, 2}, {3, 1, 2}, {0xFFFFFFFFu, 0, 0}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.kind);
    RaceState st;
    st.w32(B, 3);  // statistics index 3: row at +30
    // Rows are 10 bytes long, so index 3 starts at 30: three bytes each for speed, steering and
    // landing, then one last byte.
    const u32 row = g::rider_stat_table + 30;
    for (u32 k = 0; k < 3; k++) {
      // The column under test gets large values and the other two get 1, so reading a neighbouring
      // column changes the results.
      st.w8(row + k, k == c.col ? 255 : 1);         // speed
      st.w8(row + 3 + k, k == c.col ? 100 : 1);     // steering
      st.w8(row + 6 + k, k == c.col ? 90 : 1);      // landing, degrees
    }
    // As a signed byte this is -1; the word at +64 is expected to hold it widened to 0xFFFFFFFF.
    st.w8(row + 9, 0xFF);
    RaceRun run = race_diff<TestMapRows>(eng_riderStats<Sbc1>, eng_riderStats<TestOv>, st, {}, {B, c.kind});
    EXPECT_EQ(run.v0, c.kind);
    {
      // Every word of the block, in the order stored.
      const u32 t = 20650630, u = t / 100;
      // Pairs of offset and value. The divisions truncate at each step, so their order matters:
      // for steering 100, +44 is 6389760 / 324000 = 19, times 30 = 570, over 25 = 22, and +52 goes
      // 31, 930, 37. At +60, 90 degrees becomes 1024, a quarter of a 4096-unit turn.
      const u32 want[][2] = {{60, 1024}, {36, 51534}, {40, 29448}, {48, 65536}, {56, 4}, {16, t / 200},
                             {32, u}, {44, ((61440u * 100 + 245760) / 324000 * 30) / 25},
                             {52, ((102400u * 100) / 324000 * 30) / 25}, {4, t / 1200}, {8, t / 600}, {12, t / 300},
                             {20, u * 2 / 3}, {24, u * 5 / 6}, {28, u * 11 / 12}, {76, c.code}, {64, 0xFFFFFFFFu}};
      std::vector<RfIo> w;
      for (const auto &x : want) w.push_back({B + x[0], x[1], 4, 1});
      // The lists are compared item by item, so a store that moves fails here even when the
      // finished block is the same.
      EXPECT_EQ(writes_of(run), w);
    }
    // Runs the routine again under SBC1's own map, because the reads below take their values from
    // the guest memory this run leaves.
    race_run<Sbc1Map>(eng_riderStats<Sbc1>, st, {}, {B, c.kind});
    const u32 t = 20650630;
    EXPECT_EQ(rf_rd32(B + 32), 206506u) << "top speed";
    EXPECT_EQ(rf_rd32(B + 16), t / 200);
    EXPECT_EQ(rf_rd32(B + 4), t / 1200);
    EXPECT_EQ(rf_rd32(B + 20), 206506u * 2 / 3);
    EXPECT_EQ(rf_rd32(B + 60), 1024u) << "90 degrees";
    EXPECT_EQ(rf_rd32(B + 44), ((61440u * 100 + 245760) / 324000 * 30) / 25);
    EXPECT_EQ(rf_rd32(B + 52), ((102400u * 100) / 324000 * 30) / 25);
    EXPECT_EQ(rf_rd32(B + 36), 51534u);
    EXPECT_EQ(rf_rd32(B + 64), 0xFFFFFFFFu);
    EXPECT_EQ(rf_rd32(B + 76), c.code);
  }
}

// Checks the state the reset leaves behind, for both stances; the order and width of the stores
// are the next test's concern.
TEST(RaceResetRider, MotionStateCleared) {
  for (u32 rev : {0u, 1u}) {
    RaceState st;
    st.rider(R);
    // Fills +1840 to +1927 with a pattern, so that a zero read back from there must have been
    // stored by the reset and was not simply there already.
    for (u32 o = 0; o < 22; o++) st.w32(R + 1840 + 4 * o, 0x5A5A5A5A);
    st.w32(R + rr::VEL, 99);
    st.w32(R + rr::CRASH_KIND, 3);
    race_diff<TestMapRows>(eng_resetRider<Sbc1>, eng_resetRider<TestOv>, st, {}, {R, rev});
    race_run<Sbc1Map>(eng_resetRider<Sbc1>, st, {}, {R, rev});
    // Headings use 4096 units to a turn, so 2048 faces the rider the opposite way.
    EXPECT_EQ(rf_rd16(R + rr::HEADING), rev ? 2048u : 0u);
    EXPECT_EQ(rf_rd32(R + rr::CONTACT_TOL), 460u);
    EXPECT_EQ(rf_rd32(R + rr::VEL), 0u);
    EXPECT_EQ(rf_rd32(R + rr::CRASH_KIND), 0u);
    EXPECT_EQ(rf_rd16(R + 1888), 15u);
    EXPECT_EQ(rf_rd16(R + 1896), 1u);
    EXPECT_EQ(rf_rd16(R + 1898), 0xFFFFu);
    EXPECT_EQ(rf_rd32(R + 1908 + 4), 0u);
    EXPECT_EQ(rf_rd16(R + 28), 0xFFFFu);
  }
}

// Every store of the reset, in its order, with its width: any non-zero
// stance turns the rider round.
TEST(RaceResetRider, EveryStoreInOrder) {
  // 0x80000000 is non-zero but has an empty low half and is negative when signed, so a stance test
  // on the low halfword, or one for greater than zero, would fail here.
  for (u32 rev : {0u, 1u, 0x80000000u}) {
    SCOPED_TRACE(rev);
    RaceState st;
    st.rider(R);
    RaceRun run = race_run<Sbc1Map>(eng_resetRider<Sbc1>, st, {}, {R, rev});
    std::vector<RfIo> w;
    // Takes offset, size, value, while RfIo is built as address, value, size; keep the two orders
    // apart when adding stores.
    auto put = [&](u32 o, u32 size, u32 v) { w.push_back({R + o, v, size, 1}); };
    put(472, 2, 0);
    put(474, 2, rev ? 2048 : 0);
    put(18680, 4, 460);
    put(1888, 2, 15);
    for (u32 o : {476u, 3240u, 3242u, 3244u}) put(o, 2, 0);
    // Listed in store order, not by address. The gap at 1856 is deliberate: that word is written
    // later, as two halfwords.
    for (u32 o : {18640u, 18644u, 18648u, 18656u, 18660u, 18664u, 18672u, 18676u, 480u, 1956u, 1960u, 1844u, 1848u,
                  1852u, 1860u, 1864u, 1868u, 1872u, 1876u, 1880u})
      put(o, 4, 0);
    const u32 h[11][2] = {{1856, 0},      {1858, 0},      {1886, 0xFFFF}, {1884, 0xFFFF}, {1890, 0}, {1896, 1},
                          {1898, 0xFFFF}, {1900, 0},      {1902, 0},      {1904, 0},      {1906, 0}};
    for (const auto &x : h) put(x[0], 2, x[1]);
    // Four entries of 12 bytes, each two words and two halfwords. They end at 1908 + 48 = 1956,
    // where a word already cleared above begins.
    for (u32 e = 0; e < 4; e++) {
      const u32 l = 1908 + 12 * e;
      put(l, 4, 0);
      put(l + 4, 4, 0);
      put(l + 8, 2, 0);
      put(l + 10, 2, 0);
    }
    put(26, 2, 0);
    put(28, 2, 0xFFFF);
    put(32, 4, 0);
    put(36, 4, 0);
    for (u32 o = 18684; o <= 18696; o += 2) put(o, 2, 0);
    put(18698, 1, 0);
    put(18699, 1, 0);
    EXPECT_EQ(writes_of(run), w);
    EXPECT_EQ(run.sp, RF_SP) << "no frame";
  }
}

// Builds the guest state for the set-up. The kind selects a 12-byte row of three start places in
// both tables, and course_id goes into the mirror word, where -1 makes the set-up negate x. The
// caller must still store the start choice at sp+16.
RaceState setup_state(s16 kind, s32 course_id) {
  RaceState st;
  st.rider(R);
  constexpr u32 SET = 0x80160000u;
  st.ptr(g::race_settings, SET);
  st.w16(SET + rs::KIND, (u16)kind);
  st.w32(g::course_mirror, (u32)course_id);
  for (u32 k = 0; k < 3; k++) {
    st.w32(g::start_x + 12 * (u32)kind + 4 * k, 100 * (k + 1));
    // The upper half is filler that must not reach the result: the expected z values are the low
    // halfwords, 10, 20 and 30.
    st.w32(g::start_z + 12 * (u32)kind + 4 * k, 0xABCD0000u | (10 * (k + 1)));
  }
  // A different mask in each slot lets a stored mask tell which slot it was read from.
  for (u32 i = 0; i < 16; i++) st.w16(g::action_buttons + 2 * i, (u16)(0x100 + i));
  // The set-up keeps the low halves of these two words, so 3 and 4 are expected at +1840 and
  // +1842.
  st.w32(g::zone_default_a, 0x10003);
  st.w32(g::zone_default_b, 0x10004);
  st.w16(V + rv::MODE, 6);
  // The sixth argument, which follows the four register arguments and the choice at sp+16. It is
  // stored as a halfword, so 0x12345 arrives as 0x2345.
  st.w32(RF_SP + 20, 0x12345);
  return st;
}

RaceMocks setup_mocks() {
  return {{mainx::GsInitCoordinate2}, {fn::placeInSegment, {}, [](const RfCall &k) {
                                         // Leaves a segment number in the placed contact record,
                                         // which lies 8 bytes further on in the other layout, so
                                         // the set-up has something to copy.
                                         rf_wr16(k.a[0] + (race_cur_other ? 48 : 40) + cr::SEG, 7);
                                       }},
          {fn::set_camera_mode},      {mainx::GsSetRefView2},
          {fn::init_camera},          {fn::riderStats, {}, [](const RfCall &k) { zel_mach->cpu.r[2] = k.a[1]; }},
          {fn::resetRider}};
}

// Choice -1 takes the first start place, 0 the second and 5 the third. The last case repeats
// choice 0 with the mirror word at -1: x turns from 200 to -200 while z stays 20.
TEST(RaceRiderSetup, StartPlaceCallsAndCombinations) {
  struct Case {
    s32 choice, course_id;
    s32 want_x, want_z;
  } cases[] = {{-1, 0, 100, 10}, {0, 0, 200, 20}, {5, 0, 300, 30}, {0, -1, -200, 20}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.choice);
    RaceState st = setup_state(2, c.course_id);
    st.w32(RF_SP + 16, (u32)c.choice);
    RaceRun run = race_diff<TestMapRows>(eng_rider_setup<Sbc1>, eng_rider_setup<TestOv>, st, setup_mocks(),
                                         {R, V, 1, 6});
    const u32 want[] = {mainx::GsInitCoordinate2, mainx::GsInitCoordinate2, fn::placeInSegment,
                        mainx::GsInitCoordinate2, fn::set_camera_mode,      mainx::GsSetRefView2,
                        fn::init_camera,          fn::riderStats,           mainx::GsInitCoordinate2,
                        fn::resetRider};
    // Stops the test on a different count, since the checks below index the calls directly.
    ASSERT_EQ(run.calls.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); i++) EXPECT_EQ(run.calls[i].addr, want[i]) << i;
    EXPECT_EQ(run.calls[1].a[0], R + 392);
    // The second coordinate takes the first, at R + 392, as its parent.
    EXPECT_EQ(run.calls[1].a[1], R + 3160);
    EXPECT_EQ(run.calls[2].a[1], 1u);
    EXPECT_EQ((s32)run.calls[2].a[2], c.want_x);
    EXPECT_EQ((s32)run.calls[2].stack[0], c.want_z);
    EXPECT_EQ(run.calls[6].a[0], V);
    EXPECT_EQ(run.calls[7].a[0], R + 1756);
    EXPECT_EQ(run.calls[8].a[1], g::extra_coord);
    EXPECT_EQ(run.calls[9].a[1], 1u);

    race_run<Sbc1Map>(eng_rider_setup<Sbc1>, st, setup_mocks(), {R, V, 1, 6});
    EXPECT_EQ(rf_rd16(R + 148), 7u) << "the placed record copied to the previous one";
    EXPECT_EQ(rf_rd32(V + rv::SEGMENT), 7u);
    EXPECT_EQ(rf_rd16(V + 2), 6u);
    EXPECT_EQ(rf_rd16(V + 8), 0xFFFFu);
    EXPECT_EQ(rf_rd16(R + 1840), 3u);
    EXPECT_EQ(rf_rd16(R + 1842), 4u);
    EXPECT_EQ(rf_rd16(R + rr::REVERSE), 42u);
    EXPECT_EQ(rf_rd32(R + 3152), 42u);
    EXPECT_EQ(rf_rd16(R + 2176), 6u);
    EXPECT_EQ(rf_rd16(R + 18704), 0x2345u);
    EXPECT_EQ(rf_rd32(R + rr::PARAMS), g::rider_params);
    EXPECT_EQ(rf_rd32(R + rr::JUMP_SLOTS), R + rr::RECORD_SLOTS);
    EXPECT_EQ((s32)rf_rd32(R + rr::ROOT_COORD + 28), -120);
    // Combination entries: parts are the action masks at the rows' byte offsets.
    for (u32 j = 0; j < 13; j++) {
      const u32 e = R + rr::COMBOS + 72 * j;
      // Entry 0 has one part, entries 1 to 6 have two and entries 7 to 12 have three.
      const u32 n = j == 0 ? 1 : j <= 6 ? 2 : 3;
      EXPECT_EQ(rf_rd8(e + 1), 15u);
      EXPECT_EQ(rf_rd8(e + 3), n);
      EXPECT_EQ((s16)rf_rd16(e + 6), COMBOS[j][0]);
      // Part codes are byte offsets into a table of halfwords, so half the code is the slot: code
      // 26 is slot 13, whose mask is 0x10D. The mask is stored widened to a word.
      for (u32 p = 0; p < n; p++) EXPECT_EQ(rf_rd32(e + 8 + 4 * p), 0x100u + (u32)COMBOS[j][1 + p] / 2) << j;
    }
  }
}

// Every store of the set-up outside the four contact records, in order and
// with its width, and every call with its arguments from the 440-byte frame.
TEST(RaceRiderSetup, EveryStoreAndCallInOrder) {
  // Trick number and part codes of the thirteen combinations.
  const std::vector<std::vector<u32>> combos = {{23, 26},        {24, 26, 28},    {25, 0, 22},     {26, 0, 24},
                                                {28, 2, 22},     {29, 2, 24},     {27, 2, 28},     {30, 0, 22, 28},
                                                {31, 0, 24, 28}, {32, 2, 22, 26}, {33, 2, 22, 28}, {34, 0, 0, 22},
                                                {35, 2, 2, 24}};
  struct Case {
    s32 choice, mirror;
    u32 stance;
    u32 column;  // of the start place: 0, 1, 2
  } cases[] = {{-1, 0, 0, 0},  {0, 0, 1, 1},  {1, 0, 0, 2},          {5, -1, 0, 2},
               {-2, 1, 0, 2},  {0, -1, 0, 1}, {0, 1, 0x80000000u, 1}, {-1, -1, 0, 0}};
  // Besides -1 and 0, the choices tried here (1, 5 and -2) all take the third place, and a mirror
  // word of 1 leaves x as it is.
  for (const Case &c : cases) {
    SCOPED_TRACE("choice " + std::to_string(c.choice) + " mirror " + std::to_string(c.mirror) + " stance " +
                 std::to_string(c.stance));
    RaceState st = setup_state(2, c.mirror);
    for (u32 k = 0; k < 3; k++) {
      // Kind 2's row starts at 24. These x values exceed 16 bits and the z values are negative
      // halfwords, which exposes narrowing: 0x12445 is passed as 0x2445, or as 0xFFFFDBBB when
      // mirrored, and z 0x8001 as 0xFFFF8001.
      st.w32(g::start_x + 24 + 4 * k, 0x00012345u + 0x100 * k);
      st.w16(g::start_z + 24 + 4 * k, (u16)(0x8000 + k));
    }
    st.w32(RF_SP + 16, (u32)c.choice);
    RaceMocks mk = setup_mocks();
    // A segment of -7 shows the sign extension into the view's word, which the other test's 7
    // could not. The fixed +60 is enough because this test runs SBC1's layout alone.
    mk[1].action = [](const RfCall &k) { rf_wr16(k.a[0] + 60, 0xFFF9); };
    mk[5].action = {};
    // A result unlike the kind passed in (0) proves that the halfword at +1838 is the call's
    // return value.
    mk[5].results = {0x1234};
    RaceRun run = race_run<Sbc1Map>(eng_rider_setup<Sbc1>, st, mk, {R, V, c.stance, 6});
    const u32 f = RF_SP - 440;
    const s32 x = (s32)(0x00012345u + 0x100 * c.column) * (c.mirror == -1 ? -1 : 1);
    // Each row holds the address, the number of register arguments to compare, then those
    // arguments. Arguments passed on the stack are checked separately below.
    const std::vector<std::array<u32, 6>> calls = {{mainx::GsInitCoordinate2, 2, 0, R + 392},
                                                   {mainx::GsInitCoordinate2, 2, R + 392, R + 3160},
                                                   {fn::placeInSegment, 4, R, 1, (u32)(s32)(s16)x, 0},
                                                   {mainx::GsInitCoordinate2, 2, 0, V + 52},
                                                   {fn::set_camera_mode, 2, R, 0},
                                                   {mainx::GsSetRefView2, 1, V + 12},
                                                   {fn::init_camera, 4, V, 0, 0, 0},
                                                   {fn::riderStats, 2, R + 1756, 0},
                                                   {mainx::GsInitCoordinate2, 2, 0, 0x8008FDD8},
                                                   {fn::resetRider, 2, R, c.stance}};
    race_expect_calls(run, calls, f);
    // The call check does not end the test, so this guard keeps the indexing within the list.
    if (run.calls.size() == calls.size()) {
      EXPECT_EQ(run.calls[2].stack[0], 0xFFFF8000u + c.column) << "z, sign-extended";
      EXPECT_EQ(run.calls[6].stack[0], 0u);
      EXPECT_EQ(run.calls[6].stack[1], 0u);
    }
    std::vector<RfIo> w;
    // The mask lets negative values be given directly: -1024 is expected as the halfword 0xFC00.
    auto h = [&](u32 o, u32 v) { w.push_back(W(R + o, v & 0xFFFF, 2)); };
    auto b = [&](u32 o, u32 v) { w.push_back(W(R + o, v, 1)); };
    auto d = [&](u32 o, u32 v) { w.push_back(W(R + o, v)); };
    d(3188, (u32)-120);
    d(3160, 0);
    for (u32 o : {416u, 420u, 424u, 392u}) d(o, 0);
    d(1752, V);
    w.push_back(W(0x800911D0, 0));
    for (RfIo x : {W(V + 6, 0, 2), W(V + 8, 0xFFFF, 2), W(V + 2, 6, 2), W(V + 4, 6, 2), W(V + 424, 0), W(V + 428, 0),
                   W(V + 432, 0), W(V + 420, 0xFFFFFFF9u)})
      w.push_back(x);
    h(1836, 0);
    h(1838, 0);
    h(1842, 4);
    d(1756, 0);
    d(1824, 0);
    d(1828, 0);
    h(1840, 3);
    // The second store to +1838: it is cleared first, then receives the riderStats result.
    h(1838, 0x1234);
    b(1964, 0);
    h(1974, 0);
    d(1968, 0xFFFFFFFFu);
    h(1976, 1024);
    h(1972, (u32)-1024);
    h(1978, 1024);
    h(1980, 1024);
    for (u32 o = 1982; o <= 1990; o += 2) h(o, 0);
    for (u32 o : {1992u, 1996u, 2004u, 2008u, 2016u, 2020u, 2028u, 2032u, 2036u, 2048u, 2060u}) d(o, 0xFFFFFFFFu);
    for (u32 o : {2000u, 2024u, 2040u, 2044u, 2052u, 2056u, 2064u, 2068u, 2072u}) d(o, 0);
    d(2076, 0x8008FDC8u);
    h(2104, 0);
    // Counts down because the stores do: twelve halfwords from 2102 to 2080, after the zero at
    // 2104.
    for (u32 o = 2102; o >= 2080; o -= 2) h(o, 0xFFFF);
    h(2116, 0);
    for (u32 o = 2114; o >= 2106; o -= 2) h(o, 0xFFFF);
    for (u32 o : {2128u, 2129u, 2127u, 2130u, 2126u, 2131u, 2132u}) b(o, 0);
    for (u32 o : {2134u, 2136u, 2138u, 2140u}) h(o, 0);
    d(2144, 0);
    d(2148, 0);
    h(2152, 0xFFFF);
    h(2154, 0xFFFF);
    for (u32 o : {2156u, 2158u, 2172u, 2160u}) h(o, 0);
    h(2162, 0xFFFF);
    d(2164, 0);
    d(2168, 0);
    b(2125, 0);
    h(2176, 6);
    h(2178, 0);
    d(2180, 0);
    // All thirteen entries are cleared before the first is filled, so the two loops cannot be
    // merged. At 72 bytes each they end at 3120, where the next word is stored.
    for (u32 j = 0; j < 13; j++) {
      b(2184 + 72 * j, 0);
      b(2184 + 72 * j + 2, 0);
      h(2184 + 72 * j + 4, 0);
    }
    for (u32 j = 0; j < 13; j++) {
      const u32 e = 2184 + 72 * j, n = (u32)combos[j].size() - 1;
      b(e + 1, 15);
      b(e + 3, n);
      h(e + 6, combos[j][0]);
      // The pad map holds 0x100 + slot at each slot's halfword.
      for (u32 p = 0; p < n; p++) d(e + 8 + 4 * p, 0x100 + combos[j][1 + p] / 2);
    }
    d(3120, 0x8008C818u);
    h(3124, 0);
    h(3126, 0);
    h(3128, 0xFFFF);
    for (u32 o = 3130; o <= 3144; o += 2) h(o, 0);
    h(3146, 0xFFFF);
    d(3156, 0);
    h(3148, c.stance ? 42 : 0);
    h(18708, 1);
    d(18608, 0);
    d(18612, 0);
    h(18616, 0);
    for (u32 o : {18620u, 18624u, 18628u, 18636u}) d(o, 0);
    h(18704, 0x2345);
    h(18706, 0);
    d(2120, R + 3280);
    b(18710, 0);
    b(18711, 0);
    h(3246, 0);
    h(3248, 0);
    d(18712, 0);
    d(3152, c.stance ? 42 : 0);
    // The contact records (+40 to +391) are the contact helpers' own; the
    // placed record is copied whole to the next one.
    std::vector<RfIo> got;
    // Four records of 88 bytes from +40 end at +392, which is itself a coordinate store and must
    // stay in the comparison.
    for (const RfIo &x : writes_outside_stack(run.trace))
      if (x.addr < R + 40 || x.addr >= R + 392) got.push_back(x);
    EXPECT_EQ(got, w);
    // 22 words are the 88 bytes of one record, compared between +40 and +128.
    for (u32 i = 0; i < 22; i++) EXPECT_EQ(rf_rd32(R + 128 + 4 * i), rf_rd32(R + 40 + 4 * i)) << i;
    EXPECT_EQ(rf_rd16(R + 128 + 20), 0xFFF9u);
  }
}

}  // namespace
