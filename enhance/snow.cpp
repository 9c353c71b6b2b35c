// Powder snow: a relief of four rotated gradient-noise octaves, a fine grain
// and glints on facets of hashed cells, all in the snow mesh's model space
// so they stay fixed to the ground. Detail fades with the pixel footprint.
#include "enhance/snow.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cmath>
#include <cstring>

u16 snow_perm[1024];
f32 snow_pv[1024];
SnowParams snow_par;

static const f32 GD[16][2] = {{1, 0},         {0.924f, 0.383f},   {0.707f, 0.707f},   {0.383f, 0.924f},
                              {0, 1},         {-0.383f, 0.924f},  {-0.707f, 0.707f},  {-0.924f, 0.383f},
                              {-1, 0},        {-0.924f, -0.383f}, {-0.707f, -0.707f}, {-0.383f, -0.924f},
                              {0, -1},        {0.383f, -0.924f},  {0.707f, -0.707f},  {0.924f, -0.383f}};
static const f32 RC[4] = {1.0f, 0.4536f, -0.6536f, 0.8253f};
static const f32 RSN[4] = {0.0f, 0.8912f, 0.7568f, -0.5646f};

// The lookup chains of the noise folded into single tables (filled with
// PERM and PV): a row hash per octave, the gradient of every permuted
// entry, the grain's row hash and value. The gradient and value tables
// repeat their first entry at the end, so a corner and its right-hand
// neighbour come in one load.
static u16 ROWK[4][1026];      // PERM[(2037 + 97k + i) mod 1024], two spare entries for a 32-bit read of the last
static f32 GP[1025][2];        // GD[PERM[i mod 1024] mod 16]
static u16 ROWG[1026];         // PERM[(i + 43) mod 1024], two spare entries as ROWK's
static f32 PVP[1025];          // PV[PERM[i mod 1024]]

void snow_tables(void) {
  static std::atomic<int> built;
  if (built.load(std::memory_order_acquire)) return;
  for (int i = 0; i < 1024; i++) snow_perm[i] = (u16)i;
  u32 x = 0x9E3779B9u;
  for (int i = 1024; i >= 2; i--) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    int j = (int)(x % (u32)i);
    u16 t = snow_perm[i - 1];
    snow_perm[i - 1] = snow_perm[j];
    snow_perm[j] = t;
  }
  for (u32 i = 0; i < 1024; i++) {
    u32 h = i * 0x8DA6B343u ^ 0x89CB909Au;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    snow_pv[i] = (f32)((h >> 8) ^ (h >> 23)) * (1.0f / 16777216.0f);
  }
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < 1024; i++) ROWK[k][i] = snow_perm[(2037 + 97 * k + i) & 1023];
  for (int i = 0; i <= 1024; i++) {
    GP[i][0] = GD[snow_perm[i & 1023] & 15][0];
    GP[i][1] = GD[snow_perm[i & 1023] & 15][1];
    PVP[i] = snow_pv[snow_perm[i & 1023]];
  }
  for (int i = 0; i < 1024; i++) ROWG[i] = snow_perm[(i + 43) & 1023];
  built.store(1, std::memory_order_release);
}

// The cells' constant vectors for the pass, in each lane width.
static void lane_ks(const SnowParams &p);

void snow_params(int s) {
  SnowParams &p = snow_par;
  p.gs = fx_tune(FT_GS);
  p.ga = fx_tune(FT_GA);
  for (int k = 0; k < 4; k++) {
    p.h[k] = fx_tune(FT_H1 + 2 * k);
    p.p[k] = fx_tune(FT_P1 + 2 * k);
    p.ihs[k] = 1.0f / p.h[k];
  }
  p.amb = fx_tune(FT_AMB);
  p.cs = fx_tune(FT_CS);
  p.sd = fx_tune(FT_SD);
  p.st = fx_tune(FT_ST);
  p.sl = fx_tune(FT_SL);
  p.si = fx_tune(FT_SI);
  p.igs = 1.0f / p.gs;
  p.step = s >= 3 ? 1.5f : 1.0f;
  p.dbg = (int)fx_tune(FT_DBG);
  lane_ks(p);
}

static inline float q5(float t) { return ((6 * t - 15) * t + 10) * t * t * t; }
static inline float dq5(float t) { return 30 * t * t * (t - 1) * (t - 1); }
static inline int wrap(int i) { return i & 1023; }

__attribute__((always_inline)) static inline float noise(int k, float P, float Q, float *dP, float *dQ) {
  float fix = floorf(P), fiy = floorf(Q);
  int ix = (int)fix, iy = (int)fiy;
  float fx = P - fix, fy = Q - fiy;
  int a0 = snow_perm[wrap(2037 + 97 * k + iy)], a1 = snow_perm[wrap(2038 + 97 * k + iy)];
  const f32 *g00 = GD[snow_perm[wrap(ix + a0)] & 15], *g10 = GD[snow_perm[wrap(ix + 1 + a0)] & 15];
  const f32 *g01 = GD[snow_perm[wrap(ix + a1)] & 15], *g11 = GD[snow_perm[wrap(ix + 1 + a1)] & 15];
  // Corner values: gradient (c, s) dotted with the offset, s along P, c along Q.
  float d00 = g00[0] * fy + g00[1] * fx, d10 = g10[0] * fy + g10[1] * (fx - 1);
  float d01 = g01[0] * (fy - 1) + g01[1] * fx, d11 = g11[0] * (fy - 1) + g11[1] * (fx - 1);
  float sx = q5(fx), sy = q5(fy), k4 = d00 - d10 - d01 + d11;
  auto blend = [&](float e00, float e10, float e01, float e11) {
    return e00 + (e10 - e00) * sx + (e01 - e00) * sy + (e00 - e10 - e01 + e11) * sx * sy;
  };
  *dP = dq5(fx) * ((d10 - d00) + k4 * sy) + blend(g00[1], g10[1], g01[1], g11[1]);
  *dQ = dq5(fy) * ((d01 - d00) + k4 * sx) + blend(g00[0], g10[0], g01[0], g11[0]);
  return blend(d00, d10, d01, d11);
}

float snow_noise(int k, float P, float Q, float *dP, float *dQ) { return noise(k, P, Q, dP, dQ); }

// log2 from the float's bits, good to about 0.01.
static inline float fast_log2(float v) {
  u32 b;
  memcpy(&b, &v, 4);
  int e = (int)((b >> 23) & 255) - 127;
  float f = (float)(b & 0x7FFFFF) * (1.0f / 8388608.0f);
  return (float)e + f * (1.3466f - 0.3466f * f);
}

// What follows from the footprint alone, shared by the pixels of a view.
static void derive(SnowView *out) {
  const SnowParams &sp = snow_par;
  for (int k = 0; k < 4; k++) {
    f32 fade = sp.h[k] * out->inv2 - 1;
    if (fade > 1) fade = 1;
    out->amp[k] = fade <= 0 || sp.p[k] == 0 ? 0 : 1.6f * fade * sp.p[k];
  }
  f32 g = sp.gs * out->inv2 - 1;
  out->grain = g > 1 ? 1 : g;
  int L = (int)out->lod;
  f32 r = 0.75f * out->footprint;
  for (int i = 0; i < 2; i++) {
    int lv = L + i;
    f32 wt = i == 0 ? 1 - (out->lod - L) : out->lod - L;
    out->gw[i] = wt <= 0.001f ? 0 : wt;
    f32 cell = (f32)(1u << (lv < 31 ? lv : 31)) * sp.cs;
    f32 R = 0.05f * cell > r ? 0.05f * cell : r;
    out->gcell[i] = cell;
    out->gr2[i] = R * R;
    out->glv[i] = (u32)lv * 0xBEEADBF1u;
  }
  out->from[0] = out->footprint;
  out->from[1] = out->inv2;
  out->from[2] = out->lod;
}

void snow_view(const FxTri *t, double w, double x, double y, SnowView *out) {
  double z = 1.0 / w;
  f32 V[3];
  for (int a = 0; a < 3; a++) V[a] = t->eye[a] - (f32)(z * (t->m0[a] + t->mx[a] * x + t->my[a] * y));
  f32 d = sqrtf(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
  if (d < 0.001f) d = 0.001f;
  for (f32 &c : V) c /= d;
  f32 c = fabsf(t->n[0] * V[0] + t->n[1] * V[1] + t->n[2] * V[2]);
  if (c < 0.06f) c = 0.06f;
  out->footprint = (f32)z * t->fp * snow_par.step / sqrtf(sqrtf(c) * c);
  out->inv2 = 0.5f / out->footprint;
  f32 h[3] = {V[0] + t->light[0], V[1] + t->light[1], V[2] + t->light[2]};
  f32 hl = sqrtf(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
  if (hl < 1e-9f) hl = 1e-9f;
  for (int a = 0; a < 3; a++) out->half[a] = h[a] / hl;
  f32 l = 3 * out->footprint / snow_par.cs;
  out->lod = fast_log2(l > 1 ? l : 1);
  derive(out);
}

static inline u32 mix(u32 x) {
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  x *= 0x297A2D39u;
  x ^= x >> 15;
  return x;
}
static inline f32 rnd(u32 x) { return (f32)(x >> 8) * (1.0f / 16777216.0f); }
static inline f32 dot3(const f32 *a, const f32 *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Everything that depends on the footprint only comes ready in the view;
// what is left is the work that changes from pixel to pixel.
u32 snow_px(const FxTri *t, const SnowView *v, double w, double x, double y) {
  const SnowParams &sp = snow_par;
  if (sp.dbg == 1) return 0xC000FF28u;
  SnowView own;
  if (v->from[0] != v->footprint || v->from[1] != v->inv2 || v->from[2] != v->lod) {
    // A view changed by hand since it was made: derive again.
    own = *v;
    derive(&own);
    v = &own;
  }
  double z = 1.0 / w;
  f32 A = (f32)(t->sc * z * (t->m0[t->axis1] + t->mx[t->axis1] * x + t->my[t->axis1] * y));
  f32 B = (f32)(t->sc * z * (t->m0[t->axis2] + t->mx[t->axis2] * x + t->my[t->axis2] * y));
  f32 G1 = 0, G2 = 0;
  for (int k = 0; k < 4; k++) {
    f32 a = v->amp[k];
    if (a == 0) continue;
    f32 ck = RC[k], sk = RSN[k];
    f32 P = sp.ihs[k] * (A * sk + B * ck) - 5.1f * k, Q = sp.ihs[k] * (A * ck - B * sk) + 17.3f * k;
    f32 dP, dQ;
    noise(k, P, Q, &dP, &dQ);
    G1 += a * (ck * dQ + sk * dP);
    G2 += a * (ck * dP - sk * dQ);
  }
  f32 N[3];
  for (int a = 0; a < 3; a++) N[a] = t->n[a] - G1 * t->t1[a] - G2 * t->t2[a];
  f32 nl = sqrtf(dot3(N, N));
  for (f32 &c : N) c /= nl;
  f32 lit = dot3(N, t->light), base = dot3(t->n, t->light);
  f32 shade = (sp.amb + (1 - sp.amb) * (lit > 0 ? lit : 0)) / (sp.amb + (1 - sp.amb) * (base > 0 ? base : 0));
  f32 g = v->grain;
  if (g > 0) {
    f32 X = sp.igs * B, Y = sp.igs * A, fX = floorf(X), fY = floorf(Y);
    int ix = (int)fX, iy = (int)fY;
    f32 fx = X - fX, fy = Y - fY;
    int r0 = snow_perm[wrap(iy + 43)], r1 = snow_perm[wrap(iy + 44)];
    f32 c00 = snow_pv[snow_perm[wrap(ix + r0)]], c10 = snow_pv[snow_perm[wrap(ix + 1 + r0)]];
    f32 c01 = snow_pv[snow_perm[wrap(ix + r1)]], c11 = snow_pv[snow_perm[wrap(ix + 1 + r1)]];
    f32 sx = (3 - 2 * fx) * fx * fx, sy = (3 - 2 * fy) * fy * fy;
    f32 val = c00 + (c10 - c00) * sx + (c01 - c00) * sy + (c00 - c01 - c10 + c11) * sx * sy;
    shade *= 1 + (val - 0.5f) * 2 * sp.ga * g;
  }
  f32 sparkle = 0;
  for (int i = 0; i < 2; i++) {
    f32 wt = v->gw[i];
    if (wt == 0) continue;
    f32 cell = v->gcell[i];
    f32 fa = floorf(A / cell), fb = floorf(B / cell);
    u32 cA = (u32)(i32)fa, cB = (u32)(i32)fb;
    u32 u = cB * 0xD8163841u ^ cA * 0x8DA6B343u, lvh = v->glv[i];
    u32 hp = mix((lvh + 0x2188AB3Bu) ^ u);
    if (rnd(hp) > sp.sd) continue;
    u32 hA = mix((lvh + 0x43115676u) ^ u), hB = mix((lvh + 0x649A01B1u) ^ u);
    f32 cx = (rnd(hA) * 0.6f + fa + 0.2f) * cell, cy = (rnd(hB) * 0.6f + fb + 0.2f) * cell;
    f32 q = ((A - cx) * (A - cx) + (B - cy) * (B - cy)) / v->gr2[i];
    if (!(q < 1)) continue;
    f32 tA = (rnd(hA * 0x9E3779B1u + 1) * 2 - 1) * sp.st, tB = (rnd(hB * 0x85EBCA77u + 7) * 2 - 1) * sp.st;
    f32 F[3];
    for (int a = 0; a < 3; a++) F[a] = N[a] + tA * t->t1[a] + tB * t->t2[a];
    f32 e = dot3(F, v->half) / sqrtf(dot3(F, F));
    if (e > sp.sl) {
      f32 ep = (e - sp.sl) / (1 - sp.sl);
      sparkle += (0.45f + 0.55f * rnd(hp * 0x2C9277B5u)) * (3 - 2 * ep) * ep * ep * wt * (1 - q) * (1 - q);
    }
  }
  int spv = (int)(sparkle * sp.si * 255 + 0.5f);
  if (spv > 255) spv = 255;
  if (spv < 0) spv = 0;
  int sh = (int)(shade * 128 + 0.5f);
  sh = sh < 0 ? 0 : sh > 255 ? 255 : sh;
  return 0xC0000000u | (u32)spv << 8 | (u32)sh;
}

// ---- several cells at a time ------------------------------------------------
//
// Every lane runs the operations of snow_view and snow_px in the same order
// and precision; where they skip work for their pixel, the lane keeps its
// old value by a select, so each code is the one they give. Work is skipped
// only when no lane needs it.

typedef float v4f __attribute__((vector_size(16)));
typedef int v4i __attribute__((vector_size(16)));
typedef unsigned v4u __attribute__((vector_size(16)));
typedef float v8f __attribute__((vector_size(32)));
typedef int v8i __attribute__((vector_size(32)));
typedef unsigned v8u __attribute__((vector_size(32)));
typedef long long v4l __attribute__((vector_size(32)));

#if defined(__SSE2__)
// Rows r0..r3 (one per lane) turned into columns c0..c3.
static inline void transpose4(v4f r0, v4f r1, v4f r2, v4f r3, v4f *c0, v4f *c1, v4f *c2, v4f *c3) {
  __m128 a = (__m128)r0, b = (__m128)r1, c = (__m128)r2, d = (__m128)r3;
  _MM_TRANSPOSE4_PS(a, b, c, d);
  *c0 = (v4f)a;
  *c1 = (v4f)b;
  *c2 = (v4f)c;
  *c3 = (v4f)d;
}
#endif

namespace lanes4 {
typedef v4f F;
typedef v4i I;
typedef v4u U;
enum { NL = 4 };
static inline F ldv(const f32 *p) {
  F v;
  memcpy(&v, p, sizeof v);
  return v;
}
static inline F splatv(f32 x) { return F{x, x, x, x}; }
// m ? a : b lane by lane (m all ones or all zeros per lane).
static inline F sel(I m, F a, F b) { return m ? a : b; }
#if defined(__SSE2__)
static inline bool anyv(I m) { return _mm_movemask_ps((__m128)m) != 0; }
// Truncation towards zero as (int) of a float does on this machine (out of
// range gives 0x80000000).
static inline I truncv(F x) { return (I)_mm_cvttps_epi32((__m128)x); }
static inline F tofloatv(I x) { return (F)_mm_cvtepi32_ps((__m128i)x); }
static inline F sqrtv(F x) { return (F)_mm_sqrt_ps((__m128)x); }
// floorf for every input: below 2^23 in magnitude from the truncation,
// keeping the sign of a zero; larger values, infinities and NaN are their
// own floor.
static inline F floorv(F x) {
  F f = tofloatv(truncv(x));
  f = sel(f > x, f - 1.0f, f);
  f = (F)((I)f | ((I)x & (f == 0.0f) & (int)0x80000000u));
  F ax = (F)((I)x & 0x7FFFFFFF);
  return sel(ax < 8388608.0f, f, x);
}
#else
static inline bool anyv(I m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
static inline I truncv(F x) { return I{(int)x[0], (int)x[1], (int)x[2], (int)x[3]}; }
static inline F tofloatv(I x) { return F{(f32)x[0], (f32)x[1], (f32)x[2], (f32)x[3]}; }
static inline F sqrtv(F x) { return F{sqrtf(x[0]), sqrtf(x[1]), sqrtf(x[2]), sqrtf(x[3])}; }
static inline F floorv(F x) { return F{floorf(x[0]), floorf(x[1]), floorf(x[2]), floorf(x[3])}; }
#endif
// The gradients of the four corners of each lane's noise cell: the row
// hash, then a corner and its right-hand neighbour in one load.
static inline void noise_rows(const u16 *row, I ix, I iy, F *c00, F *s00, F *c10, F *s10, F *c01, F *s01, F *c11,
                              F *s11) {
  F r0[4], r1[4];
  for (int l = 0; l < 4; l++) {
    int a0 = row[iy[l] & 1023], a1 = row[(iy[l] + 1) & 1023];
    r0[l] = ldv(GP[(ix[l] + a0) & 1023]);
    r1[l] = ldv(GP[(ix[l] + a1) & 1023]);
  }
#if defined(__SSE2__)
  transpose4(r0[0], r0[1], r0[2], r0[3], c00, s00, c10, s10);
  transpose4(r1[0], r1[1], r1[2], r1[3], c01, s01, c11, s11);
#else
  for (int l = 0; l < 4; l++) {
    (*c00)[l] = r0[l][0], (*s00)[l] = r0[l][1], (*c10)[l] = r0[l][2], (*s10)[l] = r0[l][3];
    (*c01)[l] = r1[l][0], (*s01)[l] = r1[l][1], (*c11)[l] = r1[l][2], (*s11)[l] = r1[l][3];
  }
#endif
}
// The grain's four corners of each lane's cell.
static inline void grain_rows(I ix, I iy, F *c00, F *c10, F *c01, F *c11) {
  for (int l = 0; l < NL; l++) {
    int r0 = ROWG[iy[l] & 1023], r1 = ROWG[(iy[l] + 1) & 1023];
    const f32 *p0 = &PVP[(ix[l] + r0) & 1023], *p1 = &PVP[(ix[l] + r1) & 1023];
    (*c00)[l] = p0[0];
    (*c10)[l] = p0[1];
    (*c01)[l] = p1[0];
    (*c11)[l] = p1[1];
  }
}
// p[d[l]] in each lane l.
static inline F pickv(const f32 *p, I d) { return F{p[d[0]], p[d[1]], p[d[2]], p[d[3]]}; }
// Every lane of a mask of four 64-bit lanes set.
static inline bool all_l4(const v4l &m) {
#if defined(__SSE2__)
  __m128d lo, hi;
  memcpy(&lo, &m, sizeof lo);
  memcpy(&hi, (const char *)&m + sizeof lo, sizeof hi);
  return (_mm_movemask_pd(lo) & _mm_movemask_pd(hi)) == 3;
#else
  return (m[0] & m[1] & m[2] & m[3]) != 0;
#endif
}
#include "enhance/snow_cells.inl"
}  // namespace lanes4

#if defined(__x86_64__) && defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
#define SNOW_WIDE 1
// Eight lanes with the AVX2 instruction set. No multiply-add is contracted
// (the set does not include it), so every lane gives the bits of the four-
// lane form.
#pragma GCC push_options
#pragma GCC target("avx2")
// Instructions ordered before register allocation, with the registers in
// use weighed: in the order they are written the octaves hold more vectors
// live than the sixteen registers and spill. (Order only: the same
// operations, the same bits.)
#pragma GCC optimize("schedule-insns", "sched-pressure")
#include <immintrin.h>
namespace lanes8 {
typedef v8f F;
typedef v8i I;
typedef v8u U;
enum { NL = 8 };
static inline F ldv(const f32 *p) {
  F v;
  memcpy(&v, p, sizeof v);
  return v;
}
static inline F splatv(f32 x) { return F{x, x, x, x, x, x, x, x}; }
static inline F sel(I m, F a, F b) { return m ? a : b; }
static inline bool anyv(I m) { return _mm256_movemask_ps((__m256)m) != 0; }
static inline I truncv(F x) { return (I)_mm256_cvttps_epi32((__m256)x); }
static inline F tofloatv(I x) { return (F)_mm256_cvtepi32_ps((__m256i)x); }
static inline F sqrtv(F x) { return (F)_mm256_sqrt_ps((__m256)x); }
// Rounding down: floorf exactly (signed zeros, large values, infinities).
static inline F floorv(F x) { return (F)_mm256_round_ps((__m256)x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
// The hashes of each lane's row iy and the next (mod 1024), read as 32-bit
// words from the u16 table (its two spare entries cover the last) and cut.
static inline void row_hashes(const u16 *row, I iy, __m256i *r0, __m256i *r1) {
  const __m256i m = _mm256_set1_epi32(1023), lo16 = _mm256_set1_epi32(0xFFFF);
  const __m256i y0 = _mm256_and_si256((__m256i)iy, m);
  const __m256i y1 = _mm256_and_si256(_mm256_add_epi32((__m256i)iy, _mm256_set1_epi32(1)), m);
  *r0 = _mm256_and_si256(_mm256_i32gather_epi32((const int *)row, y0, 2), lo16);
  *r1 = _mm256_and_si256(_mm256_i32gather_epi32((const int *)row, y1, 2), lo16);
}
static inline void noise_rows(const u16 *row, I ix, I iy, F *c00, F *s00, F *c10, F *s10, F *c01, F *s01, F *c11,
                              F *s11) {
  // Low octaves: the eight cells often fall on one noise cell, read once.
  const I same = (ix == ix[0]) & (iy == iy[0]);
  if (_mm256_movemask_ps((__m256)same) == 0xFF) {
    const int a0 = row[iy[0] & 1023], a1 = row[(iy[0] + 1) & 1023];
    const f32 *p0 = &GP[0][0] + 2 * ((ix[0] + a0) & 1023), *p1 = &GP[0][0] + 2 * ((ix[0] + a1) & 1023);
    *c00 = splatv(p0[0]), *s00 = splatv(p0[1]), *c10 = splatv(p0[2]), *s10 = splatv(p0[3]);
    *c01 = splatv(p1[0]), *s01 = splatv(p1[1]), *c11 = splatv(p1[2]), *s11 = splatv(p1[3]);
    return;
  }
  // Otherwise each corner is gathered over the lanes: the row hashes, then
  // the four words from each lane's pair of gradients.
  const __m256i m = _mm256_set1_epi32(1023);
  __m256i a0, a1;
  row_hashes(row, iy, &a0, &a1);
  const __m256i b0 = _mm256_slli_epi32(_mm256_and_si256(_mm256_add_epi32((__m256i)ix, a0), m), 1);
  const __m256i b1 = _mm256_slli_epi32(_mm256_and_si256(_mm256_add_epi32((__m256i)ix, a1), m), 1);
  const f32 *g = &GP[0][0];
  *c00 = (F)_mm256_i32gather_ps(g, b0, 4), *s00 = (F)_mm256_i32gather_ps(g + 1, b0, 4);
  *c10 = (F)_mm256_i32gather_ps(g + 2, b0, 4), *s10 = (F)_mm256_i32gather_ps(g + 3, b0, 4);
  *c01 = (F)_mm256_i32gather_ps(g, b1, 4), *s01 = (F)_mm256_i32gather_ps(g + 1, b1, 4);
  *c11 = (F)_mm256_i32gather_ps(g + 2, b1, 4), *s11 = (F)_mm256_i32gather_ps(g + 3, b1, 4);
}
// The grain's corners gathered as the noise's.
static inline void grain_rows(I ix, I iy, F *c00, F *c10, F *c01, F *c11) {
  const __m256i m = _mm256_set1_epi32(1023);
  __m256i r0, r1;
  row_hashes(ROWG, iy, &r0, &r1);
  const __m256i p0 = _mm256_and_si256(_mm256_add_epi32((__m256i)ix, r0), m);
  const __m256i p1 = _mm256_and_si256(_mm256_add_epi32((__m256i)ix, r1), m);
  *c00 = (F)_mm256_i32gather_ps(PVP, p0, 4), *c10 = (F)_mm256_i32gather_ps(PVP + 1, p0, 4);
  *c01 = (F)_mm256_i32gather_ps(PVP, p1, 4), *c11 = (F)_mm256_i32gather_ps(PVP + 1, p1, 4);
}
// p[d[l]] in each lane l (d[l] 0 to 7): one load and a permute.
static inline F pickv(const f32 *p, I d) { return (F)_mm256_permutevar8x32_ps(_mm256_loadu_ps(p), (__m256i)d); }
static inline bool all_l4(const v4l &m) { return _mm256_movemask_pd((__m256d)m) == 15; }
#include "enhance/snow_cells.inl"
}  // namespace lanes8
static void lane_ks_wide(const SnowParams &sp) { lanes8::lane_ks(sp); }
static void views_wide(const SnowViewCols &v, int k, int n) { lanes8::views(v, k, n); }
static void cols_wide(const SnowCellCols &c, const f32 *made, int k, int n, u32 *out) {
  lanes8::cells(c, made, k, n, out);
}
#pragma GCC pop_options
#else
static void lane_ks_wide(const SnowParams &) {}
static void views_wide(const SnowViewCols &v, int k, int n) { lanes4::views(v, k, n); }
static void cols_wide(const SnowCellCols &c, const f32 *made, int k, int n, u32 *out) {
  lanes4::cells(c, made, k, n, out);
}
#endif
static void views_base(const SnowViewCols &v, int k, int n) { lanes4::views(v, k, n); }
static void cols_base(const SnowCellCols &c, const f32 *made, int k, int n, u32 *out) {
  lanes4::cells(c, made, k, n, out);
}

// Cells given one by one, laid out by field. A cell whose view is the one
// before's (the same triangle and the same bits) shares it, as in a scan.
struct CellsByField {
  const FxTri *t[8], *vt[8];
  double vw[8], vx[8], vy[8], w[8], x[8], y[8];
  int view[8];
  f32 made[SNOW_VFIELDS * SNOW_VSTRIDE];
  SnowViewCols views;
  SnowCellCols cols;
  CellsByField(const SnowCell *c, int n) : views{vt, vw, vx, vy, made}, cols{t, w, x, y, view} {
    int nv = 0;
    for (int l = 0; l < n; l++) {
      t[l] = c[l].t;
      w[l] = c[l].w, x[l] = c[l].x, y[l] = c[l].y;
      const bool same = nv && vt[nv - 1] == c[l].t && !memcmp(&vw[nv - 1], &c[l].vw, sizeof(double)) &&
                        !memcmp(&vx[nv - 1], &c[l].vx, sizeof(double)) && !memcmp(&vy[nv - 1], &c[l].vy, sizeof(double));
      if (!same) {
        vt[nv] = c[l].t;
        vw[nv] = c[l].vw, vx[nv] = c[l].vx, vy[nv] = c[l].vy;
        nv++;
      }
      view[l] = nv - 1;
    }
    for (int v = nv; v < n; v++) {
      vt[v] = vt[nv - 1];
      vw[v] = vw[nv - 1], vx[v] = vx[nv - 1], vy[v] = vy[nv - 1];
    }
  }
};

void snow_cells_wide(const SnowCell *c, u32 *out) {
  CellsByField f(c, 8);
  views_wide(f.views, 0, 8);
  cols_wide(f.cols, f.made, 0, 8, out);
}

int snow_lanes(void) { return snow_has_avx2() ? 8 : 4; }

void snow_cells_base(const SnowCell *c, u32 *out) {
  CellsByField f(c, 4);
  views_base(f.views, 0, 4);
  cols_base(f.cols, f.made, 0, 4, out);
}

static void lane_ks(const SnowParams &p) {
  lanes4::lane_ks(p);
  if (snow_has_avx2()) lane_ks_wide(p);
}

bool snow_has_avx2(void) {
#ifdef SNOW_WIDE
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

void snow_cells(const SnowCell *c, u32 *out) {
  static void (*const form)(const SnowCell *, u32 *) = snow_has_avx2() ? snow_cells_wide : snow_cells_base;
  form(c, out);
}

void snow_views_cols(const SnowViewCols &v, int n) {
  static void (*const form)(const SnowViewCols &, int, int) = snow_has_avx2() ? views_wide : views_base;
  form(v, 0, n);
}

void snow_cells_cols(const SnowCellCols &c, const f32 *made, int n, u32 *out) {
  static void (*const form)(const SnowCellCols &, const f32 *, int, int, u32 *) =
      snow_has_avx2() ? cols_wide : cols_base;
  form(c, made, 0, n, out);
}
