// GP0 drawing commands: polygons, lines and poly-lines, rectangles, fills;
// polygon vertices are matched against the geometry coprocessor's precise
// projections so the higher-resolution copy gets exact vertices.
#include <cmath>
#include <cstring>

#include "graphics/gpu.h"
#include "graphics/gte.h"

#define R gpu_regs

// Where candidates come from; tests put their own projections here.
int (*gpu_precise_src)(u32 word, PreciseCandidate out[8]) = gte_precise_all;

static inline i32 sext11(u32 v) { return (i32)(v << 21) >> 21; }

static void vertex_pos(GpuVertex *v, u32 w) {
  v->x = sext11(w) + R.off_x;
  v->y = sext11(w >> 16) + R.off_y;
  v->xs = v->xp = v->x * 256;
  v->ys = v->yp = v->y * 256;
}

static void vertex_col(GpuVertex *v, u32 c) {
  v->r = c & 0xFF;
  v->g = (c >> 8) & 0xFF;
  v->b = (c >> 16) & 0xFF;
}

// Rounds half away from zero, in single precision as the projection was:
// roundf's result for every value in range, without its call (a slow one in
// some C libraries). The difference from the truncation is exact.
static inline i32 sub256(f32 pos, i32 off) {
  f32 v = (pos + (f32)off) * 256.0f;
  i32 i = (i32)v;
  f32 frac = v - (f32)i;
  return frac >= 0.5f ? i + 1 : frac <= -0.5f ? i - 1 : i;
}

// Logarithms of depths, kept by the depth's bits: a mesh's vertex comes back
// in each polygon around it, and the C library's log is slow in some
// systems. What is kept is the call's own result, so every choice made from
// it stays the same.
struct DepthLog {
  u32 bits;
  double lg;
};
static DepthLog depth_logs[4096];

// Only for depths of 1 and more: the zero bits an unused entry holds are no
// such depth.
static double depth_log(f32 depth) {
  u32 bits;
  memcpy(&bits, &depth, sizeof bits);
  DepthLog &e = depth_logs[(bits * 2654435761u) >> 20];
  if (e.bits != bits) {
    e.bits = bits;
    e.lg = log((double)depth);
  }
  return e.lg;
}

static void match_precise(GpuVertex *vx, const u32 *words, int n) {
  PreciseCandidate cand[4][8];
  int cnt[4], pick[4] = {0, 0, 0, 0};
  int ambiguous = 0;
  for (int k = 0; k < n; k++) {
    cnt[k] = gpu_precise_src(words[k], cand[k]);
    if (cnt[k] >= 2) ambiguous = 1;
  }
  if (ambiguous) {
    // A screen word seen more than once this frame: take the candidate whose
    // depth sits closest (in log scale) to the polygon's other vertices.
    double lg[4][8];
    for (int k = 0; k < n; k++)
      for (int i = 0; i < cnt[k]; i++) lg[k][i] = cand[k][i].depth >= 1 ? depth_log(cand[k][i].depth) : 0;
    for (int pass = 0; pass < 2; pass++) {
      for (int k = 0; k < n; k++) {
        if (cnt[k] < 2) continue;
        double sum = 0;
        int m = 0;
        for (int j = 0; j < n; j++) {
          if (j == k || cnt[j] <= 0) continue;
          f32 dj = cand[j][pick[j]].depth;
          if (dj >= 1) {
            sum += lg[j][pick[j]];
            m++;
          }
        }
        if (m == 0) continue;
        double avg = sum / m, best = 1e30;
        for (int i = 0; i < cnt[k]; i++) {
          f32 di = cand[k][i].depth;
          if (di < 1) continue;
          double dist = fabs(lg[k][i] - avg);
          if (dist < best) {
            best = dist;
            pick[k] = i;
          }
        }
      }
    }
  }
  for (int k = 0; k < n; k++) {
    if (cnt[k] <= 0) continue;
    const PreciseCandidate &c = cand[k][pick[k]];
    GpuVertex &v = vx[k];
    v.xp = sub256(c.x, R.off_x);
    v.yp = sub256(c.y, R.off_y);
    if (gpu_subpixel || gpu_interp) {
      v.xs = v.xp;
      v.ys = v.yp;
    }
    v.depth = c.depth >= 1 ? c.depth : 0;
    v.tag = gpu_interp ? c.identity : 0;
    v.view_x = c.view_x;
    v.view_y = c.view_y;
    v.view_z = c.depth;
    v.src_x = c.src_x;
    v.src_y = c.src_y;
    v.src_z = c.src_z;
    v.precise = 1;
  }
  // Depths that spread too far belong to unrelated projections that happen
  // to share screen words: the polygon is then drawn as two-dimensional.
  if (vx[0].depth > 0) {
    f32 lo = vx[0].depth, hi = vx[0].depth;
    for (int k = 1; k < n; k++) {
      if (!(vx[k].depth > 0)) return;
      if (vx[k].depth < lo) lo = vx[k].depth;
      if (vx[k].depth > hi) hi = vx[k].depth;
    }
    if (hi > 8 * lo || (ambiguous && hi > 2.5f * lo))
      for (int k = 0; k < n; k++) vx[k].depth = 0;
  }
}

static void draw_polygon(const u32 *cmd) {
  u32 c = cmd[0];
  int raw = (c >> 24) & 1, semi = (c >> 25) & 1, textured = (c >> 26) & 1;
  int n = (c >> 27) & 1 ? 4 : 3, shaded = (c >> 28) & 1;
  GpuVertex vx[4];
  u32 words[4];
  memset(vx, 0, sizeof vx);
  int idx = 1;
  for (int k = 0; k < n; k++) {
    GpuVertex &v = vx[k];
    vertex_col(&v, (shaded && k > 0) ? cmd[idx++] : c);
    words[k] = cmd[idx++];
    vertex_pos(&v, words[k]);
    if (textured) {
      u32 t = cmd[idx++];
      v.u = t & 0xFF;
      v.v = (t >> 8) & 0xFF;
      if (k == 0) {
        R.clut_x = (t >> 12) & 0x3F0;
        R.clut_y = (t >> 22) & 0x1FF;
      } else if (k == 1) {
        R.tex_x = (t >> 10) & 0x3C0;
        R.tex_y = (t >> 12) & 0x100;
        R.semi_mode = (t >> 21) & 3;
        R.tex_depth = (t >> 23) & 3;
        R.tex_disable = (t >> 27) & 1;
      }
    }
  }
  if (textured) {
    R.pg_x = R.tex_x;
    R.pg_y = R.tex_y;
    R.pg_depth = R.tex_depth;
    if (raw)
      for (int k = 0; k < n; k++) vx[k].r = vx[k].g = vx[k].b = 128;
  }
  if (gpu_subpixel || gpu_perspective || gpu_interp || gpu_record) match_precise(vx, words, n);
  int flat = 0;
  for (int k = 0; k < n; k++)
    if (!(vx[k].depth > 0)) flat = 1;
  if (flat)
    for (int k = 0; k < n; k++) vx[k].depth = 0;
  prim_triangle(&vx[0], &vx[1], &vx[2], shaded, textured, raw, semi);
  if (n == 4) prim_triangle(&vx[1], &vx[2], &vx[3], shaded, textured, raw, semi);
}

static void draw_line(const u32 *cmd) {
  u32 c = cmd[0];
  int semi = (c >> 25) & 1, shaded = (c >> 28) & 1;
  GpuVertex a, b;
  memset(&a, 0, sizeof a);
  memset(&b, 0, sizeof b);
  vertex_col(&a, c);
  vertex_pos(&a, cmd[1]);
  if (shaded) {
    vertex_col(&b, cmd[2]);
    vertex_pos(&b, cmd[3]);
  } else {
    vertex_col(&b, c);
    vertex_pos(&b, cmd[2]);
  }
  prim_line_seg(&a, &b, shaded, semi);
}

static void draw_rect(const u32 *cmd) {
  u32 c = cmd[0];
  int textured = (c >> 26) & 1, size = (c >> 27) & 3;
  GpuPrim p;
  memset(&p, 0, sizeof p);
  p.kind = PRIM_RECT;
  GpuVertex &v = p.v[0];
  vertex_pos(&v, cmd[1]);
  // Raw texture means nothing without a texture: an untextured rectangle
  // with bit 24 is drawn in its own colour.
  if (textured && (c & (1u << 24))) v.r = v.g = v.b = 128;
  else vertex_col(&v, c);
  int idx = 2;
  if (textured) {
    u32 t = cmd[idx++];
    v.u = t & 0xFF;
    v.v = (t >> 8) & 0xFF;
    R.clut_x = (t >> 12) & 0x3F0;
    R.clut_y = (t >> 22) & 0x1FF;
    R.pg_x = R.tex_x;
    R.pg_y = R.tex_y;
    R.pg_depth = R.tex_depth;
  }
  static const int fixed[4] = {0, 1, 8, 16};
  if (size == 0) {
    u32 s = cmd[idx];
    p.w = s & 0x3FF;
    p.h = (s >> 16) & 0x1FF;
  } else {
    p.w = p.h = fixed[size];
  }
  p.textured = textured;
  p.rawtex = !textured || ((c >> 24) & 1);
  p.semi = (c >> 25) & 1;
  p.hflip = R.flip_x;
  p.vflip = R.flip_y;
  prim_regs(&p);
  prim_submit(&p);
}

static void draw_fill(const u32 *cmd) {
  GpuPrim p;
  memset(&p, 0, sizeof p);
  p.kind = PRIM_FILL;
  u32 c = cmd[0];
  p.v[0].x = cmd[1] & 0x3F0;
  p.v[0].y = (cmd[1] >> 16) & 0x1FF;
  p.w = ((cmd[2] & 0x3FF) + 15) & ~15;
  p.h = (cmd[2] >> 16) & 0x1FF;
  p.fill = (u16)(((c & 0xFF) >> 3) | (((c >> 8) & 0xFF) >> 3) << 5 | (((c >> 16) & 0xFF) >> 3) << 10);
  prim_submit(&p);
}

void gpu_draw_cmd(void) {
  u32 code = R.cmd[0] >> 24;
  if (code == 0x02) draw_fill(R.cmd);
  else if (code < 0x40) draw_polygon(R.cmd);
  else if (code < 0x60) draw_line(R.cmd);
  else draw_rect(R.cmd);
}

// Words received since the poly-line's command word (command included); the
// FIFO count alone does not tell once the FIFO has been compacted.
static int pl_words;

void gpu_polyline_restart(void) { pl_words = R.ncmd; }

static void pl_segment(u32 va, u32 ca, u32 vb, u32 cb, int shaded) {
  GpuVertex a, b;
  memset(&a, 0, sizeof a);
  memset(&b, 0, sizeof b);
  vertex_col(&a, ca);
  vertex_pos(&a, va);
  vertex_col(&b, cb);
  vertex_pos(&b, vb);
  prim_line_seg(&a, &b, shaded, (R.cmd[0] >> 25) & 1);
}

void gpu_polyline_word(u32 w) {
  if ((w & 0xF000F000) == 0x50005000 && pl_words >= 3) {
    R.poly_line = 0;
    R.ncmd = 0;
    return;
  }
  pl_words++;
  u32 *cmd = R.cmd;
  int shaded = (cmd[0] >> 28) & 1;
  cmd[R.ncmd++] = w;
  int n = R.ncmd;
  int drew = 0;
  if (!shaded && n >= 3) {
    pl_segment(cmd[n - 2], cmd[0], cmd[n - 1], cmd[0], 0);
    drew = 1;
  } else if (shaded && n >= 4 && ((n - 1) & 1)) {
    pl_segment(cmd[n - 3], cmd[n - 4], cmd[n - 1], cmd[n - 2], 1);
    drew = 1;
  }
  if (drew && n >= 14) {
    if (shaded) {
      cmd[0] = (cmd[n - 2] & 0xFFFFFF) | (cmd[0] & 0xFF000000);
      cmd[1] = cmd[n - 1];
    } else {
      cmd[1] = cmd[n - 1];
    }
    R.ncmd = 2;
  }
}
