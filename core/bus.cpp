// The guest memory bus: address folding, the region chain, and the I/O entry
// with its time advance for polling readable code and the record/replay logs
// of the readable-function check.
#include <cstdlib>
#include <cstring>

#include "core/hw.h"
#include "core/machine.h"
#include "core/rc.h"

static Machine machine_storage;
Machine *zel_mach = &machine_storage;
int cpu_cyc = 2;

IoLogEntry *bus_iolog;
u32 bus_nio;
static u32 bus_capio;
DmaNote *bus_dmalog;
u32 bus_ndma;
static u32 bus_capdma;
u32 bus_iopos;
int bus_io_err;
int rc_io_mode;
int rc_atomic;
int game_in_c;
void (*game_vblank_hook)(void);

u32 (*rc_io_dev_read)(u32 phys, int size) = hw_io_read;
void (*rc_io_dev_write)(u32 phys, u32 v, int size) = hw_io_write;

const u32 bus_seg_mask[8] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                         0x7FFFFFFF, 0x1FFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

static inline u32 fold(u32 a) { return a & bus_seg_mask[a >> 29]; }
static inline int isolated(void) { return (zel_mach->cpu.cop0[COP0_SR] & 0x10000) != 0; }

// Reads of `n` bytes from a region of `size` bytes: aligned accesses never
// cross the end, the rare unaligned ones (coprocessor-2 transfers) wrap.
static inline u32 region_read(const u8 *base, u32 off, u32 size, int n) {
  if (off + (u32)n <= size) {
    u32 v = 0;
    memcpy(&v, base + off, (size_t)n);
    return v;
  }
  u32 v = 0;
  for (int i = 0; i < n; i++) v |= (u32)base[(off + (u32)i) & (size - 1)] << (8 * i);
  return v;
}

static inline void region_write(u8 *base, u32 off, u32 size, int n, u32 v) {
  if (off + (u32)n <= size) {
    memcpy(base + off, &v, (size_t)n);
    return;
  }
  for (int i = 0; i < n; i++) base[(off + (u32)i) & (size - 1)] = (u8)(v >> (8 * i));
}

static inline u32 bus_read(u32 a, int n) {
  u32 p = fold(a);
  if (p < 0x00800000) return region_read(zel_mach->ram, p & 0x1FFFFF, 0x200000, n);
  if ((p & ~0x7FFFFu) == 0x1FC00000) return region_read(zel_mach->bios, p & 0x7FFFF, 0x80000, n);
  if ((p & ~0x3FFu) == 0x1F800000) return region_read(zel_mach->scratch, p & 0x3FF, 0x400, n);
  if (p >= 0x1F801000 && p <= 0x1F802FFF) return rc_io_read(p, n);
  if (n == 4 && a == 0xFFFE0130) return zel_mach->cache_ctl;
  if ((p & 0xFF800000) == 0x1F000000) return n == 4 ? 0xFFFFFFFFu : n == 2 ? 0xFFFFu : 0xFFu;
  return 0;
}

static inline void bus_write(u32 a, u32 v, int n) {
  if (isolated()) return;
  u32 p = fold(a);
  if (p < 0x00800000) {
    region_write(zel_mach->ram, p & 0x1FFFFF, 0x200000, n, v);
    RC_WGEN_BUMP(p & 0x1FFFFF);
    RC_WGEN_BUMP(((p & 0x1FFFFF) + (u32)n - 1) & 0x1FFFFF);  // a wrapping access ends on page 0
  } else if ((p & ~0x3FFu) == 0x1F800000) {
    region_write(zel_mach->scratch, p & 0x3FF, 0x400, n, v);
  } else if (p >= 0x1F801000 && p <= 0x1F802FFF) {
    rc_io_write(p, v, n);
  } else if (n == 4 && a == 0xFFFE0130) {
    zel_mach->cache_ctl = v;
  }
}

u32 mem_read32(u32 a) { return bus_read(a, 4); }
u16 mem_read16(u32 a) { return (u16)bus_read(a, 2); }
u8 mem_read8(u32 a) { return (u8)bus_read(a, 1); }
void mem_write32(u32 a, u32 v) { bus_write(a, v, 4); }
void mem_write16(u32 a, u16 v) { bus_write(a, v, 2); }
void mem_write8(u32 a, u8 v) { bus_write(a, v, 1); }

// A log that cannot grow ends the check as a mismatch: io_err tells it.
static int grow(void **buf, u32 *cap, u32 first, size_t elem) {
  u32 n = *cap ? *cap * 2 : first;
  void *b = realloc(*buf, (size_t)n * elem);
  if (!b) {
    bus_io_err = 1;
    return 0;
  }
  *buf = b;
  *cap = n;
  return 1;
}

static IoLogEntry *io_append(u32 addr, u32 value, u32 size, u32 is_write) {
  if (bus_nio == bus_capio && !grow((void **)&bus_iolog, &bus_capio, 256, sizeof(IoLogEntry))) return nullptr;
  IoLogEntry *e = &bus_iolog[bus_nio++];
  *e = {addr, value, size, is_write, is_write ? bus_ndma : 0, is_write ? bus_ndma : 0};
  return e;
}

void rc_dma_note(u32 addr, u32 value) {
  if (bus_ndma == bus_capdma && !grow((void **)&bus_dmalog, &bus_capdma, 4096, sizeof(DmaNote))) return;
  bus_dmalog[bus_ndma++] = {addr, value};
}

void dma_ram_store(u32 at, u32 v) {
  const u32 a = at & 0x1FFFFC;
  memcpy(zel_mach->ram + a, &v, 4);
  RC_WGEN_BUMP(a);
  if (rc_io_mode == 1) rc_dma_note(at, v);
}

u32 rc_io_read(u32 phys, int size) {
  // Reading the interrupt registers changes nothing: a run of blocks may go
  // on past it (a loop polling them waits for the next hardware event).
  if ((phys & ~7u) != 0x1F801070 || game_in_c || rc_io_mode) rc_io_seen = 1;
  if (game_in_c && !rc_io_mode && !rc_atomic) {
    // Readable code spinning on a status register must see the devices move.
    zel_mach->cpu.cycles += 4 * (u64)cpu_cyc;
    hw_tick();
    if (zel_mach->vblank_flag && game_vblank_hook && !rc_atomic) {
      zel_mach->vblank_flag = 0;
      game_vblank_hook();
    }
  }
  if (rc_io_mode == 2) {
    if (bus_iopos < bus_nio) {
      const IoLogEntry &e = bus_iolog[bus_iopos];
      if (!e.is_write && e.addr == phys && e.size == (u32)size) {
        bus_iopos++;
        return e.value;
      }
    }
    bus_io_err = 1;
    return 0;
  }
  u32 v = rc_io_dev_read(phys, size);
  if (rc_io_mode == 1) io_append(phys, v, (u32)size, 0);
  return v;
}

void rc_io_write(u32 phys, u32 v, int size) {
  rc_io_seen = 1;
  if (rc_io_mode == 1) {
    u32 at = bus_nio;
    int logged = io_append(phys, v, (u32)size, 1) != nullptr;
    rc_io_dev_write(phys, v, size);
    // The log may have moved while the DMA filled it; index, not pointer.
    if (logged) bus_iolog[at].end = bus_ndma;
    return;
  }
  if (rc_io_mode == 2) {
    if (bus_iopos < bus_nio) {
      const IoLogEntry &e = bus_iolog[bus_iopos];
      if (e.is_write && e.addr == phys && e.size == (u32)size && e.value == v) {
        for (u32 i = e.first; i < e.end && i < bus_ndma; i++) {
          u32 w = bus_dmalog[i].value;
          memcpy(zel_mach->ram + (bus_dmalog[i].addr & 0x1FFFFC), &w, 4);
          RC_WGEN_BUMP(bus_dmalog[i].addr & 0x1FFFFC);
        }
        bus_iopos++;
        return;
      }
    }
    bus_io_err = 1;
    return;
  }
  rc_io_dev_write(phys, v, size);
}
