// The registry: every table of readable functions, in the alphabetical order
// of their source files.
#include "core/game.h"

const GameEntry *const game_tables[] = {nullptr};
