// Movie decoder: run-length coded DCT blocks in, 16x16 colour macroblocks or
// 8x8 monochrome blocks out, a whole command at once.
#pragma once
#include "core/state.h"
#include "core/types.h"

u32 mdec_read(int reg);
void mdec_write(int reg, u32 value);
void mdec_dma_in(u32 madr, u32 bcr);
int mdec_dma_out(u32 madr, u32 bcr);
void mdec_reset(void);
void mdec_state(StateFn fn, int loading);

// One 8x8 block from the halfword stream at *pos (advanced past it), through
// the quantisation table and the inverse DCT; 0 when the input ran out.
int mdec_rl_block(s16 out[64], const u16 *in, u32 count, u32 *pos, const u8 table[64]);
