// The fast forms of the surface effects' inner work against the plain ones
// they replace: every output bit must be the same, including at the edges
// (zero and negative depths, rows narrower than a vector, views whose
// footprint switches octaves, grain and glint levels on and off).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "enhance/fx.h"
#include "enhance/snow.h"

namespace {

u32 lcg(u32 &x) {
  x = x * 1664525u + 1013904223u;
  return x >> 8;
}
float uni(u32 &x, float lo, float hi) { return lo + (hi - lo) * (float)(lcg(x) & 0xFFFF) / 65535.0f; }

TEST(FxFast, OcclusionWeightsEqualThePlainOnes) {
  u32 seed = 12345;
  const float edge[] = {0.0f, -0.0f, -1.0f, 1e-30f, 1e30f};
  for (int n = 0; n < 20000; n++) {
    float Z[8], rho[8], a[8], b[8];
    int ox[8], oy[8];
    float E = uni(seed, 1e-4f, 0.02f);
    for (int k = 0; k < 8; k++) {
      Z[k] = (lcg(seed) & 7) == 0 ? edge[lcg(seed) % 5] : E * uni(seed, 0.5f, 1.8f);
      ox[k] = (int)(lcg(seed) % 161) - 80;
      oy[k] = (int)(lcg(seed) % 161) - 80;
      rho[k] = uni(seed, 0.1f, 1);
    }
    // Slopes steep enough that the plane goes below zero for some samples.
    float sx = uni(seed, -E / 20, E / 20), sy = uni(seed, -E / 20, E / 20);
    float lat = uni(seed, 0.01f, 50), aor = uni(seed, 0.0005f, 0.05f);
    fx_ao_weigh8(Z, ox, oy, rho, E, sx, sy, lat, aor, a);
    fx_ao_weigh8_ref(Z, ox, oy, rho, E, sx, sy, lat, aor, b);
    ASSERT_EQ(0, memcmp(a, b, sizeof a)) << "case " << n;
  }
}

TEST(FxFast, OcclusionBlurRowEqualsThePlainOne) {
  u32 seed = 777;
  for (int aw : {1, 2, 3, 4, 5, 7, 8, 9, 31, 64, 321})
    for (int ah : {1, 2, 5}) {
      std::vector<float> cdep((size_t)aw * ah), occ((size_t)aw * ah);
      for (size_t i = 0; i < cdep.size(); i++) {
        // Depths in a few levels (equal neighbours, within and out of the
        // tolerance), some empty.
        u32 r = lcg(seed);
        cdep[i] = (r & 7) == 0 ? 0 : 0.01f * (1 + (float)(r % 5) * 0.05f);
        occ[i] = cdep[i] > 0 ? uni(seed, 0, 1) : 0;
      }
      for (int m = 0; m < ah; m++) {
        std::vector<float> a(aw), b(aw);
        fx_ao_blur_row(cdep.data(), occ.data(), m, aw, ah, a.data());
        fx_ao_blur_row_ref(cdep.data(), occ.data(), m, aw, ah, b.data());
        ASSERT_EQ(0, memcmp(a.data(), b.data(), sizeof(float) * aw)) << aw << "x" << ah << " row " << m;
      }
    }
}

// Stretches of cells without depth (+0, -0, negative) long enough to fill
// whole vectors, beside cells with depths within and out of the tolerance:
// a stretch's cells blur to +0, and the cells around it as the plain form.
TEST(FxFast, OcclusionBlurOverStretchesWithoutDepth) {
  u32 seed = 4242;
  const float none[3] = {0.0f, -0.0f, -0.01f};
  for (int rep = 0; rep < 60; rep++) {
    const int aw = 9 + (int)(lcg(seed) % 90), ah = 1 + (int)(lcg(seed) % 6);
    std::vector<float> cdep((size_t)aw * ah), occ((size_t)aw * ah);
    for (size_t i = 0; i < cdep.size();) {
      const size_t n = std::min(cdep.size() - i, (size_t)(1 + lcg(seed) % 20));
      const bool empty = lcg(seed) & 1;
      for (size_t k = 0; k < n; k++, i++) {
        cdep[i] = empty ? none[lcg(seed) % 3] : 0.01f * (1 + (float)(lcg(seed) % 5) * 0.05f);
        occ[i] = cdep[i] > 0 ? uni(seed, 0, 1) : 0;
      }
    }
    for (int m = 0; m < ah; m++) {
      // The rows start with what an earlier row left, never +0.
      std::vector<float> a(aw, -1.0f), b(aw, -1.0f);
      fx_ao_blur_row(cdep.data(), occ.data(), m, aw, ah, a.data());
      fx_ao_blur_row_ref(cdep.data(), occ.data(), m, aw, ah, b.data());
      ASSERT_EQ(0, memcmp(a.data(), b.data(), sizeof(float) * aw)) << rep << " row " << m;
    }
  }
}

// The shading as first written, everything computed at the pixel.
const f32 RC[4] = {1.0f, 0.4536f, -0.6536f, 0.8253f};
const f32 RSN[4] = {0.0f, 0.8912f, 0.7568f, -0.5646f};
u32 mixh(u32 x) {
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  x *= 0x297A2D39u;
  x ^= x >> 15;
  return x;
}
f32 rnd(u32 x) { return (f32)(x >> 8) * (1.0f / 16777216.0f); }
f32 dot3(const f32 *a, const f32 *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

u32 plain_snow_px(const FxTri *t, const SnowView *v, double w, double x, double y) {
  const SnowParams &sp = snow_par;
  if (sp.dbg == 1) return 0xC000FF28u;
  double z = 1.0 / w;
  f32 A = (f32)(t->sc * z * (t->m0[t->axis1] + t->mx[t->axis1] * x + t->my[t->axis1] * y));
  f32 B = (f32)(t->sc * z * (t->m0[t->axis2] + t->mx[t->axis2] * x + t->my[t->axis2] * y));
  f32 G1 = 0, G2 = 0;
  for (int k = 0; k < 4; k++) {
    f32 fade = sp.h[k] * v->inv2 - 1;
    if (fade > 1) fade = 1;
    if (fade <= 0 || sp.p[k] == 0) continue;
    f32 ck = RC[k], sk = RSN[k];
    f32 P = sp.ihs[k] * (A * sk + B * ck) - 5.1f * k, Q = sp.ihs[k] * (A * ck - B * sk) + 17.3f * k;
    f32 dP, dQ;
    snow_noise(k, P, Q, &dP, &dQ);
    f32 a = 1.6f * fade * sp.p[k];
    G1 += a * (ck * dQ + sk * dP);
    G2 += a * (ck * dP - sk * dQ);
  }
  f32 N[3];
  for (int a = 0; a < 3; a++) N[a] = t->n[a] - G1 * t->t1[a] - G2 * t->t2[a];
  f32 nl = sqrtf(dot3(N, N));
  for (f32 &c : N) c /= nl;
  f32 lit = dot3(N, t->light), base = dot3(t->n, t->light);
  f32 shade = (sp.amb + (1 - sp.amb) * (lit > 0 ? lit : 0)) / (sp.amb + (1 - sp.amb) * (base > 0 ? base : 0));
  f32 g = sp.gs * v->inv2 - 1;
  if (g > 1) g = 1;
  if (g > 0) {
    f32 X = sp.igs * B, Y = sp.igs * A, fX = floorf(X), fY = floorf(Y);
    int ix = (int)fX, iy = (int)fY;
    f32 fx = X - fX, fy = Y - fY;
    int r0 = snow_perm[(iy + 43) & 1023], r1 = snow_perm[(iy + 44) & 1023];
    f32 c00 = snow_pv[snow_perm[(ix + r0) & 1023]], c10 = snow_pv[snow_perm[(ix + 1 + r0) & 1023]];
    f32 c01 = snow_pv[snow_perm[(ix + r1) & 1023]], c11 = snow_pv[snow_perm[(ix + 1 + r1) & 1023]];
    f32 sx = (3 - 2 * fx) * fx * fx, sy = (3 - 2 * fy) * fy * fy;
    f32 val = c00 + (c10 - c00) * sx + (c01 - c00) * sy + (c00 - c01 - c10 + c11) * sx * sy;
    shade *= 1 + (val - 0.5f) * 2 * sp.ga * g;
  }
  f32 sparkle = 0;
  int L = (int)v->lod;
  f32 r = 0.75f * v->footprint;
  for (int lv = L; lv <= L + 1; lv++) {
    f32 wt = lv == L ? 1 - (v->lod - L) : v->lod - L;
    if (wt <= 0.001f) continue;
    f32 cell = (f32)(1u << (lv < 31 ? lv : 31)) * sp.cs;
    f32 fa = floorf(A / cell), fb = floorf(B / cell);
    u32 cA = (u32)(i32)fa, cB = (u32)(i32)fb;
    u32 u = cB * 0xD8163841u ^ cA * 0x8DA6B343u, lvh = (u32)lv * 0xBEEADBF1u;
    u32 hp = mixh((lvh + 0x2188AB3Bu) ^ u);
    if (rnd(hp) > sp.sd) continue;
    u32 hA = mixh((lvh + 0x43115676u) ^ u), hB = mixh((lvh + 0x649A01B1u) ^ u);
    f32 cx = (rnd(hA) * 0.6f + fa + 0.2f) * cell, cy = (rnd(hB) * 0.6f + fb + 0.2f) * cell;
    f32 R = 0.05f * cell > r ? 0.05f * cell : r;
    f32 q = ((A - cx) * (A - cx) + (B - cy) * (B - cy)) / (R * R);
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

struct TuneKeep {
  float v[FT_N];
  TuneKeep() {
    for (int i = 0; i < FT_N; i++) v[i] = fx_T[i].v;
  }
  ~TuneKeep() {
    for (int i = 0; i < FT_N; i++) fx_T[i].v = v[i];
    snow_params(2);
  }
};

TEST(FxFast, SnowShadingEqualsThePlainOne) {
  TuneKeep keep;
  snow_tables();
  u32 seed = 4242;
  int glints = 0, shaded = 0;
  for (int tune = 0; tune < 3; tune++) {
    if (tune == 1) fx_T[FT_P1].v = 0.7f;  // the first octave on
    if (tune == 2) fx_T[FT_SD].v = 1;     // a glint candidate in every cell
    for (int s : {2, 3, 4}) {
      snow_params(s);
      for (int n = 0; n < 4000; n++) {
        FxTri t;
        memset(&t, 0, sizeof t);
        t.kind = 2;
        f32 nx = uni(seed, -0.3f, 0.3f), nz = uni(seed, -0.3f, 0.3f), nn = sqrtf(nx * nx + 1 + nz * nz);
        t.n[0] = nx / nn;
        t.n[1] = 1 / nn;
        t.n[2] = nz / nn;
        t.t1[0] = 1;
        t.t2[2] = 1;
        t.light[0] = uni(seed, -0.7f, 0.7f);
        t.light[1] = 0.7f;
        t.light[2] = uni(seed, -0.3f, 0.3f);
        for (int a = 0; a < 3; a++) t.eye[a] = uni(seed, -3000, 3000);
        t.axis1 = 0;
        t.axis2 = 2;
        t.sc = uni(seed, 0.5f, 2);
        t.fp = uni(seed, 0.0005f, 0.01f);
        // Depths from a few hundred to tens of thousands: the footprint
        // crosses every octave's, the grain's and the glints' thresholds.
        t.w0 = 1 / (double)uni(seed, 200, 40000);
        for (int a = 0; a < 3; a++) {
          t.m0[a] = uni(seed, -2, 2);
          t.mx[a] = uni(seed, -0.01f, 0.01f);
          t.my[a] = uni(seed, -0.01f, 0.01f);
        }
        double x = uni(seed, 0, 64), y = uni(seed, 0, 64);
        SnowView v;
        snow_view(&t, t.w0, x, y, &v);
        for (int p = 0; p < 4; p++) {
          double px = x + p, py = y + (p & 1);
          u32 fast = snow_px(&t, &v, t.w0, px, py), plain = plain_snow_px(&t, &v, t.w0, px, py);
          ASSERT_EQ(fast, plain) << "tune " << tune << " x" << s << " case " << n << " pixel " << p;
          glints += (fast >> 8 & 255) != 0;
          shaded += (fast & 255) != 128;
        }
        // A view whose footprint is changed by hand is shaded from the new one.
        v.footprint *= 50;
        v.inv2 = 0.5f / v.footprint;
        ASSERT_EQ(snow_px(&t, &v, t.w0, x, y), plain_snow_px(&t, &v, t.w0, x, y)) << "changed view, case " << n;
      }
    }
  }
  // The cases reach the relief and the glints, not only flat far snow.
  EXPECT_GT(glints, 100);
  EXPECT_GT(shaded, 1000);
}

// A random snow triangle as the tests above draw them.
FxTri rand_tri(u32 &seed) {
  FxTri t;
  memset(&t, 0, sizeof t);
  t.kind = 2;
  f32 nx = uni(seed, -0.3f, 0.3f), nz = uni(seed, -0.3f, 0.3f), nn = sqrtf(nx * nx + 1 + nz * nz);
  t.n[0] = nx / nn;
  t.n[1] = 1 / nn;
  t.n[2] = nz / nn;
  // Any of the three tangent frames fx_tri_begin chooses.
  static const int ax[3][2] = {{0, 2}, {0, 1}, {2, 1}};
  int f = (int)(lcg(seed) % 3);
  t.axis1 = ax[f][0];
  t.axis2 = ax[f][1];
  t.t1[t.axis1] = 1;
  t.t2[t.axis2] = 1;
  t.light[0] = uni(seed, -0.7f, 0.7f);
  t.light[1] = 0.7f;
  t.light[2] = uni(seed, -0.3f, 0.3f);
  for (int a = 0; a < 3; a++) t.eye[a] = uni(seed, -3000, 3000);
  t.sc = uni(seed, 0.5f, 2);
  t.fp = uni(seed, 0.0005f, 0.01f);
  t.w0 = 1 / (double)uni(seed, 200, 40000);
  for (int a = 0; a < 3; a++) {
    t.m0[a] = uni(seed, -2, 2);
    t.mx[a] = uni(seed, -0.01f, 0.01f);
    t.my[a] = uni(seed, -0.01f, 0.01f);
  }
  return t;
}

// Eight cells in every form against the plain view and shading: the first
// wrong code as form * 8 + lane, or -1; the plain codes in plain.
int cells_against_plain(const SnowCell *c, u32 plain[8]) {
  u32 out[2][8];
  const int forms = snow_has_avx2() ? 2 : 1;
  snow_cells_base(c, out[0]);
  snow_cells_base(c + 4, out[0] + 4);
  if (forms == 2) snow_cells_wide(c, out[1]);
  for (int l = 0; l < 8; l++) {
    SnowView v;
    snow_view(c[l].t, c[l].vw, c[l].vx, c[l].vy, &v);
    plain[l] = plain_snow_px(c[l].t, &v, c[l].w, c[l].x, c[l].y);
  }
  for (int f = 0; f < forms; f++)
    for (int l = 0; l < 8; l++)
      if (out[f][l] != plain[l]) return f * 8 + l;
  return -1;
}

// Four and eight cells at a time, in both forms, against the plain view and shading:
// views taken away from the shaded pixel, odd depths (zero, negative,
// huge, infinite, not a number), the eye on the surface, a light along the
// view, and surface positions at the edges of the noise and cell
// arithmetic (signed zero, around 2^23 and 2^31, huge, infinite, NaN).
TEST(FxFast, SnowCellsManyAtATimeEqualThePlainOnes) {
  TuneKeep keep;
  snow_tables();
  u32 seed = 9898;
  const double odd_w[] = {0.0, -0.0, -1e-3, 1e-12, 1e12, INFINITY, NAN};
  const double odd[] = {-0.0, 0.0, 8388607.5, -8388608.5, 16777217.0, -2147483904.0, 3e9, -1e30, INFINITY, NAN};
  int glints = 0, shaded = 0;
  for (int tune = 0; tune < 4; tune++) {
    if (tune == 1) fx_T[FT_P1].v = 0.7f;  // the first octave on
    if (tune == 2) fx_T[FT_SD].v = 1;     // a glint candidate in every cell
    if (tune == 3) fx_T[FT_DBG].v = 1;    // the diagnostic code
    for (int s : {2, 3, 4}) {
      snow_params(s);
      for (int n = 0; n < 3000; n++) {
        FxTri t[8];
        SnowCell c[8];
        for (int l = 0; l < 8; l++) {
          t[l] = rand_tri(seed);
          double w = t[l].w0, x = uni(seed, 0, 64), y = uni(seed, 0, 64);
          if ((lcg(seed) & 31) == 0)
            for (int a = 0; a < 3; a++) t[l].eye[a] = (f32)(t[l].m0[a] / t[l].w0);
          if ((lcg(seed) & 31) == 0)
            for (int a = 0; a < 3; a++) t[l].light[a] = -t[l].n[a];
          if ((lcg(seed) & 15) == 0) {
            // An odd position along one tangent axis.
            int a = (lcg(seed) & 1) ? t[l].axis1 : t[l].axis2;
            t[l].m0[a] = odd[lcg(seed) % 10];
            t[l].mx[a] = t[l].my[a] = 1;
            x = y = -0.0;
            w = 1;
          }
          c[l] = {&t[l], w, x, y, w, x, y};
          if (lcg(seed) & 1) {
            // The view taken elsewhere: the block's centre, or an odd depth.
            c[l].vx = x + uni(seed, -2, 2);
            c[l].vw = (lcg(seed) & 15) == 0 ? odd_w[lcg(seed) % 7] : w * uni(seed, 0.9f, 1.1f);
          }
        }
        u32 plain[8];
        const int bad = cells_against_plain(c, plain);
        ASSERT_EQ(bad, -1) << "form " << bad / 8 << " tune " << tune << " x" << s << " case " << n << " lane "
                           << bad % 8;
        for (u32 k : plain) {
          glints += (k >> 8 & 255) != 0 && k != 0xC000FF28u;
          shaded += (k & 255) != 128 && k != 0xC000FF28u;
        }
      }
    }
  }
  EXPECT_GT(glints, 100);
  EXPECT_GT(shaded, 1000);
}

// Cells as a band's scan hands them over: runs of one triangle, two or
// more triangles in one call, views shared by neighbouring cells. Each
// pattern gives every lane's triangle and view by letter; a lane reads its
// view from a lane before it, and its triangle's values by a select or
// one by one.
TEST(FxFast, SnowCellsSharingViewsAndTrianglesEqualThePlainOnes) {
  TuneKeep keep;
  snow_tables();
  struct Pattern {
    const char *tri, *view;
  } const pats[] = {
      {"AAAAAAAA", "abcdefgh"}, {"AAAAAAAA", "aabbccdd"}, {"AAAAAAAA", "abbccdde"}, {"AAAAAAAA", "aaaaaaaa"},
      {"AAAABBBB", "aabbccdd"}, {"ABBBBBBB", "abbbcccd"}, {"AAAAAAAB", "aaaaaaab"}, {"AAABBBBB", "aabccdde"},
      {"ABABABAB", "abcdefgh"}, {"AABBCCDD", "aabbccdd"}, {"ABCCCCCC", "abccccdd"}, {"AAAAAAAA", "abbbbbbb"},
      // The first and last lanes on one triangle, another between.
      {"ABBAABBA", "abbcdeef"}, {"AAABAAAA", "aaabcccc"},
  };
  u32 seed = 4242;
  int glints = 0, shared = 0;
  for (int tune = 0; tune < 3; tune++) {
    if (tune == 1) fx_T[FT_P1].v = 0.7f;  // the first octave on
    if (tune == 2) fx_T[FT_SD].v = 1;     // a glint candidate in every cell
    for (int s : {2, 4}) {
      snow_params(s);
      for (const Pattern &p : pats)
        for (int n = 0; n < 150; n++) {
          FxTri t[4];
          for (FxTri &x : t) x = rand_tri(seed);
          // Each view letter is a block centre near its cells.
          double vx[8], vw[8];
          for (int v = 0; v < 8; v++) vx[v] = uni(seed, 0, 64), vw[v] = uni(seed, 0.9f, 1.1f);
          const double y = uni(seed, 0, 64);
          SnowCell c[8];
          for (int l = 0; l < 8; l++) {
            const FxTri *T = &t[p.tri[l] - 'A'];
            const int v = p.view[l] - 'a';
            c[l] = {T, T->w0 * vw[v], vx[v], y, T->w0, vx[v] + uni(seed, -2, 2), y};
            shared += l && p.view[l] == p.view[l - 1];
          }
          u32 plain[8];
          const int bad = cells_against_plain(c, plain);
          ASSERT_EQ(bad, -1) << "form " << bad / 8 << " tune " << tune << " x" << s << " " << p.tri << "/" << p.view
                             << " case " << n << " lane " << bad % 8;
          for (u32 k : plain) glints += (k >> 8 & 255) != 0;
        }
    }
  }
  EXPECT_GT(glints, 100);
  EXPECT_GT(shared, 1000);
}

}  // namespace
