// The boot ROM's CD driver boots the disc's program, which reads a file of
// the disc through the drive and checks its bytes.
#include <gtest/gtest.h>

#include "devices/cdrom.h"
#include "devices/disc.h"
#include "guest_run.h"

// Each test zeroes the machine state, loads the boot ROM, resets the CPU and then the hardware,
// runs the guest up to a limit, and judges the outcome by words read back from guest memory.
static const std::string CD_DIR = ZEL_BINARY_DIR "/tests/discs/cd/";

TEST(CdBoot, ProgramBootsFromEachKindOfDiscAndReadsAFile) {
  for (const char *disc : {"pair/Brivanta 2 (Europe).cue", "pair/BRIVANTA2 (USA).cue", "jp/jp.iso"}) {
    SCOPED_TRACE(disc);
    ASSERT_TRUE(cd_open((CD_DIR + disc).c_str()));
    memset(zel_mach, 0, sizeof *zel_mach);
    // These globals live outside zel_mach, so the memset above does not reset them between discs.
    rc_io_mode = rc_atomic = game_in_c = 0;
    ASSERT_TRUE(guest_load_rom("bootrom"));
    cpu_reset();
    hw_reset();
    ASSERT_TRUE(guest_run(60000000)) << "error " << guest_rd32(ZEL_MB_CD_ERROR) << " pc " << std::hex << zel_mach->cpu.pc;
    EXPECT_EQ(guest_rd32(ZEL_MB_BOOTED), 1u);
    EXPECT_EQ(guest_rd32(ZEL_MB_RESULT), 0u);
    EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT + 0), 10000u);
    EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT + 4), 0u);
    EXPECT_GT(guest_rd32(ZEL_MB_VERDICT + 8), 16u);
  }
  img_close(&disc_game);
}

TEST(CdBoot, NoDiscLeavesTheRomWaitingWithAReason) {
  // A failed ASSERT in the test above returns before its own close, so a disc could still be open
  // here.
  img_close(&disc_game);
  memset(zel_mach, 0, sizeof *zel_mach);
  ASSERT_TRUE(guest_load_rom("bootrom"));
  cpu_reset();
  hw_reset();
  // False is the expected result: without a disc the run must not complete within its limit.
  EXPECT_FALSE(guest_run(3000000));
  EXPECT_EQ(guest_rd32(ZEL_MB_CD_ERROR), 1u);
  EXPECT_EQ(guest_rd32(ZEL_MB_BOOTED), 0u);
}
