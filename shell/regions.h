// Other-edition substitutions: files of the game disc whose sectors are
// replaced by the other edition's as the drive reads them.
#pragma once
#include "core/types.h"

// Called for every data sector the drive reads (absolute address, raw
// 2,352 bytes); may replace the user data.
void regions_sector(u32 lba, u8 *sector);
