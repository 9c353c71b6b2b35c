// Geometry coprocessor (coprocessor 2): register file, commands and the
// precise projections kept for exact vertices.
#pragma once
#include "core/state.h"
#include "core/types.h"

// Entry points shared with generated C blocks, hence C linkage.
extern "C" {
void gte_command(u32 word);
u32 gte_read_data(int reg);
void gte_write_data(int reg, u32 value);
u32 gte_read_ctrl(int reg);
void gte_write_ctrl(int reg, u32 value);
void gte_vsrc(int reg, u32 addr);
}
void gte_state(StateFn fn, int loading);
