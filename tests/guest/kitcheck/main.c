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
  return 42;
}
