// The other edition's title screen on a whole machine: the boot ROM boots
// the European test disc, whose program reads its title picture through the
// drive and shows it. With the setting on, the picture on screen is the US
// disc's; with it off, the game disc's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "devices/cdrom.h"
#include "devices/disc.h"
#include "graphics/hires.h"
#include "guest_run.h"
#include "shell/capture.h"
#include "shell/regions.h"
#include "shell/settings.h"
#include "shell/version.h"

namespace {

const std::string DIR = ZEL_BINARY_DIR "/tests/discs/regions/";

std::vector<u8> slurp(const std::string &path) {
  std::vector<u8> b;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return b;
  int c;
  while ((c = fgetc(f)) != EOF) b.push_back((u8)c);
  fclose(f);
  return b;
}

// Rectangle 1 of an FBD file as the picture shows it.
std::vector<u32> rect1(const std::vector<u8> &f, int *w, int *h) {
  *w = f[8] | f[9] << 8;
  *h = f[10] | f[11] << 8;
  std::vector<u32> px;
  for (int i = 0; i < *w * *h; i++) {
    u32 v = (u32)(f[20 + 2 * i] | f[21 + 2 * i] << 8);
    px.push_back((v & 31) << 19 | ((v >> 5) & 31) << 11 | ((v >> 10) & 31) << 3);
  }
  return px;
}

TEST(RegionsTitle, ScreenShowsTheChosenEditionsPicture) {
  const std::vector<u8> own = slurp(DIR + "ZELT1E.FBD"), other = slurp(DIR + "ZELT1A.FBD");
  ASSERT_GT(own.size(), 20u);
  ASSERT_GT(other.size(), 20u);
  for (int on : {1, 0}) {
    SCOPED_TRACE(on ? "autre version" : "d'origine");
    const std::string eu = DIR + "eu/title.cue";
    ASSERT_TRUE(cd_open(eu.c_str()));
    version_detect(eu.c_str());
    ASSERT_EQ(version_edition, 0);
    cd_music_close();
    snprintf(settings_music_path, sizeof settings_music_path, "%s", (DIR + "us/title.cue").c_str());
    regions_title = on;
    regions_panels = regions_loadmus = 0;
    regions_apply();
    EXPECT_EQ(regions_other_ver, on ? 1 : -1);

    memset(zel_mach, 0, sizeof *zel_mach);
    rc_io_mode = rc_atomic = game_in_c = 0;
    ASSERT_TRUE(guest_load_rom("bootrom"));
    gpu_set_scale(1);
    cpu_reset();
    hw_reset();
    ASSERT_TRUE(guest_run(60000000)) << "erreur " << guest_rd32(ZEL_MB_CD_ERROR);
    ASSERT_EQ(guest_rd32(ZEL_MB_RESULT), 0u);
    EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT), own.size());  // the game disc's file, whatever is served

    int w, h;
    const std::vector<u32> want = rect1(on ? other : own, &w, &h);
    ASSERT_EQ(guest_rd32(ZEL_MB_VERDICT + 8), (u32)(w | h << 16));
    grab_live();
    ASSERT_EQ(grab_fb_w, w);
    ASSERT_EQ(grab_fb_h, h);
    int wrong = 0;
    for (int i = 0; i < w * h; i++) wrong += grab_fb[i] != want[i];
    EXPECT_EQ(wrong, 0);
  }
  regions_title = 0;
  regions_apply();
  cd_music_close();
  settings_music_path[0] = 0;
  img_close(&disc_game);
}

}  // namespace
