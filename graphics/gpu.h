// GPU: command ports, VRAM, display.
#pragma once
#include "core/state.h"
#include "core/types.h"

void gpu_reset(void);
u32 gpu_stat(void);
void gpu_gp0(u32 word);
void gpu_gp1(u32 word);
u32 gpu_read(void);
void gpu_dma(u32 madr, u32 bcr, u32 chcr);
void gpu_vblank(void);
void gpu_state(StateFn fn, int loading);

// Display-start changes so far: the graphics side counts frames by these.
extern u32 gpu_flips;
