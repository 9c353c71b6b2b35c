/* What the program and the generated C blocks share: the processor record
   and the entry points a block calls (the bus, the cycle charge, the GTE).
   One definition for both languages, so the layout cannot drift. */
#ifndef ZEL_GUEST_ABI_H
#define ZEL_GUEST_ABI_H

#include "core/types.h"

typedef struct Cpu {
  u32 r[32];
  u32 hi, lo;
  u32 pc;
  u32 next_pc;
  u32 cur_pc;
  u32 cop0[32];
  u32 in_delay;
  u32 branch_pending;
  u32 load_reg;
  u32 load_val;
  u64 cycles;
} Cpu;

#ifdef __cplusplus
extern "C" {
#endif

/* CPU cycles charged per guest instruction (--cpu). */
extern int cpu_cyc;

/* Guest memory bus. */
u32 mem_read32(u32 addr);
u16 mem_read16(u32 addr);
u8 mem_read8(u32 addr);
void mem_write32(u32 addr, u32 v);
void mem_write16(u32 addr, u16 v);
void mem_write8(u32 addr, u8 v);

/* Geometry coprocessor entry points. */
void gte_command(u32 word);
u32 gte_read_data(int reg);
void gte_write_data(int reg, u32 value);
u32 gte_read_ctrl(int reg);
void gte_write_ctrl(int reg, u32 value);
void gte_vsrc(int reg, u32 addr);

#ifdef __cplusplus
}
#endif

#endif
