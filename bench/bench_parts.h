// The participant counts a bench runs: 1, 2 and 8 by default (or for "0"),
// else the one count asked for, any of the pool's 1 to 15 (a 4-core
// machine is the common case).
#pragma once
#include <cstdlib>

enum { BENCH_PARTS_MAX = 15 };

// Fills out (room for 3) and gives how many; -1 for a word that is no count
// from 0 to 15.
inline int bench_parts(const char *word, int out[3]) {
  long n = 0;
  if (word) {
    char *end;
    n = strtol(word, &end, 10);
    if (end == word || *end || n < 0 || n > BENCH_PARTS_MAX) return -1;
  }
  if (n == 0) {
    out[0] = 1, out[1] = 2, out[2] = 8;
    return 3;
  }
  out[0] = (int)n;
  return 1;
}
