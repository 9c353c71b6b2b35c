// Polygon division: the triangle and quadrilateral steps, their leaves
// through mocked packet builders whose calls are the behaviour.
#include "rf_harness.h"

namespace {

constexpr u32 W = 0x80170000u, PKT = 0x80180000u;

class Div : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(7, 1000);
    gte_write_ctrl(26, 256);
    rf_wr32(W + 4, 320);
    rf_wr32(W + 8, 240);
  }
  void record(u32 r, s16 x, s16 y, s16 z, u32 colour = 0) {
    rf_wr32(r, ((u32)(u16)y << 16) | (u16)x);
    rf_wr32(r + 4, (u16)z);
    rf_wr32(r + 8, (u32)(x & 0xFF) | (u32)(y & 0xFF) << 8);
    rf_wr32(r + 12, colour);
    s32 sz = z + 1000;
    rf_wr32(r + 16, ((u32)(u16)(y * 256 / sz) << 16) | (u16)(x * 256 / sz));
    rf_wr32(r + 20, (u32)sz);
  }
  // The screen word of a record's own position, projected by the GTE.
  static u32 projected(u32 r) {
    gte_write_data(0, rf_rd32(r));
    gte_write_data(1, rf_rd16(r + 4));
    gte_command(0x00180001);  // RTPS
    return gte_read_data(14);
  }
  // Builder mock advancing the packet by size (in a0, as the guest's do).
  RfMock &builder(u32 addr, u32 size) {
    return rf_mock(addr, {}, [size](RfMock &) { zel_mach->cpu.r[4] += size; });
  }
};

TEST_F(Div, TriangleLeavesInOrderAndLevels) {
  RfMock &b = builder(0x80037FE8, 20);
  for (u32 levels : {1u, 2u}) {
    b.calls.clear();
    rf_wr32(W, levels);
    record(W + 24, -64, -64, 0);
    record(W + 48, 64, -64, 0);
    record(W + 72, -64, 64, 0);
    for (u32 a = W + 96; a < W + 96 + 72; a++) rf_wr8(a, 0xEE);
    rf_wr32(W + 96 + 72, W + 24), rf_wr32(W + 96 + 76, W + 48), rf_wr32(W + 96 + 80, W + 72);
    rf_args({PKT, W, 0, W + 96});
    EXPECT_EQ(rf_call("div_emit_f3"), PKT + 20 * (levels == 1 ? 4u : 16u));
    EXPECT_EQ(zel_mach->cpu.r[4], zel_mach->cpu.r[2]);
    ASSERT_EQ(b.calls.size(), levels == 1 ? 4u : 16u);
    const u32 f = W + 96, m01 = f, m12 = f + 24, m20 = f + 48;
    if (levels == 1) {
      const u32 want[4][3] = {{W + 48, m12, m01}, {m01, m12, m20}, {W + 24, m01, m20}, {W + 72, m20, m12}};
      for (int i = 0; i < 4; i++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(b.calls[i].t[k], want[i][k]) << i << "," << k;
      EXPECT_EQ(b.calls[0].a[1], W);
      // A flat leaf's midpoints: position and screen word, every other byte left.
      for (u32 m : {m01, m12, m20}) {
        EXPECT_EQ(rf_rd32(m + 16), projected(m)) << "screen word at +" << (m - f);
        EXPECT_EQ((std::vector<u32>{rf_rd16(m + 6), rf_rd32(m + 8), rf_rd32(m + 12), rf_rd32(m + 20)}),
                  (std::vector<u32>{0xEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE}))
            << "+" << (m - f);
      }
    } else {
      EXPECT_EQ(rf_rd32(f + 88 + 84), RF_RET) << "level 0 records its entry ra";
      // The first group divides (p0, m01, m20): its first leaf starts at m01.
      EXPECT_EQ(b.calls[0].t[0], f);
      EXPECT_EQ(b.calls[0].t[1], f + 88 + 24);
    }
  }
  // Midpoints floor: -3 and 0 give -2; 32767 and 32767 stay.
  rf_wr32(W, 1);
  record(W + 24, -3, 32767, 0);
  record(W + 48, 0, 32767, 0);
  record(W + 72, 100, 32767, 0);
  for (u32 r : {W + 24, W + 48, W + 72}) rf_wr32(r + 16, 0);  // on screen
  rf_args({PKT, W, 0, W + 96});
  rf_call("div_emit_f3");
  EXPECT_EQ((s16)rf_rd16(W + 96), -2);
  EXPECT_EQ((s16)rf_rd16(W + 96 + 2), 32767);
}

// Three levels of triangles: the sixteen pieces of each first-level quarter
// in the division's order, the leaves in theirs, each frame's +84 the
// return address of the call that fills it, and the midpoints' depths kept
// at the levels that divide further only.
TEST_F(Div, TrianglesDivideEachQuarterInTheNextFrame) {
  constexpr u32 F0 = W + 96, F1 = F0 + 88, F2 = F1 + 88;
  const u32 back[4] = {0x80037F70u, 0x80037F90u, 0x80037FB0u, 0x80037FD0u};
  struct Leaf {
    u32 a0, a1, t[3], ret1, ret2;
  };
  std::vector<Leaf> leaves;
  rf_mock(0x80037FE8, {}, [&leaves](RfMock &) {
    const auto &r = zel_mach->cpu.r;
    leaves.push_back({r[4], r[5], {r[8], r[9], r[10]}, rf_rd32(F1 + 84), rf_rd32(F2 + 84)});
    zel_mach->cpu.r[4] += 20;
  });
  rf_wr32(W, 3);
  record(W + 24, -64, -64, 0);
  record(W + 48, 64, -64, 0);
  record(W + 72, -64, 64, 0);
  rf_wr32(F0 + 72, W + 24), rf_wr32(F0 + 76, W + 48), rf_wr32(F0 + 80, W + 72);
  for (u32 f : {F0, F1, F2})
    for (u32 i = 0; i < 3; i++) rf_wr32(f + 24 * i + 20, 0xDDDD);
  rf_args({PKT, W, 0, F0});
  EXPECT_EQ(rf_call("div_emit_f3"), PKT + 64 * 20);
  auto pieces = [](u32 f, const u32 *p, bool leaf, u32 (*q)[3]) {
    const u32 m01 = f, m12 = f + 24, m20 = f + 48;
    const u32 divide[4][3] = {{p[0], m01, m20}, {p[1], m12, m01}, {p[2], m20, m12}, {m01, m12, m20}};
    const u32 leafs[4][3] = {{p[1], m12, m01}, {m01, m12, m20}, {p[0], m01, m20}, {p[2], m20, m12}};
    memcpy(q, leaf ? leafs : divide, sizeof divide);
  };
  const u32 p0[3] = {W + 24, W + 48, W + 72};
  u32 q0[4][3], q1[4][3], q2[4][3];
  std::vector<Leaf> want;
  pieces(F0, p0, false, q0);
  for (u32 i = 0; i < 4; i++) {
    pieces(F1, q0[i], false, q1);
    for (u32 j = 0; j < 4; j++) {
      pieces(F2, q1[j], true, q2);
      for (u32 l = 0; l < 4; l++) {
        const u32 n = (u32)want.size();
        want.push_back({PKT + 20 * n, W, {q2[l][0], q2[l][1], q2[l][2]}, RF_RET, back[i]});
      }
    }
  }
  ASSERT_EQ(leaves.size(), want.size());
  for (size_t n = 0; n < want.size(); n++) {
    SCOPED_TRACE("leaf " + std::to_string(n));
    EXPECT_EQ(leaves[n].a0, want[n].a0);
    EXPECT_EQ(leaves[n].a1, want[n].a1);
    for (int i = 0; i < 3; i++) EXPECT_EQ(leaves[n].t[i], want[n].t[i]) << i;
    EXPECT_EQ(leaves[n].ret1, want[n].ret1) << "frame 1's return address";
    EXPECT_EQ(leaves[n].ret2, want[n].ret2) << "frame 2's return address";
  }
  for (u32 f : {F0, F1, F2})
    for (u32 i = 0; i < 3; i++)
      EXPECT_EQ(rf_rd32(f + 24 * i + 20), f == F2 ? 0xDDDDu : 1000u) << "frame " << (f - F0) / 88 << " midpoint " << i;
}

TEST_F(Div, RejectedTrianglesProduceNothing) {
  RfMock &b = builder(0x80037FE8, 20);
  rf_wr32(W, 1);
  rf_wr32(W + 96 + 72, W + 24), rf_wr32(W + 96 + 76, W + 48), rf_wr32(W + 96 + 80, W + 72);
  struct Case {
    s16 x[3], y[3];
    u32 sz[3];
    bool dropped;
  } cases[] = {
      {{-200, -170, -190}, {0, 10, 20}, {1000, 1000, 1000}, true},   // all left of -160
      {{-200, -170, 0}, {0, 10, 20}, {1000, 1000, 1000}, false},     // straddles
      {{0, 10, 20}, {130, 125, 200}, {1000, 1000, 1000}, true},      // all below +120
      {{0, 10, 20}, {0, 0, 0}, {127, 100, 5}, true},                 // all nearer than H / 2
      {{0, 10, 20}, {0, 0, 0}, {127, 100, 128}, false},              // one deep vertex
      {{0, 10, 20}, {0, 0, 0}, {128, 100, 5}, false},                // the first one deep
      {{-161, -170, -190}, {0, 10, 20}, {1000, 1000, 1000}, true},   // each side at its figure:
      {{-160, -170, -190}, {0, 10, 20}, {1000, 1000, 1000}, false},  // one vertex on the edge
      {{161, 170, 300}, {0, 10, 20}, {1000, 1000, 1000}, true},      // all right of +160
      {{161, 160, 300}, {0, 10, 20}, {1000, 1000, 1000}, false},
      {{0, 10, 20}, {121, 125, 200}, {1000, 1000, 1000}, true},
      {{0, 10, 20}, {121, 120, 200}, {1000, 1000, 1000}, false},
      {{-300, 300, 0}, {-121, -125, -200}, {1000, 1000, 1000}, true},  // all above -120
      {{-300, 300, 0}, {-121, -125, -120}, {1000, 1000, 1000}, false},
  };
  for (const Case &c : cases) {
    b.calls.clear();
    for (int k = 0; k < 3; k++) {
      u32 r = W + 24 + 24 * (u32)k;
      record(r, 0, 0, 0);
      rf_wr32(r + 16, ((u32)(u16)c.y[k] << 16) | (u16)c.x[k]);
      rf_wr32(r + 20, c.sz[k]);
    }
    rf_args({PKT, W, 0, W + 96});
    u32 end = rf_call("div_emit_f3");
    EXPECT_EQ(end == PKT, c.dropped) << c.x[0] << "," << c.y[0] << " sz " << c.sz[0];
    EXPECT_EQ(b.calls.empty(), c.dropped);
  }
  // A quadrilateral all above the rectangle is dropped though its x spread
  // covers the screen; with one corner on the edge it is divided.
  RfMock &q = builder(0x800392C4, 36);
  for (s16 last : {-121, -120}) {
    q.calls.clear();
    const s16 xs[4] = {-300, 300, -300, 300}, ys[4] = {-200, -130, -121, last};
    for (u32 k = 0; k < 4; k++) {
      u32 r = W + 24 + 24 * k;
      record(r, 0, 0, 0);
      rf_wr32(r + 16, ((u32)(u16)ys[k] << 16) | (u16)xs[k]);
      rf_wr32(W + 240 + 4 * k, r);
    }
    rf_args({PKT, W, 0, W + 120});
    EXPECT_EQ(rf_call("div_emit_g4"), last < -120 ? PKT : PKT + 4 * 36) << last;
    EXPECT_EQ(q.calls.size(), last < -120 ? 0u : 4u) << last;
  }
}

// The clip window lies around the screen offset (160, 120), not around 0:
// with the 320 x 240 window its sides are x 0 and 320, y 0 and 240, each
// side at its figure.
TEST_F(Div, RejectionWindowFollowsTheScreenOffset) {
  RfMock &b = builder(0x80037FE8, 20);
  gte_write_ctrl(24, 160u << 16);
  gte_write_ctrl(25, 120u << 16);
  rf_wr32(W, 1);
  rf_wr32(W + 96 + 72, W + 24), rf_wr32(W + 96 + 76, W + 48), rf_wr32(W + 96 + 80, W + 72);
  struct Case {
    s16 x[3], y[3];
    bool dropped;
  } cases[] = {
      {{321, 330, 400}, {100, 110, 120}, true},  {{320, 330, 400}, {100, 110, 120}, false},
      {{-1, -10, -20}, {100, 110, 120}, true},   {{0, -10, -20}, {100, 110, 120}, false},
      {{100, 110, 120}, {241, 250, 260}, true},  {{100, 110, 120}, {240, 250, 260}, false},
      {{100, 110, 120}, {-1, -5, -9}, true},     {{100, 110, 120}, {0, -5, -9}, false},
      {{300, 310, 319}, {200, 230, 239}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x[0] << "," << c.y[0]);
    b.calls.clear();
    for (int k = 0; k < 3; k++) {
      u32 r = W + 24 + 24 * (u32)k;
      record(r, 0, 0, 0);
      rf_wr32(r + 16, ((u32)(u16)c.y[k] << 16) | (u16)c.x[k]);
    }
    rf_args({PKT, W, 0, W + 96});
    EXPECT_EQ(rf_call("div_emit_f3") == PKT, c.dropped);
    EXPECT_EQ(b.calls.empty(), c.dropped);
  }
}

TEST_F(Div, QuadrilateralsAroundTheirCentre) {
  for (const char *name : {"div_emit_g4", "div_emit_gt4"}) {
    SetUp();
    bool gt = std::string(name) == "div_emit_gt4";
    RfMock &b = builder(gt ? 0x800398A4 : 0x800392C4, 52);
    rf_wr32(W, 1);
    // Every colour byte differs between corners; the code byte (+15) is
    // none of the averaged fields.
    record(W + 24, -64, -64, 0, 0x5A302010);
    record(W + 48, 64, -64, 0, 0x5A604020);
    record(W + 72, -64, 64, 0, 0x5A103030);
    record(W + 96, 64, 64, 0, 0x5A425331);
    const u32 f = W + 120;
    for (u32 a = f; a < f + 120; a++) rf_wr8(a, 0xEE);
    for (u32 i = 0; i < 4; i++) rf_wr32(f + 120 + 4 * i, W + 24 + 24 * i);
    for (u32 i = 0; i < 5; i++) rf_wr32(f + 24 * i + 20, 0xDDDD);
    rf_args({PKT, W, 0, f});
    EXPECT_EQ(rf_call(name), PKT + 4 * 52) << name;
    ASSERT_EQ(b.calls.size(), 4u);
    const u32 m01 = f, m02 = f + 24, m13 = f + 48, m23 = f + 72, mc = f + 96;
    const u32 want[4][4] = {{W + 24, m01, m02, mc}, {W + 48, m13, m01, mc}, {W + 72, m02, m23, mc}, {W + 96, m23, m13, mc}};
    for (int i = 0; i < 4; i++)
      for (int k = 0; k < 4; k++) EXPECT_EQ(b.calls[i].t[k], want[i][k]) << name << " " << i << "," << k;
    EXPECT_EQ(rf_rd8(mc + 12), (0x10 + 0x20 + 0x30 + 0x31) >> 2) << "red of the centre";
    EXPECT_EQ(rf_rd8(mc + 13), (0x20 + 0x40 + 0x30 + 0x53) >> 2) << "green of the centre";
    EXPECT_EQ(rf_rd8(mc + 14), (0x30 + 0x60 + 0x10 + 0x42) >> 2) << "blue of the centre";
    for (u32 m = f; m <= mc; m += 24) {
      EXPECT_EQ(rf_rd8(m + 15), 0xEEu) << name << " +" << (m - f) << ": the code byte is not averaged";
      if (!gt) {
        EXPECT_EQ(rf_rd16(m + 8), 0xEEEEu) << name << " +" << (m - f) << ": no texture coordinates";
      }
    }
    EXPECT_EQ(rf_rd32(mc + 16), 0u) << "the centre projects to the offset";
    for (u32 m = f; m <= mc; m += 24) {
      EXPECT_EQ(rf_rd32(m + 16), projected(m)) << name << " screen word at +" << (m - f);
      EXPECT_EQ(rf_rd16(m + 6), 0xEEEEu) << name << " +" << (m - f) << ": the position's pad is left";
    }
    // At a leaf only the gouraud-textured step keeps the depths of m13 and m23.
    EXPECT_EQ(rf_rd32(m13 + 20) == 0xDDDD, !gt) << name;
    EXPECT_EQ(rf_rd32(m01 + 20), 1000u);
    // Each edge's midpoint: the corners' average position and the average
    // of each byte field the kind carries (colours; texture coordinates too
    // for the textured kind), each at its own offset.
    const u32 edges[4][3] = {{m01, W + 24, W + 48}, {m02, W + 24, W + 72}, {m13, W + 48, W + 96}, {m23, W + 72, W + 96}};
    for (const auto &e : edges) {
      SCOPED_TRACE(::testing::Message() << name << " midpoint at +" << (e[0] - f));
      for (u32 c = 0; c < 6; c += 2)
        EXPECT_EQ((s16)rf_rd16(e[0] + c), ((s16)rf_rd16(e[1] + c) + (s16)rf_rd16(e[2] + c)) >> 1) << c;
      std::vector<u32> bytes = {12, 13, 14};
      if (gt) bytes.insert(bytes.begin(), {8, 9});
      for (u32 c : bytes) EXPECT_EQ(rf_rd8(e[0] + c), (rf_rd8(e[1] + c) + rf_rd8(e[2] + c)) >> 1) << c;
    }
  }
  // The centre of x = 1, 2, 3, 3 is 2; of -1, -1, -1, -2 is -2.
  SetUp();
  builder(0x800392C4, 36);
  rf_wr32(W, 1);
  const s16 xs[2][4] = {{1, 2, 3, 3}, {-1, -1, -1, -2}};
  const s16 want[2] = {2, -2};
  for (int c = 0; c < 2; c++) {
    for (u32 i = 0; i < 4; i++) {
      record(W + 24 + 24 * i, xs[c][i], 0, 0);
      rf_wr32(W + 120 + 120 + 4 * i, W + 24 + 24 * i);
    }
    rf_args({PKT, W, 0, W + 120});
    rf_call("div_emit_g4");
    EXPECT_EQ((s16)rf_rd16(W + 120 + 96), want[c]);
  }
}

// Below the first level each quarter is divided in the next frame, in the
// same order: the leaves come grouped by quarter, each frame's +136 holds
// the return address of the call that fills it (the entry's ra for frame 1,
// the kind's table entry of the quarter for frame 2), and the depths of m13 and m23 are kept at every level that
// divides further; at a leaf only the gouraud-textured kind keeps them.
TEST_F(Div, QuadrilateralsDivideEachQuarterInTheNextFrame) {
  struct Kind {
    const char *name;
    u32 builder, back[4];
    bool leaf_depths;
  } kinds[] = {{"div_emit_g4", 0x800392C4u, {0x80039230u, 0x80039258u, 0x80039280u, 0x800392A8u}, false},
               {"div_emit_gt4", 0x800398A4u, {0x80039814u, 0x8003983Cu, 0x80039864u, 0x8003988Cu}, true}};
  constexpr u32 LEVELS = 3, F0 = W + 120, F1 = F0 + 140, F2 = F1 + 140;
  for (const Kind &k : kinds) {
    SCOPED_TRACE(k.name);
    SetUp();
    struct Leaf {
      u32 a0, a1, t[4], ret0, ret1;
    };
    std::vector<Leaf> leaves;
    rf_mock(k.builder, {}, [&leaves](RfMock &) {
      const auto &r = zel_mach->cpu.r;
      leaves.push_back({r[4], r[5], {r[8], r[9], r[10], r[11]}, rf_rd32(F1 + 136), rf_rd32(F2 + 136)});
      zel_mach->cpu.r[4] += 52;
    });
    rf_wr32(W, LEVELS);
    record(W + 24, -64, -64, 0, 0x10);
    record(W + 48, 64, -64, 0, 0x20);
    record(W + 72, -64, 64, 0, 0x30);
    record(W + 96, 64, 64, 0, 0x31);
    for (u32 i = 0; i < 4; i++) rf_wr32(F0 + 120 + 4 * i, W + 24 + 24 * i);
    for (u32 f : {F0, F1, F2})
      for (u32 i = 0; i < 5; i++) rf_wr32(f + 24 * i + 20, 0xDDDD);
    rf_args({PKT, W, 0, F0});
    EXPECT_EQ(rf_call(k.name), PKT + 64 * 52);
    EXPECT_EQ(zel_mach->cpu.r[4], PKT + 64 * 52);
    auto quarters = [](u32 f, const u32 *p, u32 (*q)[4]) {
      const u32 m01 = f, m02 = f + 24, m13 = f + 48, m23 = f + 72, mc = f + 96;
      const u32 s[4][4] = {{p[0], m01, m02, mc}, {p[1], m13, m01, mc}, {p[2], m02, m23, mc}, {p[3], m23, m13, mc}};
      memcpy(q, s, sizeof s);
    };
    std::vector<Leaf> want;
    const u32 p0[4] = {W + 24, W + 48, W + 72, W + 96};
    u32 q0[4][4], q1[4][4], q2[4][4];
    quarters(F0, p0, q0);
    for (u32 i = 0; i < 4; i++) {
      quarters(F1, q0[i], q1);
      for (u32 j = 0; j < 4; j++) {
        quarters(F2, q1[j], q2);
        for (u32 l = 0; l < 4; l++) {
          const u32 n = (u32)want.size();
          want.push_back({PKT + 52 * n, W, {q2[l][0], q2[l][1], q2[l][2], q2[l][3]}, RF_RET, k.back[i]});
        }
      }
    }
    ASSERT_EQ(leaves.size(), want.size());
    for (size_t n = 0; n < want.size(); n++) {
      SCOPED_TRACE("leaf " + std::to_string(n));
      EXPECT_EQ(leaves[n].a0, want[n].a0);
      EXPECT_EQ(leaves[n].a1, want[n].a1);
      for (int i = 0; i < 4; i++) EXPECT_EQ(leaves[n].t[i], want[n].t[i]) << i;
      EXPECT_EQ(leaves[n].ret0, want[n].ret0) << "frame 1's return address";
      EXPECT_EQ(leaves[n].ret1, want[n].ret1) << "frame 2's return address";
    }
    for (u32 f : {F0, F1, F2}) {
      const bool kept = f != F2 || k.leaf_depths;
      EXPECT_EQ(rf_rd32(f + 48 + 20), kept ? 1000u : 0xDDDDu) << "m13's depth in frame " << (f - F0) / 140;
      EXPECT_EQ(rf_rd32(f + 72 + 20), kept ? 1000u : 0xDDDDu) << "m23's depth in frame " << (f - F0) / 140;
      for (u32 r : {0u, 24u, 96u}) EXPECT_EQ(rf_rd32(f + r + 20), 1000u) << "depth at +" << r << " in frame " << (f - F0) / 140;
    }
  }
}

// The level word decides the depth of the leaves: 4^7 of them at level 7,
// and none for a word of 0 or beyond 7 (which would recurse without end).
TEST_F(Div, LevelWordsOutsideOneToSevenMakeNoPackets) {
  struct Case {
    const char *name;
    u32 builder, frame, corners, levels, leaves;
  } cases[] = {{"div_emit_f3", 0x80037FE8u, 96, 3, 7, 16384}, {"div_emit_f3", 0x80037FE8u, 96, 3, 8, 0},
               {"div_emit_f3", 0x80037FE8u, 96, 3, 0, 0},     {"div_emit_g4", 0x800392C4u, 120, 4, 8, 0},
               {"div_emit_g4", 0x800392C4u, 120, 4, 0, 0},    {"div_emit_g4", 0x800392C4u, 120, 4, 2, 16}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " level word " + std::to_string(c.levels));
    SetUp();
    RfMock &b = builder(c.builder, 20);
    rf_wr32(W, c.levels);
    record(W + 24, -64, -64, 0);
    record(W + 48, 64, -64, 0);
    record(W + 72, -64, 64, 0);
    record(W + 96, 64, 64, 0);
    const u32 ptrs = c.corners == 3 ? 72 : 120;
    for (u32 i = 0; i < c.corners; i++) rf_wr32(W + c.frame + ptrs + 4 * i, W + 24 + 24 * i);
    rf_args({PKT, W, 0, W + c.frame});
    game_departed = 0;
    EXPECT_EQ(rf_call(c.name), PKT + 20 * c.leaves);
    EXPECT_EQ(b.calls.size(), c.leaves);
    EXPECT_EQ(game_departed != 0, c.levels == 0 || c.levels > 7) << "the stop departs from the guest";
  }
}
}  // namespace
