#include <gtest/gtest.h>

#include "gpu_replay.h"
#include "state_buf.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "core/machine.h"
#include "graphics/gpu.h"
#include "graphics/hdtex.h"
#include "graphics/hires.h"
#include "shell/capture.h"
#include "seeded.h"

namespace {

// Textures in the right half of VRAM: a 4-bit page at 640 with CLUTs on row
// 480, an 8-bit page at 704 with a CLUT on row 481, a 15-bit page at 768.
// Some texels are 0 (transparent) and some carry bit 15 (semi-transparent).
void load_textures(u32 seed) {
  Rng r{seed};
  for (int y = 0; y < 256; y++)
    for (int x = 640; x < 1024; x++) gpu_vram[y * VRAM_W + x] = (u16)r.next();
  for (int i = 0; i < 256; i++) {
    u16 c = (u16)r.next();
    gpu_vram[480 * VRAM_W + i] = (i % 7 == 0) ? 0 : c;
    gpu_vram[481 * VRAM_W + i] = (i % 11 == 0) ? 0 : c ^ 0x1234;
  }
  if (gpu_hvram) {
    // The copy mirrors VRAM the way a load would.
    int s = gpu_scale;
    gpu_scale = 0;
    gpu_set_scale(s);
  }
}

// Random triangles of every kind (flat, gouraud, dithered, textured at each
// depth, raw, semi-transparent in every mode, masked), on sub-pixel or whole
// positions, away from the textures: the copy is drawn later than VRAM and
// reads the texels as they are then, as the game's frames expect.
void random_triangles(Rng &r, int n, bool subpixel, bool three_d, bool shaded = true) {
  for (int i = 0; i < n; i++) {
    int cx = r.range(70, 560) * 256, cy = r.range(70, 400) * 256, sz = r.range(3, 60) * 256;
    GpuVertex v[3];
    for (auto &q : v) {
      int x = cx + r.range(-sz, sz), y = cy + r.range(-sz, sz);
      if (!subpixel) x &= ~255, y &= ~255;
      q = test_vert(x, y, r.range(0, 255), r.range(0, 255), r.range(0, 255), r.range(0, 255), r.range(0, 255),
               three_d ? (float)r.range(100, 4000) : 0.f);
    }
    int kind = r.range(0, 5);  // 0 flat 1 gouraud 2-4 textured 4/8/15-bit 5 raw 15-bit
    if (!shaded && kind == 1) kind = 0;
    gpu_regs.dither = r.range(0, 1);
    gpu_regs.semi_mode = r.range(0, 3);
    gpu_regs.set_mask = r.range(0, 5) == 0;
    gpu_regs.check_mask = r.range(0, 5) == 0;
    gpu_regs.pg_y = 0;
    gpu_regs.clut_x = 0;
    gpu_regs.clut_y = 480;
    int textured = kind >= 2;
    if (kind == 2) gpu_regs.pg_x = 640, gpu_regs.pg_depth = 0, gpu_regs.clut_x = 16 * r.range(0, 15);
    if (kind == 3) gpu_regs.pg_x = 704, gpu_regs.pg_depth = 1, gpu_regs.clut_y = 481;
    if (kind >= 4) gpu_regs.pg_x = 768, gpu_regs.pg_depth = 2;
    int semi = r.range(0, 3) == 0;
    prim_triangle(&v[0], &v[1], &v[2], kind == 1 || (shaded && textured && r.range(0, 1)), textured, kind == 5, semi);
  }
  gpu_regs.set_mask = gpu_regs.check_mask = 0;
  gpu_regs.dither = 0;
}

// Random rectangles (flat, textured, flipped, semi), fills, a VRAM load and
// VRAM copies, all through GP0.
void random_rects(Rng &r, int n) {
  for (int i = 0; i < n; i++) {
    int x = r.range(0, 540), y = r.range(0, 400), w = r.range(1, 80), h = r.range(1, 60);
    u32 col = r.next() & 0xFFFFFF;
    int op = r.range(0, 9);
    u32 mode = (u32)r.range(0, 3) << 5 | (u32)r.range(0, 1) << 9;
    if (op <= 3) {
      u32 page = op == 1 ? 10 : op == 2 ? (11 | 1 << 7) : (12 | 2 << 7);  // 4-, 8-, 15-bit pages
      u32 clut = op == 2 ? (481u << 6) : (480u << 6 | (u32)r.range(0, 15));
      u32 flips = (u32)r.range(0, 3) << 12;
      gp0({0xE1000000 | page | mode | flips, 0xE6000000 | (u32)r.range(0, 3)});
      u32 cmd = op == 0 ? 0x60000000 : 0x64000000;
      cmd |= (u32)r.range(0, 1) << 25 | (u32)r.range(0, 1) << 24;  // semi, raw
      if (op == 0) gp0({cmd | col, vword(x, y), (u32)h << 16 | (u32)w});
      else gp0({cmd | col, vword(x, y), clut << 16 | (u32)r.range(0, 255) << 8 | (u32)r.range(0, 255),
                (u32)h << 16 | (u32)w});
    } else if (op <= 5) {
      gp0({0x02000000 | col, vword(x & ~15, y), (u32)h << 16 | (u32)((w + 15) & ~15)});
    } else if (op == 6) {
      int lw = r.range(1, 16), lh = r.range(1, 16);
      gp0({0xA0000000, vword(x, y), (u32)lh << 16 | (u32)lw});
      for (int k = 0; k < (lw * lh + 1) / 2; k++) gpu_gp0(r.next());
    } else if (op == 7) {
      gp0({0x80000000, vword(x, y), vword(r.range(0, 540), r.range(0, 400)), (u32)h << 16 | (u32)w});
    } else {
      // A one-pixel line and a small dot.
      gp0({0x40000000 | col, vword(x, y), vword(x + w, y + h)});
      gp0({0x68000000 | col, vword(x, y)});
    }
  }
  gp0({0xE1000000, 0xE6000000});
}

// Every pixel of the copy against the native pixel of its block.
int replication_errors(int *first_x = nullptr, int *first_y = nullptr) {
  int s = gpu_scale, stride = VRAM_W * s, bad = 0;
  for (int Y = 0; Y < VRAM_H * s; Y++)
    for (int X = 0; X < stride; X++)
      if (gpu_hvram[(size_t)Y * stride + X] != gpu_vram[(Y / s) * VRAM_W + X / s]) {
        if (!bad && first_x) *first_x = X, *first_y = Y;
        bad++;
      }
  return bad;
}

u64 hash_copy() {
  u64 h = 0xcbf29ce484222325ull;
  size_t n = (size_t)VRAM_W * VRAM_H * gpu_scale * gpu_scale;
  for (size_t i = 0; i < n; i++) h = (h ^ gpu_hvram[i]) * 0x100000001b3ull;
  return h;
}

}  // namespace

TEST(Hires, ScaleClampsAndCopyFollowsIt) {
  gpu_fresh(1);
  struct {
    int ask, scale;
    bool copy;
  } cases[] = {{0, 1, false}, {-3, 1, false}, {2, 2, true}, {7, 4, true}, {3, 3, true}, {1, 1, false}};
  for (auto &c : cases) {
    gpu_set_scale(c.ask);
    EXPECT_EQ(gpu_scale, c.scale) << c.ask;
    EXPECT_EQ(gpu_hvram != nullptr, c.copy) << c.ask;
  }
  // The same scale again only draws the batch: the copy keeps its drawing.
  gpu_fresh(2);
  gp0({0x02FF0000, vword(16, 16), 0x00100010});
  gpu_hvram[0] = 0x1234;  // a mark the native VRAM does not have
  u16 *before = gpu_hvram;
  gpu_set_scale(2);
  EXPECT_EQ(gpu_hvram, before);
  EXPECT_EQ(gpu_hvram[0], 0x1234);
  EXPECT_EQ(hv_nbatch, 0);
  EXPECT_EQ(gpu_hvram[(16 * 2) * 2048 + 32], 0x7C00);
  // A new scale starts from the native pixels, replicated.
  gpu_set_scale(4);
  EXPECT_EQ(replication_errors(), 0);
  gpu_set_scale(1);
}

// Rectangles, fills, lines and VRAM transfers are native pixels made bigger:
// at every scale the copy is the native VRAM replicated, pixel for pixel.
TEST(Hires, RectanglesFillsAndTransfersReplicateExactly) {
  for (int s = 2; s <= 4; s++) {
    gpu_fresh(s);
    load_textures(77);
    Rng r{(u32)(1000 + s)};
    random_rects(r, 400);
    gpu_flush();
    int x = 0, y = 0;
    EXPECT_EQ(replication_errors(&x, &y), 0) << "x" << s << " first at " << x << "," << y;
  }
  gpu_set_scale(1);
}

// The sample at the centre of each 3 x 3 block lies exactly on the native
// pixel's own sample: flat and textured primitives (dithered, blended,
// masked) give the native pixel there. Shaded colours are left out: their
// planes are stepped in floating point from other starting samples, so a
// channel lying exactly on a whole value may truncate one level apart.
TEST(Hires, CentreOfEachBlockIsTheNativePixelAtX3) {
  for (int round = 0; round < 3; round++) {
    gpu_fresh(3);
    load_textures(5 + round);
    Rng r{(u32)(31 + round)};
    gpu_perspective = round == 2;
    random_triangles(r, 300, round != 0, round == 2, false);
    random_rects(r, 60);
    gpu_flush();
    int bad = 0, fx = -1, fy = -1;
    for (int y = 0; y < VRAM_H; y++)
      for (int x = 0; x < VRAM_W; x++)
        if (gpu_hvram[(size_t)(3 * y + 1) * 3072 + 3 * x + 1] != gpu_vram[y * VRAM_W + x]) {
          if (!bad) fx = x, fy = y;
          bad++;
        }
    EXPECT_EQ(bad, 0) << "round " << round << ", first at " << fx << "," << fy;
  }
  gpu_set_scale(1);
}

namespace {

// A closed 3-D mesh as the game draws it: each triangle carries its own copy
// of the shared corners, moved by up to a quarter of a target pixel (what the
// precise projection does), so neighbours do not meet exactly.
int mesh_holes(int s, Rng r) {
  const int X0 = 100, Y0 = 80, C = 24, N = 12;
  for (int y = Y0 * s; y < (Y0 + N * C) * s; y++) memset(gpu_hvram + (size_t)y * 1024 * s, 0, 2048 * s);
  int gx[N + 1][N + 1], gy[N + 1][N + 1];
  for (int j = 0; j <= N; j++)
    for (int i = 0; i <= N; i++) {
      gx[j][i] = (X0 + i * C) * 256 + r.range(-1800, 1800);
      gy[j][i] = (Y0 + j * C) * 256 + r.range(-1800, 1800);
    }
  int wob = 64 / s;  // a quarter of a target pixel in 1/256 native pixel
  gpu_regs.dither = 0;
  gpu_regs.semi_mode = 0;
  for (int j = 0; j < N; j++)
    for (int i = 0; i < N; i++) {
      int c[4][2] = {{gx[j][i], gy[j][i]}, {gx[j][i + 1], gy[j][i + 1]}, {gx[j + 1][i], gy[j + 1][i]},
                     {gx[j + 1][i + 1], gy[j + 1][i + 1]}};
      int t[2][3] = {{0, 1, 2}, {1, 3, 2}};
      for (auto &tr : t) {
        GpuVertex v[3];
        for (int k = 0; k < 3; k++)
          v[k] = test_vert(c[tr[k]][0] + r.range(-wob, wob), c[tr[k]][1] + r.range(-wob, wob), 200, 100, 50, 0, 0,
                      500.f + (float)r.range(0, 100));
        prim_triangle(&v[0], &v[1], &v[2], 0, 0, 0, 0);
      }
    }
  gpu_flush();
  // Holes: target pixels well inside the mesh (two native pixels from the
  // jittered outline) that no triangle drew.
  int holes = 0;
  for (int y = (Y0 + 10) * s; y < (Y0 + N * C - 10) * s; y++)
    for (int x = (X0 + 10) * s; x < (X0 + N * C - 10) * s; x++)
      if (!gpu_hvram[(size_t)y * 1024 * s + x]) holes++;
  return holes;
}

}  // namespace

TEST(Hires, ClosedMeshLeavesNoCracksAtX4) {
  gpu_fresh(4);
  gpu_subpixel = 0;
  int without = mesh_holes(4, Rng{42});
  gpu_subpixel = 1;
  int with = mesh_holes(4, Rng{42});
  EXPECT_GT(without, 0) << "the mesh should crack without the edge tolerance";
  EXPECT_EQ(with, 0);
  gpu_subpixel = 0;
  gpu_set_scale(1);
}

// The pool only decides which thread draws which rows: the picture is the
// same for every participant count.
TEST(Hires, SameCopyForEveryParticipantCount) {
  for (int s : {2, 4}) {
    u64 ref = 0;
    for (int n : {1, 2, 3, 8, 15}) {
      pool_fix_participants(n);
      ASSERT_EQ(pool_nthreads, n);
      gpu_fresh(s);
      load_textures(9);
      Rng r{1234};
      gpu_subpixel = 1;
      gpu_perspective = 1;
      random_triangles(r, 400, true, true);
      random_triangles(r, 200, true, false);
      random_rects(r, 100);
      gpu_flush();
      u64 h = hash_copy();
      if (n == 1) ref = h;
      EXPECT_EQ(h, ref) << "x" << s << " with " << n << " participants";
    }
  }
  pool_fix_participants(0);
  gpu_subpixel = gpu_perspective = 0;
  gpu_set_scale(1);
}

// The batch holds 8,192 primitives: the 8,193rd draws them and starts anew.
TEST(Hires, FullBatchIsDrawnBeforeTheNextPrimitive) {
  gpu_fresh(2);
  for (int i = 0; i < BATCH_N; i++) gp0({0x68000000 | 0x0000F8, vword(i % 512, 300 + i / 512)});
  EXPECT_EQ(hv_nbatch, BATCH_N);
  EXPECT_EQ(gpu_hvram[(size_t)600 * 2048], 0);
  gp0({0x6800F800, vword(0, 0)});
  EXPECT_EQ(hv_nbatch, 1);
  EXPECT_EQ(gpu_hvram[(size_t)600 * 2048], 0x1F);
  EXPECT_EQ(gpu_hvram[0], 0);
  gpu_flush();
  EXPECT_EQ(gpu_hvram[0], 0x3E0);
  EXPECT_EQ(replication_errors(), 0);
  gpu_set_scale(1);
}

// While in-between pictures are shown the live copy goes stale at each flip;
// the next live picture rebuilds it from VRAM, then draws what came since.
TEST(Hires, StaleCopyIsRebuiltBeforeTheNextPicture) {
  gpu_fresh(2);
  gpu_record = 1;
  gpu_interp_display = 1;
  gp0({0x02001F00, vword(0, 0), 0x00100010});  // queued, then dropped at the flip
  gpu_gp1(0x05000000 | 100);
  EXPECT_EQ(hv_stale, 1);
  EXPECT_EQ(hv_nbatch, 0);
  EXPECT_EQ(gpu_hvram[0], 0);
  gp0({0x027C0000, vword(32, 0), 0x00100010});  // after the flip: kept queued
  gp0({0x6800001F, vword(40, 4)});
  EXPECT_EQ(hv_nbatch, 2);
  gpu_flush();  // a stale copy is never drawn into
  EXPECT_EQ(gpu_hvram[64], 0);
  gp0({0x6800001F, vword(40, 4)});
  gpu_hv_refresh();
  EXPECT_EQ(hv_stale, 0);
  EXPECT_EQ(gpu_interp_display, 0);
  EXPECT_EQ(hv_nbatch, 0);
  EXPECT_EQ(replication_errors(), 0);
  // A flip without in-between display draws the batch.
  gp0({0x020000FF, vword(64, 64), 0x00100010});
  gpu_gp1(0x05000000 | 200);
  EXPECT_EQ(hv_nbatch, 0);
  EXPECT_EQ(gpu_hvram[(size_t)128 * 2048 + 128], 0x1F);
  // And without frame recording a flip leaves the batch alone.
  gpu_record = 0;
  gp0({0x020000FF, vword(96, 96), 0x00100010});
  gpu_gp1(0x05000000 | 300);
  EXPECT_EQ(hv_nbatch, 1);
  gpu_set_scale(1);
}

// A picture at x4 is four times the display in each direction, the native
// picture made bigger when only rectangles were drawn; a 24-bit display is
// always converted natively.
TEST(Hires, PictureAtX4) {
  gpu_fresh(1);
  Rng r{5};
  load_textures(3);
  random_rects(r, 200);
  gpu_gp1(0x08000001);  // 320 wide
  gpu_gp1(0x07000000 | 256 << 10 | 16);
  gpu_gp1(0x05000000 | (200 << 10) | 1000);  // wraps at column 1023
  gpu_gp1(0x03000000);
  grab_live();
  std::vector<u32> native(grab_fb, grab_fb + grab_fb_w * grab_fb_h);
  int w = grab_fb_w, h = grab_fb_h;
  ASSERT_EQ(w, 320);
  gpu_set_scale(4);
  grab_live();
  ASSERT_EQ(grab_fb_w, 4 * w);
  ASSERT_EQ(grab_fb_h, 4 * h);
  int bad = 0;
  for (int y = 0; y < grab_fb_h; y++)
    for (int x = 0; x < grab_fb_w; x++) bad += grab_fb[y * grab_fb_w + x] != native[(y / 4) * w + x / 4];
  EXPECT_EQ(bad, 0);
  gpu_gp1(0x08000011);  // 24-bit
  grab_live();
  EXPECT_EQ(grab_fb_w, 320);
  gpu_set_scale(1);
}

// At x2 to x4, HD textures turn dithering off for triangles (their texels
// are sampled finer than the dither pattern); native VRAM keeps it.
TEST(Hires, HdTexturesTurnTriangleDitherOffAtHigherScales) {
  auto draw = [](int dither, int hdtex) {
    gpu_fresh(2);
    gpu_hdtex = hdtex;
    gp0({0xE1000000u | (u32)dither << 9, 0x30204060, vword(10, 10), 0x00A0C0E0, vword(200, 30), 0x00102030,
         vword(60, 180)});
    gpu_flush();
    gpu_hdtex = 0;
    return std::vector<u16>(gpu_hvram, gpu_hvram + 2048 * 400);
  };
  std::vector<u16> plain = draw(0, 0);
  EXPECT_NE(draw(1, 0), plain);
  EXPECT_EQ(draw(1, 1), plain);
  std::vector<u16> dithered_native(gpu_vram, gpu_vram + 1024 * 200);
  draw(0, 1);
  EXPECT_NE(std::vector<u16>(gpu_vram, gpu_vram + 1024 * 200), dithered_native);
  gpu_set_scale(1);
}

namespace {
}  // namespace

// Loading a quick save rebuilds the copy from the loaded VRAM: the drawing
// made after the save is gone from both VRAMs.
TEST(Hires, QuickLoadRebuildsTheCopyFromLoadedVram) {
  gpu_fresh(3);
  Rng r{8};
  load_textures(4);
  random_rects(r, 50);
  state_buf.clear();
  state_pos = 0;
  state_loading = false;
  gpu_state(state_fn, 0);
  EXPECT_EQ(hv_nbatch, 0);
  random_triangles(r, 100, true, false);
  gpu_flush();
  state_pos = 0;
  state_loading = true;
  gpu_state(state_fn, 1);
  EXPECT_EQ(gpu_scale, 3);
  EXPECT_EQ(replication_errors(), 0);
  gpu_set_scale(1);
}

// The pipeline lock: a second thread that forces the scale for the length
// of its work (as the settings preview does) never overlaps a picture
// taking, which reads the copy at the scale it was made for.
TEST(Hires, PipelineLockKeepsAForcedScaleAwayFromPictures) {
  gpu_fresh(2);
  gpu_gp1(0x08000001);
  gpu_gp1(0x07000000 | 256 << 10 | 16);
  gpu_gp1(0x03000000);
  gp0({0x020000FF, vword(0, 0), 0x00F00140});
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::thread preview([&] {
    while (!stop) {
      PipeLock g;
      int s = gpu_scale;
      gpu_scale = 4;
      std::this_thread::yield();
      gpu_scale = s;
    }
  });
  for (int i = 0; i < 200; i++) {
    grab_live();
    if (grab_fb_w != 640 || grab_fb[0] != 0xF80000) wrong++;
  }
  stop = true;
  preview.join();
  EXPECT_EQ(wrong.load(), 0);
  gpu_set_scale(1);
}

// Every 16-bit value (the mask bit set or not), then runs of every length
// up to past two vector steps from anywhere in a step: each pixel is its
// colour's own, and nothing past the run is written.
TEST(Hires, ConvertedRunGivesEveryColoursPixel) {
  auto want = [](u32 v) { return (v & 31) << 19 | ((v >> 5) & 31) << 11 | ((v >> 10) & 31) << 3; };
  std::vector<u16> in(65536);
  for (u32 v = 0; v < 65536; v++) in[v] = (u16)v;
  std::vector<u32> out(65536);
  grab_conv_run(in.data(), out.data(), 65536);
  for (u32 v = 0; v < 65536; v++) ASSERT_EQ(want(v), out[v]) << v;
  for (int at = 0; at < 17; at++)
    for (int n = 1; n <= 40; n++) {
      std::vector<u32> got(at + n + 1, 0xDEADBEEFu);
      const u16 *from = in.data() + 40503 - at;
      grab_conv_run(from + at, got.data() + at, n);
      for (int q = 0; q < n; q++) ASSERT_EQ(want(from[at + q]), got[at + q]) << at << " " << n << " " << q;
      ASSERT_EQ(0xDEADBEEFu, got[at + n]) << at << " " << n;
    }
}
