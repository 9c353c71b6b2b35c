// Jump scoring and the run record: the score of landed jumps (speed class,
// stance and spin direction, tricks, bonus, crash penalty), the total, the
// clearing of a jump record, the run record's set-up with a saved image, and
// the jump's display text; every routine also runs through the rig.
#include <cmath>
#include <cstring>
#include <string>

#include "race_diff.h"
#include "readable/race/record.h"

namespace {

using namespace racetest;

// Address of the rider record in the emulated RAM. The tests lay their inputs at offsets from it
// and hand it to the routines as an argument.
constexpr u32 R = 0x80100000u;
constexpr u32 J = 0x80150000u;  // a jump record outside the rider

// Gives the floor of the square root. A double holds 53 bits, so the estimate for a large n can be
// slightly off either way; the two loops bring it to the x for which x * x <= n < (x + 1) * (x +
// 1).
u32 isqrt(u64 n) {
  u64 x = (u64)std::sqrt((double)n);
  while (x * x > n) x--;
  while ((x + 1) * (x + 1) <= n) x++;
  return (u32)x;
}

// The game's tables, from formulas: speed scores 0x0100 + 10 x class,
// landing scores 0x0280 + 5 i, trick values 7 (i + 1) (the entry after
// the thirteenth is the speed table's first word); the rider's
// combination entries carry the trick numbers of the combination table.
void score_tables(RaceState &st) {
  // A speed score ends up in a byte, so just the low half of the entry counts: class 10 holds
  // 0x0164 and scores 100, class 0 holds 0x0100 and scores 0.
  for (u32 i = 0; i < 16; i++) st.w16(g::speed_scores + 2 * i, (u16)(0x0100 + 10 * i));
  // Nine entries, 0 to 8, whose low bytes run from 128 to 168 in steps of 5. Entry 8 is reached
  // just by a landing exactly 1024 off the travel.
  for (u32 i = 0; i < 9; i++) st.w16(g::landing_scores + 2 * i, (u16)(0x0280 + 5 * i));
  // Entry 13 is deliberately not written. A read there gets the speed scores 0x0100 and 0x010A as
  // one little-endian word, 0x010A0100, and the cases with unknown tricks rest on that value.
  for (u32 i = 0; i < 13; i++) st.w32(g::trick_values + 4 * i, 7 * (i + 1));
  // These numbers let a trick number be turned into its table index: trick 25 is found at index 2
  // and is worth 7 x 3 = 21, trick 33 at index 10 and is worth 77.
  for (u32 i = 0; i < 13; i++) st.w16(R + rr::COMBOS + 6 + 72 * i, (u16)COMBOS[i][0]);
}

// Answers the calls that jump scoring makes. The library results go into register 2, which is v0,
// where the MIPS caller looks for them.
RaceMocks score_mocks() {
  return {{mainx::ratan2, {}, [](const RfCall &c) {
             // A full turn is 4096 units, and both arguments must be read as signed to get the
             // right quadrant.
             double a = std::atan2((double)(s32)c.a[0], (double)(s32)c.a[1]) * 4096.0 / (2 * M_PI);
             zel_mach->cpu.r[2] = (u32)(s32)std::lround(a);
           }},
          {mainx::SquareRoot0, {}, [](const RfCall &c) { zel_mach->cpu.r[2] = isqrt(c.a[0]); }},
          // The total and the penalty are the game's own routines: their readable versions.
          {fn::checksum, {}, RACE_ENGINE_MOCK(eng_checksum)},
          {fn::crash_penalty, {}, RACE_ENGINE_MOCK(eng_crash_penalty)}};
}

// One landed jump: what is laid in the rider and jump records, then what the jump record must hold
// afterwards. In a trick slot -1 means no trick.
struct ScoreCase {
  const char *what;
  s32 spin_input;     // +1864: the landing angle counts
  s16 heading;
  s32 travel_x, travel_z;
  s16 t0, l0, t1, l1; // tricks and linked tricks of slots 0 and 1
  s32 hold;           // +1880
  u8 stance;          // J+1
  // Each half turn of spin is worth 50 and each flip 200, whatever the sign: -3 spins give 150 and
  // 2 flips give 400.
  s32 spins, flips;   // +1872, +1868
  // Any nonzero winding raises the bonus for spins and flips together from 50 to 100. Flips
  // without spins earn no bonus even when wound.
  s16 wound;          // J+36
  s32 speed, stat;    // J+24, +1788
  s32 crash;
  // Expected bytes 0..6, s16 +10, +12, +14, +16, combos, total.
  u8 b[7];
  // c0 and c1 are indices into the combination table, not trick numbers. They are -1 for an empty
  // slot, for a trick the table lacks, and after a crash.
  s16 spin_pts, flip_pts, bonus, dist, c0, c1;
  u32 total;
};

// The landing cases trace one rule: wrap the difference to a signed 12-bit angle, take its size,
// fold anything above 1024 back from 2048, and divide by 128. So 3000 becomes -1096, then 2048 -
// 1096 = 952, which is entry 7 and scores 128 + 35 = 163.
TEST(RaceJumpScore, ScoresOfLandedJumps) {
  // In the first case the bytes add up to 461, and 150 + 400 + 100 + 19 brings the total to 1130.
  // The second trick counts one and a half times: 77 + 38 = 115. The same jump crashed keeps the
  // speed score 100 and the first trick's 21, and a third of the turns, 50 and 133; with the
  // distance 19 that makes 323.
  const ScoreCase cases[] = {
      {"spins, flips, wound, two tricks, reversed stance", 1, 0, 0, 1000, 25, 0, 0, 33, 7, 40, -3, 2, -1, 1500, 2000, 0,
       {100, 40, 30, 27, 21, 115, 0x80}, 150, 400, 100, 19, 2, 10, 1130},
      {"the same crashed: a third, second trick lost", 1, 0, 0, 1000, 25, 0, 0, 33, 7, 40, -3, 2, -1, 1500, 2000, 1,
       {100, 0, 0, 0, 21, 0, 0}, 50, 133, 0, 19, -1, -1, 323},
      {"crashed with one trick: the first goes", 0, 0, 0, 1000, 25, 0, -1, -1, 7, 0, 0, 0, 0, 1500, 2000, 1,
       {100, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 19, -1, -1, 119},
      {"spins and flips without winding: 50", 0, 0, 0, 1000, -1, 0, -1, -1, 7, 0, 4, -1, 0, 1980, 2000, 0,
       {150, 0, 30, 0, 0, 0, 0}, 200, 200, 50, 19, -1, -1, 649},
      {"positive spins in the usual stance: 30; half speed class 5", 0, 0, 0, 1000, -1, 0, -1, -1, 7, 0, 2, 0, 0, 1000,
       2000, 0, {50, 0, 30, 0, 0, 0, 0}, 100, 0, 0, 19, -1, -1, 199},
      {"49 %: class 4; negative spins in the usual stance: 0", 0, 0, 0, 1000, -1, 0, -1, -1, 7, 0, -2, 0, 0, 980, 2000,
       0, {40, 0, 0, 0, 0, 0, 0}, 100, 0, 0, 19, -1, -1, 159},
      {"statistic 0: class 0; an unknown trick reads entry 13, speed score 0's low byte", 0, 0, 0, 1000, 99, 0, -1, -1,
       7, 0, 0, 0, 0, 1000, 0, 0, {0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 19, -1, -1, 19},
      {"unknown second trick: entry 13 x 1.5", 0, 0, 0, 1000, 25, 0, 99, 0, 7, 0, 0, 0, 0, 1000, 0, 0,
       {0, 0, 0, 27, 21, (u8)(0x010A0100 + 0x010A0100 / 2), 0}, 0, 0, 0, 19, 2, -1,
       19 + 27 + 21 + (u8)(0x010A0100 + 0x010A0100 / 2)},
      {"landing 1024 off the travel: the last landing entry", 1, 1024, 0, 1000, -1, 0, -1, -1, 7, 0, 0, 0, 0, 0, 2000, 0,
       {0, 0, 0, 0, 0, 0, 0x80 + 40}, 0, 0, 0, 19, -1, -1, 168 + 19},
      {"landing 895 off: entry 6", 1, 895, 0, 1000, -1, 0, -1, -1, 7, 0, 0, 0, 0, 0, 2000, 0,
       {0, 0, 0, 0, 0, 0, 0x80 + 30}, 0, 0, 0, 19, -1, -1, 158 + 19},
      {"landing 896 off: entry 7", 1, 896, 0, 1000, -1, 0, -1, -1, 7, 0, 0, 0, 0, 0, 2000, 0,
       {0, 0, 0, 0, 0, 0, 0x80 + 35}, 0, 0, 0, 19, -1, -1, 163 + 19},
      {"landing 1023 off: entry 7", 1, 1023, 0, 1000, -1, 0, -1, -1, 7, 0, 0, 0, 0, 0, 2000, 0,
       {0, 0, 0, 0, 0, 0, 0x80 + 35}, 0, 0, 0, 19, -1, -1, 163 + 19},
      {"landing 1025 off folds to 1023", 1, 1025, 0, 1000, -1, 0, -1, -1, 7, 0, 0, 0, 0, 0, 2000, 0,
       {0, 0, 0, 0, 0, 0, 0x80 + 35}, 0, 0, 0, 19, -1, -1, 163 + 19},
      {"landing -1152 off folds to 896", 1, -1152, 0, 1000, -1, 0, -1, -1, 7, 0, 0, 0, 0, 0, 2000, 0,
       {0, 0, 0, 0, 0, 0, 0x80 + 35}, 0, 0, 0, 19, -1, -1, 163 + 19},
      {"landing 3000 off wraps to -1096, folds to 952", 1, 3000, 0, 1000, -1, 0, -1, -1, 7, 0, 0, 0, 0, 0, 2000, 0,
       {0, 0, 0, 0, 0, 0, 0x80 + 35}, 0, 0, 0, 19, -1, -1, 163 + 19},
      {"landing 2047 off folds to 1", 1, 2047, 0, 1000, -1, 0, -1, -1, 7, 0, 0, 0, 0, 0, 2000, 0,
       {0, 0, 0, 0, 0, 0, 0x80}, 0, 0, 0, 19, -1, -1, 128 + 19},
      {"flips alone, wound: no bonus", 0, 0, 0, 1000, -1, 0, -1, -1, 7, 0, 0, 3, 1, 0, 2000, 0,
       {0, 0, 0, 0, 0, 0, 0}, 0, 600, 0, 19, -1, -1, 619},
      {"negative speed: class 0, never before the table", 0, 0, 0, 1000, -1, 0, -1, -1, 7, 0, 0, 0, 0, -5000, 2000, 0,
       {0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 19, -1, -1, 19},
  };
  // Each case builds its own state, so no field of an earlier jump can leak into a later one.
  for (const ScoreCase &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    score_tables(st);
    // With 0 here the landing score stays 0 whatever the heading, which keeps the landing out of
    // the cases that test something else.
    st.w32(R + rr::SPINS, c.spin_input);
    st.w16(R + rr::HEADING, (u16)c.heading);
    // Travel runs along +z in these cases, which counts as direction 0, so the heading alone is
    // the landing's difference.
    st.w32(R + rr::VEL, c.travel_x);
    st.w32(R + rr::VEL + 8, c.travel_z);
    st.w16(R + rr::TRICK_SLOTS, (u16)c.t0);
    st.w16(R + rr::TRICK_SLOTS + 2, (u16)c.l0);
    st.w16(R + rr::TRICK_SLOTS + 4, (u16)c.t1);
    st.w16(R + rr::TRICK_SLOTS + 6, (u16)c.l1);
    st.w32(R + rr::TRICK_HOLD, c.hold);
    st.w32(R + rr::JUMP_SPINS, c.spins);
    st.w32(R + rr::JUMP_FLIPS, c.flips);
    // The speed is rated as a percentage of this value: 1500 of 2000 is 75 % and gives class 10,
    // 1000 gives class 5 and 980 class 4. A limit of 0 must give class 0 without a division.
    st.w32(R + rr::SPEED_LIMIT, c.stat);
    st.w32(R + rr::CRASH_KIND, c.crash);
    // Landed 4,864 (19 x 256) from the take-off point.
    st.w32(R + rr::SNAP_BUILD + cr::X, 1000 + 4864);
    // Same z as the take-off, so the whole distance lies along x and the square root is exact.
    st.w32(R + rr::SNAP_BUILD + cr::Z, (u32)-500);
    st.w32(J + js::X, 1000);
    st.w32(J + js::Z, (u32)-500);
    st.w8(J + js::STANCE, c.stance);
    st.w16(J + js::WOUND, (u16)c.wound);
    st.w32(J + js::SPEED, c.speed);
    // Here v0 is the jump's total, the same sum that the checksum routine returns.
    RaceRun run = race_diff<TestMapRows>(eng_jump_score<Sbc1>, eng_jump_score<TestOv>, st, score_mocks(), {R, J});
    EXPECT_EQ(run.v0, c.total);
    // The checks below read the machine's memory, so the Sbc1 instance runs once more by itself to
    // leave its own results there.
    race_run<Sbc1Map>(eng_jump_score<Sbc1>, st, score_mocks(), {R, J});
    // The seven score bytes are, in order: speed, stance, spin direction, the two-trick score,
    // first trick, second trick and landing.
    for (u32 i = 0; i < 7; i++) EXPECT_EQ(rf_rd8(J + i), c.b[i]) << "byte " << i;
    EXPECT_EQ((s16)rf_rd16(J + js::SPIN_PTS), c.spin_pts);
    EXPECT_EQ((s16)rf_rd16(J + js::FLIP_PTS), c.flip_pts);
    EXPECT_EQ((s16)rf_rd16(J + js::BONUS), c.bonus);
    EXPECT_EQ((s16)rf_rd16(J + js::DIST), c.dist);
    EXPECT_EQ((s16)rf_rd16(J + js::COMBO1), c.c0);
    EXPECT_EQ((s16)rf_rd16(J + js::COMBO2), c.c1);
  }
}

TEST(RaceJumpScore, SpeedClasses) {
  // The class stays within 0 to 15: 5000 % is held at 15, and negative speeds or limits give 0.
  // INT32_MIN over -1 is the one quotient that does not fit in an s32, so it must be caught before
  // any division.
  struct {
    s32 s, d, want;
  } cases[] = {{1, 0, 0}, {99, 100, 15}, {5000, 100, 15}, {98, 100, 14}, {50, 100, 5}, {49, 100, 4},
               {9, 100, 0}, {-10, 100, 0}, {1000, -100, 0}, {INT32_MIN, -1, 0}};
  for (auto &c : cases) EXPECT_EQ(speed_class(c.s, c.d), c.want) << c.s << " / " << c.d;
}

TEST(RaceJumpScore, TotalIsTheSumOfTheScores) {
  RaceState st;
  // The bytes 1 to 7 add up to 28. The 100 in the eighth byte would show at once if the sum ran
  // one byte too far.
  for (u32 i = 0; i < 7; i++) st.w8(J + i, (u8)(i + 1));
  st.w8(J + 7, 100);  // not counted
  // The turn points are added as signed and the distance as unsigned: -5 lowers the sum, while
  // 0xFFFF counts as 65535 and not as -1.
  st.w16(J + js::SPIN_PTS, (u16)-5);
  st.w16(J + js::FLIP_PTS, 200);
  st.w16(J + js::BONUS, 50);
  st.w16(J + js::DIST, 0xFFFF);
  RaceRun run = race_diff<TestMapRows>(eng_checksum<Sbc1>, eng_checksum<TestOv>, st, {}, {J});
  EXPECT_EQ(run.v0, 28u - 5 + 200 + 50 + 65535);
}

TEST(RaceJumpScore, ClearingKeepsTheSpeedScoreAndTheUnlistedBytes) {
  RaceState st;
  // The filler 0xAB differs from both values that the clearing writes, 0 and 0xFF, so each byte
  // that is left alone can be told apart.
  for (u32 i = 0; i < js::SIZE; i += 4) st.w32(J + i, 0xABABABABu);
  race_diff<TestMapRows>(eng_slot_clear<Sbc1>, eng_slot_clear<TestOv>, st, {}, {J});
  race_run<Sbc1Map>(eng_slot_clear<Sbc1>, st, {}, {J});
  u8 want[js::SIZE];
  memset(want, 0, sizeof want);
  // Byte 0 is the speed score, which must outlive the clearing; the others are bytes the routine
  // does not write.
  want[0] = want[9] = want[18] = want[19] = want[50] = want[51] = 0xAB;
  // These three halfwords are set to -1 instead of 0.
  for (u32 o : {28u, 30u, 38u}) want[o] = want[o + 1] = 0xFF;
  for (u32 i = 0; i < js::SIZE; i++) EXPECT_EQ(rf_rd8(J + i), want[i]) << "byte " << i;
}

// ---- Run record ---------------------------------------------------------------------

constexpr u32 SETTINGS = 0x80160000u, NAMES = 0x80160100u, SAVED = 0x80170000u, MARKS = 0x80160200u;

RaceMocks record_mocks() {
  // The mask turns a RAM address into an offset within 2 MB. Nothing limits the length, so the
  // cleared range must end inside the RAM.
  return {{mainx::bzero, {}, [](const RfCall &c) { memset(zel_mach->ram + (c.a[0] & 0x1FFFFF), 0, c.a[1]); }},
          {fn::slot_clear, {}, RACE_ENGINE_MOCK(eng_slot_clear)}};
}

// An image is taken over when its first word is nonzero, its byte 8 equals the course and its byte
// 9 the race kind. Each refused case breaks exactly one of these conditions.
TEST(RaceRecordInit, ClearsSetsUpAndTakesOverAMatchingImage) {
  struct Case {
    const char *what;
    u32 first;
    u8 kind, course;
    bool taken;
  } cases[] = {
      {"matching image", 0x12345678u, 7, 3, true},
      {"first word 0", 0, 7, 3, false},
      {"other race kind", 0x12345678u, 6, 3, false},
      {"other course", 0x12345678u, 7, 4, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(R);
    st.ptr(g::race_settings, SETTINGS);
    st.w16(SETTINGS + rs::KIND, 7);
    st.w32(g::course_mirror, 3);
    st.w16(NAMES, 0x1111);
    st.w16(NAMES + 2, 0x2222);
    st.ptr(g::score_marks, MARKS);
    // The marks are lengths of stretches, and the record keeps running sums starting from 0: 100,
    // 200 and 300 become 0, 100, 300 and 600. The fourth length, 400, is not used.
    for (u32 i = 0; i < 4; i++) st.w32(MARKS + 4 * i, 100 * (i + 1));
    st.w32(R + rr::FRAME, 99);
    // This must be gone afterwards in every case, overwritten either by the clearing or by the
    // image.
    st.w32(R + rr::RECORD + 400, 0xDEAD);  // old contents
    st.w32(R + rr::JUMP_CUR + js::TOTAL, 77);
    st.w32(SAVED, c.first);
    st.w8(SAVED + 8, c.course);
    st.w8(SAVED + 9, c.kind);
    // Each word holds its own index, so a copy that is shifted or cut short shows. It starts at
    // word 3 because word 2 holds the course and kind bytes.
    for (u32 i = 3; i < rr::RECORD_SIZE / 4; i++) st.w32(SAVED + 4 * i, i);
    RaceRun run = race_diff<TestMapRows>(eng_record_init<Sbc1>, eng_record_init<TestOv>, st, record_mocks(),
                                         {R, NAMES, SAVED});
    // The same eight calls are due whether or not the image is taken: one wipe of the whole
    // record, six slots, then the current jump. The image therefore has to be copied after the
    // wipe, or it would be lost.
    ASSERT_EQ(run.calls.size(), 8u);
    EXPECT_EQ(run.calls[0].a[0], R + rr::RECORD);
    EXPECT_EQ(run.calls[0].a[1], rr::RECORD_SIZE);
    for (u32 i = 0; i < 6; i++) EXPECT_EQ(run.calls[1 + i].a[0], R + rr::RECORD_SLOTS + 52 * i);
    EXPECT_EQ(run.calls[7].a[0], R + rr::JUMP_CUR);

    race_run<Sbc1Map>(eng_record_init<Sbc1>, st, record_mocks(), {R, NAMES, SAVED});
    EXPECT_EQ(rf_rd32(R + rr::FRAME), 0u);
    if (c.taken) {
      EXPECT_EQ(rf_rd32(R + rr::RECORD), c.first);
      // Byte offset 400 is word 100, and the image holds its index there.
      EXPECT_EQ(rf_rd32(R + rr::RECORD + 400), 100u);
      EXPECT_EQ(rf_rd32(R + rr::RECORD + rr::RECORD_SIZE - 4), rr::RECORD_SIZE / 4 - 1);
      // The checks that follow describe a fresh record; an accepted image brings its own contents
      // instead.
      continue;
    }
    EXPECT_EQ(rf_rd32(R + rr::RECORD), 0u);
    EXPECT_EQ(rf_rd32(R + rr::RECORD + 400), 0u);
    EXPECT_EQ(rf_rd8(R + rr::RECORD + 8), 3u);
    EXPECT_EQ(rf_rd8(R + rr::RECORD + 9), 7u);
    EXPECT_EQ(rf_rd16(R + rr::RECORD + 10), 0x1111u);
    EXPECT_EQ(rf_rd16(R + rr::RECORD + 12), 0x2222u);
    // The rider's slot pointer must lead to the slots inside its own record.
    EXPECT_EQ(rf_rd32(R + rr::JUMP_SLOTS), R + rr::RECORD_SLOTS);
    EXPECT_EQ(rf_rd16(R + rr::RECORD_SLOTS + 52 * 5 + js::OPEN), 0xFFFFu);
    EXPECT_EQ(rf_rd32(R + rr::JUMP_CUR + js::TOTAL), 0u);
    const u32 marks[4] = {0, 100, 300, 600};
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(rf_rd32(R + rr::RECORD_SPLITS + 4 * i), marks[i]);
  }
}

TEST(RaceRecordInit, ResetRecordClearsTheGlobalsUnlessStoresAreDropped) {
  RaceState st;
  st.w32(g::race_status, 5);
  for (u32 a : g::record_words) st.w32(a, 9);
  RaceRun run = race_diff<TestMapRows>(eng_resetRecord<Sbc1>, eng_resetRecord<TestOv>, st, {}, {});
  // The exact length of the trace catches a store too many or too few even when the final values
  // agree.
  EXPECT_EQ(run.trace.size(), 7u);
  race_run<Sbc1Map>(eng_resetRecord<Sbc1>, st, {}, {});
  EXPECT_EQ(rf_rd32(g::race_status), 0u);
  for (u32 a : g::record_words) EXPECT_EQ(rf_rd32(a), 0u);
  EXPECT_EQ(rf_rd32(g::record_ptr), g::record_default);

  rf_reset_machine();
  st.lay<Sbc1Map>();
  // Bit 16 of the status register isolates the cache on the R3000: stores then do not reach
  // memory, so the trace must stay empty. It is set after the state is laid and before the call,
  // which is why this run is put together by hand.
  zel_mach->cpu.cop0[12] |= 0x10000u;
  GameEntry e{0x80061000u, 1, 0, 0, eng_resetRecord<Sbc1>, "reset", 0, 1};
  rf_trace_begin();
  rf_call(&e);
  rf_trace_end();
  EXPECT_TRUE(rf_trace.empty());
}

// ---- Display text -------------------------------------------------------------------

std::string gstr(u32 a) {
  // Reads up to the zero byte with no limit on length, so the text must be terminated.
  std::string s;
  while (char ch = (char)rf_rd8(a++)) s += ch;
  return s;
}
void gput(u32 a, const std::string &s) {
  // Runs to i == s.size() inclusive, so the terminator is written too.
  for (size_t i = 0; i <= s.size(); i++) rf_wr8(a + (u32)i, i < s.size() ? (u8)s[i] : 0);
}
RaceMocks text_mocks() {
  return {{mainx::strcpy, {}, [](const RfCall &c) { gput(c.a[0], gstr(c.a[1])); }},
          {mainx::strcat, {}, [](const RfCall &c) { gput(c.a[0], gstr(c.a[0]) + gstr(c.a[1])); }},
          {mainx::strlen, {}, [](const RfCall &c) { zel_mach->cpu.r[2] = (u32)gstr(c.a[0]).size(); }},
          {mainx::sprintf, {}, [](const RfCall &c) {
             // The reply below knows just this one format, so a call with another must fail here
             // instead of getting a wrong text.
             EXPECT_EQ(gstr(c.a[1]), "%d ");
             gput(c.a[0], std::to_string(c.a[2]) + " ");
           }}};
}

// The 19 texts take 64 bytes each, 1216 in all, and so end well before the buffer 4096 bytes
// further on.
constexpr u32 TEXTS = 0x80180000u, BUF = 0x80181000u;

// Mode 1 joins trick names, mode 0 describes the turns. The flip name's index is 0 for front or 1
// for back, plus 2 with spins or 4 with wound spins: one back flip with -3 wound spins takes entry
// 5, then 3 x 180 = 540 degrees. The pieces end in a blank, and the finished text must not.
TEST(RaceTrickName, NamesAndDescriptions) {
  struct Case {
    const char *what;
    u32 mode;
    s16 c0, c1;
    u8 stance, dir;
    s16 spins, flips, wound;
    const char *want;
  } cases[] = {
      {"one trick", 1, 4, -1, 0, 0, 0, 0, 0, "TRICK4"},
      {"two tricks joined", 1, 4, 12, 0, 0, 0, 0, 0, "TRICK4 + TRICK12"},
      {"no trick: empty", 1, -1, -1, 0, 0, 0, 0, 0, ""},
      {"stance, bonus, back flip with wound spins, degrees", 0, -1, -1, 40, 30, -3, -1, -1, "FAKIE BONUS BACK-W 540"},
      {"forward flip and spins unwound", 0, -1, -1, 0, 0, 2, 1, 0, "FRONT-S 360"},
      {"stance alone does not show without tricks or turns", 0, -1, -1, 40, 0, 0, 0, 0, ""},
      {"stance with a trick shows", 0, 3, -1, 40, 0, 0, 0, 0, "FAKIE"},
      {"flip only", 0, -1, -1, 0, 0, 0, -2, 0, "BACK"},
  };
  const char *flip_names[6] = {"FRONT ", "BACK ", "FRONT-S ", "BACK-S ", "FRONT-W ", "BACK-W "};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    u32 t = TEXTS;
    // Lays a text behind a pointer, two characters to a halfword with the first in the low byte.
    // The loop includes i == s.size(), so a text of even length still gets its terminator.
    auto text = [&](u32 ptr_at, const std::string &s) {
      st.ptr(ptr_at, t);
      for (size_t i = 0; i <= s.size(); i += 2)
        st.w16(t + (u32)i, (u16)((i < s.size() ? (u8)s[i] : 0) | (i + 1 < s.size() ? (u8)s[i + 1] : 0) << 8));
      t += 64;
    };
    for (u32 i = 0; i < 13; i++) text(g::trick_names + 4 * i, "TRICK" + std::to_string(i));
    for (u32 i = 0; i < 6; i++) text(g::flip_names + 4 * i, flip_names[i]);
    // These texts stand directly at their address, with no pointer to them.
    auto inline_text = [&](u32 at, const std::string &s) {
      for (size_t i = 0; i <= s.size(); i++) st.w8(at + (u32)i, i < s.size() ? (u8)s[i] : 0);
    };
    inline_text(g::txt_stance, "FAKIE ");
    inline_text(g::txt_bonus, "BONUS ");
    inline_text(g::txt_degrees, "%d ");
    inline_text(g::txt_join, " + ");
    st.w16(J + js::COMBO1, (u16)c.c0);
    st.w16(J + js::COMBO2, (u16)c.c1);
    st.w8(J + js::STANCE, c.stance);
    st.w8(J + js::SPIN_DIR, c.dir);
    st.w16(J + js::SPINS, (u16)c.spins);
    st.w16(J + js::FLIPS, (u16)c.flips);
    st.w16(J + js::WOUND, (u16)c.wound);
    // Fills the buffer with letters, so a case that expects an empty text passes only if the
    // routine writes the terminator itself.
    st.w32(BUF, 0x41414141u);
    RaceRun run = race_diff<TestMapRows>(eng_trickName<Sbc1>, eng_trickName<TestOv>, st, text_mocks(),
                                         {J, BUF, c.mode});
    EXPECT_EQ(run.v0, strlen(c.want));
    race_run<Sbc1Map>(eng_trickName<Sbc1>, st, text_mocks(), {J, BUF, c.mode});
    EXPECT_EQ(gstr(BUF), c.want);
  }
}

}  // namespace
