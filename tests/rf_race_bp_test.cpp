// BP's copies of the race engine and of SBC2's routines: each registered copy
// against the reference overlay's registered routine through the rig under
// BP's real map.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "race_diff.h"
#include "readable/race/map_bp.h"
#include "readable/race/map_free.h"

extern const GameEntry game_bp_de_sbc1_a[], game_bp_de_sbc1_b[], game_bp_de_sbc1_c[], game_bp_de_sbc1_d[],
    game_bp_de_sbc1_e[], game_bp_de_sbc1_f[], game_bp_de_sbc1_g1[], game_bp_de_sbc1_g3[];

// BP's rows name its tables by their first entries: the 696-byte player
// slots reach furthest.
template <>
inline constexpr u32 racetest::race_table_reach<race::BpMap> = 0x2000;

// FREE's routines are the reference of BP's copies of them.
template <>
struct racetest::RaceRef<race::FreeRef> {
  using Map = race::FreeMap;
};

namespace {

using namespace racetest;

constexpr u32 R = 0x80100000u;     // a rider
constexpr u32 VIEW = 0x80140000u;  // its view block
constexpr u32 ST = 0x80141000u;    // race settings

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

TEST(BpCopies, EveryEngineCopyRunsAsSbc1UnderBpsMap) {
  const GameEntry *const tables[] = {game_bp_de_sbc1_a, game_bp_de_sbc1_b, game_bp_de_sbc1_c, game_bp_de_sbc1_d,
                                     game_bp_de_sbc1_e, game_bp_de_sbc1_f, game_bp_de_sbc1_g1, game_bp_de_sbc1_g3};
  // Routines whose first argument is no rider.
  const std::map<std::string, std::vector<u32>> args = {
      {"player_select", {1}}, {"gauge_level", {2, 100}}, {"set_prim_color", {1, 0, 128, 64}},
      {"setupLights", {1}},   {"buildTrackModel", {}},
  };
  const RaceState st = busy_rider();
  int copies = 0;
  race_mock_all = true;
  for (const GameEntry *t : tables)
    for (const GameEntry *e = t; e->fn; e++, copies++) {
      const std::string n = std::string(e->name).substr(3);
      SCOPED_TRACE(n);
      const GameEntry *ref = rf_entry(("sbc1_" + n).c_str());
      ASSERT_NE(ref, nullptr);
      auto g = args.find(n);
      race_diff<BpMap>(ref->fn, e->fn, st, {}, g == args.end() ? std::vector<u32>{R, 1, 2, 0} : g->second, e->mask);
    }
  race_mock_all = false;
  EXPECT_EQ(copies, 117);
}

// The copies of SBC2's routines, each against SBC2's own on a state at
// SBC2's addresses: a times panel of every mode, a rider hitting the models
// of three segments through both object kinds, crossings both ways.
TEST(BpCopies, Sbc2CopiesRunAsSbc2UnderBpsMap) {
  constexpr u32 SEGS = 0x8009B700, OBJS = 0x8009B800, TMDS = 0x8009B900, P = 0x80132000, Q = 0x80132100;
  RaceState st;
  st.rider(R);
  st.ptr(0x8009B988, SEGS);
  st.w16(SEGS + 12, 1);
  st.w16(SEGS + 14, 0xFFFF);
  st.w16(SEGS + 16, 2);
  for (u32 s = 0; s < 3; s++) {
    st.w32(SEGS + 56 * s, 1000 * s);
    st.w32(SEGS + 56 * s + 8, 2000 * s);
    st.ptr(SEGS + 56 * s + 32, OBJS + 16 * s);
    st.ptr(SEGS + 56 * s + 44, OBJS + 16 * s);
    st.ptr(OBJS + 16 * s + 8, TMDS + 32 * s);
    // One triangle per model: vertices at (0, -100), (0, 100), (-200, 0).
    st.ptr(TMDS + 32 * s, 0x8009BA00);
    st.ptr(TMDS + 32 * s + 16, 0x8009BB00);
    st.w32(TMDS + 32 * s + 20, 1);
  }
  st.w32(0x8009BA04, 0xFF9Cu);
  st.w32(0x8009BA0C, 100);
  st.w32(0x8009BA10, 0xFF38u);
  st.w8(0x8009BB03, 32);
  st.w16(0x8009BB0C, 1);
  st.w16(0x8009BB0E, 2);
  st.w16(R + 1840, 12);
  st.w16(R + 1842, 30);
  st.w32(P, 50);
  st.w32(P + 8, 10);
  st.w32(P + 16, 0xFFFFFFCEu);
  st.w32(P + 24, 5);
  // Short points (x, z): a line across x = 0 and one along it.
  st.w32(Q, 50);
  st.w32(Q + 8, 0xFFCEu);
  st.w32(Q + 20, 0xFF9Cu);
  st.w32(Q + 28, 100);
  // Times of three laps, jump records, the race settings and the HUD table.
  for (u32 i = 0; i < 4; i++) st.w32(0x80133000 + 4 * i, 1000 + 1500 * i * i);
  for (u32 i = 0; i < 3; i++) st.w32(0x80133100 + 52 * i + 20, 40 + i);
  st.ptr(0x8009BBFC, ST);
  st.w16(ST + 20, 4);
  st.ptr(0x8009B9A0, 0x80133400);
  for (u32 i = 0; i < 16; i++) st.w32(0x80133400 + 4 * i, 700 + i);
  st.w32(0x8009BBC0, 5);
  const RaceMocks mk = {{0x800702B4, {3, 5, 0xFFFFFFFFu, 1}}, {0x80073414, {0xFFFFFFFFu, 0xFFFFFFFEu, 0}},
                        {0x800600C8, {77}}};
  const u32 S = RF_SP + 16;
  struct Case {
    const char *name;
    std::vector<u32> args, stack;
    size_t calls;  // so that the state is seen to reach the callees
  } cases[] = {
      {"object_collide", {R, P, P + 16, 0}, {0}, 4},
      {"object_collide", {R, P, P + 16, 1}, {1}, 5},
      {"object_collide", {R, P, P + 16, 2}, {1}, 5},
      {"model_edge_hit", {TMDS, Q, Q + 8, P + 32}, {P + 40, 1}, 3},
      {"model_edge_hit", {TMDS + 32, Q, Q + 8, P + 32}, {P + 40, 0}, 3},
      {"segment_cross16", {Q, Q + 8, Q + 16, Q + 24}, {P + 32}, 0},
      {"segment_cross16", {Q, Q + 8, Q + 24, Q + 16}, {P + 32}, 0},
      {"segment_cross16", {Q, Q + 16, Q + 8, Q + 24}, {P + 32}, 0},
      {"drawRaceHud", {0x80134000, 0x80133000, 2, 0x80133100}, {3, 200, 120, 0, 9}, 7},
      {"drawRaceHud", {0x80134000, 0x80133000, 5, 0x80133100}, {3, 200, 120, 2, 9}, 4},
      {"drawRaceHud", {0x80134000, 0x80133000, 1, 0x80133100}, {3, 200, 120, 3, 9}, 4},
      {"drawRaceHud", {0x80134000, 0x80133000, 3, 0x80133100}, {3, 200, 120, 4, 9}, 5},
      {"drawRaceHud", {0x80134000, 0x80133000, 3, 0x80133100}, {3, 200, 120, 5, 9}, 2},
      {"drawRaceHud", {0x80134000, 0x80133000, 3, 0x80133100}, {3, 200, 120, 0xFFFFFFFFu, 9}, 0},
  };
  race_mock_all = true;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.args[3]) + " " + std::to_string(c.stack[0]));
    RaceState at = st;
    for (size_t i = 0; i < c.stack.size(); i++) at.w32(S + 4 * (u32)i, c.stack[i]);
    const GameEntry *ref = rf_entry(("sbc2_" + std::string(c.name)).c_str()), *e = rf_entry(("bp_" + std::string(c.name)).c_str());
    ASSERT_TRUE(ref && e);
    RaceRun r = race_diff<BpMap, Sbc2Ref>(ref->fn, e->fn, at, mk, c.args, e->mask);
    EXPECT_EQ(r.calls.size(), c.calls);
  }
  race_mock_all = false;
}

// The announcement, whole: what it queues for each voice set and number,
// from a frame 24 bytes down, and nothing (not even a frame) for a negative
// number.
TEST(BpCopies, SayFoldsTheSmallCharactersCues) {
  struct Case {
    s32 n;
    u32 set;
    s32 queued;  // -1: nothing
  } cases[] = {{29, 5, 26}, {31, 5, 26}, {33, 5, 26}, {34, 5, 27}, {0, 5, 27}, {28, 6, 27},
               {30, 6, 26}, {34, 4, 34}, {3, 0, 3},   {-1, 5, -1}, {-1, 4, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.set));
    RaceRun r = race_run<BpMap, FreeRef>(rf_entry("bp_say")->fn, RaceState{}, {{0x80016AB0}}, {(u32)c.n, c.set});
    EXPECT_TRUE(r.trace.empty());
    if (c.queued < 0) {
      EXPECT_TRUE(r.calls.empty());
      continue;
    }
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].a[0], 0x10000u);
    EXPECT_EQ(r.calls[0].a[1], (u32)c.queued);
    EXPECT_EQ(r.calls[0].sp, RF_SP - 24);
  }
}

// The powder snow against FREE's own on its points, held or falling: BP's
// points and count where FREE keeps its particles.
TEST(BpCopies, SnowRunsAsFreesOnBpsRandomPoints) {
  constexpr u32 PTS = 0x80150000, W = 0x80151000, OT = 0x80152000, PK = 0x80160000;
  RaceState st;
  st.ptr(0x800A3F98, PTS);
  st.w32(0x800A3D80, 4);
  const u32 last[4] = {0x00050005u, 0x7FFF7FFFu, 0x00900090u, 0xFFFEFFFDu};
  for (u32 i = 0; i < 4; i++) {
    st.w32(PTS + 12 * i, 0x01000100u * (i + 1));
    st.w32(PTS + 12 * i + 4, 0x300 + 16 * i);
    st.w32(PTS + 12 * i + 8, last[i]);
  }
  st.w32(OT, 8);
  st.w32(OT + 4, OT + 64);
  st.w32(0x80058E0C, PK);
  race_mock_all = true;
  for (u32 hold : {0u, 1u}) {
    SCOPED_TRACE(hold);
    RaceState at = st;
    at.w32(RF_SP + 20, W);
    at.w32(RF_SP + 24, hold);
    RaceRun r = race_diff<BpMap, FreeRef>(rf_entry("free_draw_snow")->fn, rf_entry("bp_draw_snow")->fn, at, {},
                                          {OT, 5, 0xFFFFFFFEu, 3});
    EXPECT_GT(r.trace.size(), 100u);
  }
  race_mock_all = false;
}

// BP's own table: the routines that are the engine's (or SBC2's) with BP's
// addresses, against their reference through the rig.
TEST(BpOwn, CopiesRunAsTheirReferenceUnderBpsMap) {
  struct Case {
    const char *bp, *ref;
    std::vector<u32> args;
  } sbc1[] = {
      {"bp_nop", "sbc1_nop", {}},
      {"bp_return_zero", "sbc1_pads_hook", {}},
      {"bp_free_ptr", "sbc1_free_ptr", {0x80123450}},
      {"bp_free_dome", "sbc1_free_dome", {}},
      {"bp_free_snow", "sbc1_free_rpoints", {}},
      {"bp_free_track_bufs", "sbc1_free_track_bufs", {}},
      {"bp_free_bufs_a", "sbc1_free_hud_bufs", {}},
      {"bp_allocTrackBuffers", "sbc1_allocTrackBuffers", {}},
      {"bp_sort_start_banner", "sbc1_8006BB44", {VIEW, R + 1992, 0}},
      {"bp_clut_restore", "sbc1_clut_restore", {1}},
      {"bp_clut_restore", "sbc1_clut_restore", {2}},
      {"bp_rotate_vector_l", "sbc1_rotate_vector_l", {R + 44, R + 64}},
      {"bp_anim_group", "sbc1_anim_group", {9, R + 600, 1, 2}},
      {"bp_anim_group_undo", "sbc1_anim_group_undo", {9, R + 600, 1, 2}},
      {"bp_rider_nudge", "sbc1_rider_nudge2", {R, 2}},
  };
  RaceState st = busy_rider();
  st.ptr(0x8008FDAC, 0x80142000);
  st.ptr(0x8008FDB0, 0x80142100);
  st.w32(0x80142008, 3);
  st.w16(0x80142104, 2);
  for (u32 w : {0x80090068u, 0x80090FE0u, 0x80090DECu, 0x80090FF0u, 0x80090020u, 0x80090024u})
    st.w32(w, 0x80150000 + (w & 0xFFF));
  st.w32(0x80058E0C, 0x80160000);
  st.w32(R + 600 + 4, 3);
  st.w16(R + 600 + 2, 2);
  st.w32(0x80091070, 0x00300020);
  st.w32(0x80091074, 0x10);
  const RaceMocks mk = {{0x8001F270, {0x80170000, 0x80171000}}, {0x80089B5C, {R + 700, R + 720}},
                        {0x8008A5D8, {R + 700, R + 720}}};
  race_mock_all = true;
  for (const Case &c : sbc1) {
    SCOPED_TRACE(c.bp);
    const GameEntry *e = rf_entry(c.bp), *ref = rf_entry(c.ref);
    ASSERT_TRUE(e && ref);
    race_diff<BpMap>(ref->fn, e->fn, st, mk, c.args, e->mask);
  }
  // SBC2's follow camera and rider matrices, on SBC2's layout.
  RaceState s2;
  s2.rider(R);
  for (u32 o = 0; o < SBC2_RIDER_SIZE; o += 4) s2.w32(R + o, (o * 2654435761u >> 8) & 0x1FF);
  s2.ptr(R + 1752, VIEW);
  for (u32 i = 0; i < 4; i++)
    for (u32 k = 0; k < 3; k++) s2.w32(VIEW + 300 + 24 * i + 4 * k, 100 * i * i + 40 * k);
  s2.w32(VIEW + 396, 2);
  s2.w16(VIEW + 132, 300);
  s2.w16(VIEW + 134, 100);
  const RaceMocks m2 = {{0x8001F97C, {50}}, {0x80025630, {300, 1000}}, {0x8006220C, {120}}};
  for (u32 hold : {0u, 1u})
    for (u32 speed : {0u, 1000u}) {
      SCOPED_TRACE("camera_follow " + std::to_string(hold) + " " + std::to_string(speed));
      race_diff<BpMap, Sbc2Ref>(rf_entry("sbc2_camera_follow")->fn, rf_entry("bp_camera_follow")->fn, s2, m2,
                                {R, speed, hold});
    }
  race_diff<BpMap, Sbc2Ref>(rf_entry("sbc2_riderRotMatrices")->fn, rf_entry("bp_riderRotMatrices")->fn, s2, {}, {R});
  race_mock_all = false;
}

}  // namespace
