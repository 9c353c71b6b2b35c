// The participant counts a bench runs: 1, 2 and 8 by default (or for "0"),
// else the counts asked for, one or a list ("4", "1,4,8"), each any of the
// pool's 1 to 15 (a 4-core machine is the common case).
#pragma once
#include <cstdlib>

enum { BENCH_PARTS_MAX = 15 };

// Fills out (room for BENCH_PARTS_MAX) and gives how many; -1 for a word
// that is no such count or list.
inline int bench_parts(const char *word, int out[BENCH_PARTS_MAX]) {
  if (!word || (word[0] == '0' && !word[1])) {
    out[0] = 1, out[1] = 2, out[2] = 8;
    return 3;
  }
  int n = 0;
  for (const char *c = word;;) {
    char *end;
    long v = strtol(c, &end, 10);
    if (end == c || v < 1 || v > BENCH_PARTS_MAX || n == BENCH_PARTS_MAX) return -1;
    out[n++] = (int)v;
    if (!*end) return n;
    if (*end != ',') return -1;
    c = end + 1;
  }
}
