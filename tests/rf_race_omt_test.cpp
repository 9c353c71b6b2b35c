// OMT's race overlay: its map against the runs it was linked with, its rows
// against SBC1's through the map, every instance against SBC1's through the
// differential rig, and what OMT's own routines do differently.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "race_copies.h"
#include "readable/race/map_omt.h"
#include "readable/race/zones.h"
#include "readable/race/tricks.h"
#include "readable/race/control.h"
#include "race_riding.h"
#include "readable/rows/all.h"
#include "readable/waiting.h"

namespace {

using namespace racetest;
using race::OmtMap;

// ---- The map ---------------------------------------------------------------------

struct RunCase {
  u32 lo, hi;          // SBC1, first and last address of the run
  u32 omt_lo, omt_hi;  // where OMT has them
  bool code;
};
constexpr RunCase RUNS[] = {
    {0x8005b280, 0x8005b280, 0x8005b284, 0x8005b284, true},
    {0x8005bb54, 0x8005bdc4, 0x8005bb90, 0x8005be00, true},
    {0x8005d6a4, 0x8005e448, 0x8005d6d8, 0x8005e47c, true},
    {0x8005e598, 0x8005f7bc, 0x8005e6b8, 0x8005f8dc, true},
    {0x80060054, 0x80061694, 0x8005fcd0, 0x80061310, true},
    {0x80061b04, 0x80062660, 0x80061794, 0x800622f0, true},
    {0x80063418, 0x80063c68, 0x8006316c, 0x800639bc, true},
    {0x80064050, 0x80064ca8, 0x80063dc8, 0x80064a20, true},
    {0x8006500c, 0x8006524c, 0x80064d74, 0x80064fb4, true},
    {0x80068e78, 0x800692c8, 0x80068c14, 0x80069064, true},
    {0x80069e4c, 0x80072ca0, 0x800690e0, 0x80071f34, true},
    {0x80073d60, 0x80080b94, 0x80072f7c, 0x8007fdb0, true},
    {0x80083dc0, 0x8008a5d8, 0x8008b394, 0x80091bac, true},
    {0x8008aa88, 0x8008aaa4, 0x8009204c, 0x80092068, false},
    {0x8008aaac, 0x8008aaaf, 0x80092080, 0x80092083, false},
    {0x8008abb4, 0x8008b2f8, 0x80092178, 0x800928bc, false},
    {0x8008b4e0, 0x8008bf3c, 0x8009291c, 0x80093378, false},
    {0x8008c2d8, 0x8008e9c0, 0x80093cb0, 0x80096398, false},
    {0x8008e9dc, 0x8008ea08, 0x80099d2c, 0x80099d58, false},
    {0x8008ea50, 0x8008fd9c, 0x80099d64, 0x8009b0b0, false},
    {0x8008fda0, 0x8008fe28, 0x8009b0b8, 0x8009b140, false},
    {0x8008fe40, 0x800903e0, 0x8009b148, 0x8009b6e8, false},
    {0x80090ac8, 0x800911d8, 0x8009be00, 0x8009c510, false},
};

TEST(OmtMap, RunsMoveByTheirOffsetsAndNothingElseIsDefined) {
  for (const RunCase &c : RUNS) {
    const race::MapTable &own = c.code ? OmtMap::fns : OmtMap::gls;
    const race::MapTable &other = c.code ? OmtMap::gls : OmtMap::fns;
    u32 v = 0;
    EXPECT_TRUE(race::map_try(own, c.lo, &v) && v == c.omt_lo) << std::hex << c.lo << " -> " << v;
    EXPECT_TRUE(race::map_try(own, c.hi, &v) && v == c.omt_hi) << std::hex << c.hi << " -> " << v;
    for (u32 out : {c.lo - 1, c.hi + 1})
      EXPECT_FALSE(race::map_try(own, out, &v) || race::map_try(other, out, &v)) << std::hex << out;
    EXPECT_FALSE(race::map_try(other, c.lo, &v)) << std::hex << c.lo;
  }
  // The rider record keeps SBC1's layout; FREE's ghost data and routine land
  // on OMT's.
  u32 v = 0;
  EXPECT_TRUE(race::map_try(OmtMap::rfs, 18710, &v) && v == 18710);
  EXPECT_TRUE(race::map_try(OmtMap::free_fns, 0x80081cd0, &v) && v == 0x8007fe9c);
  const u32 ghost[][2] = {{0x800a3fec, 0x8009c36c}, {0x800a3a58, 0x8009bde8}, {0x800a3a68, 0x8009bdf8},
                          {0x8009e170, 0x80099c94}, {0x8009e1f0, 0x80099d14}};
  for (auto &g : ghost) EXPECT_TRUE(race::map_try(OmtMap::free_gls, g[0], &v) && v == g[1]) << std::hex << g[0];
  static_assert(race::Omt::fn(0x80061b04) == 0x80061794 && race::Omt::gl(0x80090df0) == 0x8009c128);
}

// ---- Rows ------------------------------------------------------------------------

struct Row {
  std::string table, name;
  u32 addr;
  int has_crc;
};
#define OMT_ROW_FIELDS(addr, nwords, crc, has_crc, mask, decl, name, fn) Row{"", #name, addr, has_crc},
#define OMT_ROW_OF(t, n) GAME_ROW_##t##_##n(OMT_ROW_FIELDS)
#define OMT_TABLE_OF(t, count) {#t, {GAME_ROWS_##t(OMT_ROW_OF)}},
const std::map<std::string, std::vector<Row>> &rows() {
  static const std::map<std::string, std::vector<Row>> r = {GAME_TABLE_LIST(OMT_TABLE_OF)};
  return r;
}
std::vector<Row> omt_rows() {
  std::vector<Row> out;
  for (const auto &[t, rs] : rows())
    if (t.rfind("omt_", 0) == 0)
      for (Row r : rs) out.push_back((r.table = t, r));
  return out;
}

// SBC1's name of the routine an OMT row copies, where it is not omt_ -> sbc1_.
const std::map<std::string, std::string> SBC1_NAME = {
    {"omt_free_bufs_a", "sbc1_free_hud_bufs"},      {"omt_dome_free", "sbc1_free_dome"},
    {"omt_particles_free", "sbc1_free_rpoints"},    {"omt_clut_restore2", "sbc1_upload_cluts"},
    {"omt_sort_start_banner", "sbc1_8006BB44"},     {"omt_alloc_track_bufs", "sbc1_allocTrackBuffers"},
    {"omt_load_race_data", "sbc1_loadRaceData"},
};
std::string sbc1_name(const std::string &omt) {
  auto it = SBC1_NAME.find(omt);
  return it != SBC1_NAME.end() ? it->second : "sbc1_" + omt.substr(4);
}
const Row *find_row(const std::string &prefix, const std::string &name) {
  for (const auto &[t, rs] : rows())
    if (t.rfind(prefix, 0) == 0)
      for (const Row &r : rs)
        if (r.name == name) return &r;
  return nullptr;
}

// Rows that only the overlay's own guest code enters: no routine calls
// them by address, so the runs need not reach them.
const std::set<std::string> OUTSIDE_THE_RUNS = {
    "omt_alloc_race", "omt_end_frame", "omt_load_race_data", "omt_initRace",
    "omt_playerAirControl", "omt_begin_frame", "omt_rider_update", "omt_free_race",
};

TEST(OmtMap, EveryRowIsItsReferenceRoutineMoved) {
  std::vector<Row> omt = omt_rows();
  ASSERT_EQ(omt.size(), 152u);
  for (const Row &r : omt) {
    u32 v = 0;
    if (r.table == "omt_de_free_d") {
      const Row *f = find_row("free_", "free_set_ghost");
      ASSERT_NE(f, nullptr);
      EXPECT_TRUE(race::map_try(OmtMap::free_fns, f->addr, &v) && v == r.addr) << r.name;
      continue;
    }
    const Row *s = find_row("sbc1_", sbc1_name(r.name));
    ASSERT_NE(s, nullptr) << r.name;
    if (OUTSIDE_THE_RUNS.count(r.name)) {
      EXPECT_FALSE(race::map_try(OmtMap::fns, s->addr, &v)) << r.name;
      continue;
    }
    EXPECT_TRUE(race::map_try(OmtMap::fns, s->addr, &v) && v == r.addr)
        << r.name << ": " << std::hex << s->addr << " -> " << v << ", row " << r.addr;
  }
}

// ---- Every instance through the rig ----------------------------------------------

// OMT's entry (live or waiting) and SBC1's of the same name.
const GameEntry *entry_in(const GameEntry *const *tables, const std::string &name) {
  for (int t = 0; tables[t]; t++)
    for (const GameEntry *e = tables[t]; e->fn; e++)
      if (name == e->name) return e;
  return nullptr;
}
const GameEntry *omt_entry(const std::string &name) {
  const GameEntry *e = entry_in(game_tables, name);
  return e ? e : entry_in(game_waiting_tables, name);
}

// The rows that differ from SBC1's routine (their own tests are below).
const std::set<std::string> VARIANTS = {
    "omt_init_race", "omt_alloc_race",   "omt_end_frame",   "omt_draw_objects",    "omt_update_camera",
    "omt_load_race_data", "omt_initRace", "omt_initRacers", "omt_hud2_init", "omt_playerAirControl",
    "omt_set_ghost",
};

// Instances whose first argument is a number (a race kind, a mode, an
// index), not a record.
const std::set<std::string> NUMBER_FIRST = {
    "omt_setupLights", "omt_set_prim_color", "omt_player_select", "omt_gauge_level", "omt_fx_quads_init",
};

// The pooled state, the discovery of callees and the comparison are the
// rig of copies relinked by runs (race_copies.h), under OMT's map.
constexpr u32 RIDER = COPIES_RIDER, POOL = COPIES_POOL;
bool discover(const GameEntry *e, const RaceState &st, const std::vector<u32> &args, u32 answer,
              std::map<u32, u32> given = {}) {
  return copies_discover(e, st, args, answer, given);
}
u32 omt_addr(u32 a, const RaceState &st) { return copies_addr<OmtMap>(a, st); }
u32 omt_value(u32 v, const RaceState &st) { return copies_value<OmtMap>(v, st); }

TEST(OmtRig, EveryInstanceDoesWhatSbc1sDoesAtOmtsAddresses) {
  CopiesTally t;
  for (const Row &r : omt_rows()) {
    if (VARIANTS.count(r.name)) continue;
    const GameEntry *o = omt_entry(r.name);
    const GameEntry *s = entry_in(game_tables, sbc1_name(r.name));
    ASSERT_NE(o, nullptr) << r.name;
    ASSERT_NE(s, nullptr) << sbc1_name(r.name);
    copies_seeded<OmtMap>(s, o->fn, 0x4, r.name, NUMBER_FIRST.count(r.name) != 0, t);
  }
  EXPECT_EQ(t.copies, 152 - (int)VARIANTS.size() - 0);
  EXPECT_EQ(t.runs, COPIES_RUNS * t.copies);
  copies_report("OMT", t);
}

// Whole lists compared, the first difference shown (gtest cuts long lists).
template <class T>
void expect_list(const std::vector<T> &got, const std::vector<T> &want, const std::string &what = "") {
  EXPECT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size() && i < want.size(); i++)
    if (!(got[i] == want[i])) {
      ADD_FAILURE() << what << " item " << i << ": got " << got[i] << ", want " << want[i];
      return;
    }
}

// ---- OMT's own routines ----------------------------------------------------------

// Mocks for every callee SBC1's routine makes on st: 0, or the given answer.
RaceMocks mocks_for(const char *sbc1, const RaceState &st, std::vector<u32> args, std::map<u32, u32> given = {}) {
  EXPECT_TRUE(discover(entry_in(game_tables, sbc1), st, args, 0, given)) << sbc1;
  RaceMocks mk;
  for (u32 a : copies_callees) mk.push_back({a, {given.count(a) ? given[a] : 0}});
  return mk;
}

// OMT's entry on a state written at OMT's own addresses.
RaceRun omt_run(const char *name, const RaceState &st, const RaceMocks &mk, std::vector<u32> args) {
  const GameEntry *e = omt_entry(name);
  EXPECT_NE(e, nullptr) << name;
  return race_run<race::Sbc1Map>(e->fn, st, mk, args);
}

// SBC1's entry and OMT's on one state (written at SBC1's addresses), SBC1's
// writes and calls moved to OMT's layout: what OMT does is SBC1's with the
// edits a test names.
struct Pair {
  std::vector<RfIo> sw, ow;
  std::vector<RfCall> sc, oc;
  u32 sv0, ov0, ssp, osp;
};
Pair run_pair(const char *sbc1, const char *omt, const RaceState &st, const RaceMocks &mk, std::vector<u32> args) {
  const GameEntry *s = entry_in(game_tables, sbc1);
  const GameEntry *o = omt_entry(omt);
  EXPECT_TRUE(s && o) << sbc1 << " " << omt;
  Pair p;
  RaceRun a = race_run<race::Sbc1Map>(s->fn, st, mk, args);
  RaceRun b = race_run<OmtMap>(o->fn, st, mk, args);
  auto map = [&](u32 v) { return omt_addr(v, st); };
  for (RfIo x : writes_of(a)) {
    x.addr = map(x.addr);
    if (x.size == 4) x.value = omt_value(x.value, st);
    p.sw.push_back(x);
  }
  p.ow = writes_of(b);
  for (RfCall c : a.calls) {
    c.addr = map(c.addr);
    for (int k = 0; k < 4; k++) c.a[k] = map(c.a[k]), c.stack[k] = map(c.stack[k]);
    p.sc.push_back(c);
  }
  p.oc = b.calls;
  p.sv0 = map(a.v0);
  p.ov0 = b.v0;
  return p;
}

// FREE's ghost set-up on OMT's data: the record, the counter and the race
// kind's row, every store dropped while the cache is isolated.
TEST(OmtGhost, SetsTheRecordFromTheRaceKindsRow) {
  constexpr u32 S = 0x80120000;
  struct Case {
    u32 dir;
    bool isolated;
  } cases[] = {{0, false}, {1, false}, {0xFFFFFFFFu, false}, {1, true}};
  for (const Case &c : cases) {
    RaceState st;
    st.w32(0x8009c36c, S);
    st.w16(S + 20, 3);
    st.w32(0x80099c94 + 24, 0x11111111);
    st.w32(0x80099c98 + 24, 0x22222222);
    st.w16(0x80099d14, 0xFFFF);  // the counter wraps
    st.w32(0x8009bdf0, 7);
    RaceRun r = omt_run("omt_set_ghost", st, {}, {c.dir});
    (void)r;
    std::vector<RfIo> want;
    if (!c.isolated)
      want = {W(0x8009bdf0, 0), W(0x8009bdf4, 0), W(0x8009bdf8, c.dir & 0xFFFF, 2), W(0x80099d14, 0, 2),
              W(0x8009bdec, 0x22222222), W(0x8009bde8, 0x11111111)};
    if (c.isolated) {
      // The same call with the cache isolated.
      rf_reset_machine();
      st.lay<race::Sbc1Map>();
      zel_mach->cpu.cop0[12] |= 0x10000u;
      zel_mach->cpu.r[4] = c.dir;
      rf_trace_begin();
      GameEntry e = *omt_entry("omt_set_ghost");
      rf_call(&e);
      rf_trace_end();
      EXPECT_EQ(rf_rd32(0x8009bdf0), 7u);
      EXPECT_EQ(rf_rd16(0x80099d14), 0xFFFFu);
      EXPECT_EQ(rf_rd32(0x8009bde8), 0u);
      continue;
    }
    expect_list(writes_of(r), want);
    EXPECT_TRUE(r.calls.empty());
  }
}

// The frame end keeps the player view's result at sp+24 and puts the frame
// interval back to 2 in state 3 while the player's state word is 0.
TEST(OmtEndFrame, KeepsTheViewResultAndResetsTheInterval) {
  SCOPED_TRACE("end frame");
  constexpr u32 R = 0x80120000, H = 0x80130000;
  struct Case {
    u32 p, q;
    u16 state;
    bool reset;
  } cases[] = {{3, 3, 0, true}, {2, 3, 0, true}, {3, 3, 1, false}, {2, 2, 0, false}, {0, 1, 0, false}};
  for (const Case &c : cases) {
    for (u32 view : {0xFFFFFFFFu, 0u}) {
      RaceState st;
      st.rider(R);
      st.w32(0x80090df0, R);
      st.ptr(0x80090fe4, H);
      st.w32(H + 4, 0x80140000);
      st.w16(R + 150, c.state);
      st.w32(0x8008ea5c, 4);
      st.w16(0x8008fd48, 1);
      RaceMocks mk = mocks_for("sbc1_end_frame", st, {c.p, c.q, 5}, {{0x8005D6A4, view}});
      Pair pr = run_pair("sbc1_end_frame", "omt_end_frame", st, mk, {c.p, c.q, 5});
      std::vector<RfIo> want = pr.sw;
      // After the view's stack argument: its result, then the interval.
      std::vector<RfIo> add = {W(RF_SP - 56 + 24, view)};
      if (c.reset) add.push_back(W(0x80099d70, 2));
      want.insert(want.begin() + 1, add.begin(), add.end());
      expect_list(pr.ow, want);
      std::vector<RfCall> wc = pr.sc;
      wc[call_index(wc, 0x8003BE30)].a[0] = c.reset ? 2 : 4;
      for (size_t i = 2; i < wc.size(); i++) wc[i].stack[2] = view;  // the kept result, seen by every callee
      expect_list(strs(pr.oc), strs(wc));
    }
  }
}

// Camera mode 5 is OMT's own routine, whose v0 is the result; every other
// mode is the engine's.
TEST(OmtUpdateCamera, ModeFiveAsksOmtsRoutine) {
  constexpr u32 R = 0x80120000, V = 0x80130000, E = 0x80140000;
  for (s16 mode : {0, 1, 2, 3, 4, 5, 6}) {
    for (s16 placed : {(s16)-1, (s16)0}) {
      RaceState st;
      st.rider(R);
      st.w32(R + 1752, V);
      st.w32(R + 18712, E);
      st.w16(E + 100, (u16)placed);
      st.w16(V + 0, (u16)mode);
      st.w16(V + 8, 0xFFFF);
      st.w32(V + 36, 77);
      st.w32(V + 40, 0x80150000);
      st.w32(V + 400, 9);
      RaceMocks mk = mocks_for("sbc1_update_camera", st, {R, 0});
      mk.push_back({0x8007FF10, {0x1234}});
      if (mode != 5 || placed >= 0) {
        RaceRun r = race_diff<OmtMap>(entry_in(game_tables, "sbc1_update_camera")->fn,
                                      omt_entry("omt_update_camera")->fn, st, mk, {R, 0});
        EXPECT_EQ(r.v0, placed >= 0 ? 0u : 0xFFFFFFFFu) << mode;
        continue;
      }
      RaceRun r = omt_run("omt_update_camera", st, mk, {R, 0});
      EXPECT_EQ(r.v0, 0x1234u);
      expect_list(calls_of(r), (std::vector<std::string>{"8007ff10(80120000,0,0,0|0,0,0,0)",
                                                        "80030984(8013000c,0,0,0|0,0,0,0)"}));
      expect_list(writes_of(r), (std::vector<RfIo>{W(V + 400, 0), W(0x80150000, 0), W(V + 36, 77)}));
    }
  }
}

// The race start ends with the ghost set-up: 0 at a first start, 1 on a
// restart, -1 on a restart of a mirrored course. (Each run on its own
// layout: the ghost routine has no SBC1 address to be mocked by.)
TEST(OmtInitRace, EndsWithTheGhost) {
  constexpr u32 S = 0x80120000, R = 0x80130000, Q = 0x80140000;
  struct Case {
    u32 restart, mirror, ghost;
  } cases[] = {{0, 0, 0},          {0, 0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0, 1}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
               {1, 0, 1},          {1, 0xFFFFFFFFu, 0xFFFFFFFFu}};
  auto omt = [](u32 a) { return race_map_addr<OmtMap>(a, {}); };
  for (const Case &c : cases) {
    for (u16 kind : {0, 3}) {
      auto state = [&](auto at) {
        RaceState st;
        st.rider(R);
        st.w32(at(0x80090df0), R);
        st.w16(S + 20, kind);
        st.w32(at(0x80091028), Q);
        st.w32(at(0x8008c904), c.mirror);
        st.w32(at(0x8008fe28), 0x80150000);
        return st;
      };
      RaceState s1 = state([](u32 a) { return a; }), s2 = state(omt);
      const std::vector<u32> args = {S, 3, c.restart, 1};
      RaceMocks m1 = mocks_for("sbc1_initRace", s1, args), m2;
      for (const RaceMock &m : m1) m2.push_back({omt(m.addr), m.results});
      m2.push_back({0x8007fe9c});
      RaceRun a = race_run<race::Sbc1Map>(entry_in(game_tables, "sbc1_initRace")->fn, s1, m1, args);
      RaceRun b = race_run<race::Sbc1Map>(omt_entry("omt_initRace")->fn, s2, m2, args);
      // Any non-zero restart flag restarts: the start option is -1 whatever the first option.
      EXPECT_EQ(b.calls[call_index(b.calls, omt(0x8005B280))].a[2], c.restart ? 0xFFFFFFFFu : 0u) << "start option";
      std::vector<RfIo> want;
      for (RfIo w : writes_of(a)) {
        w.addr = omt(w.addr);
        if (w.size == 4) w.value = omt(w.value);
        want.push_back(w);
      }
      expect_list(writes_of(b), want);
      std::vector<RfCall> wc;
      for (RfCall k : a.calls) {
        k.addr = omt(k.addr);
        for (int i = 0; i < 4; i++) k.a[i] = omt(k.a[i]), k.stack[i] = omt(k.stack[i]);
        wc.push_back(k);
      }
      // Before the two queue clears, which find its argument left in a0.
      const size_t at = call_index(wc, 0x80016730);
      RfCall g = wc[at];
      g.addr = 0x8007fe9c;
      g.a[0] = c.ghost;
      g.a[1] = wc[at - 1].a[1], g.a[2] = wc[at - 1].a[2], g.a[3] = wc[at - 1].a[3];
      wc.insert(wc.begin() + (long)at, g);
      wc[at + 1].a[0] = wc[at + 2].a[0] = c.ghost;
      expect_list(strs(b.calls), strs(wc));
    }
  }
}

// The rider set-up: rider 5 rides board 12, rider 6 board 13 with the
// second model's parts, whatever board the caller gives; OMT keeps no board
// slot in its frame.
TEST(OmtInitRacers, SmallAndSecondModelRidersTakeTheirOwnBoards) {
  constexpr u32 ENT = 0x80120000, S = 0x80130000;
  struct Case {
    s32 n;  // the rider index argument (negative: the ones' complement)
    u32 board, track4;
  } cases[] = {{0, 3, 0}, {5, 12, 0}, {6, 13, 0xFFFFFFFFu}, {-6, 12, 0}, {-7, 13, 0xFFFFFFFFu}, {4, 3, 0}};
  for (const Case &c : cases) {
    RaceState st;
    st.w32(0x80091034, S);
    st.w16(S + 20, 2);
    RaceMocks mk = mocks_for("sbc1_initRacers", st, {ENT, 0, (u32)c.n, 3}, {{0x8001F270, 0x80140000}});
    Pair pr = run_pair("sbc1_initRacers", "omt_initRacers", st, mk, {ENT, 0, (u32)c.n, 3});
    std::vector<RfIo> want;
    const u32 keep = RF_SP - 1080 + 24 + 32 + 640 + 320 + 20;
    for (RfIo w : pr.sw) {
      if (w.addr == keep) continue;
      if (w.addr == ENT + 4) w.value = c.board;
      want.push_back(w);
    }
    expect_list(pr.ow, want);
    std::vector<RfCall> wc = pr.sc;
    for (size_t i = call_index(wc, 0x80064694); i < wc.size(); i++) wc[i].a[3] = c.track4;
    expect_list(strs(pr.oc), strs(wc));
  }
}

// The race initialisation: no score entries, the two extra text pointers,
// depth limit 18 for every kind, and the player's scale word (3/4 for rider 5).
TEST(OmtInitRaceSetup, DiffersFromSbc1sByItsOwnSteps) {
  constexpr u32 S = 0x80120000, R = 0x80130000, E = 0x80140000, SC = 0x80150000;
  struct Case {
    u32 kind;
    u8 rider;
    u32 sbc1_depth, scale;
  } cases[] = {{2, 5, 6, 3072}, {8, 0, 10, 4096}, {1, 6, 12, 4096}};
  for (const Case &c : cases) {
    RaceState st;
    st.rider(R);
    st.w32(0x80091034, S);
    st.w16(S + 0, c.rider);
    st.w16(S + 2, 4);
    st.w32(0x80090df0, R);
    st.w32(R + 18712, E);
    st.w8(E + 3, c.rider);
    st.w32(0x80090fec, SC);
    st.w32(0x80059150, 320);
    st.w32(0x80059158, 240);
    RaceMocks mk = mocks_for("sbc1_init_race", st, {c.kind, 0, 0, 0});
    Pair pr = run_pair("sbc1_init_race", "omt_init_race", st, mk, {c.kind, 0, 0, 0});
    std::vector<RfIo> want;
    for (RfIo w : pr.sw) {
      if (w.addr >= SC && w.addr < SC + 8 * 168) continue;  // the score entries
      if (w.addr == 0x8009c4fc) w.value = 0x80092070;
      if (w.addr == 0x8009c500) w.value = 0x80092078;
      if (w.addr == 0x8009c374) {
        EXPECT_EQ(w.value, c.sbc1_depth);
        w.value = 18;
      }
      if (w.addr == 0x8009b09c) want.push_back(W(0x80099d60, c.scale));  // before the last clears
      want.push_back(w);
    }
    expect_list(pr.ow, want);
    expect_list(strs(pr.oc), strs(pr.sc));
  }
}

// HUD-2's label 16 is OMT's own picture; the other seventeen are SBC1's.
TEST(OmtHud2, LabelSixteenIsOmtsOwn) {
  RaceState st;
  st.w32(0x80090020, 0x80120000);
  Pair pr = run_pair("sbc1_hud2_init", "omt_hud2_init", st, mocks_for("sbc1_hud2_init", st, {}), {});
  std::vector<RfCall> wc = pr.sc;
  ASSERT_EQ(wc.size(), 18u);
  EXPECT_EQ(wc[16].a[1], 330u);
  wc[16].a[1] = 320, wc[16].a[2] = 216, wc[16].a[3] = 992;
  expect_list(strs(pr.oc), strs(wc));
  expect_list(pr.ow, pr.sw);
}

// The first n arguments of each call, as address(a0,..).
std::vector<std::string> calls_n(const RaceRun &r, const std::vector<int> &n) {
  std::vector<std::string> v;
  for (size_t i = 0; i < r.calls.size(); i++) {
    const RfCall &c = r.calls[i];
    char b[128];
    int k = snprintf(b, sizeof b, "%08x(", c.addr);
    const int m = i < n.size() ? n[i] : 4;
    for (int j = 0; j < m; j++) k += snprintf(b + k, sizeof b - (size_t)k, j ? ",%x" : "%x", c.a[j]);
    snprintf(b + k, sizeof b - (size_t)k, ")");
    v.push_back(b);
  }
  return v;
}

// The rider's matrix scaled by its slot's scale word while its objects and
// shadow are sorted, then put back word for word.
TEST(OmtDrawObjects, ScalesTheRiderWhileItIsDrawn) {
  constexpr u32 R = 0x80120000, H = 0x80130000, L = 0x80140000, SP = RF_SP - 192;
  for (u32 slot : {0u, 1u}) {
    for (u32 scale : {3072u, 4096u}) {
      RaceState st;
      st.rider(R);
      st.w32(R + 484, L);
      st.w32(R + 488, 1);
      for (u32 i = 0; i < 8; i++) st.w32(R + 396 + 4 * i, i + 1);
      st.w32(L + 20, 1);
      st.w32(L + 8, 0x80150000);
      st.w32(L + 4, 0x80160000);
      st.w32(L + 0, 9);
      st.w32(H + 4, 0x80170000);
      st.w32(0x80093cb0, 2);
      st.w32(0x80099d60 + 4 * slot, scale);
      RaceMocks mk = {{0x80044D20}, {0x8002007C, {}, [](const RfCall &) { rf_wr32(R + 396, 0xAAAA); }},
                      {0x8005ea5c}, {0x8003053C}, {0x8002E6D0}, {0x80031414}, {0x80030268}, {0x80069f34}};
      RaceRun r = omt_run("omt_draw_objects", st, mk, {H, R, slot});
      EXPECT_EQ(calls_n(r, {3, 2, 1, 3, 1, 3, 2, 1, 3}),
                (std::vector<std::string>{"80044d20(801ffec0,0,10)", "8002007c(8012018c,801ffeb0)", "8005ea5c(80120000)",
                                          "8003053c(80160000,801ffe70,801ffe50)", "8002e6d0(801ffe50)",
                                          "80031414(80140000,80130000,5)", "80030268(80120188,801ffe50)",
                                          "8002e6d0(801ffe50)", "80069f34(80130000,80120000,5)"}));
      std::vector<RfIo> want;
      for (u32 i = 0; i < 8; i++) want.push_back(W(SP + 80 + 4 * i, i + 1));
      for (u32 i = 0; i < 3; i++) want.push_back(W(SP + 128 + 4 * i, scale));
      for (u32 i = 0; i < 4; i++) want.push_back(W(SP + 112 + 4 * i, i < 3 ? scale : 0));
      want.push_back(W(L, 0));
      want.push_back(W(H + 4, 0x80170010));
      want.push_back(W(H + 4, 0x80170000));
      for (u32 i = 0; i < 8; i++) want.push_back(W(R + 396 + 4 * i, i + 1));
      expect_list(writes_of(r), want);
      EXPECT_EQ(rf_rd32(R + 396), 1u);
      EXPECT_EQ(r.sp, RF_SP);
    }
  }
}

// The race allocation: a 72-byte frame, rider 6's model parts from the
// second table, the course colour of the race kind.
TEST(OmtAllocRace, RiderSixAndTheColourOfTheRaceKind) {
  constexpr u32 S = 0x80120000;
  struct Case {
    u16 rider, kind, course;
    std::vector<u32> blocks;  // heap_alloc's answers in turn
  } cases[] = {
      {6, 6, 1, {0x80130000, 0x80131000, 0x80132000, 0x80134000, 0x80136000}},
      {0, 2, 2, {0x80130000, 0x80131000, 0x80132000, 0x80134000, 0x80136000}},
      {5, 4, 0, {0x80130000, 0x80131000, 0x80132000, 0}},
      {6, 1, 1, {0x80130000, 0}},
  };
  for (const Case &c : cases) {
    RaceState st = race_alloc_state(S, c.rider, 0, c.kind, c.course);
    RaceMocks mk = mocks_for("sbc1_alloc_race", st, {}, {{0x8001F270, 0x80130000}});
    for (RaceMock &m : mk)
      if (m.addr == 0x8001F270) m.results = c.blocks;
    Pair pr = run_pair("sbc1_alloc_race", "omt_alloc_race", st, mk, {});
    // The frame is 8 bytes deeper; the colour index and its rows are the kind's.
    auto deeper = [](u32 a) { return a >= RF_SP - 64 && a < RF_SP ? a - 8 : a; };
    std::vector<RfIo> want;
    for (RfIo w : pr.sw) {
      w.addr = deeper(w.addr);
      if (w.addr == 0x8009b05c) w.value = c.kind;
      if (w.addr == RF_SP - 72 + 16) w.value = 50 + c.kind;  // the dome's fifth argument
      want.push_back(w);
    }
    expect_list(pr.ow, want);
    std::vector<RfCall> wc = pr.sc;
    bool after = false;  // a3 stays as the track-object call left it
    for (RfCall &k : wc) {
      for (u32 &a : k.a) a = deeper(a);
      if (k.addr == 0x80064694) after = true;
      if (after) k.a[3] = c.rider == 6 ? 0xFFFFFFFFu : 0;
      if (k.addr == 0x800779ac) {
        k.a[0] = 10 + c.kind, k.a[1] = 20 + c.kind, k.a[2] = 30 + c.kind, k.a[3] = 40 + c.kind;
        k.stack[0] = 50 + c.kind;
      }
    }
    expect_list(strs(pr.oc), strs(wc));
    EXPECT_EQ(pr.ov0, pr.sv0);
  }
}

// ---- The player control's landing voice ------------------------------------------------

constexpr u32 CR = 0x80100000u, CVIEW = 0x80140000u, CPAR = 0x80141000u, CVOICE = 0x80142000u,
              CSLOTS = 0x80143000u;

// A rider landing from a zone jump at speed 20000; the cases change the rest.
RaceState landing(s32 vz, s16 stance, s8 rider_no, u8 sound, u8 trick, s32 crash, s32 zone) {
  using namespace race;
  RaceState st;
  race_riding(st, CR, CVIEW, CPAR, CVOICE, CSLOTS);
  const u32 T = CR + rr::JUMP_CUR;
  st.w16(CR + pc::STAGE, 0);
  st.w16(CR + pc::PREV_STAGE, 1);
  st.w32(CR + zf::ZONE_JUMP, (u32)zone);
  st.w32(CR + pc::CRASH, (u32)crash);
  st.w16(CR + pc::STANCE, (u16)stance);
  st.w32(CR + pc::VEL_Z, (u32)vz);
  st.w32(CR + pc::VEL_X, 3);
  st.w8(CR + rr::RIDER_NO, (u8)rider_no);
  st.w8(CR + zf::SOUND, sound);
  st.w8(T + js::TRICK1, trick);
  return st;
}

TEST(OmtAirControl, ALandingThatScoredNothingPlaysTheVelocityAsAVoice) {
  struct Case {
    const char *what;
    s32 vz;
    s16 stance;
    s8 rider_no;
    u8 sound, trick;
    s32 crash, zone;
    bool voice;
  } cases[] = {
      {"nothing scored", 5, 1, 0, 100, 0, 0, -1, true},
      {"velocity 0", 0, 1, 0, 100, 0, 0, -1, true},
      {"velocity -1", -1, 1, 0, 100, 0, 0, -1, false},
      {"switched stance: the word before its negation", 7, 0, 0, 100, 0, 0, -1, true},
      {"a trick scored", 5, 1, 0, 100, 1, 0, -1, false},
      {"a crash", 5, 1, 0, 100, 0, 1, -1, false},
      {"no zone jump", 5, 1, 0, 100, 0, 0, 0, false},
      {"a computer rider", 5, 1, 1, 100, 0, 0, -1, false},
      {"not the player", 5, 1, -1, 100, 0, 0, -1, false},
      {"no sound", 5, 1, 0, 0, 0, 0, -1, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = landing(c.vz, c.stance, c.rider_no, c.sound, c.trick, c.crash, c.zone);
    RaceMocks mk = mocks_for("sbc1_playerAirControl", st, {CR, 0x11, 0x22});
    mk.push_back({0x80069284});  // the voice routine
    Pair pr = run_pair("sbc1_playerAirControl", "omt_playerAirControl", st, mk, {CR, 0x11, 0x22});
    expect_list(pr.ow, pr.sw);
    std::vector<RfCall> wc = pr.sc;
    if (c.voice) {
      const size_t at = call_index(wc, 0x800690e0) + 1;  // right after the jump's score
      RfCall v = wc[at - 1];
      v.addr = 0x80069020;
      v.a[0] = (u32)c.vz;
      v.ra = 0;
      wc.insert(wc.begin() + (long)at, v);
    }
    std::vector<std::string> got = strs(pr.oc), want = strs(wc);
    expect_list(got, want);
    // ratan2 sees the velocity negated in the switched stance.
    EXPECT_EQ(pr.oc[call_index(pr.oc, 0x80025630)].a[1], (u32)(c.stance == 0 ? -c.vz : c.vz));
  }
}

// The race data: OMT's file table is one word lower, the small rider's
// textures are never uploaded, each rider's board follows its own texture,
// and the second offset table (file +24) is relocated like the first.
TEST(OmtLoadRaceData, OmtsFilesAndUploads) {
  constexpr u32 F = 0x80120000, S = 0x80121000, E = 0x80122000, C = 0x80123000, A1 = 0x80124000,
                A2 = 0x80125000, SP = RF_SP - 184;
  struct Case {
    u16 r1, b1, t1, r2, b2, t2, kind;
    u32 second;  // file +24
    std::vector<std::string> calls;
  } cases[] = {
      {0, 3, 2, 5, 4, 1, 3, A2,
       {"8001f0b4(80128000,300,1ed,240|0)", "800298b8(0)", "8001f448(80128000)", "8008b394(80122000)",
        "8001ee44(80122018,300,1ef,200|0)", "800298b8(0)", "8001ee44(80122008,300,1f0,200|80)", "800298b8(0)",
        "8001f448(80122000)", "80064a20(0,0)", "8008b394(80126000)", "8008b394(80124000)", "8008b394(80125000)",
        "80091ab4(80124100)", "80091ab4(80125100)", "80091ab4(80125104)", "8008b394(80123000)",
        "8006f964(80127100,80127200)", "8002ee98(80127504)", "8003285c(8012750c,8009b0e0,0)", "8002ee98(80127404)",
        "8002ee98(80127308)", "8006316c()"}},
      {5, 2, 23, 1, 9, 0, 13, 0,
       {"8001f0b4(80128000,300,1ed,240|0)", "800298b8(0)", "8001f448(80128000)", "8008b394(80122000)",
        "8001ee44(80122010,300,1f6,200|40)", "800298b8(0)", "8001f448(80122000)", "80029b7c(801ffeb0,801f1e00)",
        "80029b7c(801ffeb0,801f2000)", "80064a20(0,0)", "8008b394(80126000)", "8008b394(80124000)",
        "80091ab4(80124100)", "8008b394(80123000)", "8006f964(80127100,80127200)", "8002ee98(80127504)",
        "8003285c(8012750c,8009b0e0,0)", "8002ee98(80127404)", "8006316c()"}},
  };
  (void)SP;
  for (const Case &c : cases) {
    RaceState st;
    st.w16(S + 0, c.r1), st.w16(S + 2, c.b1), st.w16(S + 8, c.t1);
    st.w16(S + 10, c.r2), st.w16(S + 12, c.b2), st.w16(S + 18, c.t2), st.w16(S + 20, c.kind);
    st.w32(F + 32, 0x80128000);
    st.w32(F + 28, E);
    st.w32(F + 16, 0x80126000);
    st.w32(F + 20, A1);
    st.w32(F + 24, c.second);
    st.w32(F + 12, C);
    for (u32 i = 0; i < 32; i++) st.w32(E + 4 * i, E + 4 * i);  // entry i: its own address
    st.w8(A1 + 3, 1);
    st.w32(A1 + 4, A1 + 0x100);
    st.w8(A2 + 3, 2);
    st.w32(A2 + 4, A2 + 0x100);
    st.w32(A2 + 8, A2 + 0x104);
    st.w32(C + 4, 0x80127000);
    st.w32(C + 8, 0x80127100);
    st.w32(C + 12, 0x80127200);
    st.w32(C + 16, 0x80127304);
    st.w32(C + 20, 0x80127400);
    st.w32(C + 24, 0x80127500);
    st.w32(C + 108, 0x80127600);
    RaceMocks mk;
    for (u32 a : {0x8001F0B4u, 0x800298B8u, 0x8001F448u, 0x8008b394u, 0x8001EE44u, 0x80029B7Cu, 0x80064a20u,
                  0x80091ab4u, 0x8006f964u, 0x8002EE98u, 0x8003285Cu, 0x8006316cu})
      mk.push_back({a});
    RaceRun r = omt_run("omt_load_race_data", st, mk, {F, S});
    std::vector<int> n;
    for (const RfCall &k : r.calls) {
      const u32 a = k.addr;
      n.push_back(a == 0x8006316c ? 0 : a == 0x800298b8 || a == 0x8001f448 || a == 0x8008b394 || a == 0x80091ab4 ||
                                                a == 0x8002ee98
                                            ? 1
                                        : a == 0x80029b7c || a == 0x80064a20 || a == 0x8006f964 ? 2
                                        : a == 0x8003285c                                        ? 3
                                                                                                 : 4);
    }
    std::vector<std::string> got = calls_n(r, n);
    for (size_t i = 0; i < r.calls.size(); i++)
      if (r.calls[i].addr == 0x8001f0b4 || r.calls[i].addr == 0x8001ee44) {
        got[i].pop_back();
        got[i] += '|';
        got[i] += [&] {
          char b[16];
          snprintf(b, sizeof b, "%x)", r.calls[i].stack[0]);
          return std::string(b);
        }();
      }
    expect_list(got, c.calls);
    EXPECT_EQ(rf_rd32(F + 32), 0u);
    EXPECT_EQ(rf_rd32(F + 28), 0u);
    EXPECT_EQ(rf_rd32(0x8009b0b8), A1);
    EXPECT_EQ(rf_rd32(0x8009b0bc), c.second);
    EXPECT_EQ(rf_rd32(0x8009b0d0), 0x80126000u);
    EXPECT_EQ(rf_rd32(0x8009b0d4), A1);
    EXPECT_EQ(rf_rd32(0x8009b140), c.kind == 3 ? 0x80127304u : 0u);
    EXPECT_EQ(rf_rd32(0x8009c33c), c.kind == 13 ? 0x80127600u : 0u);
    EXPECT_EQ(r.sp, RF_SP);
  }
}

}  // namespace
