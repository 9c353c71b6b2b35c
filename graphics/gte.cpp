// Geometry coprocessor: the console's register file and command set, bit for
// bit, plus a floating-point shadow of every perspective projection that the
// GP0 decoder uses to draw exact vertices and to follow them across frames.
#include "graphics/gte.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/machine.h"
#include "enhance/vit.h"
#include "graphics/gpu.h"
#include "platform/plat.h"

u32 gte_rtp_total;
u32 gte_rtp_known;
u32 gte_prec_lookups;
u32 gte_prec_hits;
f32 gte_hproj;

// FLAG bits.
enum : u32 {
  F_ERROR = 1u << 31,
  F_MAC0_POS = 1u << 16,
  F_MAC0_NEG = 1u << 15,
  F_SX = 1u << 14,
  F_SY = 1u << 13,
  F_IR0 = 1u << 12,
  F_SZ = 1u << 18,
  F_DIV = 1u << 17,
  F_ERROR_MASK = 0x7F87E000u,
};

static u32 flag;
static u32 sf, lm;
static s64 raw[4];  // MAC1-MAC3 before the sf shift, 44-bit
static u32 vsrc[3];

enum { PC_BUCKETS = 32768, PC_WAYS = 8, OCC_SIZE = 32768, OCC_PROBES = 64, PC_MAX_AGE = 4 };

// A bucket keeps its keys and sequence numbers in its first cache line, so a
// store that finds no entry of its key (the common case) reads one line and
// writes the chosen entry's.
struct PreciseEntry {
  u32 identity, field;
  f32 depth, x, y, view_x, view_y;
  u32 src_xy;
  u16 src_z;
};
struct alignas(64) PreciseBucket {
  u32 key[PC_WAYS];
  u32 seq[PC_WAYS];  // 0: never used
  PreciseEntry e[PC_WAYS];
};
// 12 MiB read at random: on large pages (allocated with the first projection;
// without memory the projections are simply not cached).
static PreciseBucket *pc;
static int pc_tried;
static u32 prec_seq;

static inline PreciseBucket *pc_table(void) {
  if (!pc && !pc_tried) {
    pc_tried = 1;
    pc = (PreciseBucket *)plat_big_table(sizeof(PreciseBucket) * PC_BUCKETS);
  }
  return pc;
}

// The integer result of one projection, for its floating-point redo.
struct Projection {
  int n;
  s32 sx, sy;
  u32 key;
  s64 raw1, raw2, raw3;
  u32 idh;  // identity_hash of a vertex whose source is known
};

struct Occurrence {
  u32 id;
  u32 frame;
  u32 count;
};
static Occurrence occ[OCC_SIZE];

// Seed table of the reciprocal's Newton-Raphson step.
struct UnrTable {
  u8 v[257];
};
static constexpr UnrTable make_unr() {
  UnrTable t{};
  for (int i = 0; i <= 256; i++) {
    int b = (0x40000 / (i + 0x100) + 1) >> 1;
    t.v[i] = (u8)(b - 0x101 > 0 ? b - 0x101 : 0);
  }
  return t;
}
static constexpr UnrTable unr = make_unr();

// ---- register access ------------------------------------------------------

static inline u32 &dr(int i) { return P->gte.data[i]; }
static inline u32 &cr(int i) { return P->gte.ctrl[i]; }
static inline s32 lo16(u32 w) { return (s16)w; }
static inline s32 hi16(u32 w) { return (s16)(w >> 16); }
static inline s32 ir(int n) { return (s16)dr(8 + n); }  // n 0-3

// Element k (row-major, 0-8) of the matrix stored from control register base.
static inline s32 mat_elem(int base, int k) {
  u32 w = cr(base + (k >> 1));
  return (k & 1) ? hi16(w) : lo16(w);
}

static inline void load_mat(s32 m[9], int base) {
  for (int k = 0; k < 9; k++) m[k] = mat_elem(base, k);
}

static inline void load_vec(s32 v[3], int n) {
  v[0] = lo16(dr(2 * n));
  v[1] = hi16(dr(2 * n));
  v[2] = lo16(dr(2 * n + 1));
}

static inline void load_ir(s32 v[3]) {
  v[0] = ir(1);
  v[1] = ir(2);
  v[2] = ir(3);
}

static inline void load_trans(s64 t[3], int base) {
  t[0] = (s32)cr(base);
  t[1] = (s32)cr(base + 1);
  t[2] = (s32)cr(base + 2);
}

// ---- arithmetic steps -----------------------------------------------------

// Adds one term to MACn's 44-bit accumulator, flagging the overflow.
static inline s64 acc(s64 sum, s64 term, int n) {
  sum += term;
  if (sum > 0x7FFFFFFFFFFLL)
    flag |= 1u << (31 - n);
  else if (sum < -0x80000000000LL)
    flag |= 1u << (28 - n);
  return (s64)((u64)sum << 20) >> 20;
}

static inline void set_mac(int n, s64 v) { dr(24 + n) = (u32)v; }

static inline void mac0_check(s64 v) {
  if (v > 0x7FFFFFFFLL)
    flag |= F_MAC0_POS;
  else if (v < -0x80000000LL)
    flag |= F_MAC0_NEG;
}

// IRn from a MAC value; the depth cue's intermediate step passes lmv = 0.
static inline void set_ir(int n, s32 v, u32 lmv) {
  s32 lo = lmv ? 0 : -0x8000;
  if (v < lo) {
    v = lo;
    flag |= 1u << (25 - n);
  } else if (v > 0x7FFF) {
    v = 0x7FFF;
    flag |= 1u << (25 - n);
  }
  dr(8 + n) = (u32)v;
}

static inline void ir_from_mac(void) {
  // Usually nothing saturates: one combined range test instead of six.
  const u32 lo = lm ? 0 : (u32)-0x8000, span = 0x7FFF - lo;
  const u32 m1 = dr(25), m2 = dr(26), m3 = dr(27);
  if (((m1 - lo > span) | (m2 - lo > span) | (m3 - lo > span)) == 0) {
    dr(9) = m1, dr(10) = m2, dr(11) = m3;
    return;
  }
  set_ir(1, (s32)dr(25), lm);
  set_ir(2, (s32)dr(26), lm);
  set_ir(3, (s32)dr(27), lm);
}

// One row of a matrix product: translation x 0x1000 + a.x + b.y + c.z, with
// the overflow flags of MACn at each partial sum.
static inline s64 mac_row(int n, s64 t, s32 a, s32 b, s32 c, s32 x, s32 y, s32 z) {
  // A translation below 2^30 and three 16-bit products keep every partial
  // sum inside 44 bits: no flag can rise and nothing wraps.
  if (t >= -(1LL << 30) && t < (1LL << 30)) return t * 0x1000 + (s64)a * x + (s64)b * y + (s64)c * z;
  s64 s = acc(0, t * 0x1000, n);
  s = acc(s, (s64)a * x, n);
  s = acc(s, (s64)b * y, n);
  return acc(s, (s64)c * z, n);
}

// MAC1-3 = translation x 0x1000 + m . v.
static inline void mvm(const s32 m[9], const s32 v[3], const s64 t[3]) {
  int shift = sf ? 12 : 0;
  for (int i = 0; i < 3; i++) {
    s64 s;
    if (t[i] >= -(1LL << 30) && t[i] < (1LL << 30)) {
      // A translation below 2^30 and three 16-bit products keep every
      // partial sum inside 44 bits: no flag can rise and nothing wraps.
      s = t[i] * 0x1000 + (s64)m[3 * i] * v[0] + (s64)m[3 * i + 1] * v[1] + (s64)m[3 * i + 2] * v[2];
    } else {
      s = acc(0, t[i] * 0x1000, i + 1);
      s = acc(s, (s64)m[3 * i] * v[0], i + 1);
      s = acc(s, (s64)m[3 * i + 1] * v[1], i + 1);
      s = acc(s, (s64)m[3 * i + 2] * v[2], i + 1);
    }
    raw[i + 1] = s;
    set_mac(i + 1, s >> shift);
  }
}

static inline u32 color_clamp(s32 v, u32 bit) {
  if (v < 0) {
    flag |= bit;
    return 0;
  }
  if (v > 255) {
    flag |= bit;
    return 255;
  }
  return (u32)v;
}

// Last step of every colour command.
static inline void color_push(void) {
  u32 r = color_clamp((s32)dr(25) >> 4, 1u << 21);
  u32 g = color_clamp((s32)dr(26) >> 4, 1u << 20);
  u32 b = color_clamp((s32)dr(27) >> 4, 1u << 19);
  dr(20) = dr(21);
  dr(21) = dr(22);
  dr(22) = r | g << 8 | b << 16 | (dr(6) & 0xFF000000u);
  ir_from_mac();
}

// Moves raw (unshifted MAC1-3) towards the far colour by IR0.
static inline void depth_cue(void) {
  int shift = sf ? 12 : 0;
  for (int n = 1; n <= 3; n++) {
    s64 d = acc((s64)(s32)cr(20 + n) << 12, -raw[n], n);
    set_mac(n, d >> shift);
    set_ir(n, (s32)dr(24 + n), 0);
  }
  s64 ir0 = ir(0);
  for (int n = 1; n <= 3; n++) {
    raw[n] = acc(raw[n], (s64)ir(n) * ir0, n);
    set_mac(n, raw[n] >> shift);
  }
}

// raw_n = (colour byte n << 4) x IRn, from a packed colour word.
static inline void color_product(void) {
  int shift = sf ? 12 : 0;
  u32 c = dr(6);
  for (int n = 1; n <= 3; n++) {
    raw[n] = (s64)(((c >> (8 * (n - 1))) & 0xFF) << 4) * ir(n);
    set_mac(n, raw[n] >> shift);
  }
}

// MAC = background colour x 0x1000 + light colour matrix . IR.
static inline void light_color(void) {
  s32 m[9], v[3];
  s64 t[3];
  load_mat(m, 16);
  load_ir(v);
  load_trans(t, 13);
  mvm(m, v, t);
  ir_from_mac();
}

// The normal-colour core for vertex n.
__attribute__((noinline)) static void normal_core(int n) {
  static const s64 zero[3] = {0, 0, 0};
  s32 m[9], v[3];
  load_mat(m, 8);
  load_vec(v, n);
  mvm(m, v, zero);
  ir_from_mac();
  light_color();
}

static inline void dpcs(u32 color) {
  int shift = sf ? 12 : 0;
  for (int n = 1; n <= 3; n++) {
    raw[n] = (s64)((color >> (8 * (n - 1))) & 0xFF) << 16;
    set_mac(n, raw[n] >> shift);
  }
  depth_cue();
  color_push();
}

// ---- precise projection ---------------------------------------------------

// The vertex's identity: its model address and data, told apart from other
// projections of the same vertex within the frame by an occurrence count.
static inline u32 identity_hash(u32 addr, u32 vxy, u16 vz) {
  u32 h = (addr * 0x9E3779B1u) ^ (vxy * 0x85EBCA77u) ^ ((u32)vz * 0xC2B2AE3Du);
  return h == 0 ? 1 : h ^ (h >> 15);
}

// id: identity_hash of the vertex's address and data.
static u32 vertex_identity(u32 id) {
  u32 k = 0;
  u32 s = (id * 0x9E3779B1u) >> 17;
  for (int p = 0; p < OCC_PROBES; p++) {
    Occurrence &o = occ[(s + p) & (OCC_SIZE - 1)];
    if (o.frame != gpu_flips || o.id == 0) {
      o = {id, gpu_flips, 1};
      break;
    }
    if (o.id == id) {
      k = o.count++;
      break;
    }
  }

  u32 x = ((k + 1) * 0x27D4EB2Fu) ^ id;
  if (x == 0) return 1;
  u32 y = (x ^ (x >> 13)) * 0x165667B1u;
  return y ^ (y >> 16);
}

static inline u32 pc_bucket(u32 key) { return (key * 0x9E3779B1u) >> 17; }

static inline double clampd(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// Redoes a projection in floating point and caches it under the SXY word the
// integer projection produced, when both agree.
__attribute__((noinline)) static void precise_store(const Projection &p) {
  const int n = p.n;
  if (!pc) return;
  PreciseBucket *b = &pc[pc_bucket(p.key)];
  u32 id = 0;
  if (vsrc[n]) {
    gte_rtp_known++;
    id = vertex_identity(p.idh);
  }

  double h = (u16)cr(26);
  double d = clampd((double)p.raw3 * (1.0 / 4096.0), 0.0, 65535.0);
  bool divides = 2.0 * d > h;
  double f = divides ? h / d : 1.9999847412109375;
  double lo = lm ? 0.0 : -32768.0;
  // Scaling by 1.0 without sf leaves the value exactly as it is.
  const double view_x = (double)p.raw1 * (1.0 / 4096.0), view_y = (double)p.raw2 * (1.0 / 4096.0);
  const double scale = sf ? 1.0 / 4096.0 : 1.0;
#ifdef __SSE2__
  // x and y side by side. max(bound, v) and min(bound, v) return v unless
  // it is strictly beyond the bound, exactly as clampd does.
  double x, y;
  {
    __m128d v = _mm_mul_pd(_mm_set_pd((double)p.raw2, (double)p.raw1), _mm_set1_pd(scale));
    v = _mm_min_pd(_mm_set1_pd(32767.0), _mm_max_pd(_mm_set1_pd(lo), v));
    const __m128d off = _mm_mul_pd(_mm_cvtepi32_pd(_mm_loadl_epi64((const __m128i *)&cr(24))), _mm_set1_pd(1.0 / 65536.0));
    v = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(f), v), off);
    v = _mm_min_pd(_mm_set1_pd(1023.0), _mm_max_pd(_mm_set1_pd(-1024.0), v));
    const __m128d low = _mm_cvtepi32_pd(_mm_set_epi32(0, 0, p.sy - 1, p.sx - 1));
    const __m128d high = _mm_add_pd(low, _mm_set1_pd(3.0));
    if (_mm_movemask_pd(_mm_or_pd(_mm_cmplt_pd(v, low), _mm_cmpgt_pd(v, high)))) return;
    x = _mm_cvtsd_f64(v);
    y = _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
  }
#else
  double irx = clampd((double)p.raw1 * scale, lo, 32767.0);
  double iry = clampd((double)p.raw2 * scale, lo, 32767.0);
  double x = clampd(f * irx + (s32)cr(24) * (1.0 / 65536.0), -1024.0, 1023.0);
  double y = clampd(f * iry + (s32)cr(25) * (1.0 / 65536.0), -1024.0, 1023.0);
  if ((x < p.sx - 1) | (x > p.sx + 2) | (y < p.sy - 1) | (y > p.sy + 2)) return;
#endif
  gte_hproj = (f32)h;

  const u32 key = p.key;
  f32 w = divides ? (f32)d : 0.0f;
  u32 now = P->vblank_count;
  u32 hits = 0;
#ifdef __SSE2__
  {
    const __m128i k = _mm_set1_epi32((int)key);
    const __m128i a = _mm_cmpeq_epi32(_mm_load_si128((const __m128i *)b->key), k);
    const __m128i c = _mm_cmpeq_epi32(_mm_load_si128((const __m128i *)b->key + 1), k);
    hits = (u32)_mm_movemask_ps(_mm_castsi128_ps(a)) | (u32)_mm_movemask_ps(_mm_castsi128_ps(c)) << 4;
  }
#else
  for (int i = 0; i < PC_WAYS; i++) hits |= (u32)(b->key[i] == key) << i;
#endif
  int slot = -1;
  for (u32 m = hits; m && slot < 0; m &= m - 1) {
    int i = __builtin_ctz(m);
    if (b->e[i].identity == id) slot = i;
  }
  for (u32 m = hits; m && slot < 0; m &= m - 1) {
    int i = __builtin_ctz(m);
    const PreciseEntry &e = b->e[i];
    if (now - e.field <= PC_MAX_AGE && 19 * w < 20 * e.depth && 19 * e.depth < 20 * w) slot = i;
  }
  if (slot < 0) {
    slot = 0;
    for (int i = 1; i < PC_WAYS; i++)
      if (b->seq[i] < b->seq[slot]) slot = i;
  }

  b->seq[slot] = ++prec_seq;
  b->key[slot] = key;
  PreciseEntry &e = b->e[slot];
  e.field = now;
  e.identity = id;
  e.x = (f32)x;
  e.y = (f32)y;
  e.depth = w;
  e.view_x = (f32)view_x;
  e.view_y = (f32)view_y;
  e.src_xy = dr(2 * n);
  e.src_z = (u16)dr(2 * n + 1);
}

static inline bool pc_live(const PreciseBucket *b, int i, u32 word, u32 now) {
  return b->seq[i] != 0 && b->key[i] == word && now - b->e[i].field <= PC_MAX_AGE;
}

int gte_precise_all(u32 word, PreciseCandidate out[8]) {
  gte_prec_lookups++;
  if (!pc) return 0;
  const PreciseBucket *b = &pc[pc_bucket(word)];
  u32 now = P->vblank_count;
  u32 seqs[PC_WAYS];
  int count = 0;
  for (int i = 0; i < PC_WAYS; i++) {
    if (!pc_live(b, i, word, now)) continue;
    const PreciseEntry &e = b->e[i];
    // Newest first; an equal number keeps the earlier-found answer first.
    int at = count;
    while (at > 0 && seqs[at - 1] < b->seq[i]) {
      seqs[at] = seqs[at - 1];
      out[at] = out[at - 1];
      at--;
    }
    seqs[at] = b->seq[i];
    out[at] = {e.x, e.y, e.depth, e.identity, e.view_x, e.view_y, (s16)e.src_xy, (s16)(e.src_xy >> 16), (s16)e.src_z};
    count++;
  }
  if (count) gte_prec_hits++;
  return count;
}

int gte_precise(u32 word, f32 *x, f32 *y, f32 *depth, u32 *identity) {
  gte_prec_lookups++;
  if (!pc) return 0;
  const PreciseBucket *b = &pc[pc_bucket(word)];
  u32 now = P->vblank_count;
  int bi = -1;
  for (int i = 0; i < PC_WAYS; i++)
    if (pc_live(b, i, word, now) && (bi < 0 || b->seq[i] > b->seq[bi])) bi = i;
  if (bi < 0) return 0;
  gte_prec_hits++;
  const PreciseEntry *best = &b->e[bi];
  *x = best->x;
  *y = best->y;
  *depth = best->depth;
  *identity = best->identity;
  return 1;
}

// ---- perspective transformation -------------------------------------------

// The projection as the floating-point redo needs it. The redo comes after
// the command's integer work: start fetching the cache line and the
// occurrence slot it will need now.
static inline void projection_out(int n, s32 sx, s32 sy, s64 r1, s64 r2, s64 r3, Projection *out) {
  const u32 key = dr(14);
  const u32 idh = vsrc[n] ? identity_hash(vsrc[n], dr(2 * n), (u16)dr(2 * n + 1)) : 0;
  *out = Projection{n, sx, sy, key, r1, r2, r3, idh};
  if (pc_table()) __builtin_prefetch(&pc[pc_bucket(key)], 1);
  if (idh) __builtin_prefetch(&occ[(idh * 0x9E3779B1u) >> 17], 1);
}

__attribute__((noinline)) static void rtp(int n, bool last, Projection *out) {
  const u32 *cw = P->gte.ctrl;
  const s32 vx = lo16(dr(2 * n)), vy = hi16(dr(2 * n)), vz = lo16(dr(2 * n + 1));
  const int shift = sf ? 12 : 0;
  raw[1] = mac_row(1, (s32)cw[5], lo16(cw[0]), hi16(cw[0]), lo16(cw[1]), vx, vy, vz);
  raw[2] = mac_row(2, (s32)cw[6], hi16(cw[1]), lo16(cw[2]), hi16(cw[2]), vx, vy, vz);
  raw[3] = mac_row(3, (s32)cw[7], lo16(cw[3]), hi16(cw[3]), lo16(cw[4]), vx, vy, vz);
  set_mac(1, raw[1] >> shift);
  set_mac(2, raw[2] >> shift);
  set_mac(3, raw[3] >> shift);
  set_ir(1, (s32)dr(25), lm);
  set_ir(2, (s32)dr(26), lm);

  // IR3's flag and the depth come from the sum before the sf shift.
  s64 z = raw[3] >> 12;
  if (z < -0x8000 || z > 0x7FFF) flag |= 1u << 22;
  s32 m3 = (s32)dr(27);
  s32 lo = lm ? 0 : -0x8000;
  dr(11) = (u32)(m3 < lo ? lo : m3 > 0x7FFF ? 0x7FFF : m3);

  u32 sz;
  if (z < 0) {
    sz = 0;
    flag |= F_SZ;
  } else if (z > 0xFFFF) {
    sz = 0xFFFF;
    flag |= F_SZ;
  } else {
    sz = (u32)z;
  }
  dr(16) = dr(17);
  dr(17) = dr(18);
  dr(18) = dr(19);
  dr(19) = sz;

  u32 h = (u16)cr(26);
  u32 q;
  if (h < sz * 2) {
    int zl = __builtin_clz(sz) - 16;
    u32 d = sz << zl;
    u32 u = unr.v[(d - 0x7FC0) >> 7] + 0x101;
    d = (0x2000080 - d * u) >> 8;
    d = (u * d + 0x80) >> 8;
    u64 qq = ((u64)(h << zl) * d + 0x8000) >> 16;
    q = qq > 0x1FFFF ? 0x1FFFF : (u32)qq;
  } else {
    flag |= F_DIV;
    q = 0x1FFFF;
  }

  s64 mac0 = (s64)q * ir(1) + (s32)cr(24);
  mac0_check(mac0);
  s64 sx = mac0 >> 16;
  if (sx < -1024 || sx > 1023) {
    sx = sx < -1024 ? -1024 : 1023;
    flag |= F_SX;
  }
  mac0 = (s64)q * ir(2) + (s32)cr(25);
  mac0_check(mac0);
  s64 sy = mac0 >> 16;
  if (sy < -1024 || sy > 1023) {
    sy = sy < -1024 ? -1024 : 1023;
    flag |= F_SY;
  }
  dr(24) = (u32)mac0;
  dr(12) = dr(13);
  dr(13) = dr(14);
  dr(14) = (u32)sy << 16 | ((u32)sx & 0xFFFF);
  gte_rtp_total++;

  if (last) {
    mac0 = (s64)q * lo16(cr(27)) + (s32)cr(28);
    mac0_check(mac0);
    dr(24) = (u32)mac0;
    s64 i0 = mac0 >> 12;
    if (i0 < 0 || i0 > 0x1000) {
      i0 = i0 < 0 ? 0 : 0x1000;
      flag |= F_IR0;
    }
    dr(8) = (u32)i0;
  }

  projection_out(n, (s32)sx, (s32)sy, raw[1], raw[2], raw[3], out);
}

// Camera constants of one perspective command, read once for its vertices.
struct Camera {
  s64 r11, r12, r13, r21, r22, r23, r31, r32, r33;
  s64 tx, ty, tz;  // translation x 0x1000
  s64 ofx, ofy, dqa, dqb;
  u32 h;
  s32 lo;  // IR floor: 0 with lm
  int shift;
  bool fast;  // every translation below 2^30: no MAC1-3 sum can overflow
};

static inline void camera_load(Camera &c) {
  const u32 *cw = P->gte.ctrl;
  c.r11 = lo16(cw[0]), c.r12 = hi16(cw[0]), c.r13 = lo16(cw[1]);
  c.r21 = hi16(cw[1]), c.r22 = lo16(cw[2]), c.r23 = hi16(cw[2]);
  c.r31 = lo16(cw[3]), c.r32 = hi16(cw[3]), c.r33 = lo16(cw[4]);
  s64 tx = (s32)cw[5], ty = (s32)cw[6], tz = (s32)cw[7];
  c.fast = ((u64)(tx + (1LL << 30)) | (u64)(ty + (1LL << 30)) | (u64)(tz + (1LL << 30))) < (1ULL << 31);
  c.tx = tx * 0x1000, c.ty = ty * 0x1000, c.tz = tz * 0x1000;
  c.ofx = (s32)cw[24], c.ofy = (s32)cw[25];
  c.dqa = lo16(cw[27]), c.dqb = (s32)cw[28];
  c.h = (u16)cw[26];
  c.lo = lm ? 0 : -0x8000;
  c.shift = sf ? 12 : 0;
}

// The common projection: nothing saturates but, at most, IR3 from a depth
// past 0x7FFF and IR0. A handful of range tests prove it; anything else is left
// untouched for rtp, which goes step by step. Returns whether it was done.
static inline bool rtp_fast(const Camera &c, int n, bool last, Projection *out) {
  u32 *d = P->gte.data;
  const u32 w0 = d[2 * n], w1 = d[2 * n + 1];
  const s64 vx = (s16)w0, vy = (s16)(w0 >> 16), vz = (s16)w1;
  const s64 r1 = c.tx + c.r11 * vx + c.r12 * vy + c.r13 * vz;
  const s64 r2 = c.ty + c.r21 * vx + c.r22 * vy + c.r23 * vz;
  const s64 r3 = c.tz + c.r31 * vx + c.r32 * vy + c.r33 * vz;
  const s32 m1 = (s32)(r1 >> c.shift), m2 = (s32)(r2 >> c.shift), m3 = (s32)(r3 >> c.shift);
  const s64 z = r3 >> 12;
  const u32 span = 0x7FFF - (u32)c.lo;
  // IR1 and IR2 in range, SZ3 in range and large enough for the division.
  if (((u32)m1 - (u32)c.lo > span) | ((u32)m2 - (u32)c.lo > span) | ((u64)z > 0xFFFF) | (c.h >= 2 * (u32)z))
    return false;
  const u32 sz = (u32)z;
  const int zl = __builtin_clz(sz) - 16;
  u32 dv = sz << zl;
  const u32 u = unr.v[(dv - 0x7FC0) >> 7] + 0x101;
  dv = (0x2000080 - dv * u) >> 8;
  dv = (u * dv + 0x80) >> 8;
  u64 qq = ((u64)(c.h << zl) * dv + 0x8000) >> 16;
  const s64 q = qq > 0x1FFFF ? 0x1FFFF : (s64)qq;
  // A screen coordinate inside +-1024 also keeps MAC0 inside 32 bits.
  const s64 sx = (q * m1 + c.ofx) >> 16;
  s64 mac0 = q * m2 + c.ofy;
  const s64 sy = mac0 >> 16;
  bool bad = ((u64)(sx + 1024) > 2047) | ((u64)(sy + 1024) > 2047);
  s64 i0 = 0;
  if (last) {
    mac0 = q * c.dqa + c.dqb;
    bad |= (u64)(mac0 + 0x80000000LL) > 0xFFFFFFFFull;
    i0 = mac0 >> 12;
  }
  if (bad) return false;
  if (last) {
    // The depth-cue factor saturates often (far and near planes): cheaply.
    flag |= (u32)((u64)i0 > 0x1000) << 12;
    i0 = i0 < 0 ? 0 : i0 > 0x1000 ? 0x1000 : i0;
  }

  raw[1] = r1, raw[2] = r2, raw[3] = r3;
  d[25] = (u32)m1, d[26] = (u32)m2, d[27] = (u32)m3;
  d[9] = (u32)m1, d[10] = (u32)m2;
  d[11] = (u32)(m3 < c.lo ? c.lo : m3 > 0x7FFF ? 0x7FFF : m3);
  flag |= (u32)(sz > 0x7FFF) << 22;
  d[16] = d[17], d[17] = d[18], d[18] = d[19], d[19] = sz;
  d[24] = (u32)mac0;
  if (last) d[8] = (u32)i0;
  d[12] = d[13], d[13] = d[14];
  d[14] = (u32)sy << 16 | ((u32)sx & 0xFFFF);
  gte_rtp_total++;
  projection_out(n, (s32)sx, (s32)sy, r1, r2, r3, out);
  return true;
}

static inline void rtp_any(const Camera &c, int n, bool last, Projection *out) {
  if (!c.fast || !rtp_fast(c, n, last, out)) rtp(n, last, out);
}

// ---- commands -------------------------------------------------------------

static void cmd_nclip(void) {
  s64 x0 = lo16(dr(12)), y0 = hi16(dr(12));
  s64 x1 = lo16(dr(13)), y1 = hi16(dr(13));
  s64 x2 = lo16(dr(14)), y2 = hi16(dr(14));
  s64 v = x0 * y1 + x1 * y2 + x2 * y0 - x0 * y2 - x1 * y0 - x2 * y1;
  mac0_check(v);
  dr(24) = (u32)v;
}

static void cmd_op(void) {
  int shift = sf ? 12 : 0;
  s64 d1 = lo16(cr(0)), d2 = lo16(cr(2)), d3 = lo16(cr(4));
  s64 i1 = ir(1), i2 = ir(2), i3 = ir(3);
  set_mac(1, (d2 * i3 - d3 * i2) >> shift);
  set_mac(2, (d3 * i1 - d1 * i3) >> shift);
  set_mac(3, (d1 * i2 - d2 * i1) >> shift);
  ir_from_mac();
}

static void cmd_mvmva(u32 word) {
  const u32 *cw = P->gte.ctrl;
  int mx = (word >> 17) & 3, vx = (word >> 15) & 3, tx = (word >> 13) & 3;
  s32 m11, m12, m13, m21, m22, m23, m31, m32, m33;
  if (mx == 3) {
    s32 r = (s32)(dr(6) & 0xFF);
    s32 r13 = lo16(cw[1]), r22 = lo16(cw[2]);
    m11 = -r << 4, m12 = r << 4, m13 = ir(0);
    m21 = m22 = m23 = r13;
    m31 = m32 = m33 = r22;
  } else {
    const u32 *b = cw + mx * 8;
    m11 = lo16(b[0]), m12 = hi16(b[0]), m13 = lo16(b[1]), m21 = hi16(b[1]), m22 = lo16(b[2]);
    m23 = hi16(b[2]), m31 = lo16(b[3]), m32 = hi16(b[3]), m33 = lo16(b[4]);
  }
  s32 x, y, z;
  if (vx == 3) {
    x = ir(1), y = ir(2), z = ir(3);
  } else {
    x = lo16(dr(2 * vx)), y = hi16(dr(2 * vx)), z = lo16(dr(2 * vx + 1));
  }
  s64 t1 = 0, t2 = 0, t3 = 0;
  if (tx != 3) {
    const u32 *t = cw + (tx == 0 ? 5 : tx == 1 ? 13 : 21);
    t1 = (s32)t[0], t2 = (s32)t[1], t3 = (s32)t[2];
  }
  int shift = sf ? 12 : 0;
  if (((u64)(t1 + (1LL << 30)) | (u64)(t2 + (1LL << 30)) | (u64)(t3 + (1LL << 30))) < (1ULL << 31)) {
    // See mac_row: no partial sum can overflow.
    raw[1] = t1 * 0x1000 + (s64)m11 * x + (s64)m12 * y + (s64)m13 * z;
    raw[2] = t2 * 0x1000 + (s64)m21 * x + (s64)m22 * y + (s64)m23 * z;
    raw[3] = t3 * 0x1000 + (s64)m31 * x + (s64)m32 * y + (s64)m33 * z;
  } else {
    raw[1] = mac_row(1, t1, m11, m12, m13, x, y, z);
    raw[2] = mac_row(2, t2, m21, m22, m23, x, y, z);
    raw[3] = mac_row(3, t3, m31, m32, m33, x, y, z);
  }
  set_mac(1, raw[1] >> shift);
  set_mac(2, raw[2] >> shift);
  set_mac(3, raw[3] >> shift);
  ir_from_mac();
}

static void cmd_sqr(void) {
  int shift = sf ? 12 : 0;
  for (int n = 1; n <= 3; n++) set_mac(n, ((s64)ir(n) * ir(n)) >> shift);
  ir_from_mac();
}

static void cmd_avsz(s32 zsf, u32 sum) {
  s64 v = (s64)zsf * sum;
  mac0_check(v);
  dr(24) = (u32)v;
  s64 otz = v >> 12;
  if (otz < 0 || otz > 0xFFFF) {
    otz = otz < 0 ? 0 : 0xFFFF;
    flag |= F_SZ;
  }
  dr(7) = (u32)otz;
}

static void cmd_gpf(void) {
  int shift = sf ? 12 : 0;
  s64 i0 = ir(0);
  for (int n = 1; n <= 3; n++) set_mac(n, (ir(n) * i0) >> shift);
  color_push();
}

static void cmd_gpl(void) {
  int shift = sf ? 12 : 0;
  s64 i0 = ir(0);
  for (int n = 1; n <= 3; n++) {
    s64 s = acc(0, (s64)(s32)dr(24 + n) << shift, n);
    s = acc(s, ir(n) * i0, n);
    set_mac(n, s >> shift);
  }
  color_push();
}

static void cmd_intpl(void) {
  int shift = sf ? 12 : 0;
  for (int n = 1; n <= 3; n++) {
    raw[n] = (s64)ir(n) << 12;
    set_mac(n, raw[n] >> shift);
  }
  depth_cue();
  color_push();
}

// A finished projection: its precise copy, and the speed effects' capture.
static inline void projected(const Projection &p) {
  precise_store(p);
  if (vit_gte_on.load(std::memory_order_relaxed))
    vit_rtp(&cr(0), p.raw1 / 4096.0, p.raw2 / 4096.0, p.raw3 / 4096.0, p.sx, p.sy);
}

void gte_command(u32 word) {
  flag = 0;
  sf = (word >> 19) & 1;
  lm = (word >> 10) & 1;
  switch (word & 0x3F) {
    case 0x01: {
      Camera c;
      camera_load(c);
      Projection p;
      rtp_any(c, 0, true, &p);
      projected(p);
      break;
    }
    case 0x06: cmd_nclip(); break;
    case 0x0C: cmd_op(); break;
    case 0x10: dpcs(dr(6)); break;
    case 0x11: cmd_intpl(); break;
    case 0x12: cmd_mvmva(word); break;
    case 0x13:
      normal_core(0);
      color_product();
      depth_cue();
      color_push();
      break;
    case 0x14:
      light_color();
      color_product();
      depth_cue();
      color_push();
      break;
    case 0x16:
      for (int n = 0; n < 3; n++) {
        normal_core(n);
        color_product();
        depth_cue();
        color_push();
      }
      break;
    case 0x1B:
      normal_core(0);
      color_product();
      color_push();
      break;
    case 0x1C:
      light_color();
      color_product();
      color_push();
      break;
    case 0x1E:
      normal_core(0);
      color_push();
      break;
    case 0x20:
      for (int n = 0; n < 3; n++) {
        normal_core(n);
        color_push();
      }
      break;
    case 0x28: cmd_sqr(); break;
    case 0x29:
      color_product();
      depth_cue();
      color_push();
      break;
    case 0x2A:
      for (int i = 0; i < 3; i++) dpcs(dr(20));
      break;
    case 0x2D: cmd_avsz(lo16(cr(29)), (u16)dr(17) + (u16)dr(18) + (u16)dr(19)); break;
    case 0x2E: cmd_avsz(lo16(cr(30)), (u16)dr(16) + (u16)dr(17) + (u16)dr(18) + (u16)dr(19)); break;
    case 0x30: {
      // The three integer projections first, so that the three cache lines
      // are fetched together; the floating-point redos then go in order.
      Camera c;
      camera_load(c);
      Projection p[3];
      rtp_any(c, 0, false, &p[0]);
      rtp_any(c, 1, false, &p[1]);
      rtp_any(c, 2, true, &p[2]);
      for (const Projection &q : p) projected(q);
      break;
    }
    case 0x3D: cmd_gpf(); break;
    case 0x3E: cmd_gpl(); break;
    case 0x3F:
      for (int n = 0; n < 3; n++) {
        normal_core(n);
        color_product();
        color_push();
      }
      break;
    default:
      // The console leaves FLAG alone on codes it does not know.
      return;
  }
  if (flag & F_ERROR_MASK) flag |= F_ERROR;
  cr(31) = flag;
}

// ---- register file --------------------------------------------------------

static inline u32 orgb(void) {
  u32 out = 0;
  for (int n = 1; n <= 3; n++) {
    s32 c = ir(n) >> 7;
    c = c < 0 ? 0 : c > 31 ? 31 : c;
    out |= (u32)c << (5 * (n - 1));
  }
  return out;
}

u32 gte_read_data(int reg) {
  reg &= 31;
  switch (reg) {
    case 1: case 3: case 5: case 8: case 9: case 10: case 11: return (u32)lo16(dr(reg));
    case 7: case 16: case 17: case 18: case 19: return dr(reg) & 0xFFFF;
    case 15: return dr(14);
    case 28: case 29: return orgb();
    default: return dr(reg);
  }
}

void gte_write_data(int reg, u32 value) {
  reg &= 31;
  switch (reg) {
    case 0: case 2: case 4:
      dr(reg) = value;
      vsrc[reg >> 1] = 0;
      break;
    case 15:
      dr(12) = dr(13);
      dr(13) = dr(14);
      dr(14) = value;
      break;
    case 28:
      dr(28) = value & 0x7FFF;
      dr(9) = (value & 31) << 7;
      dr(10) = ((value >> 5) & 31) << 7;
      dr(11) = ((value >> 10) & 31) << 7;
      break;
    case 29: case 31: break;
    case 30: {
      dr(30) = value;
      u32 v = (s32)value < 0 ? ~value : value;
      dr(31) = v ? (u32)__builtin_clz(v) : 32;
      break;
    }
    default: dr(reg) = value; break;
  }
}

static inline bool ctrl_is_short(int reg) {
  return reg == 4 || reg == 12 || reg == 20 || reg == 26 || reg == 27 || reg == 29 || reg == 30;
}

u32 gte_read_ctrl(int reg) {
  reg &= 31;
  return ctrl_is_short(reg) ? (u32)lo16(cr(reg)) : cr(reg);
}

void gte_write_ctrl(int reg, u32 value) {
  reg &= 31;
  if (reg < 8) vit_gte_dirty = 1;
  if (ctrl_is_short(reg)) {
    cr(reg) = (u32)lo16(value);
  } else if (reg == 31) {
    u32 f = value & 0x7FFFF000u;
    if (value & F_ERROR_MASK) f |= F_ERROR;
    cr(31) = f;
  } else {
    cr(reg) = value;
  }
}

void gte_vsrc(int reg, u32 addr) {
  if (reg == 0 || reg == 2 || reg == 4) vsrc[reg >> 1] = addr;
}

void gte_state(StateFn fn, int loading) {
  fn(&flag, 4);
  fn(&sf, 4);
  fn(&lm, 4);
  fn(raw, 32);
  fn(vsrc, 12);
  fn(&prec_seq, 4);
  if (loading) {
    if (pc) memset(pc, 0, sizeof(PreciseBucket) * PC_BUCKETS);
    memset(occ, 0, sizeof occ);
  }
}
