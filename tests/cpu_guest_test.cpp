#include <gtest/gtest.h>

#include "guest_run.h"

// The processor checks of tests/guest/cpu, run inside the console: every
// failure names the line of main.c that made the check.
TEST(CpuGuest, ChecksPassInTheInterpreter) {
  for (bool blocks : {false, true}) {
    ASSERT_TRUE(guest_boot("cpu_checks")) << "cpu_checks.exe or bootrom.rom missing in " ZEL_GUEST_DIR;
    ASSERT_TRUE(guest_run(2000000, blocks)) << "the program did not finish";
    u32 checks = guest_rd32(ZEL_MB_VERDICT), fails = guest_rd32(ZEL_MB_VERDICT + 4);
    EXPECT_GT(checks, 150u);
    if (!blocks) printf("[ guest    ] %u processor checks, %u failed\n", checks, fails);
    EXPECT_EQ(fails, 0u) << (blocks ? "block interpreter" : "single steps");
    for (u32 i = 0; i < fails && i < 80; i++) {
      u32 at = ZEL_MB_VERDICT + 8 + 12 * i;
      ADD_FAILURE() << "main.c line " << guest_rd32(at) << std::hex << ": got 0x" << guest_rd32(at + 4)
                    << ", expected 0x" << guest_rd32(at + 8);
    }
  }
}
