#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/plat.h"

namespace {

std::string make_temp_dir() {
  char tmpl[] = "/tmp/zelplatXXXXXX";
  char *d = mkdtemp(tmpl);
  return d ? d : "";
}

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
  system(("rm -rf " + d).c_str());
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
  system(("rm -rf " + d).c_str());
}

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
  char t[] = "/tmp/zelplatdirXXXXXX";
  ASSERT_NE(mkdtemp(t), nullptr);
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
  EXPECT_EQ(system(("rm -rf " + std::string(t)).c_str()), 0);
}

#include "core/crc32.h"

TEST(Hashes, Crc32KnownValuesAndContinuation) {
  EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc32("", 0), 0u);
  EXPECT_EQ(crc32("56789", 5, crc32("1234", 4)), 0xCBF43926u);
}
