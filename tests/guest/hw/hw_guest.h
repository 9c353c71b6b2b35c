/* Shared by the hw programs: per-line interrupt counts kept by the boot ROM's
   handler, and the parameter words the host may leave before the start. */
#ifndef HW_GUEST_H
#define HW_GUEST_H
#include "zel_guest.h"

#define IRQ_LINES ((volatile unsigned *)ZEL_MB_IRQ_LINE)
/* Host-supplied parameters, above the verdicts the programs write. */
#define HW_PARAMS (ZEL_VERDICTS + 128)

static inline void wait_vblank(void) {
  unsigned v = IRQ_LINES[ZEL_IRQ_VBLANK];
  while (IRQ_LINES[ZEL_IRQ_VBLANK] == v) {
  }
}
#endif
