/*
 * Measures how long the main thread works per picture and lowers or restores one enhancement at a
 * time to stay within budget. aq_tick feeds the clock to aq_tick_at, which closes a window of at
 * least one second, asks aq_next for a bit and hands it to aq_change. The mask is the only result,
 * and aq_tick passes it on through wnd_switches when it differs. Lowering takes about two seconds
 * of trouble, restoring five of comfort plus a hold-off, so the picture does not flicker between
 * states. aq_perf_report separately prints and clears the timing totals.
 */
#include "shell/aq.h"

#include <cstdio>
#include <cstring>

#include "core/hw.h"
#include "core/machine.h"
#include "graphics/hires.h"
#include "platform/plat.h"
#include "shell/hang.h"
#include "shell/menu.h"
#include "shell/settings.h"
#include "shell/window.h"

u32 aq_mask;
double aq_t0, aq_wait, aq_hold = 10000;
int aq_perf_on;
double aq_pf[12];
double aq_pf_t0, aq_pf_out;
int aq_pf_n, aq_pf_shown;

namespace {

// Ticks counted in the open window.
int aq_units;
// Times in ms, with 0 for none: start of the current bad run, start of the current good run, last
// restoration, and the earliest moment for the next one.
double aq_bad, aq_good, aq_up_t, aq_hold_until;

const char *name_of(u32 bit) {
  switch (bit) {
    case AQ_INTERP: return "images intermédiaires coupées";
    case AQ_LIGHT: return "éclairage coupé";
    case AQ_SNOW: return "neige coupée";
    default: return "rendu x3";
  }
}

// Whether a bit's enhancement is on in the settings, so it can be lowered.
int lowerable(u32 bit) {
  switch (bit) {
    case AQ_INTERP: return settings_cfg.interpolation;
    case AQ_LIGHT: return settings_cfg.eclairage_realiste;
    case AQ_SNOW: return settings_cfg.neige_poudreuse;
    // Only a resolution of exactly 3 can be lowered.
    default: return settings_cfg.resolution == 3;
  }
}

}  // namespace

u32 aq_next(int dir) {
  static const u32 order[4] = {AQ_INTERP, AQ_LIGHT, AQ_SNOW, AQ_X3};
  for (int i = 0; i < 4; i++) {
    u32 bit = dir ? order[i] : order[3 - i];
    // Restoring looks at the mask alone, so a bit can come back even if its setting was switched
    // off meanwhile. With mask 3, dir 0 gives AQ_LIGHT.
    if (dir ? lowerable(bit) && !(aq_mask & bit) : (aq_mask & bit) != 0) return bit;
  }
  return 0;
}

void aq_status(void) {
  menu_auto_status[0] = 0;
  size_t at = 0;
  for (u32 bit = 1; bit <= AQ_X3; bit <<= 1) {
    if (!(aq_mask & bit)) continue;
    int n = snprintf(menu_auto_status + at, sizeof menu_auto_status - at, "%s%s", at ? ", " : "", name_of(bit));
    // snprintf returns the length it wanted, not what fitted. On truncation the position stops at
    // the last byte, so later writes stay inside the buffer.
    if (n > 0) at += (size_t)n < sizeof menu_auto_status - at ? (size_t)n : sizeof menu_auto_status - at - 1;
  }
}

// Updates the mask, status text and logs only; the caller must get the mask to the switches.
void aq_change(u32 bit, int lower, double work, double budget) {
  if (lower)
    aq_mask |= bit;
  else
    aq_mask &= ~bit;
  aq_status();
  const char *back = lower ? "" : " -> rétabli";
  if (hang_log) {
    fprintf(hang_log, "image %u : réglage automatique : %s%s (%.1f ms de travail par image, budget %.1f ms)\n",
            zel_mach->vblank_count, name_of(bit), back, work, budget);
    fflush(hang_log);
  }
  if (aq_perf_on)
    fprintf(stderr, "perf image %u : réglage automatique : %s%s (%.1f ms, budget %.1f)\n", zel_mach->vblank_count,
            name_of(bit), back, work, budget);
}

void aq_reset(void) {
  aq_mask = 0;
  aq_t0 = aq_wait = 0;
  aq_units = 0;
  aq_bad = aq_good = aq_up_t = aq_hold_until = 0;
  aq_hold = 10000;
  aq_status();
}

void aq_tick_at(double now, int smooth, int classic) {
  // The first tick only opens the window and is not counted as a picture.
  if (aq_t0 == 0) {
    aq_t0 = now;
    aq_wait = 0;
    aq_units = 0;
    return;
  }
  aq_units++;
  if (now - aq_t0 < 1000) return;
  // Without in-between pictures the budget is 90% of a frame: 15 ms at 60 Hz, 18 ms at 50 Hz.
  double budget = smooth ? 16.7 : 900.0 / hw_hz;
  double work = (now - aq_t0 - aq_wait) / aq_units;
  // Fewer pictures than the game's frames: something falls behind even
  // when the main thread's own work fits, as when it waits for a slow
  // presentation thread (the wait is no spare time then).
  int behind = aq_units < 0.95 * hw_hz * (now - aq_t0) / 1000.0;
  aq_t0 = now;
  aq_wait = 0;
  aq_units = 0;
  // Both runs are dropped but the mask stays as it is.
  if (!settings_cfg.qualite_auto || classic) {
    aq_good = aq_bad = 0;
    return;
  }
  // A restoration that has held for 30 s brings the hold-off back to its starting 10 s.
  if (aq_up_t != 0 && now - aq_up_t > 30000) {
    aq_hold = 10000;
    aq_up_t = 0;
  }
  if (work > budget || behind) {
    aq_good = 0;
    if (aq_bad == 0) aq_bad = now;
    // The run starts at the first bad window, so with one-second windows the third in a row acts.
    if (now - aq_bad < 2000) return;
    u32 bit = aq_next(1);
    if (!bit) {
      aq_bad = 0;
      return;
    }
    aq_change(bit, 1, work, budget);
    // A drop soon after a restoration: the machine was not ready, wait longer.
    if (aq_up_t != 0 && now - aq_up_t < 10000) aq_hold = aq_hold < 300000 ? aq_hold * 2 : 300000;
    aq_hold_until = now + aq_hold;
    aq_up_t = 0;
    aq_bad = 0;
    return;
  }
  aq_bad = 0;
  // Between half the budget and the full budget nothing changes, which leaves room for the cost of
  // what is restored.
  if (work < budget / 2 && aq_mask) {
    if (aq_good == 0) aq_good = now;
    // Returns without clearing aq_good, so the comfortable run keeps growing until both waits are
    // over.
    if (now - aq_good < 5000 || now < aq_hold_until) return;
    aq_change(aq_next(0), 0, work, budget);
    aq_up_t = now;
  }
  // Each restoration, like any window that is not comfortable, starts the
  // 5 s count again.
  aq_good = 0;
}

void aq_tick(void) {
  u32 was = aq_mask;
  aq_tick_at(plat_ms(), wnd_smooth, wnd_classic);
  // Compares the mask so that the switches are touched only on a real change.
  if (aq_mask != was) wnd_switches();
}

int aq_perf_env_on(const char *value) { return value && value[0] && value[0] != '0'; }

void aq_perf_report(void) {
  if (!aq_perf_on || aq_pf_n == 0) return;
  double now = plat_ms(), elapsed = now - aq_pf_t0;
  aq_pf_t0 = now;
  // Keeps the per-picture averages from dividing by zero when VBlanks passed but nothing was
  // shown.
  double shown = aq_pf_shown > 0 ? aq_pf_shown : 1, n = aq_pf_n;
  fprintf(stderr,
          "perf image %u : %d VBlank, %d affichées en %.0f ms (%.1f/s) | fil principal, par VBlank : émulation %.2f "
          "(dont image agrandie : hd %.2f, dessin %.2f) | par image affichée : interp prép %.2f, fond %.2f, hd %.2f, "
          "dessin %.2f (%.0f prim.), conversion %.2f, fx %.2f, grab %.2f, attente %.2f = travail %.2f ms | "
          "présentateur : étirement %.2f, blit %.2f, vsync %.2f%s%s\n",
          zel_mach->vblank_count, aq_pf_n, aq_pf_shown, elapsed, elapsed > 0 ? aq_pf_shown * 1000 / elapsed : 1.0, aq_pf[0] / n,
          gpu_perf[0] / n, gpu_perf[1] / n, gpu_perf[2] / shown, gpu_perf[3] / shown, gpu_perf[4] / shown,
          gpu_perf[5] / shown, gpu_perf[6] / shown, aq_pf[2] / shown, aq_pf[3] / shown, aq_pf[7] / shown, aq_pf[6] / shown,
          (aq_pf[1] + aq_pf[2] + aq_pf[3] + aq_pf[7]) / shown, aq_pf[4] / shown, aq_pf[5] / shown, aq_pf[9] / shown,
          menu_auto_status[0] ? " | auto : " : "", menu_auto_status);
  fflush(stderr);
  // Both sets of totals restart together, so the next report covers only its own interval.
  memset(aq_pf, 0, sizeof aq_pf);
  memset(gpu_perf, 0, sizeof gpu_perf);
  aq_pf_shown = aq_pf_n = 0;
}
