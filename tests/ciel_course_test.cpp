// The snow course with a race backdrop (an 8-bit panorama at the game's VRAM
// place and CLUT, drawn as textured triangles over the top 40 lines) run
// in-process at x2: with backgrounds on only the backdrop changes, and a
// background repaint is used within two frames after it ends, giving the
// same picture as a repaint made at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "enhance/ciel.h"
#include "enhance/fx.h"
#include "enhance/vit.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "graphics/hires.h"
#include "platform/plat.h"
#include "shell/capture.h"
#include "shell/frame.h"

#include "course_machine.h"

namespace {

const int SKY_H = 40, FRAMES = 60;

bool boot(int scale) {
  std::string path = std::string(ZEL_GUEST_DIR) + "/ciel_course.rom";
  gpu_record = 0;  // the machine also forgets any frame records: none are kept here
  return course_machine(path, scale);
}

std::vector<u32> picture(void) {
  grab_live();
  return std::vector<u32>(grab_fb, grab_fb + (size_t)grab_fb_w * grab_fb_h);
}

std::vector<u32> run_to(int frames) {
  for (int i = 0; i < frames; i++) frame_run();
  return picture();
}

struct Restore {
  ~Restore() {
    ciel_reset();
    ciel_on = 0;
    ciel_sync = 0;
    gpu_set_scale(1);
  }
};

}  // namespace

TEST(CielCourse, OnlyTheBackdropChangesAndABackgroundRepaintIsUsedWhenDone) {
  Restore r;
  ciel_reset();
  ciel_on = 0;
  ASSERT_TRUE(boot(2));
  std::vector<u32> native = run_to(FRAMES);
  int W = grab_fb_w, H = grab_fb_h;
  ASSERT_EQ(W, 640);
  ASSERT_EQ(H, 480);

  // Headless: repainted at once, on the first list that shows it.
  ciel_on = 1;
  ciel_sync = 1;
  ASSERT_TRUE(boot(2));
  std::vector<u32> painted = run_to(FRAMES);
  int sky = 0, outside = 0, hud = 0;
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      bool diff = painted[(size_t)y * W + x] != native[(size_t)y * W + x];
      bool in_hud = x >= 16 && x < 136 && y >= 16 && y < 44;
      if (!diff) continue;
      if (in_hud) hud++;
      else if (y < 2 * SKY_H + 1) sky++;  // the x2 edge reaches one line down
      else if (outside++ < 3)
        ADD_FAILURE() << "changed at (" << x << ", " << y << "): " << std::hex << native[(size_t)y * W + x] << " -> "
                      << painted[(size_t)y * W + x];
    }
  EXPECT_GT(sky, W * 2 * SKY_H / 3) << "the backdrop is repainted";
  EXPECT_EQ(outside, 0) << "the course below it is untouched";
  EXPECT_EQ(hud, 0) << "the panel over it is untouched";
  EXPECT_EQ(ciel_slot_state(0), 1);

  // Windowed: the repaint runs on its own thread while frames go on with the
  // game's own backdrop; two frames after it ends the picture uses it. (Pictures
  // at scale are drawn when taken, so each frame here takes one.)
  ciel_reset();
  ciel_sync = 0;
  ASSERT_TRUE(boot(2));
  std::vector<u32> early = run_to(2);
  int frames = 2;
  double t0 = plat_ms();
  while (ciel_slot_state(0) != 1 && plat_ms() - t0 < 300000) {
    frame_run();
    picture();
    frames++;
  }
  ASSERT_EQ(ciel_slot_state(0), 1) << "the repaint ends";
  // The frame on screen may have been drawn in part before the end: the
  // following one is drawn whole with the repaint.
  std::vector<u32> late;
  for (int i = 0; i < 2; i++) {
    frame_run();
    late = picture();
    frames++;
  }
  EXPECT_EQ(ciel_current(), 0) << "in use two frames after the end";
  // The same picture as a repaint made at once, at the same frame, with a
  // picture taken each frame as above (the mist drifts with the vertical
  // blank at which a batch is drawn).
  ciel_reset();
  ciel_sync = 1;
  ASSERT_TRUE(boot(2));
  std::vector<u32> at_once;
  for (int i = 1; i <= frames; i++) {
    frame_run();
    if (i >= 2) at_once = picture();
  }
  int nd = 0, fy = -1, fx = -1;
  for (size_t i = 0; i < late.size(); i++)
    if (late[i] != at_once[i]) {
      if (!nd) fy = (int)(i / W), fx = (int)(i % W);
      nd++;
    }
  EXPECT_EQ(nd, 0) << "after " << frames << " frames, first at " << fx << "," << fy;
  // Before the repaint was ready the backdrop was the game's own.
  ciel_on = 0;
  ASSERT_TRUE(boot(2));
  EXPECT_TRUE(early == run_to(2));
}
