// Stand-in until the GPU is built: always ready, draws nothing.
#include "graphics/gpu.h"

u32 gpu_flips;

void gpu_reset(void) {}
u32 gpu_stat(void) { return 0x1C000000; }
void gpu_gp0(u32) {}
void gpu_gp1(u32) {}
u32 gpu_read(void) { return 0; }
void gpu_dma(u32, u32, u32) {}
void gpu_vblank(void) {}
void gpu_state(StateFn, int) {}
