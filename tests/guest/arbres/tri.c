/* Uploads a 64 x 64 4-bit texture and its 16-entry palette that the host
   left in RAM (texture rows at TEX, 32 bytes each, palette at CLUT) to the
   page at (640, 0) and the palette at (0, 480), then draws one raw textured
   triangle whose three corners the geometry coprocessor projects from a
   tilted square (so each corner has its own depth), with the texture
   corners UV[0..2] the host chose. The projected corners go to verdicts
   0..2 (y << 16 | x) and 3..5 (depth); then the ROM is done. */
#include "zel_guest.h"

#define TEX 0x80100000u
#define CLUT 0x80100800u
#define UV ((volatile unsigned *)0x80100900u) /* three words v << 8 | u */

#include "gte_rom.h"

static void load(unsigned addr, int x, int y, int w, int h) {
  volatile unsigned *src = (volatile unsigned *)addr;
  gp0(0xA0000000);
  gp0((unsigned)y << 16 | (unsigned)x);
  gp0((unsigned)h << 16 | (unsigned)w);
  for (int i = 0; i < w * h / 2; i++) gp0(src[i]);
}

static unsigned vxy(int x, int y) { return (unsigned)(y & 0xFFFF) << 16 | (unsigned)(x & 0xFFFF); }

void rom_main(void) {
  ZEL_R32(ZEL_I_MASK) = 0;
  gp1(0x00000000);
  gp1(0x08000001);
  gp1(0x07000000 | 256 << 10 | 16);
  gp1(0x03000000);
  load(TEX, 640, 0, 16, 64);
  load(CLUT, 0, 480, 16, 1);
  gp0(0xE3000000);
  gp0(0xE4000000 | 511u << 10 | 1023u);
  gp0(0xE5000000);
  gp0(0x02000000 | 0x302010); /* a dark background */
  gp0(0);
  gp0(240u << 16 | 320u);

  /* Identity rotation, the square 1000 units away, 160 x 120 the centre. */
  CTC2(0x1000, 0);
  CTC2(0, 1);
  CTC2(0x1000, 2);
  CTC2(0, 3);
  CTC2(0x1000, 4);
  CTC2(0, 5);
  CTC2(0, 6);
  CTC2(1000, 7);
  CTC2(160u << 16, 24);
  CTC2(120u << 16, 25);
  CTC2(300, 26);
  static const short corner[3][3] = {{-320, -300, -150}, {336, -320, -100}, {0, 320, 150}};
  unsigned xy[3], z[3];
  for (int i = 0; i < 3; i++) {
    MTC2(vxy(corner[i][0], corner[i][1]), 0);
    MTC2((unsigned)(corner[i][2] & 0xFFFF), 1);
    RTPS();
    MFC2(xy[i], 14);
    MFC2(z[i], 19);
    ZEL_VERDICTS[i] = xy[i];
    ZEL_VERDICTS[3 + i] = z[i];
  }
  /* Raw textured triangle: palette (0, 480), 4-bit page (640, 0). */
  gp0(0x25808080);
  gp0(xy[0]);
  gp0((480u << 6) << 16 | UV[0]);
  gp0(xy[1]);
  gp0(10u << 16 | UV[1]);
  gp0(xy[2]);
  gp0(UV[2]);
  ZEL_R32(ZEL_MB_DONE) = ZEL_DONE_MAGIC;
  for (;;) {
  }
}
