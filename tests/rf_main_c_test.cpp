// The graphics library's packets, request queue, environments, image
// transfers and TMD reader, the matrix product, the arc tangent, the
// graphics system's set-up, the gouraud subdivision and the TMD sorters, with
// their guest callees mocked and the real GTE.
#include <cmath>
#include <map>

#include "packets.h"
#include "rf_harness.h"

namespace {

constexpr u32 ROUTINES = 0x80071000u;  // the library's routine table
constexpr u32 PRINT = 0x80070000u;
constexpr u32 GP0 = 0x1F801810u, GP1 = 0x1F801814u;
// The DMA registers of channels 2 and 6 with the shared control register. The tests compare the
// exact accesses to them, because with hardware registers a change of order or an extra read
// matters as much as a wrong value.
constexpr u32 MADR2 = 0x1F8010A0u, BCR2 = 0x1F8010A4u, CHCR2 = 0x1F8010A8u;
constexpr u32 MADR6 = 0x1F8010E0u, BCR6 = 0x1F8010E4u, CHCR6 = 0x1F8010E8u, DPCR = 0x1F8010F0u;
// The request ring is 64 slots of 96 bytes, 6144 in all. QWR is the index of the next slot to fill
// and QRD of the next to run; equal indices mean an empty ring, so one slot has to stay unused to
// tell full from empty.
constexpr u32 QUEUE = 0x800592E8u, QWR = 0x8004E494u, QRD = 0x8004E498u;

// Short forms for one expected entry of the I/O log, a word written or a word read. The last field
// is the write flag, so a read and a write of the same value do not compare equal.
RfIo W(u32 a, u32 v) { return {a, v, 4, 1}; }
RfIo Rd(u32 a, u32 v) { return {a, v, 4, 0}; }

class MainC : public RfFixture {
 protected:
  // Writes what the library's own data would hold at run time: the routine table, the print
  // routine, the nine register pointers in the order the library looks them up, and the VRAM
  // limits 1024 x 512 used by the clamps. Tests that change a limit or pointer overwrite these
  // words.
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(0x8004E388, ROUTINES);
    rf_wr32(0x8004E38C, PRINT);
    const u32 regs[] = {GP0, GP1, MADR2, BCR2, CHCR2, MADR6, BCR6, CHCR6, DPCR};
    for (u32 i = 0; i < 9; i++) rf_wr32(0x8004E460 + 4 * i, regs[i]);
    rf_wr16(0x8004E394, 1024);
    rf_wr16(0x8004E396, 512);
  }
  // Writes from the I/O log, in order.
  static std::vector<RfIo> writes() { return rf_io_writes(); }
  // Collects the first argument of each call in order, enough to compare a whole sequence of
  // control words or saved masks in one expectation.
  static std::vector<u32> args0(const RfMock &m) {
    std::vector<u32> v;
    for (const RfCall &c : m.calls) v.push_back(c.a[0]);
    return v;
  }
};

// ---- Ordering tables and packets ----

TEST_F(MainC, ClutAndTexturePageIds) {
  // The id is y shifted left by 6 plus x / 16 cut to six bits. For (1008, 511) that is 511 * 64 +
  // 63 = 0x7FFF, and x = -16 gives -1 before the cut and so 0x3F after it.
  struct {
    s32 x, y;
    u32 want;
  } cluts[] = {{0, 480, 0x7800}, {32, 0, 2}, {1008, 511, 0x7FFF}, {-16, 0, 0x3F}};
  for (auto &c : cluts) {
    rf_args({(u32)c.x, (u32)c.y});
    EXPECT_EQ(rf_call("GetClut"), c.want) << c.x << "," << c.y;
  }
  // Two layouts. For tp 2, x 640 and y 256, types 0 and 3 build 0x100 + 0x10 + 0xA = 0x11A, while
  // types 1 and 2 move tp up to bit 9 and y's bit 8 to bit 5: 0x400 + 0x20 + 0xA = 0x42A.
  struct {
    u32 type;
    u32 tp, abr, x, y, want;
    size_t type_calls;
  } pages[] = {
      {0, 2, 0, 640, 256, 0x11A, 2}, {1, 2, 0, 640, 256, 0x42A, 1}, {2, 2, 0, 640, 256, 0x42A, 2},
      {0, 1, 3, 960, 512, 0x8EF, 2}, {3, 0, 1, 64, 0, 0x21, 2},
      // y's bits 8 and 9: bits 4 and 11 in one layout, bits 5-6 in the other.
      {0, 0, 0, 0, 768, 0x810, 2}, {1, 1, 2, 1023, 768, 0x36F, 1}, {2, 0, 1, 0, 512, 0xC0, 2},
  };
  for (auto &c : pages) {
    // The number of calls to the graph-type routine is part of the check, so the mock is made
    // afresh for each row with an empty call list.
    rf_mocks().clear();
    RfMock &t = rf_mock(0x800297A0, {c.type});
    rf_args({c.tp, c.abr, c.x, c.y});
    EXPECT_EQ(rf_call("GetTPage"), c.want) << "type " << c.type;
    EXPECT_EQ(t.calls.size(), c.type_calls) << "the graph type is asked again unless it was 1";
  }
}

TEST_F(MainC, AddPrimLinksNewestFirstAndKeepsLengths) {
  const u32 E = 0x80100000, P1 = 0x80100100, P2 = 0x80100200;
  // The top byte 0xAB is not part of the link. The low 24 bits go into the packet, and the
  // packet's own address takes their place in the entry, while both top bytes stay where they are.
  rf_wr32(E, 0xAB123456);
  rf_wr32(P1, 0x09000000);
  // The old link bits of P2 are all ones. They must be replaced by P1's address, not combined with
  // it, or the result would stay 0xFFFFFF.
  rf_wr32(P2, 0x04FFFFFF);
  rf_args({E, P1});
  rf_call("AddPrim");
  rf_args({E, P2});
  rf_call("AddPrim");
  EXPECT_EQ(rf_rd32(E), 0xAB000000u | (P2 & 0xFFFFFF)) << "the entry keeps its top byte";
  EXPECT_EQ(rf_rd32(P2), 0x04000000u | (P1 & 0xFFFFFF));
  EXPECT_EQ(rf_rd32(P1), 0x09123456u);
  // A packet linked into itself: the entry is read again after the packet's store.
  rf_wr32(E, 0x05001234);
  rf_args({E, E});
  rf_call("AddPrim");
  EXPECT_EQ(rf_rd32(E), 0x05000000u | (E & 0xFFFFFF));
}

TEST_F(MainC, PacketSettersAndDrawModes) {
  const u32 P = 0x80100000;
  // A setter touches one byte in each of two words: the length in the top byte of the link word
  // and the code in the top byte of the colour word. The filler below those bytes shows that link
  // and colour survive.
  struct {
    const char *fn;
    u8 len, code;
  } setters[] = {{"SetPolyFT4", 9, 0x2C}, {"SetPolyGT4", 12, 0x3C}, {"SetSprt", 4, 0x64}};
  for (auto &s : setters) {
    rf_wr32(P, 0x00123456);
    rf_wr32(P + 4, 0x00808080);
    rf_args({P});
    rf_call(s.fn);
    EXPECT_EQ(rf_rd32(P), 0x00123456u | (u32)s.len << 24) << s.fn;
    EXPECT_EQ(rf_rd32(P + 4), 0x00808080u | (u32)s.code << 24) << s.fn;
  }
  // The texture page is cut to the bits of its layout before the flags are added: 0xFFFF leaves
  // 0x9FF in types 0, where the flags are 0x200 and 0x400, and 0x27FF in types 1 and 2, where they
  // are 0x800 and 0x1000.
  struct {
    u32 type, dfe, dtd, tpage, want;
  } modes[] = {
      {0, 1, 1, 0xFFFF, 0xE10009FFu | 0x600}, {0, 0, 0, 0x12A, 0xE100012Au},
      {1, 1, 0, 0xFFFF, 0xE10027FFu | 0x1000}, {2, 0, 1, 0x42A, 0xE100042Au | 0x800},
  };
  for (auto &m : modes) {
    rf_mocks().clear();
    rf_mock(0x800297A0, {m.type});
    rf_wr32(P, 0x00ABCDEF);
    rf_args({P, m.dfe, m.dtd, m.tpage});
    rf_call("SetDrawTPage");
    EXPECT_EQ(rf_rd32(P), 0x01ABCDEFu) << "length 1, address bits kept";
    EXPECT_EQ(rf_rd32(P + 4), m.want) << "type " << m.type;
    // SetDrawTPage asks the graph-type routine, whereas get_mode reads the type byte itself. Both
    // sources are set to the same type, so one expected word serves for the two of them.
    rf_wr8(0x8004E390, (u8)m.type);
    rf_args({m.dfe, m.dtd, m.tpage});
    EXPECT_EQ(rf_call("get_mode"), m.want) << "get_mode, type " << m.type;
  }
  // SetDrawMode: the words of get_mode_ and get_tw_, the window address from the stack.
  rf_mocks().clear();
  RfMock &gm = rf_mock(0x8002ACC4, {0xE1000111});
  RfMock &tw = rf_mock(0x8002AEF8, {0});
  // The fourth argument has 0xABCD above the halfword that counts, and the fifth, the window
  // address, is 0. The mode encoder must see 0x1234 and the window encoder 0, whose answer 0 is
  // still stored as the packet's second word.
  rf_args({P, 1, 0, 0xABCD1234, 0});
  rf_call("SetDrawMode");
  EXPECT_EQ(rf_rd8(P + 3), 2);
  EXPECT_EQ(rf_rd32(P + 4), 0xE1000111u);
  EXPECT_EQ(rf_rd32(P + 8), 0u);
  EXPECT_EQ(gm.calls[0].a[2], 0x1234u) << "tpage taken as 16 bits";
  EXPECT_EQ(tw.calls[0].a[0], 0u);
  // Every byte of the packet, each word from its own encoder.
  tw.results = {0xE2012345};
  // The packet is 12 bytes long and 16 are filled. The low three bytes of the link and the word at
  // +12 must keep the filler; just the length byte and the two command words are the routine's
  // own.
  for (u32 i = 0; i < 16; i++) rf_wr8(P + i, 0xAA);
  rf_args({P, 0x100, 0x7, 0x2345, 0x80100100});
  rf_call("SetDrawMode");
  EXPECT_EQ(rf_rd32(P), 0x02AAAAAAu);
  EXPECT_EQ(rf_rd32(P + 4), 0xE1000111u);
  EXPECT_EQ(rf_rd32(P + 8), 0xE2012345u);
  EXPECT_EQ(rf_rd32(P + 12), 0xAAAAAAAAu);
  EXPECT_EQ((std::vector<u32>{gm.calls[1].a[0], gm.calls[1].a[1], gm.calls[1].a[2]}), (std::vector<u32>{0x100, 7, 0x2345}));
  EXPECT_EQ(tw.calls[1].a[0], 0x80100100u);
  EXPECT_EQ(gm.calls[1].sp, RF_SP);
  EXPECT_EQ(tw.calls[1].sp, RF_SP);
}

TEST_F(MainC, TextureWindowWords) {
  const u32 R = 0x80100000;
  // Each of the four fields is a byte divided by 8. Sizes go in negated: w = 8 gives 0xF8 / 8 =
  // 31, w = 256 gives 0, and h = 1 gives 0xFF / 8 = 31. A position such as 0x1F8 is cut to 0xF8
  // first, which also gives 31.
  struct {
    s16 x, y, w, h;
    u32 want;
  } cases[] = {
      {8, 16, 8, 8, 0xE2000000u | 31 | (31 << 5) | (1 << 10) | (2 << 15)},
      {0, 0, 0, 0, 0xE2000000u},
      {0x1F8, 0x2F0, 256, 1, 0xE2000000u | 0 | (31 << 5) | (31 << 10) | (30 << 15)},
  };
  for (auto &c : cases) {
    rf_wr16(R, (u16)c.x);
    rf_wr16(R + 2, (u16)c.y);
    rf_wr16(R + 4, (u16)c.w);
    rf_wr16(R + 6, (u16)c.h);
    rf_args({R});
    EXPECT_EQ(rf_call("get_tw"), c.want) << c.x << "," << c.y << " " << c.w << "x" << c.h;
  }
  // A null rectangle is a valid argument and gives the word 0, which carries no window command.
  // SetDrawMode relies on this when it is called without a window.
  rf_args({0});
  EXPECT_EQ(rf_call("get_tw"), 0u);
}

// The debug level is one byte: its neighbour never joins the answer.
TEST_F(MainC, DebugLevelIsOneByte) {
  for (u8 level : {0, 1, 2, 0xFF}) {
    rf_wr8(0x8004E392, level);
    rf_wr8(0x8004E393, 0xAB);
    rf_wr8(0x8004E391, 0xCD);
    EXPECT_EQ(rf_call("GetGraphDebug"), level);
  }
}

// ---- GPU request queue ----

TEST_F(MainC, RequestQueuedCopiesItsParameterBlock) {
  const u32 ROUTINE = 0x80073000, PARAM = 0x80100000;
  // The source words all differ, so a copy that is shifted or too long shows up in the slot. There
  // are 21 because that is what fits into a slot after its 12 bytes of routine, pointer and
  // argument.
  for (u32 i = 0; i < 21; i++) rf_wr32(PARAM + 4 * i, 0x1000 + i);
  struct {
    u32 len, copied;
  } cases[] = {{64, 16}, {2, 0}, {0, 0}, {8, 2}};
  // The length is in bytes and is divided by 4 with the rest dropped: 64 gives 16 words, 8 gives
  // 2, and 2 gives none.
  for (auto &c : cases) {
    rf_mocks().clear();
    rf_calls.clear();
    for (u32 i = 0; i < 6144; i += 4) rf_wr32(QUEUE + i, 0xCCCCCCCC);
    rf_mock(0x8002C1E4);
    rf_mock(0x8002C218, {0});
    // The mask routine answers 0x55 to the first call, made with 0. The second call has to hand
    // that 0x55 back, so the ring is changed while interrupts are masked and the caller's own mask
    // returns afterwards.
    RfMock &mask = rf_mock(0x8003C190, {0x55});
    rf_mock(0x8003C074);
    RfMock &run = rf_mock(0x8002BC54);
    rf_wr8(0x8004E391, 1);
    // One request is waiting already, in slot 4. The new one therefore cannot run at once and goes
    // into slot 5.
    rf_wr32(QWR, 5);
    rf_wr32(QRD, 4);
    rf_args({ROUTINE, PARAM, c.len, 0x77});
    rf_io_script = {{GP1, {0x04000000}}};  // a request wrongly run at once fails rather than waits
    rf_io_begin();
    EXPECT_EQ(rf_call("gpu_addque2"), 2u) << "waiting after the runner: (6 - 4) & 63";
    const u32 s = QUEUE + 96 * 5;
    for (u32 i = 0; i < 16; i++)
      EXPECT_EQ(rf_rd32(s + 12 + 4 * i), i < c.copied ? 0x1000 + i : 0xCCCCCCCCu) << "len " << c.len << " word " << i;
    // With any length but 0 the slot points at its own copy, so the caller may reuse the block as
    // soon as the call returns. That holds even for length 2, where no whole word was copied. With
    // length 0 the caller's pointer is kept as it is.
    EXPECT_EQ(rf_rd32(s + 4), c.len ? s + 12 : PARAM) << c.len;
    EXPECT_EQ(rf_rd32(s + 8), 0x77u);
    EXPECT_EQ(rf_rd32(s + 0), ROUTINE);
    EXPECT_EQ(rf_rd32(QWR), 6u);
    EXPECT_EQ(args0(mask), (std::vector<u32>{0, 0x55})) << "the saved mask is restored";
    EXPECT_EQ(run.calls.size(), 1u);
    EXPECT_EQ(rf_calls.back().addr, 0x8002BC54u) << "the runner is called last";
    rf_io_end();
  }
}

// The ring holds 64 requests: it is full when the slot after the write
// index, taken modulo 64, is the read index, wherever the two lie.
TEST_F(MainC, RingIsFullModuloSixtyFour) {
  // The pairs lie on both sides of the wrap. 63 and 0 are full because (63 + 1) & 63 = 0, while 31
  // and 0 or 47 and 16 are not; these last would look full if the index were cut to fewer than six
  // bits.
  struct Case {
    u32 wr, rd;
    bool full;
  } cases[] = {{63, 0, true}, {31, 32, true}, {0, 1, true}, {31, 0, false}, {62, 0, false}, {15, 0, false},
               {47, 48, true}, {47, 16, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.wr) + " " + std::to_string(c.rd));
    rf_mocks().clear();
    rf_calls.clear();
    rf_mock(0x8002C1E4);
    // The alarm fires at the first check, so a full ring gives up at once with -1. In the other
    // rows it must not be asked at all, which is how the number of alarm calls tells a full ring
    // from one with room.
    RfMock &alarm = rf_mock(0x8002C218, {1});
    rf_mock(0x8002BC54);
    RfMock &mask = rf_mock(0x8003C190);
    rf_mock(0x8003C074);
    rf_wr8(0x8004E391, 1);
    rf_wr32(QWR, c.wr);
    rf_wr32(QRD, c.rd);
    rf_args({0x80073000, 0x80100000, 0, 0});
    const u32 v0 = rf_call("gpu_addque2");
    EXPECT_EQ(alarm.calls.size(), c.full ? 1u : 0u);
    EXPECT_EQ(v0 == 0xFFFFFFFFu, c.full);
    EXPECT_EQ(mask.calls.empty(), c.full);
    EXPECT_EQ(rf_rd32(QWR), c.full ? c.wr : (c.wr + 1) & 63) << "the write index moves on only into a free slot";
  }
}

TEST_F(MainC, RequestRunsAtOnceWhenIdleAndWaitsForTheGpu) {
  const u32 ROUTINE = 0x80073000;
  RfMock &r = rf_mock(ROUTINE);
  rf_mock(0x8002C1E4);
  rf_mock(0x8003C190);
  RfMock &cb = rf_mock(0x8003C074);
  rf_wr32(QWR, 9);
  rf_wr32(QRD, 3);  // requests waiting, but the queue is off: at once all the same
  // The status is not ready twice and then has bit 26 set. The request must wait through both
  // before it calls the routine, and the I/O log at the end shows three reads and no write.
  rf_io_script = {{GP1, {0, 0, 0x04000000}}};
  rf_io_begin();
  rf_args({ROUTINE, 0x1234, 8, 0x99});
  EXPECT_EQ(rf_call("gpu_addque2"), 0u);
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].a[0], 0x1234u);
  EXPECT_EQ(r.calls[0].a[1], 0x99u);
  EXPECT_TRUE(cb.calls.empty());
  // A request run at once leaves its routine and both arguments in three library words. The queue
  // itself is not used, so no DMA callback is installed either.
  EXPECT_EQ(rf_rd32(0x8004E484), ROUTINE);
  EXPECT_EQ(rf_rd32(0x8004E488), 0x1234u);
  EXPECT_EQ(rf_rd32(0x8004E48C), 0x99u);
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{Rd(GP1, 0), Rd(GP1, 0), Rd(GP1, 0x04000000)}));
}

// At once only when the queue is off, or when the ring is empty, then
// channel 2 idle, then nothing held, each tested only after the one before
// passed; otherwise queued.
TEST_F(MainC, RequestRunsAtOnceOnlyWhenEverythingIsIdle) {
  // The reads column proves the order of the tests: a ring with something in it is settled without
  // touching a register, a busy channel is seen by one read of CHCR2, and the status is read in
  // the two rows that run at once.
  const u32 ROUTINE = 0x80073000;
  struct {
    const char *what;
    u8 on;
    u32 wr, rd, chcr, hold;
    bool now;
    std::vector<RfIo> reads;
  } cases[] = {
      {"queue off", 0, 9, 3, 0x01000000, 1, true, {Rd(GP1, 0x04000000)}},
      {"all idle", 1, 4, 4, 0, 0, true, {Rd(CHCR2, 0), Rd(GP1, 0x04000000)}},
      {"ring not empty", 1, 5, 4, 0, 0, false, {}},
      {"channel busy", 1, 4, 4, 0x01000000, 0, false, {Rd(CHCR2, 0x01000000)}},
      {"held", 1, 4, 4, 0, 1, false, {Rd(CHCR2, 0)}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    rf_mocks().clear();
    rf_calls.clear();
    RfMock &r = rf_mock(ROUTINE);
    rf_mock(0x8002C1E4);
    rf_mock(0x8003C190);
    RfMock &cb = rf_mock(0x8003C074);
    rf_mock(0x8002BC54);
    rf_wr8(0x8004E391, c.on);
    rf_wr32(QWR, c.wr);
    rf_wr32(QRD, c.rd);
    rf_wr32(0x8004E39C, c.hold);
    rf_wr32(0x8004E398, 0);
    rf_io_script = {{GP1, {0x04000000}}, {CHCR2, {c.chcr}}};
    rf_io_begin();
    rf_args({ROUTINE, 0x1234, 0, 0x99});
    const u32 v0 = rf_call("gpu_addque2");
    EXPECT_EQ(r.calls.size(), c.now ? 1u : 0u);
    EXPECT_EQ(cb.calls.size(), c.now ? 0u : 1u);
    EXPECT_EQ(rf_rd32(QWR), c.now ? c.wr : (c.wr + 1) & 63);
    // A queued request answers with the number waiting after it was added. For write index 5 and
    // read index 4 this is (6 - 4) & 63 = 2, and the mask keeps the answer right when the write
    // index wraps below the read index.
    EXPECT_EQ(v0, c.now ? 0u : (((c.wr + 1) & 63) - c.rd) & 63);
    EXPECT_EQ(rf_rd32(0x8004E398), 1u) << "every accepted request marks the queue";
    std::vector<RfIo> reads;
    for (const RfIo &io : rf_io_log())
      if (!io.write) reads.push_back(io);
    EXPECT_EQ(reads, c.reads);
    rf_io_end();
  }
}

// Both paths whole: every call with its arguments and sp in order, every
// word of the ring (the slots beside the written one included), the saved
// mask, the record of the last request run at once, and the write index's wrap.
TEST_F(MainC, RequestPathsCallAndStoreEverythingInOrder) {
  constexpr u32 ROUTINE = 0x80073000, PARAM = 0x80100000, ARG = 0x77, MASKW = 0x8004E49C, LAST = 0x8004E484;
  constexpr u32 SET_ALARM = 0x8002C1E4, INTR = 0x8003C190, DMACB = 0x8003C074, RUN = 0x8002BC54;
  for (u32 i = 0; i < 21; i++) rf_wr32(PARAM + 4 * i, 0x1000 + 3 * i);
  // The last column is the answer. Slot 62 with read index 60 gives 63 - 60 = 3; slot 63 wraps the
  // write index to 0, so with read index 10 the answer is (0 - 10) & 63 = 54.
  struct {
    const char *what;
    u8 on;
    u32 wr, rd, len, words, v0;
  } cases[] = {
      {"at once", 0, 62, 60, 20, 0, 0},
      {"queued", 1, 62, 60, 20, 5, 3},
      {"queued at the last slot", 1, 63, 10, 7, 1, 54},
      {"queued without a copy", 1, 0, 2, 0, 0, 63},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    const bool now = c.on == 0;
    rf_mocks().clear();
    rf_calls.clear();
    for (u32 i = 0; i < 6144; i += 4) rf_wr32(QUEUE + i, 0xCCCCCCCC);
    // The library words around the two indices get a filler, so an extra store into this block
    // would show. The fill also covers 0x8004E480, where the fixture keeps the pointer to DPCR,
    // and so that pointer is put back right after it.
    for (u32 a = 0x8004E480; a < 0x8004E4B0; a += 4)
      if (a != QWR && a != QRD) rf_wr32(a, 0xDDDDDDDD);
    rf_wr32(0x8004E480, DPCR);
    rf_mock(SET_ALARM);
    rf_mock(0x8002C218, {0});
    // Two different answers: the saved mask must be the first, 0x55. If the routine stored or
    // passed on the answer of its second call, 0x66 would appear in the checks.
    rf_mock(INTR, {0x55, 0x66});
    rf_mock(DMACB);
    rf_mock(RUN);
    rf_mock(ROUTINE);
    rf_wr8(0x8004E391, c.on);
    rf_wr32(QWR, c.wr);
    rf_wr32(QRD, c.rd);
    rf_wr32(0x8004E398, 0);
    rf_args({ROUTINE, PARAM, c.len, ARG});
    rf_io_script = {{GP1, {0x04000000}}};
    rf_io_begin();
    EXPECT_EQ(rf_call("gpu_addque2"), c.v0);
    rf_io_end();
    std::vector<std::vector<u32>> want;  // callee, a0, a1
    // Either way the mask is taken off and put back around the critical part. At once, the routine
    // itself runs between the two mask calls; queued, the DMA callback for channel 2 is installed
    // there and the runner is called after the mask is back.
    if (now)
      want = {{SET_ALARM}, {INTR, 0}, {ROUTINE, PARAM, ARG}, {INTR, 0x55}};
    else
      want = {{SET_ALARM}, {INTR, 0}, {DMACB, 2, RUN}, {INTR, 0x55}, {RUN}};
    ASSERT_EQ(rf_calls.size(), want.size());
    for (size_t k = 0; k < want.size(); k++) {
      EXPECT_EQ(rf_calls[k].addr, want[k][0]) << k;
      for (size_t j = 1; j < want[k].size(); j++) EXPECT_EQ(rf_calls[k].a[j - 1], want[k][j]) << k << " a" << j - 1;
      EXPECT_EQ(rf_calls[k].sp, RF_SP) << k;
    }
    EXPECT_EQ(rf_rd32(MASKW), 0x55u);
    EXPECT_EQ(rf_rd32(0x8004E398), 1u);
    EXPECT_EQ(rf_rd32(QWR), now ? c.wr : (c.wr + 1) & 63);
    EXPECT_EQ(rf_rd32(QRD), c.rd);
    const std::vector<u32> last = now ? std::vector<u32>{ROUTINE, PARAM, ARG} : std::vector<u32>(3, 0xDDDDDDDD);
    EXPECT_EQ((std::vector<u32>{rf_rd32(LAST), rf_rd32(LAST + 4), rf_rd32(LAST + 8)}), last);
    EXPECT_EQ(rf_rd32(LAST + 12), 0xDDDDDDDDu);
    const u32 slot = QUEUE + 96 * c.wr;
    // All 64 slots are compared, not just the written one. Inside that slot the wanted words are
    // the routine, the pointer, the argument and the copied words; a word past the copy keeps the
    // filler, as do the neighbouring slots.
    for (u32 a = QUEUE; a < QUEUE + 6144; a += 4) {
      u32 w = 0xCCCCCCCC;
      if (!now && a >= slot && a < slot + 96) {
        const u32 o = a - slot;
        if (o == 0) w = ROUTINE;
        else if (o == 4) w = c.len ? slot + 12 : PARAM;
        else if (o == 8) w = ARG;
        else if (o >= 12 && (o - 12) / 4 < c.words) w = 0x1000 + 3 * ((o - 12) / 4);
      }
      ASSERT_EQ(rf_rd32(a), w) << "ring word +" << a - QUEUE;
    }
  }
}

TEST_F(MainC, FullRingTimesOutWithoutWriting) {
  rf_mock(0x8002C1E4);
  // The alarm is quiet twice and then fires. Since it is asked before each turn of the runner,
  // three checks leave room for two turns, and the call then returns -1.
  RfMock &alarm = rf_mock(0x8002C218, {0, 0, 1});
  RfMock &run = rf_mock(0x8002BC54);
  RfMock &mask = rf_mock(0x8003C190);
  rf_wr8(0x8004E391, 1);
  rf_wr32(QWR, 3);
  rf_wr32(QRD, 4);
  rf_args({0x80073000, 0x80100000, 8, 0});
  EXPECT_EQ(rf_call("gpu_addque2"), 0xFFFFFFFFu);
  EXPECT_EQ(alarm.calls.size(), 3u);
  EXPECT_EQ(run.calls.size(), 2u) << "the runner between alarm checks";
  EXPECT_TRUE(mask.calls.empty());
  EXPECT_EQ(rf_rd32(QWR), 3u);
  // Slot 3 is where the request would have gone. A timed-out request must leave it and the write
  // index alone, because nothing will ever run it.
  EXPECT_EQ(rf_rd32(QUEUE + 96 * 3), 0u);
}

TEST_F(MainC, SyncWithoutWaitingCountsWhatIsLeft) {
  RfMock &run = rf_mock(0x8002BC54);
  // A waiting request decides the answer before the hardware does: 7 and 4 give 3 even with a busy
  // channel. With an empty ring, a busy channel or a status without bit 26 counts as 1. Indices 1
  // and 2 give (1 - 2) & 63 = 63.
  struct {
    u32 wr, rd, chcr, stat, want;
  } cases[] = {
      {0, 0, 0, 0x04000000, 0}, {0, 0, 0x01000000, 0x04000000, 1}, {0, 0, 0, 0, 1},
      {7, 4, 0x01000000, 0, 3}, {1, 2, 0, 0x04000000, 63},
  };
  for (auto &c : cases) {
    rf_wr32(QWR, c.wr);
    rf_wr32(QRD, c.rd);
    rf_io_script = {{CHCR2, {c.chcr}}, {GP1, {c.stat}}};
    rf_io_begin();
    run.calls.clear();
    rf_args({1});
    EXPECT_EQ(rf_call("gpu_sync"), c.want) << c.wr << "-" << c.rd << " chcr " << c.chcr << " stat " << c.stat;
    EXPECT_EQ(run.calls.size(), c.wr != c.rd ? 1u : 0u) << "the runner only for a waiting request";
    // GPUSTAT is read only when channel 2 is idle.
    EXPECT_EQ(rf_io_log().size(), c.chcr ? 1u : 2u);
    rf_io_end();
  }
}

TEST_F(MainC, SyncWaitsUnderTheAlarm) {
  rf_mock(0x8002C1E4);
  // The mock stands for a runner that finishes the last request on its second turn by moving the
  // read index up to the write index. Without this the waiting loop would end at the alarm
  // instead.
  RfMock &run = rf_mock(0x8002BC54, {}, [](RfMock &m) {
    if (m.calls.size() == 2) rf_wr32(QRD, rf_rd32(QWR));  // the runner drains the ring
  });
  rf_mock(0x8002C218, {0});
  rf_wr32(QWR, 2);
  // After the ring is empty the channel is busy once and then idle, and the status is ready at its
  // first read. The log shows that the status is not asked for while the channel still runs.
  rf_io_script = {{CHCR2, {0x01000000, 0}}, {GP1, {0x04000000}}};
  rf_io_begin();
  rf_args({0});
  EXPECT_EQ(rf_call("gpu_sync"), 0u);
  EXPECT_EQ(run.calls.size(), 2u);
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{Rd(CHCR2, 0x01000000), Rd(CHCR2, 0), Rd(GP1, 0x04000000)}));
  rf_io_end();
  // A GPU that never gets ready: -1 once the alarm fires.
  rf_mocks().clear();
  // The ring was left empty by the part before, both indices at 2, so this call goes straight to
  // the hardware waits and it is the status that never becomes ready.
  rf_mock(0x8002C1E4);
  rf_mock(0x8002C218, {0, 0, 1});
  rf_io_script = {{CHCR2, {0}}, {GP1, {0}}};
  rf_io_begin();
  rf_args({0});
  EXPECT_EQ(rf_call("gpu_sync"), 0xFFFFFFFFu);
  rf_io_end();
  // A ring that never drains: the runner before each alarm check, -1 at the
  // time-out, and the channel never looked at.
  rf_mocks().clear();
  rf_calls.clear();
  rf_mock(0x8002C1E4);
  RfMock &alarm = rf_mock(0x8002C218, {0, 0, 1});
  RfMock &stuck = rf_mock(0x8002BC54);
  // Four requests stay in the ring because this runner does nothing. Here the runner comes before
  // the alarm check in each turn, so three checks mean three turns of it.
  rf_wr32(QWR, 5);
  rf_wr32(QRD, 1);
  rf_io_script = {{CHCR2, {0}}, {GP1, {0x04000000}}};
  rf_io_begin();
  rf_args({0});
  EXPECT_EQ(rf_call("gpu_sync"), 0xFFFFFFFFu);
  EXPECT_EQ(stuck.calls.size(), 3u);
  EXPECT_EQ(alarm.calls.size(), 3u);
  EXPECT_TRUE(rf_io_log().empty());
  std::vector<u32> order;
  for (const RfCall &c : rf_calls) order.push_back(c.addr);
  EXPECT_EQ(order, (std::vector<u32>{0x8002C1E4, 0x8002BC54, 0x8002C218, 0x8002BC54, 0x8002C218, 0x8002BC54, 0x8002C218}));
}

TEST_F(MainC, ControlShadowAndLowLevelSends) {
  // The filler makes the one changed byte visible: control word 0x08000009 is command 8 with low
  // byte 9, so entry 8 becomes 9 and the other 255 stay as they were.
  for (u32 i = 0; i < 256; i++) rf_wr8(0x80054E44 + i, 0xEE);
  rf_io_begin();
  rf_args({0x08000009});
  rf_call("gpu_ctl");
  EXPECT_EQ(rf_rd8(0x80054E44 + 8), 9);
  for (u32 i = 0; i < 256; i++)
    if (i != 8) {
      ASSERT_EQ(rf_rd8(0x80054E44 + i), 0xEE) << i;
    }
  // Three senders follow one another in the same log. The list sender sets the DMA direction, then
  // the address, a block count of 0, and the start word last, since that is what sets the channel
  // going; the word sender then writes its two words to GP0 by the CPU.
  rf_args({0x80100000});
  rf_call("gpu_dma_list");
  rf_wr32(0x80100000, 0x11);
  rf_wr32(0x80100004, 0x22);
  rf_args({0x80100000, 2});
  EXPECT_EQ(rf_call("gpu_cwb"), 0u);
  EXPECT_EQ(writes(), (std::vector<RfIo>{W(GP1, 0x08000009), W(GP1, 0x04000002), W(MADR2, 0x80100000), W(BCR2, 0),
                                         W(CHCR2, 0x01000401), W(GP1, 0x04000000), W(GP0, 0x11), W(GP0, 0x22)}));
}

// The shadow keeps the last low byte sent under each of the 256 command
// numbers, the top command byte itself as the index.
TEST_F(MainC, ControlShadowIndexedByTheWholeCommandByte) {
  constexpr u32 SHADOW = 0x80054E44;
  // The command bytes run from 0 to 0xFF and include 0x10, 0x20 and 0x8F. An index cut to four or
  // seven bits would put some of them into another entry, which the full scan of the shadow would
  // find.
  const u32 words[] = {0x00000001, 0x0F0000F0, 0x10000007, 0x200000AB, 0x8F00005A, 0xFF0000C3};
  for (u32 w : words) {
    for (u32 i = 0; i < 256; i++) rf_wr8(SHADOW + i, 0xEE);
    rf_io_begin();
    rf_args({w});
    rf_call("gpu_ctl");
    EXPECT_EQ(writes(), (std::vector<RfIo>{W(GP1, w)})) << std::hex << w;
    rf_io_end();
    for (u32 i = 0; i < 256; i++) EXPECT_EQ(rf_rd8(SHADOW + i), i == (w >> 24) ? (w & 0xFF) : 0xEEu) << std::hex << w << " " << i;
  }
}

TEST_F(MainC, ClearOtagStartsChannelSixFromTheLastEntry) {
  rf_mock(0x8002C1E4);
  rf_mock(0x8002C218, {0});
  // The channel 6 bit 0x08000000 is added to what DPCR already holds, so the 0x800 of channel 2
  // stays. The channel is then stopped, given its address and count, and started last.
  rf_io_script = {{DPCR, {0x00000800}}, {CHCR6, {0x01000000, 0}}};
  rf_io_begin();
  rf_args({0x80100000, 256});
  EXPECT_EQ(rf_call("gpu_clear_otag"), 256u);
  // Channel 6 writes a reverse table from its end downward, so the address is that of the last
  // entry: 255 * 4 = 1020 past the start for 256 entries. The answer on success is the count
  // itself.
  EXPECT_EQ(rf_io_log(), (std::vector<RfIo>{Rd(DPCR, 0x800), W(DPCR, 0x08000800), W(CHCR6, 0), W(MADR6, 0x80100000 + 1020),
                                            W(BCR6, 256), W(CHCR6, 0x11000002), Rd(CHCR6, 0x01000000), Rd(CHCR6, 0)}));
  std::vector<u32> order;
  for (const RfCall &c : rf_calls) order.push_back(c.addr);
  EXPECT_EQ(order, (std::vector<u32>{0x8002C1E4, 0x8002C218})) << "the wait is armed, then checked once";
  rf_io_end();
  rf_mocks().clear();
  rf_mock(0x8002C1E4);
  // Here the channel stays busy and the alarm fires at its first check. The answer is -1 where the
  // finished clear gave back the count.
  rf_mock(0x8002C218, {1});
  rf_io_script = {{CHCR6, {0x01000000}}};
  rf_io_begin();
  rf_args({0x80100000, 4});
  EXPECT_EQ(rf_call("gpu_clear_otag"), 0xFFFFFFFFu);
}

TEST_F(MainC, ResetAndVersionProbe) {
  RfMock &mask = rf_mock(0x8003C190, {0x1234});
  RfMock &memset = rf_mock(0x8002C460);
  RfMock &version = rf_mock(0x8002C384, {2});
  // Three kinds of reset: mode 0 clears the shadow and the ring, sends the full reset and asks for
  // the version; mode 3 sends the two softer commands instead; mode 2 sends nothing at all. The
  // queue indices go back to 0 in each of them.
  struct {
    u32 mode;
    std::vector<RfIo> io;
    size_t memsets;
    u32 v0;
  } cases[] = {
      {0, {W(CHCR2, 0x401), Rd(DPCR, 0), W(DPCR, 0x800), W(GP1, 0)}, 2, 2},
      {3, {W(CHCR2, 0x401), Rd(DPCR, 0), W(DPCR, 0x800), W(GP1, 0x02000000), W(GP1, 0x01000000)}, 0, 0},
      {2, {}, 0, 0},
  };
  for (auto &c : cases) {
    mask.calls.clear();
    memset.calls.clear();
    version.calls.clear();
    rf_wr32(QWR, 5);
    rf_wr32(QRD, 7);
    rf_io_begin();
    rf_args({c.mode});
    EXPECT_EQ(rf_call("gpu_lib_reset"), c.v0) << c.mode;
    EXPECT_EQ(rf_io_log(), c.io) << c.mode;
    EXPECT_EQ(memset.calls.size(), c.memsets);
    EXPECT_EQ(version.calls.size(), c.mode == 0 ? 1u : 0u) << "only mode 0 asks the version";
    EXPECT_EQ(args0(mask), (std::vector<u32>{0, 0x1234}));
    EXPECT_EQ(rf_rd32(QWR), 0u);
    EXPECT_EQ(rf_rd32(QRD), 0u);
    rf_io_end();
  }
  // An answer of 2 means the newer chip and gives 3, or 4 when mode bit 3 asks for the extra word.
  // Otherwise the draw mode is sent with bit 12 set and the status read back: without bit 12 the
  // result is 0, with it 1, or 2 with mode bit 3.
  struct {
    u32 mode, answer, stat;
    u32 want;
    std::vector<RfIo> writes;
  } probes[] = {
      {0, 2, 0, 3, {W(GP1, 0x10000007)}},
      {8, 2, 0, 4, {W(GP1, 0x10000007), W(GP1, 0x09000001)}},
      {0, 1, 0x000000FF, 0, {W(GP1, 0x10000007), W(GP0, 0xE10010FF)}},
      {0, 1, 0x1000, 1, {W(GP1, 0x10000007), W(GP0, 0xE1001000)}},
      {8, 0, 0x1000, 2, {W(GP1, 0x10000007), W(GP0, 0xE1001000), W(GP1, 0x20000504)}},
  };
  for (auto &p : probes) {
    rf_io_script = {{GP0, {p.answer, 0}}, {GP1, {p.stat}}};
    rf_io_begin();
    rf_args({p.mode});
    EXPECT_EQ(rf_call("gpu_version"), p.want) << p.mode << " " << p.answer;
    EXPECT_EQ(writes(), p.writes);
    rf_io_end();
  }
}

// Every mode of the reset (bit 3 ignored by the class, kept in the version
// probe's argument): each call with all its arguments and sp in order, every
// register access, and the saved mask.
TEST_F(MainC, ResetEveryModeCallsAndRegisterAccessesInOrder) {
  RfMock &mask = rf_mock(0x8003C190, {0x1234, 0x9999});
  rf_mock(0x8002C460);
  RfMock &version = rf_mock(0x8002C384, {3});
  // DPCR starts with bits of other channels set. The reset has to read it and add 0x800, giving
  // 0x00F0F800; writing a constant would switch those channels off.
  const std::vector<RfIo> full = {W(CHCR2, 0x401), Rd(DPCR, 0x00F0F000), W(DPCR, 0x00F0F800), W(GP1, 0)};
  const std::vector<RfIo> ack = {W(CHCR2, 0x401), Rd(DPCR, 0x00F0F000), W(DPCR, 0x00F0F800), W(GP1, 0x02000000),
                                 W(GP1, 0x01000000)};
  for (u32 mode : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 0xDu, 0xBu}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    // Only the low three bits choose the class, so 8 acts as 0, 0xD as 5 and 0xB as 3. The whole
    // mode still goes to the version probe, since bit 3 has its own meaning there.
    const u32 m = mode & 7;
    for (RfMock &k : rf_mocks()) k.calls.clear();
    rf_calls.clear();
    // The second mask call has another answer, 0x9999. The word kept by the library must stay
    // 0x1234, the answer of the call that masked, or a later restore would use the wrong value.
    mask.results = {0x1234, 0x9999};
    rf_wr32(QWR, 5);
    rf_wr32(QRD, 7);
    rf_wr32(0x8004E4A4, 0xDEADBEEF);
    rf_io_script = {{DPCR, {0x00F0F000}}};
    rf_io_begin();
    rf_args({mode});
    EXPECT_EQ(rf_call("gpu_lib_reset"), m == 0 ? 3u : 0u);
    EXPECT_EQ(rf_io_log(), m == 0 || m == 5 ? full : m == 1 || m == 3 ? ack : std::vector<RfIo>{});
    rf_io_end();
    struct Want {
      u32 addr, a0, a1, a2;
    };
    std::vector<Want> want = {{0x8003C190, 0, 0, 0}};
    if (m == 0 || m == 5) {
      // The two clears cover the 256 bytes of the control shadow and the 6144 bytes of the ring.
      // They belong to modes 0 and 5 and happen between the two mask calls.
      want.push_back({0x8002C460, 0x80054E44, 0, 256});
      want.push_back({0x8002C460, QUEUE, 0, 6144});
    }
    want.push_back({0x8003C190, 0x1234, 0, 0});
    if (m == 0) want.push_back({0x8002C384, mode, 0, 0});
    ASSERT_EQ(rf_calls.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
      const RfCall &k = rf_calls[i];
      EXPECT_EQ(k.addr, want[i].addr) << i;
      EXPECT_EQ(k.a[0], want[i].a0) << i;
      EXPECT_EQ(k.sp, RF_SP) << i;
      if (want[i].addr == 0x8002C460) {
        EXPECT_EQ(k.a[1], want[i].a1) << i;
        EXPECT_EQ(k.a[2], want[i].a2) << i;
      }
    }
    EXPECT_EQ(rf_rd32(0x8004E4A4), 0x1234u) << "the mask of the first call is kept";
    EXPECT_EQ(rf_rd32(QWR), 0u);
    EXPECT_EQ(rf_rd32(QRD), 0u);
    EXPECT_EQ(version.calls.size(), m == 0 ? 1u : 0u);
  }
}

// The probe at each side of its figures: only the answer's low 24 bits are
// compared with 2, only GPUSTAT's low 14 bits go back in the draw-mode word,
// and the second GPUSTAT read (after the GP0 read) decides bit 12.
TEST_F(MainC, VersionProbeMasksEachAnswerAndRereadsTheStatus) {
  // Each row scripts two status values where the probe reads twice. In the third, 0xFFFFEFFF is
  // cut to 0x2FFF and gets 0x1000 added, so 0xE1003FFF is sent, and the result 1 comes from bit 12
  // of the second value, not of the first.
  struct {
    u32 mode, answer;
    std::vector<u32> stat;
    u32 want;
    std::vector<RfIo> io;
  } probes[] = {
      {0, 0xFF000002, {0}, 3, {W(GP1, 0x10000007), Rd(GP0, 0xFF000002)}},
      {0x18, 0x7F000002, {0}, 4, {W(GP1, 0x10000007), Rd(GP0, 0x7F000002), W(GP1, 0x09000001)}},
      {0, 3, {0xFFFFEFFF, 0x1000}, 1,
       {W(GP1, 0x10000007), Rd(GP0, 3), Rd(GP1, 0xFFFFEFFF), W(GP0, 0xE1003FFF), Rd(GP0, 0), Rd(GP1, 0x1000)}},
      {0, 0x102, {0x1000, 0xFFFFEFFF}, 0,
       {W(GP1, 0x10000007), Rd(GP0, 0x102), Rd(GP1, 0x1000), W(GP0, 0xE1001000), Rd(GP0, 0), Rd(GP1, 0xFFFFEFFF)}},
      {7, 6, {0, 0x1000}, 1,
       {W(GP1, 0x10000007), Rd(GP0, 6), Rd(GP1, 0), W(GP0, 0xE1001000), Rd(GP0, 0), Rd(GP1, 0x1000)}},
      {0xF, 0, {0x0234, 0x1000}, 2,
       {W(GP1, 0x10000007), Rd(GP0, 0), Rd(GP1, 0x0234), W(GP0, 0xE1001234), Rd(GP0, 0), Rd(GP1, 0x1000),
        W(GP1, 0x20000504)}},
  };
  for (auto &p : probes) {
    rf_io_script = {{GP0, {p.answer, 0}}, {GP1, p.stat}};
    rf_io_begin();
    rf_args({p.mode});
    EXPECT_EQ(rf_call("gpu_version"), p.want) << std::hex << p.mode << " " << p.answer;
    EXPECT_EQ(rf_io_log(), p.io) << std::hex << p.mode << " " << p.answer;
    rf_io_end();
  }
}

TEST_F(MainC, ResetGraphKeepsTheGpuInModeThree) {
  rf_mock(0x80044D50);
  // The clear is carried out by the mock, as the checks below need its effect: the debug level of
  // 2 must be wiped, and the two copies of the last environments must be all ones.
  rf_mock(0x8002C460, {}, [](RfMock &) {
    for (u32 i = 0; i < zel_mach->cpu.r[6]; i++) rf_wr8(zel_mach->cpu.r[4] + i, (u8)zel_mach->cpu.r[5]);
  });
  rf_mock(0x8003C014);
  RfMock &cw = rf_mock(0x8003CB3C);
  RfMock &reset = rf_mock(0x8002BF40, {0});
  // The width and height tables are indexed by the graph type. The mocked reset answers type 0, so
  // their first entries, 0x400 and 0x200, become the limits 1024 and 512.
  rf_wr32(0x8004E410, 0x00000400);
  rf_wr32(0x8004E424, 0x00000200);
  rf_wr8(0x8004E392, 2);
  rf_args({3});
  EXPECT_EQ(rf_call("ResetGraph"), 0u);
  EXPECT_EQ(reset.calls[0].a[0], 3u);
  EXPECT_EQ(reset.calls[0].sp, RF_SP - 32);
  EXPECT_EQ(cw.calls[0].a[0], ROUTINES & 0xFFFFFF);
  EXPECT_EQ(rf_rd8(0x8004E390), 0);
  EXPECT_EQ(rf_rd8(0x8004E391), 1);
  EXPECT_EQ(rf_rd8(0x8004E392), 0) << "the state record is cleared";
  EXPECT_EQ(rf_rd16(0x8004E394), 1024);
  EXPECT_EQ(rf_rd16(0x8004E396), 512);
  EXPECT_EQ(rf_rd32(0x8004E3FC), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd32(0x8004E3A0 + 88), 0xFFFFFFFFu);
}

// Every mode class of the reset: the full start (0, 3, 5; the diagnostic for
// 0 and 3 only), the graph type and VRAM limits from the reset's answer, and
// the light reset of the other modes through the table's slot.
TEST_F(MainC, ResetGraphByModeClass) {
  constexpr u32 STATE = 0x8004E390, SLOT52 = 0x80077000;
  rf_wr32(ROUTINES + 52, SLOT52);
  RfMock &printf_ = rf_mock(0x80044D50);
  RfMock &memset = rf_mock(0x8002C460, {}, [](RfMock &) {
    for (u32 i = 0; i < zel_mach->cpu.r[6]; i++) rf_wr8(zel_mach->cpu.r[4] + i, (u8)zel_mach->cpu.r[5]);
  });
  RfMock &cb = rf_mock(0x8003C014);
  RfMock &cw = rf_mock(0x8003CB3C);
  RfMock &reset = rf_mock(0x8002BF40, {0x102});
  RfMock &light = rf_mock(SLOT52, {0x55});
  RfMock &dbg = rf_mock(PRINT);
  // Each table entry is different and has filler in its high half. The reset answers 0x102, whose
  // low byte is type 2, so the limits must be 1002 and 502, stored as halfwords without the
  // filler.
  for (u32 t = 0; t < 5; t++) {
    rf_wr32(0x8004E410 + 4 * t, 0xAAAA0000u | (1000 + t));
    rf_wr32(0x8004E424 + 4 * t, 0xBBBB0000u | (500 + t));
  }
  // The class comes from the low three bits: 8 is treated as 0 with its diagnostic, 0xD as 5
  // without one, and 0xF as 7, which takes the light reset.
  struct {
    u32 mode;
    bool full, diagnostic;
  } cases[] = {{0, true, true}, {3, true, true}, {5, true, false}, {8, true, true}, {0xD, true, false},
               {1, false, false}, {2, false, false}, {4, false, false}, {6, false, false}, {0xF, false, false}};
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    for (RfMock *m : {&printf_, &memset, &cb, &cw, &reset, &light, &dbg}) m->calls.clear();
    rf_calls.clear();
    // The 128 bytes of library state start as 0x11. After a light reset the first of them must
    // still be 0x11; after a full one they hold the new type, the queue flag 1 and the debug level
    // 0.
    for (u32 i = 0; i < 128; i++) rf_wr8(STATE + i, 0x11);
    rf_wr8(0x8004E392, 2);  // debug level: the light reset reports itself
    rf_args({c.mode});
    u32 v0 = rf_call("ResetGraph");
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 32) << std::hex << k.addr;
    if (!c.full) {
      EXPECT_EQ(v0, 0x55u);
      ASSERT_EQ(light.calls.size(), 1u);
      EXPECT_EQ(light.calls[0].a[0], 1u);
      ASSERT_EQ(dbg.calls.size(), 1u);
      EXPECT_EQ(dbg.calls[0].a[0], 0x80011430u);
      EXPECT_EQ(dbg.calls[0].a[1], c.mode);
      EXPECT_EQ(rf_calls.size(), 2u);
      EXPECT_EQ(rf_rd8(STATE), 0x11) << "the library state is kept";
      continue;
    }
    EXPECT_EQ(v0, 2u);
    EXPECT_TRUE(light.calls.empty());
    ASSERT_EQ(printf_.calls.size(), c.diagnostic ? 1u : 0u);
    if (c.diagnostic) {
      EXPECT_EQ((std::vector<u32>{printf_.calls[0].a[0], printf_.calls[0].a[1], printf_.calls[0].a[2]}),
                (std::vector<u32>{0x80011410, 0x8004E348, STATE}));
    }
    ASSERT_EQ(memset.calls.size(), 3u);
    // The order of the clears counts. The first zeroes 128 bytes from 0x8004E390, and the next two
    // put ones into the 92 and 20 bytes of the last environments, which lie inside that range;
    // done the other way round, the ones would be lost.
    const u32 want[3][3] = {{STATE, 0, 128}, {0x8004E3A0, 0xFFFFFFFF, 92}, {0x8004E3FC, 0xFFFFFFFF, 20}};
    for (u32 k = 0; k < 3; k++)
      for (u32 j = 0; j < 3; j++) EXPECT_EQ(memset.calls[k].a[j], want[k][j]) << "memset " << k;
    EXPECT_EQ(cb.calls.size(), 1u);
    EXPECT_EQ(cw.calls[0].a[0], ROUTINES & 0xFFFFFF);
    EXPECT_EQ(reset.calls[0].a[0], c.mode);
    EXPECT_EQ(rf_rd8(STATE), 2) << "graph type: the answer's low byte";
    EXPECT_EQ(rf_rd8(STATE + 1), 1);
    EXPECT_EQ(rf_rd8(STATE + 2), 0);
    EXPECT_EQ(rf_rd16(0x8004E394), 1002);
    EXPECT_EQ(rf_rd16(0x8004E396), 502);
    EXPECT_TRUE(dbg.calls.empty()) << "the full start sends no debug message";
  }
}

// The wait's debug message and the synchronisation slot with the caller's mode.
TEST_F(MainC, DrawSyncReportsThenAsksTheSyncSlot) {
  constexpr u32 SYNC = 0x80078000;
  // Slot 60 of the table does the waiting. DrawSync adds the message, hands over the mode and
  // passes the slot's answer back unchanged, which 0x4321 makes visible.
  rf_wr32(ROUTINES + 60, SYNC);
  RfMock &sync = rf_mock(SYNC, {0x4321});
  RfMock &dbg = rf_mock(PRINT);
  rf_wr8(0x8004E392, 2);
  rf_args({7});
  EXPECT_EQ(rf_call("DrawSync"), 0x4321u);
  ASSERT_EQ(dbg.calls.size(), 1u);
  EXPECT_EQ(dbg.calls[0].a[0], 0x800114CCu);
  EXPECT_EQ(dbg.calls[0].a[1], 7u);
  ASSERT_EQ(sync.calls.size(), 1u);
  EXPECT_EQ(sync.calls[0].a[0], 7u);
  EXPECT_EQ(sync.calls[0].sp, RF_SP);
  rf_wr8(0x8004E392, 1);
  rf_args({0});
  rf_call("DrawSync");
  EXPECT_EQ(dbg.calls.size(), 1u) << "below level 2 nothing is printed";
}

// The mask word by the argument, and the forgetting of the last display
// environment only when the display goes off.
TEST_F(MainC, DisplayMaskWordAndForgetting) {
  constexpr u32 CTL = 0x80074000;
  rf_wr32(ROUTINES + 16, CTL);
  RfMock &ctl = rf_mock(CTL);
  RfMock &memset = rf_mock(0x8002C460);
  RfMock &dbg = rf_mock(PRINT);
  rf_wr8(0x8004E392, 2);
  // The command's low bit is the reverse of the argument: 0 sends 1 and turns the display off. The
  // argument is tested as a whole word, so 0x100 counts as on although its low byte is 0.
  struct {
    u32 on, word;
    bool forget;
  } cases[] = {{0, 0x03000001, true}, {1, 0x03000000, false}, {0x100, 0x03000000, false}, {0xFFFFFFFF, 0x03000000, false}};
  for (auto &c : cases) {
    for (RfMock *m : {&ctl, &memset, &dbg}) m->calls.clear();
    rf_args({c.on});
    rf_call("SetDispMask");
    ASSERT_EQ(ctl.calls.size(), 1u);
    EXPECT_EQ(ctl.calls[0].a[0], c.word) << c.on;
    ASSERT_EQ(memset.calls.size(), c.forget ? 1u : 0u) << c.on;
    if (c.forget) {
      EXPECT_EQ((std::vector<u32>{memset.calls[0].a[0], memset.calls[0].a[1], memset.calls[0].a[2]}),
                (std::vector<u32>{0x8004E3FC, 0xFF, 20}));
    }
    ASSERT_EQ(dbg.calls.size(), 1u);
    EXPECT_EQ(dbg.calls[0].a[0], 0x800114B8u);
    EXPECT_EQ(dbg.calls[0].a[1], c.on);
  }
}

// ---- Drawing and display environments ----

TEST_F(MainC, CornerAndOffsetWords) {
  // Type 0 packs y from bit 10 and type 1 from bit 12. With the limits 1024 x 512, (-5, 600)
  // clamps to (0, 511): 511 << 10 = 0x7FC00 in one layout, 511 << 12 = 0x1FF000 in the other.
  // Offsets are cut to their field, not clamped.
  struct {
    const char *fn;
    u8 type;
    s32 x, y;
    u32 want;
  } cases[] = {
      {"get_cs", 0, -5, 600, 0xE307FC00}, {"get_ce", 0, 2000, 10, 0xE4002BFF}, {"get_cs", 1, 5, 600, 0xE31FF005},
      {"get_ofs", 0, -1, -1, 0xE53FFFFF}, {"get_ofs", 2, 0x1234, 0x567, 0xE5567234}, {"get_ofs", 0, 1024, 2047, 0xE53FFC00},
  };
  for (auto &c : cases) {
    rf_wr8(0x8004E390, c.type);
    rf_args({(u32)c.x, (u32)c.y});
    EXPECT_EQ(rf_call(c.fn), c.want) << c.fn << " type " << (int)c.type << " " << c.x << "," << c.y;
  }
  // Each side of both clamps, the arguments' low halfwords only, and each
  // layout's field widths where the VRAM limits let them show.
  struct {
    const char *fn;
    u8 type;
    u32 x, y;
    s16 vw, vh;
    u32 want;
  } more[] = {
      {"get_cs", 0, 1023, 511, 1024, 512, 0xE307FFFF}, {"get_cs", 0, 1024, 512, 1024, 512, 0xE307FFFF},
      {"get_ce", 0, 1022, 510, 1024, 512, 0xE407FBFE}, {"get_ce", 0, 0xFFFFFFFF, 0, 1024, 512, 0xE4000000},
      {"get_cs", 0, 0x10005, 0x2000A, 1024, 512, 0xE3002805}, {"get_ce", 3, 0x8005, 7, 1024, 512, 0xE4001C00},
      {"get_ce", 2, 2000, 1000, 2048, 1024, 0xE43E87D0}, {"get_cs", 1, 2048, 1024, 2048, 1024, 0xE33FF7FF},
      {"get_ofs", 0, 0x955, 0xAAA, 1024, 512, 0xE5155155}, {"get_ofs", 1, 0x1955, 0x1AAA, 1024, 512, 0xE5AAA955},
      {"get_ofs", 4, 0x800, 0x800, 1024, 512, 0xE5000000},
  };
  for (auto &c : more) {
    rf_wr8(0x8004E390, c.type);
    rf_wr16(0x8004E394, (u16)c.vw);
    rf_wr16(0x8004E396, (u16)c.vh);
    rf_args({c.x, c.y});
    EXPECT_EQ(rf_call(c.fn), c.want) << c.fn << " type " << (int)c.type << " " << std::hex << c.x << "," << c.y;
  }
}

TEST_F(MainC, DisplayEnvironmentSendsOnlyWhatChanged) {
  const u32 ENV = 0x80100000, CTL = 0x80074000;
  rf_wr32(ROUTINES + 16, CTL);
  RfMock &ctl = rf_mock(CTL);
  rf_mock(0x8003CB0C, {1});
  // The copy really has to happen here, since the second PutDispEnv compares the environment with
  // the record this call leaves behind.
  RfMock &copy = rf_mock(0x80044D10, {}, [](RfMock &) {
    for (u32 i = 0; i < zel_mach->cpu.r[6]; i++) rf_wr8(zel_mach->cpu.r[4] + i, rf_rd8(zel_mach->cpu.r[5] + i));
  });
  // A last environment of all ones differs from any sensible new one, so the first send includes
  // all four words.
  for (u32 i = 0; i < 20; i++) rf_wr8(0x8004E3FC + i, 0xFF);
  rf_args({ENV, 0, 0, 320});
  // The height is the fifth argument, and by the calling convention it is passed on the stack, 16
  // bytes above the stack pointer.
  rf_wr32(RF_SP + 16, 240);
  EXPECT_EQ(rf_call("SetDefDispEnv"), ENV);
  rf_args({ENV});
  EXPECT_EQ(rf_call("PutDispEnv"), ENV);
  // In PAL the vertical range starts at 16 + 3 = 19 and ends 240 lines on at 259, hence
  // 0x07040C13. The horizontal one runs from 608 for 2560 units to 3168. The mode word 9 is the
  // PAL bit 8 plus 1 for a width of 320.
  EXPECT_EQ(args0(ctl), (std::vector<u32>{0x05000000, 0x06C60260, 0x07040C13, 0x08000009}));
  EXPECT_EQ(rf_rd8(ENV + 18), 1);
  // The environment is kept whole for the next comparison: its 20 bytes, no more.
  ASSERT_EQ(copy.calls.size(), 1u);
  EXPECT_EQ(copy.calls[0].a[0], 0x8004E3FCu);
  EXPECT_EQ(copy.calls[0].a[1], ENV);
  EXPECT_EQ(copy.calls[0].a[2], 20u);
  ctl.calls.clear();
  rf_args({ENV});
  rf_call("PutDispEnv");
  // With nothing changed the start address alone goes out. It is sent on each call without a
  // comparison, since this is what flips the shown buffer.
  EXPECT_EQ(args0(ctl), (std::vector<u32>{0x05000000}));
  // Screen area at the limits: horizontal and vertical ranges clamp.
  ctl.calls.clear();
  // Horizontal: 608 - 200 = 408 is raised to 500, and a width of 4 gives fewer than the least span
  // of 80, so the end is 580. Vertical: 400 + 19 is lowered to 310, and the end stops at 312.
  rf_wr16(ENV + 8, (u16)-20);
  rf_wr16(ENV + 10, 400);
  rf_wr16(ENV + 12, 4);
  rf_wr16(ENV + 14, 0);
  rf_args({ENV});
  rf_call("PutDispEnv");
  ASSERT_EQ(ctl.calls.size(), 3u);
  EXPECT_EQ(ctl.calls[1].a[0], 0x06000000u + ((580u << 12) & 0xFFF000) + (500 & 0xFFE));
  EXPECT_EQ(ctl.calls[2].a[0], 0x07000000u + ((312u << 10) & 0xFFC00) + 310);
}

// The display start word keeps every bit of the position its form has room
// for: 10 bits of x and y for the plain types, 12 for types 1 and 2 (x then
// from the library's own reckoning), odd values and the bits above cut.
TEST_F(MainC, DisplayStartWordKeepsEveryBitOfItsPosition) {
  const u32 ENV = 0x80100000, CTL = 0x80074000, DISP_X = 0x8002AF7C;
  // In types 1 and 2 the x column is not what gets sent; the mocked answer in disp_x is. The last
  // row shows it: x is 0x77, yet the word ends in 0xAAA. In type 0 the helper must not be called.
  struct Case {
    u8 type;
    u16 x, y, disp_x;
    u32 want;
  } cases[] = {
      {0, 1, 1, 0, 0x05000401},
      {0, 0x3FF, 0x3FF, 0, 0x050FFFFF},
      {0, 0x401, 0x402, 0, 0x05000801},
      {0, 0x155, 0x2AA, 0, 0x050AA955},
      {1, 0, 1, 0x001, 0x05001001},
      {2, 0, 0xFFF, 0xFFF, 0x05FFFFFF},
      {1, 0, 0x1001, 0x1003, 0x05001003},
      {2, 0x77, 0x555, 0xAAA, 0x05555AAA},
  };
  for (const Case &c : cases) {
    // Set-up and tear-down wrap each row, so the library words written by the fixture are fresh
    // before the row sets its own graph type and position.
    SetUp();
    rf_wr32(ROUTINES + 16, CTL);
    RfMock &ctl = rf_mock(CTL);
    rf_mock(0x8003CB0C, {1});
    rf_mock(0x80044D10);
    RfMock &dx = rf_mock(DISP_X, {c.disp_x});
    rf_wr8(0x8004E390, c.type);
    rf_wr16(ENV, c.x);
    rf_wr16(ENV + 2, c.y);
    rf_args({ENV});
    rf_call("PutDispEnv");
    ASSERT_FALSE(ctl.calls.empty());
    EXPECT_EQ(ctl.calls[0].a[0], c.want) << "type " << (int)c.type << " x " << c.x << " y " << c.y;
    ASSERT_EQ(dx.calls.size(), c.type ? 1u : 0u);
    if (c.type) {
      EXPECT_EQ(dx.calls[0].a[0], ENV);
    }
    TearDown();
  }
}

// The display environment reports itself first, from debug level 2 up (the
// level an unsigned byte), through the print routine the library names.
TEST_F(MainC, DisplayEnvironmentDebugMessageFromLevelTwo) {
  const u32 ENV = 0x80100000, CTL = 0x80074000, PRINT2 = 0x80070100;
  rf_wr32(ROUTINES + 16, CTL);
  rf_mock(CTL);
  rf_mock(0x8003CB0C, {0});
  rf_mock(0x80044D10);
  RfMock &p1 = rf_mock(PRINT);
  RfMock &p2 = rf_mock(PRINT2);
  // 0x80 and 0xFF would be negative as signed bytes and so below 2. Both must print, which settles
  // that the level is compared without sign.
  for (u8 level : {0, 1, 2, 3, 0x80, 0xFF}) {
    SCOPED_TRACE(testing::Message() << "level " << (int)level);
    for (u32 i = 0; i < 20; i++) rf_wr8(0x8004E3FC + i, 0xFF);
    rf_wr8(0x8004E392, level);
    // Level 3 swaps the print pointer for another routine. The message must follow the pointer as
    // it stands at the call, so a routine address fixed in the code would miss it.
    rf_wr32(0x8004E38C, level == 3 ? PRINT2 : PRINT);
    p1.calls.clear();
    p2.calls.clear();
    rf_calls.clear();
    rf_args({ENV});
    EXPECT_EQ(rf_call("PutDispEnv"), ENV);
    const RfMock &p = level == 3 ? p2 : p1;
    EXPECT_EQ(p1.calls.size() + p2.calls.size(), level >= 2 ? 1u : 0u);
    if (level >= 2) {
      ASSERT_EQ(p.calls.size(), 1u);
      EXPECT_EQ(rf_calls[0].addr, level == 3 ? PRINT2 : PRINT) << "reported before anything is sent";
      EXPECT_EQ(p.calls[0].a[0], 0x800115ACu);
      EXPECT_EQ(p.calls[0].a[1], ENV);
      EXPECT_EQ(p.calls[0].sp, RF_SP);
    }
  }
}

// The screen ranges on each side of every figure: the horizontal start's
// -10 and 269, the end's minimum span of 80 and its 3290, the vertical
// start's 16 (with PAL's 3 lines more), 256 or 310 and the end's 2-line
// minimum, 258 or 312.
TEST_F(MainC, DisplayRangesOnEachSideOfTheirFigures) {
  const u32 ENV = 0x80100000, CTL = 0x80074000;
  rf_wr32(ROUTINES + 16, CTL);
  RfMock &ctl = rf_mock(CTL);
  RfMock &mode = rf_mock(0x8003CB0C);
  // Start = 608 + 10 * sx, held to 500..3290. End = start + 10 * sw, where 0 means 256. So sx =
  // -10 gives 508 and sx = -11, which would be 498, gives 500. A width of 8 is exactly the least
  // span, 608 + 80 = 688, and 9 gives 698.
  struct Case {
    u32 pal;
    s16 sx, sy, sw, sh;
    u32 hs, he, vs, ve;
  } cases[] = {
      {0, -11, 0, 4, 0, 500, 580, 16, 256},    {0, -10, 0, 4, 0, 508, 588, 16, 256},
      {0, 268, 0, 0, 0, 3288, 3290, 16, 256},  {0, 269, 0, 0, 0, 3290, 3290, 16, 256},
      {0, 0, 0, 320, 0, 608, 3290, 16, 256},   {0, 0, 0, 100, 0, 608, 1608, 16, 256},
      {0, 0, 0, 8, 0, 608, 688, 16, 256},      {0, 0, 0, 9, 0, 608, 698, 16, 256},
      {0, 0, -1, 100, 0, 608, 1608, 16, 255},  {0, 0, 240, 100, 0, 608, 1608, 256, 258},
      {0, 0, 241, 100, 0, 608, 1608, 256, 258}, {0, 0, 0, 100, 1, 608, 1608, 16, 18},
      {0, 0, 0, 100, 3, 608, 1608, 16, 19},    {1, 0, -4, 100, 0, 608, 1608, 16, 255},
      {1, 0, -3, 100, 0, 608, 1608, 16, 256},  {1, 0, 291, 100, 0, 608, 1608, 310, 312},
      {1, 0, 292, 100, 0, 608, 1608, 310, 312}, {1, 0, 0, 100, 300, 608, 1608, 19, 312},
      // the minimum span against the 3290 cap: an end exactly 80 on is capped, one short of it is not
      {0, 268, 0, 8, 0, 3288, 3290, 16, 256},   {0, 268, 0, 7, 0, 3288, 3368, 16, 256},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("pal " + std::to_string(c.pal) + " sx " + std::to_string(c.sx) + " sy " + std::to_string(c.sy) +
                 " sw " + std::to_string(c.sw) + " sh " + std::to_string(c.sh));
    // All ones in the kept record and zeros in the new one force a full send for each row, so the
    // ranges are always the second and third control words.
    for (u32 i = 0; i < 20; i++) rf_wr8(0x8004E3FC + i, 0xFF);
    for (u32 i = 0; i < 20; i++) rf_wr8(ENV + i, 0);
    rf_wr16(ENV + 4, 320);
    rf_wr16(ENV + 6, 240);
    rf_wr16(ENV + 8, (u16)c.sx);
    rf_wr16(ENV + 10, (u16)c.sy);
    rf_wr16(ENV + 12, (u16)c.sw);
    rf_wr16(ENV + 14, (u16)c.sh);
    mode.results = {c.pal};
    ctl.calls.clear();
    rf_args({ENV});
    rf_call("PutDispEnv");
    ASSERT_GE(ctl.calls.size(), 3u);
    // The start field drops its lowest bit, as the mask 0xFFE shows, while the end keeps all
    // twelve of its own. Both are packed from the plain figures of the row, so the table can be
    // read in screen units.
    EXPECT_EQ(ctl.calls[1].a[0], 0x06000000u + ((c.he << 12) & 0xFFF000) + (c.hs & 0xFFE));
    EXPECT_EQ(ctl.calls[2].a[0], 0x07000000u + ((c.ve << 10) & 0xFFC00) + c.vs);
  }
}

// The display-mode word on each side of every width and height figure, each
// flag on its own, PAL only for a video mode whose low byte is 1, and the
// display start in both graph-type layouts.
TEST_F(MainC, DisplayModeWordAndStartAtEveryFigure) {
  const u32 ENV = 0x80100000, CTL = 0x80074000, DISP_X = 0x8002AF7C;
  rf_wr32(ROUTINES + 16, CTL);
  RfMock &ctl = rf_mock(CTL);
  RfMock &video = rf_mock(0x8003CB0C);
  RfMock &disp_x = rf_mock(DISP_X, {0x1ABC});
  rf_mock(0x80044D10);
  // Widths up to 280, 352, 400 and 560 give 0, 1, 0x40 and 2, anything wider 3. A height over 256,
  // or over 288 in PAL, adds 0x24. A width of 0x8000 is negative as a halfword and so falls in the
  // lowest class.
  struct Case {
    u32 video;
    u16 dw;
    s16 dh;
    u8 interlace, c24, flag;
    u32 word;
  } cases[] = {
      {0, 280, 240, 0, 0, 0, 0x08000000}, {0, 281, 240, 0, 0, 0, 0x08000001}, {0, 352, 240, 0, 0, 0, 0x08000001},
      {0, 353, 240, 0, 0, 0, 0x08000040}, {0, 400, 240, 0, 0, 0, 0x08000040}, {0, 401, 240, 0, 0, 0, 0x08000002},
      {0, 560, 240, 0, 0, 0, 0x08000002}, {0, 561, 240, 0, 0, 0, 0x08000003}, {0, 0x8000, 240, 0, 0, 0, 0x08000000},
      {0, 256, 256, 0, 0, 0, 0x08000000}, {0, 256, 257, 0, 0, 0, 0x08000024}, {1, 256, 288, 0, 0, 0, 0x08000008},
      {1, 256, 289, 0, 0, 0, 0x0800002C}, {2, 256, 288, 0, 0, 0, 0x08000000}, {2, 256, 289, 0, 0, 0, 0x08000024},
      {0x101, 256, 240, 0, 0, 0, 0x08000008}, {0, 256, 240, 1, 0, 0, 0x08000020}, {0, 256, 240, 0, 1, 0, 0x08000010},
      {0, 256, 240, 0, 0, 1, 0x08000080},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "video " << c.video << " " << c.dw << "x" << c.dh << " i" << (int)c.interlace
                                    << " c" << (int)c.c24 << " f" << (int)c.flag);
    for (u32 i = 0; i < 20; i++) rf_wr8(0x8004E3FC + i, 0xFF);
    for (u32 i = 0; i < 20; i++) rf_wr8(ENV + i, 0);
    rf_wr16(ENV + 4, c.dw);
    rf_wr16(ENV + 6, (u16)c.dh);
    rf_wr8(ENV + 16, c.interlace);
    rf_wr8(ENV + 17, c.c24);
    rf_wr8(0x8004E393, c.flag);
    video.results = {c.video};
    ctl.calls.clear();
    rf_args({ENV});
    rf_call("PutDispEnv");
    ASSERT_EQ(ctl.calls.size(), 4u);
    EXPECT_EQ(ctl.calls[3].a[0], c.word);
    // The stored mode is the low byte of the answer: 0x101 is kept as 1 and counts as PAL, while 2
    // is kept as 2 and does not.
    EXPECT_EQ(rf_rd8(ENV + 18), (u8)c.video);
  }
  // The flag is cleared, and no ranges or mode word are looked at from here on: the loop changes
  // the graph type and position, and checks the first control word alone.
  rf_wr8(0x8004E393, 0);
  struct {
    u8 type;
    u32 word;
  } starts[] = {{0, 0x05000000 | (0x3FF << 10) | 0x2BC}, {1, 0x05000000 | (0x3FF << 12) | 0xABC},
                {2, 0x05000000 | (0x3FF << 12) | 0xABC}, {3, 0x05000000 | (0x3FF << 10) | 0x2BC}};
  for (auto &st : starts) {
    rf_wr8(0x8004E390, st.type);
    // Both positions have bits above the widest field. y = 0x13FF leaves 0x3FF in both layouts; x
    // = 0x12BC is cut to 0x2BC, while types 1 and 2 take the helper's 0x1ABC cut to 0xABC.
    rf_wr16(ENV + 0, 0x12BC);
    rf_wr16(ENV + 2, 0x13FF);
    ctl.calls.clear();
    disp_x.calls.clear();
    rf_args({ENV});
    rf_call("PutDispEnv");
    EXPECT_EQ(ctl.calls[0].a[0], st.word) << "graph type " << (int)st.type;
    const bool ext = st.type == 1 || st.type == 2;
    ASSERT_EQ(disp_x.calls.size(), ext ? 1u : 0u);
    if (ext) {
      EXPECT_EQ(disp_x.calls[0].a[0], ENV);
    }
  }
}

// The video mode is asked again for the mode word and stored again: the
// ranges follow the first answer, the mode word and its height figure the
// second, and a mode word sent alone stores its own answer.
TEST_F(MainC, DisplayModeWordTakesTheVideoModeAskedForIt) {
  const u32 ENV = 0x80100000, CTL = 0x80074000;
  rf_wr32(ROUTINES + 16, CTL);
  RfMock &ctl = rf_mock(CTL);
  RfMock &video = rf_mock(0x8003CB0C);
  rf_mock(0x80044D10, {}, [](RfMock &) {
    for (u32 i = 0; i < zel_mach->cpu.r[6]; i++) rf_wr8(zel_mach->cpu.r[4] + i, rf_rd8(zel_mach->cpu.r[5] + i));
  });
  // With 260 lines the two answers matter separately. First NTSC, then PAL: the range starts at
  // 16, but 260 is within PAL's 288, so the mode word is 9. The other way round the range starts
  // at 19, and 260 is over 256, giving 0x25.
  struct {
    std::vector<u32> answers;
    std::vector<u32> words;
    u8 stored;
  } cases[] = {
      {{0, 1}, {0x05000000, 0x06C60260, 0x07040010, 0x08000009}, 1},
      {{1, 0}, {0x05000000, 0x06C60260, 0x07040C13, 0x08000025}, 0},
  };
  for (auto &c : cases) {
    for (u32 i = 0; i < 20; i++) rf_wr8(0x8004E3FC + i, 0xFF);
    for (u32 i = 0; i < 20; i++) rf_wr8(ENV + i, 0);
    rf_wr16(ENV + 4, 320);
    rf_wr16(ENV + 6, 260);
    video.results = c.answers;
    video.calls.clear();
    ctl.calls.clear();
    rf_args({ENV});
    rf_call("PutDispEnv");
    EXPECT_EQ(args0(ctl), c.words) << c.answers[0];
    EXPECT_EQ(video.calls.size(), 2u);
    EXPECT_EQ(rf_rd8(ENV + 18), c.stored);
  }
  // The mode word alone (the interlace flag changed), with the machine now PAL.
  rf_wr8(ENV + 16, 1);
  video.results = {1};
  video.calls.clear();
  ctl.calls.clear();
  rf_args({ENV});
  rf_call("PutDispEnv");
  EXPECT_EQ(args0(ctl), (std::vector<u32>{0x05000000, 0x08000029}));
  EXPECT_EQ(video.calls.size(), 1u);
  EXPECT_EQ(rf_rd8(ENV + 18), 1);
}

// What each change sends after a first full send: the mode word alone for
// the flags word or the display area, the ranges alone for the screen area.
TEST_F(MainC, DisplayEnvironmentResendsEachPartOnItsOwnChange) {
  const u32 ENV = 0x80100000, CTL = 0x80074000;
  rf_wr32(ROUTINES + 16, CTL);
  RfMock &ctl = rf_mock(CTL);
  rf_mock(0x8003CB0C, {0});
  rf_mock(0x80044D10, {}, [](RfMock &) {
    for (u32 i = 0; i < zel_mach->cpu.r[6]; i++) rf_wr8(zel_mach->cpu.r[4] + i, rf_rd8(zel_mach->cpu.r[5] + i));
  });
  // Each row changes a single byte after a complete send, and the list gives the command bytes of
  // the next send. 5 is in all of them; 8 follows a change to the flags or display area, 6 and 7
  // together one to the screen area.
  struct {
    const char *what;
    u32 off;
    u8 value;
    std::vector<u32> prefixes;  // command bytes sent
  } cases[] = {
      {"interlace", 16, 1, {0x05, 0x08}},     {"24-bit", 17, 1, {0x05, 0x08}},     {"spare byte", 19, 1, {0x05, 0x08}},
      {"display x", 0, 64, {0x05, 0x08}},     {"display h", 6, 1, {0x05, 0x08}},   {"screen x", 8, 4, {0x05, 0x06, 0x07}},
      {"screen h", 14, 200, {0x05, 0x06, 0x07}},
  };
  for (auto &c : cases) {
    for (u32 i = 0; i < 20; i++) rf_wr8(0x8004E3FC + i, 0xFF);
    for (u32 i = 0; i < 20; i++) rf_wr8(ENV + i, 0);
    rf_wr16(ENV + 4, 320);
    rf_wr16(ENV + 6, 240);
    rf_args({ENV});
    rf_call("PutDispEnv");
    rf_wr8(ENV + c.off, c.value);
    ctl.calls.clear();
    rf_args({ENV});
    rf_call("PutDispEnv");
    std::vector<u32> got;
    // The top byte of a control word is its command, which is all that matters here; the values
    // are covered by the rows on ranges and modes.
    for (const RfCall &k : ctl.calls) got.push_back(k.a[0] >> 24);
    EXPECT_EQ(got, c.prefixes) << c.what;
  }
}

TEST_F(MainC, DrawEnvironmentFillForms) {
  const u32 ENV = 0x80100000, PK = 0x80100100;
  rf_mock(0x8002AD1C, {0xE3000000});
  rf_mock(0x8002ADE8, {0xE4000000});
  rf_mock(0x8002AEB4, {0xE5000000});
  rf_mock(0x8002ACC4, {0xE1000000});
  rf_mock(0x8002AEF8, {0xE2000000});
  // The fast fill 0x02 needs x and the clamped w to be multiples of 64 and takes an absolute
  // position. Otherwise the rectangle 0x60 is used, placed relative to the offset: x 8 with offset
  // 100 becomes -92. Width 2048 clamps to 1023, which is not a multiple, so it takes the second
  // form.
  struct {
    s16 x, y, w, h, ox, oy;
    u8 clear;
    u32 w28, w32, w36;
    u8 len;
  } cases[] = {
      {0, 0, 320, 240, 0, 0, 1, 0x02030201, 0, (240u << 16) | 320, 9},
      {0, 0, 256, 240, 5, 5, 1, 0x02030201, 0, (240u << 16) | 256, 9},
      {8, 0, 64, 240, 100, 7, 1, 0x60030201, ((u32)(u16)-7 << 16) | (u16)-92, (240u << 16) | 64, 9},
      {0, 0, 2048, 600, 0, 0, 1, 0x60030201, 0, (511u << 16) | 1023, 9},
      {64, 16, 256, 240, 5, 5, 1, 0x02030201, (16u << 16) | 64, (240u << 16) | 256, 9},
      {8, 16, 64, 240, 100, 7, 1, 0x60030201, (9u << 16) | (u16)-92, (240u << 16) | 64, 9},
      {0, 0, 320, 240, 0, 0, 0, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 6},
      // each side of both clamps: negative sizes give 0, the limits minus one stay
      {0, 0, -4, -2, 3, 3, 1, 0x02030201, 0, 0, 9},
      {0, 0, 1023, 511, 0, 0, 1, 0x60030201, 0, (511u << 16) | 1023, 9},
      {0, 0, 1024, 512, 0, 0, 1, 0x60030201, 0, (511u << 16) | 1023, 9},
      {128, 4, 1022, 510, 0, 0, 1, 0x60030201, (4u << 16) | 128, (510u << 16) | 1022, 9},
      {40, 3, 100, 20, 1, 0, 1, 0x60030201, (3u << 16) | 39, (20u << 16) | 100, 9},  // odd differences
      // the lowest bit alone of x, then of w, takes the offset-relative rectangle
      {1, 0, 64, 10, 0, 0, 1, 0x60030201, 1, (10u << 16) | 64, 9},
      {0, 0, 65, 10, 0, 0, 1, 0x60030201, 0, (10u << 16) | 65, 9},
  };
  for (auto &c : cases) {
    // The filler shows where the packet ends. With the clear flag off, the three fill words are
    // not written and the length is 6 instead of 9.
    for (u32 i = 0; i < 96; i += 4) rf_wr32(PK + i, 0xAAAAAAAA);
    rf_wr16(ENV + 0, (u16)c.x);
    rf_wr16(ENV + 2, (u16)c.y);
    rf_wr16(ENV + 4, (u16)c.w);
    rf_wr16(ENV + 6, (u16)c.h);
    rf_wr16(ENV + 8, (u16)c.ox);
    rf_wr16(ENV + 10, (u16)c.oy);
    rf_wr8(ENV + 24, c.clear);
    rf_wr8(ENV + 25, 1);
    rf_wr8(ENV + 26, 2);
    rf_wr8(ENV + 27, 3);
    rf_args({PK, ENV});
    rf_call("SetDrawEnv");
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
    EXPECT_EQ(rf_rd8(PK + 3), c.len);
    EXPECT_EQ(rf_rd32(PK + 4), 0xE3000000u);
    EXPECT_EQ(rf_rd32(PK + 24), 0xE6000000u);
    EXPECT_EQ(rf_rd32(PK + 28), c.w28);
    EXPECT_EQ(rf_rd32(PK + 32), c.w32);
    EXPECT_EQ(rf_rd32(PK + 36), c.w36);
    // the rest of the packet and the words after it
    EXPECT_EQ(rf_rd32(PK), ((u32)c.len << 24) | 0xAAAAAAu) << "the link's address bits are kept";
    const u32 mid[4] = {0xE4000000, 0xE5000000, 0xE1000000, 0xE2000000};
    for (u32 k = 0; k < 4; k++) EXPECT_EQ(rf_rd32(PK + 8 + 4 * k), mid[k]) << "+" << 8 + 4 * k;
    for (u32 i = 40; i < 96; i += 4) EXPECT_EQ(rf_rd32(PK + i), 0xAAAAAAAAu) << "+" << i;
  }
  // The corner is inclusive: 0 + 320 - 1 = 319 in the first row.
  EXPECT_EQ(rf_mock_at(0x8002ADE8).calls[0].a[0], 319u) << "bottom-right corner";
}

// Each encoder gets its own fields (signed where the routine widens them, the
// corner sums wrapped at 16 bits) and its word lands in its own slot.
TEST_F(MainC, DrawEnvironmentHandsEachEncoderItsFields) {
  const u32 ENV = 0x80100000, PK = 0x80100100;
  struct {
    u32 addr, word;
  } enc[] = {{0x8002AD1C, 0xE3000011}, {0x8002ADE8, 0xE4000022}, {0x8002AEB4, 0xE5000033},
             {0x8002ACC4, 0xE1000044}, {0x8002AEF8, 0xE2000055}};
  for (auto &e : enc) rf_mock(e.addr, {e.word});
  // The corner sums must wrap as halfwords before they are widened: 0xFFF0 + 0x20 - 1 gives
  // 0x000F, and 0x7FFF + 2 - 1 gives 0x8000, which is passed on as 0xFFFF8000.
  const u16 f[11] = {0xFFF0, 0x7FFF, 0x0020, 0x0002, (u16)-3, 0x8000, 0, 0, 0, 0, 0x1234};
  for (u32 k = 0; k < 11; k++) rf_wr16(ENV + 2 * k, f[k]);
  rf_wr8(ENV + 22, 0x5A);  // dither
  rf_wr8(ENV + 23, 0xA5);  // draw on display
  rf_wr8(ENV + 24, 0);
  rf_wr32(PK, 0x00ABCDEF);
  rf_args({PK, ENV});
  rf_call("SetDrawEnv");
  ASSERT_EQ(rf_calls.size(), 5u);
  // The five argument lists in call order: top-left corner, bottom-right corner, offset, mode
  // flags with the texture page, and the address of the window rectangle at +12.
  const std::vector<u32> want[5] = {{0xFFFFFFF0, 0x7FFF},
                                    {0x0000000F, 0xFFFF8000},
                                    {0xFFFFFFFD, 0xFFFF8000},
                                    {0xA5, 0x5A, 0x1234},
                                    {ENV + 12}};
  for (u32 k = 0; k < 5; k++) {
    EXPECT_EQ(rf_calls[k].addr, enc[k].addr);
    EXPECT_EQ(rf_calls[k].sp, RF_SP);
    for (u32 j = 0; j < want[k].size(); j++) EXPECT_EQ(rf_calls[k].a[j], want[k][j]) << "encoder " << k << " a" << j;
    EXPECT_EQ(rf_rd32(PK + 4 + 4 * k), enc[k].word);
  }
  EXPECT_EQ(rf_rd32(PK), 0x06ABCDEFu) << "the link's address bits are kept";
}

// Sent by the request routine as a 64-byte copy ending the chain, then the
// whole record kept as the last one sent, with the copy loop's registers.
TEST_F(MainC, PutDrawEnvQueuesTheEndedPacketAndKeepsTheRecord) {
  constexpr u32 ENV = 0x80100000, ADD = 0x80075000, DMA = 0x80076018, LAST = 0x8004E3A0;
  rf_wr32(ROUTINES + 8, ADD);
  rf_wr32(ROUTINES + 24, DMA);
  for (u32 i = 0; i < 96; i += 4) rf_wr32(ENV + i, 0x10000000u + i);
  for (u32 i = 0; i < 96; i += 4) rf_wr32(LAST + i, 0xEEEEEEEE);
  // The mock leaves a link to 0x123456 in the packet's first word. PutDrawEnv must turn these 24
  // bits into the end mark itself and keep the length 9.
  RfMock &set = rf_mock(0x8002AA34, {}, [](RfMock &) { rf_wr32(zel_mach->cpu.r[4], 0x09123456); });
  u32 seen = 0;
  // The link word is sampled while the request routine runs, because the request may be copied or
  // started there; a terminator stored after the call would come too late.
  RfMock &add = rf_mock(ADD, {3}, [&](RfMock &) { seen = rf_rd32(ENV + 28); });
  RfMock &dbg = rf_mock(PRINT);
  rf_wr8(0x8004E392, 2);
  rf_args({ENV});
  EXPECT_EQ(rf_call("PutDrawEnv"), ENV);
  ASSERT_EQ(dbg.calls.size(), 1u);
  EXPECT_EQ(dbg.calls[0].a[0], 0x80011578u);
  EXPECT_EQ(dbg.calls[0].a[1], ENV);
  ASSERT_EQ(set.calls.size(), 1u);
  EXPECT_EQ(set.calls[0].a[0], ENV + 28);
  EXPECT_EQ(set.calls[0].a[1], ENV);
  ASSERT_EQ(add.calls.size(), 1u);
  const RfCall &c = add.calls[0];
  EXPECT_EQ((std::vector<u32>{c.a[0], c.a[1], c.a[2], c.a[3]}), (std::vector<u32>{DMA, ENV + 28, 64, 0}));
  EXPECT_EQ(seen, 0x09FFFFFFu) << "the packet ends the chain before it is queued";
  // The record kept is 92 bytes, the environment with its packet, and it is compared after the end
  // mark went in. The next word belongs to the kept display environment.
  for (u32 i = 0; i < 92; i += 4) EXPECT_EQ(rf_rd32(LAST + i), rf_rd32(ENV + i)) << "+" << i;
  EXPECT_EQ(rf_rd32(LAST + 92), 0xEEEEEEEEu) << "the display copy after it is not touched";
  const Cpu &cpu = zel_mach->cpu;
  // The copy loop leaves words of the record in three registers. Since the word at offset i is
  // 0x10000000 + i, the values name the offsets 84, 88 and 76 directly.
  EXPECT_EQ(cpu.r[3], 0x10000000u + 84);
  EXPECT_EQ(cpu.r[4], 0x10000000u + 88);
  EXPECT_EQ(cpu.r[5], 0x10000000u + 76);
}

TEST_F(MainC, DefaultDrawEnvironmentDrawsOnDisplayOnlyForShortPictures) {
  const u32 ENV = 0x80100000;
  // Drawing on the displayed area is allowed up to 256 lines, or 288 when the video mode is 1. The
  // comparison is signed, so a height of -1 counts as short.
  struct {
    u32 mode;
    s32 h;
    u8 dfe;
  } cases[] = {{0, 240, 1}, {0, 256, 1}, {0, 257, 0}, {0, 480, 0}, {1, 288, 1}, {1, 289, 0}, {0, -1, 1}};
  for (auto &c : cases) {
    rf_mocks().clear();
    rf_mock(0x8003CB0C, {c.mode});
    rf_args({ENV, 0, 0, 320, (u32)c.h});
    EXPECT_EQ(rf_call("SetDefDrawEnv"), ENV);
    EXPECT_EQ(rf_rd8(ENV + 23), c.dfe) << "mode " << c.mode << " h " << c.h;
    EXPECT_EQ(rf_rd16(ENV + 20), 10);
    EXPECT_EQ(rf_rd8(ENV + 22), 1);
  }
}

// Both default environments over a filled record: every byte of theirs, from
// arguments whose low bits differ from their high ones, and nothing beyond.
TEST_F(MainC, DefaultEnvironmentsWriteEveryByteOfTheirsOnly) {
  const u32 ENV = 0x80100000;
  constexpr u8 FILL = 0xA5;
  // The high halves are set to show what is cut. As a stored field h is 0xF0, but it is compared
  // as the whole 0x400F0, which is more than 256 lines, so the draw-on-display byte is 0.
  const u32 x = 0x10012, y = 0x20034, w = 0x30140, h = 0x400F0;
  rf_mock(0x8003CB0C, {0});
  // offset, halfword (a single byte where the second value is -1)
  using Bytes = std::vector<std::pair<u32, int>>;
  struct Case {
    const char *name;
    Bytes halves, bytes;
  } cases[] = {
      {"SetDefDispEnv",
       {{0, 0x12}, {2, 0x34}, {4, 0x140}, {6, 0xF0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}},
       {{16, 0}, {17, 0}, {18, 0}, {19, 0}}},
      {"SetDefDrawEnv",
       {{0, 0x12}, {2, 0x34}, {4, 0x140}, {6, 0xF0}, {8, 0x12}, {10, 0x34}, {12, 0}, {14, 0}, {16, 0}, {18, 0},
        {20, 10}},
       {{22, 1}, {23, 0}, {24, 0}, {25, 0}, {26, 0}, {27, 0}}},  // h compared whole: tall
  };
  for (const Case &c : cases) {
    for (u32 i = 0; i < 96; i++) rf_wr8(ENV + i, FILL);
    rf_args({ENV, x, y, w, h});
    EXPECT_EQ(rf_call(c.name), ENV) << c.name;
    // The wanted image starts as filler, takes each halfword low byte first and then the single
    // bytes. Comparing all 96 bytes covers both records and what lies after them.
    std::vector<int> want(96, FILL);
    for (auto [o, v] : c.halves) {
      want[o] = v & 0xFF;
      want[o + 1] = v >> 8;
    }
    for (auto [o, v] : c.bytes) want[o] = v;
    for (u32 i = 0; i < 96; i++) EXPECT_EQ(rf_rd8(ENV + i), (u8)want[i]) << c.name << " byte +" << i;
  }
}

// ---- Image transfers ----

TEST_F(MainC, LoadImageSplitsWordsBetweenCpuAndDma) {
  const u32 RECT = 0x80100000, PIX = 0x80110000;
  rf_mock(0x8002C1E4);
  rf_mock(0x8002C218, {0});
  // Two pixels make a word, rounded up, and 16 words make a DMA block. 33 pixels are 17 words: one
  // by the CPU and one block. 16 x 3 is 48 pixels, 24 words: eight and one block. A size of 0 or
  // less is refused with -1.
  struct {
    s16 w, h;
    u32 cpu_words, blocks;
    s32 v0;
  } cases[] = {{1, 1, 1, 0, 0}, {32, 1, 0, 1, 0}, {33, 1, 1, 1, 0}, {16, 3, 8, 1, 0}, {0, 5, 0, 0, -1}, {5, -2, 0, 0, -1}};
  for (auto &c : cases) {
    rf_wr16(RECT + 4, (u16)c.w);
    rf_wr16(RECT + 6, (u16)c.h);
    rf_io_script = {{GP1, {0x04000000}}};
    rf_io_begin();
    rf_args({RECT, PIX});
    rf_calls.clear();
    EXPECT_EQ((s32)rf_call("gpu_load_image"), c.v0);
    std::vector<RfIo> w = writes();
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    ASSERT_FALSE(rf_calls.empty());
    EXPECT_EQ(rf_calls[0].addr, 0x8002C1E4u) << "armed before the size is taken";
    if (c.v0 < 0) {
      EXPECT_TRUE(w.empty());
      rf_io_end();
      continue;
    }
    size_t gp0 = 0;
    for (const RfIo &io : w) gp0 += io.addr == GP0;
    // Four GP0 words come before the pixels: the cache command, the transfer command, the position
    // and the size. What is left over is the CPU's share of the picture.
    EXPECT_EQ(gp0, 4 + c.cpu_words);
    if (c.blocks) {
      ASSERT_GE(w.size(), 4u);
      EXPECT_EQ(w[w.size() - 4], W(GP1, 0x04000002));
      // The CPU sends its words first, so the DMA address starts just after them: for 33 x 1 it is
      // one word past the start of the picture.
      EXPECT_EQ(w[w.size() - 3], W(MADR2, PIX + 4 * c.cpu_words));
      EXPECT_EQ(w[w.size() - 2], W(BCR2, (c.blocks << 16) | 16));
      EXPECT_EQ(w[w.size() - 1], W(CHCR2, 0x01000201));
    } else {
      EXPECT_EQ(w.back().addr, GP0);
    }
    rf_io_end();
  }
}

// A run-at-once transfer clamps the caller's own rectangle, each size to its
// VRAM limit and at 0, and sends the clamped size.
TEST_F(MainC, ImageWorkersClampTheCallersRectangle) {
  const u32 RECT = 0x80100008, PIX = 0x80110000;
  rf_mock(0x8002C1E4);
  rf_mock(0x8002C218, {0});
  // cw and ch are the sizes after the clamp. They are checked in the caller's rectangle even where
  // the answer is -1: a width of -3 is stored as 0 before the transfer is refused.
  struct {
    s16 w, h, cw, ch;
    s32 v0;
  } cases[] = {{2000, 600, 1024, 512, 0}, {1024, 512, 1024, 512, 0}, {1025, 513, 1024, 512, 0},
               {-3, 5, 0, 5, -1},     {5, -2, 5, 0, -1},      {1, 1, 1, 1, 0}};
  for (const char *fn : {"gpu_load_image", "gpu_store_image"})
    for (auto &c : cases) {
      SCOPED_TRACE(testing::Message() << fn << " " << c.w << "x" << c.h);
      // Two words before the rectangle and the position inside it are watched, because the routine
      // writes back into memory the caller owns. Only the two size halfwords may change.
      for (u32 i = 0; i < 16; i += 4) rf_wr32(RECT - 8 + i, 0xA5A5A5A5);
      rf_wr32(RECT, 0x00200010);
      rf_wr16(RECT + 4, (u16)c.w);
      rf_wr16(RECT + 6, (u16)c.h);
      // Both ready bits are set, 26 and 27. The load waits for the first alone, the store for the
      // second as well after its command, so one script serves both without a wait.
      rf_io_script = {{GP1, {0x0C000000}}};
      rf_io_begin();
      rf_args({RECT, PIX});
      EXPECT_EQ((s32)rf_call(fn), c.v0);
      EXPECT_EQ(rf_rd16(RECT + 4), (u16)c.cw);
      EXPECT_EQ(rf_rd16(RECT + 6), (u16)c.ch);
      EXPECT_EQ(rf_rd32(RECT), 0x00200010u);
      EXPECT_EQ(rf_rd32(RECT - 8), 0xA5A5A5A5u);
      EXPECT_EQ(rf_rd32(RECT - 4), 0xA5A5A5A5u);
      if (c.v0 == 0) {
        std::vector<RfIo> w = writes();
        ASSERT_GE(w.size(), 5u);
        EXPECT_EQ(w[4], W(GP0, (u32)(u16)c.ch << 16 | (u16)c.cw));
        // The whole picture by DMA blocks of 16 words, to or from RAM.
        const u32 blocks = ((u32)c.cw * (u32)c.ch + 1) >> 5;
        if (blocks) {
          // The fifth character of the name tells load from store. They differ in the direction
          // word, 2 against 3, and in the lowest bit of the channel's start word.
          const bool load = fn[4] == 'l';
          ASSERT_GE(w.size(), 9u);
          const std::vector<RfIo> tail(w.end() - 4, w.end());
          EXPECT_EQ(tail, (std::vector<RfIo>{W(GP1, load ? 0x04000002 : 0x04000003), W(MADR2, PIX),
                                             W(BCR2, blocks << 16 | 16), W(CHCR2, load ? 0x01000201 : 0x01000200)}));
        }
      }
      rf_io_end();
    }
}

TEST_F(MainC, StoreImageReadsTheRestByCpu) {
  const u32 RECT = 0x80100000, BUF = 0x80110000;
  rf_mock(0x8002C1E4);
  rf_mock(0x8002C218, {0});
  // Three pixels are one and a half words, rounded up to two, which is below a block. Both come
  // from GP0 reads, and the last write is still the rectangle's size, so no DMA was started.
  rf_wr16(RECT + 4, 3);
  rf_wr16(RECT + 6, 1);
  rf_io_script = {{GP1, {0x0C000000}}, {GP0, {0x11112222, 0x33334444}}};
  rf_io_begin();
  rf_args({RECT, BUF});
  EXPECT_EQ(rf_call("gpu_store_image"), 0u);
  EXPECT_EQ(rf_rd32(BUF), 0x11112222u);
  EXPECT_EQ(rf_rd32(BUF + 4), 0x33334444u);
  EXPECT_EQ(writes().back(), W(GP0, 0x00010003));
}

// The waits on GPUSTAT: a GPU that becomes ready after one alarm check is
// used; one still busy when the alarm fires sends nothing (or, at the store's
// second wait, nothing after the command and the rectangle).
TEST_F(MainC, ImageWorkersWaitForTheGpuUnderTheAlarm) {
  const u32 RECT = 0x80100000, PIX = 0x80110000;
  RfMock &arm = rf_mock(0x8002C1E4);
  RfMock &alarm = rf_mock(0x8002C218);
  // Everything sent before the first pixel. The store sends the same five words apart from the
  // transfer command, 0xC0 in place of 0xA0, which is why its list is made from a copy of this
  // one.
  const std::vector<RfIo> head_load = {W(GP1, 0x04000000), W(GP0, 0x01000000), W(GP0, 0xA0000000),
                                       W(GP0, 0x00200010), W(GP0, 0x00010001)};
  std::vector<RfIo> head_store = head_load;
  head_store[2] = W(GP0, 0xC0000000);
  // Bit 27 without bit 26 does not satisfy the load. The store waits twice, for bit 26 before its
  // command and for bit 27 after the size; its fourth row is ready at first, then times out, so
  // the head has already gone out.
  struct {
    const char *fn;
    std::vector<u32> stat, alarms;
    s32 v0;
    size_t checks;
    std::vector<RfIo> writes;
  } cases[] = {
      {"gpu_load_image", {0, 0x04000000}, {0}, 0, 1, head_load},
      {"gpu_load_image", {0x08000000}, {0, 1}, -1, 2, {}},
      {"gpu_store_image", {0}, {1}, -1, 1, {}},
      {"gpu_store_image", {0x04000000, 0}, {1}, -1, 1, head_store},
      {"gpu_store_image", {0x04000000, 0, 0x08000000}, {0}, 0, 1, head_store},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.fn << " " << c.v0 << " after " << c.checks);
    rf_wr32(RECT, 0x00200010);
    rf_wr32(RECT + 4, 0x00010001);  // 1 x 1: one word by the CPU
    rf_wr32(PIX, 0x5555AAAA);
    alarm.results = c.alarms;
    alarm.calls.clear();
    arm.calls.clear();
    rf_calls.clear();
    rf_io_script = {{GP1, c.stat}, {GP0, {0x77778888}}};
    rf_io_begin();
    rf_args({RECT, PIX});
    EXPECT_EQ((s32)rf_call(c.fn), c.v0);
    ASSERT_FALSE(rf_calls.empty());
    EXPECT_EQ(rf_calls[0].addr, 0x8002C1E4u) << "the wait is armed first, once";
    EXPECT_EQ(arm.calls.size(), 1u);
    std::vector<RfIo> w = writes();
    // A load that works sends one more word than the head, the single pixel of the 1 x 1 picture.
    // It is checked and taken off, so the rest compares with the same list the failing rows use.
    if (c.v0 == 0 && c.fn[4] == 'l') {
      ASSERT_EQ(w.size(), c.writes.size() + 1);
      EXPECT_EQ(w.back(), W(GP0, 0x5555AAAA));
      w.pop_back();
    }
    EXPECT_EQ(w, c.writes);
    EXPECT_EQ(alarm.calls.size(), c.checks);
    // The destination takes the scripted word if the store succeeded. After a time-out the
    // caller's buffer must be as it was.
    if (c.fn[4] == 's') {
      EXPECT_EQ(rf_rd32(PIX), c.v0 == 0 ? 0x77778888u : 0x5555AAAAu);
    }
    rf_io_end();
  }
}

TEST_F(MainC, ClearUsesTheVramFillOnlyForAlignedRectangles) {
  const u32 RECT = 0x80100000, Q = 0x80054E00;
  RfMock &dma = rf_mock(0x8002B8D4);
  // Answers each register question with 0x100 plus its number. The restoring words of the long
  // form then show which question filled them: 0xE3000103 from 3, 0xE4000104 from 4 and 0xE5000105
  // from 5.
  rf_mock(0x8002B920, {}, [](RfMock &) { zel_mach->cpu.r[2] = 0x100 | zel_mach->cpu.r[4]; });
  // The short form needs x and the clamped w to be multiples of 64. A width of 1024 becomes 1023
  // and so takes the long form, while 960 keeps the short one. Bit 31 of the colour is a flag that
  // ends up as bit 10 of the mode word.
  struct {
    s16 x, w, h;
    u32 c;
    bool shortform;
    u32 wh;
    u32 stat = 0x7FF;
  } cases[] = {
      {0, 1024, 512, 0x000000FF, false, (511u << 16) | 1023},
      {0, 1024, 512, 0x80123456, false, (511u << 16) | 1023},
      {0, 960, 512, 0x80FFFFFF, true, (511u << 16) | 960},
      {64, 64, 1, 0, true, (1u << 16) | 64},
      {8, 64, 1, 0, false, (1u << 16) | 64},
      // negative sizes clamp to 0; the limits themselves stay; GPUSTAT's bits above 10 stay out
      {0, -5, -1, 0x00ABCDEF, true, 0, 0x01C0F5A5},
      {128, 128, 513, 0x80000000, true, (511u << 16) | 128, 0x00000155},
      {1, 64, 1, 0, false, (1u << 16) | 64},  // the lowest bit alone of x, then of w
      {0, 65, 1, 0, false, (1u << 16) | 65},
      {32, 1023, 511, 0x7F000001, false, (511u << 16) | 1023, 0xFFFFF800},
  };
  for (auto &c : cases) {
    rf_wr16(RECT, (u16)c.x);
    rf_wr16(RECT + 2, 0x30);
    rf_wr16(RECT + 4, (u16)c.w);
    rf_wr16(RECT + 6, (u16)c.h);
    for (u32 i = 0; i < 52; i += 4) rf_wr32(Q + i, 0xCCCCCCCC);
    rf_io_script = {{GP1, {c.stat}}};
    rf_io_begin();
    rf_args({RECT, c.c});
    EXPECT_EQ(rf_call("gpu_clear"), 0u);
    rf_io_end();
    SCOPED_TRACE(testing::Message() << c.x << " " << c.w);
    EXPECT_EQ(rf_rd32(RECT + 4), c.wh) << "clamped in place";
    // The mode word is made of three parts: the command, the caller's flag at bit 10 and the low
    // 11 bits of the current status. Status bits above them must not leak in, which the rows with
    // bits set there check.
    u32 mode = 0xE1000000u | ((c.c >> 31) << 10) | (c.stat & 0x7FF);
    const u32 xy = 0x00300000u | (u16)c.x;
    if (c.shortform) {
      EXPECT_EQ(rf_rd32(Q), 0x05FFFFFFu);
      EXPECT_EQ(rf_rd32(Q + 8), mode);
      EXPECT_EQ(rf_rd32(Q + 12), (c.c & 0xFFFFFF) | 0x02000000u);
      EXPECT_EQ(rf_rd32(Q + 20), c.wh);
      EXPECT_EQ(rf_rd32(Q + 4), 0xE6000000u);
      EXPECT_EQ(rf_rd32(Q + 16), xy);
      for (u32 i = 24; i < 52; i += 4) EXPECT_EQ(rf_rd32(Q + i), 0xCCCCCCCCu) << "the short form ends at +24";
    } else {
      // The first link has length 8 and points to 0x054E24, which is the packet at +36 in the same
      // buffer. That second one, of length 3, puts the drawing area and offset back after the fill
      // has changed them.
      const u32 head[5] = {0x08054E24, 0xE3000000, 0xE4FFFFFF, 0xE5000000, 0xE6000000};
      for (u32 i = 0; i < 5; i++) EXPECT_EQ(rf_rd32(Q + 4 * i), head[i]) << "+" << 4 * i;
      EXPECT_EQ(rf_rd32(Q + 28), xy);
      EXPECT_EQ(rf_rd32(Q), 0x08054E24u);
      EXPECT_EQ(rf_rd32(Q + 20), mode);
      EXPECT_EQ(rf_rd32(Q + 24), (c.c & 0xFFFFFF) | 0x60000000u);
      EXPECT_EQ(rf_rd32(Q + 32), c.wh);
      EXPECT_EQ(rf_rd32(Q + 36), 0x03FFFFFFu);
    }
    EXPECT_EQ(dma.calls.back().a[0], Q);
  }
  // the last case is a long form
  EXPECT_EQ(rf_rd32(Q + 40), 0xE3000103u) << "the GPU's own drawing area and offset restored";
  EXPECT_EQ(rf_rd32(Q + 44), 0xE4000104u);
  EXPECT_EQ(rf_rd32(Q + 48), 0xE5000105u);
}

TEST_F(MainC, ImageFrontEndsQueueTheirWorkers) {
  const u32 RECT = 0x80100000, ADD = 0x80075000;
  rf_wr32(ROUTINES + 8, ADD);
  // Each slot holds an address made from its own offset, so a request that names the wrong worker
  // is seen at once in its first argument.
  for (u32 s = 12; s <= 32; s += 4) rf_wr32(ROUTINES + s, 0x80076000 + s);
  RfMock &add = rf_mock(ADD, {7});
  RfMock &check = rf_mock(0x80029924);
  rf_wr32(RECT, 0x00200010);
  rf_wr32(RECT + 4, 0x00080004);
  rf_args({RECT, 255, 0, 0});
  EXPECT_EQ(rf_call("ClearImage"), 7u);
  EXPECT_EQ(check.calls.back().a[0], 0x80011504u);
  RfCall c = add.calls.back();
  EXPECT_EQ((std::vector<u32>{c.a[0], c.a[1], c.a[2], c.a[3]}), (std::vector<u32>{0x80076000 + 12, RECT, 8, 0xFF}));
  rf_args({RECT, 0x1FF, 0x2AB, 0x3CD});
  rf_call("ClearImage");
  // Each component is cut to a byte before it is placed: 0x1FF, 0x2AB and 0x3CD become FF, AB and
  // CD with red lowest.
  EXPECT_EQ(add.calls.back().a[3], 0x00CDABFFu) << "each component's low byte in its own place";
  rf_args({RECT, 0x80110000});
  rf_call("StoreImage");
  EXPECT_EQ(check.calls.back().a[0], 0x8001151Cu);
  EXPECT_EQ(check.calls.back().a[1], RECT);
  c = add.calls.back();
  EXPECT_EQ((std::vector<u32>{c.a[0], c.a[1], c.a[2], c.a[3]}), (std::vector<u32>{0x80076000 + 28, RECT, 8, 0x80110000}));
  rf_args({RECT, 0x30, 0x40});
  rf_call("MoveImage");
  EXPECT_EQ(check.calls.back().a[0], 0x80011528u);
  EXPECT_EQ(check.calls.back().a[1], RECT);
  c = add.calls.back();
  // A move is sent as a ready packet of 20 bytes through the DMA-list worker, so the request
  // copies the packet and the shared one at 0x8004E438 can be filled again for the next move.
  EXPECT_EQ((std::vector<u32>{c.a[0], c.a[1], c.a[2], c.a[3]}), (std::vector<u32>{0x80076000 + 24, 0x8004E438, 20, 0}));
  EXPECT_EQ(rf_rd32(0x8004E440), 0x00200010u);
  EXPECT_EQ(rf_rd32(0x8004E444), 0x00400030u);
  EXPECT_EQ(rf_rd32(0x8004E448), 0x00080004u);
  size_t n = add.calls.size();
  // A width of 0 and a height of 0 are refused one at a time. The answer is -1, and the number of
  // requests must stay what it was before.
  for (u32 wh : {0x00080000u, 0x00000004u}) {
    rf_wr32(RECT + 4, wh);
    rf_args({RECT, 0, 0});
    EXPECT_EQ(rf_call("MoveImage"), 0xFFFFFFFFu);
  }
  EXPECT_EQ(add.calls.size(), n) << "an empty rectangle queues nothing";
  // The destination from the low halfword of x and the low one of y; the
  // packet's own link and command words, and the words after it, left alone.
  for (u32 i = 0; i < 28; i += 4) rf_wr32(0x8004E438 + i, 0xE7E7E7E7);
  rf_wr32(RECT + 4, 0x00090005);
  check.calls.clear();
  rf_args({RECT, 0xFFFF0031, 0x70041});
  rf_call("MoveImage");
  const u32 pkt[7] = {0xE7E7E7E7, 0xE7E7E7E7, 0x00200010, 0x00410031, 0x00090005, 0xE7E7E7E7, 0xE7E7E7E7};
  for (u32 i = 0; i < 7; i++) EXPECT_EQ(rf_rd32(0x8004E438 + 4 * i), pkt[i]) << "move packet +" << 4 * i;
  ASSERT_EQ(check.calls.size(), 1u);
  EXPECT_EQ(check.calls[0].a[1], RECT);
  for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP) << std::hex << k.addr;
  check.calls.clear();
  rf_args({RECT, 1, 2, 3});
  rf_call("ClearImage");
  EXPECT_EQ(check.calls[0].a[1], RECT);
}

// ---- TMD reader ----

TEST_F(MainC, TmdObjectTablesAndPrimitiveUnpacking) {
  const u32 TMD = 0x80100000, OUT = 0x80110000;
  rf_wr32(TMD + 8, 2);
  // The file has a 12-byte header and then 28-byte object records, so object 1 starts at +40. The
  // offsets in a record count from the end of the header, which is why the tables checked later
  // all have TMD + 12 in them.
  const u32 e = TMD + 12 + 28;  // object 1
  rf_wr32(e + 0, 0x100);
  rf_wr32(e + 8, 0x200);
  rf_wr32(e + 16, 0x300);
  rf_wr32(e + 20, 5);
  // The header words and the two counts are given values of their own, because the diagnostic
  // prints pass them on and the lists below check which one goes where.
  rf_wr32(TMD + 0, 0x41);
  rf_wr32(TMD + 4, 0x42);
  rf_wr32(e + 4, 0x44);
  rf_wr32(e + 12, 0x45);
  const u32 OUTS = 0x80054F4C;  // the reader's own words: vertex, normal, primitive tables
  // Printing happens at level 2 exactly; level 3 is as silent as 0 and 1. The order puts 2 last,
  // so the full check of the prints follows the silent rounds.
  for (u32 level : {0u, 1u, 3u, 2u}) {
    rf_mocks().clear();
    RfMock &dbg = rf_mock(0x800297B0, {level});
    RfMock &pr = rf_mock(0x80044D50);
    rf_args({TMD, 1, OUTS + 8, OUTS, OUTS + 4});
    EXPECT_EQ(rf_call("tmd_get_object"), 5u);
    EXPECT_EQ(dbg.calls.size(), 5u);
    EXPECT_EQ(pr.calls.size(), level == 2 ? 5u : 0u);
    if (level == 2) {
      EXPECT_EQ(pr.calls[1].stack[0], 1u) << "object index as fifth argument";
      EXPECT_EQ(pr.calls[1].sp, RF_SP - 56);
      EXPECT_EQ(pr.calls[4].a[1], 0x300u);
      const std::vector<std::vector<u32>> want = {{0x80011638, RF_SP},
                                                  {0x8001164C, 0x41, 0x42, 2, 1, RF_SP - 56},
                                                  {0x80011674, 0x100, 0x44, RF_SP},
                                                  {0x8001168C, 0x200, 0x45, RF_SP},
                                                  {0x800116A4, 0x300, 5, RF_SP}};
      const size_t n[5] = {1, 5, 3, 3, 3};
      // A print is reduced to the arguments its format uses, with the stack pointer added at the
      // end. The second alone has a fifth argument and therefore a frame of 56 bytes.
      for (u32 i = 0; i < 5; i++) {
        const RfCall &c = pr.calls[i];
        std::vector<u32> got = {c.a[0], c.a[1], c.a[2], c.a[3], c.stack[0]};
        got.resize(n[i]);
        got.push_back(c.sp);
        EXPECT_EQ(got, want[i]) << "print " << i;
      }
    }
  }
  // Each print asks for the level itself.
  rf_mocks().clear();
  // With the level answers alternating, prints 1, 3 and 5 appear and 2 and 4 do not. A level read
  // once and kept would give all five or none.
  rf_mock(0x800297B0, {2, 0, 2, 0, 2});
  RfMock &pr = rf_mock(0x80044D50);
  rf_args({TMD, 1, OUTS + 8, OUTS, OUTS + 4});
  EXPECT_EQ(rf_call("tmd_get_object"), 5u);
  EXPECT_EQ(args0(pr), (std::vector<u32>{0x80011638, 0x80011674, 0x800116A4}));
  rf_mocks().clear();
  // This mock answers the count but writes no tables, so the reader's words still hold the plain
  // offsets 0x100, 0x200 and 0x300 from the call before. tmd_open_object must add the base to
  // them.
  RfMock &get = rf_mock(0x8002C910, {5});
  rf_args({TMD, 1});
  EXPECT_EQ(rf_call("tmd_open_object"), 5u);
  EXPECT_EQ((std::vector<u32>{get.calls[0].a[0], get.calls[0].a[1], get.calls[0].a[2], get.calls[0].a[3], get.calls[0].stack[0]}),
            (std::vector<u32>{TMD, 1, 0x80054F54, 0x80054F4C, 0x80054F50}));
  EXPECT_EQ(get.calls[0].sp, RF_SP - 32);
  EXPECT_EQ(rf_rd32(0x80054F4C), TMD + 12 + 0x100);
  EXPECT_EQ(rf_rd32(0x80054F50), TMD + 12 + 0x200);
  EXPECT_EQ(rf_rd32(0x80054F54), TMD + 12 + 0x300);
  EXPECT_EQ(rf_rd32(0x80054F58), 5u);

  // A flat triangle: vertex numbers 1, 2, 3; no normal numbers; the fourth
  // vertex and all normals read record 0.
  const u32 VT = TMD + 12 + 0x100, NT = TMD + 12 + 0x200;
  for (u32 i = 0; i < 4; i++) {
    rf_wr32(VT + 8 * i, 0x00010001u * (i + 1) * 10);
    rf_wr32(VT + 8 * i + 4, 0xDD000000u | (100 + i));  // a pad the copies leave behind
    rf_wr32(NT + 8 * i, 0x00020002u * (i + 7));
    rf_wr32(NT + 8 * i + 4, 0xDD000000u | (200 + i));
  }
  rf_mocks().clear();
  // Stands in for the unpacker: it clears the 120-byte record, sets the vertex numbers at +104 and
  // reports 16 bytes used. The normal numbers from +112 stay 0, so each corner has to read normal
  // 0.
  RfMock &unpack = rf_mock(0x8002CAA8, {16}, [](RfMock &) {
    u32 out = zel_mach->cpu.r[5];
    for (u32 i = 0; i < 120; i += 4) rf_wr32(out + i, 0);
    rf_wr16(out + 104, 1);
    rf_wr16(out + 106, 2);
    rf_wr16(out + 108, 3);
  });
  rf_args({OUT});
  EXPECT_EQ(rf_call("tmd_next_prim"), OUT);
  EXPECT_EQ(unpack.calls[0].a[0], TMD + 12 + 0x300);
  // The primitive pointer moves on by what the unpacker reported: 0x300 + 16 = 0x310. The next
  // call must start there.
  EXPECT_EQ(rf_rd32(0x80054F54), TMD + 12 + 0x310);
  for (u32 i = 0; i < 4; i++) {
    u32 v = i < 3 ? i + 1 : 0;
    EXPECT_EQ(rf_rd32(OUT + 32 + 8 * i), rf_rd32(VT + 8 * v)) << i;
    EXPECT_EQ(rf_rd16(OUT + 36 + 8 * i), rf_rd16(VT + 8 * v + 4)) << i;
    EXPECT_EQ(rf_rd32(OUT + 64 + 8 * i), rf_rd32(NT)) << i;
  }
  EXPECT_EQ(rf_rd32(OUT + 96), VT);
  EXPECT_EQ(rf_rd32(OUT + 100), NT);
  // Each vertex its own normal: x, y and z copied, the pads not.
  unpack.action = [](RfMock &) {
    u32 out = zel_mach->cpu.r[5];
    for (u32 i = 0; i < 120; i += 4) rf_wr32(out + i, 0);
    // Vertex and normal numbers in different orders, with 0 at different places, so that mixing up
    // the two lists or their indices cannot give the right picture.
    const u16 vn[4][2] = {{1, 2}, {2, 0}, {3, 3}, {0, 1}};
    for (u32 i = 0; i < 4; i++) {
      rf_wr16(out + 104 + 2 * i, vn[i][0]);
      rf_wr16(out + 112 + 2 * i, vn[i][1]);
    }
  };
  rf_args({OUT});
  EXPECT_EQ(rf_call("tmd_next_prim"), OUT);
  const u32 vs[4] = {1, 2, 3, 0}, ns[4] = {2, 0, 3, 1};
  for (u32 i = 0; i < 4; i++) {
    EXPECT_EQ(rf_rd32(OUT + 32 + 8 * i), rf_rd32(VT + 8 * vs[i])) << i;
    EXPECT_EQ(rf_rd32(OUT + 36 + 8 * i), 100 + vs[i]) << i;
    EXPECT_EQ(rf_rd32(OUT + 64 + 8 * i), rf_rd32(NT + 8 * ns[i])) << i;
    EXPECT_EQ(rf_rd32(OUT + 68 + 8 * i), 200 + ns[i]) << i;
  }
  EXPECT_EQ(rf_rd32(0x80054F54), TMD + 12 + 0x320);
  // The unpacker reports -1 for a kind it does not know. The reader answers 0 and keeps its
  // pointer, since without a length there is no next primitive to go to.
  unpack.results = {0xFFFFFFFFu};
  rf_args({OUT});
  EXPECT_EQ(rf_call("tmd_next_prim"), 0u);
  EXPECT_EQ(rf_rd32(0x80054F54), TMD + 12 + 0x320) << "an unknown kind does not advance";
}

// ---- Matrix product and arc tangent ----

struct Mat {
  // Laid out like the console's matrix of 32 bytes: nine halfwords by rows, a pad, then three
  // translation words. The pad has a value of its own, as a product may overwrite it.
  s16 m[3][3];
  s16 pad;
  s32 t[3];
};
// Writes the fields one at a time to their guest offsets, so the host's own layout and padding of
// the structure play no part.
void put_matrix(u32 a, const Mat &m) {
  for (int i = 0; i < 9; i++) rf_wr16(a + 2 * (u32)i, (u16)m.m[i / 3][i % 3]);
  rf_wr16(a + 18, (u16)m.pad);
  for (int i = 0; i < 3; i++) rf_wr32(a + 20 + 4 * (u32)i, (u32)m.t[i]);
}
s16 elem(u32 a, int r, int c) { return (s16)rf_rd16(a + 2 * (u32)(3 * r + c)); }

// The offsets go to OFX and OFY in 16.16, each from its own argument; the
// local-screen matrix sets the rotation, then the translation, from m.
TEST_F(MainC, GeometryOffsetAndLocalScreenMatrix) {
  // The offsets are shifted into the integer half of a 16.16 number, and what was above bit 15
  // falls out: 0x10007 gives 0x00070000, and -1 gives 0xFFFF0000.
  struct {
    u32 x, y, ofx, ofy;
  } cases[] = {{160, 120, 160u << 16, 120u << 16}, {0xFFFFFFFF, 0x10007, 0xFFFF0000, 0x00070000}, {0, 0x8000, 0, 0x80000000}};
  for (auto &c : cases) {
    rf_args({c.x, c.y});
    rf_call("SetGeomOffset");
    EXPECT_EQ(gte_read_ctrl(24), c.ofx) << c.x;
    EXPECT_EQ(gte_read_ctrl(25), c.ofy) << c.y;
  }
  rf_mock(0x800201AC);
  rf_mock(0x800201DC);
  rf_args({0x80100000});
  rf_call("GsSetLsMatrix");
  ASSERT_EQ(rf_calls.size(), 2u);
  for (u32 k = 0; k < 2; k++) {
    EXPECT_EQ(rf_calls[k].addr, k ? 0x800201DCu : 0x800201ACu);
    EXPECT_EQ(rf_calls[k].a[0], 0x80100000u);
    EXPECT_EQ(rf_calls[k].sp, RF_SP);
  }
}

TEST_F(MainC, MatrixProductsAgainstHostArithmetic) {
  const u32 A = 0x80100000, B = 0x80100040;
  Mat a = {{{4096, 0, 0}, {0, 2048, -2048}, {100, 300, -4096}}, 0x1111, {1, 2, 3}};
  Mat b = {{{-4096, 1000, 7}, {0, 4096, 512}, {2048, -3000, 4096}}, 0x2222, {4, 5, 6}};
  // The reference product: three terms summed in 64 bits, then shifted by 12, because 4096 stands
  // for 1.0. The shift comes after the sum; shifting each term would lose fractions and differ in
  // the low bit.
  auto product = [](const Mat &x, const Mat &y, int r, int c) {
    s64 s = 0;
    for (int k = 0; k < 3; k++) s += (s64)x.m[r][k] * y.m[k][c];
    return (s16)(s >> 12);
  };
  put_matrix(A, a);
  put_matrix(B, b);
  rf_args({A, B});
  EXPECT_EQ(rf_call("MulMatrix2"), B);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) EXPECT_EQ(elem(B, r, c), product(a, b, r, c)) << r << c;
  // The last element is stored as a whole word, so the halfword after it gets the sign. Here (100
  // * 7 + 300 * 512 - 4096 * 4096) >> 12 is negative, and the pad becomes 0xFFFF.
  EXPECT_EQ(rf_rd16(B + 18), product(a, b, 2, 2) < 0 ? 0xFFFF : 0) << "the pad takes the sign of m[2][2]";
  EXPECT_EQ((s32)rf_rd32(B + 20), 4) << "translation untouched";
  EXPECT_EQ(elem(A, 1, 2), -2048) << "m0 unchanged";
  // Squared in place.
  put_matrix(A, a);
  // Source and destination are the same matrix, so the routine has to read what it needs before it
  // overwrites it; a row stored too early would be used as input for a later element.
  rf_args({A, A});
  EXPECT_EQ(rf_call("MulMatrix"), A);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) EXPECT_EQ(elem(A, r, c), product(a, a, r, c)) << r << c;
  // Into the first of two matrices: every byte of the second and both translations kept.
  put_matrix(A, a);
  put_matrix(B, b);
  for (u32 i = 32; i < 40; i += 4) rf_wr32(A + i, 0x5A5A5A5A);
  // A copy of the second matrix is taken before the call, including the words past its end,
  // because MulMatrix may write to the first one alone.
  std::vector<u32> before;
  for (u32 i = 0; i < 40; i += 4) before.push_back(rf_rd32(B + i));
  rf_args({A, B});
  EXPECT_EQ(rf_call("MulMatrix"), A);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) EXPECT_EQ(elem(A, r, c), product(a, b, r, c)) << r << c;
  EXPECT_EQ(rf_rd16(A + 18), product(a, b, 2, 2) < 0 ? 0xFFFF : 0);
  for (u32 k = 0; k < 3; k++) EXPECT_EQ((s32)rf_rd32(A + 20 + 4 * k), a.t[k]) << "translation " << k;
  for (u32 i = 32; i < 40; i += 4) EXPECT_EQ(rf_rd32(A + i), 0x5A5A5A5Au);
  for (u32 i = 0; i < 40; i += 4) EXPECT_EQ(rf_rd32(B + i), before[i / 4]) << "m1 +" << i;
  // Odd elements everywhere (the low bit of each halfword counts) and negative ones, both products.
  const Mat a2 = {{{4095, -1, 3}, {-4095, 2047, -2049}, {101, 301, -4095}}, 0x3333, {7, 8, 9}};
  const Mat b2 = {{{-4095, 1001, 7}, {1, 4095, 511}, {2047, -2999, 4095}}, 0x4444, {10, 11, 12}};
  // With the identity on one side the other comes out bit for bit.
  const Mat id = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, 0x5555, {13, 14, 15}};
  const std::pair<Mat, Mat> pairs[] = {{a2, b2}, {id, b2}, {a2, id}};
  // Three pairs through both routines: the operand order is the same, x times y, and only the
  // place of the result differs, the first matrix for MulMatrix and the second for MulMatrix2.
  // Each keeps the translation of the matrix it writes to.
  for (const auto &[x, y] : pairs)
    for (bool into_first : {false, true}) {
      put_matrix(A, x);
      put_matrix(B, y);
      rf_args({A, B});
      EXPECT_EQ(rf_call(into_first ? "MulMatrix" : "MulMatrix2"), into_first ? A : B);
      const u32 out = into_first ? A : B;
      for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) EXPECT_EQ(elem(out, r, c), product(x, y, r, c)) << into_first << " " << r << c;
      EXPECT_EQ(rf_rd16(out + 18), product(x, y, 2, 2) < 0 ? 0xFFFF : 0);
      for (u32 k = 0; k < 3; k++) EXPECT_EQ((s32)rf_rd32(out + 20 + 4 * k), (into_first ? x : y).t[k]);
    }
}

TEST_F(MainC, ArcTangentAgainstTheFormula) {
  const u32 A = 0x8004CFAC;
  // Builds the table the routine looks up: entry k is the angle of the slope k / 1024, in units of
  // which 2048 make half a turn. It covers one octant, from 0 to 512 at k = 1024; the other
  // octants are mirrored from it.
  for (u32 k = 0; k <= 1024; k++) rf_wr16(A + 2 * k, (u16)lround(std::atan(k / 1024.0) * 2048 / M_PI));
  auto ratan2 = [](s32 y, s32 x) {
    rf_args({(u32)y, (u32)x});
    return (s32)rf_call("ratan2");
  };
  EXPECT_EQ(ratan2(0, 0), 0);
  EXPECT_EQ(ratan2(0, -5), 2048);
  EXPECT_EQ(ratan2(-5, 0), -1024);
  // The diagonal is served by the second half of the mirror, 1024 - T(1024) = 1024 - 512, so equal
  // arguments do not take the table entry directly.
  EXPECT_EQ(ratan2(3, 3), 1024 - 512);
  // y << 10 would overflow for y of 0x200000 and above, so x is shifted down instead. 0x300000 /
  // (0x400000 >> 10) = 768, the same entry as 3 * 1024 / 4.
  EXPECT_EQ(ratan2(0x300000, 0x400000), ratan2(3, 4)) << "x shifted down rather than y up";
  // The same on the other side of the diagonal: a large x shifts y down (arithmetically).
  EXPECT_EQ(ratan2(0x400000, 0x300000), ratan2(4, 3)) << "y shifted down rather than x up";
  EXPECT_EQ(ratan2(-0x400000, -0x300000), ratan2(-4, -3));
  EXPECT_EQ(ratan2(4, 3), 1024 - (s32)rf_rd16(A + 2 * 768));
  EXPECT_EQ(ratan2(3, 4), (s32)rf_rd16(A + 2 * 768));
  // Exact table entries in every octant, near the diagonal and on each side of
  // the 0x7FE00000 magnitude figure.
  auto T = [&](u32 k) { return (s32)rf_rd16(A + 2 * k); };
  // The index is the smaller over the larger, times 1024, with the fraction dropped: 3 and 7 give
  // 3072 / 7 = 438. The rows with 0x1FFFFF and 0x200000 sit on both sides of the point where the
  // other form of the division takes over, there giving 1023.
  const struct {
    s32 y, x, want;
  } exact[] = {
      {0, 1, T(0)},
      {1, 0, 1024 - T(0)},
      {1, 1, 1024 - T(1024)},
      {1, -1, 2048 - (1024 - T(1024))},
      {-1, -1, -(2048 - (1024 - T(1024)))},
      {-1, 1, -(1024 - T(1024))},
      {1, 2, T(512)},
      {2, 1, 1024 - T(512)},
      {1, -2, 2048 - T(512)},
      {-2, -1, -(2048 - (1024 - T(512)))},
      {-3, 7, -T(438)},
      {7, -3, 2048 - (1024 - T(438))},
      {1, 3, T(341)},
      {0x1FFFFF, 0x200000, T(1023)},
      {0x200000, 0x1FFFFF, 1024 - T(1023)},
      {0x200000, 0x300000, T(0x200000 / 0xC00)},
      {-0x300000, -0x200000, -(2048 - (1024 - T(0x200000 / 0xC00)))},
  };
  for (const auto &c : exact) EXPECT_EQ(ratan2(c.y, c.x), c.want) << c.y << "," << c.x;
  // A coarse grid over all four quadrants, compared with the host's own arc tangent. The tolerance
  // of 2 units leaves room for the rounded table and the dropped fraction of the index.
  for (s32 y = -3000; y <= 3000; y += 97)
    for (s32 x = -3000; x <= 3000; x += 89) {
      double want = std::atan2((double)y, (double)x) * 2048 / M_PI;
      EXPECT_NEAR(ratan2(y, x), want, 2.0) << y << "," << x;
    }
  // The extremes reach no host trap: a zero divisor gives the console's quotient.
  ratan2(INT32_MIN, INT32_MIN);
  ratan2(0, INT32_MIN);
  ratan2(INT32_MIN, 0);
}

TEST_F(MainC, ExceptionHookCopiesItsCodeInsideACriticalSection) {
  const u32 TABLE = 0x80080000, DEST = 0x80081000;
  // The mocked call gives back a table, and the destination is its word at +24. The hook has to go
  // through this pointer and not to a fixed address.
  rf_wr32(TABLE + 24, DEST);
  for (u32 i = 0; i < 16; i++) rf_wr32(0x80025818 + 4 * i, 0xC0DE0000 + i);
  rf_mock(0x8003CBFC);
  // Register 9 carries the function number for calls through 0xB0, so it is checked inside the
  // mock at the moment of the call.
  RfMock &b0 = rf_mock(0xB0, {TABLE}, [](RfMock &) { EXPECT_EQ(zel_mach->cpu.r[9], 0x56u); });
  rf_mock(0x8003CB2C);
  rf_mock(0x8003CC0C);
  rf_call("install_exception_hook");
  EXPECT_EQ(b0.calls.size(), 1u);
  std::vector<u32> order;
  for (const RfCall &c : rf_calls) order.push_back(c.addr);
  // The copy is framed by the first and last calls, which enter and leave the critical section.
  // The third comes after the table has been fetched, so the order is part of what the routine
  // promises.
  EXPECT_EQ(order, (std::vector<u32>{0x8003CBFC, 0xB0, 0x8003CB2C, 0x8003CC0C}));
  for (u32 i = 0; i < 14; i++) EXPECT_EQ(rf_rd32(DEST + 4 * i), 0xC0DE0000 + i);
  EXPECT_EQ(rf_rd32(DEST + 56), 0u) << "14 words only";
  EXPECT_EQ(rf_rd32(0x800505BC), RF_RET);
}

// ---- Graphics system set-up ----

TEST_F(MainC, GraphicsSystemParameters) {
  // The figure is (h << 14) / w / 3 in whole numbers, 4096 for a 4:3 picture. For 321 x 240 it is
  // 3932160 / 321 = 12249, then 12249 / 3 = 4083.
  struct {
    u32 w, h;
    u16 aspect;
  } cases[] = {{320, 240, 4096}, {640, 480, 4096}, {256, 240, 5120}, {320, 480, 8192},
               // odd sizes: each argument's lowest bit is part of the size
               {321, 240, 4083}, {320, 239, 4078}, {321, 239, 4066}};
  for (auto &c : cases) {
    // Both arguments have filler in the high half. The stored sizes must be the low halfwords
    // alone, while two of the places they are stored in are full words.
    rf_args({c.w | 0xABCD0000, c.h | 0x12350000});
    rf_call("gs_init_params");
    EXPECT_EQ(rf_rd16(0x80059290), c.aspect) << c.w << "x" << c.h;
    EXPECT_EQ(rf_rd32(0x80059150), c.w);
    EXPECT_EQ(rf_rd32(0x80059158), c.h);
    EXPECT_EQ(rf_rd16(0x800592B4), c.w);
    EXPECT_EQ(rf_rd16(0x800592B6), c.h);
  }
  EXPECT_EQ(rf_rd16(0x80059160), 4096);
  EXPECT_EQ(rf_rd16(0x80058E70), 0) << "light matrix has no rotation";
  EXPECT_EQ(rf_rd32(0x80054F60), 0x03000000u);
  EXPECT_EQ(rf_rd32(0x80054F64), 0x02000000u);
  EXPECT_EQ(rf_rd32(0x80054F70), 0x03000000u) << "the second buffer's packet too";
  EXPECT_EQ(rf_rd32(0x80054F74), 0x02000000u);
  EXPECT_EQ(rf_rd32(0x8005AE78), 1u);
  // A width of 0 takes the console's quotient, not a host trap.
  rf_args({0, 240});
  rf_call("gs_init_params");
}

// Every byte of every record the set-up writes, and the bytes around each,
// laid with a pattern first: the stores of 0 and the pads show too.
TEST_F(MainC, GraphicsSystemParametersWriteEveryByteOfTheirsOnly) {
  struct Region {
    u32 addr, len;
  };
  // Each region is an address and the length the set-up may write. The loop below adds four bytes
  // before and after, so a store just outside a record is caught too.
  const Region regions[] = {{0x80059150, 16}, {0x80059160, 32}, {0x80059288, 32}, {0x80058E70, 32},
                            {0x80058F60, 32}, {0x80058E08, 4},  {0x800592B0, 8},  {0x8005839C, 8},
                            {0x80054F60, 32}, {0x8005AE78, 4}};
  std::map<u32, u8> want;
  for (const Region &r : regions)
    for (u32 i = 0; i < r.len + 8; i++) {
      const u32 a = r.addr - 4 + i;
      // The pattern depends on the address alone, so where the margins of two neighbouring records
      // overlap, both passes write the same byte and the expected map stays consistent.
      const u8 v = (u8)(0x5A ^ (a * 7));
      rf_wr8(a, v);
      want[a] = v;
    }
  // Helpers that change the expected bytes, low byte first, and leave guest memory alone. The
  // routine's stores are thus replayed on the map, and the two are compared at the end.
  auto h16 = [&](u32 a, u16 v) { want[a] = (u8)v, want[a + 1] = (u8)(v >> 8); };
  auto w32 = [&](u32 a, u32 v) { h16(a, (u16)v), h16(a + 2, (u16)(v >> 16)); };
  const u32 w = 321, h = 239;
  w32(0x80059158, h);
  w32(0x80059150, w);
  const u32 ID = 0x80059160;
  // Nine halfwords with 4096 on the diagonal, at places 0, 4 and 8. The pad at +18 is not set, so
  // the pattern stays there and is then carried into the copies below.
  for (u32 i = 0; i < 9; i++) h16(ID + 2 * i, i % 4 == 0 ? 4096 : 0);
  for (u32 o = 20; o < 32; o += 4) w32(ID + o, 0);
  for (u32 m : {0x80059288u, 0x80058E70u, 0x80058F60u})
    for (u32 i = 0; i < 32; i++) want[m + i] = want[ID + i];  // copies, the identity's pad with them
  for (u32 m : {0x80058E70u, 0x80058F60u})
    for (u32 o : {0u, 8u, 16u}) h16(m + o, 0);
  // After the copy, the second diagonal element alone takes the aspect figure; for the light and
  // the other matrix the whole diagonal has gone to 0 just above.
  h16(0x80059288 + 8, (u16)((h << 14) / w / 3));
  w32(0x80058E08, 0);
  w32(0x800592B0, 0);
  h16(0x800592B4, (u16)w);
  h16(0x800592B6, (u16)h);
  w32(0x8005839C, 0);
  w32(0x800583A0, 0);
  // In each of the two clear packets the length byte and the code byte are all that is set. The
  // link, colour, position and size are filled in when a clear is sorted.
  for (u32 q : {0x80054F60u, 0x80054F70u}) want[q + 3] = 3, want[q + 7] = 2;
  w32(0x8005AE78, 1);
  rf_args({w | 0x7FFF0000, h | 0x80010000});
  rf_call("gs_init_params");
  for (const auto &[a, v] : want) EXPECT_EQ(rf_rd8(a), v) << std::hex << a;
}

TEST_F(MainC, OffsetGoesToTheGteOrTheDrawingEnvironment) {
  RfMock &geom = rf_mock(0x8002E34C);
  RfMock &put = rf_mock(0x80029F2C);
  // Two origins on each axis, buffer 0 at (0, 0) and buffer 1 at (0, 240). Which one is added
  // tells the two modes apart: GTE mode takes the buffer not being drawn, GPU mode the one that
  // is.
  rf_wr16(0x80058370, 0);
  rf_wr16(0x80058372, 0);
  rf_wr16(0x80058374, 0);
  rf_wr16(0x80058376, 240);
  // GTE-offset mode, buffer 0 drawn: the origin of buffer 1.
  rf_args({160, 120});
  rf_call("GsSetOffset");
  ASSERT_EQ(geom.calls.size(), 1u);
  EXPECT_EQ(geom.calls[0].a[0], 160u);
  EXPECT_EQ(geom.calls[0].a[1], 360u);
  // The stored pair is packed with y in the high half: 120 + 240 = 360 above 160.
  EXPECT_EQ(rf_rd32(0x80058F58), (360u << 16) | 160);
  EXPECT_TRUE(put.calls.empty());
  // Buffer 1 drawn: the origin of buffer 0.
  rf_wr16(0x8005AE7C, 1);
  rf_args({160, 120});
  rf_call("GsSetOffset");
  ASSERT_EQ(geom.calls.size(), 2u);
  EXPECT_EQ(geom.calls[1].a[0], 160u);
  EXPECT_EQ(geom.calls[1].a[1], 120u);
  EXPECT_EQ(rf_rd32(0x80058F58), (120u << 16) | 160);
  EXPECT_TRUE(put.calls.empty());
  // GPU-offset mode, buffer 1 drawn: the centre plus buffer 1's origin.
  rf_wr16(0x8005AE84, 4);
  rf_wr16(0x8005AE7C, 1);
  rf_wr16(0x80058E08, 160);
  rf_wr16(0x80058E0A, 120);
  rf_call("GsSetDrawBuffOffset");
  EXPECT_EQ(geom.calls.size(), 2u);
  ASSERT_EQ(put.calls.size(), 1u);
  EXPECT_EQ(rf_rd16(0x80058EE8), 160);
  EXPECT_EQ(rf_rd16(0x80058EEA), 360);
  EXPECT_EQ(rf_rd32(0x80058F58), 0u);
}

// Both modes, both buffers, both entries, each origin different on each axis
// and buffer (one negative): the call with its arguments and sp, every byte
// of the drawing environment and of the GTE offset's neighbourhood.
TEST_F(MainC, OffsetEachModeAndBufferFromItsOwnOrigins) {
  constexpr u32 GEOM = 0x8002E34C, PUT = 0x80029F2C, DRAW = 0x80058EE0, GTEOFS = 0x80058F58;
  // No two origins are alike, and one is negative. Each sum then belongs to one combination of
  // axis and buffer, and a missing sign extension would show in the GTE call's arguments.
  const s16 bx[2] = {16, 336}, by[2] = {-8, 264};
  rf_mock(GEOM);
  rf_mock(PUT);
  for (u32 i = 0; i < 2; i++) {
    rf_wr16(0x80058370 + 2 * i, (u16)bx[i]);
    rf_wr16(0x80058374 + 2 * i, (u16)by[i]);
  }
  rf_wr16(0x80058E08, (u16)-5);
  rf_wr16(0x80058E0A, 7);
  for (u16 mode : {0, 4})
    for (u16 a : {0, 1})
      for (bool centre : {false, true}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode << " buffer " << a << (centre ? " centre" : " given"));
        rf_wr16(0x8005AE84, mode);
        rf_wr16(0x8005AE7C, a);
        for (u32 i = 0; i < 28; i++) rf_wr8(DRAW + i, 0xEE);
        for (u32 i = 0; i < 12; i += 4) rf_wr32(GTEOFS - 4 + i, 0xC3C3C3C3);
        rf_calls.clear();
        const s32 x = centre ? -5 : 100, y = centre ? 7 : 50;
        if (centre) {
          rf_call("GsSetDrawBuffOffset");
        } else {
          rf_args({(u32)x, (u32)y});
          rf_call("GsSetOffset");
        }
        ASSERT_EQ(rf_calls.size(), 1u);
        EXPECT_EQ(rf_calls[0].sp, RF_SP);
        // Of the 28 bytes only the offset at +8 to +11 may change, and in GPU mode alone; in GTE
        // mode the environment must still be all filler.
        std::vector<u8> env(28, 0xEE);
        if (mode) {
          const u16 ox = (u16)(x + bx[a]), oy = (u16)(y + by[a]);
          EXPECT_EQ(rf_calls[0].addr, PUT);
          EXPECT_EQ(rf_calls[0].a[0], DRAW);
          EXPECT_EQ(rf_rd32(GTEOFS), 0u);
          env[8] = (u8)ox, env[9] = (u8)(ox >> 8), env[10] = (u8)oy, env[11] = (u8)(oy >> 8);
        } else {
          const u32 i = a ? 0 : 1;  // the buffer not being drawn
          const s32 ox = x + bx[i], oy = y + by[i];
          EXPECT_EQ(rf_calls[0].addr, GEOM);
          EXPECT_EQ(rf_calls[0].a[0], (u32)ox);
          EXPECT_EQ(rf_calls[0].a[1], (u32)oy);
          EXPECT_EQ(rf_rd32(GTEOFS), ((u32)(u16)oy << 16) | (u16)ox);
        }
        for (u32 i = 0; i < 28; i++) EXPECT_EQ(rf_rd8(DRAW + i), env[i]) << "draw env +" << i;
        EXPECT_EQ(rf_rd32(GTEOFS - 4), 0xC3C3C3C3u);
        EXPECT_EQ(rf_rd32(GTEOFS + 4), 0xC3C3C3C3u);
      }
}

TEST_F(MainC, SwapsAlternateBuffersAndCountNeverReachesZero) {
  rf_mock(0x8002A184);
  rf_mock(0x8002981C);
  rf_mock(0x8002E36C);
  rf_mock(0x8002E238);
  rf_wr16(0x80058370, 0);
  rf_wr16(0x80058372, 320);
  // The counter starts two short of the wrap. It goes to 0xFFFFFFFF and then to 1, stepping over
  // 0, so a frame number of 0 is never produced by a swap.
  rf_wr32(0x8005AE78, 0xFFFFFFFE);
  rf_call("GsSwapDispBuff");
  EXPECT_EQ(rf_rd16(0x8005AE7C), 1);
  EXPECT_EQ(rf_rd16(0x80058F40), 0) << "shows the buffer drawn until now";
  EXPECT_EQ(rf_rd32(0x8005AE78), 0xFFFFFFFFu);
  rf_call("GsSwapDispBuff");
  EXPECT_EQ(rf_rd16(0x8005AE7C), 0);
  EXPECT_EQ(rf_rd16(0x80058F40), 320);
  EXPECT_EQ(rf_rd32(0x8005AE78), 1u);
  EXPECT_EQ(rf_mock_at(0x8002981C).calls[0].a[0], 1u);
}

// Each swap shows the buffer drawn until now at both of its origins, then
// turns the display on, flips, and moves the clip and offset to the other.
TEST_F(MainC, SwapShowsTheDrawnBufferThenMovesTheClipAndOffset) {
  const u32 PUT = 0x8002A184, MASK = 0x8002981C, CLIP = 0x8002E36C, OFS = 0x8002E238;
  for (u32 a : {PUT, MASK, CLIP, OFS}) rf_mock(a);
  const u16 bx[2] = {16, 336}, by[2] = {8, 264};
  for (u32 i = 0; i < 2; i++) {
    rf_wr16(0x80058370 + 2 * i, bx[i]);
    rf_wr16(0x80058374 + 2 * i, by[i]);
  }
  // The display environment's size word gets a pattern, because the swap may change the position
  // before it and nothing else of it.
  rf_wr32(0x80058F44, 0xABCDEF01);
  rf_wr32(0x8005AE78, 5);
  for (u32 a : {0u, 1u}) {
    rf_wr16(0x8005AE7C, (u16)a);
    rf_calls.clear();
    rf_call("GsSwapDispBuff");
    EXPECT_EQ(rf_rd16(0x80058F40), bx[a]);
    EXPECT_EQ(rf_rd16(0x80058F42), by[a]);
    EXPECT_EQ(rf_rd32(0x80058F44), 0xABCDEF01u) << "the display size is not the swap's";
    EXPECT_EQ(rf_rd16(0x8005AE7C), a ? 0 : 1);
    // The count goes from 5 to 6 in the first round and to 7 in the second; it carries over, since
    // it is set before the loop.
    EXPECT_EQ(rf_rd32(0x8005AE78), 6 + a);
    ASSERT_EQ(rf_calls.size(), 4u);
    // The display environment goes out with the old buffer before the index flips, and clip and
    // offset are set after it, as both read the index to find the new drawing buffer.
    const u32 order[4] = {PUT, MASK, CLIP, OFS};
    for (u32 k = 0; k < 4; k++) {
      EXPECT_EQ(rf_calls[k].addr, order[k]);
      EXPECT_EQ(rf_calls[k].sp, RF_SP);
    }
    EXPECT_EQ(rf_calls[0].a[0], 0x80058F40u);
    EXPECT_EQ(rf_calls[1].a[0], 1u);
  }
}

TEST_F(MainC, ScreenClearPacketOfTheActiveBuffer) {
  const u32 OTH = 0x80100000;
  RfMock &add = rf_mock(0x80028D3C);
  // The packet is linked at the address this word holds, the tag the ordering-table header points
  // to, and not at the header itself.
  rf_wr32(OTH + 16, 0x80120000);
  rf_wr32(0x80059150, 320);
  rf_wr32(0x80059158, 240);
  rf_wr16(0x80058372, 512);
  rf_wr16(0x80058376, 16);
  // Buffer 1 uses the second of two packets, 16 bytes after the first. The first may still be
  // waiting in the frame being drawn, so the two must not be shared.
  rf_wr16(0x8005AE7C, 1);
  rf_wr8(0x80058F51, 1);
  rf_args({1, 2, 3, OTH});
  rf_call("GsSortClear");
  const u32 Q = 0x80054F70;
  EXPECT_EQ(rf_rd32(Q + 4), 0x00030201u);
  EXPECT_EQ(rf_rd32(Q + 8), (16u << 16) | 512);
  // The width is the one figure that depends on the colour depth: 320 * 3 / 2 = 480, while the
  // height stays 240.
  EXPECT_EQ(rf_rd32(Q + 12), (240u << 16) | 480) << "24-bit: 1.5 VRAM pixels per screen pixel";
  EXPECT_EQ(add.calls[0].a[0], 0x80120000u);
  EXPECT_EQ(add.calls[0].a[1], Q);
  // Buffer 0 at 16 bits: its own packet, every byte but the tag's, the other packet left alone.
  const u32 Q0 = 0x80054F60;
  for (u32 i = 0; i < 16; i++) rf_wr8(Q0 + i, 0xEE);
  rf_wr16(0x80058370, 24);
  rf_wr16(0x80058374, 40);
  rf_wr16(0x8005AE7C, 0);
  rf_wr8(0x80058F51, 0);
  // The height word has filler above its low halfword. It must not reach the packet, where the
  // size is two halfwords side by side.
  rf_wr32(0x80059158, 0x123400F0);
  rf_args({0x1FF, 0x280, 0x37F, OTH});
  rf_call("GsSortClear");
  EXPECT_EQ(rf_rd32(Q0), 0xEEEEEEEEu);
  // The code byte keeps its filler 0xEE, as it was set once at start-up. The three colour bytes
  // are cut from 0x1FF, 0x280 and 0x37F.
  EXPECT_EQ(rf_rd32(Q0 + 4), 0xEE7F80FFu);
  EXPECT_EQ(rf_rd32(Q0 + 8), (40u << 16) | 24);
  EXPECT_EQ(rf_rd32(Q0 + 12), (240u << 16) | 320);
  EXPECT_EQ(rf_rd32(Q + 4), 0x00030201u);
  EXPECT_EQ(add.calls[1].a[1], Q0);
}

TEST_F(MainC, InitGraphCallsInOrderWithTheFifthArgumentOnTheStack) {
  for (u32 a : {0x8002DCA0u, 0x8002F7D4u, 0x8002DE88u, 0x8002E36Cu, 0x8002E238u}) rf_mock(a);
  // Each argument has a bit above its low halfword, so a callee that received the whole register
  // would show it: 0x10140 must arrive as 0x140.
  rf_args({0x10140, 0x200F0, 0x30004, 0x40001, 0x50001});
  rf_call("GsInitGraph");
  std::vector<u32> order;
  for (const RfCall &c : rf_calls) order.push_back(c.addr);
  EXPECT_EQ(order, (std::vector<u32>{0x8002DCA0, 0x8002F7D4, 0x8002DE88, 0x8002E36C, 0x8002E238}));
  EXPECT_EQ(rf_calls[0].a[0], 0x140u);
  EXPECT_EQ(rf_calls[0].a[3], 1u);
  EXPECT_EQ(rf_calls[0].stack[0], 1u);
  EXPECT_EQ(rf_calls[0].sp, RF_SP - 40);
  EXPECT_EQ(rf_calls[2].a[1], 0xF0u);
  // Every argument of every call, each from its own low halfword, and sp at each.
  rf_calls.clear();
  // The active buffer index is given a senseless value. None of the mocked callees touches it, so
  // the 0 found afterwards is stored by GsInitGraph itself.
  rf_wr16(0x8005AE7C, 0x1234);
  rf_args({0xFFFF0141, 0x800000EF, 0x00070005, 0x12340001, 0xABCD0003});
  rf_call("GsInitGraph");
  ASSERT_EQ(rf_calls.size(), 5u);
  EXPECT_EQ((std::vector<u32>{rf_calls[0].a[0], rf_calls[0].a[1], rf_calls[0].a[2], rf_calls[0].a[3], rf_calls[0].stack[0]}),
            (std::vector<u32>{0x141, 0xEF, 5, 1, 3}));
  EXPECT_EQ((std::vector<u32>{rf_calls[2].a[0], rf_calls[2].a[1]}), (std::vector<u32>{0x141, 0xEF}));
  for (const RfCall &c : rf_calls) EXPECT_EQ(c.sp, RF_SP - 40) << std::hex << c.addr;
  EXPECT_EQ(rf_rd16(0x8005AE7C), 0) << "buffer 0 drawn first";
}

// Every byte of both environments for each reset choice and video mode: the
// clip and the fill colour are not the routine's, the rest is.
TEST_F(MainC, InitGraph2FillsBothEnvironmentsAndKeepsTheGpuOnlyForBothFlags) {
  constexpr u32 DRAW = 0x80058EE0, DISP = 0x80058F40, OFS_MODE = 0x8005AE84;
  RfMock &reset = rf_mock(0x800293F8);
  RfMock &video = rf_mock(0x8003CB0C);
  for (u32 a : {0x80029F2Cu, 0x8002A184u}) rf_mock(a);
  // The reset takes mode 3 when both bits of 0x30 are set in the flags, and mode 0 if one of them
  // is missing: 0x35 and 0x34 give 3, while 0x10 and 0x22 give 0.
  struct {
    u32 flags, video, reset_mode;
  } cases[] = {{0x35, 1, 3}, {0x10, 0, 0}, {0x22, 2, 0}, {0x34, 1, 3}, {0x01, 0, 0}};
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " video " << c.video);
    for (u32 i = 0; i < 28; i++) rf_wr8(DRAW + i, 0xEE);
    for (u32 i = 0; i < 20; i++) rf_wr8(DISP + i, 0xEE);
    rf_wr16(OFS_MODE, 0xEEEE);
    video.results = {c.video};
    rf_calls.clear();
    reset.calls.clear();
    rf_args({0xAB0140, 0x12300F0, c.flags, 0x1201, 0x3401});
    rf_call("GsInitGraph2");
    ASSERT_EQ(rf_calls.size(), 4u);
    const u32 order[4] = {0x800293F8, 0x80029F2C, 0x8003CB0C, 0x8002A184};
    for (u32 k = 0; k < 4; k++) {
      EXPECT_EQ(rf_calls[k].addr, order[k]);
      EXPECT_EQ(rf_calls[k].sp, RF_SP - 48);
    }
    EXPECT_EQ(reset.calls[0].a[0], c.reset_mode);
    EXPECT_EQ(rf_calls[1].a[0], DRAW);
    EXPECT_EQ(rf_calls[3].a[0], DISP);
    for (u32 i = 0; i < 28; i++) {
      // The first eight bytes are the clip and the last three the fill colour; both keep the
      // filler. Between them all is 0 but the dither byte at +22, which takes the low byte of its
      // argument.
      u8 want = i < 8 || i > 24 ? 0xEE : i == 22 ? 0x01 : 0;
      EXPECT_EQ(rf_rd8(DRAW + i), want) << "draw env +" << i;
    }
    // display w, h: the width's low halfword, the height shifted into the high one
    u8 disp[20] = {0, 0, 0, 0, 0x40, 0x01, 0xF0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0xEE, 0xEE};
    disp[16] = (u8)(c.flags & 1);
    // A video answer of 1 moves the screen area down by 24 lines and stores the mode. Any other
    // answer leaves byte 18 as it was, which the filler 0xEE shows.
    if (c.video == 1) {
      disp[10] = 24;
      disp[18] = 1;
    }
    for (u32 i = 0; i < 20; i++) EXPECT_EQ(rf_rd8(DISP + i), disp[i]) << "disp env +" << i;
    EXPECT_EQ(rf_rd16(OFS_MODE), c.flags & 4);
  }
  // An odd size: every bit of the width's low halfword, the height's low one above it.
  video.results = {0};
  // 0x141 and 0xEF are packed into one word, 0x00EF0141. The bits above each low halfword must not
  // run into the neighbouring field.
  rf_args({0xAB0141, 0x12300EF, 0, 0, 0});
  rf_call("GsInitGraph2");
  EXPECT_EQ(rf_rd32(DISP + 4), 0x00EF0141u);
}

// Both clip setters in each buffer: the drawing area moved by that buffer's
// own x and y origins (different on each axis), width and height as given,
// the stored clip left alone, then the environment sent.
TEST_F(MainC, ClipSettersMoveTheAreaByTheActiveBuffersOrigin) {
  constexpr u32 BUF_X = 0x80058370, BUF_Y = 0x80058374, DRAW_ENV = 0x80058EE0, CLIP = 0x800592B0;
  constexpr u32 ACTIVE = 0x8005AE7C, R = 0x80100000;
  RfMock &put = rf_mock(0x80029F2C);
  const u16 bx[2] = {5, 320}, by[2] = {7, 256}, clip[4] = {1, 2, 300, 200}, r[4] = {10, 20, 64, 48};
  for (u32 i = 0; i < 2; i++) {
    rf_wr16(BUF_X + 2 * i, bx[i]);
    rf_wr16(BUF_Y + 2 * i, by[i]);
  }
  for (u32 k = 0; k < 4; k++) {
    rf_wr16(CLIP + 2 * k, clip[k]);
    rf_wr16(R + 2 * k, r[k]);
  }
  for (const char *name : {"GsSetClip", "GsSetDrawBuffClip"}) {
    // The sixth character tells the two names apart: GsSetClip takes the caller's rectangle, and
    // the other one the clip stored by the library. Both then go through the same sum.
    const u16 *from = name[5] == 'C' ? r : clip;
    for (u32 a = 0; a < 2; a++) {
      for (u32 k = 0; k < 8; k++) rf_wr16(DRAW_ENV + 2 * k, 0xEEEE);
      rf_wr16(ACTIVE, (u16)a);
      put.calls.clear();
      rf_args({R});
      rf_call(name);
      // For the given clip in buffer 1 this makes 10 + 320 = 330 and 20 + 256 = 276, with 64 x 48
      // unchanged. The halfwords after the clip must keep the filler.
      const u16 want[8] = {(u16)(from[0] + bx[a]), (u16)(from[1] + by[a]), from[2], from[3], 0xEEEE, 0xEEEE, 0xEEEE,
                           0xEEEE};
      for (u32 k = 0; k < 8; k++) EXPECT_EQ(rf_rd16(DRAW_ENV + 2 * k), want[k]) << name << " buffer " << a << " " << k;
      for (u32 k = 0; k < 4; k++) EXPECT_EQ(rf_rd16(CLIP + 2 * k), clip[k]) << name;
      ASSERT_EQ(put.calls.size(), 1u) << name;
      EXPECT_EQ(put.calls[0].a[0], DRAW_ENV);
      EXPECT_EQ(put.calls[0].sp, RF_SP);
    }
  }
}

// ---- Coordinate systems ----

TEST_F(MainC, CoordinateSystemsLinkToTheirParent) {
  const u32 C = 0x80100000, SUP = 0x80100100;
  rf_wr16(0x80059160, 4096);
  for (u32 i = 4; i < 32; i += 4) rf_wr32(0x80059160 + i, 0x1D000000u + i);  // every word of the identity
  // 0 and 1 both stand for no parent. Each is still stored at +72 as given, but no child link may
  // be written through it; a real parent gets the new system's address at +76.
  for (u32 super : {0u, 1u, SUP}) {
    // Low memory is given a pattern around 0x4C and 0x4D, where 0 + 76 and 1 + 76 would land, so a
    // stray link store would be seen.
    for (u32 a = 0x40; a < 0x60; a++) rf_wr8(a, (u8)(0x90 + a));  // where "super + 76" would land for 0 or 1
    rf_wr32(SUP + 76, 0xDDDD);
    rf_wr32(C, 0xFFFF);
    rf_wr32(C + 36, 0xC36C36C3);
    rf_wr32(C + 76, 0xC76C76C7);
    rf_args({super, C});
    rf_call("GsInitCoordinate2");
    EXPECT_EQ(rf_rd32(C), 0u);
    EXPECT_EQ(rf_rd32(C + 72), super);
    EXPECT_EQ(rf_rd16(C + 4), 4096);
    for (u32 i = 4; i < 32; i += 4) EXPECT_EQ(rf_rd32(C + 4 + i), 0x1D000000u + i) << "coord +" << i;
    EXPECT_EQ(rf_rd32(C + 36), 0xC36C36C3u) << "the cached matrix is not touched";
    EXPECT_EQ(rf_rd32(C + 76), 0xC76C76C7u);
    EXPECT_EQ(rf_rd32(SUP + 76), super == SUP ? C : 0xDDDDu);
    for (u32 a = 0x40; a < 0x60; a++) EXPECT_EQ(rf_rd8(a), (u8)(0x90 + a)) << "no parent: nothing linked at " << a;
  }
}

TEST_F(MainC, LightMatrixIsComputedBetweenPushAndPop) {
  const u32 M = 0x80100000;
  rf_wr16(0x80058E70, 1234);
  // The multiplication must work on a copy in the frame, at +16 of its 64 bytes, so the library's
  // light matrix is not overwritten. The mock checks the copy while that frame is alive.
  RfMock &mul = rf_mock(0x8002EB20, {}, [](RfMock &) { EXPECT_EQ(rf_rd16(zel_mach->cpu.r[4]), 1234); });
  for (u32 a : {0x8001FEACu, 0x8001FF4Cu, 0x8002ED40u}) rf_mock(a);
  rf_args({M});
  rf_call("GsSetLightMatrix");
  std::vector<u32> order;
  for (const RfCall &c : rf_calls) order.push_back(c.addr);
  // The product uses the GTE's rotation registers, so they are pushed before it and popped after
  // it. The result is handed on after the pop and thus outlives the restore.
  EXPECT_EQ(order, (std::vector<u32>{0x8001FEAC, 0x8002EB20, 0x8001FF4C, 0x8002ED40}));
  EXPECT_EQ(mul.calls[0].a[0], RF_SP - 64 + 16);
  EXPECT_EQ(mul.calls[0].a[1], M);
  EXPECT_EQ(rf_calls[3].a[0], RF_SP - 64 + 16);
  // The whole 32-byte light matrix goes to the frame, nothing after it; every call from the frame.
  for (u32 i = 0; i < 32; i += 4) rf_wr32(0x80058E70 + i, 0x10203040u + 0x01010101u * i);
  // A marker just after the copy: 16 + 32 = 48. The mock reads 36 bytes, one word more than the
  // matrix, and the last of them must still be this marker.
  rf_wr32(RF_SP - 64 + 48, 0x7E577E57);
  std::vector<u32> seen;
  mul.action = [&](RfMock &) {
    for (u32 i = 0; i < 36; i += 4) seen.push_back(rf_rd32(zel_mach->cpu.r[4] + i));
  };
  rf_calls.clear();
  rf_args({M});
  rf_call("GsSetLightMatrix");
  std::vector<u32> want;
  for (u32 i = 0; i < 32; i += 4) want.push_back(0x10203040u + 0x01010101u * i);
  want.push_back(0x7E577E57);
  EXPECT_EQ(seen, want);
  for (const RfCall &c : rf_calls) EXPECT_EQ(c.sp, RF_SP - 64) << std::hex << c.addr;
}

// ---- GTE scenes: subdivision and TMD sorters ----

void put_vertex(u32 a, s16 x, s16 y, s16 z) {
  rf_wr16(a, (u16)x);
  rf_wr16(a + 2, (u16)y);
  rf_wr16(a + 4, (u16)z);
  rf_wr16(a + 6, 0);
}

// Packets reachable from an ordering-table entry, first to last.
std::vector<u32> chain(u32 entry, size_t limit = 100) {
  // Follows the 24-bit links and gives the addresses back with 0x80000000 set. Both 0 and 0xFFFFFF
  // end a chain, since the tests use either as an empty entry, and the limit stops the walk if
  // links ever form a ring.
  std::vector<u32> v;
  for (u32 p = rf_rd32(entry) & 0xFFFFFF; p != 0 && p != 0xFFFFFF && v.size() < limit; p = rf_rd32(0x80000000u | p) & 0xFFFFFF)
    v.push_back(0x80000000u | p);
  return v;
}

class MainCSubdiv : public MainC {
 protected:
  static constexpr u32 CTX = 0x80100000, PK = 0x80120000, ENTRY = 0x80110000;
  // Builds the context the subdivision works on: screen size at +4 and +8, two texture halfwords
  // from +0x0C, the packet's code at +0x13, the ordering-table entry at +0x14, three vertex
  // records of 24 bytes from +0x18, and the pointers to them at +0xA8.
  void SetUp() override {
    MainC::SetUp();
    rf_gte_scene();
    rf_wr32(CTX + 4, 320);
    rf_wr32(CTX + 8, 240);
    rf_wr16(CTX + 0x0C, 0x7C00);
    rf_wr16(CTX + 0x0E, 0x0015);
    rf_wr8(CTX + 0x13, 0x34);
    rf_wr32(CTX + 0x14, ENTRY);
    rf_wr32(ENTRY, 0x00ABCDEF);
    triangle(CTX + 0x18, 0x10, -100, -80, 0, 1000);
    triangle(CTX + 0x30, 0x20, 100, -80, 0, 1000);
    triangle(CTX + 0x48, 0x30, 0, 90, 0, 1000);
    rf_wr32(CTX + 0xA8, CTX + 0x18);
    rf_wr32(CTX + 0xAC, CTX + 0x30);
    rf_wr32(CTX + 0xB0, CTX + 0x48);
  }
  // A vertex record: position, texture, colour, its projection.
  static void triangle(u32 rec, u8 tag, s16 x, s16 y, s16 z, u32 sz) {
    put_vertex(rec, x, y, z);
    rf_wr8(rec + 8, tag);
    rf_wr8(rec + 9, tag + 1);
    rf_wr32(rec + 12, 0x00404040u + tag);
    rf_wr32(rec + 16, ((u32)(u16)(120 + y) << 16) | (u16)(160 + x));
    rf_wr32(rec + 20, sz);
  }
  // Puts the number of levels into the context and calls the short entry, which starts at depth 0
  // itself. The result is the address after the last packet made.
  u32 run(u32 levels) {
    rf_wr32(CTX, levels);
    rf_args({PK, CTX});
    return rf_call("subdiv_gt3_top");
  }
};

// The full entry starts at its own depth and frame: one level short of the
// count gives the last level's four pieces.
TEST_F(MainCSubdiv, FullEntryStartsAtTheDepthAndFrameItIsGiven) {
  // The pieces number 4 to the power of levels minus depth: 3 levels from depth 1 give 16, as 2
  // from depth 0 do. Each takes 40 bytes, so the returned address shows the count.
  struct {
    u32 levels, depth, packets;
  } cases[] = {{1, 0, 4}, {2, 0, 16}, {2, 1, 4}, {3, 1, 16}};
  for (auto &c : cases) {
    rf_wr32(ENTRY, 0x00FFFFFF);
    rf_wr32(CTX, c.levels);
    rf_args({PK, CTX, c.depth, CTX + 0x60});
    EXPECT_EQ(rf_call("subdiv_gt3"), PK + 40 * c.packets) << c.levels << " from " << c.depth;
    EXPECT_EQ(zel_mach->cpu.r[4], PK + 40 * c.packets);
    EXPECT_EQ(chain(ENTRY).size(), c.packets);
  }
}

TEST_F(MainCSubdiv, EachLevelQuadruplesThePiecesOfOneEntry) {
  struct {
    u32 levels, packets;
  } cases[] = {{1, 4}, {2, 16}, {3, 64}};
  for (auto &c : cases) {
    rf_wr32(ENTRY, 0x00FFFFFF);
    // Return value and register 4 must both hold the next free packet, and registers 6 and 7 the
    // depth and frame of the start, because the guest's caller may go on using them.
    EXPECT_EQ(run(c.levels), PK + 40 * c.packets) << c.levels;
    EXPECT_EQ(zel_mach->cpu.r[4], PK + 40 * c.packets);
    EXPECT_EQ(zel_mach->cpu.r[6], 0u);
    EXPECT_EQ(zel_mach->cpu.r[7], CTX + 0x60);
    std::vector<u32> got = chain(ENTRY);
    ASSERT_EQ(got.size(), c.packets) << c.levels;
    // Each packet is linked in front of the one before, so the chain runs backward through the
    // packet area. The first made is the last drawn and holds what the entry contained before.
    for (u32 i = 0; i < c.packets; i++) EXPECT_EQ(got[i], PK + 40 * (c.packets - 1 - i)) << "newest first";
    EXPECT_EQ(rf_rd32(PK), 0x09FFFFFFu) << "the first piece keeps the entry's old link";
    EXPECT_EQ(rf_rd8(PK + 3), 9);
  }
  // Level 2 records the entry's return address for its first level; level 1 writes nothing there.
  rf_wr32(CTX + 0x10C, 0x5555);
  run(1);
  EXPECT_EQ(rf_rd32(CTX + 0x10C), 0x5555u);
  run(2);
  EXPECT_EQ(rf_rd32(CTX + 0x10C), RF_RET);
  // Level 3 records, for each of the four calls of the level above, that call's own return point.
  rf_trace_begin();
  run(3);
  rf_trace_end();
  std::vector<u32> rets;
  // The watched word is one frame further down than the one above. It is overwritten once for each
  // of the four calls, so its history has to come from the trace and not from memory at the end.
  for (const RfIo &t : rf_trace)
    if (t.write && t.addr == CTX + 0x10C + 88) rets.push_back(t.value);
  EXPECT_EQ(rets, (std::vector<u32>{0x80025524, 0x80025544, 0x80025564, 0x80025584}));
}

TEST_F(MainCSubdiv, LeafOrderAndGouraudPackets) {
  // One level: the midpoints m01 (0, -80), m12 (50, 5), m20 (-50, 5) land on
  // (160 + x, 120 + y); their bytes are the floored averages; the pieces go
  // (V1, m12, m01), (m01, m12, m20), (V0, m01, m20), (V2, m20, m12), each
  // giving its first corner the code byte before its colour is copied.
  const u32 L = CTX + 0x60, m01 = L, m12 = L + 24, m20 = L + 48;
  // The four packets take 160 bytes and the three midpoint records 72. Eight more bytes are filled
  // after the packets, and those two words must still be filler at the end.
  packets_fill(PK, PK + 168);
  packets_fill(L, L + 72);
  rf_trace_begin();
  EXPECT_EQ(run(1), PK + 160);
  rf_trace_end();
  // Worked from the corners: V0 at (-100, -80) is (60, 40), or 0x0028003C. The midpoint m12 at
  // (50, 5) is (210, 125), or 0x007D00D2.
  const u32 xy0 = 0x0028003C, xy1 = 0x00280104, xy2 = 0x00D200A0;
  const u32 s01 = 0x002800A0, s12 = 0x007D00D2, s20 = 0x007D006E;
  const u32 F = 0xA5A5A5A5;
  // The colour words show the order of the stores. The first corner of a piece gets the code 0x34
  // before its colour is copied, so once m01 has led the second piece, its later copies have 0x34
  // on top, while m12 and m20 still have the filler 0xA5.
  expect_packets(
      {{PK,
        {0x09ABCDEF, 0x34404060, xy1, 0x7C002120, 0xA5404068, s12, 0x00152928, 0xA5404058, s01, 0x00001918,  // V1 m12 m01
         0x09000000 | (PK & 0xFFFFFF), 0x34404058, s01, 0x7C001918, 0xA5404068, s12, 0x00152928, 0xA5404060, s20,
         0x00002120,  // m01 m12 m20
         0x09000000 | ((PK + 40) & 0xFFFFFF), 0x34404050, xy0, 0x7C001110, 0x34404058, s01, 0x00151918, 0xA5404060,
         s20, 0x00002120,  // V0 m01 m20
         0x09000000 | ((PK + 80) & 0xFFFFFF), 0x34404070, xy2, 0x7C003130, 0xA5404060, s20, 0x00152120, 0xA5404068,
         s12, 0x00002928,  // V2 m20 m12
         F, F}},
       {ENTRY, {(PK + 120) & 0xFFFFFF}},
       {CTX + 0x18 + 12, {0x34404050}},
       {CTX + 0x30 + 12, {0x34404060}},
       {CTX + 0x48 + 12, {0x34404070}},
       {m01, {0xFFB00000, 0xA5A50000, 0xA5A51918, 0x34404058, s01, F}},
       {m12, {0x00050032, 0xA5A50000, 0xA5A52928, 0xA5404068, s12, F}},
       {m20, {0x0005FFCE, 0xA5A50000, 0xA5A52120, 0xA5404060, s20, F}}},
      rf_trace, {{RF_SP - 0x400, RF_SP}}, "one level of gouraud pieces");
}

TEST_F(MainCSubdiv, RejectedTrianglesMakeNoPackets) {
  // The depth limit is 500, and a triangle goes when all three corners are nearer. In the third
  // row two corners are at 0 and the last at 600, which is enough to keep it. Off-screen works the
  // same way: one corner inside the edge keeps all four pieces.
  struct {
    const char *why;
    s16 dx;
    u32 sz;
    u32 packets;
  } cases[] = {
      {"visible", 0, 1000, 4},
      {"all nearer than H/2", 0, 499, 0},
      {"one vertex deep enough", 0, 0, 4},
      {"left of the screen", -400, 1000, 0},
      {"straddles the left edge", -200, 1000, 4},
  };
  for (auto &c : cases) {
    rf_wr32(ENTRY, 0);
    triangle(CTX + 0x18, 0x10, -100 + c.dx, -80, 0, c.sz);
    triangle(CTX + 0x30, 0x20, 100 + c.dx, -80, 0, c.sz);
    triangle(CTX + 0x48, 0x30, 0 + c.dx, 90, 0, std::string(c.why) == "one vertex deep enough" ? 600 : c.sz);
    EXPECT_EQ(run(1), PK + 40 * c.packets) << c.why;
  }
  // A level word of 0 would never reach a leaf: it ends without packets.
  EXPECT_EQ(run(0), PK);
}

TEST_F(MainC, MidpointsFloorTowardMinusInfinity) {
  // Through the gouraud subdivision's first level.
  rf_gte_scene();
  const u32 CTX = 0x80100000;
  // The screen limits are as large as they can be, so that no piece is rejected and the midpoints
  // are stored whatever the odd positions project to.
  rf_wr32(CTX + 4, 0x7FFFFFFF);
  rf_wr32(CTX + 8, 0x7FFFFFFF);
  rf_wr32(CTX + 0x14, 0x80110000);
  put_vertex(CTX + 0x18, -3, 32767, -1);
  put_vertex(CTX + 0x30, 0, 32767, -2);
  put_vertex(CTX + 0x48, 5, 0, 0);
  for (u32 r : {0x18u, 0x30u, 0x48u}) rf_wr32(CTX + r + 20, 5000);
  rf_wr32(CTX + 0xA8, CTX + 0x18);
  rf_wr32(CTX + 0xAC, CTX + 0x30);
  rf_wr32(CTX + 0xB0, CTX + 0x48);
  rf_wr32(CTX, 1);
  rf_args({0x80120000, CTX});
  rf_call("subdiv_gt3_top");
  // -3 and 0 have the middle -1.5, which goes to -2, and -1 and -2 likewise. 32767 twice must give
  // 32767 again, so the sum is made in more than 16 bits.
  EXPECT_EQ((s16)rf_rd16(CTX + 0x60), -2);
  EXPECT_EQ((s16)rf_rd16(CTX + 0x62), 32767);
  EXPECT_EQ((s16)rf_rd16(CTX + 0x64), -2);
}

class MainCSorter : public MainC {
 protected:
  static constexpr u32 VT = 0x80100000, NT = 0x80101000, REC = 0x80102000, PK = 0x80104000;
  static constexpr u32 OTH = 0x80105000, ORG = 0x80106000;
  // Four corners of a square at one depth, a fifth vertex far behind, and normals that all face
  // the viewer. The ordering table is cleared to 0 and the packet area filled, so a linked entry
  // and an untouched word are easy to tell apart.
  void SetUp() override {
    MainC::SetUp();
    rf_gte_scene();
    put_vertex(VT + 0, 0, 0, 0);
    put_vertex(VT + 8, 100, 0, 0);
    put_vertex(VT + 16, 0, 100, 0);
    put_vertex(VT + 24, 100, 100, 0);
    put_vertex(VT + 32, 0, 0, 5000);  // far behind: a different depth
    for (u32 i = 0; i < 4; i++) put_vertex(NT + 8 * i, 0, 0, -4096);
    rf_wr32(OTH + 4, ORG);
    rf_wr32(OTH + 8, 0);
    for (u32 i = 0; i < 1024; i += 4) rf_wr32(ORG + i, 0);
    for (u32 i = 0; i < 1024; i += 4) rf_wr32(PK + i, 0xEEEEEEEE);
  }
  // The lit sorters' arguments: count, shift, header on the stack.
  void lit(u32 count, u32 shift = 2) { rf_args({REC, VT, NT, PK, count, shift, OTH, 0x1F800000}); }
  // A corner in a lit record is one word with the normal's number in the low half and the vertex's
  // in the high half.
  static u32 nv(u32 n, u32 v) { return n | (v << 16); }
  // Searches the 256 entries for the one whose first packet is the given one. 0 means that it
  // heads no entry, because it was dropped or because a later packet was linked in front of it.
  static u32 entry_of(u32 pk) {
    for (u32 i = 0; i < 1024; i += 4)
      if ((rf_rd32(ORG + i) & 0xFFFFFF) == (pk & 0xFFFFFF)) return ORG + i;
    return 0;
  }
};

TEST_F(MainCSorter, GouraudTrianglesAreCulledByWindingAndSortedByDepth) {
  // Front-facing, back-facing (1 and 2 swapped), front-facing farther back.
  const u32 tris[3][3] = {{0, 1, 2}, {0, 2, 1}, {4, 1, 2}};
  for (u32 i = 0; i < 3; i++) {
    rf_wr32(REC + 20 * i + 4, 0x30102030);
    for (u32 k = 0; k < 3; k++) rf_wr32(REC + 20 * i + 8 + 4 * k, nv(k, tris[i][k]));
  }
  lit(3);
  EXPECT_EQ(rf_call("tmd_sort_g3"), PK + 56) << "two packets of 28 bytes";
  u32 e0 = entry_of(PK), e1 = entry_of(PK + 28);
  ASSERT_NE(e0, 0u);
  ASSERT_NE(e1, 0u);
  EXPECT_GT(e1, e0) << "the farther triangle goes to a deeper entry";
  // The depth index is the sum of the three depths times 341, shifted by 12: 3 * 1000 * 341 >> 12
  // = 249. The shift argument 2 makes it 62, so the near triangle must be in entry 62.
  EXPECT_EQ(e0, ORG + 4 * (((341u * 3000) >> 12) >> 2));
  EXPECT_EQ(rf_rd8(PK + 3), 6);
  EXPECT_EQ(rf_rd32(PK + 8), (120u << 16) | 160);
  EXPECT_EQ(rf_rd32(PK + 16), (120u << 16) | 260);
  EXPECT_EQ(rf_rd32(PK + 24), (220u << 16) | 160);
  EXPECT_EQ(rf_rd8(PK + 7), 0x30) << "NCCT keeps the code of RGBC";
  EXPECT_EQ(rf_rd32(PK + 12), rf_rd32(PK + 4)) << "one normal for all three: one colour";
  EXPECT_EQ(rf_rd32(PK + 20), rf_rd32(PK + 4));
  EXPECT_EQ(rf_rd32(PK + 56), 0xEEEEEEEEu) << "nothing past the second packet";
  // count 0: nothing happens.
  for (u32 i = 0; i < 1024; i += 4) rf_wr32(PK + i, 0xEEEEEEEE);
  // A count of 0 has to be tested before the first primitive is read, as the packet pointer must
  // come back unchanged and the first packet word untouched.
  lit(0);
  EXPECT_EQ(rf_call("tmd_sort_g3"), PK);
  EXPECT_EQ(rf_rd32(PK), 0xEEEEEEEEu);
}

TEST_F(MainCSorter, TwoPrimitivesOfOneDepthChainNewestFirst) {
  for (u32 i = 0; i < 2; i++) {
    rf_wr32(REC + 20 * i + 4, 0x30000000);
    for (u32 k = 0; k < 3; k++) rf_wr32(REC + 20 * i + 8 + 4 * k, nv(k, k));
  }
  lit(2);
  rf_call("tmd_sort_g3");
  // Both triangles have the same depth, so they share one entry. It points to the packet made
  // last, and that one to the first.
  u32 e = entry_of(PK + 28);
  ASSERT_NE(e, 0u);
  EXPECT_EQ(chain(e), (std::vector<u32>{PK + 28, PK}));
}

TEST_F(MainCSorter, FlatTexturedQuadsKeepEarlyStoresWhenDropped) {
  // Record: texture words, colour, vertex numbers 0,1 / 2 / 3.
  auto quad = [&](u32 i, u16 v0, u16 v1, u16 v2, u16 v3, u8 mode) {
    u32 r = REC + 32 * i;
    for (u32 k = 0; k < 4; k++) rf_wr32(r + 4 + 4 * k, 0x7C000000u + k);
    rf_wr32(r + 20, 0x00102030u | ((u32)mode << 24));
    rf_wr16(r + 24, v0);
    rf_wr16(r + 26, v1);
    rf_wr16(r + 28, v2);
    rf_wr16(r + 30, v3);
    rf_wr8(r + 3, mode);
  };
  quad(0, 0, 2, 1, 3, 0x2D);  // back-facing
  // Switches semi-transparency on for the sorters. Mode 0x2D then loses bit 0 and gains bit 1,
  // which makes 0x2E in the code byte of the colour word.
  rf_wr32(0x8005AAE8, 1);
  // The flat sorter has no normals and no scratch area, so its arguments are six and do not go
  // through the helper for the lit ones.
  rf_args({REC, VT, PK, 1, 2, OTH});
  EXPECT_EQ(rf_call("tmd_sort_ft4"), PK);
  // The colour is stored before the winding is tested, so the dropped quad leaves this one word
  // behind. The pointer has not moved, and the next quad writes over it.
  EXPECT_EQ(rf_rd32(PK + 4), 0x2E102030u) << "rule C: bit 0 cleared, semi-transparency set";
  EXPECT_EQ(rf_rd32(PK + 8), 0xEEEEEEEEu);
  quad(0, 0, 1, 2, 3, 0x2C);
  rf_args({REC, VT, PK, 1, 2, OTH});
  EXPECT_EQ(rf_call("tmd_sort_ft4"), PK + 40);
  EXPECT_EQ(rf_rd8(PK + 3), 9);
  EXPECT_EQ(rf_rd32(PK + 32), (220u << 16) | 260) << "the fourth vertex by RTPS";
  EXPECT_EQ(rf_rd32(PK + 36), 0x7C000003u);
}

TEST_F(MainCSorter, LitQuadsLinkAndLight) {
  // G4: a front-facing quad; the second has its fourth vertex far off screen (FLAG set).
  put_vertex(VT + 40, 32000, 32000, -990);
  const u32 quads[2][4] = {{0, 1, 2, 3}, {0, 1, 2, 5}};
  for (u32 i = 0; i < 2; i++) {
    rf_wr32(REC + 24 * i + 4, 0x38808080);
    for (u32 k = 0; k < 4; k++) rf_wr32(REC + 24 * i + 8 + 4 * k, nv(k, quads[i][k]));
  }
  for (int r = 13; r <= 15; r++) gte_write_ctrl(r, 4096);  // a white background light: colours are not 0
  lit(2);
  // One packet of 36 bytes was kept. The second quad passed the tests on its first three corners
  // and failed on the fourth, when three screen words were in the packet area already.
  EXPECT_EQ(rf_call("tmd_sort_g4"), PK + 36) << "the overflowing quad is dropped after its screen words";
  EXPECT_EQ(rf_rd8(PK + 3), 8);
  EXPECT_EQ(rf_rd32(PK + 32), (220u << 16) | 260);
  EXPECT_EQ(rf_rd32(PK + 36 + 8), (120u << 16) | 160) << "dropped quad's early stores stay";
  EXPECT_EQ(rf_rd32(PK + 36), 0xEEEEEEEEu) << "and it has no tag";
  // One normal and one colour for all four vertices: four equal colour words, the fourth's by NCCS.
  EXPECT_NE(rf_rd32(PK + 4) & 0xFFFFFF, 0u);
  for (u32 k = 1; k < 4; k++) EXPECT_EQ(rf_rd32(PK + 4 + 8 * k), rf_rd32(PK + 4)) << "colour of vertex " << k;
  // GT4: the same front-facing quad; texture words copied, grey lit by rule B.
  for (u32 k = 0; k < 4; k++) {
    // The same record memory is used again with the textured layout: four texture words first,
    // then the corner words from +20, and the mode in the fourth byte.
    rf_wr32(REC + 4 + 4 * k, 0x11000000u + k);
    rf_wr32(REC + 20 + 4 * k, nv(k, k));
  }
  rf_wr8(REC + 3, 0x3D);
  rf_wr32(0x8005AAE8, 0);
  lit(1);
  EXPECT_EQ(rf_call("tmd_sort_gt4"), PK + 52);
  EXPECT_EQ(rf_rd8(PK + 3), 12);
  EXPECT_EQ(rf_rd32(PK + 48), 0x11000003u);
  EXPECT_EQ(rf_rd32(PK + 44), (220u << 16) | 260);
  EXPECT_EQ(rf_rd8(PK + 7), 0x3D) << "rule B keeps bit 0";
  for (u32 k = 1; k < 4; k++) EXPECT_EQ(rf_rd32(PK + 4 + 12 * k), rf_rd32(PK + 4)) << "colour of vertex " << k;
}

// Each vertex lit by its own normal: a light along z and a unit colour
// matrix make vertex k's channels 0x80 * (k + 1) / 4, in the colour word the
// member's table gives it, with the code byte of its colour rule.
TEST_F(MainCSorter, LitSortersLightEachVertexByItsOwnNormal) {
  // Normals of 1024, 2048, 3072 and 4096 along z are a quarter, a half, three quarters and all of
  // the light, so no two corners can have the same colour.
  for (u32 i = 0; i < 4; i++) put_vertex(NT + 8 * i, 0, 0, (s16)(1024 * (i + 1)));
  gte_write_ctrl(8, 0);
  gte_write_ctrl(9, 0x1000);  // L13: the light is the normal's z
  for (int r = 10; r <= 12; r++) gte_write_ctrl(r, 0);
  // Ones on the diagonal of the colour matrix, two elements to a register, so the light's strength
  // reaches red, green and blue from one source each. The light matrix above passes z to the first
  // light alone, and the second and third diagonal elements meet lights of 0.
  gte_write_ctrl(16, 0x1000);
  gte_write_ctrl(17, 0x1000u << 16);
  gte_write_ctrl(18, 0);
  gte_write_ctrl(19, 0x1000);
  gte_write_ctrl(20, 0);
  const u32 xy[4] = {(120u << 16) | 160, (120u << 16) | 260, (220u << 16) | 160, (220u << 16) | 260};
  // Where each sorter keeps its words: the corner words in the record, then the size of the packet
  // and the offsets of its colour and screen words. The textured one has 12 bytes for each corner,
  // the others 8.
  struct {
    const char *name;
    u32 nv_at, count, code, size;
    u32 colour_at[4], xy_at[4];
  } sorters[] = {{"tmd_sort_g3", 8, 3, 0x30, 28, {4, 12, 20}, {8, 16, 24}},
                 {"tmd_sort_g4", 8, 4, 0x30, 36, {4, 12, 20, 28}, {8, 16, 24, 32}},
                 {"tmd_sort_gt4", 20, 4, 0x3C, 52, {4, 16, 28, 40}, {8, 20, 32, 44}}};
  rf_wr32(0x8005AAE8, 0);
  for (auto &s : sorters) {
    SCOPED_TRACE(s.name);
    for (u32 i = 0; i < 64; i += 4) rf_wr32(REC + i, 0);
    rf_wr32(REC + 4, 0x30808080);  // the colour word of g3 and g4; gt4's first texture word
    rf_wr8(REC + 3, 0x3C);
    for (u32 k = 0; k < s.count; k++) rf_wr32(REC + s.nv_at + 4 * k, nv(k, k));
    if (s.nv_at == 20)
      for (u32 k = 1; k < 4; k++) rf_wr32(REC + 4 + 4 * k, 0x51000000u + k);  // the other texture words
    lit(1);
    EXPECT_EQ(rf_call(s.name), PK + s.size);
    for (u32 k = 0; k < s.count; k++) {
      // 0x80 is the grey of the record, scaled by the corner's share of light: 0x20, 0x40, 0x60
      // and 0x80. All three channels must agree, with the code byte on top.
      u32 c = 0x80 * (k + 1) / 4;
      EXPECT_EQ(rf_rd32(PK + s.colour_at[k]), s.code << 24 | c << 16 | c << 8 | c) << "vertex " << k;
      EXPECT_EQ(rf_rd32(PK + s.xy_at[k]), xy[k]) << "vertex " << k;
      if (s.nv_at == 20) {
        // The texture words are copied unchanged and in their order, each into the packet word
        // right after its corner's screen position.
        EXPECT_EQ(rf_rd32(PK + 12 + 12 * k), rf_rd32(REC + 4 + 4 * k)) << "texture word " << k;
      }
    }
  }
}

// Every rejection test of every sorter: a primitive dropped there leaves only
// the stores its member makes before that test, the packet pointer stays, and
// the next primitive takes the same packet.
TEST_F(MainCSorter, EachRejectionKeepsOnlyTheStoresMadeBeforeIt) {
  put_vertex(VT + 40, 32000, 32000, -990);  // vertex 5 saturates the screen words: FLAG bit 31
  constexpr u32 XY0 = (120u << 16) | 160, XY1 = (120u << 16) | 260, XY2 = (220u << 16) | 160;
  // Three ways to fail: vertex 5 among the first three corners trips the overflow test, swapped
  // corners the winding test, and vertex 5 as the fourth corner the second overflow test. That
  // last one exists for the quads alone.
  const u32 front3[3] = {0, 1, 2}, over3[3] = {0, 1, 5}, back3[3] = {0, 2, 1};
  const u32 front4[4] = {0, 1, 2, 3}, over4[4] = {0, 1, 5, 3}, back4[4] = {0, 2, 1, 3}, late4[4] = {0, 1, 2, 5};
  enum Kind { G3, G4, FT4, GT4 };
  struct Sorter {
    Kind kind;
    const char *name;
    u32 rec, pkt, len;
  } sorters[] = {{G3, "tmd_sort_g3", 20, 28, 6},
                 {G4, "tmd_sort_g4", 24, 36, 8},
                 {FT4, "tmd_sort_ft4", 32, 40, 9},
                 {GT4, "tmd_sort_gt4", 36, 52, 12}};
  const u32 ft4_colour = 0x2C102030u;  // rule C of mode 0x2D with no semi-transparency
  // The early list is the order of work made visible. The flat textured sorter stores its colour
  // before any test and the texture words before the fourth corner's test; the lit textured one
  // has only its three screen words down by then.
  struct Case {
    Kind kind;
    const u32 *verts;
    std::vector<std::pair<u32, u32>> early;  // packet offset, word
  } cases[] = {
      {G3, over3, {}},
      {G3, back3, {}},
      {G4, over4, {}},
      {G4, back4, {}},
      {G4, late4, {{8, XY0}, {16, XY1}, {24, XY2}}},
      {FT4, over4, {{4, ft4_colour}}},
      {FT4, back4, {{4, ft4_colour}}},
      {FT4, late4,
       {{4, ft4_colour}, {8, XY0}, {16, XY1}, {24, XY2}, {12, 0x7C000000}, {20, 0x7C000001}, {28, 0x7C000002},
        {36, 0x7C000003}}},
      {GT4, over4, {}},
      {GT4, back4, {}},
      {GT4, late4, {{8, XY0}, {20, XY1}, {32, XY2}}},
  };
  // Writes record i in the layout of its sorter, so the same vertex lists can be used for all of
  // them. The flat one has bare vertex numbers as halfwords, the others a normal and a vertex to
  // each word.
  auto put = [&](const Sorter &s, u32 i, const u32 *v) {
    u32 r = REC + s.rec * i;
    switch (s.kind) {
      case G3:
      case G4:
        rf_wr32(r + 4, 0x30808080);
        for (u32 k = 0; k < (s.kind == G3 ? 3u : 4u); k++) rf_wr32(r + 8 + 4 * k, nv(k, v[k]));
        break;
      case FT4:
        for (u32 k = 0; k < 4; k++) rf_wr32(r + 4 + 4 * k, 0x7C000000u + k);
        rf_wr32(r + 20, 0x2D102030u);
        rf_wr8(r + 3, 0x2D);
        for (u32 k = 0; k < 4; k++) rf_wr16(r + 24 + 2 * k, (u16)v[k]);
        break;
      case GT4:
        for (u32 k = 0; k < 4; k++) rf_wr32(r + 4 + 4 * k, 0x7C000000u + k);
        for (u32 k = 0; k < 4; k++) rf_wr32(r + 20 + 4 * k, nv(k, v[k]));
        rf_wr8(r + 3, 0x3C);
        break;
    }
  };
  // Packet area and ordering table are prepared before each run, so the words found afterwards
  // come from this call and not from the row or the run before it.
  auto run = [&](const Sorter &s, u32 count) {
    for (u32 i = 0; i < 1024; i += 4) rf_wr32(PK + i, 0xEEEEEEEE);
    for (u32 i = 0; i < 1024; i += 4) rf_wr32(ORG + i, 0);
    if (s.kind == FT4) rf_args({REC, VT, PK, count, 2, OTH});
    else lit(count);
    return rf_call(s.name);
  };
  rf_wr32(0x8005AAE8, 0);
  for (const Case &c : cases) {
    const Sorter &s = sorters[c.kind];
    SCOPED_TRACE(std::string(s.name) + " vertices " + std::to_string(c.verts[0]) + std::to_string(c.verts[1]) +
                 std::to_string(c.verts[2]));
    // Alone: nothing linked, only the early stores in the packet area.
    put(s, 0, c.verts);
    EXPECT_EQ(run(s, 1), PK);
    for (u32 o = 0; o < 64; o += 4) {
      u32 want = 0xEEEEEEEE;
      // An offset that is not in the row's list must still hold the filler. The 64 bytes looked at
      // are more than the largest packet of 52.
      for (auto &e : c.early)
        if (e.first == o) want = e.second;
      EXPECT_EQ(rf_rd32(PK + o), want) << "packet word +" << o;
    }
    for (u32 i = 0; i < 1024; i += 4) EXPECT_EQ(rf_rd32(ORG + i), 0u) << "entry " << i / 4;
    // Followed by a front-facing one: that one is written at the same packet.
    put(s, 1, s.kind == G3 ? front3 : front4);
    EXPECT_EQ(run(s, 2), PK + s.pkt);
    EXPECT_EQ(rf_rd8(PK + 3), s.len);
    EXPECT_EQ(rf_rd32(PK + 8), XY0);
    EXPECT_EQ(rf_rd32(PK + s.pkt), 0xEEEEEEEEu);
    u32 e = entry_of(PK);
    ASSERT_NE(e, 0u);
    // The chain holds this one packet. The dropped primitive must not have been linked, since its
    // packet memory has just been used again and the entry would point to itself.
    EXPECT_EQ(chain(e), (std::vector<u32>{PK}));
  }
}

}  // namespace
