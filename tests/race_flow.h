// The race flow tests' shared rig: the test map extended with the globals
// and routines the race flow reaches, the guest addresses the tests build
// their state at, and the runs through the differential rig.
#pragma once
#include "packets.h"
#include "race_copies.h"
#include "race_diff.h"
#include "readable/race/alloc.h"
#include "readable/race/start.h"
#include "readable/race/frame.h"
#include "readable/race/scenery.h"
#include "readable/race/sky.h"
#include "readable/race/pixels.h"
#include "readable/race/lights.h"
#include "readable/race/hud.h"
#include "readable/race/text.h"
#include "readable/race/particles.h"
#include "readable/race/sound.h"
#include "readable/race/menu.h"
#include "readable/race/results.h"
#include "readable/race/sorters.h"

#include <cmath>

namespace {

using namespace racetest;

// The framework's test map with the flow's rows: every overlay routine moves
// (the framework's pairs first), and the framework's run of globals is
// extended over all the globals the flow reaches (tables indexed by race
// kind run far, so they move as a whole with their neighbours).
struct FlowMapRows : TestMapRows {
  static constexpr MapRun fn_runs[] = {{MAIN_END, 0x8008A800u, 0x800}};
  static constexpr MapRun gl_runs[] = {{0x8008A000u, 0x80092000u, 0x3000}};
  static constexpr MapTable fns{fn_pairs, (int)std::size(fn_pairs), fn_runs, 1, false, 0, 0};
  static constexpr MapTable gls{gl_pairs, (int)std::size(gl_pairs), gl_runs, 1, false, 0, 0};
};
using FlowOv = Overlay<FlowMapRows>;
struct SameSizeRows : FlowMapRows {
  static constexpr u32 rider_size = rr::SIZE;
  static constexpr MapRun rf_runs[] = {{0, rr::SIZE, 0}};
  static constexpr MapTable rfs{nullptr, 0, rf_runs, 1, false, 0, 0};
};
using SameSizeOv = Overlay<SameSizeRows>;
// For the sky, which calls no overlay routine: GTE flag words (0x8006xxxx)
// read as routine addresses under the flow's run of routines.
struct SkyMapRows : FlowMapRows {
  static constexpr MapTable fns = TestMapRows::fns;
};
using SkyOv = Overlay<SkyMapRows>;

constexpr u32 R = 0x80100000u;      // the player's rider
constexpr u32 VIEW = 0x80140000u;   // its view block
constexpr u32 ST = 0x80141000u;     // race settings
constexpr u32 LIST = 0x80142000u;   // race file list
constexpr u32 HEAP = 0x80150000u;   // blocks the mocked heap hands out
constexpr u32 SP = RF_SP;

// Every callee answers 0 unless given results.
inline RaceMocks mocks_of(std::initializer_list<u32> addrs) {
  RaceMocks m;
  for (u32 a : addrs) m.push_back({a, {0}, {}});
  return m;
}
inline void set_results(RaceMocks &m, u32 addr, std::vector<u32> r) {
  for (RaceMock &x : m)
    if (x.addr == addr) x.results = std::move(r);
}
inline std::vector<u32> addrs(const RaceRun &r) {
  std::vector<u32> v;
  for (const RfCall &c : r.calls) v.push_back(c.addr);
  return v;
}
inline u32 rd(u32 a) { return rf_rd32(a); }

// Runs the routine through the rig, then once more for SBC1 alone so that
// guest memory afterwards is SBC1's layout for the caller's own checks.
inline RaceRun diff_run(void (*sbc1)(void), void (*other)(void), const RaceState &st, const RaceMocks &mk,
                 std::vector<u32> args) {
  race_diff<FlowMapRows>(sbc1, other, st, mk, args);
  return race_run<Sbc1Map>(sbc1, st, mk, args);
}
#define DIFF(name, st, mk, ...) diff_run(race::eng_##name<Sbc1>, race::eng_##name<FlowOv>, st, mk, __VA_ARGS__)

}  // namespace
