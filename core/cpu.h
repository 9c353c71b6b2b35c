// The R3000A interpreter: interrupts, exceptions, load and branch delays.
#pragma once
#include "core/state.h"
#include "core/types.h"

extern int cpu_exc_taken;
extern u32 cpu_n_irq;
extern u32 cpu_dly_reg, cpu_dly_val;

void cpu_irq_raise(int line);
int cpu_irq_pending(void);
void cpu_exception(int code, int in_delay);
void cpu_reset(void);
void cpu_single_step(int check_irq);
void cpu_step(void);
void cpu_block_interp(void);
// The same for a caller that has just found no interrupt due (Cause bit 10
// up to date): the first instruction skips the interrupt test.
void cpu_block_interp_quiet(void);

int rc_is_branch(u32 word);
int rc_is_term(u32 word);
u32 *rc_code_ptr(u32 addr);

void cpu_state(StateFn fn);
