// Rider set-up, reset and statistics: the statistics formulas and columns,
// the start places, the combination entries from the action masks and the
// order of the set-up's calls; every routine also runs through the rig.
#include "race_copies.h"
#include "race_diff.h"
#include "readable/race/ground.h"
#include "readable/race/setup.h"

namespace {

using namespace racetest;

constexpr u32 R = 0x80100000u, V = 0x80140000u, B = 0x80150000u;

TEST(RaceRiderStats, ColumnsAndFormulas) {
  struct Case {
    u32 kind, col, code;
  } cases[] = {{0, 0, 0}, {4, 0, 0}, {1, 2, 1}, {2, 1, 2}, {3, 1, 2}, {0xFFFFFFFFu, 0, 0}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.kind);
    RaceState st;
    st.w32(B, 3);  // statistics index 3: row at +30
    const u32 row = g::rider_stat_table + 30;
    for (u32 k = 0; k < 3; k++) {
      st.w8(row + k, k == c.col ? 255 : 1);         // speed
      st.w8(row + 3 + k, k == c.col ? 100 : 1);     // steering
      st.w8(row + 6 + k, k == c.col ? 90 : 1);      // landing, degrees
    }
    st.w8(row + 9, 0xFF);
    RaceRun run = race_diff<TestMapRows>(eng_riderStats<Sbc1>, eng_riderStats<TestOv>, st, {}, {B, c.kind});
    EXPECT_EQ(run.v0, c.kind);
    {
      // Every word of the block, in the order stored.
      const u32 t = 20650630, u = t / 100;
      const u32 want[][2] = {{60, 1024}, {36, 51534}, {40, 29448}, {48, 65536}, {56, 4}, {16, t / 200},
                             {32, u}, {44, ((61440u * 100 + 245760) / 324000 * 30) / 25},
                             {52, ((102400u * 100) / 324000 * 30) / 25}, {4, t / 1200}, {8, t / 600}, {12, t / 300},
                             {20, u * 2 / 3}, {24, u * 5 / 6}, {28, u * 11 / 12}, {76, c.code}, {64, 0xFFFFFFFFu}};
      std::vector<RfIo> w;
      for (const auto &x : want) w.push_back({B + x[0], x[1], 4, 1});
      EXPECT_EQ(writes_of(run), w);
    }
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

TEST(RaceResetRider, MotionStateCleared) {
  for (u32 rev : {0u, 1u}) {
    RaceState st;
    st.rider(R);
    for (u32 o = 0; o < 22; o++) st.w32(R + 1840 + 4 * o, 0x5A5A5A5A);
    st.w32(R + rr::VEL, 99);
    st.w32(R + rr::CRASH_KIND, 3);
    race_diff<TestMapRows>(eng_resetRider<Sbc1>, eng_resetRider<TestOv>, st, {}, {R, rev});
    race_run<Sbc1Map>(eng_resetRider<Sbc1>, st, {}, {R, rev});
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
  for (u32 rev : {0u, 1u, 0x80000000u}) {
    SCOPED_TRACE(rev);
    RaceState st;
    st.rider(R);
    RaceRun run = race_run<Sbc1Map>(eng_resetRider<Sbc1>, st, {}, {R, rev});
    std::vector<RfIo> w;
    auto put = [&](u32 o, u32 size, u32 v) { w.push_back({R + o, v, size, 1}); };
    put(472, 2, 0);
    put(474, 2, rev ? 2048 : 0);
    put(18680, 4, 460);
    put(1888, 2, 15);
    for (u32 o : {476u, 3240u, 3242u, 3244u}) put(o, 2, 0);
    for (u32 o : {18640u, 18644u, 18648u, 18656u, 18660u, 18664u, 18672u, 18676u, 480u, 1956u, 1960u, 1844u, 1848u,
                  1852u, 1860u, 1864u, 1868u, 1872u, 1876u, 1880u})
      put(o, 4, 0);
    const u32 h[11][2] = {{1856, 0},      {1858, 0},      {1886, 0xFFFF}, {1884, 0xFFFF}, {1890, 0}, {1896, 1},
                          {1898, 0xFFFF}, {1900, 0},      {1902, 0},      {1904, 0},      {1906, 0}};
    for (const auto &x : h) put(x[0], 2, x[1]);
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

RaceState setup_state(s16 kind, s32 course_id) {
  RaceState st;
  st.rider(R);
  constexpr u32 SET = 0x80160000u;
  st.ptr(g::race_settings, SET);
  st.w16(SET + rs::KIND, (u16)kind);
  st.w32(g::course_mirror, (u32)course_id);
  for (u32 k = 0; k < 3; k++) {
    st.w32(g::start_x + 12 * (u32)kind + 4 * k, 100 * (k + 1));
    st.w32(g::start_z + 12 * (u32)kind + 4 * k, 0xABCD0000u | (10 * (k + 1)));
  }
  for (u32 i = 0; i < 16; i++) st.w16(g::action_buttons + 2 * i, (u16)(0x100 + i));
  st.w32(g::zone_default_a, 0x10003);
  st.w32(g::zone_default_b, 0x10004);
  st.w16(V + rv::MODE, 6);
  st.w32(RF_SP + 20, 0x12345);
  return st;
}

RaceMocks setup_mocks() {
  return {{mainx::GsInitCoordinate2}, {fn::placeInSegment, {}, [](const RfCall &k) {
                                         rf_wr16(k.a[0] + (race_cur_other ? 48 : 40) + cr::SEG, 7);
                                       }},
          {fn::set_camera_mode},      {mainx::GsSetRefView2},
          {fn::init_camera},          {fn::riderStats, {}, [](const RfCall &k) { P->cpu.r[2] = k.a[1]; }},
          {fn::resetRider}};
}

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
    ASSERT_EQ(run.calls.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); i++) EXPECT_EQ(run.calls[i].addr, want[i]) << i;
    EXPECT_EQ(run.calls[1].a[0], R + 392);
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
      const u32 n = j == 0 ? 1 : j <= 6 ? 2 : 3;
      EXPECT_EQ(rf_rd8(e + 1), 15u);
      EXPECT_EQ(rf_rd8(e + 3), n);
      EXPECT_EQ((s16)rf_rd16(e + 6), COMBOS[j][0]);
      for (u32 p = 0; p < n; p++) EXPECT_EQ(rf_rd32(e + 8 + 4 * p), 0x100u + (u32)COMBOS[j][1 + p] / 2) << j;
    }
  }
}

}  // namespace
