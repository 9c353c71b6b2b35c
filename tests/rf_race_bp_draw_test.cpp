// BP's own head-up effects (trick gauge, speed glow, glow, small print), its
// wall test and bump response, its two mesh sorters, and HP's sorter of lit
// untextured triangles: whole packets, every write outside the stack, every
// guest call with its arguments and the frame it was made from.
#include <gtest/gtest.h>

#include <string>

#include "packets.h"
#include "race_diff.h"
#include "readable/race/map_bp.h"
#include "readable/race/map_hp.h"
#include "readable/race/flow.h"

// BP's rows name its tables by their first entries (as in the other BP tests).
template <>
inline constexpr u32 racetest::race_table_reach<race::BpMap> = 0x2000;

namespace {

using namespace racetest;

constexpr u32 FILL = 0xA5A5A5A5u;

class BpDraw : public RfFixture {};
constexpr u32 PKPTR = 0x80058E0Cu;  // the main program's packet pointer

// ---- Trick gauge ----------------------------------------------------------------

TEST_F(BpDraw, BpGaugeShowsTheTrickCountersAsAPercentage) {
  constexpr u32 HDR = 0x80120000u, OT = 0x80121000u, PK = 0x80130000u;
  struct Case {
    u32 shown;
    s32 a, b;
    s32 percent;  // -1: no figure, the dark picture
  } cases[] = {{0, 300, 0, -1},   {1, 300, 0, 100},  {1, -3, 2, 1},     {1, 200, -100, 100}, {1, 0, 0, 0},
               {1, -100, 27, 49}, {1, INT32_MIN, 0, 100}, {0x10000, 1, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.shown) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    SetUp();
    rf_wr32(HDR + 4, OT);
    rf_wr32(PKPTR, PK);
    rf_wr32(0x8009669C, 0x01C30310u);  // x 784, y 451
    rf_wr32(0x800966A0, 0x00010010u);  // 16 x 1
    rf_mock(0x800854E4, {PK + 0x40});
    rf_mock(0x80029B7C, {1});
    run("bp_draw_gauge", {HDR, 0xABCDFFFBu, (u32)c.a, (u32)c.b, c.shown});
    const u32 sp = RF_SP - 48;
    std::vector<Want> calls;
    if (c.percent >= 0) calls.push_back({0x800854E4, {OT + 12, PK, 8, 16, 8, 112, 0xFFFFFFFBu, (u32)c.percent}});
    calls.push_back({0x80029B7C, {sp + 32, c.percent >= 0 ? 0x800A00F0u : 0x800A00B0u}});
    expect_calls(calls);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, sp);
    EXPECT_EQ(rf_rd32(sp + 32), 0x01C30310u);
    EXPECT_EQ(rf_rd32(sp + 36), 0x00010010u);
    expect_writes({{PKPTR, 4, c.percent >= 0 ? PK + 0x40 : PK}});
  }
}

// ---- Speed glow -------------------------------------------------------------------

TEST_F(BpDraw, BpSpeedGlowFeedsTheGlowWithImpulseBonusBoostAndReset) {
  constexpr u32 HDR = 0x80120000u, OT = 0x80121000u, PK = 0x80130000u, R = 0x80100000u;
  constexpr u32 THR = 0x80098158u;
  struct Case {
    const char *what;
    s32 on, f150, f238, f328, speed, threshold, f208;
    u32 impulse_word;
    s32 mode, f1852, f1848;
    u32 freeze;
    s32 passed, threshold_after;  // -1: the threshold not written
    u32 boost, reset, freeze_passed;
  } cases[] = {
      {"first bonus", -1, 0, 1, -1, 1000, 0, 7, 100, 0, 1, 0, 0, 600, 58896, 0, 0, 0},
      {"later bonus too slow", -1, 0, 1, -1, 58895, 58896, 7, 100, 0, 1, 0, 0, 100, -1, 0, 0, 0},
      {"later bonus at the threshold", -1, 0, 1, -1, 58896, 58896, 7, 100, 0, 1, 0, 0, 600, 58896, 0, 0, 0},
      {"threshold back to 0", -1, 0, 1, -1, 10, 58896, 0, 100, 0, 1, 0, 0, 600, 58896, 0, 0, 0},
      {"switch off", 0, 0, 1, -1, 1000, 0, 7, 100, 0, 1, 0, 0, 100, -1, 0, 0, 0},
      {"+150 set", -1, 2, 1, -1, 1000, 0, 7, 100, 0, 1, 0, 0, 100, -1, 0, 0, 0},
      {"+238 clear", -1, 0, 0, -1, 1000, 0, 7, 100, 0, 1, 0, 0, 100, -1, 0, 0, 0},
      {"+328 not -1", -1, 0, 1, 1, 1000, 0, 7, 100, 0, 1, 0, 0, 100, -1, 0, 0, 0},
      {"impulse kept to 16 bits", 0, 0, 1, -1, 1000, 0, 7, 0x0001FFFFu, 0, 1, 0, 0, -1, -1, 0, 0, 0},
      {"bonus on a 16-bit impulse", -1, 0, 1, -1, 1000, 0, 7, 0x0001FFFFu, 0, 1, 0, 0, 499, 58896, 0, 0, 0},
      {"boost", 0, 0, 0, 0, 58897, 0, 7, 0, 3, 1, 0, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
      {"no boost out of mode 3", 0, 0, 0, 0, 58897, 0, 7, 0, 2, 1, 0, 0, 0, -1, 0, 0, 0},
      {"no boost below top speed", 0, 0, 0, 0, 58896, 0, 7, 0, 3, 1, 0, 0, 0, -1, 0, 0, 0},
      {"reset", 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, -1, 0, 0xFFFFFFFFu, 0},
      {"no reset while +1852 set", 0, 0, 0, 0, 0, 0, 7, 0, 0, 1, 5, 0, 0, -1, 0, 0, 0},
      {"no reset without a crash", 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0},
      {"freeze kept to 16 bits", 0, 0, 0, 0, 0, 0, 7, 0, 0, 1, 0, 0x0001FFFFu, 0, -1, 0, 0, 0xFFFFFFFFu},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    rf_wr32(HDR + 4, OT);
    rf_wr32(PKPTR, PK);
    rf_wr32(0x800A0248, (u32)c.on);
    rf_wr32(THR, (u32)c.threshold);
    rf_wr16(R + 150, (u16)c.f150);
    rf_wr16(R + 238, (u16)c.f238);
    rf_wr32(R + 208, (u32)c.f208);
    rf_wr32(R + 328, (u32)c.f328);
    rf_wr32(R + 18672, (u32)c.speed);
    rf_wr16(R + 18686, (u16)c.mode);
    rf_wr32(R + 1852, (u32)c.f1852);
    rf_wr32(R + 1848, (u32)c.f1848);
    rf_wr32(R + 2144, c.impulse_word);
    rf_mock(0x80085BFC, {PK + 52});
    run("bp_draw_speed_glow", {HDR, R, c.freeze});
    expect_calls({{0x80085BFC, {OT + 12, PK, c.freeze_passed, (u32)c.passed, c.boost, c.reset, 250, 200}}});
    ASSERT_EQ(rf_calls.size(), 1u);
    EXPECT_EQ(rf_calls[0].sp, RF_SP - 40);
    std::vector<Put> w = {{R + 2144, 4, 0}, {PKPTR, 4, PK + 52}};
    if (c.threshold_after >= 0) w.push_back({THR, 4, (u32)c.threshold_after});
    else if (c.f208 == 0) w.push_back({THR, 4, 0});
    expect_writes(w);
  }
}

// ---- Glow -----------------------------------------------------------------------

constexpr u32 GLOW = 0x8009FAE4u, PULSE = 0x8009D9FCu;

struct GlowState {
  s32 level, size, colour, chain, timer;
};

void lay_glow(const GlowState &g) {
  const s32 w[5] = {g.level, g.size, g.colour, g.chain, g.timer};
  for (u32 i = 0; i < 5; i++) rf_wr32(GLOW + 4 * i, (u32)w[i]);
}

// The glow's state from the Part's figures; the quad's size follows the size
// step and is checked whole below.
TEST_F(BpDraw, BpGlowStateLightsChainsDecaysAndClicks) {
  struct Case {
    const char *what;
    GlowState before;
    u32 freeze, impulse, boost, reset;
    GlowState after;
    bool sound;
  } cases[] = {
      {"299 on an unlit glow", {0, 7, 2, 3, 4}, 0, 299, 0, 0, {0, 7, 2, 3, 4}, false},
      {"300 on an unlit glow", {0, 7, 2, 3, 4}, 0, 300, 0, 0, {0, 7, 2, 0, 4}, false},
      {"301 lights for one call", {0, 7, 2, 3, 4}, 0, 301, 0, 0, {0, 8, 2, 0, 5}, false},
      {"306 stays lit", {0, 7, 2, 3, 4}, 0, 306, 0, 0, {1, 8, 2, 0, 5}, false},
      {"an impulse on a lit glow", {100, 7, 2, 0, 4}, 0, 400, 0, 0, {295, 8, 2, 1, 5}, false},
      {"the chain stops at 14", {100, 7, 2, 14, 4}, 0, 300, 0, 0, {845, 8, 2, 14, 5}, false},
      {"the chain reaches 14", {100, 7, 2, 13, 4}, 0, 300, 0, 0, {845, 8, 2, 14, 5}, false},
      {"boost on an unlit glow", {0, 7, 2, 3, 4}, 0, 0, 0xFFFF, 0, {0, 8, 2, 3, 5}, false},
      {"reset", {500, 7, 2, 3, 4}, 0, 1000, 1, 1, {0, 7, 2, 0, 4}, false},
      {"size wraps into the next colour", {50, 99, 5, 3, 0}, 0, 0, 0, 0, {45, 0, 6, 3, 1}, false},
      {"the sound after six lit frames", {50, 7, 2, 3, 6}, 0, 0, 0, 0, {45, 8, 2, 3, 1}, true},
      {"no sound at five", {50, 7, 2, 3, 5}, 0, 0, 0, 0, {45, 8, 2, 3, 6}, false},
      {"frozen", {50, 7, 2, 3, 6}, 1, 1000, 1, 1, {50, 7, 2, 3, 6}, false},
      {"impulse and flags kept to 16 bits", {0, 7, 2, 3, 4}, 0x10000, 0xFFFF0190u, 0x10000, 0x10000,
       {95, 8, 2, 0, 5}, false},
  };
  constexpr u32 ENT = 0x80121000u, PK = 0x80130000u;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    lay_glow(c.before);
    rf_wr32(PULSE, 767);
    rf_mock(0x80015BFC);
    rf_mock(0x80028B0C, {0x15});
    EXPECT_EQ(run("bp_glow", {ENT, PK, c.freeze, c.impulse, c.boost, c.reset, 250, 200}), PK + 52);
    std::vector<Want> calls;
    if (c.sound) calls.push_back({0x80015BFC, {19, 127}});
    calls.push_back({0x80028B0C, {0, 0, 320, 144}});
    expect_calls(calls);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 56);
    const s32 want[5] = {c.after.level, c.after.size, c.after.colour, c.after.chain, c.after.timer};
    for (u32 i = 0; i < 5; i++) EXPECT_EQ((s32)rf_rd32(GLOW + 4 * i), want[i]) << i;
    EXPECT_EQ(rf_rd32(PULSE), 0u);  // the pulse moves on even when frozen
  }
}

// The quad, whole, at the smallest and the largest size step, each pulse
// phase and colour; linked at the entry given.
TEST_F(BpDraw, BpGlowQuadEveryWord) {
  constexpr u32 ENT = 0x80121000u, PK = 0x80130000u;
  struct Case {
    s32 size, pulse_before, colour;
    s16 x0, y0, x1, y1;  // corners 0 and 3
    u32 low;             // colour of corners 2 and 3
  } cases[] = {
      {0, 767, 0, 77, 76, 103, 84, 0x0000C0},    // pulse 0: 64 x 60 of the terms; red
      {99, 15, 4, 42, 61, 138, 100, 0xC000C0},   // pulse 16: no pulse in width, 4 in height; magenta
      {0, 0, 1, 77, 76, 103, 84, 0x00C000},      // green
      {0, 0, 8, 77, 76, 103, 84, 0x00C0C0},      // colour step 8: yellow
      {0, 0, 3, 77, 76, 103, 84, 0xC00000},      // blue
      {0, 0, 5, 77, 76, 103, 84, 0xC0C000},      // cyan
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.colour));
    SetUp();
    lay_glow({0, c.size, c.colour, 0, 0});
    rf_wr32(PULSE, (u32)c.pulse_before);
    rf_wr32(ENT, 0x00FFFFFFu);
    packets_fill(PK, PK + 60);
    rf_mock(0x80028B0C, {0x15});
    const u32 v0 = run("bp_glow", {ENT, PK, 1, 0, 0, 0, 250, 200});
    EXPECT_EQ(v0, PK + 52);
    auto xy = [](s16 x, s16 y) { return (u32)(u16)x | (u32)(u16)y << 16; };
    expect_packets({{PK,
                     {0x0CFFFFFFu, 0x3CC0C0C0u, xy(c.x0, c.y0), 0x753A9080u, 0xA5C0C0C0u, xy(c.x1, c.y0),
                      0x001590BFu, 0xA5000000u | c.low, xy(c.x0, c.y1), 0xA5A5A780u, 0xA5000000u | c.low,
                      xy(c.x1, c.y1), 0xA5A5A7BFu, FILL}},
                    {ENT, {PK & 0xFFFFFF}}},
                   rf_trace, {{RF_SP - 0x4000, RF_SP + 0x100}, {PULSE, PULSE + 4}}, "glow");
  }
}

// ---- Small print -----------------------------------------------------------------

TEST_F(BpDraw, BpPrintSmallOneSpritePerCharacterSpacesSkipped) {
  constexpr u32 ENT = 0x80121000u, PK = 0x80130000u, TXT = 0x80122000u;
  const char *text = "A b!";
  for (u32 i = 0; i <= 4; i++) rf_wr8(TXT + i, (u8)text[i]);
  rf_wr32(ENT, 0x00FFFFFFu);
  packets_fill(PK, PK + 100);
  rf_mock(0x80044CF0, {4, 3});  // the length (the library's goes to the BIOS)
  rf_mock_readable(0x80028BDC, "GetClut");
  EXPECT_EQ(run("bp_print_small", {ENT, PK, TXT, 0xFFFF0014u, 0x0001001Eu}), PK + 80);
  // x 20 and y 30 (16 bits each): relative to the centre, 8 further per
  // character; the glyph at ((c - 32) % 16 x 8, (c - 32) / 16 x 12).
  auto tag = [](u32 link) { return 0x04000000u | (link & 0xFFFFFF); };
  expect_packets({{PK, {tag(0xFFFFFF), 0x64808080, 0xFFA6FF74, 0x733E1808, 0x000C0008}},
                  {PK + 20, {FILL, FILL, FILL, FILL, FILL}},
                  {PK + 40, {tag(PK), 0x64808080, 0xFFA6FF84, 0x733E3010, 0x000C0008}},
                  {PK + 60, {tag(PK + 40), 0x64808080, 0xFFA6FF8C, 0x733E0008, 0x000C0008, FILL}},
                  {ENT, {(PK + 60) & 0xFFFFFF}}},
                 rf_trace, {{RF_SP - 0x4000, RF_SP + 0x100}}, "print");
  u32 cluts = 0;
  for (const RfCall &k : rf_calls) {
    EXPECT_EQ(k.sp, RF_SP - 88);
    if (k.addr == 0x80028BDC) {
      cluts++;
      EXPECT_EQ(k.a[0], 992u);
      EXPECT_EQ(k.a[1], 460u);
    }
  }
  EXPECT_EQ(cluts, 3u);
  // Spaces only: nothing drawn, the packet address still moves on.
  for (u32 i = 0; i <= 3; i++) rf_wr8(TXT + i, i < 3 ? ' ' : 0);
  rf_calls.clear();
  EXPECT_EQ(run("bp_print_small", {ENT, PK + 200, TXT, 0, 0}), PK + 260);
  expect_writes({});
  EXPECT_EQ(rf_calls.size(), 1u);  // the length only
}

// ---- Wall test --------------------------------------------------------------------

// A segment whose edges come from a table: each edge (two vertices and a
// kind) and what the crossing test answers for it; the callees mocked at
// BP's addresses.
constexpr u32 R = 0x80100000u, SEG = 0x80152000u, VT = 0x80150000u, ET = 0x80151000u, LIST = 0x80152100u;
constexpr u32 S = 0x80153000u, E = 0x80153010u, DELAY = 0x8009EE88u;
constexpr u32 CROSS = 0x80070BC8u, POST = 0x80070308u, BUMP = 0x800711BCu, BUMP_B = 0x80071B24u;
constexpr u32 CMDQ = 0x800168ECu, RATAN2 = 0x80025630u, DIST = 0x80093154u;

struct Edge {
  u16 kind;
  u32 crossing;
};

void wall_scene(const std::vector<Edge> &edges, s8 view, u8 channel, u32 trigger) {
  rf_wr32(R, SEG);
  rf_wr16(SEG + 20, (u16)edges.size());
  rf_wr32(SEG + 24, LIST);
  rf_wr32(0x8009EE78, VT);
  rf_wr32(0x8009EE7C, ET);
  rf_wr32(0x8009EE8C, 0x7FFFFFFF);  // lowest speed: lowered to the mocked 0
  rf_wr32(DELAY, 3);
  for (u32 i = 0; i < edges.size(); i++) {
    rf_wr16(LIST + 2 * i, (u16)(7 - i));  // listed backwards
    const u32 e = ET + 6 * (7 - i);
    rf_wr16(e, (u16)(2 * i));
    rf_wr16(e + 2, (u16)(2 * i + 1));
    rf_wr16(e + 4, edges[i].kind);
    rf_wr32(VT + 16 * i, 1000 * i);
    rf_wr32(VT + 16 * i + 4, 10);
    rf_wr32(VT + 16 * i + 8, 1000 * i + 300);
    rf_wr32(VT + 16 * i + 12, 40);
  }
  rf_wr8(R + 18710, (u8)view);
  rf_wr8(R + 18711, channel);
  rf_wr16(R + 3148, 1);
  rf_wr32(R + 18608, trigger);
  rf_wr32(R + 204, 400);
  rf_wr32(E, 100);
  rf_wr32(E + 8, 50);
  std::vector<u32> answers;
  for (const Edge &e : edges) answers.push_back(e.crossing);
  rf_mock(CROSS, answers);
  rf_mock(POST);
  rf_mock(BUMP);
  rf_mock(BUMP_B);
  rf_mock(CMDQ);
  rf_mock(RATAN2);
  rf_mock(DIST);
}

TEST_F(BpDraw, BpCollideSoundEdgesWallsAndTriggers) {
  constexpr u32 F = 0xFFFFFFFFu, B = 0xFFFFFFFEu;
  const u32 sp = RF_SP - 184;
  const Want ratan{RATAN2, {100, 50}}, dist{DIST, {100, 50}};
  auto cross = [&] { return Want{CROSS, {sp + 24, sp + 40, S, E, sp + 56}}; };
  struct Case {
    const char *what;
    std::vector<Edge> edges;
    s8 view;
    u8 channel;
    std::vector<Want> after;  // the calls after the length
    u32 v0;
    std::vector<Put> writes;  // besides the lowest speed
    s32 start_y;              // the ground 400 above 0
  } cases[] = {
      {"sound edges ring for the player, trigger and mark stored",
       {{9, F}, {10, F}, {3, B}, {17, F}, {18, F}},
       0, 5,
       {cross(), {CMDQ, {11, 5}}, cross(), {CMDQ, {11, 5}}, cross(), cross(), cross()},
       0,
       {{R + 18616, 2, 0xFFFF}, {R + 18608, 4, F}, {DELAY, 4, 2}}, 0},
      {"silent without a channel", {{9, F}, {10, B}}, 0, 0, {cross(), cross()}, 0,
       {{R + 18616, 2, 0}, {R + 18608, 4, 7}, {DELAY, 4, 2}}, 0},
      {"silent for another view, no delay counted", {{9, F}}, 1, 5, {cross()}, 0,
       {{R + 18616, 2, 0}, {R + 18608, 4, 7}}, 0},
      {"a wall stops the test; triggers still tested, nothing stored",
       {{19, F}, {4, F}, {5, F}, {18, F}, {9, F}},
       0, 5,
       {cross(), cross(), {BUMP, {R, sp + 72, sp + 80, 4}}, cross()},
       4,
       {}, 0},
      {"a low wall within its height, a backward kind 17", {{11, F}, {17, B}}, 0, 5,
       {cross(), {BUMP, {R, sp + 72, sp + 80, 11}}}, 11, {}, -112},
      {"kind 12 above its height; kinds 6 and 76 to the other response", {{12, F}, {6, F}}, 0, 5,
       {cross(), cross(), {BUMP_B, {R, sp + 72, sp + 80, 6}}}, 6, {}, -700},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    wall_scene(c.edges, c.view, c.channel, 7);
    rf_wr32(S + 4, (u32)c.start_y);
    EXPECT_EQ(run("bp_collide", {R, S, E, 77}), c.v0);
    std::vector<Want> want = {ratan, dist};
    want.insert(want.end(), c.after.begin(), c.after.end());
    expect_calls(want);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, sp);
    std::vector<Put> w = c.writes;
    if (c.view <= 0) w.push_back({0x8009EE8C, 4, 0});
    expect_writes(w);
    if (c.v0 != 0) {
      // The move and the wall (300 across, 30 along) as three s16 each.
      EXPECT_EQ(rf_rd32(sp + 72), 100u);
      EXPECT_EQ(rf_rd16(sp + 76), 50u);
      EXPECT_EQ(rf_rd32(sp + 80), 300u);
      EXPECT_EQ(rf_rd16(sp + 84), 30u);
    }
  }
}


// ---- Bump response ---------------------------------------------------------------

constexpr u32 MV = 0x80132000u, WV = 0x80132010u, VIEW = 0x80140000u, VOICE = 0x80134000u;
namespace mx = race::mainx;

// Where BP's classes are SBC2's, the response is SBC2's at BP's layout:
// every level, the angle override, both speed rules, a heading kept.
TEST(BpBump, RunsAsSbc2sWhereTheClassesAgree) {
  struct Case {
    u32 kind;
    s32 F, am, V;
    s8 view;
    u8 channel;
    s16 limits[3];  // the kind's row of severity thresholds
    s32 override_deg;
    u16 lock;
  } cases[] = {
      {4, 200, 300, 3000, 1, 3, {1000, 2000, 3000}, 0, 0},      // level 4
      {11, 100, 900, 20000, 1, 3, {0, 0, 0}, 0, 0},             // level 5, turned half round
      {70, 60, 300, 3000, 1, 3, {0, 0, 0}, 0, 0},               // level 0: too slow; heading kept
      {2, 200, 1500, 3000, 1, 3, {5000, 9000, 20000}, 0, 0},    // level 1 from behind the wall
      {4, 200, 300, 3000, 0, 0, {1000, 2000, 3000}, 0, 0},      // the first sound on channel 0
      {11, 100, 300, 3000, 1, 3, {0, 1000, 5000}, 0, 1},        // level 3, heading and hold kept
      {58, 100, 300, 3000, 1, 3, {0, 1000, 5000}, 50, 0},       // the angle override
      {70, 200, 300, 3000, 1, 3, {-9000, -9000, -9000}, 0, 0},  // level 3 of kind 70
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.F) + " " + std::to_string(c.am));
    RaceState st;
    st.rider(R);
    st.ptr(R + 1752, VIEW);
    st.w16(VIEW, 0);
    st.w8(R + 18726, (u8)c.view);
    st.w8(R + 18727, c.channel);
    st.ptr(R + 18728, VOICE);
    st.w8(VOICE + 3, 4);
    st.w16(R + 3164, 1);
    st.w16(R + 474, 100);
    st.w16(R + 1902, c.lock);
    st.w16(R + 18720, 1);
    st.w16(R + 3294, 6);
    st.w32(R + 18672, 5000);
    st.w32(R + 18680, (u32)-3000);
    st.w16(MV, 100);
    st.w16(MV + 4, 50);
    st.w16(WV, 300);
    st.w16(WV + 4, 30);
    st.w32(0x8009BBA8, (u32)c.override_deg);
    for (u32 row = 0; row < 5; row++)
      for (u32 i = 0; i < 3; i++) {
        st.w16(0x8008E2A0 + 6 * row + 2 * i, (u16)c.limits[i]);
        st.w16(0x8008E280 + 6 * row + 2 * i, (u16)(100 + 10 * row + i));
      }
    st.w32(0x8009AA68, 9);
    const RaceMocks mk = {{mx::ratan2, {0, 0, (u32)c.am}}, {mx::SquareRoot0, {(u32)c.F}},
                          {mx::SquareRoot12, {(u32)c.V, 777}}, {mx::rsin, {4096}}, {mx::rcos, {100}},
                          {0x800168EC}, {0x8006AFB8}};
    race_diff<BpMap, Sbc2Ref>(rf_entry("sbc2_racerBumpResponse")->fn, rf_entry("bp_racerBumpResponse")->fn, st, mk,
                              {R, MV, WV, c.kind}, 0);
  }
}

void bump_scene(u32 kind_course, s16 row1_low) {
  rf_wr32(R + 1752, VIEW);
  rf_wr8(R + 18711, 2);
  rf_wr32(R + 18712, VOICE);
  rf_wr8(VOICE + 3, 4);
  rf_wr16(R + 3148, 1);
  rf_wr32(R + 18656, 5000);
  rf_wr32(R + 18664, (u32)-3000);
  rf_wr16(MV, 100);
  rf_wr16(MV + 4, 50);
  rf_wr16(WV, 300);
  rf_wr16(WV + 4, 30);
  // Only row 1 gives a stumble: the others keep a score of 6,200 at level 0.
  for (u32 row = 0; row < 5; row++) {
    const s16 lim[3] = {row == 1 ? row1_low : (s16)32000, 30000, 32000};
    for (u32 i = 0; i < 3; i++) {
      rf_wr16(0x80096B8C + 6 * row + 2 * i, (u16)lim[i]);
      rf_wr16(0x80096B6C + 6 * row + 2 * i, (u16)(100 * row + i));
    }
  }
  rf_wr32(0x800A006C, 0x80141000);
  rf_wr16(0x80141000 + 20, (u16)kind_course);
  rf_wr32(0x8009EE90, 9);
  rf_mock(mx::ratan2, {0, 0, 300});
  rf_mock(mx::SquareRoot0, {200});
  rf_mock(mx::SquareRoot12, {3000, 777});
  rf_mock(mx::rsin, {4096});
  rf_mock(mx::rcos, {0});
  rf_mock(CMDQ);
  rf_mock(0x80068F24);
}

// A stumble of the player, whole: the sound of the kind, the stumble count
// and BP's announcement, the heading turned along the wall, the tricks
// cleared, the slowed speed.
TEST_F(BpDraw, BpBumpStumbleWholeRecord) {
  bump_scene(5, -10000);
  run("bp_racerBumpResponse", {R, MV, WV, 3});
  const u32 sp = RF_SP - 168;
  expect_calls({{mx::ratan2, {100, 50}},
                {mx::SquareRoot0, {12500}},
                {mx::ratan2, {300, 30}},
                {mx::ratan2, {100, 50}},
                {mx::SquareRoot12, {(78 * 78) + (47 * 47)}},
                {CMDQ, {12, 2}},
                {0x80068F24, {35, 4}},
                {mx::rsin, {(u32)-300}},
                {mx::rcos, {(u32)-300}},
                {mx::SquareRoot12, {230 * 230}}});
  for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, sp);
  // keep = 9000 - (300 x 90 / 5120) x 102 = 8490: 3000 x 8490 is below the
  // floor, so the speed is 230 along the wall line (sin 4096, cos 0).
  expect_writes({{DELAY, 4, 12},
                 {R + 1856, 2, 30},
                 {R + 1858, 2, 30},
                 {R + 474, 2, 0xFED4},
                 {R + 1864, 4, 0},
                 {R + 1860, 4, 0},
                 {R + 1876, 4, 0},
                 {R + 18656, 4, 230 * 64},
                 {R + 18664, 4, 0},
                 {R + 18672, 4, 777},
                 {0x8009EE90, 4, 0},
                 {R + 1904, 2, 0xFFFF}});
}

// BP's classes: the sound each kind queues, and (through the row that alone
// stumbles) that the row is the one the thresholds are read from; no kind
// depends on the course (course 5 here).
TEST_F(BpDraw, BpBumpSoundsByKind) {
  struct Case {
    u32 kind, sound;
    bool row1;
  } cases[] = {{3, 12, true},  {9, 12, true},  {10, 12, true}, {27, 12, true}, {30, 11, true}, {5, 29, true},
               {7, 29, true},  {29, 29, true}, {34, 29, true}, {35, 29, true}, {4, 30, false}, {11, 30, false},
               {57, 30, false}, {70, 12, false}, {2, 10, false}, {1, 10, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    bump_scene(5, -10000);
    run("bp_racerBumpResponse", {R, MV, WV, c.kind});
    ASSERT_GE(rf_calls.size(), 6u);
    EXPECT_EQ(rf_calls[5].addr, CMDQ);
    EXPECT_EQ(rf_calls[5].a[0], c.sound);
    EXPECT_EQ(rf_calls[5].a[1], 2u);
    EXPECT_EQ(rf_calls[6].addr == 0x80068F24u, c.row1);
  }
}


// ---- Sorters ------------------------------------------------------------------------
// One face in front of the camera: identity rotation, 1000 ahead, the screen
// centre at (160, 120) and a projection distance of 1000, so a corner at
// (x, y, 0) lands on (160 + x, 120 + y) and the face's depth gives OTZ 249,
// entry 31 at shift 3. The light and colour matrices are the identity and
// the background black: a lit corner takes its normal's components (4,096 =
// full) as the scale of its colour. With the GTE left cleared instead every
// projection overflows and the face goes to the outcode test and the
// clipper.
constexpr u32 NS_REC = 0x80160000u, NS_VT = 0x80161000u, NS_NT = 0x80162000u, NS_WORK = 0x80150000u;
constexpr u32 NS_PK = 0x80180000u, NS_OT = 0x80170000u, NS_ENTRIES = 0x80171000u, NS_ENTRY = NS_ENTRIES + 4 * 31;
constexpr u32 NS_CV = 0x80190000u;
const u32 NS_XY[3] = {0x0028003C, 0x00280104, 0x00D200A0};  // (60, 40), (260, 40), (160, 210)

std::function<void(const RfCall &)> readable_fn(const char *name) {
  return [name](const RfCall &) { game_run_entry(rf_entry(name)); };
}

RaceState sorter_scene(bool projected, const std::vector<u32> &rec, const std::vector<u32> &stack) {
  RaceState st;
  for (u32 a = NS_PK; a < NS_PK + 0x100; a += 4) st.w32(a, FILL);
  st.ptr(NS_OT + 4, NS_ENTRIES);
  st.w32(NS_ENTRY, 0x04AB1234u);
  const s16 xyz[3][2] = {{-100, -80}, {100, -80}, {0, 90}};
  for (u32 i = 0; i < 3; i++) {
    st.w16(NS_VT + 8 * i, (u16)xyz[i][0]);
    st.w16(NS_VT + 8 * i + 2, (u16)xyz[i][1]);
  }
  const u16 normals[3][3] = {{0x1000, 0x800, 0x400}, {0x800, 0x400, 0x1000}, {0x400, 0x1000, 0x800}};
  for (u32 i = 0; i < 3; i++)
    for (u32 k = 0; k < 3; k++) st.w16(NS_NT + 8 * i + 2 * k, normals[i][k]);
  for (u32 i = 0; i < rec.size(); i++) st.w32(NS_REC + 4 * i, rec[i]);
  for (u32 i = 0; i < stack.size(); i++) {
    if (stack[i] == NS_OT) st.ptr(RF_SP + 16 + 4 * i, NS_OT);
    else st.w32(RF_SP + 16 + 4 * i, stack[i]);
  }
  // A clipped polygon of five corners, each with its screen point and colour.
  const s16 poly[5][2] = {{0, 0}, {100, 0}, {150, 50}, {100, 100}, {0, 100}};
  for (u32 i = 0; i < 5; i++) {
    st.w32(NS_CV + 44 * i + 24, (u16)poly[i][0] | (u32)(u16)poly[i][1] << 16);
    st.w32(NS_CV + 44 * i + 28, 0x77000010u + i);  // not the code the packets must carry
    st.w32(NS_CV + 44 * i + 32, 0x7400 + i);
  }
  if (projected)
    st.before = [] {
      rf_gte_scene();
      for (u32 r : {8u, 16u}) {
        gte_write_ctrl(r, 0x1000);
        gte_write_ctrl(r + 1, 0);
        gte_write_ctrl(r + 2, 0x1000);
        gte_write_ctrl(r + 3, 0);
        gte_write_ctrl(r + 4, 0x1000);
      }
    };
  return st;
}

// The clipper's mock: n corners of the polygon in the list whose address is
// its stack argument `list_arg`.
std::function<void(const RfCall &)> clipper(s32 n, u32 list_arg) {
  return [n, list_arg](const RfCall &) {
    const u32 list = rf_rd32(zel_mach->cpu.r[29] + 16 + 4 * list_arg);
    for (s32 i = 0; i < n; i++) rf_wr32(list + 4 * (u32)i, NS_CV + 44 * (u32)i);
    zel_mach->cpu.r[2] = (u32)n;
  };
}

// BP's sorters are the engine's with BP's addresses and nothing else: on
// every route (drawn whole, subdivided, clipped into a fan or into
// subdivided pieces, dropped by depth or outcode, an empty mesh) BP's run is
// SBC1's once mapped, and the return points handed to the subdivision are
// BP's.
TEST(BpSorters, RunAsTheEnginesUnderBpsMap) {
  namespace ml = race::mlib;
  struct Kind {
    const char *bp;
    void (*sbc1)(void);
    std::vector<u32> rec, stack, args;
    u32 header, quad, clip, subdiv, list_arg, ra_direct, ra_clipped;
    std::vector<u32> packet;  // drawn whole
  } kinds[] = {
      {"bp_sort_ft3_nl", race::eng_sort_ft3_nl<Sbc1>,
       {0, 0x74350201, 0x00360403, 0x00000605, 0x003264C8, 0x00010000, 0x00000002}, {3, NS_OT, NS_WORK},
       {NS_REC, NS_VT, NS_PK, 1}, ml::header_ft3, ml::SetPolyFT4, ml::clip_tri_ft_project, ml::subdiv_ft3_top, 2,
       0x80090230, 0x80090720,
       {0x07AB1234, 0x246464C8, NS_XY[0], 0x74350201, NS_XY[1], 0x00360403, NS_XY[2], 0xA5A50605}},
      {"bp_sort_gt3", race::eng_sort_gt3<Sbc1>,
       {0, 0x74350201, 0x00360403, 0x00000605, 0x00000000, 0x00010001, 0x00020002}, {1, 3, NS_OT, NS_WORK},
       {NS_REC, NS_VT, NS_NT, NS_PK}, ml::header_gt3, ml::SetPolyGT4, ml::clip_tri_gt_project, ml::subdiv_gt3_top, 5,
       0, 0x800922F0,
       {0x09AB1234, 0x34204080, NS_XY[0], 0x74350201, 0x34802040, NS_XY[1], 0x00360403, 0x34408020, NS_XY[2],
        0xA5A50605}},
  };
  struct Route {
    const char *what;
    bool projected;
    u32 depth, near, xmin;
    s32 corners;
    size_t packets_or_pieces;  // 0: dropped
  } routes[] = {
      {"whole", true, 0, 0, 0, 0, 1},        {"at the near limit", true, 0, 249, 0, 0, 1},
      {"nearer than the limit", true, 0, 250, 0, 0, 0}, {"subdivided whole", true, 2, 0, 0, 0, 1},
      {"clipped into a fan", false, 0, 0, 0, 5, 2},      {"clipped and subdivided", false, 2, 0, 0, 5, 3},
      {"off the screen", false, 0, 0, 10, 5, 0},
  };
  for (const Kind &k : kinds)
    for (const Route &r : routes) {
      SCOPED_TRACE(std::string(k.bp) + ": " + r.what);
      RaceState st = sorter_scene(r.projected, k.rec, k.stack);
      st.w32(ml::subdiv_depth, r.depth);
      st.w32(0x80090DD4, r.near);
      st.w32(0x80090DFC, r.xmin);
      RaceMocks mk = {{0x80084A98, {0xFFFFFFFFu}},
                      {k.header, {}, [](const RfCall &c) { rf_wr8(c.a[0] + 3, 7), rf_wr8(c.a[0] + 7, 0x24); }},
                      {k.quad},
                      {k.clip, {}, clipper(r.corners, k.list_arg)},
                      {k.subdiv, {NS_PK + 0x40, NS_PK + 0x80, NS_PK + 0xC0}},
                      {ml::draw_mesh_gt3, {NS_PK + 0x40}}};
      if (std::string(k.bp) == "bp_sort_gt3")
        mk[1].action = [](const RfCall &c) { rf_wr8(c.a[0] + 3, 9), rf_wr8(c.a[0] + 7, 0x34); };
      race_diff<BpMap>(k.sbc1, rf_entry(k.bp)->fn, st, mk, k.args, 0x4);
      // BP's run, as left by the rig: its calls and packets.
      RaceRun b = race_run<BpMap>(rf_entry(k.bp)->fn, st, mk, k.args);
      size_t n = 0;
      for (const RfCall &c : b.calls) {
        EXPECT_NE(c.addr, 0x80084A98u) << "the engine's size test";
        if (c.addr == k.subdiv) {
          n++;
          EXPECT_EQ(c.ra, r.corners ? k.ra_clipped : k.ra_direct);
        }
        if (c.addr == k.header || c.addr == k.quad || c.addr == ml::draw_mesh_gt3) n++;
      }
      EXPECT_EQ(n, r.packets_or_pieces);
      if (r.projected && r.packets_or_pieces) {
        ASSERT_FALSE(b.calls.empty());
        EXPECT_EQ(b.calls[0].addr, 0x8008FCC8u);  // BP's size test
      }
      if (r.projected && r.depth == 0 && r.packets_or_pieces) {
        std::vector<u32> words = k.packet;
        words.push_back(FILL);
        expect_packets({{NS_PK, words}, {NS_ENTRY, {0x04000000u | (NS_PK & 0xFFFFFF)}}}, b.trace,
                       {{RF_SP - 0x4000, RF_SP + 0x100}, {NS_WORK, NS_WORK + 12}}, k.bp);
        EXPECT_EQ(b.v0, NS_PK + 4 * (u32)k.packet.size());
      }
      if (!r.packets_or_pieces) {
        EXPECT_EQ(b.v0, NS_PK);
      }
    }
  // An empty mesh: nothing read or written, the buffer handed back.
  RaceRun e = race_run<BpMap>(rf_entry("bp_sort_ft3_nl")->fn, RaceState{}, {}, {NS_REC, NS_VT, NS_PK, 0});
  EXPECT_TRUE(e.trace.empty());
  EXPECT_EQ(e.v0, NS_PK);
  RaceState zero;
  zero.w32(RF_SP + 16, 0);
  RaceRun g = race_run<BpMap>(rf_entry("bp_sort_gt3")->fn, zero, {}, {NS_REC, NS_VT, NS_NT, NS_PK});
  EXPECT_EQ(g.v0, NS_PK);
  EXPECT_TRUE(g.calls.empty());
}

// HP's sorter of lit untextured triangles (20-byte entries: colour, then a
// normal and a vertex index per corner), whole, on the emulated GTE.
struct G3Route {
  const char *what;
  bool projected;
  u32 near, xmin;
  s32 corners;
  u32 close;                      // the size test's answer
  std::vector<PacketWords> want;  // besides the scratch area
  u32 end;                        // v0
};

TEST(HpSortG3, EveryRouteWhole) {
  constexpr u32 SCR = 0x80150100u;
  const std::vector<u32> rec = {0, 0x773264C8, 0x00000000, 0x00010001, 0x00020002};
  // Lit from (200, 100, 50): (200, 50, 12), (100, 25, 50), (50, 100, 25).
  const u32 lit[3] = {0x300C32C8, 0x30321964, 0x30196432};
  const u32 Q = NS_PK;
  auto tag = [](u32 link) { return 0x06000000u | (link & 0xFFFFFF); };
  const G3Route routes[] = {
      {"whole", true, 0, 0, 0, 0xFFFFFFFFu,
       {{Q, {tag(0xAB1234), lit[0], NS_XY[0], lit[1], NS_XY[1], lit[2], NS_XY[2], FILL}},
        {NS_ENTRY, {0x04000000u | (Q & 0xFFFFFF)}}},
       Q + 28},
      {"at the near limit", true, 249, 0, 0, 0xFFFFFFFFu,
       {{Q, {tag(0xAB1234), lit[0], NS_XY[0], lit[1], NS_XY[1], lit[2], NS_XY[2], FILL}},
        {NS_ENTRY, {0x04000000u | (Q & 0xFFFFFF)}}},
       Q + 28},
      {"nearer than the limit", true, 250, 0, 0, 0xFFFFFFFFu, {{Q, {FILL}}, {NS_ENTRY, {0x04AB1234}}}, Q},
      // Too large on screen: clipped though unflagged; the clipper's five
      // corners become a fan of three around the first, at the face's entry,
      // each packet's code forced over the first corner's colour.
      {"large, clipped into a fan", true, 0, 0, 5, 0,
       {{Q,
         {tag(0xAB1234), 0x30000011, 0x00000064, 0x77000012, 0x00320096, 0x77000010, 0x00000000,  //
          tag(Q), 0x30000012, 0x00320096, 0x77000013, 0x00640064, 0x77000010, 0x00000000,        //
          tag(Q + 28), 0x30000013, 0x00640064, 0x77000014, 0x00640000, 0x77000010, 0x00000000, FILL}},
        {NS_ENTRY, {0x04000000u | ((Q + 56) & 0xFFFFFF)}}},
       Q + 84},
      {"clipped to two corners", true, 0, 0, 2, 0, {{Q, {FILL}}}, Q},
      {"flagged, kept by the outcodes", false, 0, 0, 3, 0,
       {{Q, {tag(0), 0x30000011, 0x00000064, 0x77000012, 0x00320096, 0x77000010, 0x00000000, FILL}},
        {NS_ENTRIES, {Q & 0xFFFFFF}}},
       Q + 28},
      {"flagged, wholly left of the screen", false, 0, 10, 0, 0, {{Q, {FILL}}}, Q},
  };
  for (const G3Route &r : routes) {
    SCOPED_TRACE(r.what);
    RaceState st = sorter_scene(r.projected, rec, {1, 3, NS_OT, SCR});
    st.w32(0x80090DD4, r.near);
    st.w32(0x80090DFC, r.xmin);
    RaceMocks mk = {{0x80084A98, {r.close}},
                    {race::mlib::SetPolyG3, {}, readable_fn("SetPolyG3")},
                    {race::mlib::clip_tri_g_project, {}, clipper(r.corners, 2)}};
    RaceRun a = race_diff<HpMap>(race::eng_sort_g3<Sbc1>, rf_entry("hp_sort_g3")->fn, st, mk,
                                 {NS_REC, NS_VT, NS_NT, NS_PK}, 0x4);
    // Memory as HP's run left it.
    std::vector<PacketWords> want = r.want;
    want.push_back({RF_SP + 16, {0}});  // the count, consumed in place
    expect_packets(want, rf_trace, {{RF_SP - 0x4000, RF_SP + 0x100}, {SCR, SCR + 24}}, r.what);
    EXPECT_EQ(zel_mach->cpu.r[2], r.end);
    if (r.projected) {
      for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd32(SCR + 4 * i), NS_XY[i]);
      if (r.near <= 249) {
        for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd32(SCR + 12 + 4 * i), lit[i]);
      }
    }
    if (r.corners) {
      // The clipper's arguments: the corners, the three lit colours' places
      // and the list in the frame.
      const RfCall *clip = nullptr;
      for (const RfCall &c : a.calls)
        if (c.addr == race::mlib::clip_tri_g_project) clip = &c;
      ASSERT_NE(clip, nullptr);
      const u32 sp = RF_SP - 248;
      EXPECT_EQ(clip->sp, sp);
      EXPECT_EQ(clip->a[0], NS_VT);
      EXPECT_EQ(clip->a[1], NS_VT + 8);
      EXPECT_EQ(clip->a[2], NS_VT + 16);
      EXPECT_EQ(clip->a[3], SCR + 12);
      EXPECT_EQ(clip->stack[0], SCR + 16);
      EXPECT_EQ(clip->stack[1], SCR + 20);
      EXPECT_EQ(clip->stack[2], sp + 32);
    }
  }
  // No triangle: nothing written, the packet address handed back.
  RaceState st;
  st.w32(RF_SP + 16, 0);
  RaceRun z = race_run<HpMap>(rf_entry("hp_sort_g3")->fn, st, {}, {NS_REC, NS_VT, NS_NT, NS_PK});
  EXPECT_EQ(z.v0, NS_PK);
  EXPECT_TRUE(z.calls.empty());
  for (const RfIo &io : z.trace) EXPECT_FALSE(io.write);
}

}  // namespace
