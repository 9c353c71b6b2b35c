// Redrawn trees: the redraw and its reductions, the recognition of a tree
// texture inside a page, and a forged tree texture drawn by a guest ROM as a
// 3-D triangle at x4.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "enhance/arbres.h"
#include "graphics/gpu.h"
#include "graphics/hdtex.h"
#include "graphics/hires.h"
#include "graphics/recog.h"
#include "guest_run.h"

namespace {

u16 rgb(int r, int g, int b) { return (u16)(r | g << 5 | b << 10); }

const u16 GREENS[4] = {rgb(2, 9, 3), rgb(4, 13, 5), rgb(6, 17, 6), rgb(9, 21, 8)};
const u16 SNOW[2] = {rgb(27, 28, 29), rgb(23, 24, 26)};
const u16 BARK = rgb(14, 8, 4);

// A fir tree of 64 x 64 4-bit texels: foliage in four greens with bands of
// snow, a trunk, transparent corners. The last three texels of the bottom
// row use palette entries 13-15, chosen so that the texture's signature is
// `target`: FNV-1a can be run backwards one value at a time, so the last
// entry follows from the hash before it, and the two before are searched
// until that last one fits in 16 bits.
struct TreeTexture {
  u8 idx[64 * 64];
  u16 clut[16] = {0, GREENS[0], GREENS[1], GREENS[2], GREENS[3], SNOW[0], SNOW[1], BARK};
  std::vector<u16> texels() const {
    std::vector<u16> t(64 * 64);
    for (int i = 0; i < 64 * 64; i++) t[i] = clut[idx[i]];
    return t;
  }
};

TreeTexture forge_tree(u32 target) {
  TreeTexture t;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      int i = 0, hw = (y - 4) * 26 / 48 + 1;
      if (y >= 52 && y <= 60 && std::abs(x - 32) <= 2) i = 7;
      else if (y >= 4 && y < 52 && std::abs(x - 32) <= hw)
        i = (y - 4) % 12 < 2 ? 5 + ((x >> 2) & 1) : 1 + (((x * 7 + y * 3) >> 3) & 3);
      t.idx[y * 64 + x] = (u8)i;
    }
  t.idx[64 * 63 + 61] = 13;
  t.idx[64 * 63 + 62] = 14;
  t.idx[64 * 63 + 63] = 15;
  u32 h = 0x811C9DC5u;
  for (int i = 0; i < 64 * 64 - 3; i++) h = (h ^ t.clut[t.idx[i]]) * 16777619u;
  u32 inv = 16777619u;  // Newton's iteration for the inverse modulo 2^32
  for (int k = 0; k < 5; k++) inv *= 2 - 16777619u * inv;
  u32 before_last = target * inv;
  for (u32 a = 0x0421; a < 0x10000; a++) {
    u32 h1 = (h ^ a) * 16777619u;
    for (u32 b = 1; b < 0x10000; b++) {
      u32 h2 = (h1 ^ b) * 16777619u;
      if ((h2 >> 16) != (before_last >> 16)) continue;
      t.clut[13] = (u16)a;
      t.clut[14] = (u16)b;
      t.clut[15] = (u16)(h2 ^ before_last);
      return t;
    }
  }
  ADD_FAILURE() << "no forgery";
  return t;
}

const TreeTexture &tree0() {
  static TreeTexture t = forge_tree(arbres_recettes[0].signature);
  return t;
}

std::vector<u16> pic(const u16 *p, size_t n) { return std::vector<u16>(p, p + n); }

}  // namespace

TEST(Arbres, ForgedTextureCarriesTheSignature) {
  std::vector<u16> t = tree0().texels();
  EXPECT_EQ(arbres_sum(t.data(), 64, 64), 0xE37F75CCu);
  EXPECT_EQ(arbres_find(0xE37F75CC, 64, 64), 0);
  EXPECT_EQ(arbres_find(0xE37F75CC, 64, 128), -1);
  EXPECT_EQ(arbres_sum(nullptr, 0, 0), 0x811C9DC5u);
}

// The redraw covers the tree's texels and keeps their colours; two redraws
// are identical whatever was drawn between them; the smaller levels are box
// reductions of the x4 picture.
TEST(Arbres, RedrawIsDeterministicAndReducesByBoxes) {
  std::vector<u16> t = tree0().texels();
  const ArbreRecette &r = arbres_recettes[0];
  u16 *a = arbres_render(t.data(), 64, 64, 4, &r);
  ASSERT_NE(a, nullptr);
  std::vector<u16> first = pic(a, 256 * 256);
  free(a);
  u16 *other = arbres_render(t.data(), 64, 64, 4, &arbres_recettes[3]);
  free(other);
  a = arbres_render(t.data(), 64, 64, 4, &r);
  EXPECT_EQ(pic(a, 256 * 256), first);
  free(a);
  u32 coverage, error;
  arbres_score(t.data(), 64, 64, first.data(), 4, &coverage, &error);
  EXPECT_GT(coverage, 900u);
  EXPECT_LT(error, 300u);  // under 3 levels of 31 on average
  u16 *two = arbres_render(t.data(), 64, 64, 2, &r);
  u16 *red = arbres_reduire(first.data(), 256, 256);
  EXPECT_EQ(pic(two, 128 * 128), pic(red, 128 * 128));
  free(two);
  free(red);
  // The cache (recipe 2, which no other test asks for): all three levels
  // drawn at once, then served without texels.
  std::vector<u16> tall(64 * 128, 0);
  for (int y = 10; y < 120; y++)
    for (int x = 20; x < 44; x++) tall[y * 64 + x] = GREENS[(x * y) & 3];
  EXPECT_FALSE(arbres_cached(2, 2));
  EXPECT_EQ(arbres_image(2, 1, nullptr), nullptr);
  u16 *one = arbres_image(2, 1, tall.data());
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(arbres_cached(2, 4) && arbres_cached(2, 2) && arbres_cached(2, 1));
  u16 *big = arbres_render(tall.data(), 64, 128, 4, &arbres_recettes[2]);
  EXPECT_EQ(pic(arbres_image(2, 4, nullptr), 256 * 512), pic(big, 256 * 512));
  free(big);
  EXPECT_EQ(arbres_image(2, 1, nullptr), one);
  EXPECT_EQ(arbres_image(2, 3, tall.data()), nullptr);
  EXPECT_EQ(arbres_image(5, 4, tall.data()), nullptr);
  EXPECT_FALSE(arbres_cached(-1, 4));
}

TEST(Arbres, ReductionNeedsTwoOpaquePixels) {
  const u16 c = rgb(10, 20, 30), d = rgb(13, 20, 31);
  struct Case {
    u16 in[4];
    u16 out;
  } cases[] = {
      {{c, 0, 0, 0}, 0},
      {{c, d, 0, 0}, rgb(12, 20, 31)},  // (10 + 13 + 1) / 2 = 12
      {{c, c, c, d}, rgb(11, 20, 30)},
      {{0x8000, 0x8000, 0, 0}, 0x8000},  // opaque black stays opaque
  };
  for (const Case &k : cases) {
    const u16 src[4] = {k.in[0], k.in[1], k.in[2], k.in[3]};
    u16 *o = arbres_reduire(src, 2, 2);
    EXPECT_EQ(o[0], k.out);
    free(o);
  }
  // Level 1 of a 64 x 128 tree is 64 x 128 pixels.
  std::vector<u16> tall(64 * 128, 0);
  for (int y = 10; y < 120; y++)
    for (int x = 20; x < 44; x++) tall[y * 64 + x] = GREENS[(x + y) & 3];
  u16 *p = arbres_render(tall.data(), 64, 128, 1, &arbres_recettes[1]);
  u16 *q = arbres_render(tall.data(), 64, 128, 4, &arbres_recettes[1]);
  u16 *q2 = arbres_reduire(q, 256, 512);
  u16 *q1 = arbres_reduire(q2, 128, 256);
  EXPECT_EQ(pic(p, 64 * 128), pic(q1, 64 * 128));
  free(p);
  free(q);
  free(q2);
  free(q1);
}

namespace {

// A small texture with a recipe of our own (no needles unless asked).
std::vector<u16> redraw(const std::vector<u16> &t, int w, int h, ArbreRecette r) {
  r.width = (i16)w;
  r.height = (i16)h;
  u16 *p = arbres_render(t.data(), w, h, 4, &r);
  std::vector<u16> out = pic(p, (size_t)w * h * 16);
  free(p);
  return out;
}

const ArbreRecette PLAIN = {0, 0, 0, 1, 7, 4, 0, 9, 1, 0, 0};

}  // namespace

TEST(Arbres, FillColoursAndLoneTexels) {
  // The brightest foliage colour fills with the second brightest.
  std::vector<u16> t(16 * 16, 0);
  for (int y = 2; y < 14; y++)
    for (int x = 2; x < 14; x++) t[y * 16 + x] = x < 4 ? GREENS[0] : (x < 6 ? GREENS[1] : GREENS[3]);
  std::vector<u16> p = redraw(t, 16, 16, PLAIN);
  for (int y = 8 * 4; y < 12 * 4; y++)
    for (int x = 8 * 4; x < 12 * 4; x++) ASSERT_EQ(p[y * 64 + x], GREENS[1]) << x << "," << y;
  // With needles, those falling there take the brightest.
  ArbreRecette needles = PLAIN;
  needles.needle_count = 4;
  p = redraw(t, 16, 16, needles);
  std::set<u16> inner;
  for (int y = 8 * 4; y < 12 * 4; y++)
    for (int x = 8 * 4; x < 12 * 4; x++) inner.insert(p[y * 64 + x]);
  EXPECT_TRUE(inner.count(GREENS[3]));
  EXPECT_TRUE(inner.count(GREENS[1]));

  // Without foliage the fill takes the first trunk colour.
  std::vector<u16> bark(16 * 16, 0);
  for (int y = 2; y < 14; y++)
    for (int x = 6; x < 10; x++) bark[y * 16 + x] = BARK;
  p = redraw(bark, 16, 16, PLAIN);
  std::set<u16> seen(p.begin(), p.end());
  EXPECT_EQ(seen, (std::set<u16>{0, BARK}));

  // A lone foliage texel with nothing in its 5 x 5 window is dropped; one
  // with foliage two texels away becomes a twig.
  std::vector<u16> lone(16 * 16, 0);
  lone[3 * 16 + 3] = GREENS[2];
  for (int y = 8; y < 14; y++)
    for (int x = 8; x < 14; x++) lone[y * 16 + x] = GREENS[0];
  lone[6 * 16 + 8] = GREENS[3];
  p = redraw(lone, 16, 16, PLAIN);
  for (int y = 0; y < 28; y++)
    for (int x = 0; x < 28; x++) ASSERT_EQ(p[y * 64 + x], 0) << x << "," << y;
  EXPECT_EQ(p[(6 * 4 + 2) * 64 + 8 * 4 + 2], GREENS[3]);
}

// Snow lumps with a shade of the darkest foliage below them, only when the
// recipe asks for it; needles add at most twice the budget of new pixels
// (each with its thickening pixel) to the tree's outline.
TEST(Arbres, SnowShadeAndNeedleBudget) {
  std::vector<u16> t(32 * 32, 0);
  for (int y = 4; y < 28; y++)
    for (int x = 4; x < 28; x++) t[y * 32 + x] = (y % 8) < 2 ? SNOW[0] : GREENS[1 + (x + y) % 3];
  ArbreRecette r = PLAIN;
  r.snow_size = 9;
  r.snow_shadow = 0;
  std::vector<u16> flat = redraw(t, 32, 32, r);
  r.snow_shadow = 2;
  std::vector<u16> shaded = redraw(t, 32, 32, r);
  int changed = 0;
  for (size_t i = 0; i < flat.size(); i++)
    if (flat[i] != shaded[i]) {
      changed++;
      ASSERT_EQ(shaded[i], GREENS[1]);  // the darkest foliage present
      ASSERT_NE(flat[i], SNOW[0]);
    }
  EXPECT_GT(changed, 0);
  auto opaque = [&](int count) {
    r.needle_count = (u8)count;
    r.needle_budget = 1;
    int n = 0;
    for (u16 v : redraw(t, 32, 32, r)) n += v != 0;
    return n;
  };
  int base = opaque(0), more = opaque(3);
  EXPECT_GT(more, base);
  EXPECT_LE(more - base, 4 * 3 * 24 * 24);
}

// ------------------------------------------------------------ recognition

namespace {

u16 &vram(int x, int y) { return gpu_vram[(size_t)(y & 511) * VRAM_W + (x & 1023)]; }

// The forged tree at texel (x, y) of the 4-bit page at (640, 0); palette
// at (clut_x, clut_y).
void place_tree(int x, int y, int clut_x = 0, int clut_y = 480) {
  const TreeTexture &t = tree0();
  for (int j = 0; j < 64; j++)
    for (int i = 0; i < 64; i++) {
      int u = x + i, v = y + j;
      u16 &w = vram(640 + u / 4, v);
      w = (u16)((w & ~(15 << (4 * (u % 4)))) | t.idx[j * 64 + i] << (4 * (u % 4)));
    }
  for (int i = 0; i < 16; i++) vram(clut_x + i, clut_y) = t.clut[i];
}

GpuPrim tri_prim(int clut_x = 0, int clut_y = 480) {
  GpuPrim p{};
  p.kind = PRIM_TRI;
  p.textured = 1;
  p.tp_x = 640;
  p.tp_depth = 0;
  p.pclut_x = clut_x;
  p.pclut_y = clut_y;
  p.box_x0 = 0;
  p.box_x1 = 100;
  p.box_y1 = 100;
  return p;
}

struct RecogTest : ::testing::Test {
  void SetUp() override {
    gpu_set_scale(1);
    gpu_reset();
    memset(gpu_vram, 0, VRAM_W * VRAM_H * 2);
    rec_reset();
    gpu_scale = 4;  // only the level choice reads it
  }
  void TearDown() override { gpu_scale = 1; }
};

}  // namespace

TEST_F(RecogTest, CandidatePlacementsAndNarrowBoxes) {
  place_tree(0, 0);
  const int page[3] = {640, 0, 0};
  EXPECT_EQ(arb_try(page, 0, 480, 0, 0, 0), 1);
  EXPECT_EQ(arb_try(page, 0, 480, 0, 1, 0), 0);
  EXPECT_EQ(arb_try(page, 0, 480, 0, 193, 0), 0);  // partly outside the page
  struct Case {
    int umin, vmin, umax, vmax;
    bool found;
  } cases[] = {
      {1, 1, 62, 62, true},     // left and top one texel in: dx = dy = -1
      {0, 0, 63, 63, true},     //
      {16, 16, 48, 48, true},   // a quarter in from each side
      {0, 0, 30, 40, true},     // 31 wide: half the width less one
      {0, 0, 29, 40, false},    // narrower: not searched
      {5, 5, 50, 50, false},    // no candidate placement lands on (0, 0)
  };
  for (const Case &c : cases) {
    rec_reset();
    hd_pass += 100;
    GpuPrim p = tri_prim();
    rec_tree_step(&p, c.umin, c.vmin, c.umax, c.vmax);
    EXPECT_EQ(p.img != nullptr, c.found) << c.umin << "," << c.vmin << " " << c.umax << "," << c.vmax;
    if (p.img) {
      EXPECT_EQ(p.img_u, 0);
      EXPECT_EQ(p.img_v, 0);
      EXPECT_EQ(p.img_w, 64);
      EXPECT_EQ(p.img_scale, 4);  // (2 x 100 x 4 + 1) / 63 >= 6
    }
  }
  // Once found, the place serves boxes the candidates would miss, after the
  // failed verdict has held for 64 passes.
  rec_reset();
  GpuPrim p = tri_prim();
  hd_pass++;
  rec_tree_step(&p, 5, 5, 50, 50);
  EXPECT_EQ(p.img, nullptr);
  hd_pass++;
  rec_tree_step(&p, 0, 0, 63, 63);
  EXPECT_NE(p.img, nullptr);
  p = tri_prim();
  hd_pass++;
  rec_tree_step(&p, 5, 5, 50, 50);
  EXPECT_EQ(p.img, nullptr);
  hd_pass += 61;
  rec_tree_step(&p, 5, 5, 50, 50);
  EXPECT_EQ(p.img, nullptr);
  hd_pass++;
  rec_tree_step(&p, 5, 5, 50, 50);
  EXPECT_NE(p.img, nullptr);
  // Smaller on screen, smaller levels: ratio (2 x 40 x 4 + 1) / 64 = 5.
  for (int size : {40, 20}) {
    p = tri_prim();
    p.box_x1 = size;
    p.box_y1 = 15;
    hd_pass++;
    rec_tree_step(&p, 0, 0, 63, 63);
    EXPECT_EQ(p.img_scale, size == 40 ? 2 : 1);
    EXPECT_EQ(p.img, arbres_image(0, p.img_scale, nullptr));
  }
}

TEST_F(RecogTest, PlacesKeepTheLast32) {
  for (int i = 0; i < 33; i++) {
    place_tree(0, 0, 16 * i, 400);
    GpuPrim p = tri_prim(16 * i, 400);
    hd_pass++;
    rec_tree_step(&p, 0, 0, 63, 63);
    ASSERT_NE(p.img, nullptr) << i;
  }
  EXPECT_EQ(arb_npl, 32);
  EXPECT_EQ(arb_pl[0].clut_key, 400u << 10 | 16u);
  EXPECT_EQ(arb_pl[31].clut_key, 400u << 10 | (16u * 32));
}

TEST_F(RecogTest, ChangeHashCoversTexelsAndPalette) {
  place_tree(0, 0);
  u64 h = rec_rep_raw(640, 0, 0, 0, 480, 3, 3, 20, 20);
  EXPECT_EQ(rec_rep_raw(640, 0, 0, 0, 480, 3, 3, 20, 20), h);
  vram(640 + 60 / 4, 40) ^= 1;  // outside the box
  EXPECT_EQ(rec_rep_raw(640, 0, 0, 0, 480, 3, 3, 20, 20), h);
  vram(640 + 60 / 4, 40) ^= 1;
  vram(15, 480) ^= 1;  // palette entry 15
  EXPECT_NE(rec_rep_raw(640, 0, 0, 0, 480, 3, 3, 20, 20), h);
  h = rec_rep_raw(640, 0, 0, 0, 480, 3, 3, 20, 20);
  vram(640 + 22 / 4, 22) ^= 0x1000;  // word holding texel 22, row 22
  EXPECT_NE(rec_rep_raw(640, 0, 0, 0, 480, 3, 3, 20, 20), h);
  // A changed tree is searched again.
  GpuPrim p = tri_prim();
  hd_pass++;
  rec_tree_step(&p, 0, 0, 63, 63);
  EXPECT_EQ(p.img, nullptr);
  vram(640 + 22 / 4, 22) ^= 0x1000;
  vram(15, 480) ^= 1;
  hd_pass++;
  p = tri_prim();
  rec_tree_step(&p, 0, 0, 63, 63);
  EXPECT_EQ(p.img, nullptr);  // within 64 passes of the failed search
  hd_pass += 64;
  rec_tree_step(&p, 0, 0, 63, 63);
  EXPECT_NE(p.img, nullptr);
}

// ------------------------------------------------------------ guest ROM

namespace {

struct Drawn {
  std::vector<u16> copy;
  int sx[3], sy[3];
};

// Runs the triangle ROM with the forged tree at x4 and returns the copy.
Drawn run_rom(int trees) {
  Drawn d{};
  gpu_set_scale(1);
  gpu_reset();
  memset(zel_mach, 0, sizeof *zel_mach);
  rc_io_mode = rc_atomic = game_in_c = 0;
  EXPECT_TRUE(guest_load_rom("arbres_tri"));
  cpu_reset();
  hw_reset();
  gpu_subpixel = gpu_interp = gpu_record = gpu_interp_display = 0;
  gpu_perspective = 1;  // projected vertices get their depth
  gpu_set_scale(4);
  gpu_arbres = trees;
  rec_reset();
  const TreeTexture &t = tree0();
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      u8 &b = zel_mach->ram[0x100000 + y * 32 + x / 2];
      b = (u8)((b & (x & 1 ? 0x0F : 0xF0)) | t.idx[y * 64 + x] << (x & 1 ? 4 : 0));
    }
  memcpy(zel_mach->ram + 0x100800, t.clut, sizeof t.clut);
  const u32 uv[3] = {1 << 8 | 1, 1 << 8 | 62, 62 << 8 | 32};
  memcpy(zel_mach->ram + 0x100900, uv, sizeof uv);
  EXPECT_TRUE(guest_run(4000000));
  gpu_flush();
  for (int i = 0; i < 3; i++) {
    u32 xy = guest_rd32(ZEL_MB_VERDICT + 4 * i);
    d.sx[i] = (s16)(xy & 0xFFFF);
    d.sy[i] = (s16)(xy >> 16);
    EXPECT_GT(guest_rd32(ZEL_MB_VERDICT + 4 * (3 + i)), 0u);
  }
  d.copy.assign(gpu_hvram, gpu_hvram + (size_t)4096 * 2048);
  gpu_arbres = 0;
  gpu_perspective = 0;
  gpu_set_scale(1);
  return d;
}

// Signed distance (native pixels) from a point to the triangle's edges:
// positive outside, negative inside.
double outside(const Drawn &d, double x, double y) {
  double worst = -1e9;
  double area = (double)(d.sx[1] - d.sx[0]) * (d.sy[2] - d.sy[0]) - (double)(d.sy[1] - d.sy[0]) * (d.sx[2] - d.sx[0]);
  for (int k = 0; k < 3; k++) {
    int a = k, b = (k + 1) % 3;
    double ex = d.sx[b] - d.sx[a], ey = d.sy[b] - d.sy[a];
    double cross = ex * (y - d.sy[a]) - ey * (x - d.sx[a]);
    double dist = (area > 0 ? -cross : cross) / std::sqrt(ex * ex + ey * ey);
    worst = std::max(worst, dist);
  }
  return worst;
}

}  // namespace

TEST(ArbresGuest, ForgedTreeIsRedrawnInsideTheTriangleOnly) {
  Drawn plain = run_rom(0);
  Drawn tree = run_rom(1);
  Drawn again = run_rom(1);
  EXPECT_EQ(tree.copy, again.copy);
  ASSERT_EQ(memcmp(tree.sx, plain.sx, sizeof tree.sx), 0);
  // Trees off: the plain texture, texel blocks of 4 x 4 equal pixels inside
  // the triangle (raw texels, no tree colours but the texture's).
  const u16 *pic = arbres_image(0, 4, nullptr);
  ASSERT_NE(pic, nullptr);
  std::set<u16> tree_colours(pic, pic + 256 * 256), tex_colours;
  for (u16 c : tree0().clut) tex_colours.insert(c);
  int differ = 0, inside_px = 0, foreign = 0;
  for (int Y = 0; Y < 240 * 4; Y++)
    for (int X = 0; X < 320 * 4; X++) {
      size_t o = (size_t)Y * 4096 + X;
      double out = outside(tree, (X + 0.5) / 4, (Y + 0.5) / 4);
      if (out < -0.5) {
        inside_px++;
        if (!tex_colours.count(plain.copy[o]) && plain.copy[o] != 0x1882) foreign++;
      }
      if (tree.copy[o] == plain.copy[o]) continue;
      differ++;
      ASSERT_LT(out, 1.0) << X << "," << Y;  // the edges' own rounding
      // A tree colour, or the background where the picture is transparent.
      ASSERT_TRUE(tree_colours.count(tree.copy[o]) || tree.copy[o] == 0x1882) << X << "," << Y;
    }
  EXPECT_EQ(foreign, 0);
  EXPECT_GT(inside_px, 20000);
  EXPECT_GT(differ, inside_px / 10);
}
