/*
 * Boots a guest program, single-steps it to an address it publishes itself, raises an interrupt
 * there, then runs on in both modes and checks the results left in guest memory.
 */
#include <gtest/gtest.h>

#include "graphics/gte.h"
#include "guest_run.h"

TEST(GuestKit, ExecutableRunsUnderTheBootRom) {
  for (bool blocks : {false, true}) {
    ASSERT_TRUE(guest_boot("kitcheck")) << "kitcheck.exe or bootrom.rom missing in " ZEL_GUEST_DIR;
    // Run to the GTE command of the wait loop, then raise line 10 there.
    u32 spot = 0;
    for (int i = 0; i < 100000 && !(spot && zel_mach->cpu.pc == spot); i++) {
      cpu_step();
      // The address is read only once the guest has unmasked an interrupt; while it is 0 the loop
      // cannot stop on it.
      if (!spot && zel_mach->i_mask) spot = guest_rd32(ZEL_MB_VERDICT + 12);
    }
    ASSERT_EQ(zel_mach->cpu.pc, spot);
    gte_write_data(9, 3);  // SQR squares IR1 into MAC1 and IR1: 9 once, 81 twice
    cpu_irq_raise(10);
    ASSERT_TRUE(guest_run(100000, blocks));
    EXPECT_EQ(guest_rd32(ZEL_MB_IRQ_COUNT), 1u);
    EXPECT_EQ(guest_rd32(ZEL_MB_IRQ_LINE + 40), 1u);
    EXPECT_EQ(guest_rd32(ZEL_MB_LAST_EPC), spot);
    EXPECT_EQ(zel_mach->i_stat, 0u);
    EXPECT_EQ(gte_read_data(25), 9u) << "the GTE command ran again after the interrupt";
    EXPECT_EQ(guest_rd32(ZEL_MB_BOOTED), 1u);
    EXPECT_EQ(guest_rd32(ZEL_MB_RESULT), 42u);
    EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT + 0), 0x1234u);
    EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT + 4), 0u);
    EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT + 8), 5050u);
  }
}
