// Stand-in until the readable-function runtime is built: nothing registered.
#include "core/game.h"

int game_try(u32) { return 0; }
