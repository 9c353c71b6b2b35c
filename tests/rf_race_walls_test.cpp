// Collision mesh and wall collision on a hand-made mesh: the 2-D crossing
// codes, the wall kinds' reactions and marks, posts and the per-step post
// list, the mirrored course, the race reset and the lengths; every routine
// also runs through the rig.
#include <cmath>

#include "race_diff.h"
#include "readable/race/walls.h"

namespace {

using namespace racetest;

// Fixed addresses for the records each test builds, spaced so that none overlaps: the rider, the
// segment, its list of edge numbers, the vertices at 8 bytes each and the edges at 6 bytes each.
constexpr u32 R = 0x80100000u;
constexpr u32 SEG = 0x80120000u, LIST = 0x80120100u, VERTS = 0x80120200u, EDGES = 0x80120300u;
constexpr u32 PTS = 0x80150000u;  // points for the crossing test: W1, W2, A, B, I at 16 bytes apart

// ---- Crossing --------------------------------------------------------------------------

TEST(RaceSegmentCross, CrossingCodes) {
  // The return code and the written flag are checked apart, because the routine can write the
  // crossing point and still return 0. In the row with lines crossing outside both, the wall line
  // is z = x and the move line is z = 0.75 (x - 600). They meet at x = -1800, beyond both pieces,
  // yet the boxes overlap, so the point is computed and stored.
  struct Case {
    const char *what;
    s32 w1x, w1z, w2x, w2z, ax, az, bx, bz;
    u32 want;
    bool written;
    s32 ix, iz;
  } cases[] = {
      // The wall from (0,0) to (0,1000): its front side is +x.
      {"front to back", 0, 0, 0, 1000, 100, 500, -100, 500, 0xFFFFFFFFu, true, 0, 500},
      {"back to front", 0, 0, 0, 1000, -100, 500, 100, 500, 0xFFFFFFFEu, true, 0, 500},
      {"from the line to behind", 0, 0, 0, 1000, 0, 500, -100, 700, 0xFFFFFFFFu, true, 0, 500},
      {"from the line to the front", 0, 0, 0, 1000, 0, 500, 100, 500, 0xFFFFFFFEu, true, 0, 500},
      {"from the front onto the line", 0, 0, 0, 1000, 100, 500, 0, 500, 0xFFFFFFFFu, true, 0, 500},
      {"through the wall's end point", 0, 0, 0, 1000, 100, 1000, -100, 1000, 0xFFFFFFFFu, true, 0, 1000},
      {"parallel and overlapping", 0, 0, 0, 1000, 0, 200, 0, 800, 0, false, 0, 0},
      {"boxes apart", 0, 0, 0, 1000, 100, 2000, -100, 2000, 0, false, 0, 0},
      {"lines cross outside both: I still written", 0, 0, 1000, 1000, 600, 0, 1000, 300, 0, true, -1800, -1800},
      // The boxes are compared bounds included.
      {"from the back onto the line: the boxes touch", 0, 0, 0, 1000, -100, 500, 0, 500, 0xFFFFFFFEu, true, 0, 500},
      {"one short of the line: the boxes apart", 0, 0, 0, 1000, -100, 500, -1, 500, 0, false, 0, 0},
      {"one past the wall's end: the boxes apart", 0, 0, 0, 1000, 100, 1001, -100, 1001, 0, false, 0, 0},
      {"through the wall's start point", 0, 0, 0, 1000, 100, 0, -100, 0, 0xFFFFFFFFu, true, 0, 0},
      {"one before the wall's start: the boxes apart", 0, 0, 0, 1000, 100, -1, -100, -1, 0, false, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    const s32 v[4][2] = {{c.w1x, c.w1z}, {c.w2x, c.w2z}, {c.ax, c.az}, {c.bx, c.bz}};
    for (u32 i = 0; i < 4; i++) {
      st.w32(PTS + 16 * i, (u32)v[i][0]);
      // A non-zero y in the inputs shows that the height of the result is not taken from them: a
      // written crossing point must have y 0.
      st.w32(PTS + 16 * i + 4, 0x77);
      st.w32(PTS + 16 * i + 8, (u32)v[i][1]);
    }
    // Marker in the y of the result. It survives when the routine returns before writing, which is
    // how the rows with written = false are checked.
    st.w32(PTS + 64 + 4, 0x99);
    // The fifth argument, the address of the result point, goes on the stack at sp + 16, after the
    // four register arguments.
    st.w32(RF_SP + 16, PTS + 64);
    RaceRun run = race_diff<TestMapRows>(eng_segment_cross<Sbc1>, eng_segment_cross<TestOv>, st, {},
                                         {PTS, PTS + 16, PTS + 32, PTS + 48});
    EXPECT_EQ(run.v0, c.want);
    // The memory checks below read what this run leaves behind, while the return code above comes
    // from the comparison run.
    race_run<Sbc1Map>(eng_segment_cross<Sbc1>, st, {}, {PTS, PTS + 16, PTS + 32, PTS + 48});
    EXPECT_EQ(rf_rd32(PTS + 64 + 4), c.written ? 0u : 0x99u);
    if (c.written) {
      EXPECT_EQ((s32)rf_rd32(PTS + 64), c.ix);
      EXPECT_EQ((s32)rf_rd32(PTS + 64 + 8), c.iz);
    }
  }
}

// ---- Wall test ------------------------------------------------------------------------

// The mesh: vertices 0 (0,0), 1 (0,1000), 2 (500,500); edges 0 and 2 the
// wall from vertex 0 to 1 (kinds k0 and k2), edge 1 a post at vertex 2
// (kind 5). The move goes from x = 100 to x = -100 at z = 500 (through the
// wall from its front side) with its start at height ay.
struct Mesh {
  u32 k0 = 3, k2 = 0;
  std::vector<u16> walls = {0};
  // Smaller y is higher up, so a start at y 744 over ground at 1000 is 256 above it.
  s32 ay = 1000, ground = 1000;  // the move's start y and the previous ground height
  s32 course_id = 0;
  s8 rider_no = 0;
  s16 post_timer = 0;
  u32 post_last = 0;
  std::vector<u32> seen;
  // Set apart from the list so that a full list of 64 can be claimed without filling in its
  // entries.
  s32 seen_count = -1;  // -1: seen.size()
  bool backwards = false;
};

// Lays the mesh out in memory in the form the collision routine reads, and fills every global
// whose change is checked with a value that differs from the expected result.
RaceState mesh_state(const Mesh &m) {
  RaceState st;
  st.rider(R);
  st.ptr(R + rr::SEGMENT, SEG);
  st.w16(SEG + cs::WALLS, (u16)m.walls.size());
  st.ptr(SEG + cs::WALL_LIST, LIST);
  for (u32 i = 0; i < m.walls.size(); i++) st.w16(LIST + 2 * i, m.walls[i]);
  st.ptr(g::col_vertices, VERTS);
  st.ptr(g::col_edges, EDGES);
  const s32 vx[3][2] = {{0, 0}, {0, 1000}, {500, 500}};
  for (u32 i = 0; i < 3; i++) {
    st.w32(VERTS + 8 * i, (u32)vx[i][0]);
    st.w32(VERTS + 8 * i + 4, (u32)vx[i][1]);
  }
  // Each edge is two vertex numbers and a kind, 6 bytes in all. The post names vertex 2 at both
  // ends, as it has no length.
  const u16 e[3][3] = {{0, 1, (u16)m.k0}, {2, 2, 5}, {0, 1, (u16)m.k2}};
  for (u32 i = 0; i < 3; i++)
    for (u32 j = 0; j < 3; j++) st.w16(EDGES + 6 * i + 2 * j, e[i][j]);
  st.w32(g::course_mirror, (u32)m.course_id);
  st.w8(R + rr::RIDER_NO, (u8)m.rider_no);
  st.w16(R + rr::POST_TIMER, (u16)m.post_timer);
  st.w32(R + rr::POST_LAST, m.post_last);
  // Start values that tell "left alone" from "written". A test that ends without a reaction
  // overwrites MARK_B, with 0 or -1, even if no wall was crossed, while one with a reaction leaves
  // 0x66. MARK_A changes only for kinds 18 and 19.
  st.w32(R + rr::MARK_A, 0x55);
  st.w16(R + rr::MARK_B, 0x66);
  st.w32(R + rr::SNAP_CUR + cr::GROUND, (u32)m.ground);
  st.w32(g::cue_limit, 100);
  st.w32(g::col_timer, 3);
  // Entries are vertex numbers, not edge numbers. Unused ones hold 0xFFFFFFFF, which matches no
  // vertex of the mesh.
  for (u32 i = 0; i < 64; i++) st.w32(g::col_seen + 4 * i, i < m.seen.size() ? m.seen[i] : 0xFFFFFFFFu);
  // The list has 64 words, so offset 256 is the first word past it. A 65th entry would land here
  // and destroy the value.
  st.w32(g::col_seen + 256, 0xC0FFEE);  // the global after the list
  st.w32(g::col_seen_count, (u32)(m.seen_count >= 0 ? m.seen_count : (s32)m.seen.size()));
  const s32 ax = m.backwards ? -100 : 100;
  st.w32(PTS + 32, (u32)ax);
  st.w32(PTS + 36, (u32)m.ay);
  st.w32(PTS + 40, 500);
  st.w32(PTS + 48, (u32)-ax);
  st.w32(PTS + 52, (u32)m.ay);
  st.w32(PTS + 56, 500);
  return st;
}

// The crossing mock runs the engine's own routine, so the real geometry decides which walls are
// hit. The distance is fixed at 17, and the caller picks whether a post reacts through
// post_result.
RaceMocks wall_mocks(u32 post_result = 0) {
  return {{mainx::ratan2},
          {fn::dist2d, {17}},
          {fn::segment_cross, {}, RACE_ENGINE_MOCK(eng_segment_cross)},
          {fn::post_hit, {post_result}},
          {fn::wall_response},
          {fn::wall_response_b}};
}

struct WallOutcome {
  u32 v0;
  std::vector<u32> calls;  // callee addresses after ratan2 and dist2d
  RaceRun run;
};

WallOutcome wall_run(const Mesh &m, u32 post_result = 0) {
  RaceState st = mesh_state(m);
  // The last argument, 0x1234, is a height unlike any in the mesh, so it can be recognised in the
  // point handed to the post routine.
  RaceRun run = race_diff<TestMapRows>(eng_collide<Sbc1>, eng_collide<TestOv>, st, wall_mocks(post_result),
                                       {R, PTS + 32, PTS + 48, 0x1234});
  WallOutcome o{run.v0, {}, run};
  // The first two calls are ratan2 and dist2d, made before any edge is looked at, so they are left
  // out of the list the tests compare.
  for (size_t i = 2; i < run.calls.size(); i++) o.calls.push_back(run.calls[i].addr);
  // Run again last, so that callers can read the marks, timers and lists from memory after this
  // function returns.
  race_run<Sbc1Map>(eng_collide<Sbc1>, st, wall_mocks(post_result), {R, PTS + 32, PTS + 48, 0x1234});
  return o;
}

TEST(RaceCollide, WallKinds) {
  const u32 X = fn::segment_cross, W = fn::wall_response, WB = fn::wall_response_b;
  struct Case {
    const char *what;
    Mesh m;
    u32 want;
    std::vector<u32> calls;
    s32 mark_a;
    s16 mark_b;
  };
  auto mesh = [](u32 k0, auto f) {
    Mesh m;
    m.k0 = k0;
    f(m);
    return m;
  };
  auto none = [](Mesh &) {};
  // Kinds 9 to 12 react from the front only while the start is no higher above the ground than a
  // limit, bounds included: 256 for kind 9, 512 for 10 and 11, 1024 for 12. Each limit is tested
  // at its value and one above. Kind 17 works the other way round from kind 3: it reacts from the
  // back and only leaves a mark from the front. In the last row, edge 0 reacts, edge 2 of kind 18
  // is still tested, and the second entry for edge 0 is skipped.
  const Case cases[] = {
      {"kind 3 from the front reacts", mesh(3, none), 3, {X, W}, 0x55, 0x66},
      {"kind 6 through the second response", mesh(6, none), 6, {X, WB}, 0x55, 0x66},
      {"kind 76 likewise", mesh(76, none), 76, {X, WB}, 0x55, 0x66},
      {"kind 3 from the back: marks written", mesh(3, [](Mesh &m) { m.backwards = true; }), 0, {X}, 0x55, 0},
      {"kind 9, start 256 above the ground", mesh(9, [](Mesh &m) { m.ay = 1000 - 256; }), 9, {X, W}, 0x55, 0x66},
      {"kind 9, start 257 above", mesh(9, [](Mesh &m) { m.ay = 1000 - 257; }), 0, {X}, 0x55, 0},
      {"kind 11, 512 above", mesh(11, [](Mesh &m) { m.ay = 1000 - 512; }), 11, {X, W}, 0x55, 0x66},
      {"kind 12, 1025 above", mesh(12, [](Mesh &m) { m.ay = 1000 - 1025; }), 0, {X}, 0x55, 0},
      {"kind 10, 512 above", mesh(10, [](Mesh &m) { m.ay = 1000 - 512; }), 10, {X, W}, 0x55, 0x66},
      {"kind 10, 513 above", mesh(10, [](Mesh &m) { m.ay = 1000 - 513; }), 0, {X}, 0x55, 0},
      {"kind 11, 513 above", mesh(11, [](Mesh &m) { m.ay = 1000 - 513; }), 0, {X}, 0x55, 0},
      {"kind 12, 1024 above", mesh(12, [](Mesh &m) { m.ay = 1000 - 1024; }), 12, {X, W}, 0x55, 0x66},
      {"kind 9 from the back: nothing", mesh(9, [](Mesh &m) { m.backwards = true; }), 0, {X}, 0x55, 0},
      {"kind 1 from the front reacts", mesh(1, none), 1, {X, W}, 0x55, 0x66},
      {"kind 7 from the front reacts", mesh(7, none), 7, {X, W}, 0x55, 0x66},
      {"kind 77 is no line", mesh(77, none), 0, {}, 0x55, 0},
      {"kind 17 from the front: a mark", mesh(17, none), 0, {X}, 0x55, -1},
      {"kind 17 from the back reacts", mesh(17, [](Mesh &m) { m.backwards = true; }), 17, {X, W}, 0x55, 0x66},
      {"kind 18 marks -1", mesh(18, none), 0, {X}, -1, 0},
      {"kind 19 marks 0", mesh(19, none), 0, {X}, 0, 0},
      {"kinds 0, 8, 20 are no lines", mesh(8, [](Mesh &m) { m.k2 = 20; m.walls = {0, 2}; }), 0, {}, 0x55, 0},
      {"mirrored course: the front flips", mesh(3, [](Mesh &m) { m.course_id = -1; }), 0, {X}, 0x55, 0},
      {"after a reaction only 18 and 19 are tested, their marks lost",
       mesh(3, [](Mesh &m) { m.k2 = 18; m.walls = {0, 2, 0}; }), 3, {X, W, X}, 0x55, 0x66},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WallOutcome o = wall_run(c.m);
    EXPECT_EQ(o.v0, c.want);
    EXPECT_EQ(o.calls, c.calls);
    EXPECT_EQ((s32)rf_rd32(R + rr::MARK_A), c.mark_a);
    EXPECT_EQ((s16)rf_rd16(R + rr::MARK_B), c.mark_b);
    EXPECT_EQ(rf_rd32(g::col_timer), c.want ? 3u : 2u) << "lowered after a test without reaction";
    for (size_t i = 0; i < o.run.calls.size(); i++)
      if (o.run.calls[i].addr == W || o.run.calls[i].addr == WB) {
        EXPECT_EQ(o.run.calls[i].a[0], R);
        // The kind passed to the response is also the value the whole collision test returns.
        EXPECT_EQ(o.run.calls[i].a[3], c.want);
        // The wall vector (s16) beside the move vector.
        EXPECT_EQ(rf_rd16(o.run.calls[i].a[2] + 4), c.m.course_id == -1 ? 0xFC18u : 1000u);
        // End minus start in x: -100 - 100 = -200 for the forward move, and 100 + 100 = 200
        // backwards.
        EXPECT_EQ((s16)rf_rd16(o.run.calls[i].a[1]), c.m.backwards ? 200 : -200);
      }
  }
}

TEST(RaceCollide, SpeedCueAndRiderNumber) {
  // Only the run with rider number 0 touches the two globals; with number 1 both keep their start
  // values, 100 and 3.
  for (s8 no : {0, 1}) {
    Mesh m;
    // Kind 0 is no line, so nothing can react and the timer is free to be lowered from 3 to 2.
    m.k0 = 0;
    m.rider_no = no;
    wall_run(m);
    // dist2d 17 -> 17 x 90000 / 170500 = 8.
    EXPECT_EQ(rf_rd32(g::cue_limit), no < 1 ? 8u : 100u);
    EXPECT_EQ(rf_rd32(g::col_timer), no < 1 ? 2u : 3u);
  }
}

// Two separate checks hold a post back: the list of vertices already tested in this step, and the
// last post that reacted while its timer still runs.
TEST(RaceCollide, PostsOncePerStep) {
  const u32 PH = fn::post_hit;
  struct Case {
    const char *what;
    Mesh m;
    u32 post_result;
    u32 want;
    std::vector<u32> calls;
    // A post skipped because of the timer is not recorded, so the count stays 0 there. One that is
    // tested is counted whether or not it reacts.
    s32 count_after;
  };
  auto post = [](auto f) {
    Mesh m;
    m.walls = {1};
    f(m);
    return m;
  };
  // The post is edge 1 at vertex 2, so the seen list must hold 2 to block it, but post_last must
  // hold 1. With the timer at 0, a matching post_last no longer blocks.
  const Case cases[] = {
      {"a post reacts", post([](Mesh &) {}), 1, 5, {PH}, 1},
      {"a post that does not react is recorded", post([](Mesh &) {}), 0, 0, {PH}, 1},
      {"already tested in this step", post([](Mesh &m) { m.seen = {9, 2}; }), 1, 0, {}, 2},
      {"the last post while the timer runs", post([](Mesh &m) { m.post_timer = 3; m.post_last = 1; }), 1, 0, {}, 0},
      {"timer run out", post([](Mesh &m) { m.post_last = 1; }), 1, 5, {PH}, 1},
      {"a 65th post is counted, not written past the list",
       post([](Mesh &m) { m.seen_count = 64; }), 0, 0, {PH}, 65},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WallOutcome o = wall_run(c.m, c.post_result);
    EXPECT_EQ(o.v0, c.want);
    EXPECT_EQ(o.calls, c.calls);
    EXPECT_EQ((s32)rf_rd32(g::col_seen_count), c.count_after);
    EXPECT_EQ(rf_rd32(g::col_seen + 256), 0xC0FFEEu);
    if (!c.calls.empty()) {
      // Index 2 is the post routine, straight after ratan2 and dist2d. Its fourth argument points
      // to the post's position: x from the vertex, y from the caller's height.
      const RfCall &k = o.run.calls[2];
      EXPECT_EQ(k.stack[0], 5u) << "the post's kind";
      EXPECT_EQ(rf_rd32(k.a[3]), 500u);
      EXPECT_EQ(rf_rd32(k.a[3] + 4), 0x1234u) << "the given height";
      // The newest entry sits at count - 1, so a count of 1 means slot 0. At a count of 65 there
      // is no slot to look at, and the marker past the list is checked instead.
      if (c.count_after <= 64) {
        EXPECT_EQ(rf_rd32(g::col_seen + 4 * (u32)(c.count_after - 1)), 2u);
      }
    }
    if (c.want) {
      // A reaction starts the timer at 250 and stores the edge number, which blocks this post
      // until the timer has run out.
      EXPECT_EQ(rf_rd16(R + rr::POST_TIMER), 250u);
      EXPECT_EQ(rf_rd32(R + rr::POST_LAST), 1u);
    }
  }
}

// ---- Set-up, reset, lengths ---------------------------------------------------------------

TEST(RaceCollisionMesh, SetUpAndRaceReset) {
  RaceState st;
  constexpr u32 D = 0x80130000u, H = 0x80131000u;
  st.w16(H + 4, 0x1234);
  st.w16(H + 6, 0x5678);
  // The two words in the header are offsets from the header itself, so 0x40 must come out as the
  // address H + 0x40. The segment table instead starts 8 bytes into the other block.
  st.w32(H + 8, 0x40);
  st.w32(H + 12, 0x80);
  race_diff<TestMapRows>(eng_col_mesh_set<Sbc1>, eng_col_mesh_set<TestOv>, st, {}, {D, H});
  race_run<Sbc1Map>(eng_col_mesh_set<Sbc1>, st, {}, {D, H});
  EXPECT_EQ(rf_rd32(g::segment_table), D + 8);
  EXPECT_EQ(rf_rd32(g::col_vertices), H + 0x40);
  EXPECT_EQ(rf_rd32(g::col_edges), H + 0x80);
  EXPECT_EQ(rf_rd16(g::col_count_a), 0x1234u);
  EXPECT_EQ(rf_rd16(g::col_count_b), 0x5678u);

  struct {
    s16 kind;
    u32 za, zb;
  } kinds[] = {{0, 1, 1}, {10, 3, 3}, {14, 76, 76}, {5, 1, 4}};
  for (auto &k : kinds) {
    SCOPED_TRACE(k.kind);
    RaceState rs_;
    constexpr u32 SET = 0x80160000u;
    rs_.ptr(g::race_settings, SET);
    rs_.w16(SET + rs::KIND, (u16)k.kind);
    // Rows are 12 bytes and picked by the race kind, so kind 10 uses the row 120 bytes into the
    // table.
    const u32 t = g::cue_row_table + 12 * (u32)k.kind;
    // The two halves of the row get opposite start values to show both outcomes: 0 at offset 0
    // must give 0xFFFF at offset 4, and -1 at offset 6 must give 0 at offset 10.
    rs_.w16(t, 0);
    rs_.w16(t + 6, (u16)-1);
    rs_.w32(g::cue_on, 0);
    RaceRun run = race_diff<TestMapRows>(eng_col_reset<Sbc1>, eng_col_reset<TestOv>, rs_,
                                         {{fn::col_seen_clear, {}, RACE_ENGINE_MOCK(eng_col_seen_clear)}},
                                         {});
    // The reset has to clear the list through the separate routine. Its mock runs the engine's
    // version, so the first and last of the 64 entries can be checked below.
    ASSERT_EQ(run.calls.size(), 1u);
    race_run<Sbc1Map>(eng_col_reset<Sbc1>, rs_,
                      {{fn::col_seen_clear, {}, RACE_ENGINE_MOCK(eng_col_seen_clear)}}, {});
    EXPECT_EQ(rf_rd32(g::cue_rows), t);
    EXPECT_EQ(rf_rd16(t + 4), 0xFFFFu);
    EXPECT_EQ(rf_rd16(t + 10), 0u);
    EXPECT_EQ(rf_rd32(g::cue_on), 0xFFFFFFFFu);
    EXPECT_EQ(rf_rd32(g::zone_default_a), k.za);
    EXPECT_EQ(rf_rd32(g::zone_default_b), k.zb);
    EXPECT_EQ(rf_rd32(g::col_seen), 0xFFFFFFFFu);
    EXPECT_EQ(rf_rd32(g::col_seen + 252), 0xFFFFFFFFu);
  }
}

TEST(RaceLengths, RoundedAndInteger) {
  auto sqrt12 = [](const RfCall &c) {
    // A 20.12 input is the value times 4096, whose plain root is 64 times too large, and another
    // factor of 64 brings it to 20.12. For 3 and 4: 25 x 4096 = 102400, root 320, times 64 is
    // 20480, which is 5 x 4096.
    zel_mach->cpu.r[2] = (u32)std::floor(std::sqrt((double)c.a[0]) * 64.0);  // 20.12 of a 20.12 value
  };
  struct {
    u32 a, b, want;
  } d2[] = {{3, 4, 5}, {0xFFFD, 4, 5}, {1, 1, 1}, {1, 2, 2}, {0, 0, 0}, {17, 0, 17}};
  // 0xFFFD must count as the signed 16-bit value -3, so its square is 9 and the length with 4 is
  // again 5. The roots of 2 and 5 come out as 1 and 2.
  for (auto &c : d2) {
    RaceState st;
    RaceRun run = race_diff<TestMapRows>(eng_dist2d<Sbc1>, eng_dist2d<TestOv>, st,
                                         {{mainx::SquareRoot12, {}, sqrt12}}, {c.a, c.b});
    EXPECT_EQ(run.v0, c.want) << c.a << "," << c.b;
  }
  RaceState st;
  RaceRun run = race_diff<TestMapRows>(eng_length_2d<Sbc1>, eng_length_2d<TestOv>, st,
                                       {{mainx::SquareRoot0, {}, [](const RfCall &c) {
                                           // Here the sum of squares arrives as a plain integer,
                                           // without the 20.12 scaling, and the root is returned
                                           // as it is.
                                           EXPECT_EQ(c.a[0], 9u + 16u);
                                           zel_mach->cpu.r[2] = 5;
                                         }}},
                                       {0xFFFD, 4});
  EXPECT_EQ(run.v0, 5u);
}

}  // namespace
