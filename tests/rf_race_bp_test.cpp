// BP's copies of the race engine and of SBC2's routines: each registered copy
// against the reference overlay's registered routine through the rig under
// BP's real map.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "race_copies.h"
#include "readable/race/map_bp.h"
#include "readable/race/map_free.h"

extern const GameEntry game_bp_de_sbc1_a[], game_bp_de_sbc1_b[], game_bp_de_sbc1_c[], game_bp_de_sbc1_d[],
    game_bp_de_sbc1_e[], game_bp_de_sbc1_f[], game_bp_de_sbc1_g1[], game_bp_de_sbc1_g3[];

// BP's rows name its tables by their first entries: the 696-byte player
// slots reach furthest.
template <>
inline constexpr u32 racetest::race_table_reach<race::BpMap> = 0x2000;

// Built and tested, not registered (its table file says why).
void bp_resetRecord_(void);

namespace {

using namespace racetest;

constexpr u32 R = 0x80100000u;     // a rider
constexpr u32 VIEW = 0x80140000u;  // its view block
constexpr u32 ST = 0x80141000u;    // race settings

// The rig's busy rider at BP's test addresses.
RaceState busy_rider() { return race_busy_rider(R, VIEW, ST); }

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
  // The copy that waits for the game's address of the counter it clears.
  const GameEntry *ref = rf_entry("sbc1_resetRecord");
  ASSERT_NE(ref, nullptr);
  race_diff<BpMap>(ref->fn, bp_resetRecord_, st, {}, {R, 1, 2, 0}, ref->mask);
  race_mock_all = false;
  EXPECT_EQ(copies, 116);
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

// The collision reset, whole, by course: the course's entry, the cue words,
// the start zones and the speed glow switched off.
TEST(BpOwn, CollisionResetByCourse) {
  struct Case {
    u16 course, zone_a, zone_b;
    s16 first, second;  // the entry's s16 +0 and +6
  } cases[] = {{0, 1, 1, 3, -2}, {10, 3, 3, -1, 0}, {14, 76, 76, 0, 5}, {1, 1, 4, -7, -7}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.course);
    RaceState st;
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, c.course);
    const u32 e = 0x80098318 + 12u * c.course;
    st.w16(e, (u16)c.first);
    st.w16(e + 6, (u16)c.second);
    RaceRun r = race_run<BpMap>(rf_entry("bp_col_reset")->fn, st, {{0x80071BA4}}, {});
    const std::vector<RfIo> w = {
        {0x8009EE88, 0, 4, 1},  {0x8009EE98, e, 4, 1},          {e + 4, c.first >= 0 ? 0xFFFFu : 0, 2, 1},
        {e + 10, c.second >= 0 ? 0xFFFFu : 0, 2, 1},              {0x8009EE8C, 0, 4, 1},
        {0x8009EE90, 0xFFFFFFFFu, 4, 1}, {0x8009EE94, 0, 4, 1},   {0x800A0020, 0, 4, 1},
        {0x800A0030, c.zone_a, 4, 1},    {0x800A0040, c.zone_b, 4, 1}, {0x800A0248, 0, 4, 1}};
    EXPECT_EQ(writes_of(r.trace), w);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].addr, 0x80070A34u);
    EXPECT_EQ(r.calls[0].sp, RF_SP - 24);
  }
}

// The player view makes the engine's calls at BP's addresses, the scenery
// drawn three segments deep where the engine draws one, the rider's objects
// at slot 0.
TEST(BpOwn, PlayerViewDrawsTheSceneryThreeSegmentsDeep) {
  RaceState st = busy_rider();
  st.w32(VIEW + 420, 7);
  st.w32(0x8008FD84, 1);
  race_mock_all = true;
  for (u32 q : {0u, 3u}) {
    SCOPED_TRACE(q);
    RaceRun a = race_run<Sbc1Map>(rf_entry("sbc1_draw_player_view")->fn, st, {}, {0x80143000, 0, 1, q});
    RaceRun b = race_run<BpMap>(rf_entry("bp_draw_player_view")->fn, st, {}, {0x80143000, 0, 1, q});
    ASSERT_EQ(a.calls.size(), b.calls.size());
    int scenery = 0, objects = 0;
    u32 left = 0;
    bool zero = false;
    // a3 of the calls that follow the scenery's and take fewer arguments
    // still holds its 3.
    bool residue = false;
    for (size_t i = 0; i < a.calls.size(); i++) {
      const u32 at = race_map_addr<BpMap>(a.calls[i].addr, st.riders);
      EXPECT_EQ(b.calls[i].addr, at) << i;
      for (int k = 0; k < 4; k++) {
        u32 want = race_map_addr<BpMap>(a.calls[i].a[k], st.riders);
        if (k == 3 && (at == 0x8005DC08u || (residue && want == 1))) {
          EXPECT_EQ(a.calls[i].a[k], 1u);
          want = 3;
          scenery += at == 0x8005DC08u;
        }
        if (k == 3) residue = want == 3;
        // BP hands its objects routine slot 0, where the engine leaves a2 as
        // it was; the calls after it with fewer arguments still hold that 0.
        if (k == 2) {
          if (at == 0x8005E424u) left = a.calls[i].a[2], zero = true, objects++;
          else zero = zero && a.calls[i].a[2] == left;
          if (zero) want = 0;
        }
        EXPECT_EQ(b.calls[i].a[k], want) << i << " a" << k << " " << std::hex << at;
      }
    }
    EXPECT_EQ(scenery, 1);
    EXPECT_EQ(objects, 1);
  }
  race_mock_all = false;
}

// The race allocation, whole: a failed rider record stops it at once; a
// course-6 race takes the stacked particle colour and its dome by course.
TEST(BpOwn, RaceAllocationStopsAtTheFirstFailureAndTakesTheDomeByCourse) {
  RaceState st;
  st.ptr(0x80091034, ST);
  st.w16(ST + 0, 6);
  st.w16(ST + 20, 6);
  st.w32(0x8008AAAC, 0x00332211);
  st.w32(0x8008C6E0 + 8 * 6 + 4, 0x00C0B0A0);
  st.w32(0x8008C760 + 4 * 6, 0xFFF00123u);
  const u32 sp = RF_SP - 72, RID = 0x80170000;
  {
    RaceRun r = race_run<BpMap>(rf_entry("bp_alloc_race")->fn, st, {{0x8001F270, {0, 0x80171000}}}, {});
    EXPECT_EQ(r.v0, 0u);
    EXPECT_EQ(writes_of(r.trace), (std::vector<RfIo>{{sp + 24, 0x00332211, 4, 1},
                                                      {0x8009FE24, 0, 4, 1},
                                                      {0x8009DA48, 0x80171000, 4, 1}}));
    EXPECT_EQ(r.calls.size(), 2u);
  }
  const RaceMocks mk = {{0x8001F270, {RID, 0x80171000, 0x80172000, 0x80174000, 0x80176000}},
                        {0x800786C0, {0x80178000}}, {0x80079184}, {0x80064558}, {0x8007733C}};
  RaceRun r = race_run<BpMap>(rf_entry("bp_alloc_race")->fn, st, mk, {});
  EXPECT_EQ(r.v0, 0xFFFFFFFFu);
  EXPECT_EQ(writes_of(r.trace),
            (std::vector<RfIo>{{sp + 24, 0x00332211, 4, 1},        {0x8009FE24, RID, 4, 1},
                               {0x8009DA48, 0x80171000, 4, 1},     {RID + 18700, 0x80178000, 4, 1},
                               {RID + 500, 0x8009DAD0, 4, 1},      {RID + 504, 0x8009DDD0, 4, 1},
                               {RID + 508, 0x8009E7D0, 4, 1},      {0x8009ED00, 0x80172000, 4, 1},
                               {0x8009ED04, 0x80174000, 4, 1},     {0x8009ED20, 0x80176000, 4, 1},
                               {0x8009ED30, 6, 2, 1},              {sp + 16, 0xFFFFFFF0u, 4, 1}}));
  // Callee, its argument count and its arguments.
  const std::vector<std::array<u32, 6>> calls = {
      {0x8001F270, 1, 18716},         {0x8001F270, 1, 440},   {0x800786C0, 2, 8, sp + 24},
      {0x80079184, 1, 0x80178000},    {0x80064558, 4, RID + 484, RID + 3160, 0, 0xFFFFFFFFu},
      {0x8001F270, 1, 8384},          {0x8001F270, 1, 8384},  {0x8001F270, 1, 80},
      {0x8007733C, 4, 0xA0, 0xB0, 0xC0, 0x123},
  };
  race_expect_calls(r, calls, sp);
  EXPECT_EQ(r.calls.back().stack[0], 0xFFFFFFF0u);
}

// The race start makes the engine's calls at BP's addresses and puts out
// the glow right after the effect quads; the glow reset clears its five
// words and nothing else.
TEST(BpOwn, RaceStartPutsOutTheGlow) {
  RaceState st = busy_rider();
  st.ptr(0x80091028, 0x80143000);
  for (u32 kind : {3u, 6u}) {
    SCOPED_TRACE(kind);
    RaceState at = st;
    at.w16(ST + 20, (u16)kind);
    at.w32(0x8008FE28, 0x80144000);
    race_mock_all = true;
    RaceRun a = race_run<Sbc1Map>(rf_entry("sbc1_initRace")->fn, at, {}, {ST, kind, 0, 1});
    RaceRun b = race_run<BpMap>(rf_entry("bp_initRace")->fn, at, {}, {ST, kind, 0, 1});
    race_mock_all = false;
    ASSERT_EQ(b.calls.size(), a.calls.size() + 1);
    size_t j = 0;
    for (size_t i = 0; i < b.calls.size(); i++) {
      if (b.calls[i].addr == 0x800854B4u) {
        EXPECT_EQ(b.calls[i - 1].addr, 0x8007E074u);
        EXPECT_EQ(b.calls[i].sp, RF_SP - 88);
        continue;
      }
      EXPECT_EQ(b.calls[i].addr, race_map_addr<BpMap>(a.calls[j].addr, st.riders)) << i;
      for (int k = 0; k < 4; k++) EXPECT_EQ(b.calls[i].a[k], race_map_addr<BpMap>(a.calls[j].a[k], st.riders)) << i;
      j++;
    }
    EXPECT_EQ(writes_of(b.trace).size(), writes_of(a.trace).size());
  }
  RaceRun g = race_run<BpMap>(rf_entry("bp_glow_reset")->fn, RaceState{}, {}, {});
  EXPECT_EQ(g.trace, (std::vector<RfIo>{{0x8009FAE4, 0, 4, 1}, {0x8009FAE8, 0, 4, 1}, {0x8009FAEC, 0, 4, 1},
                                        {0x8009FAF0, 0, 4, 1}, {0x8009FAF4, 0, 4, 1}}));
  EXPECT_TRUE(g.calls.empty());
  EXPECT_EQ(g.sp, RF_SP);
}

// ---- The rig on seeded riders -----------------------------------------------------------
// Each engine copy against SBC1's routine on several seeded riders, the
// callees answering varied values; a copy that no run compared fails.

// A rider whose words are 0, 1, -1 or small numbers as its seed draws them,
// with its view block, the race settings (a race kind of 0 to 3) and the
// player pointer.
RaceState seeded_rider(u32 seed) {
  RaceState st;
  CopiesLcg g{seed};
  st.rider(R);
  for (u32 o = 0; o < rr::SIZE; o += 4) {
    const u32 k = g.next() >> 24;
    st.w32(R + o, k < 48 ? 0 : k < 80 ? 1 : k < 96 ? 0xFFFFFFFFu : (g.next() >> 8) & 0x1FF);
  }
  // The first word is also a statistics block's row index (the statistics
  // routine takes the rider as its block): a row of the table.
  st.w32(R, seed & 7);
  st.ptr(R + 1752, VIEW);
  st.ptr(0x80090DF0, R);
  st.ptr(0x80091034, ST);
  st.w16(ST + 20, (u16)(seed & 3));
  return st;
}

TEST(BpRig, EveryEngineCopyOnSeededRidersWithVariedAnswers) {
  const GameEntry *const tables[] = {game_bp_de_sbc1_a, game_bp_de_sbc1_b, game_bp_de_sbc1_c, game_bp_de_sbc1_d,
                                     game_bp_de_sbc1_e, game_bp_de_sbc1_f, game_bp_de_sbc1_g1, game_bp_de_sbc1_g3};
  // Routines whose first argument is no rider: a number, a race kind.
  const std::map<std::string, std::vector<u32>> args_of = {
      {"player_select", {1}}, {"gauge_level", {2, 100}}, {"set_prim_color", {1, 0, 128, 64}},
      {"setupLights", {1}},   {"buildTrackModel", {}},
  };
  struct Copy {
    std::string name;
    void (*fn)(void);
    u32 mask;
  };
  std::vector<Copy> copies;
  for (const GameEntry *t : tables)
    for (const GameEntry *e = t; e->fn; e++) copies.push_back({std::string(e->name).substr(3), e->fn, e->mask});
  copies.push_back({"resetRecord", bp_resetRecord_, 0x4});
  const u32 answers[] = {0, 1, 0xFFFFFFFFu, VIEW + 16, 2, 0};
  int runs = 0;
  for (const Copy &c : copies) {
    const GameEntry *ref = rf_entry(("sbc1_" + c.name).c_str());
    ASSERT_NE(ref, nullptr) << c.name;
    int done = 0;
    for (u32 seed = 1; seed <= 6; seed++) {
      const RaceState st = seeded_rider(seed * 7919u + ref->addr);
      auto a = args_of.find(c.name);
      const std::vector<u32> args = a != args_of.end() ? a->second : std::vector<u32>{R, seed % 3, seed & 1, seed % 4};
      const u32 answer = answers[seed - 1];
      if (!copies_discover(ref, st, args, answer)) continue;
      RaceMocks mk;
      for (u32 addr : copies_callees) mk.push_back({addr, {answer}});
      SCOPED_TRACE(c.name + " seed " + std::to_string(seed));
      race_diff<BpMap>(ref->fn, c.fn, st, mk, args, c.mask);
      done++;
      runs++;
    }
    EXPECT_GT(done, 0) << c.name << ": no run came back within the budget";
  }
  EXPECT_EQ(copies.size(), 117u);
  std::printf("BP rig: %zu copies, %d runs compared\n", copies.size(), runs);
}

}  // namespace
