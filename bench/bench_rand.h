// The benchmarks' test-data generator: a xorshift whose sequence is the
// same on every run, so figures compare between runs. Set bench_rng to
// restart it from another seed.
#pragma once
#include "core/types.h"

inline u32 bench_rng = 2463534242u;

inline u32 rnd() {
  bench_rng ^= bench_rng << 13;
  bench_rng ^= bench_rng >> 17;
  bench_rng ^= bench_rng << 5;
  return bench_rng;
}
