// The differential rig for routines keyed by SBC2's values (the originals
// that later overlays copy): an instance for SBC2's map and one for a map that
// moves SBC2's routines, globals and late rider fields run on the same state,
// laid out at both places; their accesses and guest calls must agree once
// SBC2's are mapped.
//
//   Sbc2State st; st.rider(R); st.w32(0x8009ABD8, T); st.ptr(...);
//   Sbc2Mocks mk{{0x80077928, {3}}};              // callees by SBC2 address
//   sbc2_diff(eng_draw_number<Sbc2>, eng_draw_number<MovedSbc2>, st, mk, {E, 5, 0, 0});
#pragma once
#include <map>
#include <vector>

#include "rf_harness.h"
#include "readable/kit.h"
#include "readable/race/map_sbc2.h"

namespace sbc2test {

using namespace race;

// Routines move by 0x800, globals by 0x4000, rider fields from +2044 on by
// 16 more bytes.
struct MovedSbc2Rows : Sbc2Traits {
  static constexpr const char *name = "moved-sbc2";
  static constexpr u32 rider_size = SBC2_RIDER_SIZE + 16;
  static constexpr u32 FN_END = 0x8008D000u, GL_END = 0x800A0000u, FIELDS = 2044;
  static constexpr MapRun fn_runs[] = {{MAIN_END, FN_END, 0x800}};
  static constexpr MapRun gl_runs[] = {{FN_END, GL_END, 0x4000}};
  static constexpr MapRun rf_runs[] = {{0, FIELDS, 0}, {FIELDS, SBC2_RIDER_SIZE, 16}};
  static constexpr MapTable fns{};
  static constexpr MapTable gls{};
  static constexpr MapTable rfs{};
  static constexpr MapTable sbc2_fns{nullptr, 0, fn_runs, 1, false, 0, 0};
  static constexpr MapTable sbc2_gls{nullptr, 0, gl_runs, 1, false, 0, 0};
  static constexpr MapTable sbc2_rfs{nullptr, 0, rf_runs, 2, false, 0, 0};
};
using MovedSbc2 = Overlay<MovedSbc2Rows>;

// Where an SBC2 address lies in the moved layout, riders at the given bases.
// The rider record's size is the one plain value the maps change.
inline u32 sbc2_moved(u32 a, const std::vector<u32> &riders) {
  if (a == SBC2_RIDER_SIZE) return MovedSbc2Rows::rider_size;
  for (u32 r : riders)
    if (a >= r && a < r + SBC2_RIDER_SIZE) {
      u32 o = 0;
      return map_try(MovedSbc2Rows::sbc2_rfs, a - r, &o) ? r + o : a;
    }
  if (a < MAIN_END || a >= MovedSbc2Rows::GL_END) return a;
  u32 v = a;
  if (map_try(MovedSbc2Rows::sbc2_fns, a, &v) || map_try(MovedSbc2Rows::sbc2_gls, a, &v)) return v;
  return a;
}

struct Sbc2State {
  struct W {
    u32 addr, value, size;
    bool ptr;
  };
  std::vector<W> w;
  std::vector<u32> riders;
  void rider(u32 r) { riders.push_back(r); }
  void w32(u32 a, u32 v) { w.push_back({a, v, 4, false}); }
  void w16(u32 a, u16 v) { w.push_back({a, v, 2, false}); }
  void w8(u32 a, u8 v) { w.push_back({a, v, 1, false}); }
  void ptr(u32 a, u32 target) { w.push_back({a, target, 4, true}); }
  void lay(bool moved) const {
    for (const W &x : w) {
      const u32 a = moved ? sbc2_moved(x.addr, riders) : x.addr;
      const u32 v = moved && x.ptr ? sbc2_moved(x.value, riders) : x.value;
      if (x.size == 4) rf_wr32(a, v);
      else if (x.size == 2) rf_wr16(a, (u16)v);
      else rf_wr8(a, (u8)v);
    }
  }
};

struct Sbc2Mock {
  u32 addr;
  std::vector<u32> results = {};
};
using Sbc2Mocks = std::vector<Sbc2Mock>;

struct Sbc2Run {
  std::vector<RfIo> trace;
  std::vector<RfCall> calls;
  u32 v0;
};

inline std::map<u32, std::pair<const Sbc2Mock *, size_t>> sbc2_cur_mocks;
inline std::vector<RfCall> sbc2_cur_calls;

inline u32 sbc2_mock_call(u32 addr, u32 ra) {
  Cpu &c = P->cpu;
  RfCall k{addr, {c.r[4], c.r[5], c.r[6], c.r[7]}, c.r[29], ra, {}, {}};
  for (int i = 0; i < 4; i++) k.stack[i] = rf_rd32(c.r[29] + 16 + 4 * (u32)i);
  sbc2_cur_calls.push_back(k);
  auto it = sbc2_cur_mocks.find(addr);
  if (it == sbc2_cur_mocks.end()) {
    ADD_FAILURE() << "unexpected guest call to " << std::hex << addr;
    return c.r[2] = 0;
  }
  const std::vector<u32> &r = it->second.first->results;
  const size_t n = it->second.second++;
  return c.r[2] = r.empty() ? 0 : r[n < r.size() ? n : r.size() - 1];
}

inline Sbc2Run sbc2_run(void (*routine)(void), bool moved, const Sbc2State &st, const Sbc2Mocks &mocks,
                        std::vector<u32> args) {
  rf_reset_machine();
  st.lay(moved);
  auto map = [&](u32 v) { return moved ? sbc2_moved(v, st.riders) : v; };
  sbc2_cur_mocks.clear();
  sbc2_cur_calls.clear();
  for (const Sbc2Mock &m : mocks) sbc2_cur_mocks[map(m.addr)] = {&m, 0};
  for (size_t i = 0; i < args.size(); i++) {
    if (i < 4) P->cpu.r[4 + i] = map(args[i]);
    else rf_wr32(RF_SP + 16 + 4 * (u32)(i - 4), map(args[i]));
  }
  GameEntry e{0x80061000u, 1, 0, 0, routine, "sbc2_diff", 0, 1};
  game_call_mock = sbc2_mock_call;
  rf_trace_begin();
  Sbc2Run run;
  run.v0 = rf_call(&e);
  rf_trace_end();
  game_call_mock = nullptr;
  run.trace = rf_trace;
  run.calls = sbc2_cur_calls;
  return run;
}

// Runs both instances and checks that they agree once SBC2's run is mapped;
// returns SBC2's run.
inline Sbc2Run sbc2_diff(void (*sbc2)(void), void (*moved)(void), const Sbc2State &st, const Sbc2Mocks &mocks,
                         std::vector<u32> args) {
  Sbc2Run a = sbc2_run(sbc2, false, st, mocks, args);
  Sbc2Run b = sbc2_run(moved, true, st, mocks, args);
  auto map = [&](u32 v) { return sbc2_moved(v, st.riders); };
  EXPECT_EQ(a.trace.size(), b.trace.size()) << "access counts differ";
  for (size_t i = 0; i < a.trace.size() && i < b.trace.size(); i++) {
    RfIo x = a.trace[i];
    x.addr = map(x.addr);
    if (x.size == 4) x.value = map(x.value);
    if (!(x == b.trace[i])) {
      ADD_FAILURE() << "access " << i << ": SBC2 " << a.trace[i] << " maps to " << x << ", the moved map did "
                    << b.trace[i];
      break;
    }
  }
  EXPECT_EQ(a.calls.size(), b.calls.size()) << "guest call counts differ";
  for (size_t i = 0; i < a.calls.size() && i < b.calls.size(); i++) {
    EXPECT_EQ(map(a.calls[i].addr), b.calls[i].addr) << "call " << i;
    for (int k = 0; k < 4; k++) {
      EXPECT_EQ(map(a.calls[i].a[k]), b.calls[i].a[k]) << "call " << i << " a" << k;
      EXPECT_EQ(map(a.calls[i].stack[k]), b.calls[i].stack[k]) << "call " << i << " stack " << k;
    }
  }
  EXPECT_EQ(a.v0 == 0 ? 0 : map(a.v0), b.v0);
  return a;
}

// A guest call as expected: its address and its arguments (past the fourth
// on the callee's stack; past the eighth as the caller's frame still holds
// them after the run).
struct Want {
  u32 addr;
  std::vector<u32> args;
};
inline void expect_calls(const std::vector<RfCall> &got, const std::vector<Want> &want) {
  EXPECT_EQ(got.size(), want.size()) << "guest calls";
  for (size_t i = 0; i < got.size() && i < want.size(); i++) {
    EXPECT_EQ(got[i].addr, want[i].addr) << "call " << i;
    for (size_t k = 0; k < want[i].args.size(); k++)
      EXPECT_EQ(k < 4 ? got[i].a[k] : k < 8 ? got[i].stack[k - 4] : rf_rd32(got[i].sp + 16 + 4 * (u32)(k - 4)),
                want[i].args[k])
          << "call " << i << " to " << std::hex << want[i].addr << std::dec << " argument " << k;
  }
}
inline void expect_calls(const std::vector<Want> &want) { expect_calls(rf_calls, want); }

// A guest write expected to stay: address, size in bytes, value.
struct Put {
  u32 addr, size, value;
};

inline void put(const Put &p) {
  if (p.size == 4) rf_wr32(p.addr, p.value);
  else if (p.size == 2) rf_wr16(p.addr, (u16)p.value);
  else rf_wr8(p.addr, (u8)p.value);
}
inline u32 get(u32 addr, u32 size) { return size == 4 ? rf_rd32(addr) : size == 2 ? rf_rd16(addr) : rf_rd8(addr); }

// Every write of the trace outside the stack lands in `want`, and every
// entry of `want` holds its value.
inline void expect_writes(const std::vector<Put> &want) {
  for (const Put &p : want) EXPECT_EQ(get(p.addr, p.size), p.value) << std::hex << p.addr;
  for (const RfIo &io : rf_trace) {
    if (!io.write || io.addr >= RF_SP - 0x4000) continue;
    bool ok = false;
    for (const Put &p : want) ok = ok || (io.addr >= p.addr && io.addr < p.addr + p.size);
    EXPECT_TRUE(ok) << "unexpected write " << io;
  }
}

// Calls the registered entry with these arguments, tracing every access.
inline u32 run(const char *name, std::initializer_list<u32> args) {
  rf_args(args);
  rf_trace_begin();
  const u32 v0 = rf_call(name);
  rf_trace_end();
  return v0;
}

}  // namespace sbc2test
