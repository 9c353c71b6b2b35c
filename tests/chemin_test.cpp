// Paths the program builds for the player's files: built whole, or refused
// and said, never cut (a cut name is some other file: the program itself, a
// file of the player's).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/chemin.h"
#include "shell/notice.h"
#include "shell/hang.h"
#include "shell/log.h"
#include "shell/settings.h"
#include "shell/window.h"
#include "shell/wloop.h"

namespace {

std::string scratch() {
  char t[] = "/tmp/zelcheminXXXXXX";
  return std::string(mkdtemp(t)) + "/";
}

// A folder name of exactly n characters ending with "/" (made of "d/"
// pieces under base; only the name is needed unless made).
std::string long_dir(const std::string &base, size_t n) {
  std::string d = base;
  while (d.size() + 2 <= n) d += "d/";
  if (d.size() < n) d.insert(base.size(), std::string(n - d.size(), 'e'));
  return d;
}

}  // namespace

TEST(Paths, BuiltWholeOrRefusedAndSaid) {
  struct Case {
    size_t len;  // of the text asked for
    int fits;
  } cases[] = {{0, 1}, {10, 1}, {15, 1}, {16, 0}, {300, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.len);
    char out[16];
    memset(out, 'x', sizeof out);
    std::string text(c.len, 'a');
    testing::internal::CaptureStderr();
    int got = path_make(out, sizeof out, "de l'essai", "pas d'essai", "%s", text.c_str());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(got, c.fits);
    if (c.fits) {
      EXPECT_EQ(std::string(out), text);
      EXPECT_EQ(said, "");
    } else {
      EXPECT_STREQ(out, "");
      EXPECT_EQ(said, "chemin de l'essai trop long (" + std::to_string(c.len) + " caractères, 15 au plus) : pas d'essai\n");
    }
  }
}

// The files of a player's folder whose path leaves no room for their names:
// each refused once, in French, and nothing written anywhere.
TEST(Paths, PlayerFilesOfAFolderTooLongAreRefused) {
  std::string base = scratch();
  std::string dir = long_dir(base, CHEMIN_MAX - 8);
  struct Case {
    const char *what;
    void (*open)(const char *dir);
    const char *said;
  } cases[] = {
      {"settings", [](const char *d) { settings_load(d); }, "chemin des réglages trop long"},
      {"log", [](const char *d) { log_open(d, "disque"); }, "chemin du journal trop long"},
      {"quick save", [](const char *d) { wrun_paths(d); }, "chemin de la sauvegarde rapide trop long"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    testing::internal::CaptureStderr();
    c.open(dir.c_str());
    std::string said = testing::internal::GetCapturedStderr();
    size_t at = said.find(c.said);
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(c.said, at + 1), std::string::npos) << "said more than once: " << said;
  }
  EXPECT_STREQ(settings_ini_path, "");
  EXPECT_EQ(hang_log, nullptr);
  EXPECT_STREQ(wrun_quick_path, "");
  // F5 then says why, and writes nothing.
  wnd_quick_set(1);
  wrun_quick_service();
  EXPECT_STREQ(notice_txt, "Sauvegarde rapide impossible : chemin du fichier trop long");
  EXPECT_EQ(system(("test -z \"$(ls -A " + base + ")\"").c_str()), 0);
  system(("rm -rf " + base).c_str());
}

// A folder longer than the buffers of old but well within the host's
// paths: every name is whole (a cut one replaced the program itself).
TEST(Paths, LongFolderKeepsWholeNames) {
  std::string dir = long_dir("/tmp/", 690);
  wrun_paths(dir.c_str());
  EXPECT_EQ(std::string(wrun_quick_path), dir + "zelnative_rapide.etat");
  settings_load(dir.c_str());
  EXPECT_EQ(std::string(settings_ini_path), dir + "zelnative.ini");
  settings_ini_path[0] = 0;
}
