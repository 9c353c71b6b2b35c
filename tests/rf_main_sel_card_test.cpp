// The memory-card message box: its opening, texts and box packet, the
// status transitions, and a save, a load and a full card on our memory card
// (the card routines of the main program answered by a small driver that
// talks to the serial port, the bytes checked in the card file).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "devices/sio.h"
#include "main_sel_fixture.h"

namespace {

using namespace mseltest;

constexpr u32 CARD_CHECK = 0x8001A60C, CARD_LOAD = 0x8001A8B4, CARD_SAVE = 0x8001993C, CARD_FORMAT = 0x80017F20;
constexpr u32 CHOICE_BOX = 0x8007472C;
// Three halfword frame counters pace the box: BOX_OPEN stops at 5, TEXT_WAIT counts the frames
// after that, and DONE_WAIT counts the frames of the saved message.
constexpr u32 DONE_WAIT = 0x8007D100, TEXT_WAIT = 0x8007D104, BOX_OPEN = 0x8007D108, CARD_ACTION = 0x8007D118;
constexpr u32 CHECK_RESULT = 0x8007D11C, CARD_INFO = 0x8007D120, DATA_PTR = 0x8007D178, PAD_NEW_P1 = 0x8007D186;
// BLOCK is the byte count handed to the save routine: 15504 = 121 * 128 + 16, so the data takes
// 122 card frames, the last with only 16 bytes of it.
constexpr u32 STATUS = 0x80100800u, DATA = 0x80160000u, BLOCK = 15504;
// Made-up text addresses 16 bytes apart, so the pointer passed to DRAW_TEXT tells which message
// was chosen without any real string behind it.
constexpr u32 msg_text(u32 n) { return 0x80170000u + 16 * n; }

class MselCard : public MselFixture {
 protected:
  void SetUp() override {
    MselFixture::SetUp();
    // The pointer table has 13 entries of 4 bytes and so ends at 0x8007A9F4, which is where the
    // press line's own text starts. A larger count here would write over it.
    for (u32 n = 0; n < 13; n++) rf_wr32(0x8007A9C0 + 4 * n, msg_text(n));
    rf_wr32(DATA_PTR, DATA);
    // Both drawing mocks return the packet address they were given plus a fixed size, 40 for a
    // text and 24 for an answer box. The addresses the tests expect later in a frame are sums of
    // these steps.
    rf_mock(DRAW_TEXT, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 40; });
    rf_mock(CHOICE_BOX, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 24; });
  }
  // One frame of the box: v0 and the box's address.
  u32 frame(u32 pad = 0, u32 slot = 0) {
    // The pad halfword is rewritten on each call, so a press lasts for one frame unless the caller
    // passes it again.
    rf_wr16(PAD_NEW_P1, (u16)pad);
    rf_args({OT, PK, STATUS, slot});
    return rf_call("main_sel_card_frame");
  }
  s16 status() const { return (s16)rf_rd16(STATUS); }
};

TEST_F(MselCard, OpeningThenTextsThenTheBoxPacket) {
  rf_wr16(STATUS, 7);
  // Five opening frames without text: the box grows by 60 x 6.
  for (s32 d = 1; d <= 5; d++) {
    // The ordering table entry gets a recognisable top byte and link. The packet's first word must
    // take over the link 0x123456 under its own length 5, while the entry keeps 0x33 and then
    // points at the packet.
    rf_wr32(entry(20), 0x33000000u | 0x123456);
    rf_trace_begin();
    EXPECT_EQ(frame(), PK + 24);
    rf_trace_end();
    // The four corners lie at x = -30d and 30d, y = -3d - 8 and 3d - 8. For d = 1 that is -30 to
    // 30 by -11 to -5. The right edge reaches at most 150, so its high byte stays 0, but the lower
    // edge passes from -2 at d = 2 to 1 at d = 3, so its high byte has to be computed.
    const u8 want[24] = {0x56, 0x34, 0x12, 5, 133, 191, 221, 0x2A,
                         (u8)(-30 * d), (u8)((-30 * d) >> 8), (u8)(-3 * d - 8), 0xFF,
                         (u8)(30 * d), 0, (u8)(-3 * d - 8), 0xFF,
                         (u8)(-30 * d), (u8)((-30 * d) >> 8), (u8)(3 * d - 8), (u8)((3 * d - 8) >> 8),
                         (u8)(30 * d), 0, (u8)(3 * d - 8), (u8)((3 * d - 8) >> 8)};
    for (u32 i = 0; i < 24; i++) EXPECT_EQ(rf_rd8(PK + i), want[i]) << "D = " << d << " byte " << i;
    EXPECT_EQ(rf_rd32(entry(20)), 0x33000000u | (PK & 0xFFFFFF));
    // The traced writes must be exactly these spans, so a stray store elsewhere fails the test
    // even when the packet itself is right.
    EXPECT_EQ(diff(written(), span({{PK, 24}, {entry(20), 4}, {BOX_OPEN, 2}, {TEXT_WAIT, 2}})), "");
    EXPECT_EQ(rf_rd16(BOX_OPEN), (u16)d);
  }
  EXPECT_TRUE(rf_mock_at(DRAW_TEXT).calls.empty());
  // Then the question with its two answer boxes, the box after them.
  EXPECT_EQ(frame(), PK + 40 + 40 + 24 + 24 + 24);
  // Packets follow one another from PK: texts at 0 and 40, answer boxes at 80 and 104, the message
  // box at 128, which makes the returned end PK + 152.
  const auto &t = rf_mock_at(DRAW_TEXT).calls;
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].a[2], msg_text(10));
  EXPECT_EQ(t[0].a[3], 20u);
  EXPECT_EQ(t[0].stack[0], 107u);
  EXPECT_EQ(t[0].stack[1], 1u);
  EXPECT_EQ(t[0].stack[2], 1u);
  EXPECT_EQ(t[1].a[1], PK + 40);
  EXPECT_EQ(t[1].a[2], 0x8007AA18u);
  EXPECT_EQ(t[1].a[3], 84u);
  EXPECT_EQ(t[1].stack[0], 121u);
  const auto &b = rf_mock_at(CHOICE_BOX).calls;
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].a[1], PK + 80);
  EXPECT_EQ(b[0].a[2], 132u);
  EXPECT_EQ(b[0].a[3], 119u);
  EXPECT_EQ(b[0].stack[0], 64u);
  // The stack pointer seen by the callee pins the caller's stack frame at 120 bytes, and with it
  // the place of the stacked arguments.
  EXPECT_EQ(b[0].sp, RF_SP - 120);
  EXPECT_EQ(b[1].a[1], PK + 104);
  EXPECT_EQ(b[1].a[2], 212u);
  EXPECT_EQ(b[1].stack[0], 48u);
  // First corner of the fully open box: x = -30 * 5 = -150 in the low half, y = -3 * 5 - 8 = -23
  // in the high half. The shift binds tighter than the or.
  EXPECT_EQ(rf_rd32(PK + 128 + 8), (u32)(u16)-150 | (u32)(u16)-23 << 16);
  EXPECT_EQ(rf_rd16(TEXT_WAIT), 1u);
}

// Each case runs a single frame with the box open and TEXT_WAIT at 2, so that frame is the third
// one with text, the one on which a status may act.
TEST_F(MselCard, StatusTransitions) {
  struct Case {
    const char *what;
    s16 st;
    u32 pad;
    // Tells loading (0) from saving (1) when the check finds nothing: loading goes on to the empty
    // card message 8, saving ends in 0.
    s16 action;
    // The first case returns 0x70000, whose low half is 0, and still counts as nothing found: only
    // the low 16 bits decide. A save that succeeds hands the same list to the check that follows
    // it.
    std::vector<u32> results;  // of the card routine the status calls
    s16 want;
    bool restarted;
    std::vector<u32> texts;  // printed this frame
  } cases[] = {
      {"check, nothing found, loading", 2, 0, 0, {0x70000}, 8, true, {msg_text(0)}},
      {"check, nothing found, saving", 2, 0, 1, {0}, 0, true, {msg_text(0)}},
      {"check, found", 2, 0, 0, {3}, 0, true, {msg_text(0)}},
      {"check fails", 2, 0, 0, {(u32)-4}, -4, true, {msg_text(0)}},
      {"load", 3, 0, 0, {1}, 1, true, {msg_text(7)}},
      {"load fails", 3, 0, 0, {(u32)-1}, 10, true, {msg_text(7)}},
      {"save", 4, 0, 0, {3}, 9, true, {msg_text(6)}},
      {"save fails", 4, 0, 0, {(u32)-1}, 10, true, {msg_text(6)}},
      {"save refused", 4, 0, 0, {(u32)-3}, -3, true, {msg_text(6)}},
      {"format", 5, 0, 0, {}, 2, true, {msg_text(5)}},
      {"format question, cross", 6, 0x40, 0, {}, 5, true, {msg_text(4), 0x8007AA18}},
      {"format question, cross and circle", 6, 0x60, 0, {}, 1, true, {msg_text(4), 0x8007AA18}},
      {"format question, nothing", 6, 0x1000, 0, {}, 6, false, {msg_text(4), 0x8007AA18}},
      {"save question, triangle", 7, 0x10, 0, {}, 0, true, {msg_text(10), 0x8007AA18}},
      {"save question, cross", 7, 0x40, 0, {}, 4, true, {msg_text(10), 0x8007AA18}},
      {"empty card, a press", 8, 0x800, 0, {}, 1, true, {msg_text(8), 0x8007A9F4}},
      {"empty card, no press", 8, 0, 0, {}, 8, false, {msg_text(8), 0x8007A9F4}},
      {"save failed, a press", 10, 1, 0, {}, 1, true, {msg_text(12), 0x8007A9F4}},
      {"unformatted, a press", -2, 1, 0, {}, 6, true, {msg_text(2), 0x8007A9F4}},
      {"error -6, a press", -6, 1, 0, {}, 1, true, {msg_text(9), 0x8007A9F4}},
      {"error -1, a press", -1, 2, 0, {}, 1, true, {msg_text(1), 0x8007A9F4}},
      {"error -3, no press", -3, 0, 0, {}, -3, false, {msg_text(3), 0x8007A9F4}},
      {"error -4, a press", -4, 0x20, 0, {}, 1, true, {msg_text(9), 0x8007A9F4}},
      {"0 shows nothing", 0, 0xFFFF, 0, {}, 0, false, {}},
      {"-5 shows nothing", -5, 0xFFFF, 0, {}, -5, false, {}},
      {"end state 1", 1, 0xFFFF, 0, {}, 1, false, {}},
      {"11 is no status", 11, 0xFFFF, 0, {}, 11, false, {}},
      {"-7 is no status", -7, 0xFFFF, 0, {}, -7, false, {}},
  };
  for (const Case &k : cases) {
    // The fixture is rebuilt for each case so that memory and recorded calls do not carry over. As
    // gtest also calls both hooks, SetUp runs twice in a row before the first case and TearDown
    // twice after the last; both must bear that.
    SetUp();
    RfMock &check = rf_mock(CARD_CHECK, k.results), &load = rf_mock(CARD_LOAD, k.results);
    RfMock &save = rf_mock(CARD_SAVE, k.results), &format = rf_mock(CARD_FORMAT);
    rf_wr16(STATUS, (u16)k.st);
    rf_wr16(CARD_ACTION, (u16)k.action);
    rf_wr16(BOX_OPEN, 5);
    rf_wr16(TEXT_WAIT, 2);
    // Start values that no case expects back as a result: 0x5555 shows that a failed check really
    // stores 0, and DONE_WAIT at 7 shows that only a successful save resets it.
    rf_wr16(CHECK_RESULT, 0x5555);
    rf_wr16(DONE_WAIT, 7);
    // The slot has junk in its upper half; the load and save routines must receive plain 2.
    frame(k.pad, 0xFFFF0002u);
    EXPECT_EQ(status(), k.want) << k.what;
    // A change of status puts both counters back to 0, so the next message opens its box from
    // nothing. Without a change the box stays at 5 and TEXT_WAIT goes from 2 to 3.
    EXPECT_EQ(rf_rd16(BOX_OPEN), k.restarted ? 0u : 5u) << k.what;
    EXPECT_EQ(rf_rd16(TEXT_WAIT), k.restarted ? 0u : 3u) << k.what;
    std::vector<u32> texts;
    for (const RfCall &c : rf_mock_at(DRAW_TEXT).calls) texts.push_back(c.a[2]);
    EXPECT_EQ(texts, k.texts) << k.what;
    // Each text whole: the message at (20, 107), the press line under it at
    // (20, 119), the question at (84, 121), all in colour 1 and font 1.
    for (const RfCall &c : rf_mock_at(DRAW_TEXT).calls) {
      const u32 y = c.a[2] == 0x8007A9F4 ? 119 : c.a[2] == 0x8007AA18 ? 121 : 107;
      const u32 x = c.a[2] == 0x8007AA18 ? 84 : 20;
      EXPECT_EQ((std::vector<u32>{c.a[0], c.a[3], c.stack[0], c.stack[1], c.stack[2], c.sp}),
                (std::vector<u32>{OT, x, y, 1, 1, RF_SP - 120}))
          << k.what << " text " << std::hex << c.a[2];
    }
    // A save that went through checks the card again and starts the
    // saved message's wait.
    const bool saved = k.st == 4 && (s32)k.results[0] >= 0;
    EXPECT_EQ(check.calls.size(), k.st == 2 || saved ? 1u : 0u) << k.what;
    EXPECT_EQ(rf_rd16(DONE_WAIT), saved ? 0u : 7u) << k.what;
    // The count above is only an EXPECT, which does not stop the test, so it is tested again
    // before calls[0] is read.
    if (saved && check.calls.size() == 1) {
      EXPECT_EQ(check.calls[0].a[0], CARD_INFO);
      EXPECT_EQ(rf_rd16(CHECK_RESULT), (u16)k.results[0]);
      EXPECT_EQ(order().back(), CARD_CHECK) << "checked after the save";
    }
    EXPECT_EQ(load.calls.size(), k.st == 3 ? 1u : 0u) << k.what;
    EXPECT_EQ(save.calls.size(), k.st == 4 ? 1u : 0u) << k.what;
    EXPECT_EQ(format.calls.size(), k.st == 5 ? 1u : 0u) << k.what;
    if (k.st == 2) {
      EXPECT_EQ(check.calls[0].a[0], CARD_INFO);
      EXPECT_EQ(rf_rd16(CHECK_RESULT), (s32)k.results[0] < 0 ? 0u : (u16)k.results[0]) << k.what;
    }
    if (k.st == 3) {
      EXPECT_EQ(load.calls[0].a[0], 2u);
      EXPECT_EQ(load.calls[0].a[1], DATA);
    }
    if (k.st == 4) {
      EXPECT_EQ(save.calls[0].a[0], 2u);
      EXPECT_EQ(save.calls[0].a[1], DATA);
      EXPECT_EQ(save.calls[0].a[2], BLOCK);
    }
    TearDown();
  }
}

// The pad is held at 0xFFFF throughout to show that no button shortens the message. DONE_WAIT
// reaches 30 with the status still 9; the 31st frame ends it.
TEST_F(MselCard, SavedMessageHoldsThirtyFramesThenEnds) {
  rf_wr16(STATUS, 9);
  rf_wr16(BOX_OPEN, 5);
  rf_wr16(TEXT_WAIT, 3);
  rf_wr16(DONE_WAIT, 0);
  for (u32 k = 1; k <= 30; k++) {
    // The mock collects calls across frames, so it is emptied to count the texts of one frame.
    rf_mock_at(DRAW_TEXT).calls.clear();
    frame(0xFFFF);
    ASSERT_EQ(status(), 9) << k;
    // The saved message alone: no press line under it.
    ASSERT_EQ(rf_mock_at(DRAW_TEXT).calls.size(), 1u) << k;
    EXPECT_EQ(rf_mock_at(DRAW_TEXT).calls[0].a[2], msg_text(11)) << k;
    ASSERT_EQ(rf_rd16(DONE_WAIT), k);
    ASSERT_EQ(rf_rd16(BOX_OPEN), 5u);
  }
  frame();
  EXPECT_EQ(status(), 0);
  EXPECT_EQ(rf_rd16(DONE_WAIT), 31u);
  EXPECT_EQ(rf_rd16(BOX_OPEN), 0u);
}

// ---- On our memory card ----

// The main program's card routines as a driver of the serial port: the game
// data block in the two blocks after the directory, directory frames 1 and
// 2 marking them; a card whose fifteen directory frames are all taken is
// full. The readable function only sees their results.
constexpr u32 CTRL = 0x1F80104A, DATAPORT = 0x1F801040;

// Sends the bytes one at a time and collects the reply to each, so reply n belongs to sent byte n.
// The tick between write and read lets the port carry out the transfer, and the closing 0 ends the
// exchange so that the next command starts afresh.
std::vector<u8> xfer(const std::vector<u8> &bytes) {
  sio_write(CTRL, 0x1002);
  std::vector<u8> out;
  for (u8 b : bytes) {
    sio_write(DATAPORT, b);
    sio_tick();
    out.push_back((u8)sio_read(DATAPORT, 1));
    sio_write(CTRL, 0x1012);
  }
  sio_write(CTRL, 0);
  return out;
}
// Writes one 128-byte frame: six command bytes, the data, then a checksum that is the xor of both
// frame number bytes and all data bytes. The card's last reply is 0x47 when it accepted the write.
bool write_frame(u32 f, const u8 *d) {
  std::vector<u8> b = {0x81, 'W', 0, 0, (u8)(f >> 8), (u8)f};
  u8 chk = (u8)(f >> 8) ^ (u8)f;
  for (u32 i = 0; i < 128; i++) b.push_back(d[i]), chk ^= d[i];
  b.insert(b.end(), {chk, 0, 0, 0});
  return xfer(b).back() == 0x47;
}
// Ten command bytes come before the data, so it sits in replies 10 to 137; the two replies after
// it are dropped.
std::vector<u8> read_frame(u32 f) {
  std::vector<u8> b = {0x81, 'R', 0, 0, (u8)(f >> 8), (u8)f, 0, 0, 0, 0};
  b.resize(b.size() + 130, 0);
  std::vector<u8> r = xfer(b);
  return std::vector<u8>(r.begin() + 10, r.begin() + 138);
}
// A block is 64 frames of 128 bytes and block 0 holds the directory. The 122 data frames run from
// 64 to 185, inside blocks 1 and 2.
constexpr u32 FIRST = 64 * 1;  // data of block 1

// Replaces the card mocks with ones that set v0 themselves after real transfers. It must run after
// the base SetUp and with a card opened.
void drive_card() {
  rf_mock(CARD_CHECK, {}, [](RfMock &) { zel_mach->cpu.r[2] = read_frame(0)[0] == 'M' ? 0 : (u32)-1; });
  rf_mock(CARD_SAVE, {}, [](RfMock &m) {
    const RfCall &c = m.calls.back();
    // Looks for two neighbouring free directory frames, free meaning a high nibble of 0xA. The
    // test for 15 keeps the scan from reading past the directory. Any outcome other than a pair at
    // frame 1 falls through to -1 before anything is written.
    for (u32 d = 1; d <= 15; d++)
      if ((read_frame(d)[0] & 0xF0) == 0xA0 && (d == 15 || (read_frame(d + 1)[0] & 0xF0) == 0xA0)) {
        if (d != 1) break;  // the driver keeps its save in blocks 1 and 2
        u8 dir[128] = {0x51, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 'B', 'E', 'Z', 'E', 'L'};
        for (u32 i = 0; i < 127; i++) dir[127] ^= dir[i];
        write_frame(1, dir);
        dir[0] = 0x52;
        // Swapping one byte changes an xor checksum by old ^ new, so the sum need not be computed
        // again.
        dir[127] ^= 0x51 ^ 0x52;
        write_frame(2, dir);
        u8 buf[128];
        for (u32 o = 0; o < c.a[2]; o += 128) {
          // The last frame is filled up with zeros: 16 bytes of data, then 112 of padding.
          for (u32 i = 0; i < 128; i++) buf[i] = o + i < c.a[2] ? rf_rd8(c.a[1] + o + i) : 0;
          write_frame(FIRST + o / 128, buf);
        }
        zel_mach->cpu.r[2] = 0;
        return;
      }
    zel_mach->cpu.r[2] = (u32)-1;
  });
  rf_mock(CARD_LOAD, {}, [](RfMock &m) {
    const RfCall &c = m.calls.back();
    // Only the mark that the save puts in directory frame 1 counts as a save; without it nothing
    // is copied and the result is -1.
    if (read_frame(1)[0] != 0x51) {
      zel_mach->cpu.r[2] = (u32)-1;
      return;
    }
    for (u32 o = 0; o < BLOCK; o += 128) {
      std::vector<u8> f = read_frame(FIRST + o / 128);
      // The second bound stops the copy at byte 15504, so the padding of the last frame does not
      // reach the memory behind the block.
      for (u32 i = 0; i < 128 && o + i < BLOCK; i++) rf_wr8(c.a[1] + o + i, f[i]);
    }
    zel_mach->cpu.r[2] = 1;
  });
}

std::vector<u8> slurp(const std::string &p) {
  // One byte more than a card holds, so a file that is too long shows up as a wrong size instead
  // of being cut to the right one.
  std::vector<u8> v(CARD_SIZE + 1);
  FILE *f = fopen(p.c_str(), "rb");
  if (!f) return {};
  v.resize(fread(v.data(), 1, v.size(), f));
  fclose(f);
  return v;
}

class MselRealCard : public MselCard {
 protected:
  std::string dir, path;
  void SetUp() override {
    MselCard::SetUp();
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char t[] = "/tmp/zelmselcardXXXXXX";
    dir = mkdtemp(t);
    path = dir + "/carte.mcd";
    sio_reset();
    card_open(path.c_str());
    drive_card();
  }
  void TearDown() override {
    card_open("");
    // The card file goes first because rmdir only removes an empty directory.
    unlink(path.c_str());
    rmdir(dir.c_str());
    MselCard::TearDown();
  }
  // Frames until the status leaves s or a limit; the count.
  int run_while(s16 s, u32 pad = 0) {
    // The pad is held back for the first eight frames, five opening and three with text, so a
    // press lands on the ninth. This count assumes a box that starts closed.
    int n = 0;
    while (status() == s && n < 100) frame(n >= 8 ? pad : 0), n++;
    return n;
  }
};

TEST_F(MselRealCard, SaveThenLoadRoundTrip) {
  // The i >> 8 term shifts the pattern every 256 bytes, which i * 7 alone would repeat: byte 0 is
  // 1, byte 256 is 2. A frame stored in the wrong place therefore shows.
  for (u32 i = 0; i < BLOCK; i++) rf_wr8(DATA + i, (u8)(i * 7 + (i >> 8) + 1));
  // The save question, answered with cross; the save, its message, the end.
  rf_wr16(STATUS, 7);
  EXPECT_EQ(run_while(7, 0x40), 9);
  EXPECT_EQ(status(), 4);
  EXPECT_EQ(run_while(4), 8) << "five opening frames and three with the text";
  EXPECT_EQ(status(), 9);
  EXPECT_EQ(rf_mock_at(CARD_SAVE).calls.size(), 1u);
  EXPECT_EQ(rf_rd16(CHECK_RESULT), 0u) << "the check after a save";
  // Five opening frames, two with text before the count starts, then 31 counted ones, the last of
  // which ends the message.
  EXPECT_EQ(run_while(9), 38);
  EXPECT_EQ(status(), 0);

  std::vector<u8> img = slurp(path);
  ASSERT_EQ(img.size(), (size_t)CARD_SIZE);
  EXPECT_EQ(img[128], 0x51);
  EXPECT_EQ(img[256], 0x52);
  for (u32 i = 0; i < BLOCK; i++) ASSERT_EQ(img[128 * FIRST + i], (u8)(i * 7 + (i >> 8) + 1)) << i;
  for (u32 i = BLOCK; i < 122 * 128; i++) ASSERT_EQ(img[128 * FIRST + i], 0) << i;

  // Loading it back into a cleared block.
  for (u32 i = 0; i < BLOCK; i++) rf_wr8(DATA + i, 0);
  // A guard byte just behind the block, to catch a load that copies whole frames.
  rf_wr8(DATA + BLOCK, 0xEE);
  rf_wr16(STATUS, 3);
  EXPECT_EQ(run_while(3), 8);
  EXPECT_EQ(status(), 1);
  for (u32 i = 0; i < BLOCK; i++) ASSERT_EQ(rf_rd8(DATA + i), (u8)(i * 7 + (i >> 8) + 1)) << i;
  EXPECT_EQ(rf_rd8(DATA + BLOCK), 0xEE);
}

TEST_F(MselRealCard, FullCardFailsTheSaveAndLeavesTheCard) {
  // Every directory frame in use.
  u8 dir[128] = {0x51};
  for (u32 i = 0; i < 127; i++) dir[127] ^= dir[i];
  // With 0x51 in all fifteen frames none has the free nibble, so the driver's scan finds no pair.
  for (u32 d = 1; d <= 15; d++) ASSERT_TRUE(write_frame(d, dir));
  std::vector<u8> before = slurp(path);
  ASSERT_EQ(before.size(), (size_t)CARD_SIZE);
  rf_wr16(STATUS, 4);
  EXPECT_EQ(run_while(4), 8);
  EXPECT_EQ(status(), 10);
  // The file is compared whole, so a save that failed only after marking the directory would be
  // noticed.
  EXPECT_EQ(slurp(path), before);
  // The failure's message and the press line until a button.
  EXPECT_EQ(run_while(10, 0x40), 9);
  EXPECT_EQ(status(), 1);
  std::vector<u32> texts;
  for (const RfCall &c : rf_mock_at(DRAW_TEXT).calls) texts.push_back(c.a[2]);
  // Four frames showed the failure: three with text before the press and the one that took it. The
  // list still holds the save message from the run before, hence a count by address and not the
  // list's size.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), msg_text(12)), 4);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), 0x8007A9F4u), 4);
}

TEST_F(MselRealCard, LoadFromAFreshCardFails) {
  rf_wr16(STATUS, 3);
  EXPECT_EQ(run_while(3), 8);
  EXPECT_EQ(status(), 10);
  // The expected image comes from card_format itself, so the failed load must have left a newly
  // made card unchanged in every byte.
  std::vector<u8> fresh(CARD_SIZE);
  card_format(fresh.data());
  EXPECT_EQ(slurp(path), fresh);
}

}  // namespace
