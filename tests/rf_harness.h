// Test harness of the readable functions: a fixture machine, arguments, a
// direct call as the dispatcher makes it, guest callees mocked through the
// real registry, scripted I/O reads with the log of every I/O access (the
// verifier's recording), and a trace of every guest access.
//
//   RfFixture (a gtest fixture): zeroed machine, sp near the top of RAM.
//   rf_args({a0, a1, a2, a3, stack4, ...});
//   RfMock &m = rf_mock(0x800297A0, {1});     // jr ra; nop + a registered entry
//   u32 v0 = rf_call("GetGraphType");         // the live entry of that name
//   m.calls[0].a[0], rf_calls (every mocked call in order), rf_io_log(), rf_trace
//
// A call that runs past its budget of guest blocks or of accesses (a fault
// calling code nobody mocked, or a loop that never meets its end) fails the
// test, naming the entry and where it was, instead of hanging it.
#pragma once
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/crc32.h"
#include "core/game.h"
#include "core/hw.h"
#include "core/machine.h"

constexpr u32 RF_SP = 0x801FFF00u;   // sp of a fixture call
constexpr u32 RF_FRAME_NOISE = 0x8000;  // bytes below it that start as noise
constexpr u32 RF_RET = 0x80001F00u;  // the caller's return address
constexpr u32 RF_GP = 0x800505B4u;

inline u32 rf_rd32(u32 a) {
  u32 v;
  memcpy(&v, zel_mach->ram + (a & 0x1FFFFC), 4);
  return v;
}
inline void rf_wr32(u32 a, u32 v) { memcpy(zel_mach->ram + (a & 0x1FFFFC), &v, 4); }
inline u16 rf_rd16(u32 a) {
  u16 v;
  memcpy(&v, zel_mach->ram + (a & 0x1FFFFE), 2);
  return v;
}
inline void rf_wr16(u32 a, u16 v) { memcpy(zel_mach->ram + (a & 0x1FFFFE), &v, 2); }
inline u8 rf_rd8(u32 a) { return zel_mach->ram[a & 0x1FFFFF]; }
inline void rf_wr8(u32 a, u8 v) { zel_mach->ram[a & 0x1FFFFF] = v; }

// ---- Live entries ------------------------------------------------------------

// The entry registered under name in the program's tables (null if none).
inline const GameEntry *rf_entry(const char *name) {
  for (int t = 0; game_tables[t]; t++)
    for (const GameEntry *e = game_tables[t]; e->fn; e++)
      if (strcmp(e->name, name) == 0) return e;
  return nullptr;
}

// ---- Mocked callees ----------------------------------------------------------

struct RfCall {
  u32 addr;
  u32 a[4];
  u32 sp, ra;
  u32 stack[4];  // sp+16 .. sp+28 at the call
  u32 t[4];      // t0..t3 (vertex records of the hand-written builders)
};

struct RfMock {
  u32 addr;
  std::vector<u32> results;       // v0 of call k (the last repeats; none: 0)
  std::function<void(RfMock &)> action;  // run at each call, after recording
  std::vector<RfCall> calls;
};

inline std::deque<RfMock> &rf_mocks() {
  static std::deque<RfMock> m;
  return m;
}
// Every mocked call in order, across mocks.
inline std::vector<RfCall> rf_calls;

inline void rf_mock_fn(void) {
  u32 pc = zel_mach->cpu.pc;
  for (RfMock &m : rf_mocks()) {
    if (m.addr != pc) continue;
    Cpu &c = zel_mach->cpu;
    RfCall k{pc, {c.r[4], c.r[5], c.r[6], c.r[7]}, c.r[29], c.r[31], {}, {c.r[8], c.r[9], c.r[10], c.r[11]}};
    for (int i = 0; i < 4; i++) k.stack[i] = rf_rd32(c.r[29] + 16 + 4 * (u32)i);
    size_t n = m.calls.size();
    m.calls.push_back(k);
    rf_calls.push_back(k);
    if (!m.results.empty()) c.r[2] = m.results[n < m.results.size() ? n : m.results.size() - 1];
    else c.r[2] = 0;
    if (m.action) m.action(m);
    return;
  }
  ADD_FAILURE() << "no mock at " << std::hex << pc;
}

// The test table (mocks) ahead of the program's tables.
inline void rf_install_mocks() {
  static std::vector<GameEntry> table;
  static std::vector<const GameEntry *> tables;
  table.clear();
  for (const RfMock &m : rf_mocks()) {
    u32 crc = crc32(zel_mach->ram + (m.addr & 0x1FFFFF), 8);
    table.push_back(GameEntry{m.addr, 2, crc, 0, rf_mock_fn, "mock", 0x4, 2});
  }
  table.push_back(GameEntry{});
  tables.clear();
  tables.push_back(table.data());
  for (int t = 0; game_tables[t]; t++) tables.push_back(game_tables[t]);
  tables.push_back(nullptr);
  game_use_tables(tables.data());
}

// Mocks the guest routine at addr: `jr ra; nop` there and a registered entry
// that records its arguments and answers results in turn.
inline RfMock &rf_mock(u32 addr, std::vector<u32> results = {}, std::function<void(RfMock &)> action = {}) {
  rf_wr32(addr, 0x03E00008u);
  rf_wr32(addr + 4, 0);
  rf_mocks().push_back(RfMock{addr, std::move(results), std::move(action), {}});
  rf_install_mocks();
  return rf_mocks().back();
}
// A guest callee answered by its readable function (by registered name), so
// a chain of readable functions runs through guest calls as in the game.
inline RfMock &rf_mock_readable(u32 addr, const char *name) {
  return rf_mock(addr, {}, [name](RfMock &) {
    const GameEntry *e = nullptr;
    for (int t = 0; game_tables[t] && !e; t++)
      for (const GameEntry *g = game_tables[t]; g->fn; g++)
        if (strcmp(g->name, name) == 0) e = g;
    if (e) game_run_entry(e);
    else ADD_FAILURE() << name << " not registered";
  });
}

inline RfMock &rf_mock_at(u32 addr) {
  for (RfMock &m : rf_mocks())
    if (m.addr == addr) return m;
  static RfMock none;
  ADD_FAILURE() << "no mock at " << std::hex << addr;
  return none;
}

// ---- Scripted I/O and the access log -----------------------------------------

struct RfIo {
  u32 addr, value, size, write;
  bool operator==(const RfIo &o) const {
    return addr == o.addr && value == o.value && size == o.size && write == o.write;
  }
};
inline std::ostream &operator<<(std::ostream &os, const RfIo &io) {
  char b[64];
  snprintf(b, sizeof b, "%s%u %08x=%08x", io.write ? "W" : "R", io.size * 8, io.addr, io.value);
  return os << b;
}

// Reads answered by the script (in order for each address; the last value
// repeats; an address without one reads 0); writes go nowhere.
inline std::vector<std::pair<u32, std::vector<u32>>> rf_io_script;
inline u32 rf_io_fake_read(u32 phys, int) {
  for (auto &s : rf_io_script)
    if (s.first == phys && !s.second.empty()) {
      u32 v = s.second.front();
      if (s.second.size() > 1) s.second.erase(s.second.begin());
      return v;
    }
  return 0;
}
inline void rf_io_fake_write(u32, u32, int) {}

// Starts the log of I/O accesses (the verifier's recording). With fake set,
// reads come from rf_io_script and writes reach no device.
inline void rf_io_begin(bool fake = true) {
  bus_nio = bus_ndma = 0;
  bus_io_err = 0;
  rc_io_mode = 1;
  if (fake) {
    rc_io_dev_read = rf_io_fake_read;
    rc_io_dev_write = rf_io_fake_write;
  }
}
inline std::vector<RfIo> rf_io_log() {
  std::vector<RfIo> v;
  for (u32 i = 0; i < bus_nio; i++) v.push_back({bus_iolog[i].addr, bus_iolog[i].value, bus_iolog[i].size, bus_iolog[i].is_write});
  return v;
}
// The log's writes alone, in order.
inline std::vector<RfIo> rf_io_writes() {
  std::vector<RfIo> v;
  for (const RfIo &io : rf_io_log())
    if (io.write) v.push_back(io);
  return v;
}
inline void rf_io_end() {
  rc_io_mode = 0;
  rc_io_dev_read = hw_io_read;
  rc_io_dev_write = hw_io_write;
}

// ---- Access trace --------------------------------------------------------------

inline std::vector<RfIo> rf_trace;
inline void rf_trace_hook(u32 a, int size, u32 v, int write) { rf_trace.push_back({a, v, (u32)size, (u32)write}); }
inline void rf_trace_begin() {
  rf_trace.clear();
  game_access_hook = rf_trace_hook;
}
inline void rf_trace_end() { game_access_hook = nullptr; }

// ---- Machine, arguments, calls ---------------------------------------------------

inline void rf_reset_machine(bool frame_noise = true) {
  memset(zel_mach, 0, sizeof *zel_mach);
  rc_io_mode = rc_atomic = game_in_c = 0;
  rc_no_override = 0;
  hw_reset();
  // A guest frame holds whatever the last callee left there: frames begin
  // as noise, so a frame slot a routine should have written and did not
  // shows, even where the right value is 0.
  if (frame_noise) memset(zel_mach->ram + (RF_SP & 0x1FFFFF) - RF_FRAME_NOISE, 0xA5, RF_FRAME_NOISE);
  zel_mach->cpu.r[29] = RF_SP;
  zel_mach->cpu.r[28] = RF_GP;
  zel_mach->cpu.r[31] = RF_RET;
  zel_mach->cpu.cop0[12] = 0x40000000u;  // coprocessor 2 usable
}

// a0..a3, then sp+16, sp+20, ... of the current sp.
inline void rf_args(std::initializer_list<u32> args) {
  int i = 0;
  for (u32 a : args) {
    if (i < 4) zel_mach->cpu.r[4 + i] = a;
    else rf_wr32(zel_mach->cpu.r[29] + 16 + 4 * (u32)(i - 4), a);
    i++;
  }
}

// ---- Watchdog ----------------------------------------------------------------------

// Far above the heaviest call of the suites (some 2,800 blocks, 2.1 million
// accesses), and still spent within a second.
constexpr u64 RF_GUEST_BUDGET = 4000000;    // guest blocks
constexpr u64 RF_ACCESS_BUDGET = 100000000;  // accesses of the readable functions
inline u64 rf_guest_blocks, rf_accesses;
inline bool rf_spent;                // latched: every later guest call returns at once
inline int rf_depth;                 // rf_call nesting
inline const char *rf_outer;         // the entry the test called
inline jmp_buf rf_out;
inline void (*rf_inner_hook)(u32, int, u32, int);

// Inside an rf_call the whole call is left; a guest call the test made
// itself is abandoned, as are all after it.
inline void rf_stop(const char *what, u32 at) {
  if (!rf_spent) {
    const char *in = game_cur ? game_cur : "no readable function";
    ADD_FAILURE() << what << " in " << (rf_depth ? rf_outer : "a guest call of the test") << " (running " << in
                  << ") at guest address " << std::hex << at << ": a call into code no test mocked, or a loop"
                  << " that never ends?";
  }
  rf_spent = true;
  if (rf_depth) longjmp(rf_out, 1);
}
inline int rf_guest_watch(u32 called, u32 pc) {
  if (rf_spent || ++rf_guest_blocks > RF_GUEST_BUDGET) {
    char b[64];
    snprintf(b, sizeof b, "%llu guest blocks from a call to %08x", (unsigned long long)RF_GUEST_BUDGET, called);
    rf_stop(b, pc);
    return 1;
  }
  return 0;
}
inline void rf_access_watch(u32 a, int size, u32 v, int write) {
  if (rf_inner_hook) rf_inner_hook(a, size, v, write);
  if (++rf_accesses > RF_ACCESS_BUDGET) {
    char b[64];
    snprintf(b, sizeof b, "%llu accesses", (unsigned long long)RF_ACCESS_BUDGET);
    rf_stop(b, a);
  }
}

// Calls e as the dispatcher does once its code matched; returns v0. The
// caller's sp, ra and pc must come back as they were.
inline u32 rf_call(const GameEntry *e) {
  if (!e) {
    ADD_FAILURE() << "entry not registered";
    return 0;
  }
  Cpu &c = zel_mach->cpu;
  u32 sp = c.r[29];
  c.pc = e->addr;
  c.next_pc = e->addr + 4;
  c.r[31] = RF_RET;
  if (rf_depth) {
    game_run_entry(e);
  } else {
    rf_guest_blocks = rf_accesses = 0;
    rf_spent = false;
    rf_outer = e->name;
    // A hook the test set (the trace) still sees every access.
    rf_inner_hook = game_access_hook;
    game_access_hook = rf_access_watch;
    const int in_c = game_in_c;
    const char *cur = game_cur;
    int (*const watch)(u32, u32) = game_guest_watch;
    game_guest_watch = rf_guest_watch;
    rf_depth = 1;
    volatile bool left = false;
    if (setjmp(rf_out) == 0) game_run_entry(e);
    else left = true;
    rf_depth = 0;
    game_guest_watch = watch;
    if (game_access_hook == rf_access_watch) game_access_hook = rf_inner_hook;
    if (left) {
      // The dispatcher's bookkeeping, skipped by the jump.
      game_in_c = in_c;
      game_cur = cur;
      return c.r[2];
    }
  }
  EXPECT_EQ(c.r[29], sp) << e->name << " moved sp";
  EXPECT_EQ(c.pc, RF_RET) << e->name;
  return c.r[2];
}
inline u32 rf_call(const char *name) {
  const GameEntry *e = rf_entry(name);
  if (!e) ADD_FAILURE() << name << " not registered";
  return e ? rf_call(e) : 0;
}

// The geometry scene of the sorters' tests: identity rotation, the model 1000
// units ahead, the screen centre at (160, 120), a projection distance of 1000.
inline void rf_gte_scene() {
  gte_write_ctrl(0, 0x1000);
  gte_write_ctrl(1, 0);
  gte_write_ctrl(2, 0x1000);
  gte_write_ctrl(3, 0);
  gte_write_ctrl(4, 0x1000);
  gte_write_ctrl(5, 0);
  gte_write_ctrl(6, 0);
  gte_write_ctrl(7, 1000);
  gte_write_ctrl(24, 160 << 16);
  gte_write_ctrl(25, 120 << 16);
  gte_write_ctrl(26, 1000);
  gte_write_ctrl(29, 341);
  gte_write_ctrl(30, 256);
}

class RfFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    rf_mocks().clear();
    rf_calls.clear();
    rf_io_script.clear();
    rf_reset_machine();
    rf_guest_blocks = 0;
    rf_spent = false;
    game_guest_watch = rf_guest_watch;
  }
  void TearDown() override {
    rf_io_end();
    rf_trace_end();
    game_call_mock = nullptr;
    game_guest_watch = nullptr;
    rf_mocks().clear();
    game_use_tables(nullptr);
  }
};
