// Rider physics of the race engine: speed limits and decelerations, gravity
// along the slope, steering of the velocity, the slope rings and the rider
// frame update, each on a hand-built rider; every routine also runs through
// the differential rig against the test map.
#include <gtest/gtest-spi.h>

#include <cmath>

#include "race_diff.h"
#include "readable/race/physics.h"

namespace {

using namespace racetest;

constexpr u32 R = 0x80100000u;     // the rider
constexpr u32 VIEW = 0x80140000u;  // its view block

// The main program's routines from their definitions.
u32 isqrt(u64 n) {
  // The double root can be slightly off for a large n, so the two loops step it down and then up
  // until x is the whole part of the exact root.
  u64 x = (u64)std::sqrt((double)n);
  while (x * x > n) x--;
  while ((x + 1) * (x + 1) <= n) x++;
  return (u32)x;
}
// Square root in 20.12 of a 20.12 value.
RaceMock sqrt_mock() {
  // The root of a 20.12 value is the integer root of that value x 4096, shifted in 64 bits so that
  // its top bits survive. For 300 x 300 the answer is 64 x 300 = 19200, so a velocity squared
  // after a shift right by 6 gives its length back in velocity units.
  return {mainx::SquareRoot12, {}, [](const RfCall &c) { zel_mach->cpu.r[2] = isqrt((u64)c.a[0] << 12); }};
}
s32 rsin_of(s32 a) { return (s32)std::lround(4096.0 * std::sin(2 * M_PI * a / 4096.0)); }
s32 rcos_of(s32 a) { return (s32)std::lround(4096.0 * std::cos(2 * M_PI * a / 4096.0)); }
RaceMocks trig_mocks() {
  return {sqrt_mock(),
          {mainx::ratan2, {}, [](const RfCall &c) {
             // Both arguments are signed, and the answer runs from -2048 to 2048 with 4096 units
             // to a full turn.
             double a = std::atan2((double)(s32)c.a[0], (double)(s32)c.a[1]) * 4096.0 / (2 * M_PI);
             zel_mach->cpu.r[2] = (u32)(s32)std::lround(a);
           }},
          {mainx::rsin, {}, [](const RfCall &c) { zel_mach->cpu.r[2] = (u32)rsin_of((s32)c.a[0]); }},
          {mainx::rcos, {}, [](const RfCall &c) { zel_mach->cpu.r[2] = (u32)rcos_of((s32)c.a[0]); }}};
}

// ---- Speed limit -----------------------------------------------------------------

// A rider with its speed limit, braking percentage, hold counter and crash.
RaceState limit_rider(s32 limit, s32 brake, s32 hold, s32 kind, s32 sub, s32 crash_speed) {
  RaceState st;
  st.rider(R);
  st.w32(R + rr::SPEED_LIMIT, limit);
  st.ptr(R + rr::PARAMS, g::rider_params);
  // The braking percentage is not in the rider itself; it is read at +14 of the block that the
  // rider's PARAMS pointer leads to.
  st.w16(g::rider_params + 14, (u16)brake);
  st.w32(R + rr::HOLD, hold);
  st.w32(R + rr::CRASH_KIND, kind);
  st.w32(R + rr::CRASH_SUB, sub);
  st.w32(R + rr::CRASH_SPEED, crash_speed);
  return st;
}
// The writes of a run, in order.
std::vector<RfIo> writes(const RaceRun &r) {
  std::vector<RfIo> w;
  for (const RfIo &x : r.trace)
    if (x.write) w.push_back(x);
  return w;
}

struct LimitCase {
  const char *what;
  u32 state, halve, hard;
  s32 limit, hold, brake, kind, sub, crash_speed;
  s32 vz;           // vx = 0
  s32 want_vz;
  bool forces_cleared;
};

// The velocity becomes t * v / f, where the target speed t and the present speed f have both lost
// their low six bits. At 2000 over the limit, 19200 - 117 = 19083 shifts down to 298, and 298 x 64
// = 19072. Braking takes 90 % of 20000, and 18000 shifts down to 281, which gives 17984.
TEST(RaceLimitSpeed, ThresholdsAndDecelerations) {
  // |v| = 19200 (vz = -64 x 300).
  const LimitCase cases[] = {
      {"ground below the limit", 0, 0, 0, 25000, 0, 100, 0, 0, 0, -19200, -19200, false},
      {"ground 1000 over: clamped to the limit", 0, 0, 0, 18200, 0, 100, 0, 0, 0, -19200, -18176, false},
      {"ground 2000 over: -117, forces cleared", 0, 0, 0, 17200, 0, 100, 0, 0, 0, -19200, -19072, true},
      {"air under the limit: drag 441", 1, 0, 0, 25000, 0, 100, 0, 0, 0, -19200, -18752, false},
      {"air far over: -117", 1, 0, 0, 10000, 0, 100, 0, 0, 0, -19200, -19072, true},
      {"halved limit, 700 over", 0, 1, 0, 37000, 0, 100, 0, 0, 0, -19200, -18496, false},
      {"halved limit far over: eightfold", 0, 1, 0, 30000, 0, 100, 0, 0, 0, -19200, -18240, true},
      {"braking: 90 % of the limit", 0, 0, 0, 20000, -1, 90, 0, 0, 0, -19200, -17984, false},
      {"braking in the air: no brake", 1, 0, 0, 20000, -1, 90, 0, 0, 0, -19200, -18752, false},
      {"crash above 14722: speed/100", 0, 0, 0, 25000, 0, 100, 1, 0, 50000, -19200, -18688, true},
      {"crash sub-kind 3, hard: fourfold", 0, 0, 1, 25000, 0, 100, 1, 3, 50000, -19200, -17152, true},
      {"crash sub-kind 4, soft", 0, 0, 0, 25000, 0, 100, 1, 4, 50000, -19200, -18688, true},
      {"crash sub-kind 0 below 14722: kept", 0, 0, 0, 25000, 0, 100, 1, 0, 50000, -12800, -12800, false},
      {"crash sub-kind 1 below 14722: slides", 0, 0, 0, 25000, 0, 100, 1, 1, 50000, -12800, -12288, true},
      {"standing still: no division", 1, 1, 0, 25000, 0, 100, 1, 3, 50000, 0, 0, false},
  };
  for (const LimitCase &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = limit_rider(c.limit, c.brake, c.hold, c.kind, c.sub, c.crash_speed);
    st.w32(R + rr::VEL + 8, c.vz);
    st.w32(R + rr::VEL + 4, 777);
    // The force words start non-zero and different, so that clearing x and z while leaving y can
    // be told from no write at all.
    st.w32(R + rr::FORCE, 11);
    st.w32(R + rr::FORCE + 4, 22);
    st.w32(R + rr::FORCE + 8, 33);
    race_diff<TestMapRows>(eng_limit_speed<Sbc1>, eng_limit_speed<TestOv>, st, {sqrt_mock()},
                           {R, c.state, c.halve, c.hard});
    // The SBC1 run's memory is gone; run it again to look at it.
    race_run<Sbc1Map>(eng_limit_speed<Sbc1>, st, {sqrt_mock()}, {R, c.state, c.halve, c.hard});
    EXPECT_EQ((s32)rf_rd32(R + rr::VEL + 8), c.want_vz);
    EXPECT_EQ((s32)rf_rd32(R + rr::VEL), 0);
    EXPECT_EQ(rf_rd32(R + rr::VEL + 4), 777u) << "vy is never changed";
    EXPECT_EQ(rf_rd32(R + rr::FORCE), c.forces_cleared ? 0u : 11u);
    EXPECT_EQ(rf_rd32(R + rr::FORCE + 4), 22u);
    EXPECT_EQ(rf_rd32(R + rr::FORCE + 8), c.forces_cleared ? 0u : 33u);
  }
}

// The figures of the limit on each side, with |v| answered as given: every
// write of the run (the forces cleared, then vx, then vz) and the root's
// argument.
TEST(RaceLimitSpeed, EachSideOfItsFigures) {
  // On the ground a speed up to 1472 over the limit is set to the limit, while in the air it loses
  // 441. From 1473 over, both lose 117 and the x and z forces are cleared; a halved limit makes
  // that loss eightfold. A crash takes off 50000 / 100 = 500 instead, or 2000 for sub-kind 4 when
  // hard, and sub-kind 0 slides only above 14722.
  struct Case {
    const char *what;
    u32 state, halve, hard;
    s32 limit, hold, kind, sub, f;
    bool moved, cleared;
    s32 t;  // the target speed when moved
  } cases[] = {
      {"ground one under the limit", 0, 0, 0, 20000, 0, 0, 0, 19999, false, false, 0},
      {"ground at the limit", 0, 0, 0, 20000, 0, 0, 0, 20000, true, false, 20000},
      {"ground 1472 over: the limit", 0, 0, 0, 20000, 0, 0, 0, 21472, true, false, 20000},
      {"ground 1473 over: -117", 0, 0, 0, 20000, 0, 0, 0, 21473, true, true, 21473 - 117},
      {"air 1472 over: -441", 1, 0, 0, 20000, 0, 0, 0, 21472, true, false, 21472 - 441},
      {"air 1473 over: -117", 1, 0, 0, 20000, 0, 0, 0, 21473, true, true, 21473 - 117},
      {"air under the limit still drags", 2, 0, 0, 20000, 0, 0, 0, 5000, true, false, 5000 - 441},
      {"halved, 1473 over: eightfold", 0, 1, 0, 40000, 0, 0, 0, 21473, true, true, 21473 - 8 * 117},
      {"halved wins over braking", 0, 1, 0, 40000, -1, 0, 0, 20000, true, false, 20000},
      {"hold 0: no brake", 0, 0, 0, 20000, 0, 0, 0, 19000, false, false, 0},
      {"hold -1 on the ground: 90 %", 0, 0, 0, 20000, -1, 0, 0, 19000, true, false, 18000},
      {"hold 1: no brake", 0, 0, 0, 20000, 1, 0, 0, 19000, false, false, 0},
      {"crash at 14722: kept", 0, 0, 0, 20000, 0, 1, 0, 14722, false, false, 0},
      {"crash at 14723: slides", 0, 0, 0, 20000, 0, 1, 0, 14723, true, true, 14723 - 500},
      {"crash sub-kind 2 at 5000: slides", 0, 0, 0, 20000, 0, 1, 2, 5000, true, true, 5000 - 500},
      {"crash sub-kind 5 at 5000: kept", 0, 0, 0, 20000, 0, 1, 5, 5000, false, false, 0},
      {"crash sub-kind 3 soft at 5000", 0, 0, 0, 20000, 0, 1, 3, 5000, true, true, 5000 - 500},
      {"crash sub-kind 4 hard at 5000", 0, 0, 1, 20000, 0, 1, 4, 5000, true, true, 5000 - 2000},
      {"no crash: sub-kind alone does nothing", 0, 0, 0, 20000, 0, 0, 1, 5000, false, false, 0},
      {"crash at 1472: target 0 moves nothing", 0, 0, 0, 20000, 0, 1, 1, 1472, false, false, 0},
      {"target 64 moves", 1, 0, 0, 20000, 0, 0, 0, 505, true, false, 64},
      {"target 63 moves nothing", 1, 0, 0, 20000, 0, 0, 0, 504, false, false, 0},
  };
  // The components differ in size and sign, so a swap, or a quotient rounded down instead of
  // toward zero, would show.
  constexpr s32 VX = 12345, VZ = -20000;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = limit_rider(c.limit, 90, c.hold, c.kind, c.sub, 50000);
    st.w32(R + rr::VEL, VX);
    st.w32(R + rr::VEL + 8, VZ);
    const RaceMocks mk = {{mainx::SquareRoot12, {(u32)c.f}}};
    RaceRun run = race_diff<TestMapRows>(eng_limit_speed<Sbc1>, eng_limit_speed<TestOv>, st, mk,
                                         {R, c.state, c.halve, c.hard});
    ASSERT_EQ(run.calls.size(), 1u);
    // The shift rounds down: 12345 >> 6 = 192 and -20000 >> 6 = -313, so the root is asked for
    // 36864 + 97969 = 134833, whatever the mock then answers.
    EXPECT_EQ(run.calls[0].a[0], (u32)((VZ >> 6) * (VZ >> 6) + (VX >> 6) * (VX >> 6)));
    EXPECT_EQ(run.calls[0].sp, RF_SP - 56);
    std::vector<RfIo> want;
    if (c.cleared) want = {{R + rr::FORCE, 0, 4, 1}, {R + rr::FORCE + 8, 0, 4, 1}};
    if (c.moved) {
      // With speed 21473 and target 21356, f is 335 and t is 333, so vx becomes 333 x 12345 / 335
      // = 12271 and vz becomes -19880. A target below 64 gives t = 0 and neither component is
      // written: in the air, 504 - 441 = 63 moves nothing.
      const s32 t = c.t >> 6, f = c.f >> 6;
      want.push_back({R + rr::VEL, (u32)(t * VX / f), 4, 1});
      want.push_back({R + rr::VEL + 8, (u32)(t * VZ / f), 4, 1});
    }
    EXPECT_EQ(writes(run), want);
    EXPECT_EQ(run.sp, RF_SP);
  }
}

// ---- Gravity -----------------------------------------------------------------------

struct GravityCase {
  const char *what;
  s16 stage;
  s32 vy, hold;
  bool rail;
  s32 ground;   // ground height of the record gravity starts from (its y is 0)
  s32 want[3];  // force added
};

// y grows downwards. When grounded, the start is moved down by 100000 x 16 / 10000 = 160. If that
// puts it below the ground it is projected, and the displacement is scaled back by 10000 / 16 =
// 625: (30, 100, -7) becomes (18750, 62500, -4375). A vy above 40960 selects the fast figure. A
// hold above 0 keeps 3/10 of x and z but all of y, and -4375 x 3 / 10 is cut toward zero to -1312.
TEST(RaceGravity, AlongTheSlopeOrStraightDown) {
  // fast 100000 keeps its value through the 16/10000 scale, slow 1000 becomes 625.
  const GravityCase cases[] = {
      {"airborne (1)", 1, 90000, 0, false, 0, {0, 50000, 0}},
      {"airborne (2)", 2, 0, 0, false, 0, {0, 50000, 0}},
      {"neither: fast", 3, 40961, 0, false, 0, {0, 100000, 0}},
      {"neither: slow at 40960", 3, 40960, 0, false, 0, {0, 625, 0}},
      {"grounded, moved point above the ground", 0, 50000, 0, false, 1000, {0, 100000, 0}},
      {"grounded, projected back", 0, 50000, 0, false, 100, {18750, 62500, -4375}},
      {"grounded, projected, hold: 3/10 truncated", 0, 50000, 5, false, 100, {5625, 62500, -1312}},
      {"on the rail record", 0, 50000, 0, true, 100, {18750, 62500, -4375}},
      // The moved point's y is 160: at the ground it is not below it.
      {"grounded, moved point on the ground", 0, 50000, 0, false, 160, {0, 100000, 0}},
      {"grounded, moved point one below the ground", 0, 50000, 0, false, 159, {18750, 62500, -4375}},
      {"grounded, projected, hold -1: no shrink", 0, 50000, -1, false, 100, {18750, 62500, -4375}},
      {"grounded, projected, hold 1: 3/10", 0, 50000, 1, false, 100, {5625, 62500, -1312}},
  };
  for (const GravityCase &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.w32(g::gravity_fast, 100000);
    st.w32(g::gravity_slow, 1000);
    st.w32(g::gravity_air, 50000);
    st.w16(R + rr::SNAP_CUR + cr::STAGE, (u16)c.stage);
    st.w32(R + rr::VEL + 4, c.vy);
    st.w32(R + rr::HOLD, c.hold);
    // The record gravity starts from: position (1000, 0, 2000).
    u32 from = c.rail ? R + rr::SNAP_RAIL : R + rr::SNAP_CUR;
    // A valid rail record takes the place of the current one as the starting point.
    if (c.rail) st.w32(R + rr::SNAP_RAIL + cr::VALID, 0xFFFFFFFFu);
    st.w32(from + cr::X, 1000);
    st.w32(from + cr::Z, 2000);
    st.w32(from + cr::GROUND, c.ground);
    // Forces that start non-zero show that gravity is added to them and does not replace them.
    st.w32(R + rr::FORCE, 1);
    st.w32(R + rr::FORCE + 4, 2);
    st.w32(R + rr::FORCE + 8, 3);
    // The projection puts the moved point at (+30, +100, -7) from the start.
    RaceMocks mk = {{fn::projectOnGround, {}, [](const RfCall &k) {
                       EXPECT_EQ((s32)rf_rd32(k.a[0] + cr::Y), 160) << "the moved copy";
                       rf_wr32(k.a[1], 1030);
                       rf_wr32(k.a[1] + 4, 100);
                       rf_wr32(k.a[1] + 8, 1993);
                     }}};
    RaceRun run = race_diff<TestMapRows>(eng_apply_gravity<Sbc1>, eng_apply_gravity<TestOv>, st, mk, {R});
    race_run<Sbc1Map>(eng_apply_gravity<Sbc1>, st, mk, {R});
    EXPECT_EQ((s32)rf_rd32(R + rr::FORCE), 1 + c.want[0]);
    EXPECT_EQ((s32)rf_rd32(R + rr::FORCE + 4), 2 + c.want[1]);
    EXPECT_EQ((s32)rf_rd32(R + rr::FORCE + 8), 3 + c.want[2]);
    // The projection is asked for only when grounded and the ground's y is less than the moved
    // point's 160; at 160 exactly gravity goes straight down without a call.
    EXPECT_EQ(run.calls.size(), c.stage == 0 && c.ground < 160 ? 1u : 0u);
  }
}

// ---- Steering ----------------------------------------------------------------------------

struct SteerCase {
  const char *what;
  s16 heading;
  s32 travel;     // direction of travel (the heading that would point along it)
  s32 step, k;
  s32 want_angle; // what rsin/rcos are asked
  u32 want_v0;
  double factor;  // new length / old
};

// The direction of travel turns toward the heading by the step, or snaps to it when the step
// reaches that far. Less than 1024 away counts as forward and returns all ones; from 1024 on the
// turn is toward the reversed heading and the result is 0. A non-zero k costs length by the
// difference before the turn: 512 / 4 = 128 leaves 896 / 1024.
TEST(RaceSteerVelocity, TurnsTowardTheHeading) {
  const SteerCase cases[] = {
      {"along the heading", 0, 0, 100, 0, 0, 0xFFFFFFFFu, 1.0},
      {"512 off, step 100, no loss", 0, 512, 100, 0, 412, 0xFFFFFFFFu, 1.0},
      {"-512 off, step 100", 0, -512, 100, 0, -412, 0xFFFFFFFFu, 1.0},
      {"512 off, step 100, loss 512/4", 0, 512, 100, 4, 412, 0xFFFFFFFFu, 896.0 / 1024},
      {"512 off, large step: snaps to the heading", 0, 512, 600, 0, 0, 0xFFFFFFFFu, 1.0},
      {"backward: snaps to the reversed heading", 2048, 0, 100, 0, 0, 0, 1.0},
      {"exactly sideways counts as backward", 1024, 2048, 2000, 0, -1024, 0, 1.0},
      {"backward, 200 off: toward the reversed heading", 2048, 200, 100, 0, 100, 0, 1.0},
  };
  for (const SteerCase &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    const s32 len = 19200;
    // A velocity points opposite to its direction angle, so travel 0 lies along -z. The routine
    // therefore hands -vx and -vz to ratan2 to get the angle back.
    s32 vx = -(s32)std::lround(len * std::sin(2 * M_PI * c.travel / 4096.0));
    s32 vz = -(s32)std::lround(len * std::cos(2 * M_PI * c.travel / 4096.0));
    st.w32(R + rr::VEL, vx);
    st.w32(R + rr::VEL + 8, vz);
    st.w16(R + rr::HEADING, (u16)c.heading);
    RaceRun run = race_diff<TestMapRows>(eng_steer_velocity<Sbc1>, eng_steer_velocity<TestOv>, st, trig_mocks(),
                                         {R, (u32)c.step, (u32)c.k});
    EXPECT_EQ(run.v0, c.want_v0);
    ASSERT_EQ(run.calls.size(), 4u);
    EXPECT_EQ((s32)run.calls[2].a[0], c.want_angle);
    race_run<Sbc1Map>(eng_steer_velocity<Sbc1>, st, trig_mocks(), {R, (u32)c.step, (u32)c.k});
    double nx = (s32)rf_rd32(R + rr::VEL), nz = (s32)rf_rd32(R + rr::VEL + 8);
    // The expected length is worked out with the same shift by 6 as in the routine, not taken from
    // len, because the low bits lost there change the root. The tolerance of 3 is for the rounding
    // of the sine and of the final shifts.
    double s = isqrt((u64)(((vx >> 6) * (vx >> 6) + (vz >> 6) * (vz >> 6))) << 12);
    EXPECT_NEAR(std::hypot(nx, nz), s * c.factor, 3.0);
    EXPECT_NEAR(nx, -s * c.factor * rsin_of(c.want_angle) / 4096.0, 3.0);
  }
}

// The turn's figures on each side, with the root, the direction and the sine
// answered as given: every call with its arguments and frame, both writes.
TEST(RaceSteerVelocity, EachSideOfItsFigures) {
  // With heading 0 and travel 1025 the reversed heading is -2048, and the difference of 3073 wraps
  // to -1023. Step 1022 falls one short and turns to 1025 + 1022 = 2047; step 1023 snaps. A
  // negative heading is reversed by adding 2048, so -100 gives 1948. From heading 2000 to travel
  // -2000 the difference of -4000 wraps to 96, which is forward.
  struct Case {
    const char *what;
    s16 h;
    s32 m, step, k;
    s32 n, u;  // the direction asked of rsin and rcos, the speed factor
    u32 v0;
  } cases[] = {
      {"300 off, step 299: turns", 0, 300, 299, 0, 1, 1024, ~0u},
      {"300 off, step 300: snaps to the heading", 0, 300, 300, 0, 0, 1024, ~0u},
      {"-300 off, step 299: turns the other way", 0, -300, 299, 0, -1, 1024, ~0u},
      {"on the heading, negative step: d 0 turns by it", 100, 100, -5, 0, 105, 1024, ~0u},
      {"1023 off: forward", 0, 1023, 5000, 0, 0, 1024, ~0u},
      {"1024 off: backward", 0, 1024, 5000, 0, -2048, 1024, 0},
      {"1025 off, step 1022: toward the reversed heading", 0, 1025, 1022, 0, 2047, 1024, 0},
      {"1025 off, step 1023: snaps to the reversed heading", 0, 1025, 1023, 0, -2048, 1024, 0},
      {"reversed heading from a negative heading", -100, 1400, 5000, 0, 1948, 1024, 0},
      {"the difference wraps in 12 bits", 2000, -2000, 50, 0, -2050, 1024, ~0u},
      {"loss t / 4", 0, 300, 299, 4, 1, 1024 - 75, ~0u},
      {"loss t / 301 truncates to none", 0, 300, 299, 301, 1, 1024, ~0u},
      {"loss of a negative divisor gains", 0, 300, 299, -4, 1, 1024 + 75, ~0u},
  };
  constexpr s32 VX = 3000, VZ = -7000, S = 10007;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.w32(R + rr::VEL, VX);
    st.w32(R + rr::VEL + 8, VZ);
    st.w16(R + rr::HEADING, (u16)c.h);
    // The answers do not depend on the arguments, so the angle is checked through the call list. A
    // sine of 2048 is one half and a cosine of -4096 is -1, which makes vx minus half the new
    // length and vz the whole of it.
    const RaceMocks mk = {{mainx::SquareRoot12, {(u32)S}},
                          {mainx::ratan2, {(u32)c.m}},
                          {mainx::rsin, {2048}},
                          {mainx::rcos, {(u32)-4096}}};
    RaceRun run = race_diff<TestMapRows>(eng_steer_velocity<Sbc1>, eng_steer_velocity<TestOv>, st, mk,
                                         {R, (u32)c.step, (u32)c.k});
    EXPECT_EQ(run.v0, c.v0);
    const u32 sq = (u32)((VZ >> 6) * (VZ >> 6) + (VX >> 6) * (VX >> 6));
    race_expect_calls<4>(run,
                         {{mainx::SquareRoot12, 1, sq},
                          {mainx::ratan2, 2, (u32)-VX, (u32)-VZ},
                          {mainx::rsin, 1, (u32)c.n},
                          {mainx::rcos, 1, (u32)c.n}},
                         RF_SP - 56);
    // After a loss of 75 the factor is 949, so t = 949 x 10007 >> 10 = 9274 and vx = -4637. The
    // shift comes after the negation and rounds down: without a loss vx is -5004, not -5003.
    const s32 t = (c.u * S) >> 10;
    std::vector<RfIo> want = {{R + rr::VEL, (u32)(-(t * 2048) >> 12), 4, 1}, {R + rr::VEL + 8, (u32)t, 4, 1}};
    EXPECT_EQ(writes(run), want);
    EXPECT_EQ(run.sp, RF_SP);
  }
}

// Only the forward answer is checked, for the divisors -1, the smallest s32 and 1. The step is 0
// and the velocity lies along -z, which is travel 0.
TEST(RaceSteerVelocity, ZeroLossDivisorOfGuestDataIsGuestDivision) {
  RaceState st;
  st.rider(R);
  st.w32(R + rr::VEL + 8, -19200);
  // k = -1 makes 1024 + t; never a host fault for any k.
  for (u32 k : {0xFFFFFFFFu, 0x80000000u, 1u}) {
    RaceRun run = race_run<Sbc1Map>(eng_steer_velocity<Sbc1>, st, trig_mocks(), {R, 0, k});
    EXPECT_EQ(run.v0, 0xFFFFFFFFu);
  }
}

// ---- Slope rings ---------------------------------------------------------------------

TEST(RaceSlopeAverage, RingsOfSixteenFrames) {
  // The frame modulo 16 picks the slot, so frame 21 writes slot 5. The result packs the along
  // average into the high half and the across average into the low half: (15 x 100 + 260) / 16 =
  // 110 = 0x6E, and -160 / 16 = -10 = 0xFFF6. The airborne case keeps the 100s, so it gives 0x64
  // and 0.
  struct Case {
    const char *what;
    s16 stage;
    bool rail;
    s32 frame;
    u32 want;
    s32 along5, across5;
  } cases[] = {
      // along: fifteen 100s and a = 260 -> 110; across: zeros and b = -160 -> -10.
      {"grounded: both rings take the frame", 0, false, 21, 0x006EFFF6u, 260, -160},
      {"airborne: across cleared, along kept", 1, false, 5, 0x00640000u, 100, 0},
      {"rail record grounded", 0, true, 5, 0x006EFFF6u, 260, -160},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.w32(R + rr::FRAME, (u32)c.frame);
    st.ptr(R + rr::VIEW, VIEW);
    st.w16(R + rr::HEADING, 300);
    u32 probe = c.rail ? R + rr::SNAP_RAIL : R + rr::SNAP_BUILD;
    if (c.rail) st.w32(R + rr::SNAP_RAIL + cr::VALID, 0xFFFFFFFFu);
    st.w16(R + rr::SNAP_BUILD + cr::STAGE, 7);  // the other record's stage must not count
    // This write must come after the one above: without a rail record the probe is the build
    // record itself, and its stage 7 has to give way to the stage of the case.
    st.w16(probe + cr::STAGE, (u16)c.stage);
    for (u32 j = 0; j < 16; j++) {
      st.w32(VIEW + rv::SLOPE_ALONG + 4 * j, 100);
      // Slot 5 starts at 55 so that a frame which neither replaces nor clears it shows up, both in
      // the slot and in the average.
      st.w32(VIEW + rv::SLOPE_ACROSS + 4 * j, j == 5 ? 55 : 0);
    }
    RaceMocks mk = {{fn::slopeAngle, {260, (u32)-160}}};
    RaceRun run = race_diff<TestMapRows>(eng_slope_average<Sbc1>, eng_slope_average<TestOv>, st, mk, {R});
    EXPECT_EQ(run.v0, c.want);
    ASSERT_EQ(run.calls.size(), 2u);
    EXPECT_EQ(run.calls[0].a[0], probe);
    // Along is asked at the heading and across a quarter turn from it, and both are asked even
    // when airborne, where the across answer is dropped.
    EXPECT_EQ((s32)run.calls[0].a[1], 300);
    EXPECT_EQ((s32)run.calls[1].a[1], 300 - 1024);
    race_run<Sbc1Map>(eng_slope_average<Sbc1>, st, mk, {R});
    EXPECT_EQ((s32)rf_rd32(VIEW + rv::SLOPE_ALONG + 20), c.along5);
    EXPECT_EQ((s32)rf_rd32(VIEW + rv::SLOPE_ACROSS + 20), c.across5);
  }
}

// ---- Frame update ------------------------------------------------------------------------

RaceState update_state() {
  RaceState st;
  st.rider(R);
  st.ptr(R + rr::VIEW, VIEW);
  st.w32(R + rr::FORCE, 5);
  st.w32(R + rr::FORCE + 4, 6);
  st.w32(R + rr::FORCE + 8, 7);
  st.w32(R + rr::VEL, 160000);  // (160000 >> 4) / 25 >> 6 = 6
  st.w32(R + rr::VEL + 8, -80000);
  // The words of both records get values of their own, so the history shift can be traced. The
  // build record's Y, SEG and STAGE are set below and would be lost if this loop ran after them.
  for (u32 i = 0; i < 22; i++) {
    st.w32(R + rr::SNAP_BUILD + 4 * i, 0x1000 + i);
    st.w32(R + rr::SNAP_CUR + 4 * i, 0x2000 + i);
  }
  st.w32(R + rr::SNAP_BUILD + cr::Y, 300);
  st.w16(R + rr::SNAP_BUILD + cr::SEG, 4);
  st.w16(R + rr::SNAP_BUILD + cr::STAGE, 3);
  st.w32(R + rr::ROOT_COORD + 28, 0x777);
  st.w16(R + rr::HEADING, 1234);
  st.w16(R + rr::ROOT_ANGLE_X, 55);
  st.ptr(R + rr::EMITTER, 0x80150000u);
  // Words 0, 2 and 4 hold the packed diagonal of a 3 x 3 halfword matrix, with 0x1000 as 1.0.
  for (u32 i = 0; i < 8; i++) st.w32(mainx::identity_matrix + 4 * i, i == 0 || i == 2 ? 0x1000 : (i == 4 ? 0x1000 : 0));
  return st;
}

RaceMocks update_mocks(s32 d, s32 e, s16 probe_seg) {
  return {{fn::set_rotation}, {fn::findSegment}, sqrt_mock(), {fn::apply_gravity}, {fn::rider_step_rail},
          {fn::groundHeight, {(u32)d, (u32)e}, [probe_seg](const RfCall &k) {
             // Only the second probe, marked by a fourth argument of 1, puts a segment into the
             // record passed to it. This is how a case makes that probe valid or not.
             if (k.a[3] == 1) rf_wr16(k.a[2] + cr::SEG, (u16)probe_seg);
           }},
          {fn::camera_push}, {fn::anim_set}, {mainx::RotMatrixY}, {mainx::RotMatrixX}, {fn::particles_emit}};
}

// A fourth argument of all ones selects the motion step, with the root, gravity and the rail step
// called in that order and no ground probe. With 0, as in the next test, two ground probes are
// made instead and the calls drop from ten to nine.
TEST(RaceRiderUpdate, SimulatedRiderRunsTheMotionStep) {
  RaceState st = update_state();
  RaceRun run = race_diff<TestMapRows>(eng_rider_update<Sbc1>, eng_rider_update<TestOv>, st, update_mocks(0, 0, 0),
                                       {R, 9, 2, 0xFFFFFFFFu});
  const u32 want[] = {fn::set_rotation,    fn::findSegment, mainx::SquareRoot12, fn::apply_gravity,
                      fn::rider_step_rail, fn::camera_push, fn::anim_set,        mainx::RotMatrixY,
                      mainx::RotMatrixX,   fn::particles_emit};
  ASSERT_EQ(run.calls.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); i++) EXPECT_EQ(run.calls[i].addr, want[i]) << i;
  EXPECT_EQ(run.calls[0].a[0], R + rr::ANGLE_X);
  EXPECT_EQ(run.calls[2].a[0], 6u * 6u + 4u * 4u);  // A = 6, B = -200 >> 6 = -4
  EXPECT_EQ(run.calls[5].a[0], VIEW);
  EXPECT_EQ(run.calls[5].a[1], R + 44);
  EXPECT_EQ(run.calls[6].a[0], R + rr::ANIM);
  EXPECT_EQ(run.calls[6].a[1], 9u);
  EXPECT_EQ(run.calls[6].a[2], 2u);
  EXPECT_EQ(run.calls[7].a[0], 1234u);
  EXPECT_EQ(run.calls[7].a[1], R + 396);
  EXPECT_EQ(run.calls[8].a[0], 55u);
  EXPECT_EQ(run.calls[8].a[1], R + 3164);
  // Particles: the displacement since the previous record, stage 3 emits.
  const RfCall &p = run.calls[9];
  EXPECT_EQ(p.a[0], 0x80150000u);
  // The displacement is the new record minus what SNAP_CUR held on entry, so it has to be taken
  // before the history shifts.
  EXPECT_EQ((s32)p.a[1], 0x1001 - 0x2001);
  EXPECT_EQ((s32)p.a[2], 300 - 0x2002);
  EXPECT_EQ((s32)p.a[3], 0x1003 - 0x2003);
  EXPECT_EQ(p.stack[0], 1u);

  race_run<Sbc1Map>(eng_rider_update<Sbc1>, st, update_mocks(0, 0, 0), {R, 9, 2, 0xFFFFFFFFu});
  // The speed is the 20.12 root of 36 + 16 = 52, which comes to 461.
  EXPECT_EQ(rf_rd32(R + rr::SPEED), isqrt(52u << 12));
  for (u32 c = 0; c < 3; c++) EXPECT_EQ(rf_rd32(R + rr::FORCE + 4 * c), 0u);
  EXPECT_EQ(rf_rd32(R + rr::ANIM_LAST), 9u);
  EXPECT_EQ(rf_rd32(R + rr::ROOT_COORD + 28), 0x777u);
  EXPECT_EQ(rf_rd32(R + rr::BODY_COORD + 4), 0x1000u);
  EXPECT_EQ(rf_rd32(R + rr::BODY_COORD), 0u);
  // History shifted by one frame.
  EXPECT_EQ(rf_rd32(R + rr::SNAP_PREV), 0x2000u);
  EXPECT_EQ(rf_rd32(R + rr::SNAP_CUR), 0x1000u);
  EXPECT_EQ(rf_rd32(R + rr::SNAP_CUR + cr::Y), 300u);
}

// The second height counts only if its probe found a segment and it lies between the rider's y of
// 300 and the first height. Against a first height of 500, both 400 and 300 are taken, while 600
// and 250 are not.
TEST(RaceRiderUpdate, KeptRiderTakesTheLowerProbeOnlyWhenValid) {
  struct Case {
    const char *what;
    s32 d, e;
    s16 seg;
    s32 want;
  } cases[] = {
      {"second probe above and below the rider: taken", 500, 400, 2, 400},
      {"second probe without a segment", 500, 400, -1, 500},
      {"second probe lower than the first", 500, 600, 2, 500},
      {"second probe above the rider's y", 500, 250, 2, 500},
      {"second probe at the rider's y", 500, 300, 2, 300},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = update_state();
    RaceRun run = race_diff<TestMapRows>(eng_rider_update<Sbc1>, eng_rider_update<TestOv>, st,
                                         update_mocks(c.d, c.e, c.seg), {R, 1, 0, 0});
    ASSERT_EQ(run.calls.size(), 9u);
    EXPECT_EQ(run.calls[2].addr, fn::groundHeight);
    EXPECT_EQ(run.calls[2].a[1], 4u);
    // The probes work on a local record at +24 of the routine's 160-byte frame, so its address is
    // reckoned from the stack pointer at entry.
    EXPECT_EQ(run.calls[2].a[2], run.sp - 160 + 24);
    EXPECT_EQ(run.calls[2].a[3], 0u);
    EXPECT_EQ(run.calls[3].a[3], 1u);
    race_run<Sbc1Map>(eng_rider_update<Sbc1>, st, update_mocks(c.d, c.e, c.seg), {R, 1, 0, 0});
    EXPECT_EQ((s32)rf_rd32(R + rr::SNAP_CUR + cr::Y), c.want) << "the placed y, shifted into the previous record";
  }
}

// ---- The rig itself ----------------------------------------------------------------------

// A routine whose rider field escaped its map: the rig must see it.
template <class O>
void escaped_literal(void) {
  // The write goes through the map but the read uses the bare 18656. The SBC1 map leaves that
  // offset as it is, so the literal works there; the test map moves rider fields, and the very
  // first access then differs.
  u32 r = gr(A0);
  wr32(r + O::rf(rr::FORCE), rd32(r + 18656));
}
template <class O>
void escaped_routine(void) {
  // The bare address matches the mocked routine in the SBC1 run only. The test map puts that
  // routine elsewhere, so the call there meets no mock.
  gcall(0x8006F508u, gr(A0));
}

// The failures a run reports, caught instead of failing the test.
template <class F>
std::string failures_of(F f) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter rep(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                   &results);
    // Failures are caught only while rep exists. Its scope ends before the results are read, so
    // later failures reach the running test again.
    f();
  }
  std::string all;
  for (int i = 0; i < results.size(); i++) all += results.GetTestPartResult(i).message();
  return all;
}

TEST(RaceDiffRig, CatchesLiteralsThatEscapedTheMap) {
  RaceState st;
  st.rider(R);
  st.w32(R + rr::VEL, 42);
  EXPECT_NE(failures_of([&] {
              race_diff<TestMapRows>(escaped_literal<Sbc1>, escaped_literal<TestOv>, st, {}, {R});
            }).find("access 0"),
            std::string::npos);
  EXPECT_NE(failures_of([&] {
              race_diff<TestMapRows>(escaped_routine<Sbc1>, escaped_routine<TestOv>, st, {{fn::findSegment}}, {R});
            }).find("unexpected guest call"),
            std::string::npos);
  // And the same routine written through the map agrees.
  EXPECT_EQ(failures_of([&] {
              race_diff<TestMapRows>(eng_limit_speed<Sbc1>, eng_limit_speed<TestOv>, st, {sqrt_mock()}, {R, 0, 0, 0});
            }),
            "");
}

TEST(RaceDiffRig, MapsAreCompileTimeTables) {
  static_assert(Sbc1::fn(0x8006F508u) == 0x8006F508u);
  static_assert(Sbc1::gl(g::gravity_air) == g::gravity_air);
  static_assert(Sbc1::rf(18656) == 18656);
  static_assert(TestOv::fn(fn::findSegment) == 0x8006F908u);
  // A single exception wins over the run of addresses around it: gravity_air goes to a place of
  // its own while gravity_fast moves by 0x3000.
  static_assert(TestOv::gl(g::gravity_air) == 0x800A0000u, "exception before the run");
  static_assert(TestOv::gl(g::gravity_fast) == g::gravity_fast + 0x3000);
  // Rider fields do not all move by the same amount, so adding one constant to the rider's address
  // cannot stand in for the map.
  static_assert(TestOv::rf(rr::VEL) == rr::VEL + 16 && TestOv::rf(rr::SNAP_CUR) == rr::SNAP_CUR + 8);
  // Undefined addresses fail the build: TestOv::fn(0x80070000), Sbc1::gl(0x80057458), Sbc1::rf(18716).
  u32 v = 0;
  // The run-time lookup answers false for a value the table does not cover, where the compile-time
  // one stops the build.
  EXPECT_FALSE(map_try(TestMapRows::fns, 0x80070000u, &v));
  EXPECT_FALSE(map_try(Sbc1Map::rfs, rr::SIZE, &v));
}

}  // namespace
