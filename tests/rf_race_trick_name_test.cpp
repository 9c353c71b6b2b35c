// The calls behind the jump's text of SBC1's instance (its texts are checked
// in rf_race_record_test.cpp): every string call with its arguments, the
// flip's name picked by direction, spins and wind-up, the stance shown for
// flips alone (spins and flips read as one word), and the number buffer in
// the 48-byte frame.
#include <gtest/gtest.h>

#include <string>

#include "race_copies.h"

namespace {

using namespace racetest;

constexpr u32 STRCPY = 0x80044CE0u, STRCAT = 0x80044CB0u, STRLEN = 0x80044CF0u, SPRINTF = 0x80044D60u;
constexpr u32 TRICK_NAMES = 0x8008CA90u, FLIP_NAMES = 0x8008CAC4u;
constexpr u32 TXT_STANCE = 0x8008B694u, TXT_BONUS = 0x8008B6A0u, TXT_DEGREES = 0x8008B6ACu, TXT_JOIN = 0x8008B6B0u;
// FRAME is the stack pointer during the run, 48 bytes below the caller's. The number text at FRAME
// + 16 lies just past the four argument words that a MIPS callee may overwrite.
constexpr u32 J = 0x80120000u, BUF = 0x80121000u, TEXTS = 0x80130000u, FRAME = RF_SP - 48;

// The loop runs one step past the last character to store the terminating zero, so a text takes
// size + 1 bytes.
void put_text(u32 a, const std::string &s) {
  for (size_t i = 0; i <= s.size(); i++) rf_wr8(a + (u32)i, i < s.size() ? (u8)s[i] : 0);
}
// The 200-character limit ends the read when a text has lost its terminator.
std::string text_at(u32 a) {
  std::string s;
  for (u8 c; (c = rf_rd8(a + (u32)s.size())) != 0 && s.size() < 200;) s += (char)c;
  return s;
}
// Slots are 32 bytes apart, so a text may have at most 31 characters. Numbers 0 to 2 hold the
// tricks and 10 to 15 the flips.
u32 text_addr(int k) { return TEXTS + 32 * (u32)k; }

using RaceTrickNameCalls = RfFixture;

// Mode 1 cases build the text from the two trick numbers, where -1 means none; mode 0 cases build
// it from stance, direction, spins and flips. Spins count half turns without their sign: -3 gives
// 540.
TEST_F(RaceTrickNameCalls, EachPathsCallsFromItsFrame) {
  const char *const tricks[] = {"GRAB  ", "AIR", "TWIST "};
  const char *const flips[] = {"FRONT ", "BACK ", "FRONT SPIN ", "BACK SPIN ", "FRONT WOUND ", "BACK WOUND "};
  const struct {
    const char *what;
    u32 mode;
    s16 combo1, combo2;
    u8 stance, dir;
    s16 spins;
    u16 flips;
    s16 wound;
    const char *text;
    std::vector<Want> calls;  // before strlen
  } cases[] = {
      {"no trick", 1, -1, -1, 40, 0, 0, 0, 0, "", {}},
      {"the first trick", 1, 0, -1, 0, 0, 0, 0, 0, "GRAB", {{STRCPY, {BUF, text_addr(0)}}}},
      {"the second alone, after the join", 1, -1, 2, 0, 0, 0, 0, 0, "+TWIST",
       {{STRCAT, {BUF, TXT_JOIN}}, {STRCAT, {BUF, text_addr(2)}}}},
      {"both", 1, 1, 0, 0, 0, 0, 0, 0, "AIR+GRAB",
       {{STRCPY, {BUF, text_addr(1)}}, {STRCAT, {BUF, TXT_JOIN}}, {STRCAT, {BUF, text_addr(0)}}}},
      {"a stance alone says nothing", 0, -1, -1, 40, 0, 0, 0, 0, "", {}},
      {"a stance with a trick", 0, 0, -1, 40, 0, 0, 0, 0, "FAKIE", {}},
      {"a stance with a flip: forward", 0, -1, -1, 40, 0, 0, 1, 0, "FAKIE FRONT",
       {{STRCAT, {BUF, text_addr(10)}}}},
      {"no stance: a backward flip", 0, 0, -1, 0, 0, 0, 0x8000, 0, "BACK", {{STRCAT, {BUF, text_addr(11)}}}},
      {"a flip with spins", 0, -1, -1, 0, 0, 2, 0x8001, 0, "BACK SPIN 360",
       {{STRCAT, {BUF, text_addr(13)}}, {SPRINTF, {FRAME + 16, TXT_DEGREES, 360}}, {STRCAT, {BUF, FRAME + 16}}}},
      {"wound up, spins the other way", 0, -1, -1, 0, 0, -3, 1, 1, "FRONT WOUND 540",
       {{STRCAT, {BUF, text_addr(14)}}, {SPRINTF, {FRAME + 16, TXT_DEGREES, 540}}, {STRCAT, {BUF, FRAME + 16}}}},
      {"the direction bonus and spins alone", 0, -1, -1, 0, 30, 1, 0, 0, "BONUS 180",
       {{STRCAT, {BUF, TXT_BONUS}}, {SPRINTF, {FRAME + 16, TXT_DEGREES, 180}}, {STRCAT, {BUF, FRAME + 16}}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh start, because the checks below compare the whole list of calls.
    SetUp();
    // The string mocks do the real work on guest memory, since the finished text is checked as
    // well as the calls.
    rf_mock(STRCPY, {}, [](RfMock &m) { put_text(m.calls.back().a[0], text_at(m.calls.back().a[1])); });
    rf_mock(STRCAT, {}, [](RfMock &m) {
      put_text(m.calls.back().a[0], text_at(m.calls.back().a[0]) + text_at(m.calls.back().a[1]));
    });
    rf_mock(STRLEN, {}, [](RfMock &m) { zel_mach->cpu.r[2] = (u32)text_at(m.calls.back().a[0]).size(); });
    // The format is ignored; the two blanks added after the number must be gone from the final
    // text.
    rf_mock(SPRINTF, {}, [](RfMock &m) { put_text(m.calls.back().a[0], std::to_string(m.calls.back().a[2]) + "  "); });
    for (int k = 0; k < 3; k++) {
      put_text(text_addr(k), tricks[k]);
      rf_wr32(TRICK_NAMES + 4 * (u32)k, text_addr(k));
    }
    // Entries go in front and back pairs: plain, spinning, wound up. Flips 0x8001 with 2 spins
    // picks entry 1 + 2 = 3, "BACK SPIN "; a wind-up picks from the last pair even with spins.
    for (int k = 0; k < 6; k++) {
      put_text(text_addr(10 + k), flips[k]);
      rf_wr32(FLIP_NAMES + 4 * (u32)k, text_addr(10 + k));
    }
    put_text(TXT_STANCE, "FAKIE ");  // ten bytes copied, its end among them
    put_text(TXT_BONUS, "BONUS ");
    put_text(TXT_JOIN, "+");
    // Leftover text shows that the buffer is emptied even when no trick is named, and before a
    // first call that only appends.
    put_text(BUF, "old text");
    rf_wr16(J + 28, (u16)c.combo1);
    rf_wr16(J + 30, (u16)c.combo2);
    rf_wr8(J + 1, c.stance);
    rf_wr8(J + 2, c.dir);
    rf_wr16(J + 32, (u16)c.spins);
    rf_wr16(J + 34, c.flips);
    rf_wr16(J + 36, (u16)c.wound);
    // The result is the length without trailing blanks: "GRAB  " is copied as 6 characters and
    // returns 4.
    EXPECT_EQ(run("sbc1_trickName", {J, BUF, c.mode}), (u32)std::string(c.text).size());
    EXPECT_EQ(text_at(BUF), c.text);
    std::vector<Want> want = c.calls;
    // The length is taken once, as the last call, even for an empty text.
    want.push_back({STRLEN, {BUF}});
    expect_calls(want);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, FRAME);
    for (const RfIo &w : writes_outside_stack(rf_trace))
      EXPECT_TRUE(w.addr >= BUF && w.addr < BUF + 64) << "unexpected write " << w;
  }
}

}  // namespace
