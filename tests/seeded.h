// The tests' repeatable random sequence: xorshift32 from a chosen seed, so a
// failing case comes back the same on every run and every machine.
#pragma once
#include "core/types.h"

struct Rng {
  u32 s = 0x2545F491;
  u32 next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  // A value in [lo, hi].
  int range(int lo, int hi) { return lo + (int)(next() % (u32)(hi - lo + 1)); }
  // A value in [0, n).
  u32 below(u32 n) { return next() % n; }
};
