// Host-side driving of the CD-ROM drive for tests: a fresh drive on a test
// disc, commands and answers through the registers, the drive's event slot
// run like the timing step, and the CD audio heard through the sound
// processor.
#pragma once
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/hw.h"
#include "core/machine.h"
#include "devices/cdrom.h"
#include "devices/disc.h"
#include "devices/spu.h"

namespace cdt {

inline const std::string CD_DIR = ZEL_BINARY_DIR "/tests/discs/cd/";
inline const std::string EU = CD_DIR + "pair/Brivanta 2 (Europe).cue";
inline const std::string US = CD_DIR + "pair/BRIVANTA2 (USA).cue";

struct Answer {
  int irq = 0;
  u64 at = 0;
  std::vector<u8> bytes;
};

// Offsets in the drive's quick-save section.
enum {
  S_STAT = 47,
  S_NPARAM = 19,
  S_NRESP = 39,
  S_RPOS = 43,
  S_NDATA = 4775,
  S_DPOS = 4779,
  S_NQ = 5047,
  S_VOL = 5055,
  S_SIZE = 5103
};

inline void load_cd(const std::vector<u8> &v);

// A fresh machine with the drive as at program start (the drive keeps some
// state across a reset, so it is loaded whole) and the sound processor set
// to pass CD audio through.
inline void fresh(const std::string &disc = EU) {
  memset(zel_mach, 0, sizeof *zel_mach);
  zel_mach->cpu.cycles = 1000;
  rc_io_mode = 0;
  hw_reset();
  std::vector<u8> init(S_SIZE, 0);
  init[S_STAT] = 0x02;
  init[S_VOL + 0] = init[S_VOL + 2] = init[S_VOL + 4] = init[S_VOL + 6] = 0x80;
  load_cd(init);
  if (!disc.empty()) {
    ASSERT_TRUE(cd_open(disc.c_str()));
  }
  spu_write(0x1F801DAA, 0xC001);  // on, unmuted, CD audio in
  spu_write(0x1F801DB0, 0x7FFF);
  spu_write(0x1F801DB2, 0x7FFF);
  spu_write(0x1F801D80, 0x8000);
  spu_write(0x1F801D82, 0x8000);
  cd_write(0, 1);
  cd_write(3, 0x1F);  // nothing pending
  cd_write(0, 0);
}

inline std::vector<s16> heard;  // left, right, left, right...

inline void drain_sound() {
  while (spu_cd_fill() > 0) {
    spu_tick();
    s16 f[2 * 64];
    int n;
    while ((n = spu_out_pull(f, 64)) > 0) heard.insert(heard.end(), f, f + 2 * n);
  }
}

// Runs the drive's event slot up to cycle `to`, the way the timing step does.
inline void run_to(u64 to) {
  while (hw_sched_at[0] && hw_sched_at[0] <= to) {
    zel_mach->cpu.cycles = hw_sched_at[0];
    hw_sched_at[0] = 0;
    cd_tick();
    drain_sound();
  }
  if (zel_mach->cpu.cycles < to) zel_mach->cpu.cycles = to;
}

inline u8 iflag() {
  cd_write(0, 1);
  u8 v = cd_read(3) & 7;
  cd_write(0, 0);
  return v;
}

inline void ack() {
  cd_write(0, 1);
  cd_write(3, 0x1F);
  cd_write(0, 0);
}

// Waits (at most `limit` cycles) for the next answer; reads its bytes.
inline Answer next_answer(u64 limit = 2000000) {
  Answer a;
  u64 end = zel_mach->cpu.cycles + limit;
  while (!iflag()) {
    if (!hw_sched_at[0] || hw_sched_at[0] > end) return a;
    run_to(hw_sched_at[0]);
  }
  a.irq = iflag();
  a.at = zel_mach->cpu.cycles;
  while (cd_read(0) & 0x20) a.bytes.push_back(cd_read(1));
  return a;
}

inline void command(u8 c, std::vector<u8> params = {}) {
  cd_write(0, 0);
  for (u8 p : params) cd_write(2, p);
  cd_write(1, c);
}

inline u8 bcd(int n) { return (u8)((n / 10) * 16 + n % 10); }
inline std::vector<u8> loc(u32 n) { return {bcd(n / 4500), bcd(n / 75 % 60), bcd(n % 75)}; }

// Frequency from rising zero crossings, and RMS, of one channel.
inline double freq_of(const std::vector<s16> &s, int ch, size_t from = 0) {
  int cross = 0;
  size_t first = 0, last = 0;
  for (size_t i = from + 2 + ch; i < s.size(); i += 2)
    if (s[i - 2] < 0 && s[i] >= 0) {
      if (!cross) first = i;
      last = i;
      cross++;
    }
  return cross > 1 ? (cross - 1) * 44100.0 / ((last - first) / 2.0) : 0;
}

inline double rms_of(const std::vector<s16> &s, int ch, size_t from = 0) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from + ch; i < s.size(); i += 2, n++) sum += (double)s[i] * s[i];
  return n ? std::sqrt(sum / n) : 0;
}

inline std::vector<u8> save_cd() {
  static std::vector<u8> *out;
  std::vector<u8> v;
  out = &v;
  cd_state([](void *d, size_t n) { out->insert(out->end(), (u8 *)d, (u8 *)d + n); });
  return v;
}

inline void load_cd(const std::vector<u8> &v) {
  static const std::vector<u8> *in;
  static size_t pos;
  in = &v;
  pos = 0;
  cd_state([](void *d, size_t n) {
    memcpy(d, in->data() + pos, n);
    pos += n;
  });
}

}  // namespace cdt
