// Runs of a pass handed out to its parts (the surface post pass's grid rows
// and colour units): each part starts with a range of neighbouring runs of
// its own, taken from the front (neighbours overlap in the rows they read,
// so the part finds them still in its processor's cache), and once its
// range is empty takes from the back of the range with the most left. A
// part that loses its processor holds back only the run it is on, as with
// one shared counter.
#pragma once
#include <atomic>

#include "core/types.h"
#include "enhance/line.h"

enum { SPLIT_MAX = 16 };

struct RunSplit {
  LineAlone<std::atomic<u64>> r[SPLIT_MAX];  // next | end << 32
  int n;
};

// Runs 0..runs-1 over `parts` ranges (1 to SPLIT_MAX; more parts share the
// last ranges' runs by taking from the back). Before the pass's job.
inline void split_init(RunSplit &s, int runs, int parts) {
  s.n = parts < 1 ? 1 : parts > SPLIT_MAX ? SPLIT_MAX : parts;
  if (runs < 0) runs = 0;
  for (int i = 0; i < s.n; i++) {
    const u64 lo = (u64)runs * i / s.n, hi = (u64)runs * (i + 1) / s.n;
    s.r[i].v.store(lo | hi << 32, std::memory_order_relaxed);
  }
}

// The next run for part p, or -1 once every run is taken.
inline int split_take(RunSplit &s, int p) {
  if (p >= 0 && p < s.n) {
    std::atomic<u64> &a = s.r[p].v;
    for (u64 c = a.load(std::memory_order_relaxed); (u32)c < (u32)(c >> 32);)
      if (a.compare_exchange_weak(c, c + 1, std::memory_order_relaxed)) return (int)(u32)c;
  }
  for (;;) {
    int best = -1;
    u32 most = 0;
    for (int i = 0; i < s.n; i++) {
      const u64 c = s.r[i].v.load(std::memory_order_relaxed);
      const u32 lo = (u32)c, hi = (u32)(c >> 32);
      if (hi > lo && hi - lo > most) most = hi - lo, best = i;
    }
    if (best < 0) return -1;
    std::atomic<u64> &a = s.r[best].v;
    for (u64 c = a.load(std::memory_order_relaxed); (u32)c < (u32)(c >> 32);)
      if (a.compare_exchange_weak(c, c - (1ull << 32), std::memory_order_relaxed)) return (int)(u32)(c >> 32) - 1;
  }
}
