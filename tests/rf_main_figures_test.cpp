// Main-program and graphics-library routines checked call by call and
// byte by byte: every callee with its arguments and sp, every word the
// routine leaves, on each side of the values where its behaviour changes.
#include <array>
#include <vector>

#include "rf_harness.h"

namespace {

struct Want {
  u32 addr;
  std::vector<u32> args;  // only the arguments the callee takes
};

// The mocked calls against want: address, the arguments named, and sp.
void expect_calls(const std::vector<Want> &want, u32 sp, const char *what) {
  ASSERT_EQ(rf_calls.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); i++) {
    const RfCall &k = rf_calls[i];
    EXPECT_EQ(k.addr, want[i].addr) << what << ", call " << i;
    for (size_t j = 0; j < want[i].args.size(); j++)
      EXPECT_EQ(k.a[j], want[i].args[j]) << what << ", call " << i << " argument " << j;
    EXPECT_EQ(k.sp, sp) << what << ", call " << i;
  }
}

// ---- The CD read's (re)start ----------------------------------------------------

constexpr u32 SYNC_CB = 0x80040B4C, READY_CB = 0x80040B64, STATUS = 0x800409C0, MODE = 0x800409D0;
constexpr u32 LAST_POS = 0x800409F0, FLUSH = 0x80040A6C, CONTROL_F = 0x80040CB4, POS_TO_INT = 0x800410AC;
constexpr u32 CONTROL = 0x80040B7C, VSYNC = 0x8003BE30, PUTS = 0x80044C88, READ_READY = 0x800431D4;
constexpr u32 READ_COUNT = 0x8005049C, READ_BUF = 0x800504A0, READ_PTR = 0x800504A4, READ_MODE = 0x800504A8;
constexpr u32 READ_LEFT = 0x800504B0, READ_LAST = 0x800504B4, READ_START = 0x800504B8, READ_SECTOR = 0x800504BC;

using CdReadRestart = RfFixture;

TEST_F(CdReadRestart, ShellLidModeAndEachFailureOnItsOwnPath) {
  constexpr u32 POS = 0x80050300, SP = RF_SP - 40, BAD = 0xFFFFFFFFu;
  struct Case {
    const char *what;
    u32 restart, status, drive_mode;
    std::vector<u32> vsync, control;  // answers in turn
    u32 v0, left, start, last, sector;
    std::vector<Want> calls;
  } cases[] = {
      {"shell open, report every 64 blanks", 0, 0x12, 0x22, {640, 700}, {1}, BAD, BAD, 700, 0, 0,
       {{SYNC_CB, {0}}, {READY_CB, {0}}, {STATUS, {}}, {VSYNC, {BAD}}, {PUTS, {0x80012014}},
        {CONTROL_F, {1, 0}}, {VSYNC, {BAD}}}},
      {"shell open between reports", 1, 0x10, 0x22, {641, 701}, {1}, BAD, BAD, 701, 0, 0,
       {{SYNC_CB, {0}}, {READY_CB, {0}}, {STATUS, {}}, {VSYNC, {BAD}}, {CONTROL_F, {1, 0}}, {VSYNC, {BAD}}}},
      {"every other status bit, drive already in the mode", 0, 0xEF, 0x22, {900}, {1}, 5, 5, 0, 900, 4321,
       {{SYNC_CB, {0}}, {READY_CB, {0}}, {STATUS, {}}, {FLUSH, {}}, {MODE, {}}, {LAST_POS, {}},
        {POS_TO_INT, {POS}}, {READY_CB, {READ_READY}}, {CONTROL_F, {6, 0}}, {VSYNC, {BAD}}}},
      {"first start, drive in another mode", 0, 0x02, 0x02, {900}, {1}, 5, 5, 0, 900, 4321,
       {{SYNC_CB, {0}}, {READY_CB, {0}}, {STATUS, {}}, {FLUSH, {}}, {MODE, {}}, {CONTROL, {0x0E, SP + 16, 0}},
        {LAST_POS, {}}, {POS_TO_INT, {POS}}, {READY_CB, {READ_READY}}, {CONTROL_F, {6, 0}}, {VSYNC, {BAD}}}},
      {"set-mode refused", 0, 0x02, 0x02, {900}, {0}, BAD, BAD, 0, 0, 0,
       {{SYNC_CB, {0}}, {READY_CB, {0}}, {STATUS, {}}, {FLUSH, {}}, {MODE, {}}, {CONTROL, {0x0E, SP + 16, 0}}}},
      {"restart pauses, seeks back and sets the mode", 1, 0x02, 0x22, {900}, {1}, 5, 5, 0, 900, 4321,
       {{SYNC_CB, {0}}, {READY_CB, {0}}, {STATUS, {}}, {PUTS, {0x8001202C}}, {CONTROL, {0x09, 0, 0}},
        {LAST_POS, {}}, {CONTROL, {0x02, POS, 0}}, {FLUSH, {}}, {CONTROL, {0x0E, SP + 16, 0}}, {LAST_POS, {}},
        {POS_TO_INT, {POS}}, {READY_CB, {READ_READY}}, {CONTROL_F, {6, 0}}, {VSYNC, {BAD}}}},
      {"restart's seek refused", 1, 0x02, 0x22, {900}, {1, 0}, BAD, BAD, 0, 0, 0,
       {{SYNC_CB, {0}}, {READY_CB, {0}}, {STATUS, {}}, {PUTS, {0x8001202C}}, {CONTROL, {0x09, 0, 0}},
        {LAST_POS, {}}, {CONTROL, {0x02, POS, 0}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rf_reset_machine();
    rf_mocks().clear();
    rf_calls.clear();
    for (u32 a : {SYNC_CB, READY_CB, FLUSH, CONTROL_F, PUTS}) rf_mock(a);
    rf_mock(STATUS, {c.status});
    rf_mock(MODE, {c.drive_mode});
    rf_mock(LAST_POS, {POS});
    rf_mock(POS_TO_INT, {4321});
    rf_mock(VSYNC, c.vsync);
    // The mode byte must already be on the stack when the drive is told.
    rf_mock(CONTROL, c.control, [](RfMock &m) {
      if (m.calls.back().a[0] == 0x0E) {
        EXPECT_EQ(rf_rd8(m.calls.back().a[1]), 0x22u);
      }
    });
    rf_wr32(READ_MODE, 0x1122u);
    rf_wr32(READ_COUNT, 5);
    rf_wr32(READ_BUF, 0x80120000);
    rf_wr32(READ_PTR, 0x80120930);
    rf_wr32(READ_LEFT, 2);
    rf_args({c.restart});
    EXPECT_EQ(rf_call("cd_read_retry"), c.v0);
    expect_calls(c.calls, SP, c.what);
    EXPECT_EQ(rf_rd32(READ_LEFT), c.left);
    EXPECT_EQ(rf_rd32(READ_START), c.start);
    EXPECT_EQ(rf_rd32(READ_LAST), c.last);
    EXPECT_EQ(rf_rd32(READ_SECTOR), c.sector);
    EXPECT_EQ(rf_rd32(READ_PTR), c.sector ? 0x80120000u : 0x80120930u) << "a started read copies from the buffer's start";
  }
}

// ---- The PMD object sorter's dispatch --------------------------------------------

using PmdDispatch = RfFixture;

TEST_F(PmdDispatch, EveryBlockTypeReachesItsSorterWithItsArgumentForm) {
  const u32 sorter[16] = {0x8003192C, 0x80031D14, 0x80031A34, 0x80031E18, 0x8003174C, 0x80031B3C,
                          0x8003183C, 0x80031C28, 0x80032134, 0x800325D4, 0x80032258, 0x80032718,
                          0x80031F1C, 0x8003237C, 0x80032028, 0x800324A8};
  constexpr u32 OBJ = 0x80100000, MODEL = 0x80110000, SHARED = 0x80118000, OTH = 0x80120000, OTE = 0x80130000;
  constexpr u32 ACTIVE = 0x8005AE7C;
  for (u32 k = 0; k < 16; k++) rf_mock(sorter[k]);
  rf_wr32(OBJ + 8, MODEL);
  rf_wr32(OBJ + 12, MODEL + 0x10);
  rf_wr32(OBJ + 16, SHARED);
  rf_wr32(OTH + 4, OTE);
  rf_wr32(MODEL + 0x10, 16);
  // Pointers carry low bits the sorter must not see; bit 5 of every third
  // type keeps back faces whatever the object says, bit 6 is not read.
  for (u32 k = 0; k < 16; k++) {
    rf_wr32(MODEL + 0x14 + 4 * k, (0x100 + 0x40 * k) | (k & 3));
    rf_wr16(MODEL + 0x100 + 0x40 * k + 2, (u16)(k | (k % 3 == 0 ? 0x20 : 0) | 0x40));
  }
  struct {
    u32 attribute;
    u16 active;
  } passes[] = {{0x00000000, 0}, {0x00000100, 1}, {0x7FFFFEFF, 0xFFFF}};  // no other attribute bit keeps faces
  for (auto &p : passes) {
    rf_calls.clear();
    rf_wr32(OBJ, p.attribute);
    rf_wr16(ACTIVE, p.active);
    rf_args({OBJ, OTH, 3});
    rf_call("GsSortObject3");
    ASSERT_EQ(rf_calls.size(), 16u);
    for (u32 k = 0; k < 16; k++) {
      SCOPED_TRACE(testing::Message() << "attribute " << p.attribute << ", type " << k);
      const RfCall &c = rf_calls[k];
      u32 block = MODEL + 0x100 + 0x40 * k, f = k % 3 == 0 ? 1 : (p.attribute >> 8) & 1;
      const u32 active = (u32)(s32)(s16)p.active;  // sign-extended
      EXPECT_EQ(c.addr, sorter[k]);
      EXPECT_EQ(c.sp, RF_SP - 64);
      if (k <= 7) {
        EXPECT_EQ((std::vector<u32>{c.a[0], c.a[1], c.a[2], c.a[3], c.stack[0]}),
                  (std::vector<u32>{block, OTE, 11, active, f}));
      } else {
        EXPECT_EQ((std::vector<u32>{c.a[0], c.a[1], c.a[2], c.a[3], c.stack[0], c.stack[1]}),
                  (std::vector<u32>{block, SHARED, OTE, 11, active, f}));
      }
    }
  }
}

// ---- The graphics library's direct packet send -------------------------------------

using PrimSend = RfFixture;

TEST_F(PrimSend, PacketLengthFromItsTagAfterASyncOfModeZero) {
  constexpr u32 ROUTINES = 0x80071000, SYNC = 0x80072000, CWB = 0x80072100, PKT = 0x80100000;
  rf_wr32(0x8004E388, ROUTINES);
  rf_wr32(ROUTINES + 60, SYNC);
  rf_wr32(ROUTINES + 20, CWB);
  rf_mock(SYNC, {7});
  rf_mock(CWB);
  for (u32 n : {0u, 1u, 6u, 12u, 255u}) {
    rf_calls.clear();
    rf_wr32(PKT, (n << 24) | 0x00ABCDEF);  // the link bits must not count
    rf_args({PKT});
    rf_call("DrawPrim");
    SCOPED_TRACE(n);
    expect_calls({{SYNC, {0}}, {CWB, {PKT + 4, n}}}, RF_SP, "DrawPrim");
  }
  for (u32 mode : {0u, 1u}) {
    rf_calls.clear();
    rf_args({mode});
    EXPECT_EQ(rf_call("DrawSync"), 7u) << "the sync routine's answer";
    expect_calls({{SYNC, {mode}}}, RF_SP, "DrawSync");
  }
}

// ---- GTE transforms and lighting ----------------------------------------------------

// Identity rotation, translation (0, 0, 1000), projection distance 1000
// with the screen offset at (0, 0), no lights: the colour is the back
// colour times the input colour.
class GteCases : public RfFixture {
 protected:
  static constexpr u32 V = 0x80100000, R = 0x80100100, F = 0x80100200, OUT = 0x80100300, C = 0x80100400;
  void SetUp() override {
    RfFixture::SetUp();
    const u32 ident[5] = {0x1000, 0, 0x1000, 0, 0x1000};
    for (int i = 0; i < 5; i++) gte_write_ctrl(i, ident[i]);
    gte_write_ctrl(5, 0);
    gte_write_ctrl(6, 0);
    gte_write_ctrl(7, 1000);
    for (int i = 8; i <= 20; i++) gte_write_ctrl(i, 0);
    gte_write_ctrl(24, 0);
    gte_write_ctrl(25, 0);
    gte_write_ctrl(26, 1000);
    gte_write_ctrl(29, 341);
    gte_write_ctrl(30, 256);
  }
  static void vertex(u32 a, s16 x, s16 y, s16 z) {
    rf_wr32(a, ((u32)(u16)y << 16) | (u16)x);
    rf_wr32(a + 4, 0xEEEE'0000u | (u16)z);
  }
  static void poison(u32 a, u32 words) {
    for (u32 i = 0; i < words; i++) rf_wr32(a + 4 * i, 0xCCCCCCCC);
  }
};

TEST_F(GteCases, ShortVectorTransformWritesEveryHalfwordOfTheResult) {
  struct {
    s16 z;
    u16 vz, pad;
    u32 flag;
  } cases[] = {
      {-1030, (u16)-30, 0xFFFF, 0},
      {-970, 30, 0, 0},
      {-1000, 0, 0, 0},
      {32000, 0x7FFF, 0, 0x00400000},  // IR3 saturates: the flag's IR3 bit, no error bit
  };
  for (auto &c : cases) {
    vertex(V, 10, -20, c.z);
    poison(R, 2);
    rf_wr32(F, 0xCCCCCCCC);
    rf_args({V, R, F});
    EXPECT_EQ(rf_call("RotTransSV"), c.flag) << c.z;
    EXPECT_EQ(rf_rd32(R), 0xFFEC000Au) << c.z;
    EXPECT_EQ(rf_rd32(R + 4), ((u32)c.pad << 16) | c.vz) << c.z << ": vz and the pad";
    EXPECT_EQ(rf_rd32(F), c.flag) << c.z;
  }
}

// The long-vector form keeps the 32-bit sums where the short form limits
// them to 16 bits.
TEST_F(GteCases, LongVectorTransformKeepsTheUnsaturatedSums) {
  struct {
    s16 x, z;
    s32 rz;
    u32 flag;
  } cases[] = {{10, -30, 970, 0}, {10, 32000, 33000, 0x00400000}, {-32768, -32768, -31768, 0}};
  for (auto &c : cases) {
    vertex(V, c.x, -20, c.z);
    poison(R, 4);
    rf_args({V, R, F});
    EXPECT_EQ(rf_call("RotTrans"), c.flag) << c.z;
    EXPECT_EQ((s32)rf_rd32(R), c.x);
    EXPECT_EQ((s32)rf_rd32(R + 4), -20);
    EXPECT_EQ((s32)rf_rd32(R + 8), c.rz) << c.z;
    EXPECT_EQ(rf_rd32(R + 12), 0xCCCCCCCCu);
    EXPECT_EQ(rf_rd32(F), c.flag);
  }
}

TEST_F(GteCases, DegenerateTrianglesLeaveEveryOutputButTheFlag) {
  const u32 VS = 0x80101000;
  vertex(VS, 0, 0, 0);
  vertex(VS + 8, 50, 0, 0);
  vertex(VS + 16, 100, 0, 0);  // on one line: NCLIP exactly 0
  vertex(VS + 24, 100, 100, 0);
  poison(OUT, 8);
  rf_args({VS, VS + 8, VS + 16, OUT, OUT + 4, OUT + 8, OUT + 12, OUT + 16, OUT + 20});
  EXPECT_EQ(rf_call("RotAverageNclip3"), 0u);
  for (u32 i = 0; i < 5; i++) EXPECT_EQ(rf_rd32(OUT + 4 * i), 0xCCCCCCCCu) << "output " << i;
  EXPECT_EQ(rf_rd32(OUT + 20), 0u) << "the flag is written";
  poison(OUT, 8);
  rf_args({VS, VS + 8, VS + 16, VS + 24, OUT, OUT + 4, OUT + 8, OUT + 12, OUT + 16, OUT + 20, OUT + 24});
  EXPECT_EQ(rf_call("RotAverageNclip4"), 0u);
  for (u32 i = 0; i < 6; i++) EXPECT_EQ(rf_rd32(OUT + 4 * i), 0xCCCCCCCCu) << "output " << i;
  EXPECT_EQ(rf_rd32(OUT + 24), 0u) << "the flag is written";
  // The lit form: no screen word, colour or depth either (sxy0..2, c0..2,
  // otz), the flag written.
  const u32 N = 0x80101100;
  vertex(N, 0, 0, 4096);
  rf_wr32(C, 0x2C806040);
  poison(OUT, 8);
  rf_args({VS, VS + 8, VS + 16, N, N, N, C, OUT, OUT + 4, OUT + 8, OUT + 12, OUT + 16, OUT + 20, OUT + 24,
           OUT + 28});
  EXPECT_EQ(rf_call("RotAverageNclipColorCol3"), 0u);
  for (u32 i = 0; i < 7; i++) EXPECT_EQ(rf_rd32(OUT + 4 * i), 0xCCCCCCCCu) << "output " << i;
  EXPECT_EQ(rf_rd32(OUT + 28), 0u) << "the flag is written";
}

TEST_F(GteCases, NormalColourKeepsTheColoursCodeByte) {
  const u32 N = 0x80101000;
  struct {
    u32 back, colour, want;
  } cases[] = {{0x1000, 0x2C806040, 0x2C806040}, {0x800, 0x2C806040, 0x2C403020}, {0x1000, 0x00FF0180, 0x00FF0180}};
  for (auto &c : cases) {
    for (int i = 13; i <= 15; i++) gte_write_ctrl(i, c.back);
    rf_wr32(C, c.colour);
    vertex(N, 0, 0, 4096);
    vertex(N + 8, 4096, 0, 0);
    vertex(N + 16, 0, 4096, 0);
    poison(OUT, 4);
    rf_args({N, C, OUT});
    rf_call("NormalColorCol");
    EXPECT_EQ(rf_rd32(OUT), c.want) << std::hex << c.colour << " back " << c.back;
    EXPECT_EQ(rf_rd32(OUT + 4), 0xCCCCCCCCu);
    poison(OUT, 4);
    rf_args({N, N + 8, N + 16, C, OUT, OUT + 4, OUT + 8});
    rf_call("NormalColorCol3");
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd32(OUT + 4 * i), c.want) << "NormalColorCol3 output " << i;
    EXPECT_EQ(rf_rd32(OUT + 12), 0xCCCCCCCCu);
  }
}

// One light along x with a white light colour and no back colour: each
// normal's own share of the light, so the three outputs differ, each as the
// one-normal routine gives it.
TEST_F(GteCases, NormalColourOfThreeLightsEachNormalOnItsOwn) {
  const u32 N = 0x80101000;
  gte_write_ctrl(8, 0x1000);        // L11
  gte_write_ctrl(16, 0x1000);       // LR1
  gte_write_ctrl(17, 0x10000000);   // LG1
  gte_write_ctrl(19, 0x1000);       // LB1
  rf_wr32(C, 0x2C806040);
  vertex(N, 4096, 0, 0);
  vertex(N + 8, 0x800, 0, 0);
  vertex(N + 16, 0, 4096, 0);
  const u32 want[3] = {0x2C806040, 0x2C403020, 0x2C000000};
  poison(OUT, 4);
  rf_args({N, N + 8, N + 16, C, OUT, OUT + 4, OUT + 8});
  rf_call("NormalColorCol3");
  for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd32(OUT + 4 * i), want[i]) << "output " << i;
  EXPECT_EQ(rf_rd32(OUT + 12), 0xCCCCCCCCu);
  for (u32 i = 0; i < 3; i++) {
    rf_args({N + 8 * i, C, OUT + 16});
    rf_call("NormalColorCol");
    EXPECT_EQ(rf_rd32(OUT + 16), want[i]) << "one normal " << i;
  }
}

TEST_F(GteCases, DepthFifoOfThreeStartsAtTheSecondEntry) {
  for (int i = 0; i < 4; i++) gte_write_data(16 + i, 0xABCD0000u + 1000 * (u32)i + 7);
  poison(OUT, 4);
  rf_args({OUT + 8, OUT, OUT + 4});
  rf_call("ReadSZfifo3");
  EXPECT_EQ(rf_rd32(OUT + 8), 1007u);
  EXPECT_EQ(rf_rd32(OUT), 2007u);
  EXPECT_EQ(rf_rd32(OUT + 4), 3007u);
  EXPECT_EQ(rf_rd32(OUT + 12), 0xCCCCCCCCu);
}

// ---- Sound RAM writes ------------------------------------------------------------

constexpr u32 SPU_XADDR = 0x8004FC20, SPU_SHIFT = 0x8004FC30, SPU_DONE = 0x8004FC3C, SPU_CALLBACK = 0x8004FC40;
constexpr u32 SPU_G_WRITE = 0x8003EE10, SPU_G_SET_ADDR = 0x8003EF48;

using SpuWrites = RfFixture;

// The size caps at 0x7EFF0 (unsigned); the done flag drops only without a
// transfer callback; the partial write moves the transfer address on.
TEST_F(SpuWrites, SizeCapDoneFlagAndTheNextAddress) {
  struct {
    u32 size, want, callback;
  } cases[] = {
      {0x7EFEF, 0x7EFEF, 0}, {0x7EFF0, 0x7EFF0, 0}, {0x7EFF1, 0x7EFF0, 0}, {0xFFFFFFF0, 0x7EFF0, 0}, {64, 64, 0x80030000},
  };
  for (auto &c : cases) {
    for (bool partly : {false, true}) {
      SCOPED_TRACE(testing::Message() << (partly ? "SpuWritePartly " : "SpuWrite ") << std::hex << c.size
                                      << " callback " << c.callback);
      rf_mocks().clear();
      rf_calls.clear();
      rf_mock(SPU_G_WRITE);
      rf_mock(SPU_G_SET_ADDR, {0x1234});
      rf_wr16(SPU_XADDR, 0x0200);
      rf_wr8(SPU_SHIFT, 3);
      rf_wr32(SPU_DONE, 1);
      rf_wr32(SPU_CALLBACK, c.callback);
      rf_args({0x80100000, c.size});
      EXPECT_EQ(rf_call(partly ? "SpuWritePartly" : "SpuWrite"), c.want);
      EXPECT_EQ(rf_rd32(SPU_DONE), c.callback ? 1u : 0u);
      if (partly) {
        expect_calls({{SPU_G_WRITE, {0x80100000, c.want}}, {SPU_G_SET_ADDR, {0xFFFFFFFF, c.want + (0x200u << 3)}}},
                     RF_SP - 32, "SpuWritePartly");
        EXPECT_EQ(rf_rd16(SPU_XADDR), 0x1234u);
      } else {
        expect_calls({{SPU_G_WRITE, {0x80100000, c.want}}}, RF_SP - 24, "SpuWrite");
        EXPECT_EQ(rf_rd16(SPU_XADDR), 0x0200u);
      }
    }
  }
}

// ---- The frame set-up's environment save ------------------------------------------------

using EnvSave = RfFixture;

TEST_F(EnvSave, EveryByteOfTheFiveAreasAndNoneBeyond) {
  struct Area {
    u32 live, kept, size;
  } areas[] = {
      {0x80058EE0, 0x800591A8, 92}, {0x80058F40, 0x80059208, 20}, {0x800592B0, 0x8005ADD0, 8},
      {0x80058370, 0x80058E1C, 4},  {0x80058374, 0x80058E40, 4},
  };
  auto fill = [](u32 a, u32 n, u32 seed) {
    for (u32 k = 0; k < n; k++) rf_wr8(a + k, (u8)(seed + 7 * k));
  };
  for (const char *fn : {"gs_env_save", "gs_env_restore"}) {
    bool save = fn[7] == 's';
    SCOPED_TRACE(fn);
    auto dst = [save](const Area &a) { return save ? a.kept : a.live; };
    auto src = [save](const Area &a) { return save ? a.live : a.kept; };
    // The four bytes past each destination, unless another area starts there.
    auto guarded = [&](const Area &a) {
      for (const Area &b : areas)
        if (dst(b) == dst(a) + a.size) return false;
      return true;
    };
    for (const Area &a : areas) fill(dst(a), a.size + 4, 0xE0);
    for (const Area &a : areas) fill(src(a), a.size, a.live & 0xFF);
    rf_call(fn);
    for (const Area &a : areas) {
      for (u32 k = 0; k < a.size; k++)
        ASSERT_EQ(rf_rd8(dst(a) + k), (u8)((a.live & 0xFF) + 7 * k)) << std::hex << dst(a) << "+" << k;
      if (!guarded(a)) continue;
      for (u32 k = 0; k < 4; k++)
        EXPECT_EQ(rf_rd8(dst(a) + a.size + k), (u8)(0xE0 + 7 * (a.size + k))) << std::hex << dst(a) << " past the end";
    }
  }
}

// ---- Triangle division's recorded return points ---------------------------------------

// Each level records, for the level below, the return point of the
// recursive call it is in: during the leaves of sub-triangle j the frame
// two levels down holds back[j], and so on at every depth.
using TriangleDivision = RfFixture;

TEST_F(TriangleDivision, EachLevelRecordsTheReturnPointOfItsCall) {
  constexpr u32 W = 0x80170000, PKT = 0x80180000, F0 = W + 96;
  struct {
    const char *name;
    u32 builder, packet;
    u32 back[4];
  } kinds[] = {
      {"div_emit_f3", 0x80037FE8, 20, {0x80037F70, 0x80037F90, 0x80037FB0, 0x80037FD0}},
      {"div_emit_g3", 0x800383E4, 28, {0x8003836C, 0x8003838C, 0x800383AC, 0x800383CC}},
      {"subdiv_ft3", 0x8002510C, 32, {0x80025094, 0x800250B4, 0x800250D4, 0x800250F4}},
  };
  for (auto &k : kinds) {
    SCOPED_TRACE(k.name);
    rf_reset_machine();
    rf_mocks().clear();
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(7, 1000);
    gte_write_ctrl(26, 256);
    rf_wr32(W, 4);
    rf_wr32(W + 4, 320);
    rf_wr32(W + 8, 240);
    const s16 xy[3][2] = {{-64, -64}, {64, -64}, {-64, 64}};
    for (u32 i = 0; i < 3; i++) {
      u32 r = W + 24 + 24 * i;
      rf_wr32(r, ((u32)(u16)xy[i][1] << 16) | (u16)xy[i][0]);
      rf_wr32(r + 4, 0);
      rf_wr32(r + 16, ((u32)(u16)(xy[i][1] * 256 / 1000) << 16) | (u16)(xy[i][0] * 256 / 1000));
      rf_wr32(r + 20, 1000);
      rf_wr32(F0 + 72 + 4 * i, r);
    }
    std::vector<std::array<u32, 3>> seen;
    u32 size = k.packet;
    rf_mock(k.builder, {}, [&seen, size](RfMock &) {
      seen.push_back({rf_rd32(F0 + 88 + 84), rf_rd32(F0 + 2 * 88 + 84), rf_rd32(F0 + 3 * 88 + 84)});
      zel_mach->cpu.r[4] += size;
    });
    rf_args({PKT, W, 0, F0});
    EXPECT_EQ(rf_call(k.name), PKT + 256 * k.packet);
    ASSERT_EQ(seen.size(), 256u);
    for (u32 i = 0; i < 256; i++) {
      EXPECT_EQ(seen[i][0], RF_RET) << "leaf " << i;
      EXPECT_EQ(seen[i][1], k.back[i / 64]) << "leaf " << i;
      EXPECT_EQ(seen[i][2], k.back[(i / 16) % 4]) << "leaf " << i;
      if (testing::Test::HasFailure()) break;
    }
  }
}

// ---- The graphics library's information words ----------------------------------------

using LibGpuWords = RfFixture;

TEST_F(LibGpuWords, InfoKeepsTwentyFourBitsAndTheTypeIsOneByte) {
  rf_wr32(0x8004E460, 0x1F801810);
  rf_wr32(0x8004E464, 0x1F801814);
  for (u32 answer : {0xFFABCDEFu, 0x00800001u, 0x7F000000u}) {
    rf_io_script = {{0x1F801810, {answer}}};
    rf_io_begin();
    rf_args({3});
    EXPECT_EQ(rf_call("gpu_get_info"), answer & 0xFFFFFF) << std::hex << answer;
    rf_io_end();
  }
  for (u8 type : {0, 1, 2, 0xFF}) {
    rf_wr32(0x8004E390, 0xA5A5A500u | type);
    EXPECT_EQ(rf_call("GetGraphType"), (u32)type) << "its neighbours are other settings";
  }
}

// ---- The clipped triangles' projecting forms -------------------------------------------

using ClipProject = RfFixture;

TEST_F(ClipProject, CopyTheStackArgumentsThenProjectEveryVertexFromTheirFrame) {
  static constexpr u32 ROT_TRANS_PERS = 0x8002050C, LIST = 0x80100000;
  struct {
    const char *name;
    u32 tri, nstack, frame, flag;
  } kinds[] = {
      {"clip_tri_ft_project", 0x80022C08, 3, 64, 32},
      {"clip_tri_gt_project", 0x80023998, 6, 72, 40},
      {"clip_tri_g_project", 0x80021E38, 3, 64, 32},
  };
  for (auto &k : kinds) {
    for (u32 count : {0u, 1u, 3u}) {
      SCOPED_TRACE(testing::Message() << k.name << ", " << count << " vertices");
      rf_mocks().clear();
      rf_calls.clear();
      const u32 SP = RF_SP - k.frame;
      u32 nstack = k.nstack;
      rf_mock(k.tri, {count}, [nstack](RfMock &m) {
        for (u32 i = 0; i + 1 < nstack; i++)
          EXPECT_EQ(rf_rd32(m.calls.back().sp + 16 + 4 * i), 0x80090000u + 8 * i) << "stack word " << i;
        EXPECT_EQ(rf_rd32(m.calls.back().sp + 16 + 4 * (nstack - 1)), LIST) << "the list, last";
        EXPECT_EQ(rf_rd32(m.calls.back().sp + 16 + 4 * nstack), 0xA5A5A5A5u) << "no word past the list";
      });
      rf_mock(ROT_TRANS_PERS, {0xFFFF});
      for (u32 i = 0; i < 3; i++) rf_wr32(LIST + 4 * i, 0x80110000 + 0x40 * i);
      std::vector<u32> args = {0x80080000, 0x80080008, 0x80080010, 0x80080018};
      for (u32 i = 0; i + 1 < k.nstack; i++) args.push_back(0x80090000 + 8 * i);
      args.push_back(LIST);
      for (u32 i = 0; i < args.size(); i++) {
        if (i < 4) zel_mach->cpu.r[4 + i] = args[i];
        else rf_wr32(RF_SP + 16 + 4 * (i - 4), args[i]);
      }
      // The caller's word after the list and the new frame both filled.
      rf_wr32(RF_SP + 16 + 4 * k.nstack, 0xCAFEF00Du);
      for (u32 a = SP; a < RF_SP; a += 4) rf_wr32(a, 0xA5A5A5A5u);
      EXPECT_EQ(rf_call(k.name), count);
      std::vector<Want> want = {{k.tri, {0x80080000, 0x80080008, 0x80080010, 0x80080018}}};
      for (u32 i = 0; i < count; i++) {
        u32 v = 0x80110000 + 0x40 * i;
        want.push_back({ROT_TRANS_PERS, {v, v + 24, v + 20, SP + k.flag}});
      }
      expect_calls(want, SP, k.name);
    }
  }
}

// ---- The lit quadrilateral handlers' colour word ----------------------------------------

using LitQuads = RfFixture;

TEST_F(LitQuads, LightingGetsTheGreyOfThePrimitivesKindFromTheFrame) {
  constexpr u32 PRIM = 0x80100000, VT = 0x80101000, NT = 0x80102000, OTH = 0x80103000, W = 0x80104000;
  constexpr u32 PK = 0x80180000, NCC = 0x80020330, NCC3 = 0x80020350, AVG4 = 0x800206CC, SZ4 = 0x80035654;
  struct {
    const char *name;
    u32 frame, stride, emit, colour;
  } kinds[] = {
      {"gs_div_ft4", 128, 32, 0x800388D0, 0x2C808080},
      {"gs_div_gt4", 136, 36, 0x80039340, 0x3C808080},
  };
  for (auto &k : kinds) {
    SCOPED_TRACE(k.name);
    rf_mocks().clear();
    rf_calls.clear();
    const u32 SP = RF_SP - k.frame;
    std::vector<u32> colours;
    auto take = [&colours](u32 at) { colours.push_back(rf_rd32(at)); };
    rf_mock(AVG4, {1});
    rf_mock(SZ4);
    rf_mock(NCC, {}, [take](RfMock &m) { take(m.calls.back().a[1]); });
    rf_mock(NCC3, {}, [take](RfMock &m) { take(m.calls.back().a[3]); });
    rf_mock(k.emit, {PK + 0x100});
    rf_wr32(OTH + 4, 0x80110000);
    // Normal indices 1..4 at the lit fields; one primitive.
    for (u32 off = 20; off <= 32; off += 4) rf_wr16(PRIM + off, (u16)((off - 16) / 4));
    rf_args({PRIM, VT, NT, PK, 1, 4, OTH, W});
    EXPECT_EQ(rf_call(k.name), PK + 0x100);
    ASSERT_FALSE(colours.empty());
    for (u32 c : colours) EXPECT_EQ(c, k.colour);
    bool gt = k.colour == 0x3C808080;
    std::vector<Want> lights;
    for (const RfCall &c : rf_calls)
      if (c.addr == NCC || c.addr == NCC3) lights.push_back({c.addr, {c.a[0], c.a[1], c.a[2], c.a[3]}});
    if (gt) {
      ASSERT_EQ(lights.size(), 2u);
      EXPECT_EQ(lights[0].args, (std::vector<u32>{NT + 8, NT + 16, NT + 24, SP + 60}));
      EXPECT_EQ((std::vector<u32>(lights[1].args.begin(), lights[1].args.begin() + 3)),
                (std::vector<u32>{NT + 32, SP + 60, W + 108}));
    } else {
      ASSERT_EQ(lights.size(), 1u);
      EXPECT_EQ((std::vector<u32>(lights[0].args.begin(), lights[0].args.begin() + 3)),
                (std::vector<u32>{NT + 8, SP + 60, W + 16}));
    }
  }
}

// ---- Stream ring, 3-D set-up, library fill ---------------------------------------------

using SmallResets = RfFixture;

TEST_F(SmallResets, StreamRingClearsEveryIndexAndStatusFromSlotZero) {
  RfMock &status = rf_mock(0x80043B64);
  rf_wr32(0x8005AEA0, 24);  // ring size
  for (u32 a : {0x8005AB04u, 0x8005AAFCu, 0x8005AAF4u, 0x80059180u, 0x80058E48u, 0x80058368u}) rf_wr32(a, 0xA5A5A5A5);
  rf_wr32(0x8005838C, 0xA5A5A5A5);
  rf_call("StClearRing");
  ASSERT_EQ(status.calls.size(), 1u);
  EXPECT_EQ((std::vector<u32>{status.calls[0].a[0], status.calls[0].a[1]}), (std::vector<u32>{0, 24}));
  EXPECT_EQ(status.calls[0].sp, RF_SP - 24);
  for (u32 a : {0x8005AB04u, 0x8005AAFCu, 0x8005AAF4u, 0x80059180u, 0x80058E48u, 0x80058368u})
    EXPECT_EQ(rf_rd32(a), 0u) << std::hex << a;
  EXPECT_EQ(rf_rd32(0x8005838C), 0xA5A50000u) << "the sector count is a halfword";
}

TEST_F(SmallResets, Init3DClearsTheWholeFarColour) {
  rf_mock(0x8001F8F4);
  rf_mock(0x8002E34C);
  for (int r = 21; r <= 23; r++) gte_write_ctrl(r, 0x1234 + r);
  rf_call("GsInit3D");
  for (int r = 21; r <= 23; r++) EXPECT_EQ(gte_read_ctrl(r), 0u) << "control " << r;
}

TEST_F(SmallResets, LibraryFillWritesExactlyItsCountOfLowBytes) {
  constexpr u32 D = 0x80100000;
  for (u32 n : {0u, 1u, 5u, 256u}) {
    for (u32 i = 0; i < 260; i++) rf_wr8(D + i, 0x11);
    rf_args({D, 0x1FE, n});
    rf_call("gpu_memset");
    for (u32 i = 0; i < n; i++) ASSERT_EQ(rf_rd8(D + i), 0xFE) << n << " at " << i;
    EXPECT_EQ(rf_rd8(D + n), 0x11) << n << ": the byte after";
  }
}

// ---- The long-coordinate view: its two root paths on each side of 13 leading zeros ------

using RefView = RfFixture;

TEST_F(RefView, RootPathChangesAtThirteenLeadingZeros) {
  constexpr u32 RV = 0x80100000, LZC = 0x80031374, SQRT12 = 0x800310E4, ROOT0 = 0x8001F97C, AXIS = 0x8002FEE0;
  auto isqrt = [](u64 v) {
    u64 r = 0;
    while ((r + 1) * (r + 1) <= v) r++;
    return (u32)r;
  };
  // Viewpoint 0, reference (300, 400, 0): squares 90000 and 160000 of 250000.
  for (u32 k : {11u, 12u, 13u}) {
    SCOPED_TRACE(testing::Message() << k << " leading zeros");
    rf_mocks().clear();
    rf_calls.clear();
    for (u32 a : {0x8002FE28u, 0x8002EB20u, 0x8001FD4Cu}) rf_mock(a);
    rf_mock(LZC, {k});
    rf_mock(SQRT12, {}, [isqrt](RfMock &m) { zel_mach->cpu.r[2] = isqrt((u64)m.calls.back().a[0] * 4096); });
    rf_mock(ROOT0, {}, [isqrt](RfMock &m) { zel_mach->cpu.r[2] = isqrt(m.calls.back().a[0]); });
    rf_mock(AXIS);
    for (u32 i = 0; i < 8; i++) rf_wr32(RV + 4 * i, 0);
    rf_wr32(RV + 12, 300);
    rf_wr32(RV + 16, 400);
    rf_args({RV});
    EXPECT_EQ(rf_call("GsSetRefView2L"), 0u);
    const u32 SP = RF_SP - 184, X = 'x', Y = 'y', NEG4096 = (u32)-4096;
    std::vector<Want> want;
    if (k < 13)
      want = {{SQRT12, {(160000u << k) / (250000u >> (12 - k))}},
              {SQRT12, {(90000u << k) / (250000u >> (12 - k))}},
              {AXIS, {SP + 48, 3276, 2457, X}},
              {SQRT12, {(90000u << k) / (90000u >> (12 - k))}},
              {SQRT12, {0}},
              {AXIS, {SP + 48, NEG4096, 0, Y}}};
    else
      want = {{ROOT0, {250000}}, {ROOT0, {90000}}, {ROOT0, {250000}}, {AXIS, {SP + 48, 3276, 2457, X}},
              {ROOT0, {90000}}, {ROOT0, {90000}}, {AXIS, {SP + 48, NEG4096, 0, Y}}};
    std::vector<RfCall> seen;
    for (const RfCall &c : rf_calls)
      if (c.addr == SQRT12 || c.addr == ROOT0 || c.addr == AXIS) seen.push_back(c);
    rf_calls = seen;
    expect_calls(want, SP, "GsSetRefView2L");
  }
}

// ---- Small entries: their one call, their mode words ----------------------------------

using SmallEntries = RfFixture;

TEST_F(SmallEntries, TransferModeIsInputOutputOnlyForOne) {
  for (u32 mode : {0u, 1u, 2u, 0xFFFFFFFFu}) {
    rf_wr32(0x8004FC24, 0xA5A5A5A5);
    rf_args({mode});
    EXPECT_EQ(rf_call("SpuSetTransferMode"), mode == 1 ? 1u : 0u) << mode;
    EXPECT_EQ(rf_rd32(0x8004FC24), mode == 1 ? 1u : 0u) << mode;
  }
}

TEST_F(SmallEntries, ProjectionSetsTheScreenDistanceAndSectorReadsAnswerSuccess) {
  RfMock &screen = rf_mock(0x8002EF30);
  rf_mock(0x8002E34C);
  rf_args({1000});
  rf_call("GsSetProjection");
  ASSERT_EQ(screen.calls.size(), 1u);
  EXPECT_EQ(screen.calls[0].a[0], 1000u);
  EXPECT_EQ(screen.calls[0].sp, RF_SP);

  rf_calls.clear();
  rf_mock(0x80042620, {0, 1, 0xFFFFFFFF});
  for (u32 want : {1u, 0u, 0u}) {
    rf_args({0x80100000, 512});
    EXPECT_EQ(rf_call("CdGetSector"), want);
  }
  expect_calls({{0x80042620, {0x80100000, 512}}, {0x80042620, {0x80100000, 512}}, {0x80042620, {0x80100000, 512}}},
               RF_SP - 24, "CdGetSector");
}

TEST_F(GteCases, FourVertexProjectionOrsBothFlags) {
  vertex(V, 10, 10, -999);  // depth 1: the divide overflows
  vertex(V + 8, 20, 0, 0);
  vertex(V + 16, 0, 20, 0);
  vertex(V + 24, 30, 30, 0);
  const u32 S = 0x80100500;
  poison(S, 8);
  rf_args({V, V + 8, V + 16, V + 24, S, S + 4, S + 8, S + 12, S + 16, F});
  EXPECT_EQ(rf_call("RotTransPers4"), 250u) << "SZ3 1000 / 4";
  u32 flag = rf_rd32(F);
  EXPECT_NE(flag & 0x00020000u, 0u) << std::hex << flag << ": the first three vertices' divide overflow";
  EXPECT_EQ(rf_rd32(S + 12), (30u << 16) | 30u);
  // The fourth alone overflowing is kept as well.
  vertex(V, 10, 10, 0);
  vertex(V + 24, 30, 30, -999);
  rf_args({V, V + 8, V + 16, V + 24, S, S + 4, S + 8, S + 12, S + 16, F});
  rf_call("RotTransPers4");
  EXPECT_NE(rf_rd32(F) & 0x00020000u, 0u);
}

// Every output: the first three screen words from the triple projection, the
// fourth's and the depth cue from the single one (v3 twice as deep as the
// rest, so a cue taken from the triple would differ).
TEST_F(GteCases, FourVertexProjectionWritesEachScreenWordAndTheFourthsCue) {
  gte_write_ctrl(27, 0x10);  // DQA: the cue is 0x1000000 / depth
  gte_write_ctrl(28, 0);
  vertex(V, 10, 10, 0);
  vertex(V + 8, 20, 0, 0);
  vertex(V + 16, 0, 20, 0);
  vertex(V + 24, 30, 30, 1000);
  const u32 S = 0x80100500;
  poison(S, 8);
  rf_wr32(F, 0xCCCCCCCC);
  rf_args({V, V + 8, V + 16, V + 24, S, S + 4, S + 8, S + 12, S + 16, F});
  EXPECT_EQ(rf_call("RotTransPers4"), 500u) << "the fourth's depth 2000 / 4";
  const u32 want[5] = {(10u << 16) | 10u, 20u, 20u << 16, (15u << 16) | 15u, 0x80};
  for (u32 i = 0; i < 5; i++) EXPECT_EQ(rf_rd32(S + 4 * i), want[i]) << "output " << i;
  EXPECT_EQ(rf_rd32(S + 20), 0xCCCCCCCCu);
  EXPECT_EQ(rf_rd32(F), 0u);
}

TEST_F(SmallEntries, MatrixProductKeepsItsOrder) {
  constexpr u32 A = 0x80100000, B = 0x80100100;
  const s16 a[9] = {4096, 2048, 0, 0, 4096, 1024, 512, 0, 4096}, b[9] = {0, 4096, 0, -4096, 0, 0, 0, 0, 2048};
  for (u32 i = 0; i < 9; i++) {
    rf_wr16(A + 2 * i, (u16)a[i]);
    rf_wr16(B + 2 * i, (u16)b[i]);
  }
  rf_args({A, B});
  EXPECT_EQ(rf_call("MulMatrix"), A);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) {
      s32 want = 0;
      for (int k = 0; k < 3; k++) want += a[3 * r + k] * b[3 * k + c];
      EXPECT_EQ((s16)rf_rd16(A + 2 * (u32)(3 * r + c)), (s16)(want >> 12)) << r << "," << c;
    }
}

TEST_F(SmallEntries, NegativeColourTableInvertsEveryNonZeroColourWithTheTransparencyBit) {
  constexpr u32 STORE = 0x80029BE0, LOAD = 0x80029B7C, SYNC = 0x800298B8;
  const u16 row[6] = {0, 0x0001, 0x7FFF, 0x8000, 0x1234, 0xFFFF};
  std::vector<u16> sent;
  std::vector<std::vector<u16>> rects;
  rf_mock(STORE, {}, [&row, &rects](RfMock &m) {
    u32 r = m.calls.back().a[0], buf = m.calls.back().a[1];
    rects.push_back({rf_rd16(r), rf_rd16(r + 2), rf_rd16(r + 4), rf_rd16(r + 6)});
    for (u32 k = 0; k < 256; k++) rf_wr16(buf + 2 * k, row[k % 6]);
  });
  rf_mock(LOAD, {}, [&sent, &rects](RfMock &m) {
    u32 r = m.calls.back().a[0], buf = m.calls.back().a[1];
    rects.push_back({rf_rd16(r), rf_rd16(r + 2), rf_rd16(r + 4), rf_rd16(r + 6)});
    for (u32 k = 0; k < 256; k++) sent.push_back(rf_rd16(buf + 2 * k));
  });
  RfMock &sync = rf_mock(SYNC);
  rf_call("init_make_negative_clut");
  ASSERT_EQ(sent.size(), 256u);
  for (u32 k = 0; k < 256; k++) {
    u16 v = row[k % 6];
    EXPECT_EQ(sent[k], v ? (u16)(~v | 0x8000) : 0) << k;
  }
  EXPECT_EQ(rects, (std::vector<std::vector<u16>>{{768, 511, 256, 1}, {768, 510, 256, 1}}));
  ASSERT_EQ(sync.calls.size(), 2u);
  for (const RfCall &c : rf_calls) EXPECT_EQ(c.sp, RF_SP - 544);
}

// The attribute's fields land in the object globals before any primitive;
// an object whose first primitive is of no known kind stops after its report.
TEST_F(SmallEntries, ObjectAttributeFieldsAtTheirWidths) {
  constexpr u32 OBJ = 0x80100000, E = 0x80100100, Q = 0x80100200, WORK = 0x80100300, PRINTF = 0x80044D50;
  rf_wr32(OBJ + 8, E);
  rf_wr32(E + 16, Q);
  rf_wr32(E + 20, 1);
  rf_wr32(Q, 0xFD000001);
  struct Field {
    u32 addr, shift, mask;
  } fields[] = {{0x80058E14, 0, 7},  {0x8005837C, 3, 3},  {0x80058380, 5, 1},
                {0x80058378, 6, 1},  {0x8005AE98, 9, 7},  {0x8005AAE8, 30, 1}};
  for (u32 attr : {0x00000000u, 0x40000FFFu, 0x00000E00u, 0x00000800u, 0x00000A5Au}) {
    rf_mocks().clear();
    RfMock &print = rf_mock(PRINTF);
    rf_wr32(OBJ, attr);
    rf_args({OBJ, 0x80100400, 2, WORK});
    rf_call("GsSortObject4J");
    EXPECT_EQ(print.calls.size(), 1u) << std::hex << attr;
    for (const Field &f : fields)
      EXPECT_EQ(rf_rd32(f.addr), (attr >> f.shift) & f.mask) << std::hex << attr << " field at " << f.addr;
    u32 level = (attr >> 9) & 7;
    if (level) {
      EXPECT_EQ(rf_rd32(WORK), level) << std::hex << attr;
    }
  }
}

TEST_F(SmallEntries, ActiveBufferIsASignedHalfword) {
  for (u16 v : {(u16)0, (u16)1, (u16)0xFFFF, (u16)0x8000}) {
    rf_wr32(0x8005AE7C, 0xABCD0000u | v);
    EXPECT_EQ(rf_call("GsGetActiveBuff"), (u32)(s32)(s16)v) << v;
  }
}

TEST_F(SmallEntries, DriveCopyMovesExactlyItsCount) {
  constexpr u32 S = 0x80100000, D = 0x80100100;
  for (u32 i = 0; i < 16; i++) rf_wr8(S + i, (u8)(0x40 + i));
  for (s32 n : {0, 1, 7, -1}) {
    for (u32 i = 0; i < 16; i++) rf_wr8(D + i, 0xEE);
    rf_args({D, S, (u32)n});
    rf_call("cd_memcpy");
    for (s32 i = 0; i < 9; i++) EXPECT_EQ(rf_rd8(D + (u32)i), i < n ? 0x40 + i : 0xEE) << n << " at " << i;
  }
}

// GsMulCoord3 keeps the product in the first system, GsMulCoord2 in the
// second; both add the first's translation to the second's turned by it.
TEST_F(SmallEntries, CoordinateProductsLandInTheirOwnSystem) {
  constexpr u32 M1 = 0x80100000, M2 = 0x80100100, APPLY = 0x8001FD4C, MUL = 0x8002EB20, MUL2 = 0x8002EC30;
  for (bool three : {false, true}) {
    SCOPED_TRACE(three ? "GsMulCoord3" : "GsMulCoord2");
    rf_mocks().clear();
    rf_calls.clear();
    rf_mock(APPLY, {}, [](RfMock &m) {
      u32 out = m.calls.back().a[2];
      rf_wr32(out, 100), rf_wr32(out + 4, 200), rf_wr32(out + 8, 300);
    });
    rf_mock(MUL);
    rf_mock(MUL2);
    for (u32 k = 0; k < 3; k++) {
      rf_wr32(M1 + 20 + 4 * k, 10 + k);
      rf_wr32(M2 + 20 + 4 * k, 1000 + k);
    }
    rf_wr32(M1 + 32, 0x5A5A5A5A);
    rf_wr32(M2 + 32, 0x5A5A5A5A);
    rf_wr32(RF_SP - 48 + 28, 7);  // the frame word after the rotated translation
    rf_args({M1, M2});
    rf_call(three ? "GsMulCoord3" : "GsMulCoord2");
    const u32 SP = RF_SP - 48;
    expect_calls({{APPLY, {M1, M2 + 20, SP + 16}}, {three ? MUL : MUL2, {M1, M2}}}, SP, "product");
    u32 into = three ? M1 : M2, other = three ? M2 : M1;
    for (u32 k = 0; k < 3; k++) {
      EXPECT_EQ(rf_rd32(into + 20 + 4 * k), 100 * (k + 1) + 10 + k) << k;
      EXPECT_EQ(rf_rd32(other + 20 + 4 * k), (three ? 1000 : 10) + k) << "the other system's translation";
    }
    EXPECT_EQ(rf_rd32(M1 + 32), 0x5A5A5A5Au) << "three translation words, no more";
    EXPECT_EQ(rf_rd32(M2 + 32), 0x5A5A5A5Au);
  }
}

TEST_F(SmallEntries, GraphicsParametersLeaveTheLightAndColourMatricesEmpty) {
  constexpr u32 LIGHT = 0x80058E70, COLOUR = 0x80058F60, SCREEN = 0x80059288;
  for (u32 a : {LIGHT, COLOUR, SCREEN})
    for (u32 i = 0; i < 32; i += 4) rf_wr32(a + i, 0xA5A5A5A5);
  rf_wr16(0x80059160 + 18, 0x7E57);  // the identity's pad: not the routine's, copied with it
  rf_args({320, 240});
  rf_call("gs_init_params");
  EXPECT_EQ(rf_rd16(0x80059160 + 18), 0x7E57);
  for (u32 a : {LIGHT, COLOUR, SCREEN}) EXPECT_EQ(rf_rd16(a + 18), 0x7E57) << std::hex << a;
  for (u32 a : {LIGHT, COLOUR})
    for (u32 i = 0; i < 32; i += 2) {
      if (i == 18) continue;  // the pad is the identity's
      EXPECT_EQ(rf_rd16(a + i), 0u) << std::hex << a << "+" << i;
    }
  const u16 want[9] = {4096, 0, 0, 0, (u16)((240 << 14) / 320 / 3), 0, 0, 0, 4096};
  for (u32 i = 0; i < 9; i++) EXPECT_EQ(rf_rd16(SCREEN + 2 * i), want[i]) << "screen element " << i;
  for (u32 i = 20; i < 32; i += 4) EXPECT_EQ(rf_rd32(SCREEN + i), 0u);
}

// The graphics set-up starts drawing into buffer 0, set before the
// parameters and the buffer's clip and offset are computed from it.
TEST_F(SmallEntries, GraphicsSetUpStartsOnBufferZero) {
  std::vector<u16> seen;
  auto take = [&seen](RfMock &) { seen.push_back(rf_rd16(0x8005AE7C)); };
  for (u32 a : {0x8002DCA0u, 0x8002F7D4u, 0x8002DE88u, 0x8002E36Cu, 0x8002E238u}) rf_mock(a, {}, take);
  rf_wr32(0x8005AE7C, 0xABCD0001);
  rf_args({320, 240, 0, 0, 0});
  rf_call("GsInitGraph");
  EXPECT_EQ(seen, (std::vector<u16>{1, 1, 0, 0, 0}));
  EXPECT_EQ(rf_rd32(0x8005AE7C), 0xABCD0000u) << "a halfword";
}

TEST_F(GteCases, FourVertexClipOrsTheFirstFlagIntoTheLast) {
  const u32 VS = 0x80101000;
  vertex(VS, 0, 0, 0);
  vertex(VS + 8, 20, 0, -999);  // depth 1: the divide overflows, still clockwise
  vertex(VS + 16, 0, 100, 0);
  vertex(VS + 24, 100, 100, 0);
  poison(OUT, 8);
  rf_args({VS, VS + 8, VS + 16, VS + 24, OUT, OUT + 4, OUT + 8, OUT + 12, OUT + 16, OUT + 20, OUT + 24});
  EXPECT_GT((s32)rf_call("RotAverageNclip4"), 0);
  EXPECT_NE(rf_rd32(OUT + 24) & 0x00020000u, 0u) << std::hex << rf_rd32(OUT + 24);
}

}  // namespace
