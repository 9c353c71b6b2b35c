// Interpreter throughput on a loop of typical guest work (ALU, loads and
// stores, a multiply, a taken branch), stepped singly and by blocks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/cpu.h"
#include "core/hw.h"
#include "core/machine.h"
#include "core/rc.h"

static u32 R(u32 fn, u32 rs, u32 rt, u32 rd, u32 sa = 0) { return rs << 21 | rt << 16 | rd << 11 | sa << 6 | fn; }
static u32 I(u32 op, u32 rs, u32 rt, u32 imm) { return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF); }

static void setup(bool spin) {
  memset(zel_mach, 0, sizeof *zel_mach);
  cpu_reset();
  zel_mach->cpu.cop0[COP0_SR] = 0;
  const u32 code[] = {
      I(0x23, 4, 8, 0),      // lw t0, 0(a0)
      I(0x23, 4, 9, 4),      // lw t1, 4(a0)
      R(0x21, 8, 10, 10),    // addu t2, t0, t2
      R(0x00, 0, 9, 11, 3),  // sll t3, t1, 3
      R(0x26, 10, 11, 10),   // xor t2, t2, t3
      R(0x18, 8, 9, 0),      // mult t0, t1
      R(0x12, 0, 0, 12),     // mflo t4
      I(0x2B, 4, 12, 8),     // sw t4, 8(a0)
      I(0x09, 4, 4, 4),      // addiu a0, a0, 4
      I(0x0C, 4, 4, 0xFFC),  // andi a0, a0, 0xFFC (wrap in a 4 KiB window)
      I(0x0F, 0, 13, 0x8002),// lui t5, 0x8002
      R(0x25, 4, 13, 4),     // or a0, a0, t5
      I(0x09, 5, 5, 0xFFFF), // addiu a1, a1, -1
      I(0x05, 5, 0, 0xFFF2), // bne a1, zero, loop
      0,                     // nop
      I(0x05, 0, 0, 0xFFFF), // spin: bne zero, zero, -1 (never taken)
  };
  for (u32 i = 0; i < sizeof code / 4; i++) mem_write32(0x80010000 + 4 * i, code[i]);
  zel_mach->cpu.pc = 0x80010000;
  zel_mach->cpu.next_pc = 0x80010004;
  zel_mach->cpu.r[4] = 0x80020000;
  zel_mach->cpu.r[5] = 1 << 30;
  if (spin) {  // bne a1, zero, self; addiu a1, a1, -1: a count run down in the delay slot
    mem_write32(0x80010100, I(0x05, 5, 0, 0xFFFF));
    mem_write32(0x80010104, I(0x09, 5, 5, 0xFFFF));
    zel_mach->cpu.pc = 0x80010100;
    zel_mach->cpu.next_pc = 0x80010104;
  }
}

// way 0: single steps; 1: the block interpreter; 2: single steps with a
// tick after each and 3: runs of blocks with a tick after each, as the frame
// loop drives the instruction and the block interpreter; 4 and 5: ways 2
// and 3 on a two-instruction spin loop.
static double mips(int way, u64 steps) {
  setup(way >= 4);
  hw_reset();
  rc_mode = 1;
  auto t0 = std::chrono::steady_clock::now();
  const u64 end = steps * (u64)cpu_cyc;
  switch (way) {
    case 0:
      for (u64 i = 0; i < steps; i++) cpu_step();
      break;
    case 1:
      while (zel_mach->cpu.cycles < end) cpu_block_interp();
      break;
    case 2:
    case 4:
      for (u64 i = 0; i < steps; i++) {
        cpu_step();
        hw_tick();
      }
      break;
    default:
      while (zel_mach->cpu.cycles < end) {
        cpu_run();
        hw_tick();
      }
  }
  auto t1 = std::chrono::steady_clock::now();
  double instr = (double)(zel_mach->cpu.cycles / (u64)cpu_cyc);
  return instr / std::chrono::duration<double, std::micro>(t1 - t0).count();
}

int main() {
  u64 n = 100000000;
  // BENCH_CPU_WAY=k: only that way, once, for a profiler (BENCH_CPU_STEPS
  // instructions).
  if (const char *way = getenv("BENCH_CPU_WAY")) {
    if (const char *steps = getenv("BENCH_CPU_STEPS")) n = strtoull(steps, nullptr, 10);
    printf("way %d: %.1f million instructions/s\n", atoi(way), mips(atoi(way), n));
    return 0;
  }
  printf("interpreter, single steps  %7.1f million instructions/s\n", mips(0, n));
  printf("interpreter, blocks        %7.1f million instructions/s\n", mips(1, n));
  double steps = 0, runs = 0;
  for (int rep = 0; rep < 3; rep++) {  // interleaved, best of three
    steps = std::max(steps, mips(2, n));
    runs = std::max(runs, mips(3, n));
  }
  printf("as the frame loop runs them: steps and ticks %.1f, runs of blocks and ticks %.1f million instructions/s\n",
         steps, runs);
  printf("  ROW block interpreter vs interpreter on this loop: %.2fx faster (goal >= 1.5)\n", runs / steps);
  double spin_steps = 0, spin_runs = 0;
  for (int rep = 0; rep < 3; rep++) {
    spin_steps = std::max(spin_steps, mips(4, n / 2));
    spin_runs = std::max(spin_runs, mips(5, n / 2));
  }
  printf("two-instruction spin loop: steps and ticks %.1f, runs of blocks and ticks %.1f million instructions/s\n",
         spin_steps, spin_runs);
  printf("  ROW spin, block interpreter vs interpreter: %.2fx (goal >= 1)\n", spin_runs / spin_steps);
  return 0;
}
