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
    if (k) {
      EXPECT_EQ(rf_rd32(rec[k] + 0x0C), 0x24000000u) << "record " << k << ": unlit, the code byte alone";
    }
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

// The walk against mocked callees: every call with all its arguments (the
// projection's fifteen) and sp, and the work area as each face reaches its
// subdivision. Two levels, so the walk's own return address is recorded.
class MeshWalk : public RfFixture {
 protected:
  static constexpr u32 RANCC3 = 0x80024A48, NCC3 = 0x80020350, SZ3 = 0x800249C8, PROJ2 = 0x800249E8;
  static constexpr u32 GT3_TOP = 0x80025190, FT3_SET = 0x8002510C, SEMI = 0x8005AAE8, ORG = 0x80170000;
  static constexpr u32 SP = RF_SP - 136, A = CTX + 0x18, B = CTX + 0x30, C = CTX + 0x48;
  struct Seen {
    u32 addr, sp;
    std::vector<u32> args;  // a0..a3 then sp+16 .. sp+56
  };
  std::vector<Seen> seen;
  std::vector<std::vector<u32>> at_project, at_divide;
  // Every call as the walk made it: callee, sp and each wanted argument.
  void expect_seen(const std::vector<Seen> &want) {
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
      EXPECT_EQ(seen[i].addr, want[i].addr) << "call " << i;
      EXPECT_EQ(seen[i].sp, want[i].sp) << "call " << i;
      for (size_t j = 0; j < want[i].args.size(); j++)
        EXPECT_EQ(seen[i].args[j], want[i].args[j]) << "call " << i << " argument " << j;
    }
  }
  void SetUp() override {
    RfFixture::SetUp();
    gte_write_ctrl(7, 1000);  // every midpoint as deep as the corners: no piece dropped
    gte_write_ctrl(26, 256);
    rf_wr32(CTX, 2);
    rf_wr32(CTX + 0x10, 0x24102030);
    rf_wr32(HDR + 4, ORG);
    for (u32 k = 0; k < 4; k++) {
      rf_wr32(VERTS + 8 * k, 0x00110022u * (k + 1));
      rf_wr32(VERTS + 8 * k + 4, 0x33u * (k + 1));
    }
  }
  void note(const RfMock &m) {
    const RfCall &k = m.calls.back();
    Seen n{k.addr, k.sp, {k.a[0], k.a[1], k.a[2], k.a[3]}};
    for (u32 i = 0; i < 11; i++) n.args.push_back(rf_rd32(k.sp + 16 + 4 * i));
    seen.push_back(n);
  }
  std::vector<u32> work() {
    return {rf_rd32(CTX + 0x14), rf_rd8(CTX + 0x13), rf_rd16(CTX + 0x0C), rf_rd16(CTX + 0x0E),
            rf_rd32(A + 8),      rf_rd32(B + 8),     rf_rd32(C + 8)};
  }
  std::vector<u32> corners() {
    return {rf_rd32(A), rf_rd32(A + 4), rf_rd32(B), rf_rd32(B + 4), rf_rd32(C), rf_rd32(C + 4), rf_rd32(SP + 0x40)};
  }
  // The projections answer the results in turn and leave otz at sp+0x44
  // (a word, of which the walk reads the low half); the depth read writes
  // the corners' depths, as the real routine would from the FIFO.
  void mocks(std::vector<u32> visible, std::vector<u32> otz) {
    rf_mock(RANCC3, visible, [this, otz](RfMock &m) {
      note(m);
      at_project.push_back(corners());
      size_t n = m.calls.size() - 1;
      if (n < otz.size()) rf_wr32(rf_rd32(m.calls.back().sp + 16 + 36), otz[n]);
    });
    rf_mock(NCC3, {}, [this](RfMock &m) { note(m); });
    rf_mock(SZ3, {}, [this](RfMock &m) {
      note(m);
      for (u32 r : {A, B, C}) rf_wr32(r + 0x14, 1000);
    });
    rf_mock(FT3_SET, {}, [this](RfMock &) {
      if ((rf_calls.back().a[0] - PKT) % (16 * 32) == 0) at_divide.push_back(work());
      zel_mach->cpu.r[4] += 32;
    });
  }
  // A flat-textured face: CLUT and page in the high halves of its first two
  // texture words, one normal, three vertex numbers.
  static void face(u32 f, u8 flag, u8 mode, u16 clut, u16 page, u16 n, const u16 (&v)[3]) {
    u32 a = FACES + 24 * f;
    rf_wr8(a + 2, flag);
    rf_wr8(a + 3, mode);
    rf_wr32(a + 4, 0x10000u * clut | (0x0101u * (f + 1)));
    rf_wr32(a + 8, 0x10000u * page | (0x0202u * (f + 1)));
    rf_wr32(a + 0x0C, 0x0303u * (f + 1));
    rf_wr16(a + 0x10, n);
    for (u32 k = 0; k < 3; k++) rf_wr16(a + 0x12 + 2 * k, v[k]);
  }
};

TEST_F(MeshWalk, FlatWalkCallsEachCalleeWithItsArgumentsAndSetsTheWorkAreaPerFace) {
  // Face 0 one-sided (flag bit 0 only), face 1 double-sided (bit 1 among
  // others), faces 2 and 3 turned away (0 and a negative answer).
  face(0, 0x01, 0x24, 0x7801, 0x011A, 1, {2, 0, 3});
  face(1, 0x06, 0x25, 0x7802, 0x012B, 3, {1, 3, 2});
  face(2, 0x00, 0x24, 0, 0, 0, {3, 2, 1});
  face(3, 0x00, 0x24, 0, 0, 2, {0, 1, 3});
  rf_wr32(SEMI, 1);
  rf_wr32(HDR + 8, 100);
  mocks({1, 0, 0xFFFFFFFF}, {0xABCD0000u | 300});
  rf_mock(PROJ2, {0x55550000u | 180}, [this](RfMock &m) {
    note(m);
    at_project.push_back(corners());
  });
  rf_args({FACES, VERTS, NORMALS, PKT, 4, 2, HDR, CTX});
  EXPECT_EQ(rf_call("draw_mesh_ft3"), PKT + 2 * 16 * 32) << "sixteen pieces of each facing face";
  EXPECT_EQ(zel_mach->cpu.r[8], 4u);
  const u32 N1 = NORMALS + 8, N3 = NORMALS + 24, N0 = NORMALS, N2 = NORMALS + 16;
  auto rancc3 = [](u32 n) {
    return std::vector<u32>{A,    B,        C,        n,    n,        n,        SP + 0x40,
                            A + 0x10, B + 0x10, C + 0x10, CTX + 0x10, B + 0x0C, C + 0x0C, SP + 0x44, SP + 0x48};
  };
  const std::vector<u32> sz3 = {A + 0x14, B + 0x14, C + 0x14};
  const std::vector<Seen> want = {
      {RANCC3, SP, rancc3(N1)},
      {SZ3, SP, sz3},
      {PROJ2, SP, {A, B, C, A + 0x10, B + 0x10, C + 0x10, SP + 0x4C, SP + 0x48}},
      {NCC3, SP, {N3, N3, N3, SP + 0x40, CTX + 0x10, B + 0x0C, C + 0x0C}},
      {SZ3, SP, sz3},
      {RANCC3, SP, rancc3(N0)},
      {RANCC3, SP, rancc3(N2)},
  };
  expect_seen(want);
  // The corners copied from each face's vertex numbers, and the light's
  // input colour, as each projection sees them.
  const u32 vs[4][3] = {{2, 0, 3}, {1, 3, 2}, {3, 2, 1}, {0, 1, 3}};
  ASSERT_EQ(at_project.size(), 4u);
  for (u32 f = 0; f < 4; f++) {
    for (u32 k = 0; k < 3; k++) {
      EXPECT_EQ(at_project[f][2 * k], rf_rd32(VERTS + 8 * vs[f][k])) << "face " << f << " corner " << k;
      EXPECT_EQ(at_project[f][2 * k + 1], rf_rd32(VERTS + 8 * vs[f][k] + 4)) << "face " << f << " corner " << k;
    }
    EXPECT_EQ(at_project[f][6], 0x24808080u) << "face " << f;
  }
  // Entry org + ((otz - 100) >> 2 << 2), the mode byte with the
  // semi-transparency bit, CLUT, page and the three texture words.
  ASSERT_EQ(at_divide.size(), 2u);
  const std::vector<u32> div0 = {ORG + 200, 0x26, 0x7801, 0x011A, 0x78010101, 0x011A0202, 0x0303};
  const std::vector<u32> div1 = {ORG + 80, 0x27, 0x7802, 0x012B, 0x78020202, 0x012B0404, 0x0606};
  EXPECT_EQ(at_divide[0], div0);
  EXPECT_EQ(at_divide[1], div1);
  EXPECT_EQ(rf_rd16(SP + 0x44), 180u) << "the double-sided depth's low half";
  EXPECT_EQ(rf_rd32(SP + 0x50), CTX + 0x60);
  EXPECT_EQ(rf_rd32(CTX + 0xA8), A);
  EXPECT_EQ(rf_rd32(CTX + 0xAC), B);
  EXPECT_EQ(rf_rd32(CTX + 0xB0), C);
  EXPECT_EQ(rf_rd32(CTX + 0x10C), 0x80024978u) << "level 0 records the walk's return";
}

// The gouraud walk: three vertex normals, the first corner's own colour,
// the step run as a guest call whose recorded sentinel becomes the guest's
// return address; otz below the offset wraps, shift taken mod 32.
TEST_F(MeshWalk, GouraudWalkUsesTheVertexNormalsAndTheGuestStep) {
  auto gface = [](u32 f, u8 mode, u16 clut, u16 page, const u16 (&n)[3], const u16 (&v)[3]) {
    u32 a = FACES + 28 * f;
    rf_wr8(a + 2, 0x02);  // the double-sided bit means nothing here
    rf_wr8(a + 3, mode);
    rf_wr32(a + 4, 0x10000u * clut | (0x0101u * (f + 1)));
    rf_wr32(a + 8, 0x10000u * page | (0x0202u * (f + 1)));
    rf_wr32(a + 0x0C, 0x0303u * (f + 1));
    for (u32 k = 0; k < 3; k++) {
      rf_wr16(a + 0x10 + 4 * k, n[k]);
      rf_wr16(a + 0x12 + 4 * k, v[k]);
    }
  };
  gface(0, 0x34, 0x7801, 0x011A, {1, 2, 3}, {2, 0, 3});
  gface(1, 0x36, 0x7802, 0x012B, {3, 0, 2}, {1, 3, 2});
  gface(2, 0x34, 0, 0, {0, 0, 0}, {0, 1, 2});
  rf_wr32(SEMI, 0x80);  // shifted out of the byte
  rf_wr32(HDR + 8, 500);
  mocks({5, 1, 0}, {600, 499});
  rf_mock(GT3_TOP, {}, [this](RfMock &m) {
    note(m);
    at_divide.push_back(work());
    rf_wr32(CTX + 0x10C, m.calls.back().ra);
    zel_mach->cpu.r[2] = m.calls.back().a[0] + 40 * 16;
  });
  rf_args({FACES, VERTS, NORMALS, PKT, 3, 33, HDR, CTX});
  EXPECT_EQ(rf_call("draw_mesh_gt3"), PKT + 2 * 40 * 16);
  EXPECT_EQ(zel_mach->cpu.r[8], 3u);
  auto rancc3 = [](u32 na, u32 nb, u32 nc) {
    return std::vector<u32>{A,    B,        C,        NORMALS + 8 * na, NORMALS + 8 * nb, NORMALS + 8 * nc, SP + 0x40,
                            A + 0x10, B + 0x10, C + 0x10, A + 0x0C,         B + 0x0C,         C + 0x0C, SP + 0x44, SP + 0x48};
  };
  const std::vector<u32> sz3 = {A + 0x14, B + 0x14, C + 0x14};
  const std::vector<Seen> want = {
      {RANCC3, SP, rancc3(1, 2, 3)}, {SZ3, SP, sz3}, {GT3_TOP, SP, {PKT, CTX}},
      {RANCC3, SP, rancc3(3, 0, 2)}, {SZ3, SP, sz3}, {GT3_TOP, SP, {PKT + 640, CTX}},
      {RANCC3, SP, rancc3(0, 0, 0)},
  };
  expect_seen(want);
  const u32 vs[3][3] = {{2, 0, 3}, {1, 3, 2}, {0, 1, 2}};
  ASSERT_EQ(at_project.size(), 3u);
  for (u32 f = 0; f < 3; f++) {
    for (u32 k = 0; k < 3; k++)
      EXPECT_EQ(at_project[f][2 * k], rf_rd32(VERTS + 8 * vs[f][k])) << "face " << f << " corner " << k;
    EXPECT_EQ(at_project[f][6], 0x34808080u) << "face " << f;
  }
  ASSERT_EQ(at_divide.size(), 2u);
  const std::vector<u32> div0 = {ORG + 200, 0x34, 0x7801, 0x011A, 0x78010101, 0x011A0202, 0x0303};
  const std::vector<u32> div1 = {ORG - 4, 0x36, 0x7802, 0x012B, 0x78020202, 0x012B0404, 0x0606};
  EXPECT_EQ(at_divide[0], div0) << "otz 600: (100 >> 1) << 2";
  EXPECT_EQ(at_divide[1], div1) << "otz 499: (0xFFFFFFFF >> 1) << 2";
  EXPECT_EQ(rf_rd32(CTX + 0x10C), 0x80024D40u);
}

}  // namespace
