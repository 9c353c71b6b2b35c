#include <gtest/gtest.h>

#include "devices/spu.h"

TEST(SpuRing, CdRingKeepsOrderAndDropsWhenFull) {
  spu_reset();
  for (int i = 0; i < 32768 + 5; i++) spu_cd_push(i, -i);
  EXPECT_EQ(spu_cd_fill(), 32768);
  // Values are stored as signed 16 bits.
  s16 fr[2];
  s16 buf[4][2];
  SampleRing q = {buf, 4, 0xFFFFFFFEu, 0xFFFFFFFEu};  // counters wrap freely
  for (int i = 0; i < 6; i++) EXPECT_EQ(ring_push(&q, 40000 + i, i), i < 4);
  for (int i = 0; i < 4; i++) {
    ASSERT_EQ(ring_pop(&q, fr), 1);
    EXPECT_EQ(fr[0], (s16)(40000 + i));
    EXPECT_EQ(fr[1], i);
  }
  EXPECT_EQ(ring_pop(&q, fr), 0);
  spu_reset();
  EXPECT_EQ(spu_cd_fill(), 0);
}
