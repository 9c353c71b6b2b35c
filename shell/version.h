// Edition of the game disc: which edition it is, its video standard, where the
// race overlays load, and the BIOS names to look for; and the other regional
// edition's disc, whose music can play in place of this disc's.
#pragma once
#include "core/types.h"
#include "shell/chemin.h"

extern int version_edition;  // 0 European, 1 US, 2 any other disc
extern u32 version_ovl;      // guest address the race overlays load at
extern char version_boot_exe[64];
extern char version_exe_dir[CHEMIN_MAX + 1];
extern int version_music_disc;  // edition of the opened other disc, -1 when none
extern char version_music[16];  // "US" or "PAL"

void version_detect(const char *path);
void version_set_exe_dir(const char *dir);
// Null-terminated list of BIOS file names for the current video standard.
const char *const *version_bios(void);
int version_other_open(void);
int version_try_music(const char *path);
int version_search_dir(const char *folder);
int version_music_apply(void);
const char *version_music_label(void);
const char *version_name(int edition);
