// Settings file, settings menu model, the modified edition's game options
// and code patches, and the options laid over the settings at start-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "test_files.h"

#include "core/machine.h"
#include "enhance/ciel.h"
#include "enhance/fx.h"
#include "enhance/vit.h"
#include "graphics/gpu.h"
#include "graphics/hdtex.h"
#include "graphics/hires.h"
#include "graphics/recog.h"
#include "platform/plat.h"
#include "shell/frame.h"
#include "shell/jauge.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/regions.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/version.h"

namespace {

std::string tmp_dir() { return zel_scratch_dir("zelset") + "/"; }

void put(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// Every setting back to its initial value, no file known.
void fresh() {
  settings_cfg = Settings();
  settings_music_path[0] = 0;
  settings_ini_path[0] = 0;
  ciel_cfg = 1;
  regions_ini("ecran_titre_autre_version", 0);
  regions_ini("panneaux_autre_version", 0);
  regions_ini("musique_chargement_autre_version", 0);
}

// Loads a file holding text from a fresh state.
void load(const std::string &text) {
  fresh();
  std::string d = tmp_dir();
  put(d + "zelnative.ini", text);
  settings_load(d.c_str());
}

const char DEFAULT_FILE[] =
    "plein_ecran=0\nformat=0\nlissage=0\nvolume=10\ntaille=0\nresolution=2\nsous_pixel=1\nperspective=1\n"
    "interpolation=1\ntextures_hd=0\ntextes_redessines=1\npasser_intro=0\njauge_figures=0\n"
    "musiques_autre_version=0\nmusiques_de=\nfonds_realistes=1\nneige_poudreuse=0\neclairage_realiste=0\n"
    "entree_korvo_jeu=0\nmusique_menus_continue=1\nqualite_auto=1\narbres=1\nsensation_vitesse=0\n"
    "ecran_titre_autre_version=0\npanneaux_autre_version=0\nmusique_chargement_autre_version=0\n";

}  // namespace

TEST(Settings, FileKeepsTheKeyOrderAndRoundTrips) {
  fresh();
  std::string d = tmp_dir();
  settings_load(d.c_str());  // no file yet: initial values, path remembered
  EXPECT_EQ(std::string(settings_ini_path), d + "zelnative.ini");
  settings_save();
  EXPECT_EQ(zel_read_file(d + "zelnative.ini"), DEFAULT_FILE);

  // Every field away from its initial value, an unknown key, a path with
  // spaces: all come back, the unknown key is not written.
  Settings want;
  int *w = &want.plein_ecran;
  const int changed[21] = {1, 2, 1, 3, 3, 3, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1};
  for (int i = 0; i < 21; i++) w[i] = changed[i];
  put(d + "zelnative.ini", "inconnu=5\n");
  fresh();
  settings_load(d.c_str());
  settings_cfg = want;
  ciel_cfg = 0;
  regions_ini("panneaux_autre_version", 1);
  snprintf(settings_music_path, sizeof settings_music_path, "/jeux/autre version/disque us.cue");
  settings_save();
  std::string text = zel_read_file(d + "zelnative.ini");
  EXPECT_EQ(text.find("inconnu"), std::string::npos);
  EXPECT_NE(text.find("\nresolution=4\n"), std::string::npos);

  fresh();
  settings_load(d.c_str());
  EXPECT_EQ(memcmp(&settings_cfg, &want, sizeof settings_cfg), 0);
  EXPECT_EQ(ciel_cfg, 0);
  EXPECT_STREQ(settings_music_path, "/jeux/autre version/disque us.cue");
  settings_save();
  EXPECT_EQ(zel_read_file(d + "zelnative.ini"), text);
  EXPECT_NE(text.find("\npanneaux_autre_version=1\n"), std::string::npos);
  EXPECT_NE(access((d + "zelnative.ini.tmp").c_str(), F_OK), 0) << "temporary file left behind";
  fresh();
}

TEST(Settings, OutOfRangeAndMalformedLines) {
  struct Case {
    const char *text;
    int Settings::*field;
    int want;
  } cases[] = {
      {"resolution=0\n", &Settings::resolution, 1},  {"resolution=7\n", &Settings::resolution, 1},
      {"resolution=1\n", &Settings::resolution, 0},  {"resolution=4\n", &Settings::resolution, 3},
      {"volume=-3\n", &Settings::volume, 10},        {"volume=0\n", &Settings::volume, 0},
      {"volume=11\n", &Settings::volume, 10},        {"format=3\n", &Settings::format, 0},
      {"format=2\n", &Settings::format, 2},          {"taille=9\n", &Settings::taille, 0},
      {"taille=3\n", &Settings::taille, 3},          {"lissage=7\n", &Settings::lissage, 1},
      {"arbres=0\n", &Settings::arbres, 0},          {"lissage=1\nlissage=0\n", &Settings::lissage, 0},
      {"lissage=oui\n", &Settings::lissage, 0},      {"lissage\n", &Settings::lissage, 0},
      {"=1\nlissage 1\n", &Settings::lissage, 0},    {"Lissage=1\n", &Settings::lissage, 0},
      {"lissage=1\r\n", &Settings::lissage, 1},      {"volume=3\r\nformat=1", &Settings::format, 1},
      {"\xEF\xBB\xBFvolume=3\n", &Settings::volume, 3}, {"vo", &Settings::volume, 10},
  };
  for (const Case &c : cases) {
    load(c.text);
    EXPECT_EQ(settings_cfg.*c.field, c.want) << c.text;
  }
  load("fonds_realistes=0\n");
  EXPECT_EQ(ciel_cfg, 0);
  fresh();
}

TEST(Settings, MusicPathLine) {
  load("musiques_de=D:\\mes jeux\\autre.cue\r\nvolume=4\r\n");
  EXPECT_STREQ(settings_music_path, "D:\\mes jeux\\autre.cue");
  EXPECT_EQ(settings_cfg.volume, 4);

  // A long path is kept whole (cut, it would name another disc), and
  // nothing of it is read as a key.
  std::string tail = "volume=2";
  std::string longp(780 - tail.size(), 'p');
  load("musiques_de=" + longp + tail + "\nformat=2\n");
  EXPECT_EQ(std::string(settings_music_path), longp + tail);
  EXPECT_EQ(settings_cfg.volume, 10);
  EXPECT_EQ(settings_cfg.format, 2);
  load("musiques_de=" + std::string(2000, 'q') + "\nvolume=2\nx" + std::string(900, 'y') + "\nvolume=5\n");
  EXPECT_EQ(strlen(settings_music_path), 2000u);
  EXPECT_EQ(settings_cfg.volume, 5);

  // A line longer than any path: no path at all rather than a cut one, said,
  // and its tail is not a key either.
  testing::internal::CaptureStderr();
  load("musiques_de=" + std::string(5000, 'q') + "volume=2\nvolume=6\n");
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_STREQ(settings_music_path, "");
  EXPECT_EQ(settings_cfg.volume, 6);
  EXPECT_NE(said.find("chemin de musiques_de trop long"), std::string::npos) << said;

  // A NUL byte does not shorten a line: its tail past the reader's line is
  // no key either.
  load(std::string("x\0", 2) + std::string(CHEMIN_MAX + 30, 'y') + "volume=2\nformat=1\n");
  EXPECT_EQ(settings_cfg.volume, 10);
  EXPECT_EQ(settings_cfg.format, 1);

  // A line break that reached the path from elsewhere never starts a line
  // of its own in the file.
  fresh();
  std::string d = tmp_dir();
  settings_load(d.c_str());
  snprintf(settings_music_path, sizeof settings_music_path, "a.cue\nvolume=0");
  settings_save();
  fresh();
  settings_load(d.c_str());
  EXPECT_STREQ(settings_music_path, "a.cue");
  EXPECT_EQ(settings_cfg.volume, 10);
  fresh();
}

TEST(Settings, NothingWrittenWithoutAFileOrAWritableFolder) {
  fresh();
  settings_save();  // headless: no path, nothing happens
  std::string d = tmp_dir() + "absent/";
  settings_load(d.c_str());
  settings_save();
  EXPECT_NE(access((d + "zelnative.ini").c_str(), F_OK), 0);
  fresh();
}

// Links, pipes and devices as the POSIX system makes them (the Windows
// program has its own test of its devices and pipes).
#ifndef _WIN32
// A linked settings file is the player's own file elsewhere: saving rewrites
// its target and keeps the link; a temporary name that is already a link is
// never written through; whatever is left there by a killed save of ours is
// cleared.
TEST(Settings, SavingKeepsLinksAndNeverWritesThroughATemporaryName) {
  fresh();
  std::string d = tmp_dir(), real = tmp_dir() + "mes_reglages.ini";
  put(real, "volume=3\n");
  ASSERT_EQ(symlink(real.c_str(), (d + "zelnative.ini").c_str()), 0);
  put(d + "victime.txt", "à garder\n");
  ASSERT_EQ(symlink((d + "victime.txt").c_str(), (real + ".tmp").c_str()), 0);
  put(real + ".tmp1", "plein_ecran=1\nformat=");  // a save killed half-way
  settings_load(d.c_str());
  EXPECT_EQ(settings_cfg.volume, 3);
  settings_cfg.volume = 7;
  settings_save();
  char link[4096] = {};
  ASSERT_GT(readlink((d + "zelnative.ini").c_str(), link, sizeof link - 1), 0) << "the link was replaced";
  EXPECT_EQ(std::string(link), real);
  EXPECT_NE(zel_read_file(real).find("\nvolume=7\n"), std::string::npos);
  EXPECT_EQ(zel_read_file(d + "victime.txt"), "à garder\n");
  EXPECT_NE(access((real + ".tmp1").c_str(), F_OK), 0) << "leftover kept";
  EXPECT_NE(access((real + ".tmp2").c_str(), F_OK), 0) << "temporary left behind";
  // Saved again: the same file, still through the link.
  settings_cfg.volume = 2;
  settings_save();
  fresh();
  settings_load(d.c_str());
  EXPECT_EQ(settings_cfg.volume, 2);
  fresh();
}

// What is not a plain file is never read (a pipe or a device would never
// end) nor replaced: the defaults are kept, and the player is told.
TEST(Settings, SettingsFileThatIsNoPlainFile) {
  std::string d = tmp_dir();
  ASSERT_EQ(mkdir((d + "fifo").c_str(), 0777), 0);
  ASSERT_EQ(mkfifo((d + "fifo/zelnative.ini").c_str(), 0666), 0);
  ASSERT_EQ(mkdir((d + "zero").c_str(), 0777), 0);
  ASSERT_EQ(symlink("/dev/zero", (d + "zero/zelnative.ini").c_str()), 0);
  ASSERT_EQ(mkdir((d + "random").c_str(), 0777), 0);
  ASSERT_EQ(symlink("/dev/urandom", (d + "random/zelnative.ini").c_str()), 0);
  ASSERT_EQ(mkdir((d + "folder").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((d + "folder/zelnative.ini").c_str(), 0777), 0);
  for (const char *sub : {"fifo/", "zero/", "random/", "folder/"}) {
    std::string dir = d + sub, ini = dir + "zelnative.ini";
    fresh();
    settings_cfg.volume = 4;
    testing::internal::CaptureStderr();
    settings_load(dir.c_str());
    settings_save();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings_cfg.volume, 4) << sub;
    EXPECT_NE(err.find(ini + " n'est pas un fichier ordinaire : réglages par défaut\n"), std::string::npos) << err;
    EXPECT_NE(err.find(" n'est pas un fichier ordinaire : réglages non enregistrés\n"), std::string::npos) << err;
    EXPECT_EQ(plat_file_kind(ini.c_str()), strcmp(sub, "folder/") ? PLAT_OTHER : PLAT_FOLDER) << sub;
  }
  fresh();
  zel_remove_tree(d);
}
#endif

namespace {

u32 rd(u32 a) {
  u32 v;
  memcpy(&v, zel_mach->ram + (a & 0x1FFFFF), 4);
  return v;
}
void wr(u32 a, u32 v) { memcpy(zel_mach->ram + (a & 0x1FFFFF), &v, 4); }

std::vector<MenuLine> lines() {
  std::vector<MenuLine> l(MENU_MAX_LINES);
  l.resize(menu_lines(l.data()));
  return l;
}

struct MenuReset {
  MenuReset() { reset(); }
  ~MenuReset() {
    reset();
    menu_init(0);
  }
  static void reset() {
    fresh();
    menu_open = menu_cursor = menu_action = 0;
    memset(zel_mach->ram, 0, sizeof zel_mach->ram);
  }
};

}  // namespace

TEST(Menu, WithoutTheModifiedEdition) {
  MenuReset r;
  version_edition = 0;
  menu_init(0);
  EXPECT_EQ(menu_tab, 6);
  EXPECT_EQ(lines().size(), 15u);
  EXPECT_STREQ(lines()[3].value, "x2");

  // Tabs 0-5 are skipped both ways, and changing tab returns to line 0.
  menu_cursor = 4;
  menu_input(MK_PREV_TAB);
  EXPECT_EQ(menu_tab, 9);
  EXPECT_EQ(menu_cursor, 0);
  EXPECT_STREQ(menu_tab_name(menu_tab), "VERSIONS");
  EXPECT_EQ(lines().size(), 3u);  // the other edition's three substitutions
  version_edition = 2;                // a disc of neither edition has none
  EXPECT_EQ(lines().size(), 0u);
  menu_input(MK_DOWN);  // no line: nothing moves
  EXPECT_EQ(menu_cursor, 0);
  version_edition = 0;
  menu_input(MK_NEXT_TAB);
  EXPECT_EQ(menu_tab, 6);

  menu_tab = 8;
  std::vector<MenuLine> l = lines();
  ASSERT_EQ(l.size(), 6u);
  EXPECT_STREQ(l[4].label, "Musique des menus continue");
  EXPECT_STREQ(l[5].label, "Qualité automatique (si l'image saccade)");
  // Only the automatic quality reports a change.
  for (int i = 0; i < 6; i++) {
    menu_cursor = i;
    EXPECT_EQ(menu_input(MK_RIGHT), i == 5) << i;
  }
  EXPECT_EQ(settings_cfg.musique_menus_continue, 0);
  EXPECT_EQ(settings_cfg.qualite_auto, 0);
  EXPECT_EQ(settings_cfg.entree_korvo_jeu, 0);
  // The quick-save lines act on change only, close the menu and ask.
  menu_open = 1;
  menu_cursor = 2;
  menu_input(MK_LEFT);
  EXPECT_EQ(menu_action, 0);
  menu_input(MK_CHANGE);
  EXPECT_EQ(menu_action, 1);
  EXPECT_EQ(menu_open, 0);
  menu_cursor = 3;
  menu_input(MK_CHANGE);
  EXPECT_EQ(menu_action, 2);

  // Up from the first line wraps to the last.
  menu_cursor = 0;
  menu_input(MK_UP);
  EXPECT_EQ(menu_cursor, 5);

  // Sound: the volume stays within 0..10.
  menu_tab = 7;
  menu_cursor = 0;
  for (int i = 0; i < 3; i++) menu_input(MK_RIGHT);
  EXPECT_EQ(settings_cfg.volume, 10);
  EXPECT_STREQ(lines()[0].value, "100 %");
  for (int i = 0; i < 12; i++) menu_input(MK_LEFT);
  EXPECT_EQ(settings_cfg.volume, 0);
  version_edition = 2;
  EXPECT_EQ(lines().size(), 1u);
  version_edition = 0;

  // Picture settings report a change; stepped lines wrap both ways.
  menu_tab = 6;
  menu_cursor = 3;
  EXPECT_EQ(menu_input(MK_LEFT), 1);
  EXPECT_EQ(settings_cfg.resolution, 0);
  EXPECT_EQ(menu_input(MK_LEFT), 1);
  EXPECT_EQ(settings_cfg.resolution, 3);
  menu_cursor = 1;
  menu_input(MK_LEFT);
  EXPECT_EQ(settings_cfg.format, 2);
  menu_cursor = 8;
  menu_input(MK_CHANGE);
  EXPECT_EQ(ciel_cfg, 0);
  EXPECT_STREQ(lines()[8].value, "d'origine (pixels)");

  // Closing saves: the file appears once a path is known.
  std::string d = tmp_dir();
  settings_load(d.c_str());
  menu_open = 1;
  menu_input(MK_CLOSE);
  EXPECT_EQ(menu_open, 0);
  EXPECT_NE(zel_read_file(d + "zelnative.ini").find("resolution=4\n"), std::string::npos);
  EXPECT_EQ(menu_input(99), 0);
}

TEST(Menu, WithTheModifiedEdition) {
  MenuReset r;
  menu_init(1);
  EXPECT_EQ(menu_tab, 0);
  EXPECT_STREQ(menu_tab_name(0), "COMP");
  menu_input(MK_PREV_TAB);
  EXPECT_EQ(menu_tab, 9);
  menu_input(MK_NEXT_TAB);
  EXPECT_EQ(menu_tab, 0);

  // Game options: ON with the bit clear, except options 5 and 18; option 32
  // is bit 15 of the halfword.
  menu_tab = 5;  // GAME: 11, 12, 8, 14, 2, 5, 32
  std::vector<MenuLine> l = lines();
  ASSERT_EQ(l.size(), 7u);
  EXPECT_STREQ(l[5].label, "WIDESCREEN 16:9");
  EXPECT_STREQ(l[0].value, "ON");
  EXPECT_STREQ(l[5].value, "OFF");
  EXPECT_STREQ(l[6].value, "ON");
  wr(0x80057438, 1u << 11 | 1u << 5 | 1u << 18);
  wr(0x80057440, 0x8000);
  l = lines();
  EXPECT_STREQ(l[0].value, "OFF");
  EXPECT_STREQ(l[5].value, "ON");
  EXPECT_STREQ(l[6].value, "OFF");
  EXPECT_EQ(menu_korvo_bit_on(18), 1);
  EXPECT_EQ(menu_korvo_widescreen(), 1);
  menu_cursor = 6;
  menu_input(MK_CHANGE);
  EXPECT_EQ(rd(0x80057440) & 0xFFFF, 0u);
  menu_cursor = 7;  // beyond the tab: nothing
  menu_input(MK_CHANGE);
  EXPECT_EQ(rd(0x80057438), 1u << 11 | 1u << 5 | 1u << 18);

  menu_tab = 8;
  l = lines();
  ASSERT_EQ(l.size(), 7u);
  EXPECT_STREQ(l[4].label, "Entrée KORVO du menu du jeu");
  EXPECT_STREQ(l[4].value, "cachée (ce menu la remplace)");
  menu_cursor = 4;
  EXPECT_EQ(menu_input(MK_CHANGE), 0);
  EXPECT_EQ(settings_cfg.entree_korvo_jeu, 1);
  menu_cursor = 6;
  EXPECT_EQ(menu_input(MK_CHANGE), 1);
}

TEST(Menu, OptionPatchesTouchOnlyTheirWords) {
  MenuReset r;
  menu_init(1);
  // Guest memory full of a pattern; the three code words in their original
  // form, except where a case says otherwise.
  auto fill = [] {
    for (u32 a = 0; a < sizeof zel_mach->ram; a += 4) wr(0x80000000 + a, a * 2654435761u);
    wr(0x80057438, 0);
    wr(0x80028BF4, 0x27BDFFE0);
    wr(0x80028BF8, 0xAFBF001C);
    wr(0x80059288, 0x1000);
  };
  auto changed = [](const std::vector<u8> &before) {
    std::vector<u32> at;
    for (u32 a = 0; a < sizeof zel_mach->ram; a += 4)
      if (memcmp(zel_mach->ram + a, before.data() + a, 4)) at.push_back(0x80000000 + a);
    return at;
  };
  auto toggle = [](int tab, int line) {
    menu_tab = tab;
    menu_cursor = line;
    menu_input(MK_CHANGE);
  };

  fill();
  std::vector<u8> before(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram);
  toggle(5, 5);  // option 5
  EXPECT_EQ(changed(before), (std::vector<u32>{0x80057438, 0x80059288}));
  EXPECT_EQ(rd(0x80059288), 0xC00u);
  toggle(5, 5);
  EXPECT_EQ(rd(0x80059288), 0x1000u);

  fill();
  wr(0x80059288, 0x1234);  // not the code we know: left alone
  before.assign(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram);
  toggle(5, 5);
  EXPECT_EQ(changed(before), (std::vector<u32>{0x80057438}));

  fill();
  before.assign(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram);
  toggle(0, 6);  // COMP line 6 is option 4
  EXPECT_EQ(changed(before), (std::vector<u32>{0x80028BF4, 0x80028BF8, 0x80057438}));
  EXPECT_EQ(rd(0x80028BF4), 0x0801CDC5u);
  EXPECT_EQ(rd(0x80028BF8), 0u);
  toggle(0, 6);
  EXPECT_EQ(rd(0x80028BF4), 0x27BDFFE0u);
  EXPECT_EQ(rd(0x80028BF8), 0xAFBF001Cu);

  fill();
  before.assign(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram);
  toggle(0, 0);  // option 22: its bit only
  EXPECT_EQ(changed(before), (std::vector<u32>{0x80057438}));
  EXPECT_EQ(rd(0x80057438), 1u << 22);
}

TEST(Menu, HiddenEntryPatch) {
  MenuReset r;
  // In the first range: the call form, and the stored-2 form; outside every
  // range the same words stay.
  auto plant = [](u32 j) {
    wr(j, 0x240C004C);
    wr(j + 4, 0x240D004C);
    wr(j + 8, 0x0C012345);
    wr(j + 24, 0x08054321);
    wr(j + 40, 0x24080002);
    wr(j + 44, 0x3C018006);
    wr(j + 48, 0xAC281234);
  };
  plant(0x800654A8);
  plant(0x80070000);
  // The last words of a range are not scanned: j + 28 must stay within it.
  wr(0x8006F71C - 24, 0x24080002);
  wr(0x8006F71C - 20, 0x3C010000);
  wr(0x8006F71C - 16, 0xAC280000);
  std::vector<u8> before(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram);

  menu_init(0);
  menu_korvo_hide_tick();
  EXPECT_EQ(memcmp(zel_mach->ram, before.data(), sizeof zel_mach->ram), 0) << "without the modified edition";
  menu_init(1);
  settings_cfg.entree_korvo_jeu = 1;
  menu_korvo_hide_tick();
  EXPECT_EQ(memcmp(zel_mach->ram, before.data(), sizeof zel_mach->ram), 0) << "entry kept";
  settings_cfg.entree_korvo_jeu = 0;
  menu_korvo_hide_tick();
  EXPECT_EQ(rd(0x800654A8 + 8), 0x08054321u);
  EXPECT_EQ(rd(0x800654A8 + 40), 0x24080000u);
  EXPECT_EQ(rd(0x80070000 + 8), 0x0C012345u);
  EXPECT_EQ(rd(0x80070000 + 40), 0x24080002u);
  EXPECT_EQ(rd(0x8006F71C - 24), 0x24080002u);
  std::vector<u8> once(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram);
  menu_korvo_hide_tick();
  EXPECT_EQ(memcmp(zel_mach->ram, once.data(), sizeof zel_mach->ram), 0) << "second scan";
}

namespace {

struct Switches {
  int sub, persp, hd2d, hdtex, arbres, speed, snow, light, gte, ciel, interp, scale, record;
  bool operator==(const Switches &) const = default;
};
Switches now() {
  return {gpu_subpixel, gpu_perspective, gpu_hd2d, gpu_hdtex, gpu_arbres, fx_speed, fx_snow,
          fx_light,     vit_gte_on,      ciel_on,  gpu_interp, gpu_scale, gpu_record};
}
std::ostream &operator<<(std::ostream &o, const Switches &s) {
  return o << s.sub << s.persp << s.hd2d << s.hdtex << s.arbres << s.speed << s.snow << s.light << s.gte << s.ciel
           << s.interp << " x" << s.scale << " rec " << s.record;
}

Switches run_switches(const std::string &line, int windowed, const Settings &from = Settings()) {
  std::vector<std::string> w = {"zelnative"};
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  std::vector<char *> argv;
  for (std::string &s : w) argv.push_back(s.data());
  static Options o;
  o = Options();
  testing::internal::CaptureStderr();
  opt_parse(&o, (int)argv.size(), argv.data());
  testing::internal::GetCapturedStderr();
  fresh();
  settings_cfg = from;
  startup_settings(&o, windowed);
  Switches s = now();
  gpu_set_scale(1);
  return s;
}

}  // namespace

TEST(Startup, OptionsOverTheSettingsSetEverySwitch) {
  // sub persp hd2d hdtex arbres speed snow light gte ciel interp scale record
  struct Case {
    const char *line;
    int windowed;
    Switches want;
  } cases[] = {
      {"", 0, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}},
      {"", 1, {1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 2, 1}},
      {"--no-subpixel", 0, {0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}},
      {"--no-perspective", 0, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}},
      {"--no-textes", 0, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}},
      {"--hdtex --no-hdtex", 1, {1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 2, 1}},
      {"--no-arbres", 1, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 2, 1}},
      {"--no-arbres --arbres", 0, {1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0}},
      {"--no-ciel", 1, {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 1, 2, 1}},
      {"--neige --eclairage --vitesse --scale 2", 0, {1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 2, 0}},
      {"--vitesse", 0, {1, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0}},  // no capture at x1
      {"--neige --eclairage", 1, {1, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 2, 1}},
      {"--vitesse --scale 9", 1, {1, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 4, 1}},
      {"--vitesse --scale -2", 1, {1, 1, 1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1}},  // clamped to x1, not the file's x2
      {"--interp", 0, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}},
      {"--ibench 3", 0, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}},
      {"--menu-shot 6 m.png", 0, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1}},
  };
  for (const Case &c : cases) EXPECT_EQ(run_switches(c.line, c.windowed), c.want) << c.line << " " << c.windowed;

  // A windowed run keeps what its file said unless an option says otherwise.
  Settings file;
  file.sous_pixel = 0;
  file.textures_hd = 1;
  file.neige_poudreuse = 1;
  file.resolution = 0;
  file.interpolation = 0;
  EXPECT_EQ(run_switches("", 1, file), (Switches{0, 1, 1, 1, 1, 0, 1, 0, 0, 1, 0, 1, 1}));
  EXPECT_EQ(run_switches("--no-hdtex --scale 3", 1, file), (Switches{0, 1, 1, 0, 1, 0, 1, 0, 0, 1, 0, 3, 1}));
  EXPECT_EQ(settings_cfg.resolution, 2);
  // A headless run never takes the file's snow or in-between frames.
  EXPECT_EQ(run_switches("", 0, file), (Switches{0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0}));
  EXPECT_EQ(settings_cfg.resolution, 0);

  run_switches("--format 2 --jauge --passer-intro", 0);
  EXPECT_EQ(settings_cfg.format, 2);
  EXPECT_EQ(settings_cfg.jauge_figures, 1);
  EXPECT_EQ(jauge_on, 1);
  EXPECT_EQ(settings_cfg.passer_intro, 1);
  EXPECT_EQ(frame_intro_ff, 0);
  EXPECT_EQ(ciel_sync, 1);
  fresh();
  frame_skip_intro = 0;
  gpu_subpixel = gpu_perspective = gpu_interp = gpu_record = 0;
  gpu_hd2d = gpu_arbres = gpu_hdtex = fx_speed = ciel_on = 0;
}

// A window test's command-line values and scripted menu changes are not the
// player's: closing the menu, full screen or the end of the run keep the
// settings file as it was; a player's run writes it.
TEST(Settings, AWindowTestNeverSavesThePlayersSettings) {
  Settings saved = settings_cfg;
  std::string d = tmp_dir();
  for (int wt_n : {0, 300}) {
    SCOPED_TRACE(wt_n);
    std::string ini = d + "zelnative.ini";
    put(ini, "volume=3\n");
    settings_load(d.c_str());
    opt_cur = Options();
    opt_cur.wt_n = wt_n;
    settings_cfg.volume = 7;
    menu_open = 1;
    menu_input(MK_CLOSE);
    std::string after = zel_read_file(ini);
    if (wt_n) {
      EXPECT_EQ(after, "volume=3\n");
    } else {
      EXPECT_NE(after.find("volume=7\n"), std::string::npos) << after;
    }
  }
  opt_cur = Options();
  settings_ini_path[0] = 0;
  settings_cfg = saved;
  zel_remove_tree(d);
}
