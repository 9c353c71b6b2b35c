// Rider orientation, wind-up latches, speed display, take-off impulse and
// nudges; every routine also runs through the rig.
#include "race_copies.h"
#include "race_diff.h"
#include "readable/race/orient.h"

namespace {

using namespace racetest;

// R is the guest address of the rider. E is a 12-byte latch record: the timer word at 0, the
// latched value at 4, and two halfwords, the state at 8 and the boost mark at 10.
constexpr u32 R = 0x80100000u, E = 0x80150000u;

// Walks one latch through its life. An input whose own control is not down is latched and the
// timer starts, later calls count it down, and dropping the hold flag releases it. A release from
// state -2 returns the latched value times 3/2, truncated toward zero (25 gives 37, -25 gives
// -37). From state -1 it returns the plain input.
TEST(RaceAxisLatch, WindUpAndBoostedRelease) {
  struct Case {
    const char *what;
    s32 timer, latched;
    // 0 is idle, -1 means the control opposite to the latched sign has been seen, and -2 the
    // control matching it. Of the releases below, those from -2 with time left are boosted.
    s16 state;
    s32 v;
    // Which control counts as a value's own depends on its sign: pos for a positive value, neg for
    // a negative one.
    u32 pos, neg, hold;
    s32 want;
    // The record after one call. A fresh latch already reads 24, whatever the size of the input
    // (25 and -1 both give it), so the timer does not come from the value.
    s32 timer_after, latched_after;
    s16 state_after, boost_after;
  } cases[] = {
      {"idle, nothing to latch: counts down only", 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {"latched without its control", 0, 0, 0, 25, 0, 0, 1, 25, 24, 25, 0, 0},
      {"own control held: not latched", 0, 0, 0, 25, 1, 0, 1, 25, 0, 0, 0, 0},
      {"latched, the other way's control held: -1", 10, 25, -1, 0, 0, 1, 1, 0, 9, 25, -1, 0},
      {"latched, its way's control held: -2", 10, 25, -1, 0, 1, 0, 1, 0, 9, 25, -2, 0},
      {"release while held its way: 3/2", 10, 25, -2, 7, 0, 0, 0, 37, 0, 0, 0, -1},
      {"release of a negative wind-up", 10, -25, -2, 7, 0, 0, 0, -37, 0, 0, 0, -1},
      {"release without the control: input, cleared", 10, 25, -1, 7, 0, 0, 0, 7, 0, 0, 0, 0},
      {"held until the timer runs out", 1, 25, -1, 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {"held at timer 2: kept a frame more", 2, 25, -1, 0, 0, 0, 1, 0, 1, 25, -1, 0},
      {"a negative timer counts as 1", -5, 25, -1, 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {"negative input without its control: latched", 0, 0, 0, -1, 0, 0, 1, -1, 24, -1, 0, 0},
      {"negative input, its control held: not latched", 0, 0, 0, -1, 0, 1, 1, -1, 0, 0, 0, 0},
      {"positive input with the negative control: -1", 0, 0, 0, 25, 0, 1, 1, 25, 24, 25, -1, 0},
      {"negative input with the positive control: -1", 0, 0, 0, -1, 1, 0, 1, -1, 24, -1, -1, 0},
      {"latched negative, its control held: -2", 10, -25, -1, 0, 0, 1, 1, 0, 9, -25, -2, 0},
      {"release at timer 1: still boosted", 1, 25, -2, 7, 0, 0, 0, 37, 0, 0, 0, -1},
      {"release at timer 0: the input", 0, 25, -2, 7, 0, 0, 0, 7, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.w32(E, (u32)c.timer);
    st.w32(E + 4, (u32)c.latched);
    st.w16(E + 8, (u16)c.state);
    // The hold flag is the fifth argument. The calling convention keeps 16 bytes of stack for the
    // four register arguments, so the fifth is found at sp + 16.
    st.w32(RF_SP + 16, c.hold);
    RaceRun run = race_diff<TestMapRows>(eng_axisLatch<Sbc1>, eng_axisLatch<TestOv>, st, {},
                                         {E, (u32)c.v, c.pos, c.neg});
    EXPECT_EQ((s32)run.v0, c.want);
    // The first copy runs once more from the same starting state, so the record read below is that
    // copy's own result.
    race_run<Sbc1Map>(eng_axisLatch<Sbc1>, st, {}, {E, (u32)c.v, c.pos, c.neg});
    EXPECT_EQ((s32)rf_rd32(E), c.timer_after);
    EXPECT_EQ((s32)rf_rd32(E + 4), c.latched_after);
    EXPECT_EQ((s16)rf_rd16(E + 8), c.state_after);
    EXPECT_EQ((s16)rf_rd16(E + 10), c.boost_after);
  }
}

// Each axis has two latches, and the answer of larger magnitude becomes the axis value. The second
// latch gets the input only when it runs against the value held in the first. Here spin 5 against
// -9 is passed on, while flip -3 against an empty latch is not.
TEST(RaceRiderAxes, LatchesOfSpinAndFlip) {
  // Slot masks 0..5: 0x1, 0x2, 0x4, 0x8, -, 0x20 (from the action table).
  for (u32 half : {0u, 1u}) {
    SCOPED_TRACE(half);
    RaceState st;
    st.rider(R);
    for (u32 i = 0; i < 6; i++) st.w16(g::action_buttons + 2 * i, (u16)(1u << i));
    // The pad word carries two sets of buttons, and the second argument picks the low or the high
    // half. The masks reach the latches still shifted, so the expected values are shifted as well.
    const u32 sh = half ? 16 : 0;
    // Slots 0, 3 and 5 are pressed and the others are not, which is why the negative control of
    // the first call is 0.
    st.w32(R + rr::SNAP_BUILD + cr::PAD, (0x20u | 0x8u | 0x1u) << sh);
    st.w32(R + rr::SPINS, 5);
    st.w32(R + rr::FLIPS, (u32)-3);
    st.w32(R + rr::LATCHES + 4, (u32)-9);  // primary spin latch: the opposite sign
    // Latches answer -1, -6, 2, -4 in call order: the larger of each pair wins.
    RaceMocks mk = {{fn::axisLatch, {(u32)-1, (u32)-6, 2, (u32)-4}}};
    RaceRun run = race_diff<TestMapRows>(eng_riderAxes<Sbc1>, eng_riderAxes<TestOv>, st, mk, {R, half});
    ASSERT_EQ(run.calls.size(), 4u);
    // Both primary latches are called first, spin then flip, and then both secondary ones in the
    // same order. In memory the two spin records are neighbours, 12 bytes apart, followed by the
    // two flip records, so call order and address order differ.
    const u32 latch[4] = {R + 1908, R + 1932, R + 1920, R + 1944};
    for (u32 i = 0; i < 4; i++) {
      EXPECT_EQ(run.calls[i].a[0], latch[i]);
      EXPECT_EQ(run.calls[i].stack[0], 0x20u << sh) << "the hold flag";
    }
    EXPECT_EQ(run.calls[0].a[1], 5u);
    EXPECT_EQ(run.calls[0].a[2], 0x8u << sh);
    EXPECT_EQ(run.calls[0].a[3], 0u);
    EXPECT_EQ(run.calls[1].a[2], 0x1u << sh);
    EXPECT_EQ(run.calls[2].a[1], 5u) << "spin against the primary latch's sign";
    EXPECT_EQ(run.calls[3].a[1], 0u) << "flip latch empty: no secondary input";
    race_run<Sbc1Map>(eng_riderAxes<Sbc1>, st, mk, {R, half});
    // Spin had -1 and 2, so the second latch wins. Flip had -6 and -4, so the first keeps it. The
    // sign of the winner is kept.
    EXPECT_EQ((s32)rf_rd32(R + rr::SPINS), 2);
    EXPECT_EQ((s32)rf_rd32(R + rr::FLIPS), -6);
  }
}

// The second latch of each axis sees the input only against the primary
// latch's sign (a 32-bit product), and wins only when strictly larger.
TEST(RaceRiderAxes, EachSideOfItsFigures) {
  struct Case {
    const char *what;
    s32 spin, primary;
    // The answers of the four latch calls in call order: a and c belong to spin, b and d to flip.
    u32 a, b, c, d;
    u32 want_c_in;
    s32 want_spin, want_flip;
  } cases[] = {
      {"equal magnitudes: the first latch keeps it", 9, -1, 3, 5, (u32)-3, (u32)-5, 9, 3, 5},
      {"one larger: the second wins", 9, -1, 3, 5, 4, (u32)-6, 9, 4, -6},
      {"same sign as the primary latch: no input", 9, 1, 0, 0, 0, 0, 0, 0, 0},
      {"a product of 2^31 wraps negative: the input", 65536, 32768, 0, 0, 0, 0, 65536, 0, 0},
      {"a product of 2^30: no input", 65536, 16384, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    for (u32 i = 0; i < 6; i++) st.w16(g::action_buttons + 2 * i, (u16)(1u << i));
    // Only the hold slot is pressed, so no direction control takes part and the results depend on
    // the scripted answers alone.
    st.w32(R + rr::SNAP_BUILD + cr::PAD, 0x20u);
    st.w32(R + rr::SPINS, (u32)c.spin);
    st.w32(R + rr::LATCHES + 4, (u32)c.primary);
    RaceMocks mk = {{fn::axisLatch, {c.a, c.b, c.c, c.d}}};
    RaceRun run = race_diff<TestMapRows>(eng_riderAxes<Sbc1>, eng_riderAxes<TestOv>, st, mk, {R, 0});
    ASSERT_EQ(run.calls.size(), 4u);
    // Each call must see the same 80-byte frame, because the hold flag is passed through the
    // stack.
    for (const RfCall &k : run.calls) EXPECT_EQ(k.sp, RF_SP - 80);
    EXPECT_EQ(run.calls[2].a[1], c.want_c_in);
    race_run<Sbc1Map>(eng_riderAxes<Sbc1>, st, mk, {R, 0});
    EXPECT_EQ((s32)rf_rd32(R + rr::SPINS), c.want_spin);
    EXPECT_EQ((s32)rf_rd32(R + rr::FLIPS), c.want_flip);
  }
}

// The routine takes the x and z movement since the previous snapshot, has the distance worked out
// and returns it. With the third argument set it also draws the number and its label.
TEST(RaceRiderSpeed, DistanceAndShownSpeed) {
  constexpr u32 CTX = 0x80160000u, HUD = 0x80161000u;
  RaceState st;
  st.rider(R);
  st.ptr(CTX + 4, HUD);
  // A plain 32-bit subtraction would give -131066 here, so the expected 6 shows that only the
  // signed low halves are used.
  st.w32(R + rr::SNAP_CUR + cr::X, 0x10000 + 5);
  st.w32(R + rr::SNAP_PREV + cr::X, 0x20000 + 65535);  // low halves: 5 - (-1) = 6
  // The difference is current minus previous, 100 - 300 = -200, and it is passed on with its sign.
  st.w32(R + rr::SNAP_CUR + cr::Z, 100);
  st.w32(R + rr::SNAP_PREV + cr::Z, 300);
  st.w32(RF_SP + 16, 40);
  RaceMocks mk = {{fn::dist2d, {170}}, {fn::speed_number}, {fn::speed_label}};
  RaceRun run = race_diff<TestMapRows>(eng_riderSpeed<Sbc1>, eng_riderSpeed<TestOv>, st, mk, {CTX, R, 1, 10});
  EXPECT_EQ(run.v0, 170u);
  ASSERT_EQ(run.calls.size(), 3u);
  EXPECT_EQ(run.calls[0].a[0], 6u);
  EXPECT_EQ((s32)run.calls[0].a[1], -200);
  EXPECT_EQ(run.calls[1].a[0], HUD + 16);
  EXPECT_EQ(run.calls[1].a[1], 80u);
  EXPECT_EQ(run.calls[1].a[2], 106u);
  EXPECT_EQ(run.calls[1].a[3], 136u);
  EXPECT_EQ(run.calls[2].a[1], 130u);
  // With the third argument 0 a single call is left of the three.
  run = race_diff<TestMapRows>(eng_riderSpeed<Sbc1>, eng_riderSpeed<TestOv>, st, mk, {CTX, R, 0, 10});
  EXPECT_EQ(run.calls.size(), 1u);
}

// Strength is divided by 64 before it is multiplied by the chosen impulse, and the product is
// divided by 64 again. For 6400 and 1000 that is 100 * 1000 / 64 = 1562, subtracted from the y
// force. Strength 63 gives exactly 0 because the first division already drops it; dividing only at
// the end would leave 15.
TEST(RaceJumpStart, UpwardImpulse) {
  struct {
    u32 choice;
    s32 strength, want;
  } cases[] = {{0, 6400, -1000 * 100 / 64}, {1, 6400, -2000 * 100 / 64}, {0, -6400, 1000 * 100 / 64}, {0, 63, 0}};
  for (auto &c : cases) {
    RaceState st;
    st.rider(R);
    st.w32(g::jump_impulse, 1000);
    st.w32(g::jump_impulse + 4, 2000);
    st.ptr(R + rr::PARAMS, g::rider_params);
    st.w32(g::rider_params, (u32)c.strength);
    // A starting force other than zero shows that the impulse is added to it: 7 - 1562 = -1555.
    st.w32(R + rr::FORCE + 4, 7);
    race_diff<TestMapRows>(eng_jump_start<Sbc1>, eng_jump_start<TestOv>, st, {}, {R, c.choice});
    race_run<Sbc1Map>(eng_jump_start<Sbc1>, st, {}, {R, c.choice});
    EXPECT_EQ((s32)rf_rd32(R + rr::FORCE + 4), 7 + c.want) << c.choice << " " << c.strength;
  }
}

// Directions 0 and 1 push along z, 2 and 3 along x, and 4 pushes nowhere but still makes the
// rotation call. The stance turns the push round: direction 0 gives -400000 at stance 0 and 400000
// at stance 42. The third argument of the rotation changes sign with the stance too.
TEST(RaceRiderNudge, FortyUnitsInTheRidersFrame) {
  struct {
    u32 dir;
    s16 stance;
    s32 fx, fz;
    u32 a2;
  } cases[] = {{0, 0, 0, -400000, (u32)-409600}, {0, 42, 0, 400000, 409600}, {1, 0, 0, 400000, (u32)-409600},
               {2, 0, 400000, 0, (u32)-409600},  {3, 42, 400000, 0, 409600}, {4, 0, 0, 0, (u32)-409600}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.dir);
    RaceState st;
    st.rider(R);
    st.w16(R + rr::REVERSE, (u16)c.stance);
    // The rotation leaves the vector as it is.
    RaceMocks mk = {{fn::rotate_vector}};
    RaceRun run = race_diff<TestMapRows>(eng_rider_nudge<Sbc1>, eng_rider_nudge<TestOv>, st, mk, {R, c.dir});
    ASSERT_EQ(run.calls.size(), 1u);
    // The vector is rotated in place, so source and destination are the same address.
    EXPECT_EQ(run.calls[0].a[0], run.calls[0].a[1]);
    EXPECT_EQ(run.calls[0].a[2], c.a2);
    // Since the mocked rotation changes nothing, the force read below is the push before it is
    // turned into the rider's heading.
    race_run<Sbc1Map>(eng_rider_nudge<Sbc1>, st, mk, {R, c.dir});
    EXPECT_EQ((s32)rf_rd32(R + rr::FORCE), c.fx);
    EXPECT_EQ((s32)rf_rd32(R + rr::FORCE + 4), 0);
    EXPECT_EQ((s32)rf_rd32(R + rr::FORCE + 8), c.fz);
  }
}

// Rotations do not commute, so their order is part of the result: x, z, y on the ground, and y, x,
// z in the air. The negation needs both a non-zero stage and a non-zero stance.
TEST(RaceRiderMatrices, AirborneReversedRiderNegatesXAndZ) {
  struct Case {
    const char *what;
    s16 stage, stance, no_xrot;
    std::vector<std::pair<u32, s32>> body;  // rotation and angle, in order
  } cases[] = {
      {"grounded: x, z, y", 0, 42, 0, {{mainx::RotMatrixX, 10}, {mainx::RotMatrixZ, 30}, {mainx::RotMatrixY, 20}}},
      {"airborne: y, x, z", 1, 0, 0, {{mainx::RotMatrixY, 20}, {mainx::RotMatrixX, 10}, {mainx::RotMatrixZ, 30}}},
      {"airborne reversed: negated", 2, 42, 0,
       {{mainx::RotMatrixY, 20}, {mainx::RotMatrixX, -10}, {mainx::RotMatrixZ, -30}}},
      {"airborne, x rotation suppressed", 1, 0, 1, {{mainx::RotMatrixY, 20}, {mainx::RotMatrixZ, 30}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.w16(R + rr::SNAP_BUILD + cr::STAGE, (u16)c.stage);
    st.w16(R + rr::REVERSE, (u16)c.stance);
    st.w16(R + rr::NO_XROT, (u16)c.no_xrot);
    st.w16(R + rr::ANGLE_X, 10);
    st.w16(R + rr::HEADING, 20);
    st.w16(R + rr::ANGLE_Z, 30);
    st.w16(R + rr::HEADING_OFS, 5);
    st.w16(R + rr::ROOT_ANGLE_X, 7);
    // This word lies inside the root matrix, which the identity copy overwrites. It must be saved
    // before the copy and stored again afterwards.
    st.w32(R + rr::ROOT_COORD + 28, 0x1234);
    st.w32(R + rr::BODY_COORD, 9);
    RaceMocks mk = {{mainx::RotMatrixX}, {mainx::RotMatrixY}, {mainx::RotMatrixZ}};
    RaceRun run = race_diff<TestMapRows>(eng_riderMatrices<Sbc1>, eng_riderMatrices<TestOv>, st, mk, {R});
    // The three extra calls turn the root matrix, whatever the stage.
    ASSERT_EQ(run.calls.size(), c.body.size() + 3);
    for (size_t i = 0; i < c.body.size(); i++) {
      EXPECT_EQ(run.calls[i].addr, c.body[i].first) << i;
      EXPECT_EQ((s32)run.calls[i].a[0], c.body[i].second) << i;
      EXPECT_EQ(run.calls[i].a[1], R + 396);
    }
    const size_t n = c.body.size();
    // The root turns by heading minus offset, 20 - 5 = 15, tilts by its own x angle 7, then turns
    // back by -15. This applies the tilt about an axis that is turned by 15 from the matrix's own.
    EXPECT_EQ((s32)run.calls[n].a[0], 15);
    EXPECT_EQ((s32)run.calls[n + 1].a[0], 7);
    EXPECT_EQ((s32)run.calls[n + 2].a[0], -15);
    EXPECT_EQ(run.calls[n].a[1], R + 3164);
    race_run<Sbc1Map>(eng_riderMatrices<Sbc1>, st, mk, {R});
    EXPECT_EQ(rf_rd32(R + rr::ROOT_COORD + 28), 0x1234u);
    EXPECT_EQ(rf_rd32(R + rr::BODY_COORD), 0u);
  }
}

// Every store and call of the matrices from the 40-byte frame: both
// identity copies, the child's height put back, the two flag words; any
// non-zero stage, stance or x-rotation switch; differences of the s16
// angles taken in 32 bits.
TEST(RaceRiderMatrices, EveryStoreAndCallFromItsFrame) {
  const u32 X = mainx::RotMatrixX, Y = mainx::RotMatrixY, Z = mainx::RotMatrixZ, BODY = R + 396, ROOT = R + 3164;
  struct Case {
    const char *what;
    s16 stage, stance, no_xrot, ax, heading, az, ofs;
    // The third word is the angle and the fourth the matrix. In the last case -32768 - 32767 =
    // -65535 must arrive whole; cut to 16 bits it would be 1.
    std::vector<std::array<u32, 6>> calls;
  } cases[] = {
      {"grounded, stance 1: no negation", 0, 1, 0, -10, 20, 30, 5,
       {{X, 2, (u32)-10, BODY}, {Z, 2, 30, BODY}, {Y, 2, 20, BODY}, {Y, 2, 15, ROOT}, {X, 2, 7, ROOT},
        {Y, 2, (u32)-15, ROOT}}},
      {"stage -1, stance 1: negated", -1, 1, 0, -10, 20, 30, 5,
       {{Y, 2, 20, BODY}, {X, 2, 10, BODY}, {Z, 2, (u32)-30, BODY}, {Y, 2, 15, ROOT}, {X, 2, 7, ROOT},
        {Y, 2, (u32)-15, ROOT}}},
      {"airborne, switch -1: no x rotation", 2, 0, -1, -10, 20, 30, 5,
       {{Y, 2, 20, BODY}, {Z, 2, 30, BODY}, {Y, 2, 15, ROOT}, {X, 2, 7, ROOT}, {Y, 2, (u32)-15, ROOT}}},
      {"differences past 16 bits", 0, 0, 0, 0, -32768, 0, 32767,
       {{X, 2, 0, BODY}, {Z, 2, 0, BODY}, {Y, 2, (u32)-32768, BODY}, {Y, 2, (u32)-65535, ROOT}, {X, 2, 7, ROOT},
        {Y, 2, 65535, ROOT}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    // The fields are set by plain offset here, so this test also pins the layout that the named
    // offsets describe.
    st.w16(R + 62, (u16)c.stage);
    st.w16(R + 3148, (u16)c.stance);
    st.w16(R + 18684, (u16)c.no_xrot);
    st.w16(R + 472, (u16)c.ax);
    st.w16(R + 474, (u16)c.heading);
    st.w16(R + 476, (u16)c.az);
    st.w16(R + 3244, (u16)c.ofs);
    st.w16(R + 3240, 7);
    st.w32(R + 3188, 0xFFFF1234u);
    st.w32(R + 392, 9);
    st.w32(R + 3160, 9);
    // Eight different words in place of a real identity matrix show that each word lands in its
    // own place in both copies.
    for (u32 i = 0; i < 8; i++) st.w32(mainx::identity_matrix + 4 * i, 0x1000 + i);
    RaceMocks mk = {{X}, {Y}, {Z}};
    RaceRun run = race_run<Sbc1Map>(eng_riderMatrices<Sbc1>, st, mk, {R});
    race_expect_calls(run, c.calls, RF_SP - 40);
    std::vector<RfIo> w;
    for (u32 to : {ROOT, BODY})
      for (u32 i = 0; i < 8; i++) w.push_back(W(to + 4 * i, 0x1000 + i));
    // The copy first puts 0x1006 at R + 3188, word 6 of the root matrix, so the saved height has
    // to be written after it. The two flag words are cleared last, root before body.
    for (RfIo x : {W(R + 3188, 0xFFFF1234u), W(R + 3160, 0), W(R + 392, 0)}) w.push_back(x);
    EXPECT_EQ(writes_of(run), w);
  }
}

}  // namespace
