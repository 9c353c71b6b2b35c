// The text rules every system shares: UTF-8 reading and the fitting of a
// text to its room, over each system's fonts and measures.
#include <cstring>
#include <vector>

#include "platform/common/sys.h"
#include "platform/text.h"

int text_utf8_next(const char *s, size_t len, size_t *pos) {
  size_t i = *pos;
  if (i >= len || !s[i]) return -1;
  const u8 *p = (const u8 *)s;
  u32 c = p[i];
  int need;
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
    c = c << 6 | (p[i + k] & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    *pos = i + 1;
    return 0xFFFD;
  }
  *pos = i + need + 1;
  return (int)c;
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

Font *font_sized(Font *f, int height) {
  if (!f || height == font_height(f)) return f;
  std::vector<Font *> &v = sized.fonts;
  int bold = font_weight(f) >= 600;
  for (size_t i = 0; i < v.size(); i++) {
    Font *s = v[i];
    if (font_height(s) != height || (font_weight(s) >= 600) != bold) continue;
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
  Font *s = font_open(height, font_weight(f));
  if (s) v.push_back(s);
  return s;
}

void font_sized_forget(void) {
  for (Font *f : sized.fonts) font_close(f);
  sized.fonts.clear();
}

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
  size_t len = strlen(s), best = 0, pos = 0;
  while (text_utf8_next(s, len, &pos) >= 0 && text_width(g, s, pos) + ell <= room) best = pos;
  // No space left hanging before the ellipsis.
  while (best > 0 && s[best - 1] == ' ') best--;
  *cut = best;
  return g;
}

int text_fit(Canvas *c, Font *f, int x, int y, int room, const char *s, u32 rgb) {
  if (!f || !s) return 0;
  size_t cut;
  Font *g = text_fit_font(f, s, room, &cut);
  int dy = (font_height(f) - font_height(g)) / 2;
  text_draw(c, g, x, y + dy, s, rgb, cut);
  if (cut == strlen(s)) return text_right(g, s);
  int w = text_width(g, s, cut);
  text_draw(c, g, x + w, y + dy, "…", rgb);
  return w + text_right(g, "…");
}
