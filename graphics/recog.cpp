// Tree and text recognition. A primitive's texture area is looked up in a
// cache keyed by page, palette and texel box; a signature is computed only
// when the VRAM words behind the box or its palette changed, and the search
// for a tree inside a page is repeated at most every 64 passes after a miss.
#include "graphics/recog.h"

#include <cstdlib>
#include <cstring>

#include "graphics/effects.h"
#include "graphics/hd2d.h"
#include "graphics/hires.h"

// Two steps each take a primitive with its inclusive texel box and either attach a replacement
// picture or leave the record untouched. Both probe a fixed table for the box's last verdict,
// check it against a hash of the raw VRAM words, and fall back to comparing texel signatures with
// the recipes when it no longer holds. Misses are stored like hits. Entries age by hd_pass, and
// the tree step also shares found positions between primitives through arb_pl.
int gpu_hd2d, gpu_arbres;

// The recipes live with the step that recognises them; the pictures are made
// from them above the drawing.
const ArbreRecette arbres_recettes[] = {
    {0xE37F75CC, 64, 64, 1, 1, 4, 4, 9, 1, 1, 0},   {0x3A372C84, 64, 128, 0, 2, 4, 4, 9, 1, 1, 0},
    {0xD3B405C9, 64, 128, 0, 3, 4, 2, 7, 1, 1, 0},  {0x46D157ED, 64, 64, 1, 4, 4, 3, 9, 1, 1, 0},
    {0x0BA70AC1, 64, 128, 0, 5, 4, 2, 7, 1, 1, 0},
};
const int arbres_nrecettes = 5;

ArbPlace arb_pl[32];
int arb_npl;

namespace {

// A page of 0 marks an unused slot; stored keys have bit 31 set, so even page (0, 0) differs from
// it. A negative result is a remembered miss.
struct TextEntry {
  u32 page, clut, box;
  i32 pass;
  u64 hash;
  i32 result;
};
// pass is refreshed on each use, while search keeps the pass of the last full search, so a miss in
// constant use still gets retried. A negative recipe is a miss.
struct TreeEntry {
  u32 page, clut, box;
  i32 pass, search;
  u64 hash;
  int16_t recipe, x, y;
};
enum { TEXT_N = 2048, TREE_N = 16384 };
TextEntry rep_c[TEXT_N];
TreeEntry arb_c[TREE_N];

inline u16 vword(int x, int y) { return gpu_tex_src[(size_t)(y & 511) * VRAM_W + (x & 1023)]; }

// Resolved texel (u, v) of a page.
inline u16 texel(int px, int py, int depth, int cx, int cy, int u, int v) {
  // Four 4-bit palette indices share a word, lowest bits first: u = 6 reads word px + 1 and shifts
  // by 8.
  if (depth == 0) {
    u16 w = vword(px + u / 4, py + v);
    return vword(cx + ((w >> (4 * (u % 4))) & 15), cy);
  }
  if (depth == 1) {
    u16 w = vword(px + u / 2, py + v);
    return vword(cx + ((w >> (8 * (u % 2))) & 255), cy);
  }
  return vword(px + u, py + v);
}

inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

inline u32 box_key(int umin, int vmin, int w, int h) {
  return (u32)h << 24 | (u32)w << 16 | (u32)vmin << 8 | (u32)umin;
}

// An entry last used in pass 10 may be replaced from pass 75 on.
inline bool stale(i32 pass) { return (u32)pass + 64u < (u32)hd_pass; }

// Probe 16 entries from the hash; null when none is usable.
template <class E>
E *probe(E *tab, int n, u32 page, u32 clut, u32 box, u32 A, u32 B, u32 C) {
  u32 part = page & 0x7FFFF;  // page x | page y << 10, without depth and mark
  u32 hsh = part * A ^ clut * B ^ box * C;
  E *first_stale = nullptr;
  // The result may be an empty slot or one still holding another key, so callers must compare the
  // keys before using its contents.
  for (u32 m = 0; m < 16; m++) {
    E *e = &tab[(hsh + m) % (u32)n];
    if (e->page == page && e->clut == clut && e->box == box) return e;
    // Slots are never emptied singly, so the key cannot lie beyond an empty one. An expired slot
    // met earlier is reused first, which keeps chains short.
    if (e->page == 0) return first_stale ? first_stale : e;
    if (!first_stale && stale(e->pass)) first_stale = e;
  }
  return first_stale;
}

void tree_texels(const int page[3], int cx, int cy, int x, int y, int w, int h, u16 *out) {
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++)
      out[j * w + i] = texel(page[0], page[1], page[2], cx, cy, clamp255(x + i), clamp255(y + j));
}

}  // namespace

int rec_text_recipes(void) { return hd2d_rows(); }
int rec_tree_recipes(void) { return arbres_nrecettes; }

void rec_reset(void) {
  memset(rep_c, 0, sizeof rep_c);
  memset(arb_c, 0, sizeof arb_c);
  arb_npl = 0;
}

// Hashes whole words, so a change to a neighbouring texel in a shared word also alters the result.
// At depth 0, u = 5 and w = 6 cover words 1 to 2 of each row.
u64 rec_rep_raw(int page_x, int page_y, int depth, int clut_x, int clut_y, int u, int v, int w, int h) {
  int s = depth == 0 ? 2 : (depth == 1 ? 1 : 0);
  u64 hh = 0x14650FB0739D0383ull;
  for (int r = v; r < v + h; r++)
    for (int c = u >> s; c <= (u + w - 1) >> s; c++) hh = (hh ^ vword(page_x + c, page_y + r)) * 0x100000001B3ull;
  int n = depth == 0 ? 16 : (depth == 1 ? 256 : 0);
  for (int k = 0; k < n; k++) hh = (hh ^ vword(clut_x + k, clut_y)) * 0x100000001B3ull;
  return hh;
}

// Depends on resolved colours only, so the same picture gives the same value wherever it and its
// palette sit in VRAM.
u32 rec_signature(int page_x, int page_y, int depth, int clut_x, int clut_y, int u, int v, int w, int h) {
  u32 s = 0x811C9DC5u;
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++)
      s = (s ^ texel(page_x, page_y, depth, clut_x, clut_y, clamp255(u + i), clamp255(v + j))) * 16777619u;
  return s;
}

void rec_text_step(GpuPrim *p, int umin, int vmin, int umax, int vmax) {
  int depth = p->tp_depth & 3;
  int w = umax - umin + 1, h = vmax - vmin + 1;
  u32 page = (u32)p->tp_x | (u32)p->tp_y << 10 | (u32)depth << 20 | 1u << 31;
  // Direct-colour texels use no palette, so its coordinates are left out of the key and cannot
  // split one picture over several entries.
  u32 clut = depth < 2 ? (u32)p->pclut_y << 10 | (u32)p->pclut_x : 0;
  u32 box = box_key(umin, vmin, w, h);
  TextEntry *e = probe(rep_c, TEXT_N, page, clut, box, 433, 631, 1597);
  if (!e) return;
  bool keys = e->page == page && e->clut == clut && e->box == box;
  // Within one pass a verdict stands without rehashing. In a later pass an equal raw hash keeps it
  // and spares the signature.
  if (!(keys && e->pass == hd_pass)) {
    u64 H = rec_rep_raw(p->tp_x, p->tp_y, depth, p->pclut_x, p->pclut_y, umin, vmin, w, h);
    if (!(keys && e->hash == H)) {
      u32 S = rec_signature(p->tp_x, p->tp_y, depth, p->pclut_x, p->pclut_y, umin, vmin, w, h);
      e->page = page;
      e->clut = clut;
      e->box = box;
      e->hash = H;
      e->result = hd2d_find(S, w, h);
    }
    e->pass = hd_pass;
  }
  if (e->result < 0) return;
  const u16 *img = hd2d_image(e->result, 4);
  if (!img) return;
  p->img = img;
  p->img_u = umin;
  p->img_v = vmin;
  p->img_w = w;
  p->img_h = h;
  p->img_scale = 4;
}

int arb_try(const int page[3], int clut_x, int clut_y, int r, int x, int y) {
  const ArbreRecette &rc = arbres_recettes[r];
  int rw = rc.width, rh = rc.height;
  // Keeping the whole tree inside the page means the clamping below never alters a coordinate.
  if (x < 0 || y < 0 || x + rw > 256 || y + rh > 256) return 0;
  auto at = [&](int u, int v) { return texel(page[0], page[1], page[2], clut_x, clut_y, clamp255(u), clamp255(v)); };
  // Three texels rule out a position before the costly signature: both top corners must be 0 and
  // the centre must not be.
  if (at(x, y) != 0 || at(x + rw - 1, y) != 0 || at(x + rw / 2, y + rh / 2) == 0) return 0;
  return rec_signature(page[0], page[1], page[2], clut_x, clut_y, x, y, rw, rh) == rc.signature;
}

void rec_tree_step(GpuPrim *p, int umin, int vmin, int umax, int vmax) {
  const int page[3] = {p->tp_x, p->tp_y, 0};
  int w = umax - umin + 1, h = vmax - vmin + 1;
  u32 pkey = (u32)p->tp_x | (u32)p->tp_y << 10 | 1u << 31;
  u32 ckey = (u32)p->pclut_y << 10 | (u32)p->pclut_x;
  u32 box = box_key(umin, vmin, w, h);
  TreeEntry *e = probe(arb_c, TREE_N, pkey, ckey, box, 14769, 2679, 11837);
  if (!e) return;
  int recipe = -1, px = 0, py = 0;
  bool known = false;
  // A hit survives while its raw hash matches; otherwise it is searched again. A miss from pass
  // 100 is skipped through pass 163 and searched again in 164.
  if (e->page == pkey && e->clut == ckey && e->box == box) {
    if (e->pass == hd_pass) {
      known = true;
    } else if (e->recipe >= 0 &&
               rec_rep_raw(p->tp_x, p->tp_y, 0, p->pclut_x, p->pclut_y, umin, vmin, w, h) == e->hash) {
      e->pass = hd_pass;
      known = true;
    } else if (e->recipe < 0 && (u32)(hd_pass - e->search) <= 63u) {
      e->pass = hd_pass;
      return;  // a failed search is not repeated for 64 passes
    }
    if (known) {
      recipe = e->recipe;
      px = e->x;
      py = e->y;
    }
  }
  if (!known) {
    auto contains = [&](int x, int y, int rw, int rh) {
      return x <= umin && y <= vmin && x + rw > umax && y + rh > vmax;
    };
    // Places found through other primitives come first, since a tree may be drawn in several
    // pieces. Each is verified again because VRAM may have changed.
    for (int i = 0; i < arb_npl && recipe < 0; i++) {
      const ArbPlace &pl = arb_pl[i];
      if (pl.page_key != pkey || pl.clut_key != ckey) continue;
      const ArbreRecette &rc = arbres_recettes[pl.recipe];
      if (!contains(pl.x, pl.y, rc.width, rc.height)) continue;
      if (arb_try(page, p->pclut_x, p->pclut_y, pl.recipe, pl.x, pl.y)) {
        recipe = pl.recipe;
        px = pl.x;
        py = pl.y;
      }
    }
    for (int r = 0; r < arbres_nrecettes && recipe < 0; r++) {
      int rw = arbres_recettes[r].width, rh = arbres_recettes[r].height;
      // Only boxes of about half the tree or more are searched: a 64-texel width needs w of at
      // least 31.
      if (umax - umin > rw || vmax - vmin > rh || w < rw / 2 - 1 || h < rh / 2 - 1) continue;
      // Assumes the box starts at the tree's edge, middle or quarter, or ends at its far edge.
      // With umin 96, umax 127 and rw 64 the lefts are 96, 64, 80 and 64; the loops below allow
      // one texel of error.
      const int lefts[4] = {umin, umin - rw / 2, umin - rw / 4, umax + 1 - rw};
      const int tops[4] = {vmin, vmin - rh / 2, vmin - rh / 4, vmax + 1 - rh};
      for (int li = 0; li < 4 && recipe < 0; li++)
        for (int ti = 0; ti < 4 && recipe < 0; ti++)
          for (int dx = -1; dx <= 1 && recipe < 0; dx++)
            for (int dy = -1; dy <= 1 && recipe < 0; dy++) {
              int X = lefts[li] + dx, Y = tops[ti] + dy;
              if (contains(X, Y, rw, rh) && arb_try(page, p->pclut_x, p->pclut_y, r, X, Y)) {
                recipe = r;
                px = X;
                py = Y;
              }
            }
    }
    e->page = pkey;
    e->clut = ckey;
    e->box = box;
    e->recipe = (int16_t)recipe;
    e->x = (int16_t)px;
    e->y = (int16_t)py;
    // The hash covers the primitive's own box, not the whole tree. A miss stores 0, which is not
    // compared, since misses expire by search.
    e->hash = recipe >= 0 ? rec_rep_raw(p->tp_x, p->tp_y, 0, p->pclut_x, p->pclut_y, umin, vmin, w, h) : 0;
    e->pass = e->search = hd_pass;
    if (recipe >= 0) {
      bool have = false;
      for (int i = 0; i < arb_npl && !have; i++)
        have = arb_pl[i].page_key == pkey && arb_pl[i].clut_key == ckey && arb_pl[i].x == px && arb_pl[i].y == py;
      if (!have) {
        // When full, the oldest place is dropped and the rest keep their order.
        if (arb_npl == 32) {
          memmove(arb_pl, arb_pl + 1, 31 * sizeof(ArbPlace));
          arb_npl = 31;
        }
        arb_pl[arb_npl++] = ArbPlace{pkey, ckey, (int16_t)px, (int16_t)py, (int16_t)recipe};
      }
    }
  }
  if (recipe < 0) return;
  const ArbreRecette &rc = arbres_recettes[recipe];
  int bw = p->box_x1 - p->box_x0, bh = p->box_y1 - p->box_y0;
  int span = umax - umin > vmax - vmin ? umax - umin : vmax - vmin;
  // About twice the screen pixels per texel: a box 64 wide at gpu_scale 2 over 64 texels gives 257
  // / 64 = 4, hence level 2.
  int ratio = (2 * (bw > bh ? bw : bh) * gpu_scale + 1) / (span + 1);
  int level = ratio < 3 ? 1 : (ratio < 6 ? 2 : 4);
  const u16 *img;
  // Texels are read from VRAM only when this recipe and level have no picture yet.
  if (gpu_fx.tree_cached(recipe, level)) {
    img = gpu_fx.tree_image(recipe, level, nullptr);
  } else {
    u16 *buf = (u16 *)malloc((size_t)rc.width * rc.height * sizeof(u16));
    if (!buf) return;
    tree_texels(page, p->pclut_x, p->pclut_y, px, py, rc.width, rc.height, buf);
    img = gpu_fx.tree_image(recipe, level, buf);
    free(buf);
  }
  if (!img) return;
  p->img = img;
  // The origin is the tree's corner, not the primitive's, so all pieces of a tree sample one
  // picture.
  p->img_u = px;
  p->img_v = py;
  p->img_w = rc.width;
  p->img_h = rc.height;
  p->img_scale = level;
}
