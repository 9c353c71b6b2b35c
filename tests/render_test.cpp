// Window drawing: picture placement, trick gauge, an empty tab, what the
// view takes from the main thread (notices, gauge, wide picture), and the
// window test's pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/machine.h"
#include "platform/canvas.h"
#include "platform/plat.h"
#include "shell/capture.h"
#include "shell/notice.h"
#include "shell/jauge.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/render.h"
#include "shell/settings.h"
#include "test_files.h"

namespace {

struct Pic {
  Canvas c{};
  explicit Pic(int w, int h) { EXPECT_TRUE(cv_alloc(&c, w, h)); }
  ~Pic() { cv_free(&c); }
  u32 at(int x, int y) const { return c.px[(size_t)y * c.pitch + x]; }
};

View closed_view() {
  View v;
  memset(&v, 0, sizeof v);
  v.ntabs = 10;
  v.tab = 6;
  return v;
}

}  // namespace

TEST(Render, PictureBoxedAtFourThirdsOrSixteenNinths) {
  std::vector<u32> grey(320 * 240, 0x808080);
  View v = closed_view();
  struct Case {
    int W, H, wide;
    int x0, y0, x1, y1;  // drawn picture [x0, x1) x [y0, y1)
  } cases[] = {
      {1280, 720, 0, 160, 0, 1120, 720},  // wider than 4:3: pillar boxes
      {640, 720, 0, 0, 120, 640, 600},    // narrower: letter boxes
      {1280, 720, 1, 0, 0, 1280, 720},    // 16:9 fills a 16:9 client
      {1280, 960, 1, 0, 120, 1280, 840},
  };
  for (const Case &k : cases) {
    Pic p(k.W, k.H);
    v.wide = k.wide;
    // Whatever the canvas held before (the last picture, the menu) is gone.
    cv_fill(&p.c, 0, 0, k.W, k.H, 0xABCDEF);
    render_draw(&p.c, grey.data(), 320, 240, &v);
    int wrong = 0;
    for (int y = 0; y < k.H; y++)
      for (int x = 0; x < k.W; x++)
        wrong += p.at(x, y) != (x >= k.x0 && x < k.x1 && y >= k.y0 && y < k.y1 ? 0x808080u : 0u);
    EXPECT_EQ(wrong, 0) << k.W << "x" << k.H;
    int mx = (k.x0 + k.x1) / 2, my = (k.y0 + k.y1) / 2;
    EXPECT_EQ(p.at(k.x0, my), 0x808080u) << k.W << "x" << k.H;
    EXPECT_EQ(p.at(k.x1 - 1, my), 0x808080u) << k.W << "x" << k.H;
    EXPECT_EQ(p.at(mx, k.y0), 0x808080u) << k.W << "x" << k.H;
    EXPECT_EQ(p.at(mx, k.y1 - 1), 0x808080u) << k.W << "x" << k.H;
    if (k.x0 > 0) { EXPECT_EQ(p.at(k.x0 - 1, my), 0u); }
    if (k.x1 < k.W) { EXPECT_EQ(p.at(k.x1, my), 0u); }
    if (k.y0 > 0) { EXPECT_EQ(p.at(mx, k.y0 - 1), 0u); }
    if (k.y1 < k.H) { EXPECT_EQ(p.at(mx, k.y1), 0u); }
  }
  // The menu dims the picture behind it.
  Pic p(640, 480);
  v.wide = 0;
  v.menu_open = 1;
  render_draw(&p.c, grey.data(), 320, 240, &v);
  EXPECT_EQ(p.at(2, 2), 0x202020u);
}

TEST(Render, TrickGaugeArms) {
  const int W = 640, H = 480, dh = 480, x = 0, y = 0;
  const int s = dh / 13, d = ((dh / 64) | 1) / 2;
  const int base = y + dh - dh / 24;
  const int cx0 = x + dh / 24 + s, cy0 = base - s - 2 * d, cx1 = cx0 + 2 * d + 1, cy1 = base - s + 1;
  const int mx = cx0 + d, my = cy0 + d;  // the arms' middle column and row

  View v = closed_view();
  v.gauge = 1;
  v.jg_flips = 75;  // up arm full and hot, down arm empty
  v.jg_spins = -10;  // left arm a fifth, gold; right arm empty
  v.jg_live = 1;
  Pic p(W, H);
  render_draw(&p.c, nullptr, 0, 0, &v);
  EXPECT_EQ(p.at(mx, my), (u32)RGB_GOLD) << "centre while held";
  EXPECT_EQ(p.at(mx, cy0 - 2), (u32)RGB_HOT);
  EXPECT_EQ(p.at(mx, cy0 - s + 1), (u32)RGB_HOT) << "the whole arm";
  EXPECT_EQ(p.at(mx, cy0 - s), (u32)RGB_TICK) << "arm frame";
  EXPECT_EQ(p.at(mx, cy1 + 2), (u32)RGB_BAR);
  EXPECT_EQ(p.at(cx0 - 2, my), (u32)RGB_GOLD);
  EXPECT_EQ(p.at(cx0 - s / 5 + 1, my), (u32)RGB_GOLD);
  EXPECT_EQ(p.at(cx0 - s / 5 - 2, my), (u32)RGB_BAR) << "a fifth only";
  EXPECT_EQ(p.at(cx1 + 2, my), (u32)RGB_BAR);
  EXPECT_EQ(p.at(cx1 + s + 1, my), (u32)RGB_PANEL) << "backing";
  EXPECT_EQ(p.at(cx1 + s + (dh / 240) + 2, my), 0u) << "beyond the backing";

  v.jg_live = 0;
  v.menu_open = 0;
  render_draw(&p.c, nullptr, 0, 0, &v);
  EXPECT_EQ(p.at(mx, my), (u32)RGB_TICK) << "centre idle";
  v.gauge = 0;
  render_draw(&p.c, nullptr, 0, 0, &v);
  EXPECT_EQ(p.at(mx, cy0 - 2), 0u);
}

TEST(Render, TabWithoutLines) {
  // An unrecognised disc has no VERSIONS line: the tab still draws.
  View v = closed_view();
  v.menu_open = 1;
  v.tab = 9;
  v.nlines = 0;
  v.cursor = 0;
  Pic p(640, 480);
  render_draw(&p.c, nullptr, 0, 0, &v);
  const int L = (640 - 640 * 86 / 100) / 2, T = (480 - 480 * 82 / 100) / 2;
  EXPECT_EQ(p.at(L, T), (u32)RGB_GOLD);
  EXPECT_EQ(p.at(L + 1, T + 1), (u32)RGB_PANEL);
  // No chosen-line box anywhere.
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) ASSERT_NE(p.at(x, y), (u32)RGB_CHOSEN) << x << "," << y;
}

// Every text of the menu stays inside the panel, at every menu size from
// 640x480 up: nothing but the panel's colour between the right margin and
// the frame, and below the footer, and nothing drawn outside the panel;
// the footer is still written.
TEST(Render, MenuTextsStayInsideThePanel) {
  Settings saved = settings_cfg;
  menu_init(1);
  const int sizes[][2] = {{640, 480},   {800, 600},   {960, 720},   {1024, 768},
                          {1280, 720},  {1280, 960},  {1920, 1080}, {3840, 2160}};
  for (const auto &sz : sizes) {
    const int W = sz[0], H = sz[1];
    Pic p(W, H);
    const int pw = W * 86 / 100, ph = H * 82 / 100, L = (W - pw) / 2, T = (H - ph) / 2, R = L + pw, B = T + ph;
    const int m = H * 82 / 1800, s = H * 82 / 5400, k = 3 * m / 5, yb = B - s;
    for (int tab = 0; tab < menu_ntabs(); tab++) {
      View v = closed_view();
      v.menu_open = 1;
      v.korvo = 1;
      v.ntabs = menu_ntabs();
      menu_tab = tab;
      v.tab = tab;
      v.nlines = menu_lines(v.lines);
      snprintf(v.auto_status, sizeof v.auto_status, "x4 -> x3, éclairage, neige poudreuse, images intermédiaires");
      for (int cursor : {0, v.nlines - 1}) {
        v.cursor = cursor < 0 ? 0 : cursor;
        render_draw(&p.c, nullptr, 0, 0, &v);
        std::string where = std::to_string(W) + "x" + std::to_string(H) + " onglet " + std::to_string(tab) +
                            " ligne " + std::to_string(v.cursor);
        int bad = 0, bx = 0, by = 0;
        auto expect = [&](int x, int y, u32 want) {
          if (p.at(x, y) != want && !bad++) bx = x, by = y;
        };
        for (int y = 0; y < H; y++)
          for (int x = 0; x < W; x++)
            if (x < L || x >= R || y < T || y >= B) expect(x, y, 0);
        for (int y = T + 1; y < B - 1; y++)
          for (int x = R - m / 2; x < R - 1; x++) expect(x, y, RGB_PANEL);
        for (int y = B - s / 2; y < B - 1; y++)
          for (int x = L + 1; x < R - 1; x++) expect(x, y, RGB_PANEL);
        EXPECT_EQ(bad, 0) << where << " : " << bad << " pixels, le premier en " << bx << "," << by;
        int footer = 0;
        for (int y = yb - k; y < yb; y++)
          for (int x = L + m; x < R - m; x++) footer += p.at(x, y) != (u32)RGB_PANEL;
        EXPECT_GT(footer, 0) << where << " : pied de page absent";
      }
    }
  }
  menu_init(0);
  menu_tab = 6;
  settings_cfg = saved;
}

TEST(Render, ViewTakesNoticesGaugeAndWidePicture) {
  View v;
  notice_show("Graphismes d'origine   (F2)");
  render_view_take(&v);
  EXPECT_EQ(v.notice, 1);
  EXPECT_STREQ(v.notice_txt, "Graphismes d'origine   (F2)");
  notice_t = plat_ticks() - 2100;
  render_view_take(&v);
  EXPECT_EQ(v.notice, 0) << "gone after 2 s";
  notice_ms = 1;
  render_view_take(&v);
  EXPECT_EQ(v.notice, 1) << "long notices stay 10 s";
  notice_t = plat_ticks() - 10100;
  render_view_take(&v);
  EXPECT_EQ(v.notice, 0);
  notice_t = 0;
  notice_ms = 0;

  settings_cfg.jauge_figures = 1;
  jauge_until = zel_mach->vblank_count + 1;
  render_view_take(&v);
  EXPECT_EQ(v.gauge, 1);
  settings_cfg.jauge_figures = 0;
  render_view_take(&v);
  EXPECT_EQ(v.gauge, 0) << "setting off";
  settings_cfg.jauge_figures = 1;
  jauge_until = 0;
  render_view_take(&v);
  EXPECT_EQ(v.gauge, 0) << "no trick yet";
  settings_cfg.jauge_figures = 0;

  // 16:9 only with a wide format, in a race, while the game projects.
  menu_init(0);
  settings_cfg.format = 2;
  render_w3_race = 1;
  render_w3_last = 100;
  render_w3_n = 111;
  EXPECT_EQ(render_wide_now(), 1);
  render_w3_n = 112;
  EXPECT_EQ(render_wide_now(), 0) << "no projection for 12 frames";
  render_w3_n = 105;
  render_w3_race = 0;
  EXPECT_EQ(render_wide_now(), 0) << "menus stay 4:3";
  render_w3_race = 1;
  settings_cfg.format = 0;
  EXPECT_EQ(render_wide_now(), 0) << "automatic without the modified edition";
  settings_cfg.format = 1;
  EXPECT_EQ(render_wide_now(), 0);
  settings_cfg = Settings();
  render_w3_n = render_w3_last = 0;
  render_w3_race = 0;
}

TEST(WindowTest, PicturesEveryStepAndInfoLines) {
  const std::string dir = zel_scratch_dir("zelwt");
  ASSERT_FALSE(dir.empty());
  Options keep = opt_cur;
  snprintf(opt_cur.wt_dir, sizeof opt_cur.wt_dir, "%s", dir.c_str());
  grab_fb_w = 4;
  grab_fb_h = 2;
  grab_wt_saved = -1;
  struct Case {
    int step, frame;
    bool saved;
  } cases[] = {
      {10, 20, true}, {10, 20, false},  // the same frame is saved once
      {10, 21, false}, {10, 30, true},
      {0, 25, true},  // no interval: the usual 25 (never a division by zero)
      {-3, 26, false},
  };
  for (const Case &c : cases) {
    opt_cur.wt_step = c.step;
    grab_wt_f = c.frame;
    std::string png = dir + "/f_" + std::to_string(c.frame) + ".png";
    unlink(png.c_str());
    grab_wt_dump(1);
    EXPECT_EQ(access(png.c_str(), F_OK) == 0, c.saved) << c.step << " " << c.frame;
  }
  std::ifstream in(dir + "/info.txt");
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_EQ(text.rfind("25 emu=", 0) == 0 || text.find("\n25 emu=") != std::string::npos, true);
  EXPECT_NE(text.find(" fluide=1 large=0\n"), std::string::npos);
  opt_cur = keep;
  grab_wt_f = 0;
  grab_wt_saved = -1;
}

// The AFFICHAGE tab keeps its preview at every window size the program
// allows, whatever the lines say (the widest label and value once left no
// room at 960x720): the lines are set smaller or cut instead, and still stay
// inside the panel.
TEST(Render, SettingsPreviewKeptAtEverySize) {
  Settings saved = settings_cfg;
  settings_cfg.sensation_vitesse = 1;
  menu_init(1);
  menu_tab = 6;
  MenuLine lines[MENU_MAX_LINES];
  int n = menu_lines(lines);
  const int sizes[][2] = {{640, 480}, {853, 480}, {960, 720}, {1280, 960}, {1600, 1200}, {3840, 2160}};
  for (const auto &sz : sizes) {
    const int W = sz[0], H = sz[1];
    SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
    // Room left by the widest line, from none at all to plenty.
    for (int left : {-W, 0, W * 86 / 500 - 1, W * 86 / 300, W}) {
      int pv = render_preview_width(W, left);
      EXPECT_GE(pv, W * 86 / 500) << left;
      EXPECT_LE(pv, W * 86 / 200) << left;
    }
    // And drawn: the preview's column is no longer the lines' (a chosen line's
    // box ends before it).
    Pic p(W, H);
    View v = closed_view();
    v.menu_open = 1;
    v.korvo = 1;
    v.ntabs = menu_ntabs();
    v.tab = 6;
    v.nlines = n;
    memcpy(v.lines, lines, sizeof lines);
    v.cursor = 14;
    render_draw(&p.c, nullptr, 0, 0, &v);
    const int pw = W * 86 / 100, L = (W - pw) / 2, R = L + pw, m = H * 82 / 1800;
    int right = 0;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++)
        if (p.at(x, y) == (u32)RGB_CHOSEN && x > right) right = x;
    EXPECT_GT(right, L);
    EXPECT_LT(right, R - m - W * 86 / 500) << "the chosen line runs over the preview's column";
  }
  settings_cfg = saved;
  menu_init(0);
  menu_tab = 6;
}
