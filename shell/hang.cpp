#include "shell/hang.h"

#include "core/game.h"
#include "core/machine.h"
#include "platform/plat.h"

std::atomic<double> hang_last;
std::atomic<int> hang_menu_open;
FILE *hang_log;
WatchSeen hang_seen;

void hang_publish(void) {
  hang_seen.pc.store(zel_mach->cpu.pc, std::memory_order_relaxed);
  hang_seen.ra.store(zel_mach->cpu.r[31], std::memory_order_relaxed);
  hang_seen.vblank.store(zel_mach->vblank_count, std::memory_order_relaxed);
}

void hang_check(WatchState *w, double now, FILE *log) {
  double last = hang_last.load(std::memory_order_relaxed);
  if (last == 0 || hang_menu_open.load(std::memory_order_relaxed)) {
    w->reported = 0;
    return;
  }
  double d = now - last;
  if (d < 2000) {
    if (w->reported > 0) {
      fprintf(log, "reprise après %.1f s\n", w->reported / 1000);
      fflush(log);
      w->reported = 0;
    }
    return;
  }
  if (w->reported == 0 || d >= w->reported + 5000) {
    // The main thread's copy, as of its last slice (possibly stale).
    const char *fn = __atomic_load_n(&game_cur, __ATOMIC_RELAXED);
    fprintf(log, "BLOQUÉ depuis %.1f s : image %u, pc %08x, ra %08x, fonction lisible : %s\n", d / 1000,
            hang_seen.vblank.load(std::memory_order_relaxed), hang_seen.pc.load(std::memory_order_relaxed),
            hang_seen.ra.load(std::memory_order_relaxed), fn ? fn : "aucune");
    fflush(log);
    w->reported = d;
  }
}

void hang_thread(void *) {
  WatchState w = {};
  for (;;) {
    plat_sleep_ms(500);
    hang_check(&w, plat_ms(), hang_log);
  }
}
