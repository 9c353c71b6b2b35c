// The window layer's own rules on this system, run under the system itself:
// the key numbers its key messages give, and text drawn with its fonts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/canvas.h"
#include "platform/text.h"
#include "platform/win32/gui.h"
#include "platform/window.h"

// After the interface, whose key names the system's macros would replace.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

int failures;

// Row of a glyph's first inked line below the top of its cell, from the
// system's own metrics of the font the program asks for.
int glyph_top(int height, int weight, wchar_t ch) {
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Segoe UI");
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm;
  GLYPHMETRICS gm;
  static const MAT2 one = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  int top = -1;
  if (GetTextMetricsW(dc, &tm) && GetGlyphOutlineW(dc, ch, GGO_METRICS, &gm, 0, nullptr, &one) != GDI_ERROR)
    top = tm.tmAscent - gm.gmptGlyphOrigin.y;
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return top;
}

void check(bool ok, const char *what) {
  if (ok) return;
  printf("ÉCHEC : %s\n", what);
  failures++;
}

long key_lparam(unsigned scan, int extended) { return (long)(scan << 16 | (unsigned)extended << 24 | 1); }

void keys(void) {
  static const struct {
    unsigned vk, scan;
    int extended, want;
    const char *what;
  } cases[] = {
      {16, 0x2A, 0, VK_LSHIFT, "Maj gauche (code 0x2A)"},
      {16, 0x36, 0, VK_RSHIFT, "Maj droite (code 0x36)"},
      {17, 0x1D, 0, VK_LCONTROL, "Ctrl gauche"},
      {17, 0x1D, 1, VK_RCONTROL, "Ctrl droite (touche étendue)"},
      {18, 0x38, 0, VK_LMENU, "Alt gauche"},
      {18, 0x38, 1, VK_RMENU, "Alt droite (touche étendue)"},
      {'X', 0x2D, 0, 'X', "lettre X telle quelle"},
      {VK_F5, 0x3F, 0, VK_F5, "F5 telle quelle"},
      {VK_RETURN, 0x1C, 1, VK_RETURN, "Entrée du pavé : Entrée"},
      {0, 0, 0, 0, "code 0 : aucune touche"},
      {300, 0, 0, 0, "code hors de 1..255 : aucune touche"},
  };
  for (const auto &c : cases) {
    int got = win_key_of(c.vk, key_lparam(c.scan, c.extended));
    char what[160];
    snprintf(what, sizeof what, "%s : %d au lieu de %d", c.what, got, c.want);
    check(got == c.want, what);
  }
}

// Inked pixels of a canvas (not the background colour) and their box.
struct Ink {
  int n, x0, y0, x1, y1;
  bool other;  // a pixel neither background nor a mix toward the text colour
};

Ink ink_of(const Canvas &c, u32 bg) {
  Ink k{0, c.w, c.h, -1, -1, false};
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      u32 p = c.px[(size_t)y * c.pitch + x];
      if (p == bg) continue;
      k.n++;
      if (x < k.x0) k.x0 = x;
      if (y < k.y0) k.y0 = y;
      if (x > k.x1) k.x1 = x;
      if (y > k.y1) k.y1 = y;
      // Text in pure red over blue: green never rises, red never falls.
      if (((p >> 8) & 255) != 0 || ((p >> 16) & 255) < ((bg >> 16) & 255)) k.other = true;
    }
  return k;
}

void text(void) {
  Font *f = font_open(24, 400);
  check(f != nullptr, "police de 24 pixels");
  if (!f) return;
  check(font_height(f) == 24, "hauteur de la police");
  const char *s = "Réglages à l'écran";
  int w = text_width(f, s), r = text_right(f, s);
  check(w > 0 && r >= w, "largeur et encre d'un texte");
  check(text_width(f, s, 2) < w && text_width(f, s, 2) > 0, "largeur d'un début de texte");
  // A character cut by the byte limit is left out: "R" then half of "é".
  check(text_width(f, s, 2) == text_width(f, "R"), "caractère coupé laissé de côté");

  const u32 bg = cv_rgb(0, 0, 60);
  Canvas c;
  check(cv_alloc(&c, 400, 80) == 1, "toile");
  cv_fill(&c, 0, 0, c.w, c.h, bg);
  text_draw(&c, f, 50, 20, s, cv_rgb(255, 0, 0));
  Ink a = ink_of(c, bg);
  check(a.n > 50, "le texte est dessiné");
  check(!a.other, "couleur du texte mêlée au fond, sans autre teinte");
  check(a.y0 >= 20 && a.y1 < 20 + 24, "texte dans sa cellule (en hauteur)");
  check(a.x0 >= 50 - 3 && a.x1 < 50 + r + 1, "texte dans sa largeur mesurée");

  // Anti-aliased: edges partly covered, stems fully.
  int full = 0, part = 0;
  for (int i = 0; i < c.w * c.h; i++) {
    u32 p = c.px[i];
    if (p == bg) continue;
    if (p == cv_rgb(255, 0, 0)) full++;
    else if (((p >> 16) & 255) > 0 && ((p >> 16) & 255) < 255) part++;
  }
  char aa[80];
  snprintf(aa, sizeof aa, "bords adoucis, traits pleins : %d pleins, %d en partie", full, part);
  check(full > 10 && part > 10, aa);
  // Placed by the cell's top: the capital's accent starts where the font's
  // own metrics put it below that top.
  cv_fill(&c, 0, 0, c.w, c.h, bg);
  text_draw(&c, f, 50, 20, "É", cv_rgb(255, 0, 0));
  Ink e = ink_of(c, bg);
  int want = glyph_top(24, 400, L'\u00C9');
  char where[120];
  snprintf(where, sizeof where, "haut de « É » à la ligne %d de sa cellule au lieu de %d", e.y0 - 20, want);
  check(e.n > 0 && want >= 0 && std::abs(e.y0 - 20 - want) <= 1, where);

  // Drawn again: the same as by a font that drew nothing before.
  Font *fresh = font_open(24, 400);
  Canvas d;
  check(fresh && cv_alloc(&d, 400, 80) == 1, "seconde police et toile");
  cv_fill(&c, 0, 0, c.w, c.h, bg);
  cv_fill(&d, 0, 0, d.w, d.h, bg);
  text_draw(&c, f, 10, 40, ".", cv_rgb(255, 0, 0));
  text_draw(&d, fresh, 10, 40, ".", cv_rgb(255, 0, 0));
  check(ink_of(c, bg).n > 0 && !memcmp(c.px, d.px, (size_t)c.w * c.h * 4), "un second texte seul sur la toile");
  cv_free(&d);
  font_close(fresh);

  // Partly off the canvas: clipped, never written outside.
  cv_fill(&c, 0, 0, c.w, c.h, bg);
  text_draw(&c, f, -30, -10, s, cv_rgb(255, 0, 0));
  text_draw(&c, f, c.w - 20, c.h - 12, s, cv_rgb(255, 0, 0));
  check(ink_of(c, bg).n > 0, "texte rogné au bord de la toile");

  // Fitting: too long a text is set smaller, then cut with "…", never wider
  // than its room.
  const char *longer = "Une ligne de réglage beaucoup trop longue pour sa place";
  for (int room : {400, 200, 60}) {
    cv_fill(&c, 0, 0, c.w, c.h, bg);
    int drawn = text_fit(&c, f, 0, 0, room, longer, cv_rgb(255, 0, 0));
    Ink k = ink_of(c, bg);
    char what[120];
    snprintf(what, sizeof what, "texte ajusté à %d pixels : %d dessinés, encre jusqu'à %d", room, drawn, k.x1);
    check(drawn <= room && k.x1 < room && k.n > 0, what);
  }
  size_t cut;
  Font *g = text_fit_font(f, longer, 60, &cut);
  check(g && font_height(g) == text_floor(24) && cut < strlen(longer), "le plus petit corps, puis coupé");
  cv_free(&c);
  font_sized_forget();
  font_close(f);
  // A null font draws nothing and measures 0.
  check(text_width(nullptr, s) == 0 && text_right(nullptr, s) == 0, "police absente");
}

}  // namespace

int main() {
  keys();
  text();
  if (failures) {
    printf("%d échecs\n", failures);
    return 1;
  }
  printf("fenêtre et texte : OK\n");
  return 0;
}
