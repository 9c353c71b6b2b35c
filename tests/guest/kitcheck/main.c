/* Exercises what every kit program relies on: initialised data, a cleared
   .bss, the verdict area and main's result reaching the mailbox. */
#include "zel_guest.h"

static volatile int initialised = 0x1234;
static volatile int zeroed[4];

int main(void) {
  ZEL_VERDICTS[0] = initialised;
  ZEL_VERDICTS[1] = zeroed[0] | zeroed[3];
  unsigned sum = 0;
  for (int i = 1; i <= 100; i++) sum += i;
  ZEL_VERDICTS[2] = sum;

  /* Wait for the host to raise line 10 while the GTE command below is next;
     the boot ROM's handler must acknowledge it and step over the command. */
  extern char kit_gte_spot[];
  ZEL_VERDICTS[3] = (unsigned)kit_gte_spot;
  zel_irq_enable(1u << 10);
  while (ZEL_R32(ZEL_MB_IRQ_COUNT) == 0)
    __asm__ volatile(".set push\n.set noreorder\n.globl kit_gte_spot\nkit_gte_spot: .word 0x4A000028\nnop\n.set pop");
  zel_irq_disable();
  return 42;
}
