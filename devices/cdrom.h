// CD-ROM drive.
#pragma once
#include "core/state.h"
#include "core/types.h"

u8 cd_read(int port);
void cd_write(int port, u8 value);
void cd_dma(u32 madr, u32 bcr);
void cd_tick(void);
void cd_reset(void);
