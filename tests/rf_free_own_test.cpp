// FREE's tables free_e and free_f: every copy of the engine against SBC1's
// registered routine and every copy of SBC2's against SBC2's, through the
// rig under FREE's real map; and, with their whole results, what FREE does
// otherwise: two riders' speeds and teardown, the second banner wrapper
// (the frame end's kept view result and forced blanks are checked with HP's,
// in rf_race_view_test.cpp; the two CLUT restores with SBC2's and HP's, in
// rf_race_clut_restore_test.cpp).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "race_diff.h"
#include "readable/race/map_free.h"

namespace {

using namespace racetest;
using race::FreeMap;

constexpr u32 R = 0x80100000u;     // a rider
constexpr u32 R2 = 0x80110000u;    // the second rider
constexpr u32 VIEW = 0x80140000u;  // its view block
constexpr u32 ST = 0x80141000u;    // race settings

const GameEntry *entry(const std::string &name) {
  const GameEntry *e = rf_entry(name.c_str());
  EXPECT_NE(e, nullptr) << name;
  return e;
}

RaceState busy_rider() { return race_busy_rider(R, VIEW, ST); }

// ---- Every copy against its reference -------------------------------------------

TEST(FreeRiderCopies, RunAsSbc1UnderFreesMap) {
  // FREE's name, SBC1's where it differs.
  static const std::pair<const char *, const char *> names[] = {
      {"reset_objects", ""},     {"rider_slide_sound", ""}, {"init_rider", ""},       {"set_camera_mode", ""},
      {"apply_gravity", ""},     {"limit_speed", ""},       {"steer_velocity", ""},   {"slope_average", ""},
      {"rider_nudge", ""},       {"rider_nudge2", ""},      {"resetRider", ""},       {"nop", ""},
      {"readTrickCombos", ""},   {"sort_start_banner", "8006BB44"}, {"rider_step_rail", ""}, {"rider_move", ""},
      {"groundContact", ""},     {"collide", ""},           {"rider_update", ""},     {"record_init", ""},
      {"clut_restore", ""},      {"sort_gt3", ""},          {"anim_group", ""},       {"anim_group_undo", ""},
      {"release_ptr", "free_ptr"}, {"release_dome", "free_dome"}, {"release_rpoints", "free_rpoints"},
      {"release_hud_bufs", "free_hud_bufs"}, {"next_camera", ""}, {"rotate_vector_l", ""}, {"camera_first", ""},
      {"jump_start", ""},        {"jump_score", ""},        {"sort_ft3", ""},         {"sort_ft3_nl", ""},
  };
  const RaceState st = busy_rider();
  race_mock_all = true;
  for (const auto &[n, s1] : names) {
    SCOPED_TRACE(n);
    const GameEntry *e = entry(std::string("free_") + n), *ref = entry(std::string("sbc1_") + (*s1 ? s1 : n));
    ASSERT_TRUE(e && ref);
    race_diff<race::FreeMap>(ref->fn, e->fn, st, {}, {R, 1, 2, 0}, e->mask);
  }
  race_mock_all = false;
}

// The copies whose paths turn on their arguments, once per path: camera
// modes past the table, either turn of the reset, the four nudges, a stored
// run record taken over or not, the CLUT modes, a group run or skipped, the
// set-up's placing, the update's physics step and the speed limits' modes.
TEST(FreeRiderCopies, EveryPathOfTheirArgumentsAsSbc1) {
  constexpr u32 START = 0x80150000u, STORED = 0x80151000u, GROUP = 0x80152000u, M1 = 0xFFFFFFFFu;
  struct C {
    const char *name;
    std::vector<std::vector<u32>> args;
  } cases[] = {
      {"set_camera_mode", {{R, 0}, {R, 1}, {R, 5}, {R, 6}, {R, 7}, {R, 9}, {R, M1}}},
      {"resetRider", {{R, 0}, {R, 1}}},
      {"rider_nudge", {{R, 0}, {R, 1}, {R, 2}, {R, 3}}},
      {"rider_nudge2", {{R, 0}, {R, 1}, {R, 2}, {R, 3}}},
      {"record_init", {{R, R + 64, 0}, {R, R + 64, STORED}, {R, R + 64, STORED + 256}}},
      {"clut_restore", {{0}, {1}, {2}, {0x10001}}},
      {"anim_group", {{4, GROUP, 1, 2}, {5, GROUP, 1, 2}, {6, GROUP + 64, 1, 2}}},
      {"anim_group_undo", {{4, GROUP, 1, 2}, {5, GROUP, 1, 2}}},
      {"init_rider", {{R, START, M1, M1}, {R, START, 0, 0}, {R, START, M1, 0}}},
      {"rider_update", {{R, 1, 2, M1}, {R, 1, 2, 0}}},
      {"limit_speed", {{R, 1, 0, 0}, {R, 0, 1, 0}, {R, 0, 0, 1}, {R, 0, 0, 0}}},
      {"steer_velocity", {{R, 512, 1}, {R, 0, 4}}},
  };
  RaceState st = busy_rider();
  st.w8(R + 18710, 1);  // the rider byte that keeps the projection distance
  for (u32 o = 0; o < 96; o += 4) st.w32(START + o, o / 4);
  // A stored run record of the course (3) and the race flag (0), and one of another course.
  st.w32(STORED, 1);
  st.w8(STORED + 8, 0);
  st.w8(STORED + 9, 3);
  st.w32(STORED + 256, 1);
  st.w8(STORED + 256 + 9, 4);
  // Two commands from start value 5, none from 0.
  st.w16(GROUP + 2, 2);
  st.w32(GROUP + 4, 5);
  st.w16(GROUP + 64 + 2, 0);
  race_mock_all = true;
  for (const C &c : cases)
    for (const std::vector<u32> &a : c.args) {
      SCOPED_TRACE(testing::Message() << c.name << " " << a[0] << " " << (a.size() > 1 ? a[1] : 0));
      const GameEntry *e = entry(std::string("free_") + c.name), *ref = entry(std::string("sbc1_") + c.name);
      ASSERT_TRUE(e && ref);
      race_diff<race::FreeMap>(ref->fn, e->fn, st, {}, a, e->mask);
    }
  race_mock_all = false;
}

TEST(FreeRiderCopies, RunAsSbc2UnderFreesMap) {
  static const std::pair<const char *, const char *> names[] = {
      {"camera_follow", "camera_follow"}, {"rider_rot_matrices", "riderRotMatrices"},
      {"draw_arrow", "drawArrow"},         {"short_edge_hit", "short_edge_hit"},
      {"font_color", "font_color"},
  };
  RaceState st;
  st.rider(R);
  for (u32 o = 0; o < rr::SIZE + 16; o += 4) st.w32(R + o, (o * 2654435761u >> 8) & 0x1FF);
  st.ptr(R + 1752, VIEW);
  race_mock_all = true;
  for (const auto &[n, s2] : names) {
    SCOPED_TRACE(n);
    const GameEntry *e = entry(std::string("free_") + n), *ref = entry(std::string("sbc2_") + s2);
    ASSERT_TRUE(e && ref);
    // The font colour takes a slot number (the first: the map places the
    // table by its first record) and three colour bytes.
    const std::vector<u32> args = std::string(n) == "font_color" ? std::vector<u32>{0, 10, 20, 30} : std::vector<u32>{R, 1, 2, 0};
    race_diff<race::FreeMap, race::Sbc2Ref>(ref->fn, e->fn, st, {}, args, e->mask);
  }
  race_mock_all = false;
}

}  // namespace

// ---- What FREE does otherwise, with whole results -------------------------------

namespace own {

constexpr u32 RIDERS = 0x800A3DA0, OT = 0x800A3F9C, OTH = 0x80150000u, OTE = 0x80160000u;

// The calls of a run as (address, a0..a3, sp+16, sp+20) and the words written.
struct Seen {
  std::vector<std::vector<u32>> calls;
  std::vector<RfIo> writes;
  u32 v0;
};
Seen run_free(void (*f)(void), const RaceState &st, const RaceMocks &mk, std::vector<u32> args) {
  race_mock_all = true;
  RaceRun r = race_run<FreeMap, race::FreeRef>(f, st, mk, args);
  race_mock_all = false;
  Seen s;
  for (const RfCall &c : r.calls) s.calls.push_back({c.addr, c.a[0], c.a[1], c.a[2], c.a[3], c.stack[0], c.stack[1]});
  for (const RfIo &x : r.trace)
    if (x.write) s.writes.push_back(x);
  s.v0 = r.v0;
  EXPECT_EQ(r.sp, RF_SP);
  return s;
}

}  // namespace own

TEST(FreeOwn, DrawShadowsRefreshesBothRidersShowsTheFirst) {
  using namespace own;
  constexpr u32 SPEED = 0x8006BAA8, V1 = 0x80140000u, V2 = 0x80142000u;
  struct C {
    u32 mode, flag, cam;
    u32 show;  // the first rider's display flag
  } cases[] = {{2, 1, 0, 1}, {2, 7, 5, 7}, {2, 1, 3, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}};
  for (const C &c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << "/" << c.flag << "/" << c.cam);
    RaceState st;
    st.w32(RIDERS, R);
    st.w32(RIDERS + 4, R2);
    st.w32(OT, OTH);
    st.w32(R + 1752, V1);
    st.w32(R2 + 1752, V2);
    st.w16(V1, (u16)c.cam);
    st.w16(V2, 0);  // the second rider's view never shows
    st.w32(R + 480, 9);
    st.w32(R2 + 480, 9);
    Seen s = run_free(entry("free_draw_shadows")->fn, st, {{SPEED, {111, 222}}}, {c.mode, c.flag});
    const std::vector<std::vector<u32>> want = {{SPEED, OTH, R, c.show, 0, 0, 0}, {SPEED, OTH, R2, 0, 0, 0, 0}};
    EXPECT_EQ(s.calls, want);
    // The fifth argument is stored in the 56-byte frame, then the speeds.
    std::vector<std::pair<u32, u32>> w;
    for (const RfIo &x : s.writes) w.push_back({x.addr, x.value});
    const std::vector<std::pair<u32, u32>> want_w = {
        {RF_SP - 56 + 16, 0}, {R + 480, 111}, {RF_SP - 56 + 16, 0}, {R2 + 480, 222}};
    EXPECT_EQ(w, want_w);
  }
}

TEST(FreeOwn, FreeRaceReleasesTenBlocksInOrder) {
  using namespace own;
  constexpr u32 HEAP_FREE = 0x8001F448, REL_PTR = 0x8007B6B0, REL_DOME = 0x8007A5F0;
  RaceState st;
  st.w32(RIDERS, R);
  st.w32(RIDERS + 4, R2);
  st.w32(R + 18708, 0x80170000u);
  st.w32(R2 + 18708, 0x80171000u);
  st.w32(0x8009E240, 0x80172000u);
  st.w32(0x8009E244, 0x80173000u);
  st.w32(0x800A2C94, 0x80174000u);
  st.w32(0x800A2C98, 0x80175000u);
  st.w32(0x800A2CB4, 0x80176000u);
  Seen s = run_free(entry("free_free_race")->fn, st, {}, {});
  std::vector<std::pair<u32, u32>> got;
  for (const auto &c : s.calls) got.push_back({c[0], c[0] == REL_DOME ? 0 : c[1]});
  const std::vector<std::pair<u32, u32>> want = {
      {REL_PTR, 0x80170000u},   {HEAP_FREE, 0x80172000u}, {HEAP_FREE, R},
      {REL_PTR, 0x80171000u},   {HEAP_FREE, 0x80173000u}, {HEAP_FREE, R2},
      {HEAP_FREE, 0x80174000u}, {HEAP_FREE, 0x80175000u}, {HEAP_FREE, 0x80176000u}, {REL_DOME, 0}};
  EXPECT_EQ(got, want);
  EXPECT_TRUE(s.writes.empty()) << "the rider table and the buffer words keep their values";
}

TEST(FreeOwn, BannerWrappersCallTheirOwnBanner) {
  using namespace own;
  constexpr u32 PKT = 0x80058E0C, HUD = 0x80150000u;
  for (auto [name, banner] : {std::pair{"free_sort_start_banner", 0x8007B6D0u}, std::pair{"free_sort_banner", 0x8007BE08u}}) {
    for (bool isolated : {false, true}) {
      SCOPED_TRACE(testing::Message() << name << (isolated ? " isolated" : ""));
      RaceState st;
      st.w32(HUD + 4, OTE);
      st.w32(PKT, 0x80180000u);
      RaceMocks mk = {{banner, {0x80180040u}}};
      if (isolated) mk[0].action = [](const RfCall &) { zel_mach->cpu.cop0[12] |= 0x10000u; };
      Seen s = run_free(entry(name)->fn, st, mk, {HUD, 0x801A0000u, 5});
      ASSERT_EQ(s.calls.size(), 1u);
      const std::vector<u32> want = {banner, OTE + 12, 0x80180000u, 0x801A0000u, 5};
      EXPECT_EQ(std::vector<u32>(s.calls[0].begin(), s.calls[0].begin() + 5), want);
      EXPECT_EQ(s.v0, 0x80180040u);
      EXPECT_EQ(rf_rd32(PKT), isolated ? 0x80180000u : 0x80180040u);
      zel_mach->cpu.cop0[12] &= ~0x10000u;
    }
  }
}

// The rows FREE's own routines add to its map, against FREE's values: the
// rig maps its traces with the same rows, so a wrong one would pass it.
TEST(FreeOwn, RowsBeyondTheMapHoldFreesValues) {
  using M = race::FreeMap;
  struct C {
    const race::MapTable &t;
    u32 key, want;
  } cases[] = {
      {M::fns, 0x80089B5C, 0x80095614},      {M::fns, 0x8008A5D8, 0x80096090},       // animation command, its undo
      {M::gls, 0x8008ABB4, 0x8009665C},      {M::gls, 0x8008ABB8, 0x80096660},       // gravity words
      {M::gls, 0x8008ABBC, 0x80096664},      {M::gls, 0x8008ABC4, 0x8009666C},       // jump impulse
      {M::sbc2_fns, 0x8006220C, 0x8006086C}, {M::sbc2_fns, 0x8007B548, 0x8007B6B0},  // camera filter, release
      {M::sbc2_fns, 0x8007A488, 0x8007A5F0},                                          // the dome's release
      {M::sbc2_gls, 0x8009B9A8, 0x800A3DA0}, {M::sbc2_gls, 0x8009B9AC, 0x800A3DA4},  // the two riders
      {M::sbc2_gls, 0x8009145C, 0x8009E240}, {M::sbc2_gls, 0x80091460, 0x8009E244},  // their buffers
      {M::sbc2_gls, 0x8009A8D4, 0x800A2C94}, {M::sbc2_gls, 0x8009A8D8, 0x800A2C98},
      {M::sbc2_gls, 0x8009A8F4, 0x800A2CB4},
      {M::fns, 0x80060CE0, 0x80061088},      {M::fns, 0x800606B4, 0x80060A5C},       // follow camera, first person
      {M::fns, 0x8005E93C, 0x8005ED54},      {M::fns, 0x8006ACA0, 0x8006BD10},       // object reset, shadow
  };
  for (const C &c : cases) {
    u32 v = 0;
    EXPECT_TRUE(race::map_try(c.t, c.key, &v)) << std::hex << c.key;
    EXPECT_EQ(v, c.want) << std::hex << c.key;
  }
}
