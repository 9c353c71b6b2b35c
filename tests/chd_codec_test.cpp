// The three hunk decoders against streams written by the real encoders.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/flac.h"
#include "devices/inflate.h"
#include "devices/lzma.h"

namespace {

std::vector<u8> slurp(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<u8>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Made at build time (tests/guest/chd).
const std::string &fixtures() {
  static const std::string dir = ZEL_BINARY_DIR "/tests/discs/codecs";
  return dir;
}

// Decodes with a guard zone after the output so a write past the asked size
// shows up as changed guard bytes.
int run(const std::string &codec, const std::vector<u8> &in, std::vector<u8> &out, u32 size) {
  out.assign(size + 64, 0xA5);
  int ok;
  if (codec == "inflate") ok = inflate_raw(in.data(), (u32)in.size(), out.data(), size) == size;
  else if (codec == "lzma") ok = lzma_raw(in.data(), (u32)in.size(), out.data(), size);
  else ok = flac_decode(in.data(), (u32)in.size(), out.data(), size / 4);
  for (u32 i = size; i < size + 64; i++)
    if (out[i] != 0xA5) return -1;
  out.resize(size);
  return ok;
}

TEST(ChdCodecs, RealEncoderStreams) {
  const std::string &dir = fixtures();
  std::ifstream man(dir + "/manifest.txt");
  std::string line;
  int count = 0;
  while (std::getline(man, line)) {
    std::istringstream ls(line);
    std::string name, codec;
    u32 size;
    int ok;
    ls >> name >> codec >> size >> ok;
    std::vector<u8> in = slurp(dir + "/" + name + ".in"), want = slurp(dir + "/" + name + ".out"), got;
    int r = run(codec, in, got, size);
    EXPECT_NE(r, -1) << name << ": wrote past the output";
    EXPECT_EQ(r, ok) << name;
    if (ok && r == 1) {
      EXPECT_TRUE(got == want) << name << ": wrong bytes";
    }
    count++;
  }
  EXPECT_GT(count, 100);
}

// Every truncation and many single-byte changes of real streams decode or
// fail cleanly, never past the output (the sanitizer build catches reads).
TEST(ChdCodecs, DamagedStreamsStayInBounds) {
  const std::string &dir = fixtures();
  const char *names[][2] = {{"z_sectors_l6", "inflate"}, {"lz_sectors_p6", "lzma"}, {"fl_sine_5b1152", "flac"}, {"fl_wasted_8b4608", "flac"},
                            {"fl_noise_0", "flac"}, {"z_text_fixed", "inflate"}, {"lz_text_xz", "lzma"}};
  for (auto &n : names) {
    std::vector<u8> in = slurp(dir + "/" + n[0] + ".in"), want = slurp(dir + "/" + n[0] + ".out"), got;
    ASSERT_FALSE(in.empty()) << n[0];
    u32 size = (u32)want.size();
    for (u32 cut = 0; cut < in.size(); cut += 1 + (u32)in.size() / 97) {
      std::vector<u8> part(in.begin(), in.begin() + cut);
      EXPECT_NE(run(n[1], part, got, size), -1) << n[0] << " cut " << cut;
    }
    u32 seed = 12345;
    for (int k = 0; k < 300; k++) {
      std::vector<u8> bad = in;
      seed = seed * 1103515245 + 12345;
      bad[(seed >> 8) % bad.size()] ^= (u8)(1 + (seed >> 24) % 255);
      EXPECT_NE(run(n[1], bad, got, size), -1) << n[0] << " change " << k;
    }
  }
}

std::vector<u8> stored_block(const std::vector<u8> &data, bool good_nlen) {
  u32 n = (u32)data.size(), nlen = good_nlen ? ~n : 0x1234;
  std::vector<u8> s(5 + n);
  s[0] = 0x01;  // final stored block
  s[1] = (u8)n;
  s[2] = (u8)(n >> 8);
  s[3] = (u8)nlen;
  s[4] = (u8)(nlen >> 8);
  std::copy(data.begin(), data.end(), s.begin() + 5);
  return s;
}

TEST(ChdCodecs, InflateStoredBlockAndLimits) {
  std::vector<u8> data(18816);
  for (size_t i = 0; i < data.size(); i++) data[i] = (u8)(i * 7 + (i >> 9));
  std::vector<u8> out(data.size() + 1);
  for (bool nlen : {true, false}) {
    std::vector<u8> s = stored_block(data, nlen);
    ASSERT_EQ(inflate_raw(s.data(), (u32)s.size(), out.data(), 18816), 18816u);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
    // More output than the limit is a fault, not a cut.
    EXPECT_EQ(inflate_raw(s.data(), (u32)s.size(), out.data(), 18815), 0u);
    // The stored block lacks its last byte.
    EXPECT_EQ(inflate_raw(s.data(), (u32)s.size() - 1, out.data(), 18816), 0u);
  }
  // A stream of 18,815 bytes where 18,816 are room: the count tells.
  std::vector<u8> shorter(data.begin(), data.end() - 1);
  std::vector<u8> s = stored_block(shorter, true);
  EXPECT_EQ(inflate_raw(s.data(), (u32)s.size(), out.data(), 18816), 18815u);
  // Block type 3 is reserved.
  u8 bad[] = {0x07, 0, 0, 0};
  EXPECT_EQ(inflate_raw(bad, 4, out.data(), 100), 0u);
}

TEST(ChdCodecs, InflateRefusesOutOfRangeCodes) {
  u8 out[64];
  // Fixed codes: literal/length symbol 286 (11000110, 8 bits) is not a symbol.
  // Bits least significant first: BFINAL 1, BTYPE 01, then the code's bits
  // from its most significant one.
  auto fixed_with = [](u32 code, int len) {
    std::vector<u8> s(8, 0);
    u32 pos = 0;
    auto put = [&](u32 v, int n) {
      for (int i = 0; i < n; i++, pos++) s[pos >> 3] |= (u8)(((v >> i) & 1) << (pos & 7));
    };
    put(1, 1);
    put(1, 2);
    for (int i = len - 1; i >= 0; i--) put((code >> i) & 1, 1);
    return s;
  };
  std::vector<u8> s = fixed_with(0xC6, 8);  // symbol 286
  EXPECT_EQ(inflate_raw(s.data(), (u32)s.size(), out, 64), 0u);
  s = fixed_with(0xC7, 8);  // symbol 287
  EXPECT_EQ(inflate_raw(s.data(), (u32)s.size(), out, 64), 0u);
  // A literal then length 3 at distance 30 (code 11110): not a distance.
  s.assign(8, 0);
  u32 pos = 0;
  auto put = [&](u32 v, int n) {
    for (int i = 0; i < n; i++, pos++) s[pos >> 3] |= (u8)(((v >> i) & 1) << (pos & 7));
  };
  auto code = [&](u32 c, int n) {
    for (int i = n - 1; i >= 0; i--) put((c >> i) & 1, 1);
  };
  put(1, 1);
  put(1, 2);
  code(0x30 + 'a', 8);
  code(1, 7);  // symbol 257, length 3
  code(30, 5);
  EXPECT_EQ(inflate_raw(s.data(), (u32)s.size(), out, 64), 0u);
}

TEST(ChdCodecs, LzmaRefusesBadStarts) {
  u8 out[32];
  // Fewer than the five starting bytes.
  u8 tiny[4] = {0, 0, 0, 0};
  EXPECT_EQ(lzma_raw(tiny, 4, out, 0), 0);
  EXPECT_EQ(lzma_raw(tiny, 4, out, 10), 0);
  u8 five[5] = {0, 0, 0, 0, 0};
  EXPECT_EQ(lzma_raw(five, 5, out, 0), 1);
  // A code just above the first match bound, below the rep bound: the first
  // symbol is a match, which points before the output.
  u8 match_first[16] = {0, 0x80, 0, 0, 0};
  EXPECT_EQ(lzma_raw(match_first, sizeof match_first, out, 10), 0);
  // The top code: a rep match as first symbol.
  u8 rep_first[16] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(lzma_raw(rep_first, sizeof rep_first, out, 10), 0);
}


// Hand-made FLAC frames: a writer of bits, most significant first.
struct FlacFrame {
  std::vector<u8> b;
  u32 pos = 0;
  void put(u32 v, int n) {
    for (int i = n - 1; i >= 0; i--, pos++) {
      if ((pos >> 3) >= b.size()) b.push_back(0);
      b[pos >> 3] |= (u8)(((v >> i) & 1) << (7 - (pos & 7)));
    }
  }
  // Stereo, 192 samples of 16 bits, left and right coded apart.
  FlacFrame() {
    put(0x3FFE, 14);
    put(0, 2);
    put(1, 4);  // 192 samples
    put(9, 4);
    put(1, 4);  // left, right
    put(4, 3);  // 16 bits
    put(0, 1);
    put(0, 8);  // frame number
    put(0, 8);  // CRC-8, not checked
  }
  void constant(s32 v) {
    put(0, 8);
    put((u32)v & 0xFFFF, 16);
  }
  std::vector<u8> end() {
    pos = (pos + 7) & ~7u;
    put(0, 16);
    return b;
  }
};

TEST(ChdCodecs, FlacChecksSubframeFieldsBeforeUse) {
  std::vector<u8> out(192 * 4);
  auto decode = [&](const std::vector<u8> &f) { return flac_decode(f.data(), (u32)f.size(), out.data(), 192); };
  FlacFrame ok;
  ok.constant(-2);
  ok.constant(0x1234);
  ASSERT_EQ(decode(ok.end()), 1);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xFE);
  EXPECT_EQ(out[766], 0x12);
  EXPECT_EQ(out[767], 0x34);

  // Sixteen wasted bits leave no width for a 16-bit sample.
  FlacFrame wasted;
  wasted.put(0, 7);
  wasted.put(1, 1);
  wasted.put(1, 16);  // unary 15 zeros then a one: k = 16
  wasted.put(0, 16);
  wasted.constant(0);
  EXPECT_EQ(decode(wasted.end()), 0);

  // A linear predictor with a negative shift.
  FlacFrame lpc;
  lpc.put(0, 1);
  lpc.put(32, 6);  // order 1
  lpc.put(0, 1);
  lpc.put(0, 16);  // warm-up
  lpc.put(3, 4);   // precision 4
  lpc.put(0x1F, 5);  // shift -1
  lpc.put(1, 4);
  lpc.put(0, 2);
  lpc.put(0, 4);
  lpc.put(15, 4);  // escaped partition
  lpc.put(0, 5);
  lpc.constant(0);
  EXPECT_EQ(decode(lpc.end()), 0);

  // Partitions smaller than the predictor order, and 192 samples split in
  // 128 partitions.
  for (u32 porder : {6u, 7u}) {
    FlacFrame part;
    part.put(0, 1);
    part.put(12, 6);  // fixed, order 4
    part.put(0, 1);
    for (int i = 0; i < 4; i++) part.put(0, 16);
    part.put(0, 2);
    part.put(porder, 4);
    for (int i = 0; i < 200; i++) part.put(0xF0, 8);
    EXPECT_EQ(decode(part.end()), 0) << porder;
  }
}

}  // namespace
