#ifndef BENCH_KERNEL_H
#define BENCH_KERNEL_H
#define BENCH_ITERATIONS 2000
#ifdef __cplusplus
extern "C" {
#endif
unsigned kernel(unsigned n);
/* Its buffers as a program starts with them, so that a host running it
   again does the work the console's run does (unused in the console). */
void kernel_reset(void);
#ifdef __cplusplus
}
#endif
#endif
