// The speed post pass alone, on pictures of the snow-course ROM at x2 and
// x4: the course runs with the speed effects on, the picture of every
// fourth frame from 40 on is kept with the analysis state of its frame,
// and vit_post is timed on a fresh copy of it, many times over, with 1 and
// 8 participants. One participant: processor time; eight: wall clock, the
// minimum showing the pass on a quiet machine, the median what the load
// left of it. The last column is a
// checksum of every finished picture, equal for 1 and 8 participants and
// before and after a change made for speed.
//   vit_bench [build] [scale] [repeats] [participants]
// (a scale or participant count of 0: both; one participant alone for
// `valgrind --tool=callgrind --toggle-collect='vit_post*'`)
//
// Measured on an 8-core virtual machine shared with other busy processes
// (load 7-18), three runs each, x4 (ms per picture), before -> after the
// single shared job, runs of rows handed out as asked for and the start
// tree of the pool:
//   1 participant (processor time, min)   8.50 8.29 8.35 -> 7.48 7.71 6.67
//   8 participants (wall min)             3.15 4.67 3.71 -> 2.69 2.77 2.34
//   8 participants (wall median)          3.69 7.63 7.14 -> 3.74 4.85 4.21
// Instructions of the pass under callgrind, 10 pictures at x2 and 10 at x4,
// one participant: 619.8M -> 578.5M (blur 320.7M -> 270.0M).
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

int boot(const char *build_dir, int scale) {
  if (!bench_course(build_dir, scale)) return 0;
  fx_snow = fx_light = 0;
  fx_speed = 1;
  vit_gte_on = 1;
  return 1;
}

// One kept frame: its picture (no post pass yet), where it lies, and the
// state vit_post reads, so the pass can be run again on it later.
struct Shot {
  std::vector<u32> pic;
  std::vector<float> depth;
  std::vector<u32> code;
  int x, y, w, h;
  VitState st;
  std::vector<VitParticle> air, spr;
  std::vector<LensDrop> drops;
  VitCamera cams[2];
  int cc;
  u32 vblank;
};

void restore(const Shot &s, int scale) {
  vit_st = s.st;
  memcpy(vit_air, s.air.data(), sizeof vit_air);
  memcpy(vit_spr, s.spr.data(), sizeof vit_spr);
  memcpy(vit_drop, s.drops.data(), sizeof vit_drop);
  memcpy(vit_cams, s.cams, sizeof vit_cams);
  vit_cc = s.cc;
  zel_mach->vblank_count = s.vblank;
  if (fx_gh.depth && fx_gh.scale == scale) {
    memcpy(fx_gh.depth, s.depth.data(), s.depth.size() * sizeof(float));
    memcpy(fx_gh.code, s.code.data(), s.code.size() * sizeof(u32));
  }
}

}  // namespace

int main(int argc, char **argv) {
  const char *build_dir = argc > 1 ? argv[1] : "build";
  int only = argc > 2 ? atoi(argv[2]) : 0;
  int reps = argc > 3 ? atoi(argv[3]) : 30;
  if (reps < 1) reps = 1;
  int only_parts = argc > 4 ? atoi(argv[4]) : 0;
  pool_threads_start();
  printf("speed post pass alone, snow course, ms per picture (%d runs of each of 10 pictures)\n", reps);
  printf("  %-5s %-5s %8s %8s  %s\n", "scale", "parts", "min", "median", "pictures");
  for (int s : {2, 4}) {
    if (only && s != only) continue;
    pool_fix_participants(1);
    if (!boot(build_dir, s)) return 1;
    std::vector<Shot> shots;
    for (int i = 0; i < 80; i++) {
      frame_run();
      gpu_flush();
      if (i < 40 || i % 4) continue;
      int x, y, w, h, is24;
      gpu_display_rect(&x, &y, &w, &h, &is24);
      if (!fx_info(gpu_hvram, s)) printf("  (x%d : pas de plans)\n", s);
      int sp = fx_speed;
      fx_speed = 0;
      grab_live();
      fx_speed = sp;
      Shot sh;
      sh.pic.assign(grab_fb, grab_fb + (size_t)grab_fb_w * grab_fb_h);
      if (fx_gh.depth && fx_gh.scale == s) {
        size_t np = (size_t)VRAM_W * VRAM_H * s * s;
        sh.depth.assign(fx_gh.depth, fx_gh.depth + np);
        sh.code.assign(fx_gh.code, fx_gh.code + np);
      }
      sh.x = x * s;
      sh.y = y * s;
      sh.w = grab_fb_w;
      sh.h = grab_fb_h;
      sh.st = vit_st;
      sh.air.assign(vit_air, vit_air + VIT_AIR);
      sh.spr.assign(vit_spr, vit_spr + VIT_SPRAY);
      sh.drops.assign(vit_drop, vit_drop + VIT_DROPS);
      memcpy(sh.cams, vit_cams, sizeof vit_cams);
      sh.cc = vit_cc;
      sh.vblank = zel_mach->vblank_count;
      shots.push_back(std::move(sh));
    }
    for (int parts : {1, 8}) {
      if (only_parts && parts != only_parts) continue;
      pool_fix_participants(parts);
      use_cpu = parts == 1;
      u64 sum = 1469598103934665603ull;
      std::vector<double> t;
      std::vector<u32> pic;
      for (int r = 0; r < reps; r++)
        for (const Shot &sh : shots) {
          restore(sh, s);
          pic = sh.pic;
          vit_course = 1;
          double t0 = pass_ms(use_cpu);
          vit_post(pic.data(), gpu_hvram, s, sh.x, sh.y, sh.w, sh.h);
          t.push_back(pass_ms(use_cpu) - t0);
          vit_course = 0;
          if (r == 0)
            for (u32 v : pic) {
              sum ^= v;
              sum *= 1099511628211ull;
            }
        }
      std::sort(t.begin(), t.end());
      printf("  x%-4d %-5d %8.2f %8.2f  %016llx\n", s, parts, t[0], t[t.size() / 2], (unsigned long long)sum);
    }
  }
  pool_fix_participants(0);
  return 0;
}
