// Time of the geometry coprocessor's busiest commands, the perspective
// projections with their precise-cache store included: what the commands
// cost the emulation while the cache keeper keeps up with them (a command
// waits for a keeper that lags behind), and, last, without a keeper, as on a
// machine of one processor.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/machine.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"

// A model of 4096 triangles drawn once per frame: vertex words spread over
// a part of the screen, as a real frame's are.
static u32 model_xy[4096 * 3], model_z[4096 * 3];

static void model_build(void) {
  for (u32 k = 0; k < 4096 * 3; k++) {
    const u32 h = k * 0x9E3779B1u;
    model_xy[k] = (((h >> 4) & 0x3FF) - 512) & 0xFFFF;
    model_xy[k] |= (((h >> 14) & 0x3FF) - 512) << 16;
    model_z[k] = ((h >> 22) & 0x3FF) - 512;
  }
}

// Nanoseconds per iteration of: new inputs, then the command (word 0: none).
// crowded: the three vertices of a command and the next commands' land on
// one or two screen words (a far object collapsing into a pixel), so every
// store goes to the bucket the previous one just changed.
static double ns_per_iteration(u32 word, bool from_memory, bool crowded, int count) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < count; i++) {
    for (int r = 0; r < 6; r += 2) {
      if (crowded) {
        gte_write_data(r, (u32)((i * 7 + r * 13) & 0x3FF) | (u32)((i * 3 + r) & 0x3FF) << 16);
        gte_write_data(r + 1, (u32)((i * 5 + r) & 0x7FF));
      } else {
        const int k = (i & 0xFFF) * 3 + r / 2;
        gte_write_data(r, model_xy[k]);
        gte_write_data(r + 1, model_z[k]);
      }
      if (from_memory) gte_vsrc(r, 0x80100000u + (u32)(i & 0xFFF) * 24 + r * 4);
    }
    if (word) gte_command(word);
    if ((i & 0xFFF) == 0xFFF) {
      gpu_flips++;
      zel_mach->vblank_count++;
    }
  }
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / count;
}

int main() {
  const u32 ctrl[32] = {0x0F800100, 0x00000200, 0x0F8000C0, 0xFF800010, 0x0000F000, 100, -50u, 3000,
                        0x08000400, 0x0200F000, 0x10000800, 0x0000F800, 0x00000C00, 200, 300, 400,
                        0x10000C00, 0x00000800, 0x08001000, 0x0C000400, 0x00000800, 0xFF, 0x80, 0x40,
                        160u << 16, 120u << 16, 300, 0xFFFFF000, 0x01400000, 0x155, 0x100, 0};
  for (int i = 0; i < 32; i++) gte_write_ctrl(i, ctrl[i]);
  gte_write_data(6, 0x30808080);
  gte_write_data(8, 0x800);
  // ZEL_GTE_BENCH_N: fewer iterations, for a run under an instruction counter.
  const char *env = getenv("ZEL_GTE_BENCH_N");
  const int n = env && atoi(env) > 0 ? atoi(env) : 2000000;
  model_build();
  struct {
    const char *name;
    u32 word;
    bool mem, crowded;
    double goal;
    bool keeper = true;  // false: the commands keep the precise cache themselves
  } runs[] = {{"RTPT, source known", 0x80030, true, false, 60},
              {"RTPT, source unknown", 0x80030, false, false, 0},
              {"RTPS", 0x80001, true, false, 0},
              {"NCDT", 0x80016, false, false, 0},
              {"MVMVA", 0x80012, false, false, 10},
              {"RTPT, one screen word", 0x80030, true, true, 0},
              {"RTPT, known, no keeper", 0x80030, true, false, 0, false}};
  // The command's own time: the loop that only writes the inputs is timed
  // too and taken off; best of three.
  // ZEL_GTE_BENCH_ROW: only the rows whose name starts so.
  const char *only = getenv("ZEL_GTE_BENCH_ROW");
  for (auto &r : runs) {
    if (only && strncmp(r.name, only, strlen(only)) != 0) continue;
    gte_use_keeper(r.keeper);
    double best = 1e9;
    for (int k = 0; k < 3; k++) {
      double with = ns_per_iteration(r.word, r.mem, r.crowded, n), without = ns_per_iteration(0, r.mem, r.crowded, n);
      if (with - without < best) best = with - without;
    }
    if (r.goal > 0)
      printf("%-22s %7.1f ns/command   ROW goal <= %.0f ns\n", r.name, best, r.goal);
    else
      printf("%-22s %7.1f ns/command\n", r.name, best);
  }
  return 0;
}
