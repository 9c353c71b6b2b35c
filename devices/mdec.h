// Movie decoder.
#pragma once
#include "core/state.h"
#include "core/types.h"

u32 mdec_read(int reg);
void mdec_write(int reg, u32 value);
void mdec_dma_in(u32 madr, u32 bcr);
int mdec_dma_out(u32 madr, u32 bcr);
void mdec_reset(void);
