// The mode selection menu's input: cursor, result, pads, the hidden codes,
// the link-cable exchange and the end of frame. Sounds, pads and the link
// transfer are mocked; the unconnected link runs the main program's link
// routines for real.
#include "devices/sio.h"
#include "readable/menus/mode_sel_codes.h"
#include "rf_harness.h"

namespace {

// Addresses of the main program's routines in the emulated memory. They serve both as keys for the
// mocks and as the values compared in recorded calls, so a wrong one shows up as a missing or
// unexpected call.
constexpr u32 G_SFX = 0x80015BFC, G_BANK1 = 0x80015EA4, G_RAND = 0x80044D30, G_READ_PADS = 0x8001B51C;
constexpr u32 G_CONNECT = 0x8001BEA4, G_TRANSFER = 0x8001BBC8, G_SIO_CONTROL = 0x8003D804;
// Addresses of halfwords and words the menu code reads and writes. The cases set them directly
// before a call, in place of the routines that would fill them in a running program.
constexpr u32 PAD1_HELD = 0x800832BA, PAD1_PRESSED = 0x800832C2, PAD2_MISSING = 0x80071AE8;
constexpr u32 UNLOCK_A = 0x80057446, UNLOCK_B = 0x80057444, SQUARE_FLAG = 0x80057430;
constexpr u32 LINK_STATE = 0x8005AE9C, LINK_RX_TAG = 0x80083288, LINK_ANSWER = 0x8008328C;
// Two blocks of five halfwords, ten bytes apart: the link exchange sends from the first and
// receives into the second. The result step also writes inside both.
constexpr u32 P1 = 0x80057408, P2 = 0x80057412;

using ModeSelInput = RfFixture;

// A recorded call cut down to its address and first two argument registers, which is enough to
// tell one sound from another. The equality and the printer below let whole vectors be compared
// and shown when they differ.
struct Call {
  u32 addr, a0, a1;
  bool operator==(const Call &o) const { return addr == o.addr && a0 == o.a0 && a1 == o.a1; }
};
std::ostream &operator<<(std::ostream &os, const Call &c) {
  return os << std::hex << c.addr << "(" << c.a0 << ", " << c.a1 << ")";
}
// Keeps the order of rf_calls, so comparing the result with an expected vector also catches a
// missing, extra or reordered call.
std::vector<Call> calls_made() {
  std::vector<Call> v;
  // rand takes no argument: its registers are whatever the caller left.
  for (const RfCall &c : rf_calls) v.push_back(c.addr == G_RAND ? Call{c.addr, 0, 0} : Call{c.addr, c.a[0], c.a[1]});
  return v;
}

// Copies n bytes out of the emulated memory, so that neighbouring fields, and bytes that must stay
// untouched, are checked in one comparison.
std::vector<u8> bytes(u32 a, u32 n) {
  std::vector<u8> v(n);
  for (u32 i = 0; i < n; i++) v[i] = rf_rd8(a + i);
  return v;
}

TEST_F(ModeSelInput, CursorMovesEntersConfirmsAndPlaysItsSounds) {
  // The expected sounds: the first argument picks the sound, the second is 127 throughout. In the
  // cases 4 goes with entering or confirming, 5 with going back, 0 with moving between cards, 3
  // with changing piece and 6 with a refusal.
  const Call S4{G_SFX, 4, 127}, S5{G_SFX, 5, 127}, S0{G_SFX, 0, 127}, S3{G_SFX, 3, 127}, S6{G_SFX, 6, 127};
  // The cheer's second argument depends on the random number: the mock returns an odd one, giving
  // 15 + 1 = 16. The random call must therefore come before the cheer, while the chime passes a
  // fixed 1 and draws no number.
  const Call R{G_RAND, 0, 0}, CHEER{G_BANK1, 0x20000, 16}, CHIME{G_BANK1, 0x20000, 1};
  struct Case {
    const char *what;
    // In the selection the low digit is the card, 0x10 or 0x20 the piece, 0x4000 means backed out
    // and 0x8000 confirmed. So 0x23 is the second piece of card 3, and confirming it gives 0x8023.
    u32 sel, pressed, held;
    u16 unlock_a, unlock_b, square, pad2_missing;
    // The whole return register is compared. The selection comes back as a sign-extended halfword,
    // so a confirmed 0x8003 reads 0xFFFF8003, while 0x4002 keeps a clear upper half.
    u32 result;
    std::vector<Call> calls;
    // What the extra choices leave behind: the first sets its flag and stores 10 as its value, the
    // second sets just its own flag. They are zero wherever neither choice is taken.
    u16 bonus_a, bonus_a_value, bonus_b;
  } cases[] = {
      {"confirmed stays", 0x8003, 0x40, 0, 0, 0, 0, 0, 0xFFFF8003, {}, 0, 0, 0},
      {"cross on 0 enters", 0, 0x40, 0, 0, 0, 0, 0, 0x10, {S4}, 0, 0, 0},
      {"start on 1 enters", 1, 0x800, 0, 0, 0, 0, 0, 0x11, {S4}, 0, 0, 0},
      {"cross on 3 enters", 3, 0x40, 0, 0, 0, 0, 0, 0x13, {S4}, 0, 0, 0},
      {"cross on 2 confirms", 2, 0x40, 0, 0, 0, 0, 0, 0xFFFF8002, {S4}, 0, 0, 0},
      {"cross on 5 confirms", 5, 0x40, 0, 0, 0, 0, 0, 0xFFFF8005, {S4}, 0, 0, 0},
      {"cross in a piece confirms", 0x21, 0x40, 0, 0, 0, 0, 0, 0xFFFF8021, {S4}, 0, 0, 0},
      {"first extra choice wins over the second", 0x10, 0x40, 0x0C, 1, 1, 0, 0, 0xFFFF8010, {R, CHEER}, 1, 10, 0},
      {"second extra choice", 0x10, 0x40, 0x0C, 0, 1, 0, 0, 0xFFFF8010, {R, CHEER}, 0, 0, 1},
      {"both unlocked, R1 alone: second extra choice", 0x10, 0x40, 0x08, 1, 1, 0, 0, 0xFFFF8010, {R, CHEER}, 0, 0, 1},
      {"extra choice unlocked, button not held", 0x10, 0x40, 0x04, 0, 1, 0, 0, 0xFFFF8010, {S4}, 0, 0, 0},
      {"R1 held, second choice locked", 0x10, 0x40, 0x08, 1, 0, 0, 0, 0xFFFF8010, {S4}, 0, 0, 0},
      {"square code chimes", 0x13, 0x40, 0, 0, 0, 1, 0, 0xFFFF8013, {CHIME}, 0, 0, 0},
      {"square code and R1: chime, no cheer", 0x13, 0x40, 0x08, 0, 1, 1, 0, 0xFFFF8013, {CHIME}, 0, 0, 1},
      {"R1 on card 3's piece cheers", 0x23, 0x40, 0x08, 0, 1, 0, 0, 0xFFFF8023, {R, CHEER}, 0, 0, 1},
      {"card 3's piece, second choice unlocked, L1 held", 0x13, 0x40, 0x04, 0, 1, 0, 0, 0xFFFF8013, {S4}, 0, 0, 0},
      {"another card's piece: no chime, no cheer", 0x21, 0x40, 0x08, 0, 1, 1, 0, 0xFFFF8021, {S4}, 0, 0, 0},
      {"card 3 backed out has no piece: no chime", 0x4003, 0x40, 0x08, 0, 1, 1, 0, 0xFFFFC003, {S4}, 0, 0, 0},
      {"second piece of 3 refused without pad 2", 0x23, 0x40, 0, 0, 0, 0, 0xFFFF, 0x23, {S6}, 0, 0, 0},
      {"first piece of 3 without pad 2", 0x13, 0x40, 0, 0, 0, 0, 0xFFFF, 0xFFFF8013, {S4}, 0, 0, 0},
      {"triangle leaves the pieces", 0x11, 0x10, 0, 0, 0, 0, 0, 1, {S5}, 0, 0, 0},
      {"circle leaves the pieces", 0x21, 0x20, 0, 0, 0, 0, 0, 1, {S5}, 0, 0, 0},
      {"triangle backs out", 2, 0x10, 0, 0, 0, 0, 0, 0x4002, {S5}, 0, 0, 0},
      {"up from 0", 0, 0x1000, 0, 0, 0, 0, 0, 4, {S0}, 0, 0, 0},
      {"down from 4", 4, 0x4000, 0, 0, 0, 0, 0, 0, {S0}, 0, 0, 0},
      {"up from 5", 5, 0x1000, 0, 0, 0, 0, 0, 2, {S0}, 0, 0, 0},
      {"down from 2", 2, 0x4000, 0, 0, 0, 0, 0, 4, {S0}, 0, 0, 0},
      {"up and down act as up", 3, 0x5000, 0, 0, 0, 0, 0, 0, {S0}, 0, 0, 0},
      {"up inside pieces: nothing", 0x13, 0x1000, 0, 0, 0, 0, 0, 0x13, {}, 0, 0, 0},
      {"left on 4", 4, 0x8000, 0, 0, 0, 0, 0, 5, {S0}, 0, 0, 0},
      {"right on 5", 5, 0x2000, 0, 0, 0, 0, 0, 4, {S0}, 0, 0, 0},
      {"left on 2: nothing", 2, 0x8000, 0, 0, 0, 0, 0, 2, {}, 0, 0, 0},
      {"right in pieces", 0x13, 0x2000, 0, 0, 0, 0, 0, 0x23, {S3}, 0, 0, 0},
      {"left in pieces", 0x21, 0x8000, 0, 0, 0, 0, 0, 0x11, {S3}, 0, 0, 0},
      {"left and right swap twice", 0x13, 0xA000, 0, 0, 0, 0, 0, 0x13, {S3, S3}, 0, 0, 0},
      {"nothing pressed", 2, 0, 0, 0, 0, 0, 0, 2, {}, 0, 0, 0},
  };
  // The machine, the mocks and the call log are renewed for each case, otherwise a bonus flag or a
  // sound from an earlier row would leak into the next.
  for (const Case &c : cases) {
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    rf_mock(G_SFX);
    rf_mock(G_BANK1);
    rf_mock(G_RAND, {0x1234567});  // odd: 15 + 1
    rf_wr16(PAD1_PRESSED, (u16)c.pressed);
    rf_wr16(PAD1_HELD, (u16)c.held);
    rf_wr16(UNLOCK_A, c.unlock_a);
    rf_wr16(UNLOCK_B, c.unlock_b);
    rf_wr16(SQUARE_FLAG, c.square);
    rf_wr16(PAD2_MISSING, c.pad2_missing);
    rf_args({c.sel});
    EXPECT_EQ(rf_call("mode_sel_cursor_input"), c.result) << c.what;
    EXPECT_EQ(calls_made(), c.calls) << c.what;
    // A callee sees the stack pointer 40 bytes below the caller's, which pins the size of the
    // routine's stack frame.
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 40) << c.what;
    // Four neighbouring halfwords in memory order: first bonus flag, second bonus flag, square
    // flag, first bonus value. The square flag is expected back as it was set, so confirming must
    // not clear it.
    EXPECT_EQ(bytes(0x8005742C, 8), (std::vector<u8>{(u8)c.bonus_a, 0, (u8)c.bonus_b, 0, (u8)c.square, 0,
                                                      (u8)c.bonus_a_value, 0}))
        << c.what;
  }
}

TEST_F(ModeSelInput, ResultWritesModeCourseAndChoices) {
  struct Case {
    u32 card, piece;
    // Left empty in the table and filled in below, because the expected bytes are built by a
    // lambda that is defined after it.
    std::vector<u8> want;  // 0x80057408 .. 0x80057423
  } cases[] = {
      {0, 1, {}}, {0, 0, {}}, {1, 1, {}}, {1, 2, {}}, {2, 0, {}}, {3, 2, {}},
      {3, 1, {}}, {3, 0, {}}, {4, 1, {}}, {5, 1, {}}, {9, 0, {}}, {0x10003, 1, {}},
  };
  // Expected: the sentinel bytes, with the mode word, course halfword and
  // choices the table gives.
  auto expect = [](s32 mode, s32 course, bool choices) {
    // The 28 bytes start as 0xAA, the same fill the memory gets before the call, so a write
    // outside the named fields breaks the comparison. A negative mode or course means that the
    // field must keep its fill.
    std::vector<u8> v(28, 0xAA);
    if (choices) {
      // The choices are four halfwords: those at offsets 4 and 6 become 0, those at 14 and 16
      // become 1. Since the second block starts at offset 10, these are the third and fourth
      // halfwords of each block.
      for (int i = 4; i < 8; i++) v[i] = 0;
      v[14] = 1, v[15] = 0, v[16] = 1, v[17] = 0;
    }
    if (course >= 0) v[20] = (u8)course, v[21] = 0;
    if (mode >= 0) v[24] = (u8)mode, v[25] = v[26] = v[27] = 0;
    return v;
  };
  // Card 0 writes mode 0 with either piece, but sets the course just for piece 1. With piece 0 the
  // course halfword has to keep what it held, which the next line checks.
  cases[0].want = expect(0, 0, false);
  cases[1].want = expect(0, -1, false);
  cases[2].want = expect(5, 10, false);
  cases[3].want = expect(6, 13, false);
  cases[4].want = expect(7, 14, false);
  cases[5].want = expect(3, 0, true);
  cases[6].want = expect(2, 0, false);
  cases[7].want = expect(4, 0, false);
  cases[8].want = expect(8, 15, false);
  // Cards 5 and 9 have no result of their own: mode, course and choices all stay as they were.
  cases[9].want = expect(-1, -1, false);
  cases[10].want = expect(-1, -1, false);
  cases[11].want = expect(2, 0, false);  // the card is taken as a halfword
  for (const Case &c : cases) {
    // Refilled before each call, since the fields written for one card would otherwise pass as
    // untouched or correct for the next.
    for (u32 i = 0; i < 28; i++) rf_wr8(P1 + i, 0xAA);
    rf_args({c.card, c.piece});
    rf_call("mode_sel_set_result");
    EXPECT_EQ(bytes(P1, 28), c.want) << "card " << c.card << " piece " << c.piece;
  }
}

TEST_F(ModeSelInput, PadsGivePressesAndRepeatsFrameByFrame) {
  // Port 1 holds cross for twelve frames; port 2 is missing, then appears.
  std::vector<u32> words;
  for (int f = 0; f < 12; f++) {
    // Two words per frame, port 1 first. 0xFFFF0000 reports a missing pad, so port 1 is absent in
    // frame 0 and port 2 in frames 0 to 2.
    words.push_back(f == 0 ? 0xFFFF0000u : 0x40);
    words.push_back(f < 3 ? 0xFFFF0000u : 0x1000);
  }
  rf_mock(G_READ_PADS, words);
  // The 32-bit fields pack both ports, port 1 in the low half and port 2 in the high half:
  // 0x10000040 is cross on port 1 with up on port 2. The count drops to 0 when the packed buttons
  // change and grows by one in a frame where they do not.
  struct Frame {
    u16 missing;
    u32 pressed, repeat, last;
    u16 count;
  } want[12] = {
      {0xFFFF, 0, 0, 0, 1},                  // no pad 1 counts as nothing
      {0xFFFF, 0x40, 0x40, 0x40, 0},         // cross pressed
      {0xFFFF, 0, 0, 0x40, 1},
      {0, 0x10000000, 0x10000000, 0x10000040, 0},  // port 2 appears with up
      {0, 0, 0, 0x10000040, 1}, {0, 0, 0, 0x10000040, 2}, {0, 0, 0, 0x10000040, 3},
      {0, 0, 0, 0x10000040, 4}, {0, 0, 0, 0x10000040, 5}, {0, 0, 0, 0x10000040, 6},
      {0, 0, 0, 0x10000040, 7}, {0, 0, 0, 0x10000040, 8},
  };
  for (int f = 0; f < 12; f++) {
    rf_call("mode_sel_read_pads");
    const Frame &w = want[f];
    // The buttons held now are the same value that is stored as the last state for the next
    // frame's comparison, so one expected field covers both.
    u32 held = w.last;
    std::vector<u8> g;
    // Appends a halfword low byte first, matching how the emulated memory stores it.
    auto h16 = [&](u32 v) { g.insert(g.end(), {(u8)v, (u8)(v >> 8)}); };
    h16((u16)held);
    h16(held >> 16);
    h16((u16)w.repeat);
    h16(w.repeat >> 16);
    h16((u16)w.pressed);
    h16(w.pressed >> 16);
    // Twelve bytes in memory order: held, repeat and pressed, with port 1 before port 2 in each
    // pair. The packed copies of the same values are checked separately below.
    EXPECT_EQ(bytes(PAD1_HELD, 12), g) << "frame " << f;
    EXPECT_EQ(rf_rd16(PAD2_MISSING), w.missing) << "frame " << f;
    EXPECT_EQ(rf_rd32(0x80071AEC), w.pressed) << "frame " << f;
    EXPECT_EQ(rf_rd32(0x80071AF0), w.repeat) << "frame " << f;
    EXPECT_EQ(rf_rd32(0x80071AF4), w.last) << "frame " << f;
    EXPECT_EQ(rf_rd16(0x80071AE4), w.count) << "frame " << f;
  }
  // Held nine frames: every held button repeats from then on.
  rf_mock_at(G_READ_PADS).results = {0x40, 0x1000, 0x40, 0x1000};
  // Clears just this mock's own list of calls. The global log keeps the earlier 24, which the
  // total further down relies on.
  rf_mock_at(G_READ_PADS).calls.clear();
  rf_call("mode_sel_read_pads");
  // The count went from 8 to 9 in this frame but nothing repeats yet. Repeating starts in the next
  // frame, when the count is already 9.
  EXPECT_EQ(rf_rd16(0x80071AE4), 9u);
  EXPECT_EQ(rf_rd32(0x80071AF0), 0u);
  rf_call("mode_sel_read_pads");
  EXPECT_EQ(rf_rd32(0x80071AF0), 0x10000040u);
  EXPECT_EQ(rf_rd16(0x800832BE), 0x40u);
  EXPECT_EQ(rf_rd16(0x800832C0), 0x1000u);
  // The count stays at 9 while the buttons are held, so they go on repeating in each following
  // frame rather than once in every nine.
  EXPECT_EQ(rf_rd16(0x80071AE4), 9u);
  // Twelve frames and then two more, with two ports read in each: 24 + 4 calls.
  EXPECT_EQ(rf_calls.size(), 24u + 4u);
  for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 40);
  EXPECT_EQ(rf_calls[0].a[0], 0u);
  EXPECT_EQ(rf_calls[1].a[0], 1u);
  EXPECT_EQ(rf_calls[1].a[1], 0u);
}

// The pad polled through our serial port as the firmware's driver polls it,
// its bytes in the driver's buffers: the main program's pad decoding and the
// menu's pad step then run for real.
std::vector<u8> poll_pad(bool second_slot) {
  // The data and control registers of the console's controller port, reached here through the
  // emulated device and not through the program's own driver.
  const u32 DATA = 0x1F801040, CTRL = 0x1F80104A;
  // The two control words differ just in 0x2000, the bit that picks the second slot.
  u16 ctrl = second_slot ? 0x3002 : 0x1002;
  sio_write(CTRL, ctrl);
  std::vector<u8> got;
  bool answered = true;
  // The pad request is five bytes long. What comes back is shifted through the same register: the
  // second byte identifies the pad and the last two carry its buttons.
  for (u8 b : {0x01, 0x42, 0x00, 0x00, 0x00}) {
    // Cleared before each byte, so that a set bit 7 after the tick can only be this byte's
    // acknowledge and not one left from the byte before.
    zel_mach->i_stat = 0;
    sio_write(DATA, b);
    sio_tick();
    bool ack = (zel_mach->i_stat & (1u << 7)) != 0;
    // The acknowledge bit is sampled before this read and before the control write below, so
    // neither can disturb what was seen.
    got.push_back((u8)sio_read(DATA, 1));
    // Writing 0x10 along with the slot selection acknowledges the port's interrupt without
    // deselecting the pad, so the exchange can go on.
    sio_write(CTRL, ctrl | 0x10);
    if (!ack && got.size() < 5) {  // the last byte ends the exchange unacknowledged
      answered = false;
      break;
    }
  }
  sio_write(CTRL, 0);
  zel_mach->i_stat = 0;
  // The first byte of a buffer is the status: 0xFF for an empty slot, 0 for a pad that answered.
  // The answer's first and third bytes are dropped, as the buffer holds just status, identity and
  // buttons.
  if (!answered || got.size() < 5) return {0xFF, 0, 0, 0};
  return {0, got[1], got[3], got[4]};
}

TEST_F(ModeSelInput, PadThroughTheSerialPortDrivesTheCursor) {
  // Runs the real pad decoding at the address where other tests put a plain mock, so the buffers
  // filled below must have the layout it expects.
  rf_mock_readable(G_READ_PADS, "ReadPads");
  RfMock &sfx = rf_mock(G_SFX);
  // One frame as the program lives it: both slots are polled, the answers are put in the driver's
  // buffers, and then the menu's pad step runs. Polling must come first, as the step reads what
  // the buffers hold.
  auto frame = [&](u16 buttons) {
    pad_buttons = buttons;
    for (int port = 0; port < 2; port++) {
      std::vector<u8> b = poll_pad(port == 1);
      // The buffers are 34 bytes apart, so port 1's starts at 0x80058E98 and port 2's at
      // 0x80058EBA.
      for (u32 i = 0; i < b.size(); i++) rf_wr8(0x80058E98 + 34 * (u32)port + i, b[i]);
    }
    rf_call("mode_sel_read_pads");
  };
  frame(0);
  EXPECT_EQ(rf_rd16(PAD2_MISSING), 0xFFFFu) << "the second slot is empty";
  // The device's button word has its bytes the other way round from the menu's: cross is 0x4000
  // here and 0x40 after decoding, start is 0x0008 here and 0x800 there.
  frame(0x4000);  // cross
  EXPECT_EQ(rf_rd16(PAD1_PRESSED), 0x40u);
  EXPECT_EQ(rf_rd16(PAD1_HELD), 0x40u);
  // The second piece of card 3 needs a second pad. The missing flag set by the real pad step, not
  // by the test, causes the refusal and its sound 6.
  rf_args({0x23});
  EXPECT_EQ(rf_call("mode_sel_cursor_input"), 0x23u) << "refused without a second pad";
  ASSERT_EQ(sfx.calls.size(), 1u);
  EXPECT_EQ(sfx.calls[0].a[0], 6u);
  frame(0x4000 | 0x0008);  // cross still held, start pressed
  // Just the newly pressed start counts as pressed, although cross is still among the held
  // buttons: 0x840 held, 0x40 before, 0x800 new.
  EXPECT_EQ(rf_rd16(PAD1_PRESSED), 0x800u);
  EXPECT_EQ(rf_rd16(PAD1_HELD), 0x840u);
  rf_args({2});
  EXPECT_EQ(rf_call("mode_sel_cursor_input"), 0xFFFF8002u);
  frame(0x0010);  // up
  EXPECT_EQ(rf_rd16(PAD1_PRESSED), 0x1000u);
  rf_args({0});
  EXPECT_EQ(rf_call("mode_sel_cursor_input"), 4u);
  // The emulated pad's buttons are a global outside the fixture's machine, so they are released
  // here for the tests that follow.
  pad_buttons = 0;
}

// ---- Cursor-sequence codes ----------------------------------------------------------

struct SeqState {
  s16 counter, last, position;
  std::vector<u16> history;
};
// The three counters lie four bytes apart, and the eight recorded halfwords follow at offset 12,
// which makes 28 bytes for one code.
SeqState seq_state(u32 base) {
  SeqState s{(s16)rf_rd16(base), (s16)rf_rd16(base + 4), (s16)rf_rd16(base + 8), {}};
  for (u32 i = 0; i < 8; i++) s.history.push_back(rf_rd16(base + 12 + 2 * i));
  return s;
}

TEST_F(ModeSelInput, SequenceCodesRecordCardsAndAnswerOnTheSeventh) {
  // A sequence of ours in the overlay's data; the start card is a parameter.
  const u16 seq[7] = {0, 3, 1, 2, 4, 1, 4};
  struct Code {
    // Both codes run the same steps on separate memory: each has its own recording and its own
    // list of seven expected cards.
    u32 base, expected;
    void (*fn)(s16);
  } codes[2] = {{0x80071A88, 0x800701DC, mode_sel_code1_with}, {0x80071AB0, 0x80070210, mode_sel_code2_with}};
  for (const Code &code : codes) {
    for (s16 start : {0, 5}) {
      SCOPED_TRACE(start);
      rf_reset_machine();
      // A 0 in the sequence marks the start card's place, so with start card 5 the list becomes 5,
      // 3, 1, 2, 4, 1, 4.
      for (u32 i = 0; i < 7; i++) rf_wr16(code.expected + 2 * i, (u16)(seq[i] == 0 ? start : seq[i]));
      // The function takes its selection in register 4 and answers in register 2. Register 2 is
      // preset to 0xDEAD so that an answer never written cannot pass for 0.
      auto call = [&](u32 sel) {
        zel_mach->cpu.r[4] = sel;
        zel_mach->cpu.r[2] = 0xDEAD;
        code.fn(start);
        return zel_mach->cpu.r[2];
      };
      // Resting on the start card restarts; pieces record nothing new.
      EXPECT_EQ(call((u32)start), 0u);
      EXPECT_EQ(call((u32)start), 0u);
      SeqState s = seq_state(code.base);
      // Two calls on the start card leave the same state as one: the counter goes back to 1 and
      // does not reach 2.
      EXPECT_EQ(s.counter, 1);
      EXPECT_EQ(s.position, 1);
      EXPECT_EQ(s.last, start);
      EXPECT_EQ(s.history[0], (u16)start);
      // Eight calls but five new cards: 0x13, 0x23 and the repeated 3 all stand for card 3, which
      // is already the last one. They still count as calls, so the counter reaches 9 here and 10
      // on the completing call.
      const u32 path[] = {3, 0x13, 0x23, 3, 1, 2, 4, 1};
      u32 r = 0;
      for (u32 v : path) r = call(v);
      EXPECT_EQ(r, 0u) << "six values only";
      r = call(4);
      EXPECT_EQ(r, 10u) << "the seventh value completes it: the call count";
      s = seq_state(code.base);
      EXPECT_EQ(s.position, 7);
      EXPECT_EQ(s.counter, 10);
      EXPECT_EQ(s.history, (std::vector<u16>{(u16)start, 3, 1, 2, 4, 1, 4, 0}));
      // An eighth value wraps the position; the start value no longer restarts
      // with six or seven held: it is recorded.
      EXPECT_EQ(call((u32)start), 0u);
      s = seq_state(code.base);
      // The recording is a ring of eight places: the eighth value goes into place 7 and the
      // position returns to 0.
      EXPECT_EQ(s.position, 0);
      EXPECT_EQ(s.history[7], (u16)start);
    }
  }
}

// The start card restarts the recording only up to position 5: at 6 it is
// recorded as the seventh card and completes the code.
TEST_F(ModeSelInput, StartCardRestartsOnlyUpToPositionFive) {
  const u16 seq[7] = {0, 3, 1, 2, 4, 5, 0};
  struct Case {
    s16 position;
    u32 result;
    // At position 5 the counter and position restart at 1 and place 5 keeps its old value. At 6
    // the counter goes from 10 to 11, the card lands in place 6 and the count is the answer.
    SeqState after;
  } cases[] = {
      {5, 0, {1, 0, 1, {0, 3, 1, 2, 4, 5, 0xEE, 0xEE}}},
      {6, 11, {11, 0, 7, {0, 3, 1, 2, 4, 5, 0, 0xEE}}},
  };
  for (const Case &c : cases) {
    rf_reset_machine();
    for (u32 i = 0; i < 7; i++) rf_wr16(0x800701DC + 2 * i, seq[i]);
    // Six places hold the right cards and the other two 0xEE, so a place that was written can be
    // told from one that was left alone.
    for (u32 i = 0; i < 8; i++) rf_wr16(0x80071A88 + 12 + 2 * i, i < 6 ? seq[i] : 0xEE);
    rf_wr16(0x80071A88, 10);
    // The last card is set to 2 so that card 0 counts as new. If it matched the last one, it would
    // not show how a change of card is handled.
    rf_wr16(0x80071A88 + 4, 2);
    rf_wr16(0x80071A88 + 8, (u16)c.position);
    zel_mach->cpu.r[4] = 0;
    mode_sel_code1_with(0);
    EXPECT_EQ(zel_mach->cpu.r[2], c.result) << c.position;
    SeqState s = seq_state(0x80071A88);
    EXPECT_EQ(s.counter, c.after.counter) << c.position;
    EXPECT_EQ(s.last, c.after.last) << c.position;
    EXPECT_EQ(s.position, c.after.position) << c.position;
    EXPECT_EQ(s.history, c.after.history) << c.position;
  }
}

// All seven recorded cards are compared, the first one too: after the
// position wraps, the first place holds whatever was pressed there.
TEST_F(ModeSelInput, SequenceCodeComparesEachOfTheSevenCards) {
  const u16 seq[7] = {0, 3, 1, 2, 4, 5, 0};
  // -1 leaves all six cards right, as the control that must complete. The values 0 to 5 spoil one
  // place each, and the seventh card comes from the call itself.
  for (int wrong = -1; wrong < 6; wrong++) {
    SCOPED_TRACE(wrong);
    rf_reset_machine();
    for (u32 i = 0; i < 7; i++) rf_wr16(0x800701DC + 2 * i, seq[i]);
    // Adding 6 moves a card outside the values 0 to 5 used in the sequence, so the spoiled place
    // cannot match by chance.
    for (u32 i = 0; i < 8; i++) rf_wr16(0x80071A88 + 12 + 2 * i, i < 6 ? (u16)(seq[i] + ((int)i == wrong ? 6 : 0)) : 0xEE);
    rf_wr16(0x80071A88, 10);
    rf_wr16(0x80071A88 + 4, 2);
    rf_wr16(0x80071A88 + 8, 6);
    zel_mach->cpu.r[4] = 0;
    mode_sel_code1_with(0);
    EXPECT_EQ(zel_mach->cpu.r[2], wrong < 0 ? 11u : 0u);
    // A mismatch does not throw the recording away: the seventh card is stored and the position
    // moves to 7 whether or not the code completes.
    EXPECT_EQ(seq_state(0x80071A88).position, 7);
  }
}

TEST_F(ModeSelInput, SequenceCodeExpiresAfter120Calls) {
  const u16 seq[7] = {0, 3, 1, 2, 4, 5, 4};
  for (u32 i = 0; i < 7; i++) rf_wr16(0x800701DC + 2 * i, seq[i]);
  auto call = [&](u32 sel) {
    zel_mach->cpu.r[4] = sel;
    mode_sel_code1_with(0);
    return zel_mach->cpu.r[2];
  };
  call(0);
  // The first of these calls records card 3 and the other 112 just count. 1 + 113 + 4 calls make
  // the 118 checked below, still inside the window.
  for (int i = 0; i < 113; i++) call(3);  // the cursor rests on 3: nothing new
  for (u32 v : {1u, 2u, 4u, 5u}) call(v);
  EXPECT_EQ(seq_state(0x80071A88).counter, 118);
  EXPECT_EQ(call(2), 0u) << "a wrong seventh";
  // With seven held the start card no longer restarts: clear the code, then
  // complete it exactly on call 121, when the window has passed.
  for (u32 i = 0; i < 32; i++) rf_wr8(0x80071A88 + i, 0);
  call(0);
  // 0x13 is card 3 with a piece, and it is recorded as card 3 because the last card was 0. The
  // total is 1 + 115 + 4 = 120 calls with six cards held.
  for (int i = 0; i < 115; i++) call(0x13);
  for (u32 v : {1u, 2u, 4u, 5u}) call(v);
  EXPECT_EQ(seq_state(0x80071A88).counter, 120);
  EXPECT_EQ(seq_state(0x80071A88).position, 6);
  EXPECT_EQ(call(4), 0u) << "matched on call 121";
  SeqState s = seq_state(0x80071A88);
  // An expired recording starts afresh with the current card: counter 0, card 4 in the first place
  // and position 1. A start card's restart, by contrast, sets the counter to 1.
  EXPECT_EQ(s.counter, 0);
  EXPECT_EQ(s.position, 1);
  EXPECT_EQ(s.last, 4);
  EXPECT_EQ(s.history[0], 4u);
}

// ---- Button and press-count codes ------------------------------------------------------

TEST_F(ModeSelInput, ButtonCodeRowsWithinTheFifteenFrameWindow) {
  // A table of ours: rows of one to three masks.
  const u16 table[6][3] = {{0x10, 0x20, 0x40}, {0x80, 0, 0}, {0x1000, 0x4000, 0}, {1, 2, 4}, {8, 8, 8}, {0x800, 0, 0}};
  // Six rows of three halfwords, so a row takes six bytes. A zero mask ends a row early, as in the
  // second row, which is complete after one press.
  for (u32 r = 0; r < 6; r++)
    for (u32 s = 0; s < 3; s++) rf_wr16(0x800701EC + 6 * r + 2 * s, table[r][s]);
  RfMock &bank = rf_mock(G_BANK1);
  // Runs one frame and returns the row, the step within it, the timer and the completion flag. All
  // four are read back so that a change in one cannot hide behind the others.
  auto frame = [&](u16 pressed, u32 restart = 0) {
    rf_wr16(PAD1_PRESSED, pressed);
    rf_args({restart});
    rf_call("mode_sel_button_code");
    return std::vector<u16>{rf_rd16(0x80071AA4), rf_rd16(0x80071AA8), rf_rd16(0x80071AAC), rf_rd16(0x8005742A)};
  };
  using V = std::vector<u16>;
  // A leftover row number, to show that the restart argument really goes back to row 0.
  rf_wr16(0x80071AA4, 3);
  EXPECT_EQ(frame(0, 1), (V{0, 0, 1, 0}));
  EXPECT_EQ(frame(0x10), (V{0, 1, 1, 0}));
  for (int i = 0; i < 14; i++) frame(0);
  EXPECT_EQ(frame(0), (V{0, 0, 0, 0})) << "sixteenth frame without a match: step and timer restart";
  EXPECT_EQ(frame(0x20), (V{0, 0, 1, 0})) << "the row restarts: 0x20 is not step 0's";
  EXPECT_EQ(frame(0x10), (V{0, 1, 1, 0}));
  for (int i = 0; i < 14; i++) frame(0);
  // The timer reads 1 after the first press and 15 after fourteen empty frames. A match at that
  // point is still accepted and sets the timer back to 1.
  EXPECT_EQ(frame(0x20), (V{0, 2, 1, 0})) << "fifteen frames apart still counts";
  EXPECT_EQ(bank.calls.size(), 0u);
  EXPECT_EQ(frame(0x40), (V{1, 0, 1, 0})) << "row complete at step 2";
  EXPECT_EQ(bank.calls.size(), 1u);
  EXPECT_EQ(frame(0x80), (V{2, 0, 1, 0})) << "a row of one mask";
  EXPECT_EQ(frame(0x1000), (V{2, 1, 1, 0}));
  EXPECT_EQ(frame(0x4000 | 0x1000), (V{3, 0, 1, 0})) << "any matching bit";
  // Presses 1, 2, 4 finish the fourth row and three times 8 the fifth. Equal masks in a row need
  // separate frames, as one frame moves one step at most.
  for (u16 m : {1, 2, 4, 8, 8, 8}) frame(m);
  EXPECT_EQ(bank.calls.size(), 5u);
  EXPECT_EQ(frame(0x800), (V{6, 0, 1, 1}));
  // One sound for each of the six rows, plus one more when the last row completes the whole code
  // and sets the flag.
  ASSERT_EQ(bank.calls.size(), 7u);
  for (const RfCall &c : bank.calls) {
    EXPECT_EQ(c.a[0], 0x20000u);
    EXPECT_EQ(c.a[1], 1u);
    // Both the row sound and the completion sound are played from the same 80-byte stack frame.
    EXPECT_EQ(c.sp, RF_SP - 80);
  }
  EXPECT_EQ(frame(0x10), (V{6, 0, 1, 1})) << "done: no more comparing, the timer stops";
  EXPECT_EQ(frame(0x10, 1), (V{0, 0, 0, 1})) << "restart with the flag set only clears";
  EXPECT_EQ(bank.calls.size(), 7u);
}

TEST_F(ModeSelInput, SquareCodeCountsPressesOnCardThreesPieces) {
  struct Step {
    u32 sel;
    u16 pressed;
    // The flag is set while the count is exactly 3, so a fourth press takes it away again. A
    // selection without a piece, or on another card, puts the count back to 0, while the confirmed
    // bit in 0x8013 makes no difference.
    u16 count, flag;
  } steps[] = {
      {0x13, 0x80, 1, 0}, {0x13, 0x40, 1, 0}, {0x23, 0x80, 2, 0}, {0x23, 0x80, 3, 1},
      {0x13, 0, 3, 1},    {0x13, 0x80, 4, 0}, {0x03, 0x80, 0, 0}, {0x13, 0x80, 1, 0},
      {0x8013, 0x80, 2, 0}, {0x11, 0x80, 0, 0},
  };
  rf_wr16(0x80071ACC, 0);
  for (const Step &s : steps) {
    rf_wr16(PAD1_PRESSED, s.pressed);
    zel_mach->cpu.r[4] = s.sel;
    // The card whose pieces count is a parameter, here 3. The selection itself is passed in
    // register 4.
    mode_sel_square_code_with(3);
    EXPECT_EQ(rf_rd16(0x80071ACC), s.count) << std::hex << s.sel;
    EXPECT_EQ(rf_rd16(SQUARE_FLAG), s.flag) << std::hex << s.sel;
  }
}

// ---- Link cable ----------------------------------------------------------------------------

TEST_F(ModeSelInput, LinkExchangeOnAConnectedCable) {
  struct Case {
    const char *what;
    s32 state;
    // Just the low byte of the transfer's answer is judged: 0x5BB ends in 0xBB, which is 187, and
    // succeeds, while 0xBA fails.
    u32 answer;
    // v0 is the agreed value and v1 the link state, read from registers 2 and 3. In state 1 the
    // own 0x77 wins, in state 2 the partner's 0x9C; after a bad answer v0 is the own value and v1
    // is 187.
    u32 v0, v1;
    bool received;
    s32 state_after;
  } cases[] = {
      {"state 1 keeps its own value", 1, 0x5BB, 0x77, 1, true, 1},
      {"state 2 takes the other's value", 2, 0xBB, 0x9C, 2, true, 2},
      {"bad answer fails the link", 1, 0xBA, 0x77, 187, false, -1},
  };
  for (const Case &c : cases) {
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    // Some values do not fit a byte on purpose: 0x102 is sent as 2 and 0xFF05 as 5, since the
    // packet carries just the low bytes.
    const u16 mine[5] = {0x102, 3, 4, 0xFF05, 6};
    for (u32 i = 0; i < 5; i++) rf_wr16(P1 + 2 * i, mine[i]);
    // Six halfwords are filled but five are received. The last must still read 0xEEEE, which
    // catches a copy that runs one too far.
    for (u32 i = 0; i < 6; i++) rf_wr16(P2 + 2 * i, 0xEEEE);  // one past the five received
    rf_wr32(LINK_STATE, (u32)c.state);
    rf_wr8(LINK_RX_TAG, 0x55);
    std::vector<u8> sent;
    // The transfer works in place, so the mock first copies the outgoing packet and then
    // overwrites the same buffer with the partner's. The other way round, the sent bytes would be
    // lost.
    RfMock &xfer = rf_mock(G_TRANSFER, {c.answer}, [&](RfMock &m) {
      u32 buf = m.calls.back().a[1];
      sent = bytes(buf, 8);
      const u8 theirs[8] = {9, 10, 11, 12, 13, 14, 0x9C, 187};
      if ((c.answer & 0xFF) == 187)
        for (u32 i = 0; i < 8; i++) rf_wr8(buf + i, theirs[i]);
    });
    RfMock &connect = rf_mock(G_CONNECT);
    rf_args({0x10077, P1, P2, 0x42});
    EXPECT_EQ(rf_call("mode_sel_link_exchange"), c.v0) << c.what;
    EXPECT_EQ(zel_mach->cpu.r[3], c.v1) << c.what;
    EXPECT_EQ(connect.calls.size(), 0u);
    ASSERT_EQ(xfer.calls.size(), 1u);
    EXPECT_EQ(xfer.calls[0].a[0], 8u);
    EXPECT_EQ(xfer.calls[0].a[1], RF_SP - 48 + 16) << "packet in the frame";
    EXPECT_EQ(xfer.calls[0].a[2], 187u);
    // Packet layout: the tag, the low bytes of the five halfwords, the low byte of the own value,
    // and 187 as the last byte.
    EXPECT_EQ(sent, (std::vector<u8>{0x42, 2, 3, 4, 5, 6, 0x77, 187})) << c.what;
    // Received bytes are widened to halfwords with a zero upper byte. On failure the block keeps
    // its old contents, although the packet buffer was already handed to the transfer.
    std::vector<u8> p2 =
        c.received ? std::vector<u8>{10, 0, 11, 0, 12, 0, 13, 0, 14, 0, 0xEE, 0xEE} : std::vector<u8>(12, 0xEE);
    EXPECT_EQ(bytes(P2, 12), p2) << c.what;
    // The received tag is 0 after a failed exchange, not the 0x55 from before, so an old tag
    // cannot be taken for a new one.
    EXPECT_EQ(rf_rd8(LINK_RX_TAG), c.received ? 9u : 0u) << c.what;
    EXPECT_EQ(rf_rd8(LINK_ANSWER), c.answer & 0xFF) << c.what;
    EXPECT_EQ((s32)rf_rd32(LINK_STATE), c.state_after) << c.what;
  }
  rf_wr8(LINK_RX_TAG, 0xF3);
  // The neighbouring byte is filled so that a read wider than one byte would return 0x5AF3 instead
  // of 0xF3.
  rf_wr8(LINK_RX_TAG + 1, 0x5A);
  EXPECT_EQ(rf_call("mode_sel_link_rx_tag"), 0xF3u) << "the tag byte alone";
}

// Only an idle or waiting link asks to connect (with 255), and the state it
// answers decides the transfer; any other state is used as it stands.
TEST_F(ModeSelInput, LinkExchangeConnectsOnlyFromIdleOrWaiting) {
  struct Case {
    s32 state;
    u32 connected;
    // Connecting is asked for from states 0 and 3. A transfer follows if the resulting state is 1
    // or 2, so {3, 3} asks and gets no transfer, while {1, 0} transfers without asking.
    bool asks, transfers;
  } cases[] = {{0, 2, true, true}, {3, 1, true, true}, {3, 3, true, false}, {0, 0, true, false},
               {-1, 2, false, false}, {4, 2, false, false}, {1, 0, false, true}, {2, 0, false, true}};
  for (const Case &c : cases) {
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    rf_wr32(LINK_STATE, (u32)c.state);
    RfMock &connect = rf_mock(G_CONNECT, {c.connected});
    RfMock &xfer = rf_mock(G_TRANSFER, {187});
    rf_args({0x8077, P1, P2, 0x42});
    const u32 v0 = rf_call("mode_sel_link_exchange");
    ASSERT_EQ(connect.calls.size(), c.asks ? 1u : 0u) << c.state;
    if (c.asks) {
      EXPECT_EQ(connect.calls[0].a[0], 255u) << c.state;
      // The connect call sees the caller's stack pointer unchanged, unlike the transfer, whose
      // packet lies in a 48-byte frame.
      EXPECT_EQ(connect.calls[0].sp, RF_SP) << c.state;
    }
    EXPECT_EQ(xfer.calls.size(), c.transfers ? 1u : 0u) << c.state;
    if (!c.transfers) {
      EXPECT_EQ(zel_mach->cpu.r[3], c.asks ? c.connected : (u32)c.state) << c.state;
      // Without a transfer the own value comes back as a sign-extended halfword, 0x8077 as
      // 0xFFFF8077.
      EXPECT_EQ(v0, 0xFFFF8077u) << c.state;
    }
  }
}

TEST_F(ModeSelInput, LinkWithoutASecondConsoleOnlyTriesToConnect) {
  // The main program's link routines for real over serial port 1, which
  // answers no partner: the link goes back to idle, nothing is sent.
  rf_wr32(0x8004F70C, 0x1F801050);  // the serial driver's register base
  // Both the connect routine and the serial control it relies on run for real. The transfer stays
  // a mock, so that a call to it would be noticed.
  rf_mock_readable(G_CONNECT, "link_connect");
  rf_mock_readable(G_SIO_CONTROL, "_sio_control");
  RfMock &xfer = rf_mock(G_TRANSFER);
  for (u32 i = 0; i < 10; i++) rf_wr8(P2 + i, 0xEE);
  for (s32 state : {0, 3, -1}) {
    rf_wr32(LINK_STATE, (u32)state);
    // Tag and answer start at 7, so the zeros checked below prove that they are cleared even when
    // no transfer takes place.
    rf_wr8(LINK_RX_TAG, 7);
    rf_wr8(LINK_ANSWER, 7);
    rf_args({0xFFFF, P1, P2, 1});
    EXPECT_EQ(rf_call("mode_sel_link_exchange"), 0xFFFFFFFFu) << state;
    // Idle tries and falls back to idle; waiting keeps waiting; failed stays.
    u32 after = state == 0 ? 0 : (u32)state;
    EXPECT_EQ(zel_mach->cpu.r[3], after) << state;
    EXPECT_EQ(rf_rd32(LINK_STATE), after) << state;
    EXPECT_EQ(rf_rd8(LINK_RX_TAG), 0u);
    EXPECT_EQ(rf_rd8(LINK_ANSWER), 0u);
  }
  EXPECT_EQ(xfer.calls.size(), 0u);
  EXPECT_EQ(bytes(P2, 10), std::vector<u8>(10, 0xEE));
}

// ---- End of frame ------------------------------------------------------------------------------

TEST_F(ModeSelInput, EndOfFrameDrawsSwapsAndExchanges) {
  constexpr u32 OT = 0x80100000;
  struct Case {
    const char *what;
    u8 rx_state;
    s32 link;
    u16 hook;
    // The exchange is followed by reading the received tag if the link held, or by the reset if it
    // failed. With a receive state of 255 none of them is called.
    std::vector<u32> tail;  // calls after the work base
    u8 tx_after, rx_after;
  } cases[] = {
      {"link unused", 255, 1, 0, {}, 0x21, 255},
      {"connected", 0, 1, 0, {0x8006F448, 0x8006F5AC}, 0x21, 0x66},
      {"failed: tag 255 then reset", 4, -1, 1, {0x8006F448, 0x8001BFD4}, 255, 4},
  };
  for (const Case &c : cases) {
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    // The work areas of the two display buffers, stored as a two-entry table that the buffer
    // number indexes.
    rf_wr32(0x80071AD8, 0x80120000);
    rf_wr32(0x80071ADC, 0x80130000);
    rf_wr16(0x80071AFC, 2);
    rf_wr16(0x80071AE0, c.hook);
    rf_wr8(0x80071B00, 0x21);
    rf_wr8(0x80071B04, c.rx_state);
    rf_wr32(LINK_STATE, (u32)c.link);
    const u32 seq[] = {0x8002E228, 0x8005CCE4, 0x80028414, 0x800298B8, 0x8003BE30, 0x8002E574, 0x8002E0EC,
                       0x8002F758, 0x8002F77C, 0x8002F820, 0x8006F448, 0x8006F5AC, 0x8001BFD4};
    for (u32 a : seq) rf_mock(a);
    // The buffer number is asked for twice: 0 before the swap for the table to draw, 1 after it
    // for the table to clear and the work area to use.
    rf_mock_at(0x8002E228).results = {0, 1};
    rf_mock_at(0x8006F5AC).results = {0x66};
    rf_args({OT});
    rf_call("mode_sel_end_frame");
    std::vector<u32> want = {0x8002E228, 0x8005CCE4};
    if (c.hook) want.push_back(0x80028414);
    for (u32 a : {0x800298B8u, 0x8003BE30u, 0x8002E574u, 0x8002E0ECu, 0x8002F758u, 0x8002E228u, 0x8002F77Cu,
                  0x8002F820u})
      want.push_back(a);
    want.insert(want.end(), c.tail.begin(), c.tail.end());
    std::vector<u32> got;
    for (const RfCall &k : rf_calls) got.push_back(k.addr);
    EXPECT_EQ(got, want) << c.what;
    // Skips the two opening calls and the optional hook, so the offsets below mean the same call
    // with or without it.
    size_t i = c.hook ? 3 : 2;
    if (c.hook) { EXPECT_EQ(rf_calls[2].a[0], 0xFFFFFFFFu); }
    EXPECT_EQ(rf_calls[i].a[0], 0u);                                 // DrawSync
    EXPECT_EQ(rf_calls[i + 1].a[0], 2u);                             // vertical blanks
    EXPECT_EQ(rf_calls[i + 3].a[3], OT) << "sort-clear the active table";
    EXPECT_EQ(rf_calls[i + 4].a[0], OT);
    // Table headers are 20 bytes apart, so buffer 1's header is at OT + 20.
    EXPECT_EQ(rf_calls[i + 6].a[2], OT + 20) << "clear the next table";
    EXPECT_EQ(rf_calls[i + 7].a[0], 0x80130000u);
    if (!c.tail.empty()) {
      const RfCall &x = rf_calls[i + 8];
      // When the link has failed, 255 is sent as the tag in place of the stored 0x21, and the
      // check below shows that 255 is stored as well.
      EXPECT_EQ((std::vector<u32>{x.a[0], x.a[1], x.a[2], x.a[3]}),
                (std::vector<u32>{0, P1, P2, c.link == -1 ? 255u : 0x21u}))
          << c.what;
    }
    EXPECT_EQ(rf_rd8(0x80071B00), c.tx_after) << c.what;
    // The receive state takes the tag routine's answer, 0x66, just on a working link. After a
    // reset it keeps its earlier value.
    EXPECT_EQ(rf_rd8(0x80071B04), c.rx_after) << c.what;
  }
}

// Every call of the end of frame with all its arguments, from its own frame,
// with the finished table in the second header and the next in the first
// (and the other way round), so that each table address shows which buffer
// it came from.
TEST_F(ModeSelInput, EndOfFrameCallsCarryTheirWholeArguments) {
  constexpr u32 OT = 0x80100000, AREA0 = 0x80120000, AREA1 = 0x80130000;
  constexpr u32 ACTIVE = 0x8002E228, PADS = 0x8005CCE4, HOOK = 0x80028414, SYNC = 0x800298B8, VBL = 0x8003BE30;
  constexpr u32 SWAP = 0x8002E574, SORT_CLEAR = 0x8002E0EC, DRAW_OT = 0x8002F758, CLEAR_OT = 0x8002F77C;
  constexpr u32 WORK = 0x8002F820, EXCHANGE = 0x8006F448, RX_TAG = 0x8006F5AC, RESET = 0x8001BFD4;
  constexpr u32 ANY = 0xA5A5A5A5;  // a register the call does not read
  struct Want {
    u32 addr, a0, a1, a2, a3;
  };
  struct Case {
    const char *what;
    // The first and second answers of ACTIVE. The first picks the table that is sorted and drawn,
    // the second the table that is cleared and the work area, so 1 then 0 gives OT + 20, then OT
    // and AREA0.
    u32 b, d;
    s32 link;
    u8 rx_state;
    std::vector<Want> calls;
  } cases[] = {
      {"second table drawn, link up",
       1,
       0,
       1,
       7,
       {{ACTIVE, ANY, ANY, ANY, ANY},
        {PADS, ANY, ANY, ANY, ANY},
        {HOOK, 0xFFFFFFFF, ANY, ANY, ANY},
        {SYNC, 0, ANY, ANY, ANY},
        {VBL, 3, ANY, ANY, ANY},
        {SWAP, ANY, ANY, ANY, ANY},
        {SORT_CLEAR, 0, 0, 0, OT + 20},
        {DRAW_OT, OT + 20, ANY, ANY, ANY},
        {ACTIVE, ANY, ANY, ANY, ANY},
        {CLEAR_OT, 0, 0, OT, ANY},
        {WORK, AREA0, ANY, ANY, ANY},
        {EXCHANGE, 0, P1, P2, 0x21},
        {RX_TAG, ANY, ANY, ANY, ANY}}},
      {"first table drawn, link failed",
       0,
       1,
       -1,
       0,
       {{ACTIVE, ANY, ANY, ANY, ANY},
        {PADS, ANY, ANY, ANY, ANY},
        {HOOK, 0xFFFFFFFF, ANY, ANY, ANY},
        {SYNC, 0, ANY, ANY, ANY},
        {VBL, 3, ANY, ANY, ANY},
        {SWAP, ANY, ANY, ANY, ANY},
        {SORT_CLEAR, 0, 0, 0, OT},
        {DRAW_OT, OT, ANY, ANY, ANY},
        {ACTIVE, ANY, ANY, ANY, ANY},
        {CLEAR_OT, 0, 0, OT + 20, ANY},
        {WORK, AREA1, ANY, ANY, ANY},
        {EXCHANGE, 0, P1, P2, 255},
        {RESET, ANY, ANY, ANY, ANY}}},
  };
  for (const Case &c : cases) {
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    rf_wr32(0x80071AD8, AREA0);
    rf_wr32(0x80071ADC, AREA1);
    rf_wr16(0x80071AFC, 3);
    // The hook value has a zero low byte, so the hook is called here only if the whole halfword is
    // tested.
    rf_wr16(0x80071AE0, 0x100);
    rf_wr8(0x80071B00, 0x21);
    rf_wr8(0x80071B04, c.rx_state);
    rf_wr32(LINK_STATE, (u32)c.link);
    for (u32 a : {ACTIVE, PADS, HOOK, SYNC, VBL, SWAP, SORT_CLEAR, DRAW_OT, CLEAR_OT, WORK, EXCHANGE, RX_TAG, RESET})
      rf_mock(a);
    rf_mock_at(ACTIVE).results = {c.b, c.d};
    rf_mock_at(RX_TAG).results = {0x66};
    rf_args({OT});
    rf_call("mode_sel_end_frame");
    // Asserted and not just expected, because the loop below indexes both lists with one counter.
    ASSERT_EQ(rf_calls.size(), c.calls.size()) << c.what;
    for (size_t i = 0; i < c.calls.size(); i++) {
      const RfCall &k = rf_calls[i];
      const Want &w = c.calls[i];
      EXPECT_EQ(k.addr, w.addr) << c.what << " call " << i;
      // The calls are made from one 32-byte stack frame, the late link calls included.
      EXPECT_EQ(k.sp, RF_SP - 32) << c.what << " call " << i;
      const u32 want[4] = {w.a0, w.a1, w.a2, w.a3};
      for (int r = 0; r < 4; r++) {
        if (want[r] != ANY) {
          EXPECT_EQ(k.a[r], want[r]) << c.what << " call " << i << " a" << r;
        }
      }
    }
    EXPECT_EQ(rf_rd8(0x80071B04), c.link == -1 ? c.rx_state : 0x66) << c.what;
    // Register 29 is the stack pointer, which must be back at the caller's value on both the
    // working and the failed path.
    EXPECT_EQ(zel_mach->cpu.r[29], RF_SP) << c.what;
  }
}

}  // namespace
