#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/machine.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"

namespace {

// One console recording: every register written, the command, every
// register read back.
struct HwCase {
  int number = 0;
  u32 word = 0;
  std::string name;
  u32 in[64] = {};
  u32 out[64] = {};
};

// Command forms where we deliberately differ from the console, each with its
// reason. A form, not a case number, so any recording is judged alike.
const char *deviation_reason(u32 word) {
  // A far-colour translation (MVMVA with translation field 2) is applied like
  // the other translations; the console instead drops it together with the
  // first column's products and keeps only the other two columns.
  if ((word & 0x3F) == 0x12 && ((word >> 13) & 3) == 2)
    return "MVMVA with far-colour translation: console defect not reproduced";
  return nullptr;
}

std::string cases_path() {
  const char *env = getenv("ZEL_GTE_CASES");
  if (env && *env) return env;
  return std::string(ZEL_TESTDATA_DIR) + "/gte/hardware_cases.log";
}

bool load_cases(const std::string &path, std::vector<HwCase> &cases) {
  FILE *f = fopen(path.c_str(), "r");
  if (!f) return false;
  char line[256];
  HwCase c;
  bool open = false;
  u32 section_word = 0;
  auto finish = [&] {
    if (open) cases.push_back(c);
    open = false;
  };
  while (fgets(line, sizeof line, f)) {
    unsigned idx, val, code, s, l, t, v, m;
    int n;
    char name[32];
    if (sscanf(line, "-------------- GTE 0x%x", &code) == 1) {
      finish();
      section_word = code;
    } else if (sscanf(line, "Test %d", &n) == 1) {
      finish();
      c = HwCase();
      c.number = n;
      c.word = section_word;
      c.name = "unused";
      open = true;
    } else if (sscanf(line, "> r[%u] = 0x%x", &idx, &val) == 2 && idx < 64) {
      c.in[idx] = val;
    } else if (sscanf(line, "< r[%u] = 0x%x", &idx, &val) == 2 && idx < 64) {
      c.out[idx] = val;
    } else if (sscanf(line, "GTE 0x%x %31s (sf=%u, lm=%u, tx=%u, vx=%u, mx=%u)", &code, name, &s, &l, &t, &v, &m) == 7) {
      c.word = code | s << 19 | m << 17 | v << 15 | t << 13 | l << 10;
      c.name = name;
    }
  }
  finish();
  fclose(f);
  return true;
}

// Runs one case; returns the first differing register's description, or "".
std::string run_case(const HwCase &c) {
  for (int i = 0; i < 32; i++) gte_write_data(i, c.in[i]);
  for (int i = 0; i < 32; i++) gte_write_ctrl(i, c.in[32 + i]);
  gte_command(c.word);
  std::string diff;
  for (int i = 0; i < 64; i++) {
    u32 got = i < 32 ? gte_read_data(i) : gte_read_ctrl(i - 32);
    if (got != c.out[i]) {
      char buf[96];
      snprintf(buf, sizeof buf, " r[%d] %08x (console %08x)", i, got, c.out[i]);
      diff += buf;
    }
  }
  return diff;
}

}  // namespace

TEST(Gte, ReproducesConsoleRecordings) {
  std::vector<HwCase> cases;
  ASSERT_TRUE(load_cases(cases_path(), cases)) << cases_path();
  ASSERT_FALSE(cases.empty());
  int passed = 0, deviating = 0;
  for (const HwCase &c : cases) {
    std::string diff = run_case(c);
    if (deviation_reason(c.word)) {
      // Such a case may still agree when the dropped column happens to be zero.
      deviating++;
      continue;
    }
    if (diff.empty())
      passed++;
    else
      ADD_FAILURE() << "Test " << c.number << " " << c.name << " word " << std::hex << c.word << ":" << diff;
  }
  printf("GTE console cases: %zu run, %d passed, %d deliberate deviations\n", cases.size(), passed, deviating);
  EXPECT_EQ((size_t)(passed + deviating), cases.size());
}

TEST(Gte, RegisterFileEdges) {
  struct {
    u32 lzcs, lzcr;
  } lz[] = {{0, 32}, {0xFFFFFFFF, 32}, {1, 31}, {0x80000000, 1}, {0x00FFFFFF, 8}};
  for (auto &c : lz) {
    gte_write_data(30, c.lzcs);
    EXPECT_EQ(gte_read_data(31), c.lzcr) << std::hex << c.lzcs;
  }
  gte_write_data(28, 0x7FFF);
  for (int r = 9; r <= 11; r++) EXPECT_EQ(gte_read_data(r), 0xF80u);
  EXPECT_EQ(gte_read_data(29), 0x7FFFu);
  gte_write_ctrl(31, 0x00001000);
  EXPECT_EQ(gte_read_ctrl(31), 0x00001000u);
  gte_write_ctrl(31, 0x00002000);
  EXPECT_EQ(gte_read_ctrl(31), 0x80002000u);
}

namespace {

const u32 kRtps = 0x80001;  // sf = 1
const u32 kRtpt = 0x80030;

void keep_fields(void *, size_t) {}

// An identity camera looking down z with H = 1000: a vertex at the origin
// lands exactly on the screen offset, so keys and depths are chosen freely.
class GtePrecise : public ::testing::Test {
 protected:
  void SetUp() override {
    gte_state(keep_fields, 1);  // a load empties the cache and the occurrence table
    for (int i = 0; i < 32; i++) {
      gte_write_data(i, 0);
      gte_write_ctrl(i, 0);
    }
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(26, 1000);
    P->vblank_count = 500;
    gpu_flips = 40;
  }

  // Projects the origin vertex loaded from addr (0: not from memory) at depth
  // tz onto screen position (sx, sy); returns the screen word.
  u32 project(u32 addr, s32 tz, s32 sx = 10, s32 sy = 20, u32 word = kRtps) {
    gte_write_ctrl(7, (u32)tz);
    gte_write_ctrl(24, (u32)(sx << 16));
    gte_write_ctrl(25, (u32)(sy << 16));
    gte_write_data(0, 0);
    if (addr) gte_vsrc(0, addr);
    gte_command(word);
    return gte_read_data(14);
  }
};

}  // namespace

TEST_F(GtePrecise, IdentityRecursFrameByFrame) {
  u32 word = project(0x80100000, 1000);
  EXPECT_EQ(word, 20u << 16 | 10u);
  PreciseCandidate c[8];
  ASSERT_EQ(gte_precise_all(word, c), 1);
  u32 first = c[0].identity;
  EXPECT_NE(first, 0u);
  EXPECT_FLOAT_EQ(c[0].x, 10.0f);
  EXPECT_FLOAT_EQ(c[0].y, 20.0f);
  EXPECT_FLOAT_EQ(c[0].depth, 1000.0f);

  // The same vertex again in this frame (further away, so both stay cached)
  // is a different occurrence.
  project(0x80100000, 1500);
  ASSERT_EQ(gte_precise_all(word, c), 2);
  u32 second = c[0].identity;
  EXPECT_NE(second, first);
  EXPECT_EQ(c[1].identity, first);

  // Next frame: the first occurrence gets its identity back and replaces its
  // own entry rather than taking a new one.
  gpu_flips++;
  project(0x80100000, 1000);
  ASSERT_EQ(gte_precise_all(word, c), 2);
  EXPECT_EQ(c[0].identity, first);
  EXPECT_EQ(c[1].identity, second);

  // A register written by a plain move forgets its source address.
  u32 known = gte_rtp_known, total = gte_rtp_total;
  for (int r = 0; r < 6; r += 2) {
    gte_write_data(r, 0);
    gte_vsrc(r, 0x80100000 + 8 * r);
  }
  gte_write_data(2, 0);
  gte_command(kRtpt);
  EXPECT_EQ(gte_rtp_total - total, 3u);
  EXPECT_EQ(gte_rtp_known - known, 2u);
  project(0, 1000, 30, 40);
  ASSERT_EQ(gte_precise_all(30u | 40u << 16, c), 1);
  EXPECT_EQ(c[0].identity, 0u);
}

TEST_F(GtePrecise, BucketKeepsNewestAndMergesCloseDepths) {
  // Nine far-apart depths at one screen word: the oldest gives way.
  u32 word = 0;
  for (int i = 0; i < 9; i++) word = project(0x80100000 + 16 * i, 1000 + 100 * i);
  PreciseCandidate c[8];
  ASSERT_EQ(gte_precise_all(word, c), 8);
  for (int i = 0; i < 8; i++) EXPECT_FLOAT_EQ(c[i].depth, 1800.0f - 100 * i);

  // A depth within 5 percent of a recent entry takes that entry's place.
  project(0x80200000, 1850);
  ASSERT_EQ(gte_precise_all(word, c), 8);
  EXPECT_FLOAT_EQ(c[0].depth, 1850.0f);
  EXPECT_FLOAT_EQ(c[1].depth, 1700.0f);
  EXPECT_FLOAT_EQ(c[7].depth, 1100.0f);
}

TEST_F(GtePrecise, EntriesAgeOutAfterFourFields) {
  u32 word = project(0x80100000, 1000);
  u32 lookups = gte_prec_lookups, hits = gte_prec_hits;
  PreciseCandidate c[8];
  f32 x, y, depth;
  u32 id;
  P->vblank_count += 4;
  EXPECT_EQ(gte_precise_all(word, c), 1);
  EXPECT_EQ(gte_precise(word, &x, &y, &depth, &id), 1);
  EXPECT_EQ(id, c[0].identity);
  P->vblank_count += 1;
  EXPECT_EQ(gte_precise_all(word, c), 0);
  EXPECT_EQ(gte_precise(word, &x, &y, &depth, &id), 0);
  EXPECT_EQ(gte_precise_all(0x01230456, c), 0);
  EXPECT_EQ(gte_prec_lookups - lookups, 5u);
  EXPECT_EQ(gte_prec_hits - hits, 2u);
  // An emptied cache holds nothing, not even for the all-zero word.
  gte_state(keep_fields, 1);
  P->vblank_count = 0;
  EXPECT_EQ(gte_precise_all(0, c), 0);
}

TEST_F(GtePrecise, OverflowedDivisionAndDisagreement) {
  // H >= 2 SZ3: the quotient saturates and the entry carries no depth.
  u32 word = project(0x80100000, 400);
  EXPECT_EQ(gte_read_ctrl(31), 0x80020000u);
  PreciseCandidate c[8];
  ASSERT_EQ(gte_precise_all(word, c), 1);
  EXPECT_EQ(c[0].depth, 0.0f);

  // Without sf the 32-bit MAC1 wraps to 0 while the exact sum saturates IR1:
  // the integer and floating-point positions disagree, so nothing is cached.
  gte_write_ctrl(5, 0x100000);
  word = project(0x80100000, 1000, 50, 60, 0x00001);
  EXPECT_EQ(word, 60u << 16 | 50u);
  EXPECT_EQ(gte_precise_all(word, c), 0);
}
