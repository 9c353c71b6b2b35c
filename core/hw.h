// Guest time: scanlines, vertical blanks, root counters, device event slots,
// the sound clock, the I/O decoder and the DMA engine.
#pragma once
#include "core/state.h"
#include "core/types.h"

extern u32 hw_hz;
extern u32 hw_vbl_line;
extern u64 sched_at[2];
extern u64 next_spu;

void hw_set_ntsc(int ntsc);
void hw_reset(void);
void hw_tick(void);
// First cycle at which hw_tick has work: ticks skipped before it change
// nothing that a tick at or after it would not do the same.
u64 hw_next_event(void);
void sched_add(int slot, u64 cycle);
void tmr_update(int n);
u32 io_read(u32 phys, int size);
void io_write(u32 phys, u32 v, int size);
void dma_run(int channel);
void dma_finish(int channel);
void hw_state(StateFn fn);
