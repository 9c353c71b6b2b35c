/* The kernel as a Linux program for qemu-mipsel: kernel_linux [RUNS] runs it
   that many times (2 by default), each from the buffers the console's run
   starts with, and prints the result and the best run's seconds. The first
   run also pays for qemu-mipsel's translation of the code, as the start-up
   does: it is left out of the best when there are others, the way the host
   sides time runs of code translated or compiled beforehand. */
#include <stdio.h>
#include <stdlib.h>

#include "kernel.h"
#include "linux_clock.h"

int main(int argc, char **argv) {
  int runs = argc > 1 ? atoi(argv[1]) : 2;
  unsigned h = 0;
  double best = 1e9;
  for (int i = 0; i < runs; i++) {
    kernel_reset();
    double t0 = bench_now();
    h = kernel(BENCH_ITERATIONS);
    double t = bench_now() - t0;
    if ((i > 0 || runs == 1) && t < best) best = t;
  }
  printf("%08x %.9f\n", h, best);
  return 0;
}
