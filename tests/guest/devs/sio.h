/* The serial port as a game's driver drives it: each byte waits for its
   acknowledge interrupt (line 7, counted by the ROM's handler) or, for the
   last byte of a transfer, for a short time-out. */
#ifndef DEVS_SIO_H
#define DEVS_SIO_H
#include "devs_rom.h"

static unsigned sio_acks; /* acknowledges seen in the current transfer */

static inline void sio_select(unsigned slot2) {
  ZEL_R16(ZEL_SIO_CTRL) = 0x1003 | (slot2 ? 0x2000 : 0);
  sio_acks = 0;
}

static inline void sio_deselect(void) { ZEL_R16(ZEL_SIO_CTRL) = 0; }

static unsigned sio_byte(unsigned out) {
  unsigned before = DEVS_IRQS(ZEL_IRQ_SIO);
  ZEL_R8(ZEL_SIO_DATA) = out;
  for (int t = 0; t < 400; t++)
    if (DEVS_IRQS(ZEL_IRQ_SIO) != before) {
      sio_acks++;
      ZEL_R16(ZEL_SIO_CTRL) = ZEL_R16(ZEL_SIO_CTRL) | 0x10;
      break;
    }
  while (!(ZEL_R16(ZEL_SIO_STAT) & 2)) {
  }
  return ZEL_R8(ZEL_SIO_DATA);
}

/* Reads card frame f into data; returns the end byte (0x47 good) or, when
   the transfer stopped early, the byte that stopped it. *flag gets the FLAG
   byte, *chk_ok whether the checksum byte matched. */
static inline unsigned card_read(unsigned f, unsigned char *data, unsigned *flag, unsigned *chk_ok) {
  sio_select(0);
  sio_byte(0x81);
  *flag = sio_byte('R');
  sio_byte(0);
  sio_byte(0);
  sio_byte(f >> 8);
  sio_byte(f & 0xFF);
  sio_byte(0);
  sio_byte(0);
  unsigned msb = sio_byte(0);
  if (msb == 0xFF) {
    sio_deselect();
    return 0xFF;
  }
  sio_byte(0);
  unsigned chk = (f >> 8) ^ (f & 0xFF);
  for (int i = 0; i < 128; i++) {
    data[i] = sio_byte(0);
    chk ^= data[i];
  }
  *chk_ok = sio_byte(0) == chk;
  unsigned end = sio_byte(0);
  sio_deselect();
  return end;
}

/* Writes card frame f; bad_chk spoils the checksum. Returns the end status. */
static inline unsigned card_write(unsigned f, const unsigned char *data, unsigned *flag, int bad_chk) {
  sio_select(0);
  sio_byte(0x81);
  *flag = sio_byte('W');
  sio_byte(0);
  sio_byte(0);
  sio_byte(f >> 8);
  sio_byte(f & 0xFF);
  unsigned chk = (f >> 8) ^ (f & 0xFF);
  for (int i = 0; i < 128; i++) {
    sio_byte(data[i]);
    chk ^= data[i];
  }
  sio_byte(chk ^ (bad_chk ? 1 : 0));
  sio_byte(0);
  sio_byte(0);
  unsigned end = sio_byte(0);
  sio_deselect();
  return end;
}
#endif
