// Speed effects: the camera and the rider's motion recovered from the
// geometry coprocessor's perspective transforms, particles (air flakes,
// powder spray, lens drops), and the post pass that draws them with a radial
// blur and a vignette over the picture of a race.
#pragma once
#include <atomic>

#include "enhance/fx.h"

extern float vit_alpha;  // time position of the picture being post-processed
extern int vit_course;   // a race overlay is loaded

struct VitGroup {
  f32 rot[9], trans[3], ofx, ofy, h;
  i32 n;
  f32 sum[3], min[3], max[3];
  i32 sx_min, sy_min, sx_max, sy_max;
  f32 low, low_v[3];
};

struct VitCamera {
  i32 valid;
  f32 rot[9], inv[9];
  i32 count;
  f32 trans[64][3], sc[64];
  i32 rider;
  f32 centroid[3], box_min[3], box_max[3], feet[3];
  f32 h, ofx, ofy;
  u32 frame;
};

struct VitParticle {
  f32 pos[3], prev[3], vel[3], age, life, size, brightness, rank;
  i32 active;
};

struct LensDrop {
  f32 x, y, size, age, life, ph[4];
  i32 active;
};

// The analysis state the post pass and the tests read.
struct VitState {
  int ready;
  u32 frame;  // vertical-blank count of the last motion analysis
  float k;
  float v[3], speed, yaw;
  float upv[3];
  int motion, consec, cut, W;
  float dt, acc;
  float h, ofx, ofy, tanx, tany;
  float focus;
  int focus_set;
  int rider;
  float feet[3], fwd[3], up2[3], lat[3];
  float vy, vyr, prev_a;
  int air_n, airborne;
  float land;
  float carry, prev_speed;
  int native_w, native_h;
};
extern VitState vit_st;

enum { VIT_AIR = 800, VIT_SPRAY = 1400, VIT_DROPS = 16, VIT_GROUPS = 1024 };
extern VitParticle vit_air[VIT_AIR], vit_spr[VIT_SPRAY];
extern LensDrop vit_drop[VIT_DROPS];
extern VitCamera vit_cams[2];
extern int vit_cc;

enum {
  VT_V0, VT_V1, VT_NAIR, VT_AMIN, VT_ZFAR, VT_TUBE, VT_FR, VT_FA, VT_SH, VT_COC, VT_FALL, VT_SP, VT_SPR, VT_SPA,
  VT_LAND, VT_LENS, VT_RB, VT_VIG, VT_LS, VT_DBG, VT_N
};
extern TuneEntry vit_T[VT_N];
static inline float vt(int i) { return vit_T[i].v.load(std::memory_order_relaxed); }

void vit_gte_group(const s16 rot[9], const i32 trans[3], i32 ofx, i32 ofy, u16 h);
void vit_gte_vertex(double x, double y, double z, i32 sx, i32 sy);
// One transformed vertex with the control registers, as the GTE gives it.
void vit_rtp(const u32 *cr, double x, double y, double z, s32 sx, s32 sy);
// A GTE command's n vertices, each as vit_rtp (the drawing's hook).
void vit_gte_projected(const u32 *cr, int n, const double *x, const double *y, const double *z, const s32 *sx,
                       const s32 *sy);
void vit_drop_add(float x, float y, float strength);
void vit_post(u32 *pic, const u16 *vram, int s, int x, int y, int w, int h);
// Rows per run of the post pass's drawing job, rounded up to even (0: four
// times the scale). A test hook: any length gives the same picture.
extern int vit_run_rows;
// The planes as the speed effects read them: inverse depth D and surface
// code K of picture pixel (i, j) at rows[i] + (x + j) mod W.
struct VitDepth {
  const float *D;
  const u32 *K;
  const size_t *rows;
  int x, W;
};
// The radial blur and vignette of half-resolution rows r0..r1-1 of a
// picture (half: its half-resolution copy, with bit 24 on the blocks that
// have a pixel without 3-D surface and VIT_HUD_PX << n on those whose pixel
// n (0 top left, 1 top right, 2 and 3 below) has none; dep: its planes,
// null without them):
// the fast form (lanes 0: the widest the processor has; 4, or 8 where it has AVX2)
// or, with lanes 1, the plain one it must equal bit for bit (for the tests).
constexpr int VIT_HUD_PX = 1 << 25;
struct VitBlur {
  u32 *pic;
  const u32 *half;
  const VitDepth *dep;
  int w, h, s;
  float hx, hy, B, V;
};
void vit_blur_rows(const VitBlur &a, int r0, int r1, int lanes);
// The half-resolution rows [*t0, *t1] that the blur of rows r0..r1-1
// (r0 < r1) may read, its own among them: a pass may blur those rows once
// these alone are copied.
void vit_blur_reach(const VitBlur &a, int r0, int r1, int *t0, int *t1);
// That half-resolution copy of picture pic (w x h), with the flags where
// the planes dep are given (null: none) and, with drops, the colours of
// flagged blocks too (else runs of those may go without), into half
// ((w / 2) x (h / 2) words): as the post pass makes it (lanes 0: the widest
// the processor has; 4, or 8 where it has AVX2) or, with lanes 1, the plain
// form it must equal bit for bit but in those colours (for the tests).
struct VitHalf {
  const u32 *pic;
  const VitDepth *dep;
  int w, h, drops;
};
void vit_half(const VitHalf &a, u32 *half, int lanes);
// A streak: tail (x0, y0) and head (x1, y1) in picture pixels, their view
// depths, radius, alpha, colour, powder shading (0 or 1), long flag, and
// the pixel box it may touch (inclusive, inside the picture).
struct VitSeg {
  f32 x0, y0, x1, y1, zt, zh, radius, alpha, R, G, B, powder, lng;
  i32 bx0, by0, bx1, by1;
};
// Streaks seg[0..n-1] drawn in order over the rows of `part` (pairs of rows
// interleaved among nparts), behind the scene of the planes dep (null: no
// depth test): the fast form (lanes 0: the widest the processor has; 4,
// or 8 where it has AVX2) or, with lanes 1, the plain one it must equal bit for bit.
struct VitStreaks {
  u32 *pic;
  const VitDepth *dep;
  int w;
  const VitSeg *seg;
  int n;
};
void vit_streaks(const VitStreaks &a, int part, int nparts, int lanes);
// VIT_TUNE applied (once); the frame VIT_DBG names (-1 without it), read once.
void vit_tune(void);
int vit_dbg_frame(void);
// Back to the start-up state (no capture, no analysis, seed restored), for
// the tests and a fresh run.
void vit_reset(void);
// Runs the analysis of the captured frame now (as the first group of the next
// frame would), for the tests.
void vit_analyse_now(void);
