// The game's pad decoding, card events and link cable against hand-made pad
// buffers and packets, with the firmware and driver calls mocked.
#include <array>

#include "rf_harness.h"

namespace {

// The test writes each port's buffer at PAD0 + 34 * port, so port 1 starts at 0x80058EBA. REP is a
// scratch address for the five-byte report.
constexpr u32 PAD0 = 0x80058E98, REP = 0x80090000;
// The send and receive packets are 8 bytes each and lie back to back, with the two time-out words
// right behind them. A ninth byte written to TX would land in RX, and a ninth written to RX would
// change the first time-out.
constexpr u32 LINK_STATE = 0x8005AE9C, TX = 0x800509E0, RX = 0x800509E8, TIMEOUTS = 0x800509F0;
// Guest addresses of routines that the tests replace with mocks, so no serial or file transfer
// really happens.
constexpr u32 SIO = 0x8003D804, BREAD = 0x8003CC3C, BWRITE = 0x8003CC4C;
constexpr u32 WAIT_OTHER = 0x8001C014, ANSWER = 0x8001C0C8;

using Pads = RfFixture;

// Buttons are active low. The decoder inverts the two button bytes and puts the first one high: F7
// FF becomes 08 00, hence the word 0x0800. A non-zero status gives 0xFFFF0000 whatever the type
// byte says.
TEST_F(Pads, ReadPadsDecodesEachKindOfController) {
  struct Case {
    const char *what;
    u32 port;
    std::vector<u8> buf;  // status, type, buttons, buttons, mouse x, mouse y
    bool report;
    u32 word;
    // Report order is mouse x, mouse y, the two inverted button bytes, then the type. The mouse
    // case turns F0 FC into 0F 03. Bytes of 0xAA mean the report must stay untouched because no
    // pointer was passed.
    std::vector<u8> rep;
  } cases[] = {
      {"digital, second byte bit 0 held, no report", 0, {0, 0x41, 0xFF, 0xFE, 9, 9}, false, 0x0001, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
      {"digital, first byte bit 3 held", 1, {0, 0x41, 0xF7, 0xFF, 9, 9}, true, 0x0800, {0, 0, 0, 0, 0x41}},
      {"mouse: buttons in the report only", 0, {0, 0x12, 0xF0, 0xFC, 5, 0xFB}, true, 0, {5, 0xFB, 0x0F, 0x03, 0x12}},
      {"another type keeps its type byte", 0, {0, 0x73, 0x00, 0x00, 1, 1}, true, 0, {0, 0, 0, 0, 0x73}},
      {"no controller", 1, {0xFF, 0x41, 0, 0, 1, 1}, true, 0xFFFF0000u, {0, 0, 0, 0, 0}},
      {"no controller, no report", 0, {0x01, 0x41, 0, 0, 1, 1}, false, 0xFFFF0000u, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
  };
  for (const Case &c : cases) {
    // The digital cases carry 9, 9 in the mouse bytes, so a decoder that copied them for a
    // non-mouse pad would show up in the report's first two bytes.
    for (u32 i = 0; i < c.buf.size(); i++) rf_wr8(PAD0 + 34 * c.port + i, c.buf[i]);
    for (u32 i = 0; i < 5; i++) rf_wr8(REP + i, 0xAA);
    for (u32 i = 0; i < 5; i++) rf_wr8(i, 0x77);  // a null report must not land at address 0
    rf_args({c.port, c.report ? REP : 0});
    EXPECT_EQ(rf_call("ReadPads"), c.word) << c.what;
    for (u32 i = 0; i < 5; i++) EXPECT_EQ(rf_rd8(REP + i), c.rep[i]) << c.what << " byte " << i;
    for (u32 i = 0; i < 5; i++) EXPECT_EQ(rf_rd8(i), 0x77u) << c.what << " address " << i;
  }
}

// Start-up clears both card buffers and loads the parameters. The two reset routines then run on
// memory that was dirtied again, so each one's own writes can be told apart from those before it.
TEST_F(Pads, StartUpAndResetsFillTheBuffers) {
  RfMock &init = rf_mock(0x8003CD68), &card = rf_mock(0x8003D0A4), &start = rf_mock(0x8003CDF4);
  // Both card buffers (68 bytes) and the 13 parameters, each byte around
  // them poisoned first: the bytes just past them stay.
  for (u32 i = 0; i < 70; i++) rf_wr8(0x8005923F + i, 0xA5);
  // Thirteen halfwords take 26 bytes. The two extra bytes form the guard halfword that is read
  // back as 0xA5A5 below.
  for (u32 i = 0; i < 28; i++) rf_wr8(0x80058302 + i, 0xA5);
  // Byte 33 is the last of the first 34-byte card buffer, where a clear that stops one byte short
  // would leave the 7.
  rf_wr8(0x80059240 + 33, 7);
  rf_call("pads_init");
  EXPECT_EQ(rf_rd8(0x80059240 + 33), 0u);
  EXPECT_EQ(rf_rd16(0x80058302 + 2 * 12), 200u);
  EXPECT_EQ(rf_rd16(0x80058302 + 2 * 2), 24u);
  for (u32 i = 0; i < 68; i++) EXPECT_EQ(rf_rd8(0x80059240 + i), 0u) << "card buffer byte " << i;
  // The fill began one byte before the buffers and ran for 70 bytes, which leaves one guard byte
  // on each side of the 68.
  EXPECT_EQ(rf_rd8(0x8005923F), 0xA5u);
  EXPECT_EQ(rf_rd8(0x80059240 + 68), 0xA5u);
  const u16 params[13] = {128, 128, 24, 96, 128, 128, 24, 96, 128, 8, 100, 8, 200};
  for (u32 i = 0; i < 13; i++) EXPECT_EQ(rf_rd16(0x80058302 + 2 * i), params[i]) << "parameter " << i;
  EXPECT_EQ(rf_rd16(0x80058302 + 26), 0xA5A5u);
  // Three calls in total means one for each of the three mocks, so indexing the first call of each
  // below is valid.
  ASSERT_EQ(rf_calls.size(), 3u);
  EXPECT_EQ(init.calls[0].a[0], PAD0);
  EXPECT_EQ(init.calls[0].a[2], PAD0 + 34);
  EXPECT_EQ(card.calls[0].a[0], 0x80059240u);
  EXPECT_EQ(card.calls[0].a[3], 34u);
  EXPECT_EQ(start.calls.size(), 1u);

  for (u32 i = 0; i < 8; i++) rf_wr8(0x80048058 + i, 0xFF);
  // The card buffers are refilled because pads_init has just zeroed them, and zeros would hide
  // which bytes the reset leaves alone.
  for (u32 i = 0; i < 68; i++) rf_wr8(0x80059240 + i, 0xA5);
  rf_wr8(0x80048060, 0xA5);
  rf_call("pads_aux_reset");
  // The guest is little endian, so 0x4001 is status byte 0x01 followed by type byte 0x40. The
  // second buffer's header is 34 bytes on, at 0x80059262.
  EXPECT_EQ(rf_rd16(0x80059240), 0x4001u);
  EXPECT_EQ(rf_rd16(0x80059262), 0x4001u);
  EXPECT_EQ(rf_rd32(0x80048058 + 4), 0u);
  // Each header's three bytes (status, type, and the byte after), the rest
  // of both buffers as they were, all eight misc bytes.
  for (u32 side : {0u, 34u}) {
    // The fourth value is the fill: a reset that wrote a whole word instead of three bytes would
    // destroy it.
    const u8 head[4] = {0x01, 0x40, 0x00, 0xA5};
    for (u32 k = 0; k < 4; k++) EXPECT_EQ(rf_rd8(0x80059240 + side + k), head[k]) << side << " byte " << k;
    EXPECT_EQ(rf_rd8(0x80059240 + side + 33), 0xA5u) << side;
  }
  for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd8(0x80048058 + i), 0u) << "misc byte " << i;
  EXPECT_EQ(rf_rd8(0x80048060), 0xA5u);
  // All eight bytes are made non-zero again, since pads_aux_reset has already cleared them and
  // pad_misc_clear would otherwise pass by doing nothing.
  rf_wr8(0x80048058 + 7, 1);
  for (u32 i = 0; i < 7; i++) rf_wr8(0x80048058 + i, 0x5A);
  rf_call("pad_misc_clear");
  EXPECT_EQ(rf_rd8(0x80048058 + 7), 0u);
  for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd8(0x80048058 + i), 0u) << "misc byte " << i;
  EXPECT_EQ(rf_rd8(0x80048060), 0xA5u);
}

TEST_F(Pads, CardEventsOpenEightThenEnableThem) {
  const u32 EV = 0x80091000;
  rf_mock(0x8003CBFC);
  rf_mock(0x8003CC0C);
  // Each open returns a different handle, so the enable and close checks can show that the handles
  // are used in order and not mixed up.
  RfMock &open = rf_mock(0x8003CB7C, {0xF1000001, 0xF1000002, 0xF1000003, 0xF1000004, 0xF1000005, 0xF1000006,
                                       0xF1000007, 0xF1000008});
  RfMock &en = rf_mock(0x8003CBAC), &close = rf_mock(0x8003CB8C);
  rf_args({EV});
  rf_call("card_open_events");
  ASSERT_EQ(open.calls.size(), 8u);
  // Both event classes go through the same four specs, picked by i & 3. Event 5, for example, is
  // class 0xF0000011 with spec 0x8000.
  const u32 modes[4] = {4, 0x8000, 0x100, 0x2000};
  for (u32 i = 0; i < 8; i++) {
    EXPECT_EQ(open.calls[i].a[0], i < 4 ? 0xF4000001u : 0xF0000011u);
    EXPECT_EQ(open.calls[i].a[1], modes[i & 3]);
    EXPECT_EQ(open.calls[i].a[2], 0x2000u);
    EXPECT_EQ(en.calls[i].a[0], 0xF1000001u + i);
  }
  // Call 0 enters the critical section, calls 1 to 8 open the events and call 9 leaves it, so the
  // enables start at call 10.
  EXPECT_EQ(rf_calls[9].addr, 0x8003CC0Cu) << "enabled only after the critical section";
  // EV still holds the handles that card_open_events stored there, and the close must read them
  // back: its eighth call gets 0xF1000008.
  rf_args({EV});
  rf_call("card_close_events");
  ASSERT_EQ(close.calls.size(), 8u);
  EXPECT_EQ(close.calls[7].a[0], 0xF1000008u);
}

TEST_F(Pads, LinkOpenOpensBothWaysAndResets) {
  rf_mock(0x8003D1C4);
  rf_mock(0x8003CBFC);
  rf_mock(0x8003CC0C);
  // The first open gives the read handle, kept at 0x800509D8, and the second the write handle,
  // kept at 0x800509DC. link_exchange depends on this order.
  RfMock &open = rf_mock(0x8003CC1C, {5, 6});
  RfMock &sio = rf_mock(SIO);
  // This lets the real link_reset run when link_open calls it, so its serial calls and its state
  // change are seen here too.
  rf_mock_readable(0x8001BFD4, "link_reset");
  // Starting from a connected state proves that the 0 at the end was written by the reset.
  rf_wr32(LINK_STATE, 2);
  rf_wr32(TIMEOUTS, 0x12345678);
  rf_wr32(TIMEOUTS + 4, 0x12345678);
  rf_wr32(TIMEOUTS + 8, 0x12345678);
  rf_call("link_open");
  EXPECT_EQ(rf_rd32(0x800509D8), 5u);
  EXPECT_EQ(rf_rd32(0x800509DC), 6u);
  EXPECT_EQ(open.calls[0].a[0], 0x80010C50u);
  EXPECT_EQ(open.calls[1].a[1], 2u);
  // Both time-outs, and nothing past them.
  EXPECT_EQ(rf_rd32(TIMEOUTS), 500000u);
  EXPECT_EQ(rf_rd32(TIMEOUTS + 4), 500000u);
  EXPECT_EQ(rf_rd32(TIMEOUTS + 8), 0x12345678u);
  // The first three calls are link_open's own set-up; the last two come from link_reset.
  std::vector<std::vector<u32>> want = {{1, 3, 2073600}, {1, 4, 8}, {4, 0, 0x8001C134}, {2, 0, 0}, {1, 1, 3}};
  ASSERT_EQ(sio.calls.size(), want.size());
  for (size_t i = 0; i < want.size(); i++)
    EXPECT_EQ((std::vector<u32>{sio.calls[i].a[0], sio.calls[i].a[1], sio.calls[i].a[2]}), want[i]) << i;
  EXPECT_EQ(rf_rd32(LINK_STATE), 0u);
}

// Each routine calls the firmware from its own guest frame (24 or 32 bytes
// below the caller's sp), with every argument; link_open's reset lowers its
// own frame below link_open's.
TEST_F(Pads, EveryFirmwareCallFromItsFrame) {
  constexpr u32 ENTER = 0x8003CBFC, EXIT = 0x8003CC0C, OPEN_EV = 0x8003CB7C, ENABLE = 0x8003CBAC;
  constexpr u32 CLOSE = 0x8003CB8C, OPEN = 0x8003CC1C, DRIVER = 0x8003D1C4, RESET = 0x8001BFD4;
  constexpr u32 EV = 0x80091000;
  struct Call {
    u32 addr, frame;
    // Only the arguments listed are compared, so an empty list checks just the address, the order
    // and the stack pointer.
    std::vector<u32> a;
  };
  struct Case {
    const char *name;
    std::vector<Call> calls;
  };
  std::vector<Call> open_ev = {{ENTER, 32, {}}}, close_ev = {{ENTER, 32, {}}};
  const u32 ev_kind[4] = {4, 0x8000, 0x100, 0x2000};
  for (u32 i = 0; i < 8; i++) open_ev.push_back({OPEN_EV, 32, {i < 4 ? 0xF4000001u : 0xF0000011u, ev_kind[i & 3], 0x2000, 0}});
  open_ev.push_back({EXIT, 32, {}});
  // Opened handles count from 0xE0000000, while EV is prefilled from 0xD0000000. Enabling a stale
  // entry of EV instead of the handle just opened would therefore be visible.
  for (u32 i = 0; i < 8; i++) open_ev.push_back({ENABLE, 32, {0xE0000000u + i}});
  for (u32 i = 0; i < 8; i++) close_ev.push_back({CLOSE, 32, {0xD0000000u + i}});
  // Closing stays inside the critical section to the end, unlike opening, which leaves it before
  // the enables.
  close_ev.push_back({EXIT, 32, {}});
  const Case cases[] = {
      {"card_open_events", open_ev},
      {"card_close_events", close_ev},
      {"pads_init",
       {{0x8003CD68, 24, {PAD0, 34, PAD0 + 34, 34}}, {0x8003D0A4, 24, {0x80059240, 34, 0x80059262, 34}},
        {0x8003CDF4, 24, {}}}},
      {"link_open",
       {{DRIVER, 24, {}},
        {ENTER, 24, {}},
        {OPEN, 24, {0x80010C50, 1}},
        {OPEN, 24, {0x80010C50, 2}},
        {EXIT, 24, {}},
        {SIO, 24, {1, 3, 2073600}},
        {SIO, 24, {1, 4, 8}},
        {SIO, 24, {4, 0, 0x8001C134}},
        {RESET, 24, {}},
        {SIO, 48, {2, 0, 0}},
        {SIO, 48, {1, 1, 3}}}},
      {"link_reset", {{SIO, 24, {2, 0, 0}}, {SIO, 24, {1, 1, 3}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Mocks, the call log and guest memory all carry over between cases, so each is cleared before
    // the new mocks and the handle array are set up.
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    for (u32 a : {ENTER, EXIT, CLOSE, DRIVER, SIO, 0x8003CD68u, 0x8003D0A4u, 0x8003CDF4u}) rf_mock(a);
    rf_mock(OPEN_EV, {0xE0000000u, 0xE0000001u, 0xE0000002u, 0xE0000003u, 0xE0000004u, 0xE0000005u,
                      0xE0000006u, 0xE0000007u});
    rf_mock(ENABLE);
    rf_mock(OPEN, {5, 6});
    rf_mock_readable(RESET, "link_reset");
    for (u32 i = 0; i < 8; i++) rf_wr32(EV + 4 * i, 0xD0000000u + i);
    rf_args({EV});
    rf_call(c.name);
    ASSERT_EQ(rf_calls.size(), c.calls.size());
    for (size_t i = 0; i < c.calls.size(); i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(rf_calls[i].addr, c.calls[i].addr);
      EXPECT_EQ(rf_calls[i].sp, RF_SP - c.calls[i].frame);
      for (size_t k = 0; k < c.calls[i].a.size(); k++) EXPECT_EQ(rf_calls[i].a[k], c.calls[i].a[k]) << "argument " << k;
    }
  }
}

// Only a negative time-out takes the default of 5,000,000: 0 and 1 are
// stored as given, in both words, whether or not the link is up.
TEST_F(Pads, ExchangeTimeOutAtItsSentinel) {
  rf_mock(BREAD, {8});
  rf_mock(BWRITE, {8});
  struct Case {
    // 0x7FFFFFFF and 0x80000000 are neighbours across the sign change. A test for -1 alone would
    // fail on the second, and an unsigned comparison would not separate negative values at all.
    u32 timeout, stored;
  } cases[] = {{0xFFFFFFFFu, 5000000}, {0x80000000u, 5000000}, {0, 0}, {1, 1}, {0x7FFFFFFFu, 0x7FFFFFFFu}};
  for (const Case &c : cases)
    for (s32 state : {0, 1}) {
      SCOPED_TRACE(std::to_string(c.timeout) + " state " + std::to_string(state));
      rf_wr32(LINK_STATE, (u32)state);
      // Both words are overwritten first, so a value left by the previous case cannot pass as
      // freshly stored.
      rf_wr32(TIMEOUTS, 0x12345678);
      rf_wr32(TIMEOUTS + 4, 0x12345678);
      rf_args({c.timeout, 0x42});
      rf_call("link_exchange");
      EXPECT_EQ(rf_rd32(TIMEOUTS), c.stored);
      EXPECT_EQ(rf_rd32(TIMEOUTS + 4), c.stored);
    }
}

// The 8-byte packet: the value seven times and 0xDD; side 1 writes first,
// side 2 reads first; a failed first transfer skips the second.
TEST_F(Pads, LinkExchangePacketsBySide) {
  rf_wr32(0x800509D8, 11);
  rf_wr32(0x800509DC, 12);
  // The mocked read puts 0x60 to 0x67 in the receive buffer. The expected result 0x60 is therefore
  // the first received byte.
  auto fill_rx = [](RfMock &) {
    for (u32 i = 0; i < 8; i++) rf_wr8(RX + i, (u8)(0x60 + i));
  };
  RfMock &rd = rf_mock(BREAD, {8}, fill_rx), &wrm = rf_mock(BWRITE, {8});
  struct Case {
    s32 state;
    s32 fail_to;  // the state the first transfer leaves (0: unchanged)
    std::vector<u32> order;
    // When side 1's write fails, the read is skipped and the old receive byte 0x55 comes back.
    // Side 2 has already read when its state changes, so it still returns 0x60. States 0 and 3
    // transfer nothing and return 0.
    u32 result;
  } cases[] = {
      {1, 0, {BWRITE, BREAD}, 0x60},
      {2, 0, {BREAD, BWRITE}, 0x60},
      {1, -1, {BWRITE}, 0x55},
      {2, -1, {BREAD}, 0x60},
      {0, 0, {}, 0},
      {3, 0, {}, 0},
  };
  for (const Case &c : cases) {
    rf_calls.clear();
    rd.calls.clear();
    wrm.calls.clear();
    rf_wr8(RX, 0x55);
    rf_wr32(LINK_STATE, (u32)c.state);
    auto fail = [&c](RfMock &) {
      if (c.fail_to) rf_wr32(LINK_STATE, (u32)c.fail_to);
    };
    // The failure belongs to whichever transfer comes first: the write for side 1, the read for
    // side 2.
    wrm.action = c.state == 1 ? std::function<void(RfMock &)>(fail) : nullptr;
    rd.action = [&c, fill_rx, fail](RfMock &m) {
      fill_rx(m);
      if (c.state == 2) fail(m);
    };
    // 0x1A7 does not fit in a byte, so the packet must carry only the low one, 0xA7.
    rf_args({0xFFFFFFFF, 0x1A7});
    EXPECT_EQ(rf_call("link_exchange"), c.result) << c.state;
    ASSERT_EQ(rf_calls.size(), c.order.size()) << c.state;
    for (size_t i = 0; i < c.order.size(); i++) EXPECT_EQ(rf_calls[i].addr, c.order[i]);
    for (u32 i = 0; i < 7; i++) EXPECT_EQ(rf_rd8(TX + i), 0xA7u);
    EXPECT_EQ(rf_rd8(TX + 7), 0xDDu);
    EXPECT_EQ(rf_rd32(TIMEOUTS), 5000000u);
    EXPECT_EQ(rf_rd32(TIMEOUTS + 4), 5000000u);
  }
  wrm.action = nullptr;
  rd.action = fill_rx;
  // The log is emptied so that its first entry is the write made by this side 1 exchange.
  rf_calls.clear();
  rf_wr32(LINK_STATE, 1);
  rf_args({1, 1});
  rf_call("link_exchange");
  ASSERT_FALSE(rf_calls.empty());
  EXPECT_EQ(rf_calls[0].a[0], 12u) << "the write handle";
  EXPECT_EQ(rf_calls[0].a[1], TX);
  EXPECT_EQ(rf_calls[0].a[2], 8u);
  rf_wr32(LINK_STATE, 2);
  rf_args({1234, 1});
  rf_call("link_exchange");
  EXPECT_EQ(rf_rd32(TIMEOUTS), 1234u);
  EXPECT_EQ(rd.calls.back().a[0], 11u) << "the read handle";
}

// In the status word 0x80 is DSR and 0x100 is CTS. Arguments 0, 0, 0 read the status, and 1, 1, n
// sets the outputs, where bit 0 of n is DTR and bit 1 is RTS.
TEST_F(Pads, LinkConnectFollowsTheOtherConsolesLines) {
  struct Case {
    const char *what;
    u32 state;
    // Successive answers of the status call. An idle link that sees no line reads again: with 0
    // and then 0x100 it raises DTR alone and goes on to answer.
    std::vector<u32> status;
    u32 end_state;
    std::vector<u32> calls;  // SIO control sets (a2) and link routines, in order
    std::vector<std::array<u32, 3>> sio;  // each serial control call's arguments
  } cases[] = {
      {"idle, neither line: back to idle with DTR and RTS", 0, {0, 0}, 0, {SIO, SIO, SIO}, {{0, 0, 0}, {0, 0, 0}, {1, 1, 3}}},
      {"idle, both lines: RTS only then wait", 0, {0x180}, 3, {SIO, SIO, WAIT_OTHER}, {{0, 0, 0}, {1, 1, 2}}},
      {"idle, CTS only: DTR only then answer", 0, {0, 0x100}, 3, {SIO, SIO, SIO, ANSWER}, {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
      {"connecting, DSR only: wait again", 3, {0x80}, 3, {SIO, WAIT_OTHER}, {{0, 0, 0}}},
      {"connecting, both: nothing", 3, {0x180}, 3, {SIO}, {{0, 0, 0}}},
      {"connected, both lines: back to idle", 1, {0x180}, 0, {SIO, SIO}, {{0, 0, 0}, {1, 1, 3}}},
      {"connected, one line: stays", 2, {0x80}, 2, {SIO}, {{0, 0, 0}}},
  };
  for (const Case &c : cases) {
    rf_mocks().clear();
    rf_calls.clear();
    RfMock &sio = rf_mock(SIO, c.status);
    // The wait and answer mocks do not touch the link state, so an end state of 3 after starting
    // idle was set by link_connect itself.
    RfMock &wait = rf_mock(WAIT_OTHER);
    rf_mock(ANSWER);
    rf_wr32(LINK_STATE, c.state);
    rf_args({0xFFFFFFFF});
    EXPECT_EQ(rf_call("link_connect"), c.end_state) << c.what;
    ASSERT_EQ(rf_calls.size(), c.calls.size()) << c.what;
    for (size_t i = 0; i < c.calls.size(); i++) EXPECT_EQ(rf_calls[i].addr, c.calls[i]) << c.what << " " << i;
    ASSERT_EQ(sio.calls.size(), c.sio.size()) << c.what;
    for (size_t i = 0; i < c.sio.size(); i++)
      for (int k = 0; k < 3; k++) EXPECT_EQ(sio.calls[i].a[k], c.sio[i][k]) << c.what << " call " << i << " a" << k;
    if (!wait.calls.empty()) {
      EXPECT_EQ(wait.calls[0].a[0], 500000u) << c.what;
    }
  }
}

// The wait's time-out: the argument itself from 0 up, 500000 for any
// negative one, on both paths that wait.
TEST_F(Pads, LinkConnectWaitsWithItsTimeOut) {
  struct Case {
    u32 timeout, wait;
  } cases[] = {{0xFFFFFFFF, 500000}, {0x80000000, 500000}, {0, 0}, {1, 1}, {0x7FFFFFFF, 0x7FFFFFFF}};
  for (const Case &c : cases) {
    for (u32 state : {0u, 3u}) {
      SCOPED_TRACE(testing::Message() << "time-out " << c.timeout << " state " << state);
      rf_mocks().clear();
      rf_calls.clear();
      // Each state needs its own lines to reach the wait: idle needs both (0x180), connecting
      // needs DSR alone (0x80).
      rf_mock(SIO, {state ? 0x80u : 0x180u});
      RfMock &wait = rf_mock(WAIT_OTHER);
      rf_mock(ANSWER);
      rf_wr32(LINK_STATE, state);
      rf_args({c.timeout});
      rf_call("link_connect");
      ASSERT_EQ(wait.calls.size(), 1u);
      EXPECT_EQ(wait.calls[0].a[0], c.wait);
    }
  }
}

// A non-zero first word marks the record as filled. The halfwords at +10 and +12 are copied out,
// the byte at +9 is returned, and the word at +4 becomes 1.
TEST_F(Pads, SecondPlayerTakenFromTheRecord) {
  const u32 REC = 0x801EDE00;
  struct Case {
    s16 c, e;
    // The halfword derived from the pair and stored at 0x8005741A. Both inputs are signed: 2 with
    // -1 gives 0, and -3 with 3 gives 18.
    u16 want;
  } cases[] = {{2, 7, 19}, {2, 5, 6}, {2, -1, 0}, {5, 0, 21}, {0, 11, 20}, {4, 7, 19}, {4, 8, 12}, {-3, 3, 18}};
  for (const Case &k : cases) {
    rf_wr32(REC, 1);
    rf_wr8(REC + 9, 0x33);
    rf_wr16(REC + 10, (u16)k.c);
    rf_wr16(REC + 12, (u16)k.e);
    // These two halfwords are set to 0xFFFF so that their clearing can be seen.
    rf_wr16(0x80057416, 0xFFFF);
    rf_wr16(0x80057418, 0xFFFF);
    rf_args({REC});
    EXPECT_EQ(rf_call("link_apply_p2"), 0x33u);
    EXPECT_EQ(rf_rd16(0x8005741A), k.want) << k.c << " " << k.e;
    EXPECT_EQ(rf_rd16(0x80057412), (u16)k.c);
    EXPECT_EQ(rf_rd16(0x80057414), (u16)k.e);
    EXPECT_EQ(rf_rd16(0x80057416), 0u);
    EXPECT_EQ(rf_rd16(0x80057418), 0u);
    EXPECT_EQ(rf_rd32(REC + 4), 1u);
  }
  // With a zero first word the routine returns -1 and must leave the word at +4 alone, which is
  // zeroed here because the loop left it at 1.
  rf_wr32(REC, 0);
  rf_wr32(REC + 4, 0);
  rf_args({REC});
  EXPECT_EQ(rf_call("link_apply_p2"), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd32(REC + 4), 0u);
}

}  // namespace
