// Race flow of the race engine: set-up and teardown, race start and the race
// frame, on hand-built guest state with the callees mocked; every routine
// also runs through the differential rig against the test map, extended
// with rows for the globals and routines the race flow reaches.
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
RaceMocks mocks_of(std::initializer_list<u32> addrs) {
  RaceMocks m;
  for (u32 a : addrs) m.push_back({a, {0}, {}});
  return m;
}
void set_results(RaceMocks &m, u32 addr, std::vector<u32> r) {
  for (RaceMock &x : m)
    if (x.addr == addr) x.results = std::move(r);
}
std::vector<u32> addrs(const RaceRun &r) {
  std::vector<u32> v;
  for (const RfCall &c : r.calls) v.push_back(c.addr);
  return v;
}
u32 rd(u32 a) { return rf_rd32(a); }

// Runs the routine through the rig, then once more for SBC1 alone so that
// guest memory afterwards is SBC1's layout for the caller's own checks.
RaceRun diff_run(void (*sbc1)(void), void (*other)(void), const RaceState &st, const RaceMocks &mk,
                 std::vector<u32> args) {
  race_diff<FlowMapRows>(sbc1, other, st, mk, args);
  return race_run<Sbc1Map>(sbc1, st, mk, args);
}
#define DIFF(name, st, mk, ...) diff_run(race::eng_##name<Sbc1>, race::eng_##name<FlowOv>, st, mk, __VA_ARGS__)

// ---- Set-up and teardown ---------------------------------------------------------

TEST(RaceFlowSetup, RelocationHappensOnceAndCountsAlways) {
  constexpr u32 F = 0x80160000u;
  RaceState st;
  st.w32(F, 0x02010000u);  // state 1, 2 entries
  st.w32(F + 4, 3);
  st.w32(F + 8, 5);
  RaceRun a = DIFF(reloc_table, st, RaceMocks{}, {F});
  EXPECT_EQ(a.v0, 2u);
  EXPECT_EQ(rd(F + 4), F + 12);
  EXPECT_EQ(rd(F + 8), F + 20);
  EXPECT_EQ(rf_rd8(F + 2), 0);
  // Again on the relocated file: unchanged, still the count.
  rf_args({F});
  race::eng_reloc_table<Sbc1>();
  EXPECT_EQ(P->cpu.r[2], 2u);
  EXPECT_EQ(rd(F + 4), F + 12);
  for (u8 state : {0, 255}) {
    RaceState s2;
    s2.w32(F, 0x01000000u | (u32)state << 16);
    s2.w32(F + 4, 7);
    race_run<Sbc1Map>(race::eng_reloc_table<Sbc1>, s2, {}, {F});
    EXPECT_EQ(rd(F + 4), 7u) << (int)state;
  }
  // Offset records: pending only while byte +1 is 2, then -2.
  RaceState s3;
  s3.w32(F, 0x00000200u);
  s3.w32(F + 4, 2);
  s3.w32(F + 8, 16);
  s3.w32(F + 12, 32);
  RaceRun b = DIFF(reloc_offsets, s3, RaceMocks{}, {F});
  EXPECT_EQ(b.v0, 0xFFFFFFFFu);
  EXPECT_EQ(rd(F + 8), F + 16);
  EXPECT_EQ(rf_rd8(F + 1), 0xFE);
  rf_args({F});
  race::eng_reloc_offsets<Sbc1>();
  EXPECT_EQ(P->cpu.r[2], 0u);
  EXPECT_EQ(rd(F + 8), F + 16);
}

TEST(RaceFlowSetup, AllocRaceStopsAtTheFirstMissingBlock) {
  struct Case {
    const char *what;
    std::vector<u32> heap;
    u32 v0;
    bool emitter, dome;
  };
  const Case cases[] = {
      {"all blocks", {R, VIEW, HEAP, HEAP + 0x3000, HEAP + 0x6000}, 0xFFFFFFFFu, true, true},
      {"no rider: block a still asked for", {0, VIEW}, 0, false, false},
      {"no block a", {R, 0}, 0, false, false},
      {"second table block missing", {R, VIEW, HEAP, 0}, 0, true, false},
      {"block b missing", {R, VIEW, HEAP, HEAP + 0x3000, 0}, 0, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, 6);
    st.w32(0x8008AAAC, 0x11223344u);
    st.w32(0x80057458, 0x00010002u);  // course 2
    st.w32(0x8008C6E0 + 16 + 4, 0x00302010u);
    st.w32(0x8008C760 + 8, 0xFFF60007u);
    RaceMocks mk = mocks_of({race::mainx::heap_alloc, 0x80079B14, 0x8007A5D8, 0x8006491C, 0x80078790});
    set_results(mk, race::mainx::heap_alloc, c.heap);
    set_results(mk, 0x80079B14, {0x80170000u});
    // The rig compares a routine's calls once mapped; the rider record's
    // size is no address, so the diff runs on a map of SBC1's record size
    // and the moved instance is checked to ask for its own.
    race_diff<SameSizeRows>(race::eng_alloc_race<Sbc1>, race::eng_alloc_race<SameSizeOv>, st, mk, {});
    EXPECT_EQ(race_run<FlowMapRows>(race::eng_alloc_race<FlowOv>, st, mk, {}).calls[0].a[0], FlowMapRows::rider_size);
    RaceRun r = race_run<Sbc1Map>(race::eng_alloc_race<Sbc1>, st, mk, {});
    EXPECT_EQ(r.v0, c.v0);
    size_t n_heap = 0;
    bool em = false, dome = false;
    for (const RfCall &k : r.calls) {
      if (k.addr == race::mainx::heap_alloc) n_heap++;
      if (k.addr == 0x80079B14) {
        em = true;
        EXPECT_EQ(k.a[0], 8u);
        EXPECT_EQ(k.a[1], r.sp - 64 + 24);  // kind 6: the colour copied to the frame
      }
      if (k.addr == 0x80078790) {
        dome = true;
        EXPECT_EQ(k.a[0], 0x10u);
        EXPECT_EQ(k.a[1], 0x20u);
        EXPECT_EQ(k.a[2], 0x30u);
        EXPECT_EQ(k.a[3], 7u);
        EXPECT_EQ(k.stack[0], 0xFFFFFFF6u);
      }
    }
    EXPECT_EQ(n_heap, c.heap.size());
    EXPECT_EQ(em, c.emitter);
    EXPECT_EQ(dome, c.dome);
    if (c.emitter) {
      EXPECT_EQ(rd(R + 18700), 0x80170000u);
      EXPECT_EQ(rd(R + 484 + 16), 0x8008EAE8u);
      EXPECT_EQ(rd(SP - 64 + 24), 0x11223344u);
    }
  }
}

TEST(RaceFlowSetup, LoadRaceDataUploadsRelocatesAndLinks) {
  struct Case {
    s16 tex, code_b, code_a, kind;
    std::vector<u32> board_entries;  // archive entries loaded as boards
    bool from_memory;
    u32 kind_model, kind_setup;
  };
  constexpr u32 ARC = 0x80160000u, COURSE = 0x80161000u, ANIM = 0x80162000u, MODELS = 0x80163000u;
  const Case cases[] = {
      {4, 3, 9, 9, {1}, false, 0x80168003u, 0},
      {23, 8, 0, 3, {2, 0}, true, 0, 0x80168003u},
      {1, -1, 2, 13, {0, 0}, false, 0x8016801Au, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tex);
    RaceState st;
    st.w16(ST + 8, (u16)c.tex);
    st.w16(ST + 18, 2);
    st.w16(ST + 2, (u16)c.code_b);
    st.w16(ST + 12, (u16)c.code_a);
    st.w16(ST + 20, (u16)c.kind);
    st.w16(ST + 0, 1);
    st.w16(0x80010CE4 + 2, 1);  // rider 1's textures are mirrored
    st.w32(LIST + 36, 0x80164000u);
    st.w32(LIST + 32, ARC);
    st.w32(LIST + 16, MODELS);
    st.w32(LIST + 20, ANIM);
    st.w32(LIST + 12, COURSE);
    for (u32 i = 0; i < 30; i++) {
      st.w32(ARC + 4 + 4 * i, 0x80165000u + i);
      st.w32(COURSE + 4 + 4 * i, 0x80168000u + i);
    }
    st.w32(ANIM, 0x02000000u);  // two offset records
    st.w32(ANIM + 4, 0x80169000u);
    st.w32(ANIM + 8, 0x8016A000u);
    RaceMocks mk = mocks_of({race::mainx::upload_image, race::mainx::DrawSync, race::mainx::heap_free, 0x80083DC0,
                             race::mainx::tim_load, race::mainx::LoadImage, 0x80064CA8, 0x8008A4E0, 0x800706D0,
                             race::mainx::GsMapModelingData, race::mainx::GsLinkObject4, 0x80063418});
    set_results(mk, 0x80063418, {0xFFFFFFFFu});
    RaceRun r = DIFF(loadRaceData, st, mk, {LIST, ST});
    std::vector<u32> tims;
    int loads = 0;
    for (const RfCall &k : r.calls) {
      if (k.addr == race::mainx::tim_load) tims.push_back(k.a[0] - 0x80165000u);
      if (k.addr == race::mainx::LoadImage) loads++;
      if (k.addr == 0x80064CA8) {
        EXPECT_EQ(k.a[0], 0xFFFFFFFFu);
        EXPECT_EQ(k.a[1], 0u);
      }
    }
    std::vector<u32> want = {(u32)(c.tex + 3), 5};
    for (u32 e : c.board_entries) want.push_back(e);
    EXPECT_EQ(tims, want);
    EXPECT_EQ(loads, c.from_memory ? 2 : 0);
    EXPECT_EQ(r.calls.back().addr, 0x80063418u);
    EXPECT_EQ(r.v0, 0xFFFFFFFFu);
    EXPECT_EQ(rd(LIST + 32), 0u);
    EXPECT_EQ(rd(LIST + 36), 0u);
    EXPECT_EQ(rd(0x8008FDC4), 0x80168005u);
    EXPECT_EQ(rd(0x8008FDCC), 0x8008FDD8u);
    EXPECT_EQ(rd(0x80091004), c.kind_model);
    EXPECT_EQ(rd(0x8008FE28), c.kind_setup);
  }
}

TEST(RaceFlowSetup, BlocksAllocateInTurnAndFreeOnlyBelowTheLimit) {
  RaceState st;
  st.w32(0x8008FDAC, 0x80160000u);
  st.w32(0x80160008u, 12);
  st.w32(0x8008FDB0, 0x80161000u);
  st.w16(0x80161004u, 7);
  RaceMocks mk = mocks_of({race::mainx::heap_alloc});
  set_results(mk, race::mainx::heap_alloc, {HEAP, 0});
  RaceRun r = DIFF(allocTrackBuffers, st, mk, {});
  EXPECT_EQ(r.v0, 0u);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0].a[0], 192u);
  EXPECT_EQ(r.calls[1].a[0], 560u);
  EXPECT_EQ(P->cpu.r[1], 0x80090000u);
  set_results(mk, race::mainx::heap_alloc, {0});
  EXPECT_EQ(DIFF(allocTrackBuffers, st, mk, {}).calls.size(), 1u);
  set_results(mk, race::mainx::heap_alloc, {HEAP, HEAP, 0});
  RaceRun b = DIFF(alloc_bufs_b, RaceState{}, mk, {});
  EXPECT_EQ(b.v0, 0u);
  EXPECT_EQ(b.calls.size(), 3u);
  set_results(mk, race::mainx::heap_alloc, {HEAP});
  EXPECT_EQ(DIFF(alloc_bufs_a, RaceState{}, mk, {}).v0, 0xFFFFFFFFu);

  for (u32 mode : {0u, 1u, 2u}) {
    RaceState f;
    f.w32(0x80057420, mode);
    f.w32(LIST + 4, 0x80150000u);
    f.w32(LIST + 8, 0x80140000u);
    f.w32(LIST + 12, 0x80150000u);  // at the limit: kept
    f.w32(LIST + 60, 0x80120000u);
    RaceRun k = DIFF(free_blocks, f, mocks_of({race::mainx::heap_free}), {LIST});
    EXPECT_EQ(k.calls.size(), mode <= 1 ? 2u : 0u) << mode;
  }
}

TEST(RaceFlowSetup, TeardownFreesEveryBlockInOrder) {
  RaceState st;
  st.rider(R);
  st.ptr(0x80090DF0, R);
  st.w32(R + 18700, 0x80170000u);
  st.w32(0x8008EA60, VIEW);
  st.w32(0x8008FD18, HEAP);
  st.w32(0x8008FD1C, HEAP + 0x3000);
  st.w32(0x8008FD38, HEAP + 0x6000);
  RaceRun r = DIFF(free_race, st, mocks_of({0x8007A660, race::mainx::heap_free, 0x800795A0}), {});
  ASSERT_EQ(r.calls.size(), 7u);
  const u32 want[] = {0x80170000u, VIEW, R, HEAP, HEAP + 0x3000, HEAP + 0x6000};
  for (int i = 0; i < 6; i++) EXPECT_EQ(r.calls[i].a[0], want[i]) << i;
  EXPECT_EQ(r.calls[0].addr, 0x8007A660u);
  EXPECT_EQ(r.calls[6].addr, 0x800795A0u);
  DIFF(free_track_bufs, RaceState{}, mocks_of({race::mainx::heap_free}), {});
  DIFF(free_bufs_b, RaceState{}, mocks_of({race::mainx::heap_free}), {});
  DIFF(free_ptr, RaceState{}, mocks_of({race::mainx::heap_free}), {HEAP});
}

// ---- Race start ---------------------------------------------------------------------

TEST(RaceFlowStart, CounterSaturatesAndFrameIntervalIgnoresOne) {
  struct Case {
    u32 before, value, mode, after;
  };
  const Case cases[] = {
      {0xFFFFFFFAu, 5, 1, 0xFFFFFFFAu}, {0xFFFFFFF9u, 5, 1, 0xFFFFFFFEu}, {7, 3, 0, 3}, {7, 3, 2, 7}, {0, 0, 1, 0},
  };
  for (const Case &c : cases) {
    RaceState st;
    st.w32(0x8008C7A0, c.before);
    RaceRun r = DIFF(counter, st, RaceMocks{}, {c.value, c.mode});
    EXPECT_EQ(r.v0, c.after) << std::hex << c.before;
  }
  for (s32 n : {0, 1, 3, -1}) {
    RaceState st;
    st.w32(0x8008EA5C, 2);
    DIFF(set_setting, st, RaceMocks{}, {(u32)n});
    EXPECT_EQ(rd(0x8008EA5C), n == 1 || n < 0 ? 2u : (u32)n) << n;
  }
  DIFF(nop, RaceState{}, RaceMocks{}, {1});
  RaceState st;
  DIFF(ringInit, st, RaceMocks{}, {0x8008FCF0, HEAP, 11});
  EXPECT_EQ(rd(0x8008FCF0 + 16), HEAP + 8188);
  EXPECT_EQ(rd(0x8008FCF0), 11u);
}

TEST(RaceFlowStart, PoolAllocFindsTheOneRoot) {
  constexpr u32 POOL = 0x80160000u, ENT = 0x80161000u, CO = 0x80162000u, PARENT = 0x80163000u;
  struct Case {
    std::vector<u32> parents;
    u32 status, root_index;  // root_index 9 = none
  };
  const Case cases[] = {
      {{PARENT, 0, PARENT}, 0, 1},
      {{0, 0, PARENT, 0}, 0x00030010u, 9},
      {{PARENT, PARENT}, 0x2, 9},
      {{}, 0x2, 9},
  };
  for (const Case &c : cases) {
    RaceState st;
    st.w32(POOL, ENT);
    st.w32(POOL + 4, (u32)c.parents.size());
    for (u32 i = 0; i < c.parents.size(); i++) {
      st.w32(ENT + 24 * i + 4, CO + 80 * i);
      st.w32(CO + 80 * i + 72, c.parents[i]);
      st.w32(CO + 80 * i + 28, 10);
    }
    RaceRun r = DIFF(poolAlloc, st, RaceMocks{}, {POOL, PARENT, 100, 36});
    EXPECT_EQ(rd(0x80090DCC), c.status);
    EXPECT_EQ(r.v0, c.root_index == 9 ? 0u : CO + 80 * c.root_index);
    if (c.root_index != 9) {
      EXPECT_EQ(rd(CO + 80 * c.root_index + 28), 146u);
    }
  }
}

TEST(RaceFlowStart, CourseSpecialsByKindAndMirror) {
  struct Case {
    s32 kind;
    u32 limit, tables, n0, n1;
  };
  const Case cases[] = {{0, 0x7FFF, 0, 0, 0}, {3, 512, 1, 2, 0}, {5, 512, 2, 5, 6}, {9, 0x7FFF, 1, 3, 0},
                        {15, 0x7FFF, 2, 4, 2}, {7, 512, 0, 0, 0}};
  for (const Case &c : cases) {
    RaceState st;
    for (u32 a = 0x8008CAE0; a < 0x8008CC98; a += 20) st.w32(a + 4, 100);
    RaceRun r = DIFF(setupCourseSpecials, st, RaceMocks{}, {(u32)c.kind, 0xFFFFFFFFu});
    (void)r;
    EXPECT_EQ(rd(0x8008FE80), c.limit);
    EXPECT_EQ(rd(0x8008FE84), c.tables);
    EXPECT_EQ(rd(0x8008FE90), c.n0);
    EXPECT_EQ(rd(0x8008FE94), c.n1);
    if (c.tables) {
      const u32 t = rd(0x8008FE88);
      for (u32 e = 0; e < c.n0; e++) EXPECT_EQ((s32)rd(t + 20 * e + 4), -100) << c.kind;
      if (c.tables == 1) {
        EXPECT_EQ(rd(t + 20 * c.n0 + 4), 100u);  // once, and only the entries in use
      }
    }
  }
}

TEST(RaceFlowStart, EntrantFromANegativeRiderNumber) {
  constexpr u32 ENT = 0x8008EA68u, MODEL = 0x80160000u;
  RaceState st;
  st.ptr(0x80091034, ST);
  st.w16(ST + 20, 2);
  st.w32(0x8008C908, 1);
  // T2[12][2] = 3000, T4[2] = 50, T3[12][2] = 9, T1[2] = 4
  st.w32(0x8008AED0 + 32 * 12 + 8, 3000);
  st.w16(0x8008B290 + 4, 50);
  st.w16(0x8008B150 + 16 * 12 + 4, 9);
  st.w16(0x8008AEB0 + 4, 4);
  st.w32(RF_SP + 16, 0);
  st.ptr(RF_SP + 20, 0x8008EAE8);
  st.ptr(RF_SP + 24, 0x8008EDE8);
  st.ptr(RF_SP + 28, 0x8008F7E8);
  RaceMocks mk = mocks_of({race::mainx::heap_alloc, race::mainx::heap_free, 0x8006524C, 0x8006491C});
  set_results(mk, race::mainx::heap_alloc, {MODEL});
  RaceRun r = DIFF(initRacers, st, mk, {ENT, 0, (u32)-3, 5});
  EXPECT_EQ(rf_rd8(ENT + 3), 2);
  EXPECT_EQ(rf_rd16(ENT + 88), 4);
  EXPECT_EQ(rf_rd8(ENT + 90), 3);
  EXPECT_EQ(rd(ENT + 84), 0x8008C818u + 32);
  EXPECT_EQ(rd(ENT + 104), 1500u);
  EXPECT_EQ(rf_rd16(ENT + 94), 9);
  EXPECT_EQ(rf_rd16(ENT + 92), 4);
  EXPECT_EQ((s16)rf_rd16(ENT + 100), -1);
  bool kind1 = false;
  for (const RfCall &k : r.calls)
    if (k.addr == 0x8006491C) kind1 = k.a[2] == 1 && k.a[0] == MODEL;
  EXPECT_TRUE(kind1);
  // No heap for the temporary model: the entrant is written, nothing is read through 0.
  set_results(mk, race::mainx::heap_alloc, {0});
  RaceRun z = race_run<Sbc1Map>(race::eng_initRacers<Sbc1>, st, mk, {ENT, 0, 2, 5});
  EXPECT_EQ(z.calls.size(), 2u);
  EXPECT_EQ(rf_rd8(ENT + 3), 2);
}

// The start orchestrator: the run record by start mode, then the fixed order.
TEST(RaceFlowStart, InitRaceSequenceAndRunRecordByMode) {
  const u32 seq[] = {0x800634C8, 0x80063510, 0x80089A10, 0x8007071C, 0x8005B280, 0x80065244, 0x8006A8F4,
                     0x80073D60, 0x80074848, 0x80075584, 0x80080348, 0x8007F4C8, race::mainx::sndq_clear,
                     race::mainx::cmdq_clear};
  for (u32 mode : {0u, 1u, 2u, 5u, 6u, 7u, 9u, 10u}) {
    SCOPED_TRACE(mode);
    RaceState st;
    st.rider(R);
    st.ptr(0x80090DF0, R);
    st.w16(ST + 20, 1);
    st.ptr(0x80091028, 0x80091100);
    st.w16(0x80091102, 1);
    RaceMocks mk = mocks_of({0x800748F0});
    for (u32 a : seq) mk.push_back({a, {0}, {}});
    RaceRun r = DIFF(initRace, st, mk, {ST, mode, 0, 0xFFFFFFFFu});
    const bool rec = mode >= 2 && mode <= 9 && mode != 6;
    std::vector<u32> want(std::begin(seq), std::end(seq));
    if (rec) want.insert(want.begin() + 3, 0x800748F0);
    EXPECT_EQ(addrs(r), want);
    EXPECT_EQ(rd(R + 3260), rec ? 0x52455355u : 0u);
    for (const RfCall &k : r.calls) {
      if (k.addr == 0x8005B280) {
        EXPECT_EQ(k.stack[0], mode == 6 ? 0u : 0xFFFFFFFFu);
      }
      if (k.addr == 0x8005B280) {
        EXPECT_EQ(k.a[2], 0u);  // no start option given, none on a first start
      }
      if (k.addr == 0x8006A8F4) {
        EXPECT_EQ(k.a[0], 0xFFFFFFFFu);
      }
    }
  }
}

TEST(RaceFlowStart, InitRaceBuildsTablesFadesAndScale) {
  for (auto [w, h] : {std::pair<u32, u32>{320, 240}, {512, 256}}) {
    RaceState st;
    st.rider(R);
    st.ptr(0x80090DF0, R);
    st.ptr(0x80091034, ST);
    st.w16(ST + 0, 1);
    st.w16(ST + 2, 6);
    st.ptr(0x80090FEC, 0x80160000);
    st.w32(0x80059150, w);
    st.w32(0x80059158, h);
    st.w32(0x8008C2D8, 2);
    st.w16(0x8008C2E0 + 120 + 6, 0xFF00);  // kind 2: entry 1's byte +1 negative
    st.w32(RF_SP + 16, 0xFFFFFFFFu);
    RaceMocks mk = mocks_of({0x8005BB54, 0x8005BBF4, 0x80063758, 0x8005BDC4, 0x80063C68, 0x8006418C, 0x8005F3A4,
                             race::mainx::GetTPage, race::mainx::SetDrawMode});
    RaceRun r = DIFF(init_race, st, mk, {2, 0, 0xFFFFFFFFu, 0});
    (void)r;
    EXPECT_EQ((s16)rf_rd16(0x8008FD4C + 8), -(s32)w / 2);
    EXPECT_EQ((s16)rf_rd16(0x8008FD5C + 10), -(s32)h / 2);
    EXPECT_EQ(rf_rd16(0x8008FD4C + 12), w);
    EXPECT_EQ(rf_rd8(0x8008FD4C + 7), 0x62);
    EXPECT_EQ(rd(0x8009103C), 6u);
    EXPECT_EQ(rf_rd16(0x80160000 + 168 + 12), 6);
    EXPECT_EQ(rf_rd16(0x8008EA08), 1024);
    EXPECT_EQ(rf_rd16(0x8008C2E0 + 120 + 4), 0xFFFF);
    EXPECT_EQ(rf_rd16(0x8008C2E0 + 120 + 10), 0);
    EXPECT_EQ(rd(0x800911C0), 0x8008AA98u);
    EXPECT_EQ(P->cpu.r[1], 0x80090000u);
  }
}

// The initialisation's inputs: the player's rider and settings (rider
// number g, statistics code 0x66), the score entries' default codes, race
// block a, both ordering-table blocks, the screen, the far scale's shift and
// the sign bytes of the kind's row.
constexpr u32 INIT_SCORES = 0x80160000u, INIT_BLOCK = 0x80161000u, INIT_OTA = 0x80162000u, INIT_OTB = 0x80163000u;
constexpr u8 INIT_SIGNS[10] = {0x80, 0x7F, 0, 0xFF, 1, 0xFE, 0x40, 0xC0, 0, 0x81};
RaceState init_race_inputs(u32 kind, s16 g, s32 w, s32 h, u8 shift) {
  RaceState st;
  st.rider(R);
  st.ptr(0x80090DF0, R);
  st.ptr(0x80091034, ST);
  st.w16(ST + 0, (u16)g);
  st.w16(ST + 2, 0x66);
  st.ptr(0x80090FEC, INIT_SCORES);
  for (u32 i = 0; i < 8; i++) st.w16(0x8008AA70 + 2 * i, (u16)(0x40 + i));
  st.ptr(0x8008EA60, INIT_BLOCK);
  st.ptr(0x8008FD18, INIT_OTA);
  st.ptr(0x8008FD1C, INIT_OTB);
  st.w32(0x80059150, (u32)w);
  st.w32(0x80059158, (u32)h);
  st.w8(0x8008C2D8, shift);
  for (u32 i = 0; i < 10; i++) st.w8(0x8008C2E0 + 60 * kind + 6 * i + 1, INIT_SIGNS[i]);
  return st;
}

// The initialisation's figures on each side: the scenery depth by race
// kind, the fades' halves truncated toward zero, each kind-row entry's sign
// byte, the player's score entry, the far scale's shift; every call with its
// arguments from the 80-byte frame.
TEST(RaceFlowStart, InitRaceFiguresAndEveryCall) {
  struct Case {
    u32 kind;
    s32 w, h;
    s16 g;
    u8 shift;
    u32 depth;
    u16 far;
  } cases[] = {{2, 321, 241, 7, 0, 6, 4096}, {8, 320, 240, 0, 12, 10, 1}, {1, 512, 256, 3, 13, 12, 0},
               {3, 1, 3, 7, 2, 12, 1024},     {7, 320, 240, 0, 0, 12, 4096}, {9, 320, 240, 0, 0, 12, 4096}};
  constexpr u32 SCORES = INIT_SCORES, RIDER = R, BLOCK = INIT_BLOCK, OTA = INIT_OTA, OTB = INIT_OTB;
  const u8 *signs = INIT_SIGNS;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    RaceState st = init_race_inputs(c.kind, c.g, c.w, c.h, c.shift);
    RaceMocks mk = mocks_of({0x8005BB54, 0x8005BBF4, 0x80063758, 0x8005BDC4, 0x80063C68, 0x8006418C, 0x8005F3A4,
                             race::mainx::SetDrawMode});
    mk.push_back({race::mainx::GetTPage, {0x12345, 0x6789A}});
    RaceRun r = race_run<Sbc1Map>(race::eng_init_race<Sbc1>, st, mk, {c.kind, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0xFFFFFFFFu});
    const u32 f = SP - 80;
    const std::vector<std::array<u32, 6>> want = {{0x8005BB54, 2, 0, 0},
                                                  {0x8005BBF4, 1, 2},
                                                  {0x80063758, 3, 0x8008FCF0, OTA, 11},
                                                  {0x80063758, 3, 0x8008FD04, OTB, 11},
                                                  {0x8005BDC4, 1, 0},
                                                  {0x80063C68, 4, 0x8008EA68, 0, (u32)(s32)c.g, 0x66},
                                                  {0x8006418C, 4, RIDER, BLOCK, 0xFFFFFFFFu, 6},
                                                  {0x8005F3A4, 4, RIDER, 0x8008EA68, 0, 0},
                                                  {race::mainx::GetTPage, 4, 0, 1, 0, 0},
                                                  {race::mainx::SetDrawMode, 4, 0x8008FD6C, 0, 0, 0x2345},
                                                  {race::mainx::GetTPage, 4, 0, 2, 0, 0},
                                                  {race::mainx::SetDrawMode, 4, 0x8008FD78, 0, 0, 0x789A}};
    race_expect_calls(r, want, f);
    if (r.calls.size() == want.size()) {
      const std::vector<u32> racers = {0xFFFFFFFFu, 0x8008EAE8, 0x8008EDE8, 0x8008F7E8};
      for (u32 k = 0; k < 4; k++) EXPECT_EQ(r.calls[5].stack[k], racers[k]) << k;
      EXPECT_EQ(r.calls[6].stack[0], 0u);
      EXPECT_EQ(r.calls[6].stack[1], 0xFFFFFFFFu) << "the record flag";
      EXPECT_EQ(r.calls[9].stack[0], 0u);
      EXPECT_EQ(r.calls[11].stack[0], 0u);
    }
    EXPECT_EQ(rd(0x8009103C), c.depth);
    for (u32 p = 0; p < 2; p++) {
      const u32 t = 0x8008FD4C + 16 * p;
      EXPECT_EQ((s16)rf_rd16(t + 8), -(c.w / 2)) << p;
      EXPECT_EQ((s16)rf_rd16(t + 10), -(c.h / 2)) << p;
      EXPECT_EQ(rf_rd16(t + 12), (u16)c.w);
      EXPECT_EQ(rf_rd16(t + 14), (u16)c.h);
    }
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd16(SCORES + 168 * i + 12), (s32)i == c.g ? 0x66u : 0x40u + i) << i;
    for (u32 i = 0; i < 10; i++)
      EXPECT_EQ(rf_rd16(0x8008C2E0 + 60 * c.kind + 6 * i + 4), signs[i] & 0x80 ? 0u : 0xFFFFu) << i;
    EXPECT_EQ(rd(0x8008FD40), 0x8008C2E0 + 60 * c.kind);
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd16(0x8008EA08 + 2 * i), c.far) << i;
  }
}

TEST(RaceFlowStart, RiderInitialiserAndModelSetUpRunThroughTheRig) {
  constexpr u32 ENT = 0x8008EA68u, MODEL = 0x80160000u, SEGS = 0x80161000u;
  RaceState st;
  st.rider(R);
  st.ptr(R + 1752, VIEW);
  st.ptr(0x80090DD0, SEGS);
  st.w16(ENT + 0, 1);
  st.w32(SEGS + 56 + 0, 1000);
  st.w32(SEGS + 56 + 8, 2000);
  st.w32(SEGS + 56 + 12, 0x0003FFFFu);
  st.w32(R + 1788, 6400);
  st.w16(ENT + 100, 0xFFFF);
  for (u32 snap : {40u, 128u, 216u, 304u})
    for (u32 off = 0; off < 88; off += 4) st.w32(R + snap + off, 0xDEAD0000u + off);
  RaceMocks mk = mocks_of({0x8006524C, 0x80063780, 0x80060054, 0x8005F7BC, 0x8007EB44, race::mainx::rsin,
                           race::mainx::rcos, 0x8007A5D8, 0x80069010, 0x80064050, 0x80063B04});
  set_results(mk, 0x8007EB44, {1024});
  set_results(mk, race::mainx::rsin, {4096});
  RaceRun r = DIFF(init_rider, st, mk, {R, ENT, 0xFFFFFFFFu, 0xFFFFFFFFu});
  (void)r;
  EXPECT_EQ(rf_rd16(R + 474), 1024);
  EXPECT_EQ((s32)rd(R + 18656), 64 * -100);
  EXPECT_EQ(rd(R + 18672), 6400u);
  EXPECT_EQ(rd(VIEW + 420), 1u);
  // The four snapshots as a reset leaves them (the placement, mocked, changes none).
  for (u32 snap : {40u, 128u, 216u, 304u}) {
    SCOPED_TRACE(snap);
    const u32 want[][2] = {{0, 0}, {4, 0}, {8, 2048}, {12, 0}, {20, 0x0002FFFFu}, {24, 0}, {76, 0}, {80, 0}, {84, 0}};
    for (auto [off, v] : want) EXPECT_EQ(rd(R + snap + off), v) << off;
  }
  // Model set-up and a segment's groups.
  RaceState m;
  m.w32(0x8008FDA0, 0x80162000u);
  for (u32 i = 0; i < 100; i++) m.w32(0x80162004u + 4 * i, 0x80163000u);
  m.w32(0x80163004u, 2);
  m.w32(0x80163008u, 0x80164000u);
  m.w32(0x80164004u, 5);
  RaceRun t = DIFF(initTrackObjects, m, mocks_of({0x80089944, 0x80064ACC}), {MODEL, 0, 0, 0});
  EXPECT_EQ(rd(MODEL + 440), 2u);
  EXPECT_EQ(rd(MODEL + 844), 5u);
  EXPECT_EQ(rd(MODEL + 32), 0x80163008u);
  EXPECT_EQ(t.calls[1].a[3], 136u);
  RaceState s;
  s.w32(MODEL + 28 + 4, 0x80165000u);
  s.w32(0x80165000u, 0x80166000u);
  s.w32(MODEL + 436 + 4, 2);
  s.w32(MODEL + 840 + 4, 7);
  RaceMocks sm = mocks_of({0x80089AB8, 0x80064B94});
  set_results(sm, 0x80089AB8, {0x80166010u, 0x80166020u});
  RaceRun g = DIFF(spawnSegment, s, sm, {MODEL, 0, 1, 136});
  ASSERT_EQ(g.calls.size(), 3u);
  EXPECT_EQ(g.calls[1].a[0], 8u);
  EXPECT_EQ(g.calls[1].a[1], 0x80166010u);
  EXPECT_EQ(rd(MODEL + 1264), 0u);
  EXPECT_EQ(rf_rd16(MODEL + 1260), 0);
}

TEST(RaceFlowStart, TrackModelConvertsObjectSlots) {
  constexpr u32 MODEL = 0x80160000u, SEGS = 0x80161000u, OBJS = 0x80162000u, COORDS = 0x80163000u;
  RaceState st;
  st.ptr(0x80090DEC, OBJS);
  st.ptr(0x80090FF0, COORDS);
  st.ptr(0x80091034, ST);
  st.w32(MODEL + 8, 3);
  st.w32(SEGS + 0, 11);
  st.w32(SEGS + 32, 2);
  st.w32(SEGS + 36, 0);
  st.w32(SEGS + 40, 3);
  st.w32(SEGS + 56 + 32, 0);  // a first slot of 0
  st.w32(0x8008C904, 0xFFFFFFFFu);
  RaceRun r = DIFF(buildTrackModel, st,
                   mocks_of({race::mainx::GsInitCoordinate2, race::mainx::GsMapModelingData, race::mainx::GsLinkObject4,
                             0x8006C35C, 0x80074894, 0x8007FA78}),
                   {MODEL, SEGS, 2});
  EXPECT_EQ(rd(SEGS + 32), OBJS + 16);
  EXPECT_EQ(rd(SEGS + 36), 0u);
  EXPECT_EQ(rd(SEGS + 40), OBJS + 32);
  EXPECT_EQ(rd(OBJS + 32 + 4), COORDS);
  EXPECT_EQ(rd(SEGS + 56 + 32), 0u);
  EXPECT_EQ(rd(COORDS + 24), 11u);
  EXPECT_EQ(rd(SEGS + 24), SEGS);
  int links = 0;
  for (const RfCall &k : r.calls) links += k.addr == race::mainx::GsLinkObject4;
  EXPECT_EQ(links, 3);
}

// ---- Every store and call of the rings, pools, track objects and specials ----------------

using Calls = std::vector<std::array<u32, 6>>;  // callee, argument count, a0..a3

TEST(RaceFlowStart, RingInitEveryStoreInOrder) {
  constexpr u32 H = 0x8008FCF0u;
  for (u32 len : {0u, 1u, 11u}) {
    SCOPED_TRACE(len);
    RaceRun r = race_run<Sbc1Map>(race::eng_ringInit<Sbc1>, RaceState{}, {}, {H, HEAP, len});
    const std::vector<RfIo> w = {W(H + 4, HEAP), W(H, len), W(H + 16, HEAP + (4u << len) - 4), W(H + 8, 0),
                                 W(H + 12, 0)};
    EXPECT_EQ(writes_of(r), w);
  }
}

TEST(RaceFlowStart, PoolAllocEveryStoreAndTheStatusBitsKept) {
  constexpr u32 POOL = 0x80160000u, ENT = 0x80161000u, CO = 0x80162000u, PARENT = 0x80163000u;
  constexpr u32 STATUS = 0x80090DCCu;
  struct Case {
    const char *what;
    std::vector<u32> parents;
    u32 count;
    s32 a, b;
    u32 root;    // 9: none
    u32 status;  // from 0x100; 0x100: not written
  } cases[] = {
      {"the one root, in the middle", {PARENT, 0, PARENT}, 3, 100, 36, 1, 0x100},
      {"the one root, last", {PARENT, PARENT, 0}, 3, -100, 36, 2, 0x100},
      {"a parentless entry past the count", {PARENT, 0, 0}, 2, 5, 5, 1, 0x100},
      {"two roots", {0, PARENT, 0}, 3, 1, 2, 9, 0x00020110},
      {"three roots", {0, 0, PARENT, 0}, 4, 1, 2, 9, 0x00030110},
      {"no root", {PARENT, PARENT}, 2, 1, 2, 9, 0x102},
      {"an empty pool", {0}, 0, 1, 2, 9, 0x102},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.w32(POOL, ENT);
    st.w32(POOL + 4, c.count);
    st.w32(STATUS, 0x100);
    for (u32 i = 0; i < c.parents.size(); i++) {
      st.w32(ENT + 24 * i + 4, CO + 80 * i);
      st.w32(CO + 80 * i + 72, c.parents[i]);
      st.w32(CO + 80 * i + 28, 10);
    }
    RaceRun r = race_run<Sbc1Map>(race::eng_poolAlloc<Sbc1>, st, {}, {POOL, PARENT, (u32)c.a, (u32)c.b});
    EXPECT_EQ(r.v0, c.root == 9 ? 0u : CO + 80 * c.root);
    std::vector<RfIo> w;
    for (u32 i = 0; i < c.count; i++)
      if (c.parents[i] == 0) {
        const u32 co = CO + 80 * i;
        for (RfIo x : {W(co + 72, PARENT), W(co, 0), W(co + 28, (u32)(10 + c.a + c.b))}) w.push_back(x);
        break;
      }
    if (c.status != 0x100) w.push_back(W(STATUS, c.status));
    EXPECT_EQ(writes_of(r), w);
  }
}

TEST(RaceFlowStart, SpawnSegmentEveryCallFromItsFrame) {
  constexpr u32 MODEL = 0x80160000u, LP = 0x80165000u, CMDS = 0x80166000u, PARENT = 0x80167000u;
  constexpr u32 ROOT = 0x80168000u, KEYS = 0x80169000u, PMD = 0x8016A000u;
  struct Case {
    const char *what;
    u32 count, root, y, height;
  } cases[] = {
      {"two groups and a root", 2, ROOT, 0xFFFF8001u, 0x8001},
      {"no groups", 0, ROOT, 0x00012345u, 0x2345},
      {"no root: height 0", 1, 0, 0x1111, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState s;
    s.w32(MODEL + 28 + 8, LP);  // animation 2
    s.w32(LP, CMDS);
    s.w32(MODEL + 436 + 8, c.count);
    s.w32(MODEL + 840 + 8, 7);
    s.w32(MODEL + 432, KEYS);
    s.w32(MODEL + 12, PMD);
    s.w32(ROOT + 28, c.y);
    RaceMocks sm = {{race::fn::anim_group, {CMDS + 0x10, CMDS + 0x20}}, {race::fn::poolAlloc, {c.root}}};
    RaceRun g = race_run<Sbc1Map>(race::eng_spawnSegment<Sbc1>, s, sm, {MODEL, PARENT, 2, 136, 0xFFFFFF00u});
    Calls want;
    for (u32 k = 0; k < c.count; k++) want.push_back({race::fn::anim_group, 4, 7 + k, CMDS + 0x10 * k, MODEL, KEYS});
    want.push_back({race::fn::poolAlloc, 4, MODEL, PARENT, 136, 0xFFFFFF00u});
    race_expect_calls(g, want, SP - 64);
    for (u32 k = 0; k < c.count; k++) {
      EXPECT_EQ(g.calls[k].stack[0], PMD) << k;
      EXPECT_EQ(g.calls[k].stack[1], 0u) << k;
    }
    const std::vector<RfIo> w = {W(MODEL + 1264, c.root), W(MODEL + 1260, c.height, 2)};
    EXPECT_EQ(writes_outside_stack(g.trace), w);
  }
}

TEST(RaceFlowStart, TrackObjectsEveryStoreByKindAndCourse) {
  constexpr u32 MODEL = 0x80160000u, SRC = 0x80162000u, REC = 0x80170000u, BLK = 0x80178000u, PARENT = 0x80167000u;
  constexpr u32 OBJ = 0x80180000u, COORD = 0x80181000u, PARAM = 0x80182000u;
  for (u32 kind : {0u, 1u, 2u})
    for (u32 pc : {0u, 1u}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + (pc ? " per course" : ""));
      RaceState m;
      m.w32(0x8008FDB8, 0x8017F000u);
      m.w32(0x8008FDC0, 0x8017F100u);
      m.w32(0x8008FDA0, SRC);
      m.w32(0x8008FDA4, SRC + 0x400);
      // Animation record k at REC + 16k: group count 1000 + k, first group 2000 + k.
      for (u32 k = 0; k < 100; k++) {
        m.w8(0x8008C89D + k, (u8)(k * 7 % 100));
        m.w32(SRC + 4 + 4 * k, REC + 16 * k);
        m.w32(SRC + 0x400 + 4 * k, REC + 16 * k);
        m.w32(REC + 16 * k + 4, 1000 + k);
        m.w32(REC + 16 * k + 8, BLK + 8 * k);
        m.w32(BLK + 8 * k + 4, 2000 + k);
      }
      m.w32(MODEL + 16, OBJ);
      m.w32(MODEL + 20, COORD);
      m.w32(MODEL + 24, PARAM);
      RaceRun t = race_run<Sbc1Map>(race::eng_initTrackObjects<Sbc1>, m, mocks_of({0x80089944, 0x80064ACC}),
                                    {MODEL, PARENT, kind, pc});
      const u32 d = kind == 0 ? 0x8017F000u : kind == 1 ? 0x8017F100u : 0;
      auto rec = [&](u32 i) { return pc ? i * 7 % 100 : i; };
      std::vector<RfIo> w;
      for (u32 i = 0; i < 100; i++) w.push_back(W(MODEL + 32 + 4 * i, REC + 16 * rec(i)));
      for (RfIo x : {W(MODEL + 1244, 0xFFFFFFFFu), W(MODEL + 1248, 0xFFFFFFFFu), W(MODEL + 1256, 1), W(MODEL + 12, d),
                     W(MODEL + 432, pc ? 0x8008C7FCu : 0x8008C7CCu), W(MODEL + 1252, 0)})
        w.push_back(x);
      for (u32 i = 0; i < 100; i++)
        for (RfIo x : {W(MODEL + 440 + 4 * i, 1000 + rec(i)), W(MODEL + 844 + 4 * i, 2000 + rec(i)),
                       W(MODEL + 32 + 4 * i, REC + 16 * rec(i) + 8)})
          w.push_back(x);
      EXPECT_EQ(writes_outside_stack(t.trace), w);
      const Calls want = {{0x80089944, 4, MODEL, OBJ, COORD, PARAM}, {0x80064ACC, 4, MODEL, PARENT, 1, pc ? 0u : 136u}};
      race_expect_calls(t, want, SP - 48);
      if (t.calls.size() == 2) {
        EXPECT_EQ(t.calls[0].stack[0], 32u);
        EXPECT_EQ(t.calls[0].stack[1], d);
        EXPECT_EQ(t.calls[1].stack[0], pc ? 100u : 120u);
      }
    }
}

TEST(RaceFlowStart, CourseSpecialsEveryStoreByKindAndMirror) {
  constexpr u32 CS = 0x8008FE80u, FIRST = 0x8008CAE0u, END = 0x8008CC98u;
  const u32 L[6] = {0x8008CAE0, 0x8008CB08, 0x8008CB6C, 0x8008CBE4, 0x8008CC20, 0x8008CC70};
  struct Case {
    s32 kind;
    u32 limit, tables, t0, n0, t1, n1;
  } cases[] = {{0, 0x7FFF, 0, 0, 0, 0, 0},     {3, 512, 1, L[0], 2, 0, 0}, {5, 512, 2, L[1], 5, L[2], 6},
               {9, 0x7FFF, 1, L[3], 3, 0, 0},  {15, 0x7FFF, 2, L[4], 4, L[5], 2},
               {2, 512, 0, 0, 0, 0, 0},        {4, 512, 0, 0, 0, 0, 0},    {14, 512, 0, 0, 0, 0, 0},
               {16, 512, 0, 0, 0, 0, 0},       {-1, 512, 0, 0, 0, 0, 0}};
  for (const Case &c : cases)
    for (u32 mirror : {0xFFFFFFFFu, 0u, 1u}) {
      SCOPED_TRACE("kind " + std::to_string(c.kind) + " mirror " + std::to_string(mirror));
      RaceState st;
      st.w32(CS + 8, 0x11);
      st.w32(CS + 12, 0x22);
      for (u32 a = FIRST; a < END; a += 20) st.w32(a + 4, 1000 + (a - FIRST) / 20);
      RaceRun r = race_run<Sbc1Map>(race::eng_setupCourseSpecials<Sbc1>, st, {}, {(u32)c.kind, mirror});
      std::vector<RfIo> w = {W(CS, c.limit), W(CS + 4, c.tables)};
      if (c.tables >= 1) w.push_back(W(CS + 8, c.t0));
      if (c.tables >= 2) w.push_back(W(CS + 12, c.t1));
      w.push_back(W(CS + 16, c.n0));
      w.push_back(W(CS + 20, c.n1));
      if (mirror == 0xFFFFFFFFu)
        for (auto [t, n] : {std::pair<u32, u32>{c.t0, c.n0}, {c.t1, c.n1}})
          for (u32 e = 0; e < n; e++) w.push_back(W(t + 20 * e + 4, (u32) - (s32)(1000 + (t - FIRST) / 20 + e)));
      EXPECT_EQ(writes_of(r), w);
    }
}

TEST(RaceFlowStart, TrackModelEveryCallAndStoreByMirror) {
  constexpr u32 MODEL = 0x80160000u, SEGS = 0x80161000u, OBJS = 0x80162000u, COORDS = 0x80163000u;
  constexpr u32 DATA = 0x80190000u;
  const u32 slots[2][6] = {{2, 0, 3, 0, 0, 1}, {0, 1, 0, 0, 0, 0}};
  for (u32 mirror : {0xFFFFFFFFu, 0u, 1u}) {
    SCOPED_TRACE(mirror);
    RaceState st;
    st.ptr(0x80090DEC, OBJS);
    st.ptr(0x80090FF0, COORDS);
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, 5);
    st.w32(0x8008FDA8, DATA);
    st.w32(0x8008C904, mirror);
    st.w32(MODEL + 8, 2);
    for (u32 j = 0; j < 2; j++) {
      const u32 s = SEGS + 56 * j;
      st.w32(s + 0, 10 + j);
      st.w32(s + 4, 20 + j);
      st.w32(s + 8, 30 + j);
      st.w32(s + 24, 0x100);
      st.w32(s + 28, 0x200);
      for (u32 k = 0; k < 6; k++) st.w32(s + 32 + 4 * k, slots[j][k]);
    }
    RaceMocks mk = mocks_of({race::mainx::GsInitCoordinate2, race::mainx::GsMapModelingData,
                             race::mainx::GsLinkObject4, 0x8006C35C, 0x80074894, 0x8007FA78});
    RaceRun r = race_run<Sbc1Map>(race::eng_buildTrackModel<Sbc1>, st, mk, {MODEL, SEGS, 2});
    const bool mir = mirror == 0xFFFFFFFFu;
    Calls want = {{race::mainx::GsInitCoordinate2, 2, 0, COORDS},
                  {race::mainx::GsInitCoordinate2, 2, 0, COORDS + 80},
                  {race::mainx::GsMapModelingData, 1, MODEL + 4},
                  {race::mainx::GsLinkObject4, 3, MODEL + 12, OBJS, 0},
                  {race::mainx::GsLinkObject4, 3, MODEL + 40, OBJS + 16, 0},
                  {0x8006C35C, 2, 5, mir ? 0xFFFFFFFFu : 0u}};
    if (mir) {
      want.push_back({0x80074894, 0});
      want.push_back({0x8007FA78, 1, DATA});
    }
    race_expect_calls(r, want, SP - 88);
    std::vector<RfIo> w;
    auto origin = [&](u32 j) {
      const u32 c = COORDS + 80 * j;
      for (RfIo x : {W(c + 24, 10 + j), W(c + 28, 20 + j), W(c + 32, 30 + j), W(c, 0)}) w.push_back(x);
    };
    for (u32 j = 0; j < 2; j++) {
      origin(j);
      w.push_back(W(SEGS + 56 * j + 24, 0x100 + SEGS + 56 * j));
      w.push_back(W(SEGS + 56 * j + 28, 0x200 + SEGS + 56 * j));
    }
    for (u32 j = 0; j < 2; j++)
      for (u32 k = 0; k < 6; k++) {
        const u32 m = slots[j][k], obj = OBJS + 16 * m - 16;
        if (!m) continue;
        for (RfIo x : {W(SEGS + 56 * j + 32 + 4 * k, obj), W(obj + 4, COORDS + 80 * j), W(obj, 0)}) w.push_back(x);
      }
    if (mir)
      for (u32 j = 0; j < 2; j++) origin(j);
    EXPECT_EQ(writes_outside_stack(r.trace), w);
  }
}

TEST(RaceFlowStart, RiderInitialiserEveryCallAndStoreByFlags) {
  constexpr u32 ENT = 0x8008EA68u, SEGS = 0x80161000u, PE = 0x80164000u, F = SP - 96, PP = F + 24;
  struct Case {
    const char *what;
    u32 reset, place;
    s16 stance, neighbours[3], place_no, e100, r62;
    u32 a, m;
    s32 heading;
  } cases[] = {
      {"race start", 0, 0, 0, {3, 5, 4}, 3, -1, 0, 0, 0, 0},
      {"race start, turned round", 0, 0, 42, {3, 5, 4}, 3, -1, 0, 0, 0, 2048},
      {"placed: the largest neighbour", 0, 0xFFFFFFFFu, 0, {3, 5, 4}, 3, -1, 0, 1024, 5, 1024},
      {"placed: the last neighbour largest", 0, 0xFFFFFFFFu, 0, {3, 4, 5}, 3, -1, 0, 1024, 5, 1024},
      {"placed: neighbours 0 and below", 0, 0xFFFFFFFFu, 0, {0, -2, -3}, 3, -1, 0, 1024, 0, 1024},
      {"placed: every neighbour negative", 0, 0xFFFFFFFFu, 0, {-3, -2, -5}, 3, -1, 0, 1024, 0xFFFFFFFFu, 1024},
      {"placed, turned round", 0, 0xFFFFFFFFu, 1, {3, 5, 4}, 3, -1, 0, 5000, 5, 5000 % 4096 - 2048},
      {"placed on the ground: no vertical speed", 0, 0xFFFFFFFFu, 0, {3, 5, 4}, 3, -1, 1, 1024, 5, 1024},
      {"reset and placed on the segment", 0xFFFFFFFFu, 0xFFFFFFFFu, 0, {3, 5, 4}, 3, -1, 0, 1024, 5, 1024},
      {"reset at the origin", 0xFFFFFFFFu, 0, 0, {3, 5, 4}, 3, -1, 0, 0, 0, 0},
      {"reset by kind, odd start place", 0xFFFFFFFFu, 0, 0, {3, 5, 4}, 3, 0, 0, 0, 0, 0},
      {"reset by kind, even start place", 0xFFFFFFFFu, 0, 0, {3, 5, 4}, 4, 0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(R + 1752, VIEW);
    st.ptr(R + 18700, PE);
    st.w16(R + 3148, (u16)c.stance);
    st.w16(R + 62, (u16)c.r62);
    st.w32(R + 1788, 6400);
    st.w32(R + 18660, 0x777);
    st.ptr(0x80090DD0, SEGS);
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, 3);
    st.w32(0x8008C904, 0xFFFFFFFFu);
    st.w16(ENT + 0, 1);
    st.w8(ENT + 3, 2);
    st.w32(ENT + 4, 0x1234);
    st.w32(ENT + 84, 0x8008C838u);
    st.w16(ENT + 88, (u16)c.place_no);
    st.w8(ENT + 90, 2);
    st.w8(ENT + 91, 128);
    st.w16(ENT + 100, (u16)c.e100);
    st.w32(SEGS + 56, 1000);
    st.w32(SEGS + 56 + 8, 2000);
    for (u32 i = 0; i < 3; i++) st.w16(SEGS + 56 + 12 + 2 * i, (u16)c.neighbours[i]);
    RaceMocks mk = mocks_of({0x80063780, 0x80060054, 0x8005F7BC, race::mainx::rsin, race::mainx::rcos, 0x8007A5D8,
                             0x80069010, 0x80064050, 0x80063B04});
    mk.push_back({0x8006524C, {7}});
    mk.push_back({0x8007EB44, {c.a}, [](const RfCall &k) {
                    rf_wr32(k.a[3] + 0, 1500);
                    rf_wr32(k.a[3] + 4, 77);
                    rf_wr32(k.a[3] + 8, (u32)-2500);
                  }});
    set_results(mk, race::mainx::rsin, {4096});
    set_results(mk, race::mainx::rcos, {(u32)-4096});
    RaceRun r = race_run<Sbc1Map>(race::eng_init_rider<Sbc1>, st, mk, {R, ENT, c.reset, c.place});
    const bool placed = c.place == 0xFFFFFFFFu, reset = c.reset == 0xFFFFFFFFu;
    Calls want = {{0x8006524C, 2, R + 1756, 0},
                  {0x80063780, 1, R},
                  {0x80060054, 4, VIEW, 0, 0, 0},
                  {0x8005F7BC, 3, R + 484, ENT, R + 3160}};
    if (placed) {
      want.push_back({0x8007EB44, 4, 2, 1, c.m, PP});
      want.push_back({race::mainx::rsin, 1, c.a});
      want.push_back({race::mainx::rcos, 1, c.a});
    }
    if (reset) {
      want.push_back({0x8007A5D8, 1, PE});
      if (c.e100 < 0) want.push_back({0x80069010, 4, R, 1, placed ? 500u : 0u, 0});
      else want.push_back({0x80063B04, 3, R, 3, c.place_no & 1 ? 0xFFFFFFFFu : 1u});
    }
    want.push_back({0x80064050, 2, R, (u32)(s32)c.stance});
    race_expect_calls(r, want, F);
    for (const RfCall &k : r.calls) {
      if (k.addr == 0x80060054) {
        EXPECT_EQ(k.stack[0], 0u);
        EXPECT_EQ(k.stack[1], 0u);
      }
      if (k.addr == 0x8007EB44) {
        EXPECT_EQ(k.stack[0], 0xFFFFu) << "the mirror's low half";
      }
      if (k.addr == 0x80069010) {
        EXPECT_EQ(k.stack[0], placed ? (u32)(s32)(s16)-4500 : 0u);
      }
    }
    std::vector<RfIo> w = {W(R + 18712, ENT),     W(R + 3120, 0x8008C838u), W(R + 18708, (u32)c.place_no, 2),
                           W(R + 18710, 2, 1),    W(R + 18711, 128, 1),     W(R + 1824, 0),
                           W(R + 1828, 0),        W(R + 1836, 0, 2),        W(R + 1756, 0x1234),
                           W(R + 1838, 7, 2),     W(VIEW + 6, 0, 2),        W(VIEW + 8, 0xFFFF, 2),
                           W(VIEW + 2, 0, 2),     W(VIEW + 4, 0, 2),        W(VIEW + 420, 1),
                           W(VIEW + 424, 0),      W(VIEW + 428, 0),         W(VIEW + 432, 0),
                           W(R + 1732, 1)};
    if (reset) {
      for (u32 sn : {304u, 40u, 128u, 216u})
        for (RfIo x : {W(R + sn, 0), W(R + sn + 4, 0), W(R + sn + 8, 2048), W(R + sn + 12, 0), W(R + sn + 20, 0xFFFF, 2),
                       W(R + sn + 22, 2, 2), W(R + sn + 24, 0), W(R + sn + 76, 0), W(R + sn + 80, 0), W(R + sn + 84, 0)})
          w.push_back(x);
      if (c.e100 < 0)
        for (u32 i = 0; i < 22; i++) w.push_back(W(R + 128 + 4 * i, i == 2 ? 2048 : i == 5 ? 0x0002FFFFu : 0));
    }
    const s32 speed = placed ? 6400 : 0;
    // Speed 6400 / 64 = 100 against sine 1.0 and cosine -1.0.
    const u32 vx = placed ? (u32)-6400 : 0, vz = placed ? 6400u : 0, vy = placed && c.r62 == 0 ? 0x777u : 0;
    for (RfIo x : {W(R + 474, (u32)(u16)c.heading, 2), W(R + 18672, (u32)speed), W(R + 18656, vx), W(R + 18660, vy),
                   W(R + 18664, vz), W(R + 18668, 0)})
      w.push_back(x);
    EXPECT_EQ(writes_outside_stack(r.trace), w);
  }
}

// The race initialisation's every store in order, with its widths, and every
// call with its arguments and stack words from the 80-byte frame: the race
// words, the score entries' boards, the entrant and rider, the kind row, both
// fade pairs, the text records, the per-race globals and the clears.
TEST(RaceFlowStart, InitRaceEveryStoreAndCallInOrder) {
  struct Case {
    const char *what;
    u32 kind;
    s32 w, h;
    s16 g;
    u8 shift;
    u32 riderflag, option, effect, recflag;
    u32 depth;
    u16 far;
  } cases[] = {
      {"kind 2, odd screen, last rider", 2, 321, 241, 7, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0xFFFFFFFFu, 6, 4096},
      {"kind 8, first rider", 8, 320, 240, 0, 12, 0, 0, 0, 0, 10, 1},
      {"kind 9, a wide option kept to 16 bits", 9, 1, 3, 3, 13, 0, 0x12345u, 0xFFFFFFFFu, 0xFFFFFFFFu, 12, 0},
      {"kind 7, a negative rider number", 7, 512, 256, -2, 11, 0xFFFFFFFFu, 0, 7, 0, 12, 2},
      {"kind 1", 1, 2, 2, 4, 31, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 12, 0},
  };
  constexpr u32 SCORES = INIT_SCORES, BLOCK = INIT_BLOCK, OTA = INIT_OTA, OTB = INIT_OTB;
  constexpr u32 ENT = 0x8008EA68u, F = SP - 80;
  const u8 *signs = INIT_SIGNS;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = init_race_inputs(c.kind, c.g, c.w, c.h, c.shift);
    const u32 row = 0x8008C2E0 + 60 * c.kind;
    RaceMocks mk = mocks_of({0x8005BB54, 0x8005BBF4, 0x80063758, 0x8005BDC4, 0x80063C68, 0x8006418C, 0x8005F3A4,
                             race::mainx::SetDrawMode});
    mk.push_back({race::mainx::GetTPage, {0x1234, 0x5678}});
    RaceRun r = race_run<Sbc1Map>(race::eng_init_race<Sbc1>, st, mk, {c.kind, c.riderflag, c.option, c.effect, c.recflag});
    const std::vector<Want> calls = {
        {0x8005BB54, {0, 0}},
        {0x8005BBF4, {2}},
        {0x80063758, {0x8008FCF0, OTA, 11}},
        {0x80063758, {0x8008FD04, OTB, 11}},
        {0x8005BDC4, {0}},
        {0x80063C68, {ENT, 0, (u32)(s32)c.g, 0x66, 0xFFFFFFFFu, 0x8008EAE8, 0x8008EDE8, 0x8008F7E8}},
        {0x8006418C, {R, BLOCK, c.riderflag, 6, 0, c.recflag}},
        {0x8005F3A4, {R, ENT, 0, 0}},
        {race::mainx::GetTPage, {0, 1, 0, 0}},
        {race::mainx::SetDrawMode, {0x8008FD6C, 0, 0, 0x1234, 0}},
        {race::mainx::GetTPage, {0, 2, 0, 0}},
        {race::mainx::SetDrawMode, {0x8008FD78, 0, 0, 0x5678, 0}},
    };
    expect_calls(r.calls, calls);
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, F) << std::hex << k.addr;
    std::vector<RfIo> w = {W(0x8008EA54, 0), W(0x8008EA58, 0xFFFFFFFFu), W(0x8008C2DC, 0)};
    for (u32 i = 0; i < 8; i++) w.push_back(W(SCORES + 168 * i + 12, (s32)i == c.g ? 0x66u : 0x40u + i, 2));
    for (RfIo x : {W(F + 16, 0xFFFFFFFFu), W(F + 20, 0x8008EAE8), W(F + 24, 0x8008EDE8), W(F + 28, 0x8008F7E8),
                   W(ENT + 91, 128, 1), W(0x8008EA64, BLOCK), W(F + 16, 0), W(F + 20, c.recflag), W(0x8008FD40, row)})
      w.push_back(x);
    for (u32 i = 0; i < 10; i++) w.push_back(W(row + 6 * i + 4, signs[i] & 0x80 ? 0u : 0xFFFFu, 2));
    w.push_back(W(0x8008FD44, 0xFFFFFFFFu));
    const u32 flags[2] = {0x80091068, 0x80091030};
    for (u32 p = 0; p < 2; p++) {
      const u32 t = 0x8008FD4C + 16 * p;
      for (RfIo x : {W(flags[p], 0, 1), W(t + 3, 3, 1), W(t + 4, 0, 1), W(t + 5, 0, 1), W(t + 6, 0, 1),
                     W(t + 7, 0x62, 1), W(t + 8, (u16)-(c.w / 2), 2), W(t + 10, (u16)-(c.h / 2), 2),
                     W(t + 12, (u16)c.w, 2), W(t + 14, (u16)c.h, 2), W(F + 16, 0)})
        w.push_back(x);
    }
    for (RfIo x : {W(0x800911B8, 0), W(0x800911BC, 0), W(0x800911C0, 0x8008AA98), W(0x800911C4, 0),
                   W(0x800911C8, 0), W(0x800911CC, 0x8008AAA4), W(0x8008FD3C, c.option & 0xFFFF, 2),
                   W(0x8008FD84, c.effect), W(0x8009103C, c.depth), W(0x8008EA00, 0x10001000u),
                   W(0x8008EA04, 4096, 2)})
      w.push_back(x);
    for (u32 i = 0; i < 3; i++) w.push_back(W(0x8008EA08 + 2 * i, c.far, 2));
    for (u32 i = 0; i < 20; i += 4) w.push_back(W(0x8008FD88 + i, 0));
    EXPECT_EQ(writes_of(r), w);
    EXPECT_EQ(r.r[1], 0x80090000u);
    EXPECT_EQ(r.sp, SP);
  }
}

// The race start's every store and call on each side of its start modes,
// race kinds 3 and 4, the restart and the three switches: the name tag, the
// record flag on the initialisation's stack, the view flag and the kind
// set-up's done flag; all calls from the 88-byte frame.
TEST(RaceFlowStart, InitRaceStartEveryStoreAndCallByMode) {
  constexpr u32 OPTS = 0x80091100u, KS = 0x80170000u, F = SP - 88;
  constexpr s16 G = 5;
  struct Case {
    const char *what;
    u32 mode, restart;
    u16 kind, flag, opt0, shadows;
    u32 word, done, mirror, effect;
  } cases[] = {
      {"mode 1, kind 3 set up", 1, 0, 3, 0, 0, 0, KS, 0x0001FFFEu, 0xFFFFFFFFu, 0},
      {"mode 2, kind 4 set up, restart", 2, 0xFFFFFFFFu, 4, 0x8000, 0, 1, KS, 0, 0, 1},
      {"mode 5, kind 3 without a word", 5, 0, 3, 1, 0x8000, 0xFFFF, 0, 7, 0x0000ABCDu, 0xFFFFFFFFu},
      {"mode 6, kind 2", 6, 0xFFFFFFFFu, 2, 0, 1, 0, KS, 0, 0xFFFFFFFFu, 0},
      {"mode 7, kind 5", 7, 0, 5, 0, 0, 0, KS, 0, 0x12340001u, 0},
      {"mode 9, kind 4 set up", 9, 0, 4, 2, 1, 0, KS, 0x7FFF, 0, 3},
      {"mode 10, kind 0", 10, 0, 0, 0, 0, 2, KS, 0, 0, 0},
      {"mode 3, kind 0, restart 1", 3, 1, 0, 0, 0, 0, KS, 0, 0, 0},
      {"mode 8, kind 1, restart 0x80000000", 8, 0x80000000u, 1, 0, 0, 0, KS, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(0x80090DF0, R);
    st.w16(ST + 0, (u16)G);
    st.w16(ST + 20, c.kind);
    // The neighbours' flags set, so that only the player's entry decides.
    st.w16(0x80010CE4 + 2 * (G - 1), 1);
    st.w16(0x80010CE4 + 2 * G, c.flag);
    st.w16(0x80010CE4 + 2 * (G + 1), 1);
    st.ptr(0x80091028, OPTS);
    st.w16(OPTS + 0, c.opt0);
    st.w16(OPTS + 2, c.shadows);
    st.w32(0x8008FE28, c.word);
    st.w32(0x8008C898, c.done);
    st.w32(0x8008C904, c.mirror);
    st.w16(0x80090DF4, 0x5555);
    const u32 seq[] = {0x800634C8, 0x80063510, 0x80089A10, 0x800748F0, 0x8007071C, 0x8005B280, 0x80065244,
                       0x8006A8F4, 0x80073D60, 0x80074848, 0x80075584, 0x80080348, 0x800804C0, 0x8007F4C8,
                       race::mainx::sndq_clear, race::mainx::cmdq_clear};
    RaceMocks mk;
    for (u32 a : seq) mk.push_back({a, {0}, {}});
    RaceRun r = race_run<Sbc1Map>(race::eng_initRace<Sbc1>, st, mk, {ST, c.mode, c.restart, c.effect});
    const bool rec = c.mode >= 2 && c.mode <= 9 && c.mode != 6;
    const bool setup = (c.kind == 3 || c.kind == 4) && c.word != 0;
    const u32 recflag = c.mode == 6 ? 0 : 0xFFFFFFFFu;
    const u32 option = c.restart != 0 || c.opt0 != 0 ? 0xFFFFFFFFu : 0;
    const u32 low = c.mirror & 0xFFFF;
    std::vector<Want> calls = {{0x800634C8, {c.kind}}, {0x80063510, {c.kind}},
                               {0x80089A10, {0x80090FB0, 0x80090FC0, 0x80090FD0}}};
    if (rec) calls.push_back({0x800748F0, {R, ST}});
    for (const Want &x : std::vector<Want>{{0x8007071C, {}},
                                           {0x8005B280, {c.kind, c.flag ? 0xFFFFFFFFu : 0, option, c.effect, recflag}},
                                           {0x80065244, {c.restart}},
                                           {0x8006A8F4, {c.shadows ? 0xFFFFFFFFu : 0}},
                                           {0x80073D60, {}},
                                           {0x80074848, {c.kind}},
                                           {0x80075584, {}},
                                           {0x80080348, {0}}})
      calls.push_back(x);
    if (setup) calls.push_back({0x800804C0, {c.word, c.kind, (u32)(s32)(s16)(c.done & 0xFFFF), low}});
    for (const Want &x : std::vector<Want>{{0x8007F4C8, {low}}, {race::mainx::sndq_clear, {}},
                                           {race::mainx::cmdq_clear, {}}})
      calls.push_back(x);
    expect_calls(r.calls, calls);
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, F) << std::hex << k.addr;
    std::vector<RfIo> w;
    if (rec)
      for (u32 i = 0; i < 4; i++) w.push_back(W(R + 3260 + i, (u8)"USER"[i], 1));
    w.push_back(W(F + 16, recflag));
    w.push_back(W(0x80090DF4, 0, 2));
    if (setup) w.push_back(W(0x8008C898, 1));
    EXPECT_EQ(writes_of(r), w);
    EXPECT_EQ(r.sp, SP);
  }
}

// ---- The race frame -------------------------------------------------------------------

TEST(RaceFlowFrame, PadsFadeAndViews) {
  RaceMocks mk = mocks_of({race::mlib::ReadPads});
  set_results(mk, race::mlib::ReadPads, {0x00010040u, 0x1000u});
  RaceRun r = DIFF(pads_read, RaceState{}, mk, {});
  EXPECT_EQ(r.v0, 0x10000040u);
  EXPECT_EQ(rd(0x8008FFD0), 0x10000040u);
  EXPECT_EQ(rd(0x80091184), 0xFFFFFFFFu);
  EXPECT_EQ(rd(0x80091188), 0u);
  DIFF(pads_clear, RaceState{}, RaceMocks{}, {});
  EXPECT_EQ(DIFF(pads_hook, RaceState{}, RaceMocks{}, {5}).v0, 0u);

  constexpr u32 OT = 0x80160000u, ENTRIES = 0x80161000u, PK = 0x80170000u;
  for (u32 level : {0x100u, 255u}) {
    RaceState st;
    st.ptr(OT + 4, ENTRIES);
    st.w32(ENTRIES + 12, 0x00ABCDEFu);
    st.w32(0x80058E0C, PK);
    st.w32(0x8008FD4C, 0x03000000u);
    st.w32(0x8008FD4C + 4, 0x62000000u);
    RaceRun f = DIFF(draw_fade, st, mocks_of({0x80089714}), {OT, level});
    if (level == 0x100) {
      EXPECT_TRUE(f.calls.empty());
      EXPECT_EQ(rd(0x80058E0C), PK);
    } else {
      EXPECT_EQ(rd(PK + 4), 0x62FFFFFFu);
      EXPECT_EQ(rd(PK), 0x03ABCDEFu);
      EXPECT_EQ(rd(ENTRIES + 12), PK & 0xFFFFFFu);
      EXPECT_EQ(rd(0x80058E0C), PK + 16);
      ASSERT_EQ(f.calls.size(), 1u);
      EXPECT_EQ(f.calls[0].a[0], ENTRIES + 12);
    }
  }
  struct V {
    u32 layout;
    u16 ox, oy, w0, h0, v1[4];
  };
  const V views[] = {{2, 160, 60, 320, 120, {0, 120, 320, 120}},
                     {1, 80, 120, 160, 240, {160, 0, 160, 240}},
                     {0, 160, 120, 320, 240, {9, 9, 9, 9}}};
  for (const V &v : views) {
    RaceState st;
    st.w32(0x80059150, 320);
    st.w32(0x80059158, 240);
    st.w32(0x8008FD20 + 4, 0x00050005u);
    for (u32 i = 0; i < 4; i++) st.w16(0x8008FD20 + 12 + 2 * i, 9);
    DIFF(set_views, st, RaceMocks{}, {v.layout});
    EXPECT_EQ(rf_rd16(0x8008FD20), v.ox);
    EXPECT_EQ(rf_rd16(0x8008FD22), v.oy);
    EXPECT_EQ(rd(0x8008FD24), 0u);
    EXPECT_EQ(rf_rd16(0x8008FD28), v.w0);
    EXPECT_EQ(rf_rd16(0x8008FD2A), v.h0);
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(rf_rd16(0x8008FD2C + 2 * i), v.v1[i]) << v.layout;
  }
  RaceState sv;
  sv.w32(0x80059150, 320);
  sv.w32(0x80059158, 240);
  RaceMocks vm = mocks_of({race::mainx::ReadGeomOffset, race::mlib::ReadGeomScreen, race::mlib::clip_setup});
  vm[0].action = [](const RfCall &c) {
    rf_wr32(c.a[0], 200);
    rf_wr32(c.a[1], 130);
  };
  set_results(vm, race::mlib::ReadGeomScreen, {512});
  RaceRun sr = DIFF(set_view, sv, vm, {100, 400});
  EXPECT_EQ(rd(0x80090DFC), 40u);
  EXPECT_EQ(rd(0x80090E08), 250u);
  EXPECT_EQ(sr.calls[2].a[3], 512u);
  EXPECT_EQ(sr.calls[2].stack[1], 32767u);
}

// The frame loop: open, then close with or without the sky.
TEST(RaceFlowFrame, BeginAndEndFrameSequence) {
  RaceState st;
  st.rider(R);
  st.ptr(0x80090DF0, R);
  st.w32(0x8008FD2C + 4, 0x80180000u);
  st.w32(0x8008FD04 + 4, 0x80181000u);
  RaceMocks bm = mocks_of({race::mlib::GsGetActiveBuff, race::mlib::GsSetWorkBase, race::mlib::ClearOTagR});
  set_results(bm, race::mlib::GsGetActiveBuff, {1});
  RaceRun b = DIFF(begin_frame, st, bm, {});
  EXPECT_EQ(rd(0x80090FE4), 0x8008FD04u);
  EXPECT_EQ(b.calls[1].a[0], 0x80180000u);
  EXPECT_EQ(b.calls[2].a[0], 0x80181000u);
  EXPECT_EQ(b.calls[2].a[1], 2048u);

  for (u32 sky : {0xFFFFFFFFu, 0u}) {
    for (u32 p : {0u, 1u}) {
      RaceState e = st;
      e.ptr(0x80090FE4, 0x8008FD04);
      e.w16(0x8008FD48, 1);
      e.w32(0x8008C6E0 + 8, 0x00332211u);
      e.w32(0x8008EA5C, 2);
      RaceMocks em = mocks_of({0x8005EBEC, 0x8005D6A4, 0x80080218, race::mainx::vsync_wait, race::mlib::ResetGraph,
                               race::mlib::GsSwapDispBuff, race::mlib::GsSetOffset, race::mlib::GsSetClip,
                               race::mlib::GsSortClear, 0x8005DAC8, race::mlib::DrawOTag, race::mlib::sndq_update,
                               race::mlib::cmdq_process});
      set_results(em, 0x8005D6A4, {sky});
      RaceRun r = DIFF(end_frame, e, em, {0, p, 0});
      std::vector<u32> want = {0x8005EBEC, 0x8005D6A4};
      if (p == 0) want.push_back(0x80080218);
      for (u32 a : {race::mainx::vsync_wait, race::mlib::ResetGraph, race::mlib::GsSwapDispBuff,
                    race::mlib::GsSetOffset, race::mlib::GsSetClip})
        want.push_back(a);
      want.push_back(sky ? race::mlib::GsSortClear : 0x8005DAC8u);
      for (u32 a : {race::mlib::DrawOTag, race::mlib::sndq_update, race::mlib::cmdq_process}) want.push_back(a);
      EXPECT_EQ(addrs(r), want);
      for (const RfCall &k : r.calls) {
        if (k.addr == race::mlib::GsSortClear) {
          EXPECT_EQ(k.a[2], 0x33u);
        }
        if (k.addr == race::mlib::DrawOTag) {
          EXPECT_EQ(k.a[0], 0x80181000u + 8188);
        }
        if (k.addr == race::mainx::vsync_wait) {
          EXPECT_EQ(k.a[0], 2u);
        }
      }
    }
  }
}

TEST(RaceFlowFrame, PlayerViewCameraChoiceAndObjects) {
  struct Case {
    const char *what;
    u32 p, q;
    s16 mode, view8;
    s32 k;
    s16 r18686;
    bool next_camera, objects;
    u32 update_arg;
  };
  const Case cases[] = {
      {"phases differ: no choice", 0, 1, 1, 0, 0, 1, false, true, 0xFFFFFFFFu},
      {"forced camera in mode 1", 0, 0, 1, 0, 0, 1, true, true, 0},
      {"mode 1, view +8 negative: rider hidden", 2, 2, 1, -1, 0, 0, false, false, 0},
      {"unless +18686 is 3", 2, 2, 2, -1, 0, 3, false, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    constexpr u32 ENT = 0x80160000u;
    RaceState st;
    st.rider(R);
    st.ptr(0x80090DF0, R);
    st.ptr(R + 1752, VIEW);
    st.ptr(R + 18712, ENT);
    st.ptr(0x80091034, ST);
    st.w16(ENT + 100, 0xFFFF);
    st.w16(VIEW + 0, (u16)c.mode);
    st.w16(VIEW + 8, (u16)c.view8);
    st.w32(R + 1848, (u32)c.k);
    st.w16(R + 18686, (u16)c.r18686);
    st.w32(R + 3260, 0x52455355u);
    st.w32(R + 132, 50);
    st.w32(R + 220, 20);
    st.w32(0x8008FD84, 1);
    st.w32(RF_SP + 16, 0);
    RaceMocks mk = mocks_of({0x8005EA98, 0x80060174, 0x800601E0, 0x80061694, 0x8005DC2C,
                             race::mlib::GsScaleScreen, 0x8005DB88, 0x800789BC, 0x80079694, 0x8007A058, 0x8005E448,
                             0x8005E6D0});
    set_results(mk, 0x8005DB88, {0xFFFFFFFFu});
    RaceRun r = DIFF(draw_player_view, st, mk, {0, 0, c.p, c.q});
    bool next = false, objs = false;
    for (const RfCall &k : r.calls) {
      next |= k.addr == 0x80060174;
      objs |= k.addr == 0x8005E448;
      if (k.addr == 0x80061694) {
        EXPECT_EQ(k.a[1], c.update_arg);
      }
      if (k.addr == 0x80079694) {
        EXPECT_EQ(k.a[1], 30u);
      }
    }
    EXPECT_EQ(next, c.next_camera);
    EXPECT_EQ(objs, c.objects);
    EXPECT_EQ(r.v0, 0xFFFFFFFFu);
    EXPECT_EQ(r.calls.back().addr, 0x8005E6D0u);
  }
}

// ---- Scenery, track sprites and shadows --------------------------------------------

TEST(RaceFlowScenery, ScreenSizeAndPlaneTests) {
  struct Tri {
    s16 x[3], y[3];
    u32 want;
  };
  const Tri tris[] = {
      {{0, 1023, 0}, {0, 0, 511}, 0xFFFFFFFFu},  {{0, 1024, 0}, {0, 0, 10}, 0},
      {{0, 10, 0}, {0, 0, 512}, 0},              {{-600, 423, 0}, {-300, 211, 0}, 0xFFFFFFFFu},
      {{-32768, 0, 0}, {0, 0, 0}, 0xFFFFFFFFu},  // the 16-bit spread wraps negative
  };
  constexpr u32 A = 0x80160000u;
  for (const Tri &t : tris) {
    RaceState st;
    for (u32 i = 0; i < 3; i++) st.w32(A + 4 * i, (u16)t.x[i] | (u32)(u16)t.y[i] << 16);
    EXPECT_EQ(DIFF(points_close, st, RaceMocks{}, {A, A + 4, A + 8}).v0, t.want) << t.x[1] << "," << t.y[2];
  }
  struct Side {
    s32 a[3], t[3], b[3];
    bool a_null;
    u32 want;
  };
  const Side sides[] = {
      {{0, 0, 0}, {0, 0, 500}, {0, 0, 0}, true, 0},           // B = 0
      {{0, 0, 0}, {0, 0, 500}, {0, 0, 100}, true, 0xFFFFFFFFu},  // ahead
      {{0, 0, 0}, {0, 0, -500}, {0, 0, 100}, true, 0},        // behind the plane through -B
      {{0, 0, 50}, {0, 0, -40}, {0, 0, 100}, false, 0xFFFFFFFFu},
      {{0, 0, 50}, {0, 0, -60}, {0, 0, 100}, false, 0},
  };
  for (const Side &c : sides) {
    RaceState st;
    for (u32 i = 0; i < 3; i++) {
      st.w32(A + 4 * i, (u32)c.a[i]);
      st.w32(A + 0x100 + 20 + 4 * i, (u32)c.t[i]);
      st.w32(A + 0x200 + 4 * i, (u32)c.b[i]);
    }
    EXPECT_EQ(DIFF(same_side, st, RaceMocks{}, {c.a_null ? 0 : A, A + 0x100, A + 0x200}).v0, c.want);
  }
}

TEST(RaceFlowScenery, WalkSetUpAndTrackSprites) {
  constexpr u32 OT = 0x80160000u, LISTB = 0x80161000u, SEGS = 0x80162000u;
  for (bool lone : {false, true}) {
    RaceState st;
    st.ptr(0x8008FD38, LISTB);
    st.ptr(0x80090DD0, SEGS);
    st.w32(0x8009103C, 12);
    st.w32(SEGS + 56 * 4 + 12, lone ? 0xFFFFFFFFu : 0x00050003u);
    st.w16(SEGS + 56 * 4 + 16, 0xFFFF);
    st.w32(RF_SP + 16, 4);
    RaceRun r = DIFF(draw_scenery, st, mocks_of({race::mainx::GsSetLightMatrix, 0x8005DD7C}), {OT, VIEW, R + 44, 1});
    ASSERT_EQ(r.calls.size(), lone ? 2u : 4u);
    const RfCall &main = r.calls.back();
    EXPECT_EQ(main.a[3], 4u);
    EXPECT_EQ(main.stack[2], 12u);
    EXPECT_EQ(main.stack[3], 1u);
    if (!lone) {
      EXPECT_EQ(r.calls[1].a[3], 3u);
    }
    EXPECT_EQ(rd(LISTB + 76), 0xFFFFFFFFu);
    EXPECT_EQ(rd(0x8008FD9C), 4u);
  }
  struct Case {
    s16 kind, seg;
    s32 on;
    bool draws;
    u32 mode;
  };
  const Case cases[] = {{3, 99, 1, true, 0},   {3, 110, 2, true, 0}, {3, 111, 1, false, 0}, {3, 148, 1, true, 1},
                        {3, 100, 0, false, 0}, {3, 100, 3, false, 0}, {4, 83, 1, true, 0},  {4, 84, 1, false, 0}};
  for (const Case &c : cases) {
    RaceState st;
    st.rider(R);
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, (u16)c.kind);
    st.w32(ST + 24, (u32)c.on);
    st.w16(R + 60, (u16)c.seg);
    st.w32(OT + 4, 0x80170000u);
    st.w32(0x8008C904, 0xFFFFFFFFu);
    RaceMocks mk = mocks_of({0x80080788});
    u32 seen = 0;
    mk[0].action = [&](const RfCall &k) { seen = rf_rd32(k.a[0] + 4); };
    RaceRun r = DIFF(draw_track_sprites, st, mk, {OT, R});
    EXPECT_EQ(r.calls.size(), c.draws ? 1u : 0u) << c.kind << " " << c.seg;
    EXPECT_EQ(rd(OT + 4), 0x80170000u);
    if (c.draws) {
      EXPECT_EQ(seen, 0x80170000u + (c.kind == 4 ? 192 : 32));
      EXPECT_EQ(r.calls[0].a[1], c.mode);
      EXPECT_EQ(r.calls[0].a[3], 0xFFFFFFFFu);
    }
  }
}

TEST(RaceFlowScenery, ShadowPacketFromTheTemplate) {
  RaceState st;
  RaceMocks im = mocks_of({race::mlib::SetPolyFT4, race::mlib::GetClut, race::mainx::GetTPage});
  im[0].action = [](const RfCall &k) { rf_wr8(k.a[0] + 3, 9), rf_wr8(k.a[0] + 7, 0x2C); };
  set_results(im, race::mlib::GetClut, {0x7433});
  set_results(im, race::mainx::GetTPage, {0x46});
  st.w32(0x8008B4E0, 0x41424344u);
  DIFF(initShadowPrim, st, im, {1});
  EXPECT_EQ(rd(0x8008FE78), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd8(0x8008FE6C), 34);
  EXPECT_EQ(rd(0x8008FE40 + 4), 0x2C808080u);
  EXPECT_EQ(rd(0x8008FE40 + 12), 0x74330060u);
  EXPECT_EQ(rd(0x8008FE40 + 36), 0x2F8Fu);

  constexpr u32 OT = 0x80160000u, ENTRIES = 0x80161000u, PK = 0x80170000u;
  struct Case {
    s16 air;
    s32 rail;
    u32 flag;
    s16 dy;
    bool linked;
  };
  const Case cases[] = {{0, -1, 0, 0, true}, {1, -1, 0, 300, true}, {1, 0, 0, 100, true}, {1, 0, 0x80000000u, 100, false}};
  for (const Case &c : cases) {
    RaceState s = st;
    s.rider(R);
    s.w16(R + 150, (u16)c.air);
    s.w32(R + 328, (u32)c.rail);
    s.w32(R + 380, 1300);
    s.w32(R + 204, 1100);
    s.w32(R + 136, 1000);
    s.ptr(OT + 4, ENTRIES);
    s.w32(0x80058E0C, PK);
    s.w32(0x8008B4EC, 0x0000FFA0u);
    s.w32(0x8008B4EC + 4, 0x0000FFA0u);
    for (u32 i = 0; i < 10; i++) s.w32(0x8008FE40 + 4 * i, 0x09000000u + i);
    RaceMocks mk = mocks_of({race::mainx::PushMatrix, race::mainx::SetRotMatrix, race::mlib::RotTransPers4,
                             race::mainx::PopMatrix});
    set_results(mk, race::mlib::RotTransPers4, {80});
    const u32 flag = c.flag;
    for (RaceMock &m : mk)
      if (m.addr == race::mlib::RotTransPers4)
        m.action = [flag](const RfCall &) { rf_wr32(rf_rd32(P->cpu.r[29] + 36), flag); };
    RaceRun r = DIFF(drawShadow, s, mk, {OT, R, 3});
    const u32 sp = r.sp - 120;
    EXPECT_EQ((s16)rf_rd16(sp + 40 + 2), c.dy);
    EXPECT_EQ(rf_rd16(sp + 64), 0xFFA0);
    EXPECT_EQ((s16)rf_rd16(sp + 64 + 2), c.dy);
    EXPECT_EQ(rd(0x80058E0C), c.linked ? PK + 40 : PK);
    EXPECT_EQ(rd(ENTRIES + 40), c.linked ? (PK & 0xFFFFFFu) : 0u);
    if (c.linked) {
      EXPECT_EQ(rf_rd8(PK + 7), 0x0B);
    }
  }
  for (s16 mode : {0, 3}) {
    RaceState s;
    s.rider(R);
    s.ptr(0x80090DF0, R);
    s.ptr(R + 1752, VIEW);
    s.w16(VIEW, (u16)mode);
    RaceMocks mk = mocks_of({0x8006AA38});
    set_results(mk, 0x8006AA38, {321});
    RaceRun r = DIFF(draw_shadows, s, mk, {2, 1});
    EXPECT_EQ(r.calls[0].a[2], mode == 3 ? 0u : 1u);
    EXPECT_EQ(rd(R + 480), 321u);
  }
}

// ---- Sky dome -------------------------------------------------------------------------

s32 isin(s32 a) { return (s32)std::lround(4096.0 * std::sin(2 * M_PI * a / 4096.0)); }
s32 icos(s32 a) { return (s32)std::lround(4096.0 * std::cos(2 * M_PI * a / 4096.0)); }
RaceMocks trig() {
  return {{race::mainx::rsin, {}, [](const RfCall &c) { P->cpu.r[2] = (u32)isin((s32)c.a[0]); }},
          {race::mainx::rcos, {}, [](const RfCall &c) { P->cpu.r[2] = (u32)icos((s32)c.a[0]); }}};
}

constexpr u32 DOME = 0x80160000u;

// Builds the dome for yaw base 0 and pitch offset d into DOME (SBC1 layout).
void build_dome(s32 d) {
  RaceState st;
  st.w32(RF_SP + 16, (u32)d);
  RaceMocks mk = trig();
  mk.push_back({race::mainx::heap_alloc, {DOME}, {}});
  RaceRun r = DIFF(dome_init, st, mk, {0x10, 0x20, 0x30, 0});
  EXPECT_EQ(r.calls.size(), 1u + 160 * 5);
}
// The dome's words as built, for the states of the drawing (every run starts
// from a cleared machine).
std::vector<u32> dome_words() {
  std::vector<u32> v;
  for (u32 i = 0; i < 1280; i += 4) v.push_back(rd(DOME + i));
  return v;
}

TEST(RaceFlowSky, DomeRingsFromTheCourseParameters) {
  build_dome(0);
  const s32 pitches[] = {3232, 3392, 3552, 3712, 3840, 3968, 4096, 4224, 4352, 4480};
  for (u32 ring = 0; ring < 10; ring++)
    for (u32 s : {0u, 5u}) {
      const u32 e = DOME + 8 * (16 * ring + s);
      const s32 yaw = 256 * (s32)s;
      EXPECT_EQ((s16)rf_rd16(e + 2), (s16)isin(pitches[ring])) << ring;
      EXPECT_EQ((s16)rf_rd16(e + 0), (s16)((isin(yaw) * icos(pitches[ring])) >> 12)) << ring;
      EXPECT_EQ((s16)rf_rd16(e + 4), (s16)((icos(yaw) * icos(pitches[ring])) >> 12)) << ring;
    }
  EXPECT_EQ(rf_rd8(0x8009006E), 0x30);
  EXPECT_EQ(rd(0x80090068), DOME);
  build_dome(-640);  // the cap rings collapse onto the zenith
  EXPECT_EQ((s16)rf_rd16(DOME + 8 * 16 * 2 + 2), -4096);
  RaceState f;
  f.w32(0x80090068, DOME);
  RaceRun r = DIFF(free_dome, f, mocks_of({race::mainx::heap_free}), {});
  EXPECT_EQ(r.calls[0].a[0], DOME);
  EXPECT_EQ(rd(0x80090068), DOME);
}

struct SkyCount {
  int tris = 0, flat = 0, tex = 0, bytes = 0;
};

// Draws the sky over the dome at DOME with the GTE looking along `look`
// (third row of the rotation), and walks the sky entry's list.
SkyCount draw_sky_with(const std::vector<u32> &dome, s16 look_y, s16 look_z, u32 proj,
                       std::vector<u32> *calls_out = nullptr, u32 distance = 300) {
  constexpr u32 OT = 0x80170000u, ENTRIES = 0x80171000u, PK = 0x80180000u, WORK = 0x80172000u;
  RaceState st;
  for (u32 i = 0; i < dome.size(); i++) st.w32(DOME + 4 * i, dome[i]);
  st.w32(0x80090068, DOME);
  st.w32(0x8009006C, 0x00302010u);
  st.w32(OT, 4);
  st.w32(OT + 4, ENTRIES);
  for (u32 i = 0; i < 16; i++) st.w32(ENTRIES + 4 * i, 0x00FFFFFFu);
  st.w32(0x80058E0C, PK);
  for (u32 i = 0; i < 8; i++) st.w32(0x80059220 + 4 * i, 0x11111111u * i);
  RaceMocks mk = mocks_of({race::mainx::PushMatrix, race::mainx::PopMatrix, race::mlib::ReadGeomScreen,
                           race::mainx::GsSetProjection});
  set_results(mk, race::mlib::ReadGeomScreen, {distance});
  mk[0].action = [look_y, look_z](const RfCall &) {
    // Rows x = (1, 0, 0), y = (0, look_z, -look_y), z = (0, look_y, look_z) in 4.12.
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(1, 0);
    gte_write_ctrl(2, (u32)(u16)look_z | (u32)(u16)(s16)-look_y << 16);
    gte_write_ctrl(3, (u32)(u16)look_y << 16);
    gte_write_ctrl(4, (u32)(u16)look_z);
    gte_write_ctrl(24, 0);
    gte_write_ctrl(25, 0);
    gte_write_ctrl(26, 160);
    gte_write_ctrl(5, 99);
  };
  race_diff<SkyMapRows>(race::eng_draw_sky<Sbc1>, race::eng_draw_sky<SkyOv>, st, mk, {OT, WORK, proj});
  RaceRun r = race_run<Sbc1Map>(race::eng_draw_sky<Sbc1>, st, mk, {OT, WORK, proj});
  if (calls_out)
    for (const RfCall &c : r.calls) calls_out->push_back(c.addr == race::mainx::GsSetProjection ? c.a[0] : c.addr);
  SkyCount n;
  n.bytes = (int)(rd(0x80058E0C) - PK);
  for (u32 i = 0; i < 15; i++) EXPECT_EQ(rd(ENTRIES + 4 * i), 0x00FFFFFFu) << "entry " << i;
  EXPECT_EQ(rd(WORK + 240), ENTRIES + 60);
  EXPECT_EQ(rd(WORK + 196), 7u);
  u32 p = rd(ENTRIES + 60) & 0xFFFFFFu;
  bool cap_seen = false;
  while (p != 0xFFFFFFu) {
    const u32 a = 0x80000000u | p;
    const u8 code = rf_rd8(a + 7), len = rf_rd8(a + 3);
    const int nv = code == 0x20 ? 3 : 4;
    for (int v = 0; v < nv; v++) {
      const u32 pos = rd(a + 8 + (code == 0x2C ? 8 : 4) * (u32)v);
      EXPECT_NE(pos, race::DOME_NONE);
    }
    if (code == 0x20) {
      n.tris++, cap_seen = true;
      EXPECT_EQ(len, 4);
      EXPECT_EQ(rd(a + 8), rd(WORK + 216));  // around the zenith
      EXPECT_EQ(rd(a + 4) & 0xFFFFFF, 0x302010u);
    } else if (code == 0x28) {
      n.flat++;
      EXPECT_FALSE(cap_seen) << "the cap is linked first, drawn last";
      EXPECT_EQ(len, 5);
      EXPECT_EQ(rd(a + 4) & 0xFFFFFF, 0x302010u);
    } else {
      EXPECT_EQ(code, 0x2C);
      EXPECT_EQ(len, 9);
      EXPECT_FALSE(cap_seen);
      n.tex++;
      EXPECT_EQ(rf_rd16(a + 14), 0x7FF0);
      EXPECT_EQ(rd(a + 4) & 0xFFFFFF, 0x808080u);
      const u16 tp = rf_rd16(a + 22);
      EXPECT_EQ(tp & 0xF0, 0x80);
      EXPECT_GE(tp & 15, 10);
      EXPECT_LT((u32)rf_rd8(a + 12), 128u);
    }
    p = rd(a) & 0xFFFFFFu;
  }
  EXPECT_EQ(n.bytes, 20 * n.tris + 24 * n.flat + 40 * n.tex);
  EXPECT_LE(n.tris, 16);
  EXPECT_LE(n.flat, 32);
  EXPECT_LE(n.tex, 96);
  return n;
}

// A hand-made dome: every entry the zero vector (which no projection takes)
// but eight points 1024 ahead, projected at distance 256 around (160, 120)
// through the identity: ring 0 and ring 1 points 0 and 1 give one flat
// quadrilateral of the first band, ring 2 and ring 3 points 5 and 6 one
// textured quadrilateral of the first textured band. The zenith lies
// edge-on (no cap). Every byte of the packets and of the work area.
// Every call of the dome's build from its frame, with its arguments, and
// every store: the pitch offsets on each side of 0 (the cap rings' division
// truncated toward zero) and a yaw base that carries past 16 bits. The sine
// mock answers its angle, the cosine its angle + 1.
TEST(RaceFlowSky, DomeBuildEveryCallAndStore) {
  for (s32 d : {0, -641, 100}) {
    SCOPED_TRACE(d);
    constexpr s32 YAW = 0x7F00;
    RaceState st;
    st.w32(RF_SP + 16, (u32)d);
    RaceMocks mk = {{race::mainx::heap_alloc, {DOME}},
                    {race::mainx::rsin, {}, [](const RfCall &k) { P->cpu.r[2] = k.a[0]; }},
                    {race::mainx::rcos, {}, [](const RfCall &k) { P->cpu.r[2] = k.a[0] + 1; }}};
    RaceRun r = race_run<Sbc1Map>(race::eng_dome_init<Sbc1>, st, mk, {0x10, 0x20, 0x30, (u32)YAW});
    std::vector<std::array<u32, 6>> calls = {{race::mainx::heap_alloc, 1, 1280}};
    std::vector<RfIo> w = {W(0x80090068, DOME), W(0x8009006C, 0x10, 1), W(0x8009006D, 0x20, 1),
                           W(0x8009006E, 0x30, 1)};
    for (s32 ring = 0; ring < 10; ring++) {
      const s32 pitch = ring < 3 ? 3072 + (ring + 1) * (d + 640) / 4 : d + 3712 + 128 * (ring - 3);
      for (s32 s = 0; s < 16; s++) {
        const s32 yaw = YAW + 256 * s;
        for (auto [f, a] : {std::pair<u32, s32>{race::mainx::rsin, yaw}, {race::mainx::rcos, pitch},
                            {race::mainx::rsin, pitch}, {race::mainx::rcos, yaw}, {race::mainx::rcos, pitch}})
          calls.push_back({f, 1, (u32)a});
        const u32 e = DOME + 8 * (u32)(16 * ring + s);
        w.push_back(W(e, (u16)((yaw * (pitch + 1)) >> 12), 2));
        w.push_back(W(e + 2, (u16)pitch, 2));
        w.push_back(W(e + 4, (u16)(((yaw + 1) * (pitch + 1)) >> 12), 2));
      }
    }
    race_expect_calls(r, calls, SP - 64);
    EXPECT_EQ(writes_of(r), w);
  }
}

TEST(RaceFlowSky, EveryByteOfAHandMadeSky) {
  constexpr u32 OT = 0x80170000u, ENTRIES = 0x80171000u, PK = 0x80180000u, WORK = 0x80172000u;
  constexpr u32 FILLW = 0xA5A5A5A5u, NONE = 0x7FFF7FFFu;
  RaceState st;
  struct Pt {
    u32 entry;
    s16 x, y;
  } pts[] = {{0, -400, -200}, {1, -200, -200}, {16, -400, -100}, {17, -200, -100},
             {37, 0, 0},      {38, 200, 0},    {53, 0, 100},     {54, 200, 100}};
  for (const Pt &p : pts) {
    st.w32(DOME + 8 * p.entry, (u32)(u16)p.x | (u32)(u16)p.y << 16);
    st.w32(DOME + 8 * p.entry + 4, 1024);
  }
  st.w32(0x80090068, DOME);
  st.w32(0x8009006C, 0x77302010u);
  st.w32(OT, 4);
  st.w32(OT + 4, ENTRIES);
  st.w32(ENTRIES + 60, 0x00ABCDEFu);
  st.w32(0x80058E0C, PK);
  for (u32 a = PK; a < PK + 112; a += 4) st.w32(a, FILLW);
  for (u32 a = WORK; a < WORK + 248; a += 4) st.w32(a, FILLW);
  RaceMocks mk = mocks_of({race::mainx::PushMatrix, race::mainx::PopMatrix, race::mlib::ReadGeomScreen,
                           race::mainx::GsSetProjection});
  set_results(mk, race::mlib::ReadGeomScreen, {1000});
  mk[0].action = [](const RfCall &) {
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(24, 160 << 16);
    gte_write_ctrl(25, 120 << 16);
  };
  mk[3].action = [](const RfCall &c) { gte_write_ctrl(26, c.a[0]); };
  race_diff<SkyMapRows>(race::eng_draw_sky<Sbc1>, race::eng_draw_sky<SkyOv>, st, mk, {OT, WORK, 256});
  RaceRun r = race_run<Sbc1Map>(race::eng_draw_sky<Sbc1>, st, mk, {OT, WORK, 256});
  std::vector<std::vector<u32>> calls;
  for (const RfCall &c : r.calls) calls.push_back({c.addr, c.a[0]});
  const u32 gsp = race::mainx::GsSetProjection;
  EXPECT_EQ(calls, (std::vector<std::vector<u32>>{{race::mainx::PushMatrix, calls[0][1]},
                                                  {race::mlib::ReadGeomScreen, calls[1][1]},
                                                  {gsp, 256},
                                                  {gsp, 1000},
                                                  {race::mainx::PopMatrix, calls[4][1]}}));
  // Screen positions: (160 + x / 4, 120 + y / 4).
  auto xy = [](u32 x, u32 y) { return y << 16 | x; };
  std::vector<u32> work(62, FILLW);
  for (u32 k = 0; k < 16; k++) work[k] = NONE;  // the last ring drawn: none
  for (u32 k = 0; k < 16; k += 2) {  // u of each segment, and within its page
    work[16 + k / 2] = 47 * k | 47 * (k + 1) << 16;
    work[32 + k / 2] = (47 * k & 127) | (47 * (k + 1) & 127) << 16;
  }
  work[48] = 16;          // segment index after the last ring
  work[49] = 7;           // band number at the end
  work[50] = 0x80020000;  // the last point's flag: a division overflow
  work[51] = NONE;
  work[52] = NONE;
  work[53] = NONE;
  work[54] = NONE;  // the zenith
  work[55] = 144;
  work[56] = FILLW;     // no triangle taken
  work[57] = PK + 24;   // the last flat quadrilateral headed
  work[58] = PK + 64;   // the last textured quadrilateral headed
  work[59] = 0x00FF00FF;
  work[60] = ENTRIES + 60;
  work[61] = PK + 64;
  const u32 P1 = PK + 24;
  expect_packets({{PK,
                   {0x05ABCDEF, 0x28302010, xy(60, 95), xy(110, 95), xy(60, 70), xy(110, 70),
                    // textured: page 0x8B from u 235, u 107 .. 154, v 0 .. 72
                    0x09000000 | (PK & 0xFFFFFF), 0x2C808080, xy(160, 120), 0x7FF0006B, xy(210, 120), 0x008B009A,
                    xy(160, 145), 0xA5A5486B, xy(210, 145), 0xA5A5489A,
                    // the next free packet, headed by every later point
                    0x09A5A5A5, 0x2CA5A5A5, FILLW, 0x7FF0A5A5, FILLW, FILLW, FILLW, FILLW, FILLW, FILLW, FILLW, FILLW}},
                  {ENTRIES + 60, {P1 & 0xFFFFFF}},
                  {WORK, work},
                  {0x80058E0C, {PK + 64}}},
                 r.trace, {{RF_SP - 0x400, RF_SP}}, "sky");
}

TEST(RaceFlowSky, PacketsOnTheDomeByInvariants) {
  build_dome(0);
  const std::vector<u32> dome = dome_words();
  // Looking up: the cap lies ahead of the eye.
  SkyCount up = draw_sky_with(dome, -4096, 0, 0xFFFFFFFFu);
  EXPECT_EQ(up.tris, 16);
  EXPECT_GT(up.flat, 0);
  // Looking down: the zenith is behind the eye, no cap; part of the lower bands shows.
  SkyCount down = draw_sky_with(dome, 4096, 0, 0xFFFFFFFFu);
  EXPECT_EQ(down.tris, 0);
  EXPECT_GT(down.tex, 0);
  // Looking at the horizon: about half of every band.
  SkyCount ahead = draw_sky_with(dome, 0, 4096, 0xFFFFFFFFu);
  EXPECT_EQ(ahead.tris, 0);
  EXPECT_GT(ahead.tex, 6);
  EXPECT_LT(ahead.tex, 96);
  // The projection distance: set for the sky and restored, only when asked.
  std::vector<u32> calls;
  draw_sky_with(dome, 0, 4096, 150, &calls);
  EXPECT_EQ(calls, (std::vector<u32>{race::mainx::PushMatrix, race::mlib::ReadGeomScreen, 150, 300,
                                     race::mainx::PopMatrix}));
  calls.clear();
  draw_sky_with(dome, 0, 4096, 0xFFFFFFFFu, &calls);
  EXPECT_EQ(calls, (std::vector<u32>{race::mainx::PushMatrix, race::mainx::PopMatrix}));
}

TEST(RaceFlowSky, ProjectionEachSideOfZero) {
  build_dome(0);
  const std::vector<u32> dome = dome_words();
  constexpr u32 PUSH = race::mainx::PushMatrix, POP = race::mainx::PopMatrix, READ = race::mlib::ReadGeomScreen;
  struct Case {
    u32 proj, distance;
    std::vector<u32> want;  // routines, a projection set shown by its distance
  } cases[] = {
      {0, 300, {PUSH, POP}},
      {1, 300, {PUSH, READ, 1, 300, POP}},
      {1, 1, {PUSH, READ, 1, 1, POP}},
      {150, 0, {PUSH, READ, 150, POP}},
      {150, 0xFFFFFFFFu, {PUSH, READ, 150, POP}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.proj << " " << c.distance);
    std::vector<u32> calls;
    draw_sky_with(dome, 0, 4096, c.proj, &calls, c.distance);
    EXPECT_EQ(calls, c.want);
  }
}

// ---- CLUTs, textures and packet codes ----------------------------------------------------

TEST(RaceFlowPixels, CopiesOfTheTwoCluts) {
  constexpr u32 A = 0x800903A0u, B = 0x800903E0u;
  struct Case {
    s16 mode;
    bool restore;
    u32 to768, to784;
  };
  const Case cases[] = {{0, true, A, A}, {1, true, B, A}, {2, true, A, B}, {0, false, B, B}, {1, false, A, B},
                        {2, false, B, A}, {-1, false, B, B}};
  for (const Case &c : cases) {
    RaceMocks mk = mocks_of({race::mainx::LoadImage});
    set_results(mk, race::mainx::LoadImage, {1, 7});
    std::vector<u32> xs;
    mk[0].action = [&xs](const RfCall &k) { xs.push_back(rf_rd16(k.a[0])); };
    RaceRun r = c.restore ? DIFF(clut_restore, RaceState{}, mk, {(u32)(u16)c.mode})
                          : DIFF(upload_cluts, RaceState{}, mk, {(u32)(u16)c.mode});
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].a[1], c.to768) << c.mode << c.restore;
    EXPECT_EQ(r.calls[1].a[1], c.to784) << c.mode << c.restore;
    EXPECT_EQ(xs.back(), 784);
    if (c.restore) {
      EXPECT_EQ(r.v0, 7u);
    }
  }
  RaceMocks sm = mocks_of({race::mainx::StoreImage, race::mainx::DrawSync});
  set_results(sm, race::mainx::DrawSync, {5});
  RaceRun s = DIFF(clut_save, RaceState{}, sm, {});
  EXPECT_EQ(s.v0, 5u);
  EXPECT_EQ(s.calls[1].a[1], B);
}

TEST(RaceFlowPixels, ScrollEverySecondCallAndTurnOnlyOnMinusOne) {
  RaceMocks mk = mocks_of({race::mainx::StoreImage, race::mlib::MoveImage, race::mainx::LoadImage});
  for (s16 before : {0, 1, -5}) {
    RaceState st;
    st.w16(0x8008E9C0, (u16)before);
    RaceRun r = DIFF(texture_scroll, st, mk, {});
    const bool moves = before + 1 > 1;
    EXPECT_EQ(r.calls.size(), moves ? 3u : 0u) << before;
    EXPECT_EQ((s16)rf_rd16(0x8008E9C0), moves ? 0 : before + 1);
    if (moves) {
      EXPECT_EQ(r.calls[1].a[1], 1010u);
      EXPECT_EQ(r.calls[2].a[1], 0x80090258u);
    }
  }
  RaceMocks tm = mocks_of({race::mainx::StoreImage, race::mainx::DrawSync, race::mainx::reverse8, race::mainx::reverse4,
                           race::mainx::LoadImage});
  struct Case {
    u32 a0, a1;
    std::vector<u32> routines;
  };
  const Case cases[] = {{1, 0, {}},
                        {0xFFFFFFFFu, 0, {race::mainx::reverse8, race::mainx::reverse4}},
                        {0xFFFFFFFFu, 0xFFFFFFFFu,
                         {race::mainx::reverse8, race::mainx::reverse4, race::mainx::reverse8, race::mainx::reverse4}}};
  for (const Case &c : cases) {
    RaceState st;
    for (u32 i = 0; i < 8; i++) st.w32(0x8008B2A4 + 4 * i, 0x1000 + i);
    RaceRun r = DIFF(mirrorTextures, st, tm, {c.a0, c.a1});
    std::vector<u32> got;
    for (const RfCall &k : r.calls)
      if (k.addr == race::mainx::reverse8 || k.addr == race::mainx::reverse4) got.push_back(k.addr);
    EXPECT_EQ(got, c.routines);
    EXPECT_EQ(r.calls.size(), 5 * c.routines.size());
    if (c.routines.size() == 4) {
      EXPECT_EQ(rd(r.calls[10].a[0]), 0x1002u);  // R1 third, after R0 and R2
    }
  }
}

// Every call of the texture turn from its 8,272-byte frame: the rectangles
// copied to sp+16, the buffer at sp+48, each flag turning only at exactly -1.
TEST(RaceFlowPixels, MirrorEveryCallFromItsFrame) {
  const u32 f = SP - 8272, rects = f + 16, buf = f + 48;
  const u32 S = race::mainx::StoreImage, D = race::mainx::DrawSync, L = race::mainx::LoadImage;
  const u32 R8 = race::mainx::reverse8, R4 = race::mainx::reverse4;
  for (u32 a0 : {0xFFFFFFFFu, 1u, 0u})
    for (u32 a1 : {0xFFFFFFFFu, 0x7FFFFFFFu, 0u}) {
      SCOPED_TRACE(std::to_string(a0) + " " + std::to_string(a1));
      RaceState st;
      for (u32 i = 0; i < 8; i++) st.w32(0x8008B2A4 + 4 * i, 0x1000 + i);
      RaceRun r = race_run<Sbc1Map>(race::eng_mirrorTextures<Sbc1>, st, mocks_of({S, D, R8, R4, L}), {a0, a1});
      std::vector<std::array<u32, 6>> want;
      auto turn = [&](u32 rect, u32 routine) {
        for (std::array<u32, 6> k : {std::array<u32, 6>{S, 2, rect, buf}, {D, 1, 0}, {routine, 1, buf}, {L, 2, rect, buf},
                                     {D, 1, 0}})
          want.push_back(k);
      };
      if (a0 == 0xFFFFFFFFu) {
        turn(rects, R8);
        turn(rects + 16, R4);
      }
      if (a1 == 0xFFFFFFFFu) {
        turn(rects + 8, R8);
        turn(rects + 24, R4);
      }
      race_expect_calls(r, want, f);
      std::vector<RfIo> w;
      for (u32 i = 0; i < 8; i++) w.push_back(W(rects + 4 * i, 0x1000 + i));
      EXPECT_EQ(writes_of(r), w);
    }
}

TEST(RaceFlowPixels, PrimColourAndPacketCodes) {
  RaceState st;
  st.w32(0x80090E10 + 52 * 2 + 4, 0x2C000000u);
  st.w32(RF_SP + 16, 0x33);
  DIFF(set_prim_color, st, RaceMocks{}, {2, 1, 0x11, 0x22});
  EXPECT_EQ(rd(0x80090E10 + 104 + 4), 0x2E332211u);
  st.w32(0x80090E10 + 52 * 2 + 4, 0x2E000000u);
  DIFF(set_prim_color, st, RaceMocks{}, {2, 0, 0x11, 0x22});
  EXPECT_EQ(rd(0x80090E10 + 104 + 4), 0x2C332211u);

  constexpr u32 OBJ = 0x80160000u, BASE = 0x80161000u, LISTP = 0x80162000u;
  RaceState p;
  p.ptr(OBJ + 8, BASE);
  p.ptr(OBJ + 12, LISTP);
  p.w32(LISTP, 3);
  p.w32(LISTP + 4, 0x10);
  p.w32(LISTP + 8, 0x400);
  p.w32(LISTP + 12, 0x800);
  p.w32(BASE + 0x10, 0x00110002u);   // FT4, table code, two primitives
  p.w32(BASE + 0x400, 0x000C0001u);  // F3 of the short stride, code + 1
  p.w32(BASE + 0x800, 0x00130000u);  // no primitive
  DIFF(preset_packets, p, RaceMocks{}, {OBJ});
  const u32 b = BASE + 0x10 + 11;
  EXPECT_EQ(rf_rd8(b), 0x2C);
  EXPECT_EQ(rf_rd8(b + 40), 0x2C);
  EXPECT_EQ(rf_rd8(b + 112), 0x2C);
  EXPECT_EQ(rf_rd8(b + 152), 0x2C);
  EXPECT_EQ(rf_rd8(b + 224), 0);
  EXPECT_EQ(rf_rd8(BASE + 0x400 + 11), 0x21);
  EXPECT_EQ(rf_rd8(BASE + 0x400 + 31), 0x21);
  EXPECT_EQ(rf_rd8(BASE + 0x800 + 11), 0);
}

// Every primitive type, two primitives each: the table's code with bit 20
// set (types 0-7), that code + 1 with it clear (types 8-15); the only stores
// are the two packets' code bytes, one stride apart.
TEST(RaceFlowPixels, PacketCodesOfEveryType) {
  constexpr u32 OBJ = 0x80160000u, BASE = 0x80170000u, LISTP = 0x80162000u;
  const u8 code[8] = {0x24, 0x2C, 0x34, 0x3C, 0x20, 0x28, 0x30, 0x38};
  const u32 size[8] = {32, 40, 40, 52, 20, 24, 28, 36};
  const u32 stride[16] = {88, 112, 104, 136, 64, 80, 80, 104, 76, 96, 92, 120, 52, 64, 68, 88};
  RaceState st;
  st.ptr(OBJ + 8, BASE);
  st.ptr(OBJ + 12, LISTP);
  st.w32(LISTP, 16);
  std::vector<RfIo> want;
  for (u32 t = 0; t < 16; t++) {
    const u32 o = 0x400 * t;
    st.w32(LISTP + 4 + 4 * t, o);
    st.w32(BASE + o, (t < 8 ? 0x00100000u : 0) | t << 16 | 2);
    const u32 c = code[t & 7] + (t < 8 ? 0u : 1u);
    for (u32 k = 0; k < 2; k++) {
      const u32 p = BASE + o + 11 + stride[t] * k;
      want.push_back({p, c, 1, 1});
      want.push_back({p + size[t & 7], c, 1, 1});
    }
  }
  RaceRun r = DIFF(preset_packets, st, RaceMocks{}, {OBJ});
  std::vector<RfIo> got;
  for (const RfIo &x : r.trace)
    if (x.write) got.push_back(x);
  EXPECT_EQ(got, want);
  EXPECT_TRUE(r.calls.empty());
}

// ---- Lights and rotation -------------------------------------------------------------------

TEST(RaceFlowLights, LightsFogAndCopies) {
  for (s32 kind : {6, 2, 5, 7}) {
    SCOPED_TRACE(kind);
    RaceState st;
    st.w32(0x8008AC58 + 12 * (u32)kind, 0x7F302010u);
    st.w32(0x8008AC58 + 12 * (u32)kind + 8, 0x05000000u);
    RaceMocks mk = mocks_of({race::mainx::GsSetFlatLight, race::mlib::GsSetAmbient, race::mlib::GsSetLightMode,
                             race::mlib::set_fog});
    RaceRun r = DIFF(setupLights, st, mk, {(u32)kind});
    EXPECT_EQ(rd(0x800911D8), kind == 6 ? 1u : 0u);
    EXPECT_EQ(r.calls[3].a[0], 0x47Fu);
    EXPECT_EQ(r.calls[3].a[2], 0x405u);
    EXPECT_EQ(r.calls[4].a[0], kind == 6 ? 1u : 0u);
    EXPECT_EQ(r.calls.size(), kind == 6 ? 6u : 5u);
    EXPECT_EQ(rd(0x80090FB0 + 16 + 0), (u32)-2);
    EXPECT_EQ(rd(0x80090FB0 + 16 + 4), 1u);
    EXPECT_EQ(rd(0x80090FB0 + 12), 0x302010u);
    if (kind == 6) {
      const u32 rec = r.calls[5].a[0];
      EXPECT_EQ(rec, RF_SP - 248 + 16) << "the fog record in the frame";
      EXPECT_EQ(rf_rd16(rec), 0xE400);
      EXPECT_EQ(rd(rec + 4), 0x147AE14u);
    }
  }
  RaceState st;
  st.w32(0x80160000, 7);
  st.w32(0x80090DA8, 99);
  DIFF(set_lights, st, RaceMocks{}, {0x80160000, 0, 0x80160000});
  EXPECT_EQ(rd(0x80090D98), 7u);
  EXPECT_EQ(rd(0x80090DA8), 99u);
  EXPECT_EQ(rd(0x80090DB8), 7u);
}

TEST(RaceFlowLights, RotationCacheSharedByBothRoutines) {
  constexpr u32 ANG = 0x80160000u, V = 0x80161000u;
  RaceState st;
  st.w32(ANG, 0x0800'0BB8u);  // x 3000, y 2048
  st.w32(ANG + 4, 5);
  DIFF(set_rotation, st, RaceMocks{}, {ANG});
  EXPECT_EQ((s16)rf_rd16(0x80091070), -1096);
  EXPECT_EQ((s16)rf_rd16(0x80091072), -2048);
  EXPECT_EQ((s16)rf_rd16(0x80091074), 5);
  EXPECT_EQ(rd(0x80091048), 0u);  // the identity copy; the base matrix is cleared in the fixture
  // Long first: it builds the opposite matrix and fills the cache, so the
  // short routine that follows keeps its matrix.
  RaceState r2;
  r2.w32(0x80091070, 0x00020001u);
  r2.w32(0x80091074, 3);
  RaceMocks mk = mocks_of({race::mainx::RotMatrix, race::mainx::PushMatrix, race::mainx::PopMatrix,
                           race::mlib::ApplyMatrixLV, race::mlib::ApplyMatrixSV});
  std::vector<u32> cache_seen;
  mk[0].action = [&](const RfCall &k) { cache_seen.push_back(rf_rd32(k.a[0])); };
  RaceRun a = DIFF(rotate_vector_l, r2, mk, {V, V});
  EXPECT_EQ(a.calls[0].addr, race::mainx::RotMatrix);
  EXPECT_EQ(cache_seen.back(), 0xFFFEFFFFu);
  EXPECT_EQ(rd(0x80090DE0), 0x00020001u);
  RaceState r3 = r2;
  r3.w32(0x80090DE0, 0x00020001u);
  r3.w32(0x80090DE4, 3);
  RaceRun b = DIFF(rotate_vector, r3, mk, {V, V});
  EXPECT_EQ(b.calls.size(), 3u);
  EXPECT_EQ(b.calls[1].a[0], 0x80091048u);
  RaceRun c = DIFF(rotate_vector, r2, mk, {V, V});
  EXPECT_EQ(c.calls.size(), 4u);
}

// ---- HUD ---------------------------------------------------------------------------------

// Every store of the orientation: the angles cleared and cached, both
// matrices reset, the new angles cut to 12 bits on each side of +-2048.
TEST(RaceFlowLights, SetRotationEveryStoreAndTheTwelveBitAngles) {
  constexpr u32 ANG = 0x80160000u, CUR = 0x80091070u, CACHE = 0x80090DE0u;
  struct Case {
    u16 in[3];
    s16 out[3];
  } cases[] = {{{0x07FF, 0x0800, 0x0FFF}, {2047, -2048, -1}},
               {{0x1000, 0xF7FF, 0x8800}, {0, 2047, -2048}},
               {{0x0001, 0xFFFF, 0x7801}, {1, -1, -2047}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in[0]);
    RaceState st;
    for (u32 i = 0; i < 3; i++) st.w16(ANG + 2 * i, c.in[i]);
    st.w16(ANG + 6, 0xBEEF);
    st.w32(CUR, 0x55556666u);
    st.w32(CUR + 4, 0x12347777u);
    for (u32 i = 0; i < 8; i++) st.w32(race::mainx::identity_matrix + 4 * i, 0x2000 + i);
    RaceRun r = race_run<Sbc1Map>(race::eng_set_rotation<Sbc1>, st, {}, {ANG});
    std::vector<RfIo> w = {W(CUR, 0, 2), W(CUR + 2, 0, 2), W(CUR + 4, 0, 2), W(CACHE, 0), W(CACHE + 4, 0x12340000u)};
    for (u32 m : {0x80091048u, 0x80091190u})
      for (u32 i = 0; i < 8; i++) w.push_back(W(m + 4 * i, 0x2000 + i));
    w.push_back(W(CUR, (u32)c.in[1] << 16 | c.in[0]));
    w.push_back(W(CUR + 4, 0xBEEF0000u | c.in[2]));
    for (u32 i = 0; i < 3; i++) w.push_back(W(CUR + 2 * i, (u16)c.out[i], 2));
    EXPECT_EQ(writes_of(r), w);
    EXPECT_TRUE(r.calls.empty());
  }
}

// Either routine rebuilds its matrix when any one of the three angles
// differs from the cache, never for the pad alone; every store and call.
TEST(RaceFlowLights, RotateVectorsRebuildOnAnyAngleNotThePad) {
  constexpr u32 CUR = 0x80091070u, CACHE = 0x80090DE0u, M = 0x80091048u, BACK = 0x80091190u;
  constexpr u32 SRC = 0x80161000u, DST = 0x80162000u;
  const u32 cur0 = (u32)(u16)-200 << 16 | 100, cur1 = 0x11110000u | 300;
  for (bool lng : {false, true})
    for (u32 diff : {0u, 1u, 2u, 3u, 4u}) {  // none, x, y, z, the pad
      SCOPED_TRACE(std::string(lng ? "long" : "short") + " difference " + std::to_string(diff));
      RaceState st;
      st.w32(CUR, cur0);
      st.w32(CUR + 4, cur1);
      st.w32(CACHE, cur0);
      st.w32(CACHE + 4, cur1);
      if (diff) st.w16(CACHE + 2 * (diff - 1), 0x0777);
      for (u32 i = 0; i < 8; i++) st.w32(race::mainx::identity_matrix + 4 * i, 0x2000 + i);
      std::vector<u32> seen;
      RaceMocks mk = mocks_of({race::mainx::RotMatrix, race::mainx::PushMatrix, race::mainx::PopMatrix,
                               race::mlib::ApplyMatrixLV, race::mlib::ApplyMatrixSV});
      mk[0].action = [&](const RfCall &k) {
        for (u32 i = 0; i < 2; i++) seen.push_back(rf_rd32(k.a[0] + 4 * i));
      };
      RaceRun r = race_run<Sbc1Map>(lng ? race::eng_rotate_vector_l<Sbc1> : race::eng_rotate_vector<Sbc1>, st, mk,
                                    {SRC, DST});
      const bool rebuilt = diff >= 1 && diff <= 3;
      const u32 m = lng ? BACK : M;
      std::vector<Want> want;
      if (rebuilt) want.push_back({race::mainx::RotMatrix, {lng ? CACHE : ANY, m}});
      want.push_back({race::mainx::PushMatrix, {}});
      want.push_back({lng ? race::mlib::ApplyMatrixLV : race::mlib::ApplyMatrixSV, {m, SRC, DST}});
      want.push_back({race::mainx::PopMatrix, {}});
      expect_calls(r.calls, want);
      for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, lng ? SP - 40 : SP);
      std::vector<RfIo> w;
      if (rebuilt && !lng)
        for (RfIo x : {W(CACHE, cur0), W(CACHE + 4, cur1)}) w.push_back(x);
      if (rebuilt)
        for (u32 i = 0; i < 8; i++) w.push_back(W(m + 4 * i, 0x2000 + i));
      if (rebuilt && lng) {
        for (RfIo x : {W(CACHE, (u16)-100, 2), W(CACHE + 2, 200, 2), W(CACHE + 4, (u16)-300, 2), W(CACHE, cur0),
                       W(CACHE + 4, cur1)})
          w.push_back(x);
        // The opposite angles, the pad as it was.
        const std::vector<u32> opp = {(u32)200 << 16 | (u16)-100, (cur1 & 0xFFFF0000u) | (u16)-300};
        EXPECT_EQ(seen, opp);
      }
      EXPECT_EQ(writes_of(r), w);
    }
}

TEST(RaceFlowHud, CopyAndLinkAndFontSlots) {
  constexpr u32 E = 0x80160000u, SRC = 0x80161000u, PK = 0x80170000u;
  RaceState st;
  st.w32(E, 0xAA123456u);
  st.w32(0x80058E0C, PK);
  for (u32 i = 0; i < 5; i++) st.w32(SRC + 4 * i, 0x04000000u + i);
  DIFF(add_sprt, st, RaceMocks{}, {E, SRC});
  EXPECT_EQ(rd(PK), 0x04123456u);
  EXPECT_EQ(rd(PK + 16), 0x04000004u);
  EXPECT_EQ(rd(E), 0xAA000000u | (PK & 0xFFFFFF));
  EXPECT_EQ(rd(0x80058E0C), PK + 20);
  DIFF(add_mode, st, RaceMocks{}, {E, SRC});
  EXPECT_EQ(rd(0x80058E0C), PK + 12);

  RaceMocks mk = mocks_of({race::mlib::SetSprt, race::mlib::GetClut, race::mainx::GetTPage, race::mainx::SetDrawMode});
  set_results(mk, race::mainx::GetTPage, {0x25});
  for (u32 used : {3u, 8u}) {
    RaceState f;
    f.w32(0x80090E0C, used);
    for (u32 i = 4; i < 9; i++) f.w32(RF_SP + 16 + 4 * (i - 4), 100 + i);
    RaceRun r = DIFF(sprite_add, f, mk, {0x145, 0x150, 0x300, 0x1CC});
    if (used == 8) {
      EXPECT_EQ(r.v0, 0xFFFFFFFFu);
      EXPECT_TRUE(r.calls.empty());
      EXPECT_EQ(rd(0x80090E0C), 8u);
    } else {
      const u32 slot = 0x80090E10 + 52 * 3;
      EXPECT_EQ(r.v0, 3u);
      EXPECT_EQ(rd(0x80090E0C), 4u);
      EXPECT_EQ(rf_rd8(slot + 12), 20);  // (0x145 mod 64) x 4
      EXPECT_EQ(rf_rd16(slot + 16), 104);
      EXPECT_EQ(rf_rd16(slot + 32), 106);
      EXPECT_EQ(rd(slot + 48), 0x1CCu);
      EXPECT_EQ(r.calls[3].a[0], slot + 20);
      EXPECT_EQ(r.calls[3].a[3], 0x25u);
      EXPECT_EQ(r.calls[2].a[1], 108u);  // the rate
      EXPECT_EQ(r.calls[2].a[2], 0x140u);
    }
  }
  // The set-ups in their order.
  RaceState h;
  h.ptr(0x80090020, 0x80162000);
  RaceMocks hm = mocks_of({race::mlib::font_init, race::mlib::text_set_param, 0x80076778, 0x80088BE8, 0x800764FC,
                           0x8007663C, 0x80075A94});
  set_results(hm, 0x80076778, {0, 1});
  RaceRun i1 = DIFF(hud_init, h, hm, {});
  std::vector<u32> glyphs;
  for (const RfCall &k : i1.calls)
    if (k.addr == 0x800764FC) glyphs.push_back(k.a[0]);
  EXPECT_EQ(glyphs, (std::vector<u32>{0, 1, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(rd(0x8009100C), 1u);
  EXPECT_EQ(i1.calls[4].a[0], 1u);
  EXPECT_EQ(i1.calls[8].addr, 0x8007663Cu);
  RaceRun i2 = DIFF(hud2_init, h, hm, {});
  EXPECT_EQ(i2.calls.size(), 18u);
  EXPECT_EQ(i2.calls[17].stack[3], (u32)-54);  // label 17's x
  EXPECT_EQ(rd(0x80162004) & 0xFFFFFF, 0x3C642Cu);
}

TEST(RaceFlowHud, BannerFramesAndMarker) {
  constexpr u32 C = 0x80160000u, TAG = 0x80161000u, PRIM = 0x80170000u;
  struct Case {
    s32 h;
    u32 hold;
    s32 after;
    std::vector<u32> routines;
  };
  const u32 sk = race::mainx::sprite_skew3_add, a930 = 0x8007A930, ab0c = 0x8007AB0C;
  const Case cases[] = {{-1, 0, -1, {}},         {0, 0, 1, {sk}},           {7, 0xFFFFFFFFu, 7, {sk}},
                        {40, 0, 41, {sk, a930}}, {47, 0, 48, {ab0c, a930}}, {79, 0, 80, {ab0c, a930}},
                        {80, 0, -1, {}}};
  for (const Case &c : cases) {
    RaceState st;
    st.w32(C, (u32)c.h);
    st.w16(0x8008E908 + 4, 0xFFF0);
    RaceMocks mk = mocks_of({sk, a930, ab0c});
    set_results(mk, sk, {PRIM + 120});
    set_results(mk, a930, {PRIM + 200});
    set_results(mk, ab0c, {PRIM + 160});
    RaceRun r = DIFF(banner_draw, st, mk, {TAG, PRIM, C, c.hold});
    EXPECT_EQ(addrs(r), c.routines) << c.h;
    EXPECT_EQ((s32)rd(C), c.after) << c.h;
    EXPECT_EQ(r.v0, c.routines.empty() ? PRIM : c.routines.back() == sk ? PRIM + 120 : PRIM + 200) << c.h;
    if (c.h == 0) {
      EXPECT_EQ(r.calls[0].a[3], 160u);
    }
    if (c.h == 7) {
      EXPECT_EQ(r.calls[0].a[2], 0xFFFFFFF0u);
    }
    if (c.h == 79) {
      EXPECT_EQ(r.calls[1].a[2], (u32)-6912);
    }
  }
  // The side marker: hidden at 200, then towards 160 or 80.
  struct Slide {
    s32 dir, pos, want;
  };
  for (Slide sl : {Slide{0, 200, 160}, Slide{1, 200, 160}, Slide{1, 160, 156}, Slide{1, 82, 80}, Slide{0, 80, 84}}) {
    RaceState st;
    st.w32(RF_SP + 16, 10);
    RaceRun r = DIFF(marker_slide, st, mocks_of({0x8007617C}), {0x80160000, (u32)sl.dir, (u32)sl.pos, 5});
    EXPECT_EQ((s32)r.v0, sl.want);
    EXPECT_EQ(r.calls[0].a[1], (u32)(5 + sl.want));
    EXPECT_EQ((s32)r.calls[0].a[2], -42);
  }
}

TEST(RaceFlowHud, RacePanelModesAndGauge) {
  constexpr u32 OT = 0x80160000u, SPL = 0x80161000u, SLOTS = 0x80162000u, T = 0x80163000u;
  const u32 closing[] = {0x80077E80, 0x80076024};
  struct Case {
    s32 mode, count;
    std::vector<u32> routines;
  };
  const Case cases[] = {
      {-1, 1, {}},
      {1, 1, {closing[0], closing[1]}},
      {3, 2, {0x80077A64, 0x80075D8C, closing[0], closing[1]}},
      {0, 1, {0x80077174, 0x800778F4, 0x8008882C, 0x8008882C, 0x80077A64, 0x80075D8C, closing[0], closing[1]}},
  };
  for (const Case &c : cases) {
    RaceState st;
    st.ptr(0x80090DE8, T);
    st.ptr(OT + 4, 0x80164000);
    for (u32 i = 0; i < 13; i++) st.w32(T + 4 * i, 1000 + i);
    for (u32 i = 0; i < 4; i++) st.w32(SPL + 4 * i, 100 * i * i);
    st.w32(SLOTS + 20, 7);
    st.w32(SLOTS + 52 + 20, 11);
    const u32 a[] = {2, 0, 0, (u32)c.mode, 55};
    for (u32 i = 0; i < 5; i++) st.w32(RF_SP + 16 + 4 * i, a[i]);
    RaceMocks mk = mocks_of({0x80077174, 0x800778F4, 0x8008882C, 0x80077A64, 0x80075D8C, 0x80077E80, 0x80076024,
                             0x8005F33C});
    RaceRun r = DIFF(drawRaceHud, st, mk, {OT, SPL, (u32)c.count, SLOTS});
    EXPECT_EQ(addrs(r), c.routines) << c.mode;
    if (c.mode == -1) {
      EXPECT_TRUE(std::none_of(r.trace.begin(), r.trace.end(), [](const RfIo &io) { return io.write; }));
    }
    for (const RfCall &k : r.calls) {
      if (k.addr == 0x80077A64) {
        EXPECT_EQ(k.a[3], 18u);
      }
      if (k.addr == 0x800778F4) {
        EXPECT_EQ(k.a[3], 100u);
      }
      if (k.addr == 0x8008882C) {
        EXPECT_EQ(k.a[0], 0x80164000u + 12);
      }
      if (k.addr == 0x80077E80) {
        EXPECT_EQ(k.a[3], 1003u);
        EXPECT_EQ(k.stack[1], 1012u);
        EXPECT_EQ(k.stack[0], c.count >= 2 ? 1001u : 1000u);
      }
    }
  }
  struct G {
    s32 kind, value, max, full;
    u32 want;
    bool routine;
  };
  const G gs[] = {{7, 100, 100, 200, 127, false}, {7, 101, 100, 200, 255, false}, {7, -1, 100, 200, 0, false},
                  {2, 10, 100, 0, 0xFFFFFFFFu, false},  {5, 10, 100, 200, 77, true}};
  for (const G &g : gs) {
    RaceState st;
    st.w32(0x8008E928 + 8 * (u32)g.kind, (u32)g.max);
    st.w32(0x8008E928 + 8 * (u32)g.kind + 4, (u32)g.full);
    RaceMocks mk = mocks_of({0x8007D6F0});
    set_results(mk, 0x8007D6F0, {77});
    RaceRun r = DIFF(gauge_level, st, mk, {(u32)g.kind, (u32)g.value});
    EXPECT_EQ(r.v0, g.want) << g.kind << " " << g.value;
    EXPECT_EQ(r.calls.size(), g.routine ? 1u : 0u);
  }
}

TEST(RaceFlowHud, PerFrameEffects) {
  for (auto [a, b, phase] : {std::tuple<u32, u32, s32>{0, 0, 0}, {0, 3, 6}, {1, 3, 7}}) {
    RaceState st;
    st.rider(R);
    st.w32(0x8008EA50, (u32)phase);
    RaceRun r = DIFF(rider_fx, st, mocks_of({0x8006BB44, 0x8006ABB8}), {0x80160000, R, a, b});
    EXPECT_EQ(r.calls[0].a[1], R + 1992);
    EXPECT_EQ(r.calls[0].a[2], a != b ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(r.calls.size(), b == 3 ? 2u : 1u);
  }
  for (s16 mode : {1, 0}) {
    RaceState st;
    st.rider(R);
    st.ptr(R + 1752, VIEW);
    st.ptr(0x80091034, ST);
    st.w16(VIEW, (u16)mode);
    st.w16(R + 1978, 200);
    st.w16(R + 2178, 0);
    st.w16(0x8008FD3C, 1);
    st.ptr(R + 2120, 0x80160000);
    RaceMocks mk = mocks_of({0x8006AC38, 0x8006B54C, 0x8006BE38});
    set_results(mk, 0x8006AC38, {160});
    RaceRun r = DIFF(rider_fx2, st, mk, {0x80170000, R, 0, 0});
    EXPECT_EQ(rf_rd16(R + 1978), mode == 1 ? 160 : 200);
    EXPECT_EQ(r.calls.size(), mode == 1 ? 3u : 2u);
    const RfCall &hud = r.calls.back();
    EXPECT_EQ(hud.addr, 0x8006BE38u);
    EXPECT_EQ(hud.a[1], R + 3592);
  }
}

// ---- Text and points -------------------------------------------------------------------------

TEST(RaceFlowText, GlyphsFromTheTemplateWhichIsRestored) {
  constexpr u32 TAG = 0x80160000u, SPR = 0x80161000u, TXT = 0x80162000u;
  struct Case {
    const char *text;
    u32 wrap;
    s16 x, y;
    std::vector<std::pair<u8, u8>> uv;  // per glyph
    s16 end_x, end_y;
  };
  const Case cases[] = {
      {"", 0, -10, 5, {}, -10, 5},
      {" A", 0, -10, 5, {{4, 8}, {12, 32}}, 6, 5},
      {"AA", 1, 144, 112, {{12, 32}, {12, 32}}, 144, -120},  // wraps at x 160, then past the bottom
      {"A", 1, 152, 108, {{12, 32}}, 152, -120},  // x reaches 160, y reaches 120
      {"A", 1, 152, 107, {{12, 32}}, 152, 119},
      {"A", 1, 151, 108, {{12, 32}}, 159, 108},
      {"A", 0, 152, 108, {{12, 32}}, 160, 108},
  };
  for (const Case &c : cases) {
    RaceState st;
    st.w32(0x80059150, 320);
    st.w32(0x80059158, 240);
    st.w32(SPR + 12, 0x00000804u);  // u0 4, v0 8
    st.w32(SPR + 16, 0x000C0008u);  // cell 8 x 12
    for (u32 i = 0; i <= strlen(c.text); i++) st.w32(TXT + 4 * (i / 4), 0);
    u32 w = 0;
    for (u32 i = 0; i < strlen(c.text); i++) w |= (u32)(u8)c.text[i] << 8 * i;
    st.w32(TXT, w);
    st.w32(RF_SP + 16, (u32)c.y);
    st.w32(RF_SP + 20, 8);
    st.w32(RF_SP + 24, 12);
    st.w32(RF_SP + 28, c.wrap);
    RaceMocks mk = mocks_of({0x80089690});
    std::vector<std::pair<u8, u8>> seen;
    mk[0].action = [&seen](const RfCall &k) { seen.push_back({rf_rd8(k.a[1] + 12), rf_rd8(k.a[1] + 13)}); };
    RaceRun r = DIFF(text_sprt, st, mk, {TAG, SPR, TXT, (u32)c.x});
    seen.resize(r.calls.size());
    EXPECT_EQ(r.v0, strlen(c.text));
    EXPECT_EQ(seen, c.uv) << c.text;
    EXPECT_EQ((s16)rf_rd16(SPR + 8), c.end_x) << c.text;
    EXPECT_EQ((s16)rf_rd16(SPR + 10), c.end_y) << c.text;
    EXPECT_EQ(rd(SPR + 12), 0x0804u);  // put back
  }
  RaceState st;
  st.w32(0x80059150, 320);
  st.w32(0x80059158, 240);
  const u32 slot = 0x80090E10 + 52;
  st.w32(slot + 16, 0x000C0008u);
  st.w32(slot + 32, 0x000C0008u);
  st.w32(RF_SP + 16, 0xFFFFFFFFu);
  RaceMocks mk = mocks_of({race::mainx::strlen, 0x800886BC, 0x80089714});
  set_results(mk, race::mainx::strlen, {5});
  RaceRun r = DIFF(print, st, mk, {TAG, 1, TXT, 0xFFFFFFFFu});
  EXPECT_EQ((s32)r.calls[1].a[3], -16);
  EXPECT_EQ(r.calls[1].stack[0], 0u);
  EXPECT_EQ(r.calls[2].a[1], slot + 20);
  st.w32(RF_SP + 16, 2);
  RaceRun r2 = DIFF(print, st, mocks_of({0x800886BC, 0x80089714}), {TAG, 1, TXT, 3});
  EXPECT_EQ((s32)r2.calls[0].a[3], 24 - 160);
  EXPECT_EQ((s32)r2.calls[0].stack[0], 24 - 120);
  // Column and row 0 are cells like any other; only negative ones centre.
  struct At {
    s32 col, row, x, y;
  } ats[] = {{0, 0, -160, -120}, {-1, 0, -16, -120}, {0, -1, -160, 0}};
  for (const At &a : ats) {
    st.w32(RF_SP + 16, (u32)a.row);
    st.w32(RF_SP + 20, 9);
    RaceRun p = DIFF(print, st, mk, {TAG, 1, TXT, (u32)a.col});
    std::vector<std::array<u32, 6>> want;
    if (a.col < 0) want.push_back({race::mainx::strlen, 1, TXT});
    want.push_back({0x800886BC, 4, TAG, slot, TXT, (u32)a.x});
    want.push_back({0x80089714, 2, TAG, slot + 20});
    race_expect_calls(p, want, SP - 72);
    const RfCall &k = p.calls[a.col < 0 ? 1 : 0];
    EXPECT_EQ((std::vector<u32>(k.stack, k.stack + 4)), (std::vector<u32>{(u32)a.y, 8, 12, 9}));
  }
}

TEST(RaceFlowText, PointValuesDigitsAndTotals) {
  constexpr u32 TAG = 0x80160000u, PRIM = 0x80170000u;
  struct V {
    s32 value;
    std::vector<u32> us;  // u of each digit drawn, in order (ones first)
  };
  for (const V &v : {V{7, {56}}, V{12345, {40, 32, 24, 16}}, V{100, {0, 0, 8}}, V{9, {72}}, V{10, {0, 8}},
                     V{99, {72, 72}}, V{999, {72, 72, 72}}, V{1000, {0, 0, 0, 8}}}) {
    RaceState st;
    st.w32(RF_SP + 16, (u32)v.value);
    st.w32(RF_SP + 20, 20);  // every element at natural size
    RaceMocks mk = mocks_of({race::mainx::sprite_rot_add});
    std::vector<u32> us;
    mk[0].action = [&us](const RfCall &k) { us.push_back(rf_rd8(k.a[2])); };
    RaceRun r = DIFF(draw_points_value, st, mk, {TAG, PRIM, 100, 0});
    ASSERT_EQ(r.calls.size(), v.us.size() + 1) << v.value;
    EXPECT_EQ(std::vector<u32>(us.end() - (long)v.us.size(), us.end()), v.us) << v.value;
    EXPECT_EQ(r.calls[0].a[3], 141u);
    for (size_t i = 0; i < v.us.size(); i++) EXPECT_EQ(r.calls[i + 1].a[3], 128u - 8 * (u32)i) << v.value;
  }
  // Only the elements whose time has come: timer 2 shows the thousands
  // (third frame), hundreds and tens, not yet the ones and the mark.
  RaceState st;
  st.w32(RF_SP + 16, 12345);
  st.w32(RF_SP + 20, 2);
  RaceRun r = DIFF(draw_points_value, st, mocks_of({race::mainx::sprite_rot_add}), {TAG, PRIM, 100, 0});
  ASSERT_EQ(r.calls.size(), 3u);
  EXPECT_EQ(r.calls[0].a[3], 120u);
  EXPECT_EQ(r.calls[0].stack[2], 2208u);
  EXPECT_EQ(r.calls[2].stack[2], 1472u);

  for (auto [value, digits] : {std::pair<s32, u32>{0, 1}, {123456, 5}, {-45, 2}}) {
    RaceState b;
    b.w32(RF_SP + 16, (u32)value);
    b.w32(RF_SP + 20, 256);
    b.w32(0x8008BFCC, 0x000C0000u);  // digit width 12
    b.w32(0x8008BFD8, 0x00100000u);  // mark width 16
    RaceMocks mk = mocks_of({race::mainx::sprite_rot_add});
    std::vector<u8> us;
    mk[0].action = [&us](const RfCall &k) { us.push_back(rf_rd8(k.a[2])); };
    RaceRun br = DIFF(draw_big_number, b, mk, {TAG, PRIM, 0, 0});
    ASSERT_EQ(br.calls.size(), digits + 1) << value;
    EXPECT_EQ(br.calls[0].a[3], 30u);
    EXPECT_EQ(br.calls[1].a[3], 14u);
    EXPECT_EQ(br.calls[2 % br.calls.size()].a[3], digits > 1 ? 2u : 30u);
    const u8 ones = us[us.size() - digits];
    EXPECT_EQ(ones, (u8)(value == 0 ? 128 : value > 0 ? 128 + 72 : 128 - 60)) << value;
  }
  RaceState t;
  t.w32(RF_SP + 16, 1234);
  t.w16(0x8008E9CC, 8);
  RaceMocks tm = mocks_of({race::mlib::sprite_add_rgb, race::mainx::tpage_add, race::mlib::number_add, race::mlib::text_add,
                           race::mlib::number_add_right});
  RaceRun tr = DIFF(draw_total_box, t, tm, {TAG, PRIM, 50, 7});
  ASSERT_EQ(tr.calls.size(), 5u);
  EXPECT_EQ(tr.calls[0].a[2], 82u);
  EXPECT_EQ(tr.calls[2].stack[2], 3u);
  EXPECT_EQ(tr.calls[4].stack[2], 12u);
  t.w32(RF_SP + 16, (u32)-1);
  EXPECT_EQ(DIFF(draw_total_box, t, tm, {TAG, PRIM, 50, 7}).v0, PRIM);
}

// Each element's time on each side of 0 and of its sixth frame, the big
// number's last digit on each side of -9..9, the total box from 0 on.
TEST(RaceFlowText, ElementTimesDigitCountsAndTheTotalFromZero) {
  constexpr u32 TAG = 0x80160000u, PRIM = 0x80170000u;
  struct T {
    s32 timer;
    std::vector<std::array<s32, 2>> drawn;  // x and scale of each element drawn
  } times[] = {
      {3, {{128, 2208}, {120, 1840}}},               // the mark at n -1 waits
      {4, {{141, 1536}, {128, 1840}, {120, 1472}}},  // the mark at n 0
      {8, {{141, 512}, {128, 368}, {120, 256}}},     // the ones at n 5, the tens at n 6
      {9, {{141, 256}, {128, 256}, {120, 256}}},
  };
  for (const T &t : times) {
    SCOPED_TRACE(t.timer);
    RaceState st;
    st.w32(RF_SP + 16, 12);
    st.w32(RF_SP + 20, (u32)t.timer);
    RaceRun r = DIFF(draw_points_value, st, mocks_of({race::mainx::sprite_rot_add}), {TAG, PRIM, 100, 7});
    ASSERT_EQ(r.calls.size(), t.drawn.size());
    for (size_t i = 0; i < t.drawn.size(); i++) {
      EXPECT_EQ((std::vector<u32>{r.calls[i].a[0], r.calls[i].a[3], r.calls[i].stack[0], r.calls[i].stack[1],
                                  r.calls[i].stack[2], r.calls[i].sp}),
                (std::vector<u32>{TAG, (u32)t.drawn[i][0], 7, 0, (u32)t.drawn[i][1], SP - 128}))
          << i;
    }
  }
  struct B {
    s32 value;
    std::vector<u8> us;  // u of each digit, ones first
  } bigs[] = {{9, {128 + 108}},          {10, {128, 128 + 12}},    {-9, {128 - 108}},
              {-10, {128, 128 - 12}},    {99999, {236, 236, 236, 236, 236}}, {-99, {20, 20}}};
  for (const B &b : bigs) {
    SCOPED_TRACE(b.value);
    RaceState st;
    st.w32(RF_SP + 16, (u32)b.value);
    st.w32(RF_SP + 20, 256);
    st.w32(0x8008BFCC, 0x000C0000u);  // digit width 12
    st.w32(0x8008BFD8, 0x00100000u);  // mark width 16
    RaceMocks mk = mocks_of({race::mainx::sprite_rot_add});
    std::vector<u8> us;
    mk[0].action = [&us](const RfCall &k) { us.push_back(rf_rd8(k.a[2])); };
    RaceRun r = DIFF(draw_big_number, st, mk, {TAG, PRIM, 0, 0});
    ASSERT_EQ(r.calls.size(), b.us.size() + 1);
    EXPECT_EQ(std::vector<u8>(us.end() - (long)b.us.size(), us.end()), b.us);
    for (size_t i = 0; i < b.us.size(); i++) EXPECT_EQ(r.calls[i + 1].a[3], 14u - 12 * (u32)i) << i;
  }
  for (s32 value : {0, 9, 100}) {
    RaceState t;
    t.w32(RF_SP + 16, (u32)value);
    t.w16(0x8008E9CC, 8);
    RaceRun r = DIFF(draw_total_box, t,
                     mocks_of({race::mlib::sprite_add_rgb, race::mainx::tpage_add, race::mlib::number_add,
                               race::mlib::text_add, race::mlib::number_add_right}),
                     {TAG, PRIM, 50, 7});
    ASSERT_EQ(r.calls.size(), 5u) << value;
    EXPECT_EQ(r.calls[2].stack[2], (u32)value / 10 % 10) << value;
    EXPECT_EQ(r.calls[4].stack[2], (u32)value / 100) << value;
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, SP - 96);
  }
}

TEST(RaceFlowText, PointsPanelTimeline) {
  constexpr u32 TAG = 0x80160000u, PRIM = 0x80170000u, VALS = 0x80161000u, CNT = 0x80162000u;
  struct Case {
    s32 t;
    bool big;
    u32 dx;
    s32 y, scale;
  };
  const Case cases[] = {{0, false, 320, 0, 0},      {12, false, 6, 0, 0},      {13, false, 1, 0, 0},
                        {14, false, 0, 0, 0},      {35, false, 0, 0, 0},      {36, true, 0, -109, 1216},
                        {50, true, 0, -53, 320},   {51, true, 0, -64, 256}};
  for (const Case &c : cases) {
    RaceState st;
    st.w32(CNT, (u32)c.t);
    for (u32 i = 0; i < 6; i++) st.w32(VALS + 4 * i, 10 * (i + 1));
    RaceMocks mk = mocks_of({0x80081294, 0x80080DB8});
    set_results(mk, 0x80081294, {PRIM + 400});
    set_results(mk, 0x80080DB8, {PRIM + 800});
    RaceRun r = DIFF(draw_points_panel, st, mk, {TAG, PRIM, VALS, CNT});
    EXPECT_EQ(r.v0, PRIM + 800);
    EXPECT_EQ(rd(CNT), (u32)c.t + 1);
    EXPECT_EQ(r.calls.size(), c.big ? 2u : 1u);
    const RfCall &row = r.calls.back();
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, SP - 40) << c.t;
    EXPECT_EQ(row.a[3], c.dx) << c.t;
    EXPECT_EQ((s32)row.stack[0], c.t - 14);
    EXPECT_EQ(row.a[1], c.big ? PRIM + 400 : PRIM);
    if (c.big) {
      EXPECT_EQ((s32)r.calls[0].a[3], c.y);
      EXPECT_EQ(r.calls[0].stack[0], 210u);
      EXPECT_EQ((s32)r.calls[0].stack[1], c.scale);
    }
  }
  RaceState st;
  st.w32(CNT, (u32)-1);
  RaceRun r = DIFF(draw_points_panel, st, RaceMocks{}, {TAG, PRIM, VALS, CNT});
  EXPECT_EQ(r.v0, PRIM);
  EXPECT_EQ(rd(CNT), (u32)-1);
  // The row: values right to left with their times, headers, then the window.
  RaceState rs;
  for (u32 i = 0; i < 6; i++) rs.w32(VALS + 4 * i, i);
  rs.w32(RF_SP + 16, 4);
  RaceRun row = DIFF(draw_points_row, rs, mocks_of({0x80080FF4, race::mlib::sprite_add_rgb, race::mainx::tpage_add,
                                                    race::mlib::draw_window}),
                     {TAG, PRIM, VALS, 10});
  ASSERT_EQ(row.calls.size(), 6u + 12 + 1);
  EXPECT_EQ(row.calls[0].a[2], 105u);
  EXPECT_EQ(row.calls[0].stack[0], 5u);
  EXPECT_EQ((s32)row.calls[0].stack[1], -11);
  EXPECT_EQ((s32)row.calls[5].a[2], -135);
  EXPECT_EQ(row.calls.back().addr, race::mlib::draw_window);
  EXPECT_EQ(row.calls.back().stack[0], 290u);
}

// ---- Particles and course effects ------------------------------------------------------------

constexpr u32 EM = 0x80160000u;  // an emitter of 8 particles, its array right behind

RaceState emitter_state(s16 last_mode, s16 smoothed, s32 head) {
  RaceState st;
  st.ptr(EM, EM + 20);
  st.w32(EM + 4, 8);
  st.w32(EM + 8, (u32)head);
  st.w16(EM + 12, (u16)smoothed);
  st.w16(EM + 18, (u16)last_mode);
  return st;
}

TEST(RaceFlowParticles, NewResetAndEmission) {
  RaceMocks nm = mocks_of({race::mainx::heap_alloc});
  set_results(nm, race::mainx::heap_alloc, {EM});
  RaceState ns;
  ns.w32(EM + 20 + 16, 99);
  RaceRun n = DIFF(particles_new, ns, nm, {8, 0});
  EXPECT_EQ(n.v0, EM);
  EXPECT_EQ(n.calls[0].a[0], 180u);
  EXPECT_EQ(rd(EM), EM + 20);
  EXPECT_EQ(rf_rd16(EM + 18), 1);
  EXPECT_EQ(rd(EM + 20 + 16), 0u);
  EXPECT_EQ(rd(0x8009102C) & 0xFFFFFF, 0x7F7F7Fu);
  set_results(nm, race::mainx::heap_alloc, {0});
  RaceRun z = DIFF(particles_new, ns, nm, {8, 0});
  EXPECT_EQ(z.v0, 0u);
  for (const RfIo &io : z.trace) EXPECT_FALSE(io.write && io.addr < 0x100) << io;

  struct Case {
    const char *what;
    s16 last_mode, smoothed;
    s32 mode, dx, dz, prev_size;
    s32 size, drift_x;
  };
  // Movement (30, 0, 40): length 50; offset after a reset = the movement.
  const Case cases[] = {
      {"first after reset, mode 1", 1, 0, 1, 30, 40, 0, 50 + 8 * 50, 30},
      {"mode 2 doubles the movement", 1, 0, 2, 30, 40, 0, 100 + 8 * 50, 30},
      {"mode 0: half the previous, no drift", 1, 0, 0, 30, 40, 300, 150, 0},
      {"smoothed down from 600", 1, 600, 0, 30, 40, 200, 475, 0},
      {"limited to 768", 1, 0, 1, 300, 400, 0, 768, 300},
      {"other mode: size 0", 1, 0, 3, 30, 40, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = emitter_state(c.last_mode, c.smoothed, 3);
    st.w32(EM + 20 + 20 * 3 + 16, (u32)c.prev_size);
    st.w32(EM + 20 + 20 * 0, 0x00000064u);  // particle 0 at x 100
    st.w32(EM + 20 + 8, 2);                  // drifting 2 in x
    st.w32(RF_SP + 16, (u32)c.mode);
    RaceMocks mk = {{race::mainx::SquareRoot0, {}, [](const RfCall &k) {
                       P->cpu.r[2] = (u32)std::lround(std::sqrt((double)k.a[0]));
                     }}};
    DIFF(particles_emit, st, mk, {EM, (u32)c.dx, 5, (u32)c.dz});
    const u32 q = EM + 20 + 20 * 4;
    EXPECT_EQ(rd(EM + 8), 4u);
    EXPECT_EQ((s32)rd(q + 16), c.size);
    EXPECT_EQ((s16)rf_rd16(EM + 12), (s16)c.size);
    EXPECT_EQ((s32)rd(q + 8), c.drift_x);
    EXPECT_EQ((s16)rf_rd16(q), (s16)c.dx);
    EXPECT_EQ((s16)rf_rd16(EM + 20), (s16)(100 - c.dx - 16));
    EXPECT_EQ((s16)rf_rd16(EM + 20 + 2), -5);
    EXPECT_EQ(rf_rd16(EM + 18), (u16)c.mode);
    EXPECT_EQ((s16)rf_rd16(EM + 14), (s16)c.dx);
  }
  // After a frame of movement the offset is the change of movement.
  RaceState st = emitter_state(1, 0, 0);
  st.w16(EM + 14, 10);
  st.w16(EM + 16, 10);
  st.w32(RF_SP + 16, 1);
  DIFF(particles_emit, st, mocks_of({race::mainx::SquareRoot0}), {EM, 30, 0, 40});
  EXPECT_EQ(rf_rd16(EM + 20 + 20), 20);
  EXPECT_EQ(rf_rd16(EM + 20 + 20 + 4), 30);

  RaceState rs = emitter_state(0, 77, 5);
  rs.w32(EM + 20 + 16, 9);
  rs.w32(0x8009102C, 0x01020304u);
  DIFF(particles_reset, rs, RaceMocks{}, {EM});
  EXPECT_EQ(rd(EM + 8), 0u);
  EXPECT_EQ(rf_rd16(EM + 12), 0);
  EXPECT_EQ(rf_rd16(EM + 18), 1);
  EXPECT_EQ(rd(EM + 20 + 16), 0u);
  EXPECT_EQ(rd(0x8009102C), 0x01020304u);
}

TEST(RaceFlowParticles, TrailQuadsStandOnTheProjectedPuffs) {
  constexpr u32 OT = 0x80170000u, ENTRIES = 0x80171000u, PK = 0x80180000u;
  for (s32 head : {0, 1}) {
    RaceState st = emitter_state(1, 0, head);
    st.ptr(OT + 4, ENTRIES);
    st.w32(0x80058E0C, PK);
    for (u32 i = 0; i < 8; i++) {
      const u32 p = EM + 20 + 20 * i;
      st.w32(p + 0, 0x0000u | (u32)(u16)(s16)(-20 * (s32)i) << 16);  // x 0, y -20i
      st.w32(p + 4, 3000 + 100 * i);                                 // z
      st.w32(p + 16, i == 5 ? 0 : 256);
    }
    st.w32(EM + 20 + 20 * 7 + 4, 300);  // this one too near to draw (depth 75)
    RaceMocks mk = mocks_of({race::mainx::PushMatrix, race::mainx::GsGetLs, race::mainx::SetRotMatrix,
                             race::mlib::SetTransMatrix, race::mlib::ReadGeomScreen, race::mainx::PopMatrix});
    set_results(mk, race::mlib::ReadGeomScreen, {256});
    mk[0].action = [](const RfCall &) {
      for (int r = 0; r < 8; r++) gte_write_ctrl(r, 0);
      gte_write_ctrl(0, 0x1000);
      gte_write_ctrl(2, 0x1000);
      gte_write_ctrl(4, 0x1000);
      gte_write_ctrl(24, 0);
      gte_write_ctrl(25, 0);
      gte_write_ctrl(26, 256);
    };
    RaceRun r = DIFF(particles_draw, st, mk, {OT, EM, 0x80190000});
    const u32 drawn = (rd(0x80058E0C) - PK) / 40;
    // Seven candidates (the newest is never drawn), the empty one and the near one skipped.
    // With an odd head the near one is averaged with its newer neighbour and drawn.
    const u32 want = head == 0 ? 5u : 6u;
    EXPECT_EQ(drawn, want) << head;
    for (u32 q = 0; q < drawn; q++) {
      const u32 a = PK + 40 * q;
      EXPECT_EQ(rf_rd8(a + 7), 0x2E);
      EXPECT_EQ(rf_rd16(a + 22), 0x36);
      const s32 w = (s16)rf_rd16(a + 16) - (s16)rf_rd16(a + 8);
      EXPECT_GE(w, 0);
      EXPECT_EQ((s16)rf_rd16(a + 8), -(w / 2));              // centred on x 0
      EXPECT_EQ(rf_rd16(a + 26), rf_rd16(a + 34));           // standing on y
      EXPECT_EQ(rf_rd16(a + 10), rf_rd16(a + 18));
    }
    EXPECT_EQ(r.calls.back().addr, race::mainx::PopMatrix);
  }
}

TEST(RaceFlowParticles, EffectSegmentsQuadsAndPoints) {
  struct V {
    s32 kind, seg;
    u32 want;
  };
  for (V v : {V{9, 52, 0xFFFFFFFFu}, V{9, 57, 0}, V{3, 100, 0xFFFFFFFFu}, V{0, 113, 0}, V{0, 130, 0xFFFFFFFFu},
              V{8, 105, 0}, V{7, 47, 0xFFFFFFFFu}})
    EXPECT_EQ(DIFF(fx_valid, RaceState{}, RaceMocks{}, {(u32)v.kind, (u32)v.seg}).v0, v.want) << v.kind << " " << v.seg;

  for (u32 mirror : {0u, 0xFFFFu}) {
    RaceState st;
    for (u32 i = 0; i < 24; i++) {
      st.w16(0x8008BF08 + 2 * i, (u16)(i + 1));
      st.w16(0x8008BF38 + 2 * i, (u16)(100 + i));
    }
    DIFF(fx_quads_init, st, RaceMocks{}, {mirror});
    const u32 r1 = 0x8009010C + 72;
    EXPECT_EQ(rf_rd16(r1 + 66), 4);
    EXPECT_EQ(rf_rd16(0x8009010C + 72 * 2 + 66), 2);
    EXPECT_EQ(rf_rd16(r1 + 64), 128);
    if (!mirror) {
      EXPECT_EQ(rf_rd16(r1 + 0), 13);
      EXPECT_EQ(rf_rd16(r1 + 8), 16);
      EXPECT_EQ(rf_rd16(r1 + 32 + 4), 114);
    } else {
      EXPECT_EQ((s16)rf_rd16(r1 + 0), -16);
      EXPECT_EQ(rf_rd16(r1 + 2), 17);
      EXPECT_EQ((s16)rf_rd16(r1 + 8), -13);
      EXPECT_EQ((s16)rf_rd16(r1 + 32 + 16), -121);
    }
  }
  RaceMocks pm = mocks_of({race::mainx::heap_alloc, race::mainx::rand});
  set_results(pm, race::mainx::heap_alloc, {0x80160000});
  set_results(pm, race::mainx::rand, {0x4001, 3, 5});
  RaceRun pr = DIFF(rpoints_init, RaceState{}, pm, {300});
  EXPECT_EQ(pr.calls.size(), 1u + 900);
  EXPECT_EQ(pr.calls[0].a[0], 3600u);
  EXPECT_EQ(rf_rd16(0x80160000), 0x8002);
  EXPECT_EQ(rd(0x80160000 + 12 * 299 + 8), 0x7FFFFFFFu);
  EXPECT_EQ(rd(0x80090DD8), 300u);
  set_results(pm, race::mainx::heap_alloc, {0});
  EXPECT_EQ(DIFF(rpoints_init, RaceState{}, pm, {300}).calls.size(), 1u);
  RaceState fr;
  fr.w32(0x80090FE0, 0x80160000);
  EXPECT_EQ(DIFF(free_rpoints, fr, mocks_of({race::mainx::heap_free}), {}).calls[0].a[0], 0x80160000u);

  struct D {
    s32 kind, seg;
    std::vector<u32> calls;
  };
  const D ds[] = {{2, 10, {0x8007ECE4}}, {9, 143, {0x80080AD4, 0x80080B94}}, {9, 150, {}}, {7, 20, {0x800809E8}},
                  {4, 10, {}}};
  for (const D &d : ds) {
    RaceState st;
    st.w32(0x8008AA88, 0x000A0002u);
    st.w32(0x8008AA8C, 0x008F0009u);
    st.w32(0x8008AA90, 0x00140007u);
    st.w32(0x8008AA94, 0x000A0004u);  // a kind without an effect
    st.w32(0x8008C904, 0xFFFFFFFFu);
    st.w32(0x80058E0C, 0x80180000u);
    RaceMocks mk = mocks_of({0x8007ECE4, 0x80080AD4, 0x80080B94, 0x800809E8});
    set_results(mk, 0x8007ECE4, {0x80180040u});
    RaceRun r = DIFF(draw_fx, st, mk, {0x80170000, 5, (u32)d.kind, (u32)d.seg});
    EXPECT_EQ(addrs(r), d.calls) << d.kind << " " << d.seg;
    if (d.kind == 2) {
      EXPECT_EQ(r.calls[0].a[1], 0xFFFFFFFFu);
      EXPECT_EQ(r.calls[0].a[3], 5u);
      EXPECT_EQ(rd(0x80058E0C), 0x80180040u);
    }
  }
}

// ---- Sound cues ---------------------------------------------------------------------------------

RaceState sound_state(s32 playing, s32 level) {
  RaceState st;
  st.w32(0x80090080, (u32)playing);
  st.w32(0x8009007C, (u32)level);
  st.w32(0x800582FC, 100);
  for (u32 k = 0; k < 5; k++) {
    st.w32(0x8008BE80 + 4 * k, 0x1000 + k);  // pitch
    st.w32(0x8008BE94 + 4 * k, k);           // sample
    st.w32(0x8008BEA8 + 4 * k, 224);         // J
    st.w32(0x8008BEBC + 4 * k, 10);          // N
    st.w32(0x8008BED0 + 4 * k, 8);           // M
    st.w32(0x8008BEE4 + 4 * k, 16);          // D
  }
  st.w32(0x800592C4, 0x1000);
  st.ptr(0x800592CC, 0x80160000);
  for (u32 k = 0; k < 5; k++) st.w32(0x80160000 + 4 * k, 0x100 * k);
  return st;
}

TEST(RaceFlowSound, SlideLevelsAndVoices) {
  RaceMocks mk = mocks_of({race::mlib::SpuSetVoiceAttr, race::mlib::SpuSetKey, race::mlib::SpuSetKeyOnWithAttr,
                           race::mlib::SpuSetNoiseClock, race::mainx::rsin});
  struct Case {
    s32 speed, angle, kind;
    u32 boost;
    s32 m;
  };
  const Case cases[] = {
      {300, 1500, 1, 0, 2 * 224 + ((224 * 411) >> 5)},   // speed 224, l folded to 548
      {100, 767, 1, 0, 200 + ((100 * 575) >> 5)},         {100, 768, 1, 0, 200 + ((100 * 529) >> 5)},
      {100, -1000, 1, 0xFFFFFFFFu, 7 * (200 + ((100 * 976) >> 5)) / 4},
      {100, 0, 0, 0, 600 + ((100 * 32) >> 4)},  // rsin mocked 0
  };
  for (const Case &c : cases) {
    RaceState st = sound_state(c.kind, 0);
    st.w32(RF_SP + 16, c.boost);
    RaceRun r = DIFF(slide_sound, st, mk, {(u32)c.speed, (u32)c.angle, 0xFFFFFFFFu, (u32)c.kind});
    EXPECT_EQ((s32)r.v0, c.m) << c.speed << " " << c.angle;
    EXPECT_EQ((s32)rd(0x8009007C), c.m / 2);
  }
  // Off the ground the level decays by a quarter a frame.
  std::vector<s32> levels;
  s32 level = 100;
  for (int f = 0; f < 4; f++) {
    RaceState st = sound_state(0, level);
    RaceRun r = DIFF(slide_sound, st, mk, {100, 0, 0, 0});
    EXPECT_EQ(r.v0, 0u);
    level = (s32)rd(0x8009007C);
    levels.push_back(level);
  }
  EXPECT_EQ(levels, (std::vector<s32>{75, 57, 43, 33}));
  // A change of kind: voice 21 off, then on with the new sample, or left off for kind 2.
  for (s32 kind : {3, 2}) {
    RaceState st = sound_state(0, 50);
    RaceRun r = DIFF(slide_sound, st, mk, {100, 0, 0, (u32)kind});
    std::vector<u32> want = {race::mlib::SpuSetKey};
    if (kind != 2) want.push_back(race::mlib::SpuSetKeyOnWithAttr);
    want.push_back(race::mlib::SpuSetVoiceAttr);
    want.push_back(race::mlib::SpuSetNoiseClock);
    EXPECT_EQ(addrs(r), want) << kind;
    EXPECT_EQ(rd(0x80090080), (u32)kind);
    if (kind == 3) {
      EXPECT_EQ(rd(r.calls[1].a[0] + 28), 0x1300u);
    }
    EXPECT_EQ(rd(r.calls[0].a[1]), 0u) << "key off";
    EXPECT_EQ(r.calls[0].a[1], race::VOICE_SLIDE);
  }
  // The sound flag silences both voices.
  RaceState quiet = sound_state(1, 0);
  quiet.w32(0x80047C08, 1);
  RaceMocks qm = mk;
  std::vector<u32> vols;
  qm[0].action = [&vols](const RfCall &k) { vols.push_back(rf_rd32(k.a[0] + 8)); };
  DIFF(slide_sound, quiet, qm, {200, 100, 0xFFFFFFFFu, 1});
  EXPECT_EQ(vols.back(), 0u);
}

// Each side of the speed cap and of the kind-1 bands and fold, with the
// whole result: the three smoothed values stored, every call's arguments and
// sp (rsin mocked 0, the kind already playing, all three values from 0).
TEST(RaceFlowSound, SlideLevelOnEachSideOfItsFigures) {
  constexpr u32 LV = 0x8009007C, NZ = 0x80090088, CLK = 0x80090084, REC = SP - 216 + 16;
  struct Case {
    const char *what;
    s32 speed;
    u32 angle;
    s32 kind;
    u32 boost;
    s32 l, m;  // the angle rsin is asked for, the slide level
  } cases[] = {
      {"speed 223", 223, 0, 0, 0, 0, 6 * 223 + ((223 * 32) >> 4)},
      {"speed 224", 224, 0, 0, 0, 0, 6 * 224 + ((224 * 32) >> 4)},
      {"speed 225 is 224", 225, 0, 0, 0, 0, 6 * 224 + ((224 * 32) >> 4)},
      {"l 818: the middle band", 100, 818, 1, 0, 818, 200 + ((100 * 613) >> 5)},
      {"l 819", 100, 819, 1, 0, 819, 200 + ((100 * 614) >> 5)},
      {"l 820: above", 100, 820, 1, 0, 820, 200 + ((100 * 616) >> 5)},
      {"l 1023: not folded", 100, 1023, 1, 0, 1023, 200 + ((100 * 1022) >> 5)},
      {"l 1025 folds to 1023", 100, 1025, 1, 0, 1023, 200 + ((100 * 1022) >> 5)},
      {"angle -1025 folds to 1023", 100, (u32)-1025, 1, 0, 1023, 200 + ((100 * 1022) >> 5)},
      {"angle taken as 16 bits", 100, 0x10000u + 767, 1, 0, 767, 200 + ((100 * 575) >> 5)},
      {"boosted speed 225", 225, 0, 0, 0xFFFFFFFFu, 0, 7 * (6 * 224 + ((224 * 32) >> 4)) / 4},
  };
  RaceMocks mk = mocks_of({race::mlib::SpuSetVoiceAttr, race::mlib::SpuSetNoiseClock, race::mainx::rsin});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = sound_state(c.kind, 0);
    st.w32(RF_SP + 16, c.boost);
    RaceRun r = DIFF(slide_sound, st, mk, {(u32)c.speed, c.angle, 0xFFFFFFFFu, (u32)c.kind});
    EXPECT_EQ((s32)r.v0, c.m);
    const s32 a = c.speed < 224 ? c.speed : 224, w = c.boost ? 7 * (5 * a) / 4 : 5 * a, clk = (10 + a) / 2;
    EXPECT_EQ(writes_outside_stack(r.trace), (std::vector<RfIo>{{LV, (u32)(c.m / 2), 4, 1},
                                                                {NZ, (u32)(w / 4), 4, 1},
                                                                {CLK, (u32)clk, 4, 1}}));
    std::vector<std::array<u32, 3>> want;
    if (c.kind != 1) want.push_back({race::mainx::rsin, 1, (u32)c.l});
    want.push_back({race::mlib::SpuSetVoiceAttr, 1, REC});
    want.push_back({race::mainx::rsin, 1, (u32)c.l});
    want.push_back({race::mlib::SpuSetVoiceAttr, 1, REC});
    want.push_back({race::mlib::SpuSetNoiseClock, 1, (u32)clk});
    race_expect_calls(r, want, SP - 216);
    EXPECT_EQ(r.sp, SP);
  }
}

// Both voices' volumes on each side of the 0x3fff cap, and the decayed level
// kept at 0 or above, off the ground (vol 1, D 4096, M 8192: a volume is the
// decayed value itself).
TEST(RaceFlowSound, VolumeCapAndDecayFloor) {
  constexpr u32 LV = 0x8009007C, NZ = 0x80090088, CLK = 0x80090084;
  struct Case {
    s32 level, decayed;
    u32 vol;
  } cases[] = {{21842, 16382, 16382}, {21843, 16383, 16383}, {21845, 16384, 0x3FFF}, {30000, 22500, 0x3FFF},
               {1, 1, 1},             {-5, 0, 0},            {-1, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.level);
    RaceState st = sound_state(0, c.level);
    st.w32(0x800582FC, 1);
    st.w32(0x8008BEE4, 4096);
    st.w32(0x8008BED0, 8192);
    st.w32(NZ, (u32)c.level);
    std::vector<std::pair<u32, u32>> vols;
    RaceMocks mk = mocks_of({race::mlib::SpuSetVoiceAttr, race::mlib::SpuSetNoiseClock});
    mk[0].action = [&vols](const RfCall &k) { vols.push_back({rf_rd16(k.a[0] + 8), rf_rd16(k.a[0] + 10)}); };
    RaceRun r = DIFF(slide_sound, st, mk, {100, 0, 0, 0});
    EXPECT_EQ(r.v0, 0u);
    // The noise level is not floored: it only decays.
    const s32 nz = c.level - c.level / 4;
    EXPECT_EQ(writes_outside_stack(r.trace),
              (std::vector<RfIo>{{LV, (u32)c.decayed, 4, 1}, {NZ, (u32)nz, 4, 1}, {CLK, (10 + 100) / 2, 4, 1}}));
    const u32 v22 = nz < 0x3FFF ? (u32)(u16)nz : 0x3FFFu;
    ASSERT_EQ(vols.size() % 2, 0u);  // SBC1's own run is the last
    EXPECT_EQ(vols[vols.size() - 2], std::make_pair(c.vol, c.vol));
    EXPECT_EQ(vols.back(), std::make_pair(v22, v22));
  }
}

TEST(RaceFlowSound, WindStartRiderInputsAndVoiceCues) {
  for (s32 kind : {0, 2}) {
    RaceState st = sound_state(9, 9);
    RaceRun r = DIFF(wind_start, st,
                     mocks_of({race::mlib::SpuSetKeyOnWithAttr, race::mlib::SpuSetVoiceAttr, race::mlib::SpuSetNoiseVoice,
                               race::mlib::SpuSetNoiseClock, race::mlib::SpuSetKey}),
                     {4, (u32)kind});
    EXPECT_EQ(r.calls.size(), kind == 2 ? 4u : 5u);
    EXPECT_EQ(rd(0x80090080), (u32)kind);
    EXPECT_EQ(rd(0x80090078), 1486u);
    EXPECT_EQ(rd(0x80090084), 50u);
    const u32 rec = r.calls[0].a[0];
    EXPECT_EQ(rd(rec), race::VOICE_WIND);
    EXPECT_EQ(rd(rec + 4), 0xFF0Fu);
    if (kind == 0) {
      EXPECT_EQ(rf_rd16(rec + 56), 15);
    }
  }
  struct Case {
    s16 stage, mode, race_kind;
    s32 rail;
    u32 ground;
    s32 kind;
  };
  const Case cases[] = {{0, 0, 1, 0, 0xFFFFFFFFu, 1},  {2, 0, 1, 0, 0, 1},
                        {0, 3, 1, 0, 0, 1},            {0, 0, 5, -1, 0xFFFFFFFFu, 4},
                        {1, 0, 5, -1, 0, 1},           {0, 0, 3, -1, 0xFFFFFFFFu, 4},
                        {0, 0, 9, -1, 0xFFFFFFFFu, 4}, {0, 0, 4, -1, 0xFFFFFFFFu, 1},
                        {0, 0, 5, 0, 0xFFFFFFFFu, 1},  {0, 4, 1, 0, 0, 1},
                        {0, 2, 1, 0, 0xFFFFFFFFu, 1},  {0, 5, 1, 0, 0xFFFFFFFFu, 1},
                        {0, 4, 5, -1, 0, 4}};
  for (const Case &c : cases) {
    RaceState st;
    st.rider(R);
    st.ptr(R + 1752, VIEW);
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, (u16)c.race_kind);
    st.w16(R + 150, (u16)c.stage);
    st.w16(VIEW, (u16)c.mode);
    st.w32(R + 328, (u32)c.rail);
    st.w16(R + 1838, 1);
    st.w16(R + 474, 1000);
    st.w32(R + 1828, 7);
    RaceMocks mk = mocks_of({race::mainx::ratan2, 0x8007DBA8});
    set_results(mk, race::mainx::ratan2, {3000});
    RaceRun r = DIFF(rider_slide_sound, st, mk, {R, 150});
    const RfCall &k = r.calls[1];
    EXPECT_EQ(k.a[0], 150u);
    EXPECT_EQ((s32)k.a[1], 2000);
    EXPECT_EQ(k.a[2], c.ground);
    EXPECT_EQ((s32)k.a[3], c.kind);
    EXPECT_EQ(k.stack[0], 7u);
  }
  for (s32 n : {-1, 0, 4}) {
    RaceRun v = DIFF(play_voice, RaceState{}, mocks_of({race::mainx::cmdq_add_bank1}), {(u32)n});
    EXPECT_EQ(v.v0, 0xFFFFFFFFu);
    EXPECT_EQ(v.calls.size(), n < 0 ? 0u : 1u);
    RaceRun s2 = DIFF(say, RaceState{}, mocks_of({race::mainx::cmdq_add_bank1}), {(u32)n});
    EXPECT_EQ(s2.calls.size(), n < 0 ? 0u : 1u);
    if (n >= 0) {
      EXPECT_EQ(s2.calls[0].a[0], 0x10000u);
      EXPECT_EQ(s2.calls[0].a[1], (u32)n);
      EXPECT_EQ(v.calls[0].a[0], 0x20000u);
      EXPECT_EQ(v.calls[0].a[1], (u32)n);
      EXPECT_EQ(v.calls[0].sp, SP - 24);
    }
  }
}

// ---- Pause menu ------------------------------------------------------------------------------------

TEST(RaceFlowMenu, ChoicesCursorAndDrawing) {
  constexpr u32 OT = 0x80170000u, ENTRIES = 0x80160000u;
  struct Case {
    const char *what;
    s32 cursor;
    u32 now, before;
    bool with_ot;
    s32 result, cursor_after;
    std::vector<u32> sounds;
  };
  // Entries 0, 2, 3 present, 1 absent.
  const Case cases[] = {
      {"cursor on an absent entry: Cross chooses the first present", 1, 0, 0x40, true, 0, 0, {18}},
      {"Cross held", 2, 0x40, 0x40, true, -1, 2, {}},
      {"Cross released", 2, 0, 0x40, true, 2, 2, {18}},
      {"Start pressed", 2, 0x800, 0, true, -2, 2, {}},
      {"Triangle released", 2, 0, 0x10, true, -2, 2, {}},
      {"Circle pressed only", 2, 0x20, 0, true, -1, 2, {}},
      {"Up skips the absent entry", 2, 0x1000, 0, true, -1, 0, {17}},
      {"Up on the first wraps to the last", 0, 0x1000, 0, true, -1, 3, {17}},
      {"Down on the last wraps to the first", 3, 0x4000, 0, true, -1, 0, {17}},
      {"Down skips the absent entry", 0, 0x4000, 0, true, -1, 2, {17}},
      {"Up and Down: both, Up first", 2, 0x5000, 0, true, -1, 2, {17, 17}},
      {"choice wins over Up", 2, 0x1000, 0x40, true, 2, 2, {18}},
      {"no header: no sound", 2, 0, 0x40, false, 2, 2, {}},
      {"port 1 ignored", 2, 0x00400000, 0, true, -1, 2, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.w32(ENTRIES + 0, 0x80161000);
    st.w32(ENTRIES + 8, 0x80161010);
    st.w32(ENTRIES + 12, 0x80161020);
    st.w32(0x8008FFC0, (u32)c.cursor);
    st.w32(0x8009100C, 1);
    st.w32(0x80090E10 + 52 + 16, 0x000C0008u);
    st.ptr(OT + 4, 0x80171000);
    st.w32(RF_SP + 16, 4);
    st.w32(RF_SP + 20, c.now);
    st.w32(RF_SP + 24, c.before);
    RaceMocks mk = mocks_of({race::mainx::cmdq_add, 0x80088BE8, 0x800888C0});
    RaceRun r = DIFF(menu, st, mk, {c.with_ot ? OT : 0, ENTRIES, 4, 2});
    EXPECT_EQ((s32)r.v0, c.result);
    EXPECT_EQ((s32)rd(0x8008FFC0), c.cursor_after);
    std::vector<u32> sounds;
    int prints = 0;
    for (const RfCall &k : r.calls) {
      if (k.addr == race::mainx::cmdq_add) sounds.push_back(k.a[0]);
      if (k.addr == 0x800888C0) prints++;
    }
    EXPECT_EQ(sounds, c.sounds);
    // Three present rows and the marker beside the cursor's.
    EXPECT_EQ(prints, c.with_ot ? 4 : 0);
  }
  // Centred: rows 4, 5, 6 for the three present entries, the bar on the cursor's row.
  for (s16 dir : {1, 0}) {
    RaceState st;
    st.w32(ENTRIES + 0, 0x80161000);
    st.w32(ENTRIES + 8, 0x80161010);
    st.w32(ENTRIES + 12, 0x80161020);
    st.w32(0x8008FFC0, 2);
    st.w32(0x8009100C, 1);
    st.w32(0x80090E10 + 52 + 16, 0x000C0008u);
    st.ptr(OT + 4, 0x80171000);
    st.w32(0x80059158, 240);
    st.w32(0x80058E0C, 0x80180000);
    st.w16(0x8008CD10, (u16)dir);
    st.w16(0x8008CD12, dir ? 250 : 5);
    st.w32(RF_SP + 16, 4);
    RaceMocks mk = mocks_of({race::mainx::cmdq_add, 0x80088BE8, 0x800888C0, race::mainx::GetTPage,
                             race::mainx::SetDrawMode, 0x80089714});
    RaceRun r = DIFF(menu, st, mk, {OT, ENTRIES, 4, 0xFFFF});
    std::vector<u32> rows;
    for (const RfCall &k : r.calls)
      if (k.addr == 0x800888C0) rows.push_back(k.stack[0]);
    EXPECT_EQ(rows, (std::vector<u32>{4, 5, 6}));
    EXPECT_EQ(rf_rd16(0x8008CD12), dir ? 255 : 0);
    EXPECT_EQ(rf_rd16(0x8008CD10), dir ? 0 : 0xFFFF);
    const u32 bar = 0x80180000;
    EXPECT_EQ(rd(bar + 4), dir ? 0x62FFFFFFu : 0x62000000u);
    EXPECT_EQ((s16)rf_rd16(bar + 8), -128);
    EXPECT_EQ((s16)rf_rd16(bar + 10), 5 * 12 - 120);
    EXPECT_EQ(rf_rd16(bar + 12), 256);
    EXPECT_EQ(rd(0x80171000) & 0xFFFFFF, bar & 0xFFFFFF);
    EXPECT_EQ(rd(0x80058E0C), bar + 16);
  }
  RaceState ps;
  DIFF(player_select, ps, RaceMocks{}, {3});
  EXPECT_EQ(rd(0x8008FFC8), 0x8008CD18u + 3 * 696);
  EXPECT_EQ(rd(0x80090DC8), 0x8008E848u + 36);
  ps.w32(0x8008FFC0, 5);
  DIFF(menu_cursor_clear, ps, RaceMocks{}, {});
  EXPECT_EQ(rd(0x8008FFC0), 0u);
}

// ---- Results board ---------------------------------------------------------------------------------

constexpr u32 BREC = 0x80160000u, SCORES = 0x80161000u, RANK = 0x80162000u;

// Eight entrants in reverse order; entrant 5 (place 2) is the player; the
// entrants at places 1 and 4 have a description line for run 0.
RaceState board_state(s32 state, s32 idx, s32 target, s32 timer, s32 countdown) {
  RaceState st;
  st.w32(BREC + 0, (u32)state);
  st.ptr(BREC + 4, SCORES);
  st.w32(BREC + 8, 5);
  st.w32(BREC + 16, (u32)idx);
  st.w32(BREC + 20, (u32)target);
  st.w32(BREC + 28, 12);
  st.w32(BREC + 32, (u32)countdown);
  st.w32(BREC + 36, (u32)timer);
  st.w32(BREC + 40, 25);
  for (u32 k = 0; k < 8; k++) {
    st.w32(RANK + 4 * k, 7 - k);
    st.w32(RANK + 32 + 4 * (7 - k), k);
  }
  st.w16(SCORES + 168 * 6 + 18, 0x41);  // place 1
  st.w16(SCORES + 168 * 3 + 18, 0x42);  // place 4
  st.w16(0x8008E9C8 + 6, 12);           // line height: E = 30
  return st;
}

RaceMocks board_mocks() {
  return mocks_of({race::mainx::sfx_play, race::mainx::sndq_add, race::mainx::sprite_add, race::mainx::tpage_add,
                   race::mlib::draw_window, race::mlib::number_add, race::mlib::text_add, 0x800831F0});
}

TEST(RaceFlowResults, StateStepsAndChoices) {
  struct Case {
    const char *what;
    s32 state, idx, timer, countdown;
    u32 pad;
    s32 next, idx_after, timer_after;
    std::vector<u32> sounds;  // sfx numbers, then queued cues + 1000
  };
  // Offsets 0, 20, 70, 90, 110, 160, 180, 200, 220; the limit L is 2 (the first above 220 - 180).
  const Case cases[] = {
      {"idle, Confirm: slide out", 0, 0, 0, -1, 0x40, 5, 0, 25, {5}},
      {"idle, Start also confirms", 0, 0, 0, -1, 0x800, 5, 0, 25, {5}},
      {"idle, Down", 0, 0, 0, -1, 0x4000, 0, 1, 0, {1}},
      {"idle, Up at the top does nothing", 0, 0, 0, -1, 0x1000, 0, 0, 0, {}},
      {"idle, Up blocked lets Down act", 0, 0, 0, -1, 0x5000, 0, 1, 0, {1}},
      {"idle, Down at the limit", 0, 2, 0, -1, 0x4000, 0, 2, 0, {}},
      {"idle, transition with 3 frames left ignores Down", 0, 0, 0, 3, 0x4000, 0, 0, 0, {}},
      {"idle, transition with 2 frames left takes Down", 0, 0, 0, 2, 0x4000, 0, 1, 0, {1}},
      {"idle, Down one below the limit", 0, 1, 0, -1, 0x4000, 0, 2, 0, {1}},
      {"idle, Up from the second row", 0, 1, 0, -1, 0x1000, 0, 0, 0, {1}},
      {"wait: Confirm ignored above 49", 1, 0, 60, -1, 0x40, 1, 0, 59, {}},
      {"wait: Confirm ignored at 50", 1, 0, 50, -1, 0x40, 1, 0, 49, {}},
      {"wait: Confirm at 49", 1, 0, 49, -1, 0x40, 3, 0, 25, {}},
      {"fade in running", 3, 0, 5, -1, 0, 3, 0, 4, {}},
      {"fade in, its last frame", 3, 0, 1, -1, 0, 3, 0, 0, {}},
      {"slide in, its last frame", 4, 0, 1, -1, 0, 4, 0, 0, {}},
      {"slide out, its last frame", 5, 0, 1, -1, 0, 5, 0, 0, {}},
      {"collapse, its last frame", 8, 0, 1, -1, 0, 8, 0, 0, {}},
      {"total opening, its last frame", 9, 0, 1, -1, 0, 9, 0, 0, {}},
      {"fade in done", 3, 0, 0, -1, 0, 0, 0, 0, {}},
      {"slide in done: cue of the player's place", 4, 0, 0, -1, 0, 0, 0, 0, {1019}},
      {"slide out done", 5, 0, 0, -1, 0, -1, 0, 0, {}},
      {"before the total, Confirm", 7, 0, 0, -1, 0x40, 8, 0, 15, {5}},
      {"collapse done", 8, 0, 0, -1, 0, 9, 0, 17, {}},
      {"total opened", 9, 0, 0, -1, 0, 10, 0, 0, {1032}},
      {"final idle, Confirm", 10, 0, 0, -1, 0x40, 11, 0, 25, {5}},
      {"finished stays", -1, 0, 0, -1, 0x40, -1, 0, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = board_state(c.state, c.idx, 20, c.timer, c.countdown);
    st.w32(RF_SP + 16, RANK);
    RaceRun r = DIFF(results_board, st, board_mocks(), {0x80170000, 0x80180000, c.pad, BREC});
    EXPECT_EQ((s32)rd(BREC), c.next);
    EXPECT_EQ((s32)rd(BREC + 16), c.idx_after);
    EXPECT_EQ((s32)rd(BREC + 36), c.timer_after);
    std::vector<u32> sounds;
    for (const RfCall &k : r.calls) {
      if (k.addr == race::mainx::sfx_play) sounds.push_back(k.a[0]);
      if (k.addr == race::mainx::sndq_add) sounds.push_back(1000 + k.a[0]);
    }
    EXPECT_EQ(sounds, c.sounds);
  }
}

TEST(RaceFlowResults, ScrollSyncTransitionsAndRows) {
  // First call: the player's place 2 at offset 70 below 160: the list starts at the top.
  RaceState st = board_state(0, 2, 4096, 0, -1);
  st.w32(RF_SP + 16, RANK);
  RaceRun r = DIFF(results_board, st, board_mocks(), {0x80170000, 0x80180000, 0, BREC});
  EXPECT_EQ(rd(BREC + 16), 0u);
  EXPECT_EQ(rd(BREC + 20), 0u);
  EXPECT_EQ(rd(BREC + 24), 0u);
  std::vector<u32> places;
  for (const RfCall &k : r.calls)
    if (k.addr == 0x800831F0) places.push_back(k.stack[0]);
  // Rows until the position passes -174: two of them take a description's 30 more.
  EXPECT_EQ(places, (std::vector<u32>{0, 1, 2, 3, 4, 5}));
  // Scroll index 7 (offset 200): the first row within 140 pixels is index 2 (70).
  RaceState far = board_state(0, 7, 4096, 0, -1);
  far.w32(RF_SP + 16, RANK);
  DIFF(results_board, far, board_mocks(), {0x80170000, 0x80180000, 0, BREC});
  EXPECT_EQ(rd(BREC + 16), 2u);
  EXPECT_EQ(rd(BREC + 20), 70u);
  // A scroll index far outside the rows is kept to the last offset.
  RaceState wild = board_state(0, 1000000, 4096, 0, -1);
  wild.w32(RF_SP + 16, RANK);
  DIFF(results_board, wild, board_mocks(), {0x80170000, 0x80180000, 0, BREC});
  EXPECT_EQ(rd(BREC + 16), 3u);
  // Down starts a 12-frame transition to the next row's offset, from the old target.
  RaceState dn = board_state(0, 0, 0, 0, -1);
  dn.w32(RF_SP + 16, RANK);
  DIFF(results_board, dn, board_mocks(), {0x80170000, 0x80180000, 0x4000, BREC});
  EXPECT_EQ(rd(BREC + 20), 20u);
  EXPECT_EQ(rd(BREC + 24), 0u);
  EXPECT_EQ(rd(BREC + 28), 12u);
  EXPECT_EQ(rd(BREC + 32), 12u);
  // The wait's Confirm starts the banner and asks for a re-synchronisation.
  RaceState w = board_state(1, 2, 0, 10, -1);
  w.w32(RF_SP + 16, RANK);
  DIFF(results_board, w, board_mocks(), {0x80170000, 0x80180000, 0x40, BREC});
  EXPECT_EQ(rd(BREC + 20), 4096u);
  EXPECT_EQ(rd(BREC + 28), 60u);
  EXPECT_EQ(rd(BREC + 44), 75u);
}

// A target above 1024 asks for a re-synchronisation: from 160 down the
// first row less than 140 above the scroll position, else the top.
TEST(RaceFlowResults, ResynchronisationOnEachSideOfItsFigures) {
  struct Case {
    s32 target, idx, idx_after, target_after;
  } cases[] = {{1024, 2, 2, 1024}, {1025, 2, 0, 0},  {4096, 4, 0, 0},
               {4096, 5, 2, 70},   {4096, 6, 2, 70}, {4096, 8, 3, 90}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.target << " at " << c.idx);
    RaceState st = board_state(0, c.idx, c.target, 0, -1);
    st.w32(BREC + 24, 7);
    st.w32(RF_SP + 16, RANK);
    DIFF(results_board, st, board_mocks(), {0x80170000, 0x80180000, 0, BREC});
    EXPECT_EQ((s32)rd(BREC + 16), c.idx_after);
    EXPECT_EQ((s32)rd(BREC + 20), c.target_after);
    EXPECT_EQ((s32)rd(BREC + 24), c.target == 1024 ? 7 : c.target_after);
  }
}

TEST(RaceFlowResults, ResultRowMarksAndTotal) {
  constexpr u32 ENT = 0x80161000u;
  struct Case {
    u16 m0, m1;
    s32 S;
    std::vector<u32> calls;
    u32 sum;
  };
  const u32 num = race::mlib::number_add, txt = race::mlib::text_add, spr = race::mainx::sprite_add,
            tp = race::mainx::tpage_add, rgb = race::mlib::sprite_add_rgb, nr = race::mlib::number_add_right;
  const Case cases[] = {
      {120, 80, 0, {num, spr, tp, txt, spr, tp, nr, rgb, nr, rgb, nr, rgb}, 200},
      {120, 0x8000, 0, {num, spr, tp, txt, spr, tp, nr, rgb, txt, rgb, txt, rgb}, 0},
      {120, 80, 100, {num, spr, tp, txt, spr, tp, nr, rgb, 0x80083888}, 200},
  };
  for (const Case &c : cases) {
    RaceState st;
    st.w16(ENT + 12, 7);  // label 3, badge 1
    st.w16(ENT + 14, c.m0);
    st.w16(ENT + 16, c.m1);
    st.w16(ENT + 154, 321);
    st.w16(0x8008E9C8 + 4, 8);
    for (u32 i = 0; i < 4; i++) st.w32(0x8008C1A4 + 4 * i, 0x80163000 + 16 * i);
    st.w32(0x8008C118 + 10 * 2, 0x00100000);  // entrant 2's sprite 16 wide
    const u32 a[] = {2, ENT + 12, 2, (u32)c.S};
    for (u32 i = 0; i < 4; i++) st.w32(RF_SP + 16 + 4 * i, a[i]);
    RaceRun r = DIFF(draw_result_row, st, mocks_of({num, txt, spr, tp, rgb, nr, 0x80083888}), {0x80170000, 0x80180000, 10, 20});
    EXPECT_EQ(addrs(r), c.calls) << c.m1 << " " << c.S;
    EXPECT_EQ(r.calls[0].stack[2], 3u);
    EXPECT_EQ(r.calls[1].a[2], 74u);        // centred on X + 72
    EXPECT_EQ(r.calls[3].stack[0], 126u);   // label 3 half a character further
    EXPECT_EQ(r.calls[3].stack[2], 0x80163030u);
    if (c.sum) {
      const RfCall &t = c.S ? r.calls[6] : r.calls[10];
      EXPECT_EQ(t.stack[2], c.sum);
    }
    if (c.S) {
      EXPECT_EQ(r.calls.back().stack[0], 321u);
    }
  }
}

// ---- Near sorter ------------------------------------------------------------------------------------
// With the GTE cleared every projection overflows, so each face takes the
// outcode test (all corners on the empty rectangle: kept) and the clipper,
// mocked here to hand back a convex polygon of n corners.

TEST(RaceFlowSorters, ClippedFacesFanOrSubdivide) {
  constexpr u32 REC = 0x80160000u, VT = 0x80161000u, NT = 0x80162000u, PK = 0x80180000u, OT = 0x80170000u;
  constexpr u32 ENTRIES = 0x80171000u, WORK = 0x80150000u, CV = 0x80190000u;
  const s16 poly[6][2] = {{0, 0}, {100, 0}, {150, 50}, {100, 100}, {0, 100}, {-50, 50}};
  struct Case {
    s32 n, depth, near;
    u32 records;
    u32 quads, tris, subdivs;
  };
  const Case cases[] = {{3, 0, 0, 1, 0, 1, 0}, {4, 0, 0, 1, 1, 0, 0}, {5, 0, 0, 1, 1, 1, 0}, {6, 0, 0, 1, 2, 0, 0},
                        {2, 0, 0, 1, 0, 0, 0}, {5, 2, 0, 1, 0, 0, 3}, {4, 0, 1, 1, 0, 0, 0}, {4, 0, 0, 0, 0, 0, 0},
                        {3, 0, 0, 2, 0, 2, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " depth " << c.depth << " records " << c.records);
    RaceState st;
    st.ptr(OT + 4, ENTRIES);
    st.w32(0x8005AE98, (u32)c.depth);
    st.w32(0x80090DD4, (u32)c.near);
    for (u32 i = 0; i < 6; i++) {
      st.w32(CV + 44 * i + 24, (u16)poly[i][0] | (u32)(u16)poly[i][1] << 16);
      st.w32(CV + 44 * i + 32, 0x1000 + i);
    }
    st.w32(REC + 4, 0x00110022u);   // uv0, CLUT 0x11
    st.w32(REC + 8, 0x00330044u);   // uv1, page 0x33
    st.w32(RF_SP + 16, c.records);
    st.w32(RF_SP + 20, 3);
    st.ptr(RF_SP + 24, OT);
    st.w32(RF_SP + 28, WORK);
    RaceMocks mk = mocks_of({race::mlib::clip_tri_ft_project, race::mlib::SetPolyFT4, race::mlib::header_ft3,
                             race::mlib::subdiv_ft3_top});
    const s32 n = c.n;
    mk[0].action = [n](const RfCall &k) {
      const u32 list = rf_rd32(P->cpu.r[29] + 16 + 8);
      for (s32 i = 0; i < n; i++) rf_wr32(list + 4 * (u32)i, CV + 44 * (u32)i);
      P->cpu.r[2] = (u32)n;
      (void)k;
    };
    set_results(mk, race::mlib::subdiv_ft3_top, {PK + 0x100, PK + 0x200, PK + 0x300});
    RaceRun r = DIFF(sort_ft3, st, mk, {REC, VT, NT, PK});
    u32 quads = 0, tris = 0, subdivs = 0;
    for (const RfCall &k : r.calls) {
      quads += k.addr == race::mlib::SetPolyFT4;
      tris += k.addr == race::mlib::header_ft3;
      if (k.addr == race::mlib::subdiv_ft3_top) {
        subdivs++;
        EXPECT_EQ(k.ra, 0x80087B40u);
        EXPECT_EQ(k.a[1], WORK);
      }
    }
    EXPECT_EQ(quads, c.quads);
    EXPECT_EQ(tris, c.tris);
    EXPECT_EQ(subdivs, c.subdivs);
    EXPECT_EQ(rd(RF_SP + 16), 0u) << "the count is consumed";
    EXPECT_EQ(r.v0, c.subdivs ? PK + 0x300 : PK + 40 * quads + 32 * tris);
    if (quads) {
      EXPECT_EQ(rf_rd8(PK + 7), 0x2C);
      EXPECT_EQ(rd(PK + 8), rd(CV + 44 + 24));   // corner 0 = list entry 1
      EXPECT_EQ(rd(PK + 24), rd(CV + 24));       // corner 2 = list entry 0
      EXPECT_EQ(rf_rd16(PK + 14), 0x11);
      EXPECT_EQ(rf_rd16(PK + 22), 0x33);
      EXPECT_EQ(rd(ENTRIES) & 0xFFFFFF, (r.v0 - (tris ? 32 : 40)) & 0xFFFFFF);  // the last linked heads it
    }
    if (c.subdivs) {
      EXPECT_EQ(rd(WORK + 0), 2u);
      EXPECT_EQ(rd(WORK + 168), WORK + 24);
      EXPECT_EQ(rd(WORK + 72 + 16), rd(CV + 24));  // third corner = list entry 0
    }
  }
  // An edge-on polygon (all corners on one line) is dropped.
  RaceState st;
  st.ptr(OT + 4, ENTRIES);
  for (u32 i = 0; i < 3; i++) st.w32(CV + 44 * i + 24, 10 * i);
  st.w32(RF_SP + 16, 1);
  st.ptr(RF_SP + 24, OT);
  st.w32(RF_SP + 28, WORK);
  RaceMocks mk = mocks_of({race::mlib::clip_tri_ft_project});
  mk[0].action = [](const RfCall &) {
    const u32 list = rf_rd32(P->cpu.r[29] + 16 + 8);
    for (u32 i = 0; i < 3; i++) rf_wr32(list + 4 * i, CV + 44 * i);
    P->cpu.r[2] = 3;
  };
  RaceRun r = DIFF(sort_ft3, st, mk, {REC, VT, NT, PK});
  EXPECT_EQ(r.v0, PK);
  EXPECT_EQ(r.calls.size(), 1u);
}

TEST(RaceFlowSorters, UnlitSorterTakesTheRecordsColour) {
  constexpr u32 REC = 0x80160000u, VT = 0x80161000u, PK = 0x80180000u, OT = 0x80170000u;
  constexpr u32 ENTRIES = 0x80171000u, WORK = 0x80150000u, CV = 0x80190000u;
  const s16 poly[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (s32 depth : {0, 1}) {
    RaceState st;
    st.ptr(OT + 4, ENTRIES);
    st.w32(0x8005AE98, (u32)depth);
    for (u32 i = 0; i < 4; i++) st.w32(CV + 44 * i + 24, (u16)poly[i][0] | (u32)(u16)poly[i][1] << 16);
    st.w32(REC + 16, 0x003264C8u);  // 200, 100, 50
    st.w32(REC + 28 + 16, 0x003264C8u);
    st.w32(RF_SP + 16, 3);
    st.ptr(RF_SP + 20, OT);
    st.w32(RF_SP + 24, WORK);
    RaceMocks mk = mocks_of({race::mlib::clip_tri_ft_project, race::mlib::SetPolyFT4, race::mlib::header_ft3,
                             race::mlib::subdiv_ft3_top});
    mk[0].action = [](const RfCall &) {
      const u32 list = rf_rd32(P->cpu.r[29] + 16 + 8);
      for (u32 i = 0; i < 4; i++) rf_wr32(list + 4 * i, CV + 44 * i);
      P->cpu.r[2] = 4;
    };
    set_results(mk, race::mlib::subdiv_ft3_top, {PK + 0x100, PK + 0x200, PK + 0x300, PK + 0x400});
    RaceRun r = DIFF(sort_ft3_nl, st, mk, {REC, VT, PK, 2});
    if (depth == 0) {
      EXPECT_EQ(r.v0, PK + 80);  // one quadrilateral per record
      EXPECT_EQ(rd(PK + 4), 0x2C6464C8u);
      EXPECT_EQ(rd(PK + 44), 0x2C6464C8u);
    } else {
      u32 subdivs = 0;
      for (const RfCall &k : r.calls)
        if (k.addr == race::mlib::subdiv_ft3_top) {
          subdivs++;
          EXPECT_EQ(k.ra, 0x800854F0u);
        }
      EXPECT_EQ(subdivs, 4u);
      EXPECT_EQ(rd(WORK + 16), 0x246464C8u);
      EXPECT_EQ(rd(WORK + 24 + 12), 0x246464C8u);
    }
  }
  RaceRun none = DIFF(sort_ft3_nl, RaceState{}, RaceMocks{}, {REC, VT, PK, 0});
  EXPECT_EQ(none.v0, PK);
  EXPECT_TRUE(none.trace.empty());
}

TEST(RaceFlowSorters, GouraudSorterCarriesCornerColours) {
  constexpr u32 REC = 0x80160000u, VT = 0x80161000u, NT = 0x80162000u, PK = 0x80180000u, OT = 0x80170000u;
  constexpr u32 ENTRIES = 0x80171000u, WORK = 0x80150000u, CV = 0x80190000u;
  const s16 poly[5][2] = {{0, 0}, {100, 0}, {150, 50}, {100, 100}, {0, 100}};
  for (s32 depth : {0, 1}) {
    RaceState st;
    st.ptr(OT + 4, ENTRIES);
    st.w32(0x8005AE98, (u32)depth);
    for (u32 i = 0; i < 5; i++) {
      st.w32(CV + 44 * i + 24, (u16)poly[i][0] | (u32)(u16)poly[i][1] << 16);
      st.w32(CV + 44 * i + 28, 0x34000010u + i);
    }
    st.w32(RF_SP + 16, 1);
    st.ptr(RF_SP + 24, OT);
    st.w32(RF_SP + 28, WORK);
    RaceMocks mk = mocks_of({race::mlib::clip_tri_gt_project, race::mlib::SetPolyGT4, race::mlib::header_gt3,
                             race::mlib::subdiv_gt3_top});
    mk[0].action = [](const RfCall &) {
      const u32 list = rf_rd32(P->cpu.r[29] + 16 + 20);
      for (u32 i = 0; i < 5; i++) rf_wr32(list + 4 * i, CV + 44 * i);
      P->cpu.r[2] = 5;
    };
    set_results(mk, race::mlib::subdiv_gt3_top, {PK + 0x100, PK + 0x200, PK + 0x300});
    RaceRun r = DIFF(sort_gt3, st, mk, {REC, VT, NT, PK});
    const RfCall &clip = r.calls[0];
    EXPECT_EQ(clip.stack[2], WORK);  // the three lit colours handed over
    if (depth == 0) {
      EXPECT_EQ(r.v0, PK + 52 + 40);  // a quadrilateral and a triangle
      EXPECT_EQ(rf_rd8(PK + 7), 0x3C);
      EXPECT_EQ(rd(PK + 4) & 0xFFFFFF, 0x000011u);  // corner 0 = list entry 1
      EXPECT_EQ(rd(PK + 32), rd(CV + 24));           // corner 2 = list entry 0
      EXPECT_EQ(rf_rd8(PK + 52 + 7), 0x34);
    } else {
      u32 subdivs = 0;
      for (const RfCall &k : r.calls)
        if (k.addr == race::mlib::subdiv_gt3_top) {
          subdivs++;
          EXPECT_EQ(k.ra, 0x800870C0u);
        }
      EXPECT_EQ(subdivs, 3u);
      EXPECT_EQ(rd(WORK + 16), 0x34808080u);
      EXPECT_EQ(rd(WORK + 72 + 12), 0x34000010u);  // each corner its own colour
    }
  }
}

// The screen rectangle's four edges, each from both sides, and the rule on
// pairs of corners. A face whose corners are all outside on one side can
// never be seen; one with a pair across both ways may cross the screen and
// goes to the clipper (mocked to hand back nothing, so only its call shows).
// With the GTE cleared the projection overflows and every corner lands on
// (0, 0); with the scene, a corner at x 1000 saturates (flagging the face)
// and the others land on (160 + x, 120 + y).
TEST(RaceFlowSorters, OutcodesDropOnlyFacesNoPairOfCornersCanCross) {
  constexpr u32 REC = 0x80160000u, VT = 0x80161000u, NT = 0x80162000u, PK = 0x80180000u, OT = 0x80170000u;
  constexpr u32 ENTRIES = 0x80171000u, WORK = 0x80150000u;
  struct Case {
    const char *what;
    bool scene;
    s32 rect[4];  // left, top, right, bottom
    s16 xy[3][2];
    bool clipped;
  };
  const Case cases[] = {
      {"left by one", false, {1, -9, 9, 9}, {}, false},
      {"on the left edge", false, {0, -9, 9, 9}, {}, true},
      {"right by one", false, {-9, -9, -1, 9}, {}, false},
      {"on the right edge", false, {-9, -9, 0, 9}, {}, true},
      {"above by one", false, {-9, 1, 9, 9}, {}, false},
      {"on the top edge", false, {-9, 0, 9, 9}, {}, true},
      {"below by one", false, {-9, -9, 9, -1}, {}, false},
      {"on the bottom edge", false, {-9, -9, 9, 0}, {}, true},
      // Screen (50, 150), (1023, 150), (60, 160): left, right, left.
      {"left, right, left, y inside", true, {100, 100, 900, 200}, {{-110, 30}, {1000, 30}, {-100, 40}}, false},
      // (1023, 150) right, (50, 150) left, (500, 50) above.
      {"left and above", true, {100, 100, 900, 200}, {{1000, 30}, {-110, 30}, {340, -70}}, true},
      // (1023, 250) right and below, (950, 250) the same, (500, 250) below.
      {"all below, two also right", true, {100, 100, 900, 200}, {{1000, 130}, {790, 130}, {340, 130}}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.ptr(OT + 4, ENTRIES);
    for (u32 i = 0; i < 4; i++) st.w32(0x80090DFC + 4 * i, (u32)c.rect[i]);
    for (u32 i = 0; i < 3; i++) {
      st.w16(VT + 8 * i, (u16)c.xy[i][0]);
      st.w16(VT + 8 * i + 2, (u16)c.xy[i][1]);
    }
    st.w32(REC + 20, 0x00020001u);  // vertices 0, 1, 2
    st.w32(RF_SP + 16, 1);
    st.w32(RF_SP + 20, 3);
    st.ptr(RF_SP + 24, OT);
    st.w32(RF_SP + 28, WORK);
    if (c.scene) st.before = [] { rf_gte_scene(); };
    RaceMocks mk = mocks_of({0x80084A98, race::mlib::clip_tri_ft_project, race::mlib::header_ft3});
    RaceRun r = DIFF(sort_ft3, st, mk, {REC, VT, NT, PK});
    EXPECT_EQ(r.v0, PK);
    EXPECT_EQ(rd(RF_SP + 16), 0u);
    if (!c.clipped) {
      EXPECT_TRUE(r.calls.empty());
      continue;
    }
    ASSERT_EQ(addrs(r), std::vector<u32>{race::mlib::clip_tri_ft_project});
    const RfCall &k = r.calls[0];
    EXPECT_EQ(k.sp, RF_SP - 232);
    const u32 want[8] = {VT, VT + 8, VT + 16, REC + 4, REC + 8, REC + 12, RF_SP - 200, 0};
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(k.a[i], want[i]) << "a" << i;
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(k.stack[i], want[4 + i]) << "sp+" << 16 + 4 * i;
  }
}

// NCLIP's sign on both routes of every sorter: a face of area one half
// (twice the area: 1) is drawn, an edge-on face (0) and a turned one (-1)
// are not. Direct: the projected corners (160, 120) + the vertex; clipped:
// the clipper's three corners carry those screen words.
TEST(RaceFlowSorters, OnlyAFrontFaceByAtLeastOneUnitIsDrawn) {
  constexpr u32 REC = 0x80160000u, VT = 0x80161000u, NT = 0x80162000u, PK = 0x80180000u, OT = 0x80170000u;
  constexpr u32 ENTRIES = 0x80171000u, WORK = 0x80150000u, CV = 0x80190000u;
  namespace ml = race::mlib;
  struct Kind {
    const char *name;
    void (*sbc1)(void);
    void (*flow)(void);
    u32 idx[3];  // where the record keeps its vertex indices
    bool count_in_a3;
    u32 header, clip, list_arg;
  };
  const Kind kinds[] = {
      {"ft3", race::eng_sort_ft3<Sbc1>, race::eng_sort_ft3<FlowOv>, {18, 20, 22}, false, ml::header_ft3,
       ml::clip_tri_ft_project, 2},
      {"ft3_nl", race::eng_sort_ft3_nl<Sbc1>, race::eng_sort_ft3_nl<FlowOv>, {20, 22, 24}, true, ml::header_ft3,
       ml::clip_tri_ft_project, 2},
      {"gt3", race::eng_sort_gt3<Sbc1>, race::eng_sort_gt3<FlowOv>, {18, 22, 26}, false, ml::header_gt3,
       ml::clip_tri_gt_project, 5},
      {"g3", race::eng_sort_g3<Sbc1>, race::eng_sort_g3<FlowOv>, {10, 14, 18}, false, ml::SetPolyG3,
       ml::clip_tri_g_project, 2},
  };
  struct Face {
    const char *what;
    s16 xy[3][2];
    bool drawn;
  } faces[] = {{"front by one", {{0, 0}, {1, 0}, {0, 1}}, true},
               {"edge-on", {{0, 0}, {1, 0}, {2, 0}}, false},
               {"turned by one", {{0, 0}, {0, 1}, {1, 0}}, false}};
  for (const Kind &k : kinds)
    for (bool clipped : {false, true})
      for (const Face &f : faces) {
        SCOPED_TRACE(testing::Message() << k.name << (clipped ? " clipped " : " direct ") << f.what);
        RaceState st;
        st.ptr(OT + 4, ENTRIES);
        for (u32 i = 0; i < 3; i++) {
          st.w16(REC + k.idx[i], (u16)i);
          if (clipped) {
            st.w32(CV + 44 * i + 24, (u16)(160 + f.xy[i][0]) | (u32)(u16)(120 + f.xy[i][1]) << 16);
          } else {
            st.w16(VT + 8 * i, (u16)f.xy[i][0]);
            st.w16(VT + 8 * i + 2, (u16)f.xy[i][1]);
          }
        }
        std::vector<u32> args = {REC, VT, NT, PK};
        if (k.count_in_a3) {
          args = {REC, VT, PK, 1};
          st.w32(RF_SP + 16, 3);
          st.ptr(RF_SP + 20, OT);
          st.w32(RF_SP + 24, WORK);
        } else {
          st.w32(RF_SP + 16, 1);
          st.w32(RF_SP + 20, 3);
          st.ptr(RF_SP + 24, OT);
          st.w32(RF_SP + 28, WORK);
        }
        st.before = [] { rf_gte_scene(); };
        RaceMocks mk = mocks_of({0x80084A98, k.clip, k.header});
        set_results(mk, 0x80084A98, {clipped ? 0u : 0xFFFFFFFFu});  // small enough, or not
        const u32 list_arg = k.list_arg;
        mk[1].action = [list_arg](const RfCall &) {
          const u32 list = rf_rd32(P->cpu.r[29] + 16 + 4 * list_arg);
          for (u32 i = 0; i < 3; i++) rf_wr32(list + 4 * i, CV + 44 * i);
          P->cpu.r[2] = 3;
        };
        RaceRun r = diff_run(k.sbc1, k.flow, st, mk, args);
        std::vector<u32> calls = {0x80084A98};
        if (clipped) calls.push_back(k.clip);
        if (f.drawn) calls.push_back(k.header);
        EXPECT_EQ(addrs(r), calls);
        const u32 size = k.header == ml::header_gt3 ? 40 : k.header == ml::SetPolyG3 ? 28 : 32;
        EXPECT_EQ(r.v0, f.drawn ? PK + size : PK);
        EXPECT_EQ(rd(ENTRIES + 4 * 31), f.drawn ? PK & 0xFFFFFF : 0u) << "OTZ 249, shift 3";
      }
}

// ---- Every byte of the packets ------------------------------------------------------------------

// One drawing routine on a hand-made state: the calls it makes (address and
// arguments) and every word of the packets, ordering-table entries and
// pointers it leaves; the packet area is filled beforehand so that bytes the
// routine must not write are checked too, and no write may land elsewhere
// (the stack aside).
struct PacketCase {
  const char *name;
  void (*sbc1)(void), (*other)(void);
  RaceState st;
  RaceMocks mk;
  std::vector<u32> args;
  std::vector<std::vector<u32>> calls;  // address, then the arguments given
  std::vector<PacketWords> want;
  std::vector<u32> v0 = {};  // the result, when there is one
};

constexpr u32 PK_AREA = 0x80180000u, PK_OT = 0x80170000u, PK_ENTRIES = 0x80171000u;
constexpr u32 FILL = 0xA5A5A5A5u;

void lay_fill(RaceState &st, u32 lo, u32 hi) {
  for (u32 a = lo; a < hi; a += 4) st.w32(a, FILL);
}

PacketCase particles_case() {
  // Three particles, head 0: particle 1 then 2 are drawn, standing on their
  // projections (identity rotation, distance 256), sized by particles 0 and 1.
  PacketCase c{"particles_draw", race::eng_particles_draw<Sbc1>, race::eng_particles_draw<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_fill(st, PK_AREA, PK_AREA + 120);
  st.ptr(PK_OT + 4, PK_ENTRIES);
  st.w32(PK_ENTRIES + 4 * 16, 0x04AB1234u);
  st.w32(PK_ENTRIES + 4 * 32, 0x00FFFFFFu);
  st.w32(0x80058E0C, PK_AREA);
  st.ptr(EM, EM + 20);
  st.w32(EM + 4, 3);
  st.w32(EM + 8, 0);
  const s16 xyz[3][3] = {{0, 0, 0}, {0, -400, 1024}, {200, 0, 2048}};
  const u32 size[3] = {256, 512, 1};
  for (u32 i = 0; i < 3; i++) {
    const u32 p = EM + 20 + 20 * i;
    st.w16(p + 0, (u16)xyz[i][0]);
    st.w16(p + 2, (u16)xyz[i][1]);
    st.w16(p + 4, (u16)xyz[i][2]);
    st.w32(p + 16, size[i]);
  }
  c.mk = mocks_of({race::mainx::PushMatrix, race::mainx::GsGetLs, race::mainx::SetRotMatrix, race::mlib::SetTransMatrix,
                   race::mlib::ReadGeomScreen, race::mainx::PopMatrix});
  set_results(c.mk, race::mlib::ReadGeomScreen, {256});
  c.mk[0].action = [](const RfCall &) {
    for (int r = 0; r < 8; r++) gte_write_ctrl(r, 0);
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(24, 0);
    gte_write_ctrl(25, 0);
    gte_write_ctrl(26, 256);
  };
  c.args = {PK_OT, EM, 0x80190000};
  const u32 sp = RF_SP - 120;
  const u32 rgs = race::mlib::ReadGeomScreen;
  c.calls = {{race::mainx::PushMatrix},
             {race::mainx::GsGetLs, 0x80190000, sp + 16},
             {race::mainx::SetRotMatrix, race::mainx::world_screen},
             {race::mlib::SetTransMatrix, sp + 16},
             {rgs}, {rgs}, {rgs}, {rgs},
             {race::mainx::PopMatrix}};
  // Particle 1 at (0, -100), depth 256: 82 x 40; particle 2 at (25, 0),
  // depth 512: 64 x 80.
  c.want = {{PK_AREA,
             {0x09AB1234, 0x2E404040, 0xFF74FFD7, 0x7435BC00, 0xFF740029, 0x0036BC3F, 0xFF9CFFD7, 0xA5A5FB00,
              0xFF9C0029, 0xA5A5FB3F}},
            {PK_AREA + 40,
             {0x09FFFFFF, 0x2E404040, 0xFFB0FFF9, 0x7435BC00, 0xFFB00039, 0x0036BC3F, 0x0000FFF9, 0xA5A5FB00,
              0x00000039, 0xA5A5FB3F}},
            {PK_AREA + 80, std::vector<u32>(10, FILL)},
            {PK_ENTRIES + 4 * 16, {0x04180000}},
            {PK_ENTRIES + 4 * 32, {0x00180028}},
            {0x80058E0C, {PK_AREA + 80}}};
  return c;
}

PacketCase fade_case() {
  // Level 0x30: the first fade rectangle takes it as its grey, is copied to
  // the primitive area and linked at entry 3, then the draw mode follows.
  PacketCase c{"draw_fade", race::eng_draw_fade<Sbc1>, race::eng_draw_fade<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_fill(st, PK_AREA, PK_AREA + 32);
  st.ptr(PK_OT + 4, PK_ENTRIES);
  st.w32(PK_ENTRIES + 12, 0x00ABCDEFu);
  st.w32(0x80058E0C, PK_AREA);
  const u32 t = 0x8008FD4C;
  st.w32(t + 0, 0x03000000u);
  st.w32(t + 4, 0x62000000u);
  st.w32(t + 8, 0x00000000u);
  st.w32(t + 12, 0x00F00140u);
  c.mk = mocks_of({0x80089714});
  c.args = {PK_OT, 0x1230};
  c.calls = {{0x80089714, PK_ENTRIES + 12, 0x8008FD6C}};
  c.want = {{t, {0x03000000, 0x62303030, 0, 0x00F00140}},
            {PK_AREA, {0x03ABCDEF, 0x62303030, 0, 0x00F00140}},
            {PK_AREA + 16, std::vector<u32>(4, FILL)},
            {PK_ENTRIES + 12, {0x00180000}},
            {0x80058E0C, {PK_AREA + 16}}};
  return c;
}

PacketCase quad_case() {
  // A Gouraud-shaded textured quad of 24 x 30 pixels from VRAM (0x147,
  // 0x1E8), 24 texels wide and high; the bottom edge loses its blue.
  PacketCase c{"quad_set", race::eng_quad_set<Sbc1>, race::eng_quad_set<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  const u32 q = PK_AREA;
  lay_fill(st, q, q + 56);
  st.w32(RF_SP + 16, 0x1CC);
  st.w32(RF_SP + 20, 24);
  st.w32(RF_SP + 24, 24);
  st.w32(RF_SP + 28, 24);
  st.w32(RF_SP + 32, 30);
  c.mk = mocks_of({race::mlib::SetPolyGT4, race::mlib::GetClut, race::mainx::GetTPage});
  c.mk[0].action = [](const RfCall &k) {  // the library's tag length and code
    rf_wr8(k.a[0] + 3, 12);
    rf_wr8(k.a[0] + 7, 0x3C);
  };
  set_results(c.mk, race::mlib::GetClut, {0x7435});
  set_results(c.mk, race::mainx::GetTPage, {0x0036});
  c.args = {q, 0x147, 0x1E8, 0x360};
  c.calls = {{race::mlib::SetPolyGT4, q}, {race::mlib::GetClut, 0x360, 0x1CC}, {race::mainx::GetTPage, 0, 0, 0x140, 0x100}};
  c.want = {{q,
             {0x0CA5A5A5, 0x3C808080, 0x00000000, 0x7435E81C, 0xA5808080, 0x00000018, 0x0036E834, 0xA5008080,
              0x001E0000, 0xA5A5FF1C, 0xA5008080, 0x001E0018, 0xA5A5FF34}},
            {q + 52, {FILL}}};
  return c;
}

// The HUD's 2-D entry (tag 3) as the copy-and-link routines leave it: a
// sprite template and a draw mode in the heap.
constexpr u32 PK_TAG3 = PK_ENTRIES + 12, PK_SPRITES = 0x80160000u, PK_MODES = 0x80161000u;
const std::vector<u32> sprite_tmpl = {0x04000000, 0x64808080, 0, 0x74354010, 0x000C0008};

void lay_hud(RaceState &st, u32 spr, u32 mode) {
  lay_fill(st, PK_AREA, PK_AREA + 64);
  st.ptr(PK_OT + 4, PK_ENTRIES);
  st.w32(PK_TAG3, 0x00FFFFFFu);
  st.w32(0x80058E0C, PK_AREA);
  for (u32 i = 0; i < 5; i++) st.w32(spr + 4 * i, sprite_tmpl[i]);
  st.w32(mode + 0, 0x02000000u);
  st.w32(mode + 4, 0xE1000215u);
  st.w32(mode + 8, 0xE2000000u);
}
// A callee of the main program answered by its readable function.
std::function<void(const RfCall &)> readable_fn(const char *name) {
  return [name](const RfCall &) { game_run_entry(rf_entry(name)); };
}
// The packet area filled over n bytes, tag 3 an empty entry.
void lay_tag3_area(RaceState &st, u32 n) {
  lay_fill(st, PK_AREA, PK_AREA + n);
  st.w32(PK_TAG3, 0x00FFFFFFu);
}

RaceMocks copy_and_link() {
  return {{0x80089690, {}, RACE_ENGINE_MOCK(race::eng_add_sprt)}, {0x80089714, {}, RACE_ENGINE_MOCK(race::eng_add_mode)}};
}

PacketCase marker_case() {
  // Label sprite 13 at (100, -5), then its draw mode, both at the head of tag 3.
  PacketCase c{"draw_marker", race::eng_draw_marker<Sbc1>, race::eng_draw_marker<FlowOv>, {}, {}, {}, {}, {}};
  const u32 spr = PK_SPRITES + 20 * 13, mode = PK_MODES + 12 * 13;
  lay_hud(c.st, spr, mode);
  c.st.ptr(0x80090020, PK_SPRITES);
  c.st.ptr(0x80090024, PK_MODES);
  c.mk = copy_and_link();
  c.args = {PK_OT, 100, 0xFFFFFFFB};
  c.calls = {{0x80089690, PK_TAG3, spr}, {0x80089714, PK_TAG3, mode}};
  c.want = {{PK_AREA, {0x04FFFFFF, 0x64808080, 0xFFFB0064, 0x74354010, 0x000C0008, 0x02180000, 0xE1000215, 0xE2000000, FILL}},
            {spr, {0x04000000, 0x64808080, 0xFFFB0064, 0x74354010, 0x000C0008}},
            {PK_TAG3, {0x00180014}},
            {0x80058E0C, {PK_AREA + 32}}};
  return c;
}

PacketCase text_case() {
  // "AB" from (10, 20), 8 apart: glyphs 0x41 and 0x42 by the font image rule
  // (column c & 15, row (c >> 4) - 2 of 8 x 12 cells); the template keeps its
  // texture corner and the last position.
  PacketCase c{"text_sprt", race::eng_text_sprt<Sbc1>, race::eng_text_sprt<FlowOv>, {}, {}, {}, {}, {}};
  const u32 spr = PK_SPRITES, text = 0x80162000u;
  lay_hud(c.st, spr, PK_MODES);
  c.st.w32(text, 0x4241);
  c.st.w32(RF_SP + 16, 20);
  c.st.w32(RF_SP + 20, 8);
  c.st.w32(RF_SP + 24, 12);
  c.st.w32(RF_SP + 28, 0);
  c.mk = copy_and_link();
  c.args = {PK_TAG3, spr, text, 10};
  c.calls = {{0x80089690, PK_TAG3, spr}, {0x80089690, PK_TAG3, spr}};
  c.want = {{PK_AREA,
             {0x04FFFFFF, 0x64808080, 0x0014000A, 0x74355818, 0x000C0008, 0x04180000, 0x64808080, 0x00140012,
              0x74355820, 0x000C0008, FILL}},
            {spr, {0x04000000, 0x64808080, 0x0014001A, 0x74354010, 0x000C0008}},
            {PK_TAG3, {0x00180014}},
            {0x80058E0C, {PK_AREA + 40}}};
  return c;
}

PacketCase shadow_init_case() {
  // The shadow template: an FT4 of the library's tag and code, grey 128, the
  // 48 x 48 texel square at (96, 0) of the page; its positions left alone.
  PacketCase c{"initShadowPrim", race::eng_initShadowPrim<Sbc1>, race::eng_initShadowPrim<FlowOv>, {}, {}, {}, {}, {}};
  lay_fill(c.st, 0x8008FE40, 0x8008FE7C);
  c.st.w32(0x8008B4E0, 0x04030201u);
  c.st.w32(0x8008B4E4, 0x08070605u);
  c.st.w32(0x8008B4E8, 0x00000009u);
  c.st.w32(0x80090FFC, 7);
  c.mk = mocks_of({race::mlib::SetPolyFT4, race::mlib::GetClut, race::mainx::GetTPage});
  c.mk[0].action = [](const RfCall &k) { rf_wr8(k.a[0] + 3, 9), rf_wr8(k.a[0] + 7, 0x2C); };
  set_results(c.mk, race::mlib::GetClut, {0x7435});
  set_results(c.mk, race::mainx::GetTPage, {0x0136});
  c.args = {1};
  c.calls = {{race::mlib::SetPolyFT4, 0x8008FE40}, {race::mlib::GetClut, 816, 464}, {race::mainx::GetTPage, 0, 2, 384, 256}};
  c.want = {{0x8008FE40, {0x09A5A5A5, 0x2C808080, FILL, 0x74350060, FILL, 0x0136008F, FILL, 0xA5A52F60, FILL, 0xA5A52F8F}},
            {0x8008FE68, {0x04030201, 0x08070622, 0xA5A5A509, FILL, 0xFFFFFFFF}},
            {0x80090FFC, {0}}};
  return c;
}

PacketCase shadow_case() {
  // A rider in the air 100 above its surface: the template copied, its
  // corners from the projection, made semi-transparent and linked at depth
  // 80 >> 3.
  PacketCase c{"drawShadow", race::eng_drawShadow<Sbc1>, race::eng_drawShadow<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_fill(st, PK_AREA, PK_AREA + 48);
  st.rider(R);
  st.w16(R + 150, 1);
  st.w32(R + 328, 0);
  st.w32(R + 204, 1100);
  st.w32(R + 136, 1000);
  st.ptr(PK_OT + 4, PK_ENTRIES);
  st.w32(PK_ENTRIES + 40, 0x00FFFFFFu);
  st.w32(0x80058E0C, PK_AREA);
  st.w32(0x8008B4EC, 0x0000FFA0u);
  st.w32(0x8008B4EC + 4, 0x0000FFA0u);
  const u32 tmpl[10] = {0x09000000, 0x2C808080, 0, 0x74350060, 0, 0x0136008F, 0, 0x00002F60, 0, 0x00002F8F};
  for (u32 i = 0; i < 10; i++) st.w32(0x8008FE40 + 4 * i, tmpl[i]);
  c.mk = mocks_of({race::mainx::PushMatrix, race::mainx::SetRotMatrix, race::mlib::RotTransPers4, race::mainx::PopMatrix});
  set_results(c.mk, race::mlib::RotTransPers4, {80});
  c.mk[2].action = [](const RfCall &k) {
    const u32 xy[4] = {0x0014000A, 0x0014001E, 0x0028000A, 0x0028001E};
    for (u32 i = 0; i < 4; i++) rf_wr32(k.stack[i], xy[i]);
    rf_wr32(rf_rd32(k.sp + 36), 0);
  };
  c.args = {PK_OT, R, 3};
  const u32 sp = RF_SP - 120;
  c.calls = {{race::mainx::PushMatrix},
             {race::mainx::SetRotMatrix, race::mainx::world_screen},
             {race::mlib::RotTransPers4, sp + 40, sp + 48, sp + 56, sp + 64},
             {race::mainx::PopMatrix}};
  c.want = {{PK_AREA,
             {0x09FFFFFF, 0x2E808080, 0x0014000A, 0x74350060, 0x0014001E, 0x0136008F, 0x0028000A, 0x00002F60, 0x0028001E,
              0x00002F8F, FILL}},
            {PK_ENTRIES + 40, {0x00180000}},
            {0x80058E0C, {PK_AREA + 40}}};
  return c;
}

RaceMocks hud_sprite_mocks() {
  RaceMocks mk = mocks_of({race::mlib::SetSprt, race::mlib::GetClut, race::mainx::GetTPage, race::mainx::SetDrawMode});
  mk[0].action = [](const RfCall &k) { rf_wr8(k.a[0] + 3, 4), rf_wr8(k.a[0] + 7, 0x64); };
  set_results(mk, race::mlib::GetClut, {0x7435});
  set_results(mk, race::mainx::GetTPage, {0x10036});
  return mk;
}

PacketCase screen_sprite_case() {
  // Glyph entry 2 from VRAM (0x2C5, 0x1F3), 16 x 24: the library's sprite
  // code, grey, u 0x14, v 0xF3; its draw mode is the library's to write.
  PacketCase c{"screen_sprite_set", race::eng_screen_sprite_set<Sbc1>, race::eng_screen_sprite_set<FlowOv>,
               {}, {}, {}, {}, {}};
  const u32 spr = PK_SPRITES + 40, dm = PK_MODES + 24, metric = 0x80162000u + 8;
  lay_fill(c.st, PK_SPRITES, PK_SPRITES + 64);
  lay_fill(c.st, PK_MODES, PK_MODES + 48);
  lay_fill(c.st, metric - 8, metric + 8);
  c.st.ptr(0x80090028, PK_SPRITES);
  c.st.ptr(0x8009002C, PK_MODES);
  c.st.ptr(0x80090030, 0x80162000u);
  const u32 stack[6] = {0x1E0, 16, 24, 9, 0xFFFE, 1};
  for (u32 i = 0; i < 6; i++) c.st.w32(RF_SP + 16 + 4 * i, stack[i]);
  c.mk = hud_sprite_mocks();
  c.args = {2, 0x2C5, 0x1F3, 0x300};
  c.calls = {{race::mlib::SetSprt, spr},
             {race::mlib::GetClut, 0x300, 0x1E0},
             {race::mainx::GetTPage, 0, 1, 0x2C0, 0x100},
             {race::mainx::SetDrawMode, dm, 0, 0, 0x0036}};
  c.want = {{PK_SPRITES + 36, {FILL, 0x04A5A5A5, 0x64808080, FILL, 0x7435F314, 0x00180010, FILL}},
            {PK_MODES + 20, {FILL, FILL, FILL, FILL, FILL}},
            {metric - 4, {FILL, 0xFFFE0009, FILL}}};
  return c;
}

PacketCase font_slot_case() {
  // The second race-font slot: its sprite as above, its draw mode left to the
  // library, then the slot's own fields; the count moves on.
  PacketCase c{"sprite_add", race::eng_sprite_add<Sbc1>, race::eng_sprite_add<FlowOv>, {}, {}, {}, {}, {}};
  const u32 slot = 0x80090E10 + 52;
  lay_fill(c.st, slot - 4, slot + 56);
  c.st.w32(0x80090E0C, 1);
  const u32 stack[5] = {8, 12, 8, 0xFFF4, 1};
  for (u32 i = 0; i < 5; i++) c.st.w32(RF_SP + 16 + 4 * i, stack[i]);
  c.mk = hud_sprite_mocks();
  c.args = {0xFFFF0145, 0x1100, 0x3E0, 0x1CC};
  c.calls = {{race::mlib::SetSprt, slot},
             {race::mlib::GetClut, 0x3E0, 0x1CC},
             {race::mainx::GetTPage, 0, 1, 0x140, 0x1100},
             {race::mainx::SetDrawMode, slot + 20, 0, 0, 0x0036}};
  c.want = {{slot - 4,
             {FILL, 0x04A5A5A5, 0x64808080, FILL, 0x74350014, 0x000C0008, FILL, FILL, FILL, 0xFFF40008, 0x145, 0x1100,
              0x3E0, 0x1CC, FILL}},
            {0x80090E0C, {2}}};
  c.v0 = {1};
  return c;
}

PacketCase prim_colour_case() {
  // A slot's colour, and its code made semi-transparent.
  PacketCase c{"set_prim_color", race::eng_set_prim_color<Sbc1>, race::eng_set_prim_color<FlowOv>, {}, {}, {}, {}, {}};
  const u32 slot = 0x80090E10 + 52 * 3;
  lay_fill(c.st, slot, slot + 12);
  c.st.w32(slot + 4, 0x64808080u);
  c.st.w32(RF_SP + 16, 0x30);
  c.args = {3, 1, 0x10, 0x20};
  c.want = {{slot, {FILL, 0x66302010, FILL}}};
  return c;
}

PacketCase preset_case() {
  // Two blocks of a packed model: two textured quadrilaterals (the table's
  // code), then one flat triangle of type 12 (code + 1); each code byte is
  // set in both display buffers' packets, every other byte left alone.
  PacketCase c{"preset_packets", race::eng_preset_packets<Sbc1>, race::eng_preset_packets<FlowOv>, {}, {}, {}, {}, {}};
  const u32 base = 0x80160000u, list = 0x80161000u, obj = 0x80162000u;
  lay_fill(c.st, base, base + 0x240);
  c.st.w32(base + 0x10, 0x00110002u);
  c.st.w32(base + 0x200, 0x000C0001u);
  c.st.w32(list + 0, 2);
  c.st.w32(list + 4, 0x10);
  c.st.w32(list + 8, 0x200);
  c.st.ptr(obj + 8, base);
  c.st.ptr(obj + 12, list);
  c.args = {obj};
  std::vector<u32> model(0x240 / 4, FILL);
  model[0x10 / 4] = 0x00110002u;
  model[0x200 / 4] = 0x000C0001u;
  const u32 codes[][2] = {{0x1B, 0x2C}, {0x43, 0x2C}, {0x8B, 0x2C}, {0xB3, 0x2C}, {0x20B, 0x21}, {0x21F, 0x21}};
  for (const auto &k : codes) model[k[0] / 4] = (model[k[0] / 4] & ~(0xFFu << 8 * (k[0] & 3))) | k[1] << 8 * (k[0] & 3);
  c.want = {{base, model}};
  return c;
}

PacketCase big_number_case() {
  // 7 at natural size: the mark centred 30 right of (100, 50), the digit
  // (glyph 7 x 12 + 128) one mark width to its left, both semi-transparent
  // in the record's colour; the sprites are the main program's, run as
  // readable functions.
  PacketCase c{"draw_big_number", race::eng_draw_big_number<Sbc1>, race::eng_draw_big_number<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_tag3_area(st, 84);
  const u32 digit[3] = {0x000C3000, 0x7A400010, 0x0000001D}, mark[3] = {0x00142010, 0x7A00000A, 0x0000001C};
  for (u32 i = 0; i < 3; i++) st.w32(0x8008BFCC + 4 * i, digit[i]);
  for (u32 i = 0; i < 3; i++) st.w32(0x8008BFD8 + 4 * i, mark[i]);
  st.w32(0x8008BFE4, 0x01605040u);
  st.w32(RF_SP + 16, 7);
  st.w32(RF_SP + 20, 256);
  const u32 rot = race::mainx::sprite_rot_add;
  c.mk = {{rot, {}, readable_fn("sprite_rot_add")},
          {race::mainx::rsin, {0}, {}},
          {race::mainx::rcos, {4096}, {}}};
  c.args = {PK_TAG3, PK_AREA, 100, 50};
  const u32 sp = RF_SP - 104;
  c.calls = {{rot, PK_TAG3, PK_AREA, sp + 48, 130}, {race::mainx::rsin, 0}, {race::mainx::rcos, 0},
             {rot, PK_TAG3, PK_AREA + 40, sp + 32, 110}, {race::mainx::rsin, 0}, {race::mainx::rcos, 0}};
  c.want = {{PK_AREA,
             {0x09FFFFFF, 0x2E605040, 0x002D0078, 0x7A002010, 0x002D008C, 0x001C2024, 0x00370078, 0xA5A52A10,
              0x0037008C, 0xA5A52A24,  //
              0x09180000, 0x2E605040, 0x002A0068, 0x7A4030D4, 0x002A0074, 0x001D30E0, 0x003A0068, 0xA5A540D4,
              0x003A0074, 0xA5A540E0, FILL}},
            {PK_TAG3, {0x00180028}}};
  c.v0 = {PK_AREA + 80};
  return c;
}

PacketCase points_value_case() {
  // 42 past its growing frames: the mark 41 right of (200, -24) in the
  // semi-transparent colour, then the digits 2 and 4 leftwards, opaque.
  PacketCase c{"draw_points_value", race::eng_draw_points_value<Sbc1>, race::eng_draw_points_value<FlowOv>,
               {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_tag3_area(st, 124);
  const u32 infos[6] = {0x00084000, 0x7B00000A, 0x0000001E, 0x000E6050, 0x7B400006, 0x0000001F};
  for (u32 i = 0; i < 6; i++) st.w32(0x8008BFAC + 4 * i, infos[i]);
  st.w32(0x8008BFC4, 0x00102030u);
  st.w32(0x8008BFC8, 0x01405060u);
  st.w32(RF_SP + 16, 42);
  st.w32(RF_SP + 20, 20);
  const u32 rot = race::mainx::sprite_rot_add, rs = race::mainx::rsin, rc = race::mainx::rcos;
  c.mk = {{rot, {}, readable_fn("sprite_rot_add")}, {rs, {0}, {}}, {rc, {4096}, {}}};
  c.args = {PK_TAG3, PK_AREA, 200, 0xFFFFFFE8};
  const u32 sp = RF_SP - 128;
  c.calls = {{rot, PK_TAG3, PK_AREA, sp + 64, 241},      {rs, 0}, {rc, 0},
             {rot, PK_TAG3, PK_AREA + 40, sp + 48, 228}, {rs, 0}, {rc, 0},
             {rot, PK_TAG3, PK_AREA + 80, sp + 48, 220}, {rs, 0}, {rc, 0}};
  c.want = {{PK_AREA,
             {0x09FFFFFF, 0x2E405060, 0xFFE500EA, 0x7B406050, 0xFFE500F8, 0x001F605E, 0xFFEB00EA, 0xA5A56650,
              0xFFEB00F8, 0xA5A5665E,  //
              0x09180000, 0x2C102030, 0xFFE300E0, 0x7B004010, 0xFFE300E8, 0x001E4018, 0xFFED00E0, 0xA5A54A10,
              0xFFED00E8, 0xA5A54A18,  //
              0x09180028, 0x2C102030, 0xFFE300D8, 0x7B004020, 0xFFE300E0, 0x001E4028, 0xFFED00D8, 0xA5A54A20,
              0xFFED00E0, 0xA5A54A28, FILL}},
            {PK_TAG3, {0x00180050}}};
  c.v0 = {PK_AREA + 120};
  return c;
}

PacketCase total_box_case() {
  // 347 from (100, 40), character width 8: the box sprite and its page,
  // the tens digit 4, the label "%" shifted by its colour record to glyph 5,
  // then the hundreds right-aligned in a field of two; all through the main
  // program's routines run as readable functions.
  PacketCase c{"draw_total_box", race::eng_draw_total_box<Sbc1>, race::eng_draw_total_box<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_tag3_area(st, 116);
  const u32 f1 = 0x8008E9C8, f2 = 0x8008E9D0;
  st.w32(f1, 0x01000280u);      // x 640, y 256
  st.w32(f1 + 4, 0x000C0008u);  // 8 x 12
  st.w32(f2, 0x011002C0u);      // x 704, y 272
  st.w32(f2 + 4, 0x000A0006u);  // 6 x 10
  st.w32(0x8008E9D8, 0x20102030u);
  st.w32(0x8008C1C0, 0x00102010u);
  st.w32(0x8008C1C4, 0x7C000010u);
  st.w32(0x8008C1C8, 0x00000012u);
  st.w32(0x8008C1CC, 0x00304050u);
  st.w32(0x8008C1D0, 0x25u);
  st.w32(RF_SP + 16, 347);
  namespace m = race::mlib;
  c.mk = {{m::sprite_add_rgb, {}, readable_fn("sprite_add_rgb")}, {race::mainx::tpage_add, {}, readable_fn("tpage_add")},
          {m::number_add, {}, readable_fn("number_add")},         {m::text_add, {}, readable_fn("text_add")},
          {m::number_add_right, {}, readable_fn("number_add_right")}, {0x800297A0, {1}, {}}};
  c.args = {PK_TAG3, PK_AREA, 100, 40};
  const u32 P = PK_AREA;
  c.calls = {{m::sprite_add_rgb, PK_TAG3, P, 132, 40}, {race::mainx::tpage_add, PK_TAG3, P + 20, 0x12}, {0x800297A0},
             {m::number_add, PK_TAG3, P + 28, f2, 0x733E}, {0x800297A0},
             {m::text_add, PK_TAG3, P + 56, f1, 0x733E},   {0x800297A0},
             {m::number_add_right, PK_TAG3, P + 84, f2, 0x733E}, {0x800297A0}};
  c.want = {{P,
             {0x04FFFFFF, 0x64304050, 0x00280084, 0x7C002010, 0x00100010,  // box
              0x01180000, 0xE1000012,                                      // its page
              0x04180014, 0x64808080, 0x0028007C, 0x733E1018, 0x000A0006,  // 4
              0x0118001C, 0xE100001B,                                      //
              0x04180030, 0x64102030, 0x00280074, 0x733E0028, 0x000C0008,  // %
              0x01180038, 0xE100001A,                                      //
              0x0418004C, 0x64808080, 0x0028006A, 0x733E1012, 0x000A0006,  // 3
              0x01180054, 0xE100001B, FILL}},
            {PK_TAG3, {0x00180068}}};
  c.v0 = {P + 112};
  return c;
}

// ---- The near sorters' direct route ----
// One face in front of the camera: identity rotation, 1000 ahead, the screen
// centre at (160, 120) and a projection distance of 1000, so a corner at
// (x, y, 0) lands on (160 + x, 120 + y); its depth gives OTZ 249, entry 31
// at shift 3. The light matrices are the identity and the background black,
// so a lit corner takes its normal's components (4096 = full) as its colour
// scale.
constexpr u32 NS_REC = 0x80160000u, NS_VT = 0x80161000u, NS_NT = 0x80162000u, NS_WORK = 0x80150000u;
constexpr u32 NS_ENTRY = PK_ENTRIES + 4 * 31;
const u32 NS_XY[3] = {0x0028003C, 0x00280104, 0x00D200A0};  // (60, 40), (260, 40), (160, 210)

void near_sorter_scene(RaceState &st, u32 packet_bytes) {
  lay_fill(st, PK_AREA, PK_AREA + packet_bytes + 8);
  lay_fill(st, NS_WORK, NS_WORK + 12);
  st.ptr(PK_OT + 4, PK_ENTRIES);
  st.w32(NS_ENTRY, 0x04AB1234u);
  const s16 xyz[3][2] = {{-100, -80}, {100, -80}, {0, 90}};
  for (u32 i = 0; i < 3; i++) {
    st.w16(NS_VT + 8 * i, (u16)xyz[i][0]);
    st.w16(NS_VT + 8 * i + 2, (u16)xyz[i][1]);
  }
  const u16 normals[3][3] = {{0x1000, 0x800, 0x400}, {0x800, 0x400, 0x1000}, {0x400, 0x1000, 0x800}};
  for (u32 i = 0; i < 3; i++)
    for (u32 k = 0; k < 3; k++) st.w16(NS_NT + 8 * i + 2 * k, normals[i][k]);
  st.before = [] {
    rf_gte_scene();
    for (u32 r : {8u, 16u}) {  // light and colour matrices: identity
      gte_write_ctrl(r, 0x1000);
      gte_write_ctrl(r + 1, 0);
      gte_write_ctrl(r + 2, 0x1000);
      gte_write_ctrl(r + 3, 0);
      gte_write_ctrl(r + 4, 0x1000);
    }
  };
}

// The common parts: the size test answering "small enough", the header
// routine giving the length and code, the work area left holding the three
// screen positions; the stack words are the caller's arguments from sp+16.
PacketCase near_sorter_case(const char *name, void (*sbc1)(void), void (*other)(void), u32 header, u8 len, u8 code,
                            std::vector<u32> rec, std::vector<u32> stack, std::vector<u32> args,
                            std::vector<u32> packet, bool count_slot) {
  PacketCase c{name, sbc1, other, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  near_sorter_scene(st, 4 * (u32)packet.size());
  for (u32 i = 0; i < rec.size(); i++) st.w32(NS_REC + 4 * i, rec[i]);
  for (u32 i = 0; i < stack.size(); i++) {
    if (stack[i] == PK_OT) st.ptr(RF_SP + 16 + 4 * i, PK_OT);
    else st.w32(RF_SP + 16 + 4 * i, stack[i]);
  }
  c.mk = mocks_of({0x80084A98, header});
  set_results(c.mk, 0x80084A98, {0xFFFFFFFF});
  c.mk[1].action = [len, code](const RfCall &k) { rf_wr8(k.a[0] + 3, len), rf_wr8(k.a[0] + 7, code); };
  c.args = args;
  c.calls = {{0x80084A98, NS_WORK, NS_WORK + 4, NS_WORK + 8}, {header, PK_AREA}};
  const u32 end = PK_AREA + 4 * (u32)packet.size();
  packet.push_back(FILL);
  packet.push_back(FILL);
  c.want = {{PK_AREA, packet}, {NS_ENTRY, {0x04180000}}, {NS_WORK, {NS_XY[0], NS_XY[1], NS_XY[2]}}};
  if (count_slot) c.want.push_back({RF_SP + 16, {0}});  // the count, consumed in place
  c.v0 = {end};
  return c;
}

PacketCase sort_ft3_direct_case() {
  // Lit by normal 0: (128, 64, 32) from the grey 128.
  return near_sorter_case("sort_ft3 direct", race::eng_sort_ft3<Sbc1>, race::eng_sort_ft3<FlowOv>,
                          race::mlib::header_ft3, 7, 0x24,
                          {0, 0x74350201, 0x00360403, 0x00000605, 0x00000000, 0x00020001}, {1, 3, PK_OT, NS_WORK},
                          {NS_REC, NS_VT, NS_NT, PK_AREA},
                          {0x07AB1234, 0x24204080, NS_XY[0], 0x74350201, NS_XY[1], 0x00360403, NS_XY[2], 0xA5A50605},
                          true);
}

PacketCase sort_ft3_nl_direct_case() {
  // Unlit: red from +16, green and blue both from +17.
  return near_sorter_case("sort_ft3_nl direct", race::eng_sort_ft3_nl<Sbc1>, race::eng_sort_ft3_nl<FlowOv>,
                          race::mlib::header_ft3, 7, 0x24,
                          {0, 0x74350201, 0x00360403, 0x00000605, 0x003264C8, 0x00010000, 0x00000002},
                          {3, PK_OT, NS_WORK}, {NS_REC, NS_VT, PK_AREA, 1},
                          {0x07AB1234, 0x246464C8, NS_XY[0], 0x74350201, NS_XY[1], 0x00360403, NS_XY[2], 0xA5A50605},
                          false);
}

PacketCase sort_gt3_direct_case() {
  // Each corner lit by its own normal from the grey 128. The record: uv0,
  // CLUT, uv1, page, uv2, then normal and vertex of each corner.
  return near_sorter_case("sort_gt3 direct", race::eng_sort_gt3<Sbc1>, race::eng_sort_gt3<FlowOv>,
                          race::mlib::header_gt3, 9, 0x34,
                          {0, 0x74350201, 0x00360403, 0x00000605, 0x00000000, 0x00010001, 0x00020002},
                          {1, 3, PK_OT, NS_WORK}, {NS_REC, NS_VT, NS_NT, PK_AREA},
                          {0x09AB1234, 0x34204080, NS_XY[0], 0x74350201, 0x34802040, NS_XY[1], 0x00360403, 0x34408020,
                           NS_XY[2], 0xA5A50605},
                          true);
}

PacketCase banner_case() {
  // Counter 20: the banner straight, at x -63 and y -47, as three sheared
  // strips with no shear, cut at 90 / 2 and 90 / 3 from a 200 x 90 picture
  // at (0x10, 0x20); the main program's strip routine runs as a readable
  // function. The counter goes on to 21.
  PacketCase c{"banner_draw", race::eng_banner_draw<Sbc1>, race::eng_banner_draw<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  const u32 counter = 0x80162000u;
  lay_tag3_area(st, 128);
  st.w32(0x8008BD48, 0x00C82010u);  // u, v, w 200
  st.w32(0x8008BD4C, 0x7435005Au);  // h 90, CLUT
  st.w16(0x8008BD50, 0x0036);       // page
  st.w32(counter, 20);
  c.mk = {{race::mainx::sprite_skew3_add, {}, readable_fn("sprite_skew3_add")}};
  c.args = {PK_TAG3, PK_AREA, counter, 0};
  c.calls = {{race::mainx::sprite_skew3_add, PK_TAG3, PK_AREA, 0, (u32)-63}};
  const u32 P = PK_AREA;
  c.want = {{P,
             {0x09FFFFFF, 0x2C808080, 0xFFFEFFC1, 0x74354D10, 0xFFFE0089, 0x00364DD8, 0x002BFFC1, 0xA5A57A10,
              0x002B0089, 0xA5A57AD8,  // rows 45 .. 90
              0x09000000 | (P & 0xFFFFFF), 0x2C808080, 0xFFEFFFC1, 0x74353E10, 0xFFEF0089, 0x00363ED8, 0xFFFEFFC1,
              0xA5A54D10, 0xFFFE0089, 0xA5A54DD8,  // rows 30 .. 45
              0x09000000 | ((P + 40) & 0xFFFFFF), 0x2C808080, 0xFFD1FFC1, 0x74352010, 0xFFD10089, 0x003620D8,
              0xFFEFFFC1, 0xA5A53E10, 0xFFEF0089, 0xA5A53ED8,  // rows 0 .. 30
              FILL, FILL}},
            {PK_TAG3, {(P + 80) & 0xFFFFFF}},
            {counter, {21}}};
  c.v0 = {P + 120};
  return c;
}

PacketCase result_row_case() {
  // Third place at (10, 20), entrant 2, code 7 (label 3 "A", badge 1), marks
  // 5 and 7, the total column at full width; every packet by the main
  // program's routines run as readable functions, linked in turn at tag 3.
  PacketCase c{"draw_result_row", race::eng_draw_result_row<Sbc1>, race::eng_draw_result_row<FlowOv>,
               {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  const u32 ent = 0x80164000u, text = 0x80163000u, tfont = 0x8008E9C8, dfont = 0x8008E9D0;
  lay_tag3_area(st, 288);
  st.w32(0x8008C118 + 20, 0x00105040u);  // entrant 2: u 0x40, v 0x50, 16 x 12
  st.w32(0x8008C118 + 24, 0x7400000Cu);
  st.w32(0x8008C168, 0x00047060u);       // separator: 4 x 12
  st.w32(0x8008C16C, 0x7401000Cu);
  const u16 badge[5] = {0x9080, 8, 8, 0x7402, 0x0018};  // badge 1: 8 x 8, page 0x18
  for (u32 i = 0; i < 5; i++) st.w16(0x8008C174 + 10 + 2 * i, badge[i]);
  st.w16(0x8008C118 + 28, 0x0016);       // entrant 2's page
  st.w32(0x8008C1A4 + 12, text);
  st.w32(text, 'A');
  st.w32(0x8008C1B8, 0x00332211u);       // separator colour
  st.w32(0x8008C1BC, 0x00665544u);       // place colour
  st.w32(tfont, 0x01000280u);            // text font at (640, 256), 8 x 12
  st.w32(tfont + 4, 0x000C0008u);
  st.w32(dfont, 0x011002C0u);            // digits at (704, 272), 6 x 10
  st.w32(dfont + 4, 0x000A0006u);
  st.w32(0x8008E9D8, 0x00102030u);       // text colour
  st.w16(ent + 0, 7);
  st.w16(ent + 2, 5);
  st.w16(ent + 4, 7);
  const u32 a[] = {2, ent, 2, 0};
  for (u32 i = 0; i < 4; i++) st.w32(RF_SP + 16 + 4 * i, a[i]);
  namespace m = race::mlib;
  const u32 gt = 0x800297A0;
  c.mk = {{race::mainx::sprite_add, {}, readable_fn("sprite_add")},         {m::sprite_add_rgb, {}, readable_fn("sprite_add_rgb")},
          {race::mainx::tpage_add, {}, readable_fn("tpage_add")},           {m::number_add, {}, readable_fn("number_add")},
          {m::text_add, {}, readable_fn("text_add")},             {m::number_add_right, {}, readable_fn("number_add_right")},
          {gt, {1}, {}}};
  c.args = {PK_TAG3, PK_AREA, 10, 20};
  const u32 P = PK_AREA;
  c.calls = {{m::number_add, PK_TAG3, P, dfont, 0x733E},           {gt},
             {race::mainx::sprite_add, PK_TAG3, P + 28, 74, 20},             {race::mainx::tpage_add, PK_TAG3, P + 48, 0x16}, {gt},
             {m::text_add, PK_TAG3, P + 56, tfont, 0x733E},        {gt},
             {race::mainx::sprite_add, PK_TAG3, P + 84, 110, 20},            {race::mainx::tpage_add, PK_TAG3, P + 104, 0x18}, {gt},
             {m::number_add_right, PK_TAG3, P + 112, dfont, 0x733E}, {gt},
             {m::sprite_add_rgb, PK_TAG3, P + 140, 195, 20},
             {m::number_add_right, PK_TAG3, P + 160, dfont, 0x733E}, {gt},
             {m::sprite_add_rgb, PK_TAG3, P + 188, 246, 20},
             {m::number_add_right, PK_TAG3, P + 208, dfont, 0x733E}, {gt},
             {m::sprite_add_rgb, PK_TAG3, P + 256, 297, 20}};
  c.want = {{P,
             {0x04FFFFFF, 0x64665544, 0x00140026, 0x733E1012, 0x000A0006,  // place 3
              0x01180000, 0xE100001B,                                      //
              0x04180014, 0x64808080, 0x0014004A, 0x74005040, 0x000C0010,  // entrant
              0x0118001C, 0xE1000016,                                      //
              0x04180030, 0x64102030, 0x0014007E, 0x733E3008, 0x000C0008,  // "A", half a cell on
              0x01180038, 0xE100001A,                                      //
              0x0418004C, 0x64808080, 0x0014006E, 0x74029080, 0x00080008,  // badge
              0x01180054, 0xE1000018,                                      //
              0x04180068, 0x64808080, 0x001400B5, 0x733E101E, 0x000A0006,  // mark 5
              0x01180070, 0xE100001B,                                      //
              0x04180084, 0x64332211, 0x001400C3, 0x74017060, 0x000C0004,  // separator
              0x0418008C, 0x64808080, 0x001400E8, 0x733E102A, 0x000A0006,  // mark 7
              0x011800A0, 0xE100001B,                                      //
              0x041800B4, 0x64332211, 0x001400F6, 0x74017060, 0x000C0004,  // separator
              0x041800BC, 0x64808080, 0x0014011B, 0x733E100C, 0x000A0006,  // total 12: 2
              0x041800D0, 0x64808080, 0x00140115, 0x733E1006, 0x000A0006,  // 1
              0x011800E4, 0xE100001B,                                      //
              0x041800F8, 0x64332211, 0x00140129, 0x74017060, 0x000C0004,  // separator
              FILL, FILL, FILL}},
            {PK_TAG3, {(P + 256) & 0xFFFFFF}}};
  c.v0 = {P + 276};
  return c;
}

TEST(RaceFlowPackets, EveryByteOfThePacketsAndEveryCall) {
  const PacketCase cases[] = {particles_case(),    fade_case(),      quad_case(),      marker_case(),
                              text_case(),         shadow_init_case(), shadow_case(),  screen_sprite_case(),
                              font_slot_case(),    prim_colour_case(), preset_case(),  big_number_case(),
                              points_value_case(), total_box_case(),  sort_ft3_direct_case(),
                              sort_ft3_nl_direct_case(), sort_gt3_direct_case(), banner_case(),
                              result_row_case()};
  for (const PacketCase &c : cases) {
    RaceRun r = diff_run(c.sbc1, c.other, c.st, c.mk, c.args);
    // Each call: its address and the arguments it is given (registers past
    // those hold whatever they held).
    std::vector<std::vector<u32>> calls;
    for (size_t i = 0; i < r.calls.size(); i++) {
      const RfCall &k = r.calls[i];
      std::vector<u32> got{k.addr, k.a[0], k.a[1], k.a[2], k.a[3]};
      got.resize(i < c.calls.size() ? c.calls[i].size() : 1);
      calls.push_back(got);
    }
    EXPECT_EQ(calls, c.calls) << c.name;
    if (!c.v0.empty()) {
      EXPECT_EQ(r.v0, c.v0[0]) << c.name;
    }
    expect_packets(c.want, r.trace, {{RF_SP - 0x400, RF_SP}}, c.name);
  }
}

}  // namespace
