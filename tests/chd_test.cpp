// The CHD reader on images written by our own test writer (hunk data from the
// real encoders), against the frames each image was made from.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "devices/chd.h"

namespace {

const std::string &discs() {
  static const std::string dir = ZEL_BINARY_DIR "/tests/discs/chd";
  return dir;
}

std::vector<u8> slurp(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void spit(const std::string &path, const std::vector<u8> &data) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  if (!data.empty()) fwrite(data.data(), 1, data.size(), f);
  fclose(f);
}

u64 be(const std::vector<u8> &b, size_t at, int n) {
  u64 v = 0;
  for (int i = 0; i < n; i++) v = v << 8 | b[at + i];
  return v;
}

void put_be(std::vector<u8> &b, size_t at, int n, u64 v) {
  for (int i = n - 1; i >= 0; i--, v >>= 8) b[at + i] = (u8)v;
}

struct Tr {
  int track, frames, pregap, stored, audio;
};

// Disc a: data track, audio with its pregap in the file, audio after a
// PREGAP line. Disc b: data, then audio whose file starts with its pregap.
const std::vector<Tr> DISC_A = {{1, 303, 0, 0, 0}, {2, 560, 150, 1, 1}, {3, 333, 150, 0, 1}};
const std::vector<Tr> DISC_B = {{1, 200, 0, 0, 0}, {2, 400, 150, 1, 1}};

void expect_tracks(const ChdTrack *t, int n, const std::vector<Tr> &want, const std::string &name) {
  ASSERT_EQ(n, (int)want.size()) << name;
  for (int i = 0; i < n; i++) {
    EXPECT_EQ(t[i].track, want[i].track) << name;
    EXPECT_EQ(t[i].frames, want[i].frames) << name;
    EXPECT_EQ(t[i].pregap, want[i].pregap) << name;
    EXPECT_EQ(t[i].pregap_stored, want[i].stored) << name;
    EXPECT_EQ(t[i].audio, want[i].audio) << name;
  }
}

TEST(Chd, EveryCodecReadsBackItsFrames) {
  struct Case {
    const char *name;
    const std::vector<Tr> *tracks;
  } cases[] = {{"a_zl", &DISC_A},    {"a_lz", &DISC_A},   {"a_fl", &DISC_A},    {"a_none", &DISC_A},
               {"a_mixed", &DISC_A}, {"a_big", &DISC_A},  {"a_noself", &DISC_A}, {"a_norle", &DISC_A},
               {"b_zl", &DISC_B},    {"b_lz", &DISC_B},   {"b_fl", &DISC_B},    {"b_none", &DISC_B},
               {"b_mixed", &DISC_B}};
  for (const Case &c : cases) {
    std::string base = discs() + "/" + c.name;
    std::vector<u8> frames = slurp(base + ".frames");
    ChdTrack t[CHD_MAX_TRACKS];
    int n = -1;
    ChdFile *f = chd_open((base + ".chd").c_str(), t, &n);
    ASSERT_NE(f, nullptr) << c.name;
    expect_tracks(t, n, *c.tracks, c.name);
    u8 got[2352];
    u32 count = (u32)(frames.size() / 2352);
    int bad = 0;
    for (u32 i = 0; i < count; i++) {
      memset(got, 0xEE, sizeof got);
      if (!chd_read_frame(f, i, got) || memcmp(got, frames.data() + (size_t)i * 2352, 2352) != 0) bad++;
    }
    EXPECT_EQ(bad, 0) << c.name << ": frames that differ";
    // Past the last hunk: refused, destination untouched.
    memset(got, 0xEE, sizeof got);
    EXPECT_EQ(chd_read_frame(f, count + 10000, got), 0);
    EXPECT_EQ(got[0], 0xEE);
    chd_close(f);
  }
}

TEST(Chd, OldTrackMetadataAndNone) {
  ChdTrack t[CHD_MAX_TRACKS];
  int n;
  ChdFile *f = chd_open((discs() + "/a_chtr.chd").c_str(), t, &n);
  ASSERT_NE(f, nullptr);
  expect_tracks(t, n, {{1, 303, 0, 0, 0}, {2, 560, 0, 0, 1}, {3, 333, 0, 0, 1}}, "chtr");
  chd_close(f);
  // No metadata at all: opens, no track.
  std::vector<u8> b = slurp(discs() + "/a_zl.chd");
  put_be(b, 48, 8, 0);
  std::string p = discs() + "/nometa.chd";
  spit(p, b);
  f = chd_open(p.c_str(), t, &n);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(n, 0);
  chd_close(f);
  chd_close(nullptr);
}

TEST(Chd, CacheHoldsEightHunksInTurn) {
  ChdTrack t[CHD_MAX_TRACKS];
  int n;
  ChdFile *f = chd_open((discs() + "/a_lz.chd").c_str(), t, &n);
  ASSERT_NE(f, nullptr);
  u8 buf[2352];
  u32 before = chd_hunks;
  for (u32 i = 0; i < 9; i++) ASSERT_EQ(chd_read_frame(f, i, buf), 1);
  EXPECT_EQ(chd_hunks - before, 2u);  // all of hunk 0, one frame of hunk 1
  for (u32 h = 2; h < 9; h++) ASSERT_EQ(chd_read_frame(f, h * 8, buf), 1);
  EXPECT_EQ(chd_hunks - before, 9u);
  ASSERT_EQ(chd_read_frame(f, 7, buf), 1);  // hunk 0 was replaced by hunk 8
  EXPECT_EQ(chd_hunks - before, 10u);
  chd_close(f);
}

// Opens a changed copy; reads every frame when it opens. Returns 1 when it
// opened. Nothing may crash (the sanitizer build checks every access).
int open_damaged(const std::vector<u8> &bytes, int *bad_frames = nullptr) {
  // One file a process: ctest runs the tests of this file in parallel.
  std::string p = discs() + "/damaged" + std::to_string(getpid()) + ".chd";
  spit(p, bytes);
  ChdTrack t[CHD_MAX_TRACKS];
  int n;
  ChdFile *f = chd_open(p.c_str(), t, &n);
  remove(p.c_str());
  if (!f) return 0;
  u8 buf[2352];
  int bad = 0;
  for (u32 i = 0; i < 1300; i++) bad += !chd_read_frame(f, i, buf);
  if (bad_frames) *bad_frames = bad;
  chd_close(f);
  return 1;
}

TEST(Chd, DamagedHeadersRefuseToOpen) {
  const std::vector<u8> good = slurp(discs() + "/a_mixed.chd");
  ASSERT_EQ(open_damaged(good), 1);
  u64 map_at = be(good, 40, 8);
  struct Change {
    const char *what;
    size_t at;
    int n;
    u64 v;
  } changes[] = {
      {"version 4", 12, 4, 4},
      {"hunk bytes not frames", 56, 4, 19585},
      {"hunk bytes 0", 56, 4, 0},
      {"hunk bytes too large", 56, 4, 2448u * 4096},
      {"hunk bytes all ones", 56, 4, 0xFFFFFFFF},
      {"logical bytes huge", 32, 8, ~0ull},
      {"logical bytes 2^40", 32, 8, 1ull << 40},
      {"map beyond the file", 40, 8, 1ull << 40},
      {"map offset all ones", 40, 8, ~0ull},
      {"map length beyond the file", map_at, 4, 0xFFFFFFF0},
      {"length bits 33", map_at + 12, 1, 33},
      {"self bits 200", map_at + 13, 1, 200},
      {"bad magic", 0, 1, 'X'},
  };
  for (const Change &c : changes) {
    std::vector<u8> b = good;
    put_be(b, c.at, c.n, c.v);
    EXPECT_EQ(open_damaged(b), 0) << c.what;
  }
  for (size_t cut : std::initializer_list<size_t>{0, 7, 100, 123, 124, 600, good.size() / 2, good.size() - 1}) {
    std::vector<u8> b(good.begin(), good.begin() + cut);
    EXPECT_EQ(open_damaged(b), 0) << "cut at " << cut;
  }
}

TEST(Chd, DamagedMapsAndHunksFailCleanly) {
  const std::vector<u8> good = slurp(discs() + "/a_mixed.chd");
  u64 map_at = be(good, 40, 8), meta_at = be(good, 48, 8);
  // A metadata chain that loops on itself still opens.
  {
    std::vector<u8> b = good;
    put_be(b, meta_at + 8, 8, meta_at);
    EXPECT_EQ(open_damaged(b), 1);
    put_be(b, meta_at, 4, 0x58585858);  // and not a track entry: walk ends anyway
    EXPECT_EQ(open_damaged(b), 1);
  }
  // Changed bytes anywhere in the map or the hunk data.
  u32 seed = 99;
  auto rnd = [&] { return seed = seed * 1103515245 + 12345, seed >> 8; };
  for (int k = 0; k < 40; k++) {
    std::vector<u8> b = good;
    size_t span = good.size() - map_at - 16;
    b[map_at + 16 + rnd() % span] ^= (u8)(1 + rnd() % 255);
    open_damaged(b);
  }
  u64 data_at = be(good, map_at + 4, 6);
  int opened_with_bad = 0;
  for (int k = 0; k < 40; k++) {
    std::vector<u8> b = good;
    for (int j = 0; j < 20; j++) b[data_at + rnd() % (map_at - data_at)] ^= (u8)(1 + rnd() % 255);
    int bad = 0;
    ASSERT_EQ(open_damaged(b, &bad), 1);
    opened_with_bad += bad > 0;
  }
  EXPECT_GT(opened_with_bad, 20);
}

TEST(Chd, LengthFieldLargerThanTheHunkFails) {
  std::vector<u8> b = slurp(discs() + "/a_zl.chd");
  u64 map_at = be(b, 40, 8), data_at = be(b, map_at + 4, 6);
  // Hunk 0 is deflate: one byte of ECC bitmap, then the 2-byte length.
  put_be(b, data_at + 1, 2, 0xFFFF);
  std::string p = discs() + "/badlen.chd";
  spit(p, b);
  ChdTrack t[CHD_MAX_TRACKS];
  int n;
  ChdFile *f = chd_open(p.c_str(), t, &n);
  ASSERT_NE(f, nullptr);
  u8 buf[2352];
  memset(buf, 0x5A, sizeof buf);
  testing::internal::CaptureStderr();
  EXPECT_EQ(chd_read_frame(f, 0, buf), 0);
  EXPECT_EQ(chd_read_frame(f, 1, buf), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("image CHD endommagée"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "said once per image";
  EXPECT_EQ(buf[0], 0x5A);
  EXPECT_EQ(chd_read_frame(f, 8, buf), 1);  // the next hunk is sound
  chd_close(f);
}

}  // namespace
