// SBC2's HUD kit: pieces, numbers, times, icon rows, the blinking piece, the
// on-screen test and the banner wrappers, on hand-built piece and digit
// tables. A drawing is checked whole: the entry's chain is walked packet by
// packet (every word against the template it copies), the primitive area must
// end right after the packets, templates must come back as documented, and no
// other guest byte may be written.
#include <map>
#include <set>

#include "race_diff.h"
#include "readable/race/hud_kit.h"

namespace {

using namespace racetest;

// OT + 4 holds a pointer to the eight entry words at E0, so a routine handed OT has to follow it
// to reach an entry. Where such a routine links or passes on an entry, the tests expect entry 3,
// which is E3; sbc2_drawPrims1D14 is the exception and uses E0.
constexpr u32 OT = 0x80100000u, E0 = 0x80100100u, E3 = E0 + 12, PA = 0x80110000u;
constexpr u32 SPR = 0x80120000u, MOD = 0x80120200u, DSPR = 0x80120400u, DMOD = 0x80120600u, DSZ = 0x80120700u;
constexpr u32 PACKET_PTR = 0x80058E0Cu;
constexpr u32 ENTRY_WORD = 0x05ABCDE0u;  // top byte kept, low 24 bits: the chain's end

// Sprite template words: tag, colour + code, x/y, u v clut, w h.
u32 spr_word(u32 tpl, int k) { return rf_rd32(tpl + 4 * (u32)k); }

// Lays entries, template tables and the pointers to them in guest RAM. Nearly every field depends
// on its index, so a routine that picks the wrong piece or digit set produces words that differ
// from the expected ones.
void lay_kit() {
  rf_wr32(OT + 4, E0);
  for (u32 i = 0; i < 8; i++) rf_wr32(E0 + 4 * i, ENTRY_WORD + i);
  rf_wr32(PACKET_PTR, PA);
  rf_wr32(0x8009ABD8, SPR);
  rf_wr32(0x8009ABDC, MOD);
  rf_wr32(0x8009ABE0, DSPR);
  rf_wr32(0x8009ABE4, DMOD);
  rf_wr32(0x8009ABE8, DSZ);
  rf_wr32(0x8009BBC0, 2);
  // Piece i rests at (10i, -5i), has u = 4i and measures 20 + 2i by 10 + i. Piece 2, for example,
  // is 24 wide and rests at (20, -10). The helpers and expected tables below rely on these
  // formulas, so change them together.
  for (u32 i = 0; i < 18; i++) {
    const u32 s = SPR + 20 * i;
    rf_wr32(s, 0x04000000u);
    rf_wr32(s + 4, 0x64808080u);
    rf_wr16(s + 8, (u16)(10 * i));
    rf_wr16(s + 10, (u16)(-5 * (s32)i));
    rf_wr32(s + 12, 0x7C000000u + (i << 16) + (i << 8) + 4 * i);
    rf_wr32(s + 16, ((10 + i) << 16) | (20 + 2 * i));
    rf_wr32(MOD + 12 * i, 0x02000000u);
    rf_wr32(MOD + 12 * i + 4, 0xE1000200u + i);
    rf_wr32(MOD + 12 * i + 8, 0xE2000000u + i);
  }
  for (u32 k = 0; k < 9; k++) {
    const u32 s = DSPR + 20 * k;
    rf_wr32(s, 0x04000000u);
    rf_wr32(s + 4, 0x64808080u);
    rf_wr32(s + 8, 0);
    // The base u is not zero, so a drawer that overwrites u with the glyph offset instead of
    // adding to it is caught.
    rf_wr32(s + 12, 0x7D000000u + (k << 16) + (k << 8) + 16);  // u0 = 16
    rf_wr32(s + 16, ((10 + k) << 16) | (6 + k));              // cell width 6 + k
    rf_wr32(DMOD + 12 * k, 0x02000000u);
    rf_wr32(DMOD + 12 * k + 4, 0xE1000300u + k);
    rf_wr32(DMOD + 12 * k + 8, 0xE2000100u + k);
    // The size table repeats the width and height of the sprite template. Glyph spacing and u
    // steps in the expectations both use the width 6 + k, so the two tables must agree.
    rf_wr16(DSZ + 4 * k, (u16)(6 + k));
    rf_wr16(DSZ + 4 * k + 2, (u16)(10 + k));
  }
}

// One packet as drawn: a copy of template tpl (sprite: at x, y, with its u
// moved to u and colour rgb; mode: unchanged).
struct Pk {
  // Chooses the packet shape: true is a five-word sprite, false a three-word mode packet for which
  // only tpl matters.
  bool sprite;
  u32 tpl;
  s32 x, y;
  u8 u, r, g, b;
};
Pk mode(u32 tpl) { return {false, tpl, 0, 0, 0, 0, 0, 0}; }
// Grey 128 is the 0x80 in each colour byte of the template, and 4 * i is the template's own u, so
// a piece is expected to differ from its template in position only.
Pk piece(u32 i, s32 x, s32 y) { return {true, SPR + 20 * i, x, y, (u8)(4 * i), 128, 128, 128}; }
Pk pmode(u32 i) { return mode(MOD + 12 * i); }
// Glyph g of digit set k.
Pk glyph(u32 k, s32 x, s32 y, s32 g, u8 r = 128, u8 gr_ = 128, u8 b = 128) {
  // Glyphs lie side by side in the texture, one cell width apart, starting at u = 16. Glyph 7 of
  // set 1 has u = 16 + 7 * 7 = 65.
  return {true, DSPR + 20 * k, x, y, (u8)(16 + g * (s32)(6 + k)), r, gr_, b};
}
Pk dmode(u32 k) { return mode(DMOD + 12 * k); }

// A copy of the 2 MB guest RAM. Drawers change the templates while they work, so expected packet
// words have to come from here and not from live memory.
struct Image {
  std::vector<u8> ram;
  void take() { ram.assign(zel_mach->ram, zel_mach->ram + 0x200000); }
  u32 w(u32 a) const {
    u32 v;
    memcpy(&v, &ram[a & 0x1FFFFC], 4);
    // The mask drops the segment bits and the low two address bits, so a guest address such as
    // 0x80120004 indexes the copy directly and the read is word aligned.
    return v;
  }
};

// Checks entry e's chain against the packets in drawing order (the last
// linked first), their places in the primitive area (linked in order from
// PA on), the primitive area pointer, and that every other write lies in
// `also` (template fields, the stack) or in entries `entries`.
void expect_drawn(const Image &before, u32 e, const std::vector<Pk> &draw, std::set<u32> also = {}) {
  // Packets are built upwards from PA, but each new one is linked in front, so the walk runs
  // downwards from the end. For one sprite plus its mode, end is PA + 32: the mode comes first at
  // PA + 20, then the sprite at PA. An empty list means that the entry and the packet pointer must
  // both be unchanged.
  u32 link = rf_rd32(e);
  EXPECT_EQ(link >> 24, before.w(e) >> 24) << "the entry keeps its top byte";
  u32 end = PA;
  for (const Pk &p : draw) end += p.sprite ? 20 : 12;
  u32 at = end;
  for (size_t i = 0; i < draw.size(); i++) {
    const Pk &p = draw[i];
    const u32 n = p.sprite ? 5 : 3;
    at -= 4 * n;
    // A link keeps only 24 address bits, so the segment is put back before reading through it.
    const u32 a = 0x80000000u | (link & 0xFFFFFFu);
    // This one is fatal because following a wrong link would make the later checks read unrelated
    // memory.
    ASSERT_EQ(a, at) << "packet " << i << " is not where it was built";
    // The tag's top byte counts the words after the tag: 4 for a sprite, 2 for a mode packet.
    EXPECT_EQ(rf_rd32(a) >> 24, n - 1) << "packet " << i << " length";
    for (u32 k = 1; k < n; k++) {
      u32 want = before.w(p.tpl + 4 * k);
      // Only the three colour bytes are replaced; the top byte is the primitive code and must
      // survive from the template.
      if (p.sprite && k == 1) want = (want & 0xFF000000u) | p.r | (u32)p.g << 8 | (u32)p.b << 16;
      // The casts to u16 keep the sign bits of a negative x from spilling into y.
      if (p.sprite && k == 2) want = (u32)(u16)p.x | (u32)(u16)p.y << 16;
      if (p.sprite && k == 3) want = (want & ~0xFFu) | p.u;
      EXPECT_EQ(rf_rd32(a + 4 * k), want) << "packet " << i << " word " << k;
    }
    link = rf_rd32(a);
  }
  EXPECT_EQ(link & 0xFFFFFFu, before.w(e) & 0xFFFFFFu) << "the chain ends where the entry led before";
  EXPECT_EQ(rf_rd32(PACKET_PTR), end);
  // The trace also holds the writes that built the packets, so those inside PA to end are skipped,
  // as are the entry, the packet pointer and the stack. What remains must be listed in `also`.
  for (const RfIo &io : rf_trace) {
    if (!io.write) continue;
    const u32 a = io.addr;
    if (a >= PA && a < end) continue;
    if ((a & ~3u) == e || (a & ~3u) == PACKET_PTR || a >= RF_SP - 0x400) continue;
    // The written address is looked up as its word, its halfword and itself. A word-aligned member
    // such as SPR + 8 therefore admits writes to both x and y, while an odd one such as tpl + 5
    // admits just that byte.
    if (also.count(a & ~3u) || also.count(a & ~1u) || also.count(a)) continue;
    ADD_FAILURE() << "stray write " << io;
  }
}

// The template at tpl came back as before, apart from x and y.
void expect_template(const Image &before, u32 tpl, s32 x, s32 y) {
  // Drawers colour and move the shared template and then copy it, so leftover colour or u would
  // show up in the next drawing. Position is passed in because several routines leave their last
  // pen position behind.
  EXPECT_EQ(spr_word(tpl, 1), before.w(tpl + 4)) << "colour back to grey";
  EXPECT_EQ(spr_word(tpl, 2), (u32)(u16)x | (u32)(u16)y << 16);
  EXPECT_EQ(spr_word(tpl, 3), before.w(tpl + 12)) << "u restored";
}
// The fields a glyph drawer may touch: three colour bytes, x, y and u. The tag and the size word
// are left out, so writes to them are reported.
std::set<u32> tpl_fields(u32 tpl) { return {tpl + 4, tpl + 5, tpl + 6, tpl + 8, tpl + 10, tpl + 12}; }

class Sbc2Hud : public RfFixture {
 protected:
  Image before;
  // Tests with a case table call this again for each row, so that templates, entries and the
  // packet pointer start fresh and addresses can be counted from PA again.
  void SetUp() override {
    RfFixture::SetUp();
    lay_kit();
  }
  // Arguments beyond the fourth must already be on the guest stack at RF_SP + 16 when this is
  // called. The image is taken after the arguments are set and before tracing starts, so the
  // test's own set-up writes are not taken for the routine's.
  u32 run(const char *name, std::initializer_list<u32> args) {
    rf_args(args);
    before.take();
    rf_trace_begin();
    const u32 v0 = rf_call(name);
    rf_trace_end();
    return v0;
  }
};

// ---- Numbers -------------------------------------------------------------------

TEST_F(Sbc2Hud, DrawNumberCellsAlignAndDropHighDigits) {
  const s32 w = 7;  // set 1
  // A digits value of -1 means as many cells as the number needs. Otherwise the number is
  // right-aligned and excess high digits are dropped: -1234 in 3 cells shows 234. Unused leading
  // cells stay blank but still count, so 7 in 3 cells draws one glyph in cell 2 and returns 3.
  // INT32_MIN has no positive counterpart and is expected as a single 0.
  struct Case {
    s32 value, digits, x, y;
    std::vector<std::pair<s32, s32>> cells;  // (cell position, glyph)
    s32 counted;
  } cases[] = {
      {7, -1, 40, 3, {{0, 7}}, 1},
      {7, 3, 40, 3, {{2, 7}}, 3},
      {0, 2, 0, -9, {{1, 0}}, 2},
      {-1234, 3, 30, 0, {{0, 2}, {1, 3}, {2, 4}}, 3},
      {INT32_MIN, -1, 30, 0, {{0, 0}}, 1},
      {905, 5, -10, 8, {{2, 9}, {3, 0}, {4, 5}}, 5},
      {1234, 0, 30, 0, {}, 0},
      {56, -1, 30, 1, {{0, 5}, {1, 6}}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.digits);
    SetUp();
    rf_wr32(RF_SP + 16, (u32)c.digits);
    const u32 n = run("sbc2_draw_number", {E3, (u32)c.value, (u32)c.x, (u32)c.y});
    EXPECT_EQ((s32)n, c.counted);
    std::vector<Pk> draw = {dmode(1)};
    // Cells are listed left to right, but the rightmost glyph is linked last and so comes first in
    // the chain, after the mode packet.
    for (auto it = c.cells.rbegin(); it != c.cells.rend(); ++it)
      draw.push_back(glyph(1, c.x - 24 + it->first * w, c.y, it->second));
    expect_drawn(before, E3, draw, tpl_fields(DSPR + 20));
    // Drawing starts 24 left of x, and the template ends one cell past the last, blank cells
    // included. For 7 in 3 cells at x = 40 that is 40 - 24 + 3 * 7 = 37.
    expect_template(before, DSPR + 20, c.x - 24 + c.counted * w, c.y);
  }
}

TEST_F(Sbc2Hud, RedNumbersAreColouredForTheirCellsOnly) {
  // Set 0 has cells 6 wide and no left shift applies here: 42 fills cells 1 and 2 at 106 and 112,
  // cell 0 stays blank, and the template ends at 100 + 3 * 6 = 118.
  const u32 n = run("sbc2_draw_number3_red", {E0 + 4, 42, 100, 20});
  EXPECT_EQ(n, 3u);
  expect_drawn(before, E0 + 4,
               {dmode(0), glyph(0, 112, 20, 2, 128, 64, 64), glyph(0, 106, 20, 4, 128, 64, 64)},
               tpl_fields(DSPR));
  expect_template(before, DSPR, 118, 20);
}

TEST_F(Sbc2Hud, TimesShowMinutesModuloTenAndZeroPaddedFields) {
  // The time is drawn 4 lines above the y passed in: 10 gives 6.
  const s32 w = 6, x = -50, y = 10 - 4;
  const u8 R = 96, G = 128, B = 96;
  struct Case {
    u32 ms;
    s32 m, s1, s2, t1, t2, t3;
  } cases[] = {{65004, 1, 0, 5, 0, 0, 4}, {600000, 0, 0, 0, 0, 0, 0}, {0xFFFFFFFFu, 2, 4, 7, 2, 9, 5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ms);
    SetUp();
    run("sbc2_draw_time", {OT, (u32)x, 10, c.ms});
    expect_drawn(before, E3,
                 {dmode(0), glyph(0, x + 7 * w, y, c.t3, R, G, B), glyph(0, x + 6 * w, y, c.t2, R, G, B),
                  glyph(0, x + 5 * w, y, c.t1, R, G, B), glyph(0, x + 4 * w, y, 11, R, G, B),
                  glyph(0, x + 3 * w, y, c.s2, R, G, B), glyph(0, x + 2 * w, y, c.s1, R, G, B),
                  glyph(0, x + w, y, 10, R, G, B), glyph(0, x, y, c.m, R, G, B)},
                 tpl_fields(DSPR));
    expect_template(before, DSPR, x + 8 * w, y);
  }
}

TEST_F(Sbc2Hud, SecondsAreCappedAndHandedToTheNumberDrawer) {
  struct Case {
    u32 ms, shown;
  } cases[] = {{150000, 99}, {999, 0}, {45678, 45}, {0xFFFFFFFFu, 99}};
  for (const Case &c : cases) {
    SetUp();
    RfMock &m = rf_mock(0x80077928);
    run("sbc2_drawSeconds", {OT, c.ms, 5, 7});
    ASSERT_EQ(rf_calls.size(), 1u);
    EXPECT_EQ(m.calls[0].a[0], E3);
    EXPECT_EQ(m.calls[0].a[1], c.shown) << c.ms;
    EXPECT_EQ(m.calls[0].a[2], 5u);
    // The drawer receives y less 120, so 7 becomes -113, and a fixed width of two cells as its
    // stacked fifth argument.
    EXPECT_EQ(m.calls[0].a[3], (u32)(7 - 120));
    EXPECT_EQ(m.calls[0].stack[0], 2u);
    EXPECT_EQ(m.calls[0].sp, RF_SP - 32);
  }
}

TEST_F(Sbc2Hud, TimeTextIsBuiltOnTheStackAndPrinted) {
  struct Case {
    u32 ms;
    const char *text;
  } cases[] = {{83456, "1'23\"456"}, {65004, "1'05\"004"}, {600000, "0'00\"000"}};
  for (const Case &c : cases) {
    SetUp();
    std::string seen;
    // The string lives in the routine's own stack frame, so it is collected while the mocked call
    // is running.
    rf_mock(0x8008AFC8, {}, [&](RfMock &m) {
      for (u32 a = m.calls.back().a[2]; rf_rd8(a); a++) seen += (char)rf_rd8(a);
    });
    run("sbc2_draw_time_text", {OT, (u32)-124, (u32)-87, c.ms});
    ASSERT_EQ(rf_calls.size(), 1u);
    const RfCall &k = rf_calls[0];
    EXPECT_EQ(seen, c.text);
    EXPECT_EQ(k.sp, RF_SP - 48);
    // The text buffer sits 24 bytes into a 48-byte frame. Its eight characters fill offsets 24 to
    // 31, which is why the terminator is checked at offset 32.
    const u32 want[4] = {E3, 2, RF_SP - 48 + 24, (u32)-124};
    for (int i = 0; i < 4; i++) EXPECT_EQ(k.a[i], want[i]) << i;
    EXPECT_EQ(k.stack[0], (u32)-87);
    EXPECT_EQ(k.stack[1], 0u);
    EXPECT_EQ(rf_rd8(RF_SP - 48 + 32), 0) << "terminated";
  }
}

TEST_F(Sbc2Hud, TwoTimesAreNineLinesApart) {
  RfMock &m = rf_mock(0x8007886C);
  // The second time is the fifth argument and is expected at y + 9: -99 for the first line, -90
  // for the second.
  rf_wr32(RF_SP + 16, 2222);
  run("sbc2_draw_two_times", {OT, 84, (u32)-99, 1111});
  ASSERT_EQ(m.calls.size(), 2u);
  const u32 want[2][4] = {{OT, 84, (u32)-99, 1111}, {OT, 84, (u32)-90, 2222}};
  for (int c = 0; c < 2; c++)
    for (int i = 0; i < 4; i++) EXPECT_EQ(m.calls[c].a[i], want[c][i]) << c << " " << i;
}

// ---- Icon rows -----------------------------------------------------------------

TEST_F(Sbc2Hud, ValuePairDrawsTensAsBigCellsAndUnitsAsSmall) {
  const s32 x = -152, y = 104, w7 = 13, h7 = 17, w8 = 14, h8 = 18, g = 5;
  // Set 8 is one line taller than set 7 in this kit, so its y is lifted by the difference to keep
  // the bottom edges level: 104 + 17 and 103 + 18 are both 121.
  const s32 ys = y + h7 - h8;
  struct Case {
    s32 counts;
    std::vector<Pk> draw;  // in drawing order
  } cases[] = {
      {32,
       {dmode(8), glyph(8, x + 3 * w7 + w8, ys, g), glyph(8, x + 3 * w7, ys, g), glyph(7, x + 2 * w7, y, g),
        glyph(7, x + w7, y, g), glyph(7, x, y, g)}},
      {0, {dmode(8)}},
      {-5, {dmode(8), glyph(8, x, ys, g)}},
      {-23, {dmode(8), glyph(8, x - 2 * w7, ys, g), glyph(7, x, y, g)}},
      {10, {dmode(8), glyph(7, x, y, g)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.counts);
    SetUp();
    rf_wr32(RF_SP + 16, (u32)g);
    run("sbc2_draw_value_pair", {OT, (u32)x, (u32)y, (u32)c.counts});
    // Offsets 140 and 160 are the templates of digit sets 7 and 8, which this routine both uses.
    std::set<u32> t = tpl_fields(DSPR + 140);
    for (u32 a : tpl_fields(DSPR + 160)) t.insert(a);
    expect_drawn(before, E3, c.draw, t);
  }
}

TEST_F(Sbc2Hud, IconCounterCyclesThroughEightGlyphsSixFramesEach) {
  struct Case {
    s32 counter;
    u32 frozen;
    s32 stored, glyph;
  } cases[] = {{47, 0, 0, 0}, {11, 0, 12, 2}, {11, 1, 11, 1}, {-1, 0, 0, 0}, {95, 1, 47, 7}, {-5, 0, -4, 0}};
  for (const Case &c : cases) {
    SetUp();
    RfMock &m = rf_mock(0x80078E58);
    rf_wr32(0x80130000, (u32)c.counter);
    run("sbc2_animIcon", {OT, 0x80130000, c.frozen, 32});
    ASSERT_EQ(m.calls.size(), 1u);
    const u32 want[4] = {OT, (u32)-152, 104, 32};
    for (int i = 0; i < 4; i++) EXPECT_EQ(m.calls[0].a[i], want[i]);
    EXPECT_EQ((s32)m.calls[0].stack[0], c.glyph) << c.counter;
    EXPECT_EQ((s32)rf_rd32(0x80130000), c.stored) << c.counter;
  }
}

TEST_F(Sbc2Hud, BlinkShowsTheFirstHalfOfEveryPeriod) {
  struct Case {
    s32 counter;
    u32 frozen;
    s32 angle;
    bool drawn;
    s32 x, after;
  } cases[] = {
      {-1, 0, 0, false, 0, -1},    {0, 0, 512, true, 75, 1},     {9, 0, -2048, true, -150, 10},
      {10, 0, 0, false, 0, 11},    {19, 0, 0, false, 0, 0},      {5, 1, 1024, true, 150, 5},
      {3, 0, -100, true, -14, 4},  {3, 0, 0, true, 0, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.counter << " " << c.angle);
    SetUp();
    RfMock &m = rf_mock(0x80076D44);
    rf_wr32(0x80130000, (u32)c.counter);
    rf_wr32(RF_SP + 16, (u32)c.angle);
    run("sbc2_blinkItem", {OT, 0x80130000, c.frozen, 10});
    ASSERT_EQ(m.calls.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(m.calls[0].a[0], OT);
      EXPECT_EQ((s32)m.calls[0].a[1], c.x);
    }
    EXPECT_EQ((s32)rf_rd32(0x80130000), c.after);
  }
}

// ---- Pieces --------------------------------------------------------------------

TEST_F(Sbc2Hud, PiecesAtTheirPlaces) {
  // This routine takes the entry itself rather than OT, and it leaves the new position in the
  // template.
  run("sbc2_hud_draw_at", {E0 + 8, (u32)-7, 33});
  expect_drawn(before, E0 + 8, {pmode(0), piece(0, -7, 33)}, {SPR + 8, SPR + 10});
  expect_template(before, SPR, -7, 33);

  SetUp();
  // The offset is added to the piece's resting place, (10, -5) + (5, -6) = (15, -11), and the
  // template must then be put back. Without that, repeated calls would drift.
  run("sbc2_hud_draw_offset", {OT, 5, (u32)-6});
  expect_drawn(before, E3, {pmode(1), piece(1, 15, -11)}, {SPR + 28, SPR + 30});
  expect_template(before, SPR + 20, 10, -5);

  SetUp();  // piece 2 is 24 wide: half of it left of x
  run("sbc2_hud_draw_centered", {OT, 100});
  expect_drawn(before, E3, {pmode(2), piece(2, 88, -10)}, {SPR + 48});
  expect_template(before, SPR + 40, 88, -10);
  SetUp();
  // Only the width halfword changes. An odd width checks the rounding: half of 25 is taken as 12,
  // so x becomes -3 - 12 = -15.
  rf_wr16(SPR + 40 + 16, 25);
  run("sbc2_hud_draw_centered", {OT, (u32)-3});
  EXPECT_EQ((s16)rf_rd16(SPR + 48), -3 - 12);
}

TEST_F(Sbc2Hud, PanelLayoutsByKind) {
  const s32 x = -152, y = -60;
  struct Case {
    s32 kind;
    std::vector<Pk> draw;
  } cases[] = {
      {0, {pmode(7), piece(7, 70, -35), pmode(6), piece(6, 60, -30), pmode(5), piece(5, 50, -25), pmode(9),
           piece(9, 90, -45)}},
      {1, {pmode(9), piece(9, x, y)}},
      {2, {pmode(11), piece(11, x, y)}},
      {3, {}},
      {4, {}},
      {5, {pmode(15), piece(15, x, y + 32), pmode(14), piece(14, x, y + 16), pmode(9), piece(9, x, y)}},
      {-1, {pmode(9), piece(9, x, y)}},
      {6, {pmode(9), piece(9, x, y)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    run("sbc2_hud_draw_panel", {OT, (u32)x, (u32)y, (u32)c.kind});
    std::set<u32> t;
    // Only pieces that can be moved to x, y are allowed template writes; a write to piece 5, 6 or
    // 7 is reported as stray.
    for (u32 i : {9u, 11u, 14u, 15u}) t.insert({SPR + 20 * i + 8, SPR + 20 * i + 10});
    expect_drawn(before, E3, c.draw, t);
  }
}

TEST_F(Sbc2Hud, GateCountPicksTheLabel) {
  struct Case {
    s32 n;
    u32 label;
  } cases[] = {{0, 5}, {1, 5}, {2, 6}, {3, 7}, {-1, 7}, {100, 7}};
  for (const Case &c : cases) {
    SetUp();
    run("sbc2_hud_draw_kind", {OT, (u32)c.n});
    const u32 k = c.label;
    // The label is drawn at a fixed (60, -90) whichever piece it is, and its template must return
    // to its resting place, whereas pieces 4 and 3 are drawn where they rest.
    expect_drawn(before, E3, {pmode(k), piece(k, 60, -90), pmode(4), piece(4, 40, -20), pmode(3), piece(3, 30, -15)},
                 {SPR + 20 * k + 8, SPR + 20 * k + 10});
    expect_template(before, SPR + 20 * k, 10 * (s32)k, -5 * (s32)k);
  }
}

// ---- Screen test and banners ---------------------------------------------------

TEST_F(Sbc2Hud, PointAboveTheRiderIsOnScreenWithinItsBox) {
  constexpr u32 RIDER = 0x80140000u;
  struct Case {
    s16 sx, sy;
    // The box excludes its limits: x must lie strictly between -180 and 180, y strictly between
    // -120 and 150. A flag with its sign bit set rejects even a centred point, while 0x7FFFFFFF
    // passes. Success is returned as all ones, not 1.
    u32 flag, result;
  } cases[] = {{0, 0, 0, 0xFFFFFFFFu},    {179, 149, 0, 0xFFFFFFFFu}, {-179, -119, 0x7FFFFFFFu, 0xFFFFFFFFu},
               {180, 0, 0, 0},            {0, -120, 0, 0},            {0, 150, 0, 0},
               {-180, 0, 0, 0},           {0, 0, 0x80000000u, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
    SetUp();
    // The high half is filled with other bits to show that only the low 16 count; the vector's y
    // must be their negative, -460.
    rf_wr32(RIDER + 18696, 0x1234'01CCu);  // 460 in the low half
    u16 vy = 0;
    rf_mock(0x8001FEAC);
    rf_mock(0x800201AC);
    // This mock plays the projection: it checks the input vector while the stack frame is live,
    // then writes the case's screen position and flag through the pointers it was given.
    rf_mock(0x8002050C, {}, [&](RfMock &m) {
      const RfCall &k = m.calls.back();
      vy = rf_rd16(k.a[0] + 2);
      EXPECT_EQ(rf_rd16(k.a[0]), 0);
      EXPECT_EQ(rf_rd16(k.a[0] + 4), 0);
      rf_wr32(k.a[1], (u32)(u16)c.sx | (u32)(u16)c.sy << 16);
      rf_wr32(k.a[3], c.flag);
    });
    rf_mock(0x8001FF4C);
    EXPECT_EQ(run("sbc2_pointOnScreen", {OT, RIDER}), c.result);
    // The same four calls are required in this order for rejected points too, so an early return
    // that skipped the last call would fail.
    ASSERT_EQ(rf_calls.size(), 4u);
    const u32 f = RF_SP - 64;
    const u32 want[4] = {0x8001FEAC, 0x800201AC, 0x8002050C, 0x8001FF4C};
    for (int i = 0; i < 4; i++) EXPECT_EQ(rf_calls[i].addr, want[i]);
    EXPECT_EQ(rf_calls[1].a[0], 0x80059220u);
    const u32 args[4] = {f + 16, f + 24, f + 32, f + 36};
    for (int i = 0; i < 4; i++) EXPECT_EQ(rf_calls[2].a[i], args[i]);
    EXPECT_EQ((s16)vy, -460);
  }
}

TEST_F(Sbc2Hud, BannerWrappersStoreTheDrawersAddress) {
  struct Case {
    const char *name;
    u32 drawer;
    std::vector<u32> args, want;  // want: a0..a3, sp+16
    u32 frame;
  } cases[] = {
      {"sbc2_drawPrimsE078", 0x8007E078, {OT, 2, 0x80130010, 0xFFFFFFFFu, 77}, {E3, PA, 2, 0x80130010, 0xFFFFFFFFu}, 32},
      {"sbc2_drawPrims1E44", 0x80081E44, {OT, 9, 0x80130010, 0, 1}, {E3, PA, 0x80130010, 1, 0}, 32},
      {"sbc2_drawPrims1E44", 0x80081E44, {OT, 9, 0x80130010, 0xFFFFFFFFu, 2}, {E3, PA, 0x80130010, 0, 0xFFFFFFFFu}, 32},
      {"sbc2_drawPrims1D14", 0x80081D14, {OT, 0x80130010, 0xFFFFFFFFu}, {E0, PA, 0x80130010, 0xFFFFFFFFu}, 24},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The mock returns an address well past PA, so the checks can tell the drawer's result from
    // the old pointer. The wrapper must both store it and return it.
    RfMock &m = rf_mock(c.drawer, {PA + 0x340});
    for (size_t i = 0; i < c.args.size(); i++) {
      if (i < 4) zel_mach->cpu.r[4 + i] = c.args[i];
      else rf_wr32(RF_SP + 16 + 4 * (u32)(i - 4), c.args[i]);
    }
    EXPECT_EQ(rf_call(c.name), PA + 0x340);
    EXPECT_EQ(rf_rd32(PACKET_PTR), PA + 0x340);
    ASSERT_EQ(m.calls.size(), 1u);
    for (size_t i = 0; i < c.want.size(); i++)
      EXPECT_EQ(i < 4 ? m.calls[0].a[i] : m.calls[0].stack[i - 4], c.want[i]) << i;
    if (std::string(c.name) == "sbc2_drawPrimsE078") {
      EXPECT_EQ(m.calls[0].stack[1], 77u);
    }
    EXPECT_EQ(m.calls[0].sp, RF_SP - c.frame);
  }
}

// ---- Every template under a map that moves SBC2's values -------------------------

RaceState kit_state() {
  // The same addresses as lay_kit, but written into a RaceState and with plainer template words,
  // since here two runs are compared with each other instead of with a packet list.
  RaceState st;
  st.w32(OT + 4, E0);
  for (u32 i = 0; i < 8; i++) st.w32(E0 + 4 * i, ENTRY_WORD + i);
  st.w32(PACKET_PTR, PA);
  const u32 globals[5] = {SPR, MOD, DSPR, DMOD, DSZ};
  for (u32 i = 0; i < 5; i++) st.w32(0x8009ABD8 + 4 * i, globals[i]);
  st.w32(0x8009BBC0, 2);
  for (u32 i = 0; i < 20; i++) {
    st.w32(SPR + 20 * i, 0x04000000u);
    st.w32(SPR + 20 * i + 8, i * 0x00050003u);
    st.w32(SPR + 20 * i + 12, 4 * i);
    st.w32(SPR + 20 * i + 16, 20 + 2 * i);
    st.w32(MOD + 12 * i, 0x02000000u);
  }
  for (u32 k = 0; k < 9; k++) {
    st.w32(DSPR + 20 * k, 0x04000000u);
    st.w32(DSPR + 20 * k + 12, 16);
    st.w32(DSPR + 20 * k + 16, 6 + k);
    st.w32(DSZ + 4 * k, ((10 + k) << 16) | (6 + k));
  }
  st.rider(0x80140000u);
  st.w32(0x80140000u + 18696, 460);
  // The counter read by the icon and blink routines. At 7, with a half period of 10, the blinking
  // piece is in its visible half, so its drawing call is reached.
  st.w32(0x80130000u, 7);
  return st;
}

TEST(Sbc2HudRig, EveryKitRoutineUnderAMovedMap) {
  const RaceState st = kit_state();
  // Callees are mocked so that each routine is compared on its own. The three banner drawers
  // return PA + 64 because their wrappers store the result as the new packet pointer.
  const RaceMocks mk = {{0x80077928}, {0x8008AFC8}, {0x8007886C}, {0x80078E58}, {0x80076D44}, {0x8007E078, {PA + 64}},
                        {0x80081E44, {PA + 64}}, {0x80081D14, {PA + 64}}, {0x8001FEAC}, {0x800201AC},
                        {0x8002050C}, {0x8001FF4C}};
  // Each row pairs the two instantiations of one routine template with one argument list; fifth
  // arguments are simply listed after the fourth.
  struct Case {
    const char *name;
    void (*sbc2)(void), (*moved)(void);
    std::vector<u32> args;
  } cases[] = {
      {"hud_draw_at", eng_hud_draw_at<Sbc2>, eng_hud_draw_at<MovedSbc2>, {E3, 4, 5}},
      {"hud_draw_offset", eng_hud_draw_offset<Sbc2>, eng_hud_draw_offset<MovedSbc2>, {OT, 4, 5}},
      {"hud_draw_centered", eng_hud_draw_centered<Sbc2>, eng_hud_draw_centered<MovedSbc2>, {OT, 4}},
      {"hud_draw_panel 0", eng_hud_draw_panel<Sbc2>, eng_hud_draw_panel<MovedSbc2>, {OT, 4, 5, 0}},
      {"hud_draw_panel 5", eng_hud_draw_panel<Sbc2>, eng_hud_draw_panel<MovedSbc2>, {OT, 4, 5, 5}},
      {"hud_draw_kind", eng_hud_draw_kind<Sbc2>, eng_hud_draw_kind<MovedSbc2>, {OT, 2}},
      {"draw_number", eng_draw_number<Sbc2>, eng_draw_number<MovedSbc2>, {E3, 307, 4, 5, 4}},
      {"draw_number3_red", eng_draw_number3_red<Sbc2>, eng_draw_number3_red<MovedSbc2>, {E3, 37, 4, 5}},
      {"drawSeconds", eng_drawSeconds<Sbc2>, eng_drawSeconds<MovedSbc2>, {OT, 12345, 4, 5}},
      {"draw_time", eng_draw_time<Sbc2>, eng_draw_time<MovedSbc2>, {OT, 4, 5, 65004}},
      {"draw_time_text", eng_draw_time_text<Sbc2>, eng_draw_time_text<MovedSbc2>, {OT, 4, 5, 65004}},
      {"draw_two_times", eng_draw_two_times<Sbc2>, eng_draw_two_times<MovedSbc2>, {OT, 4, 5, 6, 7}},
      {"draw_value_pair", eng_draw_value_pair<Sbc2>, eng_draw_value_pair<MovedSbc2>, {OT, 4, 5, 32, 3}},
      {"animIcon", eng_animIcon<Sbc2>, eng_animIcon<MovedSbc2>, {OT, 0x80130000u, 0, 32}},
      {"blinkItem", eng_blinkItem<Sbc2>, eng_blinkItem<MovedSbc2>, {OT, 0x80130000u, 0, 10, 300}},
      {"pointOnScreen", eng_pointOnScreen<Sbc2>, eng_pointOnScreen<MovedSbc2>, {OT, 0x80140000u}},
      {"drawPrimsE078", eng_drawPrimsE078<Sbc2>, eng_drawPrimsE078<MovedSbc2>, {OT, 1, 0x80130000u, 0, 9}},
      {"drawPrims1E44", eng_drawPrims1E44<Sbc2>, eng_drawPrims1E44<MovedSbc2>, {OT, 1, 0x80130000u, 0, 1}},
      {"drawPrims1D14", eng_drawPrims1D14<Sbc2>, eng_drawPrims1D14<MovedSbc2>, {OT, 0x80130000u, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RaceRun r = race_diff<MovedSbc2Rows, Sbc2Ref>(c.sbc2, c.moved, st, mk, c.args);
    // Two runs that did nothing would also agree, so an empty trace counts as a failure.
    EXPECT_FALSE(r.trace.empty());
  }
}

}  // namespace
