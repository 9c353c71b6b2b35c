// The race engine's small rules on each side of their figures, on every
// overlay's instance: the effect windows, the screen-size and same-side
// tests, the voices, the saturating counter, the frame setting and the
// track sprites' stretches. Every result register, every write, every call
// with its arguments and frame.
#include <gtest/gtest.h>

#include <string>

#include "race_copies.h"
#include "readable/race/map_bp.h"
#include "readable/race/map_hp.h"

namespace {

using namespace racetest;

// The instances registered under each overlay's prefix.
const char *const PREFIXES[] = {"sbc1_", "sbc2_", "bp_", "free_", "hp_"};

// Collects the registered entries for one routine name. A prefix without such an entry is skipped
// silently, so each test must check the count, or a missing instance would go untested. The
// pointers are borrowed from the registry.
struct Instances {
  std::vector<const GameEntry *> all;
  explicit Instances(const std::string &suffix) {
    for (const char *p : PREFIXES)
      if (const GameEntry *e = rf_entry((p + suffix).c_str())) all.push_back(e);
  }
};

using RaceRules = RfFixture;

// ---- Effect windows ------------------------------------------------------------

TEST_F(RaceRules, EffectWindowsOnEachSideOfTheirEnds) {
  // The result is 0 inside a window and all ones outside. Both ends belong to the window: kind 0
  // covers 113 to 129, and kind 9 has three windows, 4 to 51, 57 to 72 and 80 to 194. Segment
  // 0x10000 + 120 shows that all 32 bits are compared, not just the low half.
  const struct {
    u32 kind, seg, v0;
  } cases[] = {
      {0, 112, ~0u}, {0, 113, 0},   {0, 129, 0},   {0, 130, ~0u}, {7, 47, ~0u}, {7, 48, 0},    {7, 52, 0},
      {7, 53, ~0u},  {8, 99, ~0u},  {8, 100, 0},   {8, 105, 0},   {8, 106, ~0u}, {9, 3, ~0u},  {9, 4, 0},
      {9, 51, 0},    {9, 52, ~0u},  {9, 56, ~0u},  {9, 57, 0},    {9, 72, 0},    {9, 73, ~0u}, {9, 79, ~0u},
      {9, 80, 0},    {9, 194, 0},   {9, 195, ~0u}, {1, 120, ~0u}, {10, 120, ~0u},
      // The segment is compared unsigned: no negative one is inside.
      {0, 0xFFFFFFFFu, ~0u}, {9, 0x80000004u, ~0u}, {0, 0x10000u + 120, ~0u},
  };
  const Instances in("fx_valid");
  ASSERT_EQ(in.all.size(), 5u);
  for (const GameEntry *e : in.all)
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(e->name) + " kind " + std::to_string(c.kind) + " segment " + std::to_string(c.seg));
      // The framework calls SetUp once per test, while this loop runs many cases in one test, so
      // it is called again before each run.
      SetUp();
      EXPECT_EQ(run(e->name, {c.kind, c.seg}), c.v0);
      // The routine only answers a question: it may use its stack but must change nothing else and
      // call nothing.
      EXPECT_TRUE(writes_outside_stack(rf_trace).empty());
      EXPECT_TRUE(rf_calls.empty());
    }
}

// ---- Screen-size test ------------------------------------------------------------

TEST_F(RaceRules, TriangleFitsUnder1024AcrossAnd512Down) {
  // All three pairs of points are compared, so some cases exceed the limit just between the last
  // and the first. In the wrapping case -20000 - 20000 = -40000 reads as 25536 in 16 bits, still
  // too wide. A difference of -32768 has no positive counterpart in 16 bits, stays negative and so
  // passes as below 512.
  constexpr u32 PTS = 0x80120000u;
  const struct {
    const char *what;
    s16 x[3], y[3];
    u32 v0;
  } cases[] = {
      {"1023 across, 511 down", {0, 1023, 500}, {0, 511, 100}, ~0u},
      {"1024 across", {0, 1024, 500}, {0, 10, 100}, 0},
      {"512 down", {0, 10, 5}, {0, 512, 100}, 0},
      {"512 down between the last and the first", {0, 10, 5}, {-300, 100, 212}, 0},
      {"1024 across between the last and the first", {-600, 0, 424}, {0, 1, 2}, 0},
      {"1023 across between the second and the last", {0, -511, 512}, {0, 1, 2}, ~0u},
      {"a difference wraps in 16 bits", {-20000, 20000, 0}, {0, 0, 0}, 0},
      // 32768 apart reads -32768 in 16 bits, and stays so made positive.
      {"32768 down reads as nothing", {0, 10, 0}, {0, -32768, 0}, ~0u},
      {"a point", {7, 7, 7}, {-9, -9, -9}, ~0u},
  };
  const Instances in("points_close");
  ASSERT_EQ(in.all.size(), 5u);
  for (const GameEntry *e : in.all)
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(e->name) + ": " + c.what);
      SetUp();
      for (u32 i = 0; i < 3; i++) {
        // The points lie 8 bytes apart, with x in the first halfword and y in the second.
        rf_wr16(PTS + 8 * i, (u16)c.x[i]);
        rf_wr16(PTS + 8 * i + 2, (u16)c.y[i]);
      }
      EXPECT_EQ(run(e->name, {PTS, PTS + 8, PTS + 16}), c.v0);
      EXPECT_TRUE(writes_outside_stack(rf_trace).empty());
      EXPECT_TRUE(rf_calls.empty());
    }
}

// ---- Same-side test --------------------------------------------------------------

TEST_F(RaceRules, SameSideOfThePlaneAndItsSigns) {
  // The cases agree with n = B.B and w = (T - A + B).B, where T is the point kept in M; the plane
  // goes through A - B. With n above 0 the answer is yes for w >= 0: T = -1 and B = 1 give w = 0,
  // T = -2 gives -1 and no. With n = 0 it is no. 46341 squared is 2147488281, just past the s32
  // range, so n turns negative and the answer is yes when w is negative too.
  constexpr u32 A = 0x80120000u, M = 0x80120100u, B = 0x80120200u;
  const struct {
    const char *what;
    bool origin;
    s32 a[3], t[3], b[3];
    u32 v0;
  } cases[] = {
      {"ahead", true, {}, {5, 0, 0}, {1, 0, 0}, ~0u},
      {"on the plane: w 0", true, {}, {-1, 0, 0}, {1, 0, 0}, ~0u},
      {"just behind", true, {}, {-2, 0, 0}, {1, 0, 0}, 0},
      {"no direction: n 0", true, {}, {3, 4, 5}, {0, 0, 0}, 0},
      {"every axis counts: w 0", true, {}, {-2, -1, 0}, {1, 1, 1}, ~0u},
      {"every axis counts, behind", true, {}, {-2, -1, -1}, {1, 1, 1}, 0},
      {"through A - B: on it", false, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, ~0u},
      {"through A - B: behind", false, {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}, 0},
      {"A given is not the origin", false, {3, 0, 0}, {1, 0, 0}, {1, 0, 0}, 0},
      // B.B wraps below zero: the test turns round.
      {"n < 0, w < 0", true, {}, {0, 0, 0}, {46341, 0, 0}, ~0u},
      {"n < 0, w < 0 further", true, {}, {-50000, 0, 0}, {46341, 0, 0}, ~0u},
      {"n < 0, w > 0", true, {}, {50000, 0, 0}, {46341, 0, 0}, 0},
  };
  const Instances in("same_side");
  ASSERT_EQ(in.all.size(), 5u);
  for (const GameEntry *e : in.all)
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(e->name) + ": " + c.what);
      SetUp();
      for (u32 i = 0; i < 3; i++) {
        rf_wr32(A + 4 * i, (u32)c.a[i]);
        // The point starts 20 bytes into M, after the part of the record that this test leaves
        // alone.
        rf_wr32(M + 20 + 4 * i, (u32)c.t[i]);
        rf_wr32(B + 4 * i, (u32)c.b[i]);
      }
      // A null first argument stands for the origin; A is then not needed.
      EXPECT_EQ(run(e->name, {c.origin ? 0u : A, M, B}), c.v0);
      EXPECT_TRUE(writes_outside_stack(rf_trace).empty());
      EXPECT_TRUE(rf_calls.empty());
    }
}

// ---- Voices ----------------------------------------------------------------------

TEST_F(RaceRules, VoicesQueueNothingNegativeAndTheirBank) {
  // The address of the sound call that both routines end in. It is mocked to return 55, so a
  // result of all ones from play_voice cannot have come from the call.
  constexpr u32 SOUND = 0x80016AB0u;
  for (const char *suffix : {"play_voice", "say"}) {
    const bool voice = std::string(suffix) == "play_voice";
    const Instances in(suffix);
    // One overlay has no play_voice, so four instances are expected there and five of say.
    ASSERT_EQ(in.all.size(), voice ? 4u : 5u);
    for (const GameEntry *e : in.all)
      for (u32 n : {0xFFFFFFFFu, 0x80000000u, 0u, 7u}) {
        SCOPED_TRACE(std::string(e->name) + " " + std::to_string(n));
        SetUp();
        rf_mock(SOUND, {55});
        const u32 v0 = run(e->name, {n, 3});
        if (voice) {
          EXPECT_EQ(v0, 0xFFFFFFFFu);
        }
        EXPECT_TRUE(writes_outside_stack(rf_trace).empty());
        // The number is judged as signed: 0xFFFFFFFF and 0x80000000 must queue nothing, while 0 is
        // a valid voice.
        if ((s32)n < 0) {
          EXPECT_TRUE(rf_calls.empty());
          continue;
        }
        ASSERT_EQ(rf_calls.size(), 1u);
        const RfCall &k = rf_calls[0];
        // The bank goes first and the number second; play_voice uses 0x20000 and say uses 0x10000.
        // The stack pointer shows a frame of 24 bytes.
        EXPECT_EQ((std::vector<u32>{k.addr, k.a[0], k.a[1], k.sp}),
                  (std::vector<u32>{SOUND, voice ? 0x20000u : 0x10000u, n, RF_SP - 24}));
      }
  }
}

// ---- The race counter and the frame setting --------------------------------------

// Each overlay's own place of the counter and of the frame interval.
struct Places {
  // The overlays keep the same variables at different addresses, so each row holds the addresses
  // mapped for its own prefix.
  const char *prefix;
  u32 counter, interval;
};
const Places PLACES[] = {
    {"sbc1_", race::Sbc1::gl(0x8008C7A0u), race::Sbc1::gl(0x8008EA5Cu)},
    {"sbc2_", race::Sbc2::gl(0x8008C7A0u), race::Sbc2::gl(0x8008EA5Cu)},
    {"bp_", race::Bp::gl(0x8008C7A0u), race::Bp::gl(0x8008EA5Cu)},
    {"free_", race::Free::gl(0x8008C7A0u), race::Free::gl(0x8008EA5Cu)},
    {"hp_", race::Hp::gl(0x8008C7A0u), race::Hp::gl(0x8008EA5Cu)},
};

TEST_F(RaceRules, CounterSetsAddsWithoutWrappingAndReads) {
  // Mode 0 stores the value and mode 1 adds it, but only while the counter is below ~value. For 5
  // that limit is 0xFFFFFFFA: one below it the sum is 0xFFFFFFFE, and at the limit nothing is
  // added although 0xFFFFFFFF would still fit.
  const struct {
    u32 before, value, mode, after;
  } cases[] = {
      {123, 9, 0, 9},
      {0xFFFFFFF9u, 5, 1, 0xFFFFFFFEu},  // below ~5: added
      {0xFFFFFFFAu, 5, 1, 0xFFFFFFFAu},  // at ~5: unchanged
      {0xFFFFFFFBu, 5, 1, 0xFFFFFFFBu},
      {10, 0, 1, 10},
      {0xFFFFFFFFu, 0, 1, 0xFFFFFFFFu},
      {10, 20, 1, 30},
      {10, 20, 2, 10},  // any other mode reads
      {10, 20, 0xFFFFFFFFu, 10},
  };
  // Makes sure the mapping really moves the address between two overlays; with equal places an
  // instance using the wrong one would go unnoticed.
  EXPECT_NE(PLACES[0].counter, PLACES[1].counter);
  for (const Places &p : PLACES)
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(p.prefix) + "counter " + std::to_string(c.before) + " mode " + std::to_string(c.mode));
      SetUp();
      rf_wr32(p.counter, c.before);
      EXPECT_EQ(run((std::string(p.prefix) + "counter").c_str(), {c.value, c.mode}), c.after);
      expect_writes({{p.counter, 4, c.after}});
      // The number of writes is checked besides the value, because adding 0 to 10 stores 10 again
      // while a refused addition stores nothing; the value alone would look the same.
      const bool stored = c.mode == 0 || (c.mode == 1 && c.before < ~c.value);
      EXPECT_EQ(writes_outside_stack(rf_trace).size(), stored ? 1u : 0u);
    }
}

TEST_F(RaceRules, FrameSettingTakesNoneBelowZeroNorOne) {
  for (const Places &p : PLACES)
    for (u32 n : {0xFFFFFFFFu, 0x80000000u, 0u, 1u, 2u, 3u}) {
      SCOPED_TRACE(std::string(p.prefix) + "set_setting " + std::to_string(n));
      SetUp();
      rf_wr32(p.interval, 77);
      run((std::string(p.prefix) + "set_setting").c_str(), {n});
      // Negative numbers and 1 leave the old 77 in place without a write; 0 is accepted like 2 and
      // 3.
      const bool taken = (s32)n >= 0 && n != 1;
      expect_writes({{p.interval, 4, taken ? n : 77u}});
      EXPECT_EQ(writes_outside_stack(rf_trace).size(), taken ? 1u : 0u);
    }
}

// ---- Track sprites ---------------------------------------------------------------

constexpr u32 TS_OT = 0x80150000u, TS_R = 0x80110000u, TS_ST = 0x80140000u, TS_LAYER = 0x80080788u;

// One rider position and state, with the draw call expected from it. The mode is passed to the
// layer routine; the bias is added to the word at TS_OT + 4 for the length of that call.
struct SpriteCase {
  s16 kind, seg;
  s32 on;
  bool drawn;
  u32 mode, bias;
};
// Kind 3 draws on segments 99 to 110 in mode 0 and from 148 on in mode 1, kind 4 on segment 83
// alone with the larger bias. The state must be 1 or 2, and segment -1 counts as negative, not as
// a far one.
const SpriteCase SPRITE_CASES[] = {
    {3, 98, 1, false, 0, 0},  {3, 99, 1, true, 0, 32},   {3, 110, 2, true, 0, 32}, {3, 111, 1, false, 0, 0},
    {3, 147, 1, false, 0, 0}, {3, 148, 1, true, 1, 32},  {3, 400, 2, true, 1, 32}, {3, -1, 1, false, 0, 0},
    {4, 82, 1, false, 0, 0},  {4, 83, 1, true, 0, 192},  {4, 84, 1, false, 0, 0},  {4, 148, 1, false, 0, 0},
    {5, 100, 1, false, 0, 0}, {3, 100, 0, false, 0, 0},  {3, 100, 3, false, 0, 0}, {4, 83, -1, false, 0, 0},
};

template <class M>
void expect_track_sprites(const char *name) {
  const GameEntry *e = rf_entry(name);
  // A failed assertion leaves just this helper, so the other overlays are still tested.
  ASSERT_NE(e, nullptr) << name;
  for (const SpriteCase &c : SPRITE_CASES) {
    SCOPED_TRACE(std::string(name) + " kind " + std::to_string(c.kind) + " segment " + std::to_string(c.seg) +
                 " on " + std::to_string(c.on));
    RaceState st;
    st.rider(TS_R);
    st.ptr(0x80091034, TS_ST);
    st.w16(TS_ST + 20, (u16)c.kind);
    st.w32(TS_ST + 24, (u32)c.on);
    st.w16(TS_R + 60, (u16)c.seg);
    // The low half 0xFFFE is -2 as a signed halfword, and the call must get it widened to
    // 0xFFFFFFFE. The 1 in the upper half shows if the whole word is passed by mistake.
    st.w32(0x8008C904, 0x0001FFFEu);  // the mirror: its low half, signed
    st.w32(0x8008C2D8, 5);
    // With the 5 above, this makes the 8 expected as the second stack argument.
    st.w32(0x8008C2DC, 3);
    st.w32(TS_OT + 4, 0x80160000u);
    u32 during = 0;
    // The word at TS_OT + 4 is read while the layer call is running, since the shift is undone by
    // the time the routine returns.
    RaceMocks mk = {{TS_LAYER, {}, [&](const RfCall &) { during = rf_rd32(TS_OT + 4); }}};
    const RaceRun r = race_run<M>(e->fn, st, mk, {TS_OT, TS_R});
    // Must hold whether or not anything was drawn; a shift left behind would move whatever is
    // drawn next.
    EXPECT_EQ(rf_rd32(TS_OT + 4), 0x80160000u);
    if (!c.drawn) {
      EXPECT_TRUE(r.calls.empty());
      EXPECT_TRUE(writes_of(r).empty());
      continue;
    }
    ASSERT_EQ(r.calls.size(), 1u);
    const RfCall &k = r.calls[0];
    // The layer routine and the rider field are compared after mapping, since each overlay may
    // hold them at its own address.
    EXPECT_EQ((std::vector<u32>{k.addr, k.a[0], k.a[1], k.a[2], k.a[3], k.stack[0], k.stack[1], k.stack[2], k.sp}),
              (std::vector<u32>{race_map_addr<M>(TS_LAYER, {}), TS_OT, c.mode, 0xFFFFFFFFu, 0xFFFFFFFEu,
                                race_map_addr<M>(TS_R + 44, {TS_R}), 8, 0x1F80000Cu, RF_SP - 48}));
    EXPECT_EQ(during, 0x80160000u + c.bias);
    const std::vector<RfIo> w = writes_outside_stack(r.trace);
    // Exactly two writes in this order: the shifted value first, then the original.
    EXPECT_EQ(w, (std::vector<RfIo>{W(TS_OT + 4, 0x80160000u + c.bias), W(TS_OT + 4, 0x80160000u)}));
  }
}

TEST(RaceTrackSprites, StretchesOfTheirKindsOnly) {
  expect_track_sprites<race::Sbc1Map>("sbc1_draw_track_sprites");
  expect_track_sprites<race::HpMap>("hp_draw_track_sprites");
  expect_track_sprites<race::BpMap>("bp_draw_track_sprites");
  expect_track_sprites<race::FreeMap>("free_draw_track_sprites");
}

}  // namespace
