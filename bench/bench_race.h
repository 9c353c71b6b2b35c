// What the race benchmarks share: guest RAM stores for laying out a state,
// a clock in seconds, and a second overlay map that moves the routines,
// globals and rider fields (to weigh one engine routine under two maps).
// Include after readable/race/engine.h.
#pragma once
#include <chrono>
#include <cstring>

#include "core/machine.h"

static inline double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
static inline void put32(u32 a, u32 v) { memcpy(zel_mach->ram + (a & 0x1FFFFC), &v, 4); }
static inline void put16(u32 a, u16 v) { memcpy(zel_mach->ram + (a & 0x1FFFFE), &v, 2); }

struct BenchMapRows : race::OverlayBase {
  static constexpr race::MapRun fn_runs[] = {{0x8005B000, 0x80090000, 0x400}};
  static constexpr race::MapRun gl_runs[] = {{0x80080000, 0x80098000, 0x2000}};
  static constexpr race::MapRun rf_runs[] = {{0, 2044, 0}, {2044, race::rr::SIZE, 16}};
  static constexpr race::MapTable fns{nullptr, 0, fn_runs, 1, false, 0, 0};
  static constexpr race::MapTable gls{nullptr, 0, gl_runs, 1, false, 0, 0};
  static constexpr race::MapTable rfs{nullptr, 0, rf_runs, 2, false, 0, 0};
};
using BenchOv = race::Overlay<BenchMapRows>;
