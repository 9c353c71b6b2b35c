// The records screen: its states and input, the panels' layout by their
// opening, record rows, times and points as whole glyph packets.
#include "main_sel_fixture.h"

namespace {

using namespace mseltest;

// The tests lay out the block at S by hand: word 0 is the record block, +8 the state, +12 the
// panel, +16 the timer, +20 the hold count and +24 the news pointer. SLOT holds a list head whose
// low 24 bits are an address.
constexpr u32 SLOT = 0x80100400u, S = 0x80100500u, NEWS = 0x80100600u, TICK = 0x80048100;
constexpr u32 SPRITE = 0x800129C0, SPRITE16 = 0x80012B58, TPAGE = 0x80012BDC, TEXT = 0x80012CA0;
constexpr u32 WINDOW = 0x8001E09C, TURN = 0x80075FA8, LABEL = 0x8007796C, CURSOR = 0x80077D40;
constexpr u32 TIME_P = 0x80076218, TRICK_P = 0x80076874, SCORE_P = 0x80076F00;
constexpr u32 ENTRY = 0x80077360, TIME = 0x80077784, POINTS = 0x800779F4;
// Record blocks are 192 bytes apart, and the panel tests below pass 3 as the third argument, so
// this is the block the panels must read.
constexpr u32 BLOCK3 = 0x800579A4 + 192 * 3;

// Every callee adds a size of its own to the packet address.
class MselRecords : public MselFixture {
 protected:
  // A mock answers in r2 the second argument (r5) plus its size, so a packet address seen later
  // tells which callees ran before it. A routine that dropped a returned address would pass the
  // wrong one to its next call.
  void SetUp() override {
    MselFixture::SetUp();
    const std::pair<u32, u32> adds[] = {{SPRITE, 20}, {SPRITE16, 16}, {TPAGE, 8}, {TEXT, 100}, {WINDOW, 24},
                                        {TURN, 200},  {LABEL, 40},    {CURSOR, 12}};
    // The size is captured by value because the mock runs long after this loop and its table are
    // gone.
    for (auto [a, n] : adds) rf_mock(a, {}, [n = n](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + n; });
  }
  // For tests of a whole screen: it replaces the panels and their row routines with mocks, so the
  // body costs one known amount. The three panel sizes differ, and together they make the 6000
  // expected when all are drawn. Tests that run a real panel must not call this.
  void sub_mocks() {
    const std::pair<u32, u32> adds[] = {{TIME_P, 1000}, {TRICK_P, 2000}, {SCORE_P, 3000}, {ENTRY, 4}, {TIME, 5}, {POINTS, 6}};
    for (auto [a, n] : adds) rf_mock(a, {}, [n = n](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + n; });
  }
  // Returns copies in call order, so the result stays valid when the test clears or adds to the
  // recorded calls afterwards.
  static std::vector<RfCall> calls_to(u32 a) {
    std::vector<RfCall> v;
    for (const RfCall &c : rf_calls)
      if (c.addr == a) v.push_back(c);
    return v;
  }
  // A panel drawn at tick 5 with its title colour 0x00102030 (the news set by
  // the caller): the colour each window call was given.
  static std::vector<u32> title_colours(const char *name, u32 colour) {
    // The row routines get one small size here because callers look at the colours and the marks,
    // not at the returned address.
    for (u32 a : {ENTRY, TIME, POINTS}) rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 4; });
    rf_wr32(colour, 0x00102030u);
    rf_wr32(TICK, 5);
    std::vector<u32> colours;
    rf_mock_at(WINDOW).action = [&](RfMock &) {
      // The fourth stack argument, at sp+28, points to the colour word. It is read during the call
      // because the panel passes the same frame word for its title and rows and changes it in
      // between; read after the return, it would show the last colour for them all.
      colours.push_back(rf_rd32(rf_rd32(zel_mach->cpu.r[29] + 28)));
      zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 24;
    };
    // The arguments are the list slot, the packet address, the record block, x, y, the opening
    // (256 is fully open), the news block and the glow amount.
    rf_args({SLOT, PK, 3, 30, 0, 256, NEWS, 0});
    rf_call(name);
    return colours;
  }
  // The title's colour at tick 5 of its flash.
  static constexpr u32 FLASHED = (u32)(0x30 + 27 * (200 - 0x30) / 32) | (u32)(0x20 + 27 * (200 - 0x20) / 32) << 8 |
                                 (u32)(0x10 + 27 * (200 - 0x10) / 32) << 16;
};

// Runs one frame of the screen per case. State 0 is the list with its cursor, 1 is closing, 2
// opening and 3 open; -1 means the screen was left. The table checks the state block afterwards,
// the sounds, the body drawn and the packet address returned.
TEST_F(MselRecords, StatesAndInput) {
  struct Case {
    const char *what;
    // An input of -1 means none. The timer and the hold count are the values before the frame, and
    // both drop by one towards 0 within it.
    s32 st, input, panel, timer, hold;
    // Opening or closing sets the timer to 20 and the same frame already counts it down, hence 19
    // afterwards. A move that succeeds clears the hold count, while a refused one lets it run: up
    // at the top turns 4 into 3.
    s32 ns, panel_after, timer_after, hold_after;
    // The first argument of each sound call, in order: 1 for a cursor move and 4 for opening or
    // closing. A refused move and leaving are silent.
    std::vector<u32> snd;
    u32 body;  // the routine drawing the body (0: none)
    // 1 when the cursor is drawn, which in state 0 happens when the hold count after the frame is
    // 0. A hold of 4 that goes to 3 hides it, and a move that clears the hold shows it at once.
    u32 cursor;
  } cases[] = {
      {"no input", 0, -1, 1, 5, 3, 0, 1, 4, 2, {}, TIME_P, 0},
      {"leave", 0, 0x10, 1, 0, 0, -1, 1, 0, 0, {}, TIME_P, 1},
      {"open", 0, 0x40, 2, 0, 4, 2, 2, 19, 3, {4}, TIME_P, 0},
      {"up", 0, 0x1000, 2, 0, 4, 0, 1, 0, 0, {1}, TIME_P, 1},
      {"up at the top", 0, 0x1000, 0, 0, 4, 0, 0, 0, 3, {}, TIME_P, 0},
      {"up from the middle", 0, 0x1000, 1, 0, 4, 0, 0, 0, 0, {1}, TIME_P, 1},
      {"down from the middle", 0, 0x4000, 1, 0, 4, 0, 2, 0, 0, {1}, TIME_P, 1},
      {"down from the top", 0, 0x4000, 0, 0, 4, 0, 1, 0, 0, {1}, TIME_P, 1},
      {"up at the top, down too", 0, 0x5000, 0, 0, 4, 0, 1, 0, 0, {1}, TIME_P, 1},
      {"down at the bottom", 0, 0x4000, 2, 0, 0, 0, 2, 0, 0, {}, TIME_P, 1},
      {"closing", 1, 0, 1, 5, 0, 1, 1, 4, 0, {}, TURN, 0},
      {"closed", 1, 0, 1, 0, 0, 0, 1, 0, 0, {}, TURN, 0},
      {"opening", 2, 0, 1, 5, 0, 2, 1, 4, 0, {}, TURN, 0},
      {"opened", 2, 0, 1, 0, 0, 3, 1, 0, 0, {}, TURN, 0},
      {"open, no input closes", 3, -1, 1, 0, 7, 1, 1, 19, 0, {4}, TRICK_P, 0},
      {"open, circle closes", 3, 0x20, 2, 0, 7, 1, 2, 19, 0, {4}, SCORE_P, 0},
      {"open, other buttons", 3, 0x1000, 2, 0, 7, 3, 2, 0, 6, {}, SCORE_P, 0},
      {"open, panel 3 draws nothing", 3, 0, 3, 0, 0, 3, 3, 0, 0, {}, 0, 0},
      {"left", -1, 0x40, 0, 0, 0, -1, 0, 0, 0, {}, 0, 0},
  };
  for (const Case &k : cases) {
    // The framework has already called SetUp once before the test body and calls TearDown once
    // after it. Each case adds its own pair so that it starts from a fresh machine and an empty
    // call list.
    SetUp();
    sub_mocks();
    rf_wr32(S + 0, 3);
    rf_wr32(S + 8, (u32)k.st);
    rf_wr32(S + 12, (u32)k.panel);
    rf_wr32(S + 16, (u32)k.timer);
    rf_wr32(S + 20, (u32)k.hold);
    rf_wr32(S + 24, NEWS);
    // A made-up text pointer in the table. It must come back below as the third stack argument of
    // the text call.
    rf_wr32(0x80048104 + 12, 0x80170000u);
    // This byte must become the top byte of the title's colour word, above a fixed 0x808080,
    // giving 0x2C808080.
    rf_wr8(0x8007ACB7, 0x2C);
    rf_wr16(0x8007ACA8, 0x1D);
    // The high half is filled to show that it does not reach the cursor. The low part, 11, must
    // give the last cursor argument 100 - 5 = 95, where 5 is half of 11 rounded down.
    rf_wr32(TICK, 0x1234000Bu);
    rf_args({SLOT, PK, (u32)k.input, S, 30, 40});
    const u32 v0 = rf_call("main_sel_records_screen");
    EXPECT_EQ((s32)rf_rd32(S + 8), k.ns) << k.what;
    EXPECT_EQ((s32)rf_rd32(S + 12), k.panel_after) << k.what;
    EXPECT_EQ((s32)rf_rd32(S + 16), k.timer_after) << k.what;
    EXPECT_EQ((s32)rf_rd32(S + 20), k.hold_after) << k.what;
    std::vector<u32> snd;
    for (const RfCall &c : calls_to(SFX)) {
      snd.push_back(c.a[0]);
      EXPECT_EQ(c.a[1], 128u);
    }
    EXPECT_EQ(snd, k.snd) << k.what;
    // The heading, always.
    const RfCall h = calls_to(SPRITE).at(0);
    // The heading keeps its own place, 46 and 64, whatever x and y the screen is given; here those
    // are 30 and 40.
    EXPECT_EQ(h.a[2], 46u);
    EXPECT_EQ(h.a[3], 64u);
    EXPECT_EQ(h.stack[0], 0x8007ACA0u);
    EXPECT_EQ(h.stack[1], 128u);
    EXPECT_EQ(calls_to(TPAGE).at(0).a[2], 0x1Du);
    const RfCall t = calls_to(TEXT).at(0);
    // The title follows the heading's sprite (20) and its page packet (8), which puts it at PK +
    // 28.
    EXPECT_EQ(t.a[1], PK + 28);
    EXPECT_EQ(t.a[2], 0x8007ACACu);
    EXPECT_EQ(t.a[3], 0x73FAu);
    EXPECT_EQ(t.stack[0], 158u);
    EXPECT_EQ(t.stack[1], 64u);
    EXPECT_EQ(t.stack[2], 0x80170000u);
    // The colour is passed by address: a word at +64 in the screen's 112-byte frame. The next
    // check reads it after the return, when the frame's memory still holds it.
    EXPECT_EQ(t.stack[3], RF_SP - 112 + 64);
    EXPECT_EQ(rf_rd32(RF_SP - 112 + 64), 0x2C808080u);
    // Heading and title take 20 + 8 + 100 = 128. The branches below add what the body and the
    // cursor must add to reach the returned address.
    u32 want = PK + 128;
    if (k.body == TIME_P) {
      for (u32 i = 0; i < 3; i++) {
        // The panels are the last three calls, or the three before the cursor when it is drawn.
        // With a cursor and 10 calls they are calls 6, 7 and 8.
        const RfCall &c = rf_calls[rf_calls.size() - 3 - k.cursor + i];
        const u32 panels[3] = {TIME_P, TRICK_P, SCORE_P};
        EXPECT_EQ(c.addr, panels[i]) << k.what;
        EXPECT_EQ(c.a[2], 3u);
        EXPECT_EQ(c.a[3], 30u);
        // The panels stand 48 apart, at y 40, 88 and 136. The arguments after y say closed (0),
        // then the news block, then no glow.
        EXPECT_EQ(c.stack[0], 40u + 48 * i);
        EXPECT_EQ(c.stack[1], 0u);
        EXPECT_EQ(c.stack[2], NEWS);
        EXPECT_EQ(c.stack[3], 0u);
      }
      want += 6000;
    } else if (k.body == TURN) {
      const RfCall c = calls_to(TURN).at(0);
      EXPECT_EQ(c.a[2], (u32)k.panel);
      EXPECT_EQ(c.a[3], 3u);
      // The turn gets the timer as it was before this frame's countdown. Closing passes it as it
      // is, so 5 gives 5, and opening passes it counted up, so 5 gives 20 - 5 = 15.
      EXPECT_EQ(c.stack[0], (u32)(k.st == 1 ? k.timer : 20 - k.timer)) << k.what;
      EXPECT_EQ(c.stack[1], NEWS);
      EXPECT_EQ(c.stack[2], 30u);
      EXPECT_EQ(c.stack[3], 40u);
      want += 200;
    } else if (k.body) {
      // With a panel open no cursor follows, so the panel is the last call. It is drawn at the
      // screen's own y, not at its place in the list, with the opening at 256.
      const RfCall &c = rf_calls.back();
      EXPECT_EQ(c.addr, k.body) << k.what;
      EXPECT_EQ(c.stack[0], 40u);
      EXPECT_EQ(c.stack[1], 256u);
      want += k.body == TRICK_P ? 2000 : 3000;
    }
    ASSERT_EQ(calls_to(CURSOR).size(), k.cursor) << k.what;
    if (k.cursor) {
      const RfCall c = calls_to(CURSOR)[0];
      EXPECT_EQ(c.a[2], 86u);
      // The cursor follows the panel chosen in this same frame, at y 116, 164 or 212. Using the
      // panel from before the move would draw it one frame late.
      EXPECT_EQ(c.a[3], 116u + 48 * (u32)k.panel_after) << k.what;
      EXPECT_EQ(c.stack[0], 100u - 5) << k.what;
      want += 12;
    }
    EXPECT_EQ(v0, want) << k.what;
    TearDown();
  }
}

TEST_F(MselRecords, PanelsFollowTheirOpening) {
  struct Case {
    const char *what;
    u32 panel;
    // How far the panel is open, from 0 (only the first row) to 256 (everything).
    s32 opening;
    // The first character of the best trick's second line. Zero means there is no such line, and
    // then neither its label nor its window is drawn.
    u8 second_line;
    std::vector<s32> ys;  // y of every drawing call after the title, in order
  } cases[] = {
      // rows: entry, value, window; then the extra times or the best trick
      {"time, closed", TIME_P, 0, 0, {98, 98, 98}},
      {"time, half open", TIME_P, 128, 0,
       {98, 98, 98, 120, 120, 120, 142, 142, 142, 144, 144, 144, 144, 144, 144, 144, 144, 144}},
      // 180 / 256 of 92 is 64 (of 93 it would be 65): the last row ends 20 lower.
      {"time, opening 180", TIME_P, 180, 0,
       {98, 98, 98, 120, 120, 120, 142, 142, 142, 162, 162, 162, 162, 162, 162, 162, 162, 162}},
      {"time, open", TIME_P, 256, 0,
       {98, 98, 98, 120, 120, 120, 142, 142, 142, 168, 168, 190, 190, 190, 190, 190, 190, 190}},
      {"trick, open, one line", TRICK_P, 256, 0,
       {98, 98, 98, 120, 120, 120, 142, 142, 142, 168, 168, 168, 190, 190}},
      {"trick, open, two lines", TRICK_P, 256, 'A',
       {98, 98, 98, 120, 120, 120, 142, 142, 142, 168, 168, 168, 190, 190, 212, 212}},
      {"trick, closed", TRICK_P, 0, 'A', {98, 98, 98}},
      {"score, open", SCORE_P, 256, 0, {98, 98, 98, 120, 120, 120, 142, 142, 142}},
  };
  for (const Case &k : cases) {
    SetUp();
    for (u32 a : {ENTRY, TIME, POINTS}) rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 4; });
    rf_wr8(BLOCK3 + 158, k.second_line);
    const char *name = k.panel == TIME_P ? "main_sel_time_panel" : k.panel == TRICK_P ? "main_sel_trick_panel"
                                                                                          : "main_sel_score_panel";
    // With y at 0 the title stands at 76 and the rows at 98, 120 and 142. In the time panel the
    // lowest line reaches 98 + opening x 92 / 256, and lines due further down stop there: at 128
    // that is 98 + 46 = 144, so the extra title, due at 168, is at 144 too.
    rf_args({SLOT, PK, 3, 30, 0, (u32)k.opening, 0, 0});
    rf_call(name);
    std::vector<s32> ys;
    // The first three calls are the title's sprite, page and window, which stay put at every
    // opening.
    for (size_t i = 3; i < rf_calls.size(); i++) {
      const RfCall &c = rf_calls[i];
      // These calls draw nothing at a y, so their fourth register would put a stray number in the
      // list. The page call, for one, takes three arguments.
      if (c.addr == TPAGE || c.addr == GETTPAGE || c.addr == GETCLUT || c.addr == ACTIVE) continue;
      ys.push_back((s32)c.a[3]);
    }
    EXPECT_EQ(ys, k.ys) << k.what;
    TearDown();
  }
}

// Each panel's title flashes, and its first row is marked, on its own news
// field only (a new record of that kind: the field is 0 or more).
TEST_F(MselRecords, TitlesFlashOnTheirOwnNews) {
  const struct {
    const char *name;
    // The offset of this panel's word in the news block, and the address of its title's colour
    // word.
    u32 field, colour;
  } panels[] = {{"main_sel_time_panel", 12, 0x8007ACB8},
                {"main_sel_trick_panel", 16, 0x8007ACD8},
                {"main_sel_score_panel", 20, 0x8007ACF4}};
  for (const auto &p : panels)
    for (const auto &news : panels) {
      SetUp();
      // The one field under test is 0, which names row 0 as new. The others are -1, meaning no
      // news. Using 0 rather than a larger row number catches a panel that takes 0 for nothing
      // new.
      for (u32 o : {12u, 16u, 20u}) rf_wr32(NEWS + o, o == news.field ? 0u : 0xFFFFFFFFu);
      const std::vector<u32> colours = title_colours(p.name, p.colour);
      // Stops the test here when no window was drawn, since the next check reads element 0.
      ASSERT_FALSE(colours.empty()) << p.name;
      EXPECT_EQ(colours[0], p.field == news.field ? FLASHED : 0x00102030u) << p.name << ", news at +" << news.field;
      const auto &rows = rf_mock_at(ENTRY).calls;
      ASSERT_EQ(rows.size(), 3u) << p.name;
      // The third stack argument of a row's entry call is its mark. It must be 1 on row 0 of the
      // panel whose own field is 0, and 0 in all other rows and panels.
      for (u32 i = 0; i < 3; i++)
        EXPECT_EQ(rows[i].stack[2], p.field == news.field && i == 0 ? 1u : 0u) << p.name << " row " << i;
      TearDown();
    }
}

// The time panel's title also flashes on a new best lap (any of the three
// lap words nonzero) when no race time is new; the trick panel's on a new
// best trick.
TEST_F(MselRecords, TitlesFlashOnTheirOtherNews) {
  const struct {
    const char *name;
    u32 colour, field;
    bool flash;
  } cases[] = {{"main_sel_time_panel", 0x8007ACB8, 24, true},  {"main_sel_time_panel", 0x8007ACB8, 28, true},
               {"main_sel_time_panel", 0x8007ACB8, 32, true},  {"main_sel_time_panel", 0x8007ACB8, 36, false},
               {"main_sel_trick_panel", 0x8007ACD8, 36, true}, {"main_sel_trick_panel", 0x8007ACD8, 24, false}};
  for (const auto &k : cases) {
    SetUp();
    // All three row fields say no news, so a flash can come from nothing but the words set on the
    // next line.
    for (u32 o : {12u, 16u, 20u}) rf_wr32(NEWS + o, 0xFFFFFFFFu);
    // 0x100 has a zero low byte, so a panel that looked at one byte instead of the whole word
    // would miss it.
    for (u32 o : {24u, 28u, 32u, 36u}) rf_wr32(NEWS + o, o == k.field ? 0x100u : 0u);
    const std::vector<u32> colours = title_colours(k.name, k.colour);
    ASSERT_FALSE(colours.empty()) << k.name;
    EXPECT_EQ(colours[0], k.flash ? FLASHED : 0x00102030u) << k.name << ", news at +" << k.field;
    TearDown();
  }
}

// Opens the time panel with row 1 and the second extra time both new, and checks that each mark
// reaches its own row and time and no other. The glow of the new row is separate from the pulse of
// the title.
TEST_F(MselRecords, TimePanelNewsAndRowArguments) {
  for (u32 a : {ENTRY, TIME, POINTS}) rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 4; });
  // This word is a row number, so 1 marks the second row. The word at +28 is a flag for the second
  // of the three extra times; the two share a value but not a meaning.
  rf_wr32(NEWS + 12, 1);
  rf_wr32(NEWS + 28, 1);
  // The three extra times fill the first 12 bytes of the block, and the three rows follow from
  // +12, each 12 bytes with its time first.
  for (u32 j = 0; j < 3; j++) rf_wr32(BLOCK3 + 4 * j, 1000 + j);
  for (u32 i = 0; i < 3; i++) rf_wr32(BLOCK3 + 12 + 12 * i, 2000 + i);
  rf_wr32(0x8007ACB8, 0x00102030u);
  // Width and height sit at +2 and +4 of the title's descriptor, and the panel must hand them to
  // the title's window.
  rf_wr16(0x8007ACC2, 272);
  rf_wr16(0x8007ACC4, 20);
  rf_wr32(TICK, 5);
  std::vector<u32> colours;
  rf_mock_at(WINDOW).action = [&](RfMock &) {
    colours.push_back(rf_rd32(rf_rd32(zel_mach->cpu.r[29] + 28)));
    zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 24;
  };
  // The last argument is the glow, a share of 255. With 51, a fifth, the byte 0x30 becomes 48 + 51
  // x 207 / 255 = 89.
  rf_args({SLOT, PK, 3, 30, 0, 256, NEWS, 51});
  rf_call("main_sel_time_panel");
  // The title pulses: each byte + (27 x (200 - byte)) / 32.
  ASSERT_GE(colours.size(), 4u);
  // With the three bytes worked out this is 0x00ABADB0: 48 + 128, 32 + 141 and 16 + 155, each
  // division rounded down.
  EXPECT_EQ(colours[0], (u32)(0x30 + 27 * (200 - 0x30) / 32) | (u32)(0x20 + 27 * (200 - 0x20) / 32) << 8 |
                            (u32)(0x10 + 27 * (200 - 0x10) / 32) << 16);
  EXPECT_EQ(colours[1], 0x00102030u);
  EXPECT_EQ(colours[2], (u32)(0x30 + 51 * (255 - 0x30) / 255) | (u32)(0x20 + 51 * (255 - 0x20) / 255) << 8 |
                            (u32)(0x10 + 51 * (255 - 0x10) / 255) << 16)
      << "the new row glows";
  const auto &w = rf_mock_at(WINDOW).calls[0];
  EXPECT_EQ(w.stack[0], 272u);
  EXPECT_EQ(w.stack[1], 20u);
  EXPECT_EQ(w.stack[2], 3u);
  // The title's colour is passed as a word at +48 in the panel's 144-byte frame, not as the
  // address of the stored colour, so the pulse leaves the stored colour as it was.
  EXPECT_EQ(w.stack[3], RF_SP - 144 + 48);
  const auto &e = rf_mock_at(ENTRY).calls;
  const auto &t = rf_mock_at(TIME).calls;
  ASSERT_EQ(e.size(), 3u);
  ASSERT_EQ(t.size(), 6u);
  // Calls 0 to 2 of the time routine are the rows and calls 3 to 5 the extra times, which stand
  // side by side at x 74, 168 and 262.
  for (u32 i = 0; i < 3; i++) {
    EXPECT_EQ(e[i].a[2], 54u);
    EXPECT_EQ(e[i].stack[0], i);
    EXPECT_EQ(e[i].stack[1], BLOCK3 + 12 + 12 * i);
    EXPECT_EQ(e[i].stack[2], i == 1 ? 1u : 0u);
    EXPECT_EQ(t[i].a[2], 82u);
    EXPECT_EQ(t[i].stack[0], 2000 + i);
    EXPECT_EQ(t[i].stack[1], i == 1 ? 1u : 0u);
    EXPECT_EQ(t[3 + i].a[2], 74u + 94 * i);
    EXPECT_EQ(t[3 + i].stack[0], 1000 + i);
    EXPECT_EQ(t[3 + i].stack[1], i == 1 ? 1u : 0u);
    // All three labels use one string, and its second character is rewritten before each call.
    // After the panel returns, the last digit, 3, is left in it.
    EXPECT_EQ(rf_mock_at(LABEL).calls[i].stack[0], 0x8007ACD4u);
  }
  EXPECT_EQ(rf_rd8(0x8007ACD5), '3');
}

// A call as a panel test wants it: the callee, then a0..a3 and sp+16 onward.
struct PanelCall {
  u32 addr;
  std::vector<u32> args;
};
// Compares the whole call list in order: the count, then each callee, its listed arguments and the
// stack pointer. The frame is how far the routine lowers the stack pointer, so a helper called
// from another depth shows. A wrong count ends this helper, not the test that called it.
static void check_panel_calls(const std::vector<PanelCall> &want, u32 frame, const char *what) {
  ASSERT_EQ(rf_calls.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); i++) {
    const RfCall &c = rf_calls[i];
    std::vector<u32> got;
    // The first four arguments come in registers and the rest from the stack, where element 0 is
    // the word at sp+16.
    for (size_t j = 0; j < want[i].args.size(); j++) got.push_back(j < 4 ? c.a[j] : c.stack[j - 4]);
    EXPECT_EQ(c.addr, want[i].addr) << what << " call " << i;
    EXPECT_EQ(got, want[i].args) << what << " call " << i;
    EXPECT_EQ(c.sp, RF_SP - frame) << what << " call " << i;
  }
}
// The window mock: keeps the colour word each window call is given (through
// its sp+28 pointer), checks the two arguments after it (sp+32, sp+36, past
// what a recorded call keeps) and answers the packet after the window's 24 bytes.
static std::function<void(RfMock &)> window_colours(std::vector<u32> &colours) {
  // The returned function writes into the caller's vector by reference, so that vector must live
  // as long as the mock can still be called.
  return [&colours](RfMock &) {
    const u32 sp = zel_mach->cpu.r[29];
    colours.push_back(rf_rd32(rf_rd32(sp + 28)));
    EXPECT_EQ(rf_rd32(sp + 32), 128u) << "window argument 9";
    EXPECT_EQ(rf_rd32(sp + 36), 0u) << "window argument 10";
    zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 24;
  };
}

// The three panels open: every call with its arguments and packet address,
// and the colour each window receives.
TEST_F(MselRecords, PanelsOpenCallEveryRoutineWithItsArguments) {
  for (u32 a : {ENTRY, POINTS, TIME}) rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 4; });
  std::vector<u32> colours;
  rf_mock_at(WINDOW).action = window_colours(colours);
  constexpr u32 B = BLOCK3;
  const struct {
    // A title descriptor: the test fills the width at +2, the height at +4 and the page at +8. The
    // window and the page call must receive exactly these.
    u32 d;
    s16 w, h;
    u16 page;
  } descs[] = {{0x8007ACE0, 120, 18, 0x41}, {0x8007ACEA, 60, 16, 0x42}, {0x8007ACF8, 110, 17, 0x43}};
  for (const auto &d : descs) {
    rf_wr16(d.d + 2, (u16)d.w);
    rf_wr16(d.d + 4, (u16)d.h);
    rf_wr16(d.d + 8, d.page);
  }
  // Trick rows start at +48 of the block and score rows at +84, both 12 bytes apart with the value
  // first. Different values, 300 up and 500 up, show a panel that reads the other's rows.
  for (u32 i = 0; i < 3; i++) rf_wr32(B + 48 + 12 * i, 300 + i), rf_wr32(B + 84 + 12 * i, 500 + i);
  // The best trick follows: its points at +120, its first text line at +124 and the second at
  // +158, 34 bytes later.
  rf_wr32(B + 120, 400);
  rf_wr8(B + 158, 'A');
  // No time is new, the third trick row and the second score row are, and so is the best trick.
  // Each panel below must pick out its own.
  rf_wr32(NEWS + 12, 0xFFFFFFFFu);
  rf_wr32(NEWS + 16, 2);
  rf_wr32(NEWS + 20, 1);
  rf_wr32(NEWS + 36, 1);
  for (u32 c : {0x8007ACD8u, 0x8007ACF4u}) rf_wr32(c, 0x00102030u);
  // The best trick's lines have a colour word of their own, which must reach their windows
  // unchanged even while the title flashes.
  rf_wr32(0x8007ACDC, 0x01020304u);
  rf_wr32(TICK, 5);
  // The title pulses (27 of 32 toward 200), the new row glows (100 of 255).
  const u32 flashed = (u32)(0x30 + 27 * (200 - 0x30) / 32) | (u32)(0x20 + 27 * (200 - 0x20) / 32) << 8 |
                      (u32)(0x10 + 27 * (200 - 0x10) / 32) << 16;
  // The glow is worked out per byte: 0x30 gains 100 x 207 / 255 = 81 and becomes 0x81, 0x20 gains
  // 87 and becomes 0x77, and 0x10 gains 93 and becomes 0x6D.
  const u32 glow = 0x006D7781u, plain = 0x00102030u, best = 0x01020304u;

  rf_args({SLOT, PK, 3, 30, 10, 256, NEWS, 100});
  // The last window starts at PK + 308 and takes 24, which gives PK + 332.
  EXPECT_EQ(rf_call("main_sel_trick_panel"), PK + 332);
  const u32 tw = RF_SP - 160 + 48;
  // Each packet address is the one before plus the size of that callee's mock: the sprite at PK
  // takes 20, so the page is at PK + 20, takes 8, and the window is at PK + 28. Rows pass the
  // frame's colour word and the best trick's lines the stored one. The last points argument is 2
  // here and 1 in the score panel.
  check_panel_calls({{SPRITE, {SLOT, PK, 54, 86, 0x8007ACE0, 128}},
                    {TPAGE, {SLOT, PK + 20, 0x41}},
                    {WINDOW, {SLOT, PK + 28, 54, 86, 120, 18, 3, tw}},
                    {ENTRY, {SLOT, PK + 52, 54, 108, 0, B + 48, 0}},
                    {POINTS, {SLOT, PK + 56, 90, 108, 300, 0, 2}},
                    {WINDOW, {SLOT, PK + 60, 54, 108, 272, 16, 3, tw}},
                    {ENTRY, {SLOT, PK + 84, 54, 130, 1, B + 60, 0}},
                    {POINTS, {SLOT, PK + 88, 90, 130, 301, 0, 2}},
                    {WINDOW, {SLOT, PK + 92, 54, 130, 272, 16, 3, tw}},
                    {ENTRY, {SLOT, PK + 116, 54, 152, 2, B + 72, 1}},
                    {POINTS, {SLOT, PK + 120, 90, 152, 302, 1, 2}},
                    {WINDOW, {SLOT, PK + 124, 54, 152, 272, 16, 3, tw}},
                    {SPRITE, {SLOT, PK + 148, 54, 178, 0x8007ACEA, 128}},
                    {TPAGE, {SLOT, PK + 168, 0x42}},
                    {POINTS, {SLOT, PK + 176, 150, 178, 400, 1, 2}},
                    {WINDOW, {SLOT, PK + 180, 54, 178, 116, 16, 3, 0x8007ACDC}},
                    {LABEL, {SLOT, PK + 204, 54, 200, B + 124}},
                    {WINDOW, {SLOT, PK + 244, 54, 200, 272, 16, 3, 0x8007ACDC}},
                    {LABEL, {SLOT, PK + 268, 54, 222, B + 158}},
                    {WINDOW, {SLOT, PK + 308, 54, 222, 272, 16, 3, 0x8007ACDC}}},
        160, "trick");
  EXPECT_EQ(colours, (std::vector<u32>{flashed, plain, plain, glow, best, best, best}));

  // The list check compares from the first call, so the earlier panel's calls and colours must go
  // before the next one runs.
  rf_calls.clear();
  colours.clear();
  rf_args({SLOT, PK, 3, 30, 10, 256, NEWS, 100});
  EXPECT_EQ(rf_call("main_sel_score_panel"), PK + 148);
  const u32 sw = RF_SP - 136 + 48;
  check_panel_calls({{SPRITE, {SLOT, PK, 54, 86, 0x8007ACF8, 128}},
                    {TPAGE, {SLOT, PK + 20, 0x43}},
                    {WINDOW, {SLOT, PK + 28, 54, 86, 110, 17, 3, sw}},
                    {ENTRY, {SLOT, PK + 52, 54, 108, 0, B + 84, 0}},
                    {POINTS, {SLOT, PK + 56, 90, 108, 500, 0, 1}},
                    {WINDOW, {SLOT, PK + 60, 54, 108, 272, 16, 3, sw}},
                    {ENTRY, {SLOT, PK + 84, 54, 130, 1, B + 96, 1}},
                    {POINTS, {SLOT, PK + 88, 90, 130, 501, 1, 1}},
                    {WINDOW, {SLOT, PK + 92, 54, 130, 272, 16, 3, sw}},
                    {ENTRY, {SLOT, PK + 116, 54, 152, 2, B + 108, 0}},
                    {POINTS, {SLOT, PK + 120, 90, 152, 502, 0, 1}},
                    {WINDOW, {SLOT, PK + 124, 54, 152, 272, 16, 3, sw}}},
        136, "score");
  EXPECT_EQ(colours, (std::vector<u32>{flashed, plain, glow, plain}));

  // The time panel, its row 1 and its second extra time new.
  rf_calls.clear();
  colours.clear();
  std::string digits;
  // The label's digit is collected during each call because the string is rewritten in place. The
  // address passed is the same three times and cannot tell the labels apart.
  rf_mock_at(LABEL).action = [&](RfMock &) {
    digits += (char)rf_rd8(0x8007ACD5);
    zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 40;
  };
  rf_wr16(0x8007ACC2, 130), rf_wr16(0x8007ACC4, 19), rf_wr16(0x8007ACC8, 0x44);
  rf_wr16(0x8007ACCC, 140), rf_wr16(0x8007ACCE, 21), rf_wr16(0x8007ACD2, 0x45);
  // The extra times are 600 up and the rows 700 up, so a swap between the two groups shows in the
  // list below.
  for (u32 i = 0; i < 3; i++) rf_wr32(B + 4 * i, 600 + i), rf_wr32(B + 12 + 12 * i, 700 + i);
  rf_wr32(NEWS + 12, 1);
  rf_wr32(NEWS + 28, 1);
  rf_wr32(0x8007ACB8, plain);
  rf_wr32(0x8007ACBC, 0x0A0B0C0D);
  rf_args({SLOT, PK, 3, 30, 10, 256, NEWS, 100});
  EXPECT_EQ(rf_call("main_sel_time_panel"), PK + 356);
  const u32 mw = RF_SP - 144 + 48, EXTRA = 0x8007ACBC;
  // After the rows come the extra title and then label and time three times, with one window
  // closing the line. The second extra time carries its mark, though its window does not glow.
  check_panel_calls({{SPRITE, {SLOT, PK, 54, 86, 0x8007ACC0, 128}},
                    {TPAGE, {SLOT, PK + 20, 0x44}},
                    {WINDOW, {SLOT, PK + 28, 54, 86, 130, 19, 3, mw}},
                    {ENTRY, {SLOT, PK + 52, 54, 108, 0, B + 12, 0}},
                    {TIME, {SLOT, PK + 56, 82, 108, 700, 0}},
                    {WINDOW, {SLOT, PK + 60, 54, 108, 272, 16, 3, mw}},
                    {ENTRY, {SLOT, PK + 84, 54, 130, 1, B + 24, 1}},
                    {TIME, {SLOT, PK + 88, 82, 130, 701, 1}},
                    {WINDOW, {SLOT, PK + 92, 54, 130, 272, 16, 3, mw}},
                    {ENTRY, {SLOT, PK + 116, 54, 152, 2, B + 36, 0}},
                    {TIME, {SLOT, PK + 120, 82, 152, 702, 0}},
                    {WINDOW, {SLOT, PK + 124, 54, 152, 272, 16, 3, mw}},
                    {SPRITE, {SLOT, PK + 148, 54, 178, 0x8007ACCA, 128}},
                    {TPAGE, {SLOT, PK + 168, 0x45}},
                    {WINDOW, {SLOT, PK + 176, 54, 178, 140, 21, 3, EXTRA}},
                    {LABEL, {SLOT, PK + 200, 54, 200, 0x8007ACD4}},
                    {TIME, {SLOT, PK + 240, 74, 200, 600, 0}},
                    {LABEL, {SLOT, PK + 244, 148, 200, 0x8007ACD4}},
                    {TIME, {SLOT, PK + 284, 168, 200, 601, 1}},
                    {LABEL, {SLOT, PK + 288, 242, 200, 0x8007ACD4}},
                    {TIME, {SLOT, PK + 328, 262, 200, 602, 0}},
                    {WINDOW, {SLOT, PK + 332, 54, 200, 272, 16, 3, EXTRA}}},
        144, "time");
  EXPECT_EQ(colours, (std::vector<u32>{flashed, plain, glow, plain, 0x0A0B0C0D, 0x0A0B0C0D}));
  EXPECT_EQ(digits, "123");
}

// The three screens' rows, each from its own badge, icon, page and sub-icon tables.
TEST_F(MselRecords, RecordRowBadgeLettersIcons) {
  constexpr u32 ROW = 0x80100700u;
  // Each byte names a glyph: the low four bits give u in steps of 16, and the high four bits plus
  // 80 give v. So 0x2A is at u 160, v 112. For 0xF3, v is 240 + 80, which wraps in its byte to 64.
  const u8 letters[4] = {0x00, 0x1F, 0x2A, 0xF3};
  const struct {
    const char *name;
    u32 badges, icons, pages, subs;
  } rows[] = {{"main_sel_record_entry", 0x8007AD04, 0x8007AD24, 0x8007AD40, 0x8007AD50},
              {"main_sel_trick_rec_entry", 0x8007AE10, 0x8007AE30, 0x8007AE4C, 0x8007AE5C},
              {"main_sel_best_rec_entry", 0x8007AF08, 0x8007AF28, 0x8007AF44, 0x8007AF54}};
  for (const auto &d : rows)
    for (u32 icon : {2u, 5u}) {
      SCOPED_TRACE(d.name);
      SetUp();
      for (u32 n = 0; n < 4; n++) rf_wr8(ROW + 4 + n, letters[n]);
      rf_wr8(ROW + 8, (u8)icon);
      rf_wr8(ROW + 9, 3);
      // Badge and sub-icon descriptors are 10 bytes each with the page at +8. Row index 2 is
      // therefore at +20 and sub-icon 3 at +30, while the icon pages are a plain table of
      // halfwords.
      rf_wr16(d.badges + 8 + 20, 0x44);
      rf_wr16(d.pages + 2 * icon, 0x55);
      rf_wr16(d.subs + 8 + 30, 0x66);
      // The top byte of the head word is not part of the address and must survive the linking,
      // which the check after the letters confirms.
      rf_wr32(SLOT, 0xAB000000u);
      rf_args({SLOT, PK, 100, 50, 2, ROW, 1});
      const u32 v0 = rf_call(d.name);
      const u32 lp = PK + 28;  // after the badge and its page
      for (u32 n = 0; n < 4; n++) {
        const u32 q = lp + 16 * n;
        // A letter is a 16-byte packet: three link bytes, the length, colour and code, then x and
        // y, u and v, and the palette. The x values are 196, 212, 228 and 244, so each fits the
        // low byte.
        const u8 want[16] = {0, 0, 0, 3, 128, 128, 128, 0x7C, (u8)(196 + 16 * n), 0, 50, 0,
                             (u8)(letters[n] << 4), (u8)((letters[n] & 0xF0) + 80), 0x74, 0x74};
        for (u32 b = 0; b < 16; b++) {
          // The three link bytes differ for every letter and are checked as one address after this
          // loop.
          if (b < 3) continue;
          EXPECT_EQ(rf_rd8(q + b), want[b]) << "letter " << n << " byte " << b;
        }
        // Each letter is put at the head of the list and links to the one before it. The first
        // takes over what the slot held, here 0.
        EXPECT_EQ(rf_rd32(q) & 0xFFFFFF, n ? (lp + 16 * (n - 1)) & 0xFFFFFF : 0u);
      }
      EXPECT_EQ(rf_rd32(SLOT), 0xAB000000u | ((lp + 48) & 0xFFFFFF));
      const auto tp = calls_to(TPAGE);
      ASSERT_EQ(tp.size(), icon < 5 ? 4u : 3u);
      EXPECT_EQ(tp[0].a[2], 0x44u);
      EXPECT_EQ(tp[1].a[1], lp + 64);
      EXPECT_EQ(tp[1].a[2], 28u);
      EXPECT_EQ(tp[2].a[2], 0x55u);
      const RfCall i16 = calls_to(SPRITE16).at(0);
      EXPECT_EQ(i16.a[2], 262u);
      EXPECT_EQ(i16.stack[0], d.icons + 4 * icon);
      EXPECT_EQ(calls_to(SPRITE)[0].stack[0], d.badges + 20);
      if (icon < 5) {
        const RfCall sub = calls_to(SPRITE).at(1);
        EXPECT_EQ(sub.a[2], 282u);
        EXPECT_EQ(sub.a[3], 47u);
        EXPECT_EQ(sub.stack[0], d.subs + 30);
        EXPECT_EQ(tp[3].a[2], 0x66u);
      }
      // The sum is the four letters (64), their page (8), the icon (16) and its page (8). A
      // sub-icon adds its sprite and page, 20 + 8.
      EXPECT_EQ(v0, lp + 64 + 8 + 16 + 8 + (icon < 5 ? 28 : 0));
      // Every call in order: each argument the callee takes, from the
      // row's 248-byte frame.
      struct Want {
        u32 addr;
        std::vector<u32> args;  // a0..a3, then the stack words
      };
      std::vector<Want> want = {{SPRITE, {SLOT, PK, 100, 50, d.badges + 20, 128}},
                                {TPAGE, {SLOT, PK + 20, 0x44}},
                                {TPAGE, {SLOT, lp + 64, 28}},
                                {SPRITE16, {SLOT, lp + 72, 262, 50, d.icons + 4 * icon, 128}},
                                {TPAGE, {SLOT, lp + 88, 0x55}}};
      if (icon < 5) {
        want.push_back({SPRITE, {SLOT, lp + 96, 282, 47, d.subs + 30, 128}});
        want.push_back({TPAGE, {SLOT, lp + 116, 0x66}});
      }
      // The exact count also catches an extra call, such as a sub-icon drawn for icon 5. The
      // letters do not appear here because the row writes their packets itself.
      ASSERT_EQ(rf_calls.size(), want.size());
      for (size_t i = 0; i < want.size(); i++) {
        const RfCall &c = rf_calls[i];
        EXPECT_EQ(c.addr, want[i].addr) << "call " << i;
        EXPECT_EQ(c.sp, RF_SP - 248) << "call " << i;
        for (size_t j = 0; j < want[i].args.size(); j++)
          EXPECT_EQ(j < 4 ? c.a[j] : c.stack[j - 4], want[i].args[j]) << "call " << i << " argument " << j;
      }
      TearDown();
    }
}

// Glyph rectangles: 20 bytes each.
struct Glyph {
  s16 x;
  u8 u, v;
  u16 clut;
  u8 r, g, b;
};
// Checks every field of a glyph except its link, which depends on what was drawn before. The
// length 4 counts the words after the first, so a glyph takes 20 bytes. The last two parameters
// give the size of glyphs that are not 8 by 16.
void expect_glyph(u32 q, s16 y, const Glyph &w, const char *what, u32 k, u16 gw = 8, u16 gh = 16) {
  EXPECT_EQ(rf_rd8(q + 3), 4) << what << " " << k;
  EXPECT_EQ(rf_rd8(q + 4), w.r) << what << " " << k;
  EXPECT_EQ(rf_rd8(q + 5), w.g) << what << " " << k;
  EXPECT_EQ(rf_rd8(q + 6), w.b) << what << " " << k;
  EXPECT_EQ(rf_rd8(q + 7), 0x64) << what << " " << k;
  EXPECT_EQ((s16)rf_rd16(q + 8), w.x) << what << " " << k;
  EXPECT_EQ((s16)rf_rd16(q + 10), y) << what << " " << k;
  EXPECT_EQ(rf_rd8(q + 12), w.u) << what << " " << k;
  EXPECT_EQ(rf_rd8(q + 13), w.v) << what << " " << k;
  EXPECT_EQ(rf_rd16(q + 14), w.clut) << what << " " << k;
  EXPECT_EQ(rf_rd16(q + 16), gw) << what << " " << k;
  EXPECT_EQ(rf_rd16(q + 18), gh) << what << " " << k;
}

// The time is in thousandths of a second: 83456 is 1:23.456, with glyphs 10 and 11 as the
// separators. Minutes show one digit, so ten minutes more gives the same glyphs, and 0 still fills
// all eight places.
TEST_F(MselRecords, TimesAsEightGlyphs) {
  struct Case {
    s32 t;
    u32 hl;
    u8 g[8];  // left to right
  } cases[] = {{83456, 0, {1, 10, 2, 3, 11, 4, 5, 6}}, {600000 + 83456, 1, {1, 10, 2, 3, 11, 4, 5, 6}},
               {0, 0, {0, 10, 0, 0, 11, 0, 0, 0}}};
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(TICK, 20);  // phase 6
    rf_args({SLOT, PK, 100, 60, (u32)k.t, k.hl});
    EXPECT_EQ(rf_call("main_sel_draw_time"), PK + 168);
    s32 phase = 6;
    for (u32 i = 0; i < 8; i++) {
      // Packet 0 is the rightmost glyph, at x 156, and packet 7 the leftmost, at x 100. The
      // expected digits are listed left to right, hence the reversal.
      const u32 kk = 7 - i;  // drawn right to left
      u8 c = 128, r = 128;
      // When highlighted, red stays at 192 and the other two bytes dip in a wave that moves on by
      // 2 per glyph. At phase 6 the rightmost gets 192 - 27 = 165; the leftmost has phase 20 and
      // gets 192 - 90 = 102.
      if (k.hl) r = 192, c = (u8)(192 - ((9 * ((phase + 2 * (s32)kk) & 31)) >> 1));
      expect_glyph(PK + 20 * kk, 60, {(s16)(156 - 8 * (s32)kk), (u8)(8 * k.g[i]), 176, 0x747A, r, c, c}, "time", i);
    }
    // The glyph drawn last, the leftmost at PK + 140, is the head of the list.
    EXPECT_EQ(rf_rd32(SLOT) & 0xFFFFFF, (PK + 140) & 0xFFFFFF);
    EXPECT_EQ(calls_to(TPAGE).at(0).a[1], PK + 160);
    EXPECT_EQ(calls_to(TPAGE).at(0).a[2], 28u);
    TearDown();
  }
}

// The suffix descriptor's fields, in bytes poisoned around it so that one
// read from a neighbouring word shows.
void suffix_desc(u32 d) {
  // The poison runs from four bytes before the descriptor to twelve past its start and must be
  // written first, or it would cover the fields set below.
  for (u32 a = d - 4; a < d + 12; a++) rf_wr8(a, 0x5A);
  rf_wr8(d, 40);
  rf_wr8(d + 1, 200);
  rf_wr16(d + 6, 0x1234);
}

// Both points routines, each with its own suffix descriptor.
TEST_F(MselRecords, PointsWithTheirSuffix) {
  struct Case {
    // The mode picks the highlight's colour and has no effect when the highlight is 0: mode 1
    // keeps green bright, and the mode 2 case keeps blue.
    u32 v, hl, mode;
    std::vector<u8> digits;  // right to left
  } cases[] = {{0, 0, 2, {0}}, {1234567890u, 0, 2, {0, 9, 8, 7, 6, 5, 4, 3, 2, 1}}, {45, 1, 1, {5, 4}},
               {7, 1, 2, {7}}, {9, 0, 2, {9}}, {10, 0, 2, {0, 1}}};
  const std::pair<const char *, u32> fns[] = {{"main_sel_draw_points", 0x8007ADC8},
                                              {"main_sel_trick_rec_points", 0x8007AED4}};
  constexpr size_t N = std::size(cases);
  // One index runs through both routines and all cases: the quotient picks the routine and the
  // remainder the case.
  for (size_t run = 0; run < std::size(fns) * N; run++) {
    const auto &[fn, desc] = fns[run / N];
    const Case &k = cases[run % N];
    SetUp();
    SCOPED_TRACE(::testing::Message() << fn << " " << k.v);
    suffix_desc(desc);
    rf_wr32(TICK, 30);  // phase 18
    rf_args({SLOT, PK, 100, 60, k.v, k.hl, k.mode});
    const u32 n = (u32)k.digits.size();
    // The suffix is three glyphs and a page, 68 bytes. Each digit adds 20 and the final page 8, so
    // ten digits end at 276. There are no leading zeros, but 0 itself has one digit.
    EXPECT_EQ(rf_call(fn), PK + 68 + 20 * n + 8);
    s32 f = 18;
    // Call this once per glyph in drawing order, since it moves the phase on by 2 each time. The
    // wave runs on from the suffix into the digits: it starts at 18, so the first digit has 24. In
    // mode 1, phase 18 gives 192 - 90 = 102 for red and blue.
    auto colour = [&](u8 &r, u8 &g, u8 &b) {
      r = g = b = 128;
      if (!k.hl) return;
      if (k.mode == 1) r = b = (u8)(192 - 5 * f), g = 192;
      else r = g = (u8)(192 - 144 * f / 32), b = 192;
      f = (f + 2) % 32;
    };
    for (u32 i = 0; i < 3; i++) {
      // The descriptor's u, 40, belongs to the leftmost suffix glyph. Drawing starts at the right,
      // so u goes 56, 48, 40 while x goes 148, 140, 132.
      Glyph w{(s16)(148 - 8 * (s32)i), (u8)(56 - 8 * i), 200, 0x1234, 0, 0, 0};
      colour(w.r, w.g, w.b);
      expect_glyph(PK + 20 * i, 60, w, "suffix", i);
    }
    for (u32 i = 0; i < n; i++) {
      Glyph w{(s16)(122 - 8 * (s32)i), (u8)(8 * k.digits[i]), 176, 0x73FA, 0, 0, 0};
      colour(w.r, w.g, w.b);
      expect_glyph(PK + 68 + 20 * i, 60, w, "digit", i);
    }
    const auto tp = calls_to(TPAGE);
    ASSERT_EQ(tp.size(), 2u);
    EXPECT_EQ(tp[0].a[1], PK + 60);
    EXPECT_EQ(tp[0].a[2], 30u);
    EXPECT_EQ(tp[1].a[1], PK + 68 + 20 * n);
    EXPECT_EQ(tp[1].a[2], 28u);
    TearDown();
  }
}

// ---- Trick records and best records ----

TEST_F(MselRecords, ScreensLeaveOnTheirButtonsOnly) {
  constexpr u32 TRICK_PANEL = 0x800781BC, BEST_PANEL = 0x800791B0;
  struct Case {
    s32 input;
    bool leave;
  } cases[] = {{-1, false}, {0x40, true}, {0x10, true}, {0x800, true}, {0x20, true}, {0x1000, false}, {0, false}};
  for (const Case &k : cases) {
    SetUp();
    rf_mock(TRICK_PANEL, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 1000; });
    rf_mock(BEST_PANEL, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 2000; });
    // The trick records screen reads its block as record block, state at +8, highlighted row at
    // +12 and counters at +16 and +20. The state 5 is arbitrary; it must be left alone unless a
    // leaving button is pressed.
    rf_wr32(S + 0, 2);
    rf_wr32(S + 8, 5);
    rf_wr32(S + 12, 1);
    rf_wr32(S + 16, 3);
    rf_wr32(S + 20, 0);
    rf_wr32(0x80048104 + 4 * 12, 0x80170000u);
    rf_wr8(0x8007ADF3, 0x11);
    rf_args({SLOT, PK, (u32)k.input, S, 30, 40});
    EXPECT_EQ(rf_call("main_sel_trick_rec_screen"), PK + 128 + 1000) << k.input;
    EXPECT_EQ((s32)rf_rd32(S + 8), k.leave ? -1 : 5) << k.input;
    // The counter goes down on every input, including the frames that leave.
    EXPECT_EQ(rf_rd32(S + 16), 2u);
    EXPECT_EQ(rf_rd32(S + 20), 0u);
    const RfCall t = calls_to(TEXT).at(0);
    EXPECT_EQ(t.a[2], 0x8007ADE8u);
    EXPECT_EQ(t.stack[0], 158u);
    EXPECT_EQ(t.stack[1], 64u);
    EXPECT_EQ(t.stack[2], 0x80170000u) << "title of block 2";
    EXPECT_EQ(rf_rd32(t.stack[3]), 0x11808080u);
    // The heading, the title's colour word in the frame and the panel, each call whole.
    const RfCall hs = calls_to(SPRITE).at(0), ht = calls_to(TPAGE).at(0), pn = calls_to(TRICK_PANEL).at(0);
    EXPECT_EQ((std::vector<u32>{hs.a[0], hs.a[1], hs.a[2], hs.a[3], hs.stack[0], hs.stack[1], hs.sp}),
              (std::vector<u32>{SLOT, PK, 46, 56, 0x8007ADDC, 128, RF_SP - 112}));
    EXPECT_EQ((std::vector<u32>{ht.a[0], ht.a[1], ht.a[2]}), (std::vector<u32>{SLOT, PK + 20, rf_rd16(0x8007ADE4)}));
    EXPECT_EQ((std::vector<u32>{t.a[0], t.a[1], t.a[3], t.stack[3], t.sp}),
              (std::vector<u32>{SLOT, PK + 28, 0x73FA, RF_SP - 112 + 64, RF_SP - 112}));
    EXPECT_EQ((std::vector<u32>{pn.a[0], pn.a[1], pn.sp}), (std::vector<u32>{SLOT, PK + 128, RF_SP - 112}));
    const RfCall tp = calls_to(TRICK_PANEL).at(0);
    EXPECT_EQ(tp.a[2], 2u);
    EXPECT_EQ(tp.a[3], 30u);
    EXPECT_EQ(tp.stack[0], 40u);
    EXPECT_EQ(tp.stack[1], 1u);
    EXPECT_EQ(tp.stack[2], 0u);
    EXPECT_EQ(calls_to(SPRITE).at(0).a[2], 46u);
    EXPECT_EQ(calls_to(SPRITE).at(0).a[3], 56u);

    // The best records screen lays out the same block differently: its state is word 0 and its
    // highlighted row word 1. Both must be set again here because the first half used them for
    // other things.
    rf_wr32(S + 0, 0);
    rf_wr32(S + 4, 2);
    rf_wr16(0x8007AEE8, 0x1234);
    // The checks below take the first call to each callee, which would otherwise still be one of
    // the trick screen's.
    rf_calls.clear();
    rf_args({SLOT, PK, (u32)k.input, S, 30, 40});
    // This screen draws no title text, so its panel follows the heading directly at PK + 28.
    EXPECT_EQ(rf_call("main_sel_best_rec_screen"), PK + 28 + 2000) << k.input;
    EXPECT_EQ((s32)rf_rd32(S + 0), k.leave ? -1 : 0) << k.input;
    // The panel whole: after the heading, at (x, y), the highlight, no glow.
    const RfCall bp = calls_to(BEST_PANEL).at(0);
    EXPECT_EQ((std::vector<u32>{bp.a[0], bp.a[1], bp.a[2], bp.a[3], bp.stack[0], bp.stack[1], bp.sp}),
              (std::vector<u32>{SLOT, PK + 28, 30, 40, 2, 0, RF_SP - 64}));
    const RfCall h = calls_to(SPRITE).at(0), hp = calls_to(TPAGE).at(0);
    EXPECT_EQ((std::vector<u32>{h.a[1], h.a[2], h.a[3], h.stack[0], h.stack[1]}),
              (std::vector<u32>{PK, 46, 56, 0x8007AEE0, 128}));
    EXPECT_EQ((std::vector<u32>{hp.a[1], hp.a[2]}), (std::vector<u32>{PK + 20, 0x1234}));
    TearDown();
  }
}

// Both counters count down while positive and stop at 0; a negative one stays.
TEST_F(MselRecords, TrickScreenCountersStopAtZero) {
  const struct {
    s32 before, after;
  } cases[] = {{3, 2}, {2, 1}, {1, 0}, {0, 0}, {-1, -1}};
  for (const auto &k : cases) {
    SetUp();
    rf_mock(0x800781BC, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 1000; });
    rf_wr32(S + 16, (u32)k.before);
    rf_wr32(S + 20, (u32)k.before);
    // No input is given, so nothing but the countdown changes the two counters.
    rf_args({SLOT, PK, 0xFFFFFFFFu, S, 30, 40});
    rf_call("main_sel_trick_rec_screen");
    EXPECT_EQ((s32)rf_rd32(S + 16), k.after) << k.before;
    EXPECT_EQ((s32)rf_rd32(S + 20), k.after) << k.before;
    TearDown();
  }
}

// Checks the order and height of every drawing call in the two panels, and that they read the
// right record. The trick panel puts two lines of text between its first and second row; the best
// panel puts its text after all rows.
TEST_F(MselRecords, PanelsOfTheTrickAndBestRecords) {
  constexpr u32 T_ENTRY = 0x8007875C, T_LABEL = 0x80078B80, T_POINTS = 0x80078C08;
  constexpr u32 B_ENTRY = 0x8007960C, B_LABEL = 0x80079A30, B_SCORE = 0x80079AF8;
  for (u32 a : {T_ENTRY, T_LABEL, T_POINTS, B_ENTRY, B_LABEL, B_SCORE})
    rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 4; });
  // Lists callee and y for the calls from a given index on, leaving out page calls because they
  // have no y.
  auto trace = [&](u32 from) {
    std::vector<std::pair<u32, s32>> v;
    for (size_t i = from; i < rf_calls.size(); i++)
      if (rf_calls[i].addr != TPAGE) v.push_back({rf_calls[i].addr, (s32)rf_calls[i].a[3]});
    return v;
  };
  // The title is made of two sprites, and these are their widths. The second starts where the
  // first ends, at 54 + 100 = 154, and the window around both is 100 + 72 = 172 wide.
  rf_wr16(0x8007ADFE, 100);
  rf_wr16(0x8007AE08, 72);
  // Trick record blocks are 104 bytes apart and their rows 12, so this is the value of row 1 in
  // block 1, the block passed below.
  rf_wr32(0x80058124 + 104 + 12, 777);
  rf_args({SLOT, PK, 1, 30, 0, 1, 60});
  rf_call("main_sel_trick_rec_panel");
  using V = std::vector<std::pair<u32, s32>>;
  EXPECT_EQ(trace(0), (V{{SPRITE, 76}, {SPRITE, 76}, {WINDOW, 76}, {T_ENTRY, 98}, {T_POINTS, 98}, {WINDOW, 98},
                         {T_LABEL, 120}, {WINDOW, 120}, {T_LABEL, 142}, {WINDOW, 142}, {T_ENTRY, 164},
                         {T_POINTS, 164}, {WINDOW, 164}, {T_ENTRY, 186}, {T_POINTS, 186}, {WINDOW, 186}}));
  EXPECT_EQ(calls_to(SPRITE)[1].a[2], 154u) << "the right part where the left ends";
  EXPECT_EQ(calls_to(WINDOW)[0].stack[0], 172u);
  const auto pts = rf_mock_at(T_POINTS).calls;
  EXPECT_EQ(pts[1].a[2], 90u);
  EXPECT_EQ(pts[1].stack[0], 777u);
  EXPECT_EQ(pts[0].stack[1], 0u);
  EXPECT_EQ(pts[1].stack[1], 1u) << "row 1 highlighted";
  EXPECT_EQ(pts[1].stack[2], 0u);
  EXPECT_EQ(rf_mock_at(T_LABEL).calls[0].stack[0], 0x80058124u + 104 + 36);
  EXPECT_EQ(rf_mock_at(T_LABEL).calls[1].stack[0], 0x80058124u + 104 + 70);
  EXPECT_EQ(rf_mock_at(T_ENTRY).calls[2].stack[1], 0x80058124u + 104 + 24);

  for (u8 second : {(u8)0, (u8)'Z'}) {
    // The recorded calls are kept from one pass to the next, so the start positions are noted and
    // only this pass's calls compared.
    const size_t from = rf_calls.size(), labels = rf_mock_at(B_LABEL).calls.size();
    rf_wr8(0x800582A6, second);
    // The highlighted row is 7, which matches none of the three rows, and the glow is 0.
    rf_args({SLOT, PK, 30, 0, 7, 0});
    rf_call("main_sel_best_rec_panel");
    // Each line's own text: the second starts where its flag byte is.
    std::vector<std::array<u32, 3>> lines;
    const auto &lab = rf_mock_at(B_LABEL).calls;
    for (size_t i = labels; i < lab.size(); i++) lines.push_back({lab[i].a[2], lab[i].a[3], lab[i].stack[0]});
    std::vector<std::array<u32, 3>> want_lines = {{54, 190, 0x8005825Cu + 40}};
    if (second) want_lines.push_back({54, 212, 0x8005825Cu + 74});
    EXPECT_EQ(lines, want_lines) << (int)second;
    V want = {{SPRITE, 76},   {WINDOW, 76},   {B_ENTRY, 98},  {B_SCORE, 98},  {WINDOW, 98},
              {B_ENTRY, 120}, {B_SCORE, 120}, {WINDOW, 120},  {B_ENTRY, 142}, {B_SCORE, 142},
              {WINDOW, 142},  {SPRITE, 168},  {WINDOW, 168},  {B_LABEL, 190}, {WINDOW, 190}};
    if (second) want.insert(want.end(), {{B_LABEL, 212}, {WINDOW, 212}});
    EXPECT_EQ(trace(from), want) << (int)second;
  }
}

// Every call of both panels with its arguments and packet address, and the
// colour each row window receives: the highlighted row's glows.
TEST_F(MselRecords, PanelsCallEveryRoutineWithItsArguments) {
  constexpr u32 T_ENTRY = 0x8007875C, T_LABEL = 0x80078B80, T_POINTS = 0x80078C08;
  constexpr u32 B_ENTRY = 0x8007960C, B_LABEL = 0x80079A30, B_SCORE = 0x80079AF8;
  for (u32 a : {T_ENTRY, T_LABEL, T_POINTS, B_ENTRY, B_LABEL, B_SCORE})
    rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 4; });
  std::vector<u32> colours;  // the window colour word as each window call sees it
  rf_mock_at(WINDOW).action = window_colours(colours);
  constexpr u32 T = 0x80058124u + 104, TCOL = 0x8007ADF4, TLINE = 0x8007ADF8;
  rf_wr16(0x8007ADFE, 100);
  rf_wr16(0x8007AE08, 72);
  rf_wr16(0x8007AE00, 14);
  rf_wr16(0x8007AE04, 0x21);
  rf_wr16(0x8007AE0E, 0x22);
  rf_wr32(T, 555);
  rf_wr32(T + 12, 777);
  rf_wr32(T + 24, 999);
  // The top byte is set to show that the glow leaves it alone and changes the three colour bytes
  // only.
  rf_wr32(TCOL, 0x7F204060);
  rf_wr32(TLINE, 0x01020304);
  rf_args({SLOT, PK, 1, 30, 10, 1, 60});
  EXPECT_EQ(rf_call("main_sel_trick_rec_panel"), PK + 232);
  const u32 tw = RF_SP - 136 + 48;
  // Titles and text lines pass the address of a stored colour, while rows pass the frame's word,
  // which can glow without touching the stored one. The two rows after the text stand at 174 and
  // 196, below lines at 130 and 152.
  check_panel_calls({{SPRITE, {SLOT, PK, 54, 86, 0x8007ADFC, 128}},
                    {TPAGE, {SLOT, PK + 20, 0x21}},
                    {SPRITE, {SLOT, PK + 28, 154, 86, 0x8007AE06, 128}},
                    {TPAGE, {SLOT, PK + 48, 0x22}},
                    {WINDOW, {SLOT, PK + 56, 54, 86, 172, 14, 3, TCOL}},
                    {T_ENTRY, {SLOT, PK + 80, 54, 108, 0, T}},
                    {T_POINTS, {SLOT, PK + 84, 90, 108, 555, 0, 0}},
                    {WINDOW, {SLOT, PK + 88, 54, 108, 272, 16, 3, tw}},
                    {T_LABEL, {SLOT, PK + 112, 54, 130, T + 36}},
                    {WINDOW, {SLOT, PK + 116, 54, 130, 272, 16, 3, TLINE}},
                    {T_LABEL, {SLOT, PK + 140, 54, 152, T + 70}},
                    {WINDOW, {SLOT, PK + 144, 54, 152, 272, 16, 3, TLINE}},
                    {T_ENTRY, {SLOT, PK + 168, 54, 174, 1, T + 12}},
                    {T_POINTS, {SLOT, PK + 172, 90, 174, 777, 1, 0}},
                    {WINDOW, {SLOT, PK + 176, 54, 174, 272, 16, 3, tw}},
                    {T_ENTRY, {SLOT, PK + 200, 54, 196, 2, T + 24}},
                    {T_POINTS, {SLOT, PK + 204, 90, 196, 999, 0, 0}},
                    {WINDOW, {SLOT, PK + 208, 54, 196, 272, 16, 3, tw}}},
        136, "trick");
  // 0x60 + 60 x 0x9F / 255 = 0x85, 0x40 -> 0x6C, 0x20 -> 0x54; the top byte kept.
  EXPECT_EQ(colours, (std::vector<u32>{0x7F204060, 0x7F204060, 0x01020304, 0x01020304, 0x7F546C85, 0x7F204060}));

  rf_calls.clear();
  colours.clear();
  constexpr u32 B = 0x8005825Cu, BCOL = 0x8007AEEC, BLINE = 0x8007AEF0;
  rf_wr16(0x8007AEFC, 0x31);
  rf_wr16(0x8007AEF6, 120);
  rf_wr16(0x8007AEF8, 18);
  rf_wr16(0x8007AF06, 0x32);
  rf_wr16(0x8007AF00, 130);
  rf_wr16(0x8007AF02, 20);
  // The rows of the best records start at the block itself, 12 bytes apart with the value first;
  // the two text lines are at +40 and +74.
  for (u32 i = 0; i < 3; i++) rf_wr32(B + 12 * i, 100 + i);
  rf_wr8(B + 74, 'Z');
  rf_wr32(BCOL, 0x11223344);
  rf_wr32(BLINE, 0x05060708);
  // Row 2 is highlighted with a glow of 100, so the last row window must be the one with a changed
  // colour.
  rf_args({SLOT, PK, 30, 10, 2, 100});
  EXPECT_EQ(rf_call("main_sel_best_rec_panel"), PK + 256);
  const u32 bw = RF_SP - 152 + 48;
  check_panel_calls({{SPRITE, {SLOT, PK, 54, 86, 0x8007AEF4, 128}},
                    {TPAGE, {SLOT, PK + 20, 0x31}},
                    {WINDOW, {SLOT, PK + 28, 54, 86, 120, 18, 3, BCOL}},
                    {B_ENTRY, {SLOT, PK + 52, 54, 108, 0, B}},
                    {B_SCORE, {SLOT, PK + 56, 90, 108, 100, 0, 0}},
                    {WINDOW, {SLOT, PK + 60, 54, 108, 272, 16, 3, bw}},
                    {B_ENTRY, {SLOT, PK + 84, 54, 130, 1, B + 12}},
                    {B_SCORE, {SLOT, PK + 88, 90, 130, 101, 0, 0}},
                    {WINDOW, {SLOT, PK + 92, 54, 130, 272, 16, 3, bw}},
                    {B_ENTRY, {SLOT, PK + 116, 54, 152, 2, B + 24}},
                    {B_SCORE, {SLOT, PK + 120, 90, 152, 102, 1, 0}},
                    {WINDOW, {SLOT, PK + 124, 54, 152, 272, 16, 3, bw}},
                    {SPRITE, {SLOT, PK + 148, 54, 178, 0x8007AEFE, 128}},
                    {TPAGE, {SLOT, PK + 168, 0x32}},
                    {WINDOW, {SLOT, PK + 176, 54, 178, 130, 20, 3, BLINE}},
                    {B_LABEL, {SLOT, PK + 200, 54, 200, B + 40}},
                    {WINDOW, {SLOT, PK + 204, 54, 200, 272, 16, 3, BLINE}},
                    {B_LABEL, {SLOT, PK + 228, 54, 222, B + 74}},
                    {WINDOW, {SLOT, PK + 232, 54, 222, 272, 16, 3, BLINE}}},
        152, "best");
  // 0x44 + 100 x 0xBB / 255 = 0x8D, 0x33 -> 0x83, 0x22 -> 0x78.
  EXPECT_EQ(colours, (std::vector<u32>{0x11223344, 0x11223344, 0x11223344, 0x1178838D, 0x05060708, 0x05060708,
                                       0x05060708}));
}

// The best label copies at most 34 characters into its frame and passes the copy, whereas the
// trick label passes the caller's text as it is. The 34 matches the distance between the two text
// lines in the record, which keeps a full first line from running into the second.
TEST_F(MselRecords, BestLabelIsCutAt34Characters) {
  constexpr u32 TXT = 0x80150000u;
  for (u32 i = 0; i < 40; i++) rf_wr8(TXT + i, (u8)('a' + i % 26));
  std::string seen;
  rf_mock_at(TEXT).action = [&](RfMock &) {
    // The text is read during the call, through the third stack argument, because the copy lies in
    // the label's frame and counts only while the label runs.
    for (u32 a = rf_rd32(zel_mach->cpu.r[29] + 24); rf_rd8(a); a++) seen += (char)rf_rd8(a);
    zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 20;
  };
  rf_args({SLOT, PK, 50, 60, TXT});
  EXPECT_EQ(rf_call("main_sel_best_rec_label"), PK + 20);
  EXPECT_EQ(seen, "abcdefghijklmnopqrstuvwxyzabcdefgh");
  const RfCall t = calls_to(TEXT).at(0);
  EXPECT_EQ(t.a[2], 0x8007AFCCu);
  EXPECT_EQ(t.stack[0], 50u);
  // The text stands 2 below the y the label is given.
  EXPECT_EQ(t.stack[1], 62u);
  EXPECT_EQ(t.stack[2], RF_SP - 104 + 56);
  EXPECT_EQ(t.stack[3], 0x8007AFD4u);
  seen.clear();
  rf_args({SLOT, PK, 50, 60, TXT});
  rf_call("main_sel_trick_rec_label");
  EXPECT_EQ(seen.size(), 40u) << "the trick line runs to its zero";
}

TEST_F(MselRecords, LabelsCallTheTextWithEveryArgument) {
  constexpr u32 TXT = 0x80150000u;
  rf_wr8(TXT, 'a');
  struct Case {
    const char *name;
    u32 frame, font, colour, text;  // text 0: the copy in the frame
  } cases[] = {{"main_sel_trick_rec_label", 64, 0x8007ADE8u, 0x8007ADF0u, TXT},
               {"main_sel_best_rec_label", 104, 0x8007AFCCu, 0x8007AFD4u, 0}};
  for (const Case &k : cases) {
    SetUp();
    const u32 sp = RF_SP - k.frame;
    // The last argument at sp+32 lies past what a recorded call keeps. Filling it with junk first
    // shows that the label really writes the 0. This must follow SetUp, which prepares the machine
    // for the case.
    rf_wr32(sp + 32, 0xEEEEEEEEu);  // the last argument over a stale frame
    rf_args({SLOT, PK, 50, 60, TXT});
    EXPECT_EQ(rf_call(k.name), PK + 100) << k.name;
    const RfCall t = calls_to(TEXT).at(0);
    EXPECT_EQ((std::array<u32, 10>{t.a[0], t.a[1], t.a[2], t.a[3], t.sp, t.stack[0], t.stack[1], t.stack[2],
                                   t.stack[3], rf_rd32(sp + 32)}),
              (std::array<u32, 10>{SLOT, PK, k.font, 0x73FAu, sp, 50u, 62u, k.text ? k.text : sp + 56, k.colour, 0u}))
        << k.name;
  }
}

// Values are shown with one digit behind a separator: 805 reads 80, separator, 5. A value below 10
// still gets a zero in front, so 7 gives three glyphs, and so does 0.
TEST_F(MselRecords, BestValuesBehindTheirSeparator) {
  struct Case {
    u32 v;
    std::vector<s32> us;  // u of each glyph right to left after the suffix; -1 the separator
  } cases[] = {{7, {56, -1, 0}}, {805, {40, -1, 0, 64}}, {1000, {0, -1, 0, 0, 8}}, {0, {0, -1, 0}}};
  for (const Case &k : cases) {
    SetUp();
    // The separator has its own u, v, width, height, palette and page, each given a value that no
    // digit uses.
    rf_wr8(0x8007AFE4, 99);
    rf_wr8(0x8007AFE5, 77);
    rf_wr16(0x8007AFE6, 4);
    rf_wr16(0x8007AFE8, 6);
    rf_wr16(0x8007AFEA, 0x4321);
    rf_wr16(0x8007AFEC, 0x33);
    suffix_desc(0x8007AFD8);
    rf_args({SLOT, PK, 100, 60, k.v, 0, 0});
    const u32 n = (u32)k.us.size();
    // Every glyph here is followed by its own page packet, so it takes 28 bytes instead of 20. For
    // 805 that is 68 + 4 x 28 = 180.
    EXPECT_EQ(rf_call("main_sel_best_rec_score"), PK + 68 + 28 * n) << k.v;
    const auto tp = calls_to(TPAGE);
    ASSERT_EQ(tp.size(), 1 + n);
    for (u32 i = 0; i < 3; i++)
      expect_glyph(PK + 20 * i, 60, {(s16)(148 - 8 * (s32)i), (u8)(56 - 8 * i), 200, 0x1234, 128, 128, 128}, "suffix", i);
    EXPECT_EQ((std::vector<u32>{tp[0].a[0], tp[0].a[1], tp[0].a[2]}), (std::vector<u32>{SLOT, PK + 60, 30u}));
    for (u32 i = 0; i < n; i++) {
      const u32 q = PK + 68 + 28 * i;
      const bool sep = k.us[i] < 0;
      // The separator is drawn 3 lower and is 4 by 6, yet it takes a full step of 8 like a digit.
      // The palette, page and size must switch for this one glyph and switch back for the next.
      expect_glyph(q, sep ? 63 : 60,
                   {(s16)(122 - 8 * (s32)i), (u8)(sep ? 99 : k.us[i]), (u8)(sep ? 77 : 176), (u16)(sep ? 0x4321 : 0x73FA),
                    128, 128, 128},
                   "value", i, sep ? 4 : 8, sep ? 6 : 16);
      EXPECT_EQ(tp[1 + i].a[1], q + 20);
      EXPECT_EQ(tp[1 + i].a[2], sep ? 0x33u : 28u);
    }
    TearDown();
  }
}

}  // namespace
