// Speed effects over the picture of a race: a radial blur towards the point
// the camera heads for with a vignette, streaks of flakes and powder drawn
// as capsules between a particle's last two positions, and drops on the
// lens. The HUD (pixels without a 3-D surface) is never touched when the
// planes say where it is.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <type_traits>

#include "core/machine.h"
#include "enhance/lanes.h"
#include "enhance/line.h"
#include "enhance/vit.h"

#include "graphics/pool.h"

int vit_run_rows;

namespace {

typedef VitSeg Seg;
enum { MAXSEG = 2200, MAXDIM = 4096 };
Seg seg[MAXSEG];
int nseg;

// The half-resolution picture. The blur needs no full copy: each 2 x 2 block
// reads its own pixels just before it writes them, and every other read
// goes to this picture.
u32 *src;
size_t src_cap;
// The planes (with the row table below) when the copy has them.
VitDepth dd;

struct {
  u32 *pic;
  const FxPlanes *pl;
  int s, x, y, w, h, W, wrap, hasdep, copy, do_blur, do_drops;
  int hw, hh;
  float hx, hy;  // heading point
  float cx, cy;  // projection centre
  float B, V;
  int dbg;
} dp;
size_t drow[MAXDIM];

int prof_mode = -1;
double ptimes[5][24];
int pn;

inline float S(float t) {
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return (3 - 2 * t) * t * t;
}
inline int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Rows y0..y1 (y0 >= 0) that belong to `part`: pairs of rows interleaved
// among the parts, the pair of half-resolution row i going to part
// i mod nparts (the split of the timed stages, each a job of its own; the
// untimed pass hands out runs of rows instead).
template <class Fn>
inline void part_rows(int y0, int y1, int part, int nparts, Fn fn) {
  int p0 = y0 >> 1, first = p0 + ((part - p0) % nparts + nparts) % nparts;
  for (int P = first; 2 * P <= y1; P += nparts)
    for (int Y = std::max(2 * P, y0); Y <= std::min(2 * P + 1, y1); Y++) fn(Y);
}

// Picture pixel (i, j) in the planes, and what the speed effects read there:
// the scene depth (1/z, 1e30 for the far backdrop, -1 where no 3-D surface
// is: 2-D pixels, the HUD) and whether it has no 3-D surface.
inline size_t dep_off(const VitDepth &d, int i, int j) {
  int c = d.x + j;
  if (c >= d.W) c %= d.W;
  return d.rows[i] + (size_t)c;
}
inline float scene_of(float v, u32 k) { return v > 0 ? 1 / v : (k & 0x08000000u) ? 1e30f : -1.0f; }
inline float scene_at(const VitDepth &d, int i, int j) {
  size_t o = dep_off(d, i, j);
  return scene_of(d.D[o], d.K[o]);
}
// The same as scene_at(d, i, j) < 0.
inline bool hud_at(const VitDepth &d, int i, int j) {
  size_t o = dep_off(d, i, j);
  return !(d.D[o] > 0) && !(d.K[o] & 0x08000000u);
}

double cpu_ms(void) {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
double tnow(void) { return prof_mode == 2 ? cpu_ms() : fx_now_ms(); }

void run(PartFn fn) {
  if (prof_mode == 2) fn(0, 1);
  else gpu_parallel(fn);
}

inline u32 *half(void) { return src; }

#pragma GCC diagnostic ignored "-Wpsabi"  // the 8-lane forms only run in AVX2 code
// The even or odd lanes of two vectors, in order.
template <int O, class V>
inline __attribute__((always_inline)) V pick(V a, V b) {
  if constexpr (sizeof(V) == 16) return __builtin_shufflevector(a, b, O, 2 + O, 4 + O, 6 + O);
  else return __builtin_shufflevector(a, b, O, 2 + O, 4 + O, 6 + O, 8 + O, 10 + O, 12 + O, 14 + O);
}

// Which pixels of a row have no 3-D surface (neither a depth nor the far
// backdrop's code): -1 for those, else 0. N at a time.
template <int N>
inline __attribute__((always_inline)) typename Lanes<N>::I hud_lanes(const float *d, const u32 *k) {
  typedef typename Lanes<N>::F F;
  typedef typename Lanes<N>::I I;
  F v;
  memcpy(&v, d, sizeof v);
  I out = !(v > 0.0f);
  // Codes are only read where a pixel has no depth: rows of 3-D surface
  // alone leave the code plane untouched.
  if (any_lane(out)) {
    I kb;
    memcpy(&kb, k, sizeof kb);
    out &= (kb & 0x08000000) == 0;
  }
  return out;
}
template <int N>
inline __attribute__((always_inline)) void hudrow(int *m, const float *d, const u32 *k, int n) {
  int j = 0;
  for (; j + N <= n; j += N) {
    const typename Lanes<N>::I out = hud_lanes<N>(d + j, k + j);
    memcpy(m + j, &out, sizeof out);
  }
  for (; j < n; j++) m[j] = !(d[j] > 0) && !(k[j] & 0x08000000u) ? -1 : 0;
}

#if ZEL_LANES_X86
// Which of the eight pixels d[0..7], k[0..7] have no 3-D surface, as the
// bits of a number (bit l for pixel l): the same test as hud_lanes (no
// depth above 0, NaN included, and no far-backdrop code, bit 27, moved to
// the sign).
inline __attribute__((target("avx2"))) u32 hud_bits8(const float *d, const u32 *k) {
  u32 m = (u32)_mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(d), _mm256_setzero_ps(), _CMP_NGT_UQ));
  if (m) m &= ~(u32)_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(_mm256_loadu_si256((const __m256i *)k), 4)));
  return m;
}
// The words of eight blocks from the bits of their pixels (the first row's
// sixteen, then the second's): VIT_HUD_PX << n for pixel n of a block
// without 3-D surface, and bit 24 where any is.
// Its constants, made once for a run of rows (see lanes_keep).
struct HudK8 {
  __m256i sh, c3, c12, c24;
};
inline __attribute__((target("avx2"))) HudK8 hud_k8(void) {
  return {lanes_keep(_mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14)), lanes_keep(_mm256_set1_epi32(3)),
          lanes_keep(_mm256_set1_epi32(12)), lanes_keep(_mm256_set1_epi32(1 << 24))};
}
inline __attribute__((target("avx2"))) __m256i hud_blocks8(u32 bits, const HudK8 &k) {
  const __m256i x = _mm256_srlv_epi32(_mm256_set1_epi32((int)bits), k.sh);
  const __m256i b = _mm256_or_si256(_mm256_and_si256(x, k.c3), _mm256_and_si256(_mm256_srli_epi32(x, 14), k.c12));
  const __m256i hud = _mm256_slli_epi32(b, 25);
  static_assert(VIT_HUD_PX == 1 << 25, "the blocks' bits start at bit 25");
  const __m256i none = _mm256_cmpeq_epi32(hud, _mm256_setzero_si256());
  return _mm256_or_si256(hud, _mm256_andnot_si256(none, k.c24));
}
// The rounded means of eight 2 x 2 blocks (rows l0 h0 and l1 h1) with the
// masks and roundings of fill_rows_n: each row's neighbours summed by the
// horizontal adds, which leave the blocks as 0, 1, 4, 5 | 2, 3, 6, 7, put in
// order once at the end (integer sums: the same bits in any grouping).
inline __attribute__((target("avx2"))) __m256i half_avg8(__m256i l0, __m256i h0, __m256i l1, __m256i h1, __m256i mrb,
                                                         __m256i mg, __m256i crb, __m256i cg) {
  auto pairs = [&](__m256i m) __attribute__((always_inline, target("avx2"))) {
    return _mm256_add_epi32(_mm256_hadd_epi32(_mm256_and_si256(l0, m), _mm256_and_si256(h0, m)),
                            _mm256_hadd_epi32(_mm256_and_si256(l1, m), _mm256_and_si256(h1, m)));
  };
  const __m256i rb = _mm256_add_epi32(pairs(mrb), crb), g = _mm256_add_epi32(pairs(mg), cg);
  const __m256i v = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(rb, 2), mrb),
                                    _mm256_and_si256(_mm256_srli_epi32(g, 2), mg));
  return _mm256_permute4x64_epi64(v, 0xD8);
}
#endif

// The half-resolution picture of rows r0..r1-1 (integer sums: any grouping
// gives the same bits) and, when the planes are known, which pixels of each
// block have no 3-D surface (bits 25-28, see VIT_HUD_PX) and whether any
// has (bit 24). Without drops, N blocks side by side that all have such a
// pixel keep no colour: nothing reads it.
int hudm[16][2][MAXDIM];
template <int N>
inline __attribute__((always_inline)) void fill_rows_n(int r0, int r1, int slot) {
  typedef typename Lanes<N>::I I;
  const int w = dp.w, x = dp.x, W = dp.W, wrap = dp.wrap, hasdep = dp.hasdep, hw = dp.hw, hh = dp.hh;
  const int drops = dp.do_drops;
  const u32 *pic = dp.pic;
  u32 *hp = half();
  int *z0 = hudm[slot][0], *z1 = hudm[slot][1];
  // The sums' masks and roundings, made once (see lanes_keep).
  const I mrb = lanes_keep(I{} + 0xFF00FF), mg = lanes_keep(I{} + 0xFF00), crb = lanes_keep(I{} + 0x020002),
          cg = lanes_keep(I{} + 0x200);
#if ZEL_LANES_X86
  HudK8 hk{};
  if constexpr (N == 8) hk = hud_k8();
#endif
  for (int i = r0 / 2; i < r1 / 2 && i < hh; i++) {
    const u32 *a0 = pic + (size_t)(2 * i) * w, *a1 = a0 + w;
    // Without a wrap the planes' rows are read in the same loop as the
    // picture's; else first as pieces into the masks z0 and z1.
    const float *d0 = hasdep ? dd.D + drow[2 * i] + x : nullptr, *d1 = hasdep ? dd.D + drow[2 * i + 1] + x : nullptr;
    const u32 *k0 = hasdep ? dd.K + drow[2 * i] + x : nullptr, *k1 = hasdep ? dd.K + drow[2 * i + 1] + x : nullptr;
    if (hasdep && wrap)
      for (int q = 0; q < 2; q++) {
        const float *drw = dd.D + drow[2 * i + q];
        const u32 *krw = dd.K + drow[2 * i + q];
        // Pieces up to the right edge of the copy, where a wrapping picture
        // goes on from column 0.
        for (int j = 0, c = x; j < w; c = 0) {
          int n = wrap ? std::min(W - c, w - j) : w;
          hudrow<N>((q ? z1 : z0) + j, drw + c, krw + c, n);
          j += n;
        }
      }
    u32 *out = hp + (size_t)i * hw;
    int j = 0;
    if constexpr (N > 1)
    for (; j + N <= hw; j += N) {
      I o = {};
      bool masked = false;
#if ZEL_LANES_X86
      if constexpr (N == 8)
        if (hasdep && !wrap) {
          // The pixels' bits by the processor's sign masks: most runs of
          // blocks are wholly of 3-D surface or wholly without.
          const u32 bits = hud_bits8(d0 + 2 * j, k0 + 2 * j) | hud_bits8(d0 + 2 * j + N, k0 + 2 * j + N) << 8 |
                           hud_bits8(d1 + 2 * j, k1 + 2 * j) << 16 | hud_bits8(d1 + 2 * j + N, k1 + 2 * j + N) << 24;
          masked = true;
          if (bits) {
            o = (I)hud_blocks8(bits, hk);
            // Only drops read the colour of a block with a pixel of no
            // 3-D surface (the blur takes no tap there).
            if (!drops && (bits == ~0u || !any_lane((o & (1 << 24)) == 0))) {
              memcpy(out + j, &o, sizeof o);
              continue;
            }
          }
        }
#endif
      if (hasdep && !masked) {
        I m0, m1, m2, m3;
        if (wrap) {
          memcpy(&m0, z0 + 2 * j, sizeof m0);
          memcpy(&m1, z0 + 2 * j + N, sizeof m1);
          memcpy(&m2, z1 + 2 * j, sizeof m2);
          memcpy(&m3, z1 + 2 * j + N, sizeof m3);
        } else {
          m0 = hud_lanes<N>(d0 + 2 * j, k0 + 2 * j);
          m1 = hud_lanes<N>(d0 + 2 * j + N, k0 + 2 * j + N);
          m2 = hud_lanes<N>(d1 + 2 * j, k1 + 2 * j);
          m3 = hud_lanes<N>(d1 + 2 * j + N, k1 + 2 * j + N);
        }
        const I hud = (pick<0>(m0, m1) & VIT_HUD_PX) | (pick<1>(m0, m1) & (VIT_HUD_PX << 1)) |
                      (pick<0>(m2, m3) & (VIT_HUD_PX << 2)) | (pick<1>(m2, m3) & (VIT_HUD_PX << 3));
        o = hud | ((hud != 0) & (1 << 24));
        // Only drops read the colour of a block with a pixel of no 3-D
        // surface (the blur takes no tap there).
        if (!drops && !any_lane(hud == 0)) {
          memcpy(out + j, &o, sizeof o);
          continue;
        }
      }
      I l0, h0, l1, h1;
      memcpy(&l0, a0 + 2 * j, sizeof l0);
      memcpy(&h0, a0 + 2 * j + N, sizeof h0);
      memcpy(&l1, a1 + 2 * j, sizeof l1);
      memcpy(&h1, a1 + 2 * j + N, sizeof h1);
#if ZEL_LANES_X86
      if constexpr (N == 8) {
        o |= (I)half_avg8((__m256i)l0, (__m256i)h0, (__m256i)l1, (__m256i)h1, (__m256i)mrb, (__m256i)mg,
                          (__m256i)crb, (__m256i)cg);
        memcpy(out + j, &o, sizeof o);
        continue;
      }
#endif
      const I p0 = pick<0>(l0, h0), p1 = pick<1>(l0, h0), p2 = pick<0>(l1, h1), p3 = pick<1>(l1, h1);
      const I rb = (p0 & mrb) + (p1 & mrb) + (p2 & mrb) + (p3 & mrb) + crb;
      const I g = (p0 & mg) + (p1 & mg) + (p2 & mg) + (p3 & mg) + cg;
      o |= ((rb >> 2) & mrb) | ((g >> 2) & mg);
      memcpy(out + j, &o, sizeof o);
    }
    for (; j < hw; j++) {
      u32 p0 = a0[2 * j], p1 = a0[2 * j + 1], p2 = a1[2 * j], p3 = a1[2 * j + 1];
      u32 rb = (p0 & 0xFF00FF) + (p1 & 0xFF00FF) + (p2 & 0xFF00FF) + (p3 & 0xFF00FF) + 0x020002;
      u32 g = (p0 & 0xFF00) + (p1 & 0xFF00) + (p2 & 0xFF00) + (p3 & 0xFF00) + 0x200;
      u32 o = ((rb >> 2) & 0xFF00FF) | ((g >> 2) & 0xFF00);
      if (hasdep) {
        if (!wrap) {
          hudrow<1>(z0 + 2 * j, d0 + 2 * j, k0 + 2 * j, 2);
          hudrow<1>(z1 + 2 * j, d1 + 2 * j, k1 + 2 * j, 2);
        }
        const u32 hud = (z0[2 * j] ? VIT_HUD_PX : 0) | (z0[2 * j + 1] ? VIT_HUD_PX << 1 : 0) |
                        (z1[2 * j] ? VIT_HUD_PX << 2 : 0) | (z1[2 * j + 1] ? VIT_HUD_PX << 3 : 0);
        o |= hud | (u32)(hud != 0) << 24;
      }
      out[j] = o;
    }
  }
}
__attribute__((target("avx2"), flatten)) void fill_rows8(int r0, int r1, int slot) { fill_rows_n<8>(r0, r1, slot); }
void fill_rows4(int r0, int r1, int slot) { fill_rows_n<4>(r0, r1, slot); }
void fill_rows1(int r0, int r1, int slot) { fill_rows_n<1>(r0, r1, slot); }

// Runs of 16 rows go to whichever participant is free, so one that loses
// its processor for a while does not hold the others (each pair of rows
// stands alone: any split gives the same picture).
LineAlone<std::atomic<int>> copy_next_line;
std::atomic<int> &copy_next = copy_next_line.v;  // rows handed out
enum { COPY_RUN = 16 };

void copy_part(int part, int nparts) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  (void)nparts;
  const int slot = part < 15 ? part : 15;
  for (int a = copy_next.fetch_add(COPY_RUN, std::memory_order_relaxed); a < dp.h;
       a = copy_next.fetch_add(COPY_RUN, std::memory_order_relaxed)) {
    int b = std::min(dp.h, a + COPY_RUN);
    if (avx2) fill_rows8(a, b, slot);
    else fill_rows4(a, b, slot);
  }
}


}  // namespace

void vit_half(const VitHalf &a, u32 *half_out, int lanes) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (!a.pic || !half_out || a.w <= 0 || a.h <= 0 || a.w > MAXDIM || a.h > MAXDIM) return;
  dp.pic = const_cast<u32 *>(a.pic);
  dp.w = a.w;
  dp.h = a.h;
  dp.hw = a.w / 2;
  dp.hh = a.h / 2;
  dp.hasdep = a.dep != nullptr;
  dp.do_drops = a.drops;
  dp.x = 0;
  dp.W = a.w;
  if (a.dep) {
    dd = *a.dep;
    dp.x = a.dep->x;
    dp.W = a.dep->W;
    for (int i = 0; i < a.h; i++) drow[i] = a.dep->rows[i];
  }
  dp.wrap = dp.x + a.w > dp.W;
  u32 *const own = src;
  src = half_out;
  if (lanes == 1) fill_rows1(0, a.h, 0);
  else if (lanes == 8 || (lanes == 0 && avx2)) fill_rows8(0, a.h, 0);
  else fill_rows4(0, a.h, 0);
  src = own;
}

namespace {

// One 2 x 2 block of the radial blur and vignette (block column j of
// half-resolution row i).
inline __attribute__((always_inline)) void blur_block(const VitBlur &a, int i, int j, float kL) {
  const int w = a.w, h = a.h, s = a.s, hw = w / 2, hh = h / 2;
  const float cx = w / 2.0f, cy = h / 2.0f;
  float X = 2 * j + 1, Y = 2 * i + 1;
  float ddx = a.hx - X, ddy = a.hy - Y, dist2 = ddx * ddx + ddy * ddy;
  float L = kL * dist2;
  float acc[3] = {0, 0, 0}, wsum = 0;
  bool tap = false;
  if (L > s / 2.0f) {
    int n = L > 3 * s ? 3 : 2;
    float dl = sqrtf(dist2), step = dl > 0 ? L / (n * dl) : 0;
    float ux = ddx * step, uy = ddy * step;
    for (int m = 1; m <= n; m++) {
      float px = X + ux * m, py = Y + uy * m;
      int tx = (int)(px / 2), ty = (int)(py / 2);
      // Written so that a position too far to be a number of pixels (an
      // extreme tuned blur) is outside too.
      if (!(px >= 0) || !(py >= 0) || tx < 0 || ty < 0 || tx >= hw || ty >= hh) continue;
      u32 t = a.half[(size_t)ty * hw + tx];
      if (t & (1u << 24)) continue;
      float wt = 2 * n - 2 * (m - 1);
      acc[0] += wt * (t >> 16 & 255);
      acc[1] += wt * (t >> 8 & 255);
      acc[2] += wt * (t & 255);
      wsum += wt;
      tap = true;
    }
  }
  float rx = (X - cx) / cx, ry = (Y - cy) / cy, r2 = rx * rx + ry * ry;
  float f = 1 - 0.4f * a.V * r2 * r2;
  if (!tap && f >= 0.999f) return;
  float k = f / (wsum + 8);
  for (int q = 0; q < 4; q++) {
    size_t o = (size_t)(2 * i + (q >> 1)) * w + 2 * j + (q & 1);
    if (a.dep && hud_at(*a.dep, 2 * i + (q >> 1), 2 * j + (q & 1))) continue;
    u32 own = a.pic[o];
    int r = (int)((acc[0] + 8 * (own >> 16 & 255)) * k), g = (int)((acc[1] + 8 * (own >> 8 & 255)) * k),
        bl = (int)((acc[2] + 8 * (own & 255)) * k);
    a.pic[o] = (u32)clampi(r, 0, 255) << 16 | (u32)clampi(g, 0, 255) << 8 | (u32)clampi(bl, 0, 255);
  }
}

inline float blur_kl(const VitBlur &a) {
  const int w = a.w, h = a.h;
  float diag = sqrtf((w / 2.0f) * (w / 2.0f) + (h / 2.0f) * (h / 2.0f));
  return a.B / diag;
}

// N blocks side by side as the lanes of GCC vectors: each lane goes through
// the single-precision operations of blur_block in the same order (taps
// that a lane does not take add nothing to it), so every pixel comes out
// the same.
// Each lane of the first or second half twice: the values of N/2 blocks
// for the 2 x N/2 pixels they cover on a row.
template <int H, class V>
inline __attribute__((always_inline)) V twice(V v) {
  if constexpr (sizeof(V) == 16) {
    if constexpr (H == 0) return __builtin_shufflevector(v, v, 0, 0, 1, 1);
    else return __builtin_shufflevector(v, v, 2, 2, 3, 3);
  } else {
    if constexpr (H == 0) return __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3);
    else return __builtin_shufflevector(v, v, 4, 4, 5, 5, 6, 6, 7, 7);
  }
}

// What the vector blur of one call shares: the picture's constants and, per
// block column, the values that depend on the column alone (X, its
// distance to the heading point and its place in the vignette), each
// worked out by the very operations blur_block does. Held in locals and
// tables, not read back through the arguments, which the compiler must
// reload after every store to the picture (the words may alias).
struct BlurPre {
  u32 *pic;
  const u32 *half;
  const VitDepth *dep;
  int w, hw, hh;
  size_t nhalf;  // words of the half picture every read stays within
  float kL, hx, hy, cx, cy, tap_min, three_min, v4;
  float *X, *ddx, *dx2, *rx2;  // per block column
  const float *dD;              // the planes of dep, when there are
  const u32 *dK;
  const size_t *drows;
  int dx, dW;
};

// Values of `b` at `at` for the lanes of `ok` (other lanes: any value).
// The taps of neighbouring blocks mostly land within a few pixels of one
// another on one row of the half picture: one or two loads and a permute
// then, in place of a read per lane.
#if ZEL_LANES_X86
inline __attribute__((target("avx2"))) __m256i tap_read8(const u32 *b, size_t nb, __m256i at, __m256i ok) {
  __m256i lo = _mm256_blendv_epi8(_mm256_set1_epi32(0x7FFFFFFF), at, ok);
  __m256i hi = _mm256_and_si256(at, ok);
  lo = _mm256_min_epi32(lo, _mm256_permute2x128_si256(lo, lo, 1));
  hi = _mm256_max_epi32(hi, _mm256_permute2x128_si256(hi, hi, 1));
  lo = _mm256_min_epi32(lo, _mm256_shuffle_epi32(lo, 0x4E));
  hi = _mm256_max_epi32(hi, _mm256_shuffle_epi32(hi, 0x4E));
  lo = _mm256_min_epi32(lo, _mm256_shuffle_epi32(lo, 0xB1));
  hi = _mm256_max_epi32(hi, _mm256_shuffle_epi32(hi, 0xB1));
  const int l0 = _mm256_cvtsi256_si32(lo), h0 = _mm256_cvtsi256_si32(hi);
  const __m256i idx = _mm256_sub_epi32(at, lo);
  if (h0 - l0 < 8 && (size_t)l0 + 8 <= nb)
    return _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i *)(b + l0)), idx);
  if (h0 - l0 < 16 && (size_t)l0 + 16 <= nb) {
    const __m256i a0 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i *)(b + l0)), idx);
    const __m256i a1 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256((const __m256i *)(b + l0 + 8)), idx);
    return _mm256_blendv_epi8(a0, a1, _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(7)));
  }
  alignas(32) int ix[8];
  alignas(32) u32 r[8];
  _mm256_store_si256((__m256i *)ix, at);
  for (int l = 0; l < 8; l++) r[l] = b[ix[l]];
  return _mm256_load_si256((const __m256i *)r);
}

inline __attribute__((target("avx2"))) __m256i mask_load8(const u32 *p, __m256i m) {
  return _mm256_maskload_epi32((const int *)p, m);
}
inline __attribute__((target("avx2"))) void mask_store8(u32 *p, __m256i m, __m256i v) {
  _mm256_maskstore_epi32((int *)p, m, v);
}
#endif

// Values of `b` at `at` for the lanes of `ok`, as tap_read8 reads them
// where there are eight lanes, else lane by lane.
template <class I>
inline __attribute__((always_inline)) I tap_read(const u32 *b, size_t nb, I at, I ok) {
#if ZEL_LANES_X86
  if constexpr (sizeof(I) == 32) return (I)tap_read8(b, nb, (__m256i)at, (__m256i)ok);
#endif
  (void)nb;
  (void)ok;
  return gather_lanes<I>(b, at);
}

// The constants of blur_vec and the call's values as vectors, made once a
// call (see lanes_keep).
template <int N>
struct BlurK {
  typedef typename Lanes<N>::F F;
  typedef typename Lanes<N>::I I;
  I m255, m7f8, hud15, bit0, bit1, hw, hh;
  F kL, tap_min, three_min, v4, c2, c3, c8, one;
  F fm[3], dw[3];  // tap m's (float)m and (float)(2 * (m - 1)), from m = 1
  BlurK(const BlurPre &a) {
    for (int m = 1; m <= 3; m++) {
      fm[m - 1] = lanes_keep(F{} + (float)m);
      dw[m - 1] = lanes_keep(F{} + (float)(2 * (m - 1)));
    }
    for (int l = 0; l < N; l++) {
      bit0[l] = VIT_HUD_PX << (l & 1);
      bit1[l] = VIT_HUD_PX << (2 + (l & 1));
    }
    bit0 = lanes_keep(bit0);
    bit1 = lanes_keep(bit1);
    m255 = lanes_keep(I{} + 255);
    m7f8 = lanes_keep(I{} + 0x7F8);
    hud15 = lanes_keep(I{} + VIT_HUD_PX * 15);
    hw = lanes_keep(I{} + a.hw);
    hh = lanes_keep(I{} + a.hh);
    kL = lanes_keep(F{} + a.kL);
    tap_min = lanes_keep(F{} + a.tap_min);
    three_min = lanes_keep(F{} + a.three_min);
    v4 = lanes_keep(F{} + a.v4);
    c2 = lanes_keep(F{} + 2.0f);
    c3 = lanes_keep(F{} + 3.0f);
    c8 = lanes_keep(F{} + 8.0f);
    one = lanes_keep(F{} + 1.0f);
  }
};

// The values of block row i that blur_vec uses, each by blur_block's own
// operations, as vectors made once a row.
template <int N>
struct BlurRow {
  typedef typename Lanes<N>::F F;
  typedef typename Lanes<N>::I I;
  F Y, ddy, dy2, ry2;
  I i;  // the row itself
  BlurRow(const BlurPre &a, int row) {
    const float y = 2 * row + 1, dy = a.hy - y, ry = (y - a.cy) / a.cy;
    i = lanes_keep(I{} + row);
    Y = lanes_keep(F{} + y);
    ddy = lanes_keep(F{} + dy);
    dy2 = lanes_keep(F{} + dy * dy);
    ry2 = lanes_keep(F{} + ry * ry);
  }
};

template <int N>
inline __attribute__((always_inline)) void blur_vec(const BlurPre &a, const BlurK<N> &c, const BlurRow<N> &rw, int i,
                                                    int j) {
  typedef typename Lanes<N>::F F;
  typedef typename Lanes<N>::I I;
  const int hw = a.hw;
  // Which of the blocks' pixels have no 3-D surface. Where none of the
  // 4 x N has one, nothing here is written: nothing to work out either.
  I flag = {};
  if (a.dep) {
    memcpy(&flag, a.half + (size_t)i * hw + j, sizeof flag);
    flag &= c.hud15;
    if (!any_lane(flag != c.hud15)) return;
  }
  F X, ddx, dx2, rx2;
  memcpy(&X, a.X + j, sizeof X);
  memcpy(&ddx, a.ddx + j, sizeof ddx);
  memcpy(&dx2, a.dx2 + j, sizeof dx2);
  memcpy(&rx2, a.rx2 + j, sizeof rx2);
  const F Y = rw.Y, ddy = rw.ddy;
  const F dist2 = dx2 + rw.dy2;
  const F L = c.kL * dist2;
  const I tapc = L > c.tap_min;
  F acc0 = {}, acc1 = {}, acc2 = {}, wsum = {};
  I tap = {};
  const bool any = any_lane(tapc);
  if (any) {
    const I three = L > c.three_min;
    const F nf = three ? c.c3 : c.c2;
    // The first tap's weight, 2n; each next one 2 less (small integers:
    // exact however they are reached).
    const F wt1 = nf + nf;
    const F dl = sqrt_lanes(dist2);
    const F step = dl > 0.0f ? L / (nf * dl) : F{};
    const F ux = ddx * step, uy = ddy * step;
    for (int m = 1; m <= 3; m++) {
      const I act = m == 3 ? tapc & three : tapc;
      // Near the heading point no block of the run takes a third tap.
      if (m == 3 && !any_lane(act)) break;
      const F px = X + ux * c.fm[m - 1], py = Y + uy * c.fm[m - 1];
      const I tx = __builtin_convertvector(px / 2.0f, I), ty = __builtin_convertvector(py / 2.0f, I);
      I ok = act & (px >= 0.0f) & (py >= 0.0f) & (tx >= 0) & (ty >= 0) & (tx < c.hw) & (ty < c.hh);
      if (!any_lane(ok)) continue;
      // Lanes without a tap read their own block instead (no branch): its
      // half row is copied before this row is blurred, where any other
      // pixel may still be in another participant's hands.
      const I at = (ok ? ty : rw.i) * c.hw + (ok ? tx : I{} + j);
      const I t = tap_read<I>(a.half, a.nhalf, at, ok);
      ok &= (t & (1 << 24)) == 0;
      const F wt = wt1 - c.dw[m - 1];
      acc0 = ok ? acc0 + wt * __builtin_convertvector((t >> 16) & c.m255, F) : acc0;
      acc1 = ok ? acc1 + wt * __builtin_convertvector((t >> 8) & c.m255, F) : acc1;
      acc2 = ok ? acc2 + wt * __builtin_convertvector(t & c.m255, F) : acc2;
      wsum = ok ? wsum + wt : wsum;
      tap |= ok;
    }
  }
  const F r2 = rx2 + rw.ry2;
  const F f = c.one - c.v4 * r2 * r2;
  const I doit = tap | !(f >= 0.999f);
  if (!any_lane(doit)) return;
  const F k = f / (wsum + c.c8);
  // Each lane's own pixel of its block, the left or right one, on the
  // block's first and second row.
  const I bit0 = c.bit0, bit1 = c.bit1;
  // The N pixels of row Y from column X whose blocks' values are a0.. (each
  // block's twice): both rows of a block take the same values.
  auto pixels = [&](int Y, int X, F a0, F a1, F a2, F kk, I wr, I fl, bool anyfl) __attribute__((always_inline)) {
    u32 *row = a.pic + (size_t)Y * a.w + X;
    I own;
    memcpy(&own, row, sizeof own);
    // 8 x each channel, taken from where it lies.
    const I r = __builtin_convertvector((a0 + __builtin_convertvector((own >> 13) & c.m7f8, F)) * kk, I);
    const I g = __builtin_convertvector((a1 + __builtin_convertvector((own >> 5) & c.m7f8, F)) * kk, I);
    const I b = __builtin_convertvector((a2 + __builtin_convertvector((own << 3) & c.m7f8, F)) * kk, I);
    if (anyfl) wr &= (fl & ((Y & 1) ? bit1 : bit0)) == 0;
    const I out = wr ? pack_rgb_lanes(r, g, b) : own;
    memcpy(row, &out, sizeof out);
  };
  auto halves = [&](auto H) __attribute__((always_inline)) {
    constexpr int h2 = decltype(H)::value;
    const F a0 = twice<h2>(acc0), a1 = twice<h2>(acc1), a2 = twice<h2>(acc2), kk = twice<h2>(k);
    const I wr = twice<h2>(doit), fl = twice<h2>(flag);
    const bool anyfl = any_lane(fl);
    for (int q = 0; q < 2; q++) pixels(2 * i + q, 2 * j + h2 * N, a0, a1, a2, kk, wr, fl, anyfl);
  };
  halves(std::integral_constant<int, 0>());
  halves(std::integral_constant<int, 1>());
}

template <int N>
inline __attribute__((always_inline)) void blur_rows_n(const VitBlur &v, int r0, int r1) {
  const int hw = v.w / 2, nv = hw / N * N;
  float cols[4][MAXDIM / 2];
  BlurPre a = {v.pic, v.half, v.dep, v.w, hw, v.h / 2, (size_t)hw * (v.h / 2), blur_kl(v), v.hx, v.hy,
               v.w / 2.0f, v.h / 2.0f, v.s / 2.0f, (float)(3 * v.s), 0.4f * v.V, cols[0], cols[1], cols[2], cols[3],
               nullptr, nullptr, nullptr, 0, 0};
  if (v.dep) {
    a.dD = v.dep->D;
    a.dK = v.dep->K;
    a.drows = v.dep->rows;
    a.dx = v.dep->x;
    a.dW = v.dep->W;
  }
  for (int j = 0; j < nv; j++) {
    const float X = 2 * j + 1, ddx = a.hx - X, rx = (X - a.cx) / a.cx;
    a.X[j] = X;
    a.ddx[j] = ddx;
    a.dx2[j] = ddx * ddx;
    a.rx2[j] = rx * rx;
  }
  typedef typename Lanes<N>::I I;
  const BlurK<N> c(a);
  for (int i = r0; i < r1; i++) {
    const u32 *hrow = a.half + (size_t)i * hw;
    const BlurRow<N> rw(a, i);
    for (int j = 0; j < nv; j += N) {
      // Runs of blocks that all have a pixel of no 3-D surface, where
      // blur_vec returns at once, passed over in a loop of their own (over
      // half the blocks at x4 are the HUD's).
      if (a.dep) {
        for (; j < nv; j += N) {
          I flag;
          memcpy(&flag, hrow + j, sizeof flag);
          if (any_lane((flag & (VIT_HUD_PX * 15)) != VIT_HUD_PX * 15)) break;
        }
        if (j >= nv) break;
      }
      blur_vec<N>(a, c, rw, i, j);
    }
    for (int j = nv; j < hw; j++) blur_block(v, i, j, a.kL);
  }
}
__attribute__((target("avx2"), flatten)) void blur_rows8(const VitBlur &a, int r0, int r1) { blur_rows_n<8>(a, r0, r1); }
void blur_rows4(const VitBlur &a, int r0, int r1) { blur_rows_n<4>(a, r0, r1); }

}  // namespace

void vit_blur_rows(const VitBlur &a, int r0, int r1, int lanes) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (lanes == 1) {
    const float kL = blur_kl(a);
    for (int i = r0; i < r1; i++)
      for (int j = 0; j < a.w / 2; j++) blur_block(a, i, j, kL);
  } else if (lanes == 8 || (lanes == 0 && avx2)) {
    blur_rows8(a, r0, r1);
  } else {
    blur_rows4(a, r0, r1);
  }
}

void vit_blur_reach(const VitBlur &a, int i0, int i1, int *t0, int *t1) {
  const int hh = a.h / 2, hw = a.w / 2;
  int lo = i0, hi = i1 - 1;
  // The longest reach of a tap in these rows: the block farthest from the
  // heading point (the distance grows towards the picture's edges), with
  // room for the rounding of the single-precision steps.
  const double kL = blur_kl(a), Y0 = 2.0 * i0 + 1, Y1 = 2.0 * (i1 - 1) + 1;
  const double dx = std::max(std::fabs(a.hx - 1.0), std::fabs(a.hx - (2.0 * hw - 1))),
               dy = std::max(std::fabs(a.hy - Y0), std::fabs(a.hy - Y1));
  const double L = kL * (dx * dx + dy * dy);
  if (!(L <= a.s / 2.0 * 0.999)) {
    if (!(L < 1e6)) {
      lo = 0;
      hi = hh - 1;
    } else {
      // Taps go from their block towards the heading point's row: down
      // from rows above it, up from rows below.
      const double R = L * 1.001 + 4;
      const double pmin = Y1 > a.hy ? Y0 - R : Y0, pmax = Y0 < a.hy ? Y1 + R : Y1;
      // Truncated: below 0 a row further down, which only widens the reach
      // (and a row before the first is none).
      lo = std::min(lo, (int)(pmin / 2) - 1);
      hi = std::max(hi, (int)(pmax / 2) + 1);
    }
  }
  *t0 = std::max(lo, 0);
  *t1 = std::min(hi, hh - 1);
}

namespace {

// Rows far from the heading point take more taps than those near it:
// interleaved rows give every part the same mix (each block reads only the
// half-resolution picture and its own pixels, so any split gives the same
// picture).
void blur_part(int part, int nparts) {
  VitBlur v = {dp.pic, half(), dp.hasdep ? &dd : nullptr, dp.w, dp.h, dp.s, dp.hx, dp.hy, dp.B, dp.V};
  for (int i = part; i < dp.hh; i += nparts) vit_blur_rows(v, i, i + 1, 0);
}

void project(const f32 *p, float *x, float *y) {
  float k = vit_st.h * dp.s / p[2];
  *x = dp.cx + p[0] * k;
  *y = dp.cy + p[1] * k;
}

void add_seg(const VitParticle *p, float a, float b, float size, float alpha, float R, float G, float powder,
             float near) {
  if (nseg >= MAXSEG || alpha < 0.004f) return;
  f32 tl[3], hd[3];
  for (int j = 0; j < 3; j++) {
    float d = p->pos[j] - p->prev[j];
    tl[j] = p->prev[j] + d * (a - b);
    hd[j] = p->prev[j] + d * a;
  }
  if (tl[2] < near && hd[2] < near) return;
  if (tl[2] < near || hd[2] < near) {
    f32 *in = tl[2] < near ? tl : hd, *out = tl[2] < near ? hd : tl;
    float t = (near - out[2]) / (in[2] - out[2]);
    for (int j = 0; j < 3; j++) in[j] = out[j] + (in[j] - out[j]) * t;
    in[2] = near;
  }
  Seg &g = seg[nseg];
  project(tl, &g.x0, &g.y0);
  project(hd, &g.x1, &g.y1);
  g.zt = tl[2];
  g.zh = hd[2];
  int s = dp.s;
  float d = fabsf(1 - vit_st.focus / g.zh) * vt(VT_COC) * s / 8;
  if (!(d <= 8.5f * s)) d = 8.5f * s;
  float c = size * vit_st.h * s / g.zh;
  float r = sqrtf(d * d + c * c + 0.36f);
  float n = hypotf(g.x1 - g.x0, g.y1 - g.y0);
  float q = powf(2 * r / (2 * r + n), vt(VT_LS));
  if (r > 22.5f * s) return;
  float al = (1 - S((r - 13.5f * s) / (9.0f * s))) * q * alpha * std::min((c * c + 0.5f) / (r * r), 1.0f);
  if (!(al >= 0.004f)) return;
  g.radius = 0.7f + r;
  g.alpha = std::min(al, 0.95f);
  g.R = R;
  g.G = G;
  g.B = 255;
  g.powder = powder;
  g.lng = n > 3 * r;
  float x0 = floorf(std::min(g.x0, g.x1) - g.radius), x1 = ceilf(std::max(g.x0, g.x1) + g.radius);
  float y0 = floorf(std::min(g.y0, g.y1) - g.radius), y1 = ceilf(std::max(g.y0, g.y1) + g.radius);
  if (!(x1 >= 0 && y1 >= 0 && x0 <= dp.w - 1 && y0 <= dp.h - 1)) return;
  g.bx0 = (int)std::max(x0, 0.0f);
  g.by0 = (int)std::max(y0, 0.0f);
  g.bx1 = (int)std::min(x1, (float)(dp.w - 1));
  g.by1 = (int)std::min(y1, (float)(dp.h - 1));
  nseg++;
}

// The columns of row centre py that a capsule of half-width reach can touch:
// the segment's stretch on the band [py - reach, py + reach], widened by reach.
static inline void capsule_cols(const VitSeg &g, float reach, float dx, float dy, float py, int *X0, int *X1) {
  float t0 = 0, t1 = 1;
  if (fabsf(dy) > 1e-6f) {
    t0 = (py - reach - g.y0) / dy;
    t1 = (py + reach - g.y0) / dy;
    if (t0 > t1) std::swap(t0, t1);
    t0 = std::max(t0, 0.0f);
    t1 = std::min(t1, 1.0f);
    if (t0 > t1) {
      // The row only meets the round ends.
      t0 = t1 = (py < std::min(g.y0, g.y1)) == (dy > 0) ? 0.0f : 1.0f;
    }
  }
  float xa = std::min(g.x0 + dx * t0, g.x0 + dx * t1) - reach, xb = std::max(g.x0 + dx * t0, g.x0 + dx * t1) + reach;
  *X0 = std::max(g.bx0, (int)floorf(xa));
  *X1 = std::min(g.bx1, (int)ceilf(xb));
}

// The rows a streak can touch: within its box and its y extent +- reach
// (where its alpha falls below 0.002), and that reach.
inline float seg_reach(const VitSeg &g, float *u_out) {
  float u = 1 - sqrtf(0.002f / g.alpha);
  u = u < 0.05f ? 0.05f : u > 1 ? 1 : u;
  *u_out = u;
  return sqrtf(u) * g.radius;
}
inline void seg_span(const VitSeg &g, float reach, int *ya, int *yb) {
  *ya = std::max(g.by0, (int)floorf(std::min(g.y0, g.y1) - reach));
  *yb = std::min(g.by1, (int)ceilf(std::max(g.y0, g.y1) + reach));
}

// Pixels p[0..n-1] in the first n lanes (the others 0), and back: nothing
// past them is read or written.
template <class I>
inline __attribute__((always_inline)) I first_lanes(const u32 *p, int n, I lane) {
#if ZEL_LANES_X86
  if constexpr (sizeof(I) == 32) return (I)mask_load8(p, (__m256i)(lane < n));
#endif
  (void)lane;
  I v = {};
  for (int l = 0; l < n; l++) v[l] = (int)p[l];
  return v;
}
template <class I>
inline __attribute__((always_inline)) void set_first_lanes(u32 *p, int n, I v, I lane) {
#if ZEL_LANES_X86
  if constexpr (sizeof(I) == 32) return mask_store8(p, (__m256i)(lane < n), (__m256i)v);
#endif
  (void)lane;
  for (int l = 0; l < n; l++) p[l] = (u32)v[l];
}

// Streak g's pixels on the rows r0..r1-1 of this part: a capsule from tail
// to head, fading towards its rim, behind the scene where the scene is
// nearer.
template <int N>
inline __attribute__((always_inline)) void seg_one(const VitStreaks &a, const VitSeg &in, int r0, int r1, int part,
                                                   int nparts) {
  typedef typename Lanes<N>::F F;
  typedef typename Lanes<N>::I I;
  // Locals, not the arguments: the pixel stores may alias them, and the
  // compiler would read every field again at each step.
  const VitSeg g = in;
  const int w = a.w;
  u32 *const pic = a.pic;
  const bool depth = a.dep != nullptr;
  const VitDepth d = depth ? *a.dep : VitDepth{};
  float u;
  const float reach = seg_reach(g, &u);
  float dx = g.x1 - g.x0, dy = g.y1 - g.y0, l2 = dx * dx + dy * dy;
  const bool along = l2 > 1e-12f;
  const float rr = g.radius * g.radius;
  int ya, yb;
  seg_span(g, reach, &ya, &yb);
  ya = std::max(ya, r0);
  yb = std::min(yb, r1 - 1);
  I lane;
  for (int l = 0; l < N; l++) lane[l] = l;
  // The first column's centre of each lane (whole numbers and halves, so
  // stepping by N gives the same floats as converting each column).
  const F lanef = __builtin_convertvector(lane, F) + 0.5f;
  // The streak's values as vectors, made once (see lanes_keep); its
  // depth's step the same single subtraction as at each use.
  const F vx0 = lanes_keep(F{} + g.x0), vy0 = lanes_keep(F{} + g.y0), vdx = lanes_keep(F{} + dx),
          vdy = lanes_keep(F{} + dy), vl2 = lanes_keep(F{} + l2), vrr = lanes_keep(F{} + rr),
          vu = lanes_keep(F{} + u), valpha = lanes_keep(F{} + g.alpha), vzt = lanes_keep(F{} + g.zt),
          vdz = lanes_keep(F{} + (g.zh - g.zt)), one = lanes_keep(F{} + 1.0f), c004 = lanes_keep(F{} + 0.04f),
          far = lanes_keep(F{} + 1e30f), none = lanes_keep(F{} - 1.0f);
  const bool lng = g.lng > 0, powder = g.powder > 0;
  // The rows of part_rows, as a loop of this function's own.
  const int p0 = ya >> 1, first = p0 + ((part - p0) % nparts + nparts) % nparts;
  for (int P2 = first; 2 * P2 <= yb; P2 += nparts)
    for (int Y = std::max(2 * P2, ya); Y <= std::min(2 * P2 + 1, yb); Y++) {
      float py = Y + 0.5f;
      int X0, X1;
      capsule_cols(g, reach, dx, dy, py, &X0, &X1);
      u32 *row = pic + (size_t)Y * w;
      const float cy = (py - g.y0) * dy;
      const float *drow_d = depth ? d.D + d.rows[Y] : nullptr;
      const u32 *drow_k = depth ? d.K + d.rows[Y] : nullptr;
      F px = (float)X0 + lanef;
      for (int X = X0; X <= X1; X += N, px += (float)N) {
        // The last pixels of the run are read and written lane by lane
        // (masked with AVX2), so that no lane reads or writes past the row.
        const int n = std::min(N, X1 - X + 1);
        u32 *pp = row + X;
        F t = along ? ((px - vx0) * vdx + cy) / vl2 : F{};
        t = clamp_lanes(t, 0.0f, 1.0f);
        const F nx = vx0 + vdx * t, ny = vy0 + vdy * t;
        const F e = ((px - nx) * (px - nx) + (py - ny) * (py - ny)) / vrr;
        I keep = (!(e >= vu)) & (lane < n);
        // Runs of a slanted capsule's column range often miss it entirely.
        if (!any_lane(keep)) continue;
        F A = valpha * (one - e) * (one - e);
        if (lng) A = A * (0.4f + 0.6f * t);
        if (depth) {
          // The scene's depth, each lane's division the one of scene_of.
          F v = {};
          I kc = {};
          if (n == N && d.x + X + N <= d.W) {
            memcpy(&v, drow_d + d.x + X, sizeof v);
            // The code only matters where there is no depth.
            if (any_lane(!(v > 0.0f))) memcpy(&kc, drow_k + d.x + X, sizeof kc);
          } else {
            for (int l = 0; l < n; l++) {
              size_t o = dep_off(d, Y, X + l);
              v[l] = d.D[o];
              kc[l] = (int)d.K[o];
            }
          }
          const F scene = v > 0.0f ? one / v : (kc & 0x08000000) != 0 ? far : none;
          keep &= !(scene < 0.0f);
          const F q = (scene - (vzt + vdz * t)) * c004;
          keep &= !(q <= 0.0f);
          A = q < one ? A * q : A;
        }
        const bool any = any_lane(keep);
        if (any) {
          F cr = F{} + g.R, cg = F{} + g.G, cb = F{} + g.B;
          if (powder) {
            const F o = py - ny, sg = 0.5f - 0.6f * o / g.radius;
            // 1 below 0: the same as 1 less the clamped value (1 - +0, 1 - -0).
            const F wd = 1.0f - clamp_lanes(sg, 0.0f, 1.0f);
            cr = cr - wd * 62.0f;
            cg = cg - wd * 52.0f;
            cb = cb - wd * 34.0f;
          }
          I P;
          if (n == N) memcpy(&P, pp, sizeof P);
          else P = first_lanes(pp, n, lane);
          const F r = __builtin_convertvector((P >> 16) & 255, F), gg = __builtin_convertvector((P >> 8) & 255, F),
                  b = __builtin_convertvector(P & 255, F);
          const I ri = __builtin_convertvector(r + (cr - r) * A, I),
                  gi = __builtin_convertvector(gg + (cg - gg) * A, I), bi = __builtin_convertvector(b + (cb - b) * A, I);
          const I out = keep ? pack_rgb_lanes(ri, gi, bi) : P;
          if (n == N) memcpy(pp, &out, sizeof out);
          else set_first_lanes(pp, n, out, lane);
        }
      }
    }
}

template <int N>
inline __attribute__((always_inline)) void streaks_n(const VitStreaks &a, int part, int nparts) {
  for (int k = 0; k < a.n; k++) seg_one<N>(a, a.seg[k], 0, 1 << 30, part, nparts);
}
__attribute__((target("avx2"), flatten)) void streaks8(const VitStreaks &a, int part, int nparts) {
  streaks_n<8>(a, part, nparts);
}
void streaks4(const VitStreaks &a, int part, int nparts) { streaks_n<4>(a, part, nparts); }

// The streaks list[0..n-1] (indices into a.seg, in drawing order) on rows
// r0..r1-1 alone.
template <int N>
inline __attribute__((always_inline)) void streaks_rows_n(const VitStreaks &a, const int *list, int n, int r0, int r1) {
  for (int k = 0; k < n; k++) seg_one<N>(a, a.seg[list[k]], r0, r1, 0, 1);
}
__attribute__((target("avx2"), flatten)) void streaks_rows8(const VitStreaks &a, const int *list, int n, int r0,
                                                            int r1) {
  streaks_rows_n<8>(a, list, n, r0, r1);
}
void streaks_rows4(const VitStreaks &a, const int *list, int n, int r0, int r1) {
  streaks_rows_n<4>(a, list, n, r0, r1);
}

// The plain form: pixel by pixel.
void streaks_plain(const VitStreaks &a, int part, int nparts) {
  int w = a.w;
  bool depth = a.dep != nullptr;
  for (int k = 0; k < a.n; k++) {
    const VitSeg &g = a.seg[k];
    float u;
    const float reach = seg_reach(g, &u);
    float dx = g.x1 - g.x0, dy = g.y1 - g.y0, l2 = dx * dx + dy * dy;
    int ya, yb;
    seg_span(g, reach, &ya, &yb);
    part_rows(ya, yb, part, nparts, [&](int Y) {
      float py = Y + 0.5f;
      int X0, X1;
      capsule_cols(g, reach, dx, dy, py, &X0, &X1);
      u32 *row = a.pic + (size_t)Y * w;
      for (int X = X0; X <= X1; X++) {
        float px = X + 0.5f;
        float t = l2 > 1e-12f ? ((px - g.x0) * dx + (py - g.y0) * dy) / l2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        float nx = g.x0 + dx * t, ny = g.y0 + dy * t;
        float e = ((px - nx) * (px - nx) + (py - ny) * (py - ny)) / (g.radius * g.radius);
        if (e >= u) continue;
        float A = g.alpha * (1 - e) * (1 - e);
        if (g.lng > 0) A *= 0.4f + 0.6f * t;
        if (depth) {
          float scene = scene_at(*a.dep, Y, X);
          if (scene < 0) continue;
          float q = (scene - (g.zt + (g.zh - g.zt) * t)) * 0.04f;
          if (q <= 0) continue;
          if (q < 1) A *= q;
        }
        float cr = g.R, cg = g.G, cb = g.B;
        if (g.powder > 0) {
          float o = py - ny, sg = 0.5f - 0.6f * o / g.radius;
          float wd = sg < 0 ? 1 : 1 - std::min(sg, 1.0f);
          cr -= wd * 62;
          cg -= wd * 52;
          cb -= wd * 34;
        }
        u32 p = row[X];
        int r = p >> 16 & 255, gg = p >> 8 & 255, b = p & 255;
        r = (int)(r + (cr - r) * A);
        gg = (int)(gg + (cg - gg) * A);
        b = (int)(b + (cb - b) * A);
        row[X] = (u32)clampi(r, 0, 255) << 16 | (u32)clampi(gg, 0, 255) << 8 | (u32)clampi(b, 0, 255);
      }
    });
  }
}

}  // namespace

void vit_streaks(const VitStreaks &a, int part, int nparts, int lanes) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (lanes == 1) streaks_plain(a, part, nparts);
  else if (lanes == 8 || (lanes == 0 && avx2)) streaks8(a, part, nparts);
  else streaks4(a, part, nparts);
}

namespace {

void seg_part(int part, int nparts) {
  VitStreaks a = {dp.pic, dp.hasdep && dp.dbg != 2 ? &dd : nullptr, dp.w, seg, nseg};
  vit_streaks(a, part, nparts, 0);
}

// Drop d on rows r0..r1-1 of this part.
void drop_rows(const LensDrop &d, int r0, int r1, int part, int nparts) {
  static const float off[13][2] = {{0, 0},        {0.5f, 0},       {-0.5f, 0},       {0.25f, 0.43f}, {-0.25f, 0.43f},
                                   {0.25f, -0.43f}, {-0.25f, -0.43f}, {0, 1},         {0, -1},        {0.87f, 0.5f},
                                   {-0.87f, 0.5f},  {0.87f, -0.5f},  {-0.87f, -0.5f}};
  int w = dp.w, h = dp.h, s = dp.s;
  const u32 *hp = half();
  {
    float g = d.age / d.life, grow = S(g / 0.4f), fade = S((g - 0.55f) / 0.45f);
    float u = (0.25f * grow + 0.8f) * d.size * h, cx = d.x * w, cy = d.y * h;
    if (!(u > 0)) return;
    int y0 = std::max(r0, (int)floorf(cy - 1.25f * u)), y1 = std::min(std::min(h, r1) - 1, (int)ceilf(cy + 1.25f * u));
    int x0 = std::max(0, (int)floorf(cx - 1.25f * u)), x1 = std::min(w - 1, (int)ceilf(cx + 1.25f * u));
    float rad = (0.4f * u + s) / 2;
    part_rows(y0, y1, part, nparts, [&](int Y) {
      for (int X = x0; X <= x1; X++) {
        float xp = (X + 0.5f - cx) / u, yp = (Y + 0.5f - cy) / u, r2 = xp * xp + yp * yp;
        if (r2 >= 1.6f) continue;
        float rho = sqrtf(r2), th = atan2f(yp, xp);
        float J = rho / (1 + 0.1f * sinf(3 * th + d.ph[0]) + 0.06f * sinf(5 * th + d.ph[1]) +
                         0.05f * sinf(2 * th + d.ph[3]));
        size_t o = (size_t)Y * w + X;
        if (!(J < 1) || (dp.hasdep && hud_at(dd, Y, X))) continue;
        float k = (0.3f * J * J + 0.7f) * u;
        float sx = (cx + k * xp) / 2, sy = (cy + k * yp) / 2;
        float sum[3] = {0, 0, 0};
        for (const auto &t : off) {
          int hx = clampi((int)(sx + t[0] * rad), 0, dp.hw - 1), hy = clampi((int)(sy + t[1] * rad), 0, dp.hh - 1);
          u32 p = hp[(size_t)hy * dp.hw + hx];
          sum[0] += p >> 16 & 255;
          sum[1] += p >> 8 & 255;
          sum[2] += p & 255;
        }
        float c[3] = {sum[0] * 1.08f / 13, sum[1] * 1.08f / 13, sum[2] * 1.09f / 13};
        float hl = expf(-60 * ((xp + 0.32f) * (xp + 0.32f) + (yp + 0.38f) * (yp + 0.38f)));
        float P = S((J - 0.6f) / 0.33f) * (1 - S((J - 0.93f) / 0.07f));
        float Q = 0.7f * (xp + yp) / (rho + 0.001f);
        for (float &v : c) {
          v = (1 - (0.06f - 0.06f * Q) * P) * v + std::max(Q, 0.0f) * P * 0.3f * (255 - v);
          v += hl * (255 - v) * 0.25f;
        }
        if (grow < 1) {
          float Yv = 0.55f + 0.45f * fabsf(cosf(3 * (th - d.ph[2])));
          float Z = J < Yv ? 1 : S((Yv + 0.25f - J) / 0.25f);
          float jj = (0.8f - 0.45f * J) * (1 - grow) * Z;
          const float star[3] = {238, 243, 250};
          for (int q = 0; q < 3; q++) c[q] += (star[q] - c[q]) * jj;
        }
        float al = (1 - S((J - 0.78f) / 0.22f)) * (1 - fade) * 0.85f;
        u32 p = dp.pic[o];
        int ch[3] = {(int)(p >> 16 & 255), (int)(p >> 8 & 255), (int)(p & 255)};
        u32 out = 0;
        for (int q = 0; q < 3; q++) out |= (u32)clampi((int)(ch[q] + (c[q] - ch[q]) * al), 0, 255) << (16 - 8 * q);
        dp.pic[o] = out;
      }
    });
  }
}

void drop_part(int part, int nparts) {
  for (const LensDrop &d : vit_drop)
    if (d.active) drop_rows(d, 0, dp.h, part, nparts);
}

// The whole pass as one job, so the workers are woken once: runs of rows
// handed out as asked for, each copied and then, once the copied rows it
// reads and the streaks (built by the caller meanwhile) are ready, given
// its blur, streaks and drops in that order. Every stage reads only the
// half-resolution picture, the planes and the pixels of its own run, and
// no run is blurred before the copy of every half row it reads, so any
// hand-out gives the same picture.
LineAlone<std::atomic<int>> draw_next_line;
std::atomic<int> &draw_next = draw_next_line.v;
std::atomic<int> segs_ready;
int run_rows, nruns;
// The streaks each run of rows meets, in drawing order: run c's are
// run_seg[run_first[c] .. run_first[c + 1] - 1].
int run_first[MAXDIM + 1];
int *run_seg;
size_t run_seg_cap;

template <class Done>
inline void spin_until(Done done) {
  for (int k = 0; !done(); k++) {
#if ZEL_LANES_X86
    if (k < 2000) {
      _mm_pause();
      continue;
    }
#endif
    std::this_thread::yield();
  }
}
inline void wait_until(const std::atomic<int> &v, int want) {
  spin_until([&] { return v.load(std::memory_order_acquire) >= want; });
}

void draw_run(int c) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const int r0 = c * run_rows, r1 = std::min(dp.h, r0 + run_rows);
  if (dp.do_blur) {
    VitBlur v = {dp.pic, half(), dp.hasdep ? &dd : nullptr, dp.w, dp.h, dp.s, dp.hx, dp.hy, dp.B, dp.V};
    vit_blur_rows(v, r0 / 2, std::min(r1 / 2, dp.hh), 0);
  }
  if (int n = run_first[c + 1] - run_first[c]) {
    VitStreaks a = {dp.pic, dp.hasdep && dp.dbg != 2 ? &dd : nullptr, dp.w, seg, nseg};
    if (avx2) streaks_rows8(a, run_seg + run_first[c], n, r0, r1);
    else streaks_rows4(a, run_seg + run_first[c], n, r0, r1);
  }
  if (dp.do_drops)
    for (const LensDrop &d : vit_drop)
      if (d.active) drop_rows(d, r0, r1, 0, 1);
}

// With a copy, each participant copies the runs it takes and draws them
// as soon as the half rows they read are copied, most often at once: the
// run's picture rows and planes are then still in its own cache (the copy
// read them), where a second pass over the whole picture would fetch them
// again from farther. Runs left undrawn once every run is handed out go to
// whoever is free. run_copied[c] and run_drawn[c] are the picture a run was
// last copied and taken for drawing for (no clear per picture).
std::atomic<u32> run_copied[MAXDIM], run_drawn[MAXDIM];
u32 copy_gen;

// The runs whose copies run c reads: [*c0, *c1].
void run_needs(int c, int *c0, int *c1) {
  const int r0 = c * run_rows, r1 = std::min(dp.h, r0 + run_rows);
  int t0 = r0 / 2, t1 = std::min(r1 / 2, dp.hh) - 1;
  if (dp.do_drops) {
    // A drop refracts from anywhere over its disc.
    t0 = 0;
    t1 = dp.hh - 1;
  } else if (dp.do_blur && t1 >= t0) {
    VitBlur v = {dp.pic, half(), nullptr, dp.w, dp.h, dp.s, dp.hx, dp.hy, dp.B, dp.V};
    vit_blur_reach(v, t0, t1 + 1, &t0, &t1);
  }
  *c0 = 2 * t0 / run_rows;
  *c1 = t1 >= t0 ? std::max(*c0, (2 * t1 + 1) / run_rows) : *c0;
}

// Whether runs *c0..c1 are copied; *c0 moves past the runs found copied,
// so that no run is looked at twice.
bool run_ready(int *c0, int c1) {
  for (; *c0 <= c1; ++*c0)
    if (run_copied[*c0].load(std::memory_order_acquire) != copy_gen) return false;
  return true;
}

// Whether this participant takes the drawing of run c (each run is drawn
// once, by whoever claims it first).
bool claim_draw(int c) {
  u32 v = run_drawn[c].load(std::memory_order_relaxed);
  return v != copy_gen && run_drawn[c].compare_exchange_strong(v, copy_gen, std::memory_order_relaxed);
}

void copy_draw_part(int part) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  const int slot = part < 15 ? part : 15;
  // The runs this participant copied and has not drawn, with the runs
  // each reads. It never waits while runs are left to hand out: every run
  // waited for is then held by a participant that copies it first.
  int pend[MAXDIM / 2 + 1][3], np = 0;
  auto draw_ready = [&]() {
    if (segs_ready.load(std::memory_order_acquire) < 1) return;
    int k = 0;
    for (int q = 0; q < np; q++)
      if (run_ready(&pend[q][1], pend[q][2])) {
        if (claim_draw(pend[q][0])) draw_run(pend[q][0]);
      } else {
        memmove(pend[k++], pend[q], sizeof pend[q]);
      }
    np = k;
  };
  for (int c = draw_next.fetch_add(1, std::memory_order_relaxed); c < nruns;
       c = draw_next.fetch_add(1, std::memory_order_relaxed)) {
    const int r0 = c * run_rows, r1 = std::min(dp.h, r0 + run_rows);
    if (avx2) fill_rows8(r0, r1, slot);
    else fill_rows4(r0, r1, slot);
    run_copied[c].store(copy_gen, std::memory_order_release);
    pend[np][0] = c;
    run_needs(c, &pend[np][1], &pend[np][2]);
    np++;
    draw_ready();
  }
  // Then its own runs as they become ready, and any other run not yet
  // taken: a participant that lost its processor holding runs copied but
  // not drawn does not hold the others.
  wait_until(segs_ready, 1);
  spin_until([&] {
    draw_ready();
    bool left = np > 0;
    for (int c = 0; c < nruns; c++) {
      if (run_drawn[c].load(std::memory_order_relaxed) == copy_gen) continue;
      int c0, c1;
      run_needs(c, &c0, &c1);
      if (run_ready(&c0, c1) && claim_draw(c)) draw_run(c);
      else left = true;
    }
    return !left;
  });
}

void vit_job(int part, int nparts) {
  (void)nparts;
  if (dp.copy) {
    copy_draw_part(part);
    return;
  }
  wait_until(segs_ready, 1);
  for (int c = draw_next.fetch_add(1, std::memory_order_relaxed); c < nruns;
       c = draw_next.fetch_add(1, std::memory_order_relaxed))
    draw_run(c);
}

void cross_at(float x, float y, u32 colour) {
  int cx = (int)x, cy = (int)y;
  for (int k = -6; k <= 6; k++) {
    if (cy >= 0 && cy < dp.h && cx + k >= 0 && cx + k < dp.w) dp.pic[(size_t)cy * dp.w + cx + k] = colour;
    if (cx >= 0 && cx < dp.w && cy + k >= 0 && cy + k < dp.h) dp.pic[(size_t)(cy + k) * dp.w + cx] = colour;
  }
}

}  // namespace

// The streaks of this picture from the particles, on the calling thread
// (while the workers copy), then the lists of the streaks each run meets.
static void build_segs(void) {
  u32 now = zel_mach ? zel_mach->vblank_count : 0;
  float k = vit_st.k;
  int dbg = vit_dbg_frame();
  int drops = 0;
  for (const LensDrop &d : vit_drop) drops += d.active;
  nseg = 0;
  float a = std::min(std::max(vit_alpha, 0.0f), 1.0f), b = vt(VT_SH) / (vit_st.W ? vit_st.W : 2);
  float amin = vt(VT_AMIN), fa = vt(VT_FA), spa = vt(VT_SPA);
  int nair = std::min((int)vt(VT_NAIR), (int)VIT_AIR), far = 0, nspr = 0;
  if (vit_st.h > 0) {
    float K = amin + (1 - amin) * k;
    for (int i = 0; i < nair; i++) {
      const VitParticle &p = vit_air[i];
      far += p.pos[2] > 10;
      float al = S((K - p.rank) / 0.08f) * S(p.age / 0.35f) * fa * p.brightness;
      if (al > 0) add_seg(&p, a, b, p.size, al, 246, 249, 0, 35);
    }
    for (const VitParticle &p : vit_spr) {
      if (!p.active) continue;
      nspr++;
      float g = p.age / p.life;
      float al = spa * p.brightness * (1 - S((g - 0.35f) / 0.65f)) * S(g / 0.08f);
      add_seg(&p, a, b, p.size, al, 250, 252, 1, 10);
    }
  }
  if (dbg >= 0) {
    fprintf(stderr, "post %u : %d traînées, air %d, poudreuse %d, k=%.2f, gouttes %d, info %s\n", now, nseg, far, nspr,
            k, drops, dp.pl ? "oui" : "non");
    for (int i = 0; i < nseg && i < 5; i++)
      fprintf(stderr, "  seg (%.0f %.0f)-(%.0f %.0f) z %.0f r %.1f a %.3f\n", seg[i].x0, seg[i].y0, seg[i].x1,
              seg[i].y1, seg[i].zh, seg[i].radius, seg[i].alpha);
  }
  if (prof_mode == 3) {
    int nf = 0, np = 0;
    double af = 0, ap = 0;
    for (int i = 0; i < nseg; i++) {
      double len = hypot(seg[i].x1 - seg[i].x0, seg[i].y1 - seg[i].y0);
      double area = 2 * seg[i].radius * len + 3.14 * seg[i].radius * seg[i].radius;
      if (seg[i].powder > 0) np++, ap += area;
      else nf++, af += area;
    }
    fprintf(stderr, "surface %u : flocons %d %.0f px, poudreuse %d %.0f px\n", now, nf, af, np, ap);
  }
  // The runs each streak meets (counted, then filled in drawing order).
  int *first = run_first;
  for (int c = 0; c <= nruns; c++) first[c] = 0;
  for (int i = 0; i < nseg; i++) {
    float u;
    int ya, yb;
    seg_span(seg[i], seg_reach(seg[i], &u), &ya, &yb);
    for (int c = ya / run_rows; ya <= yb && c <= yb / run_rows; c++) first[c + 1]++;
  }
  for (int c = 0; c < nruns; c++) first[c + 1] += first[c];
  size_t need = (size_t)first[nruns];
  if (need > run_seg_cap) {
    int *g = (int *)realloc(run_seg, need * sizeof(int));
    if (g) {
      run_seg = g;
      run_seg_cap = need;
    }
  }
  if (need > run_seg_cap) {
    // No room for the lists: the picture goes without streaks.
    for (int c = 0; c <= nruns; c++) first[c] = 0;
  } else {
    static int fill[MAXDIM + 1];
    for (int c = 0; c < nruns; c++) fill[c] = first[c];
    for (int i = 0; i < nseg; i++) {
      float u;
      int ya, yb;
      seg_span(seg[i], seg_reach(seg[i], &u), &ya, &yb);
      for (int c = ya / run_rows; ya <= yb && c <= yb / run_rows; c++) run_seg[fill[c]++] = i;
    }
  }
  segs_ready.store(1, std::memory_order_release);
}

void vit_post(u32 *pic, const u16 *vram, int s, int x, int y, int w, int h) {
  if (prof_mode < 0) {
    const char *e = getenv("VIT_PROF");
    prof_mode = e ? atoi(e) : 0;
  }
  double t0 = prof_mode ? tnow() : 0;
  vit_tune();
  if (!pic || w <= 0 || h <= 0 || w > MAXDIM || h > MAXDIM || s <= 1 || !vit_st.ready || !vit_course) return;
  u32 now = zel_mach ? zel_mach->vblank_count : 0;
  if (now - vit_st.frame > 12) return;
  int W = 1024 * s, H = 512 * s;
  dp.pic = pic;
  dp.s = s;
  dp.w = w;
  dp.h = h;
  dp.W = W;
  dp.x = ((x % W) + W) % W;
  dp.y = y;
  dp.wrap = dp.x + w > W;
  dp.hw = w / 2;
  dp.hh = h / 2;
  dp.dbg = (int)vt(VT_DBG);
  for (int i = 0, r = ((y % H) + H) % H; i < h; i++, r = r + 1 == H ? 0 : r + 1) drow[i] = (size_t)r * W;
  dp.pl = fx_info(vram, s);
  float k = vit_st.k;
  dp.B = vt(VT_RB) * k * k;
  dp.V = vt(VT_VIG) * k;
  int drops = 0;
  for (const LensDrop &d : vit_drop) drops += d.active;
  dp.copy = drops > 0 || dp.V > 0.01f || dp.B > 0.002f;
  if (dp.copy) {
    size_t need = (size_t)dp.hw * dp.hh + 1;
    if (src_cap < need) {
      u32 *g = (u32 *)realloc(src, need * sizeof(u32));
      if (!g) return;
      src = g;
      src_cap = need;
    }
  }
  // The scene's depth is read from the planes where it is needed.
  dp.hasdep = dp.pl != nullptr;
  if (dp.pl) dd = {dp.pl->depth, dp.pl->code, drow, dp.x, W};
  int Wn = w / s, Hn = h / s, dox, doy;
  gpu_draw_offset(&dox, &doy);
  vit_st.native_w = Wn;
  vit_st.native_h = Hn;
  int mx = Wn > 0 ? ((Wn + (dox - x / s) % Wn) % Wn) : 0, my = Hn > 0 ? ((Hn + (doy - y / s) % Hn) % Hn) : 0;
  dp.cx = s * (vit_st.ofx + mx);
  dp.cy = s * (vit_st.ofy + my);
  int dbg = vit_dbg_frame();
  const VitCamera &C = vit_cams[vit_cc];
  if (dbg >= 0)
    fprintf(stderr,
            "post %u : off=(%d %d) X,Y=(%d %d) %dx%d ofs GTE=(%.1f %.1f) h=%.0f -> centre (%.0f %.0f) rider=%d "
            "rc=(%.0f %.0f %.0f) lo=(%.0f %.0f %.0f) hi=(%.0f %.0f %.0f)\n",
            now, dox, doy, x, y, w, h, vit_st.ofx, vit_st.ofy, vit_st.h, dp.cx, dp.cy, C.rider, C.centroid[0], C.centroid[1],
            C.centroid[2], C.box_min[0], C.box_min[1], C.box_min[2], C.box_max[0], C.box_max[1], C.box_max[2]);
  if (vit_st.v[2] > 100) {
    dp.hx = dp.cx + vit_st.h * s * vit_st.v[0] / vit_st.v[2];
    dp.hy = dp.cy + vit_st.h * s * vit_st.v[1] / vit_st.v[2];
  } else {
    dp.hx = w / 2.0f;
    dp.hy = h / 2.0f;
  }
  dp.hx = std::min(std::max(dp.hx, 0.2f * w), 0.8f * w);
  dp.hy = std::min(std::max(dp.hy, 0.2f * h), 0.8f * h);
  dp.do_blur = dp.copy && (dp.B > 0.002f || dp.V > 0.01f);
  // A picture narrower or lower than two pixels has no half picture for drops to refract.
  dp.do_drops = drops && dp.copy && dp.hw > 0 && dp.hh > 0;
  run_rows = vit_run_rows > 0 ? std::min((vit_run_rows + 1) & ~1, (int)MAXDIM) : 4 * s;
  nruns = (h + run_rows - 1) / run_rows;
  double t1 = 0, t2 = 0, t3 = 0, t4 = 0;
  if (prof_mode) {
    // Timed, each stage is a job of its own.
    if (dp.copy) {
      copy_next.store(0, std::memory_order_relaxed);
      run(copy_part);
    }
    t1 = tnow();
    if (dp.do_blur) run(blur_part);
    t2 = tnow();
    build_segs();
    if (nseg) run(seg_part);
    t3 = tnow();
    if (dp.do_drops) run(drop_part);
    t4 = tnow();
  } else {
    // A generation of 0 would match runs never copied.
    if (++copy_gen == 0) copy_gen = 1;
    draw_next.store(0, std::memory_order_relaxed);
    segs_ready.store(0, std::memory_order_relaxed);
    if (dp.copy) {
      gpu_parallel_shared(vit_job, build_segs);
    } else {
      // Nothing to copy: the workers are only woken when there are streaks.
      build_segs();
      if (nseg) gpu_parallel_shared(vit_job, nullptr);
    }
  }
  if (dp.dbg == 1) {
    cross_at(dp.hx, dp.hy, 0xFF0000u);
    if (vit_st.rider) {
      f32 side[3];
      for (int j = 0; j < 3; j++) side[j] = vit_st.feet[j] + 55 * vit_st.lat[j];
      float px, py;
      if (vit_st.feet[2] > 10) {
        project(vit_st.feet, &px, &py);
        cross_at(px, py, 0x00FF00u);
      }
      if (side[2] > 10) {
        project(side, &px, &py);
        cross_at(px, py, 0x0000FFu);
      }
    }
  }
  if (prof_mode) {
    double t5 = tnow();
    double v[5] = {t5 - t0, t1 - t0, t2 - t1, t3 - t2, t4 - t3};
    for (int i = 0; i < 5; i++) ptimes[i][pn] = v[i];
    if (++pn == 24) {
      double mn[5], md[5];
      for (int i = 0; i < 5; i++) {
        std::sort(ptimes[i], ptimes[i] + 24);
        mn[i] = ptimes[i][0];
        md[i] = ptimes[i][12];
      }
      fprintf(stderr,
              "vitesse : %.2f ms par image, médiane %.2f (profondeur et copie %.2f/%.2f, flou %.2f/%.2f, traînées "
              "%.2f/%.2f, gouttes %.2f/%.2f ; %d traînées)\n",
              mn[0], md[0], mn[1], md[1], mn[2], md[2], mn[3], md[3], mn[4], md[4], nseg);
      pn = 0;
    }
  }
}
