/* Writes and reads memory-card frames. Frames 0x80, 0x81 and 0x3FF get the
   pattern (f * 7 + i * 3 + 1) & 0xFF; a write to 0x82 with a spoiled
   checksum and one to frame 0x400 must be refused; frame 0 of a fresh card
   must read "MC".

   Verdicts: 0 FLAG before the first write, 1 frame 0 good (1), 2 the three
   writes answered 0x47 (1), 3 end status of the spoiled write (0x4E),
   4 end status of the write beyond the card (0xFF), 5 the three frames read
   back equal (1), 6 FLAG after the writes, 7 read of frame 0x400 (0xFF),
   8 identification answers right (1). */
#include "sio.h"

static void pattern(unsigned f, unsigned char *d) {
  for (int i = 0; i < 128; i++) d[i] = (f * 7 + i * 3 + 1) & 0xFF;
}

void rom_main(void) {
  devs_init();
  zel_irq_enable(1u << ZEL_IRQ_SIO);
  devs_vblank();
  static const unsigned frames[3] = {0x80, 0x81, 0x3FF};
  unsigned char d[128], r[128];
  unsigned flag, chk_ok = 0;
  unsigned end = card_read(0, r, &flag, &chk_ok);
  ZEL_VERDICTS[0] = flag;
  unsigned x = 0;
  for (int i = 0; i < 127; i++) x ^= r[i];
  ZEL_VERDICTS[1] = end == 0x47 && chk_ok && r[0] == 'M' && r[1] == 'C' && r[127] == x;

  int good = 1;
  for (int k = 0; k < 3; k++) {
    pattern(frames[k], d);
    good &= card_write(frames[k], d, &flag, 0) == 0x47;
  }
  ZEL_VERDICTS[2] = good;
  pattern(0x82, d);
  ZEL_VERDICTS[3] = card_write(0x82, d, &flag, 1);
  ZEL_VERDICTS[4] = card_write(0x400, d, &flag, 0);
  int same = 1;
  for (int k = 0; k < 3; k++) {
    pattern(frames[k], d);
    same &= card_read(frames[k], r, &flag, &chk_ok) == 0x47 && chk_ok;
    for (int i = 0; i < 128; i++) same &= r[i] == d[i];
  }
  ZEL_VERDICTS[5] = same;
  ZEL_VERDICTS[6] = flag;
  ZEL_VERDICTS[7] = card_read(0x400, r, &flag, &chk_ok);

  static const unsigned char id[10] = {0xFF, 0x00, 0x5A, 0x5D, 0x5C, 0x5D, 0x04, 0x00, 0x00, 0x80};
  sio_select(0);
  int ok = 1;
  for (int i = 0; i < 10; i++) ok &= sio_byte(i == 0 ? 0x81 : i == 1 ? 'S' : 0) == id[i];
  ok &= sio_acks == 9;
  sio_deselect();
  ZEL_VERDICTS[8] = ok;
  devs_done();
}
