// Translated blocks: generated C must behave exactly like the block
// interpreter. Blocks are generated, compiled with the system's C compiler
// into a shared object and run side by side with the interpreter.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/crc32.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/lisible.h"
#include "core/machine.h"
#include "core/rc.h"
#include "graphics/gpu.h"
#include "test_files.h"

namespace {

std::string temp_dir() {
  char tmpl[] = "/tmp/zelrcXXXXXX";
  return mkdtemp(tmpl);
}

void put_words(u32 pc, const std::vector<u32> &w) {
  for (size_t i = 0; i < w.size(); i++) memcpy(zel_mach->ram + ((pc + 4 * i) & 0x1FFFFF), &w[i], 4);
}

// Encoders for the handful of forms the hand-written cases use.
u32 R(u32 f, u32 rs, u32 rt, u32 rd, u32 sa = 0) { return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | f; }
u32 I(u32 op, u32 rs, u32 rt, u32 imm) { return (op << 26) | (rs << 21) | (rt << 16) | (imm & 0xFFFF); }

// Interrupt handler: acknowledge everything, count in r23, return.
void put_irq_counter() {
  put_words(0x80000080, {I(15, 0, 26, 0x1F80), I(43, 26, 0, 0x1070), I(9, 23, 23, 1), (16u << 26) | (27u << 16) | (14u << 11),
                         0, R(8, 27, 0, 0), 0x42000010});
}

// Generates C for the collected blocks, compiles it and loads it; the block
// functions are then found through the part tables.
struct Compiled {
  void *so = nullptr;
  std::vector<RBlock> rows;
  ~Compiled() {
    if (so) dlclose(so);
  }
  const RBlock *find(u32 pc, int variant = 0) const {
    for (const RBlock &b : rows)
      if (b.pc == pc && variant-- == 0) return &b;
    return nullptr;
  }
};

// src: the first generated file's text. The directory goes once the blocks
// are loaded. opt: the optimisation flags (the program's own where only the
// optimiser makes the code that is under test).
bool compile_collected(Compiled &out, std::string *src = nullptr, const char *opt = "-O0") {
  std::string dir = temp_dir();
  int n = rc_generate(dir.c_str());
  if (n <= 0) return false;
  if (src) *src = zel_read_file(dir + "/rc_000.c");
  std::string cmd = std::string("cc ") + opt + " -w -shared -fPIC -I" ZEL_SOURCE_DIR " -I" ZEL_SOURCE_DIR "/core -o " + dir + "/b.so";
  int parts = (n + 1499) / 1500;
  for (int p = 0; p < parts; p++) {
    char name[32];
    snprintf(name, sizeof name, "/rc_%03d.c", p);
    cmd += " " + dir + name;
  }
  if (system(cmd.c_str()) != 0) return false;
  out.so = dlopen((dir + "/b.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!out.so) {
    fprintf(stderr, "%s\n", dlerror());
    return false;
  }
  for (int p = 0; p < parts; p++) {
    char sym[32];
    snprintf(sym, sizeof sym, "rc_part%03d", p);
    const RBlock *t = (const RBlock *)dlsym(out.so, sym);
    if (!t) return false;
    int rows = (p + 1) * 1500 <= n ? 1500 : n - p * 1500;
    out.rows.insert(out.rows.end(), t, t + rows);
  }
  system(("rm -rf " + dir).c_str());
  return true;
}

// The loaded program up to end one block at a time, its blocks collected.
void collect_to(u32 end) {
  rc_mode = 1;
  rc_collecting = 1;
  while (zel_mach->cpu.pc != end) cpu_block();
  rc_collecting = 0;
}

// The same one block and one tick at a time: the blocks run, and in
// *arrivals the times pc `at` was reached.
u32 collect_ticking(u32 end, u32 at = 0, u32 *arrivals = nullptr) {
  rc_mode = 1;
  rc_collecting = 1;
  u32 blocks = 0;
  for (; zel_mach->cpu.pc != end; blocks++) {
    if (arrivals) *arrivals += zel_mach->cpu.pc == at;
    cpu_block();
    hw_tick();
  }
  rc_collecting = 0;
  return blocks;
}

// Runs of blocks up to end, at most 100 of them: how many it took.
int runs_to(u32 end) {
  int runs = 0;
  for (; runs < 100 && zel_mach->cpu.pc != end; runs++) cpu_run();
  return runs;
}

// Compiles the collected blocks, which must hold a loop's function, and
// takes them as the table of translated runs.
// holds: a text the generated file must hold as well.
void take_compiled_loops(Compiled &c, const char *holds = nullptr, const char *opt = "-O0") {
  std::string src;
  ASSERT_TRUE(compile_collected(c, &src, opt));
  EXPECT_NE(src.find("void g_000(Cpu *c"), std::string::npos) << "no loop's function";
  if (holds) {
    EXPECT_NE(src.find(holds), std::string::npos) << holds;
  }
  rc_use_table(c.rows.data(), (int)c.rows.size());
  rc_mode = 2;
}

// A machine just reset, the cache not isolated, about to run at pc.
void reset_at(u32 pc) {
  memset(zel_mach, 0, sizeof *zel_mach);
  cpu_reset();
  hw_reset();
  zel_mach->cpu.cop0[12] = 0;
  zel_mach->cpu.pc = pc;
  zel_mach->cpu.next_pc = pc + 4;
}

struct Snap {
  Cpu cpu;
  std::vector<u8> data;
};

const u32 DATA = 0x00100000;  // RAM offset of the scratch area loads and stores use
const u32 DATA_LEN = 0x1000;

Snap snap() {
  Snap s;
  s.cpu = zel_mach->cpu;
  s.data.assign(zel_mach->ram + DATA, zel_mach->ram + DATA + DATA_LEN);
  return s;
}

void restore(const Snap &s) {
  zel_mach->cpu = s.cpu;
  memcpy(zel_mach->ram + DATA, s.data.data(), DATA_LEN);
}

// Everything a translated block must leave as the interpreter leaves it.
std::string diff(const Snap &a, const Snap &b) {
  std::string out;
  char line[128];
  for (int i = 0; i < 32; i++)
    if (a.cpu.r[i] != b.cpu.r[i]) {
      snprintf(line, sizeof line, " r%d %08x/%08x", i, a.cpu.r[i], b.cpu.r[i]);
      out += line;
    }
  auto cmp = [&](const char *n, u64 x, u64 y) {
    if (x != y) {
      snprintf(line, sizeof line, " %s %llx/%llx", n, (unsigned long long)x, (unsigned long long)y);
      out += line;
    }
  };
  cmp("hi", a.cpu.hi, b.cpu.hi);
  cmp("lo", a.cpu.lo, b.cpu.lo);
  cmp("pc", a.cpu.pc, b.cpu.pc);
  cmp("next_pc", a.cpu.next_pc, b.cpu.next_pc);
  cmp("cycles", a.cpu.cycles, b.cpu.cycles);
  cmp("load_reg", a.cpu.load_reg, b.cpu.load_reg);
  if (a.cpu.load_reg) cmp("load_val", a.cpu.load_val, b.cpu.load_val);
  for (int k : {8, 12, 13, 14}) cmp(k == 8 ? "badvaddr" : k == 12 ? "sr" : k == 13 ? "cause" : "epc", a.cpu.cop0[k], b.cpu.cop0[k]);
  if (a.data != b.data) out += " ram";
  return out;
}

class RcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(zel_mach, 0, sizeof(Machine));
    cpu_reset();
    zel_mach->cpu.cop0[12] = 0;  // exceptions go to RAM, interrupts off
    rc_collect_clear();
  }
};

// Runs the block at pc once through the interpreter and once as generated
// code, from the same state, and returns their differences. A block is
// entered with no delay slot due, and either no load pending or the load of
// the previous block's last word (register load_reg gets load_val after the
// first instruction has read its operands).
std::string run_both(const RBlock *b, u32 pc, const Snap &start, u32 load_reg = 0, u32 load_val = 0) {
  restore(start);
  zel_mach->cpu.load_reg = load_reg;
  zel_mach->cpu.load_val = load_val;
  zel_mach->cpu.branch_pending = 0;
  zel_mach->cpu.pc = pc;
  zel_mach->cpu.next_pc = pc + 4;
  Snap s0 = snap();
  cpu_block_interp();
  Snap si = snap();
  restore(s0);
  b->fn(&zel_mach->cpu);
  Snap sg = snap();
  return diff(si, sg);
}

TEST_F(RcTest, HandWrittenBlocksMatchTheInterpreter) {
  // Each case: words at a pc of its own; registers start from a fixed pattern.
  struct Case {
    const char *what;
    std::vector<u32> w;
  };
  const u32 base = 28;  // r28 points into the scratch area
  std::vector<Case> cases = {
      {"load then use of the loaded register", {I(35, base, 2, 0), R(33, 2, 2, 2), R(33, 2, 0, 3), 0}},
      {"load delay: second instruction sees the old value", {I(35, base, 2, 4), R(33, 2, 0, 3), R(33, 2, 0, 4)}},
      {"load then overwrite in the delay slot", {I(35, base, 2, 8), I(9, 0, 2, 5), R(33, 2, 0, 6)}},
      {"store in the load delay slot stores the old value", {I(35, base, 5, 12), I(43, base, 5, 16), 0}},
      {"lwr/lwl pair combines", {I(38, base, 7, 1), I(34, base, 7, 4), R(33, 7, 0, 8)}},
      {"swl/swr", {I(42, base, 9, 21), I(46, base, 10, 26), 0}},
      {"add overflow leaves rd and traps", {I(15, 0, 4, 0x7fff), R(32, 4, 4, 5)}},
      {"addi overflow", {I(15, 0, 4, 0x7fff), I(8, 4, 6, 0x7fff), I(8, 6, 6, 0x7fff)}},
      {"misaligned lw", {I(35, base, 2, 2)}},
      {"misaligned sh", {I(41, base, 2, 3)}},
      {"syscall ends the block", {I(9, 0, 2, 1), 12}},
      {"break", {13}},
      {"reserved instruction", {I(9, 0, 2, 1), 0xFC000000u}},
      {"div by zero, negative", {I(9, 0, 2, 0xfff9), R(26, 2, 0, 0), R(16, 0, 0, 3), R(18, 0, 0, 4)}},
      {"div min/-1", {I(15, 0, 2, 0x8000), I(9, 0, 3, 0xffff), R(26, 2, 3, 0), R(16, 0, 0, 4), R(18, 0, 0, 5)}},
      {"taken beq with load in the slot", {I(4, 0, 0, 4), I(35, base, 2, 0)}},
      {"untaken bne with overflow in the slot", {I(15, 0, 4, 0x7fff), I(5, 0, 0, 4), R(32, 4, 4, 5)}},
      {"taken bne with overflow in the slot", {I(15, 0, 4, 0x7fff), I(5, 4, 0, 4), R(32, 4, 4, 5)}},
      {"bltzal links even when not taken", {I(1, 0, 16, 8), 0}},
      {"jal", {(3u << 26) | 0x4000, I(9, 0, 2, 7)}},
      {"jr through a register loaded just before", {I(15, 0, 9, 0x8001), R(8, 9, 0, 0), 0}},
      {"jalr", {I(15, 0, 9, 0x8001), R(9, 9, 0, 17), 0}},
      {"mtc0 cause keeps all but the software bits", {I(9, 0, 2, 0x7fff), (16u << 26) | (4u << 21) | (2u << 16) | (13u << 11)}},
      {"mfc0 load delay", {(16u << 26) | (0u << 21) | (2u << 16) | (12u << 11), R(33, 2, 0, 3), R(33, 2, 0, 4)}},
      {"rfe", {(16u << 26) | (16u << 21) | 16}},
      {"mthi/mtlo keep the other half", {I(9, 0, 2, 0x1234), R(17, 2, 0, 0), R(18, 0, 0, 3), R(16, 0, 0, 4), R(19, 4, 0, 0),
                                          R(16, 0, 0, 5), R(18, 0, 0, 6)}},
      {"shifts", {I(9, 0, 2, 0x8123), R(3, 0, 2, 3, 4), R(2, 0, 2, 4, 31), R(0, 0, 2, 5, 1), R(7, 2, 2, 6), R(4, 3, 2, 7)}},
  };
  // All words are in place before collecting: the collector follows a block
  // into the next case's words.
  std::vector<u32> pcs;
  for (size_t i = 0; i < cases.size(); i++) {
    pcs.push_back(0x80010000u + (u32)i * 0x100);
    put_words(pcs[i], cases[i].w);
  }
  for (u32 pc : pcs) rc_collect(pc);
  Compiled c;
  ASSERT_TRUE(compile_collected(c));
  std::mt19937 rng(7);
  for (size_t i = 0; i < cases.size(); i++) {
    const RBlock *b = c.find(pcs[i]);
    ASSERT_NE(b, nullptr) << cases[i].what;
    Snap start = snap();
    for (int k = 1; k < 32; k++) start.cpu.r[k] = rng();
    start.cpu.r[28] = 0x80000000u | DATA | 0x100;
    start.cpu.r[4] = 0x12345;
    for (auto &byte : start.data) byte = (u8)rng();
    std::string what = cases[i].what;
    EXPECT_EQ(what + ":" + run_both(b, pcs[i], start), what + ":");
  }
}

// Random straight-line and branching blocks, including faults, compared at
// every block boundary.
// N random blocks of ins() words (registers from reg()), some ending with a
// branch and its slot, each compared once with the interpreter from random
// registers; every other block is entered with a load landing after its
// first word. Returns the number of blocks that differ (the first ten are
// reported).
int compare_random_blocks(std::mt19937 &rng, const std::function<u32()> &ins, const std::function<u32()> &reg,
                          int N) {
  auto pick = [&](int n) { return (u32)(rng() % (u32)n); };
  std::vector<u32> pcs;
  for (int i = 0; i < N; i++) {
    u32 pc = 0x80010000u + (u32)i * 0x100;
    std::vector<u32> w;
    int len = 1 + (int)pick(20);
    for (int k = 0; k < len; k++) w.push_back(ins());
    if (pick(3)) {  // end with a branch and its delay slot
      static const u32 br[] = {1, 2, 3, 4, 5, 6, 7};
      u32 op = br[pick(7)];
      u32 b = op == 2 || op == 3 ? (op << 26) | (pick(1 << 20)) : I(op, reg(), op == 1 ? (pick(2) ? 16 : 0) | pick(2) : reg(), rng());
      if (pick(8) == 0) b = pick(2) ? R(8, reg(), 0, 0) : R(9, reg(), 0, reg());
      w.push_back(b);
      w.push_back(ins());
    }
    pcs.push_back(pc);
    put_words(pc, w);
    // Exactly the block the interpreter runs: up to the branch's slot, or 64
    // words (the rest up to the next program are nops).
    rc_cadd(pc, rc_code_ptr(pc), w.size() > (size_t)len ? (u32)w.size() : 64);
  }
  Compiled c;
  if (!compile_collected(c)) {
    ADD_FAILURE() << "the blocks do not compile";
    return N;
  }
  int failures = 0;
  for (int i = 0; i < N; i++) {
    const RBlock *b = c.find(pcs[i]);
    if (!b) {
      ADD_FAILURE() << "no block at " << std::hex << pcs[i];
      return N;
    }
    Snap start = snap();
    for (int k = 1; k < 32; k++) start.cpu.r[k] = pick(4) ? rng() : pick(3) - 1;
    start.cpu.r[28] = 0x80000000u | DATA | 0x200;
    start.cpu.hi = rng();
    start.cpu.lo = rng();
    u32 lr = i & 1 ? reg() : 0;
    std::string d = run_both(b, pcs[i], start, lr, rng());
    if (!d.empty() && failures++ < 10) ADD_FAILURE() << "block " << std::hex << pcs[i] << ":" << d;
  }
  return failures;
}

TEST_F(RcTest, RandomBlocksMatchTheInterpreter) {
  std::mt19937 rng(12345);
  auto pick = [&](int n) { return (u32)(rng() % (u32)n); };
  auto reg = [&]() { return 1 + pick(27); };  // r1..r27, r28 is the data base
  auto ins = [&]() -> u32 {
    switch (pick(12)) {
      case 0: return R(33 + 2 * pick(2), reg(), reg(), reg());                 // addu/subu
      case 1: return R(36 + pick(4), reg(), reg(), reg());                     // and/or/xor/nor
      case 2: return R(42 + pick(2), reg(), reg(), reg());                     // slt/sltu
      case 3: return R(pick(2) ? 0 : 2 + pick(2), 0, reg(), reg(), pick(32));  // shifts
      case 4: return R(pick(3) == 0 ? 4 : 6 + pick(2), reg(), reg(), reg());  // variable shifts
      case 5: return I(9 + pick(6), reg(), reg(), rng());                      // immediates
      case 6: return R(24 + pick(4), reg(), reg(), 0);                         // mult/div
      case 7: return R(16 + 2 * pick(2), 0, 0, reg());                         // mfhi/mflo
      case 8: {                                                                // loads
        static const u32 ops[] = {32, 33, 34, 35, 36, 37, 38};
        u32 off = pick(0x400) & (pick(8) ? ~3u : ~0u);
        return I(ops[pick(7)], 28, reg(), off);
      }
      case 9: {  // stores
        static const u32 ops[] = {40, 41, 42, 43, 46};
        u32 off = pick(0x400) & (pick(8) ? ~3u : ~0u);
        return I(ops[pick(5)], 28, reg(), off);
      }
      case 10: return pick(4) ? R(32 + 2 * pick(2), reg(), reg(), reg()) : I(8, reg(), reg(), rng());  // add/sub/addi
      default: return I(15, 0, reg(), rng());                                                           // lui
    }
  };
  EXPECT_EQ(compare_random_blocks(rng, ins, reg, 2000), 0);
}

// Products spelt as shifts, sums, differences and moves over a few registers
// (as a compiler writes a multiplication by a constant), with the registers
// they build on overwritten half-way, loaded (the old value still read in the
// delay slot) or zero: the translation folds such chains into products.
TEST_F(RcTest, MultiplicationChainsMatchTheInterpreter) {
  std::mt19937 rng(777);
  auto pick = [&](int n) { return (u32)(rng() % (u32)n); };
  auto reg = [&]() { return pick(8) ? 2 + pick(3) : pick(2) ? 0 : 1 + pick(6); };  // mostly r2..r4
  auto ins = [&]() -> u32 {
    switch (pick(10)) {
      case 0: case 1: case 2: return R(0, 0, reg(), reg(), pick(32));   // sll
      case 3: case 4: case 5: return R(33, reg(), reg(), reg());        // addu
      case 6: case 7: return R(35, reg(), reg(), reg());                // subu
      case 8: return pick(2) ? R(37, reg(), 0, reg()) : R(37, 0, reg(), reg());  // move
      default:
        return pick(2) ? I(35, 28, reg(), pick(0x100) * 4) : I(9, reg(), reg(), rng());  // lw, addiu
    }
  };
  EXPECT_EQ(compare_random_blocks(rng, ins, reg, 1500), 0);
}

TEST_F(RcTest, CollectorRefusesBranchesWithoutRoomForTheirSlot) {
  // A branch as the 64th word, and a branch in a delay slot: no block.
  std::vector<u32> w(63, 0x24420001u);  // addiu v0, v0, 1
  w.push_back(I(4, 0, 0, 1));
  w.push_back(0);
  put_words(0x80020000u, w);
  rc_collect(0x80020000u);
  EXPECT_EQ(rc_ncb, 0u);
  put_words(0x80030000u, {I(4, 0, 0, 1), I(5, 0, 0, 1), 0});
  rc_collect(0x80030000u);
  EXPECT_EQ(rc_ncb, 0u);
  // 70 straight-line words: a 64-word block, then the rest from a + 256.
  std::vector<u32> s(70, 0x24420001u);
  s.push_back(12);  // syscall ends the second block
  put_words(0x80040000u, s);
  rc_collect(0x80040000u);
  ASSERT_GE(rc_ncb, 2u);
  EXPECT_EQ(rc_cb[0].n, 64u);
  EXPECT_EQ(rc_cb[1].pc, 0x80040100u);
  EXPECT_EQ(rc_cb[1].n, 7u);
}

TEST_F(RcTest, BlockListRoundTripAndDamagedEntries) {
  put_words(0x80010000u, {I(9, 0, 2, 1), 12});
  put_words(0x80010100u, {I(9, 0, 2, 2), 13});
  put_words(0x80010200u, {I(9, 0, 2, 3), R(8, 31, 0, 0), 0});
  for (u32 pc : {0x80010000u, 0x80010100u, 0x80010200u}) rc_collect(pc);
  ASSERT_EQ(rc_ncb, 3u);
  std::string dir = temp_dir();
  std::string path = dir + "/blocs.bin";
  EXPECT_EQ(rc_collect_save(path.c_str()), 3);
  rc_collect_clear();
  rc_collect_load(path.c_str());
  EXPECT_EQ(rc_ncb, 3u);
  rc_collect_load(path.c_str());
  EXPECT_EQ(rc_ncb, 3u);  // nothing new the second time
  EXPECT_EQ(rc_collecting, 1);

  // A list with an empty block, a block running off the end of RAM, a block
  // outside RAM and BIOS, and a cut-short last entry: only the good one stays.
  std::string bad = dir + "/bad.bin";
  FILE *f = fopen(bad.c_str(), "wb");
  u32 words[] = {0x24420001u, 0x24420001u};
  auto entry = [&](u32 pc, u32 n) {
    fwrite(&pc, 4, 1, f);
    fwrite(&n, 4, 1, f);
    for (u32 k = 0; k < n; k++) fwrite(&words[k % 2], 4, 1, f);
  };
  fwrite("ZELRC01", 1, 8, f);
  u32 count = 5;
  fwrite(&count, 4, 1, f);
  entry(0x80050000u, 0);
  entry(0x801FFFFCu, 2);
  entry(0x1F800000u, 2);
  entry(0x80050000u, 2);
  u32 pc = 0x80060000u, n = 2;
  fwrite(&pc, 4, 1, f);
  fwrite(&n, 4, 1, f);
  fclose(f);
  rc_collect_clear();
  rc_collect_load(bad.c_str());
  ASSERT_EQ(rc_ncb, 1u);
  EXPECT_EQ(rc_cb[0].pc, 0x80050000u);
  system(("rm -rf " + dir).c_str());
}

TEST_F(RcTest, GeneratorSplitsPartsAndNamesVariants) {
  // 1,501 blocks: two part files, the second with one row; a pc whose words
  // changed becomes variant 1.
  for (u32 i = 0; i < 1500; i++) {
    u32 w[2] = {I(9, 0, 2, i), 12};
    rc_cadd(0x80010000u + 8 * i, w, 2);
  }
  u32 other[2] = {I(9, 0, 3, 1), 12};
  rc_cadd(0x80010000u, other, 2);
  std::string dir = temp_dir();
  ASSERT_EQ(rc_generate(dir.c_str()), 1501);
  std::string p0 = zel_read_file(dir + "/rc_000.c"), p1 = zel_read_file(dir + "/rc_001.c"), t = zel_read_file(dir + "/rc_table.c");
  EXPECT_EQ(p0.rfind("/* Généré par zelnative --gen-c depuis le disque du joueur : ne pas mettre dans un dépôt. */\n"
                     "#include \"recomp.h\"\n\n",
                     0),
            0u);
  EXPECT_NE(p0.find("static void b_80010000_0(Cpu *c) {"), std::string::npos);
  EXPECT_NE(p0.find("static void b_80010000_1(Cpu *c) {"), std::string::npos);
  EXPECT_NE(p0.find("    { 0x80010000u, 2, w_80010000_1, b_80010000_1 },\n"), std::string::npos);
  EXPECT_NE(p1.find("const RBlock rc_part001[] = {\n    { 0x80012ed8u, 2, w_80012ed8_0, b_80012ed8_0 },\n};\n"),
            std::string::npos);
  EXPECT_NE(t.find("RBlock rc_blocks[1501];\nconst int rc_nblocks = 1501;\n"), std::string::npos);
  EXPECT_NE(t.find("    memcpy(rc_blocks + 1500, rc_part001, 1 * sizeof(RBlock));\n"), std::string::npos);
  EXPECT_EQ(zel_read_file(dir + "/rc_002.c"), "");
  system(("rm -rf " + dir).c_str());
  rc_collect_clear();
  EXPECT_EQ(rc_generate(dir.c_str()), 0);
}

// A recursion whose blocks with its returns are too many for one function
// still has the loops within it as functions of their own: here 300 blocks
// in a row, a loop of two blocks, then the call back to the entry.
TEST_F(RcTest, RecursionTooLargeForOneFunctionKeepsItsLoops) {
  const u32 F = 0x80010000, K = 300, L1 = F + 12 * K, L2 = L1 + 12, CALL = L2 + 8, RET = CALL + 8;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  for (u32 k = 0; k < K; k++) {
    const u32 w[3] = {I(9, 9, 9, 1), I(1, 4, 1, 1), 0};
    rc_cadd(F + 12 * k, w, 3);
  }
  const u32 l1[3] = {I(9, 8, 8, 0xFFFF), br(4, 0, 0, L1 + 4, L2), 0}, l2[2] = {br(5, 8, 0, L2, L1), 0},
            call[2] = {(3u << 26) | ((F >> 2) & 0x03FFFFFF), I(9, 4, 4, 0xFFFF)}, ret[2] = {R(8, 31, 0, 0), 0};
  rc_cadd(L1, l1, 3);
  rc_cadd(L2, l2, 2);
  rc_cadd(CALL, call, 2);
  rc_cadd(RET, ret, 2);
  std::string dir = temp_dir();
  ASSERT_EQ(rc_generate(dir.c_str()), (int)K + 4);
  const std::string src = zel_read_file(dir + "/rc_000.c");
  system(("rm -rf " + dir).c_str());
  char label[16];
  snprintf(label, sizeof label, "L%08x:", L1);
  EXPECT_NE(src.find(label), std::string::npos) << "the inner loop is a function";
  snprintf(label, sizeof label, "L%08x:", F);
  EXPECT_EQ(src.find(label), std::string::npos) << "the whole recursion is too large for one";
}

// The block list is written back over its own file only: another file is
// never replaced, and a list that cannot be written whole (a file-size limit
// here) leaves the older list as it was and says so.
TEST_F(RcTest, BlockListNeverReplacesOtherFilesNorHidesShortWrites) {
  std::string dir = temp_dir();
  std::string text = dir + "/notes.txt", list = dir + "/blocs.bin";
  FILE *f = fopen(text.c_str(), "w");
  fputs("mes notes\n", f);
  fclose(f);
  u32 one[2] = {I(9, 0, 2, 1), 12};
  rc_cadd(0x80010000u, one, 2);
  EXPECT_EQ(rc_collect_save(text.c_str()), -1);
  EXPECT_STREQ(rc_collect_error, "ce fichier n'est pas une liste de blocs, il n'est pas remplacé");
  EXPECT_EQ(zel_read_file(text), "mes notes\n");
  EXPECT_EQ(rc_collect_is_list(text.c_str()), 0);
  EXPECT_EQ(rc_collect_is_list(dir.c_str()), 0);
  EXPECT_EQ(rc_collect_is_list((dir + "/absent.bin").c_str()), 1);
  ASSERT_EQ(rc_collect_save(list.c_str()), 1);
  EXPECT_EQ(rc_collect_is_list(list.c_str()), 1);
  std::string before = zel_read_file(list);
  // A stale temporary file of somebody else's is not touched either.
  f = fopen((list + ".tmp").c_str(), "w");
  fputs("autre\n", f);
  fclose(f);
  for (u32 i = 1; i < 2000; i++) {
    u32 w[2] = {I(9, 0, 2, i), 12};
    rc_cadd(0x80020000u + 8 * i, w, 2);
  }
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim = {8192, 8192};
    setrlimit(RLIMIT_FSIZE, &lim);
    long n = rc_collect_save(list.c_str());
    _exit(n == -1 && !strcmp(rc_collect_error, "écriture incomplète, l'ancienne liste est gardée") ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(zel_read_file(list), before);
  EXPECT_EQ(zel_read_file(list + ".tmp"), "autre\n");
  EXPECT_NE(access((list + ".tmp1").c_str(), F_OK), 0);
  // Without the limit the whole list goes through.
  EXPECT_EQ(rc_collect_save(list.c_str()), 2000);
  EXPECT_GT(zel_read_file(list).size(), 8192u);
  // An empty folder name would write at the root of the file system.
  EXPECT_EQ(rc_generate(""), -1);
  system(("rm -rf " + dir).c_str());
  rc_collect_clear();
}

TEST_F(RcTest, DispatcherPicksTheVariantMatchingMemory) {
  const u32 pc = 0x80010000u;
  put_words(pc, {I(9, 0, 2, 1), 12});
  rc_collect(pc);
  put_words(pc, {I(9, 0, 2, 2), 12});
  rc_collect(pc);
  Compiled c;
  ASSERT_TRUE(compile_collected(c));
  rc_use_table(c.rows.data(), (int)c.rows.size());
  EXPECT_EQ(rc_find(pc), c.find(pc, 1));
  put_words(pc, {I(9, 0, 2, 1), 12});
  EXPECT_EQ(rc_find(pc), c.find(pc, 0));
  put_words(pc, {I(9, 0, 2, 3), 12});  // self-modified: no variant matches
  EXPECT_EQ(rc_find(pc), nullptr);
  EXPECT_EQ(rc_find(0x1F800000u), nullptr);

  // Through the dispatcher: translated in mode 2, interpreted in mode 1 and
  // never entered right after a load.
  put_words(pc, {I(9, 0, 2, 2), 12});
  rc_mode = 2;
  rc_hits = 0;
  zel_mach->cpu.pc = pc;
  zel_mach->cpu.next_pc = pc + 4;
  cpu_block();
  EXPECT_EQ(rc_hits, 1u);
  EXPECT_EQ(zel_mach->cpu.r[2], 2u);
  rc_mode = 1;
  zel_mach->cpu.pc = pc;
  zel_mach->cpu.next_pc = pc + 4;
  cpu_block();
  EXPECT_EQ(rc_hits, 1u);
  rc_mode = 2;
  zel_mach->cpu.pc = pc;
  zel_mach->cpu.next_pc = pc + 4;
  zel_mach->cpu.load_reg = 5;
  cpu_block();
  EXPECT_EQ(rc_hits, 1u);
  rc_use_table(nullptr, 0);
}

TEST_F(RcTest, ProfileCountsWordsOfEnteredBlocks) {
  std::string dir = temp_dir();
  rc_profile_save((dir + "/empty.txt").c_str());
  EXPECT_EQ(zel_read_file(dir + "/empty.txt"), "");
  for (int i = 0; i < 10; i++) rc_prof(0x80010000u, 12);
  rc_profile_save((dir + "/p.txt").c_str());
  EXPECT_EQ(zel_read_file(dir + "/p.txt"), "80010000 120\n");
  system(("rm -rf " + dir).c_str());
}

}  // namespace

#include "guest_run.h"
#include "shell/frame.h"

namespace {

// Whole frames of a test ROM in the three execution modes: the block
// interpreter and translated blocks end every frame at the same block
// boundary (same state hash each frame); the instruction interpreter ends
// frames between instructions but leaves the same memory once the program
// is done.
TEST_F(RcTest, FramesAgreeAcrossExecModes) {
  auto boot = [] {
    memset(zel_mach, 0, sizeof *zel_mach);
    ASSERT_TRUE(guest_load_rom("lisible_rom"));
    cpu_reset();
    hw_reset();
  };
  const int FRAMES = 8;
  boot();
  rc_mode = 1;
  rc_collecting = 1;
  for (int f = 0; f < FRAMES; f++) frame_run();
  rc_collecting = 0;
  ASSERT_EQ(guest_rd32(ZEL_MB_DONE), ZEL_DONE_MAGIC) << "the program must finish within the frames";
  Compiled c;
  ASSERT_TRUE(compile_collected(c));
  rc_use_table(c.rows.data(), (int)c.rows.size());

  std::vector<u64> hashes[3];
  std::vector<u8> ram[3];
  for (int mode = 0; mode < 3; mode++) {
    boot();
    rc_mode = mode;
    rc_hits = 0;
    for (int f = 0; f < FRAMES; f++) {
      frame_run();
      hashes[mode].push_back(frame_state_hash());
    }
    ram[mode].assign(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram);
    if (mode == 2) {
      EXPECT_GT(rc_hits, 1000u);
    }
  }
  rc_use_table(nullptr, 0);
  rc_mode = 2;
  EXPECT_EQ(hashes[1], hashes[2]);
  EXPECT_TRUE(ram[0] == ram[1]);
  EXPECT_TRUE(ram[1] == ram[2]);
  EXPECT_EQ(guest_rd32(ZEL_MB_VERDICT), 30000u);
}

}  // namespace

namespace {

// Machine state a frame leaves: RAM, registers, pc and cycles (the per-frame
// hash), the interrupt and status registers, the clocks and root counters.
u64 frame_print() {
  u64 h = frame_state_hash();
  auto mix = [&h](u64 v) { h = (h ^ v) * 0x100000001B3ull; };
  for (u32 v : {zel_mach->i_stat, zel_mach->i_mask, zel_mach->scanline, zel_mach->cpu.cop0[12], zel_mach->cpu.cop0[13], zel_mach->cpu.cop0[14]}) mix(v);
  for (const RootCounter &t : zel_mach->timers) {
    mix(t.counter);
    mix(t.mode);
    mix(t.stamp);
  }
  mix(zel_mach->next_line);
  mix(hw_sched_at[0]);
  mix(hw_sched_at[1]);
  mix(hw_next_spu);
  return h;
}

// The prints of n frames of the program load() sets up, run (runs) one block
// and one tick at a time (0), by the frame loop (1, which watches the
// start-up shell's address until the game has started), or as the frame loop
// of a started game runs them (2: no address watched, so blocks also go on
// into one another and into loops without the dispatcher).
std::vector<u64> frames_of(const std::function<void()> &load, int n, int runs) {
  std::vector<u64> out;
  load();
  for (int f = 0; f < n; f++) {
    if (runs == 1) {
      frame_run();
    } else {
      zel_mach->vblank_flag = 0;
      while (!zel_mach->vblank_flag) {
        if (runs) cpu_run();
        else cpu_block();
        hw_tick();
      }
    }
    out.push_back(frame_print());
  }
  return out;
}

// The frame loop runs blocks on up to the next hardware event (skipping the
// ticks that would do nothing, counting idle loops forward, entering
// translated blocks with a load pending): every frame must end exactly as
// with one block and one tick at a time, in the block interpreter and with
// translated blocks, for programs that poll the interrupt status, wait in
// idle loops, use the root counters' interrupts and drive every device.
TEST_F(RcTest, RunsOfBlocksMatchOneBlockAtATime) {
  const int FRAMES = 12;
  for (const char *rom : {"etat_devices", "shell_idle", "lisible_rom"}) {
    SCOPED_TRACE(rom);
    auto load = [&] {
      memset(zel_mach, 0, sizeof *zel_mach);
      EXPECT_TRUE(guest_load_rom(rom));
      cpu_reset();
      hw_reset();
    };
    auto frames = [&](int runs) { return frames_of(load, FRAMES, runs); };
    rc_mode = 1;
    rc_collect_clear();
    rc_collecting = 1;
    std::vector<u64> one = frames(0);
    rc_collecting = 0;
    EXPECT_EQ(frames(1), one);
    EXPECT_EQ(frames(2), one);

    Compiled c;
    ASSERT_TRUE(compile_collected(c));
    rc_use_table(c.rows.data(), (int)c.rows.size());
    rc_mode = 2;
    rc_hits = 0;
    EXPECT_EQ(frames(0), one);
    EXPECT_EQ(frames(1), one);
    EXPECT_EQ(frames(2), one);
    EXPECT_GT(rc_hits, 100u);
    rc_use_table(nullptr, 0);
  }
  rc_mode = 2;
}

// A store into a translated block's words, within one run of blocks and
// after the block already ran in it, sends the next entry to the words now
// in memory: B adds 1, A rewrites B to add 100 and jumps back to it.
TEST_F(RcTest, StoreIntoARunningBlockIsSeenInTheSameRun) {
  const u32 A = 0x80010000, B = 0x80010200, END = 0x80010300;
  auto j = [](u32 t) { return (2u << 26) | ((t >> 2) & 0x03FFFFFF); };
  auto load = [&] {
    reset_at(B);
    put_words(B, {I(9, 2, 2, 1), j(A), 0});
    put_words(A, {I(5, 3, 0, (END - A - 4) >> 2), 0, I(9, 0, 3, 1), I(43, 8, 10, 0x200), j(B), 0});
    put_words(END, {I(4, 0, 0, 0xFFFF), 0});
    zel_mach->cpu.r[8] = A;
    zel_mach->cpu.r[10] = I(9, 2, 2, 100);
  };
  load();
  collect_to(END);
  EXPECT_EQ(zel_mach->cpu.r[2], 101u);
  Compiled c;
  ASSERT_TRUE(compile_collected(c));
  ASSERT_NE(c.find(B, 1), nullptr) << "both forms of B are translated";
  rc_use_table(c.rows.data(), (int)c.rows.size());
  rc_mode = 2;
  load();
  rc_hits = 0;
  // One run takes the whole program (the next hardware event is hundreds of
  // cycles away), unless call counting left on by another test makes every
  // block a run of its own.
  runs_to(END);
  EXPECT_EQ(zel_mach->cpu.pc, END);
  EXPECT_EQ(zel_mach->cpu.r[2], 101u);
  EXPECT_GE(rc_hits, 4u);
  rc_use_table(nullptr, 0);
}

}  // namespace

namespace {

// Nested loops translated as one function, run in runs of blocks, against
// the same program one block and one tick at a time: the inner loop adds the
// outer count and the number of interrupts taken so far into a table (which
// thus records where each interrupt came); each outer round stores into the
// inner loop's words an add or a subtract, as the count is even or odd (a
// store into the loop's own code); vertical blank interrupts arrive while
// the loops run.
TEST_F(RcTest, LoopsMatchOneBlockAtATime) {
  const u32 S = 0x80010000, L0 = S + 20, L1 = L0 + 8, L2 = L1 + 36, END = L2 + 28;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  const u32 ADDU = R(33, 6, 3, 6);
  auto load = [&] {
    memset(zel_mach, 0, sizeof *zel_mach);
    cpu_reset();
    hw_reset();
    put_irq_counter();
    put_words(S, {I(15, 0, 8, 0x8001), I(13, 0, 3, 6000), I(15, 0, 9, ADDU >> 16), I(13, 9, 9, ADDU & 0xFFFF),
                  I(13, 9, 10, 0),
                  // L0: the table and the inner count
                  I(15, 0, 4, 0x8002), I(13, 0, 5, 16),
                  // L1: table[i] += outer count (or -=) + interrupts so far
                  I(35, 4, 6, 0), 0, ADDU, R(33, 6, 23, 6), I(43, 4, 6, 0), I(9, 5, 5, 0xFFFF), I(9, 4, 4, 4),
                  br(5, 5, 0, L1 + 28, L1), 0,
                  // L2: next outer round, subtracting while the count is odd (the function field 0x21 becomes 0x23)
                  I(9, 3, 3, 0xFFFF), I(12, 3, 12, 1), R(0, 0, 12, 12, 1), R(37, 9, 12, 10), I(43, 8, 10, L1 + 8 - S),
                  br(5, 3, 0, L2 + 20, L0), 0,
                  // END
                  br(4, 0, 0, END, END), 0});
    zel_mach->cpu.cop0[12] = (1u << 10) | 1u;
    zel_mach->i_mask = 1;
    zel_mach->cpu.pc = S;
    zel_mach->cpu.next_pc = S + 4;
  };
  auto frames = [&](bool runs) { return frames_of(load, 4, runs ? 2 : 0); };
  rc_mode = 1;
  rc_collecting = 1;
  std::vector<u64> want = frames(false);
  rc_collecting = 0;
  ASSERT_EQ(zel_mach->cpu.pc, END) << "the program ends within the frames";
  const u32 irqs = zel_mach->cpu.r[23];
  EXPECT_GE(irqs, 2u) << "interrupts arrive while the loops run";
  Compiled c;
  ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c));
  rc_hits = 0;
  EXPECT_EQ(frames(true), want);
  EXPECT_EQ(zel_mach->cpu.r[23], irqs);
  EXPECT_GT(rc_hits, 3000u * 16);
  rc_use_table(nullptr, 0);
  rc_mode = 2;
}

// A loop naming more guest registers than the host keeps in registers, so
// that its function leaves some of them in the processor record: each round
// folds 22 registers into one another, adds the interrupts taken so far,
// stores a sum into a table and reads the interrupt status (a call out of
// the function, which must see every register as the interpreter leaves
// it); vertical blank interrupts land inside the rounds.
TEST_F(RcTest, LoopKeepingRegistersInTheRecordMatchesOneBlockAtATime) {
  const u32 S = 0x80010000, L1 = S + 4 * 24, L2 = L1 + 4 * 25, END = L2 + 4 * 7;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  auto load = [&] {
    memset(zel_mach, 0, sizeof *zel_mach);
    cpu_reset();
    hw_reset();
    put_irq_counter();
    std::vector<u32> w = {I(15, 0, 24, 0x8002), I(13, 0, 25, 3000)};
    for (u32 k = 1; k <= 22; k++) w.push_back(I(13, 0, k, k * 7 + 1));
    // L1: r1 += r2, r2 += r3, ..., r21 += r22, r22 += interrupts; table
    for (u32 k = 1; k <= 21; k++) w.push_back(R(33, k, k + 1, k));
    w.insert(w.end(), {R(33, 22, 23, 22), I(43, 24, 1, 0), br(5, 25, 0, L1 + 4 * 23, L2), 0});
    // L2: the interrupt status into r5, the next entry, the count
    w.insert(w.end(), {I(15, 0, 28, 0x1F80), I(35, 28, 28, 0x1070), I(9, 24, 24, 4), R(38, 5, 28, 5),
                       I(9, 25, 25, 0xFFFF), br(5, 25, 0, L2 + 20, L1), 0});
    // END
    w.insert(w.end(), {br(4, 0, 0, END, END), 0});
    put_words(S, w);
    zel_mach->cpu.cop0[12] = (1u << 10) | 1u;
    zel_mach->i_mask = 1;
    zel_mach->cpu.pc = S;
    zel_mach->cpu.next_pc = S + 4;
  };
  auto frames = [&](bool runs) { return frames_of(load, 4, runs ? 2 : 0); };
  rc_mode = 1;
  rc_collecting = 1;
  std::vector<u64> want = frames(false);
  rc_collecting = 0;
  ASSERT_EQ(zel_mach->cpu.pc, END) << "the program ends within the frames";
  EXPECT_GE(zel_mach->cpu.r[23], 1u) << "interrupts arrive while the loop runs";
  Compiled c;
  ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c, "RG_HOME("));
  rc_hits = 0;
  EXPECT_EQ(frames(true), want);
  EXPECT_GT(rc_hits, 3000u * 2);
  rc_use_table(nullptr, 0);
  rc_mode = 2;
}

// The same kind of loop, of one block, faulting in its last round after it
// has written registers the function leaves in the processor record (a
// counter's copy in r26, r12 and r13, the folded registers): the exception
// must find each of them as the interpreter leaves it, whether the fault is
// a load's, a store's or a store's in the branch's delay slot.
TEST_F(RcTest, LoopFaultingAfterWritingRegistersKeptInTheRecordMatchesTheInterpreter) {
  const u32 S = 0x80010000, L = S + 4 * 24, END = L + 4 * 28, HANDLER = 0x80000080;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  const u32 lw = I(35, 12, 14, 0), sw = I(43, 12, 22, 0);
  struct Case {
    const char *name;
    std::vector<u32> tail;  // from the access on, the block's end
  } cases[] = {
      {"load", {lw, br(5, 25, 0, L + 4 * 26, L), 0}},
      {"store", {sw, br(5, 25, 0, L + 4 * 26, L), 0}},
      {"store in the delay slot", {0, br(5, 25, 0, L + 4 * 26, L), sw}},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(cs.name);
    auto load = [&] {
      reset_at(S);
      // The handler reads root counter 0, which ends the run.
      put_words(HANDLER, {I(15, 0, 27, 0x1F80), I(35, 27, 27, 0x1100), (2u << 26) | ((END >> 2) & 0x03FFFFFF), 0});
      std::vector<u32> w = {I(15, 0, 24, 0x8010), I(13, 0, 25, 200)};
      for (u32 k = 1; k <= 22; k++) w.push_back(I(13, 0, k, k * 7 + 1));
      // L: r1 += r2, ..., r21 += r22; the count down, its copy in r26, and
      // an address one byte off its word in the last round
      for (u32 k = 1; k <= 21; k++) w.push_back(R(33, k, k + 1, k));
      w.insert(w.end(), {I(9, 25, 25, 0xFFFF), I(11, 25, 13, 1), I(9, 25, 26, 0x100), R(35, 24, 13, 12)});
      w.insert(w.end(), cs.tail.begin(), cs.tail.end());
      w.insert(w.end(), {br(4, 0, 0, END, END), 0});
      put_words(S, w);
    };
    rc_collect_clear();
    load();
    collect_ticking(END);
    const Snap want = snap();
    ASSERT_EQ(want.cpu.r[25], 0u) << "the fault comes in the last round";
    ASSERT_EQ(want.cpu.cop0[13] >> 2 & 31, cs.tail[0] == lw ? 4u : 5u) << "an address error";
    Compiled c;
    ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c, "RG_HOME("));
    load();
    rc_hits = 0;
    while (zel_mach->cpu.pc != END) {
      cpu_run();
      hw_tick();
    }
    EXPECT_EQ(diff(want, snap()), "");
    EXPECT_GT(rc_hits, 0u);
    rc_use_table(nullptr, 0);
    rc_mode = 2;
  }
}

// Loops whose blocks read devices in their middle: the interrupt registers
// (the loop goes on past them) and root counter 0, which counts the cycles
// (the run ends after its block), each twice in a block. Every read must see
// the clock of its own instruction, and the loops end on the same cycle, as
// when the blocks run one at a time. A third loop reads the interrupt status
// after a load that faults in its fiftieth round (the handler reads the
// counter and jumps to the end): every block run counts, the faulting one
// too.
TEST_F(RcTest, LoopsReadDevicesAtTheClockOfTheirInstruction) {
  const u32 S = 0x80010000, L1 = S + 20, L2 = L1 + 32, L3 = L2 + 36, END = L3 + 32;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  auto load = [&] {
    reset_at(S);
    put_words(0x80000080, {I(35, 16, 1, 0x1100), (2u << 26) | ((END >> 2) & 0x03FFFFFF), 0});
    put_words(S, {I(15, 0, 16, 0x1F80), I(13, 0, 17, 3000), I(13, 0, 18, 400), I(13, 0, 19, 50), I(15, 0, 20, 0x8002),
                  // L1: interrupt status and mask read, summed (the first sum reads the old value)
                  I(9, 9, 9, 1), I(35, 16, 12, 0x1070), I(9, 10, 10, 3), R(33, 11, 12, 11), I(35, 16, 12, 0x1074),
                  I(9, 17, 17, 0xFFFF), br(5, 17, 0, L1 + 24, L1), R(33, 11, 12, 11),
                  // L2: the counter read twice, mixed in
                  I(9, 9, 9, 5), I(35, 16, 8, 0x1100), I(9, 10, 10, 7), R(33, 11, 8, 11), I(35, 16, 8, 0x1100),
                  R(38, 11, 8, 11), I(9, 18, 18, 0xFFFF), br(5, 18, 0, L2 + 28, L2), R(33, 11, 8, 11),
                  // L3: a load one byte off its word in the last round, then the interrupt status
                  I(9, 19, 19, 0xFFFF), I(11, 19, 13, 1), R(35, 20, 13, 12), I(35, 12, 14, 0), I(35, 16, 8, 0x1070),
                  R(33, 11, 8, 11), br(5, 19, 0, L3 + 24, L3), R(33, 11, 14, 11),
                  // END
                  br(4, 0, 0, END, END), 0});
  };
  load();
  const u32 blocks = collect_ticking(END);
  const Cpu want = zel_mach->cpu;
  ASSERT_EQ(want.cop0[14], L3 + 12) << "the last round's load faults";
  Compiled c;
  ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c));
  load();
  rc_hits = 0;
  int runs_l1 = 0;
  while (zel_mach->cpu.pc != END) {
    runs_l1 += zel_mach->cpu.pc - L1 < L2 - L1;
    cpu_run();
    hw_tick();
  }
  EXPECT_LT(runs_l1, 100) << "the first loop goes on past its reads of the interrupt registers";
  for (int k = 0; k < 32; k++) EXPECT_EQ(zel_mach->cpu.r[k], want.r[k]) << "r" << k;
  EXPECT_EQ(zel_mach->cpu.cycles, want.cycles);
  for (int k : {8, 12, 13, 14}) EXPECT_EQ(zel_mach->cpu.cop0[k], want.cop0[k]) << "cop0 " << k;
  EXPECT_EQ(blocks, 3400u + 50 + 1);
  EXPECT_EQ(rc_hits, blocks) << "every pass a translated block";
  rc_use_table(nullptr, 0);
}

// A run that watches a pc (as the frame loop watches the start-up shell's
// address until the game has started) keeps its blocks going on into one
// another and round their loops, and still comes back at every arrival at
// the watched pc: here the second block of a loop, reached each time the
// first one falls through (every 64 rounds) and always by a chained entry.
TEST_F(RcTest, WatchedPcEndsEveryRunThatReachesItWithoutEndingChaining) {
  const u32 S = 0x80010000, L = S + 8, M = L + 16, END = M + 24;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  auto load = [&] {
    memset(zel_mach, 0, sizeof *zel_mach);
    cpu_reset();
    hw_reset();
    zel_mach->cpu.cop0[12] = 0;
    put_words(S, {I(13, 0, 3, 3000), 0,
                  // L: count down, round again while the low six bits are not all zero
                  I(9, 3, 3, 0xFFFF), I(12, 3, 6, 63), br(5, 6, 0, L + 8, L), 0,
                  // M: the watched block, counting its arrivals
                  I(9, 4, 4, 1), br(5, 3, 0, M + 4, L), 0,
                  // Reading root counter 0 ends the last run where the one-block run stops
                  I(15, 0, 16, 0x1F80), I(35, 16, 12, 0x1100), 0,
                  // END
                  br(4, 0, 0, END, END), 0});
    zel_mach->cpu.pc = S;
    zel_mach->cpu.next_pc = S + 4;
  };
  load();
  rc_mode = 1;
  rc_collecting = 1;
  int arrivals = 0;
  while (zel_mach->cpu.pc != END) {
    arrivals += zel_mach->cpu.pc == M;
    cpu_block();
    hw_tick();
  }
  rc_collecting = 0;
  const Cpu want = zel_mach->cpu;
  ASSERT_EQ(arrivals, 3000 / 64 + 1);
  Compiled c;
  ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c));
  for (int watch : {0, 1}) {
    SCOPED_TRACE(watch ? "watching the second block" : "watching nothing");
    load();
    rc_hits = rc_chained = 0;
    int runs = 0, ended_at_m = 0;
    while (zel_mach->cpu.pc != END) {
      watch ? cpu_run(M, M) : cpu_run();
      hw_tick();
      runs++;
      ended_at_m += zel_mach->cpu.pc == M;
    }
    for (int k = 0; k < 32; k++) EXPECT_EQ(zel_mach->cpu.r[k], want.r[k]) << "r" << k;
    EXPECT_EQ(zel_mach->cpu.cycles, want.cycles);
    if (watch) {
      EXPECT_EQ(ended_at_m, arrivals) << "every arrival at the watched pc ends its run";
    }
    EXPECT_GT(rc_chained, rc_hits * 9 / 10) << "blocks go round and on into one another without the dispatcher";
  }
  rc_use_table(nullptr, 0);
}

// Loops that wait for the vertical blank by reading the interrupt status, in
// the shapes compilers give them (the address built inside the loop, the
// mask in a register, the test through a comparison), are counted forward to
// the next hardware event, and the frames end exactly as one block at a time;
// a loop that also counts its rounds is not idle and runs round by round.
TEST_F(RcTest, InterruptStatusPollsAreCountedForwardExactly) {
  const u32 S = 0x80010000, L = S + 12;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  auto j = [](u32 t) { return (2u << 26) | ((t >> 2) & 0x03FFFFFF); };
  // Each shape leaves the vertical-blank bit in v0 (2) when it falls through.
  struct Shape {
    const char *name;
    std::vector<u32> words;  // the loop at L, its branch back last but one
    bool idle;
  };
  const u32 LW = I(35, 4, 2, 0x1070), ANDI = I(12, 2, 2, 1);
  const Shape shapes[] = {
      {"address in a register", {LW, 0, ANDI, br(4, 2, 0, L + 12, L), 0}, true},
      {"address built each round", {I(15, 0, 2, 0x1F80), I(13, 2, 2, 0x1070), I(35, 2, 2, 0), 0, ANDI, br(4, 2, 0, L + 20, L), 0}, true},
      {"mask in a register", {LW, 0, R(36, 2, 5, 2), br(4, 2, 0, L + 12, L), 0}, true},
      {"comparison", {LW, 0, I(12, 2, 3, 1), R(43, 0, 3, 3), br(4, 3, 0, L + 16, L), ANDI}, true},
      {"counting its rounds", {LW, 0, I(9, 8, 8, 1), ANDI, br(4, 2, 0, L + 16, L), 0}, false},
  };
  for (const Shape &sh : shapes) {
    SCOPED_TRACE(sh.name);
    const u32 AFTER = L + 4 * (u32)sh.words.size();
    auto load = [&] {
      memset(zel_mach, 0, sizeof *zel_mach);
      cpu_reset();
      hw_reset();
      zel_mach->cpu.cop0[12] = 0;
      put_words(S, {I(15, 0, 4, 0x1F80), I(13, 0, 5, 1), 0});
      put_words(L, sh.words);
      // Acknowledge, count the frame, wait again.
      put_words(AFTER, {I(9, 0, 9, 0xFFFE), I(43, 4, 9, 0x1070), I(9, 16, 16, 1), j(L), 0});
      zel_mach->cpu.pc = S;
      zel_mach->cpu.next_pc = S + 4;
    };
    const int FRAMES = 3;
    auto frames = [&](bool runs) { return frames_of(load, FRAMES, runs ? 2 : 0); };
    rc_collect_clear();
    rc_mode = 1;
    rc_collecting = 1;
    const std::vector<u64> want = frames(false);
    rc_collecting = 0;
    ASSERT_GE(zel_mach->cpu.r[16], (u32)FRAMES - 1) << "the program sees the vertical blanks";
    Compiled c;
    ASSERT_TRUE(compile_collected(c));
    rc_use_table(c.rows.data(), (int)c.rows.size());
    for (int mode : {1, 2}) {
      SCOPED_TRACE(mode == 2 ? "translated" : "block interpreter");
      rc_mode = mode;
      rc_hits = rc_misses = rc_idle_counted = 0;
      EXPECT_EQ(frames(true), want);
      const u64 rounds = rc_hits + rc_misses;
      if (sh.idle) {
        EXPECT_GT(rc_idle_counted, rounds * 99 / 100) << "rounds counted forward";
      } else {
        EXPECT_EQ(rc_idle_counted, 0u);
      }
    }
    rc_use_table(nullptr, 0);
  }
  rc_mode = 2;
}

// A loop that found no translated block is not looked up again on each
// round, yet the block is taken as soon as the loop's words change in the
// same run or a table holding them comes in.
TEST_F(RcTest, LoopWithoutBlockFindsItOnceItsWordsOrTheTableChange) {
  const u32 X = 0x80010000, END = 0x80010100;
  const u32 by1 = I(9, 5, 5, 0xFFFF), by2 = I(9, 5, 5, 0xFFFE);  // addiu a1, a1, -1 / -2
  const u32 spin = I(5, 5, 0, 0xFFFF);                            // bne a1, zero, X
  auto load = [&](u32 count) {
    memset(zel_mach, 0, sizeof *zel_mach);
    cpu_reset();
    hw_reset();
    zel_mach->cpu.cop0[12] = 0;
    // X counts a1 down by one; then the code after it rewrites X to count
    // by two and goes round once more.
    put_words(X, {spin, by1, I(5, 11, 0, (END - X - 12) >> 2), 0, I(43, 8, 10, 4), I(9, 0, 11, 1), I(9, 0, 5, 10),
                  (2u << 26) | ((X >> 2) & 0x03FFFFFF), 0});
    put_words(END, {I(4, 0, 0, 0xFFFF), 0});
    zel_mach->cpu.r[5] = count;
    zel_mach->cpu.r[8] = X;
    zel_mach->cpu.r[10] = by2;
    zel_mach->cpu.pc = X;
    zel_mach->cpu.next_pc = X + 4;
  };
  const u32 w1[] = {spin, by1}, w2[] = {spin, by2};
  rc_cadd(X, w1, 2);
  rc_cadd(X, w2, 2);
  Compiled c;
  ASSERT_TRUE(compile_collected(c));
  const RBlock *b1 = c.find(X, 0), *b2 = c.find(X, 1);
  ASSERT_NE(b2, nullptr);
  rc_mode = 2;

  // The table knows only the rewritten loop: 21 rounds missed, then 6 taken.
  rc_use_table(b2, 1);
  load(20);
  rc_hits = 0;
  const int runs = runs_to(END);
  EXPECT_EQ(zel_mach->cpu.pc, END);
  EXPECT_EQ(zel_mach->cpu.r[5], 0xFFFFFFFEu);
  EXPECT_EQ(rc_hits, 6u);
  EXPECT_LE(runs, 2) << "the rewrite should fall within the run of the first loop";

  // Missed under an empty table, taken once the table holds it (a count that
  // outlasts a run up to the vertical blank).
  rc_use_table(b1, 0);
  load(10000000);
  rc_hits = 0;
  cpu_run();
  EXPECT_EQ(zel_mach->cpu.pc, X);
  EXPECT_EQ(rc_hits, 0u);
  rc_use_table(b1, 1);
  cpu_run();
  EXPECT_GT(rc_hits, 0u);
  rc_use_table(nullptr, 0);
}

// A loop without a block that a translated block on another page rewrites
// into an idle loop within the same run: the loop's page holds no translated
// block, so only the note that the loop was examined watches that page, and
// the idle loop must be counted forward in that run.
TEST_F(RcTest, LoopWithoutBlockSeesATranslatedStoreMakeItIdle) {
  const u32 X = 0x80010000, REW = 0x80010400;
  const u32 spin = I(5, 5, 0, 0xFFFF), by1 = I(9, 5, 5, 0xFFFF);
  // Once the count is out: X's delay slot becomes a nop, a1 is set again.
  const u32 rew[] = {I(43, 8, 0, 4), I(9, 0, 5, 10), (2u << 26) | ((X >> 2) & 0x03FFFFFF), 0};
  rc_cadd(REW, rew, 4);
  Compiled c;
  ASSERT_TRUE(compile_collected(c));
  ASSERT_NE(c.find(REW), nullptr);
  rc_use_table(c.rows.data(), (int)c.rows.size());
  rc_mode = 2;
  reset_at(X);
  put_words(X, {spin, by1, (2u << 26) | ((REW >> 2) & 0x03FFFFFF), 0});
  put_words(REW, std::vector<u32>(rew, rew + 4));
  zel_mach->cpu.r[5] = 20;
  zel_mach->cpu.r[8] = X;
  rc_hits = rc_idle_counted = 0;
  cpu_run();
  EXPECT_EQ(zel_mach->cpu.pc, X);
  EXPECT_EQ(zel_mach->cpu.r[5], 10u);
  EXPECT_EQ(rc_hits, 1u);
  EXPECT_GT(rc_idle_counted, 0u) << "the idle loop the store made is counted forward in the same run";
  rc_use_table(nullptr, 0);
  rc_collect_clear();
}


}  // namespace

namespace {

// Loads and stores of a translated block reach RAM directly only where the
// interpreter finds RAM: through every RAM segment, and at the bus anywhere
// else (scratchpad, I/O, BIOS, past the end of RAM, other segments), each
// seeded apart so that a wrong way reads another value. The block reads,
// stores and reads back words, halves and bytes at t0.
TEST_F(RcTest, AccessesReachRamOrTheBusAsTheInterpreter) {
  const u32 X = 0x80010000;
  const std::vector<u32> w = {I(35, 8, 10, 0), I(33, 8, 11, 2), I(36, 8, 12, 1), I(43, 8, 9, 4), I(35, 8, 13, 4),
                              I(40, 8, 9, 9),  I(36, 8, 14, 9), I(41, 8, 9, 10), I(37, 8, 15, 10), 0};
  // The block the interpreter runs: 64 words, nops after the accesses.
  put_words(X, w);
  rc_cadd(X, rc_code_ptr(X), 64);
  Compiled c;
  ASSERT_TRUE(compile_collected(c));
  const RBlock *b = c.find(X);
  ASSERT_NE(b, nullptr);
  const u32 bases[] = {0x80000000u | DATA, 0xA0000000u | DATA, DATA,                   // RAM, three segments
                       0x807FFFFCu,                                                     // last word, then past RAM
                       0x80800000u, 0xA0800000u, 0x00800000u,                           // past RAM
                       0x1F800000u, 0x9F800000u, 0xBF800000u,                           // scratchpad
                       0xBF801070u, 0x1F801070u,                                        // interrupt registers
                       0xBFC00000u, 0x9FC00000u,                                        // BIOS
                       0x20000000u | DATA, 0x40000000u | DATA, 0xC0000000u | DATA};  // other segments
  for (u32 base : bases) {
    for (int i = 0; i < 16; i++) {
      zel_mach->ram[i] = (u8)(0xA0 + i);
      zel_mach->ram[0x1FFFF0 + i] = (u8)(0x30 + i);
      zel_mach->scratch[i] = (u8)(0x50 + i);
      zel_mach->bios[i] = (u8)(0x70 + i);
    }
    zel_mach->i_mask = 0;
    Snap start = snap();
    start.cpu.r[8] = base;
    start.cpu.r[9] = 0x89ABCDEFu;
    for (size_t i = 0; i < start.data.size(); i++) start.data[i] = (u8)(i * 7);
    EXPECT_EQ(run_both(b, X, start), "") << std::hex << base;
  }
}

// Accesses through one base register test their lowest and highest
// addresses once; two such runs interleaved (a record copied field by field)
// each keep their own host pointer. Every pair of bases below is compared
// with the interpreter over the whole of RAM and the scratchpad: both in RAM,
// the last access past the end of RAM or into its next 2 MB copy, a
// misaligned base, the scratchpad, I/O and BIOS, a group that wraps below 0
// or past 2^32 (its window test adds the offsets to the base in 64 bits: it
// must still be found outside RAM); a register moved between its accesses
// starts a new run. Stores through two registers into one page: the second
// skips its RAM test after the first noted the page, but not into an
// isolated cache, where the interpreter drops them all.
TEST_F(RcTest, AccessesThroughOneBaseMatchTheInterpreterAtEveryEnd) {
  const u32 X = 0x80010000, Y = 0x80010100;
  const std::vector<u32> copy = {0,                I(35, 8, 10, 0),  I(35, 9, 15, 0),  I(43, 9, 10, 4), I(35, 8, 11, 4),
                                 I(35, 9, 16, 8),  I(9, 8, 8, 0x20), I(43, 8, 11, 8),  I(43, 8, 15, 12), I(33, 8, 13, 14), I(36, 8, 14, 16),
                                 I(41, 9, 13, 14), I(40, 9, 14, 16), I(43, 9, 16, 12), 0};
  // Three stores of one register's group note their pages together, never
  // while the cache is isolated: the noted page lets the next store into it
  // through without a look.
  const std::vector<u32> iso = {0, I(43, 8, 10, 0x10), I(43, 9, 11, 0x14), I(40, 9, 11, 0x19), I(43, 9, 10, 0x1C),
                                I(43, 9, 10, 0x20), I(43, 8, 11, 0x24), 0};
  // Groups whose lowest offset lies below their base: a word read and
  // written back two words down.
  const u32 Z = 0x80010200;
  const std::vector<u32> below = {0, I(35, 8, 10, (u32)-8), I(35, 8, 11, (u32)-4), I(43, 9, 11, (u32)-8),
                                  I(43, 9, 10, (u32)-4), I(40, 9, 10, (u32)-6), 0};
  put_words(X, copy);
  put_words(Y, iso);
  put_words(Z, below);
  rc_cadd(X, rc_code_ptr(X), 64);
  rc_cadd(Y, rc_code_ptr(Y), 64);
  rc_cadd(Z, rc_code_ptr(Z), 64);
  Compiled c;
  ASSERT_TRUE(compile_collected(c));
  const u32 ram = 0x80000000u | DATA;
  const u32 bases[] = {ram, ram + 0x40, 0xA0000000u | (DATA + 0x80), DATA + 0xC0, 0x807FFFF8u, 0x801FFFF8u, 0x801FFFF0u,
                       ram + 2, 0x1F800010u, 0xBF801070u, 0xBFC00000u, 0x00000004u, 0xFFFFFFF8u};
  std::vector<u8> ram0(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram), scratch0(zel_mach->scratch, zel_mach->scratch + sizeof zel_mach->scratch);
  for (size_t i = 0; i < ram0.size(); i++) ram0[i] = (u8)(i * 13 + (i >> 8));
  for (size_t i = 0; i < scratch0.size(); i++) scratch0[i] = (u8)(i * 5);
  memcpy(ram0.data() + (X & 0x1FFFFF), zel_mach->ram + (X & 0x1FFFFF), 0x300);
  const Cpu cpu0 = zel_mach->cpu;
  auto run = [&](u32 pc, const RBlock *b, u32 r8, u32 r9, u32 r14) {
    zel_mach->i_mask = 0;
    memcpy(zel_mach->ram, ram0.data(), ram0.size());
    memcpy(zel_mach->scratch, scratch0.data(), scratch0.size());
    Cpu start = cpu0;
    for (int k = 1; k < 32; k++) start.r[k] = 0x01010101u * (u32)k;
    start.r[8] = r8;
    start.r[9] = r9;
    start.r[14] = r14;
    start.cop0[12] = r14;
    start.load_reg = 0;
    start.branch_pending = 0;
    start.pc = pc;
    start.next_pc = pc + 4;
    zel_mach->cpu = start;
    if (b)
      b->fn(&zel_mach->cpu);
    else
      cpu_block_interp();
    Snap s;
    s.cpu = zel_mach->cpu;
    s.data.assign(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram);
    s.data.insert(s.data.end(), zel_mach->scratch, zel_mach->scratch + sizeof zel_mach->scratch);
    return s;
  };
  const RBlock *bx = c.find(X), *by = c.find(Y), *bz = c.find(Z);
  ASSERT_NE(bx, nullptr);
  ASSERT_NE(by, nullptr);
  ASSERT_NE(bz, nullptr);
  for (u32 r8 : bases)
    for (u32 r9 : bases) {
      EXPECT_EQ(diff(run(X, nullptr, r8, r9, 0), run(X, bx, r8, r9, 0)), "") << std::hex << r8 << " " << r9;
      EXPECT_EQ(diff(run(Z, nullptr, r8, r9, 0), run(Z, bz, r8, r9, 0)), "") << "below " << std::hex << r8 << " " << r9;
      for (u32 sr : {0u, 0x10000u})
        EXPECT_EQ(diff(run(Y, nullptr, r8, r9, sr), run(Y, by, r8, r9, sr)), "")
            << "isolated " << sr << " " << std::hex << r8 << " " << r9;
    }
}

// The same store made by a block outside any loop (the way back to B goes
// through a register jump, so no loop's function holds the blocks): its
// bump of B's page must send B's next entry in the run to the new words. In
// the second block the store is the last of three through one register,
// whose pages are looked at once at the first: that one's page is the page
// the block noted just before, the last one's is B's, watched, so that each
// of the three goes its own way and notes itself.
TEST_F(RcTest, StoreOutsideALoopIsSeenInTheSameRun) {
  const u32 A = 0x80010000, B = 0x80010200, END = 0x80010300;
  auto j = [](u32 t) { return (2u << 26) | ((t >> 2) & 0x03FFFFFF); };
  const std::vector<u32> stores[] = {
      {I(43, 8, 10, 0x200)},
      {I(43, 12, 0, 0x80), I(43, 8, 13, 0x1F8), I(43, 8, 13, 0x1FC), I(43, 8, 10, 0x200)},
  };
  for (const auto &st : stores) {
    std::vector<u32> a = {I(5, 3, 0, (END - A - 4) >> 2), 0, I(9, 0, 3, 1)};
    a.insert(a.end(), st.begin(), st.end());
    a.insert(a.end(), {R(8, 11, 0, 0), 0});
    auto load = [&] {
      reset_at(B);
      put_words(B, {I(9, 2, 2, 1), j(A), 0});
      put_words(A, a);
      put_words(END, {I(4, 0, 0, 0xFFFF), 0});
      zel_mach->cpu.r[8] = A;
      zel_mach->cpu.r[10] = I(9, 2, 2, 100);
      zel_mach->cpu.r[11] = B;
      zel_mach->cpu.r[12] = A + 0x100;
      zel_mach->cpu.r[13] = 0x12345678;
    };
    load();
    collect_to(END);
    ASSERT_EQ(zel_mach->cpu.r[2], 101u);
    Compiled c;
    std::string src;
    ASSERT_TRUE(compile_collected(c, &src));
    if (st.size() > 1) {
      EXPECT_NE(src.find("RC_WMISS"), std::string::npos);
    }
    rc_use_table(c.rows.data(), (int)c.rows.size());
    rc_mode = 2;
    load();
    rc_hits = 0;
    const int runs = runs_to(END);
    EXPECT_EQ(zel_mach->cpu.pc, END);
    EXPECT_EQ(zel_mach->cpu.r[2], 101u) << st.size() << " stores";
    EXPECT_EQ(runs, 1) << "the store and B's next entry fall within one run";
    EXPECT_GE(rc_hits, 4u);
    rc_use_table(nullptr, 0);
    rc_collect_clear();
  }
}

// A loop's function remembers the last page it bumped so that further stores
// into it skip the bump; a page of the loop's own words is never remembered,
// or a store into the loop's words after one into nearby data on the same
// page would go unseen. Here each round stores into data on the loop's page,
// then rewrites the loop's first word from adding 1 to adding 100. In the
// second loop three stores through one register have their pages looked
// at once: the one in the middle rewrites the word, on the page the last one
// also stores into, the first one's page before it.
TEST_F(RcTest, LoopSeesItsOwnWordsRewrittenAfterAStoreNearby) {
  const u32 X = 0x80010000;
  const struct {
    std::vector<u32> stores;
    u32 t0;
    const char *holds;
  } loops[] = {
      {{I(43, 8, 9, 0x80), I(43, 8, 10, 0)}, X, nullptr},
      {{I(43, 8, 9, 0), I(43, 8, 10, 8), I(43, 8, 9, 0x80)}, X - 8, "RC_WMISS"},
  };
  for (const auto &l : loops) {
    std::vector<u32> words = {I(9, 2, 2, 1)};
    words.insert(words.end(), l.stores.begin(), l.stores.end());
    words.push_back(I(9, 5, 5, 0xFFFF));
    words.push_back(I(5, 5, 0, (u32)(-(s32)words.size() - 1) & 0xFFFF));
    words.push_back(0);
    const u32 END = X + 4 * (u32)words.size();
    auto load = [&] {
      reset_at(X);
      put_words(X, words);
      put_words(END, {I(4, 0, 0, 0xFFFF), 0});
      zel_mach->cpu.r[5] = 10;
      zel_mach->cpu.r[8] = l.t0;
      zel_mach->cpu.r[10] = I(9, 2, 2, 100);
    };
    load();
    collect_to(END);
    ASSERT_EQ(zel_mach->cpu.r[2], 901u);
    Compiled c;
    ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c, l.holds));
    load();
    rc_hits = 0;
    runs_to(END);
    EXPECT_EQ(zel_mach->cpu.pc, END);
    EXPECT_EQ(zel_mach->cpu.r[2], 901u) << l.stores.size() << " stores";
    EXPECT_GT(rc_hits, 0u);
    rc_use_table(nullptr, 0);
    rc_collect_clear();
  }
}

// A page only starts being watched when a block on it is first looked at;
// a store into it before that needs no note, and the function then lets
// further stores into that page through unnoted. Here a loop of five blocks
// (too many to be all checked on entering) stores into data on B's page in
// its first block, before B is first reached; B then rewrites its own first
// word from adding 1 to adding 100, and the next round must run the new word.
// Three stores through one register behave alike, their base moving each
// round: the first round's stores into unwatched pages put a window of
// unwatched pages over them, and a later round's rewrite a word of the
// loop: once on B's page in the second round, which B's first arrival must
// take out of the window; once on A's page, watched from the start, which
// the window must never have covered, in the third round (the second ran
// all its blocks in the loop's function; the third block's add 1 becomes
// add 100).
TEST_F(RcTest, LoopSeesABlockRewrittenOnAPageStoredToBeforeItWasReached) {
  const u32 A = 0x80010000, B = 0x80010200, END = B + 20, DATA = B + 0x80;
  auto j = [](u32 t) { return (2u << 26) | ((t >> 2) & 0x03FFFFFF); };
  const u32 GROUPED = 4, T = A + 4 * (GROUPED + 2);  // the first of the three blocks after A's
  const struct {
    const char *what;
    std::vector<u32> a;  // A's words before its jump
    u32 b1, r8, r2, r3;  // B's second word, the first round's base, the results
  } rows[] = {
      {"one store, in B", {I(43, 8, 10, 0)}, I(43, 12, 11, 0), DATA, 901, 30},
      {"three stores onto B's page",
       {I(43, 8, 10, 0), I(43, 8, 10, 4), I(43, 8, 11, 8), I(9, 8, 8, (u32)-(s32)(DATA - (B - 8)))},
       0,
       DATA,
       901,
       30},
      {"three stores onto A's page",
       {I(43, 8, 13, 0), I(43, 8, 10, 0x40), I(43, 8, 10, 0x44), I(9, 8, 8, 0x1000)},
       0,
       T - 0x2000,
       10,
       6 + 8 * 102},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(row.a.size() == 1 || row.a.size() == GROUPED);
    auto load = [&] {
      reset_at(A);
      // A, then three more blocks on A's page, then B.
      std::vector<u32> w = row.a;
      for (u32 k = 0; k < 4; k++) {
        if (k) w.push_back(I(9, 3, 3, 1));
        const u32 next = A + 4 * (u32)w.size() + 8;
        w.insert(w.end(), {j(k < 3 ? next : B), 0});
      }
      put_words(A, w);
      put_words(B, {I(9, 2, 2, 1), row.b1, I(9, 5, 5, 0xFFFF), I(5, 5, 0, (A - (B + 16)) >> 2), 0});
      put_words(END, {I(4, 0, 0, 0xFFFF), 0});
      zel_mach->cpu.r[5] = 10;
      zel_mach->cpu.r[8] = row.r8;
      zel_mach->cpu.r[10] = 0x5A5A5A5A;
      zel_mach->cpu.r[11] = I(9, 2, 2, 100);
      zel_mach->cpu.r[12] = B;
      zel_mach->cpu.r[13] = I(9, 3, 3, 100);
    };
    load();
    collect_to(END);
    ASSERT_EQ(zel_mach->cpu.r[2], row.r2);
    ASSERT_EQ(zel_mach->cpu.r[3], row.r3);
    Compiled c;
    ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c, row.a.size() > 1 ? "RC_WGROUP" : nullptr));
    load();
    rc_hits = 0;
    runs_to(END);
    EXPECT_EQ(zel_mach->cpu.pc, END);
    EXPECT_EQ(zel_mach->cpu.r[2], row.r2);
    EXPECT_EQ(zel_mach->cpu.r[3], row.r3);
    EXPECT_GT(rc_hits, 0u);
    rc_use_table(nullptr, 0);
    rc_collect_clear();
  }
}

// The program run translated to `end`, watched at `watch` and not, against
// one block at a time (`want`, `blocks` of them): registers, cycles, every
// block one translated block run (or, watched and with `arrivals`, that
// many runs starting at `watch`), and the 64 bytes at buf when `want_buf`.
void runs_match_one_block_at_a_time(const Compiled &c, const std::function<void()> &load, u32 end, u32 watch,
                                    const Cpu &want, u32 blocks, const std::vector<u8> *want_buf = nullptr,
                                    u32 buf = 0, const u32 *arrivals = nullptr) {
  rc_use_table(c.rows.data(), (int)c.rows.size());
  rc_mode = 2;
  for (bool watching : {false, true}) {
    SCOPED_TRACE(watching ? "watching" : "not watching");
    load();
    rc_hits = 0;
    u32 seen = 0;
    while (zel_mach->cpu.pc != end) {
      seen += zel_mach->cpu.pc == watch;
      watching ? cpu_run(watch, watch) : cpu_run();
      hw_tick();
    }
    for (int k = 0; k < 32; k++) EXPECT_EQ(zel_mach->cpu.r[k], want.r[k]) << "r" << k;
    EXPECT_EQ(zel_mach->cpu.cycles, want.cycles);
    if (want_buf) {
      EXPECT_EQ(std::vector<u8>(zel_mach->ram + (buf & 0x1FFFFF), zel_mach->ram + (buf & 0x1FFFFF) + 64), *want_buf);
    }
    if (watching && arrivals) {
      EXPECT_EQ(seen, *arrivals);
    } else {
      EXPECT_EQ(rc_hits, blocks);
    }
  }
  rc_use_table(nullptr, 0);
}

// An inner loop of two blocks (A, B) within an outer one, entered at B from
// the outer loop's block each outer round, after that round rewrote A's first
// word (add 2 or add 3 in turn) and read a root counter (which ends the
// run): the inner loop is entered only with A as in memory, and a run
// watching A comes back at every arrival at A. Every block counts as one
// translated block run.
TEST_F(RcTest, SmallLoopIsEnteredOnlyWithItsBlocksAsInMemory) {
  const u32 S = 0x80010000, L0 = S + 20, A = L0 + 4, B = A + 16, L2 = B + 12, END = L2 + 28;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  const u32 ADD2 = I(9, 6, 6, 2);
  auto load = [&] {
    reset_at(S);
    put_words(S, {I(15, 0, 8, S >> 16), I(13, 0, 3, 200), I(15, 0, 9, ADD2 >> 16), I(13, 9, 9, ADD2 & 0xFFFF),
                  I(15, 0, 16, 0x1F80),
                  // L0: the inner count
                  I(13, 0, 5, 16),
                  // A: r6 += 2 (or 3), leave when the count is out
                  ADD2, I(9, 5, 5, 0xFFFF), br(4, 5, 0, A + 8, L2), 0,
                  // B: r6 += the count, back to A
                  R(33, 6, 5, 6), (2u << 26) | ((A >> 2) & 0x03FFFFFF), 0,
                  // L2: root counter 0 read (the run ends after the block), A's first word becomes add 2 or
                  // add 3, next outer round
                  I(35, 16, 1, 0x1100), I(9, 3, 3, 0xFFFF), I(12, 3, 12, 1), R(37, 9, 12, 10), I(43, 8, 10, A - S), br(5, 3, 0, L2 + 20, L0), 0,
                  // END
                  br(4, 0, 0, END, END), 0});
  };
  load();
  u32 arrivals = 0;
  const u32 blocks = collect_ticking(END, A, &arrivals);
  const Cpu want = zel_mach->cpu;
  Compiled c;
  std::string src;
  ASSERT_TRUE(compile_collected(c, &src));
  ASSERT_NE(c.find(A, 1), nullptr) << "both forms of A are translated";
  // The inner loop is a function of its own, without the outer loop's blocks.
  auto label = [&](u32 pc) {
    char l[16];
    snprintf(l, sizeof l, "L%08x:", pc);
    return src.find(l);
  };
  ASSERT_NE(label(A), std::string::npos);
  ASSERT_NE(label(L0), std::string::npos);
  const size_t fn_a = src.rfind("static void g_", label(A)), fn_l0 = src.rfind("static void g_", label(L0));
  EXPECT_NE(fn_a, fn_l0);
  EXPECT_EQ(src.rfind("static void g_", label(B)), fn_a);
  runs_match_one_block_at_a_time(c, load, END, A, want, blocks, nullptr, 0, &arrivals);
}

// A loop's blocks, all checked when it was entered in one run, are checked
// again in the next that does not follow it: between such runs the host (a
// quick save being loaded, a menu) writes words without moving any page's
// generation. Here, between runs, the first word of A (a block the loop
// function is not entered at) becomes add 2 or add 3 as the outer count is
// even or odd, written straight into RAM; the run ends after each outer
// round (a root counter read). With a chain of blocks ahead of A in the
// inner loop, A lies past the first 64 blocks of the loop's check; such a
// loop is checked on entering only when its blocks were seen in one form,
// so there A is rewritten only once the blocks are translated, into a form
// that has none.
TEST_F(RcTest, LoopChecksItsBlocksAgainAfterRamWrittenBetweenRuns) {
  for (const u32 chain : {0u, 75u}) {
    SCOPED_TRACE("blocks ahead of A: " + std::to_string(chain));
    const u32 S = 0x80010000, L0 = S + 16, F0 = L0 + 4, A = F0 + 12 * chain, B = A + 16, L2 = B + 12, END = L2 + 16;
    auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
    const u32 ADD2 = I(9, 6, 6, 2), ADD3 = I(9, 6, 6, 3);
    auto load = [&] {
      reset_at(S);
      // A store into a page of the loop first (past its words): its
      // generation is not the one of a page never stored to.
      std::vector<u32> w = {I(13, 0, 3, 200), I(15, 0, 16, 0x1F80), I(15, 0, 8, S >> 16), I(43, 8, 8, chain ? END + 8 - S : 0xF0),
                            // L0: the inner count
                            I(13, 0, 5, 16)};
      // The chain: r7 += k, on to the next block
      for (u32 k = 0; k < chain; k++) {
        const u32 at = F0 + 12 * k;
        w.insert(w.end(), {I(9, 7, 7, k + 1), br(4, 0, 0, at + 4, at + 12), 0});
      }
      // A: r6 += 2 (or 3), leave when the count is out
      w.insert(w.end(), {ADD2, I(9, 5, 5, 0xFFFF), br(4, 5, 0, A + 8, L2), 0,
                         // B: r7 += r6, back to the chain (or A)
                         R(33, 7, 6, 7), (2u << 26) | ((F0 >> 2) & 0x03FFFFFF), 0,
                         // L2: root counter 0 read, next outer round
                         I(35, 16, 1, 0x1100), I(9, 3, 3, 0xFFFF), br(5, 3, 0, L2 + 8, L0), 0,
                         // END
                         br(4, 0, 0, END, END), 0});
      put_words(S, w);
    };
    // At the start of each outer round, between runs: A's word as the round
    // wants it (even: `even`), straight into RAM.
    u32 rounds = 0, even = ADD2;
    bool rewrite = chain == 0;
    auto transfer = [&] {
      if (zel_mach->cpu.pc != L0) return;
      rounds++;
      const u32 w = (rewrite && (zel_mach->cpu.r[3] & 1)) ? ADD2 ^ ADD3 ^ even : even;
      memcpy(zel_mach->ram + (A & 0x1FFFFF), &w, 4);
    };
    auto run = [&](bool translated) {
      load();
      rounds = 0;
      for (int k = 0; k < 1000000 && zel_mach->cpu.pc != END; k++) {
        transfer();
        translated ? cpu_run() : cpu_block();
        hw_tick();
      }
    };
    rc_collect_clear();
    rc_mode = 1;
    rc_collecting = 1;
    run(false);
    rc_collecting = 0;
    ASSERT_EQ(zel_mach->cpu.pc, END);
    ASSERT_EQ(rounds, 199u);
    Compiled c;
    // The inner loop is checked all on entering, whatever its size.
    ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c, "static inline int q_"));
    if (chain == 0) {
      ASSERT_NE(c.find(A, 1), nullptr) << "both forms of A are translated";
    }
    // The first round enters the loop with the words its function was made
    // from, the next has the other form.
    even = c.find(A, 0)->words[0];
    rewrite = true;
    rc_mode = 1;
    run(false);
    const Cpu want = zel_mach->cpu;
    rc_mode = 2;
    rc_hits = 0;
    run(true);
    EXPECT_EQ(rounds, 199u) << "every outer round ends a run";
    for (int k = 0; k < 32; k++) EXPECT_EQ(zel_mach->cpu.r[k], want.r[k]) << "r" << k;
    EXPECT_EQ(zel_mach->cpu.cycles, want.cycles);
    // Without a translated form of A, the rounds that rewrite it run the
    // loop's blocks alone.
    EXPECT_GT(rc_hits, 199u * 16 * (chain + 1) / (chain ? 2 : 1));
    rc_use_table(nullptr, 0);
    rc_mode = 2;
  }
}

// Runs that follow one another in the frame loop keep what they found of
// the blocks' words; each way RAM or the filter can change without a store
// of the processor must still be seen by the next run, or by guest code a
// readable function calls. Each outer round of the loop calls R (a routine
// a readable function may take) and U (which goes on into T), then reads a
// root counter, which ends the run. A, a block of the inner loop, or T, is
// add 2 or add 3 as the outer count is even or odd, rewritten by
// - the GPU's transfer into RAM (through the DMA registers) between runs;
// - the readable function at R, within the run that reaches R;
// - the readable function at R, which then calls U itself;
// or, with A and T left as they are, from round 100 on R is taken by a
// readable function (the table of readable functions changed between two
// runs).
u32 trust_at, trust_u;
void trust_rewrite() {
  const u32 w = (zel_mach->cpu.r[3] & 1) ? I(9, 6, 6, 3) : I(9, 6, 6, 2);
  wr32(trust_at, w);
}
void trust_rewrite_and_call() {
  trust_rewrite();
  game_call(trust_u, 0, 0, 0, 0, 0);
}
void trust_count() { zel_mach->cpu.r[9] += 1000; }

TEST_F(RcTest, FollowingRunsSeeRamAndFilterChangedBetweenThem) {
  const u32 S = 0x80010000, L0 = S + 16, A = L0 + 4, B = A + 16, L2 = B + 12, END = L2 + 32, RT = END + 8, U = RT + 8,
            T = U + 8;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  auto jal = [](u32 to) { return (3u << 26) | ((to >> 2) & 0x03FFFFFF); };
  const u32 ADD2 = I(9, 6, 6, 2), ADD3 = I(9, 6, 6, 3);
  trust_u = U;
  auto load = [&] {
    reset_at(S);
    put_words(S, {I(13, 0, 3, 200), I(15, 0, 16, 0x1F80), I(15, 0, 8, S >> 16), I(43, 8, 8, 0xF0),
                  // L0: the inner count
                  I(13, 0, 5, 16),
                  // A: r6 += 2 (or 3), leave when the count is out
                  ADD2, I(9, 5, 5, 0xFFFF), br(4, 5, 0, A + 8, L2), 0,
                  // B: r7 += r6, back to A
                  R(33, 7, 6, 7), (2u << 26) | ((A >> 2) & 0x03FFFFFF), 0,
                  // L2: call R and U, read root counter 0, next outer round
                  jal(RT), 0, jal(U), 0, I(35, 16, 1, 0x1100), I(9, 3, 3, 0xFFFF), br(5, 3, 0, L2 + 24, L0), 0,
                  // END
                  br(4, 0, 0, END, END), 0,
                  // R: return
                  R(8, 31, 0, 0), 0,
                  // U: on to T
                  (2u << 26) | ((T >> 2) & 0x03FFFFFF), 0,
                  // T: r6 += 2 (or 3), return
                  ADD2, R(8, 31, 0, 0), 0});
  };
  GameEntry rows[2] = {};
  static const GameEntry *tables[2];
  tables[0] = rows;
  // Also when an assertion ends the test early: no later test may find the
  // readable functions' table on this stack.
  struct Restore {
    ~Restore() {
      game_use_tables(nullptr);
      game_on = 1;
      rc_use_table(nullptr, 0);
      rc_mode = 2;
    }
  } restore_after;
  auto take_r = [&](void (*fn)(void)) {
    rows[0] = GameEntry{RT, 2, crc32(zel_mach->ram + (RT & 0x1FFFFF), 8), 0, fn, "r", 4, 0};
    game_use_tables(tables);
  };
  // The GPU's copy of VRAM into RAM: the word goes to VRAM's corner first.
  auto gpu_to_a = [&](u32 w) {
    for (u32 v : {0xA0000000u, 0u, 0x00010002u, w, 0xC0000000u, 0u, 0x00010002u}) gpu_gp0(v);
    mem_write32(0x1F8010A0, A);
    mem_write32(0x1F8010A4, 0x00010001);
    mem_write32(0x1F8010A8, 0x01000200);
  };
  enum Writer { GPU, READABLE, READABLE_CALL, FILTER };
  static const char *const names[] = {"the GPU's transfer", "a readable function", "a readable function calling guest code",
                                      "a new filter"};
  for (const Writer wr : {GPU, READABLE, READABLE_CALL, FILTER}) {
    SCOPED_TRACE(names[wr]);
    const u32 rewritten = wr == READABLE_CALL ? T : A;
    trust_at = rewritten;
    auto run = [&](bool translated) {
      load();
      game_on = 1;
      rows[0] = GameEntry{};
      game_use_tables(tables);
      if (wr == READABLE) take_r(trust_rewrite);
      if (wr == READABLE_CALL) take_r(trust_rewrite_and_call);
      for (int k = 0; k < 1000000 && zel_mach->cpu.pc != END; k++) {
        if (zel_mach->cpu.pc == L0 && wr == GPU) gpu_to_a((zel_mach->cpu.r[3] & 1) ? ADD3 : ADD2);
        if (zel_mach->cpu.pc == L0 && wr == FILTER && zel_mach->cpu.r[3] == 100) take_r(trust_count);
        rc_follow = translated && k > 0;
        translated ? cpu_run() : cpu_block();
        hw_tick();
      }
    };
    rc_collect_clear();
    rc_use_table(nullptr, 0);
    rc_mode = 1;
    rc_collecting = 1;
    run(false);
    rc_collecting = 0;
    ASSERT_EQ(zel_mach->cpu.pc, END);
    const Cpu want = zel_mach->cpu;
    Compiled c;
    ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c));
    if (wr != FILTER) {
      ASSERT_NE(c.find(rewritten, 1), nullptr) << "both forms of the rewritten block are translated";
    }
    run(true);
    ASSERT_EQ(zel_mach->cpu.pc, END);
    for (int k = 0; k < 32; k++) EXPECT_EQ(zel_mach->cpu.r[k], want.r[k]) << "r" << k;
    EXPECT_EQ(zel_mach->cpu.cycles, want.cycles);
    EXPECT_EQ(zel_mach->cpu.r[9], wr == FILTER ? 100u * 1000u : 0u);
  }
}

// A switch inside a loop inside an outer loop, as an interpreter's step
// loop: its dispatch (a jump table), its cases (placed after the way out,
// the last reached only through the table) and the step that branches back
// form a function of their own, without the outer loop's blocks, and its
// blocks are all checked on entering it. Each outer round rewrites the
// first word of a case (add 1 or add 100 in turn) and reads a root counter
// (which ends the run): the inner loop must run the case's words now in
// memory, and every block counts as one translated block run, watched or
// not.
TEST_F(RcTest, SwitchLoopInsideALoopIsAFunctionEnteredWithItsCasesAsInMemory) {
  const u32 S = 0x80010000, L0 = S + 20, H = L0 + 12, J = H + 16, STEP = J + 20, X = STEP + 12, DEF = X + 8,
            C0 = DEF + 12, C1 = C0 + 12, C2 = C1 + 12, C3 = C2 + 12, L2 = C3 + 12, END = L2 + 24, TABLE = 0x80020000;
  auto j = [](u32 op, u32 t) { return (op << 26) | ((t >> 2) & 0x03FFFFFF); };
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  const u32 ADD1 = I(9, 2, 2, 1), ADD100 = I(9, 2, 2, 100);
  auto load = [&] {
    reset_at(S);
    put_words(S, {I(15, 0, 8, TABLE >> 16), I(13, 0, 3, 100), I(15, 0, 9, C0 >> 16), I(13, 9, 9, C0 & 0xFFFF),
                  I(15, 0, 16, 0x1F80)});
    // L0: 24 steps from step 0
    put_words(L0, {I(13, 0, 4, 0), j(2, H), I(13, 0, 7, 24)});
    // H: steps 4 to 7 of each eight take the default, the others the table
    put_words(H, {I(12, 4, 5, 7), I(11, 5, 6, 4), br(4, 6, 0, H + 8, DEF), R(0, 0, 5, 5, 2)});
    put_words(J, {R(33, 5, 8, 5), I(35, 5, 6, 0), 0, R(8, 6, 0, 0), 0});
    put_words(STEP, {I(9, 4, 4, 1), br(5, 4, 7, STEP + 4, H), 0});
    put_words(X, {j(2, L2), 0});
    put_words(C0, {ADD1, j(2, STEP), 0});
    put_words(C1, {R(38, 2, 4, 2), j(2, STEP), 0});
    put_words(C2, {R(0, 0, 2, 2, 1), j(2, STEP), 0});
    put_words(C3, {I(9, 2, 2, 7), j(2, STEP), 0});
    put_words(DEF, {I(9, 2, 2, 3), j(2, STEP), 0});
    // L2: C0's first word becomes add 100 or add 1, root counter 0 read,
    // next outer round
    put_words(L2, {R(38, 10, 11, 10), I(43, 9, 10, 0), I(35, 16, 1, 0x1100), I(9, 3, 3, 0xFFFF),
                   br(5, 3, 0, L2 + 16, L0), 0});
    put_words(END, {br(4, 0, 0, END, END), 0});
    put_words(TABLE, {C0, C1, C2, C3});
    zel_mach->cpu.r[10] = ADD1;
    zel_mach->cpu.r[11] = ADD1 ^ ADD100;
  };
  load();
  const u32 blocks = collect_ticking(END);
  const Cpu want = zel_mach->cpu;
  // Also as the program compiles it: the table's loads then take the form
  // the optimiser makes of them.
  for (const char *opt : {"-O0", "-O2 -fno-strict-aliasing"}) {
    SCOPED_TRACE(opt);
    Compiled c;
    std::string src;
    ASSERT_TRUE(compile_collected(c, &src, opt));
    ASSERT_NE(c.find(C0, 1), nullptr) << "both forms of the case are translated";
    auto label = [&](u32 pc) {
      char l[16];
      snprintf(l, sizeof l, "L%08x:", pc);
      return src.find(l);
    };
    for (u32 pc : {L0, H, J, STEP, C0, C1, C2, C3, DEF}) ASSERT_NE(label(pc), std::string::npos) << std::hex << pc;
    auto fn = [&](u32 pc) { return src.rfind("static void g_", label(pc)); };
    EXPECT_NE(fn(H), fn(L0)) << "the step loop is a function of its own";
    for (u32 pc : {J, STEP, C0, C1, C2, C3, DEF}) EXPECT_EQ(fn(pc), fn(H)) << std::hex << pc;
    // Checked on entering, its jumps test no block's bit.
    const std::string body = src.substr(fn(H), src.find("\nout:", fn(H)) - fn(H));
    EXPECT_EQ(body.find("RG_CHECKED"), std::string::npos);
    runs_match_one_block_at_a_time(c, load, END, L0, want, blocks);
  }
}

// The same step loop's jump table with one entry rewritten, from the second
// outer round on, to another case or to a target that is none of the loop's
// cases: the jump must go on, leave the loop's function or fault exactly as
// one block at a time does, whatever cases its address lies among. The handler
// keeps EPC, the bad address and the cause in r20-r22, reads a root counter
// (which ends the run) and ends the program.
TEST_F(RcTest, SwitchLoopJumpToATargetNotAmongItsCasesLeavesAsOneBlockAtATime) {
  const u32 S = 0x80010000, L0 = S + 16, H = L0 + 12, J = H + 16, STEP = J + 20, X = STEP + 12, DEF = X + 8,
            C0 = DEF + 8, C1 = C0 + 12, C2 = C1 + 12, C3 = C2 + 12, L2 = C3 + 12, END = L2 + 28, TABLE = 0x80020000,
            BELOW = 0x8000F000, ABOVE = 0x80030000;
  auto j = [](u32 op, u32 t) { return (op << 26) | ((t >> 2) & 0x03FFFFFF); };
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  auto mfc0 = [](u32 rt, u32 rd) { return (16u << 26) | (rt << 16) | (rd << 11); };
  const struct {
    const char *what;
    u32 target;
    bool faults;
  } cases[] = {
      {"another case", C2, false},
      {"misaligned, within a case", C1 + 2, true},
      {"misaligned, just below the lowest case", H - 2, true},
      {"a block between the cases that is not one", X, false},
      {"a block below the lowest case", BELOW, false},
      {"a block above the highest case", ABOVE, false},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.what);
    auto load = [&] {
      reset_at(S);
      put_words(0x80000080, {mfc0(20, 14), mfc0(21, 8), mfc0(22, 13), I(35, 16, 1, 0x1100), j(2, END), 0});
      put_words(S, {I(15, 0, 8, TABLE >> 16), I(13, 0, 3, 4), I(15, 0, 16, 0x1F80), I(13, 0, 12, k.target & 0xFFFF)});
      put_words(L0, {I(13, 0, 4, 0), j(2, H), I(13, 0, 7, 24)});
      put_words(H, {I(12, 4, 5, 7), I(11, 5, 6, 4), br(4, 6, 0, H + 8, DEF), R(0, 0, 5, 5, 2)});
      put_words(J, {R(33, 5, 8, 5), I(35, 5, 6, 0), 0, R(8, 6, 0, 0), 0});
      put_words(STEP, {I(9, 4, 4, 1), br(5, 4, 7, STEP + 4, H), 0});
      put_words(X, {j(2, L2), 0});
      put_words(DEF, {j(2, STEP), I(9, 2, 2, 3)});
      put_words(C0, {I(9, 2, 2, 1), j(2, STEP), 0});
      put_words(C1, {R(38, 2, 4, 2), j(2, STEP), 0});
      put_words(C2, {R(0, 0, 2, 2, 1), j(2, STEP), 0});
      put_words(C3, {I(9, 2, 2, 7), j(2, STEP), 0});
      // L2: the last entry becomes the target, root counter 0 read, next
      // outer round
      put_words(L2, {I(15, 0, 13, k.target >> 16), R(37, 13, 12, 13), I(43, 8, 13, 12), I(35, 16, 1, 0x1100),
                     I(9, 3, 3, 0xFFFF), br(5, 3, 0, L2 + 20, L0), 0});
      put_words(END, {br(4, 0, 0, END, END), 0});
      put_words(BELOW, {I(9, 2, 2, 1000), j(2, L2), 0});
      put_words(ABOVE, {I(9, 2, 2, 2000), j(2, L2), 0});
      put_words(TABLE, {C0, C1, C2, C3});
    };
    load();
    const u32 blocks = collect_ticking(END);
    const Cpu want = zel_mach->cpu;
    EXPECT_EQ(want.r[20] == k.target, k.faults) << "the jump faults where it must";
    Compiled c;
    std::string src;
    ASSERT_TRUE(compile_collected(c, &src, "-O2 -fno-strict-aliasing"));
    EXPECT_NE(src.find("switch (RG_SLOT(tg, "), std::string::npos) << "the step loop's jumps go by word slot";
    // A fetch that faults counts as a block one block at a time, and as
    // none translated.
    runs_match_one_block_at_a_time(c, load, END, L0, want, blocks - k.faults);
  }
}

// An inner loop of a larger one whose branch back also ends a block that
// starts within the branch's block: which blocks the generated text puts in
// one function (their labels' functions, `same` true where each block of
// the row must share the first's), and the program run translated to END,
// watched at `watch` or not, against one block at a time: registers, cycles,
// the 64 bytes at buf and every block one translated block run. Every outer
// round reads a root counter, which ends the run.
void expect_inner_loop(const std::function<void()> &load, u32 end, u32 watch, u32 buf,
                       const std::vector<std::pair<std::vector<u32>, bool>> &same) {
  load();
  const u32 blocks = collect_ticking(end);
  const Cpu want = zel_mach->cpu;
  const std::vector<u8> want_buf(zel_mach->ram + (buf & 0x1FFFFF), zel_mach->ram + (buf & 0x1FFFFF) + 64);
  Compiled c;
  std::string src;
  ASSERT_TRUE(compile_collected(c, &src));
  auto fn = [&](u32 pc) {
    char l[16];
    snprintf(l, sizeof l, "L%08x:", pc);
    const size_t at = src.find(l);
    EXPECT_NE(at, std::string::npos) << std::hex << pc;
    return at == std::string::npos ? at : src.rfind("static void g_", at);
  };
  for (const auto &row : same)
    for (size_t k = 1; k < row.first.size(); k++)
      EXPECT_EQ(fn(row.first[k]) == fn(row.first[0]), row.second) << std::hex << row.first[0] << " " << row.first[k];
  runs_match_one_block_at_a_time(c, load, end, watch, want, blocks, &want_buf, buf);
}

u32 br(u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); }

// A swap pass inside an outer loop, as a bubble sort compiles to: the pass's
// compare (A) branches past the swap's stores (B) into the step (C), which B
// runs into. A round that swaps and one that does not both stay in the
// pass's function, apart from the outer loop's; every outer round stores a
// new word at the buffer's end, so the passes mix both kinds of rounds.
TEST_F(RcTest, SwapPassWithItsSkippedStoresIsOneInnerLoop) {
  const u32 S = 0x80010000, O = S + 16, A = O + 8, B = A + 24, C = B + 8, X = C + 12, END = X + 24, BUF = 0x80020000;
  auto load = [&] {
    reset_at(S);
    put_words(S, {I(15, 0, 15, BUF >> 16), I(13, 0, 16, 60), I(13, 0, 11, 0), I(15, 0, 24, 0x1F80)});
    put_words(O, {R(37, 15, 0, 2), I(9, 15, 9, 60)});
    put_words(A, {I(35, 2, 4, 0), I(35, 2, 3, 4), 0, R(43, 3, 4, 6), br(4, 6, 0, A + 16, C), 0});
    put_words(B, {I(43, 2, 4, 4), I(43, 2, 3, 0)});
    put_words(C, {I(9, 2, 2, 4), br(5, 9, 2, C + 4, A), 0});
    // X: the next word, 12345 below the last, at the buffer's end
    put_words(X, {I(9, 11, 11, (u32)-12345), I(43, 15, 11, 60), I(35, 24, 1, 0x1100), I(9, 16, 16, 0xFFFF),
                  br(5, 16, 0, X + 16, O), 0});
    put_words(END, {br(4, 0, 0, END, END), 0});
    u32 v = 0x2545F491;
    std::vector<u32> words;
    for (int k = 0; k < 16; k++) words.push_back(v = v * 1103515245u + 12345u);
    put_words(BUF, words);
  };
  expect_inner_loop(load, END, O, BUF, {{{A, B, C}, true}, {{O, A}, false}, {{O, X}, true}});
}

// A scan entered at its test from the outer loop, as a while loop compiles
// to: the body (B) may leave in the middle, then its latch (L) runs into the
// test (T), whose block the outer loop's jump starts. The test and the
// latch end with the same branch back: the test belongs to the scan's
// function, so that the outer loop's every entry into it takes one way in
// rather than one into the scan and another out of it for the test.
TEST_F(RcTest, ScanEnteredAtItsTestIsOneInnerLoopWithIt) {
  const u32 S = 0x80010000, O = S + 20, B = O + 16, L = B + 12, T = L + 4, X = T + 20, END = X + 20, BUF = 0x80020000;
  auto load = [&] {
    reset_at(S);
    put_words(S, {I(15, 0, 15, BUF >> 16), I(13, 0, 16, 40), I(13, 0, 11, 0), I(15, 0, 24, 0x1F80),
                  I(15, 0, 12, 0x0100)});
    // O: a bound 2^24 lower each round, the scan from the buffer's start
    put_words(O, {R(35, 11, 12, 11), R(37, 15, 0, 2), br(4, 0, 0, O + 8, T), I(9, 15, 9, 60)});
    // B: one more word above the bound; out at the buffer's end
    put_words(B, {I(9, 17, 17, 1), br(4, 2, 9, B + 4, X), I(9, 2, 5, 4)});
    put_words(L, {R(37, 5, 0, 2)});
    put_words(T, {I(35, 2, 4, 0), 0, R(43, 11, 4, 6), br(5, 6, 0, T + 12, B), 0});
    // X: the bound into the buffer's first word
    put_words(X, {I(43, 15, 11, 0), I(35, 24, 1, 0x1100), I(9, 16, 16, 0xFFFF), br(5, 16, 0, X + 12, O), 0});
    put_words(END, {br(4, 0, 0, END, END), 0});
    std::vector<u32> words;
    for (u32 k = 0; k < 16; k++) words.push_back(0xFFFFFFFFu - k * 0x01000000u);
    put_words(BUF, words);
  };
  expect_inner_loop(load, END, O, BUF, {{{B, L, T}, true}, {{O, B}, false}, {{O, X}, true}});
}

// Jumps through a register, as a switch compiles to (a bound check, then a
// jump table) and as a call returns, go on into the blocks they land on
// without the dispatcher, inside the loop's function or through the file's
// blocks. Every eighth round rewrites the first word of one case and the
// word after a call's return: the jumps must land on the words now in memory.
TEST_F(RcTest, JumpsThroughRegistersSeeTheirTargetsRewritten) {
  const u32 S = 0x80010000, H = S + 0x40, J = H + 16, C0 = S + 0x80, C1 = S + 0xC0, C2 = S + 0x100,
            RET = C2 + 8, F = S + 0x140, C3 = S + 0x180, DEF = S + 0x1C0, NEXT = S + 0x1E0, END = S + 0x200,
            TABLE = 0x80020000;
  auto j = [](u32 op, u32 t) { return (op << 26) | ((t >> 2) & 0x03FFFFFF); };
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  const u32 ADD1 = I(9, 2, 2, 1), ADD100 = I(9, 2, 2, 100), ADD2 = I(9, 2, 2, 2), SUB3 = I(9, 2, 2, 0xFFFD);
  auto load = [&] {
    reset_at(S);
    put_words(S, {I(15, 0, 8, TABLE >> 16), I(13, 0, 3, 20000), I(15, 0, 9, C0 >> 16), I(13, 9, 9, C0 & 0xFFFF),
                  I(15, 0, 15, RET >> 16), I(13, 15, 15, (RET + 4) & 0xFFFF), j(2, H), 0});
    // H: rounds 4 to 7 of each eight take the default, the others the table
    put_words(H, {I(12, 4, 5, 7), I(11, 5, 6, 4), br(4, 6, 0, H + 8, DEF), R(0, 0, 5, 5, 2)});
    put_words(J, {R(33, 5, 8, 5), I(35, 5, 6, 0), 0, R(8, 6, 0, 0), 0});
    put_words(C0, {ADD1, j(2, NEXT), 0});
    put_words(C1, {R(0, 0, 2, 7, 1), j(2, NEXT), R(38, 2, 7, 2)});
    put_words(C2, {j(3, F), 0, j(2, NEXT), ADD2});
    put_words(F, {I(9, 2, 2, 5), R(8, 31, 0, 0), 0});
    // C3: C0 adds 1 or 100, the return's slot adds 2 or takes 3, in turn
    put_words(C3, {R(38, 10, 11, 10), I(43, 9, 10, 0), R(38, 13, 14, 13), I(43, 15, 13, 0), j(2, NEXT), 0});
    put_words(DEF, {j(2, NEXT), I(9, 2, 2, 3)});
    put_words(NEXT, {I(9, 4, 4, 1), I(9, 3, 3, 0xFFFF), br(5, 3, 0, NEXT + 8, H), 0});
    put_words(END, {br(4, 0, 0, END, END), 0});
    put_words(TABLE, {C0, C1, C2, C3});
    zel_mach->cpu.r[10] = ADD1;
    zel_mach->cpu.r[11] = ADD1 ^ ADD100;
    zel_mach->cpu.r[13] = ADD2;
    zel_mach->cpu.r[14] = ADD2 ^ SUB3;
  };
  rc_mode = 1;
  rc_collecting = 1;
  std::vector<u64> want = frames_of(load, 4, 0);
  rc_collecting = 0;
  ASSERT_EQ(zel_mach->cpu.pc, END) << "the program ends within the frames";
  const u32 acc = zel_mach->cpu.r[2];
  Compiled c;
  ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c));
  ASSERT_NE(c.find(C0, 1), nullptr) << "both forms of the case are translated";
  ASSERT_NE(c.find(RET, 1), nullptr) << "both forms of the return's block are translated";
  for (int runs : {1, 2}) {
    SCOPED_TRACE(runs);
    rc_hits = rc_chained = 0;
    EXPECT_EQ(frames_of(load, 4, runs), want);
    EXPECT_EQ(zel_mach->cpu.r[2], acc);
    // The dispatcher sees 2 of the 30 blocks of eight rounds (the entries
    // after the rewrite); it saw 5 when every such jump went through it.
    if (runs == 2) {
      EXPECT_GE(rc_chained, 20000u / 8 * 27) << "jumps through registers go on without the dispatcher";
    }
  }
  rc_use_table(nullptr, 0);
  rc_mode = 2;
}

// A recursive function runs in one loop function: its calls and its
// returns go from block to block without the dispatcher. Here it recurses
// 2000 deep (past any fixed stack of return predictions), its body holds
// more than 64 blocks, every sixteenth call rewrites the instruction after
// the call (the returns must land on the words now in memory), the frame
// whose argument is 3 returns elsewhere (its link register changed before
// the return), and vertical blank interrupts arrive in the middle of the
// chain of calls (the depth's base adds their count so far): every frame
// must end as with one block and one tick at a time. The same with a body
// of 20 blocks whose rewrite stores the word it read: its function is then
// checked all on entering, and its returns try the call sites first.
TEST_F(RcTest, RecursionMatchesOneBlockAtATime) {
  for (const bool rewrites : {true, false}) {
    SCOPED_TRACE(rewrites ? "70 blocks, the return site rewritten" : "20 blocks, the return site stored unchanged");
    // The program's pcs must not be ones the game's readable functions filter
    // sends to the dispatcher.
    const u8 *filter = game_filter();
    auto clear = [&](u32 from) {
      for (u32 pc = from; pc < from + 0x600; pc += 4)
        if (filter && ((filter[(pc >> 5) & 0x1FFF] >> ((pc >> 2) & 7)) & 1)) return false;
      return true;
    };
    u32 at = 0x80010000;
    while (!clear(at) && at < 0x80080000) at += 0x800;
    ASSERT_TRUE(clear(at));
    const u32 S = at, LOOP = S + 20, END = S + 48, F = S + 0x100, K = rewrites ? 70 : 20, CALL = F + 16 + 12 * K,
              RET_SITE = CALL + 8, RET = RET_SITE + 40, BASE = RET + 8, ALT = BASE + 20, TOGGLE = ALT + 12, ROUNDS = 3, DEPTH = 2000;
    auto j = [](u32 op, u32 t) { return (op << 26) | ((t >> 2) & 0x03FFFFFF); };
    auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
    const u32 ADDU = R(33, 2, 4, 2), SUBU = R(35, 2, 4, 2);
    auto load = [&] {
      memset(zel_mach, 0, sizeof *zel_mach);
      cpu_reset();
      hw_reset();
      put_irq_counter();
      put_words(S, {I(15, 0, 29, 0x8010), I(13, 0, 16, ROUNDS), I(15, 0, 12, RET_SITE >> 16),
                    I(13, 12, 12, (RET_SITE + 8) & 0xFFFF), I(13, 0, 13, rewrites ? ADDU ^ SUBU : 0),
                    // LOOP: s1 += F(DEPTH), ROUNDS times
                    I(13, 0, 4, DEPTH), j(3, F), 0, R(33, 17, 2, 17), I(9, 16, 16, 0xFFFF), br(5, 16, 0, S + 40, LOOP), 0,
                    // END
                    br(4, 0, 0, END, END), 0});
      put_words(F, {I(9, 29, 29, 0xFFF8), I(43, 29, 31, 4), br(4, 4, 0, F + 8, BASE), I(43, 29, 4, 0)});
      // K blocks of one addition each, going on to the next by an always-taken branch
      for (u32 k = 0; k < K; k++) put_words(F + 16 + 12 * k, {I(9, 9, 9, 1), I(1, 4, 1, 1), 0});
      put_words(CALL, {j(3, F), I(9, 4, 4, 0xFFFF),
                       // RET_SITE: v0 += a0 (or -=); every sixteenth frame returns through TOGGLE, the frame of 3
                       // with its link register set elsewhere
                       I(35, 29, 4, 0), I(35, 29, 31, 4), ADDU, I(12, 4, 10, 15), br(4, 10, 0, RET_SITE + 16, TOGGLE),
                       I(9, 4, 14, 0xFFFD), br(5, 14, 0, RET_SITE + 24, RET), 0, I(15, 0, 31, ALT >> 16),
                       I(13, 31, 31, ALT & 0xFFFF),
                       // RET
                       R(8, 31, 0, 0), I(9, 29, 29, 8),
                       // BASE: v0 = the interrupts so far
                       I(13, 23, 2, 0), I(35, 29, 31, 4), 0, R(8, 31, 0, 0), I(9, 29, 29, 8),
                       // ALT: a thousand more, then on where the frame would have returned
                       I(9, 2, 2, 1000), j(2, RET_SITE), 0,
                       // TOGGLE: the return site's addition becomes a subtraction or back, then the return onto it
                       I(35, 12, 11, 0), 0, R(38, 11, 13, 11), I(43, 12, 11, 0), R(8, 31, 0, 0), I(9, 29, 29, 8)});
      zel_mach->cpu.cop0[12] = (1u << 10) | 1u;
      zel_mach->i_mask = 1;
      zel_mach->cpu.pc = S;
      zel_mach->cpu.next_pc = S + 4;
    };
    const int FRAMES = 8;
    rc_mode = 1;
    rc_collecting = 1;
    const std::vector<u64> want = frames_of(load, FRAMES, 0);
    rc_collecting = 0;
    ASSERT_EQ(zel_mach->cpu.pc, END) << "the program ends within the frames";
    const u32 irqs = zel_mach->cpu.r[23], sum = zel_mach->cpu.r[17];
    EXPECT_GE(irqs, 3u) << "interrupts arrive while the recursion runs";
    Compiled c;
    std::string src;
    ASSERT_TRUE(compile_collected(c, &src));
    if (rewrites) {
      ASSERT_NE(c.find(RET_SITE, 1), nullptr) << "both forms of the return site are translated";
    } else {
      EXPECT_NE(src.find("static inline int q_"), std::string::npos) << "checked all on entering";
    }
    // The call's block, the return site and the return are one function's.
    char label[16];
    for (u32 pc : {CALL, RET_SITE, RET}) {
      snprintf(label, sizeof label, "L%08x:", pc);
      EXPECT_NE(src.find(label), std::string::npos) << std::hex << pc << " is in no loop's function";
    }
    rc_use_table(c.rows.data(), (int)c.rows.size());
    rc_mode = 2;
    for (int runs : {1, 2}) {
      SCOPED_TRACE(runs);
      rc_hits = rc_chained = rc_idle_counted = 0;
      EXPECT_EQ(frames_of(load, FRAMES, runs), want);
      EXPECT_EQ(zel_mach->cpu.r[17], sum);
      EXPECT_EQ(zel_mach->cpu.r[23], irqs);
      // Less the rounds of the end's idle loop, counted forward; the returns
      // onto the rewritten form of their site (half of them) leave the
      // function, as that form is not one of its blocks.
      if (runs == 2) {
        EXPECT_GT(rc_chained, (rc_hits - rc_idle_counted) * 95 / 100) << "calls and returns go on without the dispatcher";
      }
    }
    // A watched return site ends every run that returns onto it.
    auto arrivals = [&](bool watch) {
      load();
      int n = 0;
      while (zel_mach->cpu.pc != END) {
        if (watch) {
          cpu_run(RET_SITE, RET_SITE);
          n += zel_mach->cpu.pc == RET_SITE;
        } else {
          n += zel_mach->cpu.pc == RET_SITE;
          cpu_block();
        }
        hw_tick();
      }
      EXPECT_EQ(zel_mach->cpu.r[17], sum);
      return n;
    };
    EXPECT_EQ(arrivals(true), arrivals(false));
    rc_use_table(nullptr, 0);
    rc_collect_clear();
  }
}

}  // namespace

namespace {

// The processor, RAM and the scratchpad: what a loop may write anywhere.
Snap whole_machine() {
  Snap s;
  s.cpu = zel_mach->cpu;
  s.data.assign(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram);
  s.data.insert(s.data.end(), zel_mach->scratch, zel_mach->scratch + sizeof zel_mach->scratch);
  return s;
}

// diff, with the first byte of RAM (or past it, of the scratchpad) that
// differs.
std::string diff_whole(const Snap &a, const Snap &b) {
  std::string out = diff(a, b);
  const auto at = std::mismatch(a.data.begin(), a.data.end(), b.data.begin(), b.data.end());
  if (at.first != a.data.end()) {
    char line[64];
    snprintf(line, sizeof line, " first at %zx", (size_t)(at.first - a.data.begin()));
    out += line;
  }
  return out;
}

// Runs of blocks, a tick after each, up to end, which every run watches so
// that it stops right there, as the one-block run does, or up to the cycle
// `until` (a run gone astray): how many it took.
int runs_watching(u32 end, u64 until) {
  int runs = 0;
  for (; zel_mach->cpu.pc != end && zel_mach->cpu.cycles < until; runs++) {
    cpu_run(end, end);
    hw_tick();
  }
  return runs;
}

// A loop's blocks store and load through sp in groups: A, then a chain of
// blocks one to a page, more pages than a loop's function checks on its
// entry, so that each is checked when first reached (a look that watches its
// page and drops the stack's window over it), then B; A's second group finds
// the window its first one moved. At one round sp moves between A's groups
// and B's:
// elsewhere in RAM, misaligned (the next store's exception, at that very
// store), across RAM's end, into a copy of RAM, onto the bus, into the
// scratchpad, through the uncached segment, onto the loop's own words (a
// store of B then rewrites A's first word). In the last case sp lies on the
// page of a chain block not reached yet: A's groups find it unwatched and
// move the window over it, the block's check then watches it, and B's store
// rewrites the block's first word, which the next round must run as it
// stands. Each group must take the way its address takes then: the machine
// at the end as the interpreter and one block at a time leave it.
TEST_F(RcTest, StackGroupsAfterSpMovesMatchTheInterpreter) {
  const u32 S = 0x80010000, A = S + 24, CH = S + 0x180, LINKS = 20, B = CH + 0x100 * LINKS - 0x80,
            END = B + 36, SP0 = 0x80020000, ROUNDS = 39, AT = 20, WATCHED = CH + 0x100 * 8 - 16;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  auto j = [](u32 t) { return (2u << 26) | ((t >> 2) & 0x03FFFFFF); };
  const struct {
    const char *what;
    u32 sp0, sp1;
  } cases[] = {{"elsewhere in RAM", SP0, 0x80030000},
               {"misaligned", SP0, SP0 + 2},
               {"across RAM's end", SP0, 0x801FFFF8},
               {"a copy of RAM", SP0, 0x80200100},
               {"the bus", SP0, 0x80800100},
               {"the scratchpad", SP0, 0x1F800100},
               {"uncached", SP0, 0xA0030000},
               {"the loop's own words", SP0, A - 16},
               {"a page a block's check watches", WATCHED, WATCHED}};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.what);
    auto load = [&] {
      memset(zel_mach, 0, sizeof *zel_mach);
      cpu_reset();
      hw_reset();
      zel_mach->cpu.cop0[12] = 0;
      // Any exception ends the program where it stands.
      put_words(0x80000080, {j(END), 0});
      put_words(S, {I(15, 0, 9, k.sp1 >> 16), I(13, 9, 9, k.sp1 & 0xFFFF), I(15, 0, 29, k.sp0 >> 16),
                    I(13, 29, 29, k.sp0 & 0xFFFF), I(13, 0, 16, ROUNDS), I(13, 0, 8, AT),
                    // A: the frame's first words, in two groups (sp written between them), on to the chain
                    // (through SW at round AT)
                    I(43, 29, 16, 0), I(43, 29, 2, 4), I(43, 29, 3, 8), I(35, 29, 10, 0), I(35, 29, 11, 4),
                    I(9, 29, 29, 0), I(43, 29, 3, 20), I(35, 29, 12, 20), R(33, 2, 10, 2), br(5, 16, 8, A + 36, CH),
                    R(38, 3, 12, 3),
                    // SW: sp moves
                    R(37, 9, 0, 29), j(CH), 0});
      // The chain: t9 counts its blocks
      for (u32 l = 0; l < LINKS - 1; l++)
        put_words(CH + 0x100 * l, {I(9, 25, 25, 1), j(l + 1 < LINKS - 1 ? CH + 0x100 * (l + 1) : B), 0});
      // B: the frame's next words, the count; END
      put_words(B, {I(43, 29, 2, 12), I(43, 29, 16, 16), I(35, 29, 14, 12), I(35, 29, 15, 8), R(33, 3, 14, 3),
                    R(33, 2, 15, 2), I(9, 16, 16, 0xFFFF), br(5, 16, 0, B + 28, A), 0, br(4, 0, 0, END, END), 0});
      zel_mach->cpu.pc = S;
      zel_mach->cpu.next_pc = S + 4;
    };
    const u64 until = 400000;
    auto end_of = [&](int mode) {
      load();
      rc_mode = mode;
      rc_collecting = mode == 1;
      while (zel_mach->cpu.pc != END && zel_mach->cpu.cycles < until) cpu_block();
      rc_collecting = 0;
      return whole_machine();
    };
    const Snap interp = end_of(0), blocks = end_of(1);
    ASSERT_EQ(zel_mach->cpu.pc, END);
    EXPECT_GT(interp.cpu.r[25], 2 * (LINKS - 1)) << "the rounds go on past the first";
    EXPECT_EQ(diff_whole(interp, blocks), "");
    Compiled c;
    std::string src;
    ASSERT_TRUE(compile_collected(c, &src));
    EXPECT_EQ(src.find("static inline int q_"), std::string::npos) << "the chain's blocks are checked as reached";
    EXPECT_NE(src.find("RC_WWIN_STACK"), std::string::npos);
    rc_use_table(c.rows.data(), (int)c.rows.size());
    // Not watched, the run goes on into END's idle loop: all but the
    // cycles as they stood there.
    for (int watched : {0, 1}) {
      SCOPED_TRACE(watched ? "watched" : "not watched");
      load();
      rc_mode = 2;
      if (watched)
        runs_watching(END, until);
      else
        while (zel_mach->cpu.pc != END && zel_mach->cpu.cycles < until) cpu_run();
      Snap got = whole_machine();
      if (!watched) got.cpu.cycles = interp.cpu.cycles;
      EXPECT_EQ(diff_whole(interp, got), "");
    }
    rc_use_table(nullptr, 0);
    rc_collect_clear();
    rc_mode = 2;
  }
}

// Copy and fill loops in the shapes compilers give them (a word fill, copies
// forward, backward and reversing, of bytes and halves, counts down to zero,
// a sum kept in one word, rounds that read what the round before stored, a
// record copy too long to be a function of its own), each run for lengths
// from one round to 1024, with root counter 0 interrupting every 1237
// cycles and the vertical blank besides: rounds run all at once must end on
// the very round the next event falls in, their stores (some of them store
// the interrupts counted so far) must be those of one round at a time, and
// so must every frame. Every round counts as a translated block run.
// Compiled as the program compiles them: only then are the rounds vector
// code, whose loads must still see the stores of the rounds before.
TEST_F(RcTest, CopyAndFillLoopsMatchOneBlockAtATime) {
  const u32 O = 0x80010000, L = O + 0x40, SRC = 0x80100000, DST = 0x80140000, ACC = 0x80180000, OUTER = 400;
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  auto mv = [](u32 d, u32 s) { return R(37, s, 0, d); };
  auto addu = [](u32 d, u32 s, u32 t) { return R(33, s, t, d); };
  // Each outer round sets r11 to 0 to 7, r9 to 1 to 1024 elements (at most
  // 2^(10 - r11)), r10 to their bytes, then the shape's registers from r16
  // (source), r17 (destination) and r18 (the sum's word): r4 and r5 the
  // pointers, r6 the limit, r13 the count; r7 is a value or a sum, r8 and
  // r12 the words moved.
  struct Shape {
    const char *name;
    u32 shift;  // of the element's size
    std::vector<u32> set, loop;
    bool alone = true;  // a loop function of its own, its rounds vector code
  };
  const Shape shapes[] = {
      {"word fill",
       2,
       {mv(4, 17), addu(6, 17, 10)},
       {I(43, 4, 7, 0), I(9, 4, 4, 4), br(5, 6, 4, L + 8, L), I(9, 7, 7, 1)}},
      {"word fill moving its pointer in the delay slot, storing the interrupts so far",
       2,
       {mv(4, 17), addu(6, 17, 10), I(9, 6, 6, -4)},
       {addu(8, 7, 23), I(43, 4, 8, 0), I(9, 7, 7, 3), br(5, 4, 6, L + 12, L), I(9, 4, 4, 4)}},
      {"word copy",
       2,
       {mv(4, 16), mv(5, 17), addu(6, 17, 10)},
       {I(35, 4, 8, 0), I(9, 4, 4, 4), I(9, 5, 5, 4), br(5, 5, 6, L + 12, L), I(43, 5, 8, -4)}},
      {"halfword products summed, the second pointer moving 16 bytes a round",
       1,
       {mv(4, 16), mv(5, 17), addu(6, 16, 10)},
       {I(33, 4, 8, 0), I(33, 5, 9, 128), I(9, 4, 4, 2), R(24, 8, 9, 0), I(9, 5, 5, 16), R(18, 0, 0, 8),
        br(5, 6, 4, L + 24, L), addu(7, 7, 8)},
       false},
      {"word copy reversing",
       2,
       {addu(4, 16, 10), I(9, 4, 4, -4), mv(5, 17), addu(6, 17, 10)},
       {I(35, 4, 8, 0), I(9, 5, 5, 4), I(9, 4, 4, -4), br(5, 6, 5, L + 12, L), I(43, 5, 8, -4)}},
      {"word copy backward",
       2,
       {addu(4, 16, 10), addu(5, 17, 10), mv(6, 17)},
       {I(9, 4, 4, -4), I(35, 4, 8, 0), I(9, 5, 5, -4), br(5, 5, 6, L + 12, L), I(43, 5, 8, 0)}},
      {"byte copy",
       0,
       {addu(4, 16, 11), addu(5, 17, 11), I(9, 5, 5, 3), addu(6, 4, 10)},
       {I(36, 4, 8, 0), I(9, 4, 4, 1), I(40, 5, 8, 0), br(5, 4, 6, L + 12, L), I(9, 5, 5, 1)}},
      {"halfword copy",
       1,
       {addu(4, 16, 11), addu(4, 4, 11), I(9, 17, 5, 2), addu(6, 4, 10)},
       {I(37, 4, 8, 0), I(9, 4, 4, 2), I(9, 5, 5, 2), br(5, 4, 6, L + 12, L), I(41, 5, 8, -2)}},
      {"word copy counting down to zero",
       2,
       {mv(4, 16), mv(5, 17), mv(13, 9)},
       {I(35, 4, 8, 0), I(9, 13, 13, -1), I(9, 4, 4, 4), I(43, 5, 8, 0), br(5, 13, 0, L + 16, L), I(9, 5, 5, 4)}},
      {"signed halfword sum counting down, zero named first",
       1,
       {mv(4, 16), mv(13, 9)},
       {I(33, 4, 8, 0), I(9, 13, 13, -1), I(9, 4, 4, 2), br(5, 0, 13, L + 12, L), addu(7, 7, 8)}},
      {"sum kept in one word",
       2,
       {mv(4, 16), addu(6, 16, 10)},
       {I(35, 4, 8, 0), I(35, 18, 12, 0), I(9, 4, 4, 4), addu(12, 12, 8), br(5, 4, 6, L + 16, L), I(43, 18, 12, 0)}},
      {"each round reading the word the round before stored",
       2,
       {R(0, 0, 11, 12, 2), addu(4, 17, 12), addu(6, 4, 10)},
       {I(35, 4, 8, 0), I(9, 4, 4, 4), addu(8, 8, 23), br(5, 4, 6, L + 12, L), I(43, 4, 8, 0)}},
      {"byte copy from three bytes back",
       0,
       {addu(5, 17, 11), I(9, 5, 5, 16), I(9, 5, 4, -3), addu(6, 5, 10), I(9, 6, 6, -1)},
       {I(36, 4, 8, 0), I(9, 4, 4, 1), I(40, 5, 8, 0), br(5, 5, 6, L + 12, L), I(9, 5, 5, 1)}},
      {"word copy backward onto the word it reads next",
       2,
       {addu(4, 17, 10), I(9, 4, 4, 16), I(9, 4, 5, -4), I(9, 17, 6, 12)},
       {I(9, 4, 4, -4), I(35, 4, 8, 0), I(9, 5, 5, -4), addu(8, 8, 23), br(5, 5, 6, L + 16, L), I(43, 5, 8, 0)}},
      {"two-word record copy",
       3,
       {mv(4, 16), mv(5, 17), addu(6, 16, 10)},
       {I(35, 4, 8, 0), I(35, 4, 12, 4), I(9, 4, 4, 8), I(43, 5, 8, 0), I(43, 5, 12, 4), I(9, 5, 5, 8),
        br(5, 4, 6, L + 24, L), 0},
       false},
  };
  u64 rounds = 0;
  for (u32 k = 1; k <= OUTER; k++) rounds += (((k * 31) & 0x3FF) >> (k & 7)) + 1;
  for (const Shape &sh : shapes) {
    SCOPED_TRACE(sh.name);
    std::vector<u32> o = {I(12, 3, 11, 7), R(0, 0, 3, 9, 5), R(35, 9, 3, 9), I(12, 9, 9, 0x3FF), R(6, 11, 9, 9),
                          I(9, 9, 9, 1), R(0, 0, 9, 10, sh.shift)};
    o.insert(o.end(), sh.set.begin(), sh.set.end());
    const u32 at = O + 4 * (u32)o.size(), M = L + 4 * (u32)sh.loop.size(), END = M + 12;
    o.insert(o.end(), {br(4, 0, 0, at, L), 0});
    auto load = [&] {
      memset(zel_mach, 0, sizeof *zel_mach);
      cpu_reset();
      hw_reset();
      put_irq_counter();
      put_words(O, o);
      put_words(L, sh.loop);
      put_words(M, {I(9, 3, 3, -1), br(5, 3, 0, M + 4, O), 0});
      put_words(END, {br(4, 0, 0, END, END), 0});
      for (u32 i = 0; i < 0x8000; i += 4) {
        const u32 a = i * 0x9E3779B1u + 0x01234567u, b = i * 0x85EBCA6Bu ^ 0x89ABCDEFu;
        memcpy(zel_mach->ram + (SRC & 0x1FFFFF) + i, &a, 4);
        memcpy(zel_mach->ram + (DST & 0x1FFFFF) + i, &b, 4);
      }
      zel_mach->cpu.r[3] = OUTER;
      zel_mach->cpu.r[16] = SRC;
      zel_mach->cpu.r[17] = DST;
      zel_mach->cpu.r[18] = ACC;
      zel_mach->cpu.cop0[12] = (1u << 10) | 1u;
      zel_mach->i_mask = 1 | 0x10;
      zel_mach->timers[0].target = 1237;
      zel_mach->timers[0].mode = 0x18 | 0x400;  // reset at the target and interrupt there, every time
      zel_mach->cpu.pc = O;
      zel_mach->cpu.next_pc = O + 4;
    };
    const int FRAMES = 3;
    rc_collect_clear();
    rc_mode = 1;
    rc_collecting = 1;
    const std::vector<u64> want = frames_of(load, FRAMES, 0);
    rc_collecting = 0;
    ASSERT_EQ(zel_mach->cpu.pc, END) << "the program ends within the frames";
    const u32 irqs = zel_mach->cpu.r[23];
    EXPECT_GE(irqs, 300u) << "interrupts arrive while the loops run";
    Compiled c;
    ASSERT_NO_FATAL_FAILURE(
        take_compiled_loops(c, sh.alone ? "RS_FN void g_" : "RS_RANGE(", "-O2 -fno-strict-aliasing"));
    rc_hits = rc_idle_counted = 0;
    EXPECT_EQ(frames_of(load, FRAMES, 2), want);
    EXPECT_EQ(zel_mach->cpu.r[23], irqs);
    EXPECT_GE(rc_hits - rc_idle_counted, rounds);
    rc_use_table(nullptr, 0);
  }
  rc_mode = 2;
}

// What LoopRoundsOutsideRamOrMisalignedMatchTheInterpreter runs: its loop
// shapes, grouped by what they exercise, and one shape's run against the
// block interpreter.
namespace off_ram {

const u32 L = 0x80010000, TABLE = 0x80108000;

u32 br(u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); }

// r4 and r5 the pointers, r6 the limit, r7 a value or a sum, r8 the word
// moved.
struct Case {
  const char *what;
  u32 r4, r5, r6;
  u32 timer;  // root counter 0's target (0: none)
  int exc;    // the exception the loop ends in (-1: none, -2: either)
};
struct Shape {
  const char *name;
  std::vector<u32> loop;
  bool rounds;  // a loop whose rounds may be run all at once
  std::vector<Case> cases;
  const char *holds = nullptr;  // what its rounds' C holds (by default RS_RANGE)
};

std::vector<Shape> straight_shapes() {
  return {
      {"word fill",
       {I(43, 4, 7, 0), I(9, 4, 4, 4), br(5, 6, 4, L + 8, L), I(9, 7, 7, 1)},
       true,
       {{"its rounds going round ending on RAM's last word", 0x801FFF00, 0, 0x80200004, 0, -1},
        {"its rounds going round one word into the next copy of RAM", 0x801FFF00, 0, 0x80200008, 0, -1},
        {"into the next copy of RAM", 0x801FFF00, 0, 0x80200040, 0, -1},
        {"across the end of the last copy of RAM", 0x807FFFC0, 0, 0x80800040, 0, -1},
        {"past RAM", 0x80800000, 0, 0x80800100, 0, -1},
        {"through segment 0", 0x00100000, 0, 0x00100400, 0, -1},
        {"through segment 5", 0xA0100000, 0, 0xA0100400, 0, -1},
        {"in the scratchpad", 0x1F800100, 0, 0x1F800200, 0, -1},
        {"from a misaligned pointer", 0x80100002, 0, 0x80100402, 0, 5},
        {"with its limit behind it", 0x80100000, 0, 0x800FFFFC, 12345, 0},
        {"with a limit it never meets", 0x80100000, 0, 0x80100002, 12345, 0}}},
      {"word fill downward",
       {I(43, 4, 7, 0), I(9, 4, 4, -4), br(5, 4, 6, L + 8, L), I(9, 7, 7, 1)},
       true,
       {{"its rounds going round ending on RAM's first word", 0x80000400, 0, 0x7FFFFFF8, 0, -1},
        {"its rounds going round one word below RAM", 0x80000400, 0, 0x7FFFFFF4, 0, -1}}},
      {"word sum",
       {I(35, 4, 8, 0), I(9, 4, 4, 4), br(5, 4, 6, L + 8, L), R(33, 7, 8, 7)},
       true,
       {{"into the next copy of RAM", 0x801FFF80, 0, 0x80200080, 0, -1},
        {"from the scratchpad", 0x1F800000, 0, 0x1F800100, 0, -1},
        {"from the BIOS through segment 4", 0x9FC00000, 0, 0x9FC00100, 0, -1},
        {"with a limit it never meets, into the next copy of RAM", 0x801FC000, 0, 0x801FC002, 45056, 0},
        {"with a limit it never meets, within RAM", 0x80100000, 0, 0x80100001, 9001, 0}}},
      {"word copy",
       {I(35, 4, 8, 0), I(9, 4, 4, 4), I(9, 5, 5, 4), br(5, 5, 6, L + 12, L), I(43, 5, 8, -4)},
       true,
       {{"from segment 5 to segment 0", 0xA0100000, 0x00140000, 0x00140400, 0, -1},
        {"from the scratchpad", 0x1F800000, 0x80140000, 0x80140200, 0, -1},
        {"into the scratchpad", 0x80100000, 0x1F800000, 0x1F800200, 0, -1},
        {"from the BIOS through segment 5", 0xBFC00000, 0x80140000, 0x80140100, 0, -1},
        {"from a misaligned source", 0x80100002, 0x80140000, 0x80140400, 0, 4},
        {"to a misaligned destination (the delay slot's store)", 0x80100000, 0x80140002, 0x80140402, 0, 5},
        {"from the end of RAM into its next copy", 0x801FFF00, 0x80140000, 0x80140200, 0, -1},
        {"its stores of the rounds going round ending on RAM's last word", 0x80100000, 0x801FFF00, 0x80200004, 0, -1},
        {"its stores of the rounds going round one word into the next copy of RAM", 0x80100000, 0x801FFF00,
         0x80200008, 0, -1},
        {"past the last copy of RAM", 0x80100000, 0x807FFF00, 0x80800100, 0, -1}}},
      {"byte copy",
       {I(36, 4, 8, 0), I(9, 4, 4, 1), I(40, 5, 8, 0), br(5, 4, 6, L + 12, L), I(9, 5, 5, 1)},
       true,
       {{"into the scratchpad through segment 4", 0x80100001, 0x9F800003, 0x80100101, 0, -1},
        {"from the end of RAM into its next copy", 0x80100000, 0x801FFFC1, 0x80100080, 0, -1}}},
  };
}

std::vector<Shape> dividing_and_stepping_shapes() {
  return {
      // r5 the divisor, the same every round; the sums make dividends of
      // every size.
      {"word remainders and quotients by a divisor that stays",
       {I(35, 4, 8, 0), I(9, 4, 4, 4), R(33, 8, 7, 8), R(27, 8, 5, 0), R(16, 0, 0, 10), R(18, 0, 0, 11),
        R(33, 7, 10, 7), R(38, 7, 11, 7), br(5, 4, 6, L + 32, L), 0},
       true,
       {{"by 0", 0x80100000, 0, 0x80100400, 0, -1},
        {"by 1", 0x80100000, 1, 0x80100400, 0, -1},
        {"by 2", 0x80100000, 2, 0x80100400, 0, -1},
        {"by 3", 0x80100000, 3, 0x80100400, 0, -1},
        {"by 7", 0x80100000, 7, 0x80100400, 0, -1},
        {"by 65521", 0x80100000, 65521, 0x80100400, 0, -1},
        {"by 2^31 - 1", 0x80100000, 0x7FFFFFFF, 0x80100400, 0, -1},
        {"by 2^31", 0x80100000, 0x80000000, 0x80100400, 0, -1},
        {"by 0xFFFF0001", 0x80100000, 0xFFFF0001, 0x80100400, 0, -1},
        {"by 2^32 - 1", 0x80100000, 0xFFFFFFFF, 0x80100400, 0, -1}},
       "rs_divu("},
      // r5 the divisor, 3 more every round.
      {"word remainders by a divisor that moves",
       {I(35, 4, 8, 0), I(9, 4, 4, 4), R(27, 8, 5, 0), R(16, 0, 0, 10), I(9, 5, 5, 3), R(33, 7, 10, 7),
        br(5, 4, 6, L + 24, L), 0},
       true,
       {{"from 5", 0x80100000, 5, 0x80100400, 0, -1}}},
      {"word sum moving two bytes a round",
       {I(35, 4, 8, 0), I(9, 4, 4, 2), br(5, 4, 6, L + 8, L), R(33, 7, 8, 7)},
       false,
       {{"misaligned in its second round", 0x80100000, 0, 0x80100400, 0, 4}}},
      {"halfword sum moving one byte a round",
       {I(37, 4, 8, 0), I(9, 4, 4, 1), br(5, 4, 6, L + 8, L), R(33, 7, 8, 7)},
       false,
       {{"misaligned in its second round", 0x80100000, 0, 0x80100100, 0, 4}}},
      // The pointers come from the table at TABLE.
      {"word stores through the pointers it loads",
       {I(35, 4, 5, 0), I(9, 4, 4, 4), I(9, 7, 7, 1), I(43, 5, 7, 0), br(5, 4, 6, L + 16, L), 0},
       false,
       {{"a table of pointers, the first one loaded over one into RAM", TABLE, 0x80141000, TABLE + 0x400, 0, -1}}},
      // Two blocks: a branch not taken, then a jump back whose delay slot's
      // store faults. The fault is in the jump's slot, whatever the branch
      // before it decided.
      {"a jump back whose delay slot's store faults, after a branch not taken",
       {I(4, 4, 6, 4), 0, I(9, 4, 4, 2), (2u << 26) | ((L >> 2) & 0x03FFFFFF), I(43, 4, 7, 0)},
       false,
       {{"in its second round", 0x80100002, 0, 0x80200000, 0, 5}}},
  };
}

std::vector<Shape> calling_and_record_shapes() {
  return {
      // A function calling itself r4 deep, its frames on a stack of its own;
      // the deepest call stores through r6 (a misaligned r6 faults there),
      // and every frame returns onto the call's return site, which adds r4
      // into r7 and goes on to the return.
      {"a recursion storing in its deepest call",
       {I(15, 0, 29, 0x8018), (3u << 26) | (((L + 20) >> 2) & 0x03FFFFFF), 0,
        (2u << 26) | (((L + 84) >> 2) & 0x03FFFFFF), 0,
        // L + 20: the function
        I(9, 29, 29, 0xFFF8), I(43, 29, 31, 4), br(4, 4, 0, L + 28, L + 60), I(9, 4, 4, 0xFFFF),
        (3u << 26) | (((L + 20) >> 2) & 0x03FFFFFF), 0,
        // L + 44: the return site
        I(35, 29, 31, 4), R(33, 7, 4, 7), br(4, 0, 0, L + 52, L + 76), I(9, 29, 29, 8),
        // L + 60: the deepest call
        I(43, 6, 7, 0), I(35, 29, 31, 4), br(4, 0, 0, L + 68, L + 76), I(9, 29, 29, 8),
        // L + 76: the return
        R(8, 31, 0, 0), 0},
       false,
       {{"returning through every frame", 40, 0, 0x80100000, 0, -1},
        {"faulting in its deepest call", 40, 0, 0x80100002, 0, 5},
        {"with an interrupt landing in its calls", 3000, 0, 0x80100000, 9000, 0}}},
      // Records of three words shifted up a slot while the base walks down
      // (r4, then r5 = r4 - 12 in the delay slot, moved back into r4 in the
      // second block, which loads the next record's first word through it).
      {"records shifted up, the next one's first word loaded in the block after",
       {I(35, 4, 8, 4), I(35, 4, 9, 8), I(43, 4, 5, 12), I(43, 4, 8, 16), I(43, 4, 9, 20), I(9, 7, 7, 1),
        br(4, 6, 4, L + 24, L + 52), I(9, 4, 5, (u32)-12), R(37, 5, 0, 4), I(35, 4, 5, 0), 0, br(4, 0, 0, L + 44, L),
        0},
       false,
       {{"within RAM", 0x80100300, 0x11111111, 0x80100000, 0, -1},
        {"from the next copy of RAM down into RAM", 0x80200060, 0x22222222, 0x801FFEF8, 0, -1},
        {"at RAM's first record", 0x80000060, 0x33333333, 0x80000000, 0, -1},
        {"walking out below RAM", 0x80000060, 0x33333333, 0x7FFFFFF4, 0, -1},
        {"in the scratchpad", 0x1F800300, 0x44444444, 0x1F800000, 0, -1},
        {"from a misaligned base", 0x80100302, 0x55555555, 0x80100002, 0, 4},
        {"with an interrupt landing in its rounds", 0x80103000, 0x66666666, 0x80100000, 9000, 0},
        // Its window tests counted down: the rounds one test proves end at
        // its window's edge, below it the next test moves the window or
        // takes each access its own way.
        {"walking down through two windows", 0x80107E90, 0x77777777, 0x80100000, 0, -1},
        {"walking down into the watched page of its own words", L + 0x3E4, 0x88888888, L + 0x3C, 0, -1},
        {"at RAM's first record from far above", 0x80003CC0, 0x99999999, 0x80000000, 0, -1},
        {"walking out below RAM from far above", 0x80003CC0, 0x99999999, 0x7FFFFFF4, 0, -1}},
       "gpn--"},
      // The same records, the group's first access a store of the word a
      // load just before it brings (its old value, in the load's delay):
      // where the group is not found whole, the block goes on from that
      // store with the value it read before the load landed.
      {"records shifted up, the first store's word loaded just before it",
       {I(35, 0, 10, 0x40), I(43, 4, 10, 12), I(35, 4, 8, 4), I(35, 4, 9, 8), I(43, 4, 8, 16), I(43, 4, 9, 20),
        I(9, 7, 7, 1), br(4, 6, 4, L + 28, L + 56), I(9, 4, 5, (u32)-12), R(37, 5, 0, 4), I(35, 4, 5, 0), 0,
        br(4, 0, 0, L + 48, L), 0},
       false,
       {{"within RAM", 0x80100300, 0x11111111, 0x80100000, 0, -1},
        {"walking out below RAM", 0x80000060, 0x33333333, 0x7FFFFFF4, 0, -1},
        {"in the scratchpad", 0x1F800300, 0x44444444, 0x1F800000, 0, -1},
        {"from a misaligned base", 0x80100302, 0x55555555, 0x80100002, 0, 5},
        {"walking down into the watched page of its own words", L + 0x3E4, 0x88888888, L + 0x3C, 0, -1}},
       "L80010000_s:"},
  };
}

std::vector<Shape> swapping_and_product_shapes(const std::vector<Case> &due, const std::vector<Case> &swap_due) {
  return {
      // A swap pass (a bubble sort's): the compare's block leads the
      // group of its two loads and of the next block's two stores, which it
      // skips where the words are in order; its window tests counted down.
      {"swap pass",
       {I(35, 4, 8, 0), I(35, 4, 9, 4), 0, R(43, 9, 8, 10), br(4, 10, 0, L + 16, L + 32), 0, I(43, 4, 8, 4),
        I(43, 4, 9, 0), I(9, 4, 4, 4), br(5, 4, 6, L + 36, L), 0},
       false,
       {{"within RAM", 0x80100000, 0, 0x80100400, 0, -1},
        {"walking up through two windows", 0x80101000, 0, 0x80107000, 0, -1},
        {"its last round's second word in the next copy of RAM", 0x801FFF00, 0, 0x80200000, 0, -1},
        {"into the next copy of RAM", 0x801FFF00, 0, 0x80200100, 0, -1},
        {"in the scratchpad", 0x1F800000, 0, 0x1F800100, 0, -1},
        {"from a misaligned base", 0x80100002, 0, 0x80100402, 0, 4},
        {"with an interrupt landing in its rounds", 0x80100000, 0, 0x80107000, 9000, 0}},
       "gpn--"},
      {"swap pass swapping every round or five rounds of six",
       {I(35, 4, 8, 0), I(35, 4, 9, 4), 0, R(43, 9, 8, 10), br(4, 10, 0, L + 16, L + 32), 0, I(43, 4, 8, 4),
        I(43, 4, 9, 0), I(9, 4, 4, 4), br(5, 4, 6, L + 36, L), 0},
       false,
       swap_due,
       "RG_ROUND_AHEAD("},
      // A dot product's inner loop, as a matrix multiply compiles it: a
      // row's halfwords by a column's, 16 bytes apart, each product read
      // back from LO. Its first round runs in the block before, which
      // clears the sum.
      {"halfword products summed, row by column",
       {R(37, 0, 0, 7), I(33, 4, 8, 0), I(33, 5, 9, 128), I(9, 4, 4, 2), R(24, 8, 9, 0), I(9, 5, 5, 16),
        R(18, 0, 0, 8), br(5, 6, 4, L + 28, L + 4), R(33, 7, 8, 7)},
       true,
       {{"eight rounds within RAM", 0x80100000, 0x80101000, 0x80100010, 0, -1},
        {"many rounds within RAM", 0x80100000, 0x80101000, 0x80100400, 0, -1},
        {"the column running into the next copy of RAM", 0x80100000, 0x801FFE00, 0x80100040, 0, -1},
        {"the row in the scratchpad", 0x1F800000, 0x80100000, 0x1F800010, 0, -1},
        {"from a misaligned column", 0x80100000, 0x80101001, 0x80100010, 0, 4},
        {"with an interrupt landing in its rounds", 0x80100000, 0x80101000, 0x80102000, 9000, 0}}},
      {"halfword products summed, sixteen rounds",
       {R(37, 0, 0, 7), I(33, 4, 8, 0), I(33, 5, 9, 128), I(9, 4, 4, 2), R(24, 8, 9, 0), I(9, 5, 5, 16),
        R(18, 0, 0, 8), br(5, 6, 4, L + 28, L + 4), R(33, 7, 8, 7)},
       true,
       due},
      // Both pointers move: they meet after half the distance.
      {"reversal in place",
       {I(35, 4, 8, 0), I(35, 5, 12, 0), I(9, 4, 4, 4), I(9, 5, 5, -4), I(43, 4, 12, -4), br(5, 4, 5, L + 20, L),
        I(43, 5, 8, 4)},
       false,
       {{"of 257 words", 0x80100000, 0x80100400, 0, 0, -1}}},
  };
}

void run_shape(const Shape &sh) {
  const u32 END = L + 4 * (u32)sh.loop.size();
  auto load = [&](const Case &cs) {
    reset_at(L);
    for (u32 i = 0; i < 0x8000; i++) {
      zel_mach->ram[0x100000 + i] = (u8)(i * 7 + (i >> 8));
      zel_mach->ram[0x1F8000 + i] = (u8)(i * 11 + 3);
    }
    for (u32 i = 0; i < 0x80; i++) zel_mach->ram[i] = (u8)(0xC0 + i);
    for (u32 i = 0; i < sizeof zel_mach->scratch; i++) zel_mach->scratch[i] = (u8)(i * 5 + 1);
    for (u32 i = 0; i < 0x200; i++) zel_mach->bios[i] = (u8)(i * 3 + 0x40);
    // What lies just below RAM in the machine record: a load let through
    // below RAM's first word would read it instead of the bus's value.
    for (u32 k = 29; k < 32; k++) zel_mach->gte.ctrl[k] = 0xA5A50000u + k;
    // Into RAM through segments 4 and 5, its next copy and the scratchpad, in turn.
    for (u32 i = 0; i < 0x100; i++) {
      static const u32 to[4] = {0x80140000u, 0xA0140000u, 0x80340000u, 0x1F800000u};
      put_words(TABLE + 4 * i, {to[i % 4] + ((i * 0x94) & (i % 4 == 3 ? 0x3FC : 0xFFC))});
    }
    put_words(0x80000080, {(16u << 26) | (24u << 16) | (14u << 11), (16u << 26) | (25u << 16) | (8u << 11),
                           (16u << 26) | (22u << 16) | (13u << 11), (2u << 26) | ((END >> 2) & 0x03FFFFFF), 0});
    put_words(L, sh.loop);
    put_words(END, {br(4, 0, 0, END, END), 0});
    zel_mach->cpu.r[4] = cs.r4;
    zel_mach->cpu.r[5] = cs.r5;
    zel_mach->cpu.r[6] = cs.r6;
    zel_mach->cpu.r[7] = 0x10203040;
    if (cs.timer) {
      zel_mach->cpu.cop0[12] = (1u << 10) | 1u;
      zel_mach->i_mask = 0x10;
      zel_mach->timers[0].target = cs.timer;
      zel_mach->timers[0].mode = 0x18 | 0x400;
    }
  };
  rc_collect_clear();
  std::vector<Snap> want;
  for (const Case &cs : sh.cases) {
    SCOPED_TRACE(cs.what);
    load(cs);
    collect_ticking(END);
    want.push_back(whole_machine());
    if (cs.exc != -2) {
      EXPECT_EQ(zel_mach->cpu.r[24] != 0, cs.exc >= 0) << "the handler runs";
    }
    if (cs.exc >= 0) {
      EXPECT_EQ((zel_mach->cpu.cop0[13] >> 2) & 31, (u32)cs.exc);
    }
  }
  Compiled c;
  ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c, sh.holds ? sh.holds : sh.rounds ? "RS_RANGE(" : nullptr));
  for (size_t k = 0; k < sh.cases.size(); k++) {
    SCOPED_TRACE(sh.cases[k].what);
    load(sh.cases[k]);
    rc_hits = 0;
    runs_watching(END, want[k].cpu.cycles + 100000);
    EXPECT_EQ(diff_whole(want[k], whole_machine()), "");
    EXPECT_GT(rc_hits, 0u);
  }
  rc_use_table(nullptr, 0);
}

}  // namespace off_ram

// Loops whose rounds may not all go straight to RAM, each against the block
// interpreter: accesses that run off the first 2 MB of RAM (into its next
// copy, past its last copy, below its start), RAM through segments 0 and 5,
// the scratchpad, the BIOS, a misaligned pointer (the handler keeps EPC,
// BadVAddr and Cause in r24, r25 and r22 and goes to the end), pointers
// moving by less than the access's width (a later round misaligned), limits
// met only after wrapping round the address space or never (an interrupt
// from root counter 0 ends those, through the same handler). The ends are
// exact: the rounds that go round may end on RAM's last word (0x801FFFFC)
// or its first, not one word beyond. Loops whose rounds cannot be known
// ahead as well: stores through pointers loaded in the loop, and two
// pointers meeting in the middle.
TEST_F(RcTest, LoopRoundsOutsideRamOrMisalignedMatchTheInterpreter) {
  using namespace off_ram;
  // An interrupt due at each cycle from before a short dot product's last
  // rounds to past its end: where its rounds run at once, they must stop
  // at the round where one at a time would have.
  std::vector<std::string> due_names;
  for (u32 t = 60; t <= 360; t += 3) due_names.push_back("an interrupt due at cycle " + std::to_string(t));
  std::vector<Case> due;
  for (size_t i = 0; i < due_names.size(); i++)
    due.push_back({due_names[i].c_str(), 0x80100000, 0x80101000, 0x80100020, 60 + 3 * (u32)i, -2});
  // The same at each cycle of a swap pass's first 20 rounds, every one of
  // which swaps (its first word is the largest): rounds whose window test
  // was counted down end their compare's and their swap's blocks without
  // an event test of their own, so they must still stop at the block where
  // one at a time would have.
  std::vector<std::string> swap_due_names;
  for (u32 t = 20; t <= 240; t++) swap_due_names.push_back("an interrupt due at cycle " + std::to_string(t));
  std::vector<Case> swap_due;
  for (size_t i = 0; i < swap_due_names.size(); i++)
    swap_due.push_back({swap_due_names[i].c_str(), 0x80100020, 0, 0x80100120, 20 + (u32)i, -2});
  // And at each cycle of 32 rounds of which each sixth does not swap (from
  // its first four on, a new largest word every sixth): the way back from
  // the compare past the swap starts a new count, and the swaps of the
  // rounds counted down end without an event test either.
  std::vector<std::string> mixed_due_names;
  for (u32 t = 20; t <= 340; t++)
    mixed_due_names.push_back("swapping five rounds of six, an interrupt due at cycle " + std::to_string(t));
  for (size_t i = 0; i < mixed_due_names.size(); i++)
    swap_due.push_back({mixed_due_names[i].c_str(), 0x801F8000, 0, 0x801F8080, 20 + (u32)i, -2});
  std::vector<Shape> shapes;
  for (const std::vector<Shape> &part : {straight_shapes(), dividing_and_stepping_shapes(), calling_and_record_shapes(),
                                         swapping_and_product_shapes(due, swap_due)})
    shapes.insert(shapes.end(), part.begin(), part.end());
  for (const Shape &sh : shapes) {
    SCOPED_TRACE(sh.name);
    ASSERT_NO_FATAL_FAILURE(run_shape(sh));
  }
  rc_mode = 2;
}

// Stores of a loop's rounds into translated words, against the block
// interpreter: a fill whose last round going round stores over the loop's
// first word, one storing from its delay slot down onto that very slot
// (each loop's next round must run the word now there, addiu v0 by 1),
// copies forward and backward rewriting blocks outside the loop on the
// first, a middle and the last of the pages they store into, after those
// blocks ran in the same run of blocks, and a record copy in an outer
// loop's function storing over the last word of another of that function's
// blocks, its stores of the round after going past it, and a swap pass
// whose stores follow its loads in the next block: the rewritten blocks
// must run their new words (v0 adds 100).
TEST_F(RcTest, LoopStoresIntoTranslatedWordsAreSeenByWhatRunsNext) {
  const u32 L = 0x80010100, ADD1 = I(9, 2, 2, 1), ADD100 = I(9, 2, 2, 100);
  auto br = [](u32 op, u32 rs, u32 rt, u32 at, u32 to) { return I(op, rs, rt, (to - at - 4) >> 2); };
  auto j = [](u32 op, u32 t) { return (op << 26) | ((t >> 2) & 0x03FFFFFF); };
  struct Case {
    const char *what;
    u32 start, end, v0;
    std::function<void()> put;  // the words and registers
    bool one_run;               // the rewrite and the rewritten block's next entry fall within one run
    const char *holds = "RS_RANGE(";  // a text the loops' C must hold
  };
  // The copies' blocks, rewritten on the first, a middle and the last of the
  // four pages at DST.
  const u32 DST = 0x80012000, SRC = 0x80100000, XS[3] = {DST + 4, DST + 0x204, DST + 0x3F0};
  // The outer loop: O copies six records onto O itself (in its second of
  // three rounds) or elsewhere, the record copy at L being too long to be a
  // function of its own.
  const u32 O = 0x80010200, S = 0x80010000, M = L + 32, OEND = M + 12;
  // S: the three blocks, the copy of five words at C, the three again.
  const u32 C = S + 24, CEND = C + 44;
  // The swap pass at SW, X at XW on a page of its own.
  const u32 SW = 0x80010400, XW = 0x80012810;
  auto put_copy = [&](const std::vector<u32> &copy) {
    for (u32 k = 0; k < 3; k++) {
      put_words(S + 8 * k, {j(3, XS[k]), 0});
      put_words(C + 20 + 8 * k, {j(3, XS[k]), 0});
      put_words(XS[k], {ADD1, R(8, 31, 0, 0), 0});
    }
    put_words(C, copy);
    put_words(CEND, {br(4, 0, 0, CEND, CEND), 0});
    memcpy(zel_mach->ram + (SRC & 0x1FFFFF), zel_mach->ram + (DST & 0x1FFFFF), 0x400);
    for (u32 x : XS) put_words(SRC + (x - DST), {ADD100});
  };
  // O: v0 += 1, the destination O (when r3 is 2) or 64 KB past it, the
  // source at r16, on to L with a nop in the delay slot.
  const std::vector<u32> o_words = {ADD1, I(14, 3, 9, 2), R(43, 0, 9, 9), R(0, 0, 9, 9, 16), R(33, 20, 9, 5),
                                    R(37, 16, 0, 4), I(9, 16, 6, 48), br(4, 0, 0, O + 28, L), 0};
  const Case cases[] = {
      {"fill over the loop's first word", L, L + 16, 1,
       [&] {
         put_words(L, {I(43, 4, 7, 0), I(9, 4, 4, 4), br(5, 4, 6, L + 8, L), 0});
         put_words(L + 16, {br(4, 0, 0, L + 16, L + 16), 0});
         zel_mach->cpu.r[4] = L - 256;
         zel_mach->cpu.r[6] = L + 8;
         zel_mach->cpu.r[7] = ADD1;
       },
       false},
      {"fill from the delay slot down onto it", L, L + 12, 1,
       [&] {
         put_words(L, {I(9, 4, 4, -16), br(5, 4, 6, L + 4, L), I(43, 4, 7, 16)});
         put_words(L + 12, {br(4, 0, 0, L + 12, L + 12), 0});
         zel_mach->cpu.r[4] = L + 8 + 16 * 20;
         zel_mach->cpu.r[6] = L - 24;
         zel_mach->cpu.r[7] = ADD1;
       },
       false},
      {"copy over blocks that ran before it", S, CEND, 303,
       [&] {
         put_copy({I(35, 4, 8, 0), I(9, 4, 4, 4), I(9, 5, 5, 4), br(5, 5, 6, C + 12, C), I(43, 5, 8, -4)});
         zel_mach->cpu.r[4] = SRC;
         zel_mach->cpu.r[5] = DST;
         zel_mach->cpu.r[6] = DST + 0x400;
       },
       true},
      {"backward copy over blocks that ran before it", S, CEND, 303,
       [&] {
         put_copy({I(9, 4, 4, -4), I(35, 4, 8, 0), I(9, 5, 5, -4), br(5, 5, 6, C + 12, C), I(43, 5, 8, 0)});
         zel_mach->cpu.r[4] = SRC + 0x400;
         zel_mach->cpu.r[5] = DST + 0x400;
         zel_mach->cpu.r[6] = DST;
       },
       true},
      {"record copy over the outer loop's other block", S, OEND, 103,
       [&] {
         put_words(S, {j(2, O), 0});
         put_words(O, o_words);
         put_words(L, {I(35, 4, 8, 0), I(35, 4, 12, 4), I(9, 4, 4, 8), I(43, 5, 8, 0), I(43, 5, 12, 4), I(9, 5, 5, 8),
                       br(5, 4, 6, L + 24, L), 0});
         put_words(M, {I(9, 3, 3, -1), br(5, 3, 0, M + 4, O), 0});
         put_words(OEND, {br(4, 0, 0, OEND, OEND), 0});
         // O's words, its last one adding 100, then three of nothing.
         put_words(SRC, o_words);
         put_words(SRC + 32, {ADD100, 0, 0, 0});
         zel_mach->cpu.r[3] = 3;
         zel_mach->cpu.r[16] = SRC;
         zel_mach->cpu.r[20] = O;
       },
       true},
      // A swap pass over the two words before X's and X's own: the pass's
      // test (at A) leads its stores (at B) too, and the one swap moves
      // ADD100 into X, which ran before the pass and runs after it.
      {"swap pass over a block that ran before it", SW, SW + 60, 101,
       [&] {
         const u32 A = SW + 8, B = A + 24, C2 = B + 8, D = C2 + 12, E = D + 8;
         put_words(SW, {j(3, XW), 0});
         put_words(A, {I(35, 4, 5, 0), I(35, 4, 7, 4), 0, R(43, 7, 5, 10), br(4, 10, 0, A + 16, C2), 0});
         put_words(B, {I(43, 4, 5, 4), I(43, 4, 7, 0)});
         put_words(C2, {I(9, 4, 4, 4), br(5, 9, 4, C2 + 4, A), 0});
         put_words(D, {j(3, XW), 0});
         put_words(E, {br(4, 0, 0, E, E), 0});
         put_words(XW - 8, {0, ADD100, ADD1, R(8, 31, 0, 0), 0});
         zel_mach->cpu.r[4] = XW - 8;
         zel_mach->cpu.r[9] = XW;
       },
       false, "SWQ(gpc"},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(cs.what);
    auto load = [&] {
      reset_at(cs.start);
      cs.put();
    };
    rc_collect_clear();
    load();
    collect_ticking(cs.end);
    const Snap want = whole_machine();
    ASSERT_EQ(want.cpu.r[2], cs.v0);
    Compiled c;
    ASSERT_NO_FATAL_FAILURE(take_compiled_loops(c, cs.holds));
    load();
    const int runs = runs_watching(cs.end, want.cpu.cycles + 100000);
    EXPECT_EQ(diff_whole(want, whole_machine()), "");
    EXPECT_EQ(zel_mach->cpu.r[2], cs.v0);
    if (cs.one_run) {
      EXPECT_EQ(runs, 1) << "the rewrite and the rewritten block's next entry fall within one run";
    }
    rc_use_table(nullptr, 0);
  }
  rc_mode = 2;
}

}  // namespace

namespace {

// A loop's function may go on while its instruction count stays below
// rg_limit: the instructions up to the next event, rounded up, at most
// RG_MAX_INSNS, whatever the cycles per instruction.
TEST(RcLoopLimit, InstructionsUpToTheEventRoundedUp) {
  const int saved = cpu_cyc;
  const u64 base = 1000;
  for (int cpc : {1, 2, 3, 4, 5, 7, 8}) {
    cpu_cyc = cpc;
    const u64 c = (u64)cpc, far = c * RG_MAX_INSNS;
    for (u64 d : {(u64)0, (u64)1, c - 1, c, c + 1, 3 * c + 2, far - c - 1, far - 1, far, far + 1, far * 5000}) {
      rc_self_until = base + d;
      u64 want = std::min<u64>((d + c - 1) / c, RG_MAX_INSNS) << RG_BLOCK_BITS;
      EXPECT_EQ(rg_limit(base), want) << "cycles per instruction " << cpc << ", distance " << d;
    }
    rc_self_until = base - 1;
    EXPECT_EQ(rg_limit(base), 0u);
  }
  cpu_cyc = saved;
  rc_self_until = 0;
}

}  // namespace
