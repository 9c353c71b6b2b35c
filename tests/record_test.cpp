#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/record.h"

namespace {

struct ParseCase {
  const char *text;
  int ok, from, to, w, h;
  const char *dir;
};

TEST(Record, ParsesRangeFolderAndSize) {
  const ParseCase cases[] = {
      {"100-200:out", 1, 100, 200, 1920, 1080, "out"},
      {"100-200:out:1280x720", 1, 100, 200, 1280, 720, "out"},
      {"0-5:out:640x200", 1, 0, 5, 1920, 1080, "out"},  // below 240 lines: the default size
      {"1-2:C:\\films:800x600", 1, 1, 2, 800, 600, "C:\\films"},
      {"1-2:C:x", 1, 1, 2, 1920, 1080, "C:x"},  // a drive letter's colon is the folder's
      {"200-100:out", 0, 0, 0, 0, 0, nullptr},
      {"5-5:out", 0, 0, 0, 0, 0, nullptr},
      {"out:1-2", 0, 0, 0, 0, 0, nullptr},
      {"100-200", 0, 0, 0, 0, 0, nullptr},
      {"1-2:out:8000x4000", 0, 0, 0, 0, 0, nullptr},  // never a huge canvas
  };
  for (const ParseCase &c : cases) {
    record_dir[0] = 0;
    EXPECT_EQ(record_parse(c.text), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(record_dir[0], 0) << c.text;
      continue;
    }
    EXPECT_EQ(record_from, c.from) << c.text;
    EXPECT_EQ(record_to, c.to) << c.text;
    EXPECT_EQ(record_W, c.w) << c.text;
    EXPECT_EQ(record_H, c.h) << c.text;
    EXPECT_STREQ(record_dir, c.dir) << c.text;
    EXPECT_EQ(record_wants(c.from), 0);
    EXPECT_EQ(record_wants(c.from + 1), 1);
    EXPECT_EQ(record_wants(c.to + 1), 0);
  }
  record_dir[0] = 0;
}

u32 px(const std::vector<u8> &c, int W, int x, int y) {
  const u8 *p = &c[((size_t)y * W + x) * 3];
  return (u32)p[0] << 16 | p[1] << 8 | p[2];
}

TEST(Record, FitsCentredNearestAtThreeTimes) {
  // 320x240 into 1920x1080: a 1440x1080 picture in the middle, 4.5 times
  // wider, so each source pixel covers whole blocks of target pixels.
  std::vector<u32> pic(320 * 240);
  for (int y = 0; y < 240; y++)
    for (int x = 0; x < 320; x++) pic[y * 320 + x] = (u32)(x << 8 | y);
  std::vector<u8> c(1920 * 1080 * 3, 0xAA);
  record_fit(pic.data(), 320, 240, 0, c.data(), 1920, 1080);
  EXPECT_EQ(px(c, 1920, 239, 500), 0u);  // pillar box
  EXPECT_EQ(px(c, 1920, 1680, 500), 0u);
  for (int x : {0, 4, 5, 1439})
    for (int y : {0, 4, 5, 1079})
      EXPECT_EQ(px(c, 1920, 240 + x, y), pic[(240 * y / 1080) * 320 + 320 * x / 1440]) << x << "," << y;
}

TEST(Record, FitsBilinearBelowThreeTimesAndFillsWide) {
  // Two columns, black and white: the middle of a wide target is the mean.
  const u32 pic[2] = {0x000000, 0xFFFFFF};
  std::vector<u8> c(4 * 1 * 3);
  record_fit(pic, 2, 1, 1, c.data(), 4, 1);
  // Centres at source x = -0.25 (kept at 0), 0.25, 0.75, 1.25 (last column).
  EXPECT_EQ(px(c, 4, 0, 0), 0x000000u);
  EXPECT_EQ(px(c, 4, 1, 0), 0x404040u);
  EXPECT_EQ(px(c, 4, 2, 0), 0xBFBFBFu);
  EXPECT_EQ(px(c, 4, 3, 0), 0xFFFFFFu);
  // No picture at all leaves the canvas black.
  std::vector<u8> d(4 * 3, 7);
  record_fit(pic, 0, 0, 0, d.data(), 4, 1);
  for (u8 b : d) EXPECT_EQ(b, 0);
}

}  // namespace
