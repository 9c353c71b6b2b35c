/* Compute-heavy guest work for the translated-block benchmark: the same
   source runs in the console, under qemu-mipsel and natively. */
#include "kernel.h"

/* Runs a multiply-and-add fill, one bubble pass and an 8 x 8 matrix product per iteration, folding
   the values into one hash. The array outlives a call, so equal results need equal starting
   contents, which the reset gives. */
static unsigned buf[1024];
static short m[3][64];

void kernel_reset(void) {
  for (int i = 0; i < 1024; i++) buf[i] = 0;
  for (int i = 0; i < 3 * 64; i++) m[i / 64][i % 64] = 0;
}

unsigned kernel(unsigned n) {
  unsigned h = 2166136261u;
  for (unsigned it = 0; it < n; it++) {
    for (int i = 0; i < 1024; i++) {
      buf[i] = buf[i] * 1103515245u + 12345u + h;
      h = (h ^ buf[i]) * 16777619u;
    }
    for (int i = 1; i < 1024; i++)
      if (buf[i - 1] > buf[i]) {
        unsigned t = buf[i];
        buf[i] = buf[i - 1];
        buf[i - 1] = t;
      }
    for (int i = 0; i < 64; i++) {
      /* The shifts leave 12 and 11 bits, so eight products total at most 67,059,720 and fit int. */
      m[0][i] = (short)(buf[i] >> 20);
      m[1][i] = (short)(buf[i + 64] >> 21);
    }
    for (int r = 0; r < 8; r++)
      for (int c = 0; c < 8; c++) {
        int s = 0;
        for (int k = 0; k < 8; k++) s += m[0][r * 8 + k] * m[1][k * 8 + c];
        m[2][r * 8 + c] = (short)(s >> 8);
        h += (unsigned)s;
      }
  }
  return h;
}
