// Differential rig of the race engine: an engine routine instantiated for
// SBC1 and for another overlay map runs on the same synthetic state, laid
// out at SBC1's addresses and at the other map's; the access traces and the
// guest calls must agree once SBC1's are mapped. A literal that escaped its
// map (an address or rider field written plain) or a wrong row of a map shows
// as an access or a call at the wrong place.
//
//   RaceState st;                       // written at SBC1 addresses
//   st.rider(R); st.w32(R + 18656, 5000); st.ptr(R + 3120, 0x8008c818);
//   RaceMocks mk{{0x8006f508, {0}}};    // callees by SBC1 address
//   race_diff<TestOv>(race::eng_limit_speed<Sbc1>, race::eng_limit_speed<TestOv>, st, mk, {R, 0, 0, 0});
//
// The reference is SBC1 unless given: race_diff<Sbc2Map, Sbc2Ref>(...) runs
// a routine first written for SBC2 against another overlay's copy, the state
// and the mocks then written at SBC2's addresses; MovedSbc2Rows moves all of
// SBC2's own values. With the row's result mask as last argument every
// register it names is compared, not only v0. Arguments past the fourth go
// to the caller's stack, sp+16 on.
//
// The test map (TestOv) moves routines by pairs, globals by a run with an
// exception, and the rider's fields by three runs (the contact records as a
// whole, everything from the body coordinates on further still).
#pragma once
#include <array>
#include <functional>
#include <map>
#include <type_traits>
#include <vector>

#include "rf_harness.h"
#include "readable/kit.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/map_free.h"

namespace racetest {

using namespace race;

struct TestMapRows : OverlayBase {
  static constexpr const char *name = "test";
  static constexpr u32 rider_size = rr::SIZE + 16;
  static constexpr MapPair fn_pairs[] = {
      {fn::set_rotation, 0x80089544},    {fn::findSegment, 0x8006F908},  {fn::rider_step_rail, 0x8006C170},
      {fn::groundHeight, 0x8006E08C},    {fn::camera_push, 0x80060878},  {fn::anim_set, 0x8006540C},
      {fn::particles_emit, 0x8007A028},  {fn::projectOnGround, 0x8006FAE8}, {fn::slopeAngle, 0x80070150},
      {fn::apply_gravity, 0x80061F04},   {fn::crash_penalty, 0x8006A5EC}, {fn::checksum, 0x8006A67C},
      {fn::slot_clear, 0x80074EA8},      {fn::groundProbe, 0x8006F9F4},   {fn::seg_subdiv, 0x8006E390},
      {fn::segment_exit, 0x8006EF98},    {fn::post_hit, 0x80071878},      {fn::wall_response, 0x8007272C},
      {fn::wall_response_b, 0x800730A0}, {fn::col_seen_clear, 0x80071FA4}, {fn::collide, 0x80070C68},
      {fn::dist2d, 0x80088324},          {fn::segment_cross, 0x80072138}, {fn::set_camera_mode, 0x800605E0},
      {fn::camera_follow, 0x800610E0},   {fn::camera_filter, 0x800608C4}, {fn::camera_first, 0x80060AB4},
      {fn::camera_place, 0x8006186C},    {fn::axisLatch, 0x8006AB8C},     {fn::speed_number, 0x80076F6C},
      {fn::speed_label, 0x800760D0},     {fn::rotate_vector, 0x8008931C}, {fn::placeInSegment, 0x80069410},
      {fn::init_camera, 0x80060454},     {fn::riderStats, 0x8006564C},    {fn::resetRider, 0x80064450},
      {fn::find_object, 0x8008A544},     {fn::alloc_object, 0x8008A64C},  {fn::swap_objects, 0x8008A7B4},
      {fn::anim_group, 0x80089EB8},      {fn::anim_command, 0x80089F5C},  {fn::anim_group_undo, 0x8008A934},
      {fn::anim_command_undo, 0x8008A9D8}, {fn::obj_release, 0x8008A718}, {fn::preset_packets, 0x80089650},
      {fn::reset_objects, 0x8005ED3C},   {fn::drawShadow, 0x8006B0A0},    {fn::rotate_vector_l, 0x8008903C},
      {fn::length_2d, 0x800882CC},
      // rider_move, zone_edges, groundContact, rail find point / cross test / advance
      {0x8006CF6C, 0x8006D36C}, {0x80070DA8, 0x800711A8}, {0x8006FF70, 0x80070370},
      {0x8006CE5C, 0x8006D25C}, {0x800701BC, 0x800705BC}, {0x80070418, 0x80070818},
  };
  static constexpr MapPair gl_pairs[] = {{g::gravity_air, 0x800A0000}};
  static constexpr MapRun gl_runs[] = {{0x8008A000, 0x8008D000, 0x3000}, {0x8008D000, 0x80092000, 0x8000}};
  static constexpr MapRun rf_runs[] = {{0, 40, 0}, {40, 392, 8}, {392, rr::SIZE, 16}};
  static constexpr MapTable fns{fn_pairs, (int)std::size(fn_pairs), nullptr, 0, false, 0, 0};
  static constexpr MapTable gls{gl_pairs, (int)std::size(gl_pairs), gl_runs, (int)std::size(gl_runs), false, 0, 0};
  static constexpr MapTable rfs{nullptr, 0, rf_runs, (int)std::size(rf_runs), false, 0, 0};
};
using TestOv = Overlay<TestMapRows>;

// For routines keyed by SBC2's values: SBC2's routines move by 0x800, its
// globals by 0x4000, its rider fields from +2044 on by 16 more bytes.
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

// A reference overlay: the map whose own values key R's tables.
template <class R>
struct RaceRef;
template <>
struct RaceRef<Sbc1Ref> {
  using Map = Sbc1Map;
};
template <>
struct RaceRef<Sbc2Ref> {
  using Map = Sbc2Map;
};
template <>
struct RaceRef<FreeRef> {
  using Map = FreeMap;
};

// A map whose global rows name a table by the entries its routines name
// (BP's) sets this to how far a table reaches: an address inside one that is
// no row of its own moves with the nearest row below it.
template <class M>
inline constexpr u32 race_table_reach = 0;

// Where a reference address lies at map M's layout, riders at the given
// bases.
// The rider record's size is the one plain value the maps change.
template <class M, class R = Sbc1Ref>
u32 race_map_addr(u32 a, const std::vector<u32> &riders) {
  if (a == race::rider_size<typename RaceRef<R>::Map>()) return race::rider_size<M>();
  for (u32 r : riders)
    if (a >= r && a < r + race::rider_size<typename RaceRef<R>::Map>()) {
      u32 o = 0;
      return map_try(R::template rfs<M>(), a - r, &o) ? r + o : a;
    }
  if (a < MAIN_END || a >= 0x80200000u) return a;
  u32 v = a;
  if (map_try(R::template fns<M>(), a, &v) || map_try(R::template gls<M>(), a, &v)) return v;
  if constexpr (race_table_reach<M> > 0) {
    const MapTable &t = R::template gls<M>();
    const MapPair *below = nullptr;
    for (int i = 0; i < t.npairs; i++)
      if (t.pairs[i].from < a && a - t.pairs[i].from < race_table_reach<M> && (!below || t.pairs[i].from > below->from))
        below = &t.pairs[i];
    if (below) return a - below->from + below->to;
  }
  return a;
}

// A synthetic state at SBC1's addresses.
struct RaceState {
  struct W {
    u32 addr, value, size;
    bool ptr;
  };
  std::vector<W> w;
  std::vector<u32> riders;
  // Machine state beyond guest memory (the GTE), set after the layout.
  std::function<void()> before;
  void rider(u32 r) { riders.push_back(r); }
  void w32(u32 a, u32 v) { w.push_back({a, v, 4, false}); }
  void w16(u32 a, u16 v) { w.push_back({a, v, 2, false}); }
  void w8(u32 a, u8 v) { w.push_back({a, v, 1, false}); }
  void ptr(u32 a, u32 target) { w.push_back({a, target, 4, true}); }
  template <class M, class R = Sbc1Ref>
  void lay() const {
    for (const W &x : w) {
      u32 a = race_map_addr<M, R>(x.addr, riders);
      u32 v = x.ptr ? race_map_addr<M, R>(x.value, riders) : x.value;
      if (x.size == 4) rf_wr32(a, v);
      else if (x.size == 2) rf_wr16(a, (u16)v);
      else rf_wr8(a, (u8)v);
    }
  }
};

// A rider whose words hold small distinct values (so that branches go both
// ways and nothing reads as an overlay address), with its view block, the
// race settings (course 3) and the player pointer, at SBC1's addresses.
inline RaceState race_busy_rider(u32 r, u32 view, u32 settings) {
  RaceState st;
  st.rider(r);
  for (u32 o = 0; o < rr::SIZE; o += 4) st.w32(r + o, (o * 2654435761u >> 8) & 0x1FF);
  st.ptr(r + 1752, view);
  st.ptr(0x80090DF0, r);
  st.ptr(0x80091034, settings);
  st.w16(settings + 20, 3);
  return st;
}

// Guest callees by SBC1 address: v0 per call (the last repeats) and an
// optional action (at the layout's addresses: it gets the call's arguments).
struct RaceMock {
  u32 addr;
  std::vector<u32> results = {};
  std::function<void(const RfCall &)> action = {};
};
using RaceMocks = std::vector<RaceMock>;

struct RaceRun {
  std::vector<RfIo> trace;
  std::vector<RfCall> calls;
  u32 v0, sp;
  u32 r[32];  // the guest registers at the return
};

inline const RaceMocks *race_cur_mocks;
// True while the other map's instance runs.
inline bool race_cur_other;
// A mocked callee answered by an engine routine of the running layout's map.
#define RACE_ENGINE_MOCK(f) [](const RfCall &) { race_cur_other ? f<TestOv>() : f<Sbc1>(); }
#define RACE_ENGINE_MOCK_ON(f, Ref, Other) [](const RfCall &) { race_cur_other ? f<Other>() : f<Ref>(); }
inline std::map<u32, const RaceMock *> race_cur_by_addr;
inline std::map<u32, size_t> race_cur_count;
inline std::vector<RfCall> race_cur_calls;
// While set, a callee without a mock answers 0 (still recorded and compared).
inline bool race_mock_all;

inline u32 race_mock_call(u32 addr, u32 ra) {
  Cpu &c = zel_mach->cpu;
  RfCall k{addr, {c.r[4], c.r[5], c.r[6], c.r[7]}, c.r[29], ra, {}, {}};
  for (int i = 0; i < 4; i++) k.stack[i] = rf_rd32(c.r[29] + 16 + 4 * (u32)i);
  race_cur_calls.push_back(k);
  auto it = race_cur_by_addr.find(addr);
  if (it == race_cur_by_addr.end()) {
    if (race_mock_all) return c.r[2] = 0;
    ADD_FAILURE() << "unexpected guest call to " << std::hex << addr;
    return 0;
  }
  const RaceMock &m = *it->second;
  size_t n = race_cur_count[addr]++;
  u32 v = m.results.empty() ? 0 : m.results[n < m.results.size() ? n : m.results.size() - 1];
  c.r[2] = v;
  if (m.action) m.action(k);
  return c.r[2];
}

// Runs routine on st laid out for map M with the callees of mocks.
template <class M, class R = Sbc1Ref>
RaceRun race_run(void (*routine)(void), const RaceState &st, const RaceMocks &mocks, std::vector<u32> args) {
  // A state lays memory out from zero, frames included: its expected
  // writes and calls are made over that.
  rf_reset_machine(false);
  st.lay<M, R>();
  if (st.before) st.before();
  race_cur_by_addr.clear();
  race_cur_count.clear();
  race_cur_calls.clear();
  race_cur_other = !std::is_same_v<M, typename RaceRef<R>::Map>;
  for (const RaceMock &m : mocks) race_cur_by_addr[race_map_addr<M, R>(m.addr, {})] = &m;
  rf_args({});
  for (size_t i = 0; i < args.size(); i++) {
    const u32 v = race_map_addr<M, R>(args[i], st.riders);
    if (i < 4) zel_mach->cpu.r[4 + i] = v;
    else rf_wr32(RF_SP + 16 + 4 * (u32)(i - 4), v);
  }
  GameEntry e{0x80061000u, 1, 0, 0, routine, "race_diff", 0, 1};
  game_call_mock = race_mock_call;
  rf_trace_begin();
  RaceRun run;
  run.v0 = rf_call(&e);
  rf_trace_end();
  game_call_mock = nullptr;
  run.trace = rf_trace;
  run.calls = race_cur_calls;
  run.sp = zel_mach->cpu.r[29];
  for (int i = 0; i < 32; i++) run.r[i] = zel_mach->cpu.r[i];
  return run;
}

// Runs the registered entry of that name (an instance as the game's tables
// hold it) on st laid out for map M.
template <class M, class R = Sbc1Ref>
RaceRun race_run_named(const char *name, const RaceState &st, const RaceMocks &mocks, std::vector<u32> args) {
  const GameEntry *e = rf_entry(name);
  if (!e) {
    ADD_FAILURE() << name << " is not registered";
    return RaceRun{};
  }
  return race_run<M, R>(e->fn, st, mocks, std::move(args));
}

// Runs both instances and checks that they agree once the reference run is
// mapped to M's layout: every access in order (so every byte written), every
// guest call with its arguments and the sp it was made with, and the
// registers of the result mask; returns the reference run for the caller's
// own checks.
template <class M, class R = Sbc1Ref>
RaceRun race_diff(void (*sbc1)(void), void (*other)(void), const RaceState &st, const RaceMocks &mocks,
                  std::vector<u32> args, u32 mask = 0x4) {
  RaceRun a = race_run<typename RaceRef<R>::Map, R>(sbc1, st, mocks, args);
  RaceRun b = race_run<M, R>(other, st, mocks, args);
  auto map = [&](u32 v) { return race_map_addr<M, R>(v, st.riders); };
  EXPECT_EQ(a.trace.size(), b.trace.size()) << "access counts differ";
  for (size_t i = 0; i < a.trace.size() && i < b.trace.size(); i++) {
    RfIo x = a.trace[i];
    x.addr = map(x.addr);
    if (x.size == 4) x.value = map(x.value);
    if (!(x == b.trace[i])) {
      ADD_FAILURE() << "access " << i << ": SBC1 " << a.trace[i] << " maps to " << x << ", the other map did "
                    << b.trace[i];
      break;
    }
  }
  EXPECT_EQ(a.calls.size(), b.calls.size()) << "guest call counts differ";
  for (size_t i = 0; i < a.calls.size() && i < b.calls.size(); i++) {
    EXPECT_EQ(map(a.calls[i].addr), b.calls[i].addr) << "call " << i;
    EXPECT_EQ(a.calls[i].sp, b.calls[i].sp) << "call " << i << " made from another frame";
    for (int k = 0; k < 4; k++) {
      EXPECT_EQ(map(a.calls[i].a[k]), b.calls[i].a[k]) << "call " << i << " a" << k;
      EXPECT_EQ(map(a.calls[i].stack[k]), b.calls[i].stack[k]) << "call " << i << " stack " << k;
    }
  }
  EXPECT_EQ(a.v0 == 0 ? 0 : map(a.v0), b.v0 == 0 ? 0 : b.v0);
  for (int n = 1; n < 32; n++)
    if (n != 2 && (mask >> n & 1)) { EXPECT_EQ(map(a.r[n]), b.r[n]) << "result register " << n; }
  EXPECT_EQ(a.sp, b.sp);
  return a;
}

// The guest calls of a run, whole: each row the callee, how many arguments it
// takes and those (at most four), every call made from frame sp.
template <size_t N>
void race_expect_calls(const RaceRun &r, const std::vector<std::array<u32, N>> &want, u32 sp) {
  ASSERT_EQ(r.calls.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(r.calls[i].addr, want[i][0]) << i;
    for (u32 k = 0; k < want[i][1]; k++) EXPECT_EQ(r.calls[i].a[k], want[i][2 + k]) << i << " a" << k;
    EXPECT_EQ(r.calls[i].sp, sp) << i;
  }
}

// ---- Whole results of one run ------------------------------------------------------

// An argument not compared (what an earlier call left in a register).
constexpr u32 ANY = 0xA5A5A5A5u;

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
    for (size_t k = 0; k < want[i].args.size(); k++) {
      if (want[i].args[k] == ANY) continue;
      EXPECT_EQ(k < 4 ? got[i].a[k] : k < 8 ? got[i].stack[k - 4] : rf_rd32(got[i].sp + 16 + 4 * (u32)(k - 4)),
                want[i].args[k])
          << "call " << i << " to " << std::hex << want[i].addr << std::dec << " argument " << k;
    }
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

// The writes of a traced run that land outside the stack (its frame and its
// callees' argument areas), in order.
inline std::vector<RfIo> writes_outside_stack(const std::vector<RfIo> &t) {
  std::vector<RfIo> w;
  for (const RfIo &x : t)
    if (x.write && x.addr < RF_SP - 0x1000) w.push_back(x);
  return w;
}

// Calls the registered entry with these arguments, tracing every access.
inline u32 run(const char *name, std::initializer_list<u32> args) {
  rf_args(args);
  rf_trace_begin();
  const u32 v0 = rf_call(name);
  rf_trace_end();
  return v0;
}

}  // namespace racetest
