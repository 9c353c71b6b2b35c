/* Polls the pad once a frame through the serial port, each byte waiting for
   its acknowledge interrupt, for 60 frames, and keeps the buttons of each
   poll (set = pressed). It then asks the second slot once (nothing may
   answer) and, when a memory card answers, writes the 60 button words to
   card frame 0x40 so a run of the whole program can show them.

   Verdicts: 0 polls, 1 polls with the answers 0xFF 0x41 0x5A and exactly
   four acknowledges, 2 second slot silent (1), 3 card end status (0 when no
   card), 4..63 the buttons of each poll. */
#include "sio.h"

#define FRAMES 60

void rom_main(void) {
  devs_init();
  zel_irq_enable(1u << ZEL_IRQ_SIO);
  for (int f = 0; f < FRAMES; f++) {
    devs_vblank();
    sio_select(0);
    unsigned a = sio_byte(0x01);
    unsigned b = sio_byte(0x42);
    unsigned c = sio_byte(0x00);
    unsigned lo = sio_byte(0x00);
    unsigned hi = sio_byte(0x00);
    sio_deselect();
    ZEL_VERDICTS[0]++;
    if (a == 0xFF && b == 0x41 && c == 0x5A && sio_acks == 4) ZEL_VERDICTS[1]++;
    ZEL_VERDICTS[4 + f] = ~(lo | hi << 8) & 0xFFFF;
  }
  sio_select(1);
  unsigned all = 0xFF;
  for (int i = 0; i < 5; i++) all &= sio_byte(i ? 0 : 0x01);
  ZEL_VERDICTS[2] = all == 0xFF && sio_acks == 0;
  sio_deselect();

  unsigned char rec[128];
  for (int i = 0; i < 128; i++) rec[i] = 0;
  for (int f = 0; f < FRAMES; f++) {
    rec[2 * f] = ZEL_VERDICTS[4 + f] & 0xFF;
    rec[2 * f + 1] = ZEL_VERDICTS[4 + f] >> 8;
  }
  unsigned flag;
  sio_select(0);
  unsigned present = sio_byte(0x81) == 0xFF && sio_acks == 1;
  sio_deselect();
  if (present) ZEL_VERDICTS[3] = card_write(0x40, rec, &flag, 0);
  devs_done();
}
