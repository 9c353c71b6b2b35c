// The whole emulated console in one record, reached through zel_mach, and the guest
// memory bus that every non-RAM access goes through.
#pragma once
#include "core/guest_abi.h"
#include "core/types.h"

struct GteRegs {
  u32 data[32];
  u32 ctrl[32];
};

struct RootCounter {
  u32 counter;
  u32 mode;
  u32 target;
  u64 stamp;
};

struct Machine {
  Cpu cpu;
  GteRegs gte;
  u8 ram[2097152];
  u8 bios[524288];
  u8 scratch[1024];
  u32 i_stat;
  u32 i_mask;
  u32 memctl[9];
  u32 ram_size;
  u32 cache_ctl;
  u32 dma_madr[7];
  u32 dma_bcr[7];
  u32 dma_chcr[7];
  u32 dpcr;
  u32 dicr;
  RootCounter timers[3];
  u32 scanline;
  u64 next_line;
  u32 vblank_flag;
  u32 vblank_count;
  u32 trace_level;
};

// System-control register indexes.
enum { COP0_BADVADDR = 8, COP0_SR = 12, COP0_CAUSE = 13, COP0_EPC = 14, COP0_PRID = 15 };

extern Machine *zel_mach;

// The bus and the cycle charge are also called from generated C blocks.

// I/O entry of the bus (physical 0x1F801000-0x1F802FFF), with the record and
// replay of hardware accesses used while a readable function is verified.
u32 rc_io_read(u32 phys, int size);
void rc_io_write(u32 phys, u32 v, int size);

struct IoLogEntry {
  u32 addr;
  u32 value;
  u32 size;
  u32 is_write;
  u32 first;
  u32 end;
};
struct DmaNote {
  u32 addr;
  u32 value;
};

extern IoLogEntry *bus_iolog;
extern u32 bus_nio;
extern DmaNote *bus_dmalog;
extern u32 bus_ndma;
extern u32 bus_iopos;
extern int bus_io_err;
extern int rc_io_mode;  // 0 normal, 1 record, 2 replay
extern int rc_atomic;   // 1 while verifying: no device time, no interrupts
extern int game_in_c;   // 1 while a readable function runs

void rc_dma_note(u32 addr, u32 value);
// A device's word into RAM (DMA): its page's store generation moves as with a
// store of the processor, so that blocks whose words were found there in an
// earlier run are compared again. A recording verification notes the word at
// `at`, the address as the device holds it.
void dma_ram_store(u32 at, u32 v);

// The device side of the I/O entry: io_read/io_write of the decoder; tests
// point them at a fake device.
extern u32 (*rc_io_dev_read)(u32 phys, int size);
extern void (*rc_io_dev_write)(u32 phys, u32 v, int size);

// Address folding masks by segment (address >> 29), for inlined RAM paths.
extern const u32 bus_seg_mask[8];

// The host shell's per-frame step; null until installed.
extern void (*game_vblank_hook)(void);
