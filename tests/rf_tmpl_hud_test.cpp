// The HUD's sprite set-ups, its side marker and the banner's frame and
// pieces, whole: every store, every call with its arguments and the frame it
// is made from, on each side of the limits the routines test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "race_copies.h"

namespace {

using namespace racetest;

constexpr u32 SET_SPRT = 0x80028F08u, GET_CLUT = 0x80028BDCu, GET_TPAGE = 0x80028B0Cu, SET_DRAW_MODE = 0x8002A7C4u;

RaceRun sbc1(const char *name, const RaceState &st, const RaceMocks &mk, std::vector<u32> args = {}) {
  const GameEntry *e = rf_entry(name);
  EXPECT_NE(e, nullptr) << name;
  return race_run<Sbc1Map>(e->fn, st, mk, std::move(args));
}
RaceRun sbc2(const char *name, const RaceState &st, const RaceMocks &mk, std::vector<u32> args = {}) {
  const GameEntry *e = rf_entry(name);
  EXPECT_NE(e, nullptr) << name;
  return race_run<Sbc2Map, Sbc2Ref>(e->fn, st, mk, std::move(args));
}

// ---- The side marker: position - 4 (+ 8 toward 0), kept within 80..160 ---------------

TEST(TmplHudMarker, SlideClampedToEightyAndOneHundredSixty) {
  constexpr u32 OT = 0x80160000u, DRAW_MARKER = 0x8007617Cu;
  struct Case {
    s32 dir, pos, want;
  };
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
    if (used >= 8) {
      EXPECT_EQ(r.v0, 0xFFFFFFFFu);
      EXPECT_TRUE(r.calls.empty());
      EXPECT_TRUE(writes_of(r).empty());
      continue;
    }
    EXPECT_EQ(r.v0, used);
    EXPECT_EQ(rf_rd32(0x80090E0C), used + 1);
    EXPECT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[0].a[0], 0x80090E10u + 52 * used);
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
  expect_calls(r.calls, {{SET_SPRT, {s}},
                         {GET_CLUT, {0x310, 0x1D2}},
                         {GET_TPAGE, {0, 2, 0x1C0, 0x100}},
                         {SET_DRAW_MODE, {DM + 12 * E, 0, 0, 0x2345, 0}}});
  for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, RF_SP - 64);
  expect_writes({{s + 4, 1, 128}, {s + 5, 1, 128}, {s + 6, 1, 128}, {s + 8, 2, 0xFF68}, {s + 10, 2, 0xFFA9},
                 {s + 12, 1, 20}, {s + 13, 1, 0xF3}, {s + 14, 2, 0x7AB1}, {s + 16, 2, 24}, {s + 18, 2, 16}});
  EXPECT_EQ(r.sp, RF_SP);
}

// ---- The banner as one rotated, scaled quadrilateral ------------------------------------

constexpr u32 RSIN = 0x8001F6ACu, RCOS = 0x8001F778u, RAND = 0x80044D30u, GRAPH_TYPE = 0x800297A0u;
constexpr u32 OTE = 0x80160000u, BUF = 0x80170000u;

s32 asr12(s64 v) { return (s32)std::floor((double)v / 4096.0); }

TEST(TmplBanner, FrameCornersFromSineCosineAndScale) {
  struct Case {
    u32 angle;
    s32 s, k, d;
  };
  // Scales that are no multiple of 4096 (shifts of negative products round
  // down) and a sine of either sign.
  for (const Case &c : {Case{0, 0, 4096, 4096}, Case{512, 2896, 2896, 6001}, Case{3000, -3939, -1121, 2049}}) {
    SCOPED_TRACE(c.angle);
    RaceState st;
    st.w32(OTE, 0xAB123456u);
    st.w32(BUF, 0xCD000000u);
    RaceRun r = sbc2("sbc2_banner_frame", st, {{RSIN, {(u32)c.s}}, {RCOS, {(u32)c.k}}}, {OTE, BUF, c.angle, (u32)c.d});
    EXPECT_EQ(r.v0, BUF + 40);
    race_expect_calls(r, std::vector<std::array<u32, 3>>{{RSIN, 1, c.angle}, {RCOS, 1, c.angle}}, RF_SP - 40);
    std::vector<Put> want = {{BUF, 4, 0x09123456u}, {BUF + 4, 1, 128}, {BUF + 5, 1, 128}, {BUF + 6, 1, 128},
                             {BUF + 7, 1, 0x2C},    {BUF + 14, 2, 0x7370}, {BUF + 22, 2, 22},
                             {OTE, 4, 0xAB000000u | (BUF & 0xFFFFFF)}};
    const u8 uv[4][2] = {{0, 48}, {79, 48}, {0, 79}, {79, 79}};
    for (u32 i = 0; i < 4; i++) {
      const s32 p = asr12((s64)c.d * (i & 1 ? 40 : -39)), q = asr12((s64)c.d * (i & 2 ? 16 : -15));
      const u32 at = BUF + 8 + 8 * i;
      want.push_back({at, 2, (u16)asr12((s64)c.k * p - (s64)c.s * q)});
      want.push_back({at + 2, 2, (u16)(asr12((s64)c.s * p + (s64)c.k * q) - 32)});
      want.push_back({at + 4, 1, uv[i][0]});
      want.push_back({at + 5, 1, uv[i][1]});
    }
    expect_writes(want);
    EXPECT_EQ(r.sp, RF_SP);
  }
  // The unrotated full-size corners by hand.
  sbc2("sbc2_banner_frame", RaceState{}, {{RSIN, {0}}, {RCOS, {4096}}}, {OTE, BUF, 0, 4096});
  const s16 xy[4][2] = {{-39, -47}, {40, -47}, {-39, -16}, {40, -16}};
  for (u32 i = 0; i < 4; i++) {
    EXPECT_EQ((s16)rf_rd16(BUF + 8 + 8 * i), xy[i][0]) << i;
    EXPECT_EQ((s16)rf_rd16(BUF + 10 + 8 * i), xy[i][1]) << i;
  }
}

// ---- The banner in 64 flying pieces -----------------------------------------------------

constexpr u32 SHARDS = 0x8009BC48u;

TEST(TmplBanner, ShatterDrawsItsDriftAtStepZeroAndMovesThePieces) {
  struct Case {
    s32 c;
    std::vector<u32> graph;  // GetGraphType's answers
    u32 queries, mode;
  };
  const Case cases[] = {
      {0, {1}, 1, 0xE1000815u},    {0, {2, 2}, 2, 0xE1000815u}, {3, {0, 0}, 2, 0xE1000215u},
      {-5, {3, 3}, 2, 0xE1000215u}, {7, {0, 2}, 2, 0xE1000815u},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.c);
    RaceState st;
    st.w32(OTE, 0xAB123456u);
    // A table from an earlier shatter (kept unless the step is 0).
    for (u32 e = 0; e < 64; e++) {
      st.w16(SHARDS + 4 * e, (u16)((s32)(e % 7) - 3));
      st.w16(SHARDS + 4 * e + 2, (u16)((s32)(e % 5) - 6));
    }
    // rand: 47 -> 23, 48 -> -24 for dx; 0 -> -32, 95 -> 15 for dy.
    std::vector<u32> rands;
    for (u32 e = 0; e < 64; e++) {
      rands.push_back(e & 1 ? 48 : 47 + 48 * e);
      rands.push_back(e & 1 ? 95 : 0);
    }
    RaceRun r = sbc2("sbc2_banner_shatter", st, {{RAND, rands}, {GRAPH_TYPE, c.graph}}, {OTE, BUF, (u32)c.c});
    EXPECT_EQ(r.v0, BUF + 1032);
    std::vector<std::array<u32, 2>> calls;
    if (c.c == 0)
      for (int i = 0; i < 128; i++) calls.push_back({RAND, 0});
    for (u32 i = 0; i < c.queries; i++) calls.push_back({GRAPH_TYPE, 0});
    race_expect_calls(r, calls, RF_SP - 48);
    std::vector<Put> want;
    u32 link = 0x123456u;
    for (u32 i = 0; i < 4; i++)
      for (u32 j = 0; j < 16; j++) {
        const u32 e = 16 * i + j, q = BUF + 256 * i + 16 * j;
        s32 dx = (s32)(e % 7) - 3, dy = (s32)(e % 5) - 6;
        if (c.c == 0) {
          dx = e & 1 ? -24 : 23;
          dy = e & 1 ? 15 : -32;
          want.push_back({SHARDS + 4 * e, 2, (u16)dx});
          want.push_back({SHARDS + 4 * e + 2, 2, (u16)dy});
        }
        want.push_back({q, 4, 0x03000000u | link});
        want.push_back({q + 4, 1, 128});
        want.push_back({q + 5, 1, 128});
        want.push_back({q + 6, 1, 128});
        want.push_back({q + 7, 1, 0x74});
        want.push_back({q + 8, 2, (u16)(-63 + 8 * (s32)j + c.c * dx)});
        want.push_back({q + 10, 2, (u16)(c.c * c.c / 2 + 8 * (s32)i - 47 + c.c * dy)});
        want.push_back({q + 12, 1, 128 + 8 * j});
        want.push_back({q + 13, 1, 8 * i});
        want.push_back({q + 14, 2, 0x733F});
        link = q & 0xFFFFFF;
      }
    want.push_back({BUF + 1024, 4, 0x01000000u | link});
    want.push_back({BUF + 1028, 4, c.mode});
    want.push_back({OTE, 4, 0xAB000000u | ((BUF + 1024) & 0xFFFFFF)});
    expect_writes(want);
    EXPECT_EQ(r.sp, RF_SP);
  }
}

}  // namespace
