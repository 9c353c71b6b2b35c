// Serial port: pad and memory card.
#pragma once
#include "core/state.h"
#include "core/types.h"

extern u16 pad_buttons;

u32 sio_read(u32 addr, int size);
void sio_write(u32 addr, u32 value);
void sio_tick(void);
void sio_reset(void);
