// Stand-in until the other-edition substitutions are built: no file is
// substituted, so every sector reaches the game as read.
#include "shell/regions.h"

void regions_sector(u32, u8 *) {}
