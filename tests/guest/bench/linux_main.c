/* The kernel as a Linux program for qemu-mipsel: run it the number of times
   given (1 by default), so that timing two counts removes the start-up. */
#include <stdio.h>
#include <stdlib.h>

#include "kernel.h"

int main(int argc, char **argv) {
  int reps = argc > 1 ? atoi(argv[1]) : 1;
  unsigned h = 0;
  for (int i = 0; i < reps; i++) h ^= kernel(BENCH_ITERATIONS);
  printf("%08x\n", h);
  return 0;
}
