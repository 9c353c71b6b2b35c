// A rider's step over the ground and along the rails, and the triangle
// search under the ground height: a hand-made course segment of three
// polygons for the search (and the ground height through it), hand-built
// riders for the movement and the rail step; every routine also runs
// through the rig.
#include <algorithm>
#include <cmath>

#include "race_diff.h"
#include "readable/race/ground.h"
#include "readable/race/move.h"

namespace {

using namespace racetest;

constexpr u32 R = 0x80100000u;
constexpr u32 SEGS = 0x80120000u;
constexpr u32 TMD = 0x80130000u, VERTS = 0x80130100u, PRIMS = 0x80130400u;
constexpr u32 PR = 0x80150000u;  // a contact record
constexpr u32 L = 0x80150100u;   // a segment-local point

// Where SBC1's address a lies in the layout that runs now.
u32 at(u32 a) { return race_cur_other ? race_map_addr<TestMapRows>(a, {R}) : a; }

// ---- The triangle search ------------------------------------------------------

// Vertices (x, y, z), y = x / 10 over the square 0..1000: A the lower-left
// half of the square, B the upper-right half, C a level triangle at y = -300
// further along x, Z a triangle shrunk to the point (500, 50, 200), S a
// small one of side 100.
const s16 VTX[][3] = {
    {0, 0, 0},        {0, 0, 1000},   {1000, 100, 0},  {1000, 100, 1000},             // 0..3
    {2000, -300, 0},  {2000, -300, 1000}, {3000, -300, 0},                        // 4..6
    {500, 50, 200},                                                               // 7
    {0, 0, 0},        {0, 0, 100},    {100, 10, 0},                               // 8..10
};

// A polygon to be laid out as a packet: the code chooses the packet's size and where its three
// vertex indices lie.
struct Poly {
  u8 code;
  u16 v[3];
};
// Packets of the polygon's code, its vertex indices at the code's offsets.
void mesh(RaceState &st, const std::vector<Poly> &polys) {
  // The model's header as the search reads it: the vertex pointer at +0, the packet pointer at +16
  // and the polygon count at +20.
  st.w32(TMD, VERTS);
  st.w32(TMD + 16, PRIMS);
  st.w32(TMD + 20, (u32)polys.size());
  // A vertex takes 8 bytes, of which x, y and z fill the first 6.
  for (u32 i = 0; i < std::size(VTX); i++)
    for (u32 j = 0; j < 3; j++) st.w16(VERTS + 8 * i + 2 * j, (u16)VTX[i][j]);
  u32 e = PRIMS;
  for (const Poly &p : polys) {
    st.w8(e + 3, p.code);
    const race::TmdTri *row = race::tmd_tri(p.code);
    // An unknown code has no row and so no known size. The 16 bytes only place the packet after it
    // in memory, and the tests expect the search never to get that far.
    if (!row) {
      e += 16;
      continue;
    }
    for (u32 j = 0; j < 3; j++) st.w16(e + row->v[j], p.v[j]);
    e += row->size;
  }
}

// The polygons carry different codes so that more than one packet layout is read. Z names vertex 7
// three times, which makes all its edges zero.
constexpr Poly A{32, {0, 1, 2}}, B{40, {2, 1, 3}}, C{61, {4, 5, 6}}, Z{32, {7, 7, 7}}, S{33, {8, 9, 10}};
// The tests rely on code 50 having no row in the table that tmd_tri looks up.
constexpr Poly UNKNOWN{50, {0, 0, 0}};

// vector_normalize: to length 4096, or a forced result.
RaceMocks search_mocks(std::vector<s32> *seen, const s32 *forced) {
  // The first two routines do nothing but be recorded. The third keeps its input vector in seen,
  // if one is given, then writes the unit vector scaled to 4096 or, when forced is set, those
  // three numbers instead. A zero vector would divide by zero here, so a degenerate polygon has to
  // be rejected before this call.
  return {{0x8001FEACu},
          {0x8001FF4Cu},
          {0x8001FAACu, {}, [seen, forced](const RfCall &k) {
             s32 v[3];
             for (u32 i = 0; i < 3; i++) v[i] = (s32)rf_rd32(k.a[0] + 4 * i);
             if (seen) seen->assign(v, v + 3);
             double n = std::sqrt((double)v[0] * v[0] + (double)v[1] * v[1] + (double)v[2] * v[2]);
             for (u32 i = 0; i < 3; i++)
               rf_wr32(k.a[1] + 4 * i, (u32)(forced ? forced[i] : (s32)std::lround(4096.0 * v[i] / n)));
           }}};
}

TEST(RaceSegSubdiv, FirstPolygonUnderThePoint) {
  // With y = 1 the slope is 4096 to 1, so 500 along x gives heights of 2048000 and -2048000, far
  // outside 16 bits, and both clamps come into play.
  const s32 steep[3] = {-4096, 1, 0}, steep_down[3] = {4096, 1, 0};
  struct Case {
    const char *what;
    std::vector<Poly> polys;
    s16 lx, lz;
    // The height sits in the upper half and the polygon's index in the lower; a miss is height 0
    // with index 0xFFFF. Height -300 shows as 0xFED4. For B the rounded normal is (-408, 4076, 0),
    // so from its corner at x = 1000, y = 100, going 300 back gives 100 - 30.03 = 69.97, cut to
    // 69.
    u32 want;                    // v0
    // A's edges give the cross product (-100000, 1000000, 0), handed over shifted down by 6 as
    // (-1563, 15625, 0), where the negative half rounds down. S's product (-1000, 10000, 0) is
    // passed on as it is. Empty means that no normal is worked out.
    std::vector<s32> want_in;    // the vector handed to vector_normalize
    const s32 *forced = nullptr;
  } cases[] = {
      {"inside A: index 0, y = x / 10", {A, B, C}, 500, 200, (50u << 16) | 0, {-1563, 15625, 0}},
      {"inside B (the normal rounds 70 down)", {A, B, C}, 700, 700, (69u << 16) | 1, {-1563, 15625, 0}},
      {"on the edge A and B share: the earlier wins", {A, B, C}, 500, 500, (50u << 16) | 0, {-1563, 15625, 0}},
      {"on A's box boundary x = 0", {A, B, C}, 0, 500, (0u << 16) | 0, {-1563, 15625, 0}},
      {"inside C, a negative height", {A, B, C}, 2500, 100, (0xFED4u << 16) | 2, {0, 15625, 0}},
      {"under nothing", {A, B, C}, 1500, 500, 0x0000FFFFu, {}},
      {"no polygon at all", {}, 500, 200, 0x0000FFFFu, {}},
      {"a point-sized polygon: three zero edges reject it", {Z, A}, 500, 200, (50u << 16) | 1, {-1563, 15625, 0}},
      {"a small polygon's normal is not shifted", {S}, 50, 20, (5u << 16) | 0, {-1000, 10000, 0}},
      {"height clamped to 32767", {A}, 500, 200, (0x7FFFu << 16) | 0, {-1563, 15625, 0}, steep},
      {"height clamped to -32768", {A}, 500, 200, (0x8000u << 16) | 0, {-1563, 15625, 0}, steep_down},
      {"an unknown code stops the walk", {A, UNKNOWN, C}, 2500, 100, 0x0000FFFFu, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    mesh(st, c.polys);
    st.w16(L, (u16)c.lx);
    // A junk y in the local point: the search goes by x and z alone, so it must not change the
    // result.
    st.w16(L + 2, 0x7777);
    st.w16(L + 4, (u16)c.lz);
    // A mark in the record's word at +72: a hit must leave it, a miss must clear it.
    st.w32(PR + 72, 0x55);
    std::vector<s32> seen;
    RaceMocks mk = search_mocks(&seen, c.forced);
    RaceRun run = race_diff<TestMapRows>(eng_seg_subdiv<Sbc1>, eng_seg_subdiv<TestOv>, st, mk, {TMD, L, PR});
    EXPECT_EQ(run.v0, c.want);
    const bool found = c.want != 0x0000FFFFu;
    // The first and last calls are made whether or not a polygon is found; only a hit adds the
    // normalization between them.
    ASSERT_EQ(run.calls.size(), found ? 3u : 2u);
    EXPECT_EQ(run.calls.front().addr, 0x8001FEACu);
    EXPECT_EQ(run.calls.back().addr, 0x8001FF4Cu);
    EXPECT_EQ(run.sp, RF_SP);
    // The checks below read the record at SBC1's addresses, so the routine runs once more alone in
    // that layout, from the same starting state.
    race_run<Sbc1Map>(eng_seg_subdiv<Sbc1>, st, mk, {TMD, L, PR});
    if (!found) {
      // Four words from the normal on: its three components and then the word at +72 that held the
      // mark.
      for (u32 i = 0; i < 4; i++) EXPECT_EQ(rf_rd32(PR + cr::NORMAL + 4 * i), 0u) << "normal and +72 cleared";
      continue;
    }
    EXPECT_EQ(seen, c.want_in);
    EXPECT_EQ(rf_rd32(PR + 72), 0x55u);
    // Corners lie 8 bytes apart, so +24 is a fourth place that closes the triangle's outline. The
    // word compared here holds that corner's x and y.
    EXPECT_EQ(rf_rd32(PR + cr::CORNERS + 24), rf_rd32(PR + cr::CORNERS)) << "corner 0 copied after corner 2";
    // Each expected input vector has z = 0, so the length of its x and y is the whole length. With
    // a forced normal, y is the 1 that the mock wrote.
    EXPECT_EQ(rf_rd32(PR + cr::NORMAL + 4), c.forced ? 1u : (u32)std::lround(4096.0 * c.want_in[1] /
                                                         std::hypot((double)c.want_in[0], (double)c.want_in[1])));
  }
}

TEST(RaceSegSubdiv, AnUnknownCodeRetestsTheCornersLastLoaded) {
  // The record still holds C's corners; the unknown packet leaves them, so
  // iteration 0 finds C and iteration 1 never reaches A.
  RaceState st;
  mesh(st, {UNKNOWN, A});
  // Puts C's corners in the record as if an earlier search had left them there.
  for (u32 j = 0; j < 3; j++)
    for (u32 i = 0; i < 3; i++) st.w16(PR + cr::CORNERS + 8 * j + 2 * i, (u16)VTX[4 + j][i]);
  st.w16(L, 2500);
  st.w16(L + 4, 100);
  RaceRun run = race_diff<TestMapRows>(eng_seg_subdiv<Sbc1>, eng_seg_subdiv<TestOv>, st, search_mocks(nullptr, nullptr),
                                       {TMD, L, PR});
  // The height is C's -300, but the index is 0, that of the unknown packet being looked at.
  EXPECT_EQ(run.v0, (0xFED4u << 16) | 0);
}

// The ground height of a segment whose model is the mesh: the search the
// first time, the held triangle the next.
TEST(RaceSegSubdiv, GroundHeightSearchesOnceThenHoldsTheTriangle) {
  constexpr u32 Q = 0x80150200u;
  // An origin away from zero on all axes, so that leaving out the step from world to segment
  // coordinates would show, in the height as well.
  constexpr s32 SX = 10000, SY = 400, SZ = -5000;
  RaceState st;
  mesh(st, {A, B, C});
  st.ptr(g::segment_table, SEGS);
  st.w32(SEGS, (u32)SX);
  st.w32(SEGS + 4, (u32)SY);
  st.w32(SEGS + 8, (u32)SZ);
  st.w32(SEGS + cs::GROUND, 0x80140000u);
  st.w32(0x80140000u + 8, TMD);
  // No segment is held at the start, which makes the first query search.
  st.w16(PR + cr::SEG, 0xFFFF);
  RaceMocks mk = search_mocks(nullptr, nullptr);
  // The search stands in the mock list but runs the real routine, so its calls can be counted
  // while it still fills the record.
  mk.push_back({fn::seg_subdiv, {}, RACE_ENGINE_MOCK(eng_seg_subdiv)});
  // Local x, local z and the height there. Both points have x + z above 1000 and so lie in B. The
  // second is 400 back from the corner at x = 1000: 100 - 40.04 = 59.96, cut to 59.
  const s32 pts[][3] = {{700, 700, 69}, {600, 800, 59}};
  for (int step = 0; step < 2; step++) {
    SCOPED_TRACE(step);
    st.w32(Q, (u32)(SX + pts[step][0]));
    st.w32(Q + 4, 0);
    st.w32(Q + 8, (u32)(SZ + pts[step][1]));
    RaceRun run = race_run<Sbc1Map>(eng_groundHeight<Sbc1>, st, mk, {Q, 0, PR, 0});
    EXPECT_EQ((s32)run.v0, SY + pts[step][2]);
    EXPECT_EQ(rf_rd16(PR + cr::SEG), 0u);
    EXPECT_EQ(rf_rd32(PR + cr::PRIM), 1u) << "polygon B";
    const size_t searches = std::count_if(run.calls.begin(), run.calls.end(),
                                          [](const RfCall &k) { return k.addr == fn::seg_subdiv; });
    EXPECT_EQ(searches, step == 0 ? 1u : 0u);
    // The next query starts from this one's record.
    for (u32 i = 0; i < 22; i++) st.w32(PR + 4 * i, rf_rd32(PR + 4 * i));
  }
}

// ---- The movement -----------------------------------------------------------------

constexpr u32 PREV = R + rr::SNAP_CUR, CUR = R + rr::SNAP_BUILD, RAIL = R + rr::SNAP_RAIL;

// Two segments 56 bytes apart, each field with its own number so that a copy from the wrong place
// shows: segment 1 has origin 100, 101, 102 and neighbours 10, 11, 12.
void course(RaceState &st) {
  st.ptr(g::segment_table, SEGS);
  for (u32 k = 0; k < 2; k++) {
    for (u32 i = 0; i < 3; i++) st.w32(SEGS + 56 * k + 4 * i, 100 * k + i);
    for (u32 i = 0; i < 3; i++) st.w16(SEGS + 56 * k + 12 + 2 * i, (u16)(10 * k + i));
  }
}

// The course as a step at x0, which the mocks below answer from. The cases fill it by position, so
// the order of the fields matters.
struct Ground {
  s32 y0, y1;        // ground height under x <= x0 and beyond
  s32 x0;
  s16 seg1 = 0;      // the segment beyond x0, -1 off the course
  s32 proj_dx = 0;   // what the projection moves x by
  bool rail = false;  // the contact test finds the rail layer at rail_h, its point at rail_y
  s32 rail_h = 0, rail_y = 0;
};
// groundProbe fills the record as the real one does (point, segment,
// height); projectOnGround stands the point on the ground.
RaceMocks ground_mocks(const Ground &gd) {
  // The returned height is put in r[2], the register v0, besides going into the record. The
  // point's x alone decides the segment and the height.
  auto probe = [gd](const RfCall &k) {
    const s32 x = (s32)rf_rd32(k.a[0]);
    const s32 h = x <= gd.x0 ? gd.y0 : gd.y1;
    for (u32 i = 0; i < 4; i++) rf_wr32(k.a[2] + cr::X + 4 * i, rf_rd32(k.a[0] + 4 * i));
    rf_wr16(k.a[2] + cr::SEG, (u16)(x <= gd.x0 ? 0 : gd.seg1));
    rf_wr32(k.a[2] + cr::GROUND, (u32)h);
    zel_mach->cpu.r[2] = (u32)h;
  };
  // The height is chosen from x before proj_dx is added, so a sideways shift cannot carry the
  // point over x0.
  auto project = [gd](const RfCall &k) {
    const s32 x = (s32)rf_rd32(k.a[1]);
    rf_wr32(k.a[1], (u32)(x + gd.proj_dx));
    rf_wr32(k.a[1] + 4, (u32)(x <= gd.x0 ? gd.y0 : gd.y1));
  };
  auto isqrt = [](const RfCall &k) { zel_mach->cpu.r[2] = (u32)std::sqrt((double)(s32)k.a[0]); };
  auto sqrt12 = [](const RfCall &k) { zel_mach->cpu.r[2] = (u32)std::lround(std::sqrt((double)(s32)k.a[0]) * 4096); };
  // The routines that rider_move calls, each with a fixed answer or a small model. The defaults
  // let a move through: the contact test and the walls answer 0, and a test replaces them when it
  // wants a refusal.
  return {{fn::groundProbe, {}, probe},
          {fn::projectOnGround, {}, project},
          {fn::groundHeight, {}, probe},
          {fn::segment_exit, {77}},
          {mainx::SquareRoot0, {}, isqrt},
          {mainx::SquareRoot12, {}, sqrt12},
          {mainx::rcos, {2052}},
          {fn::wall_response, {}},
          {fn::groundContact, {0}, [gd](const RfCall &) {
             // Without a rail layer the record stays as it is. The addresses go through at()
             // because this mock also runs under the rig's other layout, where the rider's fields
             // lie elsewhere.
             if (!gd.rail) return;
             rf_wr32(at(RAIL + cr::VALID), 0xFFFFFFFFu);
             rf_wr32(at(RAIL + cr::GROUND), (u32)gd.rail_h);
             rf_wr32(at(RAIL + cr::Y), (u32)gd.rail_y);
             rf_wr16(at(RAIL + cr::STAGE), 2);
           }},
          {fn::collide, {0}},
          {fn::zone_edges, {}}};
}

struct Mover {
  s32 p0[3], v[3], f[3];
  s16 stage;
  s32 hold = 0;
};
// A rider whose previous record is valid and stands on ground height 0, with the position in that
// record and the stage in the one being built. Since y grows downward, a negative y is above the
// ground.
void mover(RaceState &st, const Mover &m) {
  course(st);
  st.rider(R);
  for (u32 i = 0; i < 3; i++) {
    st.w32(PREV + cr::X + 4 * i, (u32)m.p0[i]);
    st.w32(R + rr::VEL + 4 * i, (u32)m.v[i]);
    st.w32(R + rr::FORCE + 4 * i, (u32)m.f[i]);
  }
  st.w32(PREV + cr::W, 0x1234);
  st.w32(PREV + cr::VALID, 0xFFFFFFFFu);
  st.w32(PREV + cr::GROUND, 0);
  // Only x and z of the previous normal are set; the wall response test finds them again in a
  // turned vector.
  st.w32(PREV + cr::NORMAL, 300);
  st.w32(PREV + cr::NORMAL + 8, 500);
  // The pad word of the new record, which has to survive even when the whole previous record is
  // put back.
  st.w32(CUR + cr::PAD, 0xBEEF);
  st.w16(CUR + cr::STAGE, (u16)m.stage);
  st.w32(R + rr::MARK_A, 0xFFFFFFFFu);
  st.w32(0x8008CADC, 0x00050003);  // the wall probe's dx 3, dz 5
}

TEST(RaceRiderMove, MovesProbesAndRebuildsTheVelocity) {
  // V' = V + F / 25; D = (V' >> 4) / 25: (16000, 0, -8000) + (250, 2500, 0)
  // moves by (40, 0, -20).
  const Mover air{{100, -500, 200}, {16000, 0, -8000}, {250, 2500, 0}, 2};
  // Where the move changes y, the new vy is the distance made times 400, as 25 * 16 undoes the
  // division: landing from -10 to 0 gives 4000, climbing 10 gives -4000. In plain air vy stays at
  // 100 although y did not move. A refused move returns 0 and keeps the old velocity, without the
  // force's 10.
  struct Case {
    const char *what;
    Mover m;
    Ground gd;
    u32 want_v0;
    s32 want_v[3];  // INT32_MIN: only the horizontal speed is checked
    s32 want_y;
    s16 want_stage;
    int zone_calls;
  } cases[] = {
      {"in the air above level ground", air, {0, 0, 1000}, 0xFFFFFFFFu, {16010, 100, -8000}, -500, 2, 1},
      {"off the course: back to the previous frame", air, {0, 0, 100, -1}, 0, {16000, 0, -8000}, 0, 0, 0},
      {"landing: y stops at the ground, vy from the move",
       {{100, -10, 200}, {16000, 5000, -8000}, {0, 0, 0}, 2}, {0, 0, 1000}, 0xFFFFFFFFu, {16000, 4000, -8000}, 0, 0, 1},
      {"a rise of 100 over 40: a wall", {{100, 0, 200}, {16000, 0, 0}, {0, 0, 0}, 0}, {0, -100, 100}, 0,
       {16000, 0, 0}, 0, 0, 0},
      {"a rise of 10 over 40: climbed", {{100, 0, 200}, {16000, 0, 0}, {0, 0, 0}, 0}, {0, -10, 100}, 0xFFFFFFFFu,
       {16000, -4000, 0}, -10, 0, 1},
      {"ground 150 below, hold 0: airborne", {{100, -150, 200}, {16000, 0, 0}, {0, 0, 0}, 0, 0}, {0, 0, 1000},
       0xFFFFFFFFu, {16000, 0, 0}, -150, 2, 1},
      {"ground 150 below, hold 1: eased down by half", {{100, -150, 200}, {16000, 0, 0}, {0, 0, 0}, 0, 1},
       {0, 0, 1000}, 0xFFFFFFFFu, {16000, 30000, 0}, -75, 0, 1},
      {"into the next segment: zone edges twice", air, {0, 0, 120, 1}, 0xFFFFFFFFu, {16010, 100, -8000}, -500, 2, 2},
      {"no horizontal velocity: speed 0, vy kept", {{100, -500, 200}, {0, 800, 0}, {0, 0, 0}, 2}, {0, 0, 1000},
       0xFFFFFFFFu, {0, 800, 0}, -498, 2, 1},
      {"over the rail layer, 10 above it: y from the rail, still in the air", air,
       {0, 0, 1000, 0, 0, true, -490, -480}, 0xFFFFFFFFu, {16010, 4000, -8000}, -490, 2, 1},
      {"the rail layer 5 above the move: landed on it", air, {0, 0, 1000, 0, 0, true, -505, -480}, 0xFFFFFFFFu,
       {16010, -2000, -8000}, -505, 0, 1},
      {"landing on a slope: the horizontal speed is kept",
       {{100, -10, 200}, {16000, 5000, -8000}, {0, 0, 0}, 2}, {0, 0, 1000, 0, -4}, 0xFFFFFFFFu,
       {INT32_MIN, 4343, INT32_MIN}, 0, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    mover(st, c.m);
    RaceMocks mk = ground_mocks(c.gd);
    RaceRun run = race_diff<TestMapRows>(eng_rider_move<Sbc1>, eng_rider_move<TestOv>, st, mk, {R, (u32)c.m.hold});
    EXPECT_EQ(run.v0, c.want_v0);
    EXPECT_EQ(run.sp, RF_SP);
    race_run<Sbc1Map>(eng_rider_move<Sbc1>, st, mk, {R, (u32)c.m.hold});
    // The force is used up even when the move is refused.
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd32(R + rr::FORCE + 4 * i), 0u) << "forces consumed";
    EXPECT_EQ(rf_rd32(CUR + cr::PAD), 0xBEEFu);
    EXPECT_EQ(rf_rd32(CUR + cr::VALID), 0xFFFFFFFFu);
    int zones = 0;
    for (const RfCall &k : race_cur_calls) zones += k.addr == fn::zone_edges;
    EXPECT_EQ(zones, c.zone_calls);
    // A refused move puts the previous frame's record back, so x and the mark in W are the old
    // ones.
    if (c.want_v0 == 0) {
      EXPECT_EQ(rf_rd32(CUR + cr::X), (u32)c.m.p0[0]) << "the previous record";
      EXPECT_EQ(rf_rd32(CUR + cr::W), 0x1234u);
    } else {
      EXPECT_EQ((s32)rf_rd32(CUR + cr::Y), c.want_y);
      EXPECT_EQ((s16)rf_rd16(CUR + cr::STAGE), c.want_stage);
    }
    const s32 vx = (s32)rf_rd32(R + rr::VEL), vz = (s32)rf_rd32(R + rr::VEL + 8);
    EXPECT_EQ((s32)rf_rd32(R + rr::VEL + 4), c.want_v[1]);
    // On the slope the step is cut to (36, 10, -20). Its horizontal length 41.18 is scaled back to
    // the old speed 17888, a factor of 434.4, which turns the 10 down into a vy of 4343. The
    // horizontal parts are checked by their length, within 1 percent.
    if (c.want_v[0] != INT32_MIN) {
      EXPECT_EQ(vx, c.want_v[0]);
      EXPECT_EQ(vz, c.want_v[2]);
    } else {
      const double was = std::hypot(16000.0, 8000.0), now = std::hypot(vx, vz);
      EXPECT_NEAR(now, was, was * 0.01);
      EXPECT_LT(vx, 16000) << "turned by the slope";
    }
    // A second zone_edges call goes with a change of segment. The rider must then hold segment 1's
    // address and its own copies of that segment's origin and neighbours.
    if (zones == 2) {
      EXPECT_EQ(rf_rd32(R + rr::SEGMENT), SEGS + 56);
      EXPECT_EQ(rf_rd32(R + rr::SEG_ORIGIN), 100u);
      EXPECT_EQ(rf_rd16(R + rr::SEG_NEIGHBOURS + 4), 12u);
    }
  }
}

// The settle's figures: a grounded rider within the rate (100, or 250 for a
// positive hold) of the ground eases down by half the gap, beyond it takes
// off; an airborne one lands once the gap closes.
TEST(RaceRiderMove, SettlesEachSideOfItsRates) {
  struct Case {
    const char *what;
    s16 stage;
    s32 gap, hold;
    s16 want_stage;
    s32 want_y;
  } cases[] = {
      {"hold 0, 100 above: eased", 0, 100, 0, 0, -50},
      {"hold 0, 101 above: airborne", 0, 101, 0, 2, -101},
      {"hold -1, 101 above: airborne", 0, 101, -1, 2, -101},
      {"hold 1, 250 above: eased", 0, 250, 1, 0, -125},
      {"hold 1, 251 above: airborne", 0, 251, 1, 2, -251},
      {"1 above: half of 1 is none", 0, 1, 0, 0, 0},
      {"on the ground", 0, 0, 0, 0, 0},
      {"in the air at the ground: landed", 1, 0, 0, 0, 0},
      {"in the air 1 above: still up", 1, 1, 0, 1, -1},
      {"launched, 1 above: still up", 2, 1, 0, 2, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    // The rider starts at -gap with no vertical speed, so any change of y comes from the settle
    // alone.
    mover(st, {{100, -c.gap, 200}, {16000, 0, 0}, {0, 0, 0}, c.stage, c.hold});
    RaceMocks mk = ground_mocks({0, 0, 1000});
    RaceRun run =
        race_diff<TestMapRows>(eng_rider_move<Sbc1>, eng_rider_move<TestOv>, st, mk, {R, (u32)c.hold});
    EXPECT_EQ(run.v0, 0xFFFFFFFFu);
    race_run<Sbc1Map>(eng_rider_move<Sbc1>, st, mk, {R, (u32)c.hold});
    EXPECT_EQ((s16)rf_rd16(CUR + cr::STAGE), c.want_stage);
    EXPECT_EQ((s32)rf_rd32(CUR + cr::Y), c.want_y);
    EXPECT_EQ((s32)rf_rd32(R + rr::VEL), 16000);
    // The rider went from -gap to want_y, so easing 100 down to 50 is a move of 50 and a vy of
    // 20000. The two airborne cases that begin grounded do not move and keep 0.
    EXPECT_EQ((s32)rf_rd32(R + rr::VEL + 4), (c.want_y + c.gap) * 400) << "vy from the move made";
    EXPECT_EQ((s32)rf_rd32(R + rr::VEL + 8), 0);
    // Speed is held with 12 fraction bits at a 64th of the velocity's scale: 16000 / 64 = 250.
    EXPECT_EQ((s32)rf_rd32(R + rr::SPEED), 250 * 4096);
    for (const RfCall &k : race_cur_calls) EXPECT_EQ(k.sp, RF_SP - 304);
  }
}

TEST(RaceRiderMove, SteepRiseCallsTheWallResponse) {
  RaceState st;
  mover(st, {{100, 0, 200}, {16000, 0, 0}, {0, 0, 0}, 0});
  // The ground rises by 100 right where the step of 40 ends, too steep to be climbed.
  RaceMocks mk = ground_mocks({0, -100, 100});
  race_run<Sbc1Map>(eng_rider_move<Sbc1>, st, mk, {R, 0});
  const RfCall *w = nullptr;
  for (const RfCall &k : race_cur_calls)
    if (k.addr == fn::wall_response) w = &k;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->a[3], 2u);
  EXPECT_EQ(rf_rd16(w->a[1]), 40u) << "the planned move";
  // The second vector is the previous normal's horizontal part turned by a quarter: (300, 500) in
  // x and z becomes (-500, 300), with y at 0.
  EXPECT_EQ((s16)rf_rd16(w->a[2]), -500);
  EXPECT_EQ(rf_rd16(w->a[2] + 2), 0u);
  EXPECT_EQ(rf_rd16(w->a[2] + 4), 300u);
  EXPECT_EQ(rf_rd16(R + rr::MARK_B), 0xFFFFu);
}

TEST(RaceRiderMove, WallTestsRunOffsetAgainstBothSegments) {
  struct Case {
    const char *what;
    // The answers the two mocks give in call order; a single 0 serves both collide calls. With {0,
    // 9} the first wall pass is clear and the second refuses.
    std::vector<u32> contact, collide;
    u32 want_v0;
    size_t want_collides;
  } cases[] = {
      {"both passes clear", {0}, {0}, 0xFFFFFFFFu, 2},
      {"the new segment's walls refuse", {0}, {0, 9}, 0, 2},
      {"the previous segment's walls refuse", {0}, {9}, 0, 1},
      {"the contact test refuses", {1}, {0}, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    mover(st, {{100, -500, 200}, {16000, 0, -8000}, {250, 2500, 0}, 2});
    // A value no segment has, so that a refused move can be seen to give the rider's old segment
    // back.
    st.w32(R + rr::SEGMENT, 0xAAAA);
    // The step goes from x = 100 to 140 over the border at 120, which is what makes two segments
    // to test against.
    RaceMocks mk = ground_mocks({0, 0, 120, 1});
    std::vector<u32> segs;
    for (RaceMock &m : mk) {
      if (m.addr == fn::groundContact) m.results = c.contact;
      if (m.addr == fn::collide) {
        m.results = c.collide;
        m.action = [&segs](const RfCall &k) {
          // The first argument points to a word that holds the segment. The two points are the
          // start (100, 200) and the end (140, 180) of the step, both moved by the wall probe's
          // offset of 3 and 5.
          segs.push_back(rf_rd32(k.a[0]));
          EXPECT_EQ(rf_rd32(k.a[1]), 103u);
          EXPECT_EQ(rf_rd32(k.a[1] + 8), 205u);
          EXPECT_EQ(rf_rd32(k.a[2]), 143u);
          EXPECT_EQ(rf_rd32(k.a[2] + 8), 185u);
        };
      }
    }
    RaceRun run = race_diff<TestMapRows>(eng_rider_move<Sbc1>, eng_rider_move<TestOv>, st, mk, {R, 0});
    EXPECT_EQ(run.v0, c.want_v0);
    // The rig's runs have already filled this list through the same mock, so it is emptied before
    // the run that is checked.
    segs.clear();
    race_run<Sbc1Map>(eng_rider_move<Sbc1>, st, mk, {R, 0});
    ASSERT_EQ(segs.size(), c.want_collides);
    // The walls of the segment being left are tested first; if they refuse, the new segment's are
    // never asked.
    if (segs.size() > 0) {
      EXPECT_EQ(segs[0], SEGS) << "the previous segment";
    }
    if (segs.size() > 1) {
      EXPECT_EQ(segs[1], SEGS + 56) << "the new segment";
    }
    if (c.want_v0 == 0) {
      EXPECT_EQ(rf_rd32(R + rr::SEGMENT), 0xAAAAu) << "the rider's segment restored";
    }
  }
}

// ---- The rail step ------------------------------------------------------------------

constexpr u32 RAIL0 = 0x80160000u, RAIL1 = 0x80160100u;
// Button masks for the pad slots. Each is a different bit, so a routine that reads the wrong slot
// fails its case.
constexpr u32 M2 = 0x8000, M3 = 0x2000, M11 = 0x0008, M13 = 0x0002;

// Rail 0: four points along +x (direction 1024) at x = 0, 1000, 2000, 3000,
// segments 0, 0, 1, 1; rail 1: two points in segment 5.
void rails(RaceState &st, s32 count = 1) {
  st.w32(gm::rail_count, (u32)count);
  st.ptr(gm::rail_points, RAIL0);
  st.ptr(gm::rail_points + 4, RAIL1);
  st.w32(gm::rail_sizes, 4);
  st.w32(gm::rail_sizes + 4, 2);
  // A point takes 20 bytes, with the segment in its first word and the position from +4 on. With i
  // / 2 the border between segments 0 and 1 falls between points 1 and 2.
  for (u32 i = 0; i < 4; i++) {
    st.w32(RAIL0 + 20 * i, i / 2);
    st.w32(RAIL0 + 20 * i + 4, 1000 * i);
  }
  for (u32 i = 0; i < 2; i++) {
    st.w32(RAIL1 + 20 * i, 0);
    st.w32(RAIL1 + 20 * i + 4, 1000 * i);
  }
  st.w16(gm::pad_slot2, M2);
  st.w16(gm::pad_slot3, M3);
  st.w16(gm::pad_slot11, M11);
  st.w16(gm::pad_slot13, M13);
}

// The defaults describe a rider on the ground who was on the rail layer last frame, moves along
// the rail, presses nothing and is not yet riding. A case changes just what it is about.
struct Railer {
  s16 state = 0, heading = -1024;   // heading -1024 travels toward +x
  u32 pad = 0, pad_prev = 0;
  s32 travel = 1024;                // the travel direction ratan2 answers
  s32 prev_code = -2;
  s16 prev_stage = 0, prev_seg = 0;
  s32 crash = 0;
  s16 trick = 0, balance = 0, stage = 0;
  s8 point = 0;
};
void railer(RaceState &st, const Railer &q) {
  course(st);
  rails(st, 2);
  st.rider(R);
  st.w16(R + rm::RAIL_STATE, (u16)q.state);
  st.w16(R + rr::HEADING, (u16)q.heading);
  // This frame's pad is in the record being built and last frame's in the previous one; the step
  // compares the two to find a new press.
  st.w32(CUR + cr::PAD, q.pad);
  st.w32(PREV + cr::PAD, q.pad_prev);
  st.w32(PREV + cr::CODE, (u32)q.prev_code);
  st.w16(PREV + cr::STAGE, (u16)q.prev_stage);
  st.w16(PREV + cr::SEG, (u16)q.prev_seg);
  st.w32(R + rr::CRASH_KIND, (u32)q.crash);
  st.w16(R + rm::RAIL_TRICK, (u16)q.trick);
  st.w16(R + rm::RAIL_BALANCE, (u16)q.balance);
  st.w16(CUR + cr::STAGE, (u16)q.stage);
  st.w8(R + rm::RAIL_POINT, (u8)q.point);
  // Speed and velocity disagree on purpose: a rail step must leave 6400 along the rail, while a
  // velocity left untouched would still read 16000.
  st.w32(R + rr::SPEED, 6400);
  st.w32(R + rr::VEL, 16000);
  // Not zero, so that the clearing at the start of every step can be seen.
  st.w16(R + rm::STEP_FLAG, 7);
}

// What the world answers during a step. find and cross are lists given out call by call, so
// {0xFFFFFFFF, 1} means no point on the first rail and point 1 on the next.
struct Track {
  std::vector<u32> find = {0}, cross = {3};
  s32 advance_x = 500;         // where the advance leaves x (z 0)
  s16 seg = 0, rail_seg = 0;   // the probes' segments, ground then rail layer
  s32 ground = 0, rail_h = -40;
};
RaceMocks rail_mocks(const Railer &q, const Track &tk) {
  auto trig = [](bool sine) {
    return [sine](const RfCall &k) {
      // A full turn is 4096 units and 1.0 is 4096 as well, so direction 1024 gives a sine of 4096
      // and a cosine of 0.
      const double a = 2 * M_PI * (s32)k.a[0] / 4096.0;
      zel_mach->cpu.r[2] = (u32)(s32)std::lround(4096.0 * (sine ? std::sin(a) : std::cos(a)));
    };
  };
  auto probe = [tk](const RfCall &k) {
    // The fourth argument picks the layer, 1 for the rail, and one mock answers for both. A rail
    // segment of -1 stands for no rail layer under the rider.
    const bool rail = k.a[3] == 1;
    rf_wr16(k.a[2] + cr::SEG, (u16)(rail ? tk.rail_seg : tk.seg));
    rf_wr32(k.a[2] + cr::GROUND, (u32)(rail ? tk.rail_h : tk.ground));
    zel_mach->cpu.r[2] = (u32)(rail ? tk.rail_h : tk.ground);
  };
  auto advance = [tk](const RfCall &k) {
    // Only x and z are written, so y keeps its old value until the rail or ground height settles
    // it.
    rf_wr32(k.a[2], (u32)tk.advance_x);
    rf_wr32(k.a[2] + 8, 0);
    zel_mach->cpu.r[2] = 1024;
  };
  // ratan2 answers twice in this order: first the rider's direction of travel, then the rail's
  // own, 1024. The catch compares the two, so the order of the answers matters.
  return {{mainx::ratan2, {(u32)q.travel, 1024}},
          {fn::col_seen_clear},
          {fn::rail_find_point, tk.find},
          {fn::rail_cross_test, tk.cross},
          {fn::rail_advance, {}, advance},
          {mainx::rsin, {}, trig(true)},
          {mainx::rcos, {}, trig(false)},
          {fn::groundProbe, {}, probe},
          {fn::collide},
          {fn::zone_edges},
          {fn::rider_move, {0xFFFFFFFFu}}};
}

// One rail step of the rider q over the track tk, through the rig and then
// alone in SBC1's layout.
RaceRun rail_step(const Railer &q, const Track &tk) {
  RaceState st;
  railer(st, q);
  RaceMocks mk = rail_mocks(q, tk);
  // The rig's run compares the two layouts; the second run leaves memory and calls in SBC1's
  // layout, where the callers' checks read them.
  race_diff<TestMapRows>(eng_rider_step_rail<Sbc1>, eng_rider_step_rail<TestOv>, st, mk, {R});
  return race_run<Sbc1Map>(eng_rider_step_rail<Sbc1>, st, mk, {R});
}

int calls_to(u32 addr) {
  int n = 0;
  for (const RfCall &k : race_cur_calls) n += k.addr == addr;
  return n;
}

// A rider who is not on a rail is either caught or handed to rider_move, and never both.
TEST(RaceRailStep, CatchOrMoveFreely) {
  const Railer along{};            // heading along the rail
  Railer across = along;
  across.heading = 0;
  struct Case {
    // A crosswise rider is caught with no control pressed, while one heading along the rail needs
    // slot 13 or 11. The crossing test can still change the outcome: 0 calls the catch off, 3 lets
    // the control decide, and 2 becomes the state itself, without a trick.
    const char *what;
    Railer q;
    Track tk;
    s16 want_state;  // -1: no catch (moved freely)
    s16 want_trick;
    s8 want_rail = 0;
  } cases[] = {
      {"crosswise: caught, balancing", across, {}, 3, 0},
      {"crosswise, the crossing test says no", across, {{0}, {0}}, -1, 0},
      {"along without a control", along, {}, -1, 0},
      {"along with slot 13 newly pressed: 1", [&] { Railer q = along; q.pad = M13; return q; }(), {}, 1, 1},
      {"along with slot 11: 2", [&] { Railer q = along; q.pad = M11; return q; }(), {}, 2, 2},
      {"slots 13 and 11: slot 13 wins", [&] { Railer q = along; q.pad = M13 | M11; return q; }(), {}, 1, 1},
      {"slot 13 already held last frame", [&] { Railer q = along; q.pad = q.pad_prev = M13; return q; }(), {}, -1, 0},
      {"a rail trick running blocks a catch", [&] { Railer q = along; q.pad = M13; q.trick = 4; return q; }(), {}, -1, 4},
      {"a crossing result other than 3 is kept", [&] { Railer q = along; q.pad = M13; return q; }(), {{0}, {2}}, 2, 0},
      {"travel 341 off the rail: caught", [&] { Railer q = across; q.travel = 1024 - 341; return q; }(), {}, 3, 0},
      {"travel 342 off the rail: never", [&] { Railer q = across; q.travel = 1024 + 342; return q; }(), {}, -1, 0},
      {"not from the rail layer", [&] { Railer q = across; q.prev_code = 0; return q; }(), {}, -1, 0},
      {"in the air", [&] { Railer q = across; q.prev_stage = 1; return q; }(), {}, -1, 0},
      {"crashed", [&] { Railer q = across; q.crash = 3; return q; }(), {}, -1, 0},
      {"no point near on rail 0, rail 1 then", across, {{0xFFFFFFFFu, 1}}, 3, 0, 1},
      {"outside every rail's segments", [&] { Railer q = across; q.prev_seg = 2; return q; }(), {}, -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rail_step(c.q, c.tk);
    EXPECT_EQ(calls_to(fn::col_seen_clear), 1);
    EXPECT_EQ(calls_to(fn::rider_move), c.want_state < 0 ? 1 : 0);
    EXPECT_EQ((s16)rf_rd16(R + rm::RAIL_STATE), c.want_state < 0 ? 0 : c.want_state);
    EXPECT_EQ((s16)rf_rd16(R + rm::RAIL_TRICK), c.want_trick);
    EXPECT_EQ(rf_rd16(R + rm::STEP_FLAG), 0u);
    EXPECT_EQ(rf_rd16(R + rm::STEP_FLAG_KEPT), 0u);
    EXPECT_EQ(rf_rd32(CUR + cr::PAD), c.q.pad);
    // What follows holds for a catch only. Without one the rest of the step is left to rider_move,
    // which is a mock here and writes nothing.
    if (c.want_state < 0) continue;
    EXPECT_EQ((s8)rf_rd8(R + rm::RAIL_NO), c.want_rail);
    EXPECT_EQ(rf_rd16(R + rm::RAIL_DIR), 1024u);
    EXPECT_EQ((s32)rf_rd32(CUR + cr::Y), -40) << "on the rail layer";
    EXPECT_EQ(rf_rd32(CUR + cr::CODE), (u32)-2);
    EXPECT_EQ(rf_rd32(RAIL + cr::VALID), 0xFFFFFFFFu);
    // Speed 6400 times the sine and cosine of direction 1024 gives (6400, 0), whatever the
    // velocity was before.
    EXPECT_EQ(rf_rd32(R + rr::VEL), 6400u) << "along the rail at the speed";
    EXPECT_EQ(rf_rd32(R + rr::VEL + 8), 0u);
    // The rail step tests the walls and the zones itself, as rider_move is not called to do so.
    EXPECT_EQ(calls_to(fn::collide), 1);
    EXPECT_EQ(calls_to(fn::zone_edges), 1);
    if (c.want_state == 3) {
      EXPECT_EQ(rf_rd16(R + rr::HEADING), 0u) << "crosswise";
    }
  }
}

TEST(RaceRailStep, RidingAlongTheStretches) {
  // With 4 points there are 3 stretches, numbered by their first point, so reaching x = 3000 from
  // stretch 2 ends the ride. Without a rail layer the settle is the movement's: 50 above the
  // ground is halved to 25, while 150 is beyond the rate of 100 and leaves the rider in the air at
  // 0.
  struct Case {
    const char *what;
    Railer q;
    Track tk;
    s16 want_state;
    s8 want_point;
    s32 want_y;
  } cases[] = {
      {"mid-stretch", {.state = 1}, {}, 1, 0, -40},
      {"at point 1: on to stretch 1", {.state = 1}, {.advance_x = 1000}, 1, 1, -40},
      {"at the last point: off the rail", {.state = 2, .point = 2}, {.advance_x = 3000}, 0, 2, -40},
      {"at a point in the air: off the rail", {.state = 1, .stage = 2}, {.advance_x = 1000, .rail_h = 40}, 0, 0, 0},
      {"crosswise, heading back along: riding ends", {.state = 3}, {}, 0, 0, -40},
      {"no rail layer, ground 50 below: eased down", {.state = 1}, {.rail_seg = -1, .ground = 50}, 0, 0, 25},
      {"no rail layer, ground 150 below: airborne", {.state = 1}, {.rail_seg = -1, .ground = 150}, 0, 0, 0},
      {"off the course: the previous record, still riding", {.state = 1}, {.seg = -1}, 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    railer(st, c.q);
    // An x that no advance produces, to recognize the previous record when it is put back.
    st.w32(PREV + cr::X, 123);
    RaceMocks mk = rail_mocks(c.q, c.tk);
    race_diff<TestMapRows>(eng_rider_step_rail<Sbc1>, eng_rider_step_rail<TestOv>, st, mk, {R});
    race_run<Sbc1Map>(eng_rider_step_rail<Sbc1>, st, mk, {R});
    EXPECT_EQ(calls_to(fn::rider_move), 0);
    EXPECT_EQ((s16)rf_rd16(R + rm::RAIL_STATE), c.want_state);
    EXPECT_EQ((s8)rf_rd8(R + rm::RAIL_POINT), c.want_point);
    EXPECT_EQ((s32)rf_rd32(CUR + cr::Y), c.want_y);
    if (c.tk.rail_seg < 0) {
      // Losing the rail layer ends the ride and clears the direction and the balance with it.
      EXPECT_EQ(rf_rd16(R + rm::RAIL_DIR) | rf_rd16(R + rm::RAIL_BALANCE), 0u);
    }
    if (c.tk.seg < 0) {
      EXPECT_EQ(rf_rd32(CUR + cr::X), 123u);
      EXPECT_EQ(calls_to(fn::collide), 0);
    }
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd32(R + rr::FORCE + 4 * i), 0u);
    EXPECT_EQ(rf_rd32(R + rr::SEGMENT), SEGS + 56u * (u32)(c.tk.seg < 0 ? 0 : c.tk.seg));
  }
}

// Each side of the catch's, the ride's and the settle's figures. The rail
// runs at direction 1024; heading -684 and -683 lie 340 and 341 off its
// line, travel 1024 +- 341 and 682 within and beyond the catch's cone.
TEST(RaceRailStep, EachSideOfItsFigures) {
  const Railer across{.heading = 0};
  // Headings wrap at 4096, so 2731 is 341 short of 3072, the same angle as -1024. Turned crosswise
  // from there the rider gets -2048 and side 0; from -683, 341 the other way, he gets 0 and side
  // -1. On a catch the balance is the state's number with a sign: 3 or -3 crosswise, 1 along. The
  // drift does not act in that frame, or -3 would become -4.
  struct Case {
    const char *what;
    Railer q;
    Track tk;
    s16 want_state;  // -1: no catch (moved freely)
    s16 want_heading, want_balance, want_stage;
    s32 want_y;
    s8 want_point = 0;
    s16 want_side = 0;
  } cases[] = {
      {"previous segment 1, rail 0's last: caught", [&] { Railer q = across; q.prev_seg = 1; return q; }(), {}, 3,
       0, 3, 0, -40, 0, -1},
      {"previous segment -1, below every first point", [&] { Railer q = across; q.prev_seg = -1; return q; }(), {},
       -1, 0, 0, 0, 0},
      {"travel 341 past the rail: caught, balance +1", [&] { Railer q = across; q.travel = 1365; return q; }(), {},
       3, 0, 3, 0, -40, 0, -1},
      {"travel 342 short of the rail: never", [&] { Railer q = across; q.travel = 682; return q; }(), {}, -1, 0, 0,
       0, 0},
      {"travel 1 short: balance -1", [&] { Railer q = across; q.travel = 1023; return q; }(), {}, 3, 0, -3, 0, -40,
       0, -1},
      {"heading 341 off: crosswise without a control", {.heading = -683}, {}, 3, 0, 3, 0, -40, 0, -1},
      {"heading 340 off: along, no control, no catch", {.heading = -684}, {}, -1, -684, 0, 0, 0},
      {"heading 340 off with slot 13: riding along", {.heading = -684, .pad = M13}, {}, 1, -684, 1, 0, -40, 0, -1},
      {"riding, 341 off: turned crosswise", {.state = 1, .heading = -683}, {}, 3, 0, 0, 0, -40, 0, -1},
      {"riding, 341 off the other way: side 0", {.state = 1, .heading = 2731}, {}, 3, -2048, 0, 0, -40},
      {"riding, 340 off: still along", {.state = 1, .heading = -684}, {}, 1, -684, 0, 0, -40, 0, -1},
      {"crosswise, 340 off: riding ends", {.state = 3, .heading = -684}, {}, 0, -684, 0, 0, -40, 0, -1},
      {"crosswise, 341 off: still crosswise", {.state = 3, .heading = -683}, {}, 3, 0, 0, 0, -40, 0, -1},
      {"no rail layer, 100 above the ground: eased", {.state = 1}, {.rail_seg = -1, .ground = 100}, 0, -1024, 0, 0,
       50},
      {"no rail layer, 101 above: airborne", {.state = 1}, {.rail_seg = -1, .ground = 101}, 0, -1024, 0, 2, 0},
      {"no rail layer, 1 above: half of 1 is none", {.state = 1}, {.rail_seg = -1, .ground = 1}, 0, -1024, 0, 0, 1},
      {"no rail layer, 1 under: kept", {.state = 1}, {.rail_seg = -1, .ground = -1}, 0, -1024, 0, 0, 0},
      {"no rail layer, in the air at the ground: landed", {.state = 1, .stage = 1}, {.rail_seg = -1, .ground = 0}, 0,
       -1024, 0, 0, 0},
      {"no rail layer, in the air 1 above: still up", {.state = 1, .stage = 1}, {.rail_seg = -1, .ground = 1}, 0,
       -1024, 0, 1, 0},
      {"in the air at the rail layer: landed", {.state = 1, .stage = 2}, {.rail_h = 0}, 1, -1024, 0, 0, 0},
      {"in the air 1 above the rail layer: still up", {.state = 1, .stage = 2}, {.rail_h = 1}, 1, -1024, 0, 2, 0},
      {"at point 2 of 4: on to stretch 2", {.state = 1, .point = 1}, {.advance_x = 2000}, 1, -1024, 0, 0, -40, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceRun run = rail_step(c.q, c.tk);
    EXPECT_EQ(run.sp, RF_SP);
    EXPECT_EQ(calls_to(fn::rider_move), c.want_state < 0 ? 1 : 0);
    EXPECT_EQ((s16)rf_rd16(R + rm::RAIL_STATE), c.want_state < 0 ? 0 : c.want_state);
    EXPECT_EQ((s16)rf_rd16(R + rr::HEADING), c.want_heading);
    EXPECT_EQ((s16)rf_rd16(R + rm::RAIL_BALANCE), c.want_balance);
    for (const RfCall &k : race_cur_calls) {
      EXPECT_EQ(k.sp, RF_SP - 120);
      if (k.addr == fn::rail_find_point) {
        EXPECT_EQ(k.a[0], R);
        EXPECT_EQ(k.a[2], PREV + cr::X);
        // The MIPS convention passes four arguments in registers, so the fifth is read from the
        // stack.
        EXPECT_EQ((s32)k.stack[0], c.q.prev_seg) << "the fifth argument";
      }
      if (k.addr == fn::rail_advance) {
        // The stretch's ends are the positions of two neighbouring points, 4 bytes into each
        // point's 20. The new position is written over the old one in the record being built.
        EXPECT_EQ(k.a[0], RAIL0 + 20 * (u32)c.q.point + 4) << "the stretch's first point";
        EXPECT_EQ(k.a[1], k.a[0] + 20);
        EXPECT_EQ(k.a[2], CUR + cr::X);
        EXPECT_EQ(k.a[3], CUR + cr::X);
        EXPECT_EQ(k.stack[0], 6400u) << "the speed, fifth";
      }
    }
    if (c.want_state < 0) continue;
    EXPECT_EQ((s16)rf_rd16(CUR + cr::STAGE), c.want_stage);
    EXPECT_EQ((s32)rf_rd32(CUR + cr::Y), c.want_y);
    // The rail record has to agree with the rider's own on height and stage, whichever way the
    // step settled.
    EXPECT_EQ((s32)rf_rd32(RAIL + cr::Y), c.want_y);
    EXPECT_EQ((s16)rf_rd16(RAIL + cr::STAGE), c.want_stage);
    EXPECT_EQ((s8)rf_rd8(R + rm::RAIL_POINT), c.want_point);
    // The side is compared only for a rider who ends on the rail layer and not in the air.
    if (c.want_stage == 0 && c.tk.rail_seg >= 0) {
      EXPECT_EQ((s16)rf_rd16(R + rm::RAIL_SIDE), c.want_side);
    }
    // Code -2 marks a record that stands on the rail layer, and the next frame's catch asks for
    // it; on plain ground it is 0.
    EXPECT_EQ(rf_rd32(CUR + cr::CODE), c.tk.rail_seg < 0 ? 0u : (u32)-2);
  }
}

TEST(RaceRailStep, BalanceDriftsAndFollowsTheControls) {
  // The lean grows by a sixteenth of itself, rounded down: 64 gives 68, and -31 gives -33. A held
  // control then moves it by 5 against the lean or by 1 with it, so slot 2 turns 68 into 63 and
  // -68 into -69. At balance 0 a control held last frame and now let go tips it by 1.
  struct Case {
    s16 b;
    u32 pad, pad_prev;
    s16 want;
  } cases[] = {
      {0, 0, 0, 0},     {0, 0, M2, -1},   {0, 0, M3, 1},     {64, 0, 0, 68},   {-64, 0, 0, -68},
      {-31, 0, 0, -33}, {64, M2, 0, 63},  {-64, M2, 0, -69}, {-64, M3, 0, -63}, {64, M3, 0, 69},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.b << " " << c.pad << " " << c.pad_prev);
    // State 3 with heading 0 is crosswise to the rail, so the ride goes on and only the balance
    // changes.
    Railer q{.state = 3, .heading = 0};
    q.pad = c.pad;
    q.pad_prev = c.pad_prev;
    q.balance = c.b;
    RaceState st;
    railer(st, q);
    race_run<Sbc1Map>(eng_rider_step_rail<Sbc1>, st, rail_mocks(q, {}), {R});
    EXPECT_EQ((s16)rf_rd16(R + rm::RAIL_BALANCE), c.want);
    EXPECT_EQ(rf_rd16(R + rm::RAIL_STATE), 3u);
  }
}

}  // namespace
