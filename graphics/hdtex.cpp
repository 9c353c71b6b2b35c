// HD texture tiles. Tiles live across frames and are rebuilt only when the
// VRAM words behind them (their texels, a one-texel border, their palette)
// change; new or changed tiles of a pass are built together on the pool
// before the pass draws. Every VRAM read wraps at column 1024 and row 512,
// as the rasteriser's own fetch does, so a page or palette near the right
// edge never reads the next row or past VRAM.
#include "graphics/hdtex.h"

#include <cstdlib>
#include <cstring>

#include "graphics/hires.h"

int gpu_hdtex;
int hd_np, hd_nb;
int hd_n;
u16 **hd_ptr;

// One cached tile: its key, the pass it was last used in, the change hash of
// the texels and palette it was built from, and its 128 x 128 image.
struct HdTile {
  u32 key;
  i32 pass;
  u64 hash;
  u16 *img;
};
static HdTile hd_t[HD_TILES];
static int hd_cap;  // entries hd_ptr has room for

// Filter weights per output sub-position and offsets of the sub-positions
// from the texel centre, loaded on the first recognition pass.
static f32 hd_g[4][3];
static f32 hd_o[4];

static u32 hd_slot[HD_SLOTS];
static struct {
  u32 key;
  u16 *img;
} hd_bq[HD_TILES];

// w(d) = exp(-d^2 / 0.72) at the distances from each sub-position to the
// texels at -1, 0, +1, as single-precision literals: recomputing them would
// let the host's maths library change the tiles.
static const f32 g_const[4][3] = {{0.58127302f, 0.82257760f, 0.07237691f},
                                  {0.34529093f, 0.97853237f, 0.17242165f},
                                  {0.17242165f, 0.97853237f, 0.34529093f},
                                  {0.07237691f, 0.82257760f, 0.58127302f}};
static const f32 o_const[4] = {-0.375f, -0.125f, 0.125f, 0.375f};

void hd_tables_load(void) {
  memcpy(hd_g, g_const, sizeof hd_g);
  memcpy(hd_o, o_const, sizeof hd_o);
}

u32 hd_key(int tx, int ty, int page_x, int page_y, int depth, int clut_x, int clut_y) {
  u32 k = 0x80000000u | (u32)(tx & 7) | (u32)(ty & 7) << 3 | (u32)((page_x >> 6) & 15) << 6 |
          (u32)((page_y >> 8) & 1) << 10 | (u32)(depth & 3) << 11;
  if ((depth & 3) < 2) k |= (u32)((clut_x >> 4) & 63) << 13 | (u32)(clut_y & 511) << 19;
  return k;
}

namespace {

struct KeyParts {
  int tx, ty, px, py, depth, cx, cy;
};

KeyParts split(u32 k) {
  return {(int)(k & 7),         (int)((k >> 3) & 7),         (int)((k >> 6) & 15) * 64, (int)((k >> 10) & 1) * 256,
          (int)((k >> 11) & 3), (int)((k >> 13) & 63) * 16, (int)((k >> 19) & 511)};
}

inline u16 vword(const u16 *vram, int x, int y) { return vram[(size_t)(y & 511) * VRAM_W + (x & 1023)]; }

const u64 FNV64_BASIS = 0x14650FB0739D0383ull, FNV64_PRIME = 0x100000001B3ull;

// Resolved texel (u, v) of a page, u and v already clamped to 0..255.
inline u16 texel(const u16 *vram, const KeyParts &k, int u, int v) {
  int row = k.py + v;
  if (k.depth == 0) {
    u16 w = vword(vram, k.px + (u >> 2), row);
    return vword(vram, k.cx + ((w >> ((u & 3) * 4)) & 15), k.cy);
  }
  if (k.depth == 1) {
    u16 w = vword(vram, k.px + (u >> 1), row);
    return vword(vram, k.cx + ((w >> ((u & 1) * 8)) & 255), k.cy);
  }
  return vword(vram, k.px + u, row);
}

inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

u64 hd_tile_hash(u32 key) {
  KeyParts k = split(key);
  int sh = k.depth == 0 ? 2 : (k.depth == 1 ? 1 : 0);
  int lo_r = k.ty * 32 - 1 < 0 ? 0 : k.ty * 32 - 1, hi_r = (k.ty * 32 < 223 ? k.ty * 32 : 223) + 32;
  int lo_c = k.tx * 32 - 1 < 0 ? 0 : k.tx * 32 - 1, hi_c = (k.tx * 32 < 223 ? k.tx * 32 : 223) + 32;
  u64 h = FNV64_BASIS;
  for (int r = lo_r; r <= hi_r; r++)
    for (int c = lo_c >> sh; c <= hi_c >> sh; c++) h = (h ^ vword(gpu_tex_src, k.px + c, k.py + r)) * FNV64_PRIME;
  int nclut = k.depth == 0 ? 16 : (k.depth == 1 ? 256 : 0);
  for (int i = 0; i < nclut; i++) h = (h ^ vword(gpu_tex_src, k.cx + i, k.cy)) * FNV64_PRIME;
  return h;
}

static void slot_insert(u32 key, int index) {
  u32 s = (key * 0x9E3779B1u) >> 19;
  while (hd_slot[s]) s = (s + 1) & (HD_SLOTS - 1);
  hd_slot[s] = (u32)index + 1;
}

// Keep only the tiles used in this pass; the others' images go.
static void compact(void) {
  int kept = 0;
  for (int i = 0; i < hd_n; i++) {
    if (hd_t[i].pass == hd_pass) {
      hd_t[kept++] = hd_t[i];
    } else {
      free(hd_t[i].img);
    }
  }
  for (int i = kept; i < hd_n; i++) hd_t[i] = HdTile{};
  hd_n = kept;
  memset(hd_slot, 0, sizeof hd_slot);
  for (int i = 0; i < hd_n; i++) slot_insert(hd_t[i].key, i);
}

static u16 *queue_new_image(HdTile *t, u64 h) {
  u16 *img = (u16 *)malloc(HD_TILE_PX * HD_TILE_PX * sizeof(u16));
  if (!img) return nullptr;  // the hash kept cannot match: a later pass retries
  t->img = img;
  t->hash = h;
  hd_bq[hd_nb].key = t->key;
  hd_bq[hd_nb].img = img;
  hd_nb++;
  return img;
}

static u16 *lookup(u32 key) {
  u32 s = (key * 0x9E3779B1u) >> 19;
  HdTile *t = nullptr;
  while (hd_slot[s]) {
    HdTile *c = &hd_t[hd_slot[s] - 1];
    if (c->key == key) {
      t = c;
      break;
    }
    s = (s + 1) & (HD_SLOTS - 1);
  }
  if (t && t->pass == hd_pass) return t->img;
  u64 h = hd_tile_hash(key);
  if (t) {
    t->pass = hd_pass;
    if (h == t->hash) return t->img ? t->img : queue_new_image(t, h);
    if (!t->img) return queue_new_image(t, h);
    t->hash = h;
    hd_bq[hd_nb].key = key;
    hd_bq[hd_nb].img = t->img;
    hd_nb++;
    return t->img;
  }
  if (hd_n == HD_TILES) {
    compact();
    if (hd_n == HD_TILES) return nullptr;
  }
  int i = hd_n++;
  hd_t[i] = HdTile{key, hd_pass, ~h, nullptr};
  slot_insert(key, i);
  return queue_new_image(&hd_t[i], h);
}

void hd_reset(void) {
  for (int i = 0; i < hd_n; i++) free(hd_t[i].img);
  memset(hd_t, 0, sizeof hd_t);
  memset(hd_slot, 0, sizeof hd_slot);
  hd_n = 0;
  hd_np = hd_nb = 0;
}

void hd_tile_step(GpuPrim *p, int umin, int vmin, int umax, int vmax) {
  int tx0 = umin >> 5, tx1 = umax >> 5, ty0 = vmin >> 5, ty1 = vmax >> 5;
  int ntx = tx1 - tx0 + 1, nty = ty1 - ty0 + 1;
  if (hd_np + ntx * nty > hd_cap) {
    int cap = hd_cap ? hd_cap * 2 : 16384;
    while (cap < hd_np + ntx * nty) cap *= 2;
    u16 **n = (u16 **)realloc(hd_ptr, (size_t)cap * sizeof(u16 *));
    if (!n) return;
    hd_ptr = n;
    hd_cap = cap;
  }
  p->hd_first = hd_np + 1;
  p->hd_col = tx0;
  p->hd_row = ty0;
  p->hd_cols = ntx;
  p->hd_rows = nty;
  for (int ty = ty0; ty <= ty1; ty++)
    for (int tx = tx0; tx <= tx1; tx++)
      hd_ptr[hd_np++] = lookup(hd_key(tx, ty, p->tp_x, p->tp_y, p->tp_depth, p->pclut_x, p->pclut_y));
}

// ------------------------------------------------------------ the filter

namespace {

inline bool alike(u16 a, u16 m) {
  if (a == m) return true;
  if (!a || !m || (a & 0x8000) != (m & 0x8000)) return false;
  for (int sh = 0; sh <= 10; sh += 5) {
    int d = (int)((a >> sh) & 31) - (int)((m >> sh) & 31);
    if (d > 5 || d < -5) return false;
  }
  return true;
}

// One 4 x 4 block from a texel's 3 x 3 neighbourhood n[0..8] (4 the centre).
void filter_block(const u16 n[9], u16 *out, int stride) {
  // Flat neighbourhoods (most of a texture) give the value itself: one
  // class, and the blend of equal values rounds back to them.
  if (n[0] == n[4] && n[1] == n[4] && n[2] == n[4] && n[3] == n[4] && n[5] == n[4] && n[6] == n[4] &&
      n[7] == n[4] && n[8] == n[4]) {
    for (int k = 0; k < 4; k++)
      for (int l = 0; l < 4; l++) out[k * stride + l] = n[4];
    return;
  }
  int cls[9], first[9], ncls = 0;
  for (int i = 0; i < 9; i++) {
    int c = 0;
    while (c < ncls && !alike(n[i], n[first[c]])) c++;
    if (c == ncls) first[ncls++] = i;
    cls[i] = c;
  }
  if (ncls == 1 && n[4] == 0) {
    for (int k = 0; k < 4; k++) memset(out + k * stride, 0, 4 * sizeof(u16));
    return;
  }
  for (int k = 0; k < 4; k++)
    for (int l = 0; l < 4; l++) {
      f32 sum[9] = {};
      for (int i = 0; i < 9; i++) sum[cls[i]] += hd_g[k][i / 3] * hd_g[l][i % 3];
      int win = cls[4];
      for (int c = 0; c < ncls; c++)
        if (sum[c] > sum[win] + 0.000001f) win = c;
      u16 px;
      if (n[first[win]] == 0) {
        px = 0;
      } else {
        f32 ay = hd_o[k], ax = hd_o[l];
        f32 fax = ax < 0 ? -ax : ax, fay = ay < 0 ? -ay : ay;
        int hi = ax < 0 ? 3 : 5, vi = ay < 0 ? 1 : 7, di = (vi / 3) * 3 + hi % 3;
        const int idx[4] = {4, hi, vi, di};
        const f32 w[4] = {(1 - fax) * (1 - fay), (1 - fay) * fax, (1 - fax) * fay, fax * fay};
        f32 tw = 0, r = 0, g = 0, b = 0, best = -1;
        int bi = -1;
        for (int j = 0; j < 4; j++) {
          if (cls[idx[j]] != win) continue;
          u16 v = n[idx[j]];
          tw += w[j];
          r += w[j] * (f32)(v & 31);
          g += w[j] * (f32)((v >> 5) & 31);
          b += w[j] * (f32)((v >> 10) & 31);
          if (w[j] > best) {
            best = w[j];
            bi = idx[j];
          }
        }
        if (tw < 0.0001f) {
          f32 bw = -1;
          px = 0;
          for (int i = 0; i < 9; i++) {
            if (cls[i] != win) continue;
            f32 wi = hd_g[k][i / 3] * hd_g[l][i % 3];
            if (wi > bw) {
              bw = wi;
              px = n[i];
            }
          }
        } else {
          int R = (int)(r / tw + 0.5f), G = (int)(g / tw + 0.5f), B = (int)(b / tw + 0.5f);
          px = (u16)(R | G << 5 | B << 10 | (n[bi] & 0x8000));
          if (!px) px = n[bi];
        }
      }
      out[k * stride + l] = px;
    }
}

}  // namespace

void hd_build_tile(u32 key, u16 *img) {
  KeyParts k = split(key);
  u16 src[34][34];
  for (int i = 0; i < 34; i++)
    for (int j = 0; j < 34; j++)
      src[i][j] = texel(gpu_tex_src, k, clamp255(k.tx * 32 + j - 1), clamp255(k.ty * 32 + i - 1));
  bool replicate = false;
  if (k.depth != 0) {
    // Distinct colours on their low 15 bits: a bitmap of 32,768.
    static thread_local u8 seen[32768 / 8];
    memset(seen, 0, sizeof seen);
    int n = 0;
    auto count = [&](u16 c) {
      c &= 0x7FFF;
      if (c && !(seen[c >> 3] & (1 << (c & 7)))) {
        seen[c >> 3] |= (u8)(1 << (c & 7));
        n++;
      }
    };
    if (k.depth == 1)
      for (int i = 0; i < 256; i++) count(vword(gpu_tex_src, k.cx + i, k.cy));
    else
      for (int i = 0; i < 34; i++)
        for (int j = 0; j < 34; j++) count(src[i][j]);
    replicate = n > 64;
  }
  for (int i = 0; i < 32; i++)
    for (int j = 0; j < 32; j++) {
      u16 *out = img + (size_t)(i * 4) * HD_TILE_PX + j * 4;
      if (replicate) {
        for (int a = 0; a < 4; a++)
          for (int b = 0; b < 4; b++) out[a * HD_TILE_PX + b] = src[i + 1][j + 1];
        continue;
      }
      const u16 n[9] = {src[i][j],     src[i][j + 1],     src[i][j + 2],     src[i + 1][j], src[i + 1][j + 1],
                        src[i + 1][j + 2], src[i + 2][j], src[i + 2][j + 1], src[i + 2][j + 2]};
      filter_block(n, out, HD_TILE_PX);
    }
}

void hd_build_part(int part, int nparts) {
  for (int i = part; i < hd_nb; i += nparts) hd_build_tile(hd_bq[i].key, hd_bq[i].img);
}

int hd_tex(const GpuPrim *p, double u, double v, u16 *out) {
  int iu = (int)(u + 1024) - 1024, iv = (int)(v + 1024) - 1024;
  if (p->img) {
    int e = p->img_scale;
    unsigned du = (unsigned)((iu & 255) - p->img_u), dv = (unsigned)((iv & 255) - p->img_v);
    if (du >= (unsigned)p->img_w || dv >= (unsigned)p->img_h) return 0;
    int rx = (int)((u - iu) * e), ry = (int)((v - iv) * e);
    if (rx > e - 1) rx = e - 1;
    if (ry > e - 1) ry = e - 1;
    *out = p->img[(size_t)(dv * e + ry) * (p->img_w * e) + du * e + rx];
    return 1;
  }
  if (!p->hd_first) return 0;
  unsigned c = (unsigned)(((iu >> 5) & 7) - p->hd_col), r = (unsigned)(((iv >> 5) & 7) - p->hd_row);
  if (c >= (unsigned)p->hd_cols || r >= (unsigned)p->hd_rows) return 0;
  const u16 *t = hd_ptr[p->hd_first - 1 + c + r * p->hd_cols];
  if (!t) return 0;
  int rx = (int)((u - iu) * 4), ry = (int)((v - iv) * 4);
  if (rx > 3) rx = 3;
  if (ry > 3) ry = 3;
  *out = t[(size_t)((iv & 31) * 4 + ry) * HD_TILE_PX + (iu & 31) * 4 + rx];
  return 1;
}
