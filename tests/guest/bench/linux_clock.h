/* Seconds of the guest's monotonic clock, for the Linux runners' own timing
   of each run (qemu-mipsel passes the clock through from the host). */
#ifndef BENCH_LINUX_CLOCK_H
#define BENCH_LINUX_CLOCK_H
#include <time.h>

static double bench_now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}
#endif
