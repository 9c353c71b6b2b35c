// Stand-in until the geometry coprocessor is built: plain register storage.
#include "graphics/gte.h"
#include "core/machine.h"

void gte_command(u32) {}
u32 gte_read_data(int reg) { return P->gte.data[reg & 31]; }
void gte_write_data(int reg, u32 value) { P->gte.data[reg & 31] = value; }
u32 gte_read_ctrl(int reg) { return P->gte.ctrl[reg & 31]; }
void gte_write_ctrl(int reg, u32 value) { P->gte.ctrl[reg & 31] = value; }
void gte_vsrc(int, u32) {}
void gte_state(StateFn, int) {}
