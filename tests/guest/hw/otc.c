/* Ordering-table clear by DMA channel 6, checked word by word, with the DMA
   interrupt through DICR.

   Verdicts: [0] words of the table that hold the wrong link
             [1] index of the first wrong word, or 0xFFFFFFFF
             [2] guard words around the table that changed
             [3] DMA interrupts taken
             [4] channel 6 control after the transfer
             [5] DICR after the transfer (flag 30 and bit 31 expected)
             [6] DICR after acknowledging flag 30 */
#include "hw_guest.h"

#define N 300
#define GUARD 0x5A5AA5A5u

static volatile unsigned area[N + 2];

int main(void) {
  volatile unsigned *table = area + 1;
  for (int i = 0; i < N + 2; i++) area[i] = GUARD;

  ZEL_R32(ZEL_DICR) = 1u << 23 | 1u << 22; /* master enable, channel 6 */
  zel_irq_enable(1u << ZEL_IRQ_DMA);
  ZEL_R32(ZEL_DMA_MADR(6)) = (unsigned)&table[N - 1];
  ZEL_R32(ZEL_DMA_BCR(6)) = N;
  ZEL_R32(ZEL_DMA_CHCR(6)) = 0x11000002;
  while (ZEL_R32(ZEL_DMA_CHCR(6)) & (1u << 24)) {
  }
  ZEL_VERDICTS[4] = ZEL_R32(ZEL_DMA_CHCR(6));
  ZEL_VERDICTS[5] = ZEL_R32(ZEL_DICR);

  unsigned bad = 0, first = 0xFFFFFFFFu;
  for (int i = 0; i < N; i++) {
    unsigned want = i == 0 ? 0x00FFFFFFu : ((unsigned)&table[i - 1] & 0x1FFFFC);
    if (table[i] != want) {
      bad++;
      if (first == 0xFFFFFFFFu) first = i;
    }
  }
  ZEL_VERDICTS[0] = bad;
  ZEL_VERDICTS[1] = first;
  ZEL_VERDICTS[2] = (area[0] != GUARD) + (area[N + 1] != GUARD);
  ZEL_VERDICTS[3] = IRQ_LINES[ZEL_IRQ_DMA];

  ZEL_R32(ZEL_DICR) = 1u << 23 | 1u << 22 | 1u << 30;
  ZEL_VERDICTS[6] = ZEL_R32(ZEL_DICR);
  zel_irq_disable();
  return 0;
}
