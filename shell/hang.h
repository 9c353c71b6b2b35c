// The hang watch of windowed runs: a thread that writes to the log when the
// windowed step has not come back for two seconds, naming where the machine
// stands.
#pragma once

#include <atomic>
#include <cstdio>

#include "core/types.h"

// The watch thread reads them while the main thread writes: relaxed atomics.
extern std::atomic<double> hang_last;    // ms of the last windowed step; 0 before it
extern std::atomic<int> hang_menu_open;  // 1 while the settings menu is open
extern FILE *hang_log;                   // log file, or null
// The machine's words the watch names, copied by the main thread once a
// slice of the frame loop: the machine itself is written plainly. (The
// readable function's name is stored whole where it changes.)
struct WatchSeen {
  std::atomic<u32> pc, ra, vblank;
};
extern WatchSeen hang_seen;
void hang_publish(void);

// One look of the hang watch at time now (ms); writes at most one line.
struct WatchState {
  double reported;  // duration of the hang last reported (ms), 0 = none
};
void hang_check(WatchState *w, double now, FILE *log);
// The watch thread's body.
void hang_thread(void *arg);
