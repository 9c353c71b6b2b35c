// The menu's options screen (tabs, boxes, lines, input) and its text
// printer, with the library routines and the printer mocked where a drawer
// calls them; whole packets, every printer call and every sound.
#include "main_sel_fixture.h"

namespace {

using namespace mseltest;

constexpr u32 MODE = 0x80057420, LINE1 = 0x80057424, LINE3 = 0x80057426, LINE0 = 0x80057428;
constexpr u32 CARD_ACTION = 0x8007D118, CARD_DATA_PTR = 0x8007D178, PAD_NEW_P1 = 0x8007D186;
constexpr u32 BOX_PRIM = 0x8007CFA8, DATA = 0x80160000u;

class MselOptions : public MselFixture {};

TEST_F(MselOptions, InputTable) {
  struct Case {
    const char *what;
    s32 mode;
    u32 state, pad;
    s16 line0, line1, card, line3;
    // The word behind CARD_DATA_PTR settles the format choice: with 7, cross answers -2 and plays
    // sound 4; with 0 the state stays 0x102 and sound 6 plays.
    u32 data;
    // Either the next state or a negative order to the caller: -1 to leave the screen, -3 for
    // load, -2 for format with data. Cross on a card choice of 5 just ends the editing, 0x102 to
    // 2, without a sound.
    s32 want;
    std::vector<u32> snd;
    s16 line0_after, line1_after, card_after, line3_after;
  } cases[] = {
      {"back while editing", 0, 0x101, 0x20, 0, 0, 0, 0, 0, 1, {4}, 0, 0, 0, 0},
      {"back from the prompt", 0, 0x402, 0x10, 0, 0, 0, 0, 0, 0x102, {5}, 0, 0, 0, 0},
      {"back while browsing leaves", 0, 3, 0x20, 0, 0, 0, 0, 0, -1, {5}, 0, 0, 0, 0},
      {"back before cross", 0, 0x101, 0x60, 0, 0, 0, 0, 0, 1, {4}, 0, 0, 0, 0},
      {"card line, load chosen", 0, 0x102, 0x40, 0, 0, 1, 0, 0, -3, {}, 0, 0, 1, 0},
      {"card line, out of range", 0, 0x102, 0x40, 0, 0, 5, 0, 0, 2, {}, 0, 0, 5, 0},
      {"card line, format with data", 0, 0x102, 0x40, 0, 0, 2, 0, 7, -2, {4}, 0, 0, 2, 0},
      {"card line, format without data", 0, 0x102, 0x40, 0, 0, 2, 0, 0, 0x102, {6}, 0, 0, 2, 0},
      {"cross leaves line 0", 0, 0x100, 0x40, 0, 0, 0, 0, 0, 0, {4}, 0, 0, 0, 0},
      {"two players: line 0 refused", 3, 0, 0x40, 0, 0, 0, 0, 0, 0, {6}, 0, 0, 0, 0},
      {"two players: line 1 entered", 3, 1, 0x40, 0, 0, 0, 0, 0, 0x101, {4}, 0, 0, 0, 0},
      {"cable: line 2 refused", 4, 2, 0x40, 0, 0, 0, 0, 0, 2, {6}, 0, 0, 0, 0},
      {"one player: line 2 entered", 0, 2, 0x40, 0, 0, 0, 0, 0, 0x102, {4}, 0, 0, 0, 0},
      {"one player: line 1 refused", 2, 1, 0x40, 0, 0, 0, 0, 0, 1, {6}, 0, 0, 0, 0},
      {"line 1 at 3, right", 3, 0x101, 0x2000, 0, 3, 0, 0, 0, 0x101, {}, 0, 3, 0, 0},
      {"line 1 at 3, left", 3, 0x101, 0x8000, 0, 3, 0, 0, 0, 0x101, {3}, 0, 2, 0, 0},
      {"line 1 at 3, up", 3, 0x101, 0x1000, 0, 3, 0, 0, 0, 0x101, {3}, 0, 1, 0, 0},
      {"line 1 at 3, down", 3, 0x101, 0x4000, 0, 3, 0, 0, 0, 0x101, {}, 0, 3, 0, 0},
      {"line 1 at 0, down", 3, 0x101, 0x4000, 0, 0, 0, 0, 0, 0x101, {3}, 0, 2, 0, 0},
      {"line 1 at 0, right", 3, 0x101, 0x2000, 0, 0, 0, 0, 0, 0x101, {3}, 0, 1, 0, 0},
      {"line 1 at 2, up", 3, 0x101, 0x1000, 0, 2, 0, 0, 0, 0x101, {3}, 0, 0, 0, 0},
      {"line 1 at 1, up", 3, 0x101, 0x1000, 0, 1, 0, 0, 0, 0x101, {}, 0, 1, 0, 0},
      {"line 1 at 1, down", 3, 0x101, 0x4000, 0, 1, 0, 0, 0, 0x101, {3}, 0, 3, 0, 0},
      {"line 1 at 2, down", 3, 0x101, 0x4000, 0, 2, 0, 0, 0, 0x101, {}, 0, 2, 0, 0},
      {"line 1 at 1, left", 3, 0x101, 0x8000, 0, 1, 0, 0, 0, 0x101, {3}, 0, 0, 0, 0},
      {"line 1 at 0, left", 3, 0x101, 0x8000, 0, 0, 0, 0, 0, 0x101, {}, 0, 0, 0, 0},
      {"line 1 at 2, left", 3, 0x101, 0x8000, 0, 2, 0, 0, 0, 0x101, {}, 0, 2, 0, 0},
      {"line 1 at 2, right", 3, 0x101, 0x2000, 0, 2, 0, 0, 0, 0x101, {3}, 0, 3, 0, 0},
      {"line 1 at 1, right", 3, 0x101, 0x2000, 0, 1, 0, 0, 0, 0x101, {}, 0, 1, 0, 0},
      {"up on line 0 edits nothing", 0, 0x100, 0x1000, 1, 3, 0, 0, 0, 0x100, {}, 1, 3, 0, 0},
      {"down on line 0 edits nothing", 0, 0x100, 0x4000, 1, 1, 0, 0, 0, 0x100, {}, 1, 1, 0, 0},
      {"line 0 off", 0, 0x100, 0x8000, 1, 0, 0, 0, 0, 0x100, {3}, 0, 0, 0, 0},
      {"line 0 already off", 0, 0x100, 0x8000, 0, 0, 0, 0, 0, 0x100, {}, 0, 0, 0, 0},
      {"line 0 on", 0, 0x100, 0x2000, 0, 0, 0, 0, 0, 0x100, {3}, 1, 0, 0, 0},
      {"line 0 already on", 0, 0x100, 0x2000, 5, 0, 0, 0, 0, 0x100, {}, 5, 0, 0, 0},
      {"line 3 on", 3, 0x103, 0x2000, 0, 0, 0, 0, 0, 0x103, {3}, 0, 0, 0, 1},
      {"line 3 off", 3, 0x103, 0x8000, 0, 0, 0, 1, 0, 0x103, {3}, 0, 0, 0, 0},
      {"card choice right", 0, 0x102, 0x2000, 0, 0, 1, 0, 0, 0x102, {3}, 0, 0, 2, 0},
      {"card choice at 2, right", 0, 0x102, 0x2000, 0, 0, 2, 0, 0, 0x102, {}, 0, 0, 2, 0},
      {"card choice left", 0, 0x102, 0x8000, 0, 0, 1, 0, 0, 0x102, {3}, 0, 0, 0, 0},
      {"card choice at 0, left", 0, 0x102, 0x8000, 0, 0, 0, 0, 0, 0x102, {}, 0, 0, 0, 0},
      {"prompt and editing count as editing", 0, 0x502, 0x8000, 0, 0, 1, 0, 0, 0x502, {3}, 0, 0, 0, 0},
      {"browsing up from 3", 0, 3, 0x1000, 0, 0, 0, 0, 0, 1, {3}, 0, 0, 0, 0},
      {"browsing up from 1", 0, 1, 0x1000, 0, 0, 0, 0, 0, 1, {}, 0, 0, 0, 0},
      {"browsing up from 2", 0, 2, 0x1000, 0, 0, 0, 0, 0, 0, {3}, 0, 0, 0, 0},
      {"browsing down from 0", 0, 0, 0x4000, 0, 0, 0, 0, 0, 2, {3}, 0, 0, 0, 0},
      {"browsing down from 1", 0, 1, 0x4000, 0, 0, 0, 0, 0, 3, {3}, 0, 0, 0, 0},
      {"browsing down from 2", 0, 2, 0x4000, 0, 0, 0, 0, 0, 2, {}, 0, 0, 0, 0},
      {"browsing right at 1", 0, 1, 0x2000, 0, 0, 0, 0, 0, 1, {}, 0, 0, 0, 0},
      {"browsing right at 2", 0, 2, 0x2000, 0, 0, 0, 0, 0, 3, {3}, 0, 0, 0, 0},
      {"browsing left at 3", 0, 3, 0x8000, 0, 0, 0, 0, 0, 2, {3}, 0, 0, 0, 0},
      {"browsing left at 0", 0, 0, 0x8000, 0, 0, 0, 0, 0, 0, {}, 0, 0, 0, 0},
      {"browsing left at 1", 0, 1, 0x8000, 0, 0, 0, 0, 0, 0, {3}, 0, 0, 0, 0},
      {"browsing right at 0", 0, 0, 0x2000, 0, 0, 0, 0, 0, 1, {3}, 0, 0, 0, 0},
      {"prompt down marks the second", 0, 0x1402, 0x4000, 0, 0, 0, 0, 0, 0x2402, {3}, 0, 0, 0, 0},
      {"prompt up marks the first", 0, 0x2402, 0x1000, 0, 0, 0, 0, 0, 0x1402, {3}, 0, 0, 0, 0},
      {"prompt up at the first", 0, 0x1402, 0x1000, 0, 0, 0, 0, 0, 0x1402, {}, 0, 0, 0, 0},
      {"prompt down at the second", 0, 0x2402, 0x4000, 0, 0, 0, 0, 0, 0x2402, {}, 0, 0, 0, 0},
      // The answer masks keep every line bit, the odd ones too.
      {"prompt up on an odd line", 0, 0x2403, 0x1000, 0, 0, 0, 0, 0, 0x1403, {3}, 0, 0, 0, 0},
      {"prompt down on an odd line", 0, 0x1401, 0x4000, 0, 0, 0, 0, 0, 0x2401, {3}, 0, 0, 0, 0},
      {"prompt ignores left", 0, 0x1402, 0x8000, 0, 0, 0, 0, 0, 0x1402, {}, 0, 0, 0, 0},
      {"prompt ignores right", 0, 0x2402, 0x2000, 0, 0, 0, 0, 0, 0x2402, {}, 0, 0, 0, 0},
      {"nothing pressed", 0, 0x1402, 0, 0, 0, 0, 0, 0, 0x1402, {}, 0, 0, 0, 0},
  };
  for (const Case &k : cases) {
    // gtest runs SetUp and TearDown once round the whole test, so each row calls them itself and
    // starts from the fixture's state, not from what the last row left.
    SetUp();
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(LINE0, (u16)k.line0);
    rf_wr16(LINE1, (u16)k.line1);
    rf_wr16(CARD_ACTION, (u16)k.card);
    rf_wr16(LINE3, (u16)k.line3);
    rf_wr32(CARD_DATA_PTR, DATA);
    rf_wr32(DATA, k.data);
    rf_wr16(PAD_NEW_P1, (u16)k.pad);
    // The filled upper halfword shows that the state is taken from the low one: 0xABCD0101 has to
    // give plain 1 after back.
    rf_args({k.state | 0xABCD0000u});
    EXPECT_EQ((s32)rf_call("main_sel_options_input"), k.want) << k.what;
    EXPECT_EQ(sounds(), k.snd) << k.what;
    EXPECT_EQ((s16)rf_rd16(LINE0), k.line0_after) << k.what;
    EXPECT_EQ((s16)rf_rd16(LINE1), k.line1_after) << k.what;
    EXPECT_EQ((s16)rf_rd16(CARD_ACTION), k.card_after) << k.what;
    EXPECT_EQ((s16)rf_rd16(LINE3), k.line3_after) << k.what;
    TearDown();
  }
}

// Lines at (20 + 100 x column, 60 + 80 x row), values 16 pixels apart
// beside their label, the answers under line 2.
class MselOptionScreen : public MselOptions {
 protected:
  void SetUp() override {
    MselOptions::SetUp();
    // Two, one, three and two values make eight, with the four labels twelve texts; the prompt's
    // two answers bring them to fourteen.
    const s16 counts[4] = {2, 1, 3, 2};
    for (u32 i = 0; i < 4; i++) {
      rf_wr16(0x8007A784 + 2 * i, (u16)counts[i]);
      rf_wr16(0x8007A78C + 4 * i, (u16)(20 + 100 * (i & 1)));
      rf_wr16(0x8007A78E + 4 * i, (u16)(60 + 80 * (i >> 1)));
      for (u32 j = 0; j < 4; j++) {
        rf_wr16(0x8007A79C + 16 * i + 4 * j, (u16)(40 + 16 * j));
        rf_wr16(0x8007A79E + 16 * i + 4 * j, (u16)(j == 2 ? -4 : 0));
      }
    }
    rf_wr16(0x8007A7DC, 8);
    rf_wr16(0x8007A7DE, 20);
    rf_wr16(0x8007A7E0, 60);
    rf_wr16(0x8007A7E2, 20);
    // r5 carries the packet argument and r2 the result, so each text takes 40 bytes whatever its
    // length and texts() can foretell the next packet.
    rf_mock(DRAW_TEXT, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 40; });
  }
  struct Text {
    u32 text;
    s32 x, y;
    u32 colour;
  };
  // Turns the recorded printer calls into texts and checks on the way what the calls share: the
  // first argument, the packet chained from the call before, font 1 and the stack depth. Call it
  // after the drawer has run, as it reads the mock's record.
  static std::vector<Text> texts() {
    std::vector<Text> v;
    u32 p = PK;
    for (const RfCall &c : rf_mock_at(DRAW_TEXT).calls) {
      EXPECT_EQ(c.a[0], OT);
      EXPECT_EQ(c.a[1], p);
      EXPECT_EQ(c.stack[2], 1u) << "font";
      EXPECT_EQ(c.sp, RF_SP - 352);
      p += 40;
      v.push_back({c.a[2], (s32)c.a[3], (s32)c.stack[0], c.stack[1]});
    }
    return v;
  }
  // Labels are 9 bytes apart, values 6 bytes with four to a line. The tables adjoin: 36 bytes
  // after 0x8007A6F4 comes 0x8007A718, and 96 bytes later 0x8007A778, where the answers start.
  static u32 label(u32 i) { return 0x8007A6F4 + 9 * i; }
  static u32 value(u32 i, u32 j) { return 0x8007A718 + 24 * i + 6 * j; }
};

TEST_F(MselOptionScreen, EveryTextWithItsPositionAndColour) {
  struct Case {
    const char *what;
    s32 mode;
    u32 state;
    s16 card;
    std::vector<u32> colours;  // the texts in drawing order
    s16 card_after;
  } cases[] = {
      // labels and values of lines 0..3 (2, 1, 3, 2 values), then the answers
      {"one player browsing", 0, 0, 1, {1, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}, 1},
      {"two players editing line 1", 3, 0x101, 2, {2, 2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2}, 2},
      {"card choice 5 shown as 0", 0, 0x102, 5, {2, 2, 2, 2, 2, 1, 1, 0, 0, 2, 2, 2}, 0},
      {"card choice 3, the first past the choices, shown as 0", 0, 0x102, 3, {2, 2, 2, 2, 2, 1, 1, 0, 0, 2, 2, 2}, 0},
      {"prompt, first answer marked", 0, 0x1402, 2, {2, 2, 2, 2, 2, 1, 0, 0, 1, 2, 2, 2, 3, 0}, 2},
      {"prompt, second answer marked", 3, 0x2402, -1, {2, 2, 2, 2, 2, 0, 0, 0, 0, 2, 2, 2, 0, 5}, 0},
  };
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(LINE0, 0);
    rf_wr16(LINE1, 0);
    rf_wr16(CARD_ACTION, (u16)k.card);
    rf_wr16(LINE3, 7);
    rf_args({OT, PK, k.state});
    EXPECT_EQ(rf_call("main_sel_draw_options"), PK + 40 * (u32)k.colours.size()) << k.what;
    std::vector<Text> t = texts();
    ASSERT_EQ(t.size(), k.colours.size()) << k.what;
    // The order is each label, then its values. The colour here is a filler, since colours are
    // compared with the row's own list.
    const Text want[12] = {{label(0), 20, 60, 0},     {value(0, 0), 60, 60, 0},   {value(0, 1), 76, 60, 0},
                           {label(1), 120, 60, 0},    {value(1, 0), 160, 60, 0},  {label(2), 20, 140, 0},
                           {value(2, 0), 60, 140, 0}, {value(2, 1), 76, 140, 0}, {value(2, 2), 92, 136, 0},
                           {label(3), 120, 140, 0},   {value(3, 0), 160, 140, 0}, {value(3, 1), 176, 140, 0}};
    for (size_t i = 0; i < t.size(); i++) {
      const Text w = i < 12 ? want[i] : Text{0x8007A778 + 6 * (u32)(i - 12), i == 12 ? 28 : 80, 160, 0};
      EXPECT_EQ(t[i].text, w.text) << k.what << " text " << i;
      EXPECT_EQ(t[i].x, w.x) << k.what << " text " << i;
      EXPECT_EQ(t[i].y, w.y) << k.what << " text " << i;
      EXPECT_EQ(t[i].colour, k.colours[i]) << k.what << " text " << i;
    }
    EXPECT_EQ((s16)rf_rd16(CARD_ACTION), k.card_after) << k.what;
    TearDown();
  }
}

// Compares one whole packet per row. Places are shifted by (-160, -128), so (100, 30) becomes
// (-60, -98). A tab's texture column is 64 x index kept to a byte, so index 4 starts again at 0.
TEST_F(MselOptions, TabsAndBoxesWholeQuads) {
  struct Case {
    const char *name;
    // code is the drawing state and sets the grey: 127 for 10 and for the tab's state 3, 50 for
    // 11, and 76 in the other rows. index picks the picture and, for boxes, a palette that does
    // not follow its order: 896, 928, 912.
    u32 x, y, code, index;
    Quad q;
  } cases[] = {
      {"main_sel_draw_tab", 100, 30, 3, 2, {0, 127, 127, 127, 0x2C, (u16)clut_of(960, 455), (u16)tpage_of(0, 320, 256),
                                            uv_rect(128, 240, 63, 15), xy_rect(-60, -98, 64, 16)}},
      {"main_sel_draw_tab", 0, 0, 11, 3, {0, 50, 50, 50, 0x2C, (u16)clut_of(960, 455), (u16)tpage_of(0, 320, 256),
                                          uv_rect(192, 240, 63, 15), xy_rect(-160, -128, 64, 16)}},
      {"main_sel_draw_tab", 10, 20, 4, 4, {0, 76, 76, 76, 0x2C, (u16)clut_of(960, 455), (u16)tpage_of(0, 320, 256),
                                           uv_rect(0, 240, 63, 15), xy_rect(-150, -108, 64, 16)}},
      {"main_sel_draw_box", 200, 100, 10, 0, {0, 127, 127, 127, 0x2C, (u16)clut_of(896, 455),
                                              (u16)tpage_of(0, 576, 256), uv_rect(0, 208, 111, 23),
                                              xy_rect(40, -28, 112, 24)}},
      {"main_sel_draw_box", 200, 100, 0, 1, {0, 76, 76, 76, 0x2C, (u16)clut_of(928, 455), (u16)tpage_of(0, 576, 256),
                                             uv_rect(0, 232, 111, 23), xy_rect(40, -28, 112, 24)}},
      {"main_sel_draw_box", 200, 100, 11, 2, {0, 50, 50, 50, 0x2C, (u16)clut_of(912, 455),
                                              (u16)tpage_of(0, 576, 256), uv_rect(112, 208, 111, 23),
                                              xy_rect(40, -28, 112, 24)}},
  };
  for (const Case &k : cases) {
    SetUp();
    // The entry starts with a link to another packet and a marked top byte. Insertion has to carry
    // the old link into the new packet's tag and replace just the low 24 bits of the entry,
    // keeping 0xAA.
    rf_wr32(entry(20), 0xAA000000u | (PK + 0x800));
    rf_wr32(PK, 0x5A000000u);  // the length byte is the drawer's
    rf_args({OT, PK, k.x, k.y, k.code | 0xFFFF0000u, k.index});
    rf_trace_begin();
    EXPECT_EQ(rf_call(k.name), PK + 40) << k.name;
    rf_trace_end();
    Quad q = k.q;
    q.tag = 0x09000000u | ((PK + 0x800) & 0xFFFFFF);
    expect_quad(PK, q, k.name);
    EXPECT_EQ(rf_rd32(entry(20)), 0xAA000000u | (PK & 0xFFFFFF)) << k.name;
    EXPECT_EQ(rf_rd32(BOX_PRIM), PK) << k.name;
    // The written bytes have to match this set exactly, so a stray write fails the row even when
    // the quad is right.
    EXPECT_EQ(diff(written(), join(quads(PK, 1), span({{entry(20), 4}, {BOX_PRIM, 4}}))), "") << k.name;
    EXPECT_EQ(order(), (std::vector<u32>{ACTIVE, GETTPAGE, GETCLUT})) << k.name;
    TearDown();
  }
}

TEST_F(MselOptions, BoxesPastTheThirdDrawNothing) {
  // Only three boxes have figures: from index 3 (or a negative one) the
  // packet is skipped untouched.
  for (u32 index : {3u, 4u, 0xFFFFFFFFu}) {
    SetUp();
    rf_args({OT, PK, 200, 100, 10, index});
    rf_trace_begin();
    // The result still moves on by 40, unlike the portrait drawer for a rider without a picture,
    // which returns the packet it was given. The index is tested before any call, so not even
    // ACTIVE is asked.
    EXPECT_EQ(rf_call("main_sel_draw_box"), PK + 40) << index;
    rf_trace_end();
    EXPECT_EQ(written(), std::set<u32>{}) << index;
    EXPECT_EQ(order(), std::vector<u32>{}) << index;
    TearDown();
  }
}

// ---- The text printer ----

TEST_F(MselOptions, TextGlyphsCellsFontsAndColours) {
  constexpr u32 STR = 0x80150000u;
  rf_mock(STRLEN, {}, [](RfMock &) {
    u32 n = 0;
    while (rf_rd8(zel_mach->cpu.r[4] + n)) n++;
    zel_mach->cpu.r[2] = n;
  });
  auto draw = [&](const char *s, u32 x, u32 y, u32 colour, u32 font) {
    // The bound takes in the terminator, without which the length mock would run on into what an
    // earlier text left there.
    for (u32 i = 0; i <= strlen(s); i++) rf_wr8(STR + i, (u8)s[i]);
    rf_args({OT, PK, STR, x, y, colour, font});
    return rf_call("main_sel_draw_text");
  };
  // A, space, B in font 0 at (100, 50), red: two glyphs, the space a cell.
  rf_trace_begin();
  // Two packets for three characters: the space makes none but still moves the place by 8, so B
  // stands at -44, 16 to the right of A.
  EXPECT_EQ(draw("A B", 100, 50, 3, 0), PK + 80);
  rf_trace_end();
  const u16 tp0 = (u16)tpage_of(0, 320, 0), cl0 = (u16)clut_of(992, 455);
  // Font 0 has 16 glyphs to a row in cells of 8 x 12 texels, from u 128 with the space first. 'A'
  // is 65 - 32 = 33, so row 2 and column 1: u 136, v 24.
  expect_quad(PK, {0x09000000u, 192, 96, 96, 0x2C, cl0, tp0, {136, 24, 143, 24, 136, 35, 143, 35},
                   {-60, -78, -52, -78, -60, -66, -52, -66}}, "A");
  expect_quad(PK + 40, {0x09000000u | (PK & 0xFFFFFF), 192, 96, 96, 0x2C, cl0, tp0,
                        {144, 24, 151, 24, 144, 35, 151, 35}, {-44, -78, -36, -78, -44, -66, -36, -66}}, "B");
  EXPECT_EQ(rf_rd32(entry(20)), (PK + 40) & 0xFFFFFF);
  EXPECT_EQ(rf_rd32(0x8007B2F8), PK + 40) << "glyph_prim";
  EXPECT_EQ(diff(written(), join(quads(PK, 2), span({{entry(20), 4}, {0x8007B2F8, 4}}))), "");
  // Length and buffer are asked once, page and palette once per glyph, and nothing is asked for
  // the space.
  EXPECT_EQ(order(), (std::vector<u32>{STRLEN, ACTIVE, GETTPAGE, GETCLUT, GETTPAGE, GETCLUT}));
  EXPECT_EQ(rf_mock_at(STRLEN).calls[0].sp, RF_SP - 224);

  // Font 2 samples 8 x 8 texels; code 31 steps back a cell; colour 9 and
  // -1 leave the colour bytes, colour 0 is the first grey; font 1's page and
  // palette; then every other colour of the table.
  struct Case {
    const char *s;
    u32 colour, font;
    u8 r, g, b;
    // In font 0 code 31 is 31 - 32 = -1, column -1 of row 0, thus u 120. Font 1's cells start at v
    // 176, so '0', number 16, is on row 1 at v 188.
    std::array<u8, 8> uv;
    u16 tp, cl;
    s16 h;
  } cases[] = {
      {"!", 8, 2, 96, 192, 192, {104, 128, 112, 128, 104, 136, 112, 136}, (u16)tpage_of(0, 320, 0), (u16)clut_of(784, 468), 8},
      {"\x1f", 9, 0, 0xEE, 0xEE, 0xEE, {120, 0, 127, 0, 120, 11, 127, 11}, tp0, cl0, 12},
      {"0", 0xFFFFFFFFu, 1, 0xEE, 0xEE, 0xEE, {128, 188, 135, 188, 128, 199, 135, 199}, (u16)tpage_of(0, 384, 256),
       (u16)clut_of(928, 463), 12},
      {"p", 1, 1, 127, 127, 127, {128, 236, 135, 236, 128, 247, 135, 247}, (u16)tpage_of(0, 384, 256), (u16)clut_of(928, 463),
       12},
      {"q", 0, 0, 76, 76, 76, {136, 60, 143, 60, 136, 71, 143, 71}, tp0, cl0, 12},
      {"\"", 2, 0, 50, 50, 50, {144, 0, 151, 0, 144, 11, 151, 11}, tp0, cl0, 12},
      {"#", 4, 0, 96, 192, 96, {152, 0, 159, 0, 152, 11, 159, 11}, tp0, cl0, 12},
      {"$", 5, 0, 96, 96, 192, {160, 0, 167, 0, 160, 11, 167, 11}, tp0, cl0, 12},
      {"%", 6, 0, 192, 192, 96, {168, 0, 175, 0, 168, 11, 175, 11}, tp0, cl0, 12},
      {"&", 7, 0, 192, 96, 192, {176, 0, 183, 0, 176, 11, 183, 11}, tp0, cl0, 12},
  };
  for (const Case &k : cases) {
    SetUp();
    rf_mock(STRLEN, {1});
    // Filling the packet with 0xEE makes an untouched colour byte visible, as the rows with
    // colours 9 and -1 expect.
    for (u32 i = 0; i < 40; i++) rf_wr8(PK + i, 0xEE);
    EXPECT_EQ(draw(k.s, 300, 200, k.colour, k.font), PK + 40) << k.s;
    expect_quad(PK, {0x09000000u, k.r, k.g, k.b, 0x2C, k.cl, k.tp, k.uv, {140, 72, 148, 72, 140, (s16)(72 + k.h), 148, (s16)(72 + k.h)}},
                k.s);
    TearDown();
  }
}

TEST_F(MselOptions, EmptyTextStillAsksItsLengthAndBuffer) {
  rf_mock(STRLEN, {0});
  rf_args({OT, PK, 0x80150000u, 10, 10, 1, 0});
  rf_trace_begin();
  EXPECT_EQ(rf_call("main_sel_draw_text"), PK);
  rf_trace_end();
  EXPECT_TRUE(written().empty());
  EXPECT_EQ(order(), (std::vector<u32>{STRLEN, ACTIVE}));
}

// Only three fonts exist: another number draws no glyph rather than read
// past the font tables.
TEST_F(MselOptions, FontsOutsideTheTablesDrawNothing) {
  // 0xFFFF is -1 as a halfword, so both ends of the font range are tried, each with a length of 2
  // that would otherwise give two glyphs.
  for (u32 font : {3u, 0xFFFFu}) {
    SetUp();
    rf_mock(STRLEN, {2});
    rf_wr8(0x80150000u, 'A'), rf_wr8(0x80150001u, 'B');
    rf_args({OT, PK, 0x80150000u, 10, 10, 1, font});
    rf_trace_begin();
    EXPECT_EQ(rf_call("main_sel_draw_text"), PK) << font;
    rf_trace_end();
    EXPECT_TRUE(written().empty()) << font;
    EXPECT_EQ(order(), (std::vector<u32>{STRLEN, ACTIVE})) << font;
    TearDown();
  }
}

}  // namespace
