// Surface effects while drawing: the depth and surface-code planes beside the
// higher-resolution copies, the powder-snow classifier, the repair of snow
// triangles' model positions, and deferred snow shading (only the pixels
// still visible at the end of a pass are shaded).
#include "enhance/fx.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/machine.h"
#include "enhance/arbres.h"
#include "enhance/ciel.h"
#include "enhance/lanes.h"
#include "enhance/snow.h"
#include "enhance/split.h"
#include "enhance/vit.h"
#include "graphics/gte.h"
#include "graphics/interp.h"
#include "graphics/pool.h"


TuneEntry fx_T[FT_N] = {
    {"gs", 7},        {"ga", 0.025f}, {"h1", 420},   {"p1", 0},      {"h2", 110},   {"p2", 0.06f},
    {"h3", 30},       {"p3", 0.16f},  {"h4", 10},    {"p4", 0.22f},  {"amb", 0.6f}, {"cs", 10},
    {"sd", 0.85f},    {"st", 0.5f},   {"sl", 0.985f}, {"si", 1},     {"exp", 1.01f}, {"lx", -0.4f},
    {"ly", -0.75f},   {"lz", 0.55f},  {"aor", 130},  {"aok", 0.5f},  {"fz0", 2500}, {"fzs", 9000},
    {"fmx", 0.35f},   {"emin", 80},   {"sco", 0.3f}, {"dbg", 0},     {"dbf", 0}};

double fx_now_ms(void) {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void fx_tune_apply(TuneEntry *t, int n, const char *text) {
  char buf[512];
  snprintf(buf, sizeof buf, "%s", text);  // at most 511 characters are used
  char *save = nullptr;
  for (char *item = strtok_r(buf, ",", &save); item; item = strtok_r(nullptr, ",", &save)) {
    char *eq = strchr(item, '=');
    if (!eq) continue;
    *eq = 0;
    for (int i = 0; i < n; i++)
      if (!strcmp(item, t[i].name)) t[i].v.store((float)atof(eq + 1), std::memory_order_relaxed);
  }
}

static void tune(void) {
  static std::atomic<int> done;
  if (done.exchange(1)) return;
  if (const char *e = getenv("FX_TUNE")) fx_tune_apply(fx_T, FT_N, e);
}

// ---- profiling (shared with the post pass) ---------------------------------

static int prof = -1;
static double pr_t0, pr_draw, pr_post;
static int pr_nd, pr_np;

static bool prof_on(void) {
  if (prof < 0) prof = getenv("FX_PROF") ? 1 : 0;
  return prof > 0;
}

// ---- the pass ---------------------------------------------------------------

// Per-pass copies of what the workers read: written before the pool job.
static int ps_snow, ps_dbg, ps_dbf_ok, ps_s;
static float ps_hproj, ps_emin, ps_sco, ps_light[3];
static u32 ps_vbl;

enum { BANDS = 32, BAND_MAX = 16384, CELL_COLS = 4096 };
// A band's deferred snow: its triangles, its box and its cell cache. Each
// band's words share no cache line with another's: its part bumps the count
// and widens the box triangle by triangle while other processors draw the
// other bands, and a line handed between processors costs hundreds of ns.
struct alignas(64) SnowBand {
  FxTri *ar;
  u32 *ck, *cv;
  int *cyc;
  // The cell cache cy_gen's numbers belong to, and the number of the last
  // scan that used it (shared by every form of the scan).
  const int *cy_of;
  int dn, bx0, by0, bx1, by1;
  int cy_gen;
};
static SnowBand sb[BANDS];

static struct {
  FxPlanes *pl;
  int x, y, w, h, s;
} clr;

static void zero_px(FxPlanes *pl, size_t o, int n) {
  memset(pl->depth + o, 0, sizeof(float) * n);
  memset(pl->code + o, 0, sizeof(u32) * n);
}

// The whole blocks of a row that its deferred clear covers.
static u64 cover_whole;

void fx_zero_row(FxPlanes *pl, int y, int x, int n) {
  if (n <= 0) return;
  size_t row = (size_t)y * 1024 * pl->scale;
  int b0 = (x + 63) >> 6, b1 = (x + n) >> 6;  // whole blocks b0 .. b1 - 1
  if (!pl->dirty || b0 >= b1) {
    zero_px(pl, row + x, n);
    return;
  }
  zero_px(pl, row + x, 64 * b0 - x);
  zero_px(pl, row + 64 * (size_t)b1, x + n - 64 * b1);
  u64 whole = (b1 - b0 == 64 ? ~0ull : ((1ull << (b1 - b0)) - 1)) << b0, bits = pl->dirty[y] & whole;
  pl->dirty[y] &= ~whole;
  if (pl->cover_row && pl->cover_row[y]) {
    // Where the row's clear waits (stale blocks lie there only), its blocks
    // need only be cleared then: they become stale and unwritten.
    const u64 later = whole & cover_whole;
    pl->stale[y] |= bits & later;
    bits &= ~later;
    u64 *c = pl->cover + (size_t)y * 16 * pl->scale;
    for (u64 m = later; m; m &= m - 1) c[__builtin_ctzll(m)] = 0;
  }
  // Runs of dirty blocks, each cleared at once.
  while (bits) {
    int b = __builtin_ctzll(bits);
    u64 rest = ~(bits >> b);  // never 0 unless every block is dirty
    int m = rest ? __builtin_ctzll(rest) : 64;
    bits = b + m >= 64 ? 0 : bits & (~0ull << (b + m));
    zero_px(pl, row + 64 * (size_t)b, 64 * m);
  }
}

// Everything may be written: the next clears clear it all.
static void all_dirty(FxPlanes *pl) {
  if (pl->dirty) memset(pl->dirty, 0xFF, sizeof(u64) * 512 * pl->scale);
}

// The in-between copy's planes are cleared by the drawing job itself: each
// part clears the rows of its own bands once it has drawn them, so the
// picture pays for no job of its own, the rows are still in the cache, and
// only what the drawing left unwritten is cleared (the picture's drawing
// covers nearly all of it).
static int clr_pending;

// The clear of n pixels of row y from column x waits: its whole blocks that
// may hold something move from dirty to stale, as a clear would take them
// out of dirty (the edges of the range are zeroed whatever they hold).
static void defer_row(FxPlanes *pl, int y, int x, int n) {
  int b0 = (x + 63) >> 6, b1 = (x + n) >> 6;
  if (n <= 0 || b0 >= b1) return;
  u64 whole = (b1 - b0 == 64 ? ~0ull : ((1ull << (b1 - b0)) - 1)) << b0;
  pl->stale[y] |= pl->dirty[y] & whole;
  pl->dirty[y] &= ~whole;
  cover_whole |= whole;
}

// Pixels of one row to zero, given block by block; a run going on into the
// next block is zeroed with it.
struct ZeroRuns {
  FxPlanes *pl;
  size_t row;
  int at, n;  // the run waiting to be zeroed
  void add(int x, int len) {
    if (n > 0 && at + n == x) {
      n += len;
      return;
    }
    flush();
    at = x, n = len;
  }
  void flush() {
    if (n > 0) zero_px(pl, row + at, n);
    n = 0;
  }
  void block(int b, u64 m) {  // m: the block's pixels to zero
    while (m) {
      int i = __builtin_ctzll(m);
      u64 rest = ~(m >> i);
      int len = rest ? __builtin_ctzll(rest) : 64 - i;
      add(64 * b + i, len);
      m = i + len >= 64 ? 0 : m & (~0ull << (i + len));
    }
  }
};

// The deferred clear of n pixels of row y from column x, its drawing done:
// the edges of the range, and its whole blocks that held something before,
// lose what nothing wrote since.
static inline void finish_row(FxPlanes *pl, int y, int x, int n) {
  if (n <= 0) return;
  const u64 *c = pl->cover + (size_t)y * 16 * pl->scale;
  ZeroRuns z = {pl, (size_t)y * 1024 * pl->scale, 0, 0};
  auto edge = [&](int x0, int x1) {  // pixels x0 .. x1 - 1, block by block
    for (int at = x0; at < x1; at = (at | 63) + 1) {
      const int end = std::min(x1, (at | 63) + 1);
      const u64 in = (~0ull << (at & 63)) & (~0ull >> (63 - ((end - 1) & 63)));
      z.block(at >> 6, in & ~c[at >> 6]);
    }
  };
  int b0 = (x + 63) >> 6, b1 = (x + n) >> 6;  // whole blocks b0 .. b1 - 1
  if (b0 >= b1) {
    edge(x, x + n);
    z.flush();
    return;
  }
  edge(x, 64 * b0);
  u64 whole = (b1 - b0 == 64 ? ~0ull : ((1ull << (b1 - b0)) - 1)) << b0, bits = pl->stale[y] & whole;
  pl->stale[y] &= ~whole;
  while (bits) {
    int b = __builtin_ctzll(bits);
    bits &= bits - 1;
    z.block(b, ~c[b]);
  }
  edge(64 * b1, x + n);
  z.flush();
}

void fx_clear_part(int part, int nparts) {
  if (!clr_pending) return;
  FxPlanes *pl = clr.pl;
  int s = clr.s, W = 1024 * s, H = 512 * s;
  int first = std::min(clr.w, W - clr.x);
  // Only the part's own rows are looked at; those of the rectangle are
  // the ones marked.
  const int R = PART_ROWS * s;
  for (int y0 = 0; y0 < H; y0 += R) {
    if (gpu_row_part(y0, s, nparts) != part) continue;
    for (int y = y0; y < y0 + R; y++) {
      if (!pl->cover_row[y]) continue;
      finish_row(pl, y, clr.x, first);
      finish_row(pl, y, 0, clr.w - first);
      memset(pl->cover + (size_t)y * 16 * s, 0, sizeof(u64) * 16 * s);
      pl->cover_row[y] = 0;
    }
  }
}

static void cover_free(FxPlanes *pl) {
  free(pl->stale);
  free(pl->cover);
  free(pl->cover_row);
  pl->stale = pl->cover = nullptr;
  pl->cover_row = nullptr;
}

// The record of what the drawing writes, for the copy whose clears wait;
// false (every clear then made at once) when it cannot be kept.
static bool cover_alloc(FxPlanes *pl) {
  if (pl->cover) return true;
  if (!pl->dirty) return false;
  const int s = pl->scale;
  pl->stale = (u64 *)calloc((size_t)512 * s, sizeof(u64));
  pl->cover = (u64 *)calloc((size_t)512 * s * 16 * s, sizeof(u64));
  pl->cover_row = (u8 *)calloc((size_t)512 * s, 1);
  if (pl->stale && pl->cover && pl->cover_row) return true;
  cover_free(pl);
  return false;
}

void fx_begin(const u16 *vram, int s) {
  fx_cur = nullptr;
  clr_pending = 0;
  if (prof_on()) pr_t0 = fx_now_ms();
  if (s < 2 || !(fx_light || fx_snow || fx_speed)) return;
  tune();
  snow_tables();
  snow_params(s);
  ps_snow = fx_snow;
  ps_dbg = (int)fx_tune(FT_DBG);
  ps_vbl = zel_mach ? zel_mach->vblank_count : 0;
  ps_dbf_ok = (double)ps_vbl >= fx_tune(FT_DBF);
  ps_hproj = gte_hproj;
  ps_emin = fx_tune(FT_EMIN);
  ps_sco = fx_tune(FT_SCO);
  ps_light[0] = fx_tune(FT_LX);
  ps_light[1] = fx_tune(FT_LY);
  ps_light[2] = fx_tune(FT_LZ);
  ps_s = s;
  if (!vram) return;
  FxPlanes *pl;
  if (vram == gpu_hvram) {
    fx_gh.changes++;
    if (gpu_interp_display) return;
    pl = &fx_gh;
  } else if (vram == gpu_ivram) {
    fx_gi.changes++;
    pl = &fx_gi;
  } else {
    return;
  }
  if (!pl->depth || !pl->code || pl->scale != s) {
    cover_free(pl);
    free(pl->depth);
    free(pl->code);
    free(pl->dirty);
    size_t n = (size_t)1024 * s * 512 * s;
    pl->depth = (float *)calloc(n, sizeof(float));
    pl->code = (u32 *)calloc(n, sizeof(u32));
    pl->dirty = (u64 *)calloc((size_t)512 * s, sizeof(u64));  // without it, every clear is done
    pl->scale = 0;
    if (!pl->depth || !pl->code) {
      free(pl->depth);
      free(pl->code);
      free(pl->dirty);
      pl->depth = nullptr;
      pl->code = nullptr;
      pl->dirty = nullptr;
      return;
    }
    pl->scale = s;
  }
  if (pl == &fx_gi) {
    int x, y, w, h, is24;
    gpu_display_rect(&x, &y, &w, &h, &is24);
    if (w > 0) {
      if (h > 512) h = 512;
      if (w > 1024) w = 1024;
      clr = {pl, x * s, y * s, w * s, h * s, s};
      const int W = 1024 * s, H = 512 * s, first = std::min(clr.w, W - clr.x);
      const bool defer = cover_alloc(pl);
      if (defer) memset(pl->cover_row, 0, (size_t)H);
      cover_whole = 0;
      for (int i = 0; i < clr.h; i++) {
        const int row = (clr.y + i) % H;
        if (!defer) {
          fx_zero_row(pl, row, clr.x, first);
          fx_zero_row(pl, row, 0, clr.w - first);
          continue;
        }
        defer_row(pl, row, clr.x, first);
        defer_row(pl, row, 0, clr.w - first);
        pl->cover_row[row] = 1;
      }
      clr_pending = defer;
    }
  }
  fx_cur = pl;
}

void fx_end(void) {
  fx_cur = nullptr;
  clr_pending = 0;
  if (prof > 0) {
    pr_draw += fx_now_ms() - pr_t0;
    pr_nd++;
  }
}

void fx_clear_rect(const u16 *vram, int s, int x, int y, int w, int h) {
  FxPlanes *pl = vram && vram == gpu_hvram ? &fx_gh : vram && vram == gpu_ivram ? &fx_gi : nullptr;
  if (!pl) return;
  pl->changes++;
  if (!pl->depth || pl->scale != s || w <= 0 || h <= 0 || s < 2) return;
  if (w > 1024) w = 1024;
  if (h > 512) h = 512;
  int W = 1024 * s, H = 512 * s;
  for (int i = 0; i < h * s; i++) {
    size_t row = (size_t)(((y * s + i) % H + H) % H) * W;
    for (int j = 0; j < w * s; j++) {
      size_t o = row + ((x * s + j) % W + W) % W;
      pl->depth[o] = 0;
      pl->code[o] = 0;
    }
  }
}

FxPlanes *fx_info(const u16 *vram, int s) {
  if (!vram) return nullptr;
  if (vram == gpu_hvram) return !gpu_interp_display && fx_gh.depth && fx_gh.scale == s ? &fx_gh : nullptr;
  if (vram == gpu_ivram) return fx_gi.depth && fx_gi.scale == s ? &fx_gi : nullptr;
  return nullptr;
}

// ---- classifier -------------------------------------------------------------

struct SnowCacheEntry {
  u32 key, sig;
  i32 verdict;
};
static SnowCacheEntry cache[4096];

static u16 texel(const SnowProbe *p, int u, int v) {
  u &= 255;
  v &= 255;
  int y = (v + p->page_y) & 511;
  const u16 *row = gpu_vram + (size_t)y * VRAM_W;
  if (p->depth == 0) {
    u16 w = row[(p->page_x + u / 4) & 1023];
    int idx = (w >> (4 * (u & 3))) & 15;
    return gpu_vram[(size_t)(p->clut_y & 511) * VRAM_W + ((p->clut_x + idx) & 1023)];
  }
  if (p->depth == 1) {
    u16 w = row[(p->page_x + u / 2) & 1023];
    int idx = (w >> (8 * (u & 1))) & 255;
    return gpu_vram[(size_t)(p->clut_y & 511) * VRAM_W + ((p->clut_x + idx) & 1023)];
  }
  return row[(p->page_x + u) & 1023];
}

int fx_classify(const SnowProbe *p) {
  if (!p->all3d || p->semi) return 0;
  for (int k = 0; k < 3; k++) {
    int r = p->r[k], g = p->g[k], b = p->b[k];
    int mn = r < g ? (r < b ? r : b) : (g < b ? g : b), mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    bool pass = p->textured ? (p->raw || (mx - mn <= 40 && mx >= 30 && b >= r - 25))
                            : (mn >= 150 && mx - mn < 46 && b >= r - 10);
    if (!pass) return 0;
  }
  if (!p->textured) return 1;
  if (p->window) return 0;
  int umin = p->u[0], umax = p->u[0], vmin = p->v[0], vmax = p->v[0];
  for (int k = 1; k < 3; k++) {
    if (p->u[k] < umin) umin = p->u[k];
    if (p->u[k] > umax) umax = p->u[k];
    if (p->v[k] < vmin) vmin = p->v[k];
    if (p->v[k] > vmax) vmax = p->v[k];
  }
  u32 sig = 2166136261u;
  for (int a = 0; a < 4; a++) {
    int v = vmin + a * (vmax - vmin) / 3;
    for (int b = 0; b < 4; b++) {
      int u = umin + b * (umax - umin) / 3;
      sig = (sig ^ texel(p, u, v)) * 16777619u;
    }
  }
  u32 key = (u32)p->page_x * 0x466F45Du ^ (u32)p->page_y * 0x127409Fu ^ (u32)p->depth * 0x4F9FFB7u ^
            (u32)p->clut_x * 0x9E3779B1u ^ (u32)p->clut_y * 0x9E37u ^
            ((u32)umin | (u32)vmin << 8 | (u32)umax << 16 | (u32)vmax << 24) * 0x85EBCA77u;
  if (!key) key = 1;
  SnowCacheEntry &e = cache[(key * 0x9E3779B1u) >> 20];
  if (e.key == key && e.sig == sig) return e.verdict;
  int n = 0, dark = 0, coloured = 0, white = 0;
  int su = (umax - umin) / 32 + 1, sv = (vmax - vmin) / 32 + 1;
  for (int v = vmin; v <= vmax; v += sv)
    for (int u = umin; u <= umax; u += su) {
      u16 t = texel(p, u, v);
      if (!t) continue;
      int r = t & 31, g = (t >> 5) & 31, b = (t >> 10) & 31;
      int mn = r < g ? (r < b ? r : b) : (g < b ? g : b), mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
      n++;
      dark += mx < 12;
      coloured += mx - mn >= 11 || r > b + 3;
      white += mn >= 15 && mx - mn < 9 && b >= r - 2;
    }
  int verdict = n >= 4 && white * 100 >= 85 * n && coloured * 100 <= 4 * n && dark * 100 <= 5 * n;
  e = {key, sig, verdict};
  return verdict;
}

// ---- geometry helpers -------------------------------------------------------

typedef double D3[3];
static inline void sub(const double *a, const double *b, double *o) {
  for (int i = 0; i < 3; i++) o[i] = a[i] - b[i];
}
static inline void cross(const double *a, const double *b, double *o) {
  o[0] = a[1] * b[2] - a[2] * b[1];
  o[1] = a[2] * b[0] - a[0] * b[2];
  o[2] = a[0] * b[1] - a[1] * b[0];
}
static inline double dot(const double *a, const double *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
static inline double len(const double *a) { return sqrt(dot(a, a)); }

// Inverse of the 3 x 3 matrix with columns c0, c1, c2; 0 when |det| < 1e-9.
static int inv_cols(const double *c0, const double *c1, const double *c2, double inv[9]) {
  double r0[3], r1[3], r2[3];
  cross(c1, c2, r0);
  cross(c2, c0, r1);
  cross(c0, c1, r2);
  double det = dot(c0, r0);
  if (fabs(det) < 1e-9) return 0;
  for (int j = 0; j < 3; j++) {
    inv[0 + j] = r0[j] / det;
    inv[3 + j] = r1[j] / det;
    inv[6 + j] = r2[j] / det;
  }
  return 1;
}

// m = [a b c] (columns) times inv.
static void mat_cols(const double *a, const double *b, const double *c, const double inv[9], double m[9]) {
  for (int r = 0; r < 3; r++)
    for (int col = 0; col < 3; col++) m[r * 3 + col] = a[r] * inv[col] + b[r] * inv[3 + col] + c[r] * inv[6 + col];
}

static inline void mulv(const double m[9], const double *v, double *o) {
  for (int r = 0; r < 3; r++) o[r] = m[r * 3] * v[0] + m[r * 3 + 1] * v[1] + m[r * 3 + 2] * v[2];
}

struct Tri3 {
  D3 V[3], M[3], g1, g2, f1, f2, nv, nm;
  double sc, emax2;
  int rigid;  // normals valid and the three edge ratios within 4% of sc
  double ratio[3];
};

static void tri3(const GpuVertex *const v[3], Tri3 *t) {
  for (int k = 0; k < 3; k++) {
    t->V[k][0] = v[k]->view_x;
    t->V[k][1] = v[k]->view_y;
    t->V[k][2] = v[k]->view_z;
    t->M[k][0] = v[k]->src_x;
    t->M[k][1] = v[k]->src_y;
    t->M[k][2] = v[k]->src_z;
  }
  sub(t->V[1], t->V[0], t->g1);
  sub(t->V[2], t->V[0], t->g2);
  sub(t->M[1], t->M[0], t->f1);
  sub(t->M[2], t->M[0], t->f2);
  cross(t->g1, t->g2, t->nv);
  cross(t->f1, t->f2, t->nm);
  D3 g3, f3;
  sub(t->g2, t->g1, g3);
  sub(t->f2, t->f1, f3);
  t->emax2 = std::max(dot(t->g1, t->g1), std::max(dot(t->g2, t->g2), dot(g3, g3)));
  double lv = len(t->nv), lm = len(t->nm);
  t->rigid = 0;
  t->sc = 0;
  t->ratio[0] = t->ratio[1] = t->ratio[2] = 0;
  if (lv <= 1e-6 || lm <= 1e-6) return;
  t->sc = sqrt(lv / lm);
  t->ratio[0] = sqrt(dot(t->g1, t->g1) / (dot(t->f1, t->f1) + 1e-9));
  t->ratio[1] = sqrt(dot(t->g2, t->g2) / (dot(t->f2, t->f2) + 1e-9));
  t->ratio[2] = sqrt(dot(g3, g3) / (dot(f3, f3) + 1e-9));
  t->rigid = 1;
  for (double r : t->ratio)
    if (fabs(r / t->sc - 1) > 0.04) t->rigid = 0;
}

// ---- view-to-model maps -----------------------------------------------------

struct FxMap {
  double m[9];
  i32 tag;
};
static FxMap maps[8];
static int nmaps;

void fx_forget(void) {
  memset(cache, 0, sizeof cache);
  nmaps = 0;
}

int fx_maps(double m[8][9], int tags[8]) {
  for (int i = 0; i < nmaps; i++) {
    memcpy(m[i], maps[i].m, sizeof maps[i].m);
    tags[i] = maps[i].tag;
  }
  return nmaps;
}

void fx_fix(GpuVertex *a, GpuVertex *b, GpuVertex *c, u32 frame) {
  if (!a->precise || !b->precise || !c->precise) return;
  const GpuVertex *const v[3] = {a, b, c};
  Tri3 t;
  tri3(v, &t);
  i32 tag = (i32)frame;
  if (t.rigid) {
    if (t.emax2 < (double)fx_tune(FT_EMIN) * fx_tune(FT_EMIN)) return;
    double inv[9], m[9], snm[3] = {t.sc * t.nm[0], t.sc * t.nm[1], t.sc * t.nm[2]};
    if (!inv_cols(t.g1, t.g2, t.nv, inv)) return;
    mat_cols(t.f1, t.f2, snm, inv, m);
    double tol = 0.01 / t.sc;
    for (int i = 0; i < nmaps; i++) {
      if (maps[i].tag != tag) continue;
      int same = 1;
      for (int e = 0; e < 9 && same; e++) same = fabs(maps[i].m[e] - m[e]) < tol;
      if (!same) continue;
      FxMap keep = maps[i];
      memmove(&maps[1], &maps[0], sizeof(FxMap) * i);
      maps[0] = keep;
      return;
    }
    int n = nmaps < 8 ? nmaps : 7;
    memmove(&maps[1], &maps[0], sizeof(FxMap) * n);
    memcpy(maps[0].m, m, sizeof m);
    maps[0].tag = tag;
    if (nmaps < 8) nmaps++;
    return;
  }
  GpuVertex *w[3] = {a, b, c};
  for (int i = 0; i < nmaps; i++) {
    if (maps[i].tag != tag) continue;
    for (int j = 0; j < 3; j++) {
      D3 pred[3];
      int agree[3] = {0, 0, 0}, any = 0;
      for (int k = 0; k < 3; k++) {
        if (k == j) continue;
        D3 d, p, e;
        sub(t.V[k], t.V[j], d);
        mulv(maps[i].m, d, p);
        for (int q = 0; q < 3; q++) pred[k][q] = t.M[j][q] + p[q];
        sub(pred[k], t.M[k], e);
        agree[k] = len(e) < 0.03 * len(p) + 1.5;
        any |= agree[k];
      }
      if (!any) continue;
      for (int k = 0; k < 3; k++) {
        if (k == j || agree[k]) continue;
        w[k]->src_x = (f32)pred[k][0];
        w[k]->src_y = (f32)pred[k][1];
        w[k]->src_z = (f32)pred[k][2];
      }
      return;
    }
  }
}

// ---- per-triangle set-up ----------------------------------------------------

static std::atomic<int> nd_count;  // accepted snow triangles seen by the dbg 2 report

void fx_tri_begin(FxTri *t, const f32 z[3], const GpuVertex *const v[3], int cls, const i64 e0[3], const i64 ex[3],
                  const i64 ey[3], double a, int s) {
  t->kind = 0;
  t->code = 0;
  t->x0 = t->y0 = 0;
  t->w0 = t->wx = t->wy = 0;
  if (!(z[0] > 0 && z[1] > 0 && z[2] > 0)) return;
  t->w0 = a * (e0[0] / z[0] + e0[1] / z[1] + e0[2] / z[2]);
  t->wx = a * (ex[0] / z[0] + ex[1] / z[1] + ex[2] / z[2]);
  t->wy = a * (ey[0] / z[0] + ey[1] / z[1] + ey[2] / z[2]);
  t->kind = 1;
  t->code = 0x80000000u;
  int matched = v[0]->precise && v[1]->precise && v[2]->precise;
  Tri3 g;
  if (matched) {
    tri3(v, &g);
    double r[3] = {len(g.V[0]), len(g.V[1]), len(g.V[2])};
    double rmin = std::min(r[0], std::min(r[1], r[2])), rmax = std::max(r[0], std::max(r[1], r[2]));
    if (ps_dbg == 6 && ps_dbf_ok && (z[0] > 12000 || z[1] > 12000 || z[2] > 12000))
      fprintf(stderr, "loin mat=%d z=%.0f %.0f %.0f emax=%.0f V0=(%.0f %.0f) M0=(%.0f %.0f %.0f)\n", matched, z[0],
              z[1], z[2], sqrt(g.emax2), g.V[0][0], g.V[0][1], g.M[0][0], g.M[0][1], g.M[0][2]);
    if (rmax < 1.03 * rmin && g.emax2 > 0.04 * rmin * rmin) {
      t->kind = 3;
      t->code = 0x08000000u;
      return;
    }
  }
  bool snow = cls == 1 && ps_snow;
  if (ps_dbg == 4 && cls != 1) t->code = 0xC0000020u;
  if (!matched) {
    if (snow) t->code = 0xC0000080u;
    return;
  }
  double lnm2 = dot(g.nm, g.nm), lnv2 = dot(g.nv, g.nv);
  double sco = ps_sco;
  u32 small = lnm2 > 1e-9 && lnm2 * sco * sco * sco * sco > lnv2 ? 0x10000000u : 0;
  t->code |= small;
  if (!snow) return;
  t->code = 0xC0000080u | small;
  if (small || ps_hproj < 1) return;
  double lv = sqrt(lnv2), lm = sqrt(lnm2);
  if (lv < 1e-6 || lm < 1e-6) return;
  if (!g.rigid) {
    if (ps_dbg == 3) t->code = 0xC0000010u;
    if (ps_dbg == 2 && ps_dbf_ok)
      fprintf(stderr,
              "%u incoherent : r=%.3f %.3f %.3f sc=%.3f V0=(%.0f %.0f %.0f) V1=(%.0f %.0f %.0f) V2=(%.0f %.0f %.0f) "
              "M0=(%.0f %.0f %.0f) M1=(%.0f %.0f %.0f) M2=(%.0f %.0f %.0f)\n",
              ps_vbl, g.ratio[0], g.ratio[1], g.ratio[2], g.sc, g.V[0][0], g.V[0][1], g.V[0][2], g.V[1][0], g.V[1][1],
              g.V[1][2], g.V[2][0], g.V[2][1], g.V[2][2], g.M[0][0], g.M[0][1], g.M[0][2], g.M[1][0], g.M[1][1],
              g.M[1][2], g.M[2][0], g.M[2][1], g.M[2][2]);
    return;
  }
  D3 nv, nm;
  for (int i = 0; i < 3; i++) {
    nv[i] = g.nv[i] / lv;
    nm[i] = g.nm[i] / lm;
  }
  if (dot(g.nv, g.V[0]) > 0)
    for (int i = 0; i < 3; i++) {
      nv[i] = -nv[i];
      nm[i] = -nm[i];
    }
  if (g.emax2 < (double)ps_emin * ps_emin) {
    if (ps_dbg == 3) t->code = 0xC0000030u;
    if (ps_dbg == 2 && ps_dbf_ok)
      fprintf(stderr, "%u exclu : nv=(%.2f %.2f %.2f) emax=%.0f sc=%.3f z=%.0f %.0f %.0f\n", ps_vbl, nv[0], nv[1],
              nv[2], sqrt(g.emax2), g.sc, z[0], z[1], z[2]);
    return;
  }
  double scnv[3] = {g.sc * nv[0], g.sc * nv[1], g.sc * nv[2]}, inv[9], m[9];
  if (!inv_cols(g.g1, g.g2, scnv, inv)) return;
  mat_cols(g.f1, g.f2, nm, inv, m);
  double mv0[3] = {-g.V[0][0], -g.V[0][1], -g.V[0][2]}, e[3], L[3];
  mulv(m, mv0, e);
  double l0[3] = {ps_light[0], ps_light[1], ps_light[2]};
  mulv(m, l0, L);
  double ll = len(L);
  if (ll < 1e-9) return;
  for (int i = 0; i < 3; i++) {
    t->eye[i] = (f32)(g.M[0][i] + e[i]);
    t->light[i] = (f32)(L[i] / ll);
    t->n[i] = (f32)nm[i];
  }
  double ax = fabs(nm[0]), ay = fabs(nm[1]), az = fabs(nm[2]);
  if (ay >= ax && ay >= az) {
    t->axis1 = 0;
    t->axis2 = 2;
  } else if (ax < az) {
    t->axis1 = 0;
    t->axis2 = 1;
  } else {
    t->axis1 = 2;
    t->axis2 = 1;
  }
  for (int i = 0; i < 3; i++) {
    t->t1[i] = i == t->axis1 ? 1.0f : 0.0f;
    t->t2[i] = i == t->axis2 ? 1.0f : 0.0f;
  }
  for (int q = 0; q < 3; q++) {
    double c0 = 0, cx = 0, cy = 0;
    for (int k = 0; k < 3; k++) {
      double mk = g.M[k][q] / z[k];
      c0 += e0[k] * mk;
      cx += ex[k] * mk;
      cy += ey[k] * mk;
    }
    t->m0[q] = a * c0;
    t->mx[q] = a * cx;
    t->my[q] = a * cy;
  }
  t->sc = (f32)g.sc;
  t->fp = (f32)(1.0 / (s * (double)ps_hproj));
  t->kind = 2;
  if (ps_dbg == 2 && ps_dbf_ok) {
    int nd = nd_count.fetch_add(1);
    if (nd <= 3000 && nd % 37 == 0)
      fprintf(stderr,
              "%u neige : n=(%.2f %.2f %.2f) nv=(%.2f %.2f %.2f) L=(%.2f %.2f %.2f) M0=(%.0f %.0f %.0f) emax=%.0f "
              "sc=%.3f z=%.0f\n",
              ps_vbl, t->n[0], t->n[1], t->n[2], nv[0], nv[1], nv[2], t->light[0], t->light[1], t->light[2], g.M[0][0],
              g.M[0][1], g.M[0][2], sqrt(g.emax2), g.sc, z[0]);
  }
}

// ---- deferral ---------------------------------------------------------------

void fx_defer(FxTri *t, int band, int x0, int y0, int x1, int y1) {
  if (t->kind != 2 || band < 0 || band >= BANDS) return;
  SnowBand &b = sb[band];
  if (!b.ar) {
    b.ar = (FxTri *)malloc(sizeof(FxTri) * BAND_MAX);
    b.ck = (u32 *)malloc(sizeof(u32) * CELL_COLS);
    b.cv = (u32 *)malloc(sizeof(u32) * CELL_COLS);
    b.cyc = (int *)malloc(sizeof(int) * CELL_COLS);
    if (!b.ar || !b.ck || !b.cv || !b.cyc) {
      free(b.ar);
      free(b.ck);
      free(b.cv);
      free(b.cyc);
      b.ar = nullptr;
      b.ck = b.cv = nullptr;
      b.cyc = nullptr;
      return;
    }
  }
  if (b.dn >= BAND_MAX) return;
  t->x0 = x0;
  t->y0 = y0;
  int idx = b.dn++;
  b.ar[idx] = *t;
  t->kind = 1;
  t->code = 0xE0000000u + (u32)idx;
  if (idx == 0) {
    b.bx0 = x0;
    b.by0 = y0;
    b.bx1 = x1;
    b.by1 = y1;
  } else {
    if (x0 < b.bx0) b.bx0 = x0;
    if (y0 < b.by0) b.by0 = y0;
    if (x1 > b.bx1) b.bx1 = x1;
    if (y1 > b.by1) b.by1 = y1;
  }
}

int fx_band_count(int band) { return band >= 0 && band < BANDS ? sb[band].dn : 0; }

u32 fx_snow_px(FxTri *t, double w, int x, int y) {
  SnowView v;
  snow_view(t, w, x, y, &v);
  return snow_px(t, &v, w, x, y);
}

static inline double wat(const FxTri *r, double x, double y) { return r->w0 + r->wx * x + r->wy * y; }

static inline bool snow_code(u32 k) { return (k & 0x60000000u) == 0x60000000u; }

// The first column from j to end holding a snow code (end + 1 when none):
// most of a band's box is not snow, and is passed over eight pixels at once
// (as one vector of eight with AVX2, W = 8).
template <int W>
static inline int next_snow(const u32 *row, int j, int end) {
  typedef u32 K4 __attribute__((vector_size(16)));
  typedef u32 K8 __attribute__((vector_size(32)));
  for (; j + 7 <= end; j += 8) {
    if constexpr (W == 8) {
      K8 k;
      memcpy(&k, row + j, sizeof k);
      if (any_lane((k & 0x60000000u) == 0x60000000u)) break;
    } else {
      K4 k0, k1;
      memcpy(&k0, row + j, sizeof k0);
      memcpy(&k1, row + j + 4, sizeof k1);
      if (any_lane(((k0 & 0x60000000u) == 0x60000000u) | ((k1 & 0x60000000u) == 0x60000000u))) break;
    }
  }
  for (; j + 3 <= end; j += 4) {
    K4 k;
    memcpy(&k, row + j, sizeof k);
    if (any_lane((k & 0x60000000u) == 0x60000000u)) break;
  }
  while (j <= end && !snow_code(row[j])) j++;
  return j;
}

// The end of the run of pixels from j holding `code` (the first column
// after it, at most end + 1), four pixels at a time, or eight (W = 8).
template <int W>
static inline int run_end(const u32 *row, int j, int end, u32 code) {
  typedef u32 K4 __attribute__((vector_size(16)));
  if constexpr (W == 8) {
    typedef u32 K8 __attribute__((vector_size(32)));
    for (; j + 7 <= end; j += 8) {
      K8 k;
      memcpy(&k, row + j, sizeof k);
      if (any_lane(k != code)) break;
    }
  }
  for (; j + 3 <= end; j += 4) {
    K4 k;
    memcpy(&k, row + j, sizeof k);
    if (any_lane(k != code)) break;
  }
  while (j <= end && row[j] == code) j++;
  return j;
}

// The steps of a band's snow scan, S its scale and L its lanes as below:
// each is inlined into the scan of its scale and form, so the per-pixel loop
// makes no call but to the chunk's shading.

// Cells are shaded four or eight at a time, a chunk of a row at once: the
// scan only notes what is to be computed. A cell waiting for its code holds
// its request number with bit 29 in the cached value (a bit never set in a
// snow code); the cell's other pixel in the row is filled in when the chunk
// is done. A chunk holds most rows whole (each call of the shading has its
// set-up and its last lanes filled up: fewer calls).
enum { SB_CHUNK = 1024 };
static_assert(SB_CHUNK + 16 <= SNOW_VSTRIDE, "a chunk's views and the lanes read past them");

typedef double SbD2 __attribute__((vector_size(16)));
typedef double SbD4 __attribute__((vector_size(32)));

// A chunk's requests and views. The last lanes of a chunk are filled up to a
// whole number of calls. Neighbouring cells mostly share a view (a block's
// centre): each view is noted once, and a cell notes which one it takes.
struct SnowChunk {
  alignas(32) const FxTri *qt[SB_CHUNK + 8];
  alignas(32) const FxTri *vt[SB_CHUNK + 8];
  alignas(32) double qw[SB_CHUNK + 8];
  alignas(32) double qx[SB_CHUNK + 8];
  alignas(32) double qy[SB_CHUNK + 8];
  alignas(32) double vvw[SB_CHUNK + 8];
  alignas(32) double vvx[SB_CHUNK + 8];
  alignas(32) double vvy[SB_CHUNK + 8];
  alignas(32) int qv[SB_CHUNK + 8];
  // (Not cleared: what the shading reads past the views made is cleared at
  // each chunk, a few entries, not the whole table at each call.)
  alignas(32) f32 made[SNOW_VFIELDS * SNOW_VSTRIDE];
  // A request's column in the row, and its pair's (its own when it has
  // none): a chunk holds requests of one row.
  alignas(32) int dcol[SB_CHUNK];
  alignas(32) int dcol2[SB_CHUNK];
  // The first requests of the groups sb_four() noted, in order, and one
  // more entry for an end mark.
  alignas(32) int gq[SB_CHUNK / 4 + 1];
  // The group's cells: 4, or 8 when sb_eight() noted it.
  alignas(32) u8 gn[SB_CHUNK / 4 + 1];
  alignas(32) u32 res[SB_CHUNK + 8];
};

// What the scan carries from one step to the next (apart from the chunk's
// tables, whose addresses go to the shading: these stay in registers).
struct SnowScan {
  // The band's triangles and cell cache (code, value, line); the lines'
  // number for this call, above the line; the shading's lanes.
  const FxTri *list;
  int n;
  u32 *CK, *CV;
  int *CY;
  int hgen, lanes;
  // The chunk's views, requests and groups noted; the view of the last
  // request, while it is in this chunk (else -1).
  int nv, nrq, ng, vcur;
  // The row: its codes and depths, and its line as its cache entries hold
  // it.
  u32 *crow;
  const float *drow;
  int hk;
  // On the first row of a line of x4 cells whose second row is scanned
  // after it: a cell whose two pixels had one code and one request (the
  // only one of that cell on the row) gives its value to the pixels of the
  // second row holding that code, which the second row would take from the
  // cell cache. Cells noted four at a time then need no cache entry.
  bool pre;
  bool odd;  // a request of the row took its depth from the plane
  // The view the requests keep from one to the next: its triangle, block,
  // whether it is the pixel's own, and its position.
  int vrec, vblk, valt;
  double vw, vx, vy;
  // Neighbouring pixels mostly share a triangle: what the pixels of the
  // row take from it is kept while the code stays the same. Every position
  // is a small whole or half number, exact however it is summed.
  u32 rcode;
  const FxTri *R;
  int rx0;
  double pyc, pyi;
};

// A run of one triangle's pixels: its depth's sums (w0 + wx x + wy y is
// summed in that order, the last product the same for the whole run), also
// the same in every lane, and the block whose centre is the run's view.
struct SnowRun {
  u32 code;
  double w0, wx, wyp;
  SbD2 w0v, wxv, wypv;
  SbD4 w0q, wxq, wypq;
  int blk;
  double bx, Fb;
};

static inline __attribute__((always_inline)) void sb_view(SnowScan &b, SnowChunk &q, const FxTri *t, double w, double x,
                                                          double y) {
  q.vt[b.nv] = t;
  q.vvw[b.nv] = w, q.vvx[b.nv] = x, q.vvy[b.nv] = y;
  b.vcur = b.nv++;
}

static inline __attribute__((always_inline)) void sb_put(SnowScan &b, SnowChunk &q, int r, const FxTri *t, double w,
                                                         double x, double y) {
  q.qt[r] = t;
  q.qw[r] = w, q.qx[r] = x, q.qy[r] = y;
  q.qv[r] = b.vcur;
}

// The chunk's last views and requests repeated up to a whole number of the
// shading's lanes.
static inline __attribute__((always_inline)) void sb_fill_lanes(const SnowScan &b, SnowChunk &q) {
  for (int l = b.nv, z = b.nv - 1; l % b.lanes; l++) {
    q.vt[l] = q.vt[z];
    q.vvw[l] = q.vvw[z], q.vvx[l] = q.vvx[z], q.vvy[l] = q.vvy[z];
  }
  for (int l = b.nrq, z = b.nrq - 1; l % b.lanes; l++) {
    q.qt[l] = q.qt[z];
    q.qw[l] = q.qw[z], q.qx[l] = q.qx[z], q.qy[l] = q.qy[z];
    q.qv[l] = q.qv[z];
  }
}

// Two vectors of values for the row from column d0 on, one after the other;
// with pre, each also to the second row's pixels below it that hold the
// same code.
template <int S, typename V>
static inline __attribute__((always_inline)) void sb_two_spans(const SnowScan &b, int d0, V lo, V hi) {
  constexpr int W = 1024 * S;
  constexpr bool rows2 = S == 4;
  constexpr int m = sizeof(V) / sizeof(u32);
  u32 *const crow = b.crow;
  if (rows2 && b.pre) {
    u32 *const nx = crow + W + d0;
    V k0, k1, n0, n1;
    memcpy(&k0, crow + d0, sizeof k0);
    memcpy(&k1, crow + d0 + m, sizeof k1);
    memcpy(&n0, nx, sizeof n0);
    memcpy(&n1, nx + m, sizeof n1);
    n0 = n0 == k0 ? lo : n0;
    n1 = n1 == k1 ? hi : n1;
    memcpy(nx, &n0, sizeof n0);
    memcpy(nx + m, &n1, sizeof n1);
  }
  memcpy(crow + d0, &lo, sizeof lo);
  memcpy(crow + d0 + m, &hi, sizeof hi);
}

// The shaded values of group gi, noted by sb_four() or sb_eight() from
// request r on, written back to its stretch of the row; the requests it
// took.
template <int S, int L>
static inline __attribute__((always_inline)) int sb_group_back(const SnowScan &b, const SnowChunk &q, int r, int gi) {
  constexpr int W = 1024 * S;
  constexpr int c = S == 2 ? 1 : 2;
  constexpr bool rows2 = S == 4;
  typedef u32 K4 __attribute__((vector_size(16)));
  u32 *const crow = b.crow;
  const int d0 = q.dcol[r];
  if constexpr (L == 8) {
    if (q.gn[gi] == 8) {
      // Eight cells, as two groups of four.
      typedef u32 K8 __attribute__((vector_size(32)));
      K8 v;
      memcpy(&v, q.res + r, sizeof v);
      if constexpr (c == 2) {
        sb_two_spans<S>(b, d0, __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3),
                        __builtin_shufflevector(v, v, 4, 4, 5, 5, 6, 6, 7, 7));
      } else {
        memcpy(crow + d0, &v, sizeof v);
      }
      return 8;
    }
  }
  K4 v;
  memcpy(&v, q.res + r, sizeof v);
  if constexpr (c == 2 && L == 8) {
    // The same as below, the eight pixels in one vector.
    typedef u32 K8 __attribute__((vector_size(32)));
    const K8 v8 = __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3);
    if (rows2 && b.pre) {
      u32 *const nx = crow + W + d0;
      K8 k8, n8;
      memcpy(&k8, crow + d0, sizeof k8);
      memcpy(&n8, nx, sizeof n8);
      n8 = n8 == k8 ? v8 : n8;
      memcpy(nx, &n8, sizeof n8);
    }
    memcpy(crow + d0, &v8, sizeof v8);
  } else if (c == 2) {
    sb_two_spans<S>(b, d0, __builtin_shufflevector(v, v, 0, 0, 1, 1), __builtin_shufflevector(v, v, 2, 2, 3, 3));
  } else {
    memcpy(crow + d0, &v, sizeof v);
  }
  return 4;
}

// The chunk's cells shaded and their values written back to the row (and
// to the cell cache, or with pre to the second row), the chunk emptied.
template <int S, int L>
static void sb_flush(SnowScan &b, SnowChunk &q) {
  constexpr int W = 1024 * S;
  constexpr int c = S == 2 ? 1 : 2;
  constexpr int cshift = c == 2 ? 1 : 0;
  constexpr bool rows2 = S == 4;
  if (!b.nrq) return;
  sb_fill_lanes(b, q);
  const int lanes = b.lanes, nrq = b.nrq;
  const int nvp = (b.nv + lanes - 1) / lanes * lanes;
  const SnowViewCols views = {q.vt, q.vvw, q.vvx, q.vvy, q.made};
  const SnowCellCols cols = {q.qt, q.qw, q.qx, q.qy, q.qv};
  snow_views_cols(views, nvp);
  // A cell's lanes read eight entries of each field from its view's: those
  // past the last view made read as zeros, never as what the stack held.
  for (int f = 0; f < SNOW_VFIELDS; f++) memset(q.made + f * SNOW_VSTRIDE + nvp, 0, 8 * sizeof(f32));
  snow_cells_cols(cols, q.made, (nrq + lanes - 1) / lanes * lanes, q.res);
  u32 *const crow = b.crow;
  u32 *const CV = b.CV;
  q.gq[b.ng] = -1;
  for (int r = 0, gi = 0; r < nrq; r++) {
    // Requests noted by sb_four() or sb_eight(): consecutive cells, each
    // with its pair, their pixels one stretch of the row written at once.
    if (r == q.gq[gi]) {
      r += sb_group_back<S, L>(b, q, r, gi) - 1;
      gi++;
      continue;
    }
    const u32 v = q.res[r];
    const int d = q.dcol[r];
    if (rows2 && b.pre && q.dcol2[r] == d + 1) {
      const u32 k = crow[d];
      u32 *const nx = crow + W + d;
      if (nx[0] == k) nx[0] = v;
      if (nx[1] == k) nx[1] = v;
    }
    crow[d] = v;
    crow[q.dcol2[r]] = v;
    if (rows2) CV[d >> cshift] = v;
  }
  b.nrq = 0;
  b.nv = 0;
  b.ng = 0;
  b.vcur = -1;
}

// The request of pixel a (px its cell's column, exact in any sum), with the
// pixel after it when `two`; false, and nothing noted, where the depth is to
// come from the plane.
template <int S, int L>
static inline __attribute__((always_inline)) bool sb_note(SnowScan &b, SnowChunk &q, SnowRun &u, int a, bool two,
                                                          double px) {
  constexpr int c = S == 2 ? 1 : 2;
  constexpr int cshift = c == 2 ? 1 : 0;
  constexpr bool rows2 = S == 4;
  const double F = u.w0 + u.wx * px + u.wyp, G = b.drow[a];
  if (F <= G / 2) return false;
  bool fresh = b.vcur < 0 || b.valt;
  if (a >> 2 != u.blk) {
    u.blk = a >> 2;
    u.bx = (double)(4 * u.blk - b.rx0) + 1.5;
    u.Fb = u.w0 + u.wx * u.bx + u.wyp;
    fresh = true;
  }
  const bool alt = u.Fb <= F / 2;
  b.vw = alt ? F : u.Fb;
  b.vx = alt ? px : u.bx;
  b.valt = alt;
  if (fresh || alt) sb_view(b, q, b.R, b.vw, b.vx, b.pyc);
  sb_put(b, q, b.nrq, b.R, F, px, b.pyc);
  q.dcol[b.nrq] = a;
  q.dcol2[b.nrq] = two ? a + 1 : a;
  if (rows2) {
    const int ca = a >> cshift;
    b.CK[ca] = u.code;
    b.CV[ca] = 0x20000000u | (u32)b.nrq;
    b.CY[ca] = b.hk;
  }
  if (++b.nrq == SB_CHUNK) sb_flush<S, L>(b, q);
  return true;
}

// The depths and positions of requests nrq on, two vectors of each (the
// rows' y the same in both).
template <typename V, typename Y>
static inline __attribute__((always_inline)) void sb_put_halves(const SnowScan &b, SnowChunk &q, V Flo, V Fhi, V plo,
                                                                V phi, Y y) {
  constexpr int m = sizeof(Flo) / sizeof(double);
  const int nrq = b.nrq;
  memcpy(q.qw + nrq, &Flo, sizeof Flo);
  memcpy(q.qw + nrq + m, &Fhi, sizeof Fhi);
  memcpy(q.qx + nrq, &plo, sizeof plo);
  memcpy(q.qx + nrq + m, &phi, sizeof phi);
  memcpy(q.qy + nrq, &y, sizeof y);
  memcpy(q.qy + nrq + m, &y, sizeof y);
}

// The run's view moved on to the block whose centre is bx, the pixels' own
// no more.
static inline __attribute__((always_inline)) void sb_block_view(SnowScan &b, SnowRun &u, int blk, double bx,
                                                                double Fb) {
  u.blk = blk;
  u.bx = bx;
  u.Fb = Fb;
  b.vw = Fb;
  b.vx = bx;
  b.valt = 0;
}

// Four whole cells from the start of a block (two blocks of two cells, or
// one of four at x2), noted as sb_note() notes them one by one, where none
// takes its depth from the plane or its own view (else false, and nothing
// noted): their sums in vectors, each lane the same operations.
template <int S, int L>
static inline __attribute__((always_inline)) bool sb_four(SnowScan &b, SnowChunk &q, SnowRun &u, int a, double px) {
  constexpr int c = S == 2 ? 1 : 2;
  typedef SbD2 D2;
  typedef SbD4 D4;
  typedef int I4 __attribute__((vector_size(16)));
  const float *const drow = b.drow;
  const double pyc = b.pyc;
  const FxTri *const R = b.R;
  // a starts a block: its centre is 1.5 from a, the next block's
  // (two-column cells) 4 further; px is a's cell's column, a - rx0 or half
  // a pixel on (exact sums of small numbers, as the conversions they stand
  // for).
  const int b1 = (a + 3 * c) >> 2;
  const D2 bxv = px + (c == 2 ? D2{1, 5} : D2{1.5, 1.5});
  const D2 Fbv = u.w0v + u.wxv * bxv + u.wypv;
  const double bx1 = bxv[1], Fb0 = Fbv[0], Fb1 = Fbv[1];
  const D2 yv = {pyc, pyc};
  const int nrq = b.nrq;
  if constexpr (L == 8) {
    // The four cells' sums and tests, one vector each; their depths are in
    // the row's first four (x2) or eight pixels.
    typedef f32 G4f __attribute__((vector_size(16)));
    typedef f32 G8f __attribute__((vector_size(32)));
    const D4 p4 = px + D4{0, c, 2 * c, 3 * c};
    const D4 F4 = u.w0q + u.wxq * p4 + u.wypq;
    G4f g;
    if constexpr (c == 2) {
      G8f g8;
      memcpy(&g8, drow + a, sizeof g8);
      g = __builtin_shufflevector(g8, g8, 0, 2, 4, 6);
    } else {
      memcpy(&g, drow + a, sizeof g);
    }
    const D4 G4 = __builtin_convertvector(g, D4);
    const D4 Fb4 = __builtin_shufflevector(Fbv, Fbv, 0, 0, 1, 1);
    if (any_lane((F4 <= G4 / 2) | (Fb4 <= F4 / 2))) return false;
    const D4 y4 = D4{} + pyc;
    memcpy(q.qw + nrq, &F4, sizeof F4);
    memcpy(q.qx + nrq, &p4, sizeof p4);
    memcpy(q.qy + nrq, &y4, sizeof y4);
  } else {
    const D2 p01 = px + D2{0, c}, p23 = px + D2{2 * c, 3 * c};
    const D2 F01 = u.w0v + u.wxv * p01 + u.wypv, F23 = u.w0v + u.wxv * p23 + u.wypv;
    const D2 G01 = {drow[a], drow[a + c]}, G23 = {drow[a + 2 * c], drow[a + 3 * c]};
    const D2 Fb01 = __builtin_shufflevector(Fbv, Fbv, 0, 0), Fb23 = __builtin_shufflevector(Fbv, Fbv, 1, 1);
#if defined(__SSE2__)
    // (As intrinsics: the vector operators' masks were made 0 or -1 again
    // lane by lane before the test.)
    const __m128d bad = _mm_or_pd(_mm_or_pd(_mm_cmple_pd((__m128d)F01, (__m128d)(G01 / 2)),
                                            _mm_cmple_pd((__m128d)Fb01, (__m128d)(F01 / 2))),
                                  _mm_or_pd(_mm_cmple_pd((__m128d)F23, (__m128d)(G23 / 2)),
                                            _mm_cmple_pd((__m128d)Fb23, (__m128d)(F23 / 2))));
    if (_mm_movemask_pd(bad)) return false;
#else
    typedef long long L2 __attribute__((vector_size(16)));
    const L2 bad = (F01 <= G01 / 2) | (Fb01 <= F01 / 2) | (F23 <= G23 / 2) | (Fb23 <= F23 / 2);
    if (bad[0] | bad[1]) return false;
#endif
    sb_put_halves(b, q, F01, F23, p01, p23, yv);
  }
  if constexpr (sizeof(const FxTri *) == 8) {
    typedef unsigned long long P2 __attribute__((vector_size(16)));
    const P2 r2 = P2{} + (unsigned long long)(uintptr_t)R;
    memcpy(q.qt + nrq, &r2, sizeof r2);
    memcpy(q.qt + nrq + 2, &r2, sizeof r2);
  } else {
    for (int m = 0; m < 4; m++) q.qt[nrq + m] = R;
  }
  if (c == 2) {
    // The two blocks' views, noted as sb_view() notes them.
    const int nv = b.nv;
    q.vt[nv] = q.vt[nv + 1] = R;
    memcpy(q.vvw + nv, &Fbv, sizeof Fbv);
    memcpy(q.vvx + nv, &bxv, sizeof bxv);
    memcpy(q.vvy + nv, &yv, sizeof yv);
    const I4 q4 = nv + I4{0, 0, 1, 1};
    memcpy(q.qv + nrq, &q4, sizeof q4);
    b.vcur = nv + 1;
    b.nv = nv + 2;
  } else {
    sb_view(b, q, R, Fb0, bxv[0], pyc);
    q.qv[nrq] = q.qv[nrq + 1] = q.qv[nrq + 2] = q.qv[nrq + 3] = b.vcur;
  }
  q.dcol[nrq] = a;
  q.gq[b.ng] = nrq;
  q.gn[b.ng++] = 4;
  // (x4: the cells' values go to the second row as they are written back,
  // so they need no cache entry.)
  sb_block_view(b, u, b1, bx1, Fb1);
  if ((b.nrq = nrq + 4) == SB_CHUNK) sb_flush<S, L>(b, q);
  return true;
}

// Eight whole cells from the start of a block (AVX2 only), noted as
// sb_four() would note two groups of four one after the other (one group of
// eight for the write-back): each lane the same operations on the same
// exact positions.
template <int S, int L>
static inline __attribute__((always_inline)) bool sb_eight(SnowScan &b, SnowChunk &q, SnowRun &u, int a, double px) {
  constexpr int c = S == 2 ? 1 : 2;
  typedef SbD4 D4;
  typedef int I8 __attribute__((vector_size(32)));
  typedef f32 G8f __attribute__((vector_size(32)));
  typedef unsigned long long P4 __attribute__((vector_size(32)));
  const float *const drow = b.drow;
  // The blocks' centres: four blocks of two cells (c == 2), or two of four
  // (the last two lanes unused).
  const D4 bx4 = px + (c == 2 ? D4{1, 5, 9, 13} : D4{1.5, 5.5, 5.5, 5.5});
  const D4 Fb4 = u.w0q + u.wxq * bx4 + u.wypq;
  const D4 plo = px + D4{0, c, 2 * c, 3 * c}, phi = px + D4{4 * c, 5 * c, 6 * c, 7 * c};
  const D4 Flo = u.w0q + u.wxq * plo + u.wypq, Fhi = u.w0q + u.wxq * phi + u.wypq;
  G8f g;
  if constexpr (c == 2) {
    G8f g0, g1;
    memcpy(&g0, drow + a, sizeof g0);
    memcpy(&g1, drow + a + 8, sizeof g1);
    g = __builtin_shufflevector(g0, g1, 0, 2, 4, 6, 8, 10, 12, 14);
  } else {
    memcpy(&g, drow + a, sizeof g);
  }
  const D4 Glo = __builtin_convertvector(__builtin_shufflevector(g, g, 0, 1, 2, 3), D4);
  const D4 Ghi = __builtin_convertvector(__builtin_shufflevector(g, g, 4, 5, 6, 7), D4);
  const D4 Fblo = c == 2 ? __builtin_shufflevector(Fb4, Fb4, 0, 0, 1, 1) : __builtin_shufflevector(Fb4, Fb4, 0, 0, 0, 0);
  const D4 Fbhi = c == 2 ? __builtin_shufflevector(Fb4, Fb4, 2, 2, 3, 3) : __builtin_shufflevector(Fb4, Fb4, 1, 1, 1, 1);
  if (any_lane((Flo <= Glo / 2) | (Fblo <= Flo / 2) | (Fhi <= Ghi / 2) | (Fbhi <= Fhi / 2))) return false;
  const D4 y4 = D4{} + b.pyc;
  sb_put_halves(b, q, Flo, Fhi, plo, phi, y4);
  const int nrq = b.nrq, nv = b.nv;
  const P4 r4 = P4{} + (unsigned long long)(uintptr_t)b.R;
  memcpy(q.qt + nrq, &r4, sizeof r4);
  memcpy(q.qt + nrq + 4, &r4, sizeof r4);
  // The blocks' views, noted as sb_view() notes them.
  constexpr int nb = c == 2 ? 4 : 2;
  memcpy(q.vt + nv, &r4, nb * sizeof(const FxTri *));
  memcpy(q.vvw + nv, &Fb4, nb * sizeof(double));
  memcpy(q.vvx + nv, &bx4, nb * sizeof(double));
  memcpy(q.vvy + nv, &y4, nb * sizeof(double));
  const I8 q8 = nv + (c == 2 ? I8{0, 0, 1, 1, 2, 2, 3, 3} : I8{0, 0, 0, 0, 1, 1, 1, 1});
  memcpy(q.qv + nrq, &q8, sizeof q8);
  b.vcur = nv + nb - 1;
  b.nv = nv + nb;
  q.dcol[nrq] = a;
  q.gq[b.ng] = nrq;
  q.gn[b.ng++] = 8;
  sb_block_view(b, u, (a + 7 * c) >> 2, bx4[nb - 1], Fb4[nb - 1]);
  if ((b.nrq = nrq + 8) == SB_CHUNK) sb_flush<S, L>(b, q);
  return true;
}

// The run's last k whole cells (2 or 3) from the start of a block, too few
// for sb_four(): noted as sb_note() notes them one by one, where none takes
// its depth from the plane or its own view (else false, and nothing noted).
// They are written back one by one.
template <int S, int L>
static inline __attribute__((always_inline)) bool sb_few(SnowScan &b, SnowChunk &q, SnowRun &u, int a, double px,
                                                         int k) {
  constexpr int c = S == 2 ? 1 : 2;
  constexpr int cshift = c == 2 ? 1 : 0;
  typedef SbD2 D2;
  typedef SbD4 D4;
  typedef int I4 __attribute__((vector_size(16)));
  typedef long long L4 __attribute__((vector_size(32)));
  const float *const drow = b.drow;
  const D2 bxv = px + (c == 2 ? D2{1, 5} : D2{1.5, 1.5});
  const D2 Fbv = u.w0v + u.wxv * bxv + u.wypv;
  const D4 p4 = px + D4{0, c, 2 * c, 3 * c};
  const D4 F4 = u.w0q + u.wxq * p4 + u.wypq;
  // Only the run's own depths: the row may end after it.
  const f32 g0 = drow[a], g1 = drow[a + c], g2 = k > 2 ? drow[a + 2 * c] : g0;
  const D4 G4 = {g0, g1, g2, g0};
  const D4 Fb4 = __builtin_shufflevector(Fbv, Fbv, 0, 0, c == 2 ? 1 : 0, c == 2 ? 1 : 0);
  const L4 in = D4{0, 1, 2, 3} < (double)k;
  if (any_lane(((F4 <= G4 / 2) | (Fb4 <= F4 / 2)) & in)) return false;
  const int nrq = b.nrq, nv = b.nv;
  const D4 y4 = D4{} + b.pyc;
  memcpy(q.qw + nrq, &F4, sizeof F4);
  memcpy(q.qx + nrq, &p4, sizeof p4);
  memcpy(q.qy + nrq, &y4, sizeof y4);
  for (int m = 0; m < 4; m++) q.qt[nrq + m] = b.R;
  const int nb = c == 2 && k > 2 ? 2 : 1;
  q.vt[nv] = q.vt[nv + 1] = b.R;
  memcpy(q.vvw + nv, &Fbv, sizeof Fbv);
  memcpy(q.vvx + nv, &bxv, sizeof bxv);
  memcpy(q.vvy + nv, &y4, 2 * sizeof(double));
  const I4 q4 = nv + (c == 2 ? I4{0, 0, 1, 1} : I4{});
  memcpy(q.qv + nrq, &q4, sizeof q4);
  b.vcur = nv + nb - 1;
  b.nv = nv + nb;
  const I4 d4 = a + I4{0, c, 2 * c, 3 * c};
  const I4 e4 = d4 + cshift;
  memcpy(q.dcol + nrq, &d4, sizeof d4);
  memcpy(q.dcol2 + nrq, &e4, sizeof e4);
  sb_block_view(b, u, (a + c * (k - 1)) >> 2, bxv[nb - 1], Fbv[nb - 1]);
  if ((b.nrq = nrq + k) == SB_CHUNK) sb_flush<S, L>(b, q);
  return true;
}

// The run of pixels of this triangle from j to e - 1 (ending at the row's
// or the run's end), in one go, cells four or eight at once where they can;
// the pixel it stopped at, where a request takes its depth from the plane
// (odd set) and the rest of the row goes one by one. While no request of the
// row has had its depth taken from the plane, every request of a block of
// one triangle finds the same view (the block's centre, or its own pixel),
// so the view the requests keep from one to the next is each one's own, and
// the block's depth is worked out once.
template <int S, int L>
static inline __attribute__((always_inline)) int sb_run(SnowScan &b, SnowChunk &q, int j, int e, u32 code) {
  constexpr int s = S;
  constexpr int c = s == 2 ? 1 : 2;
  constexpr int cshift = c == 2 ? 1 : 0;
  const FxTri *const R = b.R;
  SnowRun u;
  u.code = code;
  u.w0 = R->w0, u.wx = R->wx, u.wyp = R->wy * b.pyc;
  u.w0v = SbD2{} + u.w0, u.wxv = SbD2{} + u.wx, u.wypv = SbD2{} + u.wyp;
  u.w0q = SbD4{} + u.w0, u.wxq = SbD4{} + u.wx, u.wypq = SbD4{} + u.wyp;
  u.blk = -1;
  u.bx = 0, u.Fb = 0;
  // A cell's pixels of the run: its second alone when the run starts on
  // it, both, or its first alone when the run ends on it.
  int a = j;
  double px = s == 2 ? a - b.rx0 : (double)(2 * (a >> 1) - b.rx0) + 0.5;
  bool ok = true;
  if (cshift && (a & 1) && (ok = sb_note<S, L>(b, q, u, a, false, px))) a++, px += c;
  while (ok && a + cshift < e) {
    if constexpr (L == 8) {
      if (!(a & 3) && a + 8 * c <= e && b.nrq + 8 <= SB_CHUNK && sb_eight<S, L>(b, q, u, a, px)) {
        a += 8 * c, px += 8 * c;
        continue;
      }
    }
    if (!(a & 3) && a + 4 * c <= e && b.nrq + 4 <= SB_CHUNK && sb_four<S, L>(b, q, u, a, px)) {
      a += 4 * c, px += 4 * c;
      continue;
    }
    if constexpr (L == 8) {
      const int k = (e - a) >> cshift;
      if (!(a & 3) && k >= 2 && k < 4 && b.nrq + 4 <= SB_CHUNK && sb_few<S, L>(b, q, u, a, px, k)) {
        a += k * c, px += k * c;
        continue;
      }
    }
    if (!(ok = sb_note<S, L>(b, q, u, a, cshift != 0, px))) break;
    a += c, px += c;
  }
  if (ok && a < e && sb_note<S, L>(b, q, u, a, false, px)) a++;
  b.odd = a < e;
  if (a > j) {
    b.vrec = (int)(code & 0xFFFFFFu);
    b.vblk = u.blk;
    b.vy = b.pyc;
  }
  return a;
}

// The request of pixel j alone (with its pair, the cell's other pixel with
// the same code, when it has one), its depth from the plane where the
// triangle's is behind it.
template <int S, int L>
static inline __attribute__((always_inline)) void sb_one(SnowScan &b, SnowChunk &q, int j, int cc, u32 code,
                                                         u32 *pair) {
  constexpr int s = S;
  constexpr bool rows2 = S == 4;
  const FxTri *const R = b.R;
  const int rx0 = b.rx0;
  double px = s == 2 ? j - rx0 : (double)(2 * (j >> 1) - rx0) + 0.5;
  double py = b.pyc;
  double F = wat(R, px, py), G = b.drow[j];
  if (F <= G / 2) {
    px = j - rx0;
    py = b.pyi;
    F = G;
    b.odd = true;
  }
  double bx = (double)(4 * (j >> 2) - rx0) + 1.5;
  double Fb = wat(R, bx, py);
  int alt = Fb <= F / 2;
  const int idx = (int)(code & 0xFFFFFFu);
  const bool again = idx != b.vrec || j >> 2 != b.vblk || alt != b.valt || alt;
  if (again) {
    if (alt) b.vw = F, b.vx = px;
    else b.vw = Fb, b.vx = bx;
    b.vy = py;
    b.vrec = idx;
    b.vblk = j >> 2;
    b.valt = alt;
  }
  // A view kept from before the chunk was shaded is noted again as it was.
  if (again || b.vcur < 0) sb_view(b, q, R, b.vw, b.vx, b.vy);
  sb_put(b, q, b.nrq, R, F, px, py);
  q.dcol[b.nrq] = j;
  q.dcol2[b.nrq] = pair ? j + 1 : j;
  if (rows2) {
    b.CK[cc] = code;
    b.CV[cc] = 0x20000000u | (u32)b.nrq;
    b.CY[cc] = b.hk;
  }
  if (++b.nrq == SB_CHUNK) sb_flush<S, L>(b, q);
}

// Row i's snow pixels from jx0 to jx1, noted in chunks and shaded.
template <int S, int L>
static void sb_row(SnowScan &b, SnowChunk &q, FxPlanes *pl, int i, int y1, int jx0, int jx1) {
  constexpr int s = S;
  constexpr int W = 1024 * s;
  constexpr int c = s == 2 ? 1 : 2;
  constexpr int cshift = c == 2 ? 1 : 0;
  u32 *const crow = pl->code + (size_t)i * W;
  b.crow = crow;
  b.drow = pl->depth + (size_t)i * W;
  const int h = s == 4 ? i >> 1 : i;
  b.hk = b.hgen | h;
  b.vrec = -1, b.vblk = -1, b.valt = -1;
  b.vw = 0, b.vx = 0, b.vy = 0;
  b.rcode = 0;
  b.R = nullptr;
  b.rx0 = 0;
  b.pyc = 0, b.pyi = 0;
  b.odd = false;
  // The second row of a line of 2 x 2 cells finds most of its pixels
  // given their values by the first (pre); the rest go one by one.
  const bool second = S == 4 && (i & 1);
  b.pre = S == 4 && !second && i + 1 <= y1;
  u32 *const CK = b.CK, *const CV = b.CV;
  int *const CY = b.CY;
  for (int j = jx0; j <= jx1; j++) {
    u32 code = crow[j];
    if (!snow_code(code)) {
      j = next_snow<L>(crow, j + 1, jx1);
      if (j > jx1) break;
      code = crow[j];
    }
    int cc = j >> cshift;
    // The second pixel of a two-column cell with the same code would find
    // the cell just settled by the first: it takes the first's value.
    u32 *pair = cshift && !(j & 1) && j < jx1 && crow[j + 1] == code ? &crow[j + 1] : nullptr;
    // Only a second row can meet a cell already settled or waiting: on a
    // cell's first row its other pixel with the same code went as its pair.
    if (second && CY[cc] == b.hk && CK[cc] == code) {
      u32 got = CV[cc];
      if (got & 0x20000000u) {
        q.dcol2[got & 0xFFFF] = j;
      } else {
        crow[j] = got;
        if (pair) *pair = got, j++;
      }
      continue;
    }
    u32 idx = code & 0xFFFFFFu;
    if (code != b.rcode || !b.R) {
      if ((int)idx >= b.n) {
        crow[j] = 0xC0000080u;
        if (pair) *pair = 0xC0000080u, j++;
        continue;
      }
      b.R = &b.list[idx];
      b.rcode = code;
      b.rx0 = b.R->x0;
      b.pyc = s == 4 ? 2 * h + 0.5 - b.R->y0 : i - b.R->y0;
      b.pyi = i - b.R->y0;
    }
    if (!second && !b.odd) {
      const int a = sb_run<S, L>(b, q, j, run_end<L>(crow, j + 1, jx1, code), code);
      j = a - 1;
      if (!b.odd) continue;
      j = a;
      code = crow[j];
      cc = j >> cshift;
      pair = cshift && !(j & 1) && j < jx1 && crow[j + 1] == code ? &crow[j + 1] : nullptr;
    }
    sb_one<S, L>(b, q, j, cc, code, pair);
    if (pair) j++;
  }
  sb_flush<S, L>(b, q);
}

// Only x4's cells span two rows: the cell cache is read on their second
// row, and at x3 it is neither filled nor read. A cache entry holds the line
// it was made on with this call's number above it, so no entry of an
// earlier call matches and the lines need no clearing at each call: only
// when the numbers wrap, or for new lines. Gives this call's number, placed
// above the line's bits (0 below x4).
template <int S>
static int sb_cache_gen(SnowBand &B) {
  int hgen = 0;
  if constexpr (S == 4) {
    int *const CY = B.cyc;
    if (B.cy_of != CY || B.cy_gen >= (1 << 19) - 1) {
      for (int cc = 0; cc < CELL_COLS; cc++) CY[cc] = -1;
      B.cy_of = CY;
      B.cy_gen = 0;
    }
    hgen = ++B.cy_gen << 11;
  }
  return hgen;
}

// The band's deferred snow at scale S (2 to 4): the scale's cell shape is
// known to the compiler, and x2's cells of one pixel need no cell cache. L
// is 8 in the AVX2 build, else 4.
template <int S, int L = 4>
static void resolve_band(int part, int nparts, int n, FxPlanes *pl) {
  constexpr int s = S;
  constexpr int c = s == 2 ? 1 : 2;
  SnowBand &B = sb[part];
  if (B.bx1 >= 1024 * s || B.bx1 / c > CELL_COLS - 1 || B.bx0 < 0 || B.by0 < 0) return;
  SnowScan b;
  b.list = B.ar;
  b.n = n;
  b.CK = B.ck, b.CV = B.cv;
  b.CY = B.cyc;
  b.hgen = sb_cache_gen<S>(B);
  b.lanes = snow_lanes();
  b.nv = 0, b.nrq = 0, b.ng = 0;
  b.vcur = -1;
  b.crow = nullptr;
  b.pre = false;
  SnowChunk q;
  const int y1 = B.by1 < 512 * s - 1 ? B.by1 : 512 * s - 1;
  for (int i = B.by0; i <= y1; i++) {
    if (nparts >= 2 && gpu_row_part(i, s, nparts) != part) continue;
    sb_row<S, L>(b, q, pl, i, y1, B.bx0, B.bx1);
  }
}

// The same scan built for AVX2 processors: its sums and tests are the same
// double operations (no multiply-add is contracted), in three-operand form.
template <int S>
__attribute__((target("avx2"), flatten)) static void resolve_band8(int part, int nparts, int n, FxPlanes *pl) {
  resolve_band<S, 8>(part, nparts, n, pl);
}

static int rb_lanes;  // the scan's form: 0 the widest the processor has

void fx_resolve_lanes(int lanes) { rb_lanes = lanes; }

void fx_resolve(int part, int nparts) {
  if (part < 0 || part >= BANDS || sb[part].dn == 0) return;
  FxPlanes *pl = fx_cur;
  int s = ps_s;
  // The band is emptied whatever happens, so no stale reference survives.
  int n = sb[part].dn;
  sb[part].dn = 0;
  if (!pl) return;
  const bool wide = rb_lanes != 4 && snow_has_avx2();
  if (s == 2) wide ? resolve_band8<2>(part, nparts, n, pl) : resolve_band<2>(part, nparts, n, pl);
  else if (s == 3) wide ? resolve_band8<3>(part, nparts, n, pl) : resolve_band<3>(part, nparts, n, pl);
  else if (s == 4) wide ? resolve_band8<4>(part, nparts, n, pl) : resolve_band<4>(part, nparts, n, pl);
}

// ---- post pass --------------------------------------------------------------

enum { MAX_ROWS = 2048, MAX_COLS = 4096, SIG_N = 4096 };

static float aodir[16][8][3];
// The same directions split by component, so the sample maths runs as
// vectors.
static float aodx[16][8], aody[16][8], aorho[16][8];
static const int bayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
static float fogt[257];
static float blurbuf[16][MAX_COLS];
static double skysum[16][4];
static float fogc[3] = {200, 212, 228};
static float *ab;
static size_t ab_n;
// Sparkle of the picture pixels (0 for pixels that are not snow) around
// the rows a participant colours, read by the glow of the colour pass in
// place of eight codes per snow pixel: up to SPK_WIN rows a part, made
// from the codes as the colour pass reaches them (the codes of its own rows
// then stay in the cache for the colour itself; a plane of the whole
// picture made first would be written and read back from farther). Rows
// are added after those held until the window is full, and only then are
// the rows still needed moved back to its start.
constexpr int SPK_WIN = 64;
static u8 spkwin[16][SPK_WIN * MAX_COLS];

static struct {
  u32 *pic;
  const FxPlanes *pl;
  int s, x, w, h, f, aw, ah, wrap, W;
  float *occ, *cdep;
  size_t rows[MAX_ROWS];
  int rows32[MAX_ROWS];  // the same as int (every offset of a copy fits)
  int even;  // no row wraps: rows W apart
  int snow, light, dbg;
  float aor, aok, fz0, fzs, exp, H;
  u32 *keep;  // where the finished rows are kept for reuse, or null
} pp;

static struct {
  int valid;
  const FxPlanes *pl;
  u32 changes;
  int s, x, y, w, h, snow, light;
  u32 sig[SIG_N];
  u32 *pic;
  size_t cap;
} reuse;

static void ao_init(void) {
  static std::atomic<int> done;
  if (done.load(std::memory_order_acquire)) return;
  for (int r = 0; r < 16; r++)
    for (int j = 0; j < 8; j++) {
      double th = r * M_PI / 8 + j * 2.3999631, rho = sqrt((j + 0.5) / 8);
      aodir[r][j][0] = (float)(rho * cos(th));
      aodir[r][j][1] = (float)(rho * sin(th));
      aodir[r][j][2] = (float)rho;
      aodx[r][j] = aodir[r][j][0];
      aody[r][j] = aodir[r][j][1];
      aorho[r][j] = aodir[r][j][2];
    }
  done.store(1, std::memory_order_release);
}

static void fog_init(void) {
  float mx = fx_tune(FT_FMX);
  for (int i = 0; i <= 256; i++) fogt[i] = (float)((1 - exp(-i / 32.0)) * mx);
}

static inline int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Fog at table position t (from the depth beyond the fog start), the table
// read between its two nearest entries. A position below 0 (only with a
// negative fog scale) reads no fog instead of before the table.
static inline float fog_at(const float *ft, float t) {
  if (t >= 256) return ft[256];
  if (!(t >= 0)) return ft[0];
  int ti = (int)t;
  return ft[ti] + (ft[ti + 1] - ft[ti]) * (t - ti);
}

// The planes as a post-pass job reads them: locals, so that writes to the
// picture never force the compiler to read the parameters again.
struct PlaneView {
  const float *D;
  const u32 *K;
  const size_t *rows;
  int x, W, wrap;
  inline size_t off(int i, int j) const {
    int c = x + j;
    if (wrap) c %= W;
    return rows[i] + (size_t)c;
  }
};
static inline PlaneView plane_view(void) { return {pp.pl->depth, pp.pl->code, pp.rows, pp.x, pp.W, pp.wrap}; }

// Weight of each of the eight occlusion samples around a centre of depth E
// (+0 for a sample that does not occlude).
void fx_ao_weigh8_ref(const float *Z, const int *ox, const int *oy, const float *rho, float E, float sx, float sy,
                   float lat, float aor, float *c8) {
  for (int k = 0; k < 8; k++) {
    float z = Z[k];
    float pv = E + sx * ox[k] + sy * oy[k];
    if (z <= 0 || z <= 1.002f * pv) {
      c8[k] = 0;
      continue;
    }
    float d = (pv > 0 ? 1 / pv : 4 / E) - 1 / z;
    float l = rho[k] * lat;
    float o = (d / (l + 1) - 0.15f) * 1.6f;
    o = o < 0 ? 0 : o > 1 ? 1 : o;
    float range = 2 - d / aor;
    range = range < 0 ? 0 : range > 1 ? 1 : range;
    c8[k] = o * range;
  }
}

#if defined(__SSE2__)
// The same four lanes at a time: every operation is the single-precision one
// of the scalar code in the same order, so the weights are identical; the
// lanes that do not occlude are masked to +0 instead of branched around.
static inline __m128 sel(__m128 m, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
static inline __m128 clamp01(__m128 v) {
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1);
  return sel(_mm_cmplt_ps(v, zero), zero, sel(_mm_cmpgt_ps(v, one), one, v));
}
void fx_ao_weigh8(const float *Z, const int *ox, const int *oy, const float *rho, float E, float sx, float sy, float lat,
               float aor, float *c8) {
  const __m128 vE = _mm_set1_ps(E), vsx = _mm_set1_ps(sx), vsy = _mm_set1_ps(sy), vlat = _mm_set1_ps(lat),
               vaor = _mm_set1_ps(aor), one = _mm_set1_ps(1), zero = _mm_setzero_ps(), e4 = _mm_set1_ps(4 / E);
  for (int h = 0; h < 8; h += 4) {
    __m128 z = _mm_loadu_ps(Z + h);
    __m128 fx = _mm_cvtepi32_ps(_mm_loadu_si128((const __m128i *)(ox + h)));
    __m128 fy = _mm_cvtepi32_ps(_mm_loadu_si128((const __m128i *)(oy + h)));
    __m128 pv = _mm_add_ps(_mm_add_ps(vE, _mm_mul_ps(vsx, fx)), _mm_mul_ps(vsy, fy));
    __m128 use = _mm_and_ps(_mm_cmpnle_ps(z, zero), _mm_cmpnle_ps(z, _mm_mul_ps(_mm_set1_ps(1.002f), pv)));
    __m128 d = _mm_sub_ps(sel(_mm_cmpgt_ps(pv, zero), _mm_div_ps(one, pv), e4), _mm_div_ps(one, z));
    __m128 l = _mm_mul_ps(_mm_loadu_ps(rho + h), vlat);
    __m128 o = clamp01(
        _mm_mul_ps(_mm_sub_ps(_mm_div_ps(d, _mm_add_ps(l, one)), _mm_set1_ps(0.15f)), _mm_set1_ps(1.6f)));
    __m128 range = clamp01(_mm_sub_ps(_mm_set1_ps(2), _mm_div_ps(d, vaor)));
    _mm_storeu_ps(c8 + h, _mm_and_ps(use, _mm_mul_ps(o, range)));
  }
}
#else
void fx_ao_weigh8(const float *Z, const int *ox, const int *oy, const float *rho, float E, float sx, float sy, float lat,
               float aor, float *c8) {
  fx_ao_weigh8_ref(Z, ox, oy, rho, E, sx, sy, lat, aor, c8);
}
#endif

static inline int sparkle_of(u32 k) { return (k & 0x40000000u) ? (int)((k >> 8) & 255) : 0; }

#if defined(__SSE2__)
// The sparkles of 32 codes as 32 bytes: byte 1 of each code where its bit 30
// is set (moved down by a byte shuffle, the bit spread over the word by
// shifts), packed twice.
static inline __attribute__((target("avx2"))) void spark32(const u32 *k, u8 *out) {
  const __m256i byte1 = _mm256_setr_epi8(1, -128, -128, -128, 5, -128, -128, -128, 9, -128, -128, -128, 13, -128, -128,
                                         -128, 1, -128, -128, -128, 5, -128, -128, -128, 9, -128, -128, -128, 13, -128,
                                         -128, -128);
  __m256i v[4];
  for (int q = 0; q < 4; q++) {
    const __m256i kv = _mm256_loadu_si256((const __m256i *)(k + 8 * q));
    v[q] = _mm256_and_si256(_mm256_shuffle_epi8(kv, byte1), _mm256_srai_epi32(_mm256_slli_epi32(kv, 1), 31));
  }
  const __m256i b = _mm256_packus_epi16(_mm256_packus_epi32(v[0], v[1]), _mm256_packus_epi32(v[2], v[3]));
  _mm256_storeu_si256((__m256i *)out, _mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}
#endif

// The sparkles of codes k[0..n-1] into out, N lanes at a time.
template <int N>
static inline __attribute__((always_inline)) void spark_run_n(const u32 *k, u8 *out, int n) {
  typedef typename Lanes<N>::I I;
  int j = 0;
#if defined(__SSE2__)
  if constexpr (N == 8)
    for (; j + 32 <= n; j += 32) spark32(k + j, out + j);
#endif
  for (; j + N <= n; j += N) {
    I kv;
    memcpy(&kv, k + j, sizeof kv);
    narrow_u8<I>((kv & 0x40000000) != 0 ? (kv >> 8) & 255 : I{}, out + j);
  }
  for (; j < n; j++) out[j] = (u8)sparkle_of(k[j]);
}
__attribute__((target("avx2"), flatten)) static void spark_run8(const u32 *k, u8 *out, int n) {
  spark_run_n<8>(k, out, n);
}

void fx_sparkle_run(const u32 *k, u8 *out, int n, int lanes) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (lanes == 1)
    for (int j = 0; j < n; j++) out[j] = (u8)sparkle_of(k[j]);
  else if (lanes == 8 || (lanes == 0 && avx2)) spark_run8(k, out, n);
  else spark_run_n<4>(k, out, n);
}

// The sparkles of picture rows i0..i1 - 1 into out, rows w apart.
static void spark_rows(const PlaneView &v, int i0, int i1, u8 *out) {
  const int w = pp.w;
  for (int i = i0; i < i1; i++) {
    u8 *row = out + (size_t)(i - i0) * w;
    if (!v.wrap || v.x + w <= v.W) {
      fx_sparkle_run(v.K + v.off(i, 0), row, w, 0);
    } else {
      for (int j = 0; j < w; j++) row[j] = (u8)sparkle_of(v.K[v.off(i, j)]);
    }
  }
}

// Occlusion of grid row m blurred over its 4 x 4 neighbours of similar
// depth, each cell's neighbours taken row by row, left to right.
static inline float ao_blur_cell(const float *cdep, const float *occ, int m, int aw, int ah, int i) {
  float u = cdep[(size_t)m * aw + i], acc = 0, tol = 0.08f * u;
  int cnt = 0;
  for (int r = m - 1; r <= m + 2; r++) {
    if (r < 0 || r >= ah) continue;
    const float *cd = cdep + (size_t)r * aw, *oc = occ + (size_t)r * aw;
    for (int q = i - 1; q <= i + 2; q++) {
      if (q < 0 || q >= aw) continue;
      if (fabsf(cd[q] - u) <= tol) {
        acc += oc[q];
        cnt++;
      }
    }
  }
  return cnt ? acc / cnt : 0;
}

void fx_ao_blur_row_ref(const float *cdep, const float *occ, int m, int aw, int ah, float *blur) {
  for (int i = 0; i < aw; i++) blur[i] = ao_blur_cell(cdep, occ, m, aw, ah, i);
}

// N cells at once, their sums kept in registers while all sixteen
// neighbours are added in the order a cell alone takes them (a neighbour
// that does not count adds +0), so each cell's sum is the same. The cells
// whose neighbours run past the left or right edge go the plain way.
template <int N>
static inline __attribute__((always_inline)) void ao_blur_row_n(const float *cdep, const float *occ, int m, int aw,
                                                                int ah, float *blur) {
  typedef typename Lanes<N>::F F;
  typedef typename Lanes<N>::I I;
  const float *U = cdep + (size_t)m * aw;
  const int r0 = m - 1 < 0 ? 0 : m - 1, r1 = m + 2 > ah - 1 ? ah - 1 : m + 2;
  int i = 0;
  if (aw > 0) blur[i] = ao_blur_cell(cdep, occ, m, aw, ah, i), i++;
  for (; i + N + 2 <= aw; i += N) {
    F u;
    memcpy(&u, U + i, sizeof u);
    // A cell without depth counts no neighbour but those without depth
    // too, whose occlusion is +0: +0 whatever its neighbours.
    if (!any_lane(u > 0.0f)) {
      const F zero = {};
      memcpy(blur + i, &zero, sizeof zero);
      continue;
    }
    const F tol = 0.08f * u;
    F ac = {};
    // The count as an integer (a lane's mask is -1): the same whole number.
    I ci = {};
    for (int r = r0; r <= r1; r++) {
      const float *cd = cdep + (size_t)r * aw + i - 1, *oc = occ + (size_t)r * aw + i - 1;
      for (int q = 0; q < 4; q++) {
        F c, o;
        memcpy(&c, cd + q, sizeof c);
        memcpy(&o, oc + q, sizeof o);
        const I in = (F)((I)(c - u) & 0x7FFFFFFF) <= tol;
        ac = ac + (in ? o : F{});
        ci -= in;
      }
    }
    const F cn = __builtin_convertvector(ci, F);
    const F b = cn != 0.0f ? ac / cn : F{};
    memcpy(blur + i, &b, sizeof b);
  }
  for (; i < aw; i++) blur[i] = ao_blur_cell(cdep, occ, m, aw, ah, i);
}
__attribute__((target("avx2"), flatten)) static void ao_blur_row8(const float *cdep, const float *occ, int m, int aw,
                                                                  int ah, float *blur) {
  ao_blur_row_n<8>(cdep, occ, m, aw, ah, blur);
}

void fx_ao_blur_row(const float *cdep, const float *occ, int m, int aw, int ah, float *blur) {
  if (__builtin_cpu_supports("avx2")) ao_blur_row8(cdep, occ, m, aw, ah, blur);
  else ao_blur_row_n<4>(cdep, occ, m, aw, ah, blur);
}

// b[i[l]] in each lane: the processor's gather with eight lanes (one
// instruction in place of sixteen; the same loads), else lane by lane.
#if ZEL_LANES_X86
static inline __attribute__((target("avx2"))) __m256 gather8(const float *b, __m256i i) {
  return _mm256_i32gather_ps(b, i, 4);
}
#endif
template <class F, class I>
static inline __attribute__((always_inline)) F gather_f(const float *b, I i) {
#if ZEL_LANES_X86
  if constexpr (sizeof(F) == 32) return (F)gather8(b, (__m256i)i);
#endif
  return gather_lanes<F>(b, i);
}

// ---- colour of one span of picture pixels -----------------------------------

// Colour of pixel q of the span (a 3-D surface: bit 31 of its code).
static inline __attribute__((always_inline)) void color_px(const FxColorSpan &a, int q) {
  const float D = a.D[q];
  const u32 k = a.K[q], px = a.px[q];
  const int R = px >> 16 & 255, G = px >> 8 & 255, B = px & 255;
  float r = (float)R, g = (float)G, b = (float)B;
  const bool snowpx = (k & 0x40000000u) != 0;
  if (snowpx && a.snow) {
    float p = (float)(k & 255) / 128, spk = (float)((k >> 8) & 255) / 255, glow = 0;
    const int j = a.j0 + q;
    if (a.spk && j >= 2 && j < a.w - 2) {
      const u8 *sp = a.spk + q;
      const int w = a.w;
      int n1 = sp[-1] + sp[1] + sp[-w] + sp[w];
      int n2 = sp[-2] + sp[2] + sp[-2 * w] + sp[2 * w];
      glow = (0.45f * n1 + 0.18f * n2) / 255;
    }
    float br = r, bg = g, bb = b;
    if (a.grey) br = bg = bb = 150;
    const float ex = a.ex;
    if (p < 1) {
      r = br * ex * (1 - 1.06f * (1 - p));
      g = bg * ex * (1 - 1.01f * (1 - p));
      b = bb * ex * (1 - 0.9f * (1 - p));
    } else {
      r = br * ex * p;
      g = bg * ex * p;
      b = bb * ex * (1 + 0.96f * (p - 1));
    }
    if (spk + glow > 0) {
      float lum = (0.3f * br + 0.59f * bg + 0.11f * bb) / 255 * 1.4f - 0.2f;
      lum = lum < 0.15f ? 0.15f : lum > 1 ? 1 : lum;
      float K = lum * (spk + glow) * 255;
      r += K;
      g += K;
      b += 1.02f * K;
    }
  }
  if (a.light) {
    float al = 1 - a.aok * a.ao[q];
    if (!(k & 0x10000000u) && al < 1) {
      g *= al;
      r *= 1 - 1.1f * (1 - al);
      b *= 1 - (snowpx ? 0.7f : 0.85f) * (1 - al);
    }
    if (D > 0 && 1 / D > a.fz0) {
      float fog = fog_at(a.fogt, (1 / D - a.fz0) * 32 / a.fzs);
      r += (a.fogc[0] - r) * fog;
      g += (a.fogc[1] - g) * fog;
      b += (a.fogc[2] - b) * fog;
    }
  }
  int R2 = clampi((int)(r + 0.5f), 0, 255), G2 = clampi((int)(g + 0.5f), 0, 255), B2 = clampi((int)(b + 0.5f), 0, 255);
  a.px[q] = (u32)R2 << 16 | (u32)G2 << 8 | (u32)B2;
}

void fx_color_span_ref(const FxColorSpan &a) {
  for (int q = 0; q < a.n; q++)
    if (a.K[q] & 0x80000000u) color_px(a, q);
}

// The same for N pixels at a time, GCC vectors of N lanes: every lane goes
// through the single-precision operations of color_px in the same order
// (both sides of each choice, then a per-lane pick), so each pixel comes out
// with the same bits.
#pragma GCC diagnostic ignored "-Wpsabi"  // the 8-lane forms only run in AVX2 code

#define VLOAD(type, name, from) \
  type name;                      \
  memcpy(&name, from, sizeof name)

// The constants of color_vec and the span's values, as vectors made once a
// span (see lanes_keep): the same values, so the same operations.
template <int N>
struct ColorK {
  typedef typename Lanes<N>::F F;
  typedef typename Lanes<N>::I I;
  I m255;
  F inv128, f255, one, c106, c101, c09, c096, c07, c085, c11, half, ex, aok, fz0;
  explicit ColorK(const FxColorSpan &a)
      : m255(lanes_keep(I{} + 255)), inv128(lanes_keep(F{} + 1.0f / 128)), f255(lanes_keep(F{} + 255.0f)),
        one(lanes_keep(F{} + 1.0f)), c106(lanes_keep(F{} + 1.06f)), c101(lanes_keep(F{} + 1.01f)),
        c09(lanes_keep(F{} + 0.9f)), c096(lanes_keep(F{} + 0.96f)), c07(lanes_keep(F{} + 0.7f)),
        c085(lanes_keep(F{} + 0.85f)), c11(lanes_keep(F{} + 1.1f)), half(lanes_keep(F{} + 0.5f)),
        ex(lanes_keep(F{} + a.ex)), aok(lanes_keep(F{} + a.aok)), fz0(lanes_keep(F{} + a.fz0)) {}
};

template <int N, int LIGHT, int SNOW>
static inline __attribute__((always_inline)) void color_vec(const FxColorSpan &a, const ColorK<N> &k, int q,
                                                            bool glow_ok) {
  typedef typename Lanes<N>::F F;
  typedef typename Lanes<N>::I I;
  VLOAD(I, K, a.K + q);
  VLOAD(I, P, a.px + q);
  const I is3d = K < 0;
  {
    const bool any = any_lane(is3d);
    if (!any) return;
  }
  const F r0 = __builtin_convertvector((P >> 16) & k.m255, F), g0 = __builtin_convertvector((P >> 8) & k.m255, F),
          b0 = __builtin_convertvector(P & k.m255, F);
  F r = r0, g = g0, b = b0;
  const I snowm = (K & 0x40000000) != 0;
  if (SNOW) {
    const I sel = snowm & is3d;
    const bool any = any_lane(sel);
    if (any) {
      // Dividing by 128 is exact: the same as multiplying by its inverse.
      const F p = __builtin_convertvector(K & k.m255, F) * k.inv128;
      // Glints are rare: where no lane has one (nor a neighbour's), every
      // division below would give +0, and the glint colour is not added.
      const I spi = (K >> 8) & k.m255;
      F sg = {};
      const bool spany = any_lane(spi);
      if (spany) sg = __builtin_convertvector(spi, F) / k.f255;
      if (glow_ok) {
        const u8 *sp = a.spk + q;
        const int w = a.w;
        auto at = [&](int d) __attribute__((always_inline)) { return widen_u8<I>(sp + d); };
        const I n1 = at(-1) + at(1) + at(-w) + at(w), n2 = at(-2) + at(2) + at(-2 * w) + at(2 * w);
        if (any_lane(n1 | n2))
          sg = sg + (0.45f * __builtin_convertvector(n1, F) + 0.18f * __builtin_convertvector(n2, F)) / k.f255;
      }
      const F br = r0, bg = g0, bb = b0;
      const I lo = p < k.one;
      const F rx = br * k.ex, gx = bg * k.ex, bx = bb * k.ex;
      // Each side's factor picked before the one product: the same product
      // of the same two floats as either side's.
      const F pm = k.one - p;
      F rs = rx * (lo ? k.one - k.c106 * pm : p);
      F gs = gx * (lo ? k.one - k.c101 * pm : p);
      F bs = bx * (lo ? k.one - k.c09 * pm : k.one + k.c096 * (p - k.one));
      const I lit = (sg > 0.0f) & sel;
      const bool lany = any_lane(lit);
      if (lany) {
        F lum = (0.3f * br + 0.59f * bg + 0.11f * bb) / 255.0f * 1.4f - 0.2f;
        lum = lum < 0.15f ? F{} + 0.15f : lum > 1.0f ? F{} + 1.0f : lum;
        const F Kf = lum * sg * 255.0f;
        rs = lit ? rs + Kf : rs;
        gs = lit ? gs + Kf : gs;
        bs = lit ? bs + 1.02f * Kf : bs;
      }
      r = sel ? rs : r;
      g = sel ? gs : g;
      b = sel ? bs : b;
    }
  }
  if (LIGHT) {
    VLOAD(F, ao, a.ao + q);
    const F al = k.one - k.aok * ao;
    const I m = ((K & 0x10000000) == 0) & (al < k.one);
    const F om = k.one - al, cs = snowm ? k.c07 : k.c085;
    g = m ? g * al : g;
    r = m ? r * (k.one - k.c11 * om) : r;
    b = m ? b * (k.one - cs * om) : b;
    VLOAD(F, D, a.D + q);
    const F inv = k.one / D;
    const I fm = (D > 0.0f) & (inv > k.fz0) & is3d;
    const bool any = any_lane(fm);
    if (any) {
      // fog_at lane by lane without a branch: both table entries read at
      // index 0 where the table is not interpolated.
      const float *ft = a.fogt;
      const F t = (inv - a.fz0) * 32.0f / a.fzs;
      const I big = t >= 256.0f, in = (t >= 0.0f) & ~big & fm;
      const I ti = __builtin_convertvector(in ? t : F{}, I);
      const F f0 = gather_f<F>(ft, ti), f1 = gather_f<F>(ft + 1, ti);
      F fog = f0 + (f1 - f0) * (t - __builtin_convertvector(ti, F));
      fog = big ? F{} + ft[256] : in ? fog : F{} + ft[0];
      r = fm ? r + (a.fogc[0] - r) * fog : r;
      g = fm ? g + (a.fogc[1] - g) * fog : g;
      b = fm ? b + (a.fogc[2] - b) * fog : b;
    }
  }
  const I R2 = __builtin_convertvector(r + k.half, I), G2 = __builtin_convertvector(g + k.half, I),
          B2 = __builtin_convertvector(b + k.half, I);
  const I out = is3d ? pack_rgb_lanes(R2, G2, B2) : P;
  memcpy(a.px + q, &out, sizeof out);
}

// Pixels whose glow must be looked up only inside the picture's inner
// columns, so the vectors run over those and the few edge pixels go alone.
template <int N, int LIGHT, int SNOW>
static inline __attribute__((always_inline)) void color_span_n(const FxColorSpan &in) {
  // A copy the pixel stores cannot alias: its fields stay in registers.
  const FxColorSpan a = in;
  int q0 = 0, q1 = a.n;
  const bool glow = SNOW && a.spk;
  if (glow) {
    q0 = std::min(a.n, std::max(0, 2 - a.j0));
    q1 = std::max(q0, std::min(a.n, a.w - 2 - a.j0));
  }
  for (int q = 0; q < q0; q++)
    if (a.K[q] & 0x80000000u) color_px(a, q);
  int q = q0;
  const ColorK<N> k(a);
  for (; q + N <= q1; q += N) color_vec<N, LIGHT, SNOW>(a, k, q, glow);
  for (; q < a.n; q++)
    if (a.K[q] & 0x80000000u) color_px(a, q);
}

template <int LIGHT, int SNOW>
__attribute__((target("avx2"), flatten)) static void color_span8(const FxColorSpan &a) {
  color_span_n<8, LIGHT, SNOW>(a);
}
template <int LIGHT, int SNOW>
static void color_span4(const FxColorSpan &a) {
  color_span_n<4, LIGHT, SNOW>(a);
}

static bool have_avx2(void) {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

void fx_color_span(const FxColorSpan &a, int lanes) {
  if (a.grey) {
    fx_color_span_ref(a);
    return;
  }
  bool wide = lanes == 8 || (lanes == 0 && have_avx2());
  if (lanes == 1) fx_color_span_ref(a);
  else if (a.light && a.snow) wide ? color_span8<1, 1>(a) : color_span4<1, 1>(a);
  else if (a.light) wide ? color_span8<1, 0>(a) : color_span4<1, 0>(a);
  else wide ? color_span8<0, 1>(a) : color_span4<0, 1>(a);
}

// Cell i of row ay of the occlusion grid.
static void ao_cell_plain(const FxAoGrid &g, int ay, int i) {
  const int f = g.f, w = g.w, h = g.h, s = g.s, aw = g.aw;
  const float aor = g.aor, H = g.H;
  auto dep = [&](int i, int j) {
    int c = g.x + j;
    if (g.wrap) c %= g.W;
    return g.D[g.rows[i] + (size_t)c];
  };
  int t = clampi(f / 2 + f * ay, 0, h - 1), tu = clampi(t - f, 0, h - 1), td = clampi(t + f, 0, h - 1);
  {
    int C = clampi(f / 2 + f * i, 0, w - 1);
    float E = dep(t, C);
    size_t ao = (size_t)ay * aw + i;
    g.cdep[ao] = E;
    if (E <= 0) {
      g.occ[ao] = 0;
      return;
    }
    auto slope = [&](float a, float b) {
      // a before, b after the centre: the smaller difference of the two.
      if (a > 0 && b > 0) {
        float l = E - a, r = b - E;
        return fabsf(l) < fabsf(r) ? l : r;
      }
      if (a > 0) return E - a;
      if (b > 0) return b - E;
      return 0.0f;
    };
    float sx = slope(dep(t, clampi(C - f, 0, w - 1)), dep(t, clampi(C + f, 0, w - 1))) / f;
    float sy = slope(dep(tu, C), dep(td, C)) / f;
    const int dir = bayer[(ay & 3) * 4 + (i & 3)];
    const float *dx8 = aodx[dir], *dy8 = aody[dir], *rho8 = aorho[dir];
    float R = aor * H * s * E;
    R = R < 2 * f ? 2 * f : R > 40 * s ? 40 * s : R;
    float lat = R / (E * H * s), sum = 0;
    // Gather the eight depths first, then weigh all eight without a
    // branch (unused samples weigh +0, which leaves the sum unchanged),
    // then add them up in order.
    int ox[8], oy[8];
    float Z[8], c8[8];
    for (int k = 0; k < 8; k++) {
      ox[k] = (int)(dx8[k] * R);
      oy[k] = (int)(dy8[k] * R);
    }
    for (int k = 0; k < 8; k++) Z[k] = dep(clampi(t + oy[k], 0, h - 1), clampi(C + ox[k], 0, w - 1));
    fx_ao_weigh8(Z, ox, oy, rho8, E, sx, sy, lat, aor, c8);
    for (int k = 0; k < 8; k++) sum += c8[k];
    g.occ[ao] = sum / 8;
  }
}

#if ZEL_LANES_X86
// p[0], p[f], ..., p[7f] for f 2 or 4 (reading p[0 .. 8f - 1]).
static inline __attribute__((target("avx2"))) __m256 every_f8(const float *p, int f) {
  const __m256 y0 = _mm256_loadu_ps(p), y1 = _mm256_loadu_ps(p + 8);
  if (f == 2) {
    // Per half: y0's lanes 0 and 2, y1's 0 and 2; then the halves' pairs in order.
    const __m256 e = _mm256_shuffle_ps(y0, y1, _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(e), _MM_SHUFFLE(3, 1, 2, 0)));
  }
  const __m256 y2 = _mm256_loadu_ps(p + 16), y3 = _mm256_loadu_ps(p + 24);
  const __m256 e = _mm256_shuffle_ps(_mm256_shuffle_ps(y0, y1, 0), _mm256_shuffle_ps(y2, y3, 0), _MM_SHUFFLE(2, 0, 2, 0));
  return _mm256_permutevar8x32_ps(e, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}
#endif

// N cells of a row side by side as the lanes of GCC vectors: each lane goes
// through the single-precision operations of the plain form in the same
// order (a sample that does not occlude adds +0, as there), so every cell
// comes out the same. Rows of a wrapping picture go the plain way.
template <int N>
static inline __attribute__((always_inline)) void ao_row_n(const FxAoGrid &g, int ay) {
  typedef typename Lanes<N>::F F;
  typedef typename Lanes<N>::I I;
  const int f = g.f, w = g.w, h = g.h, s = g.s, aw = g.aw;
  const float aor = g.aor, H = g.H, ff = (float)f;
  const float *D = g.D + g.x;
  const size_t *rows = g.rows;
  const int t = clampi(f / 2 + f * ay, 0, h - 1), tu = clampi(t - f, 0, h - 1), td = clampi(t + f, 0, h - 1);
  const float *Dt = D + rows[t], *Du = D + rows[tu], *Dd = D + rows[td];
  // The directions of each lane: cells i and i + 4 share one.
  F dxv[8], dyv[8], rhov[8];
  for (int k = 0; k < 8; k++)
    for (int l = 0; l < N; l++) {
      int dir = bayer[(ay & 3) * 4 + (l & 3)];
      dxv[k][l] = aodx[dir][k];
      dyv[k][l] = aody[dir][k];
      rhov[k][l] = aorho[dir][k];
    }
  const float RH = aor * H * s;
  const F absm = (F)(I{} + 0x7FFFFFFF);
  I lane;
  for (int l = 0; l < N; l++) lane[l] = l;
  int i = 0;
  for (; i + N <= aw; i += N) {
    I C = f / 2 + f * (i + lane);
    C = C > w - 1 ? I{} + (w - 1) : C;
    const I Cl = C - f < 0 ? I{} : C - f, Cr = C + f > w - 1 ? I{} + (w - 1) : C + f;
    // The depths at the centres moved by o pixels along the row (idx: the
    // same columns clamped at the picture's edges). With one cell a pixel
    // they are runs; with cells of 2 or 4 pixels away from the edges every
    // f-th pixel of whole rows, the loads reaching no further than the
    // picture; else lane by lane.
    const int c0 = f / 2 + f * i;
    const int way = f == 1 && i >= 1 && i + N < w                                       ? 1
                    : N == 8 && (f == 2 || f == 4) && i >= 1 && c0 + f * (N + 1) <= w ? 2
                                                                                        : 0;
    auto at = [&](const float *row, int o, I idx) __attribute__((always_inline)) {
      F v;
      if (way == 1) {
        memcpy(&v, row + c0 + o, sizeof v);
        return v;
      }
#if ZEL_LANES_X86
      if constexpr (N == 8)
        if (way == 2) return (F)every_f8(row + c0 + o, f);
#endif
      return gather_lanes<F>(row, idx);
    };
    const F E = at(Dt, 0, C);
    const size_t ao = (size_t)ay * aw + i;
    memcpy(g.cdep + ao, &E, sizeof E);
    const I live = !(E <= 0.0f);
    const bool any = any_lane(live);
    if (!any) {
      const F zero = {};
      memcpy(g.occ + ao, &zero, sizeof zero);
      continue;
    }
    // Only the cells with a depth read their neighbours.
    const F a = at(Dt, -f, Cl), b = at(Dt, f, Cr), u = at(Du, 0, C), d = at(Dd, 0, C);
    auto slope = [&](F a, F b) __attribute__((always_inline)) {
      const F l = E - a, r = b - E;
      const I ap = a > 0.0f, bp = b > 0.0f;
      const F both = (F)((I)l & (I)absm) < (F)((I)r & (I)absm) ? l : r;
      return ap & bp ? both : ap ? l : bp ? r : F{};
    };
    const F sx = slope(a, b) / ff, sy = slope(u, d) / ff;
    F R = RH * E;
    R = clamp_lanes(R, (float)(2 * f), (float)(40 * s));
    const F lat = R / (E * H * (float)s);
    F sum = {};
    for (int k = 0; k < 8; k++) {
      const I ox = __builtin_convertvector(dxv[k] * R, I), oy = __builtin_convertvector(dyv[k] * R, I);
      I rr = t + oy, cc = C + ox;
      // One bound, then the other: the same (h - 1 and w - 1 are not
      // negative), as the processor's min and max.
      rr = rr > h - 1 ? I{} + (h - 1) : rr;
      rr = rr < 0 ? I{} : rr;
      cc = cc > w - 1 ? I{} + (w - 1) : cc;
      cc = cc < 0 ? I{} : cc;
      F z;
      if (g.stride) z = gather_f<F>(D + rows[0], rr * g.stride + cc);
      else if (g.rows32) z = gather_lanes<F>(D, gather_lanes<I>(g.rows32, rr) + cc);
      else
        for (int l = 0; l < N; l++) z[l] = D[rows[rr[l]] + (size_t)cc[l]];
      const F pv = E + sx * __builtin_convertvector(ox, F) + sy * __builtin_convertvector(oy, F);
      const I use = (!(z <= 0.0f)) & (!(z <= 1.002f * pv));
      const F dd = (pv > 0.0f ? 1.0f / pv : 4.0f / E) - 1.0f / z;
      const F lt = rhov[k] * lat;
      F o = (dd / (lt + 1.0f) - 0.15f) * 1.6f;
      o = clamp_lanes(o, 0.0f, 1.0f);
      F range = 2.0f - dd / aor;
      range = clamp_lanes(range, 0.0f, 1.0f);
      sum = sum + (use ? o * range : F{});
    }
    const F occ = live ? sum / 8.0f : F{};
    memcpy(g.occ + ao, &occ, sizeof occ);
  }
  for (; i < aw; i++) ao_cell_plain(g, ay, i);
}

__attribute__((target("avx2"), flatten)) static void ao_row8(const FxAoGrid &g, int ay) { ao_row_n<8>(g, ay); }
static void ao_row4(const FxAoGrid &g, int ay) { ao_row_n<4>(g, ay); }

void fx_ao_row(const FxAoGrid &g, int ay, int lanes) {
  ao_init();
  if (lanes == 1 || g.wrap) {
    for (int i = 0; i < g.aw; i++) ao_cell_plain(g, ay, i);
  } else if (lanes == 8 || (lanes == 0 && have_avx2())) {
    ao_row8(g, ay);
  } else {
    ao_row4(g, ay);
  }
}

// The finished row into the stored picture, which is only read at a later
// call: written past the caches (no read of the old contents, no eviction
// of the picture the next pass reads).
static inline void keep_row(u32 *dst, const u32 *src, int n) {
  int j = 0;
#if defined(__SSE2__)
  for (; j < n && ((uintptr_t)(dst + j) & 15); j++) dst[j] = src[j];
  for (; j + 4 <= n; j += 4)
    _mm_stream_si128((__m128i *)(dst + j), _mm_loadu_si128((const __m128i *)(src + j)));
#endif
  for (; j < n; j++) dst[j] = src[j];
}

// Per picture column, the blurred occlusion of its grid column: one row per
// part, so the colour pass reads it as a straight run.
static float aoxbuf[16][MAX_COLS];

// One unit of the colour pass: the c picture rows of occlusion grid row m
// (one row without light). `bin` gathers the sky's colour.
struct ColorCtx {
  PlaneView v;
  FxColorSpan sp;
  float *blur, *aox;
  int slot;
  double bin[4];
  u8 *spk;          // the sparkles of picture rows spk_lo .. spk_lo + spk_n - 1
  int spk_lo, spk_n;
};

// The sparkles of picture rows a..b (fewer than SPK_WIN) in x.spk, those
// already there kept.
static void spark_window(ColorCtx &x, int a, int b) {
  const int w = pp.w, end = x.spk_lo + x.spk_n;
  if (x.spk_n > 0 && a >= x.spk_lo && a <= end) {
    if (b - x.spk_lo >= SPK_WIN) {
      const int keep = end - a;
      if (keep > 0) memmove(x.spk, x.spk + (size_t)(a - x.spk_lo) * w, (size_t)keep * w);
      x.spk_lo = a;
      x.spk_n = keep;
    }
  } else {
    x.spk_lo = a;
    x.spk_n = 0;
  }
  const int have = x.spk_lo + x.spk_n;
  if (have <= b) {
    spark_rows(x.v, have, b + 1, x.spk + (size_t)x.spk_n * w);
    x.spk_n = b + 1 - x.spk_lo;
  }
}

// Picture column j takes grid column j / f: each grid value repeated f
// times (f known to the compiler at 2 and 4, so the repeats are stores of
// one value spread over the lanes).
template <int F>
static inline void widen_cols_f(const float *in, float *out, int w) {
  int j = 0;
  for (int q = 0; j + F <= w; q++, j += F)
    for (int k = 0; k < F; k++) out[j + k] = in[q];
  for (; j < w; j++) out[j] = in[j / F];
}
static void widen_cols(const float *in, float *out, int w, int f) {
  if (f == 2) widen_cols_f<2>(in, out, w);
  else if (f == 4) widen_cols_f<4>(in, out, w);
  else
    for (int j = 0; j < w; j++) out[j] = in[j / f];
}

static void color_unit(ColorCtx &x, int m) {
  const PlaneView &v = x.v;
  FxColorSpan &sp = x.sp;
  const int light = pp.light, snow = pp.snow, dbg = pp.dbg;
  const int c = light ? pp.f : 1, w = pp.w, h = pp.h;
  u32 *const pic = pp.pic, *const keep = pp.keep;
  const float *aorow = x.blur;
  // The glow reads the sparkles two rows above and below (none within two
  // rows of the picture's top and bottom).
  if (snow) spark_window(x, std::max(0, m * c - 2), std::min(h - 1, m * c + c + 1));
  if (light) {
    fx_ao_blur_row(pp.cdep, pp.occ, m, pp.aw, pp.ah, x.blur);
    if (c > 1) {
      widen_cols(x.blur, x.aox, w, c);
      aorow = x.aox;
    }
  }
  for (int i = m * c; i < m * c + c && i < h; i++) {
    u32 *row = pic + (size_t)i * w;
    if (dbg == 7 || (dbg == 8 && light)) {
      for (int j = 0; j < w; j++) {
        float D = v.D[v.off(i, j)];
        if (dbg == 8) row[j] = (u32)(int)((1 - aorow[j]) * 255) * 0x010101u;
        else if (D > 0) row[j] = (u32)clampi((int)(255 - 40 * log2(1 / (500 * D) + 1)), 0, 255) * 0x010101u;
        else row[j] = 0xC00000u;
      }
    } else {
      // The sky's colour from pixels no surface covers (which the spans
      // below leave as they are).
      if (light && (i & 3) == 0 && i > h / 5 && i < h / 2) {
        // Whole numbers, summed as such for the row and then added: the
        // same totals as adding each.
        u32 sr = 0, sg = 0, sb = 0, sn = 0;
        auto take = [&](u32 k, float d, u32 px) __attribute__((always_inline)) {
          if (!(k & 0x80000000u) && (k & 0x77FFFFFFu) == 0 && d == 0) {
            sr += px >> 16 & 255;
            sg += px >> 8 & 255;
            sb += px & 255;
            sn++;
          }
        };
        if (!v.wrap) {
          const u32 *K = v.K + v.rows[i] + v.x;
          const float *D = v.D + v.rows[i] + v.x;
          for (int j = 0; j < w; j += 4) take(K[j], D[j], row[j]);
        } else {
          for (int j = 0; j < w; j += 4) {
            size_t o = v.off(i, j);
            take(v.K[o], v.D[o], row[j]);
          }
        }
        x.bin[0] += sr;
        x.bin[1] += sg;
        x.bin[2] += sb;
        x.bin[3] += sn;
      }
      const u8 *spk = snow && i >= 2 && i < h - 2 ? x.spk + (size_t)(i - x.spk_lo) * w : nullptr;
      // Pieces up to the right edge of the copy, where a wrapping picture
      // goes on from column 0.
      for (int j = 0, cc = v.x; j < w; cc = 0) {
        int n = v.wrap ? std::min(v.W - cc, w - j) : w;
        sp.D = v.D + v.rows[i] + cc;
        sp.K = v.K + v.rows[i] + cc;
        sp.px = row + j;
        sp.ao = aorow + j;
        sp.spk = spk ? spk + j : nullptr;
        sp.j0 = j;
        sp.n = n;
        fx_color_span(sp, 0);
        j += n;
      }
    }
    // Kept while the row is still in this processor's cache.
    if (keep) keep_row(keep + (size_t)i * w, row, w);
  }
}

// The occlusion grid (with light), then the colour pass, in one job. Runs
// of grid rows and of units of the colour pass are handed out as they are
// asked for (enhance/split.h): rows differ in cost, and on a busy machine a
// participant may lose its processor for a while; with fixed shares the
// others would wait for it. A participant colours only once every grid row
// has been handed out, so a unit waits at most for the few rows still
// being made around it (the grid rows its blur reads), not for the whole
// grid as a second job would. (Colouring
// each unit as soon as its neighbours were made, interleaved with the grid,
// was slower: the scattered occlusion reads broke the colour pass's
// streams.) Nothing depends on which participant does a task (the sky sums
// are whole numbers, exact in any order).
// Grid rows go in runs: each reads the depth rows within the occlusion
// radius around it, so a participant making neighbouring rows finds most
// of them still in its own cache.
enum { AO_RUN = 16 };
static RunSplit ao_split, color_split;
// The picture each grid row was last made for: no clear per picture.
static std::atomic<u32> ao_made[MAX_ROWS];
static u32 post_gen;

static void wait_made(const std::atomic<u32> &v) {
  for (int k = 0; v.load(std::memory_order_acquire) != post_gen; k++) {
#if defined(__SSE2__)
    if (k < 2000) {
      _mm_pause();
      continue;
    }
#endif
    std::this_thread::yield();
  }
}

static void prep_part(int part, int nparts) {
  (void)nparts;
  if (pp.light) {
    const FxAoGrid g = {pp.pl->depth, pp.rows, pp.rows32, pp.x, pp.W, pp.wrap, pp.f, pp.w, pp.h, pp.s, pp.aw, pp.ah,
                        pp.aor, pp.H, pp.occ, pp.cdep, pp.even ? pp.W : 0};
    for (int k = split_take(ao_split, part); k >= 0; k = split_take(ao_split, part))
      for (int ay = k * AO_RUN; ay < k * AO_RUN + AO_RUN && ay < pp.ah; ay++) {
        fx_ao_row(g, ay, 0);
        ao_made[ay].store(post_gen, std::memory_order_release);
      }
  }
}

// Waits until the grid rows colour unit m reads are made.
static void wait_unit(int m) {
  if (pp.light)
    for (int r = std::max(0, m - 1); r <= std::min(pp.ah - 1, m + 2); r++) wait_made(ao_made[r]);
}

// The colour pass's units (each of f picture rows with light, else one),
// and the units a run: see color_part.
static int color_units(void) {
  const int c = pp.light ? pp.f : 1;
  return (pp.h + c - 1) / c;
}
static int color_run(void) {
  const int c = pp.light ? pp.f : 1;
  return c == 1 ? 8 : pp.snow ? 16 / c : 1;
}

static void color_part(int part, int nparts) {
  (void)nparts;
  ColorCtx x;
  x.v = plane_view();
  // The buffers are the part's, not the thread's: a participant that takes
  // two parts runs them one after the other.
  x.slot = part < 15 ? part : 15;
  x.blur = blurbuf[x.slot];
  x.aox = aoxbuf[x.slot];
  x.spk = spkwin[x.slot];
  x.spk_lo = x.spk_n = 0;
  memset(x.bin, 0, sizeof x.bin);
  FxColorSpan &sp = x.sp;
  sp = FxColorSpan{};
  sp.w = pp.w;
  sp.light = pp.light;
  sp.snow = pp.snow;
  sp.grey = pp.dbg == 5;
  sp.ex = pp.exp;
  sp.aok = pp.aok;
  sp.fz0 = pp.fz0;
  sp.fzs = pp.fzs;
  sp.fogt = fogt;
  memcpy(sp.fogc, fogc, sizeof sp.fogc);
  const int nm = color_units();
  // Units of one picture row go eight at a time, for the same reason as
  // the grid rows; with snow, taller units go sixteen picture rows at a
  // time, so that a participant's sparkle window runs on from one unit to
  // the next (a unit alone makes the sparkles of two rows above and below
  // it too).
  const int run = color_run();
  for (int k = split_take(color_split, part); k >= 0; k = split_take(color_split, part))
    for (int m = k * run; m < k * run + run && m < nm; m++) {
      wait_unit(m);
      color_unit(x, m);
    }
  memcpy(skysum[x.slot], x.bin, sizeof x.bin);
#if defined(__SSE2__)
  // The kept rows were written past the caches: done before the job is.
  _mm_sfence();
#endif
}

static void post_part(int part, int nparts) {
  prep_part(part, nparts);
  color_part(part, nparts);
}

static void signature(const u32 *pic, int n, u32 *sig, int *m_out) {
  int m = n < SIG_N ? n : SIG_N;
  if (n == 1) sig[0] = pic[0];
  else {
    int q = n / m;
    for (int i = 0; i < m; i++) sig[i] = pic[(size_t)q * i + (size_t)(7919u * (u32)i) % (u32)q];
  }
  *m_out = m;
}

void fx_post(u32 *pic, const u16 *vram, int s, int x, int y, int w, int h) {
  if (prof_on() && ++pr_np >= 100) {
    fprintf(stderr, "fx : dessin %.2f ms (%d lots), retouche %.2f ms (%d images)\n", pr_draw / pr_np, pr_nd,
            pr_post / pr_np, pr_np);
    pr_draw = pr_post = 0;
    pr_nd = pr_np = 0;
  }
  if (s <= 1 || !(fx_light || fx_snow) || !pic || w <= 0 || h <= 0) return;
  double t0 = prof > 0 ? fx_now_ms() : 0;
  const FxPlanes *pl = nullptr;
  if (vram && vram == gpu_hvram && fx_gh.depth && !gpu_interp_display) pl = &fx_gh;
  else if (vram && vram == gpu_ivram && fx_gi.depth) pl = &fx_gi;
  if (!pl || pl->scale != s) return;
  tune();
  int snow = fx_snow, light = fx_light;
  size_t n = (size_t)w * h;
  static u32 sig[SIG_N];
  int m = 0;
  bool live = pl == &fx_gh;
  // Only the live copy's picture is kept for reuse: an in-between picture
  // needs no signature (4096 reads scattered over a picture just written by
  // other processors).
  if (live) signature(pic, (int)(n < 0x7FFFFFFF ? n : 0x7FFFFFFF), sig, &m);
  if (live && reuse.valid && reuse.pl == pl && reuse.changes == pl->changes && reuse.s == s && reuse.x == x &&
      reuse.y == y && reuse.w == w && reuse.h == h && reuse.snow == snow && reuse.light == light &&
      !memcmp(reuse.sig, sig, sizeof(u32) * m)) {
    memcpy(pic, reuse.pic, sizeof(u32) * n);
    if (prof > 0) pr_post += fx_now_ms() - t0;
    return;
  }
  reuse.valid = 0;
  if (h > MAX_ROWS || w > MAX_COLS) return;
  int W = 1024 * s, H = 512 * s;
  pp.pic = pic;
  pp.pl = pl;
  pp.s = s;
  pp.x = ((x % W) + W) % W;
  pp.w = w;
  pp.h = h;
  pp.W = W;
  pp.wrap = pp.x + w > W;
  pp.even = 1;
  // The rows' offsets stepped down the copy, wrapping at its bottom: no
  // division a row on the calling thread while the workers wait.
  for (int i = 0, r = ((y % H) + H) % H; i < h; i++, r = r + 1 == H ? 0 : r + 1) {
    pp.rows[i] = (size_t)r * W;
    pp.rows32[i] = (int)pp.rows[i];
    pp.even &= pp.rows[i] == pp.rows[0] + (size_t)i * W;
  }
  pp.snow = snow;
  pp.light = light;
  pp.dbg = (int)fx_tune(FT_DBG);
  pp.aor = fx_tune(FT_AOR);
  pp.aok = fx_tune(FT_AOK);
  pp.fz0 = fx_tune(FT_FZ0);
  pp.fzs = fx_tune(FT_FZS);
  pp.exp = fx_tune(FT_EXP);
  pp.H = gte_hproj > 1 ? gte_hproj : 300;
  pp.f = s == 2 ? 1 : s == 3 ? 2 : 4;
  if (light) {
    pp.aw = (w + pp.f - 1) / pp.f;
    pp.ah = (h + pp.f - 1) / pp.f;
    size_t need = 2 * (size_t)pp.aw * pp.ah;
    if (ab_n < need) {
      float *g = (float *)realloc(ab, need * sizeof(float));
      if (!g) return;
      ab = g;
      ab_n = need;
    }
    pp.occ = ab;
    pp.cdep = ab + (size_t)pp.aw * pp.ah;
    ao_init();
  } else {
    pp.aw = pp.ah = 0;
  }
  memset(skysum, 0, sizeof skysum);
  fog_init();
  pp.keep = nullptr;
  if (live) {
    if (reuse.cap < n) {
      u32 *g = (u32 *)realloc(reuse.pic, n * sizeof(u32));
      if (g) {
        reuse.pic = g;
        reuse.cap = n;
      }
    }
    if (reuse.cap >= n) pp.keep = reuse.pic;
  }
  // A generation of 0 would match rows never made.
  if (++post_gen == 0) post_gen = 1;
  split_init(ao_split, light ? (pp.ah + AO_RUN - 1) / AO_RUN : 0, pool_nthreads);
  split_init(color_split, (color_units() + color_run() - 1) / color_run(), pool_nthreads);
  gpu_parallel_shared(post_part, nullptr);
  if (live) {
    if (pp.keep) {
      memcpy(reuse.sig, sig, sizeof(u32) * m);
      reuse.pl = pl;
      reuse.changes = pl->changes;
      reuse.s = s;
      reuse.x = x;
      reuse.y = y;
      reuse.w = w;
      reuse.h = h;
      reuse.snow = snow;
      reuse.light = light;
      reuse.valid = 1;
    }
  }
  if (light) {
    double tot[4] = {0, 0, 0, 0};
    for (auto &b : skysum)
      for (int c = 0; c < 4; c++) tot[c] += b[c];
    if (tot[3] > 50)
      for (int c = 0; c < 3; c++) {
        double a = tot[c] / tot[3];
        fogc[c] += (float)(0.1 * (a + 0.25 * (255 - a) - fogc[c]));
      }
  }
  if (prof > 0) pr_post += fx_now_ms() - t0;
}

const float *fx_fog_colour(void) { return fogc; }

void fx_reset(void) {
  fx_forget();
  all_dirty(&fx_gh);
  all_dirty(&fx_gi);
  fogc[0] = 200;
  fogc[1] = 212;
  fogc[2] = 228;
  reuse.valid = 0;
}
void fx_reuse_forget(void) { reuse.valid = 0; }

// Snow shaded at once, a row of it (see GpuEffectHooks::snow_row).
static void snow_row(FxTri *t, int x0, int x1, int y, float *depth, u32 *code) {
  for (int x = x0; x <= x1; x++) {
    double w = t->w0 + t->wx * x + t->wy * y;
    depth[x - x0] = (float)w;
    code[x - x0] = fx_snow_px(t, w, x, y);
  }
}

void fx_install(void) {
  gpu_fx.snow_classify = fx_classify;
  gpu_fx.snow_fix = fx_fix;
  gpu_fx.tri_begin = fx_tri_begin;
  gpu_fx.tri_defer = fx_defer;
  gpu_fx.snow_px = fx_snow_px;
  gpu_fx.snow_row = snow_row;
  gpu_fx.zero_row = fx_zero_row;
  gpu_fx.gte_projected = vit_gte_projected;
  gpu_fx.planes_begin = fx_begin;
  gpu_fx.planes_end = fx_end;
  gpu_fx.planes_clear_part = fx_clear_part;
  gpu_fx.planes_resolve = fx_resolve;
  gpu_fx.planes_clear_rect = fx_clear_rect;
  gpu_fx.sky_prepare = ciel_prepare;
  gpu_fx.tree_image = arbres_image;
  gpu_fx.tree_cached = arbres_cached;
}
// At load, in every program that links this file (gpu_fx itself is set
// before any code runs, to its do-nothing entries).
static const int installed = (fx_install(), 1);
