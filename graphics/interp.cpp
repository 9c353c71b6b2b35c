// Frame records and in-between pictures. The game shows a race at 25 pictures
// a second; the last two finished frames are kept as primitive lists whose 3-D
// vertices carry an identity, so a picture between them is the last frame
// drawn again with each vertex slid back along its own motion, textures read
// from the VRAM as it was when that frame was shown.
#include "graphics/interp.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/machine.h"
#include "graphics/hires.h"

#define R gpu_regs

FrameRecord interp_recs[3] = {{nullptr, 0, 0, 1, 0, 0, 0, nullptr, 0, nullptr},
                       {nullptr, 0, 0, 1, 0, 0, 0, nullptr, 0, nullptr},
                       {nullptr, 0, 0, 1, 0, 0, 0, nullptr, 0, nullptr}};
static int interp_cur = 0;  // record being filled
int interp_last = -1, interp_prev = -1;
u16 *gpu_ivram;
int interp_scale;
GpuPrim *interp_list;
static int interp_cap;
int interp_list_n;
double interp_back;
int interp_rr_mode, interp_rr_n;
static u32 interp_rr_tag;  // of the settings preview's re-render

namespace {

enum { PROBES = 64, MOVED_LIMIT = 0x3000, MOTION_LIMIT = 0xFFFF, FILL_PASSES = 48 };
enum { REC_TAGS = 32768, REC_FIRST_CAP = 8192, MOTION_N = 65536, GRID_N = 24 };

MotionEntry *dmap;
u32 dgen;
// Motion grid over the displayed area: mean (dx, dy, dz) per cell, and the
// cell marks (0 empty, 1 known, 2 filled in the running pass).
double gd[GRID_N][GRID_N][3];
int gn[GRID_N][GRID_N];

// The background job's arguments.
struct {
  const FrameRecord *rec;
  int w, h, s;
} bg;

// ---- vertex table ---------------------------------------------------------

inline u32 tag_slot(u32 tag) { return (tag * 0x9E3779B1u) >> 17; }

const TagEntry *tag_find(const FrameRecord *r, u32 tag) {
  u32 s = tag_slot(tag), gen = (u32)r->gen;
  for (int i = 0; i < PROBES; i++) {
    const TagEntry &e = r->vtab[(s + i) & (REC_TAGS - 1)];
    if (e.gen != gen) return nullptr;
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

void tag_put(FrameRecord *r, u32 tag, i32 x, i32 y, f32 depth) {
  u32 s = tag_slot(tag), gen = (u32)r->gen;
  for (int i = 0; i < PROBES; i++) {
    TagEntry &e = r->vtab[(s + i) & (REC_TAGS - 1)];
    if (e.gen != gen) {
      e = {tag, gen, x, y, depth};
      return;
    }
    if (e.tag == tag) return;  // the first occurrence of a vertex wins
  }
}

// ---- motion map -----------------------------------------------------------

inline u32 motion_slot(i32 x, i32 y) { return (((u32)x * 0x9E3779B1u) ^ ((u32)y * 0x85EBCA77u)) >> 16; }

const MotionEntry *motion_find(i32 x, i32 y) {
  u32 s = motion_slot(x, y);
  for (int i = 0; i < PROBES; i++) {
    const MotionEntry &e = dmap[(s + i) & (MOTION_N - 1)];
    if (e.gen != dgen) return nullptr;
    if (e.x == x && e.y == y) return &e;
  }
  return nullptr;
}

// Where the lookup of position (x, y) starts (for a prefetch; any address
// before the map is made).
const MotionEntry &dmap_at(i32 x, i32 y) {
  static const MotionEntry none{};
  return dmap ? dmap[motion_slot(x, y) & (MOTION_N - 1)] : none;
}

void motion_put(i32 x, i32 y, double dx, double dy, double dz) {
  u32 s = motion_slot(x, y);
  for (int i = 0; i < PROBES; i++) {
    MotionEntry &e = dmap[(s + i) & (MOTION_N - 1)];
    if (e.gen != dgen) {
      e = {x, y, dgen, dx, dy, dz};
      return;
    }
    if (e.x == x && e.y == y) return;
  }
}

// ---- in-between picture ---------------------------------------------------

// The displayed size the motion grid spans, with fallbacks for a display that
// is off or programmed out of range.
void grid_size(int *w, int *h) {
  static const int hres[4] = {256, 320, 512, 640};
  int W = (R.disp_mode & 0x40) ? 368 : hres[R.disp_mode & 3];
  if (R.disp_off || W <= 0) W = 320;
  int H = R.v2 - R.v1;
  if (H < 1 || H > 300) H = 256;
  if (R.disp_mode & 0x20) H *= 2;
  if (H < 1 || H > 512) H = 240;
  *w = W;
  *h = H;
}

// Cell coordinate of a drawn position relative to the display start.
inline double cell_of(i32 rel, int size) { return (double)rel / 256.0 * (double)GRID_N / size; }

// Known cells hold their mean motion; empty cells take the mean of their known
// neighbours, ring after ring. 0 when no vertex fell on the grid.
int grid_build(const FrameRecord *L, int W, int H) {
  static int cnt[GRID_N][GRID_N];
  memset(gd, 0, sizeof gd);
  memset(gn, 0, sizeof gn);
  memset(cnt, 0, sizeof cnt);
  int any = 0;
  i32 ox = L->org_x * 256, oy = L->org_y * 256;
  for (int i = 0; i < L->count; i++) {
    const GpuPrim &p = L->prims[i];
    if (p.kind != PRIM_TRI) continue;
    for (const GpuVertex &v : p.v) {
      if (!v.tag) continue;
      const MotionEntry *m = motion_find(v.xs, v.ys);
      if (!m) continue;
      int c = (int)cell_of(v.xs - ox, W), r = (int)cell_of(v.ys - oy, H);
      if (c < 0 || c >= GRID_N || r < 0 || r >= GRID_N) continue;
      gd[r][c][0] += m->dx;
      gd[r][c][1] += m->dy;
      gd[r][c][2] += m->dz;
      cnt[r][c]++;
      any = 1;
    }
  }
  if (!any) return 0;
  for (int r = 0; r < GRID_N; r++)
    for (int c = 0; c < GRID_N; c++)
      if (cnt[r][c]) {
        for (int k = 0; k < 3; k++) gd[r][c][k] /= cnt[r][c];
        gn[r][c] = 1;
      }
  for (int pass = 0; pass < FILL_PASSES; pass++) {
    int lonely = 0;
    for (int r = 0; r < GRID_N; r++)
      for (int c = 0; c < GRID_N; c++) {
        if (gn[r][c]) continue;
        double sum[3] = {0, 0, 0};
        int n = 0;
        for (int j = r - 1; j <= r + 1; j++)
          for (int i = c - 1; i <= c + 1; i++) {
            if (j < 0 || j >= GRID_N || i < 0 || i >= GRID_N || gn[j][i] != 1) continue;
            for (int k = 0; k < 3; k++) sum[k] += gd[j][i][k];
            n++;
          }
        if (!n) {
          lonely = 1;
          continue;
        }
        for (int k = 0; k < 3; k++) gd[r][c][k] = sum[k] / n;
        gn[r][c] = 2;
      }
    for (auto &row : gn)
      for (int &m : row)
        if (m == 2) m = 1;
    if (!lonely) break;
  }
  return 1;
}

void grid_motion(i32 rx, i32 ry, int W, int H, double out[3]) {
  auto axis = [](double v, int *i0, int *i1, double *f) {
    if (!(v >= 0)) v = 0;
    if (v > GRID_N - 1) v = GRID_N - 1;
    *i0 = (int)v;
    *i1 = *i0 > GRID_N - 2 ? *i0 : *i0 + 1;
    *f = v - *i0;
  };
  int c0, c1, r0, r1;
  double fx, fy;
  axis(cell_of(rx, W) - 0.5, &c0, &c1, &fx);
  axis(cell_of(ry, H) - 0.5, &r0, &r1, &fy);
  for (int k = 0; k < 3; k++)
    out[k] = (1 - fx) * (1 - fy) * gd[r0][c0][k] + fx * (1 - fy) * gd[r0][c1][k] + (1 - fx) * fy * gd[r1][c0][k] +
             fx * fy * gd[r1][c1][k];
}

// What sliding needs to know about the frame.
struct Slide {
  double b;
  int grid, last_tagged, W, H;
  i32 ox, oy;
};

// Moves the triangle's vertices back by b times their motion; 0 when the
// moved triangle has no area (it is left out).
int slide(GpuPrim *q, int index, const Slide &S) {
  double mv[3][3];
  int own[3], nf = 0, nz = 0, tagged = 0;
  double A[3] = {0, 0, 0};
  for (int k = 0; k < 3; k++) {
    const GpuVertex &v = q->v[k];
    tagged |= v.tag != 0;
    const MotionEntry *m = motion_find(v.xs, v.ys);
    own[k] = m != nullptr;
    if (!m) continue;
    mv[k][0] = m->dx;
    mv[k][1] = m->dy;
    mv[k][2] = m->dz;
    A[0] += m->dx;
    A[1] += m->dy;
    nf++;
    if (m->dz != 0) {
      A[2] += m->dz;
      nz++;
    }
  }
  if (nf) {
    A[0] /= nf;
    A[1] /= nf;
    A[2] = nz ? A[2] / nz : 0;
  }
  int before = index < S.last_tagged;
  if (!nf && !(S.grid && (tagged || before))) return 1;
  for (int k = 0; k < 3; k++) {
    if (own[k]) continue;
    const GpuVertex &v = q->v[k];
    if (S.grid && (v.tag || before)) {
      grid_motion(v.xs - S.ox, v.ys - S.oy, S.W, S.H, mv[k]);
    } else {
      for (int j = 0; j < 3; j++) mv[k][j] = nf ? A[j] : 0;
    }
    // Later triangles sharing this corner move it the same way: no cracks.
    motion_put(v.xs, v.ys, mv[k][0], mv[k][1], mv[k][2]);
  }
  for (int k = 0; k < 3; k++) {
    GpuVertex &v = q->v[k];
    v.xs = (i32)trunc(v.xs - S.b * mv[k][0] + 0.5);
    v.ys = (i32)trunc(v.ys - S.b * mv[k][1] + 0.5);
    if (v.depth > 0) {
      double d = v.depth - S.b * mv[k][2];
      if (d >= 1 - 1.0 / (1 << 25)) v.depth = (f32)d;
    }
  }
  return prim_tri_setup(q);
}

// The preview's forced settings on one triangle; 0 when it loses its area.
int rr_apply(GpuPrim *q) {
  int redo = 0;
  if (interp_rr_mode & 1) {
    for (GpuVertex &v : q->v) {
      v.xs = v.x * 256;
      v.ys = v.y * 256;
    }
    redo = 1;
  } else if (interp_rr_mode & 2) {
    for (GpuVertex &v : q->v) {
      v.xs = v.xp;
      v.ys = v.yp;
    }
    redo = 1;
  }
  if (interp_rr_mode & 4) q->persp = 0;
  if (interp_rr_mode & 8) q->persp = q->textured && q->v[0].depth > 0 && q->v[1].depth > 0 && q->v[2].depth > 0;
  if (interp_rr_mode & 16) q->cls = 0;
  // The preview's snow side asks for snow whatever the live switch says.
  if ((interp_rr_mode & 32) && ((interp_rr_mode & 16) || q->cls == 0)) q->cls = gpu_snow_class(q, interp_rr_tag);
  return redo ? prim_tri_setup(q) : 1;
}

int in_class(const GpuPrim *p, int cls) {
  int deep = p->kind == PRIM_TRI && p->v[0].depth > 0;
  switch (cls) {
    case 1: return p->hd_first != 0;
    case 2: return p->img && !deep;
    case 3: return p->sky != 0;
    case 4: return p->cls == 1;
    case 5: return deep;
    case 6: return p->img && deep;
  }
  return 0;
}

}  // namespace

// ---- recording ------------------------------------------------------------

void interp_rec_append(const GpuPrim *p) {
  PipeLock g;
  FrameRecord *c = &interp_recs[interp_cur];
  int room = 1;
  if (c->count == c->cap) {
    int cap = c->cap ? c->cap * 2 : REC_FIRST_CAP;
    GpuPrim *grown = cap > c->cap ? (GpuPrim *)realloc(c->prims, (size_t)cap * sizeof(GpuPrim)) : nullptr;
    if (grown) {
      c->prims = grown;
      c->cap = cap;
    } else {
      c->valid = 0;
      room = 0;
    }
  }
  if (room) c->prims[c->count++] = *p;
  if (interp_last < 0 || !interp_recs[interp_last].valid) return;
  // The game drawing into the picture on screen: that picture can no longer
  // be drawn again from its record.
  int x, y, w, h, is24;
  gpu_display_rect(&x, &y, &w, &h, &is24);
  if (w > 0 && R.da_x1 < x + w && R.da_x2 >= x && R.da_y1 < y + h && R.da_y2 >= y) interp_recs[interp_last].valid = 0;
}

void interp_rec_vram_write(int x, int y, int w, int h) {
  if (!gpu_record && !gpu_interp) return;
  if (x <= R.da_x2 && x + w > R.da_x1 && y <= R.da_y2 && y + h > R.da_y1) interp_recs[interp_cur].valid = 0;
  if (interp_last < 0) return;
  int dx, dy, dw, dh, is24;
  gpu_display_rect(&dx, &dy, &dw, &dh, &is24);
  if (dw > 0 && x < dx + dw && x + w > dx && y < dy + dh && y + h > dy) interp_recs[interp_last].valid = 0;
}

void interp_rec_close(int org_x, int org_y) {
  PipeLock g;
  FrameRecord *c = &interp_recs[interp_cur];
  c->org_x = org_x;
  c->org_y = org_y;
  c->vblank = zel_mach->vblank_count;
  if (!c->vtab) c->vtab = (TagEntry *)calloc(REC_TAGS, sizeof(TagEntry));
  if (!c->vram) c->vram = (u16 *)malloc((size_t)VRAM_W * VRAM_H * sizeof(u16));
  if (c->vram)
    memcpy(c->vram, gpu_vram, (size_t)VRAM_W * VRAM_H * sizeof(u16));
  else
    c->valid = 0;
  if (!c->vtab) return;
  c->gen = (i32)((u32)c->gen + 1);
  if (c->gen == 0) {  // after 2^32 frames an old entry could pass for new
    memset(c->vtab, 0, REC_TAGS * sizeof(TagEntry));
    c->gen = 1;
  }
  i32 ox = org_x * 256, oy = org_y * 256;
  for (int i = 0; i < c->count; i++) {
    const GpuPrim &p = c->prims[i];
    if (p.kind != PRIM_TRI) continue;
    for (const GpuVertex &v : p.v)
      if (v.tag) tag_put(c, v.tag, v.xs - ox, v.ys - oy, v.depth);
  }
}

void interp_rec_rotate(void) {
  PipeLock g;
  interp_prev = interp_last;
  interp_last = interp_cur;
  int n = 0;
  while (n == interp_prev || n == interp_last) n++;
  interp_cur = n;
  interp_recs[n].count = 0;
  interp_recs[n].valid = 1;
}

void interp_rec_forget(void) {
  PipeLock g;
  interp_last = interp_prev = -1;
  for (FrameRecord &r : interp_recs) r.count = 0;
}

// ---- pictures -------------------------------------------------------------

int gpu_interp_info(u32 *field, u32 *period) {
  PipeLock g;
  if (!gpu_interp || interp_last < 0) return 0;
  const FrameRecord &L = interp_recs[interp_last];
  if (!L.valid || L.count == 0 || !L.vtab || !L.vram) return 0;
  *field = L.vblank;
  *period = 1;
  if (interp_prev < 0 || !interp_recs[interp_prev].vtab) return 2;
  u32 d = L.vblank - interp_recs[interp_prev].vblank;
  if (d == 0 || d > 4) return 2;
  *period = d;
  return 1;
}

// Native pixels in[0 .. n - 1] each written s times from out, eight at a
// time where the shuffles can do it. Built twice, for AVX2 (each shuffle one
// byte shuffle) and the baseline, chosen at run time.
static inline __attribute__((always_inline)) void widen_row_n(const u16 *in, u16 *out, int n, int s) {
  typedef u16 P8 __attribute__((vector_size(16)));
  int c = 0;
  for (; c + 8 <= n && s >= 2; c += 8) {
    P8 v;
    memcpy(&v, in + c, sizeof v);
    u16 *o = out + (size_t)c * s;
    P8 w[4];
    if (s == 2) {
      w[0] = __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3);
      w[1] = __builtin_shufflevector(v, v, 4, 4, 5, 5, 6, 6, 7, 7);
      memcpy(o, w, sizeof(P8) * 2);
    } else if (s == 3) {
      w[0] = __builtin_shufflevector(v, v, 0, 0, 0, 1, 1, 1, 2, 2);
      w[1] = __builtin_shufflevector(v, v, 2, 3, 3, 3, 4, 4, 4, 5);
      w[2] = __builtin_shufflevector(v, v, 5, 5, 6, 6, 6, 7, 7, 7);
      memcpy(o, w, sizeof(P8) * 3);
    } else {
      w[0] = __builtin_shufflevector(v, v, 0, 0, 0, 0, 1, 1, 1, 1);
      w[1] = __builtin_shufflevector(v, v, 2, 2, 2, 2, 3, 3, 3, 3);
      w[2] = __builtin_shufflevector(v, v, 4, 4, 4, 4, 5, 5, 5, 5);
      w[3] = __builtin_shufflevector(v, v, 6, 6, 6, 6, 7, 7, 7, 7);
      memcpy(o, w, sizeof(P8) * 4);
    }
  }
  for (; c < n; c++)
    for (int j = 0; j < s; j++) out[(size_t)c * s + j] = in[c];
}
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) static void widen_row8(const u16 *in, u16 *out, int n, int s) {
  widen_row_n(in, out, n, s);
}
#endif
static void widen_row(const u16 *in, u16 *out, int n, int s) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    widen_row8(in, out, n, s);
    return;
  }
#endif
  widen_row_n(in, out, n, s);
}

// Target row y of the background, from native row r of the frame. `same`,
// when not null, is a target row already made from r: copied (cheaper than
// widening again, even with the byte shuffles).
static void bg_line(int r, int y, const u16 *same) {
  const FrameRecord *L = bg.rec;
  int s = bg.s, W = bg.w, stride = VRAM_W * s;
  int x0 = (L->org_x * s) % stride, span = W * s;
  int first = span <= stride - x0 ? span : stride - x0;  // the part before the right edge
  u16 *row = gpu_ivram + (size_t)y * stride;
  if (same) {
    memcpy(row + x0, same + x0, (size_t)first * sizeof(u16));
    if (first < span) memcpy(row, same, (size_t)(span - first) * sizeof(u16));
    return;
  }
  const u16 *src = L->vram + (size_t)((L->org_y + r) & (VRAM_H - 1)) * VRAM_W;
  if (L->org_x + W <= VRAM_W) {
    widen_row(src + L->org_x, row + x0, W, s);
    return;
  }
  for (int c = 0; c < W; c++) {
    u16 v = src[(L->org_x + c) & (VRAM_W - 1)];
    int at = x0 + c * s;
    if (at + s <= stride) {
      for (int j = 0; j < s; j++) row[at + j] = v;
    } else {
      for (int j = 0; j < s; j++) row[(at + j) % stride] = v;
    }
  }
}

// Alone (nothing to draw over it), runs of background rows go to whichever
// participant asks first.
enum { BG_RUN = 8 };
static std::atomic<int> bg_next;

void interp_bg_part(int, int) {
  if (bg.w <= 0) return;
  const int s = bg.s, rows = VRAM_H * s;
  for (int r0 = bg_next.fetch_add(BG_RUN, std::memory_order_relaxed); r0 < bg.h;
       r0 = bg_next.fetch_add(BG_RUN, std::memory_order_relaxed))
    for (int r = r0; r < bg.h && r < r0 + BG_RUN; r++) {
      const int y0 = ((bg.rec->org_y + r) * s) % rows;
      for (int k = 0; k < s; k++) bg_line(r, y0 + k, k ? gpu_ivram + (size_t)y0 * VRAM_W * s : nullptr);
    }
}

// Under primitives, each part of the drawing job lays the background of its
// own rows just before it draws them: no job of its own, and the rows are
// still in the cache when they are drawn over. Only the part's own rows are
// looked at.
static void bg_bands(int part, int nparts) {
  if (bg.w <= 0) return;
  const int s = bg.s, rows = VRAM_H * s, R = PART_ROWS * s;
  for (int y0 = 0; y0 < rows; y0 += R) {
    if (gpu_row_part(y0, s, nparts) != part) continue;
    for (int y = y0; y < y0 + R; y++) {
      const int r = (y / s - bg.rec->org_y) & (VRAM_H - 1);
      if (r >= bg.h) continue;
      // The row above is made from the same native row.
      const bool same = y % s != 0;
      bg_line(r, y, same ? gpu_ivram + (size_t)(y - 1) * VRAM_W * s : nullptr);
    }
  }
}

// Whether the list's first record, a fill, covers every pixel the background
// would be laid on: each of its rows is then filled before anything is
// drawn over it or blended with it, and laying it would be lost work. The
// pictures of the last frame as it was drawn keep its clear.
static bool bg_filled(const GpuPrim *list, int n) {
  if (n == 0 || list[0].kind != PRIM_FILL || bg.w <= 0) return false;
  const GpuPrim &f = list[0];
  if (f.w <= 0 || f.h <= 0) return false;
  const int fw = f.w < VRAM_W ? f.w : VRAM_W, fh = f.h < VRAM_H ? f.h : VRAM_H;
  // The fill's columns and rows wrap as the background's do.
  const int dx = (bg.rec->org_x - f.v[0].x) & (VRAM_W - 1), dy = (bg.rec->org_y - f.v[0].y) & (VRAM_H - 1);
  return (fw == VRAM_W || dx + bg.w <= fw) && (fh == VRAM_H || dy + bg.h <= fh);
}

int gpu_interp_render(double t, int *x, int *y) {
  PipeLock g;
  if (interp_last < 0) return 0;
  const FrameRecord *L = &interp_recs[interp_last];
  // Drawing without the frame's own texels would read freed or foreign VRAM.
  if (!L->vram) return 0;
  const FrameRecord *Pv = interp_prev >= 0 ? &interp_recs[interp_prev] : nullptr;
  double t0 = gpu_perf_on ? gpu_now() : 0;

  int s = gpu_scale;
  if (!gpu_ivram || interp_scale != s) {
    free(gpu_ivram);
    interp_scale = 0;
    gpu_ivram = (u16 *)calloc((size_t)VRAM_W * s * VRAM_H * s, sizeof(u16));
    if (!gpu_ivram) return 0;
    interp_scale = s;
    pool_threads_start();
  }
  if (interp_cap < L->count) {
    GpuPrim *grown = (GpuPrim *)realloc(interp_list, (size_t)L->count * sizeof(GpuPrim));
    if (!grown) return 0;
    interp_list = grown;
    interp_cap = L->count;
  }

  i32 ox = L->org_x * 256, oy = L->org_y * 256;
  // The last frame itself (t = 1) slides by nothing: its vertices need not
  // be looked up.
  double tc = t >= 0 ? (t <= 1 ? t : 1) : 0;
  i64 tagged = 0, found = 0, moved = 0;
  // The frame before's vertex table and the motion map are far larger than
  // a picture leaves in the caches: every slot the lookups below start at
  // is asked for at once, so the misses overlap instead of coming one
  // lookup at a time.
  const bool look = Pv && L->count > 0 && tc < 1;
  if (look && Pv->vtab)
    for (int i = 0; i < L->count; i++) {
      const GpuPrim &p = L->prims[i];
      if (p.kind != PRIM_TRI) continue;
      for (const GpuVertex &v : p.v)
        if (v.tag) {
          __builtin_prefetch(&Pv->vtab[tag_slot(v.tag) & (REC_TAGS - 1)]);
          __builtin_prefetch(&dmap_at(v.xs, v.ys));
        }
    }
  if (look)
    for (int i = 0; i < L->count; i++) {
      const GpuPrim &p = L->prims[i];
      if (p.kind != PRIM_TRI) continue;
      for (const GpuVertex &v : p.v) {
        if (!v.tag) continue;
        tagged++;
        if (!Pv->vtab) continue;
        const TagEntry *e = tag_find(Pv, v.tag);
        if (!e) continue;
        found++;
        i64 mx = (i64)(v.xs - ox) - e->x, my = (i64)(v.ys - oy) - e->y;
        if (llabs(mx) > MOVED_LIMIT || llabs(my) > MOVED_LIMIT) moved++;
      }
    }

  // Sliding needs most vertices found and few of them jumping far: a cut or a
  // new scene would otherwise smear the last frame.
  double b = 0;
  if (found > 0 && found * 10 >= tagged * 9 && moved * 10 < found * 4) b = 1 - tc;
  if (b > 0 && !dmap) dmap = (MotionEntry *)calloc(MOTION_N, sizeof(MotionEntry));
  if (!dmap) b = 0;
  interp_back = b;

  Slide S = {b, 0, -1, 0, 0, ox, oy};
  grid_size(&S.W, &S.H);
  if (b > 0) {
    if (++dgen == 0) {
      memset(dmap, 0, MOTION_N * sizeof(MotionEntry));
      dgen = 1;
    }
    for (int i = 0; i < L->count; i++) {
      const GpuPrim &p = L->prims[i];
      if (p.kind != PRIM_TRI) continue;
      for (const GpuVertex &v : p.v) {
        if (!v.tag) continue;
        const TagEntry *e = tag_find(Pv, v.tag);
        if (!e) continue;
        i64 mx = (i64)(v.xs - ox) - e->x, my = (i64)(v.ys - oy) - e->y;
        if (llabs(mx) > MOTION_LIMIT || llabs(my) > MOTION_LIMIT) continue;
        double dz = v.depth > 0 && e->depth > 0 ? (double)v.depth - e->depth : 0;
        motion_put(v.xs, v.ys, (double)mx, (double)my, dz);
      }
    }
    S.grid = grid_build(L, S.W, S.H);
    for (int i = 0; i < L->count; i++) {
      const GpuPrim &p = L->prims[i];
      if (p.kind == PRIM_TRI && (p.v[0].tag || p.v[1].tag || p.v[2].tag)) S.last_tagged = i;
    }
  }

  int n = 0;
  for (int i = 0; i < L->count; i++) {
    GpuPrim *q = &interp_list[n];
    *q = L->prims[i];
    if (interp_rr_mode && q->kind == PRIM_TRI && !rr_apply(q)) continue;
    if (b > 0) {
      // The full-screen clear would hide the background that stands in for
      // what the slid primitives uncover.
      if (q->kind == PRIM_FILL && q->v[0].x <= L->org_x && q->v[0].y <= L->org_y &&
          q->v[0].x + q->w >= L->org_x + S.W && q->v[0].y + q->h >= L->org_y + S.H)
        continue;
      if (q->kind == PRIM_TRI && !slide(q, i, S)) continue;
    }
    n++;
  }

  if (gpu_perf_on) {
    double t1 = gpu_now();
    gpu_perf[2] += t1 - t0;
    t0 = t1;
  }
  int dx, dy, dw, dh, is24;
  gpu_display_rect(&dx, &dy, &dw, &dh, &is24);
  bg.rec = L;
  bg.w = dw;
  bg.h = dh > VRAM_H ? VRAM_H : dh;
  bg.s = s;
  if (n == 0) {
    bg_next.store(0, std::memory_order_relaxed);
    gpu_parallel_shared(interp_bg_part, nullptr);
  }
  if (gpu_perf_on) {
    gpu_perf[3] += gpu_now() - t0;
    gpu_perf[6] += n;
  }
  gpu_tex_src = L->vram;
  hv_run_before = n && !bg_filled(interp_list, n) ? bg_bands : nullptr;
  gpu_render_list(interp_list, n, gpu_ivram);
  hv_run_before = nullptr;
  gpu_tex_src = gpu_vram;
  interp_list_n = n;
  *x = L->org_x;
  *y = L->org_y;
  return 1;
}

int gpu_rerender(int scale, int mode, int cls, double t, int *x, int *y, int box[4]) {
  PipeLock g;
  if (interp_last < 0 || !interp_recs[interp_last].vram) return 0;
  int saved = gpu_scale;
  gpu_scale = scale < 1 ? 1 : (scale > 4 ? 4 : scale);
  interp_rr_mode = mode;
  interp_rr_tag = (u32)interp_rr_n + 0x40000001u;
  interp_rr_n++;
  int ok = gpu_interp_render(t, x, y);
  interp_rr_mode = 0;
  gpu_scale = saved;
  if (!ok) return 0;
  box[0] = box[1] = 1 << 20;
  box[2] = box[3] = -1;
  int found = 0;
  long long best = -1;
  for (int i = 0; i < interp_list_n; i++) {
    const GpuPrim *p = &interp_list[i];
    if (!in_class(p, cls)) continue;
    int b[4];
    if (p->kind == PRIM_TRI) {
      b[0] = p->box_x0, b[1] = p->box_y0, b[2] = p->box_x1, b[3] = p->box_y1;
    } else {
      b[0] = p->v[0].x, b[1] = p->v[0].y, b[2] = p->v[0].x + p->w, b[3] = p->v[0].y + p->h;
    }
    b[0] -= *x, b[2] -= *x, b[1] -= *y, b[3] -= *y;
    if (cls == 2) {
      long long area = (long long)(b[2] - b[0]) * (b[3] - b[1]);
      if (!found || area > best) {
        memcpy(box, b, sizeof b);
        best = area;
      }
    } else {
      if (b[0] < box[0]) box[0] = b[0];
      if (b[1] < box[1]) box[1] = b[1];
      if (b[2] > box[2]) box[2] = b[2];
      if (b[3] > box[3]) box[3] = b[3];
    }
    found = 1;
  }
  return 1 | (found ? 2 : 0) | (interp_back > 0 ? 4 : 0);
}
