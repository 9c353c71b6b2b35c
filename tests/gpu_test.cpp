#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/hw.h"
#include "graphics/hires.h"
#include "core/machine.h"
#include "gpu_replay.h"
#include "state_buf.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "enhance/fx.h"
#include "shell/capture.h"
#include "seeded.h"

namespace {

void fresh_gpu() {
  // Another suite in this process may have left the picture scaled up: these
  // tests read the console's own VRAM.
  gpu_set_scale(1);
  gpu_reset();
  gpu_subpixel = gpu_perspective = gpu_interp = gpu_record = 0;
  gpu_d2on = 0;
  gpu_d2n[0] = gpu_d2n[1] = 0;
  gpu_d2c = 0;
  zel_mach->scanline = 0;
  zel_mach->vblank_count = 0;
}

u16 px(int x, int y) { return gpu_vram[(y & 511) * VRAM_W + (x & 1023)]; }

}  // namespace

TEST(Gpu, DrawingCasesFromData) {
  std::string dir = std::string(ZEL_SOURCE_DIR) + "/tests/gpu_cases";
  DIR *d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  std::vector<std::string> files;
  while (dirent *e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") files.push_back(n);
  }
  closedir(d);
  std::sort(files.begin(), files.end());
  EXPECT_GE(files.size(), 8u);
  for (const std::string &f : files) {
    fresh_gpu();
    EXPECT_EQ(gpu_replay_file(dir + "/" + f), "") << f;
  }
}

// A mesh of triangles over a rectangle, drawn additively with a red of 1:
// every pixel of the rectangle must end at exactly 1 (no gap, no double),
// and nothing outside it may be touched.
static void check_mesh_cover(int X0, int Y0, int W, int H, const char *what) {
  int bad = 0;
  for (int y = Y0 - 4; y < Y0 + H + 4; y++)
    for (int x = X0 - 4; x < X0 + W + 4; x++) {
      bool in = x >= X0 && x < X0 + W && y >= Y0 && y < Y0 + H;
      u16 want = in ? 1 : 0;
      if (px(x, y) != want && bad++ < 5) ADD_FAILURE() << what << ": pixel (" << x << "," << y << ") = " << px(x, y);
    }
  EXPECT_EQ(bad, 0) << what;
}

TEST(Gpu, FillRuleMeshCoversEveryPixelOnce) {
  const int X0 = 100, Y0 = 60, CW = 20, CH = 20, NX = 12, NY = 9;
  for (int round = 0; round < 2; round++) {
    Rng rng{0x1234567u + (u32)round};
    fresh_gpu();
    gp0({0xE3000000, 0xE407FFFF, 0xE1000020});  // additive blending
    // Grid corners, jittered inside the mesh: integer words through GP0 in
    // the first round, sub-pixel positions straight into the set-up in the second.
    int gx[NY + 1][NX + 1], gy[NY + 1][NX + 1];
    for (int j = 0; j <= NY; j++)
      for (int i = 0; i <= NX; i++) {
        int edge_x = i == 0 || i == NX, edge_y = j == 0 || j == NY;
        int jit = round == 0 ? 5 * 256 : 5 * 256 + 255;  // small enough that no cell folds
        gx[j][i] = (X0 + i * CW) * 256 + (edge_x ? 0 : rng.range(-jit, jit));
        gy[j][i] = (Y0 + j * CH) * 256 + (edge_y ? 0 : rng.range(-jit, jit));
        if (round == 0) {
          gx[j][i] &= ~255;
          gy[j][i] &= ~255;
        }
      }
    for (int j = 0; j < NY; j++)
      for (int i = 0; i < NX; i++) {
        int c[4][2] = {{gx[j][i], gy[j][i]},
                       {gx[j][i + 1], gy[j][i + 1]},
                       {gx[j + 1][i], gy[j + 1][i]},
                       {gx[j + 1][i + 1], gy[j + 1][i + 1]}};
        int diag = rng.next() & 1;
        int t[2][3] = {{0, 1, 2}, {1, 2, 3}};
        if (diag) {
          t[0][0] = 0, t[0][1] = 1, t[0][2] = 3;
          t[1][0] = 0, t[1][1] = 3, t[1][2] = 2;
        }
        if (round == 0 && !diag && (rng.next() & 1)) {
          gp0({0x2A000008, vword(c[0][0] >> 8, c[0][1] >> 8), vword(c[1][0] >> 8, c[1][1] >> 8),
               vword(c[2][0] >> 8, c[2][1] >> 8), vword(c[3][0] >> 8, c[3][1] >> 8)});
          continue;
        }
        for (auto &tr : t) {
          int o[3] = {tr[0], tr[1], tr[2]};
          if (rng.next() & 1) std::swap(o[1], o[2]);
          if (round == 0) {
            gp0({0x22000008, vword(c[o[0]][0] >> 8, c[o[0]][1] >> 8), vword(c[o[1]][0] >> 8, c[o[1]][1] >> 8),
                 vword(c[o[2]][0] >> 8, c[o[2]][1] >> 8)});
          } else {
            GpuVertex a = test_vert(c[o[0]][0], c[o[0]][1], 8), b = test_vert(c[o[1]][0], c[o[1]][1], 8),
                      d = test_vert(c[o[2]][0], c[o[2]][1], 8);
            prim_triangle(&a, &b, &d, 0, 0, 0, 1);
          }
        }
      }
    check_mesh_cover(X0, Y0, NX * CW, NY * CH, round == 0 ? "mesh on the pixel grid" : "sub-pixel mesh");
  }
}

TEST(Gpu, FanOfThinTrianglesCoversOnce) {
  // Many long, thin triangles around one centre stress the edge solver.
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF, 0xE1000020});
  const int cx = 400 * 256 + 77, cy = 250 * 256 + 130, X0 = 300, Y0 = 150, S = 200;
  std::vector<std::pair<int, int>> ring;
  for (int i = 0; i < S; i++) ring.push_back({(X0 + i) * 256, Y0 * 256});
  for (int i = 0; i < S; i++) ring.push_back({(X0 + S) * 256, (Y0 + i) * 256});
  for (int i = 0; i < S; i++) ring.push_back({(X0 + S - i) * 256, (Y0 + S) * 256});
  for (int i = 0; i < S; i++) ring.push_back({X0 * 256, (Y0 + S - i) * 256});
  for (size_t i = 0; i < ring.size(); i++) {
    auto p = ring[i], q = ring[(i + 1) % ring.size()];
    GpuVertex a = test_vert(cx, cy, 8), b = test_vert(p.first, p.second, 8), c = test_vert(q.first, q.second, 8);
    if (i & 1) prim_triangle(&a, &b, &c, 0, 0, 0, 1);
    else prim_triangle(&c, &a, &b, 0, 0, 0, 1);
  }
  check_mesh_cover(X0, Y0, S, S, "fan");
}

TEST(Gpu, WindingDoesNotChangeTheDrawing) {
  static u16 ref[VRAM_W * VRAM_H];
  Rng rng{99};
  // A 15-bit texture to sample.
  for (int y = 0; y < 256; y++)
    for (int x = 0; x < 256; x++) gpu_vram[y * VRAM_W + 640 + x] = (u16)(1 + ((x * 7 + y * 13) & 0x7FFE));
  for (int n = 0; n < 40; n++) {
    GpuVertex v[3];
    for (auto &q : v)
      q = test_vert(rng.range(0, 300 * 256), rng.range(300 * 256, 500 * 256), rng.range(0, 255), rng.range(0, 255),
               rng.range(0, 255), rng.range(0, 255), rng.range(0, 255));
    int perm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int textured = 0; textured < 2; textured++) {
      std::vector<int> cover_ref;
      for (int k = 0; k < 6; k++) {
        for (int y = 290; y < 512; y++) memset(gpu_vram + y * VRAM_W, 0, 640 * 2);
        gpu_regs.da_x1 = 0, gpu_regs.da_y1 = 0, gpu_regs.da_x2 = 1023, gpu_regs.da_y2 = 511;
        gpu_regs.pg_x = 640, gpu_regs.pg_y = 0, gpu_regs.pg_depth = 2, gpu_regs.dither = 1;
        prim_triangle(&v[perm[k][0]], &v[perm[k][1]], &v[perm[k][2]], 1, textured, 0, 0);
        std::vector<int> cover;
        for (int y = 290; y < 512; y++)
          for (int x = 0; x < 640; x++)
            if (px(x, y)) cover.push_back(y * VRAM_W + x);
        if (k == 0) {
          cover_ref = cover;
          memcpy(ref, gpu_vram, sizeof ref);
        } else {
          EXPECT_EQ(cover, cover_ref) << "triangle " << n << " order " << k;
        }
        // The two orders that keep the first vertex make the very same record.
        if (k == 1) {
          EXPECT_EQ(memcmp(ref, gpu_vram, sizeof ref), 0) << "triangle " << n;
        }
      }
    }
  }
  gpu_regs.dither = 0;
}

TEST(Gpu, UntexturedRectanglesWithBit24KeepTheirColour) {
  fresh_gpu();
  // Additive blending over black: a semi-transparent rectangle shows its own
  // colour too.
  gp0({0xE3000000, 0xE407FFFF, 0xE1000020});
  const u16 own = 25 | 10 << 5 | 2 << 10;  // 200, 80, 16
  for (u32 op : {0x60u, 0x61u, 0x62u, 0x63u, 0x68u, 0x69u, 0x6Au, 0x6Bu, 0x70u, 0x71u, 0x72u, 0x73u, 0x78u, 0x79u,
                 0x7Au, 0x7Bu}) {
    memset(gpu_vram, 0, VRAM_W * 64 * 2);
    u32 cmd = op << 24 | 16 << 16 | 80 << 8 | 200;
    if ((op & 0x18) == 0) gp0({cmd, vword(4, 4), 0x00030003});
    else gp0({cmd, vword(4, 4)});
    EXPECT_EQ(px(4, 4), own) << std::hex << op;
  }
}

TEST(Gpu, ColourMathsOfTexturedPixels) {
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF, 0xE100010A});
  // One texel per 5-bit level on row 0 of the page, grey.
  for (int t = 0; t < 32; t++) gpu_vram[640 + t] = (u16)(t | t << 5 | t << 10 | (t ? 0 : 0x8000));
  for (int c : {0, 1, 64, 127, 128, 129, 200, 255}) {
    // 32 x 1 rectangle modulated by grey c: min((t * c) >> 7, 31).
    gp0({0x64000000u | (u32)c << 16 | (u32)c << 8 | (u32)c, vword(0, 10), 0, 0x00010020});
    for (int t = 0; t < 32; t++) {
      int m = std::min((t * c) >> 7, 31);
      EXPECT_EQ(px(t, 10), (u16)(m | m << 5 | m << 10 | (t ? 0 : 0x8000))) << "t " << t << " c " << c;
    }
  }
  // Dithered textured triangle: clamp((((t * 8) * c) / 128 + d) >> 3, 0, 31).
  static const int dith[4][4] = {{-4, 0, -3, 1}, {2, -2, 3, -1}, {-3, 1, -4, 0}, {3, -1, 2, -2}};
  gp0({0xE100030A});
  for (int c : {0, 40, 128, 250}) {
    for (int t = 0; t < 32; t++) gpu_vram[20 * VRAM_W + 640 + t] = (u16)(t | t << 5 | t << 10 | 0x8000);
    // Texels t along x, rows 20-23 of the page, for every dither row.
    for (int y = 21; y < 24; y++) memcpy(gpu_vram + y * VRAM_W + 640, gpu_vram + 20 * VRAM_W + 640, 64);
    u32 col = (u32)c << 16 | (u32)c << 8 | (u32)c;
    gp0({0x2C000000u | col, vword(0, 20), 0x00001400, vword(64, 20), 0x010A1440 | 0u, vword(0, 28),
         0x00001C00, vword(64, 28), 0x00001C40});
    for (int y = 20; y < 24; y++)
      for (int x = 0; x < 32; x++) {
        int m = std::clamp(((((x * 8) * c) / 128) + dith[y & 3][x & 3]) >> 3, 0, 31);
        EXPECT_EQ(px(x, y), (u16)(m | m << 5 | m << 10 | 0x8000)) << x << "," << y << " c " << c;
      }
  }
}

TEST(Gpu, VramStoreDmaAndReadLatch) {
  fresh_gpu();
  gp0({0xA0000000, vword(10, 20), 0x00010003, 0x00020001, 0x00000003});
  gp0({0xC0000000, vword(10, 20), 0x00010003});
  EXPECT_EQ(gpu_read(), 0x00020001u);
  EXPECT_EQ(gpu_read(), 0x00000003u);  // odd count: last pixel low, 0 high
  EXPECT_EQ(gpu_read(), 0x00000003u);  // store over: the latch
  // Size 0 stores the whole VRAM: 1024 x 512 / 2 words.
  gp0({0xC0000000, 0, 0});
  for (int i = 0; i < 1024 * 512 / 2 - 1; i++) gpu_read();
  EXPECT_EQ(gpu_regs.store_active, 1);
  gpu_read();
  EXPECT_EQ(gpu_regs.store_active, 0);
  gp0({0xE6000000});
  gpu_gp1(0x10000007);
  EXPECT_EQ(gpu_read(), 2u);

  // Block DMA from RAM to GP0 (a load of 4 pixels), then VRAM to RAM.
  u32 words[] = {0xA0000000, vword(100, 100), 0x00010004, 0x22221111, 0x44443333};
  memcpy(zel_mach->ram + 0x1000, words, sizeof words);
  gpu_dma(0x80001000, 0x00010005, 0x01000201);
  EXPECT_EQ(px(103, 100), 0x4444);
  gp0({0xC0000000, vword(100, 100), 0x00010004});
  memset(zel_mach->ram + 0x2000, 0, 16);
  gpu_dma(0x00002000, 0x00010002, 0x01000200);
  u32 back[2];
  memcpy(back, zel_mach->ram + 0x2000, 8);
  EXPECT_EQ(back[0], 0x22221111u);
  EXPECT_EQ(back[1], 0x44443333u);
}

TEST(Gpu, DmaLinkedListStopsAtEndBitAndAtLoops) {
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF});
  auto w32 = [](u32 a, u32 v) { memcpy(zel_mach->ram + a, &v, 4); };
  // Node 0x3000: one fill, then node 0x3100 (end bit) with one 1x1 rectangle;
  // node 0x3200 after it must never run.
  w32(0x3000, 0x03003100);
  w32(0x3004, 0x020000F8);
  w32(0x3008, vword(0, 300));
  w32(0x300C, 0x00010010);
  w32(0x3100, 0x02803200);
  w32(0x3104, 0x6800F800);
  w32(0x3108, vword(50, 300));
  w32(0x3200, 0x02FFFFFF);
  w32(0x3204, 0x68FF0000);
  w32(0x3208, vword(60, 300));
  gpu_dma(0x3000, 0, 0x01000401);
  EXPECT_EQ(px(0, 300), 0x001F);
  EXPECT_EQ(px(50, 300), 0x03E0);
  EXPECT_EQ(px(60, 300), 0x0000);
  // A list that points to itself is abandoned.
  w32(0x4000, 0x00004000);
  gpu_dma(0x4000, 0, 0x01000401);
  // A loop is left when it comes back to a node already sent, so each node's
  // commands go once: 0x5000 -> 0x5100 -> 0x5000, each node adding red 1 to
  // one pixel (semi-transparent B+F), leaves red 2, not a saturated 31.
  gp0({0xE1000020});
  for (u32 a : {0x5000u, 0x5100u}) {
    w32(a, 0x03000000 | (a == 0x5000u ? 0x5100 : 0x5000));
    w32(a + 4, 0x62000008);
    w32(a + 8, vword(0, 310));
    w32(a + 12, 0x00010001);
  }
  gpu_dma(0x5000, 0, 0x01000401);
  EXPECT_EQ(px(0, 310), 0x0002);
}

TEST(Gpu, StatusWord) {
  fresh_gpu();
  EXPECT_EQ(gpu_stat(), 0x1C800000u);
  gp0({0xE100063F});  // page 15,1; mode 1; depth 0 (bits 7-8 = 0); dither; draw to display
  u32 s = gpu_stat();
  EXPECT_EQ(s & 0x7FF, 0x63Fu);
  gpu_gp1(0x04000002);
  EXPECT_EQ((gpu_stat() >> 29) & 3, 2u);
  EXPECT_NE(gpu_stat() & (1u << 25), 0u);
  gpu_gp1(0x03000000);
  EXPECT_EQ(gpu_stat() & (1u << 23), 0u);
  // Odd scanline, progressive: bit 31 follows the line; in vertical blank 0.
  zel_mach->scanline = 5;
  EXPECT_NE(gpu_stat() & (1u << 31), 0u);
  zel_mach->scanline = hw_vbl_line + 1;
  EXPECT_EQ(gpu_stat() & (1u << 31), 0u);
  // Interlaced: bits 13 and 31 follow the vertical-blank counter.
  gpu_gp1(0x08000020);
  zel_mach->scanline = 4;
  zel_mach->vblank_count = 3;
  EXPECT_EQ(gpu_stat() & (1u << 13 | 1u << 31), 1u << 13 | 1u << 31);
  zel_mach->vblank_count = 4;
  EXPECT_EQ(gpu_stat() & (1u << 13 | 1u << 31), 0u);
  gp0({0x1F000000});
  EXPECT_NE(gpu_stat() & (1u << 24), 0u);
  gpu_gp1(0x02000000);
  EXPECT_EQ(gpu_stat() & (1u << 24), 0u);
}

TEST(Gpu, FlipsAndDisplayRect) {
  fresh_gpu();
  u32 f0 = gpu_flips;
  gpu_gp1(0x05000000);
  gpu_gp1(0x05000001);  // differs in bit 0 of x only
  EXPECT_EQ(gpu_flips, f0);
  gpu_gp1(0x05000000 | 256 << 10 | 320);
  EXPECT_EQ(gpu_flips, f0 + 1);
  int x, y, w, h, is24;
  gpu_display_rect(&x, &y, &w, &h, &is24);
  EXPECT_EQ(w, 0);  // display off after reset
  gpu_gp1(0x03000000);
  gpu_gp1(0x08000001);
  gpu_display_rect(&x, &y, &w, &h, &is24);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 256);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  gpu_gp1(0x07000000 | 400 << 10 | 10);  // 390 lines: out of range, 256
  gpu_gp1(0x08000000 | 0x40 | 0x20 | 0x10);
  gpu_display_rect(&x, &y, &w, &h, &is24);
  EXPECT_EQ(w, 368);
  EXPECT_EQ(h, 512);
  EXPECT_EQ(is24, 1);
}

TEST(Gpu, PolylineCompactionAndGp1Abort) {
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF});
  // A shaded poly-line long enough to be compacted twice.
  gp0({0x580000F8, vword(10, 200)});
  for (int i = 1; i < 20; i++) gp0({0x000000F8, vword(10 + i, 200)});
  gp0({0x50005000});
  EXPECT_EQ(gpu_regs.poly_line, 0);
  for (int i = 0; i < 20; i++) EXPECT_EQ(px(10 + i, 200), 0x001F) << i;
  // GP1 01h drops a poly-line in progress.
  gp0({0x4800F800, vword(0, 210), vword(5, 210)});
  gpu_gp1(0x01000000);
  gp0({0x68FF0000, vword(40, 210)});
  EXPECT_EQ(px(40, 210), 0x7C00);
  EXPECT_EQ(px(5, 210), 0x03E0);
}

namespace {
void state_save() {
  state_buf.clear();
  state_pos = 0;
  state_loading = false;
  gpu_state(state_fn, 0);
}
void state_load() {
  state_pos = 0;
  state_loading = true;
  gpu_state(state_fn, 1);
}
// Offset of a saved word: VRAM, stat_, then the 47 words in order.
size_t word_at(int index) { return VRAM_W * VRAM_H * 2 + 4 + 4 * (size_t)index; }
void poke(int index, i32 v) { memcpy(state_buf.data() + word_at(index), &v, 4); }
}  // namespace

TEST(Gpu, StateRoundTripAndRepairOfBadSections) {
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF, 0xE5000000 | 0x7FF, 0x68FF0000, vword(3, 3)});
  gp0({0x28000000, vword(0, 0)});  // half a polygon in the FIFO
  gp0({0xE1000000});  // an E1 word is part of the polygon, not a command
  gpu_gp1(0x05000000 | 12 << 10 | 64);
  state_save();
  EXPECT_EQ(state_buf.size(), (size_t)VRAM_W * VRAM_H * 2 + 4 + 47 * 4 + 16 + 64 + 4);
  fresh_gpu();
  state_load();
  EXPECT_EQ(px(2, 3), 0x7C00);
  EXPECT_EQ(gpu_regs.ncmd, 3);
  EXPECT_EQ(gpu_regs.off_x, -1);
  EXPECT_EQ(gpu_regs.disp_x, 64);
  gp0({vword(50, 0), vword(0, 50)});  // the polygon completes after the load
  EXPECT_EQ(gpu_regs.ncmd, 0);

  // A FIFO count of 16 (one past the buffer), a count that disagrees with
  // the command, and transfer rectangles of width 0 or cursors past the end
  // come from a damaged file: they are dropped, never used.
  struct Bad {
    int index;
    i32 value;
  } bad[] = {{27, 16}, {27, 200}, {27, -3}, {28, 1000}};
  for (auto b : bad) {
    state_save();
    poke(27, 2);  // ncmd
    poke(28, 4);
    memcpy(state_buf.data() + word_at(47) + 16, "\x00\x00\x00\x20", 4);  // cmd[0]: flat triangle
    poke(b.index, b.value);
    state_load();
    if (b.index == 28) {
      EXPECT_EQ(gpu_regs.need, 4);  // taken from the command word
    } else {
      EXPECT_EQ(gpu_regs.ncmd, 0) << b.value;
    }
    for (int i = 0; i < 20; i++) gpu_gp0(0xE1000000);
    EXPECT_LE(gpu_regs.ncmd, 15);
  }
  state_save();
  poke(30, 1);  // load_active with a width of 0
  poke(31, 5), poke(32, 5), poke(33, 0), poke(34, 4), poke(35, 0);
  state_load();
  EXPECT_EQ(gpu_regs.load_active, 0);
  state_save();
  poke(36, 1);  // store with its cursor past the end
  poke(37, 0), poke(38, 0), poke(39, 4), poke(40, 4), poke(41, 16);
  state_load();
  EXPECT_EQ(gpu_regs.store_active, 0);
  state_save();
  poke(9, -5);  // drawing area outside VRAM
  poke(11, 5000);
  state_load();
  EXPECT_GE(gpu_regs.da_x1, 0);
  EXPECT_LE(gpu_regs.da_x2, 1023);
  gp0({0x78FF0000, vword(1010, 0)});  // must stay inside VRAM
}

TEST(Gpu, DumpListAndFile) {
  fresh_gpu();
  gpu_d2on = 1;
  gp0({0xE3000000, 0xE407FFFF, 0xE1000000 | 1u << 12});
  gp0({0x65000000, vword(10, 20), 0x7800102F, 0x00040008});  // textured rectangle, flipped in x
  gp0({0x60FF0000, vword(0, 0), 0x00010001});  // untextured: not listed
  GpuVertex a = test_vert(0, 0, 1, 2, 3, 5, 6), b = test_vert(2560, 0, 0, 0, 0, 9, 6), c = test_vert(0, 2560, 0, 0, 0, 5, 12);
  a.depth = b.depth = c.depth = 10;
  prim_triangle(&a, &b, &c, 0, 1, 0, 0);  // three-dimensional: left out at level 1
  ASSERT_EQ(gpu_d2n[0], 1);
  const Dump2dEntry &e = gpu_d2[0][0];
  EXPECT_EQ(e.x, 10);
  EXPECT_EQ(e.w, 8);
  EXPECT_EQ(e.h, 4);
  EXPECT_EQ(e.umin, 0x2F);
  EXPECT_EQ(e.umax, 0x2F - 7);
  EXPECT_EQ(e.vmax, 0x10 + 3);
  EXPECT_EQ(e.clut_y, 480);
  EXPECT_EQ(e.kind, 1);
  gpu_d2on = 2;
  prim_triangle(&a, &b, &c, 0, 1, 0, 0);
  ASSERT_EQ(gpu_d2n[0], 2);
  EXPECT_EQ(gpu_d2[0][1].kind, 3);
  EXPECT_EQ(gpu_d2[0][1].umax, 9);
  EXPECT_EQ(gpu_d2[0][1].vmax, 12);
  EXPECT_EQ(gpu_d2[0][1].r, 1);
  gpu_gp1(0x05000400);  // flip: this list is finished, the other one fills
  EXPECT_EQ(gpu_d2c, 1);
  // Named for this process: two suites may run side by side in one build.
  std::string path = std::string(ZEL_BINARY_DIR) + "/gpu_dump_test" + std::to_string(getpid()) + ".bin";
  ASSERT_EQ(gpu_dump2d(path.c_str()), 1);
  FILE *f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<u8> data(4 + 2 * 76 + VRAM_W * VRAM_H * 2 + 1);
  size_t n = fread(data.data(), 1, data.size(), f);
  fclose(f);
  EXPECT_EQ(n, data.size() - 1);
  i32 count;
  memcpy(&count, data.data(), 4);
  EXPECT_EQ(count, 2);
  i32 kind;
  memcpy(&kind, data.data() + 4 + 76 + 13 * 4, 4);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(gpu_dump2d("/nonexistent-dir/x.bin"), 0);
  gpu_d2on = 0;
  remove(path.c_str());
}

// Candidates handed to the decoder in place of the coprocessor's cache.
namespace {
struct FakeCand {
  u32 word;
  PreciseCandidate c;
};
std::vector<FakeCand> fake;
int fake_precise(u32 word, PreciseCandidate out[8]) {
  int n = 0;
  for (auto &f : fake)
    if (f.word == word && n < 8) out[n++] = f.c;
  return n;
}
PreciseCandidate cand(f32 x, f32 y, f32 depth, u32 id = 0) {
  PreciseCandidate c;
  memset(&c, 0, sizeof c);
  c.x = x, c.y = y, c.depth = depth, c.identity = id;
  c.view_x = x / 2, c.view_y = y / 2;
  c.src_x = 1, c.src_y = 2, c.src_z = 3;
  return c;
}
// Draws one flat triangle and returns the vertices of the record, taken from
// the batch of a stand-in higher-resolution target.
std::vector<GpuVertex> decode_triangle(u32 w0, u32 w1, u32 w2) {
  static u16 target[VRAM_W * VRAM_H];
  u16 *kept = gpu_hvram;  // an earlier test's buffer, put back (not lost)
  gpu_hvram = target;
  hv_nbatch = 0;
  gp0({0x20FFFFFF, w0, w1, w2});
  std::vector<GpuVertex> v;
  if (hv_nbatch) v.assign(hv_batch[hv_nbatch - 1].v, hv_batch[hv_nbatch - 1].v + 3);
  hv_nbatch = 0;
  gpu_hvram = kept;
  return v;
}
}  // namespace

TEST(Gpu, PreciseVertexMatching) {
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF, 0xE5000000 | 16 | 8 << 11});  // offset (16, 8)
  gpu_precise_src = fake_precise;
  u32 w0 = vword(10, 10), w1 = vword(60, 10), w2 = vword(10, 60);
  auto find = [](const std::vector<GpuVertex> &v, int x) {
    for (auto &q : v)
      if (q.x == x) return q;
    return GpuVertex{};
  };

  // One vertex matched at depth 100, the others not: two-dimensional, but the
  // matched vertex keeps its precise position when sub-pixel vertices are on.
  gpu_subpixel = 1;
  fake = {{w0, cand(10.25f, 10.5f, 100)}};
  auto v = decode_triangle(w0, w1, w2);
  ASSERT_EQ(v.size(), 3u);
  GpuVertex a = find(v, 26);
  EXPECT_EQ(a.xs, (i32)(26.25f * 256));
  EXPECT_EQ(a.ys, (i32)(18.5f * 256));
  EXPECT_EQ(a.precise, 1);
  for (auto &q : v) EXPECT_EQ(q.depth, 0.0f);

  // Depths 10 to 90 (ratio 9): flattened; 10 to 30: kept.
  fake = {{w0, cand(10, 10, 10)}, {w1, cand(60, 10, 50)}, {w2, cand(10, 60, 90)}};
  v = decode_triangle(w0, w1, w2);
  for (auto &q : v) EXPECT_EQ(q.depth, 0.0f);
  fake = {{w0, cand(10, 10, 10)}, {w1, cand(60, 10, 20)}, {w2, cand(10, 60, 30)}};
  v = decode_triangle(w0, w1, w2);
  EXPECT_EQ(find(v, 26).depth, 10.0f);
  EXPECT_EQ(find(v, 26 + 50).depth, 20.0f);

  // Ambiguous: the same word projected at depths 1000 (newer) and 10; the
  // others lie at 12: the entry of depth 10 is taken. Ratio 12/10 < 2.5: kept.
  fake = {{w0, cand(10.5f, 10, 1000)}, {w0, cand(10.25f, 10, 10)}, {w1, cand(60, 10, 12)}, {w2, cand(10, 60, 12)}};
  v = decode_triangle(w0, w1, w2);
  EXPECT_EQ(find(v, 26).depth, 10.0f);
  EXPECT_EQ(find(v, 26).xs, (i32)(26.25f * 256));
  // Ambiguous with a spread above 2.5: flattened.
  fake = {{w0, cand(10, 10, 1000)}, {w0, cand(10, 10, 10)}, {w1, cand(60, 10, 30)}, {w2, cand(10, 60, 30)}};
  v = decode_triangle(w0, w1, w2);
  for (auto &q : v) EXPECT_EQ(q.depth, 0.0f);

  // Recording only: precise positions stored, drawn positions on the grid;
  // identities only with in-between frames.
  gpu_subpixel = 0;
  gpu_record = 1;
  fake = {{w0, cand(10.25f, 10.5f, 10, 77)}, {w1, cand(60, 10, 12, 78)}, {w2, cand(10, 60, 12, 79)}};
  v = decode_triangle(w0, w1, w2);
  a = find(v, 26);
  EXPECT_EQ(a.xp, (i32)(26.25f * 256));
  EXPECT_EQ(a.xs, 26 * 256);
  EXPECT_EQ(a.tag, 0u);
  EXPECT_EQ(a.src_z, 3.0f);
  gpu_interp = 1;
  v = decode_triangle(w0, w1, w2);
  EXPECT_EQ(find(v, 26).tag, 77u);
  EXPECT_EQ(find(v, 26).xs, (i32)(26.25f * 256));
  // Half-way positions round away from zero: -0.5/256 of a pixel.
  fake = {{w0, cand(-16.001953125f, 10, 10)}};
  v = decode_triangle(w0, w1, w2);
  EXPECT_EQ(find(v, 26).xp, -1);

  gpu_record = gpu_interp = 0;
  gpu_precise_src = gte_precise_all;
  fake.clear();
}

// The choice between a word's projections stays right after thousands of
// other depths have been met (each depth's logarithm is worked out once and
// kept): the near projection is taken every time.
TEST(Gpu, PreciseMatchingOverManyDepths) {
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF, 0xE5000000 | 16 | 8 << 11});
  gpu_precise_src = fake_precise;
  gpu_subpixel = 1;
  u32 w0 = vword(10, 10), w1 = vword(60, 10), w2 = vword(10, 60);
  int right = 0, n = 3000;
  for (int i = 0; i < n; i++) {
    f32 near = 10.0f + (f32)i, far = 1000.0f + 7.0f * (f32)i;
    fake = {{w0, cand(10, 10, far)}, {w0, cand(10, 10, near)}, {w1, cand(60, 10, near * 1.2f)},
            {w2, cand(10, 60, near * 1.25f)}};
    auto v = decode_triangle(w0, w1, w2);
    for (auto &q : v) right += q.x == 26 && q.y == 18 && q.depth == near;
  }
  EXPECT_EQ(right, n);
  gpu_subpixel = 0;
  gpu_precise_src = gte_precise_all;
  fake.clear();
}

TEST(Capture, DisplayWrapsAndPngIsValid) {
  fresh_gpu();
  // 15-bit display at x = 1000: columns past 1023 wrap to 0; rows past 511 to 0.
  gpu_vram[511 * VRAM_W + 1000] = 0x001F;
  gpu_vram[511 * VRAM_W + 0] = 0x03E0;
  gpu_vram[0 * VRAM_W + 1000] = 0xFC00;
  gpu_gp1(0x03000000);
  gpu_gp1(0x08000000);  // 256 wide
  gpu_gp1(0x07000000 | 266 << 10 | 16);  // 250 lines
  gpu_gp1(0x05000000 | 511 << 10 | 1000);
  grab_live();
  ASSERT_EQ(grab_fb_w, 256);
  ASSERT_EQ(grab_fb_h, 250);
  EXPECT_EQ(grab_fb[0], 0xF80000u);
  EXPECT_EQ(grab_fb[24], 0x00F800u);
  EXPECT_EQ(grab_fb[256], 0x0000F8u);  // mask bit dropped
  // 24-bit: byte offsets wrap at 2048 within the row.
  u8 *row = (u8 *)(gpu_vram + 5 * VRAM_W);
  row[2046] = 0x11, row[2047] = 0x22, row[0] = 0x33;
  gpu_gp1(0x08000000 | 0x10);
  gpu_gp1(0x05000000 | 5 << 10 | 1022);  // 2 * 1022 + 3 * 0 = byte 2044
  grab_live();
  EXPECT_EQ(grab_fb[0] & 0xFF, (u32)row[2046]);
  EXPECT_EQ(grab_fb[1], 0x223300u);
  // 600 interlaced lines are cut to 576.
  gpu_gp1(0x07000000 | 316 << 10 | 16);
  gpu_gp1(0x08000000 | 0x20);
  grab_live();
  EXPECT_EQ(grab_fb_h, 576);
  gpu_gp1(0x03000001);
  grab_live();
  EXPECT_EQ(grab_fb_w, 320);
  EXPECT_EQ(grab_fb_h, 240);
}

namespace {
u32 be(const u8 *p) { return (u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]; }
u32 crc32(const u8 *p, size_t n) {
  u32 c = 0xFFFFFFFF;
  for (size_t i = 0; i < n; i++) {
    c ^= p[i];
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320 ^ (c >> 1) : c >> 1;
  }
  return ~c;
}
// Parses a PNG of stored blocks back into pixels; fails the test on any
// structural fault (CRC, block lengths, final flag, Adler-32).
std::vector<u32> read_png(const std::string &path, int *w, int *h, int *nblocks) {
  std::vector<u32> px;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) {
    ADD_FAILURE() << "no file";
    return px;
  }
  std::vector<u8> d;
  for (int c; (c = fgetc(f)) != EOF;) d.push_back((u8)c);
  fclose(f);
  const u8 sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_EQ(memcmp(d.data(), sig, 8), 0);
  size_t p = 8;
  std::vector<u8> z;
  std::vector<std::string> types;
  while (p + 12 <= d.size()) {
    u32 len = be(&d[p]);
    std::string type((const char *)&d[p + 4], 4);
    types.push_back(type);
    EXPECT_EQ(be(&d[p + 8 + len]), crc32(&d[p + 4], len + 4)) << type;
    if (type == "IHDR") {
      *w = (int)be(&d[p + 8]);
      *h = (int)be(&d[p + 12]);
      EXPECT_EQ(d[p + 16], 8);
      EXPECT_EQ(d[p + 17], 2);
    }
    if (type == "IDAT") z.insert(z.end(), &d[p + 8], &d[p + 8] + len);
    p += 12 + len;
  }
  EXPECT_EQ(p, d.size());
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(z[0], 0x78);
  EXPECT_EQ(z[1], 0x01);
  std::vector<u8> raw;
  size_t q = 2;
  *nblocks = 0;
  for (;;) {
    u8 final_ = z[q];
    u32 len = z[q + 1] | z[q + 2] << 8, nlen = z[q + 3] | z[q + 4] << 8;
    EXPECT_EQ(len ^ 0xFFFF, nlen);
    EXPECT_LE(len, 65535u);
    raw.insert(raw.end(), &z[q + 5], &z[q + 5] + len);
    q += 5 + len;
    ++*nblocks;
    if (final_ == 1) break;
    EXPECT_EQ(final_, 0);
    if (q >= z.size()) break;
  }
  u32 a1 = 1, a2 = 0;
  for (u8 b : raw) a1 = (a1 + b) % 65521, a2 = (a2 + a1) % 65521;
  EXPECT_EQ(be(&z[q]), a2 << 16 | a1);
  EXPECT_EQ(q + 4, z.size());
  EXPECT_EQ(raw.size(), (size_t)*h * (1 + 3 * *w));
  for (int y = 0; y < *h; y++) {
    const u8 *r = &raw[(size_t)y * (1 + 3 * *w)];
    EXPECT_EQ(r[0], 0);
    for (int x = 0; x < *w; x++) px.push_back((u32)r[1 + 3 * x] << 16 | r[2 + 3 * x] << 8 | r[3 + 3 * x]);
  }
  return px;
}
}  // namespace

TEST(Capture, PngWriterRoundTrips) {
  std::string path = std::string(ZEL_BINARY_DIR) + "/capture_test" + std::to_string(getpid()) + ".png";
  u32 one = 0x123456;
  grab_save_png_buf(path.c_str(), &one, 1, 1);
  int w, h, nb;
  auto got = read_png(path, &w, &h, &nb);
  EXPECT_EQ(nb, 1);
  EXPECT_EQ(got, std::vector<u32>{0x123456});
  std::vector<u32> big(300 * 200);
  for (size_t i = 0; i < big.size(); i++) big[i] = (u32)(i * 2654435761u) & 0xFFFFFF;
  EXPECT_EQ(grab_save_png_buf(path.c_str(), big.data(), 300, 200), 1);
  got = read_png(path, &w, &h, &nb);
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  EXPECT_EQ(nb, 3);  // 180,200 bytes: two full blocks and a last one
  EXPECT_EQ(got, big);
  // A missing folder, a full disc: nothing written, and the caller is told.
  EXPECT_EQ(grab_save_png_buf("/nonexistent-dir/x.png", &one, 1, 1), 0);
  EXPECT_EQ(grab_save_png_buf("/dev/full", big.data(), 300, 200), 0);
  remove(path.c_str());
}

// A higher-resolution copy converted into the picture: every pixel is the
// colour table's, eight at a time and in the rows' last pixels, whether the
// rows run straight or wrap past the copy's right edge.
TEST(Capture, HigherResolutionConversionGivesTheTableColours) {
  const int s = 2, W = 1024 * s;
  std::vector<u16> src((size_t)W * 512 * s);
  for (size_t i = 0; i < src.size(); i++) src[i] = (u16)(i * 40503u);
  int snow = fx_snow, light = fx_light, speed = fx_speed;
  fx_snow = fx_light = fx_speed = 0;
  struct Case {
    int x, y, w, h;
  };
  for (Case c : {Case{5, 7, 163, 3}, Case{0, 0, 160, 2}, Case{1000, 510, 37, 4}}) {
    grab_from(src.data(), s, c.x, c.y, c.w, c.h);
    ASSERT_EQ(grab_fb_w, c.w * s);
    ASSERT_EQ(grab_fb_h, c.h * s);
    for (int r = 0; r < grab_fb_h; r++)
      for (int i = 0; i < grab_fb_w; i++) {
        u16 v = src[(size_t)((c.y * s + r) % (512 * s)) * W + (c.x * s + i) % W];
        u32 want = (u32)(v & 31) << 19 | (u32)((v >> 5) & 31) << 11 | (u32)((v >> 10) & 31) << 3;
        ASSERT_EQ(grab_fb[(size_t)r * grab_fb_w + i], want) << c.x << "," << c.y << " pixel " << i << " row " << r;
      }
  }
  fx_snow = snow;
  fx_light = light;
  fx_speed = speed;
}

// The rasteriser draws any scale and any band split; the split must not
// change a pixel, and a rectangle without HD data is its native pixels
// replicated into s x s blocks.
TEST(Raster, BandsAndScaledBlocks) {
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF, 0xE100020A});
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) gpu_vram[y * VRAM_W + 640 + x] = (u16)(1 + x * 37 + y * 91);
  std::vector<GpuPrim> prims;
  GpuPrim p;
  memset(&p, 0, sizeof p);
  prim_regs(&p);
  p.kind = PRIM_RECT;
  p.textured = 1;
  p.tp_x = 640, p.tp_depth = 2;
  p.v[0] = test_vert(20 * 256, 30 * 256, 100, 128, 200, 3, 5);
  p.w = 16, p.h = 16;
  p.semi = 1, p.smode = 1;
  prims.push_back(p);
  p.kind = PRIM_FILL;
  p.v[0].x = 1008, p.v[0].y = 500, p.w = 32, p.h = 20, p.fill = 0x1234;
  prims.push_back(p);
  // Triangles: taken from the set-up through the batch of a stand-in target.
  static u16 target[VRAM_W * VRAM_H];
  u16 *kept = gpu_hvram;
  gpu_hvram = target;
  hv_nbatch = 0;
  GpuVertex a = test_vert(5 * 256 + 40, 3 * 256, 255, 0, 0, 0, 0), b = test_vert(60 * 256, 20 * 256 + 99, 0, 255, 0, 63, 10),
            c = test_vert(25 * 256, 57 * 256, 0, 0, 255, 20, 63);
  prim_triangle(&a, &b, &c, 1, 1, 0, 0);
  prim_triangle(&a, &b, &c, 1, 0, 0, 1);
  for (int i = 0; i < hv_nbatch; i++) prims.push_back(hv_batch[i]);
  hv_nbatch = 0;
  gpu_hvram = kept;
  ASSERT_EQ(prims.size(), 4u);

  for (int s : {1, 2, 3}) {
    int W = VRAM_W * s, H = VRAM_H * s;
    std::vector<u16> whole((size_t)W * H, 0x0421), split((size_t)W * H, 0x0421);
    for (const GpuPrim &q : prims) raster_draw_prim(whole.data(), W, s, &q, 0, 1);
    for (const GpuPrim &q : prims)
      for (int part = 0; part < 3; part++) raster_draw_prim(split.data(), W, s, &q, part, 3);
    EXPECT_TRUE(whole == split) << "scale " << s;
    if (s == 1) continue;
    // The rectangle and the fill: every block equals the native pixel.
    std::vector<u16> native((size_t)VRAM_W * VRAM_H, 0x0421);
    raster_draw_prim(native.data(), VRAM_W, 1, &prims[0], 0, 1);
    raster_draw_prim(native.data(), VRAM_W, 1, &prims[1], 0, 1);
    std::vector<u16> big((size_t)W * H, 0x0421);
    raster_draw_prim(big.data(), W, s, &prims[0], 0, 1);
    raster_draw_prim(big.data(), W, s, &prims[1], 0, 1);
    int bad = 0;
    for (int y = 0; y < VRAM_H; y++)
      for (int x = 0; x < VRAM_W; x++)
        for (int k = 0; k < s * s; k++)
          bad += big[(size_t)(y * s + k / s) * W + x * s + k % s] != native[(size_t)y * VRAM_W + x];
    EXPECT_EQ(bad, 0) << "scale " << s;
  }
}

// The decoder against the coprocessor's own cache: vertices projected by RTPS
// come back with their unrounded positions, depths and identities.
TEST(Gpu, PolygonVerticesFromTheCoprocessorsProjections) {
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF});
  zel_mach->vblank_count = 9000;  // older cache entries are out of date
  for (int i = 0; i < 32; i++) {
    gte_write_data(i, 0);
    gte_write_ctrl(i, 0);
  }
  gte_write_ctrl(0, 0x1000);
  gte_write_ctrl(2, 0x1000);
  gte_write_ctrl(4, 0x1000);
  gte_write_ctrl(7, 3000);                // TRZ
  gte_write_ctrl(24, 160u << 16 | 0x8000);  // OFX 160.5
  gte_write_ctrl(25, 120u << 16 | 0x8000);  // OFY 120.5
  gte_write_ctrl(26, 1000);               // H
  const s16 pos[3][2] = {{0, 0}, {300, 0}, {0, 300}};
  u32 words[3];
  for (int k = 0; k < 3; k++) {
    gte_write_data(0, (u32)(u16)pos[k][0] | (u32)(u16)pos[k][1] << 16);
    gte_write_data(1, 0);
    gte_vsrc(0, 0x80120000 + 8 * k);
    gte_command(0x00180001);  // RTPS
    words[k] = gte_read_data(14);
  }
  gpu_subpixel = 1;
  gpu_interp = 1;
  auto v = decode_triangle(words[0], words[1], words[2]);
  ASSERT_EQ(v.size(), 3u);
  for (const GpuVertex &q : v) {
    EXPECT_EQ(q.precise, 1);
    EXPECT_FLOAT_EQ(q.depth, 3000.0f);
    EXPECT_NE(q.tag, 0u);
    EXPECT_EQ(q.xs, q.xp);
  }
  // (0, 0) lands on the offset itself: 160.5, 120.5 exactly.
  bool found = false;
  for (const GpuVertex &q : v)
    if (q.xp == (i32)(160.5 * 256) && q.yp == (i32)(120.5 * 256)) found = true;
  EXPECT_TRUE(found);
  // (300, 0): 160.5 + 100 = 260.5.
  found = false;
  for (const GpuVertex &q : v)
    if (q.xp == (i32)(260.5 * 256)) found = true;
  EXPECT_TRUE(found);
  gpu_subpixel = gpu_interp = 0;
}

TEST(Raster, PerspectiveTexturing) {
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF});
  // 15-bit texture whose texel value is its u (plus 1, so none is 0), in
  // the lower half of VRAM; triangles go in the upper half.
  for (int y = 256; y < 512; y++)
    for (int x = 0; x < 256; x++) gpu_vram[y * VRAM_W + 512 + x] = (u16)(x + 1);
  gpu_regs.pg_x = 512, gpu_regs.pg_y = 256, gpu_regs.pg_depth = 2;
  const size_t half = VRAM_W * 256 * sizeof(u16);
  gpu_perspective = 1;
  static u16 affine[VRAM_W * VRAM_H];
  Rng rng{7};
  // Equal depths: the same pixels as affine texturing.
  for (int n = 0; n < 20; n++) {
    GpuVertex v[3];
    for (auto &q : v)
      q = test_vert(rng.range(0, 200 * 256), rng.range(0, 200 * 256), 128, 128, 128, rng.range(0, 255),
               rng.range(0, 255));
    memset(gpu_vram, 0, half);
    prim_triangle(&v[0], &v[1], &v[2], 0, 1, 1, 0);
    memcpy(affine, gpu_vram, half);
    for (auto &q : v) q.depth = 100;
    memset(gpu_vram, 0, half);
    prim_triangle(&v[0], &v[1], &v[2], 0, 1, 1, 0);
    EXPECT_EQ(memcmp(affine, gpu_vram, half), 0) << n;
  }
  // Depths 1 and 3 along a row: half-way on screen the texture is at a
  // quarter (u 16 of 64), where affine texturing would give 32.
  GpuVertex a = test_vert(0, 100 * 256, 128, 128, 128, 0, 0), b = test_vert(128 * 256, 100 * 256, 128, 128, 128, 64, 0),
            c = test_vert(0, 228 * 256, 128, 128, 128, 0, 64);
  a.depth = 1, b.depth = 3, c.depth = 1;
  memset(gpu_vram, 0, half);
  prim_triangle(&a, &b, &c, 0, 1, 1, 0);
  EXPECT_EQ(px(64, 100), 16 + 1);
  a.depth = b.depth = c.depth = 0;
  prim_triangle(&a, &b, &c, 0, 1, 1, 0);
  EXPECT_EQ(px(64, 100), 32 + 1);
  gpu_perspective = 0;
}

TEST(Gpu, DegenerateTrianglesAndFullDumpList) {
  fresh_gpu();
  gp0({0xE3000000, 0xE407FFFF});
  gpu_d2on = 1;
  static u16 before[VRAM_W * VRAM_H];
  memcpy(before, gpu_vram, sizeof before);
  gp0({0x2400FFFF, vword(10, 10), 0, vword(20, 20), 0, vword(30, 30), 0});  // collinear
  gp0({0x2400FFFF, vword(0, 0), 0, vword(1024, 0), 0, vword(0, 5), 0});    // 1024 wide: refused
  EXPECT_EQ(memcmp(before, gpu_vram, sizeof before), 0);
  EXPECT_EQ(gpu_d2n[gpu_d2c], 0);
  gpu_d2n[gpu_d2c] = D2_MAX - 1;
  gpu_vram[640] = 0x1234;
  gp0({0xE100010A});
  gp0({0x6D000000, vword(40, 40), 0});
  gp0({0x6D000000, vword(41, 40), 0});
  EXPECT_EQ(gpu_d2n[gpu_d2c], D2_MAX);
  EXPECT_NE(px(41, 40), 0);  // still drawn
  gpu_d2on = 0;
}
