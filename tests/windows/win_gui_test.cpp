// The window layer's rules on this system, run under the system itself: the
// key numbers its key messages give, text drawn with its fonts, and the
// probe that tells a display with a real vertical sync.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/canvas.h"
#include "platform/msgbox.h"
#include "platform/plat.h"
#include "platform/text.h"
#include "platform/win32/gui.h"
#include "platform/window.h"

// After the interface, whose key names the system's macros would replace.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

long key_lparam(unsigned scan, int extended) { return (long)(scan << 16 | (unsigned)extended << 24 | 1); }

TEST(WinKeys, ShiftSidesFromTheScanCodeOthersAsGiven) {
  static const struct {
    unsigned vk, scan;
    int extended, want;
    const char *what;
  } cases[] = {
      {16, 0x2A, 0, VK_LSHIFT, "left Shift (scan 0x2A)"},
      {16, 0x36, 0, VK_RSHIFT, "right Shift (scan 0x36)"},
      {17, 0x1D, 0, VK_LCONTROL, "left Control"},
      {17, 0x1D, 1, VK_RCONTROL, "right Control (extended)"},
      {18, 0x38, 0, VK_LMENU, "left Alt"},
      {18, 0x38, 1, VK_RMENU, "right Alt (extended)"},
      {'X', 0x2D, 0, 'X', "a letter as given"},
      {VK_F5, 0x3F, 0, VK_F5, "F5 as given"},
      {VK_RETURN, 0x1C, 1, VK_RETURN, "keypad Enter is Enter"},
      {0, 0, 0, 0, "0: no key"},
      {300, 0, 0, 0, "beyond 1..255: no key"},
  };
  for (const auto &c : cases) EXPECT_EQ(win_key_of(c.vk, key_lparam(c.scan, c.extended)), c.want) << c.what;
}

// A compositor's flush as the probe meets it: waiting for the next refresh
// of a display at `hz` (0: returning at once), or failing from call `fails_at`.
int flush_hz, flush_fails_at, flush_calls;
long WINAPI fake_flush(void) {
  if (++flush_calls == flush_fails_at) return (long)0x80263001;  // composition off
  if (flush_hz > 0) {
    const double period = 1000.0 / flush_hz, now = plat_ms();
    const double next = (double)(long long)(now / period + 1) * period;
    while (plat_ms() < next) {
    }
  }
  return 0;
}

TEST(WinSync, RealSyncAtEveryRefreshRateUpTo500Hz) {
  static const struct {
    int hz, fails_at, want;
    const char *what;
  } cases[] = {
      {30, 0, 1, "30 Hz"}, {60, 0, 1, "60 Hz"}, {144, 0, 1, "144 Hz"}, {240, 0, 1, "240 Hz"},
      {360, 0, 1, "360 Hz"}, {500, 0, 1, "500 Hz"},
      {0, 0, 0, "a flush that returns at once"},
      {60, 1, 0, "composition off from the start"},
      {60, 4, 0, "composition turned off during the probe"},
  };
  for (const auto &c : cases) {
    flush_hz = c.hz;
    flush_fails_at = c.fails_at;
    flush_calls = 0;
    EXPECT_EQ(win_sync_probe(fake_flush), c.want) << c.what;
  }
  EXPECT_EQ(win_sync_probe(nullptr), 0) << "no compositor library";
}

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

const u32 BG = 0x00003C, RED = 0xFF0000;

struct Pic {
  Canvas c{};
  explicit Pic(int w, int h) {
    cv_alloc(&c, w, h);
    cv_fill(&c, 0, 0, w, h, BG);
  }
  ~Pic() { cv_free(&c); }
};

// Inked pixels (not the background) and their box.
struct Ink {
  int n = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int full = 0, part = 0;  // pixels fully in the text's colour, partly
  bool other = false;      // a pixel that is no mix of red over the blue
};

Ink ink_of(const Canvas &c) {
  Ink k;
  for (int y = 0; y < c.h; y++)
    for (int x = 0; x < c.w; x++) {
      u32 p = c.px[(size_t)y * c.pitch + x];
      if (p == BG) continue;
      k.n++;
      k.x0 = std::min(k.x0, x), k.y0 = std::min(k.y0, y);
      k.x1 = std::max(k.x1, x), k.y1 = std::max(k.y1, y);
      int r = (p >> 16) & 255;
      if (p == RED) k.full++;
      else if (r > 0 && r < 255) k.part++;
      if (((p >> 8) & 255) != 0) k.other = true;
    }
  return k;
}

struct WinText : ::testing::Test {
  Font *f = nullptr;
  void SetUp() override {
    f = font_open(24, 400);
    ASSERT_NE(f, nullptr);
  }
  void TearDown() override {
    font_sized_forget();
    font_close(f);
  }
};

TEST_F(WinText, SmoothedInItsColourWithinItsMeasuredCell) {
  const char *s = "Réglages à l'écran";
  int r = text_right(f, s);
  Pic p(400, 80);
  text_draw(&p.c, f, 50, 20, s, RED);
  Ink k = ink_of(p.c);
  EXPECT_FALSE(k.other);
  // Stems fully in the colour, edges partly.
  EXPECT_GT(k.full, 10);
  EXPECT_GT(k.part, 10);
  EXPECT_GE(k.y0, 20);
  EXPECT_LT(k.y1, 20 + 24);
  EXPECT_GE(k.x0, 50 - 3);
  EXPECT_LE(k.x1, 50 + r);
}

TEST_F(WinText, PlacedByTheTopOfItsCell) {
  Pic p(100, 60);
  text_draw(&p.c, f, 30, 20, "É", RED);
  Ink k = ink_of(p.c);
  int want = glyph_top(24, 400, L'\u00C9');
  ASSERT_GE(want, 0);
  ASSERT_GT(k.n, 0);
  EXPECT_NEAR(k.y0 - 20, want, 1);
}

TEST_F(WinText, EachTextDrawnAloneAndClippedAtTheEdges) {
  // After a long text, a short one is the same as from a font that drew
  // nothing before.
  Pic p(400, 80), q(400, 80);
  text_draw(&p.c, f, 10, 10, "WWWWWWWWWWWWWWWW", RED);
  cv_fill(&p.c, 0, 0, 400, 80, BG);
  Font *fresh = font_open(24, 400);
  ASSERT_NE(fresh, nullptr);
  text_draw(&p.c, f, 10, 40, ".", RED);
  text_draw(&q.c, fresh, 10, 40, ".", RED);
  font_close(fresh);
  EXPECT_GT(ink_of(p.c).n, 0);
  EXPECT_EQ(memcmp(p.c.px, q.c.px, (size_t)400 * 80 * 4), 0);
  // Off every edge: only the canvas is written.
  Pic e(60, 30);
  for (int x : {-40, 40})
    for (int y : {-12, 18}) text_draw(&e.c, f, x, y, "Réglages", RED);
  EXPECT_GT(ink_of(e.c).n, 0);
}

TEST_F(WinText, FittedSmallerThenCutNeverWiderThanItsRoom) {
  const char *s = "Une ligne de réglage beaucoup trop longue pour sa place";
  for (int room : {400, 200, 60}) {
    Pic p(420, 40);
    int drawn = text_fit(&p.c, f, 0, 0, room, s, RED);
    Ink k = ink_of(p.c);
    EXPECT_LE(drawn, room) << room;
    EXPECT_LT(k.x1, room) << room;
    EXPECT_GT(k.n, 0) << room;
  }
  size_t cut;
  Font *g = text_fit_font(f, s, 60, &cut);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(font_height(g), text_floor(24));
  EXPECT_LT(cut, strlen(s));
}

}  // namespace

namespace {

struct BoxRun {
  const char *title, *text;
  volatile LONG done;
};

void show_box(void *arg) {
  BoxRun *b = (BoxRun *)arg;
  plat_msg_box(b->title, b->text);
  InterlockedExchange(&b->done, 1);
}

std::wstring wide(const char *s) {
  wchar_t w[2048];
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, -1, w, 2048);
  return n > 0 ? std::wstring(w, (size_t)n - 1) : std::wstring();
}

}  // namespace

// A box shows its UTF-8 text as written, names outside the user's code
// page included, its long lines broken so that it fits the screen; the box
// is found by its title and read through its text control.
// Run with a display by tests/windows/noms.sh.
TEST(WinBox, ShowsItsTextRightAndFitsTheScreen) {
  if (!plat_has_display()) GTEST_SKIP() << "no display";
  std::string path = "Z:\\Jeux Frédéric\\Игры Łukasz\\";
  for (int i = 0; i < 16; i++) path += "dossier_de_jeux_" + std::to_string(i) + "\\";
  path += "ブリバンタ2.iso";
  static const struct {
    const char *title;
    std::string text;
  } cases[] = {
      {"Disque illisible essai 1", path},
      {"Disque illisible essai 2", "Aucun disque : lancer « zelnative jeu.chd » avec le .chd du Korvo, ou mettre le .chd dans le "
                                   "dossier de zelnative (" + path + ").\nOptions : --bios scph5502.bin"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    BoxRun run = {c.title, c.text.c_str(), 0};
    PlatThread *t = plat_thread_start(show_box, &run);
    ASSERT_NE(t, nullptr);
    HWND box = nullptr;
    // Followed by the box's own thread, never the clock.
    while (!box && !run.done) {
      box = FindWindowW(L"#32770", wide(c.title).c_str());
      if (!box) Sleep(10);
    }
    ASSERT_NE(box, nullptr) << "no box";
    wchar_t shown[2048] = {};
    GetDlgItemTextW(box, 0xFFFF, shown, 2048);
    RECT r;
    GetWindowRect(box, &r);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    plat_thread_join(t);
    char want[2048];
    plat_msg_wrap(c.text.c_str(), want, sizeof want, 72);
    std::wstring got(shown);
    // The system may show the line breaks as CR LF.
    for (size_t at; (at = got.find(L"\r\n")) != std::wstring::npos;) got.erase(at, 1);
    EXPECT_TRUE(got == wide(want)) << "the text shown is not the text given";
    EXPECT_NE(got.find(L"ブリバンタ2.iso"), std::wstring::npos);
    EXPECT_LE(r.right - r.left, 1024) << "wider than a small screen";
  }
}
