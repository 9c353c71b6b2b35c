// Each overlay's map against the overlay's own figures. A wrong row of a map
// is invisible to the differential rig (both instances run under it), so
// every routine pair, every member of every record row, every single global
// and the rider layout are checked here, and so are the registered rows: an
// engine routine's registered address must be where the map puts it.
// Another overlay joins with a figures table of its own and one line in
// MapFigures.OverlaysMatchTheirFigures.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "rf_harness.h"
#include "readable/kit.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"

namespace {

using namespace race;

struct Pair {
  u32 from, to;
};
struct Record {
  u32 first;  // reference address of the record's first member
  u32 by;     // the overlay's address minus the reference's
  std::vector<u32> members;
};
struct Figures {
  std::vector<Pair> routines;
  std::vector<Record> records;
  std::vector<Pair> globals;  // single globals outside the records
  std::vector<Pair> fields;   // rider-record offsets
  // Registered copies: the reference routine's name and the overlay's.
  std::vector<std::pair<const char *, const char *>> registered;
};

// What the map gets wrong, one line each.
template <class M>
std::vector<std::string> map_faults(const Figures &f) {
  std::vector<std::string> out;
  char b[160];
  auto want = [&](const MapTable &t, const char *kind, u32 from, u32 to) {
    u32 v = 0;
    if (!map_try(t, from, &v)) {
      snprintf(b, sizeof b, "%s %08x: not in the map (want %08x)", kind, from, to);
      out.push_back(b);
    } else if (v != to) {
      snprintf(b, sizeof b, "%s %08x: map gives %08x, want %08x", kind, from, v, to);
      out.push_back(b);
    }
  };
  for (const Pair &p : f.routines) want(M::fns, "routine", p.from, p.to);
  for (const Record &r : f.records)
    for (u32 m : r.members) want(M::gls, "global", r.first + m, r.first + m + r.by);
  for (const Pair &p : f.globals) want(M::gls, "global", p.from, p.to);
  for (const Pair &p : f.fields) want(M::rfs, "rider field", p.from, p.to);
  for (auto [ref, own] : f.registered) {
    const GameEntry *a = rf_entry(ref), *o = rf_entry(own);
    if (!a || !o) {
      out.push_back(std::string(a ? own : ref) + ": not registered");
      continue;
    }
    u32 v = 0;
    if (map_try(M::fns, a->addr, &v) && v != o->addr) {
      snprintf(b, sizeof b, "%s at %08x, the map puts %s at %08x", own, o->addr, ref, v);
      out.push_back(b);
    }
  }
  return out;
}

// ---- SBC2 -------------------------------------------------------------------

const Figures &sbc2_figures() {
  static const Figures f = {
      {
          {0x8005D6A4, 0x8005DC38}, {0x8005DAC8, 0x8005E1F0}, {0x8005E93C, 0x8005F0F8},
          {0x8005EBEC, 0x8005F4D8}, {0x8005F7BC, 0x80060548}, {0x80060054, 0x80061D9C},
          {0x800601E0, 0x80061F28}, {0x80060478, 0x800621C0}, {0x80061B04, 0x800638C0},
          {0x80063780, 0x8006545C}, {0x80063B04, 0x800657E0}, {0x80064050, 0x80065DAC},
          {0x80064B94, 0x80066894}, {0x8006500C, 0x80066D50}, {0x8006524C, 0x80066F90},
          {0x80069010, 0x8006AD00}, {0x8006A1EC, 0x8006B380}, {0x8006A27C, 0x8006B410},
          {0x8006A78C, 0x8006B920}, {0x8006ACA0, 0x8006BE34}, {0x8006C35C, 0x8006D720},
          {0x8006C570, 0x8006D934}, {0x8006CE5C, 0x8006E220}, {0x8006CF6C, 0x8006E330},
          {0x8006DC8C, 0x8006F050}, {0x8006DF90, 0x8006F354}, {0x8006EB98, 0x8006FF5C},
          {0x8006F508, 0x800708CC}, {0x8006F5F4, 0x800709B8}, {0x8006F6E8, 0x80070AAC},
          {0x8006FD50, 0x80071114}, {0x8006FF70, 0x80071334}, {0x800701BC, 0x80071580},
          {0x80070418, 0x800717DC}, {0x80070868, 0x80071C2C}, {0x80070DA8, 0x8007216C},
          {0x80071478, 0x80072860}, {0x80071BA4, 0x80072F8C}, {0x80071D38, 0x80073120},
          {0x8007232C, 0x80073714}, {0x80072CA0, 0x80074088}, {0x80074894, 0x800758BC},
          {0x80074AA8, 0x80075AD0}, {0x80075A94, 0x80076ABC}, {0x80075CD0, 0x80076CF8},
          {0x8007617C, 0x800770F4}, {0x800764FC, 0x80077474}, {0x8007663C, 0x800775B4},
          {0x80076778, 0x800776F0}, {0x80076B6C, 0x80077AE4}, {0x80079C28, 0x8007AB10},
          {0x8007A5D8, 0x8007B4C0}, {0x8007A680, 0x8007B568}, {0x8007A930, 0x8007B818},
          {0x8007AB0C, 0x8007B9F4}, {0x8007D6F0, 0x8007E5D8}, {0x8007D77C, 0x8007E664},
          {0x8007D814, 0x8007E6FC}, {0x8007D8A8, 0x8007E790}, {0x8007DBA8, 0x8007EA90},
          {0x8007EB44, 0x8007FA2C}, {0x8007ECE4, 0x8007FBCC}, {0x8007FA78, 0x80080960},
          {0x80080218, 0x80081100}, {0x80080788, 0x80081670}, {0x800809E8, 0x800818D0},
          {0x80080AD4, 0x800819BC}, {0x80080B94, 0x80081A7C}, {0x80084A20, 0x800871BC},
          {0x80084A98, 0x80087234}, {0x80084C44, 0x800873E0}, {0x80085000, 0x8008779C},
          {0x800854F0, 0x80087C8C}, {0x80085768, 0x80087F04}, {0x80086230, 0x800889CC},
          {0x800868BC, 0x80089058}, {0x800870C0, 0x8008985C}, {0x800873CC, 0x80089B68},
          {0x80087B40, 0x8008A2DC}, {0x80087ECC, 0x8008A668}, {0x80087F24, 0x8008A6C0},
          {0x800886BC, 0x8008AE58}, {0x800888C0, 0x8008B05C}, {0x80088BE8, 0x8008B384},
          {0x80088C3C, 0x8008B3D8}, {0x80088F1C, 0x8008B6B8}, {0x80089044, 0x8008B7E0},
          {0x80089250, 0x8008B9EC}, {0x80089690, 0x8008BE2C}, {0x80089714, 0x8008BEB0},
          {0x80089AB8, 0x8008C254}, {0x80089B5C, 0x8008C2F8}, {0x8008A144, 0x8008C8E0},
          {0x8008A24C, 0x8008C9E8}, {0x8008A318, 0x8008CAB4}, {0x8008A3B4, 0x8008CB50},
          {0x8008A534, 0x8008CCD0}, {0x8008A5D8, 0x8008CD74},
          // The player view, the course walk, the speed update, the control.
          {0x8005EA98, 0x8005F254}, {0x80060174, 0x80061EBC}, {0x80061694, 0x80063430},
          {0x8005DC2C, 0x8005E354}, {0x8005DB88, 0x8005E2B0}, {0x800789BC, 0x800798A4},
          {0x80079694, 0x8007A57C}, {0x8007A058, 0x8007AF40}, {0x8005E448, 0x8005EC04},
          {0x8005E6D0, 0x8005EE8C}, {0x8005DD7C, 0x8005E4C4}, {0x8005E810, 0x8005EFCC},
          {0x8005E598, 0x8005ED54}, {0x80083F4C, 0x800866E8}, {0x8006AA38, 0x8006BBCC},
          {0x8006A2D4, 0x8006B468}, {0x800624BC, 0x80064278}, {0x80062660, 0x8006441C},
          {0x80062458, 0x80064214}, {0x80061ECC, 0x80063C88}, {0x8006A544, 0x8006B6D8},
          {0x8006213C, 0x80063EF8}, {0x80069E4C, 0x8006AFE0}, {0x800692C8, 0x8006AFB8},
          {0x80069284, 0x8006AF74}, {0x800622F0, 0x800640AC}, {0x8006A8C0, 0x8006BA54},
          {0x80068E78, 0x8006ABD4},
      },
      {
          {0x8008AA88, 0x279C, {0, 2}},
          {0x8008ABB4, 0x293C, {0}},
          {0x8008ABBC, 0x293C, {0}},
          {0x8008ABC0, 0x293C, {0}},
          {0x8008AC38, 0x293C, {0}},
          {0x8008AC58, 0x293C, {0, 3, 4, 7, 8, 11}},
          {0x8008B4E0, 0x2794, {0, 5}},
          {0x8008B4EC, 0x2794, {0}},
          {0x8008BD28, 0x26D4, {0}},
          {0x8008BD48, 0x26D0, {0, 8}},
          {0x8008BE80, 0x26D0, {0, 20, 40, 60, 80, 100}},
          {0x8008BF08, 0x26D0, {0, 2, 4, 48, 50, 52}},
          {0x8008C2D8, 0x28B0, {0}},
          {0x8008C2DC, 0x2930, {0}},
          {0x8008C6E0, 0x2930, {0, 1, 2}},
          {0x8008C7A0, 0x29E0, {0}},
          {0x8008C904, 0x29E0, {0}},
          {0x8008C90C, 0x29E0, {0}},
          {0x8008C940, 0x29E0, {0}},
          {0x8008C960, 0x29E0, {0}},
          {0x8008C970, 0x29E0, {0, 2}},
          {0x8008C9FC, 0x29E0, {0, 3, 6, 9}},
          {0x8008CADC, 0x29E0, {0, 2}},
          {0x8008CAE0, 0x29E0, {0, 40, 140, 260, 320, 400}},
          {0x8008CC98, 0x29E0, {0, 4, 6, 10}},
          {0x8008CD10, 0x29E0, {0, 2}},
          {0x8008CD18, 0x29E0, {0}},
          {0x8008E848, 0x29E0, {0}},
          {0x8008E8FE, 0x29E0, {0}},
          {0x8008E928, 0x29E0, {0, 4}},
          {0x8008E9C0, 0x29E0, {0}},
          {0x8008E9DC, 0x29E8, {0, 2, 4, 6, 10, 22, 26}},
          {0x8008EA5C, 0x29FC, {0}},
          {0x8008FCF0, 0xABBC, {0, 4, 48, 50, 52, 56, 58, 60, 62, 64, 66, 88}},
          {0x8008FDA8, 0xABC8, {0, 4, 8}},
          {0x8008FE40, 0xABB8, {0, 4, 6, 12, 14, 20, 22, 28, 36, 40, 44, 45, 56, 64, 68, 72, 76, 80, 84, 88, 92, 96, 100, 104, 108, 116, 120, 124, 128}},
          {0x8008FFBC, 0xABB8, {0, 4, 12, 20, 24, 60}},
          {0x80090000, 0x10000, {0}},
          {0x80090020, 0xABB8, {0, 4, 8, 12, 16, 20, 72, 76, 77, 78, 88, 92, 96, 100, 104}},
          {0x8009010C, 0xABB8, {0, 2, 4, 8, 10, 12, 32, 34, 36, 64, 66, 138, 210, 282}},
          {0x80090258, 0xABB8, {0}},
          {0x800903A0, 0xABB8, {0}},
          {0x800903E0, 0xABB8, {0}},
          {0x80090AC8, 0xABB8, {0}},
          {0x80090AD8, 0xABB8, {0}},
          {0x80090D98, 0xABB8, {0, 16, 32}},
          {0x80090DC8, 0xABB8, {0, 4, 8, 12, 16, 24, 26, 28, 36, 40}},
          {0x80090DFC, 0xABC0, {0, 4, 8, 12, 16, 20, 24, 25, 26, 27, 32, 33, 34, 36, 38, 40, 52, 54, 56, 60, 64, 68}},
          {0x80090FB0, 0xABC0, {0, 4, 8, 12, 13, 14, 48, 52, 56, 60, 64, 68, 72, 76, 80, 84, 88, 92, 96, 104, 112}},
          {0x8009102C, 0xABC8, {0, 2, 8, 12, 20, 28, 32, 36, 40, 44, 48, 52, 56, 68, 70, 72, 76}},
          {0x80091184, 0xABC8, {0, 4, 12, 16, 20, 24, 28, 32, 36, 40, 44, 76, 84}},
      },
      {
          // Engine globals whose SBC2 value the race logic gives, outside the
          // records (view flag after SBC2's three rider pointers, options,
          // entrant and view blocks, fades, effect switch, models, tables).
          {0x80090DF4, 0x8009B9B4}, {0x80091028, 0x8009BBE8}, {0x8008EA60, 0x8009145C}, {0x8008EA64, 0x80091468},
          {0x8008EA68, 0x8009146C}, {0x8008EAE8, 0x800914EC}, {0x8008EDE8, 0x800917EC}, {0x8008F7E8, 0x800921EC},
          {0x8008FD4C, 0x8009A908}, {0x8008FD5C, 0x8009A918}, {0x8008FD6C, 0x8009A928}, {0x8008FD78, 0x8009A934},
          {0x8008FD84, 0x8009A940}, {0x8008FDA0, 0x8009A968}, {0x8008FDA4, 0x8009A96C}, {0x8008FDC4, 0x8009A988},
          {0x8008FDC8, 0x8009A98C}, {0x8008FDD8, 0x8009A99C}, {0x8008FE28, 0x8009A9EC}, {0x8008C898, 0x8008F278},
          {0x8008C7CC, 0x8008F1AC}, {0x8008C818, 0x8008F1F8}, {0x8008C908, 0x8008F2E8}, {0x8008C2E0, 0x8008EC10},
          {0x8008AAAC, 0x8008D3BC}, {0x8008FD9C, 0x8009A960}, {0x8008B2F4, 0x8008DC10}, {0x8008B2F8, 0x8008DC14},
          {0x8008C9F4, 0x8008F3D4},
          // ... and inside them, as the race logic names them.
          {0x80090DF0, 0x8009B9A8}, {0x80090DD0, 0x8009B988}, {0x80090FEC, 0x8009BBAC}, {0x80091034, 0x8009BBFC},
          {0x80090DCC, 0x8009B984}, {0x8008FD38, 0x8009A8F4}, {0x8008FD04, 0x8009A8C0}, {0x8008FD18, 0x8009A8D4},
          {0x8008FD1C, 0x8009A8D8}, {0x80090FE4, 0x8009BBA4}, {0x8008FD20, 0x8009A8DC}, {0x8008FD2C, 0x8009A8E8},
          {0x80090DD4, 0x8009B98C}, {0x800911B0, 0x8009BD78}, {0x8008EA00, 0x800913E8}, {0x8008EA08, 0x800913F0},
          {0x8008FD48, 0x8009A904}, {0x8008C6E0, 0x8008F010}, {0x8008C760, 0x8008F090}, {0x80091068, 0x8009BC30},
          {0x80091030, 0x8009BBF8}, {0x8008FFD0, 0x8009AB88}, {0x8008FFD4, 0x8009AB8C}, {0x8008FFF8, 0x8009ABB0},
          {0x8009118C, 0x8009BD54}, {0x80091004, 0x8009BBC4}, {0x80090DEC, 0x8009B9A4}, {0x80090FF0, 0x8009BBB0},
          {0x8009002C, 0x8009ABE4}, {0x80090030, 0x8009ABE8}, {0x8008E9E4, 0x800913CC}, {0x8008FD40, 0x8009A8FC},
          {0x8008FD44, 0x8009A900}, {0x8008FE80, 0x8009AA38}, {0x8008FD3C, 0x8009A8F8}, {0x8009103C, 0x8009BC04},
          {0x80090FE0, 0x8009BBA0}, {0x80090068, 0x8009AC20},
      },
      {{0, 0}, {40, 40}, {2040, 2040}, {2043, 2043}, {2044, 2060}, {2120, 2136}, {2184, 2200}, {2190, 2206},
       {3120, 3136}, {3148, 3164}, {3156, 3172}, {3260, 3276}, {3592, 3608}, {18608, 18624}, {18640, 18656},
       {18656, 18672}, {18672, 18688}, {18700, 18716}, {18706, 18722}, {18708, 18724}, {18712, 18728},
       {18715, 18731}},
      {{"sbc1_apply_gravity", "sbc2_apply_gravity"}, {"sbc1_camera_push", "sbc2_camera_push"},
       {"sbc1_init_camera", "sbc2_init_camera"}, {"sbc1_set_camera_mode", "sbc2_set_camera_mode"},
       {"sbc1_attach_camera", "sbc2_attach_camera"}, {"sbc1_reset_objects", "sbc2_reset_objects"},
       {"sbc1_80063780", "sbc2_80063780"}, {"sbc1_resetRider", "sbc2_resetRider"},
       {"sbc1_poolAlloc", "sbc2_poolAlloc"}, {"sbc1_anim_set", "sbc2_anim_set"},
       {"sbc1_riderStats", "sbc2_riderStats"}, {"sbc1_placeInSegment", "sbc2_placeInSegment"},
       {"sbc1_8006A1EC", "sbc2_8006A1EC"}, {"sbc1_checksum", "sbc2_checksum"},
       {"sbc1_axisLatch", "sbc2_axisLatch"}, {"sbc1_drawShadow", "sbc2_drawShadow"},
       {"sbc1_setupCourseSpecials", "sbc2_setupCourseSpecials"}, {"sbc1_rider_step_rail", "sbc2_rider_step_rail"},
       {"sbc1_rider_move", "sbc2_rider_move"}, {"sbc1_groundHeight", "sbc2_groundHeight"},
       {"sbc1_seg_subdiv", "sbc2_seg_subdiv"}, {"sbc1_findSegment", "sbc2_findSegment"},
       {"sbc1_groundProbe", "sbc2_groundProbe"}, {"sbc1_projectOnGround", "sbc2_projectOnGround"},
       {"sbc1_slopeAngle", "sbc2_slopeAngle"}, {"sbc1_groundContact", "sbc2_groundContact"},
       {"sbc1_collide", "sbc2_collide"}, {"sbc1_col_seen_clear", "sbc2_col_seen_clear"},
       {"sbc1_segment_cross", "sbc2_segment_cross"}, {"sbc1_slot_clear", "sbc2_slot_clear"},
       {"sbc1_screen_sprite2_set", "sbc2_screen_sprite2_set"}, {"sbc1_draw_marker", "sbc2_draw_marker"},
       {"sbc1_screen_sprite_set", "sbc2_screen_sprite_set"}, {"sbc1_quad_set", "sbc2_quad_set"},
       {"sbc1_sprite_add", "sbc2_sprite_add"}, {"sbc1_particles_emit", "sbc2_particles_emit"},
       {"sbc1_particles_reset", "sbc2_particles_reset"}, {"sbc1_banner_draw", "sbc2_banner_draw"},
       {"sbc1_slide_sound", "sbc2_slide_sound"}, {"sbc1_texture_scroll", "sbc2_texture_scroll"},
       {"sbc1_points_close", "sbc2_points_close"}, {"sbc1_sort_ft3_nl", "sbc2_sort_ft3_nl"},
       {"sbc1_sort_gt3", "sbc2_sort_gt3"}, {"sbc1_sort_ft3", "sbc2_sort_ft3"},
       {"sbc1_length_2d", "sbc2_length_2d"}, {"sbc1_dist2d", "sbc2_dist2d"}, {"sbc1_text_sprt", "sbc2_text_sprt"},
       {"sbc1_set_prim_color", "sbc2_set_prim_color"}, {"sbc1_rotate_vector_l", "sbc2_rotate_vector_l"},
       {"sbc1_rotate_vector", "sbc2_rotate_vector"}, {"sbc1_set_rotation", "sbc2_set_rotation"},
       {"sbc1_preset_packets", "sbc2_preset_packets"}, {"sbc1_add_sprt", "sbc2_add_sprt"},
       {"sbc1_add_mode", "sbc2_add_mode"}, {"sbc1_anim_group", "sbc2_anim_group"},
       {"sbc1_anim_command", "sbc2_anim_command"}, {"sbc1_find_object", "sbc2_find_object"},
       {"sbc1_alloc_object", "sbc2_alloc_object"}, {"sbc1_swap_objects", "sbc2_swap_objects"},
       {"sbc1_anim_group_undo", "sbc2_anim_group_undo"}, {"sbc1_anim_command_undo", "sbc2_anim_command_undo"}},
  };
  return f;
}

// A map with one row planted wrong: the clear colours where another figure
// puts them, four bytes off.
constexpr auto PLANTED_PAIRS = [] {
  std::array<MapPair, std::size(SBC2_GL_PAIRS) + 1> a{};
  a[0] = {0x8008C6E0, 0x8008F014};
  for (size_t i = 0; i < std::size(SBC2_GL_PAIRS); i++) a[i + 1] = SBC2_GL_PAIRS[i];
  return a;
}();
struct PlantedSbc2Map : Sbc2Map {
  static constexpr MapTable gls{PLANTED_PAIRS.data(), (int)PLANTED_PAIRS.size(), SBC2_GL_RUNS,
                                (int)std::size(SBC2_GL_RUNS), false, 0, 0};
};
// ... and one that lost its last twenty routine pairs.
struct ShortSbc2Map : Sbc2Map {
  static constexpr MapTable fns{SBC2_FN_PAIRS, (int)std::size(SBC2_FN_PAIRS) - 20, nullptr, 0, false, 0, 0};
};

TEST(MapFigures, OverlaysMatchTheirFigures) {
  for (const std::string &s : map_faults<Sbc2Map>(sbc2_figures())) ADD_FAILURE() << "sbc2: " << s;
}

TEST(MapFigures, PlantedWrongRowsAreFound) {
  EXPECT_EQ(map_faults<PlantedSbc2Map>(sbc2_figures()),
            (std::vector<std::string>{"global 8008c6e0: map gives 8008f014, want 8008f010",
                                      "global 8008c6e0: map gives 8008f014, want 8008f010"}));  // member, figure
  std::vector<std::string> lost = map_faults<ShortSbc2Map>(sbc2_figures());
  EXPECT_EQ(lost.size(), 20u);
  EXPECT_EQ(lost[0], "routine 80087b40: not in the map (want 8008a2dc)");
}

}  // namespace
