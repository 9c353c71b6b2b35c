// Redrawn texts: outline rasteriser and image cache. A recipe is drawn once
// per scale; afterwards a recognised text costs a cache probe.
#include "graphics/hd2d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The recipe table in use. The game's recipes are made from its own text
// textures, which we do not carry: the program's own table is empty.
static const TexteRecette *hd2d_recettes;
static int hd2d_nrecettes;

int hd2d_rows(void) { return hd2d_nrecettes; }

static u16 **imgs;
static int *img_f;
static int imgs_n;  // rows the cache was allocated for

static void cache_free(void) {
  if (imgs)
    for (int i = 0; i < imgs_n; i++) free(imgs[i]);
  free(imgs);
  free(img_f);
  imgs = nullptr;
  img_f = nullptr;
  imgs_n = 0;
}

void hd2d_use_table(const TexteRecette *table, int n) {
  cache_free();
  hd2d_recettes = table;
  hd2d_nrecettes = table ? n : 0;
}

int hd2d_find(u32 signature, int width, int height) {
  for (int i = 0; i < hd2d_nrecettes; i++) {
    const TexteRecette &r = hd2d_recettes[i];
    if (r.signature == signature && r.width == width && r.height == height) return i;
  }
  return -1;
}

static bool same_key(const TexteRecette &a, const TexteRecette &b) {
  return a.signature == b.signature && a.width == b.width && a.height == b.height;
}

u16 *hd2d_image(int row, int scale) {
  if (row < 0 || row >= hd2d_nrecettes) return nullptr;
  if (!imgs) {
    imgs = (u16 **)calloc((size_t)hd2d_nrecettes, sizeof(u16 *));
    img_f = (int *)calloc((size_t)hd2d_nrecettes, sizeof(int));
    if (!imgs || !img_f) {
      free(imgs);
      free(img_f);
      imgs = nullptr;
      img_f = nullptr;
      return nullptr;
    }
    imgs_n = hd2d_nrecettes;
  }
  if (imgs[row] && img_f[row] == scale) return imgs[row];
  const TexteRecette &r = hd2d_recettes[row];
  u16 *img = hd2d_render(&r, scale);
  if (!img) return nullptr;
  // Rows sharing the key are drawn on top of the first one.
  size_t npx = (size_t)r.width * scale * r.height * scale;
  for (int k = row + 1; k < hd2d_nrecettes && same_key(hd2d_recettes[k], r); k++) {
    u16 *over = hd2d_render(&hd2d_recettes[k], scale);
    if (!over) break;
    for (size_t i = 0; i < npx; i++)
      if (over[i]) img[i] = over[i];
    free(over);
  }
  free(imgs[row]);
  imgs[row] = img;
  img_f[row] = scale;
  return img;
}

int hd2d_fcmp(const float *a, const float *b) { return *a < *b ? -1 : (*a > *b ? 1 : 0); }

namespace {

struct Edge {
  float x0, y0, x1, y1;
};
struct Cross {
  float x;
  int dir;
};

struct Edges {
  Edge *e = nullptr;
  int n = 0, cap = 0;
  bool failed = false;
  void add(double x0, double y0, double x1, double y1) {
    if (failed || y0 == y1) return;
    if (n == cap) {
      int nc = cap ? cap * 2 : 1024;
      Edge *ne = (Edge *)realloc(e, (size_t)nc * sizeof(Edge));
      if (!ne) {
        failed = true;
        return;
      }
      e = ne;
      cap = nc;
    }
    e[n++] = Edge{(float)x0, (float)y0, (float)x1, (float)y1};
  }
};

struct Pt {
  double x, y;
  bool on;
};

// One contour as quadratic B-splines, curves flattened into 8 lines.
void walk_contour(Edges &E, const Pt *p, int n) {
  int i0 = -1;
  for (int i = 0; i < n && i0 < 0; i++)
    if (p[i].on) i0 = i;
  Pt start;
  int first;  // index of the first point after the start, in walk order
  int count;  // points walked after the start before closing
  if (i0 >= 0) {
    start = p[i0];
    first = i0 + 1;
    count = n - 1;
  } else {
    // No on-curve point: start at the midpoint of the first two points.
    start = Pt{(p[0].x + p[1 % n].x) / 2, (p[0].y + p[1 % n].y) / 2, true};
    first = 1;
    count = n;
  }
  double cx = start.x, cy = start.y, bx = 0, by = 0;
  bool pending = false;
  auto curve = [&](double qx, double qy) {
    double px = cx, py = cy;
    for (int s = 1; s <= 8; s++) {
      double t = s / 8.0, a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
      double x = a * cx + b * bx + c * qx, y = a * cy + b * by + c * qy;
      E.add(px, py, x, y);
      px = x;
      py = y;
    }
  };
  for (int k = 0; k <= count; k++) {
    Pt q = k < count ? p[(first + k) % n] : start;
    if (k == count) q.on = true;
    if (q.on) {
      if (pending) curve(q.x, q.y);
      else E.add(cx, cy, q.x, q.y);
      cx = q.x;
      cy = q.y;
      pending = false;
    } else {
      if (pending) {
        double mx = (bx + q.x) / 2, my = (by + q.y) / 2;
        curve(mx, my);
        cx = mx;
        cy = my;
      }
      bx = q.x;
      by = q.y;
      pending = true;
    }
  }
}

// Every pixel within the disc dx^2 + dy^2 <= r (r + 1) of a set pixel of
// `src` is set in `dst`.
void grow(const u8 *src, u8 *dst, int W, int H, int r) {
  memset(dst, 0, (size_t)W * H);
  int lim = r * (r + 1);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      if (!src[(size_t)y * W + x]) continue;
      for (int dy = -r; dy <= r; dy++) {
        int yy = y + dy;
        if (yy < 0 || yy >= H) continue;
        for (int dx = -r; dx <= r; dx++) {
          int xx = x + dx;
          if (xx < 0 || xx >= W || dx * dx + dy * dy > lim) continue;
          dst[(size_t)yy * W + xx] = 1;
        }
      }
    }
}

u16 blend5(u16 a, u16 b, int wa, int wb) {
  u16 out = 0;
  for (int sh = 0; sh <= 10; sh += 5)
    out |= (u16)((((a >> sh) & 31) * wa + ((b >> sh) & 31) * wb + 8) / 16) << sh;
  return out;
}

// The recipe's outlines at the scale, as edges (E.failed when memory ran
// short).
void outline_edges(const TexteRecette *rc, int scale, Edges &E) {
  const i16 *pts = rc->points;
  Pt *tmp = nullptr;
  for (int c = 0; c < rc->ncontours; c++) {
    int n = rc->contours[c];
    const i16 *cp = pts;
    pts += 2 * n;
    if (n == 0 || n > 1024) continue;
    Pt *np = (Pt *)realloc(tmp, (size_t)n * sizeof(Pt));
    if (!np) {
      E.failed = true;
      break;
    }
    tmp = np;
    for (int i = 0; i < n; i++) {
      int sx = cp[2 * i], sy = cp[2 * i + 1];
      tmp[i] = Pt{scale * (double)(sx >> 1) / 32.0, scale * (double)sy / 32.0, (sx & 1) != 0};
    }
    walk_contour(E, tmp, n);
  }
  free(tmp);
}

// Coverage, 4 x 4 samples a pixel, non-zero winding: 0..16 a pixel of cov
// (W x H), cr room for a crossing of every edge.
void coverage(const Edges &E, Cross *cr, u8 *cov, int W, int H) {
  for (int s = 0; s < 4 * H; s++) {
    float y = (s + 0.5f) / 4;
    int nc = 0;
    for (int i = 0; i < E.n; i++) {
      const Edge &e = E.e[i];
      int dir;
      if (e.y0 <= y && y < e.y1) dir = 1;
      else if (e.y1 <= y && y < e.y0) dir = -1;
      else continue;
      cr[nc++] = Cross{e.x0 + (y - e.y0) / (e.y1 - e.y0) * (e.x1 - e.x0), dir};
    }
    std::sort(cr, cr + nc, [](const Cross &a, const Cross &b) { return hd2d_fcmp(&a.x, &b.x) < 0; });
    int sum = 0;
    u8 *row = cov + (size_t)(s / 4) * W;
    for (int k = 0; k + 1 < nc; k++) {
      sum += cr[k].dir;
      if (!sum) continue;
      int a = (int)std::ceil(4 * cr[k].x - 0.5f), b = (int)std::ceil(4 * cr[k + 1].x - 0.5f);
      if (a < 0) a = 0;
      if (b > 4 * W) b = 4 * W;
      for (int sc = a; sc < b; sc++) row[sc / 4]++;
    }
  }
}

// The coverage grown (or thinned, embolden < 0) by the recipe's embolden, at
// the scale, where that reaches half a pixel.
void embolden(const TexteRecette *rc, int scale, u8 *cov, int W, int H, size_t N) {
  int em = rc->embolden < 0 ? -rc->embolden : rc->embolden;
  if (scale * em >= 8) {
    int r = (scale * em + 8) / 16;
    u8 *m = (u8 *)malloc(N), *g = (u8 *)malloc(N);
    if (m && g) {
      for (size_t i = 0; i < N; i++) m[i] = rc->embolden > 0 ? cov[i] >= 8 : cov[i] < 8;
      grow(m, g, W, H, r);
      for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
          int k = 0;
          for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
              int xx = std::clamp(x + dx, 0, W - 1), yy = std::clamp(y + dy, 0, H - 1);
              bool in = g[(size_t)yy * W + xx] != 0;
              k += rc->embolden > 0 ? in : !in;
            }
          cov[(size_t)y * W + x] = (u8)((16 * k + 4) / 9);
        }
    }
    free(m);
    free(g);
  }
}

// The outline's mask O: the pixels within the outline's radius of the
// glyphs; the radius, or -1 when memory ran short.
int outline_mask(const TexteRecette *rc, int scale, const u8 *cov, u8 *O, int W, int H, size_t N) {
const int r = (scale * rc->outline + 8) / 16;
  u8 *inside = (u8 *)malloc(N);
  if (!inside) return -1;
  for (size_t i = 0; i < N; i++) inside[i] = cov[i] >= 8;
  if (rc->outline == 0) memcpy(O, inside, N);
  else grow(inside, O, W, H, r);
  free(inside);
  return r;
}

// Holes inside letters stay free of the ring (r the outline's radius).
void free_holes(const TexteRecette *rc, int scale, int r, const u8 *cov, u8 *O, int W, int H, size_t N) {
  if (scale * rc->outline >= 24) {
    u8 *out = (u8 *)calloc(N, 1);
    int *stack = (int *)malloc(N * sizeof(int));
    if (out && stack) {
      int sp = 0;
      auto seed = [&](int x, int y) {
        size_t i = (size_t)y * W + x;
        if (cov[i] < 8 && !out[i]) {
          out[i] = 1;
          stack[sp++] = (int)i;
        }
      };
      for (int x = 0; x < W; x++) {
        seed(x, 0);
        seed(x, H - 1);
      }
      for (int y = 0; y < H; y++) {
        seed(0, y);
        seed(W - 1, y);
      }
      while (sp) {
        int i = stack[--sp], x = i % W, y = i / W;
        if (x > 0) seed(x - 1, y);
        if (x + 1 < W) seed(x + 1, y);
        if (y > 0) seed(x, y - 1);
        if (y + 1 < H) seed(x, y + 1);
      }
      int r2 = (r + 1) / 2, lim = r2 * (r2 + 1);
      for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
          size_t i = (size_t)y * W + x;
          if (!O[i] || cov[i] >= 8 || out[i]) continue;
          bool near = false;
          for (int dy = -r2; dy <= r2 && !near; dy++)
            for (int dx = -r2; dx <= r2 && !near; dx++) {
              int xx = x + dx, yy = y + dy;
              if (xx < 0 || yy < 0 || xx >= W || yy >= H || dx * dx + dy * dy > lim) continue;
              near = cov[(size_t)yy * W + xx] >= 8;
            }
          if (!near) O[i] = 2;  // leaves O once the scan is done
        }
      for (size_t i = 0; i < N; i++)
        if (O[i] == 2) O[i] = 0;
    }
    free(out);
    free(stack);
  }
}

// The picture: the rows' colours blended over the coverage, the ring (and its
// shadow) in the edge colour.
void paint(const TexteRecette *rc, int scale, const u8 *cov, const u8 *O, u16 *img, int W, int H) {
  int sdx = scale * rc->shadow_dx, sdy = scale * rc->shadow_dy;
  bool shadow = rc->shadow_dx || rc->shadow_dy;
  for (int y = 0; y < H; y++) {
    double f = (y + 0.5) / scale - 0.5;
    int fl = (int)std::floor(f);
    u16 a = rc->row_colours[std::clamp(fl, 0, rc->height - 1)];
    u16 b = rc->row_colours[std::min(fl + 1, rc->height - 1)];
    int t = (int)std::floor(16 * (f - fl) + 0.5);
    u16 R;
    if (!a) R = b;
    else if (!b) R = a;
    else {
      R = blend5(a, b, 16 - t, t) | (u16)((t < 8 ? a : b) & 0x8000);
      if (!R) R = 0x8000;
    }
    for (int x = 0; x < W; x++) {
      size_t i = (size_t)y * W + x;
      int c = cov[i];
      bool ring = O[i] != 0;
      if (!ring && shadow) {
        int xs = x - sdx, ys = y - sdy;
        ring = xs >= 0 && ys >= 0 && xs < W && ys < H && O[(size_t)ys * W + xs];
      }
      u16 px;
      if (ring) {
        px = blend5(R, rc->edge, c, 16 - c) | (u16)((c >= 8 ? R : rc->edge) & 0x8000);
        if (!px) px = 0x8000;
      } else {
        px = c >= 8 ? R : 0;
      }
      img[i] = px;
    }
  }
}

}  // namespace

u16 *hd2d_render(const TexteRecette *rc, int scale) {
  const int W = rc->width * scale, H = rc->height * scale;
  if (W <= 0 || H <= 0) return nullptr;
  const size_t N = (size_t)W * H;
  Edges E;
  outline_edges(rc, scale, E);
  u8 *cov = (u8 *)calloc(N, 1);
  Cross *cr = E.n ? (Cross *)malloc((size_t)E.n * sizeof(Cross)) : nullptr;
  u16 *img = (u16 *)calloc(N, sizeof(u16));
  u8 *O = (u8 *)calloc(N, 1);
  if (E.failed || !cov || (E.n && !cr) || !img || !O) {
    free(E.e);
    free(cov);
    free(cr);
    free(img);
    free(O);
    return nullptr;
  }
  coverage(E, cr, cov, W, H);
  free(cr);
  free(E.e);
  embolden(rc, scale, cov, W, H, N);
  const int r = outline_mask(rc, scale, cov, O, W, H, N);
  if (r < 0) {
    free(cov);
    free(img);
    free(O);
    return nullptr;
  }
  free_holes(rc, scale, r, cov, O, W, H, N);
  paint(rc, scale, cov, O, img, W, H);
  free(cov);
  free(O);
  return img;
}
