// The snow-course guest ROM run in-process with the surface and speed
// effects on: the pictures do not depend on the worker pool's participant
// count, and the workers that read the effects' switches and tuning do so
// without a data race (this test is the one the ThreadSanitizer build runs).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "devices/disc.h"
#include "enhance/fx.h"
#include "enhance/vit.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"
#include "graphics/hires.h"
#include "graphics/interp.h"
#include "graphics/pool.h"
#include "shell/capture.h"
#include "shell/frame.h"
#include "shell/overlay.h"

namespace {

bool course_boot(int scale) {
  std::string path = std::string(ZEL_GUEST_DIR) + "/fx_course.rom";
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return false;
  memset(zel_mach, 0, sizeof *zel_mach);
  size_t n = fread(zel_mach->bios, 1, sizeof zel_mach->bios, f);
  fclose(f);
  if (n != sizeof zel_mach->bios) return false;
  gpu_set_scale(1);
  gpu_perspective = gpu_record = gpu_interp_display = gpu_interp = 0;
  gpu_subpixel = 1;  // precise vertices: what the snow set-up reads
  hv_stale = 0;
  // The precise projections of an earlier run in this process would be
  // found again: forget them as loading a state does.
  gte_state([](void *, size_t) {}, 1);
  cpu_reset();
  hw_reset();
  vit_reset();
  fx_reset();
  gpu_set_scale(scale);
  fx_snow = fx_light = fx_speed = 1;
  vit_gte_on = 1;
  return true;
}

// The picture of the frame on screen with every effect, the speed pass
// called as grab_from calls it during a race.
std::vector<u32> picture(void) {
  grab_live();
  int x, y, w, h, is24;
  gpu_display_rect(&x, &y, &w, &h, &is24);
  vit_course = 1;
  vit_post(grab_fb, gpu_hvram, gpu_scale, x * gpu_scale, y * gpu_scale, grab_fb_w, grab_fb_h);
  vit_course = 0;
  return std::vector<u32>(grab_fb, grab_fb + (size_t)grab_fb_w * grab_fb_h);
}

TEST(FxCourse, SamePictureForOneTwoAndEightParticipants) {
  for (int scale : {2, 4}) {
    SCOPED_TRACE(scale);
    std::vector<u32> ref;
    for (int parts : {1, 2, 8}) {
      pool_fix_participants(parts);
      ASSERT_TRUE(course_boot(scale));
      for (int i = 0; i < 24; i++) frame_run();
      ASSERT_TRUE(vit_st.ready) << "the course is analysed";
      EXPECT_GT(vit_st.k, 0.5f) << "at speed";
      std::vector<u32> pic = picture();
      if (ref.empty()) ref = pic;
      else EXPECT_TRUE(pic == ref) << parts << " participants";
    }
  }
  pool_fix_participants(0);
  fx_snow = fx_light = fx_speed = 0;
  vit_gte_on = 0;
  vit_reset();
  gpu_set_scale(1);
}

// Workers that wake late leave every part of a job to whoever is free
// (often the caller alone), so one thread runs several parts in turn: the
// post passes' per-part buffers and sky sums must not be the thread's. Two
// frames, because the sky sums of one frame colour the fog of the next.
TEST(FxCourse, SamePicturesWhenTheWorkersWakeLate) {
  std::vector<u32> ref[2];
  for (int late : {0, 1}) {
    SCOPED_TRACE(late);
    pool_fix_participants(late ? 8 : 1);
    ASSERT_TRUE(course_boot(4));
    for (int i = 0; i < 24; i++) frame_run();
    if (late) pool_worker_woken = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(4)); };
    for (int k = 0; k < 2; k++) {
      if (k) frame_run();
      std::vector<u32> pic = picture();
      if (!late) ref[k] = pic;
      else EXPECT_TRUE(pic == ref[k]) << "frame " << k;
    }
    pool_worker_woken = nullptr;
  }
  pool_fix_participants(0);
  fx_snow = fx_light = fx_speed = 0;
  vit_gte_on = 0;
  vit_reset();
  gpu_set_scale(1);
}

// The in-between pictures as a fast display shows them (the live copy left
// undrawn, two pictures a field, the race overlay recognised so the speed
// pass runs): their background, planes and snow are made by the parts of the
// drawing job in their own bands, so every picture must be the same whatever
// the participant count. Both kinds are checked: slid half-way, and the last
// frame drawn again.
TEST(FxCourse, SameInBetweenPicturesForOneTwoAndEightParticipants) {
  ASSERT_EQ(cd_open(ZEL_BINARY_DIR "/tests/discs/shell_boot/shell_boot.iso"), 1);
  for (int scale : {2, 4}) {
    SCOPED_TRACE(scale);
    std::vector<std::vector<u32>> ref;
    for (int parts : {1, 2, 8}) {
      SCOPED_TRACE(parts);
      pool_fix_participants(parts);
      ASSERT_TRUE(course_boot(scale));
      ovl_init = 0;
      gpu_interp = gpu_interp_display = 1;
      for (int i = 0; i < 24; i++) frame_run();
      std::vector<std::vector<u32>> pics;
      int slid = 0;
      for (int f = 0; f < 3; f++) {
        frame_run();
        for (double back : {0.5, 0.0}) {
          ASSERT_EQ(grab_interp(zel_mach->vblank_count - back, -1), 1);
          slid += interp_back > 0;
          pics.emplace_back(grab_fb, grab_fb + (size_t)grab_fb_w * grab_fb_h);
        }
      }
      EXPECT_EQ(slid, 3);
      EXPECT_GT(vit_st.k, 0.5f) << "the speed pass draws";
      if (ref.empty()) ref = pics;
      else
        for (size_t i = 0; i < pics.size(); i++) EXPECT_TRUE(pics[i] == ref[i]) << "picture " << i;
    }
  }
  pool_fix_participants(0);
  gpu_interp = gpu_interp_display = 0;
  interp_rec_forget();
  fx_snow = fx_light = fx_speed = 0;
  vit_gte_on = 0;
  vit_reset();
  gpu_set_scale(1);
}

}  // namespace
