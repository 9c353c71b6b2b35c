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

extern u16 PERM[1024];
extern f32 PV[1024];

void snow_tables(void);
// Copies the tuning values for a pass at scale s.
void snow_params(int s);
void snow_view(const FxTri *t, double w, double x, double y, SnowView *out);
u32 snow_px(const FxTri *t, const SnowView *v, double w, double x, double y);
// Four pixels shaded at once, each with its own triangle and view: what
// snow_px reads, one lane per pixel. snow_lane fills a lane; snow_px4 gives
// the four codes, every bit as snow_px would.
struct SnowLanes {
  f32 A[4], B[4];  // surface coordinates along axis1 and axis2
  f32 amp[4][4];   // [octave][lane]
  f32 grain[4];
  f32 gw[2][4], gcell[2][4], gr2[2][4];
  u32 glv[2][4];
  f32 n[3][4], t1[3][4], t2[3][4], light[3][4], half[3][4];
};
void snow_lane(SnowLanes *L, int lane, const FxTri *t, const SnowView *v, double w, double x, double y);
void snow_px4(const SnowLanes *L, u32 out[4]);
// Four views at once (lane l: triangle t[l], depth w[l] at (x[l], y[l])),
// every bit as snow_view makes them.
void snow_view4(const FxTri *const t[4], const double w[4], const double x[4], const double y[4],
                SnowView *const out[4]);
// Gradient noise of octave k (0..3) at (P, Q) with its analytic derivatives.
float snow_noise(int k, float P, float Q, float *dP, float *dQ);
