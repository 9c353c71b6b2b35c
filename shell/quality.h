// Automatic quality: stand-in until it is built. It never lowers anything;
// the window reads its mask and resets it, the per-frame step feeds it.
#pragma once

extern int aq_mask;      // 1 in-between pictures, 2 lighting, 4 snow, 8 x4 lowered to x3
extern double aq_t0;     // start of the measurement window (ms), 0 = none
extern double aq_wait;   // ms waited in the window
void aq_tick(void);
void aq_status(void);
void aq_reset(void);
