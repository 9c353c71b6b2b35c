// Native rasteriser throughput: flat, shaded and textured triangles and
// rectangles sent as GP0 words, in pixels a second; and, when the guest
// scene program is built, the time of one whole frame of it, also at x1 to
// x4 with 1, 2, 4 and all processors drawing the higher-resolution copy.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstring>
#include <vector>

#include "bench_clock.h"
#include "bench_rand.h"
#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "graphics/gpu.h"
#include "graphics/hires.h"
#include "shell/capture.h"
#include "shell/frame.h"

namespace {

// Processor time of this thread: steadier than the wall clock on a machine
// shared with other work.
double cpu_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

u32 vw(int x, int y) { return (u32)(y & 0x7FF) << 16 | (u32)(x & 0x7FF); }

struct Case {
  const char *name;
  std::vector<u32> words;
  double pixels;
};

// Triangles of about `size` pixels on a side inside a 640 x 480 area.
Case triangles(const char *name, int shaded, int textured, int semi, int size, int count) {
  Case c{name, {}, 0};
  for (int i = 0; i < count; i++) {
    int x0 = (int)(rnd() % (640 - size)), y0 = (int)(rnd() % (480 - size));
    int x[3] = {x0 + (int)(rnd() % size), x0 + (int)(rnd() % size), x0 + (int)(rnd() % size)};
    int y[3] = {y0 + (int)(rnd() % size), y0 + (int)(rnd() % size), y0 + (int)(rnd() % size)};
    double area = 0.5 * (double)((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]));
    c.pixels += area < 0 ? -area : area;
    u32 cmd = 0x20000000u | (u32)shaded << 28 | (u32)textured << 26 | (u32)semi << 25 | (rnd() & 0xFFFFFF);
    c.words.push_back(cmd);
    for (int k = 0; k < 3; k++) {
      if (shaded && k) c.words.push_back(rnd() & 0xFFFFFF);
      c.words.push_back(vw(x[k], y[k]));
      if (textured) {
        u32 uv = rnd() & 0xFFFF;
        if (k == 0) uv |= 0x7800u << 16;  // CLUT at (0, 480)
        if (k == 1) uv |= 0x0088u << 16;  // 8-bit page at (512, 0)
        c.words.push_back(uv);
      }
    }
  }
  return c;
}

Case rectangles(const char *name, int textured, int size, int count) {
  Case c{name, {}, 0};
  for (int i = 0; i < count; i++) {
    int x = (int)(rnd() % (640 - size)), y = (int)(rnd() % (480 - size));
    c.words.push_back(0x60000000u | (u32)textured << 26 | (rnd() & 0xFFFFFF));
    c.words.push_back(vw(x, y));
    if (textured) c.words.push_back(0x78000000u | (rnd() & 0xFFFF));
    c.words.push_back((u32)size << 16 | (u32)size);
    c.pixels += (double)size * size;
  }
  return c;
}

void run(const Case &c) {
  gpu_reset();
  for (u32 w : {0xE3000000u, 0xE407FFFFu, 0xE1000288u}) gpu_gp0(w);  // 8-bit page (512, 0), dithering on
  for (int i = 0; i < 1024 * 256; i++) gpu_vram[i] = (u16)(rnd() | 1);  // texels and CLUTs: opaque, varied
  double best = 1e30;
  for (int rep = 0; rep < 5; rep++) {
    double t0 = cpu_seconds();
    for (u32 w : c.words) gpu_gp0(w);
    double s = cpu_seconds() - t0;
    if (s < best) best = s;
  }
  printf("%-34s %8.1f million pixels/s\n", c.name, c.pixels / best / 1e6);
}

// The guest scene ROM: the whole machine for one video frame (the guest
// projects, sorts and sends the cube, then waits for the vertical blank),
// and the GPU's share: the frame's clear and ordering table sent again.
// Loads the scene ROM and resets the machine; 0 when it is not built.
int scene_load(const char *build) {
  char path[4096];
  snprintf(path, sizeof path, "%s/tests/guest/gpu_scene.rom", build);
  FILE *f = fopen(path, "rb");
  if (!f) {
    printf("scène GPU : %s absent\n", path);
    return 0;
  }
  memset(zel_mach, 0, sizeof *zel_mach);
  size_t n = fread(zel_mach->bios, 1, sizeof zel_mach->bios, f);
  fclose(f);
  if (n != sizeof zel_mach->bios) return 0;
  cpu_reset();
  hw_reset();
  return 1;
}

void scene(const char *build) {
  if (!scene_load(build)) return;
  for (int i = 0; i < 10; i++) frame_run();
  const int frames = 100;
  double t0 = cpu_seconds();
  for (int i = 0; i < frames; i++) frame_run();
  double whole = (cpu_seconds() - t0) / frames;
  // Draw the last frame again: its ordering table is still in guest RAM.
  const u32 ot_head = 0x80050000u + 4 * 255;
  double best = 1e30;
  for (int rep = 0; rep < 200; rep++) {
    double t1 = cpu_seconds();
    for (u32 w : {0x02000000u, 0u, 240u << 16 | 320u}) gpu_gp0(w);
    gpu_dma(ot_head, 0, 0x01000401);
    double s = cpu_seconds() - t1;
    if (s < best) best = s;
  }
  printf("%-34s %8.2f ms (machine), %.3f ms (GPU: clear and ordering table)\n", "guest scene, one frame", whole * 1e3,
         best * 1e3);
}

// The guest scene with its picture taken every frame, at each internal
// resolution and participant count. Wall clock, as the copy is drawn and
// converted by several threads; the best of 60 frames, which is steadier
// than the mean on a machine shared with other work. Two tables: the whole
// frame, and the picture alone (the batch drawn into the copy, converted).
void scene_scaling(const char *build) {
  if (!scene_load(build)) return;
  int all = plat_cpu_count() > 15 ? 15 : plat_cpu_count();
  const int parts[4] = {1, 2, 4, all};
  double whole[4][4], pic[4][4];
  for (int s = 1; s <= 4; s++)
    for (int k = 0; k < 4; k++) {
      pool_fix_participants(parts[k]);
      gpu_set_scale(s);
      for (int i = 0; i < 5; i++) {
        frame_run();
        grab_live();
      }
      const int frames = 60;
      double tw = 1e30, tp = 1e30;
      for (int i = 0; i < frames; i++) {
        double t0 = wall_ms();
        frame_run();
        double t1 = wall_ms();
        grab_live();
        double t2 = wall_ms();
        if (t2 - t0 < tw) tw = t2 - t0;
        if (t2 - t1 < tp) tp = t2 - t1;
      }
      whole[s - 1][k] = tw;
      pic[s - 1][k] = tp;
    }
  pool_fix_participants(0);
  gpu_set_scale(1);
  for (int t = 0; t < 2; t++) {
    printf("guest scene, %s, best ms (participants: 1, 2, 4, all = %d)\n",
           t ? "picture (copy drawn and converted)" : "whole frame with picture", all);
    printf("  scale %8s %8s %8s %8s\n", "1", "2", "4", "all");
    for (int s = 0; s < 4; s++) {
      printf("  x%d    ", s + 1);
      for (int k = 0; k < 4; k++) printf(" %8.3f", t ? pic[s][k] : whole[s][k]);
      printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  run(triangles("flat triangles (32 px)", 0, 0, 0, 32, 20000));
  run(triangles("shaded triangles (32 px, dithered)", 1, 0, 0, 32, 20000));
  run(triangles("textured triangles (32 px, 8-bit)", 0, 1, 0, 32, 20000));
  run(triangles("textured shaded (32 px)", 1, 1, 0, 32, 20000));
  run(triangles("shaded semi-transparent (32 px)", 1, 0, 1, 32, 20000));
  run(triangles("textured triangles (8 px)", 0, 1, 0, 8, 200000));
  run(triangles("shaded triangles (200 px)", 1, 0, 0, 200, 500));
  run(triangles("textured shaded (200 px)", 1, 1, 0, 200, 500));
  run(rectangles("flat rectangles (64 px)", 0, 64, 5000));
  run(rectangles("textured rectangles (16 px)", 1, 16, 50000));
  scene(argc > 1 ? argv[1] : "build");
  scene_scaling(argc > 1 ? argv[1] : "build");
  return 0;
}
