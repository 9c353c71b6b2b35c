/* The snow course of the effects' scene with the race backdrop the game
   draws: a 768 x 256 panorama of 8-bit texels at halfword columns 640-1023
   of rows 0-255 with its 256-colour CLUT at (768, 511), shown as textured
   triangles over the top SKY_H lines after the course, and the 2-D panel
   drawn once more on top. Verdict words: 0 frames drawn. */
#define rom_main course_main
#include "../fx/course.c"
#undef rom_main

#define SKY_H 40

static int tri(int x, int p, int a) {
  int m = x % p;
  int d = 2 * m - p;
  return a * (d < 0 ? -d : d) / p;
}

static int texel(int x, int y) {
  int ridge = 70 + tri(x, 256, 50) + tri(x + 37, 96, 20) + tri(x, 23, 6);
  int forest = 190 + tri(x, 64, 8);
  if (y < ridge) return y * 63 / ridge;
  if (y < ridge + 12 && ((x >> 6) & 1)) return 160 + ((x + y) & 7);
  if (y < forest) return 64 + ((x * 3 + y * 5) & 31) + (y - ridge) * 31 / 120;
  return 192 + ((x * 7 + y * 13) & 15);
}

static unsigned short colour(int i) {
  int r, g, b;
  if (i < 64) r = 12 + i / 6, g = 18 + i / 8, b = 28;
  else if (i < 160) r = 8 + (i - 64) / 6, g = r, b = r + 2;
  else if (i < 192) r = 29, g = 29, b = 30;
  else r = 3, g = 7 + (i & 3), b = 4;
  return (unsigned short)(r | g << 5 | b << 10);
}

static void upload_panorama(void) {
  gp0(0xA0000000);
  gp0(0 << 16 | 640);
  gp0(256 << 16 | 384);
  for (int y = 0; y < 256; y++)
    for (int x = 0; x < 768; x += 4)
      gp0((unsigned)texel(x, y) | (unsigned)texel(x + 1, y) << 8 | (unsigned)texel(x + 2, y) << 16 |
          (unsigned)texel(x + 3, y) << 24);
  gp0(0xA0000000);
  gp0(511 << 16 | 768);
  gp0(1 << 16 | 256);
  for (int i = 0; i < 256; i += 2) gp0(colour(i) | (unsigned)colour(i + 1) << 16);
}

/* Two quads, each one 8-bit page wide, scrolling with the camera. */
static void draw_sky(int cam) {
  const unsigned clut = 511u << 6 | 768 / 16;
  int shift = (cam / 8) & 63;
  for (int q = 0; q < 2; q++) {
    unsigned page = 1u << 7 | (unsigned)(10 + 2 * q);
    int xl = q * 160, xr = xl + 160, u0 = shift, u1 = shift + 191;
    unsigned yt = 0, yb = (unsigned)SKY_H << 16;
    gp0(0x24808080);
    gp0(yt | (unsigned)xl);
    gp0(clut << 16 | 0 << 8 | (unsigned)u0);
    gp0(yt | (unsigned)xr);
    gp0(page << 16 | 0 << 8 | (unsigned)u1);
    gp0(yb | (unsigned)xl);
    gp0(200u << 8 | (unsigned)u0);
    gp0(0x24808080);
    gp0(yt | (unsigned)xr);
    gp0(clut << 16 | 0 << 8 | (unsigned)u1);
    gp0(yb | (unsigned)xr);
    gp0(page << 16 | 200u << 8 | (unsigned)u1);
    gp0(yb | (unsigned)xl);
    gp0(200u << 8 | (unsigned)u0);
  }
}

void rom_main(void) {
  ZEL_R32(ZEL_I_MASK) = 0;
  static const char sig[33] = "SBC1 race overlay signature for ";
  for (int i = 0; i < 32; i++) ((volatile char *)OVL)[i] = sig[i];
  gp1(0x00000000);
  gp1(0x08000001);
  gp1(0x07000000 | 256 << 10 | 16);
  gp1(0x03000000);
  upload_texture();
  upload_panorama();
  make_models();
  for (int frame = 0;; frame++) {
    int buf = frame & 1;
    draw_frame(buf, frame * SPEED);
    draw_sky(frame * SPEED);
    gp0(0x60000000 | 0x2040F0);
    gp0(8 << 16 | 8);
    gp0(14 << 16 | 60);
    ZEL_VERDICTS[0] = frame + 1;
    vblank();
    gp1(0x05000000 | (unsigned)(buf * 256) << 10);
  }
}
