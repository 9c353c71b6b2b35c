// The emitter's loops: blocks that branch to one another in a cycle, written
// as one function, with the rounds a self-looping block runs at once.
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

// Groups carried along a loop's edges: where block A goes on into block B
// of its loop, and B loads through a register that holds A's last group's
// base plus a constant (moved by addiu, or a move, in A after the group's
// lead and in B), A's lead tests those loads' addresses with its own and B
// loads through A's pointer when entered from A (at its label's _c). Every
// other way into B clears gpc first, so that its loads take their own way,
// and gpc is live only from A's edge to B's loads. Not into a block that
// loops onto itself: its rounds run before it with the registers moved.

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

void find_carries(int id, int eager) {
  em.carries.clear();
  for (u32 r : em.loops[id]) {
    u32 in[2];
    const int k = loop_edges(r, in);
    const u32 *wa = rc_pool + rc_cb[r].off, na = rc_cb[r].n;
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
      const u32 *wb = rc_pool + rc_cb[t].off, nb = rc_cb[t].n;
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
const Carry *back_from(u32 r) {
  for (const Carry &c : em.carries)
    if (c.back && c.from == r) return &c;
  return nullptr;
}
int counted_lead(u32 ld_) {
  return em.loop_text && em.carry_out >= 0 && em.carries[em.carry_out].back && em.carries[em.carry_out].lead == ld_;
}

// In the block being written (after its find_groups): the lead it widens,
// the loads it takes through the carried pointer.
void carry_groups(void) {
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
const char *carry_edge(u32 r, u32 t) {
  static char text[24];
  const Carry *c = carry_of(r, t);
  if (!c) return "";
  snprintf(text, sizeof text, "gpc = gp%u; ", c->slot);
  return text;
}
const char *carry_label(u32 r, u32 t) { return carry_of(r, t) ? "_c" : ""; }

// Whether row r is a split carry's B (see carry_split).
const Carry *split_in(u32 r) {
  for (const Carry &c : em.carries)
    if (c.to == r && c.split) return &c;
  return nullptr;
}

// At the label of row r: the way in that takes no carried pointer. A split
// carry's B has that way in its other copy.
void carry_entry(u32 r) {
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
void carry_block(u32 r) {
  em.carry_out = em.carry_in = -1;
  for (size_t k = 0; k < em.carries.size(); k++) {
    if (em.carries[k].from == r) em.carry_out = (int)k;
    if (em.carries[k].to == r && !(em.split == 2 && em.carries[k].split)) em.carry_in = (int)k;
  }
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
int loop_edges(u32 i, u32 out[2]) {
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
  const u32 *w = rc_pool + rc_cb[i].off;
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
        if (ind_chain(t) && ((rc_pool[t->off + t->n - 2] >> 21) & 31) == 31 && v != (u32)f) returning.push_back(v);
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
    const u32 b = rc_pool[rc_cb[row].off + rc_cb[row].n - 2], op = b >> 26, rs = (b >> 21) & 31, rt = (b >> 16) & 31;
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

void find_loops(void) {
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
        const u32 *w = rc_pool + rc_cb[row].off;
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
  const u32 *words = rc_pool + b->off;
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

// The loop function being written: its members (rows), whether they are all
// checked on entering it (eager, over pages), the return sites looked up
// first, and whether the jumps' lookup was written yet.
struct LoopFn {
  int id;
  const std::vector<u32> &rows;
  int eager;
  std::vector<u32> pages, sites;
  int jumps;
};

// A member block being written: its row, its words, the ways it goes on
// (k of them, in in) and whether its rounds run ahead of it (gen_rounds).
struct LoopBlock {
  u32 r;
  const CBlock *b;
  const u32 *words;
  u32 in[2];
  int k;
  int rounds;
};

// The span of the loop's words in RAM (lo, hi), and whether its blocks are
// all checked before it is entered (q_, below): a loop of a few blocks on a
// few pages, whose jumps then test no mask bit, and the compiler has no mask
// to keep. The check is one sum of its pages' generations while they keep it
// within the run, else every block's.
static int loop_plan(const std::vector<u32> &rows, u32 *lo, u32 *hi, std::vector<u32> &pages) {
  *lo = 0xFFFFFFFFu;
  *hi = 0;
  for (u32 r : rows) {
    u32 o = rc_cb[r].pc & 0x1FFFFFu;
    *lo = std::min(*lo, o);
    *hi = std::max(*hi, o + 4 * rc_cb[r].n);
  }
  int eager = rows.size() >= 2 && rows.size() <= LOOP_EAGER_FIXED_BLOCKS;
  for (u32 r : rows) {
    if (chain_row(rc_cb[r].pc) != (int)r) eager = 0;
    if (rows.size() > LOOP_EAGER_BLOCKS && r + 1 < em.part_hi && rc_cb[r + 1].pc == rc_cb[r].pc) eager = 0;
    const u32 o = rc_cb[r].pc & 0x1FFFFFu;
    for (u32 p = o >> RC_WGEN_SHIFT; p <= (o + 4 * rc_cb[r].n - 4) >> RC_WGEN_SHIFT; p++)
      if (std::find(pages.begin(), pages.end(), p) == pages.end()) pages.push_back(p);
  }
  if (pages.size() > LOOP_EAGER_PAGES) eager = 0;
  return eager;
}

// Return sites of the calls whose callee and return site are both in the
// loop (see return_site), in the order of their rows; those of a
// recursion's own calls first: a recursive function returns there at every
// level but the outermost.
static std::vector<u32> loop_sites(const std::vector<u32> &rows, int id) {
  std::vector<u32> sites;
  for (u32 r : rows) {
    const int s = return_site(r, id);
    if (s >= 0 && std::find(sites.begin(), sites.end(), (u32)s) == sites.end()) sites.push_back((u32)s);
  }
  std::sort(sites.begin(), sites.end());
  std::stable_partition(sites.begin(), sites.end(), [](u32 s) { return em.ret_entry[s - em.part_lo] >= 0; });
  return sites;
}

// The block's ways round the loop after its count: to each member it goes
// on into, once that member's words are known to be those in memory; with
// two late ways (late_tg) each way tests only its own target.
static void loop_edges_out(const LoopFn &fn, const LoopBlock &lb, const u32 late[2], int two) {
  const u32 r = lb.r;
  for (int way = 0; way < (two ? 2 : 1); way++) {
    if (two) fprintf(em.g, way ? "    } else {\n    tg = 0x%08xu;\n" : "    if (tk) {\n    tg = 0x%08xu;\n", late[way]);
    for (int e = 0; e < lb.k; e++)
      if (em.loop_of[lb.in[e] - em.part_lo] == fn.id) {
        // Each block's words are compared (or found unchanged) once per
        // entry of the loop, the first time it is reached.
        u32 t = rc_cb[lb.in[e]].pc, bit = member_index(fn.rows, lb.in[e]);
        if (two && t != late[way]) continue;
        // A block going round onto itself holds the words it was entered
        // with; a small loop's blocks were all checked on entering it.
        // Back into a counting A (see back_step): its count kept, unless
        // the words are compared now (which may watch pages).
        const Carry *bk = back_from(lb.in[e]);
        const int back = bk && bk->to == r;
        if (lb.in[e] == r || fn.eager) {
          fprintf(em.g, "    if (tg == 0x%08xu) { %sgoto L%08x%s; }\n", t, carry_edge(r, lb.in[e]), t,
                  lb.in[e] == r && lb.rounds ? "_r" : back ? "_w" : carry_label(r, lb.in[e]));
          continue;
        }
        fprintf(em.g, "    if (tg == 0x%08xu && (RG_CHECKED(%s, %u) || %s", t, ok_word(bit), bit % 64, back ? "(gpn = 0, " : "");
        chain_cond(t);
        fprintf(em.g, "%s && (%s |= 1ull << %u))) { %sgoto L%08x%s; }\n", back ? ")" : "", ok_word(bit), bit % 64,
                carry_edge(r, lb.in[e]), t, back ? "_w" : carry_label(r, lb.in[e]));
      }
  }
  if (two) fputs("    }\n", em.g);
}

// A case of a jump through a register: on into member row m at its address,
// once its words are known to be those in memory. slot_lo: the lowest
// case's address where the switch is on word slots (see dense_slots), else 0
// and on the address itself.
static void loop_jump_case(const LoopFn &fn, u32 m, u32 slot_lo) {
  const u32 t = rc_cb[m].pc, bit = member_index(fn.rows, m);
  if (slot_lo)
    fprintf(em.g, "    case %uu:", (t - slot_lo) >> 2);
  else
    fprintf(em.g, "    case 0x%08xu:", t);
  if (fn.eager) {
    fprintf(em.g, " goto L%08x;\n", t);
    return;
  }
  fprintf(em.g, " if (RG_CHECKED(%s, %u) || (", ok_word(bit), bit % 64);
  chain_cond(t);
  fprintf(em.g, " && (%s |= 1ull << %u))) goto L%08x; break;\n", ok_word(bit), bit % 64, t);
}

// The ways on of a block ending in a jump through a register.
static void loop_jump_out(LoopFn &fn, const LoopBlock &lb) {
  // A return mostly lands on the return site of a call made within the
  // function: those few sites are looked up first, then every block (a
  // frame may return elsewhere), each with the checks of any jump into it. A
  // lookup among all the blocks costs a return a search through dozens of
  // cases; a ring of the calls' sites costs every call a store and keeps one
  // more local live through the whole function, which the compiler pays for
  // in spills elsewhere.
  const u32 jb = lb.words[lb.b->n - 2];
  if (!fn.sites.empty() && (jb & 63) == 8 && ((jb >> 21) & 31) == 31) {
    // In that order: the compiler keeps a chain of tests as written, where
    // it sorts a switch's few cases by address.
    if (fn.eager) {
      for (u32 m : fn.sites) fprintf(em.g, "    if (tg == 0x%08xu) goto L%08x;\n", rc_cb[m].pc, rc_cb[m].pc);
    } else {
      fputs("    switch (tg) {\n", em.g);
      for (u32 m : fn.sites) loop_jump_case(fn, m, 0);
      fputs("    }\n", em.g);
    }
  }
  // A jump through a register: on at once to the loop's block there, else on
  // through the file's blocks once out of the loop. The lookup is the same
  // from every such block: written once, at the first, and gone to from the
  // others, so that the compiler sees one edge into each block where it saw
  // one from each jump.
  if (fn.jumps) {
    fputs("    goto rg_jump;\n", em.g);
    return;
  }
  fn.jumps = 1;
  std::vector<u32> cases;
  for (u32 m : fn.rows)
    if (chain_row(rc_cb[m].pc) == (int)m) cases.push_back(m);
  // Where returns are looked up among the calls' sites first, the compiler
  // folds those tests into its search on the address, which a return then
  // leaves sooner than it would go through the slots: the recursion ran 4 %
  // slower on slots.
  const u32 slot_lo = fn.sites.empty() ? dense_slots(cases) : 0;
  if (slot_lo)
    fprintf(em.g, "rg_jump:\n    switch (RG_SLOT(tg, 0x%08xu)) {\n", slot_lo);
  else
    fputs("rg_jump:\n    switch (tg) {\n", em.g);
  for (u32 m : cases) loop_jump_case(fn, m, slot_lo);
  fputs("    }\n    ij = 1;\n    goto out;\n", em.g);
}

// The block from its count on: its instructions, its count and its ways out.
static void loop_block(LoopFn &fn, const LoopBlock &lb) {
  const CBlock *b = lb.b;
  fputs("    due = 0; ld = 0;\n", em.g);
  em.acc = 0;
  em.pend = 0;
  em.loop_text = 1;
  em.late_on = 0;
  em.end_untested = 0;
  carry_block(lb.r);
  int open = gen_words(lb.words, b->pc, b->n, 1, 1);
  em.loop_text = 0;
  if (!open) return;
  fprintf(em.g, "    RG_END(%d);\n", em.acc);
  if (em.split == 1) em.block_cost.push_back({b->pc, (u32)em.acc});
  if (lb.rounds == 2) fprintf(em.g, "L%08x_e:\n", b->pc);
  u32 late[2] = {em.late_tg[0], em.late_tg[1]};
  int two = em.late_on;
  em.late_on = 0;
  // The one event test of the block, on the flags of its count's add: at the
  // event every way out of the block leaves the function, so the ways below
  // need none of their own.
  // B of a proved carry: entered in this copy only from its A's.
  const int proved_in = em.carry_in >= 0 && em.carries[em.carry_in].proved;
  if (!(em.end_untested || proved_in) || em.split != 1) {
    fputs("    if (RG_STOP()) {", em.g);
    if (two) fprintf(em.g, " tg = tk ? 0x%08xu : 0x%08xu;", late[0], late[1]);
    fputs(ind_chain(b) ? " ij = 1; goto out; }\n" : " goto out; }\n", em.g);
  }
  loop_edges_out(fn, lb, late, two);
  if (ind_chain(b)) {
    loop_jump_out(fn, lb);
    return;
  }
  int self;
  u32 next[2];
  chain_info(b, next, &self);
  for (int e = 0; e < 2; e++) {
    u32 t = next[e];
    if (!t || t == b->pc || chain_row(t) < 0 || em.loop_of[chain_row(t) - em.part_lo] == fn.id) continue;
    fputs("    ", em.g);
    chain_test(t);
    fprintf(em.g, " { nx = b_%08x_0; goto out; }\n", t);
  }
  fputs("    goto out;\n", em.g);
}

// A member's labels, the carries and rounds it starts with, then its block,
// and the copies a split carry adds (into cf).
static void loop_member(LoopFn &fn, u32 r, FILE *cf) {
  LoopBlock lb;
  lb.r = r;
  lb.b = &rc_cb[r];
  lb.words = rc_pool + lb.b->off;
  lb.k = loop_edges(r, lb.in);
  if (!split_in(r)) fprintf(em.g, "L%08x:\n", lb.b->pc);
  carry_entry(r);
  if (back_from(r)) fprintf(em.g, "    gpn = 0;\nL%08x_w:\n", lb.b->pc);
  // The leaving round joins the rounds only in a block no carry passes
  // through (they set no carried group pointer), and in a small loop's
  // function: in a larger one the edge from the rounds into the block's end
  // cost other rounds there registers.
  int no_last = fn.rows.size() > LOOP_LAST_ROUND_BLOCKS;
  for (const Carry &c : em.carries) no_last |= c.from == r || c.to == r;
  lb.rounds = (lb.k > 0 && lb.in[0] == r) || (lb.k > 1 && lb.in[1] == r) ? gen_rounds(lb.b, !no_last) : 0;
  if (lb.rounds) fprintf(em.g, "L%08x_r:\n", lb.b->pc), em.loop_has_rounds = 1;
  auto write_block = [&]() { loop_block(fn, lb); };
  em.split = 1;
  write_block();
  em.split = 2;
  carry_split(r, cf, write_block);
  em.split = 0;
}

// The function's head: the counts and registers its blocks share, written
// once its body is known (apart: the registers kept in the processor record).
static void loop_head(const LoopFn &fn, u32 lo, u32 hi, u32 apart) {
  const std::vector<u32> &rows = fn.rows;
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
          fn.id);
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
}

// The function's way out, and the macros its head redefined set back.
static void loop_tail(u32 apart) {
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
}

// Whether every block of an eager loop may be gone on into: found so in this
// run while the pages of its blocks kept the sum of their generations. The
// pages are watched before their words are trusted, so that every store into
// them from then on moves the sum.
static void loop_entry_check(const LoopFn &fn) {
  const int id = fn.id;
  fprintf(em.g, "static RcSeen q_%03d_seen;\nstatic int q_%03d_ok;\nstatic inline int q_%03d(Cpu *c) {\n    u32 lp;\n    const u32 gen = 0",
          id, id, id);
  for (u32 p : fn.pages) fprintf(em.g, " + rc_wgen[%u]", p);
  fprintf(em.g, ";\n    if (q_%03d_seen.run == rc_run_no && q_%03d_seen.gen == gen) return q_%03d_ok;\n", id, id, id);
  for (u32 p : fn.pages) fprintf(em.g, "    RC_WATCH(%u);\n", p);
  fprintf(em.g, "    q_%03d_ok = 1", id);
  for (u32 r : fn.rows) {
    fputs("\n        && ", em.g);
    chain_cond(rc_cb[r].pc);
  }
  fprintf(em.g, ";\n    q_%03d_seen.run = rc_run_no;\n    q_%03d_seen.gen = gen;\n    (void)lp;\n    return q_%03d_ok;\n}\n",
          id, id, id);
}

// Each member's own function: into the loop's, when the run lets it (and, in
// an eager loop, with its blocks as they could be gone on into), else the
// block alone.
static void loop_entries(const LoopFn &fn) {
  for (size_t k = 0; k < fn.rows.size(); k++) {
    u32 pc = rc_cb[fn.rows[k]].pc;
    fprintf(em.g,
            "static void b_%08x_0(Cpu *c) {\n    u32 lp;\n    if (!c->load_reg && c->cycles < rc_self_until && !RC_SR_ISOLATED(c)",
            pc);
    if (fn.eager) fprintf(em.g, " && q_%03d(c)", fn.id);
    fprintf(em.g, ") g_%03d(c, %zu);\n    else s_%08x_0(c);\n    (void)lp;\n}\n", fn.id, k, pc);
  }
}

void gen_loop(int id) {
  LoopFn fn{id, em.loops[id], 0, {}, {}, 0};
  u32 lo, hi;
  fn.eager = loop_plan(fn.rows, &lo, &hi, fn.pages);
  fn.sites = loop_sites(fn.rows, id);
  FILE *out;
  char *body;
  size_t blen;
  if (!body_open(&out, &body, &blen)) return;
  em.loop_has_rounds = 0;
  em.block_cost.clear();
  find_carries(id, fn.eager);
  // The second copies of split carries' blocks (see carry_split), written
  // after all the others.
  char *cold = nullptr;
  size_t clen = 0;
  FILE *cf = plat_mem_open(&cold, &clen);
  if (!cf)
    for (Carry &c : em.carries) c.split = 0;
  for (u32 r : fn.rows) loop_member(fn, r, cf);
  body_close(out);
  if (cf && plat_mem_close(cf) != 0) em.gen_failed = 1;

  const u32 apart = apart_regs(body, blen);
  loop_head(fn, lo, hi, apart);
  if (body) fwrite(body, 1, blen, em.g);
  if (cold) fwrite(cold, 1, clen, em.g);
  free(body);
  free(cold);
  loop_tail(apart);
  if (fn.eager) loop_entry_check(fn);
  loop_entries(fn);
  fputs("\n", em.g);
}

}  // namespace rcgen
