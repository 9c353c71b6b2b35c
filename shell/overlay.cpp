/*
 * Identifies the race overlay in guest memory by comparing 32 bytes there with the head of each
 * candidate file, read from the disc once and cached.
 */
#include "shell/overlay.h"

#include <cstring>

#include "core/machine.h"
#include "devices/disc.h"
#include "shell/version.h"

int ovl_init;
int ovl_have[9];

namespace {

const char *const RACE_FILES[9] = {"SBC1.BIN", "SBC2.BIN", "FREE.BIN", "BP.BIN", "HP.BIN",
                                   "OMT.BIN",  "TM.BIN",   "VS.BIN",   "COMB.BIN"};
u8 race_sig[9][32];

}  // namespace

int ovl_race(void) {
  if (!ovl_init) {
    ovl_init = 1;
    for (int i = 0; i < 9; i++) {
      int first = 0;
      u32 size = 0;
      u8 sec[2048];
      if (cd_iso_find(RACE_FILES[i], &first, &size) && size >= 32 && cd_read_sector_user(first, sec)) {
        memcpy(race_sig[i], sec, 32);
        ovl_have[i] = 1;
      }
    }
  }
  u32 at = version_ovl & 0x1FFFFF;
  // The masked offset must leave 32 bytes inside guest RAM, or the memcmp would run past it.
  if (at > sizeof zel_mach->ram - 32) return -1;
  for (int i = 0; i < 9; i++)
    if (ovl_have[i] && !memcmp(zel_mach->ram + at, race_sig[i], 32)) return i;
  return -1;
}

