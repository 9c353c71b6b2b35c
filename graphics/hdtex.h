// HD texture tiles: textured primitives sampled from 4x enlarged tiles of
// their texture. Until the tile builder exists no primitive gets tiles and
// hd_tex always leaves the native texel.
#pragma once
#include "graphics/gpu.h"

extern int gpu_hdtex;  // textures_hd
extern int hd_np;      // entries of the frame's tile-pointer list used
extern int hd_nb;      // tiles queued for building
void hd_tables_load(void);
// HD-tile step of one record with its texel box (all in 0..255).
void hd_tile_step(GpuPrim *p, int umin, int vmin, int umax, int vmax);
void hd_build_part(int part, int nparts);
// Texel of p at the fractional texel position (u, v): 1 with *out set, or 0
// when the native texel is to be used.
int hd_tex(const GpuPrim *p, double u, double v, u16 *out);
