/* A snow course seen from a camera pitched 8 degrees down that moves SPEED
   units forward each field. The ground is drawn as chunks of 4 x 4 cells
   (white Gouraud triangles with a gentle relief), each chunk with the
   camera's rotation and its own translation, far to near; a textured sign
   stands beside the track every 2400 units; a rider (a small box drawn at a
   fifth of the scale) stays in front of the camera; a flat 2-D panel is drawn
   last. One picture each field, two buffers at (0, 0) and (0, 256).

   The first 32 bytes of the disc's SBC1.BIN are written where the game's
   race overlays load, so the program is recognised as a race.

   Verdict words: 0 frames drawn. */
#include "zel_guest.h"

#define SPEED 40
#define TEX 0x80040000u
#define MODEL 0x80042000u /* chunk vertices: VXY, VZ */
#define RIDER 0x80043000u /* rider vertices */
#define SIGN 0x80043400u  /* sign vertices */
#define CELL 200
#define CHUNK 800
#define NV 5 /* vertices per chunk side */
#define GROUND 300
#define NEAR_Z 400
#define FAR_Z 6400
#define OVL 0x8005AEA8u

#include "gte_rom.h"

/* cos and sin of the pitch, 4096 = 1. */
static const int PC = 4056, PS = 570;

static void set_rot(int scale) { /* scale in 1/16 */
  int c = PC * scale / 16, s = PS * scale / 16, one = 4096 * scale / 16;
  CTC2((unsigned)(one & 0xFFFF), 0);
  CTC2(0u, 1); /* RT13 = 0, RT21 = 0 */
  CTC2((unsigned)(c & 0xFFFF) | (unsigned)(-s & 0xFFFF) << 16, 2);
  CTC2((unsigned)(s & 0xFFFF) << 16, 3); /* RT31 = 0, RT32 = s */
  CTC2((unsigned)(c & 0xFFFF), 4);
}

/* Translation = R (origin - camera), R the pitch about x. */
static void set_trans_world(int x, int y, int z) {
  CTC2((unsigned)x, 5);
  CTC2((unsigned)((PC * y - PS * z) >> 12), 6);
  CTC2((unsigned)((PS * y + PC * z) >> 12), 7);
}

static unsigned project(unsigned addr) {
  unsigned xy;
  __asm__ volatile("lwc2 $0, 0(%0)\n\tlwc2 $1, 4(%0)\n\tnop\n\tnop" ::"r"(addr));
  RTPS();
  MFC2(xy, 14);
  return xy;
}

/* Relief inside a chunk; its edges stay flat so neighbouring chunks meet. */
static int bump(int i, int j) {
  if (i == 0 || j == 0 || i == NV - 1 || j == NV - 1) return 0;
  return ((i * 7 + j * 13) % 5 - 2) * 12;
}

static void make_models(void) {
  volatile unsigned *m = (volatile unsigned *)MODEL;
  for (int j = 0; j < NV; j++)
    for (int i = 0; i < NV; i++) {
      int x = -CHUNK / 2 + i * CELL, y = bump(i, j), z = j * CELL;
      m[2 * (j * NV + i)] = (unsigned)(y & 0xFFFF) << 16 | (unsigned)(x & 0xFFFF);
      m[2 * (j * NV + i) + 1] = (unsigned)(z & 0xFFFF);
    }
  /* Rider: a box 200 wide, 300 tall, 120 deep, feet at y = 0 (model units). */
  volatile unsigned *r = (volatile unsigned *)RIDER;
  for (int k = 0; k < 8; k++) {
    int x = (k & 1) ? 100 : -100, y = (k & 2) ? 0 : -300, z = (k & 4) ? 60 : -60;
    r[2 * k] = (unsigned)(y & 0xFFFF) << 16 | (unsigned)(x & 0xFFFF);
    r[2 * k + 1] = (unsigned)(z & 0xFFFF);
  }
  /* Sign: a 300 x 200 panel standing on two legs' height. */
  volatile unsigned *g = (volatile unsigned *)SIGN;
  static const int sx[4] = {-150, 150, -150, 150}, sy[4] = {-400, -400, -200, -200};
  for (int k = 0; k < 4; k++) {
    g[2 * k] = (unsigned)(sy[k] & 0xFFFF) << 16 | (unsigned)(sx[k] & 0xFFFF);
    g[2 * k + 1] = 0;
  }
}

static void upload_texture(void) {
  gp0(0xA0000000);
  gp0(0 << 16 | 640);
  gp0(32 << 16 | 8);
  for (int y = 0; y < 32; y++)
    for (int w = 0; w < 4; w++) {
      unsigned word = 0;
      for (int k = 0; k < 8; k++) {
        int x = w * 8 + k;
        int i = ((x >> 2) + (y >> 2)) & 1 ? 1 : 2 + ((x + y) >> 3 & 1);
        word |= (unsigned)i << (4 * k);
      }
      gp0(word);
    }
  static const unsigned short clut[4] = {0x0000, 0x001F, 0x7C00, 0x03E0};
  gp0(0xA0000000);
  gp0(500 << 16 | 0);
  gp0(1 << 16 | 4);
  gp0(clut[0] | (unsigned)clut[1] << 16);
  gp0(clut[2] | (unsigned)clut[3] << 16);
}

static unsigned snow(int i, int j) {
  unsigned v = 196 + ((i * 5 + j * 3) & 15);
  return v | v << 8 | (v + 8) << 16;
}

static void draw_chunk(int ox, int oz, int cam) {
  set_trans_world(ox, GROUND, oz - cam);
  unsigned scr[NV * NV];
  for (int k = 0; k < NV * NV; k++) scr[k] = project(MODEL + 8 * k);
  for (int j = NV - 2; j >= 0; j--)
    for (int i = 0; i + 1 < NV; i++) {
      int k = j * NV + i;
      gp0(0x30000000 | snow(i, j));
      gp0(scr[k]);
      gp0(snow(i + 1, j));
      gp0(scr[k + 1]);
      gp0(snow(i, j + 1));
      gp0(scr[k + NV]);
      gp0(0x30000000 | snow(i + 1, j));
      gp0(scr[k + 1]);
      gp0(snow(i + 1, j + 1));
      gp0(scr[k + NV + 1]);
      gp0(snow(i, j + 1));
      gp0(scr[k + NV]);
    }
}

static void draw_sign(int ox, int oz, int cam) {
  set_trans_world(ox, GROUND, oz - cam);
  unsigned s[4];
  for (int k = 0; k < 4; k++) s[k] = project(SIGN + 8 * k);
  gp0(0x2C808080);
  gp0(s[0]);
  gp0(500u << 22 | 0u << 16 | 0x0000); /* CLUT (0, 500), u 0, v 0 */
  gp0(s[1]);
  gp0(0x000Au << 16 | 31); /* page (640, 0), 4-bit */
  gp0(s[2]);
  gp0(31 << 8);
  gp0(s[3]);
  gp0(31 << 8 | 31);
}

static void draw_rider(void) {
  set_rot(3); /* 3/16 of the scale */
  CTC2(0u, 5);
  CTC2(140u, 6);
  CTC2(520u, 7);
  unsigned s[8];
  for (int k = 0; k < 8; k++) s[k] = project(RIDER + 8 * k);
  static const unsigned char faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 2, 4, 6},
                                            {1, 3, 5, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}};
  for (int f = 0; f < 6; f++) {
    unsigned c = f & 1 ? 0x2020C0 : 0x3030E0;
    gp0(0x20000000 | c);
    gp0(s[faces[f][0]]);
    gp0(s[faces[f][1]]);
    gp0(s[faces[f][2]]);
    gp0(0x20000000 | c);
    gp0(s[faces[f][1]]);
    gp0(s[faces[f][3]]);
    gp0(s[faces[f][2]]);
  }
}

static void draw_frame(int buf, int cam) {
  int y0 = buf * 256;
  gp0(0xE1000000);
  gp0(0xE3000000 | (unsigned)y0 << 10);
  gp0(0xE4000000 | (unsigned)(y0 + 239) << 10 | 319);
  gp0(0xE5000000 | (unsigned)y0 << 11);
  gp0(0x02000000 | 0xE0C8B0); /* sky */
  gp0((unsigned)y0 << 16);
  gp0(240 << 16 | 320);

  CTC2(160u << 16, 24);
  CTC2(120u << 16, 25);
  CTC2(300u, 26);
  set_rot(16);
  int first = (cam + NEAR_Z + CHUNK - 1) / CHUNK, last = (cam + FAR_Z) / CHUNK;
  for (int r = last; r >= first; r--) {
    for (int c = -1; c <= 1; c++) draw_chunk(c * CHUNK, r * CHUNK, cam);
    if (r % 3 == 0) draw_sign(650, r * CHUNK, cam);
  }
  draw_rider();

  /* The HUD panel, drawn last. */
  gp0(0x60000000 | 0x2040F0);
  gp0(8 << 16 | 8);
  gp0(14 << 16 | 60);
}

void rom_main(void) {
  ZEL_R32(ZEL_I_MASK) = 0;
  static const char sig[33] = "SBC1 race overlay signature for ";
  for (int i = 0; i < 32; i++) ((volatile char *)OVL)[i] = sig[i];
  gp1(0x00000000);
  gp1(0x08000001);                  /* 320 wide */
  gp1(0x07000000 | 256 << 10 | 16); /* 240 lines */
  gp1(0x03000000);
  upload_texture();
  make_models();
  for (int frame = 0;; frame++) {
    int buf = frame & 1;
    draw_frame(buf, frame * SPEED);
    ZEL_VERDICTS[0] = frame + 1;
    vblank();
    gp1(0x05000000 | (unsigned)(buf * 256) << 10);
  }
}
