// Course segments and ground height on a hand-made course: the held
// triangle's edge tests through the GTE, the search when the point leaves
// it, the neighbours' order of the probe and of the contact test, placing a
// rider, the projection's shifts and the slope angle; every routine also
// runs through the rig.
#include <cmath>
#include <memory>

#include "race_diff.h"
#include "readable/race/ground.h"

namespace {

using namespace racetest;

// Fixed guest addresses keep the rider, the segment table, the models the course builder puts at
// 0x80121000 and 0x80122000, the contact record and the point apart, so a write to one cannot
// disturb another.
constexpr u32 R = 0x80100000u;
constexpr u32 SEGS = 0x80120000u;
constexpr u32 PR = 0x80150000u;  // a contact record
constexpr u32 Q = 0x80150100u;  // a point
// Segment 0's origin. Cases give offsets from it: inputs add SX, SY or SZ, and an expected height
// is SY plus the height in the segment.
constexpr s32 SX = 1000, SY = 500, SZ = 2000;

// Three segments: 0 at (1000, 500, 2000) with neighbours (-1, 2, 1) and no
// second model; 1 and 2 elsewhere, 1 with a second model.
void course(RaceState &st) {
  // Entries are 56 bytes apart, with the origin at +0 and the three neighbour indices at +12, +14
  // and +16. Segment 0's neighbours all differ, so the list of segments asked shows the order of
  // the walk: 0, 1, 2 when +16 is read first, and 0, 2, 1 when +12 (none) is read first.
  st.ptr(g::segment_table, SEGS);
  const s32 origin[3][3] = {{SX, SY, SZ}, {5000, 600, 7000}, {-3000, 400, 100}};
  const s16 nb[3][3] = {{-1, 2, 1}, {0, -1, -1}, {0, -1, -1}};
  for (u32 k = 0; k < 3; k++) {
    u32 s = SEGS + 56 * k;
    for (u32 i = 0; i < 3; i++) st.w32(s + 4 * i, (u32)origin[k][i]);
    for (u32 i = 0; i < 3; i++) st.w16(s + 12 + 2 * i, (u16)nb[k][i]);
    // The segment points to a model, and the word at +8 of the model points to the object handed
    // to the triangle search. For segment 0 that is 0x80122000, which the search mock checks.
    st.w32(s + cs::GROUND, 0x80121000u + 0x100 * k);
    st.w32(0x80121000u + 0x100 * k + 8, 0x80122000u + 0x100 * k);
    if (k == 1) {
      st.w32(s + cs::GROUND2, 0x80121800u);
      st.w32(0x80121800u + 8, 0x80122800u);
    }
  }
}

// P holds segment 0's triangle (0,0,0) (0,0,1000) (1000,0,0), local
// coordinates: inside is x >= 0, z >= 0, x + z <= 1000; the plane rises
// by 409/4096 per unit of x.
void held_triangle(RaceState &st, s16 seg = 0, s32 ny = -4096, bool degenerate = false) {
  // The record claims a triangle of segment seg. A value other than the segment asked about makes
  // the corners below useless to groundHeight, even when the point lies inside them.
  st.w16(PR + cr::SEG, (u16)seg);
  const s16 c[3][3] = {{0, 0, 0}, {0, 0, 1000}, {1000, 0, 0}};
  // Corners are 8 bytes apart though only three halfwords of each are used. The degenerate form
  // puts all three on one spot, so every edge value becomes 0.
  for (u32 i = 0; i < 3; i++)
    for (u32 j = 0; j < 3; j++) st.w16(PR + cr::CORNERS + 8 * i + 2 * j, degenerate ? 0 : (u16)c[i][j]);
  // With corner 0 at the origin, the height at x is -(409 * x) / ny. For x = 100 and ny = -4096
  // that is 40900 / 4096, cut to 9; with ny taken as 1 it is -40900.
  st.w32(PR + cr::NORMAL, 409);
  st.w32(PR + cr::NORMAL + 4, (u32)ny);
  st.w32(PR + cr::NORMAL + 8, 0);
  // A primitive number that no mocked search returns, so finding 77 afterwards shows that the held
  // triangle was kept.
  st.w32(PR + cr::PRIM, 77);
}

// One height query against segment 0: lx and lz are offsets from its origin, while held_seg, ny
// and degenerate shape the record held beforehand. Mode 0 asks the ground model and mode 1 the
// second model. The want_ fields give the returned height and what the record must hold
// afterwards.
struct HeightCase {
  const char *what;
  s32 lx, lz;
  s16 held_seg;
  s32 ny;
  bool degenerate;
  u32 mode;
  u32 search_result;  // v0 of the triangle search (high: height, low: primitive)
  bool searched;
  s32 want_h;
  s16 want_seg;
  s32 want_prim;
};

TEST(RaceGroundHeight, HeldTriangleOrSearch) {
  // The edge x = 0 is 1000 long, so x = 2 gives a raw product of 2000 and x = -1 gives -1000. The
  // edge values 0 and -1 named in the cases fit these products shifted right by 12. For the search
  // results, 0xFFF60007 splits into height -10 and primitive 7, and a low half of 0xFFFF means no
  // triangle: the segment and primitive become -1 and the height stays at the origin's SY.
  const HeightCase cases[] = {
      {"inside the held triangle", 100, 100, 0, -4096, false, 0, 0, false, SY + 9, 0, 77},
      {"on an edge (edge value 0) counts as inside", 2, 500, 0, -4096, false, 0, 0, false, SY, 0, 77},
      {"edge value -1: outside, searched", -1, 500, 0, -4096, false, 0, (30u << 16) | 5, true, SY + 30, 0, 5},
      {"outside, searched", -50, 100, 0, -4096, false, 0, (30u << 16) | 5, true, SY + 30, 0, 5},
      {"negative height from the search", -50, 100, 0, -4096, false, 0, 0xFFF60007u, true, SY - 10, 0, 7},
      {"another segment's triangle: searched", 100, 100, 1, -4096, false, 0, (30u << 16) | 5, true, SY + 30, 0, 5},
      {"search finds nothing", -50, 100, 0, -4096, false, 0, 0x0000FFFFu, true, SY, -1, -1},
      {"all three edges zero: searched", 0, 0, 0, -4096, true, 0, (4u << 16) | 2, true, SY + 4, 0, 2},
      {"no second model: nothing, no search", 100, 100, -1, -4096, false, 1, 0, false, SY, -1, -1},
      {"ny 0 counts as 1", 100, 100, 0, 0, false, 0, 0, false, SY - 40900, 0, 77},
  };
  for (const HeightCase &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    course(st);
    held_triangle(st, c.held_seg, c.ny, c.degenerate);
    st.w32(Q, (u32)(SX + c.lx));
    // The height of the point does not choose the triangle, but it must reach the search relative
    // to the origin: 777 - 500 = 277.
    st.w32(Q + 4, 777);
    st.w32(Q + 8, (u32)(SZ + c.lz));
    // The fourth word of the point carries no coordinate. It is set so that the check on the
    // record below shows all 16 bytes were copied.
    st.w32(Q + 12, 0xABCD);
    // The mock sees the point as three halfwords local to the segment. Its expectations run only
    // if the search is called, so the call count is checked separately.
    RaceMocks mk = {{fn::seg_subdiv, {c.search_result}, [&](const RfCall &k) {
                       EXPECT_EQ(k.a[0], 0x80122000u) << "segment 0's ground TMD object";
                       EXPECT_EQ((s16)rf_rd16(k.a[1]), c.lx);
                       EXPECT_EQ((s16)rf_rd16(k.a[1] + 2), 777 - SY);
                       EXPECT_EQ((s16)rf_rd16(k.a[1] + 4), c.lz);
                     }}};
    RaceRun run = race_diff<TestMapRows>(eng_groundHeight<Sbc1>, eng_groundHeight<TestOv>, st, mk, {Q, 0, PR, c.mode});
    EXPECT_EQ((s32)run.v0, c.want_h);
    EXPECT_EQ(run.calls.size(), c.searched ? 1u : 0u);
    // Runs the routine once more under SBC1's own map, so that the record read below lies at the
    // addresses used here.
    race_run<Sbc1Map>(eng_groundHeight<Sbc1>, st, mk, {Q, 0, PR, c.mode});
    EXPECT_EQ((s16)rf_rd16(PR + cr::SEG), c.want_seg);
    EXPECT_EQ((s32)rf_rd32(PR + cr::PRIM), c.want_prim);
    EXPECT_EQ((s32)rf_rd32(PR + cr::GROUND), c.want_h);
    EXPECT_EQ(rf_rd32(PR + cr::X + 12), 0xABCDu);
    EXPECT_EQ(rf_rd32(PR + cr::Y), 777u);
  }
}

// groundHeight as a mock: the record's segment index after call n.
RaceMocks height_script(std::vector<s16> seg_after, std::vector<u32> heights, u32 height_at = cr::GROUND) {
  // Each height is both the mock's return value and the word written to the record at height_at.
  // Past the end of a list its last entry repeats, so neither list may be empty. The lists are
  // captured by value because the mocks outlive this call. The mocked segment exit returns 7,
  // which callers use to recognise that path.
  return {{fn::groundHeight, heights, [seg_after, heights, height_at](const RfCall &k) {
             size_t i = race_cur_count[k.addr] - 1;
             rf_wr16(k.a[2] + cr::SEG, (u16)seg_after[i < seg_after.size() ? i : seg_after.size() - 1]);
             rf_wr32(k.a[2] + height_at, heights[i < heights.size() ? i : heights.size() - 1]);
           }},
          {fn::segment_exit, {7}}};
}

// The probe asks the segment itself first and stops at the first call that leaves an index of 0 or
// more in the record. It returns the height of the last call made, found or not: with all three
// failing, that is the third height, 33. Neighbour +12 is -1 here and must not be asked at all.
TEST(RaceGroundProbe, NeighboursInOrderSixteenFourteenTwelve) {
  struct Case {
    const char *what;
    std::vector<s16> seg_after;
    std::vector<u32> want_segs;
    u32 want_v0;
  } cases[] = {
      {"found in the segment", {0}, {0}, 11},
      {"found in neighbour +16", {-1, 1}, {0, 1}, 22},
      {"found in neighbour +14", {-1, -1, 2}, {0, 1, 2}, 33},
      {"nowhere: the last height", {-1, -1, -1}, {0, 1, 2}, 33},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    course(st);
    st.w32(Q, 1);
    st.w32(Q + 12, 4);
    RaceRun run = race_diff<TestMapRows>(eng_groundProbe<Sbc1>, eng_groundProbe<TestOv>, st,
                                         height_script(c.seg_after, {11, 22, 33}), {Q, 0, PR, 1});
    EXPECT_EQ(run.v0, c.want_v0);
    ASSERT_EQ(run.calls.size(), c.want_segs.size());
    for (size_t i = 0; i < c.want_segs.size(); i++) {
      EXPECT_EQ(run.calls[i].a[1], c.want_segs[i]);
      // The mode given to the probe must be passed on unchanged to every height call.
      EXPECT_EQ(run.calls[i].a[3], 1u);
      EXPECT_EQ(rf_rd32(run.calls[i].a[0] + 12), 4u) << "the point's copy";
    }
  }
}

TEST(RaceFindSegment, TakesTheFoundSegmentOrLeavesTheRider) {
  for (s16 found : {1, -1}) {
    SCOPED_TRACE(found);
    RaceState st;
    course(st);
    st.rider(R);
    // The search starts from the segment in the rider's current record, 2, while the mock answers
    // 1, so the two cannot be confused in the checks.
    st.w16(R + rr::SNAP_CUR + cr::SEG, 2);
    // A marker that is no segment address: when nothing is found it must survive untouched.
    st.w32(R + rr::SEGMENT, 0x1234);
    RaceMocks mk = {{fn::groundProbe, {0}, [found](const RfCall &k) {
                       EXPECT_EQ(rf_rd16(k.a[2] + cr::STAGE), 2u) << "a reset record";
                       rf_wr16(k.a[2] + cr::SEG, (u16)found);
                     }}};
    RaceRun run = race_diff<TestMapRows>(eng_findSegment<Sbc1>, eng_findSegment<TestOv>, st, mk, {R});
    ASSERT_EQ(run.calls.size(), 1u);
    EXPECT_EQ(run.calls[0].a[0], R + 132);
    EXPECT_EQ(run.calls[0].a[1], 2u);
    EXPECT_EQ(run.v0, found >= 0 ? 0xFFFFFFFFu : 0u);
    race_run<Sbc1Map>(eng_findSegment<Sbc1>, st, mk, {R});
    if (found < 0) {
      EXPECT_EQ(rf_rd32(R + rr::SEGMENT), 0x1234u);
      continue;
    }
    // Segment 1 lies one 56-byte entry into the table, and the 5000 and 7000 checked below are its
    // origin's x and z.
    EXPECT_EQ(rf_rd32(R + rr::SEGMENT), SEGS + 56);
    EXPECT_EQ(rf_rd16(R + 60), 1u);
    EXPECT_EQ(rf_rd32(R + 4), 5000u);
    EXPECT_EQ(rf_rd32(R + 12), 7000u);
    EXPECT_EQ(rf_rd16(R + 20), 0u);
    EXPECT_EQ(rf_rd16(R + 22), 0xFFFFu);
  }
}

TEST(RacePlaceInSegment, StandsTheRiderOnTheGround) {
  for (s16 found : {1, -1}) {
    SCOPED_TRACE(found);
    RaceState st;
    course(st);
    st.rider(R);
    st.w32(R + rr::SEGMENT, 0x1234);
    RaceMocks mk = {{fn::groundProbe, {600}, [found](const RfCall &k) {
                       rf_wr16(k.a[2] + cr::SEG, (u16)found);
                       rf_wr16(k.a[2] + cr::STAGE, 2);
                       // Copying the point's x into the record, as the real probe would leave it,
                       // lets the test see the position that the routine worked out before
                       // probing.
                       rf_wr32(k.a[2] + cr::X, rf_rd32(k.a[0]));
                       rf_wr32(k.a[2] + cr::PRIM, 9);
                     }}};
    // dx = -1 (0xFFFF as s16), dy = 20, the fifth argument dz = 0x10005 (5 as s16).
    RaceState st5 = st;
    // Under the MIPS calling convention the first four arguments travel in registers and the fifth
    // lies at sp+16, above the slots reserved for those four.
    st5.w32(RF_SP + 16, 0x10005);
    RaceRun run = race_diff<TestMapRows>(eng_placeInSegment<Sbc1>, eng_placeInSegment<TestOv>, st5, mk,
                                         {R, 2, 0xFFFF, 20});
    ASSERT_EQ(run.calls.size(), 1u);
    EXPECT_EQ(run.calls[0].a[1], 2u);
    EXPECT_EQ(run.v0, found >= 0 ? 0xFFFFFFFFu : 0u);
    race_run<Sbc1Map>(eng_placeInSegment<Sbc1>, st5, mk, {R, 2, 0xFFFF, 20});
    if (found < 0) {
      EXPECT_EQ(rf_rd32(R + rr::SEGMENT), 0x1234u);
      continue;
    }
    // The position comes from the segment asked for, 2, whose origin x is -3000. The offset 0xFFFF
    // must be sign-extended: taken as unsigned it would give 62535 instead of -3001.
    EXPECT_EQ((s32)rf_rd32(R + 44), -3000 - 1);
    EXPECT_EQ(rf_rd32(R + 48), 600u) << "on the ground";
    EXPECT_EQ(rf_rd16(R + 62), 0u);
    EXPECT_EQ(rf_rd32(R + 40 + cr::PRIM), 9u);
    // The rider's segment follows the probe's answer, 1, and not the segment asked for, 2.
    EXPECT_EQ(rf_rd32(R + rr::SEGMENT), SEGS + 56);
    EXPECT_EQ(rf_rd32(R + 4), 5000u);
    (void)run;
  }
}

// The point moves along the normal n by -(n . local) * n / |n|^2, cut to integers. In the second
// case n . local is -4096 and |n|^2 is 5120, so x moves by 4096 * 64 / 5120 = 51.2, giving 51, and
// z by 25.6, giving 25. With a zero normal the MIPS divide does not trap but yields -1 for a
// dividend of 0, and that must be reproduced.
TEST(RaceProjectOnGround, ShiftsKeepTheProductsInRange) {
  struct Case {
    const char *what;
    s32 n[3];
    s32 local[3];  // the point minus the origin (corner 0 at the origin)
    s32 want[3];   // output minus the point
  } cases[] = {
      {"|n|^2 below 16: no shift", {0, 1, 3}, {0, -5, 0}, {0, 0, 1}},
      {"|d| = 4096, |n|^2 = 5120: shift 4", {64, 0, 32}, {-64, 0, 0}, {51, 0, 25}},
      {"|d| = 4097, |n|^2 = 4097: shift 8", {64, 1, 0}, {-64, -1, 0}, {64, 1, 0}},
      {"zero normal: the guest's division by zero", {0, 0, 0}, {5, 5, 5}, {-1, -1, -1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    course(st);
    st.w16(PR + cr::SEG, 0);
    for (u32 i = 0; i < 3; i++) {
      st.w32(PR + cr::NORMAL + 4 * i, (u32)c.n[i]);
      st.w32(PR + cr::X + 4 * i, (u32)((i == 0 ? SX : i == 1 ? SY : SZ) + c.local[i]));
    }
    constexpr u32 OUT = 0x80150200u;
    race_diff<TestMapRows>(eng_projectOnGround<Sbc1>, eng_projectOnGround<TestOv>, st, {}, {PR, OUT});
    race_run<Sbc1Map>(eng_projectOnGround<Sbc1>, st, {}, {PR, OUT});
    for (u32 i = 0; i < 3; i++)
      EXPECT_EQ((s32)rf_rd32(OUT + 4 * i) - (s32)rf_rd32(PR + cr::X + 4 * i), c.want[i]) << i;
  }
}

RaceMocks trig() {
  return {{mainx::rsin, {}, [](const RfCall &c) {
             zel_mach->cpu.r[2] = (u32)(s32)std::lround(4096.0 * std::sin(2 * M_PI * (s32)c.a[0] / 4096.0));
           }},
          {mainx::rcos, {}, [](const RfCall &c) {
             zel_mach->cpu.r[2] = (u32)(s32)std::lround(4096.0 * std::cos(2 * M_PI * (s32)c.a[0] / 4096.0));
           }},
          {mainx::ratan2, {}, [](const RfCall &c) {
             zel_mach->cpu.r[2] = (u32)(s32)std::lround(std::atan2((double)(s32)c.a[0], (double)(s32)c.a[1]) * 4096.0 /
                                                 (2 * M_PI));
           }}};
}

// The angle comes from two heights on the held plane 256 units apart along the heading. At x = 100
// the height is 9 and at x = -156 it is -15, and atan2(-24, 256) is -61 in 4096ths of a turn.
// Heading 0 runs along z, where this plane does not rise.
TEST(RaceSlopeAngle, LevelAndTilted) {
  struct Case {
    const char *what;
    s32 nx;
    s16 heading;
    s32 want;
  } cases[] = {
      {"level", 0, 1024, 0},
      {"tilted along x, heading +x back", 409, 1024, -61},  // heights 9 and -15: atan2(-24, 256)
      {"tilted along x, heading across it", 409, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    course(st);
    held_triangle(st);
    st.w32(PR + cr::NORMAL, (u32)c.nx);
    st.w32(PR + cr::X, SX + 100);
    st.w32(PR + cr::Z, SZ + 100);
    RaceRun run = race_diff<TestMapRows>(eng_slopeAngle<Sbc1>, eng_slopeAngle<TestOv>, st, trig(),
                                         {PR, (u32)(s32)c.heading});
    EXPECT_EQ((s32)run.v0, c.want);
  }
}

// Heights grow downwards, so a rail at 990 is above ground at 1000. The outcome depends on whether
// a rail is found, whether it lies above the ground and within the tolerance, and on the previous
// record's code and height. The result goes into the new record's code, and only the step onto the
// rail from below calls the segment exit.
TEST(RaceGroundContact, TheRailLayerUnderTheMovedPoint) {
  constexpr u32 B = 0x80150300u;
  struct Case {
    const char *what;
    std::vector<s16> seg_after;  // the rail record's index after each height call
    s32 rail_h, a_code, a_y;
    u32 want_v0;
    s32 want_code;
    std::vector<u32> want_segs;
    bool vel_cleared, valid;
  } cases[] = {
      {"no rail anywhere: neighbours +12 (none), +14, +16", {-1}, 990, 0, 995, 0, 0, {0, 2, 1}, false, false},
      {"rail found in neighbour +14", {-1, 2}, 990, 0, 995, 7, 0, {0, 2}, false, false},
      {"rail not above the ground", {0}, 1000, 0, 995, 0, -2, {0}, false, false},
      {"already on the rail", {0}, 990, -2, 995, 0, -2, {0}, false, true},
      {"was above the rail", {0}, 990, 0, 980, 0, -2, {0}, false, true},
      {"rail far above: -1", {0}, 900, 0, 995, 0, -1, {0}, false, false},
      {"left the rail, near", {0}, 990, -1, 995, 0, -1, {0}, false, false},
      {"left the rail, far: velocity cleared", {0}, 990, -1, 1100, 0xFFFFFFFFu, -1, {0}, true, false},
      {"onto the rail: segment exit", {0}, 990, 0, 995, 7, 0, {0}, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    course(st);
    st.rider(R);
    st.w32(g::course_specials, 10);
    // The tolerance separates the near cases from the far ones: a rail at 990 is 10 above the
    // point at 1000, while one at 900 is 100 above it.
    st.w32(R + rr::CONTACT_TOL, 20);
    const u32 a = R + rr::SNAP_CUR;
    st.w16(a + cr::SEG, 0);
    st.w32(a + cr::CODE, (u32)c.a_code);
    st.w32(a + cr::Y, (u32)c.a_y);
    st.w32(B + cr::Y, 1000);
    st.w32(B + cr::GROUND, 1000);
    // No case expects 5, so the code check fails if the routine leaves the field unwritten.
    st.w32(B + cr::CODE, 5);
    for (u32 i = 0; i < 3; i++) st.w32(R + rr::VEL + 4 * i, 100 + i);
    RaceMocks mk = height_script(c.seg_after, {(u32)c.rail_h});
    RaceRun run = race_diff<TestMapRows>(eng_groundContact<Sbc1>, eng_groundContact<TestOv>, st, mk, {R, a, B});
    EXPECT_EQ(run.v0, c.want_v0);
    std::vector<u32> segs;
    for (const RfCall &k : run.calls)
      if (k.addr == fn::groundHeight) {
        // Height calls are collected apart from the exit call, so want_segs lists only the
        // segments searched. They must use the rider's own rail record and mode 1, leaving both
        // contact records passed in alone.
        segs.push_back(k.a[1]);
        EXPECT_EQ(k.a[2], R + rr::SNAP_RAIL);
        EXPECT_EQ(k.a[3], 1u);
      } else {
        EXPECT_EQ(k.addr, fn::segment_exit);
        EXPECT_EQ(k.a[0], R);
        // The exit receives the points inside the two records, which start 4 bytes in, and not the
        // records themselves.
        EXPECT_EQ(k.a[1], a + 4);
        EXPECT_EQ(k.a[2], B + 4);
        EXPECT_EQ(k.stack[0], 1u);
      }
    EXPECT_EQ(segs, c.want_segs);
    race_run<Sbc1Map>(eng_groundContact<Sbc1>, st, mk, {R, a, B});
    EXPECT_EQ((s32)rf_rd32(B + cr::CODE), c.want_code);
    EXPECT_EQ(rf_rd32(R + rr::VEL), c.vel_cleared ? 0u : 100u);
    EXPECT_EQ(rf_rd32(R + rr::SNAP_RAIL + cr::VALID), c.valid ? 0xFFFFFFFFu : 0u);
  }
}

}  // namespace
