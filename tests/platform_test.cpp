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

#include "core/crc32.h"

TEST(Hashes, Crc32KnownValuesAndContinuation) {
  EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(crc32("", 0), 0u);
  EXPECT_EQ(crc32("56789", 5, crc32("1234", 4)), 0xCBF43926u);
}
