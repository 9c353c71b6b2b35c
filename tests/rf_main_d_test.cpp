// Geometry registers, bit counts, the graphics system's buffers and headers,
// coordinate systems, cameras and lights, object linking, PMD objects and
// polygon division, with their guest callees mocked and the real GTE.
#include <algorithm>
#include <cmath>

#include "rf_harness.h"

namespace {

class MainD : public RfFixture {
 protected:
  static std::vector<u32> order() {
    std::vector<u32> v;
    for (const RfCall &c : rf_calls) v.push_back(c.addr);
    return v;
  }
};

void put_vertex(u32 a, s16 x, s16 y, s16 z) {
  rf_wr16(a, (u16)x);
  rf_wr16(a + 2, (u16)y);
  rf_wr16(a + 4, (u16)z);
  rf_wr16(a + 6, 0);
}

// ---- Geometry registers and bit counts ----

TEST_F(MainD, MatrixRegistersAndTransposition) {
  const u32 M = 0x80100000, N = 0x80100040;
  for (u32 i = 0; i < 5; i++) rf_wr32(M + 4 * i, 0x00010001u * (i + 1));
  rf_wr32(M + 20, 0x00060006);  // the translation's first word: not a matrix word
  gte_write_ctrl(7, 0x07070707);  // the registers on each side of both
  gte_write_ctrl(13, 0x13131313);
  gte_write_ctrl(15, 0x15151515);
  gte_write_ctrl(21, 0x21212121);
  rf_args({M});
  rf_call("SetLightMatrix");
  rf_args({M});
  rf_call("SetColorMatrix");
  for (int i = 0; i < 5; i++) {  // the fifth (m33) a halfword register
    EXPECT_EQ(gte_read_ctrl(8 + i), 0x00010001u * (u32)(i + 1) & (i < 4 ? 0xFFFFFFFF : 0xFFFF)) << i;
    EXPECT_EQ(gte_read_ctrl(16 + i), 0x00010001u * (u32)(i + 1) & (i < 4 ? 0xFFFFFFFF : 0xFFFF)) << i;
  }
  EXPECT_EQ(gte_read_ctrl(7), 0x07070707u);
  EXPECT_EQ(gte_read_ctrl(13), 0x13131313u);
  EXPECT_EQ(gte_read_ctrl(15), 0x15151515u);
  EXPECT_EQ(gte_read_ctrl(21), 0x21212121u);
  rf_args({(u32)-3, 255, 16});
  rf_call("SetBackColor");
  EXPECT_EQ(gte_read_ctrl(13), (u32)-48);
  EXPECT_EQ(gte_read_ctrl(14), 255u * 16);
  EXPECT_EQ(gte_read_ctrl(15), 256u);
  rf_args({0x9000});
  rf_call("SetGeomScreen");
  EXPECT_EQ(gte_read_ctrl(26), 0xFFFF9000u);
  // Transpose into another record, then onto itself (element by element).
  // Only the nine elements move: the pad and translation of both records stay.
  for (u32 i = 0; i < 16; i++) rf_wr16(M + 2 * i, (u16)(i + 1));
  for (u32 i = 9; i < 16; i++) rf_wr16(N + 2 * i, (u16)(0x7E00 + i));
  rf_args({M, N});
  EXPECT_EQ(rf_call("TransposeMatrix"), N);
  const u16 t[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
  for (u32 i = 0; i < 9; i++) EXPECT_EQ(rf_rd16(N + 2 * i), t[i]) << i;
  for (u32 i = 9; i < 16; i++) EXPECT_EQ(rf_rd16(N + 2 * i), 0x7E00 + i) << i;
  rf_args({M, M});
  rf_call("TransposeMatrix");
  const u16 self[9] = {1, 4, 7, 4, 5, 8, 7, 8, 9};
  for (u32 i = 0; i < 9; i++) EXPECT_EQ(rf_rd16(M + 2 * i), self[i]) << i;
  for (u32 i = 9; i < 16; i++) EXPECT_EQ(rf_rd16(M + 2 * i), i + 1) << i;
}

TEST_F(MainD, BitCountsAgainstHostArithmetic) {
  auto bits = [](u32 a) {
    rf_args({a});
    return rf_call("bit_length");
  };
  auto lzc = [](u32 a) {
    rf_args({a});
    return rf_call("Lzc");
  };
  for (u32 a : {0u, 1u, 2u, 3u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0x00012345u}) {
    u32 want = (s32)a > 0 ? 32 - (u32)__builtin_clz(a) : 0;
    EXPECT_EQ(bits(a), want) << std::hex << a;
  }
  for (u32 a = 1; a < 0x40000000u; a = a * 3 + 1) {
    EXPECT_EQ(bits(a), 32 - (u32)__builtin_clz(a)) << a;
    EXPECT_EQ(lzc(a), (u32)__builtin_clz(a)) << a;
    EXPECT_EQ(lzc(~a), (u32)__builtin_clz(a)) << "leading ones of " << ~a;
  }
  EXPECT_EQ(lzc(0), 32u);
  EXPECT_EQ(lzc(0xFFFFFFFF), 32u);
}

TEST_F(MainD, DepthFifoIsStoredAsWords) {
  // Each destination its own place, in no order, and each depth non-zero
  // over a marker, so a store left out or sent elsewhere shows.
  const u32 dst[4] = {0x80100040, 0x80100008, 0x80100100, 0x80100020};
  for (u32 a = 0x80100000; a < 0x80100110; a += 4) rf_wr32(a, 0x5A5A5A5A);
  for (int i = 0; i < 4; i++) gte_write_data(16 + i, 0xABCD0000u + 1000 * (u32)(i + 1));
  rf_args({dst[0], dst[1], dst[2], dst[3]});
  rf_call("ReadSZfifo4");
  for (u32 i = 0; i < 4; i++) EXPECT_EQ(rf_rd32(dst[i]), (u32)(u16)(1000 * (i + 1))) << i;
  for (u32 a = 0x80100000; a < 0x80100110; a += 4)
    if (a != dst[0] && a != dst[1] && a != dst[2] && a != dst[3]) {
      EXPECT_EQ(rf_rd32(a), 0x5A5A5A5Au) << std::hex << a;
    }
}

// ---- Buffers and ordering-table headers ----

TEST_F(MainD, OrderingTableHeaders) {
  const u32 H = 0x80100000, ORG = 0x80110000;
  RfMock &clr = rf_mock(0x80029DC0, {ORG});
  RfMock &draw = rf_mock(0x80029EB8, {42});
  struct {
    u32 length, entries;
  } cases[] = {{0, 1}, {8, 256}, {33, 2}};
  for (auto &c : cases) {
    rf_wr32(H, c.length);
    rf_wr32(H + 4, ORG);
    rf_args({0x12345, 0xFFFF0007, H});
    EXPECT_EQ(rf_call("GsClearOt"), ORG);
    EXPECT_EQ(rf_rd32(H + 8), 0x2345u);
    EXPECT_EQ(rf_rd32(H + 12), 7u);
    EXPECT_EQ(rf_rd32(H + 16), ORG + 4 * c.entries - 4) << c.length;
    EXPECT_EQ(clr.calls.back().a[0], ORG);
    EXPECT_EQ(clr.calls.back().a[1], c.entries) << c.length;
  }
  rf_args({H});
  EXPECT_EQ(rf_call("GsDrawOt"), 42u);
  EXPECT_EQ(draw.calls[0].a[0], ORG + 4);
}

TEST_F(MainD, DisplayBuffersAndScreenCentre) {
  rf_mock(0x8002E36C);
  RfMock &off = rf_mock(0x8002E238);
  for (u16 mode : {0, 4}) {
    rf_wr16(0x8005AE84, mode);
    rf_args({0, 0, 0, 240});
    rf_call("GsDefDispBuff");
    EXPECT_EQ(rf_rd16(0x80058376), 240);
    EXPECT_EQ(rf_rd32(0x8005839C), 0u);
    EXPECT_EQ(rf_rd32(0x800583A0), mode ? 0u : (240u << 16)) << "buffer offsets only in GTE-offset mode";
  }
  EXPECT_EQ(order(), (std::vector<u32>{0x8002E36C, 0x8002E238, 0x8002E36C, 0x8002E238}));
  rf_wr32(0x80059150, 321);
  rf_wr32(0x80059158, 240);
  rf_wr32(0x8005AE58, 3);
  rf_call("gs_init_screen");
  EXPECT_EQ(rf_rd16(0x80058E08), 160);
  EXPECT_EQ(rf_rd16(0x80058E0A), 120);
  EXPECT_EQ(rf_rd32(0x8005AE64), 10u);
  EXPECT_EQ(rf_rd32(0x8005AE58), 0u) << "lighting mode back to 0";
  EXPECT_EQ(rf_rd32(0x80059284), 0x3FFFu);
  EXPECT_EQ(zel_mach->cpu.r[1], 0x80060000u);
  EXPECT_EQ(off.calls.size(), 3u);
}

// Four distinct corners, so a swapped or repeated argument shows: the
// buffer origins always, the offsets copied only outside the GTE-offset mode.
TEST_F(MainD, DisplayBufferCornersEachToItsHalfword) {
  rf_mock(0x8002E36C);
  rf_mock(0x8002E238);
  constexpr u32 BX = 0x80058370, BY = 0x80058374, OFS = 0x8005839C;
  for (u16 mode : {0, 1}) {
    for (u32 a = 0; a < 8; a += 2) rf_wr16(OFS + a, 0xFFFF);
    rf_wr16(0x8005AE84, mode);
    rf_args({11, 22, 33, 44});
    rf_call("GsDefDispBuff");
    EXPECT_EQ(rf_rd16(BX), 11u);
    EXPECT_EQ(rf_rd16(BX + 2), 33u);
    EXPECT_EQ(rf_rd16(BY), 22u);
    EXPECT_EQ(rf_rd16(BY + 2), 44u);
    const u16 want[4] = {11, 33, 22, 44};
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(rf_rd16(OFS + 2 * i), mode ? 0u : want[i]) << "mode " << mode << " " << i;
  }
}

TEST_F(MainD, Init3DGivesInitGeomItsOwnReturnAddress) {
  RfMock &geom = rf_mock(0x8001F8F4);
  RfMock &ofs = rf_mock(0x8002E34C);
  for (int r = 21; r <= 23; r++) gte_write_ctrl(r, 5);
  rf_wr32(0x80058F58, 0x12345678);
  rf_call("GsInit3D");
  ASSERT_EQ(geom.calls.size(), 1u);
  EXPECT_EQ(geom.calls[0].ra, 0x8002F7E4u);
  EXPECT_EQ(geom.calls[0].sp, RF_SP - 24);
  for (int r = 21; r <= 23; r++) EXPECT_EQ(gte_read_ctrl(r), 0u) << "far colour " << r;
  ASSERT_EQ(ofs.calls.size(), 1u);
  EXPECT_EQ(ofs.calls[0].a[0], 0u);
  EXPECT_EQ(ofs.calls[0].a[1], 0u);
  EXPECT_EQ(ofs.calls[0].sp, RF_SP - 24);
  EXPECT_EQ(zel_mach->cpu.r[29], RF_SP);
  EXPECT_EQ(rf_rd32(0x80058F58), 0u);
  EXPECT_EQ(zel_mach->cpu.r[1], 0x80060000u);
  rf_args({0x80123456});
  rf_call("GsSetWorkBase");
  EXPECT_EQ(rf_rd32(0x80058E0C), 0x80123456u);
}

// ---- Coordinate systems ----

class MainDCoords : public MainD {
 protected:
  static constexpr u32 SWAP = 7, M = 0x80100000;
  // Records at 0x80110000 + 0x100 i, each with its cached matrix tagged by i.
  static u32 rec(u32 i) { return 0x80110000 + 0x100 * i; }
  void SetUp() override {
    MainD::SetUp();
    rf_wr32(0x8005AE78, SWAP);
    for (u32 i = 0; i < 4; i++) {
      rf_wr32(rec(i) + 4, 0xC0000000 + i);   // coord
      rf_wr32(rec(i) + 36, 0xCA000000 + i);  // cached
    }
    mul = &rf_mock(0x8002E8E8, {}, [](RfMock &) { rf_wr32(zel_mach->cpu.r[4], rf_rd32(zel_mach->cpu.r[4]) + 1); });
  }
  void link(u32 i, u32 flag, u32 super) {
    rf_wr32(rec(i), flag);
    rf_wr32(rec(i) + 72, super);
  }
  RfMock *mul;
};

TEST_F(MainDCoords, LocalWorldWalkRecomputesOnlyChangedLevels) {
  struct {
    const char *what;
    u32 flags[3];  // child, parent, root (root has no super)
    u32 m0;        // m's first word afterwards
    std::vector<u32> recomputed;
    u32 src;  // the matrix m starts from: its other words are m's
  } cases[] = {
      {"root changed", {0, 0, 0}, 0xC0000002 + 2, {1, 0}, rec(2) + 4},
      {"only the child changed", {0, 3, 3}, 0xCA000001 + 1, {0}, rec(1) + 36},
      {"nothing changed, root older", {3, 3, 3}, 0xCA000000, {}, rec(0) + 36},
      {"child computed this period", {SWAP, 0, 0}, 0xCA000000, {}, rec(0) + 36},
      {"parent computed this period", {0, SWAP, 3}, 0xCA000001 + 1, {0}, rec(1) + 36},
      {"root computed this period", {3, 3, SWAP}, 0xC0000002 + 2, {1, 0}, rec(2) + 4},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (u32 i = 0; i < 3; i++) {
      rf_wr32(rec(i) + 36, 0xCA000000 + i);
      for (u32 j = 4; j < 32; j += 4) {  // each word its own address
        rf_wr32(rec(i) + 4 + j, rec(i) + 4 + j);
        rf_wr32(rec(i) + 36 + j, rec(i) + 36 + j);
      }
      rf_wr32(rec(i) + 68, 0x68680000 + i);  // the word after the cached matrix
    }
    rf_wr32(M + 32, 0x5A5A5A5A);
    link(0, c.flags[0], rec(1));
    link(1, c.flags[1], rec(2));
    link(2, c.flags[2], 0);
    mul->calls.clear();
    rf_args({rec(0), M});
    rf_call("GsGetLw");
    EXPECT_EQ(rf_rd32(M), c.m0);
    std::vector<u32> got;
    for (const RfCall &k : mul->calls) got.push_back((k.a[1] - 4 - rec(0)) / 0x100);
    EXPECT_EQ(got, c.recomputed);
    for (u32 i : c.recomputed) EXPECT_EQ(rf_rd32(rec(i)), SWAP) << "flag of level " << i;
    for (u32 j = 4; j < 32; j += 4) EXPECT_EQ(rf_rd32(M + j), c.src + j) << "m +" << j;
    EXPECT_EQ(rf_rd32(M + 32), 0x5A5A5A5Au) << "and no more";
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd32(rec(i) + 68), 0x68680000 + i) << "past the cache of " << i;
    for (u32 i : c.recomputed)
      for (u32 j = 4; j < 32; j += 4) EXPECT_EQ(rf_rd32(rec(i) + 36 + j), c.src + j) << "cache of " << i << " +" << j;
    EXPECT_EQ(rf_rd32(0x8005ADD8), rec(0));
  }
}

TEST_F(MainDCoords, LoopingChainEndsAtTheArraysEnd) {
  link(0, 3, rec(1));
  link(1, 3, rec(0));
  rf_wr32(0x8005AE58, 0x1234);  // the global after the chain array
  for (u32 i = 4; i < 32; i += 4) rf_wr32(rec(0) + 36 + i, 0xCB000000 + i);
  rf_wr32(M + 32, 0x5A5A5A5A);
  rf_args({rec(0), M});
  rf_call("GsGetLw");
  EXPECT_EQ(rf_rd32(M), 0xCA000000u);
  for (u32 i = 4; i < 32; i += 4) EXPECT_EQ(rf_rd32(M + i), 0xCB000000 + i) << "the whole cached matrix, +" << i;
  EXPECT_EQ(rf_rd32(M + 32), 0x5A5A5A5Au) << "and no more";
  EXPECT_EQ(rf_rd32(0x8005AE58), 0x1234u) << "the lighting mode is not overwritten";
  EXPECT_TRUE(mul->calls.empty());
}

// The screen-space forms: the world-screen product applied after the walk,
// to m itself or to a copy of the local-world matrix, with the caller's sp.
TEST_F(MainDCoords, LocalScreenProductsFollowTheWalk) {
  const u32 LS = 0x80100100, WS = 0x80059220;
  link(0, SWAP, rec(1));  // cached: the walk answers rec(0)'s matrix
  for (u32 i = 0; i < 32; i += 4) rf_wr32(rec(0) + 36 + i, 0xCA000000 + i);
  std::vector<u32> seen;
  RfMock &mul2 = rf_mock(0x8002E864, {}, [&](RfMock &) {
    for (u32 i = 0; i < 32; i += 4) seen.push_back(rf_rd32(zel_mach->cpu.r[5] + i));
  });
  for (u32 i = 0; i < 32; i += 4) rf_wr32(LS + i, 0xEEEEEEEE);
  rf_wr32(LS + 32, 0x15151515);
  rf_wr32(M + 32, 0x5A5A5A5A);
  rf_args({rec(0), M});
  rf_call("GsGetLs");
  ASSERT_EQ(mul2.calls.size(), 1u);
  EXPECT_EQ(mul2.calls[0].a[0], WS);
  EXPECT_EQ(mul2.calls[0].a[1], M);
  EXPECT_EQ(mul2.calls[0].sp, RF_SP);
  for (u32 i = 0; i < 8; i++) EXPECT_EQ(seen[i], 0xCA000000 + 4 * i) << "m before the product, word " << i;
  seen.clear();
  rf_args({rec(0), M, LS});
  rf_call("GsGetLws");
  ASSERT_EQ(mul2.calls.size(), 2u);
  EXPECT_EQ(mul2.calls[1].a[0], WS);
  EXPECT_EQ(mul2.calls[1].a[1], LS);
  EXPECT_EQ(mul2.calls[1].sp, RF_SP);
  for (u32 i = 0; i < 8; i++) {
    EXPECT_EQ(seen[i], 0xCA000000 + 4 * i) << "ls before the product, word " << i;
    EXPECT_EQ(rf_rd32(M + 4 * i), 0xCA000000 + 4 * i) << "lw, word " << i;
  }
  EXPECT_EQ(rf_rd32(LS + 32), 0x15151515u) << "eight words only";
  EXPECT_TRUE(mul->calls.empty());
}

// The saved world-screen matrix scaled: the scale on the guest stack, the
// translation scaled per axis with a product that truncates toward zero.
TEST_F(MainD, ScaleScreenFromTheSavedMatrix) {
  const u32 V = 0x80100000, WS = 0x80059220, SAVED = 0x80058E20;
  const s16 v[3] = {-2048, 8192, 4095};
  for (u32 k = 0; k < 3; k++) rf_wr16(V + 2 * k, (u16)v[k]);
  const s32 t[3] = {1001, -3001, 4097};
  for (u32 i = 0; i < 20; i += 4) rf_wr32(SAVED + i, 0x5A000000 + i);
  for (u32 k = 0; k < 3; k++) rf_wr32(SAVED + 20 + 4 * k, (u32)t[k]);
  rf_wr32(SAVED + 32, 0x77777777);
  for (u32 i = 0; i < 36; i += 4) rf_wr32(WS + i, 0xEEEEEEEE);
  std::vector<u32> at_call;
  RfMock &scale = rf_mock(0x8002007C, {}, [&](RfMock &) {
    for (u32 i = 0; i < 32; i += 4) at_call.push_back(rf_rd32(WS + i));
  });
  rf_args({V});
  rf_call("GsScaleScreen");
  ASSERT_EQ(scale.calls.size(), 1u);
  const RfCall &c = scale.calls[0];
  EXPECT_EQ(c.a[0], WS);
  EXPECT_EQ(c.a[1], RF_SP - 40 + 16);
  EXPECT_EQ(c.sp, RF_SP - 40);
  for (u32 k = 0; k < 3; k++) EXPECT_EQ((s32)c.stack[k], v[k]) << "scale word " << k;
  for (u32 i = 0; i < 8; i++) EXPECT_EQ(at_call[i], rf_rd32(SAVED + 4 * i)) << "copied before the scaling, word " << i;
  for (u32 i = 0; i < 20; i += 4) EXPECT_EQ(rf_rd32(WS + i), 0x5A000000 + i);
  const s32 want[3] = {-500, -6002, 4095};
  for (u32 k = 0; k < 3; k++) EXPECT_EQ((s32)rf_rd32(WS + 20 + 4 * k), want[k]) << "translation " << k;
  EXPECT_EQ(rf_rd32(WS + 32), 0xEEEEEEEEu);
}

TEST_F(MainD, ViewFittingAndAxisRotations) {
  const u32 V = 0x80100000, Q = 0x80100100;
  const s32 big[6] = {0x12345, -5, 7, -0x11111, 0, 100};
  for (u32 i = 0; i < 6; i++) rf_wr32(V + 4 * i, (u32)big[i]);
  rf_args({V});
  EXPECT_EQ(rf_call("gs_max_abs6"), 0x12345u);
  rf_wr32(V + 8, 0x80000000);
  rf_args({V});
  EXPECT_EQ(rf_call("gs_max_abs6"), 0x12345u) << "|INT_MIN| counts as the smallest";
  // Six words exactly, the largest anywhere; six of INT_MIN give INT_MIN.
  const u32 MIN = 0x80000000u;
  struct {
    u32 w[7], want;
  } maxes[] = {{{0x12345, (u32)-5, 7, (u32)-0x11111, 0, 100, 0x7FFFFFFF}, 0x12345},
               {{(u32)-9, 1, 2, 3, 4, 5, 0}, 9},
               {{1, 2, 3, 4, 5, (u32)-0x7FFF, 0x7FFFFFFF}, 0x7FFF},
               {{MIN, MIN, MIN, MIN, MIN, MIN, 5}, MIN},
               {{MIN, 0, MIN, 3, MIN, 2, 0}, 3}};
  for (auto &c : maxes) {
    for (u32 i = 0; i < 7; i++) rf_wr32(V + 4 * i, c.w[i]);
    rf_args({V});
    EXPECT_EQ(rf_call("gs_max_abs6"), c.want) << std::hex << c.w[0] << " " << c.w[5];
  }
  for (u32 i = 0; i < 6; i++) rf_wr32(V + 4 * i, (u32)big[i]);
  rf_wr32(V + 8, 7);
  RfMock &mx = rf_mock(0x8002FCF4, {0x12345});
  RfMock &bl = rf_mock(0x8002FDBC, {17});
  rf_args({V, Q});
  EXPECT_EQ(rf_call("gs_view_fit"), 25u);
  EXPECT_EQ(bl.calls[0].a[0], 0x12345u);
  EXPECT_EQ(mx.calls[0].a[0], V);
  for (u32 i = 0; i < 6; i++) EXPECT_EQ((s32)rf_rd32(Q + 4 * i), big[i] >> 2) << i;

  const u32 M = 0x80100200;
  for (u32 i = 0; i < 9; i++) rf_wr16(0x80059160 + 2 * i, i % 4 == 0 ? 4096 : 0);
  // The identity's pad and translation words are copied too, and nothing past them.
  rf_wr16(0x80059160 + 18, 0x7777);
  for (u32 k = 0; k < 3; k++) rf_wr32(0x80059160 + 20 + 4 * k, 0x70000000u + k);
  struct {
    u32 axis;
    s16 want[9];
  } axes[] = {
      {'X', {4096, 0, 0, 0, 40, -30, 0, 30, 40}}, {'x', {4096, 0, 0, 0, 40, -30, 0, 30, 40}},
      {'Y', {40, 0, 30, 0, 4096, 0, -30, 0, 40}}, {'y', {40, 0, 30, 0, 4096, 0, -30, 0, 40}},
      {'Z', {40, -30, 0, 30, 40, 0, 0, 0, 4096}}, {'z', {40, -30, 0, 30, 40, 0, 0, 0, 4096}},
      {'w', {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}}, {0, {4096, 0, 0, 0, 4096, 0, 0, 0, 4096}},
  };
  for (auto &a : axes) {
    for (u32 i = 0; i < 36; i += 4) rf_wr32(M + i, 0xEEEEEEEE);
    rf_args({M, 30, 40, a.axis});
    rf_call("rot_matrix_axis");
    for (u32 i = 0; i < 9; i++) EXPECT_EQ((s16)rf_rd16(M + 2 * i), a.want[i]) << (char)a.axis << " " << i;
    EXPECT_EQ(rf_rd16(M + 18), 0x7777u);
    for (u32 k = 0; k < 3; k++) EXPECT_EQ(rf_rd32(M + 20 + 4 * k), 0x70000000u + k);
    EXPECT_EQ(rf_rd32(M + 32), 0xEEEEEEEEu);
  }
  // A twist of 0 asks for sine and cosine but writes nothing.
  RfMock &mul = rf_mock(0x8002EB20);
  RfMock &cs = rf_mock(0x8001F778, {4096});
  rf_mock(0x8001F6AC, {0});
  rf_args({M, 0});
  rf_call("gs_rot_z");
  EXPECT_EQ(cs.calls.size(), 1u);
  EXPECT_TRUE(mul.calls.empty());
  rf_args({M, 360 * 1024});
  rf_call("gs_rot_z");
  EXPECT_EQ(cs.calls.back().a[0], 1024u) << "1/4096 degree to 1/4096 turn";
  EXPECT_EQ(mul.calls[0].a[1], RF_SP - 64 + 16);
}

// The shift starts at a largest magnitude of 16 bits: 15 bits keep every
// word, 16 halve it, 31 keep one bit of 32; v0 is the last word stored.
TEST_F(MainD, ViewFittingShiftsOnlyFromSixteenBits) {
  const u32 V = 0x80100000, Q = 0x80100100;
  const s32 in[6] = {0x7FFFFFFF, -0x8001, 0x4321, -1, 0x10000, -0x7FFF};
  for (u32 i = 0; i < 6; i++) rf_wr32(V + 4 * i, (u32)in[i]);
  struct {
    u32 bits, shift;
  } cases[] = {{0, 0}, {15, 0}, {16, 1}, {17, 2}, {31, 16}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.bits);
    rf_mocks().clear();
    rf_mock(0x8002FCF4, {0x12345});
    rf_mock(0x8002FDBC, {c.bits});
    for (u32 i = 0; i < 7; i++) rf_wr32(Q + 4 * i, 0xEEEEEEEE);
    rf_args({V, Q});
    EXPECT_EQ(rf_call("gs_view_fit"), (u32)(in[5] >> c.shift));
    for (u32 i = 0; i < 6; i++) EXPECT_EQ((s32)rf_rd32(Q + 4 * i), in[i] >> c.shift) << i;
    EXPECT_EQ(rf_rd32(Q + 24), 0xEEEEEEEEu) << "six words only";
  }
}

// The twist's matrix as MulMatrix reads it from the frame: cosine and sine
// in their places with their signs, the translation words cleared.
TEST_F(MainD, TwistMatrixEveryElementAtTheProduct) {
  const u32 M = 0x80100000;
  std::vector<u16> seen;
  RfMock &mul = rf_mock(0x8002EB20, {}, [&seen](RfMock &m) {
    seen.clear();
    for (u32 i = 0; i < 16; i++) seen.push_back(rf_rd16(m.calls.back().a[1] + 2 * i));
  });
  RfMock &cs = rf_mock(0x8001F778, {3000});
  RfMock &sn = rf_mock(0x8001F6AC, {(u32)-2000});
  for (u32 i = 0; i < 24; i++) rf_wr16(RF_SP - 64 + 16 + 2 * i, 0x7777);
  rf_args({M, (u32)(-360 * 100)});
  rf_call("gs_rot_z");
  for (u32 i = 16; i < 24; i++) EXPECT_EQ(rf_rd16(RF_SP - 64 + 16 + 2 * i), 0x7777u) << "frame past the matrix";
  ASSERT_EQ(mul.calls.size(), 1u);
  EXPECT_EQ(mul.calls[0].a[0], M);
  EXPECT_EQ(mul.calls[0].sp, RF_SP - 64);
  for (RfMock *m : {&cs, &sn}) {
    ASSERT_EQ(m->calls.size(), 1u);
    EXPECT_EQ((s32)m->calls[0].a[0], -100);
    EXPECT_EQ(m->calls[0].sp, RF_SP);
  }
  const s16 want[16] = {3000, 2000, 0, -2000, 3000, 0, 0, 0, 4096, 0x7777, 0, 0, 0, 0, 0, 0};
  for (u32 i = 0; i < 16; i++) EXPECT_EQ((s16)seen[i], want[i]) << i;
}

TEST_F(MainD, FlatLightRowsAndColourColumns) {
  const u32 LT = 0x80100000, LIGHT = 0x80058E70, COLOR = 0x80058F60;
  for (u32 i = 0; i < 9; i++) {
    rf_wr16(LIGHT + 2 * i, (u16)(100 + i));
    rf_wr16(COLOR + 2 * i, (u16)(200 + i));
  }
  RfMock &root = rf_mock(0x8001F97C, {}, [](RfMock &) {
    zel_mach->cpu.r[2] = (u32)std::sqrt((double)zel_mach->cpu.r[4]);
  });
  rf_mock(0x8002F484, {}, [](RfMock &) {
    for (u32 i = 0; i < 32; i += 4) rf_wr32(zel_mach->cpu.r[4] + i, rf_rd32(COLOR + i));
  });
  RfMock &set = rf_mock(0x8002F41C, {}, [](RfMock &) {
    for (u32 i = 0; i < 32; i += 4) rf_wr32(COLOR + i, rf_rd32(zel_mach->cpu.r[4] + i));
  });
  rf_wr32(LT + 4, 4096);
  rf_wr8(LT + 12, 255);
  rf_wr8(LT + 14, 128);
  rf_args({1, LT});
  EXPECT_EQ(rf_call("GsSetFlatLight"), 0u);
  EXPECT_EQ(root.calls[0].a[0], 4096u * 4096);
  const s16 light[9] = {100, 101, 102, 0, -4096, 0, 106, 107, 108};
  const s16 color[9] = {200, 4096, 202, 203, 0, 205, 206, 2056, 208};
  for (u32 i = 0; i < 9; i++) {
    EXPECT_EQ((s16)rf_rd16(LIGHT + 2 * i), light[i]) << i;
    EXPECT_EQ((s16)rf_rd16(COLOR + 2 * i), color[i]) << i;
  }
  // A zero direction changes no light.
  set.calls.clear();
  rf_wr32(LT + 4, 0);
  rf_args({0, LT});
  EXPECT_EQ(rf_call("GsSetFlatLight"), 0xFFFFFFFFu);
  EXPECT_TRUE(set.calls.empty());
  EXPECT_EQ((s16)rf_rd16(LIGHT), 100);
  // A root of 0 from a wrapped sum: the console's quotient, no host trap.
  rf_wr32(LT, 0x10000);
  rf_args({2, LT});
  EXPECT_EQ(rf_call("GsSetFlatLight"), 0xFFFFFFFFu);
}

// Each light slot's own row and column, every colour component on its own
// scale (x 4096 / 255, truncated), and a slot past 2 that changes nothing
// but is still copied back and set.
TEST_F(MainD, FlatLightEverySlotAndComponent) {
  const u32 LT = 0x80100000, LIGHT = 0x80058E70, COLOR = 0x80058F60;
  rf_mock(0x8001F97C, {}, [](RfMock &) { zel_mach->cpu.r[2] = (u32)std::sqrt((double)zel_mach->cpu.r[4]); });
  rf_mock(0x8002F484, {}, [](RfMock &) {
    for (u32 i = 0; i < 32; i += 4) rf_wr32(zel_mach->cpu.r[4] + i, rf_rd32(COLOR + i));
  });
  RfMock &set = rf_mock(0x8002F41C, {}, [](RfMock &) {
    for (u32 i = 0; i < 32; i += 4) rf_wr32(COLOR + i, rf_rd32(zel_mach->cpu.r[4] + i));
  });
  struct Case {
    u32 id;
    s32 x, y, z;
    u8 r, g, b;
  } cases[] = {{0, 0, 0, -2048, 1, 128, 254}, {2, 300, 400, 0, 254, 1, 128}, {3, 0, 4096, 0, 255, 255, 255},
               {1, 0, 0, 100, 0, 255, 255}};
  for (const Case &c : cases) {
    set.calls.clear();
    rf_calls.clear();
    rf_wr32(LIGHT + 32, 0x4C4C4C4C);
    for (u32 i = 0; i < 9; i++) {
      rf_wr16(LIGHT + 2 * i, (u16)(100 + i));
      rf_wr16(COLOR + 2 * i, (u16)(200 + i));
    }
    rf_wr32(LT + 0, (u32)c.x);
    rf_wr32(LT + 4, (u32)c.y);
    rf_wr32(LT + 8, (u32)c.z);
    rf_wr8(LT + 12, c.r);
    rf_wr8(LT + 13, c.g);
    rf_wr8(LT + 14, c.b);
    rf_args({c.id, LT});
    EXPECT_EQ(rf_call("GsSetFlatLight"), 0u);
    s16 light[9], color[9];
    for (u32 i = 0; i < 9; i++) light[i] = (s16)(100 + i), color[i] = (s16)(200 + i);
    if (c.id <= 2) {
      const s32 t = (s32)std::sqrt((double)(c.x * c.x + c.y * c.y + c.z * c.z));
      light[3 * c.id + 0] = (s16)(-c.x * 4096 / t);
      light[3 * c.id + 1] = (s16)(-c.y * 4096 / t);
      light[3 * c.id + 2] = (s16)(-c.z * 4096 / t);
      color[c.id + 0] = (s16)(c.r * 4096 / 255);
      color[c.id + 3] = (s16)(c.g * 4096 / 255);
      color[c.id + 6] = (s16)(c.b * 4096 / 255);
    }
    for (u32 i = 0; i < 9; i++) {
      EXPECT_EQ((s16)rf_rd16(LIGHT + 2 * i), light[i]) << "slot " << c.id << " light " << i;
      EXPECT_EQ((s16)rf_rd16(COLOR + 2 * i), color[i]) << "slot " << c.id << " colour " << i;
    }
    EXPECT_EQ(rf_rd32(LIGHT + 32), 0x4C4C4C4Cu) << "the light matrix's eight words only";
    ASSERT_EQ(set.calls.size(), 1u) << c.id;
    EXPECT_EQ(set.calls[0].a[0], RF_SP - 176 + 48);
    EXPECT_EQ(set.calls[0].sp, RF_SP - 176);
    // Every call in order from the frame: the colour copy into it, the root
    // of the squared length, the colour set from it.
    std::vector<std::vector<u32>> got, want = {{0x8002F484, RF_SP - 176 + 48},
                                               {0x8001F97C, (u32)(c.x * c.x + c.y * c.y + c.z * c.z)},
                                               {0x8002F41C, RF_SP - 176 + 48}};
    for (const RfCall &k : rf_calls) {
      got.push_back({k.addr, k.a[0]});
      EXPECT_EQ(k.sp, RF_SP - 176) << std::hex << k.addr;
    }
    EXPECT_EQ(got, want) << "slot " << c.id;
  }
}

// The colour matrix's copies: all eight words each way (the pad included),
// the GTE loaded from the caller's record with the caller's sp.
TEST_F(MainD, ColourMatrixCopiesEveryWordBothWays) {
  const u32 M = 0x80100000, OUT = 0x80100040, COLOR = 0x80058F60;
  for (u32 i = 0; i < 36; i += 4) {
    rf_wr32(M + i, 0xC0000000u + i);
    rf_wr32(COLOR + i, 0xEEEEEEEE);
    rf_wr32(OUT + i, 0xDDDDDDDD);
  }
  RfMock &gte = rf_mock(0x8002F4D4);
  rf_args({M});
  rf_call("gs_set_color_matrix");
  for (u32 i = 0; i < 32; i += 4) EXPECT_EQ(rf_rd32(COLOR + i), 0xC0000000u + i) << "+" << i;
  EXPECT_EQ(rf_rd32(COLOR + 32), 0xEEEEEEEEu);
  ASSERT_EQ(gte.calls.size(), 1u);
  EXPECT_EQ(gte.calls[0].a[0], M);
  EXPECT_EQ(gte.calls[0].sp, RF_SP);
  rf_args({OUT});
  rf_call("gs_get_color_matrix");
  for (u32 i = 0; i < 32; i += 4) EXPECT_EQ(rf_rd32(OUT + i), 0xC0000000u + i) << "+" << i;
  EXPECT_EQ(rf_rd32(OUT + 32), 0xDDDDDDDDu);
}

TEST_F(MainD, LightModeAmbientAndRelocation) {
  RfMock &pr = rf_mock(0x80044D50);
  for (u32 mode : {3u, 4u, 0xFFFFFFFFu}) {
    rf_wr32(0x8005AE58, 9);
    rf_args({mode});
    rf_call("GsSetLightMode");
    EXPECT_EQ(rf_rd32(0x8005AE58), mode <= 3 ? mode : 9u);
  }
  ASSERT_EQ(pr.calls.size(), 2u);
  EXPECT_EQ(pr.calls[0].a[0], 0x80011778u);
  EXPECT_EQ(pr.calls[0].a[1], 4u);
  EXPECT_EQ(pr.calls[1].a[0], 0x80011778u);
  EXPECT_EQ(pr.calls[1].a[1], 0xFFFFFFFFu);
  for (const RfCall &c : pr.calls) EXPECT_EQ(c.sp, RF_SP - 24) << "the report's own frame";
  RfMock &back = rf_mock(0x8002F738);
  rf_args({0x80, (u32)-32, 0xFFF});
  rf_call("GsSetAmbient");
  EXPECT_EQ((std::vector<u32>{back.calls[0].a[0], back.calls[0].a[1], back.calls[0].a[2]}),
            (std::vector<u32>{8, (u32)-2, 0xFF}));

  const u32 T = 0x80100000;
  rf_wr32(T, 0);
  rf_wr32(T + 4, 2);
  for (u32 i = 0; i < 2; i++)
    for (u32 o : {0u, 8u, 16u}) rf_wr32(T + 8 + 28 * i + o, 0x100 * (i + 1) + o);
  for (int k = 0; k < 2; k++) {
    rf_args({T});
    rf_call("GsMapModelingData");
  }
  EXPECT_EQ(rf_rd32(T), 1u);
  EXPECT_EQ(rf_rd32(T + 8 + 28 + 16), T + 8 + 0x210) << "relocated once";
  EXPECT_EQ(rf_rd32(T + 8 + 4), 0u) << "counts untouched";
  for (u32 i = 0; i < 2; i++)
    for (u32 o : {0u, 8u, 16u})
      EXPECT_EQ(rf_rd32(T + 8 + 28 * i + o), T + 8 + 0x100 * (i + 1) + o) << "object " << i << " table +" << o;
}

// Only the three table words of each of the header's objects move, and the
// flag keeps its other bits: every word of three objects (the third past the
// count), each word distinct, compared whole.
TEST_F(MainD, ModelingDataRelocatesOnlyTheCountedObjectsTables) {
  const u32 T = 0x80100000, N = 2 + 7 * 3;
  struct {
    u32 count, flag;
  } cases[] = {{2, 0x80000006}, {1, 0x10}, {0, 0}, {0xFFFFFFFF, 4}, {3, 1}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<u32> want(N + 1);
    for (u32 i = 0; i <= N; i++) rf_wr32(T + 4 * i, want[i] = 0x3000 + 0x44 * i);
    rf_wr32(T, want[0] = c.flag);
    rf_wr32(T + 4, want[1] = c.count);
    if (!(c.flag & 1)) {
      want[0] = c.flag | 1;
      for (s32 i = 0; i < (s32)c.count; i++)
        for (u32 o : {0u, 2u, 4u}) want[2 + 7 * (u32)i + o] += T + 8;
    }
    rf_args({T});
    rf_call("GsMapModelingData");
    for (u32 i = 0; i <= N; i++) EXPECT_EQ(rf_rd32(T + 4 * i), want[i]) << "word " << i;
  }
}

// The camera's callees: the matrix copy moves its 24 bytes and the square
// root answers the host's, so the turns reach the axis rotation as computed.
struct RefViewMocks {
  RfMock &axis, &apply;
};
RefViewMocks mock_ref_view_callees() {
  rf_mock(0x8002FE28);
  rf_mock(0x8002FC04, {}, [](RfMock &) {
    for (u32 i = 0; i < 24; i += 4) rf_wr32(zel_mach->cpu.r[5] + i, rf_rd32(zel_mach->cpu.r[4] + i));
  });
  rf_mock(0x8001F97C, {}, [](RfMock &) { zel_mach->cpu.r[2] = (u32)std::sqrt((double)zel_mach->cpu.r[4]); });
  RfMock &axis = rf_mock(0x8002FEE0);
  rf_mock(0x8002EB20);
  RfMock &apply = rf_mock(0x8001FD4C);
  return {axis, apply};
}

TEST_F(MainD, CameraLookingStraightUpTurnsAboutXOnly) {
  const u32 RV = 0x80100000;
  const s32 rv[8] = {10, 20, 30, 10, 520, 30, 0, 0};
  for (u32 i = 0; i < 8; i++) rf_wr32(RV + 4 * i, (u32)rv[i]);
  auto [axis, apply] = mock_ref_view_callees();
  rf_args({RV});
  EXPECT_EQ(rf_call("GsSetRefView2"), 0u);
  ASSERT_EQ(axis.calls.size(), 1u);
  EXPECT_EQ(axis.calls[0].a[3], (u32)'x');
  EXPECT_EQ((s32)axis.calls[0].a[1], 4096) << "-(f1 - f4) * 4096 / B";
  EXPECT_EQ(axis.calls[0].a[2], 0u);
  EXPECT_EQ(apply.calls[0].a[2], 0x80059234u);
  EXPECT_EQ((s32)rf_rd32(RF_SP - 192 + 144), -10);
  // The twist turns the screen matrix back by rz, in both builders.
  const u32 WS = 0x80059220, SCREEN = 0x80059288;
  for (u32 i = 0; i < 32; i += 4) rf_wr32(SCREEN + i, 0x51000000 + i);
  rf_wr32(RV + 24, 12345);
  rf_mock(0x80031374, {13});  // Lzc: the exact-root paths need no 20.12 root
  rf_wr32(WS + 32, 0x5A5A5A5A);
  std::vector<u32> ws;
  for (const char *fn : {"GsSetRefView2", "GsSetRefView2L"}) {
    rf_mock_at(0x8002FE28).calls.clear();
    ws.clear();
    rf_mock_at(0x8002FE28).action = [&ws](RfMock &) {
      for (u32 i = 0; i < 32; i += 4) ws.push_back(rf_rd32(zel_mach->cpu.r[4] + i));
    };
    rf_args({RV});
    rf_call(fn);
    RfMock &twist = rf_mock_at(0x8002FE28);
    ASSERT_EQ(twist.calls.size(), 1u) << fn;
    EXPECT_EQ(twist.calls[0].a[0], WS) << fn;
    EXPECT_EQ((s32)twist.calls[0].a[1], -12345) << fn;
    ASSERT_EQ(ws.size(), 8u);
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(ws[i], 0x51000000 + 4 * i) << fn << " screen matrix word " << i;
    EXPECT_EQ(rf_rd32(WS + 32), 0x5A5A5A5Au) << fn << ": 32 bytes copied, no more";
  }
  rf_mock_at(0x8002FE28).action = nullptr;
  rf_wr32(RV + 24, 0);
  // Coincident points: 1, and the saved matrix is left alone.
  rf_wr32(0x80058E20, 0x5A5A);
  rf_wr32(RV + 16, 20);
  rf_args({RV});
  EXPECT_EQ(rf_call("GsSetRefView2"), 1u);
  EXPECT_EQ(rf_rd32(0x80058E20), 0x5A5Au);
  rf_args({RV});
  EXPECT_EQ(rf_call("GsSetRefView2L"), 1u);
  EXPECT_EQ(rf_rd32(0x80058E20), 0x5A5Au);
}

// Both turns of the camera, each call with its sine, cosine, axis and the
// frame's matrix buffer, for a reference point off to each side.
TEST_F(MainD, CameraTurnsAboutXThenYWithTheirSigns) {
  const u32 RV = 0x80100000;
  RfMock &axis = mock_ref_view_callees().axis;
  struct Case {
    s32 dx, dy, dz;
    s32 xs, xc, ys, yc;
  } cases[] = {
      {300, 0, 400, 0, 4096, -2457, 3276},
      {-300, 120, 400, 956, 3984, 2457, 3276},
      {0, -50, -200, -994, 3976, 0, -4096},
  };
  for (const Case &c : cases) {
    const s32 rv[8] = {10, 20, 30, 10 + c.dx, 20 + c.dy, 30 + c.dz, 0, 0};
    for (u32 i = 0; i < 8; i++) rf_wr32(RV + 4 * i, (u32)rv[i]);
    axis.calls.clear();
    rf_args({RV});
    EXPECT_EQ(rf_call("GsSetRefView2"), 0u) << c.dx;
    ASSERT_EQ(axis.calls.size(), 2u) << c.dx;
    const s32 want[2][3] = {{c.xs, c.xc, 'x'}, {c.ys, c.yc, 'y'}};
    for (int k = 0; k < 2; k++) {
      EXPECT_EQ(axis.calls[k].a[0], RF_SP - 192 + 48) << c.dx << " " << k;
      EXPECT_EQ((s32)axis.calls[k].a[1], want[k][0]) << c.dx << " " << k;
      EXPECT_EQ((s32)axis.calls[k].a[2], want[k][1]) << c.dx << " " << k;
      EXPECT_EQ(axis.calls[k].a[3], (u32)want[k][2]) << c.dx << " " << k;
      EXPECT_EQ(axis.calls[k].sp, RF_SP - 192) << c.dx << " " << k;
    }
  }
}

// Every call of both camera builders in order, each with all its arguments
// and sp: the twist, the fitting or the roots, both turns each followed by
// its product into the world-screen matrix, and the end under a parent.
TEST_F(MainD, CameraBuildersCallEveryCalleeInOrderFromTheirFrame) {
  constexpr u32 RV = 0x80100000, PARENT = 0x80100200, WS = 0x80059220;
  constexpr u32 ROTZ = 0x8002FE28, FIT = 0x8002FC04, ROOT = 0x8001F97C, AXIS = 0x8002FEE0, MUL = 0x8002EB20,
                APPLY = 0x8001FD4C, GETLW = 0x8002FFA4, TRANS = 0x8002FDD8, MUL2 = 0x8002E864, LZC = 0x80031374,
                ROOT12 = 0x800310E4;
  rf_mock(ROTZ);
  rf_mock(FIT, {}, [](RfMock &) {
    for (u32 i = 0; i < 24; i += 4) rf_wr32(zel_mach->cpu.r[5] + i, rf_rd32(zel_mach->cpu.r[4] + i));
  });
  rf_mock(ROOT, {}, [](RfMock &) { zel_mach->cpu.r[2] = (u32)std::sqrt((double)zel_mach->cpu.r[4]); });
  rf_mock(LZC, {}, [](RfMock &) {
    const u32 a = zel_mach->cpu.r[4];
    zel_mach->cpu.r[2] = a ? (u32)__builtin_clz(a) : 32;
  });
  rf_mock(ROOT12);
  for (u32 f : {AXIS, MUL, APPLY, GETLW, TRANS, MUL2}) rf_mock(f);
  // dx = -300, dy = 120, dz = 400: the sums 264400 and 250000, roots 514 and 500.
  const s32 rv[8] = {10, 20, 30, -290, 140, 430, 77, (s32)PARENT};
  for (u32 i = 0; i < 8; i++) rf_wr32(RV + 4 * i, (u32)rv[i]);
  struct Want {
    u32 addr;
    std::vector<u32> a;
  };
  for (const char *fn : {"GsSetRefView2", "GsSetRefView2L"}) {
    SCOPED_TRACE(fn);
    const bool l = fn == std::string("GsSetRefView2L");
    const u32 F = RF_SP - (l ? 184 : 192);
    std::vector<Want> want = {{ROTZ, {WS, (u32)-77}}};
    if (!l) {
      want.push_back({FIT, {RV, F + 16}});
      want.push_back({ROOT, {264400}});
      want.push_back({ROOT, {250000}});
    } else {
      // Every square has 13 or more leading zeros: each ratio from the roots.
      want.push_back({LZC, {14400}});
      want.push_back({ROOT, {264400}});
      want.push_back({LZC, {250000}});
      want.push_back({ROOT, {250000}});
      want.push_back({ROOT, {264400}});
    }
    want.push_back({AXIS, {F + 48, 956, 3984, 'x'}});
    want.push_back({MUL, {WS, F + 48}});
    if (l) {
      want.push_back({LZC, {90000}});
      want.push_back({ROOT, {250000}});
      want.push_back({LZC, {160000}});
      want.push_back({ROOT, {250000}});
    }
    want.push_back({AXIS, {F + 48, 2457, 3276, 'y'}});
    want.push_back({MUL, {WS, F + 48}});
    want.push_back({APPLY, {WS, F + 144, WS + 20}});
    want.push_back({GETLW, {PARENT, F + 48}});
    want.push_back({TRANS, {F + 48, F + 80}});
    want.push_back({APPLY, {F + 80, F + 68, F + 144}});
    want.push_back({MUL2, {WS, F + 80}});
    auto expect_calls_of = [&](const std::vector<Want> &want) {
      rf_calls.clear();
      rf_args({RV});
      EXPECT_EQ(rf_call(fn), 0u);
      ASSERT_EQ(rf_calls.size(), want.size());
      for (size_t i = 0; i < want.size(); i++) {
        const RfCall &c = rf_calls[i];
        EXPECT_EQ(c.addr, want[i].addr) << "call " << i;
        EXPECT_EQ(std::vector<u32>(c.a, c.a + want[i].a.size()), want[i].a)
            << "call " << i << std::hex << " to " << c.addr;
        EXPECT_EQ(c.sp, F) << "call " << i;
      }
    };
    expect_calls_of(want);
    // Straight up (dx = dz = 0, dy = 500) and no parent: the turn about x
    // alone, then the translation.
    const s32 up[8] = {10, 20, 30, 10, 520, 30, 77, 0};
    for (u32 i = 0; i < 8; i++) rf_wr32(RV + 4 * i, (u32)up[i]);
    if (!l)
      want = {{ROTZ, {WS, (u32)-77}}, {FIT, {RV, F + 16}}, {ROOT, {250000}}, {ROOT, {0}}};
    else
      want = {{ROTZ, {WS, (u32)-77}}, {LZC, {250000}}, {ROOT, {250000}}, {LZC, {0}}, {ROOT, {0}}, {ROOT, {250000}}};
    want.push_back({AXIS, {F + 48, 4096, 0, 'x'}});
    want.push_back({MUL, {WS, F + 48}});
    want.push_back({APPLY, {WS, F + 144, WS + 20}});
    expect_calls_of(want);
    for (u32 i = 0; i < 8; i++) rf_wr32(RV + 4 * i, (u32)rv[i]);
  }
}

// The camera's end on its frame: the translation from the negated viewpoint,
// and under a parent the product with the parent's inverse (its transposed
// rotation, the negated rotated translation), copied back and saved.
TEST_F(MainD, CameraEndAppliesTheParentsInverseAndSavesTheMatrix) {
  constexpr u32 RV = 0x80100000, PARENT = 0x80100200, WS = 0x80059220, SAVED = 0x80058E20, SCREEN = 0x80059288;
  constexpr u32 SP = RF_SP - 192;
  constexpr u32 APPLY = 0x8001FD4C, GETLW = 0x8002FFA4, TRANS = 0x8002FDD8, MUL2 = 0x8002E864;
  rf_mock(0x8002FE28);
  rf_mock(0x8002FC04, {}, [](RfMock &) {
    for (u32 i = 0; i < 24; i += 4) rf_wr32(zel_mach->cpu.r[5] + i, rf_rd32(zel_mach->cpu.r[4] + i));
  });
  rf_mock(0x8001F97C, {}, [](RfMock &) { zel_mach->cpu.r[2] = (u32)std::sqrt((double)zel_mach->cpu.r[4]); });
  rf_mock(0x8002FEE0);
  rf_mock(0x8002EB20);
  std::vector<s32> viewpoint;
  rf_mock(APPLY, {}, [&](RfMock &m) {
    const Cpu &c = zel_mach->cpu;
    if (m.calls.size() == 1) {
      for (u32 k = 0; k < 3; k++) viewpoint.push_back((s32)rf_rd32(c.r[5] + 4 * k));
    } else {
      const s32 tl[3] = {111, -222, 333};
      for (u32 k = 0; k < 3; k++) rf_wr32(c.r[6] + 4 * k, (u32)tl[k]);
    }
  });
  rf_mock(GETLW);
  rf_mock(TRANS, {}, [](RfMock &) {
    for (u32 i = 0; i < 32; i += 4) rf_wr32(zel_mach->cpu.r[5] + i, 0x7A000000 + i);
  });
  std::vector<s32> inverse_t;
  rf_mock(MUL2, {}, [&](RfMock &) {
    const u32 m2 = zel_mach->cpu.r[5];
    for (u32 k = 0; k < 3; k++) inverse_t.push_back((s32)rf_rd32(m2 + 20 + 4 * k));
    for (u32 i = 0; i < 32; i += 4) rf_wr32(m2 + i, 0x3C000000 + i);
  });
  for (u32 i = 0; i < 32; i += 4) rf_wr32(SCREEN + i, 0x51000000 + i);
  const s32 rv[7] = {10, -20, 30, 10, 500, 30, 0};
  for (u32 i = 0; i < 7; i++) rf_wr32(RV + 4 * i, (u32)rv[i]);
  for (u32 super : {0u, PARENT}) {
    SCOPED_TRACE(super ? "with a parent" : "no parent");
    rf_wr32(RV + 28, super);
    rf_calls.clear();
    viewpoint.clear();
    inverse_t.clear();
    for (auto &m : rf_mocks()) m.calls.clear();
    rf_wr32(WS + 32, 0x5E5E5E5E);  // the words after both matrices stay
    rf_wr32(SAVED + 32, 0x6D6D6D6D);
    rf_wr32(SP + 112, 0x0F0F0F0F);
    rf_args({RV});
    EXPECT_EQ(rf_call("GsSetRefView2"), 0u);
    EXPECT_EQ(rf_rd32(WS + 32), 0x5E5E5E5Eu);
    EXPECT_EQ(rf_rd32(SAVED + 32), 0x6D6D6D6Du);
    std::vector<std::vector<u32>> got;
    for (const RfCall &c : rf_calls)
      if (c.addr == APPLY || c.addr == GETLW || c.addr == TRANS || c.addr == MUL2)
        got.push_back({c.addr, c.a[0], c.a[1], c.addr == APPLY ? c.a[2] : 0, c.sp});
    std::vector<std::vector<u32>> want = {{APPLY, WS, SP + 144, WS + 20, SP}};
    if (super) {
      want.push_back({GETLW, PARENT, SP + 48, 0, SP});
      want.push_back({TRANS, SP + 48, SP + 80, 0, SP});
      want.push_back({APPLY, SP + 80, SP + 68, SP + 144, SP});
      want.push_back({MUL2, WS, SP + 80, 0, SP});
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(viewpoint, (std::vector<s32>{-10, 20, -30}));
    const u32 base = super ? 0x3C000000 : 0x51000000;
    for (u32 i = 0; i < 32; i += 4) {
      EXPECT_EQ(rf_rd32(WS + i), base + i) << "world-screen +" << i;
      EXPECT_EQ(rf_rd32(SAVED + i), base + i) << "saved +" << i;
    }
    EXPECT_EQ(inverse_t, super ? (std::vector<s32>{-111, 222, -333}) : std::vector<s32>{});
  }
}

// A run ends where the flag alone changes as well as where the mode does.
TEST_F(MainD, TmdRunsSplitWhereTheFlagAloneChanges) {
  const u32 TAB = 0x80100000, OBJ = 0x80100100, PR = 0x80110000;
  const u32 heads[5] = {0x20000304, 0x20010304, 0x20010304, 0x20040304, 0x20040304};
  const u32 sizes[5] = {16, 16, 16, 24, 24};
  const u16 runs[5] = {1, 2, 0x0304, 2, 0x0304};
  u32 a = PR, at[5];
  for (u32 i = 0; i < 5; i++) {
    at[i] = a;
    rf_wr32(a, heads[i]);
    a += sizes[i];
  }
  rf_wr32(TAB + 28 * 2 + 16, PR);
  rf_wr32(TAB + 28 * 2 + 20, 5);
  rf_args({TAB, OBJ, 2});
  rf_call("GsLinkObject4");
  EXPECT_EQ(rf_rd32(OBJ + 8), TAB + 56);
  for (u32 i = 0; i < 5; i++) EXPECT_EQ(rf_rd16(at[i]), runs[i]) << i;
}

// ---- Object linking ----

TEST_F(MainD, TmdPrimitiveRuns) {
  const u32 TAB = 0x80100000, OBJ = 0x80100100, PR = 0x80110000;
  // Two flat triangles, a semi-transparent one, a gradation one, a textured quad.
  const u32 heads[5] = {0x20000304, 0x20000304, 0x22000304, 0x20040304, 0x2C000709};
  const u32 sizes[5] = {16, 16, 16, 24, 32};
  u32 a = PR;
  u32 at[5];
  for (u32 i = 0; i < 5; i++) {
    at[i] = a;
    rf_wr32(a, heads[i]);
    a += sizes[i];
  }
  rf_wr32(TAB + 28 + 16, PR);
  rf_wr32(TAB + 28 + 20, 5);
  rf_args({TAB, OBJ, 1});
  rf_call("GsLinkObject4");
  EXPECT_EQ(rf_rd32(OBJ + 8), TAB + 28);
  const u16 runs[5] = {2, 0x0304, 1, 1, 1};
  for (u32 i = 0; i < 5; i++) EXPECT_EQ(rf_rd16(at[i]), runs[i]) << i;
  // No primitives: 0 at the table.
  rf_wr32(TAB + 28 + 20, 0);
  rf_args({TAB, OBJ, 1});
  rf_call("GsLinkObject4");
  EXPECT_EQ(rf_rd16(PR), 0);
  // An unlisted mode is reported and read again; the runs still add up.
  RfMock &pr = rf_mock(0x80044D50);
  rf_wr32(PR, 0x20000304);
  rf_wr32(PR + 16, 0x00000000);
  rf_wr32(TAB + 28 + 20, 3);
  rf_args({TAB, OBJ, 1});
  rf_call("GsLinkObject4");
  EXPECT_EQ(pr.calls.size(), 2u);
  EXPECT_EQ(rf_rd16(PR), 1);
  EXPECT_EQ(rf_rd16(PR + 16), 2);
  // The report names the mode byte alone (not the flag byte) after the
  // game's format, from the caller's sp.
  rf_wr32(PR, 0x41FF0304);
  rf_wr32(TAB + 28 + 20, 2);
  rf_args({TAB, OBJ, 1});
  rf_call("GsLinkObject4");
  ASSERT_EQ(pr.calls.size(), 4u);
  for (u32 k = 0; k < 4; k++) {
    EXPECT_EQ(pr.calls[k].a[0], 0x80011864u) << k;
    EXPECT_EQ(pr.calls[k].a[1], k < 2 ? 0u : 0x41u) << k;
    EXPECT_EQ(pr.calls[k].sp, RF_SP) << k;
  }
  EXPECT_EQ(rf_rd16(PR), 2);
}

// Every kind's size, plain and with the gradation flag, with and without
// the semi-transparency bit: two primitives of the kind then one of another,
// found only where both sizes put it.
TEST_F(MainD, TmdRunsAdvanceByEveryKindsSize) {
  const u32 TAB = 0x80100000, OBJ = 0x80100100, PR = 0x80110000;
  struct {
    u8 mode, size, grad;
  } kinds[] = {{0x20, 16, 24}, {0x24, 24, 24}, {0x30, 20, 28}, {0x34, 28, 28}, {0x28, 20, 32}, {0x2C, 32, 32},
               {0x38, 24, 36}, {0x3C, 36, 36}, {0x21, 16, 16}, {0x25, 28, 28}, {0x31, 24, 24}, {0x35, 36, 36},
               {0x29, 16, 16}, {0x2D, 32, 32}, {0x39, 28, 28}, {0x3D, 44, 44}};
  RfMock &pr = rf_mock(0x80044D50);
  rf_wr32(TAB + 16, PR);
  rf_wr32(TAB + 20, 3);
  for (auto &k : kinds)
    for (u32 flag : {0u, 4u})
      for (u32 semi : {0u, 2u}) {
        SCOPED_TRACE(testing::Message() << std::hex << "mode " << (k.mode | semi) << " flag " << flag);
        for (u32 i = 0; i < 0x100; i += 4) rf_wr32(PR + i, 0);
        const u32 size = flag ? k.grad : k.size, head = (u32)(k.mode | semi) << 24 | flag << 16 | 0x0304;
        rf_wr32(PR, head);
        rf_wr32(PR + size, head);
        rf_wr32(PR + 2 * size, (k.mode == 0x24 ? 0x20000304u : 0x24000304u));
        pr.calls.clear();
        rf_args({TAB, OBJ, 0});
        rf_call("GsLinkObject4");
        EXPECT_TRUE(pr.calls.empty());
        EXPECT_EQ(rf_rd16(PR), 2);
        EXPECT_EQ(rf_rd16(PR + 2 * size), 1);
      }
}

// ---- PMD objects ----

TEST_F(MainD, PmdObjectsLinkAndDispatchByBlockType) {
  const u32 MODEL = 0x80100000, OBJS = 0x80110000, OT = 0x80120000;
  rf_wr32(MODEL + 8, 0x403);
  rf_wr32(MODEL + 12, 3);
  rf_wr32(MODEL + 16, 2);  // object 0: two blocks
  rf_wr32(MODEL + 20, 0x100);
  rf_wr32(MODEL + 24, 0x201);
  rf_wr32(MODEL + 28, 0xFFFFFFFF);  // object 1: count -1, 4 bytes
  rf_wr32(MODEL + 32, 0);           // object 2
  rf_args({MODEL, OBJS});
  // Every word of the objects and of the one after them marked, so that a
  // word written elsewhere or an object too many shows.
  for (u32 a = OBJS; a < OBJS + 24 * 4; a += 4) rf_wr32(a, 0xD0D00000 + a - OBJS);
  EXPECT_EQ(rf_call("GsLinkObject3"), 3u);
  const u32 ents[3] = {MODEL + 16, MODEL + 28, MODEL + 32};
  for (u32 i = 0; i < 3; i++) {
    EXPECT_EQ(rf_rd32(OBJS + 24 * i + 8), MODEL);
    EXPECT_EQ(rf_rd32(OBJS + 24 * i + 12), ents[i]) << i;
    EXPECT_EQ(rf_rd32(OBJS + 24 * i + 16), MODEL + 0x400);
  }
  for (u32 o = 0; o < 24 * 4; o += 4)
    if (o >= 72 || (o % 24 != 8 && o % 24 != 12 && o % 24 != 16)) {
      EXPECT_EQ(rf_rd32(OBJS + o), 0xD0D00000 + o) << "object " << o / 24 << " +" << o % 24;
    }
  rf_wr32(MODEL + 12, 0xFFFFFFFE);
  rf_wr32(OBJS + 8, 0);
  rf_args({MODEL, OBJS});
  EXPECT_EQ(rf_call("GsLinkObject3"), 0xFFFFFFFEu);
  EXPECT_EQ(rf_rd32(OBJS + 8), 0u);
  rf_wr32(OBJS + 8, MODEL);

  rf_wr16(MODEL + 0x102, 2);           // GT3, separate vertices
  rf_wr16(MODEL + 0x200, 0);
  rf_wr16(MODEL + 0x202, 0x20 | 10);  // GT3 shared, double-sided
  rf_wr32(OT + 4, 0x80130000);
  rf_wr16(0x8005AE7C, 1);
  RfMock &sep = rf_mock(0x80031A34);
  RfMock &shared = rf_mock(0x80032258);
  rf_wr32(OBJS, 0);
  rf_args({OBJS, OT, 3});
  rf_call("GsSortObject3");
  ASSERT_EQ(sep.calls.size(), 1u);
  ASSERT_EQ(shared.calls.size(), 1u);
  const RfCall &s = sep.calls[0], &h = shared.calls[0];
  EXPECT_EQ((std::vector<u32>{s.a[0], s.a[1], s.a[2], s.a[3], s.stack[0]}),
            (std::vector<u32>{MODEL + 0x100, 0x80130000, 11, 1, 0}));
  EXPECT_EQ((std::vector<u32>{h.a[0], h.a[1], h.a[2], h.a[3], h.stack[0], h.stack[1]}),
            (std::vector<u32>{MODEL + 0x200, MODEL + 0x400, 0x80130000, 11, 1, 1}));
  EXPECT_EQ(s.sp, RF_SP - 64);
  rf_wr32(OBJS, 0x80000000);
  rf_args({OBJS, OT, 3});
  rf_call("GsSortObject3");
  EXPECT_EQ(sep.calls.size(), 1u) << "display off";
}

// The count decides how many objects are bound, one at the count's edge
// included, and a count of 0 or below binds none but is still the result.
TEST_F(MainD, PmdLinkBindsExactlyTheCountedObjects) {
  const u32 MODEL = 0x80100000, OBJS = 0x80110000;
  rf_wr32(MODEL + 8, 0x202);
  // Entries of 1, 0 and 2 pointers: 8, 4 and 12 bytes.
  const u32 entry[4] = {MODEL + 16, MODEL + 24, MODEL + 28, MODEL + 40};
  rf_wr32(entry[0], 1);
  rf_wr32(entry[1], 0);
  rf_wr32(entry[2], 2);
  rf_wr32(entry[3], 0);
  for (u32 count : {1u, 2u, 3u, 0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE((s32)count);
    rf_wr32(MODEL + 12, count);
    for (u32 a = OBJS; a < OBJS + 24 * 4; a += 4) rf_wr32(a, 0xD0D00000 + a - OBJS);
    rf_args({MODEL, OBJS});
    EXPECT_EQ(rf_call("GsLinkObject3"), count);
    for (u32 o = 0; o < 24 * 4; o += 4) {
      u32 want = 0xD0D00000 + o;
      if (o / 24 < (u32)std::max((s32)count, 0)) {
        if (o % 24 == 8) want = MODEL;
        if (o % 24 == 12) want = entry[o / 24];
        if (o % 24 == 16) want = MODEL + 0x200;
      }
      EXPECT_EQ(rf_rd32(OBJS + o), want) << "object " << o / 24 << " +" << o % 24;
    }
  }
}

// The walk takes exactly the entry's pointer count, one pointer included.
TEST_F(MainD, PmdSortTakesEachPointerOfTheEntry) {
  const u32 MODEL = 0x80100000, OBJ = 0x80110000, OT = 0x80120000;
  RfMock &gt3 = rf_mock(0x80031A34);
  rf_wr32(OBJ, 0);
  rf_wr32(OBJ + 8, MODEL);
  rf_wr32(OBJ + 12, MODEL + 16);
  rf_wr32(OT + 4, 0x80130000);
  for (u32 j = 0; j < 4; j++) {
    rf_wr32(MODEL + 20 + 4 * j, 0x100 * (j + 1));
    rf_wr16(MODEL + 0x100 * (j + 1) + 2, 2);
  }
  for (u32 m : {1u, 3u, 0u}) {
    SCOPED_TRACE(m);
    gt3.calls.clear();
    rf_wr32(MODEL + 16, m);
    rf_args({OBJ, OT, 3});
    rf_call("GsSortObject3");
    ASSERT_EQ(gt3.calls.size(), m);
    for (u32 j = 0; j < m; j++) EXPECT_EQ(gt3.calls[j].a[0], MODEL + 0x100 * (j + 1)) << j;
  }
}

class MainDPmd : public MainD {
 protected:
  static constexpr u32 BLOCK = 0x80100000, OT = 0x80110000;
  void SetUp() override {
    MainD::SetUp();
    rf_gte_scene();
    for (u32 i = 0; i < 0x4000; i += 4) rf_wr32(OT + i, 0);
  }
  // A GT3 record: its three vertices at +80.
  static void gt3(u32 i, const s16 v[3][3]) {
    u32 r = BLOCK + 4 + 104 * i;
    for (u32 k = 0; k < 3; k++) put_vertex(r + 80 + 8 * k, v[k][0], v[k][1], v[k][2]);
    rf_wr32(r, 0xAAAAAAAA);
    rf_wr32(r + 40, 0xBBBBBBBB);
  }
  u32 sort(const char *fn, u32 buf, u32 keep, u32 shift = 2) {
    rf_args({BLOCK, OT, 14 - shift, buf, keep});
    return rf_call(fn);
  }
};

TEST_F(MainDPmd, TrianglesWriteTheActiveBuffersPacket) {
  const s16 front[3][3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  const s16 back[3][3] = {{0, 0, 0}, {0, 100, 0}, {100, 0, 0}};
  const s16 flat[3][3] = {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}};
  // 100 units from the eye at a projection distance of 1000: the division overflows, no depth saturates
  const s16 near[3][3] = {{0, 0, -900}, {10, 0, -900}, {0, 10, -900}};
  struct {
    const char *what;
    const s16 (*v)[3];
    u32 buf, keep, count;
    bool linked;
  } cases[] = {
      {"front, buffer 0", front, 0, 0, 1, true},
      {"front, buffer 1", front, 1, 0, 1, true},
      {"back face", back, 0, 0, 1, false},
      {"back face kept", back, 0, 1, 1, true},
      {"degenerate, kept faces", flat, 0, 1, 1, false},
      {"count 0 sorts one", front, 0, 0, 0, true},
      {"too near: divide overflow", near, 0, 1, 1, false},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (u32 i = 0; i < 0x4000; i += 4) rf_wr32(OT + i, 0x00123450);  // every entry links on
    gt3(0, c.v);
    rf_wr16(BLOCK, (u16)c.count);
    rf_wr16(BLOCK + 2, 2);
    sort("pmd_sort_gt3", c.buf, c.keep);
    u32 pk = BLOCK + 4 + (c.buf ? 40 : 0), other = BLOCK + 4 + (c.buf ? 0 : 40);
    EXPECT_EQ(rf_rd32(other), c.buf ? 0xAAAAAAAAu : 0xBBBBBBBBu) << "the other buffer's packet is untouched";
    if (!c.linked) {
      EXPECT_EQ(rf_rd32(pk), c.buf ? 0xBBBBBBBBu : 0xAAAAAAAAu);
      continue;
    }
    EXPECT_EQ(rf_rd32(pk), 0x09123450u) << "the entry's old link under the length";
    EXPECT_EQ(rf_rd32(pk + 8), (120u << 16) | 160);
    u32 otz = gte_read_data(7);
    EXPECT_EQ(rf_rd32(OT + 4 * (otz >> 2)), pk & 0xFFFFFF) << "indexed by OTZ >> shift";
    rf_wr32(OT + 4 * (otz >> 2), 0);
  }
}

// The next record's vertices are loaded while the current one is tested:
// the second record is drawn from its own.
TEST_F(MainDPmd, EachTriangleRecordProjectsItsOwnVertices) {
  const s16 a[3][3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  const s16 b[3][3] = {{-100, -50, 0}, {0, -50, 0}, {-100, 50, 0}};
  gt3(0, a);
  gt3(1, b);
  rf_wr16(BLOCK, 2);
  sort("pmd_sort_gt3", 0, 0);
  EXPECT_EQ(rf_rd32(BLOCK + 4 + 8), (120u << 16) | 160);
  EXPECT_EQ(rf_rd32(BLOCK + 4 + 104 + 8), (70u << 16) | 60);
  EXPECT_EQ(rf_rd32(BLOCK + 4 + 104 + 20), (70u << 16) | 160);
  EXPECT_EQ(rf_rd32(BLOCK + 4 + 104 + 32), (170u << 16) | 60);
  EXPECT_EQ(rf_rd8(BLOCK + 4 + 104 + 3), 9);
}

TEST_F(MainDPmd, QuadrilateralsProjectTheirFourthVertex) {
  const u32 r = BLOCK + 4;
  const s16 v[4][3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {100, 100, 0}};
  for (u32 k = 0; k < 4; k++) put_vertex(r + 104 + 8 * k, v[k][0], v[k][1], v[k][2]);
  rf_wr16(BLOCK, 1);
  sort("pmd_sort_gt4", 1, 0);
  const u32 pk = r + 52;
  EXPECT_EQ(rf_rd8(pk + 3), 12);
  EXPECT_EQ(rf_rd32(pk + 44), (220u << 16) | 260);
  EXPECT_EQ(rf_rd32(pk + 32), (220u << 16) | 160);
}

// ---- Polygon division ----

class MainDDiv : public MainD {
 protected:
  static constexpr u32 W = 0x1F800000, PK = 0x80120000;
  void SetUp() override {
    MainD::SetUp();
    rf_gte_scene();
    rf_wr32(0x8005AAE8, 0);
    builder = &rf_mock(0x800383E4, {}, [](RfMock &) { zel_mach->cpu.r[4] += 28; });
    builder4 = &rf_mock(0x80038D58, {}, [](RfMock &) { zel_mach->cpu.r[4] += 40; });
    leaves.clear();
  }
  static void wr(u32 a, u32 v) { mem_write32(a, v); }
  static u32 rd(u32 a) { return mem_read32(a); }
  static void record(u32 rec, s16 x, s16 y, u32 sz, u8 r) {
    mem_write16(rec, (u16)x);
    mem_write16(rec + 2, (u16)y);
    mem_write16(rec + 4, 0);
    mem_write8(rec + 12, r);
    wr(rec + 16, ((u32)(u16)(120 + y) << 16) | (u16)(160 + x));
    wr(rec + 20, sz);
  }
  void work(u32 level) {
    wr(W, level);
    wr(W + 4, 320);
    wr(W + 8, 240);
  }
  RfMock *builder, *builder4;
  static inline std::vector<std::vector<u32>> leaves;
};

TEST_F( MainDDiv, TrianglesDivideIntoFourPerLevelInLeafOrder) {
  struct {
    u32 level, packets;
  } cases[] = {{1, 4}, {2, 16}};
  for (auto &c : cases) {
    work(c.level);
    record(W + 24, -100, -80, 1000, 10);
    record(W + 48, 100, -80, 1000, 20);
    record(W + 72, 0, 90, 1000, 31);
    for (u32 v = 0; v < 3; v++) {  // green, blue and the code byte
      mem_write8(W + 24 + 24 * v + 13, (u8)(40 + 20 * v));
      mem_write8(W + 24 + 24 * v + 14, (u8)(101 + 10 * v));
      mem_write8(W + 24 + 24 * v + 15, (u8)(0x30 + v));
    }
    for (u32 o = 0; o < 72; o += 4) wr(W + 96 + o, 0xEEEEEEEE);
    wr(W + 96 + 72, W + 24);
    wr(W + 96 + 76, W + 48);
    wr(W + 96 + 80, W + 72);
    builder->calls.clear();
    std::vector<std::vector<u32>> seen;
    builder->action = [&seen](RfMock &) {
      seen.push_back({zel_mach->cpu.r[8], zel_mach->cpu.r[9], zel_mach->cpu.r[10], zel_mach->cpu.r[5]});
      zel_mach->cpu.r[4] += 28;
    };
    rf_args({PK, W, 0, W + 96});
    EXPECT_EQ(rf_call("div_emit_g3"), PK + 28 * c.packets);
    EXPECT_EQ(zel_mach->cpu.r[4], PK + 28 * c.packets);
    ASSERT_EQ(seen.size(), c.packets);
    if (c.level == 1) {
      const u32 F = W + 96, m01 = F, m12 = F + 24, m20 = F + 48;
      EXPECT_EQ(seen[0], (std::vector<u32>{W + 48, m12, m01, W}));
      EXPECT_EQ(seen[1], (std::vector<u32>{m01, m12, m20, W}));
      EXPECT_EQ(seen[2], (std::vector<u32>{W + 24, m01, m20, W}));
      EXPECT_EQ(seen[3], (std::vector<u32>{W + 72, m20, m12, W}));
      EXPECT_EQ(mem_read8(m01 + 12), 15) << "colour midpoint";
      EXPECT_EQ(mem_read8(m12 + 12), 25);
      // Each channel of each midpoint; the code byte is not averaged.
      const u32 mids[3][2] = {{0, 1}, {1, 2}, {2, 0}};
      const u32 at[3] = {m01, m12, m20};
      for (u32 k = 0; k < 3; k++) {
        const u32 a = mids[k][0], b = mids[k][1];
        EXPECT_EQ(mem_read8(at[k] + 12), (u8)(((10 + 10 * a + (a == 2)) + (10 + 10 * b + (b == 2))) >> 1)) << k;
        EXPECT_EQ(mem_read8(at[k] + 13), (u8)((80 + 20 * a + 20 * b) >> 1)) << k;
        EXPECT_EQ(mem_read8(at[k] + 14), (u8)((202 + 10 * a + 10 * b) >> 1)) << k;
        EXPECT_EQ(mem_read8(at[k] + 15), 0xEE) << k;
      }
      // Each midpoint's coordinates whole (signed halves, floored), and no
      // byte of them averaged again after the projection.
      const s16 xyz[3][3] = {{0, -80, 0}, {50, 5, 0}, {-50, 5, 0}};
      for (u32 k = 0; k < 3; k++)
        for (u32 c = 0; c < 3; c++) {
          EXPECT_EQ((s16)mem_read16(at[k] + 2 * c), xyz[k][c]) << "midpoint " << k << " coordinate " << c;
        }
    } else {
      EXPECT_EQ(rd(W + 96 + 172), RF_RET) << "the entry's return address for the next level";
    }
  }
  // Wholly nearer than H / 2, or beyond the right edge: nothing.
  work(1);
  for (u32 rec : {W + 24u, W + 48u, W + 72u}) wr(rec + 20, 400);
  rf_args({PK, W, 0, W + 96});
  EXPECT_EQ(rf_call("div_emit_g3"), PK);
  // A level word of 0 never reaches a leaf: the division ends without packets.
  work(0);
  for (u32 rec : {W + 24u, W + 48u, W + 72u}) wr(rec + 20, 1000);
  rf_args({PK, W, 0, W + 96});
  EXPECT_EQ(rf_call("div_emit_g3"), PK);
}

TEST_F( MainDDiv, QuadrilateralsDivideAroundTheirCentre) {
  work(1);
  record(W + 24, 1, -1, 1000, 0);
  record(W + 48, 2, -1, 1000, 0);
  record(W + 72, 3, -1, 1000, 0);
  record(W + 96, 3, -2, 1000, 0);
  mem_write8(W + 24 + 8, 10);
  mem_write8(W + 48 + 8, 20);
  mem_write8(W + 72 + 8, 30);
  mem_write8(W + 96 + 8, 41);
  for (u32 i = 0; i < 4; i++) mem_write8(W + 24 + 24 * i + 9, (u8)(50 + 20 * i + (i == 3)));  // v: 50 70 90 111
  for (u32 i = 0; i < 4; i++) wr(W + 120 + 120 + 4 * i, W + 24 + 24 * i);
  std::vector<std::vector<u32>> seen;
  builder4->action = [&seen](RfMock &) {
    seen.push_back({zel_mach->cpu.r[8], zel_mach->cpu.r[9], zel_mach->cpu.r[10], zel_mach->cpu.r[11]});
    zel_mach->cpu.r[4] += 40;
  };
  rf_args({PK, W, 0, W + 120});
  EXPECT_EQ(rf_call("div_emit_ft4"), PK + 160);
  EXPECT_EQ(zel_mach->cpu.r[4], PK + 160) << "a0 too";
  const u32 F = W + 120, m01 = F, m02 = F + 24, m13 = F + 48, m23 = F + 72, mc = F + 96;
  const u32 p0 = W + 24, p1 = W + 48, p2 = W + 72, p3 = W + 96;
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], (std::vector<u32>{p0, m01, m02, mc}));
  EXPECT_EQ(seen[1], (std::vector<u32>{p1, m13, m01, mc}));
  EXPECT_EQ(seen[2], (std::vector<u32>{p2, m02, m23, mc}));
  EXPECT_EQ(seen[3], (std::vector<u32>{p3, m23, m13, mc}));
  EXPECT_EQ((s16)mem_read16(mc), 2) << "(1 + 2 + 3 + 3) >> 2";
  EXPECT_EQ((s16)mem_read16(mc + 2), -2) << "(-1 - 1 - 1 - 2) >> 2 floors";
  EXPECT_EQ(mem_read8(mc + 8), 25);
  EXPECT_EQ(mem_read8(m23 + 8), 35);
  // The v byte on its own: every midpoint and the centre.
  EXPECT_EQ(mem_read8(mc + 9), (50 + 70 + 90 + 111) >> 2);
  EXPECT_EQ(mem_read8(m01 + 9), (50 + 70) >> 1);
  EXPECT_EQ(mem_read8(m02 + 9), (50 + 90) >> 1);
  EXPECT_EQ(mem_read8(m13 + 9), (70 + 111) >> 1);
  EXPECT_EQ(mem_read8(m23 + 9), (90 + 111) >> 1);
  EXPECT_EQ(rd(m13 + 20), 0u) << "a leaf level leaves m13's depth unwritten";
  // Corners of both signs: each midpoint's and the centre's coordinates as
  // signed halfwords, untouched by the byte averaging.
  const s16 cx[4] = {-100, 60, -20, 100}, cy[4] = {-50, -50, 70, 70};
  for (u32 i = 0; i < 4; i++) record(W + 24 + 24 * i, cx[i], cy[i], 1000, 0);
  rf_args({PK, W, 0, W + 120});
  EXPECT_EQ(rf_call("div_emit_ft4"), PK + 160);
  struct {
    u32 at;
    s16 x, y;
  } mids[] = {{m01, -20, -50}, {m02, -60, 10}, {m13, 80, 10}, {m23, 40, 70}, {mc, 10, 10}};
  for (auto &m : mids) {
    EXPECT_EQ((s16)mem_read16(m.at), m.x) << std::hex << m.at - F;
    EXPECT_EQ((s16)mem_read16(m.at + 2), m.y) << std::hex << m.at - F;
    EXPECT_EQ((s16)mem_read16(m.at + 4), 0) << std::hex << m.at - F;
  }
}

// Three levels: the first records the entry's return address for the
// second, and each of the second level's four calls records its own return
// point for the third.
TEST_F(MainDDiv, QuadrilateralLevelsRecordTheReturnPointOfTheirCall) {
  constexpr u32 F = W + 120;
  work(3);
  record(W + 24, -100, -80, 1000, 0);
  record(W + 48, 100, -80, 1000, 0);
  record(W + 72, -100, 90, 1000, 0);
  record(W + 96, 100, 90, 1000, 0);
  for (u32 i = 0; i < 4; i++) wr(F + 120 + 4 * i, W + 24 + 24 * i);
  rf_args({PK, W, 0, F});
  rf_trace_begin();
  EXPECT_EQ(rf_call("div_emit_ft4"), PK + 64 * 40);
  rf_trace_end();
  std::vector<u32> second, third;
  for (const RfIo &t : rf_trace) {
    if (t.write && t.addr == F + 140 + 136) second.push_back(t.value);
    if (t.write && t.addr == F + 280 + 136) third.push_back(t.value);
  }
  EXPECT_EQ(second, (std::vector<u32>{RF_RET}));
  EXPECT_EQ(third, (std::vector<u32>{0x80038CC8, 0x80038CF0, 0x80038D18, 0x80038D40}));
}

// Each division handler over two primitives, the second reported facing away
// (or, double-sided, kept at a depth of 0): the projection's arguments and
// stack words, the depth reads, the entry, every copy into the work area as
// the division routine sees it, every call's sp in the handler's frame, and
// the stride to the second primitive.
TEST_F(MainDDiv, HandlersProjectCopyAndDivideEachPrimitiveFromTheirFrame) {
  constexpr u32 PRIM = 0x80100000, VT = 0x80101000, NT = 0x80102000, OTH = 0x80103000;
  constexpr u32 SZ3 = 0x800249C8, SZ4 = 0x80035654, NCLIP3 = 0x8002063C, AVGZ3 = 0x800249E8, CC3 = 0x80024A48,
                NCLIP4 = 0x800206CC;
  enum Copy { DEPTH_ONLY, FLAT, TEXTURED3, QUAD_UV };
  struct Kind {
    const char *name;
    bool lit;
    u32 frame, stride, proj, depth_at, emit;
    std::vector<u32> vidx;  // offsets of the vertex indices
    u8 flag;                // the primitive's flag byte
    Copy copy;
    u32 colour_off;  // W+16's source, 0 for none
    bool clear_bit0;
  } kinds[] = {
      {"gs_div_nf3", false, 112, 16, NCLIP3, 44, 0x80037CD0, {8, 10, 12}, 0, FLAT, 4, false},
      {"gs_div_nft3", false, 120, 28, NCLIP3, 44, 0x80024D98, {20, 22, 24}, 0, TEXTURED3, 16, true},
      {"gs_div_nft3", false, 120, 28, AVGZ3, 44, 0x80024D98, {20, 22, 24}, 2, TEXTURED3, 16, true},
      {"gs_div_g3", true, 136, 20, CC3, 64, 0x80038040, {10, 14, 18}, 0, DEPTH_ONLY, 0, false},
      {"gs_div_nft4", false, 128, 32, NCLIP4, 52, 0x800388D0, {24, 26, 28, 30}, 0, QUAD_UV, 20, true},
  };
  rf_wr32(OTH + 4, 0x80110000);
  rf_wr32(OTH + 8, 8);
  for (u32 i = 0; i < 0x100; i++) rf_wr8(VT + i, (u8)(0x80 + i));
  for (const Kind &k : kinds) {
    SCOPED_TRACE(testing::Message() << k.name << " flag " << (int)k.flag);
    rf_mocks().clear();
    rf_calls.clear();
    const u32 F = RF_SP - k.frame;
    const bool avg = k.proj == AVGZ3;
    // Primitive bytes all distinct; then the mode and flag bytes, the vertex
    // indices 1.. (second primitive 5..) and the normal indices 9.. of a lit one.
    for (u32 i = 0; i < 2 * k.stride; i++) rf_wr8(PRIM + i, (u8)(0x10 + i));
    for (u32 p = 0; p < 2; p++) {
      const u32 q = PRIM + k.stride * p;
      rf_wr8(q + 3, 0x25);
      rf_wr8(q + 2, k.flag);
      for (u32 v = 0; v < k.vidx.size(); v++) rf_wr16(q + k.vidx[v], (u16)(1 + 4 * p + v));
      if (k.lit)
        for (u32 v = 0; v < 3; v++) rf_wr16(q + 8 + 4 * v, (u16)(9 + v));
    }
    std::vector<std::vector<u32>> stacks;  // sp+16 .. sp+56 at each projection
    std::vector<u32> first_vertex;         // the first record's first word there
    const u32 depth_at = F + k.depth_at;
    rf_mock(k.proj, avg ? std::vector<u32>{200, 0} : std::vector<u32>{1, 0}, [&, avg, depth_at](RfMock &) {
      std::vector<u32> st;
      for (u32 o = 16; o <= 56; o += 4) st.push_back(rf_rd32(zel_mach->cpu.r[29] + o));
      stacks.push_back(st);
      first_vertex.push_back(rd(W + 24));
      if (!avg) rf_wr16(depth_at, 200);
    });
    rf_mock(k.vidx.size() == 4 ? SZ4 : SZ3);
    std::vector<std::vector<u8>> work;  // W+12 .. W+119 at each division call
    rf_mock(k.emit, {PK + 0x100, PK + 0x200}, [&work](RfMock &) {
      std::vector<u8> b;
      for (u32 o = 12; o < 120; o++) b.push_back(mem_read8(W + o));
      work.push_back(b);
    });
    rf_wr32(0x8005AAE8, 1);
    for (u32 o = 12; o < 120; o++) mem_write8(W + o, 0xEE);
    if (k.lit)
      rf_args({PRIM, VT, NT, PK, 2, 0x24, OTH, W});
    else
      rf_args({PRIM, VT, PK, 2, 0x24, OTH, W});
    const u32 kept = avg ? 2 : 1;
    EXPECT_EQ(rf_call(k.name), avg ? PK + 0x200 : PK + 0x100);
    // The work area's record pointers, set before the loop.
    const u32 ptrs = k.vidx.size() == 4 ? W + 240 : W + 168;
    for (u32 v = 0; v < k.vidx.size(); v++) EXPECT_EQ(rd(ptrs + 4 * v), W + 24 + 24 * v) << "record pointer " << v;
    if (k.name != std::string("gs_div_nf3")) {
      EXPECT_EQ(zel_mach->cpu.r[8], 2u) << "t0: the count";
    }
    for (const RfCall &c : rf_calls) EXPECT_EQ(c.sp, F) << std::hex << c.addr;
    // The projections: both primitives, the second from its own vertices.
    ASSERT_EQ(first_vertex.size(), 2u);
    EXPECT_EQ(first_vertex[0], rf_rd32(VT + 8 * 1));
    EXPECT_EQ(first_vertex[1], rf_rd32(VT + 8 * 5)) << "the second primitive one stride on";
    std::vector<u32> want_a, want_st;
    if (k.proj == CC3) {
      want_a = {W + 24, W + 48, W + 72, NT + 8 * 9};
      want_st = {NT + 8 * 10, NT + 8 * 11, PRIM + 4, W + 40, W + 64, W + 88, W + 36, W + 60, W + 84, F + 64, F + 68};
    } else if (k.proj == NCLIP4) {
      want_a = {W + 24, W + 48, W + 72, W + 96};
      want_st = {W + 40, W + 64, W + 88, W + 112, F + 48, F + 52, F + 56};
    } else if (avg) {
      want_a = {W + 24, W + 48, W + 72, W + 40};
      want_st = {W + 64, W + 88, F + 40, F + 48};
    } else {
      want_a = {W + 24, W + 48, W + 72, W + 40};
      want_st = {W + 64, W + 88, F + 40, F + 44, F + 48};
    }
    const RfCall &pc = rf_mock_at(k.proj).calls[0];
    EXPECT_EQ((std::vector<u32>{pc.a[0], pc.a[1], pc.a[2], pc.a[3]}), want_a);
    EXPECT_EQ(std::vector<u32>(stacks[0].begin(), stacks[0].begin() + want_st.size()), want_st);
    // Depth reads and divisions only for what was kept.
    RfMock &sz = rf_mock_at(k.vidx.size() == 4 ? SZ4 : SZ3);
    ASSERT_EQ(sz.calls.size(), kept);
    std::vector<u32> want_sz = {W + 44, W + 68, W + 92, k.vidx.size() == 4 ? W + 116 : 0};
    EXPECT_EQ((std::vector<u32>{sz.calls[0].a[0], sz.calls[0].a[1], sz.calls[0].a[2],
                                k.vidx.size() == 4 ? sz.calls[0].a[3] : 0}),
              want_sz);
    RfMock &emit = rf_mock_at(k.emit);
    ASSERT_EQ(emit.calls.size(), kept);
    for (u32 p = 0; p < kept; p++) {
      const RfCall &e = emit.calls[p];
      EXPECT_EQ((std::vector<u32>{e.a[0], e.a[1], e.a[2], e.a[3]}),
                (std::vector<u32>{p ? PK + 0x100 : PK, W, 0, k.vidx.size() == 4 ? W + 120 : W + 96}));
      const u32 q = PRIM + k.stride * p;
      auto at = [&](u32 o) { return work[p][o - 12]; };
      auto at32 = [&](u32 o) { return (u32)at(o) | (u32)at(o + 1) << 8 | (u32)at(o + 2) << 16 | (u32)at(o + 3) << 24; };
      const u32 depth = avg && p == 1 ? 0 : 200;
      EXPECT_EQ(at32(20), 0x80110000u + 4 * ((depth - 8) >> 4)) << "entry of primitive " << p;
      EXPECT_EQ(at(19), k.clear_bit0 ? 0x26 : 0x27) << "code byte of primitive " << p;
      if (k.colour_off) {
        EXPECT_EQ(at(16), rf_rd8(q + k.colour_off));
        EXPECT_EQ(at(17), rf_rd8(q + k.colour_off + 1));
        EXPECT_EQ(at(18), rf_rd8(q + k.colour_off + 2));
      } else {
        EXPECT_EQ(at32(16) & 0x00FFFFFF, 0xEEEEEEu) << "a lit triangle's colour word is not copied";
      }
      const bool tex = k.copy == TEXTURED3 || k.copy == QUAD_UV;
      for (u32 b = 0; b < 4; b++) {
        EXPECT_EQ(at(12 + b), tex ? rf_rd8(q + (b < 2 ? 6 : 8) + b) : 0xEE) << "W+" << 12 + b;
      }
      for (u32 v = 0; v < (k.copy == QUAD_UV ? 4u : tex ? 3u : 0u); v++)
        EXPECT_EQ(at32(32 + 24 * v), rf_rd32(q + 4 + 4 * v)) << "texture word of vertex " << v;
      for (u32 v = 0; v < k.vidx.size(); v++)
        for (u32 b = 0; b < 8; b++) EXPECT_EQ(at(24 + 24 * v + b), rf_rd8(VT + 8 * (1 + 4 * p + v) + b)) << v << " " << b;
      // The whole work area as the division finds it: what the handler
      // writes, and the marker everywhere else (a vertex copied a byte too
      // far, a word one record off).
      std::vector<u8> want(work[p].size(), 0xEE);
      auto put = [&](u32 o, u8 v) { want[o - 12] = v; };
      if (tex)
        for (u32 b = 0; b < 4; b++) put(12 + b, rf_rd8(q + (b < 2 ? 6 : 8) + b));
      if (k.colour_off)
        for (u32 b = 0; b < 3; b++) put(16 + b, rf_rd8(q + k.colour_off + b));
      put(19, at(19));
      for (u32 b = 0; b < 4; b++) put(20 + b, at(20 + b));
      for (u32 v = 0; v < k.vidx.size(); v++) {
        for (u32 b = 0; b < 8; b++) put(24 + 24 * v + b, rf_rd8(VT + 8 * (1 + 4 * p + v) + b));
        if (tex)
          for (u32 b = 0; b < 4; b++) put(32 + 24 * v + b, rf_rd8(q + 4 + 4 * v + b));
      }
      EXPECT_EQ(work[p], want) << "work area of primitive " << p;
    }
  }
}

// The lit quadrilateral handlers' lighting: each vertex's normal (the
// primitive's own indices, the second primitive one stride on), the colour
// source, the three vertex colours on the stack and the fourth's record, all
// from the handler's frame, then the division of a kept primitive.
TEST_F(MainDDiv, LitQuadHandlersLightEveryVertexIntoItsRecord) {
  constexpr u32 PRIM = 0x80100000, VT = 0x80101000, NT = 0x80102000, OTH = 0x80103000;
  constexpr u32 NCC = 0x80020330, NCC3 = 0x80020350, NCLIP4 = 0x800206CC, SZ4 = 0x80035654;
  struct Kind {
    const char *name;
    u32 frame, stride, vfirst, vstep, nfirst, emit;
    bool grey;  // the colour comes from the frame's grey word, else from the primitive
  } kinds[] = {
      {"gs_div_ft4", 128, 32, 22, 2, 20, 0x800388D0, true},
      {"gs_div_g4", 144, 24, 10, 4, 8, 0x80038DF0, false},
      {"gs_div_gt4", 136, 36, 22, 4, 20, 0x80039340, true},
  };
  rf_wr32(OTH + 4, 0x80110000);
  for (u32 i = 0; i < 0x100; i++) rf_wr8(VT + i, (u8)(0x80 + i));
  for (const Kind &k : kinds) {
    SCOPED_TRACE(k.name);
    rf_mocks().clear();
    rf_calls.clear();
    const u32 F = RF_SP - k.frame;
    for (u32 i = 0; i < 2 * k.stride; i++) rf_wr8(PRIM + i, 0);
    for (u32 p = 0; p < 2; p++) {
      const u32 q = PRIM + k.stride * p;
      for (u32 v = 0; v < 4; v++) rf_wr16(q + k.vfirst + k.vstep * v, (u16)(1 + 4 * p + v));
      const bool ft4 = k.vstep == 2;
      for (u32 v = 0; v < (ft4 ? 1u : 4u); v++) rf_wr16(q + k.nfirst + 4 * v, (u16)(9 + 4 * p + v));
    }
    std::vector<u32> first_vertex;
    rf_mock(NCLIP4, {1}, [&](RfMock &) {
      first_vertex.push_back(rd(W + 24));
      rf_wr16(zel_mach->cpu.r[29] + 52, 200);
    });
    rf_mock(SZ4);
    std::vector<std::vector<u32>> ncc3_stack;
    RfMock &ncc3 = rf_mock(NCC3, {}, [&](RfMock &) {
      std::vector<u32> st;
      for (u32 o = 16; o <= 24; o += 4) st.push_back(rf_rd32(zel_mach->cpu.r[29] + o));
      ncc3_stack.push_back(st);
    });
    RfMock &ncc = rf_mock(NCC);
    std::vector<std::vector<u8>> work;  // W+12 .. W+119 at each division call
    RfMock &emit = rf_mock(k.emit, {PK + 0x100, PK + 0x200}, [&work](RfMock &) {
      std::vector<u8> b;
      for (u32 o = 12; o < 120; o++) b.push_back(mem_read8(W + o));
      work.push_back(b);
    });
    for (u32 p = 0; p < 2; p++) rf_wr8(PRIM + k.stride * p + 3, 0x25);
    if (k.grey)  // the texture words of the first, below its indices
      for (u32 i = 4; i < 20; i++) rf_wr8(PRIM + i, (u8)(0x40 + i));
    rf_wr32(0x8005AAE8, 1);
    for (u32 o = 12; o < 120; o++) mem_write8(W + o, 0xEE);
    rf_args({PRIM, VT, NT, PK, 2, 4, OTH, W});
    zel_mach->cpu.r[8] = zel_mach->cpu.r[9] = 0xDEADBEEF;
    EXPECT_EQ(rf_call(k.name), PK + 0x200);
    EXPECT_EQ(zel_mach->cpu.r[8], 2u) << "t0: the count";
    if (k.name == std::string("gs_div_g4")) {
      EXPECT_EQ(zel_mach->cpu.r[9], 2u) << "t1: the count";
    }
    for (const RfCall &c : rf_calls) EXPECT_EQ(c.sp, F) << std::hex << c.addr;
    ASSERT_EQ(first_vertex.size(), 2u);
    EXPECT_EQ(first_vertex[0], rf_rd32(VT + 8));
    EXPECT_EQ(first_vertex[1], rf_rd32(VT + 8 * 5));
    ASSERT_EQ(emit.calls.size(), 2u);
    ASSERT_EQ(ncc.calls.size(), 2u);
    const bool ft4 = k.vstep == 2;
    ASSERT_EQ(ncc3.calls.size(), ft4 ? 0u : 2u);
    for (u32 p = 0; p < 2; p++) {
      const u32 q = PRIM + k.stride * p, colour = k.grey ? F + 60 : q + 4;
      if (!ft4) {
        const RfCall &c = ncc3.calls[p];
        EXPECT_EQ((std::vector<u32>{c.a[0], c.a[1], c.a[2], c.a[3]}),
                  (std::vector<u32>{NT + 8 * (9 + 4 * p), NT + 8 * (10 + 4 * p), NT + 8 * (11 + 4 * p), colour}));
        EXPECT_EQ(ncc3_stack[p], (std::vector<u32>{W + 36, W + 60, W + 84}));
      }
      const RfCall &c = ncc.calls[p];
      EXPECT_EQ((std::vector<u32>{c.a[0], c.a[1], c.a[2]}),
                (std::vector<u32>{NT + 8 * (ft4 ? 9 + 4 * p : 12 + 4 * p), colour, ft4 ? W + 16 : W + 108}));
      auto at = [&](u32 o) { return work[p][o - 12]; };
      EXPECT_EQ(at(19), k.grey && !ft4 ? 0x26 : 0x27) << "code byte of primitive " << p;
      EXPECT_EQ((u32)at(20) | (u32)at(21) << 8 | (u32)at(22) << 16 | (u32)at(23) << 24, 0x80110000u + 4 * (200 >> 4));
      // The whole work area: the four vertices, the texture copies of the
      // textured kinds, the code byte and entry, the marker elsewhere (the
      // lighting callees are mocked and write nothing).
      std::vector<u8> want(work[p].size(), 0xEE);
      auto put = [&](u32 o, u8 v) { want[o - 12] = v; };
      if (k.grey)
        for (u32 b = 0; b < 4; b++) put(12 + b, rf_rd8(q + (b < 2 ? 6 : 8) + b));
      put(19, at(19));
      for (u32 b = 0; b < 4; b++) put(20 + b, at(20 + b));
      for (u32 v = 0; v < 4; v++) {
        for (u32 b = 0; b < 8; b++) put(24 + 24 * v + b, rf_rd8(VT + 8 * (1 + 4 * p + v) + b));
        if (k.grey)
          for (u32 b = 0; b < 4; b++) put(32 + 24 * v + b, rf_rd8(q + 4 + 4 * v + b));
      }
      EXPECT_EQ(work[p], want) << "work area of primitive " << p;
    }
    // The texture copies of the first primitive: the two ids, then one word per vertex.
    const bool tex = k.grey;
    for (u32 b = 0; b < 4; b++)
      EXPECT_EQ(work[0][b], tex ? rf_rd8(PRIM + (b < 2 ? 6 : 8) + b) : 0xEE) << "W+" << 12 + b;
    for (u32 v = 0; v < 4; v++)
      for (u32 b = 0; b < 4; b++)
        EXPECT_EQ(work[0][32 + 24 * v + b - 12], tex ? rf_rd8(PRIM + 4 + 4 * v + b) : 0xEE) << v << " " << b;
  }
}

// A normal clip of 0 or below drops the quadrilateral before its depths are
// read, its lighting and its division; the next one is handled whole.
TEST_F(MainDDiv, LitQuadHandlersDropFacesWhoseNormalClipIsNotPositive) {
  constexpr u32 PRIM = 0x80100000, VT = 0x80101000, NT = 0x80102000, OTH = 0x80103000;
  constexpr u32 NCC = 0x80020330, NCC3 = 0x80020350, NCLIP4 = 0x800206CC, SZ4 = 0x80035654;
  struct Kind {
    const char *name;
    u32 stride, nfirst, emit;
    bool three;  // lights three vertices by the triple call
  } kinds[] = {
      {"gs_div_ft4", 32, 20, 0x800388D0, false},
      {"gs_div_g4", 24, 20, 0x80038DF0, true},
      {"gs_div_gt4", 36, 32, 0x80039340, true},
  };
  rf_wr32(OTH + 4, 0x80110000);
  for (const Kind &k : kinds) {
    SCOPED_TRACE(k.name);
    rf_mocks().clear();
    rf_calls.clear();
    for (u32 i = 0; i < 3 * k.stride; i++) rf_wr8(PRIM + i, 0);
    for (u32 p = 0; p < 3; p++) rf_wr16(PRIM + k.stride * p + k.nfirst, (u16)(1 + p));  // the last normal
    RfMock &clip = rf_mock(NCLIP4, {0, 0xFFFFFFFF, 1});
    RfMock &sz = rf_mock(SZ4);
    RfMock &ncc3 = rf_mock(NCC3);
    RfMock &ncc = rf_mock(NCC);
    RfMock &emit = rf_mock(k.emit, {PK + 0x100});
    rf_args({PRIM, VT, NT, PK, 3, 4, OTH, W});
    EXPECT_EQ(rf_call(k.name), PK + 0x100);
    EXPECT_EQ(clip.calls.size(), 3u);
    EXPECT_EQ(sz.calls.size(), 1u);
    EXPECT_EQ(ncc3.calls.size(), k.three ? 1u : 0u);
    ASSERT_EQ(ncc.calls.size(), 1u);
    EXPECT_EQ(ncc.calls[0].a[0], NT + 8 * 3) << "the third primitive's normal";
    ASSERT_EQ(emit.calls.size(), 1u);
    EXPECT_EQ(emit.calls[0].a[0], PK);
  }
}

TEST_F( MainDDiv, HandlersCullThenLinkOneEntryPerPrimitive) {
  const u32 PRIM = 0x80100000, VT = 0x80101000, OTH = 0x80102000;
  rf_wr32(OTH + 4, 0x80110000);
  rf_wr32(OTH + 8, 8);
  RfMock &proj = rf_mock(0x8002063C, {1, 0}, [](RfMock &m) {
    rf_wr16(m.calls.back().stack[3], 200);  // *otz
  });
  rf_mock(0x800249C8);
  RfMock &emit = rf_mock(0x80037CD0, {PK + 64});
  for (u32 i = 0; i < 2; i++) {
    rf_wr32(PRIM + 16 * i, 0x21000304);
    rf_wr32(PRIM + 16 * i + 4, 0x21405060);
    rf_wr16(PRIM + 16 * i + 8, 1);
  }
  put_vertex(VT + 8, 7, 8, 9);
  rf_wr32(0x8005AAE8, 1);
  rf_args({PRIM, VT, PK, 2, 4, OTH, W});
  EXPECT_EQ(rf_call("gs_div_nf3"), PK + 64);
  EXPECT_EQ(proj.calls.size(), 2u);
  ASSERT_EQ(emit.calls.size(), 1u) << "the second primitive faces away";
  EXPECT_EQ((std::vector<u32>{emit.calls[0].a[0], emit.calls[0].a[1], emit.calls[0].a[2], emit.calls[0].a[3]}),
            (std::vector<u32>{PK, W, 0, W + 96}));
  EXPECT_EQ(rd(W + 20), 0x80110000u + 4 * ((200 - 8) >> 4));
  EXPECT_EQ(rd(W + 16), 0x23405060u) << "semi-transparency in the code byte";
  EXPECT_EQ(mem_read16(W + 24 + 2), 8);
  EXPECT_EQ(rd(W + 168), W + 24);
  // A count of 0: the packet address back, and in gs_div_g4_ t0 = W + 120, t1 = 0.
  rf_args({PRIM, VT, 0x80103000, PK, 0, 4, OTH, W});
  zel_mach->cpu.r[8] = zel_mach->cpu.r[9] = 0xDEADBEEF;
  EXPECT_EQ(rf_call("gs_div_g4"), PK);
  EXPECT_EQ(zel_mach->cpu.r[8], W + 120);
  EXPECT_EQ(zel_mach->cpu.r[9], 0u);
  EXPECT_EQ(rd(W + 252), W + 96);
}

}  // namespace
