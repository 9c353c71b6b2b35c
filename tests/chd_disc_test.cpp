// CHD images through the disc reader: each image converted from a cue sheet
// gives the same table of contents and the same raw sectors as the sheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "devices/disc.h"

namespace {

const std::string CHD = ZEL_BINARY_DIR "/tests/discs/chd/";
const std::string FX = ZEL_BINARY_DIR "/tests/discs/fixtures/";

void expect_same_disc(const std::string &cue, const std::string &chd) {
  static DiscImage a, b;
  ASSERT_EQ(img_open(&a, cue.c_str()), 1) << cue;
  ASSERT_EQ(img_open(&b, chd.c_str()), 1) << chd;
  EXPECT_EQ(b.kind, DISC_CHD);
  ASSERT_EQ(a.ntracks, b.ntracks) << chd;
  EXPECT_EQ(a.leadout, b.leadout) << chd;
  for (int t = 1; t <= a.ntracks; t++) {
    EXPECT_EQ(a.track_start[t], b.track_start[t]) << chd << " track " << t;
    // A pregap the image does not hold (a PREGAP line) is not part of the
    // CHD track's frames: there the track's pregap start is its start.
    if (b.track_pregap[t] != b.track_start[t])
      EXPECT_EQ(a.track_pregap[t], b.track_pregap[t]) << chd << " track " << t;
    else
      EXPECT_TRUE(a.track_pregap[t] == b.track_start[t] || a.track_pregap[t] == b.track_start[t] - 150)
          << chd << " track " << t;
    EXPECT_EQ(a.track_audio[t], b.track_audio[t]) << chd << " track " << t;
  }
  u8 x[2352], y[2352];
  int differ = 0, unread = 0;
  for (u32 lba = 0; lba < a.leadout + 20; lba++) {
    int ra = img_read_raw(&a, lba, x), rb = img_read_raw(&b, lba, y);
    differ += ra != rb || memcmp(x, y, 2352) != 0;
    unread += !ra;
  }
  EXPECT_EQ(differ, 0) << chd;
  EXPECT_GE(unread, 150 + 20) << chd;  // before 150 and past the lead-out
  img_close(&a);
  img_close(&b);
}

TEST(ChdDisc, SameTocAndSectorsAsTheCueSheet) {
  const char *codecs[] = {"zl", "lz", "fl", "none", "mixed"};
  for (const char *c : codecs) {
    expect_same_disc(CHD + "a.cue", CHD + "a_" + c + ".chd");
    expect_same_disc(CHD + "b.cue", CHD + "b_" + c + ".chd");
  }
  expect_same_disc(CHD + "a.cue", CHD + "a_big.chd");
}

TEST(ChdDisc, DiscReaderFixturesConverted) {
  struct {
    const char *name, *cue;
  } cases[] = {{"mixed", "mixed/mixed.cue"},
               {"pregap", "pregap/pregap.cue"},
               {"multi", "multi/multi.cue"},
               {"other", "other/sheet.cue"}};
  const char *codecs[] = {"zl", "lz", "fl", "none", "mixed"};
  for (auto &k : cases)
    for (const char *c : codecs) expect_same_disc(FX + k.cue, CHD + "from/" + k.name + "_" + c + ".chd");
}

TEST(ChdDisc, UnreadableImagesSayWhy) {
  static DiscImage d;
  // The header says version 4; then a header without tracks.
  std::string p = CHD + "a_zl.chd";
  FILE *f = fopen(p.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  fclose(f);
  std::string bad = bytes;
  bad[15] = 4;
  std::string q = CHD + "v4.chd";
  f = fopen(q.c_str(), "wb");
  fwrite(bad.data(), 1, bad.size(), f);
  fclose(f);
  testing::internal::CaptureStderr();
  EXPECT_EQ(img_open(&d, q.c_str()), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[cd] image CHD illisible"), std::string::npos) << err;
  EXPECT_EQ(d.kind, DISC_CLOSED);

  bad = bytes;
  memset(&bad[48], 0, 8);  // no metadata
  f = fopen(q.c_str(), "wb");
  fwrite(bad.data(), 1, bad.size(), f);
  fclose(f);
  testing::internal::CaptureStderr();
  EXPECT_EQ(img_open(&d, q.c_str()), 0);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("sans piste"), std::string::npos) << err;
  EXPECT_EQ(d.kind, DISC_CLOSED);
  EXPECT_EQ(d.chd, nullptr);
}

}  // namespace
