// The race frame's pads, its opening and the camera's resets, whole: every
// store, every call with its arguments and the frame it is made from.
#include <gtest/gtest.h>

#include <string>

#include "race_copies.h"

namespace {

using namespace racetest;

// Runs the pad, frame-opening, view and camera routines by name on prepared guest memory and
// compares what they leave behind. A test lays its state in a RaceState, gives the callees'
// answers as RaceMocks and passes both through sbc1, which returns a RaceRun with the result, the
// calls and the recorded stores. Stores are mostly compared as exact lists, so one too many fails
// like one missing. The camera tests share R, the rider's address, and V, the view its record
// points to.
constexpr u32 READ_PADS = 0x8001B51Cu, PAD_STATE = 0x8008FFD0u, FLAGS0 = 0x80091184u, FLAGS1 = 0x80091188u;

RaceRun sbc1(const char *name, const RaceState &st, const RaceMocks &mk, std::vector<u32> args = {}) {
  return race_run_named<Sbc1Map>(name, st, mk, std::move(args));
}

// ---- Pads -------------------------------------------------------------------------

TEST(TmplFramePads, EachPortMarkedFrom0x10000On) {
  struct Case {
    u32 a, b;   // the two ports' answers
    u32 state;  // port 1 in the high half
    u32 f0, f1;
  };
  // The mark goes by the whole answer, unsigned, while the state takes its low half alone: 0xFFFF
  // is unmarked, 0x10000 is marked and leaves 0, and 0x8001ABCD, negative if signed, is marked and
  // leaves 0xABCD.
  const Case cases[] = {
      {0xFFFFu, 0x1234u, 0x1234FFFFu, 0, 0},
      {0x10000u, 0x1234u, 0x12340000u, 0xFFFFFFFFu, 0},
      {0x5678u, 0xFFFFu, 0xFFFF5678u, 0, 0},
      {0x5678u, 0x10000u, 0x00005678u, 0, 0xFFFFFFFFu},
      {0x8001ABCDu, 0xFFFF0042u, 0x0042ABCDu, 0xFFFFFFFFu, 0xFFFFFFFFu},
      {0, 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    RaceRun r = sbc1("sbc1_pads_read", RaceState{}, {{READ_PADS, {c.a, c.b}}});
    EXPECT_EQ(r.v0, c.state);
    race_expect_calls(r, std::vector<std::array<u32, 4>>{{READ_PADS, 2, 0, 0x8008FFD4u}, {READ_PADS, 2, 1, 0x8008FFF8u}},
                      RF_SP - 32);
    EXPECT_EQ(writes_of(r), (std::vector<RfIo>{W(PAD_STATE, c.state), W(FLAGS0, c.f0), W(FLAGS1, c.f1)}));
    EXPECT_EQ(r.sp, RF_SP);
  }
}

TEST(TmplFramePads, ClearedWholeAndTheHookChangesNothing) {
  RaceState st;
  for (u32 a : {PAD_STATE, FLAGS0, FLAGS1}) st.w32(a, 0xFFFFFFFFu);
  RaceRun c = sbc1("sbc1_pads_clear", st, {});
  EXPECT_EQ(writes_of(c), (std::vector<RfIo>{W(PAD_STATE, 0), W(FLAGS0, 0), W(FLAGS1, 0)}));
  EXPECT_TRUE(c.calls.empty());

  // Register 2 carries the return value, so 0x1234 is put there beforehand: the 0 expected below
  // must be set by the routine and can't be a leftover.
  st.before = [] { zel_mach->cpu.r[2] = 0x1234u; };
  RaceRun h = sbc1("sbc1_pads_hook", st, {}, {0x5678u});
  EXPECT_EQ(h.v0, 0u);
  EXPECT_TRUE(writes_of(h).empty());
  EXPECT_TRUE(h.calls.empty());
}

// ---- The frame's opening -----------------------------------------------------------

TEST(TmplFrameBegin, TheActiveBuffersWorkBaseAndOrderingTable) {
  constexpr u32 ACTIVE = 0x8002E228u, WORK_BASE = 0x8002F820u, CLEAR_OT = 0x80029DC0u;
  // The active buffer is taken as 16 bits: 0x10001 is buffer 1.
  for (u32 answer : {0u, 1u, 0x10001u}) {
    const u32 i = answer & 1;
    SCOPED_TRACE(answer);
    RaceState st;
    st.w32(0x8008FD2C, 0x80180000u);
    st.w32(0x8008FD30, 0x80190000u);
    // The two records are 20 bytes apart with the ordering table's pointer at + 4, so + 24 belongs
    // to the second. The work bases above are two plain words side by side, picked by the same
    // buffer number.
    st.w32(0x8008FCF0 + 4, 0x801A0000u);
    st.w32(0x8008FCF0 + 24, 0x801B0000u);
    RaceRun r = sbc1("sbc1_begin_frame", st, {{ACTIVE, {answer}}, {WORK_BASE}, {CLEAR_OT}});
    race_expect_calls(r,
                      std::vector<std::array<u32, 4>>{{ACTIVE, 0, 0, 0},
                                                      {WORK_BASE, 1, i ? 0x80190000u : 0x80180000u, 0},
                                                      {CLEAR_OT, 2, i ? 0x801B0000u : 0x801A0000u, 2048}},
                      RF_SP - 40);
    EXPECT_EQ(writes_of(r), (std::vector<RfIo>{W(0x80090FE4, 0x8008FCF0u + 20 * i)}));
    EXPECT_EQ(r.sp, RF_SP);
  }
}

// The view's sort depth and second argument, the screen rectangle about the
// geometry offset (odd sizes halved toward zero) and the near-plane clip set
// up from the 40-byte frame.
TEST(TmplFrameView, ScreenRectangleAndClipFromTheGeometry) {
  constexpr u32 READ_OFFSET = 0x800201FCu, READ_SCREEN = 0x8002021Cu, CLIP_SETUP = 0x80020EECu;
  struct Case {
    s32 w, h, ox, oy;
  };
  // The third case tells two ways of halving apart: -321 / 2 is -160, where an arithmetic shift
  // would give -161. The left edge is then -5 + 160 = 155 and the right one -165, stored in that
  // order without a swap.
  for (const Case &c : {Case{320, 240, 160, 120}, Case{321, 241, 200, 130}, Case{-321, 241, -5, -7}}) {
    SCOPED_TRACE(c.w);
    RaceState st;
    st.w32(0x80059150, (u32)c.w);
    st.w32(0x80059158, (u32)c.h);
    RaceMocks mk = {{READ_OFFSET, {}, [c](const RfCall &k) {
                       rf_wr32(k.a[0], (u32)c.ox);
                       rf_wr32(k.a[1], (u32)c.oy);
                     }},
                    {READ_SCREEN, {512}},
                    {CLIP_SETUP}};
    RaceRun r = sbc1("sbc1_set_view", st, mk, {100, 400});
    const u32 sp = RF_SP - 40;
    // The clip's fifth and sixth arguments go to sp + 16 and sp + 20, the slots READ_OFFSET was
    // told to fill, so the offset must be loaded before 0 and 32767 are stored there. The 512 is
    // READ_SCREEN's answer passed on.
    expect_calls(r.calls, {{READ_OFFSET, {sp + 16, sp + 20}},
                           {READ_SCREEN, {}},
                           {CLIP_SETUP, {0x80090AD8u, (u32)c.w, (u32)c.h, 512, 0, 32767}}});
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, sp);
    const s32 hw = c.w / 2, hh = c.h / 2;
    EXPECT_EQ(writes_outside_stack(r.trace),
              (std::vector<RfIo>{W(0x80090DD4, 100), W(0x800911B0, 400), W(0x80090DFC, (u32)(c.ox - hw)),
                                 W(0x80090E00, (u32)(c.oy - hh)), W(0x80090E04, (u32)(c.ox + hw)),
                                 W(0x80090E08, (u32)(c.oy + hh))}));
    EXPECT_EQ(r.sp, RF_SP);
  }
}

// ---- The camera's resets -----------------------------------------------------------

constexpr u32 R = 0x80100000u, V = 0x80108000u;

TEST(TmplCameraReset, ViewResetClearsTheFlagThenCoordinatesModeAndEye) {
  constexpr u32 INIT_COORD = 0x8002E628u, SET_MODE = 0x800601E0u, REF_VIEW = 0x8002F830u;
  RaceState st;
  st.rider(R);
  st.w32(R + 1752, V);
  st.w32(0x800911D0, 7);
  RaceRun r = sbc1("sbc1_80063780", st, {{INIT_COORD}, {SET_MODE}, {REF_VIEW}}, {R});
  race_expect_calls(r,
                    std::vector<std::array<u32, 4>>{{INIT_COORD, 2, 0, V + 52}, {SET_MODE, 2, R, 0}, {REF_VIEW, 1, V + 12, 0}},
                    RF_SP - 32);
  EXPECT_EQ(writes_of(r), (std::vector<RfIo>{W(0x800911D0, 0)}));
  EXPECT_EQ(r.sp, RF_SP);
}

TEST(TmplCameraReset, SlopeRingsClearedAndNothingAround) {
  RaceState st;
  st.rider(R);
  st.w32(R + 1752, V);
  // Each word gets its own nonzero value, 0x22220 at + 128 for example, so a neighbour cleared by
  // mistake shows. The rings are the 128 bytes from + 136 up to + 264, with two guard words on
  // either side.
  for (u32 o = 128; o < 272; o += 4) st.w32(V + o, 0x1111u * (o / 4));
  RaceRun r = sbc1("sbc1_camera_clear_trail", st, {}, {R});
  EXPECT_TRUE(r.calls.empty());
  for (u32 o = 128; o < 272; o += 4) {
    const bool ring = o >= 136 && o < 264;
    EXPECT_EQ(rf_rd32(V + o), ring ? 0u : 0x1111u * (o / 4)) << o;
  }
  EXPECT_EQ(writes_of(r).size(), 32u);
}

// Every field each mode writes, from the mode table; the projection only for
// rider numbers up to 0; modes past 6 (unsigned) change nothing.
TEST(TmplCameraMode, EachRowWhole) {
  constexpr u32 SET_PROJECTION = 0x8002EF10u;
  struct Row {
    s16 value, projection, height, rising;
    s32 eye_z, ref_z;
  };
  // The index is the mode. Modes 0, 2, 3 and 4 differ here in value alone; mode 2 also clears
  // three halfwords, added below.
  const Row rows[7] = {{0, 150, 350, 200, 512, 0}, {1, 150, 250, 250, 0, -512}, {2, 150, 350, 200, 512, 0},
                       {3, 150, 350, 200, 512, 0}, {4, 150, 350, 200, 512, 0},  {5, 600, 350, 200, 0, 0},
                       {6, 250, 350, 200, 1024, 0}};
  // 7 is the first mode refused, and 0xFFFFFFFF is -1, which a signed test against 6 would let
  // through.
  for (u32 m : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 0xFFFFFFFFu})
    for (s8 rider : {(s8)-1, (s8)0, (s8)1}) {
      SCOPED_TRACE(std::to_string((s32)m) + " rider " + std::to_string(rider));
      RaceState st;
      st.rider(R);
      st.w32(R + 1752, V);
      // The rider number is one signed byte: -1 is stored as 0xFF, and read unsigned it would be
      // 255 and lose its projection call.
      st.w8(R + 18710, (u8)rider);
      st.w32(R + 4, 11);
      st.w32(R + 8, (u32)-101);  // with +48: -101, halved down to -51
      st.w32(R + 12, 33);
      st.w32(R + 48, 0);
      // Every field the modes write holds something else before.
      for (u32 o = 0; o < 136; o += 2) st.w16(V + o, (u16)(0x7100 + o));
      RaceRun r = sbc1("sbc1_set_camera_mode", st, {{SET_PROJECTION}}, {R, m});
      EXPECT_EQ(r.sp, RF_SP);
      if (m > 6) {
        EXPECT_TRUE(r.calls.empty());
        EXPECT_TRUE(writes_outside_stack(r.trace).empty());
        continue;
      }
      const Row &w = rows[m];
      std::vector<Put> want = {{V + 0, 2, (u16)w.value},  {V + 10, 2, (u16)w.projection}, {V + 132, 2, (u16)w.height},
                               {V + 134, 2, (u16)w.rising}, {V + 24, 4, 0},                {V + 28, 4, 0},
                               {V + 32, 4, (u32)w.ref_z},   {V + 36, 4, 0}};
      // Mode 5 takes the eye from the rider's position and leaves a null at V + 40; the others put
      // it at (0, 0, eye_z) and point V + 40 at V + 52. Division toward zero would give -50 for
      // the middle coordinate.
      if (m == 5) want.insert(want.end(), {{V + 12, 4, 11}, {V + 16, 4, (u32)-51}, {V + 20, 4, 33}, {V + 40, 4, 0}});
      else want.insert(want.end(), {{V + 12, 4, 0}, {V + 16, 4, 0}, {V + 20, 4, (u32)w.eye_z}, {V + 40, 4, V + 52}});
      // For the remaining modes these halfwords are not in the list, so a store to them fails in
      // expect_writes.
      if (m == 2 || m == 5) want.insert(want.end(), {{V + 44, 2, 0}, {V + 46, 2, 0}, {V + 48, 2, 0}});
      expect_writes(want);
      race_expect_calls(r,
                        rider <= 0 ? std::vector<std::array<u32, 5>>{{SET_PROJECTION, 3, (u32)w.projection, m, 0xFFFFFFFFu}}
                                   : std::vector<std::array<u32, 5>>{},
                        RF_SP - 24);
    }
}

}  // namespace
