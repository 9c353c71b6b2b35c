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
      if (!gt) EXPECT_EQ(rf_rd16(m + 8), 0xEEEEu) << name << " +" << (m - f) << ": no texture coordinates";
    }
    EXPECT_EQ(rf_rd32(mc + 16), 0u) << "the centre projects to the offset";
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

}  // namespace
