/* Waits for each vertical blank by polling the interrupt status, counts the
   frames in RAM and, with READ_PAD, stores the pad's buttons there too (set
   bits = pressed), so the host's state hash follows the scripted pad.

   RAM: VERDICTS[0] vertical blanks seen, VERDICTS[1] buttons of this frame.
   The pad exchange takes the same path whatever the buttons are, so a press
   changes the machine state of the frames it covers and of no other. */
#include "zel_guest.h"

#if READ_PAD
static unsigned pad_byte(unsigned out) {
  ZEL_R8(ZEL_SIO_DATA) = out;
  while (!(ZEL_R16(ZEL_SIO_STAT) & 2)) {
  }
  return ZEL_R8(ZEL_SIO_DATA);
}

static unsigned read_pad(void) {
  ZEL_R16(ZEL_SIO_CTRL) = 0x0003; /* transmit, select the first slot */
  pad_byte(0x01);
  pad_byte(0x42);
  pad_byte(0x00);
  unsigned lo = pad_byte(0x00);
  unsigned hi = pad_byte(0x00);
  ZEL_R16(ZEL_SIO_CTRL) = 0;
  return ~(lo | hi << 8) & 0xFFFF;
}
#endif

void rom_main(void) {
  unsigned frames = 0;
  ZEL_R32(ZEL_I_MASK) = 0;
  for (;;) {
    while (!(ZEL_R32(ZEL_I_STAT) & (1u << ZEL_IRQ_VBLANK))) {
    }
    ZEL_R32(ZEL_I_STAT) = ~(1u << ZEL_IRQ_VBLANK);
    ZEL_VERDICTS[0] = ++frames;
#if READ_PAD
    ZEL_VERDICTS[1] = read_pad();
#endif
  }
}
