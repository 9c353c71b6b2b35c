// HD texture tiles, redrawn trees and outline texts: tile builds a second
// (one thread, and the whole pool), the drawing cost of HD-tile sampling
// against plain texturing at x4, one tree redraw per recipe, and one text
// recipe drawn at x4.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_clock.h"
#include "bench_rand.h"
#include "core/machine.h"
#include "enhance/arbres.h"
#include "graphics/gpu.h"
#include "graphics/hd2d.h"
#include "graphics/hdtex.h"
#include "graphics/hires.h"

namespace {

// Eleven bits a coordinate, y in the high half; the masks keep a negative value from spilling into
// its neighbour.
u32 vw(int x, int y) { return (u32)(y & 0x7FF) << 16 | (u32)(x & 0x7FF); }

// Textures with areas of flat colour and edges, as game art has: 4-bit
// pages at 640 and 704, CLUTs on row 480.
void textures() {
  for (int v = 0; v < 256; v++)
    for (int x = 640; x < 768; x++) {
      // Four 4-bit texels a word, the leftmost in the low bits: at x 641, k 2 gives u = 6, and on
      // row 0 index 2, stored in bits 8-11. The sums reach 8 at most, so an index fits its four
      // bits.
      u16 w = 0;
      for (int k = 0; k < 4; k++) {
        int u = (x - 640) * 4 + k;
        int i = ((u / 6 + v / 5) % 4 == 0) ? 0 : 1 + ((u / 11 + v / 7) % 7) + ((u * v) % 13 == 0);
        w |= (u16)(i << (4 * k));
      }
      gpu_vram[v * VRAM_W + x] = w;
    }
  // Entry 0 of each CLUT is 0, the transparent texel; the others have bit 0 set so that a random
  // colour can't come out as 0 too.
  for (int c = 0; c < 64; c++)
    for (int i = 0; i < 16; i++) gpu_vram[480 * VRAM_W + c * 16 + i] = i ? (u16)(rnd() & 0x7FFF) | 1 : 0;
}

// participants 0: the pool as started.
double tile_builds(int participants) {
  pool_fix_participants(participants);
  double best = 1e30;
  int n = 0;
  for (int rep = 0; rep < 3; rep++) {
    hd_reset();
    gpu_hdtex = 1;
    // Rectangles over every tile of two pages with 16 CLUTs: 2,048 tiles.
    std::vector<GpuPrim> list;
    // One textured 1 x 1 rectangle goes through GP0 only to get a filled GpuPrim; it is copied,
    // then dropped from the batch so that it isn't drawn with later work.
    gpu_gp0(0xE100000A);
    gpu_gp0(0x65000000);
    gpu_gp0(vw(0, 300));
    gpu_gp0(0);
    gpu_gp0(1 << 16 | 1);
    GpuPrim base = hv_batch[hv_nbatch - 1];
    hv_nbatch = 0;
    for (int page = 0; page < 2; page++)
      for (int c = 0; c < 16; c++)
        for (int t = 0; t < 64; t++) {
          // t walks the 256 x 256 page in steps of 32 texels, eight a row: t = 10 gives u 64, v
          // 32. The rectangles stay one pixel in size, which keeps drawing small beside the tile
          // work.
          GpuPrim p = base;
          p.tp_x = 640 + 64 * page;
          p.pclut_x = 16 * c;
          p.v[0].u = (t % 8) * 32;
          p.v[0].v = (t / 8) * 32;
          list.push_back(p);
        }
    n = (int)list.size();
    double t0 = wall_ms();
    gpu_render_list(list.data(), n, gpu_hvram);
    double t = wall_ms() - t0;
    if (t < best) best = t;
  }
  gpu_hdtex = 0;
  pool_fix_participants(0);
  return n / (best / 1000);
}

// Textured triangles and rectangles of 20-60 pixels, drawn at x4.
double draw_cost(int hdtex) {
  gpu_hdtex = hdtex;
  std::vector<u32> words;
  // The same seed at each call, so the plain and HD runs draw the same words and their ratio
  // compares like with like.
  bench_rng = 12345;
  for (int i = 0; i < 400; i++) {
    int x = 20 + (int)(rnd() % 560), y = 20 + (int)(rnd() % 380), s = 20 + (int)(rnd() % 40);
    u32 clut = (u32)((480 << 6) | (rnd() % 16)) << 16;
    // A triangle carries its page in its second texture word (10 or 11: x 640 or 704); a rectangle
    // has no such field, so a page command goes before it.
    if (i & 1) {
      words.insert(words.end(), {0x24808080u, vw(x, y), clut | (rnd() % 128), vw(x + s, y + 3),
                                 (u32)(10 + (rnd() & 1)) << 16 | (u32)(s << 8) | (rnd() % 128),
                                 vw(x + 5, y + s), (u32)((s + 20) << 8) | (rnd() % 100)});
    } else {
      words.insert(words.end(), {0xE100000Au, 0x64808080u, vw(x, y), clut | (rnd() % 128) << 8 | (rnd() % 128),
                                 (u32)s << 16 | (u32)s});
    }
  }
  double best = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    // Sent before the clock starts: the time is the flush's.
    for (u32 w : words) gpu_gp0(w);
    double t0 = wall_ms();
    gpu_flush();  // tiles are built in the first round and reused after
    double t = wall_ms() - t0;
    if (rep && t < best) best = t;
  }
  gpu_hdtex = 0;
  return best;
}

// Five bits a channel, red lowest. Nothing is masked, so each argument must stay within 0 to 31.
u16 shade(int r, int g, int b) { return (u16)(r | g << 5 | b << 10); }

void trees() {
  printf("tree redraw, one per recipe (ms):");
  for (int r = 0; r < arbres_nrecettes; r++) {
    const ArbreRecette &rc = arbres_recettes[r];
    int w = rc.width, h = rc.height;
    std::vector<u16> t((size_t)w * h, 0);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        // Half the crown's width, growing downwards: 1 on the top row, 15 halfway down. The last
        // seven rows hold a trunk five texels wide, and texels outside both stay 0.
        int hw = (y * 28) / h + 1;
        if (y > h - 8 && std::abs(x - w / 2) <= 2) t[(size_t)y * w + x] = shade(14, 8, 4);
        else if (y > 3 && y <= h - 8 && std::abs(x - w / 2) <= hw)
          t[(size_t)y * w + x] = y % 12 < 2 ? shade(27, 28, 29) : shade(2 + (x * 7 + y) % 6, 10 + (x + y * 3) % 9, 4);
      }
    double t0 = wall_ms();
    u16 *p = arbres_render(t.data(), w, h, 4, &rc);
    printf(" %.1f", wall_ms() - t0);
    free(p);
  }
  printf("\n");
}

// A synthetic recipe of `n` contours of `pts` points (circles of off- and
// on-curve points), w x h texels, with outline and shadow.
struct Synth {
  // r points into these vectors, so they must not grow once the constructor is done, and a copied
  // Synth would still point at the first one's storage.
  std::vector<i16> pts;
  std::vector<u16> sizes, rows;
  TexteRecette r{};
  Synth(int w, int h, int n, int per, int outline, int sdx, int sdy) {
    for (int c = 0; c < n; c++) {
      double cx = (c + 0.5) * w / n, cy = h / 2.0, rad = std::min(w / (2.0 * n), h / 2.0) * 0.8;
      for (int k = 0; k < per; k++) {
        double a = 2 * M_PI * k / per;
        // x is in 1/32 texel, doubled to free bit 0 for the point's kind: 11.52 texels give 368,
        // stored as 736 for an even k. y has no such bit. Doubled, x fits an i16 only below 512
        // texels.
        pts.push_back((i16)((int)((cx + rad * std::cos(a)) * 32) * 2 + (k & 1)));
        pts.push_back((i16)((cy + rad * std::sin(a)) * 32));
      }
      sizes.push_back((u16)per);
    }
    // Each row adds one to red and to green; past 31 rows red would carry into green.
    for (int y = 0; y < h; y++) rows.push_back((u16)(0x4000 + y * 0x21));
    r.width = (i16)w;
    r.height = (i16)h;
    // Taken only now, as a push_back may move a vector's storage.
    r.points = pts.data();
    r.contours = sizes.data();
    r.ncontours = (i16)n;
    r.row_colours = rows.data();
    r.edge = 0x8421;
    r.outline = (u8)outline;
    r.shadow_dx = (i8)sdx;
    r.shadow_dy = (i8)sdy;
  }
};

void texts() {
  // Outlines are in sixteenths of a texel (24 is 1.5). The names below match these rows by index.
  Synth rows[] = {Synth(128, 24, 10, 14, 24, 0, 0), Synth(24, 24, 1, 166, 8, 2, 1), Synth(16, 16, 3, 60, 16, 0, 2),
                  Synth(8, 8, 1, 12, 8, 0, 1)};
  const char *names[] = {"128x24, 10 contours, outline 1.5", "24x24, 166 points, shadow", "16x16, 3 contours",
                         "8x8"};
  for (int i = 0; i < 4; i++) {
    double best = 1e30;
    for (int rep = 0; rep < 5; rep++) {
      double t0 = wall_ms();
      u16 *p = hd2d_render(&rows[i].r, 4);
      double t = wall_ms() - t0;
      free(p);
      if (t < best) best = t;
    }
    printf("text render at x4, %-34s %7.3f ms\n", names[i], best);
  }
}

}  // namespace

int main(int, char **) {
  gpu_reset();
  gpu_set_scale(4);
  // Drawing area from (0, 0) to (1023, 511) and no offset, so the coordinates sent later are VRAM
  // positions.
  gpu_gp0(0xE3000000);
  gpu_gp0(0xE407FFFF);
  gpu_gp0(0xE5000000);
  textures();
  double one = tile_builds(1), pool = tile_builds(0);
  printf("tile builds: %.0f a second on one thread, %.0f on the pool (%d participants)\n", one, pool, pool_nthreads);
  pool_fix_participants(1);
  double plain = draw_cost(0), hd = draw_cost(1);
  printf("x4 textured drawing, one thread: plain %.2f ms, HD tiles %.2f ms, ratio %.2f\n", plain, hd, hd / plain);
  pool_fix_participants(0);
  plain = draw_cost(0);
  hd = draw_cost(1);
  printf("x4 textured drawing, pool (%d): plain %.2f ms, HD tiles %.2f ms, ratio %.2f\n", pool_nthreads, plain, hd,
         hd / plain);
  trees();
  texts();
  gpu_set_scale(1);
  return 0;
}
