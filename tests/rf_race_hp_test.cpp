// HP's race overlay: every copy of the engine against SBC1's routine through
// the rig under HP's map, every copy of SBC2's routines against SBC2's, and
// what HP's cameras and its longer jump-zone list do differently.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "race_copies.h"
#include "readable/race/flow.h"
#include "readable/race/map_free.h"
#include "readable/race/map_hp.h"
#include "readable/race/zones.h"

namespace {

using namespace racetest;
using race::HpMap;

// The registered entries of HP's tables whose file name starts with prefix.
std::vector<const GameEntry *> hp_entries(const std::string &prefix) {
  std::vector<const GameEntry *> out;
  for (int t = 0; game_tables[t]; t++) {
    const GameEntry *e = game_tables[t];
    while (e->fn) e++;
    if (std::string(e->name).rfind(prefix, 0) != 0) continue;
    for (const GameEntry *g = game_tables[t]; g->fn; g++) out.push_back(g);
  }
  return out;
}
const GameEntry *entry(const std::string &name) {
  const GameEntry *e = rf_entry(name.c_str());
  EXPECT_NE(e, nullptr) << name;
  return e;
}

// ---- Every copy of the engine through the rig --------------------------------------

// The rows that differ from SBC1's routine, or copy FREE's (their own tests
// are below).
const std::set<std::string> VARIANTS = {"hp_camera_filter", "hp_camera_follow", "hp_rider_setup", "hp_rider_fx",
                                        "hp_say", "hp_clut_restore2", "hp_hud2_init", "hp_record_init", "hp_rider_update",
                                        "hp_initRacers", "hp_load_race_data",
                                        // the race set-up (rf_race_start_test.cpp)
                                        "hp_init_race", "hp_alloc_race", "hp_initRace",
                                        "hp_rider_move", "hp_zone_edges",
                                        // SBC1 runs its own as guest code (tested with BP's draw routines)
                                        "hp_sort_g3",
                                        "hp_end_frame", "hp_draw_player_view", "hp_draw_objects", "hp_rider_fx2",
                                        "hp_lap_times"};
// HP's own judging and score boxes, and the copies of SBC2's, FREE's or the
// engine's HUD routines that differ from them (their tests are in
// rf_hp_score_test.cpp).
const std::set<std::string> SCORING = {"hp_run_reset", "hp_score_clear", "hp_checksum", "hp_score_tally",
                                       "hp_score_rate", "hp_score_jump", "hp_sort_banner", "hp_drawSeconds",
                                       "hp_drawRaceHud", "hp_digit_sprt", "hp_draw_score_box", "hp_draw_score_total"};
// SBC1's name of the routine an HP row copies, where it is not hp_ -> sbc1_.
const std::map<std::string, std::string> SBC1_NAME = {
    {"hp_dome_free", "sbc1_free_dome"},         {"hp_particles_free", "sbc1_free_ptr"},
    {"hp_free_bufs_a", "sbc1_free_hud_bufs"},   {"hp_rpoints_free", "sbc1_free_rpoints"},
    {"hp_sort_start_banner", "sbc1_8006BB44"},
};
std::string sbc1_name(const std::string &hp) {
  auto it = SBC1_NAME.find(hp);
  return it != SBC1_NAME.end() ? it->second : "sbc1_" + hp.substr(3);
}
// Copies whose first argument is a number (a race kind, a mode, an index).
const std::set<std::string> NUMBER_FIRST = {
    "hp_setupLights", "hp_set_prim_color", "hp_player_select", "hp_gauge_level", "hp_fx_quads_init",
};

// Trick combinations of one to three buttons, as the set-up leaves them.
void trick_steps(RaceState &st) {
  for (u32 k = 0; k < 13; k++) {
    st.w8(COPIES_RIDER + 2184 + 72 * k + 2, (u8)(k % 2));  // the step reached
    st.w8(COPIES_RIDER + 2184 + 72 * k + 3, (u8)(2 + k % 2));
  }
}

TEST(HpRig, EveryCopyDoesWhatSbc1sDoesAtHpsAddresses) {
  CopiesTally t;
  for (const std::string prefix : {"hp_a", "hp_b", "hp_de_sbc1_"}) {
    for (const GameEntry *h : hp_entries(prefix)) {
      if (VARIANTS.count(h->name) || SCORING.count(h->name)) continue;
      const GameEntry *s = entry(sbc1_name(h->name));
      ASSERT_NE(s, nullptr);
      copies_seeded<HpMap>(s, h->fn, h->mask, h->name, NUMBER_FIRST.count(h->name) != 0, t, trick_steps);
    }
  }
  EXPECT_EQ(t.copies, 108 + 24 + 18 - (int)VARIANTS.size());
  EXPECT_EQ(t.runs, COPIES_RUNS * t.copies);
  copies_report("HP", t);
}

// A map that moves one record of the data by four bytes too many: the rig
// must see it in the copies that read it.
constexpr auto SKEWED_RUNS = [] {
  std::array<race::MapRun, std::size(race::HP_DATA_RUNS)> a{};
  for (size_t i = 0; i < a.size(); i++) {
    a[i] = race::HP_DATA_RUNS[i];
    if (a[i].lo == 0x80090AC8u) a[i].by += 4;  // draw mode, lights, segments, the player rider ...
  }
  return a;
}();
struct SkewedHpMap : HpMap {
  static constexpr race::MapTable gls{nullptr, 0, SKEWED_RUNS.data(), (int)SKEWED_RUNS.size(), false, 0, 0};
};

TEST(HpRig, ACopyBuiltOnAWrongRowIsCaught) {
  // The shadows read the player rider pointer: built under HP's real map
  // they read it where the skewed map does not put it.
  const GameEntry *s = entry("sbc1_draw_shadows"), *h = entry("hp_draw_shadows");
  RaceState st = copies_state<HpMap>(5);
  ASSERT_TRUE(copies_discover(s, st, {2, 0, 0, 0}, 0));
  RaceMocks mk;
  for (u32 a : copies_callees) mk.push_back({a, {0}});
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter rep(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                  &failures);
    EXPECT_TRUE(copies_diff<SkewedHpMap>(s->fn, h->fn, st, mk, {2, 0, 0, 0}));
  }
  EXPECT_GT(failures.size(), 0);
}

// ---- SBC2's routines -----------------------------------------------------------------

TEST(HpRig, EveryCopyOfSbc2DoesWhatSbc2sDoesAtHpsAddresses) {
  constexpr u32 POOL = 0x80120000, HUD = 0x80121000, CTR = 0x80122000;
  RaceState st;
  st.w32(0x8009ABE0, HUD);        // HUD sprites
  st.w32(0x8009ABE4, HUD + 512);  // draw modes
  st.w32(0x8009ABE8, HUD + 768);  // layout
  for (u32 i = 0; i < 64; i++) st.w32(HUD + 4 * i, 0x01020304u * (i + 1));
  for (u32 i = 0; i < 16; i++) st.w16(HUD + 768 + 2 * i, (u16)(8 + i));
  st.w32(0x80058E0C, POOL);
  for (u32 i = 0; i < 11; i++) st.w16(0x800912DE + 10 + 2 * i, (u16)(i + 1));
  st.w32(0x8008E540, 0x11223344);
  st.w32(0x8008E544, 0x55667788);
  st.w16(0x8008E548, 0x99AA);
  for (u32 i = 0; i < 64; i++) st.w32(0x8009BC48 + 4 * i, 0x00030002u + i);
  struct Case {
    const char *name;
    s32 counter;
    std::vector<u32> args;
  } cases[] = {
      {"strip_banner_draw", 3, {POOL + 64, POOL + 256, 3, CTR}},
      {"strip_banner_draw", 10, {POOL + 64, POOL + 256, 1, CTR}},
      {"strip_banner_draw", 38, {POOL + 64, POOL + 256, 3, CTR}},
      {"strip_banner_draw", 41, {POOL + 64, POOL + 256, 2, CTR}},
      {"strip_banner_draw", -1, {POOL + 64, POOL + 256, 3, CTR}},
      {"banner_frame", 0, {POOL + 64, POOL + 256, 300, 5000}},
      {"banner_shatter", 0, {POOL + 64, POOL + 256, 0}},
      {"banner_shatter", 0, {POOL + 64, POOL + 256, 3}},
      {"draw_number", 0, {POOL + 64, 7, 20, 30}},
      {"draw_number", 0, {POOL + 64, 1234, 20, 30}},
      {"draw_value_pair", 0, {POOL + 60, 10, 20, 23}},
      {"animIcon", 47, {POOL + 60, CTR, 0, 12}},
      {"animIcon", 47, {POOL + 60, CTR, 1, 12}},
      {"drawPrimsE078", 5, {POOL + 52, 1, CTR, 0}},
      {"drawPrims1D14", 5, {POOL + 52, CTR, 0}},
  };
  race_mock_all = true;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.counter));
    RaceState s = st;
    s.w32(CTR, (u32)c.counter);
    s.w32(RF_SP + 16, 0);  // the fifth argument: hold, width, value
    s.w32(RF_SP + 20, 7);
    const GameEntry *ref = entry(std::string("sbc2_") + c.name), *hp = entry(std::string("hp_") + c.name);
    ASSERT_TRUE(ref && hp);
    race_diff<HpMap, race::Sbc2Ref>(ref->fn, hp->fn, s, {}, c.args, hp->mask);
  }
  race_mock_all = false;
}

// ---- FREE's routines -----------------------------------------------------------------

TEST(HpRig, EveryCopyOfFreeDoesWhatFreesDoesAtHpsAddresses) {
  constexpr u32 POOL = 0x80120000, CTR = 0x80122000, R = 0x80110000, SET = 0x80123000;
  RaceState st;
  st.rider(R);
  for (u32 i = 0; i < 20; i++) st.w16(0x800976C8 + 2 * i, (u16)(3 * i + 1));  // the two banner descriptors
  for (u32 i = 0; i < 5; i++) st.w16(0x80098000 + 2 * i, (u16)(40 + i));      // the intro's
  st.ptr(0x800A3FEC, SET);
  st.w16(SET + 20, 2);
  for (u32 i = 0; i < 32; i++) st.w32(0x8009E170 + 4 * i, 0x500 + i);
  st.w16(0x8009E1F0, 6);
  st.w32(R + 2056, 1234);  // the seconds
  struct Case {
    const char *name;
    s32 counter;
    std::vector<u32> args;
  } cases[] = {
      {"draw_banner", -1, {POOL + 64, POOL + 256, CTR, 0}}, {"draw_banner", 0, {POOL + 64, POOL + 256, CTR, 0}},
      {"draw_banner", 5, {POOL + 64, POOL + 256, CTR, 1}},  {"draw_banner", 20, {POOL + 64, POOL + 256, CTR, 0}},
      {"draw_banner", 35, {POOL + 64, POOL + 256, CTR, 0}}, {"draw_banner", 40, {POOL + 64, POOL + 256, CTR, 0}},
      {"set_ghost", 0, {0}},                                {"set_ghost", 0, {0xFFFFFFFFu}},
      {"draw_intro", 0, {POOL + 64, POOL + 256, CTR, 0}},   {"draw_intro", 10, {POOL + 64, POOL + 256, CTR, 1}},
      {"draw_intro", 240, {POOL + 64, POOL + 256, CTR, 0}}, {"draw_intro", 250, {POOL + 64, POOL + 256, CTR, 0}},
      {"draw_intro", 253, {POOL + 64, POOL + 256, CTR, 0}}, {"draw_intro", -2, {POOL + 64, POOL + 256, CTR, 0}},
      {"rider_fx", 0, {POOL + 64, R, 0, 0}},                {"rider_fx", 0, {POOL + 64, R, 1, 0}},
      {"rider_fx", 6, {POOL + 64, R, 3, 3}},                {"rider_fx", 2, {POOL + 64, R, 3, 3}},
  };
  race_mock_all = true;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.counter));
    RaceState s = st;
    s.w32(CTR, (u32)c.counter);
    s.w32(0x8009E230, (u32)c.counter);  // the race phase
    const GameEntry *ref = entry(std::string("free_") + c.name), *hp = entry(std::string("hp_") + c.name);
    ASSERT_TRUE(ref && hp);
    race_diff<HpMap, race::FreeRef>(ref->fn, hp->fn, s, {}, c.args, hp->mask);
  }
  race_mock_all = false;
}

// The two small characters know two cues, HP's sounds 47 and 48.
TEST(HpVoice, SmallCharactersFoldTheirCuesIntoHpsTwo) {
  struct Case {
    s32 cue;
    u32 character;
    s32 said;  // -1: nothing
  } cases[] = {{49, 5, 47}, {53, 6, 47}, {51, 5, 47}, {54, 5, 48}, {48, 6, 48}, {29, 5, 48},
               {12, 4, 12}, {50, 0, 50}, {-1, 5, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.cue) + " " + std::to_string(c.character));
    race_mock_all = true;
    RaceRun r = race_run<race::Sbc1Map>(entry("hp_say")->fn, RaceState{}, {}, {(u32)c.cue, c.character});
    race_mock_all = false;
    if (c.said < 0) {
      EXPECT_TRUE(r.calls.empty());
      continue;
    }
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].addr, 0x80016AB0u);
    EXPECT_EQ(r.calls[0].a[0], 0x10000u);
    EXPECT_EQ(r.calls[0].a[1], (u32)c.said);
    EXPECT_EQ(r.calls[0].sp, RF_SP - 24);
  }
}

// ---- The second HUD set ---------------------------------------------------------------

// HP's second HUD set is SBC1's but for label 16's picture.
TEST(HpHud, LabelSixteenIsHpsOwn) {
  RaceState st;
  st.w32(0x80090020, 0x80160000);
  race_mock_all = true;
  RaceRun a = race_run<race::Sbc1Map>(entry("sbc1_hud2_init")->fn, st, {}, {});
  RaceRun b = race_run<HpMap>(entry("hp_hud2_init")->fn, st, {}, {});
  race_mock_all = false;
  ASSERT_EQ(a.calls.size(), 18u);
  ASSERT_EQ(b.calls.size(), 18u);
  for (size_t i = 0; i < 18; i++) {
    EXPECT_EQ(b.calls[i].addr, 0x80075C28u);
    EXPECT_EQ(b.calls[i].a[0], (u32)i);
    const std::array<u32, 3> want = i == 16 ? std::array<u32, 3>{320, 48, 784}
                                            : std::array<u32, 3>{a.calls[i].a[1], a.calls[i].a[2], a.calls[i].a[3]};
    EXPECT_EQ(b.calls[i].a[1], want[0]) << i;
    EXPECT_EQ(b.calls[i].a[2], want[1]) << i;
    EXPECT_EQ(b.calls[i].a[3], want[2]) << i;
    for (int k = 0; k < 4; k++) EXPECT_EQ(b.calls[i].stack[k], a.calls[i].stack[k]) << i;
    EXPECT_EQ(b.calls[i].sp, a.calls[i].sp);
  }
  EXPECT_EQ(a.calls[16].a[1], 330u);
  EXPECT_EQ(a.calls[16].a[2], 112u);
  EXPECT_EQ(a.calls[16].a[3], 944u);
  // Sprite 0's colour, in the array HP keeps at 0x8009AE50.
  std::vector<RfIo> w;
  for (const RfIo &x : writes_of(b))
    if (x.addr < RF_SP - 80) w.push_back(x);
  EXPECT_EQ(w, (std::vector<RfIo>{W(0x80160004, 44, 1), W(0x80160005, 100, 1), W(0x80160006, 60, 1)}));
}

// ---- HP's cameras ----------------------------------------------------------------------

// The pitch filter on one history: HP moves toward the delayed sample by a
// sixteenth when it lies below and a thirty-second when above, SBC1 by a
// sixty-fourth both ways.
TEST(HpCamera, PitchFilterStepsFasterDownThanUp) {
  constexpr u32 V = 0x80130000;
  struct Case {
    s16 h[4];
    s32 a, b;
    s32 hp, sbc1;
    s16 after[4];
  } cases[] = {
      {{200, -50, 0, 0}, 9, 0, 11, 8, {-50, 0, 0, 9}},           // above: 200 >> 5, 200 >> 6
      {{-200, 50, 0, 0}, 9, 0, -17, -8, {50, 0, 0, 9}},          // below: 200 >> 4, 200 >> 6
      {{100, -50, 0, 0}, 0, 0, 8, 6, {-50, 0, 0, 0}},            // 100 above: 3 + 5
      {{-100, 50, 0, 0}, 0, 0, -11, -6, {50, 0, 0, 0}},          // 100 below: 6 + 5
      {{103, -50, 0, 0}, 4, 100, 103, 103, {-50, 0, 0, 4}},      // within 5: the sample itself
      {{50, 60, 70, 80}, 65, 0, 6, 5, {60, 65, 65, 65}},         // all above: from 70 on they become 65
      {{-50, -60, -70, -80}, -65, 0, -8, -5, {-60, -65, -65, -65}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.h[0]) + " b " + std::to_string(c.b));
    RaceState st;
    for (u32 i = 0; i < 4; i++) st.w16(V + 264 + 2 * i, (u16)c.h[i]);
    for (auto [name, want] : {std::pair{"hp_camera_filter", c.hp}, std::pair{"sbc1_camera_filter", c.sbc1}}) {
      RaceRun r = race_run<race::Sbc1Map>(entry(name)->fn, st, {}, {V, (u32)c.a, (u32)c.b});
      EXPECT_EQ((s32)r.v0, want) << name;
      for (u32 i = 0; i < 4; i++) EXPECT_EQ(rf_rd16(V + 264 + 2 * i), (u16)c.after[i]) << name << " h" << i;
    }
  }
}

// The follow camera at HP's layout: the pitch is aimed even when the two
// trail points stand on one spot, raised by twice the rider's height over
// the ground while it is in the air; the distance is the near distance.
TEST(HpCamera, FollowAimsAlwaysAndKeepsItsDistance) {
  constexpr u32 R = 0x80110000, V = 0x80130000;
  namespace m = race::mainx;
  for (s16 air : {(s16)0, (s16)1}) {
    for (u32 hold : {0u, 1u}) {
      SCOPED_TRACE("air " + std::to_string(air) + " hold " + std::to_string(hold));
      RaceState st;
      st.w32(R + 1752, V);
      st.w32(R + 44, 1000);  // position
      st.w32(R + 48, -300);
      st.w32(R + 52, 2000);
      st.w16(R + 60, 17);  // segment
      st.w16(R + 62, (u16)air);
      st.w32(R + 116, -100);  // ground
      st.w16(V + 132, 700);
      st.w16(V + 134, 900);
      st.w16(V + 276, 40);
      st.w32(V + 280, 2040);
      st.w32(V + 284, (u32)-650);
      st.w32(V + 396, 1);  // trail: record 1 the newest, record 2 the oldest
      st.w32(V + 300 + 24, 5);
      st.w32(V + 300 + 28, 60);
      st.w32(V + 300 + 32, 7);
      st.w32(V + 300 + 48, 5);
      st.w32(V + 300 + 52, 20);
      st.w32(V + 300 + 56, 7);
      RaceMocks mk = {{m::SquareRoot0, {0}}, {m::ratan2, {256, 3000}}, {0x800604C4, {77}}};  // by SBC1's address
      race_mock_all = true;
      RaceRun r = race_run<HpMap>(entry("hp_camera_follow")->fn, st, mk, {R, 0, hold});
      race_mock_all = false;
      const s32 dy = 40 + (air ? 2 * (-100 - -300) : 0);
      const s32 pitch = hold ? 40 : 77, dist = hold ? -650 : -700;
      // 3000 lies 960 ahead of 2040: the yaw turns by 91 and wraps.
      const s32 y = hold ? 2040 : 2040 + 91 - 4096;
      // Callee and its first two arguments.
      std::vector<std::array<u32, 3>> want;
      if (!hold)
        want = {{m::SquareRoot0, 0, 0},
                {m::ratan2, (u32)dy, 0},
                {0x8006022C, V, 225},
                {m::ratan2, (u32)(5 - 1000), (u32)(7 - 2000)}};
      want.push_back({m::RotMatrixX, (u32)(pitch * 4096 / 3600), V + 56});
      want.push_back({m::RotMatrixY, (u32)y, V + 56});
      ASSERT_EQ(r.calls.size(), want.size());
      for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(r.calls[i].addr, want[i][0]) << i;
        EXPECT_EQ(r.calls[i].a[0], want[i][1]) << i;
        EXPECT_EQ(r.calls[i].a[1], want[i][2]) << i;
        EXPECT_EQ(r.calls[i].sp, RF_SP - 80) << i;
      }
      if (!hold) { EXPECT_EQ(r.calls[2].a[2], 40u); }
      std::vector<RfIo> w = writes_of(r), tail(w.end() - 10, w.end());
      EXPECT_EQ(tail, (std::vector<RfIo>{W(V + 80, (u32)dist), W(V + 124, 0), W(V + 52, 0),
                                         W(V + 44, (u32)(pitch * 4096 / 3600), 2), W(V + 46, (u32)y & 0xFFFF, 2),
                                         W(V + 48, 0, 2), W(V + 276, (u32)pitch, 2), W(V + 280, (u32)y),
                                         W(V + 284, (u32)dist), W(V + 420, 17)}));
    }
  }
}

TEST(HpCamera, ModeFiveAsksHpsRoutine) {
  constexpr u32 R = 0x80110000, V = 0x80130000, E = 0x80140000;
  RaceState st;
  st.w32(R + 1752, V);
  st.w32(R + 21120, E);
  st.w16(E + 100, 0xFFFF);
  st.w16(V + 0, 5);
  st.w16(V + 8, 0xFFFF);
  st.w32(V + 36, 77);
  st.w32(V + 40, 0x80150000);
  st.w32(V + 400, 9);
  RaceMocks mk = {{0x80080E88, {0x1234}}};
  race_mock_all = true;
  RaceRun r = race_run<race::Sbc1Map>(entry("hp_update_camera")->fn, st, mk, {R, 0});
  race_mock_all = false;
  EXPECT_EQ(r.v0, 0x1234u);
  EXPECT_EQ(calls_of(r), (std::vector<std::string>{"80080e88(80110000,0,0,0|0,0,0,0)", "80030984(8013000c,0,0,0|0,0,0,0)"}));
  EXPECT_EQ(writes_of(r), (std::vector<RfIo>{W(V + 400, 0), W(0x80150000, 0), W(V + 36, 77)}));
}

// ---- The longer jump-zone list -------------------------------------------------------------

// The rider set-up fills every entry of HP's 98-entry list, not only the
// first twelve: a list left with a previous run's ids would make a zone
// entered again count as already entered. Everything else it does is SBC1's.
TEST(HpRider, SetupFillsEveryZoneId) {
  const GameEntry *s = entry("sbc1_rider_setup"), *h = entry("hp_rider_setup");
  RaceState st = copies_state<HpMap>(3);
  const std::vector<u32> args = {COPIES_RIDER, COPIES_POOL + 64, 0, 6};
  ASSERT_TRUE(copies_discover(s, st, args, 0));
  RaceMocks mk;
  for (u32 a : copies_callees) mk.push_back({a, {0}});
  RaceRun a = race_run<race::Sbc1Map>(s->fn, st, mk, args);
  RaceRun b = race_run<HpMap>(h->fn, st, mk, args);
  std::vector<RfIo> want;
  for (RfIo x : writes_of(a)) {
    if (x.addr == COPIES_RIDER + 2102)  // the twelfth, the first SBC1 writes
      for (u32 k = 97; k >= 12; k--) want.push_back(W(COPIES_RIDER + 2080 + 2 * k, 0xFFFF, 2));
    x.addr = copies_addr<HpMap>(x.addr, st);
    if (x.size == 4) x.value = copies_value<HpMap>(x.value, st);
    want.push_back(x);
  }
  std::vector<RfIo> got = writes_of(b);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++) ASSERT_EQ(got[i], want[i]) << "write " << i;
}

template <class O>
void enter_zone(void) {
  race::zone_jump_entry<O>(gr(A0), gr(A1), gr(A2));
}

// A rider who enters one more zone: the id goes after the others, and a
// full list keeps overwriting its last entry (SBC1's twelfth, HP's 98th).
TEST(HpRider, AFullZoneListOverwritesItsLastEntry) {
  constexpr u32 R = 0x80110000;
  struct Case {
    bool hp;
    u16 count;
    u32 at;
    u16 count_after;
  } cases[] = {
      {false, 10, 10, 11}, {false, 11, 11, 11}, {true, 11, 11, 12}, {true, 96, 96, 97}, {true, 97, 97, 97},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.hp) + " " + std::to_string(c.count));
    const u32 count_at = R + (c.hp ? 2276 : 2104);
    RaceState st;
    st.w16(count_at, c.count);
    st.w32(R + (c.hp ? 2352 : 2180), 0xFFFFFFFFu);  // a jump already waits
    RaceRun r = c.hp ? race_run<race::Sbc1Map>(enter_zone<race::Hp>, st, {}, {R, 0x80120000, 33})
                     : race_run<race::Sbc1Map>(enter_zone<race::Sbc1>, st, {}, {R, 0x80120000, 33});
    std::vector<RfIo> want = {W(R + 2080 + 2 * c.at, 33, 2)};
    if (c.count_after != c.count) want.push_back(W(count_at, c.count_after, 2));
    EXPECT_EQ(writes_of(r), want);
  }
}

}  // namespace

namespace {

// The run record: 49 slots cleared where SBC1 clears 6, a 17,584-byte image
// cleared and, when the saved one is the course's, restored whole; every
// other write SBC1's at HP's places.
TEST(HpRecord, HoldsFortyNineJumps) {
  constexpr u32 R = COPIES_RIDER, SET = 0x80120000, T = 0x80120100, N = 0x80120200, S = 0x80130000;
  for (u32 saved : {0u, S}) {
    SCOPED_TRACE(saved);
    RaceState st;
    st.rider(R);
    st.ptr(0x80091034, SET);
    st.w16(SET + 20, 3);
    st.w32(0x8008C904, 5);
    st.w32(0x80090DC8, T);
    for (u32 i = 0; i < 4; i++) st.w32(T + 4 * i, 100 * (i + 1));
    st.w16(N, 7);
    st.w16(N + 2, 9);
    st.w32(S, 1);
    st.w8(S + 8, 5);
    st.w8(S + 9, 3);
    for (u32 i = 3; i < 17584 / 4; i++) st.w32(S + 4 * i, i);
    race_mock_all = true;
    RaceRun a = race_run<race::Sbc1Map>(entry("sbc1_record_init")->fn, st, {}, {R, N, saved});
    RaceRun b = race_run<HpMap>(entry("hp_record_init")->fn, st, {}, {R, N, saved});
    race_mock_all = false;
    std::vector<std::array<u32, 2>> calls = {{race::mainx::bzero, R + 3432}};
    for (u32 i = 0; i < 49; i++) calls.push_back({0x80074CCC, R + 3452 + 52 * i});
    calls.push_back({0x80074CCC, R + 2296});
    ASSERT_EQ(b.calls.size(), calls.size());
    for (size_t i = 0; i < calls.size(); i++) {
      EXPECT_EQ(b.calls[i].addr, calls[i][0]) << i;
      EXPECT_EQ(b.calls[i].a[0], calls[i][1]) << i;
      EXPECT_EQ(b.calls[i].sp, RF_SP - 48) << i;
    }
    EXPECT_EQ(b.calls[0].a[1], 17584u);
    EXPECT_EQ(a.calls[0].a[1], 15348u);
    EXPECT_EQ(a.calls.size(), 8u);
    // The writes before the restore, SBC1's at HP's places; then the image
    // word by word.
    std::vector<RfIo> wa = writes_of(a), wb = writes_of(b), want;
    const size_t na = saved ? 15348 / 4 : 0, nb = saved ? 17584 / 4 : 0;
    ASSERT_GE(wb.size(), nb);
    for (size_t i = 0; i + na < wa.size(); i++) {
      RfIo x = wa[i];
      x.addr = copies_addr<HpMap>(x.addr, st);
      if (x.size == 4) x.value = copies_value<HpMap>(x.value, st);
      want.push_back(x);
    }
    EXPECT_EQ(std::vector<RfIo>(wb.begin(), wb.end() - (long)nb), want);
    for (size_t i = 0; i < nb; i++) {
      const u32 v = i == 0 ? 1 : i == 2 ? 0x0305 : i < 3 ? 0 : (u32)i;
      ASSERT_EQ(wb[wb.size() - nb + i], W(R + 3432 + 4 * (u32)i, v)) << i;
    }
  }
}

// The rider update: SBC1's with HP's places, its probe record at sp+16 of a
// 144-byte frame, and no particles.
TEST(HpRider, UpdateKeepsItsProbeLowerAndEmitsNothing) {
  const GameEntry *s = entry("sbc1_rider_update"), *h = entry("hp_rider_update");
  for (u32 sim : {0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(sim);
    RaceState st = copies_state<HpMap>(11);
    const std::vector<u32> args = {COPIES_RIDER, 3, 1, sim};
    ASSERT_TRUE(copies_discover(s, st, args, 0));
    RaceMocks mk;
    for (u32 a : copies_callees) mk.push_back({a, {a == 0x8006DC8C ? 0x40u : 0u}});
    RaceRun a = race_run<race::Sbc1Map>(s->fn, st, mk, args);
    RaceRun b = race_run<HpMap>(h->fn, st, mk, args);
    const u32 sa = RF_SP - 160, sb = RF_SP - 144;
    // SBC1's frame at HP's: the probe record moves from sp+24 to sp+16.
    auto frame = [&](u32 v) { return v >= sa + 24 && v < sa + 24 + 88 ? v - sa - 24 + sb + 16 : copies_addr<HpMap>(v, st); };
    std::vector<std::string> want;
    for (RfCall c : a.calls) {
      if (c.addr == race::fn::particles_emit) continue;
      c.addr = race_map_addr<HpMap>(c.addr, {});
      for (int k = 0; k < 4; k++) c.a[k] = frame(c.a[k]), c.stack[k] = 0;  // the frames differ
      c.sp = sb;
      want.push_back(call_str(c) + std::to_string(c.sp));
    }
    std::vector<std::string> got;
    for (RfCall c : b.calls) {
      for (int k = 0; k < 4; k++) c.stack[k] = 0;
      got.push_back(call_str(c) + std::to_string(c.sp));
    }
    EXPECT_EQ(got, want);
    std::vector<RfIo> ww;
    for (RfIo x : writes_of(a)) {
      if (x.addr == sa + 16) continue;  // the emission's flag
      x.addr = frame(x.addr);
      if (x.size == 4) x.value = copies_value<HpMap>(x.value, st);
      ww.push_back(x);
    }
    EXPECT_EQ(writes_of(b), ww);
    EXPECT_EQ(b.sp, a.sp);
  }
}

}  // namespace
