// Geometry coprocessor: the console's register file and command set, bit for
// bit, plus a floating-point shadow of every perspective projection that the
// GP0 decoder uses to draw exact vertices and to follow them across frames.
#include "graphics/gte.h"

#include <atomic>
#include <cstring>
#include <thread>
#ifdef __SSE2__
#include <immintrin.h>
#endif

#include "core/machine.h"
#include "graphics/effects.h"
#include "graphics/gpu.h"
#include "platform/plat.h"

std::atomic<int> vit_gte_on;
int vit_gte_dirty = 1;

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
alignas(16) static u32 vsrc[4];  // the fourth: room for a vector read

enum { PC_BUCKETS = 32768, PC_WAYS = 8, OCC_SIZE = 32768, OCC_PROBES = 64, PC_MAX_AGE = 4 };

// A bucket keeps in its first two cache lines all a store chooses its slot
// by: the keys, the identities, the slots' age order, and when and at what
// depth each was stored. Those two lines are fetched as soon as the screen
// word is known; the rest of the entry is only written by a store. A key is
// kept as the low 17 bits of its hash: the bucket is the high 15, and the
// hash is a bijection, so the two tell the word exactly.
struct PreciseEntry {
  f32 x, y, view_x, view_y;
  u32 src_xy, src_z;
};
// The slots oldest first, 3 bits each from the low end, kept XOR this value
// so that a zeroed bucket lists them 0 to 7: the order in which a fresh bucket
// fills. Ages are kept as an order rather than as numbers from a counter,
// which would wrap after 2^32 stores and then evict the newest entries.
constexpr u32 ORDER_ZERO = 0 | 1 << 3 | 2 << 6 | 3 << 9 | 4 << 12 | 5 << 15 | 6 << 18 | 7 << 21;
struct alignas(64) PreciseBucket {
  u32 identity[PC_WAYS];
  u16 tag[PC_WAYS];  // the key's hash, low 16 bits
  u32 order;         // XOR ORDER_ZERO
  u8 used;           // bit i: slot i was written since the cache was emptied
  u8 tag_hi;         // bit i: bit 16 of slot i's key hash
  u8 spare[10];
  u32 field[PC_WAYS];  // vertical-blank counter when stored
  f32 depth[PC_WAYS];  // 0 when the division overflowed
  PreciseEntry e[PC_WAYS];
};
static_assert(sizeof(PreciseBucket) == 320, "two header lines and three of entries");
// 10 MiB read at random: on large pages (allocated with the first projection;
// without memory the projections are simply not cached).
static PreciseBucket *pc;
static int pc_tried;
// What the cache keeper writes, or reads at every command, sits on lines of
// its own, so that the other thread's accesses nearby do not keep taking them
// away.
template <class T>
struct alignas(64) OwnLine {
  T v;
  char pad[64 - sizeof(T)];
};
static OwnLine<u32> prec_seq_line;
static u32 &prec_seq = prec_seq_line.v;  // stores so far (saved; nothing compares it)

static inline PreciseBucket *pc_table(void) {
  if (!pc && !pc_tried) {
    pc_tried = 1;
    pc = (PreciseBucket *)plat_big_table(sizeof(PreciseBucket) * PC_BUCKETS);
  }
  return pc;
}

// The header lines of a bucket, fetched ahead of its store.
static inline void pc_fetch(const PreciseBucket *tab, u32 bucket) {
  const char *b = (const char *)tab + bucket * sizeof(PreciseBucket);
  __builtin_prefetch(b, 1);
  __builtin_prefetch(b + 64, 1);
}

// The integer result of one projection, for its floating-point redo.
struct Projection {
  s64 raw1, raw2, raw3;
  s32 sx, sy;
  u32 key;  // the SXY word
};

// RTPT's three precise projections, computed in lanes beside the integer
// ones (a lane per vertex), and which of them disagree (bit n).
struct PreciseLanes {
#ifdef __SSE2__
  __m128 x, y, depth, view_x, view_y;
#endif
  f32 h;
  int disagree;
};

// Projections on their way into the cache, with the vertices whose
// occurrences they count, logged by the command in pages. A full page goes to
// the cache keeper, a thread of its own (where the machine has more than one
// processor), which plays the pages in order; anything that looks at the
// cache or saves it first waits for the keeper, then plays the page being
// filled: the same stores and counts in the same order, with the values of
// their time, so nothing can tell the difference. The commands no longer
// wait for the cache's memory (10 MiB read at random) nor do its work.
enum { LOG_SIZE = 64, LOG_PAGES = 32 };  // commands per page, pages
// A command's record: three lines, each value a column of four lanes (vertex
// n in lane n; RTPS uses lane 0), written whole with streaming stores as the
// lanes compute them, so the command never has to take a line back from the
// keeper that read it.
struct alignas(64) LogRecord {
  f32 x[4], y[4], depth[4], view_x[4];
  f32 view_y[4];
  u32 key[4];
  u32 idh[4];  // identity_hash of the vertex; 0: source unknown
  u32 src_xy[4];
  u32 src_z[4];
  u32 field, flips;  // the vertical blanks and flips of the time
  u32 count;         // vertices
  u32 store;         // bit n: vertex n is stored (else counted only: the redo disagreed)
  u32 bucket[4];     // of the key
  u32 home[4];       // the identity's first occurrence slot
};
static_assert(sizeof(LogRecord) == 192, "three lines");
struct alignas(64) PreciseLog {
  LogRecord rec[LOG_SIZE];
  int count;  // records, once handed to the keeper
};
static PreciseLog plog_pages[LOG_PAGES];
static PreciseLog *plog = plog_pages;  // the page being filled
static int plog_count;                 // its records (commands)
// Pages handed to the keeper and pages it played, counted from the start;
// the keeper plays page n from plog_pages[n % LOG_PAGES].
static OwnLine<std::atomic<u32>> plog_handed_line, plog_played_line;
static OwnLine<std::atomic<int>> keeper_asleep_line;
static std::atomic<u32> &plog_handed = plog_handed_line.v, &plog_played = plog_played_line.v;
static std::atomic<int> &keeper_asleep = keeper_asleep_line.v;
static int keeper;  // 0: not started yet, 1: running, -1: none could be started
static PlatThread *keeper_thread;  // runs for the life of the process
// The keeper sleeps on it once keeper_asleep is up. Each side writes its own
// word, then reads the other's (both in sequential order): either the
// keeper sees the new page and does not sleep, or the hand sees the keeper
// asleep and sets the event, whose flag stays up for a wait still to come.
// Not the C++ library's atomic wait: mingw-w64's could check the value,
// miss the notification and sleep for good.
static PlatEvent *keeper_go;
static bool keeper_wanted = true;

// Records are streamed past the caches for the keeper, and kept in them when
// the commands play their own pages (they read them back soon).
static inline bool log_streams(void) { return keeper > 0 && keeper_wanted; }

static inline void log_put(LogRecord *to, const void *columns) {
#ifdef __SSE2__
  const __m128i *from = (const __m128i *)columns;
  if (log_streams())
    for (int i = 0; i < 12; i++) _mm_stream_si128((__m128i *)to + i, _mm_loadu_si128(from + i));
  else
    for (int i = 0; i < 12; i++) _mm_store_si128((__m128i *)to + i, _mm_loadu_si128(from + i));
#else
  memcpy(to, columns, sizeof *to);
#endif
}

struct Occurrence {
  u32 id;
  u32 frame;
  u32 count;
};
alignas(64) static Occurrence occ[OCC_SIZE];  // the keeper's alone, as the cache is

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

static inline u32 &dr(int i) { return zel_mach->gte.data[i]; }
static inline u32 &cr(int i) { return zel_mach->gte.ctrl[i]; }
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

// The command's FLAG, bit 31 summing up the error bits.
static inline void flag_store(void) {
  if (flag & F_ERROR_MASK) flag |= F_ERROR;
  cr(31) = flag;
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

static inline u32 occ_home(u32 id) { return (id * 0x9E3779B1u) >> 17; }

// id: identity_hash of the vertex's address and data, s its occ_home; frame:
// the flips when it was projected.
static inline u32 vertex_identity(u32 id, u32 s, u32 frame) {
  u32 k = 0;
  for (int p = 0; p < OCC_PROBES; p++) {
    Occurrence &o = occ[(s + p) & (OCC_SIZE - 1)];
    if (o.frame != frame || o.id == 0) {
      o = {id, frame, 1};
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

static inline u32 pc_hash(u32 key) { return key * 0x9E3779B1u; }
static inline u32 pc_bucket(u32 key) { return pc_hash(key) >> 17; }

static inline double clampd(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// Bit i: slot i holds the key (a never written slot holds key 0).
static inline u32 pc_key_hits(const PreciseBucket *b, u32 key) {
  const u32 h = pc_hash(key);
#ifdef __SSE2__
  const __m128i eq = _mm_cmpeq_epi16(_mm_load_si128((const __m128i *)b->tag), _mm_set1_epi16((short)h));
  u32 hits = (u32)_mm_movemask_epi8(_mm_packs_epi16(eq, _mm_setzero_si128()));
#else
  u32 hits = 0;
  for (int i = 0; i < PC_WAYS; i++) hits |= (u32)(b->tag[i] == (u16)h) << i;
#endif
  hits &= ~(b->tag_hi ^ (0u - (h >> 16 & 1)));
  // An unwritten slot's zero tag stands for key 0 alone, not for every
  // bucket's word whose hash ends in zeros.
  return hits & (b->used | (key == 0 ? 0xFFu : 0u));
}

// Bit i: slot i holds the identity.
static inline u32 pc_identity_hits(const PreciseBucket *b, u32 id) {
#ifdef __SSE2__
  const __m128i k = _mm_set1_epi32((int)id);
  const __m128i lo = _mm_cmpeq_epi32(_mm_load_si128((const __m128i *)b->identity), k);
  const __m128i hi = _mm_cmpeq_epi32(_mm_load_si128((const __m128i *)b->identity + 1), k);
  return (u32)_mm_movemask_ps(_mm_castsi128_ps(lo)) | (u32)_mm_movemask_ps(_mm_castsi128_ps(hi)) << 4;
#else
  u32 hits = 0;
  for (int i = 0; i < PC_WAYS; i++) hits |= (u32)(b->identity[i] == id) << i;
  return hits;
#endif
}

// Bit i: slot i was stored at most PC_MAX_AGE fields before field, at a
// depth within 5% of w.
static inline u32 pc_recent_close(const PreciseBucket *b, u32 field, f32 w) {
#ifdef __SSE2__
  // Unsigned age <= PC_MAX_AGE, as signed compares with the top bit flipped.
  const __m128i top = _mm_set1_epi32((int)0x80000000u), now = _mm_set1_epi32((int)field);
  const __m128i limit = _mm_set1_epi32((int)(0x80000000u + PC_MAX_AGE));
  const __m128 w19 = _mm_set1_ps(19 * w), w20 = _mm_set1_ps(20 * w);
  u32 bits = 0;
  for (int half = 0; half < 2; half++) {
    const __m128i age = _mm_xor_si128(_mm_sub_epi32(now, _mm_load_si128((const __m128i *)b->field + half)), top);
    const __m128 d = _mm_load_ps(b->depth + 4 * half);
    const __m128 ok = _mm_andnot_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(age, limit)),
                                    _mm_and_ps(_mm_cmplt_ps(w19, _mm_mul_ps(_mm_set1_ps(20), d)),
                                               _mm_cmplt_ps(_mm_mul_ps(_mm_set1_ps(19), d), w20)));
    bits |= (u32)_mm_movemask_ps(ok) << 4 * half;
  }
  return bits;
#else
  u32 bits = 0;
  for (int i = 0; i < PC_WAYS; i++)
    bits |= (u32)(field - b->field[i] <= PC_MAX_AGE && 19 * w < 20 * b->depth[i] && 19 * b->depth[i] < 20 * w) << i;
  return bits;
#endif
}

// Vertex n of a log record under the vertex identity id. The slot is chosen
// from the header lines alone and without a branch, so that the stores of a
// page run side by side.
static inline void pc_insert(PreciseBucket *tab, const LogRecord &R, int n, u32 id) {
  const u32 key = R.key[n], field = R.field;
  const f32 depth = R.depth[n];
  PreciseBucket *b = &tab[R.bucket[n]];
  const u32 hits = pc_key_hits(b, key);
  u32 order = b->order ^ ORDER_ZERO;
  // The slot an entry of the key already holds: the same vertex first (a
  // model redrawn frame after frame: the usual case), else a recent one at a
  // close depth; else the oldest slot gives way.
  const u32 mine = hits & pc_identity_hits(b, id), close = hits & pc_recent_close(b, field, depth);
  const u32 slot = mine ? (u32)__builtin_ctz(mine) : close ? (u32)__builtin_ctz(close) : order & 7;
  // The slot leaves its place in the order and becomes the newest. Its place:
  // the lowest 3-bit field of order ^ (slot in every field) that is zero.
  const u32 x = order ^ slot * 0x249249u;
  const u32 at = (u32)__builtin_ctz(((x - 0x249249u) & ~x & 0x924924u) | 1u << 31) - 2;  // 3 x position
  order = (order & ((1u << at) - 1)) | (order >> at >> 3) << at | slot << 21;
  b->order = order ^ ORDER_ZERO;
  b->used |= 1u << slot;
  const u32 h = pc_hash(key);
  b->tag[slot] = (u16)h;
  b->tag_hi = (u8)((b->tag_hi & ~(1u << slot)) | (h >> 16 & 1) << slot);
  b->identity[slot] = id;
  b->field[slot] = field;
  b->depth[slot] = depth;
  PreciseEntry &e = b->e[slot];
  e.x = R.x[n];
  e.y = R.y[n];
  e.view_x = R.view_x[n];
  e.view_y = R.view_y[n];
  e.src_xy = R.src_xy[n];
  e.src_z = R.src_z[n];
  prec_seq++;
}

// Records are logged only while the cache exists.
static void plog_play(const PreciseLog &L, int count) {
  PreciseBucket *const tab = pc;
  for (int r = 0; r < count; r++) {
    // The lines of a record a few ahead, fetched while these are stored.
    if (r + 3 < count) {
      const LogRecord &A = L.rec[r + 3];
      for (u32 n = 0; n < A.count; n++) {
        pc_fetch(tab, A.bucket[n]);
        __builtin_prefetch(&occ[A.home[n]], 1);
      }
    }
    const LogRecord &R = L.rec[r];
    for (u32 n = 0; n < R.count; n++) {
      const u32 id = R.idh[n] ? vertex_identity(R.idh[n], R.home[n], R.flips) : 0;
      if (R.store >> n & 1) pc_insert(tab, R, (int)n, id);
    }
  }
}

// A short wait for the other side of the log.
static inline void plog_pause(int &spins) {
#ifdef __SSE2__
  _mm_pause();
#endif
  if (++spins > 4096) std::this_thread::yield();
}

static void keeper_run(void *) {
  u32 next = plog_played.load(std::memory_order_relaxed);
  for (;;) {
    // Pages come every few microseconds while a model is drawn: wait for
    // the next one awake a little while, then asleep.
    int spins = 0;
    while (plog_handed.load(std::memory_order_acquire) == next && spins < 2048) {
#ifdef __SSE2__
      _mm_pause();
#endif
      spins++;
    }
    if (plog_handed.load(std::memory_order_acquire) == next) {
      keeper_asleep.store(1);
      // A set left over from a page seen without sleeping only makes the
      // next sleep look again.
      if (plog_handed.load() == next) plat_event_wait(keeper_go);
      keeper_asleep.store(0, std::memory_order_relaxed);
      continue;
    }
    const PreciseLog &L = plog_pages[next % LOG_PAGES];
    plog_play(L, L.count);
    plog_played.store(++next, std::memory_order_release);
  }
}

// The full page goes to the keeper, or is played here without one.
static void plog_hand(void) {
  if (keeper == 0 && keeper_wanted) {
    if (plat_cpu_count() > 1 && (keeper_go = plat_event_new())) keeper_thread = plat_thread_start(keeper_run, nullptr);
    keeper = keeper_thread ? 1 : -1;
  }
  if (keeper < 0 || !keeper_wanted) {
    plog_play(*plog, plog_count);
    plog_count = 0;
    return;
  }
  plog->count = plog_count;
#ifdef __SSE2__
  _mm_sfence();  // the streaming stores before the page is handed
#endif
  const u32 handed = plog_handed.load(std::memory_order_relaxed) + 1;
  plog_handed.store(handed);
  if (keeper_asleep.load()) plat_event_set(keeper_go);
  // The next page is free once the keeper played what it held.
  int spins = 0;
  while (handed - plog_played.load(std::memory_order_acquire) >= LOG_PAGES) plog_pause(spins);
  plog = &plog_pages[handed % LOG_PAGES];
  plog_count = 0;
}

// Until the keeper has played every page handed to it.
static void plog_wait_keeper(void) {
  const u32 handed = plog_handed.load(std::memory_order_relaxed);
  int spins = 0;
  while (plog_played.load(std::memory_order_acquire) != handed) plog_pause(spins);
}

// Everything logged, in the cache: the keeper's pages, then the page being
// filled.
static void plog_drain(void) {
  plog_wait_keeper();
  plog_play(*plog, plog_count);
  plog_count = 0;
}

void gte_use_keeper(int on) {
  if (pc) plog_drain();
  keeper_wanted = on != 0;
}

// The lane forms (RTPT's three vertices at once) run where the processor
// has AVX2; the tests turn them off to compare them with the plain path.
static bool lanes_wanted = true;
static inline bool lanes_on(void) {
#ifdef __SSE2__
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && lanes_wanted;
#else
  return false;
#endif
}

void gte_use_lanes(int on) { lanes_wanted = on != 0; }

// Makes room in the log for a command's records before the lanes write
// them.
static inline void plog_room(void) {
  if (plog_count == LOG_SIZE) plog_hand();
}

template <int SF, int LM>
static void precise_redo(const Projection *p, const u32 *idh, int count) {
  const u32 *d = zel_mach->gte.data;
  if (pc_table()) {
    alignas(64) LogRecord rec = {};
    rec.field = zel_mach->vblank_count, rec.flips = gpu_flips, rec.count = (u32)count;
    for (int n = 0; n < count; n++) {
      gte_rtp_known += idh[n] != 0;
      rec.idh[n] = idh[n];
      rec.key[n] = p[n].key;
      rec.bucket[n] = pc_bucket(p[n].key);
      rec.home[n] = occ_home(idh[n]);
      rec.src_xy[n] = d[2 * n];
      rec.src_z[n] = (u16)d[2 * n + 1];
    }
    const double h = (u16)cr(26);
#ifdef __SSE2__
    const __m128d off = _mm_mul_pd(_mm_cvtepi32_pd(_mm_loadl_epi64((const __m128i *)&cr(24))), _mm_set1_pd(1.0 / 65536.0));
#endif
#pragma GCC unroll 1
    for (int n = 0; n < count; n++) {
      const Projection &q = p[n];
#ifdef __SSE2__
      // max and min return the value unless it is strictly beyond the bound,
      // exactly as clampd does (the value is never -0 nor NaN).
      const double dd = _mm_cvtsd_f64(_mm_min_sd(_mm_max_sd(_mm_set_sd((double)q.raw3 * (1.0 / 4096.0)), _mm_setzero_pd()),
                                                 _mm_set_sd(65535.0)));
#else
      const double dd = clampd((double)q.raw3 * (1.0 / 4096.0), 0.0, 65535.0);
#endif
      const bool divides = 2.0 * dd > h;
      const double f = divides ? h / dd : 1.9999847412109375;
      const double lo = LM ? 0.0 : -32768.0;
      // Scaling by 1.0 without sf leaves the value exactly as it is.
      const double scale = SF ? 1.0 / 4096.0 : 1.0;
#ifdef __SSE2__
      // x and y side by side. max(bound, v) and min(bound, v) return v unless
      // it is strictly beyond the bound, exactly as clampd does.
      const __m128d r = _mm_set_pd((double)q.raw2, (double)q.raw1);
      __m128d v = SF ? _mm_mul_pd(r, _mm_set1_pd(scale)) : r;
      v = _mm_min_pd(_mm_set1_pd(32767.0), _mm_max_pd(_mm_set1_pd(lo), v));
      v = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(f), v), off);
      v = _mm_min_pd(_mm_set1_pd(1023.0), _mm_max_pd(_mm_set1_pd(-1024.0), v));
      // SX - 1 and SY - 1 from the screen word's two halves, sign-extended.
      const __m128i sxy = _mm_cvtsi32_si128((int)q.key);
      const __m128d low = _mm_add_pd(_mm_cvtepi32_pd(_mm_srai_epi32(_mm_unpacklo_epi16(sxy, sxy), 16)), _mm_set1_pd(-1.0));
      const __m128d high = _mm_add_pd(low, _mm_set1_pd(3.0));
      if (_mm_movemask_pd(_mm_or_pd(_mm_cmplt_pd(v, low), _mm_cmpgt_pd(v, high)))) continue;
      const __m128 xy = _mm_cvtpd_ps(v);
      const __m128 view = _mm_cvtpd_ps(_mm_mul_pd(r, _mm_set1_pd(1.0 / 4096.0)));
      const f32 x = _mm_cvtss_f32(xy), y = _mm_cvtss_f32(_mm_shuffle_ps(xy, xy, 1));
      const f32 view_x = _mm_cvtss_f32(view), view_y = _mm_cvtss_f32(_mm_shuffle_ps(view, view, 1));
#else
      double irx = clampd((double)q.raw1 * scale, lo, 32767.0);
      double iry = clampd((double)q.raw2 * scale, lo, 32767.0);
      double xd = clampd(f * irx + (s32)cr(24) * (1.0 / 65536.0), -1024.0, 1023.0);
      double yd = clampd(f * iry + (s32)cr(25) * (1.0 / 65536.0), -1024.0, 1023.0);
      if ((xd < q.sx - 1) | (xd > q.sx + 2) | (yd < q.sy - 1) | (yd > q.sy + 2)) continue;
      const f32 x = (f32)xd, y = (f32)yd;
      const f32 view_x = (f32)((double)q.raw1 * (1.0 / 4096.0)), view_y = (f32)((double)q.raw2 * (1.0 / 4096.0));
#endif
      gte_hproj = (f32)h;
      rec.store |= 1u << n;
      rec.x[n] = x, rec.y[n] = y, rec.depth[n] = divides ? (f32)dd : 0.0f;
      rec.view_x[n] = view_x, rec.view_y[n] = view_y;
    }
    log_put(&plog->rec[plog_count++], &rec);
  }
  if (vit_gte_on.load(std::memory_order_relaxed)) {
    double x[3], y[3], z[3];
    s32 sx[3], sy[3];
    for (int n = 0; n < count; n++)
      x[n] = p[n].raw1 / 4096.0, y[n] = p[n].raw2 / 4096.0, z[n] = p[n].raw3 / 4096.0, sx[n] = p[n].sx, sy[n] = p[n].sy;
    gpu_fx.gte_projected(&cr(0), count, x, y, z, sx, sy);
  }
}

// Calls fn(slot) for the bucket's live entries of the word, newest first.
template <class Fn>
static inline void pc_each_live(u32 word, Fn fn) {
  const PreciseBucket *b = &pc[pc_bucket(word)];
  const u32 now = zel_mach->vblank_count, order = b->order ^ ORDER_ZERO, live = pc_key_hits(b, word) & b->used;
  for (int at = PC_WAYS - 1; at >= 0; at--) {
    const int i = (order >> 3 * at) & 7;
    if ((live >> i & 1) && now - b->field[i] <= PC_MAX_AGE && !fn(b, i)) return;
  }
}

int gte_precise_all(u32 word, PreciseCandidate out[8]) {
  gte_prec_lookups++;
  if (!pc) return 0;
  plog_drain();
  int count = 0;
  pc_each_live(word, [&](const PreciseBucket *b, int i) {
    const PreciseEntry &e = b->e[i];
    out[count++] = {e.x, e.y, b->depth[i], b->identity[i], e.view_x, e.view_y, (s16)e.src_xy, (s16)(e.src_xy >> 16), (s16)e.src_z};
    return true;
  });
  if (count) gte_prec_hits++;
  return count;
}

int gte_precise(u32 word, f32 *x, f32 *y, f32 *depth, u32 *identity) {
  gte_prec_lookups++;
  if (!pc) return 0;
  plog_drain();
  int found = 0;
  pc_each_live(word, [&](const PreciseBucket *b, int i) {
    const PreciseEntry &e = b->e[i];
    *x = e.x;
    *y = e.y;
    *depth = b->depth[i];
    *identity = b->identity[i];
    found = 1;
    return false;
  });
  gte_prec_hits += found;
  return found;
}

// ---- perspective transformation -------------------------------------------

// One projection step by step, every flag as it comes.
__attribute__((noinline)) static void rtp(int n, bool last, Projection *out) {
  const u32 *cw = zel_mach->gte.ctrl;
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

  *out = Projection{raw[1], raw[2], raw[3], (s32)sx, (s32)sy, dr(14)};
}

// Camera constants of one perspective command, read once for its vertices.
struct Camera {
  s64 r11, r12, r13, r21, r22, r23, r31, r32, r33;
  s64 tx, ty, tz;  // translation x 0x1000
  s64 ofx, ofy, dqa, dqb;
  u32 h;
  bool fast;  // every translation below 2^30: no MAC1-3 sum can overflow
};

static inline void camera_load(Camera &c) {
  const u32 *cw = zel_mach->gte.ctrl;
  c.r11 = lo16(cw[0]), c.r12 = hi16(cw[0]), c.r13 = lo16(cw[1]);
  c.r21 = hi16(cw[1]), c.r22 = lo16(cw[2]), c.r23 = hi16(cw[2]);
  c.r31 = lo16(cw[3]), c.r32 = hi16(cw[3]), c.r33 = lo16(cw[4]);
  s64 tx = (s32)cw[5], ty = (s32)cw[6], tz = (s32)cw[7];
  c.fast = ((u64)(tx + (1LL << 30)) | (u64)(ty + (1LL << 30)) | (u64)(tz + (1LL << 30))) < (1ULL << 31);
  c.tx = tx * 0x1000, c.ty = ty * 0x1000, c.tz = tz * 0x1000;
  c.ofx = (s32)cw[24], c.ofy = (s32)cw[25];
  c.dqa = lo16(cw[27]), c.dqb = (s32)cw[28];
  c.h = (u16)cw[26];
}

// The camera of the last perspective command and the control words it was
// read from (0-7, 24-28): read again only when they change, as a model's
// vertices share one camera. The words themselves are compared, since a
// quick-save load rewrites them without a register write.
static Camera cam;
static u32 cam_words[13];
static bool cam_read;

static inline const Camera &camera_now(void) {
  const u32 *cw = zel_mach->gte.ctrl;
#ifdef __SSE2__
  const __m128i *a = (const __m128i *)cw, *b = (const __m128i *)cam_words;
  __m128i x = _mm_or_si128(_mm_xor_si128(_mm_loadu_si128(a), _mm_loadu_si128(b)),
                           _mm_xor_si128(_mm_loadu_si128(a + 1), _mm_loadu_si128(b + 1)));
  x = _mm_or_si128(x, _mm_xor_si128(_mm_loadu_si128(a + 6), _mm_loadu_si128(b + 2)));
  const bool same = _mm_movemask_epi8(_mm_cmpeq_epi32(x, _mm_setzero_si128())) == 0xFFFF && cw[28] == cam_words[12];
#else
  const bool same = memcmp(cw, cam_words, 32) == 0 && memcmp(cw + 24, cam_words + 8, 20) == 0;
#endif
  if (!same || !cam_read) {
    memcpy(cam_words, cw, 32);
    memcpy(cam_words + 8, cw + 24, 20);
    camera_load(cam);
    cam_read = true;
  }
  return cam;
}

// One vertex through the common projection: nothing saturates but, at most,
// IR3 from a depth past 0x7FFF and IR0. A handful of range tests prove it;
// anything else is left to rtp, which goes step by step. No register is
// written here (raw only, which rtp writes again), so a command whose
// vertices are not all common redoes them all.
template <int SF, int LM>
static inline bool rtp_calc(const Camera &c, u32 w0, u32 w1, Projection &p, u32 &sz_out, u32 &q_out) {
  constexpr int shift = SF ? 12 : 0;
  constexpr u32 lo = LM ? 0 : (u32)-0x8000, span = 0x7FFF - lo;
  const s64 vx = (s16)w0, vy = (s16)(w0 >> 16), vz = (s16)w1;
  const s64 r1 = c.tx + c.r11 * vx + c.r12 * vy + c.r13 * vz;
  const s64 r2 = c.ty + c.r21 * vx + c.r22 * vy + c.r23 * vz;
  const s64 r3 = c.tz + c.r31 * vx + c.r32 * vy + c.r33 * vz;
  const s32 m1 = (s32)(r1 >> shift), m2 = (s32)(r2 >> shift);
  const s64 z = r3 >> 12;
  // IR1 and IR2 in range, SZ3 in range and large enough for the division.
  if (((u32)m1 - lo > span) | ((u32)m2 - lo > span) | ((u64)z > 0xFFFF) | (c.h >= 2 * (u32)z)) return false;
  const u32 sz = (u32)z;
  const int zl = __builtin_clz(sz) - 16;
  u32 dv = sz << zl;
  const u32 u = unr.v[(dv - 0x7FC0) >> 7] + 0x101;
  dv = (0x2000080 - dv * u) >> 8;
  dv = (u * dv + 0x80) >> 8;
  const u64 qq = ((u64)(c.h << zl) * dv + 0x8000) >> 16;
  const s64 q = qq > 0x1FFFF ? 0x1FFFF : (s64)qq;
  // A screen coordinate inside +-1024 also keeps MAC0 inside 32 bits.
  const s64 sx = (q * m1 + c.ofx) >> 16, sy = (q * m2 + c.ofy) >> 16;
  if (((u64)(sx + 1024) > 2047) | ((u64)(sy + 1024) > 2047)) return false;
  const u32 key = (u32)sy << 16 | ((u32)sx & 0xFFFF);
  // The last vertex's sums are the command's.
  raw[1] = r1, raw[2] = r2, raw[3] = r3;
  p = Projection{r1, r2, r3, (s32)sx, (s32)sy, key};
  sz_out = sz, q_out = (u32)q;
  return true;
}

#ifdef __SSE2__
// The reciprocal seeds widened to 32 bits, for the lanes' table reads.
static const struct UnrWide {
  u32 v[257];
  constexpr UnrWide() : v() {
    for (int i = 0; i <= 256; i++) v[i] = unr.v[i] + 0x101u;
  }
} unr_wide;

// rtp_calc for RTPT's three vertices at once, one vertex per 64-bit lane
// (the fourth repeats the third, so every lane test holds for it alike).
// Products are 32 x 32 -> 64 signed; where a shift right must be arithmetic
// only its low 32 bits are used, which a logical shift gives alike. Same
// answers as rtp_calc, checked against it by the tests.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // 256-bit values pass only between AVX2 functions
// One matrix row for the four lanes: t + a.x + b.y + c.z.
__attribute__((target("avx2"), always_inline)) static inline __m256i lanes_row(s64 t, s64 a, s64 b, s64 c, __m256i x,
                                                                              __m256i y, __m256i z) {
  return _mm256_add_epi64(
      _mm256_add_epi64(_mm256_set1_epi64x(t), _mm256_mul_epi32(_mm256_set1_epi64x(a), x)),
      _mm256_add_epi64(_mm256_mul_epi32(_mm256_set1_epi64x(b), y), _mm256_mul_epi32(_mm256_set1_epi64x(c), z)));
}
#pragma GCC diagnostic pop

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // 256-bit values pass only between AVX2 functions
// Signed 64-bit lanes below 2^51 to doubles, exactly: added into the
// mantissa of 1.5 x 2^52, which is then taken off.
__attribute__((target("avx2"), always_inline)) static inline __m256d lanes_to_double(__m256i v) {
  const __m256i magic = _mm256_set1_epi64x(0x4338000000000000LL);
  return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_add_epi64(v, magic)), _mm256_castsi256_pd(magic));
}
#pragma GCC diagnostic pop

// precise_redo's arithmetic for RTPT's three projections, one per lane, in
// the same operations and order, so every value comes out the same. r1-r3:
// the sums; mx, my: the screen MAC0s, whose upper bits are SX and SY.
template <int SF, int LM>
__attribute__((target("avx2"), always_inline)) static inline void redo3_lanes(__m256i r1i, __m256i r2i, __m256i r3i,
                                                                             __m256i mx, __m256i my, const Camera &c,
                                                                             PreciseLanes &pl) {
  const double h = c.h;
  const __m256d r1 = lanes_to_double(r1i), r2 = lanes_to_double(r2i), r3 = lanes_to_double(r3i);
  const __m256d dd = _mm256_min_pd(_mm256_max_pd(_mm256_mul_pd(r3, _mm256_set1_pd(1.0 / 4096.0)), _mm256_setzero_pd()),
                                   _mm256_set1_pd(65535.0));
  const __m256d hv = _mm256_set1_pd(h);
  const __m256d divides = _mm256_cmp_pd(_mm256_add_pd(dd, dd), hv, _CMP_GT_OQ);
  // Lanes that do not divide divide by 1 instead of 0 (their quotient is
  // dropped): no division by zero is ever raised.
  const __m256d f = _mm256_blendv_pd(_mm256_set1_pd(1.9999847412109375),
                                     _mm256_div_pd(hv, _mm256_blendv_pd(_mm256_set1_pd(1.0), dd, divides)), divides);
  const __m256d lo = _mm256_set1_pd(LM ? 0.0 : -32768.0), top = _mm256_set1_pd(32767.0);
  __m256d vx = SF ? _mm256_mul_pd(r1, _mm256_set1_pd(1.0 / 4096.0)) : r1;
  __m256d vy = SF ? _mm256_mul_pd(r2, _mm256_set1_pd(1.0 / 4096.0)) : r2;
  vx = _mm256_min_pd(top, _mm256_max_pd(lo, vx));
  vy = _mm256_min_pd(top, _mm256_max_pd(lo, vy));
  const __m256d ofx = _mm256_set1_pd((double)c.ofx * (1.0 / 65536.0)), ofy = _mm256_set1_pd((double)c.ofy * (1.0 / 65536.0));
  const __m256d left = _mm256_set1_pd(-1024.0), right = _mm256_set1_pd(1023.0);
  vx = _mm256_min_pd(right, _mm256_max_pd(left, _mm256_add_pd(_mm256_mul_pd(f, vx), ofx)));
  vy = _mm256_min_pd(right, _mm256_max_pd(left, _mm256_add_pd(_mm256_mul_pd(f, vy), ofy)));
  // SX - 1 and SY - 1 to SX + 2 and SY + 2; SX = MAC0 >> 16, exactly
  // floor(MAC0 / 65536).
  const __m256d unit = _mm256_set1_pd(1.0 / 65536.0), one = _mm256_set1_pd(1.0), three = _mm256_set1_pd(3.0);
  const __m256d lowx = _mm256_sub_pd(_mm256_floor_pd(_mm256_mul_pd(lanes_to_double(mx), unit)), one);
  const __m256d lowy = _mm256_sub_pd(_mm256_floor_pd(_mm256_mul_pd(lanes_to_double(my), unit)), one);
  const __m256d off_x = _mm256_or_pd(_mm256_cmp_pd(vx, lowx, _CMP_LT_OQ),
                                     _mm256_cmp_pd(vx, _mm256_add_pd(lowx, three), _CMP_GT_OQ));
  const __m256d off_y = _mm256_or_pd(_mm256_cmp_pd(vy, lowy, _CMP_LT_OQ),
                                     _mm256_cmp_pd(vy, _mm256_add_pd(lowy, three), _CMP_GT_OQ));
  pl.disagree = _mm256_movemask_pd(_mm256_or_pd(off_x, off_y));
  pl.h = (f32)h;
  pl.x = _mm256_cvtpd_ps(vx);
  pl.y = _mm256_cvtpd_ps(vy);
  pl.depth = _mm256_cvtpd_ps(_mm256_and_pd(dd, divides));
  pl.view_x = _mm256_cvtpd_ps(_mm256_mul_pd(r1, _mm256_set1_pd(1.0 / 4096.0)));
  pl.view_y = _mm256_cvtpd_ps(_mm256_mul_pd(r2, _mm256_set1_pd(1.0 / 4096.0)));
}

// RTPT whole, three vertices side by side: the common case (what rtp_calc
// accepts, for all three, and MAC0 inside 32 bits), its registers, its
// precise redo and its three log records. False, with nothing written,
// when the command is not that case.
template <int SF, int LM>
__attribute__((target("avx2"))) static bool rtpt_lanes(const Camera &c) {
  constexpr int shift = SF ? 12 : 0;
  constexpr s32 ir_lo = LM ? 0 : -0x8000;
  u32 *d = zel_mach->gte.data;
  const __m128i xy4 = _mm_setr_epi32((int)d[0], (int)d[2], (int)d[4], (int)d[4]);
  const __m128i z4 = _mm_and_si128(_mm_setr_epi32((int)d[1], (int)d[3], (int)d[5], (int)d[5]), _mm_set1_epi32(0xFFFF));
  const __m256i w0 = _mm256_cvtepu32_epi64(xy4), w1 = _mm256_cvtepu32_epi64(z4);
  // Each coordinate sign-extended into its lane's low 32 bits.
  const __m256i vx = _mm256_srai_epi32(_mm256_slli_epi32(w0, 16), 16);
  const __m256i vy = _mm256_srai_epi32(w0, 16);
  const __m256i vz = _mm256_srai_epi32(_mm256_slli_epi32(w1, 16), 16);
  const __m256i r1 = lanes_row(c.tx, c.r11, c.r12, c.r13, vx, vy, vz);
  const __m256i r2 = lanes_row(c.ty, c.r21, c.r22, c.r23, vx, vy, vz);
  const __m256i r3 = lanes_row(c.tz, c.r31, c.r32, c.r33, vx, vy, vz);
  const __m256i m1 = SF ? _mm256_srli_epi64(r1, 12) : r1, m2 = SF ? _mm256_srli_epi64(r2, 12) : r2;
  const __m256i low32 = _mm256_set1_epi64x(0xFFFFFFFF);
  // IR1 and IR2 in range: the low 32 bits, less the floor, below 2^16 (2^15
  // with lm).
  const __m256i lo = _mm256_set1_epi64x(LM ? 0 : 0x8000);
  __m256i bad = _mm256_and_si256(
      _mm256_or_si256(_mm256_srli_epi32(_mm256_add_epi32(m1, lo), LM ? 15 : 16),
                      _mm256_srli_epi32(_mm256_add_epi32(m2, lo), LM ? 15 : 16)),
      low32);
  // The depth inside 0 to 0xFFFF: the sum inside 0 to 2^28.
  bad = _mm256_or_si256(bad, _mm256_srli_epi64(r3, 28));
  const __m256i sz = _mm256_srli_epi64(r3, 12);
  const __m256i h = _mm256_set1_epi64x(c.h);
  // Large enough for the division: 2 x SZ3 > H.
  bad = _mm256_or_si256(bad, _mm256_andnot_si256(_mm256_cmpgt_epi64(_mm256_add_epi64(sz, sz), h), low32));
  if (!_mm256_testz_si256(bad, bad)) return false;
  // The leading zeros of the 16-bit depth from its exponent as a float.
  const __m256i e = _mm256_srli_epi64(_mm256_castps_si256(_mm256_cvtepi32_ps(sz)), 23);
  const __m256i zl = _mm256_sub_epi64(_mm256_set1_epi64x(142), e);
  __m256i dv = _mm256_sllv_epi64(sz, zl);
  alignas(32) u64 seed_at[4];
  _mm256_store_si256((__m256i *)seed_at, _mm256_srli_epi64(_mm256_sub_epi64(dv, _mm256_set1_epi64x(0x7FC0)), 7));
  const u32 u0 = unr_wide.v[seed_at[0]], u1 = unr_wide.v[seed_at[1]], u2 = unr_wide.v[seed_at[2]];
  const __m256i u = _mm256_setr_epi64x(u0, u1, u2, u2);
  // (0x2000080 - dv x u) wraps in 32 bits as the plain form's does.
  dv = _mm256_srli_epi32(_mm256_sub_epi32(_mm256_set1_epi64x(0x2000080), _mm256_mul_epu32(dv, u)), 8);
  dv = _mm256_srli_epi64(_mm256_add_epi64(_mm256_mul_epu32(u, dv), _mm256_set1_epi64x(0x80)), 8);
  __m256i q = _mm256_srli_epi64(
      _mm256_add_epi64(_mm256_mul_epu32(_mm256_sllv_epi64(h, zl), dv), _mm256_set1_epi64x(0x8000)), 16);
  const __m256i qmax = _mm256_set1_epi64x(0x1FFFF);
  q = _mm256_blendv_epi8(q, qmax, _mm256_cmpgt_epi64(q, qmax));
  const __m256i mx = _mm256_add_epi64(_mm256_mul_epi32(q, m1), _mm256_set1_epi64x(c.ofx));
  const __m256i my = _mm256_add_epi64(_mm256_mul_epi32(q, m2), _mm256_set1_epi64x(c.ofy));
  // A screen coordinate inside +-1024: MAC0 + 2^26 inside 0 to 2^27 (which
  // also keeps MAC0 inside 32 bits).
  const __m256i edge = _mm256_set1_epi64x(1 << 26);
  const __m256i out = _mm256_or_si256(_mm256_srli_epi64(_mm256_add_epi64(mx, edge), 27),
                                      _mm256_srli_epi64(_mm256_add_epi64(my, edge), 27));
  if (!_mm256_testz_si256(out, out)) return false;
  // The depth-cue factor of the last vertex; MAC0 must stay inside 32 bits.
  const s64 mac0 = (s64)_mm256_extract_epi64(q, 2) * c.dqa + c.dqb;
  if ((u64)(mac0 + 0x80000000LL) > 0xFFFFFFFFull) return false;

  // The common case: the registers.
  const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  const __m128i key4 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
      _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi64(mx, 16), _mm256_set1_epi64x(0xFFFF)),
                      _mm256_and_si256(my, _mm256_set1_epi64x(0xFFFF0000))),
      pick));
  const __m128i sz4 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(sz, pick));
  const s64 a1 = _mm256_extract_epi64(r1, 2), a2 = _mm256_extract_epi64(r2, 2), a3 = _mm256_extract_epi64(r3, 2);
  raw[1] = a1, raw[2] = a2, raw[3] = a3;
  const s32 i1 = (s32)(a1 >> shift), i2 = (s32)(a2 >> shift), i3 = (s32)(a3 >> shift);
  d[25] = (u32)i1, d[26] = (u32)i2, d[27] = (u32)i3;
  d[9] = (u32)i1, d[10] = (u32)i2;
  d[11] = (u32)(i3 < ir_lo ? ir_lo : i3 > 0x7FFF ? 0x7FFF : i3);
  const s64 i0 = mac0 >> 12;
  // IR0 saturates often (far and near planes); IR3's flag: a depth past
  // 0x7FFF.
  flag = (u32)((u64)i0 > 0x1000) << 12 |
         (u32)((_mm_movemask_ps(_mm_castsi128_ps(_mm_slli_epi32(sz4, 16))) & 7) != 0) << 22;
  d[24] = (u32)mac0;
  d[8] = (u32)(i0 < 0 ? 0 : i0 > 0x1000 ? 0x1000 : i0);
  // The depth and screen FIFOs whole: SZ0 takes SZ3, SXY3 (never written)
  // keeps what it holds.
  _mm_storeu_si128((__m128i *)(d + 16), _mm_insert_epi32(_mm_slli_si128(sz4, 4), (int)d[19], 0));
  _mm_storeu_si128((__m128i *)(d + 12), _mm_insert_epi32(key4, (int)d[15], 3));
  gte_rtp_total += 3;
  flag_store();

  // The precise redo and the log: room was made before.
  const int at = plog_count;
  PreciseLanes pl;
  redo3_lanes<SF, LM>(r1, r2, r3, mx, my, c, pl);
  if (pl.disagree != 7) gte_hproj = pl.h;
  // The identities, as identity_hash gives them, where the source is known.
  const __m128i addr = _mm_load_si128((const __m128i *)vsrc);
  __m128i ih = _mm_xor_si128(_mm_xor_si128(_mm_mullo_epi32(addr, _mm_set1_epi32((int)0x9E3779B1u)),
                                           _mm_mullo_epi32(xy4, _mm_set1_epi32((int)0x85EBCA77u))),
                             _mm_mullo_epi32(z4, _mm_set1_epi32((int)0xC2B2AE3Du)));
  const __m128i zero = _mm_setzero_si128();
  ih = _mm_or_si128(_mm_xor_si128(ih, _mm_srli_epi32(ih, 15)), _mm_srli_epi32(_mm_cmpeq_epi32(ih, zero), 31));
  ih = _mm_andnot_si128(_mm_cmpeq_epi32(addr, zero), ih);
  gte_rtp_known += 3 - __builtin_popcount(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(ih, zero))) & 7);
  // The command's record, a column at a time.
  const __m128i head = _mm_setr_epi32((int)zel_mach->vblank_count, (int)gpu_flips, 3, (int)(~pl.disagree & 7));
  const __m128i golden = _mm_set1_epi32((int)0x9E3779B1u);
  const __m128i bucket4 = _mm_srli_epi32(_mm_mullo_epi32(key4, golden), 17);
  const __m128i home4 = _mm_srli_epi32(_mm_mullo_epi32(ih, golden), 17);
  __m128i *to = (__m128i *)&plog->rec[at];
  if (log_streams()) {
    _mm_stream_ps((f32 *)to, pl.x), _mm_stream_ps((f32 *)(to + 1), pl.y), _mm_stream_ps((f32 *)(to + 2), pl.depth);
    _mm_stream_ps((f32 *)(to + 3), pl.view_x), _mm_stream_ps((f32 *)(to + 4), pl.view_y);
    _mm_stream_si128(to + 5, key4), _mm_stream_si128(to + 6, ih), _mm_stream_si128(to + 7, xy4);
    _mm_stream_si128(to + 8, z4), _mm_stream_si128(to + 9, head), _mm_stream_si128(to + 10, bucket4);
    _mm_stream_si128(to + 11, home4);
  } else {
    _mm_store_ps((f32 *)to, pl.x), _mm_store_ps((f32 *)(to + 1), pl.y), _mm_store_ps((f32 *)(to + 2), pl.depth);
    _mm_store_ps((f32 *)(to + 3), pl.view_x), _mm_store_ps((f32 *)(to + 4), pl.view_y);
    _mm_store_si128(to + 5, key4), _mm_store_si128(to + 6, ih), _mm_store_si128(to + 7, xy4);
    _mm_store_si128(to + 8, z4), _mm_store_si128(to + 9, head), _mm_store_si128(to + 10, bucket4);
    _mm_store_si128(to + 11, home4);
  }
  plog_count = at + 1;
  if (vit_gte_on.load(std::memory_order_relaxed)) {
    alignas(32) s64 v1[4], v2[4], v3[4];
    alignas(16) u32 k[4];
    _mm256_store_si256((__m256i *)v1, r1);
    _mm256_store_si256((__m256i *)v2, r2);
    _mm256_store_si256((__m256i *)v3, r3);
    _mm_store_si128((__m128i *)k, key4);
    double x[3], y[3], z[3];
    s32 sx[3], sy[3];
    for (int n = 0; n < 3; n++)
      x[n] = v1[n] / 4096.0, y[n] = v2[n] / 4096.0, z[n] = v3[n] / 4096.0, sx[n] = (s16)k[n], sy[n] = (s16)(k[n] >> 16);
    gpu_fx.gte_projected(&cr(0), 3, x, y, z, sx, sy);
  }
  return true;
}

#endif

// RTPS (N = 1) and RTPT (N = 3) for one sf and lm.
template <int N, int SF, int LM>
__attribute__((noinline)) static void cmd_rtp(void) {
  constexpr int shift = SF ? 12 : 0;
  constexpr s32 lo = LM ? 0 : -0x8000;
  plog_room();
  const Camera &c = camera_now();
#ifdef __SSE2__
  // RTPT's three vertices side by side where the processor has the lanes.
  if (N == 3 && c.fast && lanes_on() && pc_table() && rtpt_lanes<SF, LM>(c)) return;
#endif
  flag = 0;
  u32 *d = zel_mach->gte.data;
  u32 idh[N];
  for (int n = 0; n < N; n++) idh[n] = vsrc[n] ? identity_hash(vsrc[n], d[2 * n], (u16)d[2 * n + 1]) : 0;
  Projection p[N];
  u32 sz[N], q[N] = {};
  bool ok = c.fast;
#pragma GCC unroll 1
  for (int n = 0; n < N && ok; n++) ok = rtp_calc<SF, LM>(c, d[2 * n], d[2 * n + 1], p[n], sz[n], q[n]);
  // The depth-cue factor of the last vertex; MAC0 must stay inside 32 bits.
  const s64 mac0 = (s64)q[N - 1] * c.dqa + c.dqb;
  if (ok && (u64)(mac0 + 0x80000000LL) <= 0xFFFFFFFFull) {
    const s64 i0 = mac0 >> 12;
    const Projection &l = p[N - 1];
    const s32 m1 = (s32)(l.raw1 >> shift), m2 = (s32)(l.raw2 >> shift), m3 = (s32)(l.raw3 >> shift);
    d[25] = (u32)m1, d[26] = (u32)m2, d[27] = (u32)m3;
    d[9] = (u32)m1, d[10] = (u32)m2;
    d[11] = (u32)(m3 < lo ? lo : m3 > 0x7FFF ? 0x7FFF : m3);
    // IR0 saturates often (far and near planes): cheaply.
    u32 f = (u32)((u64)i0 > 0x1000) << 12;
    for (int n = 0; n < N; n++) f |= (sz[n] & 0x8000) << 7;  // IR3 flag: a depth past 0x7FFF
    flag = f;
    d[24] = (u32)mac0;
    d[8] = (u32)(i0 < 0 ? 0 : i0 > 0x1000 ? 0x1000 : i0);
    if (N == 1) {
      d[16] = d[17], d[17] = d[18], d[18] = d[19], d[19] = sz[0];
      d[12] = d[13], d[13] = d[14], d[14] = p[0].key;
    } else {
      d[16] = d[19], d[17] = sz[0], d[18] = sz[1], d[19] = sz[2];
      d[12] = p[0].key, d[13] = p[1].key, d[14] = p[2].key;
    }
    gte_rtp_total += N;
  } else {
    for (int n = 0; n < N; n++) rtp(n, n == N - 1, &p[n]);
  }
  flag_store();
  precise_redo<SF, LM>(p, idh, N);
}

template <int N>
static inline void cmd_rtp_any(u32 word) {
  switch ((word >> 18 & 2) | (word >> 10 & 1)) {
    case 0: return cmd_rtp<N, 0, 0>();
    case 1: return cmd_rtp<N, 0, 1>();
    case 2: return cmd_rtp<N, 1, 0>();
    default: return cmd_rtp<N, 1, 1>();
  }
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

// MVMVA's vector (IR when vx is 3) and translation (none when tx is 3).
static inline void mvmva_vector(int vx, s64 &x, s64 &y, s64 &z) {
  const u32 *d = zel_mach->gte.data;
  if (vx == 3)
    x = (s16)d[9], y = (s16)d[10], z = (s16)d[11];
  else
    x = lo16(d[2 * vx]), y = hi16(d[2 * vx]), z = lo16(d[2 * vx + 1]);
}

static inline const u32 *mvmva_translation(int tx) {
  static const u32 none[3] = {0, 0, 0};
  return tx == 3 ? none : zel_mach->gte.ctrl + 5 + 8 * tx;
}

// MACn and IRn from the three sums, then FLAG.
static inline void mvmva_out(s64 r1, s64 r2, s64 r3) {
  u32 *d = zel_mach->gte.data;
  const int shift = sf ? 12 : 0;
  raw[1] = r1, raw[2] = r2, raw[3] = r3;
  const u32 m1 = (u32)(r1 >> shift), m2 = (u32)(r2 >> shift), m3 = (u32)(r3 >> shift);
  d[25] = m1, d[26] = m2, d[27] = m3;
  const u32 lo = lm ? 0 : (u32)-0x8000, span = 0x7FFF - lo;
  if (((m1 - lo > span) | (m2 - lo > span) | (m3 - lo > span)) == 0) {
    d[9] = m1, d[10] = m2, d[11] = m3;
  } else {
    set_ir(1, (s32)m1, lm);
    set_ir(2, (s32)m2, lm);
    set_ir(3, (s32)m3, lm);
  }
  flag_store();
}

// A translation from 2^30, or the fourth matrix (made of other registers):
// every partial sum checked.
__attribute__((noinline)) static void mvmva_checked(u32 word) {
  const u32 *cw = zel_mach->gte.ctrl, *d = zel_mach->gte.data;
  const int mx = (word >> 17) & 3;
  u32 rows[5];
  const u32 *m = cw + mx * 8;
  if (mx == 3) {
    const u32 r = d[6] & 0xFF, r13 = cw[1] & 0xFFFF, r22 = cw[2] & 0xFFFF;
    rows[0] = ((0u - r) << 4 & 0xFFFF) | r << 20;
    rows[1] = (d[8] & 0xFFFF) | r13 << 16;
    rows[2] = r13 | r13 << 16;
    rows[3] = r22 | r22 << 16;
    rows[4] = r22;
    m = rows;
  }
  s64 vx, vy, vz;
  mvmva_vector((word >> 15) & 3, vx, vy, vz);
  const s32 x = (s32)vx, y = (s32)vy, z = (s32)vz;
  const u32 *tw = mvmva_translation((word >> 13) & 3);
  flag = 0;
  const s64 r1 = mac_row(1, (s32)tw[0], lo16(m[0]), hi16(m[0]), lo16(m[1]), x, y, z);
  const s64 r2 = mac_row(2, (s32)tw[1], hi16(m[1]), lo16(m[2]), hi16(m[2]), x, y, z);
  const s64 r3 = mac_row(3, (s32)tw[2], lo16(m[3]), hi16(m[3]), lo16(m[4]), x, y, z);
  mvmva_out(r1, r2, r3);
}

// The common case, straight from the registers.
__attribute__((noinline, aligned(64))) static void cmd_mvmva(u32 word) {
  const int mx = (word >> 17) & 3;
  const u32 *tw = mvmva_translation((word >> 13) & 3);
  const s64 t1 = (s32)tw[0], t2 = (s32)tw[1], t3 = (s32)tw[2];
  if (mx == 3 || ((u64)(t1 + (1LL << 30)) | (u64)(t2 + (1LL << 30)) | (u64)(t3 + (1LL << 30))) >= (1ULL << 31))
    return mvmva_checked(word);
  // See mac_row: no partial sum can overflow.
  const u32 *m = zel_mach->gte.ctrl + mx * 8;
  s64 x, y, z;
  mvmva_vector((word >> 15) & 3, x, y, z);
  flag = 0;
  mvmva_out(t1 * 0x1000 + lo16(m[0]) * x + hi16(m[0]) * y + lo16(m[1]) * z,
            t2 * 0x1000 + hi16(m[1]) * x + lo16(m[2]) * y + hi16(m[2]) * z,
            t3 * 0x1000 + lo16(m[3]) * x + hi16(m[3]) * y + lo16(m[4]) * z);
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

// The other commands.
__attribute__((noinline)) static void cmd_rest(u32 word) {
  flag = 0;
  switch (word & 0x3F) {
    case 0x06: cmd_nclip(); break;
    case 0x0C: cmd_op(); break;
    case 0x10: dpcs(dr(6)); break;
    case 0x11: cmd_intpl(); break;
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
  flag_store();
}

// The busiest commands go straight to their own functions. The entry points
// the guest's code calls most, and MVMVA, start on a cache line of their
// own: wherever the linker put them otherwise, the same loop of writes and
// commands took from one build to the next one time or another (MVMVA 7.5,
// 10 or up to 20 ns).
__attribute__((aligned(64))) void gte_command(u32 word) {
  sf = (word >> 19) & 1;
  lm = (word >> 10) & 1;
  switch (word & 0x3F) {
    case 0x01: return cmd_rtp_any<1>(word);
    case 0x12: return cmd_mvmva(word);
    case 0x30: return cmd_rtp_any<3>(word);
    default: return cmd_rest(word);
  }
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

__attribute__((aligned(64))) u32 gte_read_data(int reg) {
  reg &= 31;
  switch (reg) {
    case 1: case 3: case 5: case 8: case 9: case 10: case 11: return (u32)lo16(dr(reg));
    case 7: case 16: case 17: case 18: case 19: return dr(reg) & 0xFFFF;
    case 15: return dr(14);
    case 28: case 29: return orgb();
    default: return dr(reg);
  }
}

__attribute__((aligned(64))) void gte_write_data(int reg, u32 value) {
  reg &= 31;
  // Most words are plain: no table jump on the register number for them.
  // The three vertex words (0, 2, 4) also forget their source; the spare
  // fourth slot takes the clear for the others.
  if (((0xF0008000u >> reg) & 1) == 0) {
    dr(reg) = value;
    vsrc[(0x15u >> reg) & 1 ? reg >> 1 : 3] = 0;
    return;
  }
  switch (reg) {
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
    case 30: {
      dr(30) = value;
      u32 v = (s32)value < 0 ? ~value : value;
      dr(31) = v ? (u32)__builtin_clz(v) : 32;
      break;
    }
    default: break;  // 29 and 31 are read-only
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
  // A load empties the cache: the records not played yet go with it (those
  // the keeper plays meanwhile are emptied with it).
  if (loading) {
    plog_wait_keeper();
    plog_count = 0;
  } else if (pc) {
    plog_drain();
  }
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
