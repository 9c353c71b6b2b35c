// The mode selection menu's cursor-sequence codes and its press-count code,
// with the constant each takes from the game's own routine (the start card,
// the press count) as a parameter. They read a0 and write v0 as their rows'
// functions would.
#pragma once
#include "core/types.h"

void mode_sel_code1_with(s16 start);
void mode_sel_code2_with(s16 start);
void mode_sel_square_code_with(s16 count);
