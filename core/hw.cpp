// Stand-in until guest time and the I/O decoder are built.
#include "core/hw.h"

u32 hw_hz = 50;
u32 hw_vbl_line = 288;
u64 sched_at[2];
u64 next_spu;

void hw_set_ntsc(int) {}
void hw_reset(void) {}
void hw_tick(void) {}
void sched_add(int slot, u64 cycle) { sched_at[slot & 1] = cycle; }
void tmr_update(int) {}
u32 io_read(u32, int) { return 0; }
void io_write(u32, u32, int) {}
void dma_run(int) {}
void dma_finish(int) {}
void hw_state(StateFn) {}
