// Guest programs that use the root counters, the vertical blank and the
// ordering-table DMA through the boot ROM's interrupt handler, run in the
// interpreter with the hardware brought up to time after every instruction.
#include <gtest/gtest.h>

#include "guest_run.h"

namespace {

u32 verdict(int i) { return guest_rd32(ZEL_MB_VERDICT + 4 * i); }
void param(int i, u32 v) { guest_wr32(ZEL_MB_VERDICT + 4 * (128 + i), v); }

}  // namespace

TEST(HwGuest, CounterTwoInterruptsMatchTheHandFigure) {
  struct {
    int ntsc;
    u32 target, irqs;
    bool blocks;
  } cases[] = {
      {0, 470, 719, false},   // 4 x 314 x 2157 cycles / (8 x 471)
      {1, 1072, 263, false},  // 4 x 263 x 2146 cycles / (8 x 1073)
      {0, 470, 719, true},    // time brought up after whole blocks instead
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.ntsc ? "60 Hz" : "50 Hz") << (c.blocks ? ", blocks" : ""));
    hw_set_ntsc(c.ntsc);
    ASSERT_TRUE(guest_boot("hw_timer2"));
    param(0, c.target);
    ASSERT_TRUE(guest_run(10000000, c.blocks));
    EXPECT_EQ(verdict(0), c.irqs);
    EXPECT_EQ(verdict(1), 4u);
    EXPECT_EQ(verdict(2), 0u);        // interrupt off: the counter runs silently
    EXPECT_EQ(verdict(3), 0xE08u);    // target reached since the mode write
    EXPECT_EQ(guest_rd32(ZEL_MB_EXC_COUNT), 0u);
  }
  hw_set_ntsc(0);
}

TEST(HwGuest, VerticalBlanksOverTenFields) {
  struct {
    int ntsc;
    u32 lines;
  } cases[] = {{0, 314}, {1, 263}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.ntsc ? "60 Hz" : "50 Hz");
    hw_set_ntsc(c.ntsc);
    ASSERT_TRUE(guest_boot("hw_vblank"));
    ASSERT_TRUE(guest_run(10000000));
    EXPECT_EQ(verdict(0), c.lines);
    EXPECT_EQ(verdict(1), 10u);
    EXPECT_EQ(verdict(2), 10 * c.lines + c.lines / 2);
  }
  hw_set_ntsc(0);
}

TEST(HwGuest, OrderingTableClearWordByWord) {
  hw_set_ntsc(0);
  ASSERT_TRUE(guest_boot("hw_otc"));
  ASSERT_TRUE(guest_run(1000000));
  EXPECT_EQ(verdict(0), 0u) << "first wrong word " << verdict(1);
  EXPECT_EQ(verdict(2), 0u);
  EXPECT_EQ(verdict(3), 1u);
  EXPECT_EQ(verdict(4), 2u);
  EXPECT_EQ(verdict(5), 0xC0C00000u);
  EXPECT_EQ(verdict(6), 0x00C00000u);
  // The host's own look at the table: the top word was handed to the DMA.
  u32 top = zel_mach->dma_madr[6];
  for (u32 i = 0; i < 300; i++) {
    u32 a = top - 4 * i;
    ASSERT_EQ(guest_rd32(a), i == 299 ? 0x00FFFFFFu : (a - 4) & 0x1FFFFC) << i;
  }
}
