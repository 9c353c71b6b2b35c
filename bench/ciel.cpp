// Race backgrounds and the settings preview:
//  - the full repaint of a 768 x 256 panorama to 6144 x 2048 on 1, 2 and 8
//    participants (wall clock, best of 2);
//  - frames per second of the race-backdrop course at x2 (each frame drawn
//    and taken, as a window would) without a repaint and while one runs on
//    its own thread;
//  - ciel_tex per sky pixel at x4, with the mist band on, in ns;
//  - one preview computation per AFFICHAGE line on the same course at x2.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_clock.h"
#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "enhance/apercu.h"
#include "enhance/ciel.h"
#include "enhance/fx.h"
#include "enhance/vit.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "platform/plat.h"
#include "shell/capture.h"
#include "shell/frame.h"
#include "tests/course_machine.h"

namespace {

// The synthetic panorama of the course ROM, as 15-bit colours made 8-bit.
std::vector<u32> panorama() {
  std::vector<u32> p(CIEL_W * CIEL_H);
  const double W = CIEL_W, H = CIEL_H;
  for (int y = 0; y < CIEL_H; y++)
    for (int x = 0; x < CIEL_W; x++) {
      double t = 2 * M_PI * x / W;
      double ridge = H * (0.45 + 0.12 * sin(t * 3) + 0.06 * sin(t * 7 + 1) + 0.03 * sin(t * 17));
      double forest = H * (0.78 + 0.03 * sin(t * 11));
      double c[3];
      if (y < ridge) {
        double g = (double)y / H;
        c[0] = 0.45 + 0.3 * g, c[1] = 0.6 + 0.25 * g, c[2] = 0.9 + 0.05 * g;
      } else if (y < forest) {
        double d = (y - ridge) / (forest - ridge);
        double s = 0.55 - 0.25 * d + 0.1 * sin(t * 40 + y * 0.3);
        if (d < 0.25 && sin(t * 3) > 0) s = 0.93;
        c[0] = s * 0.8, c[1] = s * 0.85, c[2] = s;
      } else {
        c[0] = 0.1, c[1] = 0.22, c[2] = 0.12;
      }
      u32 o = 0;
      for (int ch = 0; ch < 3; ch++) {
        int q = (int)(c[ch] * 31 + 0.5);
        q = q < 0 ? 0 : q > 31 ? 31 : q;
        o |= (u32)((q << 3) | (q >> 2)) << (8 * ch);
      }
      p[(size_t)y * CIEL_W + x] = o;
    }
  return p;
}

bool course(const char *build, int scale) {
  char path[4096];
  snprintf(path, sizeof path, "%s/tests/guest/ciel_course.rom", build);
  bool absent;
  if (!course_machine(path, scale, &absent)) {
    if (absent) printf("course avec fond : %s absent\n", path);
    return false;
  }
  return true;
}

double fps(int frames) {
  double t0 = wall_ms();
  for (int i = 0; i < frames; i++) {
    frame_run();
    grab_live();
  }
  return frames * 1000.0 / (wall_ms() - t0);
}

}  // namespace

int main(int argc, char **argv) {
  const char *build = argc > 1 ? argv[1] : "build";
  std::vector<u32> src = panorama();
  std::vector<u32> out((size_t)CIEL_W * CIEL_K * CIEL_H * CIEL_K);
  std::vector<float> mist(CIEL_MIST);
  for (int n : {1, 2, 8}) {
    ciel_par_n = n;
    double best = 1e30;
    for (int rep = 0; rep < 2; rep++) {
      std::fill(mist.begin(), mist.end(), 0.0f);
      double t0 = wall_ms();
      ciel_paint(src.data(), CIEL_W, CIEL_H, CIEL_K, out.data(), mist.data());
      best = std::min(best, wall_ms() - t0);
    }
    printf("repeint 768x256 -> 6144x2048, %d participant%s : %.0f ms\n", n, n > 1 ? "s" : "", best);
  }
  ciel_par_n = 0;

  // Frames per second of the course at x2 while a repaint runs beside it.
  if (course(build, 2)) {
    ciel_on = 0;
    for (int i = 0; i < 60; i++) frame_run();
    double plain = fps(120);
    ciel_reset();
    ciel_on = 1;
    ciel_sync = 0;
    frame_run();
    grab_live();  // starts the repaint
    int frames = 0;
    double t0 = wall_ms();
    while (ciel_slot_state(0) != 1) {
      frame_run();
      grab_live();
      frames++;
    }
    double during = frames * 1000.0 / (wall_ms() - t0);
    printf("course x2 : %.0f images/s sans repeint, %.0f images/s pendant un repeint en arrière-plan (%d images, "
           "%.0f ms)\n",
           plain, during, frames, wall_ms() - t0);
    double after = fps(120);
    printf("course x2 : %.0f images/s avec le fond repeint\n", after);

    // ciel_tex on the repainted picture, as the rasteriser calls it at x4:
    // every pixel of a 1280 x 160 sky band (the course's 40 lines at x4).
    for (int i = 0; i < 2; i++) frame_run();
    gpu_set_scale(4);
    grab_live();
    if (ciel_current() == 0) {
      u16 t;
      unsigned sum = 0;
      double t1 = wall_ms();
      const int RW = 1280, RH = 160;
      for (int rep = 0; rep < 5; rep++)
        for (int y = 0; y < RH; y++)
          for (int x = 0; x < RW; x++) {
            ciel_tex(640, x * 0.3, y * 0.3, x, y, &t);
            sum += t;
          }
      double ns = (wall_ms() - t1) * 1e6 / (5.0 * RW * RH);
      printf("ciel_tex en x4 : %.1f ns par pixel de ciel (brume %s, somme %u)\n", ns, "active", sum & 0xFF);
    } else {
      printf("ciel_tex en x4 : fond non prêt\n");
    }
    gpu_set_scale(2);

    // One preview computation per line, on the last frame record.
    ciel_sync = 1;
    gpu_record = 1;
    for (int i = 0; i < 4; i++) frame_run();
    grab_live();
    printf("aperçu par ligne (x2, ms) :");
    for (int item = 0; item <= 14; item++) {
      double b = 1e30;
      for (int rep = 0; rep < 3; rep++) {
        apercu_oublie();
        apercu_maj(item, 0, 1, 0, 1);
        b = std::min(b, apercu_ms());
      }
      printf(" %d=%.1f", item, b);
    }
    printf("\n");
    gpu_record = 0;
    ciel_on = 0;
    ciel_reset();
  }
  return 0;
}
