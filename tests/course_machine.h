// The whole machine running a snow-course ROM (ciel_course.rom and the
// like) in-process, shared by the tests and the benchmarks (include
// "tests/course_machine.h" from bench/): the console's own drawing plus
// sub-pixel vertices, no in-between frames, the surface and speed effects
// reset, at the scale. Frame recording is left as the caller set it.
#pragma once
#include <cstdio>
#include <string>

#include "core/cpu.h"
#include "core/hw.h"
#include "enhance/fx.h"
#include "enhance/vit.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "rom_firmware.h"

inline bool course_machine(const std::string &path, int scale, bool *absent = nullptr) {
  if (!rom_firmware(path, absent)) return false;
  gpu_set_scale(1);
  gpu_perspective = gpu_interp_display = gpu_interp = 0;
  gpu_subpixel = 1;
  hv_stale = 0;
  interp_rec_forget();
  gte_state([](void *, size_t) {}, 1);
  cpu_reset();
  hw_reset();
  vit_reset();
  fx_reset();
  gpu_set_scale(scale);
  return true;
}

// The benchmarks' snow course, built beside the tests in build_dir, with no
// frame recording; says so when the build has not made it.
inline bool bench_course(const char *build_dir, int scale) {
  const std::string path = std::string(build_dir) + "/tests/guest/fx_course.rom";
  bool absent = false;
  gpu_record = 0;
  if (course_machine(path, scale, &absent)) return true;
  if (absent) printf("piste de neige : %s absent\n", path.c_str());
  return false;
}
