#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/machine.h"
#include "devices/mdec.h"
#include "mdec_matrix.h"
#include "seeded.h"

namespace {

const int ZIGZAG[64] = {0,  1,  5,  6,  14, 15, 27, 28, 2,  4,  7,  13, 16, 26, 29, 42,
                        3,  8,  12, 17, 25, 30, 41, 43, 9,  11, 18, 24, 31, 40, 44, 53,
                        10, 19, 23, 32, 39, 45, 52, 54, 20, 22, 33, 38, 46, 51, 55, 60,
                        21, 34, 37, 47, 50, 56, 59, 61, 35, 36, 48, 49, 57, 58, 62, 63};

// Float inverse DCT of raster-ordered coefficients, clamped like the decoder.
void ref_idct(const double coef[64], double out[64]) {
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      double s = 0;
      for (int v = 0; v < 8; v++)
        for (int u = 0; u < 8; u++) {
          double au = u ? 0.5 : std::sqrt(1.0 / 8), av = v ? 0.5 : std::sqrt(1.0 / 8);
          s += au * av * coef[8 * v + u] * std::cos((2 * x + 1) * u * M_PI / 16) * std::cos((2 * y + 1) * v * M_PI / 16);
        }
      out[8 * y + x] = std::fmin(127, std::fmax(-128, s));
    }
}

void send(u32 w) { mdec_write(0, w); }

void send_halfwords(std::vector<u16> h) {
  if (h.size() & 1) h.push_back(0xFE00);
  for (size_t i = 0; i < h.size(); i += 2) send(h[i] | (u32)h[i + 1] << 16);
}

void load_tables(const u8 *y, const u8 *uv) {
  send(0x40000001);
  for (int i = 0; i < 64; i += 4) send(y[i] | y[i + 1] << 8 | y[i + 2] << 16 | (u32)y[i + 3] << 24);
  for (int i = 0; i < 64; i += 4) send(uv[i] | uv[i + 1] << 8 | uv[i + 2] << 16 | (u32)uv[i + 3] << 24);
  std::vector<s16> m = dct_matrix();
  send(0x60000000);
  for (int i = 0; i < 64; i += 2) send((u16)m[i] | (u32)(u16)m[i + 1] << 16);
}

void flat_tables() {
  u8 one[64];
  memset(one, 1, 64);
  load_tables(one, one);
}

u16 hw(int q, int v) { return (u16)(q << 10 | (v & 0x3FF)); }

std::vector<u32> drain() {
  std::vector<u32> o;
  while (!(mdec_read(1) & 0x80000000u)) o.push_back(mdec_read(0));
  return o;
}

// Decodes one block through the decoder's own tables (already loaded).
std::vector<s16> block(const std::vector<u16> &h, const u8 *table) {
  std::vector<s16> out(64);
  u32 pos = 0;
  EXPECT_EQ(mdec_rl_block(out.data(), h.data(), (u32)h.size(), &pos, table), 1);
  // A block that reached coefficient 63 ends there: an end code after it is
  // left to the next block, which skips it.
  EXPECT_LE(pos, h.size());
  for (size_t i = pos; i < h.size(); i++) EXPECT_EQ(h[i], 0xFE00) << "halfword " << i << " left unread";
  return out;
}

void expect_near_ref(const std::vector<s16> &got, const double coef[64], const char *what) {
  double ref[64];
  ref_idct(coef, ref);
  for (int i = 0; i < 64; i++) EXPECT_NEAR(got[i], std::round(ref[i]), 1.0) << what << " at " << i;
}

}  // namespace

TEST(Mdec, IdctMatchesFloatReference) {
  mdec_reset();
  flat_tables();
  u8 one[64];
  memset(one, 1, 64);
  Rng rng{12345};
  double worst = 0;
  for (int t = 0; t < 200; t++) {
    double coef[64] = {0};
    std::vector<u16> h;
    // q = 8 with a table of 1 multiplies each value exactly by one.
    u32 seed = rng.next();
    int dc = (int)(seed % 600) - 300;
    h.push_back(hw(8, dc));
    coef[0] = dc;
    int k = 0;
    for (;;) {
      seed = rng.next();
      int run = (int)(seed % 6);
      if (k + run + 1 > 63) break;
      k += run + 1;
      int v = (int)((seed >> 8) % 401) - 200;
      h.push_back(hw(run, v));
      coef[0] = dc;
      // Find raster position of zigzag index k.
      for (int r = 0; r < 64; r++)
        if (ZIGZAG[r] == k) coef[r] = (8 * v + 4) / 8;
    }
    h.push_back(0xFE00);
    std::vector<s16> got = block(h, one);
    double ref[64];
    ref_idct(coef, ref);
    for (int i = 0; i < 64; i++) worst = std::fmax(worst, std::fabs(got[i] - std::round(ref[i])));
  }
  // Integer intermediates make a little more than one unit of error possible
  // against the exact value, never more than one against its rounding.
  EXPECT_LE(worst, 1.0);
}

TEST(Mdec, CoefficientPlacementAndQuantisation) {
  mdec_reset();
  flat_tables();
  u8 tab[64];
  for (int i = 0; i < 64; i++) tab[i] = (u8)(i + 2);
  struct Case {
    const char *what;
    std::vector<u16> h;
    std::vector<std::pair<int, double>> coef;  // raster position, value
  } cases[] = {
      // q = 0: values doubled and stored at raster positions, no zigzag
      {"unquantised", {hw(0, 5), hw(1, 3), 0xFE00}, {{0, 10}, {2, 6}}},
      // zigzag index 2 is raster 8; (q x v x table + 4) / 8 rounds toward zero
      {"zigzag", {hw(3, 7), hw(1, -13), 0xFE00}, {{0, 14}, {8, (3 * -13 * 4 + 4) / 8}}},
      {"clamped", {hw(63, 511), hw(0, 511), 0xFE00}, {{0, 1022}, {1, 1023}}},
      {"clamped low", {hw(1, -512), hw(0, -1), hw(61, 0), 0xFE00}, {{0, -1024}, {1, 0}}},
  };
  for (const Case &c : cases) {
    double coef[64] = {0};
    for (auto [p, v] : c.coef) coef[p] = v;
    expect_near_ref(block(c.h, tab), coef, c.what);
  }
  // The input ending inside a block fails without moving the position.
  std::vector<u16> cut = {0xFE00, hw(1, 5), hw(0, 1)};
  s16 out[64];
  u32 pos = 0;
  EXPECT_EQ(mdec_rl_block(out, cut.data(), 3, &pos, tab), 0);
  EXPECT_EQ(pos, 0u);
}

TEST(Mdec, BlockFilledToTheLastCoefficientNeedsNoEndCode) {
  mdec_reset();
  u8 tab[64];
  for (int i = 0; i < 64; i++) tab[i] = (u8)(3 + i % 5);
  load_tables(tab, tab);
  // Each block gives all 64 coefficients (runs of 0), with varied values.
  auto full = [](int seed) {
    std::vector<u16> h = {hw(2, seed)};
    for (int k = 1; k < 64; k++) h.push_back(hw(0, ((k * 7 + seed) % 41) - 20));
    return h;
  };
  // Some blocks also reach 63 through a run: coefficient 60, then a run of 2.
  auto jump = [](int seed) { return std::vector<u16>{hw(1, seed), hw(59, 9), hw(2, -7)}; };
  for (int depth : {1, 2}) {
    int blocks = depth == 2 ? 12 : 3;  // two macroblocks, or three mono blocks
    std::vector<u16> with, without;
    for (int b = 0; b < blocks; b++) {
      std::vector<u16> h = b % 3 == 1 ? jump(b * 11) : full(b * 13);
      with.insert(with.end(), h.begin(), h.end());
      with.push_back(0xFE00);
      without.insert(without.end(), h.begin(), h.end());
    }
    std::vector<u32> out[2];
    for (int v = 0; v < 2; v++) {
      std::vector<u16> h = v ? without : with;
      if (h.size() & 1) h.push_back(0xFE00);
      send((depth == 2 ? 0x30000000u : 0x28000000u) | (u32)(h.size() / 2));
      send_halfwords(h);
      out[v] = drain();
    }
    ASSERT_EQ(out[0].size(), depth == 2 ? 384u : 48u) << "depth " << depth;
    EXPECT_EQ(out[1], out[0]) << "depth " << depth;
  }
  // The block ends on its last coefficient: the halfword after it is the
  // next block's first, even when the input stops right there.
  std::vector<u16> one = full(5);
  s16 a[64], b[64];
  u32 pos = 0;
  ASSERT_EQ(mdec_rl_block(a, one.data(), 64, &pos, tab), 1);
  EXPECT_EQ(pos, 64u);
  one.push_back(0xFE00);
  pos = 0;
  ASSERT_EQ(mdec_rl_block(b, one.data(), 65, &pos, tab), 1);
  EXPECT_EQ(memcmp(a, b, sizeof a), 0);
}

TEST(Mdec, OutputSizesAndGreyLevels) {
  struct Case {
    u32 depth_bits;
    size_t words;
    u32 word;  // every output word
  } cases[] = {
      {2u << 27, 192, 0x80808080},                // 24-bit
      {3u << 27, 128, 0x42104210},                // 15-bit: 128 >> 3 = 16 in each channel
      {(3u << 27) | (1u << 25), 128, 0xC210C210},  // bit 15 set
      {1u << 27, 16, 0x80808080},                 // 8-bit mono
      {0u << 27, 8, 0x88888888},                  // 4-bit mono
      {(2u << 27) | (1u << 26), 192, 0},          // signed: 0, 0, 0
  };
  for (const Case &c : cases) {
    mdec_reset();
    flat_tables();
    int blocks = (c.depth_bits >> 28) & 1 ? 6 : 1;
    std::vector<u16> h;
    for (int b = 0; b < blocks; b++) {
      h.push_back(0xFE00);  // padding between blocks is skipped
      h.push_back(hw(1, 0));
      h.push_back(0xFE00);
    }
    if (h.size() & 1) h.push_back(0xFE00);
    send(0x20000000 | c.depth_bits | (u32)(h.size() / 2));
    send_halfwords(h);
    std::vector<u32> o = drain();
    ASSERT_EQ(o.size(), c.words) << std::hex << c.depth_bits;
    for (u32 w : o) ASSERT_EQ(w, c.word) << std::hex << c.depth_bits;
  }
}

TEST(Mdec, ColourConversion) {
  mdec_reset();
  flat_tables();
  // A flat macroblock: Cr and Cb from their DC, Y = 0 everywhere.
  std::vector<u16> h = {hw(0, 20 * 4), 0xFE00, hw(0, -10 * 4), 0xFE00};
  for (int b = 0; b < 4; b++) h.insert(h.end(), {hw(0, 0), 0xFE00});
  send(0x30000000 | (u32)(h.size() / 2));
  send_halfwords(h);
  std::vector<u32> o = drain();
  ASSERT_EQ(o.size(), 192u);
  const u8 *px = (const u8 *)o.data();
  // DC x2 through the IDCT: flat value DC x 2 / 8.
  int cr = 20, cb = -10;
  int r = ((cr * 91881) >> 16) + 128, g = ((cb * -22524 - cr * 46811) >> 16) + 128, b = ((cb * 116130) >> 16) + 128;
  EXPECT_NEAR(px[0], r, 1);
  EXPECT_NEAR(px[1], g, 1);
  EXPECT_NEAR(px[2], b, 1);
  EXPECT_EQ(px[765], px[0]);
}

TEST(Mdec, StatusWord) {
  mdec_reset();
  // A decode of no words completes at once with nothing out.
  send(0x30000000);
  EXPECT_EQ(mdec_read(1), 0x80000000u | (0x30000000u >> 25 & 15) << 23 | 0xFFFF);
  // A two-word command waiting for its second word.
  send(0x30000002);
  send(0x12345678);
  u32 s = mdec_read(1);
  EXPECT_TRUE(s & (1u << 29));
  EXPECT_EQ(s & 0xFFFF, 0u);
  EXPECT_FALSE(s & (1u << 28));
  mdec_write(1, 0x40000000);
  EXPECT_TRUE(mdec_read(1) & (1u << 28));
  // Bit 31 of the control word aborts it.
  mdec_write(1, 0x80000000);
  s = mdec_read(1);
  EXPECT_FALSE(s & (1u << 29));
  EXPECT_EQ(s & 0xFFFF, 0xFFFFu);
  EXPECT_EQ(mdec_read(0), 0u);
}

TEST(Mdec, LateOutputDmaCompletesWithTheCommand) {
  mdec_reset();
  flat_tables();
  std::vector<u16> h;
  for (int b = 0; b < 2; b++) h.insert(h.end(), {hw(1, 0), 0xFE00});
  // Parameters in guest RAM, fed by channel 0 in two pieces.
  u32 words = (u32)h.size() / 2;
  memcpy(zel_mach->ram + 0x1000, h.data(), h.size() * 2);
  memset(zel_mach->ram + 0x8000, 0, 256);
  zel_mach->dma_chcr[1] = 0x01000200;
  mdec_write(1, 0x60000000);
  send(0x28000000 | words);  // 8-bit mono, two blocks
  mdec_dma_in(0x1000, 1);
  EXPECT_EQ(mdec_dma_out(0x8000, 0x00020010), 0);  // 32 words asked before they exist
  EXPECT_TRUE(mdec_read(1) & (1u << 28));
  mdec_dma_in(0x1004, words - 1);
  EXPECT_EQ(zel_mach->dma_chcr[1] & (1u << 24), 0u);  // completed by the command
  for (int i = 0; i < 128; i++) ASSERT_EQ(zel_mach->ram[0x8000 + i], 0x80) << i;
  EXPECT_TRUE(mdec_read(1) & 0x80000000u);
}

namespace {
std::vector<u8> st;
size_t st_pos;
void grab(void *d, size_t n) { st.insert(st.end(), (u8 *)d, (u8 *)d + n); }
void feed(void *d, size_t n) {
  memcpy(d, st.data() + st_pos, n);
  st_pos += n;
}
}  // namespace

TEST(Mdec, QuickSaveRoundTripAndDamagedCounts) {
  mdec_reset();
  flat_tables();
  send(0x28000002);
  send_halfwords({hw(1, 0), 0xFE00, hw(1, 0), 0xFE00});
  send(0x28000003);
  send(hw(1, 0) | 0xFE000000u);
  st.clear();
  mdec_state(grab, 0);
  ASSERT_EQ(st.size(), 256u + 40 + 4 + 0);  // one word collected, output emptied
  std::vector<u8> saved = st;
  mdec_reset();
  st_pos = 0;
  mdec_state(feed, 1);
  send(hw(1, 0) | 0xFE000000u);
  send(0);
  EXPECT_EQ(drain().size(), 32u);
  // Counts past any sane size, or read past the output: nothing is read.
  for (int field : {7, 9}) {  // in_len, out_pos
    st = saved;
    u32 bad = 0x7FFFFFFF;
    memcpy(st.data() + 256 + 4 * (field - 4), &bad, 4);
    st_pos = 0;
    mdec_state(feed, 1);
    EXPECT_EQ(st_pos, 296u);
    u32 s = mdec_read(1);
    EXPECT_TRUE(s & 0x80000000u);
    EXPECT_FALSE(s & (1u << 29));
    EXPECT_EQ(mdec_read(0), 0u);
  }
}
