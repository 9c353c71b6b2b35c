// The geometry library's matrices, trigonometry, roots and GTE transforms on
// the emulated GTE, with formula-filled tables where the game's own tables
// would be.
#include <cmath>

#include "rf_harness.h"

namespace {

constexpr u32 M = 0x80100000u, V = 0x80100100u, R = 0x80100200u, F = 0x80100300u;
const double PI = 3.14159265358979323846;

void put_matrix(u32 m, const s16 e[9], s32 t0 = 0, s32 t1 = 0, s32 t2 = 0) {
  for (int i = 0; i < 9; i++) rf_wr16(m + 2 * (u32)i, (u16)e[i]);
  rf_wr16(m + 18, 0x5A5A);
  rf_wr32(m + 20, (u32)t0);
  rf_wr32(m + 24, (u32)t1);
  rf_wr32(m + 28, (u32)t2);
}
s32 el(u32 m, int i) { return (s16)rf_rd16(m + 2 * (u32)i); }
const s16 IDENTITY[9] = {4096, 0, 0, 0, 4096, 0, 0, 0, 4096};

void fill_sin_cos_table() {
  for (u32 i = 0; i < 4096; i++) {
    s32 s = (s32)lround(4096 * sin(2 * PI * i / 4096)), c = (s32)lround(4096 * cos(2 * PI * i / 4096));
    rf_wr32(0x80048FAC + 4 * i, ((u32)c << 16) | ((u32)s & 0xFFFF));
  }
}
void fill_quarter_table() {
  for (u32 i = 0; i <= 1024; i++) rf_wr16(0x80048138 + 2 * i, (u16)lround(4096 * sin(2 * PI * i / 4096)));
}
void fill_root_tables() {
  for (u32 n = 64; n < 256; n++) {
    rf_wr16(0x800488FC + 2 * n, (u16)lround(sqrt((double)n) * 512));
    rf_wr16(0x80048A90 + 2 * n, (u16)lround(32768 / sqrt((double)n)));
  }
}

using Geometry = RfFixture;

TEST_F(Geometry, ScaleMatrixWritesThePadFromTheLastElement) {
  struct Case {
    s16 m22;
    s32 s2;
    u16 want22, want_pad;
  } cases[] = {{0x4000, 8192, 0x8000, 0}, {0x4000, 0x4000, 0, 1}, {-4096, 4096, 0xF000, 0xFFFF}, {100, 4096, 100, 0}};
  for (const Case &c : cases) {
    s16 e[9] = {4096, 2048, -4096, 100, 200, 300, 7, 8, c.m22};
    put_matrix(M, e, 11, 12, 13);
    rf_wr32(V, 8192);
    rf_wr32(V + 4, 2048);
    rf_wr32(V + 8, (u32)c.s2);
    rf_args({M, V});
    EXPECT_EQ(rf_call("ScaleMatrix"), M);
    EXPECT_EQ(rf_rd16(M + 16), c.want22) << c.m22 << " x " << c.s2;
    EXPECT_EQ(rf_rd16(M + 18), c.want_pad) << c.m22 << " x " << c.s2;
    // Columns scaled by 2, 1/2 and s2/4096; translation untouched.
    EXPECT_EQ(el(M, 0), 8192);
    EXPECT_EQ(el(M, 1), 1024);
    EXPECT_EQ(el(M, 3), 200);
    EXPECT_EQ(el(M, 4), 100);
    EXPECT_EQ(el(M, 6), 14);
    EXPECT_EQ(rf_rd32(M + 20), 11u);
  }
}

TEST_F(Geometry, ApplyMatrixLongVectorKeepsThirtyTwoBits) {
  // The identity and a signed permutation must give the vector back exactly,
  // through both 15-bit halves.
  const s16 perm[9] = {0, -4096, 0, 0, 0, 4096, 4096, 0, 0};
  s32 values[][3] = {{0x3FFFFFFF, -1, 0}, {-0x3FFFFFFF, 32767, -32768}, {12345678, -87654321, 65536}, {1, 2, 3}};
  for (auto &v : values) {
    rf_wr32(V, (u32)v[0]);
    rf_wr32(V + 4, (u32)v[1]);
    rf_wr32(V + 8, (u32)v[2]);
    put_matrix(M, IDENTITY);
    rf_args({M, V, R});
    EXPECT_EQ(rf_call("ApplyMatrixLV"), R);
    for (int k = 0; k < 3; k++) EXPECT_EQ((s32)rf_rd32(R + 4 * (u32)k), v[k]) << v[0];
    put_matrix(M, perm);
    rf_args({M, V, R});
    rf_call("ApplyMatrixLV");
    EXPECT_EQ((s32)rf_rd32(R), -v[1]);
    EXPECT_EQ((s32)rf_rd32(R + 4), v[2]);
    EXPECT_EQ((s32)rf_rd32(R + 8), v[0]);
  }
  // From 2^30 on the high half no longer fits the GTE's 16 bits: 0x7FFFFFFF
  // splits into 65535 (read as -1) and 32767, as on the console.
  rf_wr32(V, 0x7FFFFFFF);
  put_matrix(M, IDENTITY);
  rf_args({M, V, R});
  rf_call("ApplyMatrixLV");
  EXPECT_EQ((s32)rf_rd32(R), -1);
}

TEST_F(Geometry, ApplyMatrixShortVectorLeavesThePad) {
  const s16 half[9] = {2048, 0, 0, 0, 4096, 0, 0, 0, -4096};
  put_matrix(M, half);
  rf_wr32(V, (u32)((100 << 16) | (u16)-300));
  rf_wr32(V + 4, 0x7777'0040);
  rf_wr32(R + 4, 0xABCD'0000);
  rf_args({M, V, R});
  EXPECT_EQ(rf_call("ApplyMatrixSV"), R);
  EXPECT_EQ((s16)rf_rd16(R), -150);
  EXPECT_EQ((s16)rf_rd16(R + 2), 100);
  EXPECT_EQ((s16)rf_rd16(R + 4), -64);
  EXPECT_EQ(rf_rd16(R + 6), 0xABCD);
  // The product loads the rotation only: the translation and the light
  // matrix that follow it in the control registers are the caller's.
  gte_write_ctrl(5, 0x11111111);
  gte_write_ctrl(6, 0x22222222);
  gte_write_ctrl(8, 0x33333333);
  rf_wr32(M + 20, 0x44444444);
  rf_args({M, V, R});
  rf_call("ApplyMatrixSV");
  for (int i = 0; i < 5; i++) EXPECT_EQ(gte_read_ctrl(i), i == 4 ? (u32)(s32)(s16)rf_rd16(M + 16) : rf_rd32(M + 4 * (u32)i)) << i;
  EXPECT_EQ(gte_read_ctrl(5), 0x11111111u);
  EXPECT_EQ(gte_read_ctrl(6), 0x22222222u);
  EXPECT_EQ(gte_read_ctrl(8), 0x33333333u);
}

TEST_F(Geometry, RotationsAgreeWithTheFormula) {
  fill_sin_cos_table();
  const s16 angles[][3] = {{0, 0, 0}, {512, 0, 0}, {0, 1024, 0}, {300, -700, 1500}, {-2000, 4000, -32768}, {4095, 1, -1}};
  for (auto &a : angles) {
    rf_wr16(V, (u16)a[0]);
    rf_wr16(V + 2, (u16)a[1]);
    rf_wr16(V + 4, (u16)a[2]);
    put_matrix(M, IDENTITY, 5, 6, 7);
    rf_args({V, M});
    EXPECT_EQ(rf_call("RotMatrix"), M);
    auto ang = [](s16 v) { return 2 * PI * ((v < 0 ? -v : v) & 0xFFF) / 4096 * (v < 0 ? -1 : 1); };
    double x = ang(a[0]), y = ang(a[1]), z = ang(a[2]);
    double rx[3][3] = {{1, 0, 0}, {0, cos(x), -sin(x)}, {0, sin(x), cos(x)}};
    double ry[3][3] = {{cos(y), 0, sin(y)}, {0, 1, 0}, {-sin(y), 0, cos(y)}};
    double rz[3][3] = {{cos(z), -sin(z), 0}, {sin(z), cos(z), 0}, {0, 0, 1}};
    double t[3][3] = {}, want[3][3] = {};
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++)
        for (int k = 0; k < 3; k++) t[i][j] += rx[i][k] * ry[k][j];
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++)
        for (int k = 0; k < 3; k++) want[i][j] += t[i][k] * rz[k][j];
    for (int i = 0; i < 9; i++)
      EXPECT_NEAR(el(M, i), 4096 * want[i / 3][i % 3], 3) << a[0] << "," << a[1] << "," << a[2] << " element " << i;
    EXPECT_EQ(rf_rd16(M + 18), 0x5A5A);
    EXPECT_EQ(rf_rd32(M + 20), 5u);
  }
}

TEST_F(Geometry, SingleAxisRotationsTurnTheRightRows) {
  fill_sin_cos_table();
  u32 e = rf_rd32(0x80048FAC + 4 * 300);
  s32 s = (s16)e, c = (s32)e >> 16;
  struct Case {
    const char *name;
    s32 angle;
    int a, b;  // rows turned: a' = c a - s b, b' = s a + c b (s for the angle's sign)
    int sign;  // Y turns with the sine negated
  } cases[] = {{"RotMatrixX", 300, 1, 2, 1}, {"RotMatrixX", -300, 1, 2, 1}, {"RotMatrixY", 300, 0, 2, -1},
               {"RotMatrixY", -300, 0, 2, -1}, {"RotMatrixZ", 300, 0, 1, 1}, {"RotMatrixZ", -300 - 4096, 0, 1, 1}};
  for (const Case &k : cases) {
    put_matrix(M, IDENTITY);
    rf_args({(u32)k.angle, M});
    EXPECT_EQ(rf_call(k.name), M);
    s32 ss = (k.angle < 0 ? -s : s) * k.sign;
    SCOPED_TRACE(testing::Message() << k.name << " " << k.angle);
    EXPECT_EQ(el(M, 3 * k.a + k.a), c);
    EXPECT_EQ(el(M, 3 * k.a + k.b), -ss);
    EXPECT_EQ(el(M, 3 * k.b + k.a), ss);
    EXPECT_EQ(el(M, 3 * k.b + k.b), c);
    int other = 3 - k.a - k.b;
    EXPECT_EQ(el(M, 3 * other + other), 4096);
  }
  // RotMatrix with vx = -32768 reads entry 0.
  rf_wr32(0x80048FAC, 0x1000'0000);
  rf_wr16(V, 0x8000);
  rf_wr16(V + 2, 0);
  rf_wr16(V + 4, 0);
  put_matrix(M, IDENTITY);
  rf_args({V, M});
  rf_call("RotMatrix");
  EXPECT_EQ(el(M, 4), 4096);
  EXPECT_EQ(el(M, 5), 0);
}

// On a matrix with no two elements alike: the two rows turned by the
// formula from the six halfwords read first, the third row, the pad and the
// translation as they were.
TEST_F(Geometry, SingleAxisRotationsOfAFullMatrixKeepEverythingElse) {
  fill_sin_cos_table();
  const s16 e[9] = {4000, -3000, 1200, -700, 2500, 3300, 900, -1800, -2600};
  struct Case {
    const char *name;
    s32 angle;
    int a, b, sign;
  } cases[] = {{"RotMatrixX", 300, 1, 2, 1}, {"RotMatrixX", -1000, 1, 2, 1}, {"RotMatrixY", 300, 0, 2, -1},
               {"RotMatrixY", -1000, 0, 2, -1}, {"RotMatrixZ", 300, 0, 1, 1}, {"RotMatrixZ", -1000, 0, 1, 1}};
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.name << " " << k.angle);
    u32 t = rf_rd32(0x80048FAC + 4 * (u32)(k.angle < 0 ? -k.angle : k.angle));
    s32 s = (s16)t, c = (s32)t >> 16;
    s = (k.angle < 0 ? -s : s) * k.sign;
    put_matrix(M, e, 0x11111111, 0x22222222, 0x33333333);
    rf_args({(u32)k.angle, M});
    EXPECT_EQ(rf_call(k.name), M);
    s32 want[9];
    for (int i = 0; i < 9; i++) want[i] = e[i];
    for (int col = 0; col < 3; col++) {
      s32 x = e[3 * k.a + col], y = e[3 * k.b + col];
      want[3 * k.a + col] = (s16)((c * x - s * y) >> 12);
      want[3 * k.b + col] = (s16)((s * x + c * y) >> 12);
    }
    for (int i = 0; i < 9; i++) EXPECT_EQ(el(M, i), want[i]) << "element " << i;
    EXPECT_EQ(rf_rd16(M + 18), 0x5A5Au) << "the pad";
    EXPECT_EQ(rf_rd32(M + 20), 0x11111111u);
    EXPECT_EQ(rf_rd32(M + 24), 0x22222222u);
    EXPECT_EQ(rf_rd32(M + 28), 0x33333333u);
  }
}

TEST_F(Geometry, MatrixStackHoldsTwentyEntries) {
  RfMock &print = rf_mock(0x80044D50);
  rf_wr32(0x80048CA8, 0);
  for (int i = 0; i < 20; i++) {
    for (int r = 0; r < 8; r++) gte_write_ctrl(r, (u32)(i * 16 + r));
    rf_call("PushMatrix");
  }
  EXPECT_EQ(rf_rd32(0x80048CA8), 640u);
  EXPECT_TRUE(print.calls.empty());
  gte_write_ctrl(4, 0x9000);  // R33 is kept sign-extended
  rf_call("PushMatrix");
  ASSERT_EQ(print.calls.size(), 1u) << "the 21st push is refused";
  EXPECT_EQ(print.calls[0].a[0], 0x80048F2Cu);
  EXPECT_EQ(rf_rd32(0x80048C9C), RF_RET);
  EXPECT_EQ(rf_rd32(0x80048CA8), 640u);
  for (int i = 19; i >= 0; i--) {
    rf_call("PopMatrix");
    for (int r = 0; r < 8; r++) ASSERT_EQ(gte_read_ctrl(r), (u32)(i * 16 + r)) << "entry " << i << " register " << r;
  }
  EXPECT_EQ(rf_rd32(0x80048CA8), 0u);
  rf_call("PopMatrix");
  ASSERT_EQ(print.calls.size(), 2u);
  EXPECT_EQ(print.calls[1].a[0], 0x80048F5Du);
  EXPECT_EQ(gte_read_ctrl(7), 7u) << "a refused pop changes nothing";

  rf_wr32(0x80048CA8, 0);
  gte_write_ctrl(4, 0x9000);
  rf_call("PushMatrix");
  EXPECT_EQ(rf_rd32(0x80048CAC + 16), 0xFFFF9000u);
}

// Each push stores its eight words and nothing else (the report text right
// after the stack stays whole), each pop loads control 0..7 only; a refused
// one stores the caller's ra and reports, without a frame.
TEST_F(Geometry, MatrixStackStoresOneEntryAndLoadsOnlyItsRegisters) {
  constexpr u32 DEPTH = 0x80048CA8u, STACK = 0x80048CACu, SAVED_RA = 0x80048C9Cu;
  auto ctrl = [](int r, u32 v) { return r == 4 ? (u32)(s32)(s16)v : v; };  // R33 reads sign-extended
  struct Case {
    bool push;
    u32 depth;
    bool refused;
  } cases[] = {{true, 0, false},  {true, 320, false}, {true, 608, false}, {true, 640, true},
               {false, 32, false}, {false, 352, false}, {false, 640, false}, {false, 0, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.push ? "push at " : "pop at ") << c.depth);
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    RfMock &print = rf_mock(0x80044D50);
    for (u32 a = STACK - 16; a < STACK + 680; a += 4) rf_wr32(a, 0xA0000000u + a - STACK);
    rf_wr32(DEPTH, c.depth);
    rf_wr32(SAVED_RA, 0x5A5A5A5A);
    for (int r = 0; r < 10; r++) gte_write_ctrl(r, 0x01010000u * (u32)(r + 1) + 0x100);
    rf_trace_begin();
    rf_call(c.push ? "PushMatrix" : "PopMatrix");
    rf_trace_end();
    std::vector<std::pair<u32, u32>> writes, want;
    for (const RfIo &x : rf_trace)
      if (x.write) writes.push_back({x.addr, x.value});
    if (c.refused) {
      want.push_back({SAVED_RA, RF_RET});
      ASSERT_EQ(print.calls.size(), 1u);
      EXPECT_EQ(print.calls[0].a[0], c.push ? 0x80048F2Cu : 0x80048F5Du);
      EXPECT_EQ(print.calls[0].sp, RF_SP);
    } else if (c.push) {
      for (u32 i = 0; i < 8; i++) want.push_back({STACK + c.depth + 4 * i, ctrl((int)i, 0x01010000u * (i + 1) + 0x100)});
      want.push_back({DEPTH, c.depth + 32});
      EXPECT_TRUE(print.calls.empty());
    } else {
      want.push_back({DEPTH, c.depth - 32});
      EXPECT_TRUE(print.calls.empty());
    }
    EXPECT_EQ(writes, want);
    for (int r = 0; r < 10; r++) {
      const bool loaded = !c.push && !c.refused && r < 8;
      const u32 v = loaded ? 0xA0000000u + c.depth - 32 + 4 * (u32)r : 0x01010000u * (u32)(r + 1) + 0x100;
      EXPECT_EQ(gte_read_ctrl(r), ctrl(r, v)) << "control " << r;
    }
  }
}

TEST_F(Geometry, GeometryRegistersReadBack) {
  gte_write_ctrl(26, 0x9000);
  EXPECT_EQ(rf_call("ReadGeomScreen"), 0xFFFF9000u);
  gte_write_ctrl(24, (u32)(-160 << 16));
  gte_write_ctrl(25, (u32)(120 << 16) | 0x8000);
  rf_args({V, V + 4});
  rf_call("ReadGeomOffset");
  EXPECT_EQ((s32)rf_rd32(V), -160);
  EXPECT_EQ((s32)rf_rd32(V + 4), 120);
  put_matrix(M, IDENTITY, -1, 2, 0x12345);
  rf_args({M});
  rf_call("SetRotMatrix");
  rf_call("SetTransMatrix");
  for (int i = 0; i < 5; i++) EXPECT_EQ(gte_read_ctrl(i) & 0xFFFF, rf_rd32(M + 4 * (u32)i) & 0xFFFF);
  EXPECT_EQ(gte_read_ctrl(7), 0x12345u);
  EXPECT_EQ(gte_read_ctrl(5), 0xFFFFFFFFu);
  EXPECT_EQ(gte_read_ctrl(6), 2u);
  // Each rotation word whole (both elements of the first four), from a
  // matrix with no two alike.
  const s16 dis[9] = {1, -2, 3, -4, 5, -6, 7, -8, 9};
  put_matrix(M, dis, 0, 0, 0);
  rf_wr32(M + 32, 0x7777);
  gte_write_ctrl(5, 0x1111);
  gte_write_ctrl(8, 0x2222);
  rf_args({M});
  rf_call("SetRotMatrix");
  for (int i = 0; i < 4; i++) EXPECT_EQ(gte_read_ctrl(i), rf_rd32(M + 4 * (u32)i)) << "rotation word " << i;
  EXPECT_EQ(gte_read_ctrl(4), 9u);
  EXPECT_EQ(gte_read_ctrl(5), 0x1111u) << "the translation is not the rotation's";
  rf_call("SetTransMatrix");
  EXPECT_EQ(gte_read_ctrl(5), 0u);
  EXPECT_EQ(gte_read_ctrl(8), 0x2222u) << "the light matrix follows the translation";
  for (u32 k = 0; k < 3; k++) rf_wr32(M + 20 + 4 * k, 0xCCCCCCCC);
  rf_wr32(M + 32, 0xCCCCCCCC);
  rf_wr32(V, 1), rf_wr32(V + 4, 2), rf_wr32(V + 8, 3);
  rf_args({M, V});
  EXPECT_EQ(rf_call("TransMatrix"), M);
  EXPECT_EQ(rf_rd32(M + 28), 3u);
  EXPECT_EQ(rf_rd32(M + 20), 1u);
  EXPECT_EQ(rf_rd32(M + 24), 2u);
  EXPECT_EQ(rf_rd32(M + 32), 0xCCCCCCCCu);
  EXPECT_EQ(rf_rd16(M), 1u) << "the rotation untouched";
}

TEST_F(Geometry, SinesAndCosinesOverTheWholeCircle) {
  fill_quarter_table();
  // rsin_ reaches sin_1_ as a guest call; its readable version answers it.
  rf_mock(0x8001F6E8, {}, [](RfMock &) { game_run_entry(rf_entry("sin_1")); });
  for (s32 a = -5000; a <= 9000; a += 7) {
    long want_s = lround(4096 * sin(2 * PI * a / 4096)), want_c = lround(4096 * cos(2 * PI * a / 4096));
    rf_args({(u32)a});
    ASSERT_EQ((s32)rf_call("rsin"), want_s) << a;
    ASSERT_EQ((s32)rf_call("rcos"), want_c) << a;
    ASSERT_EQ(zel_mach->cpu.r[29], RF_SP);
  }
  struct Case {
    s32 a;
    s32 want;
  } edges[] = {{1024, 4096}, {2048, 0}, {3072, -4096}, {4096, 0}};
  for (auto &c : edges) {
    rf_args({(u32)c.a});
    EXPECT_EQ((s32)rf_call("sin_1"), c.want) << c.a;
  }
  rf_mocks().front().calls.clear();
  rf_args({0xFFFFFC00u});  // -1024
  EXPECT_EQ((s32)rf_call("rsin"), -4096);
  EXPECT_EQ(rf_mocks().front().calls[0].a[0], 1024u);
  EXPECT_EQ(rf_mocks().front().calls[0].sp, RF_SP - 24);
}

// Each side of each quarter's bound, for both signs; the halfwords on
// either side of the quarter table hold values that would show if read.
TEST_F(Geometry, CosineAtEachSideOfItsQuarters) {
  fill_quarter_table();
  rf_wr16(0x80048138 - 2, 0x0777);
  rf_wr16(0x80048138 + 2 * 1025, 0x0777);
  for (s32 a : {0, 1, 1023, 1024, 1025, 2047, 2048, 2049, 3071, 3072, 3073, 4095, 4096, -1, -1025, -3073, -4095}) {
    rf_args({(u32)a});
    EXPECT_EQ((s32)rf_call("rcos"), lround(4096 * cos(2 * PI * a / 4096))) << a;
  }
}

TEST_F(Geometry, SquareRootsAgainstHostArithmetic) {
  fill_root_tables();
  for (u64 a = 1; a < 0x7FFFFFFF; a = a * 3 / 2 + 1) {
    double r = sqrt((double)a);
    rf_args({(u32)a});
    EXPECT_NEAR((double)rf_call("SquareRoot0"), r, r / 100 + 1) << a;
    EXPECT_NEAR((double)rf_call("SquareRoot12"), r * 64, r * 64 / 100 + 1) << a;
  }
  // 0 and -1 stop before the table: the entries their indices would name
  // (0, and -256 for -1) hold a root that would show.
  rf_wr16(0x800488FC, 0x7FFF);
  rf_wr16(0x800488FC - 512, 0x7FFF);
  for (u32 a : {0u, 0xFFFFFFFFu}) {
    rf_args({a});
    EXPECT_EQ(rf_call("SquareRoot0"), 0u);
    EXPECT_EQ(rf_call("SquareRoot12"), 0u);
  }
}

TEST_F(Geometry, NormaliseGivesUnitVectors) {
  fill_root_tables();
  s32 vs[][3] = {{1, 0, 0}, {0, -3000, 0}, {100, 200, -300}, {25000, 25000, -10000}, {7, -7, 1}, {-20000, 5, 9000}};
  for (auto &v : vs) {
    zel_mach->cpu.r[8] = (u32)v[0], zel_mach->cpu.r[9] = (u32)v[1], zel_mach->cpu.r[10] = (u32)v[2];
    rf_call("normalize_t012");
    u32 d = (u32)(v[0] * v[0]) + (u32)(v[1] * v[1]) + (u32)(v[2] * v[2]);
    EXPECT_EQ(zel_mach->cpu.r[2], d);
    EXPECT_EQ(zel_mach->cpu.r[3], (u32)__builtin_clz(d) & ~1u);
    double len = sqrt((double)v[0] * v[0] + (double)v[1] * v[1] + (double)v[2] * v[2]);
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR((s32)zel_mach->cpu.r[8 + k], 4096.0 * v[k] / len, 4096.0 / 100) << v[0] << "," << v[1] << "," << v[2];
  }
  zel_mach->cpu.r[8] = zel_mach->cpu.r[9] = zel_mach->cpu.r[10] = 0;
  rf_call("normalize_t012");
  EXPECT_EQ(zel_mach->cpu.r[2], 0u);
  EXPECT_EQ(zel_mach->cpu.r[3], 32u);
  EXPECT_EQ(zel_mach->cpu.r[8] | zel_mach->cpu.r[9] | zel_mach->cpu.r[10], 0u);
}

TEST_F(Geometry, CordicArcTangent) {
  for (u32 i = 0; i < 12; i++) rf_wr32(0x8004893C + 4 * i, (u32)lround(atan(ldexp(1.0, -(int)i)) / (2 * PI) * 4096 * 16));
  // Table in 1/65536 of a turn: the result is the angle in that unit.
  for (double deg : {0.0, 1.0, 10.0, 30.0, 45.0, 60.0, -20.0, -45.0, -80.0}) {
    s32 slope = (s32)lround(tan(deg * PI / 180) * 4096);
    rf_args({(u32)slope});
    double want = atan((double)slope / 4096) / (2 * PI) * 65536;
    EXPECT_NEAR((s32)rf_call("cordic_atan"), want, 30) << deg;
  }
}

// With step i's angle 2^i the result spells out the sign taken at every one
// of the twelve steps, so a missing step or a wrong sign rule shows whole.
TEST_F(Geometry, CordicStepsAndSigns) {
  for (u32 i = 0; i < 12; i++) rf_wr32(0x8004893C + 4 * i, 1u << i);
  rf_wr32(0x8004893C + 48, 1u << 12);  // a thirteenth word, never read
  const s32 cases[][2] = {{0, -3677},    {1, -3677},    {-1, 3677},   {4096, 3847},  {-4096, 3845},
                          {100, 611},    {2048, 1323},  {40000, 1263}, {-7000, 873}, {-40000, -1263}};
  for (const auto &c : cases) {
    rf_args({(u32)c[0]});
    EXPECT_EQ((s32)rf_call("cordic_atan"), c[1]) << c[0];
  }
}

// A camera at the origin looking down z with the screen at 1000 and the
// offset at (0, 0): a point (x, y, z + 1000) projects to (x, y) · 1000 / (z + 1000).
class Transforms : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    put_matrix(M, IDENTITY, 0, 0, 1000);
    rf_args({M});
    rf_call("SetRotMatrix");
    rf_call("SetTransMatrix");
    gte_write_ctrl(26, 1000);
    gte_write_ctrl(24, 0);
    gte_write_ctrl(25, 0);
    gte_write_ctrl(29, 341);
    gte_write_ctrl(30, 256);
  }
  void vertex(u32 a, s16 x, s16 y, s16 z) {
    rf_wr32(a, ((u32)(u16)y << 16) | (u16)x);
    rf_wr32(a + 4, 0xEEEE'0000u | (u16)z);
  }
};

TEST_F(Transforms, SingleVertexTransforms) {
  vertex(V, 10, -20, -30);
  rf_wr32(R + 4, 0x12345678);
  rf_args({V, R, F});
  EXPECT_EQ(rf_call("RotTrans"), 0u);
  EXPECT_EQ((s32)rf_rd32(R), 10);
  EXPECT_EQ((s32)rf_rd32(R + 4), -20);
  EXPECT_EQ((s32)rf_rd32(R + 8), 970);
  EXPECT_EQ(rf_rd32(F), 0u);

  vertex(V, 10, -20, -1030);
  rf_args({V, R, F});
  rf_call("RotTransSV");
  EXPECT_EQ((s16)rf_rd16(R), 10);
  EXPECT_EQ((s16)rf_rd16(R + 2), -20);
  EXPECT_EQ((s16)rf_rd16(R + 4), -30);
  EXPECT_EQ(rf_rd16(R + 6), 0xFFFF) << "the pad takes IR3's sign";

  vertex(V, 100, -50, 1000);
  rf_args({V, R, R + 4, F});
  EXPECT_EQ(rf_call("RotTransPers"), 500u);  // SZ3 2000 / 4
  EXPECT_EQ(rf_rd32(R), ((u32)(u16)-25 << 16) | 50u);
}

// Every output of the one-vertex transforms over poisoned words, on a vertex
// whose flag word is not zero: a saturated IR3 (z 32767 + 1000), and for the
// projection a point nearer than half the screen distance (the divide's
// overflow) beside a plain one, with a depth cue that is neither 0 nor 4096.
TEST_F(Transforms, SingleVertexTransformsWriteEveryOutput) {
  constexpr u32 P = 0xA5A5A5A5u;
  gte_write_ctrl(27, 100);  // DQA
  gte_write_ctrl(28, 0);    // DQB
  struct Case {
    const char *fn;
    s16 x, y, z;
    std::vector<u32> out;  // R, R + 4, R + 8, R + 12 afterwards
    u32 flag, v0;
  } cases[] = {
      {"RotTrans", 10, -20, 32767, {10, 0xFFFFFFECu, 33767, P}, 0x00400000u, 0x00400000u},
      {"RotTransSV", 10, -20, 32767, {0xFFEC000Au, 0x7FFF, P, P}, 0x00400000u, 0x00400000u},
      // sxy at R, the depth cue at R + 8; v0 = SZ3 / 4.
      {"RotTransPers", 100, -50, 1000, {0xFFE70032u, P, 800, P}, 0, 500},
      {"RotTransPers", 1, 1, -600, {0x00010001u, P, 3199, P}, 0x80020000u, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.fn << " z " << c.z);
    vertex(V, c.x, c.y, c.z);
    for (u32 k = 0; k < 4; k++) rf_wr32(R + 4 * k, P);
    rf_wr32(F, P);
    rf_wr32(F + 4, P);
    const bool pers = strcmp(c.fn, "RotTransPers") == 0;
    if (pers) rf_args({V, R, R + 8, F});
    else rf_args({V, R, F});
    EXPECT_EQ(rf_call(c.fn), c.v0);
    for (u32 k = 0; k < 4; k++) EXPECT_EQ(rf_rd32(R + 4 * k), c.out[k]) << "word " << k;
    EXPECT_EQ(rf_rd32(F), c.flag);
    EXPECT_EQ(rf_rd32(F + 4), P);
  }
}

TEST_F(Transforms, BackFacesWriteOnlyTheFlag) {
  const u32 VS = 0x80101000u, OUT = 0x80102000u;
  // Screen y grows downward: (0,0), (100,0), (0,100) is clockwise on screen, NCLIP > 0.
  vertex(VS, 0, 0, 0);
  vertex(VS + 8, 100, 0, 0);
  vertex(VS + 16, 0, 100, 0);
  vertex(VS + 24, 100, 100, 0);
  for (bool back : {false, true}) {
    for (u32 i = 0; i < 16; i++) rf_wr32(OUT + 4 * i, 0xCCCCCCCC);
    u32 a = back ? VS + 16 : VS, b = VS + 8, c = back ? VS : VS + 16;
    // RotAverageNclip3: a0..a2 vertices, a3 sxy0, then sxy1, sxy2, p, otz, flag.
    rf_args({a, b, c, OUT, OUT + 4, OUT + 8, OUT + 12, OUT + 16, OUT + 20});
    s32 r = (s32)rf_call("RotAverageNclip3");
    EXPECT_EQ(r > 0, !back);
    EXPECT_EQ(rf_rd32(OUT + 20), 0u) << "the flag is always written";
    if (back) {
      for (u32 i = 0; i < 5; i++) EXPECT_EQ(rf_rd32(OUT + 4 * i), 0xCCCCCCCCu) << i;
    } else {
      EXPECT_EQ(rf_rd32(OUT), 0u);
      EXPECT_EQ(rf_rd32(OUT + 4), 100u);
      EXPECT_EQ(rf_rd32(OUT + 16), 249u) << "AVSZ3 of three depths 1000 with ZSF3 341";
      const u32 want[7] = {0, 100, 100u << 16, 0, 249, 0, 0xCCCCCCCC};  // sxy0..2, depth cue, otz, flag
      for (u32 i = 0; i < 7; i++) EXPECT_EQ(rf_rd32(OUT + 4 * i), want[i]) << "three, output " << i;
    }
    // RotAverageNclip4: no RTPS of the fourth vertex on a back face.
    for (u32 i = 0; i < 16; i++) rf_wr32(OUT + 4 * i, 0xCCCCCCCC);
    rf_args({a, b, c, VS + 24, OUT, OUT + 4, OUT + 8, OUT + 12, OUT + 16, OUT + 20, OUT + 24});
    r = (s32)rf_call("RotAverageNclip4");
    EXPECT_EQ(r > 0, !back);
    if (back) {
      EXPECT_EQ(gte_read_data(0), rf_rd32(a)) << "VXY0 still holds vertex 0";
      EXPECT_EQ(rf_rd32(OUT + 12), 0xCCCCCCCCu);
    } else {
      EXPECT_EQ(rf_rd32(OUT + 12), (100u << 16) | 100u);
      EXPECT_EQ(rf_rd32(OUT + 20), 250u) << "AVSZ4 of four depths 1000 with ZSF4 256";
      const u32 want[8] = {0, 100, 100u << 16, (100u << 16) | 100u, 0, 250, 0, 0xCCCCCCCC};
      for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd32(OUT + 4 * i), want[i]) << "four, output " << i;
    }
  }
}

TEST_F(Transforms, ColourOfABackFaceStillLoadsTheFirstNormal) {
  const u32 VS = 0x80101000u, N = 0x80101100u, OUT = 0x80102000u, C = 0x80101200u;
  vertex(VS, 0, 100, 5);
  vertex(VS + 8, 100, 0, 0);
  vertex(VS + 16, 0, 0, 0);  // counter-clockwise on screen: back face
  vertex(N, 0, 0, 4096);
  vertex(N + 8, 0, 0, 4096);
  vertex(N + 16, 0, 0, 4096);
  rf_wr32(C, 0x00808080);
  rf_args({VS, VS + 8, VS + 16, N, N + 8, N + 16, C, OUT, OUT + 4, OUT + 8, OUT + 12, OUT + 16, OUT + 20, OUT + 24,
           OUT + 28});
  EXPECT_LE((s32)rf_call("RotAverageNclipColorCol3"), 0);
  EXPECT_EQ(gte_read_data(0), rf_rd32(N));
  EXPECT_EQ(gte_read_data(1), 5u) << "VZ0 keeps vertex 0's z";
}

// A front face under one light along x with a white light colour: every
// output word, each normal's colour its own share of the light (none of
// them the share a vertex of the face would get), the depth average and the
// flag; nothing past the flag.
TEST_F(Transforms, ColourOfAFrontFaceLightsEachNormal) {
  const u32 VS = 0x80101000u, N = 0x80101100u, OUT = 0x80102000u, C = 0x80101200u;
  for (int i = 8; i <= 20; i++) gte_write_ctrl(i, 0);
  gte_write_ctrl(8, 0x1000);       // L11
  gte_write_ctrl(16, 0x1000);      // LR1
  gte_write_ctrl(17, 0x10000000);  // LG1
  gte_write_ctrl(19, 0x1000);      // LB1
  vertex(VS, 0, 0, 0);
  vertex(VS + 8, 100, 0, 0);
  vertex(VS + 16, 0, 100, 0);
  vertex(N, 4096, 0, 0);
  vertex(N + 8, 0x800, 0, 0);
  vertex(N + 16, 0xC00, 0, 0);
  rf_wr32(C, 0x2C806040);
  for (u32 i = 0; i < 9; i++) rf_wr32(OUT + 4 * i, 0xCCCCCCCC);
  rf_args({VS, VS + 8, VS + 16, N, N + 8, N + 16, C, OUT, OUT + 4, OUT + 8, OUT + 12, OUT + 16, OUT + 20, OUT + 24,
           OUT + 28});
  EXPECT_EQ(rf_call("RotAverageNclipColorCol3"), 10000u);
  const u32 want[9] = {0, 100, 100u << 16, 0x2C806040, 0x2C403020, 0x2C604830, 249, 0, 0xCCCCCCCC};
  for (u32 i = 0; i < 9; i++) EXPECT_EQ(rf_rd32(OUT + 4 * i), want[i]) << "output " << i;
}

TEST_F(Transforms, InitGeomRecordsTheGuestReturnAddresses) {
  RfMock &hook = rf_mock(0x800257B0);
  zel_mach->cpu.cop0[12] = 0;
  for (int r = 24; r <= 30; r++) gte_write_ctrl(r, 0x1234);  // none left from the scene
  rf_call("InitGeom");
  ASSERT_EQ(hook.calls.size(), 1u);
  EXPECT_EQ(rf_rd32(0x8004896C), RF_RET);
  EXPECT_EQ(rf_rd32(0x800505BC), 0x8001F904u);
  EXPECT_EQ(zel_mach->cpu.cop0[12], 0x40000000u);
  // OFX, OFY, H, DQA, DQB, ZSF3, ZSF4 as the GTE reads them back.
  const u32 want[7] = {0, 0, 1000, (u32)-4194, 0x1400000, 341, 256};
  for (int r = 24; r <= 30; r++) EXPECT_EQ(gte_read_ctrl(r), want[r - 24]) << "control register " << r;
  // With the cache isolated the stores are dropped but the status bit is set.
  rf_wr32(0x8004896C, 0);
  zel_mach->cpu.cop0[12] = 0x10000;
  rf_call("InitGeom");
  EXPECT_EQ(rf_rd32(0x8004896C), 0u);
  EXPECT_EQ(zel_mach->cpu.cop0[12], 0x40010000u);
}

}  // namespace
