// The HUD's sprite set-ups, its side marker and its gauge, whole: every
// store, every call with its arguments and the frame it is made from, on
// each side of the limits the routines test.
#include <gtest/gtest.h>

#include <string>

#include "race_copies.h"

namespace {

using namespace racetest;

// Runs the HUD routines by name on prepared guest memory, with their callees mocked, and compares
// the returned values, calls and stores. Arguments past the fourth are laid by hand from RF_SP +
// 16 up, where the routine finds them as its caller's stack. The marker and gauge tests walk a
// table of cases, the font test a range of slot counts, and the label test follows one sprite
// through.
constexpr u32 SET_SPRT = 0x80028F08u, GET_CLUT = 0x80028BDCu, GET_TPAGE = 0x80028B0Cu, SET_DRAW_MODE = 0x8002A7C4u;

RaceRun sbc1(const char *name, const RaceState &st, const RaceMocks &mk, std::vector<u32> args = {}) {
  return race_run_named<Sbc1Map>(name, st, mk, std::move(args));
}

// ---- The side marker: position - 4 (+ 8 toward 0), kept within 80..160 ---------------

TEST(TmplHudMarker, SlideClampedToEightyAndOneHundredSixty) {
  constexpr u32 OT = 0x80160000u, DRAW_MARKER = 0x8007617Cu;
  struct Case {
    s32 dir, pos, want;
  };
  // Direction 0 adds 4, the other values subtract 4, and the clamp comes after the step: (0, 76)
  // gives 80, (1, 83) gives 79, then 80, and (2, 200) gives 196, then 160.
  const Case cases[] = {
      {1, 85, 81},  {1, 84, 80},  {1, 83, 80},  {0, 76, 80},  {0, 77, 81},  {1, -500, 80},
      {1, 163, 159}, {1, 164, 160}, {1, 165, 160}, {0, 152, 156}, {0, 156, 160}, {0, 157, 160},
      {2, 200, 160}, {-1, 100, 96},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.dir) + " " + std::to_string(c.pos));
    RaceState st;
    st.w32(RF_SP + 16, (u32)-30);  // y0
    RaceRun r = sbc1("sbc1_marker_slide", st, {{DRAW_MARKER}}, {OT, (u32)c.dir, (u32)c.pos, 7});
    EXPECT_EQ((s32)r.v0, c.want);
    // The marker is drawn at 7 + the clamped position and at y0 - 52, here -30 - 52 = -82.
    race_expect_calls(r, std::vector<std::array<u32, 5>>{{DRAW_MARKER, 3, OT, (u32)(7 + c.want), (u32)-82}}, RF_SP - 24);
    EXPECT_TRUE(writes_outside_stack(r.trace).empty());
  }
}

// ---- Race-font slots: eight at most --------------------------------------------------

TEST(TmplHudFont, TheEighthSlotIsTheLast) {
  for (u32 used : {0u, 7u, 8u, 9u}) {
    SCOPED_TRACE(used);
    RaceState st;
    st.w32(0x80090E0C, used);
    for (u32 i = 0; i < 5; i++) st.w32(RF_SP + 16 + 4 * i, 100 + i);
    RaceRun r = sbc1("sbc1_sprite_add", st, {{SET_SPRT}, {GET_CLUT}, {GET_TPAGE, {0x25}}, {SET_DRAW_MODE}},
                     {0x145, 0x150, 0x300, 0x1CC});
    // A full table is refused with -1 before anything is touched; the count 9 shows that the limit
    // is a range and not an equality with 8.
    if (used >= 8) {
      EXPECT_EQ(r.v0, 0xFFFFFFFFu);
      EXPECT_TRUE(r.calls.empty());
      EXPECT_TRUE(writes_of(r).empty());
      continue;
    }
    EXPECT_EQ(r.v0, used);
    EXPECT_EQ(rf_rd32(0x80090E0C), used + 1);
    ASSERT_EQ(r.calls.size(), 4u);
    // Slots are 52 bytes each, right behind the counter: slot 7 starts at 0x80090F7C.
    EXPECT_EQ(r.calls[0].a[0], 0x80090E10u + 52 * used);
  }
}

// ---- The gauge's level: 0 below zero, 255 past the kind's maximum -----------------------

TEST(TmplHudGauge, LevelByKindAndItsMaximum) {
  constexpr u32 TABLE = 0x8008E928u;
  const u32 routine[10] = {0, 0, 0, 0, 0, 0x8007D6F0u, 0x8007D77Cu, 0, 0x8007D814u, 0x8007D8A8u};
  struct Case {
    s32 kind, value, max, full;
    u32 want;  // when no routine answers
  };
  // Without a routine the level is value * 255 / full, cut toward zero: 100 * 255 / 200 = 127 and
  // 7 * 255 / -200 = -8. Where a routine answers, want is a filler 0 and goes unread.
  const Case cases[] = {
      {7, 100, 100, 200, 127},  {7, 101, 100, 200, 255}, {7, -1, 100, 200, 0},   {7, 0, 100, 200, 0},
      {4, 99, 100, 200, 126},   {7, 7, 100, -200, (u32)-8}, {5, 10, 100, 200, 0}, {6, 10, 100, 300, 0},
      {8, 10, 100, 400, 0},     {9, 10, 100, 500, 0},    {9, 101, 100, 500, 255}, {5, -1, 100, 200, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.value));
    RaceState st;
    st.w32(TABLE + 8 * (u32)c.kind, (u32)c.max);
    st.w32(TABLE + 8 * (u32)c.kind + 4, (u32)c.full);
    RaceMocks mk;
    for (u32 k = 5; k < 10; k++)
      if (routine[k]) mk.push_back({routine[k], {1000 + k}});
    RaceRun r = sbc1("sbc1_gauge_level", st, mk, {(u32)c.kind, (u32)c.value});
    // The limits are tested before the routine is called, so -1 and 101 never reach it. Its answer
    // is returned as it stands: 1009 for kind 9, though that is past 255.
    const bool calls = routine[c.kind] && c.value >= 0 && c.value <= c.max;
    EXPECT_EQ(r.v0, calls ? 1000u + (u32)c.kind : c.want);
    race_expect_calls(r,
                      calls ? std::vector<std::array<u32, 4>>{{routine[c.kind], 2, (u32)c.value, (u32)c.full}}
                            : std::vector<std::array<u32, 4>>{},
                      RF_SP - 24);
    EXPECT_TRUE(writes_outside_stack(r.trace).empty());
    EXPECT_EQ(r.sp, RF_SP);
  }
}

// ---- A label sprite: its texture, size and own position -------------------------------

TEST(TmplHudLabel, SpriteTwoSetsTextureSizeAndPosition) {
  constexpr u32 SPR = 0x80162000u, DM = 0x80163000u, E = 3;
  RaceState st;
  st.w32(0x80090020, SPR);
  st.w32(0x80090024, DM);
  // cy, width, height, x, y, rate
  const u32 stack[] = {0x1D2, 24, 16, (u32)-152, (u32)-87, 2};
  for (u32 i = 0; i < 6; i++) st.w32(RF_SP + 16 + 4 * i, stack[i]);
  RaceRun r = sbc1("sbc1_screen_sprite2_set", st, {{SET_SPRT}, {GET_CLUT, {0x7AB1}}, {GET_TPAGE, {0x12345}}, {SET_DRAW_MODE}},
                   {E, 0x1C5, 0x1F3, 0x310});
  const u32 s = SPR + 20 * E;
  // The texture position splits in two: 0x1C5 gives page 0x1C0, a multiple of 64, and u = 5 * 4 =
  // 20; 0x1F3 gives page 0x100 and v = 0xF3. The answer 0x12345 is passed on as 16 bits, 0x2345.
  expect_calls(r.calls, {{SET_SPRT, {s}},
                         {GET_CLUT, {0x310, 0x1D2}},
                         {GET_TPAGE, {0, 2, 0x1C0, 0x100}},
                         {SET_DRAW_MODE, {DM + 12 * E, 0, 0, 0x2345, 0}}});
  for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, RF_SP - 64);
  expect_writes({{s + 4, 1, 128}, {s + 5, 1, 128}, {s + 6, 1, 128}, {s + 8, 2, 0xFF68}, {s + 10, 2, 0xFFA9},
                 {s + 12, 1, 20}, {s + 13, 1, 0xF3}, {s + 14, 2, 0x7AB1}, {s + 16, 2, 24}, {s + 18, 2, 16}});
  EXPECT_EQ(r.sp, RF_SP);
}

}  // namespace
