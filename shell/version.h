// Edition of the game disc: which edition it is, its video standard, where the
// race overlays load, and the BIOS names to look for.
#pragma once
#include "core/types.h"

extern int zel_version;  // 0 European, 1 US, 2 any other disc
extern u32 zel_ovl;      // guest address the race overlays load at

void version_detect(const char *disc_path);
void version_set_exe_dir(const char *dir);
// Null-terminated list of BIOS file names for the current video standard.
const char *const *version_bios(void);
