// The repaint of a low-resolution panorama k times larger: analysis of the
// source (cleaning, sky, two-tone statistics, height and flow), skyline and
// haze, then a painted synthesis with error feedback and a final haze.
// Every stage owns whole rows and is run through par; nothing depends on the
// number of participants or on time.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "enhance/ciel.h"
#include "platform/plat.h"

namespace {

// Everything the stages share for one repaint. Planes hold w*h floats at source size, colour
// blocks three per pixel; out, rpic and rlim are at output size. Stages communicate only through
// these arrays, so the order of the run calls in ciel_paint is part of the algorithm.
struct CielRepaint {
  int w, h, k;
  float *src, *smooth, *bm, *dm;
  float *gx, *gy, *ori, *lum, *dw, *edge, *sky, *halo, *clut, *hgt, *scr, *slx, *sly, *tc, *upper, *flum;
  float *res;
  // Set between the two painting passes; it stops ph_err from changing tc again.
  int second;
  u32 *out;
  float haze[3];
  float *skyline;
  // Aliases of hgt and scr once skyline_haze has refilled them, or null when there is no haze. Not
  // to be freed.
  float *hazep, *glowp;
  float *flow;
  int sun;
  // Alias of res, borrowed as scratch for the sky smoothing before res holds any error.
  float *target;
  float *mist;
  // The relief in front of the ridges (ZEL_CIEL_3D only; rpic null without).
  float *ridge;
  // Sign of one component of the relief's light direction, chosen in relief().
  int side;
  // Relief heights, NS samples outward for each output column; freed as soon as ph_render is done.
  float *rsamp;
  // Topmost output row the relief reaches in each column, or the picture height where it has none.
  int *rlim;
  u32 *rpic;
};

// One half of a symmetric Gaussian of sigma 3, indexed by distance 0..9 and filled by ciel_paint
// before the blurs run.
float hk[10];
const float W3[3] = {0.5f, 1, 0.5f};
const float SW5[5] = {0.3f, 0.75f, 1, 0.75f, 0.3f};
const float SW11[11] = {0.14f, 0.28f, 0.47f, 0.7f, 0.9f, 1, 0.9f, 0.7f, 0.47f, 0.28f, 0.14f};
const float TW5[5] = {0.14f, 0.61f, 1, 0.61f, 0.14f};
const float LW9[9] = {0.14f, 0.33f, 0.61f, 0.88f, 1, 0.88f, 0.61f, 0.33f, 0.14f};

inline int wr(int x, int n) {
  x %= n;
  return x < 0 ? x + n : x;
}
inline int cl(int y, int n) { return y < 0 ? 0 : y >= n ? n - 1 : y; }
inline float clampf(float v, float a, float b) { return v < a ? a : v > b ? b : v; }
// Smooth ramp from 0 to 1. Callers reverse it with a negative divisor: sstep((c - 0.8f) / -0.2f)
// is 1 up to 0.6 and falls to 0 at 0.8.
inline float sstep(float t) {
  t = clampf(t, 0, 1);
  return t * t * (3 - 2 * t);
}
inline float luma(const float *c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }
// Rounds and clamps each component to a byte. The painting can leave 0..1, through the cubic's
// overshoot or the shading, and relies on this clamp.
inline u32 pack(const float *c) {
  u32 o = 0;
  for (int ch = 0; ch < 3; ch++) {
    float v = 255 * c[ch] + 0.5f;
    int q = v <= 0 ? 0 : v >= 255 ? 255 : (int)v;
    o |= (u32)q << (8 * ch);
  }
  return o;
}

// Adapts a stage to the untyped callback of ciel_par, with the function fixed at compile time so
// that only the repaint travels through ctx.
template <void (*F)(CielRepaint *, int, int)>
void stage(void *ctx, int b, int e) {
  F((CielRepaint *)ctx, b, e);
}
template <void (*F)(CielRepaint *, int, int)>
void run(CielRepaint *r, int n) {
  ciel_par(r, stage<F>, n);
}

// ---- analysis at source size ----

void ph_dedither(CielRepaint *r, int y0, int y1) {
  // Averages the 3x3 neighbourhood, with weights falling as brightness differs. One 5-bit step
  // (0.032) keeps a factor of about 0.81, so dithering blends away, while a difference of 0.21
  // keeps about 0.0001 and edges survive. The centre's weight is 1, so sw cannot be zero.
  int w = r->w, h = r->h;
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < w; x++) {
      float c = luma(r->src + 3 * ((size_t)y * w + x));
      float s[3] = {0, 0, 0}, sw = 0;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
          const float *n = r->src + 3 * ((size_t)cl(y + dy, h) * w + wr(x + dx, w));
          float d = (luma(n) - c) / 0.07f;
          float wt = W3[dy + 1] * (dx == 0 ? 1.0f : 0.5f) * expf(-d * d);
          for (int ch = 0; ch < 3; ch++) s[ch] += wt * n[ch];
          sw += wt;
        }
      float *o = r->smooth + 3 * ((size_t)y * w + x);
      for (int ch = 0; ch < 3; ch++) o[ch] = s[ch] / sw;
      r->lum[(size_t)y * w + x] = luma(o);
    }
}

void ph_grad(CielRepaint *r, int y0, int y1) {
  int w = r->w, h = r->h;
  const float *L = r->lum;
  for (int y = y0; y < y1; y++) {
    int ym = cl(y - 1, h), yp = cl(y + 1, h);
    for (int x = 0; x < w; x++) {
      int xm = wr(x - 1, w), xp = wr(x + 1, w);
      auto at = [&](int yy, int xx) { return L[(size_t)yy * w + xx]; };
      // Sobel differences divided by 8, which makes the result a slope per pixel: a ramp rising 1
      // per column gives exactly 1.
      r->gx[(size_t)y * w + x] =
          (2 * at(y, xp) + at(ym, xp) + at(yp, xp) - 2 * at(y, xm) - at(ym, xm) - at(yp, xm)) / 8;
      r->gy[(size_t)y * w + x] =
          (2 * at(yp, x) + at(yp, xm) + at(yp, xp) - 2 * at(ym, x) - at(ym, xm) - at(ym, xp)) / 8;
    }
  }
}

// Marks sky as 1 by flooding down from the flat pixels of the top row, then closing small holes.
// It runs on one thread because each decision depends on pixels already marked.
void sky_mask(CielRepaint *r) {
  int w = r->w, h = r->h;
  size_t N = (size_t)w * h;
  float *m = r->sky;
  memset(m, 0, sizeof(float) * N);
  auto flat = [&](size_t i) { return sqrtf(r->gx[i] * r->gx[i] + r->gy[i] * r->gy[i]) < 0.035f; };
  // Bright neutral pixels could be cloud or snow, so colour alone does not settle them; they are
  // accepted only directly under sky.
  auto grey = [&](size_t i) {
    const float *c = r->smooth + 3 * i;
    return r->lum[i] > 0.8f && fabsf(c[0] - c[2]) < 0.05f && fabsf(c[0] - c[1]) < 0.04f;
  };
  // A pixel is marked when pushed and so enters the stack once, which makes N entries enough.
  // Without this memory the mask stays zero and the whole picture is treated as ground.
  int *st = (int *)ciel_calloc(N, sizeof(int));
  if (st) {
    size_t sp = 0;
    for (int x = 0; x < w; x++)
      if (flat(x) && !grey(x)) {
        m[x] = 1;
        st[sp++] = x;
      }
    while (sp) {
      int p = st[--sp];
      int px = p % w, py = p / w;
      int nb[4], nn = 0;
      nb[nn++] = py * w + wr(px + 1, w);
      nb[nn++] = py * w + wr(px - 1, w);
      if (py > 0) nb[nn++] = p - w;
      if (py < h - 1) nb[nn++] = p + w;
      for (int j = 0; j < nn; j++) {
        int n = nb[j], ny = n / w;
        if (m[n] != 0 || !flat(n)) continue;
        if (grey(n) && !(ny > 0 && m[n - w] > 0.5f)) continue;
        // Compares with the colour three rows up, to stop the flood at a soft horizon whose
        // gradient is too weak to fail the flatness test.
        if (ny > 2) {
          const float *a = r->smooth + 3 * (size_t)n, *b = r->smooth + 3 * ((size_t)n - 3 * w);
          if (fabsf(a[0] - b[0]) + fabsf(a[1] - b[1]) + fabsf(a[2] - b[2]) >= 0.15f) continue;
        }
        m[n] = 1;
        st[sp++] = n;
      }
    }
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        size_t i = (size_t)y * w + x;
        // Fills a flat pixel with at least three sky neighbours out of four. Above the picture
        // counts as sky, below it does not. Marks are made in place, so a fill can carry on
        // rightwards and downwards within this one scan.
        if (m[i] != 0 || !flat(i)) continue;
        if (grey(i) && !(y > 0 && m[i - w] > 0.5f)) continue;
        int s = (int)(m[(size_t)y * w + wr(x + 1, w)] + m[(size_t)y * w + wr(x - 1, w)]);
        s = (int)(s + (y > 0 ? m[i - w] : 1.0f));
        s = (int)(s + (y < h - 1 ? m[i + w] : 0.0f));
        if (s >= 3) m[i] = 1;
      }
    free(st);
  }
  const char *dump = getenv("ZEL_CIEL_DUMP_CIEL");
  if (dump && *dump) {
    FILE *f = plat_fopen(dump, "wb");
    if (f) {
      fprintf(f, "P5\n%d %d\n255\n", w, h);
      for (size_t i = 0; i < N; i++) fputc(m[i] > 0.5f ? 255 : 0, f);
      fclose(f);
    }
  }
}

// Blurs the sky over 11x5 pixels using sky pixels only, so no ground colour leaks in. It writes to
// target because other parts are still reading smooth; ph_skycopy moves the result back once all
// rows are done.
void ph_skysmooth(CielRepaint *r, int y0, int y1) {
  int w = r->w, h = r->h;
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < w; x++) {
      size_t i = (size_t)y * w + x;
      float *o = r->target + 3 * i;
      if (r->sky[i] < 0.5f) {
        memcpy(o, r->smooth + 3 * i, 3 * sizeof(float));
        continue;
      }
      float s[3] = {0, 0, 0}, sw = 0;
      for (int dy = -2; dy <= 2; dy++) {
        int yy = cl(y + dy, h);
        for (int dx = -5; dx <= 5; dx++) {
          size_t j = (size_t)yy * w + wr(x + dx, w);
          if (r->sky[j] < 0.5f) continue;
          float wt = SW5[dy + 2] * SW11[dx + 5];
          for (int ch = 0; ch < 3; ch++) s[ch] += wt * r->smooth[3 * j + ch];
          sw += wt;
        }
      }
      for (int ch = 0; ch < 3; ch++) o[ch] = s[ch] / sw;
    }
}

void ph_skycopy(CielRepaint *r, int y0, int y1) {
  int w = r->w;
  for (size_t i = (size_t)y0 * w; i < (size_t)y1 * w; i++) {
    memcpy(r->smooth + 3 * i, r->target + 3 * i, 3 * sizeof(float));
    // Brightness has to follow the new colours. The gradients gx and gy are not recomputed and
    // still describe the picture before the sky blur.
    r->lum[i] = luma(r->smooth + 3 * i);
  }
}

// How strongly a neighbourhood has one direction: 1 when all gradients are parallel, 0 when they
// cancel or there are none.
float coherence(const float *o) {
  return o[2] <= 0.000001f ? 0.0f : sqrtf(o[0] * o[0] + o[1] * o[1]) / o[2];
}

// Describes each 5x5 neighbourhood as two tones, a light colour bm and a dark colour dm, with the
// direction of its structure and how sharp and cluttered it is. The painting later chooses between
// the two tones.
void ph_stats(CielRepaint *r, int y0, int y1) {
  int w = r->w, h = r->h;
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < w; x++) {
      size_t ci = (size_t)y * w + x;
      size_t idx[5][5];
      for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) idx[dy + 2][dx + 2] = (size_t)cl(y + dy, h) * w + wr(x + dx, w);
      float S = 0, mL = 0, Sxx = 0, Syy = 0, Sxy = 0, g = 0;
      for (int a = 0; a < 5; a++)
        for (int b = 0; b < 5; b++) {
          size_t j = idx[a][b];
          float wt = TW5[a] * TW5[b];
          S += wt;
          mL += wt * r->lum[j];
          Sxx += wt * r->gx[j] * r->gx[j];
          Syy += wt * r->gy[j] * r->gy[j];
          Sxy += wt * r->gx[j] * r->gy[j];
          // The steepest gradient is sought in the inner 3x3 only, so an edge two pixels away does
          // not make this pixel an edge.
          if (a >= 1 && a <= 3 && b >= 1 && b <= 3) {
            float gm = sqrtf(r->gx[j] * r->gx[j] + r->gy[j] * r->gy[j]);
            if (gm > g) g = gm;
          }
        }
      mL /= S;
      float *o = r->ori + 3 * ci;
      // Doubled-angle form of the structure: half of atan2(o[1], o[0]) is the dominant gradient
      // direction. Opposite gradients reinforce each other here instead of cancelling, and the
      // components can be interpolated.
      o[0] = (Sxx - Syy) / S;
      o[1] = 2 * Sxy / S;
      o[2] = (Sxx + Syy) / S;
      bool csky = r->sky[ci] >= 0.5f;
      float bs[3] = {0, 0, 0}, ds[3] = {0, 0, 0}, bw = 0, dwt = 0, T = 0;
      int Q = 0;
      for (int a = 0; a < 5; a++)
        for (int b = 0; b < 5; b++) {
          size_t j = idx[a][b];
          const float *c = r->smooth + 3 * j;
          T += r->lum[j];
          if (c[0] > c[2] - 0.03f && r->lum[j] < 0.75f) Q++;
          // A ground pixel ignores sky neighbours, otherwise the light tone along a ridge would be
          // the sky's colour.
          if (!csky && r->sky[j] > 0.5f) continue;
          float wt = TW5[a] * TW5[b] * ((a == 0 || a == 4 || b == 0 || b == 4) ? 0.15f : 1.0f);
          if (r->lum[j] > mL) {
            for (int ch = 0; ch < 3; ch++) bs[ch] += wt * c[ch];
            bw += wt;
          } else {
            for (int ch = 0; ch < 3; ch++) ds[ch] += wt * c[ch];
            dwt += wt;
          }
        }
      const float *cc = r->smooth + 3 * ci;
      float *B = r->bm + 3 * ci, *D = r->dm + 3 * ci;
      for (int ch = 0; ch < 3; ch++) {
        // A side with no pixels takes the centre's own colour. In a uniform window nothing is
        // brighter than the mean, so both tones normally come out equal and the contrast J is
        // zero.
        B[ch] = bw > 0 ? bs[ch] / bw : cc[ch];
        D[ch] = dwt > 0 ? ds[ch] / dwt : cc[ch];
      }
      float Lb = luma(B), Ld = luma(D), J = Lb - Ld, Lc = r->lum[ci];
      // p places the pixel between the two tones. With Ld = 0.3, Lb = 0.5 and Lc = 0.35, J is 0.2,
      // p is 0.25, and dw becomes 0.75 because J is past the top of its ramp at 0.12.
      float p = J <= 0.001f ? 0.5f : clampf((Lc - Ld) / J, 0, 1);
      r->edge[ci] = J <= 0.001f ? 0.0f : sstep((J - 0.02f) / 0.06f) * sstep((g / J - 0.05f) / 0.1f);
      r->dw[ci] = sstep((J - 0.03f) / 0.09f) * (1 - p);
      float c = coherence(o);
      // High only where three things hold: many of the 25 pixels are darkish and not bluish (from
      // 6 up to 12), they share no direction, and the mean brightness is below about 0.6. There
      // ph_rows returns to the plain enlargement.
      r->clut[ci] = sstep((Q - 6) / 6.0f) * sstep((c - 0.8f) / -0.2f) * sstep((T / 25 - 0.62f) / -0.1f);
    }
}

void ph_twn(CielRepaint *r, int y0, int y1) {
  int w = r->w, h = r->h;
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < w; x++) {
      float s = 0;
      for (int dy = -4; dy <= 4; dy++)
        for (int dx = -4; dx <= 4; dx++) s += r->clut[(size_t)cl(y + dy, h) * w + wr(x + dx, w)];
      // Mean over 9x9 pixels, ramped from 0.15 to 0.35, so isolated hits vanish and dense patches
      // become solid. scr is only scratch here; ph_twncopy puts the result back in clut.
      r->scr[(size_t)y * w + x] = sstep((s / 81 - 0.15f) / 0.2f);
    }
}

void ph_twncopy(CielRepaint *r, int y0, int y1) {
  size_t a = (size_t)y0 * r->w, b = (size_t)y1 * r->w;
  memcpy(r->clut + a, r->scr + a, sizeof(float) * (b - a));
}

void ph_h0(CielRepaint *r, int y0, int y1) {
  int w = r->w, h = r->h;
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < w; x++) {
      size_t i = (size_t)y * w + x;
      // A rough height: ground stands 1 above sky and dark tones add up to half. The two blurs
      // turn it into broad forms whose slope guides the strokes.
      r->hgt[i] = 0.5f * r->dw[i] + (1 - r->sky[i]);
      float mx = 0;
      for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) {
          float v = r->sky[(size_t)cl(y + dy, h) * w + wr(x + dx, w)];
          if (v > mx) mx = v;
        }
      // The largest sky value within two pixels, which marks a border around the sky where the
      // painting is held back.
      r->halo[i] = mx;
    }
}

// The horizontal half of the Gaussian goes into scr, and ph_blury brings it back to hgt. Each pass
// must cover all rows before the next begins, since ph_blury reads nine rows up and down.
void ph_blurx(CielRepaint *r, int y0, int y1) {
  int w = r->w;
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < w; x++) {
      float s = 0;
      for (int i = -9; i <= 9; i++) s += hk[i < 0 ? -i : i] * r->hgt[(size_t)y * w + wr(x + i, w)];
      r->scr[(size_t)y * w + x] = s;
    }
}

void ph_blury(CielRepaint *r, int y0, int y1) {
  int w = r->w, h = r->h;
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < w; x++) {
      float s = 0;
      for (int i = -9; i <= 9; i++) s += hk[i < 0 ? -i : i] * r->scr[(size_t)cl(y + i, h) * w + x];
      r->hgt[(size_t)y * w + x] = s;
    }
}

void ph_hgrad(CielRepaint *r, int y0, int y1) {
  int w = r->w, h = r->h;
  const float *H = r->hgt, *D = r->dw;
  for (int y = y0; y < y1; y++) {
    size_t ym = (size_t)cl(y - 1, h) * w, yp = (size_t)cl(y + 1, h) * w, yc = (size_t)y * w;
    for (int x = 0; x < w; x++) {
      int xm = wr(x - 1, w), xp = wr(x + 1, w);
      // Slope of the blurred height plus a little of the unblurred dark-tone plane, which restores
      // fine relief lost in the blur.
      r->slx[yc + x] = 0.5f * (H[yc + xp] - H[yc + xm]) + 0.08f * (D[yc + xp] - D[yc + xm]);
      r->sly[yc + x] = 0.5f * (H[yp + x] - H[ym + x]) + 0.08f * (D[yp + x] - D[ym + x]);
    }
  }
}

// Bilinear read of an RGB block at source position (x, y): columns wrap,
// rows clamp.
void bil3(const CielRepaint *r, const float *p, float x, float y, float *o) {
  float fx0 = floorf(x), fy0 = floorf(y);
  float fx = x - fx0, fy = y - fy0;
  int c0 = wr((int)fx0, r->w), c1 = wr((int)fx0 + 1, r->w);
  int r0 = cl((int)fy0, r->h), r1 = cl((int)fy0 + 1, r->h);
  const float *a = p + 3 * ((size_t)r0 * r->w + c0), *b = p + 3 * ((size_t)r0 * r->w + c1);
  const float *c = p + 3 * ((size_t)r1 * r->w + c0), *d = p + 3 * ((size_t)r1 * r->w + c1);
  for (int ch = 0; ch < 3; ch++) {
    float t = a[ch] + (b[ch] - a[ch]) * fx, u = c[ch] + (d[ch] - c[ch]) * fx;
    o[ch] = t + (u - t) * fy;
  }
}

// Averages colour along the structure, not across it, giving a cleaner picture in flow. ph_rows
// takes its tone from it and ph_err measures the painting against it.
void ph_lys(CielRepaint *r, int y0, int y1) {
  int w = r->w;
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < w; x++) {
      size_t i = (size_t)y * w + x;
      const float *o = r->ori + 3 * i;
      float a = atan2f(o[1], o[0]) / 2;
      // The direction is at right angles to the gradient. A vertical edge has o = (+, 0), so a is
      // 0 and the samples run along (0, 1), down the edge, reaching two pixels each way.
      float dx = -sinf(a), dy = cosf(a);
      float S[3] = {0, 0, 0}, sw = 0;
      for (int t = -4; t <= 4; t++) {
        float c[3];
        bil3(r, r->smooth, x + 0.5f * t * dx, y + 0.5f * t * dy, c);
        for (int ch = 0; ch < 3; ch++) S[ch] += LW9[t + 4] * c[ch];
        sw += LW9[t + 4];
      }
      // Between 0.45 and 0.75 on open ground, growing with coherence, and zero in the sky, beside
      // it and in cluttered patches, where flow stays equal to smooth.
      float f = (1 - r->clut[i]) * (1 - r->halo[i]) * (1 - r->sky[i]) * (0.45f + 0.3f * coherence(o));
      float *fl = r->flow + 3 * i;
      const float *sm = r->smooth + 3 * i;
      for (int ch = 0; ch < 3; ch++) fl[ch] = sm[ch] + f * (S[ch] / sw - sm[ch]);
      r->flum[i] = luma(fl);
    }
}

// ---- skyline, haze and the mist band ----

void skyline_haze(CielRepaint *r) {
  int w = r->w, h = r->h;
  size_t N = (size_t)w * h;
  int *top = (int *)ciel_calloc(w, sizeof(int)), *low = (int *)ciel_calloc(w, sizeof(int));
  float *bright = (float *)ciel_calloc(w, sizeof(float));
  float *contrast = (float *)ciel_calloc(N, sizeof(float)), *snow = (float *)ciel_calloc(N, sizeof(float));
  float *up = (float *)ciel_calloc(N, sizeof(float));
  // Declared before the first goto, and later initialised locals sit in inner blocks, because C++
  // forbids jumping over an initialisation into its scope.
  float *bc = nullptr, *s1 = nullptr, *s2 = nullptr, *ub = nullptr, *hz = nullptr;
  if (!top || !low || !bright || !contrast || !snow || !up || !r->skyline) goto done;
  for (int x = 0; x < w; x++) {
    top[x] = h;
    for (int y = 0; y < h; y++) {
      size_t i = (size_t)y * w + x;
      if (r->sky[i] > 0.5f) continue;
      float me = 0;
      for (int yy = y; yy <= y + 3 && yy < h; yy++) me = fmaxf(me, r->edge[(size_t)yy * w + x]);
      // The first ground row with an edge within four rows or a dark tone; top stays at h when the
      // column has none.
      if (me > 0.3f || r->dw[i] > 0.15f) {
        top[x] = y;
        break;
      }
    }
  }
  for (int x = 0; x < w; x++) {
    int m = top[x];
    // Takes the highest ridge within 10 columns and then averages 25 columns, so the line passes
    // smoothly over peaks and notches. The smallest row number is the highest point.
    for (int d = -10; d <= 10; d++) m = top[wr(x + d, w)] < m ? top[wr(x + d, w)] : m;
    low[x] = m;
  }
  for (int x = 0; x < w; x++) {
    float s = 0;
    for (int d = -12; d <= 12; d++) s += low[wr(x + d, w)];
    r->skyline[x] = s / 25;
  }
  {
    double sc[3] = {0, 0, 0};
    long n = 0;
    for (int x = 0; x < w; x++)
      for (int y = top[x] - 6; y < top[x]; y++) {
        if (y < 0) continue;
        size_t i = (size_t)y * w + x;
        if (r->sky[i] <= 0.5f) continue;
        for (int ch = 0; ch < 3; ch++) sc[ch] += r->smooth[3 * i + ch];
        n++;
      }
    // Used when no sky was found just above the ridges. The colour then moves a quarter of the way
    // to white: 0.6 becomes 0.7.
    float skyc[3] = {0.6f, 0.7f, 0.85f};
    if (n)
      for (int ch = 0; ch < 3; ch++) skyc[ch] = (float)(sc[ch] / n);
    for (int ch = 0; ch < 3; ch++) r->haze[ch] = skyc[ch] + 0.25f * (1 - skyc[ch]);
  }
  for (int x = 0; x < w; x++) {
    float s = 0;
    int n = 0;
    for (int y = top[x] - 14; y <= top[x] - 2; y++) {
      if (y < 0 || y >= h) continue;
      size_t i = (size_t)y * w + x;
      if (r->sky[i] <= 0.5f) continue;
      s += r->lum[i];
      n++;
    }
    bright[x] = n ? s / n : 0;
  }
  {
    // The sun is put at the column whose surrounding 81 columns have the brightest sky just above
    // the ridge. Starting from -1 guarantees a choice; ties keep the leftmost column.
    double best = -1;
    r->sun = 0;
    for (int x = 0; x < w; x++) {
      double s = 0;
      for (int d = -40; d <= 40; d++) s += bright[wr(x + d, w)];
      if (s > best) {
        best = s;
        r->sun = x;
      }
    }
  }
  for (size_t i = 0; i < N; i++) {
    contrast[i] = luma(r->bm + 3 * i) - luma(r->dm + 3 * i);
    snow[i] = r->sky[i] > 0.5f ? 0.0f : clampf((r->lum[i] - 0.8f) / 0.2f, 0, 1);
    int x = (int)(i % w), y = (int)(i / w);
    up[i] = r->sky[i] > 0.5f || y < top[x] ? 1.0f : 0.0f;
  }
  // Each blur runs only if the one before succeeded, so testing ub alone covers all four. Snow is
  // blurred twice for a softer glow.
  bc = ciel_box_blur(contrast, w, h, 3);
  s1 = bc ? ciel_box_blur(snow, w, h, 3) : nullptr;
  s2 = s1 ? ciel_box_blur(s1, w, h, 3) : nullptr;
  ub = s2 ? ciel_box_blur(up, w, h, 1) : nullptr;
  if (!ub) goto done;
  memcpy(r->upper, ub, sizeof(float) * N);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      size_t i = (size_t)y * w + x;
      float d = r->skyline[x];
      // Haze fades out near the bottom: for h = 256 it is full down to row 236 and gone at row
      // 253.
      float f = sstep((y - (h - 3)) / (float)((h - 20) - (h - 3)));
      // Depth below the skyline, 0 at the line and 1 twenty rows from the bottom. The divisor is
      // at least 8, which also covers a skyline lying below that row.
      float q = clampf((y - d) / fmaxf(8, (h - 20) - d), 0, 1);
      float a = sstep((bc[i] - 0.18f) / -0.13f);
      // Combines two veils: low contrast gives up to 0.3 at the skyline, and depth adds up to 0.62
      // lower down. Both at q = 1 give 1 - 0.85 * 0.38 = 0.68. hgt is reused here, so ph_hgrad
      // must already have read it.
      r->hgt[i] = (1 - r->upper[i]) * (1 - (1 - 0.3f * a * (1 - 0.5f * q)) * (1 - 0.62f * powf(q, 1.4f))) * f;
      // The shorter way around the panorama to the sun. The glow is full there, a quarter at 90
      // degrees and zero opposite.
      int dx = wr(x - r->sun, w);
      if (dx > w / 2) dx -= w;
      float cs = (1 + cosf(2 * (float)M_PI * dx / w)) / 2;
      r->scr[i] = s2[i] * cs * cs;
    }
  {
    float *m = r->mist;
    // Fixed at 768 to match the mist record, so this function must not be called for a wider
    // source.
    float cen[768], sca[768];
    for (int x = 0; x < w; x++) {
      float D = (h - 20) - r->skyline[x];
      // The band lies 70% of the way down from the skyline to row h - 20. With h = 256 and a
      // skyline at 136, D is 100, the centre is row 206 and the scale is 13.
      float c = r->skyline[x] + 0.7f * D;
      sca[x] = fmaxf(4, 0.13f * D);
      int n = 0;
      float sr = 0;
      for (int y = 0; y < h; y++)
        if (r->clut[(size_t)y * w + x] > 0.3f) {
          n++;
          sr += y;
        }
      // With more than two cluttered rows in the column, the band moves 80% of the way to just
      // above their mean. A mean row of 192 takes the centre from 206 to 193.2.
      if (n > 2) c += 0.8f * ((sr / n - 2) - c);
      cen[x] = c;
    }
    for (int x = 0; x < w; x++) {
      float a = 0, b = 0;
      for (int d = -6; d <= 6; d++) {
        a += cen[wr(x + d, w)];
        b += sca[wr(x + d, w)];
      }
      // Averaged over 13 columns, because a centre jumping between columns would tear the band.
      m[x] = a / 13;
      m[768 + x] = b / 13;
    }
    for (int ch = 0; ch < 3; ch++) m[1536 + ch] = r->haze[ch] + 0.4f * (1 - r->haze[ch]);
    // Written last, and as int bits, because this is what readers of the record test before using
    // it.
    int one = 1;
    memcpy(&m[1539], &one, sizeof one);
  }
  // Only a refinement: if this blur gets no memory, the unblurred haze is used.
  hz = ciel_box_blur(r->hgt, w, h, 1);
  if (hz) memcpy(r->hgt, hz, sizeof(float) * N);
  r->hazep = r->hgt;
  r->glowp = r->scr;
done:
  free(top);
  free(low);
  free(bright);
  free(contrast);
  free(snow);
  free(up);
  free(bc);
  free(s1);
  free(s2);
  free(ub);
  free(hz);
}

// ---- synthesis at output size ----

struct Tap {
  int c0, c1, r0, r1;
  float fx, fy;
};
inline Tap tap(const CielRepaint *r, float sx, float sy) {
  float fx0 = floorf(sx), fy0 = floorf(sy);
  Tap t;
  t.c0 = wr((int)fx0, r->w);
  t.c1 = t.c0 + 1 == r->w ? 0 : t.c0 + 1;
  t.r0 = cl((int)fy0, r->h);
  t.r1 = cl((int)fy0 + 1, r->h);
  t.fx = sx - fx0;
  t.fy = sy - fy0;
  return t;
}
// stride 3 with ch picks one component out of an interleaved colour block.
inline float bil(const CielRepaint *r, const float *p, const Tap &t, int stride = 1, int ch = 0) {
  size_t w = r->w;
  float a = p[(t.r0 * w + t.c0) * stride + ch], b = p[(t.r0 * w + t.c1) * stride + ch];
  float c = p[(t.r1 * w + t.c0) * stride + ch], d = p[(t.r1 * w + t.c1) * stride + ch];
  float u = a + (b - a) * t.fx, v = c + (d - c) * t.fx;
  return u + (v - u) * t.fy;
}

// Weights for the four samples around a position; they sum to 1. At t = 0 only the second counts,
// and at 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625. The negative ones sharpen but can
// overshoot the source range.
void cr_weights(float t, float *wt) {
  float t2 = t * t, t3 = t2 * t;
  wt[0] = -0.5f * t3 + t2 - 0.5f * t;
  wt[1] = 1.5f * t3 - 2.5f * t2 + 1;
  wt[2] = -1.5f * t3 + 2 * t2 + 0.5f * t;
  wt[3] = 0.5f * t3 - 0.5f * t2;
}

// Catmull-Rom read of an RGB block at source position (sx, sy).
void bicub3(const CielRepaint *r, const float *p, float sx, float sy, float *o) {
  float g = floorf(sx), hh = floorf(sy);
  float wx[4], wy[4];
  cr_weights(sx - g, wx);
  cr_weights(sy - hh, wy);
  int cols[4], rows[4];
  for (int i = 0; i < 4; i++) {
    cols[i] = wr((int)g - 1 + i, r->w);
    rows[i] = cl((int)hh - 1 + i, r->h);
  }
  o[0] = o[1] = o[2] = 0;
  for (int a = 0; a < 4; a++) {
    float row[3] = {0, 0, 0};
    const float *base = p + 3 * (size_t)rows[a] * r->w;
    for (int b = 0; b < 4; b++)
      for (int ch = 0; ch < 3; ch++) row[ch] += wx[b] * base[3 * cols[b] + ch];
    for (int ch = 0; ch < 3; ch++) o[ch] += wy[a] * row[ch];
  }
}

// Catmull-Rom read of a plane at output position (x, y).
float bicub(const CielRepaint *r, const float *plane, float x, float y) {
  // Aligns pixel centres: with k = 8, output 0 lies at source -0.4375, so the columns it reads
  // start beyond the left edge and wrap.
  float sx = (x + 0.5f) / r->k - 0.5f, sy = (y + 0.5f) / r->k - 0.5f;
  float g = floorf(sx), hh = floorf(sy);
  float wx[4], wy[4];
  cr_weights(sx - g, wx);
  cr_weights(sy - hh, wy);
  float o = 0;
  for (int a = 0; a < 4; a++) {
    const float *row = plane + (size_t)cl((int)hh - 1 + a, r->h) * r->w;
    float v = 0;
    for (int b = 0; b < 4; b++) v += wx[b] * row[wr((int)g - 1 + b, r->w)];
    o += wy[a] * v;
  }
  return o;
}

// ---- the relief: a polar height field in front of the ridges ----

constexpr int NS = 1536;
// One unit of elevation in radians, with 4096 units to a full turn; 651.8986 below is the inverse.
constexpr float ELEV_RAD = 0.0015339808f;

// Source row to elevation, in two straight pieces meeting at row 72 and 3712. elev_row is the
// exact inverse, so both must change together.
float row_elev(float row) { return row < 72 ? 3552 + 160 * row / 72 : 3712 + 128 * (row - 72) / 36.42857f; }
float elev_row(float e) { return e < 3712 ? (e - 3552) * 72 / 160 : (e - 3712) * 36.42857f / 128 + 72; }
// Angle above the horizontal, in radians, to source row. Angle 0 gives 384 * 36.42857 / 128 + 72,
// about row 181.3, and larger angles lie higher up.
float angle_row(float a) { return elev_row(4096 - 651.8986f * a); }
// Radius of sample j, from 0.3 at the first to 1.8 at the last. The ridges stand at radius 1.
float sample_r(int j) { return 0.3f + 1.5f * j / 1535; }

// The ridge angle interpolated at source column x.
float ridge_at(const CielRepaint *r, float x) {
  float f0 = floorf(x), fr = x - f0;
  float a = r->ridge[wr((int)f0, r->w)], b = r->ridge[wr((int)f0 + 1, r->w)];
  return a + (b - a) * fr;
}

// Fills one radial profile of heights per output column, so c0 and c1 are columns here, not rows.
void ph_grid(CielRepaint *r, int c0, int c1) {
  int w = r->w, k = r->k, WK = w * k;
  float *P = (float *)malloc(sizeof(float) * w);
  if (!P) {
    // Without its table this part's columns have no relief.
    for (int i = c0; i < c1; i++) memset(r->rsamp + (size_t)i * NS, 0, sizeof(float) * NS);
    return;
  }
  // Height at radius 1 that is seen at the ridge's angle from an eye 0.03 above the ground.
  for (int c = 0; c < w; c++) P[c] = tanf(r->ridge[c]) + 0.03f;
  const float TAU = 2 * (float)M_PI;
  for (int i = c0; i < c1; i++) {
    float u = (i + 0.5f) * TAU / WK;
    float m = tanf(ridge_at(r, (float)i / k - 0.5f));
    int o = (int)floorf((i + 0.5f) / k);
    float *hs = r->rsamp + (size_t)i * NS;
    for (int j = 0; j < NS; j++) {
      float rr = sample_r(j), g = rr > 1 ? 0.5f : 0.9f;
      float Wc = 0;
      for (int v = -40; v <= 40; v++) {
        // Each of the 81 nearest ridge columns raises a rounded tent around its foot at radius 1.
        // C is the distance along the arc, and the radial slope is gentler behind the ridge (0.5)
        // than in front (0.9). The highest tent wins.
        float C = (u - (o + v + 0.5f) * TAU / w) * (rr + 1) / 2;
        float val = P[wr(o + v, w)] - sqrtf(1.96f * C * C + (rr - 1) * (rr - 1) * g * g);
        if (val > Wc) Wc = val;
      }
      // A is the height at which this radius lines up with the ridge as seen by the eye. Staying
      // at or below it keeps the relief from rising over the painted skyline. With m = 0.1 and rr
      // = 0.5 the limit is 0.08.
      float A = rr * m + 0.03f, B = fminf(A, Wc);
      if (!(B > 0)) {
        hs[j] = B;
        continue;
      }
      float detail = 0;
      for (int n = 0; n < 6; n++) {
        float scale = 8 * powf(0.5f, (float)n), amp = 0.04f * powf(0.35f, (float)n);
        // Folding the noise at zero turns its crossings into sharp crests. The six octaves halve
        // in size and shrink to 0.35 in strength, and the huge period leaves the columns
        // effectively unwrapped.
        float F = fmaxf(0, 1 - fabsf(1.6f * ciel_gnoise(31.0f * n + 40 * u * (rr + 1) / 2 / scale, 40 * rr / (2.5f * scale),
                                                   1 << 30, 101 + n)));
        detail += (F * F - 0.45f) * amp;
      }
      float R = elev_row(4096 - 651.8986f * atanf((B - 0.03f) / rr));
      // Neutral values for a point that projects outside the source picture.
      float Dk = 0, Lk = 0.5f;
      if (R >= 0 && R < r->h) {
        Dk = bicub(r, r->dw, (float)i, R * k);
        Lk = bicub(r, r->lum, (float)i, R * k);
      }
      // Dark tones add a little height, while detail is cut to 40% on very bright ground and to
      // 30% close to the ridge height.
      float hgt = 0.006f * Dk + (1 - 0.6f * sstep((Lk - 0.7f) / 0.2f)) * clampf((m + 0.03f - B) / 0.03f, 0.3f, 1) * detail + B;
      hs[j] = fmaxf(0, fminf(A, hgt));
    }
  }
  free(P);
}

float rs_at(const CielRepaint *r, int col, int j) {
  int WK = r->w * r->k;
  j = j < 0 ? 0 : j > NS - 1 ? NS - 1 : j;
  return r->rsamp[(size_t)wr(col, WK) * NS + j];
}

// Draws the height field column by column from near to far. horizon holds the highest position
// reached so far, so a farther sample is painted only where it shows above all nearer ones.
void ph_render(CielRepaint *r, int c0, int c1) {
  int w = r->w, k = r->k, WK = w * k, HK = r->h * k;
  const float TAU = 2 * (float)M_PI, e = TAU / WK;
  float f = r->side ? 0.6179027f : -0.6179027f;
  for (int i = c0; i < c1; i++) {
    for (int y = 0; y < HK; y++) r->rpic[(size_t)y * WK + i] = 0;
    r->rlim[i] = HK;
    float horizon = (float)HK, phi = (i + 0.5f) * TAU / WK;
    for (int j = 1; j <= 1534; j++) {
      float hgt = rs_at(r, i, j), rr = sample_r(j);
      float A = angle_row(atan2f(hgt - 0.03f, rr)) * k - 0.5f;
      if (A >= horizon || hgt <= 0.0001f) continue;
      // Slope along the arc: 70% from a step of 8 columns for broad forms, 30% from a step of 1
      // for detail. rr * e is the width of a column at this radius.
      float I = 0.7f * (rs_at(r, i + 8, j) - rs_at(r, i - 8, j)) / (16 * rr * e) +
                0.3f * (rs_at(r, i + 1, j) - rs_at(r, i - 1, j)) / (2 * rr * e);
      I = clampf(I, -2.5f, 2.5f);
      // The same mixture along the radius, where samples are 1.5 / 1535 apart: 16 steps make
      // 0.01563518.
      float J = 0.7f * (rs_at(r, i, j + 8) - rs_at(r, i, j - 8)) / 0.01563518f +
                0.3f * (rs_at(r, i, j + 1) - rs_at(r, i, j - 1)) / 0.0019543974f;
      J = clampf(J, -2, 2);
      float K = 1 / sqrtf(I * I + J * J + 1);
      float L = fmaxf(0, 0.67769974f * K + 0.39864692f * I * K - f * J * K);
      float M = 1;
      if (L > 0) {
        float cp = cosf(phi), sp = sinf(phi);
        // Walks from the point in steps growing by a quarter, from 0.003 to below 0.4, 22 at most,
        // looking for ground that blocks the light.
        for (float N = 0.003f; N < 0.4f; N *= 1.25f) {
          float gx = rr * cp - N * (0.39864692f * cp + f * sp), gy = rr * sp - N * (0.39864692f * sp - f * cp);
          float dist = sqrtf(gx * gx + gy * gy), az = atan2f(gy, gx);
          if (az < 0) az += TAU;
          float idx = (dist - 0.3f) / 1.5f * 1535, hh = 0;
          if (idx >= 0 && idx <= 1535) {
            float cx = az * WK / TAU - 0.5f, c0f = floorf(cx), fx = cx - c0f;
            int j0 = (int)idx;
            float fy = idx - j0;
            int ca = (int)c0f;
            float a0 = rs_at(r, ca, j0), a1 = rs_at(r, ca + 1, j0), b0 = rs_at(r, ca, j0 + 1), b1 = rs_at(r, ca + 1, j0 + 1);
            float top = a0 + (a1 - a0) * fx, bot = b0 + (b1 - b0) * fx;
            hh = top + (bot - top) * fy;
          }
          // Clearance over distance, scaled by 12 and capped at 1, gives soft shadow borders. The
          // 0.0015 offset keeps a surface from shading itself at the first steps.
          M = fminf(M, 12 * (hgt + 0.0015f + 0.67769974f * N - hh) / N);
          if (M <= 0) {
            M = 0;
            break;
          }
        }
      }
      float cov = sstep((hgt - 0.008f) / 0.032f) * 254;
      // Compares the point with four neighbours six steps away: hollows fall towards tone 110,
      // crests rise to 230, and level ground gives 200.
      float v = 15 * (hgt - (rs_at(r, i - 6, j) + rs_at(r, i + 6, j) + rs_at(r, i, j - 6) + rs_at(r, i, j + 6)) / 4) + 1;
      int tone = v < 0.55f ? 110 : (int)(200 * fminf(v, 1.15f));
      int lit = (int)(L * M * 255);
      lit = lit < 0 ? 0 : lit > 255 ? 255 : lit;
      // Packs light, tone, the upright part of the normal and coverage. Coverage is stored plus
      // one, so a painted pixel is never 0, the value ph_rows takes as bare.
      u32 px = (u32)lit | (u32)tone << 8 | (u32)(int)(255 * K) << 16 | (u32)((int)cov + 1) << 24;
      // The ceilings make rows meet without gaps or overlap: from horizon 900.4 to A = 897.2, rows
      // 898 to 900 are painted, and the next sample ends at 897.
      int y0 = (int)ceilf(A);
      if (y0 < 0) y0 = 0;
      int y1 = (int)ceilf(horizon);
      if (y1 > HK) y1 = HK;
      for (int y = y0; y < y1; y++) r->rpic[(size_t)y * WK + i] = px;
      if (y0 < y1 && y0 < r->rlim[i]) r->rlim[i] = y0;
      horizon = A;
    }
  }
}

// Builds the relief picture from the ridge line. If memory is short everything is released and
// rpic stays null, so the painting goes on without it.
void relief(CielRepaint *r) {
  int w = r->w, h = r->h, k = r->k, WK = w * k;
  r->ridge = (float *)ciel_calloc(w, sizeof(float));
  float *raw = (float *)ciel_calloc(w, sizeof(float));
  r->rsamp = (float *)ciel_calloc((size_t)WK * NS, sizeof(float));
  r->rlim = (int *)ciel_calloc(WK, sizeof(int));
  r->rpic = (u32 *)ciel_calloc((size_t)WK * h * k, sizeof(u32));
  if (!r->ridge || !raw || !r->rsamp || !r->rlim || !r->rpic) {
    free(r->ridge);
    free(raw);
    free(r->rsamp);
    free(r->rlim);
    free(r->rpic);
    r->ridge = r->rsamp = nullptr;
    r->rlim = nullptr;
    r->rpic = nullptr;
    return;
  }
  for (int x = 0; x < w; x++) {
    int row = h;
    for (int y = 0; y < h && row == h; y++) {
      size_t i = (size_t)y * w + x;
      if (r->sky[i] > 0.5f) continue;
      float me = 0;
      for (int yy = y; yy <= y + 3 && yy < h; yy++) me = fmaxf(me, r->edge[(size_t)yy * w + x]);
      size_t up = i - (size_t)(y < 3 ? y : 3) * w;
      const float *a = r->smooth + 3 * i, *b = r->smooth + 3 * up;
      float d = fabsf(a[0] - b[0]) + fabsf(a[1] - b[1]) + fabsf(a[2] - b[2]);
      // Besides the edge and dark tests, a clear colour change from three rows above also counts
      // as the ridge, unless the pixel is brighter than the one above by 0.03 or more.
      if (me > 0.3f || r->dw[i] > 0.15f || (d > 0.15f && r->lum[i] < r->lum[up] + 0.03f)) row = y;
    }
    raw[x] = (4096 - row_elev((float)row)) * ELEV_RAD;
  }
  // A 1-2-1 smoothing, which needs the untouched raw values because each column reads both
  // neighbours.
  for (int x = 0; x < w; x++) r->ridge[x] = (2 * raw[x] + raw[wr(x - 1, w)] + raw[wr(x + 1, w)]) / 4;
  free(raw);
  double tot = 0;
  for (int x = 0; x < w; x++) {
    int rho = (int)floorf(angle_row(r->ridge[x]));
    if (!(-4 < rho && rho + 3 < h)) continue;
    float s = 0;
    for (int y = rho + 3; y <= rho + 8; y++)
      if (y >= 0 && y < h) s += r->lum[(size_t)y * w + x];
    // Weighs the brightness just below the ridge against the ridge's slope. Bright ground where
    // the ridge falls towards higher columns makes tot grow, and its sign sets side.
    tot += -(s / 6 - 0.6f) * (r->ridge[wr(x + 2, w)] - r->ridge[wr(x - 2, w)]);
  }
  r->side = tot > 0;
  // The grid must be complete before rendering starts, since slopes and shadows read columns
  // belonging to other parts.
  run<ph_grid>(r, WK);
  run<ph_render>(r, WK);
  free(r->rsamp);
  r->rsamp = nullptr;
}

// The bicubic enlargement of smooth along one output row: the four source
// rows are blended once per row, then each pixel blends four columns with
// weights that repeat every k pixels.
struct RowBicub {
  float *v;   // w RGB values of the row blend
  float *wx;  // 4 weights per phase 0..k-1
  int *g;     // first source column per phase offset
  bool ok;
  // Each part of ph_rows builds its own, so v is not shared between threads. When an allocation
  // fails, ok is false and bicub3 does the same enlargement more slowly.
  RowBicub(const CielRepaint *r) {
    v = (float *)malloc(sizeof(float) * 3 * r->w);
    wx = (float *)malloc(sizeof(float) * 4 * r->k);
    g = (int *)malloc(sizeof(int) * r->k);
    ok = v && wx && g;
    if (!ok) return;
    for (int ph = 0; ph < r->k; ph++) {
      float sx = (ph + 0.5f) / r->k - 0.5f, f = floorf(sx);
      // Offset from the source column c / k. With k = 8, phases 0 to 3 lie left of the pixel's
      // centre and give -1, phases 4 to 7 give 0.
      g[ph] = (int)f;
      cr_weights(sx - f, wx + 4 * ph);
    }
  }
  ~RowBicub() {
    free(v);
    free(wx);
    free(g);
  }
  void row(const CielRepaint *r, float sy) {
    float hh = floorf(sy), wy[4];
    cr_weights(sy - hh, wy);
    const float *rows[4];
    for (int a = 0; a < 4; a++) rows[a] = r->smooth + 3 * (size_t)cl((int)hh - 1 + a, r->h) * r->w;
    for (int x = 0; x < 3 * r->w; x++) v[x] = wy[0] * rows[0][x] + wy[1] * rows[1][x] + wy[2] * rows[2][x] + wy[3] * rows[3][x];
  }
  // Valid only for the row last passed to row(), whose blend is still in v.
  void at(const CielRepaint *r, int c, float *o) const {
    int ph = c % r->k, g0 = c / r->k + g[ph] - 1;
    const float *w4 = wx + 4 * ph;
    o[0] = o[1] = o[2] = 0;
    for (int b = 0; b < 4; b++) {
      const float *p = v + 3 * wr(g0 + b, r->w);
      o[0] += w4[b] * p[0];
      o[1] += w4[b] * p[1];
      o[2] += w4[b] * p[2];
    }
  }
};

// Paints output rows. Each pixel starts from the smooth enlargement and, where there is an edge or
// relief, is repainted as a mixture of the local dark and light tones along a stroke. It runs
// twice, the second time with the tone correction tc left by ph_err.
void ph_rows(CielRepaint *r, int i0, int i1) {
  int w = r->w, k = r->k, W = w * k;
  RowBicub rb(r);
  for (int i = i0; i < i1; i++) {
    float sy = (i + 0.5f) / k - 0.5f;
    u32 *orow = r->out + (size_t)i * W;
    if (rb.ok) rb.row(r, sy);
    for (int c = 0; c < W; c++) {
      float sx = (c + 0.5f) / k - 0.5f;
      float base[3], col[3];
      if (rb.ok) rb.at(r, c, base);
      else bicub3(r, r->smooth, sx, sy, base);
      Tap t = tap(r, sx, sy);
      float E = bil(r, r->edge, t);
      float C = bil(r, r->clut, t);
      u32 rp = r->rpic ? r->rpic[(size_t)i * W + c] : 0;
      float a = (rp >> 24) / 255.0f;
      bool above = false;
      if (r->rpic && rp == 0 && i < r->rlim[c]) {
        // Just above the relief: the sky from a little above the ridge.
        float R = angle_row(ridge_at(r, (float)c / k - 0.5f));
        if ((i + 0.5f) / k >= R - 3) {
          bicub3(r, r->smooth, sx, R - 3.5f + 0.5f / k - 0.5f, base);
          above = true;
        }
      }
      // Flat areas keep the enlargement, which also skips the costly noise below.
      if (above || (!(a > 0) && !(E > 0.002f))) {
        memcpy(col, base, sizeof col);
      } else {
        float m = bil(r, r->sky, t);
        float z = r->hazep ? bil(r, r->hazep, t) : 0.0f;
        float U = r->hazep ? bil(r, r->upper, t) : 0.0f;
        float ox = bil(r, r->ori, t, 3, 0), oy = bil(r, r->ori, t, 3, 1), oe = bil(r, r->ori, t, 3, 2);
        float hx = bil(r, r->slx, t), hy = bil(r, r->sly, t);
        float B[3], D[3];
        for (int ch = 0; ch < 3; ch++) {
          B[ch] = bil(r, r->bm, t, 3, ch);
          D[ch] = bil(r, r->dm, t, 3, ch);
        }
        float H = bil(r, r->halo, t);
        float gx = bil(r, r->gx, t), gy = bil(r, r->gy, t);
        float F = bil(r, r->flum, t), T = bil(r, r->tc, t);
        float q = oe <= 0.000001f ? 0.0f : sqrtf(ox * ox + oy * oy) / oe;
        float Lb = luma(B), Ld = luma(D), V = Lb - Ld;
        // Where the plain enlargement sits between the dark tone (0) and the light tone (1).
        float p0 = V <= 0.001f ? 0.5f : clampf((luma(base) - Ld) / V, 0, 1);
        // Stroke direction: along the structure, bent down the slope where
        // the structure is weak.
        float phi = atan2f(oy, ox) / 2;
        float dx = -sinf(phi), dy = cosf(phi);
        // A stroke has no front or back, so it is turned to point down, as the slope is below;
        // otherwise blending the two could cancel them out.
        if (dy < 0) dx = -dx, dy = -dy;
        float g = sqrtf(hx * hx + hy * hy), nx = 0, ny = 1;
        if (g > 0.000001f) nx = hx / g, ny = hy / g;
        if (ny < 0) nx = -nx, ny = -ny;
        float wgt = sstep((g - 0.004f) / 0.016f) * (1 - q);
        dx += wgt * (nx - dx);
        dy += wgt * (ny - dy);
        // Whatever neither structure nor slope decides is drawn towards the vertical.
        float pull = 0.7f * (1 - q) * (1 - wgt);
        dx += pull * (0 - dx);
        dy += pull * (1 - dy);
        float dl = sqrtf(dx * dx + dy * dy);
        if (dl > 0) dx /= dl, dy /= dl;
        else dx = 0, dy = 1;
        float stx = dx * (2.5f * q + 1.5f), sty = dy * (2.5f * q + 1.5f);
        // Cells three source pixels wide, so w / 3 of them go around: 256 for a width of 768,
        // which closes the panorama.
        float G0 = ciel_gnoise(c / (3.0f * k), i / (3.0f * k), w / 3, 12);
        float Y = 0;
        static const float TT[4] = {-1.2f, -0.4f, 0.4f, 1.2f};
        // Four reads along the stroke are combined, so the noise varies slowly along it and
        // quickly across it, which looks like brush marks. Stroke length grows from 1.5 to 4 with
        // coherence.
        for (float tt : TT) Y += ciel_gnoise((c + 2 * k * tt * stx) / (2.0f * k), (i + 2 * k * tt * sty) / (2.0f * k), w / 2, 21);
        Y *= 0.5f;
        float rr = V <= 0.001f ? 0.0f : sqrtf(gx * gx + gy * gy) / (V * k);
        float Z = sstep((q - 0.3f) / 0.35f) * sstep((rr * k - 0.05f) / 0.09f);
        float pf = V <= 0.001f ? p0 : clampf((F - Ld) / V, 0, 1);
        // The target tone: the enlargement moved to the line-smoothed value away from the sky,
        // plus the correction from the first pass.
        float t0 = T + (1 - H) * (pf - p0) * (1 - m) + p0;
        // The noise that breaks up the tone is weaker beside the sky, on clear structure and in
        // haze.
        float u = t0 + 0.05f * H * Y + (0.3f * G0 + 0.5f * Y) * (1 - 0.9f * H) * (0.6f - 0.3f * Z) * (1 - 0.6f * z);
        if (a > 0) u += a * (0.03f * Y + sstep((V - 0.02f) / 0.08f) * (((rp >> 16 & 255) / 255.0f - 0.8f) * 0.6f + 0.15f * G0) + t0 - u);
        // Half width of the change from dark to light. Clear structure gives a crisp border and
        // haze or vague areas a soft one; the limits are 0.06 and 0.8.
        float hw = fminf(0.8f, 0.2f * z + 0.42f * (1 - Z) + 0.3f * (1 - m) * U + fmaxf(0.06f, 1.5f * rr * (2.5f * z + 1)));
        // With hw = 0.1, u = 0.4 is fully dark and 0.6 fully light; 0.5 is always an even mixture.
        float f = sstep((u - (0.5f - hw)) / (2 * hw));
        if (a > 0) f += (clampf(u, 0, 1) - f) * (1 - sstep((Lb - 0.7f) / 0.12f)) * a;
        float sh = 0.03f * G0 * (1 - z) + 0.275f * k * (0.5f * hx + 0.6f * hy) * (1 - m) * (1 - 0.6f * z);
        if (a > 0) sh += a * (((rp >> 8 & 255) / 200.0f) * (1.15f * (rp & 255) / 255.0f + 0.3f) - 1 - sh);
        sh = clampf(sh, -0.7f, 0.5f);
        float fac[3];
        static const float POS[3] = {0.1f, 0.07f, 0.02f}, NEG[3] = {0.42f, 0.34f, 0.16f};
        // Shadows darken red more than blue, and lights brighten it more. For sh = -0.5 red is
        // scaled by 0.79 and blue by 0.92.
        for (int ch = 0; ch < 3; ch++) fac[ch] = 1 + sh * (sh >= 0 ? POS[ch] : NEG[ch]);
        // Limits the cool shadow treatment to dark tones that are not already blue, and keeps it
        // away from the sky's border unless the relief covers it.
        float Q = (1 - H * (1 - a)) * sstep((Ld - 0.62f) / -0.17f) * sstep(((D[2] - D[0]) - 0.24f) / -0.1f);
        if ((1 - f) * Q > 0) {
          float mv = 0.6f * (1 - f) * Q;
          for (int ch = 0; ch < 3; ch++) fac[ch] += (1 + 0.8f * sh - fac[ch]) * mv;
        }
        E += a * (1 - E);
        float X = 1 + (0.12f * Y + 0.06f * G0) * (1 - z) * Q;
        static const float TINT[3] = {0.93f, 0.98f, 1.1f};
        for (int ch = 0; ch < 3; ch++) {
          float Dp = X * (D[ch] + 0.45f * Q * (Ld * TINT[ch] - D[ch]));
          col[ch] = base[ch] + E * ((Dp + f * (B[ch] - Dp)) * fac[ch] - base[ch]);
        }
      }
      // Cluttered patches go back to the plain enlargement in proportion to C.
      if (C > 0)
        for (int ch = 0; ch < 3; ch++) col[ch] += C * (base[ch] - col[ch]);
      orow[c] = pack(col);
    }
  }
}

// Averages each k x k block of the painting and compares it with flow, so the painted detail can
// be corrected without shifting the picture's overall tones.
void ph_err(CielRepaint *r, int y0, int y1) {
  int w = r->w, k = r->k, W = w * k;
  for (int y = y0; y < y1; y++)
    for (int x = 0; x < w; x++) {
      size_t i = (size_t)y * w + x;
      double s[3] = {0, 0, 0};
      for (int a = 0; a < k; a++) {
        const u32 *row = r->out + (size_t)(y * k + a) * W + (size_t)x * k;
        for (int b = 0; b < k; b++)
          for (int ch = 0; ch < 3; ch++) s[ch] += (row[b] >> (8 * ch)) & 255;
      }
      float diff[3];
      for (int ch = 0; ch < 3; ch++) diff[ch] = r->flow[3 * i + ch] - (float)(s[ch] / (k * k) / 255);
      if (r->rpic) {
        double cov = 0;
        for (int a = 0; a < k; a += 2)
          for (int b = 0; b < k; b += 2) cov += r->rpic[(size_t)(y * k + a) * W + (size_t)x * k + b] >> 24;
        // Where the relief covers the block, up to 70% of the error is accepted, or the correction
        // would wash out the new light and shadow. Every second pixel is sampled, 16 per block for
        // k = 8.
        float m = 1 - 0.7f * (float)(cov / ((k / 2) * (k / 2) * 255.0));
        for (int ch = 0; ch < 3; ch++) diff[ch] *= m;
      }
      float tl = luma(diff);
      if (!r->second) {
        float Lb = luma(r->bm + 3 * i), Ld = luma(r->dm + 3 * i);
        // Turns the brightness error into a position between the two tones: an error of 0.05 over
        // a span of 0.2 moves tc by 0.25. The floor of 0.05 keeps nearly flat pixels from jumping.
        r->tc[i] = clampf(r->tc[i] + tl / fmaxf(0.05f, Lb - Ld), -0.5f, 0.5f);
      }
      // Brightness error is kept whole but only 35% of the colour error, so the tints given to
      // shadows mostly survive.
      for (int ch = 0; ch < 3; ch++) r->res[3 * i + ch] = tl + 0.35f * (diff[ch] - tl);
    }
}

// Adds 70% of the last measured error, interpolated between source pixels so that blocks do not
// show. A residual of 0.1 adds 18 levels. The picture is changed in place, so this must run once.
void ph_fix(CielRepaint *r, int i0, int i1) {
  int w = r->w, k = r->k, W = w * k;
  for (int i = i0; i < i1; i++) {
    float sy = (i + 0.5f) / k - 0.5f;
    u32 *row = r->out + (size_t)i * W;
    for (int c = 0; c < W; c++) {
      Tap t = tap(r, (c + 0.5f) / k - 0.5f, sy);
      u32 o = 0;
      for (int ch = 0; ch < 3; ch++) {
        float v = 0.7f * bil(r, r->res, t, 3, ch);
        int q = (int)((row[c] >> (8 * ch)) & 255) + (int)lroundf(255 * v);
        o |= (u32)(q < 0 ? 0 : q > 255 ? 255 : q) << (8 * ch);
      }
      row[c] = o;
    }
  }
}

// Per output column: the skyline there and the sun's angular factor.
void atmo_column(const CielRepaint *r, int c, float *sky, float *sun6) {
  int w = r->w, k = r->k;
  float sx = (c + 0.5f) / k - 0.5f;
  float fx0 = floorf(sx), fr = sx - fx0;
  float sk0 = r->skyline[wr((int)fx0, w)], sk1 = r->skyline[wr((int)fx0 + 1, w)];
  *sky = sk0 + (sk1 - sk0) * fr;
  float dx = sx - r->sun;
  // Brings the distance to the sun into half a turn each way: for w = 768, 700 becomes -68.
  dx -= w * floorf(dx / w + 0.5f);
  float cs = (1 + cosf(2 * (float)M_PI * dx / w)) / 2;
  *sun6 = cs * cs * cs * cs * cs * cs;
}

void ph_atmo(CielRepaint *r, int i0, int i1) {
  int w = r->w, k = r->k, W = w * k;
  // The column values are the same for every row, so they are tabulated once per part. Without the
  // table they are recomputed at each pixel, with the same result.
  float *cols = (float *)malloc(sizeof(float) * 2 * W);
  if (cols)
    for (int c = 0; c < W; c++) atmo_column(r, c, &cols[2 * c], &cols[2 * c + 1]);
  for (int i = i0; i < i1; i++) {
    float sy = (i + 0.5f) / k - 0.5f, u = (i + 0.5f) / k;
    u32 *row = r->out + (size_t)i * W;
    for (int c = 0; c < W; c++) {
      float sx = (c + 0.5f) / k - 0.5f;
      float sky, sun6;
      if (cols) sky = cols[2 * c], sun6 = cols[2 * c + 1];
      else atmo_column(r, c, &sky, &sun6);
      float dist = fmaxf(0, sky - u);
      Tap t = tap(r, sx, sy);
      float z = bil(r, r->hazep, t), U = bil(r, r->upper, t), gl = bil(r, r->glowp, t);
      // Below the skyline the haze plane applies; above it a veil of 0.3 thins out over about 18
      // source rows.
      float A = z * (1 - U) + 0.3f * expf(-dist / 18) * U;
      float v[3];
      for (int ch = 0; ch < 3; ch++) {
        v[ch] = ((row[c] >> (8 * ch)) & 255) / 255.0f;
        float hz = r->haze[ch];
        // Colours brighter than the haze are pulled only half as far, so snow and bright sky are
        // not dulled.
        v[ch] += (hz - v[ch]) * (hz < v[ch] ? A / 2 : A);
      }
      // Sunlight fades with height above the skyline and with angle. Its targets 1, 0.97 and 0.9
      // give it a warm tint, and the snow glow uses the same proportions.
      float S = 0.2f * sun6 * expf(-dist / 45) * U;
      float o[3];
      o[0] = v[0] + (1 - v[0]) * S + 0.22f * gl * (1 - U);
      o[1] = v[1] + (0.97f - v[1]) * S + 0.2134f * gl * (1 - U);
      o[2] = v[2] + (0.9f - v[2]) * S + 0.198f * gl * (1 - U);
      row[c] = pack(o);
    }
  }
  free(cols);
}

}  // namespace

// Runs the whole repaint in a fixed order: analysis at source size, skyline and haze, optional
// relief, two painting passes with error measurement, then the final correction and haze. The
// caller owns out and mist; everything else is released here.
void ciel_paint(const u32 *src, int w, int h, int k, u32 *out, float *mist) {
  CielRepaint R;
  memset(&R, 0, sizeof R);
  CielRepaint *r = &R;
  r->w = w;
  r->h = h;
  r->k = k;
  r->out = out;
  r->mist = mist;
  size_t N = (size_t)w * h;
  float **rgb[6] = {&r->src, &r->smooth, &r->bm, &r->dm, &r->res, &r->flow};
  bool ok = true;
  // The allocation stands before && ok so that all six are attempted; each pointer is then either
  // valid or null when freed.
  for (float **p : rgb) ok = (*p = (float *)ciel_calloc(3 * N, sizeof(float))) != nullptr && ok;
  // One block for 15 single planes plus ori, which takes three. A missing skyline is not fatal:
  // only the haze is lost.
  float *planes = (float *)ciel_calloc(18 * N, sizeof(float));
  r->skyline = (float *)ciel_calloc(w, sizeof(float));
  if (!ok || !planes) {
    for (float **p : rgb) free(*p);
    free(planes);
    free(r->skyline);
    memset(out, 0, sizeof(u32) * N * k * k);
    return;
  }
  float **pl[15] = {&r->gx, &r->gy, &r->lum, &r->dw, &r->edge, &r->sky, &r->hgt, &r->scr,
                    &r->slx, &r->sly, &r->tc, &r->halo, &r->clut, &r->upper, &r->flum};
  for (int j = 0; j < 15; j++) *pl[j] = planes + j * N;
  r->ori = planes + 15 * N;
  // A function-local static is initialised once even when several repaints start together, and the
  // table is complete before any stage reads it.
  static const bool hk_built = [] {
    for (int i = 0; i < 10; i++) hk[i] = expf(-(float)(i * i) / 18) / 7.5088606f;
    return true;
  }();
  (void)hk_built;
  for (size_t i = 0; i < N; i++)
    for (int ch = 0; ch < 3; ch++) r->src[3 * i + ch] = ((src[i] >> (8 * ch)) & 255) / 255.0f;
  run<ph_dedither>(r, h);
  run<ph_grad>(r, h);
  sky_mask(r);
  // res is free until the first ph_err overwrites it, so it can serve as the sky blur's output.
  r->target = r->res;
  run<ph_skysmooth>(r, h);
  run<ph_skycopy>(r, h);
  run<ph_stats>(r, h);
  run<ph_twn>(r, h);
  run<ph_twncopy>(r, h);
  run<ph_h0>(r, h);
  run<ph_blurx>(r, h);
  run<ph_blury>(r, h);
  run<ph_hgrad>(r, h);
  run<ph_lys>(r, h);
  // The mist record has room for 768 columns. A wider source is painted with no haze or mist.
  if (w <= 768) skyline_haze(r);
  // Its presence is enough, whatever the value. relief reads the analysis planes, so it has to
  // come after them and before the painting.
  if (getenv("ZEL_CIEL_3D")) relief(r);
  int flag;
  memcpy(&flag, &mist[1539], sizeof flag);
  if (flag != 1) r->hazep = r->glowp = nullptr;
  // The first pass only serves to measure tc; the second paints with it, and its own error is what
  // ph_fix spreads. Both ph_err calls are needed, because res must describe the picture being
  // fixed.
  run<ph_rows>(r, h * k);
  run<ph_err>(r, h);
  r->second = 1;
  run<ph_rows>(r, h * k);
  run<ph_err>(r, h);
  run<ph_fix>(r, h * k);
  // Applied after the corrections, since ph_err would otherwise see the haze as an error against
  // flow and work to remove it.
  if (flag == 1 && !getenv("ZEL_CIEL_SANS_BRUME")) run<ph_atmo>(r, h * k);
  for (float **p : rgb) free(*p);
  free(planes);
  free(r->skyline);
  free(r->ridge);
  free(r->rlim);
  free(r->rpic);
}
