// Mesh subdivision: the flat-textured step and walk, with the packet builder
// and the geometry routines answered by their readable versions.
#include "rf_harness.h"

namespace {

constexpr u32 CTX = 0x80140000u, PKT = 0x80150000u, OT = 0x80160000u, HDR = 0x80161000u;
constexpr u32 VERTS = 0x80162000u, NORMALS = 0x80162100u, FACES = 0x80162200u;

class Mesh : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(7, 1000);
    gte_write_ctrl(26, 256);
    gte_write_ctrl(29, 341);
    gte_write_ctrl(8, 0x1000);
    gte_write_ctrl(16, 0x1000);
    rf_wr32(CTX + 4, 320);
    rf_wr32(CTX + 8, 240);
    rf_wr32(CTX + 0x10, 0x24808080);
    rf_wr32(CTX + 0x14, OT);
    rf_wr32(OT, 0x00ABCDEF);
    rf_mock_readable(0x8002510C, "poly_ft3_set");
    rf_mock_readable(0x80024A48, "RotAverageNclipColorCol3");
    rf_mock_readable(0x800249C8, "ReadSZfifo3");
    rf_mock_readable(0x80020350, "NormalColorCol3");
  }
  // Vertex record at r: model position, uv, projected screen word and depth.
  void record(u32 r, s16 x, s16 y, s16 z, u8 u, u8 v) {
    rf_wr32(r, ((u32)(u16)y << 16) | (u16)x);
    rf_wr32(r + 4, (u16)z);
    rf_wr16(r + 8, (u16)(v << 8 | u));
    rf_wr32(r + 12, 0x00102030);
    s32 sz = z + 1000;
    rf_wr32(r + 16, ((u32)(u16)(y * 256 / sz) << 16) | (u16)(x * 256 / sz));
    rf_wr32(r + 20, (u32)sz);
  }
  void frame0(u32 levels) {
    rf_wr32(CTX, levels);
    record(CTX + 0x18, -64, -64, 0, 0, 0);
    record(CTX + 0x30, 64, -64, 0, 64, 0);
    record(CTX + 0x48, -64, 64, 0, 0, 64);
    rf_wr32(CTX + 0x60 + 0x48, CTX + 0x18);
    rf_wr32(CTX + 0x60 + 0x4C, CTX + 0x30);
    rf_wr32(CTX + 0x60 + 0x50, CTX + 0x48);
  }
  // Number of packets chained from the entry, following the links.
  int chain_length() {
    int n = 0;
    for (u32 p = rf_rd32(OT) & 0xFFFFFF; p != 0xABCDEF && n < 100; p = rf_rd32(0x80000000u | p) & 0xFFFFFF) n++;
    return n;
  }
};

TEST_F(Mesh, LevelsGiveFourToTheDepthPieces) {
  struct Case {
    u32 levels;
    int pieces;
  } cases[] = {{1, 4}, {2, 16}, {3, 64}};
  for (const Case &c : cases) {
    SetUp();
    frame0(c.levels);
    rf_args({PKT, CTX});
    u32 end = rf_call("subdiv_ft3_top");
    EXPECT_EQ(end, PKT + 32u * (u32)c.pieces) << c.levels;
    EXPECT_EQ(zel_mach->cpu.r[4], end);
    EXPECT_EQ(chain_length(), c.pieces);
    if (c.levels == 2) {
      EXPECT_EQ(rf_rd32(CTX + 0x10C), RF_RET) << "level 0 records the caller's return";
    }
    if (c.levels == 3) {
      EXPECT_EQ(rf_rd32(CTX + 0x60 + 2 * 0x58 + 0x54), 0x800250F4u) << "the last recursive call's";
    }
  }
  // Leaf order for one level: (V1, m12, m01) first, so last in the chain.
  SetUp();
  frame0(1);
  rf_args({PKT, CTX});
  rf_call("subdiv_ft3_top");
  EXPECT_EQ(rf_rd32(PKT + 8), rf_rd32(CTX + 0x30 + 16)) << "first piece starts at V1";
  EXPECT_EQ(rf_rd32(PKT + 3 * 32 + 8), rf_rd32(CTX + 0x48 + 16)) << "last piece starts at V2";
  EXPECT_EQ(rf_rd32(PKT + 12) >> 16, 0u + rf_rd16(CTX + 0x0C)) << "CLUT with the first texture word";
  EXPECT_EQ(rf_rd16(CTX + 0x60 + 0x18 + 8), 0x2020) << "m12 between (64,0) and (0,64)";
}

// The step's callers take the next packet from a0 as well as v0, and find
// a2 and a3 as they passed them.
TEST_F(Mesh, StepLeavesTheNextPacketInBothRegisters) {
  frame0(1);
  rf_args({PKT, CTX, 0, CTX + 0x60});
  EXPECT_EQ(rf_call("subdiv_ft3"), PKT + 4 * 32);
  EXPECT_EQ(zel_mach->cpu.r[4], PKT + 4 * 32);
  EXPECT_EQ(zel_mach->cpu.r[6], 0u);
  EXPECT_EQ(zel_mach->cpu.r[7], CTX + 0x60);
  EXPECT_EQ(chain_length(), 4);
}

TEST_F(Mesh, RejectedTrianglesWriteNothing) {
  frame0(2);
  for (u32 r : {CTX + 0x18, CTX + 0x30, CTX + 0x48}) rf_wr32(r + 20, 127);  // all below H / 2
  rf_trace_begin();
  rf_args({PKT, CTX, 0, CTX + 0x60});
  EXPECT_EQ(rf_call("subdiv_ft3"), PKT);
  rf_trace_end();
  for (const RfIo &a : rf_trace) EXPECT_FALSE(a.write) << a;
  EXPECT_EQ(zel_mach->cpu.r[6], 0u);
  EXPECT_EQ(zel_mach->cpu.r[7], CTX + 0x60);
  // All three right of the window: nothing; two of three: divided.
  frame0(1);
  for (u32 r : {CTX + 0x18, CTX + 0x30, CTX + 0x48}) rf_wr16(r + 16, 161);
  rf_args({PKT, CTX, 0, CTX + 0x60});
  EXPECT_EQ(rf_call("subdiv_ft3"), PKT);
  rf_wr16(CTX + 0x18 + 16, 150);
  rf_args({PKT, CTX, 0, CTX + 0x60});
  EXPECT_EQ(rf_call("subdiv_ft3"), PKT + 128);
}

TEST_F(Mesh, WalkProjectsLightsAndDivides) {
  // Two faces: one facing the camera, one turned away.
  auto vertex = [](u32 k, s16 x, s16 y, s16 z) {
    rf_wr32(VERTS + 8 * k, ((u32)(u16)y << 16) | (u16)x);
    rf_wr32(VERTS + 8 * k + 4, (u16)z);
  };
  vertex(0, -64, -64, 0);
  vertex(1, 64, -64, 0);
  vertex(2, -64, 64, 0);
  rf_wr32(NORMALS, 0);
  rf_wr32(NORMALS + 4, 0x1000);
  for (u32 f = 0; f < 2; f++) {
    u32 a = FACES + 24 * f;
    rf_wr8(a + 3, 0x24);
    rf_wr32(a + 4, 0x78010000);
    rf_wr32(a + 8, 0x011A0040);
    rf_wr32(a + 12, 0x00004000);
    rf_wr16(a + 0x10, 0);
    rf_wr16(a + 0x12, 0);
    rf_wr16(a + 0x14, f ? 2 : 1);
    rf_wr16(a + 0x16, f ? 1 : 2);
  }
  rf_wr32(HDR + 4, OT - 4 * 62);  // otz 249 >> 2 = 62: the entry is OT
  rf_wr32(HDR + 8, 0);
  rf_wr32(CTX, 1);
  rf_args({FACES, VERTS, NORMALS, PKT, 2, 2, HDR, CTX});
  EXPECT_EQ(rf_call("draw_mesh_ft3"), PKT + 4 * 32);
  EXPECT_EQ(zel_mach->cpu.r[8], 2u) << "t0 = count";
  EXPECT_EQ(chain_length(), 4);
  EXPECT_EQ(rf_rd32(CTX + 0xA8), CTX + 0x18);
  EXPECT_EQ(rf_rd8(CTX + 0x13), 0x24);
  EXPECT_EQ(rf_rd16(CTX + 0x0E), 0x011A);
  // The records keep the turned-away face's positions (copied before its
  // test) but the facing one's screen words, colours, depths and uv:
  // H / 1000 is 16777 / 65536, so +-64 lands on 16 and -17.
  const u32 rec[3] = {CTX + 0x18, CTX + 0x30, CTX + 0x48}, vert[3] = {0, 2, 1};
  const u32 sxy[3] = {0xFFEFFFEF, 0xFFEF0010, 0x0010FFEF}, uv[3] = {0x78010000, 0x011A0040, 0x00004000};
  for (u32 k = 0; k < 3; k++) {
    EXPECT_EQ(rf_rd32(rec[k]), rf_rd32(VERTS + 8 * vert[k])) << "record " << k;
    EXPECT_EQ(rf_rd32(rec[k] + 4), rf_rd32(VERTS + 8 * vert[k] + 4)) << "record " << k;
    EXPECT_EQ(rf_rd32(rec[k] + 8), uv[k]) << "record " << k;
    EXPECT_EQ(rf_rd32(rec[k] + 0x10), sxy[k]) << "record " << k;
    EXPECT_EQ(rf_rd32(rec[k] + 0x14), 1000u) << "record " << k;
    if (k) EXPECT_EQ(rf_rd32(rec[k] + 0x0C), 0x24000000u) << "record " << k << ": unlit, the code byte alone";
  }

  // count 0: nothing but the work area's frame-0 addresses.
  SetUp();
  rf_trace_begin();
  rf_args({FACES, VERTS, NORMALS, PKT, 0, 2, HDR, CTX});
  EXPECT_EQ(rf_call("draw_mesh_ft3"), PKT);
  rf_trace_end();
  int writes = 0;
  for (const RfIo &a : rf_trace)
    if (a.write && a.addr >= CTX && a.addr < CTX + 0x1000) writes++;
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(zel_mach->cpu.r[8], 0u);
}

}  // namespace
