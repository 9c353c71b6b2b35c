// The other edition's title screens, billboards and loading music: picture
// files rebuilt from both discs and served through the drive, and the
// loading-music voice recognised in sound memory and fed from the other
// disc's sample.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cd_drive.h"
#include "devices/spu.h"
#include "shell/menu.h"
#include "shell/regions.h"
#include "shell/settings.h"
#include "shell/version.h"

namespace {

using Bytes = std::vector<u8>;

void put16(Bytes &b, size_t at, u16 v) {
  b[at] = (u8)v;
  b[at + 1] = (u8)(v >> 8);
}
u16 get16(const u8 *p) { return (u16)(p[0] | p[1] << 8); }

// An FBD picture whose pixels are seed * 4096 + their index in the file.
Bytes fbd(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2, int seed, size_t cut = 0) {
  Bytes b(20 + 2 * ((size_t)w1 * h1 + (size_t)w2 * h2));
  b[0] = 'F', b[1] = 'B';
  const int head[9] = {1, x1, y1, w1, h1, x2, y2, w2, h2};
  for (int i = 0; i < 9; i++) put16(b, 2 + 2 * i, (u16)head[i]);
  for (size_t i = 20; i < b.size(); i += 2) put16(b, i, (u16)(seed * 4096 + (i - 20) / 2));
  if (cut) b.resize(b.size() - cut);
  return b;
}

// The file as rebuilt; the rest of its last sector, which the drive serves
// too, must be zero whatever the heap held before.
Bytes build(const Bytes &mine, const Bytes &other, int kind, const std::vector<RegSpan> &spans = {}) {
  const size_t whole = (mine.size() + 2047) / 2048 * 2048;
  void *dirty = malloc(whole);
  memset(dirty, 0xA5, whole);
  free(dirty);
  u8 *r = regions_fbd_build(mine.data(), (u32)mine.size(), other.data(), (u32)other.size(), kind, spans.data(),
                    (int)spans.size());
  if (!r) return {};
  Bytes out(r, r + mine.size());
  EXPECT_EQ(Bytes(r + mine.size(), r + whole), Bytes(whole - mine.size(), 0)) << "fin du dernier secteur";
  free(r);
  return out;
}

TEST(Regions, FbdWholeFileSpansAndMerge) {
  // Billboards: the same header and length are replaced whole.
  Bytes a = fbd(0, 0, 8, 4, 0, 0, 0, 0, 1), b = fbd(0, 0, 8, 4, 0, 0, 0, 0, 2);
  EXPECT_EQ(build(a, b, 0), b);
  EXPECT_TRUE(build(a, fbd(1, 0, 8, 4, 0, 0, 0, 0, 2), 0).empty());  // header differs
  EXPECT_TRUE(build(a, fbd(0, 0, 8, 4, 0, 0, 0, 0, 2, 2), 0).empty());  // other file short

  // Spans: 16 pixels of one row copied, the rest kept; a span leaving its
  // rectangle's row is refused.
  Bytes m = fbd(940, 448, 40, 8, 0, 0, 0, 0, 1), o = fbd(940, 448, 40, 8, 0, 0, 0, 0, 2);
  Bytes r = build(m, o, 1, {{944, 451, 16}});
  ASSERT_FALSE(r.empty());
  size_t at = 20 + 2 * (4 + 40 * 3);
  for (size_t i = 20; i < r.size(); i += 2)
    EXPECT_EQ(get16(&r[i]), get16(&(i >= at && i < at + 32 ? o : m)[i])) << i;
  EXPECT_TRUE(build(m, o, 1, {{970, 451, 16}}).empty());

  // Title screens: rectangle 1 whole; 16 rows of rectangle 2 from the
  // other's 32 rows 0, 2, 4 ... 30; this file's header kept.
  Bytes t = fbd(0, 0, 4, 2, 0, 10, 3, 16, 1), u = fbd(5, 5, 4, 2, 0, 10, 3, 32, 2);
  Bytes g = build(t, u, 2);
  ASSERT_EQ(g.size(), t.size());
  EXPECT_TRUE(std::equal(g.begin(), g.begin() + 20, t.begin()));
  EXPECT_TRUE(std::equal(g.begin() + 20, g.begin() + 36, u.begin() + 20));
  for (int row = 0; row < 16; row++)
    for (int x = 0; x < 3; x++)
      EXPECT_EQ(get16(&g[36 + 2 * (row * 3 + x)]), get16(&u[36 + 2 * (2 * row * 3 + x)])) << row;
  EXPECT_TRUE(build(t, fbd(0, 0, 4, 2, 0, 10, 3, 0, 2), 2).empty());  // other has no rectangle 2
  EXPECT_TRUE(build(t, fbd(0, 0, 4, 2, 0, 10, 3, 32, 2, 2), 2).empty());

  // A damaged game-disc header claiming 65,535 x 65,535 pixels twice: the
  // length check must not wrap around 32 bits.
  Bytes huge = fbd(0, 0, 1, 1, 0, 0, 0, 0, 1);
  for (int i = 4; i < 10; i++) put16(huge, 2 + 2 * i, 0xFFFF);
  for (int kind = 0; kind < 3; kind++) EXPECT_TRUE(build(huge, huge, kind).empty());
}

TEST(Regions, AdpcmBlocks) {
  struct Case {
    u8 head;
    u8 nib;
    s16 h1, h2;
    s16 want0;
  } cases[] = {
      {0x00, 0x7, 0, 0, 28672},       // no shift: the nibble in the top bits
      {0x00, 0x8, 0, 0, -32768},      // sign
      {0x0C, 0x1, 0, 0, 1},           // shift 12
      {0x0D, 0x1, 0, 0, 8},           // shifts 13 to 15 count as 9
      {0x1C, 0x1, 64, 0, 61},         // filter 1: 1 + (60 * 64 + 32) >> 6
      {0x2C, 0x0, 64, 64, 63},        // filter 2: (115 * 64 - 52 * 64 + 32) >> 6
      {0x70, 0x7, 32767, 0, 32767},   // filters above 4 count as 4, then clamped
  };
  for (const Case &c : cases) {
    u8 block[16] = {c.head, 0};
    for (int i = 2; i < 16; i++) block[i] = (u8)(c.nib | c.nib << 4);
    s16 out[28], h1 = c.h1, h2 = c.h2;
    spu_adpcm(block, out, &h1, &h2);
    EXPECT_EQ(out[0], c.want0) << std::hex << (int)c.head;
    EXPECT_EQ(h1, out[27]);
    EXPECT_EQ(h2, out[26]);
  }
}

// Two discs of the pair made on the fly: the game disc (European) and the
// other one (US), with the given files on each.
struct Pair {
  std::string dir, eu, us;
  void remove() const { EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0); }
};

void write(const std::string &path, const Bytes &b) {
  std::string d = path.substr(0, path.rfind('/'));
  ASSERT_EQ(system(("mkdir -p '" + d + "'").c_str()), 0);
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(b.data(), 1, b.size(), f);
  fclose(f);
}

Pair make_pair(const std::vector<std::pair<std::string, Bytes>> &eu, const std::vector<std::pair<std::string, Bytes>> &us) {
  char tmpl[] = "/tmp/zelregionsXXXXXX";
  Pair p;
  p.dir = mkdtemp(tmpl);
  auto disc = [&](const char *name, const char *boot, const std::vector<std::pair<std::string, Bytes>> &files) {
    std::string root = p.dir + "/" + name;
    std::string cnf = std::string("BOOT = cdrom:\\") + boot + ";1\r\n";
    write(root + "/SYSTEM.CNF", Bytes(cnf.begin(), cnf.end()));
    for (auto &f : files) write(root + f.first, f.second);
    std::string iso = p.dir + "/" + name + ".iso";
    EXPECT_EQ(system(("genisoimage -quiet -o '" + iso + "' '" + root + "'").c_str()), 0);
    return iso;
  };
  p.eu = disc("eu", "SCES_582.37", eu);
  // The other disc counts only with its music: a cue sheet adds an audio
  // track after the data.
  std::string iso = disc("us", "SCUS_678.13", us);
  write(p.dir + "/audio.bin", Bytes(75 * 2352, 0));
  std::string cue = "FILE \"" + iso + "\" BINARY\n  TRACK 01 MODE1/2048\n    INDEX 01 00:00:00\n"
                    "FILE \"audio.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n";
  p.us = p.dir + "/us.cue";
  write(p.us, Bytes(cue.begin(), cue.end()));
  return p;
}

void open_pair(const Pair &p) {
  cdt::fresh(p.eu);
  version_detect(p.eu.c_str());
  ASSERT_EQ(version_edition, 0);
  cd_music_close();  // a previous test's other disc
  snprintf(settings_music_path, sizeof settings_music_path, "%s", p.us.c_str());
}

// User data of logical sector n as the drive hands it to the game.
Bytes drive_read(u32 n) {
  using namespace cdt;
  command(0x02, loc(n + 150));
  next_answer();
  ack();
  command(0x06);
  next_answer();
  ack();
  Answer a = next_answer(4000000);
  EXPECT_EQ(a.irq, 1);
  cd_write(3, 0x80);
  Bytes got;
  while (cd_read(0) & 0x40) got.push_back(cd_read(2));
  ack();
  command(0x09);  // pause
  next_answer();
  ack();
  next_answer();
  ack();
  return got;
}

TEST(Regions, TitleScreenServedThroughTheDrive) {
  // 5,000 pixels: the file spans five sectors on the game disc.
  Bytes mine = fbd(0, 0, 50, 40, 0, 40, 50, 30, 1), other = fbd(0, 0, 50, 40, 0, 40, 50, 60, 2);
  Pair p = make_pair({{"/ETC/ZELT1E.FBD", mine}, {"/ETC/ZELT2E.FBD", mine}},
                     {{"/ETC/ZELT1A.FBD", other}, {"/ETC/zelt2a.fbd", other}});
  open_pair(p);
  int first;
  u32 len;
  u8 *raw = regions_read_file(0, "etc//Zelt1e.fbd", &first, &len);  // any case, extra slashes
  ASSERT_TRUE(raw);
  EXPECT_EQ(len, mine.size());
  EXPECT_TRUE(std::equal(mine.begin(), mine.end(), raw));
  free(raw);
  EXPECT_FALSE(regions_read_file(0, "/ETC/ZELT1E.FB", nullptr, &len));
  EXPECT_FALSE(regions_read_file(0, "/ETC/NOPE.FBD", nullptr, &len));

  regions_title = 0;
  regions_apply();
  Bytes off = drive_read((u32)first + 1);
  EXPECT_TRUE(std::equal(off.begin(), off.end(), mine.begin() + 2048));

  regions_title = 1;
  regions_apply();
  EXPECT_EQ(regions_other_ver, 1);
  Bytes want = build(mine, other, 2);
  want.resize((want.size() + 2047) / 2048 * 2048, 0);  // the last sector's tail is zero
  for (u32 s = 0; s < want.size() / 2048; s++)
    EXPECT_EQ(drive_read((u32)first + s), Bytes(want.begin() + 2048 * s, want.begin() + 2048 * (s + 1)))
        << "secteur " << s;
  MenuLine lines[16];
  ASSERT_EQ(regions_menu_lines(lines), 3);
  EXPECT_STREQ(lines[0].label, "Écran titre");
  EXPECT_STREQ(lines[0].value, "de la version US");
  EXPECT_STREQ(lines[1].value, "d'origine");
  regions_title = 0;
  regions_apply();
  p.remove();
}

TEST(Regions, LoadingMusicVoiceTakenOverAndReleased) {
  // Each file pair shares its first 33,936 bytes. The first other sample
  // holds three blocks of constant samples 1, 2, 3, the third ending the
  // sample without repeat; the second is a ramp 0, 4096, 8192 ...
  Bytes common(33936, 0x11);
  auto with = [&](int seed, const Bytes &tail) {
    Bytes b = common;
    for (int i = 0; i < 4200; i++) b.push_back(tail.empty() ? (u8)(i * 7 + seed) : tail[i]);
    return b;
  };
  Bytes steps(4200, 0), ramp(4200, 0);
  for (int k = 0; k < 3; k++) {
    steps[16 * k] = 0x0C;
    steps[16 * k + 1] = k == 2 ? 1 : 0;
    for (int i = 2; i < 16; i++) steps[16 * k + i] = (u8)((k + 1) * 0x11);
  }
  for (int i = 2; i < 16; i++) ramp[i] = (u8)(((2 * i - 4) % 8) | (((2 * i - 3) % 8) << 4));
  Bytes key1 = with(1, {}), key2 = with(2, {});
  Pair p = make_pair({{"/SOUND/ETC/SEL_SE.VB", key1}, {"/SOUND/ETC/SBC_SEL.VB", key2}},
                     {{"/SOUND/ETC/SEL_SE.VB", with(0, steps)}, {"/SOUND/ETC/SBC_SEL.VB", with(0, ramp)}});
  open_pair(p);
  regions_loadmus = 1;
  regions_apply();

  static u8 ram[524288];
  const u32 at = 0x20000, at2 = 0x30000;
  memcpy(ram + at, key1.data() + 33936, 4192);
  memcpy(ram + at2, key2.data() + 33936, 4192);
  regions_spu_key_on(5, ram, at + 16);  // not where the key starts
  EXPECT_EQ(regions_spu_alt, 0u);
  regions_spu_key_on(5, ram, 524288 - 16);  // the key would run past sound memory
  EXPECT_EQ(regions_spu_alt, 0u);
  regions_spu_key_on(5, ram, at);
  ASSERT_EQ(regions_spu_alt, 1u << 5);

  // Pitch 0x1000: one decoded sample per output sample, interpolated from
  // the previous one; the voice is given back when its sample ends.
  std::vector<int> got;
  while (((regions_spu_alt >> 5) & 1) && got.size() < 200) got.push_back(regions_spu_sample(5, 0x1000));
  std::vector<int> want{0};
  want.insert(want.end(), 28, 1);
  want.insert(want.end(), 28, 2);
  want.insert(want.end(), 27, 3);
  EXPECT_EQ(got, want);

  // Pitch above 0x3FFF advances 0x3FFF: the second sample falls just short
  // of decoded sample 3 (12,288), 4,095/4,096 of the way from sample 2.
  regions_spu_key_on(7, ram, at2);
  ASSERT_EQ(regions_spu_alt, 1u << 7);
  EXPECT_EQ(regions_spu_sample(7, 0x5000), 0);
  EXPECT_EQ(regions_spu_sample(7, 0x5000), 8192 + 4095);
  regions_spu_key_on(7, ram, at);  // a new key-on starts over
  EXPECT_EQ(regions_spu_alt, 1u << 7);

  regions_loadmus = 0;
  regions_apply();
  EXPECT_EQ(regions_spu_alt, 0u);
  p.remove();
}

}  // namespace
