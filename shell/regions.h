// Other-edition substitutions: files of the game disc whose sectors are
// replaced by the other edition's as the drive reads them, and their three
// settings (the VERSIONS tab of the settings menu, three keys of the
// settings file).
#pragma once
#include <cstdio>

#include "core/types.h"

struct MenuLine;

// Called for every data sector the drive reads (absolute address, raw
// 2,352 bytes); may replace the user data.
void regions_sector(u32 lba, u8 *sector);
// Rebuilds every substitution from the settings.
void regions_apply(void);
// The VERSIONS tab: fills lines (room for 16) and gives their count.
int regions_menu_lines(MenuLine *lines);
// Flips the setting of one VERSIONS line and rebuilds.
void regions_menu_toggle(int line);
// Takes one settings-file key when it is one of the three; 1 when it was.
int regions_ini(const char *key, int value);
// Appends the three keys to the settings file.
void regions_ini_save(FILE *f);
