// HD texture tiles: the x4 filter on hand-made sources, change detection,
// the full tile table, and the tiles drawn through the pipeline.
#include <gtest/gtest.h>

#include "gpu_replay.h"

#include <cstring>
#include <initializer_list>
#include <set>
#include <vector>

#include "core/machine.h"
#include "graphics/gpu.h"
#include "graphics/hdtex.h"
#include "graphics/hires.h"

namespace {

void fresh(int scale) {
  gpu_fresh(scale);
  hd_reset();
}

u16 &vram(int x, int y) { return gpu_vram[(size_t)(y & 511) * VRAM_W + (x & 1023)]; }

void put4(int page_x, int u, int v, int idx) {
  u16 &w = vram(page_x + u / 4, v);
  w = (u16)((w & ~(15 << (4 * (u % 4)))) | idx << (4 * (u % 4)));
}
void put8(int page_x, int u, int v, int idx) {
  u16 &w = vram(page_x + u / 2, v);
  w = (u16)((w & ~(255 << (8 * (u % 2)))) | idx << (8 * (u % 2)));
}

// A 34 x 34 source: the 32 x 32 texels of tile (1, 1) and their border.
typedef std::vector<std::vector<u16>> Src;
Src uniform(u16 c) { return Src(34, std::vector<u16>(34, c)); }

// Lays the source out as a texture of the given depth (4-bit at 640 with its
// CLUT at (0, 480), 8-bit at 704 with a CLUT on row 481, 15-bit at 768) and
// builds tile (1, 1) from it.
std::vector<u16> build(int depth, const Src &s, int clut_x = 0, int clut_y = 480) {
  std::vector<u16> colours{0};
  auto index = [&](u16 c) {
    for (size_t i = 0; i < colours.size(); i++)
      if (colours[i] == c) return (int)i;
    colours.push_back(c);
    return (int)colours.size() - 1;
  };
  int page_x = depth == 0 ? 640 : (depth == 1 ? 704 : 768);
  for (int i = 0; i < 34; i++)
    for (int j = 0; j < 34; j++) {
      int u = 31 + j, v = 31 + i;
      if (depth == 0) put4(page_x, u, v, index(s[i][j]));
      else if (depth == 1) put8(page_x, u, v, index(s[i][j]));
      else vram(page_x + u, v) = s[i][j];
    }
  if (depth < 2) {
    EXPECT_LE(colours.size(), depth == 0 ? 16u : 256u);
    for (size_t i = 0; i < colours.size(); i++) vram(clut_x + (int)i, clut_y) = colours[i];
  }
  hd_tables_load();
  std::vector<u16> img(HD_TILE_PX * HD_TILE_PX);
  hd_build_tile(hd_key(1, 1, page_x, 0, depth, clut_x, clut_y), img.data());
  return img;
}

// Pixel (k, l) of the block of tile texel (i, j).
u16 px(const std::vector<u16> &img, int i, int j, int k, int l) { return img[(i * 4 + k) * HD_TILE_PX + j * 4 + l]; }

bool replicates(const std::vector<u16> &img, const Src &s) {
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 128; x++)
      if (img[y * 128 + x] != s[y / 4 + 1][x / 4 + 1]) return false;
  return true;
}

u16 rgb(int r, int g, int b) { return (u16)(r | g << 5 | b << 10); }

class HdFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh(1);
    memset(gpu_vram, 0, VRAM_W * VRAM_H * 2);
  }
};

}  // namespace

TEST_F(HdFilter, UniformColourAndTransparencyAtEveryDepth) {
  for (int depth : {0, 1, 2}) {
    for (u16 c : {rgb(9, 20, 3), (u16)0x8000, (u16)(0x8000 | rgb(31, 0, 12))}) {
      std::vector<u16> img = build(depth, uniform(c));
      EXPECT_EQ(std::set<u16>(img.begin(), img.end()), std::set<u16>{c}) << depth << " " << c;
    }
    std::vector<u16> img = build(depth, uniform(0));
    EXPECT_EQ(std::set<u16>(img.begin(), img.end()), std::set<u16>{0}) << depth;
  }
}

// A transparent block beside opaque texels stays transparent away from the
// edge; an opaque 2 x 2 block keeps its colour around its middle; a lone
// texel is outvoted by its eight transparent neighbours at every
// sub-position (its weight, at most 0.98^2, is below theirs).
TEST_F(HdFilter, TransparentNeighbourhoodsAndSmallShapes) {
  const u16 c = rgb(20, 5, 9);
  Src s = uniform(0);
  for (int i = 0; i < 34; i++)
    for (int j = 0; j < 10; j++) s[i][j] = c;
  std::vector<u16> img = build(0, s);
  for (int i = 0; i < 32; i++)
    for (int j = 10; j < 32; j++)
      for (int k = 0; k < 16; k++) ASSERT_EQ(px(img, i, j, k / 4, k % 4), 0) << i << "," << j;
  for (int i = 0; i < 32; i++)
    for (int j = 0; j < 8; j++)
      for (int k = 0; k < 16; k++) ASSERT_EQ(px(img, i, j, k / 4, k % 4), c);

  Src lone = uniform(0);
  lone[10][10] = c;
  img = build(0, lone);
  for (int k = 0; k < 16; k++) EXPECT_EQ(px(img, 9, 9, k / 4, k % 4), 0);

  Src block = uniform(0);
  block[10][10] = block[10][11] = block[11][10] = block[11][11] = c;
  img = build(0, block);
  // Tile texels (9, 9) .. (10, 10): the sub-positions towards the block's
  // middle are opaque, its outer corners transparent.
  EXPECT_EQ(px(img, 9, 9, 3, 3), c);
  EXPECT_EQ(px(img, 10, 10, 0, 0), c);
  EXPECT_EQ(px(img, 9, 10, 3, 0), c);
  EXPECT_EQ(px(img, 9, 9, 0, 0), 0);
  EXPECT_EQ(px(img, 10, 10, 3, 3), 0);
}

// Neighbours within 5 in every channel blend across their border; 6 in one
// channel keeps a hard edge: only the two colours themselves appear.
TEST_F(HdFilter, ChannelThresholdFiveBlendsSixKeepsTheEdge) {
  const u16 a = rgb(10, 10, 10);
  for (int depth : {0, 2}) {
    for (int diff : {5, 6}) {
      const u16 b = rgb(10 + diff, 10, 10 + (diff == 5 ? 5 : 0));
      Src s = uniform(a);
      for (int i = 0; i < 34; i++)
        for (int j = 17; j < 34; j++) s[i][j] = b;
      std::vector<u16> img = build(depth, s);
      std::set<u16> seen(img.begin(), img.end());
      if (diff == 5) {
        EXPECT_GT(seen.size(), 2u) << depth;
        for (u16 p : seen) {
          EXPECT_GE(p & 31, 10);
          EXPECT_LE(p & 31, 15);
        }
      } else {
        EXPECT_EQ(seen, (std::set<u16>{a, b})) << depth;
      }
    }
  }
}

// Same colour with and without the semi-transparency bit: two classes (no
// blending), and every pixel keeps its side's bit 15.
TEST_F(HdFilter, Bit15SeparatesClasses) {
  const u16 a = rgb(31, 0, 0), b = (u16)(a | 0x8000);
  Src s = uniform(a);
  for (int i = 0; i < 34; i++)
    for (int j = 0; j < 34; j++)
      if ((i / 5 + j / 7) & 1) s[i][j] = b;
  std::vector<u16> img = build(2, s);
  EXPECT_EQ(std::set<u16>(img.begin(), img.end()), (std::set<u16>{a, b}));
  // Alike neighbours blend; the result's bit 15 follows the heaviest one.
  const u16 c = (u16)(rgb(10, 10, 10) | 0x8000), d = (u16)(rgb(12, 12, 12) | 0x8000);
  Src t = uniform(c);
  for (int i = 0; i < 34; i++) t[i][20] = d;
  img = build(2, t);
  for (u16 p : img) ASSERT_TRUE(p & 0x8000);
}

// More than 64 colours (15-bit: in the source; 8-bit: in the palette)
// enlarges by exact replication; 64 still filters.
TEST_F(HdFilter, MoreThan64ColoursReplicate) {
  for (int n : {64, 65}) {
    Src s = uniform(rgb(1, 1, 1));
    int k = 0;
    for (int i = 0; i < 34 && k < n - 1; i += 3)
      for (int j = 0; j < 34 && k < n - 1; j += 4, k++) s[i][j] = rgb(2 + k % 29, 3 + k / 29 * 9, 20);
    std::vector<u16> img = build(2, s);
    EXPECT_EQ(replicates(img, s), n > 64) << n;
  }
  // 8-bit: the tile uses two alike colours (which the filter would blend),
  // and the palette holds 65 distinct colours.
  Src s = uniform(rgb(10, 10, 10));
  for (int i = 0; i < 34; i++)
    for (int j = 0; j < 34; j++)
      if ((i + j) & 1) s[i][j] = rgb(12, 10, 10);
  for (int extra : {62, 63}) {
    for (int i = 0; i < 256; i++) vram(i, 481) = 0;
    for (int i = 0; i < extra; i++) vram(100 + i, 481) = rgb(20, i % 32, 1 + i / 32);
    std::vector<u16> img = build(1, s, 0, 481);
    // Colours: 0 is not counted, so 2 + extra distinct ones.
    EXPECT_EQ(replicates(img, s), 2 + extra > 64) << extra;
  }
}

// A page or palette near VRAM's right edge wraps to column 0 of the same
// row, as the rasteriser's texel fetch does.
TEST_F(HdFilter, TexelAndPaletteReadsWrapAtColumn1024) {
  hd_tables_load();
  std::vector<u16> img(HD_TILE_PX * HD_TILE_PX);
  // 8-bit palette at x 1008: entry 20 lives at (4, 490).
  for (int v = 0; v < 256; v++)
    for (int u = 0; u < 256; u++) put8(640, u, v, 20);
  vram(4, 490) = rgb(7, 8, 9);
  vram(4, 491) = rgb(30, 30, 30);
  hd_build_tile(hd_key(1, 1, 640, 0, 1, 1008, 490), img.data());
  EXPECT_EQ(std::set<u16>(img.begin(), img.end()), std::set<u16>{rgb(7, 8, 9)});
  // 8-bit page at x 960: tile column 6 (texels 192..223) reads words
  // 1056..1071, that is columns 32..47.
  for (int v = 0; v < 256; v++)
    for (int x = 0; x < 128; x++) vram(960 + x, v) = 0x0101;
  for (int v = 0; v < 256; v++)
    for (int x = 32; x < 48; x++) vram(x, v) = 0x0202;
  vram(1, 480) = rgb(1, 2, 3);
  vram(2, 480) = rgb(20, 21, 22);
  hd_build_tile(hd_key(6, 1, 960, 0, 1, 0, 480), img.data());
  // Only the border column 191 (words at 1055) differs; the block of tile
  // texel (5, 5) is all the wrapped colour.
  for (int k = 0; k < 16; k++) EXPECT_EQ(px(img, 5, 5, k / 4, k % 4), rgb(20, 21, 22));
  // Change hash follows the same wrapped words.
  gpu_tex_src = gpu_vram;
  u64 h = hd_tile_hash(hd_key(6, 1, 960, 0, 1, 0, 480));
  vram(40, 40) ^= 0x0100;
  EXPECT_NE(hd_tile_hash(hd_key(6, 1, 960, 0, 1, 0, 480)), h);
}

// ---------------------------------------------------------------- pipeline

namespace {

// A 4-bit texture at (640, 0), CLUT at (0, 480): an 8 x 8 checker of two
// index pairs, random enough for the filter to matter.
void checker_texture() {
  for (int v = 0; v < 256; v++)
    for (int u = 0; u < 256; u++) put4(640, u, v, ((u / 8 + v / 8) & 1) ? 1 + (u * v) % 3 : 4 + ((u + v) & 1));
  const u16 clut[16] = {0, rgb(31, 0, 0), rgb(29, 2, 1), rgb(0, 31, 0), rgb(0, 0, 31), rgb(3, 3, 28)};
  for (int i = 0; i < 16; i++) vram(i, 480) = clut[i];
}

// Textured rectangle, 4-bit page (640, 0), CLUT (0, 480).
void rect4(int x, int y, int u, int v, int w, int h) {
  gp0({0xE1000000u | 10u, 0x64808080, vword(x, y), (u32)(480 << 6) << 16 | (u32)v << 8 | (u32)u,
       (u32)h << 16 | (u32)w});
}

}  // namespace

TEST(HdTiles, RebuiltOnlyWhenTexelsBorderOrPaletteChange) {
  fresh(2);
  checker_texture();
  gpu_hdtex = 1;
  auto pass = [] {
    rect4(10, 300, 0, 0, 32, 32);
    gpu_flush();
    return hd_nb;
  };
  EXPECT_EQ(pass(), 1);
  EXPECT_EQ(pass(), 0);  // unchanged: reused
  put4(640, 100, 100, 3);
  EXPECT_EQ(pass(), 0);  // far away
  put4(640, 32, 5, 3);
  EXPECT_EQ(pass(), 1);  // border texel (first column of the next tile)
  vram(3, 480) ^= 1;
  EXPECT_EQ(pass(), 1);  // palette
  vram(20, 480) ^= 1;
  EXPECT_EQ(pass(), 0);  // beyond the 16 entries of a 4-bit palette
  // A box of 64 x 40 texels from (30, 30): tile columns and rows 0..2.
  rect4(10, 300, 30, 30, 64, 40);
  gpu_flush();
  EXPECT_EQ(hv_batch[0].hd_cols, 3);
  EXPECT_EQ(hv_batch[0].hd_rows, 3);
  EXPECT_EQ(hd_np, 9);
  // Two primitives on the same tile in one pass share one build.
  hd_reset();
  rect4(10, 300, 0, 0, 16, 16);
  rect4(40, 300, 8, 8, 16, 16);
  gpu_flush();
  EXPECT_EQ(hd_nb, 1);
  EXPECT_EQ(hd_ptr[hv_batch[0].hd_first - 1], hd_ptr[hv_batch[1].hd_first - 1]);
  gpu_hdtex = 0;
  gpu_set_scale(1);
}

// 3,072 tiles fit in the table; the 3,073rd new tile of one pass finds it
// full after compaction and its primitive samples the native texels. The
// next pass compacts away the tiles it does not use.
TEST(HdTiles, TableFullAfterCompactionLeavesTheLastTileNative) {
  fresh(2);
  checker_texture();
  gpu_hdtex = 1;
  rect4(10, 300, 0, 0, 8, 8);
  GpuPrim base = hv_batch[0];
  hv_nbatch = 0;
  std::vector<GpuPrim> list(HD_TILES + 1, base);
  for (int i = 0; i <= HD_TILES; i++) {
    list[i].pclut_x = 16 * (i % 64);
    list[i].pclut_y = 256 + i / 64;
  }
  gpu_render_list(list.data(), (int)list.size(), gpu_hvram);
  EXPECT_EQ(hd_n, HD_TILES);
  EXPECT_NE(hd_ptr[list[HD_TILES - 1].hd_first - 1], nullptr);
  ASSERT_NE(list[HD_TILES].hd_first, 0);
  EXPECT_EQ(hd_ptr[list[HD_TILES].hd_first - 1], nullptr);
  u16 t;
  EXPECT_EQ(hd_tex(&list[HD_TILES], 3.5, 3.5, &t), 0);
  EXPECT_EQ(hd_tex(&list[HD_TILES - 1], 3.5, 3.5, &t), 1);
  // A new pass with one new tile: everything else is dropped.
  list[0].pclut_y = 400;
  gpu_render_list(list.data(), 1, gpu_hvram);
  EXPECT_EQ(hd_n, 1);
  EXPECT_NE(hd_ptr[list[0].hd_first - 1], nullptr);
  gpu_hdtex = 0;
  hd_reset();
  gpu_set_scale(1);
}

namespace {

// Textured triangles and rectangles over the 4-bit texture, modulated or
// raw, drawn at the given scale with HD tiles on or off.
std::vector<u16> scene(int scale, int hdtex, bool uniform_texture, int participants) {
  fresh(scale);
  if (uniform_texture) {
    for (int v = 0; v < 256; v++)
      for (int x = 640; x < 704; x++) vram(x, v) = 0x1111;
    vram(1, 480) = rgb(12, 20, 28);
  } else {
    checker_texture();
  }
  pool_fix_participants(participants);
  gpu_hdtex = hdtex;
  for (int i = 0; i < 20; i++) {
    int x = 20 + (i % 5) * 100, y = 20 + (i / 5) * 100;
    u32 col = 0x406080u + (u32)i * 0x030507u;
    gp0({0x24000000u | col, vword(x, y), (u32)(480 << 6) << 16 | (u32)(i * 3),
         vword(x + 90, y + 10), (u32)(10) << 16 | (u32)(5 * 256 + 80 + i),
         vword(x + 30, y + 85), (u32)(70 + i) << 8 | 20});
    rect4(x + 50, y + 40, 100 + i, 60 + 2 * i, 40, 30);
  }
  gpu_flush();
  gpu_hdtex = 0;
  pool_fix_participants(0);
  std::vector<u16> out(gpu_hvram, gpu_hvram + (size_t)VRAM_W * scale * 480 * scale);
  gpu_set_scale(1);
  return out;
}

}  // namespace

TEST(HdTiles, UniformTextureLooksTheSameWithAndWithoutTiles) {
  EXPECT_EQ(scene(4, 1, true, 1), scene(4, 0, true, 1));
  // A varied texture does change.
  EXPECT_NE(scene(2, 1, false, 1), scene(2, 0, false, 1));
}

TEST(HdTiles, SameCopyForOneAndEightParticipants) {
  std::vector<u16> one = scene(3, 1, false, 1);
  EXPECT_EQ(scene(3, 1, false, 8), one);
}
