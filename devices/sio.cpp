// Stand-in until the serial port is built: nothing plugged in.
#include "devices/sio.h"

u16 pad_buttons;

u32 sio_read(u32, int) { return 0; }
void sio_write(u32, u32) {}
void sio_tick(void) {}
void sio_reset(void) {}
