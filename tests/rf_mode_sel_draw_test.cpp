// The mode selection menu's drawing: every byte of the primitives it writes
// and their links, checked against primitives built here from the layout,
// and the card, piece and caption sequences frame by frame. The graphics
// library's answers are mocked (a page and palette code made from their
// arguments), so a wrong argument shows in the bytes.
#include <array>
#include <map>

#include "rf_harness.h"

namespace {

// OT is the base of two 20-byte headers, one per buffer. SetUp puts the address of a tag array in
// the word at +4 of each, TAGS0 through OT + 4 and TAGS1 through OT + 24. Each array has 16 word
// entries, 64 bytes, so the 0x100 between them leaves a gap. PRIM is where the routines are told
// to write their packets.
constexpr u32 OT = 0x80100000, TAGS0 = 0x80101000, TAGS1 = 0x80101100, PRIM = 0x80110000;
constexpr u32 G_ACTIVE = 0x8002E228, G_TPAGE = 0x80028B0C, G_CLUT = 0x80028BDC, G_GRAPH_TYPE = 0x800297A0;
constexpr u32 GROW = 0x80070278, MENU_DIM = 0x800832C6, LAST_PRIM = 0x80071B54;
// SetUp writes these seven halfwords to GROW, and the expected edges are computed from the same
// array. The values are all different, so a step off by one moves an edge and fails the
// comparison. Valid indexes are 0 to 6.
const s16 GROW_TABLE[7] = {0, 2, 3, 5, 6, 8, 9};  // ours

// Ids that change with every argument (the console's drop the low bits of x
// and y), so an argument one pixel off shows in the packet.
u16 tpage_of(u32 mode, u32 abr, u32 x, u32 y) { return (u16)(x ^ y << 5 ^ abr << 12 ^ mode << 14); }
// x and the shifted y overlap from bit 6 up, so two positions can share a code: (64, 0) and (0, 1)
// both give 64. The packet bytes alone therefore can't prove the arguments, and a later test
// compares the recorded calls as well.
u16 clut_of(u32 x, u32 y) { return (u16)(x ^ y << 6); }

// The ordering tables as the routines should leave them.
struct OtModel {
  // SetUp seeds all 16 entries of both buffers. A depth outside 0 to 15 would make the map create
  // a zero word here, and expect_ot would then look at that address too.
  std::map<u32, u32> entry;  // tag-array address -> word
  // Models putting a packet at the head of an entry's list and returns the tag the packet should
  // carry. Entry 0x05F10006 with a 9-word packet at 0x80110000 gives tag 0x09F10006 and leaves
  // 0x05110000: the top byte stays and the address takes the low 24 bits. It changes the model, so
  // call it once per packet, in the order the routine links them.
  u32 link(u32 buf, u32 depth, u32 p, u32 len) {
    u32 e = (buf ? TAGS1 : TAGS0) + 4 * depth;
    // The tag has to take the old link before the next statement overwrites it, or the packet
    // would point at itself.
    u32 tag = len << 24 | (entry[e] & 0xFFFFFF);
    entry[e] = (entry[e] & 0xFF000000u) | (p & 0xFFFFFF);
    return tag;
  }
};

// Low byte first, as the console stores halfwords. Bits above 16 are dropped, so a negative
// coordinate cast to u32 comes out as its 16-bit two's complement.
void put16(std::vector<u8> &v, size_t at, u32 x) {
  v[at] = (u8)x;
  v[at + 1] = (u8)(x >> 8);
}
void put32(std::vector<u8> &v, size_t at, u32 x) {
  put16(v, at, x);
  put16(v, at + 2, x >> 16);
}

// Expected values for one textured quad. The edges are absolute, not a size, so growing a quad
// means lowering x0 and y0 and raising x1 and y1. One value serves for red, green and blue.
struct Quad {
  u8 rgb, code;
  u16 clut, tpage;
  s32 u0, v0, u1, v1, x0, y0, x1, y1;
};
// The vector starts as 0xAB because SetUp fills the packet area with the same byte. Bytes 30, 31,
// 38 and 39 get no value below, so the comparison also demands that the routine left them alone.
// The 40 bytes are the tag word and the 9 words counted in its top byte.
std::vector<u8> quad_bytes(u32 tag, const Quad &q) {
  std::vector<u8> v(40, 0xAB);
  put32(v, 0, tag);
  v[4] = v[5] = v[6] = q.rgb;
  v[7] = q.code;
  // Corner order is top left, top right, bottom left, bottom right, and the texture corners follow
  // the same order.
  const s32 xs[4] = {q.x0, q.x1, q.x0, q.x1}, ys[4] = {q.y0, q.y0, q.y1, q.y1};
  const s32 us[4] = {q.u0, q.u1, q.u0, q.u1}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
  for (int i = 0; i < 4; i++) {
    put16(v, 8 + 8 * i, (u32)xs[i]);
    put16(v, 10 + 8 * i, (u32)ys[i]);
    v[12 + 8 * i] = (u8)us[i];
    v[13 + 8 * i] = (u8)vs[i];
  }
  // The palette goes in the halfword after the first corner's texture coordinates and the page in
  // the one after the second's.
  put16(v, 14, q.clut);
  put16(v, 22, q.tpage);
  return v;
}
// All 20 bytes are assigned, so unlike the quad there is no filler to compare: a tag word and 4
// words of sprite. The colour defaults to 127; the text test passes 128 instead.
std::vector<u8> sprite_bytes(u32 tag, u8 code, u16 clut, u8 u, u8 v, s16 x, s16 y, s16 w, s16 h, u8 rgb = 127) {
  std::vector<u8> b(20);
  put32(b, 0, tag);
  b[4] = b[5] = b[6] = rgb;
  b[7] = code;
  put16(b, 8, (u16)x);
  put16(b, 10, (u16)y);
  b[12] = u;
  b[13] = v;
  put16(b, 14, clut);
  put16(b, 16, (u16)w);
  put16(b, 18, (u16)h);
  return b;
}
// A packet of one word after the tag. The routines link it after the sprites it serves, and since
// linking puts a packet at the head of the list, a walk of the list meets the page word before
// those sprites.
std::vector<u8> tpage_bytes(u32 tag, u32 word) {
  std::vector<u8> b(8);
  put32(b, 0, tag);
  put32(b, 4, word);
  return b;
}

std::vector<u8> ram(u32 a, u32 n) {
  std::vector<u8> v(n);
  for (u32 i = 0; i < n; i++) v[i] = rf_rd8(a + i);
  return v;
}

// Shared ground for the drawing tests: emulated memory with two tag arrays and a filled packet
// area, mocked library calls, and a model of the tag arrays. A test calls a routine, builds the
// expected packet with ot.link, compares bytes, and ends with expect_ot. googletest makes a new
// fixture object for each test, so the model starts over each time.
class ModeSelDraw : public RfFixture {
 protected:
  OtModel ot;
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(OT + 4, TAGS0);
    rf_wr32(OT + 24, TAGS1);
    // Buffer 0's words start with 04F0 and buffer 1's with 05F1, and the low digits are the index.
    // A link made in the wrong buffer or at the wrong depth therefore shows up in the packet's tag
    // as well as in the array.
    for (u32 i = 0; i < 16; i++) {
      rf_wr32(TAGS0 + 4 * i, 0x04F00000u + i);
      rf_wr32(TAGS1 + 4 * i, 0x05F10000u + i);
      ot.entry[TAGS0 + 4 * i] = 0x04F00000u + i;
      ot.entry[TAGS1 + 4 * i] = 0x05F10000u + i;
    }
    for (u32 i = 0; i < 4096; i++) rf_wr8(PRIM + i, 0xAB);
    for (u32 i = 0; i < 7; i++) rf_wr16(GROW + 2 * i, (u16)GROW_TABLE[i]);
    // Buffer 1 is the active one throughout, so the links are expected in TAGS1 and TAGS0 must
    // keep its starting words.
    rf_mock(G_ACTIVE, {1});
    // The answer is computed from the recorded arguments by the same function the expected packets
    // use, so the two agree just when the routine passed matching arguments.
    rf_mock(G_TPAGE, {}, [](RfMock &m) {
      const RfCall &c = m.calls.back();
      zel_mach->cpu.r[2] = tpage_of(c.a[0], c.a[1], c.a[2], c.a[3]);
    });
    rf_mock(G_CLUT, {}, [](RfMock &m) { zel_mach->cpu.r[2] = clut_of(m.calls.back().a[0], m.calls.back().a[1]); });
    rf_mock(G_GRAPH_TYPE, {1});
  }
  // One frame of a sub-card test: the selection and the step and piece
  // counters it leaves, and the depths of the card and its two pieces.
  struct CardFrame {
    u32 sel;
    // The values the three halfword counters should hold after the call, not before it. The same
    // numbers pick the growth used for that frame's quads.
    u16 step, c1, c2;
    u32 card_depth, d1, d2;
  };
  // The bytes after a routine's last packet: filled before, untouched after
  // (a loop run once more writes there).
  static void fill_past(u32 a, u32 n) {
    // Needed where an earlier call in the same test already wrote at this address; elsewhere the
    // fill made by SetUp is still in place.
    for (u32 i = 0; i < n; i++) rf_wr8(a + i, 0xAB);
  }
  static void expect_past(u32 a, u32 n, const std::string &what) {
    EXPECT_EQ(ram(a, n), std::vector<u8>(n, 0xAB)) << what << ": written past the packets";
  }
  // Checks the tag arrays against the model.
  void expect_ot(const char *what) {
    // Compares both arrays whole, so depths nobody should have used are checked for their starting
    // words too. It holds only if each packet linked so far was also passed to ot.link.
    for (auto [a, w] : ot.entry) EXPECT_EQ(rf_rd32(a), w) << what << " entry " << std::hex << a;
  }
};

// ---- Cards ---------------------------------------------------------------------------------

TEST_F(ModeSelDraw, SubCardGrowsAndItsPiecesFollowTheCursor) {
  // Card 3: growing depth 6, grown 10, piece depth 6.
  const CardFrame frames[] = {
      {0, 0, 0, 0, 13, 12, 12},     {3, 0, 0, 0, 6, 11, 11},      {3, 1, 0, 0, 6, 11, 11},
      {3, 2, 0, 0, 6, 11, 11},      {3, 3, 0, 0, 6, 11, 11},      {3, 4, 0, 0, 6, 11, 11},
      {3, 5, 0, 0, 6, 11, 11},      {3, 6, 0, 0, 10, 11, 11},     {3, 6, 0, 0, 10, 11, 11},
      {0x13, 6, 7, 7, 10, 6, 8},    {0x13, 6, 8, 8, 10, 6, 8},    {0x13, 6, 9, 9, 10, 6, 8},
      {0x13, 6, 10, 10, 10, 6, 8},  {0x13, 6, 11, 11, 10, 6, 8},  {0x13, 6, 12, 12, 10, 6, 8},
      {0x13, 6, 13, 13, 10, 6, 8},  {0x13, 6, 13, 0, 10, 6, 8},   {0x13, 6, 13, 0, 10, 6, 8},
      {0x23, 6, 0, 7, 10, 8, 6},    {0x23, 6, 0, 8, 10, 8, 6},    {0x8023, 6, 7, 0, 10, 8, 6},
      {7, 0, 0, 0, 13, 12, 12},     {1, 0, 0, 0, 13, 12, 12},
  };
  // Edges at rest for the card and its two pieces. Colour and code are zero here because they
  // depend on the selection and are filled in for each frame.
  const Quad base[3] = {{0, 0, clut_of(768, 451), tpage_of(0, 0, 512, 256), 0, 0, 127, 23, -128, -72, 0, -48},
                        {0, 0, clut_of(896, 456), tpage_of(0, 0, 576, 256), 208, 48, 231, 65, 33, -67, 57, -49},
                        {0, 0, clut_of(912, 456), tpage_of(0, 0, 640, 256), 0, 112, 23, 129, 59, -67, 83, -49}};
  int f = 0;
  for (const CardFrame &w : frames) {
    // Each frame gets its own 120 bytes, three quads of 40. The bytes after them are still the
    // SetUp filler when expect_past looks, so no refill is needed; 23 frames take 2760 of the 4096
    // bytes.
    u32 p = PRIM + 120 * (u32)f++;
    rf_args({OT, p, w.sel});
    EXPECT_EQ(rf_call("mode_sel_draw_card3"), p + 120);
    expect_past(p + 120, 8, "card 3");
    EXPECT_EQ(zel_mach->cpu.r[3], TAGS1) << "v1: the active tag array";
    EXPECT_EQ(rf_rd16(0x80071B30), w.step) << std::hex << w.sel << " frame " << f;
    EXPECT_EQ(rf_rd16(0x80071B32), w.c1) << std::hex << w.sel << " frame " << f;
    EXPECT_EQ(rf_rd16(0x80071B34), w.c2) << std::hex << w.sel << " frame " << f;
    EXPECT_EQ(rf_rd16(0x80071B2C), (u16)w.sel);
    // This card goes by the low digit alone, so 0x13, 0x23 and 0x8023 all keep it active.
    bool active = (w.sel & 0xF) == 3;
    const u32 depth[3] = {w.card_depth, w.d1, w.d2};
    // The piece counters run from 7 to 13 and wrap into the seven-entry table: 7 gives index 0, 13
    // gives 6. Both start at 7 on the first frame with a piece selected and climb together; once
    // they reach 13 the unselected one drops to 0 and the other stays. A change in the high bit
    // alone also moves them: 0x23 left 0 and 8, then 0x8023 leaves 7 and 0.
    const s32 grow[3] = {GROW_TABLE[w.step], GROW_TABLE[w.c1 % 7], GROW_TABLE[w.c2 % 7]};
    const bool bright[3] = {true, (w.sel & 0x10) != 0, (w.sel & 0x20) != 0};
    for (u32 k = 0; k < 3; k++) {
      Quad q = base[k];
      q.rgb = active ? (bright[k] ? 127 : 63) : ((w.sel & 0xF) == 6 ? 19 : 63);
      q.code = active ? 44 : 46;
      // Growth is the same on all four sides and leaves the texture coordinates alone, so the
      // picture is stretched. At step 6 the table gives 9, and the card's edges go from -128, -72,
      // 0, -48 to -137, -81, 9, -39.
      q.x0 -= grow[k], q.y0 -= grow[k], q.x1 += grow[k], q.y1 += grow[k];
      // The quads must be modelled in the order they are linked. When both pieces share a depth,
      // such as 11, the second piece's tag points at the first.
      u32 tag = ot.link(1, depth[k], p + 40 * k, 9);
      EXPECT_EQ(ram(p + 40 * k, 40), quad_bytes(tag, q)) << "frame " << f << " quad " << k;
    }
    EXPECT_EQ(rf_rd32(LAST_PRIM), p + 80);
  }
  // The arrays are compared here because the two card 0 calls below link packets that are not
  // entered in the model.
  expect_ot("card 3");
  // With no active card (6) an inactive card is dim and semi-transparent.
  rf_args({OT, PRIM, 6});
  rf_call("mode_sel_draw_card0");
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram(PRIM + 40 * k + 4, 4), (std::vector<u8>{19, 19, 19, 46}));
  // With 7 (the panels' selection) the inactive card keeps 63.
  rf_args({OT, PRIM, 7});
  rf_call("mode_sel_draw_card0");
  for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram(PRIM + 40 * k + 4, 4), (std::vector<u8>{63, 63, 63, 46}));
}

// Cards 0 and 1 from their own figures: each quad whole, the card bright,
// its pieces unselected.
TEST_F(ModeSelDraw, SubCardsZeroAndOneFromTheirFigures) {
  // last is the address of the halfword where the card keeps the previous selection, which differs
  // from card to card.
  const struct {
    const char *name;
    u32 card, last;
    Quad q[3];
  } cases[] = {
      {"mode_sel_draw_card0", 0, 0x80071B0C,
       {{127, 44, clut_of(768, 449), tpage_of(0, 0, 640, 0), 0, 0, 151, 23, -128, -104, 24, -80},
        {63, 44, clut_of(784, 456), tpage_of(0, 0, 512, 256), 112, 208, 167, 239, 32, -99, 88, -67},
        {63, 44, clut_of(800, 456), tpage_of(0, 0, 640, 256), 48, 112, 103, 143, 81, -99, 137, -67}}},
      {"mode_sel_draw_card1", 1, 0x80071B18,
       {{127, 44, clut_of(768, 450), tpage_of(0, 0, 576, 256), 0, 96, 87, 119, -128, -40, -40, -16},
        {63, 44, clut_of(832, 456), tpage_of(0, 0, 640, 0), 184, 144, 255, 167, -10, -35, 62, -11},
        {63, 44, clut_of(848, 456), tpage_of(0, 0, 512, 256), 168, 208, 239, 231, 68, -35, 140, -11}}},
  };
  for (const auto &c : cases) {
    // 6 differs from both cards' numbers, so the call sees a change and starts at step 0, where
    // the growth is 0 and the edges are the plain figures. With the card's own number stored, the
    // step would advance instead and the edges would move.
    rf_wr16(c.last, 6);  // arriving from no card: step 0
    rf_args({OT, PRIM, c.card});
    EXPECT_EQ(rf_call(c.name), PRIM + 120) << c.name;
    const u32 depth[3] = {10, 11, 11};
    // Card 1 is drawn over card 0's packets at PRIM. Its first tag therefore links to PRIM itself,
    // the address card 0 left at depth 10, and the model gives the same result. The chain is
    // compared word by word and not followed, so the loop does no harm.
    for (u32 k = 0; k < 3; k++)
      EXPECT_EQ(ram(PRIM + 40 * k, 40), quad_bytes(ot.link(1, depth[k], PRIM + 40 * k, 9), c.q[k]))
          << c.name << " quad " << k;
  }
  expect_ot("cards 0 and 1");
}

// Cards 0 and 1 keep their own piece counters: entering the pieces starts
// both at 7, staying on one piece raises both, moving to the other restarts
// it and drops the first; leaving for another card puts everything back.
TEST_F(ModeSelDraw, SubCardsZeroAndOneRunEachPieceCounterApart) {
  // Addresses of the card's own halfwords: previous selection, growth step and the two piece
  // counters. Keeping them in the table lets one loop run both cards.
  const struct {
    const char *name;
    u32 card, last, grow, c1, c2;
    Quad q[3];
  } cards[] = {
      {"mode_sel_draw_card0", 0, 0x80071B0C, 0x80071B10, 0x80071B14, 0x80071B16,
       {{0, 0, clut_of(768, 449), tpage_of(0, 0, 640, 0), 0, 0, 151, 23, -128, -104, 24, -80},
        {0, 0, clut_of(784, 456), tpage_of(0, 0, 512, 256), 112, 208, 167, 239, 32, -99, 88, -67},
        {0, 0, clut_of(800, 456), tpage_of(0, 0, 640, 256), 48, 112, 103, 143, 81, -99, 137, -67}}},
      {"mode_sel_draw_card1", 1, 0x80071B18, 0x80071B1C, 0x80071B20, 0x80071B22,
       {{0, 0, clut_of(768, 450), tpage_of(0, 0, 576, 256), 0, 96, 87, 119, -128, -40, -40, -16},
        {0, 0, clut_of(832, 456), tpage_of(0, 0, 640, 0), 184, 144, 255, 167, -10, -35, 62, -11},
        {0, 0, clut_of(848, 456), tpage_of(0, 0, 512, 256), 168, 208, 239, 231, 68, -35, 140, -11}}},
  };
  // sel's low digit is replaced by the card's number; 2 stands for another
  // card, 0x12 for a piece of another card (this card's counters stay 0).
  const CardFrame frames[] = {
      {0x0F, 0, 0, 0, 10, 11, 11}, {0x0F, 1, 0, 0, 10, 11, 11}, {0x1F, 2, 7, 7, 10, 7, 8},
      {0x1F, 3, 8, 8, 10, 7, 8},   {0x2F, 4, 0, 7, 10, 8, 7},   {0x2F, 5, 0, 8, 10, 8, 7},
      {0x0F, 6, 0, 0, 10, 11, 11}, {0x02, 0, 0, 0, 13, 12, 12}, {0x12, 0, 0, 0, 13, 12, 12},
  };
  // Not set back between the cards, so each of the 18 calls writes over untouched filler and
  // expect_past stays meaningful.
  u32 p = PRIM;
  for (const auto &c : cards) {
    rf_wr16(c.last, 6);
    int f = 0;
    for (const CardFrame &w : frames) {
      f++;
      // A low digit of F stands for the card under test: 0x1F becomes 0x10 for card 0 and 0x11 for
      // card 1. 0x02 and 0x12 pass unchanged.
      u32 sel = (w.sel & 0xF) == 0xF ? (w.sel & 0xF0) | c.card : w.sel;
      rf_args({OT, p, sel});
      EXPECT_EQ(rf_call(c.name), p + 120) << c.name << " frame " << f;
      expect_past(p + 120, 8, c.name);
      EXPECT_EQ(zel_mach->cpu.r[3], TAGS1) << c.name;
      // The step follows the low digit only. It goes on rising, 1, 2, 3, 4, 5, 6, while the
      // selection moves from the card to its first piece, to its second and back, and returns to 0
      // when another card is chosen.
      EXPECT_EQ(rf_rd16(c.grow), w.step) << c.name << " frame " << f;
      EXPECT_EQ(rf_rd16(c.c1), w.c1) << c.name << " frame " << f;
      EXPECT_EQ(rf_rd16(c.c2), w.c2) << c.name << " frame " << f;
      EXPECT_EQ(rf_rd16(c.last), (u16)sel) << c.name << " frame " << f;
      bool active = (sel & 0xF) == c.card;
      const u32 depth[3] = {w.card_depth, w.d1, w.d2};
      const s32 grow[3] = {GROW_TABLE[w.step], GROW_TABLE[w.c1 % 7], GROW_TABLE[w.c2 % 7]};
      const bool bright[3] = {true, (sel & 0x10) != 0, (sel & 0x20) != 0};
      for (u32 k = 0; k < 3; k++) {
        Quad q = c.q[k];
        q.rgb = active ? (bright[k] ? 127 : 63) : 63;
        q.code = active ? 44 : 46;
        q.x0 -= grow[k], q.y0 -= grow[k], q.x1 += grow[k], q.y1 += grow[k];
        EXPECT_EQ(ram(p + 40 * k, 40), quad_bytes(ot.link(1, depth[k], p + 40 * k, 9), q))
            << c.name << " frame " << f << " quad " << k;
      }
      p += 120;
    }
  }
  expect_ot("cards 0 and 1's pieces");
}

// These cards compare the whole selection, where cards 0, 1 and 3 look at the low digit. 0x8002
// thus sends card 2 back to step 0, colour 63 and code 46, just as another card's number does.
TEST_F(ModeSelDraw, CardsTwoFourAndFiveGrowOnlyOnTheirExactSelection) {
  struct Frame {
    u32 sel;
    u16 s2, s4;
  } frames[] = {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {2, 4, 0}, {2, 5, 0}, {2, 6, 0},
                {2, 6, 0}, {0x8002, 0, 0}, {4, 0, 0}, {4, 0, 1}, {4, 0, 2}, {4, 0, 3}, {4, 0, 4},
                {4, 0, 5}, {4, 0, 6}, {4, 0, 6}, {0x8004, 0, 0}, {5, 0, 0}, {6, 0, 0}, {0x16, 0, 0},
                {0x8006, 0, 0}, {7, 0, 0}, {0x17, 0, 0}};
  constexpr u32 OFF = 0x80090000;
  // The offset is a pair of signed halfwords, x then y. Card 4 gets its address and shifts by (-5,
  // 7); card 2 is not given one.
  rf_wr16(OFF, (u16)-5);
  rf_wr16(OFF + 2, 7);
  for (const Frame &w : frames) {
    rf_args({OT, PRIM, w.sel});
    EXPECT_EQ(rf_call("mode_sel_draw_card2"), PRIM + 40);
    s32 g = GROW_TABLE[w.s2];
    // Growth is written into the edges here. At step 6, g is 9 and they come to -137, -12, -7 and
    // 30; at step 0 they are -128, -3, -16 and 21.
    Quad q2 = {127, 44, clut_of(768, 452), tpage_of(0, 0, 512, 0), 0, 176, 111, 199, -g - 128, -g - 3, g - 16, g + 21};
    // No active card (6 in the low digit): the others dim further.
    const u8 off_rgb = (w.sel & 0xF) == 6 ? 19 : 63;
    if (w.sel != 2) q2.rgb = off_rgb, q2.code = 46;
    EXPECT_EQ(ram(PRIM, 40), quad_bytes(ot.link(1, w.sel == 2 ? 6 : 13, PRIM, 9), q2)) << std::hex << w.sel;
    EXPECT_EQ(rf_rd16(0x80071B28), w.s2);

    // Card 4's two quads follow card 2's one, so the three packets fill PRIM to PRIM + 120 and the
    // bytes after stay filler through the loop.
    rf_args({OT, PRIM + 40, w.sel, OFF});
    EXPECT_EQ(rf_call("mode_sel_draw_card4"), PRIM + 120);
    expect_past(PRIM + 120, 8, "card 4");
    EXPECT_EQ(rf_rd16(0x80071B3C), w.s4) << std::hex << w.sel;
    s32 r = GROW_TABLE[w.s4];
    bool on = w.sel == 4;
    // The back quad moves with the offset but keeps its size at any step; only the front one below
    // takes the growth.
    Quad back = {on ? (u8)127 : off_rgb, on ? (u8)44 : (u8)46, clut_of(960, 456), tpage_of(0, 0, 640, 0),
                 0, 184, 80, 248, -5 - 143, 7 + 33, -5 - 63, 7 + 97};
    Quad front = back;
    front.clut = clut_of(976, 456);
    front.u0 = 80, front.v0 = 184, front.u1 = 159, front.v1 = 247;
    // At step 0 the front quad lies two pixels higher than the back one: y runs from 38 to 102
    // against 40 to 104. At step 6, with r at 9, its edges are -157, 29, -59 and 111.
    front.x0 = -5 - r - 143, front.y0 = 7 - r + 31, front.x1 = -5 + r - 63, front.y1 = 7 + r + 95;
    EXPECT_EQ(ram(PRIM + 40, 40), quad_bytes(ot.link(1, 8, PRIM + 40, 9), back)) << std::hex << w.sel;
    EXPECT_EQ(ram(PRIM + 80, 40), quad_bytes(ot.link(1, 7, PRIM + 80, 9), front)) << std::hex << w.sel;
  }
  // Card 5 without an offset.
  rf_args({OT, PRIM, 5, 0});
  // The loop above left card 4's front quad at PRIM + 80, so the filler has to be restored before
  // the check for extra packets can work. The offset address of 0 means no shift, and the figures
  // below are plain screen positions.
  fill_past(PRIM + 80, 8);
  EXPECT_EQ(rf_call("mode_sel_draw_card5"), PRIM + 80);
  expect_past(PRIM + 80, 8, "card 5");
  Quad back = {127, 44, clut_of(928, 456), tpage_of(0, 0, 640, 256), 192, 80, 255, 143, 73, 33, 137, 97};
  Quad front = {127, 44, clut_of(944, 456), tpage_of(0, 0, 640, 256), 104, 112, 167, 143, 81, 41, 145, 73};
  EXPECT_EQ(ram(PRIM, 40), quad_bytes(ot.link(1, 8, PRIM, 9), back));
  EXPECT_EQ(ram(PRIM + 40, 40), quad_bytes(ot.link(1, 7, PRIM + 40, 9), front));
  expect_ot("cards 2, 4, 5");
}

TEST_F(ModeSelDraw, GridAndFramesWithAndWithoutDimming) {
  constexpr u32 OFF = 0x80090000;
  rf_wr16(OFF, 10);
  rf_wr16(OFF + 2, (u16)-4);
  for (u16 dim : {0, 1}) {
    rf_wr16(MENU_DIM, dim);
    u8 c = dim ? 19 : 63;
    rf_args({OT, PRIM});
    EXPECT_EQ(rf_call("mode_sel_draw_grid"), PRIM + 800);
    expect_past(PRIM + 800, 40, "grid");
    // Top left corners of the 19 tiles in drawing order, which matters because the tags link one
    // to the next. There are five at y -160, two rows of five at -112 and -64, and then just the
    // outer two at -16 and 32: 5 + 10 + 4.
    std::vector<std::pair<s32, s32>> at;
    const s32 xs[5] = {-160, -96, -32, 32, 96};
    for (s32 x : xs) at.push_back({x, -160});
    for (s32 i = 0; i < 4; i++)
      for (s32 k = 0; k < 5; k++)
        if (i < 2 || k == 0 || k == 4) at.push_back({xs[k], 48 * i - 112});
    ASSERT_EQ(at.size(), 19u);
    for (u32 t = 0; t < 19; t++) {
      // A tile covers 64 by 48 pixels on screen, but the texture corners stop at 255 and 47. A
      // right edge of 192 + 64 = 256 would not fit in its byte and would wrap to 0.
      Quad q = {c, 44, clut_of(864, 457), tpage_of(0, 0, 576, 0), 192, 0, 255, 47,
                at[t].first, at[t].second, at[t].first + 64, at[t].second + 48};
      EXPECT_EQ(ram(PRIM + 40 * t, 40), quad_bytes(ot.link(1, 14, PRIM + 40 * t, 9), q)) << "tile " << t;
    }
    // This quad fills the hole the last two rows leave: the three middle columns span x from -96
    // to 96, and the rows at -16 and 32 span y from -16 to 80.
    Quad last = {c, 44, clut_of(960, 457), tpage_of(0, 0, 576, 0), 0, 160, 191, 255, -96, -16, 96, 80};
    EXPECT_EQ(ram(PRIM + 760, 40), quad_bytes(ot.link(1, 14, PRIM + 760, 9), last));

    rf_args({OT, PRIM, OFF, OFF});
    // The grid's 800 bytes ran over this stretch, so the filler is put back before the smaller
    // routine is checked for writing too far.
    fill_past(PRIM + 120, 40);
    EXPECT_EQ(rf_call("mode_sel_draw_frame"), PRIM + 120);
    expect_past(PRIM + 120, 40, "frame");
    // Three quads side by side with shared edges. With the offset (10, -4) the x edges are -150,
    // -22, 106 and 170, a strip 320 wide, and y runs from 12 to 124.
    const Quad fr[3] = {{c, 44, clut_of(768, 453), tpage_of(1, 0, 640, 256), 0, 144, 127, 255, 10 - 160, -4 + 16, 10 - 32, -4 + 128},
                        {c, 44, clut_of(768, 454), tpage_of(1, 0, 512, 256), 0, 96, 127, 207, 10 - 32, -4 + 16, 10 + 96, -4 + 128},
                        {c, 44, clut_of(768, 455), tpage_of(1, 0, 640, 256), 0, 0, 63, 111, 10 + 96, -4 + 16, 10 + 160, -4 + 128}};
    for (u32 k = 0; k < 3; k++) EXPECT_EQ(ram(PRIM + 40 * k, 40), quad_bytes(ot.link(1, 9, PRIM + 40 * k, 9), fr[k]));

    for (u32 sel : {7u, 2u}) {
      rf_args({OT, PRIM, sel, OFF});
      fill_past(PRIM + 80, 40);
      EXPECT_EQ(rf_call("mode_sel_draw_frame2"), PRIM + 80);
      expect_past(PRIM + 80, 40, "frame 2");
      // The selection changes only the code here, 44 for 7 and 46 for 2; the colour comes from the
      // dimming flag alone.
      u8 code = sel == 7 ? 44 : 46;
      Quad a = {c, code, clut_of(768, 458), tpage_of(1, 3, 576, 256), 24, 0, 104, 80, 10 - 26, -4 + 25, 10 + 54, -4 + 105};
      Quad b = {c, code, clut_of(1008, 456), tpage_of(0, 0, 512, 256), 64, 208, 111, 255, 10 - 73, -4 + 44, 10 - 25, -4 + 92};
      EXPECT_EQ(ram(PRIM, 40), quad_bytes(ot.link(1, 7, PRIM, 9), a)) << sel;
      EXPECT_EQ(ram(PRIM + 40, 40), quad_bytes(ot.link(1, 8, PRIM + 40, 9), b)) << sel;
      EXPECT_EQ(rf_rd32(LAST_PRIM), PRIM + 40);
    }
  }
  expect_ot("grid and frames");
}

// Each card, the grid and the frames ask for the buffer, pages and palettes
// from their own frames and write nothing in them.
TEST_F(ModeSelDraw, CardsGridAndFramesCallFromTheirFrames) {
  constexpr u32 OFF = 0x80090000;
  const struct {
    const char *name;
    // frame is the number of stack bytes the routine takes, checked through the sp its callees
    // see. The call count is one question for the active buffer plus a page and a palette per
    // quad: 7 for three quads, 41 for the grid's twenty.
    u32 frame, sel;
    size_t calls;
  } cases[] = {
      {"mode_sel_draw_card0", 72, 0, 7},  {"mode_sel_draw_card1", 72, 1, 7}, {"mode_sel_draw_card3", 72, 3, 7},
      {"mode_sel_draw_card2", 56, 2, 3},  {"mode_sel_draw_card4", 64, 4, 5}, {"mode_sel_draw_card5", 64, 5, 5},
      {"mode_sel_draw_grid", 64, 0, 41},  {"mode_sel_draw_frame", 136, OFF, 7}, {"mode_sel_draw_frame2", 48, 7, 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    rf_calls.clear();
    rf_args({OT, PRIM, c.sel, OFF});
    rf_trace_begin();
    rf_call(c.name);
    rf_trace_end();
    EXPECT_EQ(rf_calls.size(), c.calls);
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - c.frame) << std::hex << k.addr;
    for (const RfIo &io : rf_trace) EXPECT_FALSE(io.write && io.addr >= RF_SP - c.frame && io.addr < RF_SP) << io;
  }
}

// The page and palette codes made here drop the low bits of a position, so
// each routine's page and palette requests are checked as they are made,
// every argument, in order.
TEST_F(ModeSelDraw, EveryRoutineAsksForItsOwnPagesAndPalettes) {
  using Page = std::array<u32, 4>;
  using Clut = std::array<u32, 2>;
  constexpr u32 OFF = 0x80090000, STR = 0x80070604;
  rf_mock(0x8002077C);
  rf_mock(0x8001FFEC);
  rf_mock(0x80064AAC);
  rf_mock(0x80044D30, {7});
  rf_mock(0x80044CF0, {3});
  // Three characters and their terminator. The blank asks for no palette, which is why the text
  // case below lists two palettes and a single page.
  for (u32 i = 0; i < 4; i++) rf_wr8(STR + i, (u8)"A B"[i]);
  rf_wr16(0x80057446, 1);
  rf_wr16(0x80057444, 1);
  // The first 19 requests are the tiles', all alike, and the twentieth is the centre quad's.
  const std::vector<Clut> grid_cluts = [] {
    std::vector<Clut> v(19, Clut{864, 457});
    v.push_back({960, 457});
    return v;
  }();
  const struct {
    const char *name;
    std::vector<u32> args;
    std::vector<Page> pages;
    std::vector<Clut> cluts;
  } cases[] = {
      {"mode_sel_draw_card0", {OT, PRIM, 0x10}, {{0, 0, 640, 0}, {0, 0, 512, 256}, {0, 0, 640, 256}},
       {{768, 449}, {784, 456}, {800, 456}}},
      {"mode_sel_draw_card1", {OT, PRIM, 1}, {{0, 0, 576, 256}, {0, 0, 640, 0}, {0, 0, 512, 256}},
       {{768, 450}, {832, 456}, {848, 456}}},
      {"mode_sel_draw_card3", {OT, PRIM, 3}, {{0, 0, 512, 256}, {0, 0, 576, 256}, {0, 0, 640, 256}},
       {{768, 451}, {896, 456}, {912, 456}}},
      {"mode_sel_draw_card2", {OT, PRIM, 2}, {{0, 0, 512, 0}}, {{768, 452}}},
      {"mode_sel_draw_card4", {OT, PRIM, 4, OFF}, {{0, 0, 640, 0}, {0, 0, 640, 0}}, {{960, 456}, {976, 456}}},
      {"mode_sel_draw_card5", {OT, PRIM, 5, 0}, {{0, 0, 640, 256}, {0, 0, 640, 256}}, {{928, 456}, {944, 456}}},
      {"mode_sel_draw_grid", {OT, PRIM}, std::vector<Page>(20, Page{0, 0, 576, 0}), grid_cluts},
      {"mode_sel_draw_frame", {OT, PRIM, OFF, OFF}, {{1, 0, 640, 256}, {1, 0, 512, 256}, {1, 0, 640, 256}},
       {{768, 453}, {768, 454}, {768, 455}}},
      {"mode_sel_draw_frame2", {OT, PRIM, 2, OFF}, {{1, 3, 576, 256}, {0, 0, 512, 256}}, {{768, 458}, {1008, 456}}},
      {"mode_sel_draw_letter", {OT, PRIM, 3, (u32)-8, 100, OFF}, {{0, 0, 704, 256}}, {{976, 457}}},
      {"mode_sel_draw_surprise", {OT, PRIM}, {{0, 0, 704, 256}}, {{832, 459}}},
      {"mode_sel_draw_badge", {OT, PRIM, 1, 0}, {{0, 0, 704, 256}}, {{800, 459}}},
      {"mode_sel_draw_text", {OT, PRIM, STR, 40, 176}, {{0, 0, 512, 0}}, {{992, 460}, {992, 460}}},
  };
  for (const auto &c : cases) {
    RfMock &tp = rf_mock_at(G_TPAGE), &cl = rf_mock_at(G_CLUT);
    // Both records are emptied so that a case sees its own requests alone. Order is checked within
    // the pages and within the palettes, not between the two.
    tp.calls.clear();
    cl.calls.clear();
    for (size_t i = 0; i < c.args.size(); i++) {
      // The first four arguments go in a0 to a3 and the rest on the stack from sp + 16, since the
      // calling convention sets aside the first 16 bytes for the register arguments. The letter's
      // two extra ones land at sp + 16 and sp + 20.
      if (i < 4) zel_mach->cpu.r[4 + i] = c.args[i];
      else rf_wr32(zel_mach->cpu.r[29] + 16 + 4 * (u32)(i - 4), c.args[i]);
    }
    rf_call(c.name);
    std::vector<Page> pages;
    std::vector<Clut> cluts;
    for (const RfCall &k : tp.calls) pages.push_back({k.a[0], k.a[1], k.a[2], k.a[3]});
    for (const RfCall &k : cl.calls) cluts.push_back({k.a[0], k.a[1]});
    EXPECT_EQ(pages, c.pages) << c.name;
    EXPECT_EQ(cluts, c.cluts) << c.name;
  }
}

TEST_F(ModeSelDraw, LetterCornersGoThroughTheRotation) {
  // The rotation is mocked: the "matrix" is the vector's address, and the
  // product adds (1000, 2000) to the input, so each corner shows its input.
  RfMock &rot = rf_mock(0x8002077C);
  std::vector<u16> zs;
  RfMock &apply = rf_mock(0x8001FFEC, {}, [&zs](RfMock &m) {
    const RfCall &c = m.calls.back();
    // The z is noted during the call because the routine builds each corner in the same slot, sp +
    // 80; afterwards just the last corner would be left to read.
    zs.push_back(rf_rd16(c.a[1] + 4));
    for (u32 i = 0; i < 3; i++) rf_wr16(c.a[2] + 2 * i, (u16)(rf_rd16(c.a[1] + 2 * i) + (i == 0 ? 1000 : i == 1 ? 2000 : 0)));
  });
  constexpr u32 VEC = 0x80090000;
  struct Case {
    s32 letter;
    u16 dim;
    // Letters lie ten to a row in cells of 24: 13 is column 3 of row 1, giving 72 and 24, and 25
    // is column 5 of row 2, giving 120 and 48. Division truncates toward zero, so -33 gives -3 for
    // both, and -72 is stored as the byte 184.
    u8 u0, v0;
  } cases[] = {{0, 0, 0, 0}, {13, 1, 72, 24}, {25, 0, 120, 48}, {-33, 0, (u8)-72, (u8)-72}};
  for (const Case &c : cases) {
    rot.calls.clear();
    apply.calls.clear();
    rf_wr16(MENU_DIM, c.dim);
    zs.clear();
    // The z of the input slot, 80 + 4 into the 128-byte frame. A routine that set just x and y
    // would pass 0xCCCC on, and zs would show it.
    rf_wr16(RF_SP - 128 + 84, 0xCCCC);  // a stale z in the frame
    rf_args({OT, PRIM, (u32)c.letter, (u32)-8, 100, VEC});
    EXPECT_EQ(rf_call("mode_sel_draw_letter"), PRIM + 40);
    expect_past(PRIM + 40, 8, "letter");
    EXPECT_EQ(zs, std::vector<u16>(4, 0)) << "each corner in the letter's plane";
    ASSERT_EQ(rot.calls.size(), 4u);
    ASSERT_EQ(apply.calls.size(), 4u);
    u32 sp = RF_SP - 128;
    for (u32 i = 0; i < 4; i++) {
      EXPECT_EQ(rot.calls[i].a[0], VEC);
      EXPECT_EQ(rot.calls[i].a[1], sp + 16);
      EXPECT_EQ(apply.calls[i].a[0], sp + 16);
      EXPECT_EQ(apply.calls[i].a[1], sp + 80);
      // The four results are kept apart, 8 bytes each from sp + 48, while the matrix at sp + 16 is
      // built again before each corner.
      EXPECT_EQ(apply.calls[i].a[2], sp + 48 + 8 * i);
    }
    // The left edge is the x passed, -8, plus 1000 from the mocked product, less 160: 832. The top
    // is 100 + 2000 - 112 = 1988. The far corner starts 24 further on both axes, giving 856 and
    // 2012.
    Quad q = {c.dim ? (u8)63 : (u8)127, 44, clut_of(976, 457), tpage_of(0, 0, 704, 256), c.u0, c.v0,
              (u8)(c.u0 + 23), (u8)(c.v0 + 23), -8 + 1000 - 160, 100 + 2000 - 112, 16 + 1000 - 160, 124 + 2000 - 112};
    EXPECT_EQ(ram(PRIM, 40), quad_bytes(ot.link(1, 15, PRIM, 9), q)) << c.letter;
  }
  expect_ot("letters");
}

// ---- Sprites, text, previews ------------------------------------------------------------------

TEST_F(ModeSelDraw, BackgroundIsTwoSpritesWithTheirPages) {
  for (u32 graph : {1u, 2u, 0u}) {
    rf_mock_at(G_GRAPH_TYPE).results = {graph};
    for (u32 tall : {1u, 0u}) {
      rf_args({OT, PRIM, tall});
      EXPECT_EQ(rf_call("mode_sel_draw_background"), PRIM + 56);
      expect_past(PRIM + 56, 8, "background");
      // Both heights are centred on y 0: -120 with 240 and -128 with 256.
      s16 y = tall ? -120 : -128, h = tall ? 240 : 256;
      // The answer picks both the fixed bits and how much of the page code is let through. For the
      // first sprite the code is 0x4340, so a nonzero answer gives 0xE1001340 and an answer of 0
      // gives 0xE1000540.
      u32 mask = graph ? 0x27FF : 0x9FF, base = graph ? 0xE1001000u : 0xE1000400u;
      u16 clut = clut_of(768, 511);
      // The packets lie as sprite, page, sprite, page. They share one depth, so a walk of the list
      // takes them in reverse and each sprite comes right after its own page word.
      EXPECT_EQ(ram(PRIM, 20), sprite_bytes(ot.link(1, 15, PRIM, 4), 100, clut, 64, 0, -160, y, 160, h));
      EXPECT_EQ(ram(PRIM + 20, 8), tpage_bytes(ot.link(1, 15, PRIM + 20, 1), base | (mask & tpage_of(1, 0, 832, 0))));
      EXPECT_EQ(ram(PRIM + 28, 20), sprite_bytes(ot.link(1, 15, PRIM + 28, 4), 100, clut, 96, 0, 0, y, 160, h));
      EXPECT_EQ(ram(PRIM + 48, 8), tpage_bytes(ot.link(1, 15, PRIM + 48, 1), base | (mask & tpage_of(1, 0, 896, 0))));
    }
  }
  // The page code hides y below 256: the calls' own arguments, all four.
  const std::vector<std::array<u32, 4>> pages = {{1, 0, 832, 0}, {1, 0, 896, 0}};
  const RfMock &tp = rf_mock_at(G_TPAGE), &cl = rf_mock_at(G_CLUT);
  ASSERT_EQ(tp.calls.size(), 6 * pages.size());
  for (size_t i = 0; i < tp.calls.size(); i++)
    for (int k = 0; k < 4; k++) EXPECT_EQ(tp.calls[i].a[k], pages[i % 2][k]) << "page call " << i << " a" << k;
  ASSERT_EQ(cl.calls.size(), 12u);
  for (const RfCall &k : cl.calls) EXPECT_EQ(std::make_pair(k.a[0], k.a[1]), std::make_pair(768u, 511u));
  ASSERT_FALSE(rf_calls.empty());
  for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 136) << std::hex << k.addr;
  expect_ot("background");
}

TEST_F(ModeSelDraw, TextAndTheBlinkingPrompt) {
  constexpr u32 STR = 0x80070604;
  const char text[] = "A b~ ";
  for (u32 i = 0; i < sizeof text; i++) rf_wr8(STR + i, (u8)text[i]);
  rf_mock(0x80044CF0, {5});
  rf_mock_readable(0x80067880, "mode_sel_draw_text");
  // The text links into the active table's second entry.
  auto expect_text = [&](u32 p, s16 x, s16 y, u32 page = 0xE1000000u | (0x27FF & tpage_of(0, 0, 512, 0))) {
    const u8 cs[4] = {'A', 'b', '~'};
    // A blank takes its 8 pixels but gets no sprite, so b, third in the string, starts at 16 and
    // the tilde at 24. The closing blank adds nothing either.
    s16 xs[3] = {(s16)(x - 160), (s16)(x - 160 + 16), (s16)(x - 160 + 24)};
    for (u32 i = 0; i < 3; i++) {
      u32 c = cs[i] - 32;
      // The glyphs are 8 by 12, sixteen to a row, with code 32 first and the top row at 48. For b,
      // 98 - 32 = 66 is column 2 of row 4, so u is 16 and v is 96.
      EXPECT_EQ(ram(p + 20 * i, 20), sprite_bytes(ot.link(1, 1, p + 20 * i, 4), 100, clut_of(992, 460), (u8)(c % 16 * 8),
                                                  (u8)(c / 16 * 12 + 48), xs[i], (s16)(y - 112), 8, 12, 128))
          << i;
    }
    // One page word serves the whole string. It is linked after the three sprites, which puts it
    // ahead of them in the list.
    EXPECT_EQ(ram(p + 60, 8), tpage_bytes(ot.link(1, 1, p + 60, 1), page));
    expect_past(p + 68, 8, "text");
  };
  rf_args({OT, PRIM, STR, (u32)-20, 50});
  EXPECT_EQ(rf_call("mode_sel_draw_text"), PRIM + 68);
  expect_text(PRIM, -20, 50);
  // The page mask: a first answer of 1 decides alone; otherwise a second
  // question decides, 2 for the wide mask and anything else for the narrow.
  // The page code answered has every bit set, so the mask shows whole.
  const struct {
    // Answers given in turn, with the last one repeated when the questions outnumber them: {2}
    // answers both questions with 2. In {1, 0} the 0 is not reached, because the first answer
    // settles the mask.
    std::vector<u32> answers;
    u32 mask;
    size_t asked;
  } graphs[] = {{{2}, 0x27FF, 2}, {{0}, 0x9FF, 2}, {{3, 2}, 0x27FF, 2}, {{2, 0}, 0x9FF, 2}, {{1, 0}, 0x27FF, 1}};
  RfMock &graph = rf_mock_at(G_GRAPH_TYPE), &page = rf_mock_at(G_TPAGE);
  // Saved because the prompt checked further down expects page codes made from the arguments
  // again.
  const auto page_of_args = page.action;
  page.action = [](RfMock &) { zel_mach->cpu.r[2] = 0xFFFF; };
  for (const auto &g : graphs) {
    graph.results = g.answers;
    graph.calls.clear();
    rf_args({OT, PRIM + 200, STR, 30, 60});
    EXPECT_EQ(rf_call("mode_sel_draw_text"), PRIM + 268) << g.answers[0];
    expect_text(PRIM + 200, 30, 60, 0xE1000000u | g.mask);
    EXPECT_EQ(graph.calls.size(), g.asked) << g.answers[0];
  }
  graph.results = {1};
  page.action = page_of_args;
  // The prompt: shown on counts 1..20, hidden on 21..41, 41 back to 0.
  rf_wr16(0x80072238, 0);
  for (int n = 1; n <= 42; n++) {
    rf_args({OT, PRIM + 100});
    u32 v0 = rf_call("mode_sel_blink_press_start");
    // Maps the call number onto a cycle of 41. Call 20 is the last shown, 21 the first hidden, and
    // 42 maps back to 1 and is shown.
    bool shown = (n - 1) % 41 + 1 <= 20;
    EXPECT_EQ(v0, shown ? PRIM + 168 : PRIM + 100) << n;
    EXPECT_EQ(rf_rd16(0x80072238), (u16)(n == 41 ? 0 : n % 41)) << n;
    // The model takes in the first prompt's links alone. The later prompts write to the same
    // addresses and leave the entry pointing at the same page packet, PRIM + 160, so expect_ot
    // still agrees at the end.
    if (n == 1) expect_text(PRIM + 100, 40, 176);
  }
  expect_ot("text");
}

TEST_F(ModeSelDraw, PreviewAdvancesEveryThirdFrameWithBadgesAndSurprise) {
  RfMock &tim = rf_mock(0x80064AAC);
  RfMock &rnd = rf_mock(0x80044D30, {1});
  // Returns the address 28 bytes on, the size of a sprite and its page word, so the packets that
  // follow show whether the routine used the returned address.
  RfMock &surprise = rf_mock(0x8006456C, {}, [](RfMock &m) { zel_mach->cpu.r[2] = m.calls.back().a[1] + 28; });
  RfMock &badge = rf_mock(0x80064798, {}, [](RfMock &m) { zel_mach->cpu.r[2] = m.calls.back().a[1] + 28; });
  // Card 2 (confirmed), then card 3's first piece: an odd card, with
  // pictures and a count of its own, shows the card is the low digit whole.
  const struct {
    u32 sel, card;
  } sels[] = {{0x8002, 2}, {0x13, 3}};
  // Each card has a row of 288 bytes, 72 pointers, in the picture table. The pointers made here
  // name their card and place, so a picture from the wrong row can be told apart.
  for (u32 card : {2u, 3u})
    for (u32 k = 0; k < 4; k++) rf_wr32(0x80071B58 + 288 * card + 4 * k, 0x80180000 + 0x100 * card + k);
  rf_wr16(0x80072218 + 4, 4);
  rf_wr16(0x80072218 + 6, 3);
  // A stored card of 0 makes the first frame a change of card for selection 0x8002. The later
  // switch to 0x13 is a change too, so both runs begin with the first picture.
  rf_wr16(0x80071B50, 0);
  for (const auto &s : sels) {
    std::vector<u32> loads;
    for (int f = 0; f < 14; f++) {
      // An answer of 30 on the sixth frame brings in the extra sprite, which pushes the packets
      // after it 28 bytes along; an answer of 1 doesn't.
      rnd.results = {f == 5 ? 30u : 1u};
      tim.calls.clear();
      surprise.calls.clear();
      badge.calls.clear();
      rf_args({OT, PRIM, s.sel});
      u32 p = PRIM + (f == 5 ? 28 : 0) + 84;
      EXPECT_EQ(rf_call("mode_sel_draw_preview"), p + 28) << f;
      for (const RfCall &c : tim.calls) {
        loads.push_back(c.a[0]);
        EXPECT_EQ((std::vector<u32>{c.a[1], c.a[2], c.a[3], c.stack[0], c.sp}), (std::vector<u32>{0, 0, 0, 0, RF_SP - 48}));
      }
      EXPECT_EQ(surprise.calls.size(), f == 5 ? 1u : 0u);
      ASSERT_EQ(badge.calls.size(), 3u);
      for (u32 b = 0; b < 3; b++)
        EXPECT_EQ((std::vector<u32>{badge.calls[b].a[1], badge.calls[b].a[2], badge.calls[b].a[3]}),
                  (std::vector<u32>{PRIM + (f == 5 ? 28 : 0) + 28 * b, b, s.sel}));
      EXPECT_EQ(ram(p, 20), sprite_bytes(ot.link(1, 15, p, 4), 100, clut_of(768, 457), 128, 0, -28, 20, 80, 80));
      EXPECT_EQ(ram(p + 20, 8), tpage_bytes(ot.link(1, 15, p + 20, 1), 0xE1001000u | (0x27FF & tpage_of(0, 0, 640, 256))));
    }
    // The card changed on the first frame: its first picture, then one every
    // third frame, looping after the card's count (4, then 3).
    const u32 at = 0x80180000 + 0x100 * s.card;
    // Loads fall on frames 0, 3, 6, 9 and 12. With four pictures the fifth load is the first one
    // again and the index ends at 0; with three, the fourth load wraps and the index ends at 1.
    EXPECT_EQ(loads, s.card == 2 ? (std::vector<u32>{at, at + 1, at + 2, at + 3, at})
                                 : (std::vector<u32>{at, at + 1, at + 2, at, at + 1}))
        << s.card;
    EXPECT_EQ(rf_rd16(0x80071B4C), s.card == 2 ? 0u : 1u);
    EXPECT_EQ(rf_rd16(0x80071B48), 2u);
    EXPECT_EQ(rf_rd16(0x80071B50), s.card);
  }
  expect_ot("preview");
}

TEST_F(ModeSelDraw, BadgesAndTheSurpriseSprite) {
  struct Case {
    u32 badge, sel;
    // Badge 0 needs the first flag and badge 1 the second. With both set, badge 0 is expected for
    // card 0 but not 3, badge 1 for cards 0 and 3 but not 1, and badge 2 not at all. The card is
    // the low digit, so 0x10 counts as card 0.
    u16 first, second;  // the extra choices available
    bool drawn;
  } cases[] = {{0, 0, 1, 1, true},  {0, 0x13, 1, 1, false}, {1, 0x10, 1, 1, true}, {1, 3, 1, 1, true},
               {1, 1, 1, 1, false}, {2, 0, 1, 1, false},    {0x10000, 0, 1, 1, true},
               {1, 0, 1, 0, false}, {1, 3, 1, 0, false},    {2, 0, 0, 0, false}};
  for (const Case &c : cases) {
    rf_wr16(0x80057446, c.first);
    rf_wr16(0x80057444, c.second);
    rf_args({OT, PRIM, c.badge, c.sel});
    u32 v0 = rf_call("mode_sel_draw_badge");
    EXPECT_EQ(v0, c.drawn ? PRIM + 28 : PRIM) << c.badge << " " << c.sel << " " << c.first << c.second;
    if (!c.drawn) continue;
    // The badge number is read as 16 bits, so 0x10000 draws as badge 0. Badge 1 takes the strip at
    // v 96 + 24 = 120 and is placed at y 34 + 17 = 51.
    u32 b = c.badge & 0xFFFF;
    EXPECT_EQ(ram(PRIM, 20), sprite_bytes(ot.link(1, 15, PRIM, 4), 102, clut_of(800, 459), 80, (u8)(96 + 24 * b), -28,
                                          (s16)(34 + 17 * b), 80, 24));
    EXPECT_EQ(ram(PRIM + 20, 8), tpage_bytes(ot.link(1, 15, PRIM + 20, 1), 0xE1001000u | (0x27FF & tpage_of(0, 0, 704, 256))));
  }
  rf_wr16(0x80057446, 0);
  rf_wr16(0x80057444, 1);
  rf_args({OT, PRIM, 0, 0});
  EXPECT_EQ(rf_call("mode_sel_draw_badge"), PRIM);
  ASSERT_FALSE(rf_calls.empty());
  for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 128) << std::hex << k.addr;

  RfMock &tim = rf_mock(0x80064AAC);
  rf_mock(0x80044D30, {7});
  // This is row 5 of the picture table, 0x80071B58 + 288 * 5, which the set-up test fills with
  // three pictures. The mocked answer 7 leaves 1 when divided by 3, hence the second pointer in
  // the expected load.
  for (u32 k = 0; k < 3; k++) rf_wr32(0x800720F8 + 4 * k, 0x80180000 + k);
  rf_args({OT, PRIM});
  EXPECT_EQ(rf_call("mode_sel_draw_surprise"), PRIM + 28);
  ASSERT_EQ(tim.calls.size(), 1u);
  const RfCall &t = tim.calls[0];
  EXPECT_EQ((std::vector<u32>{t.a[0], t.a[1], t.a[2], t.a[3], t.stack[0]}),
            (std::vector<u32>{0x80180001, 704, 352, 832, 459}));
  // The sprite reads back what was just loaded: the palette at (832, 459), and the image at y 352,
  // which is v 96 in the page that starts at y 256.
  EXPECT_EQ(ram(PRIM, 20), sprite_bytes(ot.link(1, 15, PRIM, 4), 102, clut_of(832, 459), 0, 96, -28, 20, 80, 80));
  EXPECT_EQ(ram(PRIM + 20, 8), tpage_bytes(ot.link(1, 15, PRIM + 20, 1), 0xE1001000u | (0x27FF & tpage_of(0, 0, 704, 256))));
  expect_ot("badges");
}

TEST_F(ModeSelDraw, ImageFilesUploadPaletteAndImage) {
  constexpr u32 FILE = 0x80180000;
  std::vector<std::vector<u16>> rects;
  std::vector<u32> data;
  // The rectangle is copied during the call, so it doesn't matter if the routine reuses that
  // memory for the next upload. Pixel addresses are kept as offsets into the file.
  rf_mock(0x80029B7C, {}, [&](RfMock &m) {
    u32 r = m.calls.back().a[0];
    rects.push_back({rf_rd16(r), rf_rd16(r + 2), rf_rd16(r + 4), rf_rd16(r + 6)});
    data.push_back(m.calls.back().a[1] - FILE);
  });
  RfMock &sync = rf_mock(0x800298B8);
  // Builds a file with flags at +4. If bit 8 is set, the palette rectangle is at +12 and its
  // pixels at +20, and the image block follows. q marks the start of the image block, whose
  // rectangle is at q + 4 and pixels at q + 12.
  auto file = [&](u32 flags, std::vector<s16> clut, std::vector<s16> img) {
    // Pixels everywhere else, so a block looked for at the wrong place has a size.
    for (u32 i = 0; i < 512; i += 2) rf_wr16(FILE + i, 0x0101);
    rf_wr32(FILE + 4, flags);
    u32 q = FILE + 8;
    if (flags & 8) {
      for (u32 i = 0; i < 4; i++) rf_wr16(FILE + 12 + 2 * i, (u16)clut[i]);
      // The palette's halfwords are counted in whole words: 16 by 1 takes 32 bytes, while 3 by 3
      // is 9 halfwords, cut to 4 words or 16 bytes.
      q = FILE + 20 + (u32)((clut[2] * clut[3]) / 2) * 4;
    }
    for (u32 i = 0; i < 4; i++) rf_wr16(q + 4 + 2 * i, (u16)img[i]);
  };
  struct Case {
    const char *what;
    u32 flags;
    std::vector<s16> clut, img;
    // Two zeros leave a block where the file puts it. If either of the pair is nonzero, both are
    // used: (0, 9) moves the image from (1, 2) to (0, 9), taking the 0 for x as well.
    std::vector<u32> args;  // ix, iy, px, py
    std::vector<std::vector<u16>> rects;
    std::vector<u32> data;
  } cases[] = {
      {"palette and image where the file says", 9, {768, 500, 16, 1}, {640, 0, 32, 64}, {0, 0, 0, 0},
       {{768, 500, 16, 1}, {640, 0, 32, 64}}, {20, 20 + 32 + 12}},
      {"both moved", 8, {768, 500, 16, 1}, {640, 0, 32, 64}, {704, 352, 832, 459},
       {{832, 459, 16, 1}, {704, 352, 32, 64}}, {20, 20 + 32 + 12}},
      {"odd palette size truncates", 8, {0, 0, 3, 3}, {1, 2, 3, 4}, {0, 9, 0, 5}, {{0, 5, 3, 3}, {0, 9, 3, 4}},
       {20, 20 + 16 + 12}},
      {"no palette", 2, {}, {5, 6, 7, 8}, {0, 0, 0, 0}, {{5, 6, 7, 8}}, {8 + 12}},
      {"no palette, the low mode bits set", 3, {}, {5, 6, 7, 8}, {0, 0, 0, 0}, {{5, 6, 7, 8}}, {8 + 12}},
      {"empty image not uploaded", 2, {}, {5, 6, 0, 8}, {0, 0, 0, 0}, {}, {}},
      {"negative height not uploaded; the palette always is", 8, {1, 2, 0, 0}, {5, 6, 7, -1}, {0, 0, 0, 0},
       {{1, 2, 0, 0}}, {20}},
  };
  for (const Case &c : cases) {
    rects.clear();
    data.clear();
    sync.calls.clear();
    file(c.flags, c.clut, c.img);
    rf_args({FILE, c.args[0], c.args[1], c.args[2], c.args[3]});
    rf_call("mode_sel_load_tim");
    EXPECT_EQ(rects, c.rects) << c.what;
    EXPECT_EQ(data, c.data) << c.what;
    // One wait is expected per file, even when nothing was uploaded.
    ASSERT_EQ(sync.calls.size(), 1u) << c.what;
    EXPECT_EQ(sync.calls[0].a[0], 0u);
  }
}

// ---- Menu and set-up -------------------------------------------------------------------------

TEST_F(ModeSelDraw, MenuDrawsCardsPreviewAndTheScrollingCaption) {
  // In call order. The first five run for every selection, the sixth only when there is a caption,
  // and the last is called once per visible letter.
  const u32 parts[] = {0x8005EC04, 0x8005FD68, 0x80060EDC, 0x800612E0, 0x800624B8, 0x80064200, 0x80063E80};
  for (u32 a : parts) rf_mock(a, {}, [](RfMock &m) { zel_mach->cpu.r[2] = m.calls.back().a[1] + 0x100; });
  RfMock &strlen_ = rf_mock(0x80044CF0, {4});
  constexpr u32 TXT = 0x80070700;
  const char cap[] = "A BC";
  for (u32 i = 0; i < 5; i++) rf_wr8(TXT + i, (u8)cap[i]);
  rf_wr32(0x80070260 + 4 * 3, TXT);
  // The stored card differs from the first frame's 3, so the caption starts at 228. The next two
  // frames keep the low digit and move on by 2; 6 and 7 are changes again and reset it although no
  // letters are drawn.
  rf_wr16(0x80070B2C, 1);
  struct Frame {
    u32 sel;
    s16 x_used, x_after;
    bool letters;
  } frames[] = {{0x13, 228, 226, true}, {0x13, 226, 224, true}, {0x8013, 224, 222, true}, {6, 228, 226, false},
                {7, 228, 226, false}};
  for (const Frame &w : frames) {
    rf_calls.clear();
    for (u32 a : parts) rf_mock_at(a).calls.clear();
    rf_args({OT, PRIM, w.sel});
    u32 n_letters = w.letters ? 3 : 0, n_parts = 5 + (w.letters ? 1 : 0);
    EXPECT_EQ(rf_call("mode_sel_draw_menu"), PRIM + 0x100 * (n_parts + n_letters)) << std::hex << w.sel;
    std::vector<u32> order;
    for (const RfCall &c : rf_calls) order.push_back(c.addr);
    std::vector<u32> want;
    if (w.letters) want.push_back(0x80044CF0);
    for (u32 i = 0; i < n_parts; i++) want.push_back(parts[i]);
    for (u32 i = 0; i < n_letters; i++) want.push_back(0x80063E80);
    EXPECT_EQ(order, want) << std::hex << w.sel;
    // The parts receive the selection sign-extended from 16 bits, so 0x8013 arrives as 0xFFFF8013.
    u32 sel16 = (u32)(s32)(s16)w.sel;
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(rf_mock_at(parts[i]).calls[0].a[2], sel16);
    if (w.letters) { EXPECT_EQ(rf_mock_at(parts[5]).calls[0].a[2], sel16); }
    // letter counts from A, while slot is the place in the string. The blank uses up slot 1, so on
    // the first frame the letters stand at 228, 276 and 300.
    const u32 letter[3] = {0, 1, 2}, slot[3] = {0, 2, 3};
    for (u32 i = 0; i < n_letters; i++) {
      const RfCall &c = rf_mock_at(0x80063E80).calls[i];
      // The moving position is the fifth argument, which the letter test shows to be y before the
      // rotation; x stays at -8. The last argument is the rotation vector in the menu's own frame.
      EXPECT_EQ((std::vector<u32>{c.a[2], c.a[3], c.stack[0], c.stack[1]}),
                (std::vector<u32>{letter[i], (u32)-8, (u32)(w.x_used + 24 * (s32)slot[i]), RF_SP - 88 + 48}));
    }
    EXPECT_EQ(ram(RF_SP - 88 + 48, 6), (std::vector<u8>{0, 0, 0, 0, 0xA4, 0xFE})) << "rotation (0, 0, -348)";
    EXPECT_EQ((s16)rf_rd16(0x80071B08), w.x_after);
    EXPECT_EQ(rf_rd16(0x80070B2C), w.sel & 0xF);
  }
  EXPECT_EQ(strlen_.calls.size(), 3u);
  // The caption restarts once its last letter has passed: x - 2 below
  // 170 - 24 x 4.
  rf_wr16(0x80070B2C, 3);
  // From 77 the position becomes 75, which is kept. The next call reaches 73, below the limit of
  // 170 - 96 = 74, and goes back to 228.
  rf_wr16(0x80071B08, 77);
  rf_args({OT, PRIM, 3});
  rf_call("mode_sel_draw_menu");
  EXPECT_EQ(rf_rd16(0x80071B08), 75u);
  rf_args({OT, PRIM, 3});
  rf_call("mode_sel_draw_menu");
  EXPECT_EQ(rf_rd16(0x80071B08), 228u);
  rf_wr16(0x80071B08, 76);
  rf_args({OT, PRIM, 3});
  rf_call("mode_sel_draw_menu");
  EXPECT_EQ(rf_rd16(0x80071B08), 74u) << "74 itself is not below 74";
}

TEST_F(ModeSelDraw, PanelsChainTheirParts) {
  const u32 parts[] = {0x80063668, 0x80063A34, 0x80062AEC, 0x800630A8};
  for (u32 a : parts) rf_mock(a, {}, [](RfMock &m) { zel_mach->cpu.r[2] = m.calls.back().a[1] + 40; });
  rf_args({OT, PRIM, 0x8005, 0x80090000});
  EXPECT_EQ(rf_call("mode_sel_draw_panels"), PRIM + 160);
  ASSERT_EQ(rf_calls.size(), 4u);
  for (u32 i = 0; i < 4; i++) {
    const RfCall &c = rf_calls[i];
    EXPECT_EQ(c.addr, parts[i]);
    EXPECT_EQ(c.sp, RF_SP - 32);
    // The first part takes the offset's address in a2 where the other three take the selection.
    // Here 0x8005 is passed on as it came, without the sign extension seen in the menu.
    EXPECT_EQ((std::vector<u32>{c.a[0], c.a[1], c.a[2], c.a[3]}),
              (std::vector<u32>{OT, PRIM + 40 * i, i == 0 ? 0x80090000u : 0x8005u, 0x80090000u}));
  }
}

TEST_F(ModeSelDraw, SetUpBuildsTablesViewLightsAndClearsThePads) {
  // Four blocks in the order asked for: two tag arrays of 64 bytes, 16 entries each, then two
  // packet areas of 24000.
  RfMock &heap = rf_mock(0x8001F270, {0x80140000, 0x80140040, 0x80150000, 0x80160000});
  rf_mock_at(G_ACTIVE).results = {1};
  std::vector<u32> view, lights[3];
  // The view is copied while the call runs, since it lives in the routine's stack frame and may be
  // gone afterwards.
  RfMock &refview = rf_mock(0x8002F830, {}, [&](RfMock &m) {
    for (u32 i = 0; i < 8; i++) view.push_back(rf_rd32(m.calls.back().a[0] + 4 * i));
  });
  RfMock &flat = rf_mock(0x8002EF40, {}, [&](RfMock &m) {
    const RfCall &c = m.calls.back();
    // Filed under the light number in a0, so the checks below don't depend on the order in which
    // the lights are set.
    for (u32 i = 0; i < 4; i++) lights[c.a[0]].push_back(rf_rd32(c.a[1] + 4 * i));
  });
  const u32 others[] = {0x800127C0, 0x8002EF10, 0x8002F77C, 0x8002F820, 0x8002F504, 0x8002F710};
  for (u32 a : others) rf_mock(a);
  for (u32 i = 0; i < 12; i++) rf_wr8(0x80071AEC + i, 0xCC);
  for (u32 i = 0; i < 16; i++) rf_wr8(0x800832BA + i, 0xCC);
  rf_wr16(0x80071AE0, 0xCCCC);  // the end-of-frame flag
  for (u32 i = 16; i < 32; i++) rf_wr8(RF_SP - 112 + i, 0xCC);  // the first light: every byte written but +31
  rf_wr32(RF_SP - 112 + 32, 0x11111111);  // the second and third lights are the frame's
  for (u32 i = 0; i < 40; i++) rf_wr8(OT + i, 0xCC);  // both headers: their zero words written
  for (u32 i = 0; i < 32; i++) rf_wr8(RF_SP - 112 + 64 + i, 0xCC);  // the view, every word written
  rf_args({OT});
  rf_call("mode_sel_init_graphics");
  std::vector<u32> order;
  for (const RfCall &c : rf_calls) order.push_back(c.addr);
  EXPECT_EQ(order, (std::vector<u32>{0x800127C0, 0x8002EF10, 0x8002F830, 0x8001F270, 0x8001F270, G_ACTIVE, 0x8002F77C,
                                     0x8001F270, 0x8001F270, 0x8002F820, 0x8002F504, 0x8002EF40, 0x8002EF40, 0x8002EF40,
                                     0x8002F710}));
  // Every call's arguments, from the 112-byte frame.
  const u32 F = RF_SP - 112;
  // The list for each call holds just the arguments worth checking, and an empty one checks sp
  // alone. With buffer 1 active, the second header at OT + 20 and the second packet area,
  // 0x80160000, are the ones passed on.
  const std::vector<std::vector<u32>> args = {{320, 256}, {512}, {F + 64}, {64}, {64}, {}, {0, 0, OT + 20}, {24000},
                                              {24000}, {0x80160000}, {0}, {0, F + 16}, {1, F + 32}, {2, F + 48},
                                              {2048, 2048, 2048}};
  ASSERT_EQ(rf_calls.size(), args.size());
  for (size_t i = 0; i < args.size(); i++) {
    EXPECT_EQ(rf_calls[i].sp, F) << "call " << i;
    for (size_t k = 0; k < args[i].size(); k++) EXPECT_EQ(rf_calls[i].a[k], args[i][k]) << "call " << i << " a" << k;
  }
  EXPECT_EQ(rf_calls[0].a[0], 320u);
  EXPECT_EQ(rf_calls[0].a[1], 256u);
  EXPECT_EQ(rf_calls[1].a[0], 512u);
  EXPECT_EQ(view, (std::vector<u32>{0, 0, (u32)-1000, 0, 0, 0, 0, 0}));
  EXPECT_EQ(refview.calls[0].a[0], RF_SP - 112 + 64);
  for (u32 i = 0; i < 4; i++) EXPECT_EQ(heap.calls[i].a[0], i < 2 ? 64u : 24000u);
  EXPECT_EQ(ram(OT, 40), ([] {
              std::vector<u8> v(40);
              // Besides its array's address each header holds that address plus 60, which is the
              // last of the 16 entries.
              put32(v, 0, 4), put32(v, 4, 0x80140000), put32(v, 8, 0), put32(v, 12, 0), put32(v, 16, 0x80140000 + 60);
              put32(v, 20, 4), put32(v, 24, 0x80140040), put32(v, 28, 0), put32(v, 32, 0), put32(v, 36, 0x80140040 + 60);
              return v;
            })());
  EXPECT_EQ(rf_calls[6].a[2], OT + 20);
  EXPECT_EQ(rf_calls[9].a[0], 0x80160000u) << "the active buffer's packet area";
  EXPECT_EQ(rf_rd32(0x80071AD0), 0x80140000u);
  EXPECT_EQ(rf_rd32(0x80071AD4), 0x80140040u);
  EXPECT_EQ(rf_rd32(0x80071AD8), 0x80150000u);
  EXPECT_EQ(rf_rd32(0x80071ADC), 0x80160000u);
  EXPECT_EQ(rf_rd16(0x80071AFC), 2u);
  EXPECT_EQ(rf_rd16(0x80071AE0), 0u) << "no frame hook";
  EXPECT_EQ(lights[0], (std::vector<u32>{0, 0, 1, 0xCC7F7F7F}));
  EXPECT_EQ(lights[1][0], 0x11111111u);
  EXPECT_EQ(flat.calls[2].a[1], RF_SP - 112 + 48);
  const RfCall &amb = rf_calls[14];
  EXPECT_EQ((std::vector<u32>{amb.a[0], amb.a[1], amb.a[2]}), (std::vector<u32>{2048, 2048, 2048}));
  std::vector<u8> pads = ram(0x80071AEC, 12);
  EXPECT_EQ(pads, (std::vector<u8>{0, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC, 0, 0, 0, 0})) << "pressed and the last held cleared";
  EXPECT_EQ(rf_rd32(0x80071AF8), 0u);
  std::vector<u8> halves = ram(0x800832BA, 16);
  // Fourteen bytes are cleared and the two after them left alone. The last halfword cleared is
  // MENU_DIM, at 0x800832BA + 12, so drawing starts undimmed.
  EXPECT_EQ(halves, (std::vector<u8>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xCC, 0xCC}));
}

TEST_F(ModeSelDraw, PreviewTableFromThePack) {
  constexpr u32 PACK = 0x80180000;
  // The pack begins with word offsets into itself. Steps of 3 make them all different, so a
  // pointer shows which word it came from: word 28 holds 1084 and becomes PACK + 4336.
  for (u32 k = 0; k < 220; k++) rf_wr32(PACK + 4 * k, 1000 + 3 * k);
  RfMock &tim = rf_mock(0x80064AAC);
  for (u32 i = 0; i < 6 * 72; i++) rf_wr32(0x80071B58 + 4 * i, 0xEEEEEEEE);
  rf_args({PACK});
  rf_call("mode_sel_preview_init");
  // The ranges follow each other without gaps from word 1 to word 214, but the pack has the fourth
  // row's 35 before the third row's 72. The longest count, 72, is the full width of a row; in
  // shorter rows the rest must keep its 0xEEEEEEEE.
  const u32 first[6] = {1, 28, 90, 55, 162, 212}, count[6] = {27, 27, 72, 35, 50, 3};
  for (u32 i = 0; i < 6; i++) {
    for (u32 k = 0; k < 72; k++)
      EXPECT_EQ(rf_rd32(0x80071B58 + 288 * i + 4 * k), k < count[i] ? PACK + 4 * (1000 + 3 * (first[i] + k)) : 0xEEEEEEEEu)
          << i << " " << k;
    EXPECT_EQ(rf_rd16(0x80072218 + 2 * i), count[i]);
  }
  // One picture is loaded at once: word 1 of the pack, the first of row 0.
  ASSERT_EQ(tim.calls.size(), 1u);
  const RfCall &t = tim.calls[0];
  EXPECT_EQ((std::vector<u32>{t.a[0], t.a[1], t.a[2], t.a[3], t.stack[0]}),
            (std::vector<u32>{PACK + 4 * (1000 + 3), 0, 0, 0, 0}));
}

}  // namespace
