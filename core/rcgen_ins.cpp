// The emitter's instructions: the disassembly in comments, the registers'
// texts and forms, and the C of one instruction with its accesses' groups.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/machine.h"
#include "core/rc.h"
#include "core/rcgen.h"
#include "platform/plat.h"

namespace rcgen {

Emit em;


static const char *const RNAME[32] = {"zero", "at", "v0", "v1", "a0", "a1", "a2", "a3", "t0", "t1", "t2",
                                      "t3",   "t4", "t5", "t6", "t7", "s0", "s1", "s2", "s3", "s4", "s5",
                                      "s6",   "s7", "t8", "t9", "k0", "k1", "gp", "sp", "fp", "ra"};

static const struct {
  const char *SP[64];
  const char *PR[64];
} dis_names = {
    {"sll", nullptr, "srl",  "sra",   "sllv", nullptr, "srlv", "srav", "jr",    "jalr",  nullptr, nullptr, "syscall",
     "break", nullptr, nullptr, "mfhi", "mthi", "mflo", "mtlo", nullptr, nullptr, nullptr, nullptr, "mult", "multu",
     "div",  "divu", nullptr, nullptr, nullptr, nullptr, "add", "addu", "sub", "subu", "and", "or", "xor", "nor",
     nullptr, nullptr, "slt", "sltu"},
    {nullptr, nullptr, "j",  "jal", "beq", "bne", "blez", "bgtz", "addi", "addiu", "slti", "sltiu", "andi",
     "ori",   "xori",  "lui", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "lb", "lh", "lwl", "lw", "lbu", "lhu",
     "lwr",   nullptr, "sb", "sh", "swl", "sw", nullptr, nullptr, "swr", nullptr, nullptr, nullptr, "lwc2",
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "swc2"},
};


const char *rname(u32 n) {
  char *b = em.reg[em.regi++ & 3];
  if (n == 0) {
    snprintf(b, 16, "0u");
  } else {
    snprintf(b, 16, "R%u", n);
    em.used_regs |= 1u << n;
  }
  return b;
}

const char *regtext(u32 n) { return rname(n); }

// HI and LO share one host local, HL (HI in the high half): a product lands
// in it whole, and a HI nobody reads costs no shift.
static void hilo(int write) {
  em.uses_hilo = 1;
  if (write) em.writes_hilo = 1;
}

void dis(u32 w, u32 addr, char *out, size_t cap) {
  u32 op = w >> 26, rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31, sa = (w >> 6) & 31;
  u32 f = w & 63;
  s32 simm = (s16)(w & 0xFFFF);
  u32 target = branch_target(w, addr);
  if (w == 0) {
    snprintf(out, cap, "nop");
    return;
  }
  if (op == 0 && valid_word(w)) {
    const char *m = dis_names.SP[f];
    if (f <= 3)
      snprintf(out, cap, "%s %s, %s, %u", m, RNAME[rd], RNAME[rt], sa);
    else if (f <= 7)
      snprintf(out, cap, "%s %s, %s, %s", m, RNAME[rd], RNAME[rt], RNAME[rs]);
    else if (f == 8)
      snprintf(out, cap, "jr %s", RNAME[rs]);
    else if (f == 9)
      snprintf(out, cap, "jalr %s, %s", RNAME[rd], RNAME[rs]);
    else if (f == 12 || f == 13)
      snprintf(out, cap, "%s", m);
    else if (f == 17 || f == 19)
      snprintf(out, cap, "%s %s", m, RNAME[rs]);
    else if (f == 16 || f == 18)
      snprintf(out, cap, "%s %s", m, RNAME[rd]);
    else if (f >= 24 && f <= 27)
      snprintf(out, cap, "%s %s, %s", m, RNAME[rs], RNAME[rt]);
    else
      snprintf(out, cap, "%s %s, %s, %s", m, RNAME[rd], RNAME[rs], RNAME[rt]);
    return;
  }
  if (op == 1) {
    const char *m = (rt == 16 || rt == 17) ? ((w >> 16) & 1 ? "bgezal" : "bltzal") : ((w >> 16) & 1 ? "bgez" : "bltz");
    snprintf(out, cap, "%s %s, 0x%08x", m, RNAME[rs], target);
  } else if (op == 2 || op == 3) {
    snprintf(out, cap, "%s 0x%08x", op == 2 ? "j" : "jal", target);
  } else if (op == 6 || op == 7) {
    snprintf(out, cap, "%s %s, 0x%08x", dis_names.PR[op], RNAME[rs], target);
  } else if (op == 4 || op == 5) {
    snprintf(out, cap, "%s %s, %s, 0x%08x", dis_names.PR[op], RNAME[rs], RNAME[rt], target);
  } else if (op >= 8 && op <= 14) {
    s32 imm = op >= 12 ? (s32)(w & 0xFFFF) : simm;
    snprintf(out, cap, "%s %s, %s, %d", dis_names.PR[op], RNAME[rt], RNAME[rs], imm);
  } else if (op == 15) {
    snprintf(out, cap, "lui %s, 0x%04x", RNAME[rt], w & 0xFFFF);
  } else if (op == 16) {
    snprintf(out, cap, "cop0 %s %u (%08x)", RNAME[rt], rd, w);
  } else if (op == 18) {
    if (w & (1u << 25))
      snprintf(out, cap, "gte 0x%07x", w & 0x1FFFFFF);
    else
      snprintf(out, cap, "cop2 %08x", w);
  } else if (valid_word(w) && dis_names.PR[op]) {
    snprintf(out, cap, "%s %s, %d(%s)", dis_names.PR[op], (op == 50 || op == 58) ? "gte" : RNAME[rt], simm,
             RNAME[rs]);
  } else {
    snprintf(out, cap, ".word 0x%08x", w);
  }
}

void lin_reset(void) {
  memset(em.lin_on, 0, sizeof em.lin_on);
  em.next_on = 0;
}

// The form of register r read through text: 2 when it is a product of
// another register, 1 when it is the register itself (or zero, base 0), 0
// when it has none ("s", "t" and a pending load's old value are not the
// register's own local).
static int lin_of(u32 r, const char *text, Lin *out) {
  char own[8];
  snprintf(own, sizeof own, "R%u", r);
  if (r == 0) {
    *out = {0, 0, 0};
    return 1;
  }
  if (strcmp(text, own) != 0) return 0;
  if (em.lin_on[r] && em.rver[em.lin[r].base] == em.lin[r].ver) {
    *out = em.lin[r];
    return 2;
  }
  *out = {r, em.rver[r], 1};
  return 1;
}

static void put(u32 d, const char *fmt, ...) {
  if (d == 0) return;
  em.rver[d]++;
  // A form over the register being written would name its old value.
  em.lin_on[d] = em.next_on && em.next_lin.base != d;
  em.lin[d] = em.next_lin;
  em.next_on = 0;
  fprintf(em.g, "    R%u = ", d);
  em.used_regs |= 1u << d;
  em.written_regs |= 1u << d;
  va_list ap;
  va_start(ap, fmt);
  vfprintf(em.g, fmt, ap);
  va_end(ap);
  fputs(";\n", em.g);
}


static void charge(void) {
  if (em.rounds_text) return;
  if (em.loop_text) {
    fprintf(em.g, "    rc_ix = %u;\n", em.ins_no);
    return;
  }
  fprintf(em.g, "    due += %d; rc_ix = %u;\n", em.acc, em.ins_no);
  em.acc = 0;
}

// The exception exit. A fault in the delay slot reports the branch's taken
// flag, so an untaken branch's slot faults like the interpreter's (EPC at the
// slot, BD clear). In a loop every instruction of the block up to the
// faulting one is charged here, and the blocks entered are counted.
static void exc_exit(int count, const char *prefix, int code, u32 addr, int in_slot) {
  if (em.loop_text)
    fprintf(em.g, "{ CY(%u); RG_FAULT(); SYNC(); %src_exc(c, %d, 0x%08xu, %s); return; }\n", em.ins_no, prefix, code,
            addr, in_slot ? em.slot_tk : "0");
  else
    fprintf(em.g, "{ CY(due + %d); SYNC(); %src_exc(c, %d, 0x%08xu, %s); return; }\n", count, prefix, code, addr,
            in_slot ? em.slot_tk : "0");
}

// rd = a << sa (op '<'), a + b or a - b: when both sides are multiples of
// one register's value, the result's form is kept for the next put(); when
// a side was itself a product, the result is written as one here (1).
static int put_lin(u32 d, u32 ra, const char *ta, u32 rb, const char *tb, char op, u32 sa) {
  Lin a = {0, 0, 0}, b = {0, 0, 0};
  int ka = lin_of(ra, ta, &a), kb = op == '<' ? 1 : lin_of(rb, tb, &b);
  if (d == 0 || !ka || !kb) return 0;
  if (ra == 0) a.base = b.base, a.ver = b.ver;
  if (op != '<' && rb == 0) b.base = a.base, b.ver = a.ver;
  if (a.base == 0 || (op != '<' && a.base != b.base)) return 0;
  u32 k = op == '<' ? a.k << sa : op == '+' ? a.k + b.k : a.k - b.k;
  em.next_lin = {a.base, a.ver, k};
  em.next_on = 1;
  if (ka < 2 && kb < 2) return 0;
  put(d, "R%u * 0x%08xu", a.base, k);
  return 1;
}


// The stack's groups, measured (callgrind, the recursion shape: host
// instructions in cpu_run, two runs less one), 18.10 M with every group
// testing itself against the window. A proof of sp's frame kept in a local,
// the sp whose whole frame (the lowest to the highest offset of the
// function's accesses off sp) was last found in the window, forgotten at
// calls out, looks at blocks' words and groups' misses, so that a group off
// that same sp only compares sp: 18.35 M. sp changes at every call and
// return, so four groups in ten still tested (the frame, then the group
// where it failed), and the local, held in a register, cost the function's
// guest registers spills; 18.33 M with groups of loads left to their RAM
// test, 18.38 M with the local kept in memory. The window copied into a
// local, read again at the same points, so that a group tests sp against it
// with no global load: 18.24 M, its test 3 instructions shorter and the
// spills around the new local more. What the test keeps live costs more
// than its steps: the group's pointer from its base (x - lo) rather than
// from the tested address, 17.95 M (see rc_wgroup_at).
//
// At a group's lead: the one test of its lowest and highest addresses, and
// the host pointer its members reach RAM through (base the register's text).
// A group whose stores note their pages once: found whole in its unwatched
// window, it needs nothing more; else found in RAM with its stores' pages
// unwatched (the window then moves over it); else each access takes its own
// way, noting itself.
static void group_lead_once(const char *base, u32 ld_) {
  const u32 gs = em.grp_slot[ld_];
  const s32 lo = em.grp_lo[ld_], hi = em.grp_hi[ld_];
  const u32 m = em.grp_mask[ld_];
  const char *win = ((em.grp_words[ld_] >> 21) & 31) == 29 ? "RC_WWIN_STACK" : "0";
  fprintf(em.g,
          "    if (__builtin_expect(!(gp%u = RC_WGROUP(%s, %d, %d, %u, %s)), 0))\n"
          "    gp%u = RC_WMISS(%s, %d, %d, %u, %s + 0x%08xu, %s);\n",
          gs, base, lo, hi, m, win, gs, base, lo, hi, m, base, (u32)em.grp_st_lo[ld_], win);
}

// A lead whose rounds count down (see back_step): a round the test before
// proved goes on through the pointer moved by the step; else today's test,
// which then proves the rounds after it whose group stays whole in the
// window.
// miss: the block's other copy, gone to when the test fails (see
// carry_split), or 0.
static void group_lead_counted(const char *base, u32 ld_, s32 step, u32 miss) {
  const s32 lo = em.grp_lo[ld_], hi = em.grp_hi[ld_];
  const char *win = ((em.grp_words[ld_] >> 21) & 31) == 29 ? "RC_WWIN_STACK" : "0";
  fprintf(em.g, "    if (gpn) gpn--, gp%u += %d;\n    else {\n", em.grp_slot[ld_], step);
  group_lead_once(base, ld_);
  if (miss) {
    fprintf(em.g, "    if (!gp%u) goto L%08x_s;\n    gpn = RC_WROUNDS(%s, %d, %d, %s, %d);\n", em.grp_slot[ld_], miss, base,
            lo, hi, win, step);
    // The rounds a test proves also end their A and their B before the next
    // event: neither block's own event test is then needed, and where the
    // event may come within this round the copies that have them are taken.
    // A round that goes from A elsewhere than B ends the proof there (that
    // way back into A starts a new count). A round is A and B, each counted
    // as a block.
    Carry &c = em.carries[em.carry_out];
    const u32 a = rc_cb[c.from].pc, b = rc_cb[c.to].pc;
    // Only where nothing else in A may move the count or stop the going on
    // (an I/O access, a store noting a watched page).
    int alone = 1;
    for (u32 i = 0; i < rc_cb[c.from].n; i++)
      if ((em.grp_words[i] >> 26) >= 32 && !(i == ld_ || (em.grp_role[i] == GRP_MEMBER && em.grp_lead[i] == ld_)))
        alone = 0;
    if (!alone) {
      fputs("    }\n", em.g);
      return;
    }
    fprintf(em.g,
            "    if (RG_ROUND_AHEAD(RGA_%08x, RGA_%08x)) { gpn = 0; goto L%08x_s; }\n"
            "    gpn = RG_ROUNDS_AHEAD(gpn, RGA_%08x, RGA_%08x);\n    }\n",
            a, b, miss, a, b);
    em.end_untested = 1;
    c.proved = 1;
  } else
    fprintf(em.g, "    gpn = gp%u ? RC_WROUNDS(%s, %d, %d, %s, %d) : 0;\n    }\n", em.grp_slot[ld_], base, lo, hi, win,
            step);
}


// A carry written twice (see carry_split): the one whose A is being written,
// or null.
const Carry *split_out(void) {
  if (!em.loop_text || !em.split || em.carry_out < 0 || !em.carries[em.carry_out].split) return nullptr;
  return &em.carries[em.carry_out];
}

// Whether the access being written reaches RAM through a pointer its copy
// of the block is only entered with: a split carry's group found whole.
static int group_sure(void) {
  if (em.split != 1 || !em.loop_text) return 0;
  if (em.grp_now == GRP_CARRIED) return em.carry_in >= 0 && em.carries[em.carry_in].split;
  const Carry *c = split_out();
  return c && (em.grp_now == GRP_LEAD || em.grp_now == GRP_MEMBER) && em.grp_lead[em.grp_at] == c->lead;
}

static void group_lead(const char *base) {
  if (em.grp_now != GRP_LEAD) return;
  const Carry *sc = split_out();
  const u32 miss = sc && sc->lead == em.grp_at ? rc_cb[sc->from].pc : 0;
  // The copy for a failed test starts past it (see gen_words).
  if (miss && em.split == 2) return;
  if (em.grp_once[em.grp_at] && counted_lead(em.grp_at))
    return group_lead_counted(base, em.grp_at, em.carries[em.carry_out].step, miss);
  if (em.grp_once[em.grp_at])
    group_lead_once(base, em.grp_at);
  else
    fprintf(em.g, "    gp%u = RC_GROUP(%s, %d, %d, %u);\n", em.grp_slot[em.grp_at], base, em.grp_lo[em.grp_at],
            em.grp_hi[em.grp_at], em.grp_mask[em.grp_at]);
  if (miss) fprintf(em.g, "    if (!gp%u) goto L%08x_s;\n", em.grp_slot[em.grp_at], miss);
}

// The instructions of op 0: shifts, jumps through a register, system
// calls, HI and LO, multiplies and divides, register arithmetic. 0 when the
// instruction ended the function.
static int gen_special(u32 w, u32 A, int in_slot) {
  const u32 rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31, sa = (w >> 6) & 31, f = w & 63;
  const char *S = em.Sx, *T = em.Tx;
  switch (f) {
    case 0: if (w && !put_lin(rd, rt, T, 0, "", '<', sa)) put(rd, "%s << %u", T, sa); break;
    case 2: put(rd, "%s >> %u", T, sa); break;
    case 3: put(rd, "(u32)((s32)%s >> %u)", T, sa); break;
    case 4: put(rd, "%s << (%s & 31)", T, S); break;
    case 6: put(rd, "%s >> (%s & 31)", T, S); break;
    case 7: put(rd, "(u32)((s32)%s >> (%s & 31))", T, S); break;
    case 8: fprintf(em.g, "    tg = %s;\n", S); break;
    case 9: fprintf(em.g, "    tg = %s;\n", S); put(rd, "0x%08xu", A + 8); break;
    case 12: fputs("    ", em.g); exc_exit(em.acc, "", 8, A, in_slot); return 0;
    case 13: fputs("    ", em.g); exc_exit(em.acc, "", 9, A, in_slot); return 0;
    case 16: hilo(0); put(rd, "(u32)(HL >> 32)"); break;
    case 17: hilo(1); fprintf(em.g, "    HL = (HL & 0xffffffffu) | (u64)%s << 32;\n", S); break;
    case 18: hilo(0); put(rd, "(u32)HL"); break;
    case 19: hilo(1); fprintf(em.g, "    HL = (HL & 0xffffffff00000000ull) | %s;\n", S); break;
    case 24:
      hilo(1);
      fprintf(em.g, "    HL = (u64)((s64)(s32)%s * (s32)%s);\n", S, T);
      break;
    case 25:
      hilo(1);
      fprintf(em.g, "    HL = (u64)%s * %s;\n", S, T);
      break;
    case 26:
      hilo(1);
      fprintf(em.g,
              "    { u32 x = %s, y = %s, q, m;\n"
              "      if (y == 0) { m = x; q = ((s32)x < 0) ? 1 : 0xffffffffu; }\n"
              "      else if (x == 0x80000000u && y == 0xffffffffu) { m = 0; q = 0x80000000u; }\n"
              "      else { q = (u32)((s32)x / (s32)y); m = (u32)((s32)x %% (s32)y); }\n"
              "      HL = (u64)m << 32 | q; }\n",
              S, T);
      break;
    case 27:
      hilo(1);
      if (em.rounds_text && rt && (em.round_div >> rt & 1)) {
        fprintf(em.g, "    HL = rs_divu(%s, %s, rs_dm%u);\n", S, T, rt);
        break;
      }
      fprintf(em.g,
              "    { u32 x = %s, y = %s, q, m; if (y == 0) { m = x; q = 0xffffffffu; } else { q = x / y; "
              "m = x %% y; } HL = (u64)m << 32 | q; }\n",
              S, T);
      break;
    case 32:
    case 34:
      fprintf(em.g, "    v = %s %c %s; if (%s(%s ^ %s) & (%s ^ v) & 0x80000000u) ", S, f == 32 ? '+' : '-', T,
              f == 32 ? "~" : "", S, T, S);
      exc_exit(em.acc, "", 12, A, in_slot);
      put(rd, "v");
      break;
    case 33: if (!put_lin(rd, rs, S, rt, T, '+', 0)) put(rd, "%s + %s", S, T); break;
    case 35: if (!put_lin(rd, rs, S, rt, T, '-', 0)) put(rd, "%s - %s", S, T); break;
    case 36: put(rd, "%s & %s", S, T); break;
    case 37: if ((rs && rt) || !put_lin(rd, rs, S, rt, T, '+', 0)) put(rd, "%s | %s", S, T); break;  // or a move
    case 38: put(rd, "%s ^ %s", S, T); break;
    case 39: put(rd, "~(%s | %s)", S, T); break;
    case 42: put(rd, "(s32)%s < (s32)%s", S, T); break;
    case 43: put(rd, "%s < %s", S, T); break;
  }
  return 1;
}

// The coprocessors' moves and commands: the system control's registers and
// the return from an exception (op 16), the GTE's (op 18).
static void gen_cop(u32 w) {
  const u32 op = w >> 26, rs = (w >> 21) & 31, rd = (w >> 11) & 31, f = w & 63;
  const char *T = em.Tx;
  if (op == 16) {
    if (rs == 0) {
      fprintf(em.g, "    ld = c->cop0[%u];\n", rd);
    } else if (rs == 4) {
      if (rd == 13)
        fprintf(em.g, "    c->cop0[13] = (c->cop0[13] & ~0x300u) | (%s & 0x300);\n", T);
      else
        fprintf(em.g, "    c->cop0[%u] = %s;\n", rd, T);
      // The cache may be isolated from here on: the noted page no longer
      // lets a store through unlooked.
      fputs("    lp = RC_WGEN_NONE;\n", em.g);
    } else if (rs == 16 && f == 16) {
      fputs("    { u32 sr = c->cop0[12]; c->cop0[12] = (sr & ~0xfu) | ((sr >> 2) & 0xf); }\n    lp = RC_WGEN_NONE;\n",
            em.g);
    }
    return;
  }
  if (w & (1u << 25))
    fprintf(em.g, "    gte_command(0x%08xu);\n", w);
  else if (rs == 0)
    fprintf(em.g, "    ld = gte_read_data(%u);\n", rd);
  else if (rs == 2)
    fprintf(em.g, "    ld = gte_read_ctrl(%u);\n", rd);
  else if (rs == 4)
    fprintf(em.g, "    gte_write_data(%u, %s);\n", rd, T);
  else if (rs == 6)
    fprintf(em.g, "    gte_write_ctrl(%u, %s);\n", rd, T);
}

// lb, lh, lw, lbu, lhu: through the rounds' pointer, a group's, or the
// address with its alignment, RAM and I/O ways.
static void gen_load(u32 op, const char *S, u32 simm, u32 A, int in_slot) {
  static const char *const LD[6] = {"(u32)(s32)(s8)LB%c(a)", "(u32)(s32)(s16)LH%c(a)", nullptr, "LW%c(a)",
                                    "LB%c(a)", "LH%c(a)"};
  charge();
  // A group's member reaches RAM without its address: a is set only on
  // its own way, so that no copy of it is kept for that cold path.
  const int grouped = em.grp_now != GRP_NONE && !em.rounds_text;
  if (!grouped) fprintf(em.g, "    a = %s + 0x%08xu;\n", S, simm);
  if (em.rounds_text) {
    static const char *const LR[6] = {"(u32)(s32)(s8)LBG(rs_p%u, 0)", "(u32)(s32)(s16)LHG(rs_p%u, 0)", nullptr,
                                      "LWG(rs_p%u, 0)", "LBG(rs_p%u, 0)", "LHG(rs_p%u, 0)"};
    fputs("    ld = ", em.g);
    fprintf(em.g, LR[op - 32], em.round_ax++);
    fputs(";\n", em.g);
    return;
  }
  int mask = (int)access_mask(op);
  const int carried = em.grp_now == GRP_CARRIED;
  if (em.grp_now != GRP_NONE) {
    static const char *const LG[6] = {"(u32)(s32)(s8)LBG(%s, %d)", "(u32)(s32)(s16)LHG(%s, %d)", nullptr,
                                      "LWG(%s, %d)", "LBG(%s, %d)", "LHG(%s, %d)"};
    group_lead(S);
    char gp[8];
    snprintf(gp, sizeof gp, carried ? "gpc" : "gp%u", em.grp_slot[em.grp_at]);
    const int sure = group_sure();
    fputs(sure ? "    ld = " : "    if (RC_GROUP_OK(", em.g);
    if (!sure) fprintf(em.g, "%s)) ld = ", gp);
    fprintf(em.g, LG[op - 32], gp, carried ? em.carry_off[em.grp_at] : (s32)simm);
    if (sure) {
      fputs(";\n", em.g);
      return;
    }
    fprintf(em.g, ";\n    else {\n    a = %s + 0x%08xu;\n", S, simm);
  }
  fprintf(em.g, "    if (RC_SLOW(a, %d)) {\n", mask);
  if (mask) {
    fprintf(em.g, "    if (a & %d) ", mask);
    exc_exit(0, "c->cop0[8] = a; ", 4, A, in_slot);
  }
  fputs("    ld = ", em.g);
  fprintf(em.g, LD[op - 32], 'S');
  fputs(";\n    } else ld = ", em.g);
  fprintf(em.g, LD[op - 32], em.jump_load == em.ins_no ? 'J' : 'F');
  fputs(grouped ? ";\n    }\n" : ";\n", em.g);
}

// lwl and lwr: the loaded word merged into the register's value.
static void gen_load_part(u32 op, u32 rt, const char *S, u32 simm) {
  charge();
  const char *v = rname(rt);
  fprintf(em.g, "    a = %s + 0x%08xu; w = LWS(a & ~3u); v = %s;\n", S, simm, v);
  if (op == 34)
    fputs("    switch (a & 3) { case 0: ld = (v & 0x00ffffffu) | (w << 24); break; case 1: ld = (v & 0x0000ffffu) "
          "| (w << 16); break;\n                     case 2: ld = (v & 0x000000ffu) | (w << 8); break; default: "
          "ld = w; }\n",
          em.g);
  else
    fputs("    switch (a & 3) { case 0: ld = w; break; case 1: ld = (v & 0xff000000u) | (w >> 8); break;\n        "
          "             case 2: ld = (v & 0xffff0000u) | (w >> 16); break; default: ld = (v & 0xffffff00u) | (w "
          ">> 24); }\n",
          em.g);
}

// sb, sh, sw: as loads, through the rounds' pointer, a group's or the
// address, noting the page a store writes.
static void gen_store(u32 op, const char *S, const char *T, u32 simm, u32 A, int in_slot) {
  charge();
  // As for loads, unless the group's stores note themselves (with a). A
  // carried store's pointer was found in its window: quiet too.
  const int carried = em.grp_now == GRP_CARRIED;
  const int quiet = em.grp_now != GRP_NONE && !em.rounds_text && (carried || em.grp_once[em.grp_lead[em.grp_at]]);
  if (!quiet) fprintf(em.g, "    a = %s + 0x%08xu;\n", S, simm);
  int mask = (int)access_mask(op);
  // Into the page the function last noted: RAM already, nothing to test.
  static const char *const RAMST[3] = {"rc_ram_sb", "rc_ram_sh", "rc_ram_sw"};
  const char *scast = op == 40 ? "(u8)" : op == 41 ? "(u16)" : "";
  if (em.rounds_text) {
    fprintf(em.g, "    %sQ(rs_p%u, 0, %s%s);\n", op == 40 ? "SB" : op == 41 ? "SH" : "SW", em.round_ax++, scast, T);
    return;
  }
  if (em.grp_now != GRP_NONE) {
    group_lead(S);
    // Stores of a group noted at its lead go quietly.
    const int sure = group_sure();
    char gp[8];
    snprintf(gp, sizeof gp, carried ? "gpc" : "gp%u", em.grp_slot[em.grp_at]);
    fprintf(em.g, sure ? "   " : "    if (RC_GROUP_OK(%s))", gp);
    fprintf(em.g, " %s%c(%s, %d, %s%s);\n", op == 40 ? "SB" : op == 41 ? "SH" : "SW", quiet ? 'Q' : 'G', gp,
            carried ? em.carry_off[em.grp_at] : (s32)simm, scast, T);
    if (sure) return;
    fputs("    else", em.g);
    if (quiet) fprintf(em.g, " {\n    a = %s + 0x%08xu;\n", S, simm);
  }
  fprintf(em.g, "    if (RC_LP_HIT(a, %d)) %s(c, a, %s%s);\n    else if (RC_SLOW(a, %d)) {\n", mask,
          RAMST[op - 40 < 2 ? op - 40 : 2], scast, T, mask);
  if (mask) {
    fprintf(em.g, "    if (a & %d) ", mask);
    exc_exit(0, "c->cop0[8] = a; ", 5, A, in_slot);
  }
  const char *st = op == 40 ? "SB" : op == 41 ? "SH" : "SW", *cast = op == 40 ? "(u8)" : op == 41 ? "(u16)" : "";
  fprintf(em.g, "    %sS(a, %s%s);\n    } else %sF(a, %s%s);\n", st, cast, T, st, cast, T);
  if (quiet) fputs("    }\n", em.g);
}

// swl and swr: the register's bytes merged into the word in memory.
static void gen_store_part(u32 op, const char *S, const char *T, u32 simm) {
  charge();
  fprintf(em.g, "    a = %s + 0x%08xu; w = LWS(a & ~3u); t = %s;\n", S, simm, T);
  if (op == 42)
    fputs("    switch (a & 3) { case 0: v = (w & 0xffffff00u) | (t >> 24); break; case 1: v = (w & 0xffff0000u) | "
          "(t >> 16); break;\n                     case 2: v = (w & 0xff000000u) | (t >> 8); break; default: v = "
          "t; }\n",
          em.g);
  else
    fputs("    switch (a & 3) { case 0: v = t; break; case 1: v = (w & 0x000000ffu) | (t << 8); break;\n          "
          "           case 2: v = (w & 0x0000ffffu) | (t << 16); break; default: v = (w & 0x00ffffffu) | (t << "
          "24); }\n",
          em.g);
  fputs("    SWS(a & ~3u, v);\n", em.g);
}

// Returns 0 when the instruction ended the function (exception exit).
int gen_ins(u32 w, u32 A, int in_slot) {
  u32 op = w >> 26, rt = (w >> 16) & 31;
  u32 imm16 = w & 0xFFFF;
  u32 simm = (u32)(s32)(s16)imm16;
  const char *S = em.Sx, *T = em.Tx;

  if (!valid_word(w)) {
    fputs("    ", em.g);
    exc_exit(em.acc, "", 10, A, in_slot);
    return 0;
  }
  switch (op) {
    case 0:
      if (!gen_special(w, A, in_slot)) return 0;
      break;
    case 1:
      fprintf(em.g, "    tk = (s32)%s %s 0;\n", S, (w >> 16) & 1 ? ">=" : "<");
      if (rt == 16 || rt == 17) put(31, "0x%08xu", A + 8);
      break;
    case 2: break;
    case 3: put(31, "0x%08xu", A + 8); break;
    case 4: fprintf(em.g, "    tk = %s == %s;\n", S, T); break;
    case 5: fprintf(em.g, "    tk = %s != %s;\n", S, T); break;
    case 6: fprintf(em.g, "    tk = (s32)%s <= 0;\n", S); break;
    case 7: fprintf(em.g, "    tk = (s32)%s > 0;\n", S); break;
    case 8:
      fprintf(em.g, "    v = %s + 0x%08xu; if (~(%s ^ 0x%08xu) & (%s ^ v) & 0x80000000u) ", S, simm, S, simm, S);
      exc_exit(em.acc, "", 12, A, in_slot);
      put(rt, "v");
      break;
    case 9: put(rt, "%s + 0x%08xu", S, simm); break;
    case 10: put(rt, "(s32)%s < %d", S, (s32)simm); break;
    case 11: put(rt, "%s < 0x%08xu", S, simm); break;
    case 12: put(rt, "%s & 0x%04xu", S, imm16); break;
    case 13: put(rt, "%s | 0x%04xu", S, imm16); break;
    case 14: put(rt, "%s ^ 0x%04xu", S, imm16); break;
    case 15: put(rt, "0x%08xu", imm16 << 16); break;
    case 16:
    case 18:
      gen_cop(w);
      break;
    case 32:
    case 33:
    case 35:
    case 36:
    case 37:
      gen_load(op, S, simm, A, in_slot);
      break;
    case 34:
    case 38:
      gen_load_part(op, rt, S, simm);
      break;
    case 40:
    case 41:
    case 43:
      gen_store(op, S, T, simm, A, in_slot);
      break;
    case 42:
    case 46:
      gen_store_part(op, S, T, simm);
      break;
    case 50:
      charge();
      fprintf(em.g, "    a = %s + 0x%08xu; gte_write_data(%u, LWS(a)); gte_vsrc(%u, a);\n", S, simm, rt, rt);
      break;
    case 58:
      charge();
      fprintf(em.g, "    a = %s + 0x%08xu; SWS(a, gte_read_data(%u));\n", S, simm, rt);
      break;
  }
  return 1;
}

u32 delayed_dest(u32 w) {
  u32 op = w >> 26, rs = (w >> 21) & 31, rt = (w >> 16) & 31;
  if ((op >= 32 && op <= 38)) return rt;
  if (op == 16 && rs == 0) return rt;
  if (op == 18 && !(w & (1u << 25)) && (rs == 0 || rs == 2)) return rt;
  return 0;
}

}  // namespace rcgen
