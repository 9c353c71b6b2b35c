#include <gtest/gtest.h>

#include "guest_run.h"

TEST(GuestKit, ExecutableRunsUnderTheBootRom) {
  for (bool blocks : {false, true}) {
    ASSERT_TRUE(guest_boot("kitcheck")) << "kitcheck.exe or bootrom.rom missing in " ZEL_GUEST_DIR;
    ASSERT_TRUE(guest_run(100000, blocks));
    EXPECT_EQ(guest_rd32(ZEL_MB_BOOTED), 1u);
    EXPECT_EQ(guest_rd32(ZEL_MB_RESULT), 42u);
    EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT + 0), 0x1234u);
    EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT + 4), 0u);
    EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT + 8), 5050u);
  }
}
