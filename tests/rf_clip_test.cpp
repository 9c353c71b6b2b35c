// View-volume clipping: the triangle, polygon and interpolation routines
// chained through guest calls answered by their readable versions, on the
// emulated GTE with an identity view.
#include "packets.h"
#include "rf_harness.h"

namespace {

constexpr u32 POOL = 0x80110000u, LIST = 0x80111000u, SV = 0x80112000u, UV = 0x80112100u, RGB = 0x80112200u;
constexpr u32 GP = 0x800505B4u;

class Clip : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    // Identity rotation, no translation.
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(26, 256);
    // pool, W 320, Ht 240, H 256, near 100, far 5000
    rf_args({POOL, 320, 240, 256, 100, 5000});
    EXPECT_EQ(rf_call("clip_setup"), 1920u);
    for (auto [addr, name] : std::initializer_list<std::pair<u32, const char *>>{
             {0x800211AC, "RotTrans"}, {0x8002050C, "RotTransPers"}, {0x80021B28, "blend_svector"},
             {0x80021C38, "blend_uv"}, {0x80021C98, "blend_rgb"}, {0x80023724, "clip_lerp_ft"},
             {0x80024598, "clip_lerp_gt"}, {0x80022F24, "clip_poly_ft"}, {0x80023D98, "clip_poly_gt"},
             {0x80022C08, "clip_tri_ft"}, {0x80023998, "clip_tri_gt"}, {0x800221CC, "clip_poly_g"},
             {0x80021E38, "clip_tri_g"}})
      rf_mock_readable(addr, name);
    for (u32 i = 0; i < 20; i++) rf_wr32(LIST + 4 * i, 0xEEEEEEEE);
  }
  void vertex(int k, s16 x, s16 y, s16 z) {
    rf_wr32(SV + 8 * (u32)k, ((u32)(u16)y << 16) | (u16)x);
    rf_wr32(SV + 8 * (u32)k + 4, (u16)z);
    rf_wr16(UV + 2 * (u32)k, (u16)(0x1010 * (k + 1)));
    rf_wr32(RGB + 4 * (u32)k, 0x80000000u | (0x40u << (8 * k)));
  }
  u32 tri_ft() {
    rf_args({SV, SV + 8, SV + 16, UV, UV + 2, UV + 4, LIST});
    return rf_call("clip_tri_ft");
  }
  u32 slot(int k) { return POOL + 44 * (u32)k; }
};

TEST_F(Clip, SetupStoresTheContextAndSurvivesZeroDivisors) {
  EXPECT_EQ(rf_rd32(GP), POOL);
  EXPECT_EQ(rf_rd32(GP + 0x58), 2560u);
  EXPECT_EQ(rf_rd32(GP + 0x5C), 6553u);
  EXPECT_EQ(rf_rd32(GP + 0x64), 8738u);
  EXPECT_EQ(rf_rd32(GP + 0x6C), 100u);
  EXPECT_EQ(rf_rd32(GP + 0x68), 5000u);
  rf_args({POOL, 1, 240, 0, 100, 5000});
  rf_call("clip_setup");
  EXPECT_EQ(rf_rd32(GP + 0x5C), 0xFFFFFFFFu) << "0 / 0 as the console divides";
  EXPECT_EQ(rf_rd32(GP + 0x60), 0xFFFFFFFFu);
}

TEST_F(Clip, TriangleInsideStaysWhole) {
  // A triangle 1024 deep, inside every plane: slots 0 to 2 whole, the list
  // passing from one array to the other and back. At that depth the
  // projection is exactly a quarter (no depth cue set: p is 0) and the
  // extents are 640 and 480.
  vertex(0, -48, -40, 1024);
  vertex(1, 60, -28, 1024);
  vertex(2, 0, 72, 1024);
  const s16 xy[3][2] = {{-48, -40}, {60, -28}, {0, 72}};
  for (bool project : {false, true}) {
    SCOPED_TRACE(project ? "clip_tri_gt_project" : "clip_tri_ft");
    packets_fill(POOL, POOL + 44 * 4);
    for (u32 i = 0; i < 20; i++) rf_wr32(LIST + 4 * i, 0xEEEEEEEE);
    rf_trace_begin();
    if (project) {
      rf_args({SV, SV + 8, SV + 16, UV, UV + 2, UV + 4, RGB, RGB + 4, RGB + 8, LIST});
      EXPECT_EQ(rf_call("clip_tri_gt_project"), 3u);
    } else {
      EXPECT_EQ(tri_ft(), 3u);
    }
    rf_trace_end();
    const u32 F = 0xA5A5A5A5;
    std::vector<PacketWords> want;
    for (u32 k = 0; k < 3; k++) {
      const u32 x = (u32)(s32)xy[k][0], y = (u32)(s32)xy[k][1];
      const u32 uv = 0x1010u * (k + 1);
      want.push_back({slot((int)k),
                      {rf_rd32(SV + 8 * k), 1024, x, y, 1024, project ? 0 : F,
                       project ? ((u32)(u16)(xy[k][1] / 4) << 16 | (u16)(xy[k][0] / 4)) : F,
                       project ? 0x80000000u | 0x40u << (8 * k) : F, 0xA5A50000u | uv, 640, 480}});
    }
    want.push_back({slot(3), std::vector<u32>(11, F)});
    const u32 E = 0xEEEEEEEE;
    want.push_back({LIST, {slot(0), slot(1), slot(2), E, E, E, E, E, E, E, slot(0), slot(1), slot(2), E, E, E, E, E, E, E}});
    expect_packets(want, rf_trace, {{RF_SP - 0x400, RF_SP}}, "inside triangle");
  }
}

// Each triangle routine against mocked callees: every word of the three
// pool records (the fields of its set only, the depth the transform left
// giving both extents), each view transform's arguments with the flag word
// at sp+16 of the 48-byte frame, and its own clipper called with (3, list).
TEST_F(Clip, TrianglesViewEachVertexFromTheirFrame) {
  constexpr u32 ROT = 0x800211AC, SP = RF_SP - 48, F = 0xA5A5A5A5;
  struct Case {
    const char *name;
    u32 poly;
    bool uv, rgb;
  } cases[] = {{"clip_tri_ft", 0x80022F24, true, false},
               {"clip_tri_gt", 0x80023D98, true, true},
               {"clip_tri_g", 0x800221CC, false, true}};
  vertex(0, -48, -40, 1024);
  vertex(1, 60, -28, 1024);
  vertex(2, 0, 72, 1024);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    rf_mocks().clear();
    rf_calls.clear();
    RfMock &rot = rf_mock(ROT);
    RfMock &poly = rf_mock(c.poly, {5});
    for (u32 a = POOL; a < POOL + 44 * 4; a += 4) rf_wr32(a, F);
    for (u32 k = 0; k < 3; k++) rf_wr32(slot((int)k) + 16, 1000 + k);  // as the transform would leave it
    for (u32 i = 0; i < 20; i++) rf_wr32(LIST + 4 * i, 0xEEEEEEEE);
    if (c.uv && c.rgb) rf_args({SV, SV + 8, SV + 16, UV, UV + 2, UV + 4, RGB, RGB + 4, RGB + 8, LIST});
    else if (c.uv) rf_args({SV, SV + 8, SV + 16, UV, UV + 2, UV + 4, LIST});
    else rf_args({SV, SV + 8, SV + 16, RGB, RGB + 4, RGB + 8, LIST});
    EXPECT_EQ(rf_call(c.name), 5u);
    ASSERT_EQ(rot.calls.size(), 3u);
    for (u32 k = 0; k < 3; k++) {
      const RfCall &r = rot.calls[k];
      EXPECT_EQ((std::vector<u32>{r.a[0], r.a[1], r.a[2], r.sp}), (std::vector<u32>{slot((int)k), slot((int)k) + 8, SP + 16, SP}))
          << "vertex " << k;
      const u32 z = 1000 + k;
      const std::vector<u32> want = {rf_rd32(SV + 8 * k), rf_rd32(SV + 8 * k + 4), F, F, z, F, F,
                                     c.rgb ? rf_rd32(RGB + 4 * k) : F,
                                     c.uv ? (F & 0xFFFF0000u) | rf_rd16(UV + 2 * k) : F,
                                     z * 2560 >> 12, z * 1920 >> 12};
      std::vector<u32> got;
      for (u32 i = 0; i < 11; i++) got.push_back(rf_rd32(slot((int)k) + 4 * i));
      EXPECT_EQ(got, want) << "record " << k;
      EXPECT_EQ(rf_rd32(LIST + 4 * k), slot((int)k));
    }
    ASSERT_EQ(poly.calls.size(), 1u);
    EXPECT_EQ((std::vector<u32>{poly.calls[0].a[0], poly.calls[0].a[1], poly.calls[0].sp}), (std::vector<u32>{3, LIST, SP}));
    EXPECT_EQ(rf_rd32(slot(3)), F) << "no fourth record";
    EXPECT_EQ(zel_mach->cpu.r[29], RF_SP);
  }
}

TEST_F(Clip, NearPlaneCutsOneVertex) {
  vertex(0, 0, 0, 50);  // in front of the near depth 100
  vertex(1, 100, 0, 300);
  vertex(2, 0, 100, 300);
  ASSERT_EQ(tri_ft(), 4u);
  EXPECT_EQ(rf_rd32(LIST + 0), slot(3));
  EXPECT_EQ(rf_rd32(LIST + 4), slot(1));
  EXPECT_EQ(rf_rd32(LIST + 8), slot(2));
  EXPECT_EQ(rf_rd32(LIST + 12), slot(4));
  // The new vertices lie on the near plane, between P0 and P1 (P2).
  // t = (50 << 12) / 250 = 819; the GTE's blend truncates.
  EXPECT_NEAR((s32)rf_rd32(slot(3) + 16), 100, 1);
  EXPECT_NEAR((s32)rf_rd32(slot(4) + 16), 100, 1);
  EXPECT_NEAR((s16)rf_rd16(slot(3)), 20, 1) << "a fifth of the way to P1";
  EXPECT_NEAR((s16)rf_rd16(slot(4) + 2), 20, 1);
  // Texture coordinates blended with the same weight: 0x10 -> 0x20 at 1/5.
  EXPECT_EQ(rf_rd8(slot(3) + 32), 0x13);
}

TEST_F(Clip, BeyondFarGivesNothingAndProjectionProjectsTheRest) {
  vertex(0, 0, 0, 6000);
  vertex(1, 10, 0, 6000);
  vertex(2, 0, 10, 7000);
  EXPECT_EQ(tri_ft(), 0u);
  // Projected variant, gouraud textured: every result vertex gets its screen xy.
  vertex(0, -50, -40, 1000);
  vertex(1, 60, -30, 1200);
  vertex(2, 0, 70, 900);
  rf_args({SV, SV + 8, SV + 16, UV, UV + 2, UV + 4, RGB, RGB + 4, RGB + 8, LIST});
  EXPECT_EQ(rf_call("clip_tri_gt_project"), 3u);
  // (-50, -40) * 256 / 1000 = (-12.8, -10.24), rounded down by the GTE.
  EXPECT_EQ(rf_rd32(slot(0) + 24), ((u32)(u16)-11 << 16) | (u16)-13);
  EXPECT_EQ(rf_rd32(slot(2) + 28), rf_rd32(RGB + 8));
}

TEST_F(Clip, PolygonClipperOfNothingWritesNothing) {
  for (s32 n : {0, -3}) {
    rf_trace_begin();
    rf_args({(u32)n, LIST});
    EXPECT_EQ(rf_call("clip_poly_ft"), 0u);
    rf_trace_end();
    for (const RfIo &a : rf_trace) EXPECT_FALSE(a.write) << a;
  }
}

// The depth planes at their own figures: z < far and z >= near are inside,
// for the textured set's clipper and the colour set's own copy alike.
TEST_F(Clip, DepthPlanesAtTheirFigures) {
  rf_mock(0x800229CC);  // the colour set's interpolator (guest code)
  struct Case {
    s16 z;
    u32 n;
  } cases[] = {{4999, 3}, {5000, 4}, {100, 3}, {99, 4}};
  for (const Case &c : cases) {
    vertex(0, 0, 0, c.z);
    vertex(1, 100, 0, 1000);
    vertex(2, 0, 100, 1000);
    EXPECT_EQ(tri_ft(), c.n) << "textured, z " << c.z;
    rf_args({SV, SV + 8, SV + 16, RGB, RGB + 4, RGB + 8, LIST});
    EXPECT_EQ(rf_call("clip_tri_g"), c.n) << "colour, z " << c.z;
  }
}

// The side planes at their own figures: at depth 1000 the extents are 625
// (x) and 468 (y); a vertex on a plane is inside, one unit past it is cut.
TEST_F(Clip, SidePlanesAtTheirFigures) {
  rf_mock(0x800229CC);  // the colour set's interpolator (guest code)
  struct Case {
    s16 x, y;
    u32 n;
  } cases[] = {{0, -468, 3}, {0, -469, 4}, {0, 468, 3}, {0, 469, 4},
               {-625, 0, 3}, {-626, 0, 4}, {625, 0, 3}, {626, 0, 4}};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "vertex " << c.x << "," << c.y);
    vertex(0, c.x, c.y, 1000);
    vertex(1, 0, 0, 1000);
    vertex(2, c.x ? 0 : 100, c.x ? 100 : 0, 1200);
    EXPECT_EQ(tri_ft(), c.n) << "textured";
    rf_args({SV, SV + 8, SV + 16, RGB, RGB + 4, RGB + 8, LIST});
    EXPECT_EQ(rf_call("clip_tri_g"), c.n) << "colour";
  }
}

// Each side plane cuts where its own slope puts it: the new vertices lie on
// the plane (the coordinate at the extent of their own depth), which a slope
// read from the wrong word or with the wrong sign moves off it.
TEST_F(Clip, SidePlanesCutOnThePlane) {
  struct Case {
    s16 x, y;
    bool x_plane;
    int side;
  } cases[] = {{0, -800, false, -1}, {0, 800, false, 1}, {-1000, 0, true, -1}, {1000, 0, true, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "outside vertex " << c.x << "," << c.y);
    vertex(0, c.x, c.y, 1000);
    vertex(1, 0, 0, 1000);
    vertex(2, c.x_plane ? 0 : 100, c.x_plane ? 100 : 0, 1200);
    ASSERT_EQ(tri_ft(), 4u);
    EXPECT_EQ(rf_rd32(LIST + 0), slot(3));
    EXPECT_EQ(rf_rd32(LIST + 12), slot(4));
    for (int k : {3, 4}) {
      const s32 coord = (s32)rf_rd32(slot(k) + (c.x_plane ? 8 : 12));
      const s32 ext = (s32)rf_rd32(slot(k) + (c.x_plane ? 36 : 40));
      EXPECT_GT(ext, 400) << k;
      EXPECT_NEAR(coord, c.side * ext, 2) << "slot " << k;
    }
  }
}

TEST_F(Clip, ColourSetCallsItsOwnInterpolator) {
  // The colour set's interpolator is guest code without a readable version:
  // the clipper's calls of it are the behaviour.
  RfMock &lerp = rf_mock(0x800229CC);
  vertex(0, 0, 0, 50);
  vertex(1, 100, 0, 300);
  vertex(2, 0, 100, 300);
  rf_args({SV, SV + 8, SV + 16, RGB, RGB + 4, RGB + 8, LIST});
  EXPECT_EQ(rf_call("clip_tri_g"), 4u);
  ASSERT_EQ(lerp.calls.size(), 2u);
  EXPECT_EQ(lerp.calls[0].a[0], slot(0)) << "A is the vertex outside";
  EXPECT_EQ(lerp.calls[0].a[1], slot(1));
  EXPECT_EQ(lerp.calls[0].a[2], slot(3));
  EXPECT_EQ((s32)lerp.calls[0].a[3], 100 - 50) << "num: near - A.z";
  EXPECT_EQ((s32)lerp.calls[0].stack[0], 300 - 50) << "den at sp+16";
  EXPECT_EQ(lerp.calls[1].a[0], slot(0));
  EXPECT_EQ(lerp.calls[1].a[1], slot(2));
  EXPECT_EQ(lerp.calls[1].a[2], slot(4));
  EXPECT_EQ(rf_rd32(slot(0) + 28), rf_rd32(RGB));
}

// Each textured set crosses a plane through its own interpolator: the
// flat set's keeps the colour words out of the new vertex.
TEST_F(Clip, TexturedSetsCrossThroughTheirOwnInterpolators) {
  constexpr u32 LERP_FT = 0x80023724, LERP_GT = 0x80024598;
  for (bool gt : {false, true}) {
    SCOPED_TRACE(gt ? "clip_tri_gt" : "clip_tri_ft");
    rf_mock_at(LERP_FT).calls.clear();
    rf_mock_at(LERP_GT).calls.clear();
    vertex(0, 0, 0, 50);
    vertex(1, 100, 0, 300);
    vertex(2, 0, 100, 300);
    if (gt) rf_args({SV, SV + 8, SV + 16, UV, UV + 2, UV + 4, RGB, RGB + 4, RGB + 8, LIST});
    else rf_args({SV, SV + 8, SV + 16, UV, UV + 2, UV + 4, LIST});
    EXPECT_EQ(rf_call(gt ? "clip_tri_gt" : "clip_tri_ft"), 4u);
    EXPECT_EQ(rf_mock_at(gt ? LERP_GT : LERP_FT).calls.size(), 2u);
    EXPECT_TRUE(rf_mock_at(gt ? LERP_FT : LERP_GT).calls.empty());
  }
}

TEST_F(Clip, BlendsWeighAndSignExtend) {
  rf_wr32(SV, ((u32)(u16)-100 << 16) | 200);
  rf_wr32(SV + 4, (u16)-300);
  rf_wr32(SV + 8, ((u32)(u16)100 << 16) | 0);
  rf_wr32(SV + 12, (u16)100);
  rf_args({SV, SV + 8, 1024, 3072, SV + 16});  // a/4 + 3b/4
  rf_call("blend_svector");
  EXPECT_EQ((s16)rf_rd16(SV + 16), 50);
  EXPECT_EQ((s16)rf_rd16(SV + 18), 50);
  EXPECT_EQ((s16)rf_rd16(SV + 20), 0);
  rf_args({SV, SV + 8, 4096, 0, SV + 16});
  rf_call("blend_svector");
  EXPECT_EQ(rf_rd16(SV + 22), 0xFFFF) << "a negative z signs the pad";

  gte_write_data(11, 77);
  gte_write_data(30, 0x00F00000);  // LZCR 8: what v0 must bring back
  rf_wr32(UV, 0x00FF2010);
  rf_wr32(UV + 4, 0x00003050);
  rf_wr32(UV + 8, 0xA5A5A5A5);
  rf_args({UV, UV + 4, 2048, 2048, UV + 8});
  EXPECT_EQ(rf_call("blend_uv"), 8u);
  EXPECT_EQ(rf_rd16(UV + 8), 0x2830);
  EXPECT_EQ(rf_rd32(UV + 8), 0xA5A52830u) << "u and v only: the bytes after them kept";
  // IR3 is not loaded: the commands run on the 77 it held (saturating).
  EXPECT_EQ(gte_read_data(11), 32767u);
  rf_args({UV, UV + 4, 2048, 2048, UV + 8});
  EXPECT_EQ(rf_call("blend_rgb"), 8u);
  EXPECT_EQ(rf_rd8(UV + 10), 0x7F);
  EXPECT_EQ(rf_rd32(UV + 8), 0xA57F2830u) << "r, g, b, the fourth byte kept";
}

TEST_F(Clip, InterpolatorEnds) {
  vertex(0, 0, 0, 50);
  vertex(1, 100, 0, 300);
  vertex(2, 0, 0, 0);
  for (int k = 0; k < 2; k++) {
    for (u32 i = 0; i < 8; i++) rf_wr8(slot(k) + i, rf_rd8(SV + 8 * (u32)k + i));
    rf_wr16(slot(k) + 32, (u16)(0x1010 * (k + 1)));
  }
  // den = 0: t = 0, the record is A again.
  rf_args({slot(0), slot(1), slot(5), 7, 0});
  rf_call("clip_lerp_ft");
  EXPECT_EQ(rf_rd32(slot(5)), rf_rd32(slot(0)));
  EXPECT_EQ(rf_rd32(slot(5) + 16), 50u);
  // num = den: t = 4096, the record is B.
  rf_args({slot(0), slot(1), slot(6), 250, 250});
  u32 ey = rf_call("clip_lerp_ft");
  EXPECT_EQ(ey, rf_rd32(slot(6) + 40));
  EXPECT_EQ(rf_rd32(slot(6)), rf_rd32(slot(1)));
  EXPECT_EQ(rf_rd16(slot(6) + 32), 0x2020);
}

// Both interpolators against mocked callees: the weights 4096 - t and t,
// each blend's pair and output, the colours only for the gouraud one, the
// view transform of the new record, all from the 56-byte frame.
TEST_F(Clip, InterpolatorsBlendTheirOwnFieldsWithBothWeights) {
  constexpr u32 BSV = 0x80021B28, BUV = 0x80021C38, BRGB = 0x80021C98, ROT = 0x800211AC, SP = RF_SP - 56;
  struct Case {
    const char *name;
    s32 num, den;
    u32 t;
  } cases[] = {
      {"clip_lerp_ft", 1, 4, 1024}, {"clip_lerp_gt", 1, 4, 1024}, {"clip_lerp_gt", 3, 0, 0},
      {"clip_lerp_ft", -3, -4, 3072}, {"clip_lerp_gt", 5, 5, 4096},
  };
  const u32 A = slot(0), B = slot(1), OUT = slot(5);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.num << "/" << c.den);
    rf_mocks().clear();
    rf_calls.clear();
    for (u32 m : {BSV, BUV, BRGB, ROT}) rf_mock(m);
    rf_wr32(OUT + 16, 1000);  // the depth the view transform would leave
    rf_args({A, B, OUT, (u32)c.num, (u32)c.den});
    EXPECT_EQ(rf_call(c.name), 468u) << "1000 x 1920 >> 12";
    EXPECT_EQ(rf_rd32(OUT + 36), 625u) << "1000 x 2560 >> 12";
    const bool gt = c.name[10] == 'g';
    std::vector<std::vector<u32>> want = {{BSV, A, B, 4096 - c.t, c.t, OUT}, {BUV, A + 32, B + 32, 4096 - c.t, c.t, OUT + 32}};
    if (gt) want.push_back({BRGB, A + 28, B + 28, 4096 - c.t, c.t, OUT + 28});
    want.push_back({ROT, OUT, OUT + 8, SP + 24});
    ASSERT_EQ(rf_calls.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
      const RfCall &k = rf_calls[i];
      std::vector<u32> got = {k.addr, k.a[0], k.a[1], k.a[2]};
      if (want[i].size() == 6) got.insert(got.end(), {k.a[3], k.stack[0]});
      EXPECT_EQ(got, want[i]) << "call " << i;
      EXPECT_EQ(k.sp, SP) << "call " << i;
    }
  }
}

}  // namespace
