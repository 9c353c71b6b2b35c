// One emulated video frame, with the returns from the BIOS start-up shell
// and from the game's intro that the settings ask for, and the state hash
// the runs compare.
#pragma once

#include "core/types.h"

extern int frame_booted;      // the BIOS start-up shell has been passed
extern int frame_skip_intro;  // skip the game's intro sequence
extern int frame_intro_ff;    // fast-forward until the intro is skipped

void frame_run(void);

// Hash of guest RAM, the general registers, pc and the cycle counter.
u64 frame_state_hash(void);

// The guest RAM word at addr (any segment, aligned down).
u32 frame_ram32(u32 addr);
