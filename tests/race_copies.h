// The rig for an overlay whose copies of the engine are SBC1's routines
// relinked by runs (map M's data is a list of runs): a pooled state that
// reads the same at both layouts, the callees SBC1's instance makes on it,
// and the comparison of SBC1's run, moved to M's layout, with M's instance,
// ordering-table link words included.
//
//   RaceState st = copies_state<HpMap>(seed);
//   if (copies_discover(sbc1_entry, st, args, 0)) copies_diff<HpMap>(sbc1_fn, hp_fn, st, mocks, args);
#pragma once
#include <csetjmp>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "race_diff.h"

namespace racetest {

// A pool of records away from every overlay, and a rider.
constexpr u32 COPIES_POOL = 0x80100000u, COPIES_POOL_WORDS = 1024, COPIES_RIDER = 0x80110000u;
struct CopiesLcg {
  u32 s;
  u32 next() { return s = s * 1664525u + 1013904223u; }
  // Small: a number read as an index keeps a computed address inside its run.
  u32 value() {
    u32 k = next() >> 24;
    if (k < 96) return 0;
    if (k < 208) return (next() >> 28) & 3;
    if (k < 232) return 0xFFFFFFFFu;
    return COPIES_POOL + 4 * ((next() >> 20) % 8);
  }
};

// The rider, the pool and every word of M's data runs (at SBC1's addresses)
// a small number or a pointer into the pool.
template <class M>
RaceState copies_state(u32 seed) {
  RaceState st;
  CopiesLcg g{seed};
  st.rider(COPIES_RIDER);
  for (u32 i = 0; i < COPIES_POOL_WORDS; i++) st.w32(COPIES_POOL + 4 * i, g.value());
  for (u32 o = 0; o < rr::SIZE; o += 4) st.w32(COPIES_RIDER + o, g.value());
  st.w32(0x80090df0, COPIES_RIDER);  // the player's rider pointer
  for (int i = 0; i < M::gls.nruns; i++)
    for (u32 a = M::gls.runs[i].lo & ~3u; a + 4 <= M::gls.runs[i].hi; a += 4)
      if (a != 0x80090df0 && a != 0x8009100c) st.w32(a, g.value());
  st.w32(0x8009100c, seed & 3);  // the text slot, an index
  return st;
}

// The callees SBC1's instance makes on st, each answering `answer` (or its
// given answer); false when it does not come back within a budget (a loop
// over a pool pointer).
inline jmp_buf copies_too_long;
inline u64 copies_accesses;
inline std::set<u32> copies_callees;
inline u32 copies_answer_with;
inline std::map<u32, u32> copies_answers;  // by callee, at SBC1's addresses
inline void copies_budget(u32, int, u32, int) {
  if (++copies_accesses > 300000) longjmp(copies_too_long, 1);
}
inline u32 copies_discover_call(u32 addr, u32) {
  copies_callees.insert(addr);
  auto it = copies_answers.find(addr);
  zel_mach->cpu.r[2] = it != copies_answers.end() ? it->second : copies_answer_with;
  return zel_mach->cpu.r[2];
}
inline bool copies_discover(const GameEntry *e, const RaceState &st, const std::vector<u32> &args, u32 answer,
                            std::map<u32, u32> given = {}) {
  copies_answers = given;
  // A state lays memory out from zero, frames included: its expected
  // writes and calls are made over that.
  rf_reset_machine(false);
  st.lay<race::Sbc1Map>();
  for (size_t i = 0; i < args.size(); i++) zel_mach->cpu.r[4 + i] = args[i];
  copies_callees.clear();
  copies_answer_with = answer;
  copies_accesses = 0;
  game_call_mock = copies_discover_call;
  game_access_hook = copies_budget;
  bool ok = true;
  if (setjmp(copies_too_long) == 0) {
    GameEntry x = *e;
    x.addr = 0x80061000u;
    rf_call(&x);
  } else {
    ok = false;
    game_in_c = 0;
    game_cur = nullptr;
  }
  game_access_hook = nullptr;
  game_call_mock = nullptr;
  return ok;
}

// An SBC1 value at M's layout; an address computed from a run's base past
// the run's end (the next row of a table) moves with that base.
template <class M>
u32 copies_addr(u32 a, const RaceState &st) {
  const u32 m = race_map_addr<M>(a, st.riders);
  if (m != a || a < MAIN_END || a >= 0x80200000u) return m;
  const MapRun *base = nullptr;
  for (int i = 0; i < M::gls.nruns; i++) {
    const MapRun &c = M::gls.runs[i];
    if (c.hi <= a && a - c.hi < 0x100 && (!base || c.hi > base->hi)) base = &c;
  }
  return base ? (u32)((s32)a + base->by) : a;
}
// A word: an ordering-table link word (a length or command byte over a
// 24-bit address) keeps its top byte and moves its address, which links
// packets and so never lies in code.
template <class M>
u32 copies_value(u32 v, const RaceState &st) {
  if ((v >> 24) == 0x80 || (v >> 24) == 0 || (v & 0xFFFFFFu) < (MAIN_END & 0xFFFFFFu)) return copies_addr<M>(v, st);
  const u32 a = 0x80000000u | (v & 0xFFFFFFu);
  u32 d = 0;
  if (map_try(race::Sbc1Ref::fns<M>(), a, &d)) return v;
  return (v & 0xFF000000u) | (copies_addr<M>(a, st) & 0xFFFFFFu);
}

// Whether SBC1's run stayed where both layouts agree: below the overlay
// area (or outside RAM and its mirrors), or in the pool and the rider, the stack, and M's data (with the next
// rows of its tables). A random index can send a routine from a table into
// the overlay area at large, which the two layouts place differently.
template <class M>
bool copies_tame(const RaceRun &run) {
  for (const RfIo &x : run.trace) {
    const u32 a = x.addr;
    u32 d = 0;
    if (a < MAIN_END || a >= 0xA0000000u || (a >= COPIES_POOL && a < COPIES_RIDER + rr::SIZE + 0x1000u) ||
        (a >= RF_SP - 0x10000u && a < RF_SP + 0x100u) || map_try(race::Sbc1Ref::gls<M>(), a, &d))
      continue;
    bool near = false;
    for (int i = 0; i < M::gls.nruns && !near; i++) near = a >= M::gls.runs[i].hi && a - M::gls.runs[i].hi < 0x100;
    if (!near) return false;
  }
  return true;
}

// The rig's comparison, link words included: every access in order, every
// call with its arguments and frame, the registers of the result mask.
// False, with nothing compared, when SBC1's run left the state.
template <class M>
bool copies_diff(void (*sbc1)(void), void (*other)(void), const RaceState &st, const RaceMocks &mk,
                 std::vector<u32> args, u32 mask = 0x4) {
  RaceRun a = race_run<race::Sbc1Map>(sbc1, st, mk, args);
  if (!copies_tame<M>(a)) return false;
  RaceRun b = race_run<M>(other, st, mk, args);
  auto map = [&](u32 v) { return copies_value<M>(v, st); };
  EXPECT_EQ(a.trace.size(), b.trace.size()) << "access counts differ";
  for (size_t i = 0; i < a.trace.size() && i < b.trace.size(); i++) {
    RfIo x = a.trace[i];
    x.addr = copies_addr<M>(x.addr, st);
    if (x.size == 4) x.value = map(x.value);
    if (!(x == b.trace[i])) {
      ADD_FAILURE() << "access " << i << ": SBC1 " << a.trace[i] << " maps to " << x << ", the copy did "
                    << b.trace[i];
      return true;
    }
  }
  EXPECT_EQ(a.calls.size(), b.calls.size()) << "guest call counts differ";
  if (a.calls.size() != b.calls.size()) return true;
  for (size_t i = 0; i < a.calls.size(); i++) {
    EXPECT_EQ(race_map_addr<M>(a.calls[i].addr, {}), b.calls[i].addr) << "call " << i;
    EXPECT_EQ(a.calls[i].sp, b.calls[i].sp) << "call " << i << " made from another frame";
    for (int k = 0; k < 4; k++) {
      EXPECT_EQ(copies_addr<M>(a.calls[i].a[k], st), b.calls[i].a[k]) << "call " << i << " a" << k;
      EXPECT_EQ(copies_addr<M>(a.calls[i].stack[k], st), b.calls[i].stack[k]) << "call " << i << " stack " << k;
    }
  }
  EXPECT_EQ(map(a.v0), b.v0);
  for (int n = 1; n < 32; n++)
    if (n != 2 && (mask >> n & 1)) {
      EXPECT_EQ(map(a.r[n]), b.r[n]) << "result register " << n;
    }
  EXPECT_EQ(a.sp, b.sp);
  return true;
}

// A rig's count: copies, runs compared, and the seeded states set aside
// (SBC1's run not back within the budget, or out of the agreed state).
struct CopiesTally {
  int copies = 0, runs = 0, budget = 0, left = 0;
};
inline constexpr int COPIES_RUNS = 6, COPIES_SEEDS = 18;

// One copy against SBC1's routine s on seeded pooled states (shape adjusts
// each), the callees answering 0, 1 or a pool pointer by seed, until
// COPIES_RUNS runs are compared: a state set aside is replaced by the next
// seed's. Returns the runs compared.
template <class M>
int copies_seeded(const GameEntry *s, void (*copy)(void), u32 mask, const std::string &name, bool number_first,
                  CopiesTally &t, void (*shape)(RaceState &) = nullptr) {
  t.copies++;
  int done = 0;
  for (u32 seed = 1; seed <= (u32)COPIES_SEEDS && done < COPIES_RUNS; seed++) {
    RaceState st = copies_state<M>(seed * 7919u + s->addr);
    if (shape) shape(st);
    CopiesLcg g{seed};
    auto small = [&] { return g.value() & 0x80000003u ? g.value() & 3 : 0; };
    std::vector<u32> args = {number_first ? small() : COPIES_RIDER, small(), small(), small()};
    const u32 answer = seed % 3 == 0 ? 0 : seed % 3 == 1 ? 1 : COPIES_POOL + 4;
    if (!copies_discover(s, st, args, answer)) {
      t.budget++;
      continue;
    }
    RaceMocks mk;
    for (u32 a : copies_callees) mk.push_back({a, {answer}});
    SCOPED_TRACE(name + " seed " + std::to_string(seed));
    if (!copies_diff<M>(s->fn, copy, st, mk, args, mask)) {
      t.left++;
      continue;
    }
    done++;
    t.runs++;
  }
  EXPECT_EQ(done, COPIES_RUNS) << name << ": too few seeded states came back inside the agreed state";
  return done;
}
inline void copies_report(const char *rig, const CopiesTally &t) {
  std::printf("%s rig: %d copies, %d runs compared; %d seeded states set aside and replaced (%d beyond the budget, "
              "%d out of the agreed state)\n",
              rig, t.copies, t.runs, t.budget + t.left, t.budget, t.left);
}

// What a trace or a run wrote, in order.
inline std::vector<RfIo> writes_of(const std::vector<RfIo> &t) {
  std::vector<RfIo> w;
  for (const RfIo &x : t)
    if (x.write) w.push_back(x);
  return w;
}
inline std::vector<RfIo> writes_of(const RaceRun &r) { return writes_of(r.trace); }
// A call as address(a0..a3 | sp+16..sp+28).
inline std::string call_str(const RfCall &c) {
  char b[128];
  snprintf(b, sizeof b, "%08x(%x,%x,%x,%x|%x,%x,%x,%x)", c.addr, c.a[0], c.a[1], c.a[2], c.a[3], c.stack[0], c.stack[1],
           c.stack[2], c.stack[3]);
  return b;
}
inline std::vector<std::string> strs(const std::vector<RfCall> &v) {
  std::vector<std::string> o;
  for (const RfCall &c : v) o.push_back(call_str(c));
  return o;
}
// Where the nth call to addr stands in a list (a failure when none).
inline size_t call_index(const std::vector<RfCall> &v, u32 addr, int nth = 0) {
  for (size_t i = 0; i < v.size(); i++)
    if (v[i].addr == addr && nth-- == 0) return i;
  ADD_FAILURE() << "no call to " << std::hex << addr;
  return 0;
}
inline std::vector<std::string> calls_of(const RaceRun &r) {
  std::vector<std::string> v;
  for (const RfCall &c : r.calls) v.push_back(call_str(c));
  return v;
}
// The race allocation's inputs at SBC1's places: the settings at S (the two
// riders' characters, the race kind), the main program's course word, the
// dome rows of eight courses and the particle colour.
inline RaceState race_alloc_state(u32 S, u16 rider_a, u16 rider_b, u16 kind, u16 course_word) {
  RaceState st;
  st.w32(0x80091034, S);
  st.w16(S + 0, rider_a);
  st.w16(S + 10, rider_b);
  st.w16(S + 20, kind);
  st.w16(0x80057458, course_word);
  for (u32 k = 0; k < 8; k++) {
    st.w8(0x8008C6E0 + 8 * k + 4, (u8)(10 + k));
    st.w8(0x8008C6E0 + 8 * k + 5, (u8)(20 + k));
    st.w8(0x8008C6E0 + 8 * k + 6, (u8)(30 + k));
    st.w16(0x8008C760 + 4 * k, (u16)(40 + k));
    st.w16(0x8008C760 + 4 * k + 2, (u16)(50 + k));
  }
  st.w32(0x8008AAAC, 0x01020304);
  return st;
}

// A guest store of size bytes.
inline RfIo W(u32 a, u32 v, u32 size = 4) { return {a, v, size, 1}; }

}  // namespace racetest
