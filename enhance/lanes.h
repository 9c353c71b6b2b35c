// Vectors of N lanes for the picture passes (GCC vector extensions), with
// the few operations the extensions lack. Code built for N = 8 runs only in
// functions compiled for AVX2, where the AVX2 forms below are inlined; the
// others work with any processor.
#pragma once
#include <cstring>

#include "core/types.h"

#pragma GCC diagnostic ignored "-Wpsabi"  // 8-lane vectors are only passed inside AVX2 code

#if defined(__SSE2__)
#include <immintrin.h>
#define ZEL_LANES_X86 1
#endif

template <int N>
struct Lanes {
  typedef float F __attribute__((vector_size(4 * N)));
  typedef int I __attribute__((vector_size(4 * N)));
};

#if ZEL_LANES_X86
static inline __attribute__((target("avx2"))) bool lanes_any8(__m256i v) { return !_mm256_testz_si256(v, v); }
static inline __attribute__((target("avx2"))) __m256 lanes_sqrt8(__m256 v) { return _mm256_sqrt_ps(v); }
#endif

// The correctly rounded square root of each lane (as sqrtf).
template <class F>
static inline __attribute__((always_inline)) F sqrt_lanes(F v) {
#if ZEL_LANES_X86
  if constexpr (sizeof(F) == 32) return (F)lanes_sqrt8((__m256)v);
  else if constexpr (sizeof(F) == 16) return (F)_mm_sqrt_ps((__m128)v);
#endif
  F r;
  for (unsigned l = 0; l < sizeof(F) / 4; l++) r[l] = __builtin_sqrtf(v[l]);
  return r;
}

#if ZEL_LANES_X86
static inline __attribute__((target("avx2"))) __m256 lanes_clamp8(__m256 v, float lo, float hi) {
  return _mm256_max_ps(_mm256_set1_ps(lo), _mm256_min_ps(_mm256_set1_ps(hi), v));
}
#endif

// v < lo ? lo : v > hi ? hi : v in each lane, for lo <= hi: the processor's
// min and max return their second operand where the first does not win
// (NaN, or both zeros of either sign), just as the choices keep v.
template <class F>
static inline __attribute__((always_inline)) F clamp_lanes(F v, float lo, float hi) {
#if ZEL_LANES_X86
  if constexpr (sizeof(F) == 32) return (F)lanes_clamp8((__m256)v, lo, hi);
  else if constexpr (sizeof(F) == 16) return (F)_mm_max_ps(_mm_set1_ps(lo), _mm_min_ps(_mm_set1_ps(hi), (__m128)v));
#endif
  return v < lo ? F{} + lo : v > hi ? F{} + hi : v;
}

// v, as a value the compiler cannot take for a constant: made once before
// a loop, it stays in a register or on the stack and is used from there,
// where a known constant would be broadcast again at each use (an
// instruction each time once the registers run short).
template <class V>
static inline __attribute__((always_inline)) V lanes_keep(V v) {
#if ZEL_LANES_X86
  if constexpr (sizeof(V) >= 16) __asm__("" : "+x"(v));
#endif
  return v;
}

// Whether any lane is nonzero.
template <class I>
static inline __attribute__((always_inline)) bool any_lane(I v) {
#if ZEL_LANES_X86
  if constexpr (sizeof(I) == 32) {
    return lanes_any8((__m256i)v);
  } else if constexpr (sizeof(I) == 16) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32((__m128i)v, _mm_setzero_si128())) != 0xFFFF;
  }
#endif
  int any = 0;
  for (unsigned l = 0; l < sizeof(I) / 4; l++) any |= v[l];
  return any != 0;
}

// b[i[l]] in each lane (every index valid). Lane by lane: on the
// processors at hand as fast as the gather instructions.
template <class V, class T, class I>
static inline __attribute__((always_inline)) V gather_lanes(const T *b, I i) {
  V r;
  for (unsigned l = 0; l < sizeof(I) / 4; l++) r[l] = b[i[l]];
  return r;
}

#if ZEL_LANES_X86
static inline __attribute__((target("avx2"))) __m256i lanes_widen8(const u8 *p) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64((const __m128i *)p));
}
static inline __attribute__((target("avx2"))) void lanes_narrow8(__m256i v, u8 *out) {
  const __m128i w = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  _mm_storel_epi64((__m128i *)out, _mm_packus_epi16(w, w));
}
#endif

// The bytes p[0 .. lanes - 1], one a lane (the compilers turn the plain
// conversion into one extract and insert per lane).
template <class I>
static inline __attribute__((always_inline)) I widen_u8(const u8 *p) {
#if ZEL_LANES_X86
  if constexpr (sizeof(I) == 32) {
    return (I)lanes_widen8(p);
  } else if constexpr (sizeof(I) == 16) {
    int b;
    memcpy(&b, p, 4);
    const __m128i z = _mm_setzero_si128();
    return (I)_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(b), z), z);
  }
#endif
  I r;
  for (unsigned l = 0; l < sizeof(I) / 4; l++) r[l] = p[l];
  return r;
}

// Each lane (0 to 255) as a byte of out[0 .. lanes - 1].
template <class I>
static inline __attribute__((always_inline)) void narrow_u8(I v, u8 *out) {
#if ZEL_LANES_X86
  if constexpr (sizeof(I) == 32) {
    lanes_narrow8((__m256i)v, out);
    return;
  } else if constexpr (sizeof(I) == 16) {
    const __m128i w = _mm_packs_epi32((__m128i)v, (__m128i)v);
    const int b = _mm_cvtsi128_si32(_mm_packus_epi16(w, w));
    memcpy(out, &b, 4);
    return;
  }
#endif
  for (unsigned l = 0; l < sizeof(I) / 4; l++) out[l] = (u8)v[l];
}

#if ZEL_LANES_X86
static inline __attribute__((target("avx2"))) __m256i lanes_pack_rgb8(__m256i r, __m256i g, __m256i b) {
  // Signed saturation to 16 bits keeps each sign and 0..255, unsigned
  // saturation to 8 bits then clamps; the bytes come out by channel in
  // each half and are gathered into pixels.
  const __m256i x = _mm256_packus_epi16(_mm256_packs_epi32(r, g), _mm256_packs_epi32(b, b));
  const __m256i order = _mm256_setr_epi8(8, 4, 0, -128, 9, 5, 1, -128, 10, 6, 2, -128, 11, 7, 3, -128, 8, 4, 0, -128,
                                         9, 5, 1, -128, 10, 6, 2, -128, 11, 7, 3, -128);
  return _mm256_shuffle_epi8(x, order);
}
#endif

// Channels clamped to 0..255 and packed as pixels (any int in, as the
// plain clamps take it).
template <class I>
static inline __attribute__((always_inline)) I pack_rgb_lanes(I r, I g, I b) {
#if ZEL_LANES_X86
  if constexpr (sizeof(I) == 32) return (I)lanes_pack_rgb8((__m256i)r, (__m256i)g, (__m256i)b);
#endif
  const I rc = r < 0 ? I{} : r > 255 ? I{} + 255 : r, gc = g < 0 ? I{} : g > 255 ? I{} + 255 : g,
          bc = b < 0 ? I{} : b > 255 ? I{} + 255 : b;
  return rc << 16 | gc << 8 | bc;
}
