// SBC2's copies of the race engine: each registered copy against SBC1's
// registered routine through the rig under SBC2's real map, the copies that
// differ from the engine with their whole results, and the engine's freeing
// routines and race start, whose faults every overlay would share.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "race_diff.h"
#include "readable/race/flow.h"

namespace {

using namespace racetest;

constexpr u32 R = 0x80100000u;     // a rider
constexpr u32 VIEW = 0x80140000u;  // its view block
constexpr u32 ST = 0x80141000u;    // race settings
constexpr u32 SP = RF_SP;

void (*fn_of(const char *name))(void) {
  const GameEntry *e = rf_entry(name);
  EXPECT_NE(e, nullptr) << name;
  return e ? e->fn : nullptr;
}

// The entry at a guest address (two SBC2 routines share a name).
void (*fn_at(u32 addr))(void) {
  for (int t = 0; game_tables[t]; t++)
    for (const GameEntry *e = game_tables[t]; e->fn; e++)
      if (e->addr == addr) return e->fn;
  ADD_FAILURE() << std::hex << addr << " not registered";
  return nullptr;
}

std::vector<RfIo> writes_of(const std::vector<RfIo> &t) {
  std::vector<RfIo> w;
  for (const RfIo &x : t)
    if (x.write) w.push_back(x);
  return w;
}

RaceState busy_rider() { return race_busy_rider(R, VIEW, ST); }

// ---- Every copy that runs the engine's code, against SBC1's -------------------

TEST(Sbc2Copies, RunAsSbc1UnderSbc2sMap) {
  static const char *const names[] = {
      "counter", "set_setting", "set_views", "fx_valid", "same_side", "attach_camera", "init_camera",
      "camera_push", "camera_filter", "resetRecord", "ringInit", "poolAlloc", "riderStats", "checksum",
      "axisLatch", "col_mesh_set", "col_reset", "col_seen_clear", "menu_cursor_clear", "player_select",
      "slot_clear", "pads_clear", "pads_read", "pads_hook", "alloc_bufs_a", "alloc_bufs_b", "sprite_add",
      "particles_new", "particles_reset", "gauge_level", "wind_start", "texture_scroll", "clut_save", "dist2d",
      "length_2d", "set_prim_color", "find_object", "play_voice", "say", "camera_clear_trail", "marker_slide",
      "draw_marker", "reset_objects", "apply_gravity", "limit_speed", "steer_velocity", "slope_average",
      "rider_nudge", "allocTrackBuffers", "resetRider", "clut_restore", "anim_group", "anim_group_undo",
      "free_ptr", "free_dome", "free_rpoints", "free_hud_bufs", "free_track_bufs", "free_bufs_b", "next_camera",
      "rotate_vector_l", "jump_start", "begin_frame", "record_init", "hud_init", "screen_sprite_set",
      "screen_sprite2_set", "quad_set", "rpoints_init", "riderSpeed", "initShadowPrim", "set_view",
      "set_lights", "reloc_offsets", "reloc_table", "rotate_vector", "set_rotation", "add_sprt", "add_mode",
      "text_sprt", "print", "camera_first", "jump_score", "readTrickCombos", "rider_slide_sound",
      "set_camera_mode", "init_rider", "findSegment", "groundProbe", "dome_init", "draw_fx",
      "draw_track_sprites", "setupLights", "80063780", "buildTrackModel", "spawnSegment", "anim_set",
      "placeInSegment", "8006A1EC", "riderAxes", "drawShadow", "setupCourseSpecials", "groundHeight",
      "projectOnGround", "slopeAngle", "segment_cross", "particles_emit", "particles_draw", "banner_draw",
      "slide_sound", "fx_quads_init", "points_close", "preset_packets", "init_objects", "anim_command",
      "alloc_object", "swap_objects", "opponents_reset", "seg_subdiv", "menu", "anim_command_undo", "draw_sky",
      "sort_obj_near", "rider_step_rail", "rider_move", "collide", "rider_update", "groundContact",
      "sort_ft3_nl", "sort_gt3", "sort_ft3", "banner_sort", "draw_objects", "nop",
  };
  // Routines whose first argument is no rider.
  const std::map<std::string, std::vector<u32>> args = {
      {"player_select", {1}}, {"gauge_level", {2, 100}}, {"set_prim_color", {1, 0, 128, 64}},
      {"draw_objects", {0x8008FCF0, R}}, {"setupLights", {1}}, {"buildTrackModel", {}},
  };
  // SBC1's name where SBC2 gave the routine one of its own.
  const std::map<std::string, std::string> sbc1_name = {{"banner_sort", "8006BB44"}};
  const RaceState st = busy_rider();
  race_mock_all = true;
  for (const char *n : names) {
    SCOPED_TRACE(n);
    auto o = sbc1_name.find(n);
    const std::string a = "sbc1_" + (o == sbc1_name.end() ? std::string(n) : o->second), b = std::string("sbc2_") + n;
    const GameEntry *e = rf_entry(b.c_str()), *ref = rf_entry(a.c_str());
    ASSERT_TRUE(e && ref);
    auto g = args.find(n);
    race_diff<Sbc2Map>(ref->fn, e->fn, st, {}, g == args.end() ? std::vector<u32>{R, 1, 2, 0} : g->second,
                       e->mask);
  }
  race_mock_all = false;
}

// ---- The copies that differ, with their whole results -------------------------

TEST(Sbc2Copies, EndOfFrameKeepsTheViewResultInItsFrame) {
  for (u32 sky : {0xFFFFFFFFu, 5u}) {
    RaceState st;
    st.w32(0x8009BBA4, 0x8009A8C0);
    st.w32(0x8009A8C0 + 4, 0x80180000);
    st.w32(0x8009B9A8, R);
    st.w16(0x8009A904, 1);
    st.w32(0x8008F010 + 8, 0x00332211u);
    st.w32(0x80091458, 2);
    st.w32(0x8009A8DC, 0x00780050u);
    RaceMocks mk = {{0x8005DC38, {sky}}};
    race_mock_all = true;
    RaceRun r = race_run<Sbc2Map, Sbc2Ref>(fn_of("sbc2_end_frame"), st, mk, {7, 7, 9, 0});
    race_mock_all = false;
    const u32 f = SP - 56;
    std::vector<RfIo> w = {{f + 16, 9, 4, 1}, {f + 24, sky, 4, 1}};
    if (sky != 0xFFFFFFFFu) w.insert(w.end(), {{f + 16, 0, 4, 1}, {f + 20, 0, 4, 1}});
    EXPECT_EQ(writes_of(r.trace), w);
    namespace m = race::mlib;
    // Callee, the number of arguments it is given, and those.
    const std::vector<std::array<u32, 6>> want = {
        {0x8005F4D8, 4, 0x8009A8C0, R, 7, 7},
        {0x8005DC38, 4, 0x8009A8C0, 0, 7, 7},
        {0x80081100, 0},
        {race::mainx::vsync_wait, 1, 2},
        {m::ResetGraph, 1, 1},
        {m::GsSwapDispBuff, 0},
        {m::GsSetOffset, 2, 0x50, 0x78},
        {m::GsSetClip, 1, 0x8009A8E0},
        sky == 0xFFFFFFFFu ? std::array<u32, 6>{m::GsSortClear, 4, 0x11, 0x22, 0x33, 0x8009A8C0}
                           : std::array<u32, 6>{0x8005E1F0, 4, 0x8009A8C0, 0, 0x8009A8E0, 0},
        {m::DrawOTag, 1, 0x80180000 + 8188},
        {m::sndq_update, 0},
        {m::cmdq_process, 0},
    };
    race_expect_calls(r, want, f);
  }
}

TEST(Sbc2Copies, HudLabelOneComesFromFurtherRight) {
  RaceState st;
  st.w32(0x80090020, 0x80160000);
  race_mock_all = true;
  RaceRun a = race_run<Sbc1Map>(fn_of("sbc1_hud2_init"), st, {}, {});
  RaceRun b = race_run<Sbc2Map>(fn_of("sbc2_hud2_init"), st, {}, {});
  race_mock_all = false;
  ASSERT_EQ(a.calls.size(), 18u);
  ASSERT_EQ(b.calls.size(), 18u);
  for (size_t i = 0; i < 18; i++) {
    EXPECT_EQ(b.calls[i].addr, 0x80076ABCu);
    EXPECT_EQ(b.calls[i].a[0], (u32)i);
    EXPECT_EQ(b.calls[i].a[1], i == 1 ? 376u : a.calls[i].a[1]) << i;
    EXPECT_EQ(b.calls[i].a[2], a.calls[i].a[2]) << i;
    EXPECT_EQ(b.calls[i].a[3], a.calls[i].a[3]) << i;
    for (int k = 0; k < 4; k++) EXPECT_EQ(b.calls[i].stack[k], a.calls[i].stack[k]) << i;
    EXPECT_EQ(b.calls[i].sp, SP - 80);
  }
  EXPECT_EQ(a.calls[1].a[1], 372u);
  // Sprite 0's colour, in the array SBC2 keeps at 0x8009ABD8.
  std::vector<RfIo> w;
  for (const RfIo &x : writes_of(b.trace))
    if (x.addr < SP - 80) w.push_back(x);
  EXPECT_EQ(w, (std::vector<RfIo>{{0x80160004, 44, 1, 1}, {0x80160005, 100, 1, 1}, {0x80160006, 60, 1, 1}}));
}

// ---- Engine faults every overlay would share -----------------------------------

// The guest's freeing routines lower sp by 24 around heap_free (their
// callee sees that frame); they write nothing but read their pointers.
TEST(RaceEngineFrames, FreeingRoutinesCallFromTheirOwnFrame) {
  namespace m = race::mlib;
  struct Case {
    const char *fn;
    std::vector<std::pair<u32, u32>> words;  // pointer globals
    std::vector<u32> args;
    std::vector<std::pair<u32, u32>> calls;  // callee, a0
  } cases[] = {
      {"sbc1_free_ptr", {}, {0x80160000}, {{race::mainx::heap_free, 0x80160000}}},
      {"sbc2_free_ptr", {}, {0x80160000}, {{race::mainx::heap_free, 0x80160000}}},
      {"sbc1_free_track_bufs", {{0x80090DEC, 0x80161000}, {0x80090FF0, 0x80162000}}, {}, {{race::mainx::heap_free, 0x80161000}, {race::mainx::heap_free, 0x80162000}}},
      {"sbc2_free_track_bufs", {{0x8009B9A4, 0x80161000}, {0x8009BBB0, 0x80162000}}, {}, {{race::mainx::heap_free, 0x80161000}, {race::mainx::heap_free, 0x80162000}}},
      {"sbc1_free_bufs_b", {{0x80090028, 1}, {0x8009002C, 2}, {0x80090030, 3}}, {}, {{race::mainx::heap_free, 1}, {race::mainx::heap_free, 2}, {race::mainx::heap_free, 3}}},
      {"sbc2_free_bufs_b", {{0x8009ABE0, 1}, {0x8009ABE4, 2}, {0x8009ABE8, 3}}, {}, {{race::mainx::heap_free, 1}, {race::mainx::heap_free, 2}, {race::mainx::heap_free, 3}}},
      {"sbc1_free_hud_bufs", {{0x80090020, 4}, {0x80090024, 5}}, {}, {{race::mainx::heap_free, 4}, {race::mainx::heap_free, 5}}},
      {"sbc2_free_hud_bufs", {{0x8009ABD8, 4}, {0x8009ABDC, 5}}, {}, {{race::mainx::heap_free, 4}, {race::mainx::heap_free, 5}}},
      {"sbc1_free_rpoints", {{0x80090FE0, 6}}, {}, {{race::mainx::heap_free, 6}}},
      {"sbc2_free_rpoints", {{0x8009BBA0, 6}}, {}, {{race::mainx::heap_free, 6}}},
      {"sbc1_free_dome", {{0x80090068, 7}}, {}, {{race::mainx::heap_free, 7}}},
      {"sbc2_free_dome", {{0x8009AC20, 7}}, {}, {{race::mainx::heap_free, 7}}},
      {"sbc1_free_race",
       {{0x80090DF0, R}, {R + 18700, 8}, {0x8008EA60, 9}, {0x8008FD18, 10}, {0x8008FD1C, 11}, {0x8008FD38, 12}},
       {},
       {{0x8007A660, 8}, {race::mainx::heap_free, 9}, {race::mainx::heap_free, R}, {race::mainx::heap_free, 10}, {race::mainx::heap_free, 11}, {race::mainx::heap_free, 12}, {0x800795A0, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fn);
    RaceState st;
    for (auto [a, v] : c.words) st.w32(a, v);
    race_mock_all = true;
    RaceRun r = race_run<Sbc1Map>(fn_of(c.fn), st, {}, c.args);
    race_mock_all = false;
    EXPECT_EQ(writes_of(r.trace), std::vector<RfIo>{});
    ASSERT_EQ(r.calls.size(), c.calls.size());
    for (size_t i = 0; i < c.calls.size(); i++) {
      EXPECT_EQ(r.calls[i].addr, c.calls[i].first) << i;
      if (c.calls[i].first != 0x800795A0u) { EXPECT_EQ(r.calls[i].a[0], c.calls[i].second) << i; }
      EXPECT_EQ(r.calls[i].sp, SP - 24) << i;
    }
  }
}

// The race start leaves r1 (its result mask) at the overlay's own value.
struct StartMapRows : TestMapRows {
  static constexpr MapRun fn_runs[] = {{MAIN_END, 0x8008A800u, 0x800}};
  static constexpr MapRun gl_runs[] = {{0x8008A000u, 0x80092000u, 0x3000}};
  static constexpr MapTable fns{fn_pairs, (int)std::size(fn_pairs), fn_runs, 1, false, 0, 0};
  static constexpr MapTable gls{gl_pairs, (int)std::size(gl_pairs), gl_runs, 1, false, 0, 0};
};
using StartOv = Overlay<StartMapRows>;
static_assert(Sbc2::gl(0x80090000) == 0x800A0000u);

TEST(RaceEngineFrames, RaceStartLeavesTheOverlaysValueInR1) {
  RaceState st;
  st.rider(R);
  st.ptr(0x80090DF0, R);
  st.ptr(0x80091034, ST);
  st.w16(ST + 0, 1);
  st.ptr(0x80090FEC, 0x80160000);
  st.w32(0x80059150, 320);
  st.w32(0x80059158, 240);
  race_mock_all = true;
  RaceRun r = race_diff<StartMapRows>(race::eng_init_race<Sbc1>, race::eng_init_race<StartOv>, st, {},
                                      {2, 0, 0xFFFFFFFFu, 0}, 0x2);
  EXPECT_EQ(r.r[1], 0x80090000u);
  EXPECT_EQ(race_run<StartMapRows>(race::eng_init_race<StartOv>, st, {}, {2, 0, 0xFFFFFFFFu, 0}).r[1], 0x80093000u);
  race_mock_all = false;
}

// ---- SBC2's own: the computer riders' steering --------------------------------

TEST(Sbc2Steering, HeadingToOtherPoint) {
  struct Case {
    s32 x0, z0, x1, z1;
    u32 v0;
    bool calls;
  } cases[] = {
      {0, 0, 0, 0, 0xFFFFFFFFu, false}, {0, 0, 0, 5, 0, false}, {0, 5, 0, 0, (u32)-2048, false},
      {1, 2, 4, 8, (u32)-300, true},    {4, 8, 1, 2, 0xFFFFF000u, true},  // the negated angle taken as s16
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.x1);
    RaceMocks mk = {{race::mainx::ratan2, {c.x0 == 1 ? 300u : 0xFFFF1000u}}};
    RaceRun r = race_run<Sbc2Map, Sbc2Ref>(fn_of("sbc2_heading_to"), RaceState{}, mk,
                                           {(u32)c.x0, (u32)c.z0, (u32)c.x1, (u32)c.z1});
    EXPECT_EQ(r.v0, c.v0);
    EXPECT_EQ(writes_of(r.trace), std::vector<RfIo>{});
    ASSERT_EQ(r.calls.size(), c.calls ? 1u : 0u);
    if (c.calls) {
      EXPECT_EQ(r.calls[0].a[0], (u32)(c.x1 - c.x0));
      EXPECT_EQ(r.calls[0].a[1], (u32)(c.z0 - c.z1));
      EXPECT_EQ(r.calls[0].sp, SP - 24);
    }
  }
}

TEST(Sbc2Steering, PadWordFromPathBumpsAndSpeed) {
  constexpr u32 PT = 0x80170000u, C = 1, SEG = 2, NEXT = 5;
  constexpr u32 N = PT + 144 * SEG, M = PT + 144 * NEXT;
  struct Case {
    const char *what;
    s32 x, z, h, speed, air, bump, mirror;
    s16 prev_bump, decision, flags, ox, speed_pct;
    u32 headings[3];  // motion, this point, next point
    u32 v0;
    bool draws;
    u16 new_decision;
  } cases[] = {
      {"in the air", 10, 20, 0, 0, 1, 0, 0, 0, 0, 1, 0, 100, {0}, 0, false, 0},
      {"bump kept, turn left", 10, 20, 0, 0, 0, 5, 0, 5, 1, 1, 0, 100, {0}, 0x8000, false, 0},
      {"bump kept, turn right", 10, 20, 0, 0, 0, -5, 0, -5, 1, 1, 0, 100, {0}, 0x2000, false, 0},
      {"new bump draws, no turn yet", 10, 20, 100, 0, 0, -5, 0, 0, 0, 1, 0, 100, {100, 100, 100}, 0x1000, true, 1},
      {"target within reach", 2010, 2000, 0, 0, 0, 0, 0, 0, 0, 1, 10, 100, {0}, 0x40, false, 0},
      {"target mirrored", -10, 2000, 0, 0, 0, 0, 1, 0, 0, 1, 10, 100, {0}, 0x40, false, 0},
      {"target too close", 1810, 2000, 0, 0, 0, 0, 0, 0, 0, 1, 10, 100, {0}, 0, false, 0},
      {"small error turns and keeps down", 10, 20, 500, 0, 0, 0, 0, 0, 0, 2, 0, 100, {500, 400, 300}, 0xC000, false, 0},
      {"large error drops down, adds square", 10, 20, 1000, 0, 0, 0, 0, 0, 0, 2, 0, 100, {1000, 100, 100}, 0x8080, false, 0},
      {"square alone is dropped", 10, 20, 0, 600, 0, 0, 0, 0, 0, 1, 0, 50, {0, 0, 0}, 0x1000, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.w32(0x8009AC50, PT);
    st.w32(0x8009AC54 + 4 * C, 7);
    st.w32(0x8009AC74 + 4 * C, 8);
    st.w16(0x8009AC94 + 2 * C, (u16)c.prev_bump);
    st.w16(0x8009ACA4 + 2 * C, (u16)c.decision);
    st.w16(0x8008E5C8 + 2 * C, 50);
    st.w32(N + 4 * C, 1000);
    st.w32(N + 32 + 4 * C, 2000);
    st.w16(N + 64 + 2 * C, (u16)c.ox);
    st.w16(N + 96 + 2 * C, NEXT);
    st.w16(N + 112 + 2 * C, (u16)c.speed_pct);
    st.w16(N + 128 + 2 * C, (u16)c.flags);
    st.w32(M + 4 * C, 3000);
    st.w32(M + 32 + 4 * C, 4000);
    const u32 stack[] = {0, (u32)c.h, (u32)c.speed, 1000, (u32)c.air, 0, (u32)c.bump, (u32)c.mirror};
    for (u32 k = 0; k < 8; k++) st.w32(SP + 16 + 4 * k, stack[k]);
    RaceMocks mk = {{0x8007FB78, {c.headings[0], c.headings[1], c.headings[2]}}, {race::mainx::rand, {142}}};
    RaceRun r = race_run<Sbc2Map, Sbc2Ref>(fn_of("sbc2_ai_pad"), st, mk, {C, SEG, (u32)c.x, (u32)c.z});
    EXPECT_EQ(r.v0, c.v0);
    std::vector<RfIo> w = {{0x8009AC54 + 4 * C, (u32)c.x, 4, 1}, {0x8009AC74 + 4 * C, (u32)c.z, 4, 1}};
    if (c.draws) w.insert(w.end(), {{0x8009AC94 + 2 * C, (u16)c.bump, 2, 1}, {0x8009ACA4 + 2 * C, c.new_decision, 2, 1}});
    EXPECT_EQ(writes_of(r.trace), w);
    std::vector<u32> callees;
    for (const RfCall &k : r.calls) {
      callees.push_back(k.addr);
      EXPECT_EQ(k.sp, SP - 88);
    }
    std::vector<u32> want = {0x8007FB78};
    if (c.draws) want.push_back(race::mainx::rand);
    if (c.headings[1] || c.headings[2] || std::string(c.what) == "square alone is dropped")
      want.insert(want.end(), {0x8007FB78, 0x8007FB78});
    EXPECT_EQ(callees, want);
    EXPECT_EQ(r.calls[0].a[0], 7u);
    EXPECT_EQ(r.calls[0].a[1], 8u);
    if (want.size() >= 3) {
      const RfCall &hn = r.calls.back();
      EXPECT_EQ(hn.a[2], (u32)(c.mirror ? -3000 : 3000));
      EXPECT_EQ(hn.a[3], 4000u);
    }
  }
}

TEST(Sbc2Steering, PathsInitClearsPositionsOnly) {
  RaceState st;
  for (u32 o = 0; o < 96; o += 4) st.w32(0x8009AC54 + o, 0x11111111u);
  RaceRun r = race_run<Sbc2Map, Sbc2Ref>(fn_of("sbc2_paths_init"), st, {}, {0x80170000u});
  std::vector<RfIo> w;
  for (u32 o = 0; o < 64; o += 4) w.push_back({0x8009AC54 + o, 0, 4, 1});
  w.push_back({0x8009AC50, 0x80170000u, 4, 1});
  EXPECT_EQ(writes_of(r.trace), w);
  EXPECT_EQ(r.calls.size(), 0u);
}

// ---- Announcements and the race font -----------------------------------------

TEST(Sbc2Banners, TitleDropFallsAndShrinks) {
  namespace m = race::mlib;
  struct Case {
    s32 step;
    u32 hold;
    s32 y, scale;
  } cases[] = {{13, 0, -28, 320}, {14, 0, -29, 288}, {15, 0, -32, 256}, {40, 1, -32, 256}, {-1, 0, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    RaceState st;
    st.w32(0x8008E650, 0x00100808u);
    st.w32(0x8008E654, 0x7FC00020u);
    st.w16(0x8008E658, 0x001B);
    st.w32(0x80171000, (u32)c.step);
    RaceMocks mk = {{race::mainx::sprite_rot_add, {0x80180028}}, {race::mainx::tpage_add, {0x80180030}}};
    RaceRun r = race_run<Sbc2Map, Sbc2Ref>(fn_of("sbc2_title_drop"), st, mk, {0x80160010, 0x80180000, 0x80171000, c.hold});
    const u32 t = SP - 64 + 32;
    std::vector<RfIo> w = {{t, 0x00100808u, 4, 1}, {t + 4, 0x7FC00020u, 4, 1}, {t + 8, 0x1B, 2, 1}};
    if (c.step >= 0) {
      w.insert(w.end(), {{SP - 64 + 16, (u32)c.y, 4, 1}, {SP - 64 + 20, 0, 4, 1}, {SP - 64 + 24, (u32)c.scale, 4, 1},
                         {SP - 64 + 28, 0, 4, 1}});
      if (!c.hold) w.push_back({0x80171000, (u32)c.step + 1, 4, 1});
      ASSERT_EQ(r.calls.size(), 2u);
      EXPECT_EQ(r.calls[0].addr, race::mainx::sprite_rot_add);
      EXPECT_EQ(std::vector<u32>(r.calls[0].a, r.calls[0].a + 4), (std::vector<u32>{0x80160010, 0x80180000, t, 0}));
      EXPECT_EQ(r.calls[1].addr, race::mainx::tpage_add);
      EXPECT_EQ(std::vector<u32>(r.calls[1].a, r.calls[1].a + 3), (std::vector<u32>{0x80160010, 0x80180028, 0x1B}));
      EXPECT_EQ(r.v0, 0x80180030u);
    } else {
      EXPECT_EQ(r.calls.size(), 0u);
      EXPECT_EQ(r.v0, 0x80180000u);
    }
    EXPECT_EQ(writes_of(r.trace), w);
  }
}

TEST(Sbc2Banners, StripSlidesShakesAndEnds) {
  struct Case {
    s32 step;
    u32 flags, hold;
    s32 skew, x;  // of the strip drawn; no strip when x is 0
    s32 next;
  } cases[] = {
      {2, 1, 0, 6, 70, 3}, {7, 1, 0, -3, -63, 8},    {20, 1, 1, 0, -63, 20}, {40, 1, 0, 6, -241, 41},
      {41, 1, 1, 0, 0, -1}, {3, 0, 0, 0, 0, 4},       {-1, 1, 0, 0, 0, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    RaceState st;
    st.w16(0x800912DE + 2 * 7, (u16)-3);
    st.w32(0x80171000, (u32)c.step);
    st.w32(SP + 16, c.hold);
    RaceMocks mk = {{0x800136C4 /* sprite_skew3_add */, {0x80180078}}};
    RaceRun r = race_run<Sbc2Map, Sbc2Ref>(fn_of("sbc2_strip_banner_draw"), st, mk,
                                           {0x80160010, 0x80180000, c.flags, 0x80171000});
    EXPECT_EQ(rf_rd32(0x80171000), (u32)c.next);
    if (c.x) {
      ASSERT_EQ(r.calls.size(), 1u);
      EXPECT_EQ(std::vector<u32>(r.calls[0].a, r.calls[0].a + 4),
                (std::vector<u32>{0x80160010, 0x80180000, (u32)c.skew, (u32)c.x}));
      EXPECT_EQ(r.calls[0].stack[0], (u32)-64);
      EXPECT_EQ(r.calls[0].stack[1], SP - 64 + 24);
      EXPECT_EQ(r.v0, 0x80180078u);
    } else {
      EXPECT_EQ(r.calls.size(), 0u);
      EXPECT_EQ(r.v0, 0x80180000u);
    }
  }
}

TEST(Sbc2Banners, FontSlotColourAndPrint) {
  RaceState st;
  RaceRun c = race_run<Sbc2Map, Sbc2Ref>(fn_of("sbc2_font_color"), st, {}, {2, 10, 20, 30});
  const u32 slot = 0x8009B9D0 + 104;
  EXPECT_EQ(writes_of(c.trace), (std::vector<RfIo>{{slot + 4, 10, 1, 1}, {slot + 5, 20, 1, 1}, {slot + 6, 30, 1, 1}}));
  st.w16(slot + 32, (u16)-9);
  st.w16(slot + 34, 14);
  st.w32(SP + 16, 77);
  st.w32(SP + 20, 5);
  race_mock_all = true;
  RaceRun p = race_run<Sbc2Map, Sbc2Ref>(fn_at(0x8008AFC8), st, {}, {0x80160010, 2, 0x80175000, 40});
  race_mock_all = false;
  ASSERT_EQ(p.calls.size(), 2u);
  EXPECT_EQ(p.calls[0].addr, 0x8008AE58u);
  EXPECT_EQ(std::vector<u32>(p.calls[0].a, p.calls[0].a + 4), (std::vector<u32>{0x80160010, slot, 0x80175000, 40}));
  EXPECT_EQ(std::vector<u32>(p.calls[0].stack, p.calls[0].stack + 4), (std::vector<u32>{77, (u32)-9, 14, 5}));
  EXPECT_EQ(p.calls[0].sp, SP - 48);
  EXPECT_EQ(p.calls[1].addr, 0x8008BEB0u);
  EXPECT_EQ(p.calls[1].a[0], 0x80160010u);
  EXPECT_EQ(p.calls[1].a[1], slot + 20);
}

// Every byte of the quadrilateral: tag (the entry's old link, length 9),
// colour, code, corners, CLUT and page; the entry then points at it.
TEST(Sbc2Banners, FrameIsOneRotatedQuad) {
  struct Case {
    u32 sin, cos, scale;
    s16 xy[8];
  } cases[] = {
      {0, 4096, 4096, {-39, -47, 40, -47, -39, -16, 40, -16}},
      {0, 4096, 2048, {-20, -40, 20, -40, -20, -24, 20, -24}},
      {4096, 0, 4096, {15, -71, 15, 8, -16, -71, -16, 8}},
  };
  constexpr u32 OT = 0x80160010u, BUF = 0x80180000u;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scale + c.sin);
    RaceState st;
    st.w32(OT, 0x00123456u);
    RaceMocks mk = {{0x8001F6AC, {c.sin}}, {0x8001F778, {c.cos}}};
    RaceRun r = race_run<Sbc2Map, Sbc2Ref>(fn_at(0x8007B818), st, mk, {OT, BUF, 1024, c.scale});
    EXPECT_EQ(r.v0, BUF + 40);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].a[0], 1024u);
    EXPECT_EQ(r.calls[1].a[0], 1024u);
    EXPECT_EQ(r.calls[0].sp, SP - 40);
    u8 want[40] = {0x56, 0x34, 0x12, 9, 128, 128, 128, 0x2C};
    const u8 uv[4][2] = {{0, 48}, {79, 48}, {0, 79}, {79, 79}};
    for (int i = 0; i < 4; i++) {
      want[8 + 8 * i] = (u8)c.xy[2 * i], want[9 + 8 * i] = (u8)((u16)c.xy[2 * i] >> 8);
      want[10 + 8 * i] = (u8)c.xy[2 * i + 1], want[11 + 8 * i] = (u8)((u16)c.xy[2 * i + 1] >> 8);
      want[12 + 8 * i] = uv[i][0], want[13 + 8 * i] = uv[i][1];
    }
    want[14] = 0x70, want[15] = 0x73, want[22] = 22;
    for (u32 b = 0; b < 40; b++) EXPECT_EQ(rf_rd8(BUF + b), want[b]) << "byte " << b;
    EXPECT_EQ(rf_rd32(OT), BUF & 0x00FFFFFFu);
  }
}

// The 64 pieces and the draw mode, every byte; the drift drawn at step 0
// only (128 draws), two GPU queries when the first answer is not 1.
TEST(Sbc2Banners, ShatterFliesSixtyFourPieces) {
  struct Case {
    s32 step;
    std::vector<u32> gpu;
    u32 mode;
  } cases[] = {{0, {1}, 0xE1000815u}, {0, {0, 2}, 0xE1000815u}, {3, {5, 0}, 0xE1000215u}};
  constexpr u32 OT = 0x80160010u, BUF = 0x80180000u, SH = 0x8009BC48u;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    RaceState st;
    for (u32 e = 0; e < 64; e++) st.w16(SH + 4 * e, (u16)(e % 7)), st.w16(SH + 4 * e + 2, (u16)-(s32)(e % 5));
    std::vector<u32> draws;
    for (u32 n = 0; n < 128; n++) draws.push_back(n * 37u);
    RaceMocks mk = {{0x80044D30, draws}, {0x800297A0, c.gpu}};
    RaceRun r = race_run<Sbc2Map, Sbc2Ref>(fn_at(0x8007B9F4), st, mk, {OT, BUF, (u32)c.step});
    EXPECT_EQ(r.v0, BUF + 1032);
    size_t rands = 0;
    for (const RfCall &k : r.calls) rands += k.addr == 0x80044D30u;
    EXPECT_EQ(rands, c.step == 0 ? 128u : 0u);
    EXPECT_EQ(r.calls.size() - rands, c.gpu.size());
    for (u32 i = 0; i < 4; i++)
      for (u32 j = 0; j < 16; j++) {
        const u32 e = 16 * i + j, q = BUF + 16 * e;
        const s32 dx = c.step == 0 ? (s32)(2 * e * 37 % 48) - 24 : (s32)(e % 7);
        const s32 dy = c.step == 0 ? (s32)((2 * e + 1) * 37 % 48) - 32 : -(s32)(e % 5);
        EXPECT_EQ((s16)rf_rd16(SH + 4 * e), dx) << e;
        EXPECT_EQ((s16)rf_rd16(SH + 4 * e + 2), dy) << e;
        const u32 link = e == 0 ? 0u : (q - 16) & 0x00FFFFFFu;
        EXPECT_EQ(rf_rd32(q), 0x03000000u | link) << e;
        EXPECT_EQ(rf_rd32(q + 4), 0x74808080u) << e;
        EXPECT_EQ((s16)rf_rd16(q + 8), -63 + 8 * (s32)j + c.step * dx) << e;
        EXPECT_EQ((s16)rf_rd16(q + 10), c.step * c.step / 2 + 8 * (s32)i - 47 + c.step * dy) << e;
        EXPECT_EQ(rf_rd32(q + 12), 0x733F0000u | (8 * i) << 8 | (128 + 8 * j)) << e;
      }
    EXPECT_EQ(rf_rd32(BUF + 1024), 0x01000000u | ((BUF + 1008) & 0x00FFFFFFu));
    EXPECT_EQ(rf_rd32(BUF + 1028), c.mode);
    EXPECT_EQ(rf_rd32(OT), (BUF + 1024) & 0x00FFFFFFu);
  }
}

TEST(Sbc2Banners, SecondStripShowsItsSecondTemplateOnlyWhenAsked) {
  struct Case {
    s32 step;
    u32 two;
    std::vector<std::array<s32, 3>> pieces;  // skew, x, template offset in the frame
  } cases[] = {
      {2, 0, {{6, 80, 24}}},  // T1 80 wide: hw 40, (40 + 160) x 3 / 5 - 40
      {20, 0, {{0, -40, 24}}},
      {60, 0, {{0, -40, 24}}},
      {38, 1, {{6, -120, 24}, {6, 84, 34}}},  // T2 60 wide: hw 30, (30 + 160) x 3 / 5 - 30
      {45, 1, {{-3, -30, 34}}},
      {60, 1, {{0, -30, 34}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step * 2 + c.two);
    RaceState st;
    st.w16(0x8008E65C + 2, 80);
    st.w16(0x8008E65C + 4, 16);
    st.w16(0x8008E65C + 12, 60);
    st.w16(0x8008E65C + 14, 24);
    st.w16(0x800912DE + 2 * 9, (u16)-3);
    st.w32(0x80171000, (u32)c.step);
    st.w32(SP + 16, 0);
    RaceMocks mk = {{0x800136C4, {0x80180078, 0x801800F0}}};
    RaceRun r = race_run<Sbc2Map, Sbc2Ref>(fn_of("sbc2_strip_banner2_draw"), st, mk,
                                           {0x80160010, 0x80180000, 0x80171000, c.two});
    ASSERT_EQ(r.calls.size(), c.pieces.size());
    for (size_t i = 0; i < c.pieces.size(); i++) {
      EXPECT_EQ(r.calls[i].a[2], (u32)c.pieces[i][0]) << i;
      EXPECT_EQ(r.calls[i].a[3], (u32)c.pieces[i][1]) << i;
      EXPECT_EQ(r.calls[i].stack[0], (u32)(c.pieces[i][2] == 24 ? -40 : -44)) << i;
      EXPECT_EQ(r.calls[i].stack[1], SP - 80 + (u32)c.pieces[i][2]) << i;
    }
    EXPECT_EQ(rf_rd32(0x80171000), (u32)c.step + 1);
  }
}

}  // namespace
