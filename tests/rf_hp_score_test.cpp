// HP's judged scoring and score boxes (table hp_b), run through the
// registry as the game's code reaches them: the marking of a jump with its
// callees answered by their own readable functions, compared whole (every
// byte of the jump record and of both judgements, the total); the score
// boxes with every word of their packets; the race HUD's and the seconds'
// calls with their frames.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "packets.h"
#include "race_diff.h"

namespace {

using namespace racetest;

// ---- Judging ----------------------------------------------------------------------

constexpr u32 R = 0x80100000u;  // the rider (HP's layout)
constexpr u32 J = 0x80120000u;  // the jump being marked
constexpr u32 S = 0x8009AC4Cu, S2 = 0x8009AC5Cu;  // the two judgements
constexpr u32 ANGLES = 0x80093DD4u, TRICKS = 0x80093D80u, PERCENTS = 0x80093DB4u;
constexpr u32 ANGLE_F = 0x80092514u, POINTS_F = 0x80092564u;
constexpr u32 SLOTS = R + 3452;

class HpScore : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    rf_mock_readable(0x8006A030u, "hp_score_tally");
    rf_mock_readable(0x8006A290u, "hp_score_rate");
    rf_mock_readable(0x800697C8u, "hp_checksum");
    rf_mock_readable(0x8006A594u, "hp_score_clear");
    rf_mock_readable(0x80069738u, "hp_8006A1EC");
    // The game's tables: low bytes that tell the entries apart, high bytes
    // that a store of the whole entry would show.
    for (u32 i = 0; i < 9; i++) rf_wr16(ANGLES + 2 * i, (u16)(0x100 | (10 * i + 5)));
    for (u32 i = 0; i < 13; i++) rf_wr32(TRICKS + 4 * i, 10 + 2 * i);
    rf_wr32(TRICKS + 4 * 13, 0x1FF);
    for (u32 c = 0; c < 16; c++) rf_wr16(PERCENTS + 2 * c, (u16)(0x200 | 4 * c));
    rf_wr16(PERCENTS - 2, 0x177);  // what lies before the table
    const s32 angle_rows[5][2] = {{100, 10}, {300, 9}, {500, 8}, {800, 7}, {1000, 5}};
    for (u32 i = 0; i < 5; i++) rf_wr32(ANGLE_F + 16 * i, (u32)angle_rows[i][0]), rf_wr32(ANGLE_F + 16 * i + 4, (u32)angle_rows[i][1]);
    const s16 point_rows[4][2] = {{50, 4}, {200, 8}, {500, 12}, {900, 15}};
    for (u32 i = 0; i < 4; i++) rf_wr16(POINTS_F + 8 * i, (u16)point_rows[i][0]), rf_wr16(POINTS_F + 8 * i + 2, (u16)point_rows[i][1]);
    // The rider: combination i holds trick 100 + i; first trick 103 (at
    // +3304), second 105 (at +3306, +3308 being 0); two jumps so far.
    for (u32 i = 0; i < 13; i++) rf_wr16(R + 2362 + 72 * i, (u16)(100 + i));
    rf_wr32(R + 1788, 200);
    rf_wr32(R + 1880, 7);
    rf_wr16(R + 3304, 103);
    rf_wr16(R + 3306, 105);
    rf_wr16(R + 3320, 1);
    rf_wr16(R + 2350, 2);
    rf_wr32(R + 2292, SLOTS);
    rf_wr32(SLOTS + 52 + 28, 0x00020001u);  // the previous jump's tricks
    // The jump: every byte told apart, then its inputs.
    for (u32 i = 0; i < 52; i++) rf_wr8(J + i, (u8)(0xC0 + i));
    rf_wr8(J + 1, 0);
    rf_wr16(J + 14, 7);
    rf_wr32(J + 24, 150);  // 75 % of the statistic: class 10
    rf_wr16(J + 36, 0);
    rf_wr32(J + 40, 0x00123456);
    rf_wr32(J + 44, 300);
    rf_wr16(J + 48, 0);
    for (u32 i = 0; i < 16; i++) rf_wr8(S + i, 0xEE), rf_wr8(S2 + i, 0xDD);
  }
};

// A record as bytes, with fields laid over it.
struct Field {
  u32 off, size, value;
};
std::vector<u8> record(u32 at, u32 n, const std::vector<Field> &fields) {
  std::vector<u8> b(n);
  for (u32 i = 0; i < n; i++) b[i] = rf_rd8(at + i);
  for (const Field &f : fields)
    for (u32 k = 0; k < f.size; k++) b[f.off + k] = (u8)(f.value >> (8 * k));
  return b;
}
std::vector<u8> bytes_at(u32 at, u32 n) { return record(at, n, {}); }

// The base jump marked: every field the marking writes.
std::vector<Field> base_marks() {
  return {{0, 1, 40},  {2, 1, 30},       {3, 1, 27}, {4, 1, 16}, {5, 1, 30}, {6, 1, 25}, {7, 1, 0},
          {8, 1, 40},  {10, 2, 0},       {12, 2, 0}, {16, 2, 0x1234}, {28, 2, 3}, {30, 2, 5}, {32, 2, 0},
          {34, 2, 0}};
}
std::vector<Field> with(std::vector<Field> base, const std::vector<Field> &over) {
  for (const Field &o : over) {
    bool found = false;
    for (Field &f : base)
      if (f.off == o.off) f = o, found = true;
    if (!found) base.push_back(o);
  }
  return base;
}

// A judgement: straight, turn, turn B, distance, rating, then the six flags.
std::vector<u8> judgement(s16 st, s16 tu, s16 tb, s16 dist, s16 rating, std::array<u8, 6> flags) {
  std::vector<u8> b;
  for (s16 v : {st, tu, tb, dist, rating}) b.push_back((u8)v), b.push_back((u8)((u16)v >> 8));
  for (u8 f : flags) b.push_back(f);
  return b;
}

struct Mark {
  const char *what;
  std::vector<Put> rider, jump;      // inputs beyond the base
  std::vector<Field> marks;          // the jump record's fields, beyond the base's
  std::vector<u8> judged;            // the whole judgement at 0x8009AC4C
  u32 total;
  bool reduced;
};

TEST_F(HpScore, MarkingFillsTheJumpJudgesRatesAndTotalsIt) {
  const std::vector<Mark> cases = {
      // Straight: the straight bonus applies; the previous jump is straight too.
      {"straight", {}, {}, {}, judgement(113, 0, 0, 4700, 7, {1, 0, 1, 0, 0, 0}), 168 + 7 + 0x1234, false},
      // Six turns of A score the five after the first: 450; the sense set,
      // A turning forward and the rider agreeing give both 30s; no straight
      // bonus, +14 kept; the previous jump had A only.
      {"turns A",
       {{R + 1872, 4, 6}, {R + 3324, 4, 5}, {SLOTS + 52 + 10, 2, 100}},
       {{J + 48, 2, 1}},
       {{7, 1, 30}, {8, 1, 0xC8}, {10, 2, 450}, {32, 2, 6}},
       judgement(0, 583, 7, 4700, 13, {0, 1, 0, 1, 0, 0}),
       198 + 450 + 7 + 0x1234,
       false},
      // Both turns and a fall: judged on the whole jump (a fifth off for the
      // previous jump's tricks), rated at mode 0, then the record reduced.
      {"both turns, fallen",
       {{R + 1872, 4, (u32)-3}, {R + 1868, 4, (u32)-2}, {R + 1848, 4, 1}, {SLOTS + 52 + 10, 2, 50},
        {SLOTS + 52 + 12, 2, 400}, {SLOTS + 52 + 28, 4, 0x00050003u}},
       {{J + 36, 2, 1}},
       {{2, 1, 0}, {3, 1, 0}, {5, 1, 0}, {6, 1, 0}, {7, 1, 0}, {8, 1, 0}, {1, 1, 0}, {10, 2, 66}, {12, 2, 266},
        {14, 2, 0}, {28, 2, 0xFFFF}, {30, 2, 0xFFFF}, {32, 2, 0}, {34, 2, 0}, {38, 2, 0}},
       judgement(0, 266, 720, 0, 6, {0, 1, 0, 0, 0, 1}),
       40 + 16 + 66 + 266 + 0x1234,
       true},
      // No first trick (J+4 left as it was, 0: no hold points), a second
      // that no combination has (index 13, one and a half times the word
      // after the thirteen values: the percentage table's first two
      // entries, 0x02040200, whose low byte stays 0); a take-off bonus bars
      // the straight bonus. Negative first index: no fifth off though the
      // previous jump's indices are the same.
      {"no first trick, unknown second",
       {{R + 3302, 2, 0xFFFF}, {R + 3304, 2, 0}, {R + 3306, 2, 0}, {R + 3308, 2, 77},
        {SLOTS + 52 + 28, 4, 0x000DFFFFu}},
       {{J + 4, 1, 0}, {J + 1, 1, 5}},
       {{1, 1, 5}, {3, 1, 0}, {4, 1, 0}, {5, 1, 0}, {8, 1, 0xC8}, {28, 2, 0xFFFF}, {30, 2, 13}},
       judgement(205, 0, 0, 4700, 3, {1, 0, 1, 0, 0, 0}),
       40 + 5 + 30 + 25 + 7 + 0x1234,
       false},
      // A statistic of 0 divides without a trap (class 0); a landing 1536
      // off folds to 512.
      {"no statistic, landing past a quarter",
       {{R + 1788, 4, 0}},
       {{J + 44, 4, (u32)-1536}},
       {{0, 1, 0}, {6, 1, 45}},
       judgement(113, 0, 0, 0x1234, 5, {1, 0, 1, 0, 0, 0}),
       148 + 7 + 0x1234,
       false},
      // The first jump of a run is judged against the 52 bytes before slot 0.
      {"first jump",
       {{R + 2350, 2, 0}, {SLOTS - 52 + 28, 4, 0x00050003u}},
       {},
       {},
       judgement(90, 0, 0, 4700, 7, {1, 0, 1, 0, 0, 0}),
       168 + 7 + 0x1234,
       false},
  };
  for (const Mark &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (const Put &p : c.rider) put(p);
    for (const Put &p : c.jump) put(p);
    const std::vector<u8> want = record(J, 52, with(base_marks(), c.marks));
    const std::vector<u8> untouched = bytes_at(S2, 16);
    const u32 v0 = run("hp_score_jump", {R, J});
    EXPECT_EQ(bytes_at(J, 52), want);
    EXPECT_EQ(bytes_at(S, 16), c.judged);
    EXPECT_EQ(bytes_at(S2, 16), untouched);
    EXPECT_EQ(v0, c.total);
    expect_writes({{J, 4, rf_rd32(J)}, {J + 4, 4, rf_rd32(J + 4)}, {J + 8, 4, rf_rd32(J + 8)},
                   {J + 12, 4, rf_rd32(J + 12)}, {J + 16, 2, rf_rd16(J + 16)}, {J + 28, 4, rf_rd32(J + 28)},
                   {J + 32, 4, rf_rd32(J + 32)}, {J + 36, 4, rf_rd32(J + 36)}, {S, 4, rf_rd32(S)},
                   {S + 4, 4, rf_rd32(S + 4)}, {S + 8, 4, rf_rd32(S + 8)}, {S + 12, 4, rf_rd32(S + 12)}});
    // Callees in order, each from the marking's 32-byte frame.
    const u32 prev = rf_rd16(R + 2350) ? SLOTS + 52 : SLOTS - 52;  // one jump back from the count
    std::vector<Want> calls = {{0x8006A030u, {J, S, prev}},
                               {0x8006A594u, {S}},
                               {0x8006A290u, {J, S, c.reduced ? 0u : 0xFFFFFFFFu}}};
    if (c.reduced) calls.push_back({0x80069738u, {J}});
    calls.push_back({0x800697C8u, {J}});
    expect_calls(calls);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, k.addr == 0x8006A594u ? RF_SP - 32 - 40 : RF_SP - 32);
  }
}

// The marking's arithmetic, one input at a time from the straight jump: the
// whole jump record afterwards.
TEST_F(HpScore, PointsOfTheMarkingByInput) {
  struct Case {
    const char *what;
    std::vector<Put> in;
    std::vector<Field> marks;
  };
  auto turns = [](s32 a, u32 score, u32 dir) {
    return std::vector<Field>{{10, 2, score}, {32, 2, (u32)a & 0xFFFF}, {7, 1, dir}, {8, 1, score ? 0xC8u : 40u}};
  };
  const std::vector<Case> cases = {
      // Percentage classes: 49 % is class 4, 50 and 54 % class 5, 55 % 6,
      // 98 % 14, 99 and 250 % 15, -5 % 0, -15 % reads before the table.
      {"49 %", {{J + 24, 4, 98}}, {{0, 1, 16}}},
      {"50 %", {{J + 24, 4, 100}}, {{0, 1, 20}}},
      {"54 %", {{J + 24, 4, 108}}, {{0, 1, 20}}},
      {"55 %", {{J + 24, 4, 110}}, {{0, 1, 24}}},
      {"98 %", {{J + 24, 4, 196}}, {{0, 1, 56}}},
      {"99 %", {{J + 24, 4, 198}}, {{0, 1, 60}}},
      {"250 %", {{J + 24, 4, 500}}, {{0, 1, 60}}},
      {"-5 %", {{J + 24, 4, (u32)-10}}, {{0, 1, 0}}},
      {"-15 %", {{J + 24, 4, (u32)-30}}, {{0, 1, 0x77}}},
      // Turn score A: the first turn scores nothing, then 100 a turn to
      // four, 50 a turn more to seven, 30 beyond; either way round.
      {"A 1", {{R + 1872, 4, 1}}, turns(1, 0, 0)},
      {"A -1", {{R + 1872, 4, (u32)-1}}, turns(-1, 0, 0)},
      {"A 2", {{R + 1872, 4, 2}}, turns(2, 100, 0)},
      {"A 5", {{R + 1872, 4, 5}}, turns(5, 400, 0)},
      {"A 6", {{R + 1872, 4, 6}}, turns(6, 450, 0)},
      {"A 8", {{R + 1872, 4, 8}}, turns(8, 550, 0)},
      {"A 9", {{R + 1872, 4, 9}}, turns(9, 580, 0)},
      {"A -9", {{R + 1872, 4, (u32)-9}}, turns(-9, 580, 30)},
      {"A -3", {{R + 1872, 4, (u32)-3}}, turns(-3, 200, 30)},
      {"A 3 sensed", {{R + 1872, 4, 3}, {J + 48, 2, 1}}, with(turns(3, 200, 30), {{2, 1, 0}})},
      // Agreement: the sense flag and the rider's agree.
      {"sensed, agreeing", {{J + 48, 2, 1}, {R + 3324, 4, 0x100}}, {{2, 1, 30}}},
      {"sensed, not agreeing", {{J + 48, 2, 1}}, {{2, 1, 0}}},
      {"not sensed, agreeing", {{R + 3324, 4, 1}}, {{2, 1, 0}}},
      // Turn count B: 400 a turn either way; alone it leaves +14 and the
      // straight bonus; with A the both-turns bonus.
      {"B -2", {{R + 1868, 4, (u32)-2}}, {{12, 2, 800}, {34, 2, 0xFFFE}}},
      {"A and B, not wound", {{R + 1868, 4, 1}, {R + 1872, 4, 1}},
       with(turns(1, 0, 0), {{12, 2, 400}, {34, 2, 1}, {14, 2, 50}, {8, 1, 40}})},
      {"A and B, wound", {{R + 1868, 4, 1}, {R + 1872, 4, 1}, {J + 36, 2, 2}},
       with(turns(1, 0, 0), {{12, 2, 400}, {34, 2, 1}, {14, 2, 100}, {8, 1, 40}})},
      {"straight bonus off", {{R + 3320, 2, 0}}, {{8, 1, 0xC8}}},
      // Landing angles fold about a half turn.
      {"angle 1024", {{J + 44, 4, 1024}}, {{6, 1, 85}}},
      {"angle 1025", {{J + 44, 4, 1025}}, {{6, 1, 75}}},
      {"angle 2048", {{J + 44, 4, 2048}}, {{6, 1, 5}}},
      {"angle -2048", {{J + 44, 4, (u32)-2048}}, {{6, 1, 5}}},
      // The first trick falls back to +3302 when +3304 is 0; a second-trick
      // value of 7 gives 10, 9 gives 13.
      {"first at +3302", {{R + 3304, 2, 0}, {R + 3302, 2, 101}}, {{4, 1, 12}, {28, 2, 1}}},
      {"second worth 7", {{TRICKS + 20, 4, 7}}, {{5, 1, 10}}},
      {"second worth 9", {{TRICKS + 20, 4, 9}}, {{5, 1, 13}}},
      {"second at +3308", {{R + 3308, 2, 112}}, {{5, 1, 51}, {30, 2, 12}}},
      {"no hold without a first trick value", {{TRICKS + 12, 4, 0x100}}, {{4, 1, 0}, {3, 1, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (const Put &p : c.in) put(p);
    const std::vector<u8> want = record(J, 52, with(base_marks(), c.marks));
    run("hp_score_jump", {R, J});
    EXPECT_EQ(bytes_at(J, 52), want);
  }
}

// Judging alone: the class of the jump, its points, the flag of the class
// the previous jump shares, and a fifth off for repeated tricks.
TEST_F(HpScore, JudgingByClass) {
  constexpr u32 P = 0x80121000u;
  struct Case {
    s16 e, g, l, o;
    u32 tricks, prev_tricks;
    std::vector<u8> want;
  };
  // The jump's bytes +1 to +8: 1 to 8; +14: 9.
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 0xFFFF0001u, 0, judgement(1 + 3 + 4 + 5 + 8, 0, 0, 0, 0, {1, 0, 1, 0, 0, 0})},
      {0, 0, 5, 0, 0xFFFF0001u, 0, judgement(21, 0, 0, 0, 0, {1, 0, 0, 0, 0, 0})},
      {10, 0, 5, 0, 0xFFFF0001u, 0, judgement(0, 10 + 7 + 1 + 2 + 4 + 5 + 3, 9, 0, 0, {0, 1, 0, 1, 0, 0})},
      {10, 0, 5, 6, 0xFFFF0001u, 0, judgement(0, 32, 9, 0, 0, {0, 1, 0, 0, 0, 0})},
      {0, 20, 0, 6, 0xFFFF0001u, 0, judgement(0, 22, 29, 0, 0, {0, 1, 0, 0, 1, 0})},
      {0, 20, 5, 6, 0xFFFF0001u, 0, judgement(0, 22, 29, 0, 0, {0, 1, 0, 0, 0, 0})},
      {10, 20, 5, 6, 0xFFFF0001u, 0, judgement(0, 32, 29, 0, 0, {0, 1, 0, 0, 0, 1})},
      {10, 20, 0, 6, 0xFFFF0001u, 0, judgement(0, 32, 29, 0, 0, {0, 1, 0, 0, 0, 0})},
      // Same indices: 21 becomes 16; 32 and 29 become 25 and 23; sums of
      // -7 and -2 become -5 and -1.
      {0, 0, 0, 0, 0x00020001u, 0x00020001u, judgement(16, 0, 0, 0, 0, {1, 0, 1, 0, 0, 0})},
      {10, 20, 5, 6, 0x00020001u, 0x00020001u, judgement(0, 25, 23, 0, 0, {0, 1, 0, 0, 0, 1})},
      {-29, 0, 0, 0, 0x00020001u, 0x00020001u, judgement(0, -5, -1, 0, 0, {0, 1, 0, 0, 0, 0})},
      // Only the first index the same, or the first one none: no reduction.
      {0, 0, 0, 0, 0x00020001u, 0x00030001u, judgement(21, 0, 0, 0, 0, {1, 0, 1, 0, 0, 0})},
      {0, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, judgement(21, 0, 0, 0, 0, {1, 0, 1, 0, 0, 0})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.e << " " << c.g << " " << c.l << " " << c.o << " " << std::hex << c.tricks);
    SetUp();
    for (u32 i = 1; i <= 8; i++) rf_wr8(J + i, (u8)i);
    rf_wr16(J + 10, (u16)c.e);
    rf_wr16(J + 12, (u16)c.g);
    rf_wr16(J + 14, (u16)(c.e == -29 ? -2 : 9));
    rf_wr32(J + 28, c.tricks);
    rf_wr16(P + 10, (u16)c.l);
    rf_wr16(P + 12, (u16)c.o);
    rf_wr32(P + 28, c.prev_tricks);
    const std::vector<u8> jump = bytes_at(J, 52);
    run("hp_score_tally", {J, S, P});
    EXPECT_EQ(bytes_at(S, 16), c.want);
    expect_writes({{S, 4, rf_rd32(S)}, {S + 4, 4, rf_rd32(S + 4)}, {S + 8, 4, rf_rd32(S + 8)}, {S + 12, 4, rf_rd32(S + 12)}});
    EXPECT_EQ(bytes_at(J, 52), jump);
    expect_calls({{0x8006A594u, {S}}});
  }
}

// The rating: the angle factor (10 when marked down or past every row), the
// points factor (6 past every row), their product in tenths held to 0..100.
TEST_F(HpScore, RatingAndDistance) {
  struct Case {
    s32 mode, angle;
    s16 turn_a;
    s32 first_angle_factor;
    s16 distance;
    s16 rating;
  };
  // Points: 1 + 2 + 3 + turn A + 0 + 0. The distance field holds 0x0EEE
  // before; the jump's +16 is 0x1000 and its +0 is 0x20.
  const std::vector<Case> cases = {
      {-1, 50, 0, 10, 0x1020, 4},       // 6 points: 4 x 10
      {-1, 300, 200, 10, 0x1020, 10},   // 206: 12 x 9 = 108
      {0, 300, 200, 10, 0x0EEE, 12},    // marked down: 12 x 10
      {1, 300, 200, 10, 0x0EEE, 10},    // another mode: rated as -1, distance left
      {-1, 2000, 600, 10, 0x1020, 15},  // 2000 folds to 48: 15 x 10
      {-1, 1100, 890, 10, 0x1020, 7},   // folds to 948: 15 x 5 = 75 / 10
      {-1, 1024, 901, 10, 0x1020, 6},   // past every row: 6 x 10
      {-1, 50, 0, -3, 0x1020, 0},       // a negative product: 0
      {-1, 50, 0, 300, 0x1020, 100},    // 4 x 300 / 10: held at 100
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.angle << " " << c.turn_a);
    SetUp();
    rf_wr32(ANGLE_F + 4, (u32)c.first_angle_factor);
    rf_wr32(ANGLE_F + 16 * 4, 1000);
    for (u32 i = 0; i < 52; i++) rf_wr8(J + i, 0);
    rf_wr8(J + 0, 0x20);
    rf_wr8(J + 3, 3);
    rf_wr8(J + 4, 1);
    rf_wr8(J + 5, 2);
    rf_wr8(J + 8, 50);  // not a point of the rating
    rf_wr16(J + 10, (u16)c.turn_a);
    rf_wr16(J + 16, 0x1000);
    rf_wr32(J + 44, (u32)c.angle);
    for (u32 i = 0; i < 16; i++) rf_wr8(S + i, 0);
    rf_wr16(S + 6, 0x0EEE);
    run("hp_score_rate", {J, S, (u32)c.mode});
    EXPECT_EQ(bytes_at(S, 16), judgement(0, 0, 0, c.distance, c.rating, {0, 0, 0, 0, 0, 0}));
    expect_writes({{S + 4, 4, rf_rd32(S + 4)}, {S + 8, 2, rf_rd16(S + 8)}});
    EXPECT_TRUE(rf_calls.empty());
  }
}

// The total counts bytes +0 to +7, the three scores signed and the distance
// unsigned; not the straight bonus at +8.
TEST_F(HpScore, TotalOfAJump) {
  for (u32 i = 0; i < 52; i++) rf_wr8(J + i, 0x5A);
  for (u32 i = 0; i < 8; i++) rf_wr8(J + i, (u8)(i + 1));
  rf_wr16(J + 10, 100);
  rf_wr16(J + 12, 0);
  rf_wr16(J + 14, 0);
  rf_wr16(J + 16, 0xFFFF);
  EXPECT_EQ(run("hp_checksum", {J}), 65671u);
  rf_wr16(J + 12, (u16)-300);
  rf_wr8(J + 7, 200);
  EXPECT_EQ(run("hp_checksum", {J}), 65671u - 300 + 192);
  expect_writes({});
}

// A new run clears both judgements and the judging word; a restart only
// the run's word. Clears go through the clearing routine, in order.
TEST_F(HpScore, RunResetClearsAllOnlyForANewRun) {
  for (u32 full : {0u, 1u}) {
    SCOPED_TRACE(full);
    SetUp();
    rf_wr16(0x8009AC48u, 0x1234);
    rf_wr16(0x8009BFECu, 0x4321);
    run("hp_run_reset", {full ? 0u : 7u});
    std::vector<Put> want = {{0x8009BFECu, 2, 0}};
    if (full) {
      want.push_back({0x8009AC48u, 2, 0});
      for (u32 o = 0; o < 16; o += 4) want.push_back({S + o, 4, 0}), want.push_back({S2 + o, 4, 0});
      expect_calls({{0x8006A594u, {S}}, {0x8006A594u, {S2}}});
      for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 24);
    } else {
      want.push_back({0x8009AC48u, 2, 0x1234});
      want.push_back({S, 4, 0xEEEEEEEEu});
      want.push_back({S2, 4, 0xDDDDDDDDu});
      EXPECT_TRUE(rf_calls.empty());
    }
    expect_writes(want);
  }
}

// ---- Score boxes ------------------------------------------------------------------

constexpr u32 E = 0x80130000u;  // the ordering-table entry
constexpr u32 PK = 0x80170000u;  // the free packets
constexpr u32 CLUT = 0x7A31u;

// A sprite as the packets hold it: texture u, v (the low bytes), x, y,
// width, height.
struct Spr {
  s32 u, v, x, y, w, h;
};
// The packets of a run of sprites from PK on, each linked in front of the
// one before, the first in front of what the entry held.
std::vector<PacketWords> sprites(u32 entry_before, const std::vector<Spr> &s) {
  std::vector<PacketWords> out;
  u32 next = entry_before & 0xFFFFFFu;
  for (size_t i = 0; i < s.size(); i++) {
    const u32 p = PK + 20 * (u32)i;
    const Spr &k = s[i];
    out.push_back({p,
                   {0x04000000u | next, 0x64808080u, (u32)k.y << 16 | ((u32)k.x & 0xFFFF),
                    CLUT << 16 | ((u32)k.v & 0xFF) << 8 | ((u32)k.u & 0xFF), (u32)k.h << 16 | ((u32)k.w & 0xFFFF)}});
    next = p & 0xFFFFFFu;
  }
  return out;
}

class HpBoxes : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    rf_mock(0x80028BDCu, {CLUT});
    rf_mock_readable(0x800874A4u, "hp_digit_sprt");
    packets_fill(PK, PK + 200);
    rf_wr32(E, 0x00F0E0D0u);
    rf_trace_begin();
  }
  // Every packet word, the entry pointing at the last, nothing written but
  // the packets, the entry and the frames below sp; v0 after the last.
  void expect_drawn(u32 v0, const std::vector<Spr> &want, const std::string &what) {
    rf_trace_end();
    expect_packets(sprites(0x00F0E0D0u, want), rf_trace, {{E, E + 4}, {RF_SP - 0x400, RF_SP}}, what);
    EXPECT_EQ(rf_rd32(E), (PK + 20 * ((u32)want.size() - 1)) & 0xFFFFFFu) << what;
    EXPECT_EQ(v0, PK + 20 * (u32)want.size()) << what;
    for (const RfCall &k : rf_calls) {
      if (k.addr == 0x80028BDCu) {
        EXPECT_TRUE(k.a[0] == 768 && k.a[1] == 466) << what;
      }
    }
  }
};

// A box: the label of its number, the value in small digits from x + 136 on
// (the hundreds' place empty below 100 either way), the unit after it.
TEST_F(HpBoxes, ScoreBoxDrawsLabelValueAndUnit) {
  struct Case {
    u32 box;
    s32 value, x, y;
    std::vector<Spr> want;
  };
  auto small = [](s32 d, s32 x, s32 y) { return Spr{168 + 8 * d, 12, x, y, 8, 12}; };
  const std::vector<Case> cases = {
      {0, 123, 20, 30,
       {{88, 48, -140, -90, 136, 12}, small(1, -4, -90), small(2, 4, -90), small(10, 12, -90), small(3, 20, -90),
        {176, 40, 28, -86, 24, 8}}},
      {1, 7, 0, 0, {{128, 0, -160, -120, 64, 12}, small(0, -16, -120), small(10, -8, -120), small(7, 0, -120), {176, 40, 8, -116, 24, 8}}},
      {2, 99, 0, 0, {{192, 0, -160, -120, 56, 12}, small(9, -16, -120), small(10, -8, -120), small(9, 0, -120), {176, 40, 8, -116, 24, 8}}},
      {3, -100, 0, 0,
       {{0, 12, -160, -120, 64, 12}, small(-1, -24, -120), small(0, -16, -120), small(10, -8, -120), small(0, 0, -120),
        {176, 40, 8, -116, 24, 8}}},
      {4, -5, 10, 5, {{64, 12, -150, -115, 104, 12}, small(0, -6, -115), small(10, 2, -115), small(-5, 10, -115), {176, 40, 18, -111, 24, 8}}},
      // Nothing clamped: 1234 tenths give a first digit of 12.
      {0, 1234, 0, 0,
       {{88, 48, -160, -120, 136, 12}, small(12, -24, -120), small(3, -16, -120), small(10, -8, -120), small(4, 0, -120),
        {176, 40, 8, -116, 24, 8}}},
      // The value is the argument's low half; the box number's too.
      {0x10001, 0x10000 + 100, 0, 0,
       {{128, 0, -160, -120, 64, 12}, small(1, -24, -120), small(0, -16, -120), small(10, -8, -120), small(0, 0, -120),
        {176, 40, 8, -116, 24, 8}}},
      // A box the game has no label for: an empty one, the rest drawn.
      {5, 0, 0, 0, {{0, 0, -160, -120, 0, 12}, small(0, -16, -120), small(10, -8, -120), small(0, 0, -120), {176, 40, 8, -116, 24, 8}}},
  };
  for (const Case &c : cases) {
    const std::string what = "box " + std::to_string(c.box) + " value " + std::to_string(c.value);
    SCOPED_TRACE(what);
    SetUp();
    rf_args({E, PK, c.box, (u32)c.value, (u32)c.x, (u32)c.y});
    const u32 v0 = rf_call("hp_draw_score_box");
    expect_drawn(v0, c.want, what);
    // The digits through the game's digit routine from the box's frame:
    // entry, packet, digit, x; y and the small size on the stack.
    std::vector<Want> digits;
    for (size_t i = 1; i + 1 < c.want.size(); i++)
      digits.push_back({0x800874A4u, {E, PK + 20 * (u32)i, (u32)((c.want[i].u - 168) / 8), (u32)(c.want[i].x + 160),
                                      (u32)(c.want[i].y + 120), 0}});
    // The palette asked from the box's frame, or from the digit's below it.
    std::vector<RfCall> got;
    for (size_t i = 0; i < rf_calls.size(); i++) {
      const RfCall &k = rf_calls[i];
      if (k.addr == 0x800874A4u) got.push_back(k);
      const bool in_digit = k.addr == 0x80028BDCu && i > 0 && rf_calls[i - 1].addr == 0x800874A4u;
      EXPECT_EQ(k.sp, in_digit ? RF_SP - 128 - 80 : RF_SP - 128) << i;
    }
    EXPECT_EQ(rf_calls.size(), 2 * c.want.size() - 2);
    expect_calls(got, digits);
  }
}

// The total: its label, the value in large digits from x + 64 on a line
// higher, the unit.
TEST_F(HpBoxes, TotalBoxDrawsLargeDigits) {
  struct Case {
    s32 value, x, y;
    std::vector<Spr> want;
  };
  auto large = [](s32 d, s32 x, s32 y) { return Spr{16 * d, 24, x, y, 16, 24}; };
  const std::vector<Case> cases = {
      {5, 100, 200, {{208, 24, -60, 80, 40, 12}, large(0, 20, 68), large(10, 36, 68), large(5, 52, 68), {176, 24, 84, 76, 32, 16}}},
      {123, 0, 0,
       {{208, 24, -160, -120, 40, 12}, large(1, -96, -132), large(2, -80, -132), large(10, -64, -132), large(3, -48, -132),
        {176, 24, -16, -124, 32, 16}}},
      {-57, 0, 0, {{208, 24, -160, -120, 40, 12}, large(-5, -80, -132), large(10, -64, -132), large(-7, -48, -132), {176, 24, -16, -124, 32, 16}}},
  };
  for (const Case &c : cases) {
    const std::string what = "total " + std::to_string(c.value);
    SCOPED_TRACE(what);
    SetUp();
    rf_args({E, PK, (u32)c.value, (u32)c.x, (u32)c.y});
    const u32 v0 = rf_call("hp_draw_score_total");
    expect_drawn(v0, c.want, what);
    for (const RfCall &k : rf_calls)
      if (k.addr == 0x800874A4u) {
        EXPECT_EQ(k.sp, RF_SP - 64);
        EXPECT_EQ(k.stack[0], (u32)(c.y - 12));
        EXPECT_NE(k.stack[1] & 0xFFFF, 0u);
      }
  }
}

// One digit: large or small by the low half of the sixth argument; 10 is
// the point; a negative digit moves u back, kept to its byte.
TEST_F(HpBoxes, DigitBySizeFlag) {
  struct Case {
    s32 digit;
    u32 size;
    Spr want;
  } cases[] = {
      {10, 1, {160, 24, -110, -60, 16, 24}}, {10, 0x30000, {248, 12, -110, -60, 8, 12}},
      {7, 0x10000, {224, 12, -110, -60, 8, 12}}, {-1, 0, {160, 12, -110, -60, 8, 12}},
      {-1, 2, {-16, 24, -110, -60, 16, 24}},  {0x10003, 0xFFFF, {48, 24, -110, -60, 16, 24}},
  };
  for (const Case &c : cases) {
    const std::string what = std::to_string(c.digit) + " size " + std::to_string(c.size);
    SCOPED_TRACE(what);
    SetUp();
    rf_args({E, PK, (u32)c.digit, 50, 60, c.size});
    const u32 v0 = rf_call("hp_digit_sprt");
    expect_drawn(v0, {c.want}, what);
    ASSERT_EQ(rf_calls.size(), 1u);
    EXPECT_EQ(rf_calls[0].sp, RF_SP - 80);
  }
}

// ---- Seconds, race HUD and banners -------------------------------------------------

constexpr u32 H = 0x80140000u, OT = 0x80150000u, T = 0x80141000u, SL = 0x80142000u;

// HP's seconds show three digits, at most 999, ten pixels left of FREE's
// two.
TEST_F(HpBoxes, SecondsShowThreeDigits) {
  struct Case {
    const char *fn;
    u32 ms, shown;
    s32 x;
    u32 digits;
  } cases[] = {
      {"hp_drawSeconds", 61500, 61, 20, 3},      {"hp_drawSeconds", 2000000, 999, 20, 3},
      {"hp_drawSeconds", 999999, 999, 20, 3},    {"hp_drawSeconds", 0xFFFFFFFFu, 999, 20, 3},
      {"free_drawSeconds", 2000000, 99, 30, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fn) + " " + std::to_string(c.ms));
    SetUp();
    const u32 number = c.digits == 3 ? 0x80076B44u : 0x80077A00u;
    rf_mock(number);
    rf_wr32(H + 4, OT);
    run(c.fn, {H, c.ms, 30, 40});
    std::vector<RfCall> got;
    for (const RfCall &k : rf_calls)
      if (k.addr == number) got.push_back(k);
    expect_calls(got, {{number, {OT + 12, c.shown, (u32)c.x, (u32)(40 - 120), c.digits}}});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].sp, RF_SP - 32);
    expect_writes({});
  }
}

// The panel: a score for modes 2 to 4, nothing for -1, 1 and 5, times and
// the jump sum at fixed places otherwise; never the results part.
TEST_F(HpBoxes, RaceHudPanelByMode) {
  struct Case {
    s32 mode, count, n;
    std::vector<Want> calls;
  };
  constexpr u32 HANDLE = 0x80160000u, TEXT = 0x8009AC98u;
  const u32 x = 30, y = 50, any = ANY;
  const std::vector<Case> cases = {
      {-1, 3, 3, {}},
      {1, 3, 3, {}},
      {5, 3, 3, {}},
      {2, 3, 3, {{0x80077BF8u, {H, x - 160, y - 47, 555, 0xFFFFFFFFu}}, {0x80075F20u, {H, x - 152, y - 60, 2}}}},
      {3, 3, 2, {{0x80077BF8u, {H, x - 160, y - 47, 33, 0xFFFFFFFFu}}, {0x80075F20u, {H, x - 152, y - 60, 3}}}},
      {3, 3, 0, {{0x80077BF8u, {H, x - 160, y - 47, 0, 0xFFFFFFFFu}}, {0x80075F20u, {H, x - 152, y - 60, 3}}}},
      {3, 3, -2, {{0x80077BF8u, {H, x - 160, y - 47, 0, 0xFFFFFFFFu}}, {0x80075F20u, {H, x - 152, y - 60, 3}}}},
      {4, 2, 3,
       {{0x8005F4DCu, {4, 66, 8000, 555}},
        {0x80077BF8u, {H, x - 160, y - 47, 777, 0xFFFFFFFFu}},
        {0x80075F20u, {H, x - 152, y - 60, 4}}}},
      {0, 1, 1,
       {{0x80077308u, {H, x - 118, y - 100, 3000}},
        {0x80077A88u, {H, (u32)-124, (u32)-87, 3000}},
        {0x8008F9F8u, {OT + 12, HANDLE, TEXT, (u32)-124, (u32)-78, 0}},
        {0x8008F9F8u, {OT + 12, HANDLE, TEXT, (u32)-124, (u32)-69, 0}},
        {0x80077BF8u, {H, (u32)-152, (u32)-47, 11, 0}},
        {0x80075F20u, {H, (u32)-152, (u32)-47, 0}}}},
      {6, 5, 3,
       {{0x80077308u, {H, x - 118, y - 100, 15000}},
        {0x80077A88u, {H, (u32)-124, (u32)-87, 3000}},
        {0x80077A88u, {H, (u32)-124, (u32)-78, 5000}},
        {0x80077A88u, {H, (u32)-124, (u32)-69, 7000}},
        {0x80077BF8u, {H, (u32)-152, (u32)-47, 66, 0, any}},
        {0x80075F20u, {H, (u32)-152, (u32)-47, 6}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " count " << c.count << " n " << c.n);
    SetUp();
    // Besides the panel's routines, HP's copies of the engine's results
    // part, which a call would show.
    for (u32 a : {0x8005F4DCu, 0x80077BF8u, 0x80075F20u, 0x80077308u, 0x80077A88u, 0x8008F9F8u, 0x80078014u, 0x800761B8u})
      rf_mock(a, {a == 0x8005F4DCu ? 777u : 0u});
    rf_wr32(H + 4, OT);
    rf_wr32(0x8009BE68u, HANDLE);
    rf_wr32(0x8009BE9Cu, 0x80143000u);
    rf_wr16(0x80143000u + 20, 4);
    const u32 times[5] = {1000, 4000, 9000, 16000, 99999};
    for (u32 i = 0; i < 5; i++) rf_wr32(T + 4 * i, times[i]);
    for (u32 i = 0; i < 3; i++) rf_wr32(SL + 52 * i + 20, 11 * (i + 1));
    run("hp_drawRaceHud", {H, T, (u32)c.count, SL, (u32)c.n, x, y, (u32)c.mode, 555});
    expect_calls(c.calls);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 96);
    expect_writes({});
  }
}

// The two banner wrappers: HP's copy of the engine's banner routine and of
// FREE's, each given the HUD's entry and the primitive pointer, which takes
// their result.
TEST_F(HpBoxes, BannerWrappersCallTheirOwnBannerRoutine) {
  for (auto [name, banner] : {std::pair{"hp_sort_start_banner", 0x8007A814u}, std::pair{"hp_sort_banner", 0x8007AF4Cu}}) {
    SCOPED_TRACE(name);
    SetUp();
    rf_mock(banner, {0x80180040u});
    rf_wr32(H + 4, OT);
    rf_wr32(0x80058E0Cu, 0x80180000u);
    const u32 v0 = run(name, {H, 0x801A0000u, 5});
    expect_calls({{banner, {OT + 12, 0x80180000u, 0x801A0000u, 5}}});
    ASSERT_EQ(rf_calls.size(), 1u);
    EXPECT_EQ(rf_calls[0].sp, RF_SP - 24);
    EXPECT_EQ(v0, 0x80180040u);
    expect_writes({{0x80058E0Cu, 4, 0x80180040u}});
  }
}

}  // namespace
