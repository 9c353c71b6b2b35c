/* Waits for each vertical blank by polling the interrupt status, counts the
   frames in RAM and, with READ_PAD, stores the pad's buttons there too (set
   bits = pressed), so the host's state hash follows the scripted pad.

   RAM: VERDICTS[0] vertical blanks seen, VERDICTS[1] buttons of this frame.
   The pad exchange takes the same path whatever the buttons are, so a press
   changes the machine state of the frames it covers and of no other.

   With SHOW (the window test's ROM) it also shows the pad: a 320 x 240
   picture, dark blue, with a white square while CROSS is held and a green
   band while START is held; and it plays a tone whose pitch changes every
   frame, so each frame's sound can be found again in a recording. */
#include "zel_guest.h"

#if READ_PAD
static unsigned pad_byte(unsigned out) {
  ZEL_R8(ZEL_SIO_DATA) = out;
  while (!(ZEL_R16(ZEL_SIO_STAT) & 2)) {
  }
  return ZEL_R8(ZEL_SIO_DATA);
}

static unsigned read_pad(void) {
  ZEL_R16(ZEL_SIO_CTRL) = 0x0003; /* transmit, select the first slot */
  pad_byte(0x01);
  pad_byte(0x42);
  pad_byte(0x00);
  unsigned lo = pad_byte(0x00);
  unsigned hi = pad_byte(0x00);
  ZEL_R16(ZEL_SIO_CTRL) = 0;
  return ~(lo | hi << 8) & 0xFFFF;
}
#endif

#if SHOW
#define SPU(off) ZEL_R16(ZEL_SPU_BASE + (off))

static void gp0(unsigned w) { ZEL_R32(ZEL_GP0) = w; }
static void gp1(unsigned w) { ZEL_R32(ZEL_GP1) = w; }

static void fill(unsigned rgb, int x, int y, int w, int h) {
  gp0(0x02000000 | rgb);
  gp0((unsigned)y << 16 | (unsigned)x);
  gp0((unsigned)h << 16 | (unsigned)w);
}

static void show_init(void) {
  gp1(0x00000000);
  gp1(0x08000001);                  /* 320 wide */
  gp1(0x07000000 | 256 << 10 | 16); /* 240 lines */
  gp1(0x03000000);
  gp1(0x05000000);
  /* One looping block of a square wave through the transfer FIFO, played
     by voice 0 at full volume. */
  SPU(0x1AA) = 0xC000;
  SPU(0x180) = 0x3FFF;
  SPU(0x182) = 0x3FFF;
  SPU(0x1AC) = 0x0004;
  SPU(0x1A6) = 0x2000 / 8;
  SPU(0x1A8) = 0x0700;
  for (int i = 0; i < 7; i++) SPU(0x1A8) = i < 3 ? 0x2222 : i == 3 ? 0xEE22 : 0xEEEE;
  SPU(0x0) = 0x3FFF;
  SPU(0x2) = 0x3FFF;
  SPU(0x4) = 0x0800;
  SPU(0x6) = 0x2000 / 8;
  SPU(0x8) = 0x000F;
  SPU(0xA) = 0x0000;
  SPU(0x188) = 1;
}

static void show(unsigned frames, unsigned buttons) {
  fill(0x401010, 0, 0, 320, 240); /* dark blue (GP0 colours are 0xBBGGRR) */
  if (buttons & 0x4000) fill(0xFFFFFF, 96, 56, 128, 128);
  if (buttons & 0x0008) fill(0x00FF00, 0, 200, 320, 32);
  SPU(0x4) = 0x0400 + ((frames * 37) & 0x7FF);
}
#endif

void rom_main(void) {
  unsigned frames = 0;
  ZEL_R32(ZEL_I_MASK) = 0;
#if SHOW
  show_init();
#endif
  for (;;) {
    while (!(ZEL_R32(ZEL_I_STAT) & (1u << ZEL_IRQ_VBLANK))) {
    }
    ZEL_R32(ZEL_I_STAT) = ~(1u << ZEL_IRQ_VBLANK);
    ZEL_VERDICTS[0] = ++frames;
#if READ_PAD
    ZEL_VERDICTS[1] = read_pad();
#endif
#if SHOW
    show(frames, ZEL_VERDICTS[1]);
#endif
  }
}
