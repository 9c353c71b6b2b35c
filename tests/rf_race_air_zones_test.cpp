// The player control and the zone edges of BP, FREE and HP, and HP's rider
// movement. Each is the engine's routine at the overlay's addresses: with
// its differences reset to the engine's it runs as SBC1's through the rig.
// Then each difference on its own: the overlay's figures, and the same
// frame under a map with only that difference reset, which must miss them.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "race_diff.h"
#include "readable/race/map_bp.h"
#include "readable/race/map_free.h"
#include "readable/race/map_hp.h"
#include "readable/race/zones.h"
#include "readable/race/tricks.h"
#include "readable/race/control.h"
#include "readable/race/control_air.h"
#include "readable/race/control_land.h"
#include "readable/race/move.h"
#include "race_riding.h"
#include "zone_fixture.h"

namespace {

using namespace racetest;

// ---- Maps with one difference reset ----------------------------------------------------

// Reset<M, K>: M with its difference K back at the engine's behaviour.
enum : int {
  FRAME,         // the control's frame
  ENTRY_Z,       // the z tilt kept at the entry
  COUNTDOWN,     // the ground countdown
  CUES,          // the announcer's cues (and the says of a crash that begins)
  CRASH_PLAYS,   // the voice routine's argument after a crash begins
  HALF_TILTS,    // halved tilts around the matrices, the rail's balance
  AIR_OUTPUTS,   // the tilt outputs in the air
  SCORE_VOICE,   // FREE: the voice of a zone jump's score
  ZONE_FRAME,    // the zone edges' frame and slots
  FEW_KINDS,     // BP's kinds
  GLOW,          // BP's speed glow on 53 and 54
  GATES,         // FREE's gates
  JUMP_VOICE,    // the voice of an opened jump slot
  FIFTH,         // the fifth sound zone's voice and save
  SOUNDS_STACK,  // HP's zone sounds in the frame
  DROP_SHARE,    // HP's rider move
  ALL,           // everything at once: the engine's routine at the overlay's addresses
};
struct EngineVoice {
  s32 say, play;
};
template <class M, int K>
struct Reset : M {};
template <class M>
struct Reset<M, FRAME> : M {
  static constexpr u32 ctl_frame = 368;
};
template <class M>
struct Reset<M, ENTRY_Z> : M {
  static constexpr bool ctl_entry_tilt_z = true;
};
template <class M>
struct Reset<M, COUNTDOWN> : M {
  static constexpr bool ctl_ground_countdown = true;
};
template <class M>
struct Reset<M, CUES> : M {
  static constexpr s32 ctl_say_shift = 0;
  static constexpr EngineVoice ctl_fall_voices[5] = {{42, 24}, {-1, 25}, {-1, 25}, {44, 14}, {44, 14}};
};
template <class M>
struct Reset<M, CRASH_PLAYS> : M {
  static constexpr EngineVoice ctl_fall_voices[5] = {{34, -1}, {-1, -1}, {-1, -1}, {36, -1}, {36, -1}};
};
template <class M>
struct Reset<M, HALF_TILTS> : M {
  static constexpr bool ctl_half_tilts = false;
};
template <class M>
struct Reset<M, AIR_OUTPUTS> : M {
  static constexpr bool ctl_air_entry_outputs = true;
};
template <class M>
struct Reset<M, SCORE_VOICE> : M {
  static constexpr int ctl_zone_landing = 0;  // hides the map's hook
};
template <class M>
struct Reset<M, ZONE_FRAME> : M {
  static constexpr u32 zone_frame = 192, zone_slots = 32;
};
template <class M>
struct Reset<M, FEW_KINDS> : M {
  static constexpr bool zone_few_kinds = false;
};
template <class M>
struct Reset<M, GLOW> : M {
  static constexpr bool zone_glow_edges = false;
};
template <class M>
struct Reset<M, GATES> : M {
  static constexpr bool zone_gates = false;
};
template <class M>
struct Reset<M, JUMP_VOICE> : M {
  static constexpr s32 zone_jump_voice = ZONE_SILENT;
};
template <class M>
struct Reset<M, FIFTH> : M {
  static constexpr s32 zone_fifth_voice = 33;
  static constexpr bool zone_fifth_saves = false;
};
template <class M>
struct Reset<M, SOUNDS_STACK> : M {
  static constexpr bool zone_sounds_on_stack = false;
};
template <class M>
struct Reset<M, DROP_SHARE> : M {
  static constexpr s32 move_drop_share = 4;
};
template <class M>
struct Reset<M, ALL> : M {
  static constexpr u32 ctl_frame = 368;
  static constexpr bool ctl_ground_countdown = true, ctl_half_tilts = false, ctl_entry_tilt_z = true;
  static constexpr bool ctl_air_entry_outputs = true;
  static constexpr s32 ctl_say_shift = 0;
  static constexpr EngineVoice ctl_fall_voices[5] = {{42, -1}, {-1, -1}, {-1, -1}, {44, -1}, {44, -1}};
  static constexpr int ctl_zone_landing = 0;
  static constexpr u32 zone_frame = 192, zone_slots = 32;
  static constexpr bool zone_few_kinds = false, zone_glow_edges = false, zone_gates = false;
  static constexpr bool zone_fifth_saves = false, zone_sounds_on_stack = false;
  static constexpr s32 zone_jump_voice = ZONE_SILENT, zone_fifth_voice = 33, move_drop_share = 4;
};

// BP keeps neither the start cues' rows nor the zone sounds: for the engine's
// zone pass at BP's addresses two places of BP's data stand for them.
inline constexpr MapPair BP_MORE_GLS[] = {{g::zone_sounds, 0x800A1000u}, {g::cue_rows, 0x8009EE98u}};
inline constexpr auto BP_ENGINE_GLS = map_rows_join(BP_GL_PAIRS, BP_MORE_GLS);
struct BpMore : BpMap {
  static constexpr MapTable gls{BP_ENGINE_GLS.data(), (int)BP_ENGINE_GLS.size(), BP_GL_RUNS,
                                (int)std::size(BP_GL_RUNS), false, 0, 0};
};

}  // namespace

// BP's rows name its tables by their first entries (as in BP's own tests).
template <>
inline constexpr u32 racetest::race_table_reach<race::BpMap> = 0x2000;
template <int K>
inline constexpr u32 racetest::race_table_reach<Reset<race::BpMap, K>> = 0x2000;
template <int K>
inline constexpr u32 racetest::race_table_reach<Reset<BpMore, K>> = 0x2000;

namespace {

using namespace zonefix;
constexpr u32 VIEW = 0x80140000u, PAR = 0x80141000u;
constexpr u32 BLK = R + rr::ANIM, ST = R + rr::STATS, T = R + rr::JUMP_CUR;

// Where an SBC1 address lies at map M's layout (the rider at R).
template <class M>
u32 at(u32 a) {
  return race_map_addr<M>(a, {R});
}

// Writes of a run, the frame excluded, as the last byte written at each address.
std::map<u32, u8> written(const RaceRun &run) {
  std::map<u32, u8> m;
  for (const RfIo &x : run.trace)
    if (x.write && !(x.addr >= RF_SP - 0x1000 && x.addr < RF_SP))
      for (u32 i = 0; i < x.size; i++) m[x.addr + i] = (u8)(x.value >> (8 * i));
  return m;
}
// The addresses whose final bytes two runs left differently.
std::vector<u32> differing(const RaceRun &a, const RaceRun &b) {
  const std::map<u32, u8> x = written(a), y = written(b);
  std::vector<u32> d;
  for (const auto &[k, v] : x)
    if (!y.count(k) || y.at(k) != v) d.push_back(k);
  for (const auto &[k, v] : y)
    if (!x.count(k)) d.push_back(k);
  std::sort(d.begin(), d.end());
  return d;
}
// The bytes of fields (address, size).
std::vector<u32> bytes(std::initializer_list<std::pair<u32, u32>> f) {
  std::vector<u32> d;
  for (auto [a, n] : f)
    for (u32 i = 0; i < n; i++) d.push_back(a + i);
  std::sort(d.begin(), d.end());
  return d;
}
std::vector<RfCall> calls_to(const RaceRun &run, u32 addr) {
  std::vector<RfCall> v;
  for (const RfCall &c : run.calls)
    if (c.addr == addr) v.push_back(c);
  return v;
}

// ---- The player control ----------------------------------------------------------------

u32 key(u32 slot) { return 1u << slot; }

using Rider = RidingRider<R, VIEW, PAR, VOICE, SLOTS>;

// Callees by SBC1 address; the slope average answers (x 300, z -100).
RaceMocks ctl_mocks(u32 slope = (300u << 16) | 0xFF9Cu, u32 score = 0, u32 combo = 0) {
  RaceMocks m;
  for (u32 a : {fn::set_rotation, fn::rider_nudge2, fn::jump_start, mainx::cmdq_add, fn::say, fn::apply_gravity,
                fn::limit_speed, fn::rider_nudge, fn::rider_step_rail, fn::riderAxes, fn::steer_velocity,
                fn::riderStats, fn::play_voice, fn::anim_set, fn::camera_clear_trail, fn::riderMatrices,
                fn::camera_push, fn::particles_emit, mainx::rand, mainx::SquareRoot0, mainx::ratan2})
    m.push_back({a, {0}, {}});
  m.push_back({fn::readTrickCombos, {combo}, {}});
  m.push_back({fn::slope_average, {slope}, {}});
  m.push_back({fn::jump_score, {score}, {}});
  return m;
}

template <class M>
RaceRun control(const Rider &r, const RaceMocks &mk) {
  return race_run<M>(eng_playerAirControl<Overlay<M>>, r.st, mk, {R, 0x11, 0x22});
}

// The rider's tilts as the matrix routine saw them.
std::vector<s32> *matrix_tilts;
template <class M>
RaceMocks with_matrix_probe(RaceMocks mk) {
  mk.erase(std::find_if(mk.begin(), mk.end(), [](const RaceMock &m) { return m.addr == fn::riderMatrices; }));
  mk.push_back({fn::riderMatrices, {}, [](const RfCall &k) {
                  matrix_tilts->push_back((s16)rf_rd16(k.a[0] + pc::ANGLE_X));
                  matrix_tilts->push_back((s16)rf_rd16(k.a[0] + pc::ANGLE_Z));
                }});
  return mk;
}

TEST(BpControl, TheEngineRoutineAtBpsAddresses) {
  const u32 J = key(pc::K_JUMP);
  std::vector<Rider> riders(7);
  riders[1].pad(0, J).w16(pc::JUMP, 2).w32(pc::CHARGE, 5).w32(pc::SPIN_IN, 3);
  riders[2].air(1, 1).w32(pc::SPIN_IN, 40).w32(pc::FLIP_IN, -30).w16(pc::FLIP_ANGLE, 100).w16(pc::ANGLE_Z, 77);
  riders[3].air(0, 1).w16(pc::AIR_TIME, 40).w16(pc::WOBBLE, -2).w32(zf::ZONE_JUMP, -1);
  riders[4].w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, 80).pad(key(pc::K_RAIL_A) | key(pc::K_CLEAR_A) | key(pc::K_CLEAR_B));
  riders[5].pad(key(pc::K_POS)).w32(pc::TURN, 2).w16(pc::GROUND_COUNT, 1);
  riders[6].w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, -40).w16(pc::RAIL_SIDE, -1).pad(key(pc::K_NEG));
  for (size_t i = 0; i < riders.size(); i++) {
    SCOPED_TRACE(i);
    race_diff<Reset<BpMap, ALL>>(eng_playerAirControl<Sbc1>, eng_playerAirControl<Overlay<Reset<BpMap, ALL>>>,
                                 riders[i].st, ctl_mocks(), {R, 0x11, 0x22});
  }
}

TEST(FreeControl, TheEngineRoutineAtFreesAddresses) {
  std::vector<Rider> riders(4);
  riders[1].air(1, 1).w32(pc::SPIN_IN, 40).w16(pc::ANGLE_Z, 77);
  riders[2].air(0, 1).w32(zf::ZONE_JUMP, -1).w16(pc::GROUND_COUNT, 1);
  riders[2].st.w8(T + js::TRICK1, 3);
  riders[3].w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, 80);
  for (size_t i = 0; i < riders.size(); i++) {
    SCOPED_TRACE(i);
    race_diff<Reset<FreeMap, ALL>>(eng_playerAirControl<Sbc1>,
                                   eng_playerAirControl<Overlay<Reset<FreeMap, ALL>>>, riders[i].st,
                                   ctl_mocks(7, 650), {R, 0x11, 0x22});
  }
}

// One difference of the control: a frame, what is seen of it, the overlay's
// figure, and the rider bytes the difference alone changes (every other byte
// written is the same with the difference reset).
struct CtlCase {
  const char *what;
  int reset;
  std::function<void(Rider &)> set;
  std::function<std::vector<s64>(const RaceRun &, u32 (*at)(u32))> seen;
  std::vector<s64> want;
  std::vector<std::pair<u32, u32>> changed;  // SBC1 rider offset, size
  RaceMocks mocks = ctl_mocks();
};

std::vector<CtlCase> control_cases() {
  const u32 J = key(pc::K_JUMP);
  auto says = [](const RaceRun &run, u32 (*at)(u32)) {
    std::vector<s64> v;
    for (const RfCall &k : calls_to(run, at(fn::say))) v.insert(v.end(), {k.a[0], k.a[1]});
    return v;
  };
  auto plays = [](const RaceRun &run, u32 (*at)(u32)) {
    std::vector<s64> v;
    for (const RfCall &k : calls_to(run, at(fn::play_voice))) v.push_back((s32)k.a[0]);
    return v;
  };
  return {
      {"the frame: 352 bytes, the limiter's fifth and sixth arguments in it", FRAME,
       [J](Rider &r) { r.pad(0, J).w16(pc::JUMP, 2).w32(pc::CHARGE, 5); },
       [](const RaceRun &run, u32 (*at)(u32)) {
         const RfCall k = calls_to(run, at(fn::limit_speed)).at(0);
         return std::vector<s64>{k.sp, k.stack[0], k.stack[1], run.sp};
       },
       {RF_SP - 352, 0x11, 0x22, RF_SP},
       {}},
      {"no z tilt read at the entry", ENTRY_Z, [](Rider &r) { r.air(1, 1).w16(pc::ANGLE_Z, 77); },
       [](const RaceRun &run, u32 (*at)(u32)) {
         s64 reads = 0;
         for (const RfIo &x : run.trace) {
           if (x.addr != at(R + pc::ANGLE_Z)) continue;
           if (x.write) break;
           reads++;
         }
         return std::vector<s64>{reads};
       },
       {0},
       {}},
      {"no ground countdown: +1906, a pending zone jump and +18684 kept", COUNTDOWN,
       [](Rider &r) { r.w16(pc::GROUND_COUNT, 1).w32(zf::ZONE_JUMP, -1).w16(pc::NO_XROT, 5); },
       [](const RaceRun &, u32 (*at)(u32)) {
         return std::vector<s64>{(s16)rf_rd16(at(R + pc::GROUND_COUNT)), (s32)rf_rd32(at(R + zf::ZONE_JUMP)),
                                 (s16)rf_rd16(at(R + pc::NO_XROT))};
       },
       {1, -1, 5},
       {{pc::GROUND_COUNT, 2}, {zf::ZONE_JUMP, 4}, {pc::NO_XROT, 2}}},
      {"the cue of a crash on the ground at its last state: 37", CUES,
       [](Rider &r) {
         r.w32(pc::CRASH, 1).w32(pc::CRASH_SUB, 3);
         r.st.w32(BLK + pc::B_POS, 1);
       },
       says, {37, 7}, {}},
      {"the cue of a new trick in the air: 29 + rand % 3", CUES,
       [](Rider &r) { r.air(1, 1); }, says, {29 + 2, 7}, {},
       [] {
         RaceMocks mk = ctl_mocks(0, 0, 24);
         for (RaceMock &m : mk)
           if (m.addr == mainx::rand) m.results = {5};
         return mk;
       }()},
      {"the cue of a rail fall's crash: 34", CUES, [](Rider &r) { r.w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, 76); }, says,
       {34, 7}, {}},
      {"the voice routine after a crash begins: 24, 25 or 14", CRASH_PLAYS,
       [](Rider &r) { r.w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, -80); }, plays, {24}, {}},
      {"a wobble's crash: no cue, the voice routine with 25", CRASH_PLAYS,
       [](Rider &r) { r.w16(pc::WOBBLE, 1); }, plays, {25}, {}},
      {"on a rail at 75 degrees, side 0: -853, halved around the matrices", HALF_TILTS,
       [](Rider &r) { r.w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, 75); },
       [](const RaceRun &, u32 (*at)(u32)) {
         std::vector<s64> v(matrix_tilts->begin(), matrix_tilts->end());
         v.push_back((s16)rf_rd16(at(R + pc::ANGLE_X)));
         v.push_back((s16)rf_rd16(at(R + pc::ANGLE_Z)));
         return v;
       },
       {-426, -50, -853, -100},
       {{pc::ANGLE_X, 2}}},
      {"in the air: the entry x tilt, no z tilt, halves around the matrices", HALF_TILTS,
       [](Rider &r) { r.air(1, 1).w16(pc::ANGLE_X, -1).w16(pc::ANGLE_Z, 77); },
       [](const RaceRun &, u32 (*at)(u32)) {
         std::vector<s64> v(matrix_tilts->begin(), matrix_tilts->end());
         v.push_back((s16)rf_rd16(at(R + pc::ANGLE_X)));
         v.push_back((s16)rf_rd16(at(R + pc::ANGLE_Z)));
         return v;
       },
       {0, 0, -1, 0},
       {}},
      {"in the air the tilt outputs are this frame's slope", AIR_OUTPUTS,
       [](Rider &r) { r.air(1, 1).w16(pc::ANGLE_X, -500).w16(pc::ANGLE_Z, 77); },
       [](const RaceRun &, u32 (*at)(u32)) {
         return std::vector<s64>{(s32)rf_rd32(at(R + pc::TILT_X)), (s32)rf_rd32(at(R + pc::TILT_Z))};
       },
       {300, -100},
       {{pc::TILT_X, 4}, {pc::TILT_Z, 4}}},
  };
}

template <class M, int K>
void control_case(const CtlCase &c) {
  Rider r;
  c.set(r);
  std::vector<s32> tilts;
  matrix_tilts = &tilts;
  const RaceMocks mk = with_matrix_probe<M>(c.mocks);
  const RaceRun a = control<M>(r, mk);
  EXPECT_EQ(c.seen(a, at<M>), c.want) << "the overlay's figure";
  tilts.clear();
  const RaceRun b = control<Reset<M, K>>(r, mk);
  EXPECT_NE(c.seen(b, at<M>), c.want) << "missed with the difference reset";
  std::vector<u32> want;
  for (auto [off, n] : c.changed)
    for (u32 i = 0; i < n; i++) want.push_back(at<M>(R + off) + i);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(differing(a, b), want) << "every other byte written alike";
  matrix_tilts = nullptr;
}

template <class M>
void control_cases_for() {
  for (const CtlCase &c : control_cases()) {
    SCOPED_TRACE(c.what);
    switch (c.reset) {
      case FRAME: control_case<M, FRAME>(c); break;
      case ENTRY_Z: control_case<M, ENTRY_Z>(c); break;
      case COUNTDOWN: control_case<M, COUNTDOWN>(c); break;
      case CUES: control_case<M, CUES>(c); break;
      case CRASH_PLAYS: control_case<M, CRASH_PLAYS>(c); break;
      case HALF_TILTS: control_case<M, HALF_TILTS>(c); break;
      case AIR_OUTPUTS: control_case<M, AIR_OUTPUTS>(c); break;
      default: FAIL();
    }
  }
}

TEST(BpControl, EachDifferenceFromTheEngine) { control_cases_for<BpMap>(); }
TEST(FreeControl, BpsDifferencesFromTheEngine) { control_cases_for<FreeMap>(); }

// BP's callees where BP differs from the engine only by its address: the
// single nudge of a rail fall (BP's own, without a readable version), the
// double nudge, the matrices, the routine that plays nothing, the announcer,
// BP's announcement table; the registered entry takes a0..a2.
TEST(BpControl, RoutinesAndTablesAtBpsAddresses) {
  auto count = [](const RaceRun &run, u32 a) { return calls_to(run, a).size(); };
  Rider fall;
  fall.w16(pc::RAIL, 3).w16(pc::RAIL_ANGLE, 76);
  const RaceRun a = control<BpMap>(fall, ctl_mocks());
  EXPECT_EQ(count(a, 0x80061FD8u), 1u) << "the single nudge";
  EXPECT_EQ(count(a, 0x80068B70u), 1u) << "the matrices";
  EXPECT_EQ(count(a, 0x80068F10u), 1u) << "the routine that plays nothing";
  EXPECT_EQ(count(a, 0x80068F24u), 1u) << "the announcer";
  EXPECT_EQ(count(a, 0x800619E8u), 1u) << "the speed limiter";
  Rider hop;
  hop.w16(pc::JUMP, 4);
  const RaceRun b = control<BpMap>(hop, ctl_mocks());
  EXPECT_EQ(count(b, 0x8006217Cu), 2u) << "the double nudge";
  EXPECT_EQ(calls_to(b, 0x8006217Cu).at(0).a[0], R);
  // A charged take-off with spins reads BP's announcement table.
  Rider t;
  t.w16(pc::JUMP, 3).w32(pc::SPIN_IN, 5);
  for (u32 i = 0; i < 3; i++) t.st.w16(g::jump_voices + 2 * i, (u16)(100 + i));
  RaceMocks mk = ctl_mocks();
  for (RaceMock &m : mk)
    if (m.addr == mainx::rand) m.results = {4};
  const RaceRun c = control<BpMap>(t, mk);
  const std::vector<RfCall> say = calls_to(c, 0x80068F24u);
  ASSERT_EQ(say.size(), 1u);
  EXPECT_EQ((std::vector<u32>{say[0].a[0], say[0].a[1]}), (std::vector<u32>{101, 7}));
  EXPECT_EQ(std::count_if(c.trace.begin(), c.trace.end(), [](const RfIo &x) { return !x.write && x.addr == 0x80097E3Eu; }),
            1);
  // The registered entry: the same frame from the guest registers.
  const RaceRun e = race_run<BpMap>(rf_entry("bp_playerAirControl")->fn, fall.st, ctl_mocks(), {R, 0x11, 0x22});
  EXPECT_EQ(e.trace, a.trace);
  ASSERT_EQ(e.calls.size(), a.calls.size());
  for (size_t i = 0; i < e.calls.size(); i++) {
    EXPECT_EQ(e.calls[i].addr, a.calls[i].addr);
    for (int k = 0; k < 4; k++) EXPECT_EQ(e.calls[i].a[k], a.calls[i].a[k]);
  }
}

// FREE's voice for the score of a zone jump landed upright: 10 for an empty
// jump, else by hundreds of points from 600 up; through FREE's voice routine,
// for a rider with voices only.
TEST(FreeControl, TheVoiceOfAZoneJumpsScore) {
  struct Case {
    const char *what;
    s32 score;
    bool empty, crashed, pending = true;
    s8 rider_no = 0;
    u8 sound = 9;
    std::vector<s32> voices;  // FREE's play-voice calls
    s32 sign;                 // +2012
  } cases[] = {
      {"empty: 10, the value 0", 700, true, false, true, 0, 9, {10}, 0},
      {"599", 599, false, false, true, 0, 9, {5}, 1},
      {"600", 600, false, false, true, 0, 9, {6}, 1},
      {"799", 799, false, false, true, 0, 9, {7}, 1},
      {"899", 899, false, false, true, 0, 9, {8}, 1},
      {"900", 900, false, false, true, 0, 9, {9}, 1},
      {"negative", -5, false, false, true, 0, 9, {5}, 1},
      {"crashed: only the crash's voice", 900, false, true, true, 0, 9, {25}, -1},
      {"no zone jump: no voice", 900, false, false, false, 0, 9, {}, 77},
      {"another rider", 900, false, false, true, 1, 9, {}, 1},
      {"no sound", 900, false, false, true, 0, 0, {}, 1},
  };
  constexpr u32 PLAY = 0x8006ADFCu;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Rider r;
    r.air(0, 1).w32(zf::ZONE_RESULT, 77);
    if (c.pending) r.w32(zf::ZONE_JUMP, -1);
    if (!c.empty) r.st.w8(T + js::TRICK1, 3);
    if (c.crashed) r.w16(pc::WOBBLE, 1);
    r.st.w8(R + rr::RIDER_NO, (u8)c.rider_no);
    r.st.w8(R + zf::SOUND, c.sound);
    const RaceRun run = control<FreeMap>(r, ctl_mocks(0, (u32)c.score));
    std::vector<s32> v;
    for (const RfCall &k : calls_to(run, PLAY)) v.push_back((s32)k.a[0]);
    EXPECT_EQ(v, c.voices);
    EXPECT_EQ((s32)rf_rd32(R + 2012), c.sign);
    EXPECT_EQ((s32)rf_rd32(T + 8 + js::TOTAL), c.empty ? 0 : c.score);
    if (!c.voices.empty() && !c.crashed) {
      const RaceRun b = control<Reset<FreeMap, SCORE_VOICE>>(r, ctl_mocks(0, (u32)c.score));
      EXPECT_TRUE(calls_to(b, PLAY).empty()) << "missed with the hook reset";
      EXPECT_EQ(differing(run, b), std::vector<u32>{});
    }
  }
}

// ---- Zone edges ------------------------------------------------------------------------

constexpr u32 COLLECTED = 0x80155000u;
// The start cues armed, two cue rows, the rider's list of sound zones.
constexpr ZoneBoard BOARD{0xFFFFFFFFu, 2, true};

RaceMocks zone_mocks(const Zones &z) {
  return {{fn::segment_cross, {(u32)z.cross}}, {fn::riderStats, {0x1234}}, {fn::slot_clear},
          {fn::play_voice},                    {mainx::cmdq_add},             {mainx::rand, {z.rand}}};
}

template <class M>
RaceRun zone_run(const RaceState &st, const Zones &z) {
  return race_run<M>(eng_zone_edges<Overlay<M>>, st, zone_mocks(z), {R, PTS, PTS + 16});
}

TEST(ZoneEdgeCopies, TheEnginesPassAtEachOverlaysAddresses) {
  std::vector<Zones> zs(5);
  zs[0].kinds = {27, 34, 41, 42, 43, 49, 50, 51, 52, 53, 54, 55, 32};
  zs[1] = zs[0];
  zs[1].cross = -2;
  zs[1].cue_index = 2;
  zs[2].kinds = {51, 55, 55};
  zs[2].race_kind = 2;
  zs[2].sound_zones = 4;
  zs[3].kinds = {55};
  zs[3].race_kind = 8;
  zs[3].rand = 4;
  zs[4].kinds = {51, 52, 54};
  zs[4].rider_no = 1;
  zs[4].stage = 1;
  for (size_t i = 0; i < zs.size(); i++) {
    SCOPED_TRACE(i);
    const RaceState st = zone_state(zs[i], BOARD);
    race_diff<Reset<BpMore, ALL>>(eng_zone_edges<Sbc1>, eng_zone_edges<Overlay<Reset<BpMore, ALL>>>, st,
                                 zone_mocks(zs[i]), {R, PTS, PTS + 16});
    race_diff<Reset<FreeMap, ALL>>(eng_zone_edges<Sbc1>, eng_zone_edges<Overlay<Reset<FreeMap, ALL>>>, st,
                                   zone_mocks(zs[i]), {R, PTS, PTS + 16});
    race_diff<Reset<HpMap, ALL>>(eng_zone_edges<Sbc1>, eng_zone_edges<Overlay<Reset<HpMap, ALL>>>, st,
                                 zone_mocks(zs[i]), {R, PTS, PTS + 16});
  }
}

// What a pass leaves: the rider's zone fields, the cue words, BP's glow.
struct ZoneOut {
  s16 surface, zone2, stats_zone, zone_state, voice102;
  s32 cue_limit, cue_on, cue_index, glow;
  std::vector<u32> calls;  // after the crossing tests and the statistics, as (address)
  bool operator==(const ZoneOut &) const = default;
};
template <class M>
ZoneOut zone_out(const RaceRun &run) {
  ZoneOut o{(s16)rf_rd16(at<M>(R + zf::SURFACE)),
            (s16)rf_rd16(at<M>(R + zf::ZONE2)),
            (s16)rf_rd16(at<M>(R + zf::STATS_ZONE)),
            (s16)rf_rd16(at<M>(R + zf::ZONE_STATE)),
            (s16)rf_rd16(VOICE + 102),
            (s32)rf_rd32(at<M>(g::cue_limit)),
            (s32)rf_rd32(at<M>(g::cue_on)),
            (s32)rf_rd32(at<M>(g::cue_index)),
            (s32)rf_rd32(0x800A0248u),
            {}};
  for (const RfCall &k : run.calls)
    if (k.addr != at<M>(fn::segment_cross) && k.addr != at<M>(fn::riderStats)) o.calls.push_back(k.addr);
  return o;
}
std::ostream &operator<<(std::ostream &os, const ZoneOut &o) {
  os << o.surface << ' ' << o.zone2 << ' ' << o.stats_zone << ' ' << o.zone_state << ' ' << o.voice102 << ' '
     << o.cue_limit << ' ' << o.cue_on << ' ' << o.cue_index << ' ' << o.glow << " calls";
  for (u32 c : o.calls) os << ' ' << std::hex << c << std::dec;
  return os;
}

// BP: 41 alone sets the terrain kind, 33 and 36 alone restore the second
// kind, 53 and 54 switch the speed glow, no jump zones, no zone sound.
TEST(BpZoneEdges, KindsOfBp) {
  struct Case {
    const char *what;
    Zones z;
    int reset;
    ZoneOut want;
  };
  auto zs = [](std::vector<u16> k, s32 cross, s32 cue_index = 0) {
    Zones z;
    z.kinds = std::move(k);
    z.cross = cross;
    z.cue_index = cue_index;
    return z;
  };
  const Case cases[] = {
      {"42 and 43 set nothing", zs({42, 43}, -1), FEW_KINDS, {9, 9, 7, 3, 0x55, 100, -1, 0, 5, {}}},
      {"41 forward", zs({41}, -1), ALL, {9, 9, 2, 3, 0x55, 100, -1, 0, 5, {}}},
      {"42 and 43 backward clear nothing", zs({42, 43}, -2), FEW_KINDS, {9, 9, 7, 3, 0x55, 100, -1, 0, 5, {}}},
      {"34 and 35 backward restore nothing", zs({34, 35}, -2), FEW_KINDS, {9, 9, 7, 3, 0x55, 100, -1, 0, 5, {}}},
      {"33 backward restores", zs({33}, -2), ALL, {9, 76, 7, 3, 0x55, 100, -1, 0, 5, {}}},
      {"no jump zone", zs({51}, -1), FEW_KINDS, {9, 9, 7, 3, 0x55, 100, -1, 0, 5, {}}},
      {"no zone sound", zs({55}, -1), FEW_KINDS, {9, 9, 7, 3, 0x55, 100, -1, 0, 5, {}}},
      {"53 switches the glow on", zs({53}, -1), GLOW, {9, 9, 7, 3, 0x55, 100, -1, 0, -1, {}}},
      {"54 switches it off, no cue", zs({53, 54}, -1), GLOW, {9, 9, 7, 3, 0x55, 100, -1, 0, 0, {}}},
      {"54 backward still lowers the index", zs({54}, -2, 2), ALL, {9, 9, 7, 3, 0x55, 100, -1, 1, 5, {}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = zone_state(c.z, BOARD);
    st.w32(0x800A0248u, 5);
    const RaceRun a = zone_run<BpMap>(st, c.z);
    EXPECT_EQ(zone_out<BpMap>(a), c.want);
    // Every tested edge goes through the crossing test, in BP's frame.
    size_t tested = 0;
    for (u16 k : c.z.kinds) tested += zone_kind_tested(k) && !(k >= 49 && k <= 51);
    const std::vector<RfCall> x = calls_to(a, 0x80070BC8u);
    ASSERT_EQ(x.size(), tested);
    for (const RfCall &k : x) {
      EXPECT_EQ((std::vector<u32>{k.a[0], k.a[1], k.a[2], k.a[3], k.stack[0]}),
                (std::vector<u32>{RF_SP - 168 + 24, RF_SP - 168 + 40, PTS, PTS + 16, RF_SP - 168 + 56}));
      EXPECT_EQ(rf_rd32(RF_SP - 168 + 40 + 8), 1000u) << "the second end's z";
    }
    EXPECT_EQ(a.sp, RF_SP);
    // The same pass with the difference reset misses the figure.
    if (c.reset == FEW_KINDS) {
      EXPECT_NE(zone_out<BpMap>(zone_run<Reset<BpMore, FEW_KINDS>>(st, c.z)), c.want);
    }
    if (c.reset == GLOW) {
      EXPECT_NE(zone_out<BpMap>(zone_run<Reset<BpMap, GLOW>>(st, c.z)), c.want);
    }
  }
  // The frame reset: the crossing test's arguments where the engine has them.
  Zones z = zs({27}, -1);
  const RaceRun b = zone_run<Reset<BpMap, ZONE_FRAME>>(zone_state(z, BOARD), z);
  EXPECT_EQ(calls_to(b, 0x80070BC8u).at(0).a[0], RF_SP - 192 + 32);
}

// FREE: the three gates in order, voice 10 when a jump slot opens for the
// player on the ground, the fifth sound zone saved and announced with 26.
TEST(FreeZoneEdges, GatesJumpVoiceAndTheFifthSoundZone) {
  constexpr u32 PLAY = 0x8006ADFCu;
  auto voices = [](const RaceRun &run) {
    std::vector<s32> v;
    for (const RfCall &k : calls_to(run, PLAY)) v.push_back((s32)k.a[0]);
    return v;
  };
  {
    struct Case {
      std::vector<u16> kinds;
      s32 cross;
      s16 from, to;
      s16 voice102;
    } cases[] = {
        {{49, 50, 52}, -1, 1, 4, 0x55}, {{52}, -1, 1, 1, 0x55}, {{52}, -1, 3, 4, 0x55},
        {{50, 49}, -1, 1, 2, 0x55},     {{49, 50}, -1, 0, 0, 0x55}, {{49, 50, 52}, -2, 1, 1, 0x55},
    };
    for (const auto &c : cases) {
      SCOPED_TRACE(c.from * 1000 + c.kinds.size() * 10 + (c.cross == -1));
      Zones z;
      z.kinds = c.kinds;
      z.cross = c.cross;
      z.zone_state = c.from;
      const RaceState st = zone_state(z, BOARD);
      const RaceRun run = zone_run<FreeMap>(st, z);
      EXPECT_EQ((s16)rf_rd16(R + 3254), c.to);
      EXPECT_EQ((s16)rf_rd16(VOICE + 102), c.voice102) << "52 clears no voice record";
      EXPECT_EQ(run.sp, RF_SP);
      for (const RfCall &k : calls_to(run, 0x80072E80u)) EXPECT_EQ(k.stack[0], RF_SP - 208 + 64);
      if (c.from != c.to) {
        zone_run<Reset<FreeMap, GATES>>(st, z);
        EXPECT_NE((std::vector<s16>{(s16)rf_rd16(R + 3254), (s16)rf_rd16(VOICE + 102)}),
                  (std::vector<s16>{c.to, c.voice102}))
            << "missed with the gates reset";
      }
    }
  }
  {
    struct Case {
      const char *what;
      s16 stage;
      s32 crash;
      s8 rider_no;
      u8 sound;
      std::vector<s32> voices;
    } cases[] = {
        {"on the ground: slot and voice 10", 0, 0, 0, 5, {10}},
        {"crashed on the ground: slot, no voice", 0, 3, 0, 5, {}},
        {"in the air: spoiled, no slot, no voice", 1, 0, 0, 5, {}},
        {"no sound: no voice", 0, 0, 0, 0, {}},
        {"rider -1: slot, no voice", 0, 0, -1, 5, {}},
    };
    for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      Zones z;
      z.kinds = {51};
      z.stage = c.stage;
      z.rider_no = c.rider_no;
      z.sound = c.sound;
      RaceState st = zone_state(z, BOARD);
      st.w32(R + zf::CRASH, (u32)c.crash);
      const RaceRun run = zone_run<FreeMap>(st, z);
      EXPECT_EQ(voices(run), c.voices);
      EXPECT_EQ(rf_rd16(R + 2186), c.stage == 0 ? 1u : 0u) << "slots in use";
      if (!c.voices.empty()) {
        const RaceRun b = zone_run<Reset<FreeMap, JUMP_VOICE>>(st, z);
        EXPECT_TRUE(voices(b).empty());
        EXPECT_EQ(differing(run, b), std::vector<u32>{});
      }
    }
  }
  {
    Zones z;
    z.kinds = {55};
    z.race_kind = 2;
    z.sound_zones = 4;
    RaceState st = zone_state(z, BOARD);
    st.ptr(0x800A3DAC, COLLECTED);
    st.w32(ZONE_SAVE_REQUEST, 0);
    const RaceRun run = zone_run<FreeMap>(st, z);
    EXPECT_EQ(voices(run), std::vector<s32>{26});
    EXPECT_EQ(rf_rd32(ZONE_SAVE_REQUEST), 1u);
    EXPECT_EQ((std::vector<u16>{rf_rd16(COLLECTED + 4), rf_rd16(COLLECTED + 6)}), (std::vector<u16>{0xFFFF, 0xFFFF}));
    EXPECT_EQ(rf_rd16(R + 2124), 5u);
    const std::vector<RfCall> q = calls_to(run, mainx::cmdq_add);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ((std::vector<u32>{q[0].a[0], q[0].a[1]}), (std::vector<u32>{32, 5}));
    const RaceRun b = zone_run<Reset<FreeMap, FIFTH>>(st, z);
    EXPECT_EQ(voices(b), std::vector<s32>{33});
    EXPECT_EQ(differing(run, b), bytes({{ZONE_SAVE_REQUEST, 4}, {COLLECTED + 4, 4}}));
    // A sixth zone only sounds; the same zone twice counts once.
    z.sound_zones = 5;
    const RaceRun c = zone_run<FreeMap>(zone_state(z, BOARD), z);
    EXPECT_TRUE(voices(c).empty());
    EXPECT_EQ(calls_to(c, mainx::cmdq_add).size(), 1u);
  }
}

// HP: the kind-8 sounds copied into the frame and drawn from there, voice 47
// for the fifth sound zone, a voice request of -1 for an opened jump slot.
TEST(HpZoneEdges, SoundsInTheFrameAndHpsVoices) {
  constexpr u32 PLAY = 0x80069260u, CROSS = 0x80071F78u;
  auto voices = [](const RaceRun &run) {
    std::vector<s32> v;
    for (const RfCall &k : calls_to(run, PLAY)) v.push_back((s32)k.a[0]);
    return v;
  };
  {
    // Course 8: the random pick reads the frame's copy; the copy is made on
    // every pass, with no edge too.
    for (u32 pick : {0u, 1u, 2u}) {
      SCOPED_TRACE(pick);
      Zones z;
      z.kinds = {55};
      z.race_kind = 8;
      z.rand = pick + 3;
      const RaceState st = zone_state(z, BOARD);
      const RaceRun run = zone_run<HpMap>(st, z);
      EXPECT_EQ(rf_rd32(RF_SP - 192 + 24), 0x0028FFFFu);
      EXPECT_EQ(rf_rd16(RF_SP - 192 + 28), 41u);
      const std::vector<RfCall> q = calls_to(run, mainx::cmdq_add);
      ASSERT_EQ(q.size(), pick == 0 ? 0u : 1u);
      if (pick) {
        EXPECT_EQ((std::vector<u32>{q[0].a[0], q[0].a[1]}), (std::vector<u32>{39 + pick, 5}));
      }
      const u32 from = RF_SP - 192 + 24 + 2 * pick;
      EXPECT_EQ(std::count_if(run.trace.begin(), run.trace.end(),
                              [&](const RfIo &x) { return !x.write && x.addr == from && x.size == 2; }),
                1);
      EXPECT_EQ(calls_to(run, CROSS).at(0).stack[0], RF_SP - 192 + 64);
      const RaceRun b = zone_run<Reset<HpMap, SOUNDS_STACK>>(st, z);
      EXPECT_EQ(std::count_if(b.trace.begin(), b.trace.end(),
                              [&](const RfIo &x) { return !x.write && x.addr == from && x.size == 2; }),
                0)
          << "missed with the copy reset";
    }
    Zones none;
    const RaceRun run = zone_run<HpMap>(zone_state(none, BOARD), none);
    EXPECT_EQ(rf_rd16(RF_SP - 192 + 28), 41u);
    EXPECT_EQ(run.calls.size(), 1u) << "the statistics only";
  }
  {
    Zones z;
    z.kinds = {55};
    z.race_kind = 2;
    z.sound_zones = 4;
    const RaceState st = zone_state(z, BOARD);
    EXPECT_EQ(voices(zone_run<HpMap>(st, z)), std::vector<s32>{47});
    EXPECT_EQ(rf_rd16(R + 2288), 5u);
    EXPECT_EQ(voices(zone_run<Reset<HpMap, FIFTH>>(st, z)), std::vector<s32>{33});
  }
  {
    Zones z;
    z.kinds = {51};
    const RaceState st = zone_state(z, BOARD);
    const RaceRun run = zone_run<HpMap>(st, z);
    EXPECT_EQ(voices(run), std::vector<s32>{-1});
    EXPECT_EQ(rf_rd16(R + 2350), 1u);
    EXPECT_EQ(rf_rd16(R + 2276), 1u);
    EXPECT_TRUE(voices(zone_run<Reset<HpMap, JUMP_VOICE>>(st, z)).empty());
  }
}

// ---- HP's rider movement ---------------------------------------------------------------

constexpr u32 CUR = R + rr::SNAP_BUILD, PREV = R + rr::SNAP_CUR, SEGS = 0x80130000u;

// A rider on level ground moving onto ground 10 lower or higher.
RaceState mover(s32 v_x, s32 stage) {
  RaceState st;
  st.rider(R);
  st.ptr(g::segment_table, SEGS);
  st.w32(PREV + cr::X, 100);
  st.w32(PREV + cr::Y, 0);
  st.w32(PREV + cr::Z, 200);
  st.w32(R + rr::VEL, (u32)v_x);
  st.w32(PREV + cr::VALID, 0xFFFFFFFFu);
  st.w32(CUR + cr::PAD, 0xBEEF);
  st.w16(CUR + cr::STAGE, (u16)stage);
  st.w32(R + rr::MARK_A, 0xFFFFFFFFu);
  return st;
}
// The ground: height h beyond x = 100, 0 before; the first write of the new
// record's y, seen by the projection.
s32 *projected_y;
RaceMocks ground(s32 h, u32 cur) {
  auto probe = [h](const RfCall &k) {
    const s32 x = (s32)rf_rd32(k.a[0]);
    const s32 y = x <= 100 ? 0 : h;
    for (u32 i = 0; i < 4; i++) rf_wr32(k.a[2] + cr::X + 4 * i, rf_rd32(k.a[0] + 4 * i));
    rf_wr16(k.a[2] + cr::SEG, 0);
    rf_wr32(k.a[2] + cr::GROUND, (u32)y);
    zel_mach->cpu.r[2] = (u32)y;
  };
  auto project = [h, cur](const RfCall &k) {
    if (projected_y) *projected_y = (s32)rf_rd32(cur + cr::Y);
    rf_wr32(k.a[1] + 4, (u32)h);
  };
  return {{fn::groundProbe, {}, probe},
          {fn::projectOnGround, {}, project},
          {fn::groundHeight, {}, probe},
          {mainx::SquareRoot0, {40}},
          {mainx::SquareRoot12, {4096 * 250}},
          {mainx::rcos, {2052}},
          {fn::wall_response, {}},
          {fn::groundContact, {0}},
          {fn::collide, {0}},
          {fn::zone_edges, {}}};
}

TEST(HpRiderMove, TakesBackHalfTheDropBelowTheGround) {
  struct Case {
    const char *what;
    s32 h, stage;
    s32 first_y;  // the new record's y as the projection finds it
  } cases[] = {
      {"10 lower: -5", -10, 0, -5},
      {"11 lower: -5 (towards zero)", -11, 0, -5},
      {"1 lower: 0", -1, 2, 0},
      {"10 higher: no projection", 10, 0, INT32_MIN},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const RaceState st = mover(16000, c.stage);
    s32 y = INT32_MIN;
    projected_y = &y;
    race_diff<Reset<HpMap, DROP_SHARE>>(eng_rider_move<Sbc1>, eng_rider_move<Overlay<Reset<HpMap, DROP_SHARE>>>, st,
                                        ground(c.h, CUR), {R, 0}, 0x4);
    y = INT32_MIN;
    const RaceRun a = race_run<HpMap>(eng_rider_move<Hp>, st, ground(c.h, CUR), {R, 0});
    EXPECT_EQ(y, c.first_y);
    EXPECT_EQ(a.sp, RF_SP);
    if (c.first_y != INT32_MIN && c.first_y != c.h / 4) {
      race_run<Reset<HpMap, DROP_SHARE>>(eng_rider_move<Overlay<Reset<HpMap, DROP_SHARE>>>, st, ground(c.h, CUR),
                                         {R, 0});
      EXPECT_EQ(y, c.h / 4) << "the engine's quarter with the difference reset";
    }
    projected_y = nullptr;
  }
}

}  // namespace
