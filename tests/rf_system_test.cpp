// Firmware calls, the interrupt environment, the pad, card and serial
// drivers and the CD library's small entries: the firmware is mocked at its
// table addresses, the register-address words point at scripted I/O.
#include <array>

#include "rf_harness.h"

namespace {

constexpr u32 ENV = 0x8004E608, CALLBACKS = 0x8004E60C, ENABLED = 0x8004E638, SETTERS = 0x8004F690,
              I_STAT_PTR = 0x8004F694, I_MASK_PTR = 0x8004F698, DPCR_PTR = 0x8004F69C, DICR_PTR = 0x8004F6CC,
              DMA_CALLBACKS = 0x8004F6D0, DMA_REGS_PTR = 0x8004F6F0, VSYNC_CALLBACKS = 0x8004F6A4,
              VSYNC_COUNT = 0x8004F6C4, RCNT1_PTR = 0x8004F6C8, VIDEO_MODE = 0x8004F6F4;
// The registers themselves, as they appear in the I/O script and in the access log.
constexpr u32 I_STAT = 0x1F801070, I_MASK = 0x1F801074, DICR = 0x1F8010F4, DPCR = 0x1F8010F0;
constexpr u32 TABLE = 0x80060000;  // the setter table
constexpr u32 PRINTF = 0x80044D50;

// Plants the register addresses in the words the routines follow, so that their loads and stores
// hit the scripted I/O and can be compared access by access. A test that needs a further pointer
// word writes it itself before the call.
class RfSystem : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(I_STAT_PTR, I_STAT);
    rf_wr32(I_MASK_PTR, I_MASK);
    rf_wr32(DPCR_PTR, DPCR);
    rf_wr32(DICR_PTR, DICR);
    rf_wr32(RCNT1_PTR, 0x1F801114);
    rf_wr32(DMA_REGS_PTR, 0x1F801080);
    rf_wr32(SETTERS, TABLE);
  }
};

// Loads the guest's argument registers, runs the named routine and hands back its answer. Memory,
// mocks and script must be in place before it, because the routine has finished by the time it
// returns.
u32 call(const char *name, std::initializer_list<u32> args) {
  rf_args(args);
  return rf_call(name);
}

// Reduces the call log to the addresses in call order, so that a sequence can be compared in one
// step. It covers what was logged since rf_calls was last cleared, so tests with several runs
// clear the log in between.
std::vector<u32> order() {
  std::vector<u32> v;
  for (const RfCall &c : rf_calls) v.push_back(c.addr);
  return v;
}

// A firmware call jumps to one of three table addresses with the function number in t1. The mock
// at each table answers a value built from its own address, so the answer coming back proves both
// that the right table was entered and that the stub leaves the result alone.
TEST_F(RfSystem, FirmwareStubsNameTheirFunctionAndPassTheArgumentsThrough) {
  struct Case {
    const char *name;
    u32 table, number;
  } cases[] = {
      {"InitHeap", 0xA0, 0x39},     {"FlushCache", 0xA0, 0x44},    {"GPU_cw", 0xA0, 0x49},
      {"CdRemove", 0xA0, 0x72},     {"DeliverEvent", 0xB0, 0x07},  {"OpenEvent", 0xB0, 0x08},
      {"CloseEvent", 0xB0, 0x09},   {"TestEvent", 0xB0, 0x0B},     {"EnableEvent", 0xB0, 0x0C},
      {"DisableEvent", 0xB0, 0x0D}, {"InitPAD_bios", 0xB0, 0x12},  {"StartPAD_bios", 0xB0, 0x13},
      {"SetCustomExitFromException", 0xB0, 0x19}, {"open", 0xB0, 0x32}, {"AddDrv", 0xB0, 0x47},
      {"ChangeClearPad", 0xB0, 0x5B}, {"SysEnqIntRP", 0xC0, 0x02}, {"SysDeqIntRP", 0xC0, 0x03},
      {"ChangeClearRCnt", 0xC0, 0x0A},
  };
  rf_mock(0xA0, {0xA0A0});
  rf_mock(0xB0, {0xB0B0});
  rf_mock(0xC0, {0xC0C0});
  for (const Case &c : cases) {
    rf_calls.clear();
    // The multiplication doubles the table's byte: 0xA0 * 0x101 = 0xA0A0, the answer given to the
    // mock at 0xA0.
    EXPECT_EQ(call(c.name, {11, 22, 33, 44}), c.table * 0x101) << c.name;
    ASSERT_EQ(rf_calls.size(), 1u) << c.name;
    const RfCall &k = rf_calls[0];
    EXPECT_EQ(k.addr, c.table) << c.name;
    EXPECT_EQ(k.t[1], c.number) << c.name;
    // t2 holds the jump target itself, so it must equal the table address, while t1 above selects
    // the function.
    EXPECT_EQ(k.t[2], c.table) << c.name;
    EXPECT_EQ(k.a[0], 11u);
    EXPECT_EQ(k.a[3], 44u);
    EXPECT_EQ(k.sp, RF_SP) << c.name << " moves no frame";
  }
}

TEST_F(RfSystem, CriticalSectionsAreSystemCallsOneAndTwo) {
  // Static, because a lambda without captures can still use it. It outlives the test body, which
  // is why it is cleared before use.
  static std::vector<std::pair<u32, u32>> seen;
  seen.clear();
  // The system call shows up as a call to the exception vector 0x80000080, with the request number
  // in a0 (register 4): 1 to enter, 2 to leave.
  game_call_mock = [](u32 addr, u32) -> u32 {
    seen.push_back({addr, zel_mach->cpu.r[4]});
    return 1;
  };
  EXPECT_EQ(call("EnterCriticalSection", {}), 1u);
  EXPECT_EQ(call("ExitCriticalSection", {}), 1u);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (std::pair<u32, u32>{0x80000080u, 1}));
  EXPECT_EQ(seen[1], (std::pair<u32, u32>{0x80000080u, 2}));
}

TEST_F(RfSystem, EnvironmentSetUpRunsOnce) {
  for (u32 a : {0x8003C6F8u, 0x8003CBECu, 0x8003CB64u, 0x8003CC0Cu}) rf_mock(a);
  RfMock &setjmp = rf_mock(0x80044CA0, {0});
  rf_mock(0x8003C724, {0x8003C7F4});
  rf_mock(0x8003C84C, {0x8003CA20});
  // The mask register answers 5 when read back, although 0 was just written to it: scripted reads
  // don't depend on earlier writes. That makes the value copied on to the status register
  // recognisable in the log.
  rf_io_script = {{I_MASK, {0x0005}}};
  rf_io_begin(true);
  EXPECT_EQ(call("ResetCallback_impl", {}), ENV);
  rf_io_end();
  EXPECT_EQ(order(), (std::vector<u32>{0x8003C6F8, 0x80044CA0, 0x8003CBEC, 0x8003C724, 0x8003C84C, 0x8003CB64,
                                       0x8003CC0C}));
  // An entry is address, value, width in bytes, then 1 for a write and 0 for a read. The mask is
  // closed first, its read-back value 5 goes to the status register, and the DMA control word
  // comes last.
  std::vector<RfIo> io = {{I_MASK, 0, 2, 1}, {I_MASK, 5, 2, 0}, {I_STAT, 5, 2, 1}, {DPCR, 0x33333333, 4, 1}};
  EXPECT_EQ(rf_io_log(), io);
  EXPECT_EQ(rf_calls[0].a[0], ENV);
  EXPECT_EQ(rf_calls[0].a[1], 1050u);
  EXPECT_EQ(setjmp.calls[0].ra, 0x8003C214u) << "the jump buffer records the guest's own return address";
  EXPECT_EQ(setjmp.calls[0].a[0], 0x8004E640u);
  EXPECT_EQ(rf_calls[2].a[0], 0x8004E640u);
  // The mocked setjmp fills nothing in, so the words at offsets 4 and 12 of the jump buffer at
  // 0x8004E640 come from the routine. Offset 4 holds a stack address, 0x8004F620, which lies
  // inside the block that starts at ENV, so a resumed run doesn't use the caller's stack.
  EXPECT_EQ(rf_rd32(0x8004E64C), ENV);
  EXPECT_EQ(rf_rd32(0x8004E644), 0x8004F620u);
  EXPECT_EQ(rf_rd16(ENV), 1);
  // The two start routines answer the address of a setter, and the set-up files those answers in
  // the setter table: the one from 0x8003C724 at offset 20, the one from 0x8003C84C at offset 4.
  EXPECT_EQ(rf_rd32(TABLE + 20), 0x8003C7F4u);
  EXPECT_EQ(rf_rd32(TABLE + 4), 0x8003CA20u);

  rf_calls.clear();
  rf_io_begin(true);
  // The halfword at ENV is now 1, so a second run answers 0 and makes no call and no register
  // access.
  EXPECT_EQ(call("ResetCallback_impl", {}), 0u);
  rf_io_end();
  EXPECT_TRUE(rf_calls.empty());
  EXPECT_TRUE(rf_io_log().empty());

  // The three entries reach the setters through the table.
  rf_wr32(TABLE + 4, 0x80061000);
  rf_wr32(TABLE + 8, 0x80062000);
  rf_wr32(TABLE + 12, 0x80063000);
  RfMock &dma = rf_mock(0x80061000, {7});
  RfMock &intr = rf_mock(0x80062000, {8});
  rf_mock(0x80063000, {9});
  EXPECT_EQ(call("DMACallback", {4, 0x1234}), 7u);
  EXPECT_EQ(call("InterruptCallback", {2, 0x5678}), 8u);
  EXPECT_EQ(call("ResetCallback", {}), 9u);
  EXPECT_EQ(dma.calls[0].a[1], 0x1234u);
  EXPECT_EQ(dma.calls[0].sp, RF_SP - 24);
  EXPECT_EQ(intr.calls[0].a[0], 2u);
}

// Resumed through the jump buffer (setjmp answering non-zero), the set-up
// enters the dispatcher at once and goes on.
TEST_F(RfSystem, EnvironmentSetUpEntersTheDispatcherWhenResumed) {
  for (u32 a : {0x8003C6F8u, 0x8003CBECu, 0x8003CB64u, 0x8003CC0Cu, 0x8003C724u, 0x8003C84Cu, 0x8003C288u}) rf_mock(a);
  rf_mock(0x80044CA0, {1});
  rf_io_begin(true);
  EXPECT_EQ(call("ResetCallback_impl", {}), ENV);
  rf_io_end();
  EXPECT_EQ(order(), (std::vector<u32>{0x8003C6F8, 0x80044CA0, 0x8003C288, 0x8003CBEC, 0x8003C724, 0x8003C84C,
                                       0x8003CB64, 0x8003CC0C}));
}

TEST_F(RfSystem, InterruptCallbackSetterSwitchesTheLineAndItsCounter) {
  RfMock &pad = rf_mock(0x8003CC9C);
  RfMock &rcnt = rf_mock(0x8003CCAC);
  struct Case {
    u32 line, fn;
    std::vector<u32> calls;  // ChangeClearRCnt's first argument per call; 0xFF: ChangeClearPad
  } cases[] = {
      {0, 0x80070000, {0xFF, 3}}, {4, 0x80070000, {0}}, {5, 0x80070000, {1}},
      {6, 0x80070000, {2}},       {2, 0x80070000, {}},  {10, 0x80070000, {}},
      {0, 0, {0xFF, 3}},
  };
  rf_wr16(ENV, 1);
  for (const Case &c : cases) {
    rf_calls.clear();
    pad.calls.clear();
    rcnt.calls.clear();
    u32 old = 0x80071111;
    rf_wr32(CALLBACKS + 4 * c.line, old);
    rf_wr16(ENABLED, c.fn ? 0 : 0xFFFF);
    rf_io_script = {{I_MASK, {c.fn ? 0u : 0xFFFFu}}};
    rf_io_begin(true);
    EXPECT_EQ(call("setIntr", {c.line, c.fn}), old);
    rf_io_end();
    u32 bit = 1u << c.line;
    EXPECT_EQ(rf_rd32(CALLBACKS + 4 * c.line), c.fn);
    EXPECT_EQ(rf_rd16(ENABLED), c.fn ? bit : (0xFFFF & ~bit)) << c.line;
    auto io = rf_io_log();
    // Three accesses: the old mask is read, 0 is written to hold interrupts off while the tables
    // change, and the new mask goes in last.
    ASSERT_EQ(io.size(), 3u);
    EXPECT_EQ(io[1], (RfIo{I_MASK, 0, 2, 1}));
    EXPECT_EQ(io[2], (RfIo{I_MASK, c.fn ? bit : (0xFFFF & ~bit), 2, 1})) << c.line;
    std::vector<u32> got;
    u32 flag = c.fn == 0;
    for (const RfCall &k : rf_calls) {
      if (k.addr == 0x8003CC9C) {
        got.push_back(0xFF);
        EXPECT_EQ(k.a[0], flag);
      } else {
        got.push_back(k.a[0]);
        EXPECT_EQ(k.a[1], flag);
      }
    }
    EXPECT_EQ(got, c.calls) << c.line;
  }
  // Same callback, or not set up: nothing touched.
  for (u16 env : {1, 0}) {
    rf_wr16(ENV, env);
    rf_wr32(CALLBACKS, 0x80072222);
    rf_calls.clear();
    rf_io_begin(true);
    EXPECT_EQ(call("setIntr", {0, env ? 0x80072222u : 0x80073333u}), 0x80072222u);
    rf_io_end();
    EXPECT_TRUE(rf_io_log().empty());
    EXPECT_TRUE(rf_calls.empty());
    EXPECT_EQ(rf_rd32(CALLBACKS), 0x80072222u);
  }
}

// Channel n raises its flag in bit 24 + n of DICR, and writing that bit back as 1 acknowledges it.
// The trap walks the flagged channels, acknowledges and calls, then reads the register again and
// repeats until no flag is left, so a channel raised during the pass isn't lost.
TEST_F(RfSystem, DmaTrapAcknowledgesEachChannelBeforeItsCallback) {
  static std::vector<u32> at_call;
  at_call.clear();
  // bus_nio is the number of register accesses made so far. Noting it inside the callback fixes
  // where the call falls between the logged reads and writes.
  auto note = [](RfMock &) { at_call.push_back(bus_nio); };
  RfMock &c0 = rf_mock(0x80070000, {}, note);
  RfMock &c2 = rf_mock(0x80072000, {}, note);
  RfMock &print = rf_mock(PRINTF);
  rf_wr32(DMA_CALLBACKS, 0x80070000);
  rf_wr32(DMA_CALLBACKS + 8, 0x80072000);
  // Flags of channels 0 and 2; channel 0 raised again during the pass.
  rf_io_script = {{DICR, {0x85850000, 0x85850000, 0x84850000, 0x81850000, 0x81850000, 0x00850000}}};
  rf_io_begin(true);
  call("trapDMA", {});
  rf_io_end();
  auto io = rf_io_log();
  // The first read, 0x85850000, has flags 0x05, so channels 0 and 2 are due. Each acknowledge
  // rereads the register and writes its low 24 bits plus the one flag: 0x01850000, then
  // 0x04850000. Channel 2's flag is absent from the first write, because writing it there would
  // drop that interrupt before its callback ran. The reread 0x81850000 starts another round for
  // channel 0, and the last three reads end the loop and make the two error tests.
  std::vector<RfIo> want = {
      {DICR, 0x85850000, 4, 0}, {DICR, 0x85850000, 4, 0}, {DICR, 0x01850000, 4, 1},
      {DICR, 0x84850000, 4, 0}, {DICR, 0x04850000, 4, 1}, {DICR, 0x81850000, 4, 0},
      {DICR, 0x81850000, 4, 0}, {DICR, 0x01850000, 4, 1}, {DICR, 0x00850000, 4, 0},
      {DICR, 0x00850000, 4, 0}, {DICR, 0x00850000, 4, 0},
  };
  EXPECT_EQ(io, want);
  EXPECT_EQ(c0.calls.size(), 2u);
  EXPECT_EQ(c2.calls.size(), 1u);
  // Read, read and write make 3 accesses before the first callback, a further read and write make
  // 5, and the second round's two reads and one write make 8.
  EXPECT_EQ(at_call, (std::vector<u32>{3, 5, 8})) << "each callback right after its acknowledge";
  EXPECT_TRUE(print.calls.empty());

  // A flag whose channel has no callback is acknowledged and nothing called
  // (a call to address 0 would show on its mock).
  at_call.clear();
  RfMock &null_fn = rf_mock(0);
  rf_io_script = {{DICR, {0x82850000, 0x82850000, 0x00850000}}};
  rf_io_begin(true);
  call("trapDMA", {});
  rf_io_end();
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{{DICR, 0x82850000, 4, 0},
                                            {DICR, 0x82850000, 4, 0},
                                            {DICR, 0x02850000, 4, 1},
                                            {DICR, 0x00850000, 4, 0},
                                            {DICR, 0x00850000, 4, 0},
                                            {DICR, 0x00850000, 4, 0}}));
  EXPECT_TRUE(at_call.empty());
  EXPECT_TRUE(null_fn.calls.empty());
  EXPECT_EQ(c0.calls.size(), 2u);
  EXPECT_EQ(c2.calls.size(), 1u);

  // The acknowledge keeps the register's low 24 bits, bit 0 among them.
  rf_io_script = {{DICR, {0x81850001, 0x81850001, 0x00850001}}};
  // The low byte of the sample is 1 here, so an acknowledge that kept just bits 16 to 23 would
  // write 0x01850000 instead of 0x01850001.
  rf_io_begin(true);
  call("trapDMA", {});
  rf_io_end();
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{{DICR, 0x81850001, 4, 0},
                                            {DICR, 0x81850001, 4, 0},
                                            {DICR, 0x01850001, 4, 1},
                                            {DICR, 0x00850001, 4, 0},
                                            {DICR, 0x00850001, 4, 0},
                                            {DICR, 0x00850001, 4, 0}}));
  EXPECT_EQ(c0.calls.size(), 3u);

  // An error bit (15) reports the register and the seven channels.
  rf_io_script = {{DICR, {0x00008000}}};
  rf_io_begin(true);
  call("trapDMA", {});
  rf_io_end();
  // One line for the register and one for each of the channels 0 to 6, eight in total. The last
  // one carries channel number 6.
  ASSERT_EQ(print.calls.size(), 8u);
  EXPECT_EQ(print.calls[0].a[0], 0x80011A10u);
  EXPECT_EQ(print.calls[0].a[1], 0x00008000u);
  EXPECT_EQ(print.calls[7].a[0], 0x80011A2Cu);
  EXPECT_EQ(print.calls[7].a[1], 6u);
}

// The error check after the pass: below 0x81000000 (signed) always reported,
// from it upward only with bit 15; the report names every channel's register.
TEST_F(RfSystem, DmaTrapReportsOnEachSideOfItsErrorFigure) {
  // The limit is compared as a signed word, so values with the top bit clear count as above it.
  // 0x80FFFFFF is just below 0x81000000 and is reported. 0x7FFF7FFF is positive, hence above, and
  // its bit 15 is clear, so it isn't.
  RfMock &print = rf_mock(PRINTF);
  struct Case {
    u32 dicr;
    bool report;
  } cases[] = {{0x81000000, false}, {0x80FFFFFF, true}, {0x81008000, true}, {0x7FFF7FFF, false},
               {0x00008000, true},  {0x00000000, false}};
  for (const Case &c : cases) {
    print.calls.clear();
    // The first read answers 0, so no channel is served and the run goes straight to the error
    // check. Later reads repeat the last scripted value.
    rf_io_script = {{DICR, {0, c.dicr}}};
    for (u32 i = 0; i < 7; i++) rf_io_script.push_back({0x1F801080 + 16 * i, {0x100 + i}});
    rf_io_begin(true);
    call("trapDMA", {});
    rf_io_end();
    size_t dicr_reads = 0;
    for (const RfIo &io : rf_io_log())
      if (io.addr == DICR) dicr_reads++;
    bool high = (s32)c.dicr >= (s32)0x81000000u;
    // Two reads are common to every row: the flags and the signed comparison. A value on the upper
    // side costs a third for the bit 15 test, and a report reads the register once more to print
    // it. 0x80FFFFFF therefore takes 3 and 0x81008000 takes 4.
    EXPECT_EQ(dicr_reads, 2u + (high ? 1 : 0) + (c.report ? 1 : 0)) << std::hex << c.dicr;
    ASSERT_EQ(print.calls.size(), c.report ? 8u : 0u) << std::hex << c.dicr;
    if (!c.report) continue;
    EXPECT_EQ(print.calls[0].a[0], 0x80011A10u);
    EXPECT_EQ(print.calls[0].a[1], c.dicr);
    for (u32 i = 0; i < 7; i++) {
      EXPECT_EQ(print.calls[1 + i].a[0], 0x80011A2Cu);
      EXPECT_EQ(print.calls[1 + i].a[1], i);
      EXPECT_EQ(print.calls[1 + i].a[2], 0x100 + i) << i;
    }
    for (const RfCall &k : print.calls) EXPECT_EQ(k.sp, RF_SP - 48);
  }
}

// The new word keeps bits 0 to 15 and the other channels' enables, sets bit 23, and sets or clears
// bit 16 + channel. The top byte goes out as 0, since a 1 there would acknowledge a pending flag.
// For channel 2 removed from 0x12345679, 0x345679 with bit 23 is 0xB45679, and without bit 18 it
// is 0x00B05679.
TEST_F(RfSystem, DmaCallbackSetterKeepsTheMasterEnableAndWritesNoFlag) {
  struct Case {
    u32 ch, fn, before, after;
  } cases[] = {
      {6, 0x80070000, 0x7F000000, 0x00C00000},
      {6, 0, 0x00C00000, 0x00800000},
      {2, 0x80070000, 0x00000000, 0x00840000},
      // The low bits kept: bit 0 on, then a mixed word with the bit cleared.
      {0, 0x80070000, 0x80000001, 0x00810001},
      {2, 0, 0x12345679, 0x00B05679},
  };
  for (const Case &c : cases) {
    // A known old callback that differs from the new one, so that the setter doesn't take its
    // early way out and the answer can be checked against it.
    rf_wr32(DMA_CALLBACKS + 4 * c.ch, 0x80079999);
    rf_io_script = {{DICR, {c.before}}};
    rf_io_begin(true);
    EXPECT_EQ(call("setDMA", {c.ch, c.fn}), 0x80079999u);
    rf_io_end();
    EXPECT_EQ(rf_io_log().back(), (RfIo{DICR, c.after, 4, 1})) << c.ch;
    EXPECT_EQ(rf_rd32(DMA_CALLBACKS + 4 * c.ch), c.fn);
  }
  rf_wr32(DMA_CALLBACKS + 12, 0x80079999);
  rf_io_begin(true);
  EXPECT_EQ(call("setDMA", {3, 0x80079999}), 0x80079999u) << "same callback: nothing written";
  rf_io_end();
  EXPECT_TRUE(rf_io_log().empty());
}

TEST_F(RfSystem, VerticalBlankTrapCountsAndCallsEachSlotAsItStandsThen) {
  // The callback in slot 1 fills slot 7 (offset 28) while the trap is walking the table. Slot 7
  // must be loaded when its turn comes, so a copy of the table taken before the loop would miss
  // it.
  RfMock &a = rf_mock(0x80070000, {}, [](RfMock &) { rf_wr32(VSYNC_CALLBACKS + 28, 0x80072000); });
  RfMock &b = rf_mock(0x80072000);
  rf_wr32(VSYNC_CALLBACKS + 4, 0x80070000);
  rf_wr32(VSYNC_COUNT, 41);
  call("trapVSync", {});
  EXPECT_EQ(rf_rd32(VSYNC_COUNT), 42u);
  EXPECT_EQ(a.calls.size(), 1u);
  EXPECT_EQ(b.calls.size(), 1u) << "a slot filled during the pass is called in it";
  EXPECT_EQ(a.calls[0].sp, RF_SP - 32);

  // Every slot filled: eight calls in slot order, and the count after the
  // table (here a mocked address once raised) is no slot.
  std::vector<u32> want;
  for (u32 k = 0; k < 8; k++) {
    rf_mock(0x80076000 + 0x100 * k);
    rf_wr32(VSYNC_CALLBACKS + 4 * k, 0x80076000 + 0x100 * k);
    want.push_back(0x80076000 + 0x100 * k);
  }
  RfMock &past = rf_mock(0x80074000);
  // The count directly follows slot 7, and the trap raises it from 0x80073FFF to 0x80074000, the
  // mocked address. A loop running one slot too far would call it there.
  rf_wr32(VSYNC_COUNT, 0x80073FFF);
  rf_calls.clear();
  call("trapVSync", {});
  EXPECT_EQ(rf_rd32(VSYNC_COUNT), 0x80074000u);
  std::vector<u32> order;
  for (const RfCall &k : rf_calls) order.push_back(k.addr);
  EXPECT_EQ(order, want);
  EXPECT_TRUE(past.calls.empty());

  // Set-ups: counter mode, tables cleared through the three copies, callbacks installed.
  RfMock &clr2 = rf_mock(0x8003C820);
  RfMock &clr3 = rf_mock(0x8003CAC8);
  RfMock &ic = rf_mock(0x8003C044);
  rf_calls.clear();
  rf_io_begin(true);
  // The start routines answer the same setter addresses that the mocks stand in for in
  // EnvironmentSetUpRunsOnce, from where they reach the setter table.
  EXPECT_EQ(call("startIntrVSync", {}), 0x8003C7F4u);
  EXPECT_EQ(call("startIntrDMA", {}), 0x8003CA20u);
  rf_io_end();
  // Every call with both its arguments: eight slots cleared, the vertical
  // blank on line 0, the DMA on line 3.
  std::vector<std::array<u32, 3>> calls;
  for (const RfCall &k : rf_calls) calls.push_back({k.addr, k.a[0], k.a[1]});
  EXPECT_EQ(calls, (std::vector<std::array<u32, 3>>{{0x8003C820, VSYNC_CALLBACKS, 8},
                                                    {0x8003C044, 0, 0x8003C77C},
                                                    {0x8003CAC8, DMA_CALLBACKS, 8},
                                                    {0x8003C044, 3, 0x8003C89C}}));
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{{0x1F801114, 0x107, 2, 1}, {DICR, 0, 4, 1}}));
  EXPECT_EQ(rf_rd32(VSYNC_COUNT), 0u);
  EXPECT_EQ(clr2.calls[0].a[0], VSYNC_CALLBACKS);
  EXPECT_EQ(clr3.calls[0].a[0], DMA_CALLBACKS);
  EXPECT_EQ(clr3.calls[0].a[1], 8u);
  EXPECT_EQ(ic.calls[0].a[1], 0x8003C77Cu);
  EXPECT_EQ(ic.calls[1].a[0], 3u);
  EXPECT_EQ(ic.calls[1].a[1], 0x8003C89Cu);
}

TEST_F(RfSystem, SmallEntries) {
  // The pattern surrounds the cleared range: the words before and after it must keep 0xAAAAAAAA,
  // which shows an off-by-one at either end.
  for (u32 i = 0; i < 6; i++) rf_wr32(0x80080000 + 4 * i, 0xAAAAAAAA);
  rf_trace_begin();
  call("memclr", {0x80080004, 0});
  EXPECT_TRUE(rf_trace.empty()) << "count 0 writes nothing";
  rf_trace_end();
  call("memclr3", {0x80080004, 3});
  EXPECT_EQ(rf_rd32(0x80080000), 0xAAAAAAAAu);
  for (u32 i = 1; i < 4; i++) EXPECT_EQ(rf_rd32(0x80080000 + 4 * i), 0u);
  EXPECT_EQ(rf_rd32(0x80080010), 0xAAAAAAAAu);

  rf_wr32(VIDEO_MODE, 1);
  // Bit 16 of cop0 register 12 isolates the cache, and stores then don't reach memory.
  // SetVideoMode still answers the old mode 1, its store of 0 is lost, and the next GetVideoMode
  // still finds 1. Once the bit is clear the same call takes effect.
  zel_mach->cpu.cop0[12] |= 0x10000;
  EXPECT_EQ(call("SetVideoMode", {0}), 1u) << "the old mode even while isolated";
  zel_mach->cpu.cop0[12] &= ~0x10000u;
  EXPECT_EQ(call("GetVideoMode", {}), 1u);
  EXPECT_EQ(call("SetVideoMode", {0}), 1u);
  EXPECT_EQ(call("GetVideoMode", {}), 0u);
  // The halfword is answered zero-extended. A sign-extending load would give 0xFFFF8001.
  rf_wr16(0x8004E60A, 0x8001);
  EXPECT_EQ(call("CheckCallback", {}), 0x8001u);
  EXPECT_EQ(call("return_zero", {}), 0u);

  rf_io_script = {{I_MASK, {0x0C}}};
  rf_io_begin(true);
  // The answer is the mask before the change, so it must be read before the write. The new one is
  // stored as a halfword, which cuts 0x12345 to 0x2345.
  EXPECT_EQ(call("SetIntrMask", {0x12345}), 0x0Cu);
  rf_io_end();
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{{I_MASK, 0x0C, 2, 0}, {I_MASK, 0x2345, 2, 1}}));
}

// ---- CD library entries --------------------------------------------------------------

TEST_F(RfSystem, CdEntries) {
  // CdStatus answers the lowest byte of this word, 0x34 of 0x1234, and CdMode the byte 0xA0
  // without sign extension. CdLastPos answers an address rather than the contents.
  rf_wr32(0x80050194, 0x1234);
  rf_wr8(0x800501A4, 0xA0);
  EXPECT_EQ(call("CdStatus", {}), 0x34u);
  EXPECT_EQ(call("CdMode", {}), 0xA0u);
  EXPECT_EQ(call("CdLastPos", {}), 0x800501A0u);
  rf_wr32(0x80050184, 0x80070000);
  // The callback setters exchange: the new pointer is stored and the old one answered, so a caller
  // can put it back later.
  EXPECT_EQ(call("CdSyncCallback", {0x80071000}), 0x80070000u);
  EXPECT_EQ(rf_rd32(0x80050184), 0x80071000u);
  EXPECT_EQ(call("CdReadyCallback", {0x80072000}), 0u);
  EXPECT_EQ(rf_rd32(0x80050188), 0x80072000u);
  rf_wr32(0x80050498, 0x80074000);
  EXPECT_EQ(call("CdReadCallback", {0x80075000}), 0x80074000u);
  EXPECT_EQ(rf_rd32(0x80050498), 0x80075000u);
  RfMock &dma_cb = rf_mock(0x8003C074, {0x80076000});
  EXPECT_EQ(call("CdDataCallback", {0x80077000}), 0x80076000u) << "the old callback of channel 3";
  EXPECT_EQ(dma_cb.calls[0].a[0], 3u);
  EXPECT_EQ(dma_cb.calls[0].a[1], 0x80077000u);

  // The sync entry waits on the data states; the flush answers its last stored word.
  RfMock &ready = rf_mock(0x80041934, {4});
  RfMock &sync = rf_mock(0x800416B4);
  rf_mock(0x800420A4, {0x1325});
  EXPECT_EQ(call("CdSync", {1, 0x80073000}), 4u);
  EXPECT_TRUE(sync.calls.empty());
  EXPECT_EQ(ready.calls[0].a[0], 1u);
  EXPECT_EQ(ready.calls[0].a[1], 0x80073000u);
  EXPECT_EQ(ready.calls[0].sp, RF_SP - 24);
  EXPECT_EQ(call("CdFlush", {}), 0x1325u);

  RfMock &deliver = rf_mock(0x8003E3F0, {1});
  EXPECT_EQ(call("cd_def_sync", {2, 0x80054FD0}), 1u);
  EXPECT_EQ(call("cd_def_data", {1, 0x80054FD8}), 1u);
  // The default callbacks ignore their own arguments and deliver a fixed event: the same class for
  // both, with 0x20 for sync and 0x40 for data.
  EXPECT_EQ(deliver.calls[0].a[0], 0xF0000003u);
  EXPECT_EQ(deliver.calls[0].a[1], 0x20u);
  EXPECT_EQ(deliver.calls[1].a[0], 0xF0000003u);
  EXPECT_EQ(deliver.calls[1].a[1], 0x40u);

  RfMock &clear = rf_mock(0x8004387C, {0});
  EXPECT_EQ(call("StSetRing", {0x80100000, 16}), 0u);
  EXPECT_EQ(clear.calls.size(), 1u);
  EXPECT_EQ(rf_rd32(0x8005AE90), 0x80100000u);
  EXPECT_EQ(rf_rd32(0x8005AEA0), 16u);
}

// ---- Pad, card and serial drivers ------------------------------------------------------

constexpr u32 BTABLE = 0x80090000, PADCODE = 0x800A0000, CTABLE = 0x80091000;

// Adds the firmware tables that the patch routines search and mocks the calls they share.
// 0x8003CBFC and 0x8003CC0C enter and leave the critical section, so an order that lacks the
// second one returns with interrupts still off.
class RfDrivers : public RfSystem {
 protected:
  void SetUp() override {
    RfSystem::SetUp();
    // B(57h) answers the B-function table, whose entry 5Bh locates the pad code.
    rf_mock(0xB0, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[9] == 0x57 ? BTABLE : CTABLE; });
    // Entries are four bytes each, so entry 0x5B lies at 0x5B * 4 = 0x16C. The patches add their
    // own offsets to the address read here.
    rf_wr32(BTABLE + 0x16C, PADCODE);
    for (u32 a : {0x8003CBFCu, 0x8003CC0Cu, 0x8003CB2Cu}) rf_mock(a);
  }
};

TEST_F(RfDrivers, PadPatchFindsTheFirmwareCodeAndClearsItsWords) {
  for (u32 k = 0; k < 13; k++) rf_wr32(PADCODE + 0x590 + 4 * k, 0x11111111);
  // The entry is run by hand instead of through rf_call, so that the return address is the one
  // InitPAD leaves when it calls the patch. The routine saves it at 0x800505CC, which the first
  // check reads.
  zel_mach->cpu.r[31] = 0x8003CD9C;
  rf_args({});
  const GameEntry *e = rf_entry("patch_pad");
  zel_mach->cpu.pc = e->addr;
  game_run_entry(e);
  EXPECT_EQ(rf_rd32(0x800505CC), 0x8003CD9Cu);
  EXPECT_EQ(rf_rd32(0x800505D4), PADCODE + 0x884);
  EXPECT_EQ(rf_rd32(0x800505D8), PADCODE + 0x894);
  EXPECT_EQ(rf_rd32(PADCODE + 0x590), 0x11111111u);
  // Eleven words are cleared, from 0x594 to 0x5BC. The words at 0x590 and 0x5C0 are there to show
  // that the loop stops at both ends.
  for (u32 k = 1; k < 12; k++) EXPECT_EQ(rf_rd32(PADCODE + 0x590 + 4 * k), 0u) << k;
  EXPECT_EQ(rf_rd32(PADCODE + 0x5C0), 0x11111111u);
  // InitPAD leaves the critical section itself right after this routine, as PadStartUpOrder shows.
  // Leaving it here as well would change that sequence.
  EXPECT_EQ(order(), (std::vector<u32>{0x8003CBFC, 0xB0, 0x8003CB2C})) << "interrupts stay off";
}

TEST_F(RfDrivers, CardPatchCopiesItsWordsTwiceAndAnswersTheHook) {
  // Five source words are planted although four are copied, so that a fifth would turn up at 0x3E8
  // or 0x4F0 behind the two copies.
  for (u32 k = 0; k < 5; k++) rf_wr32(0x8003D1A8 + 4 * k, 0xC0DE0000 + k);
  rf_wr32(0x800505E0, 0x80012345);
  // With the cache isolated the patch's stores are dropped, and its answer shows that it reloads
  // the hook word from memory instead of returning the address it computed. The second run, with
  // stores working, answers the new hook.
  zel_mach->cpu.cop0[12] |= 0x10000;
  EXPECT_EQ(call("patch_card", {}), 0x80012345u) << "isolated: stores dropped, the old hook read back";
  EXPECT_EQ(rf_rd32(PADCODE + 0x3D8), 0u);
  zel_mach->cpu.cop0[12] &= ~0x10000u;
  rf_calls.clear();
  EXPECT_EQ(call("patch_card", {}), PADCODE + 0x7A0);
  EXPECT_EQ(rf_rd32(0x800505DC), RF_RET);
  for (u32 k = 0; k < 4; k++) {
    EXPECT_EQ(rf_rd32(PADCODE + 0x3D8 + 4 * k), 0xC0DE0000 + k);
    EXPECT_EQ(rf_rd32(PADCODE + 0x4E0 + 4 * k), 0xC0DE0000 + k);
  }
  EXPECT_EQ(rf_rd32(PADCODE + 0x3E8), 0u) << "four words, no fifth";
  EXPECT_EQ(rf_rd32(PADCODE + 0x4F0), 0u);
  EXPECT_EQ(order(), (std::vector<u32>{0x8003CBFC, 0xB0, 0x8003CB2C, 0x8003CC0C}));

  // Starting a card call: the patch with the guest's return address, then the hook.
  RfMock &patch = rf_mock(0x8003D12C);
  RfMock &hook = rf_mock(0x8003D104, {77});
  // The four arguments must survive the patch call, since the hook runs after it and expects them
  // unchanged. The answer is the hook's.
  EXPECT_EQ(call("card_start", {1, 2, 3, 4}), 77u);
  EXPECT_EQ(patch.calls[0].ra, 0x8003D0D0u);
  EXPECT_EQ(hook.calls[0].a[3], 4u);
  EXPECT_EQ(hook.calls[0].sp, RF_SP - 40);
  RfMock &target = rf_mock(PADCODE + 0x7A0, {5});
  rf_wr32(0x800505E0, PADCODE + 0x7A0);
  EXPECT_EQ(call("card_hook", {9, 8, 7, 6}), 5u);
  EXPECT_EQ(target.calls[0].a[0], 9u);
  EXPECT_EQ(target.calls[0].sp, RF_SP - 24);
}

// The exception code's target is the address its lui/ori pair loads: the
// high half from the first instruction, the low half zero-extended.
TEST_F(RfDrivers, ExceptionPatchCopiesItsWordsAtTheLoadedAddress) {
  constexpr u32 HANDLER = 0x800B0000, TARGET = 0x800C9000;
  // B(56h) answers the other table, and offset 24 is its entry 6, the exception handler whose
  // instructions are read below.
  rf_wr32(CTABLE + 24, HANDLER);
  rf_wr32(HANDLER + 0x70, 0x3C1A800C);  // lui k0, 0x800C
  // The low half has its top bit set on purpose: 0x800C0000 | 0x9000 = 0x800C9000. Treated as
  // signed, it would give 0x800C0000 - 0x7000 = 0x800B9000, and the words would land 64 KB too
  // low.
  rf_wr32(HANDLER + 0x74, 0x375A9000);  // ori k0, k0, 0x9000
  for (u32 k = 0; k < 5; k++) rf_wr32(0x80044948 + 4 * k, 0xE0E00000 + k);
  for (u32 k = 0; k < 8; k++) rf_wr32(TARGET + 0x24 + 4 * k, 0x11111111);
  zel_mach->cpu.r[31] = 0x8004488C;
  const GameEntry *e = rf_entry("_patch_card");
  ASSERT_NE(e, nullptr);
  zel_mach->cpu.pc = e->addr;
  game_run_entry(e);
  EXPECT_EQ(rf_rd32(0x800505EC), 0x8004488Cu);
  EXPECT_EQ(rf_rd32(TARGET + 0x24), 0x11111111u);
  for (u32 k = 0; k < 5; k++) EXPECT_EQ(rf_rd32(TARGET + 0x28 + 4 * k), 0xE0E00000 + k) << k;
  EXPECT_EQ(rf_rd32(TARGET + 0x3C), 0x11111111u);
  // The word at 0x800505F0 gets the address just past the copy: 0x28 + 5 * 4 = 0x3C.
  EXPECT_EQ(rf_rd32(0x800505F0), TARGET + 0x3C);
  ASSERT_EQ(order(), (std::vector<u32>{0x8003CBFC, 0xB0, 0x8003CB2C})) << "interrupts stay off";
  EXPECT_EQ(rf_calls[0].ra, 0x800449B0u);
  EXPECT_EQ(rf_calls[1].ra, 0x800449BCu);
  EXPECT_EQ(rf_calls[1].t[1], 0x56u);
  EXPECT_EQ(rf_calls[1].t[2], 0xB0u);
  EXPECT_EQ(rf_calls[2].ra, 0x80044A14u);
}

// Every step of the card set-up under the routine's frame, with the guest's
// own return address, as the firmware sees it.
TEST_F(RfDrivers, CardInitAndStartCallEachStepWithItsReturnAddress) {
  // These routines are mocked so that the order and the arguments are tested without their
  // effects. 0x800449A0 is called with return address 0x8004488C, the value
  // ExceptionPatchCopiesItsWordsAtTheLoadedAddress passes to _patch_card.
  for (u32 a : {0x8003CC9Cu, 0x80044918u, 0x800449A0u, 0x80044A58u, 0x80044928u}) rf_mock(a);
  struct Step {
    u32 addr, ra, a0;
  };
  auto check = [](const char *name, const std::vector<Step> &want) {
    ASSERT_EQ(rf_calls.size(), want.size()) << name;
    for (size_t i = 0; i < want.size(); i++) {
      EXPECT_EQ(rf_calls[i].addr, want[i].addr) << name << " " << i;
      EXPECT_EQ(rf_calls[i].ra, want[i].ra) << name << " " << i;
      EXPECT_EQ(rf_calls[i].sp, RF_SP - 24) << name << " " << i;
      if (want[i].a0 != 0xFFFFFFFFu) {
        EXPECT_EQ(rf_calls[i].a[0], want[i].a0) << name << " " << i;
      }
    }
  };
  // Marks an argument the step doesn't check, because the caller leaves a0 undefined there as far
  // as this test is concerned. No checked row uses this value.
  constexpr u32 ANY = 0xFFFFFFFFu;
  rf_calls.clear();
  call("InitCARD", {7});
  check("InitCARD", {{0x8003CC9C, 0x80044874, 0},
                     {0x8003CBFC, 0x8004487C, ANY},
                     {0x80044918, 0x80044884, 7},
                     {0x800449A0, 0x8004488C, ANY},
                     {0x80044A58, 0x80044894, ANY},
                     {0x8003CC0C, 0x8004489C, ANY}});
  rf_calls.clear();
  call("StartCARD", {7});
  check("StartCARD", {{0x8003CBFC, 0x800448C0, ANY},
                      {0x80044928, 0x800448C8, ANY},
                      {0x8003CC9C, 0x800448D0, 0},
                      {0x8003CC0C, 0x800448D8, ANY}});
}

TEST_F(RfDrivers, PadStartUpOrder) {
  for (u32 a : {0x8003D03Cu, 0x8003CC9Cu, 0x8003CE54u, 0x8003CFB4u, 0x8003CFC4u}) rf_mock(a);
  rf_mock(0x8003D014, {0x99});
  // The four arguments reach the last call unchanged although five calls come before it, so the
  // routine has to keep them over those calls. The answer is its own 1, not a callee's.
  EXPECT_EQ(call("InitPAD", {0x80080000, 34, 0x80080100, 34}), 1u);
  EXPECT_EQ(order(), (std::vector<u32>{0x8003CBFC, 0x8003D03C, 0x8003CC0C, 0x8003CC9C, 0x8003CE54, 0x8003CFB4}));
  EXPECT_EQ(rf_calls[1].ra, 0x8003CD9Cu);
  EXPECT_EQ(rf_calls[5].a[2], 0x80080100u);
  EXPECT_EQ(rf_calls[3].a[0], 0u) << "InitPAD's ChangeClearPad flag";
  EXPECT_EQ((std::vector<u32>{rf_calls[5].a[0], rf_calls[5].a[1], rf_calls[5].a[3]}),
            (std::vector<u32>{0x80080000, 34, 34}));
  EXPECT_EQ(rf_rd32(0x8004F6F8), 1u);
  rf_calls.clear();
  // StartPAD passes on the answer of its last callee, unlike InitPAD.
  EXPECT_EQ(call("StartPAD", {}), 0x99u);
  EXPECT_EQ(order(), (std::vector<u32>{0x8003CFC4, 0x8003CC9C, 0x8003D014}));
  // Every call whole: the pad clear flag is 0 in both entries, and each
  // callee runs on the routine's own frame.
  for (size_t i = 0; i < rf_calls.size(); i++) EXPECT_EQ(rf_calls[i].sp, RF_SP - 24) << i;
  EXPECT_EQ(rf_calls[1].a[0], 0u) << "StartPAD's ChangeClearPad flag";

  // The interrupt record at priority 1, taken out then put in, whole (next
  // link, handler, test, and the last word) before it is taken out.
  rf_calls.clear();
  // Five words are filled, one more than the record has, so the untouched 0xEEEEEEEE at 0x80054F98
  // marks its end.
  for (u32 a = 0x80054F88; a < 0x80054F9C; a += 4) rf_wr32(a, 0xEEEEEEEE);
  static std::vector<u32> record;
  record.clear();
  // The record is copied inside the mock of the removing call, the first to receive it. Reading
  // memory after the run couldn't tell whether the fields were set before or after that call.
  rf_mock(0x8003D004, {}, [](RfMock &) {
    for (u32 a = 0x80054F88; a < 0x80054F9C; a += 4) record.push_back(rf_rd32(a));
  });
  rf_mock(0x8003CFF4);
  EXPECT_EQ(call("pad_intr_install", {}), 1u);
  EXPECT_EQ(order(), (std::vector<u32>{0x8003CBFC, 0x8003D004, 0x8003CFF4, 0x8003CC0C}));
  for (int k : {1, 2}) {
    EXPECT_EQ(rf_calls[(size_t)k].a[0], 1u) << k;
    EXPECT_EQ(rf_calls[(size_t)k].a[1], 0x80054F88u) << k;
  }
  EXPECT_EQ(record, (std::vector<u32>{0, 0x8003CF0Cu, 0x8003CF74u, 0, 0xEEEEEEEE}));

  // The hook runs the firmware's pad code straight back to the caller.
  RfMock &code = rf_mock(PADCODE + 0x884, {3});
  rf_wr32(0x800505D4, PADCODE + 0x884);
  EXPECT_EQ(call("pad_hook", {}), 3u);
  // The return address is the caller's own, so the hook jumps instead of calling, and the firmware
  // code returns past it.
  EXPECT_EQ(code.calls[0].ra, RF_RET);
}

// The mask is read first, and with its bit 0 clear the test answers 0 without reading the status
// register, hence one access in the first row. Otherwise bit 0 of the status decides. In the last
// row 3 and 0x81 share bit 0, and the answer is 1.
TEST_F(RfDrivers, PadInterruptTestAndHandler) {
  rf_wr32(0x8004F700, I_STAT);
  rf_wr32(0x8004F6FC, 0x1F801040);
  struct Case {
    u32 mask, stat, v0;
    size_t reads;
  } cases[] = {{0, 1, 0, 1}, {1, 0, 0, 2}, {1, 1, 1, 2}, {3, 0x81, 1, 2}};
  for (const Case &c : cases) {
    rf_io_script = {{I_MASK, {c.mask}}, {I_STAT, {c.stat}}};
    rf_io_begin(true);
    EXPECT_EQ(call("pad_vblank_test", {}), c.v0);
    rf_io_end();
    EXPECT_EQ(rf_io_log().size(), c.reads);
  }
  rf_io_begin(true);
  EXPECT_EQ(call("pad_vblank_handler", {}), 0u);
  rf_io_end();
  // The handler writes one halfword of 0 at the pad port's base plus 10.
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{{0x1F80104A, 0, 2, 1}}));
}

constexpr u32 SIO = 0x1F801050;

// Runs the driver's requests by command and sub-command and compares the answer with the register
// writes. A rate is turned into a divisor of 2073600: 9600 gives 216, and reading the setting back
// gives 2073600 / 216 = 9600. Rate 0 and rate 7 write nothing, the first answering 0 and the
// second 0xFFFFFFFF.
TEST_F(RfDrivers, SerialControlRequests) {
  rf_wr32(0x8004F70C, SIO);
  // Sub-command 4 of command 1 takes a count from 1 to 8 and uses entry count - 1. Count 4 finds
  // 0x200 and changes the control word 0x0105 to 0x0205. Count 3 finds -1, which is answered as
  // 0xFFFFFFFF with no write, and 9 is outside the table and answers 0.
  const s16 levels[8] = {0x000, 0x100, -1, 0x200, -1, -1, -1, 0x300};
  for (u32 i = 0; i < 8; i++) rf_wr16(0x8004F72A + 2 * i, (u16)levels[i]);
  rf_mock(0x800293F8);
  struct Case {
    u32 cmd, sub, arg, v0;
    std::vector<RfIo> writes;
  } cases[] = {
      {0, 0, 0, 0x0185, {}},
      {0, 1, 0, 3, {}},
      {0, 3, 0, 9600, {}},
      {1, 3, 2073600, 0, {{SIO + 14, 1, 2, 1}, {SIO + 10, 0x32, 2, 1}}},
      {1, 3, 9600, 0, {{SIO + 14, 216, 2, 1}, {SIO + 10, 0x32, 2, 1}}},
      {1, 3, 7, 0xFFFFFFFF, {}},
      {1, 3, 0, 0, {}},
      {1, 4, 3, 0xFFFFFFFF, {}},
      {1, 4, 4, 0x200, {{SIO + 10, 0x0205, 2, 1}}},
      {1, 4, 9, 0, {}},
      {1, 1, 3, 0, {{SIO + 10, 0x22, 2, 1}}},
      {1, 1, 1, 0, {{SIO + 10, 0x02, 2, 1}}},
      {1, 1, 2, 0, {{SIO + 10, 0x20, 2, 1}}},
      {3, 0, 0, 0, {{SIO + 10, 0x02, 2, 1}}},
      {3, 1, 0, 1, {}},
      {6, 0, 0, 0, {}},
      {0, 17, 0, 0, {}},
      // Unlisted sub-commands of listed commands.
      {0, 7, 0, 0, {}},
      {1, 0, 5, 0, {}},
      {1, 5, 5, 0, {}},
      {2, 4, 0, 0, {}},
      {3, 2, 1, 0, {}},
      {4, 1, 0x80071000, 0, {}},
      {5, 1, 0, 0, {}},
      {1, 15, 5, 0, {}},
  };
  for (const Case &c : cases) {
    rf_wr16(0x80054FA2, 0x0105);  // sio_ctrl
    rf_wr16(0x80054FA6, 216);     // sio_baud
    // The control register gives two different answers in a row, because the line-state request
    // reads it twice: bit 1 of 0x0022 gives 1, bit 5 of 0x0020 gives 2, together 3. Requests that
    // read once see 0x0022, so turning bit 4 on yields 0x32.
    rf_io_script = {{SIO + 4, {0x0185}}, {SIO + 10, {0x0022, 0x0020}}};
    rf_io_begin(true);
    EXPECT_EQ(call("_sio_control", {c.cmd, c.sub, c.arg}), c.v0) << c.cmd << "," << c.sub << "," << c.arg;
    rf_io_end();
    EXPECT_EQ(rf_io_writes(), c.writes) << c.cmd << "," << c.sub << "," << c.arg;
  }
  rf_wr16(0x80054FA6, 0);
  EXPECT_EQ(call("_sio_control", {0, 3, 0}), 0u) << "no division by a zero rate";
  rf_wr32(0x80054FA8, 0x80070000);
  EXPECT_EQ(call("_sio_control", {4, 0, 0x80071000}), 0x80070000u);
  EXPECT_EQ(rf_rd32(0x80054FA8), 0x80071000u);
  EXPECT_EQ(call("_sio_control", {5, 0, 0}), 0u);
  // The table above also contains (5, 1), so the single call shows that this sub-command doesn't
  // reach the reset.
  ASSERT_EQ(rf_mock_at(0x800293F8).calls.size(), 1u) << "the reset of (5, 0) only";
  EXPECT_EQ(rf_mock_at(0x800293F8).calls[0].a[0], 5u);
}

// The rows that keep the port's settings in guest memory, reach the driver's
// states or run inside a critical section, each on both sides of its argument.
TEST_F(RfDrivers, SerialControlStatesAndSettings) {
  rf_wr32(0x8004F70C, SIO);
  const s16 levels[8] = {0x000, 0x100, -1, 0x200, -1, -1, -1, 0x300};
  for (u32 i = 0; i < 8; i++) rf_wr16(0x8004F72A + 2 * i, (u16)levels[i]);
  constexpr u32 TX = 0x80054FAC, TX2 = 0x80054FB4, RX = 0x80054FBC, RX2 = 0x80054FC4;
  struct Case {
    u32 cmd, sub, arg, ctrl, v0;
    std::vector<RfIo> writes;
    bool critical;
    u32 cleared;  // bit k: word k of TX, TX2, RX, RX2 zeroed
    u16 sio_ctrl, sio_mode, sio_baud;
  } cases[] = {
      // The line bits: RTS from bit 5 of the second read, DTR from bit 1 of the first.
      {0, 1, 0, 0x0020, 2, {}, false, 0, 0x105, 0x4E, 216},
      {0, 1, 0, 0x0002, 1, {}, false, 0, 0x105, 0x4E, 216},
      {0, 1, 0, 0x0010, 0, {}, false, 0, 0x105, 0x4E, 216},
      {0, 1, 0, 0xFFCD, 0, {}, false, 0, 0x105, 0x4E, 216},
      {0, 2, 0, 0, 0x4E, {}, false, 0, 0x105, 0x4E, 216},
      {0, 4, 0, 0, 1, {}, false, 0, 0x105, 0x4E, 216},
      {0, 5, 0, 0, 0x11110000, {}, false, 0, 0x105, 0x4E, 216},
      {0, 5, 1, 0, 0x22220000, {}, false, 0, 0x105, 0x4E, 216},
      {0, 6, 0, 0, 1, {}, false, 0, 0x105, 0x4E, 216},
      {0, 6, 1, 0, 0, {}, false, 0, 0x105, 0x4E, 216},
      {1, 1, 1, 0x0000, 0, {{SIO + 10, 0x02, 2, 1}}, false, 0, 0x0002, 0x4E, 216},
      {1, 1, 2, 0xFFFF, 0, {{SIO + 10, 0xFFFD, 2, 1}}, false, 0, 0xFFFD, 0x4E, 216},
      {1, 2, 0x4D, 0, 0, {{SIO + 8, 0x4D, 2, 1}}, false, 0, 0x105, 0x4D, 216},
      {1, 3, 19200, 0, 0, {{SIO + 14, 108, 2, 1}, {SIO + 10, 0x10, 2, 1}}, false, 0, 0x105, 0x4E, 108},
      {1, 4, 0, 0, 0, {}, false, 0, 0x105, 0x4E, 216},
      {1, 4, 1, 0, 0, {{SIO + 10, 0x0005, 2, 1}}, false, 0, 0x0005, 0x4E, 216},
      {1, 4, 8, 0, 0x300, {{SIO + 10, 0x0305, 2, 1}}, false, 0, 0x0305, 0x4E, 216},
      {2, 0, 0, 0x0000, 0,
       {{SIO + 10, 0x50, 2, 1}, {SIO + 8, 0x4E, 2, 1}, {SIO + 10, 0x105, 2, 1}, {SIO + 14, 216, 2, 1},
        {SIO + 10, 0x10, 2, 1}},
       true, 0, 0x105, 0x4E, 216},
      {2, 1, 0, 0x0000, 0, {{SIO + 10, 0x10, 2, 1}}, false, 0, 0x105, 0x4E, 216},
      {2, 2, 0, 0xFFFF, 0, {{SIO + 10, 0xFBFF, 2, 1}}, true, 0x3, 0x105, 0x4E, 216},
      {2, 3, 0, 0xFFFF, 0, {{SIO + 10, 0xF7DF, 2, 1}}, true, 0xC, 0x105, 0x4E, 216},
      {3, 0, 1, 0x0000, 0, {{SIO + 10, 0x20, 2, 1}}, false, 0, 0x105, 0x4E, 216},
      {3, 0, 0, 0xFFFF, 0, {{SIO + 10, 0xFFDF, 2, 1}}, false, 0, 0x105, 0x4E, 216},
      // A sub-command of 16 is no row of the next command.
      {1, 16, 0, 0x0000, 0, {}, false, 0, 0x105, 0x4E, 216},
  };
  const u32 words[4] = {TX, TX2, RX, RX2};
  for (const Case &c : cases) {
    // The resets run with every state set, to show each word they clear.
    const u32 before[4] = {7, 0x11110000, c.cmd == 2 ? 9u : 0u, 0x22220000};
    // TX and RX are set differently for command 0, so that sub-command 6 answers 1 for argument 0
    // (TX is 7) and 0 for argument 1 (RX is 0). Sub-command 5 answers the second word of the
    // chosen side. Command 2 gets a non-zero RX, so that a cleared word differs from one that was
    // zero before.
    for (u32 k = 0; k < 4; k++) rf_wr32(words[k], before[k]);
    rf_wr16(0x80054FA0, 0x4E);
    rf_wr16(0x80054FA2, 0x0105);
    rf_wr16(0x80054FA6, 216);
    rf_calls.clear();
    // The single value answers both reads of a request that reads twice. It also stays the same
    // after writes, which is why (2, 0) ends with 0x10, the scripted 0 with bit 4 set, and not
    // with a value built on the 0x105 it has just written.
    rf_io_script = {{SIO + 10, {c.ctrl}}};
    rf_io_begin(true);
    EXPECT_EQ(call("_sio_control", {c.cmd, c.sub, c.arg}), c.v0) << c.cmd << "," << c.sub << "," << c.arg;
    rf_io_end();
    // The two resets switch off their own bits of 0xFFFF: (2, 2) clears 0x400 and leaves 0xFBFF,
    // and (2, 3) clears 0x800 and 0x20 and leaves 0xF7DF.
    EXPECT_EQ(rf_io_writes(), c.writes) << c.cmd << "," << c.sub << "," << c.arg;
    EXPECT_EQ(order(), c.critical ? (std::vector<u32>{0x8003CBFC, 0x8003CC0C}) : std::vector<u32>{})
        << c.cmd << "," << c.sub;
    for (u32 k = 0; k < 4; k++)
      EXPECT_EQ(rf_rd32(words[k]), (c.cleared >> k) & 1 ? 0u : before[k]) << c.cmd << "," << c.sub << " word " << k;
    // The stored control word follows the line and level settings but not every register write.
    // Setting the rate sets bit 4 in the register while the stored word stays 0x105, so (2, 0) can
    // restore the port from these settings.
    EXPECT_EQ(rf_rd16(0x80054FA2), c.sio_ctrl) << c.cmd << "," << c.sub << "," << c.arg;
    EXPECT_EQ(rf_rd16(0x80054FA0), c.sio_mode) << c.cmd << "," << c.sub;
    EXPECT_EQ(rf_rd16(0x80054FA6), c.sio_baud) << c.cmd << "," << c.sub;
  }
}

TEST_F(RfDrivers, SerialInitAndInterruptTest) {
  rf_wr32(0x8004F70C, SIO);
  rf_wr32(0x8004F724, I_STAT);
  for (u32 a : {0x8003D004u, 0x8003CFF4u}) rf_mock(a);
  // The fill reaches two words past the last state, to 0x80054FCC, so that a clear running too far
  // shows.
  for (u32 a = 0x80054FA8; a <= 0x80054FCC; a += 4) rf_wr32(a, 0x5555);
  rf_io_script = {{SIO + 10, {0x0040}}, {I_MASK, {0x0001}}};
  rf_io_begin(true);
  EXPECT_EQ(call("_sio_init", {}), 0u);
  rf_io_end();
  // The port is reset first, then gets its mode and rate. The control value is read and written
  // back with bit 4 on, 0x40 | 0x10 = 0x50, before the final 0x05. The interrupt mask comes last,
  // as a whole word that gains bit 8: 1 | 0x100 = 0x101.
  std::vector<RfIo> want = {{SIO + 10, 0x50, 2, 1}, {SIO + 8, 0xCE, 2, 1},   {SIO + 14, 216, 2, 1},
                            {SIO + 10, 0x40, 2, 0}, {SIO + 10, 0x50, 2, 1},  {SIO + 10, 0x05, 2, 1},
                            {I_MASK, 1, 4, 0},      {I_MASK, 0x101, 4, 1}};
  EXPECT_EQ(rf_io_log(), want);
  // One word covers both settings: the mode 0xCE in the low halfword and the control value 5 in
  // the high one.
  EXPECT_EQ(rf_rd32(0x80054FA0), 0x000500CEu);
  EXPECT_EQ(rf_rd32(0x80054FB8), 0x5555u) << "the word between the states is left";
  EXPECT_EQ(rf_rd32(0x80054FBC), 0u);
  // Every state word cleared, from the callback to the last receive word,
  // and the words on either side left.
  for (u32 a = 0x80054FA8; a <= 0x80054FCC; a += 4)
    EXPECT_EQ(rf_rd32(a), a == 0x80054FB8 || a >= 0x80054FC8 ? 0x5555u : 0u) << std::hex << a;
  EXPECT_EQ(order(), (std::vector<u32>{0x8003D004, 0x8003CFF4}));
  EXPECT_EQ(rf_calls[0].a[0], 3u);
  EXPECT_EQ(rf_calls[0].a[1], 0x8004F714u);
  EXPECT_EQ(rf_calls[1].a[0], 3u) << "put back in at the same priority";
  EXPECT_EQ(rf_calls[1].a[1], 0x8004F714u);

  struct Case {
    u32 stat, mask, tx, sio_stat, v0;
    bool clears;
  } cases[] = {
      {0x100, 0x000, 1, 1, 0, false},
      {0x100, 0x100, 0, 1, 1, false},
      {0x100, 0x100, 1, 0, 1, false},
      {0x100, 0x100, 1, 1, 1, true},
  };
  for (const Case &c : cases) {
    rf_wr32(0x80054FAC, c.tx);
    // Bit 8 must be set in both the interrupt status and the mask for an answer of 1. When the TX
    // word and bit 0 of the port status are set as well, the test also takes bit 10 off the
    // control word, 0x0C05 to 0x0805, and that write must be the last access.
    rf_io_script = {{I_STAT, {c.stat}}, {I_MASK, {c.mask}}, {SIO + 4, {c.sio_stat}}, {SIO + 10, {0x0C05}}};
    rf_io_begin(true);
    EXPECT_EQ(call("sio_intr_test", {}), c.v0);
    rf_io_end();
    bool cleared = !rf_io_log().empty() && rf_io_log().back() == (RfIo{SIO + 10, 0x0805, 2, 1});
    EXPECT_EQ(cleared, c.clears);
  }

  rf_calls.clear();
  RfMock &add = rf_mock(0x8003E400);
  call("add_driver", {});
  EXPECT_EQ(order(), (std::vector<u32>{0x8003CBFC, 0x8003E400, 0x8003CC0C}));
  // The driver record's address is passed in a0, and the call is made inside the critical section.
  EXPECT_EQ(add.calls[0].a[0], 0x8004F744u);
}

}  // namespace
