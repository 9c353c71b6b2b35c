#ifndef BENCH_KERNEL_H
#define BENCH_KERNEL_H
#define BENCH_ITERATIONS 2000
#ifdef __cplusplus
extern "C"
#endif
unsigned kernel(unsigned n);
#endif
