// SBC2's cameras: the start camera's swoop by countdown, the follow camera's
// pitch, yaw steps and height, the frame's camera through a mode change and
// its roll, and the rider's two matrices; every view field written checked.
#include "race_diff.h"
#include "readable/race/cameras.h"

namespace {

using namespace racetest;

constexpr u32 R = 0x80140000u, V = 0x80138000u, E = 0x80137000u, BASE = 0x80059160u;
constexpr u32 RMX = 0x80020A0C, RMY = 0x80020BAC, RMZ = 0x80020D4C, SQRT0 = 0x8001F97C, SQRT12 = 0x8001FCAC;
constexpr u32 RATAN = 0x80025630, FILTER = 0x8006220C, FOLLOW = 0x80062A28, START = 0x80063208;
constexpr u32 MODE = 0x80061F28, FIRST = 0x800623FC, SETROT = 0x8008B7E0, REFVIEW = 0x80030984;

// The routines reach the view at V and the record at E through the pointers at R + 1752 and R +
// 18728, so both are laid first. 0xFFFF at E + 100 means the start is over; a test that wants the
// start camera overwrites it with a countdown. The base matrix holds 0x100 to 0x107, so a copied
// word shows which word it came from, and the 33 at R + 60 is expected again at V + 420.
void lay_view() {
  rf_wr32(R + 1752, V);
  rf_wr32(R + 18728, E);
  rf_wr16(E + 100, 0xFFFF);
  rf_wr16(R + 60, 33);
  for (u32 i = 0; i < 8; i++) rf_wr32(BASE + 4 * i, 0x100 + i);
  rf_wr16(V + 132, 300);
  rf_wr16(V + 134, 200);
  rf_wr32(V + 40, 0x80139000);
}

// The view's matrix as copied from the base matrix, with its translation.
std::vector<Put> matrix(s32 tx, s32 ty, s32 tz) {
  // Five words hold the nine 16-bit elements and their padding, and three more hold the
  // translation. Base words 5 and 7 are 0x105 and 0x107, so a caller passing those for x and z
  // expects them copied unchanged with y alone replaced, while the start camera passes 0 for both.
  std::vector<Put> m;
  for (u32 i = 0; i < 5; i++) m.push_back({V + 56 + 4 * i, 4, 0x100 + i});
  m.push_back({V + 76, 4, (u32)tx});
  m.push_back({V + 80, 4, (u32)ty});
  m.push_back({V + 84, 4, (u32)tz});
  return m;
}

using Sbc2Camera = RfFixture;

TEST_F(Sbc2Camera, StartCameraSwoopsDownAndTilts) {
  // The rows sit on either side of two limits. Above 70 the roll is 17 and the added height 100
  // per count: 180 gives 110 x 17 = 1870 and 110 x 100 = 11000 over the resting 300. From 70 down
  // the roll is the stored -33 and the height stays 300. The pitch starts to fall after that, by
  // 1009 at 47 and by 1024, a quarter turn, at 46, where it holds down to 0.
  struct Case {
    s16 countdown;
    s32 pitch, roll, height;
  } cases[] = {{180, 500, 1870, 300 + 11000}, {71, 500, 17, 400}, {70, 500, -33, 300},
               {47, 500 - 1009, -33, 300}, {46, 500 - 1024, -33, 300}, {0, 500 - 1024, -33, 300}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.countdown);
    SetUp();
    lay_view();
    rf_wr16(E + 100, (u16)c.countdown);
    rf_wr32(0x8008D4C0, 500);
    rf_wr32(0x8008D4C4, 1234);
    rf_wr32(0x8008D4C8, (u32)-33);
    // Preset to 77 so that the expected 0 can be told from a word nobody wrote. The rotation mocks
    // below leave the view's matrix alone, which is why the base copy can still be expected after
    // both of them.
    rf_wr32(V + 36, 77);
    for (u32 a : {0x80044D20u, RMZ, RMX}) rf_mock(a);
    run("sbc2_start_camera", {R, 5});
    const u32 sp = RF_SP - 72;
    // Roll has to come before pitch, since turns about different axes do not commute. The first
    // call takes an address inside the routine's 72-byte frame, so a change of frame size or
    // layout shows up here.
    expect_calls({{0x80044D20, {sp + 32, 0, 16}}, {RMZ, {(u32)c.roll, V + 56}}, {RMX, {(u32)c.pitch, V + 56}}});
    std::vector<Put> want = matrix(0, -c.height, 0);
    want.insert(want.end(), {{V + 124, 4, 0}, {V + 52, 4, 0}, {V + 44, 2, (u16)c.pitch}, {V + 46, 2, 1234},
                             {V + 36, 4, 0}, {V + 48, 2, (u16)c.roll}, {V + 420, 4, 33}});
    expect_writes(want);
  }
}

TEST_F(Sbc2Camera, FollowCameraYawStepsAndHeight) {
  // The yaw moves at most 91 per call, the short way round on a circle of 4096: from 2040 to a
  // target of -1949 the difference -3989 wraps to 107, so it steps to 2131, which is stored as
  // -1965. Going backwards adds half a turn to the heading, making 500 a target of 2548, reached
  // downwards. The height goes by 5 and stops at -300; with vy -1 and stage 1 or 2 it comes to
  // -200 instead.
  struct Case {
    const char *what;
    s32 yaw, ratan, threshold;
    s16 heading, backwards;
    s32 vy;
    s16 stage;
    s32 height;
    s32 yaw_after, height_after;
  } cases[] = {
      {"91 away snaps", 0, 91, 0, 0, 0, 0, 0, -250, 91, -255},
      {"92 away moves 91", 0, 92, 0, 0, 0, 0, 0, -250, 91, -255},
      {"half a turn moves down", 0, 2048, 0, 0, 0, 0, 0, -250, -91, -255},
      {"just behind snaps", 0, -50, 0, 0, 0, 0, 0, -298, -50, -300},
      {"slow: the heading", 450, 0, 9999, 500, 0, -1, 2, -195, 500, -200},
      {"slow and backwards", 0, 0, 9999, 500, 1, -1, 0, -250, -91, -255},
      {"wraps", 2040, 2047 + 100 - 4096, 0, 0, 0, -1, 1, -150, 2040 + 91 - 4096, -200},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    lay_view();
    rf_wr32(V + 280, (u32)c.yaw);
    rf_wr32(V + 284, (u32)c.height);
    rf_wr16(V + 276, 360);
    // The history is a ring of four entries of 24 bytes from V + 300, and V + 396 is the newest
    // one's index, so the oldest is the next index round. From (100, 200) to (103, 204) the path
    // is 3 and 4 long, which is the 3 x 3 + 4 x 4 expected at the root; the heights 7 and 50 take
    // no part.
    rf_wr32(V + 396, 3);  // newest 3, oldest 0
    rf_wr32(V + 300, 100);
    rf_wr32(V + 304, 7);
    rf_wr32(V + 308, 200);
    rf_wr32(V + 300 + 72, 103);
    rf_wr32(V + 300 + 72 + 4, 50);
    rf_wr32(V + 300 + 72 + 8, 204);
    rf_wr32(R + 44, 1000);
    rf_wr32(R + 48, 2000);
    rf_wr32(R + 52, 3000);
    rf_wr32(R + 1796, (u32)c.threshold);
    rf_wr16(R + 474, (u16)c.heading);
    rf_wr16(R + 3164, (u16)c.backwards);
    rf_wr32(R + 18676, (u32)c.vy);
    rf_wr16(R + 62, (u16)c.stage);
    // A root of 5 is too short a path for a slope, so the filter gets the target 0 and RATAN is
    // left to the yaw alone.
    rf_mock(SQRT0, {5});
    rf_mock(RATAN, {(u32)c.ratan});
    rf_mock(FILTER, {720});
    rf_mock(RMX);
    rf_mock(RMY);
    run("sbc2_camera_follow", {R, 100, 0});
    const u32 sp = RF_SP - 88;
    std::vector<Want> w = {{SQRT0, {3 * 3 + 4 * 4}}, {FILTER, {V, 0, 360}}};
    // The speed argument is 100. Above the threshold the yaw target is the direction from the
    // rider to the oldest history point; with a threshold of 9999 the rider's heading is used and
    // RATAN is not called.
    if (c.threshold < 100) w.push_back({RATAN, {(u32)(100 - 1000), (u32)(200 - 3000)}});
    w.insert(w.end(), {{RMX, {720 * 4096 / 3600, V + 56}}, {RMY, {(u32)c.yaw_after, V + 56}}});
    expect_calls(w);
    std::vector<Put> want = matrix(0x105, c.height_after, 0x107);
    want.insert(want.end(), {{V + 124, 4, 0}, {V + 52, 4, 0}, {V + 44, 2, 819}, {V + 46, 2, (u16)c.yaw_after},
                             {V + 48, 2, 0}, {V + 276, 2, 720}, {V + 280, 4, (u32)c.yaw_after},
                             {V + 284, 4, (u32)c.height_after}, {V + 420, 4, 33}});
    expect_writes(want);
    // The frame's memory can still be read after the return, so these check the differences handed
    // to RATAN even in the slow rows, where no call shows them.
    EXPECT_EQ((s32)rf_rd32(sp + 16), 100 - 1000);
    EXPECT_EQ((s32)rf_rd32(sp + 24), 200 - 3000);
    EXPECT_EQ(rf_rd32(sp + 32), 33u);
  }
}

TEST_F(Sbc2Camera, FollowCameraPitchFromTheSlopeAndHold) {
  // A path of up to 10 gives the target 0; from 11 on the angle is turned into tenths of a degree
  // and limited to 800 either way. An angle of 100 gives 360000 >> 12 = 87, and 1000 would give
  // 878 and is cut to 800. The threshold of 9999 keeps the yaw from using up the RATAN answer.
  struct Case {
    u32 dist, ratan;
    s32 target;
  } cases[] = {{10, 0, 0}, {11, 100, 100 * 3600 >> 12}, {11, 1000, 800}, {11, (u32)-1000, -800}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ratan);
    SetUp();
    lay_view();
    rf_wr16(V + 276, 100);
    rf_wr32(R + 1796, 9999);
    rf_mock(SQRT0, {c.dist});
    rf_mock(RATAN, {c.ratan});
    RfMock &f = rf_mock(FILTER, {40});
    rf_mock(RMX);
    rf_mock(RMY);
    run("sbc2_camera_follow", {R, 100, 0});
    ASSERT_EQ(f.calls.size(), 1u);
    EXPECT_EQ((s32)f.calls[0].a[1], c.target);
    EXPECT_EQ(f.calls[0].a[2], 100u);
  }
  SetUp();  // held: rebuilt from the stored pitch, yaw and height
  lay_view();
  rf_wr16(V + 276, (u16)-360);
  rf_wr32(V + 280, 1500);
  rf_wr32(V + 284, (u32)-260);
  rf_mock(RMX);
  rf_mock(RMY);
  // With 1 as the third argument neither the root, the arc tangent nor the filter runs, and the
  // stored values come back unchanged. The pitch of -360 tenths becomes -409.6 and is cut toward
  // zero to -409; a shift would give -410.
  run("sbc2_camera_follow", {R, 100, 1});
  expect_calls({{RMX, {(u32)-409, V + 56}}, {RMY, {1500, V + 56}}});
  std::vector<Put> want = matrix(0x105, -260, 0x107);
  want.insert(want.end(), {{V + 124, 4, 0}, {V + 52, 4, 0}, {V + 44, 2, (u16)-409}, {V + 46, 2, 1500}, {V + 48, 2, 0},
                           {V + 276, 2, (u16)-360}, {V + 280, 4, 1500}, {V + 284, 4, (u32)-260}, {V + 420, 4, 33}});
  expect_writes(want);
}

TEST_F(Sbc2Camera, FrameCameraThroughAModeChange) {
  // A counter of 0 or more means a change is running, and 0xFFFF that none is. For mode 0 the
  // height is 250 + 25 and the offset 128 per step of the new counter, so step 3 gives 325 and
  // 384. Mode 2 runs the same values backwards: its step 1 gives 325 and 384, its step 3 gives 275
  // and 128.
  struct Case {
    s16 mode, counter;
    s16 counter_after, height;
    s32 vz;
  } cases[] = {{0, 0, 1, 275, 128},  {0, 1, 2, 300, 256},  {0, 2, 3, 325, 384},
               {2, 0, 1, 325, 384},  {2, 2, 3, 275, 128}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.counter);
    SetUp();
    lay_view();
    rf_wr16(V, (u16)c.mode);
    rf_wr16(V + 8, (u16)c.counter);
    rf_wr32(R + 1732, 3);
    rf_wr16(R + 3256, 700);
    rf_wr16(R + 3258, 5);
    rf_wr16(R + 472, 11);
    rf_wr16(R + 476, 13);
    rf_wr32(V + 400, 9);
    rf_wr32(V + 36, 4444);
    // The rider's angle at R + 472 must read 0 while the rotation is built and be 11 again
    // afterwards, as the expected writes show. Looking only after the return would miss the zero,
    // so the mock checks it during the call.
    rf_mock(SETROT, {}, [](RfMock &m) { EXPECT_EQ(rf_rd16(m.calls.back().a[0]), 0); });
    rf_mock(FIRST, {66});
    rf_mock(REFVIEW);
    EXPECT_EQ(run("sbc2_update_camera", {R, 0}), 0xFFFFFFFFu);
    expect_calls({{SETROT, {R + 472}}, {FIRST, {R, 9, 0}}, {REFVIEW, {V + 12}}});
    const s32 u = c.mode == 1 ? 0 : 0;
    expect_writes({{V + 8, 2, (u16)c.counter_after}, {V + 132, 2, (u16)c.height}, {V + 134, 2, (u16)c.height},
                   {V + 20, 4, (u32)c.vz}, {V + 32, 4, 0}, {R + 3258, 2, 700}, {R + 3256, 2, 700},
                   {R + 472, 2, 11}, {R + 476, 2, 13}, {V + 400, 4, 66}, {V + 36, 4, (u32)u}, {0x80139000, 4, 0}});
  }
}

TEST_F(Sbc2Camera, FrameCameraByMode) {
  lay_view();  // not started yet: the start camera, result 0
  rf_wr16(E + 100, 5);
  rf_wr32(V + 36, 4444);
  rf_mock(START);
  rf_mock(REFVIEW);
  EXPECT_EQ(run("sbc2_update_camera", {R, 7}), 0u);
  expect_calls({{START, {R, 7}}, {REFVIEW, {V + 12}}});
  expect_writes({{0x80139000, 4, 0}, {V + 36, 4, 0}});

  SetUp();  // follow in mode 6, the speed from the velocity
  lay_view();
  rf_wr16(V, 6);
  rf_wr16(V + 8, 0xFFFF);
  // The velocity counts in 64ths, so these are 3 and 4 and the root gets 25. The answer 1000
  // becomes 3600 and then 61200 / 11 = 5563 in whole numbers, so the order of multiplying and
  // dividing matters.
  rf_wr32(R + 18672, 64 * 3);
  rf_wr32(R + 18680, 64 * 4);
  rf_wr32(V + 80, 100);
  rf_mock(SQRT12, {1000});
  rf_mock(FOLLOW);
  rf_mock(REFVIEW);
  run("sbc2_update_camera", {R, 0});
  expect_calls({{SQRT12, {25}}, {FOLLOW, {R, 1000 * 36 / 10 * 17 / 11, 0}}, {REFVIEW, {V + 12}}});
  expect_writes({{V + 400, 4, 0}, {V + 80, 4, 150}, {V + 36, 4, 0}, {0x80139000, 4, 0}});

  SetUp();  // overhead, then a held roll
  lay_view();
  rf_wr16(V, 2);
  rf_wr16(V + 8, 0xFFFF);
  rf_wr32(V + 36, 4444);
  rf_mock(RMX);
  rf_mock(REFVIEW);
  run("sbc2_update_camera", {R, 1});
  expect_calls({{RMX, {1024, V + 56}}, {REFVIEW, {V + 12}}});
  std::vector<Put> want = matrix(0x105, -1000, 0x107);
  want.insert(want.end(), {{V + 124, 4, 0}, {V + 52, 4, 0}, {V + 420, 4, 33}, {V + 400, 4, 0}, {V + 36, 4, 4444},
                           {0x80139000, 4, 0}});
  expect_writes(want);
}

TEST_F(Sbc2Camera, FirstPersonYawAndRoll) {
  // States 8 and 50 add the two yaws and take off a quarter: 400 + 100 = 500, less 125, is 375.
  // States 7 and 49 turn by 170, downwards when backwards, and 2170 wraps to -1926. State 3 takes
  // the rider's yaw as it is.
  struct Case {
    s32 state;
    s16 yaw, own, backwards;
    s16 own_after;
  } cases[] = {{8, 400, 100, 0, (s16)(500 - (500 >> 2))}, {50, 400, 100, 0, 375}, {7, 400, 2000, 0, 2170 - 4096},
               {49, 400, 100, 1, -70}, {3, 400, 100, 0, 400}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state);
    SetUp();
    lay_view();
    rf_wr16(V, 1);
    rf_wr16(V + 8, 0xFFFF);
    rf_wr32(R + 1732, (u32)c.state);
    rf_wr16(R + 3256, (u16)c.yaw);
    rf_wr16(R + 3258, (u16)c.own);
    rf_wr16(R + 3164, (u16)c.backwards);
    rf_wr32(R + 36, 10);
    rf_wr16(R + 1856, 2);
    rf_wr16(R + 1858, 5);
    rf_mock(SETROT);
    rf_mock(FIRST, {3});
    rf_mock(REFVIEW);
    run("sbc2_update_camera", {R, 0});
    EXPECT_EQ((s16)rf_rd16(R + 3258), c.own_after);
    EXPECT_EQ((s16)rf_rd16(R + 3256), c.yaw) << "the rider's yaw comes back";
    const s32 u0 = (c.backwards ? 10 : -10) * 360;
    // The inner division truncates to 0 for both -3600 and 3600, so the sums are -3600 + 90 x 384
    // = 30960 and 3600 + 34560 = 38160. An arithmetic shift would make -3600 into -1 and change
    // the first.
    EXPECT_EQ((s32)rf_rd32(V + 36), u0 + (90 - u0 / 4096) * (5 - 2) * 128);
  }
}

TEST_F(Sbc2Camera, RiderMatricesFromTheAngles) {
  lay_view();
  rf_wr16(R + 472, 10);
  rf_wr16(R + 474, 300);
  rf_wr16(R + 476, 30);
  rf_wr16(R + 3256, 40);
  rf_wr16(R + 3260, 100);
  rf_wr32(R + 3204, 0xCAFE);
  rf_wr32(R + 3176, 1);
  rf_wr32(R + 392, 1);
  // Each rotation spoils word 6 of its matrix. The first matrix is left with 0xDEAD, but the
  // second must get back the 0xCAFE it held before, so that word has to be saved ahead of the copy
  // and restored after the last rotation. The second matrix tilts by 40 between turns of 200 and
  // -200, where 200 is 300 - 100.
  for (u32 a : {RMX, RMY, RMZ}) rf_mock(a, {}, [](RfMock &m) { rf_wr32(m.calls.back().a[1] + 24, 0xDEAD); });
  run("sbc2_riderRotMatrices", {R});
  expect_calls({{RMX, {10, R + 396}}, {RMZ, {30, R + 396}}, {RMY, {300, R + 396}},
                {RMY, {200, R + 3180}}, {RMX, {40, R + 3180}}, {RMY, {(u32)-200, R + 3180}}});
  std::vector<Put> want;
  for (u32 i = 0; i < 8; i++) {
    if (i == 6) continue;
    want.push_back({R + 396 + 4 * i, 4, 0x100 + i});
    want.push_back({R + 3180 + 4 * i, 4, 0x100 + i});
  }
  want.insert(want.end(), {{R + 396 + 24, 4, 0xDEAD}, {R + 3204, 4, 0xCAFE}, {R + 3176, 4, 0}, {R + 392, 4, 0}});
  expect_writes(want);
}

TEST(Sbc2CameraRig, EveryRoutineUnderAMovedMap) {
  RaceState st;
  st.rider(R);
  st.ptr(R + 1752, 0x8009B000);
  st.ptr(R + 18728, 0x8009B800);
  st.w16(0x8009B800 + 100, 5);
  st.w16(R + 60, 9);
  st.w16(R + 62, 1);
  st.w32(R + 18676, (u32)-3);
  st.w32(0x8008D4C0, 300);
  st.w32(0x8009B000 + 396, 1);
  st.w32(0x8009B000 + 300 + 48, 500);
  st.w16(0x8009B000 + 132, 300);
  st.ptr(0x8009B000 + 40, 0x8009B600);
  st.w16(R + 3204, 7);
  // One list serves the six cases. Since the follow and start cameras are mocked too, the frame
  // camera is compared without running them, and each has its own row.
  RaceMocks mk;
  for (u32 a : {RMX, RMY, RMZ, SQRT0, SQRT12, RATAN, FILTER, FOLLOW, START, MODE, FIRST, SETROT, REFVIEW, 0x80044D20u})
    mk.push_back({a, {50}});
  RaceState started = st;
  started.w16(0x8009B800 + 100, 0xFFFF);
  RaceState first = started;
  first.w16(0x8009B000, 1);
  first.w16(0x8009B000 + 8, 0xFFFF);
  struct Case {
    const char *name;
    // A reference, so the three states have to outlive the table.
    const RaceState &st;
    void (*sbc2)(void), (*moved)(void);
    std::vector<u32> args;
  } cases[] = {
      {"start_camera", st, eng_start_camera<Sbc2>, eng_start_camera<MovedSbc2>, {R, 0}},
      {"camera_follow", st, eng_sbc2_camera_follow<Sbc2>, eng_sbc2_camera_follow<MovedSbc2>, {R, 100, 0}},
      {"update_camera before the start", st, eng_sbc2_update_camera<Sbc2>, eng_sbc2_update_camera<MovedSbc2>, {R, 0}},
      {"update_camera following", started, eng_sbc2_update_camera<Sbc2>, eng_sbc2_update_camera<MovedSbc2>, {R, 0}},
      {"update_camera first person", first, eng_sbc2_update_camera<Sbc2>, eng_sbc2_update_camera<MovedSbc2>, {R, 0}},
      {"riderRotMatrices", st, eng_riderRotMatrices<Sbc2>, eng_riderRotMatrices<MovedSbc2>, {R}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RaceRun r = race_diff<MovedSbc2Rows, Sbc2Ref>(c.sbc2, c.moved, c.st, mk, c.args);
    EXPECT_FALSE(r.trace.empty());
  }
}

}  // namespace
