/*
 * Checks the CPU interpreter by placing hand-encoded MIPS words in emulated RAM, running them and
 * comparing registers, coprocessor 0 state and cycle counts with worked-out values. The tests
 * share one global machine, zel_mach, so the fixture wipes it before each test, and table-driven
 * tests wipe it again for each row; code, data and registers must be set after that wipe. Most
 * tests advance one instruction at a time with cpu_step. The later ones call cpu_block_interp, and
 * the last one uses single steps as the reference for random blocks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "core/cpu.h"
#include "core/machine.h"
#include "graphics/gte.h"

namespace {

// A few encoders, enough to write the cases below by hand.
u32 R(u32 fn, u32 rs, u32 rt, u32 rd, u32 sa = 0) { return rs << 21 | rt << 16 | rd << 11 | sa << 6 | fn; }
// The mask lets callers pass negative offsets: (u32)-1 becomes 0xFFFF instead of spilling into the
// register and opcode fields.
u32 I(u32 op, u32 rs, u32 rt, u32 imm) { return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF); }
u32 ADDU(u32 d, u32 s, u32 t) { return R(0x21, s, t, d); }
u32 ADD(u32 d, u32 s, u32 t) { return R(0x20, s, t, d); }
u32 SUB(u32 d, u32 s, u32 t) { return R(0x22, s, t, d); }
u32 ADDI(u32 t, u32 s, u32 imm) { return I(0x08, s, t, imm); }
u32 ADDIU(u32 t, u32 s, u32 imm) { return I(0x09, s, t, imm); }
u32 LW(u32 t, u32 off, u32 b) { return I(0x23, b, t, off); }
u32 LH(u32 t, u32 off, u32 b) { return I(0x21, b, t, off); }
u32 LHU(u32 t, u32 off, u32 b) { return I(0x25, b, t, off); }
u32 LB(u32 t, u32 off, u32 b) { return I(0x20, b, t, off); }
u32 LWL(u32 t, u32 off, u32 b) { return I(0x22, b, t, off); }
u32 LWR(u32 t, u32 off, u32 b) { return I(0x26, b, t, off); }
u32 SW(u32 t, u32 off, u32 b) { return I(0x2B, b, t, off); }
u32 SH(u32 t, u32 off, u32 b) { return I(0x29, b, t, off); }
u32 SB(u32 t, u32 off, u32 b) { return I(0x28, b, t, off); }
u32 BEQ(u32 s, u32 t, u32 off) { return I(0x04, s, t, off); }
u32 BNE(u32 s, u32 t, u32 off) { return I(0x05, s, t, off); }
// Opcode 1 uses the rt field as a condition selector, so 0x10 and 0x11 here are not register
// numbers.
u32 BLTZAL(u32 s, u32 off) { return I(0x01, s, 0x10, off); }
u32 BGEZAL(u32 s, u32 off) { return I(0x01, s, 0x11, off); }
// Only bits 2-27 of the target fit in the word; 0x00012340 is stored as 0x48D0, and the top four
// bits have to come from the address of the delay slot at run time.
u32 J(u32 target) { return 0x02u << 26 | ((target >> 2) & 0x03FFFFFF); }
u32 JAL(u32 target) { return 0x03u << 26 | ((target >> 2) & 0x03FFFFFF); }
u32 JR(u32 s) { return R(0x08, s, 0, 0); }
u32 JALR(u32 d, u32 s) { return R(0x09, s, 0, d); }
// The rs field gives the direction: 0 copies from coprocessor 0 to the general register, 4 the
// other way.
u32 MFC0(u32 t, u32 d) { return 0x10u << 26 | 0u << 21 | t << 16 | d << 11; }
u32 MTC0(u32 t, u32 d) { return 0x10u << 26 | 4u << 21 | t << 16 | d << 11; }
const u32 RFE = 0x42000010, SYSCALL = 0x0C, BREAK = 0x0D, NOP = 0;

const u32 BASE = 0x80010000;  // code
const u32 DATA = 0x80020000;  // data, reached through r10

class Interp : public ::testing::Test {
 protected:
  // SR is cleared after cpu_reset because the reset leaves 0x00400000 there, which would send
  // exceptions to the BIOS vector. rc_atomic and cpu_n_irq live outside zel_mach, so the memset
  // does not reach them and they are set by hand.
  void SetUp() override {
    memset(zel_mach, 0, sizeof *zel_mach);
    cpu_reset();
    rc_atomic = 0;
    zel_mach->cpu.cop0[COP0_SR] = 0;  // vectors in RAM
    zel_mach->cpu.pc = BASE;
    zel_mach->cpu.next_pc = BASE + 4;
    zel_mach->cpu.r[10] = DATA;
    cpu_n_irq = 0;
  }
  void code(std::initializer_list<u32> words, u32 at = BASE) {
    for (u32 w : words) {
      mem_write32(at, w);
      at += 4;
    }
  }
  // A delay slot is a step of its own, so a jump needs two steps before pc shows its target. A
  // step that takes an interrupt also counts, though an ordinary instruction at pc does not run in
  // it.
  void run(int n) {
    for (int i = 0; i < n; i++) cpu_step();
  }
  // Both pointers stay good across repeated SetUp calls, since the machine is cleared in place.
  u32 *r = zel_mach->cpu.r;
  u32 *cop0 = zel_mach->cpu.cop0;
};

}  // namespace

TEST_F(Interp, LoadDelay) {
  // Each row runs `steps` instructions, then compares register `reg` with `want`. In the LWR/LWL
  // rows the second load must merge with the value still in flight: LWR fetches AABBCC into the
  // low three bytes and LWL puts 0x44 on top. Merging with the old register value 7 would give
  // 0x44000007 in the LWR-first row.
  struct Case {
    const char *what;
    std::vector<u32> prog;
    int steps;
    u32 reg, want;
  } cases[] = {
      {"operand of the slot sees the old value", {LW(2, 0, 10), ADDU(3, 2, 0), ADDU(4, 2, 0)}, 3, 3, 7},
      {"the instruction after sees the new", {LW(2, 0, 10), ADDU(3, 2, 0), ADDU(4, 2, 0)}, 3, 4, 0xAABBCCDD},
      {"a write in the slot wins", {LW(2, 0, 10), ADDIU(2, 0, 5), NOP}, 3, 2, 5},
      {"two loads leave the second", {LW(2, 0, 10), LW(2, 4, 10), NOP}, 3, 2, 0x11223344},
      {"LWR then LWL combine", {LWR(2, 1, 10), LWL(2, 4, 10), NOP}, 3, 2, 0x44AABBCC},
      {"LWL then LWR combine", {LWL(2, 4, 10), LWR(2, 1, 10), NOP}, 3, 2, 0x44AABBCC},
      {"MFC0 is delayed too", {MFC0(2, 15), ADDU(3, 2, 0), NOP}, 3, 3, 7},
      {"a load to r0 is lost", {LW(0, 0, 10), ADDU(3, 0, 0), NOP}, 3, 3, 0},
      {"sign-extending byte load", {LB(2, 3, 10), NOP}, 2, 2, 0xFFFFFFAA},
      {"sign-extending halfword load", {LH(2, 2, 10), NOP}, 2, 2, 0xFFFFAABB},
      {"zero-extending halfword load", {LHU(2, 2, 10), NOP}, 2, 2, 0xAABB},
  };
  for (const Case &c : cases) {
    // Rows must not see each other's registers, memory or pending load, so the machine is wiped
    // and the inputs are written afresh.
    SetUp();
    r[2] = 7;
    mem_write32(DATA, 0xAABBCCDD);
    mem_write32(DATA + 4, 0x11223344);
    for (size_t i = 0; i < c.prog.size(); i++) mem_write32(BASE + 4 * i, c.prog[i]);
    // Any value other than r2's old 7 would do here; it lets the MFC0 row tell the delayed value
    // from the new one.
    cop0[COP0_PRID] = 0x99;
    run(c.steps);
    EXPECT_EQ(r[c.reg], c.want) << c.what;
  }
}

TEST_F(Interp, StoreInLoadDelaySlotStoresOldValue) {
  r[2] = 7;
  mem_write32(DATA, 0xAABBCCDD);
  // Only the SW sits in the delay slot and stores 7. By the SH and SB the load has landed, so they
  // write 0xCCDD at offset 12 and 0xDD at offset 14, which read back together as 0x00DDCCDD.
  code({LW(2, 0, 10), SW(2, 8, 10), SH(2, 12, 10), SB(2, 14, 10)});
  run(4);
  EXPECT_EQ(mem_read32(DATA + 8), 7u);
  EXPECT_EQ(mem_read32(DATA + 12), 0x00DDCCDDu);
}

TEST_F(Interp, MultiplyDivide) {
  // The columns are the function code, dividend or first factor, divisor or second factor, then
  // the expected HI (remainder or high word) and LO (quotient or low word). For -7 / 2 the
  // quotient is -3 and the remainder -1, as -3 * 2 - 1 = -7.
  struct Case {
    u32 fn, s, t, hi, lo;
  } cases[] = {
      {0x1A, (u32)-7, 0, (u32)-7, 1},              // DIV by zero, negative dividend
      {0x1A, 7, 0, 7, 0xFFFFFFFF},                 // DIV by zero, dividend >= 0
      {0x1A, 0, 0, 0, 0xFFFFFFFF},
      {0x1A, 0x80000000, 0xFFFFFFFF, 0, 0x80000000},
      {0x1A, (u32)-7, 2, (u32)-1, (u32)-3},        // truncates toward zero
      {0x1B, 0x80000000, 0, 0x80000000, 0xFFFFFFFF},
      {0x1B, 0xFFFFFFFF, 2, 1, 0x7FFFFFFF},
      {0x18, (u32)-2, 3, 0xFFFFFFFF, (u32)-6},
      {0x19, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE, 1},
  };
  for (const Case &c : cases) {
    SetUp();
    r[4] = c.s;
    r[5] = c.t;
    // After the operation under test, function 0x10 copies HI to r6 and 0x12 copies LO to r7, so
    // the result is checked through guest instructions.
    code({R(c.fn, 4, 5, 0), R(0x10, 0, 0, 6), R(0x12, 0, 0, 7)});
    run(3);
    EXPECT_EQ(r[6], c.hi) << std::hex << c.fn << " " << c.s << " " << c.t;
    EXPECT_EQ(r[7], c.lo) << std::hex << c.fn << " " << c.s << " " << c.t;
  }
}

TEST_F(Interp, Exceptions) {
  // `code` is the exception code expected in Cause, and `badv` the faulting address for misaligned
  // accesses. The overflow rows rely on r4 and r5 holding the largest and the smallest signed
  // value.
  struct Case {
    const char *what;
    u32 word;
    u32 code, badv;  // badv 0: unchanged
  } cases[] = {
      {"ADD overflow", ADD(3, 4, 4), 12, 0},
      {"ADDI overflow", ADDI(3, 4, 1), 12, 0},
      {"SUB overflow", SUB(3, 5, 4), 12, 0},
      {"LW unaligned", LW(3, 2, 10), 4, DATA + 2},
      {"LH odd", LH(3, 1, 10), 4, DATA + 1},
      {"LHU odd", LHU(3, 3, 10), 4, DATA + 3},
      {"SW unaligned", SW(3, 1, 10), 5, DATA + 1},
      {"SH odd", SH(3, 1, 10), 5, DATA + 1},
      {"SYSCALL", SYSCALL, 8, 0},
      {"BREAK", BREAK, 9, 0},
      {"coprocessor 3", 0x4C000000, 10, 0},
      {"LWC1", 0xC4000000, 10, 0},
      {"function 1", R(0x01, 0, 0, 3), 10, 0},
      {"function 0x2C", R(0x2C, 0, 0, 3), 10, 0},
  };
  for (const Case &c : cases) {
    // Every fault is tried alone and in the slot of a taken branch. In the slot, EPC must name the
    // branch and Cause bit 31 must be set, so that a return runs the branch again.
    for (int in_slot = 0; in_slot < 2; in_slot++) {
      SetUp();
      r[3] = 0x33;
      r[4] = 0x7FFFFFFF;
      r[5] = 0x80000000;
      cop0[COP0_BADVADDR] = 0xBAD;
      // Entry shifts the low six bits left by two and clears the bottom pair: 0x05 becomes 0x14,
      // while the mask bits 0xFF00 stay. No interrupt is pending, so the enabled mask does not
      // disturb the test.
      cop0[COP0_SR] = 0x0000FF05;  // KUc=0 IEc=1, KUp=0 IEp=1
      u32 at = BASE;
      if (in_slot) code({BEQ(0, 0, 16), c.word});
      else code({c.word});
      if (in_slot) at += 4;
      run(in_slot + 1);
      EXPECT_EQ(zel_mach->cpu.pc, 0x80000080u) << c.what;
      EXPECT_EQ((cop0[COP0_CAUSE] >> 2) & 31, c.code) << c.what;
      EXPECT_EQ(cop0[COP0_CAUSE] >> 31, (u32)in_slot) << c.what;
      EXPECT_EQ(cop0[COP0_EPC], in_slot ? BASE : at) << c.what;
      EXPECT_EQ(cop0[COP0_BADVADDR], c.badv ? c.badv : 0xBADu) << c.what;
      EXPECT_EQ(cop0[COP0_SR], 0x0000FF14u) << c.what;  // stack pushed
      EXPECT_EQ(r[3], 0x33u) << c.what << ": destination untouched";
      EXPECT_EQ(cpu_exc_taken, 1) << c.what;
    }
  }
}

TEST_F(Interp, ExceptionVectorFollowsBev) {
  // Bit 22 of SR selects the BIOS vector at 0xBFC00180 instead of the one in RAM.
  cop0[COP0_SR] = 0x400000;
  code({SYSCALL});
  run(1);
  EXPECT_EQ(zel_mach->cpu.pc, 0xBFC00180u);
  EXPECT_EQ(zel_mach->cpu.next_pc, 0xBFC00184u);
}

TEST_F(Interp, UnalignedFetch) {
  zel_mach->cpu.r[8] = BASE + 0x42;
  r[2] = 1;
  mem_write32(DATA, 0x55);
  code({LW(2, 0, 10), JR(8), NOP});
  run(3);
  u64 cycles = zel_mach->cpu.cycles;
  EXPECT_EQ(r[2], 0x55u);  // committed by the jump, before the bad fetch
  // The jump and its slot ran without fault, so this fourth step fails on the fetch itself. EPC
  // and BadVAddr therefore both hold the jump's target rather than the jump's address, and no
  // cycle is charged.
  run(1);
  EXPECT_EQ((cop0[COP0_CAUSE] >> 2) & 31, 4u);
  EXPECT_EQ(cop0[COP0_BADVADDR], BASE + 0x42);
  EXPECT_EQ(cop0[COP0_EPC], BASE + 0x42);
  EXPECT_EQ(zel_mach->cpu.cycles, cycles);

  // A load still pending at a bad fetch stays pending past it.
  SetUp();
  zel_mach->cpu.load_reg = 2;
  zel_mach->cpu.load_val = 9;
  zel_mach->cpu.pc = BASE + 2;
  run(1);
  EXPECT_EQ(zel_mach->cpu.load_reg, 2u);
  EXPECT_EQ(r[2], 0u);
}

TEST_F(Interp, SystemControl) {
  // The first write has all bits clear, the second all bits set. Only the two software interrupt
  // bits, 8 and 9, may follow them: the exception code, bit 31 and the hardware line bit stay,
  // giving 0x80000420 and then 0x80000720.
  code({MTC0(0, 13), MTC0(2, 13), RFE});
  r[2] = 0xFFFFFFFF;
  zel_mach->i_stat = zel_mach->i_mask = 1;  // keeps Cause bit 10 up
  cop0[COP0_CAUSE] = 0x80000400 | (8 << 2);
  // The current enable bit and all interrupt mask bits are clear, so the pending bits do not
  // divert the steps. RFE then turns the low six bits 011100 into 010111.
  cop0[COP0_SR] = 0x1C | 0x10000;
  run(1);
  EXPECT_EQ(cop0[COP0_CAUSE], 0x80000400u | (8 << 2));
  run(1);
  EXPECT_EQ(cop0[COP0_CAUSE], 0x80000700u | (8 << 2));
  run(1);
  EXPECT_EQ(cop0[COP0_SR], 0x10017u);  // bits 0-3 = old 2-5, bits 4-5 kept
}

TEST_F(Interp, BranchesAndLinks) {
  // BLTZAL links even when not taken; JAL and JALR link to branch + 8.
  r[4] = 5;
  r[9] = BASE + 0x40;
  // With r4 = 5 the BLTZAL falls through but still links. The BGEZAL at BASE + 8 is taken: its
  // slot is at BASE + 12, and four words further is BASE + 28, just past the ADDIU that would set
  // r7.
  code({BLTZAL(4, 10), NOP, BGEZAL(4, 4), ADDIU(6, 0, 1), NOP, NOP, ADDIU(7, 0, 1)});
  run(2);
  EXPECT_EQ(r[31], BASE + 8);
  EXPECT_EQ(zel_mach->cpu.pc, BASE + 8);
  run(2);
  EXPECT_EQ(r[31], BASE + 16);
  EXPECT_EQ(r[6], 1u);  // delay slot ran
  EXPECT_EQ(zel_mach->cpu.pc, BASE + 28);
  EXPECT_EQ(r[7], 0u);

  SetUp();
  r[9] = BASE + 0x40;
  // The JALR links to r5 instead of r31 and lands on the JAL at BASE + 0x40, which then links r31
  // to BASE + 0x48.
  code({JALR(5, 9), NOP});
  code({JAL(BASE + 0x80), NOP}, BASE + 0x40);
  run(4);
  EXPECT_EQ(r[5], BASE + 8);
  EXPECT_EQ(r[31], BASE + 0x48);
  EXPECT_EQ(zel_mach->cpu.pc, BASE + 0x80);

  // Branch offsets count from the delay slot.
  SetUp();
  // An offset of -1 from the slot at BASE + 4 leads back to the branch itself. r10 holds DATA, so
  // the condition holds.
  code({BNE(0, 10, (u32)-1), NOP});
  run(2);
  EXPECT_EQ(zel_mach->cpu.pc, BASE);
  // J keeps the delay slot's top four bits.
  SetUp();
  code({J(0x00012340), NOP});
  run(2);
  EXPECT_EQ(zel_mach->cpu.pc, 0x80012340u);
}

TEST_F(Interp, InterruptEntry) {
  // The interrupt arrives when the second instruction is due. After a taken branch EPC must back
  // up to the branch, or the return would lose the jump; after one not taken, resuming at the slot
  // itself is enough.
  struct Case {
    const char *what;
    bool branch, taken;
    u32 epc, bd;
  } cases[] = {
      {"plain instruction", false, false, BASE + 4, 0},
      {"slot of a taken branch", true, true, BASE, 1},
      {"slot of a branch not taken", true, false, BASE + 4, 0},
  };
  for (const Case &c : cases) {
    SetUp();
    r[4] = c.taken ? 0 : 1;
    code({c.branch ? BEQ(4, 0, 8) : NOP, ADDIU(5, 0, 1)});
    run(1);
    // The interrupt is raised only after the first step, so that the branch or NOP completes
    // before it is seen.
    zel_mach->i_mask = 1 << 2;
    cpu_irq_raise(2);
    cop0[COP0_SR] = 0x401;
    u64 cycles = zel_mach->cpu.cycles;
    run(1);
    EXPECT_EQ(zel_mach->cpu.pc, 0x80000080u) << c.what;
    EXPECT_EQ(cop0[COP0_EPC], c.epc) << c.what;
    EXPECT_EQ(cop0[COP0_CAUSE] >> 31, c.bd) << c.what;
    // The mask keeps the hardware line bit, 10, and the five bits of the exception code, which
    // must be 0 for an interrupt.
    EXPECT_EQ(cop0[COP0_CAUSE] & 0x47C, 0x400u) << c.what;
    EXPECT_EQ(r[5], 0u) << c.what;
    EXPECT_EQ(zel_mach->cpu.cycles, cycles) << c.what;
    EXPECT_EQ(cpu_n_irq, 1u) << c.what;
  }
}

TEST_F(Interp, InterruptNeedsEnableAndMask) {
  struct Case {
    u32 sr, i_mask, swint;
    bool taken;
  } cases[] = {
      {0x401, 4, 0, true},       // hardware line through IM2
      {0x400, 4, 0, false},      // IEc clear
      {0x001, 4, 0, false},      // IM2 clear
      {0x401, 0, 0, false},      // line masked in I_MASK
      {0x101, 0, 0x100, true},   // software interrupt 0
      {0x201, 0, 0x100, false},  // software interrupt 0 not enabled
  };
  for (const Case &c : cases) {
    SetUp();
    code({NOP, NOP});
    cpu_irq_raise(2);
    zel_mach->i_mask = c.i_mask;
    cop0[COP0_SR] = c.sr;
    // This assignment wipes the hardware line bit as well. The call to cpu_irq_pending below must
    // bring bit 10 back from the raised line and I_MASK, even in rows where SR blocks the
    // interrupt.
    cop0[COP0_CAUSE] = c.swint;
    EXPECT_EQ(cpu_irq_pending(), c.taken ? 1 : 0) << std::hex << c.sr;
    EXPECT_EQ((cop0[COP0_CAUSE] >> 10) & 1, c.i_mask ? 1u : 0u);
    run(1);
    EXPECT_EQ(zel_mach->cpu.pc, c.taken ? 0x80000080u : BASE + 4) << std::hex << c.sr;
  }
  // A pending load is committed when the interrupt is taken.
  SetUp();
  code({NOP});
  zel_mach->cpu.load_reg = 3;
  zel_mach->cpu.load_val = 0x77;
  cop0[COP0_SR] = 0x101;
  cop0[COP0_CAUSE] = 0x100;
  run(1);
  EXPECT_EQ(r[3], 0x77u);
  EXPECT_EQ(zel_mach->cpu.load_reg, 0u);
}

TEST_F(Interp, InterruptAtGteCommandKeepsEpc) {
  // IR1 = 3 must give 9, and clearing MAC1 first proves that the command really ran. EPC still
  // points at the command, so a handler returning there would run it a second time unless it steps
  // over it.
  code({0x4A000028, NOP});  // SQR: MAC1 = IR1 * IR1
  gte_write_data(9, 3);
  gte_write_data(25, 0);
  cop0[COP0_SR] = 0x101;
  cop0[COP0_CAUSE] = 0x100;
  run(1);
  EXPECT_EQ(zel_mach->cpu.pc, 0x80000080u);
  EXPECT_EQ(cop0[COP0_EPC], BASE);
  EXPECT_EQ(gte_read_data(25), 9u);  // the command ran anyway
}

TEST_F(Interp, BlockBoundaries) {
  // Derives the number of instructions in a block from the cycles it used, which holds as long as
  // each one costs cpu_cyc cycles.
  auto block_len = [&]() {
    u64 c0 = zel_mach->cpu.cycles;
    cpu_block_interp();
    return (int)((zel_mach->cpu.cycles - c0) / (u64)cpu_cyc);
  };
  // 70 straight-line instructions: 64, then the rest.
  for (int i = 0; i < 70; i++) mem_write32(BASE + 4 * i, ADDIU(2, 2, 1));
  // The SYSCALL is word 71, so the second block holds the six ADDIUs left over plus the SYSCALL.
  mem_write32(BASE + 280, SYSCALL);
  EXPECT_EQ(block_len(), 64);
  EXPECT_EQ(block_len(), 7);  // ends on the terminating SYSCALL
  EXPECT_EQ(r[2], 70u);
  EXPECT_EQ(zel_mach->cpu.pc, 0x80000080u);

  // A jump as the 64th instruction keeps its delay slot in the block.
  SetUp();
  for (int i = 0; i < 63; i++) mem_write32(BASE + 4 * i, NOP);
  // The jump is word 64, where a block would otherwise stop; stopping there would part it from its
  // slot, so the block grows to 65.
  code({J(BASE + 0x400), ADDIU(2, 0, 9)}, BASE + 63 * 4);
  EXPECT_EQ(block_len(), 65);
  EXPECT_EQ(r[2], 9u);
  EXPECT_EQ(zel_mach->cpu.pc, BASE + 0x400);

  // A branch ends the block after its slot, taken or not; MTC0 ends it.
  SetUp();
  // The branch compares r0 with itself and is not taken. The first block is NOP, BNE and slot; the
  // next one starts at the MTC0 and ends with it.
  code({NOP, BNE(0, 0, 8), NOP, MTC0(0, 12), NOP});
  EXPECT_EQ(block_len(), 3);
  EXPECT_EQ(block_len(), 1);

  // Outside RAM and BIOS one instruction is a block (scratchpad code).
  SetUp();
  mem_write32(0x1F800000, NOP);
  mem_write32(0x1F800004, NOP);
  zel_mach->cpu.pc = 0x1F800000;
  zel_mach->cpu.next_pc = 0x1F800004;
  EXPECT_EQ(block_len(), 1);
}

TEST_F(Interp, BlockInterpreterInterrupts) {
  code({NOP, NOP});
  cop0[COP0_SR] = 0x101;
  cop0[COP0_CAUSE] = 0x100;
  // With rc_atomic set, the block ignores the pending software interrupt and runs its full 64
  // words; memory after the two NOPs is zero, which also decodes as NOP. With it clear, the same
  // start goes straight to the exception vector.
  rc_atomic = 1;
  cpu_block_interp();
  EXPECT_EQ(cpu_n_irq, 0u);
  EXPECT_EQ(zel_mach->cpu.pc, BASE + 64 * 4);
  rc_atomic = 0;
  zel_mach->cpu.pc = BASE;
  zel_mach->cpu.next_pc = BASE + 4;
  cpu_block_interp();
  EXPECT_EQ(cpu_n_irq, 1u);
  EXPECT_EQ(zel_mach->cpu.pc, 0x80000080u);
  EXPECT_EQ(cpu_exc_taken, 1);
}

TEST_F(Interp, ClassifiersAndCodePointer) {
  // The two classifiers split the ways a block ends: a branch still takes its delay slot along, a
  // terminating word ends the block at once. SYSCALL is thus no branch, and JR no terminator.
  EXPECT_TRUE(rc_is_branch(BEQ(1, 2, 3)));
  EXPECT_TRUE(rc_is_branch(BLTZAL(1, 3)));
  EXPECT_TRUE(rc_is_branch(J(0)));
  EXPECT_TRUE(rc_is_branch(JALR(31, 4)));
  EXPECT_FALSE(rc_is_branch(SYSCALL));
  EXPECT_FALSE(rc_is_branch(ADDI(1, 2, 3)));
  EXPECT_TRUE(rc_is_term(MTC0(1, 12)));
  EXPECT_TRUE(rc_is_term(RFE));
  EXPECT_FALSE(rc_is_term(MFC0(1, 12)));
  EXPECT_TRUE(rc_is_term(SYSCALL));
  EXPECT_TRUE(rc_is_term(BREAK));
  EXPECT_FALSE(rc_is_term(JR(31)));
  EXPECT_EQ(rc_code_ptr(0x80000104), (u32 *)(zel_mach->ram + 0x104));
  // RAM repeats every 2 MB and is visible through several segments: 0x600104 modulo 0x200000 is
  // 0x104.
  EXPECT_EQ(rc_code_ptr(0xA0600104), (u32 *)(zel_mach->ram + 0x104));
  EXPECT_EQ(rc_code_ptr(0xBFC00180), (u32 *)(zel_mach->bios + 0x180));
  EXPECT_EQ(rc_code_ptr(0x1F800000), nullptr);
  EXPECT_EQ(rc_code_ptr(0x1F801810), nullptr);
}

TEST_F(Interp, ResetState) {
  // Filling the registers with a pattern makes a field that the reset forgets show up, which
  // zeroed memory would hide.
  memset(&zel_mach->cpu, 0xAB, sizeof zel_mach->cpu);
  cpu_reset();
  EXPECT_EQ(zel_mach->cpu.pc, 0xBFC00000u);
  EXPECT_EQ(zel_mach->cpu.next_pc, 0xBFC00004u);
  EXPECT_EQ(zel_mach->cpu.cop0[COP0_SR], 0x00400000u);
  EXPECT_EQ(zel_mach->cpu.cop0[COP0_PRID], 2u);
  EXPECT_EQ(zel_mach->cpu.cycles, 0u);
  EXPECT_EQ(zel_mach->cpu.r[31] | zel_mach->cpu.load_reg | zel_mach->cpu.branch_pending | zel_mach->cpu.cop0[COP0_CAUSE], 0u);
}

// A block run by the block interpreter leaves exactly the state of the same
// instructions stepped one at a time: registers, every sequencing and delay
// field, memory, the GTE. Random words with RAM, scratchpad and misaligned
// accesses, coprocessor moves, faults and branches anywhere (delay slots
// included), entered with a load pending or in a delay slot, and running
// over the end of RAM into its mirror.
TEST_F(Interp, BlocksMatchSingleSteps) {
  // The fixed seed repeats the same cases on each run of one build. Draws nested in call arguments
  // have no fixed order in C++, so another compiler may produce other programs under the same case
  // numbers.
  std::mt19937 rng(2024);
  auto pick = [&](u32 n) { return (u32)(rng() % n); };
  // r10 and r11 stay the bases of RAM data and of the scratchpad.
  auto reg = [&]() { u32 x = 1 + pick(26); return x == 10 || x == 11 ? x + 2 : x; };
  // Draws one instruction word. MTC0 and RFE are left out, so SR changes only through a fault, and
  // its enable bit stays clear; no interrupt can part the two runs.
  auto ins = [&]() -> u32 {
    switch (pick(14)) {
      case 0: return R(0x20 + pick(12), reg(), reg(), reg());                     // add .. nor
      case 1: return R(pick(2) ? 0x2A : 0x2B, reg(), reg(), reg());               // slt, sltu
      case 2: return R(pick(8), pick(2) ? 0 : reg(), reg(), reg(), pick(32));     // shifts (some reserved)
      case 3: return I(8 + pick(8), reg(), reg(), rng());                         // addi .. lui
      case 4: return R(0x10 + pick(12), reg(), reg(), reg());                     // hi/lo moves, mult, div
      case 5:
      case 6: {  // loads and stores, mostly aligned, in RAM or in the scratchpad
        static const u32 ops[] = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x28, 0x29, 0x2A, 0x2B, 0x2E};
        // Offsets stay below 0x400, so an access from r11 keeps within the 1 KB scratchpad. One
        // draw in six leaves the offset unaligned to provoke address faults.
        return I(ops[pick(12)], pick(4) ? 10 : 11, reg(), pick(0x400) & (pick(6) ? ~3u : ~0u));
      }
      case 7: return pick(2) ? MFC0(reg(), pick(2) ? 12 : 13) : NOP;
      case 8: return 0x12u << 26 | (pick(2) ? 0u : 4u) << 21 | reg() << 16 | pick(32) << 11;  // mfc2, mtc2
      // For opcode 1 the rt field selects the condition, so half of the draws use 0, 1, 0x10 or
      // 0x11 to hit its four branch forms.
      case 9: return I(pick(2) ? 0x32 : 0x3A, 10, pick(32), pick(0x100) * 4);                 // lwc2, swc2
      case 10: return pick(8) ? ADDU(reg(), reg(), reg()) : (pick(2) ? SYSCALL : 0xFC000000u);
      case 11: return I(1 + pick(7), reg(), pick(2) ? reg() : (pick(2) ? 0x10 : 0) | pick(2), rng());  // branches, jumps
      case 12: return pick(2) ? JR(reg()) : JALR(reg(), reg());
      default: return ADDIU(reg(), reg(), rng());
    }
  };
  // Holds all the state that the comparison covers, including the two delay variables that live
  // outside the machine, so that both runs can start from the same point.
  struct Image {
    Cpu cpu;
    GteRegs gte;
    u32 dly_reg, dly_val;
    std::vector<u8> ram, scratch;
  };
  auto save = [] {
    return Image{zel_mach->cpu, zel_mach->gte, cpu_dly_reg, cpu_dly_val, std::vector<u8>(zel_mach->ram, zel_mach->ram + sizeof zel_mach->ram),
                 std::vector<u8>(zel_mach->scratch, zel_mach->scratch + sizeof zel_mach->scratch)};
  };
  auto load = [](const Image &m) {
    zel_mach->cpu = m.cpu;
    zel_mach->gte = m.gte;
    cpu_dly_reg = m.dly_reg;
    cpu_dly_val = m.dly_val;
    memcpy(zel_mach->ram, m.ram.data(), sizeof zel_mach->ram);
    memcpy(zel_mach->scratch, m.scratch.data(), sizeof zel_mach->scratch);
  };
  // Cpu is compared field by field, so a field added to it goes unchecked until it is listed here.
  auto differs = [](const Image &a, const Image &b) {
    const Cpu &x = a.cpu, &y = b.cpu;
    return memcmp(x.r, y.r, sizeof x.r) || memcmp(x.cop0, y.cop0, sizeof x.cop0) || x.hi != y.hi || x.lo != y.lo ||
           x.pc != y.pc || x.next_pc != y.next_pc || x.cur_pc != y.cur_pc || x.in_delay != y.in_delay ||
           x.branch_pending != y.branch_pending || x.load_reg != y.load_reg || x.load_val != y.load_val ||
           x.cycles != y.cycles || a.dly_reg != b.dly_reg || a.dly_val != b.dly_val || a.ram != b.ram ||
           a.scratch != b.scratch || memcmp(&a.gte, &b.gte, sizeof a.gte);
  };
  int failures = 0;
  for (int i = 0; i < 400 && failures < 5; i++) {
    SetUp();
    // Every fifth case starts 4 to 11 words before the end of RAM, so longer programs wrap round
    // to its beginning.
    const u32 at = i % 5 == 4 ? 0x801FFFF0u - 4 * pick(8) : BASE;  // runs into the mirror of RAM
    const int len = 1 + (int)pick(70);
    for (int k = 0; k < len; k++) mem_write32(at + 4 * k, ins());
    // A quarter of the registers get 0, 1 or -1, which makes equal operands, zero divisors and
    // sign tests far more frequent than random words would. r10 and r11 are overwritten here and
    // must be set afterwards.
    for (int k = 1; k < 32; k++) r[k] = pick(4) ? rng() : pick(3) - 1;
    r[10] = DATA;
    r[11] = 0x1F800000;
    zel_mach->cpu.hi = rng();
    zel_mach->cpu.lo = rng();
    zel_mach->cpu.pc = at;
    zel_mach->cpu.next_pc = at + 4;
    if (pick(8) == 0) cop0[COP0_SR] = 0x10000;  // isolated cache: stores dropped
    if (pick(3) == 0) {  // a load lands after the first instruction
      zel_mach->cpu.load_reg = reg();
      zel_mach->cpu.load_val = rng();
    }
    // The first word then acts as the slot of a taken branch, and execution goes on at BASE +
    // 0x800, beyond the longest program, where memory is zero.
    if (pick(6) == 0) {  // entered in a delay slot
      zel_mach->cpu.branch_pending = 1;
      zel_mach->cpu.next_pc = BASE + 0x800;
    }
    cpu_dly_val = rng();
    const Image start = save();
    cpu_block_interp();
    const Image block = save();
    // One step at a time up to where a block ends: after a fault, a
    // terminating word, a branch's delay slot, a word outside RAM and BIOS,
    // or 64 words (65 when the 64th is a branch).
    load(start);
    int steps = 0;
    // `branch` tells whether the previous word was a branch, so the loop stops only after its slot
    // has run. The word is read before the step because the step moves pc, and cpu_exc_taken is
    // cleared each time so that it reports this step alone.
    for (int branch = 0;;) {
      const u32 *cp = rc_code_ptr(zel_mach->cpu.pc);
      const u32 w = cp ? *cp : 0;
      cpu_exc_taken = 0;
      cpu_step();
      steps++;
      if (cpu_exc_taken || branch || !cp || rc_is_term(w)) break;
      branch = rc_is_branch(w);
      if (steps >= 64 && !branch) break;
    }
    if (differs(block, save())) {
      failures++;
      ADD_FAILURE() << "case " << i << ": " << steps << " instructions from " << std::hex << at;
    }
  }
}
