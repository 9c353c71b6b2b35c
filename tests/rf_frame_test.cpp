// The game's frame set-up, sprite builders, texts, numbers, reveal effect
// and windows: packets checked byte by byte where the layout is the
// behaviour, guest callees mocked.
#include "packets.h"
#include "rf_harness.h"

namespace {

constexpr u32 OT = 0x80080000, PK = 0x80081000, INFO = 0x80082000, FONT = 0x80082100, COL = 0x80082200;
constexpr u32 GET_GRAPH_TYPE = 0x800297A0, RSIN = 0x8001F6AC, RCOS = 0x8001F778;

using Frame = RfFixture;

void info(u8 u, u8 v, u16 w, u16 h, u16 clut, u16 tpage) {
  rf_wr8(INFO, u);
  rf_wr8(INFO + 1, v);
  rf_wr16(INFO + 2, w);
  rf_wr16(INFO + 4, h);
  rf_wr16(INFO + 6, clut);
  rf_wr16(INFO + 8, tpage);
}
// The packets linked into entry e, from the head.
std::vector<u32> chain(u32 e) {
  std::vector<u32> v;
  for (u32 a = rf_rd32(e) & 0xFFFFFF; a != 0xFFFFFF && v.size() < 64; a = rf_rd32(0x80000000 | a) & 0xFFFFFF)
    v.push_back(0x80000000 | a);
  return v;
}

TEST_F(Frame, SpritesAndDrawMode) {
  rf_wr32(OT, 0x00FFFFFF);
  info(16, 32, 24, 8, 0x7F40, 0x0015);
  rf_args({OT, PK, 100, 50, INFO, 0x1FF});
  EXPECT_EQ(rf_call("sprite_add"), PK + 20);
  EXPECT_EQ(rf_rd32(PK), 0x04FFFFFFu) << "length 4, linked to the old head";
  EXPECT_EQ(rf_rd32(PK + 4), 0x64FFFFFFu);
  EXPECT_EQ(rf_rd32(PK + 8), (50u << 16) | 100);
  EXPECT_EQ(rf_rd32(PK + 12), 0x7F402010u);
  EXPECT_EQ(rf_rd32(PK + 16), (8u << 16) | 24);
  EXPECT_EQ(rf_rd32(OT), PK & 0xFFFFFF);

  rf_args({OT, PK + 20, 1, 2, INFO, 0, 1});
  EXPECT_EQ(rf_call("sprite_add_rgb"), PK + 40);
  EXPECT_EQ(rf_rd32(PK + 24), 0x66808080u) << "grey and semi-transparent";
  rf_wr8(COL, 10);
  rf_wr8(COL + 1, 20);
  rf_wr8(COL + 2, 30);
  rf_args({OT, PK + 20, 1, 2, INFO, COL, 0});
  rf_call("sprite_add_rgb");
  EXPECT_EQ(rf_rd32(PK + 24), 0x641E140Au);

  rf_wr16(INFO + 2, 0x7F41);
  rf_args({OT, PK + 40, 7, 9, INFO, 200});
  EXPECT_EQ(rf_call("sprite16_add"), PK + 56);
  EXPECT_EQ(rf_rd32(PK + 44), 0x7CC8C8C8u);
  EXPECT_EQ(rf_rd32(PK + 52), 0x7F412010u);

  // The texture-page id keeps bit 13 only on the newer GPUs.
  struct Case {
    std::vector<u32> types;
    u32 word;
  } cases[] = {{{1}, 0xE10027FFu}, {{0, 2}, 0xE10027FFu}, {{0, 0}, 0xE10009FFu}};
  for (const Case &c : cases) {
    rf_mocks().clear();
    RfMock &gt = rf_mock(GET_GRAPH_TYPE, c.types);
    rf_args({OT, PK + 60, 0xFFFF});
    EXPECT_EQ(rf_call("tpage_add"), PK + 68);
    EXPECT_EQ(rf_rd32(PK + 64), c.word);
    EXPECT_EQ(gt.calls.size(), c.types.size());
  }
  EXPECT_EQ(rf_rd32(OT), (PK + 60) & 0xFFFFFF) << "the last packet heads the entry";
}

// Any nonzero flag (a word) or fourth colour byte makes a sprite
// semi-transparent, not only 1.
TEST_F(Frame, SpriteTransparencyIsAnyNonzeroFlag) {
  rf_mock(RSIN, {0, 0, 0, 0, 0});
  rf_mock(RCOS, {4096, 4096, 4096, 4096, 4096});
  info(0, 0, 5, 3, 1, 2);
  rf_wr32(OT, 0x00FFFFFF);
  for (u32 flag : {0u, 1u, 2u, 0x100u, 0x80000000u}) {
    rf_args({OT, PK, 1, 2, INFO, 0, flag});
    rf_call("sprite_add_rgb");
    EXPECT_EQ(rf_rd8(PK + 7), flag ? 0x66u : 0x64u) << flag;
  }
  for (u32 b3 : {0u, 1u, 2u, 0x80u, 0xFFu}) {
    rf_wr32(COL, 0x00102030u | (b3 << 24));
    rf_args({OT, PK, INFO, 100, 50, 0, 256, COL});
    rf_call("sprite_rot_add");
    EXPECT_EQ(rf_rd8(PK + 7), b3 ? 0x2Eu : 0x2Cu) << b3;
  }
}

TEST_F(Frame, RotatedAndShearedSprites) {
  rf_mock(RSIN, {0});
  rf_mock(RCOS, {4096});
  info(0, 0, 5, 3, 1, 2);
  rf_wr32(OT, 0x00FFFFFF);
  rf_args({OT, PK, INFO, 100, 50, 0, 256, 0});
  EXPECT_EQ(rf_call("sprite_rot_add"), PK + 40);
  const u32 want[4][2] = {{98, 49}, {103, 49}, {98, 52}, {103, 52}};
  for (u32 k = 0; k < 4; k++) {
    EXPECT_EQ(rf_rd16(PK + 8 + 8 * k), want[k][0]) << k;
    EXPECT_EQ(rf_rd16(PK + 10 + 8 * k), want[k][1]) << k;
  }
  EXPECT_EQ(rf_rd8(PK + 7), 0x2Cu);
  EXPECT_EQ(rf_rd8(PK + 20), 5u);
  EXPECT_EQ(rf_rd8(PK + 37), 3u);
  for (u8 semi : {0, 1}) {
    rf_wr32(COL, 0x00102030u | ((u32)semi << 24));
    rf_args({OT, PK, INFO, 100, 50, 0, 256, COL});
    rf_call("sprite_rot_add");
    EXPECT_EQ(rf_rd32(PK + 4), (semi ? 0x2E000000u : 0x2C000000u) | 0x102030u);
  }

  info(8, 16, 40, 90, 3, 4);
  rf_args({OT, PK, 2, 10, 20, INFO});
  EXPECT_EQ(rf_call("sprite_skew3_add"), PK + 120);
  const u16 ys[3][2] = {{20 + 45, 20 + 90}, {20 + 30, 20 + 45}, {20, 20 + 30}};
  for (u32 k = 0; k < 3; k++) {
    u32 q = PK + 40 * k;
    EXPECT_EQ(rf_rd16(q + 10), ys[k][0]) << k;
    EXPECT_EQ(rf_rd16(q + 26), ys[k][1]) << k;
    EXPECT_EQ(rf_rd16(q + 24), 10 + 2 * k) << "bottom left";
    EXPECT_EQ(rf_rd16(q + 8), 12 + 2 * k) << "top left, one step right";
    EXPECT_EQ(rf_rd16(q + 16), 52 + 2 * k);
    EXPECT_EQ(rf_rd8(q + 13), (u8)(ys[k][0] - 20 + 16));
  }
}

TEST_F(Frame, TextsAndNumbers) {
  // Font picture at (640, 256), 8 x 12 cells.
  rf_wr16(FONT, 640);
  rf_wr16(FONT + 2, 256);
  rf_wr16(FONT + 4, 8);
  rf_wr16(FONT + 6, 12);
  rf_mock(GET_GRAPH_TYPE, {1});
  const u32 STR = 0x80083000;
  rf_wr8(STR, 0);
  rf_args({OT, PK, FONT, 0x1234, 10, 20, STR, 0, 0});
  EXPECT_EQ(rf_call("text_add"), PK + 8) << "an empty string: the draw mode only";
  EXPECT_EQ(rf_rd32(PK + 4), 0xE100001Au);

  rf_wr8(STR, 'A');
  rf_wr8(STR + 1, 'B');
  rf_wr8(STR + 2, 0);
  rf_wr32(COL, 0x20506070);
  rf_args({OT, PK, FONT, 0x1234, 10, 20, STR, COL, 0x82});
  EXPECT_EQ(rf_call("text_add"), PK + 48);
  EXPECT_EQ(rf_rd8(PK + 7), 0x66u) << "semi-transparent glyphs";
  EXPECT_EQ(rf_rd8(PK + 12), 8u) << "0x41 - 0x20 = glyph 0x21: column 1";
  EXPECT_EQ(rf_rd8(PK + 13), 24u) << "row 2";
  EXPECT_EQ(rf_rd16(PK + 28), 18u) << "x advances by the cell width";
  EXPECT_EQ(rf_rd32(PK + 44), 0xE100005Au) << "blend mode 2";

  struct Case {
    const char *fn;
    std::vector<u32> args;
    std::vector<std::pair<u16, u8>> glyphs;  // x, u
  } cases[] = {
      {"number_add", {0, 0}, {{10, 0}}},
      {"number_add", {1234, 0}, {{10, 8}, {18, 16}, {26, 24}, {34, 32}}},
      {"number_add", {10, 0}, {{10, 8}, {18, 0}}},
      {"number_add_right", {7, 3, 0}, {{26, 56}}},
      {"number_add_right", {1234, 2, 0}, {{18, 32}, {10, 24}}},
      {"number_add_right", {5, 0, 0}, {}},
      // Each side of the one-digit bound, and a field of one.
      {"number_add_right", {9, 3, 0}, {{26, 72}}},
      {"number_add_right", {10, 3, 0}, {{26, 0}, {18, 8}}},
      {"number_add_right", {12, 1, 0}, {{10, 16}}},
  };
  for (const Case &c : cases) {
    std::vector<u32> a = {OT, PK, FONT, 0x1234, 10, 20};
    a.insert(a.end(), c.args.begin(), c.args.end());
    zel_mach->cpu.r[4] = a[0];
    zel_mach->cpu.r[5] = a[1];
    zel_mach->cpu.r[6] = a[2];
    zel_mach->cpu.r[7] = a[3];
    for (size_t i = 4; i < a.size(); i++) rf_wr32(RF_SP + 16 + 4 * (u32)(i - 4), a[i]);
    EXPECT_EQ(rf_call(c.fn), PK + 20 * (u32)c.glyphs.size() + 8) << c.fn;
    for (size_t i = 0; i < c.glyphs.size(); i++) {
      EXPECT_EQ(rf_rd16(PK + 20 * (u32)i + 8), c.glyphs[i].first) << c.fn << " " << i;
      EXPECT_EQ(rf_rd8(PK + 20 * (u32)i + 12), c.glyphs[i].second) << c.fn << " " << i;
    }
  }
}

// Every byte of one glyph and of the draw-mode packet on each side of the
// semi-transparency figure, and a negative mode (a signed halfword, so
// opaque, blend bits 3).
TEST_F(Frame, TextModeSetsTransparencyAndBlend) {
  rf_wr16(FONT, 640);
  rf_wr16(FONT + 2, 256);
  rf_wr16(FONT + 4, 8);
  rf_wr16(FONT + 6, 12);
  rf_mock(GET_GRAPH_TYPE, {1, 1, 1});
  const u32 STR = 0x80083000;
  rf_wr8(STR, 'A');
  rf_wr8(STR + 1, 0);
  rf_wr32(COL, 0x20506070);
  struct Case {
    u32 mode;
    u8 cmd;
    u32 page;
  } cases[] = {{127, 0x64, 0xE100007Au}, {128, 0x66, 0xE100001Au}, {0xFFFF, 0x64, 0xE100007Au}};
  for (const Case &c : cases) {
    for (u32 a = PK; a < PK + 32; a += 4) rf_wr32(a, 0xA5A5A5A5u);
    rf_wr32(OT, 0x00FFFFFF);
    rf_args({OT, PK, FONT, 0x1234, 10, 20, STR, COL, c.mode});
    EXPECT_EQ(rf_call("text_add"), PK + 28) << c.mode;
    const u8 want[28] = {0xFF, 0xFF, 0xFF, 4,    0x70, 0x60, 0x50, c.cmd, 10,   0, 20, 0, 8, 24,
                         0x34, 0x12, 8,    0,    12,   0,    0x00, 0x10, 0x08, 1,    0,    0, 0, 0};
    for (u32 i = 0; i < 28; i++) {
      u8 w = want[i];
      if (i >= 24) w = (u8)(c.page >> (8 * (i - 24)));
      EXPECT_EQ(rf_rd8(PK + i), w) << "mode " << c.mode << " byte " << i;
    }
    EXPECT_EQ(rf_rd32(OT), (PK + 20) & 0xFFFFFF) << c.mode;
  }
}

// No colour record: the code is looked up as it is and the glyph is grey;
// the graph type is asked a second time unless the first answer is 1, and
// neither answer changes the page word.
TEST_F(Frame, TextWithoutColourAndTheGraphTypeAsked) {
  rf_wr16(FONT, 640);
  rf_wr16(FONT + 2, 256);
  rf_wr16(FONT + 4, 8);
  rf_wr16(FONT + 6, 12);
  const u32 STR = 0x80083000;
  rf_wr8(STR, 'A');
  rf_wr8(STR + 1, 0);
  struct Case {
    std::vector<u32> types;
    size_t asked;
  } cases[] = {{{1}, 1}, {{0}, 2}, {{2}, 2}, {{3, 1}, 2}};
  for (const Case &c : cases) {
    rf_mocks().clear();
    RfMock &gt = rf_mock(GET_GRAPH_TYPE, c.types);
    for (u32 a = PK; a < PK + 32; a += 4) rf_wr32(a, 0xA5A5A5A5u);
    rf_wr32(OT, 0x00FFFFFF);
    rf_wr8(3, 0x20);  // what a null record's fourth byte would read
    rf_args({OT, PK, FONT, 0x1234, 10, 20, STR, 0, 0});
    EXPECT_EQ(rf_call("text_add"), PK + 28);
    EXPECT_EQ(gt.calls.size(), c.asked) << c.types[0];
    const u8 want[28] = {0xFF, 0xFF, 0xFF, 4,  128, 128, 128, 0x64, 10, 0,    20,   0,    8, 48,
                         0x34, 0x12, 8,    0,  12,  0,   0x00, 0x10, 0x08, 1, 0x1A, 0, 0, 0xE1};
    for (u32 i = 0; i < 28; i++) EXPECT_EQ(rf_rd8(PK + i), want[i]) << c.types[0] << " byte " << i;
  }
}

// A font picture off its page's corner (x 709: 5 columns of 4 pixels in,
// page 11; y 419: row 163, page bit 0x10), so that the texture corner's
// remainders and scales all show in u and v; the number printers with and
// without a colour record.
TEST_F(Frame, PrintersAtAFontOffItsPagesCorner) {
  constexpr u32 F = 0xA5A5A5A5u, STR = 0x80083000;
  struct Case {
    const char *fn;
    std::vector<u32> stack;  // from sp+16
    std::vector<u32> words;
  } cases[] = {
      // "A": column 1, row 4: u 20 + 8, v 163 + 48.
      {"text_add", {10, 20, STR, 0, 0}, {0x04FFFFFF, 0x64808080, 0x0014000A, 0x1234D31C, 0x000C0008, 0x01081000,
                                         0xE100001B, F}},
      {"number_add", {10, 20, 12, 0}, {0x04FFFFFF, 0x64808080, 0x0014000A, 0x1234A31C, 0x000C0008, 0x04081000,
                                       0x64808080, 0x00140012, 0x1234A324, 0x000C0008, 0x01081014, 0xE100001B, F}},
      {"number_add_right", {10, 20, 12, 2, 0}, {0x04FFFFFF, 0x64808080, 0x00140012, 0x1234A324, 0x000C0008,
                                                0x04081000, 0x64808080, 0x0014000A, 0x1234A31C, 0x000C0008,
                                                0x01081014, 0xE100001B, F}},
      // A colour record: its r, g, b in every glyph, its fourth byte no offset
      // for digits.
      {"number_add", {10, 20, 12, COL}, {0x04FFFFFF, 0x64506070, 0x0014000A, 0x1234A31C, 0x000C0008, 0x04081000,
                                         0x64506070, 0x00140012, 0x1234A324, 0x000C0008, 0x01081014, 0xE100001B, F}},
      {"number_add_right", {10, 20, 12, 2, COL}, {0x04FFFFFF, 0x64506070, 0x00140012, 0x1234A324, 0x000C0008,
                                                  0x04081000, 0x64506070, 0x0014000A, 0x1234A31C, 0x000C0008,
                                                  0x01081014, 0xE100001B, F}},
  };
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE(c.fn);
    rf_wr16(FONT, 709);
    rf_wr16(FONT + 2, 419);
    rf_wr16(FONT + 4, 8);
    rf_wr16(FONT + 6, 12);
    rf_wr32(STR, 0x41);
    rf_wr32(COL, 0x20506070);
    rf_wr32(OT, 0x00FFFFFF);
    rf_mock(GET_GRAPH_TYPE, {1});
    packets_fill(PK, PK + 4 * (u32)c.words.size(), F);
    zel_mach->cpu.r[4] = OT;
    zel_mach->cpu.r[5] = PK;
    zel_mach->cpu.r[6] = FONT;
    zel_mach->cpu.r[7] = 0x1234;
    for (size_t i = 0; i < c.stack.size(); i++) rf_wr32(RF_SP + 16 + 4 * (u32)i, c.stack[i]);
    rf_trace_begin();
    EXPECT_EQ(rf_call(c.fn), PK + 4 * (u32)c.words.size() - 4);
    rf_trace_end();
    expect_packets({{PK, c.words}, {OT, {(PK + 4 * (u32)c.words.size() - 12) & 0xFFFFFF}}}, rf_trace, {}, c.fn);
  }
}

TEST_F(Frame, RevealGhostsThenSettles) {
  RfMock &sa = rf_mock(0x800129C0, {PK + 20}), &ta = rf_mock(0x80012BDC, {PK + 28});
  info(0, 64, 16, 16, 5, 6);
  const u32 STR = 0x80083000;
  rf_wr8(STR, 0x12);  // column 2, row 1
  rf_wr8(STR + 1, 3);
  struct Case {
    s32 m;
    u32 result;
    size_t sprites;
  } cases[] = {{-1, PK, 0}, {10, PK + 240, 0}, {11, PK + 28, 1}};
  for (const Case &c : cases) {
    sa.calls.clear();
    rf_args({OT, PK, INFO, 4, 10, 100, 50, STR, 1, (u32)c.m});
    EXPECT_EQ(rf_call("text_reveal"), c.result) << c.m;
    EXPECT_EQ(sa.calls.size(), c.sprites) << c.m;
  }
  ASSERT_EQ(sa.calls.size(), 1u);
  EXPECT_EQ(sa.calls[0].a[2], 103u);
  u32 local = sa.calls[0].stack[0];
  EXPECT_EQ(rf_rd8(local), 32u);
  EXPECT_EQ(rf_rd8(local + 1), 80u);
  EXPECT_EQ(sa.calls[0].stack[1], 128u);
  EXPECT_EQ(ta.calls[0].a[2], 6u);
  // Both calls whole: the sprite at (x + dx, y) with the local copy and
  // brightness 128 on the 104-byte frame, the page from the sprite's end.
  EXPECT_EQ((std::vector<u32>{sa.calls[0].a[0], sa.calls[0].a[1], sa.calls[0].a[3], sa.calls[0].sp}),
            (std::vector<u32>{OT, PK, 50, RF_SP - 104}));
  EXPECT_EQ(local, RF_SP - 104 + 24);
  ASSERT_EQ(ta.calls.size(), 1u);
  EXPECT_EQ((std::vector<u32>{ta.calls[0].a[0], ta.calls[0].a[1], ta.calls[0].a[3], ta.calls[0].sp}),
            (std::vector<u32>{OT, PK + 20, 0, RF_SP - 104}));
  // Two settled characters: each its own cell and x offset, the second
  // sprite after the first's page.
  std::vector<std::vector<u32>> seen;
  sa.calls.clear();
  ta.calls.clear();
  sa.action = [&seen](RfMock &m) {
    const RfCall &k = m.calls.back();
    seen.push_back({k.a[1], k.a[2], rf_rd8(k.stack[0]), rf_rd8(k.stack[0] + 1)});
  };
  rf_wr8(STR + 2, 0x21);
  rf_wr8(STR + 3, 9);
  rf_args({OT, PK, INFO, 4, 10, 100, 50, STR, 2, 100});
  EXPECT_EQ(rf_call("text_reveal"), PK + 28);
  EXPECT_EQ(seen, (std::vector<std::vector<u32>>{{PK, 103, 32, 80}, {PK + 28, 109, 16, 96}}));
  sa.action = nullptr;
  // e = g: six quadrilaterals of the glyph's own size, linked one entry on.
  rf_wr32(OT + 4, 0x00FFFFFF);
  rf_args({OT, PK, INFO, 4, 10, 100, 50, STR, 1, 10});
  rf_call("text_reveal");
  EXPECT_EQ(chain(OT + 4).size(), 6u);
  EXPECT_EQ(rf_rd16(PK + 40 * 5 + 8), 103u);
  EXPECT_EQ(rf_rd16(PK + 40 * 5 + 32), 119u);
  EXPECT_EQ(rf_rd32(PK + 4), 0x2E181818u);
}

// Six frames before it settles (g 10, e 4): quadrilateral k grows by
// (w or h) x 6k / 10, truncated, half of it (rounded up) to the left and
// above; odd and even growths both appear.
TEST_F(Frame, RevealGhostsGrowWithTheTimeLeft) {
  info(16, 32, 24, 8, 0x7F40, 0x0015);
  const u32 STR = 0x80083000;
  rf_wr32(STR, 0x0312);
  rf_wr32(OT + 4, 0x00FFFFFF);
  rf_args({OT, PK, INFO, 4, 10, 100, 50, STR, 1, 4});
  EXPECT_EQ(rf_call("text_reveal"), PK + 240);
  const u16 box[6][4] = {{103, 50, 127, 58}, {96, 48, 134, 60}, {89, 45, 141, 62},
                         {81, 43, 148, 65},  {74, 40, 155, 67}, {67, 38, 163, 70}};
  for (u32 k = 0; k < 6; k++) {
    const u32 q = PK + 40 * k;
    const u16 l = box[k][0], t = box[k][1], r = box[k][2], b = box[k][3];
    const u32 at[8] = {8, 10, 16, 18, 24, 26, 32, 34};
    const u16 want[8] = {l, t, r, t, l, b, r, b};
    for (u32 j = 0; j < 8; j++) EXPECT_EQ(rf_rd16(q + at[j]), want[j]) << "quadrilateral " << k << " +" << at[j];
  }
  EXPECT_EQ(chain(OT + 4).size(), 6u);
}

// A character on its very start frame (e = 0) is already drawn, as ghosts
// spread by k x its own size; the one after it (e < 0) and the rest are not.
TEST_F(Frame, RevealDrawsACharacterFromItsStartFrame) {
  RfMock &settled = rf_mock(0x800129C0, {PK + 20}), &page = rf_mock(0x80012BDC, {PK + 28});
  info(16, 32, 24, 8, 0x7F40, 0x0015);
  const u32 STR = 0x80083000;
  rf_wr32(STR, 0x09210312);  // 0x12 at +3, 0x21 at +9
  rf_wr32(STR + 4, 0x05330044);
  rf_wr32(OT + 4, 0x00FFFFFF);
  // Three characters 4 frames apart, g 10, frame 4: e = 4, 0, -4.
  rf_args({OT, PK, INFO, 4, 10, 100, 50, STR, 3, 4});
  EXPECT_EQ(rf_call("text_reveal"), PK + 480);
  EXPECT_TRUE(settled.calls.empty() && page.calls.empty());
  EXPECT_EQ(chain(OT + 4).size(), 12u);
  const u16 box[6][4] = {{109, 50, 133, 58}, {97, 46, 145, 62}, {85, 42, 157, 66},
                         {73, 38, 169, 70},  {61, 34, 181, 74}, {49, 30, 193, 78}};
  for (u32 k = 0; k < 6; k++) {
    const u32 q = PK + 240 + 40 * k;
    const u16 l = box[k][0], t = box[k][1], r = box[k][2], b = box[k][3];
    const u32 at[8] = {8, 10, 16, 18, 24, 26, 32, 34};
    const u16 want[8] = {l, t, r, t, l, b, r, b};
    for (u32 j = 0; j < 8; j++) EXPECT_EQ(rf_rd16(q + at[j]), want[j]) << "quadrilateral " << k << " +" << at[j];
    EXPECT_EQ(rf_rd16(q + 12), 0x3028u) << "glyph 0x21: u 40, v 48";
  }
}

TEST_F(Frame, WindowPacketsAndColours) {
  rf_mock(GET_GRAPH_TYPE, {1});
  rf_wr32(OT, 0x00FFFFFF);
  rf_wr32(COL, 0x00406080);
  rf_args({OT, PK, 50, 60, 100, 40, 4, COL, 128, 0x82});
  EXPECT_EQ(rf_call("draw_window"), PK + 132);
  EXPECT_EQ(rf_rd32(PK + 4), 0x4CFFFFFFu) << "A: 255";
  EXPECT_EQ(rf_rd32(PK + 32), 0x4CA0A0A0u) << "B: 160";
  EXPECT_EQ(rf_rd32(PK + 60), 0x40D0D0D0u) << "C: 208";
  EXPECT_EQ(rf_rd32(PK + 92), 0x3A406080u) << "E full colour, semi-transparent";
  EXPECT_EQ(rf_rd32(PK + 100), 0x00203040u & 0xFFFFFF) << "E half colour";
  EXPECT_EQ(rf_rd32(PK + 128), 0xE1000840u);
  EXPECT_EQ(rf_rd16(PK + 8), 46u);
  EXPECT_EQ(rf_rd16(PK + 10), 60u + 40 + 4 - 2);
  EXPECT_EQ(rf_rd16(PK + 18), 56u);
  // The GPU meets F, E, B, A, D, C.
  std::vector<u32> want = {PK + 124, PK + 88, PK + 28, PK, PK + 72, PK + 56};
  EXPECT_EQ(chain(OT), want);
}

// The window's last packet: the draw-mode word of the GPU type the library
// reports (asked again unless the first answer is 1) with the blend mode of
// flags bits 0-1, and the background's semi-transparency from bit 7.
TEST_F(Frame, WindowDrawModeByGraphTypeAndFlags) {
  struct Case {
    u32 type, flags, word;
    size_t type_calls;
    u8 code;
  } cases[] = {
      {1, 0x00, 0xE1000800u, 1, 0x38}, {2, 0x03, 0xE1000860u, 2, 0x38},
      {0, 0x81, 0xE1000220u, 2, 0x3A}, {3, 0x02, 0xE1000240u, 2, 0x38},
  };
  rf_wr32(COL, 0x00406080);
  for (const Case &c : cases) {
    rf_mocks().clear();
    RfMock &t = rf_mock(GET_GRAPH_TYPE, {c.type});
    rf_wr32(OT, 0x00FFFFFF);
    rf_args({OT, PK, 50, 60, 100, 40, 4, COL, 128, c.flags});
    EXPECT_EQ(rf_call("draw_window"), PK + 132);
    EXPECT_EQ(rf_rd32(PK + 128), c.word) << "type " << c.type;
    EXPECT_EQ(rf_rd8(PK + 127), 1u);
    EXPECT_EQ(rf_rd8(PK + 95), c.code) << "type " << c.type;
    ASSERT_EQ(t.calls.size(), c.type_calls) << "type " << c.type;
    for (const RfCall &k : t.calls) EXPECT_EQ(k.sp, RF_SP - 48);
  }
}

// At full brightness every background colour equals its component, so a
// lost or misplaced per-component store would hide behind the whole-word
// copy: brightness 100 and a colour whose fourth byte is set show each one.
TEST_F(Frame, WindowAtABrightnessBelowFullScalesEachColour) {
  constexpr u32 F = 0xA5A5A5A5u;
  RfMock &t = rf_mock(GET_GRAPH_TYPE, {2});
  rf_wr32(OT, 0x00FFFFFF);
  rf_wr32(COL, 0x33F09050);
  packets_fill(PK, PK + 136, F);
  // x 30, y 40, 60 x 20, margin 3 (top 37, bottom 63), blend mode 1, opaque.
  rf_args({OT, PK, 30, 40, 60, 20, 3, COL, 100, 0x01});
  rf_trace_begin();
  EXPECT_EQ(rf_call("draw_window"), PK + 132);
  rf_trace_end();
  const std::vector<u32> words = {
      // A: (100 x 255) >> 7 = 199
      0x06081048, 0x4CC7C7C7, 0x003D001A, 0x0027001A, 0x0025001C, 0x0025005C, 0x55555555,
      // B: (100 x 5) >> 2 = 125
      0x06081000, 0x4C7D7D7D, 0x003F001C, 0x003F005C, 0x003D005E, 0x0027005E, 0x55555555,
      // C, D: (100 x 13) >> 3 = 162
      0x03FFFFFF, 0x40A2A2A2, 0x003D001A, 0x003F001C, 0x03081038, 0x40A2A2A2, 0x0025005C, 0x0027005E,
      // E: corners 0 and 3 (c x 100) >> 7, corners 1 and 2 (c x 100) >> 8; the
      // colour word's fourth byte stays in corner 3's pad.
      0x0808101C, 0x38BB703E, 0x0026001B, 0xA55D381F, 0x0026005E, 0xA55D381F, 0x0040001B, 0x33BB703E, 0x0040005E,
      // F: a second ask answers 2
      0x01081058, 0xE1000820, F};
  expect_packets({{PK, words}, {OT, {0x08107C}}}, rf_trace, {{RF_SP - 48, RF_SP}}, "draw_window");
  EXPECT_EQ(t.calls.size(), 2u);
}

TEST_F(Frame, ResolutionDoubleBuffersAndTheSaveArea) {
  RfMock &init = rf_mock(0x8002EE20);
  struct Case {
    u32 w, h;
    u8 interlace;
    u16 buf_y1;
  } cases[] = {{640, 480, 1, 0}, {320, 240, 0, 256}, {320, 256, 0, 256}, {512, 257, 1, 0}};
  for (const Case &c : cases) {
    rf_wr32(0x80058370, 0xFFFFFFFF);
    rf_wr16(0x80058374, 0xFFFF);
    rf_args({c.w, c.h});
    rf_call("gs_set_resolution");
    EXPECT_EQ(rf_rd8(0x80058F50), c.interlace) << c.h;
    EXPECT_EQ(rf_rd16(0x80058374 + 2), c.buf_y1) << c.h;
    EXPECT_EQ(rf_rd16(0x80058EE8), c.w / 2);
    EXPECT_EQ(rf_rd16(0x80058EEA), c.h / 2);
    EXPECT_EQ(rf_rd32(0x80059158), c.h);
    EXPECT_EQ(rf_rd32(0x80059150), c.w);
    EXPECT_EQ(rf_rd32(0x80058F48), 0x00100006u);
    EXPECT_EQ(rf_rd16(0x80058F4E), 255u);
    for (u32 a : {0x80058F44u, 0x80058EE4u, 0x800592B4u}) {
      EXPECT_EQ(rf_rd16(a), c.w) << std::hex << a;
      EXPECT_EQ(rf_rd16(a + 2), c.h) << std::hex << a;
    }
    EXPECT_EQ(rf_rd16(0x80058EF6), 1u);
    EXPECT_EQ(rf_rd32(0x80058370), 0u);
    EXPECT_EQ(rf_rd16(0x80058374), 0u);
  }
  EXPECT_EQ(init.calls.size(), 4u);
  for (const RfCall &k : init.calls) EXPECT_EQ(k.sp, RF_SP) << "called without moving sp";

  for (u32 i = 0; i < 92; i++) rf_wr8(0x80058EE0 + i, (u8)i);
  rf_wr32(0x80058370, 0x11112222);
  rf_call("gs_env_save");
  for (u32 i = 0; i < 92; i++) rf_wr8(0x80058EE0 + i, 0);
  rf_wr32(0x80058370, 0);
  rf_call("gs_env_restore");
  EXPECT_EQ(rf_rd8(0x80058EE0 + 91), 91u);
  EXPECT_EQ(rf_rd32(0x80058370), 0x11112222u);

  const u32 DB = 0x80084000;
  RfMock &dr = rf_mock(0x80027F6C), &di = rf_mock(0x8002803C);
  RfMock &alloc = rf_mock(0x8001F270, {0x80100000, 0x80108000});
  rf_args({DB, 0x8000});
  rf_call("db_init");
  ASSERT_EQ(dr.calls.size(), 2u);
  EXPECT_EQ(dr.calls[0].a[2], 256u);
  EXPECT_EQ(dr.calls[0].stack[0], 256u) << "the fifth argument";
  EXPECT_EQ(di.calls[1].a[0], DB + 216);
  EXPECT_EQ(di.calls[1].a[2], 256u);
  EXPECT_EQ(rf_rd8(DB + 24), 1u);
  EXPECT_EQ(rf_rd16(DB + 106), 255u);
  EXPECT_EQ(rf_rd32(DB + 116), 0x80100000u);
  EXPECT_EQ(rf_rd32(DB + 240), 0x80108000u);
  EXPECT_EQ(alloc.calls[1].a[0], 0x8000u);
  rf_args({DB, DB + 200});
  rf_call("db_init2");
  EXPECT_EQ(dr.calls[3].a[0], DB + 92);
  EXPECT_EQ(rf_rd16(DB + 200 + 34), 256u);
}

// Both double-buffer set-ups over a filled area: every byte they write, the
// rest left as it was, and each environment call with its five arguments
// from the 40-byte frame.
TEST_F(Frame, DoubleBufferSetUpsWriteTheirFieldsOnly) {
  constexpr u32 DB = 0x80084000, DISP = DB + 400, SIZE = 0x8000;
  constexpr u8 FILL = 0xA5;
  RfMock &dr = rf_mock(0x80027F6C), &di = rf_mock(0x8002803C);
  RfMock &alloc = rf_mock(0x8001F270, {0x80100000, 0x80108000});
  using Writes = std::vector<std::pair<u32, u32>>;  // offset, halfword
  struct Call {
    u32 env, y;
  };
  struct Case {
    const char *name;
    u32 draw1, disp0, disp1;
    Writes halves;
    bool buffers;
  } cases[] = {
      {"db_init", DB + 124, DB + 92, DB + 216, {{100, 6}, {102, 16}, {106, 255}, {224, 6}, {226, 16}, {230, 255}}, true},
      {"db_init2", DB + 92, DISP, DISP + 20,
       {{400 + 8, 6}, {400 + 10, 16}, {400 + 14, 256}, {400 + 28, 6}, {400 + 30, 16}, {400 + 34, 256}}, false},
  };
  for (const Case &c : cases) {
    for (u32 i = 0; i < 480; i++) rf_wr8(DB + i, FILL);
    dr.calls.clear();
    di.calls.clear();
    alloc.calls.clear();
    rf_args({DB, c.buffers ? SIZE : DISP});
    rf_call(c.name);
    std::vector<int> want(480, -1);
    for (u32 env : {DB, c.draw1}) {
      for (u32 k = 25; k < 28; k++) want[env - DB + k] = 0;
      want[env - DB + 24] = 1;
    }
    for (auto [o, v] : c.halves) {
      want[o] = (int)(v & 0xFF);
      want[o + 1] = (int)(v >> 8);
    }
    if (c.buffers) {
      for (u32 o : {116u, 240u}) {
        u32 v = o == 116 ? 0x80100000u : 0x80108000u;
        for (u32 b = 0; b < 4; b++) want[o + b] = (int)((v >> (8 * b)) & 0xFF);
      }
    }
    for (u32 i = 0; i < 480; i++)
      EXPECT_EQ(rf_rd8(DB + i), want[i] < 0 ? FILL : (u8)want[i]) << c.name << " byte +" << i;
    const Call draws[] = {{DB, 256}, {c.draw1, 0}}, disps[] = {{c.disp0, 0}, {c.disp1, 256}};
    for (auto [m, calls] : {std::pair{&dr, draws}, std::pair{&di, disps}}) {
      ASSERT_EQ(m->calls.size(), 2u) << c.name;
      for (int k = 0; k < 2; k++) {
        const RfCall &got = m->calls[k];
        EXPECT_EQ(got.a[0], calls[k].env) << c.name << " " << k;
        EXPECT_EQ(got.a[1], 0u) << c.name << " " << k;
        EXPECT_EQ(got.a[2], calls[k].y) << c.name << " " << k;
        EXPECT_EQ(got.a[3], 320u) << c.name << " " << k;
        EXPECT_EQ(got.stack[0], 256u) << c.name << " " << k;
        EXPECT_EQ(got.sp, RF_SP - 40) << c.name << " " << k;
      }
    }
    ASSERT_EQ(alloc.calls.size(), c.buffers ? 2u : 0u) << c.name;
    for (const RfCall &k : alloc.calls) {
      EXPECT_EQ(k.a[0], SIZE);
      EXPECT_EQ(k.sp, RF_SP - 40);
    }
  }
}

TEST_F(Frame, FontSetUp) {
  rf_args({640 + 5, 256 + 3, 512 + 32, 480});
  rf_call("font_init");
  EXPECT_EQ(rf_rd32(0x8005AE68), 20u);
  EXPECT_EQ(rf_rd32(0x8005AE70), 3u);
  EXPECT_EQ(rf_rd16(0x800592A8), (u16)(34 | (480 << 6)));
  EXPECT_EQ(rf_rd16(0x8005AAF0), 10u | 0x10u);
  EXPECT_EQ(rf_rd32(0x80058E54), 0x00F00140u);
  rf_args({77});
  rf_call("text_set_param");
  EXPECT_EQ(rf_rd32(0x8005836C), 77u);
}

// Every font setting from the signed arguments (C remainders, logical
// shifts, the colour-table x's six bits), the grey, the text area and the
// text parameter cleared; the byte past the grey stays.
TEST_F(Frame, FontSetUpAtEachArgumentsEdges) {
  struct Case {
    u32 x, y, cx, cy;
    u32 u, v;
    u16 clut, page;
  } cases[] = {
      {645, 259, 544, 480, 20, 3, 34 | (480 << 6), 0x1A},
      {(u32)-5, (u32)-3, 0x7F0, 1, (u32)-20, (u32)-3, 0x7F, 0x1F},
      {64, 256, 15, 0, 0, 0, 0, 0x11},
      {63, 255, 16, 0x3FF, 252, 255, (u16)(1 | (0x3FF << 6)), 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (s32)c.x << ", " << (s32)c.y);
    for (u32 a : {0x8005AE68u, 0x8005AE70u, 0x8005836Cu, 0x80058E54u, 0x8005AE60u}) rf_wr32(a, 0xA5A5A5A5);
    rf_wr16(0x800592A8, 0xA5A5);
    rf_wr16(0x8005AAF0, 0xA5A5);
    rf_args({c.x, c.y, c.cx, c.cy});
    rf_call("font_init");
    EXPECT_EQ(rf_rd32(0x8005AE68), c.u);
    EXPECT_EQ(rf_rd32(0x8005AE70), c.v);
    EXPECT_EQ(rf_rd16(0x800592A8), c.clut);
    EXPECT_EQ(rf_rd16(0x8005AAF0), c.page);
    EXPECT_EQ(rf_rd32(0x8005AE60), 0xA5808080u) << "grey, the fourth byte kept";
    EXPECT_EQ(rf_rd32(0x80058E54), 0x00F00140u);
    EXPECT_EQ(rf_rd32(0x8005836C), 0u);
  }
}

// Every word of the packets of the sprite, text and window builders over a
// filled area, the ordering-table entry they leave, and nothing else written.
// The rotated sprite's corners at other angles and scales: the sine and
// cosine each in its place, the offsets' arithmetic shifts, odd sizes and
// 16-bit wrap; both callees given the angle from the routine's 72-byte frame.
TEST_F(Frame, RotatedSpriteCornersByAngleAndScale) {
  struct Case {
    s32 x, y;
    u16 w, h;
    s32 scale, sn, cs;
    u16 corners[4][2];
  } cases[] = {
      {100, 50, 24, 8, 256, 4096, 0, {{104, 38}, {104, 62}, {96, 38}, {96, 62}}},
      {100, 50, 24, 8, 100, 2896, 2896, {{97, 45}, {104, 51}, {95, 47}, {102, 53}}},
      {100, 50, 5, 3, 512, -4096, 0, {{98, 54}, {98, 44}, {104, 54}, {104, 44}}},
      {10, 5, 7, 9, 256, 0, -4096, {{13, 9}, {6, 9}, {13, 0}, {6, 0}}},
      {-3, 2, 24, 8, 300, -1000, -3900, {{10, 10}, {65518, 3}, {12, 1}, {65520, 65530}}},
  };
  rf_wr32(OT, 0x00FFFFFF);
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " scale " << c.scale << " sin " << c.sn << " cos " << c.cs);
    rf_mocks().clear();
    rf_calls.clear();
    rf_mock(RSIN, {(u32)c.sn});
    rf_mock(RCOS, {(u32)c.cs});
    info(0, 0, c.w, c.h, 1, 2);
    rf_args({OT, PK, INFO, (u32)c.x, (u32)c.y, 0x321, (u32)c.scale, 0});
    EXPECT_EQ(rf_call("sprite_rot_add"), PK + 40);
    for (u32 k = 0; k < 4; k++) {
      EXPECT_EQ(rf_rd16(PK + 8 + 8 * k), c.corners[k][0]) << "corner " << k;
      EXPECT_EQ(rf_rd16(PK + 10 + 8 * k), c.corners[k][1]) << "corner " << k;
    }
    ASSERT_EQ(rf_calls.size(), 2u);
    EXPECT_EQ(rf_calls[0].addr, RSIN);
    EXPECT_EQ(rf_calls[1].addr, RCOS);
    for (const RfCall &k : rf_calls) {
      EXPECT_EQ(k.a[0], 0x321u);
      EXPECT_EQ(k.sp, RF_SP - 72);
    }
    EXPECT_EQ(zel_mach->cpu.r[29], RF_SP);
  }
}

TEST_F(Frame, EveryByteOfEachPacket) {
  constexpr u32 F = 0xA5A5A5A5u, STR = 0x80083000;
  struct Case {
    const char *fn;
    std::vector<u32> args;
    u32 result, head;            // v0, and the entry's word afterwards
    std::vector<u32> words;      // from PK on
  } cases[] = {
      // Grey, semi-transparent; then the colour record's bytes, opaque.
      {"sprite_add_rgb", {OT, PK, 1, 2, INFO, 0, 1}, PK + 20, 0x081000,
       {0x04FFFFFF, 0x66808080, 0x00020001, 0x7F402010, 0x00080018, F}},
      {"sprite_add_rgb", {OT, PK, 0xFFFF, 2, INFO, COL, 0}, PK + 20, 0x081000,
       {0x04FFFFFF, 0x64506070, 0x0002FFFF, 0x7F402010, 0x00080018, F}},
      // The description's +2 is the CLUT here.
      {"sprite16_add", {OT, PK, 7, 9, INFO, 200}, PK + 16, 0x081000, {0x03FFFFFF, 0x7CC8C8C8, 0x00090007, 0x00182010, F}},
      // "AB" shifted by the record's 0x20: glyphs 0x21 and 0x22, semi-transparent,
      // then the draw mode with blend mode 2.
      {"text_add", {OT, PK, FONT, 0x1234, 10, 20, STR, COL, 0x82}, PK + 48, 0x081028,
       {0x04FFFFFF, 0x66506070, 0x0014000A, 0x12341808, 0x000C0008, 0x04081000, 0x66506070, 0x00140012, 0x12341810,
        0x000C0008, 0x01081014, 0xE100005A, F}},
      {"number_add", {OT, PK, FONT, 0x1234, 10, 20, 12, 0}, PK + 48, 0x081028,
       {0x04FFFFFF, 0x64808080, 0x0014000A, 0x12340008, 0x000C0008, 0x04081000, 0x64808080, 0x00140012, 0x12340010,
        0x000C0008, 0x01081014, 0xE100001A, F}},
      // The last two digits of 1234, right to left in a field of two.
      {"number_add_right", {OT, PK, FONT, 0x1234, 10, 20, 1234, 2, 0}, PK + 48, 0x081028,
       {0x04FFFFFF, 0x64808080, 0x00140012, 0x12340020, 0x000C0008, 0x04081000, 0x64808080, 0x0014000A, 0x12340018,
        0x000C0008, 0x01081014, 0xE100001A, F}},
      // x 50, y 60, 100 x 40, margin 4 (top 56, bottom 104), brightness 128;
      // linked C, D, A, B, E, F.
      {"draw_window", {OT, PK, 50, 60, 100, 40, 4, COL, 128, 0x82}, PK + 132, 0x08107C,
       {// A
        0x06081048, 0x4CFFFFFF, 0x0066002E, 0x003A002E, 0x00380030, 0x00380098, 0x55555555,
        // B
        0x06081000, 0x4CA0A0A0, 0x00680030, 0x00680098, 0x0066009A, 0x003A009A, 0x55555555,
        // C, D
        0x03FFFFFF, 0x40D0D0D0, 0x0066002E, 0x00680030, 0x03081038, 0x40D0D0D0, 0x00380098, 0x003A009A,
        // E
        0x0808101C, 0x3A406080, 0x0039002F, 0xA5203040, 0x0039009A, 0xA5203040, 0x0069002F, 0x00406080, 0x0069009A,
        // F
        0x01081058, 0xE1000840, F}},
      // Angle 0, natural scale: 24 x 8 around (100, 50).
      {"sprite_rot_add", {OT, PK, INFO, 100, 50, 0, 256, 0}, PK + 40, 0x081000,
       {0x09FFFFFF, 0x2C808080, 0x002E0058, 0x7F402010, 0x002E0070, 0x00152028, 0x00360058, 0xA5A52810, 0x00360070,
        0xA5A52828, F}},
      // Three strips 2 wide from (10, 20), each one step right of the last.
      {"sprite_skew3_add", {OT, PK, 2, 10, 20, INFO}, PK + 120, 0x081050,
       {0x09FFFFFF, 0x2C808080, 0x0018000C, 0x7F402410, 0x00180024, 0x00152428, 0x001C000A, 0xA5A52810, 0x001C0022,
        0xA5A52828,  //
        0x09081000, 0x2C808080, 0x0016000E, 0x7F402210, 0x00160026, 0x00152228, 0x0018000C, 0xA5A52410, 0x00180024,
        0xA5A52428,  //
        0x09081028, 0x2C808080, 0x00140010, 0x7F402010, 0x00140028, 0x00152028, 0x0016000E, 0xA5A52210, 0x00160026,
        0xA5A52228, F}},
  };
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE(c.fn);
    info(16, 32, 24, 8, 0x7F40, 0x0015);
    rf_wr16(FONT, 640);
    rf_wr16(FONT + 2, 256);
    rf_wr16(FONT + 4, 8);
    rf_wr16(FONT + 6, 12);
    rf_wr32(STR, 0x4241);  // "AB"
    rf_wr32(OT, 0x00FFFFFF);
    packets_fill(PK, PK + 4 * (u32)c.words.size(), F);
    if (strcmp(c.fn, "sprite16_add") == 0) rf_wr16(INFO + 2, 0x0018);
    if (strcmp(c.fn, "draw_window") == 0) rf_wr32(COL, 0x00406080);
    else rf_wr32(COL, 0x20506070);
    rf_mock(GET_GRAPH_TYPE, {1});
    rf_mock(RSIN, {0});
    rf_mock(RCOS, {4096});
    zel_mach->cpu.r[4] = c.args[0];
    zel_mach->cpu.r[5] = c.args[1];
    zel_mach->cpu.r[6] = c.args[2];
    zel_mach->cpu.r[7] = c.args[3];
    for (size_t i = 4; i < c.args.size(); i++) rf_wr32(RF_SP + 16 + 4 * (u32)(i - 4), c.args[i]);
    rf_trace_begin();
    EXPECT_EQ(rf_call(c.fn), c.result);
    rf_trace_end();
    expect_packets({{PK, c.words}, {OT, {c.head}}}, rf_trace, {}, c.fn);  // nothing on the stack
  }

  // The reveal at its last ghost frame (e = g): six dim quadrilaterals of
  // glyph 0x12's own size at (103, 50), linked one entry on.
  SetUp();
  info(16, 32, 24, 8, 0x7F40, 0x0015);
  rf_wr32(STR, 0x0312);
  rf_wr32(OT + 4, 0x00FFFFFF);
  packets_fill(PK, PK + 244, F);
  // The settled character's builders answer, so that a character drawn
  // settled fails here rather than running into empty guest memory.
  RfMock &settled = rf_mock(0x800129C0, {PK + 20}), &page = rf_mock(0x80012BDC, {PK + 28});
  rf_args({OT, PK, INFO, 4, 10, 100, 50, STR, 1, 10});
  rf_trace_begin();
  EXPECT_EQ(rf_call("text_reveal"), PK + 240);
  rf_trace_end();
  EXPECT_TRUE(settled.calls.empty() && page.calls.empty()) << "e = g is still a ghost frame";
  std::vector<u32> ghosts;
  for (u32 k = 0; k < 6; k++) {
    const u32 tag = 0x09000000u | (k ? (PK + 40 * (k - 1)) & 0xFFFFFF : 0xFFFFFF);
    for (u32 w : {tag, 0x2E181818u, 0x00320067u, 0x7F402840u, 0x0032007Fu, 0x00152857u, 0x003A0067u, 0xA5A52F40u,
                  0x003A007Fu, 0xA5A52F57u})
      ghosts.push_back(w);
  }
  ghosts.push_back(F);
  expect_packets({{PK, ghosts}, {OT + 4, {(PK + 200) & 0xFFFFFF}}}, rf_trace, {{RF_SP - 104, RF_SP}}, "text_reveal");
}

}  // namespace
