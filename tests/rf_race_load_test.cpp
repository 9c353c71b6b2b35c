// Data and rider loading of FREE, BP and HP: the race load, the entrants,
// FREE's rider set-up and model loader. Each is checked whole (every call
// with its arguments, every byte written outside the stack) at the
// overlay's own addresses, the instances also through the rig against
// SBC1's routine; each variant is also run under a map without it, which
// the same check must catch.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "race_copies.h"
#include "readable/race/ground.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/map_bp.h"
#include "readable/race/map_free.h"
#include "readable/race/map_hp.h"

namespace {

using namespace racetest;
using race::BpMap;
using race::FreeMap;
using race::HpMap;
using race::Overlay;

// BP's set-up tables, which BP's address rows do not give: placed here for
// the tests only.
using BpRacers = race::BpRacersMap<0x80170000u, 0x80170100u, 0x80170400u, 0x80170600u>;

}  // namespace

// An explicit specialization has to stand in a namespace that encloses racetest, so the unnamed
// namespace is closed before it and opened again after it.
template <>
inline constexpr u32 racetest::race_table_reach<BpRacers> = 0x2000;

namespace {

// These addresses are shared by the three overlays, so check_load names them directly; the
// routines that move from overlay to overlay come from LoadOv and RacersOv.
constexpr u32 UPLOAD = 0x8001F0B4, DRAWSYNC = 0x800298B8, HEAP_FREE = 0x8001F448, HEAP_ALLOC = 0x8001F270;
constexpr u32 TIM = 0x8001EE44, LOADIMAGE = 0x80029B7C, STOREIMAGE = 0x80029BE0, GSMAP = 0x8002EE98,
              GSLINK = 0x8003285C, MIRROR_FLAGS = 0x80010CE4;

const GameEntry *entry(const char *name) {
  const GameEntry *e = rf_entry(name);
  EXPECT_NE(e, nullptr) << name;
  return e;
}

// How many failures a check reports: a planted fault must give some.
template <class F>
size_t failures_of(F check) {
  // Results land in this array instead of the running test. The reporter's own block ends before
  // the count is returned, which puts the normal reporter back, so the caller's later expectations
  // are reported as usual.
  testing::TestPartResultArray failures;
  {
    using Reporter = testing::ScopedFakeTestPartResultReporter;
    Reporter rep(Reporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    check();
  }
  return (size_t)failures.size();
}

// Every call made from the routine's own frame.
void expect_frame(const RaceRun &r, u32 frame) {
  // The stack pointer at a call must be the entry value less the frame size, so a wrong frame
  // shows even when the calls and writes are right. The second check wants the stack given back on
  // return.
  for (size_t i = 0; i < r.calls.size(); i++) EXPECT_EQ(r.calls[i].sp, RF_SP - frame) << "call " << i;
  EXPECT_EQ(r.sp, RF_SP);
}

// ---- The race load ---------------------------------------------------------------

// An overlay's race load: its frame, where the RECT lies in it, its file
// table, its routines and the globals it fills.
struct LoadOv {
  const char *name;
  // Both count bytes. The RECT is found at RF_SP - frame + rect, so FREE's is at RF_SP - 80 (200
  // and 120) and BP's at RF_SP - 160 (184 and 24).
  u32 frame, rect;
  bool free;  // FREE's table: two images, the riders' model files at +16 and +20
  u32 reloc, mirror, offsets, mesh, track;
  // A 0 marks a global the overlay does not have. check_load also uses gauge as a switch: when it
  // is 0, no image read-back, no cleared buffer and no rectangle are expected.
  u32 models, models_b, tab_first, tab_a, tab_b, course, tmd, obj, coord, course_b, extra34, extra913, gauge;
};
constexpr LoadOv FREE_LOAD = {"free_load_race_data", 200, 120, true, 0x8008F878, 0x8006679C, 0x80095F98, 0x800717CC,
                              0x80063A9C, 0x800A2D38, 0x800A2D40, 0x800A2D3C, 0x800A2D20, 0x800A2D24, 0x800A2D28,
                              0x800A2D4C, 0x800A2D50, 0x800A2D60, 0x800A4144, 0x800A2DB0, 0x800A3FBC, 0};
constexpr LoadOv BP_LOAD = {"bp_load_race_data", 184, 24, false, 0x8008EFF0, 0x800648E4, 0x80095710, 0x8006F7D4,
                            0x80063030, 0x8009EDA0, 0, 0x8009EDA4, 0x8009ED88, 0x8009ED8C, 0x8009ED90,
                            0x8009EDAC, 0x8009EDB0, 0x8009EDC0, 0x800A0244, 0x8009EE10, 0x800A003C, 0x800A00B0};
constexpr LoadOv HP_LOAD = {"hp_load_race_data", 184, 104, false, 0x8008AF8C, 0x80064AD4, 0x800916AC, 0x800708F0,
                            0x80063220, 0x8009ABD0, 0, 0x8009ABD4, 0x8009ABB8, 0x8009ABBC, 0x8009ABC0,
                            0x8009ABDC, 0x8009ABE0, 0x8009ABF0, 0x8009BFF8, 0x8009AC40, 0x8009BE6C, 0};

// The loaded files: the table, the settings, the texture archive (entry n
// holds its own address), the course, two offset tables, the model files
// and the images.
constexpr u32 F = 0x80120000, S = 0x80121000, ARC = 0x80122000, C = 0x80123000, T1 = 0x80124000, T2 = 0x80125000,
              M = 0x80126000, MB = 0x80127800, IMG1 = 0x80128000, IMG2 = 0x80128800;

struct LoadCase {
  // For either rider, c is the character, v the board that picks a texture by v / 3 + 1, and w the
  // number whose texture is archive entry w + 4.
  s16 c1, v1, w1, c2, v2, w2, course;
  u32 second;  // the second offset table, or 0
};
const LoadCase LOAD_CASES[] = {
    {0, 3, 2, 2, -4, 1, 3, T2},  // every texture; -4 / 3 + 1 is entry 0
    {5, 2, 23, 1, 9, 0, 13, 0},  // character 5 uploads none, board 9 none; the two extra images
    {1, 9, 0, 5, 2, 3, 9, T2},   // rider b of character 5
};

RaceState load_state(const LoadOv &o, const LoadCase &c) {
  RaceState st;
  // The settings are half words in this order: the first rider's character, board and w at +0, +2
  // and +8, the second's at +10, +12 and +18, and the course at +20. The zeros only fill the gaps.
  const s16 set[] = {c.c1, c.v1, 0, 0, c.w1, c.c2, c.v2, 0, 0, c.w2, c.course};
  for (u32 i = 0; i < 11; i++) st.w16(S + 2 * i, (u16)set[i]);
  st.w16(MIRROR_FLAGS + 2 * 5, 1);  // character 5's textures are mirrored
  // FREE's extra model file at +20 pushes the later entries on by one word: the offset tables go
  // from +20 and +24 to +24 and +28, and the archive from +28 to +32.
  const u32 arc = o.free ? 32 : 28;
  st.w32(F + 12, C);
  st.w32(F + 16, M);
  st.w32(F + arc, ARC);
  st.w32(F + arc + 4, IMG1);
  if (o.free) {
    st.w32(F + 20, MB);
    st.w32(F + 24, T1);
    st.w32(F + 28, c.second);
    st.w32(F + 40, IMG2);
  } else {
    st.w32(F + 20, T1);
    st.w32(F + 24, c.second);
  }
  // With its own address in the entry, the pointer handed to the texture loader tells which entry
  // was picked: entry 6 arrives as ARC + 24.
  for (u32 i = 0; i < 32; i++) st.w32(ARC + 4 * i, ARC + 4 * i);
  // The byte at +3 is the number of tables that follow from +4, so T1 leads to one call of the
  // offsets routine and T2 to two.
  st.w8(T1 + 3, 1);
  st.w32(T1 + 4, T1 + 0x100);
  st.w8(T2 + 3, 2);
  st.w32(T2 + 4, T2 + 0x100);
  st.w32(T2 + 8, T2 + 0x104);
  // The relocator is mocked and changes nothing, so these words are written as the absolute
  // addresses that the load should find after relocation.
  const u32 words[][2] = {{4, 0x80127000},  {8, 0x80127100},  {12, 0x80127200}, {16, 0x80127304},
                          {20, 0x80127400}, {24, 0x80127500}, {108, 0x80127600}};
  for (auto [off, v] : words) st.w32(C + off, v);
  // The fill is not zero, so the zeros expected later cannot be mistaken for memory that was left
  // alone.
  if (o.gauge)
    for (u32 i = 0; i < 32; i++) st.w32(o.gauge + 4 * i, 0xEEEEEEEEu);
  return st;
}

// The calls and the writes each overlay's race load makes for the case.
void check_load(const LoadOv &o, void (*fn)(void), const LoadCase &c) {
  RaceState st = load_state(o, c);
  RaceMocks mk;
  // All callees are mocked, so the run shows the load's own calls and writes, with none made by
  // the routines below it.
  for (u32 a : {UPLOAD, DRAWSYNC, HEAP_FREE, TIM, LOADIMAGE, STOREIMAGE, GSMAP, GSLINK, o.reloc, o.mirror, o.offsets,
                o.mesh, o.track})
    mk.push_back({a});
  RaceRun r = race_run<race::Sbc1Map>(fn, st, mk, {F, S});
  const u32 rect = RF_SP - o.frame + o.rect;
  // The order matters: DrawSync(0) waits for the queued transfers, and the image's memory may be
  // given back only after that wait.
  std::vector<Want> w = {{UPLOAD, {IMG1, 768, 493, 576, 0}}, {DRAWSYNC, {0}}};
  if (o.free) w.push_back({UPLOAD, {IMG2, 768, 500, 608, 0}}), w.push_back({DRAWSYNC, {0}});
  w.push_back({HEAP_FREE, {IMG1}});
  if (o.free) w.push_back({HEAP_FREE, {IMG2}});
  w.push_back({o.reloc, {ARC}});
  // The wait after each texture belongs to the sequence, because the archive they are read from is
  // freed as soon as the last one is done.
  auto tim = [&](s32 n, u32 row, u32 x, u32 y) {
    w.push_back({TIM, {ARC + 4 * (u32)n, 768, row, x, y}});
    w.push_back({DRAWSYNC, {0}});
  };
  // Character 5 skips both of its rider's textures, whatever its board. For the others, boards 0
  // to 2 give entry 1, 3 to 5 entry 2 and 6 to 8 entry 3; the division truncates toward zero, so
  // -4 gives -1 + 1 = 0.
  if (c.c1 != 5) {
    tim(c.w1 + 4, 495, 512, 0);
    if (c.v1 <= 8) tim(c.v1 / 3 + 1, 496, 512, 128);
  }
  if (c.c2 != 5) {
    tim(c.w2 + 4, 502, 512, 64);
    if (c.v2 <= 8) tim(c.v2 / 3 + 1, 503, 544, 128);
  }
  w.push_back({HEAP_FREE, {ARC}});
  // This hangs on the first rider's w alone and lies outside the character 5 test: the second case
  // has character 5 with w 23, so it uploads no texture for that rider but still sends both
  // images.
  if (c.w1 == 23) w.push_back({LOADIMAGE, {rect, 0x801F1E00}}), w.push_back({LOADIMAGE, {rect, 0x801F2000}});
  // The mirror flag reaches the routine as a mask, all ones or 0, one for each rider. The flag
  // table was set for character 5 alone.
  w.push_back({o.mirror, {c.c1 == 5 ? 0xFFFFFFFFu : 0u, c.c2 == 5 ? 0xFFFFFFFFu : 0u}});
  // Two differences are held here. FREE does not relocate its model files, and it calls the
  // relocator on the second offset table even when that is 0; the others relocate M and leave out
  // a missing table.
  if (o.free) {
    w.push_back({o.reloc, {T1}});
    w.push_back({o.reloc, {c.second}});
  } else {
    w.push_back({o.reloc, {M}});
    w.push_back({o.reloc, {T1}});
    if (c.second) w.push_back({o.reloc, {c.second}});
  }
  w.push_back({o.offsets, {T1 + 0x100}});
  if (c.second) w.push_back({o.offsets, {T2 + 0x100}}), w.push_back({o.offsets, {T2 + 0x104}});
  // The course is relocated after the offset tables and before any of its words are used, since
  // the calls below take their pointers from it.
  w.push_back({o.reloc, {C}});
  w.push_back({o.mesh, {0x80127100, 0x80127200}});
  // The mapper gets a model's address 4 bytes in and the linker 12 bytes in, past the header: the
  // model at 0x80127500 gives 0x80127504 and 0x8012750C.
  w.push_back({GSMAP, {0x80127504}});
  w.push_back({GSLINK, {0x8012750C, o.obj, 0}});
  w.push_back({GSMAP, {0x80127404}});
  // Only courses 3 and 4 map the model at +16. Course 9 stores the same pointer in another global
  // without mapping it, as the list of writes shows.
  if (c.course == 3 || c.course == 4) w.push_back({GSMAP, {0x80127308}});
  // The palette is read back to 64 bytes into the 128-byte buffer. The rectangle of 16 by 1 pixels
  // takes 32 bytes, so it ends at byte 96, inside the buffer.
  if (o.gauge) w.push_back({STOREIMAGE, {rect, o.gauge + 64}});
  w.push_back({o.track, {}});
  expect_calls(r.calls, w);
  expect_frame(r, o.frame);

  // Each entry is address, size and value. The first two clear the table's pointers to the archive
  // and the image, whose memory has been freed, so no stale pointer stays behind; FREE's second
  // image gets the same below.
  std::vector<Put> p = {{F + (o.free ? 32u : 28u), 4, 0},
                        {F + (o.free ? 36u : 32u), 4, 0},
                        {o.models, 4, M},
                        {o.tab_first, 4, T1},
                        {o.tab_b, 4, c.second},
                        {o.tab_a, 4, T1},
                        {o.course, 4, C},
                        {o.course + 4, 4, 0x80127000},
                        {o.course + 8, 4, 0x80127100},
                        {o.course + 12, 4, 0x80127200},
                        {o.tmd, 4, 0x80127500},
                        {o.obj, 4, 0},
                        {o.obj + 4, 4, o.coord},
                        {o.course_b, 4, 0x80127400},
                        {o.extra34, 4, c.course == 3 || c.course == 4 ? 0x80127304u : 0u},
                        {o.extra913, 4, c.course == 9 ? 0x80127304u : c.course == 13 ? 0x80127600u : 0u}};
  if (o.free) p.push_back({F + 40, 4, 0}), p.push_back({o.models_b, 4, MB});
  if (o.gauge)
    for (u32 i = 0; i < 32; i++) p.push_back({o.gauge + 4 * i, 4, 0});
  expect_writes(p);
  // The rectangle lies on the stack, which the list of writes leaves out, so its four half words
  // are read straight from memory after the run.
  if (o.gauge) {
    const u16 want[4] = {784, 451, 16, 1};
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(rf_rd16(rect + 2 * i), want[i]) << "the gauge's CLUT rectangle";
  }
}

TEST(RaceLoad, EachOverlaysFilesUploadsAndGlobals) {
  for (const LoadOv &o : {FREE_LOAD, BP_LOAD, HP_LOAD})
    for (const LoadCase &c : LOAD_CASES) {
      SCOPED_TRACE(std::string(o.name) + " course " + std::to_string(c.course));
      check_load(o, entry(o.name)->fn, c);
    }
}

// Each variant taken away (or given to an overlay that lacks it) is seen.
struct FreeOneImage : FreeMap {
  // The constant hides the one inherited from FreeMap, and the rest of the map stays as it was, so
  // a failure can come from this variant alone. The other planted maps work the same way.
  static constexpr bool second_race_image = false;
};
struct FreeRelocatedModels : FreeMap {
  static constexpr bool rider_model_files = false;
};
struct HpHighFiles : HpMap {
  static constexpr bool race_files_low = false;
};
struct HpOneOffsetTable : HpMap {
  static constexpr bool second_offsets = false;
};
struct HpAllTextures : HpMap {
  // No case has character -1, so character 5 loses its special treatment.
  static constexpr s32 small_rider = -1;
};
// BP's own words but the gauge's images.
inline constexpr MapPair BP_NO_GAUGE_GLS[] = {{bpk::glow_switch, bpk::glow_switch}, {bpk::gauge_switch, bpk::gauge_switch}};
struct BpNoGauge : BpMap {
  static constexpr MapTable bp_gls{BP_NO_GAUGE_GLS, (int)std::size(BP_NO_GAUGE_GLS), nullptr, 0, false, 0, 0};
};
struct BpEnginesFrame : BpMap {
  // BP's frame is 184 bytes, so the stack pointer at the calls is 16 bytes off.
  static constexpr u32 load_frame = 168;
};

TEST(RaceLoad, APlantedFaultInEachVariantIsCaught) {
  struct Fault {
    const char *what;
    const LoadOv &o;
    void (*fn)(void);
  } faults[] = {
      {"one image", FREE_LOAD, race::eng_loadRaceData<Overlay<FreeOneImage>>},
      {"models relocated", FREE_LOAD, race::eng_loadRaceData<Overlay<FreeRelocatedModels>>},
      {"engine's file table", HP_LOAD, race::eng_loadRaceData<Overlay<HpHighFiles>>},
      {"one offset table", HP_LOAD, race::eng_loadRaceData<Overlay<HpOneOffsetTable>>},
      {"character 5 textured", HP_LOAD, race::eng_loadRaceData<Overlay<HpAllTextures>>},
      {"no gauge images", BP_LOAD, race::eng_loadRaceData<Overlay<BpNoGauge>>},
      {"engine's frame", BP_LOAD, race::eng_loadRaceData<Overlay<BpEnginesFrame>>},
  };
  for (const Fault &f : faults) {
    size_t n = 0;
    // Failures are summed over the cases because some faults show in only part of them: the single
    // offset table shows where the second table is present, the textured character 5 where a rider
    // is character 5.
    for (const LoadCase &c : LOAD_CASES) n += failures_of([&] { check_load(f.o, f.fn, c); });
    EXPECT_GT(n, 0u) << f.what;
  }
}

// ---- The entrants ------------------------------------------------------------------

// An overlay's entrant set-up: its settings pointer, the table half word,
// the per-rider rows, its four tables, its statistics and model routines.
struct RacersOv {
  const char *name;
  u32 settings, half, rows, ta, tb, tc, td, stats, models, frame;
  // kind0 says that the statistics routine is given a second argument of 0; by_entrant says that
  // entrants 2 and 3 take their own model number instead of one chosen by sign.
  bool kind0, by_entrant;
};
constexpr RacersOv FREE_RACERS = {"free_initRacers", 0x800A3FEC, 0x800987BC, 0x800986CC, 0x80096958, 0x80096978,
                                  0x80096BF8, 0x80096D38, 0x80066DAC, 0x800650E8, 1088, true, true};
constexpr RacersOv HP_RACERS = {"hp_initRacers", 0x8009BE9C, 0x80093D7C, 0x80093C8C, 0x8009206C, 0x8009208C,
                                0x8009230C, 0x8009244C, 0x800650C0, 0x80064748, 1080, false, false};
// The four table addresses must match those given to BpRacers above, or the routine would read
// memory that the check did not fill.
constexpr RacersOv BP_RACERS = {"", 0x800A006C, 0x80097F80, 0x80097E90, 0x80170000, 0x80170100,
                                0x80170400, 0x80170600, 0x80064EF4, 0x80064558, 1080, false, false};

constexpr u32 ENT = 0x80130000, MODEL = 0x80140000, SET = 0x80141000, BUF = 0x80142000;
constexpr s32 COURSE = 2, HALF = 1;

struct RacersCase {
  u32 index;
  // A complement keeps character 0 distinct from its negative form: ~0 is -1, where plain negation
  // would give 0 again.
  s32 n;  // the character, or its ones' complement
  u32 e;  // the value for +100
};

// The four tables follow different formulas, so a value read with a wrong index or from a wrong
// table is likely to show in the entrant's fields.
s32 tab_a(u32 k) { return (s32)(3 * k + 1); }
s32 tab_b(u32 i) { return (s32)(50 * i + 7); }
s32 tab_c(u32 i) { return (s32)(i + 200); }
s32 tab_d(u32 k) { return (s32)(10 * k + 30); }

void check_racers(const RacersOv &o, void (*fn)(void), const RacersCase &c) {
  RaceState st;
  st.w32(o.settings, SET);
  st.w16(SET + 20, COURSE);
  st.w32(o.half, HALF);
  for (u32 i = 0; i < 16; i++) st.w16(o.ta + 2 * i, (u16)tab_a(i));
  for (u32 i = 0; i < 160; i++) st.w32(o.tb + 4 * i, (u32)tab_b(i));
  for (u32 i = 0; i < 160; i++) st.w16(o.tc + 2 * i, (u16)tab_c(i));
  for (u32 i = 0; i < 10; i++) st.w16(o.td + 2 * i, (u16)tab_d(i));
  // The entrant starts with a known pattern, so bytes that the set-up should leave alone can be
  // checked afterwards.
  for (u32 i = 0; i < 128; i++) st.w8(ENT + i, (u8)(0xC0 + i));
  for (u32 i = 0; i < 8; i++) st.w8(ENT + 4736 + i, (u8)(0xA0 + i));
  // The model routine is mocked, so these words stand as its output in the allocated block. They
  // must be copied to the entrant before the block is freed; the last one, at 1264, ends exactly
  // at the 1268 bytes asked for.
  for (u32 i = 0; i < 4; i++) st.w32(MODEL + 4 * i, 0x51000000u + i);
  st.w16(MODEL + 1260, 0x1234);
  st.w32(MODEL + 1264, 0x55667788u);
  RaceMocks mk = {{HEAP_ALLOC, {MODEL}}, {HEAP_FREE}, {o.stats}, {o.models}};
  RaceRun r = race_run<race::Sbc1Map>(fn, st, mk, {ENT, c.index, (u32)c.n, 7, c.e, BUF, BUF + 0x300, BUF + 0xC00});
  // For n = ~2, which is -3, the character is 2 and j is 3, so j is the character plus one. For n
  // of 0 or more j is 0.
  const u32 ch = c.n < 0 ? (u32)~c.n : (u32)c.n;
  const u32 j = c.n < 0 ? (u32)-c.n : 0;
  // In FREE, entrants 2 and 3 use their index, so {2, ~6} gives 2. Entrants 0 and 1, and all those
  // of HP and BP, get 1 for a complement and 0 otherwise.
  const u32 which = o.by_entrant && c.index >= 2 ? c.index : c.n < 0 ? 1 : 0;
  // Eight characters to a course and ten courses to a half: character 3 gives (10 + 2) * 8 + 3 =
  // 99. Its +104 is then 4957 * 50 / 100 = 2478, with the fraction dropped.
  const u32 row = (10 * HALF + COURSE) * 8 + ch;
  const std::vector<u32> stats = o.kind0 ? std::vector<u32>{ENT + 4, 0} : std::vector<u32>{ENT + 4};
  const u32 layout = ch == 6 ? 0xFFFFFFFFu : 0u;
  std::vector<Want> w = {
      {HEAP_ALLOC, {1268}}, {o.stats, stats}, {o.models, {MODEL, 0, which, layout}}, {HEAP_FREE, {MODEL}}};
  expect_calls(r.calls, w);
  expect_frame(r, o.frame);
  // Characters 5 and 6 replace the passed 7 at +4 with 12 and 13, and a passed 0 for +100 is
  // stored as 0xFFFF. The three buffers go into the temporary block, where the model routine finds
  // them.
  expect_writes({{ENT + 0, 2, 1},
                 {ENT + 2, 1, 255},
                 {ENT + 3, 1, ch},
                 {ENT + 4, 4, ch == 6 ? 13u : ch == 5 ? 12u : 7u},
                 {ENT + 72, 4, 0},
                 {ENT + 76, 4, 0},
                 {ENT + 84, 4, o.rows + 16 * ch},
                 {ENT + 88, 2, j + 1},
                 {ENT + 90, 1, j},
                 {ENT + 91, 1, 0},
                 {ENT + 92, 2, (u32)tab_a(COURSE)},
                 {ENT + 94, 2, (u32)tab_c(row)},
                 {ENT + 96, 2, 25},
                 {ENT + 98, 2, 0},
                 {ENT + 100, 2, c.e ? c.e : 0xFFFFu},
                 {ENT + 102, 2, 0xFFFF},
                 {ENT + 104, 4, (u32)(tab_b(row) * tab_d(COURSE) / 100)},
                 {ENT + 108, 4, 0},
                 {ENT + 112, 4, 0x51000000},
                 {ENT + 116, 4, 0x51000001},
                 {ENT + 120, 4, 0x51000002},
                 {ENT + 124, 4, 0x51000003},
                 {ENT + 4736, 4, 0x55667788},
                 {ENT + 4740, 2, 0x1234},
                 {MODEL + 16, 4, BUF},
                 {MODEL + 20, 4, BUF + 0x300},
                 {MODEL + 24, 4, BUF + 0xC00}});
  // The bytes no field names keep what they held.
  for (u32 i : {8u, 40u, 71u}) EXPECT_EQ(rf_rd8(ENT + i), (u8)(0xC0 + i));
  // The last word written there is a half word at 4740, so the two bytes after it keep 0xA6 and
  // 0xA7, read low byte first.
  EXPECT_EQ(rf_rd16(ENT + 4742), 0xA7A6);
}

const RacersCase FREE_CASES[] = {{0, 3, 0}, {1, ~2, 5}, {2, ~6, 0}, {3, ~5, 0}, {1, ~6, 0}};
// HP and BP are tried with entrant 0 only, so here the sign of n alone decides the model number.
const RacersCase ONE_ENTRANT_CASES[] = {{0, 5, 0}, {0, 6, 2}, {0, ~1, 0}, {0, ~6, 0}, {0, 4, 0}};

TEST(RaceEntrants, EveryFieldOfTheEntrantAtEachOverlay) {
  for (const RacersCase &c : FREE_CASES) {
    SCOPED_TRACE("free " + std::to_string(c.index) + " " + std::to_string(c.n));
    check_racers(FREE_RACERS, entry(FREE_RACERS.name)->fn, c);
  }
  for (const RacersCase &c : ONE_ENTRANT_CASES) {
    SCOPED_TRACE("hp and bp " + std::to_string(c.n));
    check_racers(HP_RACERS, entry(HP_RACERS.name)->fn, c);
    check_racers(BP_RACERS, race::eng_initRacers<Overlay<BpRacers>>, c);
  }
}

// Away from characters 5 and 6, HP's and BP's entrants are SBC1's moved.
TEST(RaceEntrants, HpsAndBpsAreSbc1sAtTheirAddresses) {
  for (s32 n : {0, 3, 7, ~0, ~4}) {
    SCOPED_TRACE(n);
    // State and mocks are given at SBC1's addresses; the map passed to race_diff ties them to the
    // other overlay's.
    RaceState st;
    st.ptr(0x80091034, SET);
    st.w16(SET + 20, COURSE);
    st.w32(0x8008C908, HALF);
    for (u32 i = 0; i < 8; i++) st.w32(0x8008AEB0 + 4 * i, 0x00030001u + 0x20002u * i);
    for (u32 i = 0; i < 160; i++) st.w32(0x8008AED0 + 4 * i, 50 * i + 7);
    // Two half words are packed in a word, low one first: 200 and 201, then 202 and 203, the same
    // run as tab_c. The next table packs 30, 40, 50, 60 as tab_d does.
    for (u32 i = 0; i < 80; i++) st.w32(0x8008B150 + 4 * i, 0x00C900C8u + 0x20002u * i);
    for (u32 i = 0; i < 5; i++) st.w32(0x8008B290 + 4 * i, 0x0028001Eu + 0x140014u * i);
    st.w32(RF_SP + 16, 0);
    RaceMocks mk = {{HEAP_ALLOC, {MODEL}}, {HEAP_FREE}, {0x8006524C}, {0x8006491C}};
    const std::vector<u32> args = {ENT, 0, (u32)n, 7, 3, BUF, BUF + 0x300, BUF + 0xC00};
    race_diff<HpMap>(entry("sbc1_initRacers")->fn, entry("hp_initRacers")->fn, st, mk, args, 0);
    race_diff<BpRacers>(entry("sbc1_initRacers")->fn, race::eng_initRacers<Overlay<BpRacers>>, st, mk, args, 0);
  }
}

struct FreeSbc1Models : FreeMap {
  // Only the cases with entrants 2 and 3 can show this, where the model number would come out as
  // 1.
  static constexpr bool racers_model_by_entrant = false;
};
struct FreeStatsAsLeft : FreeMap {
  static constexpr bool racers_stats_kind0 = false;
};
struct FreeEnginesEntrantFrame : FreeMap {
  static constexpr u32 racers_frame = 1080;
};
struct HpOneBoard : HpMap {
  // Both constants have to go, since characters 5 and 6 are told apart separately.
  static constexpr s32 small_rider = -1, second_model_rider = -1;
};

TEST(RaceEntrants, APlantedFaultInEachVariantIsCaught) {
  struct Fault {
    const char *what;
    const RacersOv &o;
    void (*fn)(void);
    const RacersCase *cases;
    size_t n;
  } faults[] = {
      {"models by sign only", FREE_RACERS, race::eng_initRacers<Overlay<FreeSbc1Models>>, FREE_CASES, 5},
      {"statistics kind as left", FREE_RACERS, race::eng_initRacers<Overlay<FreeStatsAsLeft>>, FREE_CASES, 5},
      {"engine's frame", FREE_RACERS, race::eng_initRacers<Overlay<FreeEnginesEntrantFrame>>, FREE_CASES, 5},
      {"characters 5 and 6 as the others", HP_RACERS, race::eng_initRacers<Overlay<HpOneBoard>>, ONE_ENTRANT_CASES, 5},
  };
  for (const Fault &f : faults) {
    size_t n = 0;
    for (size_t i = 0; i < f.n; i++) n += failures_of([&] { check_racers(f.o, f.fn, f.cases[i]); });
    EXPECT_GT(n, 0u) << f.what;
  }
}

// ---- FREE's riders -----------------------------------------------------------------

// FREE's rider set-up is SBC1's at FREE's offsets, and fills the record FREE
// inserted at +2044 (-1, 25, 0) just before the extra coordinate reference.
void check_rider_setup(void (*fn)(void)) {
  const GameEntry *s = entry("sbc1_rider_setup");
  RaceState st = copies_state<FreeMap>(3);
  const std::vector<u32> args = {COPIES_RIDER, COPIES_POOL + 64, 1, 6, 0, 0x1234};
  // This run finds the routines that the set-up calls; they are mocked below to return 0. Without
  // them the comparison would mean nothing, so a failure ends the check.
  ASSERT_TRUE(copies_discover(s, st, args, 0));
  RaceMocks mk;
  for (u32 a : copies_callees) mk.push_back({a, {0}});
  RaceRun a = race_run<race::Sbc1Map>(s->fn, st, mk, args);
  RaceRun b = race_run<FreeMap>(fn, st, mk, args);
  std::vector<RfIo> want;
  for (RfIo x : writes_of(a)) {
    // SBC1's write at +2076 marks the place in the order. FREE's three writes go in just before
    // it, already at FREE's offsets, so they skip the translation below.
    if (x.addr == COPIES_RIDER + 2076) {
      want.push_back(W(COPIES_RIDER + 2044, 0xFFFFFFFFu));
      want.push_back(W(COPIES_RIDER + 2048, 25, 2));
      want.push_back(W(COPIES_RIDER + 2050, 0, 2));
    }
    x.addr = copies_addr<FreeMap>(x.addr, st);
    // Only a full word can hold an address, so narrower values are compared as they are.
    if (x.size == 4) x.value = copies_value<FreeMap>(x.value, st);
    want.push_back(x);
  }
  std::vector<RfIo> got = writes_of(b);
  EXPECT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size() && i < want.size(); i++)
    if (!(got[i] == want[i])) {
      ADD_FAILURE() << "write " << i << ": " << got[i] << ", want " << want[i];
      // One missing or extra write shifts all that follow, so the first difference is the useful
      // one and the rest are not reported.
      break;
    }
  std::vector<std::string> wc;
  for (RfCall k : a.calls) {
    k.addr = copies_addr<FreeMap>(k.addr, st);
    // Registers and stack slots may both carry addresses, so all eight are moved to FREE's layout
    // before the calls are compared as text.
    for (int i = 0; i < 4; i++) {
      k.a[i] = copies_addr<FreeMap>(k.a[i], st);
      k.stack[i] = copies_addr<FreeMap>(k.stack[i], st);
    }
    wc.push_back(call_str(k));
  }
  EXPECT_EQ(calls_of(b), wc);
}

struct FreeNoOwnRecord : FreeMap {
  static constexpr bool rider_free_record = false;
};

TEST(FreeRiders, SetupIsSbc1sAndFillsFreesOwnRecord) {
  check_rider_setup(entry("free_rider_setup")->fn);
  EXPECT_GT(failures_of([] { check_rider_setup(race::eng_rider_setup<Overlay<FreeNoOwnRecord>>); }), 0u);
}

// The model loader: models 0 and 1 and both table layouts as SBC1's at
// FREE's addresses; models 2 and 3 are the darkened copies, any other none.
constexpr u32 TA = 0x80150000, TB = 0x80151000, REC = 0x80152000, REC2 = 0x80152100;
RaceState models_state() {
  RaceState st;
  st.w32(0x8008FDB8, 0x80160000);
  st.w32(0x8008FDC0, 0x80161000);
  st.ptr(0x8008FDA0, TA);
  st.ptr(0x8008FDA4, TB);
  // The 100 pointers cycle through five records, and the byte table through seven values, so
  // neighbouring entries differ.
  for (u32 i = 0; i < 100; i++) st.w32(TA + 4 + 4 * i, REC + 16 * (i % 5));
  for (u32 i = 0; i < 8; i++) st.w32(TB + 4 * i, REC + 16 * i);
  for (u32 i = 0; i < 100; i++) st.w8(0x8008C89D + i, (u8)(i % 7));
  for (u32 k = 0; k < 8; k++) {
    // A record has a number at +4 and a pointer at +8 to a second record with its own number at
    // +4; 10 + k and 20 + k tell the levels and the records apart.
    st.w32(REC + 16 * k + 4, 10 + k);
    st.w32(REC + 16 * k + 8, REC2 + 8 * k);
    st.w32(REC2 + 8 * k + 4, 20 + k);
  }
  return st;
}

// The words the test fills are at 0x800A2D44 and 0x800A2D48; this map starts one word too low.
inline constexpr MapPair FREE_COPIES_A_WORD_OFF[] = {{frk::model_copies, 0x800A2D40u}};
struct FreeCopiesAWordOff : FreeMap {
  static constexpr MapTable free_gls{FREE_COPIES_A_WORD_OFF, 1, nullptr, 0, true, MAIN_END, 0x80200000u};
};

TEST(FreeRiders, ModelLoaderIsSbc1sAndTakesTheDarkCopies) {
  const RaceMocks mk = {{0x80089944}, {0x80064ACC}};
  // Model 5 stands for a number without a model, and the two values of alt choose between the
  // table layouts.
  for (u32 kind : {0u, 1u, 5u})
    for (u32 alt : {0u, 0xFFFFFFFFu}) {
      SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(alt));
      race_diff<FreeMap>(entry("sbc1_initTrackObjects")->fn, entry("free_loadRacerModels")->fn, models_state(), mk,
                         {MODEL, 0x80153000, kind, alt}, 0);
    }
  auto dark = [&](void (*fn)(void)) {
    RaceState st = models_state();
    st.w32(0x800A2D44, 0x80162000);
    st.w32(0x800A2D48, 0x80163000);
    // The list is indexed by kind - 2: the two copies, then 0 for kind 4, which has no model.
    const u32 want[] = {0x80162000, 0x80163000, 0};
    for (u32 kind : {2u, 3u, 4u}) {
      RaceRun r = race_run<FreeMap>(fn, st, mk, {MODEL, 0x80153000, kind, 0});
      EXPECT_EQ(rf_rd32(MODEL + 12), want[kind - 2]) << kind;
      // Both callees must have been called before the first call is looked at, so this stops the
      // check instead of reading past the end of the list.
      ASSERT_EQ(r.calls.size(), 2u);
      EXPECT_EQ(r.calls[0].stack[1], want[kind - 2]) << "the object set-up's model data, kind " << kind;
    }
  };
  dark(entry("free_loadRacerModels")->fn);
  EXPECT_GT(failures_of([&] { dark(race::eng_initTrackObjects<Overlay<FreeCopiesAWordOff>>); }), 0u);
}

}  // namespace
