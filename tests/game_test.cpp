// Readable functions against guest routines of a test program: dispatch by
// address and checksum, calls back into guest code, time charged, and the
// verification that must report exactly the deliberate faults below.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "core/crc32.h"
#include "core/game.h"
#include "core/lisible.h"
#include "core/rc.h"
#include "guest_run.h"
#include "platform/plat.h"
#include "lisible_fns.h"

namespace {

enum { SUM, DOUBLE, STORE, CALLER, POLL, POLL2, LOOPER, SPIN, STACKMOVE, DELAY, NR };
u32 addr_[NR], nwords_[NR];
u32 data_addr;

const u32 TABLE_READY = 0x52454459, GO = 0x474F2121;
const u32 V = ZEL_MB_VERDICT;

Cpu &C() { return zel_mach->cpu; }

void sum_() { lis_sum_(); }
void double_bad_() { lis_double_bad_(); }
void store_bad_() { lis_store_bad_(); }
void caller_() { lis_caller_(); }
void poll_() { lis_poll_(); }
void poll_short_() { lis_poll_short_(); }
void looper_() { lis_looper_(); }

u32 code_crc(int r) { return crc32(zel_mach->ram + (addr_[r] & 0x1FFFFF), 4 * nwords_[r]); }

GameEntry row(int r, void (*fn)(void), const char *name, u32 mask = 4, u32 decl = 0) {
  return GameEntry{addr_[r], nwords_[r], code_crc(r), 0, fn, name, mask, decl};
}

// Boots the test program and runs it until it has published where its
// routines are.
bool boot_lisible() {
  if (!guest_boot("lisible")) return false;
  for (int i = 0; i < 4000 && guest_rd32(V + 4 * 101) != TABLE_READY; i++)
    for (int k = 0; k < 256; k++) {
      cpu_step();
      hw_tick();
    }
  if (guest_rd32(V + 4 * 101) != TABLE_READY) return false;
  for (int i = 0; i < NR; i++) {
    addr_[i] = guest_rd32(V + 8 * i);
    nwords_[i] = guest_rd32(V + 8 * i + 4);
  }
  data_addr = guest_rd32(V + 4 * 100);
  lis_sum_addr = addr_[SUM];
  lis_spin_addr = addr_[SPIN];
  return true;
}

// The frame loop's way of running guest code: block by block through the
// dispatcher, devices brought up to time after each block.
bool run_blocks(u64 max_blocks) {
  for (u64 i = 0; i < max_blocks; i++) {
    cpu_block();
    hw_tick();
    zel_mach->vblank_flag = 0;
    if ((i & 1023) == 0 && guest_rd32(ZEL_MB_DONE) == ZEL_DONE_MAGIC) return true;
  }
  return guest_rd32(ZEL_MB_DONE) == ZEL_DONE_MAGIC;
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(boot_lisible());
    game_on = 1;
    game_verify = 0;
    game_verify_only = nullptr;
    rc_no_override = 0;
  }
  void TearDown() override {
    game_cover_end();
    game_use_tables(nullptr);
    game_verify = 0;
    game_verify_only = nullptr;
  }
  // A direct call of the routine at addr as a guest caller would make it,
  // returning to ret; 1 when a readable function took it.
  int call_at(u32 addr, u32 ret = 0x80001F00u) {
    C().pc = addr;
    C().next_pc = addr + 4;
    C().r[31] = ret;
    C().r[29] = 0x801F0000u;
    C().load_reg = 0;  // the dispatcher only gets here with no load or slot due
    C().branch_pending = 0;
    return game_try(addr);
  }
};

TEST_F(GameTest, VerificationReportsExactlyTheDeliberateFaults) {
  static GameEntry t[8];
  t[0] = row(SUM, sum_, "sum");
  t[1] = row(DOUBLE, double_bad_, "double");
  t[2] = row(STORE, store_bad_, "store", 4);
  t[3] = row(CALLER, caller_, "caller");
  t[4] = row(POLL, poll_, "poll");
  t[5] = row(POLL2, poll_short_, "poll2");
  t[6] = row(LOOPER, looper_, "looper");
  t[7] = GameEntry{};
  static const GameEntry *const tables[] = {t, nullptr};
  game_use_tables(tables);
  game_verify = 1;
  guest_wr32(V + 4 * 103, 200);  // calls of each routine
  guest_wr32(V + 4 * 104, 1);    // and one of the looper
  guest_wr32(V + 4 * 102, GO);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(run_blocks(40000000));
  game_report();
  std::string err = testing::internal::GetCapturedStderr();

  // Verdicts on calls 1-40, then 64, 128 and 192.
  auto rec = [](const char *name) -> GameRec & {
    for (int i = 0; i < game_ngs; i++)
      if (std::string(game_gs[i].entry->name) == name) return game_gs[i];
    return game_gs[game_ngs];
  };
  for (const char *exact : {"caller", "poll"}) {
    EXPECT_EQ(rec(exact).calls, 200u) << exact;
    EXPECT_EQ(rec(exact).ok, 43u) << exact;
    EXPECT_EQ(rec(exact).mism, 0u) << exact;
  }
  // sum is also called by caller's readable version (157 times: the 43
  // verified calls of caller ran its guest code, which calls no readable
  // function): 357 calls, verdicts on 1-40 and 64, 128, 192, 256, 320.
  EXPECT_EQ(rec("sum").calls, 357u);
  EXPECT_EQ(rec("sum").ok, 45u);
  EXPECT_EQ(rec("sum").mism, 0u);
  for (const char *bad : {"double", "store", "poll2"}) {
    EXPECT_EQ(rec(bad).ok, 0u) << bad;
    EXPECT_EQ(rec(bad).mism, 43u) << bad;
  }
  EXPECT_EQ(rec("looper").mism, 1u);

  char line[200];
  auto has = [&](const char *s) { return err.find(s) != std::string::npos; };
  snprintf(line, sizeof line, "LISIBLE double (%08x) appel 1 : registre 2 : 00000001 au lieu de 00000000\n", addr_[DOUBLE]);
  EXPECT_TRUE(has(line)) << line;
  snprintf(line, sizeof line, "LISIBLE double (%08x) appel 3 : registre 2 : 00000005 au lieu de 00000004\n", addr_[DOUBLE]);
  EXPECT_TRUE(has(line)) << line;
  snprintf(line, sizeof line, "LISIBLE double (%08x) appel 4 :", addr_[DOUBLE]);
  EXPECT_FALSE(has(line)) << "only the first three mismatches are printed";
  snprintf(line, sizeof line, "LISIBLE store (%08x) appel 1 : RAM %08x : 01 au lieu de 00\n", addr_[STORE],
           data_addr | 0x80000000u);
  EXPECT_TRUE(has(line)) << line;
  snprintf(line, sizeof line, "LISIBLE poll2 (%08x) appel 1 : accès au matériel différents (3/4 rejoués)\n", addr_[POLL2]);
  EXPECT_TRUE(has(line)) << line;
  snprintf(line, sizeof line, "LISIBLE looper (%08x) appel 1 : version lisible trop longue (boucle ?)\n", addr_[LOOPER]);
  EXPECT_TRUE(has(line)) << line;
  EXPECT_EQ(err.find("LISIBLE sum"), std::string::npos);
  EXPECT_EQ(err.find("LISIBLE caller"), std::string::npos);
  EXPECT_EQ(err.find("LISIBLE poll ("), std::string::npos);
  snprintf(line, sizeof line, "  %-28s %08x  appels %8llu  vérifiés %3llu  écarts %llu%s", "sum", addr_[SUM], 357ull, 45ull, 0ull, "");
  EXPECT_TRUE(has(line)) << err;
  EXPECT_TRUE(has("origine 4 instr./appel (déclaré 0)  couvert 100%\n")) << err;
  EXPECT_TRUE(has("fonctions lisibles : 7, appelées : 7\n"));

  // Where a wrong readable function was verified the guest's result stands;
  // elsewhere it ran as written: the store of the last call (not sampled)
  // wrote k + 1.
  EXPECT_EQ(guest_rd32(V + 4 * 111), 200u);
}

TEST_F(GameTest, VerifyOnlyExcludesTheOthersFromChecksAndReport) {
  static GameEntry t[3];
  t[0] = row(SUM, sum_, "sum");
  t[1] = row(DOUBLE, double_bad_, "double");
  t[2] = GameEntry{};
  static const GameEntry *const tables[] = {t, nullptr};
  game_use_tables(tables);
  game_verify = 1;
  game_verify_only = "summ,sum";
  guest_wr32(V + 4 * 103, 10);
  guest_wr32(V + 4 * 102, GO);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(run_blocks(4000000));
  game_report();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("double"), std::string::npos) << err;
  EXPECT_NE(err.find("  sum "), std::string::npos) << err;
  EXPECT_NE(err.find("fonctions lisibles : 2, appelées : 2\n"), std::string::npos) << err;
}

TEST_F(GameTest, DispatchNeedsTheExactCodeAndPicksTheMatchingEntry) {
  static GameEntry t[4];
  static int ran_a, ran_b;
  ran_a = ran_b = 0;
  t[0] = row(SUM, [] { ran_a++; }, "other_overlay");
  t[0].crc ^= 1;  // an entry for another overlay's code at the same address
  t[1] = row(SUM, [] { ran_b++; sum_(); }, "sum");
  t[2] = GameEntry{};
  static const GameEntry *const tables[] = {t, nullptr};
  game_use_tables(tables);
  EXPECT_EQ(call_at(addr_[SUM]), 1);
  EXPECT_EQ(ran_a, 0);
  EXPECT_EQ(ran_b, 1);
  game_on = 0;
  EXPECT_EQ(call_at(addr_[SUM]), 0);
  game_on = 1;
  // Patched first word: the guest code runs and nothing is counted.
  u32 saved = guest_rd32(addr_[SUM]);
  guest_wr32(addr_[SUM], 0);
  EXPECT_EQ(call_at(addr_[SUM]), 0);
  guest_wr32(addr_[SUM], saved);
  EXPECT_EQ(game_gs[1].calls, 1u);
  EXPECT_EQ(call_at(addr_[SUM] + 4), 0);  // not a registered address
}

TEST_F(GameTest, ReturnAddressAndTimeCharged) {
  static GameEntry t[5];
  t[0] = row(DOUBLE, [] { C().r[31] = 0x12345678; }, "clobbers_ra", 4, 40);
  t[1] = row(CALLER, caller_, "caller", 4, 2);
  t[2] = row(LOOPER, [] { C().r[2] = game_call(addr_[DELAY], 0, 0, 0, 0, 0); }, "delay", 4, 1);
  t[3] = row(SUM, sum_, "sum", 4, 1);
  t[4] = GameEntry{};
  static const GameEntry *const tables[] = {t, nullptr};
  game_use_tables(tables);

  u64 before = C().cycles;
  ASSERT_EQ(call_at(addr_[DOUBLE], 0x80001F00u), 1);
  EXPECT_EQ(C().cycles - before, 40u * (u64)cpu_cyc);
  EXPECT_EQ(C().pc, 0x80001F00u);
  EXPECT_EQ(C().next_pc, 0x80001F04u);
  EXPECT_EQ(C().r[31], 0x80001F00u);

  // caller (declared 2) calls sum, itself a readable function declared 1:
  // the declared cost of the outer call is the floor.
  before = C().cycles;
  C().r[4] = 10;
  ASSERT_EQ(call_at(addr_[CALLER]), 1);
  EXPECT_EQ(C().r[2], 17u);
  EXPECT_EQ(C().cycles - before, 2u * (u64)cpu_cyc);
  EXPECT_EQ(game_gs[3].calls, 1u);
  // A guest call that takes longer than the declared cost keeps its time.
  before = C().cycles;
  ASSERT_EQ(call_at(addr_[LOOPER]), 1);
  EXPECT_GT(C().cycles - before, 600000u * (u64)cpu_cyc);

  // A vertical blank inside the guest call runs the per-frame step at once.
  static int hooks;
  hooks = 0;
  game_vblank_hook = [] {
    EXPECT_EQ(zel_mach->vblank_flag, 0u);
    hooks++;
  };
  ASSERT_EQ(call_at(addr_[LOOPER]), 1);
  game_vblank_hook = nullptr;
  EXPECT_EQ(C().r[2], 5u);
  EXPECT_GE(hooks, 1);
}

TEST_F(GameTest, GameCallReportsAMovedStack) {
  testing::internal::CaptureStderr();
  C().r[29] = 0x801F0000u;
  u32 v = game_call(addr_[STACKMOVE], 0, 0, 0, 0, 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(v, 7u);
  char line[100];
  snprintf(line, sizeof line, "game_call %08x : pile déplacée (801f0000 -> 801f0008)\n", addr_[STACKMOVE]);
  EXPECT_EQ(err, line);
  // A call to a routine that is already at its return address returns at once.
  EXPECT_EQ(game_call_ra(0x80001F00u, 0x80001F00u, 1, 9, 0, 0, 0), C().r[2]);
}

TEST_F(GameTest, CallCountingListCountsMatchingCodeOnly) {
  char dir[] = "/tmp/zelcovXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/liste.txt";
  FILE *f = fopen(path.c_str(), "w");
  fprintf(f, "main %08X %u %08X g_sum\n", addr_[SUM], nwords_[SUM], code_crc(SUM));
  fprintf(f, "main %08X %u %08X g_sum_again\n", addr_[SUM], nwords_[SUM], code_crc(SUM));
  fprintf(f, "main %08X %u %08X g_sum_wrong\n", addr_[SUM], nwords_[SUM], code_crc(SUM) ^ 1);
  fprintf(f, "main %08X %u %08X far_too_long\n", addr_[SUM], 0x100000u, 0u);
  fprintf(f, "not a record\n");
  fclose(f);
  game_cover_load(path.c_str());
  guest_wr32(V + 4 * 103, 5);
  guest_wr32(V + 4 * 102, GO);
  game_on = 0;  // counted whether or not readable functions run
  ASSERT_TRUE(run_blocks(4000000));
  game_cover_save(path.c_str());
  FILE *g = fopen(path.c_str(), "r");
  char buf[512] = {};
  size_t n = fread(buf, 1, sizeof buf - 1, g);
  fclose(g);
  char expect[400];
  snprintf(expect, sizeof expect,
           "main %08X %u %08X g_sum 10\nmain %08X %u %08X g_sum_again 10\nmain %08X %u %08X g_sum_wrong 0\n"
           "main %08X %u %08X far_too_long 0\n",
           addr_[SUM], nwords_[SUM], code_crc(SUM), addr_[SUM], nwords_[SUM], code_crc(SUM), addr_[SUM],
           nwords_[SUM], code_crc(SUM) ^ 1, addr_[SUM], 0x100000u, 0u);
  EXPECT_EQ(std::string(buf, n), expect);  // g_sum: 5 direct calls and 5 through g_caller
  testing::internal::CaptureStderr();
  game_cover_load((std::string(dir) + "/absent.txt").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "couverture : " + std::string(dir) + "/absent.txt illisible\n");
  system((std::string("rm -rf ") + dir).c_str());
}

// Only a coverage list is replaced by one: nothing there, a blank file, or
// text with list lines (a note of the player's among them stays allowed).
// A document, a binary file, a device, a pipe or a folder is refused and left
// as it was.
TEST(CoverList, OnlyAListIsReplaced) {
  char dir[] = "/tmp/zelcovXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string d = std::string(dir) + "/";
  struct Case {
    const char *name;
    std::string text;  // contents of a plain file; "" with special set: not made as a file
    int special;       // 0 plain file, 1 pipe, 2 folder, 3 nothing there
    int list;
  } cases[] = {
      {"absent.txt", "", 3, 1},
      {"vide.txt", "", 0, 1},
      {"blanc.txt", "\n  \r\n", 0, 1},
      {"liste.txt", "main 80010000 4 1234ABCD g_sum 10\nmain 80010040 2 0BADF00D g_two\n", 0, 1},
      {"notes.txt", "main 80010000 4 1234ABCD g_sum\nnot a record\n", 0, 1},
      {"sans_fin.txt", "main 80010000 4 1234ABCD g_sum", 0, 1},
      {"lettre.txt", "Bonjour,\nvoici mes notes.\n", 0, 0},
      {"binaire.bin", std::string("main 80010000 4 1234ABCD g_sum\n\0\x01", 34), 0, 0},
      {"longue.txt", "main 80010000 4 1234ABCD g_sum\n" + std::string(300, 'x') + "\n", 0, 0},
      {"tube", "", 1, 0},
      {"dossier", "", 2, 0},
  };
  for (const Case &c : cases) {
    std::string path = d + c.name;
    if (c.special == 0) {
      FILE *f = fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      fwrite(c.text.data(), 1, c.text.size(), f);
      fclose(f);
    } else if (c.special == 1) {
      ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    } else if (c.special == 2) {
      ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
    }
    EXPECT_EQ(game_cover_is_list(path.c_str()), c.list) << c.name;
    EXPECT_EQ(game_cover_save(path.c_str()), c.list) << c.name;
    if (!c.list) {
      int kind = c.special == 0 ? PLAT_REGULAR : c.special == 1 ? PLAT_OTHER : PLAT_FOLDER;
      EXPECT_EQ(plat_file_kind(path.c_str()), kind) << c.name;
    }
    if (!c.list && c.special == 0) {
      std::ifstream in(path, std::ios::binary);
      std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(now, c.text) << c.name;
    }
  }
  system(("rm -rf " + d).c_str());
}

TEST_F(GameTest, ReportBeforeTheFirstDispatchLeavesTheRegistryWorking) {
  static GameEntry t[2];
  static int ran;
  ran = 0;
  t[0] = row(SUM, [] { ran++; sum_(); }, "sum");
  t[1] = GameEntry{};
  static const GameEntry *const tables[] = {t, nullptr};
  game_use_tables(tables);
  testing::internal::CaptureStderr();
  game_report();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(call_at(addr_[SUM]), 1);
  EXPECT_EQ(ran, 1);
}

TEST_F(GameTest, VerificationWithoutRoomLetsTheGuestRoutineRun) {
  static GameEntry t[2];
  static int ran;
  ran = 0;
  t[0] = row(SUM, [] { ran++; sum_(); }, "sum");
  t[1] = GameEntry{};
  static const GameEntry *const tables[] = {t, nullptr};
  game_use_tables(tables);
  game_verify = 1;
  verify_release();
  game_verify_alloc = [](size_t) -> void * { return nullptr; };
  C().r[4] = 1, C().r[5] = 2, C().r[6] = 3, C().r[7] = 4;
  int took = call_at(addr_[SUM]);
  game_verify_alloc = malloc;
  EXPECT_EQ(took, 0) << "nothing ran: the dispatcher must run the guest code";
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(C().pc, addr_[SUM]);
  // The guest routine then runs as guest code and returns.
  for (int i = 0; i < 100 && C().pc != 0x80001F00u; i++) cpu_step();
  EXPECT_EQ(C().pc, 0x80001F00u);
  EXPECT_EQ(C().r[2], 10u);
}

}  // namespace

// A readable function's access in RAM's last bytes wraps to RAM's start, as
// the bus does, and never reaches the storage that follows RAM.
TEST(ReadableAccess, RamsLastBytesWrapToItsStart) {
  struct Case {
    u32 addr;
    int size;
  } cases[] = {{0x801FFFFD, 4}, {0x801FFFFE, 4}, {0x801FFFFF, 4}, {0x001FFFFF, 2}, {0xA01FFFFE, 4}, {0x801FFFFC, 4}};
  u8 head[8], tail[8], bios[8];
  memcpy(head, zel_mach->ram, 8);
  memcpy(tail, zel_mach->ram + 0x1FFFF8, 8);
  memcpy(bios, zel_mach->bios, 8);
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.addr << " size " << c.size);
    zel_mach->cpu.cop0[12] = 0;
    for (u32 i = 0; i < 8; i++) {
      zel_mach->ram[0x1FFFF8 + i] = (u8)(0xA0 + i);
      zel_mach->ram[i] = (u8)(0x10 + i);
      zel_mach->bios[i] = (u8)(0xE0 + i);
    }
    u32 want = 0;
    for (int i = 0; i < c.size; i++) want |= (u32)zel_mach->ram[(c.addr + i) & 0x1FFFFF] << (8 * i);
    EXPECT_EQ(c.size == 4 ? rd32(c.addr) : rd16(c.addr), want);
    if (c.size == 4) wr32(c.addr, 0x11223344);
    else wr16(c.addr, 0x5566);
    u32 wrote = c.size == 4 ? 0x11223344 : 0x5566;
    for (int i = 0; i < c.size; i++) EXPECT_EQ(zel_mach->ram[(c.addr + i) & 0x1FFFFF], (u8)(wrote >> (8 * i))) << i;
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(zel_mach->bios[i], (u8)(0xE0 + i)) << "the BIOS after RAM was touched";
  }
  memcpy(zel_mach->ram, head, 8);
  memcpy(zel_mach->ram + 0x1FFFF8, tail, 8);
  memcpy(zel_mach->bios, bios, 8);
}
