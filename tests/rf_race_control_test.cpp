// Player control on hand-built rider states: the jump states from the
// press to the launch, spins and flips counted in the air, the rail
// balance, turn counters and the turn cap, landings clean and crashed, a
// zone jump's slot, the crash sound, the pad record's end; the trick
// combinations and their helpers. The whole routine and the combinations
// run through the rig with a map that moves every overlay routine.
#include <algorithm>
#include <functional>

#include "race_diff.h"
#include "readable/race/zones.h"
#include "readable/race/tricks.h"
#include "readable/race/control.h"
#include "readable/race/control_air.h"
#include "readable/race/control_land.h"
#include "race_riding.h"

namespace {

using namespace racetest;

// Beside the tables of single addresses, whole ranges move: routines up to 0x8008A800 by 0x800 and
// globals from 0x8008A000 to 0x80092000 by 0x3000. The distances differ, so a routine address
// looked up as a global, or used without the map, shows as a difference between the two runs.
struct CtlMapRows : TestMapRows {
  static constexpr MapRun fn_runs[] = {{MAIN_END, 0x8008A800u, 0x800}};
  static constexpr MapRun gl_runs[] = {{0x8008A000u, 0x80092000u, 0x3000}};
  static constexpr MapTable fns{fn_pairs, (int)std::size(fn_pairs), fn_runs, 1, false, 0, 0};
  static constexpr MapTable gls{gl_pairs, (int)std::size(gl_pairs), gl_runs, 1, false, 0, 0};
};
using CtlOv = Overlay<CtlMapRows>;

constexpr u32 R = 0x80100000u;
// The records the rider points to get 0x1000 bytes each.
constexpr u32 VIEW = 0x80140000u, PAR = 0x80141000u, VOICE = 0x80142000u, SLOTS = 0x80143000u;
// These three are not separate records but parts of the rider: the animation block, the statistics
// and the record of the current jump.
constexpr u32 BLK = R + rr::ANIM, ST = R + rr::STATS, T = R + rr::JUMP_CUR;
constexpr u32 SQRT = mainx::SquareRoot0, RATAN = mainx::ratan2, CMDQ = mainx::cmdq_add;

// The pad bit of an action slot. This works because the tests that build a bare state fill the
// action_buttons table so that slot k has bit k; the table holds 16-bit entries, so slots must
// stay within 0 to 15.
u32 key(u32 slot) { return 1u << slot; }

// A rider riding on the ground at speed 20000, nothing pressed, facing its
// travel direction; the tests change what they need.
using Rider = RidingRider<R, VIEW, PAR, VOICE, SLOTS>;

RaceMocks ctl_mocks(u32 combo = 0, u32 heading = 0, u32 root = 0) {
  RaceMocks m;
  for (u32 a : {fn::set_rotation, fn::rider_nudge2, fn::jump_start, CMDQ, fn::say, fn::apply_gravity,
                fn::limit_speed, fn::rider_nudge, fn::rider_step_rail, fn::riderAxes, fn::steer_velocity,
                fn::jump_score, fn::riderStats, fn::play_voice, fn::slope_average, fn::anim_set,
                fn::camera_clear_trail, fn::riderMatrices, fn::camera_push, fn::particles_emit, fn::slot_clear,
                mainx::rand})
    m.push_back({a, {0}, {}});
  m.push_back({fn::readTrickCombos, {combo}, {}});
  m.push_back({RATAN, {heading}, {}});
  m.push_back({SQRT, {root}, {}});
  return m;
}

// What one frame leaves for the checks. The vector returned by of() keeps the order of the calls,
// so at(0) is the earliest; at() throws when there was none, which fails the test instead of
// reading past the end.
struct Frame {
  RaceRun run;
  std::vector<u32> calls;
  RfCall anim;  // the request
  std::vector<RfCall> of(u32 addr) const {
    std::vector<RfCall> v;
    for (const RfCall &c : run.calls)
      if (c.addr == addr) v.push_back(c);
    return v;
  }
};

// Runs the rider once through the comparison of the two instantiations and once as Sbc1 alone, and
// returns the second run. The values 0x11 and 0x22 have no meaning to the cases; they are
// recognisable numbers that can be found again where the routine passes them on.
Frame frame(const Rider &r, const RaceMocks &mk = ctl_mocks()) {
  race_diff<CtlMapRows>(eng_playerAirControl<Sbc1>, eng_playerAirControl<CtlOv>, r.st, mk, {R, 0x11, 0x22});
  Frame f{race_run<Sbc1Map>(eng_playerAirControl<Sbc1>, r.st, mk, {R, 0x11, 0x22}), {}, {}};
  for (const RfCall &c : f.run.calls) f.calls.push_back(c.addr);
  // The last request (a rail entry may ask once before it).
  for (const RfCall &c : f.run.calls)
    if (c.addr == fn::anim_set) f.anim = c;
  // Every frame, whichever branches it takes, has to give back the stack it took.
  EXPECT_EQ(f.run.sp, RF_SP);
  return f;
}

// Both read the rider in guest memory as the latest run left it. A second call of frame()
// therefore replaces what they show, so the checks on one frame must come before the next one. The
// 16-bit reader extends the sign, since many fields use -1 as a flag.
s32 r16(u32 off) { return (s16)rf_rd16(R + off); }
s32 r32(u32 off) { return (s32)rf_rd32(R + off); }

// ---- The jump states ------------------------------------------------------------------

TEST(RaceControl, JumpStatesFromThePressToTheLaunch) {
  // The two arguments of pad() are this frame's buttons and the previous frame's: pad(J) is a
  // fresh press, pad(J, J) a hold and pad(0, J) a release. The jump state goes from 1, crouching,
  // to 2, charging, when the crouch animation ends. A release during the crouch gives 4, the quick
  // jump, while a release from 2 launches.
  const u32 J = key(pc::K_JUMP);
  {
    SCOPED_TRACE("press on the ground: crouch");
    Frame f = frame(Rider().pad(J));
    EXPECT_EQ(r16(pc::JUMP), 1);
    EXPECT_EQ(f.anim.a[1], 4u);
  }
  {
    SCOPED_TRACE("crouch ended: charging, nothing requested");
    Rider r;
    r.pad(J, J).w16(pc::JUMP, 1);
    // -1 as the playing animation together with 4 as the current one means that the crouch has run
    // to its end, which is what moves the state on to charging.
    r.st.w32(BLK + pc::B_PLAYING, 0xFFFFFFFFu);
    r.st.w32(BLK + pc::B_ANIM, 4);
    Frame f = frame(r);
    EXPECT_EQ(r16(pc::JUMP), 2);
    EXPECT_EQ(r32(pc::CHARGE), 1);
    EXPECT_EQ(f.anim.a[1], 4u);
  }
  {
    SCOPED_TRACE("released while crouching: quick jump");
    Rider r;
    r.pad(0, J).w16(pc::JUMP, 1);
    frame(r);
    EXPECT_EQ(r16(pc::JUMP), 4);
  }
  {
    SCOPED_TRACE("charging, held: the charge time counts and nothing is asked");
    Rider r;
    r.pad(J, J).w16(pc::JUMP, 2).w32(pc::CHARGE, 5);
    Frame f = frame(r);
    EXPECT_EQ(r32(pc::CHARGE), 6);
    // -1 is the request that asks for no animation.
    EXPECT_EQ(f.anim.a[1], 0xFFFFFFFFu);
  }
  {
    SCOPED_TRACE("charge released: the launch with the sound and the nudges");
    Rider r;
    r.pad(0, J).w16(pc::JUMP, 2).w32(pc::CHARGE, 5);
    Frame f = frame(r);
    // The second argument of the start routine tells the launches apart: 0 after a charge, 1 for
    // the quick jump further down.
    std::vector<RfCall> js = f.of(fn::jump_start);
    ASSERT_EQ(js.size(), 1u);
    EXPECT_EQ(js[0].a[1], 0u);
    EXPECT_EQ(f.of(fn::rider_nudge2).size(), 2u);
    EXPECT_EQ(r16(pc::IMPULSE), -1);
    EXPECT_EQ(f.of(CMDQ).at(0).a[0], 3u);
    EXPECT_EQ(f.of(CMDQ).at(0).a[1], 9u);
  }
  {
    SCOPED_TRACE("quick jump: the short impulse, state 0, stage 1; no nudge on a kind-30 surface");
    Rider r;
    r.w16(pc::JUMP, 4).w16(zf::SURFACE, 30);
    Frame f = frame(r);
    EXPECT_EQ(f.of(fn::jump_start).at(0).a[1], 1u);
    EXPECT_TRUE(f.of(fn::rider_nudge2).empty());
    EXPECT_EQ(r16(pc::STAGE), 1);
  }
  {
    SCOPED_TRACE("no nudge above 36808");
    Rider r;
    // 36809 is the first speed above the limit, so the nudges, two for an ordinary launch, are
    // left out.
    r.w16(pc::JUMP, 4).w32(pc::SPEED, 36809);
    EXPECT_TRUE(frame(r).of(fn::rider_nudge2).empty());
  }
}

TEST(RaceControl, TakeOffOpensTheJumpRecord) {
  Rider r;
  // The first argument of air() is the stage of this frame, the second that of the previous one,
  // so air(2, 0) is the first frame off the ground. The state of 3 with an impulse mark of -1
  // stands for a launch that has just taken place.
  r.air(2, 0).w16(pc::JUMP, 3).w16(pc::IMPULSE, -1).w16(pc::FLIP_FLAG_A, 1).w32(pc::SPIN_IN, 7);
  // A stale total from an earlier jump: opening the record has to clear it, while the speed and
  // the starting x and z are filled in from the rider.
  r.st.w32(T + js::TOTAL, 99);
  r.st.w32(R + pc::POS, 1234);
  r.st.w32(R + pc::POS + 8, 5678);
  r.w16(pc::STANCE, 42).w32(pc::STANCE_REF, 0);
  Frame f = frame(r);
  // A flip flag without wind-up still gives -25 (level 3); the spin is
  // not wound without its flag.
  EXPECT_EQ(r32(pc::FLIP_IN), -25);
  EXPECT_EQ(r16(pc::FLIP_LEVEL), 3);
  EXPECT_EQ(r32(pc::SPIN_IN), 7);
  EXPECT_EQ(r16(pc::SPIN_LEVEL), -1);
  EXPECT_EQ(rf_rd32(T + js::TOTAL), 0u);
  EXPECT_EQ((s16)rf_rd16(T + js::WOUND), -1);
  EXPECT_EQ((s16)rf_rd16(T + js::OPEN), -1);
  EXPECT_EQ(rf_rd32(T + js::SPEED), 20000u);
  EXPECT_EQ(rf_rd32(T + js::X), 1234u);
  EXPECT_EQ(rf_rd32(T + js::Z), 5678u);
  EXPECT_EQ(rf_rd8(T + js::STANCE), 40u);
  EXPECT_EQ(r16(pc::JUMP), 3);
  EXPECT_EQ(r32(pc::AIR_MARK), -1);
  EXPECT_EQ(r16(pc::AIR_TIME), 1);
  // The take-off animation with the flip's animation in its mode.
  EXPECT_EQ(f.anim.a[1], 19u + 42u);
  EXPECT_EQ(f.anim.a[2], 1u);
}

// ---- Spins and flips ------------------------------------------------------------------

TEST(RaceControl, SpinAndFlipCounts) {
  // Angles run to 4096 a turn, and a count is granted a little early. The spins fit (rotation +
  // 512) / 2048 rounded down: 1536 + 512 = 2048 gives 1, and -513 + 512 = -1 gives -1, whereas
  // -512 gives 0. The flips are symmetric instead and count from 3072 either way, 1024 short of a
  // full turn.
  struct Case {
    const char *what;
    s32 spin_rot, flip_rot;
    s32 spins, flips;
  } cases[] = {
      {"just below", 1535, 3071, 0, 0},       {"a half turn, a flip", 1536, 3072, 1, 1},
      {"negative, not yet", -512, -3071, 0, 0}, {"negative", -513, -3072, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Inputs of 1: the spin adds 35 / 250 = 0, the flip's root is mocked 0.
    Rider r;
    r.air(2, 2).w32(pc::SPIN_IN, 1).w32(pc::FLIP_IN, 1).w32(pc::SPIN_ROT, c.spin_rot).w32(pc::FLIP_ROT, c.flip_rot);
    frame(r);
    EXPECT_EQ(r32(pc::SPINS), c.spins);
    EXPECT_EQ(r32(pc::FLIPS), c.flips);
  }
}

TEST(RaceControl, SpinTurnLinearThenByRoot) {
  // The wind-up is scaled by 35 first: 50 * 35 = 1750, which is 70 after / 25 and 7 after / 250,
  // so the turn is 28 * 7. Up to 100 it stays linear; an input of 100 gives 3500 / 25 = 140, and
  // the turn is 28 times the root of 140, here mocked as 11. The root is taken of the magnitude
  // and the sign put back afterwards. With a flip angle set, the factor drops from 28 to 12.
  struct Case {
    const char *what;
    s32 input;
    s16 flip_angle;
    u32 root;
    s32 turn;  // added to the spin rotation
    s32 sqrt_arg;  // -1: no root
  } cases[] = {
      {"w/25 = 70: linear", 50, 0, 0, 28 * 7, -1},
      {"w/25 = 100: still linear", 72, 0, 0, 28 * 10, -1},
      {"w/25 = 140: the root", 100, 0, 11, 28 * 11, 140},
      {"negative beyond: the negated root", -100, 0, 11, -28 * 11, 140},
      {"flip angle set: factor 12", 50, 5, 0, 12 * 7, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Rider r;
    // The rotation starts at 100000, far beyond one turn, and is expected to grow by exactly the
    // turn: it is a running total and is not wrapped at 4096.
    r.air(2, 2).w32(pc::SPIN_IN, c.input).w16(pc::FLIP_ANGLE, c.flip_angle).w32(pc::SPIN_ROT, 100000);
    Frame f = frame(r, ctl_mocks(0, 0, c.root));
    EXPECT_EQ(r32(pc::SPIN_ROT), 100000 + c.turn);
    std::vector<RfCall> s = f.of(SQRT);
    EXPECT_EQ(s.empty() ? -1 : (s32)s[0].a[0], c.sqrt_arg);
  }
}

// ---- Rail balance -----------------------------------------------------------------------

TEST(RaceControl, RailBalanceThrowsOffBeyondSeventyFiveDegrees) {
  // 75 degrees on either side is still held and 76 is not. Rail state 3 is riding on the rail;
  // losing the balance gives one nudge, a crash of kind 3, and rail state 0.
  for (s16 deg : {75, -75, 76, -76}) {
    SCOPED_TRACE(deg);
    Rider r;
    r.w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, deg);
    Frame f = frame(r);
    const bool off = deg == 76 || deg == -76;
    EXPECT_EQ(f.of(fn::rider_nudge).size(), off ? 1u : 0u);
    EXPECT_EQ(r32(pc::CRASH), off ? 3 : 0);
    EXPECT_EQ(r16(pc::RAIL), off ? 0 : 3);
  }
}

// ---- Turning ----------------------------------------------------------------------------

// Runs the turn counters alone on the rider at R with the given pad words.
template <class O>
void counters(void) {
  // The context is a host structure that the comparison of guest memory cannot see. So the
  // arguments are taken from the guest's registers and stack into it, and the results are written
  // back to guest memory at R + 0x40000, where both the comparison and the test can read them.
  CtlCtx c{};
  c.r = R;
  // The offset of the statistics inside the rider goes through the overlay's map, since the two
  // instantiations may place the field differently.
  c.st = R + O::rf(rr::STATS);
  c.pad = gr(A1);
  c.prev = gr(A2);
  c.turn = (s32)gr(A3);
  c.carve = (s32)stack_arg(4);
  c.speed = (s32)stack_arg(5);
  ctl_turn_counters<O>(c, (c.pad & key(pc::K_CARVE)) != 0);
  wr32(R + 0x40000, (u32)c.turn);
  wr32(R + 0x40004, (u32)c.carve);
  wr32(R + 0x40008, (u32)c.turn_amt);
  wr32(R + 0x4000C, (u32)c.target);
}

// The amount is the counter before this frame times the rate, so the first held frame gives 0 and
// a counter of 2 gives 2 * 5. The cap is 136 up to the slow speed of 10000 and the steering word
// of 40 from the fast speed of 30000. Between them, at 20000, it is 40 + 156 * 96 / 312 = 88: 156
// is (30000 - 20000) / 64, 312 is the whole range / 64, and 96 is 136 - 40. The raw 200 is then
// cut to 88.
TEST(RaceControl, TurnCountersAndTheCap) {
  const u32 P = key(pc::K_POS), N = key(pc::K_NEG), C = key(pc::K_CARVE);
  struct Case {
    const char *what;
    u32 pad, prev;
    s32 turn, carve, speed, lean;
    s32 want_turn, want_carve, amount, target;
  } cases[] = {
      {"first frame held: no turn yet", P, 0, 0, 0, 5000, 0, 1, 0, 0, 0},
      {"third frame: 2 x rate", P, P, 2, 0, 5000, 0, 3, 0, 2 * 5, 0},
      {"slow: capped at 136", P, P, 40, 0, 5000, 0, 41, 0, 136, 0},
      {"fast: capped at the steering word", P, P, 40, 0, 30000, 0, 41, 0, 40, 0},
      {"between: linear in steps of 64", P, P, 40, 0, 20000, 0, 41, 0, 40 + (156 * 96) / 312, 0},
      {"negative side", N, N, -40, 0, 5000, 0, -41, 0, -136, 0},
      {"direction change: first back to 0", N, P, 5, 0, 5000, 0, 0, 0, 0, 0},
      {"lean against the side: no turn", P, P, 3, 0, 5000, -1, 0, 0, 0, 0},
      {"carving: the carve rate, cap 136", P | C, P | C, 0, 40, 5000, 0, 0, 41, 136, 0},
      {"carving while the turn counter is held: target 6", P | C, P | C, 3, 2, 5000, 0, 0, 3, 2 * 7, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    // Gives slot k the button bit k, which is what key() relies on.
    for (u32 k = 0; k < 16; k++) st.w16(g::action_buttons + 2 * k, (u16)key(k));
    st.w32(g::turn_rate, 5);
    st.w32(g::carve_rate, 7);
    st.w32(ST + pc::S_FAST, 30000);
    st.w32(ST + pc::S_SLOW, 10000);
    st.w32(ST + pc::S_STEER, 40);
    st.w16(R + pc::LEAN, (u16)c.lean);
    // The counter of the carve and the speed are the fifth and sixth arguments, so they go on the
    // stack where stack_arg(4) and stack_arg(5) find them.
    st.w32(RF_SP + 16, (u32)c.carve);
    st.w32(RF_SP + 20, (u32)c.speed);
    race_diff<CtlMapRows>(counters<Sbc1>, counters<CtlOv>, st, {}, {R, c.pad, c.prev, (u32)c.turn});
    race_run<Sbc1Map>(counters<Sbc1>, st, {}, {R, c.pad, c.prev, (u32)c.turn});
    EXPECT_EQ((s32)rf_rd32(R + 0x40000), c.want_turn);
    EXPECT_EQ((s32)rf_rd32(R + 0x40004), c.want_carve);
    EXPECT_EQ((s32)rf_rd32(R + 0x40008), c.amount);
    EXPECT_EQ((s32)rf_rd32(R + 0x4000C), c.target);
  }
}

// ---- Landing ----------------------------------------------------------------------------

TEST(RaceControl, LandingsCleanAndCrashed) {
  // The rider faces 0, so the heading is directly the angle between travel and board. The rows
  // stand on both sides of each limit: a flip angle of 1024 is still clean and 1025 is not; 31
  // frames of air are long and 30 are not. After long air, being 1024 across the travel counts as
  // a crash and 1023 does not.
  struct Case {
    const char *what;
    s16 flip_angle, wobble, air_time;
    u32 heading;  // the travel heading from ratan2 (the rider faces 0)
    s32 crash, sub;
  } cases[] = {
      {"flip angle 1024: clean", 1024, 0, 10, 0, 0, 0},
      {"flip angle -1024: clean", -1024, 0, 10, 0, 0, 0},
      {"flip angle 1025: kind 3", 1025, 0, 10, 0, 3, 0},
      {"flip angle -1025: kind 3", -1025, 0, 10, 0, 3, 0},
      {"negative wobble: kind 1, sub 1", 0, -5, 10, 0, 1, 1},
      {"positive wobble: kind 1, sub 2", 0, 5, 10, 0, 1, 2},
      {"long air across the travel: 1024 + 100 reaches 1124", 0, 0, 31, 1024, 3, 0},
      {"long air, 1023 across: clean", 0, 0, 31, 1023, 0, 0},
      {"30 frames of air are not long", 0, 0, 30, 1024, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Rider r;
    r.air(0, 2).w16(pc::FLIP_ANGLE, c.flip_angle).w16(pc::WOBBLE, c.wobble).w16(pc::AIR_TIME, c.air_time);
    // The velocity, the flip input and the spin flag are set so that the checks can see them
    // change: the first is slowed only by a crash, the other two are cleared by any landing.
    r.w32(pc::VEL_X, 1000).w32(pc::FLIP_IN, 5).w16(pc::SPIN_FLAG_A, 1);
    Frame f = frame(r, ctl_mocks(0, c.heading));
    EXPECT_EQ(r32(pc::CRASH), c.crash);
    EXPECT_EQ(r32(pc::CRASH_SUB), c.sub);
    EXPECT_EQ(r32(pc::CRASH_TIMER), c.crash ? 60 : 0);
    EXPECT_EQ(r32(pc::VEL_X), c.crash ? 350 : 1000) << "slowed to 35 % by a crash";
    EXPECT_EQ(r32(pc::SPEED), c.crash ? 7000 : 20000);
    // One crash sound however many tests failed.
    int sevens = 0;
    // Command 7 is the crash sound, and it has to be queued once per crash.
    for (const RfCall &k : f.of(CMDQ)) sevens += k.a[0] == 7;
    EXPECT_EQ(sevens, c.crash ? 1 : 0);
    // The jump is cleared, the landing shakes the view and is heard.
    EXPECT_EQ(r32(pc::FLIP_IN), 0);
    EXPECT_EQ(r16(pc::SPIN_FLAG_A), 0);
    EXPECT_EQ(r16(pc::FLIP_LEVEL), -1);
    // The word at +400 of the view is the shake, set to 30 by a landing from stage 2, crashed or
    // not. The zone jump test below shows that a landing from stage 1 leaves it at 0.
    EXPECT_EQ(rf_rd32(VIEW + 400), 30u);
    EXPECT_EQ(f.of(fn::riderStats).size(), 1u);
    const RfCall land = f.of(CMDQ).back();
    EXPECT_EQ(land.a[0], 77u);
    // The landing is louder the longer the air time: 10 frames give 4 * 10 + 48 = 88 and 31 give
    // 172. From 52 frames on the formula would reach 256, so 255 is used to stay within a byte.
    EXPECT_EQ(land.a[1], (u32)(c.air_time < 52 ? 4 * c.air_time + 48 : 255));
    // The mark is 0 after long air and -1 otherwise; the animation choice reads it to pick the
    // pose after the landing.
    EXPECT_EQ(r16(pc::LONG_AIR), c.air_time > 30 ? 0 : -1);
  }
}

TEST(RaceControl, StanceFollowsTheTravelDirection) {
  // The rider faces 0, so a travel heading of 2048 means going backwards. At a landing the stance
  // switches in the same frame, the timer is left alone and the switch is marked with -1. While
  // riding, the timer has to run down from 15 first, and that switch is not marked. Any frame that
  // is not backwards sets the timer to 15 again, so only an unbroken stretch leads to a switch.
  struct Case {
    const char *what;
    s16 prev_stage, timer;
    s32 crash_sub;
    u32 heading;
    s32 stance, timer_after, switched;
  } cases[] = {
      {"landing backwards: switched at once", 1, 15, 0, 2048, 42, 15, -1},
      {"landing backwards after a crash of sub-kind 4: not", 1, 15, 4, 2048, 0, 15, 0},
      {"riding backwards: the timer runs", 0, 15, 0, 2048, 0, 14, 0},
      {"riding backwards, the timer runs out", 0, 1, 0, 2048, 42, 0, 0},
      {"riding forwards: the timer is set again", 0, 3, 0, 1024, 0, 15, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Rider r;
    r.air(0, c.prev_stage).w16(pc::STANCE_TIMER, c.timer).w32(pc::CRASH_SUB, c.crash_sub);
    frame(r, ctl_mocks(0, c.heading));
    EXPECT_EQ(r16(pc::STANCE), c.stance);
    EXPECT_EQ(r16(pc::STANCE_TIMER), c.timer_after);
    EXPECT_EQ(r16(pc::SWITCHED), c.switched);
  }
}

TEST(RaceControl, ZoneJumpRecordedAtTheLanding) {
  // The result is 1 for a scored jump, 0 for one without a trick and -1 for a crash. The score
  // routine answers 500 in all rows, so the 0 of the second row comes from the missing trick. A
  // crashed jump still keeps its total. A rider number of -1 leaves the slot's contents and the
  // sum alone, but the count of used slots goes up all the same.
  struct Case {
    const char *what;
    s8 rider_no;
    u8 trick;
    s32 crash;
    s32 result, slot_total;
    s32 sum;
  } cases[] = {
      {"scored", 0, 3, 0, 1, 500, 500},
      {"nothing scored: the total is 0", 0, 0, 0, 0, 0, 0},
      {"crashed", 0, 3, 1, -1, 500, 500},
      {"a rider that records no jumps takes the slot only", -1, 3, 0, 1, -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Rider r;
    // Two slots are already used, so the jump goes to slot 2, whose record begins at 104, that is
    // 52 bytes a slot.
    r.air(0, 1).w32(zf::ZONE_JUMP, -1).w32(pc::CRASH, c.crash).w16(zf::SLOTS_USED, 2).w16(pc::SCORE_SUM, 0);
    r.st.w8(R + rr::RIDER_NO, (u8)c.rider_no);
    r.st.w8(T + js::TRICK1, c.trick);
    // -1 shows a slot whose total was not written, which a total of 0 could not do.
    r.st.w32(SLOTS + 104 + js::TOTAL, 0xFFFFFFFFu);
    RaceMocks mk = ctl_mocks();
    for (RaceMock &m : mk)
      if (m.addr == fn::jump_score) m.results = {500};
    frame(r, mk);
    EXPECT_EQ(r32(zf::ZONE_RESULT), c.result);
    EXPECT_EQ((s32)rf_rd32(SLOTS + 104 + js::TOTAL), c.slot_total);
    EXPECT_EQ(r16(pc::SCORE_SUM), c.sum);
    EXPECT_EQ(r16(zf::SLOTS_USED), 3);
    EXPECT_EQ(r32(zf::ZONE_JUMP), 0);
    EXPECT_EQ(r32(pc::LAND_MARK), 90);
    EXPECT_EQ(rf_rd32(VIEW + 400), 0u) << "no shake after a quick jump";
  }
}

// ---- The animation asked for --------------------------------------------------------------

TEST(RaceControl, AnimationChoice) {
  const u32 Pk = key(pc::K_POS), Nk = key(pc::K_NEG);
  // Each row changes the standard rider through its function and then gives the combination the
  // reader reports. anim and mode are the second and third arguments of the last request in the
  // frame.
  struct Case {
    const char *what;
    std::function<void(Rider &)> set;
    u32 combo;
    s32 anim, mode;
  };
  // The link table is a list of pairs, the trick and the one that may follow it, ended by a 0 in
  // the first place of a pair.
  auto links = [](Rider &r) {  // 27 may follow 25
    r.st.w16(g::trick_links, 25);
    r.st.w16(g::trick_links + 2, 27);
    r.st.w16(g::trick_links + 4, 0);
  };
  // The lambdas that use a key or the links capture by reference, which is fine here because the
  // rows are run before those locals go away. Turning one way asks for 41 and the other way for
  // 40; in the switched stance 42 is added, so the row for the negative side expects 82. The speed
  // of 30001 is just above the fast speed.
  const Case cases[] = {
      {"slow on the ground: the default", [](Rider &) {}, 0, 36, 2},
      {"fast: 37", [](Rider &r) { r.w32(pc::SPEED, 30001); }, 0, 37, 2},
      {"turning", [&](Rider &r) { r.pad(Pk, Pk).w32(pc::TURN, 3); }, 0, 41, 1},
      {"turning in the switched stance", [&](Rider &r) { r.pad(Nk, Nk).w32(pc::TURN, -3).w16(pc::STANCE, 42); }, 0,
       40 + 42, 1},
      {"rotate counter", [](Rider &r) { r.pad(key(pc::K_UP)); }, 0, 42, 1},
      {"first ground frame", [](Rider &r) { r.air(0, 1); }, 0, 2, 1},
      {"after the landing pose ended", [](Rider &r) {
         // All three settings are needed: the long-air mark of 0, the landing pose 2 as the
         // current animation, and -1 for it having ended.
         r.w16(pc::LONG_AIR, 0);
         r.st.w32(BLK + pc::B_ANIM, 2);
         r.st.w32(BLK + pc::B_PLAYING, 0xFFFFFFFFu);
       }, 0, 3, 1},
      {"jump state above 5: the default", [](Rider &r) { r.w16(pc::JUMP, 6); }, 0, 36, 2},
      {"air without a trick", [](Rider &r) { r.air(2, 2); }, 0, 6, 2},
      {"air, a new combination", [](Rider &r) { r.air(2, 2); }, 25, 25, 1},
      {"air, held trick still playing", [](Rider &r) {
         // The held mark with trick 25 still playing asks for the same animation again, in the
         // same mode, and does not start a new trick.
         r.air(2, 2).w16(pc::TRICK0, 25).w16(pc::TRICK_HELD, -1);
         r.st.w32(BLK + pc::B_PLAYING, 25);
       }, 25, 25, 1},
      {"air, a link keyed while the trick ends: its animation next", [&](Rider &r) {
         // Trick 25 is current and no longer playing, and the reader reports 27, which the table
         // allows after 25. The request is therefore 27 and not the end of the sequence.
         links(r);
         r.air(2, 2).w16(pc::TRICK0, 25);
         r.st.w32(BLK + pc::B_ANIM, 25);
         r.st.w32(BLK + pc::B_PLAYING, 0xFFFFFFFFu);
       }, 27, 27, 1},
      {"air, sequence ended", [](Rider &r) { r.air(2, 2).w16(pc::TRICK0, 25).w16(pc::TRICK_PHASE, 2); }, 0, 6, 2},
      {"air, the sequence ending plays mode 3", [](Rider &r) { r.air(2, 2).w16(pc::TRICK0, 25).w16(pc::TRICK_PHASE, 1); },
       0, 25, 3},
      {"crash in the air", [](Rider &r) { r.air(2, 2).w32(pc::CRASH, 3); }, 0, 7, 2},
      {"crash kind 1 on the ground", [](Rider &r) { r.w32(pc::CRASH, 1); }, 0, 8, 1},
      {"crash sub-kind 4 on the ground, kind 1", [](Rider &r) { r.w32(pc::CRASH, 1).w32(pc::CRASH_SUB, 4); }, 0, 15,
       1},
      {"wobble counting", [](Rider &r) { r.w16(pc::WOBBLE, 3); }, 0, 13, 1},
      {"wobble stopped by its slot", [&](Rider &r) { r.pad(Nk).w16(pc::WOBBLE, 3); }, 0, 36, 2},
      {"wobble ran out: a crash", [](Rider &r) { r.w16(pc::WOBBLE, -1); }, 0, 10, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Rider r;
    c.set(r);
    Frame f = frame(r, ctl_mocks(c.combo));
    EXPECT_EQ((s32)f.anim.a[1], c.anim);
    EXPECT_EQ((s32)f.anim.a[2], c.mode);
  }
  // What the choices leave behind.
  Rider r;
  // A new combination is stored as the first trick and marked as held, so that the next frame can
  // tell a held trick from a fresh one.
  r.air(2, 2);
  frame(r, ctl_mocks(25));
  EXPECT_EQ(r16(pc::TRICK0), 25);
  EXPECT_EQ(r16(pc::TRICK_HELD), -1);
  Rider l;
  links(l);
  l.air(2, 2).w16(pc::TRICK0, 25);
  l.st.w32(BLK + pc::B_ANIM, 25);
  l.st.w32(BLK + pc::B_PLAYING, 0xFFFFFFFFu);
  Frame f = frame(l, ctl_mocks(27));
  // The linked trick is kept apart from the first one: 25 stays in its own field, the link goes
  // into LINK0, and the part counter goes to 1.
  EXPECT_EQ(r16(pc::LINK0), 27);
  EXPECT_EQ(r16(pc::PART0), 1);
  EXPECT_EQ(f.of(fn::say).at(0).a[0], 40u) << "the link announced (rand 0)";
  Rider w;
  // When the wobble has gone below 0 it has run out on the negative side, and the crash gets kind
  // 1, sub-kind 1 and the full timer of 60.
  w.w16(pc::WOBBLE, -1);
  frame(w);
  EXPECT_EQ(r32(pc::CRASH), 1);
  EXPECT_EQ(r32(pc::CRASH_SUB), 1);
  EXPECT_EQ(r32(pc::CRASH_TIMER), 60);
}

TEST(RaceControl, RailEntriesAndTricks) {
  {
    SCOPED_TRACE("slot 13 on the rail, side 0: entry 20 toward the rail's heading");
    Rider r;
    // The rail's heading of 100 lets the test see the half turn added at the entry: 100 + 2048 =
    // 2148 passes 2047 and is stored as -1948, since headings are kept in the signed range of one
    // turn.
    r.pad(key(pc::K_RAIL_A)).w16(pc::RAIL, 3).w16(pc::RAIL_HEADING, 100);
    Frame f = frame(r);
    EXPECT_EQ(f.anim.a[1], 20u);
    EXPECT_EQ(f.anim.a[2], 1u);
    EXPECT_EQ(f.anim.a[3], 8u);
    EXPECT_EQ(r16(pc::RAIL), 1);
    EXPECT_EQ(r16(pc::RAIL_TRICK), 1);
    EXPECT_EQ(r16(pc::HEADING), 100 + 2048 - 4096);
    EXPECT_EQ(f.of(fn::camera_clear_trail).size(), 1u);
  }
  {
    SCOPED_TRACE("slot 11, side set: 64 asked at once, then kept in mode 3");
    Rider r;
    r.pad(key(pc::K_RAIL_B)).w16(pc::RAIL, 3).w16(pc::RAIL_SIDE, 1).w16(pc::STANCE, 42);
    // 0x77 is a recognisable value for the word that the first request passes on as its fourth
    // argument.
    r.st.w32(BLK + pc::B_GROUP64, 0x77);
    Frame f = frame(r);
    std::vector<RfCall> a = f.of(fn::anim_set);
    // This entry asks twice in one frame: first in mode 1 to start the animation, then in mode 3
    // by the ordinary choice at the end. It is the case for which frame() keeps the last request.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].a[1], 64u);
    EXPECT_EQ(a[0].a[2], 1u);
    EXPECT_EQ(a[0].a[3], 0x77u);
    EXPECT_EQ(a[1].a[1], 64u);
    EXPECT_EQ(a[1].a[2], 3u);
    // Entering on this side while in the switched stance brings the stance back to 0, the rail
    // state to 2 and the rail trick to 3.
    EXPECT_EQ(r16(pc::STANCE), 0);
    EXPECT_EQ(r16(pc::RAIL), 2);
    EXPECT_EQ(r16(pc::RAIL_TRICK), 3);
  }
  {
    SCOPED_TRACE("the entry reaches position 7: on the rail, a quarter turn off its heading");
    Rider r;
    r.w16(pc::RAIL, 1).w16(pc::RAIL_TRICK, 1).w16(pc::RAIL_HEADING, 2000);
    // Position 7 of the entry animation is the point at which the rider comes to rest on the rail.
    // The heading is then a quarter turn off the rail's: 2000 + 1024 = 3024, stored as -1072.
    r.st.w32(BLK + pc::B_POS, 7);
    frame(r);
    EXPECT_EQ(r16(pc::RAIL), 3);
    EXPECT_EQ(r16(pc::RAIL_TRICK), 0);
    EXPECT_EQ(r16(pc::HEADING), 2000 + 1024 - 4096);
  }
  {
    SCOPED_TRACE("the entry animation ended: off the rail, stance switched, half a turn");
    Rider r;
    r.w16(pc::RAIL, 1).w16(pc::RAIL_TRICK, 1).w16(pc::HEADING, 100);
    // Here the entry animation has ended without the position having been reached, so the rider
    // leaves the rail. The stance switches to 42 and the heading turns by half a turn, from 100 to
    // -1948.
    r.st.w32(BLK + pc::B_PLAYING, 0xFFFFFFFFu);
    frame(r);
    EXPECT_EQ(r16(pc::RAIL), 0);
    EXPECT_EQ(r16(pc::RAIL_TRICK), 0);
    EXPECT_EQ(r16(pc::STANCE), 42);
    EXPECT_EQ(r16(pc::HEADING), 100 - 2048);
  }
  {
    SCOPED_TRACE("balancing on the rail: the pose restarts");
    Rider r;
    r.w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, 10);
    Frame f = frame(r);
    EXPECT_EQ(f.anim.a[1], 86u);
    EXPECT_EQ(f.anim.a[2], 1u);
    EXPECT_EQ(r16(pc::RAIL_FLAG), -1);
    EXPECT_EQ(r16(pc::STANCE), 42);
    // Writing -1 as the playing animation makes the block look finished, which lets the balancing
    // pose begin anew.
    EXPECT_EQ(rf_rd32(BLK + pc::B_PLAYING), 0xFFFFFFFFu);
  }
}

// ---- Crash sound, counters, the pad record ---------------------------------------------

TEST(RaceControl, CrashStartCountsOnceAndSoundsEveryTime) {
  Rider r;
  // The rider has already crashed, and 80 degrees on the rail is past the limit of 75, so a second
  // crash is found in the same state. It must not overwrite the sub-kind or count again, but the
  // sound is queued.
  r.w32(pc::CRASH, 1).w32(pc::CRASH_SUB, 2).w16(pc::COUNT_CRASHES, 1).w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, 80);
  Frame f = frame(r);
  EXPECT_EQ(r32(pc::CRASH_SUB), 2) << "a running crash keeps its kinds";
  EXPECT_EQ(r16(pc::CRASHES), 0);
  EXPECT_EQ(f.of(CMDQ).at(0).a[0], 7u);
  // A new crash is counted unless the view is in mode 3.
  for (u16 mode : {0, 3}) {
    Rider n;
    n.w16(pc::COUNT_CRASHES, 1).w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, 80).w32(pc::SPEED, 4321);
    n.st.w16(VIEW, mode);
    frame(n);
    EXPECT_EQ(r16(pc::CRASHES), mode == 3 ? 0 : 1);
    // The crash speed is the speed before the slowdown to 35 %, which would have left about 1512
    // of the 4321.
    EXPECT_EQ(r32(pc::CRASH_SPEED), 4321);
  }
}

TEST(RaceControl, FrameEndRecordsThePadUpTo7500Frames) {
  // The three counts are an empty record, the last free place and a full one. When it is full the
  // pad is not written and the count stays at 7500, while the plain frame counter goes on.
  for (s32 n : {0, 7499, 7500}) {
    SCOPED_TRACE(n);
    Rider r;
    r.pad(0x12345).w32(pc::FRAMES_REC, n).w32(pc::FRAMES, 100);
    r.st.w32(R + pc::POS, 50);
    r.st.w32(R + pc::PREV_POS, 20);
    Frame f = frame(r);
    EXPECT_EQ(r32(pc::FRAMES), 101);
    EXPECT_EQ(r32(pc::FRAMES_REC), n < 7500 ? n + 1 : 7500);
    if (n < 7500) {
      // An entry of the record is 16 bits wide, so only the low half of 0x12345 is kept; the
      // previous-pad word below holds all of it.
      EXPECT_EQ(rf_rd16(R + pc::PADS + 2 * (u32)n), 0x2345u);
    }
    // The history moves on by one frame, particles from the move.
    EXPECT_EQ(r32(pc::PREV_PAD), 0x12345);
    // The positions move through a chain: the current 50 becomes the previous one, and the former
    // previous 20 goes into the older history. The move given to the particles, 50 - 20 = 30, has
    // to be taken before the chain shifts.
    EXPECT_EQ(r32(pc::PREV_POS), 50);
    EXPECT_EQ(r32(pc::HIST2 + 4), 20);
    const RfCall p = f.of(fn::particles_emit).at(0);
    EXPECT_EQ(p.a[1], 30u);
    EXPECT_EQ(p.stack[0], 1u);
  }
}

// The tilt outputs +32 and +36: this frame's slope halves on the ground,
// the angles the rider had on entry while in the air (the later copies that
// halve their tilts write the slope in the air too: their own tests).
TEST(RaceControl, TiltOutputsTakeTheEntryAnglesInTheAir) {
  struct Case {
    bool air;
    s32 x, z;  // +32, +36 after the frame; +472, +476 as well
  } cases[] = {{false, 300, -100}, {true, -500, 77}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.air ? "in the air" : "on the ground");
    Rider r;
    if (c.air) r.air(1, 1);
    // The angles on entry and the old outputs are set to different numbers, so each expected value
    // can come from one source only.
    r.w16(pc::ANGLE_X, -500).w16(pc::ANGLE_Z, 77).w32(pc::TILT_X, 9).w32(pc::TILT_Z, 9);
    RaceMocks mk = ctl_mocks();
    for (RaceMock &m : mk)
      if (m.addr == fn::slope_average) m.results = {300u << 16 | 0xFF9Cu};
    frame(r, mk);
    EXPECT_EQ((std::vector<s32>{r32(pc::TILT_X), r32(pc::TILT_Z), r16(pc::ANGLE_X), r16(pc::ANGLE_Z)}),
              (std::vector<s32>{c.x, c.z, c.x, c.z}));
  }
}

// ---- Trick combinations ------------------------------------------------------------------

// Entry i of the combinations: steps masks, limit; trick number.
void combo(RaceState &st, u32 i, s16 trick, std::vector<u32> steps, u8 limit = 10, u8 step = 0, u8 timer = 0,
           s16 done = 0) {
  // Writes one entry of the rider's combination table. Steps are button masks of 4 bytes each; the
  // step field is the index of the next step to be pressed, and the timer counts the frames since
  // the last one. A done value of -1 marks a combination as complete and held.
  const u32 e = R + rr::COMBOS + tc::SIZE * i;
  st.w8(e + tc::TIMER, timer);
  st.w8(e + tc::LIMIT, limit);
  st.w8(e + tc::STEP, step);
  st.w8(e + tc::STEPS, (u8)steps.size());
  st.w16(e + tc::DONE, (u16)done);
  st.w16(e + tc::TRICK, (u16)trick);
  for (u32 k = 0; k < steps.size(); k++) st.w32(e + tc::MASKS + 4 * k, steps[k]);
}

// Compares the two instantiations, then runs Sbc1's reader alone, so e8() and the direct reads
// below see its result. The state passed in is constant: a test that calls this twice starts both
// times from the state it built, not from what the first call left.
RaceRun combos(const RaceState &st) {
  race_diff<CtlMapRows>(eng_readTrickCombos<Sbc1>, eng_readTrickCombos<CtlOv>, st, {}, {R});
  return race_run<Sbc1Map>(eng_readTrickCombos<Sbc1>, st, {}, {R});
}
u32 e8(u32 i, u32 f) { return rf_rd8(R + rr::COMBOS + tc::SIZE * i + f); }

TEST(RaceTrickCombos, StepsCompletionsAndRestarts) {
  // Slots 11 to 14 are the grabs, and a step with a grab may be completed in the same frame as the
  // step before it. D and U are ordinary buttons and take a frame each.
  const u32 D = key(0), U = key(1), G = key(12);  // G a grab button
  auto base = [&] {
    RaceState st;
    st.rider(R);
    for (u32 k = 0; k < 16; k++) st.w16(g::action_buttons + 2 * k, (u16)key(k));
    // The reader works only off the ground; with a stage of 0 it returns 0 and restarts
    // everything, as the last block shows.
    st.w16(R + pc::STAGE, 1);
    // Links: 23 may follow 30; the list ends.
    st.w16(g::trick_links, 30);
    st.w16(g::trick_links + 2, 23);
    st.w16(g::trick_links + 4, 0);
    return st;
  };
  {
    SCOPED_TRACE("no grab then grab, pressed together: complete in one frame");
    RaceState st = base();
    // D and G are pressed together. D completes the first step, G is a grab and is tried at once,
    // so the trick is reported in this frame. Entry 1 is trick 23, a link of 30, and keeps its
    // step of 1; entry 2 is trick 25, which is no link, and goes back to 0.
    combo(st, 0, 30, {D, G});
    combo(st, 1, 23, {U, U}, 10, 1);
    combo(st, 2, 25, {U, U}, 10, 1);
    st.w32(R + pc::PAD, D | G);
    RaceRun run = combos(st);
    EXPECT_EQ(run.v0, 30u);
    EXPECT_EQ((s16)rf_rd16(R + rr::COMBOS + tc::DONE), -1);
    EXPECT_EQ(e8(1, tc::STEP), 1u) << "a link of the completed trick keeps its step";
    EXPECT_EQ(e8(2, tc::STEP), 0u) << "any other restarts";
    EXPECT_EQ(run.sp, RF_SP);
  }
  {
    SCOPED_TRACE("two steps without grabs: one a frame");
    RaceState st = base();
    combo(st, 0, 30, {D, U});
    // Both buttons are down, but U is no grab, so the second step waits for the next frame: the
    // step ends at 1 and the timer begins again at 0.
    st.w32(R + pc::PAD, D | U);
    EXPECT_EQ(combos(st).v0, 0u);
    EXPECT_EQ(e8(0, tc::STEP), 1u);
    EXPECT_EQ(e8(0, tc::TIMER), 0u);
  }
  {
    SCOPED_TRACE("complete and held: the trick every frame; let go: restart");
    RaceState st = base();
    // A complete entry stays at its last step with done at -1, so holding that step's button
    // reports the trick again without a new press.
    combo(st, 0, 30, {D, G}, 10, 1, 0, -1);
    st.w32(R + pc::PAD, G);
    st.w32(R + pc::PREV_PAD, G);
    EXPECT_EQ(combos(st).v0, 30u);
    st.w32(R + pc::PAD, 0);
    EXPECT_EQ(combos(st).v0, 0u);
    EXPECT_EQ(e8(0, tc::STEP), 0u);
    EXPECT_EQ(rf_rd16(R + rr::COMBOS + tc::DONE), 0u);
  }
  {
    SCOPED_TRACE("too slow: the time-out restarts");
    RaceState st = base();
    // The timer is already at the limit of 3, so the next count takes it past the limit and the
    // entry restarts.
    combo(st, 0, 30, {D, U}, 3, 1, 3);
    EXPECT_EQ(combos(st).v0, 0u);
    EXPECT_EQ(e8(0, tc::STEP), 0u);
    EXPECT_EQ(e8(0, tc::TIMER), 0u);
  }
  {
    SCOPED_TRACE("on the ground: 0 and everything restarts");
    RaceState st = base();
    st.w16(R + pc::STAGE, 0);
    combo(st, 0, 30, {D, G}, 10, 1, 4, -1);
    st.w32(R + pc::PAD, G);
    EXPECT_EQ(combos(st).v0, 0u);
    EXPECT_EQ(e8(0, tc::STEP), 0u);
    EXPECT_EQ(e8(0, tc::TIMER), 0u);
  }
}

// The time-out at the limit, the grab slots' ends, the five link rows and
// the three links kept: each entry's timer, step and completion after one
// frame in the air.
TEST(RaceTrickCombos, LimitsOfTheTimeOutGrabsAndLinks) {
  const u32 D = key(0), U = key(1), W = key(5);  // W is not pressed
  // The first fields are the entry before the frame and the want_ fields after it. want_step stays
  // at the last step's index when the combination completes, and want_done is then -1.
  struct Entry {
    s16 trick;
    std::vector<u32> steps;
    u8 limit, step, timer;
    u8 want_timer, want_step;
    s16 want_done;
  };
  struct Case {
    const char *what;
    std::vector<std::array<s16, 2>> links;  // the link rows from the first
    u32 pad;
    std::vector<Entry> e;
    u32 v0;
  };
  // The limit itself is still in time: a timer of 2 counts to 3 and is kept, one of 3 would be 4
  // and restarts. The completed trick keeps at most three links, counted in table order whether or
  // not they have an entry: 23, 24 and 25 use the places, so 26 restarts. Of the table, five rows
  // are looked at, so a link in the sixth has no effect. A kept entry goes on counting, 4 to 5,
  // and a restarted one goes to 0.
  const Case cases[] = {
      {"timer reaches the limit: kept", {}, 0, {{30, {D, U}, 3, 1, 2, 3, 1, 0}}, 0},
      {"timer passes the limit: restarted", {}, 0, {{30, {D, U}, 3, 1, 3, 0, 0, 0}}, 0},
      {"last step at the step count: not pressed again", {}, D | U, {{30, {D, U}, 10, 2, 0, 1, 2, 0}}, 0},
      {"grab slot 11 chains", {}, D | key(11), {{30, {D, key(11)}, 10, 0, 5, 0, 1, -1}}, 30},
      {"grab slot 14 chains", {}, D | key(14), {{30, {D, key(14)}, 10, 0, 5, 0, 1, -1}}, 30},
      {"slot 10 is no grab", {}, D | key(10), {{30, {D, key(10)}, 10, 0, 5, 0, 1, 0}}, 0},
      {"slot 15 is no grab", {}, D | key(15), {{30, {D, key(15)}, 10, 0, 5, 0, 1, 0}}, 0},
      {"four links of the trick: three kept",
       {{30, 23}, {30, 24}, {30, 25}, {30, 26}},
       D | U,
       {{30, {D, U}, 10, 1, 0, 0, 1, -1},
        {23, {W, W}, 10, 1, 4, 5, 1, 0},
        {25, {W, W}, 10, 1, 4, 5, 1, 0},
        {26, {W, W}, 10, 1, 4, 0, 0, 0}},
       30},
      {"a link in the sixth row: not kept",
       {{31, 1}, {31, 2}, {31, 3}, {31, 4}, {31, 5}, {30, 23}},
       D | U,
       {{30, {D, U}, 10, 1, 0, 0, 1, -1}, {23, {W, W}, 10, 1, 4, 0, 0, 0}},
       30},
      {"a link in the fifth row: kept",
       {{31, 1}, {31, 2}, {31, 3}, {31, 4}, {30, 23}},
       D | U,
       {{30, {D, U}, 10, 1, 0, 0, 1, -1}, {23, {W, W}, 10, 1, 4, 5, 1, 0}},
       30},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    for (u32 k = 0; k < 16; k++) st.w16(g::action_buttons + 2 * k, (u16)key(k));
    st.w16(R + pc::STAGE, 1);
    // A row is two 16-bit numbers, the trick and its follower, so rows lie 4 bytes apart.
    for (u32 k = 0; k < c.links.size(); k++) {
      st.w16(g::trick_links + 4 * k, (u16)c.links[k][0]);
      st.w16(g::trick_links + 4 * k + 2, (u16)c.links[k][1]);
    }
    for (u32 i = 0; i < c.e.size(); i++)
      combo(st, i, c.e[i].trick, c.e[i].steps, c.e[i].limit, c.e[i].step, c.e[i].timer);
    st.w32(R + pc::PAD, c.pad);
    RaceRun run = combos(st);
    EXPECT_EQ(run.v0, c.v0);
    for (u32 i = 0; i < c.e.size(); i++) {
      SCOPED_TRACE("entry " + std::to_string(i));
      EXPECT_EQ(e8(i, tc::TIMER), c.e[i].want_timer);
      EXPECT_EQ(e8(i, tc::STEP), c.e[i].want_step);
      EXPECT_EQ((s16)rf_rd16(R + rr::COMBOS + tc::SIZE * i + tc::DONE), c.e[i].want_done);
    }
    // The list is the 16-byte frame: nothing lands in the caller's.
    for (const RfIo &x : run.trace)
      if (x.write) { EXPECT_FALSE(x.addr >= RF_SP && x.addr < RF_SP + 64) << std::hex << x.addr; }
    EXPECT_EQ(run.sp, RF_SP);
  }
}

// ---- Small helpers ------------------------------------------------------------------------

void link_of(void) { gr(V0) = (u32)trick_link<Sbc1>((s16)gr(A0), (s16)gr(A1)); }

TEST(RaceTrickCombos, LinksAndWoundInputs) {
  // The two helpers are called directly and not through race_run, so the machine has to be cleared
  // here and the registers set by hand.
  rf_reset_machine();
  // The third pair begins with 0 and ends the list, so the pair 32, 26 behind it is not found, and
  // asking for 0, 25 finds nothing either.
  const s16 rows[] = {30, 23, 31, 24, 0, 25, 32, 26};
  for (u32 i = 0; i < 8; i++) rf_wr16(g::trick_links + 2 * i, (u16)rows[i]);
  struct Case {
    s16 a, b;
    u32 want;
  } cases[] = {{30, 23, 1}, {31, 23, 0}, {31, 24, 1}, {0, 25, 0}, {32, 26, 0}};
  for (const Case &c : cases) {
    rf_args({(u32)c.a, (u32)c.b});
    link_of();
    EXPECT_EQ(zel_mach->cpu.r[2], c.want) << c.a << " " << c.b;
  }
  // An end row first is still compared.
  rf_wr16(g::trick_links, 0);
  rf_args({0, 23});
  link_of();
  EXPECT_EQ(zel_mach->cpu.r[2], 1u);
  // A wind-up is raised to a magnitude of at least 25 with its sign kept, and 0 becomes -25. The
  // levels fit the magnitude / 10 + 1 in whole numbers: 25 gives 3, 40 gives 5 and 99 gives 10.
  struct Wound {
    s32 in, out;
    s16 level;
  } wound[] = {{0, -25, 3}, {7, 25, 3}, {-40, -40, 5}, {99, 99, 10}};
  for (const Wound &w : wound) {
    rf_wr32(0x80160000u, (u32)w.in);
    spin_count(0x80160000u, 0x80160004u);
    EXPECT_EQ((s32)rf_rd32(0x80160000u), w.out);
    EXPECT_EQ((s16)rf_rd16(0x80160004u), w.level);
  }
}

// ---- Hooks of the later copies ----------------------------------------------------------

// SBC1's addresses with every hook of the control changed.
struct HookRows : Sbc1Map {
  static constexpr u32 ctl_frame = 352;
  // The three switches are each turned against the engine's behaviour, so a hook that was ignored
  // would leave the result of the plain routine and fail a check below.
  static constexpr bool ctl_ground_countdown = false, ctl_nudge_arg = true, ctl_half_tilts = true;
  static constexpr s32 ctl_say_shift = -8;
  // The pairs are a cue to say and a voice to play, picked by the crash's sub-kind, with -1 for
  // none. The fall from the rail below has sub-kind 0 and expects 34 and 24.
  static constexpr CtlVoice ctl_fall_voices[5] = {{34, 24}, {-1, 25}, {-1, 25}, {36, 14}, {36, 14}};
  // 99 is no outcome that a landing gives, so the check can tell that the hook was called. The
  // member is static because the hook receives only the context and has no object.
  static inline int zone_outcome = 99;
  static void ctl_zone_landing(CtlCtx &, s32 outcome) { zone_outcome = outcome; }
};
using HookOv = Overlay<HookRows>;

TEST(RaceControl, HooksOfTheLaterCopies) {
  const u32 J = key(pc::K_JUMP);
  Rider r;
  r.pad(0, J).w16(pc::JUMP, 2).w32(pc::CHARGE, 5).w16(pc::GROUND_COUNT, 1).w32(zf::ZONE_JUMP, -1);
  RaceRun run = race_run<HookRows>(eng_playerAirControl<HookOv>, r.st, ctl_mocks(), {R, 0x11, 0x22});
  EXPECT_EQ(run.sp, RF_SP);
  for (const RfCall &c : run.calls) {
    if (c.addr == fn::limit_speed) {
      // At the call of the limiter the stack pointer lies one whole frame below the entry value,
      // which shows that the frame size comes from the hook.
      EXPECT_EQ(c.sp, RF_SP - 352);
      EXPECT_EQ(c.stack[0], 0x11u);
    }
    if (c.addr == fn::rider_nudge2) {
      EXPECT_EQ(c.a[1], 0u);
    }
  }
  EXPECT_EQ(r16(pc::GROUND_COUNT), 1) << "no ground countdown";
  // The rider launches in this frame and does not land, so the zone jump remains open.
  EXPECT_EQ(r32(zf::ZONE_JUMP), -1);
  // A crash that begins says and plays the copy's voices; the fixed cues
  // move by the shift; a zone jump's outcome reaches its hook.
  Rider c;
  // One frame combines a landing from the air, a zone jump and a rail angle of 80 past the limit.
  // The crash therefore comes before the outcome is passed on, and the outcome is -1.
  c.air(0, 1).w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, 80).w32(zf::ZONE_JUMP, -1);
  run = race_run<HookRows>(eng_playerAirControl<HookOv>, c.st, ctl_mocks(), {R, 0, 0});
  std::vector<std::pair<u32, u32>> voices;
  for (const RfCall &k : run.calls)
    if (k.addr == fn::say || k.addr == fn::play_voice) voices.push_back({k.addr, k.a[0]});
  EXPECT_EQ(voices, (std::vector<std::pair<u32, u32>>{{fn::say, 34}, {fn::play_voice, 24}}));
  EXPECT_EQ(HookRows::zone_outcome, -1);
  Rider w;
  w.w32(pc::CRASH, 1).w32(pc::CRASH_SUB, 3);
  // Sub-kind 3 has a fixed cue of 45 at position 1 of its animation; with the shift of -8 it is
  // said as 37.
  w.st.w32(BLK + pc::B_POS, 1);
  RaceMocks mk = ctl_mocks();
  for (RaceMock &m : mk)
    if (m.addr == fn::slope_average) m.results = {(u32)(300 << 16) | 0xFF9Cu};  // x 300, z -100
  std::vector<s32> tilts;
  mk.push_back({fn::riderMatrices, {}, [&](const RfCall &) {
                  tilts = {(s16)rf_rd16(R + pc::ANGLE_X), (s16)rf_rd16(R + pc::ANGLE_Z)};
                }});
  mk.erase(std::find_if(mk.begin(), mk.end(), [](const RaceMock &m) { return m.addr == fn::riderMatrices; }));
  run = race_run<HookRows>(eng_playerAirControl<HookOv>, w.st, mk, {R, 0, 0});
  voices.clear();
  for (const RfCall &k : run.calls)
    if (k.addr == fn::say) voices.push_back({k.addr, k.a[0]});
  EXPECT_EQ(voices, (std::vector<std::pair<u32, u32>>{{fn::say, 45 - 8}}));
  // On the ground the slope's tilts, halved around the matrix build.
  EXPECT_EQ(tilts, (std::vector<s32>{150, -50}));
  EXPECT_EQ(r16(pc::ANGLE_X), 300);
  EXPECT_EQ(r16(pc::ANGLE_Z), -100);
}

// The long-air landing test of the later copies takes the speed as the
// frame's steps left it: a limiter that slows the rider below the slow speed
// turns a long-air landing into a short one, and the reverse.
struct SpeedNowRows : Sbc1Map {
  static constexpr bool ctl_landing_speed_now = true;
};
using SpeedNowOv = Overlay<SpeedNowRows>;

TEST(RaceControl, LongAirLandingAtTheSpeedTheStepsLeft) {
  // Long air needs a speed above 10000 as well as the air time. The last row stands on the limit:
  // an entry speed of 10000 is too slow, and 10001 after the steps is enough.
  struct Case {
    s32 entry, after;      // speed at the entry and as the limiter leaves it
    s16 engine, speed_now;  // the long-air mark left by each
  };
  // The slow speed is 10000.
  const Case cases[] = {{20000, 5000, 0, -1}, {5000, 20000, -1, 0}, {20000, 20000, 0, 0}, {10000, 10001, -1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry * 100000 + c.after);
    Rider r;
    // 40 frames are more than the 30 that long air requires, so the speed alone decides the mark.
    r.air(0, 1).w16(pc::AIR_TIME, 40).w32(pc::SPEED, c.entry);
    RaceMocks mk = ctl_mocks();
    // The speed is copied into a local so that the mock's action holds the value itself.
    const s32 after = c.after;
    for (RaceMock &m : mk)
      if (m.addr == fn::limit_speed) m.action = [after](const RfCall &k) { rf_wr32(k.a[0] + pc::SPEED, (u32)after); };
    const RaceRun a = race_run<Sbc1Map>(eng_playerAirControl<Sbc1>, r.st, mk, {R, 0, 0});
    EXPECT_EQ(r16(pc::LONG_AIR), c.engine);
    const RaceRun b = race_run<SpeedNowRows>(eng_playerAirControl<SpeedNowOv>, r.st, mk, {R, 0, 0});
    EXPECT_EQ(r16(pc::LONG_AIR), c.speed_now);
    // Otherwise the same frame: one more read, of the speed, after the slow speed.
    if (c.engine == c.speed_now) {
      // Compared only when both copies reach the same result, since otherwise they go different
      // ways after the test. The traces are followed to the first difference, which has to be the
      // extra read of the speed right after the slow speed; from there on the second trace runs
      // one entry behind.
      ASSERT_EQ(b.trace.size(), a.trace.size() + 1);
      size_t i = 0;
      while (i < a.trace.size() && a.trace[i] == b.trace[i]) i++;
      EXPECT_EQ(b.trace[i - 1], (RfIo{ST + pc::S_SLOW, 10000, 4, 0}));
      EXPECT_EQ(b.trace[i], (RfIo{R + pc::SPEED, (u32)c.after, 4, 0}));
      for (; i < a.trace.size(); i++) EXPECT_EQ(b.trace[i + 1], a.trace[i]) << i;
    }
  }
}

// ---- SBC2's copy ------------------------------------------------------------------------

// SBC2's map with the control's hooks at the engine's behaviour: the engine's
// routine at SBC2's addresses.
struct Sbc2AsEngineRows : Sbc2Map {
  static constexpr u32 ctl_frame = 368;
  static constexpr bool ctl_ground_countdown = true, ctl_nudge_arg = false, ctl_half_tilts = false;
  static constexpr bool ctl_air_entry_outputs = true;
  static constexpr s32 ctl_say_shift = 0;
  static constexpr CtlVoice ctl_fall_voices[5] = {{42, -1}, {-1, -1}, {-1, -1}, {44, -1}, {44, -1}};
  static constexpr bool ctl_landing_speed_now = false;
};
using Sbc2AsEngine = Overlay<Sbc2AsEngineRows>;

TEST(Sbc2Control, EngineRoutineAtSbc2sAddresses) {
  const u32 J = key(pc::K_JUMP);
  // Six frames that lead through different parts of the routine: plain riding, a launch after a
  // charge, spin and flip in the air, a landing that crashes with a zone jump open, a fall off the
  // rail, and a held turn. No values are expected here; the two runs have to agree.
  std::vector<Rider> riders(6);
  riders[1].pad(0, J).w16(pc::JUMP, 2).w32(pc::CHARGE, 5).w32(pc::SPIN_IN, 3);
  riders[2].air(1, 1).w32(pc::SPIN_IN, 40).w32(pc::FLIP_IN, -30).w16(pc::FLIP_ANGLE, 100);
  riders[3].air(0, 1).w16(pc::AIR_TIME, 40).w16(pc::WOBBLE, -2).w32(zf::ZONE_JUMP, -1);
  riders[4].w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, 80).pad(key(pc::K_RAIL_A) | key(pc::K_CLEAR_A) | key(pc::K_CLEAR_B));
  riders[5].pad(key(pc::K_POS)).w32(pc::TURN, 2).w16(pc::GROUND_COUNT, 1);
  for (size_t i = 0; i < riders.size(); i++) {
    SCOPED_TRACE(i);
    race_diff<Sbc2AsEngineRows>(eng_playerAirControl<Sbc1>, eng_playerAirControl<Sbc2AsEngine>, riders[i].st,
                                ctl_mocks(3, 100, 7), {R, 0x11, 0x22});
  }
}

// SBC2's figures: its routines, gains, voices and record words at SBC2's
// addresses, its frame, its fall voices.
TEST(Sbc2Control, Sbc2sOwnStep) {
  // SBC2's rider fields of the calls below (SBC1's +2044 on lie 16 further).
  const u32 SPEED2 = R + 18688, HEADING = R + 474;
  void (*const step)(void) = rf_entry("sbc2_playerAirControl")->fn;
  auto calls_to = [](const RaceRun &run, u32 addr) {
    std::vector<RfCall> v;
    for (const RfCall &k : run.calls)
      if (k.addr == addr) v.push_back(k);
    return v;
  };
  // Counts the reads of one guest address, which shows that a table or a gain was taken from
  // SBC2's own place, even where its value has no visible effect.
  auto reads = [](const RaceRun &run, u32 addr) {
    return std::count_if(run.trace.begin(), run.trace.end(), [&](const RfIo &x) { return !x.write && x.addr == addr; });
  };
  {  // A hop: two launch pushes with their case 0, the start, the sound.
    Rider r;
    r.w16(pc::JUMP, 4).w16(pc::GROUND_COUNT, 1);
    const RaceRun run = race_run<Sbc2Map>(step, r.st, ctl_mocks(), {R, 0x11, 0x22});
    // The calls are looked up by SBC2's addresses written out as numbers and not through fn::, so
    // a wrong entry in the map would be noticed.
    const auto push = calls_to(run, 0x8006441Cu);
    ASSERT_EQ(push.size(), 2u);
    for (const RfCall &k : push) EXPECT_EQ((std::vector<u32>{k.a[0], k.a[1]}), (std::vector<u32>{R, 0}));
    ASSERT_EQ(calls_to(run, 0x80064214u).size(), 1u);
    EXPECT_EQ(calls_to(run, 0x80064214u)[0].a[1], 1u);
    const auto lim = calls_to(run, 0x80063C88u);
    ASSERT_EQ(lim.size(), 1u);
    EXPECT_EQ(lim[0].sp, RF_SP - 352);
    EXPECT_EQ(lim[0].stack[0], 0x11u);
    EXPECT_EQ(lim[0].stack[1], 0x22u);
    EXPECT_EQ(calls_to(run, 0x8006ABD4u).size(), 1u) << "SBC2's rider matrices";
    // The counter starts at 1 and stays there; with the countdown it would have been lowered.
    EXPECT_EQ(rf_rd16(R + 1906), 1u) << "no ground countdown";
    EXPECT_EQ(run.sp, RF_SP);
  }
  {  // A pre-wound take-off: its voice from SBC2's table.
    Rider r;
    r.w16(pc::JUMP, 3).w32(pc::SPIN_IN, 5);
    // Three voices, numbered 100 to 102. The random number 4 leaves 1 when divided by three, so
    // the second voice, 101, is said, and the read at 0x8008F3D6 is that entry's address.
    for (u32 i = 0; i < 3; i++) r.st.w16(g::jump_voices + 2 * i, (u16)(100 + i));
    RaceMocks mk = ctl_mocks();
    for (RaceMock &m : mk)
      if (m.addr == mainx::rand) m.results = {4};
    const RaceRun run = race_run<Sbc2Map>(step, r.st, mk, {R, 0, 0});
    const auto say = calls_to(run, 0x8006AFB8u);
    ASSERT_EQ(say.size(), 1u);
    EXPECT_EQ((std::vector<u32>{say[0].a[0], say[0].a[1]}), (std::vector<u32>{101, 7}));
    EXPECT_EQ(reads(run, 0x8008F3D6u), 1);
  }
  {  // A held turn: the gain at 0x8008DC10; the clearing combination.
    Rider r;
    r.pad(key(pc::K_POS) | key(pc::K_CLEAR_A) | key(pc::K_CLEAR_B)).w32(pc::TURN, 2);
    r.st.w32(g::turn_rate, 7);
    const RaceRun run = race_run<Sbc2Map>(step, r.st, ctl_mocks(0, 14), {R, 0, 0});
    EXPECT_EQ(reads(run, 0x8008DC10u), 1);
    // The turn counter goes from 2 to 3 by the held button, read at SBC2's own offset.
    EXPECT_EQ(rf_rd32(R + 1824), 3u);
    std::vector<u32> cleared;
    for (const RfIo &x : run.trace)
      if (x.write && (x.addr == 0x8009B984u || x.addr == 0x8009BBD8u || x.addr == 0x8009BC40u) && x.value == 0)
        cleared.push_back(x.addr);
    // The vector also fixes the order in which the three words are cleared, not only that each is
    // cleared.
    EXPECT_EQ(cleared, (std::vector<u32>{0x8009B984u, 0x8009BBD8u, 0x8009BC40u}));
    EXPECT_EQ(rf_rd16(HEADING), 14u);
  }
  {  // The long-air landing at the speed the limiter left.
    Rider r;
    r.air(0, 1).w16(pc::AIR_TIME, 40);
    RaceMocks mk = ctl_mocks();
    for (RaceMock &m : mk)
      if (m.addr == fn::limit_speed) m.action = [SPEED2](const RfCall &) { rf_wr32(SPEED2, 5000); };
    race_run<Sbc2Map>(step, r.st, mk, {R, 0, 0});
    EXPECT_EQ(rf_rd16(R + 3144), 0xFFFFu) << "a short landing";
  }
}

TEST(Sbc2Control, FallVoicesByKind) {
  // set_kind gives the sub-kind of a fall that no simple rider state brings about here, or -1 to
  // let the rider's wobble or rail angle cause it. Kinds 3 and 4 share their voices, and kind 5
  // has none.
  struct Case {
    const char *what;
    s16 wobble, rail_angle;
    s32 set_kind;  // >= 0: a fall of this kind begins during the step
    s8 control;
    std::vector<std::pair<u32, u32>> voices;  // say 0x8006AFB8, play 0x8006AF74
  };
  constexpr u32 SAY = 0x8006AFB8u, PLAY = 0x8006AF74u;
  const Case cases[] = {
      {"off the rail: kind 0", 0, 80, -1, 0, {{SAY, 44}, {PLAY, 31}}},
      {"wobble ended on the positive side: kind 2", 1, 0, -1, 0, {{PLAY, 32}}},
      {"wobble ended on the negative side: kind 1", -1, 0, -1, 0, {{PLAY, 32}}},
      {"kind 3", 0, 0, 3, 0, {{SAY, 46}, {PLAY, 5}}},
      {"kind 4", 0, 0, 4, 0, {{SAY, 46}, {PLAY, 5}}},
      {"kind 5: none", 0, 0, 5, 0, {}},
      {"a computer rider is never heard", 0, 80, -1, 1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Rider r;
    r.w16(pc::WOBBLE, c.wobble);
    r.st.w8(R + rr::RIDER_NO, (u8)c.control);
    if (c.rail_angle) r.w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, c.rail_angle);
    RaceMocks mk = ctl_mocks();
    if (c.set_kind >= 0) {
      const s32 k = c.set_kind;
      for (RaceMock &m : mk)
        if (m.addr == fn::apply_gravity)
          m.action = [k](const RfCall &) { rf_wr32(R + pc::CRASH, 2), rf_wr32(R + pc::CRASH_SUB, (u32)k); };
    }
    const RaceRun run = race_run<Sbc2Map>(rf_entry("sbc2_playerAirControl")->fn, r.st, mk, {R, 0, 0});
    std::vector<std::pair<u32, u32>> voices;
    for (const RfCall &k : run.calls)
      if (k.addr == SAY || k.addr == PLAY) voices.push_back({k.addr, k.a[0]});
    // An exact comparison of the list: a voice too many, a missing one or the wrong order fails,
    // and for the silent rows the list must be empty.
    EXPECT_EQ(voices, c.voices);
  }
}

}  // namespace
