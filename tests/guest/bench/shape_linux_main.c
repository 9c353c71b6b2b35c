/* The shapes as a Linux program for qemu-mipsel: shape_linux SHAPE [RUNS]
   runs that shape the number of times given, so that timing two counts
   removes the start-up. */
#include <stdio.h>
#include <stdlib.h>

#include "shapes.h"

int main(int argc, char **argv) {
  int shape = argc > 1 ? atoi(argv[1]) : 0;
  int reps = argc > 2 ? atoi(argv[2]) : 1;
  unsigned h = 0;
  for (int i = 0; i < reps; i++) h ^= shape_kernel(shape, SHAPE_ROUNDS);
  printf("%08x\n", h);
  return 0;
}
