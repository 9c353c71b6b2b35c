#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_files.h"

#include "core/game.h"
#include "core/machine.h"
#include "devices/sio.h"
#include "graphics/effects.h"
#include "graphics/gpu.h"
#include "graphics/hdtex.h"
#include "graphics/hires.h"
#include "graphics/recog.h"
#include "platform/msgbox.h"
#include "platform/pad.h"
#include "platform/plat.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "shell/notice.h"
#include "shell/qwait.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/window.h"
#include "shell/wloop.h"

namespace {

// Window and menu state back to a closed menu on the AFFICHAGE tab, nothing
// held, no request.
struct WindowRules : ::testing::Test {
  Settings saved_cfg;
  // A graphics toggle lays the switches: left as found for the tests after.
  int saved_scale, saved_sw[7];
  int saved_fx[4];
  void SetUp() override {
    saved_cfg = settings_cfg;
    saved_scale = gpu_scale;
    int sw[7] = {gpu_subpixel, gpu_perspective, gpu_hdtex, gpu_hd2d, ciel_on, gpu_arbres, gpu_interp};
    int fx[4] = {fx_snow, fx_light, fx_speed, vit_gte_on};
    memcpy(saved_sw, sw, sizeof sw);
    memcpy(saved_fx, fx, sizeof fx);
    menu_init(0);
    menu_open = 0;
    menu_cursor = 0;
    wnd_key_buttons = 0;
    wnd_quick_set(0);
    wnd_turbo = wnd_classic = 0;
    wnd_running = 1;
    notice_txt[0] = 0;
    PadState none{};
    wnd_pad(&none, 0);
  }
  void TearDown() override {
    settings_cfg = saved_cfg;
    menu_open = 0;
    wnd_running = 1;
    wnd_classic = 0;
    gpu_set_scale(saved_scale);
    gpu_subpixel = saved_sw[0];
    gpu_perspective = saved_sw[1];
    gpu_hdtex = saved_sw[2];
    gpu_hd2d = saved_sw[3];
    ciel_on = saved_sw[4];
    gpu_arbres = saved_sw[5];
    gpu_interp = saved_sw[6];
    fx_snow = saved_fx[0];
    fx_light = saved_fx[1];
    fx_speed = saved_fx[2];
    vit_gte_on = saved_fx[3];
  }
  static void key(int vk, int down, int repeat = 0, int shift = 0, int alt = 0) {
    WinEvent e{};
    e.type = WE_KEY;
    e.key = vk;
    e.down = down;
    e.repeat = repeat;
    e.shift = shift;
    e.alt = alt;
    wnd_key(&e);
  }
  static u16 pad(u16 buttons, s16 lx = 0, s16 ly = 0, u8 lt = 0, u8 rt = 0) {
    PadState p{};
    p.buttons = buttons;
    p.lx = lx;
    p.ly = ly;
    p.lt = lt;
    p.rt = rt;
    return wnd_pad(&p, 1);
  }
};

}  // namespace

TEST_F(WindowRules, KeysSetPadBitsOnlyWhileTheMenuIsClosed) {
  struct {
    int vk;
    u16 bits;
  } table[] = {{VK_UP, 0x0010}, {VK_DOWN, 0x0040}, {VK_LEFT, 0x0080}, {VK_RIGHT, 0x0020}, {'X', 0x4000},
               {'C', 0x2000},   {'S', 0x8000},     {'D', 0x1000},     {VK_BACK, 0x0001},  {VK_RSHIFT, 0x0001},
               {'Q', 0x0400},   {'E', 0x0800},     {'A', 0x0100},     {'Z', 0x0200},      {VK_RETURN, 0x0008},
               {VK_LSHIFT, 0},  {'W', 0}};
  for (auto &t : table) {
    key(t.vk, 1);
    EXPECT_EQ(wnd_key_buttons, t.bits) << t.vk;
    key(t.vk, 0);
    EXPECT_EQ(wnd_key_buttons, 0) << t.vk;
  }
  key('X', 1);
  key(VK_F1, 1);  // opening the menu lets go of everything
  EXPECT_EQ(menu_open, 1);
  EXPECT_EQ(wnd_key_buttons, 0);
  key(VK_DOWN, 1);
  EXPECT_EQ(menu_cursor, 1);
  EXPECT_EQ(wnd_key_buttons, 0);
  key(VK_DOWN, 0);
  key(VK_ESCAPE, 1);
  EXPECT_EQ(menu_open, 0);
  key(VK_RETURN, 1);  // held through the close: a fresh press counts again
  EXPECT_EQ(wnd_key_buttons, 0x0008);
}

TEST_F(WindowRules, QuickSaveTurboGraphicsAndCloseKeys) {
  key(VK_F5, 1);
  EXPECT_EQ(wnd_quick_req(), 1);
  wnd_quick_set(0);
  key(VK_F5, 1, 1);  // held down: one save only
  EXPECT_EQ(wnd_quick_req(), 0);
  key(VK_F5, 1, 0, 1);
  EXPECT_EQ(wnd_quick_req(), 2);
  wnd_quick_set(0);
  key(VK_F9, 1);
  EXPECT_EQ(wnd_quick_req(), 2);
  wnd_quick_set(0);
  menu_open = 1;  // works with the menu open too
  key(VK_F5, 1);
  EXPECT_EQ(wnd_quick_req(), 1);
  menu_open = 0;

  key(VK_TAB, 1);
  EXPECT_EQ(wnd_turbo, 1);
  key(VK_TAB, 0);
  EXPECT_EQ(wnd_turbo, 0);

  key(VK_F2, 1);
  EXPECT_EQ(wnd_classic, 1);
  EXPECT_STREQ(notice_txt, "Graphismes d'origine   (F2)");
  key(VK_F2, 1, 1);
  EXPECT_EQ(wnd_classic, 0);
  EXPECT_STREQ(notice_txt, "Nouveaux graphismes   (F2)");

  // Keys with Alt are the system's, but their release still counts.
  key('X', 1);
  key('X', 0, 0, 0, 1);
  EXPECT_EQ(wnd_key_buttons, 0);
  key('C', 1, 0, 0, 1);
  EXPECT_EQ(wnd_key_buttons, 0);

  WinEvent close{};
  close.type = WE_CLOSE;
  wnd_key(&close);
  EXPECT_EQ(wnd_running, 0);
}

// A setting reaches the switches as it changes, from the menu or the
// graphics key, with no poll of the window in between.
TEST_F(WindowRules, SwitchesFollowTheMenuAndTheGraphicsKeyAtOnce) {
  settings_cfg.resolution = 0;  // the native scale throughout
  settings_cfg.sous_pixel = 1;
  gpu_subpixel = 1;
  menu_open = 1;
  menu_cursor = 4;  // AFFICHAGE: sub-pixel precision
  key(VK_RETURN, 1);
  EXPECT_EQ(settings_cfg.sous_pixel, 0);
  EXPECT_EQ(gpu_subpixel, 0);
  key(VK_RETURN, 1);
  EXPECT_EQ(gpu_subpixel, 1);
  menu_open = 0;
  key(VK_F2, 1);
  EXPECT_EQ(gpu_subpixel, 0);
  key(VK_F2, 1);
  EXPECT_EQ(gpu_subpixel, 1);
}

TEST_F(WindowRules, ControllerGestures) {
  const u16 R3 = PADB_RIGHT_THUMB, L3 = PADB_LEFT_THUMB, LB = PADB_LEFT_SHOULDER, RB = PADB_RIGHT_SHOULDER;
  // R3 held with a tap of LB: a quick save, no graphics toggle at release.
  EXPECT_EQ(pad(R3), 0);
  EXPECT_EQ(pad(R3 | LB), 0);  // LB does not reach the console as L1
  EXPECT_EQ(wnd_quick_req(), 1);
  pad(R3);
  pad(0);
  EXPECT_EQ(wnd_classic, 0);
  wnd_quick_set(0);
  pad(R3);
  pad(R3 | RB);
  EXPECT_EQ(wnd_quick_req(), 2);
  pad(0);
  EXPECT_EQ(wnd_classic, 0);
  // A lone tap of R3 toggles the graphics.
  pad(R3);
  pad(0);
  EXPECT_EQ(wnd_classic, 1);
  // L3 + R3 opens the menu and sends neither to the console.
  EXPECT_EQ(pad(L3), 0);
  EXPECT_EQ(pad(L3 | R3), 0);
  EXPECT_EQ(menu_open, 1);
  EXPECT_EQ(pad(L3 | R3 | PADB_A), 0);
  pad(0);
  pad(PADB_DPAD_DOWN);
  EXPECT_EQ(menu_cursor, 1);
  pad(0);
  pad(PADB_B | PADB_START);  // one close for the pair
  EXPECT_EQ(menu_open, 0);
  pad(0);
  EXPECT_EQ(wnd_classic, 1);  // R3 inside L3+R3 was no tap

  struct {
    u16 b;
    s16 lx, ly;
    u8 lt, rt;
    u16 want;
  } table[] = {
      {PADB_A, 0, 0, 0, 0, 0x4000},        {PADB_B, 0, 0, 0, 0, 0x2000},      {PADB_X, 0, 0, 0, 0, 0x8000},
      {PADB_Y, 0, 0, 0, 0, 0x1000},        {PADB_START, 0, 0, 0, 0, 0x0008},  {PADB_BACK, 0, 0, 0, 0, 0x0001},
      {LB, 0, 0, 0, 0, 0x0400},            {RB, 0, 0, 0, 0, 0x0800},          {PADB_DPAD_UP, 0, 0, 0, 0, 0x0010},
      {0, -16001, 0, 0, 0, 0x0080},        {0, 16001, 0, 0, 0, 0x0020},       {0, -16000, 0, 0, 0, 0},
      {0, 0, 16001, 0, 0, 0x0010},         {0, 0, -16001, 0, 0, 0x0040},      {0, 0, 0, 101, 0, 0x0100},
      {0, 0, 0, 100, 101, 0x0200},
  };
  for (auto &t : table) {
    EXPECT_EQ(pad(t.b, t.lx, t.ly, t.lt, t.rt), t.want) << t.b << " " << t.lx << " " << t.ly;
    pad(0);
  }
  // Unplugged: nothing held, and the next plug starts fresh.
  PadState p{};
  EXPECT_EQ(wnd_pad(&p, 0), 0);
}

// In the menu, LB and RB pressed with R3 held are the quick-save gestures'
// and change no tab (nor save: the menu is open).
TEST_F(WindowRules, MenuPadActionsPerNewlyPressedButton) {
  const u16 R3 = PADB_RIGHT_THUMB, LB = PADB_LEFT_SHOULDER, RB = PADB_RIGHT_SHOULDER;
  struct Case {
    std::vector<u16> polls;
    int tab;
    const char *what;
  } cases[] = {
      {{RB}, 1, "RB: next tab"},
      {{R3, R3 | RB}, 0, "R3 held, RB"},
      {{R3, R3 | LB}, 0, "R3 held, LB"},
      {{R3, R3 | LB | RB, R3, 0}, 0, "R3 held, both, released"},
      {{RB, 0, RB}, 2, "two presses of RB"},
      {{RB, RB | R3, RB}, 1, "R3 after RB"},
  };
  for (const Case &c : cases) {
    menu_init(0);
    int first = menu_tab;  // the first tab of this edition
    menu_open = 1;
    pad(0);
    for (u16 b : c.polls) pad(b);
    EXPECT_EQ(menu_tab, first + c.tab) << c.what;
    EXPECT_EQ(menu_open, 1) << c.what;
    EXPECT_EQ(wnd_quick_req(), 0) << c.what;
    EXPECT_EQ(wnd_classic, 0) << c.what;
    menu_open = 0;
    pad(0);
  }
}

TEST(WindowSize, FollowsTheSizeTheFormatAndClient) {
  Settings saved = settings_cfg;
  int want[4][4] = {{640, 480, 853, 480}, {960, 720, 1280, 720}, {1280, 960, 1706, 960}, {1600, 1200, 2133, 1200}};
  for (int t = 0; t < 4; t++) {
    settings_cfg.taille = t;
    int w, h;
    wnd_size(0, &w, &h);
    EXPECT_EQ(w, want[t][0]);
    EXPECT_EQ(h, want[t][1]);
    wnd_size(1, &w, &h);
    EXPECT_EQ(w, want[t][2]);
    EXPECT_EQ(h, want[t][3]);
  }
  opt_cur.cli_w = 1000;
  opt_cur.cli_h = 500;
  int w, h;
  wnd_size(1, &w, &h);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 500);
  opt_cur.cli_w = opt_cur.cli_h = 0;
  settings_cfg = saved;
}

TEST(WindowPacing, RestartsOnlyWhenFarBehind) {
  EXPECT_FALSE(wrun_pace_behind(1000.0 + 250, 50, 50));
  EXPECT_TRUE(wrun_pace_behind(1000.0 + 250.5, 50, 50));
  EXPECT_FALSE(wrun_pace_behind(10, 60, 60));
}

TEST(WindowQuickSave, ServesOneRequestWithNoticeAndGivesGameBack) {
  snprintf(wrun_quick_path, sizeof wrun_quick_path, "/nonexistent/dir/zelnative_rapide.etat");
  game_on = 0;
  qw_game_on = 1;
  qw_wait = 3;
  wnd_quick_set(2);
  wrun_quick_service();
  EXPECT_EQ(game_on, 1);
  EXPECT_EQ(qw_game_on, -1);
  EXPECT_EQ(qw_wait, 0);
  EXPECT_EQ(wnd_quick_req(), 0);
  EXPECT_EQ(strncmp(notice_txt, "Pas de chargement : ", 20), 0) << notice_txt;
  menu_action = 1;  // the menu's request goes first
  wnd_quick_set(2);
  wrun_quick_service();
  EXPECT_EQ(strncmp(notice_txt, "Sauvegarde rapide impossible : ", 31), 0) << notice_txt;
  EXPECT_EQ(menu_action, 0);
  EXPECT_EQ(wnd_quick_req(), 0);
}

TEST(Sound, QueueKeepsAtMostNineSlotsAndNeverWaits) {
  zel_setenv("SDL_AUDIODRIVER", "dummy");
  if (!snd_open()) GTEST_SKIP() << "no sound driver";
  snd_pause(1);
  std::vector<s16> frame(882 * 2, 1000);
  int accepted = 0;
  // Paused, the queue never drains: a submit that waited for room would
  // never come back.
  for (int i = 0; i < 14; i++) accepted += snd_submit(frame.data(), 882);
  EXPECT_EQ(accepted, 10);  // accepted while at most nine are queued
  EXPECT_EQ(snd_queued(), 10);
  snd_pause(0);
  for (int i = 0; i < 400 && snd_queued() > 0; i++) plat_sleep_ms(10);
  EXPECT_EQ(snd_queued(), 0);
  EXPECT_EQ(snd_submit(frame.data(), 882), 1);
  EXPECT_EQ(snd_submit(frame.data(), 0), 0);
  snd_close();
  EXPECT_EQ(snd_submit(frame.data(), 882), 0);
}

TEST(MessageBox, NeverShownOrWaitedForWithoutADisplay) {
  const char *d = getenv("DISPLAY");
  std::string saved = d ? d : "";
  zel_unsetenv("DISPLAY");
  zel_unsetenv("WAYLAND_DISPLAY");
  EXPECT_EQ(plat_has_display(), 0);
  // A box shown waits up to a minute for somebody; none is shown here. The
  // bound is far from both, whatever the machine's load.
  double t0 = plat_ms();
  plat_msg_box("Brivanta 2 Korvo natif", "essai");
  EXPECT_LT(plat_ms() - t0, 30000.0);
  WinEvent e;
  EXPECT_EQ(win_open("essai", 320, 240), 0);  // no display: no window, and a clear line
  EXPECT_EQ(win_next_event(&e), 0);
  if (!saved.empty()) zel_setenv("DISPLAY", saved.c_str());
}

// The AFFICHAGE tab says what the window is: the size the screen gave when
// it is not the one asked for, and in-between pictures that the display
// cannot show.
TEST(WindowMenu, LinesSayTheSizeGivenAndSmoothModeWithoutSync) {
  Settings saved = settings_cfg;
  menu_init(0);
  menu_tab = 6;
  struct Case {
    int taille, given_w, given_h, full, interp, no_sync;
    const char *size, *smooth;
  } cases[] = {
      {3, 1440, 1080, 0, 1, 0, "1440 x 1080 (au lieu de 1600 x 1200)", "fluides (interpolées)"},
      {3, 1600, 1200, 0, 1, 1, "1600 x 1200", "fluides, sans effet (pas de synchro)"},
      {0, 0, 0, 0, 0, 1, "640 x 480", "d'origine (25 en course)"},   // no window yet
      {1, 1920, 1080, 1, 1, 0, "960 x 720", "fluides (interpolées)"},  // full screen
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    settings_cfg.taille = c.taille;
    settings_cfg.interpolation = c.interp;
    wnd_given_w = c.given_w;
    wnd_given_h = c.given_h;
    wnd_is_full = c.full;
    wnd_no_sync = c.no_sync && c.interp;
    wnd_wide = 0;
    MenuLine l[MENU_MAX_LINES];
    ASSERT_EQ(menu_lines(l), 15);
    EXPECT_STREQ(l[13].value, c.size);
    EXPECT_STREQ(l[12].value, c.smooth);
  }
  wnd_given_w = wnd_given_h = wnd_is_full = wnd_no_sync = 0;
  settings_cfg = saved;
}
