// The start-up program's unpacker, colour tables, image uploader, pattern
// picker and data reset, with their guest callees mocked (the unpacker's
// allocator is the readable heap itself).
#include <random>

#include "lzp_coder.h"
#include "rf_harness.h"

namespace {

constexpr u32 HEAP_ALLOC = 0x8001F270, LOAD_IMAGE = 0x80029B7C, STORE_IMAGE = 0x80029BE0, DRAW_SYNC = 0x800298B8;
constexpr u32 VSYNC = 0x8003BE30, RSIN = 0x8001F6AC, RCOS = 0x8001F778, RAND = 0x80044D30;
// The result word sits 16 bytes below the packed file, so both stay at fixed guest addresses
// outside the range given to heap_init.
constexpr u32 SRC = 0x80080000, OUTW = 0x8007FFF0;

void put_bytes(u32 a, const std::vector<u8> &v) {
  for (size_t i = 0; i < v.size(); i++) rf_wr8(a + (u32)i, v[i]);
}

// Each test starts with a freshly initialised guest heap. The unpacker's allocations therefore
// land in real heap blocks whose headers can be read back, and no test depends on what an earlier
// one allocated.
class Init : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    rf_args({0x80100000, 0x80180000});
    rf_call("heap_init");
    rf_mock_readable(HEAP_ALLOC, "heap_alloc");
  }
  // Runs the unpacker on a file copied to SRC and returns its result. The address of the unpacked
  // data comes back separately, through the word at OUTW. That word is preset to 0xCAFEF00D, so a
  // caller can tell a stored address from a word that was left alone.
  u32 unpack(const std::vector<u8> &f) {
    put_bytes(SRC, f);
    rf_wr32(OUTW, 0xCAFEF00D);
    rf_args({SRC, OUTW});
    return rf_call("init_lzp_unpack");
  }
  // Follows the address in OUTW, so it may only be used after an unpack that stored one. With n =
  // 0 the loop reads nothing and gives an empty string.
  std::string out(u32 n) {
    std::string s;
    for (u32 i = 0; i < n; i++) s += (char)rf_rd8(rf_rd32(OUTW) + i);
    return s;
  }
};

// The files show the item coding. A control byte below 0x80 is followed by that many plus one
// literals. A byte with the top bit set is a match, and the next byte plus one gives the low part
// of its distance. So 0x02 takes "abc", then 0x86 0x02 copies (6 >> 1) + 2 = 5 bytes from distance
// 3, which yields "abcab" by reading bytes the same match has just written.
TEST_F(Init, LzpHandMadeFiles) {
  struct Case {
    const char *what;
    std::vector<u8> file;
    // The result is the size the file declares, not the number of bytes written: "hello" leaves
    // five bytes in the buffer but returns 3.
    u32 result;
    std::string want;
  } cases[] = {
      {"literals then a match that overlaps its source", lzp(8, {0x02, 'a', 'b', 'c', 0x86, 0x02}), 8, "abcabcab"},
      {"distance 1 repeats the last byte", lzp(6, {0x00, 'x', 0x88, 0x00}), 6, "xxxxxx"},
      {"the last item may run past the size", lzp(3, {0x04, 'h', 'e', 'l', 'l', 'o'}), 3, "hello"},
      {"the longest match: 65 bytes", lzp(66, {0x00, 'q', 0xFE, 0x00}), 66, std::string(66, 'q')},
      {"size 0", lzp(0, {}), 0, ""},
  };
  for (const Case &c : cases) {
    u32 r = unpack(c.file);
    EXPECT_EQ(r, c.result) << c.what;
    // This must stop the test, since out() would otherwise read through the preset word as if it
    // were an address.
    ASSERT_NE(rf_rd32(OUTW), 0xCAFEF00Du) << c.what;
    EXPECT_EQ(out((u32)c.want.size()), c.want) << c.what;
  }
  // The buffer carries 1 KiB of slack for the last item's overrun.
  u32 buf = rf_rd32(OUTW);
  // buf comes from the last case, so the size 0 file has to stay at the end of the table. The
  // heap's block header lies 16 bytes below the buffer, with the block size at +8; here that is 0
  // + 1024.
  EXPECT_EQ(rf_rd32(buf - 16 + 8), 1024u) << "size 0 still takes 1 KiB";

  // Distance 259: 0x87 0x02 reaches back 259 bytes.
  std::vector<u8> items = {0x7F};
  for (int i = 0; i < 128; i++) items.push_back((u8)i);
  items.push_back(0x7F);
  for (int i = 0; i < 128; i++) items.push_back((u8)(128 + i));
  items.push_back(0x02);
  items.insert(items.end(), {0xA0, 0xA1, 0xA2});
  // The low bit of 0x87 adds 256 to the distance: 256 + 2 + 1 = 259. The length is (7 >> 1) + 2 =
  // 5, which brings the total to 264.
  items.insert(items.end(), {0x87, 0x02});
  EXPECT_EQ(unpack(lzp(264, items)), 264u);
  buf = rf_rd32(OUTW);
  for (u32 k = 0; k < 5; k++) EXPECT_EQ(rf_rd8(buf + 259 + k), rf_rd8(buf + k)) << k;
}

// A wrong byte among the first three gives -1 and a wrong fourth byte gives -2. A failed
// allocation also gives -1, so the result alone does not separate it from a bad signature.
TEST_F(Init, LzpBadFilesWriteNothing) {
  struct Case {
    std::vector<u8> file;
    u32 result;
  } cases[] = {
      {{'X', 'z', 'P', '1', 8, 0, 0, 0}, 0xFFFFFFFFu},
      {{'L', 'X', 'P', '1', 8, 0, 0, 0}, 0xFFFFFFFFu},
      {{'L', 'z', 'p', '1', 8, 0, 0, 0}, 0xFFFFFFFFu},
      {{'L', 'z', 'P', '2', 8, 0, 0, 0}, 0xFFFFFFFEu},
      {lzp(0x100000, {0x00, 'a'}), 0xFFFFFFFFu},     // larger than the heap
      {lzp(0xFFFFFF00u, {0x00, 'a'}), 0xFFFFFFFFu},  // a request that would wrap
  };
  for (const Case &c : cases) {
    EXPECT_EQ(unpack(c.file), c.result);
    EXPECT_EQ(rf_rd32(OUTW), 0xCAFEF00Du) << "the result word is kept";
    EXPECT_EQ(rf_rd32(0x80058F54), 0u) << "nothing allocated";
  }
}

// Feeds the encoder's output to the guest unpacker. The seed is fixed, so a failure repeats with
// the same bytes.
TEST_F(Init, LzpRoundTripsCodedData) {
  std::mt19937 rng(7);
  std::vector<u8> data;
  for (int i = 0; i < 20000; i++) {
    // The size check keeps the subtraction below from going under zero, as a copy starts at most
    // 500 bytes back. Each step adds either one literal or a run of 2 to 101 bytes, so the data
    // ends up far longer than 20000 bytes.
    if (rng() % 4 == 0 && data.size() > 600) {
      size_t from = data.size() - 1 - rng() % 500, n = 2 + rng() % 100;
      // The run may be longer than its distance. It then reads bytes appended earlier in this same
      // loop, which gives the encoder overlapping matches to find.
      for (size_t k = 0; k < n; k++) data.push_back(data[from + k]);
    } else {
      data.push_back((u8)(rng() % 7));
    }
  }
  std::vector<u8> f = lzp_encode(data);
  // Literals alone would make the file larger than the data, because each run adds a control byte.
  // A smaller file proves that matches are being exercised.
  ASSERT_LT(f.size(), data.size());
  EXPECT_EQ(unpack(f), (u32)data.size());
  u32 buf = rf_rd32(OUTW);
  for (size_t i = 0; i < data.size(); i++) ASSERT_EQ(rf_rd8(buf + (u32)i), data[i]) << i;
}

// The image block is a word, two rectangles of four halfwords, then the colours at +20 and the
// pixels straight after them. With 16 x 1 colours the pixels start at 20 + 32 = 52. Sending a
// colour sets bit 15 unless the colour is 0, so 0x1234 becomes 0x9234 and 0 stays 0.
TEST_F(Init, UploadImageMarksColoursAndSendsBoth) {
  const u32 IMG = 0x80090000;
  std::vector<u16> hw = {0, 0, 768, 509, 16, 1, 640, 0, 4, 2};  // word, CLUT rect, pixel rect
  for (size_t i = 0; i < hw.size(); i++) rf_wr16(IMG + 2 * (u32)i, hw[i]);
  std::vector<u16> clut = {0x0000, 0x7FFF, 0x0001, 0x1234};
  for (u32 i = 0; i < 16; i++) rf_wr16(IMG + 20 + 2 * i, i < clut.size() ? clut[i] : 0);
  for (u32 i = 0; i < 8; i++) rf_wr16(IMG + 52 + 2 * i, (u16)(0x0000 + i));
  std::vector<std::vector<u16>> rects;
  // The rectangle is copied out during the call because it lives in the caller's stack frame and
  // need not survive once the routine returns.
  rf_mock(LOAD_IMAGE, {}, [&](RfMock &m) {
    u32 r = m.calls.back().a[0];
    rects.push_back({rf_rd16(r), rf_rd16(r + 2), rf_rd16(r + 4), rf_rd16(r + 6)});
  });
  // After the image come the overrides: colour x and y, then pixel x and y. Here only the two y
  // values are replaced, 509 by 511 and 0 by 100.
  rf_args({IMG, 0xFFFFFFFF, 511, 0xFFFFFFFF, 100});
  EXPECT_EQ(rf_call("init_upload_image"), 3u);
  EXPECT_EQ(rf_rd16(IMG + 20), 0x0000u);
  EXPECT_EQ(rf_rd16(IMG + 22), 0xFFFFu);
  EXPECT_EQ(rf_rd16(IMG + 24), 0x8001u);
  EXPECT_EQ(rf_rd16(IMG + 26), 0x9234u);
  EXPECT_EQ(rf_rd16(IMG + 54), 0x0001u) << "pixels are sent unchanged";
  const RfMock &li = rf_mock_at(LOAD_IMAGE);
  ASSERT_EQ(li.calls.size(), 2u);
  EXPECT_EQ(li.calls[0].a[1], IMG + 20);
  EXPECT_EQ(li.calls[1].a[1], IMG + 52);
  // Both rectangles live in the routine's 56-byte frame, at +16 and +24.
  for (u32 k = 0; k < 2; k++) {
    EXPECT_EQ(li.calls[k].sp, RF_SP - 56) << k;
    EXPECT_EQ(li.calls[k].a[0], RF_SP - 56 + 16 + 8 * k) << k;
  }
  EXPECT_EQ(rects[0], (std::vector<u16>{768, 511, 16, 1})) << "a negative override keeps the block's x";
  EXPECT_EQ(rects[1], (std::vector<u16>{640, 100, 4, 2}));

  // Both rectangles empty: -1 and no upload.
  rf_wr16(IMG + 8, 0);
  rf_wr16(IMG + 18, 0);
  rf_args({IMG, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
  EXPECT_EQ(rf_call("init_upload_image"), 0xFFFFFFFFu);
  EXPECT_EQ(li.calls.size(), 2u);
}

// Each override alone at 0 and above, and each rectangle empty by one side
// only (zero or negative, the two negatives whose product is positive among
// them): which rectangles go, from where, whether the colours are marked,
// and the result.
TEST_F(Init, UploadImageOverridesAndEmptySides) {
  const u32 IMG = 0x80090000;
  struct Case {
    const char *what;
    u32 cx, cy, px, py;
    s16 cw, ch, pw, ph;
    // Bit 1 is set when the colours were sent and bit 0 when the pixels were, so both give 3. When
    // neither goes, the result is -1 rather than 0.
    u32 v0;
    std::vector<std::vector<u16>> rects;  // x, y, w, h of each upload in turn
  } cases[] = {
      {"every override taken", 3, 0, 0, 9, 2, 1, 1, 1, 3, {{3, 0, 2, 1}, {0, 9, 1, 1}}},
      {"overrides of 0", 0, 0, 0, 0, 2, 1, 1, 1, 3, {{0, 0, 2, 1}, {0, 0, 1, 1}}},
      {"x overrides only", 4, 0xFFFFFFFF, 6, 0xFFFFFFFF, 2, 1, 1, 1, 3, {{4, 509, 2, 1}, {6, 50, 1, 1}}},
      {"y overrides only", 0xFFFFFFFF, 1, 0xFFFFFFFF, 2, 2, 1, 1, 1, 3, {{768, 1, 2, 1}, {640, 2, 1, 1}}},
      {"colour height 0, pixel width 0", 0, 0, 0, 0, 2, 0, 0, 1, 0xFFFFFFFF, {}},
      {"colour width 0, pixel height 0", 0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFFFF, {}},
      {"negative colour sides", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, -1, -2, 1, 1, 1, {{640, 50, 1, 1}}},
      {"negative pixel width", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 2, 1, -1, 1, 2, {{768, 509, 2, 1}}},
      {"negative pixel height", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 2, 1, 1, -1, 2, {{768, 509, 2, 1}}},
      {"sides of 1 and 2 each way", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 1, 2, 2, 1, 3,
       {{768, 509, 1, 2}, {640, 50, 2, 1}}},
      {"sides of 1", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 1, 1, 1, 1, 3, {{768, 509, 1, 1}, {640, 50, 1, 1}}},
  };
  std::vector<std::vector<u16>> rects;
  std::vector<u32> data;
  rf_mock(LOAD_IMAGE, {}, [&](RfMock &m) {
    u32 r = m.calls.back().a[0];
    rects.push_back({rf_rd16(r), rf_rd16(r + 2), rf_rd16(r + 4), rf_rd16(r + 6)});
    data.push_back(m.calls.back().a[1]);
  });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rects.clear();
    data.clear();
    std::vector<u16> hw = {0, 0, 768, 509, (u16)c.cw, (u16)c.ch, 640, 50, (u16)c.pw, (u16)c.ph};
    for (size_t i = 0; i < hw.size(); i++) rf_wr16(IMG + 2 * (u32)i, hw[i]);
    // The colours and the pixels all start as 1, so marking turns exactly the colours sent into
    // 0x8001. A mark that runs on into the pixels, or one made for a skipped rectangle, shows in
    // the last check.
    for (u32 i = 0; i < 8; i++) rf_wr16(IMG + 20 + 2 * i, 0x0001);
    rf_args({IMG, c.cx, c.cy, c.px, c.py});
    EXPECT_EQ(rf_call("init_upload_image"), c.v0);
    EXPECT_EQ(rects, c.rects);
    // -1 has bit 1 set as well, so it must be ruled out before the bit is tested.
    const bool clut = c.v0 != 0xFFFFFFFF && (c.v0 & 2);
    // The product counts only if the colours were sent. For sides -1 and -2 it would be 2, yet
    // nothing is marked and the pixels are read from +20, directly behind the header. With 2 x 1
    // colours they start at +24.
    const u32 n = clut ? (u32)(c.cw * c.ch) : 0;
    std::vector<u32> want_data;
    if (clut) want_data.push_back(IMG + 20);
    if (c.v0 != 0xFFFFFFFF && (c.v0 & 1)) want_data.push_back(IMG + 20 + 2 * n);
    EXPECT_EQ(data, want_data) << "the pixels follow the colours sent";
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd16(IMG + 20 + 2 * i), i < n ? 0x8001u : 0x0001u) << i;
  }
}

TEST_F(Init, NegativeClutInvertsNonzeroColours) {
  // Stands in for the read from video memory by filling the caller's buffer with 256 known
  // colours, with zero at entry 1 rather than entry 0. The routine must therefore test the
  // colour's value and not its index.
  rf_mock(STORE_IMAGE, {}, [](RfMock &m) {
    u32 buf = m.calls.back().a[1];
    for (u32 i = 0; i < 256; i++) rf_wr16(buf + 2 * i, i == 0 ? 0x001F : i == 1 ? 0x0000 : (u16)i);
  });
  std::vector<u16> sent;
  rf_mock(LOAD_IMAGE, {}, [&](RfMock &m) {
    u32 r = m.calls.back().a[0], buf = m.calls.back().a[1];
    // The inverted colours go to row 510.
    EXPECT_EQ(rf_rd16(r + 2), 510u);
    for (u32 i = 0; i < 256; i++) sent.push_back(rf_rd16(buf + 2 * i));
  });
  rf_mock(DRAW_SYNC);
  rf_call("init_make_negative_clut");
  ASSERT_EQ(sent.size(), 256u);
  EXPECT_EQ(sent[0], 0xFFE0u);
  EXPECT_EQ(sent[1], 0x0000u);
  // Inversion flips all the bits and then forces bit 15 on: 2 becomes 0xFFFD, as 0x001F became
  // 0xFFE0. Zero is exempt and stays 0.
  EXPECT_EQ(sent[2], (u16)(~2u | 0x8000u));
  ASSERT_EQ(rf_calls.size(), 4u);
  EXPECT_EQ(rf_calls[1].addr, DRAW_SYNC) << "the read is waited for before the colours change";
  // Every call in turn with its arguments: the rectangle at sp+16 and the
  // buffer at sp+24 of the 544-byte frame, each wait a DrawSync(0).
  constexpr u32 FSP = RF_SP - 544;
  const std::vector<std::vector<u32>> want = {{STORE_IMAGE, FSP + 16, FSP + 24, FSP},
                                              {DRAW_SYNC, 0, FSP},
                                              {LOAD_IMAGE, FSP + 16, FSP + 24, FSP},
                                              {DRAW_SYNC, 0, FSP}};
  for (size_t i = 0; i < 4; i++) {
    const RfCall &k = rf_calls[i];
    std::vector<u32> got = {k.addr, k.a[0]};
    // Only rows of four values hold a second argument. DrawSync takes one, so whatever is left in
    // the second register is not compared.
    if (want[i].size() == 4) got.push_back(k.a[1]);
    got.push_back(k.sp);
    EXPECT_EQ(got, want[i]) << "call " << i;
  }
}

// The two VSync results are added, and the sum modulo 7 picks the row: 3 + 5 = 8 gives row 1. A
// record is four words, the routine returns a length, and a further word goes to RES. The
// remainder is signed, so -8 gives -1, which is handled like row 0.
TEST_F(Init, PickPatternRows) {
  const u32 REC = 0x80090000, RES = 0x80091000;
  // Sine and cosine return constants of opposite sign, set directly in the guest's result
  // register. The sign of a term in the record then tells which of the two it came from: 384 + 320
  // is a sine, -384 + 240 a cosine.
  rf_mock(RSIN, {}, [](RfMock &) { zel_mach->cpu.r[2] = 4096; });
  rf_mock(RCOS, {}, [](RfMock &) { zel_mach->cpu.r[2] = (u32)-4096; });
  // The first four draws serve the row 0 case. The last value then repeats, which is why every
  // word of the negative case is worked out from 5.
  rf_mock(RAND, {1001, 2002, 30003, 4004, 5});
  // Two records where the row depends on i: the second record's words and
  // every sine and cosine argument in call order.
  struct Case {
    // The sum also serves as a running angle, raised by one per record: for a sum of 12 the sines
    // are asked for 57 * 12 and then 57 * 13.
    u32 c0, c1;
    s32 count;
    u32 res, length;
    std::vector<s32> rec0, rec1;
    std::vector<u32> trig;
  } cases[] = {
      {3, 5, 2, 9, 960, {384 + 320, -384 + 240, 4096, 512}, {384 + 320, -384 + 240, 4096, 512},
       {32768 / 48, 32768 / 34, 19 * 8, 36864 / 48, 36864 / 34, 19 * 9}},  // 8 % 7 = 1: the curve
      {9, 0, 2, 7, 672, {160 - 96, 240, 4096, 512}, {161 - 96, 240, 4096, 512}, {}},        // 2
      {11, 0, 2, 7, 752, {160 - 107, 240, -1024, 512}, {161 - 107, 240, 1024, 512}, {}},    // 4
      {12, 0, 2, 7, 720, {(4096 >> 5) + 160, 240, 0, 512}, {(4096 >> 5) + 161, 240, 0, 512},
       {57 * 12, 57 * 13}},  // 5
      {13, 0, 2, 7, 720, {(4096 >> 5) + 160, (4096 >> 5) + 240, 0, 512}, {(4096 >> 5) + 161, (4096 >> 5) + 240, 0, 512},
       {57 * 13, 72 * 13, 57 * 14, 72 * 14}},  // 6
      {14, 0, 1, 7, 880, {1001 % 640, 2002 % 480, 30003 % 8192 - 4096, 4004 % 512 + 4}, {}, {}},  // 0: random
      {0xFFFFFFF8u, 0, 1, 7, 880, {5 % 640, 5 % 480, 5 - 4096, 9}, {}, {}},  // negative: random
  };
  RfMock &vs = rf_mock(VSYNC);
  for (const Case &c : cases) {
    vs.results = {c.c0, c.c1};
    // Results are handed out by the number of calls logged, so the log has to be cleared for the
    // next case to start again at c0.
    vs.calls.clear();
    rf_calls.clear();
    for (u32 a = REC; a < REC + 48; a += 4) rf_wr32(a, 0xEEEEEEEE);
    rf_args({REC, RES, (u32)c.count});
    EXPECT_EQ(rf_call("init_pick_pattern"), c.length) << c.c0;
    EXPECT_EQ(rf_rd32(RES), c.res) << c.c0;
    ASSERT_EQ(vs.calls.size(), 2u);
    EXPECT_EQ(vs.calls[0].a[0], 0xFFFFFFFFu);
    EXPECT_EQ(vs.calls[1].a[0], 1u);
    for (int k = 0; k < 4; k++) EXPECT_EQ((s32)rf_rd32(REC + 4 * (u32)k), c.rec0[(size_t)k]) << c.c0 << " word " << k;
    for (size_t k = 0; k < c.rec1.size(); k++)
      EXPECT_EQ((s32)rf_rd32(REC + 16 + 4 * (u32)k), c.rec1[k]) << c.c0 << " record 1 word " << k;
    // The fill covers three records and the count is at most 2, so there is always an untouched
    // record to look at.
    EXPECT_EQ(rf_rd32(REC + 16 * (u32)c.count), 0xEEEEEEEEu) << c.c0 << " no record past the count";
    std::vector<u32> trig;
    // The shared log keeps sine and cosine calls in their true order, which the separate logs of
    // the two mocks could not show.
    for (const RfCall &k : rf_calls)
      if (k.addr == RSIN || k.addr == RCOS) trig.push_back(k.a[0]);
    EXPECT_EQ(trig, c.trig) << c.c0;
  }
  // Row 3 calls rand once even for no record; its half bit picks w3.
  rf_mock_at(RAND).results = {7};
  size_t before = rf_mock_at(RAND).calls.size();
  vs.results = {3, 0};
  vs.calls.clear();
  rf_args({REC, RES, 0});
  EXPECT_EQ(rf_call("init_pick_pattern"), 720u);
  EXPECT_EQ(rf_mock_at(RAND).calls.size(), before + 1);
  vs.calls.clear();
  rf_args({REC, RES, 1});
  rf_call("init_pick_pattern");
  EXPECT_EQ(rf_rd32(REC + 12), 512u) << "an odd draw gives 512";
  EXPECT_EQ(rf_rd32(REC + 0), 161u);

  // Row 3 over several records: x counts down from 160 + count, the same s
  // in every record, nothing at or past the count (none for a count of 0 or
  // below), and the whole of every record written.
  struct Row3 {
    u32 draw;
    s32 count;
    u32 s;
  } row3[] = {{7, 3, 512}, {0x7FFE, 3, 0}, {0x12345, 1, 512}, {4, 0, 0}, {5, -1, 0}};
  for (const Row3 &c : row3) {
    // Only the lowest bit of the draw matters: 0x7FFE gives 0 and 0x12345 gives 512. The second
    // value is odd, so drawing again for each record would turn the later zeros of the 0x7FFE case
    // into 512.
    rf_mock_at(RAND).results = {c.draw, 0xDEAD};
    rf_mock_at(RAND).calls.clear();
    before = 0;
    // 10 % 7 = 3 selects row 3.
    vs.results = {10, 0};
    vs.calls.clear();
    for (u32 a = REC; a < REC + 80; a += 4) rf_wr32(a, 0xEEEEEEEE);
    rf_wr32(RES, 0xEEEEEEEE);
    rf_args({REC, RES, (u32)c.count});
    EXPECT_EQ(rf_call("init_pick_pattern"), 720u) << c.draw;
    EXPECT_EQ(rf_rd32(RES), 7u) << c.draw;
    EXPECT_EQ(rf_mock_at(RAND).calls.size(), before + 1) << c.draw;
    for (s32 i = 0; i < 5; i++) {
      const u32 r = REC + 16 * (u32)i;
      const bool in = i < c.count;
      // With a count of 3 the x values are 163, 162 and 161. With a count of 0 or -1 no record is
      // expected, though the length and the word at RES are still set.
      const u32 want[4] = {(u32)(160 + c.count - i), 240, 0, c.s};
      for (u32 k = 0; k < 4; k++)
        EXPECT_EQ(rf_rd32(r + 4 * k), in ? want[k] : 0xEEEEEEEEu) << c.draw << " record " << i << " word " << k;
    }
  }
}

// Spot checks on the main fields. The destination is filled with 0xAA, so a byte the reset skips
// can be told from one it clears.
TEST_F(Init, ResetGameDataFromTheTemplate) {
  const u32 STR = 0x80070000;
  for (u32 a = 0x80057408; a < 0x80058364; a++) rf_wr8(a, 0xAA);
  for (u32 a = 0x8005F0F8; a < 0x8005F6C8; a++) rf_wr8(a, (u8)(a * 7));
  const char *name = "CHAMPION";
  for (u32 i = 0; i <= 8; i++) rf_wr8(STR + i, (u8)name[i]);
  // The pointers lie inside the template range, so they have to be written after the pattern fill.
  // The four further names start at the fifth letter of the same string, so a first letter of 'P'
  // proves that their own pointers were followed.
  for (u32 j = 0; j < 10; j++) rf_wr32(0x8005F5D0 + 4 * j, STR);
  for (u32 a : {0x8005F664u, 0x8005F668u, 0x8005F66Cu, 0x8005F694u}) rf_wr32(a, STR + 4);
  rf_call("init_reset_game_data");
  EXPECT_EQ(rf_rd16(0x80057416), 1u);
  EXPECT_EQ(rf_rd32(0x80057420), 1u);
  EXPECT_EQ(rf_rd16(0x80057432), 9u);
  EXPECT_EQ(rf_rd16(0x80057440), 15u);
  EXPECT_EQ(rf_rd16(0x80057452), 0xFFFFu);
  EXPECT_EQ(rf_rd16(0x80057456), 0xAAAAu) << "not written";
  for (u32 k = 0; k < 8; k++) {
    u32 s = 0x80057464 + 168 * k;
    EXPECT_EQ(rf_rd16(s + 2), 0xFFFFu);
    EXPECT_EQ(rf_rd8(s + 100), 0u);
    EXPECT_EQ(rf_rd16(s + 166), 0xFFFFu);
  }
  u32 r9 = 0x800579A4 + 192 * 9;
  EXPECT_EQ(rf_rd32(r9 + 4), rf_rd32(0x8005F0F8 + 12 * 9 + 4));
  // Byte 9 is the last one copied of a 12-byte ranking entry, so this line and the next test both
  // sides of the cut.
  EXPECT_EQ(rf_rd8(r9 + 12 + 9), rf_rd8(0x8005F170 + 36 * 9 + 9));
  EXPECT_EQ(rf_rd8(r9 + 12 + 10), 0xAAu) << "bytes 10 and 11 of an entry are kept";
  EXPECT_EQ(rf_rd8(r9 + 124), 'C');
  EXPECT_EQ(rf_rd8(r9 + 131), 'N');
  EXPECT_EQ(rf_rd8(r9 + 132), 0u);
  EXPECT_EQ(rf_rd8(r9 + 158), 0u);
  EXPECT_EQ(rf_rd32(0x80058280), 800u);
  EXPECT_EQ(rf_rd8(0x8005825C + 40), 'P');
  EXPECT_EQ(rf_rd8(0x80058124 + 36), 'P');
  EXPECT_EQ(rf_rd16(0x800582C8 + 16 + 6), rf_rd16(0x8005F698 + 16 + 6));
  EXPECT_EQ(rf_rd16(0x800582C8 + 10), 0xAAAAu) << "not written";
  EXPECT_EQ(rf_rd32(0x80058360), 0u);
}

// Every byte of the persistent data against an image built from the data's
// layout: the header's defaults, eight race slots, ten ranking records, the
// four named records, the three short records and the cleared tail, with the
// bytes the reset must not write still holding their old contents. Names of
// every length up to past the 34-byte cap, one per record, so a record given
// another's name or a name copied one byte too far shows.
TEST_F(Init, ResetGameDataWritesEveryByteOfItsLayout) {
  constexpr u32 LO = 0x80057408, HI = 0x80058364, STR = 0x80070000;
  for (u32 a = LO; a < HI; a++) rf_wr8(a, 0xAA);
  for (u32 a = 0x8005F0F8; a < 0x8005F6C8; a++) rf_wr8(a, (u8)(a * 7 + 3));
  // Builds string n in its own 64-byte slot and points ptr at it. The length is (n * 3) % 40 and
  // the first letter moves on with n: string 1 has 3 letters from 'B', string 13 has 39 from 'N'.
  auto name_at = [&](u32 ptr, u32 n) {
    const u32 s = STR + 64 * n;
    const u32 len = (n * 3) % 40;
    for (u32 i = 0; i < 40; i++) rf_wr8(s + i, i < len ? (u8)('A' + (n + i) % 26) : 0);
    rf_wr32(ptr, s);
  };
  for (u32 j = 0; j < 10; j++) name_at(0x8005F5D0 + 4 * j, j + 1);
  const u32 rec_names[4] = {0x8005F664, 0x8005F668, 0x8005F66C, 0x8005F694};
  for (u32 i = 0; i < 4; i++) name_at(rec_names[i], 11 + i);
  name_at(0x8005F5D0 + 4 * 2, 25);  // 35 letters: the cap cuts it at 34

  // Starting from the memory as it stands makes "unchanged" the default for every byte. The copy
  // has to be taken after the fills and before the reset runs.
  std::vector<u8> want(HI - LO);
  for (u32 a = LO; a < HI; a++) want[a - LO] = rf_rd8(a);
  auto w8 = [&](u32 a, u8 v) { want[a - LO] = v; };
  auto w16 = [&](u32 a, u16 v) { w8(a, (u8)v), w8(a + 1, (u8)(v >> 8)); };
  auto w32 = [&](u32 a, u32 v) { w16(a, (u16)v), w16(a + 2, (u16)(v >> 16)); };
  auto zero = [&](u32 a, u32 n) {
    for (u32 i = 0; i < n; i++) w8(a + i, 0);
  };
  // Copies three entries of 12 bytes but only the first ten bytes of each, so bytes 10 and 11 keep
  // 0xAA in the expected image.
  auto ranking = [&](u32 dst, u32 src) {
    for (u32 e = 0; e < 36; e += 12)
      for (u32 k = 0; k < 10; k++) w8(dst + e + k, rf_rd8(src + e + k));
  };
  // Clears all 68 bytes first, then copies up to 34 letters. The clearing supplies the terminator,
  // even for a name cut at the cap, whose zero is the byte at +34.
  auto named = [&](u32 name, u32 ptr) {
    zero(name, 68);
    const u32 s = rf_rd32(ptr);
    for (u32 k = 0; k < 34 && rf_rd8(s + k); k++) w8(name + k, rf_rd8(s + k));
  };
  // The two bytes at 0x80057456 fall between this range and the next one cleared, and keep their
  // old contents.
  zero(0x80057408, 0x80057456 - 0x80057408);
  w16(0x80057416, 1);
  w16(0x80057418, 1);
  w32(0x80057420, 1);
  w16(0x80057432, 9);
  w16(0x8005743C, 3);
  w16(0x80057440, 15);
  w16(0x80057452, 0xFFFF);
  w16(0x80057454, 0xFFFF);
  zero(0x80057458, 12);
  for (u32 k = 0; k < 8; k++) {
    const u32 s = 0x80057464 + 168 * k;
    zero(s, 168);
    w16(s + 2, 0xFFFF);
    w16(s + 4, 0xFFFF);
    // The last ten halfwords of a slot, +148 to +166, hold 0xFFFF. They are set after the slot is
    // cleared, since later writes to the image replace earlier ones.
    for (u32 h = 148; h < 168; h += 2) w16(s + h, 0xFFFF);
  }
  for (u32 j = 0; j < 10; j++) {
    const u32 r = 0x800579A4 + 192 * j;
    for (u32 k = 0; k < 12; k++) w8(r + k, rf_rd8(0x8005F0F8 + 12 * j + k));
    ranking(r + 12, 0x8005F170 + 36 * j);
    ranking(r + 48, 0x8005F2D8 + 36 * j);
    ranking(r + 84, 0x8005F440 + 36 * j);
    w32(r + 120, rf_rd32(0x8005F5A8 + 4 * j));
    named(r + 124, 0x8005F5D0 + 4 * j);
  }
  const u32 recs[3] = {0x80058124, 0x8005818C, 0x800581F4}, tabs[3] = {0x8005F5F8, 0x8005F61C, 0x8005F640};
  for (u32 i = 0; i < 3; i++) {
    ranking(recs[i], tabs[i]);
    named(recs[i] + 36, rec_names[i]);
  }
  ranking(0x8005825C, 0x8005F670);
  w32(0x8005825C + 36, 800);
  named(0x8005825C + 40, rec_names[3]);
  for (u32 v = 0; v < 3; v++) {
    const u32 d = 0x800582C8 + 16 * v, s = 0x8005F698 + 16 * v;
    // Bytes 10 and 11 are missing from the list because the reset leaves them alone in these
    // records too.
    for (u32 k : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 12u, 13u, 14u, 15u}) w8(d + k, rf_rd8(s + k));
  }
  zero(0x8005831C, 72);

  // The trace covers the reset alone, so the setup writes above are not counted as stores.
  rf_trace_begin();
  rf_call("init_reset_game_data");
  rf_trace_end();
  // Each byte is stored once, but for a name's letters, stored again over
  // their clearing.
  std::vector<u8> stores(HI - LO);
  for (const RfIo &x : rf_trace)
    if (x.write)
      for (u32 i = 0; i < x.size; i++)
        if (x.addr + i >= LO && x.addr + i < HI) stores[x.addr + i - LO]++;
  std::vector<u32> names;
  for (u32 j = 0; j < 10; j++) names.push_back(0x800579A4 + 192 * j + 124);
  for (u32 r : {0x80058124u + 36, 0x8005818Cu + 36, 0x800581F4u + 36, 0x8005825Cu + 40}) names.push_back(r);
  auto in_name = [&](u32 a) {
    // Only the 34 letter positions allow a second store. The remaining 34 bytes of a name field
    // are cleared once and never written again.
    for (u32 n : names)
      if (a >= n && a < n + 34) return true;
    return false;
  };
  int twice = 0;
  // Reporting stops after eight bytes, so one misplaced block does not flood the output; the
  // comparison below does the same.
  for (u32 a = LO; a < HI && twice < 8; a++)
    if (stores[a - LO] > (in_name(a) ? 2 : 1)) {
      ADD_FAILURE() << std::hex << "byte " << a << " stored " << (u32)stores[a - LO] << " times";
      twice++;
    }
  int bad = 0;
  for (u32 a = LO; a < HI && bad < 8; a++)
    if (rf_rd8(a) != want[a - LO]) {
      ADD_FAILURE() << std::hex << "byte " << a << ": " << (u32)rf_rd8(a) << ", want " << (u32)want[a - LO];
      bad++;
    }
  // String 25 replaced the name of record 2. Its letter 33 is 'A' + 58 % 26, which is 'G'.
  EXPECT_EQ(rf_rd8(0x800579A4 + 192 * 2 + 124 + 33), 'A' + (25 + 33) % 26) << "34 letters of 35";
  EXPECT_EQ(rf_rd8(0x800579A4 + 192 * 2 + 158), 0) << "the 35th is not copied over the text";
}

}  // namespace
