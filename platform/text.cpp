/*
 * Turns UTF-8 text into pixels: a decoder yields code points, a cache in each font rasterizes a
 * glyph at its first use, and measuring and drawing walk both alike, so widths agree with what is
 * drawn. Fitting text to a room tries smaller sizes from a per-thread list of open fonts, then
 * shortens the text. The fitting code serves both builds: without FreeType, font_open gives null
 * and fitting stops at its null check.
 */
#include "platform/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/plat.h"

#if ZEL_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

int utf8_next(const char *s, size_t len, size_t *pos) {
  size_t i = *pos;
  if (i >= len || !s[i]) return -1;
  const u8 *p = (const u8 *)s;
  u32 c = p[i];
  int need;
  // Smallest value that needs this length; anything below it is an overlong form and refused. C0
  // AF would give 0x2F, under 0x80, so it yields U+FFFD for C0 and another for AF.
  u32 min;
  if (c < 0x80) {
    *pos = i + 1;
    return (int)c;
  } else if ((c & 0xE0) == 0xC0) {
    need = 1, min = 0x80, c &= 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    need = 2, min = 0x800, c &= 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    need = 3, min = 0x10000, c &= 0x07;
  } else {
    *pos = i + 1;
    return 0xFFFD;
  }
  for (int k = 1; k <= need; k++) {
    if (i + k >= len || !p[i + k]) {  // cut by the end: dropped
      *pos = len;
      return -1;
    }
    if ((p[i + k] & 0xC0) != 0x80) {
      *pos = i + 1;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    c = c << 6 | (p[i + k] & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    *pos = i + 1;
    return 0xFFFD;
  }
  *pos = i + need + 1;
  return (int)c;
}

#if ZEL_HAVE_FREETYPE

namespace {

struct Glyph {
  int left, top;  // bitmap offset from the pen on the baseline (top: up)
  int w, h;
  int advance;    // pixels
  // Coverage 0 to 255, w bytes a row with no padding; empty for a blank glyph or one that failed
  // to load.
  std::vector<u8> cover;
};

const char *const FONT_DIRS[] = {"%s/fonts/", "/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                                 "/usr/local/share/fonts/", "/usr/share/fonts/TTF/"};

FT_Face load_face(FT_Library lib, int bold) {
  const char *name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char *dir : FONT_DIRS) {
    char folder[4200], path[4400];
    // The folder is itself the format: only the first entry has a %s, and the others ignore the
    // extra argument.
    snprintf(folder, sizeof folder, dir, plat_program_dir());
    snprintf(path, sizeof path, "%s%s", folder, name);
    FT_Face face;
    if (FT_New_Face(lib, path, 0, &face) == 0) return face;
  }
  return nullptr;
}

}  // namespace

struct Font {
  FT_Library lib;  // one per font: a font belongs to one thread at a time
  FT_Face face;
  int height, ascent, weight;
  std::unordered_map<int, Glyph> glyphs;
};

namespace {

// The reference stays good while other glyphs are added, since an unordered_map does not move its
// elements. A glyph that fails to load is cached too, empty and with no advance, so it is not
// tried again.
const Glyph &glyph(Font *f, int cp) {
  auto it = f->glyphs.find(cp);
  if (it != f->glyphs.end()) return it->second;
  Glyph g{};
  FT_UInt idx = FT_Get_Char_Index(f->face, (FT_ULong)cp);
  if (idx == 0 && cp != 0xFFFD) idx = FT_Get_Char_Index(f->face, 0xFFFD);
  if (FT_Load_Glyph(f->face, idx, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
      FT_Render_Glyph(f->face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    FT_GlyphSlot s = f->face->glyph;
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.w = (int)s->bitmap.width;
    g.h = (int)s->bitmap.rows;
    // FreeType's advance is in 64ths of a pixel: 680 becomes 712 >> 6 = 11.
    g.advance = (int)((s->advance.x + 32) >> 6);
    g.cover.resize((size_t)g.w * g.h);
    // Copied row by row because the bitmap's pitch may differ from its width.
    for (int y = 0; y < g.h; y++) memcpy(&g.cover[(size_t)y * g.w], s->bitmap.buffer + (ptrdiff_t)y * s->bitmap.pitch, g.w);
  }
  return f->glyphs.emplace(cp, std::move(g)).first->second;
}

}  // namespace

Font *font_open(int height, int weight) {
  if (height < 1) height = 1;
  if (height > 2000) height = 2000;
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return nullptr;
  FT_Face face = load_face(lib, weight >= 600);
  if (!face) {
    FT_Done_FreeType(lib);
    return nullptr;
  }
  // The cell (ascender + descender of the face) fills the asked height.
  int cell_units = face->ascender - face->descender;
  if (cell_units <= 0) cell_units = face->units_per_EM;
  // Scales the em so that the cell, not the em, matches the height: with ascender 1900, descender
  // -500 and 2048 units per em, a height of 24 gives em 20 and ascent 19.
  FT_UInt em = (FT_UInt)((long)height * face->units_per_EM / cell_units);
  if (em < 1) em = 1;
  FT_Set_Pixel_Sizes(face, 0, em);
  Font *f = new Font{lib, face, height, 0, weight, {}};
  f->ascent = (int)((long)face->ascender * height / cell_units);
  return f;
}

void font_close(Font *f) {
  if (!f) return;
  // The face goes first: closing the library destroys its faces.
  FT_Done_Face(f->face);
  FT_Done_FreeType(f->lib);
  delete f;
}

int font_height(const Font *f) { return f ? f->height : 0; }

// No bound (the default) is the whole string: strnlen refuses a bound past
// the largest object.
static size_t text_len(const char *s, size_t max_bytes) {
  return max_bytes == (size_t)-1 ? strlen(s) : strnlen(s, max_bytes);
}

int text_width(Font *f, const char *s, size_t max_bytes) {
  if (!f || !s) return 0;
  size_t len = text_len(s, max_bytes), pos = 0;
  int w = 0, cp;
  while ((cp = utf8_next(s, len, &pos)) >= 0) w += glyph(f, cp).advance;
  return w;
}

int text_right(Font *f, const char *s, size_t max_bytes) {
  if (!f || !s) return 0;
  size_t len = text_len(s, max_bytes), pos = 0;
  int x = 0, right = 0, cp;
  while ((cp = utf8_next(s, len, &pos)) >= 0) {
    const Glyph &g = glyph(f, cp);
    if (g.w > 0 && x + g.left + g.w > right) right = x + g.left + g.w;
    x += g.advance;
  }
  // A trailing space has no ink but moves the pen, so the larger of pen and ink is given.
  return x > right ? x : right;
}

namespace {

// Fonts of other sizes made by font_sized, per thread: a font is used by one
// thread at a time.
struct Sized {
  std::vector<Font *> fonts;
  ~Sized() {
    for (Font *f : fonts) font_close(f);
  }
};
thread_local Sized sized;

}  // namespace

// The list owns what this returns, f itself excepted: callers must not close it, and it lasts
// until font_sized_forget, the thread's end or its eviction. Weights match by face, bold or not,
// so 400 and 500 share a font. A failed open is not stored.
Font *font_sized(Font *f, int height) {
  if (!f || height == f->height) return f;
  std::vector<Font *> &v = sized.fonts;
  for (size_t i = 0; i < v.size(); i++) {
    Font *s = v[i];
    if (s->height != height || (s->weight >= 600) != (f->weight >= 600)) continue;
    // Most recently used last: a font in use is never the one let go.
    v.erase(v.begin() + (ptrdiff_t)i);
    v.push_back(s);
    return s;
  }
  // One menu size needs at most a few hundred sizes (font_sized_forget
  // empties the list at each new size); past that the least recently used
  // is let go.
  if (v.size() >= 512) {
    font_close(v.front());
    v.erase(v.begin());
  }
  Font *s = font_open(height, f->weight);
  if (s) v.push_back(s);
  return s;
}

void font_sized_forget(void) {
  for (Font *f : sized.fonts) font_close(f);
  sized.fonts.clear();
}

#endif

// Half the height but not under 9, except that a font already smaller keeps its size: 40 gives 20,
// 16 gives 9, 6 gives 6.
int text_floor(int h) { return h / 2 > 9 ? h / 2 : h < 9 ? h : 9; }

Font *text_fit_font(Font *f, const char *s, int room, size_t *cut) {
  *cut = s ? strlen(s) : 0;
  if (!f || !s) return f;
  int h = font_height(f), floor = text_floor(h);
  for (int k = h; k >= floor; k--) {
    Font *g = font_sized(f, k);
    if (g && text_right(g, s) <= room) return g;
  }
  // Even the floor is too wide: the longest start that fits with "…".
  Font *g = font_sized(f, floor);
  if (!g) return f;
  static const char ELL[] = "…";
  int ell = text_right(g, ELL);
  // best moves only to ends of whole characters, so the cut never splits a sequence. With room 50
  // and an ellipsis of 12, it stops at the last one whose width is at most 38.
  size_t len = strlen(s), best = 0, pos = 0;
  while (utf8_next(s, len, &pos) >= 0 && text_width(g, s, pos) + ell <= room) best = pos;
  // No space left hanging before the ellipsis.
  while (best > 0 && s[best - 1] == ' ') best--;
  *cut = best;
  return g;
}

int text_fit(Canvas *c, Font *f, int x, int y, int room, const char *s, u32 rgb) {
  if (!f || !s) return 0;
  size_t cut;
  Font *g = text_fit_font(f, s, room, &cut);
  // A 20-pixel font in a 40-pixel cell is drawn 10 pixels lower.
  int dy = (font_height(f) - font_height(g)) / 2;
  text_draw(c, g, x, y + dy, s, rgb, cut);
  if (cut == strlen(s)) return text_right(g, s);
  int w = text_width(g, s, cut);
  text_draw(c, g, x + w, y + dy, "…", rgb);
  return w + text_right(g, "…");
}

#if ZEL_HAVE_FREETYPE

void text_draw(Canvas *c, Font *f, int x, int y, const char *s, u32 rgb, size_t max_bytes) {
  if (!f || !s || !c || !c->px) return;
  size_t len = text_len(s, max_bytes), pos = 0;
  int base = y + f->ascent, cp;
  int fr = (rgb >> 16) & 255, fg = (rgb >> 8) & 255, fb = rgb & 255;
  while ((cp = utf8_next(s, len, &pos)) >= 0) {
    const Glyph &g = glyph(f, cp);
    int gx = x + g.left, gy = base - g.top;
    for (int j = 0; j < g.h; j++) {
      int py = gy + j;
      if (py < 0 || py >= c->h) continue;
      u32 *row = c->px + (size_t)py * c->pitch;
      const u8 *cov = &g.cover[(size_t)j * g.w];
      for (int i = 0; i < g.w; i++) {
        int px = gx + i, a = cov[i];
        if (a == 0 || px < 0 || px >= c->w) continue;
        u32 d = row[px];
        int dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
        // Moves the channel toward the text colour by a/255: 255 over 0 at coverage 128 gives 128.
        dr += ((fr - dr) * a + 127) / 255;
        dg += ((fg - dg) * a + 127) / 255;
        db += ((fb - db) * a + 127) / 255;
        row[px] = (u32)dr << 16 | (u32)dg << 8 | (u32)db;
      }
    }
    x += g.advance;
  }
}

#else

struct Font {
  int height;
};
Font *font_open(int, int) { return nullptr; }
void font_close(Font *) {}
int font_height(const Font *) { return 0; }
int text_width(Font *, const char *, size_t) { return 0; }
void text_draw(Canvas *, Font *, int, int, const char *, u32, size_t) {}
int text_right(Font *, const char *, size_t) { return 0; }
Font *font_sized(Font *f, int) { return f; }
void font_sized_forget(void) {}

#endif
