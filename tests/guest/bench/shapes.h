#ifndef BENCH_SHAPES_H
#define BENCH_SHAPES_H
/* Guest work of other shapes than the compute kernel's, for the
   translated-block benchmark: each runs in the console, under qemu-mipsel
   and natively from the same source. */
enum {
  SHAPE_SORT,      /* insertion sort over 12-byte records */
  SHAPE_CHECKSUM,  /* a byte at a time */
  SHAPE_COPY,      /* block copy and fill, words and bytes */
  SHAPE_RECURSE,   /* a recursive function */
  SHAPE_SWITCH,    /* a switch-driven interpreter loop */
  SHAPE_COUNT
};
#ifdef __cplusplus
extern "C"
#endif
unsigned shape_kernel(int shape, unsigned n);
/* Rounds of each shape per run, so that a run takes about as long as the
   compute kernel's. */
#define SHAPE_ROUNDS 40
#endif
