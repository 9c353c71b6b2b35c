// Block emitter: writes the collected blocks out as C functions that
// reproduce the interpreter's cycle, delay-slot and exception rules, 1,500
// blocks a file, with the table that lists them.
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

int ram_pc(u32 pc) {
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
int plain_access(u32 w) {
  u32 op = w >> 26;
  return op == 32 || op == 33 || op == 35 || op == 36 || op == 37 || op == 40 || op == 41 || op == 43;
}

// The general register an instruction may write, at once or after its load
// delay (0: none).
u32 writes_reg(u32 w) {
  u32 op = w >> 26, rs = (w >> 21) & 31, rt = (w >> 16) & 31, rd = (w >> 11) & 31, f = w & 63;
  if (op == 0) return (f == 8 || f == 12 || f == 13 || f == 17 || f == 19 || (f >= 24 && f <= 27)) ? 0 : rd;
  if (op == 1) return (rt == 16 || rt == 17) ? 31 : 0;
  if (op == 3) return 31;
  if (op == 2 || (op >= 4 && op <= 7)) return 0;
  if (op == 16 || op == 18) return (rs == 0 || rs == 2) ? rt : 0;
  if (op >= 40) return 0;
  return rt;
}

void find_groups(const u32 *words, u32 n, int direct) {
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
int gen_words(const u32 *words, u32 pc, u32 n, int ends_branch, int direct) {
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
int chain_info(const CBlock *cbk, u32 next[2], int *self) {
  const u32 *words = rc_pool + cbk->off;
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
int ind_chain(const CBlock *cbk) {
  const u32 *words = rc_pool + cbk->off;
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
int jump_table(u32 row) {
  const u32 b = rc_pool[rc_cb[row].off + rc_cb[row].n - 2];
  return ind_chain(&rc_cb[row]) && (b & 63) == 8 && ((b >> 21) & 31) != 31;
}

// Row of the block at t that another block may go straight on into, or -1.
int chain_row(u32 t) {
  if ((t & 3) || !ram_pc(t)) return -1;
  int row = part_row(t);
  // The first variant may have gone into the previous file.
  if (row < 0 || rc_cb[row].n == 0 || (row > 0 && rc_cb[row - 1].pc == t)) return -1;
  // A short loop onto itself may be idle: the run counts those forward.
  const u32 *tw = rc_pool + rc_cb[row].off;
  if (rc_cb[row].n <= 7 && rc_cb[row].n >= 2 && rc_is_branch(tw[rc_cb[row].n - 2]) &&
      branch_target(tw[rc_cb[row].n - 2], t + 4 * (rc_cb[row].n - 2)) == t)
    return -1;
  if ((t & 0x1FFFFFu) + 4 * rc_cb[row].n > 0x200000u) return -1;
  return row;
}

// The condition under which a block going to t may enter the block at t
// (chain_row) without the dispatcher.
void chain_cond(u32 t) {
  u32 o = t & 0x1FFFFFu, tn = rc_cb[chain_row(t)].n;
  fprintf(em.g, "(rc_still(c, 0x%08xu, w_%08x_0, %u, %u, %u, &v_%08x, &lp))", t, t, tn,
          o >> RC_WGEN_SHIFT, (o + 4 * tn - 4) >> RC_WGEN_SHIFT, t);
}
void chain_test(u32 t) {
  fprintf(em.g, "if (tg == 0x%08xu && ", t);
  chain_cond(t);
  fputs(")", em.g);
}

// A function's body is generated into memory first: which registers it
// touches decides its prologue and its write-back.
int body_open(FILE **out, char **body, size_t *blen) {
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

void body_close(FILE *out) {
  if (plat_mem_close(em.g) != 0) em.gen_failed = 1;
  em.g = out;
}

// SYNC(): the registers the body wrote go back to the processor record,
// then `tail` (more stores, each ending with ", ").
void put_sync(const char *tail, u32 apart) {
  fputs("#define SYNC() (", em.g);
  for (u32 k = 1; k < 32; k++)
    if (em.written_regs & ~apart & (1u << k)) fprintf(em.g, "c->r[%u] = R%u, ", k, k);
  if (em.writes_hilo) fputs("c->hi = (u32)(HL >> 32), c->lo = (u32)HL, ", em.g);
  fprintf(em.g, "%s(void)0)\n", tail);
}

static void gen_block(const CBlock *b, int variant, char prefix) {
  const u32 *words = rc_pool + b->off;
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

// Closes a generated file; 0 when some of it was lost.
static int gen_close(void) {
  int ok = !ferror(em.g);
  if (fclose(em.g) != 0) ok = 0;
  em.g = nullptr;
  return ok;
}

}  // namespace rcgen

using namespace rcgen;

int rc_generate(const char *folder) {
  // An empty name would put the files at the root of the file system.
  if (!folder || !*folder) return -1;
  u32 N = rc_ncb;
  if (N == 0) return 0;
  em = Emit{};
  rc_collect_sort();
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
      for (u32 k = 0; k < b->n; k++) fprintf(em.g, "%s0x%08x", k ? "," : "", rc_pool[b->off + k]);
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