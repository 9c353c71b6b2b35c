// Settings preview: the crop, the note's lines, and on the race-backdrop
// course the key that decides when to re-render and the sky retries while a
// background is repainted on its own thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "enhance/apercu.h"
#include "enhance/ciel.h"
#include "enhance/fx.h"
#include "enhance/vit.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "platform/plat.h"
#include "platform/text.h"
#include "shell/capture.h"
#include "shell/frame.h"
#include "shell/menu.h"

#include "course_machine.h"

namespace {

struct Pic {
  const u32 *px;
  int w, h, valide;
};
Pic pic(int i) {
  Pic p;
  apercu_image_info(apercu_image(i), &p.px, &p.w, &p.h, &p.valide);
  return p;
}

}  // namespace

TEST(Apercu, Recadrer) {
  const int W = 100, H = 80;
  std::vector<u32> full((size_t)W * H);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) full[(size_t)y * W + x] = (u32)x << 8 | (u32)y;
  apercu_plein(full.data(), W, H);
  struct Case {
    const char *what;
    double cx, cy, zoom;
    int w, h, x0, y0;
  } cases[] = {
      {"whole", 0.5, 0.5, 1, 100, 80, 0, 0},
      {"half, centred", 0.5, 0.5, 0.5, 50, 40, 25, 20},
      {"pushed in from the left and top", 0, 0, 0.3, 30, 24, 0, 0},
      {"pushed in from the right and bottom", 1, 1, 0.3, 30, 24, 70, 56},
      {"zoom raised to a tenth", 0.5, 0.5, 0.01, 10, 8, 45, 36},
      {"zoom lowered to one", 0.2, 0.7, 3, 100, 80, 0, 0},
  };
  ApercuImage *out = (ApercuImage *)apercu_image(0);
  for (const Case &c : cases) {
    apercu_recadrer(out, c.cx, c.cy, c.zoom);
    Pic p = pic(0);
    ASSERT_TRUE(p.valide) << c.what;
    EXPECT_EQ(p.w, c.w) << c.what;
    EXPECT_EQ(p.h, c.h) << c.what;
    EXPECT_EQ(p.px[0], full[(size_t)c.y0 * W + c.x0]) << c.what;
    EXPECT_EQ(p.px[(size_t)p.w * p.h - 1], full[(size_t)(c.y0 + c.h - 1) * W + c.x0 + c.w - 1]) << c.what;
  }
  // Wider than 1024: 3 x 3 block averages, channel by channel.
  const int BW = 3000, BH = 9;
  std::vector<u32> wide((size_t)BW * BH);
  for (int y = 0; y < BH; y++)
    for (int x = 0; x < BW; x++) wide[(size_t)y * BW + x] = (u32)(x % 3 * 30) << 16 | (u32)(y % 3) << 8 | 200;
  apercu_plein(wide.data(), BW, BH);
  apercu_recadrer(out, 0.5, 0.5, 1);
  Pic p = pic(0);
  ASSERT_TRUE(p.valide);
  EXPECT_EQ(p.w, 1000);
  EXPECT_EQ(p.h, 3);
  EXPECT_EQ(p.px[0], (u32)30 << 16 | 1u << 8 | 200);
}

// Every note the preview shows fits in its three lines, set smaller where
// needed, in the preview of the smallest menu (125 pixels wide at 640x480,
// small text of 12 pixels): none is cut.
TEST(Apercu, EveryNoteFitsTheSmallestPreview) {
  Font *small = font_open(12, 400);
  if (!small) GTEST_SKIP() << "no font";
  menu_init(1);
  menu_tab = 6;
  MenuLine l[MENU_MAX_LINES];
  int n = menu_lines(l);
  for (int c = 0; c < n; c++) {
    apercu_oublie();
    apercu_maj(c, 0, 0, 0, 1);
    char lines[3][160];
    int cut = 1;
    for (int k = 12; cut && k >= text_floor(12); k--) apercu_note_lignes(font_sized(small, k), 125, lines, &cut);
    EXPECT_EQ(cut, 0) << apercu_note();
  }
  menu_tab = 6;
  menu_init(0);
  apercu_oublie();
  font_close(small);
}

TEST(Apercu, NoteLines) {
  Font *f = font_open(16, 400);
  if (!f) GTEST_SKIP() << "no font";
  char lines[3][160];
  // A note shown with no pictures (the full-screen line) fits one wide line.
  apercu_oublie();
  apercu_maj(0, 0, 0, 0, 1);
  ASSERT_STREQ(apercu_note(), "Pas d'aperçu : la même image, sur tout l'écran.");
  EXPECT_EQ(apercu_note_lignes(f, 2000, lines), 1);
  EXPECT_STREQ(lines[0], apercu_note());
  // Narrower: cut at spaces, each line within the width, nothing lost.
  int w = text_width(f, apercu_note()) / 2 + 10;
  int n = apercu_note_lignes(f, w, lines);
  ASSERT_EQ(n, 2);
  EXPECT_LE(text_width(f, lines[0]), w);
  EXPECT_EQ(std::string(lines[0]) + " " + lines[1], apercu_note());
  // Far too narrow for three lines: the third ends with an ellipsis.
  n = apercu_note_lignes(f, text_width(f, "Pas d'aperçu"), lines);
  ASSERT_EQ(n, 3);
  std::string third = lines[2];
  ASSERT_GE(third.size(), 3u);
  EXPECT_EQ(third.substr(third.size() - 3), "…");
  font_close(f);
}

namespace {

bool boot_course(int scale) {
  std::string path = std::string(ZEL_GUEST_DIR) + "/ciel_course.rom";
  if (!course_machine(path, scale)) return false;
  gpu_record = 1;
  return true;
}

std::atomic<int> hold;
void slow_repaint(const u32 *src, int w, int h, int k, u32 *out, float *mist) {
  while (hold.load()) plat_sleep_ms(2);
  size_t n = (size_t)w * h * k * k;
  for (size_t i = 0; i < n; i++) out[i] = 0x00C08040;
  (void)src;
  (void)mist;
}

struct Restore {
  ~Restore() {
    hold = 0;
    ciel_reset();
    ciel_repaint = ciel_paint;
    ciel_on = 0;
    ciel_sync = 0;
    gpu_record = 0;
    interp_rec_forget();
    gpu_set_scale(1);
    apercu_oublie();
    apercu_horloge = plat_ms;
  }
};

}  // namespace

TEST(Apercu, KeyRetriesAndPictures) {
  Restore restore;
  ciel_reset();
  ciel_repaint = slow_repaint;
  ciel_on = 1;
  ciel_sync = 1;
  ASSERT_TRUE(boot_course(2));
  for (int i = 0; i < 60; i++) frame_run();  // the panorama takes a while to upload
  grab_live();

  // Without change of line, setting or frame, nothing is rendered again.
  apercu_oublie();
  int n0 = interp_rr_n;
  apercu_maj(3, 0, 1, 0, 1);
  EXPECT_EQ(interp_rr_n, n0 + 2);
  apercu_maj(3, 0, 1, 0, 1);
  apercu_maj(3, 0, 1, 0, 1);
  EXPECT_EQ(interp_rr_n, n0 + 2);
  EXPECT_STREQ(apercu_etiquette(1), "x2");
  EXPECT_EQ(apercu_actuel(), 1);
  apercu_maj(3, 1, 1, 0, 1);  // wide
  EXPECT_EQ(interp_rr_n, n0 + 4);
  apercu_maj(4, 1, 1, 0, 1);  // another line
  EXPECT_EQ(interp_rr_n, n0 + 6);
  frame_run();  // a new frame
  apercu_maj(4, 1, 1, 0, 1);
  EXPECT_EQ(interp_rr_n, n0 + 8);

  // The backgrounds line in a headless run: repainted at once, two pictures.
  apercu_maj(8, 0, 1, 0, 1);
  EXPECT_STREQ(apercu_note(), "Montagnes et ciel du fond redessinés en haute définition.");
  EXPECT_EQ(apercu_relances(), 0);
  Pic a = pic(1), s = pic(0);
  ASSERT_TRUE(a.valide && s.valide);
  ASSERT_EQ(a.w, s.w);
  ASSERT_EQ(a.h, s.h);
  EXPECT_NE(memcmp(a.px, s.px, sizeof(u32) * a.w * a.h), 0) << "the sky differs";

  // Windowed: the repaint runs on its own thread; the preview tries again
  // every 700 ms until it is there.
  // The preview's own clock: the retries do not depend on the machine's speed.
  static double now_ms = 1000;
  apercu_horloge = [] { return now_ms; };
  ciel_reset();
  ciel_sync = 0;
  hold = 1;
  frame_run();
  apercu_maj(8, 0, 1, 0, 1);
  EXPECT_STREQ(apercu_note(), "Fond en cours de calcul…");
  EXPECT_EQ(apercu_relances(), 12);
  int n1 = interp_rr_n;
  apercu_maj(8, 0, 1, 0, 1);
  now_ms += 699;
  apercu_maj(8, 0, 1, 0, 1);
  EXPECT_EQ(interp_rr_n, n1) << "not before 700 ms";
  now_ms += 51;
  apercu_maj(8, 0, 1, 0, 1);
  EXPECT_EQ(interp_rr_n, n1 + 2);
  EXPECT_EQ(apercu_relances(), 11);
  EXPECT_STREQ(apercu_note(), "Pas de fond de course dans cette image (visible en course).");
  hold = 0;
  while (ciel_slot_state(0) != 1) plat_sleep_ms(5);
  now_ms += 750;
  apercu_maj(8, 0, 1, 0, 1);
  EXPECT_EQ(apercu_relances(), 0);
  EXPECT_STREQ(apercu_note(), "Montagnes et ciel du fond redessinés en haute définition.");

  // No frame record: only the note.
  interp_rec_forget();
  apercu_maj(5, 0, 1, 0, 1);
  EXPECT_STREQ(apercu_note(), "Pas encore d'image du jeu à montrer.");
  EXPECT_FALSE(pic(0).valide && pic(1).valide);
}
