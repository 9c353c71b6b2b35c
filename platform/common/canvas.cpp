#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Largest canvas side accepted: far beyond any screen, small enough that
// w * h * 4 never overflows.
const int CV_MAX = 16384;


bool clip(const Canvas *c, int &x0, int &y0, int &x1, int &y1) {
  if (!c || !c->px) return false;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, c->w);
  y1 = std::min(y1, c->h);
  return x0 < x1 && y0 < y1;
}

inline void put(Canvas *c, int x, int y, u32 rgb) {
  if ((unsigned)x < (unsigned)c->w && (unsigned)y < (unsigned)c->h) c->px[(size_t)y * c->pitch + x] = rgb;
}

// One axis of a resampling: for each target index, the first source index and
// 16.16 weights of the source samples that make it (summing to 65,536).
struct Taps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<int> w;  // count[i] weights per target, at stride `stride`
  int stride = 0;
};

// Tent filter as wide as one source pixel when enlarging (bilinear) and as
// one target pixel when reducing (an average of the covered area).
void make_taps(Taps &t, int src, int dst) {
  double scale = (double)src / dst;
  double width = scale > 1 ? scale : 1;
  t.stride = (int)(2 * width) + 3;
  t.first.assign(dst, 0);
  t.count.assign(dst, 0);
  t.w.assign((size_t)dst * t.stride, 0);
  std::vector<double> f(t.stride);
  for (int i = 0; i < dst; i++) {
    double centre = (i + 0.5) * scale - 0.5;
    int lo = (int)std::floor(centre - width) + 1;
    int hi = (int)std::floor(centre + width);
    lo = std::max(lo, 0);
    hi = std::min(hi, src - 1);
    if (hi < lo) lo = hi = std::min(std::max((int)(centre + 0.5), 0), src - 1);
    int n = std::min(hi - lo + 1, t.stride);
    double sum = 0;
    for (int k = 0; k < n; k++) {
      double d = std::fabs(lo + k - centre) / width;
      f[k] = d < 1 ? 1 - d : 0;
      sum += f[k];
    }
    if (sum <= 0) {
      for (int k = 0; k < n; k++) f[k] = 0;
      f[0] = sum = 1;
    }
    int *w = &t.w[(size_t)i * t.stride];
    int acc = 0, big = 0;
    for (int k = 0; k < n; k++) {
      w[k] = (int)(f[k] / sum * 65536 + 0.5);
      acc += w[k];
      if (w[k] > w[big]) big = k;
    }
    w[big] += 65536 - acc;  // exact unity gain: flat areas keep their colour
    t.first[i] = lo;
    t.count[i] = n;
  }
}

// The smooth stretch of target rows y0..y1, columns x0..x1, once the taps
// are made.
void smooth_plain(Canvas *c, int dx, int dy, int x0, int y0, int x1, int y1, const u32 *src, int spitch,
                  const Taps &tx, const Taps &ty) {
  int n = x1 - x0;
  // Horizontal pass on demand: each source row once, kept in a small ring.
  thread_local std::vector<u32> ring;
  thread_local std::vector<int> ring_row;
  int slots = ty.stride;
  ring.assign((size_t)slots * n * 3, 0);
  ring_row.assign(slots, -1);
  for (int y = y0; y < y1; y++) {
    int ti = y - dy;
    int f = ty.first[ti], cnt = ty.count[ti];
    const int *wy = &ty.w[(size_t)ti * ty.stride];
    u32 *d = c->px + (size_t)y * c->pitch;
    u64 acc[3];
    // Make sure every source row this target row needs is resampled.
    for (int k = 0; k < cnt; k++) {
      int sr = f + k, slot = sr % slots;
      if (ring_row[slot] == sr) continue;
      ring_row[slot] = sr;
      const u32 *s = src + (size_t)sr * spitch;
      u32 *o = &ring[(size_t)slot * n * 3];
      for (int x = x0; x < x1; x++) {
        int xi = x - dx;
        const int *wx = &tx.w[(size_t)xi * tx.stride];
        const u32 *sp = s + tx.first[xi];
        u32 r = 0, g = 0, b = 0;
        for (int j = 0, m = tx.count[xi]; j < m; j++) {
          u32 p = sp[j];
          r += ((p >> 16) & 255) * (u32)wx[j];
          g += ((p >> 8) & 255) * (u32)wx[j];
          b += (p & 255) * (u32)wx[j];
        }
        // 8.16 results kept as 8.8 to stay inside 32 bits in the next pass.
        o[0] = r >> 8;
        o[1] = g >> 8;
        o[2] = b >> 8;
        o += 3;
      }
    }
    for (int x = 0; x < n; x++) {
      acc[0] = acc[1] = acc[2] = 0;
      for (int k = 0; k < cnt; k++) {
        const u32 *o = &ring[((size_t)((f + k) % slots) * n + x) * 3];
        acc[0] += (u64)o[0] * (u32)wy[k];
        acc[1] += (u64)o[1] * (u32)wy[k];
        acc[2] += (u64)o[2] * (u32)wy[k];
      }
      u32 r = (u32)std::min<u64>((acc[0] + (1u << 23)) >> 24, 255);
      u32 g = (u32)std::min<u64>((acc[1] + (1u << 23)) >> 24, 255);
      u32 b = (u32)std::min<u64>((acc[2] + (1u << 23)) >> 24, 255);
      d[x0 + x] = r << 16 | g << 8 | b;
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
typedef u32 Px4 __attribute__((vector_size(16)));

// The vector ways' source rows resampled across (8.8 sums, a pixel's
// channels in the lanes of a Px4), each made once and kept in a small ring
// while target rows mix them.
struct RowRing {
  std::vector<Px4> px;
  std::vector<int> row;
  std::vector<const Px4 *> rows;  // the source rows of the target row, in tap order
  int slots = 0, n = 0;
  void reset(int nslots, int width) {
    slots = nslots;
    n = width;
    px.assign((size_t)nslots * width + 1, Px4{});
    row.assign(nslots, -1);
    rows.assign(nslots, nullptr);
  }
  // Tap k of a target row reads source row sr: where to make it, or null
  // when it is made already.
  Px4 *need(int k, int sr) {
    int slot = sr % slots;
    Px4 *o = &px[(size_t)slot * n];
    rows[k] = o;
    if (row[slot] == sr) return nullptr;
    row[slot] = sr;
    return o;
  }
};

// Target pixel x of a row from its cnt source rows' sums.
__attribute__((target("sse4.1"), always_inline)) inline u32 mix_one(const RowRing &r, int cnt, const int *wy, int x) {
  Px4 acc = {};
  for (int k = 0; k < cnt; k++) acc += r.rows[k][x] * (u32)wy[k];
  acc = (acc + (1u << 23)) >> 24;
  acc = acc > 255 ? Px4{} + 255 : acc;
  return acc[2] << 16 | acc[1] << 8 | acc[0];
}

// The same sums with a pixel's three channels in the lanes of one vector
// (a 32-bit multiply per tap for the three): the same picture, bit for bit.
__attribute__((target("sse4.1"))) void smooth_lanes(Canvas *c, int dx, int dy, int x0, int y0, int x1, int y1,
                                                    const u32 *src, int spitch, const Taps &tx, const Taps &ty) {
  int n = x1 - x0;
  // Every sum fits in 32 bits: the weights of a target sum to 65,536, so a
  // horizontal sum is at most 255 x 65,536 (kept as 8.8, at most 65,280)
  // and a vertical one 65,280 x 65,536 plus the rounding. Lanes: blue,
  // green, red, and the top byte, which is never read back.
  typedef Px4 Px;
  typedef u8 Bytes __attribute__((vector_size(16)));
  auto lanes = [](u32 p) __attribute__((always_inline)) {
    Bytes b = {};
    memcpy(&b, &p, 4);
    Px v;
    const Bytes w = __builtin_shufflevector(b, Bytes{}, 0, 16, 16, 16, 1, 16, 16, 16, 2, 16, 16, 16, 3, 16, 16, 16);
    memcpy(&v, &w, sizeof v);
    return v;
  };
  thread_local RowRing ring;
  ring.reset(ty.stride, n);
  for (int y = y0; y < y1; y++) {
    int ti = y - dy;
    int f = ty.first[ti], cnt = ty.count[ti];
    const int *wy = &ty.w[(size_t)ti * ty.stride];
    u32 *d = c->px + (size_t)y * c->pitch;
    // Make sure every source row this target row needs is resampled.
    for (int k = 0; k < cnt; k++) {
      Px *o = ring.need(k, f + k);
      if (!o) continue;
      const u32 *s = src + (size_t)(f + k) * spitch;
      for (int x = x0; x < x1; x++) {
        int xi = x - dx;
        const int *wx = &tx.w[(size_t)xi * tx.stride];
        const u32 *sp = s + tx.first[xi];
        Px acc = {};
        for (int j = 0, m = tx.count[xi]; j < m; j++) acc += lanes(sp[j]) * (u32)wx[j];
        // 8.16 results kept as 8.8 for the next pass.
        *o++ = acc >> 8;
      }
    }
    for (int x = 0; x < n; x++) d[x0 + x] = mix_one(ring, cnt, wy, x);
  }
}

// Source rows a target row of smooth_pairs may mix (reductions up to 30:1).
const int PAIRS_ROWS = 64;

// Two target pixels a vector, each with its own taps, in the lanes of
// smooth_lanes (the ring holds the same 8.8 sums): the same picture, bit for
// bit. The pairs' weights are laid out once per stretch, as vectors.
__attribute__((target("avx2"))) void smooth_pairs(Canvas *c, int dx, int dy, int x0, int y0, int x1, int y1,
                                                  const u32 *src, int spitch, const Taps &tx, const Taps &ty) {
  int n = x1 - x0;
  typedef Px4 Px;
  typedef u32 Px2 __attribute__((vector_size(32)));
// Each byte of two pixels into a lane of its own.
#define WIDEN(a, b) ((Px2)_mm256_cvtepu8_epi32(_mm_cvtsi64_si128((long long)((u64)(b) << 32 | (a)))))
  // Blue, green and red of each half to the low bytes of its first lane.
  const __m256i pack = _mm256_setr_epi8(0, 4, 8, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, -1, -1,
                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  // Per pair of target columns: its taps (the larger count of the two), and
  // for each tap the two source offsets and the weights as one vector. Past
  // its own count a pixel's weight is 0 (the table is zeroed there) and it
  // reads its first source pixel, which is always within the row.
  const int pairs = n / 2, st = tx.stride;
  // (u32 storage: a vector of vectors would not keep their alignment.)
  thread_local std::vector<u32> pw;
  thread_local std::vector<int> poff, ptaps;
  pw.assign((size_t)pairs * st * 8, 0);
  poff.assign((size_t)pairs * st * 2, 0);
  ptaps.assign(pairs, 0);
  for (int q = 0; q < pairs; q++) {
    int xa = x0 + 2 * q - dx, xb = xa + 1;
    int ca = tx.count[xa], cb = tx.count[xb];
    ptaps[q] = ca > cb ? ca : cb;
    for (int j = 0; j < ptaps[q]; j++) {
      u32 ka = j < ca ? (u32)tx.w[(size_t)xa * st + j] : 0, kb = j < cb ? (u32)tx.w[(size_t)xb * st + j] : 0;
      const Px2 k2 = {ka, ka, ka, ka, kb, kb, kb, kb};
      memcpy(&pw[((size_t)q * st + j) * 8], &k2, sizeof k2);
      poff[((size_t)q * st + j) * 2] = tx.first[xa] + (j < ca ? j : 0);
      poff[((size_t)q * st + j) * 2 + 1] = tx.first[xb] + (j < cb ? j : 0);
    }
  }
  thread_local RowRing ring;
  ring.reset(ty.stride, n);
  Px2 wv[PAIRS_ROWS];  // a target row's vertical weights
  for (int y = y0; y < y1; y++) {
    int ti = y - dy;
    int f = ty.first[ti], cnt = ty.count[ti];
    const int *wy = &ty.w[(size_t)ti * ty.stride];
    u32 *d = c->px + (size_t)y * c->pitch;
    for (int k = 0; k < cnt; k++) {
      wv[k] = Px2{} + (u32)wy[k];
      Px *o = ring.need(k, f + k);
      if (!o) continue;
      const int sr = f + k;
      const u32 *s = src + (size_t)sr * spitch;
      for (int q = 0; q < pairs; q++, o += 2) {
        const u32 *w = &pw[(size_t)q * st * 8];
        const int *off = &poff[(size_t)q * st * 2];
        Px2 acc = {}, k2;
        for (int j = 0, m = ptaps[q]; j < m; j++) {
          memcpy(&k2, w + 8 * j, sizeof k2);
          acc += WIDEN(s[off[2 * j]], s[off[2 * j + 1]]) * k2;
        }
        acc >>= 8;
        memcpy(o, &acc, sizeof acc);
      }
      if (n & 1) {
        int xi = x1 - 1 - dx;
        const int *wx = &tx.w[(size_t)xi * tx.stride];
        const u32 *sp = s + tx.first[xi];
        Px2 acc = {};
        for (int j = 0, m = tx.count[xi]; j < m; j++) acc += WIDEN(sp[j], 0u) * (u32)wx[j];
        acc >>= 8;
        memcpy(o, &acc, sizeof(Px));
      }
    }
    int x = 0;
    if (cnt == 2) {
      // Enlarging: two rows a target row nearly always.
      const Px2 w0 = wv[0], w1 = wv[1];
      const Px *r0 = ring.rows[0], *r1 = ring.rows[1];
      for (; x + 1 < n; x += 2) {
        Px2 p0, p1;
        memcpy(&p0, r0 + x, sizeof p0);
        memcpy(&p1, r1 + x, sizeof p1);
        Px2 acc = (p0 * w0 + p1 * w1 + (1u << 23)) >> 24;
        __m256i v = _mm256_shuffle_epi8(_mm256_min_epu32((__m256i)acc, _mm256_set1_epi32(255)), pack);
        d[x0 + x] = (u32)_mm256_extract_epi32(v, 0);
        d[x0 + x + 1] = (u32)_mm256_extract_epi32(v, 4);
      }
    }
    for (; x + 1 < n; x += 2) {
      Px2 acc = {}, r;
      for (int k = 0; k < cnt; k++) {
        memcpy(&r, ring.rows[k] + x, sizeof r);
        acc += r * wv[k];
      }
      acc = (acc + (1u << 23)) >> 24;
      __m256i v = _mm256_shuffle_epi8(_mm256_min_epu32((__m256i)acc, _mm256_set1_epi32(255)), pack);
      d[x0 + x] = (u32)_mm256_extract_epi32(v, 0);
      d[x0 + x + 1] = (u32)_mm256_extract_epi32(v, 4);
    }
    for (; x < n; x++) d[x0 + x] = mix_one(ring, cnt, wy, x);
  }
#undef WIDEN
}

#endif

}  // namespace

int cv_alloc(Canvas *c, int w, int h) {
  *c = Canvas{};
  if (w <= 0 || h <= 0 || w > CV_MAX || h > CV_MAX) return 0;
  u32 *p = (u32 *)calloc((size_t)w * (size_t)h, sizeof(u32));
  if (!p) return 0;
  *c = Canvas{p, w, h, w};
  return 1;
}

void cv_free(Canvas *c) {
  free(c->px);
  *c = Canvas{};
}

Canvas cv_wrap(u32 *px, int w, int h, int pitch) { return Canvas{px, w, h, pitch}; }

u32 cv_rgb(int r, int g, int b) { return (u32)(r & 255) << 16 | (u32)(g & 255) << 8 | (u32)(b & 255); }

void cv_fill(Canvas *c, int x0, int y0, int x1, int y1, u32 rgb) {
  if (!clip(c, x0, y0, x1, y1)) return;
  for (int y = y0; y < y1; y++) std::fill_n(c->px + (size_t)y * c->pitch + x0, x1 - x0, rgb);
}

void cv_frame(Canvas *c, int x0, int y0, int x1, int y1, u32 rgb) {
  if (x1 <= x0 || y1 <= y0) return;
  cv_fill(c, x0, y0, x1, y0 + 1, rgb);
  cv_fill(c, x0, y1 - 1, x1, y1, rgb);
  cv_fill(c, x0, y0, x0 + 1, y1, rgb);
  cv_fill(c, x1 - 1, y0, x1, y1, rgb);
}

void cv_line(Canvas *c, int x0, int y0, int x1, int y1, u32 rgb) {
  if (!c || !c->px) return;
  long dx = std::labs((long)x1 - x0), dy = -std::labs((long)y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    put(c, x0, y0, rgb);
    if (x0 == x1 && y0 == y1) break;
    long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void cv_dim(Canvas *c, int x0, int y0, int x1, int y1) {
  if (!clip(c, x0, y0, x1, y1)) return;
  for (int y = y0; y < y1; y++) {
    u32 *p = c->px + (size_t)y * c->pitch;
    for (int x = x0; x < x1; x++) p[x] = (p[x] >> 2) & 0x3F3F3F;
  }
}

int cv_stretch_level = 3;

void cv_stretch(Canvas *c, int dx, int dy, int dw, int dh, const u32 *src, int sw, int sh, int spitch, int smooth) {
  if (!c || !c->px || !src || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
  int x1 = (int)std::min<long>((long)dx + dw, c->w), y1 = (int)std::min<long>((long)dy + dh, c->h);
  if (x0 >= x1 || y0 >= y1) return;

  // Same size: each target pixel is its source pixel in both modes (the
  // smooth taps are then a single weight of one), the top byte cleared by
  // the smooth one as its sums do.
  if (sw == dw && sh == dh && cv_stretch_level >= 3) {
    const u32 keep = smooth ? 0xFFFFFFu : 0xFFFFFFFFu;
    for (int y = y0; y < y1; y++) {
      const u32 *s = src + (size_t)(y - dy) * spitch;
      u32 *d = c->px + (size_t)y * c->pitch;
      for (int x = x0; x < x1; x++) d[x] = s[x - dx] & keep;
    }
    return;
  }

  if (!smooth) {
    thread_local std::vector<int> col;
    col.resize(x1 - x0);
    for (int x = x0; x < x1; x++) col[x - x0] = (int)(((2LL * (x - dx) + 1) * sw) / (2LL * dw));
    for (int y = y0; y < y1; y++) {
      int sy = (int)(((2LL * (y - dy) + 1) * sh) / (2LL * dh));
      const u32 *s = src + (size_t)sy * spitch;
      u32 *d = c->px + (size_t)y * c->pitch;
      for (int x = x0; x < x1; x++) d[x] = s[col[x - x0]];
    }
    return;
  }

  thread_local Taps tx, ty;
  make_taps(tx, sw, dw);
  make_taps(ty, sh, dh);
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2"), sse41 = __builtin_cpu_supports("sse4.1");
  if (avx2 && cv_stretch_level >= 2 && ty.stride <= PAIRS_ROWS) {
    smooth_pairs(c, dx, dy, x0, y0, x1, y1, src, spitch, tx, ty);
    return;
  }
  if (sse41 && cv_stretch_level >= 1) {
    smooth_lanes(c, dx, dy, x0, y0, x1, y1, src, spitch, tx, ty);
    return;
  }
#endif
  smooth_plain(c, dx, dy, x0, y0, x1, y1, src, spitch, tx, ty);
}
