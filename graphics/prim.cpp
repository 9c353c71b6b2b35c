// Primitive records: triangle set-up, lines as one-pixel rectangles, and the
// submission of every finished record to its destinations (2-D dump list,
// native VRAM, higher-resolution batch).
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "graphics/effects.h"
#include "graphics/gpu.h"
#include "graphics/hires.h"
#include "graphics/interp.h"

#define R gpu_regs

// The register part every builder copies into its record.
void prim_regs(GpuPrim *p) {
  p->tp_x = R.pg_x;
  p->tp_y = R.pg_y;
  p->tp_depth = R.pg_depth;
  p->pclut_x = R.clut_x;
  p->pclut_y = R.clut_y;
  // The window mask and offset count in steps of 8 texels. Offset bits outside the mask are
  // dropped, because the rasteriser computes (u & ~mask) | offset and a stray bit would corrupt
  // the coordinate. With mask 3 and offset 5, tw_mx is 24 and tw_ox is 8, so u = 29 becomes 13.
  p->tw_mx = R.tw_mask_x * 8;
  p->tw_ox = (R.tw_mask_x & R.tw_off_x) * 8;
  p->tw_my = R.tw_mask_y * 8;
  p->tw_oy = (R.tw_mask_y & R.tw_off_y) * 8;
  p->smode = R.semi_mode;
  p->mask_set = R.set_mask;
  p->mask_check = R.check_mask;
  p->pdx1 = R.da_x1;
  p->pdy1 = R.da_y1;
  p->pdx2 = R.da_x2 < 1023 ? R.da_x2 : 1023;
  p->pdy2 = R.da_y2 < 511 ? R.da_y2 : 511;
}

// Winding, pixel box and fill-rule biases from the drawn positions; also
// redone when the vertices of a recorded triangle move. 0: no area.
int prim_tri_setup(GpuPrim *p) {
  GpuVertex *a = &p->v[0], *b = &p->v[1], *c = &p->v[2];
  // Positions are in 1/256 pixel, so a 1023 by 511 pixel triangle already gives products near
  // 3.4e10, hence 64 bits. Equal products mean the three vertices lie on one line.
  i64 d = (i64)(b->xs - a->xs) * (c->ys - a->ys);
  i64 e = (i64)(b->ys - a->ys) * (c->xs - a->xs);
  if (d == e) return 0;
  // Swapping b and c makes the doubled area positive, which tri_edges needs to draw the triangle
  // at all. Vertex 0 stays in place because flat shading takes its colour.
  if (d < e) {
    GpuVertex t = *b;
    *b = *c;
    *c = t;
  }
  const GpuVertex &A = p->v[0], &B = p->v[1], &C = p->v[2];
  int x0 = A.xs, x1 = A.xs, y0 = A.ys, y1 = A.ys;
  for (const GpuVertex *q : {&B, &C}) {
    if (q->xs < x0) x0 = q->xs;
    if (q->xs > x1) x1 = q->xs;
    if (q->ys < y0) y0 = q->ys;
    if (q->ys > y1) y1 = q->ys;
  }
  // Lower bounds round down and upper bounds round up to whole pixels: xs from 300 to 700 gives
  // box_x0 = 1 and box_x1 = 3.
  p->box_x0 = x0 >> 8;
  p->box_x1 = (x1 + 255) >> 8;
  p->box_y0 = y0 >> 8;
  p->box_y1 = (y1 + 255) >> 8;
  // Top-left rule: of two triangles sharing an edge exactly one owns a
  // sample lying on it.
  auto bias = [](const GpuVertex &from, const GpuVertex &to) {
    // A bias of -1 rejects a sample lying exactly on the edge, 0 keeps it. With equal winding,
    // neighbours run along their shared edge in opposite directions, so one gets -1 and the other
    // 0.
    return (to.ys > from.ys || (to.ys == from.ys && to.xs <= from.xs)) ? -1 : 0;
  };
  // Entry k belongs to the edge opposite vertex k, the order in which tri_edges numbers its edges.
  p->bias[0] = bias(B, C);
  p->bias[1] = bias(C, A);
  p->bias[2] = bias(A, B);
  return 1;
}

int gpu_snow_class(GpuPrim *p, u32 tag) {
  SnowProbe q;
  q.textured = p->textured;
  q.raw = p->rawtex;
  q.semi = p->semi;
  q.gouraud = p->gouraud;
  q.page_x = p->tp_x;
  q.page_y = p->tp_y;
  q.depth = (p->tp_depth & 3) >= 2 ? 2 : p->tp_depth & 3;
  q.clut_x = p->pclut_x;
  q.clut_y = p->pclut_y;
  q.window = p->tw_mx != 0 || p->tw_my != 0;
  q.all3d = 1;
  for (int k = 0; k < 3; k++) {
    const GpuVertex &v = p->v[k];
    // A flat triangle is drawn in vertex 0's colour, so the probe gets that colour at all three
    // corners.
    const GpuVertex &c = p->gouraud ? v : p->v[0];
    q.u[k] = v.u;
    q.v[k] = v.v;
    q.r[k] = c.r;
    q.g[k] = c.g;
    q.b[k] = c.b;
    q.all3d &= v.depth > 0 && v.precise;
  }
  if (!gpu_fx.snow_classify(&q)) return 0;
  gpu_fx.snow_fix(&p->v[0], &p->v[1], &p->v[2], tag);
  return 1;
}

void prim_triangle(GpuVertex *a, GpuVertex *b, GpuVertex *c, int gouraud, int textured, int raw, int semi) {
  int minx = a->x, maxx = a->x, miny = a->y, maxy = a->y;
  for (const GpuVertex *q : {b, c}) {
    if (q->x < minx) minx = q->x;
    if (q->x > maxx) maxx = q->x;
    if (q->y < miny) miny = q->y;
    if (q->y > maxy) maxy = q->y;
  }
  // An oversized triangle is dropped whole, not clipped; the test uses the integer positions, not
  // the 1/256 ones.
  if (maxx - minx > 1023 || maxy - miny > 511) return;
  GpuPrim p;
  memset(&p, 0, sizeof p);
  p.kind = PRIM_TRI;
  p.v[0] = *a;
  p.v[1] = *b;
  p.v[2] = *c;
  if (!prim_tri_setup(&p)) return;
  const GpuVertex &A = p.v[0], &B = p.v[1], &C = p.v[2];
  p.gouraud = gouraud;
  p.textured = textured;
  p.rawtex = raw;
  p.semi = semi;
  p.dithered = R.dither && (gouraud || (textured && !raw));
  // All three depths must be positive, since tri_planes divides by each of them.
  p.persp = textured && gpu_perspective && A.depth > 0 && B.depth > 0 && C.depth > 0;
  prim_regs(&p);
  // This must follow prim_regs: the probe reads the page, CLUT and window from the record.
  p.cls = gpu_hvram && fx_snow ? gpu_snow_class(&p, gpu_flips) : 0;
  prim_submit(&p);
}

void prim_line_seg(GpuVertex *a, GpuVertex *b, int shaded, int semi) {
  int dx = b->x - a->x, dy = b->y - a->y;
  int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (adx > 1023 || ady > 511) return;
  GpuPrim p;
  memset(&p, 0, sizeof p);
  p.kind = PRIM_RECT;
  p.w = 1;
  p.h = 1;
  p.rawtex = 1;
  p.semi = semi;
  p.dithered = R.dither && shaded;
  prim_regs(&p);
  // Stepping along the longer axis leaves no gaps and draws both ends: from (0,0) to (4,2), n is 4
  // and y runs 0, 0, 1, 1, 2. A single point has n = 0, so the divisions below are guarded.
  int n = adx > ady ? adx : ady;
  for (int i = 0; i <= n; i++) {
    int x = n ? a->x + (i * dx) / n : a->x;
    int y = n ? a->y + (i * dy) / n : a->y;
    if (x < R.da_x1 || x > R.da_x2 || y < R.da_y1 || y > R.da_y2) continue;
    GpuVertex &v = p.v[0];
    v.x = x;
    v.y = y;
    v.xs = v.xp = x * 256;
    v.ys = v.yp = y * 256;
    if (shaded && n > 0) {
      v.r = a->r + ((b->r - a->r) * i) / n;
      v.g = a->g + ((b->g - a->g) * i) / n;
      v.b = a->b + ((b->b - a->b) * i) / n;
    } else {
      v.r = a->r;
      v.g = a->g;
      v.b = a->b;
    }
    // The same record is refilled for the next pixel, so a destination that holds on to it needs
    // its own copy.
    prim_submit(&p);
  }
}

static void dump_entry(const GpuPrim *p) {
  Dump2dEntry *list = gpu_d2[gpu_d2c];
  int &n = gpu_d2n[gpu_d2c];
  // Once the list is full, further entries are silently dropped.
  if (n >= D2_MAX) return;
  int three_d = 0;
  if (p->kind == PRIM_TRI)
    three_d = p->v[0].depth > 0 || p->v[1].depth > 0 || p->v[2].depth > 0;
  // Mode 1 lists only 2-D primitives; other non-zero modes also list triangles with depth, as kind
  // 3.
  if (three_d && gpu_d2on == 1) return;
  Dump2dEntry &e = list[n++];
  const GpuVertex &v = p->v[0];
  e.page_x = p->tp_x;
  e.page_y = p->tp_y;
  e.page_depth = p->tp_depth;
  e.clut_x = p->pclut_x;
  e.clut_y = p->pclut_y;
  e.semi = p->semi;
  e.raw = p->rawtex;
  e.r = v.r;
  e.g = v.g;
  e.b = v.b;
  e.kind = three_d ? 3 : p->kind;
  if (p->kind == PRIM_RECT) {
    e.x = v.x;
    e.y = v.y;
    e.w = p->w;
    e.h = p->h;
    e.umin = v.u;
    e.vmin = v.v;
    // For a flipped rectangle this is the texel of the last column, not the largest: u = 31 and w
    // = 16 give 16.
    e.umax = p->hflip ? v.u - (p->w - 1) : v.u + (p->w - 1);
    e.vmax = p->vflip ? v.v - (p->h - 1) : v.v + (p->h - 1);
  } else {
    e.x = p->box_x0;
    e.y = p->box_y0;
    e.w = p->box_x1 - p->box_x0;
    e.h = p->box_y1 - p->box_y0;
    e.umin = e.umax = v.u;
    e.vmin = e.vmax = v.v;
    for (int k = 1; k < 3; k++) {
      const GpuVertex &q = p->v[k];
      if (q.u < e.umin) e.umin = q.u;
      if (q.u > e.umax) e.umax = q.u;
      if (q.v < e.vmin) e.vmin = q.v;
      if (q.v > e.vmax) e.vmax = q.v;
    }
  }
}

void prim_submit(const GpuPrim *p) {
  if (gpu_d2on && p->textured && (p->kind == PRIM_TRI || p->kind == PRIM_RECT)) dump_entry(p);
  // Native first and at once: the game may read back what it just drew.
  raster_draw_prim(gpu_vram, VRAM_W, 1, p, 0, 1);
  if (gpu_record || gpu_interp) interp_rec_append(p);
  if (gpu_hvram) hv_queue(p);
}
