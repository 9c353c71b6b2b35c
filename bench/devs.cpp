// Cost of the sound processor's sample (all 24 voices playing, and all off)
// and of decoding one 320 x 240 movie frame in 15-bit colour.
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/machine.h"
#include "devices/mdec.h"
#include "devices/spu.h"

// Times two device models by driving them through their registers, as a guest program would. Each
// measuring function resets its device, loads its input untimed, then times a loop and divides by
// the count, with secs giving the time since a start point. The devices keep their state between
// calls, so the reset must come first.
static double secs(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

static double ns_per_sample(bool voices_on, int n) {
  spu_reset();
  spu_write(0x1F801DAA, 0xC000);
  spu_write(0x1F801D80, 0x3FFF);
  spu_write(0x1F801D82, 0x3FFF);
  // A long looping sample of varied blocks.
  spu_write(0x1F801DA6, 0x1000 / 8);
  for (int b = 0; b < 256; b++) {
    // The flags mark block 0 as the loop start and block 255 as the end that jumps back, so voices
    // never run out. Block 255 gives 0x0333.
    spu_write(0x1F801DA8, (u16)((b & 3) << 4 | (b % 12) | (b == 0 ? 4 : b == 255 ? 3 : 0) << 8));
    for (int i = 0; i < 7; i++) spu_write(0x1F801DA8, (u16)(b * 2654435761u >> (i * 3)));
  }
  for (int v = 0; v < 24; v++) {
    u32 base = 0x1F801C00 + 16 * v;
    spu_write(base + 0, 0x1000);
    spu_write(base + 2, 0x1000);
    // Pitches run from 0x800 to 0x1F00, about half to twice the normal speed, so voices cross
    // blocks at different moments.
    spu_write(base + 4, (u16)(0x800 + 0x100 * v));
    spu_write(base + 6, 0x1000 / 8);
    spu_write(base + 8, 0x80FF);
    spu_write(base + 10, 0x1FC0);
  }
  if (voices_on) {
    spu_write(0x1F801D88, 0xFFFF);
    spu_write(0x1F801D8A, 0x00FF);
  }
  s16 out[2 * 2048];
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) {
    spu_tick();
    // Output is taken every 1,024 samples inside the timed loop, so its cost counts.
    if ((i & 1023) == 1023) spu_out_pull(out, 2048);
  }
  return secs(t0) * 1e9 / n;
}

static double ms_per_movie_frame(int frames) {
  mdec_reset();
  mdec_write(1, 0x80000000);
  mdec_write(0, 0x40000001);
  for (int i = 0; i < 32; i++) mdec_write(0, 0x04040404);
  // A plain scaled DCT matrix is enough for timing.
  mdec_write(0, 0x60000000);
  for (int i = 0; i < 32; i++) mdec_write(0, 0x5A825A82);
  // 300 macroblocks of moderately busy blocks.
  std::vector<u32> words;
  u32 seed = 1;
  std::vector<u16> h;
  for (int b = 0; b < 300 * 6; b++) {
    h.push_back((u16)(8 << 10 | (b & 0x1FF)));
    for (int k = 0; k < 14; k++) {
      seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
      // Each entry skips 0 to 3 places, so 14 of them reach index 56 at most and stay inside the
      // 64-entry block.
      h.push_back((u16)((seed & 3) << 10 | ((seed >> 8) & 0x3F)));
    }
    h.push_back(0xFE00);
  }
  if (h.size() & 1) h.push_back(0xFE00);
  for (size_t i = 0; i < h.size(); i += 2) words.push_back(h[i] | (u32)h[i + 1] << 16);
  auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; f++) {
    // The low 16 bits hold the word count: 1,800 blocks of 16 halfwords make 14,400 words, which
    // fits.
    mdec_write(0, 0x38000000 | (u32)words.size());
    for (u32 w : words) mdec_write(0, w);
    while (!(mdec_read(1) & 0x80000000u)) mdec_read(0);
  }
  return secs(t0) * 1e3 / frames;
}

int main() {
  const int n = 44100 * 20;
  double on = ns_per_sample(true, n), off = ns_per_sample(false, n);
  // Nanoseconds a sample times 44,100 is the work per second; dividing by 1e7 makes it a
  // percentage, so 200 ns is 0.88 %.
  printf("spu_tick, 24 voices      %7.1f ns/sample (%5.2f %% of a core at 44,100 a second)\n", on, on * 44100 / 1e7);
  printf("spu_tick, voices off     %7.1f ns/sample\n", off);
  printf("movie frame 320x240/15   %7.3f ms/frame\n", ms_per_movie_frame(200));
  return 0;
}
