// Stand-in until the bus is built: the machine record and flat RAM access.
#include "core/machine.h"
#include "core/hw.h"

static Machine machine_storage;
Machine *P = &machine_storage;
int cpu_cyc = 2;

IoLogEntry *iolog;
u32 nio, capio;
DmaNote *dmalog;
u32 ndma, capdma;
u32 iopos;
int io_err;
int rc_io_mode;
int rc_atomic;
int game_in_c;
void (*game_vblank_hook)(void);

u32 mem_read32(u32 a) { u32 v = 0; for (int i = 0; i < 4; i++) v |= (u32)P->ram[(a + i) & 0x1FFFFF] << (8 * i); return v; }
u16 mem_read16(u32 a) { return (u16)(P->ram[a & 0x1FFFFF] | P->ram[(a + 1) & 0x1FFFFF] << 8); }
u8 mem_read8(u32 a) { return P->ram[a & 0x1FFFFF]; }
void mem_write32(u32 a, u32 v) { for (int i = 0; i < 4; i++) P->ram[(a + i) & 0x1FFFFF] = (u8)(v >> (8 * i)); }
void mem_write16(u32 a, u16 v) { P->ram[a & 0x1FFFFF] = (u8)v; P->ram[(a + 1) & 0x1FFFFF] = (u8)(v >> 8); }
void mem_write8(u32 a, u8 v) { P->ram[a & 0x1FFFFF] = v; }
u32 rc_io_read(u32 phys, int size) { return io_read(phys, size); }
void rc_io_write(u32 phys, u32 v, int size) { io_write(phys, v, size); }
void rc_dma_note(u32, u32) {}
