/* A rotating textured cube over a shaded sky, a semi-transparent bar and a
   line: vertices projected by the geometry coprocessor (RTPS), primitives
   sorted into an ordering table and sent by linked-list DMA, the texture
   uploaded by block DMA. Two buffers at (0, 0) and (0, 256), shown in turn
   at each vertical blank. Everything is integer and fixed, so the picture
   of a given frame never changes. */
#include "zel_guest.h"

#define TEX 0x80040000u  /* 64 x 64 4-bit texture, 8 words a row */
#define OT 0x80050000u   /* ordering table, OT_N words */
#define PK 0x80060000u   /* primitive packets */
#define OT_N 256
#define S 400            /* half the cube's edge */

#include "gte_rom.h"

static void dma2(unsigned madr, unsigned bcr, unsigned chcr) {
  ZEL_R32(ZEL_DPCR) |= 8u << 8;
  ZEL_R32(ZEL_DMA_MADR(2)) = madr;
  ZEL_R32(ZEL_DMA_BCR(2)) = bcr;
  ZEL_R32(ZEL_DMA_CHCR(2)) = chcr;
  while (ZEL_R32(ZEL_DMA_CHCR(2)) & (1u << 24)) {
  }
}

static volatile unsigned *const ot = (volatile unsigned *)OT;
static volatile unsigned *pk;

/* Adds a packet of n words to slot z of the ordering table. */
static volatile unsigned *packet(int z, int n) {
  volatile unsigned *p = pk;
  if (z < 0) z = 0;
  if (z > OT_N - 1) z = OT_N - 1;
  p[0] = (unsigned)n << 24 | (ot[z] & 0xFFFFFF);
  ot[z] = (ot[z] & 0xFF000000) | ((unsigned)p & 0xFFFFFF);
  pk += n + 1;
  return p + 1;
}

static unsigned vxy(int x, int y) { return (unsigned)(y & 0xFFFF) << 16 | (unsigned)(x & 0xFFFF); }

static void upload_texture(void) {
  volatile unsigned *t = (volatile unsigned *)TEX;
  for (int y = 0; y < 64; y++)
    for (int w = 0; w < 8; w++) {
      unsigned word = 0;
      for (int k = 0; k < 8; k++) {
        int x = w * 8 + k;
        int i = (((x >> 3) + (y >> 3)) & 1) ? 1 + (((x ^ y) >> 3) & 3) : 8 + (((x * x + y * y) >> 9) & 7);
        if ((x - 32) * (x - 32) + (y - 32) * (y - 32) < 64) i = 5;
        word |= (unsigned)i << (4 * k);
      }
      t[y * 8 + w] = word;
    }
  gp0(0xA0000000);
  gp0(0 << 16 | 640);
  gp0(64 << 16 | 16);
  dma2(TEX, 32u << 16 | 16, 0x01000201);
  /* CLUT at (0, 500), below both buffers: entry 0 stays transparent. */
  static const unsigned short clut[16] = {0x0000, 0x7FFF, 0x5EF7, 0x3DEF, 0x2108, 0x03FF, 0x0000, 0x0000,
                                          0x001F, 0x00DF, 0x01BF, 0x029F, 0x037F, 0x03F0, 0x7C10, 0x4210};
  gp0(0xA0000000);
  gp0(500 << 16 | 0);
  gp0(1 << 16 | 16);
  for (int i = 0; i < 16; i += 2) gp0(clut[i] | (unsigned)clut[i + 1] << 16);
}

static const unsigned char faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 6, 2},
                                          {1, 5, 3, 7}, {4, 5, 0, 1}, {2, 3, 6, 7}};

static void draw_frame(int buf, int c1, int s1, int c2, int s2) {
  int y0 = buf * 256;
  for (int i = 0; i < OT_N; i++) ot[i] = i ? (unsigned)(OT + 4 * (i - 1)) & 0xFFFFFF : 0x00FFFFFF;
  pk = (volatile unsigned *)PK;

  /* Rotation about y by (c1, s1), then about x by (c2, s2), 4096 = 1. */
  int m[9] = {c1, (s1 * s2) >> 12, (s1 * c2) >> 12, 0, c2, -s2, -s1, (c1 * s2) >> 12, (c1 * c2) >> 12};
  CTC2((unsigned)(m[0] & 0xFFFF) | (unsigned)m[1] << 16, 0);
  CTC2((unsigned)(m[2] & 0xFFFF) | (unsigned)m[3] << 16, 1);
  CTC2((unsigned)(m[4] & 0xFFFF) | (unsigned)m[5] << 16, 2);
  CTC2((unsigned)(m[6] & 0xFFFF) | (unsigned)m[7] << 16, 3);
  CTC2((unsigned)m[8], 4);
  CTC2(0, 5);
  CTC2(0, 6);
  CTC2(1800, 7);
  CTC2(160u << 16, 24);
  CTC2(120u << 16, 25);
  CTC2(300, 26);

  int sx[8], sy[8], sz[8];
  for (int i = 0; i < 8; i++) {
    int x = (i & 1) ? S : -S, y = (i & 2) ? S : -S, z = (i & 4) ? S : -S;
    unsigned xy, z3;
    MTC2(vxy(x, y), 0);
    MTC2((unsigned)(z & 0xFFFF), 1);
    RTPS();
    MFC2(xy, 14);
    MFC2(z3, 19);
    sx[i] = (short)(xy & 0xFFFF);
    sy[i] = (short)(xy >> 16);
    sz[i] = (int)z3;
  }

  for (int f = 0; f < 6; f++) {
    const unsigned char *v = faces[f];
    int cross = (sx[v[1]] - sx[v[0]]) * (sy[v[2]] - sy[v[0]]) - (sy[v[1]] - sy[v[0]]) * (sx[v[2]] - sx[v[0]]);
    if (cross <= 0) continue;
    int z = (sz[v[0]] + sz[v[1]] + sz[v[2]] + sz[v[3]]) >> 5;
    volatile unsigned *p = packet(z, 12);
    static const unsigned uv[4] = {0x0000, 0x003F, 0x3F00, 0x3F3F};
    for (int k = 0; k < 4; k++) {
      int i = v[k];
      unsigned r = 80 + 48 * (i & 1) + 8 * f, g = 80 + 48 * ((i >> 1) & 1), b = 80 + 48 * ((i >> 2) & 1);
      unsigned col = r | g << 8 | b << 16;
      p[3 * k] = k == 0 ? 0x3C000000 | col : col;
      p[3 * k + 1] = vxy(sx[i], sy[i]);
      p[3 * k + 2] = uv[k] | (k == 0 ? 0x7D00u << 16 : k == 1 ? 0x000Au << 16 : 0);
    }
  }

  /* Sky: a shaded quad at the back. */
  volatile unsigned *p = packet(OT_N - 1, 8);
  p[0] = 0x38000000 | 0x603010;
  p[1] = vxy(0, 0);
  p[2] = 0x603010;
  p[3] = vxy(320, 0);
  p[4] = 0x100804;
  p[5] = vxy(0, 240);
  p[6] = 0x201008;
  p[7] = vxy(320, 240);
  /* A semi-transparent bar (additive) and a shaded line along its top. */
  p = packet(0, 3);
  p[0] = 0x62000000 | 0x202060;
  p[1] = vxy(10, 200);
  p[2] = 24 << 16 | 300;
  p = packet(0, 4);
  p[0] = 0x500000FF;
  p[1] = vxy(10, 199);
  p[2] = 0xFF0000;
  p[3] = vxy(309, 199);

  gp0(0xE1000200 | 0x20);           /* dithering, additive mode for the bar */
  gp0(0xE3000000 | (unsigned)y0 << 10);
  gp0(0xE4000000 | (unsigned)(y0 + 239) << 10 | 319);
  gp0(0xE5000000 | (unsigned)y0 << 11);
  gp0(0x02000000);                  /* clear the buffer */
  gp0((unsigned)y0 << 16);
  gp0(240 << 16 | 320);
  dma2(OT + 4 * (OT_N - 1), 0, 0x01000401);
}

void rom_main(void) {
  ZEL_R32(ZEL_I_MASK) = 0;
  gp1(0x00000000);
  gp1(0x08000001);                  /* 320 wide */
  gp1(0x07000000 | 256 << 10 | 16); /* 240 lines */
  gp1(0x03000000);
  upload_texture();
  int c1 = 4096, s1 = 0, c2 = 3784, s2 = 1567; /* x tilted by 22.5 degrees */
  for (int frame = 0;; frame++) {
    int buf = frame & 1;
    draw_frame(buf, c1, s1, c2, s2);
    ZEL_VERDICTS[0] = frame + 1;
    vblank();
    gp1(0x05000000 | (unsigned)(buf * 256) << 10);
    /* about 4 degrees a frame about y */
    int nc = (c1 * 4086 - s1 * 286) >> 12, ns = (s1 * 4086 + c1 * 286) >> 12;
    c1 = nc;
    s1 = ns;
  }
}
