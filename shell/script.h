// The scripted pad of runs without a player (--press, --hasard): headless
// runs and the window test alike.
#pragma once

#include "core/types.h"

// The console pad word the options hold down at frame.
u16 script_pad(int frame);
