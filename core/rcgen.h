// What the block translator's files share: the collector's sort, and the
// emitter's state and steps, written over three files (rcgen.cpp the run and
// its blocks, rcgen_ins.cpp the instructions, rcgen_loop.cpp the loops).
#pragma once
#include <cstdio>
#include <utility>
#include <vector>

#include "core/rc.h"

// Sorts the collected blocks by address (variants in the order their words
// were pooled) and rebuilds the duplicate set over the new rows.
void rc_collect_sort(void);

namespace rcgen {

// Whether the interpreter knows the instruction (else it raises the
// reserved-instruction exception).
static inline int valid_word(u32 w) {
  u32 op = w >> 26;
  if (op == 0) {
    u32 f = w & 63;
    return f == 0 || (f >= 2 && f <= 4) || (f >= 6 && f <= 9) || f == 12 || f == 13 || (f >= 16 && f <= 19) ||
           (f >= 24 && f <= 27) || (f >= 32 && f <= 39) || f == 42 || f == 43;
  }
  return (op >= 1 && op <= 16) || op == 18 || (op >= 32 && op <= 38) || (op >= 40 && op <= 43) || op == 46 ||
         op == 50 || op == 58;
}

// The target of the branch or jump b at baddr.
static inline u32 branch_target(u32 b, u32 baddr) {
  u32 op = b >> 26;
  u32 slot = baddr + 4;
  if (op == 2 || op == 3) return (slot & 0xF0000000u) | ((b & 0x03FFFFFFu) << 2);
  return slot + ((u32)(s32)(s16)(b & 0xFFFF) << 2);
}

// The alignment bits an access's address must have clear (halves 1, words
// 3; lwl, lwr, swl and swr none).
static inline u32 access_mask(u32 op) { return (op == 33 || op == 37 || op == 41) ? 1 : (op == 35 || op == 43) ? 3 : 0; }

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
extern Emit em;

enum { GRP_NONE, GRP_LEAD, GRP_MEMBER, GRP_CARRIED };
enum { GRP_SLOTS = 4 };  // locals gp0 to gp3 of a function

// rcgen.cpp: the blocks of a part file, their groups and their going on.
int ram_pc(u32 pc);
int plain_access(u32 w);
u32 writes_reg(u32 w);
void find_groups(const u32 *words, u32 n, int direct);
int gen_words(const u32 *words, u32 pc, u32 n, int ends_branch, int direct);
int chain_info(const CBlock *cbk, u32 next[2], int *self);
int ind_chain(const CBlock *cbk);
int jump_table(u32 row);
int chain_row(u32 t);
void chain_cond(u32 t);
void chain_test(u32 t);
int body_open(FILE **out, char **body, size_t *blen);
void body_close(FILE *out);
void put_sync(const char *tail, u32 apart = 0);

// rcgen_ins.cpp: one instruction's C.
const char *rname(u32 n);
const char *regtext(u32 n);
void dis(u32 w, u32 addr, char *out, size_t cap);
void lin_reset(void);
const Carry *split_out(void);
int gen_ins(u32 w, u32 A, int in_slot);
u32 delayed_dest(u32 w);

// rcgen_loop.cpp: the carries along a loop's edges, the loops and their
// functions.
int counted_lead(u32 ld_);
int loop_edges(u32 i, u32 out[2]);
void carry_groups(void);
void find_carries(int id, int eager);
const Carry *back_from(u32 r);
const char *carry_edge(u32 r, u32 t);
const char *carry_label(u32 r, u32 t);
const Carry *split_in(u32 r);
void carry_entry(u32 r);
void carry_block(u32 r);
void find_loops(void);
void gen_loop(int id);

}  // namespace rcgen
