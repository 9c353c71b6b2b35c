/* The benchmark's work of other shapes (see shapes.h). */
#include "shapes.h"

/* Runs one of five workloads for a number of rounds and folds each round's result into a hash.
   Every workload takes its data from one shared generator, which restarts on each call, so a shape
   and round count give the same hash every time. The checksum and copy rounds share the byte
   buffer, and each refills it before reading it. */
struct rec {
  unsigned key;
  short a, b;
  unsigned char tag[4];
};

static struct rec recs[512];
static unsigned char bytes[8192];
static unsigned words_a[2048], words_b[2048];
static unsigned seed = 12345;

static unsigned next(void) {
  /* Shifts and exclusive-ors would stay at zero for ever from a zero state, so the seed must start
     nonzero. */
  seed ^= seed << 13;
  seed ^= seed >> 17;
  seed ^= seed << 5;
  return seed;
}

static unsigned sort_round(void) {
  for (int i = 0; i < 512; i++) {
    recs[i].key = next() & 0xFFFFF;
    recs[i].a = (short)i;
  }
  for (int i = 1; i < 512; i++) {
    struct rec r = recs[i];
    int j = i - 1;
    /* The strict comparison stops at an equal key, so records with the same key keep their order. */
    while (j >= 0 && recs[j].key > r.key) {
      recs[j + 1] = recs[j];
      j--;
    }
    recs[j + 1] = r;
  }
  return recs[0].key + recs[511].key + (unsigned)recs[256].a;
}

static unsigned checksum_round(void) {
  for (int i = 0; i < 8192; i += 4) {
    unsigned v = next();
    bytes[i] = (unsigned char)v;
    bytes[i + 1] = (unsigned char)(v >> 8);
    bytes[i + 2] = (unsigned char)(v >> 16);
    bytes[i + 3] = (unsigned char)(v >> 24);
  }
  unsigned a = 1, b = 0;
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < 8192; i++) {
      /* Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of the
         result. */
      a = (a + bytes[i]) % 65521u;
      b = (b + a) % 65521u;
    }
  return b << 16 | a;
}

static unsigned copy_round(void) {
  unsigned h = 0;
  for (int k = 0; k < 16; k++) {
    unsigned v = next();
    for (int i = 0; i < 2048; i++) words_a[i] = v + (unsigned)i;
    for (int i = 0; i < 2048; i++) words_b[i] = words_a[2047 - i];
    unsigned char *d = bytes, *s = (unsigned char *)words_b;
    for (int i = 0; i < 8192; i++) d[i] = s[i];
    h += words_b[k] + bytes[k * 7];
  }
  return h;
}

static unsigned fib(unsigned n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

static unsigned ackermann_like(unsigned m, unsigned n) {
  if (m == 0) return n + 1;
  if (n == 0) return ackermann_like(m - 1, 1);
  return ackermann_like(m - 1, ackermann_like(m, n - 1));
}

/* With m = 2 the second function works out to 2n + 3, so n from 40 to 47 gives 83 to 97; fib(18)
   adds 2584. */
static unsigned recurse_round(void) { return fib(18) + ackermann_like(2, 40 + (next() & 7)); }

/* A little stack machine: its program sums and mixes a counter. */
static unsigned switch_round(void) {
  static const unsigned char prog[] = {0, 1, 2, 3, 4, 5, 6, 7, 1, 3, 5, 2, 4, 6, 0, 8};
  /* Each 16-step pass pushes twice and pops once, so sp climbs by one a pass; masking with 7 wraps
     it round the eight slots. */
  unsigned st[8] = {0}, sp = 0, acc = next() & 0xFF;
  for (int steps = 0; steps < 20000; steps++) {
    switch (prog[steps & 15]) {
      case 0: st[sp++ & 7] = acc; break;
      case 1: acc += 7; break;
      case 2: acc ^= acc << 3; break;
      case 3: acc = acc * 5 + 1; break;
      case 4: acc -= st[(sp - 1) & 7]; break;
      case 5: acc >>= 1; break;
      case 6: if (acc & 1) acc += 3; else acc -= 1; break;
      case 7: st[sp & 7] ^= acc; break;
      default: sp--; acc += st[sp & 7]; break;
    }
  }
  return acc;
}

unsigned shape_kernel(int shape, unsigned n) {
  unsigned h = 0;
  seed = 12345;
  for (unsigned i = 0; i < n; i++) {
    switch (shape) {
      case SHAPE_SORT: h += sort_round(); break;
      case SHAPE_CHECKSUM: h += checksum_round(); break;
      case SHAPE_COPY: h += copy_round(); break;
      case SHAPE_RECURSE: h += recurse_round(); break;
      default: h += switch_round(); break;
    }
    /* Multiplying between rounds makes the hash depend on the order of the round results, not just
       their sum. */
    h = h * 31u + 7u;
  }
  return h;
}
