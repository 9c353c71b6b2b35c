// The thresholds of the overlays' and menus' own routines, a case on each
// side of each, every guest call checked with its arguments and the frame it
// is made from.
#include <gtest/gtest.h>

#include <string>

#include "race_copies.h"

namespace {

using namespace racetest;

// ---- SBC2's computer riders: the pad word ---------------------------------------

constexpr u32 PATHS = 0x80170000u, COL = 1, SEG = 2, NEXT = 5;
constexpr u32 NODE = PATHS + 144 * SEG, NEXT_NODE = PATHS + 144 * NEXT;
constexpr u32 HEADING_TO = 0x8007FB78u, PREV_X = 0x8009AC54u, PREV_Z = 0x8009AC74u;

struct PadCase {
  const char *what;
  s32 x, z, h;
  s16 target_dx;  // the target point's x offset (0: none)
  bool mirror;
  s32 speed, vmax;
  s16 limit;           // speed limit in percent
  s32 mh, hc, hn;      // the three headings answered: motion, this point, next point
  u32 v0;
};

// The path point of column 1 at (1000, 2000), the next at (3000, 4000), flag
// bit 1 (down); the rider came from (7, 8), no bump.
RaceRun pad_run(const PadCase &c) {
  RaceState st;
  st.w32(0x8009AC50, PATHS);
  st.w32(PREV_X + 4 * COL, 7);
  st.w32(PREV_Z + 4 * COL, 8);
  st.w32(NODE + 4 * COL, 1000);
  st.w32(NODE + 32 + 4 * COL, 2000);
  st.w16(NODE + 64 + 2 * COL, (u16)c.target_dx);
  st.w16(NODE + 96 + 2 * COL, NEXT);
  st.w16(NODE + 112 + 2 * COL, (u16)c.limit);
  st.w16(NODE + 128 + 2 * COL, 2);
  st.w32(NEXT_NODE + 4 * COL, 3000);
  st.w32(NEXT_NODE + 32 + 4 * COL, 4000);
  const u32 stack[] = {0, (u32)c.h, (u32)c.speed, (u32)c.vmax, 0, 0, 0, c.mirror ? 1u : 0u};
  for (u32 k = 0; k < 8; k++) st.w32(RF_SP + 16 + 4 * k, stack[k]);
  RaceMocks mk = {{HEADING_TO, {(u32)c.mh, (u32)c.hc, (u32)c.hn}}};
  return race_run<Sbc2Map, Sbc2Ref>(rf_entry("sbc2_ai_pad")->fn, st, mk, {COL, SEG, (u32)c.x, (u32)c.z});
}

void expect_pad(const PadCase &c, bool near) {
  SCOPED_TRACE(c.what);
  RaceRun r = pad_run(c);
  EXPECT_EQ(r.v0, c.v0);
  EXPECT_EQ(writes_of(r), (std::vector<RfIo>{W(PREV_X + 4 * COL, (u32)c.x), W(PREV_Z + 4 * COL, (u32)c.z)}));
  const u32 x = (u32)c.x, z = (u32)c.z, m = c.mirror ? 0xFFFFFFFFu : 1u;
  std::vector<std::array<u32, 6>> want = {{HEADING_TO, 4, 7, 8, x, z}};
  if (!near) want.insert(want.end(), {{HEADING_TO, 4, x, z, 1000 * m, 2000}, {HEADING_TO, 4, x, z, 3000 * m, 4000}});
  race_expect_calls(r, want, RF_SP - 88);
}

// Distances squared to the target point (1010, 2000), with wrap-around: a
// sum of two squares is never 12,000,000 nor 799,999, so the nearest ones
// stand on either side.
TEST(Sbc2PadBounds, TargetPointWithinReach) {
  const PadCase near[] = {
      {"800,000: slow down", 1010 + 160, 2000 + 880, 0, 10, false, 0, 1000, 100, 0, 0, 0, 0x40},
      {"799,994: there", 1010 + 115, 2000 + 887, 0, 10, false, 0, 1000, 100, 0, 0, 0, 0},
      {"11,999,989: slow down", 1010 - 1783, 2000 - 2970, 0, 10, false, 0, 1000, 100, 0, 0, 0, 0x40},
      {"mirrored: the target's whole x negated", -1010 + 160, 2000 + 880, 0, 10, true, 0, 1000, 100, 0, 0, 0, 0x40},
  };
  for (const PadCase &c : near) expect_pad(c, true);
  const PadCase far[] = {
      {"12,000,001: steer", 1010 + 551, 2000 + 3420, 100, 10, false, 0, 1000, 100, 100, 100, 100, 0x4000},
      {"mirrored: near only unmirrored", 1010 + 160, 2000 + 3300, 100, 10, true, 0, 1000, 100, 100, 100, 100, 0x4000},
  };
  for (const PadCase &c : far) expect_pad(c, false);
}

TEST(Sbc2PadBounds, HeadingErrorsMotionAndSpeed) {
  const PadCase cases[] = {
      // e = |h - hc| = |h - hn|, right of the rider.
      {"e 48: no turn", 10, 20, 100, 0, false, 0, 1000, 100, 100, 148, 148, 0x4000},
      {"e 49: turn", 10, 20, 100, 0, false, 0, 1000, 100, 100, 149, 149, 0x6000},
      {"e 49 mirrored", 10, 20, 100, 0, true, 0, 1000, 100, 100, 149, 149, 0x6000},
      {"e 192 keeps down", 10, 20, 100, 0, false, 0, 1000, 100, 100, 292, 292, 0x6000},
      {"e 193 drops down", 10, 20, 100, 0, false, 0, 1000, 100, 100, 293, 293, 0x2000},
      {"e 768: no square", 10, 20, 100, 0, false, 0, 1000, 100, 100, 868, 868, 0x2000},
      {"e 769: square", 10, 20, 100, 0, false, 0, 1000, 100, 100, 869, 869, 0x2080},
      // ec 1536 averages with en 100 (818), 1537 takes en alone.
      {"ec 1536 averages", 10, 20, 100, 0, false, 0, 1000, 100, 100, 1636, 200, 0x2080},
      {"ec 1537 alone", 10, 20, 100, 0, false, 0, 1000, 100, 100, 1637, 200, 0x6000},
      // The next point on the other side of straight ahead: e 2048 turns one
      // way, 2049 the other.
      {"hn > 0, h < 0, e 2048", 10, 20, -100, 0, false, 0, 1000, 100, -100, 1500, 1948, 0x2080},
      {"hn > 0, h < 0, e 2049", 10, 20, -100, 0, false, 0, 1000, 100, -100, 1500, 1949, 0x8080},
      {"hn < 0, h > 0, e 2048", 10, 20, 100, 0, false, 0, 1000, 100, 100, -1500, -1948, 0x8080},
      {"hn < 0, h > 0, e 2049", 10, 20, 100, 0, false, 0, 1000, 100, 100, -1500, -1949, 0x2080},
      {"h 0 is not above 0", 10, 20, 0, 0, false, 0, 1000, 100, 0, 1600, 2100, 0x8080},
      {"hn 0 is not above 0", 10, 20, -2100, 0, false, 0, 1000, 100, -2100, -500, 0, 0x2080},
      // A slide: the motion 768 from the heading keeps no square, 769 does.
      {"slide 768", 10, 20, 100, 0, false, 0, 1000, 100, -668, 200, 200, 0x6000},
      {"slide 769", 10, 20, 100, 0, false, 0, 1000, 100, -669, 200, 200, 0x6080},
      {"slide 769 the other way", 10, 20, 100, 0, false, 0, 1000, 100, 869, 200, 200, 0x6080},
      // Speed against 1099 / 100 x 50 = 500.
      {"speed 500 at the limit", 10, 20, 100, 0, false, 500, 1099, 50, 100, 200, 200, 0x6000},
      {"speed 501 over it", 10, 20, 100, 0, false, 501, 1099, 50, 100, 200, 200, 0x6080},
      {"no limit at 100 %", 10, 20, 100, 0, false, 100000, 1099, 100, 100, 200, 200, 0x6000},
      {"over the limit without a turn: no square", 10, 20, 100, 0, false, 501, 1099, 50, 100, 100, 100, 0x4000},
  };
  for (const PadCase &c : cases) expect_pad(c, false);
}

// ---- The mode selection menu's cursor and button code ----------------------------

constexpr u32 G_SFX = 0x80015BFC, G_BANK1 = 0x80015EA4, PAD1_PRESSED = 0x800832C2;

using MenuBounds = RfFixture;

// Every card's move up and down, each sound made from the 40-byte frame.
TEST_F(MenuBounds, CursorUpAndDownFromEveryCard) {
  const u32 up[6] = {4, 3, 1, 0, 2, 2}, down[6] = {3, 2, 4, 1, 0, 0};
  for (u32 card = 0; card < 8; card++)
    for (u32 dir : {0x1000u, 0x4000u}) {
      SCOPED_TRACE(std::to_string(card) + (dir == 0x1000 ? " up" : " down"));
      SetUp();
      rf_mock(G_SFX);
      rf_wr16(PAD1_PRESSED, (u16)dir);
      rf_args({card});
      const u32 want = card > 5 ? card : dir == 0x1000 ? up[card] : down[card];
      rf_trace_begin();
      EXPECT_EQ(rf_call("mode_sel_cursor_input"), want);
      rf_trace_end();
      expect_calls({{G_SFX, {0, 127}}});
      for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 40);
      for (const RfIo &io : rf_trace) EXPECT_FALSE(io.write) << io;
    }
}

// A row of the code ends at step 2 or at a zero mask, the sixth row sets the
// flag; every chime from the 80-byte frame, nothing written on it.
TEST_F(MenuBounds, ButtonCodeChimesFromItsFrame) {
  struct Case {
    u16 row, step, mask, next_mask, pressed, timer;
    u16 row_after, step_after, timer_after, flag_after;
    u32 chimes;
  } cases[] = {
      {0, 1, 0x10, 0x20, 0x10, 3, 0, 2, 1, 0, 0},     // a match mid-row
      {0, 1, 0x10, 0, 0x10, 3, 1, 0, 1, 0, 1},        // the next mask 0 ends the row
      {0, 2, 0x10, 0x20, 0x10, 3, 1, 0, 1, 0, 1},     // step 2 ends it
      {5, 2, 0x10, 0x20, 0x10, 3, 6, 0, 1, 1, 2},     // the sixth row
      {4, 2, 0x10, 0x20, 0x10, 3, 5, 0, 1, 0, 1},     // the fifth
      {0, 1, 0x10, 0x20, 0x20, 3, 0, 0, 4, 0, 0},     // no match
      {0, 1, 0x10, 0x20, 0, 14, 0, 1, 15, 0, 0},      // fifteen frames waited
      {0, 1, 0x10, 0x20, 0, 15, 0, 0, 0, 0, 0},       // sixteen: the step restarts
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.step) + " pressed " + std::to_string(c.pressed));
    SetUp();
    rf_mock(G_BANK1);
    rf_wr16(0x800701EC + 6 * c.row + 2 * c.step, c.mask);
    if (c.step < 2) rf_wr16(0x800701EC + 6 * c.row + 2 * c.step + 2, c.next_mask);
    rf_wr16(0x80071AA4, c.row);
    rf_wr16(0x80071AA8, c.step);
    rf_wr16(0x80071AAC, c.timer);
    rf_wr16(PAD1_PRESSED, c.pressed);
    rf_args({0});
    rf_trace_begin();
    rf_call("mode_sel_button_code");
    rf_trace_end();
    EXPECT_EQ(rf_rd16(0x80071AA4), c.row_after);
    EXPECT_EQ(rf_rd16(0x80071AA8), c.step_after);
    EXPECT_EQ(rf_rd16(0x80071AAC), c.timer_after);
    EXPECT_EQ(rf_rd16(0x8005742A), c.flag_after);
    ASSERT_EQ(rf_calls.size(), c.chimes);
    for (const RfCall &k : rf_calls) {
      EXPECT_EQ(k.a[0], 0x20000u);
      EXPECT_EQ(k.a[1], 1u);
      EXPECT_EQ(k.sp, RF_SP - 80);
    }
    for (const RfIo &io : rf_trace) EXPECT_FALSE(io.write && io.addr >= RF_SP - 80 && io.addr < RF_SP) << io;
  }
}

}  // namespace
