// Readable functions: native versions of guest routines, found by address
// and code checksum.
#pragma once
#include "core/types.h"

// Runs (or verifies) the readable function registered at pc when its guest
// code is in memory; 1 when it ran.
int game_try(u32 pc);
