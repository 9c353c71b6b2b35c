// FREE's end of a run: the whole sequence of guest calls and the words it
// writes, for one rider or two, a pause cut short by either pad path, the
// second pad's toggle and the closing frames' animations and sliding speed;
// and the same routine under a map that moves every FREE value.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "race_diff.h"
#include "readable/race/map_free.h"
#include "readable/race/run_end.h"

namespace {

using namespace racetest;

constexpr u32 A = 0x80100000u, B = 0x80110000u, ST = 0x80120000u;
constexpr u32 EMA = 0x80130000u, EMB = 0x80131000u;

// Every FREE value moved: routines by pairs, globals by a run, the rider's
// fields by three runs.
struct FreeMovedMap : race::FreeMap {
  static constexpr race::MapPair fn_pairs[] = {
      {0x8007B628, 0x8007C628}, {0x80074410, 0x80075410}, {0x8005D800, 0x8005E800}, {0x8006ADFC, 0x8006BDFC},
      {0x8005BCCC, 0x8005CCCC}, {0x800765F4, 0x800775F4}, {0x800766A8, 0x800776A8}, {0x800765D4, 0x800775D4},
      {0x80081454, 0x80082454}, {0x80094AFC, 0x80095AFC}, {0x800628EC, 0x800638EC}, {0x8005ED94, 0x8005FD94},
  };
  static constexpr race::MapRun gl_runs[] = {{0x80090000, 0x800A8000, 0x6000}};
  static constexpr race::MapRun rf_runs[] = {{0, 40, 0}, {40, 2044, 8}, {2044, race::FreeMap::rider_size, 24}};
  static constexpr race::MapTable free_fns{fn_pairs, (int)std::size(fn_pairs), nullptr, 0, false, 0, 0};
  static constexpr race::MapTable free_gls{nullptr, 0, gl_runs, (int)std::size(gl_runs), false, 0, 0};
  static constexpr race::MapTable free_rfs{nullptr, 0, rf_runs, (int)std::size(rf_runs), false, 0, 0};
};
using FreeMoved = race::Overlay<FreeMovedMap>;

const char *name_of(u32 a) {
  switch (a) {
    case 0x8007B628: return "particles_reset";
    case 0x80074410: return "rider_update";
    case 0x8005D800: return "end_frame";
    case 0x8006ADFC: return "voice";
    case 0x8005BCCC: return "begin";
    case 0x800765F4: return "pads_read";
    case 0x800766A8: return "pads_hook";
    case 0x800765D4: return "pads_clear";
    case 0x80081454: return "clut_restore2";
    case 0x80094AFC: return "set_rotation";
    case 0x800628EC: return "nudge";
    case 0x8005ED94: return "slide_sound";
    case 0x800168EC: return "cmdq_add";
    case 0x8001FCAC: return "SquareRoot12";
  }
  return "?";
}

// A call as its routine's name and the arguments it uses.
std::string show(const RfCall &c) {
  static const std::map<std::string, int> nargs = {
      {"particles_reset", 1}, {"rider_update", 4}, {"end_frame", 3}, {"voice", 1},      {"begin", 0},
      {"pads_read", 0},       {"pads_hook", 1},    {"pads_clear", 0}, {"clut_restore2", 1}, {"set_rotation", 1},
      {"nudge", 2},           {"slide_sound", 2},  {"cmdq_add", 2},  {"SquareRoot12", 1}};
  std::string s = name_of(c.addr);
  auto it = nargs.find(s);
  for (int k = 0; it != nargs.end() && k < it->second; k++) {
    s += ' ';
    s += std::to_string((s32)c.a[k]);
  }
  return s;
}

struct Case {
  const char *what;
  u32 mode;
  bool two;
  u32 kind24, a3160, b3160;   // race settings +24, the riders' +3160
  std::vector<u32> pads;      // pads_read, frame by frame (the last repeats)
  std::vector<u32> filters;   // pads_hook, frame by frame
  int pause;                  // pause frames drawn
  bool cut;                   // the pause was cut short (one more begun frame)
  u32 toggled;                // the toggled word at the end (from 0x00FF00FF)
};

// The run as the sequence of its calls: what the end of a run is made of.
std::vector<std::string> expected(const Case &c, const std::vector<u32> &pads) {
  std::vector<std::string> e;
  size_t read = 0;
  auto pad_at = [&](size_t k, const std::vector<u32> &v) { return v.empty() ? 0u : v[k < v.size() ? k : v.size() - 1]; };
  auto pads_frame = [&] {
    e.push_back("begin");
    e.push_back("pads_read");
    e.push_back("pads_hook " + std::to_string((s32)pad_at(read, pads)));
    read++;
  };
  auto upd = [&](u32 r, u32 anim, s32 m) {
    e.push_back("rider_update " + std::to_string((s32)r) + " " + std::to_string(anim) + " 1 " + std::to_string(m));
  };
  const u32 alt_a = c.kind24 == 3 && c.a3160 ? 2 : 0, alt_b = c.kind24 == 3 && c.b3160 ? 2 : 0;
  e.push_back("particles_reset " + std::to_string((s32)EMA));
  if (c.two) e.push_back("particles_reset " + std::to_string((s32)EMB));
  if (c.mode == 4) {
    for (int f = 0; f < c.pause; f++) {
      pads_frame();
      upd(A, 96, 0);
      if (c.two) upd(B, 96, 0);
      e.push_back("end_frame 4 4 0");
    }
    if (c.cut) pads_frame();
    e.push_back("cmdq_add 16 128");
    e.push_back("voice 1");
    for (int f = 0; f < 30; f++) {
      pads_frame();
      upd(A, 97 + alt_a, 0);
      if (c.two) upd(B, 97 + alt_b, 0);
      e.push_back("end_frame 4 4 0");
    }
    for (int f = 0; f < 8; f++) {
      e.push_back("begin");
      e.push_back("end_frame 4 4 0");
    }
    e.push_back("cmdq_add 25 128");
    e.push_back("voice 2");
  }
  e.push_back("clut_restore2 -3");
  e.push_back("set_rotation " + std::to_string((s32)(A + 472)));
  e.push_back("nudge " + std::to_string((s32)A) + " 0");
  if (c.two) e.push_back("nudge " + std::to_string((s32)B) + " 0");
  for (int i = 0; i < 30; i++) {
    pads_frame();
    upd(A, i < 20 ? 98 + alt_a : 36 + 5, -1);
    if (c.two) upd(B, i < 20 ? 98 + alt_b : 36 - 2, -1);
    e.push_back("SquareRoot12 40");
    e.push_back("slide_sound " + std::to_string((s32)A) + " 101");
    e.push_back("end_frame " + std::to_string(c.mode) + " " + std::to_string(c.mode) + " 0");
  }
  e.push_back("pads_clear");
  return e;
}

RaceState run_state(const Case &c) {
  RaceState st;
  st.rider(A);
  st.rider(B);
  st.w32(A + 18708, EMA);
  st.w32(B + 18708, EMB);
  st.ptr(0x800A3FEC, ST);
  st.w32(ST + 24, c.kind24);
  st.w32(A + 3160, c.a3160);
  st.w32(B + 3160, c.b3160);
  st.w16(A + 3156, 5);
  st.w16(B + 3156, 0xFFFE);
  st.w32(A + 1992, 0x1234);
  st.w16(0x800A3DA8, 0xFFFD);
  st.w16(0x8009E212, 0x0040);  // first pad's stop button
  st.w16(0x8009E20A, 0x0100);  // second pad's toggle button (bit 16 + 8)
  st.w32(0x800A3FCC, 0x00FF00FF);
  // x: -153760 >> 4 = -9610, / 25 = -384 (toward zero), >> 6 = -6; z: 2.
  st.w32(A + 18664, (u32)-153760);
  st.w32(A + 18672, 51200);
  return st;
}

RaceMocks run_mocks(const Case &c) {
  return {{0x8007B628}, {0x80074410}, {0x8005D800}, {0x8006ADFC},         {0x8005BCCC},
          {0x800765F4, c.pads}, {0x800766A8, c.filters}, {0x800765D4}, {0x80081454}, {0x80094AFC},
          {0x800628EC}, {0x8005ED94}, {0x800168EC}, {0x8001FCAC, {0x6543F}}};
}

constexpr u32 T = 0x01000000u;  // the second pad's toggle button
constexpr u32 S = 0x40u;        // the first pad's stop button

const Case CASES[] = {
    {"whole finish, two riders, no press", 4, true, 3, 1, 0, {0}, {0}, 60, false, 0x00FF00FF},
    {"finish animations without the variant", 4, true, 2, 1, 1, {0}, {0}, 60, false, 0x00FF00FF},
    // Pressed on the third read: two pause frames drawn, the third begun only.
    {"pause cut by the first pad", 4, false, 0, 0, 0, {0, 0, S}, {0}, 2, true, 0x00FF00FF},
    {"pause cut at once", 4, true, 0, 0, 0, {S}, {0}, 0, true, 0x00FF00FF},
    // The filter's word gains the stop bit on the fourth frame; one that has
    // it from the first frame stops at once (the word before it counts as 0).
    {"pause cut by the filter's new bit", 4, false, 0, 0, 0, {0}, {0, 0, 0, S}, 3, true, 0x00FF00FF},
    {"pause cut by a filter held from the start", 4, false, 0, 0, 0, {0}, {S}, 0, true, 0x00FF00FF},
    // The toggle pressed on reads 2 and 4 (released between) and held from
    // read 6 to 9: three inversions.
    {"second pad toggles once a press", 4, false, 0, 0, 0, {0, T, 0, T, 0, T, T, T, T, 0}, {0}, 60, false,
     ~0x00FF00FFu},
    {"closing frames only", 3, true, 3, 1, 1, {0}, {0}, 0, false, 0x00FF00FF},
    {"closing frames only, one rider, a press in the closing frames", 0, false, 0, 0, 0, {0, 0, T}, {0}, 0,
     false, ~0x00FF00FFu},
    // Only 4 is the full finish: the modes on either side of it close only.
    {"closing frames only, mode 5", 5, true, 3, 1, 1, {0}, {0}, 0, false, 0x00FF00FF},
};

TEST(FreeRunEnd, CallsAndWordsOfEachRun) {
  for (const Case &c : CASES) {
    SCOPED_TRACE(c.what);
    const u32 want_toggled = c.toggled;
    RaceRun r = race_run<race::FreeMap, race::FreeRef>(race::eng_run_end<race::Free>, run_state(c), run_mocks(c),
                                                       {A, c.two ? B : 0, c.mode});
    std::vector<std::string> got;
    for (const RfCall &k : r.calls) got.push_back(show(k));
    const std::vector<std::string> want = expected(c, c.pads);
    EXPECT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size() && i < want.size(); i++)
      if (got[i] != want[i]) {
        ADD_FAILURE() << "call " << i << ": " << got[i] << ", wanted " << want[i];
        break;
      }
    // Every call is made from the run's 56-byte frame.
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, RF_SP - 56) << show(k);
    // The words it writes: the first rider's pad word each frame, the toggled
    // word, and the first rider's start-banner word after a finish.
    u32 last_pad = 0;
    for (const RfIo &x : r.trace)
      if (x.write) {
        const bool known = x.addr == A + 40 || x.addr == 0x800A3FCC || (c.mode == 4 && x.addr == A + 1992);
        EXPECT_TRUE(known) << x;
        if (x.addr == A + 40) last_pad = x.value;
      }
    EXPECT_EQ(rf_rd32(0x800A3FCC), want_toggled);
    EXPECT_EQ(rf_rd32(A + 40), last_pad);
    EXPECT_EQ(last_pad, c.pads.back());
    EXPECT_EQ(rf_rd32(A + 1992), c.mode == 4 ? 0u : 0x1234u);
    EXPECT_EQ(rf_rd32(B + 40), 0u);
    EXPECT_EQ(r.sp, RF_SP);
  }
}

// The toggle's store is dropped while the cache is isolated, as every store.
TEST(FreeRunEnd, IsolatedCacheDropsTheToggle) {
  const Case &c = CASES[8];
  RaceState st = run_state(c);
  RaceMocks mk = run_mocks(c);
  mk[0].action = [](const RfCall &) { zel_mach->cpu.cop0[12] |= 0x10000u; };
  race_run<race::FreeMap, race::FreeRef>(race::eng_run_end<race::Free>, st, mk, {A, 0, 0});
  EXPECT_EQ(rf_rd32(0x800A3FCC), 0x00FF00FFu);
  EXPECT_EQ(rf_rd32(A + 40), 0u);
  zel_mach->cpu.cop0[12] &= ~0x10000u;
}

// Under a map that moves every FREE value the run does the same at the moved
// places: a value written plain, or looked up under the wrong key, shows.
TEST(FreeRunEnd, SameUnderAMovedMap) {
  for (const Case &c : {CASES[0], CASES[4], CASES[6], CASES[7]}) {
    SCOPED_TRACE(c.what);
    race_diff<FreeMovedMap, race::FreeRef>(race::eng_run_end<race::Free>, race::eng_run_end<FreeMoved>,
                                           run_state(c), run_mocks(c), {A, c.two ? B : 0, c.mode}, 0);
  }
}

}  // namespace
