// The interpreter against an outside reference: random straight-line and
// forward-branching sequences of ALU, shift, multiply/divide, load and store
// instructions, run here and by qemu-mipsel (through the Linux program
// tests/guest/cpu/qemu_runner.c), must leave the same registers and memory.
// The sequences avoid what qemu does not model like the console: the load
// delay (no instruction touches a register loaded by the one before),
// division by zero (divisors go through sltiu/addu into a register kept
// non-zero), and trapping overflow.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/cpu.h"
#include "core/machine.h"
#include "seeded.h"

namespace {

const int kCases = 4000;
const int kBody = 28;               // generated instructions per case
const int kWords = kBody + 2;       // plus jr $31; nop
const u32 kCode = 0x80010000, kEnd = 0x80011000, kData = 0x80020000;

struct Case {
  u32 regs[34];
  u8 mem[256];
  u32 code[kWords];
};

u32 R(u32 fn, u32 rs, u32 rt, u32 rd, u32 sa = 0) { return rs << 21 | rt << 16 | rd << 11 | sa << 6 | fn; }
u32 I(u32 op, u32 rs, u32 rt, u32 imm) { return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF); }

// One generated instruction and the registers it reads and writes (bit masks).
struct Insn {
  u32 word, reads, writes;
  bool load, branch;
};

u32 bit(u32 r) { return r ? 1u << r : 0; }
// r1-r24 at random; r25 only ever holds a non-zero divisor (made by
// sltiu/addu), so a branch over that pair still leaves a non-zero one;
// r28 is the data base.
u32 reg(Rng &g) { return 1 + g.below(24); }
const u32 kDivisor = 25;

Insn gen_one(Rng &g, int room) {
  u32 s = reg(g), t = reg(g), d = reg(g);
  u32 k = g.below(100);
  if (k < 30) {  // register ALU and shifts
    static const u32 fn[] = {0x21, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2A, 0x2B, 0x04, 0x06, 0x07};
    return {R(fn[g.below(11)], s, t, d), bit(s) | bit(t), bit(d), false, false};
  }
  if (k < 40) {
    static const u32 fn[] = {0x00, 0x02, 0x03};
    return {R(fn[g.below(3)], 0, t, d, g.below(32)), bit(t), bit(d), false, false};
  }
  if (k < 55) {  // immediates
    static const u32 op[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    u32 o = op[g.below(7)];
    u32 imm = g.below(4) == 0 ? (u32)(s32)(s16)(g.below(5) - 2) : g.next();
    return {I(o, o == 0x0F ? 0 : s, t, imm), o == 0x0F ? 0 : bit(s), bit(t), false, false};
  }
  if (k < 60) {
    static const u32 fn[] = {0x18, 0x19};
    return {R(fn[g.below(2)], s, t, 0), bit(s) | bit(t), 0, false, false};
  }
  if (k < 66) {
    static const u32 fn[] = {0x10, 0x12};
    return {R(fn[g.below(2)], 0, 0, d), 0, bit(d), false, false};
  }
  if (k < 68) {
    static const u32 fn[] = {0x11, 0x13};
    return {R(fn[g.below(2)], s, 0, 0), bit(s), 0, false, false};
  }
  if (k < 82) {  // loads, aligned where the instruction needs it
    static const u32 op[] = {0x20, 0x24, 0x21, 0x25, 0x23, 0x22, 0x26};
    u32 o = op[g.below(7)];
    u32 off = g.below(256);
    if (o == 0x21 || o == 0x25) off &= ~1u;
    if (o == 0x23) off &= ~3u;
    u32 reads = (o == 0x22 || o == 0x26) ? bit(t) : 0;
    return {I(o, 28, t, off), reads, bit(t), true, false};
  }
  if (k < 94) {  // stores
    static const u32 op[] = {0x28, 0x29, 0x2B, 0x2A, 0x2E};
    u32 o = op[g.below(5)];
    u32 off = g.below(256);
    if (o == 0x29) off &= ~1u;
    if (o == 0x2B) off &= ~3u;
    return {I(o, 28, t, off), bit(t), 0, false, false};
  }
  if (room >= 3) {  // a forward branch over 1-3 instructions past its slot
    u32 off = 1 + g.below(std::min(room - 2, 3));
    switch (g.below(6)) {
      case 0: return {I(0x04, s, t, off), bit(s) | bit(t), 0, false, true};
      case 1: return {I(0x05, s, t, off), bit(s) | bit(t), 0, false, true};
      case 2: return {I(0x06, s, 0, off), bit(s), 0, false, true};
      case 3: return {I(0x07, s, 0, off), bit(s), 0, false, true};
      case 4: return {I(0x01, s, 0, off), bit(s), 0, false, true};
      default: return {I(0x01, s, 1, off), bit(s), 0, false, true};
    }
  }
  return {R(0x21, s, t, d), bit(s) | bit(t), bit(d), false, false};
}

u32 special(Rng &g) {
  static const u32 v[] = {0, 1, 2, 0xFFFFFFFF, 0xFFFFFFFE, 0x80000000, 0x7FFFFFFF, 0x8000, 0xFFFF, 0x10000, 31, 32};
  return g.below(3) ? g.next() : v[g.below(12)];
}

void make_case(Rng &g, Case &c) {
  memset(&c, 0, sizeof c);
  for (u32 r = 1; r <= 25; r++) c.regs[r] = special(g);
  if (!c.regs[kDivisor]) c.regs[kDivisor] = 1;
  c.regs[32] = g.next();
  c.regs[33] = g.next();
  for (u8 &b : c.mem) b = (u8)g.next();
  int n = 0;
  Insn prev = {0, 0, 0, false, false};
  while (n < kBody) {
    int room = kBody - n;
    if (room >= 2 && g.below(12) == 0) {  // DIV/DIVU with a divisor made non-zero
      u32 s = reg(g), t = reg(g), d = kDivisor;
      if (prev.load && (prev.writes & (bit(t) | bit(d)))) continue;
      if (prev.branch) continue;  // keep the pair out of delay slots
      c.code[n++] = I(0x0B, t, d, 1);    // sltiu d, t, 1
      c.code[n++] = R(0x21, d, t, d);    // addu d, d, t
      if (n < kBody) c.code[n++] = R(g.below(2) ? 0x1A : 0x1B, s, d, 0);
      prev = {0, 0, 0, false, false};
      continue;
    }
    Insn in = gen_one(g, room);
    if (prev.load && ((in.reads | in.writes) & prev.writes)) continue;
    if (prev.load && in.branch) continue;
    if (prev.branch && (in.branch || in.load)) continue;
    c.code[n++] = in.word;
    prev = in;
  }
  if (prev.branch) c.code[kBody - 1] = 0;  // no branch without its slot
  c.code[kBody] = R(0x08, 31, 0, 0);  // jr $31
  c.code[kBody + 1] = 0;
}

void run_ours(const Case &c, u32 regs[34], u8 mem[256]) {
  memset(zel_mach, 0, sizeof *zel_mach);
  cpu_reset();
  zel_mach->cpu.cop0[COP0_SR] = 0;
  for (int i = 0; i < kWords; i++) mem_write32(kCode + 4 * i, c.code[i]);
  memcpy(zel_mach->ram + (kData & 0x1FFFFF), c.mem, 256);
  memcpy(zel_mach->cpu.r, c.regs, 32 * 4);
  zel_mach->cpu.hi = c.regs[32];
  zel_mach->cpu.lo = c.regs[33];
  zel_mach->cpu.r[28] = kData;
  zel_mach->cpu.r[31] = kEnd;
  zel_mach->cpu.pc = kCode;
  zel_mach->cpu.next_pc = kCode + 4;
  for (int i = 0; i < 4 * kWords && zel_mach->cpu.pc != kEnd; i++) cpu_step();
  memcpy(regs, zel_mach->cpu.r, 32 * 4);
  regs[28] = c.regs[28];
  regs[31] = zel_mach->cpu.pc == kEnd ? c.regs[31] : 0xDEAD;
  regs[32] = zel_mach->cpu.hi;
  regs[33] = zel_mach->cpu.lo;
  memcpy(mem, zel_mach->ram + (kData & 0x1FFFFF), 256);
}

bool have_qemu() { return system("qemu-mipsel -version > /dev/null 2>&1") == 0; }

}  // namespace

TEST(CpuQemu, RandomSequencesMatchQemu) {
  ASSERT_TRUE(have_qemu()) << "qemu-mipsel is missing (package qemu-user, scripts/install-deps.sh)";
  std::string runner = std::string(ZEL_GUEST_DIR) + "/cpu_qemu_runner";
  ASSERT_EQ(access(runner.c_str(), X_OK), 0) << runner << " is missing";

  char dir[] = "/tmp/zelqemuXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string in = std::string(dir) + "/cases", out = std::string(dir) + "/results";

  std::vector<Case> cases(kCases);
  Rng g;
  for (Case &c : cases) make_case(g, c);
  FILE *f = fopen(in.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  u32 hdr[2] = {(u32)kCases, (u32)kWords};
  fwrite(hdr, 4, 2, f);
  for (const Case &c : cases) fwrite(&c, sizeof c, 1, f);
  fclose(f);

  std::string cmd = "qemu-mipsel " + runner + " " + in + " " + out;
  ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
  f = fopen(out.c_str(), "rb");
  ASSERT_NE(f, nullptr);

  int same = 0, reported = 0;
  for (int i = 0; i < kCases; i++) {
    u32 qr[34], ours[34];
    u8 qm[256], om[256];
    ASSERT_EQ(fread(qr, 4, 34, f), 34u);
    ASSERT_EQ(fread(qm, 1, 256, f), 256u);
    run_ours(cases[i], ours, om);
    qr[0] = 0;
    bool ok = memcmp(qr, ours, sizeof qr) == 0 && memcmp(qm, om, sizeof qm) == 0;
    same += ok;
    if (!ok && reported++ < 5) {
      std::string msg = "case " + std::to_string(i) + ":";
      char b[64];
      for (int r = 0; r < 34; r++)
        if (qr[r] != ours[r]) {
          snprintf(b, sizeof b, " reg %d qemu %08x ours %08x;", r, qr[r], ours[r]);
          msg += b;
        }
      for (int m = 0; m < 256; m++)
        if (qm[m] != om[m]) {
          snprintf(b, sizeof b, " mem %d qemu %02x ours %02x;", m, qm[m], om[m]);
          msg += b;
          break;
        }
      msg += " code:";
      for (int w = 0; w < kBody; w++) {
        snprintf(b, sizeof b, " %08x", cases[i].code[w]);
        msg += b;
      }
      ADD_FAILURE() << msg;
    }
  }
  fclose(f);
  remove(in.c_str());
  remove(out.c_str());
  rmdir(dir);
  printf("[ qemu     ] %d of %d random sequences with 0 differences\n", same, kCases);
  EXPECT_EQ(same, kCases);
}
