/* One shape of the benchmark's work inside the console (SHAPE chosen at
   build time): its result goes to the mailbox. */
#include "shapes.h"

int main(void) { return (int)shape_kernel(SHAPE, SHAPE_ROUNDS); }
