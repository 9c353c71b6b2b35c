#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/machine.h"
#include "devices/spu.h"

namespace {

void w(u32 off, u16 v) { spu_write(0x1F801C00 + off, v); }
u16 r(u32 off) { return spu_read(0x1F801C00 + off); }

// One 16-byte ADPCM block; nibbles beyond the list are 0.
std::vector<u8> block(int shift, int filter, int flags, std::vector<int> nib) {
  std::vector<u8> b(16, 0);
  b[0] = (u8)(shift | filter << 4);
  b[1] = (u8)flags;
  for (size_t n = 0; n < nib.size(); n++) b[2 + n / 2] |= (u8)((nib[n] & 15) << ((n & 1) * 4));
  return b;
}

void upload(u32 addr, const std::vector<u8> &bytes) {
  w(0x1A6, (u16)(addr / 8));
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) w(0x1A8, (u16)(bytes[i] | bytes[i + 1] << 8));
}

// The quick-save section is the one window on a voice's decoded samples.
std::vector<u8> snap;
size_t snap_pos;
void grab(void *data, size_t size) {
  snap.insert(snap.end(), (u8 *)data, (u8 *)data + size);
}
void feed(void *data, size_t size) {
  memcpy(data, snap.data() + snap_pos, size);
  snap_pos += size;
}
const size_t VOICES_AT = 1024 + 524288 + 8;

std::vector<u8> save_state() {
  snap.clear();
  spu_state(grab, 0);
  return snap;
}
void load_state(const std::vector<u8> &s) {
  snap = s;
  snap_pos = 0;
  spu_state(feed, 1);
}
s16 voice_sample(const std::vector<u8> &s, int v, int n) {
  s16 x;
  memcpy(&x, s.data() + VOICES_AT + 96 * v + 12 + 2 * n, 2);
  return x;
}
s32 voice_i32(const std::vector<u8> &s, int v, int off) {
  s32 x;
  memcpy(&x, s.data() + VOICES_AT + 96 * v + off, 4);
  return x;
}

// Voice 0 at 0x1000 with pitch, ADSR and full volumes; the main volume and
// output switched on.
void voice0(u16 pitch, u16 adsr_lo, u16 adsr_hi) {
  w(0x0, 0x3FFF);
  w(0x2, 0x3FFF);
  w(0x4, pitch);
  w(0x6, 0x1000 / 8);
  w(0x8, adsr_lo);
  w(0xA, adsr_hi);
  w(0x180, 0x3FFF);
  w(0x182, 0x3FFF);
  w(0x1AA, 0x4000);
}

std::vector<s16> pull_all() {
  std::vector<s16> out(2 * 20000);
  int n = spu_out_pull(out.data(), 20000);
  out.resize(2 * n);
  return out;
}

}  // namespace

TEST(SpuRing, CdRingKeepsOrderAndDropsWhenFull) {
  spu_reset();
  for (int i = 0; i < 32768 + 5; i++) spu_cd_push(i, -i);
  EXPECT_EQ(spu_cd_fill(), 32768);
  s16 fr[2];
  s16 buf[4][2];
  SampleRing q = {buf, 4, 0xFFFFFFFEu, 0xFFFFFFFEu};  // counters wrap freely
  for (int i = 0; i < 6; i++) EXPECT_EQ(spu_ring_push(&q, 40000 + i, i), i < 4);
  for (int i = 0; i < 4; i++) {
    ASSERT_EQ(spu_ring_pop(&q, fr), 1);
    EXPECT_EQ(fr[0], (s16)(40000 + i));  // stored as signed 16 bits
    EXPECT_EQ(fr[1], i);
  }
  EXPECT_EQ(spu_ring_pop(&q, fr), 0);
  spu_reset();
  EXPECT_EQ(spu_cd_fill(), 0);
}

TEST(Spu, AdpcmFiltersAndShifts) {
  struct Case {
    int shift, filter;
    std::vector<int> nib;
    std::vector<int> want;
  } cases[] = {
      {0, 0, {7, 8, 1, 15}, {0x7000, -0x8000, 0x1000, -0x1000}},
      {12, 0, {7, 8}, {7, -8}},
      {13, 0, {8}, {-64}},  // shifts 13-15 act as 9
      {0, 1, {1, 0, 0}, {4096, 3840, 3600}},
      {0, 2, {1, 0, 0}, {4096, 7360, 9897}},
      {0, 7, {1, 0}, {4096, 7808}},  // filters above 4 act as 4
      {0, 1, {7, 7}, {28672, 32767}},  // clamped
  };
  for (const Case &c : cases) {
    spu_reset();
    upload(0x1000, block(c.shift, c.filter, 0, c.nib));
    voice0(0x1000, 0x000F, 0);
    w(0x188, 1);
    spu_tick();
    std::vector<u8> s = save_state();
    for (size_t n = 0; n < c.want.size(); n++)
      EXPECT_EQ(voice_sample(s, 0, (int)n), c.want[n]) << "shift " << c.shift << " filter " << c.filter << " n " << n;
  }
}

TEST(Spu, AdpcmHistoryCarriesIntoNextBlock) {
  spu_reset();
  std::vector<u8> b = block(0, 0, 0, {});
  b[15] = 0x10;  // last sample 0x1000
  std::vector<u8> b2 = block(0, 1, 0, {});
  b.insert(b.end(), b2.begin(), b2.end());
  upload(0x1000, b);
  voice0(0x3FFF, 0x000F, 0);
  w(0x188, 1);
  for (int i = 0; i < 8; i++) spu_tick();  // 8 x 0x3FFF passes 28 samples
  std::vector<u8> s = save_state();
  EXPECT_EQ(voice_i32(s, 0, 0), 0x1010);
  EXPECT_EQ(voice_sample(s, 0, 0), 3840);  // 0x1000 x 60/64
}

TEST(Spu, MixedOutputAndInterpolation) {
  spu_reset();
  std::vector<u8> blk = block(0, 0, 0, std::vector<int>(28, 4));  // every sample 0x4000
  upload(0x1000, blk);
  voice0(0x0800, 0x000F, 0);  // fastest attack, half pitch
  w(0x188, 1);
  for (int i = 0; i < 5; i++) spu_tick();
  std::vector<s16> o = pull_all();
  ASSERT_EQ(o.size(), 10u);
  // First frame interpolates from the cleared previous sample at position 0.
  EXPECT_EQ(o[0], 0);
  // Second: halfway between 0 and 0x4000, at level 2 x 14336.
  int v = (8192 * 28672) >> 15;
  EXPECT_EQ(o[2], (((v * 32766) >> 15) * 32766) >> 15);
  // Attack reached full level on the third sample; pitch has reached sample 1.
  EXPECT_EQ(o[6], 16381);
  EXPECT_EQ(o[7], 16381);
  EXPECT_EQ(r(0xC), 0x7FFF);
}

TEST(Spu, EnvelopeTiming) {
  struct Case {
    const char *what;
    u16 lo, hi;
    std::vector<int> levels;  // +0xC after each tick
  } cases[] = {
      // attack shift 13 (period 2 samples... 4) step 3: base 4, a change every 4 samples from the first
      {"slow linear attack", (u16)(13 << 10 | 3 << 8 | 15), 0, {4, 4, 4, 4, 8, 8, 8, 8, 12}},
      {"linear attack", (u16)(0 << 10 | 15), 0, {14336, 28672, 0x7FFF, 0x7FFF}},
      // exponential: period 4 times longer from 0x6001 up
      {"exponential attack", (u16)(0x8000 | 15), 0, {14336, 28672, 28672, 28672, 28672, 0x7FFF}},
      // exponential decay at shift 0 halves the level; at or below sustain level 7
      // (0x4000) the next sample enters sustain, which falls by 5 a sample
      {"decay then sustain",
       (u16)(0 << 10 | 0 << 4 | 7),
       (u16)(0x4000 | 11 << 8 | 3 << 6),
       {14336, 28672, 0x7FFF, 16383, 16383, 16378, 16373}},
  };
  for (const Case &c : cases) {
    spu_reset();
    upload(0x1000, block(0, 0, 2, {}));
    voice0(0x1000, c.lo, c.hi);
    w(0x188, 1);
    for (size_t i = 0; i < c.levels.size(); i++) {
      spu_tick();
      EXPECT_EQ(r(0xC), c.levels[i]) << c.what << " tick " << i;
    }
  }
}

TEST(Spu, SustainLevelFifteenEndsDecayAtOnceAndReleaseStops) {
  spu_reset();
  upload(0x1000, block(0, 0, 2, {}));
  voice0(0x1000, 0x000F, 0x0000);  // linear release, shift 0
  w(0x188, 1);
  for (int i = 0; i < 6; i++) spu_tick();
  EXPECT_EQ(r(0xC), 0x7FFF);
  EXPECT_EQ(voice_i32(save_state(), 0, 80), 3);
  w(0x18C, 1);
  spu_tick();
  EXPECT_EQ(r(0xC), 0x7FFF - 16384);
  spu_tick();
  EXPECT_EQ(r(0xC), 0);
  EXPECT_EQ(voice_i32(save_state(), 0, 80), 0);
  // Key-off of a voice already off changes nothing.
  std::vector<u8> before = save_state();
  w(0x18C, 1);
  EXPECT_EQ(save_state(), before);
}

TEST(Spu, LoopFlagsAndEndx) {
  for (int last : {0x03, 0x01}) {
    spu_reset();
    std::vector<u8> b = block(0, 0, 0x04, {});
    std::vector<u8> b2 = block(0, 0, last, {});
    b.insert(b.end(), b2.begin(), b2.end());
    upload(0x1000, b);
    voice0(0x3FFF, 0x000F, 0);
    w(0x188, 1);
    int passes = 0;
    u32 prev = 0x1000;
    for (int i = 0; i < 200; i++) {
      spu_tick();
      u32 blk = (u32)voice_i32(save_state(), 0, 0);
      if (blk == 0x1000 && prev == 0x1010) passes++;
      prev = blk;
    }
    EXPECT_EQ(r(0x19C) & 1, 1);
    EXPECT_EQ(r(0xE), 0x1000 / 8);  // the loop-start flag set the loop address
    if (last == 0x03) {
      EXPECT_EQ(passes, 14);  // 200 samples, two blocks every 14
      EXPECT_EQ(r(0xC), 0x7FFF);
    } else {
      EXPECT_EQ(passes, 1);
      EXPECT_EQ(r(0xC), 0);
      EXPECT_EQ(voice_i32(save_state(), 0, 80), 0);
      EXPECT_EQ(voice_i32(save_state(), 0, 84), 0);
    }
  }
  // Key-on clears the voice's end bit.
  w(0x188, 1);
  EXPECT_EQ(r(0x19C) & 1, 0);
}

TEST(Spu, PitchIsCappedAt3FFF) {
  for (u16 pitch : {(u16)0x1000, (u16)0x3FFF, (u16)0x4000, (u16)0xFFFF}) {
    spu_reset();
    upload(0x1000, block(0, 0, 0, {}));
    voice0(pitch, 0x000F, 0);
    w(0x188, 1);
    spu_tick();
    spu_tick();
    u32 want = 2u * (pitch < 0x3FFF ? pitch : 0x3FFF);
    EXPECT_EQ((u32)voice_i32(save_state(), 0, 8), want) << pitch;
  }
}

TEST(Spu, InterruptOncePerArming) {
  spu_reset();
  zel_mach->i_stat = 0;
  std::vector<u32> words(64, 0x11223344);
  memcpy(zel_mach->ram + 0x10000, words.data(), 256);
  w(0x1A4, 0x2040 / 8);  // block 0x2040-0x204F
  w(0x1AA, 0x0040);
  w(0x1A6, 0x2000 / 8);
  spu_dma(0x10000, 0x00100004, 0x01000201);  // 64 words: 0x2000-0x20FF
  EXPECT_EQ(zel_mach->i_stat, 1u << 9);
  EXPECT_EQ(r(0x1AE) & 0x40, 0x40);
  zel_mach->i_stat = 0;
  w(0x1A6, 0x2000 / 8);
  spu_dma(0x10000, 0x00100004, 0x01000201);
  EXPECT_EQ(zel_mach->i_stat, 0u);
  w(0x1AA, 0x0000);
  EXPECT_EQ(r(0x1AE) & 0x40, 0);
  w(0x1AA, 0x0040);
  w(0x1A6, 0x2000 / 8);
  for (int i = 0; i < 64; i++) w(0x1A8, 0);  // FIFO writes test too
  EXPECT_EQ(zel_mach->i_stat, 1u << 9);
  // The data arrived; reading back by DMA returns it.
  memset(zel_mach->ram + 0x20000, 0, 256);
  w(0x1AA, 0x0000);
  w(0x1A6, 0x2100 / 8);
  spu_dma(0x10000, 0x00010004, 0x01000201);
  w(0x1A6, 0x2100 / 8);
  spu_dma(0x20000, 0x00010004, 0x01000200);
  EXPECT_EQ(memcmp(zel_mach->ram + 0x20000, zel_mach->ram + 0x10000, 16), 0);
  zel_mach->i_stat = 0;
}

TEST(Spu, ControlBitsSilenceAndCdMixing) {
  spu_reset();
  upload(0x1000, block(0, 0, 2, std::vector<int>(28, 4)));
  voice0(0x1000, 0x000F, 0);
  w(0x1AA, 0x0000);  // output off, CD off
  w(0x1B0, 0x7FFF);
  w(0x1B2, 0x4000);
  for (int i = 0; i < 4; i++) spu_cd_push(10000, -10000);
  w(0x188, 1);
  spu_tick();
  spu_tick();
  EXPECT_EQ(spu_cd_fill(), 2);  // taken though not heard
  EXPECT_NE(voice_i32(save_state(), 0, 8), 0);  // voices still advance
  std::vector<s16> o = pull_all();
  ASSERT_EQ(o.size(), 4u);
  for (s16 x : o) EXPECT_EQ(x, 0);
  w(0x18C, 1);
  w(0x8, 0x000F);
  w(0xA, 0x0000);
  for (int i = 0; i < 4; i++) spu_tick();  // the voice dies away
  spu_cd_push(10000, -10000);
  w(0x1AA, 0x4001);
  spu_tick();
  o = pull_all();
  ASSERT_EQ(o.size(), 10u);
  int l = (10000 * 0x7FFF) >> 15, rr = (-10000 * 0x4000) >> 15;
  EXPECT_EQ(o[8], (l * 32766) >> 15);
  EXPECT_EQ(o[9], (rr * 32766) >> 15);
  spu_no_cd = 1;
  spu_cd_push(10000, -10000);
  spu_tick();
  o = pull_all();
  EXPECT_EQ(o[0], 0);
  EXPECT_EQ(spu_cd_fill(), 0);
  spu_no_cd = 0;
}

TEST(Spu, OutputRingDropsWhenFull) {
  spu_reset();
  w(0x1AA, 0x4000);
  for (int i = 0; i < 16384 + 100; i++) spu_tick();
  EXPECT_EQ(spu_out_avail(), 16384);
  s16 buf[2 * 10];
  EXPECT_EQ(spu_out_pull(buf, 10), 10);
  EXPECT_EQ(spu_out_avail(), 16374);
}

TEST(Spu, QuickSaveKeepsCdAudioEmptiesOutputAndBoundsDamage) {
  spu_reset();
  upload(0x1000, block(0, 0, 2, std::vector<int>(28, 4)));
  voice0(0x1000, 0x000F, 0);
  w(0x188, 1);
  for (int i = 0; i < 10; i++) spu_cd_push(i, i);
  for (int i = 0; i < 3; i++) spu_tick();
  std::vector<u8> s = save_state();
  ASSERT_EQ(s.size(), 1024u + 524288 + 8 + 24 * 96 + 131072 + 8);
  spu_tick();
  load_state(s);
  EXPECT_EQ(spu_out_avail(), 0);
  EXPECT_EQ(spu_cd_fill(), 7);
  EXPECT_EQ(save_state(), s);
  // A damaged file: addresses, positions and counters far out of range.
  std::vector<u8> bad = s;
  for (int v = 0; v < 24; v++) {
    u32 *rec = (u32 *)(bad.data() + VOICES_AT + 96 * v);
    rec[0] = 0xFFFFFFF0;
    rec[1] = 0xFFFFFFF8;
    rec[2] = 0xFFFFFFFF;
    rec[20] = 7;  // phase
    rec[21] = 0x7FFFFFFF;
    rec[23] = 1;
  }
  u32 *xfer = (u32 *)(bad.data() + 1024 + 524288);
  *xfer = 0xFFFFFFFF;
  u32 *cdc = (u32 *)(bad.data() + bad.size() - 8);
  cdc[0] = 0x90000000;
  cdc[1] = 0;
  load_state(bad);
  EXPECT_LE(spu_cd_fill(), 32768);
  w(0x1A8, 0x1234);
  for (int v = 0; v < 24; v++) w(0x4 + 16 * v, 0x3FFF);
  for (int i = 0; i < 100; i++) spu_tick();  // runs in bounds (checked by the sanitizer build)
  std::vector<u8> t = save_state();
  EXPECT_LT((u32)voice_i32(t, 0, 0), 0x80000u);
  EXPECT_LT((u32)voice_i32(t, 0, 8), 0x1C000u);
}
