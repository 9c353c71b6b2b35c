#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/hw.h"
#include "core/machine.h"
#include "enhance/fx.h"
#include "enhance/snow.h"
#include "enhance/vit.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "graphics/pool.h"
#include "seeded.h"

namespace {

// Restores the tuning rows a test changes.
struct TuneGuard {
  float fx[FT_N], vit[VT_N];
  TuneGuard() {
    for (int i = 0; i < FT_N; i++) fx[i] = fx_tune(i);
    for (int i = 0; i < VT_N; i++) vit[i] = vt(i);
  }
  ~TuneGuard() {
    for (int i = 0; i < FT_N; i++) fx_T[i].v = fx[i];
    for (int i = 0; i < VT_N; i++) vit_T[i].v = vit[i];
  }
};

struct Switches {
  int snow = fx_snow, light = fx_light, speed = fx_speed, interp = gpu_interp, shown = gpu_interp_display;
  ~Switches() {
    fx_snow = snow;
    fx_light = light;
    fx_speed = speed;
    gpu_interp = interp;
    gpu_interp_display = shown;
  }
};

SnowProbe white_probe(int r, int g, int b) {
  SnowProbe p;
  memset(&p, 0, sizeof p);
  p.all3d = 1;
  p.gouraud = 1;
  for (int k = 0; k < 3; k++) {
    p.r[k] = r;
    p.g[k] = g;
    p.b[k] = b;
  }
  return p;
}

u16 rgb5(int r, int g, int b) { return (u16)(r | g << 5 | b << 10); }

TEST(FxClassify, VertexColourRules) {
  struct Case {
    int r, g, b, semi, all3d, want;
    const char *what;
  } cases[] = {
      {200, 200, 210, 0, 1, 1, "blanc bleuté"},
      {200, 200, 189, 0, 1, 0, "b = r - 11"},
      {200, 200, 190, 0, 1, 1, "b = r - 10"},
      {149, 160, 170, 0, 1, 0, "trop sombre"},
      {150, 195, 195, 0, 1, 1, "écart 45"},
      {150, 196, 196, 0, 1, 0, "écart 46"},
      {200, 200, 210, 1, 1, 0, "semi-transparent"},
      {200, 200, 210, 0, 0, 0, "sans profondeur ni sommet précis"},
  };
  for (const Case &c : cases) {
    SnowProbe p = white_probe(c.r, c.g, c.b);
    p.semi = c.semi;
    p.all3d = c.all3d;
    EXPECT_EQ(fx_classify(&p), c.want) << c.what;
  }
}

// A 15-bit texture at (768, 0) of 32 x 32 texels made by `texel`.
template <class F>
SnowProbe textured_probe(F texel) {
  gpu_reset();
  for (int v = 0; v < 32; v++)
    for (int u = 0; u < 32; u++) gpu_vram[v * VRAM_W + 768 + u] = texel(u, v);
  SnowProbe p = white_probe(128, 128, 128);
  p.textured = 1;
  p.page_x = 768;
  p.depth = 2;
  p.u[1] = 31;
  p.v[2] = 31;
  p.u[2] = 31;
  return p;
}

TEST(FxClassify, TexelsDecideAndTheCacheFollowsTheTexels) {
  fx_forget();
  // Half transparent, half white: the opaque ones decide.
  SnowProbe p = textured_probe([](int u, int) { return u & 1 ? rgb5(28, 28, 29) : (u16)0; });
  EXPECT_EQ(fx_classify(&p), 1);
  EXPECT_EQ(fx_classify(&p), 1) << "from the cache";
  // Same key, other texels: the signature misses and the scan says no.
  for (int v = 0; v < 32; v++)
    for (int u = 0; u < 32; u++) gpu_vram[v * VRAM_W + 768 + u] = u & 1 ? rgb5(28, 4, 4) : 0;
  EXPECT_EQ(fx_classify(&p), 0);
  // Fewer than 4 opaque texels in the scan: never snow.
  p = textured_probe([](int u, int v) { return u == 0 && v < 3 ? rgb5(30, 30, 30) : (u16)0; });
  EXPECT_EQ(fx_classify(&p), 0);
  // A texture window in force: never snow.
  p = textured_probe([](int, int) { return rgb5(28, 28, 29); });
  EXPECT_EQ(fx_classify(&p), 1);
  p.window = 1;
  EXPECT_EQ(fx_classify(&p), 0);
  // Textured vertex colours: coloured modulation is refused unless raw.
  p = textured_probe([](int, int) { return rgb5(28, 28, 29); });
  for (int k = 0; k < 3; k++) p.r[k] = 200, p.b[k] = 100;
  EXPECT_EQ(fx_classify(&p), 0);
  p.raw = 1;
  EXPECT_EQ(fx_classify(&p), 1);
  fx_forget();
}

void set_tail(GpuVertex *v, double vx, double vy, double vz, double mx, double my, double mz) {
  memset(v, 0, sizeof *v);
  v->view_x = (f32)vx;
  v->view_y = (f32)vy;
  v->view_z = (f32)vz;
  v->src_x = (f32)mx;
  v->src_y = (f32)my;
  v->src_z = (f32)mz;
  v->depth = (f32)vz;
  v->precise = 1;
}

// view = R (model) + t with R a rotation about y by `yaw` times `scale`.
void rigid(GpuVertex *v, const double m[3][3], double yaw, double scale, double tz) {
  double c = cos(yaw) * scale, s = sin(yaw) * scale;
  for (int k = 0; k < 3; k++)
    set_tail(&v[k], c * m[k][0] + s * m[k][2], scale * m[k][1], -s * m[k][0] + c * m[k][2] + tz, m[k][0], m[k][1],
             m[k][2]);
}

TEST(FxFix, RigidTrianglesTeachMapsThatRepairOthers) {
  fx_forget();
  const double tri[3][3] = {{0, 0, 0}, {300, 0, 0}, {0, 0, 300}};
  GpuVertex v[3];
  rigid(v, tri, 0.3, 1.0, 2000);
  fx_fix(&v[0], &v[1], &v[2], 7);
  double m[8][9];
  int tags[8];
  ASSERT_EQ(fx_maps(m, tags), 1);
  EXPECT_EQ(tags[0], 7);
  // The map takes view to model: model x of a view step along the rotated x.
  EXPECT_NEAR(m[0][0], cos(0.3), 1e-6);
  // The same map again is not added twice.
  rigid(v, tri, 0.3, 1.0, 2500);
  fx_fix(&v[0], &v[1], &v[2], 7);
  EXPECT_EQ(fx_maps(m, tags), 1);
  // A triangle of the same mesh whose third model vertex is wrong: two
  // vertices agree with the map, the third is repaired.
  const double other[3][3] = {{600, 0, 0}, {900, 0, 0}, {600, 0, 300}};
  rigid(v, other, 0.3, 1.0, 2000);
  v[2].src_x = 5000;
  v[2].src_z = -40;
  fx_fix(&v[0], &v[1], &v[2], 7);
  EXPECT_NEAR(v[2].src_x, 600, 0.01);
  EXPECT_NEAR(v[2].src_z, 300, 0.01);
  EXPECT_NEAR(v[0].src_x, 600, 1e-6) << "an agreeing vertex keeps its place";
  // Maps of another frame are never used.
  rigid(v, other, 0.3, 1.0, 2000);
  v[2].src_x = 5000;
  fx_fix(&v[0], &v[1], &v[2], 8);
  EXPECT_EQ(v[2].src_x, 5000);
  fx_forget();
}

TEST(FxFix, EightPlacesMostRecentFirst) {
  fx_forget();
  const double tri[3][3] = {{0, 0, 0}, {300, 0, 0}, {0, 0, 300}};
  GpuVertex v[3];
  for (int i = 0; i < 9; i++) {
    rigid(v, tri, 0.1 * i, 1.0, 2000);
    fx_fix(&v[0], &v[1], &v[2], 3);
  }
  double m[8][9];
  int tags[8];
  ASSERT_EQ(fx_maps(m, tags), 8);
  EXPECT_NEAR(m[0][0], cos(0.8), 1e-6) << "newest first";
  EXPECT_NEAR(m[7][0], cos(0.1), 1e-6) << "the first one dropped";
  // Seen again: moved to the front unchanged.
  rigid(v, tri, 0.3, 1.0, 2000);
  fx_fix(&v[0], &v[1], &v[2], 3);
  ASSERT_EQ(fx_maps(m, tags), 8);
  EXPECT_NEAR(m[0][0], cos(0.3), 1e-6);
  EXPECT_NEAR(m[1][0], cos(0.8), 1e-6);
  // A short triangle (longest edge under emin) teaches nothing.
  fx_forget();
  const double tiny[3][3] = {{0, 0, 0}, {30, 0, 0}, {0, 0, 30}};
  rigid(v, tiny, 0.2, 1.0, 2000);
  fx_fix(&v[0], &v[1], &v[2], 3);
  EXPECT_EQ(fx_maps(m, tags), 0);
  fx_forget();
}

TEST(FxTune, ItemsSetOnlyKnownNames) {
  TuneGuard keep;
  float p1 = fx_tune(FT_P1), h2 = fx_tune(FT_H2), gs = fx_tune(FT_GS);
  fx_tune_apply(fx_T, FT_N, "p1=0.1,bogus=3,h2");
  EXPECT_FLOAT_EQ(fx_tune(FT_P1), 0.1f);
  EXPECT_EQ(fx_tune(FT_H2), h2);
  EXPECT_EQ(fx_tune(FT_GS), gs);
  EXPECT_NE(p1, 0.1f);
  fx_tune_apply(fx_T, FT_N, "GS=9,gs=3.5e0,,=,amb=");
  EXPECT_FLOAT_EQ(fx_tune(FT_GS), 3.5f) << "names are case-sensitive";
  EXPECT_EQ(fx_tune(FT_AMB), 0.0f) << "an empty value reads as 0";
  // Only the first 511 characters count.
  std::string longer(600, ' ');
  longer.replace(505, 8, "sd=0.25,");
  fx_tune_apply(fx_T, FT_N, (std::string(500, 'x') + ",sd=0.5").c_str());
  EXPECT_FLOAT_EQ(fx_tune(FT_SD), 0.5f);
  fx_tune_apply(fx_T, FT_N, (std::string(506, 'x') + ",sd=0.7").c_str());
  EXPECT_FLOAT_EQ(fx_tune(FT_SD), 0.0f) << "cut at 511: sd= without its value";
}

// The machine at scale s with the effect switches given.
void scale_with(int s, int snow, int light, int speed) {
  gpu_set_scale(1);
  gpu_reset();
  gpu_subpixel = gpu_perspective = gpu_interp = gpu_record = gpu_interp_display = 0;
  hv_stale = 0;
  gpu_set_scale(s);
  fx_snow = snow;
  fx_light = light;
  fx_speed = speed;
}

TEST(FxPass, PlanesOnlyAtX2ToX4WithASwitchAndNotOnTheLiveCopyWhileInBetweensAreShown) {
  Switches keep;
  scale_with(1, 1, 1, 1);
  fx_begin(gpu_hvram, 1);
  EXPECT_EQ(fx_cur, nullptr) << "x1";
  fx_end();
  scale_with(2, 0, 0, 0);
  fx_begin(gpu_hvram, 2);
  EXPECT_EQ(fx_cur, nullptr) << "all switches off";
  fx_end();
  scale_with(2, 0, 1, 0);
  u32 before = fx_gh.changes;
  fx_begin(gpu_hvram, 2);
  EXPECT_EQ(fx_cur, &fx_gh);
  fx_end();
  EXPECT_EQ(fx_cur, nullptr);
  EXPECT_EQ(fx_gh.changes, before + 1);
  EXPECT_EQ(fx_info(gpu_hvram, 2), &fx_gh);
  EXPECT_EQ(fx_info(gpu_hvram, 3), nullptr);
  EXPECT_EQ(fx_info(gpu_vram, 2), nullptr);
  // In-between frames on but live pictures shown (menu, no vertical sync,
  // headless pictures): the live copy keeps its planes.
  gpu_interp = 1;
  fx_begin(gpu_hvram, 2);
  EXPECT_EQ(fx_cur, &fx_gh);
  fx_end();
  EXPECT_EQ(fx_info(gpu_hvram, 2), &fx_gh);
  // In-between pictures on screen: the live copy is not what is shown.
  gpu_interp_display = 1;
  fx_begin(gpu_hvram, 2);
  EXPECT_EQ(fx_cur, nullptr);
  EXPECT_EQ(fx_gh.changes, before + 3) << "the counter still moves";
  EXPECT_EQ(fx_info(gpu_hvram, 2), nullptr);
  fx_end();
  gpu_interp = gpu_interp_display = 0;
  // A cleared rectangle wraps at the VRAM edges and moves the counter.
  fx_gh.depth[0] = 1;
  fx_gh.code[(size_t)2047] = 5;
  fx_gh.depth[(size_t)1023 * 2048 + 5] = 1;
  fx_clear_rect(gpu_hvram, 2, 1020, 511, 8, 2);
  EXPECT_EQ(fx_gh.depth[0], 0) << "row 0 column 0 of the wrapped rectangle";
  EXPECT_EQ(fx_gh.code[(size_t)2047], 0u);
  EXPECT_EQ(fx_gh.depth[(size_t)1023 * 2048 + 5], 0);
  EXPECT_EQ(fx_gh.changes, before + 4);
}

// Barycentric planes of a triangle over the pixels from (0, 0), in the
// rasteriser's convention: lambda_k = a (e0[k] + ex[k] x + ey[k] y).
void planes_for(const double P[3][2], i64 e0[3], i64 ex[3], i64 ey[3], double *a) {
  for (int k = 0; k < 3; k++) {
    int i = (k + 1) % 3, j = (k + 2) % 3;
    double dx = P[j][0] - P[i][0], dy = P[j][1] - P[i][1];
    e0[k] = (i64)llround(dx * (0 - P[i][1]) - dy * (0 - P[i][0]));
    ex[k] = (i64)llround(-dy);
    ey[k] = (i64)llround(dx);
  }
  *a = 1.0 / (double)(e0[0] + e0[1] + e0[2]);
}

TEST(FxTri, FarBackdropPlainAndSnow) {
  Switches keep;
  scale_with(2, 1, 0, 0);
  float h = gte_hproj;
  gte_hproj = 300;  // the projection the pass copies
  fx_begin(gpu_hvram, 2);
  ASSERT_NE(fx_cur, nullptr);
  const double P[3][2] = {{10, 10}, {110, 10}, {10, 110}};
  i64 e0[3], ex[3], ey[3];
  double a;
  planes_for(P, e0, ex, ey, &a);
  // Three vertices at 1000, 1010 and 1020 from the eye, edges of about 300.
  GpuVertex v[3];
  set_tail(&v[0], 0, 0, 1000, 0, 0, 0);
  set_tail(&v[1], 300, 0, sqrt(1010.0 * 1010 - 300 * 300), 1, 0, 0);
  set_tail(&v[2], 0, 300, sqrt(1020.0 * 1020 - 300 * 300), 0, 1, 0);
  const GpuVertex *const t[3] = {&v[0], &v[1], &v[2]};
  f32 z[3] = {v[0].depth, v[1].depth, v[2].depth};
  FxTri ft;
  fx_tri_begin(&ft, z, t, 0, e0, ex, ey, a, 2);
  EXPECT_EQ(ft.kind, 3);
  EXPECT_EQ(ft.code, 0x08000000u);
  // A plain 3-D triangle: the inverse depth is 1/z at each vertex.
  const double tri[3][3] = {{0, 0, 0}, {400, 0, 0}, {0, 0, 400}};
  rigid(v, tri, 0.2, 1.0, 1500);
  for (int k = 0; k < 3; k++) z[k] = v[k].depth;
  fx_tri_begin(&ft, z, t, 0, e0, ex, ey, a, 2);
  EXPECT_EQ(ft.kind, 1);
  EXPECT_EQ(ft.code, 0x80000000u);
  EXPECT_NEAR(ft.w0 + ft.wx * 110 + ft.wy * 10, 1.0 / z[1], 1e-9);
  EXPECT_NEAR(ft.w0 + ft.wx * 10 + ft.wy * 110, 1.0 / z[2], 1e-9);
  // No depth: nothing.
  z[0] = 0;
  fx_tri_begin(&ft, z, t, 1, e0, ex, ey, a, 2);
  EXPECT_EQ(ft.kind, 0);
  // Snow with a projection known: per-pixel relief; at a fifth of the
  // scale it is a small-scale surface, flat.
  for (int k = 0; k < 3; k++) z[k] = v[k].depth;
  fx_tri_begin(&ft, z, t, 1, e0, ex, ey, a, 2);
  EXPECT_EQ(ft.kind, 2);
  EXPECT_EQ(ft.code, 0xC0000080u);
  EXPECT_NEAR(ft.sc, 1.0, 1e-4);
  fx_tri_begin(&ft, z, t, 0, e0, ex, ey, a, 2);
  EXPECT_EQ(ft.kind, 1) << "not snow";
  rigid(v, tri, 0.2, 0.2, 1500);
  for (int k = 0; k < 3; k++) z[k] = v[k].depth;
  fx_tri_begin(&ft, z, t, 1, e0, ex, ey, a, 2);
  EXPECT_EQ(ft.kind, 1);
  EXPECT_EQ(ft.code, 0xD0000080u);
  fx_tri_begin(&ft, z, t, 0, e0, ex, ey, a, 2);
  EXPECT_EQ(ft.code, 0x90000000u);
  gte_hproj = h;
  fx_end();
}

TEST(FxDefer, AFullBandShadesWhileDrawing) {
  Switches keep;
  scale_with(2, 1, 0, 0);
  fx_begin(gpu_hvram, 2);
  ASSERT_NE(fx_cur, nullptr);
  FxTri t;
  memset(&t, 0, sizeof t);
  int deferred = 0;
  for (int i = 0; i < 16385; i++) {
    t.kind = 2;
    t.code = 0xC0000080u;
    fx_defer(&t, 3, 0, 0, 1, 1);
    deferred += t.kind == 1;
    if (i < 16384) {
      EXPECT_EQ(t.code, 0xE0000000u + (u32)i) << i;
    }
  }
  EXPECT_EQ(deferred, 16384);
  EXPECT_EQ(t.kind, 2) << "the 16,385th is shaded while drawing";
  EXPECT_EQ(fx_band_count(3), 16384);
  t.kind = 1;
  fx_defer(&t, 4, 0, 0, 1, 1);
  EXPECT_EQ(fx_band_count(4), 0) << "only snow is deferred";
  t.kind = 2;
  fx_defer(&t, 32, 0, 0, 1, 1);
  EXPECT_EQ(t.kind, 2) << "no band 32";
  fx_resolve(3, 4);
  EXPECT_EQ(fx_band_count(3), 0) << "emptied by its resolve";
  fx_end();
}

// ---- snow ---------------------------------------------------------------------

TEST(Snow, Tables) {
  snow_tables();
  std::vector<int> seen(1024);
  for (int i = 0; i < 1024; i++) seen[snow_perm[i]]++;
  for (int i = 0; i < 1024; i++) ASSERT_EQ(seen[i], 1) << i;
  for (int i = 0; i < 1024; i++) {
    ASSERT_GE(snow_pv[i], 0.0f);
    ASSERT_LT(snow_pv[i], 1.0f);
  }
  // Fixed tables: the shuffle's first steps are those of xorshift32 from
  // 0x9E3779B9.
  u32 x = 0x9E3779B9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  EXPECT_EQ(snow_perm[1023], x % 1024);
}

TEST(Snow, AnalyticGradientMatchesFiniteDifferences) {
  snow_tables();
  const float h = 1e-3f;
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < 200; i++) {
      float P = -37.3f + 0.731f * i + 0.05f * k, Q = 12.9f - 0.417f * i;
      float dP, dQ, a, b, c, d;
      snow_noise(k, P, Q, &dP, &dQ);
      double np = (snow_noise(k, P + h, Q, &a, &b) - snow_noise(k, P - h, Q, &c, &d)) / (2.0 * h);
      double nq = (snow_noise(k, P, Q + h, &a, &b) - snow_noise(k, P, Q - h, &c, &d)) / (2.0 * h);
      // Away from cell edges, where float steps of h stay inside one cell.
      float fx = P - floorf(P), fy = Q - floorf(Q);
      if (fx < 0.01f || fx > 0.99f || fy < 0.01f || fy > 0.99f) continue;
      ASSERT_NEAR(dP, np, 1e-3 * std::max(1.0, fabs(np)) + 2e-3) << k << " " << P << " " << Q;
      ASSERT_NEAR(dQ, nq, 1e-3 * std::max(1.0, fabs(nq)) + 2e-3) << k << " " << P << " " << Q;
    }
}

// A flat snow triangle lit from above, model axes = view axes.
FxTri flat_snow(void) {
  FxTri t;
  memset(&t, 0, sizeof t);
  t.kind = 2;
  t.n[1] = 1;
  t.eye[0] = 600;
  t.eye[1] = 2000;
  t.eye[2] = 2000;
  t.light[0] = 0.6f;  // oblique: the relief shows to first order
  t.light[1] = 0.8f;
  t.t1[0] = 1;
  t.t2[2] = 1;
  t.axis1 = 0;
  t.axis2 = 2;
  t.sc = 1;
  t.fp = 1 / 600.0f;
  t.w0 = 1 / 2000.0;
  t.m0[0] = 0.3;  // model x / z
  t.m0[2] = 1.0;
  t.mx[0] = 1 / 600.0;
  t.my[2] = 1 / 600.0;
  return t;
}

TEST(Snow, ShadeExactlyUnchangedFarAwayOrAtZeroStrength) {
  TuneGuard keep;
  snow_tables();
  snow_params(2);
  FxTri t = flat_snow();
  for (int i = 0; i < 50; i++) {
    SnowView v;
    snow_view(&t, t.w0, i * 3.1, i * 1.7, &v);
    v.footprint = 200;  // at least h2/2 and gs/2
    v.inv2 = 0.5f / v.footprint;
    EXPECT_EQ(snow_px(&t, &v, t.w0, i * 3.1, i * 1.7) & 255, 128u) << i;
  }
  // Near, with every octave and the grain at zero strength.
  for (int k = FT_P1; k <= FT_P4; k += 2) fx_T[k].v = 0;
  fx_T[FT_GA].v = 0;
  snow_params(2);
  for (int i = 0; i < 50; i++) {
    SnowView v;
    snow_view(&t, t.w0, i * 3.1, i * 1.7, &v);
    ASSERT_LT(v.footprint, 5);
    EXPECT_EQ(snow_px(&t, &v, t.w0, i * 3.1, i * 1.7) & 255, 128u) << i;
  }
}

TEST(Snow, ReliefNearAndTheFirstOctaveOnlyWhenTuned) {
  TuneGuard keep;
  snow_tables();
  snow_params(2);
  FxTri t = flat_snow();
  auto codes = [&] {
    std::vector<u32> c;
    for (int i = 0; i < 400; i++) {
      SnowView v;
      snow_view(&t, t.w0, i * 7.3, i * 2.1, &v);
      c.push_back(snow_px(&t, &v, t.w0, i * 7.3, i * 2.1));
    }
    return c;
  };
  std::vector<u32> a = codes(), b = codes();
  EXPECT_EQ(a, b) << "equal inputs, equal codes";
  int varied = 0;
  for (u32 c : a) {
    EXPECT_EQ(c >> 30, 3u);
    varied += (c & 255) != 128;
  }
  EXPECT_GT(varied, 300);
  // Octaves 2-4 and the grain off: with p1 = 0 nothing is left.
  for (int k = FT_P2; k <= FT_P4; k += 2) fx_T[k].v = 0;
  fx_T[FT_GA].v = 0;
  snow_params(2);
  for (u32 c : codes()) EXPECT_EQ(c & 255, 128u);
  fx_T[FT_P1].v = 0.1f;
  snow_params(2);
  int dunes = 0;
  for (u32 c : codes()) dunes += (c & 255) != 128;
  EXPECT_GT(dunes, 300) << "p1 > 0 adds the long dunes";
}

// ---- post pass ------------------------------------------------------------------

struct PostFixture {
  int s, w, h;
  std::vector<u32> pic;
  PostFixture(int scale, int w_, int h_, int snow, int light) : s(scale), w(w_), h(h_), pic((size_t)w_ * h_) {
    scale_with(scale, snow, light, 0);
    fx_begin(gpu_hvram, s);
    fx_end();
    fx_reuse_forget();
  }
  size_t at(int i, int j) const { return (size_t)i * 1024 * s + j; }
  void post() { fx_post(pic.data(), gpu_hvram, s, 0, 0, w, h); }
};

TEST(FxPost, SnowExposureAndUntouchedPixels) {
  Switches keep;
  TuneGuard tk;
  PostFixture f(2, 64, 48, 1, 0);
  for (u32 &p : f.pic) p = 0x646464;  // 100, 100, 100
  fx_gh.code[f.at(10, 10)] = 0xC0000080u;  // shade 128, no sparkle
  fx_gh.depth[f.at(10, 10)] = 1 / 800.0f;
  fx_gh.code[f.at(20, 20)] = 0x80000000u;  // plain 3-D
  fx_gh.depth[f.at(20, 20)] = 1 / 800.0f;
  f.post();
  EXPECT_EQ(f.pic[10 * 64 + 10], 0x656565u) << "1.01 times brighter";
  EXPECT_EQ(f.pic[20 * 64 + 20], 0x646464u);
  EXPECT_EQ(f.pic[0], 0x646464u) << "no surface";
  // The same call again: the stored picture, identical.
  for (u32 &p : f.pic) p = 0x646464;
  f.post();
  EXPECT_EQ(f.pic[10 * 64 + 10], 0x656565u);
  std::vector<u32> first = f.pic;
  for (u32 &p : f.pic) p = 0x646464;
  f.post();
  EXPECT_EQ(f.pic, first);
}

TEST(FxPost, NoOcclusionAtZeroStrengthAndNoFogBeforeItsStart) {
  Switches keep;
  TuneGuard tk;
  fx_T[FT_AOK].v = 0;
  fx_T[FT_FZ0].v = 1e9f;
  PostFixture f(3, 90, 60, 0, 1);
  for (u32 &p : f.pic) p = 0x507090;
  // A step: a near wall over a far floor, the kind of place that occludes.
  for (int i = 0; i < 60; i++)
    for (int j = 0; j < 90; j++) {
      fx_gh.code[f.at(i, j)] = 0x80000000u;
      fx_gh.depth[f.at(i, j)] = j < 45 ? 1 / 1000.0f : 1 / 1100.0f;
    }
  f.post();
  for (u32 p : f.pic) ASSERT_EQ(p, 0x507090u);
  // With the defaults, the same place darkens somewhere.
  fx_T[FT_AOK].v = 0.5f;
  for (u32 &p : f.pic) p = 0x507090;
  fx_reuse_forget();
  f.post();
  int darker = 0;
  for (u32 p : f.pic) darker += p != 0x507090u;
  EXPECT_GT(darker, 0);
}

// Snow pixels glow from the sparkles of their neighbours one and two pixels
// away across and up and down, whichever participant colours the rows
// around them: the pass, with and without light (no occlusion nor fog, so
// only the snow changes a pixel), equals the plain colour of each row with
// the sparkles of the whole picture, over sparkles on most snow pixels.
TEST(FxPost, GlintsGlowFromTheSparklesOfTheRowsAround) {
  Switches keep;
  TuneGuard tk;
  fx_T[FT_AOK].v = 0;
  fx_T[FT_FZ0].v = 1e9f;
  struct Parts {
    ~Parts() { pool_fix_participants(0); }
  } parts_back;
  const int cases[][3] = {{2, 64, 48}, {3, 90, 61}, {4, 100, 77}, {4, 37, 5}};
  for (auto &cs : cases)
    for (int light : {0, 1})
      for (int parts : {1, 8}) {
        const int s = cs[0], w = cs[1], h = cs[2];
        SCOPED_TRACE(testing::Message() << "x" << s << " " << w << "x" << h << " light " << light << " parts "
                                        << parts);
        pool_fix_participants(parts);
        PostFixture f(s, w, h, 1, light);
        // The planes left as found, even after a failure: later tests
        // read them.
        struct Clear {
          PostFixture &f;
          ~Clear() {
            for (int i = 0; i < f.h; i++)
              for (int j = 0; j < f.w; j++) fx_gh.code[f.at(i, j)] = 0, fx_gh.depth[f.at(i, j)] = 0;
          }
        } clear{f};
        Rng r;
        std::vector<u8> spk((size_t)w * h);
        for (int i = 0; i < h; i++)
          for (int j = 0; j < w; j++) {
            const u32 k = r.below(8) == 0 ? 0x80000000u : 0xC0000000u | r.below(3) * r.below(256) << 8 | r.below(256);
            fx_gh.code[f.at(i, j)] = k;
            fx_gh.depth[f.at(i, j)] = 1 / (200.0f + r.below(800));
            spk[(size_t)i * w + j] = (k & 0x40000000u) ? (u8)(k >> 8) : 0;
          }
        for (u32 &p : f.pic) p = r.next() & 0xFFFFFF;
        std::vector<u32> want = f.pic;
        std::vector<float> ao(w);
        for (int i = 0; i < h; i++) {
          FxColorSpan sp{};
          sp.D = &fx_gh.depth[f.at(i, 0)];
          sp.K = &fx_gh.code[f.at(i, 0)];
          sp.px = want.data() + (size_t)i * w;
          sp.ao = ao.data();
          sp.spk = i >= 2 && i < h - 2 ? spk.data() + (size_t)i * w : nullptr;
          sp.w = sp.n = w;
          sp.snow = 1;
          sp.ex = fx_tune(FT_EXP);
          fx_color_span_ref(sp);
        }
        f.post();
        ASSERT_EQ(f.pic, want);
      }
}

TEST(FxPost, FogColourNeedsMoreThanFiftySkySamples) {
  Switches keep;
  PostFixture f(2, 64, 64, 0, 1);
  float before[3];
  memcpy(before, fx_fog_colour(), sizeof before);
  // Sky pixels are sampled on a 4 x 4 grid between h/5 and h/2: with 64
  // rows that is rows 16..28, 4 rows of 16 = 64 samples; a 3-D band over
  // most of them leaves fewer than 51.
  for (u32 &p : f.pic) p = 0x3060FF;
  for (int i = 0; i < 64; i++)
    for (int j = 0; j < 64; j++)
      if (j < 52) {
        fx_gh.code[f.at(i, j)] = 0x80000000u;
        fx_gh.depth[f.at(i, j)] = 1 / 500.0f;
      }
  f.post();
  EXPECT_EQ(memcmp(before, fx_fog_colour(), sizeof before), 0);
  for (int i = 0; i < 64; i++)
    for (int j = 0; j < 64; j++) {
      fx_gh.code[f.at(i, j)] = 0;
      fx_gh.depth[f.at(i, j)] = 0;
    }
  fx_reuse_forget();
  f.post();
  const float *now = fx_fog_colour();
  EXPECT_NEAR(now[2], before[2] + 0.1f * (255 - before[2]), 0.01f);
  EXPECT_NEAR(now[0], before[0] + 0.1f * (48 + 0.25f * (255 - 48) - before[0]), 0.01f);
}

// Every picture size up to the limits, anywhere in the copy, wrapping at its
// edges: no read outside the planes (run under the sanitizer builds), and
// the limits leave the picture untouched.
TEST(FxPost, SizesAndPositionsUpToTheLimits) {
  Switches keep;
  for (int s : {2, 4}) {
    scale_with(s, 1, 1, 1);
    fx_begin(gpu_hvram, s);
    fx_end();
    int W = 1024 * s, H = 512 * s;
    for (size_t i = 0; i < (size_t)W * H; i += 7) {
      fx_gh.code[i] = i % 3 ? 0xC0001280u : 0x80000000u;
      fx_gh.depth[i] = 1 / (300.0f + (float)(i % 5000));
    }
    struct {
      int x, y, w, h;
    } cases[] = {{0, 0, 1, 1}, {W - 1, H - 1, 3, 3}, {W - 100, H - 50, 640, 480}, {0, 0, 4096, 2048},
                 {W - 7, 3, 4096, 2048}, {5, 5, 4097, 10}, {5, 5, 10, 2049}};
    for (auto c : cases) {
      std::vector<u32> pic((size_t)c.w * c.h, 0x808080);
      fx_reuse_forget();
      fx_post(pic.data(), gpu_hvram, s, c.x, c.y, c.w, c.h);
      if (c.w > 4096 || c.h > 2048) {
        bool same = true;
        for (u32 p : pic) same &= p == 0x808080u;
        EXPECT_TRUE(same) << c.w << "x" << c.h;
      }
      vit_st.ready = 1;
      vit_st.k = 1;
      vit_st.frame = zel_mach->vblank_count;
      vit_course = 1;
      vit_drop_add(0.5f, 0.5f, 1);
      vit_post(pic.data(), gpu_hvram, s, c.x, c.y, c.w, c.h);
      if (c.w > 4096) {
        bool same = true;
        for (u32 p : pic) same &= p == 0x808080u;
        EXPECT_TRUE(same) << c.w << "x" << c.h;
      }
    }
  }
  vit_reset();
  vit_course = 0;
}

// ---- speed analysis -----------------------------------------------------------

// One frame of captures: the camera rotation (yaw about y) for world objects
// at the given view translations, `nw` vertices each, and optionally a rider.
void frame_of(double yaw, const std::vector<std::array<float, 3>> &world, int nw, bool rider,
              const float rider_t[3] = nullptr) {
  double c = cos(yaw), s = sin(yaw);
  s16 rot[9] = {(s16)lround(4096 * c), 0, (s16)lround(4096 * s), 0, 4096, 0, (s16)lround(-4096 * s), 0,
                (s16)lround(4096 * c)};
  zel_mach->vblank_count++;
  for (const auto &t : world) {
    i32 tr[3] = {(i32)lround(t[0]), (i32)lround(t[1]), (i32)lround(t[2])};
    vit_gte_group(rot, tr, 160 << 16, 120 << 16, 300);
    for (int k = 0; k < nw; k++) vit_gte_vertex(t[0] + k, t[1] + 30, t[2] + 2 * k, 160, 120);
  }
  if (rider) {
    s16 small[9];
    for (int i = 0; i < 9; i++) small[i] = (s16)(rot[i] / 5);
    float d[3] = {0, 120, 500};
    const float *rt = rider_t ? rider_t : d;
    i32 tr[3] = {(i32)rt[0], (i32)rt[1], (i32)rt[2]};
    vit_gte_group(small, tr, 160 << 16, 120 << 16, 300);
    for (int k = 0; k < 8; k++) vit_gte_vertex(rt[0] + (k & 1) * 20, rt[1] - (k & 2) * 30, rt[2] + (k & 4), 160, 120);
  }
}

std::vector<std::array<float, 3>> world_at(float dz, float dy = 0) {
  return {{-800, 200 + dy, 2000 - dz}, {0, 200 + dy, 3000 - dz}, {800, 200 + dy, 4000 - dz}};
}

struct VitFixture {
  VitFixture() {
    vit_reset();
    hw_hz = 50;
  }
  ~VitFixture() { vit_reset(); }
};

TEST(VitAnalysis, CameraNeedsSupportAndTwoTranslations) {
  VitFixture f;
  frame_of(0, world_at(0), 12, false);
  vit_analyse_now();
  EXPECT_EQ(vit_cams[vit_cc].valid, 1);
  EXPECT_EQ(vit_cams[vit_cc].count, 3);
  EXPECT_NEAR(vit_cams[vit_cc].h, 300, 0);
  // One translation only: a camera rotation but no valid record.
  frame_of(0, {{0, 200, 3000}}, 40, false);
  vit_analyse_now();
  EXPECT_EQ(vit_cams[vit_cc].valid, 0);
  // Support of 29 vertices or fewer: no camera.
  frame_of(0, world_at(0), 9, false);
  vit_analyse_now();
  EXPECT_EQ(vit_cams[vit_cc].count, 0);
}

TEST(VitAnalysis, VelocityAndSpeedFactorAnchors) {
  VitFixture f;
  frame_of(0, world_at(0), 12, false);
  vit_analyse_now();
  zel_mach->vblank_count += 2;  // three fields later
  frame_of(0, world_at(60), 12, false);
  vit_analyse_now();
  ASSERT_EQ(vit_st.motion, 1);
  EXPECT_EQ(vit_st.W, 3);
  EXPECT_NEAR(vit_st.v[2], 1000, 0.01) << "20 a field forward at 50 Hz";
  EXPECT_NEAR(vit_st.v[0], 0, 0.01);
  float target = (3 - 2 * (500.0f / 1800)) * (500.0f / 1800) * (500.0f / 1800);
  EXPECT_NEAR(vit_st.k, 0.35f * target, 1e-4);
  // Below v0 k falls back towards 0; past v1 it rises towards 1.
  VitFixture g;
  float z = 0;
  for (int i = 0; i < 40; i++) {
    frame_of(0, world_at(z), 12, false);
    vit_analyse_now();
    z += 8;  // 400 a second
  }
  EXPECT_LT(vit_st.k, 1e-4);
  for (int i = 0; i < 40; i++) {
    frame_of(0, world_at(z), 12, false);
    vit_analyse_now();
    z += 50;  // 2500 a second
  }
  EXPECT_GT(vit_st.k, 0.999f);
}

TEST(VitAnalysis, SharpTurnIsACutAndRespawnsTheFlakes) {
  VitFixture f;
  float z = 0;
  for (int i = 0; i < 4; i++) {
    frame_of(0, world_at(z), 12, false);
    vit_analyse_now();
    z += 30;
  }
  ASSERT_EQ(vit_st.cut, 0);
  std::vector<VitParticle> before(vit_air, vit_air + VIT_AIR);
  // |Rrel13 - Rrel31| = 2 sin(yaw) = 0.3.
  double yaw = asin(0.15);
  std::vector<std::array<float, 3>> turned;
  for (auto t : world_at(z)) {
    float x = (float)(cos(yaw) * t[0] + sin(yaw) * t[2]), zz = (float)(-sin(yaw) * t[0] + cos(yaw) * t[2]);
    turned.push_back({x, t[1], zz});
  }
  frame_of(yaw, turned, 12, false);
  vit_analyse_now();
  EXPECT_EQ(vit_st.cut, 1);
  EXPECT_EQ(vit_st.yaw, 0);
  EXPECT_EQ(vit_st.consec, 1) << "smoothing starts again";
  int moved = 0;
  for (int i = 0; i < VIT_AIR; i++) moved += memcmp(&before[i].pos, &vit_air[i].pos, sizeof before[i].pos) != 0;
  EXPECT_EQ(moved, VIT_AIR);
  for (int i = 0; i < VIT_AIR; i++) ASSERT_EQ(vit_air[i].age, 1.0f) << "a near spawn";
}

TEST(VitParticles, AtMostFourDrops) {
  VitFixture f;
  for (int i = 0; i < 10; i++) vit_drop_add(0.5f, 0.5f, 1);
  int n = 0;
  for (const LensDrop &d : vit_drop) n += d.active;
  EXPECT_EQ(n, 4);
}

// Every drop made in a run (random and landing drops) takes x from the
// first of its two draws and y from the second: found in the generator's
// sequence from the fixed seed by the four phase draws that follow them.
TEST(VitParticles, DropsTakeXFromTheFirstDraw) {
  VitFixture f;
  TuneGuard tg;
  vit_T[VT_LENS].v = 60;
  std::vector<float> draws;
  Rng rng{0x2545F491u};
  for (u32 i = 0; i < 2000000; i++) {
    const u32 x = rng.next();
    draws.push_back((float)(x >> 8) * (1.0f / 16777216.0f));
  }
  const float pi2 = 6.2831853f;
  int seen = 0;
  auto check = [&](const LensDrop &d) {
    for (size_t i = 4; i + 4 < draws.size(); i++) {
      if (pi2 * draws[i] != d.ph[0] || pi2 * draws[i + 1] != d.ph[1] || pi2 * draws[i + 2] != d.ph[2] ||
          pi2 * draws[i + 3] != d.ph[3])
        continue;
      float r1 = draws[i - 4], r2 = draws[i - 3];
      bool random = d.x == 0.5f + 0.42f * (2 * r1 - 1) && d.y == 0.42f + 0.4f * (2 * r2 - 1);
      bool landing = d.x == 0.5f + 0.4f * (2 * r1 - 1) && d.y == 0.55f + 0.35f * (2 * r2 - 1);
      EXPECT_TRUE(random || landing) << d.x << ", " << d.y;
      seen++;
      return;
    }
    ADD_FAILURE() << "drop not found in the sequence";
  };
  std::vector<LensDrop> known;
  float z = 0;
  for (int i = 0; i < 40; i++) {
    frame_of(0, world_at(z), 12, false);
    vit_analyse_now();
    z += 50;
    // A new drop has not moved yet in its first step.
    for (LensDrop &d : vit_drop) {
      if (!d.active) continue;
      check(d);
      d.active = 0;  // room for the next ones
    }
  }
  EXPECT_GT(seen, 3);
}

// A run with a rider: steady, then falling faster for a few fields, then
// stopped dead along the vertical: the landing burst throws spray.
int run_landing(std::vector<VitParticle> *spray_out, bool *was_air) {
  float z = 0, y = 0, vy = 0;
  int before = 0, after = 0;
  *was_air = false;
  for (int i = 0; i < 24; i++) {
    if (i >= 8 && i < 16) vy += 0.6f;  // falling faster: view y grows
    if (i == 16) vy = 0;               // landed
    y += vy;
    frame_of(0, world_at(z, -y), 12, true);
    vit_analyse_now();
    z += 30;
    if (i == 15) {
      *was_air = vit_st.airborne;
      before = 0;
      for (const VitParticle &p : vit_spr) before += p.active;
    }
    if (i == 16 || i == 17) {
      after = 0;
      for (const VitParticle &p : vit_spr) after += p.active;
      if (after - before > 40) break;
    }
  }
  if (spray_out) spray_out->assign(vit_spr, vit_spr + VIT_SPRAY);
  return after - before;
}

TEST(VitParticles, LandingBurstAfterAirTime) {
  VitFixture f;
  bool air;
  int burst = run_landing(nullptr, &air);
  EXPECT_TRUE(air) << "airborne while falling faster";
  EXPECT_GT(burst, 40) << "the landing throws a burst of spray";
}

TEST(VitParticles, DeterministicFromTheFixedSeed) {
  VitFixture f;
  std::vector<VitParticle> a, b;
  bool air;
  run_landing(&a, &air);
  std::vector<VitParticle> air_a(vit_air, vit_air + VIT_AIR);
  vit_reset();
  run_landing(&b, &air);
  EXPECT_EQ(memcmp(a.data(), b.data(), sizeof(VitParticle) * a.size()), 0);
  EXPECT_EQ(memcmp(air_a.data(), vit_air, sizeof(VitParticle) * VIT_AIR), 0);
}

// ---- speed post pass ---------------------------------------------------------------

// Twelve frames gathering speed for the analysis, then only the given drops
// on the lens.
static void speed_with_drops(std::initializer_list<std::pair<float, float>> drops) {
  float z = 0;
  for (int i = 0; i < 12; i++) {
    frame_of(0, world_at(z), 12, true);
    vit_analyse_now();
    z += 50;
  }
  for (LensDrop &d : vit_drop) d.active = 0;
  for (const auto &[x, y] : drops) vit_drop_add(x, y, 1);
}

TEST(VitPost, HudPixelsAreNeverTouched) {
  Switches keep;
  VitFixture f;
  int s = 2, w = 320 * s, h = 240 * s;
  scale_with(s, 0, 0, 1);
  fx_begin(gpu_hvram, s);
  fx_end();
  // 3-D everywhere except a HUD box.
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) {
      size_t o = (size_t)i * 1024 * s + j;
      bool hud = i >= 40 && i < 200 && j >= 40 && j < 400;
      fx_gh.code[o] = hud ? 0 : 0x80000000u;
      fx_gh.depth[o] = hud ? 0 : 1 / 400.0f;
    }
  // Speed, flakes and drops over the HUD box.
  speed_with_drops({{0.3f, 0.25f}, {0.5f, 0.6f}});
  ASSERT_TRUE(vit_st.ready);
  vit_course = 1;
  std::vector<u32> pic((size_t)w * h);
  for (size_t i = 0; i < pic.size(); i++) pic[i] = (u32)(i * 2654435761u) & 0xFFFFFF;
  std::vector<u32> orig = pic;
  vit_post(pic.data(), gpu_hvram, s, 0, 0, w, h);
  int changed = 0;
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) {
      size_t o = (size_t)i * w + j;
      bool hud = i >= 40 && i < 200 && j >= 40 && j < 400;
      if (hud) ASSERT_EQ(pic[o], orig[o]) << i << "," << j;
      else changed += pic[o] != orig[o];
    }
  EXPECT_GT(changed, w * h / 4) << "blur and vignette elsewhere";
  vit_course = 0;
}

// A drop over the edge of a HUD box refracts the colours behind the box as
// any others: with the blur and the vignette off, its pixels outside the
// box come out the same whether the box is HUD or 3-D.
TEST(VitPost, DropsRefractTheColoursBehindAHudBox) {
  Switches keep;
  VitFixture f;
  TuneGuard tg;
  vit_T[VT_RB].v = 0;
  vit_T[VT_VIG].v = 0;
  int s = 2, w = 320 * s, h = 240 * s;
  scale_with(s, 0, 0, 1);
  fx_begin(gpu_hvram, s);
  fx_end();
  auto in_box = [](int i, int j) { return i >= 40 && i < 200 && j >= 40 && j < 400; };
  std::vector<u32> orig((size_t)w * h), pics[2];
  for (size_t i = 0; i < orig.size(); i++) orig[i] = (u32)(i * 2654435761u) & 0xFFFFFF;
  for (int hud = 0; hud < 2; hud++) {
    for (int i = 0; i < h; i++)
      for (int j = 0; j < w; j++) {
        size_t o = (size_t)i * 1024 * s + j;
        fx_gh.code[o] = hud && in_box(i, j) ? 0 : 0x80000000u;
        fx_gh.depth[o] = hud && in_box(i, j) ? 0 : 1 / 400.0f;
      }
    vit_reset();
    speed_with_drops({{400.0f / w, 120.0f / h}});
    ASSERT_TRUE(vit_st.ready);
    vit_course = 1;
    pics[hud] = orig;
    vit_post(pics[hud].data(), gpu_hvram, s, 0, 0, w, h);
    vit_course = 0;
  }
  int dropped = 0;
  for (int i = 0; i < h; i++)
    for (int j = 0; j < w; j++) {
      if (in_box(i, j)) continue;
      size_t o = (size_t)i * w + j;
      ASSERT_EQ(pics[0][o], pics[1][o]) << i << "," << j;
      dropped += std::abs(i - 120) < 40 && std::abs(j - 400) < 40 && pics[1][o] != orig[o];
    }
  EXPECT_GT(dropped, 20) << "the drop reaches past the box";
}

// The pass hands runs of rows to whichever participant is free: blur,
// streaks and drops come out as from one run over the whole picture for
// any run length and participant count, on pictures whose height is no
// multiple of a run, one row high or a few pixels wide, with a HUD box,
// flakes, powder and drops over the seams; and without drops, where a run
// is blurred as soon as the rows its taps reach are copied.
TEST(VitPost, SamePictureForAnyRunLengthAndParticipantCount) {
  for (bool drops : {true, false}) {
    SCOPED_TRACE(drops ? "drops" : "no drops");
    Switches keep;
    VitFixture f;
    int s = 2;
    scale_with(s, 0, 0, 1);
    fx_begin(gpu_hvram, s);
    fx_end();
    for (int i = 0; i < 480; i++)
      for (int j = 0; j < 640; j++) {
        size_t o = (size_t)i * 1024 * s + j;
        bool hud = i >= 40 && i < 100 && j >= 40 && j < 300;
        fx_gh.code[o] = hud ? 0 : 0x80000000u;
        fx_gh.depth[o] = hud ? 0 : 1 / (300.0f + (float)((i * 7 + j * 3) % 200));
      }
    if (drops) speed_with_drops({{0.3f, 0.25f}, {0.5f, 0.6f}, {0.7f, 0.9f}});
    else speed_with_drops({});
    ASSERT_TRUE(vit_st.ready);
    vit_course = 1;
    const int sizes[][2] = {{640, 480}, {640, 477}, {333, 131}, {640, 1}, {5, 3}, {2, 480}};
    for (auto &sz : sizes) {
      int w = sz[0], h = sz[1];
      std::vector<u32> orig((size_t)w * h);
      for (size_t i = 0; i < orig.size(); i++) orig[i] = (u32)(i * 2654435761u) & 0xFFFFFF;
      std::vector<u32> first;
      const int ways[][2] = {{4096, 1}, {0, 1}, {0, 3}, {0, 8}, {2, 8}, {6, 3}, {31, 8}};
      for (auto &way : ways) {
        int parts = way[1];
        vit_run_rows = way[0];
        pool_fix_participants(parts);
        // Another picture first, so a half row read before it is copied
        // holds that picture's colours, not the same ones again.
        std::vector<u32> pic = orig;
        for (u32 &p : pic) p = ~p & 0xFFFFFF;
        vit_post(pic.data(), gpu_hvram, s, 0, 0, w, h);
        pic = orig;
        vit_post(pic.data(), gpu_hvram, s, 0, 0, w, h);
        if (first.empty()) {
          first = pic;
          if (w == 640 && h == 480) {
            // Enough of each stage to see a seam: most pixels move, and the
            // drops' rows differ from the blur alone.
            size_t changed = 0, top = 0, bottom = 0;
            for (size_t i = 0; i < pic.size(); i++) changed += pic[i] != orig[i];
            for (int j = 0; j < w; j++) {
              top += pic[j] != orig[j];
              bottom += pic[(size_t)(h - 1) * w + j] != orig[(size_t)(h - 1) * w + j];
            }
            EXPECT_GT(changed, pic.size() / 2);
            EXPECT_GT(top, (size_t)w / 2) << "the first row is blurred too";
            EXPECT_GT(bottom, (size_t)w / 2) << "the last row is blurred too";
          }
        } else {
          for (size_t i = 0; i < pic.size(); i++)
            ASSERT_EQ(pic[i], first[i]) << w << "x" << h << ", runs of " << way[0] << ", " << parts
                                        << " participants, pixel " << i;
        }
      }
  }
  vit_run_rows = 0;
  pool_fix_participants(0);
  vit_course = 0;
  }
}

// The deferred shading, which gathers cells and shades them several at a
// time, against the per-pixel rule it stands for: overlapping snow
// triangles of all depths, pixels whose depth is off their triangle's
// plane, references beyond the band's list and pixels of other surfaces,
// at every scale with a two-column or two-row cell.
float unif(Rng &r, float lo, float hi) { return lo + (hi - lo) * (float)(r.next() & 0xFFFF) / 65535.0f; }

void plain_resolve(u32 *codes, const float *depth, int s, const std::vector<FxTri> &list, int bx0, int by0, int bx1,
                   int by1) {
  int W = 1024 * s, c = s == 2 ? 1 : 2;
  std::vector<u32> CK(4096), CV(4096);
  std::vector<int> CY(4096, -1);
  for (int i = by0; i <= by1; i++) {
    u32 *crow = codes + (size_t)i * W;
    const float *drow = depth + (size_t)i * W;
    int h = s == 4 ? i / 2 : i;
    int vrec = -1, vblk = -1, valt = -1;
    SnowView view;
    for (int j = bx0; j <= bx1; j++) {
      u32 code = crow[j];
      if ((code & 0x60000000u) != 0x60000000u) continue;
      int cc = j / c;
      if (CY[cc] == h && CK[cc] == code) {
        crow[j] = CV[cc];
        continue;
      }
      u32 idx = code & 0xFFFFFFu;
      if (idx >= list.size()) {
        crow[j] = 0xC0000080u;
        continue;
      }
      const FxTri *R = &list[idx];
      auto wat = [&](double x, double y) { return R->w0 + R->wx * x + R->wy * y; };
      double px = s == 2 ? j - R->x0 : 2 * (j / 2) + 0.5 - R->x0;
      double py = s == 4 ? 2 * h + 0.5 - R->y0 : i - R->y0;
      double F = wat(px, py), G = drow[j];
      if (F <= G / 2) {
        px = j - R->x0;
        py = i - R->y0;
        F = G;
      }
      double bx = 4 * (j / 4) + 1.5 - R->x0;
      double Fb = wat(bx, py);
      int alt = Fb <= F / 2;
      if ((int)idx != vrec || j / 4 != vblk || alt != valt || alt) {
        if (alt) snow_view(R, F, px, py, &view);
        else snow_view(R, Fb, bx, py, &view);
        vrec = (int)idx;
        vblk = j / 4;
        valt = alt;
      }
      u32 out = snow_px(R, &view, F, px, py);
      crow[j] = out;
      CK[cc] = code;
      CV[cc] = out;
      CY[cc] = h;
    }
  }
}

// A snow triangle's surface, eye and light as the resolve tests draw them
// (the caller sets its depth, footprint and model steps).
FxTri snow_tri(Rng &seed) {
  FxTri t;
  memset(&t, 0, sizeof t);
  t.kind = 2;
  float nx = unif(seed, -0.3f, 0.3f), nz = unif(seed, -0.3f, 0.3f), nn = sqrtf(nx * nx + 1 + nz * nz);
  t.n[0] = nx / nn;
  t.n[1] = 1 / nn;
  t.n[2] = nz / nn;
  t.axis1 = 0;
  t.axis2 = 2;
  t.t1[0] = t.t2[2] = 1;
  t.light[0] = unif(seed, -0.7f, 0.7f);
  t.light[1] = 0.7f;
  t.light[2] = unif(seed, -0.3f, 0.3f);
  for (int a = 0; a < 3; a++) t.eye[a] = unif(seed, -3000, 3000);
  t.sc = unif(seed, 0.5f, 2);
  return t;
}

TEST(FxDefer, ResolveGivesThePlainPerPixelCodes) {
  Switches keep;
  // Both forms of the scan: the widest the processor has, and the baseline.
  struct Widest {
    ~Widest() { fx_resolve_lanes(0); }
  } widest;
  for (int lanes : {0, 4}) {
    Rng seed{0xC0FFEE};
    fx_resolve_lanes(lanes);
    for (int s : {2, 3, 4}) {
      scale_with(s, 1, 0, 0);
      fx_begin(gpu_hvram, s);
      ASSERT_NE(fx_cur, nullptr);
      fx_resolve(0, 1);  // nothing left over in the band
      int W = 1024 * s, X1 = 0, Y1 = 0;
      std::vector<FxTri> list;
      for (int n = 0; n < 40; n++) {
        FxTri t = snow_tri(seed);
        t.fp = unif(seed, 0.0005f, 0.01f) / s;
        t.w0 = 1 / (double)unif(seed, 200, 40000);
        t.wx = t.w0 * unif(seed, -2e-3f, 2e-3f);
        t.wy = t.w0 * unif(seed, -2e-3f, 2e-3f);
        for (int a = 0; a < 3; a++) {
          t.m0[a] = unif(seed, -2, 2);
          t.mx[a] = unif(seed, -0.01f, 0.01f) / s;
          t.my[a] = unif(seed, -0.01f, 0.01f) / s;
        }
        int x0 = (int)(seed.next() % (160u * s)) + 1, y0 = (int)(seed.next() % (100u * s)) + 1;
        int x1 = x0 + (int)(seed.next() % (60u * s)), y1 = y0 + (int)(seed.next() % (50u * s));
        FxTri rec = t;
        rec.x0 = x0;
        rec.y0 = y0;
        fx_defer(&t, 0, x0, y0, x1, y1);
        ASSERT_EQ(t.kind, 1);
        list.push_back(rec);
        X1 = std::max(X1, x1);
        Y1 = std::max(Y1, y1);
        for (int y = y0; y <= y1; y++)
          for (int x = x0; x <= x1; x++) {
            size_t o = (size_t)y * W + x;
            u32 r = seed.next() % 100;
            double w = rec.w0 + rec.wx * (x - x0) + rec.wy * (y - y0);
            fx_cur->depth[o] = (float)(r < 3 ? w * 3 : w);  // off the plane: shaded at the pixel
            fx_cur->code[o] = r == 3 ? 0x80000000u : r == 4 ? 0xE0FFFFF0u : t.code;
          }
      }
      std::vector<u32> codes(fx_cur->code, fx_cur->code + (size_t)W * 512 * s);
      plain_resolve(codes.data(), fx_cur->depth, s, list, 1, 1, X1, Y1);
      fx_resolve(0, 1);
      size_t bad = 0, shaded = 0, first = 0;
      for (int y = 0; y <= Y1; y++)
        for (int x = 0; x <= X1; x++) {
          size_t o = (size_t)y * W + x;
          if (codes[o] != fx_cur->code[o] && !bad++) first = o;
          shaded += (codes[o] & 0xC0000000u) == 0xC0000000u && (codes[o] & 255) != 128;
        }
      EXPECT_EQ(bad, 0u) << "x" << s << " lanes " << lanes << ", first at (" << first % W << ", " << first / W
                          << ")";
      EXPECT_GT(shaded, 1000u) << "x" << s;
      fx_end();
    }
  }
}

// At x4 the second row of a line looks its cells up in the band's cache,
// which the band keeps from one scan to the next: a cell an earlier scan
// noted on the same line, with the same code (the same record number of
// another triangle), is not one of this scan's. The earlier scan's first row
// has its depth off the plane (every cell noted in the cache); this one's
// first row is another surface, so its second row finds nothing of its own.
TEST(FxDefer, ASecondRowNeverTakesACellOfAnEarlierScan) {
  Switches keep;
  struct Widest {
    ~Widest() { fx_resolve_lanes(0); }
  } widest;
  const int s = 4, W = 1024 * s, x0 = 40, x1 = x0 + 47;
  scale_with(s, 1, 0, 0);
  struct Case {
    int lanes, y0;
    u32 seed;
  } const cases[] = {{0, 32, 1}, {4, 32, 2}, {0, 70, 3}, {4, 8, 4}};
  for (const Case &k : cases) {
    fx_resolve_lanes(k.lanes);
    Rng seed{k.seed};
    const int y0 = k.y0;
    FxTri rec[2];
    for (int scan = 0; scan < 2; scan++) {
      fx_begin(gpu_hvram, s);
      ASSERT_NE(fx_cur, nullptr);
      fx_resolve(0, 1);
      FxTri t = snow_tri(seed);
      t.w0 = 1 / (double)unif(seed, 200, 4000);
      t.wx = t.w0 * unif(seed, -2e-3f, 2e-3f);
      t.wy = 0;
      t.fp = unif(seed, 0.0005f, 0.01f) / s;
      for (int a = 0; a < 3; a++) {
        t.m0[a] = unif(seed, -2, 2);
        t.mx[a] = unif(seed, -0.01f, 0.01f);
        t.my[a] = unif(seed, -0.01f, 0.01f);
      }
      rec[scan] = t;
      rec[scan].x0 = x0;
      rec[scan].y0 = y0;
      fx_defer(&t, 0, x0, y0, x1, y0 + 1);
      ASSERT_EQ(t.kind, 1);
      for (int y = y0; y <= y0 + 1; y++)
        for (int x = x0; x <= x1; x++) {
          const size_t o = (size_t)y * W + x;
          const double w = rec[scan].w0 + rec[scan].wx * (x - x0);
          const bool first = y == y0;
          fx_cur->depth[o] = (float)(first && scan == 0 ? w * 3 : w);
          fx_cur->code[o] = first && scan == 1 ? 0x80000000u : t.code;
        }
      std::vector<u32> codes(fx_cur->code, fx_cur->code + (size_t)W * 512 * s);
      plain_resolve(codes.data(), fx_cur->depth, s, {rec[scan]}, x0, y0, x1, y0 + 1);
      fx_resolve(0, 1);
      int bad = 0;
      for (int y = y0; y <= y0 + 1; y++)
        for (int x = x0; x <= x1; x++) bad += codes[(size_t)y * W + x] != fx_cur->code[(size_t)y * W + x];
      EXPECT_EQ(bad, 0) << "scan " << scan << ", lanes " << k.lanes << ", line " << y0 / 2;
      fx_end();
    }
  }
}

// At x4 a cell's request whose depth comes from the plane (the pixel's own,
// over twice the cell's) leaves its view, taken on the pixel's own row, to
// the next cell of the block: that cell is shaded with the kept view, not
// with one taken on its cell's centre row. Triangles are drawn until that
// makes a difference to the code, then resolved against the plain scan.
TEST(FxDefer, AViewKeptAfterAPlaneDepthServesTheBlocksNextCell) {
  Switches keep;
  Rng seed{0x5EEDu};
  const int s = 4, W = 1024 * s, x0 = 64, y0 = 32, x1 = x0 + 15, y1 = y0 + 1;
  scale_with(s, 1, 0, 0);
  int tried = 0, shown = 0;
  for (; tried < 4000 && shown < 8; tried++) {
    FxTri t = snow_tri(seed);
    t.w0 = 1 / (double)unif(seed, 200, 40000);
    // Footprints where the relief's octaves fade, so that the view shows.
    t.fp = unif(seed, 3, 50) * (float)t.w0;
    // Depth rising to the right and down: the cell's centre and the pixel
    // below twice the plane's depth, the block's centre above it.
    t.wx = t.w0 * 0.03;
    t.wy = t.w0 * 0.02;
    for (int a = 0; a < 3; a++) {
      t.m0[a] = unif(seed, -2, 2);
      t.mx[a] = unif(seed, -0.3f, 0.3f);
      t.my[a] = unif(seed, -0.3f, 0.3f);
    }
    FxTri rec = t;
    rec.x0 = x0;
    rec.y0 = y0;
    // The block's second cell, shaded with the view its first cell kept and
    // with one of its own.
    const double py_own = 0.5, py_kept = 0, bx = 1.5, px = 2.5;
    const double Fk = rec.w0 + rec.wx * bx + rec.wy * py_kept, Fo = rec.w0 + rec.wx * bx + rec.wy * py_own;
    const double F = rec.w0 + rec.wx * px + rec.wy * py_own;
    // The pass first: it sets the shading's tables and tuning.
    fx_begin(gpu_hvram, s);
    ASSERT_NE(fx_cur, nullptr);
    fx_resolve(0, 1);
    SnowView kept, own;
    snow_view(&rec, Fk, bx, py_kept, &kept);
    snow_view(&rec, Fo, bx, py_own, &own);
    if (snow_px(&rec, &kept, F, px, py_own) == snow_px(&rec, &own, F, px, py_own)) {
      fx_end();
      continue;
    }
    shown++;
    fx_defer(&t, 0, x0, y0, x1, y1);
    ASSERT_EQ(t.kind, 1);
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) {
        size_t o = (size_t)y * W + x;
        double w = rec.w0 + rec.wx * (x - x0) + rec.wy * (y - y0);
        fx_cur->depth[o] = (float)(x == x0 && y == y0 ? w * 2.06 : w);
        fx_cur->code[o] = t.code;
      }
    std::vector<u32> codes(fx_cur->code, fx_cur->code + (size_t)W * 512 * s);
    plain_resolve(codes.data(), fx_cur->depth, s, {rec}, x0, y0, x1, y1);
    fx_resolve(0, 1);
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) {
        size_t o = (size_t)y * W + x;
        ASSERT_EQ(fx_cur->code[o], codes[o]) << "triangle " << tried << " at (" << x - x0 << ", " << y - y0 << ")";
      }
    fx_end();
  }
  EXPECT_EQ(shown, 8) << "in " << tried << " triangles";
}

}  // namespace
