// Race camera: the pitch filter, the chase camera's yaw rate, pitch sample
// and height, the mode table, the next-mode switch, the zoom transition of
// the per-frame update, the position samples and the set-up; every routine
// also runs through the rig.
#include <cmath>

#include "race_diff.h"
#include "readable/race/camera.h"

namespace {

using namespace racetest;

// R is the rider record, V the view the rider's VIEW field points to, and CTL the record behind
// ENTRANT. They lie 0x40000 and 0x10000 apart, so fields poked into one record cannot land in
// another unless an offset exceeds that gap.
constexpr u32 R = 0x80100000u, V = 0x80140000u, CTL = 0x80150000u;

// The arguments are the history, the new sample a and the current output b. The rows fit this
// order: fill, read h[0] as the target, then shift a in. In "above and agreeing", {200, 300, 300,
// 300} with a = 250 first becomes {200, 250, 250, 250}. The target 200 is 100 away, so the output
// moves 100 / 64 + 5 = 6 to 106, and the shift then leaves four times 250. Reading the target
// after the shift would give 250 and a step of 7.
TEST(RaceCameraFilter, DelayedSampleApproachedAtLeastFive) {
  struct Case {
    const char *what;
    s16 h[4];
    s32 a, b;
    s32 want;
    s16 after[4];
  } cases[] = {
      {"history at the output: no write", {100, 100, 100, 100}, 300, 100, 100, {100, 100, 100, 300}},
      {"below and agreeing: the sample written from the first below it", {50, 60, 70, 80}, 65, 100, 95,
       {65, 65, 65, 65}},
      {"within 5: snaps", {90, 95, 98, 99}, 96, 100, 96, {96, 96, 96, 96}},
      {"disagreeing: shifted only", {90, 110, 100, 100}, 0, 100, 95, {110, 100, 100, 0}},
      {"above and agreeing", {200, 300, 300, 300}, 250, 100, 106, {250, 250, 250, 250}},
      {"above, sample above all: no write", {200, 150, 150, 150}, 300, 100, 106, {150, 150, 150, 300}},
      {"far above: 1/64 plus 5", {740, 100, 100, 100}, 800, 100, 115, {100, 100, 100, 800}},
      {"5 away: snaps", {105, 100, 100, 100}, 200, 100, 105, {100, 100, 100, 200}},
      {"6 away: moves 5", {94, 100, 100, 100}, 0, 100, 95, {100, 100, 100, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    for (u32 i = 0; i < 4; i++) st.w16(V + rv::PITCH_HIST + 2 * i, (u16)c.h[i]);
    RaceRun run = race_diff<TestMapRows>(eng_camera_filter<Sbc1>, eng_camera_filter<TestOv>, st, {},
                                         {V, (u32)c.a, (u32)c.b});
    EXPECT_EQ((s32)run.v0, c.want);
    // The history checks read guest memory, so they come after a run of the Sbc1 instantiation
    // alone, whose addresses rv:: names. The comparison above supplies only the return value.
    race_run<Sbc1Map>(eng_camera_filter<Sbc1>, st, {}, {V, (u32)c.a, (u32)c.b});
    for (u32 i = 0; i < 4; i++) EXPECT_EQ((s16)rf_rd16(V + rv::PITCH_HIST + 2 * i), c.after[i]) << i;
  }
}

RaceMocks atan_mocks() {
  return {{mainx::ratan2, {}, [](const RfCall &c) {
             // Register 2 is v0, the MIPS return register. The arguments arrive unsigned and must
             // become s32 before the conversion to double, or a negative distance would turn into
             // a huge positive one.
             zel_mach->cpu.r[2] = (u32)(s32)std::lround(std::atan2((double)(s32)c.a[0], (double)(s32)c.a[1]) * 4096.0 /
                                                 (2 * M_PI));
           }},
          {mainx::SquareRoot0, {}, [](const RfCall &c) { zel_mach->cpu.r[2] = (u32)std::sqrt((double)c.a[0]); }},
          {fn::camera_filter, {}, [](const RfCall &c) { zel_mach->cpu.r[2] = c.a[2]; }},
          {mainx::RotMatrixX},
          {mainx::RotMatrixY}};
}

// The samples set a travel direction of 0, so each expected yaw is the starting yaw brought at
// most 91 nearer to 0. Thus 92 leaves 1, 91 is taken whole, and -100 rises to -9.
TEST(RaceCameraFollow, YawTurnsAtMost91AFrame) {
  struct Case {
    const char *what;
    s32 yaw, want;
  } cases[] = {
      {"500 away: 91", 500, 409}, {"92 away: 91", 92, 1},     {"91 away: taken", 91, 0},
      {"50 away: taken", 50, 0},  {"-100: up 91", -100, -9}, {"wraps to 12 bits", 2040, 1949},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(R + rr::VIEW, V);
    st.w32(V + rv::YAW, (u32)c.yaw);
    // The samples form a ring of four, so the oldest is the one after the newest: with newest 0
    // that is sample 1. A sample takes 24 bytes and its z lies at +8, hence the offset 24 + 8
    // below.
    st.w32(V + rv::NEWEST, 0);
    // Newest sample at the rider, the oldest (sample 1) 1000 ahead in z.
    st.w32(V + rv::SAMPLES + 24 + 8, 1000);
    // The height starts at minus the camera height, its resting value, so it has no distance to
    // cover while the yaw is examined.
    st.w16(V + rv::CAM_HEIGHT, 350);
    st.w32(V + rv::HEIGHT, (u32)-350);
    RaceRun run = race_diff<TestMapRows>(eng_camera_follow<Sbc1>, eng_camera_follow<TestOv>, st, atan_mocks(),
                                         {R, 0, 0});
    race_run<Sbc1Map>(eng_camera_follow<Sbc1>, st, atan_mocks(), {R, 0, 0});
    EXPECT_EQ((s32)rf_rd32(V + rv::YAW), c.want);
    EXPECT_EQ((s16)rf_rd16(V + rv::ANGLES + 2), (s16)c.want);
    // Newest and oldest only 1000 apart in z: the pitch sample is the rise's angle, 0 here.
    bool filtered = false;
    // The flag is needed because the expectation sits inside the loop: if the filter were not
    // called at all, the loop alone would still pass.
    for (const RfCall &k : run.calls)
      if (k.addr == fn::camera_filter) {
        filtered = true;
        EXPECT_EQ(k.a[1], 0u);
      }
    EXPECT_TRUE(filtered);
  }
}

// Angles reach the filter in tenths of a degree, limited to 800. A drop of 100 over 1000 gives 65
// units of 4096, and 65 * 3600 / 4096 = 57. A rise of 1000 over 11 is about 89 degrees, so it is
// cut to -800. Negative y is up, which is why a rising rider has a negative rise and vy. The
// height moves 5 a frame toward -350, but 10 toward -200 when rising in the air: -205 + 10 stops
// at -200.
TEST(RaceCameraFollow, PitchSampleAndHeight) {
  struct Case {
    const char *what;
    s32 dist, rise;  // newest minus oldest: horizontal distance (x), y
    s32 vy;
    s16 air;
    s32 height;
    s32 want_p, want_height;
  } cases[] = {
      {"10 apart: no sample", 10, -100, 0, 0, -350, 0, -350},
      {"11 apart, rising steeply: clamped", 11, -1000, 0, 0, -300, -800, -305},
      {"level", 100, 0, 0, 0, -340, 0, -345},
      {"falling 100 over 1000", 1000, 100, 0, 0, -350, 57, -350},
      {"rising in the air: +10 up to the rising height", 1000, 0, -5, 1, -205, 0, -200},
      {"rising on the ground: -5", 1000, 0, -5, 0, -205, 0, -210},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(R + rr::VIEW, V);
    // With newest 3 the ring wraps and sample 0 is the oldest. That sample is set to no position
    // here, so the values written at 72 = 3 * 24 are directly the differences the cases name.
    st.w32(V + rv::NEWEST, 3);  // newest 3, oldest 0
    st.w32(V + rv::SAMPLES + 72, (u32)c.dist);
    st.w32(V + rv::SAMPLES + 72 + 4, (u32)c.rise);
    st.w16(V + rv::CAM_HEIGHT, 350);
    st.w16(V + rv::RISE_HEIGHT, 200);
    st.w32(V + rv::HEIGHT, (u32)c.height);
    st.w32(R + rr::VEL + 4, (u32)c.vy);
    st.w16(R + rr::SNAP_BUILD + cr::STAGE, (u16)c.air);
    RaceRun run = race_diff<TestMapRows>(eng_camera_follow<Sbc1>, eng_camera_follow<TestOv>, st, atan_mocks(),
                                         {R, 0, 0});
    for (const RfCall &k : run.calls)
      if (k.addr == fn::camera_filter) {
        EXPECT_EQ((s32)k.a[1], c.want_p);
      }
    race_run<Sbc1Map>(eng_camera_follow<Sbc1>, st, atan_mocks(), {R, 0, 0});
    EXPECT_EQ((s32)rf_rd32(V + rv::HEIGHT), c.want_height);
    // Offset 28 is the y translation of a libgs coordinate: a 4-byte flag, 20 bytes of rotation
    // matrix with padding, then x at 24 and y at 28. It has to agree with HEIGHT, since both are
    // written in the same frame.
    EXPECT_EQ((s32)rf_rd32(V + rv::CAM_COORD + 28), c.want_height);
  }
}

// A row with 9s is a mode outside the table, 7 or -1. Those fields are preset to 9 below, so 9
// afterwards means the routine left them alone. In the row for mode 6 the rider number is 1: the
// projection is stored in the view, but the library is not called.
TEST(RaceCameraMode, TheModeTable) {
  struct Case {
    u32 m;
    s8 rider_no;
    s16 value, projection, height;
    s32 eye_z, ref_z;
    bool applied, projected;
  } cases[] = {
      {0, 0, 0, 150, 350, 512, 0, true, true},     {1, 0, 1, 150, 250, 0, -512, true, true},
      {4, 0, 4, 150, 350, 512, 0, true, true},     {5, 0, 5, 600, 350, 0, 0, true, true},
      {6, 1, 6, 250, 350, 1024, 0, true, false},   {7, 0, 9, 9, 9, 9, 9, false, false},
      {0xFFFFFFFFu, 0, 9, 9, 9, 9, 9, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.m);
    RaceState st;
    st.rider(R);
    st.ptr(R + rr::VIEW, V);
    st.w8(R + rr::RIDER_NO, (u8)c.rider_no);
    // The eye's y in mode 5 is halfway between the origin's 100 and the rider's 201: 301 / 2 = 150
    // in whole numbers. The odd sum also pins the rounding.
    st.w32(R + rr::SEG_ORIGIN, 11);
    st.w32(R + rr::SEG_ORIGIN + 4, 100);
    st.w32(R + rr::SNAP_BUILD + cr::Y, 201);
    st.w32(R + rr::SEG_ORIGIN + 8, 33);
    for (u32 o : {rv::MODE, rv::PROJECTION, rv::CAM_HEIGHT}) st.w16(V + o, 9);
    st.w32(V + rv::EYE + 8, 9);
    st.w32(V + rv::REF + 8, 9);
    RaceRun run = race_diff<TestMapRows>(eng_set_camera_mode<Sbc1>, eng_set_camera_mode<TestOv>, st,
                                         {{mainx::GsSetProjection}}, {R, c.m});
    ASSERT_EQ(run.calls.size(), c.projected ? 1u : 0u);
    if (c.projected) {
      EXPECT_EQ(run.calls[0].a[0], (u32)(u16)c.projection);
      // GsSetProjection takes one argument. The second and third registers show only what the
      // routine happens to leave there, so these two lines tie down register contents, not a call
      // convention.
      EXPECT_EQ(run.calls[0].a[1], c.m);
      EXPECT_EQ(run.calls[0].a[2], 0xFFFFFFFFu);
    }
    race_run<Sbc1Map>(eng_set_camera_mode<Sbc1>, st, {{mainx::GsSetProjection}}, {R, c.m});
    EXPECT_EQ((s16)rf_rd16(V + rv::MODE), c.value);
    EXPECT_EQ((s16)rf_rd16(V + rv::PROJECTION), c.projection);
    EXPECT_EQ((s16)rf_rd16(V + rv::CAM_HEIGHT), c.height);
    // In mode 5 the parent is 0, which libgs takes as the world, so the eye is an absolute
    // position. In the other valid modes the parent is the camera's own coordinate and the eye is
    // an offset from it. The eye_z in the row for mode 5 is therefore not used.
    if (c.m == 5) {
      EXPECT_EQ(rf_rd32(V + rv::EYE), 11u);
      EXPECT_EQ(rf_rd32(V + rv::EYE + 4), 150u) << "between the segment's origin and the rider";
      EXPECT_EQ(rf_rd32(V + rv::EYE + 8), 33u);
      EXPECT_EQ(rf_rd32(V + rv::PARENT), 0u);
    } else {
      EXPECT_EQ((s32)rf_rd32(V + rv::EYE + 8), c.eye_z);
      if (c.applied) {
        EXPECT_EQ(rf_rd32(V + rv::PARENT), V + rv::CAM_COORD);
      }
    }
    EXPECT_EQ((s32)rf_rd32(V + rv::REF + 8), c.ref_z);
  }
}

// Modes 0 and 1 alternate, 2 goes to 6, and 5 and 6 go back to 0. Modes 3, 4 and 9 stay as they
// are, yet even for them the yaw is set again and the transition restarts at 0.
TEST(RaceCameraMode, NextModeAndTransition) {
  struct {
    u16 from, to;
  } next[] = {{0, 1}, {1, 0}, {2, 6}, {3, 3}, {4, 4}, {5, 0}, {6, 0}, {9, 9}};
  for (auto &c : next) {
    RaceState st;
    st.rider(R);
    st.ptr(R + rr::VIEW, V);
    st.w16(V + rv::MODE, c.from);
    st.w16(V + rv::TRANSITION, 0xFFFF);
    st.w16(R + rr::HEADING, 100);
    st.w16(R + rr::REVERSE, 42);
    race_diff<TestMapRows>(eng_next_camera<Sbc1>, eng_next_camera<TestOv>, st, {}, {R});
    race_run<Sbc1Map>(eng_next_camera<Sbc1>, st, {}, {R});
    EXPECT_EQ(rf_rd16(V + rv::MODE), c.to) << c.from;
    // 2148 is the heading 100 plus half a turn, 2048 of 4096, with REVERSE at 42.
    EXPECT_EQ(rf_rd32(V + rv::YAW), 2148u);
    EXPECT_EQ(rf_rd16(V + rv::TRANSITION), 0u);
  }
}

// Into the chase camera the step grows with the counter: height 250 + 25 * (t + 1) and eye z 128 *
// (t + 1), so t = 1 gives 300 and 256. Into the overhead camera it shrinks: with 3 - t in place of
// t + 1, t = 2 gives 275 and 128. At t = 3 the new mode's own camera takes over and the counter
// goes to -1, the idle value.
TEST(RaceUpdateCamera, ZoomThroughTheFirstPersonCameraThenTheNewMode) {
  struct Step {
    s16 t;
    u32 callee;
    s16 height;
    s32 eye_z;
    s16 t_after;
  };
  struct Case {
    const char *what;
    s16 mode;
    std::vector<Step> steps;
  } cases[] = {
      {"into the chase camera",
       0,
       {{0, fn::camera_first, 275, 128, 1},
        {1, fn::camera_first, 300, 256, 2},
        {2, fn::camera_first, 325, 384, 3},
        {3, fn::camera_follow, -1, -1, -1}}},
      {"into the overhead camera", 2, {{0, fn::camera_first, 325, 384, 1}, {2, fn::camera_first, 275, 128, 3}}},
  };
  for (const Case &c : cases) {
    // Each step begins from a fresh state with its own counter, not from the step before. That is
    // why the overhead list can leave out t = 1.
    for (const Step &s : c.steps) {
      SCOPED_TRACE(std::string(c.what) + " step " + std::to_string(s.t));
      RaceState st;
      st.rider(R);
      st.ptr(R + rr::VIEW, V);
      st.ptr(R + rr::ENTRANT, CTL);
      st.w16(CTL + 100, 0xFFFF);  // the camera is the player's
      st.w16(V + rv::MODE, (u16)c.mode);
      st.w16(V + rv::TRANSITION, (u16)s.t);
      st.ptr(V + rv::PARENT, V + rv::CAM_COORD);
      // A libgs coordinate whose flag is not 0 is taken as already computed. The update has to
      // clear it after moving the camera, or the old matrix would be used for the view; 0x55 makes
      // the clearing visible.
      st.w32(V + rv::CAM_COORD, 0x55);
      // The first-person camera answers 30 so that the check of BUMP can tell that its return
      // value was stored.
      RaceMocks mk = {{fn::camera_first, {30}}, {fn::camera_follow},          {fn::set_camera_mode},
                      {mainx::SquareRoot12},    {mainx::GsSetRefView2L},      {fn::camera_place}};
      RaceRun run = race_diff<TestMapRows>(eng_update_camera<Sbc1>, eng_update_camera<TestOv>, st, mk, {R, 0});
      EXPECT_EQ(run.v0, 0xFFFFFFFFu);
      bool called = false;
      for (const RfCall &k : run.calls) called |= k.addr == s.callee;
      EXPECT_TRUE(called);
      // The view must be handed to the library last, after the position, the height and the
      // parent's flag have been settled.
      EXPECT_EQ(run.calls.back().addr, mainx::GsSetRefView2L);
      race_run<Sbc1Map>(eng_update_camera<Sbc1>, st, mk, {R, 0});
      EXPECT_EQ((s16)rf_rd16(V + rv::TRANSITION), s.t_after);
      EXPECT_EQ(rf_rd32(V + rv::CAM_COORD), 0u) << "the parent's flag word";
      if (s.height >= 0) {
        EXPECT_EQ((s16)rf_rd16(V + rv::CAM_HEIGHT), s.height);
        EXPECT_EQ((s32)rf_rd32(V + rv::EYE + 8), s.eye_z);
        EXPECT_EQ(rf_rd32(V + rv::BUMP), 30u) << "the first-person camera's bump count";
      }
    }
  }
}

// With 0 in the record's word at +100, in place of -1, the record decides the view: exactly two
// calls, placing and setting the view, and a result of 0. The second argument, 1, is passed on to
// the placing routine, and the roll of 77 is cleared.
TEST(RaceUpdateCamera, ControlRecordPlacesTheCamera) {
  RaceState st;
  st.rider(R);
  st.ptr(R + rr::VIEW, V);
  st.ptr(R + rr::ENTRANT, CTL);
  st.w16(CTL + 100, 0);
  st.ptr(V + rv::PARENT, V + rv::CAM_COORD);
  st.w32(V + rv::ROLL, 77);
  RaceRun run = race_diff<TestMapRows>(eng_update_camera<Sbc1>, eng_update_camera<TestOv>, st,
                                       {{fn::camera_place}, {mainx::GsSetRefView2L}}, {R, 1});
  EXPECT_EQ(run.v0, 0u);
  ASSERT_EQ(run.calls.size(), 2u);
  EXPECT_EQ(run.calls[0].addr, fn::camera_place);
  EXPECT_EQ(run.calls[0].a[1], 1u);
  race_run<Sbc1Map>(eng_update_camera<Sbc1>, st, {{fn::camera_place}, {mainx::GsSetRefView2L}}, {R, 1});
  EXPECT_EQ(rf_rd32(V + rv::ROLL), 0u);
}

TEST(RaceCameraSamples, SetUpAndPush) {
  RaceState st;
  st.w16(V + rv::CAM_HEIGHT, 350);
  st.w32(V + rv::SLOPE_ALONG + 60, 9);
  // Under the MIPS calling convention the fifth and sixth arguments lie on the stack at +16 and
  // +20. The position is therefore spread out: its y is 20, the first stack word, as the check on
  // the samples shows.
  st.w32(RF_SP + 16, 20);
  st.w32(RF_SP + 20, 30);
  race_diff<TestMapRows>(eng_init_camera<Sbc1>, eng_init_camera<TestOv>, st, {{mainx::ReadGeomOffset}},
                         {V, 100, 200, 10});
  race_run<Sbc1Map>(eng_init_camera<Sbc1>, st, {{mainx::ReadGeomOffset}}, {V, 100, 200, 10});
  EXPECT_EQ(rf_rd32(V + rv::SLOPE_ALONG + 60), 0u);
  EXPECT_EQ((s32)rf_rd32(V + rv::HEIGHT), -350);
  EXPECT_EQ(rf_rd32(V + rv::PITCH_HIST_PTR), V + rv::PITCH_HIST);
  for (u32 k = 0; k < 4; k++) {
    EXPECT_EQ(rf_rd32(V + rv::SAMPLES + 24 * k + 4), 20u);
    EXPECT_EQ(rf_rd32(V + rv::SAMPLES + 24 * k + 20), 1u);
  }
  // An index of -1 makes the first push land in sample 0, so the push needs no special case for an
  // empty ring.
  EXPECT_EQ(rf_rd32(V + rv::NEWEST), 0xFFFFFFFFu);

  // Pushes from index -1: samples 0, 1, 2, 3, then 0 again.
  constexpr u32 PT = 0x80150000u;
  for (s32 from : {-1, 0, 2, 3}) {
    RaceState ps;
    ps.w32(V + rv::NEWEST, (u32)from);
    ps.w32(PT, 7);
    ps.w32(PT + 4, 8);
    ps.w32(PT + 8, 9);
    race_diff<TestMapRows>(eng_camera_push<Sbc1>, eng_camera_push<TestOv>, ps, {}, {V, PT});
    race_run<Sbc1Map>(eng_camera_push<Sbc1>, ps, {}, {V, PT});
    s32 k = from < 3 ? from + 1 : 0;
    EXPECT_EQ(rf_rd32(V + rv::NEWEST), (u32)k);
    EXPECT_EQ(rf_rd32(V + rv::SAMPLES + 24 * (u32)k + 8), 9u);
  }
}

}  // namespace

// ---- First-person camera ------------------------------------------------------------

namespace {

// One frame of the first-person camera: inputs first, then the mocked cordic answer, the bump
// state on entry, and the want_ values after the frame. n is the bump count passed in and want_n
// the count returned. hold freezes the frame, so such a row expects its own inputs back.
struct FirstCase {
  const char *what;
  u32 n, hold;
  s16 pitch;
  s32 yaw;
  s16 heading, stance, stage;
  s32 spin;
  s32 dz, dy;          // rider minus the oldest sample, in its frame
  s32 atan;            // cordic answer
  s32 bump_on, bump_steps, bump_phase;
  u32 want_n;
  s16 want_pitch;
  s32 want_yaw;
  s32 want_steps, want_phase;
};

RaceMocks first_mocks(s32 atan) {
  return {{fn::rotate_vector_l},
          {fn::length_2d, {}, [](const RfCall &c) {
             s32 a = (s16)c.a[0], b = (s16)c.a[1];
             zel_mach->cpu.r[2] = (u32)std::lround(std::sqrt((double)a * a + (double)b * b));
           }},
          {mainx::cordic_atan, {(u32)atan}},
          {mainx::RotMatrixX},
          {mainx::RotMatrixY}};
}

// On the ground the yaw turns at most 170 a frame, so 300 gives 170 and 169 is taken whole; in the
// air with a spin it is taken at once. In the reversed stance half a turn is added: 2148 + 2048 =
// 4196, which wraps to 100. A count of 30 starts a bump of 10 steps. The count itself goes down,
// 30 to 29, only when the steps have run out.
TEST(RaceCameraFirst, PitchYawAndLandingBump) {
  const FirstCase cases[] = {
      {"standing still: sample 0, pitch snaps within 5", 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 9999, 0, 0, 0, 0, 0, 0, 0, 0},
      {"pitch moves 5 toward the sample", 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 9999, 0, 0, 0, 0, 95, 0, 0, 0},
      {"heading 300 away on the ground: 170", 0, 0, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 170, 0, 0},
      {"heading 169 away: taken", 0, 0, 0, 0, 169, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 169, 0, 0},
      {"airborne with a spin: taken at once", 0, 0, 0, 0, 300, 0, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 300, 0, 0},
      {"reversed stance: heading turned half", 0, 0, 0, 0, 2148, 42, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0},
      {"a bump starts", 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 0, 0, 10, -1},
      {"bump step 8: +60", 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 9, -1, 30, 60, 0, 8, -1},
      {"bump steps done: the count goes down", 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 29, 0, 0, 0, 0},
      {"count 0: bump cleared", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 5, -2, 0, 0, 0, 0, 0},
      {"hold: kept", 7, 1, 123, 456, 2000, 0, 0, 0, 0, 0, 0, -1, 5, -1, 7, 123, 456, 5, -1},
  };
  for (const FirstCase &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(R + rr::VIEW, V);
    st.ptr(V + rv::PITCH_HIST_PTR, V + rv::PITCH_HIST);
    // The delayed samples are all 0: the pitch heads for 0.
    st.w16(V + rv::PITCH, (u16)c.pitch);
    st.w32(V + rv::YAW, (u32)c.yaw);
    st.w16(R + rr::HEADING, (u16)c.heading);
    st.w16(R + rr::REVERSE, (u16)c.stance);
    st.w16(R + rr::SNAP_BUILD + cr::STAGE, (u16)c.stage);
    st.w32(R + rr::SPINS, (u32)c.spin);
    st.w32(R + rr::SNAP_BUILD + cr::Z, (u32)c.dz);
    st.w32(R + rr::SNAP_BUILD + cr::Y, (u32)c.dy);
    st.w32(V + rv::NEWEST, 3);
    st.w32(V + rv::BUMP_ON, (u32)c.bump_on);
    st.w32(V + rv::BUMP_STEPS, (u32)c.bump_steps);
    st.w32(V + rv::BUMP_PHASE, (u32)c.bump_phase);
    st.w32(V + rv::BUMP_LEVEL, 50);
    st.w32(V + rv::EYE + 4, 40);
    st.w16(V + rv::CAM_HEIGHT, 250);
    RaceRun run = race_diff<TestMapRows>(eng_camera_first<Sbc1>, eng_camera_first<TestOv>, st,
                                         first_mocks(c.atan), {R, c.n, c.hold});
    EXPECT_EQ(run.v0, c.want_n);
    race_run<Sbc1Map>(eng_camera_first<Sbc1>, st, first_mocks(c.atan), {R, c.n, c.hold});
    EXPECT_EQ((s16)rf_rd16(V + rv::PITCH), c.want_pitch);
    EXPECT_EQ((s32)rf_rd32(V + rv::YAW), c.want_yaw);
    EXPECT_EQ((s32)rf_rd32(V + rv::BUMP_STEPS), c.want_steps);
    EXPECT_EQ((s32)rf_rd32(V + rv::BUMP_PHASE), c.want_phase);
    // The camera's y is minus the eye's y of 40 minus the camera height of 250. It holds in every
    // row, the held frame and the bumps included, so neither may skip or shift it.
    EXPECT_EQ((s32)rf_rd32(V + rv::CAM_COORD + 28), -40 - 250);
  }
}

TEST(RaceCameraFirst, SlopeSampleAndPitchLimit) {
  // A rise of 1000 over 1000 ahead: the cordic answer 512 (45 degrees) is
  // 450 tenths; the history agrees at 450, the pitch moves 5 a frame from
  // 800, and a stored pitch beyond 800 comes back to 800.
  RaceState st;
  st.rider(R);
  st.ptr(R + rr::VIEW, V);
  st.ptr(V + rv::PITCH_HIST_PTR, V + rv::PITCH_HIST);
  for (u32 i = 0; i < 4; i++) st.w16(V + rv::PITCH_HIST + 2 * i, 900);
  st.w16(V + rv::PITCH, 900);
  st.w32(V + rv::NEWEST, 3);
  st.w32(R + rr::SNAP_BUILD + cr::Z, (u32)-1000);
  st.w32(R + rr::SNAP_BUILD + cr::Y, (u32)-1000);
  RaceRun run = race_diff<TestMapRows>(eng_camera_first<Sbc1>, eng_camera_first<TestOv>, st, first_mocks(512),
                                       {R, 0, 0});
  const RfCall *atan = nullptr;
  for (const RfCall &k : run.calls)
    if (k.addr == mainx::cordic_atan) atan = &k;
  ASSERT_NE(atan, nullptr);
  // The slope is a ratio in 4096ths: -1000 * 4096 / 1000 = -4096, that is, one unit up for each
  // unit ahead.
  EXPECT_EQ((s32)atan->a[0], -1000 * 4096 / 1000) << "rise x 4096 over the distance ahead";
  race_run<Sbc1Map>(eng_camera_first<Sbc1>, st, first_mocks(512), {R, 0, 0});
  EXPECT_EQ((s16)rf_rd16(V + rv::PITCH), 800);
  // Offset 6 is the last of the four 16-bit entries, where the newest sample goes. It holds 512 *
  // 3600 / 4096 = 450, while the stored pitch is still governed by the old entries of 900 and the
  // limit.
  EXPECT_EQ((s16)rf_rd16(V + rv::PITCH_HIST + 6), 450);
}

}  // namespace
