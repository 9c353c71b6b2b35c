// The CD library's interrupt decoding and position conversions, the waits'
// order of states, the streaming ring's hand-out and release, the sound
// library's key status and the card patches, on fixture data.
#include "rf_harness.h"

namespace {

constexpr u32 REG = 0x1F801800u;

class SysDrv : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    for (u32 k = 0; k < 4; k++) rf_wr32(0x80050448 + 4 * k, REG + k);
  }
  // One interrupt of the given kind with the given answer bytes. The
  // reports of an unknown kind reach mocks, not empty memory.
  u32 intr(u32 kind, std::vector<u32> answer) {
    for (u32 a : {0x80044C88u, 0x80044D50u}) {
      bool mocked = false;
      for (const RfMock &m : rf_mocks()) mocked |= m.addr == a;
      if (!mocked) rf_mock(a);
    }
    rf_io_script.clear();
    // More flag reads that differ, then none: a settling loop that never
    // stops on its kind ends on them instead of spinning on a repeated value.
    rf_io_script.push_back({REG + 3, {kind, kind, 6, 7, 0}});
    std::vector<u32> more;
    for (size_t i = 0; i < answer.size(); i++) more.push_back(0x20);
    more.push_back(0);
    rf_io_script.push_back({REG + 0, more});
    rf_io_script.push_back({REG + 1, answer});
    rf_io_begin();
    u32 r = rf_call("CD_getintr");
    rf_io_end();
    return r;
  }
};

TEST_F(SysDrv, PositionsAndSectorNumbers) {
  struct Case {
    u32 sector;
    u8 m, s, f;
  } cases[] = {{0, 0x00, 0x02, 0x00}, {1, 0x00, 0x02, 0x01}, {74, 0x00, 0x02, 0x74}, {75, 0x00, 0x03, 0x00},
               {4350, 0x01, 0x00, 0x00}, {329849, 0x73, 0x19, 0x74}};
  constexpr u32 P0 = 0x80100000u;
  for (const Case &c : cases) {
    rf_wr32(P0, 0xAA000000);
    rf_args({c.sector, P0});
    EXPECT_EQ(rf_call("CdIntToPos"), P0);
    EXPECT_EQ(rf_rd32(P0), (u32)c.m | (u32)c.s << 8 | (u32)c.f << 16 | 0xAA000000u) << c.sector << ": fourth byte kept";
    rf_args({P0});
    EXPECT_EQ(rf_call("CdPosToInt"), c.sector);
  }
}

// The drive's volume registers: index 2 then 3 selected in register 0, each
// byte of the array to its register, 0x20 to apply; the start-up volumes
// with the sound chip's CD levels set only when both inputs read 0.
TEST_F(SysDrv, DriveVolumesThroughTheRegisters) {
  auto W8 = [](u32 a, u32 v) { return RfIo{a, v, 1, 1}; };
  auto vol_writes = [&](u32 ll, u32 lr, u32 rr, u32 rl) {
    return std::vector<RfIo>{W8(REG + 0, 2), W8(REG + 2, ll), W8(REG + 3, lr), W8(REG + 0, 3),
                             W8(REG + 1, rr), W8(REG + 2, rl), W8(REG + 3, 0x20)};
  };
  constexpr u32 V = 0x80100000u, SPU = 0x80101000u;
  rf_wr32(V, 0x44332211);
  rf_io_begin();
  rf_args({V});
  EXPECT_EQ(rf_call("CD_vol"), 0u);
  EXPECT_EQ(rf_io_log(), vol_writes(0x11, 0x22, 0x33, 0x44));
  rf_io_end();
  RfMock &vol = rf_mock(0x8004201C);
  rf_args({V});
  EXPECT_EQ(rf_call("CdMix"), 1u);
  ASSERT_EQ(vol.calls.size(), 1u);
  EXPECT_EQ(vol.calls[0].a[0], V);
  EXPECT_EQ(vol.calls[0].sp, RF_SP - 24);

  rf_wr32(0x8005045C, SPU);
  struct Case {
    u16 in_l, in_r;
    bool levels;
  } cases[] = {{0, 0, true}, {1, 0, false}, {0, 0x8000, false}};
  for (const Case &c : cases) {
    for (u32 o = 0x180; o < 0x1C0; o += 2) rf_wr16(SPU + o, 0x1234);
    rf_wr16(SPU + 0x1B8, c.in_l);
    rf_wr16(SPU + 0x1BA, c.in_r);
    rf_io_begin();
    EXPECT_EQ(rf_call("CD_initvol"), 0u);
    EXPECT_EQ(rf_io_log(), vol_writes(0x80, 0, 0x80, 0)) << c.in_l << " " << c.in_r;
    rf_io_end();
    const u16 level = c.levels ? 0x3FFF : 0x1234;
    EXPECT_EQ(rf_rd16(SPU + 0x180), level) << c.in_l << " " << c.in_r;
    EXPECT_EQ(rf_rd16(SPU + 0x182), level) << c.in_l << " " << c.in_r;
    EXPECT_EQ(rf_rd16(SPU + 0x1B0), 0x3FFFu);
    EXPECT_EQ(rf_rd16(SPU + 0x1B2), 0x3FFFu);
    EXPECT_EQ(rf_rd16(SPU + 0x1AA), 0xC001u);
  }
}

// A read's set-up: the words per sector by the mode's size bits, the mode
// kept with 0x20 added, the callbacks taken off and kept, a pause first
// while the drive reads, seeks or plays, and the result of the first try.
TEST_F(SysDrv, ReadSetUpByModeAndDriveStatus) {
  constexpr u32 MODE = 0x800504A8, WORDS = 0x800504AC, COUNT = 0x8005049C, BUFA = 0x800504A0;
  constexpr u32 START = 0x800504B8, OLD_SYNC = 0x800504C0, OLD_READY = 0x800504C4;
  constexpr u32 SYNC_CB = 0x80040B4C, READY_CB = 0x80040B64, STATUS = 0x800409C0, VSYNC = 0x8003BE30;
  constexpr u32 PAUSE = 0x80040DE0, RETRY = 0x800433E8;
  struct Case {
    u32 mode, status, retry;
    u32 words, result;
    bool pause;
  } cases[] = {
      {0x00, 0x02, 1, 512, 1, false},  {0x80, 0x20, 5, 512, 1, true},   {0x10, 0x40, 0, 582, 0, true},
      {0x20, 0x80, 1, 585, 1, true},   {0x30, 0x1F, 0xFFFFFFFF, 582, 0, false},
  };
  for (const Case &c : cases) {
    rf_mocks().clear();
    rf_calls.clear();
    rf_mock(SYNC_CB, {0x80070010});
    rf_mock(READY_CB, {0x80070020});
    rf_mock(VSYNC, {4321});
    rf_mock(STATUS, {c.status});
    RfMock &pause = rf_mock(PAUSE);
    RfMock &retry = rf_mock(RETRY, {c.retry});
    rf_args({7, 0x80120000, c.mode});
    EXPECT_EQ(rf_call("CdRead"), c.result) << std::hex << c.mode;
    EXPECT_EQ(rf_rd32(WORDS), c.words) << std::hex << c.mode;
    EXPECT_EQ(rf_rd32(MODE), c.mode | 0x20) << std::hex << c.mode;
    EXPECT_EQ(rf_rd32(COUNT), 7u);
    EXPECT_EQ(rf_rd32(BUFA), 0x80120000u);
    EXPECT_EQ(rf_rd32(OLD_SYNC), 0x80070010u);
    EXPECT_EQ(rf_rd32(OLD_READY), 0x80070020u);
    EXPECT_EQ(rf_rd32(START), 4321u);
    ASSERT_EQ(pause.calls.size(), c.pause ? 1u : 0u) << "status " << std::hex << c.status;
    if (c.pause) {
      for (int k = 0; k < 3; k++) EXPECT_EQ(pause.calls[0].a[k], k == 0 ? 9u : 0u);
    }
    ASSERT_EQ(retry.calls.size(), 1u);
    EXPECT_EQ(retry.calls[0].a[0], 0u);
    std::vector<u32> order;
    for (const RfCall &k : rf_calls) {
      order.push_back(k.addr);
      EXPECT_EQ(k.sp, RF_SP - 24) << std::hex << k.addr;
    }
    std::vector<u32> want = {SYNC_CB, READY_CB, VSYNC, STATUS};
    if (c.pause) want.push_back(PAUSE);
    want.push_back(RETRY);
    EXPECT_EQ(order, want) << std::hex << c.mode;
    EXPECT_EQ(rf_calls[0].a[0], 0u);
    EXPECT_EQ(rf_calls[1].a[0], 0u);
    EXPECT_EQ(rf_calls[2].a[0], 0xFFFFFFFFu);
  }
}

// The answer is read while the drive has bytes, eight at most; an error
// hands all eight to both results.
TEST_F(SysDrv, AnswerIsReadUpToItsEighthByte) {
  for (u32 n : {7u, 8u, 9u}) {
    std::vector<u32> answer;
    for (u32 i = 0; i < n; i++) answer.push_back(i ? 0x11 * i : 0x03);
    for (u32 i = 0; i < 8; i++) rf_wr8(0x80054FD8 + i, 0xEE);
    EXPECT_EQ(intr(5, answer), 6u);
    u32 hi = 0;
    for (u32 i = 4; i < 8; i++) hi |= (i < n ? 0x11 * i : 0) << (8 * (i - 4));
    EXPECT_EQ(rf_rd32(0x80054FD8), 0x33221103u) << n;
    EXPECT_EQ(rf_rd32(0x80054FDC), hi) << n << " answer bytes";
  }
}

TEST_F(SysDrv, InterruptKindsAndStates) {
  // Data ready with a one-byte answer: the error bits do not count.
  EXPECT_EQ(intr(1, {0x11}), 4u);
  EXPECT_EQ(rf_rd8(0x80050461), 1);
  EXPECT_EQ(intr(1, {0x11, 0x00}), 4u);
  EXPECT_EQ(rf_rd8(0x80050461), 5);
  // Acknowledge of a command whose acknowledge carries no status.
  rf_wr32(0x80050194, 0x02);
  rf_wr8(0x800501A5, 0x09);
  rf_wr32(0x80050248 + 4 * 0x09, 1);
  rf_wr32(0x8005019C, 0);
  EXPECT_EQ(intr(3, {0x13}), 1u);
  EXPECT_EQ(rf_rd32(0x80050194), 0x02u) << "status unchanged";
  EXPECT_EQ(rf_rd8(0x80050460), 3) << "completion to follow, no error";
  // The shell opening is counted once.
  rf_wr32(0x80050348 + 4 * 0x09, 1);
  EXPECT_EQ(intr(2, {0x12}), 2u);
  EXPECT_EQ(intr(2, {0x12}), 2u);
  EXPECT_EQ(rf_rd32(0x8005019C), 1u);
  EXPECT_EQ(rf_rd8(0x80050460), 5);
  // Error: both states, both results, and the answer's remaining bytes zero.
  for (u32 i = 0; i < 8; i++) rf_wr8(0x80054FD8 + i, 0xEE);
  EXPECT_EQ(intr(5, {0x03, 0x80}), 6u);
  EXPECT_EQ(rf_rd8(0x80050460), 5);
  EXPECT_EQ(rf_rd8(0x80050461), 5);
  EXPECT_EQ(rf_rd32(0x80054FD8), 0x8003u);
  EXPECT_EQ(rf_rd32(0x80054FDC), 0u);
  // Nothing pending: only the flag register is read.
  rf_io_script.clear();
  rf_io_begin();
  EXPECT_EQ(rf_call("CD_getintr"), 0u);
  rf_io_end();
  EXPECT_EQ(rf_io_log().size(), 2u);
}

// Each kind against every state byte, result buffer, register write and
// report it may touch: the ones it should set and the ones it must leave.
TEST_F(SysDrv, EachKindSetsItsStatesResultsAndReports) {
  constexpr u32 CMD = 0x0B, NAME = 0x80019000;
  constexpr u8 K = 0xEE;  // a state byte left alone
  enum { SYNC = 1, READY = 2, END = 4 };
  struct Case {
    std::vector<u32> flags;  // register 3 reads: the kind, then the settling reads
    std::vector<u32> answer;
    u32 two_answers, ack_status;
    s32 debug;
    u32 v0;
    u8 sync, ready, end;
    u32 results;     // buffers given the answer
    bool no_data;    // register 0 and 3 cleared after the acknowledge
    int reports;     // 0 none, 1 error report, 2 unknown kind
    bool status;     // status and its argument taken from the answer
  } cases[] = {
      {{1, 1}, {0x01, 0x22}, 0, 1, 0, 4, K, 5, K, READY, true, 0, true},
      {{1, 1}, {0x20, 0x22}, 0, 1, 0, 4, K, 1, K, READY, true, 0, true},
      {{2, 2}, {0x20, 0x22}, 0, 1, 0, 2, 2, K, K, SYNC, false, 0, true},
      {{2, 2}, {0x04, 0x22}, 0, 1, 0, 2, 5, K, K, SYNC, false, 0, true},
      {{3, 3}, {0x08, 0x22}, 1, 1, 0, 2, 5, K, K, SYNC, false, 0, true},
      {{3, 3}, {0x20, 0x22}, 1, 1, 0, 1, 3, K, K, SYNC, false, 0, true},
      {{3, 3}, {0x20, 0x22}, 0, 1, 0, 2, 2, K, K, SYNC, false, 0, true},
      {{3, 3}, {0x01, 0x22}, 0, 0, 0, 2, 2, K, K, SYNC, false, 0, false},
      {{4, 4}, {0x01, 0x22}, 0, 1, 0, 4, K, 4, 4, READY | END, false, 0, true},
      {{5, 5}, {0x01, 0x22}, 0, 1, 0, 6, 5, 5, K, SYNC | READY, false, 0, true},
      {{5, 5}, {0x01, 0x22}, 0, 1, 1, 6, 5, 5, K, SYNC | READY, false, 1, true},
      {{5, 5}, {0x01, 0x22}, 0, 1, -1, 6, 5, 5, K, SYNC | READY, false, 0, true},
      {{6, 6}, {0x20, 0x22}, 0, 1, 0, 0, K, K, K, 0, false, 2, true},
      {{7, 7}, {0x20, 0x22}, 0, 1, 0, 0, K, K, K, 0, false, 2, true},
      // The kind changes while it settles: the second read of a pair is taken.
      {{3, 1, 2, 2}, {0x20, 0x22}, 1, 1, 0, 2, 2, K, K, SYNC, false, 0, true},
  };
  RfMock &printf = rf_mock(0x80044D50);
  RfMock &puts = rf_mock(0x80044C88);
  rf_wr8(0x800501A5, CMD);
  rf_wr32(0x800501A8 + 4 * CMD, NAME);
  for (const Case &c : cases) {
    printf.calls.clear();
    puts.calls.clear();
    rf_wr32(0x80050248 + 4 * CMD, c.two_answers);
    rf_wr32(0x80050348 + 4 * CMD, c.ack_status);
    rf_wr32(0x80050190, (u32)c.debug);
    rf_wr32(0x80050194, 0x77);
    rf_wr32(0x80050198, 0x66);
    for (u32 i = 0; i < 3; i++) rf_wr8(0x80050460 + i, K);
    for (u32 i = 0; i < 24; i++) rf_wr8(0x80054FD0 + i, K);
    rf_io_script.clear();
    std::vector<u32> flags = c.flags;
    for (u32 f : {6u, 7u, 0u}) flags.push_back(f);
    rf_io_script.push_back({REG + 3, flags});
    rf_io_script.push_back({REG + 0, {0x20, 0x20, 0}});
    rf_io_script.push_back({REG + 1, c.answer});
    rf_io_begin();
    EXPECT_EQ(rf_call("CD_getintr"), c.v0) << c.flags[0];
    rf_io_end();
    const std::string at = "kind " + std::to_string(c.flags.back()) + " answer " + std::to_string(c.answer[0]);
    EXPECT_EQ(rf_rd8(0x80050460), c.sync) << at;
    EXPECT_EQ(rf_rd8(0x80050461), c.ready) << at;
    EXPECT_EQ(rf_rd8(0x80050462), c.end) << at;
    const u32 word0 = c.answer[0] | c.answer[1] << 8;
    for (u32 b = 0; b < 3; b++) {
      u32 at_b = 0x80054FD0 + 8 * b;
      bool given = (c.results >> b) & 1;
      EXPECT_EQ(rf_rd32(at_b), given ? word0 : 0xEEEEEEEEu) << at << " buffer " << b;
      EXPECT_EQ(rf_rd32(at_b + 4), given ? 0u : 0xEEEEEEEEu) << at << " buffer " << b;
    }
    EXPECT_EQ(rf_rd32(0x80050194), c.status ? c.answer[0] : 0x77u) << at;
    EXPECT_EQ(rf_rd32(0x80050198), c.status ? c.answer[1] : 0x66u) << at;
    std::vector<RfIo> writes, want = {{REG + 0, 1, 1, 1}, {REG + 0, 1, 1, 1}, {REG + 3, 7, 1, 1}, {REG + 2, 7, 1, 1}};
    if (c.no_data) {
      want.push_back({REG + 0, 0, 1, 1});
      want.push_back({REG + 3, 0, 1, 1});
    }
    for (const RfIo &io : rf_io_log())
      if (io.write) writes.push_back(io);
    EXPECT_EQ(writes, want) << at;
    size_t prints = c.reports == 1 ? 2 : c.reports == 2 ? 1 : 0;
    ASSERT_EQ(printf.calls.size(), prints) << at;
    ASSERT_EQ(puts.calls.size(), c.reports == 2 ? 1u : 0u) << at;
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 48) << at;
    if (c.reports == 1) {
      EXPECT_EQ(printf.calls[0].a[0], 0x80011D28u);
      EXPECT_EQ(printf.calls[1].a[0], 0x80011D34u);
      EXPECT_EQ(printf.calls[1].a[1], NAME);
      EXPECT_EQ(printf.calls[1].a[2], c.answer[0]);
      EXPECT_EQ(printf.calls[1].a[3], c.answer[1]);
    } else if (c.reports == 2) {
      EXPECT_EQ(puts.calls[0].a[0], 0x80011D50u);
      EXPECT_EQ(printf.calls[0].a[0], 0x80011D64u);
      EXPECT_EQ(printf.calls[0].a[1], c.flags.back());
    }
    rf_calls.clear();
  }
}

// The handler serves every answer from its 40-byte frame, each callback
// with the state byte as it stands, and puts the interrupted index back.
TEST_F(SysDrv, InterruptHandlerServesEachAnswerAndRestoresTheIndex) {
  constexpr u32 GETINTR = 0x8004112C, READY = 0x80070000, SYNC = 0x80071000;
  rf_mock(GETINTR, {6, 2, 4, 0});
  rf_mock(READY);
  rf_mock(SYNC);
  rf_wr32(0x80050184, SYNC);
  rf_wr32(0x80050188, READY);
  rf_wr8(0x80050460, 5);
  rf_wr8(0x80050461, 4);
  rf_io_script = {{REG + 0, {0x1A}}};
  rf_io_begin();
  rf_call("CD_intr_handler");
  rf_io_end();
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{{REG + 0, 0x1A, 1, 0}, {REG + 0, 2, 1, 1}}));
  const std::vector<std::vector<u32>> want = {{GETINTR}, {READY, 4, 0x80054FD8}, {SYNC, 5, 0x80054FD0},
                                              {GETINTR}, {SYNC, 5, 0x80054FD0},  {GETINTR},
                                              {READY, 4, 0x80054FD8}, {GETINTR}};
  ASSERT_EQ(rf_calls.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(rf_calls[i].addr, want[i][0]) << i;
    if (want[i].size() > 1) {
      EXPECT_EQ(rf_calls[i].a[0], want[i][1]) << i;
      EXPECT_EQ(rf_calls[i].a[1], want[i][2]) << i;
    }
    EXPECT_EQ(rf_calls[i].sp, RF_SP - 40) << i;
  }
}

// By kind: an acknowledge (1) calls neither callback, 2 the completion one,
// 4 the data one, 6 both; a callback word of 0 is skipped; any index comes back.
TEST_F(SysDrv, InterruptLoopCallsByKindOnlyTheCallbacksSet) {
  constexpr u32 GETINTR = 0x8004112C, READY = 0x80070000, SYNC = 0x80071000;
  struct Case {
    std::vector<u32> kinds;
    u32 sync_cb, ready_cb, reg0;
    std::vector<u32> calls;  // callbacks called, in order
  } cases[] = {{{1, 0}, SYNC, READY, 0x1B, {}},          {{2, 0}, SYNC, READY, 0x19, {SYNC}},
               {{4, 0}, SYNC, READY, 0x18, {READY}},     {{6, 0}, SYNC, READY, 0x1F, {READY, SYNC}},
               {{6, 0}, 0, READY, 0x1A, {READY}},        {{6, 0}, SYNC, 0, 0x1A, {SYNC}},
               {{0}, SYNC, READY, 0x1A, {}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "kinds " << c.kinds[0] << " sync " << c.sync_cb << " ready " << c.ready_cb);
    rf_mocks().clear();
    rf_calls.clear();
    rf_mock(GETINTR, c.kinds);
    rf_mock(READY);
    rf_mock(SYNC);
    rf_mock(0);  // a call through a callback word of 0 would land here
    rf_wr32(0x80050184, c.sync_cb);
    rf_wr32(0x80050188, c.ready_cb);
    rf_io_script = {{REG + 0, {c.reg0}}};
    rf_io_begin();
    rf_call("CD_intr_handler");
    rf_io_end();
    EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{{REG + 0, c.reg0, 1, 0}, {REG + 0, c.reg0 & 3, 1, 1}}));
    std::vector<u32> called;
    u32 polls = 0;
    for (const RfCall &k : rf_calls) {
      if (k.addr == GETINTR) polls++;
      else called.push_back(k.addr);
    }
    EXPECT_EQ(called, c.calls);
    EXPECT_EQ(polls, (u32)c.kinds.size());
  }
}

// The flush acknowledges until no kind is left, then sets the three states
// with a halfword and a byte, clears the request and restores the delay.
TEST_F(SysDrv, FlushAcknowledgesEveryPendingInterrupt) {
  constexpr u32 COM = 0x1F801020;
  rf_wr32(0x80050458, COM);
  rf_wr32(0x80050460, 0xEEEEEEEE);
  rf_io_script = {{REG + 3, {0x0D, 0x0B, 0x18}}};
  rf_io_begin();
  EXPECT_EQ(rf_call("CD_flush"), 0x1325u);
  rf_io_end();
  auto W8 = [](u32 a, u32 v) { return RfIo{a, v, 1, 1}; };
  auto R3 = [](u32 v) { return RfIo{REG + 3, v, 1, 0}; };
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{W8(REG, 1), R3(0x0D), W8(REG, 1), W8(REG + 3, 7), W8(REG + 2, 7),
                                            R3(0x0B), W8(REG, 1), W8(REG + 3, 7), W8(REG + 2, 7), R3(0x18),
                                            W8(REG, 0), W8(REG + 3, 0), {COM, 0x1325, 4, 1}}));
  EXPECT_EQ(rf_rd32(0x80050460), 0xEE000002u) << "sync 2, ready 0, end 0, the next byte kept";
}

TEST_F(SysDrv, ReadyWaitGivesTheDataEndFirst) {
  rf_mock(0x8003BE30, {100});
  rf_mock(0x8003C168, {0});
  rf_wr8(0x80050461, 1);
  rf_wr8(0x80050462, 4);
  rf_wr32(0x80054FE0, 0x11223344);
  rf_args({1, 0x80100000});
  EXPECT_EQ(rf_call("CD_ready"), 4u);
  EXPECT_EQ(rf_rd32(0x80100000), 0x11223344u);
  EXPECT_EQ(rf_rd8(0x80050461), 1) << "the data state waits for the next call";
  rf_args({1, 0});
  EXPECT_EQ(rf_call("CD_ready"), 1u);
  rf_args({1, 0});
  EXPECT_EQ(rf_call("CD_ready"), 0u) << "test mode, nothing yet";
  // The completion wait turns an error into 2 after reporting it once.
  rf_wr8(0x80050460, 5);
  rf_args({0, 0});
  EXPECT_EQ(rf_call("CD_sync"), 5u);
  EXPECT_EQ(rf_rd8(0x80050460), 2);
}

// Each wait hands its state's eight answer bytes to the caller's buffer,
// and not a byte more (the answers lie next to each other).
TEST_F(SysDrv, WaitsCopyTheirAnswersEightBytes) {
  constexpr u32 OUT = 0x80100000;
  rf_mock(0x8003BE30, {100});
  rf_mock(0x8003C168, {0});
  for (u32 i = 0; i < 32; i++) rf_wr8(0x80054FD0 + i, (u8)(0x40 + i));
  struct Case {
    const char *entry;
    u32 ready, state, answer, want;
  } cases[] = {{"CD_sync", 0, 0x80050460, 0x80054FD0, 2},
               {"CD_ready", 1, 0x80050462, 0x80054FE0, 4},
               {"CD_ready", 1, 0x80050461, 0x80054FD8, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    for (u32 i = 0; i < 12; i++) rf_wr8(OUT + i, 0xEE);
    rf_wr8(c.state, (u8)c.want);
    rf_args({c.ready, OUT});
    EXPECT_EQ(rf_call(c.entry), c.want);
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd8(OUT + i), rf_rd8(c.answer + i)) << i;
    for (u32 i = 8; i < 12; i++) EXPECT_EQ(rf_rd8(OUT + i), 0xEE) << i;
  }
  // Without a buffer (a1 = 0) the answer goes nowhere: not to address 0.
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "no buffer " << c.answer);
    for (u32 i = 0; i < 8; i++) rf_wr8(i, 0xEE);
    rf_wr8(c.state, (u8)c.want);
    rf_args({c.ready, 0});
    EXPECT_EQ(rf_call(c.entry), c.want);
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd8(i), 0xEE) << i;
  }
}

TEST_F(SysDrv, WaitTimesOutAfter960Blanks) {
  u32 t = 0;
  rf_mock(0x8003BE30, {}, [&t](RfMock &) { zel_mach->cpu.r[2] = t++ * 100; });
  rf_mock(0x8003C168, {0});
  RfMock &puts = rf_mock(0x80044C88);
  RfMock &printf = rf_mock(0x80044D50);
  RfMock &flush = rf_mock(0x800420A4);
  rf_wr8(0x80050460, 0);
  rf_args({0, 0});
  EXPECT_EQ(rf_call("CD_sync"), (u32)-1);
  EXPECT_EQ(puts.calls.size(), 1u);
  ASSERT_EQ(printf.calls.size(), 1u);
  EXPECT_EQ(printf.calls[0].a[1], 0x80011D84u) << "the waiting routine's name";
  EXPECT_EQ(flush.calls.size(), 1u);
}

// The wait gives up on the first round past its deadline (960 blanks after
// its start: the 960th still waits) or after 0x3C0000 polls (the count
// before a round's increment must exceed it), and reports which wait, which
// command and which states were pending.
TEST_F(SysDrv, WaitGivesUpPastItsDeadlineOrItsPollCount) {
  constexpr u32 POLLS = 0x80054FECu, PUTS = 0x80044C88u, PRINTF = 0x80044D50u, FLUSH = 0x800420A4u;
  constexpr u32 CHECK = 0x8003C168u, VSYNC = 0x8003BE30u;
  struct Case {
    const char *entry;
    std::vector<u32> times;  // vsync_wait's answers, the last repeating
    u32 polls;               // the count the first round's check leaves, 0 = as counted
    u32 rounds;              // rounds that waited before the one that gave up
  } cases[] = {{"CD_sync", {5000, 5960, 5961}, 0, 1},       {"CD_sync", {5000, 5960, 5960, 5961}, 0, 2},
               {"CD_ready", {5000, 5959, 5961}, 0, 1},      {"CD_sync", {5000}, 0x3C0000, 2},
               {"CD_sync", {5000}, 0x3C0001, 1},            {"CD_ready", {5000}, 0x3BFFFF, 3},
               {"CD_sync", {0xFFFFFC40u, 0, 1}, 0, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.entry << " " << c.times.size() << " times, polls " << c.polls);
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    SetUp();
    const bool ready = std::string(c.entry) == "CD_ready";
    rf_wr32(0x80050460, ready ? 0 : 0x100);  // CD_sync: the data state 1, named in the report only
    rf_wr8(0x800501A5, 3);  // the last command
    for (u32 i = 0; i < 8; i++) rf_wr32(0x800501A8 + 4 * i, 0x80070000u + i);
    for (u32 i = 0; i < 8; i++) rf_wr32(0x80050228 + 4 * i, 0x80071000u + i);
    rf_mock(VSYNC, c.times);
    u32 checks = 0;
    const u32 polls = c.polls;
    rf_mock(CHECK, {0}, [&checks, polls](RfMock &) {
      if (checks++ == 0 && polls) rf_wr32(POLLS, polls);
    });
    RfMock &puts = rf_mock(PUTS), &pf = rf_mock(PRINTF), &flush = rf_mock(FLUSH);
    rf_args({0, 0x80100000});
    EXPECT_EQ(rf_call(c.entry), (u32)-1);
    EXPECT_EQ(checks, c.rounds) << "rounds that waited";
    // A round past the deadline gives up before counting; one past the count after.
    EXPECT_EQ(rf_rd32(POLLS), c.polls ? c.polls + c.rounds : c.rounds) << "the poll count";
    ASSERT_EQ(puts.calls.size(), 1u);
    EXPECT_EQ(puts.calls[0].a[0], 0x80011CFCu);
    ASSERT_EQ(pf.calls.size(), 1u);
    const RfCall &p = pf.calls[0];
    EXPECT_EQ(p.a[0], 0x80011D0Cu);
    EXPECT_EQ(p.a[1], ready ? 0x80011D8Cu : 0x80011D84u);
    EXPECT_EQ(p.a[2], 0x80070003u) << "the last command's name";
    EXPECT_EQ(p.a[3], 0x80071000u) << "the completion state's name";
    EXPECT_EQ(p.stack[0], ready ? 0x80071000u : 0x80071001u) << "the data state's name at sp+16";
    EXPECT_EQ(flush.calls.size(), 1u);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - (ready ? 64u : 56u)) << std::hex << k.addr;
  }
}

TEST_F(SysDrv, StreamRingHandsOutAndReleasesFrames) {
  constexpr u32 RING = 0x80120000u, N = 8;
  rf_wr32(0x8005AE90, RING);
  rf_wr32(0x8005AEA0, N);
  auto slot = [](u32 i) { return RING + 32 * i; };
  auto data = [](u32 i) { return RING + 32 * N + 2016 * i; };
  // A wrap mark at slot 6, the frame at slot 0 (3 sectors) ready.
  rf_wr32(0x8005AB04, 6);
  rf_wr16(slot(6), 1);
  rf_wr16(slot(0), 2);
  rf_wr16(slot(0) + 6, 3);
  rf_wr16(slot(1), 3);
  rf_wr16(slot(2), 3);
  rf_wr32(0x8005AE80, 99);  // an end frame: the mark is cleared
  constexpr u32 PD = 0x80100000u, PH = 0x80100004u;
  rf_args({PD, PH});
  EXPECT_EQ(rf_call("StGetNext"), 0u);
  EXPECT_EQ(rf_rd32(PD), data(0));
  EXPECT_EQ(rf_rd32(PH), slot(0));
  EXPECT_EQ(rf_rd16(slot(0)), 4);
  EXPECT_EQ(rf_rd16(slot(6)), 0);
  rf_args({PD, PH});
  EXPECT_EQ(rf_call("StGetNext"), 1u) << "handed out already";
  rf_args({data(1)});
  EXPECT_EQ(rf_call("StFreeRing"), 1u) << "not a frame's first slot";
  rf_args({data(0)});
  EXPECT_EQ(rf_call("StFreeRing"), 0u);
  for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd16(slot(i)), 0) << i;
  EXPECT_EQ(rf_rd32(0x8005AB04), 3u);
  // The data callback marks the assembled frame ready and calls the reader.
  rf_wr32(0x8005AAFC, 3);
  rf_wr32(0x8005AAF4, 5);
  rf_wr32(slot(3) + 28, 0x00240100);
  rf_wr32(slot(3) + 8, 42);
  rf_wr32(0x80059180, 1);
  RfMock &f1 = rf_mock(0x80070000);
  rf_wr32(0x80058E10, 0x80070000);
  rf_call("st_data_callback");
  EXPECT_EQ(rf_rd16(slot(3)), 2);
  EXPECT_EQ(rf_rd32(0x800573F8), 0x00240100u);
  EXPECT_EQ(rf_rd32(0x800573FC), 42u);
  EXPECT_EQ(rf_rd32(0x8005AAFC), 5u);
  EXPECT_EQ(f1.calls.size(), 1u);
  EXPECT_EQ(rf_rd32(0x80059180), 0u);
}

// The reader's side of the ring at each slot state, the wrap mark with and
// without an end frame, and the release's index rounding and counts.
// The directory search: only records of the parent are compared, the list
// ends at a parent of 0 or after its 128th record; names compare over 12.
TEST_F(SysDrv, DirectorySearchComparesOnlyItsParentsRecordsUpToTheTableEnd) {
  constexpr u32 DIRS = 0x800555F8, NAME = 0x80100000;
  struct Case {
    u32 records, match;  // parent 1 in every record; strcmp answers 0 at record `match` only
    u32 parent, v0;
    size_t compares;
  } cases[] = {{5, 0, 1, 1, 1}, {5, 3, 1, 4, 4}, {5, 99, 1, (u32)-1, 5}, {5, 3, 2, (u32)-1, 0},
               {128, 127, 1, 128, 128}, {128, 999, 1, (u32)-1, 128}};
  for (const Case &c : cases) {
    rf_mocks().clear();
    for (u32 i = 0; i < 130; i++) rf_wr32(DIRS + 44 * i + 4, i < c.records ? 1 : 0);
    rf_wr32(DIRS + 44 * 128 + 4, 1);  // beyond the table: never looked at
    RfMock &cmp = rf_mock(0x80044CC0, {}, [&c](RfMock &m) {
      zel_mach->cpu.r[2] = m.calls.back().a[1] == DIRS + 44 * c.match + 12 ? 0 : 1;
    });
    rf_args({c.parent, NAME});
    EXPECT_EQ(rf_call("CD_searchdir"), c.v0) << c.records << " " << c.match << " " << c.parent;
    ASSERT_EQ(cmp.calls.size(), c.compares) << c.records << " " << c.match << " " << c.parent;
    for (u32 i = 0; i < cmp.calls.size(); i++) {
      EXPECT_EQ(cmp.calls[i].a[0], NAME);
      EXPECT_EQ(cmp.calls[i].a[1], DIRS + 44 * i + 12);
    }
  }
  for (u32 r : {0u, 7u, 0xFFFFFFFFu}) {
    rf_mocks().clear();
    RfMock &n = rf_mock(0x80044CD0, {r});
    rf_args({0x80100000, 0x80100100});
    EXPECT_EQ(rf_call("cd_namecmp"), r == 0 ? 1u : 0u) << r;
    EXPECT_EQ(n.calls[0].a[2], 12u);
  }
}

TEST_F(SysDrv, StreamRingStatesOnEachSide) {
  constexpr u32 RING = 0x80120000u, N = 8, PD = 0x80100000u, PH = 0x80100004u;
  rf_wr32(0x8005AE90, RING);
  rf_wr32(0x8005AEA0, N);
  auto slot = [](u32 i) { return RING + 32 * i; };
  auto data = [](u32 i) { return RING + 32 * N + 2016 * i; };
  auto fill = [&](const std::vector<std::pair<u32, u16>> &states) {
    for (u32 i = 0; i < N; i++) rf_wr32(slot(i), 0x00550000u);
    for (auto &st : states) rf_wr16(slot(st.first), st.second);
  };
  struct Next {
    u32 read, end;
    std::vector<std::pair<u32, u16>> states;
    u32 v0, read_after, given;  // the slot handed out
    u16 mark_after;             // slot 6 afterwards
  } nexts[] = {
      {2, 0, {{2, 2}}, 0, 2, 2, 0},   {2, 0, {{2, 3}}, 1, 2, 0, 0},          {2, 0, {{2, 4}}, 1, 2, 0, 0},
      {6, 0, {{6, 1}, {0, 2}}, 0, 0, 0, 1}, {6, 5, {{6, 1}, {0, 2}}, 0, 0, 0, 0}, {6, 5, {{6, 1}}, 1, 0, 0, 0},
  };
  for (const Next &c : nexts) {
    fill(c.states);
    rf_wr32(0x8005AB04, c.read);
    rf_wr32(0x8005AE80, c.end);
    rf_wr32(PD, 0xAAAAAAAA);
    rf_wr32(PH, 0xBBBBBBBB);
    rf_args({PD, PH});
    EXPECT_EQ(rf_call("StGetNext"), c.v0) << c.read << " end " << c.end;
    EXPECT_EQ(rf_rd32(0x8005AB04), c.read_after) << c.read << " end " << c.end;
    if (c.read == 6) {
      EXPECT_EQ(rf_rd16(slot(6)), c.mark_after) << "end " << c.end;
    }
    if (c.v0 == 0) {
      EXPECT_EQ(rf_rd32(PD), data(c.given));
      EXPECT_EQ(rf_rd32(PH), slot(c.given));
      EXPECT_EQ(rf_rd16(slot(c.given)), 4);
    } else {
      EXPECT_EQ(rf_rd32(PD), 0xAAAAAAAAu);
      EXPECT_EQ(rf_rd32(PH), 0xBBBBBBBBu);
    }
  }

  struct Free {
    u32 addr;
    u16 state;
    s16 count;
    u32 v0, read_after, cleared_from, cleared_to;  // slots [from, to) freed
    u32 at;                                        // the slot the address names
  } frees[] = {
      {data(3), 4, 2, 0, 5, 3, 5, 3},      {data(3), 4, 0, 0, 3, 0, 0, 3},     {data(3), 4, -1, 0, 3, 0, 0, 3},
      {data(3) + 2012, 4, 1, 0, 4, 3, 4, 3}, {data(0) - 4, 4, 1, 0, 1, 0, 1, 0}, {data(3), 2, 2, 1, 7, 0, 0, 3},
  };
  for (const Free &c : frees) {
    // Every other slot in a state of its own, so a slot freed too many, too
    // few or on the wrong side shows.
    fill({});
    for (u32 i = 0; i < N; i++) rf_wr16(slot(i), (u16)(0x10 + i));
    rf_wr16(slot(c.at), c.state);
    rf_wr16(slot(c.at) + 6, (u16)c.count);
    rf_wr32(0x8005AB04, 7);
    rf_args({c.addr});
    EXPECT_EQ(rf_call("StFreeRing"), c.v0) << std::hex << c.addr;
    EXPECT_EQ(rf_rd32(0x8005AB04), c.read_after) << std::hex << c.addr;
    for (u32 i = 0; i < N; i++) {
      u16 want = i >= c.cleared_from && i < c.cleared_to ? 0 : i == c.at ? c.state : (u16)(0x10 + i);
      EXPECT_EQ(rf_rd16(slot(i)), want) << std::hex << c.addr << " slot " << i;
      EXPECT_EQ(rf_rd16(slot(i) + 2), 0x55) << "the type is kept";
    }
  }

  // The status clear takes whole words; it leaves v0 as it was for no slot.
  for (u32 count : {3u, 0u}) {
    fill({{1, 2}, {2, 2}, {4, 2}, {5, 2}});
    zel_mach->cpu.r[2] = 0x55;
    rf_args({2, count});
    EXPECT_EQ(rf_call("st_clear_status"), count ? 0u : 0x55u);
    for (u32 i = 0; i < N; i++)
      EXPECT_EQ(rf_rd32(slot(i)), count && i >= 2 && i < 5 ? 0u : (i == 1 || i == 2 || i == 4 || i == 5 ? 0x00550002u : 0x00550000u))
          << count << " slot " << i;
  }
}

// The stream's set-up writes every global it owns, the mode to one bit, the
// end routine from the caller's stack; the mask entry its three words.
TEST_F(SysDrv, StreamSetUpWritesEveryGlobal) {
  RfMock &mask = rf_mock(0x80043C64);
  const u32 words[] = {0x8005AE74, 0x80058E10, 0x80058390, 0x80059048, 0x80058E90, 0x80058368, 0x80058E18};
  for (u32 a : words) rf_wr32(a, 0xA5A5A5A5);
  rf_wr32(0x8005838C, 0xA5A5A5A5);
  rf_args({3, 11, 22, 0x80070000, 0x80071000});
  rf_call("StSetStream");
  ASSERT_EQ(mask.calls.size(), 1u);
  EXPECT_EQ((std::vector<u32>{mask.calls[0].a[0], mask.calls[0].a[1], mask.calls[0].a[2]}),
            (std::vector<u32>{1, 11, 22}));
  const u32 want[] = {0, 0x80070000, 1, 0, 0, 0, 0x80071000};
  for (u32 i = 0; i < 7; i++) EXPECT_EQ(rf_rd32(words[i]), want[i]) << std::hex << words[i];
  EXPECT_EQ(rf_rd32(0x8005838C), 0xA5A50000u) << "the sector index is a halfword";
  rf_args({2, 11, 22, 0x80070000, 0x80071000});
  rf_call("StSetStream");
  EXPECT_EQ(rf_rd32(0x80058390), 0u);

  rf_args({1, 0x1234, 0x5678});
  rf_call("StSetMask");
  EXPECT_EQ((std::vector<u32>{rf_rd32(0x8005AE88), rf_rd32(0x80058E94), rf_rd32(0x8005AE80)}),
            (std::vector<u32>{1, 0x1234, 0x5678}));

  // Stopping: both callbacks taken off, no data requested, in a critical section.
  constexpr u32 R0 = 0x80101000, R3 = 0x80101010;
  rf_wr32(0x800504D8, R0);
  rf_wr32(0x800504E4, R3);
  rf_wr32(R0, 0xEEEEEEEE);
  rf_wr32(R3, 0xEEEEEEEE);
  for (u32 a : {0x8003CBFCu, 0x80040F64u, 0x80040B64u, 0x8003CC0Cu}) rf_mock(a);
  rf_calls.clear();
  rf_call("StUnSetRing");
  ASSERT_EQ(rf_calls.size(), 4u);
  EXPECT_EQ(rf_calls[1].a[0], 0u);
  EXPECT_EQ(rf_calls[2].a[0], 0u);
  EXPECT_EQ(rf_rd32(R0), 0xEEEEEE00u);
  EXPECT_EQ(rf_rd32(R3), 0xEEEEEE00u);
}

TEST_F(SysDrv, StreamSectorsFromMemoryMakeAFrame) {
  constexpr u32 RING = 0x80120000u, N = 4, SRC = 0x80140000u, SCR = 0x80100100u;
  rf_wr32(0x8005AE90, RING);
  rf_wr32(0x8005AEA0, N);
  for (u32 a : {0x80050548u, 0x80050550u, 0x80050554u, 0x80050558u, 0x8005055Cu, 0x80050578u})
    rf_wr32(a, SCR + (a & 0xFF));  // the registers as plain words: the source is memory
  rf_wr32(0x80058394, 1);          // no position bytes
  rf_wr32(0x8005AE74, SRC);
  // Two sectors of frame 7, then a sector with a bad tag.
  for (u32 k = 0; k < 3; k++) {
    u32 sec = SRC + 2048 * k;
    rf_wr16(sec, k < 2 ? 0x0160 : 0x0161);
    rf_wr16(sec + 4, (u16)k);
    rf_wr16(sec + 6, 2);
    rf_wr32(sec + 8, 7);
    for (u32 i = 32; i < 2048; i += 4) rf_wr32(sec + i, 0x01010101u * (k + 1) + i);
  }
  rf_mock(0x80040B2C, {1}, [](RfMock &m) { rf_wr8(m.calls.back().a[1], 0); });  // CdSync: data ready, no error
  RfMock &copy = rf_mock(0x800445F4, {}, [](RfMock &) {
    u32 d = zel_mach->cpu.r[4], s = zel_mach->cpu.r[5], n = zel_mach->cpu.r[6];
    for (u32 i = 0; i < 4 * n; i += 4) rf_wr32(d + i, rf_rd32(s + i));
  });
  rf_mock_readable(0x80043934, "st_data_callback");
  rf_mock_readable(0x80043B64, "st_clear_status");
  rf_wr32(0x8005AE88, 1);  // awaiting frame 7, which comes first
  rf_wr32(0x80058E94, 7);
  rf_call("StCdInterrupt");
  EXPECT_EQ(rf_rd32(0x80050590), 10u);
  EXPECT_EQ(rf_rd16(RING), 3) << "sector loaded";
  EXPECT_EQ(rf_rd32(0x8005AE88), 0u) << "its start frame came: the wait is over";
  rf_call("StCdInterrupt");
  EXPECT_EQ(rf_rd16(RING), 2) << "the frame is ready at its first slot";
  EXPECT_EQ(rf_rd32(0x800592B8), 2u);
  EXPECT_EQ(rf_rd32(0x8005AAF4), 2u);
  EXPECT_EQ(rf_rd32(0x800573FC), 7u);
  for (u32 k = 0; k < 2; k++)
    EXPECT_EQ(memcmp(zel_mach->ram + ((RING + 32 * N + 2016 * k) & 0x1FFFFF), zel_mach->ram + ((SRC + 2048 * k + 32) & 0x1FFFFF), 2016), 0) << k;
  rf_call("StCdInterrupt");
  EXPECT_EQ(rf_rd32(0x80050590), 5u) << "bad tag";
  EXPECT_EQ(rf_rd16(RING + 64), 0);
  EXPECT_EQ(rf_rd32(0x800592B8), 0u) << "the memory source restarts";
  // Each copy from the source: the header at the sector's start, the data
  // 32 bytes on, the interrupt flag for the frame's last sector only.
  const u32 want[5][3] = {{SRC, 8, 0}, {SRC + 32, 504, 0}, {SRC + 2048, 8, 0}, {SRC + 2048 + 32, 504, 1}, {SRC + 4096, 8, 0}};
  ASSERT_EQ(copy.calls.size(), 5u);
  for (u32 k = 0; k < 5; k++) {
    EXPECT_EQ(copy.calls[k].a[1], want[k][0]) << k;
    EXPECT_EQ(copy.calls[k].a[2], want[k][1]) << k;
    EXPECT_EQ(copy.calls[k].a[3], want[k][2]) << k;
  }
}

// A frame's last sector is the one whose index is its count less one, and
// no other, whatever the sectors before it said: only it starts the
// interrupting transfer, ends the frame, takes the next channel and, from
// memory, makes the frame ready at once.
TEST_F(SysDrv, StreamSectorIsLastOnlyAtItsCountLessOne) {
  constexpr u32 RING = 0x80120000u, N = 4, SRC = 0x80140000u, SCR = 0x80100100u;
  struct Case {
    u16 index, count;
    bool last;
  } cases[] = {{0, 1, true}, {0, 2, false}, {1, 2, true}, {2, 2, false}, {1, 3, false}, {2, 3, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.index << " of " << c.count);
    rf_mocks().clear();
    rf_reset_machine();
    rf_wr32(0x8005AE90, RING);
    rf_wr32(0x8005AEA0, N);
    for (u32 a : {0x80050548u, 0x80050550u, 0x80050554u, 0x80050558u, 0x8005055Cu, 0x80050568u, 0x80050578u})
      rf_wr32(a, SCR + (a & 0xFF));
    rf_wr32(0x80058394, 1);
    rf_wr32(0x8005AE74, SRC);
    rf_wr32(0x80058E90, 5);                       // the next channel
    rf_wr16(0x8005838C, c.index);                 // the sector expected
    rf_wr32(0x80058368, c.index ? 7u : 0u);       // the frame under way
    rf_wr16(SRC, 0x0160);
    rf_wr16(SRC + 4, c.index);
    rf_wr16(SRC + 6, c.count);
    rf_wr32(SRC + 8, 7);
    rf_mock(0x80040B2C, {1}, [](RfMock &m) { rf_wr8(m.calls.back().a[1], 0); });  // status: no error
    RfMock &copy = rf_mock(0x800445F4, {}, [](RfMock &) {
      u32 d = zel_mach->cpu.r[4], s = zel_mach->cpu.r[5], n = zel_mach->cpu.r[6];
      for (u32 i = 0; i < 4 * n; i += 4) rf_wr32(d + i, rf_rd32(s + i));
    });
    RfMock &ready = rf_mock(0x80043934);
    rf_call("StCdInterrupt");
    EXPECT_EQ(rf_rd32(0x80050590), 10u);
    ASSERT_EQ(copy.calls.size(), 2u);
    EXPECT_EQ(copy.calls[1].a[3], c.last ? 1u : 0u) << "the data's interrupt flag";
    EXPECT_EQ(rf_rd32(0x80059180), c.last ? 1u : 0u) << "transfer pending";
    EXPECT_EQ(rf_rd16(0x8005838C), c.last ? 0u : c.index + 1u);
    EXPECT_EQ(rf_rd32(0x80058368), c.last ? 0u : 7u);
    EXPECT_EQ(rf_rd32(0x80059048), c.last ? 5u : 0u) << "the channel";
    EXPECT_EQ(ready.calls.size(), c.last ? 1u : 0u);
  }
}

// Every path that turns a sector away, from a memory source: its status (or
// none), whether it counts the sector, the slot's state, the frame it drops
// (cleared slots, write index back at the frame's start) and the end
// routine it calls.
TEST_F(SysDrv, StreamSectorRefusalsByPath) {
  constexpr u32 RING = 0x80120000u, N = 4, SRC = 0x80140000u, SCR = 0x80100100u, FUNC2 = 0x80150000u;
  constexpr u32 STATUS = 0x80050590, WRITE = 0x8005AAF4, START = 0x8005AAFC, FRAME = 0x80058368;
  constexpr u32 SECTOR = 0x8005838C, COUNT = 0x800592B8, MASK = 0x8005AE88;
  struct Case {
    const char *what;
    u32 mode, busy;
    u8 answer;
    u16 slot_state, tag, type, index, count;
    u32 frame_no, sector, frame, write, frame_start, end_frame, ring0, mask, start_frame;
    // expected
    u32 status, counted;
    u16 slot_after;
    bool dropped, func2;
    u32 dma_busy = 0, sync = 1, end_routine = FUNC2;
  } cases[] = {
      {"a last sector's transfer pending", 0, 0, 0, 0, 0x160, 0, 0, 1, 7, 0, 0, 1, 1, 0, 0, 0, 0, 0xAB, 0, 0, false, false, 1},
      {"the drive has no data", 0, 0, 0, 0, 0x160, 0, 0, 1, 7, 0, 0, 1, 1, 0, 0, 0, 0, 0xAB, 0, 0, false, false, 0, 5},
      {"at the end frame, no end routine", 0, 0, 0, 0, 0x160, 0, 0, 1, 9, 0, 0, 2, 1, 9, 0, 0, 0, 7, 1, 0, true, false, 0, 1, 0},
      {"no room, no end frame nor routine", 0, 0, 0, 0, 0x160, 0, 0, 2, 7, 0, 0, 3, 3, 0, 0, 0, 0, 8, 1, 1, false, false, 0, 1, 0},
      {"transfer busy", 1, 0x01000000, 0, 0, 0x160, 0, 0, 1, 7, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, false, false},
      {"seek error", 0, 0, 4, 0, 0x160, 0, 0, 1, 7, 0, 0, 1, 1, 0, 0, 0, 0, 3, 0, 0, false, false},
      {"ring full", 0, 0, 0, 2, 0x160, 0, 0, 1, 7, 0, 0, 1, 1, 0, 0, 0, 0, 4, 1, 2, false, false},
      {"waits for its start frame", 0, 0, 0, 0, 0x160, 0, 0, 1, 7, 0, 0, 1, 1, 0, 0, 1, 5, 0xAB, 1, 0, false, false},
      {"another tag", 0, 0, 0, 0, 0x161, 0, 0, 1, 7, 0, 0, 1, 1, 0, 0, 0, 0, 5, 0, 0, false, false},
      {"another channel", 0, 0, 0, 0, 0x160, 3 << 10, 0, 1, 7, 0, 0, 1, 1, 0, 0, 0, 0, 5, 0, 0, false, false},
      {"out of sequence", 0, 0, 0, 0, 0x160, 0, 0, 1, 7, 1, 7, 2, 1, 0, 0, 0, 0, 6, 1, 0, true, false},
      {"another frame", 0, 0, 0, 0, 0x160, 0, 1, 2, 8, 1, 7, 2, 1, 0, 0, 0, 0, 6, 1, 0, true, false},
      {"at the end frame", 0, 0, 0, 0, 0x160, 0, 0, 1, 9, 0, 0, 2, 1, 9, 0, 0, 0, 7, 1, 0, true, true},
      {"no room, no end frame", 0, 0, 0, 0, 0x160, 0, 0, 2, 7, 0, 0, 3, 3, 0, 0, 0, 0, 8, 1, 1, false, true},
      {"no room, slot 0 taken", 0, 0, 0, 0, 0x160, 0, 0, 2, 7, 0, 0, 3, 3, 100, 2, 0, 0, 9, 1, 0, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    rf_wr32(0x8005AE90, RING);
    rf_wr32(0x8005AEA0, N);
    for (u32 a : {0x80050548u, 0x80050550u, 0x80050554u, 0x80050558u, 0x8005055Cu, 0x80050568u, 0x80050578u})
      rf_wr32(a, SCR + (a & 0xFF));
    rf_wr32(SCR + 0x68, c.busy);
    rf_wr32(0x80058390, c.mode);
    rf_wr32(0x80058394, 1);
    rf_wr32(0x8005AE74, SRC);
    rf_wr32(0x80058E18, c.end_routine);
    rf_wr32(0x80059180, c.dma_busy);
    rf_wr32(STATUS, 0xAB);
    rf_wr32(WRITE, c.write);
    rf_wr32(START, c.frame_start);
    rf_wr32(FRAME, c.frame);
    rf_wr16(SECTOR, (u16)c.sector);
    rf_wr32(0x8005AE80, c.end_frame);
    rf_wr32(MASK, c.mask);
    rf_wr32(0x80058E94, c.start_frame);
    for (u32 k = 0; k < N; k++) rf_wr32(RING + 32 * k, k == c.write ? c.slot_state : 0);
    if (c.ring0) rf_wr16(RING, (u16)c.ring0);
    rf_wr16(SRC, c.tag);
    rf_wr16(SRC + 2, c.type);
    rf_wr16(SRC + 4, c.index);
    rf_wr16(SRC + 6, c.count);
    rf_wr32(SRC + 8, c.frame_no);
    const u8 answer = c.answer;
    RfMock &sync = rf_mock(0x80040B2C, {c.sync}, [answer](RfMock &m) { rf_wr8(m.calls.back().a[1], answer); });
    rf_mock(0x800445F4, {}, [](RfMock &) {
      u32 d = zel_mach->cpu.r[4], s = zel_mach->cpu.r[5], n = zel_mach->cpu.r[6];
      for (u32 i = 0; i < 4 * n; i += 4) rf_wr32(d + i, rf_rd32(s + i));
    });
    RfMock &clear = rf_mock(0x80043B64), &func2 = rf_mock(FUNC2);
    // Guest address 0 notes any call made there: sw ra, 0x200(zero); jr ra; nop.
    rf_wr32(0, 0xAC1F0200u);
    rf_wr32(4, 0x03E00008u);
    rf_wr32(8, 0);
    rf_call("StCdInterrupt");
    EXPECT_EQ(rf_rd32(0x200), 0u) << "no call to a routine of 0";
    EXPECT_EQ(rf_rd32(STATUS), c.status);
    EXPECT_EQ(rf_rd32(COUNT), c.counted);
    EXPECT_EQ(rf_rd16(RING + 32 * c.write), c.slot_after);
    EXPECT_EQ(rf_rd32(0x80058E48), c.busy ? 1u : 0u) << "skipped";
    ASSERT_EQ(clear.calls.size(), c.dropped ? 1u : 0u);
    if (c.dropped) {
      EXPECT_EQ(clear.calls[0].a[0], c.frame_start);
      EXPECT_EQ(clear.calls[0].a[1], c.write - c.frame_start);
      EXPECT_EQ(rf_rd32(WRITE), c.frame_start);
      EXPECT_EQ(rf_rd32(FRAME), 0u);
      EXPECT_EQ(rf_rd16(SECTOR), 0);
    } else {
      EXPECT_EQ(rf_rd32(WRITE), c.write);
    }
    EXPECT_EQ(func2.calls.size(), c.func2 ? 1u : 0u);
    if (c.status == 7 || c.status == 8) {
      EXPECT_EQ(rf_rd32(MASK), 1u) << "set with or without an end routine";
    }
    EXPECT_EQ(sync.calls.size(), c.dma_busy || c.busy ? 0u : 1u) << "a pending or busy transfer asks the drive nothing";
    EXPECT_EQ(rf_rd32(0x80059180), c.dma_busy);
    if (c.ring0) {
      EXPECT_EQ(rf_rd16(RING), c.ring0) << "slot 0 left as it was";
    }
  }
}

// A frame that does not fit before the ring's end, with an end frame set and
// slot 0 free, moves to the ring's start: the wrap mark left in the slot it
// arrived in, its whole header copied to slot 0 (eight words, no more), and
// the frame assembled from there. Every slot and the data area are set to
// patterns first, so a word copied too many or too few, or a store dropped,
// shows.
TEST_F(SysDrv, StreamSectorWrapsAFrameToTheRingStart) {
  constexpr u32 RING = 0x80120000u, N = 4, SRC = 0x80140000u, SCR = 0x80100100u;
  auto slot = [](u32 i) { return RING + 32 * i; };
  constexpr u32 DATA = RING + 32 * N;
  rf_wr32(0x8005AE90, RING);
  rf_wr32(0x8005AEA0, N);
  for (u32 a : {0x80050548u, 0x80050550u, 0x80050554u, 0x80050558u, 0x8005055Cu, 0x80050568u, 0x80050578u})
    rf_wr32(a, SCR + (a & 0xFF));
  rf_wr32(SCR + 0x50, 0x42);  // the position bytes
  rf_wr32(0x80058394, 0);
  rf_wr32(0x8005AE74, SRC);
  rf_wr32(0x800592B8, 0);
  rf_wr32(0x8005AAF4, 3);   // writing at the last slot
  rf_wr32(0x8005AAFC, 2);   // an older frame start
  rf_wr32(0x8005AE80, 100); // an end frame past this one
  rf_wr32(0x80058368, 0);
  rf_wr16(0x8005838C, 0);
  rf_wr32(0x80059048, 0);
  rf_wr32(0x80058E90, 6);
  rf_wr32(0x80059180, 0);
  rf_wr32(0x8005AE88, 0);
  for (u32 k = 0; k < N; k++)
    for (u32 i = 0; i < 32; i += 4) rf_wr32(slot(k) + i, (0x10101010u * (k + 1) + i) & 0xFFFF0000u);
  for (u32 i = 0; i < 64; i += 4) rf_wr32(DATA + i, 0xDADA0000u + i);
  // Sector 0 of a two-sector frame 7, every header word its own.
  for (u32 i = 0; i < 32; i += 4) rf_wr32(SRC + i, 0xC0C00000u + i);
  rf_wr16(SRC, 0x0160);
  rf_wr16(SRC + 2, 0);
  rf_wr16(SRC + 4, 0);
  rf_wr16(SRC + 6, 2);
  rf_wr32(SRC + 8, 0x00050007);
  rf_mock(0x80040B2C, {1}, [](RfMock &m) { rf_wr8(m.calls.back().a[1], 0); });  // data ready, no error
  RfMock &copy = rf_mock(0x800445F4, {}, [](RfMock &m) {
    const RfCall &k = m.calls.back();
    for (u32 i = 0; i < 4 * k.a[2]; i += 4) rf_wr32(k.a[0] + i, rf_rd32(k.a[1] + i));
  });
  RfMock &ready = rf_mock(0x80043934);
  rf_call("StCdInterrupt");
  EXPECT_EQ(rf_rd32(0x80050590), 10u);
  // The slot it came in: the wrap mark over the tag, the header as fetched.
  std::vector<u32> hdr;
  for (u32 i = 0; i < 32; i += 4) hdr.push_back(rf_rd32(SRC + i));
  hdr[7] = 0x42424242;
  std::vector<u32> mark = hdr, first = hdr;
  mark[0] = (mark[0] & 0xFFFF0000u) | 1;
  first[0] = (first[0] & 0xFFFF0000u) | 3;
  for (u32 i = 0; i < 8; i++) {
    EXPECT_EQ(rf_rd32(slot(3) + 4 * i), mark[i]) << "slot 3 word " << i;
    EXPECT_EQ(rf_rd32(slot(0) + 4 * i), first[i]) << "slot 0 word " << i;
    for (u32 k : {1u, 2u}) EXPECT_EQ(rf_rd32(slot(k) + 4 * i), (0x10101010u * (k + 1) + 4 * i) & 0xFFFF0000u) << k << " " << i;
  }
  EXPECT_EQ(rf_rd32(0x8005AAF4), 1u) << "writing on after slot 0";
  EXPECT_EQ(rf_rd32(0x8005AAFC), 0u) << "the frame starts at slot 0";
  EXPECT_EQ(rf_rd32(0x80057400), RING) << "the slot filled is slot 0";
  EXPECT_EQ(rf_rd32(0x8005AE8C), DATA);
  EXPECT_EQ(rf_rd16(0x8005838C), 1);
  EXPECT_EQ(rf_rd32(0x80058368), 7u);
  EXPECT_EQ(rf_rd32(0x80059048), 0u) << "not the frame's last sector";
  EXPECT_EQ(rf_rd32(0x80059180), 0u);
  EXPECT_EQ(rf_rd32(0x800592B8), 1u);
  EXPECT_EQ(ready.calls.size(), 0u);
  ASSERT_EQ(copy.calls.size(), 2u);
  const u32 want[2][4] = {{slot(3), SRC, 8, 0}, {DATA, SRC + 32, 504, 0}};
  for (u32 k = 0; k < 2; k++)
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(copy.calls[k].a[i], want[k][i]) << "copy " << k << " argument " << i;
}

// A one-sector frame from the drive by DMA, in each transfer mode: both
// transfers with all seven arguments (the data's channel control word is the
// mode's), every write to the drive's timing registers in order, and the
// ring's state after the frame's last sector.
TEST_F(SysDrv, StreamSectorByDmaInEachMode) {
  constexpr u32 RING = 0x80120000u, N = 4, SCR = 0x80100100u, DMA = 0x80044628u;
  constexpr u32 DELAY = SCR + 0x58, COM = SCR + 0x5C, REG0 = SCR + 0x48, REG2 = SCR + 0x50, REG3 = SCR + 0x54;
  constexpr u32 HSP = RF_SP - 64;
  for (u32 mode : {0u, 1u}) {
    SCOPED_TRACE(mode);
    rf_mocks().clear();
    rf_wr32(0x8005AE90, RING);
    rf_wr32(0x8005AEA0, N);
    rf_wr32(0x8005AAF4, 0);
    rf_wr32(0x80059180, 0);
    rf_wr16(0x8005838C, 0);
    rf_wr32(0x80058368, 0);
    rf_wr32(0x80058E90, 5);  // the next channel, taken after the last sector
    rf_wr32(0x80059048, 0);
    rf_wr16(RING, 0);
    rf_wr32(RING + 32, 0x77777777);  // the next slot
    for (u32 a : {0x80050548u, 0x80050550u, 0x80050554u, 0x80050558u, 0x8005055Cu, 0x80050568u, 0x80050578u})
      rf_wr32(a, SCR + (a & 0xFF));
    rf_wr32(0x80058390, mode);
    rf_wr32(0x80058394, 0);
    rf_wr32(REG2, 0x42);  // the position bytes the drive answers
    // The header's transfer still running at the first two looks.
    constexpr u32 CHCR3 = 0x1F8010B8;
    rf_wr32(0x80050578, CHCR3);
    rf_io_script = {{CHCR3, {0x01000000, 0x01FFFFFF, 0x00FFFFFF}}};
    rf_io_begin();
    RfMock &sync = rf_mock(0x80040B2C, {1}, [](RfMock &m) { rf_wr8(m.calls.back().a[1], 0); });  // no error
    RfMock &dma = rf_mock(DMA, {}, [](RfMock &m) {
      if (m.calls.size() != 1) return;
      const u32 d = m.calls[0].a[1];
      rf_wr16(d, 0x0160);
      rf_wr16(d + 2, 0);
      rf_wr16(d + 4, 0);
      rf_wr16(d + 6, 1);
      rf_wr32(d + 8, 7);
    });
    rf_trace_begin();
    rf_call("StCdInterrupt");
    rf_trace_end();
    const std::vector<RfIo> waits = rf_io_log();
    rf_io_end();
    EXPECT_EQ(waits, (std::vector<RfIo>{{CHCR3, 0x01000000, 4, 0}, {CHCR3, 0x01FFFFFF, 4, 0}, {CHCR3, 0x00FFFFFF, 4, 0}}))
        << "the wait ends at the first read with bit 24 clear";
    ASSERT_EQ(sync.calls.size(), 1u);
    EXPECT_EQ(sync.calls[0].a[0], 1u);
    EXPECT_EQ(sync.calls[0].a[1], HSP + 48);
    ASSERT_EQ(dma.calls.size(), 2u);
    const u32 want[2][7] = {{3, RING, 0, 8, 0x11000000, 0, 0},
                            {3, RING + 32 * N, 0, 504, mode ? 0x11000000u : 0x11400100u, 1, 0}};
    for (u32 k = 0; k < 2; k++) {
      const RfCall &c = dma.calls[k];
      EXPECT_EQ(c.sp, HSP) << k;
      const u32 got[7] = {c.a[0], c.a[1], c.a[2], c.a[3], c.stack[0], c.stack[1], c.stack[2]};
      for (int i = 0; i < 7; i++) EXPECT_EQ(got[i], want[k][i]) << "transfer " << k << " argument " << i;
    }
    std::vector<std::pair<u32, u32>> timing, want_timing = {{REG0, 0},          {REG3, 0},      {REG0, 0},
                                                            {REG3, 0x80},       {DELAY, 0x20943}, {COM, 0x1323},
                                                            {DELAY, 0x20843}, {COM, 0x1325}};
    if (mode) want_timing.insert(want_timing.end(), {{DELAY, 0x20943}, {COM, 0x1323}});
    else want_timing.push_back({DELAY, 0x21020843});
    want_timing.push_back({COM, 0x1325});
    for (const RfIo &a : rf_trace)
      if (a.write && (a.addr == DELAY || a.addr == COM || a.addr == REG0 || a.addr == REG3))
        timing.push_back({a.addr, a.value});
    EXPECT_EQ(timing, want_timing);
    EXPECT_EQ(rf_rd32(0x80050590), 10u);
    EXPECT_EQ(rf_rd16(RING), 3);
    EXPECT_EQ(rf_rd32(0x8005AAF4), 1u);
    EXPECT_EQ(rf_rd32(0x80059180), 1u) << "the last sector's transfer is pending";
    EXPECT_EQ(rf_rd32(0x80059048), 5u);
    EXPECT_EQ(rf_rd32(0x8005AE8C), RING + 32 * N);
    EXPECT_EQ(rf_rd32(0x80057400), RING) << "the slot being filled, kept for the frame's drop";
    EXPECT_EQ(rf_rd32(RING + 28), 0x42424242u) << "the sector's position after its header";
    EXPECT_EQ(rf_rd32(RING + 32), 0x77777777u) << "four position bytes, the next slot untouched";
    size_t reads = 0;
    for (const RfIo &a : rf_trace) reads += !a.write && a.addr == REG2;
    EXPECT_EQ(reads, 12u) << "the position and the subheader";
  }
}

TEST_F(SysDrv, KeyStatusFromKeyWordAndEnvelope) {
  constexpr u32 SPU = 0x1F801C00u;
  rf_wr32(0x8004FC08, SPU);
  rf_wr32(0x8004F7A0, 0x800003);  // voices 0, 1 and 23 keyed on
  struct Case {
    u32 voices, env, want;
    size_t reads;
  } cases[] = {{0x1, 5, 1, 1},        {0x1, 0, 3, 1},          {0x4, 5, 2, 1},
               {0x4, 0, 0, 1},        {0x6, 7, 1, 1},          {0x1000000, 7, (u32)-1, 0},
               {0, 7, (u32)-1, 0},    {0x800000, 5, 1, 1},     {0x1800000, 0, 3, 1},
               {0x400000, 5, 2, 1},   {0xFF000000, 7, (u32)-1, 0}};
  for (const Case &c : cases) {
    u32 v = 0;
    while (c.voices && !(c.voices & (1u << v))) v++;
    rf_io_script = {{SPU + 16 * v + 12, {c.env}}};
    rf_io_begin();
    rf_args({c.voices});
    EXPECT_EQ(rf_call("SpuGetKeyStatus"), c.want) << std::hex << c.voices;
    rf_io_end();
    std::vector<RfIo> want;
    if (c.reads) want.push_back({SPU + 16 * v + 12, c.env, 2, 0});
    EXPECT_EQ(rf_io_log(), want) << "the lowest voice's envelope alone";
  }
}

TEST_F(SysDrv, CardPatchSwapsTheFirmwareWordsAndIsolationDropsTheStores) {
  constexpr u32 TABLE = 0x80001000u, BASE = 0x80002000u;
  rf_wr32(TABLE + 0x16C, BASE);
  RfMock &b0 = rf_mock(0xB0, {TABLE});
  RfMock &enter = rf_mock(0x8003CBFC);
  RfMock &flush = rf_mock(0x8003CB2C);
  // Both sides' words differ, and the words just outside the five are set
  // too: a sixth swap, or one short, shows.
  for (s32 k = -1; k <= 5; k++) {
    rf_wr32(BASE + 0x9C8 + 4 * (u32)k, 0xF0F00000u + (u32)(k + 1));
    rf_wr32(0x80044A28 + 4 * (u32)k, 0x60600000u + (u32)(k + 1));
  }
  rf_calls.clear();
  rf_call("_patch_card2");
  for (s32 k = -1; k <= 5; k++) {
    bool in = k >= 0 && k < 5;
    EXPECT_EQ(rf_rd32(BASE + 0x9C8 + 4 * (u32)k), (in ? 0x60600000u : 0xF0F00000u) + (u32)(k + 1)) << k;
    EXPECT_EQ(rf_rd32(0x80044A28 + 4 * (u32)k), (in ? 0xF0F00000u : 0x60600000u) + (u32)(k + 1)) << k;
  }
  EXPECT_EQ(rf_rd32(0x800505EC), RF_RET);
  ASSERT_EQ(b0.calls.size(), 1u);
  EXPECT_EQ(b0.calls[0].t[1], 0x57u);
  EXPECT_EQ(b0.calls[0].t[2], 0xB0u);
  EXPECT_EQ(b0.calls[0].ra, 0x80044A74u);
  EXPECT_EQ(enter.calls[0].ra, 0x80044A68u);
  EXPECT_EQ(flush.calls[0].ra, 0x80044AB0u);
  ASSERT_EQ(rf_calls.size(), 3u);
  const u32 order[] = {0x8003CBFC, 0xB0, 0x8003CB2C};
  for (size_t i = 0; i < 3; i++) {
    EXPECT_EQ(rf_calls[i].addr, order[i]) << i;
    EXPECT_EQ(rf_calls[i].sp, RF_SP) << i << ": no frame of its own";
  }
  zel_mach->cpu.cop0[12] |= 0x10000;
  rf_call("_patch_card2");
  zel_mach->cpu.cop0[12] &= ~0x10000u;
  EXPECT_EQ(rf_rd32(BASE + 0x9C8), 0x60600001u) << "isolated: nothing written";
}

}  // namespace

namespace {

constexpr u32 VREGS = 0x80160000u, REC = 0x80170000u;

class VoiceAttr : public RfFixture {
 protected:
  RfMock *pitch = nullptr, *addr = nullptr;
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(0x8004FC08, VREGS);  // the registers as plain words, to read them back
    for (u32 v = 0; v < 24; v++) rf_wr16(0x8004F7D0 + 2 * v, 0xC000);
    pitch = &rf_mock(0x800403F4, {0x1234});
    addr = &rf_mock(0x8003EF48);
  }
  u16 reg(u32 v, u32 off) { return rf_rd16(VREGS + 16 * v + off); }
  u32 set(u32 voices, u32 mask, s32 first = 0, s32 last = 23) {
    rf_wr32(REC, voices);
    rf_wr32(REC + 4, mask);
    rf_args({REC, (u32)first, (u32)last});
    return rf_call("_SpuSetVoiceAttr");
  }
};

TEST_F(VoiceAttr, RowsInOrderAndTheirFields) {
  rf_wr16(REC + 8, 200);
  rf_wr16(REC + 10, (u16)-5);
  rf_wr16(REC + 12, 3);
  rf_wr16(REC + 14, 8);
  rf_wr16(REC + 20, 0x1000);
  rf_wr16(REC + 22, 0x3C05);
  rf_wr16(REC + 24, 0x4000);
  rf_wr32(REC + 28, 0x2000);
  rf_wr32(REC + 32, 0x3000);
  rf_wr32(REC + 36, 5);
  rf_wr32(REC + 40, 5);
  rf_wr32(REC + 44, 7);
  rf_wr16(REC + 48, 300);
  rf_wr16(REC + 50, 20);
  rf_wr16(REC + 52, 100);
  rf_wr16(REC + 54, 40);
  rf_wr16(REC + 56, 9);
  rf_wr16(REC + 58, 0x1122);
  rf_wr16(REC + 60, 0x3344);
  // Mask 0: every row, every mode read.
  EXPECT_EQ(set(1u << 2, 0), 0u);
  EXPECT_EQ(reg(2, 4), 0x1234) << "the note's pitch replaces the plain pitch";
  ASSERT_EQ(pitch->calls.size(), 1u);
  EXPECT_EQ(pitch->calls[0].a[0], 0x40u) << "the sample note stored first is the base";
  EXPECT_EQ(pitch->calls[0].a[2], 0x3Cu);
  EXPECT_EQ(pitch->calls[0].a[3], 0x05u);
  EXPECT_EQ(rf_rd16(0x8004F7D0 + 4), 0x4000);
  EXPECT_EQ(reg(2, 0), 0xA07F) << "sweep mode 3, volume clamped";
  EXPECT_EQ(reg(2, 2), 0xFFFB & 0x7FFF) << "mode 8: direct";
  ASSERT_EQ(addr->calls.size(), 2u);
  EXPECT_EQ(addr->calls[0].a[0], 8u * 2 + 7) << "loop first";
  EXPECT_EQ(addr->calls[1].a[0], 8u * 2 + 3);
  EXPECT_EQ(reg(2, 8), (0xFF << 8) | (15 << 4) | 9) << "attack 127 exponential, decay 15, level 9";
  EXPECT_EQ(reg(2, 10), ((100 | 0x200) << 6) | 31 | 0x20);
  EXPECT_EQ(reg(1, 8), 0) << "voice not selected";

  // Raw ADSR word, then its high byte replaced; attack mode without its bit: linear.
  EXPECT_EQ(set(1u << 3, 0x20800), 0u);
  EXPECT_EQ(reg(3, 8), (127 << 8) | 0x22);
  // Pitch and note without the sample note: the base note kept.
  pitch->calls.clear();
  EXPECT_EQ(set(1u << 4, 0x30), 0u);
  EXPECT_EQ(pitch->calls[0].a[0], 0xC0u);
  // Volume mode 0 read: direct.
  rf_wr16(REC + 12, 0);
  EXPECT_EQ(set(1u << 5, 0x5), 0u);
  EXPECT_EQ(reg(5, 0), 200);
}

// Each envelope row alone over registers full of other bits: its own field
// set (clamped, with its mode bit when the mode applies) and every other bit
// of both envelope registers kept.
TEST_F(VoiceAttr, EnvelopeRowsKeepTheOtherBits) {
  rf_wr16(REC + 48, 300);  // attack rate: clamped to 127
  rf_wr16(REC + 50, 20);   // decay: 15
  rf_wr16(REC + 52, 200);  // sustain rate: 127
  rf_wr16(REC + 54, 40);   // release: 31
  rf_wr16(REC + 56, 9);    // sustain level
  rf_wr32(REC + 36, 5);
  rf_wr32(REC + 40, 5);
  rf_wr32(REC + 44, 7);
  const u16 R8 = 0x5AA5, R10 = 0xA55A;
  struct Case {
    u32 mask;
    u16 r8, r10;
  } cases[] = {
      {0x800, (u16)((127 << 8) | (R8 & 0xFF)), R10},
      {0x800 | 0x100, (u16)((0xFF << 8) | (R8 & 0xFF)), R10},
      {0x1000, (u16)((R8 & ~0xF0) | (15 << 4)), R10},
      {0x8000, (u16)((R8 & ~0xF) | 9), R10},
      {0x2000, R8, (u16)((127 << 6) | (R10 & 0x3F))},
      {0x4000, R8, (u16)((R10 & ~0x3F) | 31)},
      {0x4000 | 0x400, R8, (u16)((R10 & ~0x3F) | 31 | 0x20)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.mask);
    rf_wr16(VREGS + 16 * 6 + 8, R8);
    rf_wr16(VREGS + 16 * 6 + 10, R10);
    EXPECT_EQ(set(1u << 6, c.mask), 0u);
    EXPECT_EQ(reg(6, 8), c.r8);
    EXPECT_EQ(reg(6, 10), c.r10);
  }
  // Fields below their clamps with even low bits, over registers of all ones
  // and of all zeros: each field's own bits, and no bit next to a field kept
  // or taken by mistake.
  rf_wr16(REC + 48, 100);
  rf_wr16(REC + 50, 6);
  rf_wr16(REC + 52, 100);
  rf_wr16(REC + 54, 20);
  rf_wr16(REC + 56, 6);
  struct Bits {
    u32 mask;
    u16 ones8, ones10, zeros8, zeros10;
  } bits[] = {
      {0x800, 0x64FF, 0xFFFF, 0x6400, 0},  {0x1000, 0xFF6F, 0xFFFF, 0x0060, 0}, {0x8000, 0xFFF6, 0xFFFF, 0x0006, 0},
      {0x2000, 0xFFFF, 0x193F, 0, 0x1900}, {0x4000, 0xFFFF, 0xFFD4, 0, 0x0014},
  };
  for (const Bits &c : bits) {
    for (u16 r : {(u16)0xFFFF, (u16)0}) {
      SCOPED_TRACE(::testing::Message() << std::hex << c.mask << " over " << r);
      rf_wr16(VREGS + 16 * 6 + 8, r);
      rf_wr16(VREGS + 16 * 6 + 10, r);
      EXPECT_EQ(set(1u << 6, c.mask), 0u);
      EXPECT_EQ(reg(6, 8), r ? c.ones8 : c.zeros8);
      EXPECT_EQ(reg(6, 10), r ? c.ones10 : c.zeros10);
    }
  }
}

// Each row of the table alone under its own mask bit, and bits of no row:
// every register of the voice, its base note, and the pitch and address
// calls with their arguments.
TEST_F(VoiceAttr, EachRowAloneUnderItsOwnBit) {
  rf_wr16(REC + 8, 0x0111);
  rf_wr16(REC + 10, 0x0222);
  rf_wr16(REC + 20, 0x0333);
  rf_wr16(REC + 22, 0x3C05);
  rf_wr16(REC + 24, 0x4400);
  rf_wr32(REC + 28, 0x2000);
  rf_wr32(REC + 32, 0x3000);
  rf_wr16(REC + 58, 0x1122);
  rf_wr16(REC + 60, 0x3344);
  constexpr u32 V = 9;
  struct Case {
    u32 mask;
    u16 regs[8];
    u16 base;
    u32 pitch_calls;
    std::vector<std::vector<u32>> addr_calls;  // a0, a1
  } cases[] = {
      {0x10, {0, 0, 0x0333, 0, 0, 0, 0, 0}, 0xC000, 0, {}},
      {0x40, {0, 0, 0, 0, 0, 0, 0, 0}, 0x4400, 0, {}},
      {0x20, {0, 0, 0x1234, 0, 0, 0, 0, 0}, 0xC000, 1, {}},
      {0x20000, {0, 0, 0, 0, 0x1122, 0, 0, 0}, 0xC000, 0, {}},
      {0x40000, {0, 0, 0, 0, 0, 0x3344, 0, 0}, 0xC000, 0, {}},
      {0x1, {0x0111, 0, 0, 0, 0, 0, 0, 0}, 0xC000, 0, {}},
      {0x2, {0, 0x0222, 0, 0, 0, 0, 0, 0}, 0xC000, 0, {}},
      {0x10000, {0, 0, 0, 0, 0, 0, 0, 0}, 0xC000, 0, {{8 * V + 7, 0x3000}}},
      {0x80, {0, 0, 0, 0, 0, 0, 0, 0}, 0xC000, 0, {{8 * V + 3, 0x2000}}},
      {0x80000, {0, 0, 0, 0, 0, 0, 0, 0}, 0xC000, 0, {}},
      {0xFFF00000, {0, 0, 0, 0, 0, 0, 0, 0}, 0xC000, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.mask);
    for (u32 off = 0; off < 16; off += 2) rf_wr16(VREGS + 16 * V + off, 0);
    rf_wr16(0x8004F7D0 + 2 * V, 0xC000);
    pitch->calls.clear();
    addr->calls.clear();
    EXPECT_EQ(set(1u << V, c.mask), 0u);
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(reg(V, 2 * i), c.regs[i]) << "+" << 2 * i;
    EXPECT_EQ(rf_rd16(0x8004F7D0 + 2 * V), c.base);
    ASSERT_EQ(pitch->calls.size(), c.pitch_calls);
    if (c.pitch_calls) {
      const RfCall &k = pitch->calls[0];
      EXPECT_EQ((std::vector<u32>{k.a[0], k.a[1], k.a[2], k.a[3], k.sp}), (std::vector<u32>{0xC0, 0, 0x3C, 0x05, RF_SP - 80}));
    }
    std::vector<std::vector<u32>> got;
    for (const RfCall &k : addr->calls) {
      got.push_back({k.a[0], k.a[1]});
      EXPECT_EQ(k.sp, RF_SP - 80);
    }
    EXPECT_EQ(got, c.addr_calls);
  }
  // The note row splits the base note and the note into their two bytes
  // each, low bytes odd: the base stored before (0x20), or the sample note
  // the same call stores first (0x60).
  struct Base {
    u32 mask;
    u16 stored, sample;
    std::vector<u32> args;
  } bases[] = {{0x20, 0x4A3B, 0x4400, {0x4A, 0x3B, 0x3C, 0x05}}, {0x60, 0x4A3B, 0x57C1, {0x57, 0xC1, 0x3C, 0x05}}};
  for (const Base &c : bases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.mask);
    rf_wr16(0x8004F7D0 + 2 * V, c.stored);
    rf_wr16(REC + 24, c.sample);
    pitch->calls.clear();
    EXPECT_EQ(set(1u << V, c.mask), 0u);
    ASSERT_EQ(pitch->calls.size(), 1u);
    const RfCall &k = pitch->calls[0];
    EXPECT_EQ((std::vector<u32>{k.a[0], k.a[1], k.a[2], k.a[3]}), c.args);
    EXPECT_EQ(reg(V, 4), 0x1234);
  }
  rf_wr16(REC + 24, 0x4400);
}

// A mode is read only under its own mask bit, and each mode value gives its
// figure: the volume sweep for modes 1..7 only (volume clamped to 0..127),
// the attack's exponential bit for mode 5, every row of the sustain table,
// the release's exponential bit for mode 7. Every register of the voice is
// compared, so a row that writes a neighbour's register shows too.
TEST_F(VoiceAttr, ModesApplyUnderTheirBitsAndByTheirValues) {
  rf_wr16(REC + 48, 100);  // attack rate, below its clamp
  rf_wr16(REC + 52, 100);  // sustain rate
  rf_wr16(REC + 54, 20);   // release rate
  struct Case {
    const char *what;
    u32 mask;
    u16 mode_l, mode_r;
    s16 vol_l, vol_r;
    s32 attack, sustain, release;
    u16 r0, r2, r8, r10;
  } cases[] = {
      {"left, its mode not read", 0x1, 3, 0, 200, 0, 5, 0, 0, 200, 0, 0, 0},
      {"left, the right mode bit", 0x9, 3, 3, 200, 0, 5, 0, 0, 200, 0, 0, 0},
      {"left sweep 3, clamped", 0x5, 3, 0, 200, 0, 5, 0, 0, 0xA07F, 0, 0, 0},
      {"left sweep 1", 0x5, 1, 0, 5, 0, 5, 0, 0, 0x8005, 0, 0, 0},
      {"left sweep 7", 0x5, 7, 0, 5, 0, 5, 0, 0, 0xE005, 0, 0, 0},
      {"left mode 0: direct", 0x5, 0, 0, 5, 0, 5, 0, 0, 5, 0, 0, 0},
      {"left mode 8: direct", 0x5, 8, 0, -1, 0, 5, 0, 0, 0x7FFF, 0, 0, 0},
      {"left sweep, negative", 0x5, 2, 0, -1, 0, 5, 0, 0, 0x9000, 0, 0, 0},
      {"left sweep 127", 0x5, 2, 0, 127, 0, 5, 0, 0, 0x907F, 0, 0, 0},
      {"left sweep 128", 0x5, 2, 0, 128, 0, 5, 0, 0, 0x907F, 0, 0, 0},
      {"right, its mode not read", 0x2, 0, 3, 0, 200, 5, 0, 0, 0, 200, 0, 0},
      {"right, the left mode bit", 0x6, 3, 3, 0, 200, 5, 0, 0, 0, 200, 0, 0},
      {"right sweep 3", 0xA, 0, 3, 0, 200, 5, 0, 0, 0, 0xA07F, 0, 0},
      {"mode bits alone", 0x70C, 3, 3, 200, 200, 5, 5, 7, 0, 0, 0, 0},
      {"attack, its mode not read", 0x800, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0x6400, 0},
      {"attack mode 5", 0x900, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0xE400, 0},
      {"attack mode 4", 0x900, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0x6400, 0},
      {"attack mode 6", 0x900, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0x6400, 0},
      {"sustain, its mode not read", 0x2000, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 100 << 6},
      {"sustain mode -1", 0x2200, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, (100 | 0x100) << 6},
      {"sustain mode 0", 0x2200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, (100 | 0x100) << 6},
      {"sustain mode 1", 0x2200, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 100 << 6},
      {"sustain mode 2", 0x2200, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, (100 | 0x100) << 6},
      {"sustain mode 4", 0x2200, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, (100 | 0x100) << 6},
      {"sustain mode 5", 0x2200, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, (100 | 0x200) << 6},
      {"sustain mode 6", 0x2200, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, (100 | 0x100) << 6},
      {"sustain mode 7", 0x2200, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, (100 | 0x300) << 6},
      {"sustain mode 8", 0x2200, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, (100 | 0x100) << 6},
      {"release, its mode not read", 0x4000, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 20},
      {"release mode 7", 0x4400, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 20 | 0x20},
      {"release mode 6", 0x4400, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 20},
      {"release mode 8", 0x4400, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 20},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (u32 off = 0; off < 16; off += 2) rf_wr16(VREGS + 16 * 7 + off, 0);
    rf_wr16(REC + 8, (u16)c.vol_l);
    rf_wr16(REC + 10, (u16)c.vol_r);
    rf_wr16(REC + 12, c.mode_l);
    rf_wr16(REC + 14, c.mode_r);
    rf_wr32(REC + 36, (u32)c.attack);
    rf_wr32(REC + 40, (u32)c.sustain);
    rf_wr32(REC + 44, (u32)c.release);
    EXPECT_EQ(set(1u << 7, c.mask), 0u);
    const u16 want[8] = {c.r0, c.r2, 0, 0, c.r8, c.r10, 0, 0};
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(reg(7, 2 * i), want[i]) << "+" << 2 * i;
  }
  EXPECT_TRUE(pitch->calls.empty());
  EXPECT_TRUE(addr->calls.empty());
}

TEST_F(VoiceAttr, RangesAreCheckedAndCut) {
  rf_wr16(REC + 20, 0x777);
  EXPECT_EQ(set(0xFFFFFFFF, 0x10, 20, 30), 0u);
  for (u32 v = 0; v < 24; v++) EXPECT_EQ(reg(v, 4), v >= 20 ? 0x777 : 0) << v;
  EXPECT_EQ(set(0xFFFFFFFF, 0x10, 5, 4), (u32)-3);
  EXPECT_EQ(set(0xFFFFFFFF, 0x10, 24, 30), (u32)-3);
  EXPECT_EQ(set(0xFFFFFFFF, 0x10, 0, -1), (u32)-3);
  EXPECT_EQ(reg(4, 4), 0) << "nothing written";
}

// Each end of the voice range and the step past it, the ends compared
// signed: every register of voices 0..25 (the two past the last voice
// included) and every address call with its arguments and frame.
TEST_F(VoiceAttr, RangeEndsReachExactlyTheirVoices) {
  rf_wr16(REC + 20, 0x777);
  rf_wr32(REC + 28, 0x5000);
  constexpr u16 OLD = 0xEEEE;
  struct Case {
    s32 first, last;
    u32 v0;
    s32 lo, hi;  // the voices written; none when lo > hi
  } cases[] = {
      {0, 0, 0, 0, 0},      {23, 23, 0, 23, 23},  {22, 23, 0, 22, 23},       {23, 30, 0, 23, 23},
      {0, 23, 0, 0, 23},    {0, 24, 0, 0, 23},    {5, 5, 0, 5, 5},           {-5, 0, 0, 0, 0},
      {-1, 1, 0, 0, 1},     {INT32_MIN, 0, 0, 0, 0},
      {24, 24, (u32)-3, 1, 0}, {24, 30, (u32)-3, 1, 0}, {6, 5, (u32)-3, 1, 0}, {23, 22, (u32)-3, 1, 0},
      {0, -1, (u32)-3, 1, 0},  {-3, -1, (u32)-3, 1, 0}, {0, INT32_MIN, (u32)-3, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << ".." << c.last);
    for (u32 i = 0; i < 26 * 8; i++) rf_wr16(VREGS + 2 * i, OLD);
    addr->calls.clear();
    EXPECT_EQ(set(0xFFFFFFFF, 0x90, c.first, c.last), c.v0);
    EXPECT_EQ(zel_mach->cpu.r[29], RF_SP) << "frame raised";
    for (s32 v = 0; v < 26; v++)
      for (u32 off = 0; off < 16; off += 2) {
        bool written = off == 4 && v >= c.lo && v <= c.hi;
        ASSERT_EQ(reg((u32)v, off), written ? 0x777 : OLD) << "voice " << v << " +" << off;
      }
    std::vector<std::vector<u32>> want, got;
    for (s32 v = c.lo; v <= c.hi; v++) want.push_back({8 * (u32)v + 3, 0x5000, RF_SP - 80});
    for (const RfCall &k : addr->calls) got.push_back({k.a[0], k.a[1], k.sp});
    EXPECT_EQ(got, want) << "start address of each voice, from the 80-byte frame";
  }
}

}  // namespace

namespace {
using SectorDma = RfFixture;

// A sector read by DMA: every register write in its order, with the block
// count and the word count together in the block control word.
TEST_F(SectorDma, SectorReadWritesEveryRegisterInTurn) {
  constexpr u32 DST = 0x80100000, DPCR = 0x1F8010F0, MADR3 = 0x1F8010B0, BCR3 = 0x1F8010B4, CHCR3 = 0x1F8010B8;
  for (u32 k = 0; k < 4; k++) rf_wr32(0x80050448 + 4 * k, 0x1F801800 + k);
  const u32 ptrs[][2] = {{0x8005047C, 0x1F801018}, {0x80050458, 0x1F801020}, {0x80050480, DPCR},
                         {0x80050484, MADR3},      {0x80050488, BCR3},       {0x8005048C, CHCR3}};
  for (auto &p : ptrs) rf_wr32(p[0], p[1]);
  for (u32 words : {1u, 512u, 585u}) {
    // Register 1 shows data too, so that a wait on the wrong register ends.
    rf_io_script = {{0x1F801800, {0, 0x40}}, {0x1F801801, {0x40}}, {DPCR, {0x00000900}}, {CHCR3, {0x01000000, 0x01000000, 0}}};
    rf_io_begin();
    rf_args({DST, words});
    EXPECT_EQ(rf_call("CD_getsector"), 0u);
    std::vector<RfIo> w, drive_reads;
    for (const RfIo &io : rf_io_log()) {
      if (io.write) w.push_back(io);
      else if (io.addr >= 0x1F801800 && io.addr < 0x1F801804) drive_reads.push_back(io);
    }
    EXPECT_EQ(drive_reads, (std::vector<RfIo>{{0x1F801800, 0, 1, 0}, {0x1F801800, 0x40, 1, 0}})) << "the data wait";
    std::vector<RfIo> chcr_reads;
    for (const RfIo &io : rf_io_log())
      if (!io.write && io.addr == CHCR3) chcr_reads.push_back(io);
    EXPECT_EQ(chcr_reads, (std::vector<RfIo>{{CHCR3, 0x01000000, 4, 0}, {CHCR3, 0x01000000, 4, 0}, {CHCR3, 0, 4, 0}}))
        << "the wait on the busy bit";
    rf_io_end();
    const std::vector<RfIo> want = {{0x1F801800, 0, 1, 1},          {0x1F801803, 0x80, 1, 1},
                                    {0x1F801018, 0x20943, 4, 1},    {0x1F801020, 0x1323, 4, 1},
                                    {DPCR, 0x00008900, 4, 1},       {MADR3, DST, 4, 1},
                                    {BCR3, words | 0x10000, 4, 1},  {CHCR3, 0x11000000, 4, 1},
                                    {0x1F801020, 0x1325, 4, 1}};
    EXPECT_EQ(w, want) << words;
  }
}

// A channel start: the busy wait's bound and its report, the channel's
// interrupt bit by the low byte of the sixth argument, its priority nibble,
// the two address words, the wait for drive data, the control read back.
// The busy wait on each side of its 65,536 polls: a channel busy at entry
// that clears on a poll, the last one included, is started unreported.
TEST_F(SectorDma, ChannelStartProgramsItsChannelAndReportsABusyOne) {
  constexpr u32 DICR = 0x1F8010F4, DPCR = 0x1F8010F0, REG0 = 0x1F801800, MADR = 0x80100000;
  constexpr u32 NEVER = 65537;  // the entry read and every poll busy
  rf_wr32(0x80050564, DICR);
  rf_wr32(0x80050560, DPCR);
  rf_wr32(0x80050548, REG0);
  RfMock &print = rf_mock(0x80044D50);
  struct Case {
    u32 ch, irq;
    u32 busy_reads;  // reads of the control register showing busy before it clears
    u32 byte_before, byte_after, dpcr_after;
  } cases[] = {
      {3, 1, 0, 0x00, 0x08, 0x00008100},     {3, 0x101, 0, 0x00, 0x08, 0x00008100},
      {2, 0, 0, 0xFF, 0xFB, 0x00000900},     {6, 1, 0, 0x00, 0x40, 0x08000100},
      {3, 2, NEVER, 0xFF, 0xF7, 0x00008100}, {3, 1, 1, 0x00, 0x08, 0x00008100},
      {3, 1, 3, 0x00, 0x08, 0x00008100},     {3, 1, 65536, 0x00, 0x08, 0x00008100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "channel " << c.ch << ", busy for " << c.busy_reads << " reads");
    print.calls.clear();
    const bool report = c.busy_reads == NEVER;
    const u32 back = report ? 0x01000000u : 0x123u;
    const u32 chcr = 0x1F801088 + 16 * c.ch;
    std::vector<u32> chcr_reads(c.busy_reads, 0x01000000);
    if (!report) chcr_reads.insert(chcr_reads.end(), {0, 0x123});
    rf_io_script = {{chcr, chcr_reads}, {DICR + 2, {c.byte_before}}, {DPCR, {0x100}}, {REG0, {0, 0x40, 0x80}}};
    rf_io_begin();
    rf_args({c.ch, MADR, 0x10, 0x20, 0x11000000, c.irq});
    EXPECT_EQ(rf_call("dma_start"), back);
    rf_io_end();
    std::vector<RfIo> want;
    for (u32 i = 0; i < c.busy_reads; i++) want.push_back({chcr, 0x01000000, 4, 0});
    if (report) want.push_back({chcr, 0x01000000, 4, 0});  // read again for the report
    else want.push_back({chcr, 0, 4, 0});
    const std::vector<RfIo> rest = {
        {DICR + 2, c.byte_before, 1, 0}, {DICR + 2, c.byte_after, 1, 1},     {DICR, 0, 4, 0},
        {DPCR, 0x100, 4, 0},             {DPCR, c.dpcr_after, 4, 1},          {chcr - 8, MADR, 4, 1},
        {chcr - 4, 0x00100020, 4, 1},    {REG0, 0, 1, 0},                     {REG0, 0x40, 1, 0},
        {chcr, 0x11000000, 4, 1},        {chcr, back, 4, 0}};
    want.insert(want.end(), rest.begin(), rest.end());
    EXPECT_EQ(rf_io_log(), want);
    ASSERT_EQ(print.calls.size(), report ? 1u : 0u);
    if (report) {
      EXPECT_EQ(print.calls[0].a[0], 0x80012040u);
      EXPECT_EQ(print.calls[0].a[1], 0x01000000u);
      EXPECT_EQ(print.calls[0].sp, RF_SP - 56);
    }
  }
}
}  // namespace
