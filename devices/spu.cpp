// Stand-in until the sound processor is built: silent.
#include "devices/spu.h"

u16 spu_read(u32) { return 0; }
void spu_write(u32, u16) {}
void spu_dma(u32, u32, u32) {}
void spu_tick(void) {}
void spu_reset(void) {}
void spu_cd_push(int, int) {}
