// A readable function called the way the dispatcher calls it, for the
// benchmarks: a0-a3 and then the stack words of a fresh frame near the top
// of RAM, a return address no routine uses; gives v0.
#pragma once
#include <cstddef>
#include <cstring>
#include <vector>

#include "core/game.h"
#include "core/machine.h"

static inline u32 bench_call(const GameEntry *e, const u32 *args, size_t n) {
  Cpu &c = zel_mach->cpu;
  c.r[29] = 0x801FFF00;
  for (size_t k = 0; k < n; k++) {
    if (k < 4) {
      c.r[4 + k] = args[k];
    } else {
      u32 v = args[k];
      memcpy(zel_mach->ram + ((c.r[29] + 16 + 4 * (u32)(k - 4)) & 0x1FFFFC), &v, 4);
    }
  }
  c.r[31] = 0x80001F00;
  c.pc = e->addr;
  game_run_entry(e);
  return c.r[2];
}

static inline u32 bench_call(const GameEntry *e, const std::vector<u32> &args) {
  return bench_call(e, args.data(), args.size());
}
