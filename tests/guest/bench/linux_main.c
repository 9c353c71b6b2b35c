/* The kernel as a Linux program for qemu-mipsel. */
#include <stdio.h>

#include "kernel.h"

int main(void) {
  printf("%08x\n", kernel(BENCH_ITERATIONS));
  return 0;
}
