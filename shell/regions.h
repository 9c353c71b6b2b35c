// Other-edition substitutions: the other regional edition's title screens,
// billboards and loading music taken into the game. Picture files are
// rebuilt in memory and served in place of this disc's sectors as the drive
// reads them; the loading music is recognised at key-on by its sample data
// and fed from the other disc's sample, decoded here.
#pragma once
#include <cstdio>

#include "core/types.h"
#include "devices/spu.h"  // the sound hooks and the voices they take over

struct MenuLine;

// The three settings (0 or 1) and the other disc's edition (-1 none).
extern int regions_title, regions_panels, regions_loadmus;
extern int regions_other_ver;

// A billboard span: n pixels of one row at video-memory (x, y).
struct RegSpan {
  int x, y, n;
};

// Rebuilds every substitution from the settings.
void regions_apply(void);
// Called for every data sector the drive reads (absolute address, raw
// 2,352 bytes); replaces the user data of a substituted file's sectors.
void regions_sector(u32 lba, u8 *sector);
// The settings file's three keys.
int regions_ini(const char *key, int value);
void regions_ini_save(FILE *f);
// The VERSIONS tab: fills lines (room for 16) and gives their count, three
// (none for a disc of neither edition).
int regions_menu_lines(MenuLine *lines);
// Flips the setting of one VERSIONS line and rebuilds.
void regions_menu_toggle(int line);

// Building blocks, open for tests and benchmarks.
// Voice v plays the sample data (whole ADPCM blocks) from its start.
void regions_voice_play(int voice, const u8 *data, u32 len);
// A whole file of the game disc (disc 0) or the other disc (1), found by a
// case-insensitive walk of the ISO folders; malloc'ed, or null.
u8 *regions_read_file(int disc, const char *path, int *first, u32 *len);
// Kind 0 replaces the whole file, 1 copies spans, 2 merges the title
// screens; the result is this file's modified copy (malloc'ed) or null.
u8 *regions_fbd_build(const u8 *mine, u32 mine_len, const u8 *other, u32 other_len, int kind, const RegSpan *spans,
              int nspans);
