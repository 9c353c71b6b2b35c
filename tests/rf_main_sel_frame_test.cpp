// The menu's frame: display set-up, pads with their repeat, the grid
// cursor, the screen's layers, TIM uploads, the end of frame with the cable
// exchange, and the background's whole quads.
#include "main_sel_fixture.h"

namespace {

using namespace mseltest;

constexpr u32 MODE = 0x80057420, COURSE = 0x8005741C, LINK_STATE = 0x8005AE9C;
constexpr u32 READ_PADS = 0x8001B51C, LOAD_IMAGE = 0x80029B7C, DRAW_SYNC = 0x800298B8;
// These three words each hold both pads, pad 1 in the low half and pad 2 in the high half. The six
// halfwords from HELD1 to NEW2 are adjacent and hold the same data split by pad. REP2 itself is
// pad 1's repeat, and pad 2's is the halfword after it.
constexpr u32 PAD_COUNT = 0x8007B200, PAD_NEW = 0x8007B204, PAD_REP = 0x8007B208, PAD_PREV = 0x8007B20C;
constexpr u32 HELD1 = 0x8007D17E, HELD2 = 0x8007D180, REP2 = 0x8007D182, NEW1 = 0x8007D186, NEW2 = 0x8007D188;
constexpr u32 CONFIRM_PLAYER = 0x8007B214;

class MselFrame : public MselFixture {};

TEST_F(MselFrame, PadsRepeatAfterNineUnchangedReads) {
  u32 a = 0, b = 0;
  rf_mock(READ_PADS, {}, [&](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[4] == 0 ? a : b; });
  auto read = [&](u32 pa, u32 pb) {
    a = pa, b = pb;
    u32 v0 = rf_call("main_sel_pad_read");
    return std::pair<u32, u32>{v0, zel_mach->cpu.r[3]};
  };
  // Cross held on pad 1, up held on pad 2.
  const u32 s = 0x40 | 0x1000u << 16;
  for (int k = 1; k <= 12; k++) {
    auto [v0, v1] = read(0x40, 0x1000);
    // Read 1 differs from the released state, so new and repeat are both s and the count is 0.
    // Reads 2 to 10 bring the count from 1 to 9 without a repeat. Reads 11 and 12 find it at 9,
    // where it stays, and report s again while new remains 0.
    const u32 n = k == 1 ? s : 0, rep = k == 1 || k >= 11 ? s : 0;
    EXPECT_EQ(rf_rd32(PAD_NEW), n) << k;
    EXPECT_EQ(rf_rd32(PAD_REP), rep) << k;
    EXPECT_EQ(rf_rd16(PAD_COUNT), (u16)(k == 1 ? 0 : k - 1 > 9 ? 9 : k - 1)) << k;
    EXPECT_EQ(rf_rd32(PAD_PREV), s) << k;
    EXPECT_EQ(rf_rd16(HELD1), 0x40u) << k;
    EXPECT_EQ(rf_rd16(HELD2), 0x1000u) << k;
    EXPECT_EQ(rf_rd16(REP2), (u16)rep) << k;
    EXPECT_EQ(rf_rd16(REP2 + 2), (u16)(rep >> 16)) << k;
    EXPECT_EQ(rf_rd16(NEW1), (u16)n) << k;
    EXPECT_EQ(rf_rd16(NEW2), (u16)(n >> 16)) << k;
    EXPECT_EQ(v0, n >> 16) << k;
    EXPECT_EQ(v1, rep >> 16) << k;
  }
  // A change while the count is 9 reports every held button once more.
  auto [v0, v1] = read(0x40 | 0x20, 0x1000);
  // Pad 1 goes from 0x40 to 0x60, so the one new button is 0x20, and the count starts over. Pad 2
  // has nothing new, hence v0 is 0 although v1 still carries its held 0x1000.
  EXPECT_EQ(rf_rd32(PAD_NEW), 0x20u);
  EXPECT_EQ(rf_rd32(PAD_REP), s | 0x20);
  EXPECT_EQ(rf_rd16(PAD_COUNT), 0u);
  EXPECT_EQ(v0, 0u);
  EXPECT_EQ(v1, 0x1000u);
  // A bad pad 1 reads as no buttons; a bad pad 2 adds nothing.
  read(0xFFFF0000u, 0x2000);
  // The invalid word has ones in its upper half. Merged unchecked, pad 1's reading would spill
  // into pad 2's half; PAD_PREV must hold pad 2's 0x2000 alone.
  EXPECT_EQ(rf_rd32(PAD_PREV), 0x20000000u);
  EXPECT_EQ(rf_rd16(HELD1), 0u);
  read(0x80, 0xFFFF0000u);
  EXPECT_EQ(rf_rd32(PAD_PREV), 0x80u);
  EXPECT_EQ(rf_rd16(HELD2), 0u);
  // Pad 1 then pad 2, both (port, 0), from the caller's sp: no frame.
  for (size_t i = 0; i < rf_mock_at(READ_PADS).calls.size(); i++) {
    const RfCall &c = rf_mock_at(READ_PADS).calls[i];
    EXPECT_EQ((std::vector<u32>{c.a[0], c.a[1], c.sp}), (std::vector<u32>{(u32)(i % 2), 0u, RF_SP})) << "read " << i;
  }
  // With stores dropped v1 is the repeat held in memory.
  rf_wr32(PAD_REP, 0x55550000u);
  // Bit 16 of the R3000's status register isolates the cache, which keeps stores from memory. v0
  // still gives the freshly computed 0x10, but v1 gives the 0x5555 planted in PAD_REP's upper
  // half, because the routine loads that word back instead of keeping its own result.
  zel_mach->cpu.cop0[12] |= 0x10000;
  auto [w0, w1] = read(0x10, 0x10);
  zel_mach->cpu.cop0[12] &= ~0x10000u;
  EXPECT_EQ(w0, 0x10u);
  EXPECT_EQ(w1, 0x5555u);
}

// One row per situation: moves between positions 0 to 5, the buttons that confirm or go back, the
// R1 lock and the two-way prompt. Position 1 is open in the rows with modes 2, 3 and 4. With modes
// 0, 1 and 5 a move towards it stays put or lands elsewhere.
TEST_F(MselFrame, CursorTable) {
  struct Case {
    const char *what;
    s32 mode, c;
    // The prompt's mark: 0 for no prompt, 1 for the first answer, 2 for the second. While it is
    // set, left and right move the mark instead of the cursor and start is ignored, but in the
    // mode 4 row it has no effect.
    s16 q;
    u16 new1, new2, held1, held2;
    // The low bits are the resulting position. A confirmation sets bit 15 and the halfword comes
    // back sign-extended, so position 2 gives 0xFFFF8002. Circle or triangle adds 0x4000, so
    // position 3 gives 0x4003. Start confirms position 4 even with the cursor on 2.
    u32 want;
    std::vector<u32> snd;
    // confirm is the pad that pressed cross, 0 or 1, recorded in the mode 3 rows at positions 0
    // and 3; if both press, pad 1 is taken. The 9 elsewhere is the seed written before the call,
    // which must survive.
    s16 q_after, confirm;
  } cases[] = {
      {"right at 0, position 1 closed", 0, 0, 0, 0x2000, 0, 0, 0, 0, {}, 0, 9},
      {"up at 0", 0, 0, 0, 0x1000, 0, 0, 0, 4, {}, 0, 9},
      {"down at 0", 0, 0, 0, 0x4000, 0, 0, 0, 2, {}, 0, 9},
      {"up at 3", 0, 3, 0, 0x1000, 0, 0, 0, 5, {}, 0, 9},
      {"down at 5", 0, 5, 0, 0x4000, 0, 0, 0, 3, {}, 0, 9},
      {"down at 4", 0, 4, 0, 0x4000, 0, 0, 0, 0, {}, 0, 9},
      {"down at 3", 0, 3, 0, 0x4000, 0, 0, 0, 5, {}, 0, 9},
      {"up at 2", 0, 2, 0, 0x1000, 0, 0, 0, 0, {}, 0, 9},
      {"up at 1", 2, 1, 0, 0x1000, 0, 0, 0, 5, {}, 0, 9},
      {"up at 3, mode 1: position 1 closed", 1, 3, 0, 0x1000, 0, 0, 0, 5, {}, 0, 9},
      {"right at 0, mode 5: position 1 closed", 5, 0, 0, 0x2000, 0, 0, 0, 0, {}, 0, 9},
      {"left at 1", 0, 1, 0, 0x8000, 0, 0, 0, 0, {}, 0, 9},
      {"right at 2", 1, 2, 0, 0x2000, 0, 0, 0, 3, {}, 0, 9},
      {"down at 5, mode 2", 2, 5, 0, 0x4000, 0, 0, 0, 1, {}, 0, 9},
      {"right at 0, mode 4", 4, 0, 0, 0x2000, 0, 0, 0, 1, {}, 0, 9},
      {"pad 2 ignored in mode 2", 2, 0, 0, 0, 0x2000, 0, 0, 0, {}, 0, 9},
      {"pad 2 in mode 3", 3, 0, 0, 0, 0x2000, 0, 0, 1, {}, 0, 9},
      {"pad 2 ignored in mode 4", 4, 0, 0, 0, 0x2000, 0, 0, 0, {}, 0, 9},
      {"R1 on pad 2 ignored in mode 4", 4, 2, 0, 0x1000, 0, 0, 0x08, 0, {}, 0, 9},
      {"R1 held stops moves", 0, 2, 0, 0x1000, 0, 0x08, 0, 2, {}, 0, 9},
      {"R1 on pad 2 in mode 3", 3, 2, 0, 0x1000, 0, 0, 0x08, 2, {}, 0, 9},
      {"start confirms position 4", 0, 2, 0, 0x800 | 0x1000, 0, 0x08, 0, 0xFFFF8004u, {}, 0, 9},
      {"circle before start", 2, 2, 0, 0x820, 0, 0, 0, 0x4002, {5}, 0, 9},
      {"triangle in mode 0 is silent", 0, 3, 0, 0x10, 0, 0, 0, 0x4003, {}, 0, 9},
      {"cross confirms silently", 0, 2, 0, 0x40, 0, 0, 0, 0xFFFF8002u, {}, 0, 9},
      {"cross on pad 2 at 3, mode 3", 3, 3, 0, 0, 0x40, 0, 0, 0xFFFF8003u, {4}, 0, 1},
      {"cross on pad 1 at 0, mode 3", 3, 0, 0, 0x40, 0x40, 0, 0, 0xFFFF8000u, {4}, 0, 0},
      {"cross at 2, mode 3", 3, 2, 0, 0x40, 0, 0, 0, 0xFFFF8002u, {}, 0, 9},
      {"nothing", 0, 5, 0, 0, 0, 0, 0, 5, {}, 0, 9},
      {"prompt: cross", 0, 4, 1, 0x40 | 0x800, 0, 0, 0, 0xFFFF8004u, {4}, 1, 9},
      {"prompt: circle", 0, 4, 2, 0x20, 0, 0, 0, 0x4004, {5}, 2, 9},
      {"prompt: left marks the second", 0, 4, 1, 0x8000, 0, 0, 0, 4, {0}, 2, 9},
      {"prompt: left at the second", 0, 4, 2, 0x8000, 0, 0, 0, 4, {}, 2, 9},
      {"prompt: right marks the first", 0, 4, 2, 0x2000, 0, 0, 0, 4, {0}, 1, 9},
      {"prompt: right at the first", 0, 4, 1, 0x2000, 0, 0, 0, 4, {}, 1, 9},
      {"prompt: start ignored", 0, 0x14, 1, 0x800, 0, 0, 0, 4, {}, 1, 9},
      {"prompt not in mode 4", 4, 4, 1, 0x2000, 0, 0, 0, 5, {}, 1, 9},
  };
  constexpr u32 Q = 0x80100900u;
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(Q, (u16)k.q);
    rf_wr16(NEW1, k.new1);
    rf_wr16(NEW2, k.new2);
    // Both held words get extra bits that are not R1, start on pad 2 among them. The moving rows
    // must still move, so R1's bit has to be tested by itself and a held button must not pass for
    // a fresh press.
    rf_wr16(HELD1, k.held1 | 0x1100);
    rf_wr16(HELD2, k.held2 | 0x0800);
    rf_wr16(CONFIRM_PLAYER, 9);
    rf_args({(u32)k.c, Q});
    EXPECT_EQ(rf_call("main_sel_menu_cursor"), k.want) << k.what;
    EXPECT_EQ(sounds(), k.snd) << k.what;
    EXPECT_EQ((s16)rf_rd16(Q), k.q_after) << k.what;
    EXPECT_EQ((s16)rf_rd16(CONFIRM_PLAYER), k.confirm) << k.what;
    TearDown();
  }
}

// States 6, 7, 8 and 9 each belong to one layer, which gets the state itself, flag bits included,
// while the other three get 11. 0, 0x3005 and 13 go to all four alike. 12 draws the background
// alone with its light off, and 14 and 0xFF draw nothing.
TEST_F(MselFrame, ScreenCodesGiveEachLayerItsCode) {
  constexpr u32 BG = 0x8005EEA8, CHOICE = 0x80071BE8, RIDER = 0x8005FC24, COURSE_L = 0x80064E98, BOARD = 0x80069C00;
  struct Case {
    u32 s;
    std::vector<u32> codes;  // bg light, choice, rider, course, board
  } cases[] = {
      {0, {1, 0, 0, 0, 0}},        {0x3005, {1, 0x3005, 0x3005, 0x3005, 0x3005}},
      {6, {1, 11, 6, 11, 11}},     {0x1007, {1, 11, 11, 0x1007, 11}},
      {8, {1, 11, 11, 11, 8}},     {9, {1, 9, 11, 11, 11}},
      {13, {1, 13, 13, 13, 13}},   {12, {0}},
      {14, {}},                    {0xFF, {}},
  };
  for (const Case &k : cases) {
    SetUp();
    // Each mocked layer returns its packet pointer moved on by 0x100. Layer i must therefore
    // receive PK + 0x100 * i, which proves that it starts where the layer before it ended.
    for (u32 a : {BG, CHOICE, RIDER, COURSE_L, BOARD}) rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 0x100; });
    rf_args({OT, PK, k.s | 0xFFFF0000u});
    EXPECT_EQ(rf_call("main_sel_draw_screen"), PK + 0x100 * (u32)k.codes.size()) << k.s;
    ASSERT_EQ(rf_calls.size(), k.codes.size()) << k.s;
    const u32 order_[5] = {BG, CHOICE, RIDER, COURSE_L, BOARD};
    for (size_t i = 0; i < k.codes.size(); i++) {
      EXPECT_EQ(rf_calls[i].addr, order_[i]) << k.s;
      EXPECT_EQ(rf_calls[i].a[0], OT);
      EXPECT_EQ(rf_calls[i].a[1], PK + 0x100 * (u32)i);
      EXPECT_EQ(rf_calls[i].a[2], i ? (u32)(s32)(s16)k.codes[i] : k.codes[i]) << k.s << " layer " << i;
    }
    TearDown();
  }
}

TEST_F(MselFrame, TimUploads) {
  constexpr u32 TIM = 0x80150000u;
  struct Case {
    const char *what;
    u32 flags;
    s16 clut[4], pix[4];
    std::vector<std::array<s16, 5>> loads;  // rect and source offset from the TIM
  } cases[] = {
      {"4-bit with a CLUT", 8, {960, 455, 16, 1}, {320, 0, 16, 32}, {{960, 455, 16, 1, 20}, {320, 0, 16, 32, 20 + 32 + 12}}},
      {"odd CLUT size rounds down", 9, {0, 480, 3, 3}, {0, 0, 4, 4}, {{0, 480, 3, 3, 20}, {0, 0, 4, 4, 20 + 16 + 12}}},
      {"16-bit without a CLUT", 2, {}, {512, 0, 64, 64}, {{512, 0, 64, 64, 8 + 12}}},
      {"no CLUT, zero height", 0, {}, {512, 0, 64, 0}, {}},
      // Only bit 3 says a CLUT is present: mode bits alone do not.
      {"8-bit mode bit, no CLUT", 1, {}, {256, 0, 32, 16}, {{256, 0, 32, 16, 8 + 12}}},
      {"no CLUT, zero width", 0, {}, {512, 0, 0, 64}, {}},
      {"one word of one line", 2, {}, {512, 0, 1, 1}, {{512, 0, 1, 1, 8 + 12}}},
  };
  for (const Case &k : cases) {
    SetUp();
    std::vector<std::array<s16, 4>> rects;
    // Both uploads build their rectangle at the same stack address, RF_SP - 16. It has to be
    // copied while the call is running, because the second rectangle overwrites the first.
    rf_mock(LOAD_IMAGE, {}, [&](RfMock &) {
      std::array<s16, 4> r;
      for (u32 i = 0; i < 4; i++) r[i] = (s16)rf_rd16(zel_mach->cpu.r[4] + 2 * i);
      rects.push_back(r);
    });
    rf_mock(DRAW_SYNC);
    // What lies past the image reads as a block of its own: a read past the
    // end shows as one more upload.
    for (u32 i = 0; i < 4096; i++) rf_wr8(TIM + i, 1);
    // The order of these writes matters: they go over the fill, and without a CLUT the image block
    // starts at TIM + 8, so the image rectangle must land on TIM + 12 after the CLUT's zeros.
    rf_wr32(TIM + 4, k.flags);
    for (u32 i = 0; i < 4; i++) rf_wr16(TIM + 12 + 2 * i, (u16)k.clut[i]);
    // Start of the image block. CLUT entries are two bytes each but are counted in whole words, so
    // an odd one is dropped: 3 by 3 gives 9 / 2 = 4 words, 16 bytes, which puts the block at 36
    // and its pixels 12 bytes further on, at 48.
    const u32 b = k.flags & 8 ? TIM + 20 + 2 * (u32)(k.clut[2] * k.clut[3] / 2) * 2 : TIM + 8;
    for (u32 i = 0; i < 4; i++) rf_wr16(b + 4 + 2 * i, (u16)k.pix[i]);
    rf_args({TIM});
    rf_call("main_sel_load_tim");
    ASSERT_EQ(rects.size(), k.loads.size()) << k.what;
    const auto &loads = rf_mock_at(LOAD_IMAGE).calls;
    for (size_t i = 0; i < k.loads.size(); i++) {
      for (u32 j = 0; j < 4; j++) EXPECT_EQ(rects[i][j], k.loads[i][j]) << k.what << " load " << i;
      EXPECT_EQ(loads[i].a[0], RF_SP - 32 + 16) << k.what;
      EXPECT_EQ(loads[i].a[1], TIM + (u32)k.loads[i][4]) << k.what;
    }
    EXPECT_EQ(order().back(), DRAW_SYNC) << k.what;
    EXPECT_EQ(rf_mock_at(DRAW_SYNC).calls.size(), 1u);
    TearDown();
  }
}

// Indexes into rf_calls count from 0 along the sixteen calls listed in the order check. Adding or
// moving a call in the routine shifts those indexes, the argument table and its used counts
// together.
TEST_F(MselFrame, DisplaySetUpInItsOrder) {
  constexpr u32 RES = 0x800127C0, PROJ = 0x8002EF10, VIEW = 0x8002F830, HEAP = 0x8001F270, CLEAR = 0x8002F77C;
  constexpr u32 WORK = 0x8002F820, LMODE = 0x8002F504, FLAT = 0x8002EF40, AMB = 0x8002F710;
  const u32 sp = RF_SP - 112;
  std::vector<u32> view;
  rf_mock(RES);
  rf_mock(PROJ);
  rf_mock(VIEW, {}, [&](RfMock &) {
    for (u32 i = 0; i < 8; i++) view.push_back(rf_rd32(zel_mach->cpu.r[4] + 4 * i));
  });
  rf_mock(HEAP, {0x80180000u, 0x80188000u, 0x80190000u, 0x80197000u});
  for (u32 a : {CLEAR, WORK, LMODE, FLAT, AMB}) rf_mock(a);
  for (u32 a : {PAD_NEW, PAD_PREV, PAD_PREV + 4}) rf_wr32(a, 0xFFFFFFFFu);
  for (u32 a = HELD1; a < NEW2 + 2; a += 2) rf_wr16(a, 0xFFFF);
  rf_wr32(PAD_REP, 0x1234);
  rf_wr16(PAD_COUNT, 5);
  rf_wr16(0x8007B1FC, 0xFFFF);
  // A stale frame: light 0's words and the view all written, lights 1 and 2
  // left as they lie.
  for (u32 i = 16; i < 96; i += 4) rf_wr32(sp + i, 0xA5A5A5A5u);
  rf_args({OT});
  rf_call("main_sel_init_display");
  EXPECT_EQ(order(), (std::vector<u32>{RES, PROJ, VIEW, HEAP, HEAP, ACTIVE, CLEAR, HEAP, HEAP, ACTIVE, WORK, LMODE,
                                       FLAT, FLAT, FLAT, AMB}));
  EXPECT_EQ(rf_calls[0].a[0], 320u);
  EXPECT_EQ(rf_calls[0].a[1], 256u);
  EXPECT_EQ(rf_calls[1].a[0], 512u);
  EXPECT_EQ(rf_calls[2].a[0], sp + 64);
  EXPECT_EQ(view, (std::vector<u32>{0, 0, (u32)-1000, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rf_calls[3].a[0], 0x8000u);
  EXPECT_EQ(rf_calls[7].a[0], 28000u);
  // OT + 20 is the second of two 20-byte table headers, and the 0x80197000 checked below is the
  // second of the two smaller allocations, so the clear and the work area take the same buffer.
  EXPECT_EQ(rf_calls[6].a[2], OT + 20);
  EXPECT_EQ(rf_calls[10].a[0], 0x80197000u);
  // Length 13 means 1 << 13 entries of 4 bytes, which is 0x8000 bytes, the size asked of the heap.
  // The last word points to the last entry, at 0x8000 - 4 = 32764, where the background panel is
  // linked.
  const u32 hdr[2][5] = {{13, 0x80180000u, 0, 0, 0x80180000u + 32764}, {13, 0x80188000u, 0, 0, 0x80188000u + 32764}};
  for (u32 i = 0; i < 2; i++)
    for (u32 j = 0; j < 5; j++) EXPECT_EQ(rf_rd32(OT + 20 * i + 4 * j), hdr[i][j]) << i << " " << j;
  for (u32 l = 0; l < 3; l++) {
    EXPECT_EQ(rf_calls[12 + l].a[0], l);
    EXPECT_EQ(rf_calls[12 + l].a[1], sp + 16 + 16 * l);
  }
  EXPECT_EQ(rf_rd32(sp + 16), 0u);
  EXPECT_EQ(rf_rd32(sp + 24), 1u);
  EXPECT_EQ(rf_rd32(sp + 28) & 0xFFFFFF, 0x7F7F7Fu);
  EXPECT_EQ(rf_calls[15].a[0], 2048u);
  EXPECT_EQ(rf_calls[15].a[2], 2048u);
  EXPECT_EQ(rf_rd32(0x8007B1EC), 0x80180000u);
  EXPECT_EQ(rf_rd32(0x8007B1F8), 0x80197000u);
  EXPECT_EQ(rf_rd16(0x8007D17C), 2u);
  for (u32 a : {PAD_NEW, PAD_PREV, PAD_PREV + 4}) EXPECT_EQ(rf_rd32(a), 0u) << std::hex << a;
  for (u32 a = HELD1; a < NEW2 + 2; a += 2) EXPECT_EQ(rf_rd16(a), 0u) << std::hex << a;
  EXPECT_EQ(rf_rd32(PAD_REP), 0x1234u);
  EXPECT_EQ(rf_rd16(PAD_COUNT), 5u);
  // Every call whole, from the 112-byte frame.
  const std::vector<std::array<u32, 4>> args = {
      {320, 256, 0, 0}, {512, 0, 0, 0}, {sp + 64, 0, 0, 0}, {0x8000, 0, 0, 0}, {0x8000, 0, 0, 0}, {0, 0, 0, 0},
      {0, 0, OT + 20, 0}, {28000, 0, 0, 0}, {28000, 0, 0, 0}, {0, 0, 0, 0}, {0x80197000u, 0, 0, 0}, {0, 0, 0, 0},
      {0, sp + 16, 0, 0}, {1, sp + 32, 0, 0}, {2, sp + 48, 0, 0}, {2048, 2048, 2048, 0}};
  // How many argument registers each call takes. The others hold leftovers and are not compared,
  // so the zeros that pad out args mean nothing.
  const u32 used[16] = {2, 1, 1, 1, 1, 0, 3, 1, 1, 0, 1, 1, 2, 2, 2, 3};
  ASSERT_EQ(rf_calls.size(), args.size());
  for (size_t i = 0; i < args.size(); i++) {
    for (u32 j = 0; j < used[i]; j++) EXPECT_EQ(rf_calls[i].a[j], args[i][j]) << "call " << i << " argument " << j;
    EXPECT_EQ(rf_calls[i].sp, sp) << "call " << i;
  }
  EXPECT_EQ((std::array<u32, 4>{rf_rd32(0x8007B1EC), rf_rd32(0x8007B1F0), rf_rd32(0x8007B1F4), rf_rd32(0x8007B1F8)}),
            (std::array<u32, 4>{0x80180000u, 0x80188000u, 0x80190000u, 0x80197000u}));
  EXPECT_EQ(rf_rd16(0x8007B1FC), 0u) << "no frame hook";
  EXPECT_EQ(rf_rd32(sp + 20), 0u);
  // The colour is stored as three single bytes of 0x7F. The fourth byte keeps 0xA5 from the stale
  // fill, which is why the earlier check masks it off.
  EXPECT_EQ(rf_rd32(sp + 28), 0xA57F7F7Fu);
  for (u32 i = 32; i < 64; i += 4) EXPECT_EQ(rf_rd32(sp + i), 0xA5A5A5A5u) << "lights 1 and 2 at sp+" << i;
}

// The exchange runs in mode 4 unless the status is 255. With the link up, the low half of its
// result becomes the course and the poll's low byte the status: 0xABCD4321 leaves 0x4321, 0x1299
// leaves 0x99. With the link at -1 a reset follows, the course stays and the value becomes 255.
TEST_F(MselFrame, EndOfFrameAndTheCableExchange) {
  constexpr u32 PAD_READ = 0x8005C19C, HOOK = 0x80028414, WAIT = 0x8003BE30, SWAP = 0x8002E574, SORT_CLEAR = 0x8002E0EC;
  constexpr u32 DRAW_OT = 0x8002F758, CLEAR = 0x8002F77C, WORK = 0x8002F820, EXCHANGE = 0x8007A074, POLL = 0x8007A1D8;
  constexpr u32 RESET = 0x8001BFD4;
  struct Case {
    const char *what;
    s32 mode, link;
    u8 status, value;
    s16 hook;
    std::vector<u32> tail;  // calls after the buffers
    s16 course_after;
    u8 status_after, value_after;
  } cases[] = {
      {"one console", 0, 1, 0, 7, 0, {}, -3, 0, 7},
      {"hook", 2, 1, 0, 7, 1, {}, -3, 0, 7},
      {"cable", 4, 1, 0, 7, 0, {EXCHANGE, POLL}, 0x4321, 0x99, 7},
      {"cable ended", 4, 1, 255, 7, 0, {}, -3, 255, 7},
      {"cable failed", 4, -1, 0, 7, 0, {EXCHANGE, RESET}, -3, 0, 255},
  };
  for (const Case &k : cases) {
    SetUp();
    // The index flips during the pad read, so the two ACTIVE calls give 0 and 1. The first selects
    // the table that gets the packet and is drawn; the second, asked after the swap, selects the
    // table to clear and the work area. One index for both would fail.
    buffer = 0;
    RfMock &ex = rf_mock(EXCHANGE, {0xABCD4321u});
    rf_mock(POLL, {0x1299});
    rf_mock(PAD_READ, {}, [this](RfMock &) { buffer = 1; });
    for (u32 a : {HOOK, DRAW_SYNC, WAIT, SWAP, SORT_CLEAR, DRAW_OT, CLEAR, WORK, RESET}) rf_mock(a);
    rf_wr32(MODE, (u32)k.mode);
    rf_wr32(LINK_STATE, (u32)k.link);
    rf_wr8(0x8007B228, k.status);
    rf_wr8(0x8007B224, k.value);
    rf_wr16(0x8007B1FC, (u16)k.hook);
    rf_wr16(COURSE, (u16)-3);
    rf_wr16(0x8007D17C, 2);
    rf_wr32(0x8007B1F8, 0x80197000u);
    // The packet and the table entry get different top bytes and links. Linking touches the low 24
    // bits alone: the packet takes the entry's 0x111111 and keeps its 6, and the entry takes
    // 0x07B218 and keeps its 0xCC.
    rf_wr32(0x8007B218, 0x06FFFFFFu);
    rf_wr32(ORG0 + 56, 0xCC000000u | 0x111111);
    rf_args({OT});
    rf_call("main_sel_end_frame");
    std::vector<u32> want = {ACTIVE, PAD_READ};
    if (k.hook) want.push_back(HOOK);
    for (u32 a : {DRAW_SYNC, WAIT, SWAP, SORT_CLEAR, DRAW_OT, ACTIVE, CLEAR, WORK}) want.push_back(a);
    want.insert(want.end(), k.tail.begin(), k.tail.end());
    EXPECT_EQ(order(), want) << k.what;
    EXPECT_EQ(rf_rd32(0x8007B218), 0x06111111u) << k.what;
    EXPECT_EQ(rf_rd32(ORG0 + 56), 0xCC07B218u) << k.what;
    if (k.hook) {
      EXPECT_EQ(rf_mock_at(HOOK).calls[0].a[0], 0xFFFFFFFFu);
    }
    EXPECT_EQ(rf_mock_at(WAIT).calls[0].a[0], 2u);
    EXPECT_EQ(rf_mock_at(SORT_CLEAR).calls[0].a[3], OT);
    EXPECT_EQ(rf_mock_at(DRAW_OT).calls[0].a[0], OT);
    EXPECT_EQ(rf_mock_at(CLEAR).calls[0].a[2], OT + 20);
    EXPECT_EQ(rf_mock_at(WORK).calls[0].a[0], 0x80197000u);
    EXPECT_EQ(rf_mock_at(DRAW_SYNC).calls[0].sp, RF_SP - 32);
    // Black, undepthed clears and a DrawSync that waits: every argument, each
    // call from the routine's frame.
    const RfCall &sc = rf_mock_at(SORT_CLEAR).calls[0], &cl = rf_mock_at(CLEAR).calls[0];
    EXPECT_EQ((std::array<u32, 4>{sc.a[0], sc.a[1], sc.a[2], sc.a[3]}), (std::array<u32, 4>{0, 0, 0, OT})) << k.what;
    EXPECT_EQ((std::array<u32, 3>{cl.a[0], cl.a[1], cl.a[2]}), (std::array<u32, 3>{0, 0, OT + 20})) << k.what;
    EXPECT_EQ(rf_mock_at(DRAW_SYNC).calls[0].a[0], 0u) << k.what;
    for (const RfCall &c : rf_calls) EXPECT_EQ(c.sp, RF_SP - 32) << k.what << " " << std::hex << c.addr;
    if (!ex.calls.empty()) {
      const RfCall &c = ex.calls[0];
      EXPECT_EQ(c.a[0], k.link == -1 ? 0u : 0xFFFFFFFDu) << k.what;
      EXPECT_EQ(c.a[1], 0x80057408u);
      EXPECT_EQ(c.a[2], 0x80057412u);
      EXPECT_EQ(c.a[3], k.link == -1 ? 255u : 7u) << k.what;
    }
    EXPECT_EQ((s16)rf_rd16(COURSE), k.course_after) << k.what;
    EXPECT_EQ(rf_rd8(0x8007B228), k.status_after) << k.what;
    EXPECT_EQ(rf_rd8(0x8007B224), k.value_after) << k.what;
    TearDown();
  }
}

// ---- Background ----

TEST_F(MselFrame, BackgroundQuads) {
  constexpr u32 BG_PRIM = 0x8007B2FC;
  for (u32 light : {1u, 0u}) {
    SetUp();
    const u8 g = light ? 76 : 50;
    // The panel, behind everything.
    rf_wr32(entry(32764), 0xEE000000u | 0x222222);
    rf_args({OT, PK, light});
    rf_trace_begin();
    EXPECT_EQ(rf_call("main_sel_bg_panel"), PK + 40);
    rf_trace_end();
    // A quad is 40 bytes, a tag and nine words, hence the 9 in the tag's top byte. The tag's low
    // 24 bits take over the 0x222222 that the entry held before the call.
    expect_quad(PK, {0x09222222u, g, g, g, 0x2C, (u16)clut_of(768, 453), (u16)tpage_of(1, 512, 256),
                     uv_rect(0, 0, 128, 64), xy_rect(32, -128, 128, 64)}, "panel");
    EXPECT_EQ(rf_rd32(entry(32764)), 0xEE000000u | (PK & 0xFFFFFF));
    EXPECT_EQ(diff(written(), join(quads(PK, 1), span({{entry(32764), 4}, {BG_PRIM, 4}}))), "");
    EXPECT_EQ(order(), (std::vector<u32>{ACTIVE, GETTPAGE, GETCLUT}));

    // Twenty tiles column by column, each linked in front of the last.
    rf_args({OT, PK + 40, light});
    // Five columns of four 64-pixel tiles cover 320 by 256 from (-160, -128). Tile 9, with i = 2
    // and j = 1, lies at (-32, -64) in the packet at PK + 400. The first tile links to PK, so this
    // call relies on the panel having just been linked into the same entry.
    EXPECT_EQ(rf_call("main_sel_bg_tiles"), PK + 40 + 800);
    for (u32 i = 0; i < 5; i++)
      for (u32 j = 0; j < 4; j++) {
        const u32 at = PK + 40 + 40 * (4 * i + j);
        expect_quad(at, {0x09000000u | ((at - 40) & 0xFFFFFF), g, g, g, 0x2C, (u16)clut_of(800, 455),
                         (u16)tpage_of(0, 448, 256), {192, 192, 255, 192, 192, 255, 255, 255},
                         xy_rect(64 * (s32)i - 160, 64 * (s32)j - 128, 64, 64)}, "tile");
      }
    EXPECT_EQ(rf_rd32(BG_PRIM), PK + 800);

    // The three sprites.
    rf_args({OT, PK, light});
    EXPECT_EQ(rf_call("main_sel_bg_sprites"), PK + 120);
    const u16 cl = (u16)clut_of(768, 449);
    expect_quad(PK, {0x09000000u, g, g, g, 0x2C, cl, (u16)tpage_of(1, 384, 256), uv_rect(0, 0, 128, 96),
                     xy_rect(-160, 40, 128, 96)}, "sprite 0");
    expect_quad(PK + 40, {0x09000000u | (PK & 0xFFFFFF), g, g, g, 0x2C, cl, (u16)tpage_of(1, 384, 256),
                          uv_rect(0, 96, 128, 80), xy_rect(32, 56, 128, 80)}, "sprite 1");
    expect_quad(PK + 80, {0x09000000u | ((PK + 40) & 0xFFFFFF), g, g, g, 0x2C, cl, (u16)tpage_of(1, 320, 0),
                          uv_rect(0, 0, 64, 64), xy_rect(-32, 72, 64, 64)}, "sprite 2");
    EXPECT_EQ(rf_rd32(entry(32756)), (PK + 80) & 0xFFFFFF);
    TearDown();
  }
}

TEST_F(MselFrame, AnimatedStripRowsAndTheBackgroundOrder) {
  constexpr u32 FRAME = 0x8007B300;
  struct Case {
    s16 before, after;
    u32 u, v;
    s16 x;
    u32 clutx;
    u32 light = 7;
  } cases[] = {{11, 0, 0, 64, -140, 784}, {0, 1, 0, 64, -140, 784}, {1, 2, 64, 64, -137, 800},
               {4, 5, 0, 80, -139, 816},  {6, 7, 64, 80, -140, 832}, {8, 9, 0, 96, -138, 848},
               {10, 11, 64, 96, -139, 864}, {40, 0, 0, 64, -140, 784}, {2, 3, 64, 64, -137, 800, 0}};
  // The counter steps first and the picture follows its new value, two counts to a picture. With n
  // = after / 2, the rows fit u = 64 * (n & 1), v = 64 + 16 * (n / 2) and clutx = 784 + 16 * n:
  // going from 8 to 9 gives n = 4, so 0, 96 and 848.
  for (const Case &k : cases) {
    SetUp();
    rf_wr16(FRAME, (u16)k.before);
    rf_args({OT, PK, k.light});
    EXPECT_EQ(rf_call("main_sel_bg_anim"), PK + 40);
    // 11 wraps to 0, but a counter that starts at 40 runs on to 41 and still draws the first
    // picture. That row has 0 in its after column, so the 41 is supplied here.
    EXPECT_EQ((s16)rf_rd16(FRAME), k.after == 0 && k.before == 40 ? 41 : k.after) << k.before;
    const u8 g = k.light ? 76 : 50;
    expect_quad(PK, {0x09000000u, g, g, g, 0x2C, (u16)clut_of(k.clutx, 463), (u16)tpage_of(0, 320, 0),
                     uv_rect(k.u, k.v, 64, 16), xy_rect(k.x, 42, 64, 16)}, "strip");
    EXPECT_EQ(rf_rd32(entry(32744)), PK & 0xFFFFFF);
    TearDown();
  }
  // The whole background: panel, tiles, sprites, strip, one light flag.
  SetUp();
  // Each mocked piece moves the packet pointer on by 8, so the arguments show how the four are
  // chained. The light flag 0x30 must reach them unchanged, not reduced to 1.
  for (u32 a : {0x8005F1A0u, 0x8005EF14u, 0x8005F38Cu, 0x8005F6E4u})
    rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 8; });
  rf_args({OT, PK, 0x30});
  EXPECT_EQ(rf_call("main_sel_draw_bg"), PK + 32);
  ASSERT_EQ(rf_calls.size(), 4u);
  const u32 want[4] = {0x8005F1A0u, 0x8005EF14u, 0x8005F38Cu, 0x8005F6E4u};
  for (u32 i = 0; i < 4; i++) {
    EXPECT_EQ(rf_calls[i].addr, want[i]);
    EXPECT_EQ(rf_calls[i].a[1], PK + 8 * i);
    EXPECT_EQ(rf_calls[i].a[2], 0x30u);
  }
}

TEST_F(MselFrame, FlyingQuadsResetToIdle) {
  // Eight halfwords are seeded but six are reset. The written span of 12 bytes shows that the
  // routine stops before the seventh.
  for (u32 d = 0; d < 8; d++) rf_wr16(0x8007B268 + 2 * d, 3);
  rf_trace_begin();
  rf_call("main_sel_reset_b268");
  rf_trace_end();
  for (u32 d = 0; d < 6; d++) EXPECT_EQ(rf_rd16(0x8007B268 + 2 * d), 10u);
  EXPECT_EQ(diff(written(), span({{0x8007B268, 12}})), "");
}

}  // namespace
