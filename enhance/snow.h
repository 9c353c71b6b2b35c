// Powder-snow relief and sparkle: one surface code per snow pixel from the
// triangle's model-space set-up.
#pragma once
#include "enhance/fx.h"

struct SnowView {
  f32 half[3];  // half vector between eye and light directions (model space)
  f32 footprint, inv2, lod;
  // What the footprint decides for every pixel sharing this view: the
  // octaves' amplitudes (0 = off), the grain's weight, and per glint level
  // its weight (0 = off), cell size, radius squared and hash seed.
  f32 amp[4], grain;
  f32 gw[2], gcell[2], gr2[2];
  u32 glv[2];
  f32 from[3];  // the footprint, inv2 and lod these were made from
};

// Tuning values the shading reads, copied at each drawing pass.
struct SnowParams {
  float gs, ga, h[4], p[4], amb, cs, sd, st, sl, si;
  float ihs[4], igs, step;
  int dbg;
};
extern SnowParams snow_par;

extern u16 snow_perm[1024];
extern f32 snow_pv[1024];

void snow_tables(void);
// Copies the tuning values for a pass at scale s.
void snow_params(int s);
void snow_view(const FxTri *t, double w, double x, double y, SnowView *out);
u32 snow_px(const FxTri *t, const SnowView *v, double w, double x, double y);
// One cell to shade: the triangle, where its view is taken (depth and
// position) and where it is shaded. snow_cells gives snow_lanes() codes at
// once, each the one snow_view at (vw, vx, vy) then snow_px at (w, x, y)
// would give.
struct SnowCell {
  const FxTri *t;
  double vw, vx, vy;
  double w, x, y;
};
int snow_lanes(void);  // 8 on processors with AVX2, else 4
void snow_cells(const SnowCell *c, u32 *out);
// A band's scan notes its cells by field, and the views they are shaded
// from apart: neighbouring cells mostly share one, made once for all of
// them. View v is snow_view on t[v] at (w[v], x[v], y[v]); what the cells
// read of it goes to made[f * SNOW_VSTRIDE + v] (SNOW_VFIELDS fields f).
enum { SNOW_VFIELDS = 16, SNOW_VSTRIDE = 1040 };
struct SnowViewCols {
  const FxTri *const *t;
  const double *w, *x, *y;
  f32 *made;
};
// Makes views 0 .. n - 1, n a multiple of snow_lanes() (all with inputs).
void snow_views_cols(const SnowViewCols &v, int n);
// Cell i: triangle t[i], shaded at (w[i], x[i], y[i]) from view view[i],
// which is the view of cell i - 1 or the one after it.
struct SnowCellCols {
  const FxTri *const *t;
  const double *w, *x, *y;
  const int *view;
};
// The codes of cells 0 .. n - 1 (n a multiple of snow_lanes()) into out,
// their views made, each the code snow_px gives the cell after its
// snow_view. Cell k's lanes read the views' fields from
// made[f * SNOW_VSTRIDE + view[k]] for snow_lanes() entries.
void snow_cells_cols(const SnowCellCols &c, const f32 *made, int n, u32 *out);
// Its two forms, for the tests: four lanes with the baseline instructions,
// eight with AVX2 (callable only when snow_has_avx2()). A cell whose view
// inputs are those of the cell before, on its triangle, shares its view.
void snow_cells_base(const SnowCell *c, u32 *out);
void snow_cells_wide(const SnowCell *c, u32 *out);
bool snow_has_avx2(void);
// Gradient noise of octave k (0..3) at (P, Q) with its analytic derivatives.
float snow_noise(int k, float P, float Q, float *dP, float *dQ);
