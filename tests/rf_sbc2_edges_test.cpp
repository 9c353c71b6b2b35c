// SBC2's edges and bumps: the crossing test on hand-placed lines, the
// zone-edge pass by edge code (every guest byte it writes), the model wall
// test on a hand-built mesh through the real crossing test, the segment walk,
// the short-edge test through the real GTE, the bump response by outcome and
// the pairing of the three riders.
#include <array>
#include <cmath>

#include "race_diff.h"
#include "readable/race/edges.h"
#include "readable/race/bump.h"

namespace {

using namespace racetest;

constexpr u32 R = 0x80140000u, VIEW = 0x80138000u, ENT = 0x80137000u, SETTINGS = 0x80136000u;
constexpr u32 SQRT0 = 0x8001F97C, SQRT12 = 0x8001FCAC, RATAN = 0x80025630, RSIN = 0x8001F6AC, RCOS = 0x8001F778;
constexpr u32 CMDQ = 0x800168EC, SAY = 0x8006AFB8, BUMP = 0x80073714;

// The arguments come as x, z, y, but memory holds x, y, z and a spare half-word. A call with three
// numbers therefore gives y last, as in short_vec(P1, 0, -100, 5), which puts 5 between the two
// coordinates.
void short_vec(u32 a, s16 x, s16 z, s16 y = 0, u16 pad = 0) {
  rf_wr16(a, (u16)x);
  rf_wr16(a + 2, (u16)y);
  rf_wr16(a + 4, (u16)z);
  rf_wr16(a + 6, pad);
}

using Sbc2Edges = RfFixture;

// ---- Crossing test ------------------------------------------------------------------

TEST_F(Sbc2Edges, CrossingTestBySide) {
  // p1 to p2 is the line and q1 to q2 the path. The result is -1 for a path from the positive
  // side, here x above 0 for a line running toward greater z, -2 for the other way and 0 for no
  // crossing. A path starting on the line counts as coming from the other side. In the truncation
  // row the path falls 3.5 from z 3 on its way to the line; cut to 3 that gives 0, where rounding
  // down would give -1.
  struct Case {
    const char *what;
    s16 p1x, p1z, p2x, p2z, q1x, q1z, q2x, q2z;
    s32 result;
    bool written;
    s16 px, pz;
  } cases[] = {
      {"from the positive side", 0, -100, 0, 100, 50, 0, -50, 0, -1, true, 0, 0},
      {"the other way", 0, -100, 0, 100, -50, 0, 50, 0, -2, true, 0, 0},
      {"parallel", 0, -100, 0, 100, 10, -50, 10, 50, 0, false, 0, 0},
      {"boxes apart", 0, -100, 0, 100, 50, 200, -50, 300, 0, false, 0, 0},
      {"from the line to the positive side", 0, -100, 0, 100, 0, 0, 50, 0, -2, true, 0, 0},
      {"from the positive side onto the line", 0, -100, 0, 100, 50, 0, 0, 0, -1, true, 0, 0},
      {"lines meet outside", 0, 0, 100, 100, 60, 0, 100, 30, 0, true, -180, -180},
      {"offsets truncate toward zero", 0, -10, 0, 10, 7, 3, -3, -2, -1, true, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const u32 P1 = 0x80130000, P2 = P1 + 8, Q1 = P1 + 16, Q2 = P1 + 24, OUT = P1 + 32;
    short_vec(P1, c.p1x, c.p1z, 5);
    short_vec(P2, c.p2x, c.p2z, 5);
    short_vec(Q1, c.q1x, c.q1z, 5);
    short_vec(Q2, c.q2x, c.q2z, 5);
    short_vec(OUT, 0x5555, 0x5555, 0x5555, 0x5555);
    EXPECT_EQ((s32)run("sbc2_segment_cross16", {P1, P2, Q1, Q2, OUT}), c.result);
    // The output does not tell a hit from a miss. When the boxes overlap but the lines meet
    // outside, the point, here (-180, -180), is written although the result is 0. The height is
    // written as 0 whatever the inputs hold, which is why they carry a 5.
    if (c.written) {
      expect_writes({{OUT, 2, (u16)c.px}, {OUT + 2, 2, 0}, {OUT + 4, 2, (u16)c.pz}});
    } else {
      expect_writes({});
    }
    EXPECT_EQ(rf_rd16(OUT + 6), 0x5555) << "the spare half-word stays";
  }
}

// ---- Zone-edge pass --------------------------------------------------------------------

constexpr u32 SEG = 0x80130000u, LIST = 0x80130100u, EDGES = 0x80130200u, VERTS = 0x80130300u;
constexpr u32 CUR = R + 132, BLD = R + 44, SLOTS = 0x80135000u, CALLS = 0x80134000u;
constexpr u32 ZCROSS = 0x80073120, STATS = 0x80066F90, SLOT_CLEAR = 0x80075AD0, VOICE = 0x8006AF74;

// Each row changes the scene of lay_zone with the puts in before. The calls list leaves out the
// crossing test and the closing statistics call, which the test adds itself, while the statistics
// result has to be named in after for riders on the ground.
struct ZoneCase {
  const char *what;
  u16 code;
  s32 cross;  // what the 32-bit crossing test answers
  std::vector<Put> before, after;
  std::vector<Want> calls;  // after the crossing test
};

// One segment with a list of one entry, edge 5. Edges take 6 bytes, so edge 5 is at + 30 with
// vertices 2 and 3 and then its code; vertices take 8 bytes, so those are at + 16 and + 24, the
// points (100, 200) and (300, 400). The rider starts at gate 1 with selector 4, and the zone
// defaults are 11 and 22.
void lay_zone(const ZoneCase &c) {
  rf_wr32(R, SEG);
  rf_wr16(SEG + 22, 1);
  rf_wr32(SEG + 28, LIST);
  rf_wr16(LIST, 5);
  rf_wr32(0x8009AA54, EDGES);
  rf_wr32(0x8009AA50, VERTS);
  rf_wr16(EDGES + 30, 2);
  rf_wr16(EDGES + 32, 3);
  rf_wr16(EDGES + 34, c.code);
  rf_wr32(VERTS + 16, 100);
  rf_wr32(VERTS + 20, 200);
  rf_wr32(VERTS + 24, 300);
  rf_wr32(VERTS + 28, 400);
  rf_wr16(0x8009BBB8, 11);
  rf_wr16(0x8009BBC8, 22);
  rf_wr16(R + 3262, 1);
  rf_wr32(R + 18728, ENT);
  rf_wr16(ENT + 102, 0xFFFF);
  rf_wr8(R + 18727, 128);
  rf_wr16(R + 1836, 4);
  rf_wr32(CUR, 7000);
  rf_wr32(CUR + 8, 9000);
  rf_wr32(0x8009BBFC, SETTINGS);
  rf_wr32(0x8009AA70, CALLS);
  rf_wr32(0x8009AA64, 4096);
  rf_wr32(0x8009AA68, 0xFFFFFFFFu);
  // Two call rows of 6 bytes, each ending in an armed flag. Row 0 starts with 5, under the limit
  // of 4096 at 0x8009AA64, and speaks voice 9; row 1 starts with 7000, over it, and is used up
  // without a voice.
  rf_wr16(CALLS, 5);
  rf_wr16(CALLS + 2, 9);
  rf_wr16(CALLS + 4, 1);
  rf_wr16(CALLS + 6, 7000);
  rf_wr16(CALLS + 8, 10);
  rf_wr16(CALLS + 10, 1);
  rf_wr32(R + 2136, SLOTS);
  rf_wr16(R + 2192, 2);
  // These come last so that a row can override anything laid above.
  for (const Put &p : c.before) put(p);
}

TEST_F(Sbc2Edges, ZoneEdgesByCode) {
  // 77 is what the statistics mock answers, so the put shows that its result was stored in the
  // rider.
  const Put stats = {R + 1838, 2, 77};
  const u32 gate = R + 3262, za = R + 1840, zb = R + 1842, sel = R + 1836, quiet = 0x8009AA60, ix = 0x8009AA6C;
  // A cross of -1 is a forward crossing, -2 a backward one and 0 none. The gate climbs one step
  // per code, 49 from 1, 50 from 2 and 52 from 3, and a code met at another gate leaves it alone.
  // Code 52 still turns an entrant clock of -1 into 0 at any gate, but keeps 500. Jump slots are
  // 52 bytes apart, so the second one's position is at 52 + 40 = 92. The list of known zones has
  // room for twelve: at a count of 11 the entry at + 22 is written and the count stays.
  const ZoneCase cases[] = {
      {"zone A set", 27, -1, {}, {{za, 2, 27}, stats}, {}},
      {"zone A back to its default", 27, -2, {{za, 2, 27}}, {{za, 2, 11}, stats}, {}},
      {"zone B set", 34, -1, {}, {{zb, 2, 34}, stats}, {}},
      {"zone B back", 36, -2, {{zb, 2, 36}}, {{zb, 2, 22}, stats}, {}},
      {"not crossed", 27, 0, {}, {stats}, {}},
      {"selector 2", 41, -1, {}, {{sel, 2, 2}, {R + 1838, 2, 77}}, {}},
      {"selector 1", 42, -1, {}, {{sel, 2, 1}, stats}, {}},
      {"selector 3", 43, -1, {}, {{sel, 2, 3}, stats}, {}},
      {"selector cleared", 42, -2, {}, {{sel, 2, 0}, stats}, {}},
      {"gate 1 to 2", 49, -1, {}, {{gate, 2, 2}, stats}, {}},
      {"gate 2 only from 2", 50, -1, {}, {stats}, {}},
      {"gate 2 to 3", 50, -1, {{gate, 2, 2}}, {{gate, 2, 3}, stats}, {}},
      {"finish edge stamps the entrant", 52, -1, {{gate, 2, 3}}, {{gate, 2, 4}, {ENT + 102, 2, 0}, stats}, {}},
      {"finish edge keeps a clock", 52, -1, {{gate, 2, 3}, {ENT + 102, 2, 500}}, {{gate, 2, 4}, stats}, {}},
      {"gate 3 only from 3", 52, -1, {}, {{ENT + 102, 2, 0}, stats}, {}},
      {"calls armed", 53, -1, {{0x8009AA64, 4, 0}, {0x8009AA68, 4, 0}},
       {{0x8009AA64, 4, 4096}, {0x8009AA68, 4, 0xFFFFFFFFu}, stats}, {}},
      {"calls armed by the player only", 53, -1, {{R + 18726, 1, 2}, {0x8009AA68, 4, 0}}, {stats}, {}},
      {"next call", 54, -1, {}, {{ix, 4, 1}, {CALLS + 4, 2, 0}, stats}, {{VOICE, {9}}}},
      {"next call after the first", 54, -1, {{ix, 4, 1}}, {{ix, 4, 1}, {CALLS + 10, 2, 0}, stats}, {}},
      {"next call silenced", 54, -1, {{0x8009AA68, 4, 0}}, {{ix, 4, 1}, {CALLS + 4, 2, 0}, stats}, {}},
      {"next call not for a silent rider", 54, -1, {{R + 18727, 1, 0}}, {stats}, {}},
      {"call index back", 54, -2, {{ix, 4, 3}}, {{ix, 4, 2}, stats}, {}},
      {"call index back to 0", 54, -2, {{ix, 4, 1}}, {{ix, 4, 0}, stats}, {}},
      {"zone sound", 55, -1, {}, {stats}, {{CMDQ, {32, 128}}}},
      {"zone sound not for computer riders", 55, -1, {{R + 18726, 1, 1}}, {stats}, {}},
      {"jump zone: slot taken on the ground", 51, -1, {},
       {{R + 2194, 2, 1}, {SLOTS + 40, 4, 7000}, {SLOTS + 44, 4, 9000}, {SLOTS + 38, 2, 0}, {R + 2096, 2, 5},
        {R + 2120, 2, 1}, stats},
       {{SLOT_CLEAR, {SLOTS}}}},
      {"jump zone: pending in the air", 51, -1, {{R + 62, 2, 1}},
       {{R + 2196, 4, 0xFFFFFFFFu}, {R + 2096, 2, 5}, {R + 2120, 2, 1}}, {}},
      {"jump zone: slot taken while fallen", 51, -1, {{R + 62, 2, 1}, {R + 1848, 4, 1}, {R + 2194, 2, 1}},
       {{R + 2194, 2, 2}, {SLOTS + 92, 4, 7000}, {SLOTS + 96, 4, 9000}, {SLOTS + 90, 2, 0}, {R + 2096, 2, 5},
        {R + 2120, 2, 1}},
       {{SLOT_CLEAR, {SLOTS + 52}}}},
      {"jump zone: no slot left", 51, -1, {{R + 2194, 2, 2}}, {{R + 2096, 2, 5}, {R + 2120, 2, 1}, stats}, {}},
      {"jump zone: known", 51, -1, {{R + 2120, 2, 2}, {R + 2098, 2, 5}}, {stats}, {}},
      {"jump zone: the twelfth entry is overwritten", 51, -1, {{R + 2120, 2, 11}, {R + 2194, 2, 2}},
       {{R + 2096 + 22, 2, 5}, stats}, {}},
      {"quiet counted down", 27, 0, {{quiet, 4, 5}}, {{quiet, 4, 4}, stats}, {}},
      {"quiet not counted for computer riders", 27, 0, {{quiet, 4, 5}, {R + 18726, 1, 3}}, {stats}, {}},
      {"no statistics in the air", 27, 0, {{R + 62, 2, 2}}, {}, {}},
  };
  for (const ZoneCase &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    lay_zone(c);
    rf_mock(ZCROSS, {(u32)c.cross});
    rf_mock(STATS, {77});
    for (u32 a : {SLOT_CLEAR, VOICE, CMDQ}) rf_mock(a);
    run("sbc2_zone_edges", {R, CUR, BLD});
    const u32 sp = RF_SP - 208;
    // The crossing test works on copies of the two vertices in the routine's own frame and writes
    // its point to sp + 64, so the course data is not touched.
    std::vector<Want> calls = {{ZCROSS, {sp + 32, sp + 48, CUR, BLD, sp + 64}}};
    calls.insert(calls.end(), c.calls.begin(), c.calls.end());
    const bool air = rf_rd16(R + 62) != 0;
    // The selector is read after the run on purpose: the statistics must get the value the edges
    // have just left, 2 after a forward crossing of code 41, not the 4 it started with. A rider in
    // the air gets no such call.
    if (!air) calls.push_back({STATS, {R + 1756, (u32)(s32)(s16)rf_rd16(R + 1836)}});
    expect_calls(calls);
    // The vertices hold just x and z, so the pass has to widen them to three words with a height
    // of 0.
    const u32 vec[6] = {100, 0, 200, 300, 0, 400};
    for (u32 k = 0; k < 3; k++) {
      EXPECT_EQ(rf_rd32(sp + 32 + 4 * k), vec[k]);
      EXPECT_EQ(rf_rd32(sp + 48 + 4 * k), vec[3 + k]);
    }
    expect_writes(c.after);
  }
}

TEST_F(Sbc2Edges, MirroredCourseTakesEdgesBackwardsAndSkipsOtherCodes) {
  // These codes lie outside the tested ranges, so not even the crossing test runs, and the
  // statistics still see selector 4.
  const u16 skipped[] = {24, 32, 37, 40, 44, 48, 56, 0};
  for (u16 code : skipped) {
    SCOPED_TRACE(code);
    SetUp();
    lay_zone({"", code, 0, {}, {}, {}});
    rf_mock(ZCROSS);
    rf_mock(STATS, {77});
    run("sbc2_zone_edges", {R, CUR, BLD});
    expect_calls({{STATS, {R + 1756, 4}}});
  }
  SetUp();
  // With this word set, vertex 3 is handed over first and vertex 2 second. Swapping the ends of a
  // line swaps its sides, and with them what counts as forward and backward.
  lay_zone({"", 27, 0, {{0x8008F2E4, 4, 0xFFFFFFFFu}}, {}, {}});
  rf_mock(ZCROSS);
  rf_mock(STATS);
  run("sbc2_zone_edges", {R, CUR, BLD});
  const u32 sp = RF_SP - 208;
  EXPECT_EQ(rf_rd32(sp + 32), 300u);
  EXPECT_EQ(rf_rd32(sp + 40), 400u);
  EXPECT_EQ(rf_rd32(sp + 48), 100u);
  EXPECT_EQ(rf_rd32(sp + 56), 200u);
}

TEST_F(Sbc2Edges, ZoneSoundsOfRaceKinds8And2) {
  struct Case {
    s16 kind;
    u32 rnd;
    s16 count;
    std::vector<Want> calls;
    s16 count_after;
  } cases[] = {
      {8, 4, 0, {{0x80044D30, {}}}, 0},
      {8, 5, 0, {{0x80044D30, {}}, {CMDQ, {12, 128}}}, 0},
      {2, 0, 3, {{CMDQ, {32, 128}}}, 4},
      {2, 0, 4, {{VOICE, {34}}, {CMDQ, {32, 128}}}, 5},
      {2, 0, 5, {{CMDQ, {32, 128}}}, 5},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.count);
    SetUp();
    lay_zone({"", 55, -1, {{SETTINGS + 20, 2, (u16)c.kind}, {R + 2132, 2, (u16)c.count}}, {}, {}});
    rf_wr16(0x8008E100, 10);
    rf_wr16(0x8008E102, (u16)-3);
    rf_wr16(0x8008E104, 12);
    rf_mock(ZCROSS, {0xFFFFFFFFu});
    rf_mock(STATS);
    rf_mock(0x80044D30, {c.rnd});
    for (u32 a : {VOICE, CMDQ}) rf_mock(a);
    run("sbc2_zone_edges", {R, CUR, BLD});
    // An empty argument list leaves the arguments unchecked: the statistics call does have two, as
    // the test by code shows.
    std::vector<Want> w = {{ZCROSS, {}}};
    w.insert(w.end(), c.calls.begin(), c.calls.end());
    w.push_back({STATS, {}});
    expect_calls(w);
    EXPECT_EQ((s16)rf_rd16(R + 2132), c.count_after);
    if (c.count_after > c.count) {
      // Five half-words from R + 2122 end at R + 2132, where the count itself lies, so a sixth
      // entry would overwrite the count. That is why a count of 5 has to stop the list from
      // growing.
      EXPECT_EQ(rf_rd16(R + 2122 + 2 * c.count), 5);
    }
  }
}

// ---- Model walls ---------------------------------------------------------------------

constexpr u32 TMD = 0x80131000u, VT = 0x80131100u, PR = 0x80131400u;

// Triangles of (x, z) vertices, vertex v with y 7 + v and spare 0x99.
void lay_mesh(const std::vector<std::pair<u8, std::array<std::pair<s16, s16>, 3>>> &tris, u32 count, u8 tail = 0) {
  // The header points to the vertices and the primitives and gives the count. Primitives are 16
  // bytes apart with their code at + 3; code 32 has its vertex numbers from + 10 and code 33 from
  // + 8. No vertex is shared, so triangle t uses 3t to 3t + 2. The count is the caller's own and
  // may exceed the triangles laid, and tail puts a code into the primitive after them.
  rf_wr32(TMD, VT);
  rf_wr32(TMD + 16, PR);
  rf_wr32(TMD + 20, count);
  u32 v = 0, p = PR;
  for (const auto &t : tris) {
    const u32 off[2][3] = {{10, 12, 14}, {8, 10, 12}};
    const int row = t.first == 32 ? 0 : 1;
    rf_wr8(p + 3, t.first);
    for (u32 k = 0; k < 3; k++) {
      short_vec(VT + 8 * v, t.second[k].first, t.second[k].second, (s16)(7 + v), 0x99);
      rf_wr16(p + off[row][k], (u16)v++);
    }
    p += 16;
  }
  if (tail) rf_wr8(p + 3, tail);
}

TEST_F(Sbc2Edges, ModelWallsLongestOrShortestCrossedEdge) {
  // The crossing test really runs here, so the winner follows from the geometry, while its calls
  // are still counted.
  rf_mock_readable(0x80073414, "sbc2_segment_cross16");
  // The path runs along z 0 from x 50 to x -50 and crosses just the first edge of each triangle;
  // the others reach z 0 at x -200 or 300. The squared lengths are 40000, 360000, 40000, 10000 and
  // 360000. The longest is thus met twice, in the second and the last triangle, and vertices 3 and
  // 4 show that the earlier one stays.
  const std::vector<std::pair<u8, std::array<std::pair<s16, s16>, 3>>> mesh = {
      {32, {{{0, -100}, {0, 100}, {-200, 0}}}},
      {33, {{{10, -300}, {10, 300}, {-200, 0}}}},
      {32, {{{-20, 100}, {-20, -100}, {300, 0}}}},
      {32, {{{-30, 50}, {-30, -50}, {300, 0}}}},
      {32, {{{10, -300}, {10, 300}, {-200, 0}}}},
  };
  struct Case {
    const char *what;
    u32 mode, count;
    u8 tail;
    s32 best;
    // The third and fourth triangles run toward smaller z, against the others, so the path crosses
    // them the other way. Their ends are handed out swapped, 10 before 9, which gives the edge the
    // same sense relative to the path in either case.
    u32 a, b;  // vertex numbers copied to A and B
    u32 calls;
  } cases[] = {
      {"mode 1 takes the longest, ties keep the earlier", 1, 5, 0, 360000, 3, 4, 15},
      {"mode 0 takes the shortest", 0, 5, 0, 10000, 10, 9, 15},
      {"an unknown code repeats the last triangle", 0, 7, 34, 10000, 10, 9, 21},
      {"no primitives", 1, 0, 0, -1, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    lay_mesh(mesh, c.count, c.tail);
    const u32 S = 0x80132000, E = S + 8, A = S + 16, B = S + 24;
    short_vec(S, 50, 0);
    short_vec(E, -50, 0);
    for (u32 i = 0; i < 4; i++) rf_wr32(A + 4 * i, 0xEEEEEEEEu);
    // No SetUp inside the loop, as it would cost the mock set above, so both call records have to
    // be emptied by hand before three calls per primitive can be counted.
    rf_mock_at(0x80073414).calls.clear();
    rf_calls.clear();
    EXPECT_EQ((s32)run("sbc2_model_edge_hit", {TMD, S, E, A, B, c.mode}), c.best);
    EXPECT_EQ(rf_calls.size(), c.calls);
    if (c.best >= 0) {
      for (u32 i = 0; i < 8; i++) {
        // The whole 8 bytes are compared, so the height and the spare 0x99 have to be copied along
        // with x and z.
        EXPECT_EQ(rf_rd8(A + i), rf_rd8(VT + 8 * c.a + i)) << i;
        EXPECT_EQ(rf_rd8(B + i), rf_rd8(VT + 8 * c.b + i)) << i;
      }
    } else {
      EXPECT_EQ(rf_rd32(A), 0xEEEEEEEEu);
    }
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.stack[0], RF_SP - 136 + 24);
  }
  SetUp();  // before any triangle is read, the degenerate one at address 0
  rf_mock(0x80073414, {0xFFFFFFFFu});
  lay_mesh({}, 1, 34);
  // No triangle has been read when the unknown code comes, so its vertex addresses are still 0.
  // The mock reports a crossing, and an edge from a point to itself has length 0, so the result is
  // 0 and not the -1 of no hit.
  EXPECT_EQ((s32)run("sbc2_model_edge_hit", {TMD, 0x80132000, 0x80132008, 0x80132010, 0x80132018, 1}), 0);
  ASSERT_EQ(rf_calls.size(), 3u);
  for (const RfCall &k : rf_calls) EXPECT_EQ(k.a[0] | k.a[1], 0u);
}

TEST_F(Sbc2Edges, SegmentWalkPicksTheWinnerAndHandsItsEdgeOn) {
  constexpr u32 HIT = 0x800702B4, OWN = 0x80074088, SEGS = 0x80133000;
  // The candidates are the rider's segment and its up to three neighbours. Mode 0 takes the model
  // behind + 32, wants the largest answer and uses the code at R + 1840; mode 1 takes the one
  // behind + 44, wants the smallest and uses R + 1842. An answer of -1 is no hit and must not win
  // as the smallest: 5, 3, -1, 3 gives the second candidate. Code 30 goes to the OWN routine
  // instead of the bump response.
  struct Case {
    const char *what;
    u32 mode;
    std::vector<u32> hits;
    s16 n1;
    u32 obj44;  // slot +44 of every segment (0: none)
    s16 code;
    s32 winner;  // candidate index, -1 none
    std::vector<u32> calls_for;
  } cases[] = {
      {"largest in mode 0, ties keep the earlier", 0, {5, (u32)-1, 9, 9}, 1, 1, 12, 2, {0, 1, 2, 3}},
      {"smallest in mode 1", 1, {5, 3, (u32)-1, 3}, 1, 1, 14, 1, {0, 1, 2, 3}},
      {"mode 1 skips empty slots", 1, {}, 1, 0, 14, -1, {}},
      {"negative neighbours skipped", 0, {(u32)-1, 4}, -1, 1, 0, 1, {0, 2, 3}},
      {"own response codes", 0, {1, 1, 1, 1}, 1, 1, 30, 0, {0, 1, 2, 3}},
      {"no winner", 0, {(u32)-1}, 1, 1, 12, -1, {0, 1, 2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    rf_wr32(0x8009B988, SEGS);
    const s16 nb[4] = {0, 1, 2, 3};
    // Segments are 56 bytes apart, with their position first and the neighbour numbers from + 12.
    // Giving each its own position and model address makes a mixed-up segment visible in the
    // calls.
    for (u32 s = 0; s < 4; s++) {
      const u32 sg = SEGS + 56 * s;
      rf_wr32(sg, 1000 * s);
      rf_wr32(sg + 4, 10 * s);
      rf_wr32(sg + 8, 2000 * s);
      rf_wr16(sg + 12, (u16)(s == 0 ? c.n1 : -1));
      rf_wr16(sg + 14, (u16)(s == 0 ? nb[2] : -1));
      rf_wr16(sg + 16, (u16)(s == 0 ? nb[3] : -1));
      rf_wr32(sg + 32, 0x80133800 + 16 * s);
      rf_wr32(0x80133800 + 16 * s + 8, 0x80134000 + 64 * s);
      rf_wr32(sg + 44, c.obj44 ? 0x80133900 + 16 * s : 0);
      rf_wr32(0x80133900 + 16 * s + 8, 0x80134800 + 64 * s);
    }
    rf_wr16(R + (c.mode == 0 ? 1840 : 1842), (u16)c.code);
    const u32 S = 0x80132000, E = S + 16;
    // The motion handed on is end minus start, (100, -20, -100).
    const s32 sv[3] = {5000, 300, 6000}, ev[3] = {5100, 280, 5900};
    for (u32 k = 0; k < 3; k++) rf_wr32(S + 4 * k, (u32)sv[k]), rf_wr32(E + 4 * k, (u32)ev[k]);
    // The wall test leaves its edge in A and B: A = (i, 1, 2), B = (i + 10, 4, -7).
    rf_mock(HIT, c.hits, [](RfMock &m) {
      const RfCall &k = m.calls.back();
      // The slot's address tells which candidate is being tested. Both ends contain that number i,
      // so B - A is (10, 3, -9) whichever one wins, and this is the edge expected below.
      const u32 i = (k.a[3] - (RF_SP - 176 + 56)) / 8;
      short_vec(k.a[3], (s16)i, 2, 1);
      short_vec(k.stack[0], (s16)(i + 10), -7, 4);
    });
    rf_mock(BUMP);
    rf_mock(OWN);
    const u32 code = run("sbc2_object_collide", {R, S, E, 0, c.mode});
    const u32 sp = RF_SP - 176;
    std::vector<Want> w;
    for (u32 i : c.calls_for)
      w.push_back({HIT, {(c.mode == 0 ? 0x80134000 : 0x80134800) + 64 * i, sp + 40, sp + 48, sp + 56 + 8 * (u32)w.size(),
                         sp + 88 + 8 * (u32)w.size(), c.mode == 0 ? 1u : 0u}});
    // Candidate slots follow the candidate's place in the list, skipped ones included.
    for (Want &x : w) {
      // The model addresses step by 64 from 0x80134000 or 0x80134800, and the mask removes either
      // base: 0x801348C0 leaves 0xC0 = 192, which is segment 3. The slot numbers filled in above
      // count the calls, which differs from the place in the list once a neighbour is skipped.
      const u32 i = (x.args[0] & 0x7FF) / 64;
      x.args[3] = sp + 56 + 8 * i;
      x.args[4] = sp + 88 + 8 * i;
    }
    if (c.winner >= 0) w.push_back({c.code == 30 ? OWN : BUMP, {R, sp + 120, sp + 128, (u32)(s32)c.code}});
    expect_calls(w);
    // A winner with code 0 returns 0 just like no winner, so a caller cannot tell the two apart by
    // the result.
    EXPECT_EQ(code, c.winner >= 0 ? (u32)(s32)c.code : 0u);
    if (c.winner >= 0) {
      const s16 m[3] = {100, -20, -100}, e[3] = {10, 3, -9};
      for (u32 k = 0; k < 3; k++) {
        EXPECT_EQ((s16)rf_rd16(sp + 120 + 2 * k), m[k]);
        EXPECT_EQ((s16)rf_rd16(sp + 128 + 2 * k), e[k]);
      }
    }
    // The last candidate's relative positions stay in the frame.
    const s32 last = c.calls_for.empty() ? -1 : (s32)c.calls_for.back();
    if (last >= 0) {
      // The same frame vectors serve one candidate after another, so the last one's values remain.
      // For segment 3 they are a start x of 5000 - 3000 = 2000, a start z of 0 and an end height
      // of 280 - 30 = 250.
      EXPECT_EQ((s16)rf_rd16(sp + 40), (s16)(5000 - 1000 * last));
      EXPECT_EQ((s16)rf_rd16(sp + 44), (s16)(6000 - 2000 * last));
      EXPECT_EQ((s16)rf_rd16(sp + 50), (s16)(280 - 10 * last));
    }
  }
}

// ---- Short edges ----------------------------------------------------------------------

TEST_F(Sbc2Edges, ShortEdgeHitsDeflectsOrCuesTheNearMiss) {
  // The move goes from b (0, 0, 0) to d (1000, 0, 0), and e is the thing it may hit. The result is
  // -2 for a hit on the line, -1 for a deflection and 0 for none. The side of the line e lies on
  // decides the sign of the deflecting edge's x. Code 60 reports the hit without a response,
  // because the pairing of the riders makes its own afterwards, and race kind 9 hands on code 1
  // while the result stays -2.
  struct Case {
    const char *what;
    u32 code;
    s16 kind;
    s32 ex, ey, ez;
    s32 result;
    bool bump;
    u32 j, strength;
    s16 Ex, Ez;
    bool cue;
  } cases[] = {
      {"on the line mid-edge", 57, 0, 500, 0, 0, -2, true, 57, 0, 0, -1000, false},
      {"at distance K from b", 57, 0, 256, 0, 0, 0, false, 0, 0, 0, 0, false},
      {"beyond d, deflected", 57, 0, 1100, 0, 100, -1, true, 57, 76, 1000, -333, false},
      {"other side, deflected", 58, 0, 1100, 0, -100, -1, true, 58, 76, -1000, -333, false},
      {"race kind 9 answers with code 1", 57, 9, 600, 0, 0, -2, true, 1, 0, 0, -1000, false},
      {"too high above", 57, 0, 500, 3329, 0, 0, false, 0, 0, 0, 0, false},
      {"near miss cued to the player", 57, 0, 500, 0, 700, 0, false, 0, 0, 0, 0, true},
      {"no cue in race kind 8", 57, 8, 500, 0, 700, 0, false, 0, 0, 0, 0, false},
      {"riders: no response", 60, 0, 500, 0, 0, -2, false, 0, 0, 0, 0, false},
      {"other codes", 61, 0, 500, 0, 0, 0, false, 0, 0, 0, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    rf_wr32(0x8009BBFC, SETTINGS);
    rf_wr16(SETTINGS + 20, (u16)c.kind);
    rf_wr8(R + 18727, 128);
    const u32 B = 0x80132000, D = B + 16, E = B + 32;
    const s32 b[3] = {0, 0, 0}, d[3] = {1000, 0, 0}, e[3] = {c.ex, c.ey, c.ez};
    for (u32 k = 0; k < 3; k++) rf_wr32(B + 4 * k, (u32)b[k]), rf_wr32(D + 4 * k, (u32)d[k]), rf_wr32(E + 4 * k, (u32)e[k]);
    // The root is worked out from the argument register instead of scripted, because the distances
    // differ from row to row and decide the outcome.
    rf_mock(SQRT0, {}, [](RfMock &) { zel_mach->cpu.r[2] = (u32)std::sqrt((double)zel_mach->cpu.r[4]); });
    rf_mock(RATAN, {700});
    rf_mock(CMDQ);
    u32 seen = 0x5A5A;
    // The strength is in this word just during the call and is 0 again afterwards, so it has to be
    // caught here. The odd start value of seen keeps a bump that never came from looking like a
    // strength of 0.
    rf_mock(BUMP, {}, [&](RfMock &) { seen = rf_rd32(0x8009BBA8); });
    EXPECT_EQ((s32)run("sbc2_short_edge_hit", {R, B, D, E, c.code}), c.result);
    const u32 sp = RF_SP - 176;
    const RfMock &bm = rf_mock_at(BUMP);
    ASSERT_EQ(bm.calls.size(), c.bump ? 1u : 0u);
    if (c.bump) {
      const u32 want[4] = {R, sp + 48, sp + 56, c.j};
      for (int i = 0; i < 4; i++) EXPECT_EQ(bm.calls[0].a[i], want[i]);
      EXPECT_EQ(seen, c.strength);
      EXPECT_EQ(rf_rd32(0x8009BBA8), 0u);
      EXPECT_EQ((s16)rf_rd16(sp + 48), 1000);
      EXPECT_EQ((s16)rf_rd16(sp + 52), 0);
      EXPECT_EQ((s16)rf_rd16(sp + 56), c.Ex);
      EXPECT_EQ((s16)rf_rd16(sp + 58), 0);
      EXPECT_EQ((s16)rf_rd16(sp + 60), c.Ez);
    }
    const RfMock &cm = rf_mock_at(CMDQ);
    ASSERT_EQ(cm.calls.size(), c.cue ? 1u : 0u);
    if (c.cue) {
      EXPECT_EQ(cm.calls[0].a[0], 31u);
      EXPECT_EQ(cm.calls[0].a[1], 128u);
    }
  }
}

// ---- Bump response ---------------------------------------------------------------------

struct BumpCase {
  const char *what;
  s32 kind, bump_strength;
  s16 v, w;
  std::vector<u32> ratans;  // g, k, l
  u32 sqrt0, sqrt12_first;
  std::vector<Put> before;
  std::vector<Want> calls;
  std::vector<Put> after;
};

// The velocity is in 64ths, 30 and 40, so its squares add up to the 2500 expected at the second
// root. Row 1 of the two tables is the one the limit test changes, at 0x8008E2A6 and 0x8008E288;
// row 0 holds very small numbers, so a wrong row would give another outcome. The 6 in the entrant
// is the second argument expected with voice 45.
void lay_bump(const BumpCase &c) {
  rf_wr32(R + 1752, VIEW);
  rf_wr8(R + 18727, 128);
  rf_wr32(R + 18728, ENT);
  rf_wr8(ENT + 3, 6);
  rf_wr32(0x8009BBFC, SETTINGS);
  rf_wr32(0x8009BBA8, (u32)c.bump_strength);
  rf_wr32(R + 18672, 64 * 30);
  rf_wr32(R + 18680, 64 * 40);
  rf_wr32(R + 18688, 1111);
  rf_wr32(R + 1860, 3);
  rf_wr32(R + 1864, 4);
  rf_wr32(R + 1876, 5);
  rf_wr16(R + 18720, 1);
  const s16 lim[5][3] = {{1, 2, 3}, {4000, 5000, 6000}, {1, 2, 3}, {4000, 5000, 6000}, {5000, 6000, 7000}};
  const s16 loss[5][3] = {{1, 1, 1}, {10, 50, 90}, {1, 1, 1}, {100, 300, 700}, {20, 20, 20}};
  for (u32 r = 0; r < 5; r++)
    for (u32 k = 0; k < 3; k++) {
      rf_wr16(0x8008E2A0 + 6 * r + 2 * k, (u16)lim[r][k]);
      rf_wr16(0x8008E280 + 6 * r + 2 * k, (u16)loss[r][k]);
    }
  short_vec(0x80132000, c.v, c.w);
  short_vec(0x80132008, 70, -30);
  // Last again, so that a row can replace limits, losses or rider fields set above.
  for (const Put &p : c.before) put(p);
}

TEST_F(Sbc2Edges, BumpResponseByOutcome) {
  const u32 A = 0x80132000, B = 0x80132008;
  // The new direction is twice the edge's angle less the rider's: k 0 and l 600 give -600, k 100
  // and l 0 give 200, as the sine and cosine calls show. The speed of 230 is split by sine 2048
  // and cosine 4096 of 4096 into 115 and 230, which in 64ths are 7360 and 14720. A countdown of 3
  // at 0x8009AA60 keeps the voice silent; from 0 the voice plays and it is set to 12.
  const BumpCase cases[] = {
      {"wobble", 3, 0, 100, 0, {1024, 0, 600}, 100, 3000, {},
       {{RATAN, {(u32)-100, 0}}, {SQRT0, {10000}}, {RATAN, {70, (u32)-30}}, {RATAN, {100, 0}}, {SQRT12, {30 * 30 + 40 * 40}},
        {CMDQ, {11, 128}}, {SAY, {45, 6}}, {RSIN, {(u32)-600}}, {RCOS, {(u32)-600}}, {SQRT12, {115 * 115 + 230 * 230}}},
       {{0x8009AA60, 4, 12}, {R + 474, 2, 1448}, {R + 1856, 2, 30}, {R + 1858, 2, 30}, {R + 1864, 4, 0},
        {R + 1860, 4, 0}, {R + 1876, 4, 0}, {R + 18672, 4, 7360}, {R + 18680, 4, 14720}, {R + 18688, 4, 999},
        {0x8009AA68, 4, 0}, {R + 1904, 2, 0xFFFF}}},
      {"hard fall, heading locked, quiet", 11, 0, 200, 0, {0, 0, 900}, 200, 100000,
       {{R + 1902, 2, 1}, {0x8009AA60, 4, 3}},
       {{RATAN, {(u32)-200, 0}}, {SQRT0, {40000}}, {RATAN, {70, (u32)-30}}, {RATAN, {200, 0}}, {SQRT12, {2500}},
        {CMDQ, {8, 128}}, {RSIN, {(u32)-900}}, {RCOS, {(u32)-900}}, {SQRT12, {115 * 115 + 230 * 230}}},
       {{R + 1888, 2, 90}, {R + 1848, 4, 2}, {R + 1844, 4, 4}, {R + 18692, 4, 1111}, {R + 3294, 2, 1},
        {R + 1864, 4, 0}, {R + 1860, 4, 0}, {R + 18672, 4, 7360}, {R + 18680, 4, 14720}, {R + 18688, 4, 999},
        {0x8009AA68, 4, 0}, {R + 1904, 2, 0xFFFF}}},
      {"riders: a fall already running stays, its sounds play", 70, 90, 80, 0, {0, 100, 0}, 80, 3000,
       {{R + 1848, 4, 1}, {R + 3164, 2, 42}, {R + 474, 2, 2000}},
       {{RATAN, {80, 0}}, {SQRT0, {6400}}, {RATAN, {70, (u32)-30}}, {RATAN, {80, 0}}, {SQRT12, {2500}},
        {CMDQ, {12, 128}}, {CMDQ, {7, 128}}, {SAY, {45, 6}}, {RSIN, {200}}, {RCOS, {200}}, {SQRT12, {115 * 115 + 230 * 230}}},
       {{0x8009AA60, 4, 12}, {R + 474, 2, (u16)-1848}, {R + 1864, 4, 0}, {R + 1860, 4, 0}, {R + 1876, 4, 0},
        {R + 18672, 4, 7360}, {R + 18680, 4, 14720}, {R + 18688, 4, 999}, {0x8009AA68, 4, 0}, {R + 1904, 2, 0xFFFF}}},
      {"too weak: no outcome; computer riders keep the call flag", 3, 0, 100, 0, {0, 0, 100}, 100, 3000,
       {{R + 18726, 1, 2}},
       {{RATAN, {(u32)-100, 0}}, {SQRT0, {10000}}, {RATAN, {70, (u32)-30}}, {RATAN, {100, 0}}, {SQRT12, {2500}},
        {RSIN, {(u32)-100}}, {RCOS, {(u32)-100}}, {SQRT12, {115 * 115 + 230 * 230}}},
       {{R + 474, 2, (u16)(-100 - 2048 + 4096)}, {R + 1864, 4, 0}, {R + 1860, 4, 0}, {R + 1876, 4, 0},
        {R + 18672, 4, 7360}, {R + 18680, 4, 14720}, {R + 18688, 4, 999}, {R + 1904, 2, 0xFFFF}}},
  };
  for (const BumpCase &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    lay_bump(c);
    // The answers are used up in call order, so changing the order of the three RATAN calls would
    // swap g, k and l.
    rf_mock(RATAN, c.ratans);
    rf_mock(SQRT0, {c.sqrt0});
    // The first answer is the speed before the bump, the second the length of the new velocity,
    // stored at R + 18688.
    rf_mock(SQRT12, {c.sqrt12_first, 999});
    rf_mock(RSIN, {2048});
    rf_mock(RCOS, {4096});
    rf_mock(CMDQ);
    rf_mock(SAY);
    run("sbc2_racerBumpResponse", {R, A, B, (u32)c.kind});
    expect_calls(c.calls);
    expect_writes(c.after);
  }
}

// Each limit of the response on either side: the mild bump (L 864/865, F
// 75/76), no outcome (F 73/74, Q 15/16), the score against each of the
// class's three limits, the same-way fold (L 1024/1025), the direction's
// F 147/148 with L 511/512 and 682/683, g - h at 1024/1025, and the speed
// factor's floor (S 101/100). k = 0 and l = L, so K' = -L; h = 0.
TEST_F(Sbc2Edges, BumpResponseOnEachSideOfItsLimits) {
  const u32 A = 0x80132000, B = 0x80132008;
  // Each pair of rows differs by one step over a limit. The score is F x Q - 450, so 100 x 45
  // gives 4050: a lowest limit of 4051 yields nothing and 4050 a wobble. The heading is -L plus
  // half a turn when reflected, and -L alone, with 90 at R + 1888, when reversed.
  struct Case {
    const char *what;
    s32 kind, q;  // q: the caller's strength (0: from L)
    s32 L, F, g;
    std::vector<Put> before;
    s32 fall_kind;   // 0: no fall started
    s16 wobble;      // +1856 and +1858 (0: untouched)
    s16 heading;     // +474
    bool backwards;  // +1888 = 90
    u32 speed_x;     // +18672
  };
  // Row 6 of the limits is 4000, 5000, 6000; F 100 and Q 45 score 4050.
  const Case cases[] = {
      {"L 864 mild: fall 3", 3, 90, 864, 100, 0, {}, 3, 0, -864 - 2048 - 2048 + 4096, true, 7360},
      {"L 865 not mild: fall 4", 3, 90, 865, 100, 0, {}, 4, 0, -865 - 2048 - 2048 + 4096, true, 7360},
      {"F 75 mild", 3, 90, 865, 75, 0, {}, 3, 0, -865 - 4096 + 4096, true, 7360},
      {"F 76 not mild", 3, 90, 865, 76, 0, {}, 4, 0, -865 - 4096 + 4096, true, 7360},
      {"F 73: no outcome", 3, 90, 865, 73, 0, {}, 0, 0, -865 - 4096 + 4096, true, 7360},
      {"F 74: an outcome", 3, 90, 865, 74, 0, {}, 3, 0, -865 - 4096 + 4096, true, 7360},
      {"Q 15: no outcome", 3, 15, 865, 100, 0, {}, 0, 0, -865 - 4096 + 4096, true, 7360},
      {"Q 16: an outcome", 3, 16, 865, 100, 0, {}, 4, 0, -865 - 4096 + 4096, true, 7360},
      {"s below T0", 3, 45, 100, 100, 0, {{0x8008E2A6, 2, 4051}}, 0, 0, -100 - 2048 + 4096, false, 7360},
      {"s at T0: wobble", 3, 45, 100, 100, 0, {{0x8008E2A6, 2, 4050}}, 0, 30, -100 - 2048 + 4096, false, 7360},
      {"s at T1: fall 1", 3, 45, 100, 100, 0, {{0x8008E2A6, 2, 0}, {0x8008E2A8, 2, 4050}}, 2, 0, -100 - 2048 + 4096,
       false, 7360},
      {"s at T2: fall 3", 3, 45, 100, 100, 0, {{0x8008E2A6, 2, 0}, {0x8008E2A8, 2, 0}, {0x8008E2AA, 2, 4050}}, 3, 0,
       -100 - 2048 + 4096, false, 7360},
      {"s below T2: fall 1", 3, 45, 100, 100, 0, {{0x8008E2A6, 2, 0}, {0x8008E2A8, 2, 0}, {0x8008E2AA, 2, 4051}}, 2, 0,
       -100 - 2048 + 4096, false, 7360},
      {"L 1024: same way", 3, 20, 1024, 75, 0, {{0x8008E2A6, 2, 0}}, 0, 30, -1024 - 4096 + 4096, true, 7360},
      {"L 1025: the other way", 3, 20, 1025, 75, 0, {{0x8008E2A6, 2, 0}}, 0, -30, -1025 - 4096 + 4096, true, 7360},
      {"F 148, L 511: reflected", 3, 1, 511, 148, 0, {}, 0, 0, -511 - 2048 + 4096, false, 7360},
      {"F 148, L 512: reversed", 3, 1, 512, 148, 0, {}, 0, 0, -512 - 4096 + 4096, true, 7360},
      {"F 147, L 682: reflected", 3, 1, 682, 147, 0, {}, 0, 0, -682 - 2048 + 4096, false, 7360},
      {"F 147, L 683: reversed", 3, 1, 683, 147, 0, {}, 0, 0, -683 - 4096 + 4096, true, 7360},
      {"F 73, L 682: heading kept", 3, 1, 682, 73, 0, {}, 0, 0, 0, false, 7360},
      {"F 73, L 683: reversed", 3, 1, 683, 73, 0, {}, 0, 0, -683 - 4096 + 4096, true, 7360},
      {"g 1024: one turn", 3, 1, 511, 148, 1024, {}, 0, 0, -511 - 2048 + 4096, false, 7360},
      {"g 1025: a second turn", 3, 1, 511, 148, 1025, {}, 0, 0, -511 - 4096 + 4096, false, 7360},
      // S = 9000 - 1 x loss (L 100, band 1 at F 100); M 2,000,000.
      {"S 101", 3, 1, 100, 100, 0, {{0x8008E288, 2, 8899}}, 0, 0, -100 - 2048 + 4096, false, 315 * 32},
      {"S 100", 3, 1, 100, 100, 0, {{0x8008E288, 2, 8900}}, 0, 0, -100 - 2048 + 4096, false, 312 * 32},
      {"S 99 counts as 100", 3, 1, 100, 100, 0, {{0x8008E288, 2, 8901}}, 0, 0, -100 - 2048 + 4096, false, 312 * 32},
      // The score in 32 bits, as the console works it out: a caller's
      // strength of 30,000,000 scores 3,000,000,000 - 450, which wraps to
      // -1,294,967,746, below T0 (no outcome where a wider sum would make
      // a fall); 21,474,837 wraps twice, back to the top class.
      {"Q 30,000,000: the score wraps below T0", 3, 30000000, 100, 100, 0, {}, 0, 0, -100 - 2048 + 4096, false, 7360},
      {"Q 21,474,837: wraps back above T2", 3, 21474837, 100, 100, 0, {}, 3, 0, -100 - 2048 + 4096, false, 7360},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The motion is fixed at (100, 0), since F and L come from the mocks below and not from it.
    // The call and write lists stay empty because single fields are checked here.
    BumpCase b{c.what, c.kind, c.q, 100, 0, {}, 0, 0, c.before, {}, {}};
    lay_bump(b);
    rf_mock(RATAN, {(u32)c.g, 0, (u32)c.L});
    rf_mock(SQRT0, {(u32)c.F});
    const bool fast = c.speed_x != 7360;
    // A root of 3000 ends at the same 230 as in the table of outcomes, whatever S is. The three S
    // rows need 2,000,000 to rise above that: their figures agree with 2,000,000 / 64 x S / 10000,
    // 315 for 101 and 312 for 100, and halving by the sine gives the factor 32.
    rf_mock(SQRT12, {fast ? 2000000u : 3000u, 999});
    rf_mock(RSIN, {2048});
    rf_mock(RCOS, {4096});
    rf_mock(CMDQ);
    rf_mock(SAY);
    run("sbc2_racerBumpResponse", {R, A, B, (u32)c.kind});
    EXPECT_EQ((s32)rf_rd32(R + 1844), c.fall_kind ? c.fall_kind : 0);
    // The stored fall numbers 1 and 2 share class 1, and 3 and 4 share class 2, so both words have
    // to change together.
    EXPECT_EQ((s32)rf_rd32(R + 1848), c.fall_kind == 0 ? 0 : c.fall_kind <= 2 ? 1 : 2);
    EXPECT_EQ((s16)rf_rd16(R + 1856), c.wobble);
    EXPECT_EQ((s16)rf_rd16(R + 1858), c.wobble);
    EXPECT_EQ((s16)rf_rd16(R + 474), c.heading);
    EXPECT_EQ(rf_rd16(R + 1888), c.backwards ? 90u : 0u);
    EXPECT_EQ(rf_rd32(R + 18672), c.speed_x);
  }
}

// ---- Pairing --------------------------------------------------------------------------

TEST_F(Sbc2Edges, RidersPairedByContactReactToTheirPartners) {
  constexpr u32 SHORT = 0x80072860;
  const u32 rid[3] = {0x80140000u, 0x80150000u, 0x80160000u};
  // Riders 0 and 1 are 460 apart in height, which equals the reach laid at + 18696 and is already
  // too far, so no contact test is expected between them. Rider 2 is within reach of both.
  const s32 y[3] = {0, 460, 100};
  for (u32 i = 0; i < 3; i++) {
    const u32 r = rid[i];
    rf_wr32(0x8009B9A8 + 4 * i, r);
    for (u32 k = 0; k < 3; k++) {
      rf_wr32(r + 132 + 4 * k, k == 1 ? (u32)y[i] : 0x10000 * (i + 1) + 10 * (k + 1) + 5 * i);
      rf_wr32(r + 220 + 4 * k, 0x20000 * (i + 1) + 3 * k);
    }
    rf_wr32(r + 18728, ENT + 0x100 * i);
    // Rider 1 has not started. It may still be given a partner, but it gets no bump and keeps its
    // heading of 0.
    rf_wr16(ENT + 0x100 * i + 100, i == 1 ? 0 : 0xFFFF);
    rf_wr32(r + 3136, 0x80139000 + 16 * i);
    rf_wr16(0x80139000 + 16 * i + 10, (u16)(i == 2 ? 30 : 5));
  }
  rf_wr32(rid[0] + 18696, 460);
  rf_wr16(rid[2] + 3164, 42);
  // Rider 0's own test misses, yet it ends up with rider 2 as its partner, because rider 2's later
  // test hits it.
  rf_mock(SHORT, {0, 0xFFFFFFFFu, 0xFFFFFFFFu});
  // Three answers for each of the two responding riders. The first two are subtracted and wrapped:
  // 300 - 100 = 200, and 100 - 3000 = -2900, which becomes 1196. Both are above 0, the case in
  // which the partner's motion is negated. The third answer decides the heading.
  rf_mock(RATAN, {300, 100, 3000, 100, 3000, 555});
  std::vector<std::vector<s16>> motions;
  std::vector<u32> strengths;
  // Both bumps get the same two frame addresses, so the second overwrites the first one's vectors.
  // They and the strength, which is 0 again at the end, have to be copied while the call runs.
  rf_mock(BUMP, {}, [&](RfMock &m) {
    const RfCall &k = m.calls.back();
    std::vector<s16> v;
    for (u32 a : {k.a[1], k.a[2]})
      for (u32 i = 0; i < 3; i++) v.push_back((s16)rf_rd16(a + 2 * i));
    motions.push_back(v);
    strengths.push_back(rf_rd32(0x8009BBA8));
  });
  run("sbc2_racerCollisions", {});
  const u32 sp = RF_SP - 120;
  std::vector<Want> w = {
      {SHORT, {rid[0], rid[0] + 220, rid[0] + 132, rid[2] + 132, 60}},
      {SHORT, {rid[1], rid[1] + 220, rid[1] + 132, rid[2] + 132, 60}},
      {SHORT, {rid[2], rid[2] + 220, rid[2] + 132, rid[0] + 132, 60}},
      {RATAN, {}}, {RATAN, {}}, {BUMP, {rid[0], sp + 24, sp + 32, 70}}, {RATAN, {64 * 0 + 0, 0}},
      {RATAN, {}}, {RATAN, {}}, {BUMP, {rid[2], sp + 24, sp + 32, 70}}, {RATAN, {0, 0}},
  };
  expect_calls(w);
  // Motions: current minus previous, low halves; the partner's negated when D > 0.
  auto mv = [&](u32 i, u32 k) {
    const u32 now = k == 1 ? (u32)y[i] : 0x10000 * (i + 1) + 10 * (k + 1) + 5 * i;
    // Only the low 16 bits are subtracted. The high halves differ by 0x10000 or more, so the
    // result fits a short solely because they are dropped.
    return (s16)((u16)now - (u16)(0x20000 * (i + 1) + 3 * k));
  };
  ASSERT_EQ(motions.size(), 2u);
  for (u32 k = 0; k < 3; k++) {
    EXPECT_EQ(motions[0][k], mv(0, k));
    EXPECT_EQ(motions[0][3 + k], (s16)-mv(2, k));
    EXPECT_EQ(motions[1][k], mv(2, k));
    EXPECT_EQ(motions[1][3 + k], (s16)-mv(0, k));
  }
  EXPECT_EQ(strengths, (std::vector<u32>{17 + 5, 90}));
  EXPECT_EQ(rf_rd32(0x8009BBA8), 0u);
  EXPECT_EQ((s16)rf_rd16(rid[0] + 474), (3000 & 0xFFF) - 2048);
  EXPECT_EQ(rf_rd16(rid[1] + 474), 0) << "not started";
  EXPECT_EQ(rf_rd16(rid[2] + 474), 555);
  const s32 partners[3] = {2, 2, 0};
  for (u32 i = 0; i < 3; i++) EXPECT_EQ((s32)rf_rd32(sp + 40 + 4 * i), partners[i]);
  EXPECT_EQ(rf_rd32(sp + 56), 460u);
}

// ---- Every routine under a moved map --------------------------------------------------

TEST(Sbc2EdgesRig, EveryRoutineUnderAMovedMap) {
  // One state serves all eight rows, so addresses are shared: 0x80132000 is read as 32-bit points
  // by some routines and as 16-bit ones by others. What counts is that each routine finds valid
  // pointers and enough data to get past its first tests.
  RaceState st;
  st.rider(R);
  st.rider(R + 0x8000);
  st.rider(R + 0x10000);
  st.ptr(R, 0x8009B000);
  // Two list entries lead to edges 0 and 1, with the codes 51 and 52, so one pass goes through
  // both a jump zone and the finish edge, which finds the gate at 3.
  st.w16(0x8009B000 + 22, 2);
  st.ptr(0x8009B000 + 28, 0x8009B100);
  st.w16(0x8009B102, 1);
  st.ptr(0x8009AA54, 0x8009B200);
  st.ptr(0x8009AA50, 0x8009B300);
  st.w16(0x8009B200 + 4, 51);
  st.w16(0x8009B200 + 10, 52);
  st.w16(0x8009B200 + 8, 1);
  st.w32(0x8009B300 + 8, 77);
  st.w16(R + 3262, 3);
  st.ptr(R + 18728, ENT);
  st.w16(ENT + 102, 0xFFFF);
  st.ptr(R + 2136, 0x8009B400);
  st.w16(R + 2192, 3);
  st.w32(0x8009AA60, 4);
  st.ptr(0x8009BBFC, 0x8009B500);
  st.ptr(R + 1752, 0x8009B600);
  st.ptr(0x8009B988, 0x8009B700);
  // The neighbours are 1, none and 2, so the gap lies in the middle of the list. With the wall
  // answers 3, 5 and 1 below, the largest and the smallest belong to different segments, and the
  // two modes choose differently.
  st.w16(0x8009B700 + 12, 1);
  st.w16(0x8009B700 + 14, 0xFFFF);
  st.w16(0x8009B700 + 16, 2);
  for (u32 s = 0; s < 3; s++) {
    st.ptr(0x8009B700 + 56 * s + 32, 0x8009B800 + 16 * s);
    st.ptr(0x8009B800 + 16 * s + 8, 0x8009B900 + 16 * s);
    st.ptr(0x8009B700 + 56 * s + 44, 0x8009B800 + 16 * s);
  }
  st.w16(R + 1840, 12);
  st.w32(0x80132000, 1000);
  st.w32(0x80132010, 1100);
  st.w32(0x80132018, 100);
  st.w32(0x80132020, 500);
  st.ptr(0x8009B9A8, R);
  st.ptr(0x8009B9AC, R + 0x8000);
  st.ptr(0x8009B9B0, R + 0x10000);
  st.w32(R + 18696, 460);
  // The second rider's height of 100 is within the reach of 460, so the pairing gets as far as the
  // contact test.
  st.w32(R + 0x8000 + 136, 100);
  st.ptr(R + 3136, 0x8009BA00);
  st.w16(R + 18720, 1);
  const RaceMocks mk = {{0x80073120, {0xFFFFFFFFu, 0xFFFFFFFFu}}, {0x80066F90, {7}}, {0x80075AD0}, {0x8006AF74},
                        {0x800168EC}, {0x80044D30}, {0x80073414, {0xFFFFFFFFu}}, {0x800702B4, {3, 5, 1}},
                        {0x80074088}, {0x80073714}, {0x8001F97C, {100}}, {0x80025630, {300, 100, 900}},
                        {0x8001FCAC, {2000, 50}}, {0x8001F6AC, {2048}}, {0x8001F778, {4096}}, {0x8006AFB8},
                        {0x80072860, {0xFFFFFFFFu}}};
  struct Case {
    const char *name;
    void (*sbc2)(void), (*moved)(void);
    std::vector<u32> args;
  } cases[] = {
      {"zone_edges", eng_sbc2_zone_edges<Sbc2>, eng_sbc2_zone_edges<MovedSbc2>, {R, R + 132, R + 44}},
      {"segment_cross16", eng_segment_cross16<Sbc2>, eng_segment_cross16<MovedSbc2>,
       {0x80132000, 0x80132008, 0x80132010, 0x80132018, 0x80132020}},
      {"model_edge_hit", eng_model_edge_hit<Sbc2>, eng_model_edge_hit<MovedSbc2>,
       {0x8009B900, 0x80132000, 0x80132008, 0x80132010, 0x80132018, 1}},
      {"object_collide 0", eng_object_collide<Sbc2>, eng_object_collide<MovedSbc2>, {R, 0x80132000, 0x80132010, 0, 0}},
      {"object_collide 1", eng_object_collide<Sbc2>, eng_object_collide<MovedSbc2>, {R, 0x80132000, 0x80132010, 0, 1}},
      {"short_edge_hit", eng_short_edge_hit<Sbc2>, eng_short_edge_hit<MovedSbc2>,
       {R, 0x80132000, 0x80132010, 0x80132020, 57}},
      {"racerBumpResponse", eng_racerBumpResponse<Sbc2>, eng_racerBumpResponse<MovedSbc2>,
       {R, 0x80132000, 0x80132010, 11}},
      {"racerCollisions", eng_racerCollisions<Sbc2>, eng_racerCollisions<MovedSbc2>, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RaceRun r = race_diff<MovedSbc2Rows, Sbc2Ref>(c.sbc2, c.moved, st, mk, c.args);
    // Two runs that did nothing would also agree, so an empty trace must count as a failure.
    EXPECT_FALSE(r.trace.empty());
  }
}

}  // namespace
