/* For boot-ROM programs that draw with the geometry coprocessor and the GPU
   by polling (start them with gte_reset.S): coprocessor 2 moves with their
   load delays, RTPS, the GPU ports and the wait for the vertical blank. */
#ifndef ZEL_GTE_ROM_H
#define ZEL_GTE_ROM_H
#include "zel_guest.h"

#define CTC2(v, r) __asm__ volatile("ctc2 %0, $" #r "\n\tnop\n\tnop" ::"r"(v))
#define MTC2(v, r) __asm__ volatile("mtc2 %0, $" #r "\n\tnop\n\tnop" ::"r"(v))
#define MFC2(d, r) __asm__ volatile("mfc2 %0, $" #r "\n\tnop\n\tnop" : "=r"(d))
#define RTPS() __asm__ volatile("nop\n\tnop\n\t.word 0x4A180001\n\tnop\n\tnop")

/* Not every program uses all of them. */
__attribute__((unused)) static void gp0(unsigned w) { ZEL_R32(ZEL_GP0) = w; }
__attribute__((unused)) static void gp1(unsigned w) { ZEL_R32(ZEL_GP1) = w; }

/* Waits for the vertical blank's interrupt line and acknowledges it. */
__attribute__((unused)) static void vblank(void) {
  while (!(ZEL_R32(ZEL_I_STAT) & 1)) {
  }
  ZEL_R32(ZEL_I_STAT) = ~1u;
}
#endif
