// HD texture tiles: the texture area a primitive uses is cut into tiles of
// 32 x 32 texels, each enlarged four times by an edge-preserving filter, and
// the rasteriser samples those images (or a primitive's replacement image)
// at sub-texel positions through hd_tex.
#pragma once
#include "graphics/gpu.h"

extern int gpu_hdtex;  // textures_hd
extern int hd_np;      // entries of the frame's tile-pointer list used
extern int hd_nb;      // tiles queued for building

enum { HD_TILES = 3072, HD_SLOTS = 8192, HD_TILE_PX = 128 };

extern int hd_n;       // tiles cached
extern u16 **hd_ptr;  // the pass's tile pointers, in the order asked for

void hd_tables_load(void);
// Key of tile (tx, ty) of a texture page; the CLUT counts only below 15 bits.
u32 hd_key(int tx, int ty, int page_x, int page_y, int depth, int clut_x, int clut_y);
// Change hash of the texels (with a one-texel border) and palette of a tile.
u64 hd_tile_hash(u32 key);
// HD-tile step of one record with its texel box (all in 0..255).
void hd_tile_step(GpuPrim *p, int umin, int vmin, int umax, int vmax);
void hd_build_part(int part, int nparts);
// Fill one 128 x 128 tile image for key (the builder's own work, exposed for
// the filter's tests).
void hd_build_tile(u32 key, u16 *img);
// Texel of p at the fractional texel position (u, v): 1 with *out set, or 0
// when the native texel is to be used.
int hd_tex(const GpuPrim *p, double u, double v, u16 *out);
// Drop every tile (tests: the next pass builds all its tiles afresh).
void hd_reset(void);
