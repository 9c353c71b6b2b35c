/* The shapes as a Linux program for qemu-mipsel: shape_linux SHAPE [RUNS]
   runs that shape that many times (2 by default) and prints its result and
   the best run's seconds, the first run left out as the kernel's runner
   does (it pays for qemu-mipsel's translation of the code). */
#include <stdio.h>
#include <stdlib.h>

#include "linux_clock.h"
#include "shapes.h"

int main(int argc, char **argv) {
  int shape = argc > 1 ? atoi(argv[1]) : 0;
  int runs = argc > 2 ? atoi(argv[2]) : 2;
  unsigned h = 0;
  double best = 1e9;
  for (int i = 0; i < runs; i++) {
    double t0 = bench_now();
    h = shape_kernel(shape, SHAPE_ROUNDS);
    double t = bench_now() - t0;
    if ((i > 0 || runs == 1) && t < best) best = t;
  }
  printf("%08x %.9f\n", h, best);
  return 0;
}
