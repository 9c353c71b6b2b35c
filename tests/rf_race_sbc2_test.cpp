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

std::vector<RfIo> writes_of(const std::vector<RfIo> &t) {
  std::vector<RfIo> w;
  for (const RfIo &x : t)
    if (x.write) w.push_back(x);
  return w;
}

// A rider whose words hold small distinct values (so that branches go both
// ways and nothing reads as an overlay address), with its view block, the
// race settings and the player pointer.
RaceState busy_rider() {
  RaceState st;
  st.rider(R);
  for (u32 o = 0; o < rr::SIZE; o += 4) st.w32(R + o, (o * 2654435761u >> 8) & 0x1FF);
  st.ptr(R + 1752, VIEW);
  st.ptr(0x80090DF0, R);
  st.ptr(0x80091034, ST);
  st.w16(ST + 20, 3);
  return st;
}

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
        {m::vsync_wait, 1, 2},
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
    ASSERT_EQ(r.calls.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
      EXPECT_EQ(r.calls[i].addr, want[i][0]) << i;
      for (u32 k = 0; k < want[i][1]; k++) EXPECT_EQ(r.calls[i].a[k], want[i][2 + k]) << i << " a" << k;
      EXPECT_EQ(r.calls[i].sp, f) << i;
    }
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

TEST(Sbc2Copies, TheTwoClutRestoresPutTheSavedCopiesEachTheOtherWay) {
  constexpr u32 A = 0x8009AF58, B = 0x8009AF98;
  struct Case {
    const char *fn;
    u32 which, at768, at784;
  } cases[] = {
      {"sbc2_clut_restore", 1, B, A},        {"sbc2_clut_restore", 2, A, B},  {"sbc2_clut_restore", 0, A, A},
      {"sbc2_clut_restore", 0x10001, B, A},  {"sbc2_clut_restore2", 1, A, B}, {"sbc2_clut_restore2", 2, B, A},
      {"sbc2_clut_restore2", 7, B, B},       {"sbc2_clut_restore2", 0xFFFF0002u, B, A},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fn) + " " + std::to_string(c.which));
    RaceMocks mk = {{race::mlib::LoadImage, {1, 0x55}}};
    RaceRun r = race_run<Sbc2Map, Sbc2Ref>(fn_of(c.fn), RaceState{}, mk, {c.which});
    const u32 rect = SP - 32 + 16;
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].a[0], rect);
    EXPECT_EQ(r.calls[0].a[1], c.at768);
    EXPECT_EQ(r.calls[1].a[0], rect);
    EXPECT_EQ(r.calls[1].a[1], c.at784);
    EXPECT_EQ(r.calls[0].stack[0], 768u | 455u << 16);
    EXPECT_EQ(r.calls[1].stack[0], 784u | 455u << 16);
    EXPECT_EQ(r.calls[1].stack[1], 16u | 1u << 16);
    EXPECT_EQ(r.v0, 0x55u);
  }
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
      {"sbc1_free_ptr", {}, {0x80160000}, {{m::heap_free, 0x80160000}}},
      {"sbc2_free_ptr", {}, {0x80160000}, {{m::heap_free, 0x80160000}}},
      {"sbc1_free_track_bufs", {{0x80090DEC, 0x80161000}, {0x80090FF0, 0x80162000}}, {}, {{m::heap_free, 0x80161000}, {m::heap_free, 0x80162000}}},
      {"sbc2_free_track_bufs", {{0x8009B9A4, 0x80161000}, {0x8009BBB0, 0x80162000}}, {}, {{m::heap_free, 0x80161000}, {m::heap_free, 0x80162000}}},
      {"sbc1_free_bufs_b", {{0x80090028, 1}, {0x8009002C, 2}, {0x80090030, 3}}, {}, {{m::heap_free, 1}, {m::heap_free, 2}, {m::heap_free, 3}}},
      {"sbc2_free_bufs_b", {{0x8009ABE0, 1}, {0x8009ABE4, 2}, {0x8009ABE8, 3}}, {}, {{m::heap_free, 1}, {m::heap_free, 2}, {m::heap_free, 3}}},
      {"sbc1_free_hud_bufs", {{0x80090020, 4}, {0x80090024, 5}}, {}, {{m::heap_free, 4}, {m::heap_free, 5}}},
      {"sbc2_free_hud_bufs", {{0x8009ABD8, 4}, {0x8009ABDC, 5}}, {}, {{m::heap_free, 4}, {m::heap_free, 5}}},
      {"sbc1_free_rpoints", {{0x80090FE0, 6}}, {}, {{m::heap_free, 6}}},
      {"sbc2_free_rpoints", {{0x8009BBA0, 6}}, {}, {{m::heap_free, 6}}},
      {"sbc1_free_dome", {{0x80090068, 7}}, {}, {{m::heap_free, 7}}},
      {"sbc2_free_dome", {{0x8009AC20, 7}}, {}, {{m::heap_free, 7}}},
      {"sbc1_free_race",
       {{0x80090DF0, R}, {R + 18700, 8}, {0x8008EA60, 9}, {0x8008FD18, 10}, {0x8008FD1C, 11}, {0x8008FD38, 12}},
       {},
       {{0x8007A660, 8}, {m::heap_free, 9}, {m::heap_free, R}, {m::heap_free, 10}, {m::heap_free, 11}, {m::heap_free, 12}, {0x800795A0, 0}}},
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
      if (c.calls[i].first != 0x800795A0u) EXPECT_EQ(r.calls[i].a[0], c.calls[i].second) << i;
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

}  // namespace
