// Redrawn texts: recipes of our own drawn by the outline rasteriser, and the
// text step recognising a hand-drawn texture inside the pipeline.
#include <gtest/gtest.h>

#include "gpu_replay.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <vector>

#include "core/machine.h"
#include "graphics/gpu.h"
#include "graphics/hd2d.h"
#include "graphics/hdtex.h"
#include "graphics/hires.h"
#include "graphics/recog.h"

namespace {

struct P2 {
  double x, y;
  bool on;
};

// A recipe with its own storage.
struct Recipe {
  std::vector<i16> pts;
  std::vector<u16> sizes;
  std::vector<u16> rows;
  TexteRecette r{};
  Recipe(int w, int h, std::initializer_list<std::vector<P2>> contours, u16 colour = 0x03E0) {
    for (const auto &c : contours) {
      for (const P2 &p : c) {
        pts.push_back((i16)(std::lround(p.x * 32) * 2 + (p.on ? 1 : 0)));
        pts.push_back((i16)std::lround(p.y * 32));
      }
      sizes.push_back((u16)c.size());
    }
    rows.assign(h, colour);
    r.width = (i16)w;
    r.height = (i16)h;
    r.ncontours = (i16)sizes.size();
    fix();
  }
  void fix() {
    r.points = pts.data();
    r.contours = sizes.data();
    r.row_colours = rows.data();
  }
};

std::vector<P2> square(double x0, double y0, double x1, double y1, bool clockwise = true) {
  if (clockwise) return {{x0, y0, true}, {x1, y0, true}, {x1, y1, true}, {x0, y1, true}};
  return {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}};
}

struct Img {
  std::vector<u16> px;
  int w, h;
  std::map<u16, int> counts() const {
    std::map<u16, int> m;
    for (u16 p : px)
      if (p) m[p]++;
    return m;
  }
  int opaque() const {
    int n = 0;
    for (u16 p : px) n += p != 0;
    return n;
  }
  u16 at(int x, int y) const { return px[(size_t)y * w + x]; }
};

Img draw(const Recipe &rc, int scale) {
  u16 *p = hd2d_render(&rc.r, scale);
  EXPECT_NE(p, nullptr);
  int w = rc.r.width * scale, h = rc.r.height * scale;
  Img out{std::vector<u16>(p, p + (size_t)w * h), w, h};
  free(p);
  return out;
}

}  // namespace

TEST(Hd2dRender, SquareCoversExactlyItsPixels) {
  Recipe sq(8, 8, {square(2, 2, 6, 6)}, 0x001F);
  Img img = draw(sq, 4);
  EXPECT_EQ(img.counts(), (std::map<u16, int>{{0x001F, 256}}));
  EXPECT_EQ(img.at(8, 8), 0x001F);
  EXPECT_EQ(img.at(23, 23), 0x001F);
  EXPECT_EQ(img.at(7, 8), 0);
  EXPECT_EQ(img.at(24, 8), 0);
  // Row colours 0 inside the shape: opaque black (0x8000), never transparent.
  std::fill(sq.rows.begin(), sq.rows.end(), 0);
  EXPECT_EQ(draw(sq, 4).counts(), (std::map<u16, int>{{0x8000, 256}}));
}

// Eight off-curve points and no on-curve one: the walk starts between the
// first two, and the quadratic arcs make a circle.
TEST(Hd2dRender, CircleFromOffCurvePoints) {
  const double pi = 3.14159265358979, R = 6, Rc = R / std::cos(pi / 8);
  std::vector<P2> c;
  for (int k = 0; k < 8; k++) c.push_back({8 + Rc * std::cos(k * pi / 4), 8 + Rc * std::sin(k * pi / 4), false});
  Recipe circle(16, 16, {c});
  Img img = draw(circle, 4);
  double area = pi * (R * 4) * (R * 4);
  EXPECT_NEAR(img.opaque(), area, area * 0.01);
  EXPECT_EQ(img.at(32, 32), 0x03E0);
  EXPECT_EQ(img.at(32, 32 - 22), 0x03E0);
  EXPECT_EQ(img.at(32, 32 - 26), 0);
}

// Non-zero winding: an inner contour running the other way cuts a hole; one
// running the same way does not.
TEST(Hd2dRender, OWithAHole) {
  Recipe o(12, 12, {square(3, 3, 9, 9), square(5, 5, 7, 7, false)});
  EXPECT_EQ(draw(o, 4).opaque(), 24 * 24 - 8 * 8);
  EXPECT_EQ(draw(o, 4).at(23, 23), 0);
  Recipe filled(12, 12, {square(3, 3, 9, 9), square(5, 5, 7, 7, true)});
  EXPECT_EQ(draw(filled, 4).opaque(), 24 * 24);
}

// Outline of 1.5 texels (6 pixels at x4): the ring is the square grown by
// the disc dx^2 + dy^2 <= 42 (36 x 36 less 8 pixels at each corner); inside
// the hole only pixels more than 3 pixels from the letter stay clear.
TEST(Hd2dRender, LargeOutlineLeavesTheHoleOpen) {
  Recipe o(12, 12, {square(3, 3, 9, 9), square(5, 5, 7, 7, false)}, 0x7C00);
  o.r.outline = 24;
  o.r.edge = 0x0421;
  Img img = draw(o, 4);
  EXPECT_EQ(img.counts(), (std::map<u16, int>{{0x7C00, 512}, {0x0421, 1264 - 512 - 4}}));
  for (int y = 23; y <= 24; y++)
    for (int x = 23; x <= 24; x++) EXPECT_EQ(img.at(x, y), 0);
  EXPECT_EQ(img.at(22, 23), 0x0421);
  EXPECT_EQ(img.at(6, 20), 0x0421);
  EXPECT_EQ(img.at(5, 20), 0);
}

// A shadow one texel right and down: the shape moved 4 pixels, in the edge
// colour, under the shape.
TEST(Hd2dRender, ShadowBehindTheShape) {
  Recipe sq(8, 8, {square(2, 2, 6, 6)}, 0x001F);
  sq.r.shadow_dx = 1;
  sq.r.shadow_dy = 1;
  sq.r.edge = 0x8003;
  Img img = draw(sq, 4);
  EXPECT_EQ(img.counts(), (std::map<u16, int>{{0x001F, 256}, {0x8003, 256 - 144}}));
  EXPECT_EQ(img.at(27, 27), 0x8003);
  EXPECT_EQ(img.at(28, 27), 0);
}

// Row colours blend between texel rows; a contour above 1,024 points is left
// out of the shape.
TEST(Hd2dRender, RowColoursAndOversizedContours) {
  Recipe bar(4, 4, {square(0, 0, 4, 4)});
  bar.rows = {0x001F, 0x001F, 0x7C00, 0x7C00};
  Img img = draw(bar, 4);
  EXPECT_EQ(img.at(0, 0), 0x001F);
  EXPECT_EQ(img.at(0, 5), 0x001F);
  EXPECT_EQ(img.at(0, 10), 0x7C00);
  // Pixel row 7: f = 1.375, a third of the way, t = 6.
  EXPECT_EQ(img.at(0, 7), (u16)((31 * 10 + 8) / 16 | ((31 * 6 + 8) / 16) << 10));
  for (int n : {1024, 1025}) {
    std::vector<P2> c;
    for (int i = 0; i < n - 3; i++) c.push_back({1 + 2.0 * i / (n - 3), 1, true});
    c.push_back({3, 1, true});
    c.push_back({3, 3, true});
    c.push_back({1, 3, true});
    Recipe many(4, 4, {c});
    EXPECT_EQ(draw(many, 4).opaque(), n <= 1024 ? 64 : 0) << n;
  }
}

// Embolden by one texel (4 pixels at x4): the shape grows or shrinks by the
// disc, and the 3 x 3 smoothing puts the edge at the grown mask's border.
TEST(Hd2dRender, EmboldenGrowsAndThins) {
  auto row16 = [](const Img &img) {
    int first = -1, n = 0;
    for (int x = 0; x < img.w; x++)
      if (img.at(x, 16)) {
        if (first < 0) first = x;
        n++;
      }
    return std::make_pair(first, n);
  };
  Recipe bold(8, 8, {square(2, 2, 6, 6)});
  bold.r.embolden = 16;
  EXPECT_EQ(row16(draw(bold, 4)), std::make_pair(4, 24));
  Recipe thin(8, 8, {square(1, 1, 7, 7)});
  thin.r.embolden = -16;
  EXPECT_EQ(row16(draw(thin, 4)), std::make_pair(8, 16));
  // Below half a pixel at this scale: nothing changes.
  bold.r.embolden = 1;
  EXPECT_EQ(row16(draw(bold, 4)), std::make_pair(8, 16));
}

TEST(Hd2dCache, FindAndImagesOfRowsSharingAKey) {
  Recipe a(8, 8, {square(0, 0, 4, 8)}, 0x001F), b(8, 8, {square(4, 0, 8, 8)}, 0x03E0);
  a.r.signature = b.r.signature = 0x12345678;
  Recipe c(16, 8, {square(0, 0, 4, 8)}, 0x7C00);
  c.r.signature = 0x12345678;
  TexteRecette table[3] = {a.r, b.r, c.r};
  hd2d_use_table(table, 3);
  EXPECT_EQ(hd2d_find(0x12345678, 8, 8), 0);
  EXPECT_EQ(hd2d_find(0x12345678, 16, 8), 2);
  EXPECT_EQ(hd2d_find(0x12345678, 8, 16), -1);
  EXPECT_EQ(hd2d_find(0x12345679, 8, 8), -1);
  u16 *img = hd2d_image(0, 4);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img[5 * 32 + 2], 0x001F);
  EXPECT_EQ(img[5 * 32 + 30], 0x03E0);  // the second row's shape on top
  EXPECT_EQ(hd2d_image(0, 4), img);
  u16 *half = hd2d_image(0, 2);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half[5 * 16 + 15], 0x03E0);
  EXPECT_EQ(hd2d_image(3, 4), nullptr);
  EXPECT_EQ(hd2d_image(-1, 4), nullptr);
  hd2d_use_table(nullptr, 0);
}

// ------------------------------------------------------------ text step

namespace {

u16 &vram(int x, int y) { return gpu_vram[(size_t)(y & 511) * VRAM_W + (x & 1023)]; }

// A 16 x 8 "word" of 4-bit texels at texel (16, 8) of the page at (640, 0).
const char *const word_art[8] = {"................", ".##..#..#.###.#.", ".#.#.#..#.#...#.", ".##..#..#.##..#.",
                                 ".#.#.#..#.#.....", ".##...##..###.#.", "................", "................"};
const u16 clut[3] = {0, 0x7FFF, 0x0C63};

void draw_word(void) {
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++) {
      int u = 16 + x, v = 8 + y, idx = word_art[y][x] == '#' ? 1 : 2;
      u16 &w = vram(640 + u / 4, v);
      w = (u16)((w & ~(15 << (4 * (u % 4)))) | idx << (4 * (u % 4)));
    }
  for (int i = 0; i < 3; i++) vram(i, 480) = clut[i];
}

// FNV-1a over the texels as the art and the palette give them.
u32 word_signature(void) {
  u32 h = 0x811C9DC5u;
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 16; x++) h = (h ^ clut[word_art[y][x] == '#' ? 1 : 2]) * 16777619u;
  return h;
}

}  // namespace

TEST(TextStep, HandDrawnTextureIsRedrawnInTheCopy) {
  gpu_set_scale(1);
  gpu_reset();
  gpu_subpixel = gpu_perspective = gpu_interp = gpu_record = gpu_interp_display = 0;
  gpu_set_scale(2);
  gp0({0xE3000000, 0xE407FFFF, 0xE5000000});
  draw_word();
  const u16 top = 0x001F, bottom = 0x7C00;
  Recipe rc(16, 8, {square(0, 0, 16, 8)}, top);
  for (int i = 4; i < 8; i++) rc.rows[i] = bottom;
  rc.r.signature = word_signature();
  hd2d_use_table(&rc.r, 1);
  rec_reset();
  gpu_hd2d = 1;
  auto frame = [] {
    // Raw textured 16 x 8 rectangle at (100, 300) from texel (16, 8).
    gp0({0xE100000Au, 0x65000000, vword(100, 300), (u32)(480 << 6) << 16 | 8 << 8 | 16, 8 << 16 | 16});
    gpu_flush();
  };
  auto copy_rows = [](int y0, int y1) {
    std::map<u16, int> m;
    for (int y = y0; y < y1; y++)
      for (int x = 200; x < 232; x++) m[gpu_hvram[(size_t)y * 2048 + x]]++;
    return m;
  };
  frame();
  // Texel rows 0-2 in the top colour, 5-7 in the bottom one.
  EXPECT_EQ(copy_rows(600, 606), (std::map<u16, int>{{top, 6 * 32}}));
  EXPECT_EQ(copy_rows(610, 616), (std::map<u16, int>{{bottom, 6 * 32}}));
  EXPECT_EQ(vram(101, 301), 0x7FFF);  // native VRAM keeps the texture
  // Again, unchanged: still recognised.
  frame();
  EXPECT_EQ(copy_rows(600, 606), (std::map<u16, int>{{top, 6 * 32}}));
  // A palette change alone: a new signature, no recipe, the texture itself.
  vram(2, 480) = 0x0C64;
  frame();
  EXPECT_EQ(copy_rows(600, 602), (std::map<u16, int>{{0x0C64, 64}}));
  vram(2, 480) = 0x0C63;
  frame();
  EXPECT_EQ(copy_rows(600, 606), (std::map<u16, int>{{top, 6 * 32}}));
  // Switched off: the texture.
  gpu_hd2d = 0;
  frame();
  EXPECT_EQ(copy_rows(600, 602), (std::map<u16, int>{{0x0C63, 64}}));
  hd2d_use_table(nullptr, 0);
  gpu_set_scale(1);
}
