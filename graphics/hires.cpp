// Higher-resolution pipeline. Every primitive is drawn natively at once (the
// game reads VRAM back) and queued here; the queue is drawn into the copy in
// one parallel pass when it fills, at a flip while frames are recorded,
// before VRAM transfers and when a picture is taken.
#include "graphics/hires.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "graphics/effects.h"
#include "graphics/hdtex.h"
#include "graphics/recog.h"

int gpu_scale = 1;
FxPlanes *fx_cur;
FxPlanes fx_gh, fx_gi;
std::atomic<int> fx_speed;
std::atomic<int> fx_snow;
std::atomic<int> fx_light;
int ciel_on;

static void no_planes_begin(const u16 *, int) {}
static void no_planes_end(void) {}
static void no_planes_part(int, int) {}
static void no_planes_rect(const u16 *, int, int, int, int, int) {}
static int no_sky(const u16 *) { return 0; }
static u16 *no_tree_image(int, int, const u16 *) { return nullptr; }
static int no_tree_cached(int, int) { return 0; }
static int no_snow(const SnowProbe *) { return 0; }
static void no_snow_fix(GpuVertex *, GpuVertex *, GpuVertex *, u32) {}
static void no_tri_begin(FxTri *t, const f32 *, const GpuVertex *const *, int, const i64 *, const i64 *, const i64 *,
                         double, int) {
  t->kind = 0;
}
static void no_tri_defer(FxTri *, int, int, int, int, int) {}
static u32 no_snow_px(FxTri *, double, int, int) { return 0; }
static void no_snow_row(FxTri *, int x0, int x1, int, float *depth, u32 *code) {
  for (int i = 0; i <= x1 - x0; i++) depth[i] = 0, code[i] = 0;
}
static void no_zero_row(FxPlanes *, int, int, int) {}
static void no_projected(const u32 *, int, const double *, const double *, const double *, const s32 *, const s32 *) {}
GpuEffectHooks gpu_fx = {no_planes_begin, no_planes_end, no_planes_part, no_planes_part, no_planes_rect,
                         no_sky,          no_tree_image, no_tree_cached, no_snow,        no_snow_fix,
                         no_tri_begin,    no_tri_defer,  no_snow_px,     no_snow_row,    no_zero_row,
                         no_projected};
u16 *gpu_hvram;
GpuPrim *hv_batch;
int hv_nbatch, hv_stale;
static int hv_batch_cap;
int hd_pass;
double gpu_perf[8];
int gpu_perf_on;
double gpu_stage[GS_N];
// What each part of the drawing job writes besides pixels: its stages' times
// in the running job (ms) and its whole time in the last job drawn into each
// target (PartOrder). A part's words share a cache line with no other part's:
// the parts on other processors write theirs at the same moments, and a line
// handed between processors costs hundreds of ns.
struct alignas(64) PartTimes {
  double back, plane, snow, after;
  double cost[2];  // by target (PartOrder::target)
};
static PartTimes part_ms[32];
// The draw job's primitives.
static GpuPrim *hv_run_list;
static int hv_run_n;
u16 *hv_run_buf;
PartFn hv_run_before;
PartFn hv_run_after;
static int run_prepared;

static std::mutex pipe_mu;
static thread_local int pipe_depth;

void gpu_pipe_lock(void) {
  if (pipe_depth++ == 0) pipe_mu.lock();
}

void gpu_pipe_unlock(void) {
  if (--pipe_depth == 0) pipe_mu.unlock();
}

double gpu_now(void) { return plat_ms(); }

// Native rows part, part + n, ...: each pixel into its s x s block; one
// output row is made, the other s - 1 rows of the block are copies of it.
void hv_rebuild_part(int part, int nparts) {
  int s = gpu_scale, stride = VRAM_W * s;
  for (int y = part; y < VRAM_H; y += nparts) {
    const u16 *src = gpu_vram + (size_t)y * VRAM_W;
    u16 *row = gpu_hvram + (size_t)y * s * stride;
    for (int x = 0; x < VRAM_W; x++)
      for (int k = 0; k < s; k++) row[x * s + k] = src[x];
    for (int k = 1; k < s; k++) memcpy(row + (size_t)k * stride, row, stride * sizeof(u16));
  }
}

static void draw_batch(void) {
  if (hv_nbatch > 0 && !hv_stale && gpu_hvram) gpu_render_list(hv_batch, hv_nbatch, gpu_hvram);
  hv_nbatch = 0;
}

void gpu_set_scale(int scale) {
  PipeLock g;
  draw_batch();
  int s = scale < 1 ? 1 : (scale > 4 ? 4 : scale);
  if (s == gpu_scale && (gpu_hvram != nullptr) == (s >= 2)) return;
  free(gpu_hvram);
  gpu_hvram = nullptr;
  gpu_scale = s;
  if (s < 2) return;
  gpu_hvram = (u16 *)malloc((size_t)VRAM_W * VRAM_H * s * s * sizeof(u16));
  if (!gpu_hvram) {
    gpu_scale = 1;
    return;
  }
  pool_threads_start();
  gpu_parallel_shared(hv_rebuild_part, nullptr);
}

void gpu_flush(void) {
  PipeLock g;
  draw_batch();
}

void gpu_hv_refresh(void) {
  PipeLock g;
  if (!hv_stale || !gpu_hvram) return;
  hv_stale = 0;
  gpu_interp_display = 0;
  gpu_parallel_shared(hv_rebuild_part, nullptr);
  gpu_fx.planes_clear_rect(gpu_hvram, gpu_scale, 0, 0, VRAM_W, VRAM_H);
  draw_batch();
}

void hv_queue(const GpuPrim *p) {
  PipeLock g;
  if (!gpu_hvram) return;
  if (hv_nbatch == hv_batch_cap * BATCH_N) {
    draw_batch();  // a stale batch is dropped, not drawn
    if (!hv_batch) {
      hv_batch = (GpuPrim *)malloc(sizeof(GpuPrim) * BATCH_N);
      hv_batch_cap = hv_batch ? 1 : 0;
      if (!hv_batch) return;
    }
  }
  hv_batch[hv_nbatch++] = *p;
}

void hv_flip(void) {
  PipeLock g;
  if (!gpu_record && !gpu_interp) return;
  if (gpu_interp_display && gpu_hvram) {
    hv_nbatch = 0;
    hv_stale = 1;
    return;
  }
  draw_batch();
}

void hv_run_part(int part, int nparts) {
  int s = gpu_scale;
  bool timed = gpu_perf_on && part < 32;
  double t0 = timed ? gpu_now() : 0;
  if (hv_run_before) hv_run_before(part, nparts);
  if (timed) part_ms[part].back += gpu_now() - t0;
  if (run_prepared)
    raster_draw_part(hv_run_buf, part, nparts);
  else
    for (int i = 0; i < hv_run_n; i++) raster_draw_prim(hv_run_buf, VRAM_W * s, s, &hv_run_list[i], part, nparts);
  // The planes' clear comes after the drawing: it leaves what was drawn.
  t0 = timed ? gpu_now() : 0;
  gpu_fx.planes_clear_part(part, nparts);
  if (timed) part_ms[part].plane += gpu_now() - t0;
  if (fx_cur) {
    t0 = timed ? gpu_now() : 0;
    gpu_fx.planes_resolve(part, nparts);
    if (timed) part_ms[part].snow += gpu_now() - t0;
  }
  if (hv_run_after) {
    t0 = timed ? gpu_now() : 0;
    hv_run_after(part, nparts);
    if (timed) part_ms[part].after += gpu_now() - t0;
  }
}

// The drawing job's parts are handed out longest first, by each part's time
// in the last picture drawn into the same target with the same part count
// (one picture is much like the next): the parts taken last are then the
// shortest, so the participants run out of work together and the job does
// not wait for one that took a long part late. A part draws the same pixels
// whoever takes it and whenever, so the order changes no picture.
struct PartOrder {
  int n;
  int target;  // the parts' costs of this order: part_ms[part].cost[target]
  int order[32];
};
static PartOrder part_orders[2] = {{0, 0, {}}, {0, 1, {}}};
static PartOrder *run_order;

static void order_parts(PartOrder &o, int n) {
  const int t = o.target;
  if (o.n != n) {
    o.n = n;
    for (int i = 0; i < n; i++) o.order[i] = i, part_ms[i].cost[t] = 0;
    return;
  }
  for (int i = 1; i < n; i++)
    for (int j = i; j > 0 && part_ms[o.order[j]].cost[t] > part_ms[o.order[j - 1]].cost[t]; j--)
      std::swap(o.order[j], o.order[j - 1]);
}

static void run_part_ordered(int k, int nparts) {
  PartOrder &o = *run_order;
  const int part = o.order[k];
  const double t0 = gpu_now();
  hv_run_part(part, nparts);
  part_ms[part].cost[o.target] = gpu_now() - t0;
}

// Texel box of a record; 0 when it leaves 0..255 (no recognition then).
static int texel_box(const GpuPrim *p, int *umin, int *vmin, int *umax, int *vmax) {
  const GpuVertex &v = p->v[0];
  if (p->kind == PRIM_RECT) {
    int u0 = p->hflip ? v.u - p->w + 1 : v.u;
    int v0 = p->vflip ? v.v - p->h + 1 : v.v;
    if (u0 < 0 || v0 < 0 || u0 + p->w > 256 || v0 + p->h > 256) return 0;
    *umin = u0;
    *vmin = v0;
    *umax = u0 + p->w - 1;
    *vmax = v0 + p->h - 1;
    return 1;
  }
  *umin = *umax = v.u;
  *vmin = *vmax = v.v;
  for (int k = 1; k < 3; k++) {
    const GpuVertex &q = p->v[k];
    if (q.u < *umin) *umin = q.u;
    if (q.u > *umax) *umax = q.u;
    if (q.v < *vmin) *vmin = q.v;
    if (q.v > *vmax) *vmax = q.v;
  }
  return 1;
}

static void recognise(GpuPrim *list, int n) {
  static int tables_loaded;
  if (!tables_loaded) {
    hd_tables_load();
    tables_loaded = 1;
  }
  hd_pass++;
  hd_np = 0;
  hd_nb = 0;
  int trees = gpu_arbres && rec_tree_recipes() > 0;
  int texts = gpu_hd2d && rec_text_recipes() > 0;
  for (int i = 0; i < n; i++) {
    GpuPrim *p = &list[i];
    p->hd_first = 0;
    p->img = nullptr;
    if (!p->textured || (p->kind != PRIM_TRI && p->kind != PRIM_RECT)) continue;
    if (p->tw_mx != 0 || p->tw_my != 0) continue;
    int umin, vmin, umax, vmax;
    if (!texel_box(p, &umin, &vmin, &umax, &vmax)) continue;
    int three_d = p->kind == PRIM_TRI && (p->v[0].depth > 0 || p->v[1].depth > 0 || p->v[2].depth > 0);
    if (three_d) {
      if (trees && p->tp_depth == 0 && umax <= 255 && vmax <= 255 && umax - umin >= 13 && vmax - vmin >= 13)
        rec_tree_step(p, umin, vmin, umax, vmax);
    } else if (texts) {
      rec_text_step(p, umin, vmin, umax, vmax);
    }
    if (p->img) continue;
    if (gpu_hdtex) hd_tile_step(p, umin, vmin, umax, vmax);
  }
  if (hd_nb > 0) gpu_parallel_shared(hd_build_part, nullptr);
}

static int sky_prim(const GpuPrim *p) {
  return gpu_scale > 1 && ciel_on && p->kind == PRIM_TRI && p->textured && p->tp_x >= 640 && p->tp_y == 0 &&
         p->tp_depth == 1 && p->pclut_x == 768 && p->pclut_y == 511;
}

void gpu_render_list(GpuPrim *list, int n, u16 *target) {
  if (n == 0 || !target) return;
  PipeLock g;
  double t0 = gpu_perf_on ? gpu_now() : 0;
  int base = target == gpu_hvram ? 0 : 4;
  if ((gpu_hd2d || gpu_hdtex || gpu_arbres) && gpu_scale > 1) {
    recognise(list, n);
  } else {
    for (int i = 0; i < n; i++) {
      list[i].hd_first = 0;
      list[i].img = nullptr;
    }
  }
  if (gpu_perf_on) {
    double t = gpu_now();
    gpu_perf[base] += t - t0;
    t0 = t;
  }
  int nsky = 0;
  for (int i = 0; i < n; i++) nsky += list[i].sky = sky_prim(&list[i]);
  if (nsky && !gpu_fx.sky_prepare(gpu_tex_src))
    for (int i = 0; i < n; i++) list[i].sky = 0;
  hv_run_list = list;
  hv_run_n = n;
  hv_run_buf = target;
  double tp = gpu_perf_on ? gpu_now() : 0;
  gpu_fx.planes_begin(target, gpu_scale);
  if (gpu_perf_on) {
    gpu_stage[GS_PLANES] += gpu_now() - tp;
    for (PartTimes &t : part_ms) t.back = t.plane = t.snow = t.after = 0;
  }
  // Each part is a set of runs of rows (gpu_row_part) drawn whole by one thread;
  // a participant that is slow to wake leaves them to the first one free. Eight parts
  // a participant, at most 32 (the snow deferral keeps a list per part): the
  // last part to finish holds up the picture, and with four a participant
  // the caller waited longer at the end of the job at x4 (the parts' own
  // work grows by some 2%). Counted from the participants the job takes,
  // not from those of the pool.
  int nt = pool_participants(), parts = nt < 2 ? 1 : std::min(32, 8 * nt);
  // Every part would repeat the set-up of each triangle reaching its bands,
  // and look at every record: each triangle is set up once, by the first
  // part that needs it, and each part walks only the records that reach its
  // bands. The set-ups have no job of their own: one more job is one more
  // wait for the participant that finishes last.
  run_prepared = parts > 1 && raster_prepare(list, n, VRAM_W * gpu_scale, gpu_scale, parts);
  if (parts > 1) {
    run_order = &part_orders[target == gpu_hvram ? 0 : 1];
    order_parts(*run_order, parts);
    gpu_parallel_parts(run_part_ordered, parts);
  } else {
    gpu_parallel_parts(hv_run_part, 1);
  }
  if (run_prepared) raster_unprepare();
  run_prepared = 0;
  gpu_fx.planes_end();
  if (gpu_perf_on) {
    double bk = 0, pl = 0, sn = 0, af = 0;
    for (const PartTimes &t : part_ms) bk += t.back, pl += t.plane, sn += t.snow, af += t.after;
    gpu_stage[GS_AFTER] += af / nt;
    gpu_stage[GS_BACK] += bk / nt;
    gpu_stage[GS_PLANES] += pl / nt;
    gpu_stage[GS_SNOW] += sn / nt;
  }
  if (gpu_perf_on) gpu_perf[base + 1] += gpu_now() - t0;
}
