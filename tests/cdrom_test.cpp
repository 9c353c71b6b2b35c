// The CD-ROM drive driven through its registers from the host: answers and
// their timing, reads checked against the image, XA and CD audio heard
// through the sound processor, reports, autopause, the menu-music resume,
// quick-save sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cd_drive.h"
#include "shell/settings.h"

using namespace cdt;

TEST(CdDrive, StatusAfterResetAndUnknownCommands) {
  fresh();
  EXPECT_EQ(cd_read(0), 0x18);
  cd_write(2, 0x55);
  EXPECT_EQ(cd_read(0), 0x10);  // parameter FIFO no longer empty
  for (u8 c : {0x00, 0x04, 0x1F, 0x30}) {
    command(c);
    Answer a = next_answer();
    EXPECT_EQ(a.irq, 5) << (int)c;
    EXPECT_EQ(a.bytes, (std::vector<u8>{0x03, 0x40}));
    ack();
  }
  EXPECT_EQ(cd_read(0) & 0x08, 0x08);  // parameters emptied after every command
}

TEST(CdDrive, CommandTableAnswersAndDelays) {
  struct Row {
    u8 cmd;
    std::vector<u8> params;
    std::vector<u8> first;
    int second_irq;
    u64 second_delay;
    std::vector<u8> second;
  };
  const std::vector<Row> rows = {
      {0x01, {}, {0x02}, 0, 0, {}},
      {0x02, {0x00, 0x02, 0x00}, {0x02}, 0, 0, {}},
      {0x07, {}, {0x02}, 2, 200000, {0x02}},
      {0x08, {}, {0x02}, 2, 200000, {0x00}},
      {0x09, {}, {0x02}, 2, 34000, {0x02}},
      {0x0A, {}, {0x02}, 2, 200000, {0x02}},
      {0x0B, {}, {0x02}, 0, 0, {}},
      {0x0C, {}, {0x02}, 0, 0, {}},
      {0x0D, {1, 2}, {0x02}, 0, 0, {}},
      {0x0E, {0x80}, {0x02}, 0, 0, {}},
      {0x0F, {}, {0x02, 0x00, 0x00, 0x00, 0x00}, 0, 0, {}},
      {0x12, {1}, {0x02}, 2, 200000, {0x02}},
      {0x13, {}, {0x02, 0x01, 0x14}, 0, 0, {}},
      {0x15, {}, {0x42}, 2, 200000, {0x02}},
      {0x16, {}, {0x42}, 2, 200000, {0x02}},
      {0x19, {0x20}, {0x94, 0x09, 0x19, 0xC0}, 0, 0, {}},
      {0x19, {0x04}, {0x02}, 0, 0, {}},
      {0x1A, {}, {0x02}, 2, 200000, {0x02, 0x00, 0x20, 0x00}},
      {0x1E, {}, {0x02}, 2, 400000, {0x02}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << "command " << std::hex << (int)r.cmd);
    fresh();
    u64 t0 = zel_mach->cpu.cycles;
    command(r.cmd, r.params);
    Answer a = next_answer();
    EXPECT_EQ(a.irq, 3);
    EXPECT_EQ(a.at, t0 + 25000);
    EXPECT_EQ(a.bytes, r.first);
    ack();
    Answer b = next_answer(1000000);
    EXPECT_EQ(b.irq, r.second_irq);
    if (r.second_irq) {
      EXPECT_EQ(b.at, t0 + r.second_delay);
      EXPECT_EQ(b.bytes, r.second);
    }
  }
}

TEST(CdDrive, TrackAndPositionQueries) {
  fresh();
  const DiscImage &d = disc_game;
  ASSERT_EQ(d.ntracks, 14);
  for (int t : {0, 2, 15}) {
    command(0x14, {bcd(t)});
    u32 at = (t == 0 || t > 14) ? d.leadout : d.track_start[t];
    EXPECT_EQ(next_answer().bytes, (std::vector<u8>{0x02, bcd(at / 4500), bcd(at / 75 % 60)})) << t;
    ack();
  }
  // GetlocP after Setloc into track 3: position in the track and on the disc.
  u32 p = d.track_start[3] + 60;
  command(0x02, loc(p));
  next_answer();
  ack();
  command(0x11);
  std::vector<u8> want = {0x03, 0x01, 0x00, 0x00, 0x60};
  std::vector<u8> abs = loc(p);
  want.insert(want.end(), abs.begin(), abs.end());
  EXPECT_EQ(next_answer().bytes, want);
}

TEST(CdDrive, AnswersWaitForTheAcknowledgeAndTheQueueHoldsEight) {
  fresh();
  u64 t0 = zel_mach->cpu.cycles;
  command(0x01);
  command(0x01);
  Answer a = next_answer();
  EXPECT_EQ(a.at, t0 + 25000);
  run_to(t0 + 100000);  // no acknowledge: the second answer waits
  EXPECT_EQ(iflag(), 3);
  u64 ack_at = zel_mach->cpu.cycles;
  ack();
  Answer b = next_answer();
  EXPECT_EQ(b.irq, 3);
  EXPECT_EQ(b.at, ack_at + 1000);
  ack();

  // Nine commands: the ninth answer is dropped.
  fresh();
  for (int i = 0; i < 9; i++) command(0x01);
  int got = 0;
  while (next_answer().irq == 3) {
    got++;
    ack();
  }
  EXPECT_EQ(got, 8);

  // A second answer is not queued when the first was dropped, but the state
  // still changes: Stop leaves the status at 0.
  fresh();
  for (int i = 0; i < 8; i++) command(0x01);
  command(0x08);
  got = 0;
  while (next_answer().irq) {
    got++;
    ack();
  }
  EXPECT_EQ(got, 8);
  command(0x01);
  EXPECT_EQ(next_answer().bytes, std::vector<u8>{0x00});
}

TEST(CdDrive, ReadTimingAndDataAgainstTheImage) {
  for (int speed : {0, 1}) {
    SCOPED_TRACE(speed);
    fresh();
    int first;
    u32 size;
    ASSERT_TRUE(cd_iso_find("SYSTEM.CNF", &first, &size));
    command(0x0E, {(u8)(speed ? 0x80 : 0x00)});
    next_answer();
    ack();
    command(0x02, loc((u32)first + 150));
    next_answer();
    ack();
    u64 t0 = zel_mach->cpu.cycles;
    command(0x06);
    Answer a = next_answer();
    EXPECT_EQ(a.irq, 3);
    EXPECT_EQ(a.bytes, std::vector<u8>{0x22});
    ack();
    u64 period = speed ? 225792 : 451584;
    for (int k = 0; k < 3; k++) {
      Answer s = next_answer();
      ASSERT_EQ(s.irq, 1);
      EXPECT_EQ(s.at, t0 + period + 20000 + k * period);
      EXPECT_EQ(s.bytes, std::vector<u8>{0x22});
      u8 user[2048];
      ASSERT_TRUE(cd_read_sector_user(first + k, user));
      cd_write(0, 0);
      cd_write(3, 0x80);
      EXPECT_EQ(cd_read(0) & 0x40, 0x40);
      if (k == 0) {
        // By the data port, then a second request while bytes remain
        // changes nothing.
        for (int i = 0; i < 100; i++) ASSERT_EQ(cd_read(2), user[i]);
        cd_write(3, 0x80);
        EXPECT_EQ(cd_read(2), user[100]);
        cd_write(3, 0x00);
        EXPECT_EQ(cd_read(0) & 0x40, 0);
        EXPECT_EQ(cd_read(2), 0);
      } else {
        // By DMA channel 3, one word past the end reading as 0.
        memset(zel_mach->ram + 0x20000, 0xEE, 2052);
        cd_dma(0x80020000, (1u << 16) | 513);
        EXPECT_EQ(memcmp(zel_mach->ram + 0x20000, user, 2048), 0);
        EXPECT_EQ(zel_mach->ram[0x20800], 0);
        cd_write(3, 0x00);
      }
      ack();
    }
    command(0x09);
    EXPECT_EQ(next_answer().bytes, std::vector<u8>{0x22});
    ack();
    EXPECT_EQ(next_answer().bytes, std::vector<u8>{0x02});
    ack();
    // GetlocL: the header and sub-header of the last sector.
    command(0x10);
    std::vector<u8> hdr = next_answer().bytes;
    ASSERT_EQ(hdr.size(), 8u);
    std::vector<u8> want = loc((u32)first + 150 + 2);
    EXPECT_EQ(std::vector<u8>(hdr.begin(), hdr.begin() + 3), want);
    EXPECT_EQ(hdr[3], 2);
  }
}

TEST(CdDrive, WholeSectorModeAndUnacknowledgedSectors) {
  fresh();
  int first;
  u32 size;
  ASSERT_TRUE(cd_iso_find("SYSTEM.CNF", &first, &size));
  command(0x0E, {0xA0});  // double speed, whole sectors
  next_answer();
  ack();
  command(0x02, loc((u32)first + 150));
  next_answer();
  ack();
  command(0x06);
  next_answer();
  ack();
  // Never acknowledged: INT1 answers pile up to eight, later ones dropped,
  // while the sector buffer keeps the newest sector.
  run_to(zel_mach->cpu.cycles + 12 * 225792 + 100000);
  u8 raw[2352];
  ASSERT_TRUE(cd_read_raw((u32)first + 150 + 11, raw));
  cd_write(3, 0x80);
  std::vector<u8> got;
  while (cd_read(0) & 0x40) got.push_back(cd_read(2));
  ASSERT_EQ(got.size(), 2340u);
  EXPECT_EQ(memcmp(got.data(), raw + 12, 2340), 0);
  int answers = 0;
  while (iflag() == 1) {
    answers++;
    ack();
    run_to(zel_mach->cpu.cycles + 1000);
  }
  EXPECT_EQ(answers, 9);  // the one delivered, then eight queued
}

TEST(CdDrive, DmaIsNotedWhileRecording) {
  fresh();
  int first;
  u32 size;
  ASSERT_TRUE(cd_iso_find("SYSTEM.CNF", &first, &size));
  command(0x02, loc((u32)first + 150));
  command(0x06);
  next_answer();
  ack();
  next_answer();
  ack();
  ASSERT_EQ(next_answer().irq, 1);
  cd_write(3, 0x80);
  u32 before = bus_ndma;
  rc_io_mode = 1;
  cd_dma(0x80030000, 4);
  rc_io_mode = 0;
  ASSERT_EQ(bus_ndma, before + 4);
  u32 w;
  memcpy(&w, zel_mach->ram + 0x30000, 4);
  EXPECT_EQ(bus_dmalog[before].addr, 0x80030000u);
  EXPECT_EQ(bus_dmalog[before].value, w);
}

TEST(CdDrive, XaSectorsDecodeToTheirTones) {
  fresh();
  int dir_first;
  u32 size;
  // XA/MUSIC.XA: read through the drive's ISO walk is not needed; the disc
  // maker puts it right after the other files, found by its header.
  u32 xa = 0;
  for (u32 n = 150; n < disc_game.leadout && !xa; n++) {
    u8 raw[2352];
    if (cd_read_raw(n, raw) && raw[15] == 2 && (raw[18] & 4)) xa = n;
  }
  ASSERT_NE(xa, 0u);
  (void)dir_first;
  (void)size;
  struct Case {
    u8 chan;
    int stereo;
    double fl, fr;
    size_t frames_per_sector;
  };
  for (const Case &c : {Case{0, 0, 1000, 1000, 9408}, Case{1, 1, 500, 1500, 2352}}) {
    SCOPED_TRACE(c.chan);
    fresh();
    heard.clear();
    command(0x0E, {0xC8});  // double speed, XA on, filtered
    command(0x0D, {1, c.chan});
    command(0x02, loc(xa));
    command(0x06);
    for (int i = 0; i < 4; i++) {
      next_answer();
      ack();
    }
    while (cd_play_lba() < xa + 16) run_to(hw_sched_at[0]);
    EXPECT_EQ(iflag(), 0);  // XA sectors raise nothing
    ASSERT_GT(heard.size(), 0u);
    double frames = heard.size() / 2.0 / 8.0;
    EXPECT_NEAR(frames, (double)c.frames_per_sector, 2.0);
    EXPECT_NEAR(freq_of(heard, 0, 4000), c.fl, c.fl * 0.01);
    EXPECT_NEAR(freq_of(heard, 1, 4000), c.fr, c.fr * 0.01);
    double amp = c.stereo ? 13107 : 16383;
    EXPECT_NEAR(rms_of(heard, 0, 4000), amp / std::sqrt(2.0), amp * 0.03);
  }
  // XA off: the same sectors arrive as data with INT1.
  fresh();
  command(0x0E, {0x80});
  command(0x02, loc(xa));
  command(0x06);
  for (int i = 0; i < 3; i++) {
    next_answer();
    ack();
  }
  Answer a = next_answer();
  EXPECT_EQ(a.irq, 1);
}

TEST(CdDrive, XaKnownSectorDecodesExactly) {
  // One 4-bit mono sector: unit 0 of group g has filter g mod 4 and shift
  // 8, its samples the nibbles 1, 2, 3 ... 7, 0, 1 ...; the other units
  // have filter 0 and zero samples and decode to silence.
  // Built as a one-track raw image so the drive reads it like any other.
  u8 sec[2352] = {};
  memset(sec + 1, 0xFF, 10);
  sec[12] = 0x00, sec[13] = 0x02, sec[14] = 0x00, sec[15] = 2;
  const u8 sub[4] = {1, 0, 0x64, 0x04};
  memcpy(sec + 16, sub, 4);
  memcpy(sec + 20, sub, 4);
  for (int g = 0; g < 18; g++) {
    u8 *grp = sec + 24 + 128 * g;
    grp[4] = (u8)(((g & 3) << 4) | 8);
    for (int l = 0; l < 28; l++) grp[16 + 4 * l] = (u8)((l + 1) & 7);
  }
  std::string dir = std::string(ZEL_BINARY_DIR) + "/tests/discs/cd/known";
  std::error_code made;
  std::filesystem::create_directories(dir, made);
  FILE *f = fopen((dir + "/known.bin").c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(sec, 1, sizeof sec, f);
  fclose(f);
  f = fopen((dir + "/known.cue").c_str(), "w");
  fputs("FILE \"known.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n", f);
  fclose(f);
  fresh(dir + "/known.cue");
  // The sound processor's CD and main volumes at their top (0x7FFF each).
  auto spu = [](s64 x) { return (s16)((((x * 0x7FFF) >> 15) * 0x7FFF) >> 15); };
  // Expected: s = (n << 12 >> 8) + ((old * 60 + 32) >> 6), silent units in
  // between keep the filter state (filter 0 leaves s = 0 for them).
  const int k0[4] = {0, 60, 115, 98}, k1[4] = {0, 0, -52, -55};
  std::vector<int> want;
  int old = 0, older = 0;
  for (int g = 0; g < 18; g++)
    for (int u = 0; u < 8; u++)
      for (int l = 0; l < 28; l++) {
        int v = u == 0 ? (((l + 1) & 7) << 12) >> 8 : 0;
        int flt = u == 0 ? g & 3 : 0;
        int s = std::clamp(v + ((old * k0[flt] + older * k1[flt] + 32) >> 6), -32768, 32767);
        older = old;
        old = s;
        want.push_back(s);
      }
  heard.clear();
  command(0x0E, {0x40});
  command(0x02, {0x00, 0x02, 0x00});
  command(0x06);
  run_to(zel_mach->cpu.cycles + 451584 + 30000);
  // 4,032 samples at 18,900 Hz become 4032 * 44100 / 18900 = 9408 frames.
  ASSERT_NEAR(heard.size() / 2.0, 9408, 2);
  // Linear interpolation with the fixed 16.16 step, from a zero history.
  int hits = 0;
  u64 frac = 0;
  size_t in = 0;
  for (size_t k = 0; k < heard.size() / 2 && in < want.size();) {
    // Reproduce the interpolation with the fixed step.
    while (frac < 65536 && k < heard.size() / 2) {
      s64 prev = in ? want[in - 1] : 0;
      s64 exp = prev + (((s64)want[in] - prev) * (s64)frac >> 16);
      if (exp >= -32768 && exp <= 32767) {
        EXPECT_EQ(heard[2 * k], spu(exp)) << "frame " << k;
        hits++;
      }
      frac += 28086;
      k++;
    }
    frac -= 65536;
    in++;
  }
  EXPECT_GT(hits, 9000);
  img_close(&disc_game);
}

TEST(CdDrive, CdAudioPlaysTheTrackAtItsLoudness) {
  fresh();
  heard.clear();
  command(0x03, {0x02});
  Answer a = next_answer();
  EXPECT_EQ(a.bytes, std::vector<u8>{0x82});
  ack();
  run_to(zel_mach->cpu.cycles + 40 * 451584);
  ASSERT_GT(heard.size(), 30u * 588 * 2);
  EXPECT_NEAR(freq_of(heard, 0), 440, 2);
  EXPECT_NEAR(freq_of(heard, 1), 440, 2);
  EXPECT_NEAR(rms_of(heard, 0), 0.5 * 32767 / std::sqrt(2.0), 150);
  EXPECT_NEAR(heard.size() / 2.0 / 588, 40, 1.5);

  // The volume matrix: left at half, nothing across; only once applied.
  cd_write(0, 2);
  cd_write(2, 0x40);  // left to left
  cd_write(0, 3);
  cd_write(1, 0x00);  // right to right
  size_t mark = heard.size();
  run_to(zel_mach->cpu.cycles + 5 * 451584);
  EXPECT_NEAR(rms_of(heard, 1, mark), 0.5 * 32767 / std::sqrt(2.0), 150);
  cd_write(3, 0x20);
  mark = heard.size();
  run_to(zel_mach->cpu.cycles + 5 * 451584);
  EXPECT_NEAR(rms_of(heard, 0, mark), 0.25 * 32767 / std::sqrt(2.0), 100);
  EXPECT_LT(rms_of(heard, 1, mark), 2);
  cd_write(0, 0);
  command(0x0B);  // Mute
  next_answer();
  ack();
  mark = heard.size();
  run_to(zel_mach->cpu.cycles + 3 * 451584);
  EXPECT_GT(heard.size(), mark);
  EXPECT_EQ(rms_of(heard, 0, mark), 0);
}

TEST(CdDrive, PlayParameterReportsAndAutopause) {
  fresh();
  command(0x02, loc(disc_game.track_start[5]));
  command(0x03, {0x00});  // 0: from the Setloc position
  command(0x03, {0x99});  // above the count: the same
  for (int i = 0; i < 3; i++) {
    next_answer();
    ack();
  }
  command(0x11);
  EXPECT_EQ(next_answer().bytes[0], 0x05);
  ack();

  fresh();
  const u32 start = disc_game.track_start[14];
  command(0x0E, {0x06});  // autopause and report
  command(0x03, {0x14});
  next_answer();
  ack();
  next_answer();
  ack();
  std::vector<Answer> reports;
  Answer a;
  while ((a = next_answer(12 * 451584)).irq == 1) {
    reports.push_back(a);
    ack();
  }
  // 75 sectors: reports at sectors 10, 20, ... 70, then autopause.
  ASSERT_EQ(reports.size(), 7u);
  EXPECT_EQ(reports[0].bytes, (std::vector<u8>{0x82, 0x14, 0x01, 0x00, 0x80, 0x10, 0, 0}));
  std::vector<u8> abs = loc(start + 20);
  EXPECT_EQ(reports[1].bytes, (std::vector<u8>{0x82, 0x14, 0x01, abs[0], abs[1], abs[2], 0, 0}));
  EXPECT_EQ(a.irq, 4);
  EXPECT_EQ(a.bytes, std::vector<u8>{0x02});
  ack();
  EXPECT_FALSE(cd_playing());
  EXPECT_EQ(next_answer(3 * 451584).irq, 0);  // nothing further
  command(0x01);
  EXPECT_EQ(next_answer().bytes, std::vector<u8>{0x02});
}

TEST(CdDrive, MenuMusicResumesWhereItWas) {
  const u64 SEC = 33868800;
  cd_menu_resume = &settings_cfg.musique_menus_continue;  // as the program does at start-up
  settings_cfg.musique_menus_continue = 1;
  fresh();
  const u32 start = disc_game.track_start[2];
  command(0x03, {0x02});
  next_answer();
  ack();
  // Play until sector start + 100 has been played, then stop.
  while (cd_play_lba() < start + 100) run_to(hw_sched_at[0]);
  command(0x09);
  next_answer();
  ack();
  next_answer();
  ack();
  run_to(zel_mach->cpu.cycles + 2 * SEC);
  testing::internal::CaptureStderr();
  zel_mach->trace_level = 1;
  command(0x03, {0x02});
  zel_mach->trace_level = 0;
  std::string err = testing::internal::GetCapturedStderr();
  // 150 sectors elapsed since start + 100 was played: start + 250.
  EXPECT_EQ(cd_play_lba(), start + 250);
  char line[200];
  snprintf(line, sizeof line,
           "musique des menus : piste 2 reprise au secteur %u (+3 s) au lieu du début (dernier secteur joué %u, il y a "
           "2 s)\n",
           start + 250, start + 100);
  EXPECT_NE(err.find(line), std::string::npos) << err;
  next_answer();
  ack();
  // Near the end and soon after: from the beginning.
  while (cd_play_lba() < start + 500) run_to(hw_sched_at[0]);
  command(0x09);
  next_answer();
  ack();
  next_answer();
  ack();
  run_to(zel_mach->cpu.cycles + SEC);
  command(0x03, {0x02});
  EXPECT_EQ(cd_play_lba(), start);
  // Off: always from the beginning.
  settings_cfg.musique_menus_continue = 0;
  run_to(zel_mach->cpu.cycles + 3 * SEC);
  command(0x03, {0x02});
  EXPECT_EQ(cd_play_lba(), start);
  settings_cfg.musique_menus_continue = 1;
}

TEST(CdDrive, QuickSaveKeepsWaitingAnswersAndBoundsDamagedCounts) {
  fresh();
  command(0x01);
  command(0x1A);
  std::vector<u8> s = save_cd();
  ASSERT_EQ(s.size(), (size_t)S_SIZE);
  s32 nq;
  memcpy(&nq, &s[S_NQ], 4);
  EXPECT_EQ(nq, 3);
  u64 t0 = zel_mach->cpu.cycles;
  fresh();
  zel_mach->cpu.cycles = t0;
  load_cd(s);
  EXPECT_EQ(save_cd(), s);
  hw_sched_add(0, t0 + 25000);
  Answer a = next_answer();
  EXPECT_EQ(a.at, t0 + 25000);
  ack();
  Answer b = next_answer();
  EXPECT_EQ(b.irq, 3);
  ack();
  EXPECT_EQ(next_answer().bytes, (std::vector<u8>{0x02, 0x00, 0x20, 0x00}));

  // Damaged counts: every one comes back inside the drive's buffers.
  std::vector<u8> bad = s;
  auto put = [&](int off, s32 v) { memcpy(&bad[off], &v, 4); };
  put(S_NPARAM, 5000);
  put(S_NRESP, 1 << 30);
  put(S_RPOS, -7);
  put(S_NDATA, 100000);
  put(S_DPOS, -1);
  put(S_NQ, -3);
  bad[0] = 0xFF;  // index register
  load_cd(bad);
  std::vector<u8> t = save_cd();
  auto get = [&](int off) {
    s32 v;
    memcpy(&v, &t[off], 4);
    return v;
  };
  EXPECT_EQ(get(S_NPARAM), 16);
  EXPECT_EQ(get(S_NRESP), 16);
  EXPECT_EQ(get(S_RPOS), 0);
  EXPECT_EQ(get(S_NDATA), 2352);
  EXPECT_EQ(get(S_DPOS), 0);
  EXPECT_EQ(get(S_NQ), 0);
  EXPECT_EQ(t[0], 3);
  for (int i = 0; i < 3000; i++) cd_read(2);
  for (int i = 0; i < 40; i++) cd_read(1);
  cd_write(2, 1);
  cd_dma(0x80040000, 700);
  EXPECT_EQ(cd_read(2), 0);
}
