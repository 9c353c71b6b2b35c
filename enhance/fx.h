// Surface effects: per-pixel depth and surface-code planes written while the
// higher-resolution copy is drawn, and the post passes over the picture.
#pragma once
#include "graphics/gpu.h"

// Planes of one higher-resolution copy, indexed like the copy.
struct FxPlanes {
  float *depth;  // inverse view depth
  u32 *code;     // surface code
  int scale;
  u32 changes;
};

// Per-triangle set-up: what the rasteriser writes into the planes.
struct FxTri {
  int kind;  // 0 none, 1 fixed code, 2 powder snow, 3 no depth (code 0x08000000)
  u32 code;
  double d0, dx, dy;  // depth at (x0, y0) and its steps per pixel
  int x0, y0;
};

extern FxPlanes *fx_cur;  // planes of the pass being drawn, or null
extern int fx_speed;      // sensation_vitesse
extern int fx_snow;       // neige_poudreuse
extern int fx_light;      // eclairage_realiste

void fx_begin(const u16 *vram, int s);
void fx_end(void);
void fx_resolve(int part, int nparts);
void fx_clear_rect(const u16 *vram, int s, int x, int y, int w, int h);
void fx_tri_begin(FxTri *t, const f32 z[3], const GpuVertex *const v[3], int cls, const i64 e0[3],
                  const i64 ex[3], const i64 ey[3], double a, int s);
void fx_defer(FxTri *t, int band, int x0, int y0, int x1, int y1);
u32 fx_snow_px(FxTri *t, double w, int x, int y);
void fx_post(u32 *pic, const u16 *vram, int s, int x, int y, int w, int h);
