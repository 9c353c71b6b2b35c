// What the drawing shares with the picture enhancements above it: the
// surface planes the rasteriser writes beside a higher-resolution copy, the
// sky texels it samples, and the hooks the enhancements install for the work
// done once a list, a frame, a VRAM transfer, a triangle, a row or a GTE
// command (none is called per pixel of a drawn span but the snow that found
// no room in its band). The drawing links without the enhancements, whose
// hooks then do nothing.
#pragma once
#include <atomic>

#include "graphics/gpu.h"

// Planes of one higher-resolution copy, indexed like the copy.
struct FxPlanes {
  float *depth;  // inverse view depth, 0 = none
  u32 *code;     // surface code
  int scale;     // 0 = not allocated
  u32 changes;   // drawing passes and cleared rectangles on this copy
  // Per row, blocks of 64 pixels that may hold something other than zero
  // (bit b: columns 64 b to 64 b + 63), or null where this is not followed.
  // A clear skips the blocks known to be zero: the sky a fill clears every
  // frame, where nothing else is drawn, is cleared once.
  u64 *dirty;
  // A picture drawn over nearly all of its rectangle need not clear it
  // first: the rows' clear waits until their drawing is done and then
  // zeroes only the pixels nothing wrote. While it waits (cover_row[y] 1):
  // stale, per row, the whole blocks that may still hold the last
  // picture's values (taken out of dirty, as a clear does), and cover,
  // 16 * scale words a row, the pixels written since (bit x & 63 of word
  // x >> 6). Null where the clear is never deferred.
  u64 *stale = nullptr;
  u64 *cover = nullptr;
  u8 *cover_row = nullptr;
};

// Pixels x0..x1 of row y are being written (by whatever writes the planes
// outside a clear).
static inline void fx_mark(FxPlanes *pl, int y, int x0, int x1) {
  if (!pl->dirty || x1 < x0) return;
  int b0 = x0 >> 6, b1 = x1 >> 6;
  pl->dirty[y] |= (b1 - b0 == 63 ? ~0ull : ((1ull << (b1 - b0 + 1)) - 1)) << b0;
  if (!pl->cover_row || !pl->cover_row[y]) return;
  u64 *c = pl->cover + (size_t)y * 16 * pl->scale;
  const u64 first = ~0ull << (x0 & 63), last = ~0ull >> (63 - (x1 & 63));
  if (b0 == b1) {
    c[b0] |= first & last;
    return;
  }
  c[b0] |= first;
  // A few words at most: kept a loop of stores (the opaque pointer stops the
  // compiler making a call of it).
  for (u64 *w = c + b0 + 1; w < c + b1; w++) {
    *w = ~0ull;
    __asm__("" : "+r"(w));
  }
  c[b1] |= last;
}

// The triangle being drawn: what the rasteriser writes into the planes.
struct FxTri {
  int kind;  // 0 none, 1 fixed code, 2 powder snow shaded per pixel, 3 far backdrop
  u32 code;
  double w0, wx, wy;  // inverse depth at (x0, y0) and its steps per pixel
  double m0[3], mx[3], my[3];  // model position over depth, and its steps
  f32 n[3], eye[3], light[3], t1[3], t2[3];
  int axis1, axis2;
  f32 sc, fp;
  int x0, y0;
};

// What the classifier looks at in one submitted triangle.
struct SnowProbe {
  i32 textured, raw, semi, gouraud;
  i32 page_x, page_y, depth;  // depth 0 4-bit, 1 8-bit, 2 15-bit
  i32 clut_x, clut_y, window;
  i32 u[3], v[3], r[3], g[3], b[3];
  i32 all3d;  // all three vertices have a depth and a matched precise vertex
};

extern FxPlanes *fx_cur;  // planes of the pass being drawn, or null
extern FxPlanes fx_gh, fx_gi;  // the live copy's and the in-between copy's planes
// Switches, written by the main thread and read by the drawing workers.
extern std::atomic<int> fx_speed;  // sensation_vitesse
extern std::atomic<int> fx_snow;   // neige_poudreuse
extern std::atomic<int> fx_light;  // eclairage_realiste

// Repainted backgrounds drawn this run (the setting, unless the console's own
// graphics are chosen).
extern int ciel_on;
// The repainted background the sky triangles sample, made current by the
// enhancement (null picture: none): w x h texels 0x00BBGGRR and its mist
// record. Sampled here, per pixel, with no call out of the drawing.
void gpu_sky_set(const u32 *picture, const float *mist, int w, int h);
// Texel of the repainted background for a sky triangle at texel (u, v) of
// page page_x, for target pixel (px, py); 0 when none is current.
int gpu_sky_tex(int page_x, double u, double v, int px, int py, u16 *out);
// The mist's density at (x, y) of a mist record, drifted by drift, from the
// noise plane the enhancement fills once.
float gpu_sky_mist(const float *mist, float x, float y, float drift);
extern float gpu_sky_noise[256][256];

// The perspective projections as the speed effects above see them: while
// vit_gte_on, each command's transformed vertices with the control registers
// go to the hook gte_projected, once a command.
extern std::atomic<int> vit_gte_on;
extern int vit_gte_dirty;  // a rotation or translation register changed since the last group

// Work of the enhancements once a list, a part of its drawing job, a frame
// or a VRAM transfer. Without enhancements each does nothing (the sky is
// never ready, no tree picture is made).
struct GpuEffectHooks {
  // Planes of the target a list is drawn into, made current (fx_cur) or not.
  void (*planes_begin)(const u16 *vram, int s);
  void (*planes_end)(void);
  // The rows of part's bands cleared once it has drawn them (only what it
  // did not write); its snow shaded after.
  void (*planes_clear_part)(int part, int nparts);
  void (*planes_resolve)(int part, int nparts);
  // A rectangle of native VRAM written other than by drawing.
  void (*planes_clear_rect)(const u16 *vram, int s, int x, int y, int w, int h);
  // 1 when a repainted picture of the panorama now in vram is ready.
  int (*sky_prepare)(const u16 *vram);
  // Tree recipe's picture at a level, cached or made from texels (null:
  // none); whether it is cached.
  u16 *(*tree_image)(int recipe, int level, const u16 *texels);
  int (*tree_cached)(int recipe, int level);
  // Per submitted triangle: 1 when it is powder snow (then its model
  // positions are repaired under tag frame, by snow_fix).
  int (*snow_classify)(const SnowProbe *p);
  void (*snow_fix)(GpuVertex *a, GpuVertex *b, GpuVertex *c, u32 frame);
  // Per drawn triangle: its surface set-up and its deferred snow box in a
  // band (after which its pixels take a fixed code, kind 1).
  void (*tri_begin)(FxTri *t, const f32 z[3], const GpuVertex *const v[3], int cls, const i64 e0[3], const i64 ex[3],
                    const i64 ey[3], double a, int s);
  void (*tri_defer)(FxTri *t, int band, int x0, int y0, int x1, int y1);
  // Snow shaded at once where its deferral found no room: the code of one
  // pixel (x, y from the triangle's corner, w its inverse depth), and the
  // depths and codes of pixels x0..x1 of row y (from the corner) into
  // depth[0..] and code[0..].
  u32 (*snow_px)(FxTri *t, double w, int x, int y);
  void (*snow_row)(FxTri *t, int x0, int x1, int y, float *depth, u32 *code);
  // Clears n pixels of row y from column x of the planes (up to the copy's
  // right edge).
  void (*zero_row)(FxPlanes *pl, int y, int x, int n);
  // A command's n transformed vertices (view-space x, y, z and screen x, y)
  // with the control registers cr, while vit_gte_on.
  void (*gte_projected)(const u32 *cr, int n, const double *x, const double *y, const double *z, const s32 *sx,
                        const s32 *sy);
};
extern GpuEffectHooks gpu_fx;
