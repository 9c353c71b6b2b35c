// The device test ROMs of tests/guest/devs run on the emulated processor;
// the host then checks what they left in RAM and what came out of the
// devices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "devices/spu.h"
#include "guest_run.h"

namespace {

bool rom_boot(const char *name) {
  memset(P, 0, sizeof *P);
  rc_io_mode = rc_atomic = game_in_c = 0;
  if (!guest_load_rom(name)) return false;
  cpu_reset();
  hw_reset();
  return true;
}

// Runs until the ROM marks itself done; each slice also hands the sound made
// so far to `sound` (when given), as the host shell does once a frame.
bool rom_run(u64 max_steps, std::vector<s16> *sound = nullptr) {
  s16 buf[2 * 4096];
  for (u64 done = 0; done < max_steps; done += 4096) {
    for (int i = 0; i < 4096; i++) {
      cpu_step();
      hw_tick();
    }
    if (sound)
      for (int n; (n = spu_out_pull(buf, 4096)) > 0;) sound->insert(sound->end(), buf, buf + 2 * n);
    if (guest_rd32(ZEL_MB_DONE) == ZEL_DONE_MAGIC) return true;
  }
  return false;
}

u32 verdict(int i) { return guest_rd32(ZEL_MB_VERDICT + 4 * i); }

struct Note {
  size_t start, len;
  int peak;
  double hz;
};

// Sounding stretches of the left channel, with their loudness and their
// frequency from the rising zero crossings.
std::vector<Note> notes(const std::vector<s16> &st) {
  std::vector<Note> out;
  size_t n = st.size() / 2, i = 0;
  while (i < n) {
    while (i < n && std::abs(st[2 * i]) < 64) i++;
    if (i >= n) break;
    size_t s = i, quiet = 0, last = i;
    int peak = 0, rises = 0, sign = 0;
    size_t first_rise = 0, last_rise = 0;
    for (; i < n && quiet < 200; i++) {
      int v = st[2 * i];
      if (std::abs(v) < 64) {
        quiet++;
        continue;
      }
      quiet = 0;
      last = i;
      peak = std::max(peak, std::abs(v));
      if (sign < 0 && v > 0) {
        if (!rises) first_rise = i;
        last_rise = i;
        rises++;
      }
      sign = v > 0 ? 1 : -1;
    }
    double hz = rises > 1 ? 44100.0 * (rises - 1) / (double)(last_rise - first_rise) : 0;
    out.push_back({s, last + 1 - s, peak, hz});
  }
  return out;
}

}  // namespace

TEST(DevsGuest, SpuNotes) {
  ASSERT_TRUE(rom_boot("devs_spu"));
  std::vector<s16> sound;
  ASSERT_TRUE(rom_run(60000000, &sound));
  EXPECT_EQ(verdict(0), 1u);  // once per arming, though the voice passes many times
  EXPECT_EQ(verdict(1) & 1, 1u);
  EXPECT_EQ(verdict(2), 1u);
  EXPECT_EQ(verdict(3), 1u);
  std::vector<Note> ns = notes(sound);
  ASSERT_EQ(ns.size(), 2u);
  // 25 frames of 677,376 cycles at 768 cycles a sample: 22,050 samples.
  EXPECT_NEAR((double)ns[0].len, 22050, 30);
  EXPECT_NEAR((double)ns[1].len, 22050, 30);
  EXPECT_NEAR((double)(ns[1].start - ns[0].start), 35 * 882, 30);
  EXPECT_NEAR(ns[0].hz, 1575, 2);
  EXPECT_NEAR(ns[1].hz, 787.5, 1);
  EXPECT_NEAR(ns[0].peak, 16381, 2);
  EXPECT_NEAR(ns[1].peak, 8190, 2);
}
