// What a readable function's source file needs: guest memory accessors that
// follow the generated blocks' RAM rule, and calls with more than four
// arguments. Static inline, so every file gets its own copies.
#pragma once
#include "core/game.h"
#include "core/machine.h"
#include "graphics/gte.h"

static inline bool lis_is_ram(u32 a) { return (a & 0x1F800000u) == 0 && ((0x31u >> (a >> 29)) & 1u); }
static inline bool lis_isolated(void) { return P->cpu.cop0[12] & 0x10000u; }

static inline u32 rd32(u32 a) {
  if (lis_is_ram(a)) {
    u32 v;
    __builtin_memcpy(&v, P->ram + (a & 0x1FFFFF), 4);
    return v;
  }
  return mem_read32(a);
}
static inline s32 rds32(u32 a) { return (s32)rd32(a); }
static inline u16 rd16(u32 a) {
  if (lis_is_ram(a)) {
    u16 v;
    __builtin_memcpy(&v, P->ram + (a & 0x1FFFFF), 2);
    return v;
  }
  return mem_read16(a);
}
static inline s16 rds16(u32 a) { return (s16)rd16(a); }
static inline u8 rd8(u32 a) { return lis_is_ram(a) ? P->ram[a & 0x1FFFFF] : mem_read8(a); }
static inline s8 rds8(u32 a) { return (s8)rd8(a); }
static inline void wr32(u32 a, u32 v) {
  if (!lis_is_ram(a)) return mem_write32(a, v);
  if (!lis_isolated()) __builtin_memcpy(P->ram + (a & 0x1FFFFF), &v, 4);
}
static inline void wr16(u32 a, u16 v) {
  if (!lis_is_ram(a)) return mem_write16(a, v);
  if (!lis_isolated()) __builtin_memcpy(P->ram + (a & 0x1FFFFF), &v, 2);
}
static inline void wr8(u32 a, u8 v) {
  if (!lis_is_ram(a)) return mem_write8(a, v);
  if (!lis_isolated()) P->ram[a & 0x1FFFFF] = v;
}

// Seven arguments: the call lowers the stack itself, like a guest caller
// without a frame of its own would.
static inline u32 call7(u32 addr, u32 a0, u32 a1, u32 a2, u32 a3, u32 a4, u32 a5, u32 a6) {
  P->cpu.r[29] -= 72;
  u32 sp = P->cpu.r[29];
  wr32(sp + 16, a4);
  wr32(sp + 20, a5);
  wr32(sp + 24, a6);
  u32 v = game_call(addr, 4, a0, a1, a2, a3);
  P->cpu.r[29] += 72;
  return v;
}

// Five to seven arguments into the caller's current frame, which the
// readable function has already lowered like the guest routine.
static inline u32 call_stack(u32 addr, u32 a0, u32 a1, u32 a2, u32 a3, int count, const u32 *rest) {
  u32 sp = P->cpu.r[29];
  for (int i = 0; i + 4 < count; i++) wr32(sp + 16 + 4 * (u32)i, rest[i]);
  return game_call(addr, 4, a0, a1, a2, a3);
}

static inline u32 calln(u32 addr, int count, const u32 *args) {
  u32 a[4] = {0, 0, 0, 0};
  for (int i = 0; i < count && i < 4; i++) a[i] = args[i];
  if (count <= 4) return game_call(addr, count, a[0], a[1], a[2], a[3]);
  return call_stack(addr, a[0], a[1], a[2], a[3], count, args + 4);
}
