#include "platform/text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/common/sys.h"
#include "platform/plat.h"

#if ZEL_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

#if ZEL_HAVE_FREETYPE

namespace {

struct Glyph {
  int left, top;  // bitmap offset from the pen on the baseline (top: up)
  int w, h;
  int advance;    // pixels
  std::vector<u8> cover;
};

// Tried in order, the program's own folder first. Each entry serves as a format; those without %s
// ignore the argument.
const char *const FONT_DIRS[] = {"%s/fonts/", "/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                                 "/usr/local/share/fonts/", "/usr/share/fonts/TTF/"};

FT_Face load_face(FT_Library lib, int bold) {
  const char *name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  for (const char *dir : FONT_DIRS) {
    char folder[4200], path[4400];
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

// Looks the character up in the cache or renders it. A failed rendering is stored too, as an empty
// glyph of zero advance, and is not retried. The reference survives later insertions, since
// unordered_map does not move its elements.
const Glyph &glyph(Font *f, int cp) {
  auto it = f->glyphs.find(cp);
  if (it != f->glyphs.end()) return it->second;
  Glyph g{};
  FT_UInt idx = FT_Get_Char_Index(f->face, (FT_ULong)cp);
  // Index 0 is the face's missing glyph; the replacement character is preferred if the face has
  // it.
  if (idx == 0 && cp != 0xFFFD) idx = FT_Get_Char_Index(f->face, 0xFFFD);
  if (FT_Load_Glyph(f->face, idx, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
      FT_Render_Glyph(f->face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    FT_GlyphSlot s = f->face->glyph;
    g.left = s->bitmap_left;
    g.top = s->bitmap_top;
    g.w = (int)s->bitmap.width;
    g.h = (int)s->bitmap.rows;
    // Advances are in 64ths of a pixel, rounded to the nearest: 650 gives 10, 672 gives 11.
    g.advance = (int)((s->advance.x + 32) >> 6);
    g.cover.resize((size_t)g.w * g.h);
    // FreeType's rows may be padded to pitch bytes; cover holds them packed, w bytes each.
    for (int y = 0; y < g.h; y++) memcpy(&g.cover[(size_t)y * g.w], s->bitmap.buffer + (ptrdiff_t)y * s->bitmap.pitch, g.w);
  }
  return f->glyphs.emplace(cp, std::move(g)).first->second;
}

}  // namespace

// Height is clamped to 1..2000 and weights from 600 up take the bold face. Returns null if
// FreeType or the face can't be loaded.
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
  // With 2000 units per em, ascender 1900, descender -500 and height 24, the cell is 2400 units,
  // the em 20 pixels and the ascent 19.
  FT_UInt em = (FT_UInt)((long)height * face->units_per_EM / cell_units);
  if (em < 1) em = 1;
  FT_Set_Pixel_Sizes(face, 0, em);
  Font *f = new Font{lib, face, height, 0, weight, {}};
  f->ascent = (int)((long)face->ascender * height / cell_units);
  return f;
}

void font_close(Font *f) {
  if (!f) return;
  // The face belongs to the library, so it goes first.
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
  while ((cp = text_utf8_next(s, len, &pos)) >= 0) w += glyph(f, cp).advance;
  return w;
}

// Like text_width, but counts ink that passes the last advance. A glyph at x = 10 with left 1,
// width 12 and advance 11 ends its ink at 23 while the pen is at 21, so 23 is returned. Trailing
// spaces still count through the pen.
int text_right(Font *f, const char *s, size_t max_bytes) {
  if (!f || !s) return 0;
  size_t len = text_len(s, max_bytes), pos = 0;
  int x = 0, right = 0, cp;
  while ((cp = text_utf8_next(s, len, &pos)) >= 0) {
    const Glyph &g = glyph(f, cp);
    if (g.w > 0 && x + g.left + g.w > right) right = x + g.left + g.w;
    x += g.advance;
  }
  return x > right ? x : right;
}

int font_weight(const Font *f) { return f ? f->weight : 0; }

// y is the top of the text cell, not the baseline. Text may lie partly or wholly outside the
// canvas, as rows and pixels are clipped one by one.
void text_draw(Canvas *c, Font *f, int x, int y, const char *s, u32 rgb, size_t max_bytes) {
  if (!f || !s || !c || !c->px) return;
  size_t len = text_len(s, max_bytes), pos = 0;
  int base = y + f->ascent, cp;
  int fr = (rgb >> 16) & 255, fg = (rgb >> 8) & 255, fb = rgb & 255;
  while ((cp = text_utf8_next(s, len, &pos)) >= 0) {
    const Glyph &g = glyph(f, cp);
    int gx = x + g.left, gy = base - g.top;
    for (int j = 0; j < g.h; j++) {
      int py = gy + j;
      if (py < 0 || py >= c->h) continue;
      u32 *row = c->px + (size_t)py * c->pitch;
      // One coverage byte per pixel: 0 leaves the canvas as it is, other values move each colour
      // channel from the old one towards rgb.
      const u8 *cov = &g.cover[(size_t)j * g.w];
      for (int i = 0; i < g.w; i++) {
        int px = gx + i, a = cov[i];
        if (a == 0 || px < 0 || px >= c->w) continue;
        u32 d = row[px];
        int dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
        dr += cv_cover(fr - dr, a);
        dg += cv_cover(fg - dg, a);
        db += cv_cover(fb - db, a);
        // The top byte of the pixel is written as 0.
        row[px] = (u32)dr << 16 | (u32)dg << 8 | (u32)db;
      }
    }
    x += g.advance;
  }
}

#else

// Build without FreeType: font_open returns null, so callers must cope with having no font; the
// rest return 0 or do nothing.
struct Font {
  int height;
};
Font *font_open(int, int) { return nullptr; }
void font_close(Font *) {}
int font_height(const Font *) { return 0; }
int text_width(Font *, const char *, size_t) { return 0; }
void text_draw(Canvas *, Font *, int, int, const char *, u32, size_t) {}
int text_right(Font *, const char *, size_t) { return 0; }
int font_weight(const Font *) { return 0; }

#endif
