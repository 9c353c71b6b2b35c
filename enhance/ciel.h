// Repainted race backgrounds: the sky triangles of a race panorama are drawn
// from a repainted picture when one is ready.
#pragma once
#include "core/types.h"

extern int ciel_on;    // drawn this run (the setting, unless the console's own graphics are chosen)
extern int ciel_cfg;   // the setting fonds_realistes
extern int ciel_sync;  // repaint at once on the calling thread (headless runs)
// 1 when a repainted picture of the panorama now in vram is ready.
int ciel_prepare(const u16 *vram);
// Texel of the repainted background for a sky triangle at texel (u, v) of
// page page_x, for target pixel (px, py); 0 when none is current.
int ciel_tex(int page_x, double u, double v, int px, int py, u16 *out);
