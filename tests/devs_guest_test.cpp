// The device test ROMs of tests/guest/devs run on the emulated processor;
// the host then checks what they left in RAM and what came out of the
// devices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "devices/sio.h"
#include "devices/spu.h"
#include "graphics/gpu.h"
#include "guest_run.h"

namespace {

bool rom_boot(const char *name) {
  memset(zel_mach, 0, sizeof *zel_mach);
  rc_io_mode = rc_atomic = game_in_c = 0;
  if (!guest_load_rom(name)) return false;
  cpu_reset();
  hw_reset();
  return true;
}

// Runs until the ROM marks itself done; each slice also hands the sound made
// so far to `sound` (when given), as the host shell does once a frame.
// With pad, the pad holds pad(n) from the n-th vertical blank on, as a
// scripted headless run sets it.
bool rom_run(u64 max_steps, std::vector<s16> *sound = nullptr, u16 (*pad)(u32) = nullptr) {
  s16 buf[2 * 4096];
  for (u64 done = 0; done < max_steps; done += 4096) {
    for (int i = 0; i < 4096; i++) {
      cpu_step();
      hw_tick();
      if (pad) pad_buttons = pad(zel_mach->vblank_count);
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

namespace {
u16 script(u32 vbl) {
  if (vbl >= 10 && vbl <= 12) return 1u << 14;  // cross
  if (vbl == 20) return (1u << 3) | (1u << 10);  // start + L1
  return 0;
}
std::string tmp_card() {
  char t[] = "/tmp/zeldevsXXXXXX";
  return std::string(mkdtemp(t)) + "/carte.mcd";
}
std::vector<u8> slurp(const std::string &p) {
  std::vector<u8> v(CARD_SIZE + 1);
  FILE *f = fopen(p.c_str(), "rb");
  if (!f) return {};
  v.resize(fread(v.data(), 1, v.size(), f));
  fclose(f);
  return v;
}
}  // namespace

TEST(DevsGuest, PadPolledWithInterrupts) {
  std::string card = tmp_card();
  card_open(card.c_str());
  ASSERT_TRUE(rom_boot("devs_pad"));
  ASSERT_TRUE(rom_run(40000000, nullptr, script));
  pad_buttons = 0;
  EXPECT_EQ(verdict(0), 60u);
  EXPECT_EQ(verdict(1), 60u);
  EXPECT_EQ(verdict(2), 1u);
  EXPECT_EQ(verdict(3), 0x47u);
  // Poll k runs just after vertical blank k + 1.
  std::vector<u8> img = slurp(card);
  ASSERT_EQ(img.size(), (size_t)CARD_SIZE);
  for (u32 k = 0; k < 60; k++) {
    EXPECT_EQ(verdict(4 + (int)k), script(k + 1)) << k;
    EXPECT_EQ(img[128 * 0x40 + 2 * k] | img[128 * 0x40 + 2 * k + 1] << 8, script(k + 1)) << k;
  }
  system(("rm -rf " + card.substr(0, card.rfind('/'))).c_str());
}

TEST(DevsGuest, CardFramesWrittenInPlace) {
  std::string card = tmp_card();
  card_open(card.c_str());
  std::vector<u8> before = slurp(card);
  ASSERT_EQ(before.size(), (size_t)CARD_SIZE);
  ASSERT_TRUE(rom_boot("devs_card"));
  ASSERT_TRUE(rom_run(20000000));
  EXPECT_EQ(verdict(1), 1u);
  EXPECT_EQ(verdict(2), 1u);
  EXPECT_EQ(verdict(3), 0x4Eu);
  EXPECT_EQ(verdict(4), 0xFFu);
  EXPECT_EQ(verdict(5), 1u);
  EXPECT_EQ(verdict(6), 0u);
  EXPECT_EQ(verdict(7), 0xFFu);
  EXPECT_EQ(verdict(8), 1u);
  std::vector<u8> after = slurp(card);
  ASSERT_EQ(after.size(), (size_t)CARD_SIZE);
  for (u32 f : {0x80u, 0x81u, 0x3FFu})
    for (u32 i = 0; i < 128; i++) before[128 * f + i] = (u8)(f * 7 + i * 3 + 1);
  EXPECT_TRUE(after == before);  // exactly those frames changed
  system(("rm -rf " + card.substr(0, card.rfind('/'))).c_str());
}

TEST(DevsGuest, MdecPictureIntoRamAndVram) {
  std::vector<u8> orig = guest_file("devs_mdec_picture.rgb");
  ASSERT_EQ(orig.size(), 48u * 32 * 3);
  ASSERT_TRUE(rom_boot("devs_mdec"));
  ASSERT_TRUE(rom_run(20000000));
  EXPECT_EQ(verdict(0), 1u);
  EXPECT_EQ(verdict(1), 1u);
  EXPECT_EQ(verdict(2), 6u * 128);
  EXPECT_EQ(verdict(3), 0u);
  const u8 *o24 = zel_mach->ram + 0x60000;
  const u8 *o15 = zel_mach->ram + 0x70000;
  double sum = 0;
  int worst = 0;
  for (int m = 0; m < 6; m++)  // macroblocks column by column
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        const u8 *p = o24 + 768 * m + 3 * (16 * y + x);
        int px = (m / 2) * 16 + x, py = (m % 2) * 16 + y;
        for (int c = 0; c < 3; c++) {
          int e = std::abs(p[c] - orig[3 * (48 * py + px) + c]);
          sum += e;
          worst = std::max(worst, e);
        }
        u16 h = (u16)(o15[512 * m + 2 * (16 * y + x)] | o15[512 * m + 2 * (16 * y + x) + 1] << 8);
        ASSERT_EQ(h, (p[0] >> 3) | (p[1] >> 3) << 5 | (p[2] >> 3) << 10) << m << " " << x << " " << y;
      }
  // The 15-bit picture also went into VRAM at (0, 0) and is on show.
  for (int m = 0; m < 6; m++)
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        u16 h = (u16)(o15[512 * m + 2 * (16 * y + x)] | o15[512 * m + 2 * (16 * y + x) + 1] << 8);
        ASSERT_EQ(gpu_vram[VRAM_W * ((m % 2) * 16 + y) + (m / 2) * 16 + x], h) << m << " " << x << " " << y;
      }
  int dx, dy, dw, dh, is24;
  gpu_display_rect(&dx, &dy, &dw, &dh, &is24);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_EQ(is24, 0);
  // Lossy, but close on a smooth picture: what is left is mostly the 2 x 2
  // pixels that share one chroma sample on the gradients (about 2 a channel).
  EXPECT_LT(sum / (48 * 32 * 3), 3.0);
  EXPECT_LE(worst, 16);
}

#include "core/etat.h"

namespace {
void run_steps(u64 n, std::vector<s16> *sound) {
  s16 buf[2 * 4096];
  for (u64 i = 0; i < n; i++) {
    cpu_step();
    hw_tick();
    if ((i & 4095) == 4095 || i + 1 == n)
      for (int k; (k = spu_out_pull(buf, 4096)) > 0;) sound->insert(sound->end(), buf, buf + 2 * k);
  }
}
}  // namespace

// A quick save taken in the middle of a note, and one in the middle of the
// card ROM's transfers, carry on exactly as the run that was not interrupted.
TEST(DevsGuest, QuickSaveResumesSoundAndCardTransfers) {
  std::string d = tmp_card();
  std::string dir = d.substr(0, d.rfind('/')), st = dir + "/q.etat";
  ASSERT_TRUE(rom_boot("devs_spu"));
  std::vector<s16> sound, first, again;
  run_steps(5000000, &sound);  // within the first note
  ASSERT_GT(sound.size(), 0u);
  ASSERT_EQ(etat_sauver(st.c_str(), 7), 1) << etat_erreur;
  run_steps(3000000, &first);
  int value = 0;
  ASSERT_EQ(etat_charger(st.c_str(), &value), 1) << etat_erreur;
  EXPECT_EQ(value, 7);
  EXPECT_EQ(spu_out_avail(), 0);
  run_steps(3000000, &again);
  EXPECT_GT(first.size(), 2u * 4000);
  EXPECT_TRUE(first == again);

  card_open(d.c_str());
  ASSERT_TRUE(rom_boot("devs_card"));
  std::vector<s16> none;
  run_steps(420000, &none);  // after the first vertical blank: transfers under way
  ASSERT_TRUE(sio_read(0x1F80104A, 2) & 2);  // the card is selected
  ASSERT_EQ(etat_sauver(st.c_str(), 1), 1) << etat_erreur;
  ASSERT_TRUE(rom_run(20000000));
  std::vector<u32> v1;
  for (int i = 0; i < 9; i++) v1.push_back(verdict(i));
  std::vector<u8> img1 = slurp(d);
  ASSERT_EQ(etat_charger(st.c_str(), nullptr), 1) << etat_erreur;
  EXPECT_NE(guest_rd32(ZEL_MB_DONE), ZEL_DONE_MAGIC);
  ASSERT_TRUE(rom_run(20000000));
  for (int i = 0; i < 9; i++) EXPECT_EQ(verdict(i), v1[i]) << i;
  EXPECT_EQ(v1[2], 1u);
  EXPECT_EQ(v1[5], 1u);
  EXPECT_TRUE(slurp(d) == img1);
  system(("rm -rf " + dir).c_str());
}
