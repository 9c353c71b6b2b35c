#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/canvas.h"
#include "platform/text.h"

namespace {

struct Pic {
  Canvas c{};
  explicit Pic(int w, int h) { EXPECT_EQ(cv_alloc(&c, w, h), 1); }
  ~Pic() { cv_free(&c); }
  u32 at(int x, int y) const { return c.px[(size_t)y * c.pitch + x]; }
};

int grey(u32 p) { return (int)(p & 255); }

}  // namespace

TEST(Canvas, FillAndFrameAreClippedHalfOpenRectangles) {
  Pic p(8, 6);
  cv_fill(&p.c, -3, -3, 2, 2, 0x112233);  // partly outside: clipped
  cv_frame(&p.c, 3, 1, 7, 5, 0xF0C828);
  cv_fill(&p.c, 100, 100, 200, 200, 0xFFFFFF);  // wholly outside: nothing
  const char *want[] = {
      "AA......",
      "AA.FFFF.",
      "...F..F.",
      "...F..F.",
      "...FFFF.",
      "........",
  };
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 8; x++) {
      u32 e = want[y][x] == 'A' ? 0x112233 : want[y][x] == 'F' ? 0xF0C828 : 0;
      EXPECT_EQ(p.at(x, y), e) << x << "," << y;
    }
  Canvas empty{};
  EXPECT_EQ(cv_alloc(&empty, 0, 10), 0);
  EXPECT_EQ(cv_alloc(&empty, 100000, 100000), 0);
  cv_fill(&empty, 0, 0, 5, 5, 1);  // an empty canvas takes drawing calls safely
}

TEST(Canvas, LinesDrawBothEndsAndClip) {
  Pic p(5, 5);
  cv_line(&p.c, 0, 0, 4, 4, 0xFF);
  cv_line(&p.c, 4, 0, 4, 2, 0xFF00);
  cv_line(&p.c, -10, 4, 20, 4, 0xFF0000);  // runs off both sides
  for (int i = 0; i < 4; i++) EXPECT_EQ(p.at(i, i), 0xFFu);
  EXPECT_EQ(p.at(4, 0), 0xFF00u);
  EXPECT_EQ(p.at(4, 2), 0xFF00u);
  EXPECT_EQ(p.at(4, 3), 0u);
  for (int x = 0; x < 5; x++) EXPECT_EQ(p.at(x, 4), 0xFF0000u);
}

TEST(Canvas, NearestStretchRepeatsPixels) {
  const u32 src[4] = {0x010101, 0x020202, 0x030303, 0x040404};  // 2 x 2
  Pic p(6, 6);
  cv_stretch(&p.c, 1, 1, 4, 4, src, 2, 2, 2, 0);
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 6; x++) {
      u32 e = (x < 1 || x > 4 || y < 1 || y > 4) ? 0 : src[((y - 1) / 2) * 2 + (x - 1) / 2];
      EXPECT_EQ(p.at(x, y), e) << x << "," << y;
    }
  // Placed partly outside: the visible part still samples the right pixels.
  Pic q(2, 2);
  cv_stretch(&q.c, -2, -2, 4, 4, src, 2, 2, 2, 0);
  EXPECT_EQ(q.at(0, 0), 0x040404u);
}

TEST(Canvas, SmoothStretchBlendsAndKeepsFlatAreas) {
  const u32 bw[2] = {0x000000, 0xFFFFFF};
  Pic p(4, 1);
  cv_stretch(&p.c, 0, 0, 4, 1, bw, 2, 1, 2, 1);
  // Target centres fall at -0.25, 0.25, 0.75 and 1.25 source pixels.
  EXPECT_EQ(p.at(0, 0), 0x000000u);
  EXPECT_EQ(grey(p.at(1, 0)), 64);
  EXPECT_EQ(grey(p.at(2, 0)), 191);
  EXPECT_EQ(p.at(3, 0), 0xFFFFFFu);

  std::vector<u32> flat(37 * 23, 0x5AE678);
  Pic f(101, 77);
  cv_stretch(&f.c, 0, 0, 101, 77, flat.data(), 37, 23, 37, 1);
  for (int y = 0; y < 77; y++)
    for (int x = 0; x < 101; x++) ASSERT_EQ(f.at(x, y), 0x5AE678u) << x << "," << y;

  // Halving a one-pixel checkerboard gives greys, where nearest keeps one phase.
  std::vector<u32> check(64 * 64);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) check[y * 64 + x] = ((x ^ y) & 1) ? 0xFFFFFF : 0;
  Pic s(32, 32), n(32, 32);
  cv_stretch(&s.c, 0, 0, 32, 32, check.data(), 64, 64, 64, 1);
  cv_stretch(&n.c, 0, 0, 32, 32, check.data(), 64, 64, 64, 0);
  for (int y = 1; y < 31; y++)
    for (int x = 1; x < 31; x++) {
      EXPECT_NEAR(grey(s.at(x, y)), 128, 40) << x << "," << y;
      EXPECT_TRUE(n.at(x, y) == 0 || n.at(x, y) == 0xFFFFFF);
    }
}

// Every quick way of stretching gives the plain sums' pixels: reductions,
// enlargements, the same size, odd widths (a lone last pixel), targets
// clipped on each side and a source row pitch wider than the picture.
TEST(Canvas, EveryStretchWayGivesThePlainPixels) {
  struct Case {
    int sw, sh, spitch, dx, dy, dw, dh, cw, ch;
  } cases[] = {
      {64, 48, 64, 0, 0, 32, 24, 32, 24},      // halving
      {37, 23, 40, 0, 0, 101, 77, 101, 77},    // enlarging, wider pitch
      {40, 30, 40, 0, 0, 40, 30, 40, 30},      // same size
      {40, 30, 41, -3, -2, 40, 30, 31, 25},    // same size, clipped left, top, right, bottom
      {33, 17, 33, 1, 2, 19, 9, 24, 12},       // odd width reduced, offset
      {1, 1, 1, 0, 0, 5, 3, 5, 3},             // one source pixel
      {7, 5, 7, -4, 0, 23, 11, 15, 11},        // odd target clipped on the left
      {50, 20, 50, 2, 1, 1, 6, 4, 8},          // one target column
      {128, 96, 128, 0, 0, 48, 36, 48, 36},    // uneven reduction (8:3)
  };
  for (const Case &k : cases) {
    std::vector<u32> src((size_t)k.spitch * k.sh);
    u32 h = 2166136261u;
    for (u32 &p : src) p = h = h * 16777619u ^ 0x9E3779B9u;  // the top byte set too
    for (int smooth = 0; smooth < 2; smooth++) {
      Pic want(k.cw, k.ch);
      cv_stretch_level = 0;
      cv_stretch(&want.c, k.dx, k.dy, k.dw, k.dh, src.data(), k.sw, k.sh, k.spitch, smooth);
      for (int level = 1; level <= 3; level++) {
        Pic got(k.cw, k.ch);
        cv_stretch_level = level;
        cv_stretch(&got.c, k.dx, k.dy, k.dw, k.dh, src.data(), k.sw, k.sh, k.spitch, smooth);
        EXPECT_EQ(memcmp(got.c.px, want.c.px, sizeof(u32) * k.cw * k.ch), 0)
            << k.sw << "x" << k.sh << " -> " << k.dw << "x" << k.dh << " at " << k.dx << "," << k.dy << " smooth "
            << smooth << " level " << level;
      }
    }
  }
  cv_stretch_level = 3;
}

TEST(Canvas, DimQuartersEveryChannel) {
  Pic p(2, 1);
  p.c.px[0] = 0xFFFFFF;
  p.c.px[1] = 0x07F0C8;
  cv_dim(&p.c, 0, 0, 2, 1);
  EXPECT_EQ(p.at(0, 0), 0x3F3F3Fu);
  EXPECT_EQ(p.at(1, 0), 0x013C32u);
}

TEST(Text, Utf8DecoderToleratesBadAndCutSequences) {
  struct Case {
    const char *text;
    std::vector<int> cps;
  } cases[] = {
      {"A\xC3\xA9", {'A', 0xE9}},
      {"\xE2\x82\xAC!", {0x20AC, '!'}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC0\xAFx", {0xFFFD, 0xFFFD, 'x'}},       // overlong form
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate half
      {"\xE2\x41", {0xFFFD, 'A'}},                 // broken in the middle: the next byte kept
      {"ab\xE2\x82", {'a', 'b'}},                  // cut by the end: dropped
      {"\x80z", {0xFFFD, 'z'}},
  };
  for (const Case &c : cases) {
    std::vector<int> got;
    size_t pos = 0, len = strlen(c.text);
    for (int cp; (cp = text_utf8_next(c.text, len, &pos)) >= 0;) got.push_back(cp);
    EXPECT_EQ(got, c.cps) << c.text;
    EXPECT_LE(pos, len);
  }
}

TEST(Text, DrawsFromTheTopLeftInItsColourWithStableWidths) {
  Font *f = font_open(24, 400);
  Font *b = font_open(24, 700);
  ASSERT_NE(f, nullptr) << "DejaVu Sans not found (fonts-dejavu-core)";
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(font_height(f), 24);
  int w = text_width(f, "Brivanta É");
  EXPECT_GT(w, 60);
  EXPECT_EQ(text_width(f, "Brivanta É"), w);
  EXPECT_EQ(text_width(f, "Briv") + text_width(f, "anta É"), w);
  EXPECT_GT(text_width(b, "Brivanta É"), w);  // the bold face is wider
  // A byte limit inside "É" leaves it out instead of drawing a stray mark.
  EXPECT_EQ(text_width(f, "Brivanta É", 10), text_width(f, "Brivanta "));

  Pic p(200, 60);
  text_draw(&p.c, f, 20, 15, "Brivanta É", 0xF05A50);
  int minx = 1 << 30, maxx = -1, miny = 1 << 30, maxy = -1, solid = 0;
  for (int y = 0; y < 60; y++)
    for (int x = 0; x < 200; x++) {
      u32 v = p.at(x, y);
      if (!v) continue;
      minx = std::min(minx, x), maxx = std::max(maxx, x);
      miny = std::min(miny, y), maxy = std::max(maxy, y);
      solid += v == 0xF05A50;
      // Anti-aliased edges blend toward the colour: never another hue.
      int r = v >> 16, g = (v >> 8) & 255, bl = v & 255;
      EXPECT_LE(g, r);
      EXPECT_LE(bl, g + 1);
    }
  EXPECT_GT(solid, 50);
  // Fully covered pixels (white over black stays white only there) are the
  // text's own colour over any background, brighter ones too, not a step
  // short of it.
  Pic full(200, 60);
  text_draw(&full.c, f, 20, 15, "Brivanta É", 0xFFFFFF);
  for (u32 back : {0xFFFFFFu, 0x808080u, 0x102030u}) {
    Pic q(200, 60);
    cv_fill(&q.c, 0, 0, 200, 60, back);
    text_draw(&q.c, f, 20, 15, "Brivanta É", 0x203040);
    int covered = 0, off = 0;
    for (int y = 0; y < 60; y++)
      for (int x = 0; x < 200; x++) {
        if (full.at(x, y) != 0xFFFFFF) continue;
        covered++;
        off += q.at(x, y) != 0x203040;
      }
    EXPECT_GT(covered, 50);
    EXPECT_EQ(off, 0) << std::hex << back;
  }
  EXPECT_GE(minx, 20);
  EXPECT_LE(minx, 23);
  EXPECT_LE(maxx, 20 + w);
  EXPECT_GE(miny, 15);  // the accent of É stays inside the cell
  EXPECT_LE(miny, 17);
  EXPECT_LT(maxy, 15 + 24);
  font_close(f);
  font_close(b);
  EXPECT_EQ(text_width(nullptr, "x"), 0);
}
