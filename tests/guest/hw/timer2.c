/* Counter 2 at system clock / 8 with reset at target raises its line once a
   period. The host picks a target whose period divides four fields exactly,
   so the count over four fields is a whole figure known in advance.

   Params:   [0] target (period = 8 x (target + 1) cycles: the counter shows
                       the target for a count before it restarts)
   Verdicts: [0] counter-2 interrupts over four fields
             [1] vertical blanks over the same time
             [2] counter-2 interrupts in one more field with its interrupt off
             [3] mode register read after the run (bits 10-12 show state) */
#include "hw_guest.h"

int main(void) {
  unsigned target = HW_PARAMS[0];
  zel_irq_enable(1u << ZEL_IRQ_VBLANK | 1u << ZEL_IRQ_TMR2);
  wait_vblank();
  ZEL_R32(ZEL_T_TARGET(2)) = target;
  ZEL_R32(ZEL_T_MODE(2)) = 0x258; /* sys/8, repeat, target irq, reset at target */
  /* Half a period ahead, so no interrupt falls near the field edges where the
     counts are sampled. */
  ZEL_R32(ZEL_T_COUNT(2)) = target / 2;
  unsigned t0 = IRQ_LINES[ZEL_IRQ_TMR2], v0 = IRQ_LINES[ZEL_IRQ_VBLANK];
  for (int i = 0; i < 4; i++) wait_vblank();
  ZEL_VERDICTS[0] = IRQ_LINES[ZEL_IRQ_TMR2] - t0;
  ZEL_VERDICTS[1] = IRQ_LINES[ZEL_IRQ_VBLANK] - v0;

  ZEL_R32(ZEL_T_MODE(2)) = 0x208; /* still counting, no interrupt */
  t0 = IRQ_LINES[ZEL_IRQ_TMR2];
  wait_vblank();
  ZEL_VERDICTS[2] = IRQ_LINES[ZEL_IRQ_TMR2] - t0;
  ZEL_VERDICTS[3] = ZEL_R32(ZEL_T_MODE(2));
  zel_irq_disable();
  return 0;
}
