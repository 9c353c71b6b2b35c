#include "platform/text.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/common/sys.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// One UTF-16 unit's layout in a font: the pen's advance and the ink's
// extent from the pen (left may be negative: a glyph may start before it).
struct Metric {
  int advance, left, right;
};

// Texts are laid out one character at a time at the advances measured, so
// that what is drawn is exactly what text_width and text_right measured.
const int MAX_UNITS = 256;

}  // namespace

struct Font {
  HFONT font;
  HDC dc;        // memory DC with the font selected, for measures and drawing
  HBITMAP dib;   // 32-bit drawing surface, grown as texts need
  HGDIOBJ old_bm;
  HGDIOBJ old_font;
  u32 *bits;
  int dib_w, dib_h;
  int height, ascent, weight;
  std::unordered_map<int, Metric> metrics;
};

namespace {

// A code point as one UTF-16 unit the font has: beyond the first plane, or
// missing from the font, U+FFFD.
wchar_t unit_of(Font *f, int cp) {
  if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  wchar_t u = (wchar_t)cp;
  WORD gi;
  if (GetGlyphIndicesW(f->dc, &u, 1, &gi, GGI_MARK_NONEXISTING_GLYPHS) == 1 && gi == 0xFFFF && cp != 0xFFFD) u = 0xFFFD;
  return u;
}

const Metric &metric(Font *f, wchar_t u) {
  auto it = f->metrics.find(u);
  if (it != f->metrics.end()) return it->second;
  Metric m{};
  ABC abc;
  if (GetCharABCWidthsW(f->dc, u, u, &abc)) {
    m.advance = abc.abcA + (int)abc.abcB + abc.abcC;
    m.left = abc.abcA;
    m.right = abc.abcA + (int)abc.abcB;
  } else {
    INT w = 0;
    GetCharWidth32W(f->dc, u, u, &w);
    m.advance = m.right = w;
  }
  return f->metrics.emplace(u, m).first->second;
}

// The text (at most max_bytes of it) as the units drawn, with each unit's
// pen position; gives the count.
int layout(Font *f, const char *s, size_t max_bytes, wchar_t *units, int *pen, int *left, int *right) {
  size_t len = strnlen(s, max_bytes), pos = 0;
  int n = 0, x = 0, cp;
  *left = 0;
  *right = 0;
  while (n < MAX_UNITS && (cp = text_utf8_next(s, len, &pos)) >= 0) {
    wchar_t u = unit_of(f, cp);
    const Metric &m = metric(f, u);
    units[n] = u;
    pen[n] = x;
    if (x + m.left < *left) *left = x + m.left;
    if (x + m.right > *right) *right = x + m.right;
    x += m.advance;
    n++;
  }
  if (x > *right) *right = x;
  return n;
}

// d x a / 255 rounded to the nearest, either sign: full coverage gives the
// text's own colour.
inline int mix(int d, int a) { return (d * a + (d < 0 ? -127 : 127)) / 255; }

int surface_for(Font *f, int w, int h) {
  if (f->dib && w <= f->dib_w && h <= f->dib_h) return 1;
  if (w < f->dib_w) w = f->dib_w;
  if (h < f->dib_h) h = f->dib_h;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP dib = CreateDIBSection(f->dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib || !bits) return 0;
  HGDIOBJ prev = SelectObject(f->dc, dib);
  if (f->dib) DeleteObject(f->dib);
  else f->old_bm = prev;
  f->dib = dib;
  f->bits = (u32 *)bits;
  f->dib_w = w;
  f->dib_h = h;
  return 1;
}

}  // namespace

int font_weight(const Font *f) { return f ? f->weight : 0; }

Font *font_open(int height, int weight) {
  if (height < 1) height = 1;
  if (height > 2000) height = 2000;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  // A positive height asks for the cell (ascent plus descent), as the
  // interface counts it. Grey anti-aliasing: the coverage is blended in the
  // text's colour over any background.
  HFONT font = CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Segoe UI");
  if (!font) {
    DeleteDC(dc);
    return nullptr;
  }
  Font *f = new Font{};
  f->font = font;
  f->dc = dc;
  f->old_font = SelectObject(dc, font);
  f->height = height;
  f->weight = weight;
  TEXTMETRICW tm;
  f->ascent = GetTextMetricsW(dc, &tm) ? (int)((long)tm.tmAscent * height / (tm.tmHeight > 0 ? tm.tmHeight : height))
                                       : height * 4 / 5;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
  return f;
}

void font_close(Font *f) {
  if (!f) return;
  SelectObject(f->dc, f->old_font);
  if (f->dib) {
    SelectObject(f->dc, f->old_bm);
    DeleteObject(f->dib);
  }
  DeleteObject(f->font);
  DeleteDC(f->dc);
  delete f;
}

int font_height(const Font *f) { return f ? f->height : 0; }

int text_width(Font *f, const char *s, size_t max_bytes) {
  if (!f || !s) return 0;
  size_t len = strnlen(s, max_bytes), pos = 0;
  int w = 0, cp, n = 0;
  while (n++ < MAX_UNITS && (cp = text_utf8_next(s, len, &pos)) >= 0) w += metric(f, unit_of(f, cp)).advance;
  return w;
}

int text_right(Font *f, const char *s, size_t max_bytes) {
  if (!f || !s) return 0;
  wchar_t units[MAX_UNITS];
  int pen[MAX_UNITS], left, right;
  layout(f, s, max_bytes, units, pen, &left, &right);
  return right;
}

void text_draw(Canvas *c, Font *f, int x, int y, const char *s, u32 rgb, size_t max_bytes) {
  if (!f || !s || !c || !c->px) return;
  wchar_t units[MAX_UNITS];
  int pen[MAX_UNITS], dx[MAX_UNITS], left, right;
  int n = layout(f, s, max_bytes, units, pen, &left, &right);
  if (n <= 0) return;
  // Only the part of the ink that lands on the canvas is drawn.
  int x0 = x + left, x1 = x + right, y0 = y, y1 = y + f->height;
  int cx0 = x0 < 0 ? 0 : x0, cy0 = y0 < 0 ? 0 : y0;
  int cx1 = x1 > c->w ? c->w : x1, cy1 = y1 > c->h ? c->h : y1;
  if (cx0 >= cx1 || cy0 >= cy1) return;
  int w = cx1 - cx0, h = cy1 - cy0;
  if (!surface_for(f, w, h)) return;
  for (int j = 0; j < h; j++) memset(f->bits + (size_t)j * f->dib_w, 0, (size_t)w * 4);
  for (int i = 0; i + 1 < n; i++) dx[i] = pen[i + 1] - pen[i];
  dx[n - 1] = 0;
  ExtTextOutW(f->dc, x - cx0, y - cy0, 0, nullptr, units, (UINT)n, dx);
  GdiFlush();
  int fr = (rgb >> 16) & 255, fg = (rgb >> 8) & 255, fb = rgb & 255;
  for (int j = 0; j < h; j++) {
    const u32 *cov = f->bits + (size_t)j * f->dib_w;
    u32 *row = c->px + (size_t)(cy0 + j) * c->pitch + cx0;
    for (int i = 0; i < w; i++) {
      u32 a = cov[i] & 0xFFFFFF;
      if (!a) continue;
      // White on black: each channel is that channel's coverage.
      int ar = (a >> 16) & 255, ag = (a >> 8) & 255, ab = a & 255;
      u32 d = row[i];
      int dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
      dr += mix(fr - dr, ar);
      dg += mix(fg - dg, ag);
      db += mix(fb - db, ab);
      row[i] = (u32)dr << 16 | (u32)dg << 8 | (u32)db;
    }
  }
}
