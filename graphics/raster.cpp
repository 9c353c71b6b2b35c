// Rasteriser: draws one primitive record into a VRAM buffer. Spans are
// solved per row from integer edge functions; the pixel loops are template
// instances per texture depth, shading, dithering, blending and perspective,
// so no per-pixel test depends on anything but the pixel itself.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "graphics/effects.h"
#include "graphics/gpu.h"
#include "graphics/hdtex.h"

static const int dith[4][4] = {{-4, 0, -3, 1}, {2, -2, 3, -1}, {-3, 1, -4, 0}, {3, -1, 2, -2}};

// min((t5 * C) >> 7, 31) for C 0..255: texture colour modulation.
struct ModTable {
  u8 t[256][32];
  constexpr ModTable() : t() {
    for (int c = 0; c < 256; c++)
      for (int v = 0; v < 32; v++) {
        int m = (v * c) >> 7;
        t[c][v] = (u8)(m > 31 ? 31 : m);
      }
  }
};
static constexpr ModTable modt;

static inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
static inline int clamp31(int v) { return v < 0 ? 0 : (v > 31 ? 31 : v); }
static inline bool in_part(int y, int s, int part, int nparts) {
  return nparts == 1 || gpu_row_part(y, s, nparts) == part;
}
// The part's first row from row y (y >= 0) on.
static inline int part_row_from(int y, int s, int part, int nparts) {
  const int R = PART_ROWS * s, r = y / R, k = ((part - gpu_row_part(y, s, nparts)) + nparts) % nparts;
  return k == 0 ? y : (r + k) * R;
}
// Calls row(Y) for the rows of y0..y1 in the part, in order. A part's rows
// come in runs of PART_ROWS * s, one run in nparts: each run is reached at
// once rather than every row of the others tested (with 32 parts, a fill of
// the whole picture has 31 rows of others for each of its own). Rows above
// 0 are in no part but the only one.
template <class Row>
static inline void part_rows(int y0, int y1, int s, int part, int nparts, Row &&row) {
  if (nparts == 1) {
    for (int Y = y0; Y <= y1; Y++) row(Y);
    return;
  }
  const int R = PART_ROWS * s;
  for (int Y = y0 < 0 ? 0 : y0; Y <= y1;) {
    Y = part_row_from(Y, s, part, nparts);
    const int end = std::min(y1, (Y / R + 1) * R - 1);
    for (; Y <= end; Y++) row(Y);
  }
}
// Some row of y0..y1 (y0 >= 0) is in the part: the rest of a triangle's
// set-up is not repeated by parts it never reaches.
static inline bool rows_in_part(int y0, int y1, int s, int part, int nparts) {
  return nparts == 1 || part_row_from(y0, s, part, nparts) <= y1;
}

// Texture addressing of one primitive.
struct Tex {
  const u16 *vram;
  const u16 *clut;  // CLUT row
  int clx;
  int tpx, tpy;
  int nmx, ox, nmy, oy;  // u' = (u & nmx) | ox
};

static void tex_init(Tex *t, const GpuPrim *p) {
  t->vram = gpu_tex_src;
  t->clut = gpu_tex_src + (p->pclut_y & 511) * VRAM_W;
  t->clx = p->pclut_x;
  t->tpx = p->tp_x;
  t->tpy = p->tp_y;
  t->nmx = ~p->tw_mx & 0xFF;
  t->ox = p->tw_ox;
  t->nmy = ~p->tw_my & 0xFF;
  t->oy = p->tw_oy;
}

// D: 1 4-bit CLUT, 2 8-bit CLUT, 3 15-bit direct.
template <int D>
static inline u16 fetch(const Tex &t, int u, int v) {
  u = (u & t.nmx) | t.ox;
  v = (v & t.nmy) | t.oy;
  const u16 *row = t.vram + (((v + t.tpy) & 511) << 10);
  if (D == 1) {
    u16 w = row[(t.tpx + (u >> 2)) & 1023];
    return t.clut[(t.clx + ((w >> ((u & 3) << 2)) & 15)) & 1023];
  }
  if (D == 2) {
    u16 w = row[(t.tpx + (u >> 1)) & 1023];
    return t.clut[(t.clx + ((w >> ((u & 1) << 3)) & 0xFF)) & 1023];
  }
  return row[(t.tpx + u) & 1023];
}

static inline u16 modulate(u16 t, int r, int g, int b) {
  return (u16)(modt.t[r][t & 31] | modt.t[g][(t >> 5) & 31] << 5 | modt.t[b][(t >> 10) & 31] << 10 | (t & 0x8000));
}

static inline int mod_dither(int t5, int c, int d) { return clamp31(((((t5 * 8) * c) >> 7) + d) >> 3); }

static inline u16 modulate_d(u16 t, int r, int g, int b, int d) {
  return (u16)(mod_dither(t & 31, r, d) | mod_dither((t >> 5) & 31, g, d) << 5 |
               mod_dither((t >> 10) & 31, b, d) << 10 | (t & 0x8000));
}

static inline u16 flat_pixel(int r, int g, int b) { return (u16)((r >> 3) | (g >> 3) << 5 | (b >> 3) << 10); }

// M: semi-transparency mode 0-3.
template <int M>
static inline u16 blend(u16 bk, u16 f) {
  int br = bk & 31, bg = (bk >> 5) & 31, bb = (bk >> 10) & 31;
  int fr = f & 31, fg = (f >> 5) & 31, fb = (f >> 10) & 31;
  int r, g, b;
  if (M == 0) {
    r = (br + fr) >> 1;
    g = (bg + fg) >> 1;
    b = (bb + fb) >> 1;
  } else if (M == 1) {
    r = br + fr > 31 ? 31 : br + fr;
    g = bg + fg > 31 ? 31 : bg + fg;
    b = bb + fb > 31 ? 31 : bb + fb;
  } else if (M == 2) {
    r = br - fr < 0 ? 0 : br - fr;
    g = bg - fg < 0 ? 0 : bg - fg;
    b = bb - fb < 0 ? 0 : bb - fb;
  } else {
    r = br + (fr >> 2) > 31 ? 31 : br + (fr >> 2);
    g = bg + (fg >> 2) > 31 ? 31 : bg + (fg >> 2);
    b = bb + (fb >> 2) > 31 ? 31 : bb + (fb >> 2);
  }
  return (u16)(r | g << 5 | b << 10 | (f & 0x8000));
}

// SEMI: 0 opaque, 1-4 mode + 1. A textured pixel blends only when its texel
// has bit 15 set.
template <int SEMI, bool TEX>
static inline void put(u16 *d, u16 f, u16 mchk, u16 mset) {
  u16 bk = *d;
  if (bk & mchk) return;
  if (SEMI && (!TEX || (f & 0x8000))) f = blend<(SEMI > 0 ? SEMI - 1 : 0)>(bk, f);
  *d = f | mset;
}

// Run-time forms of fetch and put, for the higher-resolution paths that
// sample hooks per pixel.
static inline u16 fetch_rt(const Tex &t, int D, int u, int v) {
  return D == 1 ? fetch<1>(t, u, v) : D == 2 ? fetch<2>(t, u, v) : fetch<3>(t, u, v);
}

static inline void put_rt(int semi, bool tex, u16 *d, u16 f, u16 mchk, u16 mset) {
  switch (semi) {
    case 0: put<0, false>(d, f, mchk, mset); break;
    case 1: tex ? put<1, true>(d, f, mchk, mset) : put<1, false>(d, f, mchk, mset); break;
    case 2: tex ? put<2, true>(d, f, mchk, mset) : put<2, false>(d, f, mchk, mset); break;
    case 3: tex ? put<3, true>(d, f, mchk, mset) : put<3, false>(d, f, mchk, mset); break;
    default: tex ? put<4, true>(d, f, mchk, mset) : put<4, false>(d, f, mchk, mset); break;
  }
}

// n pixels of one colour, eight at a time.
static inline void fill_u16(u16 *d, int n, u16 c) {
  typedef u16 P8 __attribute__((vector_size(16)));
  const P8 v = {c, c, c, c, c, c, c, c};
  int i = 0;
  for (; i + 8 <= n; i += 8) memcpy(d + i, &v, sizeof v);
  for (; i < n; i++) d[i] = c;
}

// Surface planes cleared over n pixels of row Y from column X.
static inline void fx_zero(int stride, int Y, int X, int n) {
  size_t o = (size_t)Y * stride + X;
  for (int i = 0; i < n; i++) {
    fx_cur->depth[o + i] = 0;
    fx_cur->code[o + i] = 0;
  }
}

// ---------------------------------------------------------------- fills

static void draw_fill(u16 *buf, int stride, int s, const GpuPrim *p, int part, int nparts) {
  if (p->h <= 0 || p->w <= 0) return;
  int x = p->v[0].x & 1023, w = p->w > 1024 ? 1024 : p->w;
  u16 c = p->fill;
  auto fill_row = [&](int Y) {
    u16 *row = buf + (size_t)Y * stride;
    int first = w < 1024 - x ? w : 1024 - x;  // up to the right edge, then wrapped
    u16 *d = row + x * s;
    fill_u16(d, first * s, c);
    fill_u16(row, (w - first) * s, c);
    if (s >= 2 && fx_cur) {
      gpu_fx.zero_row(fx_cur, Y, x * s, first * s);
      gpu_fx.zero_row(fx_cur, Y, 0, (w - first) * s);
    }
  };
  // Rows wrap at the bottom of VRAM; a fill taller than VRAM writes rows
  // again with the same values, so each is written once.
  const int y = p->v[0].y & 511, h = p->h > 512 ? 512 : p->h;
  const int below = y + h > 512 ? 512 : y + h;
  part_rows(y * s, below * s - 1, s, part, nparts, fill_row);
  if (y + h > 512) part_rows(0, (y + h - 512) * s - 1, s, part, nparts, fill_row);
}

// ---------------------------------------------------------------- rectangles

struct RectCtx {
  Tex t;
  int r, g, b;
  u16 mchk, mset;
  int ustep;
};

// One target row of a rectangle: native pixels px0..px1 of native row py,
// each written into s horizontal pixels. D 0 untextured, else texture depth.
template <int D, int SEMI, bool DITH>
static void rect_row(const RectCtx &c, u16 *row, int s, int px0, int px1, int u0, int v, int py) {
  const int *drow = dith[py & 3];
  int u = u0;
  for (int px = px0; px <= px1; px++, u += c.ustep) {
    u16 f;
    if (D) {
      u16 t = fetch<D>(c.t, u, v);
      if (!t) continue;
      f = DITH ? modulate_d(t, c.r, c.g, c.b, drow[px & 3]) : modulate(t, c.r, c.g, c.b);
    } else {
      int d = DITH ? drow[px & 3] : 0;
      f = flat_pixel(clamp255(c.r + d), clamp255(c.g + d), clamp255(c.b + d));
    }
    u16 *dst = row + px * s;
    for (int k = 0; k < s; k++) put<SEMI, (D != 0)>(dst + k, f, c.mchk, c.mset);
  }
}

typedef void (*RectRowFn)(const RectCtx &, u16 *, int, int, int, int, int, int);

// Sampled path: every target pixel samples the HD data at its own position
// inside the texel; where the hook has nothing, the native texel. No dither.
static void rect_sampled_row(const RectCtx &c, const GpuPrim *p, int D, int semi, u16 *row, int stride, int s,
                             int Y, int px0, int px1, int u0, int tv) {
  int ky = Y % s;
  double vf = p->vflip ? tv + 1 - (ky + 0.5) / s : tv + (ky + 0.5) / s;
  int u = u0;
  for (int px = px0; px <= px1; px++, u += c.ustep) {
    for (int kx = 0; kx < s; kx++) {
      double uf = p->hflip ? u + 1 - (kx + 0.5) / s : u + (kx + 0.5) / s;
      u16 t;
      if (!hd_tex(p, uf, vf, &t)) t = fetch_rt(c.t, D, u, tv);
      if (!t) continue;
      u16 f = modulate(t, c.r, c.g, c.b);
      int X = px * s + kx;
      put_rt(semi, true, row + X, f, c.mchk, c.mset);
      if (fx_cur && !(semi && (t & 0x8000))) fx_zero(stride, Y, X, 1);
    }
  }
}

// Planes under the blocks of one drawn row: cleared where the pixel was
// neither transparent nor semi-transparent.
static void rect_planes_row(const RectCtx &c, int D, int semi, int stride, int s, int Y, int px0, int px1, int u0,
                            int tv) {
  int u = u0;
  for (int px = px0; px <= px1; px++, u += c.ustep) {
    u16 t = D ? fetch_rt(c.t, D, u, tv) : 0;
    if (D && !t) continue;
    if (semi && (!D || (t & 0x8000))) continue;
    fx_zero(stride, Y, px * s, s);
  }
}

template <int D, int SEMI>
struct RectRows {
  static constexpr RectRowFn fn[2] = {rect_row<D, SEMI, false>, rect_row<D, SEMI, true>};
};
template <int D>
struct RectBySemi {
  static constexpr const RectRowFn *fn[5] = {RectRows<D, 0>::fn, RectRows<D, 1>::fn, RectRows<D, 2>::fn,
                                             RectRows<D, 3>::fn, RectRows<D, 4>::fn};
};
static constexpr const RectRowFn *const *rect_fns[4] = {RectBySemi<0>::fn, RectBySemi<1>::fn, RectBySemi<2>::fn,
                                                        RectBySemi<3>::fn};

static void draw_rect(u16 *buf, int stride, int s, const GpuPrim *p, int part, int nparts) {
  const GpuVertex &v = p->v[0];
  int x0 = v.x, y0 = v.y, x1 = v.x + p->w - 1, y1 = v.y + p->h - 1;
  if (x0 < p->pdx1) x0 = p->pdx1;
  if (y0 < p->pdy1) y0 = p->pdy1;
  if (x1 > p->pdx2) x1 = p->pdx2;
  if (y1 > p->pdy2) y1 = p->pdy2;
  if (x0 > x1 || y0 > y1) return;
  RectCtx c;
  int D = 0;
  if (p->textured) {
    tex_init(&c.t, p);
    D = (p->tp_depth & 3) >= 2 ? 3 : (p->tp_depth & 3) + 1;
  }
  if (p->textured && p->rawtex) c.r = c.g = c.b = 128;  // identity modulation
  else {
    c.r = clamp255(v.r);
    c.g = clamp255(v.g);
    c.b = clamp255(v.b);
  }
  bool dit = p->dithered && !(p->textured && p->rawtex);
  c.mchk = p->mask_check ? 0x8000 : 0;
  c.mset = p->mask_set ? 0x8000 : 0;
  c.ustep = p->hflip ? -1 : 1;
  int semi = p->semi ? (p->smode & 3) + 1 : 0;
  RectRowFn fn = rect_fns[D][semi][dit ? 1 : 0];
  bool sampled = s >= 2 && D && (p->hd_first || p->img);
  bool planes = s >= 2 && fx_cur;
  int du0 = x0 - v.x;
  int u0 = p->hflip ? v.u - du0 : v.u + du0;
  part_rows(y0 * s, y1 * s + s - 1, s, part, nparts, [&](int Y) {
    const int py = y0 + (Y - y0 * s) / s, dv = py - v.y;
    const int tv = p->vflip ? v.v - dv : v.v + dv;
    if (sampled) {
      rect_sampled_row(c, p, D, semi, buf + (size_t)Y * stride, stride, s, Y, x0, x1, u0, tv);
      return;
    }
    fn(c, buf + (size_t)Y * stride, s, x0, x1, u0, tv, py);
    if (planes) rect_planes_row(c, D, semi, stride, s, Y, x0, x1, u0, tv);
  });
}

// ---------------------------------------------------------------- triangles

// Everything a span needs, fixed for the whole triangle.
struct TriCtx {
  Tex t;
  int r, g, b;  // flat colour
  u16 mchk, mset;
  double drx, dgx, dbx, dux, dvx, dqx;  // steps per pixel in x
  double umin, umax, vmin, vmax;        // perspective clamp
};

// Attribute values at the span's first pixel.
struct SpanStart {
  double r, g, b, u, v, q;
};

static inline double clampd(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

#if defined(__x86_64__) || defined(__i386__)
// Shaded opaque pixels eight at a time, on AVX2: a pixel's three channels
// are the lanes of one vector, stepped by one add (each lane the same sum
// as its channel's own, pixel after pixel), converted by one instruction
// and clamped by the same saturating packs as the baseline's. The last
// pixels short of eight are made the same way and only they are stored.
__attribute__((target("avx2"))) static void gour_run8(u16 *d, int n, const double rgb[3], double dr, double dg,
                                                      double db, u16 mset) {
  __m256d acc = _mm256_setr_pd(rgb[0], rgb[1], rgb[2], 0), step = _mm256_setr_pd(dr, dg, db, 0);
  // One pixel's bytes r | g << 8 | b << 16 to its 5-bit channels: each
  // byte's top five bits kept in place, then weighted into r5 | g5 << 5 |
  // b5 << 10, all three shifted up by 3 (byte pairs, then word pairs,
  // neither sum near its type's limit), and shifted back.
  const __m128i top5 = _mm_set1_epi32(0xF8F8F8), wbytes = _mm_set1_epi32(0x00012001),
                wwords = _mm_set1_epi32(0x04000001);
  auto pack5 = [&](__m128i v) __attribute__((always_inline, target("avx2"))) {
    const __m128i w = _mm_maddubs_epi16(_mm_and_si128(v, top5), wbytes);
    return _mm_srli_epi32(_mm_madd_epi16(w, wwords), 3);
  };
  for (; n > 0; n -= 8, d += 8) {
    __m128i px[8];
    for (int k = 0; k < 8; k++) {
      px[k] = _mm256_cvttpd_epi32(acc);
      acc = _mm256_add_pd(acc, step);
    }
    const __m128i lo = _mm_packus_epi16(_mm_packs_epi32(px[0], px[1]), _mm_packs_epi32(px[2], px[3]));
    const __m128i hi = _mm_packus_epi16(_mm_packs_epi32(px[4], px[5]), _mm_packs_epi32(px[6], px[7]));
    const __m128i f = _mm_or_si128(_mm_packus_epi32(pack5(lo), pack5(hi)), _mm_set1_epi16((short)mset));
    if (n >= 8) {
      _mm_storeu_si128((__m128i *)d, f);
    } else {
      alignas(16) u16 last[8];
      _mm_store_si128((__m128i *)last, f);
      memcpy(d, last, sizeof(u16) * n);
    }
  }
}
#endif

// D 0 untextured, else texture depth; the dither row has period `period`.
// UV 0 affine, 1 perspective (clamped to the vertices' u, v range), 2 affine
// clamped the same way (crack-free edges reach past the texture's edge).
template <int D, bool GOUR, bool DITH, int SEMI, int UV>
static void tri_span(const TriCtx &c, u16 *row, int x0, int x1, SpanStart a, const int *drow, int period) {
  constexpr bool PERSP = UV == 1;
  double r = a.r, g = a.g, b = a.b, u = a.u, v = a.v, q = a.q;
  int ph = 0;
  u16 *d = row + x0;
  int n = x1 - x0 + 1;
  if constexpr (D == 0 && GOUR && !DITH && SEMI == 0) {
    // Shaded opaque spans eight pixels at a time where no pixel is masked:
    // the channels still step one pixel after the other (the same sums),
    // and the lanes convert, clamp and pack them.
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2 && c.mchk == 0) {
      const double rgb[3] = {r, g, b};
      gour_run8(d, n, rgb, c.drx, c.dgx, c.dbx, c.mset);
      return;
    }
#endif
    for (; c.mchk == 0 && n >= 8; n -= 8, d += 8) {
      alignas(32) double R[8], G[8], B[8];
      for (int k = 0; k < 8; k++) {
        R[k] = r;
        G[k] = g;
        B[k] = b;
        r += c.drx;
        g += c.dgx;
        b += c.dbx;
      }
#if defined(__SSE2__)
      // Saturating packs clamp to 0..255 as clamp255 does.
      auto chan = [](const double *x) __attribute__((always_inline)) {
        const __m128i lo = _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_loadu_pd(x)), _mm_cvttpd_epi32(_mm_loadu_pd(x + 2)));
        const __m128i hi =
            _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_loadu_pd(x + 4)), _mm_cvttpd_epi32(_mm_loadu_pd(x + 6)));
        const __m128i b8 = _mm_packus_epi16(_mm_packs_epi32(lo, hi), _mm_setzero_si128());
        return _mm_srli_epi16(_mm_unpacklo_epi8(b8, _mm_setzero_si128()), 3);
      };
      const __m128i f = _mm_or_si128(_mm_or_si128(chan(R), _mm_slli_epi16(chan(G), 5)),
                                     _mm_or_si128(_mm_slli_epi16(chan(B), 10), _mm_set1_epi16((short)c.mset)));
      _mm_storeu_si128((__m128i *)d, f);
#else
      typedef double D4 __attribute__((vector_size(32)));
      typedef int I4 __attribute__((vector_size(16)));
      typedef u16 P4 __attribute__((vector_size(8)));
      for (int k = 0; k < 8; k += 4) {
        auto chan = [k](const double *x) __attribute__((always_inline)) {
          D4 v;
          memcpy(&v, x + k, sizeof v);
          I4 i = __builtin_convertvector(v, I4);
          i = i < 0 ? I4{} : i > 255 ? I4{} + 255 : i;
          return i >> 3;
        };
        const I4 f = chan(R) | chan(G) << 5 | chan(B) << 10 | (int)c.mset;
        const P4 out = __builtin_convertvector(f, P4);
        memcpy(d + k, &out, sizeof out);
      }
#endif
    }
  }
  for (; n > 0; n--, d++) {
    int cr = c.r, cg = c.g, cb = c.b;
    if (GOUR) {
      // Untextured pixels clamp once, after the dither; texture modulation
      // indexes its table by the channel, so it clamps here.
      cr = D ? clamp255((int)r) : (int)r;
      cg = D ? clamp255((int)g) : (int)g;
      cb = D ? clamp255((int)b) : (int)b;
    }
    int dv = 0;
    if (DITH) {
      dv = drow[ph];
      ph++;
      ph &= -(int)(ph < period);
    }
    u16 f;
    bool draw = true;
    if (D) {
      double fu, fv;
      if (PERSP) {
        fu = clampd(u / q + 0.0001, c.umin, c.umax);
        fv = clampd(v / q + 0.0001, c.vmin, c.vmax);
      } else if (UV == 2) {
        fu = clampd(u + 0.0001, c.umin, c.umax);
        fv = clampd(v + 0.0001, c.vmin, c.vmax);
      } else {
        fu = u + 0.0001;
        fv = v + 0.0001;
      }
      u16 t = fetch<D>(c.t, (int)fu, (int)fv);
      draw = t != 0;
      f = DITH ? modulate_d(t, cr, cg, cb, dv) : modulate(t, cr, cg, cb);
    } else {
      f = (DITH || GOUR) ? flat_pixel(clamp255(cr + dv), clamp255(cg + dv), clamp255(cb + dv))
                         : flat_pixel(cr, cg, cb);
    }
    if (draw) put<SEMI, (D != 0)>(d, f, c.mchk, c.mset);
    if (GOUR) {
      r += c.drx;
      g += c.dgx;
      b += c.dbx;
    }
    if (D) {
      u += c.dux;
      v += c.dvx;
      if (PERSP) q += c.dqx;
    }
  }
}

typedef void (*TriSpanFn)(const TriCtx &, u16 *, int, int, SpanStart, const int *, int);

template <int D, bool GOUR, bool DITH, int SEMI>
struct TriP {
  static constexpr TriSpanFn fn[3] = {tri_span<D, GOUR, DITH, SEMI, 0>, tri_span<D, GOUR, DITH, SEMI, 1>,
                                      tri_span<D, GOUR, DITH, SEMI, 2>};
};
template <int D, bool GOUR, bool DITH>
struct TriS {
  static constexpr const TriSpanFn *fn[5] = {TriP<D, GOUR, DITH, 0>::fn, TriP<D, GOUR, DITH, 1>::fn,
                                             TriP<D, GOUR, DITH, 2>::fn, TriP<D, GOUR, DITH, 3>::fn,
                                             TriP<D, GOUR, DITH, 4>::fn};
};
template <int D>
struct TriG {
  static constexpr const TriSpanFn *const *fn[4] = {TriS<D, false, false>::fn, TriS<D, false, true>::fn,
                                                    TriS<D, true, false>::fn, TriS<D, true, true>::fn};
};
// Untextured spans have no perspective nor u, v clamp: only their first entry
// is ever chosen.
static constexpr const TriSpanFn *const *const *tri_fns[4] = {TriG<0>::fn, TriG<1>::fn, TriG<2>::fn, TriG<3>::fn};

// Higher-resolution span with the per-pixel hooks: fractional texels from HD
// data or the repainted background, the surface planes, the dither of the
// target pixel, and u, v clamped to the vertices' range. Slower than the
// template spans; used only when one of these applies.
struct TriHi {
  const GpuPrim *p;
  int D, semi;
  bool gour, dit, persp, uvclamp;
  int frac;  // 0 native texels, 1 hd_tex, 2 gpu_sky_tex
  int part, stride;
  int X0, Y0, X1, Y1;
  const i64 *e0, *ex, *ey;
  double inv_area;
  bool planes, fx_on;
  bool fx_made;  // fx already holds the triangle's surface set-up (made once for all parts)
  FxTri fx;
};

static void tri_fx_make(TriHi &h) {
  const f32 z[3] = {h.p->v[0].depth, h.p->v[1].depth, h.p->v[2].depth};
  const GpuVertex *const tails[3] = {&h.p->v[0], &h.p->v[1], &h.p->v[2]};
  gpu_fx.tri_begin(&h.fx, z, tails, h.p->cls, h.e0, h.ex, h.ey, h.inv_area, h.stride / VRAM_W);
}

// On the triangle's first drawn pixel of the part: the deferral goes in the
// part's own list.
static void tri_planes_begin(TriHi &h) {
  if (!h.fx_made) tri_fx_make(h);
  gpu_fx.tri_defer(&h.fx, h.part, h.X0, h.Y0, h.X1, h.Y1);
  h.fx_on = true;
}

static void tri_span_hi(const TriCtx &c, TriHi &h, u16 *row, int Y, int x0, int x1, SpanStart a, const int *drow,
                        int period) {
  double r = a.r, g = a.g, b = a.b, u = a.u, v = a.v, q = a.q;
  int ph = 0;
  for (int X = x0; X <= x1; X++) {
    int cr = c.r, cg = c.g, cb = c.b;
    if (h.gour) {
      // As in the plain spans: untextured pixels clamp once, after the dither.
      cr = h.D ? clamp255((int)r) : (int)r;
      cg = h.D ? clamp255((int)g) : (int)g;
      cb = h.D ? clamp255((int)b) : (int)b;
    }
    int dv = 0;
    if (h.dit) {
      dv = drow[ph];
      if (++ph == period) ph = 0;
    }
    u16 f, t = 0;
    bool draw = true;
    if (h.D) {
      double fu, fv;
      if (h.persp) {
        fu = u / q + 0.0001;
        fv = v / q + 0.0001;
      } else {
        fu = u + 0.0001;
        fv = v + 0.0001;
      }
      if (h.persp || h.uvclamp) {
        fu = clampd(fu, c.umin, c.umax);
        fv = clampd(fv, c.vmin, c.vmax);
      }
      int got = 0;
      if (h.frac == 2) got = gpu_sky_tex(h.p->tp_x, fu, fv, X, Y, &t);
      else if (h.frac == 1) got = hd_tex(h.p, fu, fv, &t);
      if (!got) t = fetch_rt(c.t, h.D, (int)fu, (int)fv);
      draw = t != 0;
      f = h.dit ? modulate_d(t, cr, cg, cb, dv) : modulate(t, cr, cg, cb);
    } else {
      f = flat_pixel(clamp255(cr + dv), clamp255(cg + dv), clamp255(cb + dv));
    }
    if (draw) {
      put_rt(h.semi, h.D != 0, row + X, f, c.mchk, c.mset);
      if (h.planes) {
        if (!h.fx_on) tri_planes_begin(h);
        if (!(h.semi && (!h.D || (t & 0x8000)))) {
          size_t o = (size_t)Y * h.stride + X;
          fx_mark(fx_cur, Y, X, X);
          FxTri &ft = h.fx;
          if (ft.kind == 0 || ft.kind == 3) {
            fx_cur->depth[o] = 0;
            fx_cur->code[o] = ft.kind == 3 ? 0x08000000u : 0;
          } else {
            double w = ft.w0 + ft.wx * (X - h.X0) + ft.wy * (Y - h.Y0);
            fx_cur->depth[o] = (float)w;
            fx_cur->code[o] = ft.kind == 1 ? ft.code : gpu_fx.snow_px(&ft, w, X - h.X0, Y - h.Y0);
          }
        }
      }
    }
    if (h.gour) {
      r += c.drx;
      g += c.dgx;
      b += c.dbx;
    }
    if (h.D) {
      u += c.dux;
      v += c.dvx;
      if (h.persp) q += c.dqx;
    }
  }
}

int raster_plain_spans;

// Surface planes of a triangle over pixels x0..x1 of row Y, every one drawn.
// Built twice, for AVX2 (four depths an instruction) and the baseline,
// chosen at run time; no multiply-add is contracted in either, so both write
// the same planes.
static inline __attribute__((always_inline)) void tri_planes_row_n(TriHi &h, int Y, int x0, int x1) {
  const FxTri &ft = h.fx;
  size_t o = (size_t)Y * h.stride;
  fx_mark(fx_cur, Y, x0, x1);
  float *dp = fx_cur->depth + o;
  u32 *cp = fx_cur->code + o;
  double dy = Y - h.Y0;
  if (ft.kind == 1) {
    const double w0 = ft.w0, wx = ft.wx, wy = ft.wy;
    const u32 code = ft.code;
    // Four pixels at a time, each lane the scalar sum in its order.
    typedef double D4 __attribute__((vector_size(32)));
    typedef float F4 __attribute__((vector_size(16)));
    typedef u32 K4 __attribute__((vector_size(16)));
    const double wyd = wy * dy;
    const K4 codes = {code, code, code, code};
    int X = x0;
    // The offsets are whole numbers far below 2^53: stepping them by four
    // gives each lane the very double its conversion would.
    const double r0 = (double)(x0 - h.X0);
    D4 rel = {r0, r0 + 1, r0 + 2, r0 + 3};
    const D4 four = {4, 4, 4, 4};
    // Eight at a time first: one store of codes, fewer loop steps.
    typedef u32 K8 __attribute__((vector_size(32)));
    const K8 codes8 = {code, code, code, code, code, code, code, code};
    for (; X + 7 <= x1; X += 8) {
      const F4 d0 = __builtin_convertvector(w0 + wx * rel + wyd, F4);
      rel += four;
      const F4 d1 = __builtin_convertvector(w0 + wx * rel + wyd, F4);
      rel += four;
      memcpy(dp + X, &d0, sizeof d0);
      memcpy(dp + X + 4, &d1, sizeof d1);
      memcpy(cp + X, &codes8, sizeof codes8);
    }
    for (; X + 3 <= x1; X += 4) {
      const F4 d = __builtin_convertvector(w0 + wx * rel + wyd, F4);
      memcpy(dp + X, &d, sizeof d);
      memcpy(cp + X, &codes, sizeof codes);
      rel += four;
    }
    for (; X <= x1; X++) {
      dp[X] = (float)(w0 + wx * (X - h.X0) + wyd);
      cp[X] = code;
    }
  } else if (ft.kind == 0 || ft.kind == 3) {
    const u32 code = ft.kind == 3 ? 0x08000000u : 0;
    for (int X = x0; X <= x1; X++) {
      dp[X] = 0;
      cp[X] = code;
    }
  } else {
    gpu_fx.snow_row(&h.fx, x0 - h.X0, x1 - h.X0, Y - h.Y0, dp + x0, cp + x0);
  }
}
__attribute__((target("avx2"))) static void tri_planes_row8(TriHi &h, int Y, int x0, int x1) {
  tri_planes_row_n(h, Y, x0, x1);
}
static void tri_planes_row(TriHi &h, int Y, int x0, int x1) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) tri_planes_row8(h, Y, x0, x1);
  else tri_planes_row_n(h, Y, x0, x1);
}

// The same span for native texels (no fractional sampling), as template
// instances: every pixel gets the colour and plane values tri_span_hi gives
// it. Untextured pixels are all drawn, so their planes are written for the
// whole span at once.
template <int D, bool GOUR, bool DITH, int SEMI>
static void tri_span_fx(const TriCtx &c, TriHi &h, u16 *row, int Y, int x0, int x1, SpanStart a, const int *drow,
                        int period) {
  if (x0 > x1) return;
  bool planes = h.planes;
  if (D == 0 && planes) {
    if (!h.fx_on) tri_planes_begin(h);
    if (!SEMI) tri_planes_row(h, Y, x0, x1);
    planes = false;
  }
  // Undithered untextured colours are those of the plain span (a shaded
  // channel clamped before or after adding no dither is the same).
  if (D == 0 && !DITH) {
    tri_span<0, GOUR, false, SEMI, 0>(c, row, x0, x1, a, drow, period);
    return;
  }
  double r = a.r, g = a.g, b = a.b, u = a.u, v = a.v, q = a.q;
  const bool persp = h.persp, clamp = h.persp || h.uvclamp;
  int ph = 0;
  // The planes of a run of drawn pixels are written at once when it ends
  // (every pixel's values depend on its position alone).
  int run = -1;
  // IDENT: a flat colour of 128 in every channel leaves each texel as it is
  // (the modulation table's row 128 is the identity), so it is not looked up.
  auto pixels = [&](auto ident) __attribute__((always_inline)) {
    constexpr bool IDENT = decltype(ident)::value;
    for (int X = x0; X <= x1; X++) {
      int cr = c.r, cg = c.g, cb = c.b;
      if (GOUR) {
        cr = clamp255((int)r);
        cg = clamp255((int)g);
        cb = clamp255((int)b);
      }
      int dv = 0;
      if (DITH) {
        dv = drow[ph];
        if (++ph == period) ph = 0;
      }
      u16 f, t = 0;
      bool draw = true;
      if (D) {
        double fu, fv;
        if (persp) {
          fu = u / q + 0.0001;
          fv = v / q + 0.0001;
        } else {
          fu = u + 0.0001;
          fv = v + 0.0001;
        }
        if (clamp) {
          fu = clampd(fu, c.umin, c.umax);
          fv = clampd(fv, c.vmin, c.vmax);
        }
        t = fetch<D>(c.t, (int)fu, (int)fv);
        draw = t != 0;
        f = IDENT ? t : DITH ? modulate_d(t, cr, cg, cb, dv) : modulate(t, cr, cg, cb);
      } else {
        f = DITH ? flat_pixel(clamp255(cr + dv), clamp255(cg + dv), clamp255(cb + dv)) : flat_pixel(cr, cg, cb);
      }
      bool mine = false;
      if (draw) {
        put<SEMI, (D != 0)>(row + X, f, c.mchk, c.mset);
        if (D && planes) {
          if (!h.fx_on) tri_planes_begin(h);
          mine = !(SEMI && (t & 0x8000));
        }
      }
      if (D && planes) {
        if (mine && run < 0) run = X;
        if (!mine && run >= 0) {
          tri_planes_row(h, Y, run, X - 1);
          run = -1;
        }
      }
      if (GOUR) {
        r += c.drx;
        g += c.dgx;
        b += c.dbx;
      }
      if (D) {
        u += c.dux;
        v += c.dvx;
        if (persp) q += c.dqx;
      }
    }
  };
  if (D && !GOUR && !DITH && c.r == 128 && c.g == 128 && c.b == 128) pixels(std::true_type{});
  else pixels(std::false_type{});
  if (D && run >= 0) tri_planes_row(h, Y, run, x1);
}

typedef void (*TriSpanFxFn)(const TriCtx &, TriHi &, u16 *, int, int, int, SpanStart, const int *, int);
template <int D, bool GOUR, bool DITH>
struct TriFxS {
  static constexpr TriSpanFxFn fn[5] = {tri_span_fx<D, GOUR, DITH, 0>, tri_span_fx<D, GOUR, DITH, 1>,
                                        tri_span_fx<D, GOUR, DITH, 2>, tri_span_fx<D, GOUR, DITH, 3>,
                                        tri_span_fx<D, GOUR, DITH, 4>};
};
template <int D>
struct TriFxG {
  static constexpr const TriSpanFxFn *fn[4] = {TriFxS<D, false, false>::fn, TriFxS<D, false, true>::fn,
                                               TriFxS<D, true, false>::fn, TriFxS<D, true, true>::fn};
};
static constexpr const TriSpanFxFn *const *tri_fx_fns[4] = {TriFxG<0>::fn, TriFxG<1>::fn, TriFxG<2>::fn,
                                                            TriFxG<3>::fn};

static inline i64 ceil_div(i64 n, i64 d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }
static inline i64 floor_div(i64 n, i64 d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// Each edge bounds the row's span on one side: X >= X0 + m (rising
// edge) or X <= X0 + m (falling edge), with m an exact ceiling or floor
// quotient that an integer DDA carries from row to row without dividing.
struct EdgeWalk {
  int side;  // 1 lower bound, -1 upper bound, 0 none (e only tested)
  i64 q, r, d, qs, rs;  // quotient, remainder, divisor, per-row steps
  i64 e, ey, t;         // for side 0: value, per-row step, threshold
};

// A triangle's whole set-up, the same for every part that draws its rows:
// made once per part in a pass of one part, once for all parts otherwise.
struct TriSetup {
  u32 state;  // of a list's slot: its set-up being made or whole (raster_prepare)
  bool ok;    // false: the triangle draws nothing
  int X0, Y0, X1, Y1;
  i64 e0[3], ex[3], ey[3];
  TriCtx c;
  double r0, g0, b0, u0, v0, q0;
  double rdy, gdy, bdy, udy, vdy, qdy;
  EdgeWalk walk[3];
  TriSpanFn fn;
  TriSpanFxFn fxfn;
  bool dit, pixel_dither, slow, frac;
  int period;
  TriHi h;  // its part is set by each part
};

// The drawn box of a triangle at scale s; false when it is empty.
static bool tri_box(const GpuPrim *p, int s, int *x0, int *y0, int *x1, int *y1) {
  int X0 = (p->box_x0 - 1) * s, X1 = (p->box_x1 + 1) * s;
  int Y0 = (p->box_y0 - 1) * s, Y1 = (p->box_y1 + 1) * s;
  if (X0 < p->pdx1 * s) X0 = p->pdx1 * s;
  if (Y0 < p->pdy1 * s) Y0 = p->pdy1 * s;
  if (X1 > (p->pdx2 + 1) * s - 1) X1 = (p->pdx2 + 1) * s - 1;
  if (Y1 > (p->pdy2 + 1) * s - 1) Y1 = (p->pdy2 + 1) * s - 1;
  *x0 = X0, *y0 = Y0, *x1 = X1, *y1 = Y1;
  return X0 <= X1 && Y0 <= Y1;
}

// What a triangle's set-up steps share: its kind of drawing, decided once.
struct TriKind {
  bool hires, crack, tex, raw, gour, dit, persp;
  int frac, D, semi;
  double area;
};

// Edge functions at the box's first sample and their steps, in 1/512 of a
// target pixel (samples at target pixel centres, at x1 the integer
// positions), with each edge's threshold; the doubled area, <= 0 when the
// triangle faces away or is empty.
static inline double tri_edges(TriSetup &T, int s, const GpuPrim *p, i64 vx[3], i64 vy[3], i64 thr[3]) {
  const GpuVertex *V = p->v;
  for (int k = 0; k < 3; k++) {
    vx[k] = (i64)V[k].xs * 2 * s;
    vy[k] = (i64)V[k].ys * 2 * s;
  }
  i64 sx0 = (i64)T.X0 * 512 + 256 - 256 * s, sy0 = (i64)T.Y0 * 512 + 256 - 256 * s;
  // Edge k runs from vertex (k+1)%3 to (k+2)%3: E0 = B->C, E1 = C->A, E2 = A->B.
  i64 *e0 = T.e0, *ex = T.ex, *ey = T.ey;
  for (int k = 0; k < 3; k++) {
    int a = (k + 1) % 3, b = (k + 2) % 3;
    i64 dx = vx[b] - vx[a], dy = vy[b] - vy[a];
    e0[k] = dx * (sy0 - vy[a]) - dy * (sx0 - vx[a]);
    ex[k] = -dy * 512;
    ey[k] = dx * 512;
    thr[k] = -(i64)p->bias[k];  // E + bias >= 0
  }
  return (double)(e0[0] + e0[1] + e0[2]);
}

// Crack-free edges: opaque 3-D triangles at x2 to x4 also draw samples up
// to half a target pixel outside each edge, so a mesh whose vertices were
// moved to sub-pixel positions shows no gaps along its shared edges.
static inline void tri_widen(const i64 vx[3], const i64 vy[3], i64 thr[3]) {
  for (int k = 0; k < 3; k++) {
    int a = (k + 1) % 3, b = (k + 2) % 3;
    double dx = (double)(vx[b] - vx[a]), dy = (double)(vy[b] - vy[a]);
    thr[k] -= (i64)(256.0 * std::sqrt(dx * dx + dy * dy));
  }
}

// The drawing's kind, the texture, the flat colour and the mask bits.
static inline void tri_kind(TriSetup &T, TriKind &k, const GpuPrim *p) {
  const GpuVertex *V = p->v;
  TriCtx &c = T.c;
  k.tex = p->textured != 0;
  k.raw = k.tex && p->rawtex;
  k.gour = p->gouraud && !k.raw;
  k.dit = p->dithered && !k.raw && !(k.hires && (gpu_hdtex || p->sky));
  k.persp = k.tex && p->persp;
  k.frac = k.hires && k.tex ? (p->sky ? 2 : (p->hd_first || p->img) ? 1 : 0) : 0;
  k.D = 0;
  if (k.tex) {
    tex_init(&c.t, p);
    k.D = (p->tp_depth & 3) >= 2 ? 3 : (p->tp_depth & 3) + 1;
  }
  if (k.raw) c.r = c.g = c.b = 128;
  else {
    c.r = clamp255(V[0].r);
    c.g = clamp255(V[0].g);
    c.b = clamp255(V[0].b);
  }
  c.mchk = p->mask_check ? 0x8000 : 0;
  c.mset = p->mask_set ? 0x8000 : 0;
  k.semi = p->semi ? (p->smode & 3) + 1 : 0;
}

// Attribute plane: value = (E0 a_A + E1 a_B + E2 a_C) / area.
static inline void tri_plane(const TriSetup &T, double area, double aA, double aB, double aC, double *at0, double *dx,
                             double *dy) {
  const i64 *e0 = T.e0, *ex = T.ex, *ey = T.ey;
  *at0 = ((double)e0[0] * aA + (double)e0[1] * aB + (double)e0[2] * aC) / area;
  *dx = ((double)ex[0] * aA + (double)ex[1] * aB + (double)ex[2] * aC) / area;
  *dy = ((double)ey[0] * aA + (double)ey[1] * aB + (double)ey[2] * aC) / area;
}

// Colour and texture coordinate planes, and the texture's clamp.
static inline void tri_planes(TriSetup &T, const TriKind &k, const GpuPrim *p) {
  const GpuVertex *V = p->v;
  TriCtx &c = T.c;
  const double area = k.area;
  T.r0 = T.g0 = T.b0 = T.u0 = T.v0 = 0, T.q0 = 1;
  T.rdy = T.gdy = T.bdy = T.udy = T.vdy = T.qdy = 0;
  c.drx = c.dgx = c.dbx = c.dux = c.dvx = c.dqx = 0;
  if (k.gour) {
    tri_plane(T, area, V[0].r, V[1].r, V[2].r, &T.r0, &c.drx, &T.rdy);
    tri_plane(T, area, V[0].g, V[1].g, V[2].g, &T.g0, &c.dgx, &T.gdy);
    tri_plane(T, area, V[0].b, V[1].b, V[2].b, &T.b0, &c.dbx, &T.bdy);
  }
  if (!k.tex) return;
  if (k.persp) {
    double q[3] = {1.0 / V[0].depth, 1.0 / V[1].depth, 1.0 / V[2].depth};
    tri_plane(T, area, q[0], q[1], q[2], &T.q0, &c.dqx, &T.qdy);
    tri_plane(T, area, V[0].u * q[0], V[1].u * q[1], V[2].u * q[2], &T.u0, &c.dux, &T.udy);
    tri_plane(T, area, V[0].v * q[0], V[1].v * q[1], V[2].v * q[2], &T.v0, &c.dvx, &T.vdy);
  } else {
    tri_plane(T, area, V[0].u, V[1].u, V[2].u, &T.u0, &c.dux, &T.udy);
    tri_plane(T, area, V[0].v, V[1].v, V[2].v, &T.v0, &c.dvx, &T.vdy);
  }
  int umin = V[0].u, umax = V[0].u, vmin = V[0].v, vmax = V[0].v;
  for (int i = 1; i < 3; i++) {
    if (V[i].u < umin) umin = V[i].u;
    if (V[i].u > umax) umax = V[i].u;
    if (V[i].v < vmin) vmin = V[i].v;
    if (V[i].v > vmax) vmax = V[i].v;
  }
  // Fractional sampling reaches the far side of the last texel.
  c.umin = umin;
  c.umax = umax + (k.frac ? 0.999 : 0);
  c.vmin = vmin;
  c.vmax = vmax + (k.frac ? 0.999 : 0);
}

// Each edge's walk from row to row.
static inline void tri_walks(TriSetup &T, const i64 thr[3]) {
  const i64 *e0 = T.e0, *ex = T.ex, *ey = T.ey;
  for (int k = 0; k < 3; k++) {
    EdgeWalk &w = T.walk[k];
    i64 a = ex[k];
    w.e = e0[k], w.ey = ey[k], w.t = thr[k];
    if (a > 0) {
      // m = ceil(N / a), N = t - e falling by ey each row; N = q a - r.
      w.side = 1;
      w.d = a;
      i64 n = thr[k] - e0[k];
      w.q = ceil_div(n, a);
      w.r = w.q * a - n;
      w.qs = floor_div(ey[k], a);
      w.rs = ey[k] - w.qs * a;
    } else if (a < 0) {
      // m = floor(M / b), M = e - t rising by ey each row; M = q b + r.
      w.side = -1;
      w.d = -a;
      i64 m = e0[k] - thr[k];
      w.q = floor_div(m, w.d);
      w.r = m - w.q * w.d;
      w.qs = floor_div(ey[k], w.d);
      w.rs = ey[k] - w.qs * w.d;
    } else {
      w.side = 0;
    }
  }
}

// What the slower span drawer needs beyond the plain one's context; with
// `ahead`, the surface set-up too.
static inline void tri_hi(TriSetup &T, const TriKind &k, int stride, const GpuPrim *p, bool ahead) {
  TriHi &h = T.h;
  h.p = p;
  h.D = k.D;
  h.semi = k.semi;
  h.gour = k.gour;
  h.dit = k.dit;
  h.persp = k.persp;
  h.uvclamp = k.crack;
  h.frac = k.frac;
  h.part = 0;
  h.stride = stride;
  h.X0 = T.X0;
  h.Y0 = T.Y0;
  h.X1 = T.X1;
  h.Y1 = T.Y1;
  h.e0 = T.e0;
  h.ex = T.ex;
  h.ey = T.ey;
  h.inv_area = 1.0 / k.area;
  h.planes = k.hires && fx_cur;
  h.fx_on = false;
  h.fx_made = false;
  if (ahead && h.planes) {
    tri_fx_make(h);
    h.fx_made = true;
  }
}

// Fills T for the triangle in box X0..X1, Y0..Y1; false when it draws
// nothing. With `ahead`, the surface set-up is made too, whether or not a
// pixel gets drawn, so the parts need not make it each.
static bool tri_make(TriSetup &T, int stride, int s, const GpuPrim *p, int X0, int Y0, int X1, int Y1, bool ahead) {
  T.X0 = X0, T.Y0 = Y0, T.X1 = X1, T.Y1 = Y1;
  const GpuVertex *V = p->v;
  i64 vx[3], vy[3], thr[3];
  TriKind k;
  k.area = tri_edges(T, s, p, vx, vy, thr);
  if (k.area <= 0) return false;
  k.hires = s >= 2;
  k.crack = k.hires && !p->semi && V[0].depth > 0 && V[1].depth > 0 && V[2].depth > 0 && (gpu_interp || gpu_subpixel);
  if (k.crack) tri_widen(vx, vy, thr);
  tri_kind(T, k, p);
  tri_planes(T, k, p);
  int uvmode = k.persp ? 1 : (k.crack && k.tex) ? 2 : 0;
  T.fn = tri_fns[k.D][(k.gour ? 2 : 0) + (k.dit ? 1 : 0)][k.semi][uvmode];
  tri_walks(T, thr);

  // The dither entry belongs to the native pixel: a row's pattern repeats
  // every 4 native pixels, i.e. every 4 s target pixels. A powder-snow
  // surface dithers per target pixel instead.
  bool pixel_dither = k.hires && p->cls != 0;
  T.dit = k.dit;
  T.pixel_dither = pixel_dither;
  T.frac = k.frac != 0;
  T.period = pixel_dither ? 4 : 4 * s;
  T.slow = k.frac || (k.hires && fx_cur) || (k.dit && pixel_dither);
  T.fxfn = tri_fx_fns[k.D][(k.gour ? 2 : 0) + (k.dit ? 1 : 0)][k.semi];
  if (T.slow) tri_hi(T, k, stride, p, ahead);
  return true;
}

// Rows of the part from a set-up made for it or for all parts (read only).
static void tri_rows(u16 *buf, int stride, int s, const TriSetup &T, int part, int nparts) {
  const int X0 = T.X0, Y0 = T.Y0, X1 = T.X1, Y1 = T.Y1;
  const TriCtx &c = T.c;
  const double r0 = T.r0, g0 = T.g0, b0 = T.b0, u0 = T.u0, v0 = T.v0, q0 = T.q0;
  const double rdy = T.rdy, gdy = T.gdy, bdy = T.bdy, udy = T.udy, vdy = T.vdy, qdy = T.qdy;
  const bool dit = T.dit, pixel_dither = T.pixel_dither, slow = T.slow, frac = T.frac;
  const int period = T.period;
  const TriSpanFn fn = T.fn;
  const TriSpanFxFn fxfn = T.fxfn;
  EdgeWalk walk[3] = {T.walk[0], T.walk[1], T.walk[2]};
  int drow[16];
  TriHi h;
  if (slow) {
    h = T.h;
    h.part = part;
  }
  // Rows of other parts are not walked one by one: the edges jump to the
  // next row of this part at once (the same quotients and remainders that
  // stepping row by row would reach).
  auto skip = [&](int k) {
    for (EdgeWalk &w : walk) {
      if (w.side == 0) {
        w.e += k * w.ey;
        continue;
      }
      const i64 q = k * w.qs, r = w.r + k * w.rs, carry = r / w.d;
      w.r = r - carry * w.d;
      w.q += w.side > 0 ? -(q + carry) : q + carry;
    }
  };
  // After an empty row, from the edges as they stand for the next one: how
  // many rows are surely empty, -1 when all the rest are.
  auto rows_beside = [&]() -> i64 {
    i64 m = 0;
    for (const EdgeWalk &w : walk) {
      i64 k = 0;
      if (w.side > 0 && X0 + w.q > X1) {
        if (w.qs <= -1) return -1;  // the lower bound never falls
        k = (X0 + w.q - X1 + w.qs) / (w.qs + 1);
      } else if (w.side < 0 && w.q < 0) {
        if (w.qs <= -1) return -1;  // the upper bound never rises
        k = (-w.q + w.qs) / (w.qs + 1);
      } else if (w.side == 0 && w.e < w.t) {
        if (w.ey <= 0) return -1;
        k = (w.t - w.e + w.ey - 1) / w.ey;
      }
      if (k > m) m = k;
    }
    return m;
  };
  // The last row of the part's run that Y is in: the rows up to it are the
  // part's with no test (the test divides twice, a row's dearest work after
  // its span).
  const int R = PART_ROWS * s;
  int run_end = -1;
  for (int Y = Y0; Y <= Y1; Y++) {
    if (nparts > 1 && Y >= 0 && Y > run_end) {
      if (!in_part(Y, s, part, nparts)) {
        const int next = part_row_from(Y, s, part, nparts);
        if (next > Y1) break;
        skip(next - Y);
        Y = next;
      }
      run_end = (Y / R + 1) * R - 1;
    }
    i64 lo = X0, hi = X1;
    for (int k = 0; k < 3; k++) {
      EdgeWalk &w = walk[k];
      if (w.side > 0) {
        if (X0 + w.q > lo) lo = X0 + w.q;
        w.q -= w.qs;
        w.r += w.rs;
        if (w.r >= w.d) {
          w.r -= w.d;
          w.q -= 1;
        }
      } else if (w.side < 0) {
        if (X0 + w.q < hi) hi = X0 + w.q;
        w.q += w.qs;
        w.r += w.rs;
        if (w.r >= w.d) {
          w.r -= w.d;
          w.q += 1;
        }
      } else {
        if (w.e < w.t) hi = lo - 1;
        w.e += w.ey;
      }
    }
    if (Y < 0 && !in_part(Y, s, part, nparts)) continue;
    i64 dyr = Y - Y0;
    if (lo > hi) {
      // A triangle reaching past the picture's side has rows wholly beside
      // it. An edge whose bound, row after row, lies beyond the other side
      // of the box and moves no nearer ends the triangle here; one that
      // moves nearer by at most a known step a row has the rows it cannot
      // cover skipped at once. Other empty rows are walked one by one (a
      // thin triangle can have empty rows between drawn ones).
      const i64 m = rows_beside();
      if (m < 0 || Y + m >= Y1) break;
      if (m > 0) {
        skip((int)m);
        Y += (int)m;
      }
      continue;
    }
    double ox = (double)(lo - X0), oy = (double)dyr;
    SpanStart st;
    st.r = r0 + rdy * oy + c.drx * ox;
    st.g = g0 + gdy * oy + c.dgx * ox;
    st.b = b0 + bdy * oy + c.dbx * ox;
    st.u = u0 + udy * oy + c.dux * ox;
    st.v = v0 + vdy * oy + c.dvx * ox;
    st.q = q0 + qdy * oy + c.dqx * ox;
    if (dit && pixel_dither) {
      const int *dr = dith[Y & 3];
      for (int i = 0; i < period; i++) drow[i] = dr[((int)lo + i) & 3];
    } else if (dit) {
      const int *dr = dith[(Y / s) & 3];
      if (s == 1) {
        for (int i = 0; i < 4; i++) drow[i] = dr[((int)lo + i) & 3];
      } else {
        for (int i = 0; i < period; i++) drow[i] = dr[(((int)lo + i) / s) & 3];
      }
    }
    if (slow && !frac && !raster_plain_spans) fxfn(c, h, buf + (size_t)Y * stride, Y, (int)lo, (int)hi, st, drow, period);
    else if (slow) tri_span_hi(c, h, buf + (size_t)Y * stride, Y, (int)lo, (int)hi, st, drow, period);
    else fn(c, buf + (size_t)Y * stride, (int)lo, (int)hi, st, drow, period);
  }
}

static void draw_tri(u16 *buf, int stride, int s, const GpuPrim *p, int part, int nparts) {
  int X0, Y0, X1, Y1;
  if (!tri_box(p, s, &X0, &Y0, &X1, &Y1)) return;
  if (Y0 >= 0 && !rows_in_part(Y0, Y1, s, part, nparts)) return;
  TriSetup T;
  if (tri_make(T, stride, s, p, X0, Y0, X1, Y1, false)) tri_rows(buf, stride, s, T, part, nparts);
}

void raster_draw_prim(u16 *buf, int stride, int scale, const GpuPrim *p, int part, int nparts) {
  switch (p->kind) {
    case PRIM_TRI: draw_tri(buf, stride, scale, p, part, nparts); break;
    case PRIM_RECT: draw_rect(buf, stride, scale, p, part, nparts); break;
    case PRIM_FILL: draw_fill(buf, stride, scale, p, part, nparts); break;
  }
}

// The set-ups of the list being drawn, one slot per record, the parts each
// record can draw rows of (bit k: part k of pre_parts) and whether it is a
// triangle. The last is copied so that a part drawing a triangle another
// processor set up reads nothing of the record: its lines were last written
// by the caller, and a line handed between processors costs hundreds of ns.
static TriSetup *pre;
static u32 *pre_mask;
static u8 *pre_tri;
static int pre_cap, pre_n, pre_stride, pre_s, pre_parts;
static const GpuPrim *pre_list;
// A slot's set-up is whole when its word is READY of this list: slots hold
// words of earlier lists, so nothing needs clearing from list to list.
static u32 pre_gen;
static inline u32 pre_ready(void) { return pre_gen << 1 | 1; }
static inline u32 pre_busy(void) { return pre_gen << 1; }

// Parts of `nparts` whose rows meet rows y0..y1 (all of them for rows the
// part test does not cover).
static u32 parts_of_rows(int y0, int y1, int s, int nparts) {
  const u32 all = nparts >= 32 ? ~0u : (1u << nparts) - 1;
  if (y0 < 0 || y1 < y0) return all;
  const int R = PART_ROWS * s, n = y1 / R - y0 / R + 1;
  if (n >= nparts) return all;
  const u64 run = ((1ull << n) - 1) << gpu_row_part(y0, s, nparts);
  return (u32)((run | run >> nparts) & all);
}

// The parts a record may draw in: each kind's rows, as its drawing clips
// them, or every part where they wrap or are not known.
static u32 prim_parts(const GpuPrim *p, int s, int nparts) {
  switch (p->kind) {
    case PRIM_TRI: {
      int X0, Y0, X1, Y1;
      if (!tri_box(p, s, &X0, &Y0, &X1, &Y1)) return 0;
      return parts_of_rows(Y0, Y1, s, nparts);
    }
    case PRIM_RECT: {
      int y0 = p->v[0].y, y1 = p->v[0].y + p->h - 1;
      if (y0 < p->pdy1) y0 = p->pdy1;
      if (y1 > p->pdy2) y1 = p->pdy2;
      if (y0 > y1) return 0;
      return parts_of_rows(y0 * s, y1 * s + s - 1, s, nparts);
    }
    case PRIM_FILL: {
      const int y = p->v[0].y & 511;
      if (p->h <= 0 || p->w <= 0) return 0;
      if (y + p->h > 512) return parts_of_rows(-1, 0, s, nparts);
      return parts_of_rows(y * s, (y + p->h) * s - 1, s, nparts);
    }
  }
  return 0;
}

int raster_prepare(const GpuPrim *list, int n, int stride, int scale, int nparts) {
  pre_list = nullptr;
  if (nparts < 1 || nparts > 32) return 0;
  if (n > pre_cap) {
    TriSetup *grown = (TriSetup *)realloc(pre, sizeof(TriSetup) * (size_t)n);
    if (!grown) return 0;
    pre = grown;
    u32 *mask = (u32 *)realloc(pre_mask, sizeof(u32) * (size_t)n);
    if (!mask) return 0;
    pre_mask = mask;
    u8 *tri = (u8 *)realloc(pre_tri, (size_t)n);
    if (!tri) return 0;
    pre_tri = tri;
    for (int i = pre_cap; i < n; i++) pre[i].state = 0;
    pre_cap = n;
  }
  if (++pre_gen >= 1u << 30) {
    pre_gen = 1;
    for (int i = 0; i < pre_cap; i++) pre[i].state = 0;
  }
  pre_list = list;
  pre_n = n;
  pre_stride = stride;
  pre_s = scale;
  pre_parts = nparts;
  for (int i = 0; i < n; i++) {
    pre_mask[i] = prim_parts(&list[i], scale, nparts);
    pre_tri[i] = list[i].kind == PRIM_TRI;
  }
  return 1;
}

static void make_setup(TriSetup &T, const GpuPrim *p) {
  int X0, Y0, X1, Y1;
  T.ok = tri_box(p, pre_s, &X0, &Y0, &X1, &Y1) && tri_make(T, pre_stride, pre_s, p, X0, Y0, X1, Y1, true);
}

// Slot i's set-up for triangle p, made here by the first part to ask for
// it (its slot claimed by a compare-and-swap, published whole by a release
// store). While another part is making it: made into `own` and that
// returned, or null without `own`.
static inline const TriSetup *claim_setup(int i, const GpuPrim *p, TriSetup *own) {
  TriSetup &T = pre[i];
  std::atomic_ref<u32> st(T.state);
  u32 w = st.load(std::memory_order_acquire);
  if (w == pre_ready()) return &T;
  if (w != pre_busy() && st.compare_exchange_strong(w, pre_busy(), std::memory_order_acquire)) {
    make_setup(T, p);
    st.store(pre_ready(), std::memory_order_release);
    return &T;
  }
  if (w == pre_ready()) return &T;  // a failed claim reread the word
  if (!own) return nullptr;
  make_setup(*own, p);
  return own;
}

void raster_prepare_part(int part, int nparts) {
  if (!pre_list) return;
  const int i1 = (int)((i64)pre_n * (part + 1) / nparts);
  for (int i = (int)((i64)pre_n * part / nparts); i < i1; i++) {
    const GpuPrim *p = &pre_list[i];
    if (pre_tri[i] && pre_mask[i]) claim_setup(i, p, nullptr);
  }
}

// Record i's rows of the part. A triangle's set-up is made by the first
// part to need it, for all the others; a part that finds it being made
// makes its own rather than wait (its maker may have lost its processor).
static inline void draw_prepared(u16 *buf, int i, int part, int nparts) {
  const GpuPrim *p = &pre_list[i];
  if (!pre_tri[i]) {
    raster_draw_prim(buf, pre_stride, pre_s, p, part, nparts);
    return;
  }
  TriSetup own;
  const TriSetup *S = claim_setup(i, p, &own);
  if (!S->ok || (S->Y0 >= 0 && !rows_in_part(S->Y0, S->Y1, pre_s, part, nparts))) return;
  tri_rows(buf, pre_stride, pre_s, *S, part, nparts);
}

void raster_draw_prepared(u16 *buf, int i, int part, int nparts) {
  if (nparts == pre_parts && !(pre_mask[i] >> part & 1)) return;
  draw_prepared(buf, i, part, nparts);
}

void raster_draw_part(u16 *buf, int part, int nparts) {
  if (nparts != pre_parts) {
    for (int i = 0; i < pre_n; i++) draw_prepared(buf, i, part, nparts);
    return;
  }
  const u32 bit = 1u << part;
  for (int i = 0; i < pre_n; i++)
    if (pre_mask[i] & bit) draw_prepared(buf, i, part, nparts);
}

void raster_unprepare(void) { pre_list = nullptr; }
