// Stand-in until the interpreter is built.
#include "core/cpu.h"
#include "core/machine.h"

int cpu_exc_taken;
u32 n_irq;
u32 dly_reg, dly_val;

void irq_raise(int line) { P->i_stat |= 1u << line; }
int cpu_irq_pending(void) { return 0; }
void cpu_exception(int, int) {}
void cpu_reset(void) {}
void step(int) {}
void cpu_step(void) {}
void cpu_block_interp(void) {}
int rc_is_branch(u32) { return 0; }
int rc_is_term(u32) { return 0; }
u32 *rc_code_ptr(u32) { return nullptr; }
void cpu_state(StateFn) {}
