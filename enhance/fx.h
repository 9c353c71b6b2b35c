// Surface effects: per-pixel depth and surface-code planes written while the
// higher-resolution copy is drawn, the powder-snow shading of those planes,
// and the post pass that turns them into light, occlusion and fog.
#pragma once
#include <atomic>

#include "graphics/effects.h"

// Clears n pixels of row y from column x (up to the copy's right edge).
void fx_zero_row(FxPlanes *pl, int y, int x, int n);
// Per submitted triangle: 1 when it is powder snow (then its model positions
// are repaired under tag frame).
int fx_classify(const SnowProbe *p);
void fx_fix(GpuVertex *a, GpuVertex *b, GpuVertex *c, u32 frame);
// Per drawn triangle: its surface set-up, its deferred snow box in a band,
// and the snow code of one of its pixels.
void fx_tri_begin(FxTri *t, const f32 z[3], const GpuVertex *const v[3], int cls, const i64 e0[3],
                  const i64 ex[3], const i64 ey[3], double a, int s);
void fx_defer(FxTri *t, int band, int x0, int y0, int x1, int y1);
u32 fx_snow_px(FxTri *t, double w, int x, int y);

struct TuneEntry {
  const char *name;
  std::atomic<float> v;
};

// The surface effects' tuning rows (FX_TUNE overrides them once).
enum {
  FT_GS, FT_GA, FT_H1, FT_P1, FT_H2, FT_P2, FT_H3, FT_P3, FT_H4, FT_P4, FT_AMB, FT_CS, FT_SD, FT_ST, FT_SL, FT_SI,
  FT_EXP, FT_LX, FT_LY, FT_LZ, FT_AOR, FT_AOK, FT_FZ0, FT_FZS, FT_FMX, FT_EMIN, FT_SCO, FT_DBG, FT_DBF, FT_N
};
extern TuneEntry fx_T[FT_N];
static inline float fx_tune(int i) { return fx_T[i].v.load(std::memory_order_relaxed); }

// Applies `text` (name=value,...) to a table; the parser behind FX_TUNE and
// VIT_TUNE.
void fx_tune_apply(TuneEntry *t, int n, const char *text);

void fx_begin(const u16 *vram, int s);
void fx_end(void);
// The clear of the in-between copy's planes fx_begin left to the drawing
// job: the part's rows (gpu_row_part; all rows with one part), once the
// part has drawn them; what the drawing wrote there is kept.
void fx_clear_part(int part, int nparts);
void fx_resolve(int part, int nparts);
// The form fx_resolve's scan takes: 0 the widest the processor has, 4 the
// baseline one (for the tests: both give the same codes).
void fx_resolve_lanes(int lanes);
void fx_clear_rect(const u16 *vram, int s, int x, int y, int w, int h);
FxPlanes *fx_info(const u16 *vram, int s);
void fx_post(u32 *pic, const u16 *vram, int s, int x, int y, int w, int h);
// Puts the surface effects, the sky repaint and the redrawn trees behind the
// drawing's hooks (gpu_fx); done as the program is loaded, so every program
// that draws (the player's, the tests, the benches, the tools) draws alike.
void fx_install(void);

// Classifier and map state, for the tests: forget everything learnt.
void fx_forget(void);
// The view-to-model maps of fx_fix, most recent first; the count.
int fx_maps(double m[8][9], int tags[8]);
// Records deferred in a band so far (for the tests).
int fx_band_count(int band);
// The fog colour (R, G, B) the post pass has reached; forget the stored picture.
const float *fx_fog_colour(void);
void fx_reuse_forget(void);
// Back to the start-up state: classifier cache, maps, fog colour, stored picture.
void fx_reset(void);
// Weights of the eight occlusion samples of one grid cell: the fast form the
// post pass uses and the plain one it must equal bit for bit (for the tests).
void fx_ao_weigh8(const float *Z, const int *ox, const int *oy, const float *rho, float E, float sx, float sy, float lat,
               float aor, float *c8);
void fx_ao_weigh8_ref(const float *Z, const int *ox, const int *oy, const float *rho, float E, float sx, float sy,
                   float lat, float aor, float *c8);
// One row of the blurred occlusion grid, and the plain form it must equal
// bit for bit (for the tests).
void fx_ao_blur_row(const float *cdep, const float *occ, int m, int aw, int ah, float *blur);
void fx_ao_blur_row_ref(const float *cdep, const float *occ, int m, int aw, int ah, float *blur);
// A run of picture pixels for the colour pass: depth, code, pixel and
// blurred occlusion of each (ao read only with light), the sparkle plane at
// the run's first pixel (rows w apart; null where no glow is added: the two
// rows at the top and bottom), j0 the picture column of the first pixel.
struct FxColorSpan {
  const float *D;
  const u32 *K;
  u32 *px;
  const float *ao;
  const u8 *spk;
  int w, j0, n;
  int light, snow, grey;  // grey: snow tinted on a plain grey base
  float ex, aok, fz0, fzs;
  const float *fogt;  // 257 entries
  float fogc[3];
};
// Colour the 3-D pixels of a run: the fast form (lanes 0: the widest the
// processor has; 4, or 8 where it has AVX2; 1 the plain one) and the plain form
// it must equal bit for bit (for the tests).
void fx_color_span(const FxColorSpan &a, int lanes);
void fx_color_span_ref(const FxColorSpan &a);
// The sparkle of codes k[0..n-1] (its byte 1 where bit 30 is set, else 0)
// into out: the fast form (lanes 0: the widest the processor has; 4, or 8
// where it has AVX2) or, with lanes 1, the plain one.
void fx_sparkle_run(const u32 *k, u8 *out, int n, int lanes);
// The occlusion grid over the depth plane D (row offsets `rows`, also as
// int in rows32 or null, picture column j at plane column x + j, wrapping at
// W when `wrap`): one row ay of occ and cdep, the fast form (lanes 0: the
// widest the processor has; 4, or 8 where it has AVX2) or, with lanes 1, the plain
// one it must equal bit for bit.
struct FxAoGrid {
  const float *D;
  const size_t *rows;
  const int *rows32;
  int x, W, wrap;
  int f, w, h, s, aw, ah;
  float aor, H;
  float *occ, *cdep;
  int stride;  // rows[i] = rows[0] + i * stride for every row, or 0
};
void fx_ao_row(const FxAoGrid &g, int ay, int lanes);
// Performance counter in milliseconds.
double fx_now_ms(void);
