// Quick save states: the file's layout, the refusals with their texts, the
// all-or-nothing load, and a mutation run of the loader on damaged copies.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "core/etat.h"
#include "devices/disc.h"
#include "devices/mdec.h"
#include "devices/sio.h"
#include "devices/spu.h"
#include "guest_run.h"

namespace {

// A folder of this process's own (removed at its end): two suites may run
// side by side in one build, and tests of this file run at once.
struct EtatDir {
  std::string path;
  EtatDir() {
    char t[] = "/tmp/zeletatXXXXXX";
    path = std::string(mkdtemp(t) ? t : "/tmp") + "/";
  }
  ~EtatDir() {
    if (path != "/tmp/") system(("rm -rf " + path).c_str());
  }
};
const EtatDir etat_dir;
const std::string &DIR = etat_dir.path;
const std::string DISC_A = ZEL_BINARY_DIR "/tests/discs/fixtures/iso/game.iso";
const std::string DISC_B = ZEL_BINARY_DIR "/tests/discs/tooldisc/tooldisc.iso";

std::vector<u8> slurp(const std::string &path) {
  std::vector<u8> d;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return d;
  u8 buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
  fclose(f);
  return d;
}

void spill(const std::string &path, const std::vector<u8> &d) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  if (!d.empty()) {
    ASSERT_EQ(fwrite(d.data(), 1, d.size(), f), d.size());
  }
  fclose(f);
}

u64 next_spu_now() { return hw_next_spu; }

u32 rd32(const std::vector<u8> &d, size_t at) { return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | (u32)d[at + 3] << 24; }
u64 rd64(const std::vector<u8> &d, size_t at) { return rd32(d, at) | (u64)rd32(d, at + 4) << 32; }
void wr32(std::vector<u8> &d, size_t at, u32 v) {
  for (int i = 0; i < 4; i++) d[at + i] = (u8)(v >> (8 * i));
}

// Everything a load may change, machine record and device sections alike.
struct Whole {
  std::vector<u8> record, image;
  bool operator==(const Whole &o) const { return record == o.record && image == o.image; }
};
Whole whole() {
  Whole w;
  w.record.assign((const u8 *)zel_mach, (const u8 *)zel_mach + sizeof *zel_mach);
  etat_snapshot(0);
  w.image.assign(etat_sb, etat_sb + etat_sb_len);
  return w;
}

// A machine part way through a guest program, with work in the devices: a
// decoder command collecting words, voices keyed on, a pad transfer begun.
void busy_machine() {
  img_close(&disc_game);
  hw_set_ntsc(0);
  ASSERT_TRUE(guest_boot("hw_timer2"));
  guest_wr32(ZEL_MB_VERDICT + 4 * 128, 471);
  for (int i = 0; i < 30000; i++) {
    cpu_step();
    hw_tick();
  }
  mdec_write(0, 0x30000010);
  for (u32 i = 0; i < 5; i++) mdec_write(0, 0x12345678 * i);
  for (int v = 0; v < 4; v++) {
    spu_write(0x1F801C00 + 16 * v, 0x3FFF);
    spu_write(0x1F801C04 + 16 * v, 0x1000);
    spu_write(0x1F801C08 + 16 * v, 0x00FF);
  }
  spu_write(0x1F801DAA, 0xC000);
  spu_write(0x1F801D88, 0x000F);
  sio_write(0x1F80104A, 0x1003);
  sio_write(0x1F801040, 0x01);
  for (int i = 0; i < 3000; i++) {
    cpu_step();
    hw_tick();
  }
}

class Etat : public testing::Test {
 protected:
  void SetUp() override {
    mkdir(DIR.c_str(), 0755);
    busy_machine();
  }
  void TearDown() override { img_close(&disc_game); }
};

TEST_F(Etat, FileLayoutFieldByField) {
  zel_mach->cpu.pc = 0x80012344;
  zel_mach->cpu.load_reg = 7;
  zel_mach->cpu.cycles = 0x123456789ull;
  zel_mach->gte.ctrl[31] = 0xCAFE;
  zel_mach->ram[0x1FFFFF] = 0x5A;
  zel_mach->scratch[0] = 0xA5;
  zel_mach->dicr = 0x00FF0000;
  zel_mach->timers[2].target = 471;
  zel_mach->timers[2].stamp = 0x1234567ull;
  zel_mach->cpu.cycles = 0x123456789ull;
  zel_mach->next_line = zel_mach->cpu.cycles + 100;
  zel_mach->vblank_count = 77;
  const std::string path = DIR + "layout.etat";
  ASSERT_TRUE(etat_sauver(path.c_str(), 4321)) << etat_erreur;
  std::vector<u8> f = slurp(path);
  ASSERT_GT(f.size(), 32u + 304 + 256 + 2097152 + 1272);
  EXPECT_EQ(std::string((const char *)f.data(), 8), std::string("ZELETAT\0", 8));
  EXPECT_EQ(rd32(f, 8), 1u);
  EXPECT_EQ(rd32(f, 12), 2623280u);
  EXPECT_EQ(rd32(f, 16), 304u);
  EXPECT_EQ(rd32(f, 20), 256u);
  EXPECT_EQ(rd32(f, 24), 0u);  // no disc
  EXPECT_EQ(rd32(f, 28), 4321u);
  const size_t cpu = 32, gte = cpu + 304, ram = gte + 256, io = ram + 2097152;
  EXPECT_EQ(rd32(f, cpu + 136), 0x80012344u);
  EXPECT_EQ(rd32(f, cpu + 284), 7u);
  EXPECT_EQ(rd32(f, cpu + 292), 0u);
  EXPECT_EQ(rd64(f, cpu + 296), 0x123456789ull);
  EXPECT_EQ(rd32(f, gte + 252), 0xCAFEu);
  EXPECT_EQ(f[ram + 0x1FFFFF], 0x5A);
  EXPECT_EQ(f[io], 0xA5);
  EXPECT_EQ(rd32(f, io + 1164), 0x00FF0000u);
  EXPECT_EQ(rd32(f, io + 1168 + 48 + 8), 471u);
  EXPECT_EQ(rd32(f, io + 1168 + 48 + 12), 0u);
  EXPECT_EQ(rd64(f, io + 1168 + 48 + 16), 0x1234567ull);
  EXPECT_EQ(rd64(f, io + 1240), 0u);
  EXPECT_EQ(rd32(f, io + 1248), zel_mach->scanline);
  EXPECT_EQ(rd32(f, io + 1252), 0u);
  EXPECT_EQ(rd64(f, io + 1256), 0x123456789ull + 100);
  EXPECT_EQ(rd32(f, io + 1268), 77u);
  // The state buffer holds exactly the file.
  EXPECT_EQ(etat_sb_len, f.size());
  EXPECT_EQ(memcmp(etat_sb, f.data(), f.size()), 0);
  EXPECT_FALSE(access((path + ".tmp").c_str(), F_OK) == 0);
}

TEST_F(Etat, LoadPutsBackEverythingAndHandsBackTheValue) {
  const std::string path = DIR + "aller_retour.etat";
  Whole saved = whole();
  ASSERT_TRUE(etat_sauver(path.c_str(), 6)) << etat_erreur;
  for (int i = 0; i < 20000; i++) {
    cpu_step();
    hw_tick();
  }
  mdec_reset();
  Whole later = whole();
  ASSERT_FALSE(later == saved);
  int value = -1;
  ASSERT_TRUE(etat_charger(path.c_str(), &value)) << etat_erreur;
  EXPECT_EQ(value, 6);
  // The state buffer keeps the machine of just before the load.
  EXPECT_EQ(std::vector<u8>(etat_sb, etat_sb + etat_sb_len), later.image);
  EXPECT_TRUE(whole() == saved);
  EXPECT_TRUE(etat_charger(path.c_str(), nullptr));
}

TEST_F(Etat, RefusedFilesLeaveTheMachineAlone) {
  const std::string good = DIR + "bon.etat", bad = DIR + "abime.etat";
  ASSERT_TRUE(etat_sauver(good.c_str(), 1));
  const std::vector<u8> f = slurp(good);
  const size_t io = 32 + 304 + 256 + 2097152;
  struct Case {
    const char *what;
    std::vector<u8> data;
    const char *text;
  } cases[] = {
      {"32 octets", std::vector<u8>(f.begin(), f.begin() + 32), "fichier illisible"},
      {"vide", {}, "fichier illisible"},
      {"33 octets", std::vector<u8>(f.begin(), f.begin() + 33), "fichier tronqué ou abîmé : rien n'a changé"},
      {"coupé d'un octet", std::vector<u8>(f.begin(), f.end() - 1), "fichier tronqué ou abîmé : rien n'a changé"},
      {"coupé dans la RAM", std::vector<u8>(f.begin(), f.begin() + 1000000),
       "fichier tronqué ou abîmé : rien n'a changé"},
      {"un octet de plus", f, "fichier tronqué ou abîmé : rien n'a changé"},
      {"magie", f, "ce n'est pas une sauvegarde rapide de cet exe"},
      {"version", f, "ce n'est pas une sauvegarde rapide de cet exe"},
      {"taille", f, "sauvegarde d'une autre version de l'exe"},
      {"processeur", f, "sauvegarde d'une autre version de l'exe"},
      {"GTE", f, "sauvegarde d'une autre version de l'exe"},
      {"disque", f, "sauvegarde faite avec un autre disque"},
      {"registre différé", f, "fichier tronqué ou abîmé : rien n'a changé"},
      {"compteur", f, "fichier tronqué ou abîmé : rien n'a changé"},
      {"ligne suivante", f, "fichier tronqué ou abîmé : rien n'a changé"},
  };
  cases[5].data.push_back(0);
  cases[6].data[3] = 'e';
  wr32(cases[7].data, 8, 2);
  wr32(cases[8].data, 12, 2623272);
  wr32(cases[9].data, 16, 300);
  wr32(cases[10].data, 20, 128);
  wr32(cases[11].data, 24, 0x1234);
  wr32(cases[12].data, 32 + 284, 32);
  wr32(cases[13].data, io + 1168 + 24, 0x10000);
  wr32(cases[14].data, io + 1256 + 4, 0x100);
  // Another machine than the one saved, so a partial load would show.
  for (int i = 0; i < 5000; i++) {
    cpu_step();
    hw_tick();
  }
  const Whole before = whole();
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    spill(bad, c.data);
    int value = -7;
    EXPECT_FALSE(etat_charger(bad.c_str(), &value));
    EXPECT_STREQ(etat_erreur, c.text);
    EXPECT_EQ(value, -7);
    EXPECT_TRUE(whole() == before);
  }
  EXPECT_FALSE(etat_charger((DIR + "absent.etat").c_str(), nullptr));
  EXPECT_STREQ(etat_erreur, "pas de sauvegarde rapide");
  EXPECT_FALSE(etat_charger(DIR.c_str(), nullptr));
  EXPECT_STREQ(etat_erreur, "fichier illisible");
  EXPECT_TRUE(whole() == before);
  // The refusals changed nothing the good file needs.
  EXPECT_TRUE(etat_charger(good.c_str(), nullptr));
}

// A sound clock far behind the cycle counter would make the next tick catch
// up for hours; the loader brings it back next to the counter.
TEST_F(Etat, DamagedSoundClockIsBroughtBack) {
  const std::string path = DIR + "horloge.etat";
  zel_mach->cpu.cycles = 1ull << 40;
  zel_mach->next_line = zel_mach->cpu.cycles + 100;
  ASSERT_TRUE(etat_sauver(path.c_str(), 1));
  std::vector<u8> f = slurp(path);
  const size_t next_spu = 32 + 304 + 256 + 2097152 + 1272 + 8 + 16;  // after cpu_state, hw_state's slots
  wr32(f, next_spu, 0);
  wr32(f, next_spu + 4, 0);
  spill(path, f);
  ASSERT_TRUE(etat_charger(path.c_str(), nullptr)) << etat_erreur;
  EXPECT_GT(next_spu_now(), zel_mach->cpu.cycles);
  EXPECT_LE(next_spu_now(), zel_mach->cpu.cycles + 768);
  hw_tick();
}

// Clock fields a running machine can never hold: a next scanline far from
// the cycle counter would run one frame for guest minutes, a counter stamped
// ahead of the clock would stand still. Such files are refused; a counter
// stamped long ago is normal (nobody read it) and loads.
TEST_F(Etat, ClocksOutOfReachAreRefused) {
  const std::string path = DIR + "horloges.etat";
  zel_mach->cpu.cycles = 1ull << 40;
  zel_mach->next_line = zel_mach->cpu.cycles + 100;
  zel_mach->timers[2].stamp = 0;
  ASSERT_TRUE(etat_sauver(path.c_str(), 1));
  const std::vector<u8> good = slurp(path);
  const size_t io = 32 + 304 + 256 + 2097152, next_line = io + 1256, stamp0 = io + 1168 + 16;
  const u64 c = 1ull << 40;
  struct Case {
    size_t at;
    u64 value;
    bool loads;
  } cases[] = {
      {next_line, c + (1ull << 32), false},  // 2^32 cycles ahead
      {next_line, 0xF00000000ull, false},
      {next_line, c - (1ull << 32), false},  // far behind: a catch-up of guest minutes
      {next_line, ~0ull, false},
      {next_line, c + 677298, true},  // about a frame ahead
      {stamp0, c + (1ull << 30), false},
      {stamp0, ~0ull, false},
      {stamp0, 0, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << k.at << " = " << k.value);
    std::vector<u8> f = good;
    wr32(f, k.at, (u32)k.value);
    wr32(f, k.at + 4, (u32)(k.value >> 32));
    spill(path, f);
    const Whole before = whole();
    EXPECT_EQ(etat_charger(path.c_str(), nullptr), k.loads ? 1 : 0) << etat_erreur;
    if (!k.loads) {
      EXPECT_STREQ(etat_erreur, "fichier tronqué ou abîmé : rien n'a changé");
      EXPECT_TRUE(whole() == before);
    }
  }
}

// A quick save moves its temporary file over the target: a device or a pipe
// there must be refused, not replaced by a plain file, and a file already
// named like the temporary one is somebody's and stays as it is.
TEST_F(Etat, SavesReplaceOnlyPlainFiles) {
  const std::string dev = DIR + "peripherique", fifo = DIR + "tube";
  unlink(dev.c_str());
  unlink(fifo.c_str());
  std::vector<std::string> targets = {fifo};
  if (mknod(dev.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) targets.push_back(dev);  // as root only
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  for (const std::string &t : targets) {
    EXPECT_FALSE(etat_sauver(t.c_str(), 1)) << t;
    EXPECT_STREQ(etat_erreur, "fichier impossible à remplacer");
    struct stat st;
    ASSERT_EQ(stat(t.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode)) << t;
    EXPECT_NE(access((t + ".tmp").c_str(), F_OK), 0);
    unlink(t.c_str());
  }
  const std::string path = DIR + "voisin.etat";
  spill(path + ".tmp", {7, 7, 7});
  ASSERT_TRUE(etat_sauver(path.c_str(), 2)) << etat_erreur;
  EXPECT_EQ(slurp(path + ".tmp"), std::vector<u8>({7, 7, 7}));
  EXPECT_NE(access((path + ".tmp1").c_str(), F_OK), 0);
  EXPECT_EQ(rd32(slurp(path), 28), 2u);
  // A save killed half-way left a quick save's temporary: the next save
  // clears it; the file before it is somebody's and stays.
  spill(path + ".tmp1", {'Z', 'E', 'L', 'E', 'T', 'A', 'T', 0, 1, 2});
  ASSERT_TRUE(etat_sauver(path.c_str(), 4)) << etat_erreur;
  EXPECT_NE(access((path + ".tmp1").c_str(), F_OK), 0);
  EXPECT_NE(access((path + ".tmp2").c_str(), F_OK), 0);
  EXPECT_EQ(slurp(path + ".tmp"), std::vector<u8>({7, 7, 7}));
  EXPECT_EQ(rd32(slurp(path), 28), 4u);
  // Loading from a pipe is refused at once instead of waiting for a writer.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  EXPECT_FALSE(etat_charger(fifo.c_str(), nullptr));
  EXPECT_STREQ(etat_erreur, "fichier illisible");
  unlink(fifo.c_str());
}

TEST_F(Etat, FailedSavesKeepTheOlderFile) {
  // A target that cannot be replaced: a folder holding a file.
  const std::string dir_target = DIR + "dossier.etat";
  mkdir(dir_target.c_str(), 0755);
  spill(dir_target + "/garde", {1, 2, 3});
  EXPECT_FALSE(etat_sauver(dir_target.c_str(), 1));
  EXPECT_STREQ(etat_erreur, "fichier impossible à remplacer");
  EXPECT_NE(access((dir_target + ".tmp").c_str(), F_OK), 0);
  EXPECT_EQ(slurp(dir_target + "/garde"), std::vector<u8>({1, 2, 3}));

  EXPECT_FALSE(etat_sauver((DIR + "manque/x.etat").c_str(), 1));
  EXPECT_STREQ(etat_erreur, "fichier impossible à écrire");

  // A long path is saved whole, beside its own name; one whose temporary
  // name would not fit is refused: cut, it could be the target or any file.
  std::string deep = DIR;
  while (deep.size() < 1400) {
    deep += std::string(60, 'd') + "/";
    mkdir(deep.c_str(), 0755);
  }
  std::string fits = deep + std::string(1500 - deep.size(), 'f');
  spill(fits, {9, 9});
  EXPECT_TRUE(etat_sauver(fits.c_str(), 1)) << etat_erreur;
  EXPECT_GT(slurp(fits).size(), 2u);
  std::string target = deep + std::string(4196 - deep.size(), 'e');
  EXPECT_FALSE(etat_sauver(target.c_str(), 1));
  EXPECT_STREQ(etat_erreur, "fichier impossible à écrire");
  EXPECT_EQ(system(("test $(ls " + deep + " | wc -l) = 1").c_str()), 0) << "a file made beside";

  // Replacing an older save works in one step.
  const std::string path = DIR + "remplace.etat";
  spill(path, {1});
  ASSERT_TRUE(etat_sauver(path.c_str(), 3));
  EXPECT_EQ(rd32(slurp(path), 28), 3u);
}

TEST_F(Etat, DiscIdentity) {
  ASSERT_TRUE(cd_open(DISC_A.c_str()));
  u8 s16[2048], root[2048];
  ASSERT_TRUE(cd_read_sector_user(16, s16));
  u32 lba = s16[158] | s16[159] << 8 | s16[160] << 16 | (u32)s16[161] << 24;
  ASSERT_TRUE(cd_read_sector_user((int)lba, root));
  u8 h[32];
  etat_head_fill(h, 5);
  EXPECT_EQ(h[24] | h[25] << 8 | h[26] << 16 | (u32)h[27] << 24, crc32(root, 2048, crc32(s16, 2048)));

  const std::string a = DIR + "disque_a.etat", none = DIR + "sans_disque.etat";
  ASSERT_TRUE(etat_sauver(a.c_str(), 1));
  ASSERT_TRUE(cd_open(DISC_B.c_str()));
  const Whole before = whole();
  EXPECT_FALSE(etat_charger(a.c_str(), nullptr));
  EXPECT_STREQ(etat_erreur, "sauvegarde faite avec un autre disque");
  EXPECT_TRUE(whole() == before);

  // Without a readable disc the identity is 0, and such a save loads only
  // while no disc can be read.
  img_close(&disc_game);
  ASSERT_TRUE(etat_sauver(none.c_str(), 1));
  EXPECT_EQ(rd32(slurp(none), 24), 0u);
  EXPECT_TRUE(etat_charger(none.c_str(), nullptr));
  ASSERT_TRUE(cd_open(DISC_A.c_str()));
  EXPECT_FALSE(etat_charger(none.c_str(), nullptr));
  EXPECT_STREQ(etat_erreur, "sauvegarde faite avec un autre disque");
  EXPECT_TRUE(etat_charger(a.c_str(), nullptr));
}

// Damaged copies of a real file: each is refused with the machine unchanged,
// or taken whole; a taken one then runs for a while (under AddressSanitizer
// this is where an unbounded index would show). ETAT_FUZZ_SECONDS makes the
// run longer than the sixty copies of the ordinary suite.
TEST_F(Etat, DamagedCopies) {
  const std::string good = DIR + "graine.etat", bad = DIR + "mutant.etat", base = DIR + "base.etat";
  ASSERT_TRUE(etat_sauver(good.c_str(), 1));
  const std::vector<u8> f = slurp(good);
  // Copies are loaded over a later machine, so that a partial load shows.
  for (int i = 0; i < 5000; i++) {
    cpu_step();
    hw_tick();
  }
  ASSERT_TRUE(etat_sauver(base.c_str(), 1));
  const size_t body = 32 + 304 + 256 + 2097152 + 1272;  // device sections from here
  const char *env = getenv("ETAT_FUZZ_SECONDS");
  const double seconds = env ? atof(env) : 0;
  const auto t0 = std::chrono::steady_clock::now();
  std::mt19937 rng(1234);
  int refused = 0, taken = 0, n = 0;
  for (;; n++) {
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (seconds > 0 ? spent >= seconds : n >= 60) break;
    std::vector<u8> m = f;
    auto pick = [&](size_t lo) { return lo + rng() % (m.size() - lo); };
    int kind = rng() % 6;
    size_t lo = (rng() % 4) ? body : 32;  // mostly the device sections
    if (kind == 0) {
      m.resize(pick(32));
    } else if (kind == 1) {
      for (int i = 0, k = 1 + rng() % 3; i < k; i++) m.push_back((u8)rng());
    } else {
      static const u32 odd[] = {0, 1, 0xFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
      for (int i = 0, k = 1 + rng() % 8; i < k; i++) {
        size_t at = pick(lo) & ~(size_t)3;
        if (at + 4 > m.size()) continue;
        if (kind == 2)
          m[at + rng() % 4] ^= (u8)(1 << (rng() % 8));
        else if (kind == 3)
          wr32(m, at, odd[rng() % 8]);
        else
          wr32(m, at, rng());
      }
    }
    spill(bad, m);
    const Whole before = whole();
    if (!etat_charger(bad.c_str(), nullptr)) {
      refused++;
      ASSERT_TRUE(whole() == before) << "copie " << n << " : " << etat_erreur;
      continue;
    }
    taken++;
    for (int i = 0; i < 2000; i++) {
      cpu_step();
      hw_tick();
    }
    ASSERT_TRUE(etat_charger(base.c_str(), nullptr));
  }
  printf("[ etat ] %d copies abîmées : %d refusées, %d prises\n", n, refused, taken);
  EXPECT_GT(refused, 0);
}

}  // namespace
