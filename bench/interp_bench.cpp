// Cost of one in-between picture on the moving-mesh ROM (832 textured, shaded
// triangles filling a 320 x 240 display, a new picture every second field):
// the picture half-way between the last two frames drawn from the records,
// alone and converted into the frame picture, at x2 and x4 with 1 and 8
// participants. Wall clock, as the drawing runs on several threads; best and
// median of 60 pictures, each after a new field; then the mean parts of the
// drawing, beside the live copy's drawing of one frame of the same program.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_clock.h"
#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "graphics/gpu.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "shell/capture.h"
#include "shell/frame.h"
#include "tests/rom_firmware.h"

namespace {

int mesh_load(const char *build) {
  char path[4096];
  snprintf(path, sizeof path, "%s/tests/guest/interp_mesh.rom", build);
  bool absent;
  if (!rom_firmware(path, &absent)) {
    if (absent) printf("maillage mobile : %s absent\n", path);
    return 0;
  }
  gpu_set_scale(1);
  gpu_interp = 1;
  interp_rec_forget();
  cpu_reset();
  hw_reset();
  return 1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  const char *build = argc > 1 ? argv[1] : "build";
  printf("in-between picture, moving mesh, ms (best / median of 60)\n");
  printf("  %-6s %-13s %-22s %-22s\n", "scale", "participants", "drawn (render)", "picture (grab_at)");
  for (int s : {2, 4})
    for (int parts : {1, 8}) {
      if (!mesh_load(build)) return 0;
      pool_fix_participants(parts);
      gpu_set_scale(s);
      for (int i = 0; i < 12; i++) frame_run();
      std::vector<double> render, pic;
      int slid = 0;
      memset(gpu_perf, 0, sizeof gpu_perf);
      u32 flips = gpu_flips;
      for (int i = 0; i < 60; i++) {
        gpu_perf_on = 1;
        frame_run();
        gpu_perf_on = 0;
        u32 field, period;
        if (gpu_interp_info(&field, &period) != 1) continue;
        int x, y;
        double t0 = wall_ms();
        gpu_perf_on = 1;
        gpu_interp_render(0.5, &x, &y);
        gpu_perf_on = 0;
        double t1 = wall_ms();
        grab_at(0, 0.5);
        double t2 = wall_ms();
        slid += interp_back > 0;
        render.push_back(t1 - t0);
        pic.push_back(t2 - t1);
      }
      if (render.empty()) {
        printf("  x%d: no in-between picture could be made\n", s);
        continue;
      }
      double n = (double)render.size();
      printf("  x%-5d %-13d %7.3f / %-12.3f %7.3f / %-12.3f (%d of %zu slid)\n", s, parts,
             *std::min_element(render.begin(), render.end()), median(render),
             *std::min_element(pic.begin(), pic.end()), median(pic), slid, render.size());
      printf("         mean of the drawing: preparation %.3f, background %.3f, recognition %.3f, drawing %.3f; "
             "the live copy's drawing of a frame: %.3f\n",
             gpu_perf[2] / n, gpu_perf[3] / n, gpu_perf[4] / n, gpu_perf[5] / n,
             gpu_perf[1] / (gpu_flips - flips ? gpu_flips - flips : 1));
    }
  pool_fix_participants(0);
  gpu_set_scale(1);
  return 0;
}
