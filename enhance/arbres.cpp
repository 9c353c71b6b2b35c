// Redrawn trees. Each recipe reseeds the generator, so a tree looks the same
// in every run whatever order the recipes are first needed in.
#include "enhance/arbres.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Paints tree textures again at four times their size and hands them out with their halvings. On a
// miss arbres_image has arbres_render make the x4 picture, takes x2 and x1 from it with
// arbres_reduire, and stores all three here. A render first classes texels by colour, then fill,
// twigs, needles, snow and bark paint in that order into one colour and one coverage buffer, each
// over the last. Random choices share one file-wide state, so the number and order of draws are
// part of the picture.
static u16 **cache;  // three levels a recipe: x4, x2, x1
// State of the generator behind step, set by arbres_render before the first draw. Zero would stay
// zero through its shifts and xors.
static u32 rs;

namespace {

// Colours hold five bits a channel, red lowest. Bit 15 is ignored here, so 0x8000 reads as black
// yet differs from 0, the transparent value.
inline int ch_r(u16 c) { return c & 31; }
inline int ch_g(u16 c) { return (c >> 5) & 31; }
inline int ch_b(u16 c) { return (c >> 10) & 31; }
inline int luma(u16 c) { return (3 * ch_r(c) + 6 * ch_g(c) + ch_b(c)) / 10; }

// Bright and nearly grey: (22, 24, 26) passes, while (17, 18, 18) is too dark and (20, 22, 26) too
// tinted.
inline bool snow_look(u16 c) {
  int r = ch_r(c), g = ch_g(c), b = ch_b(c);
  int lo = std::min({r, g, b}), hi = std::max({r, g, b});
  return lo >= 18 && hi - lo <= 4;
}
inline bool trunk_look(u16 c) { return ch_g(c) < ch_r(c) && ch_g(c) >= ch_b(c) && ch_r(c) - ch_b(c) > 2; }

// colour_class gives the first four; ISOLATED is set later by tree_classes. The samplers ignore
// ISOLATED texels, so the fill, needles and snow lumps do not start from them.
enum { EMPTY = 0, FOLIAGE = 1, SNOW = 2, TRUNK = 3, ISOLATED = 4 };

// Snow is tested before bark because a pale warm colour such as (22, 20, 19) passes both tests.
// Opaque black, 0x8000, ends up as foliage.
int colour_class(u16 c) {
  if (!c) return EMPTY;
  if (snow_look(c)) return SNOW;
  if (trunk_look(c)) return TRUNK;
  return FOLIAGE;
}

u32 step(void) {
  rs ^= rs << 13;
  rs ^= rs >> 17;
  rs ^= rs << 5;
  return rs;
}
// The draw's 24 bits, for integer choices.
u32 draw_bits(void) { return step() >> 8; }
// 24 bits fit a float exactly, so the result reaches 0 but stays below 1.
float draw(void) { return (float)draw_bits() / 16777216.0f; }

// Cache slot of a level; -1 for other levels, which the callers test before indexing.
int level_index(int level) { return level == 4 ? 0 : (level == 2 ? 1 : (level == 1 ? 2 : -1)); }

}  // namespace

// The texture being redrawn, for the samplers.
struct ArbCtx {
  const u16 *tex;
  const u8 *cls;
  int w, h;
  int bright_foliage;  // luma of the brightest foliage colour
};

// Splits a position for bilinear sampling, texel centres lying at halves. For x = 0.125, fx is
// -0.375, so x0 is -1 and ax 0.625; truncation instead of floor would give column 0 and a negative
// weight.
static void corners(float x, float y, int *x0, int *y0, float *ax, float *ay) {
  float fx = x - 0.5f, fy = y - 0.5f;
  *x0 = (int)std::floor(fx);
  *y0 = (int)std::floor(fy);
  *ax = fx - (float)*x0;
  *ay = fy - (float)*y0;
}

// Bilinear coverage, 0 to 1. Places outside the texture add nothing, so the shape fades at the
// border as it does beside empty texels.
static float alpha_at(const ArbCtx *c, float x, float y) {
  int x0, y0;
  float ax, ay, a = 0;
  corners(x, y, &x0, &y0, &ax, &ay);
  for (int j = 0; j < 2; j++)
    for (int i = 0; i < 2; i++) {
      int tx = x0 + i, ty = y0 + j;
      if (tx < 0 || ty < 0 || tx >= c->w || ty >= c->h) continue;
      int k = c->cls[ty * c->w + tx];
      if (k == FOLIAGE || k == SNOW || k == TRUNK) a += (i ? ax : 1 - ax) * (j ? ay : 1 - ay);
    }
  return a;
}

// Bilinear mean luma of the foliage and snow around a point, or -1 when there is none. Dividing by
// the weights found keeps empty and bark neighbours from darkening the result.
static float lum_at(const ArbCtx *c, float x, float y) {
  int x0, y0;
  float ax, ay, s = 0, ws = 0;
  bool any = false;
  corners(x, y, &x0, &y0, &ax, &ay);
  for (int j = 0; j < 2; j++)
    for (int i = 0; i < 2; i++) {
      int tx = x0 + i, ty = y0 + j;
      if (tx < 0 || ty < 0 || tx >= c->w || ty >= c->h) continue;
      int k = c->cls[ty * c->w + tx];
      if (k != FOLIAGE && k != SNOW) continue;
      float w = (i ? ax : 1 - ax) * (j ? ay : 1 - ay);
      // Snow counts as the brightest foliage, so foliage beside it is lit without leaving the
      // palette's range.
      float l = k == FOLIAGE ? (float)luma(c->tex[ty * c->w + tx]) : (float)c->bright_foliage;
      s += w * l;
      ws += w;
      any = true;
    }
  // A corner can be found with weight 0, so any alone would not prevent a division by zero.
  return any && ws > 0 ? s / ws : -1.0f;
}

// Only nonzero pixels enter the mean, so transparent ones do not darken edges. An odd last row or
// column is dropped.
u16 *arbres_reduire(const u16 *src, int w, int h) {
  int ow = w / 2, oh = h / 2;
  // At least one element is requested, since malloc may answer a zero-size request with null,
  // which would look like a failure.
  u16 *out = (u16 *)malloc((size_t)(ow > 0 ? ow : 1) * (oh > 0 ? oh : 1) * sizeof(u16));
  if (!out) return nullptr;
  for (int y = 0; y < oh; y++)
    for (int x = 0; x < ow; x++) {
      int n = 0, r = 0, g = 0, b = 0;
      for (int k = 0; k < 4; k++) {
        u16 p = src[(size_t)(2 * y + (k >> 1)) * w + 2 * x + (k & 1)];
        if (!p) continue;
        n++;
        r += ch_r(p);
        g += ch_g(p);
        b += ch_b(p);
      }
      u16 v = 0;
      // Two set pixels of four keep the result opaque. Adding n / 2 rounds to nearest: reds 10 and
      // 11 give (21 + 1) / 2 = 11.
      if (n >= 2) {
        v = (u16)((r + n / 2) / n | ((g + n / 2) / n) << 5 | ((b + n / 2) / n) << 10);
        // A mean that packs to 0 would read as transparent; bit 15 keeps it opaque black.
        if (!v) v = 0x8000;
      }
      out[(size_t)y * ow + x] = v;
    }
  return out;
}

namespace {

// A view of the render's buffers, which it does not own. Colour and coverage are written together,
// since uncovered pixels are cleared at the end.
struct Canvas {
  u16 *col;
  u8 *cov;
  int W, H;
  // A stroke of k pixels from (sx, sy) by half steps of (dx, dy): stops at
  // the picture's edge and before its (budget + 1)-th newly covered pixel.
  void stroke(float sx, float sy, float dx, float dy, int k, u16 c, int budget) {
    int fresh = 0;
    // Strokes are two pixels thick across their run: a mostly horizontal one adds the pixel below,
    // others the pixel to the right.
    bool flat = std::fabs(dy) < std::fabs(dx);
    for (int i = 0; i < k; i++) {
      int x = (int)std::floor(sx + 0.5f * (float)i * dx), y = (int)std::floor(sy + 0.5f * (float)i * dy);
      if (x < 0 || y < 0 || x >= W || y >= H) return;
      size_t o = (size_t)y * W + x;
      if (!cov[o]) {
        // Only the leading pixel is charged to the budget. Covered ground is free, so the budget
        // limits how far a stroke grows out of the shape, not its length.
        if (fresh == budget) return;
        fresh++;
      }
      col[o] = c;
      cov[o] = 1;
      int x2 = flat ? x : x + 1, y2 = flat ? y + 1 : y;
      if (x2 < W && y2 < H) {
        col[(size_t)y2 * W + x2] = c;
        cov[(size_t)y2 * W + x2] = 1;
      }
    }
  }
  void set(int x, int y, u16 c) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    col[(size_t)y * W + x] = c;
    cov[(size_t)y * W + x] = 1;
  }
};

}  // namespace

// What the steps of a tree's picture share: the texels (w x h) and their
// classes, the picture (W x H, four times larger) with its coverage, and the
// palettes the classes gave (foliage darkest first, snow and bark lightest
// first).
struct TreeWork {
  // Borrows its buffers; arbres_render allocates and frees them. After tree_classes nf is at least
  // 1, but ns and nt may be 0.
  const u16 *tex;
  int w, h, W, H;
  size_t N;
  const ArbreRecette *rc;
  u16 *col;
  u8 *cov, *cls;
  u16 fol[16], snow[4], trunk[4];
  int nf, ns, nt;
};

// The texels' classes, an isolated foliage or snow texel marked so, and the
// palettes.
static void tree_classes(TreeWork &k) {
  const u16 *tex = k.tex;
  const int w = k.w, h = k.h;
  u8 *cls = k.cls;
  for (int i = 0; i < w * h; i++) cls[i] = (u8)colour_class(tex[i]);
  u16 *fol = k.fol, *snow = k.snow, *trunk = k.trunk;
  int nf = 0, ns = 0, nt = 0;
  {
    // Distinct colours in texture order. When a palette is full, or 256 colours have been seen,
    // later ones are left out though their texels keep their class.
    u16 seen[256];
    int nseen = 0;
    for (int i = 0; i < w * h && nseen < 256; i++) {
      u16 c = tex[i];
      if (!c || std::find(seen, seen + nseen, c) != seen + nseen) continue;
      seen[nseen++] = c;
      int k = colour_class(c);
      if (k == FOLIAGE && nf < 16) fol[nf++] = c;
      else if (k == SNOW && ns < 4) snow[ns++] = c;
      else if (k == TRUNK && nt < 4) trunk[nt++] = c;
    }
    // Stable sorting keeps colours of equal luma in the order they were found, so the palette does
    // not depend on the library.
    std::stable_sort(fol, fol + nf, [](u16 a, u16 b) { return luma(a) < luma(b); });
    std::stable_sort(snow, snow + ns, [](u16 a, u16 b) { return luma(a) > luma(b); });
    std::stable_sort(trunk, trunk + nt, [](u16 a, u16 b) { return luma(a) > luma(b); });
    if (!nf) fol[nf++] = ns ? snow[ns - 1] : (nt ? trunk[0] : 0x4210);
  }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      int k = cls[y * w + x];
      if (k != FOLIAGE && k != SNOW) continue;
      bool alone = true;
      const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      // Diagonal neighbours do not count, so two texels touching only at a corner are both
      // isolated. Marking in place cannot upset later tests, as ISOLATED still differs from EMPTY.
      for (auto &q : d) {
        int xx = x + q[0], yy = y + q[1];
        if (xx >= 0 && yy >= 0 && xx < w && yy < h && cls[yy * w + xx] != EMPTY) alone = false;
      }
      if (alone) cls[y * w + x] = ISOLATED;
    }
  k.nf = nf;
  k.ns = ns;
  k.nt = nt;
}

// The trunk's column: the mean column of the bark texels, else of every
// texel, else the middle.
static float tree_trunk_column(const TreeWork &k) {
  const int w = k.w, h = k.h;
  const u8 *cls = k.cls;
float P = (float)w / 2;
  double st = 0, sa = 0;
  int nt_px = 0, na = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      int k = cls[y * w + x];
      if (k == TRUNK) {
        st += x;
        nt_px++;
      }
      if (k != EMPTY) {
        sa += x;
        na++;
      }
    }
  if (nt_px) P = (float)(st / nt_px);
  else if (na) P = (float)(sa / na);
  return P;
}

// Every pixel the texels cover, in the foliage shade of its light.
static void tree_fill(TreeWork &k, const ArbCtx &ctx) {
  const int W = k.W, H = k.H, S = 4, nf = k.nf;
  const u16 *fol = k.fol;
  u16 *col = k.col;
  u8 *cov = k.cov;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      float tx = (x + 0.5f) / S, ty = (y + 0.5f) / S;
      if (alpha_at(&ctx, tx, ty) < 0.5f) continue;
      float L = lum_at(&ctx, tx, ty);
      u16 c;
      // Only bark is near; the darkest foliage serves as a base that tree_bark recolours inside
      // the trunk texels.
      if (L < 0) {
        c = fol[0];
      } else {
        // Finds the first shade brighter than L, then goes two back, a step below the needles'
        // lower shade, so needles stand out. With lumas 6, 9, 12, 15 and L = 10, e is 2 and the
        // fill takes 6 while needles mix 9 and 12.
        int e = 1;
        while (e < nf && !((float)luma(fol[e]) > L)) e++;
        c = e < nf ? fol[std::max(0, e - 2)] : fol[std::max(0, nf - 2)];
      }
      col[(size_t)y * W + x] = c;
      cov[(size_t)y * W + x] = 1;
    }
}

// Isolated texels become twigs pointing away from the tree.
static void tree_twigs(TreeWork &k, Canvas &cv) {
  const u16 *tex = k.tex;
  const int w = k.w, h = k.h, ns = k.ns;
  const u8 *cls = k.cls;
  const u16 *snow = k.snow;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      if (cls[y * w + x] != ISOLATED) continue;
      float vx = 0, vy = 0;
      bool any = false;
      // Sums the directions to painted texels within two steps, nearer ones pulling harder: (1, 0)
      // adds 1, (2, 0) adds 0.5. The sum points towards the tree.
      for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) {
          int xx = x + dx, yy = y + dy;
          if ((!dx && !dy) || xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
          int k = cls[yy * w + xx];
          if (k != FOLIAGE && k != SNOW && k != TRUNK) continue;
          float d2 = (float)(dx * dx + dy * dy);
          vx += (float)dx / d2;
          vy += (float)dy / d2;
          any = true;
        }
      float vl = std::sqrt(vx * vx + vy * vy);
      // With no neighbours, or pulls that cancel out, there is no direction and dividing by vl
      // would fail, so the texel gets no twig.
      if (!any || vl < 0.001f) continue;
      u16 c = tex[y * w + x];
      if (snow_look(c) && ns) c = snow[0];
      int cx = 4 * x + 2, cy = 4 * y + 2;
      cv.set(cx, cy, c);
      cv.set(cx - 1, cy, c);
      cv.set(cx + 1, cy, c);
      cv.set(cx, cy - 1, c);
      cv.set(cx, cy + 1, c);
      float ux = vx / vl, uy = vy / vl;
      for (int t = 0; t < 3; t++) {
        float a = draw(), b = draw();
        float ox = (a - 0.5f) * 0.6f, oy = (b - 0.5f) * 0.6f;
        float sx = ((float)x + 0.5f + ox) * 4, sy = ((float)y + 0.5f + oy) * 4;
        // One stroke leads away from the tree and one back to it, from a start shifted by up to
        // 0.3 texel. Ten points can never use up a budget of 198, so only the picture's edge stops
        // them.
        cv.stroke(sx, sy, ox - ux, oy - uy, 10, c, 198);
        cv.stroke(sx, sy, ux, uy, 10, c, 198);
      }
    }
}

// Needles sprinkled over the foliage and snow texels (list, nlist of them),
// shaded by the light where they start, leaning away from the trunk's column
// P.
static void tree_needles(TreeWork &k, const ArbCtx &ctx, Canvas &cv, const int *list, int nlist, float P) {
  const int w = k.w, S = 4, nf = k.nf;
  const u16 *fol = k.fol;
  const ArbreRecette *rc = k.rc;
  int count = rc->needle_count * nlist;
  for (int i = 0; i < count; i++) {
    // Needs nlist above 0; arbres_render calls this only with a filled list.
    int t = list[draw_bits() % (u32)nlist];
    float px = (float)(t % w) + draw();
    float py = (float)(t / w) + draw();
    float L = lum_at(&ctx, px, py);
    if (L < 0) continue;
    u16 c;
    int e = 1;
    while (e < nf && !((float)luma(fol[e]) > L)) e++;
    if (e >= nf) {
      c = fol[nf - 1];
    } else if (luma(fol[e]) > luma(fol[e - 1])) {
      float r = draw();
      float lo = (float)luma(fol[e - 1]), hi = (float)luma(fol[e]);
      // Mixes two shades in proportion to the light: between lumas 9 and 12, L = 10 takes the
      // brighter a third of the time. When L is below the darkest shade the fraction is negative
      // and the darker one is taken.
      c = r < (L - lo) / (hi - lo) ? fol[e] : fol[e - 1];
    } else {
      // Reached when the two darkest shades have equal luma above L; the mix would divide by zero.
      c = fol[e - 1];
    }
    float a = draw(), dx, dy;
    // Kind 1 points all round with a lift: y grows downwards and dy runs from -1 to 0.6.
    if (rc->kind == 1) {
      dx = std::cos(6.2831853f * a);
      dy = 0.8f * std::sin(6.2831853f * a) - 0.2f;
    } else {
      // Other kinds droop, more steeply far from the trunk. The cap of 1.5 stays under a quarter
      // turn, so the cosine is positive and the flip below alone decides the side.
      float an = std::min(1.5f, 0.3f * std::fabs(px - P) / ((float)w / 2) + 0.9f * a + 0.35f);
      dx = std::cos(an);
      dy = std::sin(an);
      if (px < P) dx = -dx;
    }
    float l = draw();
    // Two half steps make a pixel, so needle_len is in x4 pixels, scaled by 0.6 to 1.4. A length
    // of 4 with l = 0 gives 4.8, cut to 4, and the extra point marks the start.
    int steps = (int)((0.8f * l + 0.6f) * (float)rc->needle_len * S / 2);
    cv.stroke(px * 4, py * 4, dx, dy, steps + 1, c, 2 * rc->needle_budget);
  }
}

// Snow: lumps over the snow texels, edged and shaded below, and the foliage
// they shadow.
static void tree_snow(TreeWork &k, const ArbCtx &ctx) {
  const int w = k.w, h = k.h, W = k.W, H = k.H, ns = k.ns;
  const size_t N = k.N;
  const u16 *snow = k.snow, *fol = k.fol;
  const u8 *cls = k.cls;
  u16 *col = k.col;
  u8 *cov = k.cov;
  const ArbreRecette *rc = k.rc;
  // Reads snow[0], so the caller must check ns first.
  u16 s0 = snow[0], s1 = ns > 1 ? snow[1] : snow[0], f0 = fol[0];
  // Mask of snow pixels. If it cannot be allocated, the tree is still finished, without this step.
  u8 *m = (u8 *)calloc(N, 1);
  if (m) {
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        float fx = (x + 0.5f) / 4 - 0.5f, fy = (y + 0.5f) / 4 - 0.5f;
        int x0 = (int)std::floor(fx), y0 = (int)std::floor(fy);
        float ax = fx - (float)x0, ay = fy - (float)y0, s = 0;
        for (int j = 0; j < 2; j++)
          for (int i = 0; i < 2; i++) {
            int tx = x0 + i, ty = y0 + j;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h || cls[ty * w + tx] != SNOW) continue;
            s += (i ? ax : 1 - ax) * (j ? ay : 1 - ay);
          }
        if (s >= 0.5f) m[(size_t)y * W + x] = 1;
      }
    // Lump scale in pixels: snow_size 16 gives 4, one texel, and so half-widths from 4.4 to 6 and
    // half-heights from 2.2 to 3.
    float g = 4.0f * rc->snow_size / 16;
    for (int ty = 0; ty < h; ty++)
      for (int tx = 0; tx < w; tx++) {
        if (cls[ty * w + tx] != SNOW) continue;
        // Separate declarators fix which draw feeds which value; as arguments of one call their
        // order would be unspecified.
        float r1 = draw(), r2 = draw(), r3 = draw(), r4 = draw();
        float cx = ((float)tx + 0.35f + 0.3f * r1) * 4, cy = ((float)ty + 0.35f + 0.3f * r2) * 4;
        float rx = (1.1f + 0.4f * r3) * g, ry = (0.55f + 0.2f * r4) * g;
        int x0 = std::max(0, (int)std::floor(cx - rx)), x1 = std::min(W - 1, (int)std::ceil(cx + rx));
        int y0 = std::max(0, (int)std::floor(cy - ry)), y1 = std::min(H - 1, (int)std::ceil(cy + ry));
        for (int y = y0; y <= y1; y++)
          for (int x = x0; x <= x1; x++) {
            float ex = ((float)x + 0.5f - cx) / rx, ey = ((float)y + 0.5f - cy) / ry;
            if (ex * ex + ey * ey <= 1) m[(size_t)y * W + x] = 1;
          }
      }
    // Lets snow overhang the shape a little: a budget of 2 keeps uncovered pixels whose texel
    // coverage is at least 0.34. Pixels already covered keep their snow regardless.
    float keep = 0.5f - 0.08f * rc->needle_budget;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) {
        size_t o = (size_t)y * W + x;
        if (!m[o]) continue;
        if (!cov[o] && alpha_at(&ctx, (x + 0.5f) / 4, (y + 0.5f) / 4) < keep) {
          m[o] = 0;
          continue;
        }
        cov[o] = 1;
        bool edge_below = false;
        // Snow with a gap or the picture's end within three pixels below takes the second shade,
        // giving lumps a darker underside. The row test comes first so that the mask is not read
        // past its end.
        for (int k = 1; k <= 3 && !edge_below; k++) edge_below = y + k >= H || !m[o + (size_t)k * W];
        u16 c = s0;
        if (edge_below) c = s1;
        else if ((x > 0 && !m[o - 1]) || (x + 1 < W && !m[o + 1])) c = (draw_bits() & 1) ? s1 : s0;
        col[o] = c;
      }
    int d = rc->snow_shadow;
    if (d > 0)
      for (int y = H - 1; y >= 0; y--)
        for (int x = 0; x < W; x++) {
          size_t o = (size_t)y * W + x;
          if (!cov[o] || m[o]) continue;
          for (int k = 1; k <= d && y - k >= 0; k++) {
            if (!m[o - (size_t)k * W]) continue;
            u16 c = col[o];
            bool bark = ch_g(c) < ch_r(c) && ch_g(c) >= ch_b(c) && ch_r(c) - ch_b(c) >= 3;
            // Only foliage is darkened; snow-coloured twigs and bark-coloured pixels under the
            // snow keep their colour.
            if (c && !snow_look(c) && !bark) col[o] = f0;
            break;
          }
        }
    free(m);
  }
}

// Bark: the trunk texels' pixels in a hashed pattern of the bark palette.
static void tree_bark(TreeWork &k) {
  const u16 *tex = k.tex;
  const int w = k.w, h = k.h, W = k.W, nt = k.nt;
  const u8 *cls = k.cls;
  const u16 *trunk = k.trunk;
  u16 *col = k.col;
  const u8 *cov = k.cov;
  for (int ty = 0; ty < h; ty++)
    for (int tx = 0; tx < w; tx++) {
      if (cls[ty * w + tx] != TRUNK) continue;
      for (int Y = ty * 4; Y < ty * 4 + 4; Y++)
        for (int X = tx * 4; X < tx * 4 + 4; X++) {
          size_t o = (size_t)Y * W + X;
          if (!cov[o]) continue;
          // Y / 8 is constant over eight rows, so the pattern forms vertical streaks. It hashes
          // the position instead of drawing, which leaves the generator untouched.
          u32 hh = ((u32)X * 0x9E3779B1u) ^ ((u32)(Y / 8) * 40503u);
          hh ^= hh >> 13;
          hh *= 0x5BD1E995u;
          hh ^= hh >> 15;
          u32 m7 = hh % 7;
          // About one streak in seven takes the lightest bark and one the darkest; the rest keep
          // the texel's own colour.
          col[o] = m7 == 1 ? trunk[0] : (m7 == 0 ? trunk[nt - 1] : tex[ty * w + tx]);
        }
    }
}

u16 *arbres_render(const u16 *tex, int w, int h, int level, const ArbreRecette *rc) {
  const int S = 4, W = w * S, H = h * S;
  const size_t N = (size_t)W * H;
  u16 *col = (u16 *)calloc(N, sizeof(u16));
  u8 *cov = (u8 *)calloc(N, 1);
  u8 *cls = (u8 *)calloc((size_t)w * h, 1);
  if (!col || !cov || !cls) {
    free(col);
    free(cov);
    free(cls);
    return nullptr;
  }
  rs = (u32)rc->seed * 0x9E3779B1u + 1u;
  rs ^= 0x9E3779B9u;

  // Filled by position, so the order must follow the fields of TreeWork.
  TreeWork k{tex, w, h, W, H, N, rc, col, cov, cls, {}, {}, {}, 0, 0, 0};
  tree_classes(k);
  // Must follow tree_classes, which fills cls and sorts the palette; its last foliage shade is the
  // brightest.
  ArbCtx ctx{tex, cls, w, h, luma(k.fol[k.nf - 1])};
  const float P = tree_trunk_column(k);
  tree_fill(k, ctx);
  Canvas cv{col, cov, W, H};
  // Needles and twigs, over the foliage and snow texels.
  int nlist = 0;
  for (int i = 0; i < w * h; i++) nlist += cls[i] == FOLIAGE || cls[i] == SNOW;
  // Without a list, whether nothing qualifies or memory ran out, twigs and needles are skipped and
  // the picture is still made.
  int *list = nlist ? (int *)malloc((size_t)nlist * sizeof(int)) : nullptr;
  if (list) {
    int n = 0;
    for (int i = 0; i < w * h; i++)
      if (cls[i] == FOLIAGE || cls[i] == SNOW) list[n++] = i;
    tree_twigs(k, cv);
    tree_needles(k, ctx, cv, list, nlist, P);
    free(list);
  }
  if (k.ns) tree_snow(k, ctx);
  if (k.nt) tree_bark(k);
  // Uncovered pixels transparent, covered black ones kept.
  for (size_t i = 0; i < N; i++) {
    if (!cov[i]) col[i] = 0;
    else if (!col[i]) col[i] = 0x8000;
  }
  free(cov);
  free(cls);
  int pw = W, ph = H;
  for (int lv = 4; lv > level && lv > 1; lv /= 2) {
    u16 *r = arbres_reduire(col, pw, ph);
    // Freed before the test, so a failed reduction leaves nothing allocated.
    free(col);
    if (!r) return nullptr;
    col = r;
    pw /= 2;
    ph /= 2;
  }
  return col;
}

int arbres_cached(int recipe, int level) {
  int li = level_index(level);
  if (recipe < 0 || recipe >= arbres_nrecettes || li < 0 || !cache) return 0;
  return cache[recipe * 3 + li] != nullptr;
}

u16 *arbres_image(int recipe, int level, const u16 *texels) {
  int li = level_index(level);
  if (recipe < 0 || recipe >= arbres_nrecettes || li < 0) return nullptr;
  if (!cache) {
    cache = (u16 **)calloc((size_t)arbres_nrecettes * 3, sizeof(u16 *));
    if (!cache) return nullptr;
  }
  u16 **c = cache + recipe * 3;
  // A hit never looks at texels, so null may be passed to ask only for a stored picture. The cache
  // owns the result; callers must not free it.
  if (c[li]) return c[li];
  if (!texels) return nullptr;
  const ArbreRecette &r = arbres_recettes[recipe];
  int w = r.width, h = r.height;
  // Each level is made from the one above. A level that failed stays null, and a later call with
  // texels retries just what is missing.
  if (!c[0]) c[0] = arbres_render(texels, w, h, 4, &r);
  if (c[0] && !c[1]) c[1] = arbres_reduire(c[0], 4 * w, 4 * h);
  if (c[1] && !c[2]) c[2] = arbres_reduire(c[1], 2 * w, 2 * h);
  return c[li];
}

// The size must match as well as the signature. The -1 for no match can go straight to
// arbres_image, which answers null.
int arbres_find(u32 signature, int w, int h) {
  for (int i = 0; i < arbres_nrecettes; i++)
    if (arbres_recettes[i].signature == signature && arbres_recettes[i].width == w && arbres_recettes[i].height == h)
      return i;
  return -1;
}

// FNV-1a taken over whole 16-bit texels instead of bytes, wrapping at 32 bits; texel order changes
// the result.
u32 arbres_sum(const u16 *texels, int w, int h) {
  u32 s = 0x811C9DC5u;
  for (int i = 0; i < w * h; i++) s = (s ^ texels[i]) * 16777619u;
  return s;
}

// Coverage is texels set in both over texels set in either, per thousand: 90 of 100 gives 900.
// Error is the mean difference per channel in hundredths of a colour step: one texel off by 1 in
// each channel sums 3000 and gives 100.
void arbres_score(const u16 *tex, int w, int h, const u16 *pic, int n, u32 *coverage, u32 *error) {
  u64 both = 0, either = 0, diff = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      int nz = 0, r = 0, g = 0, b = 0;
      for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
          u16 p = pic[(size_t)(y * n + j) * (w * n) + x * n + i];
          if (!p) continue;
          nz++;
          r += ch_r(p);
          g += ch_g(p);
          b += ch_b(p);
        }
      // Half the block is enough, 8 of 16 pixels at n = 4. It also ensures nz is above 0 for the
      // divisions below.
      bool covered = 2 * nz >= n * n;
      u16 t = tex[y * w + x];
      if (t || covered) either++;
      if (t && covered) {
        both++;
        double d = std::fabs((double)r / nz - ch_r(t)) + std::fabs((double)g / nz - ch_g(t)) +
                   std::fabs((double)b / nz - ch_b(t));
        diff += (u64)std::llround(d * 1000);  // thousandths, summed exactly
      }
    }
  *coverage = either ? (u32)(1000 * both / either) : 0;
  *error = both ? (u32)(100 * diff / (3 * both) / 1000) : 0;
}
