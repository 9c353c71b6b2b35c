// Guest time: scanlines, vertical blanks, root counters, device event slots,
// the sound clock, the I/O decoder and the DMA engine.
#pragma once
#include "core/state.h"
#include "core/types.h"

extern u32 hw_hz;
extern u32 hw_vbl_line;
extern u64 hw_sched_at[2];
extern u64 hw_next_spu;
// 1 (the default): the sound and scanline clocks end no run of blocks while
// their ticks can change nothing but what is brought up to date on demand;
// 0: every sample and every line ends a run. Both give the same machine.
extern int hw_lazy;

void hw_set_ntsc(int ntsc);
void hw_reset(void);
void hw_tick(void);
// Brings the lazy clocks up to `upto`, as the eager clock has them once the
// block starting there begins (device accesses and quick saves: rc_blk_at).
void hw_catch(u64 upto);
// First cycle at which hw_tick has work: ticks skipped before it change
// nothing that a tick at or after it would not do the same.
u64 hw_next_event(void);
void hw_sched_add(int slot, u64 cycle);
void tmr_update(int n);
u32 hw_io_read(u32 phys, int size);
void hw_io_write(u32 phys, u32 v, int size);
void dma_run(int channel);
void dma_finish(int channel);
void hw_state(StateFn fn);
