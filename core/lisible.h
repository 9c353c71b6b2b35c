// Guest memory accessors of the readable functions, following the generated
// blocks' RAM rule; the rest of a source file's kit is readable/kit.h.
// Static inline, so every file gets its own copies.
#pragma once
#include "core/game.h"
#include "core/machine.h"
#include "graphics/gte.h"

static inline bool lis_is_ram(u32 a) { return (a & 0x1F800000u) == 0 && ((0x31u >> (a >> 29)) & 1u); }
static inline bool lis_isolated(void) { return zel_mach->cpu.cop0[12] & 0x10000u; }
// An access in RAM's last bytes wraps to its start: the bus splits it.
static inline bool lis_in_ram(u32 a, u32 n) { return lis_is_ram(a) && (a & 0x1FFFFF) <= 0x200000 - n; }

// Test builds watch every access through game_access_hook (null otherwise:
// one predictable branch).
static inline void lis_note(u32 a, int size, u32 v, int write) {
  if (__builtin_expect(game_access_hook != nullptr, 0)) game_access_hook(a, size, v, write);
}

static inline u32 rd32(u32 a) {
  u32 v;
  if (lis_in_ram(a, 4))
    __builtin_memcpy(&v, zel_mach->ram + (a & 0x1FFFFF), 4);
  else
    v = mem_read32(a);
  lis_note(a, 4, v, 0);
  return v;
}
static inline s32 rds32(u32 a) { return (s32)rd32(a); }
static inline u16 rd16(u32 a) {
  u16 v;
  if (lis_in_ram(a, 2))
    __builtin_memcpy(&v, zel_mach->ram + (a & 0x1FFFFF), 2);
  else
    v = mem_read16(a);
  lis_note(a, 2, v, 0);
  return v;
}
static inline s16 rds16(u32 a) { return (s16)rd16(a); }
static inline u8 rd8(u32 a) {
  u8 v = lis_is_ram(a) ? zel_mach->ram[a & 0x1FFFFF] : mem_read8(a);
  lis_note(a, 1, v, 0);
  return v;
}
static inline s8 rds8(u32 a) { return (s8)rd8(a); }
// Stores into RAM are dropped while the cache is isolated, as the bus does.
static inline void wr32(u32 a, u32 v) {
  lis_note(a, 4, v, 1);
  if (!lis_in_ram(a, 4)) return mem_write32(a, v);
  if (!lis_isolated()) __builtin_memcpy(zel_mach->ram + (a & 0x1FFFFF), &v, 4);
}
static inline void wr16(u32 a, u16 v) {
  lis_note(a, 2, v, 1);
  if (!lis_in_ram(a, 2)) return mem_write16(a, v);
  if (!lis_isolated()) __builtin_memcpy(zel_mach->ram + (a & 0x1FFFFF), &v, 2);
}
static inline void wr8(u32 a, u8 v) {
  lis_note(a, 1, v, 1);
  if (!lis_is_ram(a)) return mem_write8(a, v);
  if (!lis_isolated()) zel_mach->ram[a & 0x1FFFFF] = v;
}
