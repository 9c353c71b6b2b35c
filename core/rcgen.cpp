// Block collector and C generator: notes the blocks the dispatcher had to
// interpret, keeps them with their words, and writes them out as C functions
// that reproduce the interpreter's cycle, delay-slot and exception rules.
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
#include "platform/plat.h"

int rc_collecting;

CBlock *rc_cb;
u32 rc_ncb;
static u32 capcb;
u32 *pool;
static u32 npool, cappool;
static u32 *cset;
static u32 csmask;

static const char MAGIC[8] = {'Z', 'E', 'L', 'R', 'C', '0', '1', 0};

// ---------------------------------------------------------------- collection

static u32 word_hash(const u32 *w, u32 n) {
  u32 h = 0x811C9DC5u;
  for (u32 i = 0; i < n; i++) {
    h = (h ^ w[i]) * 16777619u;
    h ^= h >> 15;
  }
  return h;
}

static inline u32 cset_key(u32 pc, u32 h) { return ((pc >> 2) * 0x9E3779B1u) ^ (h * 40503u); }

static int same_block(const CBlock *b, u32 pc, u32 h, const u32 *w, u32 n) {
  return b->pc == pc && b->hash == h && b->n == n && memcmp(pool + b->off, w, n * 4) == 0;
}

static int cset_grow(void) {
  u32 slots = cset ? (csmask + 1) * 2 : 65536;
  u32 *t = (u32 *)calloc(slots, sizeof(u32));
  if (!t) return 0;
  free(cset);
  cset = t;
  csmask = slots - 1;
  for (u32 i = 0; i < rc_ncb; i++) {
    u32 s = cset_key(rc_cb[i].pc, rc_cb[i].hash) & csmask;
    while (cset[s]) s = (s + 1) & csmask;
    cset[s] = i + 1;
  }
  return 1;
}

int rc_cadd(u32 pc, const u32 *words, u32 n) {
  u32 h = word_hash(words, n);
  if (cset) {
    u32 s = cset_key(pc, h) & csmask;
    while (cset[s]) {
      if (same_block(&rc_cb[cset[s] - 1], pc, h, words, n)) return 0;
      s = (s + 1) & csmask;
    }
  }
  if (!cset || 2 * rc_ncb + 2 > csmask)
    if (!cset_grow()) return 0;
  if (rc_ncb == capcb) {
    u32 cap = capcb ? capcb * 2 : 4096;
    CBlock *t = (CBlock *)realloc(rc_cb, sizeof(CBlock) * cap);
    if (!t) return 0;
    rc_cb = t;
    capcb = cap;
  }
  if (npool + n > cappool) {
    u32 cap = cappool ? cappool : 65536;
    while (npool + n > cap) cap *= 2;
    u32 *t = (u32 *)realloc(pool, sizeof(u32) * cap);
    if (!t) return 0;
    pool = t;
    cappool = cap;
  }
  memcpy(pool + npool, words, n * 4);
  rc_cb[rc_ncb] = CBlock{pc, n, h, npool};
  npool += n;
  u32 s = cset_key(pc, h) & csmask;
  while (cset[s]) s = (s + 1) & csmask;
  cset[s] = ++rc_ncb;
  return 1;
}

void rc_collect_clear(void) {
  rc_ncb = 0;
  npool = 0;
  if (cset) memset(cset, 0, sizeof(u32) * (csmask + 1));
}

static int valid_word(u32 w) {
  u32 op = w >> 26;
  if (op == 0) {
    u32 f = w & 63;
    return f == 0 || (f >= 2 && f <= 4) || (f >= 6 && f <= 9) || f == 12 || f == 13 || (f >= 16 && f <= 19) ||
           (f >= 24 && f <= 27) || (f >= 32 && f <= 39) || f == 42 || f == 43;
  }
  return (op >= 1 && op <= 16) || op == 18 || (op >= 32 && op <= 38) || (op >= 40 && op <= 43) || op == 46 ||
         op == 50 || op == 58;
}

static u32 branch_target(u32 b, u32 baddr) {
  u32 op = b >> 26;
  u32 slot = baddr + 4;
  if (op == 2 || op == 3) return (slot & 0xF0000000u) | ((b & 0x03FFFFFFu) << 2);
  return slot + ((u32)(s32)(s16)(b & 0xFFFF) << 2);
}

void rc_collect(u32 pc) {
  u32 stack[64];
  int sp = 0;
  stack[sp++] = pc;
  for (int steps = 0; steps < 64 && sp > 0; steps++) {
    int before = sp;
    u32 a = stack[--sp];
    if (a & 3) continue;
    const u32 *mem = rc_code_ptr(a);
    u32 room = rc_code_room(a);
    if (!mem || room == 0) continue;
    u32 maxw = room < 256 ? room / 4 : 64;
    u32 n = 0;
    int kind = 0;  // 0 dropped, 1 branch end, 2 terminating/64 words, 3 invalid
    for (u32 i = 0;; i++) {
      if (i >= maxw) {
        if (maxw == 64) {
          n = 64;
          kind = 2;
        }
        break;
      }
      u32 w = mem[i];
      if (!valid_word(w)) {
        n = i + 1;
        kind = 3;
        break;
      }
      if (rc_is_branch(w)) {
        if (i <= 62 && i + 1 < maxw && !rc_is_branch(mem[i + 1])) {
          n = i + 2;
          kind = 1;
        }
        break;
      }
      if (rc_is_term(w)) {
        n = i + 1;
        kind = 2;
        break;
      }
    }
    if (kind == 0) continue;
    if (!rc_cadd(a, mem, n)) continue;
    if (before > 62) continue;
    if (kind == 2) {
      stack[sp++] = a + 256;
    } else if (kind == 1) {
      u32 b = mem[n - 2];
      u32 op = b >> 26;
      u32 baddr = a + 4 * (n - 2);
      int cond = op == 1 || (op >= 4 && op <= 7);
      if (op == 2 || cond) stack[sp++] = branch_target(b, baddr);
      int call = op == 3 || (op == 0 && (b & 63) == 9);
      if ((cond || call) && sp < 62) stack[sp++] = a + 4 * n;
    }
  }
}

// ------------------------------------------------------------ block list file

const char *rc_collect_error = "";

int rc_collect_is_list(const char *path) {
  int kind = plat_file_kind(path);
  if (kind == PLAT_ABSENT) return 1;
  if (kind != PLAT_REGULAR) return 0;
  FILE *f = plat_fopen(path, "rb");
  if (!f) return 0;
  char magic[8];
  size_t n = fread(magic, 1, 8, f);
  fclose(f);
  return n == 0 || (n == 8 && memcmp(magic, MAGIC, 8) == 0);
}

void rc_collect_load(const char *path) {
  rc_collecting = 1;
  // A pipe would block the open and a device never ends.
  if (plat_file_kind(path) != PLAT_REGULAR) return;
  FILE *f = plat_fopen(path, "rb");
  if (!f) return;
  char magic[8];
  u32 count;
  if (fread(magic, 1, 8, f) != 8 || memcmp(magic, MAGIC, 8) != 0 || fread(&count, 4, 1, f) != 1) {
    fclose(f);
    return;
  }
  u32 words[64];
  for (u32 k = 0; k < count; k++) {
    u32 hdr[2];
    if (fread(hdr, 4, 2, f) != 2 || hdr[1] > 64 || fread(words, 4, hdr[1], f) != hdr[1]) break;
    // An empty block would never advance the pc, and one running past its
    // region would make the dispatcher compare words beyond it: refuse both.
    u32 pc = hdr[0], n = hdr[1];
    if (n == 0 || (pc & 3) || rc_code_room(pc) < n * 4) continue;
    rc_cadd(pc, words, n);
  }
  fclose(f);
}

static int collect_ours(const u8 *head, size_t n) { return n >= 8 && memcmp(head, MAGIC, 8) == 0; }

long rc_collect_save(const char *path) {
  // Only a block list is replaced; the list is written whole under another
  // name first, so a full disc leaves the older list as it was.
  if (!rc_collect_is_list(path)) {
    rc_collect_error = "ce fichier n'est pas une liste de blocs, il n'est pas remplacé";
    return -1;
  }
  char tmp[4200];
  FILE *f = plat_temp_beside(path, tmp, sizeof tmp, collect_ours);
  if (!f) {
    rc_collect_error = "fichier impossible à écrire";
    return -1;
  }
  int ok = fwrite(MAGIC, 1, 8, f) == 8 && fwrite(&rc_ncb, 4, 1, f) == 1;
  for (u32 i = 0; i < rc_ncb && ok; i++)
    ok = fwrite(&rc_cb[i].pc, 4, 1, f) == 1 && fwrite(&rc_cb[i].n, 4, 1, f) == 1 &&
         fwrite(pool + rc_cb[i].off, 4, rc_cb[i].n, f) == rc_cb[i].n;
  if (fclose(f) != 0) ok = 0;
  if (!ok) {
    plat_remove(tmp);
    rc_collect_error = "écriture incomplète, l'ancienne liste est gardée";
    return -1;
  }
  if (!plat_replace_file(tmp, path)) {
    plat_remove(tmp);
    rc_collect_error = "fichier impossible à remplacer";
    return -1;
  }
  return (long)rc_ncb;
}

// ---------------------------------------------------------------- generator

// Multiplications by a constant that the guest's compiler spelt as shifts,
// additions and subtractions (a slow multiplier made that the rule): within
// a block, a register may be known as k times the value another register
// holds (that register's version `ver`, counted per write). A chain of such
// steps is written as one product, which the host computes in a few cycles
// where the chain took as many as the guest's. Products are exact modulo
// 2^32, as the shifts and sums were.
struct Lin {
  u32 base, ver, k;
};

// A group of block `from` whose pointer a load of block `to` takes, when
// `to` is entered along the loop's edge from `from`: the group's lead, its
// widened offsets and alignment, and `to`'s loads with their offsets from
// the base the lead tested.
struct Carry {
  u32 from, to, lead, slot;
  s32 lo, hi;
  u32 mask;
  std::vector<std::pair<u32, s32>> loads;
  // Whether the rounds from, to, from... count their window tests down (see
  // back_step), and the bytes the base moves a round.
  int back;
  s32 step;
  // Whether A and B are each written twice (see carry_split): neither is
  // another carry's A or B.
  int split;
  // B's stores through the carried pointer, with their offsets, and the
  // lowest and highest of them: A's lead then tests the group against its
  // window of unwatched pages (see carry_stores).
  std::vector<std::pair<u32, s32>> stores = {};
  s32 st_lo = 0, st_hi = 0;
  // Whether A's count-down also proves that each of its rounds ends B before
  // the next event (see group_lead_counted).
  int proved = 0;
};

// Everything the generator keeps while it writes one run's files; rc_generate
// starts from a fresh one.
struct Emit {
  // The file being written, the instructions charged in the block so far,
  // the register a load writes at the end of its delay slot (0 none), four
  // rotating buffers for register texts, and the texts of the instruction's
  // two source operands.
  FILE *g;
  int acc;
  u32 pend;
  char reg[4][16];
  int regi;
  const char *Sx, *Tx;

  // Guest registers live in host locals inside a block (R1..R31, HL):
  // loaded once on entry, stored back on every way out and before every call
  // that may look at the processor record. The masks say which the block
  // reads or writes, so that only those are loaded and stored.
  u32 used_regs, written_regs;
  int uses_hilo, writes_hilo;

  Lin lin[32];
  int lin_on[32];
  u32 rver[32];
  // The form put() gives the register it writes next (next_on), if any.
  Lin next_lin;
  int next_on;

  // Inside a loop's function the count is a local already, charged once at
  // the end of each block: a way out in the middle adds the block's
  // instructions up to it (rc_ix) itself, so that the common path carries no
  // partial count for it.
  int loop_text;
  // In a loop, the two ways of a block's conditional branch (taken first),
  // whose target is set only where the taken flag is tested at the block's
  // end: a target built ahead would cost the way round a select and a compare.
  // late_on 0: the block set its target itself.
  u32 late_tg[2];
  int late_on;
  // Place in its block of the instruction being written, from 1: a way out
  // tells the clocks where its block began (rc_ix, folded by the compiler).
  u32 ins_no;
  // What a fault in the block's delay slot reports as the branch's taken
  // flag: tk, which a conditional branch sets, or 1 after a jump, which
  // sets nothing (in a loop's function tk still holds the previous block's
  // branch).
  const char *slot_tk;

  // Inside the rounds a self-looping block runs all at once (gen_rounds):
  // every address was tested on arriving, so accesses go straight to RAM and
  // nothing is charged or can fault. Each access goes through a host pointer
  // of its own (rs_p0, rs_p1, ...: round_ax counts them in the block), moved
  // by its step after each round: plain pointer steps, where guest offsets
  // would be added and wrapped in 32 bits at every access.
  int rounds_text;
  u32 round_ax;
  // Registers the rounds divide by without writing them: the magic number of
  // each was worked out once on arriving (rs_dm<r>, see rs_divu).
  u32 round_div;
  // Whether the loop function being written holds rounds (RS_FN).
  int loop_has_rounds;
  // The instructions each block of the loop function being written charges
  // at its end, by address (RGA_<pc>, defined before the function), and
  // whether the block being written needs no event test at its end (see
  // group_lead_counted).
  std::vector<std::pair<u32, u32>> block_cost;
  int end_untested;
  // The instruction of the block being written whose word its closing jump
  // through a register goes to (from 1; 0 none).
  u32 jump_load;

  // Accesses through one base register (find_groups): the role of the
  // instruction being written, its place in the block, and per lead the
  // lowest and highest offsets, the widest alignment and the local its
  // group's pointer is in.
  int grp_now;
  u32 grp_at;
  s32 grp_lo[64], grp_hi[64];
  u32 grp_mask[64], grp_slot[64];
  // Per lead: whether its stores note their pages once, at the lead (see
  // find_groups), their lowest and highest offsets; per member: its lead.
  // The block's words, for the stores' notes.
  int grp_once[64];
  u32 grp_lead[64];
  s32 grp_st_lo[64], grp_st_hi[64];
  const u32 *grp_words;
  int grp_role[64];
  u32 grp_end[64];
  // A group carried along a loop's edge (see find_carries): the loop's
  // carries, the one whose group the block being written widens (or -1),
  // the one whose loads it takes (or -1), and per instruction of that block
  // its load's offset from the carried group's base.
  std::vector<Carry> carries;
  int carry_out, carry_in;
  s32 carry_off[64];
  // The copy of a split carry's block being written (see carry_split): 1
  // the one its group's test found in RAM, 2 the other; 0 outside loops.
  int split;

  // Rows of the part file being written: a block may go straight on into
  // another block of the same file.
  u32 part_lo, part_hi;

  // A file body in memory could not be opened or written: the run fails.
  int gen_failed;

  std::vector<std::vector<u32>> loops;  // rows of each loop, first-found order
  std::vector<int> loop_of;             // per row of the part: its loop, or -1
  std::vector<int> tj_index, tj_low, tj_on;
  std::vector<u32> tj_stack;
  int tj_next;
  int tj_plain;  // 1: calls and the recursions' returns are left out (see find_recursion)

  // Per row of the part: where a call's return lands (row) when the call is
  // part of a recursion, -1 otherwise; and per return site of such a call and
  // per block of the recursive function going to one of its returns (a jump
  // through the link register), the function's entry. For the loops such a
  // call goes on to its return site as well, and those blocks back to the
  // function's entry (the return lands on a return site of the recursion,
  // which goes on as the function does), so that the recursion runs in one
  // function: its calls and its returns then go on from block to block
  // without leaving it. A call is part of a recursion when its callee's entry
  // reaches it through the callee's own branches, calls counting as going on
  // to their return sites.
  std::vector<int> ret_row, ret_entry, call_to;
};
static Emit em;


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


static const char *rname(u32 n) {
  char *b = em.reg[em.regi++ & 3];
  if (n == 0) {
    snprintf(b, 16, "0u");
  } else {
    snprintf(b, 16, "R%u", n);
    em.used_regs |= 1u << n;
  }
  return b;
}

static const char *regtext(u32 n) { return rname(n); }

// HI and LO share one host local, HL (HI in the high half): a product lands
// in it whole, and a HI nobody reads costs no shift.
static void hilo(int write) {
  em.uses_hilo = 1;
  if (write) em.writes_hilo = 1;
}

static void dis(u32 w, u32 addr, char *out, size_t cap) {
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

static void lin_reset(void) {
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

enum { GRP_NONE, GRP_LEAD, GRP_MEMBER, GRP_CARRIED };
enum { GRP_SLOTS = 4 };  // locals gp0 to gp3 of a function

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

static int counted_lead(u32 ld_);

// A carry written twice (see carry_split): the one whose A is being written,
// or null.
static const Carry *split_out(void) {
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

// The alignment bits an access's address must have clear (halves 1, words
// 3; lwl, lwr, swl and swr none).
static u32 access_mask(u32 op) { return (op == 33 || op == 37 || op == 41) ? 1 : (op == 35 || op == 43) ? 3 : 0; }

// Returns 0 when the instruction ended the function (exception exit).
static int gen_ins(u32 w, u32 A, int in_slot) {
  u32 op = w >> 26, rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31, sa = (w >> 6) & 31;
  u32 f = w & 63, imm16 = w & 0xFFFF;
  u32 simm = (u32)(s32)(s16)imm16;
  const char *S = em.Sx, *T = em.Tx;

  if (!valid_word(w)) {
    fputs("    ", em.g);
    exc_exit(em.acc, "", 10, A, in_slot);
    return 0;
  }
  switch (op) {
    case 0:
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
      break;
    case 18:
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
      break;
    case 32:
    case 33:
    case 35:
    case 36:
    case 37: {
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
        break;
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
          break;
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
      break;
    }
    case 34:
    case 38: {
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
      break;
    }
    case 40:
    case 41:
    case 43: {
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
        break;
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
        if (sure) break;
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
      break;
    }
    case 42:
    case 46:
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

static u32 delayed_dest(u32 w) {
  u32 op = w >> 26, rs = (w >> 21) & 31, rt = (w >> 16) & 31;
  if ((op >= 32 && op <= 38)) return rt;
  if (op == 16 && rs == 0) return rt;
  if (op == 18 && !(w & (1u << 25)) && (rs == 0 || rs == 2)) return rt;
  return 0;
}


// Row of the first variant at pc in the part being written, or -1.
static int part_row(u32 pc) {
  u32 lo = em.part_lo, hi = em.part_hi;
  while (lo < hi) {
    u32 mid = (lo + hi) / 2;
    if (rc_cb[mid].pc < pc) lo = mid + 1;
    else hi = mid;
  }
  return lo < em.part_hi && rc_cb[lo].pc == pc ? (int)lo : -1;
}

static int ram_pc(u32 pc) {
  u32 seg = pc >> 29;
  return (pc & 0x1F800000u) == 0 && (seg == 0 || seg == 4 || seg == 5);
}

// Accesses through one base register: where a block reaches memory more than
// once through a base register it does not write in between, the lowest and
// highest addresses are tested once, at the first access (the group's lead),
// and every access between them then goes straight to RAM through one host
// pointer. Both ends in the RAM window, in one copy of RAM, and the lowest
// aligned for every member tells each member's own test: every member's
// distance from the lowest is a multiple of its alignment. When the test
// fails, each access takes its own way as before.
static int plain_access(u32 w) {
  u32 op = w >> 26;
  return op == 32 || op == 33 || op == 35 || op == 36 || op == 37 || op == 40 || op == 41 || op == 43;
}

// The general register an instruction may write, at once or after its load
// delay (0: none).
static u32 writes_reg(u32 w) {
  u32 op = w >> 26, rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31, f = w & 63;
  if (op == 0) return (f == 8 || f == 12 || f == 13 || f == 17 || f == 19 || (f >= 24 && f <= 27)) ? 0 : rd;
  if (op == 1) return (rt == 16 || rt == 17) ? 31 : 0;
  if (op == 3) return 31;
  if (op == 2 || (op >= 4 && op <= 7)) return 0;
  if (op == 16 || op == 18) return (rs == 0 || rs == 2) ? rt : 0;
  if (op >= 40) return 0;
  return rt;
}

static void find_groups(const u32 *words, u32 n, int direct) {
  em.grp_words = words;
  int cop0 = 0;
  for (u32 i = 0; i < n; i++) em.grp_role[i] = GRP_NONE, cop0 |= (words[i] >> 26) == 16;
  for (u32 i = direct ? 0 : 1; i < n; i++) {
    u32 w = words[i], base = (w >> 21) & 31;
    if (!plain_access(w) || em.grp_role[i] != GRP_NONE || base == 0) continue;
    // Read through the pending load's old value: not the register's local.
    if (i > 0 && delayed_dest(words[i - 1]) == base) continue;
    // Members in order, each kept while every member's distance from the
    // lowest stays a multiple of the widest alignment; the others test
    // themselves.
    u32 members[64], k = 0;
    members[k++] = i;
    s32 lo = (s16)(w & 0xFFFF), hi = lo;
    u32 m = access_mask(w >> 26);
    for (u32 j = i + 1; j < n; j++) {
      if (writes_reg(words[j - 1]) == base) break;
      u32 x = words[j];
      if (!plain_access(x) || ((x >> 21) & 31) != base || em.grp_role[j] != GRP_NONE) continue;
      s32 off = (s16)(x & 0xFFFF), nlo = std::min(lo, off);
      u32 nm = m | access_mask(x >> 26);
      int whole = ((off - nlo) & (s32)nm) == 0;
      for (u32 e = 0; e < k && whole; e++)
        if ((((s32)(s16)(words[members[e]] & 0xFFFF) - nlo) & (s32)nm) != 0) whole = 0;
      if (!whole) continue;
      members[k++] = j;
      lo = nlo;
      hi = std::max(hi, off);
      m = nm;
    }
    // Stores within 256 bytes of each other note their pages once (at most
    // the two of the ends), unless the block may change the cache's
    // isolation between them: a store it drops is noted nowhere else.
    u32 loads = 0, stores = 0;
    s32 slo = 0, shi = 0;
    for (u32 e = 0; e < k; e++) {
      u32 x = words[members[e]];
      s32 off = (s16)(x & 0xFFFF);
      if ((x >> 26) < 40) {
        loads++;
        continue;
      }
      slo = stores ? std::min(slo, off) : off;
      shi = stores ? std::max(shi, off) : off;
      stores++;
    }
    int once = stores && shi - slo < (1 << RC_WGEN_SHIFT) && !cop0;
    // What the group's test (about 7 host instructions; 2 more where its
    // stores are noted once, against a window of unwatched pages) spares: a
    // load's own test about 4, a store's test and note about 5 (1 where it
    // still notes itself). Two stores off one base already gain.
    if (4 * loads + (once ? 5 : 1) * stores < 7 + (once ? 2 : 0)) continue;
    // Groups whose spans overlap hold their pointers in different locals.
    u32 busy = 0;
    for (u32 q = 0; q < i; q++)
      if (em.grp_role[q] == GRP_LEAD && em.grp_end[q] > i) busy |= 1u << em.grp_slot[q];
    u32 slot = 0;
    while (slot < GRP_SLOTS && ((busy >> slot) & 1)) slot++;
    if (slot == GRP_SLOTS) continue;
    em.grp_end[i] = members[k - 1];
    em.grp_role[i] = GRP_LEAD;
    em.grp_lo[i] = lo;
    em.grp_hi[i] = hi;
    em.grp_mask[i] = m;
    em.grp_once[i] = once;
    em.grp_st_lo[i] = slo;
    em.grp_st_hi[i] = shi;
    for (u32 e = 0; e < k; e++) em.grp_slot[members[e]] = slot, em.grp_lead[members[e]] = i;
    for (u32 e = 1; e < k; e++) em.grp_role[members[e]] = GRP_MEMBER;
  }
}

// Groups carried along a loop's edges: where block A goes on into block B
// of its loop, and B loads through a register that holds A's last group's
// base plus a constant (moved by addiu, or a move, in A after the group's
// lead and in B), A's lead tests those loads' addresses with its own and B
// loads through A's pointer when entered from A (at its label's _c). Every
// other way into B clears gpc first, so that its loads take their own way,
// and gpc is live only from A's edge to B's loads. Not into a block that
// loops onto itself: its rounds run before it with the registers moved.
static int loop_edges(u32 i, u32 out[2]);
static int ind_chain(const CBlock *cbk);

static void carry_track(u32 w, int known[32], s32 off[32]) {
  const u32 d = writes_reg(w), op = w >> 26, rs = (w >> 21) & 31, rt = (w >> 16) & 31, f = w & 63;
  if (d == 0) return;
  const int move = op == 0 && (f == 33 || f == 37);
  if (op == 9 && known[rs]) off[d] = off[rs] + (s16)(w & 0xFFFF), known[d] = 1;
  else if (move && rt == 0 && known[rs]) off[d] = off[rs], known[d] = 1;
  else if (move && rs == 0 && known[rt]) off[d] = off[rt], known[d] = 1;
  else known[d] = 0;
}

static int self_looping(u32 row) {
  u32 in[2];
  const int k = loop_edges(row, in);
  for (int e = 0; e < k; e++)
    if (in[e] == row) return 1;
  return 0;
}

// Whether row t of loop id is entered along one edge of the loop only and
// no jump through a register may land on it: entered another way, its loads
// would pay the carried pointer's test besides their own.
static int one_way_in(u32 t, int id) {
  int ways = 0;
  for (u32 q : em.loops[id]) {
    if (ind_chain(&rc_cb[q])) return 0;
    u32 in[2];
    const int k = loop_edges(q, in);
    for (int e = 0; e < k; e++) ways += in[e] == t;
  }
  return ways == 1;
}

// Whether an instruction may do more than move registers and branch: reach
// memory, a coprocessor, the system, or jump through a register.
static int beyond_registers(u32 w) {
  const u32 op = w >> 26, f = w & 63;
  if (op == 0) return f == 8 || f == 9 || f == 12 || f == 13;
  return op >= 16;
}

// Rounds from, to, from... of a carry (A into B, B back into A) whose
// window tests count down: from A's lead round to its lead again the base
// moves by a known step (its alignment's multiple), and nothing in between
// may move a window or watch a page: every access is one of the group's or
// a load through the carried pointer, nothing else leaves the registers,
// and no load's register is written in its delay slot. Then a test that
// found the group in its window proves the next rounds whose group lies
// there still, and each of them costs a count and a pointer's add. A, its
// edge back from B the only way into it that keeps the count, is neither
// looping onto itself nor taking a carried pointer (see carry_back).
static int back_step(const Carry &c, const u32 *wa, u32 na, const u32 *wb, u32 nb, s32 *step) {
  u32 in[2];
  const int k = loop_edges(c.to, in);
  if (!(k > 0 && in[0] == c.from) && !(k > 1 && in[1] == c.from)) return 0;
  if (self_looping(c.from) || delayed_dest(wb[nb - 1])) return 0;
  for (u32 j = 0; j < nb; j++) {
    if (!beyond_registers(wb[j])) continue;
    int carried = 0;
    for (const auto *v : {&c.loads, &c.stores})
      for (const auto &x : *v) carried |= x.first == j;
    if (!carried) return 0;
  }
  const u32 *ws[2] = {wa, wb};
  const u32 ns[2] = {na, nb};
  for (int b = 0; b < 2; b++)
    for (u32 j = 0; j + 1 < ns[b]; j++) {
      const u32 d = delayed_dest(ws[b][j]);
      if (d && writes_reg(ws[b][j + 1]) == d) return 0;
    }
  const u32 base = (wa[c.lead] >> 21) & 31;
  int known[32] = {0};
  s32 off[32] = {0};
  known[base] = 1;
  for (u32 i = c.lead; i < na; i++) carry_track(wa[i], known, off);
  for (u32 j = 0; j < nb; j++) carry_track(wb[j], known, off);
  for (u32 i = 0; i < c.lead; i++) carry_track(wa[i], known, off);
  if (!known[base] || off[base] == 0 || (off[base] & (s32)c.mask) || off[base] <= -(s32)RC_WWIN ||
      off[base] >= (s32)RC_WWIN)
    return 0;
  *step = off[base];
  return 1;
}

// Whether a block holds an instruction of coprocessor 0, which may change
// the cache's isolation: a store it drops would be noted nowhere.
static int touches_cop0(const u32 *w, u32 n) {
  for (u32 i = 0; i < n; i++)
    if ((w[i] >> 26) == 16) return 1;
  return 0;
}

// B's stores carried too (see Carry::stores): where every access of B goes
// through A's pointer (its groups whole or not at all), nothing of A after
// its lead leaves the registers but its group's accesses, the stores lie
// within a page of A's own and the loop's edges look at no block's words
// (eager, see gen_loop): then nothing between A's test and B's stores can
// start watching a page, and a group A found in its window of unwatched
// pages needs neither a test nor a note in B. a_tail: A's instructions from
// its lead on stay in its group; a_st: A's group holds stores, [a_lo, a_hi]
// their offsets. Called right after find_groups on B.
static void carry_stores(Carry &c, const u32 *wa, u32 na, const u32 *wb, u32 nb, int a_tail, int a_st, s32 a_lo,
                         s32 a_hi) {
  if (!a_tail || touches_cop0(wa, na) || touches_cop0(wb, nb)) return;
  int known[32] = {0};
  s32 off[32] = {0};
  known[(wa[c.lead] >> 21) & 31] = 1;
  for (u32 i = c.lead; i < na; i++) carry_track(wa[i], known, off);
  std::vector<char> can(nb, 0);
  std::vector<s32> at(nb, 0);
  for (u32 j = 0; j < nb; j++) {
    const u32 w = wb[j], base = (w >> 21) & 31;
    if (plain_access(w) && base && known[base] && !(j > 0 && delayed_dest(wb[j - 1]) == base))
      can[j] = 1, at[j] = off[base] + (s16)(w & 0xFFFF);
    carry_track(w, known, off);
  }
  for (u32 j = 0; j < nb; j++)
    if (em.grp_role[j] != GRP_NONE && !can[j]) can[em.grp_lead[j]] = 0;
  std::vector<std::pair<u32, s32>> loads, stores;
  for (u32 j = 0; j < nb; j++) {
    if (!beyond_registers(wb[j])) continue;
    const int whole = can[j] && (em.grp_role[j] == GRP_NONE || can[em.grp_lead[j]]);
    if (!whole) return;
    if ((wb[j] >> 26) >= 40)
      stores.push_back({j, at[j]});
    else if (em.grp_role[j] != GRP_NONE)
      loads.push_back({j, at[j]});
  }
  if (stores.empty()) return;
  s32 lo = a_st ? a_lo : stores[0].second, hi = a_st ? a_hi : stores[0].second;
  for (const auto &x : stores) lo = std::min(lo, x.second), hi = std::max(hi, x.second);
  if (hi - lo >= (1 << RC_WGEN_SHIFT)) return;
  for (const auto *v : {&loads, &stores})
    for (const auto &x : *v) {
      c.lo = std::min(c.lo, x.second);
      c.hi = std::max(c.hi, x.second);
      c.mask |= access_mask(wb[x.first] >> 26);
    }
  c.loads.insert(c.loads.end(), loads.begin(), loads.end());
  c.stores = stores;
  c.st_lo = lo;
  c.st_hi = hi;
}

static void find_carries(int id, int eager) {
  em.carries.clear();
  for (u32 r : em.loops[id]) {
    u32 in[2];
    const int k = loop_edges(r, in);
    const u32 *wa = pool + rc_cb[r].off, na = rc_cb[r].n;
    if (na < 2 || na > 64 || delayed_dest(wa[na - 1])) continue;
    for (int e = 0; e < k; e++) {
      const u32 t = in[e];
      if (t == r || em.loop_of[t - em.part_lo] != id || self_looping(t) || rc_cb[t].n > 64 || !one_way_in(t, id))
        continue;
      int taken = 0;
      for (const Carry &c : em.carries) taken |= c.to == t || c.from == r;
      if (taken) continue;
      find_groups(wa, na, 1);
      int lead = -1;
      for (u32 i = 0; i < na; i++)
        if (em.grp_role[i] == GRP_LEAD) lead = (int)i;
      if (lead < 0) continue;
      Carry c = {r, t, (u32)lead, em.grp_slot[lead], em.grp_lo[lead], em.grp_hi[lead], em.grp_mask[lead], {}, 0, 0, 0};
      // Whether every access of A is one of its group's (for back_step), and
      // those after its lead (for carry_stores); whether the group stores.
      int only_group = 1, a_tail = eager, a_st = 0;
      for (u32 i = 0; i < na; i++)
        if (beyond_registers(wa[i]) && (em.grp_role[i] == GRP_NONE || em.grp_lead[i] != (u32)lead)) {
          only_group = 0;
          if (i > (u32)lead) a_tail = 0;
        } else if (em.grp_role[i] != GRP_NONE && em.grp_lead[i] == (u32)lead && (wa[i] >> 26) >= 40) {
          a_st = 1;
        }
      const s32 a_lo = em.grp_st_lo[lead], a_hi = em.grp_st_hi[lead];
      const int a_once = em.grp_once[lead];
      // Stores that note themselves: not widened into a window's test.
      if (a_st && !a_once) a_tail = 0;
      std::vector<s32> offs;
      for (u32 i = 0; i < na; i++)
        if (em.grp_role[i] != GRP_NONE && em.grp_lead[i] == (u32)lead) offs.push_back((s16)(wa[i] & 0xFFFF));
      int known[32] = {0};
      s32 off[32] = {0};
      known[(wa[lead] >> 21) & 31] = 1;
      for (u32 i = (u32)lead; i < na; i++) carry_track(wa[i], known, off);
      const u32 *wb = pool + rc_cb[t].off, nb = rc_cb[t].n;
      find_groups(wb, nb, 1);
      for (u32 j = 0; j < nb; j++) {
        const u32 w = wb[j], base = (w >> 21) & 31;
        if (plain_access(w) && (w >> 26) < 40 && em.grp_role[j] == GRP_NONE && base && known[base] &&
            !(j > 0 && delayed_dest(wb[j - 1]) == base)) {
          const s32 o = off[base] + (s16)(w & 0xFFFF);
          c.loads.push_back({j, o});
          offs.push_back(o);
          c.lo = std::min(c.lo, o);
          c.hi = std::max(c.hi, o);
          c.mask |= access_mask(w >> 26);
        }
        carry_track(w, known, off);
      }
      const size_t loose = c.loads.size();
      carry_stores(c, wa, na, wb, nb, a_tail, a_st, a_lo, a_hi);
      for (size_t q = loose; q < c.loads.size(); q++) offs.push_back(c.loads[q].second);
      for (const auto &x : c.stores) offs.push_back(x.second);
      // Every access's distance from the lowest a multiple of the widest
      // alignment, within a span the window test takes.
      int fits = (!c.loads.empty() || !c.stores.empty()) && c.hi - c.lo <= 1024;
      for (s32 o : offs) fits &= ((o - c.lo) & (s32)c.mask) == 0;
      if (!fits) continue;
      // A's group tested against a window: its stores noted once, or B's
      // carried.
      c.back = only_group && (a_once || !c.stores.empty()) && back_step(c, wa, na, wb, nb, &c.step);
      em.carries.push_back(c);
    }
  }
  // A taking a carried pointer itself would find it stale on the way back.
  for (Carry &c : em.carries)
    for (const Carry &o : em.carries) c.back &= o.to != c.from;
  for (Carry &c : em.carries) {
    c.split = 1;
    for (const Carry &o : em.carries) c.split &= o.to != c.from && o.from != c.to;
  }
}

// The carry whose rounds count down through row r as their A (see
// back_step), or null.
static const Carry *back_from(u32 r) {
  for (const Carry &c : em.carries)
    if (c.back && c.from == r) return &c;
  return nullptr;
}
static int counted_lead(u32 ld_) {
  return em.loop_text && em.carry_out >= 0 && em.carries[em.carry_out].back && em.carries[em.carry_out].lead == ld_;
}

// In the block being written (after its find_groups): the lead it widens,
// the loads it takes through the carried pointer.
static void carry_groups(void) {
  if (em.carry_out >= 0) {
    const Carry &c = em.carries[em.carry_out];
    em.grp_lo[c.lead] = c.lo;
    em.grp_hi[c.lead] = c.hi;
    em.grp_mask[c.lead] = c.mask;
    if (!c.stores.empty()) {
      em.grp_once[c.lead] = 1;
      em.grp_st_lo[c.lead] = c.st_lo;
      em.grp_st_hi[c.lead] = c.st_hi;
    }
  }
  if (em.carry_in >= 0) {
    const Carry &c = em.carries[em.carry_in];
    for (const auto *v : {&c.loads, &c.stores})
      for (const auto &x : *v) em.grp_role[x.first] = GRP_CARRIED, em.carry_off[x.first] = x.second;
  }
}

// On the loop's edge from row r into row t: the carried pointer and the
// label after t's clearing of it, if t takes one from r.
static const Carry *carry_of(u32 r, u32 t) {
  for (const Carry &c : em.carries)
    if (c.from == r && c.to == t) return em.split == 2 && c.split ? nullptr : &c;
  return nullptr;
}
static const char *carry_edge(u32 r, u32 t) {
  static char text[24];
  const Carry *c = carry_of(r, t);
  if (!c) return "";
  snprintf(text, sizeof text, "gpc = gp%u; ", c->slot);
  return text;
}
static const char *carry_label(u32 r, u32 t) { return carry_of(r, t) ? "_c" : ""; }

// Whether row r is a split carry's B (see carry_split).
static const Carry *split_in(u32 r) {
  for (const Carry &c : em.carries)
    if (c.to == r && c.split) return &c;
  return nullptr;
}

// At the label of row r: the way in that takes no carried pointer. A split
// carry's B has that way in its other copy.
static void carry_entry(u32 r) {
  for (const Carry &c : em.carries)
    if (c.to == r) {
      if (c.split)
        fprintf(em.g, "L%08x_c:\n", rc_cb[r].pc);
      else
        fprintf(em.g, c.back ? "    gpc = 0; gpn = 0;\nL%08x_c:\n" : "    gpc = 0;\nL%08x_c:\n", rc_cb[r].pc);
      return;
    }
}

// The carries of row r in the loop being written (see carry_groups).
static void carry_block(u32 r) {
  em.carry_out = em.carry_in = -1;
  for (size_t k = 0; k < em.carries.size(); k++) {
    if (em.carries[k].from == r) em.carry_out = (int)k;
    if (em.carries[k].to == r && !(em.split == 2 && em.carries[k].split)) em.carry_in = (int)k;
  }
}

// The word load (from 1) whose value the block's closing jr or jalr (at
// n - 2) goes to: the last lw into its register, none writing it after, and
// not just before the jump (which then still reads the register's old value).
static u32 jump_word_load(const u32 *words, u32 n) {
  if (n < 3) return 0;
  const u32 j = words[n - 2], r = (j >> 21) & 31;
  if (j >> 26 != 0 || ((j & 63) != 8 && (j & 63) != 9) || r == 0) return 0;
  for (u32 i = n - 2; i-- > 0;) {
    if (words[i] >> 26 == 35 && ((words[i] >> 16) & 31) == r) return i + 3 < n ? i + 1 : 0;
    if (writes_reg(words[i]) == r) return 0;
  }
  return 0;
}

// The instructions of a block, into g. The first one reads its operands from
// s and t (the values from before a load the block may be entered with)
// unless direct. 0 when an instruction ended the function (exception exit).
static int gen_words(const u32 *words, u32 pc, u32 n, int ends_branch, int direct) {
  lin_reset();
  const u32 bop = ends_branch ? words[n - 2] >> 26 : 1;
  em.slot_tk = bop == 0 || bop == 2 || bop == 3 ? "1" : "tk";
  find_groups(words, n, direct);
  if (em.loop_text) carry_groups();
  em.jump_load = ends_branch ? jump_word_load(words, n) : 0;
  for (u32 i = 0; i < n; i++) {
    u32 w = words[i], A = pc + 4 * i;
    char text[64];
    dis(w, A, text, sizeof text);
    fprintf(em.g, "    /* %08x: %s */\n", A, text);
    em.acc += 1;
    em.ins_no = i + 1;
    u32 rs = (w >> 21) & 31, rt = (w >> 16) & 31;
    em.Sx = i || direct ? regtext(rs) : "s";
    em.Tx = i || direct ? regtext(rt) : "t";
    if (em.pend) {
      // Printed directly: the operand texts must stay as they are.
      if (rs == em.pend) {
        fprintf(em.g, "    s = R%u;\n", em.pend);
        em.Sx = "s";
      }
      if (rt == em.pend) {
        fprintf(em.g, "    t = R%u;\n", em.pend);
        em.Tx = "t";
      }
      fprintf(em.g, "    R%u = ld;\n", em.pend);
      em.rver[em.pend]++;
      em.lin_on[em.pend] = 0;
      em.used_regs |= 1u << em.pend;
      em.written_regs |= 1u << em.pend;
      em.pend = 0;
    }
    // A split carry's A, in the copy its group's failed test goes on in:
    // from the test's instruction on, its operands already in place.
    if (em.split == 2 && split_out() && split_out()->lead == i) fprintf(em.g, "L%08x_s:\n", pc);
    int in_slot = ends_branch && i == n - 1;
    em.grp_now = em.grp_role[i];
    em.grp_at = i;
    if (!gen_ins(w, A, in_slot)) return 0;
    em.grp_now = GRP_NONE;
    em.pend = delayed_dest(w);
    if (ends_branch && i == n - 2 && !em.rounds_text) {
      u32 op = w >> 26;
      if (op == 2 || op == 3)
        fprintf(em.g, "    tg = 0x%08xu;\n", branch_target(w, A));
      else if (op != 0 && em.loop_text && branch_target(w, A) != A + 8)
        em.late_tg[0] = branch_target(w, A), em.late_tg[1] = A + 8, em.late_on = 1;  // set by gen_loop
      else if (op != 0)
        fprintf(em.g, "    tg = tk ? 0x%08xu : 0x%08xu;\n", branch_target(w, A), A + 8);
    }
  }
  return 1;
}


// Whether the block may go straight on into other blocks of its file (see
// gen_block), its branch's target and fall-through (0: none), and whether it
// may loop onto itself.
static int chain_info(const CBlock *cbk, u32 next[2], int *self) {
  const u32 *words = pool + cbk->off;
  u32 pc = cbk->pc, n = cbk->n;
  next[0] = next[1] = 0;
  *self = 0;
  if (n < 2 || !rc_is_branch(words[n - 2]) || delayed_dest(words[n - 1]) != 0) return 0;
  u32 b = words[n - 2], op = b >> 26, at = pc + 4 * (n - 2);
  if (!(op == 2 || op == 3 || (op >= 4 && op <= 7) || op == 1)) return 0;
  for (u32 i = 0; i < n; i++)
    if ((words[i] >> 26) == 16) return 0;
  next[0] = branch_target(b, at);
  if (op != 2 && op != 3) next[1] = at + 8;
  // Linking branches write the link register: a pass again would not
  // start from the same state, so they never loop onto themselves.
  int links = op == 3 || (op == 1 && ((b >> 16) & 0x1E) == 0x10);
  *self = next[0] == pc && !links;
  return 1;
}

// Whether the block ends in a jump through a register (jr, jalr) after
// which it may go straight on into the block at the register's address, as
// one ending in a branch may (see chain_info): the target is only known
// once the jump is taken, so it is looked up among the blocks of the file.
static int ind_chain(const CBlock *cbk) {
  const u32 *words = pool + cbk->off;
  u32 n = cbk->n;
  if (n < 2 || delayed_dest(words[n - 1]) != 0) return 0;
  u32 b = words[n - 2];
  if ((b >> 26) != 0 || ((b & 63) != 8 && (b & 63) != 9)) return 0;
  for (u32 i = 0; i < n; i++)
    if ((words[i] >> 26) == 16) return 0;
  return 1;
}

// Whether row's block ends in a jump through a register other than ra
// without a link: a jump table.
static int jump_table(u32 row) {
  const u32 b = pool[rc_cb[row].off + rc_cb[row].n - 2];
  return ind_chain(&rc_cb[row]) && (b & 63) == 8 && ((b >> 21) & 31) != 31;
}

// Row of the block at t that another block may go straight on into, or -1.
static int chain_row(u32 t) {
  if ((t & 3) || !ram_pc(t)) return -1;
  int row = part_row(t);
  // The first variant may have gone into the previous file.
  if (row < 0 || rc_cb[row].n == 0 || (row > 0 && rc_cb[row - 1].pc == t)) return -1;
  // A short loop onto itself may be idle: the run counts those forward.
  const u32 *tw = pool + rc_cb[row].off;
  if (rc_cb[row].n <= 7 && rc_cb[row].n >= 2 && rc_is_branch(tw[rc_cb[row].n - 2]) &&
      branch_target(tw[rc_cb[row].n - 2], t + 4 * (rc_cb[row].n - 2)) == t)
    return -1;
  if ((t & 0x1FFFFFu) + 4 * rc_cb[row].n > 0x200000u) return -1;
  return row;
}

// The condition under which a block going to t may enter the block at t
// (chain_row) without the dispatcher.
static void chain_cond(u32 t) {
  u32 o = t & 0x1FFFFFu, tn = rc_cb[chain_row(t)].n;
  fprintf(em.g, "(rc_still(c, 0x%08xu, w_%08x_0, %u, %u, %u, &v_%08x, &lp))", t, t, tn,
          o >> RC_WGEN_SHIFT, (o + 4 * tn - 4) >> RC_WGEN_SHIFT, t);
}
static void chain_test(u32 t) {
  fprintf(em.g, "if (tg == 0x%08xu && ", t);
  chain_cond(t);
  fputs(")", em.g);
}

// A function's body is generated into memory first: which registers it
// touches decides its prologue and its write-back.
static int body_open(FILE **out, char **body, size_t *blen) {
  *out = em.g;
  *body = nullptr;
  *blen = 0;
  em.g = plat_mem_open(body, blen);
  if (!em.g) {
    em.g = *out;
    em.gen_failed = 1;
    return 0;
  }
  em.used_regs = em.written_regs = 0;
  em.uses_hilo = em.writes_hilo = 0;
  return 1;
}

static void body_close(FILE *out) {
  if (plat_mem_close(em.g) != 0) em.gen_failed = 1;
  em.g = out;
}

// SYNC(): the registers the body wrote go back to the processor record,
// then `tail` (more stores, each ending with ", ").
static void put_sync(const char *tail, u32 apart = 0) {
  fputs("#define SYNC() (", em.g);
  for (u32 k = 1; k < 32; k++)
    if (em.written_regs & ~apart & (1u << k)) fprintf(em.g, "c->r[%u] = R%u, ", k, k);
  if (em.writes_hilo) fputs("c->hi = (u32)(HL >> 32), c->lo = (u32)HL, ", em.g);
  fprintf(em.g, "%s(void)0)\n", tail);
}

static void gen_block(const CBlock *b, int variant, char prefix) {
  const u32 *words = pool + b->off;
  u32 pc = b->pc, n = b->n;
  em.acc = 0;
  em.pend = 0;
  if (n == 0) {
    fprintf(em.g, "static void %c_%08x_%d(Cpu *c) {\n", prefix, pc, variant);
    fprintf(em.g, "    c->pc = 0x%08xu;\n    c->next_pc = c->pc + 4;\n    c->load_reg = 0; c->load_val = 0;\n}\n\n",
            pc);
    return;
  }
  int ends_branch = n >= 2 && rc_is_branch(words[n - 2]);
  // A block whose branch goes back to its own start runs again at once while
  // the run of blocks that entered it allows (rc_self_until): nothing but a
  // hardware event, an I/O access or a store into its own words could make
  // the next entry differ, and it has no status-register write, and it hands
  // no load over.
  // Likewise a block may go straight on into the block at its branch's
  // target or fall-through when that block is in the same file, is the first
  // variant at its pc, holds the words in memory (compared once, then kept
  // while its pages keep their generation and the trust stands), and no
  // readable function is registered at its pc.
  int self = 0;
  u32 next[2];
  int chain = chain_info(b, next, &self);
  u32 seg = pc >> 29, pg0 = RC_WGEN_PAGES, pg1 = RC_WGEN_PAGES;
  if ((pc & 0x1F800000u) == 0 && (seg == 0 || seg == 4 || seg == 5)) {
    pg0 = (pc & 0x1FFFFFu) >> RC_WGEN_SHIFT;
    pg1 = ((pc & 0x1FFFFFu) + 4 * n - 4) >> RC_WGEN_SHIFT;
  }
  FILE *out;
  char *body;
  size_t blen;
  if (!body_open(&out, &body, &blen)) return;
  u32 rs0 = (words[0] >> 21) & 31, rt0 = (words[0] >> 16) & 31;
  int closed = !gen_words(words, pc, n, ends_branch, 0);
  if (!closed) {
    fprintf(em.g, "    CY(due + %d);\n", em.acc);
    if (ends_branch)
      fputs("    c->pc = tg;\n", em.g);
    else
      fprintf(em.g, "    c->pc = 0x%08xu;\n", pc + 4 * n);
    fputs("    c->next_pc = c->pc + 4;\n", em.g);
    fprintf(em.g, "    c->load_reg = %u; c->load_val = ld;\n", em.pend);
    if (self) {
      // Round again with the registers still in locals.
      char same[64] = "";
      if (pg0 < RC_WGEN_PAGES) snprintf(same, sizeof same, " && rc_wgen[%u] + rc_wgen[%u] == g0", pg0, pg1);
      const char *s0 = rname(rs0), *t0 = rname(rt0);
      fprintf(em.g,
              "    if (c->cycles < rc_self_until && !rc_io_seen && tg == 0x%08xu%s) { rc_self_runs++; s = %s; t = %s; "
              "goto top; }\n",
              pc, same, s0, t0);
    }
    fputs("    SYNC();\n", em.g);
    if (chain) {
      fputs("    if (c->cycles < rc_self_until && !rc_io_seen) {\n", em.g);
      for (int k = 0; k < 2; k++) {
        u32 t = next[k];
        if (!t || (self && t == pc) || chain_row(t) < 0) continue;
        fputs("        ", em.g);
        chain_test(t);
        fputs(" { rc_self_runs++; b_", em.g);
        fprintf(em.g, "%08x_0(c); return; }\n", t);
      }
      fputs("    }\n", em.g);
    }
    if (ind_chain(b)) fputs("    if (c->cycles < rc_self_until && !rc_io_seen) { rc_ind(c, tg); return; }\n", em.g);
  }
  body_close(out);
  // Write-back of what the block may have changed.
  put_sync("");
  // Only a COP0 instruction of the block itself can change the status
  // register while it runs.
  int cop0 = 0;
  for (u32 i = 0; i < n; i++)
    if ((words[i] >> 26) == 16) cop0 = 1;
  fputs(cop0 ? "#define ISO() RC_SR_ISOLATED(c)\n" : "#define ISO() iso\n", em.g);
  fputs("#define LEAVE() ((void)0)\n", em.g);
  fprintf(em.g,
          "static void %c_%08x_%d(Cpu *c) {\n    u32 s, t, a, v, w, ld = 0, tg = 0, due = 0, rc_ix = 0, lp = "
          "RC_WGEN_NONE; int tk = 1;\n    u8 *gp0 = 0, *gp1 = 0, *gp2 = 0, *gp3 = 0;\n",
          prefix, pc, variant);
  // Entered with a load still pending (the previous block's last word): the
  // first instruction reads the old register values, then the load lands.
  fprintf(em.g, "    s = %s%s%s; t = %s%s%s;\n", rs0 ? "c->r[" : "0u", rs0 ? std::to_string(rs0).c_str() : "",
          rs0 ? "]" : "", rt0 ? "c->r[" : "0u", rt0 ? std::to_string(rt0).c_str() : "", rt0 ? "]" : "");
  fputs("    if (c->load_reg) { c->r[c->load_reg] = c->load_val; c->load_reg = 0; }\n", em.g);
  for (u32 k = 1; k < 32; k++)
    if (em.used_regs & (1u << k)) fprintf(em.g, "    u32 R%u = c->r[%u];\n", k, k);
  if (em.uses_hilo) fputs("    u64 HL = (u64)c->hi << 32 | c->lo;\n", em.g);
  if (!cop0) fputs("    const u32 iso = RC_SR_ISOLATED(c);\n", em.g);
  if (self) {
    if (pg0 < RC_WGEN_PAGES) fprintf(em.g, "    const u32 g0 = rc_wgen[%u] + rc_wgen[%u];\n", pg0, pg1);
    fputs("top:\n    due = 0;\n", em.g);
  }
  if (body) fwrite(body, 1, blen, em.g);
  free(body);
  fputs("}\n#undef SYNC\n#undef ISO\n#undef LEAVE\n\n", em.g);
}

// ------------------------------------------------------------------ loops
//
// Blocks of a file that branch to one another in a cycle (a loop, nested
// loops, a loop with an if inside) are also written as one function, each
// block at a label: guest registers and the cycle count stay in host locals
// from block to block and a branch to another block of the loop is a jump.
// The function is entered through any of its blocks, with no load pending,
// with the cache isolation off, and while the run lets blocks go on into one
// another (else that block runs alone). A jump to another of its blocks is taken only when that block
// could be gone on into alone: its words in memory (compared the first time
// it is reached in an entry, then not while its pages keep their generation
// and the trust stands) and no readable function at its pc, and neither the
// next hardware event nor an access to an I/O register nor a store into the
// loop's own words ended the going on. Each block entered counts as a block
// gone on into.

enum { LOOP_MAX_BLOCKS = 256 };  // one bit each in up to four 64-bit masks
// Loops whose blocks are checked all on entering (see gen_loop): up to one
// mask word of blocks, on a few pages; up to two words when none of their
// blocks was seen in another form. A recursive function inlined into itself
// by the guest's compiler, with its callers' loops, passes one word, and its
// every jump then paid a mask test and kept the masks live; but while one
// block of a loop checked on entering differs from memory, all its blocks
// run alone, and a block seen rewritten is likely to differ again.
enum { LOOP_EAGER_BLOCKS = 64, LOOP_EAGER_FIXED_BLOCKS = 128, LOOP_EAGER_PAGES = 16 };

// The mask word holding a member's bit: ok for the first 64 members, ok1,
// ok2 and ok3 after them (a recursive function's blocks with its callers'
// loops easily pass 64).
static const char *ok_word(u32 bit) {
  static const char *const names[4] = {"ok", "ok1", "ok2", "ok3"};
  return names[bit / 64];
}

static u32 member_index(const std::vector<u32> &rows, u32 row) {
  return (u32)(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin());
}


// Targets of row i (variant 0, may go on) inside the part that may be jumped
// to from it within a loop: itself when it may loop onto itself, or another
// block that may go on in turn.
static int loop_edges(u32 i, u32 out[2]) {
  int self;
  u32 next[2];
  int k = 0;
  if (!chain_info(&rc_cb[i], next, &self)) return 0;
  for (int e = 0; e < 2; e++) {
    u32 t = next[e];
    if (!t) continue;
    if (t == rc_cb[i].pc) {
      if (self) out[k++] = i;
      continue;
    }
    int row = chain_row(t);
    u32 nx[2];
    int sf;
    if (row >= 0 && (chain_info(&rc_cb[row], nx, &sf) || ind_chain(&rc_cb[row]))) out[k++] = (u32)row;
  }
  return k;
}

// A call (jal, or a linking branch) of row i: the rows of its callee's entry
// and of its return site, the block after the call. 0 when it is not one.
static int call_rows(u32 i, int *callee, int *back) {
  u32 next[2];
  int self;
  if (!chain_info(&rc_cb[i], next, &self)) return 0;
  const u32 *w = pool + rc_cb[i].off;
  u32 b = w[rc_cb[i].n - 2], op = b >> 26;
  if (op != 3 && !(op == 1 && ((b >> 16) & 0x1E) == 0x10)) return 0;
  *callee = chain_row(next[0]);
  *back = chain_row(rc_cb[i].pc + 4 * rc_cb[i].n);
  return *callee >= 0 && *back >= 0;
}


static void find_recursion(void) {
  const u32 n = em.part_hi - em.part_lo;
  enum { SEARCH_MAX = 1024 };  // rows looked at from one callee
  em.ret_row.assign(n, -1);
  em.ret_entry.assign(n, -1);
  em.call_to.assign(n, -1);
  std::vector<int> &callee = em.call_to;
  std::vector<int> back(n, -1), mark(n, -1), done(n, 0);
  for (u32 i = em.part_lo; i < em.part_hi; i++) call_rows(i, &callee[i - em.part_lo], &back[i - em.part_lo]);
  std::vector<u32> todo, calls, returning;
  for (u32 i = 0; i < n; i++) {
    const int f = callee[i];
    if (f < 0 || back[i] < 0 || done[f - em.part_lo]) continue;  // not a call, or its callee seen
    done[f - em.part_lo] = 1;
    todo.assign(1, (u32)f);
    calls.clear();
    returning.clear();
    mark[f - em.part_lo] = f;
    for (size_t k = 0; k < todo.size() && k < SEARCH_MAX; k++) {
      const u32 v = todo[k];
      u32 out[2];
      int m = 0;
      if (callee[v - em.part_lo] >= 0) {
        if (callee[v - em.part_lo] == f) calls.push_back(v);
        if (back[v - em.part_lo] >= 0) out[m++] = (u32)back[v - em.part_lo];
      } else {
        m = loop_edges(v, out);
      }
      for (int e = 0; e < m; e++) {
        const CBlock *t = &rc_cb[out[e]];
        if (ind_chain(t) && ((pool[t->off + t->n - 2] >> 21) & 31) == 31 && v != (u32)f) returning.push_back(v);
        if (mark[out[e] - em.part_lo] != f) {
          mark[out[e] - em.part_lo] = f;
          todo.push_back(out[e]);
        }
      }
    }
    if (calls.empty()) continue;
    for (u32 v : calls) {
      em.ret_row[v - em.part_lo] = back[v - em.part_lo];
      em.ret_entry[back[v - em.part_lo] - em.part_lo] = f;
    }
    for (u32 v : returning) em.ret_entry[v - em.part_lo] = f;
  }
}

// The return site of row's call when the call, its callee's entry and its
// return site are all blocks of loop id (its return then comes back within
// the loop's function), else -1.
static int return_site(u32 row, int id) {
  int callee, back;
  if (!call_rows(row, &callee, &back)) return -1;
  if (em.loop_of[callee - em.part_lo] != id || em.loop_of[back - em.part_lo] != id) return -1;
  return back;
}

static int loop_member(u32 i) {
  if (i > 0 && rc_cb[i - 1].pc == rc_cb[i].pc) return 0;  // variants other than the first
  const CBlock *b = &rc_cb[i];
  if (!ram_pc(b->pc) || (b->pc & 0x1FFFFFu) + 4 * b->n > 0x200000u) return 0;
  u32 nx[2];
  int sf;
  return chain_info(b, nx, &sf);
}

static void tarjan(u32 v) {
  em.tj_index[v - em.part_lo] = em.tj_low[v - em.part_lo] = em.tj_next++;
  em.tj_stack.push_back(v);
  em.tj_on[v - em.part_lo] = 1;
  u32 out[4];
  int k = loop_edges(v, out);
  if (em.tj_plain && em.call_to[v - em.part_lo] >= 0) k = 0;
  const int branches = k;
  if (!em.tj_plain && em.ret_row[v - em.part_lo] >= 0) out[k++] = (u32)em.ret_row[v - em.part_lo];
  if (!em.tj_plain && em.ret_entry[v - em.part_lo] >= 0) out[k++] = (u32)em.ret_entry[v - em.part_lo];
  int self_edge = 0;
  for (int e = 0; e < k; e++) {
    u32 w = out[e];
    if (w == v && e < branches) self_edge = 1;
    if (!loop_member(w)) continue;
    if (em.tj_index[w - em.part_lo] < 0) {
      tarjan(w);
      em.tj_low[v - em.part_lo] = std::min(em.tj_low[v - em.part_lo], em.tj_low[w - em.part_lo]);
    } else if (em.tj_on[w - em.part_lo]) {
      em.tj_low[v - em.part_lo] = std::min(em.tj_low[v - em.part_lo], em.tj_index[w - em.part_lo]);
    }
  }
  if (em.tj_low[v - em.part_lo] != em.tj_index[v - em.part_lo]) return;
  std::vector<u32> comp;
  u32 w;
  do {
    w = em.tj_stack.back();
    em.tj_stack.pop_back();
    em.tj_on[w - em.part_lo] = 0;
    comp.push_back(w);
  } while (w != v);
  if (comp.size() > LOOP_MAX_BLOCKS && !em.tj_plain) {
    // Too large with its recursion's calls and returns: the loops within
    // it, without them.
    em.tj_plain = 1;
    for (u32 r : comp) em.tj_index[r - em.part_lo] = -1;
    for (u32 r : comp)
      if (em.tj_index[r - em.part_lo] < 0) tarjan(r);
    em.tj_plain = 0;
    return;
  }
  if ((comp.size() > 1 || self_edge) && comp.size() <= LOOP_MAX_BLOCKS) {
    std::sort(comp.begin(), comp.end());
    for (u32 r : comp) em.loop_of[r - em.part_lo] = (int)em.loops.size();
    em.loops.push_back(comp);
  }
}

// The innermost loops of a larger loop become functions of their own: one
// function entered at every one of its blocks is a tangle to the compiler,
// which then keeps the registers of an inner loop's every round in memory as
// readily as those of a block run once. An innermost loop is the blocks from
// the target of a branch back (to the same or a lower address) up to that
// branch's block and those starting within it (they end with the same
// branch), where the target reaches the branch's block through them
// and no other such span holds fewer of them, with the cases of a jump table
// among them that go back into it; only plain blocks and jump tables (no
// call, no return) leave, and a recursion stays in one function. A
// loop of one block stays: it needs no check to go round, and going out of
// its function and back would cost more than its rounds save.
// Going between the two functions goes on from block to block as between
// any two blocks.
static void split_inner(int id) {
  std::vector<u32> &rows = em.loops[id];
  for (u32 r : rows)
    if (em.ret_row[r - em.part_lo] >= 0 || em.ret_entry[r - em.part_lo] >= 0) return;
  // A branch back's span is a loop when its target reaches the branch's
  // block (reach) through the span's own blocks, all plain. An
  // unconditional branch written as a conditional one (beq with one
  // register twice, bgez zero) never falls through.
  auto always = [&](u32 row) {
    const u32 b = pool[rc_cb[row].off + rc_cb[row].n - 2], op = b >> 26, rs = (b >> 21) & 31, rt = (b >> 16) & 31;
    return (op == 4 && rs == rt) || (op == 1 && rt == 1 && rs == 0);
  };
  // A jump table may land on any of the span's blocks: it keeps the loop it
  // stands in, as a switch in a loop does. A return or a linking jump
  // leaves.
  auto loop_span = [&](u32 first, u32 last, u32 reach) {
    for (u32 m = first; m <= last; m++)
      if (em.call_to[rows[m] - em.part_lo] >= 0 || (ind_chain(&rc_cb[rows[m]]) && !jump_table(rows[m]))) return false;
    std::vector<char> seen(last - first + 1, 0);
    std::vector<u32> todo(1, first);
    seen[0] = 1;
    for (size_t k = 0; k < todo.size(); k++) {
      if (jump_table(rows[todo[k]])) {
        for (u32 m = first; m <= last; m++)
          if (!seen[m - first]) seen[m - first] = 1, todo.push_back(m);
        continue;
      }
      u32 out[2];
      int e = loop_edges(rows[todo[k]], out);
      while (e-- > 0) {
        if (em.loop_of[out[e] - em.part_lo] != id) continue;
        if (always(rows[todo[k]]) && rc_cb[out[e]].pc == rc_cb[rows[todo[k]]].pc + 4 * rc_cb[rows[todo[k]]].n) continue;
        const u32 m = member_index(rows, out[e]);
        if (m < first || m > last || seen[m - first]) continue;
        seen[m - first] = 1;
        todo.push_back(m);
      }
    }
    return seen[reach - first] != 0;
  };
  std::vector<std::pair<u32, u32>> spans;  // member index ranges of the loops' branches back
  for (u32 r : rows) {
    u32 out[2];
    int k = loop_edges(r, out);
    for (int e = 0; e < k; e++)
      if (em.loop_of[out[e] - em.part_lo] == id && rc_cb[out[e]].pc <= rc_cb[r].pc) {
        const u32 first = member_index(rows, out[e]);
        u32 last = member_index(rows, r);
        // A table's cases placed after the span, going back into it, join
        // it: the span then ends at the last of them.
        bool has_table = false;
        for (u32 m = first; m <= last && last > first; m++) has_table = has_table || jump_table(rows[m]);
        for (u32 m = last + 1; has_table && m < rows.size(); m++) {
          u32 to[2];
          for (int e2 = loop_edges(rows[m], to); e2-- > 0;)
            if (em.loop_of[to[e2] - em.part_lo] == id && member_index(rows, to[e2]) >= first &&
                member_index(rows, to[e2]) <= last)
              last = m;
        }
        // The span's target must reach that last block; then the blocks
        // starting within the branch's block join, or a round that skips an
        // if's body would leave the inner loop's function for the block
        // after the body, and come back.
        const u32 reach = last;
        while (last + 1 < rows.size() && rc_cb[rows[last + 1]].pc < rc_cb[r].pc + 4 * rc_cb[r].n) last++;
        if (reach > first && last - first + 1 < rows.size() && loop_span(first, last, reach)) spans.push_back({first, last});
      }
  }
  std::vector<char> taken(rows.size(), 0);
  std::vector<std::vector<u32>> inner;
  for (auto sp : spans) {
    bool ok = true;
    for (auto o : spans)
      if (o != sp && o.first >= sp.first && o.second <= sp.second) ok = false;
    for (u32 m = sp.first; ok && m <= sp.second; m++)
      if (taken[m]) ok = false;
    if (!ok) continue;
    for (u32 m = sp.first; m <= sp.second; m++) taken[m] = 1;
    inner.emplace_back(rows.begin() + sp.first, rows.begin() + sp.second + 1);
  }
  std::vector<u32> rest;
  for (size_t m = 0; m < rows.size(); m++)
    if (!taken[m]) rest.push_back(rows[m]);
  // Inner loops that hold every block: the last one stays as the function.
  if (rest.empty() && !inner.empty()) {
    rest.swap(inner.back());
    inner.pop_back();
  }
  rows.swap(rest);
  for (std::vector<u32> &in : inner) {
    for (u32 r : in) em.loop_of[r - em.part_lo] = (int)em.loops.size();
    em.loops.push_back(std::move(in));
  }
}

static void find_loops(void) {
  u32 n = em.part_hi - em.part_lo;
  em.loops.clear();
  em.loop_of.assign(n, -1);
  em.tj_index.assign(n, -1);
  em.tj_low.assign(n, 0);
  em.tj_on.assign(n, 0);
  em.tj_stack.clear();
  em.tj_next = 0;
  find_recursion();
  for (u32 i = em.part_lo; i < em.part_hi; i++)
    if (loop_member(i) && em.tj_index[i - em.part_lo] < 0) tarjan(i);
  // A block a loop branches to that ends in a jump through a register (a
  // jump table, a return) joins the loop: where the jump lands on one of
  // the loop's blocks, the loop goes on there. A jump table's targets are
  // seen by no branch: with one in the loop, every block of the file that
  // branches into the loop and belongs to no other loop joins it as well.
  for (size_t id = 0; id < em.loops.size(); id++) {
    std::vector<u32> &rows = em.loops[id];
    int table = 0;
    for (size_t m = 0, size = rows.size(); m < size; m++) {
      u32 next[2];
      int self;
      chain_info(&rc_cb[rows[m]], next, &self);
      for (int e = 0; e < 2; e++) {
        int row = next[e] ? chain_row(next[e]) : -1;
        if (row < 0 || em.loop_of[row - em.part_lo] >= 0 || !ind_chain(&rc_cb[row]) || rows.size() >= LOOP_MAX_BLOCKS)
          continue;
        em.loop_of[row - em.part_lo] = (int)id;
        rows.push_back((u32)row);
        const u32 *w = pool + rc_cb[row].off;
        if (((w[rc_cb[row].n - 2] >> 21) & 31) != 31) table = 1;
      }
    }
    for (u32 i = em.part_lo; i < em.part_hi && table && rows.size() < LOOP_MAX_BLOCKS; i++) {
      u32 out[2];
      if (em.loop_of[i - em.part_lo] >= 0 || !loop_member(i)) continue;
      int k = loop_edges(i, out);
      for (int e = 0; e < k; e++)
        if (em.loop_of[out[e] - em.part_lo] == (int)id) {
          em.loop_of[i - em.part_lo] = (int)id;
          rows.push_back(i);
          break;
        }
    }
    std::sort(rows.begin(), rows.end());
  }
  for (size_t id = 0, found = em.loops.size(); id < found; id++) split_inner((int)id);
}

// A block of a loop's function that loops onto itself, as copy and fill
// loops do, may run the rounds that go round all at once (see rs_range),
// when:
// - it holds only register arithmetic (no trap, no coprocessor, no jump)
//   and plain loads and stores;
// - every register it writes is either written once, by an addiu of itself
//   (a step), or neither a base of its accesses nor an operand of its
//   branch;
// - its branch is a bne between a stepping register and one it does not
//   write (or zero).
// The rounds that go round are then the distance between the two over the
// step, when the step divides it (else the loop would wrap around the
// address space first: no rounds at once). The plan is written as the C of
// the rounds, ahead of the block's own C; it returns 0 where it does not
// apply. With last, the round that leaves the loop runs with them when all
// those before it fit in the count, and the rounds then go on at L<pc>_e,
// just after the block's own count: the event test there and the ways out
// are those of that round run alone (2 returned; the block's C sets the
// label).
struct RoundAccess {
  u32 base;
  s32 off;   // address of the first round, from the base's value on arriving
  s32 step;  // per round (0: a register the block does not write)
  u32 width, mask;
  int store;
};

static int gen_rounds(const CBlock *b, int last) {
  const u32 *words = pool + b->off;
  const u32 n = b->n;
  if (n < 2) return 0;
  const u32 br = words[n - 2];
  if ((br >> 26) != 5 || branch_target(br, b->pc + 4 * (n - 2)) != b->pc) return 0;
  int writes[32] = {0};
  s32 step[32] = {0};
  u32 step_at[32] = {0};
  for (u32 i = 0; i < n; i++) {
    const u32 w = words[i], op = w >> 26, f = w & 63;
    if (i == n - 2) continue;
    const int alu = op == 0 && (f <= 7 ? f != 1 && f != 5 : (f >= 16 && f <= 19) || (f >= 24 && f <= 27) ||
                                                                f == 33 || (f >= 35 && f <= 39) || f == 42 || f == 43);
    if (!alu && !(op >= 9 && op <= 15) && !plain_access(w)) return 0;
    const u32 d = writes_reg(w);
    if (d == 0) continue;
    writes[d]++;
    if (op == 9 && ((w >> 21) & 31) == d) {
      step[d] = (s16)(w & 0xFFFF);
      step_at[d] = i;
    }
  }
  // The value of register r at instruction i of round 0, from its value on
  // arriving: its step is added where its addiu stands before i.
  auto moving = [&](u32 r) { return writes[r] == 1 && step[r] != 0; };
  auto fixed = [&](u32 r) { return r == 0 || writes[r] == 0; };
  auto ahead = [&](u32 r, u32 i) { return moving(r) && step_at[r] < i ? step[r] : 0; };
  std::vector<RoundAccess> ax;
  for (u32 i = 0; i < n; i++) {
    const u32 w = words[i], base = (w >> 21) & 31;
    if (i == n - 2 || !plain_access(w)) continue;
    if (!moving(base) && !fixed(base)) return 0;
    RoundAccess x;
    x.base = base;
    x.off = (s16)(w & 0xFFFF) + ahead(base, i);
    x.step = moving(base) ? step[base] : 0;
    x.mask = access_mask(w >> 26);
    x.width = x.mask + 1;
    x.store = (w >> 26) >= 40;
    if ((u32)x.step & x.mask) return 0;
    ax.push_back(x);
  }
  const u32 rs = (br >> 21) & 31, rt = (br >> 16) & 31;
  const u32 by = moving(rs) ? rs : rt, to = by == rs ? rt : rs;
  if (!moving(by) || !fixed(to)) return 0;
  const s32 st = step[by];
  const u32 mag = st < 0 ? (u32)-st : (u32)st;
  char cmp[64], lim[16];
  snprintf(cmp, sizeof cmp, "(R%u + 0x%08xu)", by, (u32)ahead(by, n - 2));
  snprintf(lim, sizeof lim, to ? "R%u" : "0u", to);
  em.used_regs |= 1u << by | (to ? 1u << to : 0);
  // The distance from the value compared in the first round to the limit,
  // in the step's direction: the rounds that go round, when it divides.
  fprintf(em.g, "    {\n    u32 rs_d = %s - %s, rs_k;\n", st > 0 ? lim : cmp, st > 0 ? cmp : lim);
  fprintf(em.g, "    rs_k = rs_d %% %uu ? 0u : rs_d / %uu%s;\n", mag, mag, last ? " + 1u" : "");
  fprintf(em.g, "    const u32 rs_n = rs_rounds_left(n, %u);\n    if (rs_k > rs_n%s) rs_k = rs_n;\n", n,
          last ? " + 1u" : "");
  fprintf(em.g, "    u32 rs_o[%zu], rs_e[%zu];\n", ax.size(), ax.size());
  fputs("    if (rs_k >= 4", em.g);
  for (size_t k = 0; k < ax.size(); k++) {
    const RoundAccess &x = ax[k];
    fprintf(em.g, "\n        && RS_RANGE(%s + 0x%08xu, %d, rs_k, %u, %u, rs_o[%zu], rs_e[%zu])", rname(x.base),
            (u32)x.off, x.step, x.width, x.mask, k, k);
    if (x.store) fprintf(em.g, " && RS_APART(rs_o[%zu], rs_e[%zu])", k, k);
  }
  fputs(") {\n", em.g);
  for (size_t k = 0; k < ax.size(); k++)
    if (ax[k].store) fprintf(em.g, "    rs_bump(rs_o[%zu], rs_e[%zu]);\n", k, k);
  // A divisor the block does not write divides every round by a multiply.
  em.round_div = 0;
  for (u32 i = 0; i < n; i++) {
    const u32 w = words[i], rt = (w >> 16) & 31;
    if (i != n - 2 && (w >> 26) == 0 && (w & 63) == 27 && fixed(rt) && rt && !(em.round_div >> rt & 1)) {
      em.round_div |= 1u << rt;
      fprintf(em.g, "    const u64 rs_dm%u = rs_div_magic(R%u);\n", rt, rt);
    }
  }
  // The first round's host address of each access, in the block's order.
  for (size_t k = 0; k < ax.size(); k++)
    fprintf(em.g, "    u8 *rs_p%zu = RC_RAM(c) + (u32)(%s + 0x%08xu);\n", k, rname(ax[k].base),
            (u32)ax[k].off + 0x80000000u);
  fputs("    for (u32 rs_j = rs_k; rs_j; rs_j--) {\n", em.g);
  em.acc = 0;
  em.pend = 0;
  em.rounds_text = 1;
  em.round_ax = 0;
  gen_words(words, b->pc, n, 1, 1);
  em.rounds_text = 0;
  for (size_t k = 0; k < ax.size(); k++)
    if (ax[k].step) fprintf(em.g, "    rs_p%zu += %d;\n", k, ax[k].step);
  fprintf(em.g, "    }\n    n += (u64)rs_k * (((u64)%u << RG_BLOCK_BITS) + 1u);\n", n);
  // Only the leaving round leaves its branch not taken.
  if (last) fprintf(em.g, "    if (!tk) goto L%08x_e;\n", b->pc);
  fputs("    }\n    }\n", em.g);
  return last ? 2 : 1;
}

// The guest registers a loop's function leaves in the processor record.
// Past about as many as the host has registers to spare, the compiler
// spills the others anyway, into stack slots that differ from one stretch
// of code to the next, shuffled between slots on the edges between blocks,
// and each loaded on entry and stored on every way out: a register kept in
// its field has one place, read and written there. Where the body names
// many registers, all but those it names most often go there.
enum { LOOP_MANY_REGS = 12, LOOP_LOCAL_REGS = 6 };

// Blocks of a loop function whose rounds are left to the vectoriser (RS_FN):
// the compute kernel's three-block loop ran 0.6 % more instructions so.
enum { LOOP_VECTOR_BLOCKS = 1 };

static u32 apart_regs(const char *body, size_t blen) {
  const u32 room = LOOP_LOCAL_REGS, many = LOOP_MANY_REGS;
  u32 uses[32] = {0};
  for (size_t i = 0; i + 1 < blen; i++) {
    if (body[i] != 'R' || body[i + 1] < '1' || body[i + 1] > '9') continue;
    if (i && (isalnum((unsigned char)body[i - 1]) || body[i - 1] == '_')) continue;
    u32 r = 0;
    size_t j = i + 1;
    while (j < blen && isdigit((unsigned char)body[j])) r = r * 10 + (u32)(body[j++] - '0');
    if (r < 32 && (j >= blen || (!isalnum((unsigned char)body[j]) && body[j] != '_'))) uses[r]++;
  }
  u32 order[31], m = 0, apart = 0;
  for (u32 k = 1; k < 32; k++)
    if (uses[k]) order[m++] = k;
  if (m <= many) return 0;
  std::stable_sort(order, order + m, [&](u32 x, u32 y) { return uses[x] > uses[y]; });
  for (u32 i = room; i < m; i++) apart |= 1u << order[i];
  return apart;
}

// A carry A into B, neither of them another carry's A or B, is split: each
// block is written twice, so that the copy gone through when A's test
// found the group whole reaches memory with no test of the group's pointer
// at all, neither in A's members nor in B's carried loads. Those copies are
// written in their places; after the loop's other blocks come the second
// ones. A's, gone to from its test on failing, starts at the test's
// instruction (L..._s) and goes on into B's second copy; that one is B's
// way in from anywhere else too, and its loads take their own ways.
template <class F> static void carry_split(u32 r, FILE *cf, F &&write_block) {
  if (!cf) return;
  FILE *keep = em.g;
  if (const Carry *c = split_in(r)) {
    em.g = cf;
    fprintf(em.g, "L%08x:\n", rc_cb[r].pc);
    if (c->back) fputs("    gpn = 0;\n", em.g);
    write_block();
    em.g = keep;
  }
  for (const Carry &c : em.carries) {
    if (c.from != r || !c.split) continue;
    // The whole block, of which only the part from the test on is kept.
    char *sb = nullptr;
    size_t sl = 0;
    FILE *sf = plat_mem_open(&sb, &sl);
    if (!sf) {
      em.gen_failed = 1;
      return;
    }
    em.g = sf;
    write_block();
    em.g = keep;
    if (plat_mem_close(sf) != 0) em.gen_failed = 1;
    char mark[16];
    snprintf(mark, sizeof mark, "L%08x_s:\n", rc_cb[r].pc);
    const char *at = sb ? std::search(sb, sb + sl, mark, mark + strlen(mark)) : nullptr;
    if (at && at != sb + sl) fwrite(at, 1, (size_t)(sb + sl - at), cf);
    free(sb);
  }
}

// Blocks of a loop function whose rounds may run the round that leaves the
// loop too (see gen_rounds): the compute kernel's 8x8 multiply, a function
// of three blocks, ran 7 % fewer instructions so, and its outer loop's of
// ten blocks 23 % more.
enum { LOOP_LAST_ROUND_BLOCKS = 4 };

// The lowest address of blocks (rows) jumped among through a register,
// where a switch on their word slots from it is dense enough to be one
// indexed jump: the compiler weighs a switch's density by the values' span,
// and blocks' addresses, all multiples of 4, then look four times as sparse
// as their slots, so it wrote a search of compares, four or five branches a
// jump where one indexed jump does: a switch-driven interpreter's step loop
// ran 10-17 % faster so. 0 where the switch stays on the address (too few
// cases, or too far apart).
static u32 dense_slots(const std::vector<u32> &rows) {
  if (rows.size() < 4) return 0;
  u32 lo = ~0u, hi = 0;
  for (u32 m : rows) lo = std::min(lo, rc_cb[m].pc), hi = std::max(hi, rc_cb[m].pc);
  return lo && ((hi - lo) >> 2) < 8 * rows.size() ? lo : 0;
}

static void gen_loop(int id) {
  const std::vector<u32> &rows = em.loops[id];
  u32 lo = 0xFFFFFFFFu, hi = 0;
  for (u32 r : rows) {
    u32 o = rc_cb[r].pc & 0x1FFFFFu;
    lo = std::min(lo, o);
    hi = std::max(hi, o + 4 * rc_cb[r].n);
  }
  // A loop of a few blocks on a few pages has them all checked before it is
  // entered (q_, below): its jumps then test no mask bit, and the compiler
  // has no mask to keep. The check is one sum of its pages' generations
  // while they keep it within the run, else every block's.
  int eager = rows.size() >= 2 && rows.size() <= LOOP_EAGER_FIXED_BLOCKS;
  std::vector<u32> pages;
  for (u32 r : rows) {
    if (chain_row(rc_cb[r].pc) != (int)r) eager = 0;
    if (rows.size() > LOOP_EAGER_BLOCKS && r + 1 < em.part_hi && rc_cb[r + 1].pc == rc_cb[r].pc) eager = 0;
    const u32 o = rc_cb[r].pc & 0x1FFFFFu;
    for (u32 p = o >> RC_WGEN_SHIFT; p <= (o + 4 * rc_cb[r].n - 4) >> RC_WGEN_SHIFT; p++)
      if (std::find(pages.begin(), pages.end(), p) == pages.end()) pages.push_back(p);
  }
  if (pages.size() > LOOP_EAGER_PAGES) eager = 0;
  // Return sites of the calls whose callee and return site are both in the
  // loop (see return_site), in the order of their rows; those of a
  // recursion's own calls first: a recursive function returns there at
  // every level but the outermost.
  std::vector<u32> sites;
  for (u32 r : rows) {
    const int s = return_site(r, id);
    if (s >= 0 && std::find(sites.begin(), sites.end(), (u32)s) == sites.end()) sites.push_back((u32)s);
  }
  std::sort(sites.begin(), sites.end());
  std::stable_partition(sites.begin(), sites.end(), [](u32 s) { return em.ret_entry[s - em.part_lo] >= 0; });
  FILE *out;
  char *body;
  size_t blen;
  if (!body_open(&out, &body, &blen)) return;
  em.loop_has_rounds = 0;
  em.block_cost.clear();
  find_carries(id, eager);
  // The second copies of split carries' blocks (see carry_split), written
  // after all the others.
  char *cold = nullptr;
  size_t clen = 0;
  FILE *cf = plat_mem_open(&cold, &clen);
  if (!cf)
    for (Carry &c : em.carries) c.split = 0;
  int jumps = 0;  // the jumps' lookup written (rg_jump)
  for (u32 r : rows) {
    const CBlock *b = &rc_cb[r];
    const u32 *words = pool + b->off;
    u32 in[2];
    const int k = loop_edges(r, in);
    if (!split_in(r)) fprintf(em.g, "L%08x:\n", b->pc);
    carry_entry(r);
    if (back_from(r)) fprintf(em.g, "    gpn = 0;\nL%08x_w:\n", b->pc);
    // The leaving round joins the rounds only in a block no carry passes
    // through (they set no carried group pointer), and in a small loop's
    // function: in a larger one the edge from the rounds into the block's
    // end cost other rounds there registers.
    int no_last = rows.size() > LOOP_LAST_ROUND_BLOCKS;
    for (const Carry &c : em.carries) no_last |= c.from == r || c.to == r;
    const int rounds = (k > 0 && in[0] == r) || (k > 1 && in[1] == r) ? gen_rounds(b, !no_last) : 0;
    if (rounds) fprintf(em.g, "L%08x_r:\n", b->pc), em.loop_has_rounds = 1;
    // The block from its count on: its instructions, its count and its
    // ways out.
    auto write_block = [&]() {
      fputs("    due = 0; ld = 0;\n", em.g);
      em.acc = 0;
      em.pend = 0;
      em.loop_text = 1;
      em.late_on = 0;
      em.end_untested = 0;
      carry_block(r);
      int open = gen_words(words, b->pc, b->n, 1, 1);
      em.loop_text = 0;
      if (!open) return;
      fprintf(em.g, "    RG_END(%d);\n", em.acc);
      if (em.split == 1) em.block_cost.push_back({b->pc, (u32)em.acc});
      if (rounds == 2) fprintf(em.g, "L%08x_e:\n", b->pc);
      u32 late[2] = {em.late_tg[0], em.late_tg[1]};
      int two = em.late_on;
      em.late_on = 0;
      // The one event test of the block, on the flags of its count's add: at
      // the event every way out of the block leaves the function, so the ways
      // below need none of their own.
      // B of a proved carry: entered in this copy only from its A's.
      const int proved_in = em.carry_in >= 0 && em.carries[em.carry_in].proved;
      if (!(em.end_untested || proved_in) || em.split != 1) {
        fputs("    if (RG_STOP()) {", em.g);
        if (two) fprintf(em.g, " tg = tk ? 0x%08xu : 0x%08xu;", late[0], late[1]);
        fputs(ind_chain(b) ? " ij = 1; goto out; }\n" : " goto out; }\n", em.g);
      }
      for (int way = 0; way < (two ? 2 : 1); way++) {
        if (two)
          fprintf(em.g, way ? "    } else {\n    tg = 0x%08xu;\n" : "    if (tk) {\n    tg = 0x%08xu;\n", late[way]);
        for (int e = 0; e < k; e++)
          if (em.loop_of[in[e] - em.part_lo] == id) {
            // Each block's words are compared (or found unchanged) once per
            // entry of the loop, the first time it is reached.
            u32 t = rc_cb[in[e]].pc, bit = member_index(rows, in[e]);
            if (two && t != late[way]) continue;
            // A block going round onto itself holds the words it was entered
            // with; a small loop's blocks were all checked on entering it.
            // Back into a counting A (see back_step): its count kept, unless
            // the words are compared now (which may watch pages).
            const Carry *bk = back_from(in[e]);
            const int back = bk && bk->to == r;
            if (in[e] == r || eager) {
              fprintf(em.g, "    if (tg == 0x%08xu) { %sgoto L%08x%s; }\n", t, carry_edge(r, in[e]), t,
                      in[e] == r && rounds ? "_r" : back ? "_w" : carry_label(r, in[e]));
              continue;
            }
            fprintf(em.g, "    if (tg == 0x%08xu && (RG_CHECKED(%s, %u) || %s", t, ok_word(bit), bit % 64,
                    back ? "(gpn = 0, " : "");
            chain_cond(t);
            fprintf(em.g, "%s && (%s |= 1ull << %u))) { %sgoto L%08x%s; }\n", back ? ")" : "", ok_word(bit), bit % 64,
                    carry_edge(r, in[e]), t, back ? "_w" : carry_label(r, in[e]));
          }
      }
      if (two) fputs("    }\n", em.g);
      if (ind_chain(b)) {
        // A case of a jump through a register: on into member row m at its
        // address, once its words are known to be those in memory.
        // slot_lo: the lowest case's address where the switch is on word
        // slots (see dense_slots), else 0 and on the address itself.
        auto jump_case = [&](u32 m, u32 slot_lo) {
          const u32 t = rc_cb[m].pc, bit = member_index(rows, m);
          if (slot_lo)
            fprintf(em.g, "    case %uu:", (t - slot_lo) >> 2);
          else
            fprintf(em.g, "    case 0x%08xu:", t);
          if (eager) {
            fprintf(em.g, " goto L%08x;\n", t);
            return;
          }
          fprintf(em.g, " if (RG_CHECKED(%s, %u) || (", ok_word(bit), bit % 64);
          chain_cond(t);
          fprintf(em.g, " && (%s |= 1ull << %u))) goto L%08x; break;\n", ok_word(bit), bit % 64, t);
        };
        // A return mostly lands on the return site of a call made within the
        // function: those few sites are looked up first, then every block (a
        // frame may return elsewhere), each with the checks of any jump into
        // it. A lookup among all the blocks costs a return a search through
        // dozens of cases; a ring of the calls' sites costs every call a
        // store and keeps one more local live through the whole function,
        // which the compiler pays for in spills elsewhere.
        const u32 jb = words[b->n - 2];
        if (!sites.empty() && (jb & 63) == 8 && ((jb >> 21) & 31) == 31) {
          // In that order: the compiler keeps a chain of tests as written,
          // where it sorts a switch's few cases by address.
          if (eager) {
            for (u32 m : sites) fprintf(em.g, "    if (tg == 0x%08xu) goto L%08x;\n", rc_cb[m].pc, rc_cb[m].pc);
          } else {
            fputs("    switch (tg) {\n", em.g);
            for (u32 m : sites) jump_case(m, 0);
            fputs("    }\n", em.g);
          }
        }
        // A jump through a register: on at once to the loop's block there,
        // else on through the file's blocks once out of the loop. The lookup
        // is the same from every such block: written once, at the first, and
        // gone to from the others, so that the compiler sees one edge into
        // each block where it saw one from each jump.
        if (!jumps) {
          jumps = 1;
          std::vector<u32> cases;
          for (u32 m : rows)
            if (chain_row(rc_cb[m].pc) == (int)m) cases.push_back(m);
          // Where returns are looked up among the calls' sites first, the
          // compiler folds those tests into its search on the address,
          // which a return then leaves sooner than it would go through the
          // slots: the recursion ran 4 % slower on slots.
          const u32 slot_lo = sites.empty() ? dense_slots(cases) : 0;
          if (slot_lo)
            fprintf(em.g, "rg_jump:\n    switch (RG_SLOT(tg, 0x%08xu)) {\n", slot_lo);
          else
            fputs("rg_jump:\n    switch (tg) {\n", em.g);
          for (u32 m : cases) jump_case(m, slot_lo);
          fputs("    }\n    ij = 1;\n    goto out;\n", em.g);
        } else {
          fputs("    goto rg_jump;\n", em.g);
        }
        return;
      }
      int self;
      u32 next[2];
      chain_info(b, next, &self);
      for (int e = 0; e < 2; e++) {
        u32 t = next[e];
        if (!t || t == b->pc || chain_row(t) < 0 || em.loop_of[chain_row(t) - em.part_lo] == id) continue;
        fputs("    ", em.g);
        chain_test(t);
        fprintf(em.g, " { nx = b_%08x_0; goto out; }\n", t);
      }
      fputs("    goto out;\n", em.g);
    };
    em.split = 1;
    write_block();
    em.split = 2;
    carry_split(r, cf, write_block);
    em.split = 0;
  }
  body_close(out);
  if (cf && plat_mem_close(cf) != 0) em.gen_failed = 1;

  const u32 apart = apart_regs(body, blen);
  for (const auto &bc : em.block_cost) fprintf(em.g, "#define RGA_%08x %uu\n", bc.first, bc.second);
  put_sync("c->cycles = RG_CYCLES(), ", apart);
  for (u32 k = 1; k < 32; k++)
    if (apart & (1u << k)) fprintf(em.g, "#define R%u RG_HOME(%u)\n", k, k);
  fputs("#define ISO() 0\n#undef CY\n#define CY(n) RG_CY(n)\n#undef RC_OUT\n#define RC_OUT(e) RG_OUT(e)\n"
        "#undef RC_OUTV\n#define RC_OUTV(e) RG_OUTV(e)\n#undef NOTE\n#define NOTE(a) RG_NOTE_STOP(a)\n#undef LEAVE\n"
        "#define LEAVE() RG_LEAVE()\n",
        em.g);
  // Only a loop of its one block: in a larger function the cost model
  // reaches other code, where it gained nothing and cost some.
  const int vector_rounds = em.loop_has_rounds && rows.size() <= LOOP_VECTOR_BLOCKS;
  fprintf(em.g, "%sstatic %svoid g_%03d(Cpu *c, u32 entry) {\n", vector_rounds ? "" : "RG_FN ", vector_rounds ? "RS_FN " : "",
          id);
  // Past 64 members the entry's bit may be in another word than the first.
  fprintf(em.g, "    u32 s, t, a, v, w, ld = 0, tg = 0, due = 0, rc_ix = 0, lp = RC_WGEN_NONE; int tk = 1;\n"
          "    u8 *gp0 = 0, *gp1 = 0, *gp2 = 0, *gp3 = 0, *gpc = 0;\n    u32 gpn = 0;\n"
          "    u64 ok = %s, base = c->cycles, lim = rg_limit(base), n = 0 - lim;\n    void (*nx)(Cpu *) = 0;\n"
          "    int ij = 0;\n",
          rows.size() > 64 ? "entry < 64 ? 1ull << (entry % 64) : 0" : "1ull << entry");
  for (u32 w = 1; w < (rows.size() + 63) / 64; w++)
    fprintf(em.g, "    u64 ok%u = entry / 64 == %u ? 1ull << (entry %% 64) : 0;\n", w, w);
  fprintf(em.g, "    const u32 rg_lo = 0x%06xu, rg_span = 0x%xu;\n", lo, hi - lo);
  for (u32 k = 1; k < 32; k++)
    if (em.used_regs & ~apart & (1u << k)) fprintf(em.g, "    u32 R%u = c->r[%u];\n", k, k);
  if (em.uses_hilo) fputs("    u64 HL = (u64)c->hi << 32 | c->lo;\n", em.g);
  fputs("    (void)s; (void)t; (void)v; (void)w; (void)a; (void)tk;\n", em.g);
  fputs("    switch (entry) {\n", em.g);
  for (size_t k = 0; k < rows.size(); k++) fprintf(em.g, "    case %zu: goto L%08x;\n", k, rc_cb[rows[k]].pc);
  fputs("    }\n", em.g);
  if (body) fwrite(body, 1, blen, em.g);
  if (cold) fwrite(cold, 1, clen, em.g);
  free(body);
  free(cold);
  fputs("out:\n    c->pc = tg;\n    c->next_pc = tg + 4;\n    c->load_reg = 0; c->load_val = ld;\n    SYNC();\n"
        "    RG_LEAVE();\n    if (nx) { rc_self_runs++; nx(c); }\n"
        "    else if (ij && c->cycles < rc_self_until && !rc_io_seen) rc_ind(c, tg);\n    (void)ij;\n}\n",
        em.g);
  for (u32 k = 1; k < 32; k++)
    if (apart & (1u << k)) fprintf(em.g, "#undef R%u\n", k);
  for (const auto &bc : em.block_cost) fprintf(em.g, "#undef RGA_%08x\n", bc.first);
  fputs("#undef SYNC\n#undef ISO\n#undef CY\n#define CY(n) RC_CY(n)\n#undef RC_OUT\n#define RC_OUT(e) RC_OUT_BLOCK(e)\n"
        "#undef RC_OUTV\n#define RC_OUTV(e) RC_OUT(e)\n#undef NOTE\n#define NOTE(a) rc_wgen_note((a), &lp)\n#undef LEAVE\n"
        "#define LEAVE() ((void)0)\n",
        em.g);
  if (eager) {
    // Whether every block of the loop may be gone on into: found so in this
    // run while the pages of its blocks kept the sum of their generations.
    // The pages are watched before their words are trusted, so that every
    // store into them from then on moves the sum.
    fprintf(em.g, "static RcSeen q_%03d_seen;\nstatic int q_%03d_ok;\nstatic inline int q_%03d(Cpu *c) {\n    u32 lp;\n    const u32 gen = 0",
            id, id, id);
    for (u32 p : pages) fprintf(em.g, " + rc_wgen[%u]", p);
    fprintf(em.g, ";\n    if (q_%03d_seen.run == rc_run_no && q_%03d_seen.gen == gen) return q_%03d_ok;\n", id, id, id);
    for (u32 p : pages) fprintf(em.g, "    RC_WATCH(%u);\n", p);
    fprintf(em.g, "    q_%03d_ok = 1", id);
    for (u32 r : rows) {
      fputs("\n        && ", em.g);
      chain_cond(rc_cb[r].pc);
    }
    fprintf(em.g, ";\n    q_%03d_seen.run = rc_run_no;\n    q_%03d_seen.gen = gen;\n    (void)lp;\n    return q_%03d_ok;\n}\n",
            id, id, id);
  }
  for (size_t k = 0; k < rows.size(); k++) {
    u32 pc = rc_cb[rows[k]].pc;
    fprintf(em.g,
            "static void b_%08x_0(Cpu *c) {\n    u32 lp;\n    if (!c->load_reg && c->cycles < rc_self_until && !RC_SR_ISOLATED(c)",
            pc);
    // The loop is entered only with its blocks as they could be gone on
    // into, else the block runs alone.
    if (eager) fprintf(em.g, " && q_%03d(c)", id);
    fprintf(em.g, ") g_%03d(c, %zu);\n    else s_%08x_0(c);\n    (void)lp;\n}\n", id, k, pc);
  }
  fputs("\n", em.g);
}

// The blocks of the file a jump through a register may go on into, by
// address: the compiler sorts the cases into a search, so that a jump table
// or a return costs a few compares rather than a way through the dispatcher.
static void gen_ind(void) {
  fputs("static void rc_ind(Cpu *c, u32 tg) {\n    u32 lp;\n    switch (tg) {\n", em.g);
  for (u32 i = em.part_lo; i < em.part_hi; i++) {
    u32 t = rc_cb[i].pc;
    if (chain_row(t) != (int)i) continue;
    fprintf(em.g, "    case 0x%08xu: if ", t);
    chain_cond(t);
    fprintf(em.g, " { rc_self_runs++; b_%08x_0(c); } return;\n", t);
  }
  fputs("    }\n    (void)lp;\n}\n\n", em.g);
}

static int cmp_cb(const void *x, const void *y) {
  const CBlock *a = (const CBlock *)x, *b = (const CBlock *)y;
  if (a->pc != b->pc) return a->pc < b->pc ? -1 : 1;
  return a->off < b->off ? -1 : a->off > b->off ? 1 : 0;
}

// Closes a generated file; 0 when some of it was lost.
static int gen_close(void) {
  int ok = !ferror(em.g);
  if (fclose(em.g) != 0) ok = 0;
  em.g = nullptr;
  return ok;
}

int rc_generate(const char *folder) {
  // An empty name would put the files at the root of the file system.
  if (!folder || !*folder) return -1;
  u32 N = rc_ncb;
  if (N == 0) return 0;
  em = Emit{};
  qsort(rc_cb, N, sizeof(CBlock), cmp_cb);
  // The sort moved rows: the duplicate set must follow them.
  if (cset) memset(cset, 0, sizeof(u32) * (csmask + 1));
  for (u32 i = 0; i < N; i++) {
    u32 s = cset_key(rc_cb[i].pc, rc_cb[i].hash) & csmask;
    while (cset[s]) s = (s + 1) & csmask;
    cset[s] = i + 1;
  }
  int *variant = (int *)malloc(sizeof(int) * N);
  if (!variant) return -1;
  for (u32 i = 0; i < N; i++) variant[i] = (i > 0 && rc_cb[i - 1].pc == rc_cb[i].pc) ? variant[i - 1] + 1 : 0;
  char path[4200];
  u32 nparts = (N + 1499) / 1500;
  for (u32 p = 0; p < nparts; p++) {
    if (snprintf(path, sizeof path, "%s/rc_%03u.c", folder, p) >= (int)sizeof path || !(em.g = plat_fopen(path, "wb"))) {
      free(variant);
      return -1;
    }
    fputs("/* Généré par zelnative --gen-c depuis le disque du joueur : ne pas mettre dans un dépôt. */\n"
          "#include \"recomp.h\"\n\n",
          em.g);
    // Packing guest registers into vector registers costs the loops far
    // more in moves than it saves in stores.
    fputs("#if defined(__GNUC__) && !defined(__clang__)\n#pragma GCC optimize(\"no-tree-slp-vectorize\")\n#endif\n\n",
          em.g);
    u32 lo = p * 1500, hi = lo + 1500 < N ? lo + 1500 : N;
    em.part_lo = lo;
    em.part_hi = hi;
    find_loops();
    // Every block may be gone on into from another of the file.
    fputs("static void rc_ind(Cpu *c, u32 tg);\n", em.g);
    for (u32 i = lo; i < hi; i++) {
      fprintf(em.g, "static void b_%08x_%d(Cpu *c);\n", rc_cb[i].pc, variant[i]);
      if (variant[i] == 0) fprintf(em.g, "static RcSeen v_%08x;\n", rc_cb[i].pc);
      if (variant[i] == 0) fprintf(em.g, "static const u32 w_%08x_0[%u];\n", rc_cb[i].pc, rc_cb[i].n);
    }
    fputs("\n", em.g);
    for (u32 i = lo; i < hi; i++) {
      const CBlock *b = &rc_cb[i];
      fprintf(em.g, "static const u32 w_%08x_%d[%u] = {", b->pc, variant[i], b->n);
      for (u32 k = 0; k < b->n; k++) fprintf(em.g, "%s0x%08x", k ? "," : "", pool[b->off + k]);
      fputs("};\n", em.g);
      gen_block(b, variant[i], em.loop_of[i - lo] >= 0 ? 's' : 'b');
    }
    for (size_t k = 0; k < em.loops.size(); k++) gen_loop((int)k);
    gen_ind();
    fprintf(em.g, "const RBlock rc_part%03u[] = {\n", p);
    for (u32 i = lo; i < hi; i++)
      fprintf(em.g, "    { 0x%08xu, %u, w_%08x_%d, b_%08x_%d },\n", rc_cb[i].pc, rc_cb[i].n, rc_cb[i].pc, variant[i], rc_cb[i].pc,
              variant[i]);
    fputs("};\n", em.g);
    if (!gen_close() || em.gen_failed) {
      free(variant);
      return -1;
    }
  }
  free(variant);
  if (snprintf(path, sizeof path, "%s/rc_table.c", folder) >= (int)sizeof path || !(em.g = plat_fopen(path, "wb")))
    return -1;
  fputs(
      "/* Généré par zelnative --gen-c : ne pas mettre dans un dépôt. */\n#include \"recomp.h\"\n#include <string.h>\n",
      em.g);
  for (u32 p = 0; p < nparts; p++) fprintf(em.g, "extern const RBlock rc_part%03u[];\n", p);
  fprintf(em.g, "RBlock rc_blocks[%u];\nconst int rc_nblocks = %u;\nconst int rc_load_entry = 1;\n", N, N);
  fputs("__attribute__((constructor)) static void rc_fill(void) {\n", em.g);
  for (u32 p = 0; p < nparts; p++) {
    u32 rows = (p + 1) * 1500 < N ? 1500 : N - p * 1500;
    fprintf(em.g, "    memcpy(rc_blocks + %u, rc_part%03u, %u * sizeof(RBlock));\n", p * 1500, p, rows);
  }
  fputs("}\n", em.g);
  if (!gen_close()) return -1;
  return (int)N;
}
