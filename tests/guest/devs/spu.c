/* Plays two notes on the sound processor. Sample A (square wave, +-0x4000,
   28 samples a period, two blocks looping) is uploaded by DMA channel 4,
   sample B (+-0x2000, one block looping on itself) through the transfer
   FIFO. Note 1: A at pitch 0x1000 (1,575 Hz) for 25 frames; 10 frames of
   silence; note 2: B at pitch 0x0800 (787.5 Hz) for 25 frames; 10 frames of
   silence. The sound-RAM interrupt is armed on A's second block.

   Verdicts: 0 interrupts on line 9, 1 voice end flags after note 1,
   2 sound RAM read back by DMA equals what was sent (1), 3 status bit 6
   after the interrupt (1). */
#include "devs_rom.h"

#define SPU(off) ZEL_R16(ZEL_SPU_BASE + (off))
#define BUF 0x80020000

static void spu_wait(void) {
  for (volatile int i = 0; i < 16; i++) {
  }
}

static void voice(int v, unsigned start, unsigned pitch, unsigned vol) {
  unsigned b = 16 * v;
  SPU(b + 0x0) = vol;
  SPU(b + 0x2) = vol;
  SPU(b + 0x4) = pitch;
  SPU(b + 0x6) = start / 8;
  SPU(b + 0x8) = 0x000F; /* fastest attack, sustain level 15 */
  SPU(b + 0xA) = 0x0000; /* sustain holds at full, fast linear release */
}

void rom_main(void) {
  devs_init();
  volatile unsigned char *ram = (volatile unsigned char *)BUF;
  /* Sample A: two blocks, loop start on the first, end + repeat on the last. */
  for (int blk = 0; blk < 2; blk++) {
    volatile unsigned char *b = ram + 16 * blk;
    b[0] = 0x00;
    b[1] = blk ? 0x03 : 0x04;
    for (int i = 2; i < 9; i++) b[i] = 0x44;
    for (int i = 9; i < 16; i++) b[i] = 0xCC;
  }
  SPU(0x1AA) = 0;
  spu_wait();
  SPU(0x1AA) = 0xC000;
  SPU(0x180) = 0x3FFF;
  SPU(0x182) = 0x3FFF;
  SPU(0x1AC) = 0x0004;
  SPU(0x1A6) = 0x1000 / 8;
  devs_dma(4, BUF, 0x00010008, 0x01000201);
  devs_dma_wait(4);
  /* Sample B through the FIFO. */
  SPU(0x1A6) = 0x2000 / 8;
  SPU(0x1A8) = 0x0700;
  for (int i = 0; i < 7; i++) SPU(0x1A8) = i < 3 ? 0x2222 : i == 3 ? 0xEE22 : 0xEEEE;
  /* Read both back by DMA. */
  for (int i = 0; i < 64; i++) ram[64 + i] = 0;
  SPU(0x1A6) = 0x1000 / 8;
  devs_dma(4, BUF + 64, 0x00010008, 0x01000200);
  devs_dma_wait(4);
  SPU(0x1A6) = 0x2000 / 8;
  devs_dma(4, BUF + 96, 0x00010004, 0x01000200);
  devs_dma_wait(4);
  int same = 1;
  for (int i = 0; i < 32; i++) same &= ram[64 + i] == ram[i];
  same &= ram[96] == 0 && ram[97] == 7 && ram[98] == 0x22 && ram[104] == 0x22 && ram[105] == 0xEE;
  ZEL_VERDICTS[2] = same;

  /* Interrupt when a voice reaches A's second block. */
  SPU(0x1A4) = 0x1010 / 8;
  SPU(0x1AA) = 0xC040;
  zel_irq_enable(1u << ZEL_IRQ_SPU);

  voice(0, 0x1000, 0x1000, 0x3FFF);
  voice(1, 0x2000, 0x0800, 0x3FFF);
  devs_vblank();
  SPU(0x188) = 1;
  devs_frames(25);
  SPU(0x18C) = 1;
  ZEL_VERDICTS[1] = SPU(0x19C);
  ZEL_VERDICTS[3] = (SPU(0x1AE) >> 6) & 1;
  devs_frames(10);
  SPU(0x188) = 2;
  devs_frames(25);
  SPU(0x18C) = 2;
  devs_frames(10);
  ZEL_VERDICTS[0] = DEVS_IRQS(ZEL_IRQ_SPU);
  devs_done();
}
