// The race set-up of FREE, BP and HP: the engine's allocation, race
// initialisation and race start under each overlay's set-up map. Each run is
// SBC1's on the same state moved to the overlay's layout, with the
// overlay's own steps as the only edits, so every byte written and every
// call is compared; each variant also meets a planted fault that the
// comparison must see.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "race_copies.h"
#include "readable/race/flow.h"
#include "readable/race/map_bp.h"
#include "readable/race/map_free.h"
#include "readable/race/map_hp.h"

namespace {

using namespace racetest;
using namespace race;

constexpr u32 HEAP = 0x8001F270u, HEAP_FREE = 0x8001F448u, SNDQ_CLEAR = 0x80016730u;

// A run in which every callee answers 0 unless mocked.
template <class M>
RaceRun run_on(void (*fn)(void), const RaceState &st, const RaceMocks &mk, std::vector<u32> args) {
  race_mock_all = true;
  RaceRun r = race_run<M>(fn, st, mk, args);
  race_mock_all = false;
  return r;
}

// The first difference of two lists, "" when they agree.
template <class T>
std::string first_diff(const std::vector<T> &got, const std::vector<T> &want) {
  std::ostringstream o;
  for (size_t i = 0; i < got.size() && i < want.size(); i++)
    if (!(got[i] == want[i])) {
      o << "item " << i << ": got " << got[i] << ", want " << want[i];
      return o.str();
    }
  if (got.size() != want.size()) o << got.size() << " items, want " << want.size();
  return o.str();
}

// SBC1's run moved to M's layout, its frame `deeper` bytes lower.
template <class M>
struct Moved {
  std::vector<RfIo> w;
  std::vector<RfCall> c;
};
template <class M>
Moved<M> moved(const RaceRun &a, const RaceState &st, u32 deeper = 0) {
  auto map = [&](u32 v) { return v >= RF_SP - 0x800 && v < RF_SP ? v - deeper : race_map_addr<M>(v, st.riders); };
  Moved<M> m;
  for (RfIo x : writes_of(a)) {
    x.addr = map(x.addr);
    if (x.size == 4) x.value = map(x.value);
    m.w.push_back(x);
  }
  for (RfCall k : a.calls) {
    k.addr = map(k.addr);
    for (int i = 0; i < 4; i++) k.a[i] = map(k.a[i]), k.stack[i] = map(k.stack[i]);
    m.c.push_back(k);
  }
  return m;
}
// Both differences of a run against what it should have done, "" if none.
std::string verdict(const RaceRun &b, const std::vector<RfIo> &w, const std::vector<RfCall> &c) {
  std::string d = first_diff(writes_of(b), w);
  if (!d.empty()) return "writes, " + d;
  d = first_diff(strs(b.calls), strs(c));
  return d.empty() ? "" : "calls, " + d;
}

// A guest call as a whole: address, a0..a3, sp+16..sp+28.
RfCall call(u32 addr, std::array<u32, 4> a, std::array<u32, 4> s = {0, 0, 0, 0}) {
  RfCall k{};
  k.addr = addr;
  for (int i = 0; i < 4; i++) k.a[i] = a[i], k.stack[i] = s[i];
  return k;
}

// ---- Allocation ---------------------------------------------------------------------

constexpr u32 S = 0x80120000u;

// HP: the frame 8 bytes deeper, one particle, rider 6's model set up with
// -1, and the dome and course copy of the settings' kind.
std::string hp_alloc_diff(void (*fn)(void), u16 rider, u16 kind, const std::vector<u32> &blocks) {
  RaceState st = race_alloc_state(S, rider, 0, kind, 2);
  st.rider(blocks[0]);  // the rider record the heap gives
  RaceMocks mk = {{HEAP, blocks}};
  RaceRun a = run_on<Sbc1Map>(eng_alloc_race<Sbc1>, st, mk, {});
  RaceRun b = run_on<HpMap>(fn, st, mk, {});
  Moved<HpMap> m = moved<HpMap>(a, st, 8);
  for (RfIo &w : m.w) {
    if (w.addr == 0x8009AB5C) w.value = kind;
    if (w.addr == RF_SP - 72 + 16) w.value = 50 + kind;
  }
  bool after = false;  // a3 stays as the model set-up left it
  for (RfCall &k : m.c) {
    if (k.addr == 0x80079CA8) k.a[0] = 1;
    if (k.addr == 0x80064748) after = true;
    if (after) k.a[3] = rider == 6 ? 0xFFFFFFFFu : 0;
    if (k.addr == 0x80078924) {
      k.a[0] = 10 + kind, k.a[1] = 20 + kind, k.a[2] = 30 + kind, k.a[3] = 40 + kind;
      k.stack[0] = 50 + kind;
    }
  }
  if (b.v0 != a.v0) return "v0";
  return verdict(b, m.w, m.c);
}

struct EightMap : HpMap {
  static constexpr u32 rider_particles = 8;
};
TEST(HpStart, AllocationIsTheEnginesWithOneParticleAndTheKindsDome) {
  // The rider record first, the other blocks beyond its 18,716 bytes.
  const std::vector<u32> all = {0x80130000, 0x80138000, 0x80139000, 0x8013B000, 0x8013D000};
  struct Case {
    u16 rider, kind;
    std::vector<u32> blocks;  // heap_alloc's answers in turn
  } cases[] = {
      {6, 6, all}, {0, 3, all}, {5, 4, {0x80130000, 0x80138000, 0x80139000, 0}}, {6, 1, {0x80130000, 0}},
      {0, 1, {0, 0x80138000}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rider * 100 + c.kind);
    EXPECT_EQ(hp_alloc_diff(rf_entry("hp_alloc_race")->fn, c.rider, c.kind, c.blocks), "");
  }
  // Planted: the engine's eight particles.
  EXPECT_NE(hp_alloc_diff(eng_alloc_race<Overlay<EightMap>>, 0, 3, all), "");
}

// The track buffers: the engine's, r1 left as it was (SBC1 leaves its data
// address's upper half there).
struct R1Map : HpMap {
  static constexpr bool r1_data_base = true;
};
TEST(HpStart, TrackBuffersLeaveR1Alone) {
  for (std::vector<u32> blocks : {std::vector<u32>{0x80130000, 0x80131000}, {0x80130000, 0}, {0}}) {
    RaceState st;
    st.w32(0x8008FDAC, 0x80120000);
    st.w32(0x80120008, 7);
    st.w32(0x8008FDB0, 0x80121000);
    st.w16(0x80121004, 9);
    st.before = [] { zel_mach->cpu.r[1] = 0x12345678u; };
    RaceMocks mk = {{HEAP, blocks}};
    RaceRun a = race_diff<HpMap>(eng_allocTrackBuffers<Sbc1>, rf_entry("hp_allocTrackBuffers")->fn, st, mk, {},
                                      rf_entry("hp_allocTrackBuffers")->mask);
    EXPECT_EQ(a.r[1], 0x80090000u);
    RaceRun b = run_on<HpMap>(rf_entry("hp_allocTrackBuffers")->fn, st, mk, {});
    EXPECT_EQ(b.r[1], 0x12345678u);
    // Planted: r1 set as SBC1 sets it.
    RaceRun f = run_on<HpMap>(eng_allocTrackBuffers<Overlay<R1Map>>, st, mk, {});
    EXPECT_NE(f.r[1], 0x12345678u);
  }
}

// FREE: both riders, each with its record, view block, emitter, its
// entrant's buffers and its model, then the race's buffers and the dome of
// the settings' course. Whole: FREE's steps have no SBC1 counterpart.
struct FreeAllocCase {
  u16 a, b, kind;
  std::vector<u32> blocks;
};
std::string free_alloc_diff(void (*fn)(void), const FreeAllocCase &c) {
  constexpr u32 E = 0x8009E24Cu, F = RF_SP - 72;
  RaceState st;
  st.w32(0x800A3FEC, S);
  st.w16(S + 0, c.a);
  st.w16(S + 10, c.b);
  st.w16(S + 20, c.kind);
  st.w16(0x80057458, 2);
  st.w32(0x80096564, 0x01020304);
  for (u32 k = 0; k < 8; k++) {
    st.w8(0x80098598 + 8 * k, (u8)(10 + k));
    st.w8(0x80098599 + 8 * k, (u8)(20 + k));
    st.w8(0x8009859A + 8 * k, (u8)(30 + k));
    st.w16(0x80098614 + 4 * k, (u16)(40 + k));
    st.w16(0x80098616 + 4 * k, (u16)(50 + k));
  }
  RaceMocks mk = {{HEAP, c.blocks}, {0x8007AB64, {0x80150000, 0x80151000}}};
  RaceRun r = run_on<Sbc1Map>(fn, st, mk, {});
  std::vector<RfIo> w = {W(F + 24, 0x01020304)};
  std::vector<RfCall> k;
  size_t n = 0;
  auto block = [&] { return n < c.blocks.size() ? c.blocks[n++] : c.blocks.back(); };
  const u32 colour = c.kind == 6 ? F + 24 : 0;
  u32 v0 = 0xFFFFFFFFu;
  u32 last[4] = {};  // registers a call leaves to the next
  for (u32 i = 0; i < 2 && v0; i++) {
    const u32 R = block(), V = block();
    k.push_back(call(HEAP, {18724, last[1], last[2], last[3]}));
    w.push_back(W(0x800A3DA0 + 4 * i, R));
    k.push_back(call(HEAP, {440, last[1], last[2], last[3]}));
    w.push_back(W(0x8009E240 + 4 * i, V));
    if (!R || !V) {
      v0 = 0;
      break;
    }
    const u32 em = 0x80150000 + 0x1000 * i;
    k.push_back(call(0x8007AB64, {8, colour, last[2], last[3]}));
    w.push_back(W(R + 18708, em));
    k.push_back(call(0x8007B628, {em, colour, last[2], last[3]}));
    const u32 e = E + 4744 * i;
    w.push_back(W(R + 500, e + 128));
    w.push_back(W(R + 504, e + 896));
    w.push_back(W(R + 508, e + 3456));
    const u32 six = (i ? c.b : c.a) == 6 ? 0xFFFFFFFFu : 0;
    k.push_back(call(0x800650E8, {R + 484, R + 3168, i, six}));
    last[1] = R + 3168, last[2] = i, last[3] = six;
  }
  for (u32 at : {0x800A2C94u, 0x800A2C98u, 0x800A2CB4u}) {
    if (!v0) break;
    const u32 x = block();
    k.push_back(call(HEAP, {at == 0x800A2CB4u ? 80u : 8384u, last[1], last[2], last[3]}));
    w.push_back(W(at, x));
    if (!x) v0 = 0;
  }
  if (v0) {
    w.push_back(W(0x800A2CC4, c.kind, 2));
    w.push_back(W(F + 16, 50 + c.kind));
    k.push_back(call(0x800797E0, {10u + c.kind, 20u + c.kind, 30u + c.kind, 40u + c.kind}, {50u + c.kind, 0, 0, 0}));
  }
  if (r.v0 != v0) return "v0";
  // The frame below the callees: the colour copy at sp+24, the dome's
  // fifth argument once stored.
  for (RfCall &x : k) x.stack[2] = 0x01020304;
  return verdict(r, w, k);
}

struct OneMap : FreeMap {
  static constexpr u32 race_riders = 1;
};
TEST(FreeStart, AllocationMakesBothRidersFromTheirEntrants) {
  const std::vector<u32> all = {0x80100000, 0x80130000, 0x80110000, 0x80131000, 0x80132000, 0x80134000, 0x80136000};
  const FreeAllocCase cases[] = {
      {0, 6, 6, all},
      {6, 0, 2, all},
      {3, 3, 4, {0x80100000, 0x80130000, 0x80110000, 0}},                      // rider b's view block refused
      {3, 3, 4, {0x80100000, 0x80130000, 0x80110000, 0x80131000, 0x80132000, 0}},  // the second table refused
      {1, 2, 1, {0x80100000, 0}},
  };
  for (const FreeAllocCase &c : cases) {
    SCOPED_TRACE(c.a * 100 + c.b * 10 + c.kind);
    EXPECT_EQ(free_alloc_diff(rf_entry("free_alloc_race")->fn, c), "");
  }
  // Planted: the engine's one rider.
  EXPECT_NE(free_alloc_diff(eng_alloc_race<Overlay<OneMap>>, cases[0]), "");
}

// ---- Race initialisation ----------------------------------------------------------------

// The player R on entrant E (its character at E+3), settings at S, score
// table at SC, a 320 x 240 screen.
constexpr u32 R = 0x80100000u, E = 0x80140000u, SC = 0x80150000u;
RaceState init_state(u16 rider) {
  RaceState st;
  st.rider(R);
  st.w32(0x80091034, S);
  st.w16(S + 0, rider);
  st.w16(S + 2, 4);
  st.w32(0x80090DF0, R);
  st.w32(0x8008EA60, 0x80160000);
  st.w32(R + 18712, E);
  st.w8(E + 3, (u8)rider);
  st.w32(0x80090FEC, SC);
  st.w32(0x80059150, 320);
  st.w32(0x80059158, 240);
  st.w8(0x8008C2D8, 2);
  st.before = [] { zel_mach->cpu.r[1] = 0x12345678u; };
  return st;
}
bool in_scores(u32 a) { return a >= SC && a < SC + 8 * 168; }

// HP: no score entries, its second race word 0, 49 jump slots, its two text
// pointers, the scenery 18 deep, the rider's scale, r1 untouched.
std::string hp_init_diff(void (*fn)(void), u32 kind, u16 rider) {
  RaceState st = init_state(rider);
  const std::vector<u32> args = {kind, 0xFFFFFFFFu, 0, 1, 0xFFFFFFFFu};
  RaceRun a = run_on<Sbc1Map>(eng_init_race<Sbc1>, st, {}, args);
  RaceRun b = run_on<HpMap>(fn, st, {}, args);
  Moved<HpMap> m = moved<HpMap>(a, st);
  std::vector<RfIo> w;
  for (const RfIo &x : m.w) {
    if (in_scores(x.addr)) continue;
    RfIo y = x;
    if (y.addr == 0x8009986C) y.value = 0;
    if (y.addr == 0x8009C034) y.value = 0x80091C68;
    if (y.addr == 0x8009C038) y.value = 0x80091C70;
    if (y.addr == 0x8009BEA4) y.value = 18;
    if (y.addr == 0x8009AB9C) w.push_back(W(0x80099860, rider == 5 ? 3072 : 4096));
    w.push_back(y);
  }
  for (RfCall &k : m.c)
    if (k.addr == 0x80063FB8) k.a[3] = 49;
  if (a.r[1] != 0x80090000u || b.r[1] != 0x12345678u) return "r1";
  return verdict(b, w, m.c);
}

struct SixMap : HpMap {
  static constexpr u32 record_slots = 6;
};
struct WordMap : HpMap {
  static constexpr u32 race_start_word = 0xFFFFFFFFu;
};
TEST(HpStart, InitialisationDiffersFromTheEnginesByItsOwnSteps) {
  for (u32 kind : {2u, 8u, 1u})
    for (u16 rider : {5, 0, 6}) {
      SCOPED_TRACE(kind * 10 + rider);
      EXPECT_EQ(hp_init_diff(rf_entry("hp_init_race")->fn, kind, rider), "");
    }
  // Planted: the engine's six jump slots; SBC1's second race word.
  EXPECT_NE(hp_init_diff(eng_init_race<Overlay<SixMap>>, 2, 5), "");
  EXPECT_NE(hp_init_diff(eng_init_race<Overlay<WordMap>>, 2, 5), "");
}

// BP: its frame 8 bytes deeper, no score entries, its text pointers, the
// rider's scale, then the gauge number switched off; r1 as SBC1's. BP's
// addresses of the fade flags, the start option and the last 20 cleared
// bytes are not known: this map gives them places of its own choosing, so
// that the routine runs and its steps are checked.
inline constexpr MapPair BP_UNKNOWN_ROWS[] = {
    {0x80091068, 0x800A1F00}, {0x80091030, 0x800A1F04}, {0x8008FD3C, 0x800A1F08}, {0x8008FD88, 0x800A1F10}};
constexpr auto BP_TEST_GLS = [] {
  std::array<MapPair, BP_GLS.size() + std::size(BP_UNKNOWN_ROWS)> a{};
  size_t n = 0;
  for (const MapPair &p : BP_GLS) a[n++] = p;
  for (const MapPair &p : BP_UNKNOWN_ROWS) a[n++] = p;
  return a;
}();
struct BpTestMap : BpMap {
  static constexpr MapTable gls{BP_TEST_GLS.data(), (int)BP_TEST_GLS.size(), BP_GL_RUNS, (int)std::size(BP_GL_RUNS),
                                false, 0, 0};
};
}  // namespace
// The course rows (60 bytes a course) move with their table's first row.
template <>
inline constexpr u32 racetest::race_table_reach<BpTestMap> = 0x400;
namespace {
std::string bp_init_diff(void (*fn)(void), u32 kind, u16 rider) {
  RaceState st = init_state(rider);
  const std::vector<u32> args = {kind, 0, 0xFFFFFFFFu, 0, 0};
  RaceRun a = run_on<Sbc1Map>(eng_init_race<Sbc1>, st, {}, args);
  RaceRun b = run_on<BpTestMap>(fn, st, {}, args);
  Moved<BpTestMap> m = moved<BpTestMap>(a, st, 8);
  std::vector<RfIo> w;
  for (const RfIo &x : m.w) {
    if (in_scores(x.addr)) continue;
    RfIo y = x;
    if (y.addr == 0x800A0284) y.value = 0x80095CCC;
    if (y.addr == 0x800A0288) y.value = 0x80095CD4;
    if (y.addr == 0x800A1F10) {
      w.push_back(W(0x8009DA30, rider == 5 ? 3072 : 4096));
      w.push_back(W(0x8009DA34, 0));
    }
    w.push_back(y);
  }
  if (b.r[1] != 0x800A0000u) return "r1";
  return verdict(b, w, m.c);
}

struct FrameMap : BpTestMap {
  static constexpr u32 init_frame = 80;
};
// BP's own words but the gauge number's switch.
inline constexpr MapPair BP_NO_SWITCH_GLS[] = {{bpk::glow_switch, bpk::glow_switch}, {bpk::gauge_images, bpk::gauge_images}};
struct GaugeMap : BpTestMap {
  static constexpr MapTable bp_gls{BP_NO_SWITCH_GLS, (int)std::size(BP_NO_SWITCH_GLS), nullptr, 0, false, 0, 0};
};
TEST(BpStart, InitialisationWithItsUnknownPlacesAsParameters) {
  for (u32 kind : {2u, 8u, 0u})
    for (u16 rider : {5, 1}) {
      SCOPED_TRACE(kind * 10 + rider);
      EXPECT_EQ(bp_init_diff(eng_init_race<Overlay<BpTestMap>>, kind, rider), "");
    }
  // Planted: the engine's 80-byte frame; the gauge switch left on.
  EXPECT_NE(bp_init_diff(eng_init_race<Overlay<FrameMap>>, 2, 5), "");
  EXPECT_NE(bp_init_diff(eng_init_race<Overlay<GaugeMap>>, 2, 5), "");
}

// ---- Race start ----------------------------------------------------------------------

// Settings S (the player's character and the kind), the options at Q, the
// player R, the mirror flag, the model of courses 3 and 4.
constexpr u32 Q = 0x80170000u;
RaceState start_state(u16 kind, u16 rider, u32 mirror) {
  RaceState st;
  st.rider(R);
  st.w32(0x80091034, S);
  st.w16(S + 0, rider);
  st.w16(S + 20, kind);
  st.w32(0x80090DF0, R);
  st.w32(0x80091028, Q);
  st.w16(Q + 0, 0);
  st.w16(Q + 2, 1);
  st.w32(0x8008C904, mirror);
  st.w32(0x8008FE28, 0x80180000);
  st.w16(0x80010CE4 + 2 * rider, 1);  // the engine's flag of the player's character
  return st;
}

// The ghost set-up just before the two queue clears, which find its
// argument left in a0.
void insert_ghost(std::vector<RfCall> &c, u32 at_addr, u32 g) {
  const size_t at = call_index(c, SNDQ_CLEAR);
  if (at == 0) return;
  RfCall k = c[at];
  k.addr = at_addr;
  k.a[0] = g;
  for (int i = 1; i < 4; i++) k.a[i] = c[at - 1].a[i];
  c.insert(c.begin() + (long)at, k);
  c[at + 1].a[0] = c[at + 2].a[0] = g;
}
u32 ghost_of(u32 restart, u32 mirror) { return restart == 0 ? 0 : mirror == 0xFFFFFFFFu ? 0xFFFFFFFFu : 1; }

std::string hp_start_diff(void (*fn)(void), u32 mode, u32 restart, u16 kind, u32 mirror) {
  RaceState st = start_state(kind, 2, mirror);
  const std::vector<u32> args = {S, mode, restart, 1};
  RaceRun a = run_on<Sbc1Map>(eng_initRace<Sbc1>, st, {}, args);
  RaceRun b = run_on<HpMap>(fn, st, {}, args);
  Moved<HpMap> m = moved<HpMap>(a, st);
  insert_ghost(m.c, 0x80080E14, ghost_of(restart, mirror));
  return verdict(b, m.w, m.c);
}

struct NoGhostMap : HpMap {
  static constexpr bool sets_ghost = false;
};
TEST(HpStart, RaceStartEndsWithTheGhost) {
  struct Case {
    u32 mode, restart;
    u16 kind;
    u32 mirror;
  } cases[] = {{3, 0, 3, 0}, {6, 0xFFFFFFFFu, 4, 0xFFFFFFFFu}, {2, 0xFFFFFFFFu, 1, 0}, {10, 0, 0, 0xFFFFFFFFu}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(hp_start_diff(rf_entry("hp_initRace")->fn, c.mode, c.restart, c.kind, c.mirror), "");
  }
  // Planted: no ghost.
  EXPECT_NE(hp_start_diff(eng_initRace<Overlay<NoGhostMap>>, 3, 0xFFFFFFFFu, 3, 0), "");
}

// ---- FREE's two riders ------------------------------------------------------------------

// The calls of a run against a list: each call's address and the arguments
// listed (past the fourth from its stack), "" when they agree.
std::string calls_diff(const std::vector<RfCall> &got, const std::vector<Want> &want) {
  std::ostringstream o;
  for (size_t i = 0; i < got.size() && i < want.size(); i++) {
    if (got[i].addr != want[i].addr) {
      o << "call " << i << " to " << std::hex << got[i].addr << ", want " << want[i].addr;
      return o.str();
    }
    for (size_t k = 0; k < want[i].args.size(); k++) {
      const u32 g = k < 4 ? got[i].a[k] : got[i].stack[k - 4];
      if (want[i].args[k] != ANY && g != want[i].args[k]) {
        o << "call " << i << " to " << std::hex << want[i].addr << " argument " << std::dec << k << ": " << std::hex
          << g << ", want " << want[i].args[k];
        return o.str();
      }
    }
  }
  if (got.size() != want.size()) o << got.size() << " calls, want " << want.size();
  return o.str();
}

constexpr u32 RB = 0x80110000u, VA = 0x80160000u, VB = 0x80161000u, E0 = 0x8009E24Cu, ESZ = 4744;

// Riders a and b with their view blocks, settings S (rider a's character
// ca with selections 4, rider b's cb with 7), rider a's model areas
// filled; rider b has a run record of its own when `own`. Written at
// SBC1's places where FREE has them moved, at FREE's where only FREE has
// them.
RaceState free_state(u16 ca, u16 cb, bool own) {
  RaceState st = init_state(ca);
  st.rider(RB);
  st.w32(0x800A3DA4, RB);
  st.w32(0x8008EA60, VA);
  st.w32(0x8009E244, VB);
  st.w16(S + 2, 4);
  st.w16(S + 10, cb);
  st.w16(S + 12, 7);
  st.w32(RB + 3264, own ? 1 : 0);  // FREE's +3272
  st.w32(R + 18712, E0);
  st.w32(RB + 18712, E0 + ESZ);
  st.w8(E0 + 3, (u8)ca);
  st.w8(E0 + ESZ + 3, (u8)cb);
  for (u32 o = 512; o < 1728; o += 4) st.w32(R + o, 0x10000u + o);
  st.w16(0x80010AB4 + 2 * cb, 1);  // FREE's flags: rider b's character only
  return st;
}

// The race initialisation: SBC1's steps around the riders (its second race
// word 0, no score entries, FREE's text pointers and both riders' scales)
// and FREE's own riders' steps in place of SBC1's entrant and rider.
std::string free_init_diff(void (*fn)(void), u32 kind, u16 ca, u16 cb, bool own) {
  RaceState st = free_state(ca, cb, own);
  const u32 flag = 0xFFFFFFFFu, rec = 0xFFFFFFFFu, F = RF_SP - 88;
  const std::vector<u32> args = {kind, flag, 0, 1, rec};
  RaceMocks mk = {{0x80028B0C, {0x21, 0x42}}};
  RaceRun a = run_on<Sbc1Map>(eng_init_race<Sbc1>, st, mk, args);
  RaceRun b = run_on<FreeMap>(fn, st, mk, args);
  Moved<FreeMap> m = moved<FreeMap>(a, st, 8);
  // FREE's riders' writes.
  std::vector<RfIo> riders;
  for (u32 i = 0; i < 4; i++) {
    const u32 e = E0 + ESZ * i;
    riders.push_back(W(F + 16, 0xFFFFFFFFu));
    riders.push_back(W(F + 20, e + 128));
    riders.push_back(W(F + 24, e + 896));
    riders.push_back(W(F + 28, e + 3456));
    if (i == 0) riders.push_back(W(E0 + 91, 128, 1));
  }
  riders.push_back(W(0x8009E248, VA));
  for (int k = 0; k < 2; k++) {
    riders.push_back(W(F + 16, 1));
    riders.push_back(W(F + 20, rec));
  }
  if (!own) {
    riders.push_back(W(RB + 916, 0x10000u + 916));
    for (u32 area : {920u, 1324u, 512u})
      for (u32 j = 0; j < 101; j++) riders.push_back(W(RB + area + 4 * j, 0x10000u + area + 4 * j));
  }
  std::vector<RfIo> w;
  bool in_riders = false;
  for (const RfIo &x : m.w) {
    if (in_scores(x.addr)) {
      in_riders = true;  // SBC1's entrant and rider follow its score entries
      continue;
    }
    if (in_riders && x.addr != 0x800A2CBC) continue;
    if (in_riders) {
      w.insert(w.end(), riders.begin(), riders.end());
      in_riders = false;
    }
    RfIo y = x;
    if (y.addr == 0x8009E238) y.value = 0;
    if (y.addr == 0x800A417C) y.value = 0x80096554;
    if (y.addr == 0x800A4180) y.value = 0x8009655C;
    if (y.addr == 0x800A2D04) {
      w.push_back(W(0x8009E228, ca == 5 ? 3072 : 4096));
      w.push_back(W(0x8009E22C, cb == 5 ? 3072 : 4096));
    }
    w.push_back(y);
  }
  std::string d = first_diff(writes_of(b), w);
  if (!d.empty()) return "writes, " + d;
  // Only rider b's character is flagged; without a record of its own rider
  // b takes rider a's.
  const u32 flag_b = own || ca == cb ? 0xFFFFFFFFu : 0u;
  std::vector<Want> c = {{0x8005BD64, {0, 0}}, {0x8005BE04, {2}}};
  c.push_back({0x80063EA8, {0x800A2C6C, 0, 11}});
  c.push_back({0x80063EA8, {0x800A2C80, 0, 11}});
  c.push_back({0x8005BFD4, {0}});
  for (u32 i = 0; i < 4; i++) {
    const u32 e = E0 + ESZ * i;
    const u16 ch = (i & 1) ? cb : ca;
    c.push_back({0x800643B8, {e, i, i == 0 ? ch : ~(u32)ch, (i & 1) ? 7u : 4u, 0xFFFFFFFFu, e + 128, e + 896, e + 3456}});
  }
  c.push_back({0x80064930, {R, VA, flag, 6, 1, rec}});
  c.push_back({0x8005F9C8, {R, E0, 0, 0}});
  c.push_back({0x80064930, {RB, VB, flag_b, 6, 1, rec}});
  c.push_back({0x8005F9C8, {RB, E0 + ESZ, 0, 0}});
  c.push_back({0x8005F9C8, {RB, E0 + ESZ * (own ? 3 : 2), 0, 0}});
  c.push_back({0x80028B0C, {0, 1, 0, 0}});
  c.push_back({0x8002A7C4, {0x800A2CE8, 0, 0, 0x21, 0}});
  c.push_back({0x80028B0C, {0, 2, 0, 0}});
  c.push_back({0x8002A7C4, {0x800A2CF4, 0, 0, 0x42, 0}});
  if (b.r[1] != 0x12345678u) return "r1";
  return calls_diff(b.calls, c);
}

struct CeMap : FreeMap {
  static constexpr u32 rider_flag_table = 0x80010CE4u;
};
TEST(FreeStart, InitialisationSetsUpBothRidersOnFourEntrants) {
  struct Case {
    u32 kind;
    u16 ca, cb;
    bool own;
  } cases[] = {{2, 5, 3, true}, {8, 3, 5, false}, {1, 6, 6, false}, {4, 0, 1, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind * 1000 + c.ca * 100 + c.cb * 10 + c.own);
    EXPECT_EQ(free_init_diff(rf_entry("free_init_race")->fn, c.kind, c.ca, c.cb, c.own), "");
  }
  // Planted: SBC1's table of character flags.
  EXPECT_NE(free_init_diff(eng_init_race<Overlay<CeMap>>, 2, 5, 3, true), "");
}

// The race start: SBC1's steps with FREE's character flags, both riders'
// run records (rider b's from the stored record), rider a's replaced in
// modes 7 (rider b's) and 8 (the stored data, unpacked), the run-record
// flag 0 in those modes, and the ghost.
constexpr u32 STORED = 0x80190000u, PACKED = 0x801A0000u, BLK = 0x801B0000u;
std::string free_start_diff(void (*fn)(void), u32 mode, u32 restart, u16 kind, u32 mirror, u32 blk = BLK) {
  RaceState st = start_state(kind, 2, mirror);
  st.rider(RB);
  st.w32(0x800A3DA4, RB);
  st.w32(0x800A3FDC, STORED);
  st.w32(0x800A2DB4, PACKED);
  for (u32 j = 0; j < 3837; j++) {
    st.w32(RB + 3260 + 4 * j, 0xB0000u + j);  // FREE's +3268
    st.w32(BLK + 4 * j, 0xC0000u + j);
  }
  const u32 F = RF_SP - 88;
  RaceMocks mk = {{0x8001EA38, {0}, [blk](const RfCall &k) { rf_wr32(k.a[1], blk); }}};
  const std::vector<u32> args = {S, mode, restart, 1};
  RaceRun a = run_on<Sbc1Map>(eng_initRace<Sbc1>, st, mk, args);
  RaceRun b = run_on<FreeMap>(fn, st, mk, args);
  Moved<FreeMap> m = moved<FreeMap>(a, st);
  const bool records = mode >= 2 && mode <= 9 && mode != 6;
  const u32 rec = mode == 6 || mode == 7 || mode == 8 ? 0 : 0xFFFFFFFFu;
  std::vector<RfIo> w;
  for (const RfIo &x : m.w) {
    RfIo y = x;
    if (y.addr == F + 16) y.value = rec;  // the initialisation's fifth argument
    w.push_back(y);
    if (y.addr == R + 3271) {  // after the tag: rider a's record replaced
      if ((mode == 8 && blk) || mode == 7)
        for (u32 j = 0; j < 3837; j++) w.push_back(W(R + 3268 + 4 * j, (mode == 7 ? 0xB0000u : 0xC0000u) + j));
    }
  }
  std::string d = first_diff(writes_of(b), w);
  if (!d.empty()) return "writes, " + d;
  const u32 option = restart == 0xFFFFFFFFu ? 0xFFFFFFFFu : 0;
  std::vector<Want> c = {{0x80063C18, {kind}}, {0x80063C60, {kind}}, {0x800954C8, {0x800A3F68, 0x800A3F78, 0x800A3F88}}};
  if (records) {
    c.push_back({0x80075940, {R, S, 0}});
    c.push_back({0x80075940, {RB, S + 10, STORED}});
    if (mode == 8) {
      c.push_back({0x8001EA38, {PACKED, F + 24}});
      if (blk) c.push_back({HEAP_FREE, {blk}});
    }
  }
  c.push_back({0x80071818, {}});
  c.push_back({0x8005B318, {kind, 0, option, 1, rec}});  // rider 2 is flagged only in SBC1's table
  c.push_back({0x80066DA4, {restart}});
  c.push_back({0x8006B964, {0xFFFFFFFFu}});
  c.push_back({0x80074DB0, {}});
  c.push_back({0x80075898, {kind}});
  c.push_back({0x800765D4, {}});
  c.push_back({0x80081398, {0}});
  if ((kind == 3 || kind == 4)) c.push_back({0x80081510, {0x80180000, kind, 0, mirror & 0xFFFF}});
  c.push_back({0x80080518, {mirror & 0xFFFF}});
  c.push_back({0x80081CD0, {ghost_of(restart, mirror)}});
  c.push_back({SNDQ_CLEAR, {}});
  c.push_back({0x80016890, {}});
  return calls_diff(b.calls, c);
}

struct OneStartMap : FreeMap {
  static constexpr u32 race_riders = 1;
};
struct CeStartMap : FreeMap {
  static constexpr u32 rider_flag_table = 0x80010CE4u;
};
TEST(FreeStart, RaceStartRecordsBothRidersAndRacesTheStoredOnes) {
  struct Case {
    u32 mode, restart;
    u16 kind;
    u32 mirror, blk;
  } cases[] = {
      {6, 0, 2, 0, BLK},                         // no run records
      {2, 0xFFFFFFFFu, 3, 0xFFFFFFFFu, BLK},     // both records, the extra model, a mirrored ghost
      {7, 0xFFFFFFFFu, 1, 0, BLK},               // rider a races rider b's record
      {8, 0, 4, 0, BLK},                         // rider a races the stored data
      {8, 0, 1, 0, 0},                           // the stored data not unpacked: no copy
      {10, 0, 0, 0, BLK},                        // no run records, the run-record flag on
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(free_start_diff(rf_entry("free_setup_race")->fn, c.mode, c.restart, c.kind, c.mirror, c.blk), "");
  }
  // Planted: the engine's one rider; SBC1's table of character flags.
  EXPECT_NE(free_start_diff(eng_initRace<Overlay<OneStartMap>>, 7, 0, 1, 0), "");
  EXPECT_NE(free_start_diff(eng_initRace<Overlay<CeStartMap>>, 6, 0, 2, 0), "");
}

}  // namespace
