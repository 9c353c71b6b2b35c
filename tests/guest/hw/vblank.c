/* Vertical blanks against counter 1 counting scanlines: the scanlines of one
   field, then the vertical blanks while counter 1 covers ten and a half
   fields.

   Verdicts: [0] scanlines from one vertical blank to the next
             [1] vertical blanks while counter 1 counts 10.5 fields of lines
             [2] counter 1's count when the count ended */
#include "hw_guest.h"

#define FIELDS 10

int main(void) {
  zel_irq_enable(1u << ZEL_IRQ_VBLANK);
  wait_vblank();
  ZEL_R32(ZEL_T_MODE(1)) = 0x100; /* count scanlines, free run */
  wait_vblank();
  unsigned lines = ZEL_R32(ZEL_T_COUNT(1));
  ZEL_VERDICTS[0] = lines;

  unsigned v0 = IRQ_LINES[ZEL_IRQ_VBLANK];
  ZEL_R32(ZEL_T_MODE(1)) = 0x100;
  unsigned end = FIELDS * lines + lines / 2, c;
  while ((c = ZEL_R32(ZEL_T_COUNT(1))) < end) {
  }
  ZEL_VERDICTS[1] = IRQ_LINES[ZEL_IRQ_VBLANK] - v0;
  ZEL_VERDICTS[2] = c;
  zel_irq_disable();
  return 0;
}
