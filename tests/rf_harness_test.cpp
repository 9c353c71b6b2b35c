// The harness's watchdog: a readable function that runs guest code nobody
// mocked, or loops on memory forever, fails its test within a second and
// leaves the machine fit for the next call.
#include <gtest/gtest-spi.h>

#include "core/lisible.h"
#include "rf_harness.h"

namespace {

// Guest code that lowers sp and then never returns.
constexpr u32 SPIN = 0x80010000, LOOP = SPIN + 4, DATA = SPIN + 16;

void call_spin_(void) {
  game_call(SPIN, 0, 0, 0, 0, 0);
  zel_mach->cpu.r[2] = 7;
}
void read_forever_(void) {
  while (rd32(DATA) == 0) {
  }
}
void leaf_(void) { zel_mach->cpu.r[2] = rd32(DATA) + 1; }

const GameEntry CALL_SPIN{0x80020000, 2, 0, 0, call_spin_, "call_spin", 0, 2};
const GameEntry READ_FOREVER{0x80020100, 2, 0, 0, read_forever_, "read_forever", 0, 2};
const GameEntry LEAF{0x80020200, 2, 0, 0, leaf_, "leaf", 0, 2};

class RfWatchdog : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(SPIN, 0x27BDFFE0u);  // addiu sp, sp, -32
    rf_wr32(LOOP, 0x1000FFFFu);  // b .
    rf_wr32(LOOP + 4, 0);
  }
};

TEST_F(RfWatchdog, RunawayGuestCallFailsNamingTheEntryAndTheCall) {
  EXPECT_NONFATAL_FAILURE(rf_call(&CALL_SPIN), "guest blocks from a call to 80010000 in call_spin");
  EXPECT_EQ(game_cur, nullptr);
  // The next call runs whole, its sp and return as the dispatcher leaves them.
  zel_mach->cpu.r[29] = RF_SP;
  EXPECT_EQ(rf_call(&LEAF), 1u);
}

TEST_F(RfWatchdog, RunawayGuestCallOfTheTestReturnsAsIfTheCalleeHad) {
  Cpu &c = zel_mach->cpu;
  EXPECT_NONFATAL_FAILURE(game_call(SPIN, 0, 0, 0, 0, 0), "a guest call of the test");
  EXPECT_EQ(c.r[29], RF_SP);
}

TEST_F(RfWatchdog, EndlessAccessLoopFailsAndTheTraceStillSeesAccesses) {
  EXPECT_NONFATAL_FAILURE(rf_call(&READ_FOREVER), "accesses in read_forever");
  EXPECT_EQ(game_in_c, 0) << "left from inside the readable function";
  EXPECT_EQ(game_access_hook, nullptr);
  rf_trace_begin();
  rf_call(&LEAF);
  EXPECT_EQ(rf_trace.size(), 1u);
  EXPECT_EQ(game_access_hook, rf_trace_hook) << "the trace is the test's hook again";
}

}  // namespace
