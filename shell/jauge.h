// The trick gauge's data, followed from the rider record once a frame and
// read by the window drawing.
#pragma once

#include "core/types.h"

extern int jauge_live;
extern u32 jauge_flips, jauge_spins;
extern u32 jauge_until;
extern int &jauge_on;  // the gauge setting (cfg.jauge_figures)

void jauge_tick(void);
