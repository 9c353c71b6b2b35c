/* Helpers shared by the device test ROMs. Each ROM runs as the console's
   boot ROM, both inside the host tests and under the whole program
   (--bios), writes its findings at ZEL_VERDICTS, marks ZEL_MB_DONE when it
   has finished and then keeps counting vertical blanks. */
#ifndef DEVS_ROM_H
#define DEVS_ROM_H
#include "zel_guest.h"

#define DEVS_IRQ_LINE 0x80000300 /* interrupts taken, one word a line */
#define DEVS_IRQS(line) ZEL_R32(DEVS_IRQ_LINE + 4 * (line))

static inline void devs_init(void) {
  ZEL_R32(ZEL_I_MASK) = 0;
  for (int i = 0; i < 11; i++) DEVS_IRQS(i) = 0;
  for (int i = 0; i < 64; i++) ZEL_VERDICTS[i] = 0;
  ZEL_R32(ZEL_MB_DONE) = 0;
}

/* Polls (never takes) the vertical-blank line. */
static inline void devs_vblank(void) {
  while (!(ZEL_R32(ZEL_I_STAT) & 1)) {
  }
  ZEL_R32(ZEL_I_STAT) = ~1u;
}

static inline void devs_frames(int n) {
  while (n-- > 0) devs_vblank();
}

static inline void devs_done(void) {
  ZEL_R32(ZEL_MB_DONE) = ZEL_DONE_MAGIC;
  for (;;) devs_vblank();
}

static inline void devs_dma(int ch, unsigned madr, unsigned bcr, unsigned chcr) {
  ZEL_R32(ZEL_DPCR) |= 8u << (4 * ch);
  ZEL_R32(ZEL_DMA_MADR(ch)) = madr;
  ZEL_R32(ZEL_DMA_BCR(ch)) = bcr;
  ZEL_R32(ZEL_DMA_CHCR(ch)) = chcr;
}

static inline void devs_dma_wait(int ch) {
  while (ZEL_R32(ZEL_DMA_CHCR(ch)) & (1u << 24)) {
  }
}
#endif
