// A quick save waits for the frame to end: from the third step of waiting
// on, the readable functions stop so that a guest call spanning frames can
// finish, and they are given back once the save is served.
#pragma once

extern int qw_game_on;  // game_on kept aside while a request waits (-1 none)
extern int qw_wait;     // per-frame steps waited so far

// One per-frame step while a request waits.
void qw_step(void);
// The request served: the readable functions back, the count restarted.
void qw_end(void);
