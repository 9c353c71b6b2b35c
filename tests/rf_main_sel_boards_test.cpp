// The boards: the set-up of their polygon records (every record byte the
// converters write), the board choice input, the board layer's calls and the
// model drawer's per-polygon work.
#include "main_sel_fixture.h"

namespace {

using namespace mseltest;

// The two addresses lie 10 bytes apart, one player's block each. choose() writes the rider at +0,
// the board at +2 and the slot at +8, so P1 + 10 is already the second player's rider.
constexpr u32 P1 = 0x80057408, P2 = 0x80057412, MODE = 0x80057420, UNLOCK = 0x80057442, SPECIAL = 0x80057452;
constexpr u32 HELD1 = 0x8007D17E, HELD2 = 0x8007D180, NEW1 = 0x8007D186, NEW2 = 0x8007D188;
constexpr u32 HEAP = 0x8001F270, OPEN = 0x8002C504, NEXT = 0x8002C544, TO_FT4 = 0x80070928, TO_FT3 = 0x80070DF0;
// COUNTS holds 24 halfwords, one per slot, and ends exactly where the 24 pointers of PRIMS begin
// (0x8007CFAC + 48 = 0x8007CFDC).
constexpr u32 SPECIAL_CONVERT = 0x80070FC4, PRIMS = 0x8007CFDC, COUNTS = 0x8007CFAC, MEMO = 0x8007D044;
constexpr u32 SPIN = 0x8007CF98, BARS = 0x8006E940, FRAME = 0x8006ED18, MODEL = 0x8006F31C, ICON = 0x8006FC6C;
constexpr u32 LABEL = 0x8006FF30, TAG = 0x8005CEF8;
constexpr u32 ROT = 0x8002077C, TRANS = 0x8002004C, SET_LS = 0x8002E6D0, SET_LIGHT = 0x8002E700;
constexpr u32 ROTTRANS = 0x8002040C, SET_ROT = 0x800201AC, SET_TRANS = 0x800201DC;
constexpr u32 NCLIP3 = 0x8002063C, NCLIP4 = 0x800206CC;
constexpr u32 BUF = 0x80160000u;  // a converter's record buffer

class MselBoards : public MselFixture {};

// The TMD reader's record of polygon i: texture page, CLUT, (u, v) pairs and
// vertices all from i.
inline void reader_record(u32 at, u32 i) {
  // The high bytes 0x03 and 0x70 tell whose values end up in a record: the triangle converter
  // keeps these two halfwords, while the quad converter replaces them with the slot's own.
  rf_wr16(at + 20, (u16)(0x300 + i));
  rf_wr16(at + 22, (u16)(0x7000 + i));
  // Four corners are filled in even for the triangle converter, which is expected to take the
  // first three.
  for (u32 j = 0; j < 4; j++) {
    rf_wr8(at + 24 + 2 * j, (u8)(40 * j + i));
    rf_wr8(at + 25 + 2 * j, (u8)(30 * j + 2 * i + 1));
    // The sum wraps to a negative 16-bit value: coordinate 0 of corner 1 in polygon 2 is -102,
    // stored as 0xFF9A.
    for (u32 c = 0; c < 3; c++) rf_wr16(at + 32 + 8 * j + 2 * c, (u16)(1000 * c - 100 * j - (s32)i));
    // The fourth halfword of a vertex gets its own pattern because the converters must not copy
    // it; the expected records keep the fill there.
    rf_wr16(at + 38 + 8 * j, 0x5A5A);
  }
}

// The record bytes a converter leaves over a 0xEE fill: what it writes and
// the fill elsewhere.
std::vector<u8> quad_record(u32 i, u32 tpage, u32 clut, u32 du, u32 dv) {
  // A quad record is 112 bytes: two 40-byte packets, one per display buffer, then four 8-byte
  // vertices from offset 80. The colour bytes 4 to 6 of a packet stay at the fill, as the model
  // drawer sets them later.
  std::vector<u8> r(112, 0xEE);
  for (u32 b = 0; b <= 40; b += 40) {
    // A packet is 10 words, so its length byte counts the 9 after the tag; 0x2C is the GPU code of
    // a flat textured quad.
    r[b + 3] = 9, r[b + 7] = 0x2C;
    r[b + 14] = (u8)clut, r[b + 15] = (u8)(clut >> 8), r[b + 22] = (u8)tpage, r[b + 23] = (u8)(tpage >> 8);
    const u32 uv[4] = {12, 20, 28, 36};
    // The texture coordinates move to the slot's tile and wrap as bytes. With du 128 and dv 64,
    // corner 0 of polygon 0 goes from (0, 1) to (128, 65).
    for (u32 j = 0; j < 4; j++) r[b + uv[j]] = (u8)(40 * j + i - du), r[b + uv[j] + 1] = (u8)(30 * j + 2 * i + 1 + dv);
  }
  for (u32 j = 0; j < 4; j++)
    for (u32 c = 0; c < 3; c++) {
      const u16 v = (u16)(1000 * c - 100 * j - i);
      r[80 + 8 * j + 2 * c] = (u8)v, r[81 + 8 * j + 2 * c] = (u8)(v >> 8);
    }
  return r;
}
std::vector<u8> tri_record(u32 i) {
  // A triangle record is 88 bytes: two 32-byte packets of 8 words, then three 8-byte vertices from
  // offset 64.
  std::vector<u8> r(88, 0xEE);
  for (u32 b = 0; b <= 32; b += 32) {
    r[b + 3] = 7, r[b + 7] = 0x24;
    // Texture page 0x0300 + i and CLUT 0x7000 + i come through as the reader gave them, and the
    // coordinates below are not shifted either.
    r[b + 14] = (u8)i, r[b + 15] = 0x70, r[b + 22] = (u8)i, r[b + 23] = 0x03;
    const u32 uv[3] = {12, 20, 28};
    for (u32 j = 0; j < 3; j++) r[b + uv[j]] = (u8)(40 * j + i), r[b + uv[j] + 1] = (u8)(30 * j + 2 * i + 1);
  }
  for (u32 j = 0; j < 3; j++)
    for (u32 c = 0; c < 3; c++) {
      const u16 v = (u16)(1000 * c - 100 * j - i);
      r[64 + 8 * j + 2 * c] = (u8)v, r[65 + 8 * j + 2 * c] = (u8)(v >> 8);
    }
  return r;
}
inline std::vector<u8> guest_bytes(u32 at, u32 n) {
  std::vector<u8> v;
  for (u32 i = 0; i < n; i++) v.push_back(rf_rd8(at + i));
  return v;
}

// Runs each converter against a mocked TMD reader and compares whole records, so both the bytes
// written and the bytes left alone are pinned.
TEST_F(MselBoards, ConvertersWriteWholeRecords) {
  struct Case {
    const char *what;
    const char *name;
    u32 slot;
    // count is what the open call announces, delivered is how many polygons the reader then hands
    // out before it returns 0.
    s32 count, delivered;
    // The quad rows follow one layout: the CLUT row is 491 + slot, an odd slot shifts u by 128,
    // slot % 4 of 2 or 3 takes the page at x 896, v grows by 64 per four slots, and slot 16 starts
    // the page row at y 256. Slot 21 thus gives row 512, x 768, y 256, du 128, dv 64.
    u32 tpage, clut, du, dv;
  } cases[] = {
      {"slot 5", "main_sel_tmd_to_ft4", 5, 3, 3, tpage_of(1, 768, 0), clut_of(768, 496), 128, 64},
      {"slot 18", "main_sel_tmd_to_ft4", 18, 2, 2, tpage_of(1, 896, 256), clut_of(768, 509), 0, 0},
      {"slot 14", "main_sel_tmd_to_ft4", 14, 2, 2, tpage_of(1, 896, 0), clut_of(768, 505), 0, 192},
      {"slot 15, the last of the first page row", "main_sel_tmd_to_ft4", 15, 2, 2, tpage_of(1, 896, 0),
       clut_of(768, 506), 128, 192},
      {"slot 16, the first of the second", "main_sel_tmd_to_ft4", 16, 2, 2, tpage_of(1, 768, 256), clut_of(768, 507),
       0, 0},
      {"slot 21", "main_sel_tmd_to_ft4", 21, 2, 2, tpage_of(1, 768, 256), clut_of(768, 512), 128, 64},
      {"100 polygons keep 80", "main_sel_tmd_to_ft4", 0, 100, 100, tpage_of(1, 768, 0), clut_of(768, 491), 0, 0},
      {"the reader runs out", "main_sel_tmd_to_ft4", 3, 6, 4, tpage_of(1, 896, 0), clut_of(768, 494), 128, 0},
      {"no polygon", "main_sel_tmd_to_ft4", 3, 0, 5, 0, 0, 0, 0},
      {"triangles", "main_sel_tmd_to_ft3", 21, 3, 3, 0, 0, 0, 0},
      {"100 triangles keep 80", "main_sel_tmd_to_ft3", 22, 100, 100, 0, 0, 0, 0},
      {"triangles run out", "main_sel_tmd_to_ft3", 22, 5, 2, 0, 0, 0, 0},
  };
  for (const Case &k : cases) {
    // Each case starts from a fresh machine. googletest also calls SetUp and TearDown around the
    // whole body, so the pair must bear being run twice in a row.
    SetUp();
    const bool quad = std::string(k.name).find("ft4") != std::string::npos;
    // frame is the size of the converter's own stack frame; the reader's record is expected 16
    // bytes above its bottom.
    const u32 size = quad ? 112 : 88, frame = quad ? 176 : 168;
    for (u32 a = BUF; a < BUF + 81 * size; a++) rf_wr8(a, 0xEE);
    u32 served = 0;
    rf_mock(OPEN, {(u32)k.count});
    rf_mock(NEXT, {}, [&](RfMock &) {
      const u32 at = zel_mach->cpu.r[4];
      EXPECT_EQ(at, RF_SP - frame + 16) << k.what;
      // A zero result ends the conversion early, before the announced count is reached.
      if (served == (u32)k.delivered) {
        zel_mach->cpu.r[2] = 0;
        return;
      }
      reader_record(at, served++);
      zel_mach->cpu.r[2] = at;
    });
    // The upper half of the slot argument is set to ones, so a converter that used more than the
    // low 16 bits would pick a wrong tile.
    rf_args({0x80170000u, BUF, 0xFFFF0000u | k.slot});
    rf_trace_begin();
    // The result is the announced count cut to 80, not the number of records made: with 6
    // announced and 4 delivered the call returns 6.
    const u32 want = (u32)std::min(k.count, 80);
    EXPECT_EQ(rf_call(k.name), want) << k.what;
    rf_trace_end();
    EXPECT_EQ(rf_mock_at(OPEN).calls.at(0).a[0], 0x80170000u);
    EXPECT_EQ(rf_mock_at(OPEN).calls.at(0).a[1], 0u);
    const u32 made = std::min<u32>(want, (u32)k.delivered);
    // The call that returns 0 counts too, unless the announced count stops the loop first: 6
    // announced and 4 delivered make 5 calls, 3 and 3 make 3, and 100 make 80.
    EXPECT_EQ(rf_mock_at(NEXT).calls.size(), k.count > 0 ? std::min<u32>(want, made + 1) : 0) << k.what;
    for (u32 i = 0; i < made; i++)
      ASSERT_EQ(guest_bytes(BUF + size * i, size), quad ? quad_record(i, k.tpage, k.clut, k.du, k.dv) : tri_record(i))
          << k.what << " record " << i;
    // Only '+' entries of the comparison matter, since a record keeps fill bytes that the
    // converter does not write and the two sets are therefore not equal.
    EXPECT_EQ(diff(written(), span({{BUF, size * made}})) .find('+'), std::string::npos) << k.what;
    TearDown();
  }
}

// Runs the set-up with its heap and converters mocked, then checks the view block byte by byte and
// what each slot received.
TEST_F(MselBoards, SetUpFillsTheViewBlockAndTheSlots) {
  struct Case {
    s32 mode;
    s16 special;
    bool slot23;
  } cases[] = {{1, 0, false}, {2, -1, false}, {5, 0, true}, {8, 3, true}, {3, 0, false}};
  for (const Case &k : cases) {
    SetUp();
    constexpr u32 FILE_ = 0x80170000u;
    // The file's header words are offsets counted in words: word 1 holds 0x100, and model 1 is
    // expected at FILE_ + 0x400.
    for (u32 w = 1; w <= 4; w++) rf_wr32(FILE_ + 4 * w, 0x100 * w);
    // Blocks are handed out 0x4000 apart, more than the largest request of 8960 bytes, so the n-th
    // allocation can be told by its address.
    u32 next = 0x80180000u;
    rf_mock(HEAP, {}, [&](RfMock &) { zel_mach->cpu.r[2] = next, next += 0x4000; });
    // The result carries bit 16 on top of slot + 1; the count is stored as a halfword, so that bit
    // must not show up in COUNTS.
    rf_mock(TO_FT4, {}, [](RfMock &) { zel_mach->cpu.r[2] = 0x10000u | (zel_mach->cpu.r[6] + 1); });
    rf_mock(TO_FT3, {}, [](RfMock &) { zel_mach->cpu.r[2] = 50 + zel_mach->cpu.r[6]; });
    rf_mock(SPECIAL_CONVERT, {}, [](RfMock &) { zel_mach->cpu.r[2] = 77, zel_mach->cpu.r[3] = 0x1234; });
    // The 120 source bytes are all different, because 7 is odd and the range is shorter than 256,
    // so a copy from a shifted address cannot match.
    for (u32 a = 0x8007A5D8; a < 0x8007A650; a++) rf_wr8(a, (u8)(a * 7));
    for (u32 a = 0x8007D048; a < 0x8007D0E8; a++) rf_wr8(a, 0xEE);
    // Marks all 24 slots, so that slot 23 can be shown untouched when no special board is set up.
    for (u32 m = 0; m < 24; m++) rf_wr32(PRIMS + 4 * m, 0xDEAD0000u + m), rf_wr16(COUNTS + 2 * m, 0xDEAD);
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(SPECIAL, (u16)k.special);
    rf_args({FILE_});
    rf_call("main_sel_init_models");
    // The view block: copies, patches and the two values.
    std::vector<u8> want(0xA0, 0xEE);
    auto put = [&](u32 at, u8 v) { want[at - 0x8007D048] = v; };
    // Three little-endian halfwords, 0, 1 and 2; the two bytes after them stay at the fill.
    put(0x8007D048, 0), put(0x8007D049, 0), put(0x8007D04A, 1), put(0x8007D04B, 0);
    put(0x8007D04C, 2), put(0x8007D04D, 0);
    for (u32 i = 0; i < 72; i++) put(0x8007D050 + i, (u8)((0x8007A5FC + i) * 7));
    for (u32 i = 0; i < 12; i++) put(0x8007D098 + i, (u8)((0x8007A644 + i) * 7));
    // Pairs of offset from 0x8007D0A4 and value. The fourth byte of each group of four is not in
    // the list and must keep the fill, as must the eight bytes before the last copy.
    const u32 patch[18][2] = {{8, 0x60}, {10, 0x60}, {0, 0x40}, {4, 0},    {1, 0x7F},  {5, 0},
                              {2, 0x7F}, {6, 0x7F},  {12, 0},   {9, 0x7F}, {13, 0x7F}, {14, 0},
                              {16, 0xC0}, {20, 0x7F}, {17, 0x40}, {21, 0},  {18, 0x40}, {22, 0}};
    for (auto &p : patch) put(0x8007D0A4 + p[0], (u8)p[1]);
    for (u32 i = 0; i < 36; i++) put(0x8007D0C4 + i, (u8)((0x8007A5D8 + i) * 7));
    EXPECT_EQ(guest_bytes(0x8007D048, 0xA0), want) << k.mode;
    // Slots: 22 quad conversions of model 1, then models 2 and 3 as
    // triangles over slots 21 and 22, then the special board.
    const auto &q = rf_mock_at(TO_FT4).calls;
    // Stops the test here on a wrong count, because the loop below indexes the calls directly.
    ASSERT_EQ(q.size(), 22u);
    for (u32 m = 0; m < 22; m++) {
      EXPECT_EQ((std::array<u32, 3>{q[m].a[0], q[m].a[1], q[m].a[2]}),
                (std::array<u32, 3>{FILE_ + 0x400, 0x80180000u + 0x4000 * m, m}));
      // Slot 21 is left out: its quad conversion is overwritten by the triangles of model 2, which
      // are checked further down.
      if (m < 21) { EXPECT_EQ(rf_rd32(PRIMS + 4 * m), 0x80180000u + 0x4000 * m) << m; }
      if (m < 21) { EXPECT_EQ(rf_rd16(COUNTS + 2 * m), m + 1) << m; }
    }
    const auto &t = rf_mock_at(TO_FT3).calls;
    ASSERT_EQ(t.size(), 2u);
    for (u32 i = 0; i < 2; i++) {
      // The quads took the first 22 blocks, numbers 0 to 21, so the triangles get blocks 22 and 23
      // although their slots are 21 and 22.
      const u32 b = 0x80180000u + 0x4000 * (22 + i);
      EXPECT_EQ((std::array<u32, 3>{t[i].a[0], t[i].a[1], t[i].a[2]}),
                (std::array<u32, 3>{FILE_ + 0x800 + 0x400 * i, b, 21 + i}));
      EXPECT_EQ(rf_rd32(PRIMS + 4 * (21 + i)), b);
      EXPECT_EQ(rf_rd16(COUNTS + 2 * (21 + i)), 71 + i);
    }
    std::vector<u32> sizes;
    for (const RfCall &c : rf_mock_at(HEAP).calls) sizes.push_back(c.a[0]);
    // A buffer has room for the converters' limit of 80 records: 80 * 112 = 8960 for quads and 80
    // * 88 = 7040 for triangles.
    std::vector<u32> want_sizes(22, 8960);
    want_sizes.push_back(7040), want_sizes.push_back(7040);
    if (k.slot23) want_sizes.push_back(8960);
    EXPECT_EQ(sizes, want_sizes) << k.mode;
    if (k.slot23) {
      const RfCall c = rf_mock_at(SPECIAL_CONVERT).calls.at(0);
      EXPECT_EQ(c.a[0], FILE_ + 0x1000);
      EXPECT_EQ(c.a[1], 0x80180000u + 0x4000 * 24);
      EXPECT_EQ(rf_rd32(PRIMS + 92), 0x80180000u + 0x4000 * 24);
      EXPECT_EQ(rf_rd16(COUNTS + 46), 77u);
      EXPECT_EQ(zel_mach->cpu.r[3], 0x1234u) << "v1 as the converter leaves it";
    } else {
      EXPECT_TRUE(rf_mock_at(SPECIAL_CONVERT).calls.empty());
      EXPECT_EQ(rf_rd32(PRIMS + 92), 0xDEAD0017u);
      EXPECT_EQ(rf_rd16(COUNTS + 46), 0xDEADu);
      // Without the special board v1 still has a defined value on return: the sign-extended
      // SPECIAL of -1 in the mode 2 case, the mode itself in the others.
      EXPECT_EQ(zel_mach->cpu.r[3], k.mode == 2 ? 0xFFFFFFFFu : (u32)k.mode) << k.mode;
    }
    TearDown();
  }
}

class MselBoardPanel : public MselBoards {
 protected:
  void SetUp() override {
    MselBoards::SetUp();
    // The mocked drawers return their packet pointer plus 40, so a test can see that the panel
    // passes each result on to the next call.
    for (u32 a : {BARS, FRAME, ICON, LABEL, TAG}) rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 40; });
    // The position and angles lie in the panel's stack frame and are read while the call runs,
    // since later work may overwrite them. Return register v0 is left alone, as no packet pointer
    // is expected from this call.
    rf_mock(MODEL, {}, [this](RfMock &) {
      const u32 sp = zel_mach->cpu.r[29];
      placed = {rf_rd32(sp + 32), rf_rd32(sp + 36), rf_rd32(sp + 40), rf_rd16(sp + 48), rf_rd16(sp + 50),
                rf_rd16(sp + 52), rf_rd32(sp + 24)};
    });
  }
  void choose(u32 n, s16 rider, s16 board, s16 slot, s16 memo = 0) {
    const u32 p = n ? P2 : P1;
    rf_wr16(p, (u16)rider);
    rf_wr16(p + 2, (u16)board);
    rf_wr16(p + 8, (u16)slot);
    rf_wr16(MEMO + 2 * n, (u16)memo);
  }
  std::array<u32, 7> placed{};
};

// Drives one frame of pad input through the panel and checks the board, the slot and the
// remembered colour. A board's slot is 6 * (board / 4) + colour, where colour is the old slot % 6;
// boards 3, 7 and 11 are the special ones with slots 18, 19 and 20.
TEST_F(MselBoardPanel, BoardChoiceTable) {
  struct Case {
    const char *what;
    // Mode 7 offers only boards 0 to 3, so a step left from 0 tries board 3 there, while the other
    // modes tried here go round over 0 to 11.
    s32 mode;
    u32 state;
    // Bits 1, 2 and 4 of the first field unlock boards 3, 7 and 11. Held 8 is R1; new 0x8000 is
    // left and 0x2000 is right.
    u16 bits, held1, held2, new1, new2;
    s16 rider1, board1, slot1, memo1;
    // The memo is colour + 1 while a special board is chosen, and 0 otherwise. Going right from
    // board 6, slot 8 (colour 2) to board 7 gives slot 19 and memo 3; going back left gives slot 8
    // and memo 0.
    s16 want_board, want_slot, want_memo;
    s16 board2, slot2, want_board2, want_slot2;
    u32 sounds;
  } cases[] = {
      {"0 left wraps to 11, locked: 10", 1, 3, 0, 8, 0, 0x8000, 0, 0, 0, 2, 0, 10, 14, 0, 0, 0, 0, 0, 1},
      {"0 left wraps to the special board", 1, 3, 4, 8, 0, 0x8000, 0, 0, 0, 2, 0, 11, 20, 3, 0, 0, 0, 0, 1},
      {"1 left gives 0", 1, 3, 0, 8, 0, 0x8000, 0, 0, 1, 2, 0, 0, 2, 0, 0, 0, 0, 0, 1},
      {"mode 7: 1 left gives 0", 7, 3, 0, 8, 0, 0x8000, 0, 0, 1, 3, 0, 0, 3, 0, 0, 0, 0, 0, 1},
      {"2 right skips locked 3", 1, 3, 0, 8, 0, 0x2000, 0, 0, 2, 1, 0, 4, 7, 0, 0, 0, 0, 0, 1},
      {"mode 7: 2 right gives 0", 7, 3, 0, 8, 0, 0x2000, 0, 0, 2, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1},
      {"mode 7: 0 left, locked 3: 2", 7, 3, 0, 8, 0, 0x8000, 0, 0, 0, 4, 0, 2, 4, 0, 0, 0, 0, 0, 1},
      {"mode 7: 0 left to the unlocked special board", 7, 3, 1, 8, 0, 0x8000, 0, 0, 0, 4, 0, 3, 18, 5, 0, 0, 0, 0, 1},
      {"mode 7: the special board right wraps to 0", 7, 3, 1, 8, 0, 0x2000, 0, 0, 3, 18, 3, 0, 2, 0, 0, 0, 0, 0, 1},
      {"10 right skips 11 and wraps", 1, 3, 0, 8, 0, 0x2000, 0, 0, 10, 13, 0, 0, 1, 0, 0, 0, 0, 0, 1},
      {"to the special board keeps the colour", 1, 3, 2, 8, 0, 0x2000, 0, 0, 6, 8, 0, 7, 19, 3, 0, 0, 0, 0, 1},
      {"back from it restores the colour", 1, 3, 2, 8, 0, 0x8000, 0, 0, 7, 19, 3, 6, 8, 0, 0, 0, 0, 0, 1},
      {"11 right wraps to 0 with the colour", 1, 3, 4, 8, 0, 0x2000, 0, 0, 11, 20, 4, 0, 3, 0, 0, 0, 0, 0, 1},
      {"without R1", 1, 3, 0, 0, 8, 0x2000, 0, 0, 2, 1, 0, 2, 1, 0, 0, 0, 0, 0, 0},
      {"other state", 1, 0x1003, 0, 8, 0, 0x2000, 0, 0, 2, 1, 0, 2, 1, 0, 0, 0, 0, 0, 0},
      {"without a direction", 1, 3, 0, 8, 0, 0x40, 0, 0, 5, 99, 0, 5, 99, 0, 0, 0, 0, 0, 0},
      {"rider 5 keeps the board", 1, 3, 0, 8, 0, 0x2000, 0, 5, 2, 1, 0, 2, 1, 0, 0, 0, 0, 0, 0},
      {"mode 3 re-derives the slot every frame", 3, 0x1003, 0, 0, 8, 0, 0, 0, 5, 99, 0, 5, 9, 0, 1, 8, 1, 2, 0},
      {"mode 3, both pads", 3, 3, 7, 8, 0, 0x2000, 0x8000, 0, 1, 7, 0, 2, 1, 0, 0, 14, 11, 20, 2},
      {"mode 3, other state", 3, 2, 7, 8, 8, 0x2000, 0x8000, 0, 1, 7, 0, 1, 7, 0, 0, 14, 0, 14, 0},
      {"mode 3 stays on the special board, its colour kept", 3, 3, 1, 8, 0, 0, 0, 0, 3, 5, 4, 3, 18, 4, 0, 0, 0, 0, 0},
  };
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(UNLOCK, k.bits);
    rf_wr16(HELD1, k.held1), rf_wr16(HELD2, k.held2), rf_wr16(NEW1, k.new1), rf_wr16(NEW2, k.new2);
    choose(0, k.rider1, k.board1, k.slot1, k.memo1);
    // The second player gets rider 0, who may choose a board, and no remembered colour.
    choose(1, 0, k.board2, k.slot2);
    rf_args({OT, PK, k.state});
    rf_call("main_sel_board_panel");
    EXPECT_EQ((s16)rf_rd16(P1 + 2), k.want_board) << k.what;
    EXPECT_EQ((s16)rf_rd16(P1 + 8), k.want_slot) << k.what;
    EXPECT_EQ((s16)rf_rd16(MEMO), k.want_memo) << k.what;
    EXPECT_EQ((s16)rf_rd16(P2 + 2), k.want_board2) << k.what;
    EXPECT_EQ((s16)rf_rd16(P2 + 8), k.want_slot2) << k.what;
    EXPECT_EQ(sounds(), std::vector<u32>(k.sounds, 3)) << k.what;
    TearDown();
  }
}

TEST_F(MselBoardPanel, TwoPlayerChoiceOnEachSideOfTheFixedBoardRiders) {
  // Riders 5 and 6 ride their own board: from rider 5 on, a player's board
  // stays as it is (slot 99 shows it untouched); rider 4 still chooses.
  struct Case {
    s16 rider1, rider2;
    s16 want_board1, want_slot1, want_board2, want_slot2;
    u32 sounds;
  } cases[] = {{4, 4, 2, 3, 11, 20, 2}, {4, 5, 2, 3, 0, 99, 1}, {5, 4, 1, 99, 11, 20, 1}, {5, 6, 1, 99, 0, 99, 0}};
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, 3);
    // All three special boards are unlocked, so the second player's step left from 0 lands on 11,
    // slot 20.
    rf_wr16(UNLOCK, 7);
    // Only the first pad holds R1, yet the second player's board is expected to move as well.
    rf_wr16(HELD1, 8), rf_wr16(HELD2, 0), rf_wr16(NEW1, 0x2000), rf_wr16(NEW2, 0x8000);
    // Slot 99 also gives a usable colour, 99 % 6 = 3, so a first player who does move from board 1
    // to 2 ends up on slot 3.
    choose(0, k.rider1, 1, 99);
    choose(1, k.rider2, 0, 99);
    rf_args({OT, PK, 3});
    rf_call("main_sel_board_panel");
    const std::string what = std::to_string(k.rider1) + "/" + std::to_string(k.rider2);
    EXPECT_EQ((std::array<s16, 4>{(s16)rf_rd16(P1 + 2), (s16)rf_rd16(P1 + 8), (s16)rf_rd16(P2 + 2), (s16)rf_rd16(P2 + 8)}),
              (std::array<s16, 4>{k.want_board1, k.want_slot1, k.want_board2, k.want_slot2}))
        << what;
    EXPECT_EQ(sounds(), std::vector<u32>(k.sounds, 3)) << what;
    TearDown();
  }
}

TEST_F(MselBoardPanel, LayerCallsByModeAndState) {
  struct Call {
    // a2 and a3 are registers and s0 to s2 the stack words. A MODEL row differs: its a2 is the
    // grey level and its a3 the slot, compared with the second and third arguments.
    u32 addr, a2, a3, s0, s1, s2;
  };
  const u32 frame_sp = RF_SP - 112;
  struct Case {
    const char *what;
    s32 mode;
    u32 state;
    // SPIN + 2 starts at 100. The active one-player screen adds 96, the other one-player states
    // reset it to 0, and with two players, where no model is drawn, it stays.
    s16 spin_y;
    std::vector<Call> calls;
  } cases[] = {
      {"one player, active", 1, 3, 96 + 100,
       {{FRAME, 198, 67, 3, 0, 0}, {ICON, 0, 276, 139, 3, 2}, {LABEL, 0, 210, 108, 3, 1}, {MODEL, 127, 8, 0, 0, 0},
        {BARS, 3, 0, 0, 0, 0}}},
      {"state 8: bright frame, dimmed pieces", 1, 8, 0,
       {{FRAME, 198, 67, 10, 0, 0}, {ICON, 0, 276, 139, 11, 2}, {LABEL, 0, 210, 108, 11, 1}, {MODEL, 50, 8, 0, 0, 0},
        {BARS, 11, 0, 0, 0, 0}}},
      {"flagged state 3", 1, 0x2003, 0,
       {{FRAME, 198, 67, 10, 0, 0}, {ICON, 0, 276, 139, 0x2003, 2}, {LABEL, 0, 210, 108, 0x2003, 1},
        {MODEL, 76, 8, 0, 0, 0}, {BARS, 0x2003, 0, 0, 0, 0}}},
      {"other state", 2, 0xFFFF8005u, 0,
       {{FRAME, 198, 67, 0xFFFF8005u, 0, 0}, {ICON, 0, 276, 139, 0xFFFF8005u, 2},
        {LABEL, 0, 210, 108, 0xFFFF8005u, 1}, {MODEL, 76, 8, 0, 0, 0}, {BARS, 0xFFFF8005u, 0, 0, 0, 0}}},
      {"flagged other state", 1, 0x1005, 0,
       {{FRAME, 198, 67, 0x1005, 0, 0}, {ICON, 0, 276, 139, 0x1005, 2}, {LABEL, 0, 210, 108, 0x1005, 1},
        {MODEL, 76, 8, 0, 0, 0}, {BARS, 0x1005, 0, 0, 0, 0}}},
      {"state 8 with bit 14", 1, 0x4008, 0,
       {{FRAME, 198, 67, 0x4008, 0, 0}, {ICON, 0, 276, 139, 0x4008, 2}, {LABEL, 0, 210, 108, 0x4008, 1},
        {MODEL, 76, 8, 0, 0, 0}, {BARS, 0x4008, 0, 0, 0, 0}}},
      {"two players, active", 3, 0x1003, 100,
       {{FRAME, 198, 67, 10, 0, 0}, {ICON, 0, 276, 107, 10, 2}, {ICON, 1, 276, 139, 10, 3},
        {LABEL, 0, 243, 108, 10, 1}, {LABEL, 1, 243, 139, 10, 2}, {TAG, 210, 94, 10, 0, 1},
        {TAG, 210, 120, 10, 1, 1}, {BARS, 0x1003, 0, 0, 0, 0}}},
      {"two players, other", 3, 8, 100,
       {{FRAME, 198, 67, 10, 0, 0}, {ICON, 0, 276, 107, 11, 2}, {ICON, 1, 276, 139, 11, 3},
        {LABEL, 0, 243, 108, 11, 1}, {LABEL, 1, 243, 139, 11, 2}, {TAG, 210, 94, 11, 0, 0},
        {TAG, 210, 120, 11, 1, 0}, {BARS, 11, 0, 0, 0, 0}}},
  };
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, (u32)k.mode);
    choose(0, 1, 6, 8);
    choose(1, 2, 11, 20);
    rf_wr16(SPIN, 7), rf_wr16(SPIN + 2, 100), rf_wr16(SPIN + 4, 9);
    rf_args({OT, PK, k.state});
    // The model call takes no packet space, so it does not count towards the returned pointer:
    // four other calls give PK + 160.
    const u32 drawn = (u32)std::count_if(k.calls.begin(), k.calls.end(), [](const Call &c) { return c.addr != MODEL; });
    EXPECT_EQ(rf_call("main_sel_board_panel"), PK + 40 * drawn) << k.what;
    EXPECT_EQ(order().size(), k.calls.size()) << k.what;
    u32 p = PK;
    // Bounded by both lists, because a wrong number of calls is reported above without ending the
    // test.
    for (size_t i = 0; i < k.calls.size() && i < rf_calls.size(); i++) {
      const RfCall &c = rf_calls[i];
      const Call &w = k.calls[i];
      EXPECT_EQ(c.addr, w.addr) << k.what << " call " << i;
      EXPECT_EQ(c.sp, frame_sp) << k.what;
      EXPECT_EQ(c.a[0], OT) << k.what;
      if (w.addr == MODEL) {
        EXPECT_EQ((std::array<u32, 6>{c.a[1], c.a[2], c.a[3], c.stack[0], c.stack[1], c.stack[2]}),
                  (std::array<u32, 6>{w.a2, w.a3, 0, frame_sp + 32, SPIN, frame_sp + 48})) << k.what;
        // These are the position, the angles and the seventh argument, which must point at those
        // same angles.
        EXPECT_EQ(placed, (std::array<u32, 7>{2304, 320, 12704, 0, 0, 512, frame_sp + 48})) << k.what;
        continue;
      }
      EXPECT_EQ(c.a[1], p) << k.what << " call " << i;
      p += 40;
      // For this call only the state and a zero are compared; the stack words are not.
      if (w.addr == BARS) {
        EXPECT_EQ((std::array<u32, 2>{c.a[2], c.a[3]}), (std::array<u32, 2>{w.a2, 0})) << k.what;
        continue;
      }
      EXPECT_EQ((std::array<u32, 5>{c.a[2], c.a[3], c.stack[0], c.stack[1], c.stack[2]}),
                (std::array<u32, 5>{w.a2, w.a3, w.s0, w.s1, w.s2})) << k.what << " call " << i;
    }
    EXPECT_EQ((s16)rf_rd16(SPIN + 2), k.spin_y) << k.what;
    EXPECT_EQ(rf_rd16(SPIN), 7u);
    EXPECT_EQ(rf_rd16(SPIN + 4), 9u);
    TearDown();
  }
}

// Runs the model drawer over records filled with 0xA5 while the GTE calls are mocked, then checks
// the calls, each record byte and the ordering table links.
TEST_F(MselBoards, ModelDrawsTheFacingPolygonsByDepth) {
  constexpr u32 POS = 0x80100900u, SPINV = 0x80100910u, PLACE = 0x80100920u, RECS = 0x80170000u;
  struct Poly {
    // z is what the mocked projection returns and depth what it stores; a polygon is drawn only if
    // both are above zero.
    s32 z, depth;
  };
  struct Case {
    const char *what;
    s16 rider;
    u32 grey, slot, buffer;
    std::vector<Poly> polys;
    // The shade is not the grey level itself: 50 becomes 63 and 200 becomes 254. It is expected in
    // all three colour bytes.
    u8 shade;
  } cases[] = {
      {"quads, active, buffer 1", 2, 127, 4, 1, {{5, 100}, {0, 100}, {3, 0}, {1, 7}}, 148},
      {"quads, dimmed, buffer 0", 0, 50, 9, 0, {{1, 40}, {-2, 40}}, 63},
      {"quads, normal", 4, 0xFFFF004C, 9, 1, {{9, 2}}, 96},
      {"rider 5: triangles of slot 21", 5, 127, 4, 1, {{2, 31}, {1, -3}}, 148},
      {"rider 6: triangles of slot 22", 6, 200, 4, 0, {{2, 64}}, 254},
  };
  for (const Case &k : cases) {
    SetUp();
    buffer = k.buffer;
    const bool tri = k.rider == 5 || k.rider == 6;
    // Riders 5 and 6 have slots of their own, and the slot argument is then ignored; both cases
    // pass 4.
    const u32 m = k.rider == 6 ? 22 : k.rider == 5 ? 21 : k.slot;
    const u32 size = tri ? 88 : 112, psize = tri ? 32 : 40, voff = tri ? 64 : 80, nv = tri ? 3 : 4;
    // The slots not meant for the case get a huge count and another address, so reading the wrong
    // one shows up at once.
    for (u32 i = 0; i < 24; i++) rf_wr16(0x8007CFAC + 2 * i, 0x7777), rf_wr32(0x8007CFDC + 4 * i, 0x80190000u);
    rf_wr16(0x8007CFAC + 2 * m, (u16)k.polys.size());
    rf_wr32(0x8007CFDC + 4 * m, RECS);
    for (u32 a = RECS; a < RECS + size * (u32)k.polys.size(); a += 4) rf_wr32(a, 0xA5A5A5A5u);
    // P1 + 10 is the second player's rider, chosen by the 1 passed as fourth argument. The first
    // player gets rider 0, so reading the wrong block would take quads instead of triangles.
    rf_wr16(P1 + 10, (u16)k.rider);
    rf_wr16(P1, 0);
    for (u32 a : {ROT, TRANS, SET_LS, SET_LIGHT, ROTTRANS, SET_ROT, SET_TRANS}) rf_mock(a);
    // The spin turns about the origin: the translation handed over is (0, 0, 0)
    // over a stale frame.
    for (u32 i = 0; i < 3; i++) rf_wr32(RF_SP - 208 + 112 + 4 * i, 0xEEEEEEEEu);
    std::vector<std::array<u32, 3>> origins;
    rf_mock_at(TRANS).action = [&](RfMock &) {
      const u32 v = zel_mach->cpu.r[5];
      if (v != POS) origins.push_back({rf_rd32(v), rf_rd32(v + 4), rf_rd32(v + 8)});
    };
    size_t poly = 0;
    std::vector<std::vector<u32>> nclip_args;
    rf_mock(tri ? NCLIP3 : NCLIP4, {}, [&](RfMock &) {
      const u32 sp = zel_mach->cpu.r[29];
      std::vector<u32> a = {zel_mach->cpu.r[4], zel_mach->cpu.r[5], zel_mach->cpu.r[6], zel_mach->cpu.r[7]};
      for (u32 i = 0; i < (tri ? 5u : 7u); i++) a.push_back(rf_rd32(sp + 16 + 4 * i));
      nclip_args.push_back(a);
      // Polygons past the case's own (a wrong slot's count) project behind
      // the view, so the fault shows as extra calls instead of a stray read.
      const bool own = poly < k.polys.size();
      rf_wr32(sp + 136, own ? (u32)k.polys[poly].depth : 0u);
      zel_mach->cpu.r[2] = own ? (u32)k.polys[poly].z : 0u;
      poly++;
    });
    // The slot again has ones in its upper half, and one case does the same to the grey level:
    // 0xFFFF004C must act as 76.
    rf_args({OT, k.grey, 0xFFFF0000u | k.slot, 1, POS, SPINV, PLACE});
    rf_trace_begin();
    rf_call("main_sel_draw_model");
    rf_trace_end();
    const u32 sp = RF_SP - 208;
    // Per polygon: the spin about the origin, the vertices, the placement,
    // the projection into the active buffer's packet.
    std::vector<u32> want_order;
    for (size_t i = 0; i < k.polys.size(); i++) {
      for (u32 a : {ROT, TRANS, SET_LS, SET_LIGHT}) want_order.push_back(a);
      for (u32 v = 0; v < nv; v++) want_order.push_back(ROTTRANS);
      for (u32 a : {ROT, TRANS, SET_ROT, SET_TRANS}) want_order.push_back(a);
      want_order.push_back(tri ? NCLIP3 : NCLIP4);
    }
    std::vector<u32> got_order;
    // Calls to ACTIVE are dropped, so this check does not fix where or how often they come.
    for (u32 a : order())
      if (a != ACTIVE) got_order.push_back(a);
    EXPECT_EQ(got_order, want_order) << k.what;
    const auto &rot = rf_mock_at(ROT).calls, &trans = rf_mock_at(TRANS).calls, &rt = rf_mock_at(ROTTRANS).calls;
    std::set<u32> bytes;
    std::map<u32, u32> entries;
    for (u32 i = 0; i < k.polys.size(); i++) {
      const u32 rec = RECS + size * i, pk = rec + psize * k.buffer;
      EXPECT_EQ((std::array<u32, 4>{rot[2 * i].a[0], rot[2 * i].a[1], rot[2 * i + 1].a[0], rot[2 * i + 1].a[1]}),
                (std::array<u32, 4>{SPINV, sp + 48, PLACE, sp + 48})) << k.what;
      EXPECT_EQ((std::array<u32, 4>{trans[2 * i].a[0], trans[2 * i].a[1], trans[2 * i + 1].a[0], trans[2 * i + 1].a[1]}),
                (std::array<u32, 4>{sp + 48, sp + 112, sp + 48, POS})) << k.what;
      for (u32 v = 0; v < nv; v++) {
        const RfCall &c = rt[nv * i + v];
        EXPECT_EQ((std::array<u32, 3>{c.a[0], c.a[1], c.a[2]}),
                  (std::array<u32, 3>{rec + voff + 8 * v, sp + 80 + 8 * v, sp + 128})) << k.what;
      }
      const std::vector<u32> want_args =
          tri ? std::vector<u32>{sp + 80, sp + 88, sp + 96, pk + 8, pk + 16, pk + 24, sp + 132, sp + 136, sp + 128}
              : std::vector<u32>{sp + 80, sp + 88, sp + 96, sp + 104, pk + 8, pk + 16, pk + 24, pk + 32,
                                 sp + 132, sp + 136, sp + 128};
      EXPECT_EQ(nclip_args.at(i), want_args) << k.what << " polygon " << i;
      const bool drawn = k.polys[i].z > 0 && k.polys[i].depth > 0;
      // Bytes 3 and 7 of the packet, its length and code, must survive drawing, and so must the
      // packet of the other buffer.
      for (u32 a = rec; a < rec + size; a++) {
        u8 want = 0xA5;
        if (drawn && a >= pk + 4 && a < pk + 7) want = k.shade;
        if (drawn && a >= pk && a < pk + 3) {
          // The table entry is half the depth, rounded down: depth 100 goes to entry 50 and depth
          // 7 to entry 3.
          const u32 e = entry(4 * ((u32)k.polys[i].depth / 2));
          // A packet links to what its entry held before, or to 0 if nothing was put there yet, so
          // entries may only be updated after this comparison.
          want = (u8)(((entries.count(e) ? entries[e] : 0) >> (8 * (a - pk))) & 0xFF);
        }
        ASSERT_EQ(rf_rd8(a), want) << k.what << " polygon " << i << " byte " << a - rec;
      }
      if (drawn) {
        const u32 e = entry(4 * ((u32)k.polys[i].depth / 2));
        entries[e] = pk;
        // Seven bytes count as written though byte 3 keeps its value, as the link is stored
        // together with the length byte.
        bytes = join(bytes, span({{pk, 7}, {e, 4}}));
      }
    }
    // The entry holds the low 24 bits of the packet's address, with a zero top byte.
    for (auto [e, pk] : entries) EXPECT_EQ(rf_rd32(e), pk & 0xFFFFFF) << k.what;
    EXPECT_EQ(origins, (std::vector<std::array<u32, 3>>(k.polys.size(), {0, 0, 0}))) << k.what;
    EXPECT_EQ(diff(written(), bytes), "") << k.what;
    TearDown();
  }
}

}  // namespace
