// Added cost per frame of the surface and speed effects on the snow-course
// ROM (white Gouraud ground in 4 x 4-cell chunks, a textured sign, a small
// rider, a 2-D panel, a camera moving 2,000 units a second), at x2 and x4
// with 1 and 8 participants. Wall clock, median of 60 frames after 20 of
// warm-up, the best of three sets of the five settings (BENCH_FX_REPS):
//   planes    drawing the live copy with the planes (lighting on) minus without
//   snow      drawing with powder snow (classified, deferred, resolved) minus planes
//   fx_post   the surface post pass on the frame picture (snow and lighting)
//   analysis  a field of emulation with the GTE captured and analysed minus without
//   vit_post  the speed post pass on the frame picture
// With one participant the figures are the main thread's processor time.
// The last column is a checksum of every finished picture: a change made
// for speed must leave it as it was (x2 edd70ebf0d75f030, x4 734460d930975c77
// at 80 frames; with VIT_TUNE=lens=60 at x4, 8714fff185960cb3).
//
// Measured on an 8-core machine shared with ~20 other busy processes (load
// 16-28), so the 8-participant wall clock is mostly the load; the
// one-participant columns are processor time. Before -> after the speed
// work (ms per frame):
//   x2 1 part: snow 21.8 -> 17.8, fx_post 24.1 -> 12.5, vit_post 4.3 -> 3.9
//   x4 1 part: snow 25.5 -> 24.9, fx_post 21.8 -> 17.8, vit_post 24.1 -> 16.1
//   x2 8 parts: total 37.5 -> 38.0; x4 8 parts: 47.2 -> 50.3 (load-bound)
// Instructions per frame under callgrind (`valgrind --tool=callgrind
// bench_fx_bench build S 8 1`, inclusive, per frame the pass runs in):
//              fx_post            snow resolve       vit_post
//   x2    174.8M -> 129.4M   164.8M -> 162.2M    15.3M -> 14.6M
//   x4    172.2M -> 128.8M   203.7M -> 206.2M    59.1M -> 56.6M
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "enhance/fx.h"
#include "enhance/vit.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "graphics/hires.h"
#include "graphics/pool.h"
#include "shell/capture.h"
#include "shell/frame.h"
#include "tests/course_machine.h"
#include "bench_clock.h"

namespace {

// With one participant the passes are timed in processor time (pass_ms).
int use_cpu;

const char *build_dir;
int frames = 80;  // per measure, the first quarter as warm-up

int boot(int scale, int snow, int light, int speed) {
  if (!bench_course(build_dir, scale)) return 0;
  fx_snow = snow;
  fx_light = light;
  fx_speed = speed;
  vit_gte_on = speed;
  return 1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Run {
  double draw, field, post, vpost;
};

// FNV-1a over every finished picture of a run: equal before and after a
// speed change means the change kept every output bit.
u64 picsum = 1469598103934665603ull;
void sum_pic(const u32 *p, size_t n) {
  for (size_t i = 0; i < n; i++) {
    picsum ^= p[i];
    picsum *= 1099511628211ull;
  }
}

// Medians of the copy's drawing per frame, the field's emulation (drawing
// excluded), and the two post passes.
Run measure(int scale, int snow, int light, int speed) {
  Run r = {0, 0, 0, 0};
  if (!boot(scale, snow, light, speed)) return r;
  std::vector<double> draw, field, post, vpost;
  for (int i = 0; i < frames; i++) {
    double t0 = pass_ms(use_cpu);
    frame_run();
    double tf = pass_ms(use_cpu);
    gpu_flush();
    double t1 = pass_ms(use_cpu);
    double d = t1 - tf;
    int x, y, w, h, is24;
    gpu_display_rect(&x, &y, &w, &h, &is24);
    // The picture without post passes, then each pass on it alone.
    int sn = fx_snow, li = fx_light, sp = fx_speed;
    fx_snow = fx_light = fx_speed = 0;
    grab_live();
    fx_snow = sn;
    fx_light = li;
    fx_speed = sp;
    fx_reuse_forget();
    double t2 = pass_ms(use_cpu);
    fx_post(grab_fb, gpu_hvram, scale, x * scale, y * scale, grab_fb_w, grab_fb_h);
    double t3 = pass_ms(use_cpu);
    vit_course = 1;
    if (speed) vit_post(grab_fb, gpu_hvram, scale, x * scale, y * scale, grab_fb_w, grab_fb_h);
    vit_course = 0;
    double t4 = pass_ms(use_cpu);
    sum_pic(grab_fb, (size_t)grab_fb_w * grab_fb_h);
    if (i < frames / 4) continue;
    draw.push_back(d);
    field.push_back(tf - t0);
    post.push_back(t3 - t2);
    vpost.push_back(t4 - t3);
  }
  r.draw = median(draw);
  r.field = median(field);
  r.post = median(post);
  r.vpost = median(vpost);
  return r;
}

}  // namespace

void keep_best(Run &b, const Run &r, int k) {
  if (k == 0) {
    b = r;
    return;
  }
  b.draw = std::min(b.draw, r.draw);
  b.field = std::min(b.field, r.field);
  b.post = std::min(b.post, r.post);
  b.vpost = std::min(b.vpost, r.vpost);
}

int main(int argc, char **argv) {
  build_dir = argc > 1 ? argv[1] : "build";
  if (argc > 3 && atoi(argv[3]) >= 4) frames = atoi(argv[3]);
  // BENCH_FX_REPS: sets of the five settings per row (best median of each).
  const char *rv = getenv("BENCH_FX_REPS");
  int reps = rv && atoi(rv) > 0 ? atoi(rv) : 3;
  printf("surface and speed effects, snow course, added ms per frame (median of %d, best of %d sets)\n",
         frames - frames / 4, reps);
  printf("  %-5s %-5s %8s %8s %8s %9s %9s %8s  %s\n", "scale", "parts", "planes", "snow", "fx_post", "analysis", "vit_post",
         "total", "pictures");
  pool_threads_start();
  // An optional second argument keeps one scale (for profiling).
  // A third the frames per measure, a fourth the participant count (a short
  // run under callgrind: `bench_fx_bench build 4 8 1`).
  int only = argc > 2 ? atoi(argv[2]) : 0;
  int only_parts = argc > 4 ? atoi(argv[4]) : 0;
  for (int s : {2, 4})
    for (int parts : {1, 8}) {
      if (only && s != only) continue;
      if (only_parts && parts != only_parts) continue;
      pool_fix_participants(parts);
      picsum = 1469598103934665603ull;
      use_cpu = parts == 1;
      // The five settings one after the other, `reps` times over; each
      // figure is its best median, so a burst of load on the shared machine
      // during one set does not decide a difference. The checksum covers
      // the first set (the others draw the same pictures).
      Run off{}, planes{}, snow{}, speed{}, all{};
      u64 sum = 0;
      for (int k = 0; k < reps; k++) {
        keep_best(off, measure(s, 0, 0, 0), k);
        keep_best(planes, measure(s, 0, 1, 0), k);
        keep_best(snow, measure(s, 1, 1, 0), k);
        keep_best(speed, measure(s, 0, 0, 1), k);
        keep_best(all, measure(s, 1, 1, 1), k);
        if (k == 0) sum = picsum;
      }
      picsum = sum;
      double a = planes.draw - off.draw, b = snow.draw - planes.draw, c = snow.post, d = speed.field - off.field,
             e = speed.vpost;
      double total = all.draw - off.draw + all.post + all.vpost + (all.field - off.field);
      printf("  x%-4d %-5d %8.2f %8.2f %8.2f %9.2f %9.2f %8.2f  %016llx\n", s, parts, a, b, c, d, e, total,
             (unsigned long long)picsum);
    }
  pool_fix_participants(0);
  return 0;
}
