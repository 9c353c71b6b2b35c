/* The sound and scanline clocks met at uneven moments: after waits of
   pseudo-random lengths the program keys voices on and off (most of the time
   every voice has fallen silent before the next key-on), polls the line bit
   of the GPU status, lets counter 1 count lines (read back, or with a target
   interrupt), reads voice levels and end flags, and, when the host left
   HW_PARAMS[0] = 1 with a disc in the drive, plays and pauses its CD audio
   track. Everything it reads goes to a log for the host to compare.

   Verdicts: [0] log words, [1] counter 1 interrupts, [2] steps done. */
#include "cdlib.h"
#include "hw_guest.h"

#define SPU(off) ZEL_R16(ZEL_SPU_BASE + (off))
#define LOG ((volatile unsigned *)0x80100000)
#define STEPS 160

static unsigned seed = 12345, nlog;

static unsigned rnd(void) {
  seed = seed * 1103515245u + 12345u;
  return seed >> 8;
}

static void note(unsigned v) { LOG[nlog++] = v; }

static void wait(unsigned n) {
  for (volatile unsigned i = 0; i < n; i++) {
  }
}

static void voice(int v, unsigned start, unsigned pitch) {
  unsigned b = 16 * v;
  SPU(b + 0x0) = 0x3FFF;
  SPU(b + 0x2) = 0x2000;
  SPU(b + 0x4) = pitch;
  SPU(b + 0x6) = start / 8;
  SPU(b + 0x8) = 0x000F; /* fastest attack, sustain at full */
  SPU(b + 0xA) = 0x0003; /* fast linear release */
}

int main(void) {
  const int disc = HW_PARAMS[0] == 1;
  zel_irq_enable((1u << ZEL_IRQ_VBLANK) | (1u << ZEL_IRQ_TMR1));
  /* Two samples through the transfer FIFO: one looping block at 0x1000, and
     two blocks at 0x2000 that end without looping (the voice stops itself). */
  SPU(0x1AA) = 0xC001;
  SPU(0x180) = 0x3FFF;
  SPU(0x182) = 0x3FFF;
  SPU(0x1B0) = 0x7FFF;
  SPU(0x1B2) = 0x7FFF;
  SPU(0x1A6) = 0x1000 / 8;
  SPU(0x1A8) = 0x0300;
  for (int i = 0; i < 7; i++) SPU(0x1A8) = i < 3 ? 0x3333 : i == 3 ? 0xDD33 : 0xDDDD;
  SPU(0x1A6) = 0x2000 / 8;
  for (int blk = 0; blk < 2; blk++) {
    SPU(0x1A8) = blk ? 0x0101 : 0x0001;
    for (int i = 0; i < 7; i++) SPU(0x1A8) = 0x7C7C + i;
  }
  voice(0, 0x2000, 0x1000);
  voice(1, 0x2000, 0x0C00);
  voice(2, 0x1000, 0x0400);
  if (disc) {
    volatile unsigned char *cd = (volatile unsigned char *)ZEL_CD_INDEX;
    cd[0] = 2;
    cd[2] = 0x80; /* left to left */
    cd[3] = 0x00;
    cd[0] = 3;
    cd[1] = 0x80; /* right to right */
    cd[2] = 0x00;
    cd[3] = 0x20; /* apply */
    cd[0] = 0;
  }
  int playing = 0;
  unsigned tm1 = IRQ_LINES[ZEL_IRQ_TMR1], step;
  for (step = 0; step < STEPS; step++) {
    unsigned r = rnd();
    wait(r & 0x3FF);
    switch ((r >> 10) % 8) {
      case 0:
      case 1:
        SPU(0x188) = 1u << ((r >> 13) % 5 / 2);
        break;
      case 2:
        SPU(0x18C) = 7;
        break;
      case 3:
        for (int i = 0; i < 4; i++) {
          note(ZEL_R32(ZEL_GPUSTAT) >> 31);
          wait(r >> 20 & 63);
        }
        break;
      case 4:
        ZEL_R32(ZEL_T_MODE(1)) = 0x100;
        wait(r >> 16 & 0x3FF);
        note(ZEL_R32(ZEL_T_COUNT(1)));
        break;
      case 5:
        ZEL_R32(ZEL_T_TARGET(1)) = 2 + (r >> 16) % 5;
        ZEL_R32(ZEL_T_MODE(1)) = 0x100 | 0x10 | 0x08 | 0x40;
        break;
      case 6:
        note(SPU(0x19C) | (unsigned)SPU(0x0C) << 16);
        note(SPU(0x1C) | (unsigned)SPU(0x2C) << 16);
        break;
      default:
        if (disc) {
          unsigned char resp[16], track = 2;
          if (!playing) cd_cmd(0x03, &track, 1, resp);
          else cd_cmd(0x09, 0, 0, resp);
          playing = !playing;
          note(resp[0]);
        } else {
          wait_vblank();
        }
        break;
    }
  }
  ZEL_R32(ZEL_T_MODE(1)) = 0;
  SPU(0x18C) = 7;
  ZEL_VERDICTS[0] = nlog;
  ZEL_VERDICTS[1] = IRQ_LINES[ZEL_IRQ_TMR1] - tm1;
  ZEL_VERDICTS[2] = step;
  zel_irq_disable();
  return 0;
}
