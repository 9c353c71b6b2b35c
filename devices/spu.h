// Sound processor.
#pragma once
#include "core/state.h"
#include "core/types.h"

u16 spu_read(u32 addr);
void spu_write(u32 addr, u16 value);
void spu_dma(u32 madr, u32 bcr, u32 chcr);
void spu_tick(void);
void spu_reset(void);
void spu_cd_push(int left, int right);
