/* Processor checks. Verdicts: ZEL_VERDICTS[0] = checks made, [1] = failures,
   then up to 80 failures as (check id, got, expected) triples. main returns
   the failure count. Check ids are the line numbers of this file. */
#include "zel_guest.h"

/* Runs groups of processor instructions on chosen operands and compares registers, memory and
   exception state with fixed expected values. All comparisons go through one function, which
   counts them and records failures in the verdict words; the totals are written only after the
   last group. The groups from loads onward share one small buffer and set the words they need
   themselves. The exception group also depends on a hook being installed first, and removes it
   before testing the boot ROM's own handler. */
typedef unsigned int u32;

static u32 nchecks, nfail;

static void check(u32 id, u32 got, u32 want) {
  nchecks++;
  if (got == want) return;
  /* Only the first 80 failures get a triple, the last of them in words 239 to 241; later ones
     still count, so the total stays exact. */
  if (nfail < 80) {
    ZEL_VERDICTS[2 + 3 * nfail] = id;
    ZEL_VERDICTS[3 + 3 * nfail] = got;
    ZEL_VERDICTS[4 + 3 * nfail] = want;
  }
  nfail++;
}
#define CHECK(got, want) check(__LINE__, (got), (want))

/* Operands through volatile so the compiler cannot fold the operations. */
static volatile u32 va, vb;
/* The operands are stored and read back through volatile variables, so the instruction always gets
   its inputs in registers at run time. */
#define OP(ins, a, b) ({ u32 r_; va = (a); vb = (b); \
  __asm__ volatile(ins " %0, %1, %2" : "=r"(r_) : "r"(va), "r"(vb)); r_; })
/* The immediate is pasted into the instruction text, so it must be a literal, not a variable. */
#define OPI(ins, a, imm) ({ u32 r_; va = (a); \
  __asm__ volatile(ins " %0, %1, " #imm : "=r"(r_) : "r"(va)); r_; })

static void alu(void) {
  CHECK(OP("addu", 0xFFFFFFFF, 2), 1);
  CHECK(OP("subu", 1, 2), 0xFFFFFFFF);
  /* This sum and the sub below stop exactly at the signed limits, where no overflow trap is due;
     the trapping cases are in exceptions(). */
  CHECK(OP("add", 0x7FFFFFFE, 1), 0x7FFFFFFF);
  CHECK(OP("sub", 0x80000001, 1), 0x80000000);
  CHECK(OP("and", 0xF0F0FF00, 0x0FF0F0F0), 0x00F0F000);
  CHECK(OP("or", 0xF0F0FF00, 0x0FF0F0F0), 0xFFF0FFF0);
  CHECK(OP("xor", 0xF0F0FF00, 0x0FF0F0F0), 0xFF000FF0);
  CHECK(OP("nor", 0xF0F0FF00, 0x0FF0F0F0), 0x000F000F);
  CHECK(OP("slt", 0xFFFFFFFF, 0), 1);
  CHECK(OP("slt", 0, 0xFFFFFFFF), 0);
  CHECK(OP("sltu", 0xFFFFFFFF, 0), 0);
  CHECK(OP("sltu", 0, 0xFFFFFFFF), 1);
  CHECK(OPI("addiu", 5, -6), 0xFFFFFFFF);
  CHECK(OPI("addi", 5, -6), 0xFFFFFFFF);
  CHECK(OPI("slti", 0x80000000, -1), 1);
  CHECK(OPI("slti", 5, -1), 0);
  CHECK(OPI("sltiu", 5, -1), 1); /* the immediate is sign-extended, then unsigned */
  CHECK(OPI("sltiu", 0xFFFFFFFF, -1), 0);
  CHECK(OPI("andi", 0xFFFFFFFF, 0x8001), 0x8001); /* zero-extended */
  CHECK(OPI("ori", 0x12340000, 0xFFFF), 0x1234FFFF);
  CHECK(OPI("xori", 0xFFFFFFFF, 0x8000), 0xFFFF7FFF);
  u32 r;
  __asm__ volatile("lui %0, 0x8001" : "=r"(r));
  CHECK(r, 0x80010000);
}

static void shifts(void) {
  CHECK(OPI("sll", 0x80000001, 1), 2);
  CHECK(OPI("sll", 1, 31), 0x80000000);
  CHECK(OPI("srl", 0x80000000, 31), 1);
  CHECK(OPI("sra", 0x80000000, 31), 0xFFFFFFFF);
  CHECK(OPI("sra", 0x40000000, 30), 1);
  /* variable shifts use the low five bits of rs: (rd, rt, rs) order */
  CHECK(OP("sllv", 1, 33), 2);
  /* Only the low five bits count: 0xFFFFFFFF shifts by 31 here, and 36 shifts by 4 on the next
     line. */
  CHECK(OP("srlv", 0x80000000, 0xFFFFFFFF), 1);
  CHECK(OP("srav", 0x80000000, 36), 0xF8000000);
  CHECK(OP("srav", 0x7FFFFFFF, 32), 0x7FFFFFFF);
}

/* Naming $zero as destination makes the assembler emit the bare divide, without the zero and
   overflow tests it would otherwise add. HI and LO are both checked under the same id, HI first. */
#define MULDIV(ins, a, b, hi, lo) do { u32 h_, l_; va = (a); vb = (b); \
  __asm__ volatile(ins " $zero, %2, %3\n\tmfhi %0\n\tmflo %1" \
                   : "=r"(h_), "=r"(l_) : "r"(va), "r"(vb) : "hi", "lo"); \
  CHECK(h_, hi); CHECK(l_, lo); } while (0)
#define MUL(ins, a, b, hi, lo) do { u32 h_, l_; va = (a); vb = (b); \
  __asm__ volatile(ins " %2, %3\n\tmfhi %0\n\tmflo %1" \
                   : "=r"(h_), "=r"(l_) : "r"(va), "r"(vb) : "hi", "lo"); \
  CHECK(h_, hi); CHECK(l_, lo); } while (0)

static void muldiv(void) {
  MUL("mult", 0xFFFFFFFE, 3, 0xFFFFFFFF, 0xFFFFFFFA);
  MUL("mult", 0x80000000, 0x80000000, 0x40000000, 0);
  MUL("multu", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE, 1);
  MUL("multu", 0x10000, 0x10000, 1, 0);
  MULDIV("div", 7, 2, 1, 3);
  /* The quotient truncates towards zero and the remainder takes the dividend's sign: -7 / 2 gives
     -3 in LO and -1 in HI. */
  MULDIV("div", -7, 2, -1, -3);
  MULDIV("div", 7, -2, 1, -3);
  /* Division by zero does not trap: HI keeps the dividend, and LO becomes -1 for a dividend of
     zero or more and 1 for a negative one. */
  MULDIV("div", 7, 0, 7, 0xFFFFFFFF);
  MULDIV("div", -7, 0, -7, 1);
  MULDIV("div", 0, 0, 0, 0xFFFFFFFF);
  /* The true quotient, 2^31, does not fit in a signed word, so LO holds 0x80000000 again with
     remainder 0. */
  MULDIV("div", 0x80000000, 0xFFFFFFFF, 0, 0x80000000);
  MULDIV("divu", 0xFFFFFFFF, 2, 1, 0x7FFFFFFF);
  MULDIV("divu", 0x80000000, 0, 0x80000000, 0xFFFFFFFF);
  u32 h, l;
  va = 0x12345678;
  vb = 0x9ABCDEF0;
  __asm__ volatile("mthi %2\n\tmtlo %3\n\tmfhi %0\n\tmflo %1" : "=r"(h), "=r"(l) : "r"(va), "r"(vb) : "hi", "lo");
  CHECK(h, 0x12345678);
  CHECK(l, 0x9ABCDEF0);
}

static volatile u32 buf[4];
/* The register is both input and output because lwl and lwr replace only some of its bytes. The
   nop fills the load delay slot, so the value has arrived before it is used. */
#define LOAD(ins, off, init) ({ u32 r_ = (init); \
  __asm__ volatile(ins " %0, " #off "(%1)\n\tnop" : "+r"(r_) : "r"(buf) : "memory"); r_; })
#define STORE(ins, off, v) do { va = (v); \
  __asm__ volatile(ins " %0, " #off "(%1)" :: "r"(va), "r"(buf) : "memory"); } while (0)

static void loads_stores(void) {
  buf[0] = 0x44332211;
  buf[1] = 0x88776655;
  CHECK(LOAD("lb", 0, 0), 0x11);
  CHECK(LOAD("lb", 7, 0), 0xFFFFFF88);
  CHECK(LOAD("lbu", 7, 0), 0x88);
  CHECK(LOAD("lh", 6, 0), 0xFFFF8877);
  CHECK(LOAD("lhu", 6, 0), 0x8877);
  CHECK(LOAD("lh", 2, 0), 0x4433);
  CHECK(LOAD("lw", 4, 0), 0x88776655);
  /* In little-endian order lwl at offset 0 moves byte 0 (0x11) to the top of the register and
     keeps the other three bytes; lwr fills from the bottom instead. */
  CHECK(LOAD("lwl", 0, 0xAABBCCDD), 0x11BBCCDD);
  CHECK(LOAD("lwl", 1, 0xAABBCCDD), 0x2211CCDD);
  CHECK(LOAD("lwl", 2, 0xAABBCCDD), 0x332211DD);
  CHECK(LOAD("lwl", 3, 0xAABBCCDD), 0x44332211);
  CHECK(LOAD("lwr", 0, 0xAABBCCDD), 0x44332211);
  CHECK(LOAD("lwr", 1, 0xAABBCCDD), 0xAA443322);
  CHECK(LOAD("lwr", 2, 0xAABBCCDD), 0xAABB4433);
  CHECK(LOAD("lwr", 3, 0xAABBCCDD), 0xAABBCC44);
  CHECK(LOAD("lwr", 5, 0xAABBCCDD), 0xAA887766);

  /* Expected memory after each partial store, indexed by byte offset: swl at 0 writes only the
     register's top byte, 0xAA, over 0x11. */
  static const u32 swl[4] = {0x443322AA, 0x4433AABB, 0x44AABBCC, 0xAABBCCDD};
  static const u32 swr[4] = {0xAABBCCDD, 0xBBCCDD11, 0xCCDD2211, 0xDD332211};
  for (int k = 0; k < 4; k++) {
    buf[0] = 0x44332211;
    /* The offset is part of the instruction text, so each value of k needs its own case. */
    switch (k) {
      case 0: STORE("swl", 0, 0xAABBCCDD); break;
      case 1: STORE("swl", 1, 0xAABBCCDD); break;
      case 2: STORE("swl", 2, 0xAABBCCDD); break;
      case 3: STORE("swl", 3, 0xAABBCCDD); break;
    }
    CHECK(buf[0], swl[k]);
    buf[0] = 0x44332211;
    switch (k) {
      case 0: STORE("swr", 0, 0xAABBCCDD); break;
      case 1: STORE("swr", 1, 0xAABBCCDD); break;
      case 2: STORE("swr", 2, 0xAABBCCDD); break;
      case 3: STORE("swr", 3, 0xAABBCCDD); break;
    }
    CHECK(buf[0], swr[k]);
  }
  buf[0] = 0;
  buf[1] = 0;
  STORE("sb", 1, 0x123456AB);
  STORE("sh", 2, 0x1234CDEF);
  STORE("sw", 4, 0xCAFEF00D);
  CHECK(buf[0], 0xCDEFAB00);
  CHECK(buf[1], 0xCAFEF00D);
  buf[2] = 0x44332211;
  STORE("swl", 9, 0xAABBCCDD); /* SWL then SWR: an unaligned word */
  STORE("swr", 6, 0xAABBCCDD);
  /* The word lies at bytes 6 to 9: its low half 0xCCDD lands in the top of buf[1], its high half
     0xAABB in the bottom of buf[2]. */
  CHECK(buf[1], 0xCCDDF00D);
  CHECK(buf[2], 0x4433AABB);
}

void t_loaddelay(const volatile u32 *p, u32 *out);
void t_branches(u32 *out);
extern char L_bltzal[], L_bgezal[], L_jal[], L_jalr[];

static void delays(void) {
  u32 out[8];
  buf[0] = 0xAABBCCDD;
  buf[1] = 0x11223344;
  t_loaddelay(buf, out);
  CHECK(out[0], 7);
  CHECK(out[1], 0xAABBCCDD);
  CHECK(out[2], 5);
  CHECK(out[3], 0x11223344);
  /* This is the unaligned word starting at byte 1: the upper three bytes of buf[0] below the low
     byte of buf[1]. */
  CHECK(out[4], 0x44AABBCC);
  CHECK(out[5], 7);
  CHECK(out[6], 0);
  CHECK(out[7], 14);

  t_branches(out);
  CHECK(out[0], 7);
  /* A link address is the branch's own address plus 8, which skips the branch and its delay slot. */
  CHECK(out[1], (u32)L_bltzal + 8);
  CHECK(out[2], (u32)L_bgezal + 8);
  CHECK(out[3], (u32)L_jal + 8);
  CHECK(out[4], (u32)L_jalr + 8);
  CHECK(out[5], 0x30);
  CHECK(out[6], 0x40);
  CHECK(out[7], 3);
}

struct ExcRec {
  u32 cause, epc, badv, sr, count, at;
};
extern volatile struct ExcRec exc_rec;
extern char exc_hook[];
u32 t_add(u32, u32), t_addi(u32), t_sub(u32, u32), t_lw(u32), t_lh(u32), t_lhu(u32);
u32 t_sw(u32, u32), t_sh(u32, u32), t_syscall(void), t_break(void), t_cop3(void);
u32 t_funct1(void), t_lwc1(void), t_bd(void), t_rfe(u32);
void t_badfetch(void), t_swint(u32);
extern char L_t_add[], L_t_addi[], L_t_sub[], L_t_lw[], L_t_lh[], L_t_lhu[], L_t_sw[],
    L_t_sh[], L_t_syscall[], L_t_break[], L_t_cop3[], L_t_funct1[], L_t_lwc1[], L_t_bd[],
    L_swi_at[];

/* One exception expected: its code, EPC, BadVaddr (0: not checked), BD. */
static void expect_exc(u32 line, u32 count0, u32 code, void *epc, u32 badv, u32 bd) {
  /* The count must rise by exactly one, so both a missing exception and a repeated one fail. */
  check(line, exc_rec.count - count0, 1);
  check(line, (exc_rec.cause >> 2) & 31, code);
  check(line, exc_rec.epc, (u32)epc);
  check(line, exc_rec.cause >> 31, bd);
  if (badv) check(line, exc_rec.badv, badv);
}
/* The count is sampled before the call, and the call's return value is checked before the recorded
   state. All these checks share one id. */
#define EXC(call, want_v0, code, epc, badv, bd) do { u32 c0_ = exc_rec.count; \
  CHECK(call, want_v0); expect_exc(__LINE__, c0_, code, epc, badv, bd); } while (0)

static void exceptions(void) {
  ZEL_R32(ZEL_MB_HOOK) = (u32)exc_hook;
  u32 a = (u32)buf;
  /* Code 12 is arithmetic overflow; the wrapped sum must not reach the result. */
  EXC(t_add(0x7FFFFFFF, 1), 0x5A5A, 12, L_t_add, 0, 0);
  EXC(t_add(0x80000000, 0xFFFFFFFF), 0x5A5A, 12, L_t_add, 0, 0);
  EXC(t_addi(0x7FFFFFFF), 0x5A5A, 12, L_t_addi, 0, 0);
  EXC(t_sub(0x80000000, 1), 0x5A5A, 12, L_t_sub, 0, 0);
  /* Code 4 is an address error on a load or fetch and 5 one on a store; BadVaddr must hold the
     misaligned address itself. */
  EXC(t_lw(a + 2), 0x5A5A, 4, L_t_lw, a + 2, 0);
  EXC(t_lh(a + 1), 0x5A5A, 4, L_t_lh, a + 1, 0);
  EXC(t_lhu(a + 3), 0x5A5A, 4, L_t_lhu, a + 3, 0);
  buf[0] = 0x11111111;
  EXC(t_sw(a + 1, 0), 0x5A5A, 5, L_t_sw, a + 1, 0);
  EXC(t_sh(a + 3, 0), 0x5A5A, 5, L_t_sh, a + 3, 0);
  /* The two rejected stores must have left memory untouched. */
  CHECK(buf[0], 0x11111111);
  EXC(t_syscall(), 0x5A5A, 8, L_t_syscall, 0, 0);
  EXC(t_break(), 0x5A5A, 9, L_t_break, 0, 0);
  EXC(t_cop3(), 0x5A5A, 10, L_t_cop3, 0, 0);
  EXC(t_funct1(), 0x5A5A, 10, L_t_funct1, 0, 0);
  EXC(t_lwc1(), 0x5A5A, 10, L_t_lwc1, 0, 0);
  EXC(t_bd(), 2, 8, L_t_bd, 0, 1); /* resumed past the slot, branch not taken */

  u32 c0 = exc_rec.count;
  t_badfetch();
  CHECK(exc_rec.count - c0, 1);
  CHECK((exc_rec.cause >> 2) & 31, 4);
  /* A jump target with low bits 2 is misaligned. The fetch itself faults, so EPC and BadVaddr hold
     the same address. */
  CHECK(exc_rec.badv & 3, 2);
  CHECK(exc_rec.epc, exc_rec.badv);

  /* The handler sees the interrupt-enable/kernel stack pushed. */
  u32 sr = zel_sr_get();
  zel_sr_set((sr & ~0x3Fu) | 0x09); /* KUp:IEp = 1:0, IEc = 1, masked */
  t_syscall();
  /* Entry shifts the six bits left by two, so 0x09 becomes 0x24 with interrupts off and kernel
     mode on. */
  CHECK(exc_rec.sr & 0x3F, 0x24);
  CHECK(zel_sr_get() & 0x3F, 0x29); /* RFE popped it; bits 4-5 stay */
  zel_sr_set(sr);
  CHECK(t_rfe(0x24) & 0x3F, 0x29); /* bits 0-3 from 2-5, bits 4-5 kept */
  CHECK(t_rfe(0x3C) & 0x3F, 0x3F);

  /* Software interrupt 0: taken only with its mask bit and IEc. */
  c0 = exc_rec.count;
  /* Mask bit 9 belongs to software interrupt 1, so interrupt 0 must not be taken; mask bit 8 below
     lets it through. */
  t_swint(0x0200);
  CHECK(exc_rec.count - c0, 0);
  t_swint(0x0100);
  CHECK(exc_rec.count - c0, 1);
  CHECK((exc_rec.cause >> 2) & 31, 0);
  CHECK(exc_rec.epc, (u32)L_swi_at);
  CHECK((exc_rec.cause >> 8) & 3, 1);
  CHECK(exc_rec.sr & 0x3F, 0x04); /* IEc moved to IEp */
  /* The hook must be cleared here, or the next interrupt would not reach the boot ROM's own
     handler. */
  ZEL_R32(ZEL_MB_HOOK) = 0;

  /* The boot ROM's own handler counts the interrupt and returns. */
  u32 irqs = ZEL_R32(ZEL_MB_IRQ_COUNT);
  t_swint(0x0100);
  CHECK(ZEL_R32(ZEL_MB_IRQ_COUNT) - irqs, 1);
  CHECK(ZEL_R32(ZEL_MB_LAST_EPC), (u32)L_swi_at);
}

int main(void) {
  alu();
  shifts();
  muldiv();
  loads_stores();
  delays();
  exceptions();
  ZEL_VERDICTS[0] = nchecks;
  ZEL_VERDICTS[1] = nfail;
  return (int)nfail;
}
