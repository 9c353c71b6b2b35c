// The course near the camera: the segment walk on small hand-made graphs
// (which segments are sorted, in which order, how far the walk goes, the
// attribute, depth shift and table offset each object is sorted with), and
// the near object sorter on simple geometry (how each kind of run is handed
// over, and the lit flat triangles' packets, culling and depth slots); every
// run also goes through the differential rig.
#include "race_diff.h"
#include "readable/race/flow.h"
#include "readable/race/near.h"

#include <array>

namespace {

using namespace racetest;

// Keeps the address pairs of the base rows but swaps in one run of its own for functions and one
// for globals. The 1 after each run array is that array's length, so it has to grow with the
// array.
struct NearMapRows : TestMapRows {
  static constexpr MapRun fn_runs[] = {{MAIN_END, 0x8008A800u, 0x800}};
  static constexpr MapRun gl_runs[] = {{0x8008A000u, 0x80092000u, 0x3000}};
  static constexpr MapTable fns{fn_pairs, (int)std::size(fn_pairs), fn_runs, 1, false, 0, 0};
  static constexpr MapTable gls{gl_pairs, (int)std::size(gl_pairs), gl_runs, 1, false, 0, 0};
};
using NearOv = Overlay<NearMapRows>;

// These blocks, and those of the object, model and clipper corners further down, are test memory
// and must not overlap. OT is a small header whose word at +4 points to the depth slots at
// ENTRIES.
constexpr u32 OT = 0x80170000u, ENTRIES = 0x80171000u, PK = 0x80180000u, WORK = 0x80150000u;
constexpr u32 SEGS = 0x80160000u, OBJS = 0x80162000u, COORDS = 0x80168000u;
constexpr u32 VIEW = 0x80140000u, ORIGIN = 0x80141000u, LIST = 0x80142000u, ST = 0x80143000u;

// Every sort of an object as the sorter saw it.
struct Sorted {
  // entry0 is the slot pointer found in the table header and attr the object's first word. Both
  // are copied during the call, because the walk changes the slot pointer for each object and puts
  // it back afterwards.
  u32 sorter, obj, attr, entry0, shift, work;
};
// Filled by the record action of walk_mocks. It is shared by all runs, so diff_run empties it
// before the run whose results the test reads.
std::vector<Sorted> sorted;

// Runs the differential comparison first, then the Sbc1 build once more on its own. That last run
// leaves its memory, its call log and the sorted list for the expectations that follow a DIFF.
void diff_run(void (*sbc1)(void), void (*other)(void), const RaceState &st, const RaceMocks &mk,
              std::vector<u32> args, RaceRun *out) {
  race_diff<NearMapRows>(sbc1, other, st, mk, args);
  sorted.clear();
  *out = race_run<Sbc1Map>(sbc1, st, mk, args);
}
// The argument list comes last because braces do not shield commas from the preprocessor: {OBJ,
// OT, 3, WORK} arrives as four pieces and __VA_ARGS__ joins them again. A mock list written in
// place needs parentheses for the same reason.
#define DIFF(name, st, mk, out, ...) \
  diff_run(race::eng_##name<Sbc1>, race::eng_##name<NearOv>, st, mk, __VA_ARGS__, out)

// A segment is 56 bytes: three 16-bit neighbour numbers from +12 and six object pointers from +32,
// the last of which ends exactly at 56.
u32 seg(u32 k) { return SEGS + 56 * k; }
u32 obj(u32 k, u32 slot) { return OBJS + 0x100 * k + 16 * slot; }  // slot 0..5: +32..+52

// ---- The segment walk --------------------------------------------------------------------------------

// A course of segments with the given neighbours (-1 none), every one with
// its six objects; the viewer at (100, 200, 300).
RaceState course(std::vector<std::array<s16, 3>> nb) {
  RaceState st;
  st.ptr(0x80090DD0, SEGS);
  st.ptr(0x8008FD38, LIST);
  st.ptr(0x80091034, ST);
  // This 4 comes back as the third argument of 0x8005E598, which the attribute test checks.
  st.w16(ST + 20, 4);
  st.w32(0x8008C2DC, 5);
  st.w32(0x8008C2D8, 2);
  // No segment is the current one unless a test sets it, so the attribute 1024 does not turn up by
  // accident.
  st.w32(0x8008FD9C, 0xFFFFFFFFu);
  // The list of sorted segments has 20 places, with -1 for an empty one; its length is kept apart,
  // at 0x8008FD34.
  for (u32 i = 0; i < 20; i++) st.w32(LIST + 4 * i, 0xFFFFFFFFu);
  st.ptr(OT + 4, ENTRIES);
  for (u32 i = 0; i < 3; i++) st.w32(ORIGIN + 4 * i, 100 * (i + 1));
  for (u32 k = 0; k < nb.size(); k++) {
    for (u32 j = 0; j < 3; j++) st.w16(seg(k) + 12 + 2 * j, (u16)nb[k][j]);
    for (u32 j = 0; j < 6; j++) st.ptr(seg(k) + 32 + 4 * j, obj(k, j));
    // Only the first object carries a coordinate pointer, and the walk moves the whole segment
    // through it. The position starts at +24 of the 80-byte block: segment 2 stands at (2000,
    // 2001, 2002), so each number shows its segment and axis.
    st.ptr(obj(k, 0) + 4, COORDS + 80 * k);
    for (u32 i = 0; i < 3; i++) st.w32(COORDS + 80 * k + 24 + 4 * i, 1000 * k + i);
    // A 1 here marks the matrices as up to date; the walk has to clear it when it moves the
    // segment.
    st.w32(COORDS + 80 * k, 1);
  }
  return st;
}
// The walk takes nine arguments: four in registers and these five on the stack from sp + 16, as
// the MIPS calling convention lays them out. After the parent, b is the starting level, c the
// level at which the walk stops, d the last level drawn without the same-side test and e the limit
// for subdivision.
void walk_args(RaceState &st, s32 parent, s32 b, s32 c, s32 d, s32 e) {
  const s32 a[] = {parent, b, c, d, e};
  for (u32 i = 0; i < 5; i++) st.w32(RF_SP + 16 + 4 * i, (u32)a[i]);
}
// same_side holds the successive answers of 0x8005E810: 0 means behind, -1 in front. Keep that
// mock fourth in the list, since a test reaches it as mk[3].
RaceMocks walk_mocks(std::vector<u32> same_side = {0xFFFFFFFFu}) {
  auto record = [](const RfCall &k) {
    sorted.push_back({k.addr, k.a[0], rf_rd32(k.a[0]), rf_rd32(k.a[1] + 4), k.a[2], k.a[3]});
  };
  return {{race::mainx::PushMatrix},
          {race::mainx::PopMatrix},
          {race::mlib::ApplyMatrixLV},
          {0x8005E810, same_side},
          {race::mlib::GsScaleScreen},
          {race::mainx::GsGetLs},
          {mainx::GsSetLsMatrix},
          {race::mainx::GsSortObject4J, {}, record},
          {0x80083F4C, {}, record},
          {0x8005E598},
          {0x8005DD7C, {}, [](const RfCall &) {
             race_cur_other ? race::eng_draw_scene_obj<NearOv>() : race::eng_draw_scene_obj<Sbc1>();
           }}};
}
// Collects register argument k of every call to addr, in call order.
std::vector<u32> args_of(const RaceRun &r, u32 addr, int k) {
  std::vector<u32> v;
  for (const RfCall &c : r.calls)
    if (c.addr == addr) v.push_back(c.a[k]);
  return v;
}

TEST(RaceNearWalk, WhichSegmentsAreSortedAndHowFarTheWalkGoes) {
  using N = std::vector<std::array<s16, 3>>;
  // Row k lists the neighbours of segment k, and the way back is listed too, so the walk must not
  // turn round to the segment it came from.
  const N chain = {{1, -1, -1}, {0, 2, -1}, {1, 3, -1}, {2, 4, -1}, {3, -1, -1}};
  // Segment 0 has three neighbours, each with one more behind it. At limit 3 a plain chain would
  // reach 4, 5 and 6, but the fork costs a level and they stay out.
  const N fork = {{1, 2, 3}, {0, 4, -1}, {0, 5, -1}, {0, 6, -1}, {1, -1, -1}, {2, -1, -1}, {3, -1, -1}};
  // With two neighbours no level is lost, so 4 and 5 are reached, depth first: 1, 4, then 2, 5.
  // Segment 3 has no links and only fills the numbering.
  const N two = {{1, 2, -1}, {0, 4, -1}, {0, 5, -1}, {-1, -1, -1}, {1, -1, -1}, {2, -1, -1}};
  struct Case {
    const char *what;
    N graph;
    s32 max, near;
    std::vector<u32> listed_before, same_side;
    std::vector<u32> sorted, visited;
  };
  // Two rows depend on exact counts. The full list starts with 19 entries, so sorting segment 0
  // makes 20 and the walk stops there. In the last row the near depth is 0: segment 0 at level 0
  // is not tested, segment 1 takes the answer 0 and is left out, and segment 2 takes -1 and is
  // sorted.
  const Case cases[] = {
      {"depth limit 1: the one segment", chain, 1, 9, {}, {}, {0}, {}},
      {"a chain three deep", chain, 3, 9, {}, {}, {0, 1, 2}, {1, 2}},
      {"a fork: its branches walk one level less", fork, 3, 9, {}, {}, {0, 1, 2, 3}, {1, 2, 3}},
      {"two branches walk on", two, 3, 9, {}, {}, {0, 1, 4, 2, 5}, {1, 4, 2, 5}},
      {"twenty listed: no neighbour", chain, 5, 9, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38},
       {}, {0}, {}},
      {"a listed segment is passed through", chain, 4, 9, {1}, {}, {0, 2, 3}, {1, 2, 3}},
      {"behind the camera beyond the near depth", chain, 3, 0, {}, {0, 0xFFFFFFFFu}, {0, 2}, {1, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = course(c.graph);
    for (u32 i = 0; i < c.listed_before.size(); i++) st.w32(LIST + 4 * i, c.listed_before[i]);
    st.w32(0x8008FD34, (u32)c.listed_before.size());
    // Starts at level 0 without a parent; the subdivision limit 9 lies beyond every depth used
    // here.
    walk_args(st, -1, 0, c.max, c.near, 9);
    RaceRun r;
    DIFF(draw_scene_obj, st, walk_mocks(c.same_side.empty() ? std::vector<u32>{0xFFFFFFFFu} : c.same_side), &r,
         {OT, VIEW, ORIGIN, 0});
    EXPECT_EQ(r.sp, RF_SP);
    // 0x8005E598 is called once for each sorted segment with its number in the fourth argument, so
    // its calls give the sorting order.
    EXPECT_EQ(args_of(r, 0x8005E598, 3), c.sorted);
    // The first segment is missing from the visits because the test enters the walk directly, not
    // through the mocked address.
    EXPECT_EQ(args_of(r, 0x8005DD7C, 3), c.visited);
    const u32 n0 = (u32)c.listed_before.size();
    EXPECT_EQ(rf_rd32(0x8008FD34), n0 + c.sorted.size());
    for (u32 i = 0; i < c.sorted.size(); i++) EXPECT_EQ(rf_rd32(LIST + 4 * (n0 + i)), c.sorted[i]);
    // The walk subtracts the viewer's position from a segment while it works on it. Every segment
    // must have its own position back at the end, including those that were passed through or
    // found to be behind.
    for (u32 k = 0; k < c.graph.size(); k++)
      for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd32(COORDS + 80 * k + 24 + 4 * i), 1000 * k + i) << "moved back";
    // Each object is sorted with a shifted slot pointer; a shift left behind would add up from one
    // object to the next.
    EXPECT_EQ(rf_rd32(OT + 4), ENTRIES);
  }
}

TEST(RaceNearWalk, TheSameSideTestLooksAlongTheTurnedViewDirection) {
  RaceState st = course({{-1, -1, -1}, {-1, -1, -1}});
  // The words at +24 less those at +12 give the view direction: (100, 120, 140) - (0, 10, 20) =
  // (100, 110, 120).
  for (u32 i = 0; i < 3; i++) {
    st.w32(VIEW + 12 + 4 * i, 10 * i);
    st.w32(VIEW + 24 + 4 * i, 100 + 20 * i);
  }
  st.w32(VIEW + 40, 0x80144000u);  // a parent: the direction is turned
  // Level 1 lies beyond the near depth 0, so the same-side test is asked; its answer 0 then ends
  // the walk for this segment.
  walk_args(st, -1, 1, 2, 0, 9);
  RaceMocks mk = walk_mocks({0});
  std::vector<s32> seen;
  mk[3].action = [&seen](const RfCall &k) {
    // The call gets the address 4 bytes into the coordinate block, so +20 from there is the x
    // position at +24.
    for (u32 i = 0; i < 3; i++) seen.push_back((s32)rf_rd32(k.a[2] + 4 * i));
    // The segment is already moved into the viewer's frame.
    seen.push_back((s32)rf_rd32(k.a[1] + 20));
  };
  RaceRun r;
  DIFF(draw_scene_obj, st, mk, &r, {OT, VIEW, ORIGIN, 1});
  const std::vector<u32> want = {race::mainx::PushMatrix, race::mlib::ApplyMatrixLV, race::mainx::PopMatrix, 0x8005E810};
  std::vector<u32> got;
  for (const RfCall &k : r.calls) got.push_back(k.addr);
  EXPECT_EQ(got, want) << "behind: nothing sorted";
  EXPECT_EQ(r.calls[1].a[0], VIEW + 88);
  EXPECT_EQ(r.calls[3].a[0], 0u);
  EXPECT_EQ(r.calls[3].a[1], COORDS + 80 + 4);
  ASSERT_GE(seen.size(), 4u);
  // DIFF runs the walk more than once and each run adds four values, so only the last four count.
  // The mocked ApplyMatrixLV changes nothing, which leaves the direction as subtracted, and
  // segment 1 at x 1000 seen from 100 gives 900.
  EXPECT_EQ(std::vector<s32>(seen.end() - 4, seen.end()), (std::vector<s32>{100, 110, 120, 1000 - 100}));
  EXPECT_EQ(rf_rd32(COORDS + 80), 0u) << "its matrices are recomputed";
  EXPECT_EQ(rf_rd32(0x8008FD34), 0u);
}

TEST(RaceNearWalk, ObjectsGetTheirAttributeShiftAndTableOffset) {
  struct Case {
    const char *what;
    s32 b, e, current;
    u32 light;
    u32 plain, main, shift;
    bool near;
  };
  // Up to level e the attribute is 512, and in the current segment 1024 for the main objects; the
  // light switch adds 8, hence 520. Beyond e only the 8 remains, even in the current segment. The
  // near sorter and shift 5 need a level below e, so level 2 with e = 2 keeps the attribute 512
  // but already goes to the far sorter.
  const Case cases[] = {
      {"nearest level, current segment", 0, 2, 0, 0, 512, 1024, 5, true},
      {"second level, lit switch", 1, 2, 3, 1, 520, 520, 5, true},
      {"third level: far sorter, plain shift", 2, 2, 0, 0, 512, 1024, 3, false},
      {"beyond the subdivision range", 3, 2, 0, 1, 8, 8, 3, false},
  };
  // Byte offsets added to the slot pointer: with 4-byte slots, 32 moves an object 8 slots along
  // and 192 moves it 48.
  const u32 bias[6] = {96, 32, 192, 32, 128, 32};  // objects +32 .. +52
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = course({{-1, -1, -1}});
    // +44 is slot 3, so five objects remain and its offset in the table above is not used.
    st.w32(seg(0) + 44, 0);  // no third object: skipped
    st.w32(0x8008FD9C, (u32)c.current);
    st.w32(0x800911D8, c.light);
    walk_args(st, -1, c.b, c.b + 1, 9, c.e);
    RaceRun r;
    DIFF(draw_scene_obj, st, walk_mocks(), &r, {OT, VIEW, ORIGIN, 0});
    // The object at +32 is sorted last although it comes first in the segment.
    const u32 order[5] = {1, 2, 4, 5, 0};  // +36, +40, +48, +52, +32
    ASSERT_EQ(sorted.size(), 5u);
    for (u32 i = 0; i < 5; i++) {
      const Sorted &s = sorted[i];
      const u32 slot = order[i];
      SCOPED_TRACE(slot);
      EXPECT_EQ(s.obj, obj(0, slot));
      // Slots 0 and 4 are the main objects, the two that can get the current segment's attribute.
      EXPECT_EQ(s.attr, slot == 0 || slot == 4 ? c.main : c.plain);
      EXPECT_EQ(s.entry0, ENTRIES + bias[slot]);
      EXPECT_EQ(s.shift, c.shift);
      // The work area lies in the scratchpad, the fast memory at 0x1F800000, 20 bytes in.
      EXPECT_EQ(s.work, 0x1F800000u + 20);
      // Slot 1 goes to GsSortObject4J even at the levels where the others take the near sorter.
      EXPECT_EQ(s.sorter, c.near && slot != 1 ? 0x80083F4Cu : race::mainx::GsSortObject4J);
    }
    const auto scale = args_of(r, race::mlib::GsScaleScreen, 0);
    // The screen scale is set exactly once per segment, and its vector changes from level 2 on.
    EXPECT_EQ(scale, std::vector<u32>{c.b > 1 ? 0x8008EA08u : 0x8008EA00u});
    const RfCall &fx = r.calls.back();
    EXPECT_EQ(fx.addr, 0x8005E598u);
    EXPECT_EQ(fx.a[1], c.shift);
    EXPECT_EQ(fx.a[2], 4u);
  }
}

// ---- The near object sorter --------------------------------------------------------------------------

constexpr u32 OBJ = 0x80110000u, TMD = 0x80111000u, PRIMS = 0x80112000u, VT = 0x80113000u, NT = 0x80114000u;

// The scene of the sorters' tests, with a background colour of 1.0 so that
// a lit face keeps its own colour; set when the sorter saves the matrices.
void near_scene(const RfCall &) {
  rf_gte_scene();
  // Control registers 13 to 15 hold the background colour, and 0x1000 is 1.0 with 12 fraction
  // bits.
  for (int r = 13; r <= 15; r++) gte_write_ctrl(r, 0x1000);
}

// The object holds its attribute at +0 and its model at +8; the model points to vertices, normals
// and primitives and ends with the primitive count. The word at 0x80058E0C is where the next
// packet is written, and the sorter moves it on.
RaceState near_object(u32 attr, u32 count) {
  RaceState st;
  st.w32(OBJ, attr);
  st.ptr(OBJ + 8, TMD);
  st.ptr(TMD + 0, VT);
  st.ptr(TMD + 8, NT);
  st.ptr(TMD + 16, PRIMS);
  st.w32(TMD + 20, count);
  st.ptr(OT + 4, ENTRIES);
  st.ptr(0x80058E0C, PK);
  return st;
}

TEST(RaceNearSorter, AttributeFieldsAreKeptForTheHandlers) {
  // 0xA00 is 5 in the three bits from bit 9 up, the division field of the attribute, and is
  // expected as 5 at 0x8005AE98.
  const u32 attr = 0x10 | 0x20 | 0x40 | 0x100 | 0xA00 | 0x40000000u;
  RaceRun r;
  DIFF(sort_obj_near, near_object(attr, 0), RaceMocks({{race::mainx::PushMatrix}, {race::mainx::PopMatrix}}), &r,
       {OBJ, OT, 3, WORK});
  EXPECT_EQ(r.calls.size(), 2u) << "nothing to sort";
  EXPECT_EQ(rf_rd32(0x8005837C), 2u);
  EXPECT_EQ(rf_rd32(0x80058380), 1u);
  EXPECT_EQ(rf_rd32(0x8005AE98), 5u);
  EXPECT_EQ(rf_rd32(0x80058378), 1u);
  EXPECT_EQ(rf_rd32(0x80058364), 1u);
  EXPECT_EQ(rf_rd32(0x8005AAE8), 1u);
}

TEST(RaceNearSorter, EachKindOfRunGoesToItsHandler) {
  struct Kind {
    u8 code;
    u32 handler, size;
    bool lit, work;
  };
  // In this table a kind is lit exactly when its lowest bit is clear. Bit 1, semi-transparency,
  // does not change the handler: 0x2F is 0x2D with it and 0x3E is 0x3C.
  const Kind kinds[] = {
      {0x21, 0x80025850, 16, false, false}, {0x26, 0x800873CC, 24, true, true},  // semi-transparent 0x24
      {0x25, 0x80084C44, 28, false, true},  {0x28, 0x80026034, 20, true, false},
      {0x29, 0x80025D60, 16, false, false}, {0x2C, 0x800272DC, 32, true, false},
      {0x2F, 0x80026FA0, 32, false, false}, {0x30, 0x80086230, 20, true, true},
      {0x31, 0x80026330, 24, false, false}, {0x34, 0x800868BC, 28, true, true},
      {0x35, 0x80085768, 36, false, true},  {0x38, 0x80026BD4, 24, true, false},
      {0x39, 0x800268E0, 28, false, false}, {0x3E, 0x80027994, 36, true, false},
      {0x3D, 0x80027640, 44, false, false},
  };
  const u32 n = std::size(kinds);
  // Two records a run, then an unknown kind that uses up the last five
  // counts on the spot, so the run after it is never reached.
  RaceState st = near_object(0, 2 * n + 5);
  u32 at = PRIMS;
  std::vector<u32> starts;
  for (const Kind &k : kinds) {
    starts.push_back(at);
    // The first word of a run holds the record count in its low part and the code in the top byte.
    // The next run starts count times size further on, so a wrong size would make the sorter read
    // the wrong word as a header.
    st.w32(at, 2u | (u32)k.code << 24);
    at += 2 * k.size;
  }
  st.w32(at, 1u | 0x44u << 24);
  st.w32(at + 4, 2u | 0x21u << 24);
  RaceMocks mk = {{race::mainx::PushMatrix}, {race::mainx::PopMatrix}};
  for (const Kind &k : kinds)
    mk.push_back({k.handler, {}, [](const RfCall &) { zel_mach->cpu.r[2] = rf_rd32(0x80058E0C) + 0x40; }});
  RaceRun r;
  DIFF(sort_obj_near, st, mk, &r, {OBJ, OT, 3, WORK});
  ASSERT_EQ(r.calls.size(), n + 2);
  for (u32 i = 0; i < n; i++) {
    const Kind &k = kinds[i];
    const RfCall &c = r.calls[i + 1];
    SCOPED_TRACE(testing::Message() << std::hex << (u32)k.code);
    EXPECT_EQ(c.addr, k.handler);
    EXPECT_EQ(c.a[0], starts[i]);
    EXPECT_EQ(c.a[1], VT);
    const u32 pk = PK + 0x40 * i;
    // Lit handlers take the normals as an extra third argument, which pushes every later one along
    // by one: the count moves from the fourth register to the stack.
    if (k.lit) {
      EXPECT_EQ(c.a[2], NT);
      EXPECT_EQ(c.a[3], pk);
      EXPECT_EQ(c.stack[0], 2u);
      EXPECT_EQ(c.stack[1], 3u);
      EXPECT_EQ(c.stack[2], OT);
      if (k.work) {
        EXPECT_EQ(c.stack[3], WORK);
      }
    } else {
      EXPECT_EQ(c.a[2], pk);
      EXPECT_EQ(c.a[3], 2u);
      EXPECT_EQ(c.stack[0], 3u);
      EXPECT_EQ(c.stack[1], OT);
      if (k.work) {
        EXPECT_EQ(c.stack[2], WORK);
      }
    }
  }
  EXPECT_EQ(r.calls.back().addr, race::mainx::PopMatrix);
  EXPECT_EQ(rf_rd32(0x80058E0C), PK + 0x40 * n);
}

// One flat triangle of colour (200, 100, 50) on vertices 0, 1, 2 (mirrored
// for a back face), 1000 ahead: average depth 249.
RaceState flat_tri(u8 code, bool back, u32 near) {
  RaceState st = near_object(0, 1);
  st.w32(PRIMS, 1u | (u32)code << 24);
  // Red is the lowest byte: 0xC8 is 200, 0x64 is 100 and 0x32 is 50.
  st.w32(PRIMS + 4, 0x003264C8u);
  st.w16(PRIMS + 8, 0);
  st.w16(PRIMS + 10, 0);
  // Swapping the last two corners reverses the winding, which is what makes it a back face.
  st.w16(PRIMS + 12, back ? 2 : 1);
  st.w16(PRIMS + 14, back ? 1 : 2);
  st.w32(VT + 8, 50);                // (50, 0, 0)
  st.w32(VT + 16, 50u << 16);        // (0, 50, 0)
  st.w32(NT + 4, 0);
  st.w32(0x80090DD4, near);
  return st;
}

TEST(RaceNearSorter, FlatTrianglesPacketsCullingAndDepthSlots) {
  struct Case {
    const char *what;
    u8 code;
    bool back;
    u32 near, shift, close;
    std::vector<u32> rands;
    s32 clipped;  // corners the clipper gives (0: not called)
    u32 packets, rands_drawn;
    u32 slot, rate;
  };
  // The slot is the depth shifted right: 249 >> 3 = 31 and 249 >> 2 = 62, and a shift of 34 acts
  // as 2. The draws of rand show the order of the steps: a face nearer than the limit draws none,
  // while a semi-transparent back face has already drawn one when it is culled.
  const Case cases[] = {
      {"direct", 0x20, false, 0, 3, 0xFFFFFFFFu, {}, 0, 1, 0, 31, 0},
      {"back face", 0x20, true, 0, 3, 0xFFFFFFFFu, {}, 0, 0, 0, 0, 0},
      {"depth at the limit is drawn", 0x20, false, 249, 2, 0xFFFFFFFFu, {}, 0, 1, 0, 62, 0},
      {"one nearer than the limit", 0x22, false, 250, 3, 0xFFFFFFFFu, {}, 0, 0, 0, 0, 0},
      {"shift taken modulo 32", 0x20, false, 0, 34, 0xFFFFFFFFu, {}, 0, 1, 0, 62, 0},
      {"semi-transparent, half blending", 0x22, false, 0, 3, 0xFFFFFFFFu, {7}, 0, 1, 1, 31, 0},
      {"semi-transparent, additive", 0x22, false, 0, 3, 0xFFFFFFFFu, {120}, 0, 1, 1, 31, 1},
      {"semi-transparent back face still draws", 0x22, true, 0, 3, 0xFFFFFFFFu, {7}, 0, 0, 1, 0, 0},
      {"large: clipped into a fan", 0x20, false, 0, 3, 0, {}, 5, 3, 0, 31, 0},
      {"clipped away", 0x20, false, 0, 3, 0, {}, 2, 0, 0, 0, 0},
  };
  constexpr u32 CV = 0x80190000u;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = flat_tri(c.code, c.back, c.near);
    // Corner i lies at (16(i + 1), 16(i + 1)), except corner 1, which is 256 further right. The
    // later fan triangles therefore have no area, yet their packets are still expected.
    for (u32 i = 0; i < 5; i++) st.w32(CV + 44 * i + 24, 0x00100010u * (i + 1) + (i == 1 ? 0x100 : 0));
    const s32 nclip = c.clipped;
    RaceMocks mk = {{race::mainx::PushMatrix, {}, near_scene},
                    {race::mainx::PopMatrix},
                    {0x80084A98, {c.close}},
                    {race::mainx::rand, c.rands},
                    {race::mainx::GetTPage, {0x55}},
                    {race::mainx::SetDrawMode},
                    {0x80089714},
                    {race::mlib::header_f3, {}, [](const RfCall &k) { rf_wr8(k.a[0] + 3, 4); }},
                    {race::mlib::clip_tri_f, {}, [nclip](const RfCall &k) {
                       // The clipper hands back a list of pointers to corners and returns their
                       // number; five corners make 5 - 2 = 3 triangles, two make none.
                       for (s32 i = 0; i < nclip; i++) rf_wr32(k.a[3] + 4 * (u32)i, CV + 44 * (u32)i);
                       zel_mach->cpu.r[2] = (u32)nclip;
                     }}};
    RaceRun r;
    DIFF(sort_obj_near, st, mk, &r, {OBJ, OT, c.shift, WORK});
    auto count = [&](u32 a) {
      u32 n = 0;
      for (const RfCall &k : r.calls) n += k.addr == a;
      return n;
    };
    EXPECT_EQ(count(race::mlib::header_f3), c.packets);
    EXPECT_EQ(count(race::mainx::rand), c.rands_drawn);
    EXPECT_EQ(count(race::mainx::SetDrawMode), c.rands_drawn);
    EXPECT_EQ(count(race::mlib::clip_tri_f), c.clipped ? 1u : 0u);
    // A flat triangle packet is 20 bytes; a face that is dropped must leave the pointer where it
    // was.
    EXPECT_EQ(rf_rd32(0x80058E0C), PK + 20 * c.packets);
    const bool semi = c.code & 2;
    EXPECT_EQ(count(0x80089714), semi ? c.packets : 0u) << "a draw mode before each semi-transparent one";
    for (const RfCall &k : r.calls) {
      if (k.addr == race::mainx::GetTPage) {
        EXPECT_EQ(k.a[1], c.rate);
      }
      if (k.addr == race::mainx::SetDrawMode) {
        EXPECT_EQ(k.a[0], 0x80090AC8u);
        EXPECT_EQ(k.a[3], 0x55u);
        EXPECT_EQ(k.stack[0], 0u);
      }
      if (k.addr == 0x80089714) {
        EXPECT_EQ(k.a[0], ENTRIES + 4 * c.slot);
        EXPECT_EQ(k.a[1], 0x80090AC8u);
      }
    }
    if (!c.packets) {
      // All cases without packets use shift 3, so slot 31 is where the face would have gone.
      EXPECT_EQ(rf_rd32(ENTRIES + 4 * 31), 0u);
      continue;
    }
    // The last packet heads the slot's list, each links to the one before.
    const u32 last = PK + 20 * (c.packets - 1);
    // Links keep only the low 24 bits of an address. The mocked 0x80089714 links nothing in, so
    // the packet stays at the head for semi-transparent faces too.
    EXPECT_EQ(rf_rd32(ENTRIES + 4 * c.slot), last & 0xFFFFFF);
    for (u32 p = 0; p < c.packets; p++) {
      const u32 pk = PK + 20 * p;
      EXPECT_EQ(rf_rd8(pk + 3), 4);
      // The mocked header_f3 sets only the length, so the code byte here has to come from the
      // sorter.
      EXPECT_EQ(rf_rd8(pk + 7), c.code);
      EXPECT_EQ(rf_rd32(pk) & 0xFFFFFF, p ? (pk - 20) & 0xFFFFFF : 0u);
    }
    if (c.clipped) {
      EXPECT_EQ(rf_rd32(PK + 4) & 0xFFFFFF, 0x3264C8u) << "the lit colour";
      // Each fan triangle takes corners p + 1 and p + 2 and ends with corner 0: (1, 2, 0), (2, 3,
      // 0), (3, 4, 0).
      for (u32 p = 0; p < c.packets; p++) {
        EXPECT_EQ(rf_rd32(PK + 20 * p + 8), rf_rd32(CV + 44 * (p + 1) + 24));
        EXPECT_EQ(rf_rd32(PK + 20 * p + 12), rf_rd32(CV + 44 * (p + 2) + 24));
        EXPECT_EQ(rf_rd32(PK + 20 * p + 16), rf_rd32(CV + 24));
      }
    } else {
      EXPECT_EQ(rf_rd32(PK + 4) & 0xFFFFFF, 0x3264C8u) << "the lit colour";
      // A screen word is y << 16 | x. The centre is (160, 120), and 50 units at this distance are
      // 50 pixels, giving 210 across and 170 down.
      EXPECT_EQ(rf_rd32(PK + 8), 120u << 16 | 160);
      EXPECT_EQ(rf_rd32(PK + 12), 120u << 16 | 210);
      EXPECT_EQ(rf_rd32(PK + 16), 170u << 16 | 160);
    }
  }
}

TEST(RaceNearSorter, OffScreenFacesAskTheOutcodeRoutine) {
  // A corner far to the right overflows the projection: the three corners'
  // codes decide between dropping the face and clipping it.
  struct Case {
    std::vector<u32> codes;
    bool clipped;
  };
  // The codes 1, 2, 1 have no bit in common and the face is still dropped, so the rule is more
  // than an AND of the three. A corner with code 0 leads to clipping.
  const Case cases[] = {{{1, 2, 1}, false}, {{1, 8, 2}, true}, {{0, 2, 2}, true}};
  for (const Case &c : cases) {
    RaceState st = flat_tri(0x20, false, 0);
    // At one pixel per unit this corner would land at x 5160, far beyond the 1023 a screen
    // coordinate can hold.
    st.w32(VT + 8, 5000);
    RaceMocks mk = {{race::mainx::PushMatrix, {}, near_scene},
                    {race::mainx::PopMatrix},
                    {0x80084A20, c.codes},
                    {race::mlib::clip_tri_f, {0}}};
    RaceRun r;
    DIFF(sort_obj_near, st, mk, &r, {OBJ, OT, 3, WORK});
    ASSERT_GE(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[1].addr, 0x80084A20u);
    EXPECT_EQ(r.calls[1].a[0], 160u);
    EXPECT_EQ(r.calls[1].a[1], 120u);
    EXPECT_EQ(r.calls[3].a[0], 160u);
    EXPECT_EQ(r.calls[3].a[1], 170u);
    // Calls 1 to 3 ask for the three corners in order, so call 4 shows the decision: the clipper,
    // or straight to restoring the matrices.
    EXPECT_EQ(r.calls[4].addr, c.clipped ? race::mlib::clip_tri_f : race::mainx::PopMatrix);
  }
}

}  // namespace
