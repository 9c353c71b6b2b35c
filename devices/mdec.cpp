// Stand-in until the movie decoder is built.
#include "devices/mdec.h"

u32 mdec_read(int) { return 0; }
void mdec_write(int, u32) {}
void mdec_dma_in(u32, u32) {}
int mdec_dma_out(u32, u32) { return 1; }
void mdec_reset(void) {}
