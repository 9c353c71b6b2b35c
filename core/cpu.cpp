// The R3000A interpreter: one instruction per step with the console's load
// and branch delays, exception and interrupt entry, and the block
// interpreter that the dispatcher falls back on.
#include "core/cpu.h"

#include <cstring>

#include "core/machine.h"
#include "core/rc.h"
#include "core/recomp.h"
#include "graphics/gte.h"

int cpu_exc_taken;
u32 cpu_n_irq;
u32 cpu_dly_reg, cpu_dly_val;

void cpu_irq_raise(int line) { zel_mach->i_stat |= 1u << line; }

static inline void refresh_ip2(Cpu &c) {
  if (zel_mach->i_stat & zel_mach->i_mask)
    c.cop0[COP0_CAUSE] |= 0x400;
  else
    c.cop0[COP0_CAUSE] &= ~0x400u;
}

int cpu_irq_pending(void) {
  Cpu &c = zel_mach->cpu;
  refresh_ip2(c);
  return (c.cop0[COP0_SR] & 1) && (c.cop0[COP0_CAUSE] & c.cop0[COP0_SR] & 0xFF00);
}

void cpu_exception(int code, int in_delay) {
  Cpu &c = zel_mach->cpu;
  cpu_exc_taken = 1;
  u32 sr = c.cop0[COP0_SR];
  c.cop0[COP0_SR] = (sr & ~0x3Fu) | ((sr & 0xF) << 2);
  u32 cause = c.cop0[COP0_CAUSE] & ~0x8000007Cu;
  cause |= (u32)code << 2;
  if (in_delay) cause |= 0x80000000u;
  c.cop0[COP0_CAUSE] = cause;
  c.cop0[COP0_EPC] = in_delay ? c.cur_pc - 4 : c.cur_pc;
  c.pc = (sr & 0x400000) ? 0xBFC00180 : 0x80000080;
  c.next_pc = c.pc + 4;
}

void cpu_reset(void) {
  Cpu &c = zel_mach->cpu;
  memset(&c, 0, sizeof c);
  c.pc = 0xBFC00000;
  c.next_pc = 0xBFC00004;
  c.cop0[COP0_PRID] = 2;
  c.cop0[COP0_SR] = 0x00400000;
  cpu_dly_reg = cpu_dly_val = 0;
}

u32 *rc_code_ptr(u32 addr) {
  u32 p = addr & bus_seg_mask[addr >> 29];
  if (p < 0x00800000) return (u32 *)(zel_mach->ram + (p & 0x1FFFFC));
  if ((p & ~0x7FFFFu) == 0x1FC00000) return (u32 *)(zel_mach->bios + (p & 0x7FFFC));
  return nullptr;
}

// RAM inline, everything else through the bus. Callers have checked
// alignment, so a RAM access never crosses the end.
static inline u32 ld32(u32 a) {
  u32 p = a & bus_seg_mask[a >> 29];
  if (p < 0x00800000) {
    u32 v;
    memcpy(&v, zel_mach->ram + (p & 0x1FFFFF), 4);
    return v;
  }
  return mem_read32(a);
}
static inline u32 ld16(u32 a) {
  u32 p = a & bus_seg_mask[a >> 29];
  if (p < 0x00800000) {
    u16 v;
    memcpy(&v, zel_mach->ram + (p & 0x1FFFFF), 2);
    return v;
  }
  return mem_read16(a);
}
static inline u32 ld8(u32 a) {
  u32 p = a & bus_seg_mask[a >> 29];
  if (p < 0x00800000) return zel_mach->ram[p & 0x1FFFFF];
  return mem_read8(a);
}
static inline void st32(const Cpu &c, u32 a, u32 v) {
  u32 p = a & bus_seg_mask[a >> 29];
  if (p < 0x00800000 && !(c.cop0[COP0_SR] & 0x10000)) {
    memcpy(zel_mach->ram + (p & 0x1FFFFF), &v, 4);
    RC_WGEN_BUMP(p & 0x1FFFFF);
  } else
    mem_write32(a, v);
}
static inline void st16(const Cpu &c, u32 a, u32 v) {
  u32 p = a & bus_seg_mask[a >> 29];
  if (p < 0x00800000 && !(c.cop0[COP0_SR] & 0x10000)) {
    u16 h = (u16)v;
    memcpy(zel_mach->ram + (p & 0x1FFFFF), &h, 2);
    RC_WGEN_BUMP(p & 0x1FFFFF);
  } else {
    mem_write16(a, (u16)v);
  }
}
static inline void st8(const Cpu &c, u32 a, u32 v) {
  u32 p = a & bus_seg_mask[a >> 29];
  if (p < 0x00800000 && !(c.cop0[COP0_SR] & 0x10000)) {
    zel_mach->ram[p & 0x1FFFFF] = (u8)v;
    RC_WGEN_BUMP(p & 0x1FFFFF);
  } else
    mem_write8(a, (u8)v);
}

static inline u32 fetch(u32 pc) {
  u32 *w = rc_code_ptr(pc);
  return w ? *w : mem_read32(pc);
}

static inline void commit_load(Cpu &c) {
  if (c.load_reg) {
    c.r[c.load_reg] = c.load_val;
    c.load_reg = 0;
  }
}

// The multiply and divide unit, shared by single steps and straight runs.
// Division by zero and the one overflowing quotient give the console's
// answers instead of trapping on the host.
static inline void md_mult(Cpu &c, u32 vs, u32 vt) {
  s64 m = (s64)(s32)vs * (s64)(s32)vt;
  c.lo = (u32)m;
  c.hi = (u32)((u64)m >> 32);
}
static inline void md_multu(Cpu &c, u32 vs, u32 vt) {
  u64 m = (u64)vs * vt;
  c.lo = (u32)m;
  c.hi = (u32)(m >> 32);
}
static inline void md_div(Cpu &c, u32 vs, u32 vt) {
  if (vt == 0) {
    c.hi = vs;
    c.lo = (s32)vs < 0 ? 1u : 0xFFFFFFFFu;
  } else if (vs == 0x80000000u && vt == 0xFFFFFFFFu) {
    c.hi = 0;
    c.lo = 0x80000000u;
  } else {
    c.lo = (u32)((s32)vs / (s32)vt);
    c.hi = (u32)((s32)vs % (s32)vt);
  }
}
static inline void md_divu(Cpu &c, u32 vs, u32 vt) {
  if (vt == 0) {
    c.hi = vs;
    c.lo = 0xFFFFFFFFu;
  } else {
    c.lo = vs / vt;
    c.hi = vs % vt;
  }
}

static inline void delay_load(u32 reg, u32 v) {
  if (reg) {
    cpu_dly_reg = reg;
    cpu_dly_val = v;
  }
}

// The steps of one instruction, each folded into step_at: a call per
// instruction would cost the interpreter more than the step itself.
#define STEP_INLINE __attribute__((always_inline)) static inline

// An interrupt due before the instruction at pc: taken (1) with the load in
// flight committed.
STEP_INLINE int take_irq(Cpu &c) {
  refresh_ip2(c);
  u32 sr = c.cop0[COP0_SR];
  if (!((sr & 1) && (c.cop0[COP0_CAUSE] & sr & 0xFF00))) return 0;
  // The console runs a GTE command even when the interrupt is taken before
  // it; the firmware's handler then steps over it.
  u32 w = fetch(c.pc & ~3u);
  if ((w & 0xFE000000) == 0x4A000000) gte_command(w);
  commit_load(c);
  cpu_exception(0, (int)c.in_delay);
  cpu_n_irq++;
  c.in_delay = 0;
  return 1;
}

// A taken branch: its target after the delay slot.
STEP_INLINE void branch_to(Cpu &c, u32 target) {
  c.next_pc = target;
  c.branch_pending = 1;
}

// Op 0: shifts, jumps through a register, system calls, HI and LO,
// multiplies and divides, register arithmetic (vs and vt read before the
// load in flight landed).
STEP_INLINE void exec_special(Cpu &c, u32 w, u32 pc, u32 vs, u32 vt) {
  u32 *r = c.r;
  const u32 rd = (w >> 11) & 31;
  switch (w & 0x3F) {
    case 0x00: r[rd] = vt << ((w >> 6) & 31); break;
    case 0x02: r[rd] = vt >> ((w >> 6) & 31); break;
    case 0x03: r[rd] = (u32)((s32)vt >> ((w >> 6) & 31)); break;
    case 0x04: r[rd] = vt << (vs & 31); break;
    case 0x06: r[rd] = vt >> (vs & 31); break;
    case 0x07: r[rd] = (u32)((s32)vt >> (vs & 31)); break;
    case 0x08: branch_to(c, vs); break;
    case 0x09:
      r[rd] = pc + 8;
      branch_to(c, vs);
      break;
    case 0x0C: cpu_exception(8, (int)c.in_delay); break;
    case 0x0D: cpu_exception(9, (int)c.in_delay); break;
    case 0x10: r[rd] = c.hi; break;
    case 0x11: c.hi = vs; break;
    case 0x12: r[rd] = c.lo; break;
    case 0x13: c.lo = vs; break;
    case 0x18: md_mult(c, vs, vt); break;
    case 0x19: md_multu(c, vs, vt); break;
    case 0x1A: md_div(c, vs, vt); break;
    case 0x1B: md_divu(c, vs, vt); break;
    case 0x20: {
      s32 s;
      if (__builtin_add_overflow((s32)vs, (s32)vt, &s))
        cpu_exception(12, (int)c.in_delay);
      else
        r[rd] = (u32)s;
      break;
    }
    case 0x21: r[rd] = vs + vt; break;
    case 0x22: {
      s32 s;
      if (__builtin_sub_overflow((s32)vs, (s32)vt, &s))
        cpu_exception(12, (int)c.in_delay);
      else
        r[rd] = (u32)s;
      break;
    }
    case 0x23: r[rd] = vs - vt; break;
    case 0x24: r[rd] = vs & vt; break;
    case 0x25: r[rd] = vs | vt; break;
    case 0x26: r[rd] = vs ^ vt; break;
    case 0x27: r[rd] = ~(vs | vt); break;
    case 0x2A: r[rd] = (s32)vs < (s32)vt; break;
    case 0x2B: r[rd] = vs < vt; break;
    default: cpu_exception(10, (int)c.in_delay); break;
  }
}

// Op 16, coprocessor 0: moves from and to its registers, and the return
// from an exception.
STEP_INLINE void exec_cop0(Cpu &c, u32 w, u32 vt) {
  const u32 rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31;
  switch (rs) {
    case 0x00: delay_load(rt, c.cop0[rd]); break;
    case 0x04:
      if (rd == COP0_CAUSE)
        c.cop0[COP0_CAUSE] = (c.cop0[COP0_CAUSE] & ~0x300u) | (vt & 0x300);
      else
        c.cop0[rd] = vt;
      break;
    case 0x10:
      if ((w & 0x3F) == 0x10) {
        u32 sr = c.cop0[COP0_SR];
        c.cop0[COP0_SR] = (sr & ~0xFu) | ((sr >> 2) & 0xF);
      }
      break;
    default: break;
  }
}

// Op 18, coprocessor 2, the GTE: a command, or a move from or to its data
// and control registers.
STEP_INLINE void exec_cop2(u32 w, u32 vt) {
  const u32 rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31;
  if (w & (1u << 25)) {
    gte_command(w);
    return;
  }
  switch (rs) {
    case 0x00: delay_load(rt, gte_read_data((int)rd)); break;
    case 0x02: delay_load(rt, gte_read_ctrl((int)rd)); break;
    case 0x04: gte_write_data((int)rd, vt); break;
    case 0x06: gte_write_ctrl((int)rd, vt); break;
    default: break;
  }
}

// An address error on an access at a (code 4 a load, 5 a store).
STEP_INLINE void address_error(Cpu &c, u32 a, int code) {
  c.cop0[COP0_BADVADDR] = a;
  cpu_exception(code, (int)c.in_delay);
}

// Loads (ops 0x20 to 0x26) at a, into rt once the next instruction has read
// its operands; LWL and LWR merge into rt's value after the previous load's
// commit.
STEP_INLINE void exec_load(Cpu &c, u32 op, u32 rt, u32 a) {
  switch (op) {
    case 0x20: delay_load(rt, (u32)(s32)(s8)ld8(a)); break;
    case 0x21:
      if (a & 1)
        address_error(c, a, 4);
      else
        delay_load(rt, (u32)(s32)(s16)ld16(a));
      break;
    case 0x22: {  // LWL
      u32 sh = (a & 3) * 8;
      u32 m = ld32(a & ~3u);
      delay_load(rt, (c.r[rt] & (0x00FFFFFFu >> sh)) | (m << (24 - sh)));
      break;
    }
    case 0x23:
      if (a & 3)
        address_error(c, a, 4);
      else
        delay_load(rt, ld32(a));
      break;
    case 0x24: delay_load(rt, ld8(a)); break;
    case 0x25:
      if (a & 1)
        address_error(c, a, 4);
      else
        delay_load(rt, ld16(a));
      break;
    case 0x26: {  // LWR
      u32 sh = (a & 3) * 8;
      u32 m = ld32(a & ~3u);
      delay_load(rt, (c.r[rt] & ~(0xFFFFFFFFu >> sh)) | (m >> sh));
      break;
    }
  }
}

// Stores (ops 0x28 to 0x2E) of vt at a.
STEP_INLINE void exec_store(Cpu &c, u32 op, u32 vt, u32 a) {
  switch (op) {
    case 0x28: st8(c, a, vt); break;
    case 0x29:
      if (a & 1)
        address_error(c, a, 5);
      else
        st16(c, a, vt);
      break;
    case 0x2A: {  // SWL: the bytes from the aligned word's start up to a
      u32 k = a & 3, base = a & ~3u;
      u32 p = base & bus_seg_mask[base >> 29];
      if (p < 0x00800000 && !(c.cop0[COP0_SR] & 0x10000)) {
        u32 m = ld32(base), sh = k * 8;
        st32(c, base, (m & ~(0xFFFFFFFFu >> (24 - sh))) | (vt >> (24 - sh)));
      } else {
        for (u32 i = 0; i <= k; i++) mem_write8(base + i, (u8)(vt >> (8 * (3 - k + i))));
      }
      break;
    }
    case 0x2B:
      if (a & 3)
        address_error(c, a, 5);
      else
        st32(c, a, vt);
      break;
    case 0x2E: {  // SWR: the bytes from a up to the aligned word's end
      u32 k = a & 3, base = a & ~3u;
      u32 p = base & bus_seg_mask[base >> 29];
      if (p < 0x00800000 && !(c.cop0[COP0_SR] & 0x10000)) {
        u32 m = ld32(base), sh = k * 8;
        st32(c, base, (m & ~(0xFFFFFFFFu << sh)) | (vt << sh));
      } else {
        for (u32 i = k; i < 4; i++) mem_write8(base + i, (u8)(vt >> (8 * (i - k))));
      }
      break;
    }
  }
}

// One instruction. wp, when not null, is the host address of the word at pc
// (the caller found it already), saving the address decode of the fetch.
template <bool CHECK_IRQ>
STEP_INLINE void step_at(const u32 *wp) {
  Cpu &c = zel_mach->cpu;
  c.cur_pc = c.pc;
  c.in_delay = c.branch_pending;
  c.branch_pending = 0;
  if (CHECK_IRQ && take_irq(c)) return;
  if (c.pc & 3) {
    address_error(c, c.pc, 4);
    return;
  }
  const u32 w = wp ? *wp : fetch(c.pc);
  const u32 pc = c.cur_pc;
  c.pc = c.next_pc;
  c.next_pc += 4;
  c.cycles += (u64)cpu_cyc;
  cpu_dly_reg = 0;

  const u32 rs = (w >> 21) & 31, rt = (w >> 16) & 31;
  const u32 vs = c.r[rs], vt = c.r[rt];
  commit_load(c);
  const u32 imm = (u32)(s32)(s16)w;  // sign-extended immediate
  const u32 immu = w & 0xFFFF;
  u32 *r = c.r;

  switch (w >> 26) {
    case 0x00: exec_special(c, w, pc, vs, vt); break;
    case 0x01: {
      // Bit 0 of rt picks BGEZ over BLTZ; rt 16/17 (bits 1-3 clear) link.
      int taken = (rt & 1) ? (s32)vs >= 0 : (s32)vs < 0;
      if ((rt & 0x1E) == 0x10) r[31] = pc + 8;
      if (taken) branch_to(c, pc + 4 + (imm << 2));
      break;
    }
    case 0x02: branch_to(c, ((pc + 4) & 0xF0000000) | ((w & 0x03FFFFFF) << 2)); break;
    case 0x03:
      r[31] = pc + 8;
      branch_to(c, ((pc + 4) & 0xF0000000) | ((w & 0x03FFFFFF) << 2));
      break;
    case 0x04:
      if (vs == vt) branch_to(c, pc + 4 + (imm << 2));
      break;
    case 0x05:
      if (vs != vt) branch_to(c, pc + 4 + (imm << 2));
      break;
    case 0x06:
      if ((s32)vs <= 0) branch_to(c, pc + 4 + (imm << 2));
      break;
    case 0x07:
      if ((s32)vs > 0) branch_to(c, pc + 4 + (imm << 2));
      break;
    case 0x08: {
      s32 s;
      if (__builtin_add_overflow((s32)vs, (s32)imm, &s))
        cpu_exception(12, (int)c.in_delay);
      else
        r[rt] = (u32)s;
      break;
    }
    case 0x09: r[rt] = vs + imm; break;
    case 0x0A: r[rt] = (s32)vs < (s32)imm; break;
    case 0x0B: r[rt] = vs < imm; break;
    case 0x0C: r[rt] = vs & immu; break;
    case 0x0D: r[rt] = vs | immu; break;
    case 0x0E: r[rt] = vs ^ immu; break;
    case 0x0F: r[rt] = immu << 16; break;
    case 0x10: exec_cop0(c, w, vt); break;
    case 0x12: exec_cop2(w, vt); break;
    // Each with its own op, so that the step's switch folds away.
    case 0x20: exec_load(c, 0x20, rt, vs + imm); break;
    case 0x21: exec_load(c, 0x21, rt, vs + imm); break;
    case 0x22: exec_load(c, 0x22, rt, vs + imm); break;
    case 0x23: exec_load(c, 0x23, rt, vs + imm); break;
    case 0x24: exec_load(c, 0x24, rt, vs + imm); break;
    case 0x25: exec_load(c, 0x25, rt, vs + imm); break;
    case 0x26: exec_load(c, 0x26, rt, vs + imm); break;
    case 0x28: exec_store(c, 0x28, vt, vs + imm); break;
    case 0x29: exec_store(c, 0x29, vt, vs + imm); break;
    case 0x2A: exec_store(c, 0x2A, vt, vs + imm); break;
    case 0x2B: exec_store(c, 0x2B, vt, vs + imm); break;
    case 0x2E: exec_store(c, 0x2E, vt, vs + imm); break;
    case 0x32: {  // LWC2
      u32 a = vs + imm;
      gte_write_data((int)rt, mem_read32(a));
      gte_vsrc((int)rt, a);
      break;
    }
    case 0x3A: mem_write32(vs + imm, gte_read_data((int)rt)); break;
    default: cpu_exception(10, (int)c.in_delay); break;
  }
  r[0] = 0;
  c.load_reg = cpu_dly_reg;
  c.load_val = cpu_dly_val;
}
#undef STEP_INLINE

void cpu_single_step(int check_irq) {
  if (check_irq)
    step_at<true>(nullptr);
  else
    step_at<false>(nullptr);
}

void cpu_step(void) { step_at<true>(nullptr); }

int rc_is_branch(u32 w) {
  u32 op = w >> 26;
  if (op >= 1 && op <= 7) return 1;
  return op == 0 && ((w & 0x3F) == 8 || (w & 0x3F) == 9);
}

int rc_is_term(u32 w) {
  u32 op = w >> 26;
  if (op == 0x10) return ((w >> 21) & 31) != 0;
  return op == 0 && ((w & 0x3F) == 12 || (w & 0x3F) == 13);
}

// The load delay as a block walk carries it: the pending load (reg 0: none)
// and the last value any load issued (dly_val), which a step leaves in
// load_val even when no load is pending.
struct Pending {
  u32 reg, val, dly;
};

// What quick_step did.
enum { QUICK_NO, QUICK_DONE, QUICK_BRANCH };

// One instruction's fields and operands as quick_step reads them, and what
// its steps give back: the register a load writes after its delay (0 none),
// the value in ld.dly, and a branch's outcome.
struct QuickOp {
  u32 w, pc, rt, rd, vs, vt, imm;
  u32 dreg;
  int done;
  int *taken;
  u32 *target;
};

#define QUICK_INLINE __attribute__((always_inline)) static inline

QUICK_INLINE void quick_jump(QuickOp &q, int t, u32 to) {
  q.done = QUICK_BRANCH;
  *q.taken = t;
  *q.target = to;
}

// RAM offset of guest address a; 0 when it is not RAM.
QUICK_INLINE int quick_ram(u32 a, u32 &o) {
  u32 p = a & bus_seg_mask[a >> 29];
  o = p & 0x1FFFFF;
  return p < 0x00800000;
}

// The steps below give 0 for what the full step must run, with nothing
// changed.

// Opcode 0: shifts, jumps through a register, hi/lo, multiply and divide, ALU.
QUICK_INLINE int quick_special(Cpu &c, QuickOp &q) {
  u32 *r = c.r;
  const u32 vs = q.vs, vt = q.vt, rd = q.rd, w = q.w;
  switch (w & 0x3F) {
    case 0x00: r[rd] = vt << ((w >> 6) & 31); break;
    case 0x02: r[rd] = vt >> ((w >> 6) & 31); break;
    case 0x03: r[rd] = (u32)((s32)vt >> ((w >> 6) & 31)); break;
    case 0x04: r[rd] = vt << (vs & 31); break;
    case 0x06: r[rd] = vt >> (vs & 31); break;
    case 0x07: r[rd] = (u32)((s32)vt >> (vs & 31)); break;
    case 0x09: r[rd] = q.pc + 8; [[fallthrough]];
    case 0x08: quick_jump(q, 1, vs); break;
    case 0x10: r[rd] = c.hi; break;
    case 0x11: c.hi = vs; break;
    case 0x12: r[rd] = c.lo; break;
    case 0x13: c.lo = vs; break;
    case 0x18: md_mult(c, vs, vt); break;
    case 0x19: md_multu(c, vs, vt); break;
    case 0x1A: md_div(c, vs, vt); break;
    case 0x1B: md_divu(c, vs, vt); break;
    case 0x20: {
      s32 v;
      if (__builtin_add_overflow((s32)vs, (s32)vt, &v)) return 0;
      r[rd] = (u32)v;
      break;
    }
    case 0x21: r[rd] = vs + vt; break;
    case 0x22: {
      s32 v;
      if (__builtin_sub_overflow((s32)vs, (s32)vt, &v)) return 0;
      r[rd] = (u32)v;
      break;
    }
    case 0x23: r[rd] = vs - vt; break;
    case 0x24: r[rd] = vs & vt; break;
    case 0x25: r[rd] = vs | vt; break;
    case 0x26: r[rd] = vs ^ vt; break;
    case 0x27: r[rd] = ~(vs | vt); break;
    case 0x2A: r[rd] = (s32)vs < (s32)vt; break;
    case 0x2B: r[rd] = vs < vt; break;
    default: return 0;
  }
  return 1;
}

// Opcodes 1-15: branches, jumps and the ALU with an immediate.
QUICK_INLINE int quick_immediate(Cpu &c, QuickOp &q) {
  u32 *r = c.r;
  const u32 vs = q.vs, vt = q.vt, rt = q.rt, imm = q.imm, w = q.w, pc = q.pc;
  switch (w >> 26) {
    case 0x01:
      // Bit 0 of rt picks BGEZ over BLTZ; rt 16/17 (bits 1-3 clear) link.
      if ((rt & 0x1E) == 0x10) r[31] = pc + 8;
      quick_jump(q, (rt & 1) ? (s32)vs >= 0 : (s32)vs < 0, pc + 4 + (imm << 2));
      break;
    case 0x03: r[31] = pc + 8; [[fallthrough]];
    case 0x02: quick_jump(q, 1, ((pc + 4) & 0xF0000000) | ((w & 0x03FFFFFF) << 2)); break;
    case 0x04: quick_jump(q, vs == vt, pc + 4 + (imm << 2)); break;
    case 0x05: quick_jump(q, vs != vt, pc + 4 + (imm << 2)); break;
    case 0x06: quick_jump(q, (s32)vs <= 0, pc + 4 + (imm << 2)); break;
    case 0x07: quick_jump(q, (s32)vs > 0, pc + 4 + (imm << 2)); break;
    case 0x08: {
      s32 v;
      if (__builtin_add_overflow((s32)vs, (s32)imm, &v)) return 0;
      r[rt] = (u32)v;
      break;
    }
    case 0x09: r[rt] = vs + imm; break;
    case 0x0A: r[rt] = (s32)vs < (s32)imm; break;
    case 0x0B: r[rt] = vs < imm; break;
    case 0x0C: r[rt] = vs & (w & 0xFFFF); break;
    case 0x0D: r[rt] = vs | (w & 0xFFFF); break;
    case 0x0E: r[rt] = vs ^ (w & 0xFFFF); break;
    case 0x0F: r[rt] = w << 16; break;
    default: return 0;
  }
  return 1;
}

// Loads that hit RAM. The value waits in ld.dly for its delay slot; LWL and
// LWR merge into the register as the pending load left it.
QUICK_INLINE int quick_load(const Cpu &c, const u8 *mem, Pending &ld, QuickOp &q) {
  const u32 a = q.vs + q.imm, sh = (a & 3) * 8;
  u32 off, v;
  switch (q.w >> 26) {
    case 0x20:  // LB
      if (!quick_ram(a, off)) return 0;
      v = (u32)(s32)(s8)mem[off];
      break;
    case 0x21: {  // LH
      if ((a & 1) || !quick_ram(a, off)) return 0;
      u16 h;
      memcpy(&h, mem + off, 2);
      v = (u32)(s32)(s16)h;
      break;
    }
    case 0x22: {  // LWL
      u32 m;
      if (!quick_ram(a & ~3u, off)) return 0;
      memcpy(&m, mem + off, 4);
      v = (c.r[q.rt] & (0x00FFFFFFu >> sh)) | (m << (24 - sh));
      break;
    }
    case 0x23:  // LW
      if ((a & 3) || !quick_ram(a, off)) return 0;
      memcpy(&v, mem + off, 4);
      break;
    case 0x24:  // LBU
      if (!quick_ram(a, off)) return 0;
      v = mem[off];
      break;
    case 0x25: {  // LHU
      if ((a & 1) || !quick_ram(a, off)) return 0;
      u16 h;
      memcpy(&h, mem + off, 2);
      v = h;
      break;
    }
    case 0x26: {  // LWR
      u32 m;
      if (!quick_ram(a & ~3u, off)) return 0;
      memcpy(&m, mem + off, 4);
      v = (c.r[q.rt] & ~(0xFFFFFFFFu >> sh)) | (m >> sh);
      break;
    }
    default: return 0;
  }
  if (q.rt) {
    q.dreg = q.rt;
    ld.dly = v;
  }
  return 1;
}

// Stores that hit RAM with the cache not isolated.
QUICK_INLINE int quick_store(const Cpu &c, u8 *mem, const QuickOp &q) {
  const u32 a = q.vs + q.imm;
  u32 off;
  const int size = (q.w >> 26) == 0x28 ? 1 : (q.w >> 26) == 0x29 ? 2 : (q.w >> 26) == 0x2B ? 4 : 0;
  if (!size || (a & (u32)(size - 1)) || !quick_ram(a, off) || (c.cop0[COP0_SR] & 0x10000)) return 0;
  if (size == 1) mem[off] = (u8)q.vt;
  else if (size == 2) {
    u16 h = (u16)q.vt;
    memcpy(mem + off, &h, 2);
  } else memcpy(mem + off, &q.vt, 4);
  RC_WGEN_BUMP(off);
  return 1;
}

// The instruction w at pc as step_at runs it, for the work that stays in RAM
// and raises nothing: ALU, multiply and divide, branches and jumps, loads and
// stores that hit RAM. Anything else (an exception due, the bus, the
// coprocessors, system calls) gives QUICK_NO with nothing changed, for the
// full step. The sequencing (pc, cycles) is the caller's; a branch or jump
// gives QUICK_BRANCH with *target set when it is taken (else *taken 0).
QUICK_INLINE int quick_step(Cpu &c, u8 *mem, u32 w, u32 pc, Pending &ld, int *taken, u32 *target) {
  u32 *r = c.r;
  const u32 rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31;
  QuickOp q = {w, pc, rt, rd, r[rs], r[rt], (u32)(s32)(s16)w, 0, QUICK_DONE, taken, target};
  // The pending load lands after the operands were read; falling back to the
  // full step puts the register back.
  const u32 lr = ld.reg, kept = r[lr];
  if (lr) r[lr] = ld.val;
  const u32 op = w >> 26;
  const int ok = op == 0      ? quick_special(c, q)
                 : op < 0x10  ? quick_immediate(c, q)
                 : op < 0x20  ? 0
                 : op < 0x28  ? quick_load(c, mem, ld, q)
                              : quick_store(c, mem, q);
  if (!ok) {
    r[lr] = kept;
    return QUICK_NO;
  }
  r[0] = 0;
  ld.reg = q.dreg;
  ld.val = ld.dly;
  return q.done;
}

// The full step, kept out of line so that the walk below keeps its state in
// registers.
template <bool CHECK_IRQ>
__attribute__((noinline)) static void full_step(const u32 *wp) {
  step_at<CHECK_IRQ>(wp);
}

// The rest of a block one full step at a time, n instructions in (the last
// of them a branch or jump when `branch`).
static void full_steps(int n, int branch) {
  Cpu &c = zel_mach->cpu;
  for (;; n++) {
    // A branch or jump as the 64th still brings its delay slot in.
    if (n >= 64 && !branch) return;
    const u32 pc = c.pc;
    const u32 *cp = rc_code_ptr(pc);
    const u32 w = cp ? *cp : 0;
    full_step<false>((pc & 3) ? nullptr : cp);
    if (cpu_exc_taken || branch || !cp || rc_is_term(w)) return;
    branch = rc_is_branch(w);
  }
}

// One block from pc. Entered in sequence (no delay slot due, an aligned pc
// in RAM or BIOS), the straight run of words up to the branch is walked with
// the load delay in locals and pc and cycles implied by the position; then
// the branch and its delay slot. Only what quick_step leaves (faults, the bus,
// the coprocessors) takes the full step, and an unusual entry takes it all
// the way.
template <bool CHECK_IRQ>
static void block_interp(void) {
  Cpu &c = zel_mach->cpu;
  cpu_exc_taken = 0;
  if (!rc_atomic && c.cycles > rc_blk_at) rc_blk_at = c.cycles;
  if (CHECK_IRQ) {
    refresh_ip2(c);
    u32 sr = c.cop0[COP0_SR];
    if ((sr & 1) && (c.cop0[COP0_CAUSE] & sr & 0xFF00)) {
      full_step<true>(nullptr);  // takes the interrupt: the block ends there
      return;
    }
  }
  const u32 pc0 = c.pc;
  // Where pc0 lies in RAM or BIOS, and the words from there to the region's end.
  const u32 *cp0 = nullptr;
  u32 room = 0;
  const u32 p0 = pc0 & bus_seg_mask[pc0 >> 29];
  if (p0 < 0x00800000) {
    cp0 = (const u32 *)(zel_mach->ram + (p0 & 0x1FFFFC));
    room = (0x200000 - (p0 & 0x1FFFFC)) / 4;
  } else if ((p0 & ~0x7FFFFu) == 0x1FC00000) {
    cp0 = (const u32 *)(zel_mach->bios + (p0 & 0x7FFFC));
    room = (0x80000 - (p0 & 0x7FFFC)) / 4;
  }
  if (!cp0 || c.branch_pending || (pc0 & 3) || c.next_pc != pc0 + 4) {
    full_steps(0, 0);
    return;
  }
  u8 *const mem = zel_mach->ram;
  const u32 *const end = cp0 + (room < 64 ? room : 64);
  const u32 *cp = cp0, *base = cp0;  // cycles are charged up to base
  Pending ld = {c.load_reg, c.load_val, cpu_dly_val};
  int taken = 0;
  u32 target = 0;
  // The state after the words from base up to cp ran in sequence.
  auto sync = [&] {
    const u32 pc = pc0 + 4 * (u32)(cp - cp0);
    c.cycles += (u64)(cp - base) * (u64)cpu_cyc;
    base = cp;
    c.pc = pc;
    c.next_pc = pc + 4;
    if (cp != cp0) {
      c.cur_pc = pc - 4;
      c.in_delay = 0;
    }
    c.load_reg = ld.reg;
    c.load_val = ld.val;
    cpu_dly_reg = ld.reg;
    cpu_dly_val = ld.dly;
  };
  for (;; cp++) {
    if (cp == end) {
      sync();
      // 64 words in a row end the block; the region's end goes on word by word.
      if (cp - cp0 < 64) full_steps((int)(cp - cp0), 0);
      return;
    }
    const u32 w = *cp;
    const u32 pc = pc0 + 4 * (u32)(cp - cp0);
    int q = quick_step(c, mem, w, pc, ld, &taken, &target);
    if (q == QUICK_DONE) continue;
    if (q == QUICK_BRANCH) break;
    sync();
    full_step<false>(cp);
    if (cpu_exc_taken || rc_is_term(w)) return;
    ld = {c.load_reg, c.load_val, cpu_dly_val};
    base = cp + 1;
  }
  // The branch at cp ran; its delay slot follows, in sequence or not.
  cp++;
  const u32 pc = pc0 + 4 * (u32)(cp - cp0);
  const u32 *sp = (u32)(cp - cp0) < room ? cp : rc_code_ptr(pc);
  if (sp) {
    const u32 w = *sp;
    int t2;
    u32 to2;
    if (!rc_is_branch(w) && quick_step(c, mem, w, pc, ld, &t2, &to2) == QUICK_DONE) {
      c.cycles += (u64)(cp + 1 - base) * (u64)cpu_cyc;
      c.cur_pc = pc;
      c.in_delay = (u32)taken;
      c.branch_pending = 0;
      c.pc = taken ? target : pc + 4;
      c.next_pc = c.pc + 4;
      c.load_reg = ld.reg;
      c.load_val = ld.val;
      cpu_dly_reg = ld.reg;
      cpu_dly_val = ld.dly;
      return;
    }
  }
  sync();
  c.branch_pending = taken;
  if (taken) c.next_pc = target;
  full_step<false>(sp);
}

void cpu_block_interp(void) {
  if (rc_atomic)
    block_interp<false>();
  else
    block_interp<true>();
}

void cpu_block_interp_quiet(void) { block_interp<false>(); }

void cpu_state(StateFn fn) {
  fn(&cpu_dly_reg, 4);
  fn(&cpu_dly_val, 4);
}
