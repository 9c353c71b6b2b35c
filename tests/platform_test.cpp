#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/plat.h"
#include "test_files.h"

namespace {

std::string make_temp_dir() { return zel_temp_dir("zelplat"); }

void write_file(const std::string &path, size_t size) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  for (size_t i = 0; i < size; i++) fputc('x', f);
  fclose(f);
}

}  // namespace

TEST(Platform, FindIsCaseInsensitiveSortedAndSized) {
  std::string d = make_temp_dir();
  write_file(d + "/b.BIN", 10);
  write_file(d + "/A.bin", 3);
  write_file(d + "/c.cue", 1);
  PlatFound found[8];
  int n = plat_find(d.c_str(), "*.bin", found, 8);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(found[0].name, "A.bin");
  EXPECT_EQ(found[0].size, 3u);
  EXPECT_STREQ(found[1].name, "b.BIN");
  EXPECT_EQ(found[1].size, 10u);
  EXPECT_EQ(plat_find((d + "/missing").c_str(), "*", found, 8), 0);
  zel_remove_tree(d);
}

TEST(Platform, ReplaceFileIsAtomicMove) {
  std::string d = make_temp_dir();
  write_file(d + "/new", 5);
  write_file(d + "/old", 9);
  ASSERT_EQ(plat_replace_file((d + "/new").c_str(), (d + "/old").c_str()), 1);
  PlatFound found[4];
  ASSERT_EQ(plat_find(d.c_str(), "*", found, 4), 1);
  EXPECT_STREQ(found[0].name, "old");
  EXPECT_EQ(found[0].size, 5u);
  EXPECT_EQ(plat_replace_file((d + "/none").c_str(), (d + "/old").c_str()), 0);
  zel_remove_tree(d);
}

namespace {

void put_text(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

int ours_abc(const u8 *head, size_t n) { return n >= 3 && !memcmp(head, "ABC", 3); }

}  // namespace

// Temporaries left by killed writes of the same file (empty, or beginning as
// the caller's files do) are removed by the next write, up to the first free
// name; anything else under those names, links above all, is left alone and
// the new temporary takes a name of its own.
TEST(Platform, TempBesideRemovesOnlyItsOwnLeftovers) {
  struct Case {
    const char *tmp, *tmp1, *tmp2;  // contents, "" empty, "@" a link to a victim, null none
    bool ours;                      // the caller recognises its files
    const char *made;               // the new temporary's suffix
    bool keep[3];                   // which of tmp, tmp1, tmp2 remain beside it
  } cases[] = {
      {"ABC partial", "ABC", "", true, ".tmp", {false, false, false}},
      {"", nullptr, nullptr, true, ".tmp", {false, false, false}},
      {"ABC", "notes", "ABC", true, ".tmp", {false, true, false}},
      {"notes", "ABC", nullptr, true, ".tmp1", {true, false, false}},
#ifndef _WIN32
      {"@", "ABC", nullptr, true, ".tmp1", {true, false, false}},
#endif
      {"ABC", nullptr, "ABC", true, ".tmp", {false, false, true}},  // past the first free name
      {"ABC", "", nullptr, false, ".tmp2", {true, true, false}},
  };
  for (const Case &c : cases) {
    std::string d = make_temp_dir(), target = d + "/f";
    SCOPED_TRACE(std::string(c.tmp ? c.tmp : "-") + "|" + (c.tmp1 ? c.tmp1 : "-") + "|" + (c.tmp2 ? c.tmp2 : "-"));
    put_text(d + "/victim", "ABC victim");
    const char *what[3] = {c.tmp, c.tmp1, c.tmp2};
    const std::string names[3] = {target + ".tmp", target + ".tmp1", target + ".tmp2"};
    for (int i = 0; i < 3; i++) {
      if (!what[i]) continue;
#ifndef _WIN32
      if (!strcmp(what[i], "@")) ASSERT_EQ(symlink((d + "/victim").c_str(), names[i].c_str()), 0);
      else
#endif
        put_text(names[i], what[i]);
    }
    char tmp[4096];
    FILE *f = plat_temp_beside(target.c_str(), tmp, sizeof tmp, c.ours ? ours_abc : nullptr);
    ASSERT_NE(f, nullptr);
    fputs("new", f);
    fclose(f);
    EXPECT_EQ(std::string(tmp), target + c.made);
    for (int i = 0; i < 3; i++) {
      if (names[i] == tmp) continue;
      EXPECT_EQ(zel_exists_no_follow(names[i]), c.keep[i]) << names[i];
      if (c.keep[i] && what[i] && strcmp(what[i], "@")) { EXPECT_EQ(zel_read_file(names[i]), what[i]); }
    }
    EXPECT_EQ(zel_read_file(d + "/victim"), "ABC victim");
    zel_remove_tree(d);
  }
}

// Pipes, devices and links as the POSIX system makes them (the Windows
// program has its own test of its devices and pipes).
#ifndef _WIN32
// Only plain files open, at once: a pipe with nobody at its other end, a
// device, a folder, or a link to one of them is refused and said for what
// it is. Writing empties a plain file, or makes it.
TEST(Platform, OpenPlainTakesPlainFilesOnly) {
  std::string d = make_temp_dir();
  ASSERT_EQ(mkfifo((d + "/fifo").c_str(), 0666), 0);
  put_text(d + "/plain", "old text");
  ASSERT_EQ(symlink("/dev/urandom", (d + "/to_random").c_str()), 0);
  ASSERT_EQ(symlink("plain", (d + "/to_plain").c_str()), 0);
  struct Case {
    std::string path;
    char mode;
    bool opens;
    int kind;
  } cases[] = {
      {d + "/fifo", 'r', false, PLAT_OTHER},     {d + "/fifo", 'w', false, PLAT_OTHER},
      {"/dev/zero", 'r', false, PLAT_OTHER},     {d + "/to_random", 'r', false, PLAT_OTHER},
      {d + "/to_random", 'w', false, PLAT_OTHER}, {d, 'r', false, PLAT_FOLDER},
      {d, 'w', false, PLAT_FOLDER},              {d + "/absent", 'r', false, PLAT_ABSENT},
      {d + "/no/such", 'w', false, PLAT_ABSENT}, {d + "/to_plain", 'r', true, PLAT_REGULAR},
      {d + "/plain", 'w', true, PLAT_REGULAR},   {d + "/made", 'w', true, PLAT_REGULAR},
  };
  for (const Case &c : cases) {
    int kind = -1;
    FILE *f = plat_open_plain(c.path.c_str(), c.mode, &kind);
    EXPECT_EQ(f != nullptr, c.opens) << c.path << " " << c.mode;
    EXPECT_EQ(kind, c.kind) << c.path << " " << c.mode;
    if (!f) continue;
    if (c.mode == 'r') {
      char b[16] = {};
      EXPECT_EQ(fread(b, 1, sizeof b, f), 8u);
      EXPECT_STREQ(b, "old text");
    } else {
      fputs("new", f);
    }
    fclose(f);
    if (c.mode == 'w') { EXPECT_EQ(zel_read_file(c.path), "new"); }
  }
  struct stat st;
  EXPECT_TRUE(stat((d + "/fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  zel_remove_tree(d);
}

// A link chain is followed to the file it ends on, relative links from their
// own folder; a missing end is still named (it is the file to make); a loop
// has no end.
TEST(Platform, LinkTargetFollowsTheChain) {
  std::string d = make_temp_dir();
  mkdir((d + "/sub").c_str(), 0777);
  put_text(d + "/sub/real.ini", "x");
  ASSERT_EQ(symlink("sub/real.ini", (d + "/a").c_str()), 0);
  ASSERT_EQ(symlink((d + "/a").c_str(), (d + "/b").c_str()), 0);
  ASSERT_EQ(symlink("gone.ini", (d + "/sub/dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop2", (d + "/loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", (d + "/loop2").c_str()), 0);
  struct Case {
    std::string path, want;
    int ok;
  } cases[] = {
      {d + "/sub/real.ini", d + "/sub/real.ini", 1}, {d + "/a", d + "/sub/real.ini", 1},
      {d + "/b", d + "/sub/real.ini", 1},           {d + "/sub/dangling", d + "/sub/gone.ini", 1},
      {d + "/none", d + "/none", 1},                {d + "/loop1", "", 0},
  };
  for (const Case &c : cases) {
    char out[4096] = {};
    EXPECT_EQ(plat_link_target(c.path.c_str(), out, sizeof out), c.ok) << c.path;
    if (c.ok) { EXPECT_EQ(std::string(out), c.want); }
  }
  char small[8];
  EXPECT_EQ(plat_link_target((d + "/a").c_str(), small, sizeof small), 0);
  zel_remove_tree(d);
}
#endif

TEST(Platform, AutoResetEventWakesOnceAndTimesOut) {
  PlatEvent *e = plat_event_new();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(plat_event_wait_ms(e, 5), 0);
  plat_event_set(e);
  EXPECT_EQ(plat_event_wait_ms(e, 5), 1);
  EXPECT_EQ(plat_event_wait_ms(e, 5), 0);  // reset by the first wait
  struct Ctx {
    PlatEvent *e;
    int seen;
  } ctx = {e, 0};
  PlatThread *t = plat_thread_start([](void *p) {
    Ctx *c = (Ctx *)p;
    plat_event_wait(c->e);
    c->seen = 1;
  }, &ctx);
  ASSERT_NE(t, nullptr);
  plat_event_set(e);
  plat_thread_join(t);
  EXPECT_EQ(ctx.seen, 1);
  plat_event_free(e);
}

// Two threads handing a turn to each other many times, each set racing the
// other side's going to sleep: the main side watches for the other's turn
// to end and sets its event after a delay that varies from turn to turn
// (from nothing to some microseconds, the other side's way from its own set
// into sleep on either system), so that its sets fall all along that way. A wake-up lost
// leaves a side asleep for good, which the main side's bounds (a minute
// for each turn) turn into a failure. The other side sleeps without
// a bound, as the cache keeper does.
TEST(Platform, EventHandOversNeverLoseAWake) {
  struct Pair {
    PlatEvent *to_thread, *to_main;
    int rounds;
    std::atomic<int> seen;
  };
  static Pair p;  // a thread left asleep by a failure may still read it
  p.to_thread = plat_event_new();
  p.to_main = plat_event_new();
  ASSERT_TRUE(p.to_thread && p.to_main);
  p.rounds = 100000;
  p.seen = 0;
  PlatThread *t = plat_thread_start([](void *) {
    for (int i = 0; i < p.rounds; i++) {
      plat_event_wait(p.to_thread);
      p.seen.store(i + 1);
      plat_event_set(p.to_main);
    }
  }, nullptr);
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < p.rounds; i++) {
    for (volatile int k = (i * 37) % (i & 1 ? 256 : 4096); k > 0;) k = k - 1;
    // A bound for each hand-over, not for the whole run: a loaded machine
    // slows every turn, but no turn waits a minute unless its wake is lost.
    const double bound = plat_ms() + 60000;
    plat_event_set(p.to_thread);
    while (p.seen.load() != i + 1) ASSERT_LT(plat_ms(), bound) << "hand-over " << i << " lost";
    ASSERT_EQ(plat_event_wait_ms(p.to_main, 60000), 1) << "hand-back " << i << " lost";
  }
  plat_thread_join(t);
  plat_event_free(p.to_thread);
  plat_event_free(p.to_main);
}

TEST(Platform, ClockIsMonotonicAndCpuCountPositive) {
  double a = plat_ms();
  plat_sleep_ms(2);
  double b = plat_ms();
  EXPECT_GE(b - a, 1.5);
  EXPECT_GE(plat_cpu_count(), 1);
  EXPECT_NE(plat_program_dir()[0], 0);
}

#include "platform/window.h"

TEST(Platform, WindowSizesFitTheUsableAreaKeepingTheirShape) {
  struct Case {
    int aw, ah, w, h, want_w, want_h;
  } cases[] = {
      {1280, 720, 640, 480, 640, 480},     // fits: unchanged
      {1280, 720, 1280, 720, 1280, 720},   // exactly
      {1280, 690, 1600, 1200, 920, 690},   // too tall: height decides
      {1280, 720, 3000, 2000, 1080, 720},  // 3:2
      {1000, 2000, 3000, 1000, 1000, 333}, // too wide: width decides
      {0, 0, 3000, 2000, 3000, 2000},      // no area known: unchanged
      {10, 10, 7680, 1, 10, 1},            // never below one pixel
  };
  for (const Case &c : cases) {
    int w = c.w, h = c.h;
    win_fit_size(c.aw, c.ah, &w, &h);
    EXPECT_EQ(w, c.want_w) << c.aw << "x" << c.ah << " " << c.w << "x" << c.h;
    EXPECT_EQ(h, c.want_h) << c.aw << "x" << c.ah << " " << c.w << "x" << c.h;
  }
}

TEST(Platform, WritableFoldersAndMadeFolders) {
  std::string t = zel_temp_dir("zelplatdir");
  ASSERT_NE(t, "");
  std::string deep = std::string(t) + "/a/b/c";
  EXPECT_EQ(plat_dir_writable(deep.c_str()), 0);
  EXPECT_EQ(plat_make_dirs(deep.c_str()), 1);
  EXPECT_EQ(plat_make_dirs(deep.c_str()), 1) << "already there";
  EXPECT_EQ(plat_dir_writable(deep.c_str()), 1);
  PlatFound left[4];
  EXPECT_EQ(plat_find(deep.c_str(), "*", left, 4), 0) << "the trial file is removed";
  std::string file = std::string(t) + "/f";
  FILE *f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(plat_make_dirs((file + "/x").c_str()), 0) << "under a file";
  zel_remove_tree(t);
}

#include "core/crc32.h"

TEST(Hashes, Crc32KnownValuesAndContinuation) {
  EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc32("", 0), 0u);
  EXPECT_EQ(crc32("56789", 5, crc32("1234", 4)), 0xCBF43926u);
}

#include "platform/msgbox.h"

// Box texts: long lines broken at their last space within the width, or
// cut there (at a character's start, not a byte's) when they have none;
// the text's own line breaks kept; never past the room given.
TEST(Platform, BoxTextsBreakTheirLongLines) {
  static const struct {
    const char *in;
    size_t cap;
    const char *want;
  } cases[] = {
      {"court", 64, "court"},
      {"un deux trois quatre cinq", 64, "un deux\ntrois\nquatre\ncinq"},
      {"abcdefghij klm", 64, "abcdefghij\nklm"},
      {"abcdefghijklmnop", 64, "abcdefghij\nklmnop"},
      {"Disque\nillisible\n", 64, "Disque\nillisible\n"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 64,
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 8, "\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"", 64, ""},
  };
  for (const auto &c : cases) {
    char out[64];
    memset(out, '#', sizeof out);
    plat_msg_wrap(c.in, out, c.cap, 10);
    EXPECT_STREQ(out, c.want) << c.in;
  }
}

#ifndef _WIN32
// The user's data folder: $XDG_DATA_HOME when it is a full name, else
// ~/.local/share; none without either.
TEST(Platform, DataFolderFollowsTheXdgRule) {
  std::string xdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "", home = getenv("HOME") ? getenv("HOME") : "";
  int had_xdg = getenv("XDG_DATA_HOME") != nullptr, had_home = getenv("HOME") != nullptr;
  static const struct {
    const char *xdg, *home, *want;
  } cases[] = {
      {"/donnees/Łukasz", "/maison", "/donnees/Łukasz"},
      {"relatif", "/maison", "/maison/.local/share"},
      {nullptr, "/maison", "/maison/.local/share"},
      {nullptr, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    const char *got = plat_data_home();
    EXPECT_STREQ(got ? got : "(aucun)", c.want ? c.want : "(aucun)") << (c.xdg ? c.xdg : "-");
  }
  had_xdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  had_home ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}
#endif
