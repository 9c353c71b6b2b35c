/* A textured, shaded plane of 26 x 16 quads tilted away from the viewer,
   projected by the geometry coprocessor from model vertices loaded with
   LWC2 (so every projected vertex has an identity), covering the whole
   320 x 240 display. Each game frame the plane slides STEP units to the
   right (only its translation changes) and the picture changes every second
   vertical blank: 25 pictures a second at 50 Hz. Each frame starts with a
   full-screen clear and ends with a flat 2-D rectangle over the plane.
   Two buffers at (0, 0) and (0, 256), shown in turn.

   Verdict words: 0 frames drawn, 1 index of the frame on screen. */
#include "zel_guest.h"

#ifndef STEP
#define STEP 64
#endif

#define TEX 0x80040000u    /* 64 x 64 4-bit texture, 8 words a row */
#define MODEL 0x80042000u  /* VXY, VZ of each vertex */
#define SCR 0x80046000u    /* its screen word this frame */
#define COLS 27
#define ROWS 17
#define CELL 200
#define TX0 (-640)
#define DEPTH 2000

#include "gte_rom.h"

static void upload_texture(void) {
  gp0(0xA0000000);
  gp0(0 << 16 | 640);
  gp0(64 << 16 | 16);
  for (int y = 0; y < 64; y++)
    for (int w = 0; w < 8; w++) {
      unsigned word = 0;
      for (int k = 0; k < 8; k++) {
        int x = w * 8 + k;
        int i = (((x >> 3) + (y >> 3)) & 1) ? 1 + (((x ^ y) >> 3) & 3) : 8 + (((x * x + y * y) >> 9) & 7);
        word |= (unsigned)i << (4 * k);
      }
      gp0(word);
    }
  static const unsigned short clut[16] = {0x0421, 0x7FFF, 0x5EF7, 0x3DEF, 0x2108, 0x03FF, 0x7C00, 0x03E0,
                                          0x001F, 0x00DF, 0x01BF, 0x029F, 0x037F, 0x03F0, 0x7C10, 0x4210};
  gp0(0xA0000000);
  gp0(500 << 16 | 0);
  gp0(1 << 16 | 16);
  for (int i = 0; i < 16; i += 2) gp0(clut[i] | (unsigned)clut[i + 1] << 16);
}

static void make_model(void) {
  volatile unsigned *m = (volatile unsigned *)MODEL;
  for (int j = 0; j < ROWS; j++)
    for (int i = 0; i < COLS; i++) {
      int x = -2600 + i * CELL, y = -1600 + j * CELL;
      m[2 * (j * COLS + i)] = (unsigned)(y & 0xFFFF) << 16 | (unsigned)(x & 0xFFFF);
      m[2 * (j * COLS + i) + 1] = 0;
    }
}

static unsigned colour(int i, int j) {
  unsigned r = 96 + ((i * 37 + j * 11) & 63), g = 96 + ((i * 5 + j * 29) & 63), b = 112 + ((i + j) & 31);
  return r | g << 8 | b << 16;
}

static void draw_frame(int buf, int tx) {
  int y0 = buf * 256;
  gp0(0xE1000000);
  gp0(0xE3000000 | (unsigned)y0 << 10);
  gp0(0xE4000000 | (unsigned)(y0 + 239) << 10 | 319);
  gp0(0xE5000000 | (unsigned)y0 << 11);
  gp0(0x02000000 | 0x402010); /* clear the buffer */
  gp0((unsigned)y0 << 16);
  gp0(240 << 16 | 320);

  /* Rotation about x by 22.5 degrees (4096 = 1), the plane DEPTH away. */
  const int c = 3784, s = 1567;
  CTC2(4096u, 0);
  CTC2(0u, 1);
  CTC2((unsigned)c | (unsigned)(-s) << 16, 2);
  CTC2((unsigned)s << 16, 3);
  CTC2((unsigned)c, 4);
  CTC2((unsigned)tx, 5);
  CTC2(0u, 6);
  CTC2((unsigned)DEPTH, 7);
  CTC2(160u << 16, 24);
  CTC2(120u << 16, 25);
  CTC2(300u, 26);

  volatile unsigned *scr = (volatile unsigned *)SCR;
  for (int k = 0; k < ROWS * COLS; k++) {
    unsigned a = MODEL + 8 * k, xy;
    __asm__ volatile("lwc2 $0, 0(%0)\n\tlwc2 $1, 4(%0)\n\tnop\n\tnop" ::"r"(a));
    RTPS();
    MFC2(xy, 14);
    scr[k] = xy;
  }

  for (int j = 0; j + 1 < ROWS; j++)
    for (int i = 0; i + 1 < COLS; i++) {
      unsigned u0 = (i & 1) * 32, v0 = (j & 1) * 32;
      int k = j * COLS + i;
      gp0(0x3C000000 | colour(i, j));
      gp0(scr[k]);
      gp0(0x7D00u << 16 | v0 << 8 | u0);
      gp0(colour(i + 1, j));
      gp0(scr[k + 1]);
      gp0(0x000Au << 16 | v0 << 8 | (u0 + 31));
      gp0(colour(i, j + 1));
      gp0(scr[k + COLS]);
      gp0((v0 + 31) << 8 | u0);
      gp0(colour(i + 1, j + 1));
      gp0(scr[k + COLS + 1]);
      gp0((v0 + 31) << 8 | (u0 + 31));
    }

  /* A flat 2-D panel, drawn last. */
  gp0(0x60000000 | 0x20C0F0);
  gp0(12 << 16 | 8);
  gp0(14 << 16 | 60);
}

void rom_main(void) {
  ZEL_R32(ZEL_I_MASK) = 0;
  gp1(0x00000000);
  gp1(0x08000001);                  /* 320 wide */
  gp1(0x07000000 | 256 << 10 | 16); /* 240 lines */
  gp1(0x03000000);
  upload_texture();
  make_model();
  for (int frame = 0;; frame++) {
    int buf = frame & 1;
    draw_frame(buf, TX0 + frame * STEP);
    ZEL_VERDICTS[0] = frame + 1;
    vblank();
    vblank();
    gp1(0x05000000 | (unsigned)(buf * 256) << 10);
    ZEL_VERDICTS[1] = frame;
  }
}
