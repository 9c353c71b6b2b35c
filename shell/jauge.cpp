#include "shell/jauge.h"

#include <cstdio>
#include <cstring>

#include "core/machine.h"
#include "shell/frame.h"
#include "shell/options.h"
#include "shell/overlay.h"
#include "shell/settings.h"
#include "shell/version.h"

int jauge_live;
u32 jauge_flips, jauge_spins;
u32 jauge_until;
int &jauge_on = settings_cfg.jauge_figures;

namespace {

const u32 RIDERS_OF[9] = {0x80090DF0, 0x8009B9A8, 0x800A3DA0, 0x8009FE24, 0, 0x8009C128, 0, 0, 0};

}  // namespace

void jauge_tick(void) {
  if (!jauge_on && !opt_cur.jg_trace) return;
  int ov = version_edition == 0 ? ovl_race() : -1;
  // HP, TM, VS and COMB keep no rider record the gauge can follow.
  u32 ptr = ov >= 0 && !(0x1D0 >> ov & 1) ? frame_ram32(RIDERS_OF[ov]) : 0;
  if (ptr < 0x80010000 || ptr >= 0x801F0000) {
    jauge_live = 0;
    jauge_until = 0;
    return;
  }
  u16 st;
  memcpy(&st, zel_mach->ram + ((ptr + 0x1A) & 0x1FFFFE), 2);
  int state = (s16)st;
  u32 flips = frame_ram32(ptr + 0x744), spins = frame_ram32(ptr + 0x748), held = frame_ram32(ptr + 0x754);
  if (opt_cur.jg_trace)
    fprintf(stderr, "jauge %u état %d salto %d vrille %d tenu %u\n", zel_mach->vblank_count, state, (int)flips, (int)spins,
            held);
  if (state == 2) {
    jauge_live = held != 0;
    if (held) {
      jauge_flips = flips;
      jauge_spins = spins;
      jauge_until = zel_mach->vblank_count + 20;
    }
  } else {
    jauge_live = 0;
  }
}

