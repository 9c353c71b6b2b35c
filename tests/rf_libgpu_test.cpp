// The graphics library's ordering tables, rectangle reports, request queue
// and image upload, with the library's guest callees mocked.
#include "rf_harness.h"

namespace {

constexpr u32 OT = 0x80100000u;
// The word both clear routines must leave as the last link of a table: ClearOTag stores it in the
// highest entry, ClearOTagR in entry 0, because the reverse table is walked downward.
constexpr u32 END = 0x0004E44Cu;
constexpr u32 PRINT = 0x80070000u;    // the game's print routine (mocked)
constexpr u32 ROUTINES = 0x80071000u;  // a routine table

class LibGpu : public RfFixture {
 protected:
  // The library finds its print routine and its worker table through these two words, so a test
  // mocks a callee by filling the slot it needs. The base set-up goes first, so nothing it does
  // can undo the two pointers.
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(0x8004E38C, PRINT);
    rf_wr32(0x8004E388, ROUTINES);
  }
};

TEST_F(LibGpu, ClearOTagForwardTables) {
  struct Case {
    u32 n;
    std::vector<u32> want;
  } cases[] = {
      {1, {END}},
      {3, {(OT + 4) & 0xFFFFFF, (OT + 8) & 0xFFFFFF, END}},
      {5, {(OT + 4) & 0xFFFFFF, (OT + 8) & 0xFFFFFF, (OT + 12) & 0xFFFFFF, (OT + 16) & 0xFFFFFF, END}},
  };
  for (const Case &c : cases) {
    // Eight filled entries are more than the longest case of five, so the entry just past each
    // table still holds the filler unless the routine ran one entry too far.
    for (u32 i = 0; i < 8; i++) rf_wr32(OT + 4 * i, 0xDEADBEEF);
    rf_args({OT, c.n});
    // The answer is the address of the last entry: for n = 3 that is OT + 8, the entry that holds
    // the end word.
    EXPECT_EQ(rf_call("ClearOTag"), OT + 4 * (c.n - 1)) << c.n;
    for (u32 i = 0; i < c.want.size(); i++) EXPECT_EQ(rf_rd32(OT + 4 * i), c.want[i]) << c.n << " entry " << i;
    EXPECT_EQ(rf_rd32(OT + 4 * (u32)c.want.size()), 0xDEADBEEFu) << "past the table";
  }
}

TEST_F(LibGpu, ClearOTagDroppedWhileIsolatedAndAnnouncedAtDebugLevel2) {
  rf_wr32(OT, 0x12345678);
  zel_mach->cpu.cop0[12] |= 0x10000;
  rf_args({OT, 2});
  EXPECT_EQ(rf_call("ClearOTag"), OT + 4);
  EXPECT_EQ(rf_rd32(OT), 0x12345678u) << "stores dropped while the cache is isolated";
  zel_mach->cpu.cop0[12] &= ~0x10000u;

  rf_mock(PRINT);
  rf_wr8(0x8004E392, 2);
  rf_args({OT, 4});
  rf_call("ClearOTag");
  ASSERT_EQ(rf_calls.size(), 1u);
  EXPECT_EQ(rf_calls[0].a[0], 0x80011534u);
  EXPECT_EQ(rf_calls[0].a[1], OT);
  EXPECT_EQ(rf_calls[0].a[2], 4u);
}

TEST_F(LibGpu, ClearOTagRCallsTheClearRoutineThenEndsEntryZero) {
  const u32 CLEAR = 0x80072000u;
  rf_wr32(ROUTINES + 44, CLEAR);
  // The clear routine fills the table downward; a failed one (-1) changes nothing for the caller.
  rf_mock(CLEAR, {0xFFFFFFFFu}, [](RfMock &) {
    u32 ot = zel_mach->cpu.r[4], n = zel_mach->cpu.r[5];
    // The mock links entry 2 to 1 and entry 1 to 0 for n = 3, then puts a marker in entry 0. The
    // caller has to replace that marker with the end word after the clear routine returns; a store
    // made before the call would be lost under 0xAAAAAAAA.
    for (u32 i = n - 1; i > 0; i--) rf_wr32(ot + 4 * i, (ot + 4 * (i - 1)) & 0xFFFFFF);
    rf_wr32(ot, 0xAAAAAAAA);
  });
  rf_wr8(0x8004E392, 3);
  rf_mock(PRINT);
  rf_args({OT, 3});
  EXPECT_EQ(rf_call("ClearOTagR"), OT);
  ASSERT_EQ(rf_calls.size(), 2u);
  EXPECT_EQ(rf_calls[0].addr, PRINT);
  EXPECT_EQ(rf_calls[0].a[0], 0x8001154Cu);
  EXPECT_EQ(rf_calls[1].addr, CLEAR);
  EXPECT_EQ(rf_calls[1].a[0], OT);
  EXPECT_EQ(rf_calls[1].a[1], 3u);
  EXPECT_EQ(rf_rd32(OT), END);
  EXPECT_EQ(rf_rd32(OT + 8), (OT + 4) & 0xFFFFFF);
}

TEST_F(LibGpu, CheckRectReportsWhatTheDebugLevelAsks) {
  const u32 RECT = 0x80090000u, NAME = 0x80090100u;
  rf_wr16(0x8004E394, 1024);
  rf_wr16(0x8004E396, 512);
  struct Case {
    u8 level;
    s16 x, y, w, h;
    u32 msg;  // 0: nothing printed
  } cases[] = {
      {1, 0, 0, 16, 16, 0},
      {1, 1008, 0, 16, 16, 0},           // x + w = width: accepted
      {1, 0, 0, 1024, 512, 0},           // the whole of VRAM: accepted
      {1, 1009, 0, 16, 16, 0x800114E0},  // one past
      {1, 0, 0, 0, 16, 0x800114E0},      // w = 0
      {1, -1, 0, 16, 16, 0x800114E0},
      {1, 0, 500, 16, 12, 0},
      {1, 0, 500, 16, 13, 0x800114E0},
      {1, 0, 0, 16, -4, 0x800114E0},
      {1, 0, 0, 16, 0, 0x800114E0},      // h = 0
      {1, 0, 0, 1, 1, 0},                // the smallest accepted
      {2, 0, 0, 16, 16, 0x80011500},  // reported without a check
      {0, -5, -5, 0, 0, 0},
      {3, -5, -5, 0, 0, 0},
  };
  // Mocks and the call list start empty for each row, so the number of calls belongs to that row
  // alone: none when nothing is reported, two when the name and the four numbers are printed.
  for (const Case &c : cases) {
    rf_mocks().clear();
    rf_calls.clear();
    rf_mock(PRINT);
    rf_wr8(0x8004E392, c.level);
    rf_wr16(RECT, (u16)c.x);
    rf_wr16(RECT + 2, (u16)c.y);
    rf_wr16(RECT + 4, (u16)c.w);
    rf_wr16(RECT + 6, (u16)c.h);
    rf_args({NAME, RECT});
    rf_call("checkRECT");
    SCOPED_TRACE(testing::Message() << "level " << (int)c.level << " " << c.x << "," << c.y << " " << c.w << "x" << c.h);
    if (!c.msg) {
      EXPECT_TRUE(rf_calls.empty());
      continue;
    }
    ASSERT_EQ(rf_calls.size(), 2u);
    EXPECT_EQ(rf_calls[0].a[0], c.msg);
    EXPECT_EQ(rf_calls[0].a[1], NAME);
    EXPECT_EQ(rf_calls[1].a[0], 0x800114ECu);
    // The halfwords are widened with their sign: x = -1 must reach the print routine as
    // 0xFFFFFFFF, not as 0xFFFF.
    EXPECT_EQ(rf_calls[1].a[1], (u32)(s32)c.x);
    EXPECT_EQ(rf_calls[1].a[2], (u32)(s32)c.y);
    EXPECT_EQ(rf_calls[1].a[3], (u32)(s32)c.w);
    EXPECT_EQ(rf_calls[1].sp, RF_SP - 32) << "h goes in a 32-byte frame";
    EXPECT_EQ(rf_calls[1].stack[0], (u32)(s32)c.h);
  }
}

TEST_F(LibGpu, RequestsGoThroughTheRoutineTable) {
  const u32 ADDQUE = 0x80073000u, DMA_LIST = 0x80073100u, LOAD = 0x80073200u;
  rf_wr32(ROUTINES + 8, ADDQUE);
  rf_wr32(ROUTINES + 24, DMA_LIST);
  rf_wr32(ROUTINES + 32, LOAD);
  // Two answers for the two requests below: DrawOTag passes on the 0, LoadImage the 5. Different
  // values show that each front end returns the request routine's answer and not a constant.
  RfMock &addque = rf_mock(ADDQUE, {0, 5});
  rf_mock(PRINT);
  rf_wr8(0x8004E392, 2);
  rf_args({OT});
  EXPECT_EQ(rf_call("DrawOTag"), 0u);
  // The announcement, then the request: DMA-list worker, the chain, no copy.
  ASSERT_EQ(rf_calls.size(), 2u);
  EXPECT_EQ(rf_calls[0].a[0], 0x80011564u);
  EXPECT_EQ(rf_calls[0].a[1], OT);
  EXPECT_EQ(addque.calls[0].a[0], DMA_LIST);
  EXPECT_EQ(addque.calls[0].a[1], OT);
  EXPECT_EQ(addque.calls[0].a[2], 0u);
  EXPECT_EQ(addque.calls[0].a[3], 0u);

  // LoadImage checks the rectangle itself (level 2 reports it), then queues
  // the load worker with an 8-byte copy of the RECT.
  rf_calls.clear();
  const u32 RECT = 0x80090000u, PIX = 0x80091000u;
  rf_args({RECT, PIX});
  EXPECT_EQ(rf_call("LoadImage"), 5u) << "the request routine's answer";
  ASSERT_EQ(rf_calls.size(), 3u);
  EXPECT_EQ(rf_calls[0].a[0], 0x80011500u);
  EXPECT_EQ(rf_calls[0].a[1], 0x80011510u) << "LoadImage's own name";
  EXPECT_EQ(rf_calls[1].a[0], 0x800114ECu);
  EXPECT_EQ(rf_calls[2].addr, ADDQUE);
  EXPECT_EQ(rf_calls[2].a[0], LOAD);
  EXPECT_EQ(rf_calls[2].a[1], RECT);
  EXPECT_EQ(rf_calls[2].a[2], 8u);
  EXPECT_EQ(rf_calls[2].a[3], PIX);
}

TEST_F(LibGpu, AlarmArmsTwoHundredFortyBlanks) {
  RfMock &vsync = rf_mock(0x8003BE30, {1000});
  rf_wr32(0x8004E4AC, 77);
  rf_call("set_alarm");
  ASSERT_EQ(vsync.calls.size(), 1u);
  EXPECT_EQ(vsync.calls[0].a[0], 0xFFFFFFFFu);
  // The deadline is the mocked blank count plus 240: 1000 + 240 = 1240. The word after it starts
  // at 77, so the 0 checked below has to be stored by the routine.
  EXPECT_EQ(rf_rd32(0x8004E4A8), 1240u);
  EXPECT_EQ(rf_rd32(0x8004E4AC), 0u);
}

TEST_F(LibGpu, GpuInfoAsksThenReadsThroughTheRegisterWords) {
  rf_wr32(0x8004E460, 0x1F801810);
  rf_wr32(0x8004E464, 0x1F801814);
  rf_io_script = {{0x1F801810, {0xFF000007}}};
  rf_io_begin();
  rf_args({7});
  EXPECT_EQ(rf_call("gpu_get_info"), 7u) << "24 bits of the answer";
  // Order matters here: the question 0x10000007, made from the argument 7, must be written before
  // the answer is read. The top byte 0xFF of the scripted answer is the part the routine cuts off.
  std::vector<RfIo> want = {{0x1F801814, 0x10000007, 4, 1}, {0x1F801810, 0xFF000007, 4, 0}};
  EXPECT_EQ(rf_io_log(), want);
  rf_io_end();
}

}  // namespace
