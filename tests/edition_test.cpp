// Edition detection by the boot file, the other edition's disc found in the
// game disc's folder, its track map and its music played at the game's
// loudness in place of the game's own track.
#include <gtest/gtest.h>

#include "cd_drive.h"
#include "core/game.h"
#include "shell/settings.h"
#include "shell/version.h"

using namespace cdt;

namespace {

const std::string JP = CD_DIR + "jp/jp.iso";

void open_game(const std::string &path) {
  ASSERT_TRUE(cd_open(path.c_str()));
  version_detect(path.c_str());
}

// Plays a game track through the drive; gives the other disc's track put in
// its place (0 when none).
int played_instead(int track) {
  command(0x03, {bcd(track)});
  next_answer();
  ack();
  return cd_music_sub_t ? cd_music_sub_m : 0;
}

}  // namespace

TEST(Edition, BootFileGivesEditionStandardOverlayAndBiosNames) {
  struct Case {
    std::string disc;
    int version;
    u32 hz;
    u32 ovl;
    int game;
    const char *bios;
  };
  for (const Case &c : {Case{EU, 0, 50, 0x8005AEA8, 1, "scph5502.bin"}, Case{US, 1, 60, 0x8005AB68, 0, "scph1001.bin"},
                        Case{JP, 2, 60, 0x8005AEA8, 1, "scph1001.bin"}}) {
    SCOPED_TRACE(c.disc);
    game_on = 1;
    open_game(c.disc);
    EXPECT_EQ(version_edition, c.version);
    EXPECT_EQ(hw_hz, c.hz);
    EXPECT_EQ(version_ovl, c.ovl);
    EXPECT_EQ(game_on, c.game);
    EXPECT_STREQ(version_bios()[0], c.bios);
  }
  EXPECT_STREQ(version_boot_exe, "SLPS_123.45");
  EXPECT_STREQ(version_name(0), "européenne");
  EXPECT_STREQ(version_name(1), "américaine");
  EXPECT_STREQ(version_name(7), "inconnue");
  game_on = 1;
  hw_set_ntsc(0);
}

TEST(Edition, OtherDiscFoundInTheFolderMappedAndMatchedInLoudness) {
  settings_cfg.musiques_autre_version = 1;
  cd_music_close();
  version_music_disc = -1;
  fresh();
  open_game(EU);
  // Pointing the music path at the game disc itself is refused; the search
  // of the disc's folder finds the other edition by its capitalised name.
  snprintf(settings_music_path, sizeof settings_music_path, "%s", EU.c_str());
  EXPECT_EQ(version_music_apply(), 1);
  EXPECT_EQ(version_music_disc, 1);
  EXPECT_STREQ(settings_music_path, US.c_str());
  EXPECT_STREQ(version_music_label(), "de la version US");
  EXPECT_TRUE(cd_music_ready());

  EXPECT_EQ(played_instead(12), 12);
  EXPECT_EQ(played_instead(13), 14);
  EXPECT_EQ(played_instead(1), 0);  // the data track never

  // Track 2: 0.5 of full scale on this disc, 0.3 on the other: gain 5/3.
  testing::internal::CaptureStderr();
  zel_mach->trace_level = 1;
  heard.clear();
  EXPECT_EQ(played_instead(2), 2);
  zel_mach->trace_level = 0;
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NEAR(cd_music_sub_gain, 4096 * 5 / 3, 40);
  EXPECT_NE(err.find("[cd] musique : piste 2 du jeu -> piste 2 de l'autre disque, gain 1.67 ("),
            std::string::npos)
      << err;
  EXPECT_NEAR(cd_music_track_rms(&disc_game, 2), 0.5 * 32767 / std::sqrt(2.0), 30);
  EXPECT_EQ(cd_music_track_rms(&disc_game, 3), 1.0f);  // 75 sectors: too short to measure
  run_to(zel_mach->cpu.cycles + 30 * 451584);
  ASSERT_GT(heard.size(), 20u * 588 * 2);
  EXPECT_NEAR(freq_of(heard, 0), 440, 2);
  EXPECT_NEAR(rms_of(heard, 0), 0.5 * 32767 / std::sqrt(2.0), 200);

  // The setting off: the game's own track.
  settings_cfg.musiques_autre_version = 0;
  EXPECT_EQ(version_music_apply(), 0);
  EXPECT_EQ(played_instead(13), 0);
  EXPECT_STREQ(version_music_label(), "de ce disque");

  // The US disc as the game disc: the European one is found, 14 plays 13.
  settings_cfg.musiques_autre_version = 1;
  fresh(US);
  open_game(US);
  EXPECT_EQ(version_music_apply(), 1);
  EXPECT_EQ(version_music_disc, 0);
  EXPECT_STREQ(version_music_label(), "de la version PAL");
  EXPECT_EQ(played_instead(14), 13);
  EXPECT_EQ(played_instead(13), 13);

  // A disc of neither edition takes its music from itself.
  open_game(JP);
  EXPECT_STREQ(version_music_label(), "de ce disque");
  settings_cfg.musiques_autre_version = 0;
  cd_music_close();
  version_music_disc = -1;
  settings_music_path[0] = 0;
  hw_set_ntsc(0);
  game_on = 1;
}

// Positions on made-up track tables: only the tables are read until a
// sector is played.
TEST(Edition, ReplacementStartsAtTheProportionalPosition) {
  cd_music_close();
  fresh("");
  img_close(&disc_game);
  auto layout = [](DiscImage &d, const u32 *len, int n) {
    memset(&d, 0, sizeof d);
    d.kind = DISC_BIN;
    d.ntracks = n;
    u32 at = 150;
    for (int t = 1; t <= n; t++) {
      d.track_pregap[t] = at;
      at += t == 5 ? 150 : 0;  // track 5 has a pregap
      d.track_start[t] = at;
      d.track_audio[t] = t > 1;
      at += len[t];
    }
    d.leadout = at;
  };
  const u32 game[7] = {0, 1000, 500, 500, 500, 4000, 500};
  const u32 other[7] = {0, 900, 400, 400, 400, 3000, 400};
  layout(disc_game, game, 6);
  layout(disc_other, other, 6);
  u8 map[100] = {};
  map[1] = 1;
  map[5] = 5;
  cd_music_map(map);
  cd_music_enable(1);
  command(0x02, loc(disc_game.track_start[5] + 2000));
  command(0x03);
  EXPECT_EQ(cd_music_sub_t, 5);
  EXPECT_EQ(cd_music_sub_lba, disc_other.track_start[5] + 1500);
  EXPECT_EQ(cd_music_sub_gain, 4096);  // nothing readable measures 1: unity
  command(0x02, loc(disc_game.track_start[5] - 30));
  command(0x03);
  EXPECT_EQ(cd_music_sub_t, 5);
  EXPECT_EQ(cd_music_sub_lba, disc_other.track_start[5] - 30);
  command(0x02, loc(200));
  command(0x03);
  EXPECT_EQ(cd_music_sub_t, 0);  // track 1
  // Off while a mapped track plays, then on: replaced at once.
  cd_music_enable(0);
  command(0x02, loc(disc_game.track_start[5] + 400));
  command(0x03);
  EXPECT_EQ(cd_music_sub_t, 0);
  cd_music_enable(1);
  EXPECT_EQ(cd_music_sub_t, 5);
  EXPECT_EQ(cd_music_sub_lba, disc_other.track_start[5] + 300);
  cd_music_enable(0);
  memset(&disc_game, 0, sizeof disc_game);
  memset(&disc_other, 0, sizeof disc_other);
}
