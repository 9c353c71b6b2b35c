// Automatic quality: when the main thread cannot keep up, picture
// enhancements are switched off one at a time, and back on in the reverse
// order once there is room again. The settings never change: the mask is
// laid over them into the switches each time it changes. Also the PERF
// timing report.
#pragma once
#include "core/types.h"

enum { AQ_INTERP = 1, AQ_LIGHT = 2, AQ_SNOW = 4, AQ_X3 = 8 };

extern u32 aq_mask;    // what is switched off
extern double aq_t0;   // start of the measurement window (ms), 0 = none
extern double aq_wait; // time spent waiting in the window (pacing, hand-off)
extern double aq_hold; // hold-off after a drop (ms)

// One measurement step, after each paced frame and each in-between picture;
// a changed mask reaches the switches at once.
void aq_tick(void);
// The same at time now (ms): smooth = in-between pictures are presented,
// classic = the console's own graphics are shown.
void aq_tick_at(double now, int smooth, int classic);
// Next bit to change: dir 1 lowers (1, 2, 4, 8 among what is on), dir 0
// restores (8, 4, 2, 1 among what is off); 0 when none.
u32 aq_next(int dir);
void aq_change(u32 bit, int lower, double work, double budget);
void aq_status(void);
// Every counter, time and the mask back to their start.
void aq_reset(void);

// PERF totals (ms): 0 emulation, 1 in-between preparation, 2 conversion,
// 3 post passes, 4 stretch, 5 blit, 6 waiting, 7 grab, 9 vsync.
extern int aq_perf_on;
extern double aq_pf[12];
extern double aq_pf_t0, aq_pf_out;
extern int aq_pf_n, aq_pf_shown;
void aq_perf_report(void);
// The PERF variable's value switches the totals on when it is set, not
// empty and does not start with "0".
int aq_perf_env_on(const char *value);
