// Zone edges on a hand-made mesh: what each zone kind does for a front and
// a back crossing, per rider number, the statistics and the timer after the
// pass; the start cues, jump zones and zone sounds behind them. Everything
// runs through the rig with a map that moves every overlay routine.
#include "race_diff.h"
#include "readable/race/walls.h"
#include "readable/race/zones.h"
#include "zone_fixture.h"

namespace {

using namespace racetest;

struct ZoneMapRows : TestMapRows {
  static constexpr MapRun fn_runs[] = {{MAIN_END, 0x8008A800u, 0x800}};
  static constexpr MapRun gl_runs[] = {{0x8008A000u, 0x80092000u, 0x3000}};
  static constexpr MapTable fns{fn_pairs, (int)std::size(fn_pairs), fn_runs, 1, false, 0, 0};
  static constexpr MapTable gls{gl_pairs, (int)std::size(gl_pairs), gl_runs, 1, false, 0, 0};
};
using ZoneOv = Overlay<ZoneMapRows>;

constexpr u32 SAY = fn::play_voice, CMDQ = mainx::cmdq_add;

using namespace zonefix;
// The start cues unarmed, three cue rows, no list of sound zones.
constexpr ZoneBoard BOARD{0, 3, false};

RaceMocks zone_mocks(u32 rand = 0) {
  return {{fn::segment_cross, {}, RACE_ENGINE_MOCK(eng_segment_cross)},
          {fn::riderStats, {0x1234}},
          {fn::slot_clear},
          {SAY},
          {CMDQ},
          {mainx::rand, {rand}}};
}

// The calls after the crossing tests, by address.
std::vector<RfCall> other_calls(const RaceRun &run) {
  std::vector<RfCall> v;
  for (const RfCall &c : run.calls)
    if (c.addr != fn::segment_cross) v.push_back(c);
  return v;
}

RaceRun zone_run(const Zones &z) {
  RaceState st = zone_state(z, BOARD);
  race_diff<ZoneMapRows>(eng_zone_edges<Sbc1>, eng_zone_edges<ZoneOv>, st, zone_mocks(z.rand), {R, PTS, PTS + 16});
  return race_run<Sbc1Map>(eng_zone_edges<Sbc1>, st, zone_mocks(z.rand), {R, PTS, PTS + 16});
}

s16 rd16s(u32 a) { return (s16)rf_rd16(a); }

TEST(RaceZoneEdges, KindsAndTheirEffects) {
  struct Case {
    const char *what;
    Zones z;
    s16 surface, zone2, stats_zone, zone_state, voice102;
    s32 cue_limit, cue_on, cue_index;
  };
  auto zs = [](std::vector<u16> k, auto f) {
    Zones z;
    z.kinds = std::move(k);
    f(z);
    return z;
  };
  auto none = [](Zones &) {};
  auto back = [](Zones &z) { z.back = true; };
  const Case cases[] = {
      {"surface kind forward", zs({27}, none), 27, 9, 7, 3, 0x55, 100, 0, 0},
      {"surface kind backward restores the default", zs({31}, back), 3, 9, 7, 3, 0x55, 100, 0, 0},
      {"second kind forward and back", zs({34, 33}, none), 9, 33, 7, 3, 0x55, 100, 0, 0},
      {"second kind backward", zs({36}, back), 9, 76, 7, 3, 0x55, 100, 0, 0},
      {"41 then 43 forward: the last decides", zs({41, 43}, none), 9, 9, 3, 3, 0x55, 100, 0, 0},
      {"42 forward", zs({42}, none), 9, 9, 1, 3, 0x55, 100, 0, 0},
      {"41 backward", zs({41}, back), 9, 9, 0, 3, 0x55, 100, 0, 0},
      {"untested kinds", zs({24, 32, 37, 40, 44, 48, 56}, none), 9, 9, 7, 3, 0x55, 100, 0, 0},
      {"52 forward: state 3 to 4, voice record cleared", zs({52}, none), 9, 9, 7, 4, 0, 100, 0, 0},
      {"52 forward with another state", zs({52}, [](Zones &z) { z.zone_state = 2; }), 9, 9, 7, 2, 0, 100, 0, 0},
      {"52 by rider -1: no voice record", zs({52}, [](Zones &z) { z.rider_no = -1; }), 9, 9, 7, 4, 0x55, 100, 0,
       0},
      {"52 backward: nothing", zs({52}, back), 9, 9, 7, 3, 0x55, 100, 0, 0},
      {"53 forward arms the cue", zs({53}, none), 9, 9, 7, 3, 0x55, 4096, -1, 0},
      {"54 backward lowers the cue index", zs({54}, [](Zones &z) { z.back = true; z.cue_index = 2; }), 9, 9, 7, 3,
       0x55, 100, 0, 1},
      {"54 backward from 1 and 0 stops at 0", zs({54, 54, 54}, [](Zones &z) { z.back = true; z.cue_index = 1; }), 9,
       9, 7, 3, 0x55, 100, 0, 0},
      {"rider 1 changes kinds but no cue", zs({27, 34, 41, 52, 53, 54}, [](Zones &z) { z.rider_no = 1; z.cue_index = 1; }),
       27, 34, 2, 4, 0, 100, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceRun run = zone_run(c.z);
    EXPECT_EQ(rd16s(R + zf::SURFACE), c.surface);
    EXPECT_EQ(rd16s(R + zf::ZONE2), c.zone2);
    EXPECT_EQ(rd16s(R + zf::STATS_ZONE), c.stats_zone);
    EXPECT_EQ(rd16s(R + zf::ZONE_STATE), c.zone_state);
    EXPECT_EQ(rd16s(VOICE + 102), c.voice102);
    EXPECT_EQ((s32)rf_rd32(g::cue_limit), c.cue_limit);
    EXPECT_EQ((s32)rf_rd32(g::cue_on), c.cue_on);
    EXPECT_EQ((s32)rf_rd32(g::cue_index), c.cue_index);
    size_t tested = 0;
    for (u16 k : c.z.kinds) tested += zone_kind_tested(k);
    EXPECT_EQ(run.calls.size() - other_calls(run).size(), tested);
    // The statistics follow on the ground, from the zone kind the pass left.
    std::vector<RfCall> o = other_calls(run);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_EQ(o[0].addr, fn::riderStats);
    EXPECT_EQ(o[0].a[0], R + rr::STATS);
    EXPECT_EQ((s32)o[0].a[1], c.stats_zone);
    EXPECT_EQ(rf_rd16(R + zf::STATS_RESULT), 0x1234u);
    EXPECT_EQ(rf_rd32(g::col_timer), c.z.rider_no <= 0 ? 2u : 3u);
  }
}

// Which kinds are tested at all, on each side of every range's ends: one
// crossing test for a tested kind, none for another.
TEST(RaceZoneEdges, TestedKindsByTheirRanges) {
  const struct {
    u16 kind;
    bool tested;
  } cases[] = {{24, false}, {25, true},  {31, true},  {32, false}, {33, true},  {36, true},
               {37, false}, {40, false}, {41, true},  {43, true},  {44, false}, {48, false},
               {49, true},  {54, true},  {55, true},  {56, false}, {0, false},  {0xFFFF, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    Zones z;
    z.kinds = {c.kind};
    z.rider_no = 1;  // no cue, sound or jump entry behind a crossing
    RaceRun run = zone_run(z);
    EXPECT_EQ(run.calls.size() - other_calls(run).size(), c.tested ? 1u : 0u);
  }
  // The ends of the surface and second ranges, forward.
  for (u16 k : {25, 31}) {
    Zones z;
    z.kinds = {k};
    zone_run(z);
    EXPECT_EQ(rd16s(R + zf::SURFACE), (s16)k);
    EXPECT_EQ(rd16s(R + zf::ZONE2), 9);
  }
  for (u16 k : {33, 36}) {
    Zones z;
    z.kinds = {k};
    zone_run(z);
    EXPECT_EQ(rd16s(R + zf::SURFACE), 9);
    EXPECT_EQ(rd16s(R + zf::ZONE2), (s16)k);
  }
  Zones z;
  z.kinds = {43};
  z.back = true;
  zone_run(z);
  EXPECT_EQ(rd16s(R + zf::STATS_ZONE), 0) << "43 backward";
}

TEST(RaceZoneEdges, NoEdgesInTheAirAndTheTimer) {
  Zones z;
  z.stage = 2;
  RaceRun run = zone_run(z);
  EXPECT_TRUE(run.calls.empty()) << "no statistics in the air";
  EXPECT_EQ(rf_rd16(R + zf::STATS_RESULT), 0u);
  EXPECT_EQ(rf_rd32(g::col_timer), 2u);
  z.col_timer = 0;
  zone_run(z);
  EXPECT_EQ(rf_rd32(g::col_timer), 0u) << "not below 0";
  // The intersection point's address is the fifth argument, in the frame.
  z.kinds = {27};
  z.stage = 0;
  run = zone_run(z);
  ASSERT_FALSE(run.calls.empty());
  EXPECT_EQ(run.calls[0].stack[0], RF_SP - 192 + 64);
  EXPECT_EQ(run.calls[0].a[0], RF_SP - 192 + 32);
  EXPECT_EQ(run.calls[0].a[2], PTS);
  EXPECT_EQ(run.sp, RF_SP);
}

TEST(RaceZoneEdges, StartCuesUseRowsZeroOneAndOne) {
  Zones z;
  z.kinds = {53, 54, 54, 54};
  RaceRun run = zone_run(z);
  std::vector<u32> voices;
  for (const RfCall &c : other_calls(run))
    if (c.addr == SAY) voices.push_back(c.a[0]);
  // Row 1 is disarmed by its first use; the index stays at 1.
  EXPECT_EQ(voices, (std::vector<u32>{21, 22}));
  EXPECT_EQ(rf_rd32(g::cue_index), 1u);
  EXPECT_EQ(rd16s(CUES + 4), 0);
  EXPECT_EQ(rd16s(CUES + 10), 0);
  EXPECT_EQ(rd16s(CUES + 16), -1);
  // Without the arming kind 53 (cue_on 0) nothing is said, the index moves.
  z.kinds = {54};
  run = zone_run(z);
  EXPECT_EQ(other_calls(run).size(), 1u);
  EXPECT_EQ(rf_rd32(g::cue_index), 1u);
  // A silent rider or another rider than the player moves nothing.
  z.sound = 0;
  zone_run(z);
  EXPECT_EQ(rf_rd32(g::cue_index), 0u);
}

TEST(RaceZoneEdges, JumpZonesOpenSlotsOnceEach) {
  // On the ground: a slot opened at once at the move's start, twice the
  // same zone counts once.
  Zones z;
  z.kinds = {51, 51};
  RaceState st = zone_state(z, BOARD);
  st.w16(LIST + 2, 1);  // both entries are edge 1
  race_diff<ZoneMapRows>(eng_zone_edges<Sbc1>, eng_zone_edges<ZoneOv>, st, zone_mocks(), {R, PTS, PTS + 16});
  RaceRun run = race_run<Sbc1Map>(eng_zone_edges<Sbc1>, st, zone_mocks(), {R, PTS, PTS + 16});
  std::vector<RfCall> o = other_calls(run);
  ASSERT_EQ(o.size(), 2u);
  EXPECT_EQ(o[0].addr, fn::slot_clear);
  EXPECT_EQ(o[0].a[0], SLOTS);
  EXPECT_EQ(rf_rd32(SLOTS + js::X), 100u);
  EXPECT_EQ(rf_rd32(SLOTS + js::Z), 500u);
  EXPECT_EQ(rf_rd16(R + zf::SLOTS_USED), 1u);
  EXPECT_EQ(rf_rd16(R + zf::JUMP_ZONE_COUNT), 1u);
  EXPECT_EQ(rf_rd16(R + zf::JUMP_ZONES), 1u);
  // In the air: pending until the landing, no slot yet.
  z.kinds = {51};
  z.stage = 1;
  run = zone_run(z);
  EXPECT_TRUE(other_calls(run).empty());
  EXPECT_EQ(rf_rd32(R + zf::ZONE_JUMP), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd16(R + zf::SLOTS_USED), 0u);
  // A rider number above 0 enters no jump zone.
  z.rider_no = 1;
  zone_run(z);
  EXPECT_EQ(rf_rd16(R + zf::JUMP_ZONE_COUNT), 0u);
  // A full list of twelve keeps overwriting its last entry.
  z.rider_no = 0;
  st = zone_state(z, BOARD);
  st.w16(R + zf::JUMP_ZONE_COUNT, 11);
  st.w16(R + zf::SLOTS_USED, 6);
  race_run<Sbc1Map>(eng_zone_edges<Sbc1>, st, zone_mocks(), {R, PTS, PTS + 16});
  EXPECT_EQ(rf_rd16(R + zf::JUMP_ZONE_COUNT), 11u);
  EXPECT_EQ(rf_rd16(R + zf::JUMP_ZONES + 22), 1u);
  EXPECT_EQ(rf_rd32(R + zf::ZONE_JUMP), 0u) << "no slot left: nothing pending";
}

TEST(RaceZoneEdges, ZoneSounds) {
  struct Case {
    const char *what;
    s32 race_kind;
    u32 rand;
    std::vector<u32> sounds;
  };
  const Case cases[] = {
      {"any race kind: 32", 0, 0, {32}},
      {"race kind 8, a negative entry is silent", 8, 3, {}},
      {"race kind 8, entry 1", 8, 4, {40}},
      {"race kind 8, entry 2", 8, 5, {41}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Zones z;
    z.kinds = {55};
    z.race_kind = c.race_kind;
    z.rand = c.rand;
    RaceRun run = zone_run(z);
    std::vector<u32> sounds;
    for (const RfCall &k : other_calls(run))
      if (k.addr == CMDQ) {
        sounds.push_back(k.a[0]);
        EXPECT_EQ(k.a[1], 5u);
      }
    EXPECT_EQ(sounds, c.sounds);
  }
  // Race kind 2: five different zones, the fifth announced once.
  Zones z;
  z.kinds = {55, 55, 55, 55, 55, 55};
  z.race_kind = 2;
  RaceState st = zone_state(z, BOARD);
  st.w16(LIST + 2, 1);  // the second entry repeats zone 1
  RaceRun run = race_run<Sbc1Map>(eng_zone_edges<Sbc1>, st, zone_mocks(), {R, PTS, PTS + 16});
  int announced = 0, queued = 0;
  for (const RfCall &k : other_calls(run)) {
    announced += k.addr == SAY && k.a[0] == 33;
    queued += k.addr == CMDQ;
  }
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(queued, 6);
  EXPECT_EQ(rf_rd16(R + zf::SOUND_ZONE_COUNT), 5u);
  EXPECT_EQ(rf_rd16(R + zf::SOUND_ZONES + 8), 6u);
  // Rider number 1 makes no zone sound.
  z.rider_no = 1;
  run = zone_run(z);
  for (const RfCall &k : other_calls(run)) EXPECT_NE(k.addr, CMDQ);
}

}  // namespace
