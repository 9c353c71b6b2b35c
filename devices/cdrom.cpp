// Stand-in until the drive is built: an empty drive that answers nothing.
#include "devices/cdrom.h"

u8 cd_read(int) { return 0; }
void cd_write(int, u8) {}
void cd_dma(u32, u32) {}
void cd_tick(void) {}
void cd_reset(void) {}
