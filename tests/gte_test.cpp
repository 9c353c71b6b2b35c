#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/machine.h"
#include "graphics/gpu.h"
#include "graphics/gte.h"

namespace {

// The tests' random sequences: xorshift, the high bits of each step.
struct XorShift {
  u64 s;
  u32 operator()() {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    return (u32)(s >> 16);
  }
};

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
    zel_mach->vblank_count = 500;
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

  // A register written by a plain move forgets its source address; a write
  // of its z word does not.
  u32 known = gte_rtp_known, total = gte_rtp_total;
  for (int r = 0; r < 6; r += 2) {
    gte_write_data(r, 0);
    gte_vsrc(r, 0x80100000 + 8 * r);
  }
  for (int r = 1; r < 6; r += 2) gte_write_data(r, 0);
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
  zel_mach->vblank_count += 4;
  EXPECT_EQ(gte_precise_all(word, c), 1);
  EXPECT_EQ(gte_precise(word, &x, &y, &depth, &id), 1);
  EXPECT_EQ(id, c[0].identity);
  zel_mach->vblank_count += 1;
  EXPECT_EQ(gte_precise_all(word, c), 0);
  EXPECT_EQ(gte_precise(word, &x, &y, &depth, &id), 0);
  EXPECT_EQ(gte_precise_all(0x01230456, c), 0);
  EXPECT_EQ(gte_prec_lookups - lookups, 5u);
  EXPECT_EQ(gte_prec_hits - hits, 2u);
  // An emptied cache holds nothing, not even for the all-zero word.
  gte_state(keep_fields, 1);
  zel_mach->vblank_count = 0;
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

namespace {

// A plain, step-by-step model of the perspective and matrix commands, kept
// apart from the fast paths it checks: every partial sum tested for 44-bit
// overflow and wrapped, every saturation with its own flag.
struct RefGte {
  u32 d[32], c[32];
  s64 raw[3];  // the last projection's sums
  u32 flag = 0;
  int sf = 0, lm = 0;

  static s32 lo(u32 w) { return (s16)w; }
  static s32 hi(u32 w) { return (s16)(w >> 16); }

  s64 add44(s64 sum, s64 term, int n) {
    sum += term;
    if (sum >= (1LL << 43)) flag |= 1u << (31 - n);
    if (sum < -(1LL << 43)) flag |= 1u << (28 - n);
    return (s64)((u64)sum << 20) >> 20;
  }
  s64 row(int n, s64 t, s64 a, s64 b, s64 cc, s64 x, s64 y, s64 z) {
    s64 s = add44(0, t * 0x1000, n);
    s = add44(s, a * x, n);
    s = add44(s, b * y, n);
    return add44(s, cc * z, n);
  }
  s32 sat(s64 v, s64 min, s64 max, int bit) {
    if (v < min || v > max) flag |= 1u << bit;
    return (s32)(v < min ? min : v > max ? max : v);
  }
  void mac0(s64 v) {
    if (v > 0x7FFFFFFFLL) flag |= 1u << 16;
    if (v < -0x80000000LL) flag |= 1u << 15;
    d[24] = (u32)v;
  }
  // The three matrix rows into MAC1-3 and IR1-3 (IR3 judged by its own value).
  void product(const s32 m[9], const s64 t[3], s64 x, s64 y, s64 z, s64 raw[3]) {
    for (int i = 0; i < 3; i++) {
      raw[i] = row(i + 1, t[i], m[3 * i], m[3 * i + 1], m[3 * i + 2], x, y, z);
      d[25 + i] = (u32)(raw[i] >> (sf ? 12 : 0));
    }
  }
  void ir(int n) { d[8 + n] = (u32)sat((s32)d[24 + n], lm ? 0 : -0x8000, 0x7FFF, 25 - n); }

  static u32 divide(u32 h, u32 sz) {
    int zl = 0;
    while (((sz << zl) & 0x8000) == 0) zl++;
    u32 dd = sz << zl;
    u32 i = (dd - 0x7FC0) >> 7;
    s32 b = (0x40000 / (s32)(i + 0x100) + 1) >> 1;
    u32 u = (u32)(b - 0x101 > 0 ? b - 0x101 : 0) + 0x101;
    dd = (0x2000080 - dd * u) >> 8;
    dd = (u * dd + 0x80) >> 8;
    u64 q = ((u64)(h << zl) * dd + 0x8000) >> 16;
    return q > 0x1FFFF ? 0x1FFFF : (u32)q;
  }

  void rtp(int n, bool last) {
    s32 m[9];
    for (int k = 0; k < 9; k++) m[k] = (k & 1) ? hi(c[k >> 1]) : lo(c[k >> 1]);
    s64 t[3] = {(s32)c[5], (s32)c[6], (s32)c[7]};
    product(m, t, lo(d[2 * n]), hi(d[2 * n]), lo(d[2 * n + 1]), raw);
    ir(1);
    ir(2);
    s64 z = raw[2] >> 12;
    if (z < -0x8000 || z > 0x7FFF) flag |= 1u << 22;
    s32 m3 = (s32)d[27];
    d[11] = (u32)(m3 < (lm ? 0 : -0x8000) ? (lm ? 0 : -0x8000) : m3 > 0x7FFF ? 0x7FFF : m3);
    u32 sz = (u32)sat(z, 0, 0xFFFF, 18);
    d[16] = d[17], d[17] = d[18], d[18] = d[19], d[19] = sz;
    u32 h = (u16)c[26], q = 0x1FFFF;
    if (h < 2 * sz)
      q = divide(h, sz);
    else
      flag |= 1u << 17;
    s64 v = (s64)q * (s16)d[9] + (s32)c[24];
    mac0(v);
    s32 sx = sat(v >> 16, -0x400, 0x3FF, 14);
    v = (s64)q * (s16)d[10] + (s32)c[25];
    mac0(v);
    s32 sy = sat(v >> 16, -0x400, 0x3FF, 13);
    d[12] = d[13], d[13] = d[14], d[14] = (u32)sy << 16 | ((u32)sx & 0xFFFF);
    if (last) {
      v = (s64)q * lo(c[27]) + (s32)c[28];
      mac0(v);
      d[8] = (u32)sat(v >> 12, 0, 0x1000, 12);
    }
  }

  void mvmva(u32 word) {
    int mx = (word >> 17) & 3, vx = (word >> 15) & 3, tx = (word >> 13) & 3;
    s32 m[9];
    for (int k = 0; k < 9; k++) m[k] = (k & 1) ? hi(c[8 * mx + (k >> 1)]) : lo(c[8 * mx + (k >> 1)]);
    s64 x = vx == 3 ? (s16)d[9] : lo(d[2 * vx]), y = vx == 3 ? (s16)d[10] : hi(d[2 * vx]);
    s64 z = vx == 3 ? (s16)d[11] : lo(d[2 * vx + 1]);
    s64 t[3] = {0, 0, 0}, raw[3];
    if (tx != 3)
      for (int i = 0; i < 3; i++) t[i] = (s32)c[(tx == 0 ? 5 : tx == 1 ? 13 : 21) + i];
    product(m, t, x, y, z, raw);
    for (int n = 1; n <= 3; n++) ir(n);
  }

  // The floating-point redo of the last projection: whether it agrees with
  // the integer screen position (and is kept), and what is kept.
  bool redo(PreciseCandidate &out) const {
    auto clamp = [](double v, double a, double b) { return v < a ? a : v > b ? b : v; };
    double h = (u16)c[26], dd = clamp(raw[2] / 4096.0, 0, 65535);
    bool divides = 2 * dd > h;
    double f = divides ? h / dd : 1.9999847412109375, floor = lm ? 0 : -32768;
    double ix = clamp(sf ? raw[0] / 4096.0 : (double)raw[0], floor, 32767);
    double iy = clamp(sf ? raw[1] / 4096.0 : (double)raw[1], floor, 32767);
    double x = clamp(f * ix + (s32)c[24] / 65536.0, -1024, 1023);
    double y = clamp(f * iy + (s32)c[25] / 65536.0, -1024, 1023);
    s32 sx = lo(d[14]), sy = hi(d[14]);
    out.x = (f32)x, out.y = (f32)y, out.depth = divides ? (f32)dd : 0.0f;
    out.view_x = (f32)(raw[0] / 4096.0), out.view_y = (f32)(raw[1] / 4096.0);
    return x >= sx - 1 && x <= sx + 2 && y >= sy - 1 && y <= sy + 2;
  }

  void run(u32 word) {
    flag = 0;
    sf = (word >> 19) & 1;
    lm = (word >> 10) & 1;
    switch (word & 0x3F) {
      case 0x01: rtp(0, true); break;
      case 0x30: rtp(0, false), rtp(1, false), rtp(2, true); break;
      case 0x12: mvmva(word); break;
    }
    if (flag & 0x7F87E000u) flag |= 1u << 31;
    c[31] = flag;
  }
};

}  // namespace

// Random inputs, mostly in the ranges games use (where the fast paths run)
// and partly anywhere (where they must step aside), against the plain model.
TEST(Gte, FastPathsMatchPlainModel) {
  XorShift next{0x9E3779B97F4A7C15ull};
  // A value that is usually small (a coordinate, a matrix element) and
  // sometimes anything.
  // The edges of the 16-bit fields and of the 2^30 translations the fast
  // paths test against.
  static const u32 kEdges[] = {0x8000,      0x7FFF,      0xFFFF,      0,           1,           0x80008000u, 0x7FFF8000u,
                               0x40000000u, 0x3FFFFFFFu, 0xC0000000u, 0xBFFFFFFFu, 0x80000000u, 0x7FFFFFFFu};
  auto small = [&](u32 range) {
    if (next() & 7) return (u32)((s32)(next() % (2 * range)) - (s32)range);
    return (next() & 1) ? next() : kEdges[next() % (sizeof kEdges / sizeof kEdges[0])];
  };
  int mismatches = 0;
  for (int iter = 0; iter < 60000 && mismatches < 5; iter++) {
    for (int r = 0; r < 6; r += 2) {
      gte_write_data(r, (small(3000) & 0xFFFF) | small(3000) << 16);
      gte_write_data(r + 1, small(3000));
    }
    for (int r = 8; r <= 11; r++) gte_write_data(r, small(0x7000));
    for (int r = 16; r <= 19; r++) gte_write_data(r, next() & 0xFFFF);
    for (int r = 12; r <= 14; r++) gte_write_data(r, next());
    gte_write_data(6, next());
    for (int r : {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 16, 17, 18, 19, 20})
      gte_write_ctrl(r, (small(0x1800) & 0xFFFF) | small(0x1800) << 16);
    for (int r : {5, 6, 7, 13, 14, 15, 21, 22, 23}) gte_write_ctrl(r, (next() & 15) ? small(20000) : next());
    gte_write_ctrl(7, (next() & 15) ? small(20000) + 25000 : next());
    gte_write_ctrl(24, (next() & 15) ? small(400) << 16 | (next() & 0xFFFF) : next());
    gte_write_ctrl(25, (next() & 15) ? small(300) << 16 | (next() & 0xFFFF) : next());
    gte_write_ctrl(26, (next() & 7) ? 150 + next() % 900 : next());
    gte_write_ctrl(27, next());
    gte_write_ctrl(28, next());
    // A matrix pair of -0x8000 twice by a vertex pair of -0x8000 twice: a
    // sum of two products that leaves 32 bits.
    if (next() % 32 == 0) {
      const int row = next() % 3;
      if (row == 0) gte_write_ctrl(0, 0x80008000u);
      if (row == 1) gte_write_ctrl(1, (zel_mach->gte.ctrl[1] & 0xFFFF) | 0x80000000u), gte_write_ctrl(2, (zel_mach->gte.ctrl[2] & 0xFFFF0000u) | 0x8000u);
      if (row == 2) gte_write_ctrl(3, 0x80008000u);
      gte_write_data(2 * (next() % 3), 0x80008000u);
      // A translation that brings the true sum back to 32 bits of zero.
      if (next() & 1) gte_write_ctrl(5 + row, 0x80000 - (next() & 1));
    }
    static const u32 kWords[] = {0x00001, 0x80001, 0x00030, 0x80030, 0x00012, 0x80012};
    u32 word = kWords[next() % 6] | ((next() & 1) << 10);
    if ((word & 0x3F) == 0x12) word |= (next() % 3) << 17 | (next() & 3) << 15 | (next() & 3) << 13;

    RefGte ref;
    memcpy(ref.d, zel_mach->gte.data, sizeof ref.d);
    memcpy(ref.c, zel_mach->gte.ctrl, sizeof ref.c);
    ref.run(word);
    gte_command(word);
    if ((word & 0x3F) == 0x01) {
      // The newest precise projection under the screen word is this one,
      // or, when the redo disagrees, whatever was there before.
      PreciseCandidate want, got[8];
      int count = gte_precise_all(zel_mach->gte.data[14], got);
      if (ref.redo(want)) {
        ASSERT_GE(count, 1);
        EXPECT_TRUE(got[0].x == want.x && got[0].y == want.y && got[0].depth == want.depth &&
                    got[0].view_x == want.view_x && got[0].view_y == want.view_y)
            << "word " << std::hex << word << " x " << got[0].x << " (plain " << want.x << ") y " << got[0].y
            << " (" << want.y << ") depth " << got[0].depth << " (" << want.depth << ")";
      } else {
        EXPECT_TRUE(count == 0 || got[0].x != want.x || got[0].y != want.y || got[0].depth != want.depth ||
                    got[0].view_x != want.view_x);
      }
    }
    bool same = memcmp(ref.d, zel_mach->gte.data, sizeof ref.d) == 0 && ref.c[31] == zel_mach->gte.ctrl[31];
    if (!same) {
      mismatches++;
      std::string diff;
      for (int i = 0; i < 32; i++)
        if (ref.d[i] != zel_mach->gte.data[i]) diff += " d" + std::to_string(i);
      ADD_FAILURE() << "word " << std::hex << word << " flag " << zel_mach->gte.ctrl[31] << " (plain " << ref.c[31]
                    << ") registers:" << diff;
    }
  }
}

namespace {

// A plain model of the precise cache: eight entries per bucket with their
// store numbers, which never wrap here.
struct RefCache {
  struct Entry {
    u32 key, field, identity;
    u64 seq;
    PreciseCandidate c;
  };
  struct Occ {
    u32 id, frame, count;
  };
  std::vector<Entry> e = std::vector<Entry>(32768 * 8);
  std::vector<Occ> occ = std::vector<Occ>(32768);
  u64 seq = 0;

  static u32 bucket(u32 key) { return (key * 0x9E3779B1u) >> 17; }

  u32 identity(u32 addr, u32 vxy, u16 vz) {
    u32 h = (addr * 0x9E3779B1u) ^ (vxy * 0x85EBCA77u) ^ ((u32)vz * 0xC2B2AE3Du);
    u32 id = h == 0 ? 1 : h ^ (h >> 15), k = 0, s = (id * 0x9E3779B1u) >> 17;
    for (int p = 0; p < 64; p++) {
      Occ &o = occ[(s + p) & 32767];
      if (o.frame != gpu_flips || o.id == 0) {
        o = {id, gpu_flips, 1};
        break;
      }
      if (o.id == id) {
        k = o.count++;
        break;
      }
    }
    u32 x = ((k + 1) * 0x27D4EB2Fu) ^ id;
    if (x == 0) return 1;
    u32 y = (x ^ (x >> 13)) * 0x165667B1u;
    return y ^ (y >> 16);
  }

  void store(u32 key, u32 now, u32 id, const PreciseCandidate &c) {
    Entry *b = &e[bucket(key) * 8];
    int slot = -1;
    for (int i = 0; i < 8 && slot < 0; i++)
      if (b[i].key == key && b[i].identity == id) slot = i;
    for (int i = 0; i < 8 && slot < 0; i++)
      if (b[i].key == key && now - b[i].field <= 4 && 19 * c.depth < 20 * b[i].c.depth && 19 * b[i].c.depth < 20 * c.depth)
        slot = i;
    if (slot < 0) {
      slot = 0;
      for (int i = 1; i < 8; i++)
        if (b[i].seq < b[slot].seq) slot = i;
    }
    b[slot] = {key, now, id, ++seq, c};
    b[slot].c.identity = id;
  }

  std::vector<PreciseCandidate> all(u32 word, u32 now) const {
    std::vector<const Entry *> live;
    const Entry *b = &e[bucket(word) * 8];
    for (int i = 0; i < 8; i++)
      if (b[i].seq && b[i].key == word && now - b[i].field <= 4) live.push_back(&b[i]);
    std::stable_sort(live.begin(), live.end(), [](const Entry *a, const Entry *c) { return a->seq > c->seq; });
    std::vector<PreciseCandidate> out;
    for (const Entry *x : live) out.push_back(x->c);
    return out;
  }
};

bool same_candidate(const PreciseCandidate &a, const PreciseCandidate &b) {
  return a.x == b.x && a.y == b.y && a.depth == b.depth && a.identity == b.identity && a.view_x == b.view_x &&
         a.view_y == b.view_y && a.src_x == b.src_x && a.src_y == b.src_y && a.src_z == b.src_z;
}

u32 g_state_seq;
void load_seq(void *data, size_t size) {
  // The last field of the section is the store counter.
  memset(data, 0, size);
  if (size == 4) memcpy(data, &g_state_seq, 4);
}

// An emptied cache whose store counter starts at seq, and an identity camera
// with H = 1000.
void precise_run_start(u32 seq) {
  g_state_seq = seq;
  gte_state(load_seq, 1);
  for (int i = 0; i < 32; i++) gte_write_ctrl(i, 0);
  gte_write_ctrl(0, 0x1000);
  gte_write_ctrl(2, 0x1000);
  gte_write_ctrl(4, 0x1000);
  gte_write_ctrl(26, 1000);
  zel_mach->vblank_count = 100;
  gpu_flips = 7;
}

}  // namespace

// Streams of projections crowding a few buckets (same words, words sharing a
// bucket, the same vertices again, close and far depths, fields passing,
// frames turning), checked against the plain model after random steps. The
// store counter starts just short of wrapping around.
static void precise_cache_vs_model(const std::vector<u32> &words) {
  precise_run_start(0xFFFFFF00u);
  RefCache model;
  XorShift next{0x243F6A8885A308D3ull};
  int mismatches = 0;
  for (int step = 0; step < 20000 && mismatches < 5; step++) {
    const u32 word = words[next() % words.size()];
    gte_write_ctrl(24, (u32)(s16)word << 16);
    gte_write_ctrl(25, (u32)(s16)(word >> 16) << 16);
    gte_write_ctrl(7, 900 + next() % 4 * 20 + (next() % 8 == 0 ? next() % 3000 : 0));
    const int count = next() % 4 == 0 ? 3 : 1;
    u32 addr[3] = {0, 0, 0};
    for (int n = 0; n < 3; n++) {
      gte_write_data(2 * n, 0);
      gte_write_data(2 * n + 1, (u32)((s32)(next() % 5) - 2));
      if (next() % 3) gte_vsrc(2 * n, addr[n] = 0x80100000u + next() % 4 * 16);
    }
    RefGte ref;
    memcpy(ref.d, zel_mach->gte.data, sizeof ref.d);
    memcpy(ref.c, zel_mach->gte.ctrl, sizeof ref.c);
    ref.sf = 1;
    gte_command(count == 3 ? 0x80030 : 0x80001);
    for (int n = 0; n < count; n++) {
      ref.rtp(n, n == count - 1);
      const u32 id = addr[n] ? model.identity(addr[n], ref.d[2 * n], (u16)ref.d[2 * n + 1]) : 0;
      PreciseCandidate c;
      if (!ref.redo(c)) continue;
      c.src_x = (s16)ref.d[2 * n], c.src_y = (s16)(ref.d[2 * n] >> 16), c.src_z = (s16)ref.d[2 * n + 1];
      model.store(ref.d[14], zel_mach->vblank_count, id, c);
    }
    if (next() % 16 == 0) zel_mach->vblank_count += 1 + next() % 2;
    if (next() % 64 == 0) gpu_flips++;
    if (next() % 4) continue;
    for (u32 w : words) {
      PreciseCandidate got[8];
      const int n = gte_precise_all(w, got);
      const std::vector<PreciseCandidate> want = model.all(w, zel_mach->vblank_count);
      bool same = n == (int)want.size();
      for (int i = 0; same && i < n; i++) same = same_candidate(got[i], want[i]);
      f32 x, y, depth;
      u32 id;
      const int one = gte_precise(w, &x, &y, &depth, &id);
      same = same && one == (n > 0) && (n == 0 || (x == want[0].x && depth == want[0].depth && id == want[0].identity));
      if (!same) {
        mismatches++;
        ADD_FAILURE() << "step " << step << " word " << std::hex << w << ": " << std::dec << n << " entries, model "
                      << want.size();
      }
    }
  }
}

TEST(Gte, PreciseCacheMatchesPlainModel) {
  // Screen words: two of one bucket, and two others.
  std::vector<u32> words = {20u << 16 | 10u};
  for (u32 sy = 0; words.size() < 2; sy++)
    for (u32 sx = 0; sx < 1000 && words.size() < 2; sx++)
      if (RefCache::bucket(sy << 16 | sx) == RefCache::bucket(words[0]) && (sy << 16 | sx) != words[0])
        words.push_back(sy << 16 | sx);
  words.push_back(5u << 16 | 300u);
  words.push_back(0);
  precise_cache_vs_model(words);
}

// Words whose hashes differ from a screen word's in one bit only (no two
// screen words do, but a reader may be asked any word), and a screen word
// whose hash ends in zeros as a never written slot's would: a bucket that
// tells its words apart by part of their hash must still answer as the plain
// model does.
TEST(Gte, PreciseCacheTellsWordsOfCloseHashes) {
  u32 inv = 0x9E3779B1u;  // the multiplier's inverse, by Newton's steps
  for (int i = 0; i < 5; i++) inv *= 2 - 0x9E3779B1u * inv;
  ASSERT_EQ(inv * 0x9E3779B1u, 1u);
  // A word the projection can give: both halves 11-bit signed.
  auto screen = [](u32 w) { return (s16)w >= -1024 && (s16)w < 1024 && (s16)(w >> 16) >= -1024 && (s16)(w >> 16) < 1024; };
  const u32 w = 20u << 16 | 10u;
  std::vector<u32> words = {w};
  for (int bit : {16, 0, 15}) words.push_back((w * 0x9E3779B1u ^ 1u << bit) * inv);
  for (u32 b = 1; b < 32768 && words.size() == 4; b++)
    if (screen((b << 17) * inv)) words.push_back((b << 17) * inv);
  ASSERT_EQ(words.size(), 5u);
  EXPECT_EQ(RefCache::bucket(words[0]), RefCache::bucket(words[1]));
  precise_cache_vs_model(words);
}

namespace {

// The coprocessor's saved section (its inner values).
std::vector<u8> *g_state_out;
void save_bytes(void *data, size_t size) {
  const u8 *b = (const u8 *)data;
  g_state_out->insert(g_state_out->end(), b, b + size);
}
std::vector<u8> state_bytes() {
  std::vector<u8> v;
  g_state_out = &v;
  gte_state(save_bytes, 0);
  return v;
}
u32 state_seq() {
  std::vector<u8> v = state_bytes();
  u32 seq;
  memcpy(&seq, v.data() + v.size() - 4, 4);
  return seq;
}

// Runs the command once through the plain path and once through the lane
// form from the same registers; the first difference found, or "".
// known: the vertices' sources, as a load from memory gives them (their
// identities then differ between the two runs and are not compared).
std::string lanes_vs_plain(u32 word, bool known = false) {
  u32 d0[32], c0[32];
  u32 counted[2];
  f32 hproj[2];
  memcpy(d0, zel_mach->gte.data, sizeof d0);
  memcpy(c0, zel_mach->gte.ctrl, sizeof c0);
  u32 out[2][64];
  std::vector<u8> state[2];
  PreciseCandidate got[2][3];
  int found[2][3];
  for (int form = 0; form < 2; form++) {
    memcpy(zel_mach->gte.data, d0, sizeof d0);
    memcpy(zel_mach->gte.ctrl, c0, sizeof c0);
    gte_use_lanes(form);
    const u32 seq = state_seq(), known0 = gte_rtp_known;
    gte_hproj = -1;
    if (known)
      for (int r = 0; r < 6; r += 2) gte_vsrc(r, 0x80100000u + r * 4);
    gte_command(word);
    counted[form] = gte_rtp_known - known0;
    hproj[form] = gte_hproj;
    state[form] = state_bytes();
    // The store counter: as many stores by each form.
    const u32 stores = state_seq() - seq;
    memcpy(state[form].data() + state[form].size() - 4, &stores, 4);
    memcpy(out[form], zel_mach->gte.data, 128);
    memcpy(out[form] + 32, zel_mach->gte.ctrl, 128);
    // The newest precise projection under each screen word: the one this
    // run stored there (sources unknown, so the second run replaces it).
    for (int n = 0; n < 3; n++) {
      PreciseCandidate all[8];
      found[form][n] = gte_precise_all(zel_mach->gte.data[12 + n], all);
      if (found[form][n]) got[form][n] = all[0];
      // New identities: entries of no depth pile up instead of replacing.
      if (known) got[form][n].identity = 0, found[form][n] = found[form][n] > 0;
    }
  }
  gte_use_lanes(1);
  std::string diff;
  for (int i = 0; i < 64; i++)
    if (out[0][i] != out[1][i]) diff += (i < 32 ? " d" : " c") + std::to_string(i & 31);
  if (state[0] != state[1]) diff += " saved-state";
  if (counted[0] != counted[1] || hproj[0] != hproj[1]) diff += " counters";
  for (int n = 0; n < 3; n++)
    if (found[0][n] != found[1][n] ||
        (found[0][n] && !same_candidate(got[0][n], got[1][n])))
      diff += " precise" + std::to_string(n);
  return diff;
}

}  // namespace

// RTPT's three vertices computed side by side against the step-by-step
// path: random cameras and vertices near the tests' edges (16-bit fields,
// screen and depth limits, IR3 past 0x7FFF, division overflow, sz = 0, the
// 2^30 translation), then every depth from 0 to 0xFFFF under a few H.
TEST(Gte, LaneFormMatchesPlainPath) {
  XorShift next{0x6A09E667F3BCC908ull};
  static const u32 kEdges[] = {0x8000, 0x7FFF, 0xFFFF, 0, 1, 0x80008000u, 0x7FFF7FFFu, 0x40000000u, 0x3FFFFFFFu,
                               0xC0000000u, 0xBFFFFFFFu, 0x10000, 0xFFFF0000u};
  auto pick = [&](u32 range) {
    if (next() & 7) return (u32)((s32)(next() % (2 * range)) - (s32)range);
    return kEdges[next() % (sizeof kEdges / sizeof kEdges[0])];
  };
  zel_mach->vblank_count = 500;
  int failures = 0;
  for (int iter = 0; iter < 40000 && failures < 5; iter++) {
    for (int r = 0; r < 6; r += 2) {
      gte_write_data(r, (pick(4000) & 0xFFFF) | pick(4000) << 16);
      gte_write_data(r + 1, pick(4000));
    }
    for (int r : {0, 1, 2, 3, 4}) gte_write_ctrl(r, (pick(0x1800) & 0xFFFF) | pick(0x1800) << 16);
    gte_write_ctrl(5, pick(3000));
    gte_write_ctrl(6, pick(3000));
    // Depths around the division limit and past 0x7FFF.
    gte_write_ctrl(7, (next() & 3) ? pick(20000) + 20000 : pick(0x10000));
    gte_write_ctrl(24, pick(500) << 16 | (next() & 0xFFFF));
    gte_write_ctrl(25, pick(400) << 16 | (next() & 0xFFFF));
    gte_write_ctrl(26, (next() & 3) ? 100 + next() % 1500 : pick(0x10000));
    gte_write_ctrl(27, pick(0x100));
    gte_write_ctrl(28, (next() & 3) ? 0x1400000 : next());
    const u32 word = 0x30 | (next() & 1) << 19 | (next() & 1) << 10;
    const std::string diff = lanes_vs_plain(word, next() & 1);
    if (!diff.empty()) {
      failures++;
      ADD_FAILURE() << "iteration " << iter << " word " << std::hex << word << ":" << diff;
    }
  }
  // Identity matrix, depth = translation + VZ: every depth from -0x10000 to
  // 0x1FFFF under odd and even H, then each depth with H = 2 x depth - 1,
  // the division's last quotient (which now and then rounds past 0x1FFFF).
  for (int r = 0; r < 8; r++) gte_write_ctrl(r, 0);
  gte_write_ctrl(0, 0x1000);
  gte_write_ctrl(2, 0x1000);
  gte_write_ctrl(4, 0x1000);
  gte_write_ctrl(24, 160 << 16);
  gte_write_ctrl(25, 120 << 16);
  struct {
    s32 h, base;
  } passes[] = {{0, 0x8000},      {1, 0x8000},      {2, 0x8000},      {0x155, 0x8000}, {0x156, -0x8000},
                {0x7FFF, 0x8000}, {0x8000, 0x8000}, {0xFFFE, 0x8000}, {0xFFFF, 0x18000}, {-1, 0}};
  for (const auto &pass : passes) {
    const bool edge = pass.h < 0;
    for (u32 z = 0; z < (edge ? 0x8001u : 0x10000u) && failures < 10; z += edge ? 1 : 3) {
      gte_write_ctrl(26, edge ? 2 * z - 1 : (u32)pass.h);
      gte_write_ctrl(7, edge ? z : (u32)pass.base);
      for (u32 n = 0; n < 3; n++) {
        gte_write_data(2 * n, (u32)(n * 37 + z % 200) | (u32)(z % 300) << 16);
        gte_write_data(2 * n + 1, edge ? n : (z + n - 0x8000) & 0xFFFF);
      }
      const u32 word = 0x80030 | (z & 1) << 10;
      const std::string diff = lanes_vs_plain(word);
      if (!diff.empty()) {
        failures++;
        ADD_FAILURE() << "H " << std::hex << (edge ? 2 * z - 1 : (u32)pass.h) << " depth " << z << ":" << diff;
      }
    }
  }
}

// A projection's store is seen at once by each reader alone and counted by a
// save made right after the command; a load right after drops it.
TEST(Gte, PreciseStoreSeenByEveryReader) {
  for (int reader = 0; reader < 4; reader++) {
    for (int i = 0; i < 32; i++) gte_write_ctrl(i, 0);
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(7, 1000);
    gte_write_ctrl(26, 1000);
    for (int n = 0; n < 3; n++) {
      gte_write_data(2 * n, (u32)(40 * n + 7 * reader) | (u32)(11 * reader) << 16);
      gte_write_data(2 * n + 1, 0);
    }
    const u32 seq = state_seq();
    gte_command(0x80030);
    const u32 word = zel_mach->gte.data[12 + reader];
    PreciseCandidate all[8];
    f32 x = 0, y, depth;
    u32 id;
    // Vertex n lands on (47 n, 11 n): H equals the depth.
    if (reader == 0) {
      EXPECT_EQ(gte_precise(word, &x, &y, &depth, &id), 1);
      EXPECT_EQ(x, 0.0f);
    } else if (reader == 1) {
      ASSERT_GE(gte_precise_all(word, all), 1);
      EXPECT_EQ(all[0].x, 47.0f);
      EXPECT_EQ(all[0].y, 11.0f);
    } else if (reader == 2) {
      EXPECT_EQ(state_seq() - seq, 3u);
    } else {
      // A load made right after empties the cache of them.
      g_state_seq = 0;
      gte_state(load_seq, 1);
      EXPECT_EQ(gte_precise_all(word, all), 0);
    }
  }
}

// The cache kept by a thread of its own against the cache kept by the
// commands: long runs of projections between reads (so that many pages of
// records wait for the keeper when a reader comes), saves, a load while pages
// are waiting, fields and frames passing; every answer and every saved byte
// must be the same.
TEST(Gte, KeeperThreadKeepsTheSameCache) {
  std::vector<u32> seen[2];
  for (int mode = 0; mode < 2; mode++) {
    gte_use_keeper(mode);
    precise_run_start(0);
    XorShift next{0x13198A2E03707344ull};
    std::vector<u32> words;
    auto read_all = [&] {
      for (u32 w : words) {
        PreciseCandidate c[8];
        const int n = gte_precise_all(w, c);
        seen[mode].push_back((u32)n);
        for (int i = 0; i < n; i++) {
          u32 v[6];
          memcpy(v, &c[i].x, 12);
          v[3] = c[i].identity;
          memcpy(v + 4, &c[i].view_x, 8);
          seen[mode].insert(seen[mode].end(), v, v + 6);
          seen[mode].push_back((u32)(u16)c[i].src_x | (u32)(u16)c[i].src_z << 16);
        }
      }
    };
    for (int step = 0; step < 40000; step++) {
      gte_write_ctrl(7, 900 + next() % 400);
      gte_write_ctrl(24, (next() % 64) << 16);
      gte_write_ctrl(25, (next() % 64) << 16);
      for (int n = 0; n < 3; n++) {
        gte_write_data(2 * n, (next() % 41 - 20) & 0xFFFF);
        gte_write_data(2 * n + 1, next() % 41 - 20);
        if (next() % 4) gte_vsrc(2 * n, 0x80100000u + next() % 64 * 8);
      }
      const u32 flags = (next() & 1) << 19 | (next() & 1) << 10;
      gte_command((next() % 8 ? kRtpt : kRtps & ~(1u << 19)) | flags);
      if (words.size() < 48 && next() % 64 == 0) words.push_back(zel_mach->gte.data[14]);
      if (next() % 32 == 0) zel_mach->vblank_count++;
      if (next() % 256 == 0) gpu_flips++;
      if (step % 1999 == 1998) read_all();
      if (step % 7001 == 7000) {
        const std::vector<u8> b = state_bytes();
        seen[mode].insert(seen[mode].end(), b.begin(), b.end());
      }
      if (step == 25000) {
        g_state_seq = 5;
        gte_state(load_seq, 1);
      }
    }
    read_all();
    const std::vector<u8> b = state_bytes();
    seen[mode].insert(seen[mode].end(), b.begin(), b.end());
  }
  gte_use_keeper(1);
  ASSERT_GT(seen[0].size(), 1000u);
  EXPECT_TRUE(seen[0] == seen[1]);
}
