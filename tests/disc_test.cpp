// Disc image reader against discs made at build time (tests/tools/mkdisc.py),
// with libcdio's cd-info/iso-info as outside oracles for track starts and
// file extents, and an independent ECMA-130 check of completed sectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "devices/disc.h"
#include "iso_hostile.h"
#include "test_files.h"

namespace {

const std::string FX = ZEL_BINARY_DIR "/tests/discs/fixtures/";
const std::string TOOLS = ZEL_SOURCE_DIR "/tests/tools/";

std::string run(const std::string &cmd) {
  std::string out;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

void spit(const std::string &path, const std::string &data) {
  std::ofstream f(path, std::ios::binary);
  f << data;
}

std::string temp_dir() {
  char tmpl[] = "/tmp/zeldiscXXXXXX";
  char *d = mkdtemp(tmpl);
  return d ? std::string(d) + "/" : "";
}

// One file or folder of an ISO 9660 listing ("ls -lR" form of libcdio).
struct Entry {
  std::string path;  // upper case, from the root, no version
  u32 lsn, size;
  bool dir;
};

std::vector<Entry> listing(const std::string &text) {
  std::vector<Entry> out;
  std::regex folder(R"(^(/.*/|/):$)");
  std::regex entry(R"(^\s+([d-]) \[LSN\s+(\d+)\]\s+(\d+) .* (\S+)$)");
  std::string dir = "/", line;
  std::istringstream in(text);
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_match(line, m, folder)) dir = m[1];
    else if (std::regex_match(line, m, entry)) {
      std::string name = m[4];
      if (name == "." || name == "..") continue;
      for (char &c : name) c = (char)toupper((unsigned char)c);
      std::string d = dir;
      for (char &c : d) c = (char)toupper((unsigned char)c);
      out.push_back({d + name, (u32)std::stoul(m[2]), (u32)std::stoul(m[3]), m[1] == "d"});
    }
  }
  return out;
}

std::vector<Entry> iso_listing(const std::string &iso) {
  return listing(run("iso-info --no-header -l -i '" + iso + "' 2>/dev/null"));
}

// cd-info's track list: track number -> absolute start (LSN + 150); 170 is
// the lead-out.
std::map<int, u32> cdinfo_tracks(const std::string &cue, std::map<int, bool> *audio = nullptr) {
  std::map<int, u32> out;
  std::string text = run("cd-info --no-header --no-device-info --no-cddb --no-analyze --cue-file '" + cue + "' 2>&1");
  std::regex row(R"(^\s*(\d+): \d\d:\d\d:\d\d\s+(\d+) (\S+).*$)");
  std::istringstream in(text);
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_match(line, m, row)) {
      int t = std::stoi(m[1]);
      out[t] = (u32)std::stoul(m[2]) + 150;
      if (audio) (*audio)[t] = m[3] == "audio";
    }
  return out;
}

std::string read_sector(DiscImage *d, u32 lba, int *ok = nullptr) {
  std::string s(2352, '\0');
  int r = img_read_raw(d, lba, (u8 *)s.data());
  if (ok) *ok = r;
  return s;
}

std::string toc_text() {
  char *buf = nullptr;
  size_t len = 0;
  FILE *f = open_memstream(&buf, &len);
  cd_print_toc(f);
  fclose(f);
  std::string s(buf, len);
  free(buf);
  return s;
}

struct Sub {
  u8 file, chan, submode, coding;
};

// What a completed sector's sub-header must be, from the listing alone.
std::map<u32, Sub> expected_subheaders(const std::vector<Entry> &files) {
  std::map<u32, Sub> want;
  for (const Entry &e : files) {
    u32 n = e.size ? (e.size + 2047) / 2048 : 1;
    std::string ext = e.path.substr(e.path.rfind('.') == std::string::npos ? e.path.size() : e.path.rfind('.'));
    if (ext == ".DA") continue;
    bool movie = !e.dir && (ext == ".STR" || ext == ".XA");
    for (u32 k = 0; k < n; k++) {
      bool last = k + 1 == n;
      if (!movie) want[e.lsn + k] = {0, 0, (u8)(last ? 0x89 : 0x08), 0};
      else want[e.lsn + k] = {1, 0xFF, (u8)(last ? 0x80 : 0), 0xFF};  // judged from contents below
    }
  }
  return want;
}

class Disc : public ::testing::Test {
 protected:
  void TearDown() override {
    img_close(&disc_game);
    img_close(&disc_other);
  }
};

// ------------------------------------------------------------ ISO images

TEST_F(Disc, IsoTrackTableFilesAndBootFollowTheFileSystem) {
  std::string iso = FX + "iso/game.iso";
  auto files = iso_listing(iso);
  ASSERT_GT(files.size(), 10u) << "iso-info gave no listing";
  std::map<std::string, Entry> by;
  for (auto &e : files) by[e.path] = e;

  ASSERT_EQ(cd_open(iso.c_str()), 1);
  EXPECT_EQ(disc_game.kind, DISC_ISO);
  EXPECT_STREQ(cd_disc_kind(), "ISO (3 pistes)");
  EXPECT_STREQ(cd_disc_info(),
               "Image .iso : pas de musique (pas de pistes audio CD), films sans son (pas de secteurs XA)");

  // The .DA files laid out after the data become audio tracks, each with 150
  // sectors of pregap.
  u32 da2 = by.at("/MUSIC/TRACK02.DA").lsn, da3 = by.at("/MUSIC/TRACK03.DA").lsn;
  ASSERT_EQ(disc_game.ntracks, 3);
  EXPECT_EQ(disc_game.track_start[1], 150u);
  EXPECT_EQ(disc_game.track_audio[1], 0);
  EXPECT_EQ(disc_game.track_start[2], da2 + 150);
  EXPECT_EQ(disc_game.track_pregap[2], da2);
  EXPECT_EQ(disc_game.track_start[3], da3 + 150);
  EXPECT_EQ(disc_game.track_audio[3], 1);
  u32 iso_sectors = (u32)(zel_read_file(iso).size() / 2048);
  EXPECT_EQ(disc_game.leadout, std::max(iso_sectors + 150, da3 + 150 + 1));

  // Root files equal libcdio's extents; version suffixes match, case does.
  for (const char *name : {"SYSTEM.CNF", "SLUS_000.01", "EMPTY.DAT"}) {
    int first = -1;
    u32 size = 0;
    ASSERT_EQ(cd_iso_find(name, &first, &size), 1) << name;
    EXPECT_EQ((u32)first, by.at(std::string("/") + name).lsn) << name;
    EXPECT_EQ(size, by.at(std::string("/") + name).size) << name;
  }
  int first;
  u32 size;
  EXPECT_EQ(cd_iso_find("system.cnf", &first, &size), 0);
  EXPECT_EQ(cd_iso_find("SYSTEM", &first, &size), 0);
  EXPECT_EQ(cd_iso_find("BIG.DAT", &first, &size), 0);  // only the root is searched

  // Movie ranges: the .STR and .XA files of the whole tree, libcdio's extents.
  ASSERT_EQ(disc_game.nmovies, 3);
  const char *movies[3] = {"/MOV/INTRO.STR", "/MOV/SILENT.XA", "/MOV/VOICE.XA"};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(disc_game.movies[i][0], by.at(movies[i]).lsn);
    EXPECT_EQ(disc_game.movies[i][1], by.at(movies[i]).lsn + (by.at(movies[i]).size + 2047) / 2048);
  }

  char boot[64];
  EXPECT_EQ(cd_image_boot(nullptr, boot, sizeof boot), 1);
  EXPECT_STREQ(boot, "SLUS_000.01");
  char small[5];
  EXPECT_EQ(cd_image_boot(iso.c_str(), small, sizeof small), 1);  // temporary handle, cut to fit
  EXPECT_STREQ(small, "SLUS");
  EXPECT_EQ(disc_game.kind, DISC_ISO);

  std::string toc = toc_text();
  EXPECT_NE(toc.find("format : ISO (3 pistes)\npiste  1 données début    150 prégap   0 fin "), std::string::npos) << toc;
  char line[128];
  snprintf(line, sizeof line, "film (.STR/.XA) : secteurs %u..%u\n", by.at(movies[0]).lsn, by.at(movies[0]).lsn + 5);
  EXPECT_NE(toc.find(line), std::string::npos) << toc;
  EXPECT_NE(toc.find("fin du disque " + std::to_string(disc_game.leadout) + " ; Image .iso : pas de musique"), std::string::npos);
}

TEST_F(Disc, CompletedSectorsCarryTheFileSystemsSubHeaders) {
  std::string iso = FX + "iso/game.iso";
  auto files = iso_listing(iso);
  ASSERT_EQ(cd_open(iso.c_str()), 1);
  auto want = expected_subheaders(files);
  int ok;
  // System area, volume descriptors.
  std::string s = read_sector(&disc_game, 150, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cd_raw_synth, 1);
  EXPECT_EQ((u8)s[18], 0x08);
  s = read_sector(&disc_game, 150 + 12);
  EXPECT_EQ((u8)s[18], 0x20);
  EXPECT_EQ(s.substr(2072), std::string(280, '\0'));  // form 2: no EDC/ECC
  s = read_sector(&disc_game, 150 + 16);
  EXPECT_EQ((u8)s[18], 0x09);
  EXPECT_EQ(s.substr(0, 16), std::string("\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00\x02\x16\x02", 16));
  s = read_sector(&disc_game, 150 + 17);
  EXPECT_EQ((u8)s[18], 0x89);  // the set terminator
  // Path tables, as the volume descriptor places them (one sector each here).
  u8 pvd[2048];
  ASSERT_EQ(cd_read_sector_user(16, pvd), 1);
  u32 l_table = pvd[140] | pvd[141] << 8 | pvd[142] << 16 | (u32)pvd[143] << 24;
  u32 m_table = (u32)pvd[148] << 24 | pvd[149] << 16 | pvd[150] << 8 | pvd[151];
  ASSERT_TRUE(l_table > 17 && m_table > 17 && l_table != m_table);
  EXPECT_EQ((u8)read_sector(&disc_game, 150 + l_table)[18], 0x89);
  EXPECT_EQ((u8)read_sector(&disc_game, 150 + m_table)[18], 0x89);

  for (auto &[lsn, sub] : want) {
    s = read_sector(&disc_game, lsn + 150);
    const u8 *h = (const u8 *)s.data() + 16;
    EXPECT_EQ(std::string(s, 16, 4), std::string(s, 20, 4)) << lsn;
    if (sub.chan != 0xFF) {
      EXPECT_EQ(h[2], sub.submode) << "sector " << lsn;
      EXPECT_EQ(h[0] | h[1] | h[3], 0) << "sector " << lsn;
      continue;
    }
    const u8 *u = (const u8 *)s.data() + 24;
    bool head = u[0] == 0x60 && u[1] == 1 && u[2] == 1 && u[3] == 0x80;
    bool any = false;
    for (int i = 0; i < 2048; i++) any |= u[i] != 0;
    u8 sm = head ? 0x48 : any ? 0x64 : 0;
    if (sm) sm |= sub.submode;
    EXPECT_EQ(h[0], 1) << lsn;
    EXPECT_EQ(h[1], head || any ? 1 : 0) << lsn;
    EXPECT_EQ(h[2], sm) << lsn;
    EXPECT_EQ(h[3], !head && any ? 1 : 0) << lsn;
  }
  // The .DA data is marked by nothing: an all-zero sub-header, still with
  // EDC and ECC.
  s = read_sector(&disc_game, disc_game.track_pregap[2] + 150);
  EXPECT_EQ(std::string(s, 16, 8), std::string(8, '\0'));
  EXPECT_NE(std::string(s, 2072, 4), std::string(4, '\0'));
}

// Every completed sector of every 2,048-byte disc passes an ECMA-130 check
// written apart from the reader.
TEST_F(Disc, CompletedSectorsPassAnIndependentEcma130Check) {
  std::string dir = temp_dir();
  std::string first;
  for (const char *img : {"iso/game.iso", "stem/game.iso", "isoaudio/game.iso"}) {
    ASSERT_EQ(img_open(&disc_other, (FX + img).c_str()), 1) << img;
    std::string all;
    u32 n = (u32)(zel_read_file(FX + img).size() / 2048);
    for (u32 lba = 150; lba < 150 + n; lba++) {
      int ok;
      all += read_sector(&disc_other, lba, &ok);
      ASSERT_EQ(ok, 1) << img << " " << lba;
    }
    if (first.empty()) {
      first = all;
      spit(dir + "dump.bin", all);
      std::string out = run("python3 " + TOOLS + "ecma130.py check " + dir + "dump.bin 150");
      // Form 2: the four system-area sectors and the three of VOICE.XA.
      EXPECT_EQ(out, "form1 " + std::to_string(n - 7) + " form2 7 bad 0\n") << img;
    } else {
      // Opened through a cue sheet, the same sectors complete the same way.
      EXPECT_TRUE(all == first) << img;
    }
  }
  // A flipped bit is seen, so the checker does check.
  first[150 * 2352 + 700] ^= 4;
  spit(dir + "dump.bin", first.substr(150 * 2352, 2352));
  EXPECT_EQ(run("python3 " + TOOLS + "ecma130.py check " + dir + "dump.bin 300"), "sector 300: EDC\nform1 0 form2 0 bad 1\n");
  system(("rm -rf " + dir).c_str());
}

// ------------------------------------------------------------ cue sheets

// Track starts of one-file sheets equal cd-info's. libcdio takes a PREGAP as
// already inside the file, where this reader inserts it: that sheet's later
// addresses are cd-info's plus the pregap.
TEST_F(Disc, CueTrackStartsEqualCdInfo) {
  struct Case {
    const char *image, *oracle;
    int kind, files, tracks;
    u32 shift_from2;
  } cases[] = {
      {"mixed/mixed.cue", "mixed/mixed.cue", DISC_CUE, 1, 3, 0},
      {"pregap/pregap.cue", "pregap/pregap.cue", DISC_CUE, 1, 2, 150},
      {"multi/multi.cue", "multi/flat/flat.cue", DISC_CUE, 4, 4, 0},
      {"../tooldisc/tooldisc.cue", "../tooldisc/tooldisc.cue", DISC_CUE, 1, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.image);
    std::map<int, bool> audio;
    auto want = cdinfo_tracks(FX + c.oracle, &audio);
    ASSERT_EQ((int)want.size(), c.tracks + 1) << "cd-info gave no track list";
    ASSERT_EQ(img_open(&disc_game, (FX + c.image).c_str()), 1);
    EXPECT_EQ(disc_game.kind, c.kind);
    EXPECT_EQ(disc_game.nfiles, c.files);
    ASSERT_EQ(disc_game.ntracks, c.tracks);
    for (int t = 1; t <= c.tracks; t++) {
      EXPECT_EQ(disc_game.track_start[t], want[t] + (t >= 2 ? c.shift_from2 : 0)) << "track " << t;
      EXPECT_EQ(disc_game.track_audio[t], audio[t] ? 1 : 0) << "track " << t;
    }
    EXPECT_EQ(disc_game.leadout, want[170] + c.shift_from2);
  }
}

TEST_F(Disc, CueFormsReadTheSameAudio) {
  // MOTOROLA comes back byte-swapped into little-endian, WAVE from its data
  // chunk: the three audio tracks of the sheet hold one tone.
  ASSERT_EQ(cd_open((FX + "multi/multi.cue").c_str()), 1);
  EXPECT_STREQ(cd_disc_kind(), "BIN/CUE (4 fichiers, 4 pistes)");
  EXPECT_STREQ(cd_disc_info(), "");
  std::string tone = zel_read_file(FX + "multi/t2.bin");
  ASSERT_EQ(tone.size(), 150u * 2352);
  for (int t = 2; t <= 4; t++)
    for (u32 k : {0u, 1u, 149u}) {
      int ok;
      std::string s = read_sector(&disc_game, disc_game.track_start[t] + k, &ok);
      EXPECT_EQ(ok, 1);
      EXPECT_EQ(cd_raw_synth, 0);
      EXPECT_TRUE(s == tone.substr(k * 2352, 2352)) << "track " << t << " sector " << k;
    }
  int ok;
  read_sector(&disc_game, disc_game.leadout, &ok);
  EXPECT_EQ(ok, 0);

  // A PREGAP not in the file: 150 addresses no stream holds, then the rest
  // of the file shifted by 150.
  ASSERT_EQ(cd_open((FX + "pregap/pregap.cue").c_str()), 1);
  u32 data = disc_game.track_pregap[2];
  EXPECT_EQ(disc_game.track_start[2] - data, 150u);
  std::string s = read_sector(&disc_game, data, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(s, std::string(2352, '\0'));
  read_sector(&disc_game, data + 149, &ok);
  EXPECT_EQ(ok, 0);
  std::string bin = zel_read_file(FX + "pregap/pregap.bin");
  EXPECT_TRUE(read_sector(&disc_game, data + 150) == bin.substr((data - 150) * 2352, 2352));
  char line[80];
  snprintf(line, sizeof line, "piste  2 audio   début %6u prégap 150", data + 150);
  EXPECT_NE(toc_text().find(line), std::string::npos) << toc_text();

  // INDEX 00 inside the file gives the pregap; a track with INDEX 01 alone
  // has none.
  ASSERT_EQ(cd_open((FX + "mixed/mixed.cue").c_str()), 1);
  EXPECT_EQ(disc_game.track_start[2] - disc_game.track_pregap[2], 150u);
  EXPECT_EQ(disc_game.track_start[3], disc_game.track_pregap[3]);
  snprintf(line, sizeof line, "piste  3 audio   début %6u prégap   0", disc_game.track_start[3]);
  EXPECT_NE(toc_text().find(line), std::string::npos) << toc_text();
}

TEST_F(Disc, ImagesFindTheirCueSheets) {
  std::string out;
  // Same stem: the ISO opens through its sheet, with the tree's tracks.
  ASSERT_EQ(cd_open((FX + "stem/game.iso").c_str()), 1);
  EXPECT_EQ(disc_game.kind, DISC_CUE);
  EXPECT_EQ(disc_game.ntracks, 3);
  EXPECT_EQ(disc_game.nmovies, 3);
  // A broken same-stem sheet: the ISO still opens, alone.
  testing::internal::CaptureStderr();
  ASSERT_EQ(cd_open((FX + "stembad/game.iso").c_str()), 1);
  out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(disc_game.kind, DISC_ISO);
  EXPECT_NE(out.find("game.cue ligne 2"), std::string::npos) << out;
  // Another sheet of the folder names the raw BIN (behind a folder part).
  ASSERT_EQ(cd_open((FX + "other/Game.bin").c_str()), 1);
  EXPECT_EQ(disc_game.kind, DISC_CUE);
  EXPECT_STREQ(cd_disc_kind(), "BIN/CUE (2 fichiers, 2 pistes)");
  // The raw BIN alone: tracks from its tree.
  ASSERT_EQ(cd_open((FX + "bin/game.bin").c_str()), 1);
  EXPECT_EQ(disc_game.kind, DISC_BIN);
  EXPECT_STREQ(cd_disc_kind(), "BIN seul (3 pistes)");
  EXPECT_EQ(disc_game.kind_map, nullptr);
  EXPECT_EQ(disc_game.nmovies, 3);
  char boot[64];
  EXPECT_EQ(cd_image_boot(nullptr, boot, sizeof boot), 1);
  EXPECT_STREQ(boot, "SLUS_000.01");
  // A 2,048-byte data track with an audio track: the tree is walked for the
  // movies, and the audio plays, so only the movies lack sound.
  ASSERT_EQ(cd_open((FX + "isoaudio/game.cue").c_str()), 1);
  EXPECT_EQ(disc_game.ntracks, 2);
  EXPECT_EQ(disc_game.track_start[2] - disc_game.track_pregap[2], 30u);
  EXPECT_EQ(disc_game.nmovies, 3);
  EXPECT_STREQ(cd_disc_info(), "Image .iso : films sans son (pas de secteurs XA)");
}

TEST_F(Disc, MadeDiscsBootTheirProgram) {
  std::string dir = ZEL_BINARY_DIR "/tests/discs/tooldisc/";
  for (const char *img : {"tooldisc.iso", "tooldisc.bin", "tooldisc.cue"}) {
    char boot[64];
    ASSERT_EQ(cd_image_boot((dir + img).c_str(), boot, sizeof boot), 1) << img;
    EXPECT_STREQ(boot, "TOOL.EXE");
  }
  ASSERT_EQ(cd_open((dir + "tooldisc.cue").c_str()), 1);
  int first;
  u32 size;
  ASSERT_EQ(cd_iso_find("TOOL.EXE", &first, &size), 1);
  std::string exe = zel_read_file(TOOLS + "ecma130.py");
  ASSERT_EQ(size, exe.size());
  char sec[2048];
  ASSERT_EQ(cd_read_sector_user(first, sec), 1);
  EXPECT_EQ(std::string(sec, 2048), exe.substr(0, 2048));
  EXPECT_EQ(cd_other_read_user(first, sec), 0);  // no other disc open
}

// ------------------------------------------------------------ CHD layout

TEST_F(Disc, ChdTrackListLaysOutTheDisc) {
  const s32 tracks[4][5] = {
      {1, 1001, 0, 0, 0},      // data
      {2, 15000, 150, 1, 1},   // pregap stored in the container
      {0, 77, 0, 0, 1},        // not a track number: skipped
      {3, 500, 150, 0, 1},     // pregap not stored: addresses skip it
  };
  disc_chd_layout(&disc_other, tracks, 4);
  EXPECT_EQ(disc_other.ntracks, 3);
  EXPECT_EQ(disc_other.chd_start[1], 150);
  EXPECT_EQ(disc_other.track_start[1], 150u);
  EXPECT_EQ(disc_other.chd_frames[1], 1001);
  EXPECT_EQ(disc_other.chd_frame[2], 1004);  // frames rounded up to a multiple of 4
  EXPECT_EQ(disc_other.chd_start[2], 1151);
  EXPECT_EQ(disc_other.track_pregap[2], 1151u);
  EXPECT_EQ(disc_other.track_start[2], 1301u);
  EXPECT_EQ(disc_other.chd_start[3], 1151 + 15000 + 150);
  EXPECT_EQ(disc_other.track_start[3], (u32)disc_other.chd_start[3]);
  EXPECT_EQ(disc_other.chd_frame[3], 16004);
  EXPECT_EQ(disc_other.leadout, (u32)(disc_other.chd_start[3] + 500));
  EXPECT_EQ(disc_other.track_audio[3], 1);
}

}  // namespace

// ------------------------------------------------------------ damaged images

namespace {

// Bad sheets: each refused with a French message naming what is wrong.
// A cue sheet's names read as UTF-8 where the whole sheet is UTF-8 (a
// byte-order mark skipped), else as Windows-1252 turned into UTF-8; a name
// held by the system under the sheet's own bytes is still found. An image
// finds a sheet of its folder that names it in either form.
TEST_F(Disc, CueSheetNamesInUtf8OrWindows1252) {
  std::string dir = temp_dir();
  // Begins as a raw sector does, so that the image alone looks for a sheet.
  std::string track(300 * 2352, '\0');
  track.replace(1, 10, std::string(10, '\xFF'));
  const std::string body = " BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  static const struct {
    const char *what, *named, *on_disk;
  } cases[] = {
      {"UTF-8", "\xC3\xA9.bin", "\xC3\xA9.bin"},
      {"UTF-8 after a byte-order mark", "\xC3\xA9t\xC3\xA9.bin", "\xC3\xA9t\xC3\xA9.bin"},
      {"Windows-1252", "\xE9l\xE8ve.bin", "\xC3\xA9l\xC3\xA8ve.bin"},
      {"Windows-1252 beyond Latin-1", "\x80uro \x9C.bin", "\xE2\x82\xACuro \xC5\x93.bin"},
      {"Windows-1252 under its own bytes", "\xE0 part.bin", "\xE0 part.bin"},
  };
  for (const auto &c : cases) {
    spit(dir + c.on_disk, track);
    std::string bom = strstr(c.what, "mark") ? "\xEF\xBB\xBF" : "";
    spit(dir + "jeu.cue", bom + "FILE \"" + c.named + "\"" + body);
    testing::internal::CaptureStderr();
    EXPECT_EQ(cd_open((dir + "jeu.cue").c_str()), 1) << c.what;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("introuvable"), std::string::npos) << c.what << ": " << err;
    EXPECT_EQ(disc_game.leadout, 450u) << c.what;
    // The image found through another sheet of its folder.
    ::remove((dir + "jeu.cue").c_str());
    spit(dir + "autre.cue", bom + "FILE \"" + c.named + "\"" + body);
    EXPECT_EQ(cd_open((dir + c.on_disk).c_str()), 1) << c.what;
    EXPECT_EQ(disc_game.kind, DISC_CUE) << c.what;
    ::remove((dir + "autre.cue").c_str());
    ::remove((dir + c.on_disk).c_str());
  }
  // A missing name is said in UTF-8 whatever the sheet's form.
  spit(dir + "jeu.cue", std::string("FILE \"\xFC.bin\"") + body);
  testing::internal::CaptureStderr();
  EXPECT_EQ(cd_open((dir + "jeu.cue").c_str()), 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[cd] fichier du .cue introuvable : " + dir + "\xC3\xBC.bin\n"), std::string::npos) << err;
  zel_remove_tree(dir);
}

TEST_F(Disc, BadCueSheetsAreRefusedWithAMessage) {
  std::string dir = temp_dir();
  spit(dir + "d.bin", std::string(20 * 2352, '\0'));
  spit(dir + "n.wav", "RIFX" + std::string(100, '\0'));
  spit(dir + "e.wav", std::string("RIFF\x20\0\0\0WAVEfmt \x10\0\0\0", 20) + std::string(16, '\1'));
  std::string many;
  for (int i = 0; i < 130; i++) many += "FILE \"d.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  std::string pregaps = "FILE \"d.bin\" BINARY\n";
  for (int t = 1; t <= 20; t++) pregaps += "  TRACK " + std::to_string(t) + " AUDIO\n    PREGAP 30:00:00\n    INDEX 01 00:00:00\n";
  const std::string T1 = "  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
  struct Case {
    std::string sheet, message;
  } cases[] = {
      {"FILE \"nothere.bin\" BINARY\n" + T1, "[cd] fichier du .cue introuvable : " + dir + "nothere.bin\n"},
      {"FILE \"d.bin BINARY\n" + T1, "c.cue ligne 1 : ligne du .cue illisible"},
      {"FILE \"d.bin\" BINARY\n  TRACK 00 MODE2/2352\n", "c.cue ligne 2 : ligne du .cue illisible"},
      {"FILE \"d.bin\" BINARY\n  TRACK 100 AUDIO\n", "c.cue ligne 2 : ligne du .cue illisible"},
      {"  TRACK 01 AUDIO\nFILE \"d.bin\" BINARY\n", "c.cue ligne 1 : ligne du .cue illisible"},
      {"FILE \"d.bin\" BINARY\n  TRACK 01 MODE2/2336\n", "[cd] piste 1 : format MODE2/2336 non géré\n"},
      {"FILE \"d.bin\" BINARY\n  TRACK 02 CDG\n", "[cd] piste 2 : format CDG non géré\n"},
      {"FILE \"d.bin\" BINARY\n" + T1 + "  TRACK 02 AUDIO\n    INDEX 00 00:00:10\n", "la piste 2 n'a pas d'INDEX 01"},
      {"FILE \"d.bin\" BINARY\n  TRACK 01 AUDIO\n    PREGAP 120:00:00\n", "c.cue ligne 3 : au-delà de 99 minutes"},
      {"FILE \"d.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 99:59:74\n", "c.cue ligne 3 : au-delà de 99 minutes"},
      {pregaps, "c.cue ligne 13 : au-delà de 99 minutes"},  // the fourth 30-minute gap passes the end
      {"FILE \"n.wav\" WAVE\n" + T1, "[cd] .wav illisible : " + dir + "n.wav\n"},
      {"FILE \"e.wav\" WAVE\n" + T1, "[cd] .wav illisible : " + dir + "e.wav\n"},
      {many, "[cd] fichier du .cue introuvable : " + dir + "d.bin\n"},  // the 101st file
      {"FILE \"sub\" BINARY\n" + T1, "fichier du .cue qui n'est pas un fichier ordinaire : " + dir + "sub\n"},
      {"FILE \"/dev/zero\" BINARY\n" + T1, "pas un fichier ordinaire : /dev/zero\n"},
      {"FILE \"fifo\" BINARY\n" + T1, "pas un fichier ordinaire : " + dir + "fifo\n"},
      {"FILE \"d.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:99:99\n", "ligne 3 : temps « 00:99:99 » invalide"},
      {"FILE \"d.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:75\n", "ligne 3 : temps « 00:00:75 » invalide"},
      {"FILE \"d.bin\" BINARY\n  TRACK 01 AUDIO\n    PREGAP 00:60:00\n", "ligne 3 : temps « 00:60:00 » invalide"},
      {"FILE \"d.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 1:2\n", "ligne 3 : temps « 1:2 » invalide"},
      {"FILE \"d.bin\" BINARY\n" + T1 + "  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n    INDEX 00 00:00:15\n",
       "c.cue : piste 2 : INDEX 00 après INDEX 01"},
      {"FILE \"d.bin\" BINARY\n" + T1 + "  TRACK 02 AUDIO\n    PREGAP 00:00:02\n    INDEX 01 00:00:10\n"
       "    INDEX 01 00:00:05\n",
       "ligne 7 : INDEX avant le début de la piste"},
  };
  ASSERT_EQ(mkdir((dir + "sub").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir + "fifo").c_str(), 0666), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sheet.substr(0, 60));
    spit(dir + "c.cue", c.sheet);
    testing::internal::CaptureStderr();
    EXPECT_EQ(img_open(&disc_game, (dir + "c.cue").c_str()), 0);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(disc_game.kind, DISC_CLOSED);
    EXPECT_EQ(disc_game.nfiles, 0);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  // The limit itself is a disc: 99 minutes of pregap still opens.
  spit(dir + "c.cue", "FILE \"d.bin\" BINARY\n  TRACK 01 AUDIO\n    PREGAP 99:00:00\n    INDEX 01 00:00:00\n");
  EXPECT_EQ(img_open(&disc_game, (dir + "c.cue").c_str()), 1);
  EXPECT_EQ(disc_game.track_start[1], 150u + 99 * 4500);
  system(("rm -rf " + dir).c_str());
}

// A sheet that reads well but whose data track the image does not hold
// leaves nothing to boot: the disc says so, and its table ends with it.
TEST_F(Disc, SheetsWithoutTheirDataTrackSayIt) {
  std::string dir = temp_dir();
  spit(dir + "vide.bin", "");
  spit(dir + "court.bin", std::string(100, '\0'));
  spit(dir + "d.bin", std::string(20 * 2352, '\0'));
  const std::string T1 = "  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
  const std::string AUDIO2 = "  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n";
  struct Case {
    std::string sheet;
    int data;
  } cases[] = {
      {"FILE \"vide.bin\" BINARY\n" + T1, 0},
      {"FILE \"court.bin\" BINARY\n" + T1, 0},
      {"FILE \"c.cue\" BINARY\n" + T1, 0},  // the sheet naming itself
      {"FILE \"d.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:20\n", 0},  // past the file's end
      {"FILE \"d.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" + AUDIO2, 0},  // music only
      {"FILE \"d.bin\" BINARY\n" + T1, 1},
      {"FILE \"vide.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\nFILE \"d.bin\" BINARY\n  TRACK 02 "
       "MODE2/2352\n    INDEX 01 00:00:00\n",
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sheet);
    spit(dir + "c.cue", c.sheet);
    testing::internal::CaptureStderr();
    ASSERT_EQ(cd_open((dir + "c.cue").c_str()), 1) << testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cd_data_ok(), c.data);
    std::string toc = toc_text(), last = toc.substr(toc.rfind("fin du disque"));
    EXPECT_EQ(last.find("rien ne manque") == std::string::npos, c.data == 0) << toc;
    EXPECT_EQ(last.find("Pas de piste de données dans l'image") != std::string::npos, c.data == 0) << toc;
  }
  system(("rm -rf " + dir).c_str());
}

// What is not a plain file is never opened as a disc: a device never ends, a
// pipe would block the open, a folder reads as nonsense. Each is refused at
// once with a message.
TEST_F(Disc, OnlyPlainFilesAreImages) {
  std::string dir = temp_dir();
  ASSERT_EQ(mkfifo((dir + "p.cue").c_str(), 0666), 0);
  for (std::string path : {std::string("/dev/zero"), dir + "p.cue", dir}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(img_open(&disc_other, path.c_str()), 0) << path;
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("pas un fichier d'image"), std::string::npos) << out;
    EXPECT_EQ(disc_other.kind, DISC_CLOSED);
  }
  // A same-stem sheet that is a pipe is passed over: the ISO opens alone.
  {
    std::ifstream from(FX + "iso/game.iso", std::ios::binary);
    std::ofstream to(dir + "g.iso", std::ios::binary);
    to << from.rdbuf();
    ASSERT_TRUE(to.good());
  }
  ASSERT_EQ(mkfifo((dir + "g.cue").c_str(), 0666), 0);
  EXPECT_EQ(img_open(&disc_other, (dir + "g.iso").c_str()), 1);
  EXPECT_EQ(disc_other.kind, DISC_ISO);
  img_close(&disc_other);
  system(("rm -rf " + dir).c_str());
}

// A sheet whose last file runs past 99 minutes: the disc ends at the limit,
// with a message.
TEST_F(Disc, CueFilePastNinetyNineMinutesIsCut) {
  std::string dir = temp_dir();
  FILE *f = fopen((dir + "big.bin").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  bool sparse = fseeko(f, (off_t)(8ull << 30) - 1, SEEK_SET) == 0 && fputc(0, f) == 0;
  fclose(f);
  if (!sparse) {
    system(("rm -rf " + dir).c_str());
    GTEST_SKIP() << "no room for a sparse 8 GiB file";
  }
  spit(dir + "c.cue", "FILE \"big.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  testing::internal::CaptureStderr();
  ASSERT_EQ(img_open(&disc_other, (dir + "c.cue").c_str()), 1);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("plus long que 99 minutes"), std::string::npos) << out;
  EXPECT_EQ(disc_other.leadout, 150u + 99 * 4500);
  img_close(&disc_other);
  system(("rm -rf " + dir).c_str());
}

// A copy of the game ISO with some bytes changed.
struct Patched {
  std::string dir, iso, data;
  std::map<std::string, Entry> by;
  Patched() : dir(temp_dir()), iso(dir + "game.iso"), data(zel_read_file(FX + "iso/game.iso")) {
    for (auto &e : iso_listing(FX + "iso/game.iso")) by[e.path] = e;
  }
  ~Patched() { system(("rm -rf " + dir).c_str()); }
  u8 *sector(u32 lsn) { return (u8 *)data.data() + (size_t)lsn * 2048; }
  // Offset of the record named name (with its ";1") in a directory sector.
  int record(u32 lsn, const std::string &name) {
    u8 *s = sector(lsn);
    for (int off = 0; off + 33 < 2048 && s[off];) {
      if (s[off + 32] == name.size() + 2 && memcmp(s + off + 33, (name + ";1").data(), name.size() + 2) == 0) return off;
      off += s[off];
    }
    return -1;
  }
  void save() { spit(iso, data); }
};

void put32(u8 *p, u32 v) {
  for (int i = 0; i < 4; i++) p[i] = (u8)(v >> (8 * i)), p[7 - i] = (u8)(v >> (8 * i));
}

TEST_F(Disc, LoopingDirectoriesAreWalkedOnce) {
  Patched p;
  u32 root = p.by.at("/DATA").lsn - 2, mov = p.by.at("/MOV").lsn;
  // /MOV/INTRO.STR becomes a folder that is the root again, and the rest of
  // the /MOV sector 50 folders that are /MOV itself: walked naively, eight
  // levels of 50-way self reference never end.
  int intro = p.record(mov, "INTRO.STR");
  ASSERT_GT(intro, 0);
  u8 *s = p.sector(mov);
  s[intro + 25] |= 2;
  put32(s + intro + 2, root);
  int off = intro + s[intro];
  memset(s + off, 0, 2048 - off);
  for (int i = 0; i < 50 && off + 36 < 2048; i++, off += 36) {
    u8 *r = s + off;
    r[0] = 36;
    put32(r + 2, mov);
    put32(r + 10, 2048);
    r[25] = 2;
    r[32] = 3;
    snprintf((char *)r + 33, 4, "D%02d", i);
  }
  p.save();
  ASSERT_EQ(cd_open(p.iso.c_str()), 1);
  EXPECT_EQ(disc_game.nmovies, 0);
  EXPECT_EQ(disc_game.ntracks, 3);  // the rest of the tree was still walked
  char boot[64];
  EXPECT_EQ(cd_image_boot(nullptr, boot, sizeof boot), 1);
}

// A tree built to make the walk slow (folders claiming 1 MiB that point at
// one another, files claiming 4 GiB over the whole image): every folder
// sector is still read, so the movie named in the last one is found. Its
// time is measured by bench/iso_walk.cpp.
TEST_F(Disc, HostileTreeIsWalkedWhole) {
  std::string dir = temp_dir();
  ASSERT_TRUE(iso_hostile::make(dir + "h.iso", 256, 20000, 19000));
  ASSERT_EQ(img_open(&disc_other, (dir + "h.iso").c_str()), 1);
  EXPECT_EQ(disc_other.kind, DISC_ISO);
  ASSERT_EQ(disc_other.nmovies, 1);
  EXPECT_EQ(disc_other.movies[0][0], 19000u);
  ASSERT_EQ(disc_other.kind_map_len, 20000u);
  EXPECT_EQ(disc_other.kind_map[16], 3);  // volume descriptor
  img_close(&disc_other);
  system(("rm -rf " + dir).c_str());
}

TEST_F(Disc, DamagedRootRecordsStayInsideTheSector) {
  Patched p;
  u32 root = p.by.at("/DATA").lsn - 2;
  int last = p.record(root, "SYSTEM.CNF");
  ASSERT_GT(last, 0);
  // Filler records after the last one lead to one at byte 2030, whose name
  // would run past the sector.
  u8 *s = p.sector(root);
  for (int off = last + s[last]; off < 2030;) {
    int len = std::min(255, 2030 - off);
    memset(s + off, 0, len);
    s[off] = (u8)len;
    s[off + 32] = 1;
    s[off + 33] = 'Q';
    off += len;
  }
  memset(s + 2030, 0, 18);
  s[2030] = 18;
  p.save();
  ASSERT_EQ(cd_open(p.iso.c_str()), 1);
  int first;
  u32 size;
  EXPECT_EQ(cd_iso_find("SYSTEM.CNF", &first, &size), 1);
  EXPECT_EQ(cd_iso_find("ZZZZZZZZZZZZZZZZZZZZZZZ", &first, &size), 0);
}

TEST_F(Disc, CutAndForeignFilesNeitherOpenNorCrash) {
  std::string dir = temp_dir();
  std::string iso = zel_read_file(FX + "iso/game.iso"), bin = zel_read_file(FX + "bin/game.bin");
  // An ISO cut after its tree: opens, and what lay past the cut reads as
  // failures that leave the destination untouched.
  spit(dir + "cut.iso", iso.substr(0, 100 * 2048));
  ASSERT_EQ(img_open(&disc_other, (dir + "cut.iso").c_str()), 1);
  EXPECT_EQ(disc_other.kind, DISC_ISO);
  char sec[2048];
  memset(sec, 0x5A, sizeof sec);
  EXPECT_EQ(cd_other_read_user(150, sec), 0);
  EXPECT_EQ(sec[0], 0x5A);
  EXPECT_EQ(cd_other_read_user(-1, sec), 0);
  u8 raw[2352];
  memset(raw, 0x5A, sizeof raw);
  EXPECT_EQ(img_read_raw(&disc_other, 0xFFFFFFFFu, raw), 0);
  EXPECT_EQ(raw[100], 0);
  // A raw BIN cut before its root directory: one data track, no boot file.
  spit(dir + "cut.bin", bin.substr(0, 20 * 2352));
  ASSERT_EQ(img_open(&disc_other, (dir + "cut.bin").c_str()), 1);
  EXPECT_EQ(disc_other.ntracks, 1);
  char boot[64] = "x";
  EXPECT_EQ(cd_image_boot((dir + "cut.bin").c_str(), boot, sizeof boot), 0);
  EXPECT_STREQ(boot, "");
  // Cut inside a sector, too short to be an ISO, a CHD, a missing path,
  // garbage: nothing opens.
  spit(dir + "mid.bin", bin.substr(0, 20 * 2352 + 1000));
  spit(dir + "short.iso", iso.substr(0, 16 * 2048));
  spit(dir + "game.chd", std::string("MComprHD\0\0\0\x7c\0\0\0\x05", 16) + std::string(200, '\0'));
  spit(dir + "junk.img", std::string(3000, '\xC3'));
  for (const char *name : {"mid.bin", "short.iso", "game.chd", "missing.cue", "junk.img"}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(img_open(&disc_other, (dir + name).c_str()), 0) << name;
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(disc_other.kind, DISC_CLOSED) << name;
    if (!strcmp(name, "game.chd")) {
      EXPECT_NE(out.find("image CHD illisible"), std::string::npos) << out;
    }
  }
  system(("rm -rf " + dir).c_str());
}

// A sparse raw BIN of 5 GiB is longer than any disc: it is cut at 99 minutes
// with a message, and the last sector before the cut still reads (its offset
// passes 1 GiB, so offsets must not be 32-bit ones).
TEST_F(Disc, ImagePastNinetyNineMinutesIsCut) {
  std::string dir = temp_dir();
  std::string path = dir + "big.bin";
  const u64 sectors = (5ull << 30) / 2352, limit = 99 * 60 * 75;
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string first(2352, '\0'), last(2352, '\x5C'), end(2352, '\x3A');
  memcpy(first.data(), "\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 12);
  fwrite(first.data(), 1, first.size(), f);
  bool sparse = fseeko(f, (off_t)((limit - 1) * 2352), SEEK_SET) == 0 && fwrite(last.data(), 1, 2352, f) == 2352 &&
                fseeko(f, (off_t)((sectors - 1) * 2352), SEEK_SET) == 0 && fwrite(end.data(), 1, 2352, f) == 2352;
  fclose(f);
  if (!sparse) {
    system(("rm -rf " + dir).c_str());
    GTEST_SKIP() << "no room for a sparse 5 GiB file";
  }
  testing::internal::CaptureStderr();
  ASSERT_EQ(img_open(&disc_other, path.c_str()), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("plus long que 99 minutes"), std::string::npos) << err;
  EXPECT_EQ(disc_other.kind, DISC_BIN);
  EXPECT_EQ(disc_other.leadout, (u32)limit + 150);
  int ok;
  EXPECT_TRUE(read_sector(&disc_other, (u32)limit + 149, &ok) == last);
  EXPECT_EQ(ok, 1);
  read_sector(&disc_other, (u32)sectors + 149, &ok);
  EXPECT_EQ(ok, 0);
  img_close(&disc_other);
  system(("rm -rf " + dir).c_str());
}

}  // namespace
