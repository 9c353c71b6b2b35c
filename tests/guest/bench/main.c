/* The kernel inside the console: its result goes to the mailbox. */
#include "kernel.h"

int main(void) { return (int)kernel(BENCH_ITERATIONS); }
