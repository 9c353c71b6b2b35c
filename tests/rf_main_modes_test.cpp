// The main program's decisions at every mode and on each side of their
// figures: the race set-up's program, reserve, link side and race summary;
// the load queue's stall restart and its choice of heap end. Every byte
// written, in order, and every call with its arguments and sp.
#include <string>

#include "core/crc32.h"
#include "rf_harness.h"

namespace {

// Every byte stored by the readable functions since the trace began, in
// order (a wider store as its bytes, lowest address first).
struct ByteW {
  u32 addr, value;
  bool operator==(const ByteW &o) const { return addr == o.addr && value == o.value; }
};
std::ostream &operator<<(std::ostream &os, const ByteW &b) {
  char t[32];
  snprintf(t, sizeof t, "%08x=%02x", b.addr, b.value);
  return os << t;
}
std::vector<ByteW> bytes_written() {
  std::vector<ByteW> v;
  for (const RfIo &x : rf_trace)
    if (x.write)
      for (u32 i = 0; i < x.size; i++) v.push_back({x.addr + i, (x.value >> (8 * i)) & 0xFF});
  return v;
}
struct Bytes {
  std::vector<ByteW> v;
  void w(u32 a, u32 value, u32 size) {
    for (u32 i = 0; i < size; i++) v.push_back({a + i, (value >> (8 * i)) & 0xFF});
  }
  void w32(u32 a, u32 x) { w(a, x, 4); }
  void w16(u32 a, u32 x) { w(a, x, 2); }
  void w8(u32 a, u32 x) { w(a, x, 1); }
};

// ---- Race set-up -----------------------------------------------------------

constexpr u32 JOB = 0x80140000u;
constexpr u32 SEL = 0x80057408u, P2 = 0x80057412u, COURSE = 0x8005741Cu, MODE = 0x80057420u;
constexpr u32 SELECTOR = 0x8005742Cu, ENTRANTS = 0x80057458u, SLOTS = 0x80057464u, LINK = 0x8005AE9Cu;
constexpr u32 SUMMARY = 0x800583D0u, POINTS = 0x80010CD4u, LOCAL = 0x80010D3Cu;
constexpr u32 QUEUE_1P = 0x8001CCE0u, QUEUE_2P = 0x8001D1B8u, QUEUE = 0x8001D694u, APPLY_P2 = 0x8001D980u;
constexpr u32 SIDE = 0x8001DA34u, LINK_RESET = 0x8001BFD4u;
constexpr u32 FRAME = RF_SP - 80;

struct SetupCase {
  const char *what;
  u32 mode, side, entrants;
  s32 link;
  u16 course;
  u32 selector;
};

// The game data every case starts from: distinct bytes in both players'
// records, a frame table whose entries are 30 + i, points and targets whose
// sums fall on the band's figures.
void setup_data(const SetupCase &c) {
  rf_wr32(MODE, c.mode);
  rf_wr32(ENTRANTS, c.entrants);
  rf_wr32(LINK, (u32)c.link);
  rf_wr16(COURSE, c.course);
  rf_wr16(SELECTOR, (u16)c.selector);
  for (u32 i = 0; i < 10; i++) {
    rf_wr8(SEL + i, (u8)(0x10 + i));
    rf_wr8(P2 + i, (u8)(0x40 + i));
  }
  rf_wr16(SEL, 2);  // the first player's rider: race slot 2
  rf_wr16(P2, 5);
  for (u32 i = 0; i < 10; i++) rf_wr16(LOCAL + 2 * i, (u16)(30 + i));
  rf_wr32(0x80057460, 0x1234);
  for (u32 i = 0; i < 8; i++) rf_wr16(POINTS + 2 * i, (u16)(100 - 10 * i));  // 100, 90, ..., 30
  for (u32 i = 0; i < 10; i++) {
    rf_wr16(0x80048060 + 2 * i, (u16)(300 + i));
    rf_wr16(0x80048074 + 2 * i, (u16)(500 + i));
  }
  for (u32 k = 0; k < 8; k++)
    for (u32 i = 0; i < 10; i++) rf_wr16(SLOTS + 168 * k + 148 + 2 * i, (u16)(i % 3 == 2 ? 0xFFFF : i % 8));
}

struct SetupRun {
  u32 v0;
  std::vector<RfCall> calls;
  std::vector<ByteW> bytes;
  u16 course_at_call;  // the course word the one-player queuing saw
};

SetupRun run_setup(const SetupCase &c) {
  rf_mocks().clear();
  rf_calls.clear();
  rf_reset_machine();
  setup_data(c);
  static u16 seen;
  seen = 0;
  rf_mock(QUEUE_1P, {}, [](RfMock &) { seen = rf_rd16(COURSE); });
  rf_mock(QUEUE_2P);
  rf_mock(QUEUE);
  rf_mock(APPLY_P2, {0xABCD0077u});
  rf_mock(SIDE, {0x0F0F0001u});
  rf_mock(LINK_RESET);
  rf_args({JOB, c.side});
  rf_trace_begin();
  SetupRun r;
  r.v0 = rf_call("race_setup");
  rf_trace_end();
  r.calls = rf_calls;
  r.bytes = bytes_written();
  r.course_at_call = seen;
  return r;
}

// The summary the figures above give for n entrants: slot 2's values are
// i % 8 at i, -1 at every third; the band is the first k with
// target - total > points[k + 1].
void want_summary(Bytes &b, const SetupCase &c, u32 mode_after) {
  const s32 n = (s32)c.entrants;
  s32 total = 0;
  for (s32 i = 0; i < n; i++)
    if (i % 3 != 2) total += 100 - 10 * (i % 8);
  const s32 target = (c.selector ? 500 : 300) + n;
  s32 band = -1;
  for (s32 k = 0; k < 7 && band < 0; k++)
    if (target - total > 100 - 10 * (k + 1)) band = k;
  b.w32(SUMMARY, (u32)n);
  b.w32(SUMMARY + 4, mode_after != 0);
  b.w32(SUMMARY + 8, (u32)target);
  b.w32(SUMMARY + 12, (u32)total);
  b.w32(SUMMARY + 16, c.mode == 0 && c.entrants == 0 ? 7u : 0x1234u);
  b.w32(SUMMARY + 20, (u32)band);
}

class RaceSetupModes : public RfFixture {};

TEST_F(RaceSetupModes, EveryModeAndLinkSide) {
  const SetupCase cases[] = {
      {"mode 0, no entrant", 0, 0, 0, 0, 9, 0},
      {"mode 0, one entrant", 0, 0, 1, 0, 9, 0},
      {"mode 0, three entrants", 0, 1, 3, 0, 9, 1},
      {"mode 0, six entrants", 0, 2, 6, 0, 9, 0},
      {"mode 0, seven entrants", 0, 0, 7, 0, 9, 1},
      {"mode 1", 1, 0, 4, 0, 9, 0},
      {"mode 1, selector", 1, 2, 4, 0, 9, 1},
      {"mode 2, side 0", 2, 0, 3, 0, 9, 0},
      {"mode 2, side 1", 2, 1, 3, 0, 9, 0},
      {"mode 2, side 2", 2, 2, 3, 0, 9, 0},
      {"mode 3", 3, 0, 3, 1, 9, 0},
      {"mode 4, link side 1", 4, 0, 3, 1, 9, 0},
      {"mode 4, link side 2", 4, 0, 3, 2, 9, 0},
      {"mode 4, link idle", 4, 0, 3, 0, 9, 0},
      {"mode 4, link connecting", 4, 0, 3, 3, 9, 0},
      {"mode 4, link failed", 4, 0, 3, -1, 9, 0},
      {"mode 5", 5, 0, 3, 0, 0xFFF0, 0},
      {"mode 6", 6, 0, 3, 0, 7, 0},
      {"mode 7", 7, 0, 3, 0, 7, 0},
      {"mode 8", 8, 0, 3, 0, 0x7FFF, 0},
      {"mode 9, side 1", 9, 1, 3, 0, 9, 0},
      {"mode 0x80000000, side 2", 0x80000000u, 2, 3, 0, 9, 0},
  };
  for (const SetupCase &c : cases) {
    SCOPED_TRACE(c.what);
    SetupRun r = run_setup(c);
    Bytes b;
    for (u32 i = 0; i < 20; i++) b.w8(FRAME + 16 + i, (30 + i / 2) >> (8 * (i & 1)) & 0xFF);
    b.w32(JOB + 4, 4);
    struct Want {
      u32 addr, a[4], n;
    };
    std::vector<Want> calls;
    u32 v0 = 6, program = 0, mode_after = c.mode;
    switch (c.mode) {
      case 0: {
        b.w32(0x8005745C, 0);
        for (u32 k = 0; k < 8; k++) {
          const u32 s = SLOTS + 168 * k;
          b.w16(s, 0x1312);  // the first player's +2
          b.w16(s + 2, 0xFFFF);
          b.w16(s + 4, 0xFFFF);
          for (u32 t : {6u, 40u, 74u, 108u}) b.w8(s + t, 0);
          b.w16(s + 142, 0);
          b.w32(s + 144, 0);
          if (c.entrants == 0) {
            b.w32(0x80057460, 7);
            for (u32 o = 166; o >= 148; o -= 2) b.w16(s + o, 0xFFFF);
          }
        }
        const u32 f = 30 + c.entrants;
        b.w16(COURSE, c.entrants == 1 ? 16 : c.entrants == 6 ? 17 : f + 10);
        calls.push_back({QUEUE_1P, {JOB, SEL, c.entrants, c.side}, 4});
        b.w16(COURSE, f + 10);
        b.w32(JOB, 5);
        b.w32(JOB + 4, 0x6BA70);
        v0 = 7;
        program = 5;
        break;
      }
      case 1:
        b.w16(COURSE, c.entrants & 0xFFFF);
        calls.push_back({QUEUE_1P, {JOB, SEL, c.entrants, c.side}, 4});
        b.w32(JOB, 6);
        b.w32(JOB + 4, 0x5CA70);
        v0 = 7;
        program = 6;
        break;
      case 3:
        b.w32(JOB + 44, 0);
        calls.push_back({QUEUE_2P, {JOB, SEL}, 2});
        b.w32(JOB, 4);
        b.w32(JOB + 4, 0xBE00);
        program = 4;
        break;
      case 4:
        b.w32(JOB + 44, 0);
        calls.push_back({QUEUE_2P, {JOB, SEL}, 2});
        if (c.link == 1 || c.link == 2) {
          b.w32(JOB, 8);
          program = 8;
        } else {
          b.w32(JOB, 7);
          b.w32(MODE, 2);
          mode_after = 2;
          program = 7;
        }
        b.w32(JOB + 4, 0x4000);
        break;
      case 5:
      case 6:
      case 7:
      case 8:
        calls.push_back({QUEUE, {JOB, SEL, (u32)(s32)(s16)c.course}, 3});
        b.w32(JOB, c.mode + 4);
        b.w32(JOB + 4, c.mode == 7 ? 0xBE00 : 0x4000);
        program = c.mode + 4;
        break;
      default:  // 2 and above 8: the link game
        b.w32(JOB + 4, 0x4000);
        b.w32(JOB, 7);
        b.w32(JOB + 44, c.side);
        calls.push_back({APPLY_P2, {0x801F1E00u - 0x4000}, 1});
        if (c.side == 2) {
          calls.push_back({SIDE, {}, 0});
          b.w32(JOB + 44, ~0x0F0F0001u);
          for (u32 i = 0; i < 10; i++) b.w8(P2 + i, i < 2 ? (i ? 0 : 2) : 0x10 + i);
        } else if (c.side == 1) {
          for (u32 i = 0; i < 10; i++) b.w8(SEL + i, i < 2 ? (i ? 0 : 5) : 0x40 + i);
          b.w16(COURSE, 0x0077);
        }
        calls.push_back({QUEUE_2P, {JOB, SEL}, 2});
        program = 7;
        break;
    }
    if (program != 8) calls.push_back({LINK_RESET, {}, 0});
    if (mode_after == 0 || mode_after == 1) want_summary(b, c, mode_after);

    EXPECT_EQ(r.v0, v0);
    EXPECT_EQ(r.bytes, b.v);
    ASSERT_EQ(r.calls.size(), calls.size());
    for (size_t i = 0; i < calls.size(); i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(r.calls[i].addr, calls[i].addr);
      for (u32 k = 0; k < calls[i].n; k++) EXPECT_EQ(r.calls[i].a[k], calls[i].a[k]) << "argument " << k;
      EXPECT_EQ(r.calls[i].sp, FRAME) << "in the 80-byte frame";
      if (calls[i].addr == QUEUE_1P) {
        EXPECT_EQ(r.calls[i].stack[0], 30u | 31u << 16) << "the frame's copy of the course table";
        EXPECT_EQ(r.calls[i].stack[3], 36u | 37u << 16);
        if (c.mode == 0)
          EXPECT_EQ(r.course_at_call, c.entrants == 1 ? 16 : c.entrants == 6 ? 17 : 40 + c.entrants);
        else
          EXPECT_EQ(r.course_at_call, c.entrants & 0xFFFF);
      }
    }
  }
}

// The band on each side of its seven thresholds: with four entrants in
// slot 2 (values 0, 1, -1, 3: 100 + 90 + 70 = 260) the target sets d.
TEST_F(RaceSetupModes, SummaryBandAtEachThreshold) {
  struct Case {
    s32 d, band;
  } cases[] = {{91, 0}, {90, 1}, {81, 1}, {80, 2}, {71, 2}, {70, 3}, {61, 3}, {60, 4}, {51, 4},
               {50, 5}, {41, 5}, {40, 6}, {31, 6}, {30, -1}, {-500, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.d);
    rf_reset_machine();
    rf_mocks().clear();
    SetupCase sc{"", 1, 0, 4, 0, 9, 0};
    setup_data(sc);
    rf_wr16(0x80048060 + 8, (u16)(260 + c.d));
    rf_mock(QUEUE_1P);
    rf_mock(LINK_RESET);
    rf_args({JOB, 0});
    EXPECT_EQ(rf_call("race_setup"), 7u);
    EXPECT_EQ(rf_rd32(SUMMARY + 12), 260u);
    EXPECT_EQ((s32)rf_rd32(SUMMARY + 8), 260 + c.d);
    EXPECT_EQ((s32)rf_rd32(SUMMARY + 20), c.band);
  }
}

}  // namespace

// ---- Load queue --------------------------------------------------------------

namespace {

constexpr u32 CDQ_TIME = 0x80045688u, CDQ_EXPECT = 0x8004568Cu, CDQ_READ = 0x800456A0u;
constexpr u32 CDQ_SLOTS = 0x80050628u, CD_FILES = 0x800583E8u;
constexpr u32 VSYNC = 0x8003BE30u, START_READ = 0x80014028u;
constexpr u32 HEAP_ALLOC = 0x8001F270u, HEAP_HIGH = 0x8001F35Cu;

u32 cdq_slot(u32 i) { return CDQ_SLOTS + 32 * i; }

class LoadQueueFigures : public RfFixture {
 protected:
  // The calls made, in order, by address and a0, each from the 24-byte frame.
  static void expect_calls(const std::vector<std::pair<u32, u32>> &want) {
    ASSERT_EQ(rf_calls.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
      EXPECT_EQ(rf_calls[i].addr, want[i].first) << i;
      EXPECT_EQ(rf_calls[i].a[0], want[i].second) << i;
      EXPECT_EQ(rf_calls[i].sp, RF_SP - 24) << i;
    }
  }
};

// A read still loading is restarted once more than 180 vertical blanks have
// gone by without a sector, and only while a sector is expected.
TEST_F(LoadQueueFigures, StallRestartAfter181Blanks) {
  struct Case {
    u32 expect, time, now;
    bool restart;
  } cases[] = {{5, 1000, 1180, false}, {5, 1000, 1181, true},  {5, 1000, 5000, true},
               {0, 1000, 5000, false}, {5, 0xFFFFFF50u, 4, false}, {5, 0xFFFFFF50u, 5, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.now - c.time) + " blanks, expect " + std::to_string(c.expect));
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    rf_wr32(CDQ_READ, 7);
    rf_wr32(cdq_slot(7) + 12, 0x103);
    rf_wr32(cdq_slot(12) + 12, 1);
    rf_wr32(CDQ_EXPECT, c.expect);
    rf_wr32(CDQ_TIME, c.time);
    rf_mock(VSYNC, {c.now});
    rf_mock(START_READ);
    rf_trace_begin();
    EXPECT_EQ(rf_call("cdq_update"), 2u) << "the busy slots";
    rf_trace_end();
    std::vector<std::pair<u32, u32>> want;  // address, a0
    if (c.expect) want.push_back({VSYNC, 0xFFFFFFFFu});
    if (c.restart) want.push_back({START_READ, 7});
    expect_calls(want);
    EXPECT_EQ(bytes_written(), std::vector<ByteW>{}) << "a stalled read changes no slot";
  }
}

// A queued file without a buffer takes it from the top of the heap when any
// of the upload and free bits (0x106) is set, else from the bottom.
TEST_F(LoadQueueFigures, HeapEndByFlags) {
  struct Case {
    u32 read, flags, block, notify;
    bool high;
  } cases[] = {{0, 0x001, 0x80120000u, 0x80100000u, false}, {0, 0x003, 0x80120000u, 0x80100000u, true},
               {0, 0x005, 0x80120000u, 0, true},           {0, 0x101, 0x80120000u, 0x80100000u, true},
               {0, 0x0F9, 0x80120000u, 0x80100000u, false}, {0, 0xFEF9, 0x80120000u, 0, false},
               {19, 0x107, 0x80120000u, 0x80100000u, true}, {0, 0x003, 0, 0x80100000u, true},
               {0, 0x001, 0, 0, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags) + " read " + std::to_string(c.read));
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    const u32 n = (c.read + 1) % 20, s = cdq_slot(n);
    rf_wr32(CDQ_READ, c.read);
    rf_wr32(s + 12, c.flags);
    rf_wr32(s + 16, 5);
    rf_wr32(s + 8, c.notify);
    rf_wr32(cdq_slot(9) + 12, 0x80000000u);
    rf_wr32(CD_FILES + 8 * 5 + 4, 2049);
    rf_mock(HEAP_ALLOC, {c.block});
    rf_mock(HEAP_HIGH, {c.block});
    rf_mock(START_READ);
    rf_trace_begin();
    const u32 v0 = rf_call("cdq_update");
    rf_trace_end();
    EXPECT_EQ(v0, c.block ? 2u : (u32)-2);
    Bytes b;
    b.w32(CDQ_READ, n);
    b.w32(s + 0, c.block);
    b.w32(s + 4, c.block);
    if (c.block && c.notify) b.w32(c.notify, c.block);
    EXPECT_EQ(bytes_written(), b.v);
    std::vector<std::pair<u32, u32>> want = {{c.high ? HEAP_HIGH : HEAP_ALLOC, 2049}};
    if (c.block) want.push_back({START_READ, n});
    expect_calls(want);
  }
}

// A loaded slot is uploaded by its flags (TIM before Image2, the buffer freed
// on bit 8, the flags then cleared), and the next slot starts reading with
// the buffer it was given; an empty next slot ends the call with 0.
TEST_F(LoadQueueFigures, PostProcessingByFlagsThenTheNextRead) {
  constexpr u32 TIM = 0x8001ED48u, IMG = 0x8001EFB0u, SYNC = 0x800298B8u, FREE = 0x8001F448u;
  constexpr u32 DEST = 0x80120000u, NEXT_DEST = 0x80128000u, NOTIFY = 0x80100000u;
  struct Case {
    u32 flags;
    u32 upload;  // 0 = none
    bool frees, next_queued;
  } cases[] = {{0x002, TIM, false, false}, {0x004, IMG, false, false}, {0x104, IMG, true, false},
               {0x102, TIM, true, false},  {0x006, TIM, false, true},  {0x100, 0, false, true},
               {0x000, 0, false, true},    {0x0F8, 0, false, false},   {0x10C, IMG, true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags) + (c.next_queued ? ", next queued" : ""));
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    const u32 r = 19, s = cdq_slot(r), n = cdq_slot(0);
    rf_wr32(CDQ_READ, r);
    rf_wr32(s + 4, DEST);
    rf_wr32(s + 12, c.flags);
    rf_wr32(cdq_slot(9) + 12, 0x80000000u);
    rf_wr32(cdq_slot(20) + 12, 0xFFFFFFFFu);  // the word after the queue is not a slot
    if (c.next_queued) {
      rf_wr32(n + 4, NEXT_DEST);
      rf_wr32(n + 8, NOTIFY);
      rf_wr32(n + 12, 0x107);
    }
    for (u32 a : {TIM, IMG, SYNC, FREE, START_READ, HEAP_ALLOC, HEAP_HIGH, VSYNC}) rf_mock(a);
    rf_trace_begin();
    const u32 v0 = rf_call("cdq_update");
    rf_trace_end();
    const bool kept = c.upload == 0 && c.flags != 0;
    EXPECT_EQ(v0, c.next_queued ? 2u + kept : 0u) << "the busy slots, or 0 with nothing next";
    Bytes b;
    std::vector<std::pair<u32, u32>> want;  // address, a0
    if (c.upload) {
      want.push_back({c.upload, DEST});
      want.push_back({SYNC, 0});
      if (c.frees) want.push_back({FREE, DEST});
      b.w32(s + 12, 0);
    }
    if (c.next_queued) {
      b.w32(CDQ_READ, 0);
      b.w32(NOTIFY, NEXT_DEST);
      want.push_back({START_READ, 0});
    }
    EXPECT_EQ(bytes_written(), b.v);
    expect_calls(want);
  }
}

// The data callback by interrupt state (its low byte): an error reads the
// whole file again, any other state but 1 only counts; a sector in order
// takes at most 2048 bytes, in whole words, and the last one ends the file;
// one out of order asks the drive again from the sector expected.
TEST_F(LoadQueueFigures, ReadyCallbackByStateAndBytesLeft) {
  constexpr u32 N_INTR = 0x80045690u, N_ERROR = 0x80045694u, READY = 0x80040B64u, GET = 0x80040F44u;
  constexpr u32 POS2INT = 0x800410ACu, INT2POS = 0x80040FA8u, CONTROL = 0x80040B7Cu, PTR = 0x80130000u;
  constexpr u32 N_RESYNC = 0x80045698u;
  constexpr u32 FRAME = RF_SP - 2088;
  struct Case {
    u32 state, left, header = 700;  // the sector the header names
  } cases[] = {{5, 0}, {0x305, 0}, {2, 0}, {4, 0}, {6, 0}, {0xFF, 0}, {0, 0}, {0x100, 0}, {0x101, 2048}, {1, 5},
               {1, 4}, {1, 2049}, {1, 2052}, {1, 0x80000000u}, {1, 100, 701}, {1, 100, 699}};
  for (const Case &c : cases) {
    SCOPED_TRACE("state " + std::to_string(c.state) + " left " + std::to_string(c.left));
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    const u32 s = cdq_slot(6);
    rf_wr32(CDQ_READ, 6);
    rf_wr32(N_INTR, 40);
    rf_wr32(N_ERROR, 3);
    rf_wr32(N_RESYNC, 9);
    rf_wr32(s + 0, PTR);
    rf_wr32(s + 12, 0x30107);
    rf_wr32(s + 24, 700);
    rf_wr32(s + 28, c.left);
    rf_wr32(CDQ_EXPECT, 700);
    for (u32 a : {READY, GET, CONTROL, START_READ, INT2POS}) rf_mock(a);
    rf_mock(POS2INT, {c.header});
    rf_mock(VSYNC, {4321});
    rf_args({c.state, 0x80054FD8});
    rf_trace_begin();
    rf_call("cdq_ready_callback");
    rf_trace_end();
    const u32 st = c.state & 0xFF;
    Bytes b;
    b.w32(N_INTR, 41);
    std::vector<std::vector<u32>> want = {{READY, 0}};  // address, then each argument
    if (st == 5) {
      b.w32(N_ERROR, 4);
      want.push_back({START_READ, 6});
    } else if (st == 1 && c.header != 700) {
      want.push_back({GET, FRAME + 24, 3});
      want.push_back({POS2INT, FRAME + 24});
      want.push_back({INT2POS, 700, FRAME + 16});
      want.push_back({READY, 0x80014110u});
      want.push_back({CONTROL, 6, FRAME + 16, 0});
      b.w32(N_RESYNC, 10);
    } else if (st == 1) {
      const u32 bytes = c.left <= 2048 ? c.left : 2048, words = (bytes + 3) / 4, left = c.left - bytes;
      want.push_back({GET, FRAME + 24, 3});
      want.push_back({POS2INT, FRAME + 24});
      want.push_back({GET, PTR, words});
      b.w32(s + 0, PTR + 4 * words);
      b.w32(s + 28, left);
      if ((s32)left > 0) {
        want.push_back({READY, 0x80014110u});
        want.push_back({VSYNC, 0xFFFFFFFFu});
        b.w32(s + 24, 701);
        b.w32(CDQ_EXPECT, 701);
        b.w32(CDQ_TIME, 4321);
      } else {
        b.w32(s + 12, 0x0106);
        want.push_back({CONTROL, 9, 0, 0});
        b.w32(CDQ_EXPECT, 0);
      }
    }
    EXPECT_EQ(bytes_written(), b.v);
    ASSERT_EQ(rf_calls.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
      EXPECT_EQ(rf_calls[i].addr, want[i][0]) << i;
      for (size_t k = 1; k < want[i].size(); k++) EXPECT_EQ(rf_calls[i].a[k - 1], want[i][k]) << i << " a" << k - 1;
      EXPECT_EQ(rf_calls[i].sp, FRAME) << i;
    }
  }
}

}  // namespace

// ---- The heap's mended resize under the verifier ----------------------------

namespace {

// A few R3000 encodings for a stand-in of the guest routine.
enum : u32 { r0 = 0, at = 1, v0 = 2, a0 = 4, a1 = 5, t0 = 8, t1, t2, t3, t4, t5, t6, t7, t8 = 24, t9, ra = 31 };
u32 op_i(u32 op, u32 rs, u32 rt, u32 imm) { return op << 26 | rs << 21 | rt << 16 | (imm & 0xFFFF); }
u32 op_r(u32 fn, u32 rs, u32 rt, u32 rd) { return rs << 21 | rt << 16 | rd << 11 | fn; }
u32 lw(u32 rt, s32 off, u32 base) { return op_i(0x23, base, rt, (u32)off); }
u32 sw(u32 rt, s32 off, u32 base) { return op_i(0x2B, base, rt, (u32)off); }
u32 addiu(u32 rt, u32 rs, s32 imm) { return op_i(0x09, rs, rt, (u32)imm); }
u32 addu(u32 rd, u32 rs, u32 rt) { return op_r(0x21, rs, rt, rd); }
u32 subu(u32 rd, u32 rs, u32 rt) { return op_r(0x23, rs, rt, rd); }
u32 and_(u32 rd, u32 rs, u32 rt) { return op_r(0x24, rs, rt, rd); }
u32 sltu(u32 rd, u32 rs, u32 rt) { return op_r(0x2B, rs, rt, rd); }
u32 jr(u32 rs) { return op_r(0x08, rs, 0, 0); }
u32 lui(u32 rt, u32 imm) { return op_i(0x0F, 0, rt, imm); }
u32 beq(u32 rs, u32 rt, int at_, int to) { return op_i(0x04, rs, rt, (u32)(to - at_ - 1)); }
u32 bne(u32 rs, u32 rt, int at_, int to) { return op_i(0x05, rs, rt, (u32)(to - at_ - 1)); }

// The resize exactly as the game's routine does it: growing into a free
// next block splits with no minimum rest and leaves the block after it and
// heap_last as they were; shrinking splits unconditionally and leaves an
// allocated next block's prev.
std::vector<u32> guest_resize() {
  enum { STEP5 = 40, RETA = 58, RET0 = 60 };
  std::vector<u32> c = {
      addiu(t0, a0, -16), lw(t1, 12, t0), 0, beq(t1, r0, 3, RET0), 0,
      lw(t2, 8, t0), 0, beq(a1, t2, 7, RETA), 0,
      addiu(t3, a1, 15), addiu(at, r0, -16), and_(t3, t3, at),
      lw(t4, 4, t0), 0, beq(t4, r0, 14, STEP5), 0,
      lw(t5, 12, t4), addiu(at, r0, 1), beq(t5, at, 18, STEP5), 0,
      // Growing (20).
      lw(t6, 8, t4), 0, addu(t6, t6, t2), addiu(t6, t6, 16), sltu(at, t6, t3), bne(at, r0, 25, RET0), 0,
      addu(t7, a0, t3), sw(t0, 0, t7), lw(t8, 4, t4), 0, sw(t8, 4, t7), sw(r0, 12, t7),
      subu(t9, t6, t3), addiu(t9, t9, -16), sw(t9, 8, t7), sw(t7, 4, t0), sw(t3, 8, t0),
      jr(ra), addu(v0, a0, r0),
      // Shrinking (40).
      sltu(at, t2, a1), bne(at, r0, 41, RET0), 0,
      addu(t7, a0, t3), sw(t0, 0, t7), lw(t8, 4, t0), 0, sw(t8, 4, t7), sw(r0, 12, t7),
      subu(t9, t2, t3), addiu(t9, t9, -16), sw(t9, 8, t7), sw(t7, 4, t0), sw(t3, 8, t0),
      bne(t8, r0, 54, RETA), 0, lui(at, 0x8006), sw(t7, (s32)(s16)0xAE5C, at),
      // 58, 60.
      jr(ra), addu(v0, a0, r0), jr(ra), addu(v0, r0, r0)};
  return c;
}

constexpr u32 GUEST = 0x80030000u, HEAP_LAST = 0x8005AE5Cu, HB = 0x80120000u;

class HeapResizeVerified : public RfFixture {
 protected:
  void TearDown() override {
    game_verify = 0;
    RfFixture::TearDown();
  }
};

// Blocks b (allocated, 64 bytes), n (used flag given) and x (allocated, the
// last) tiling from HB.
void heap3(u32 n_size, u32 n_used) {
  const u32 b = HB, n = HB + 16 + 64, x = n + 16 + n_size;
  const u32 h[3][4] = {{0, n, 64, 1}, {b, x, n_size, n_used}, {n, 0, 32, 1}};
  const u32 at_[3] = {b, n, x};
  for (u32 k = 0; k < 3; k++)
    for (u32 i = 0; i < 4; i++) rf_wr32(at_[k] + 4 * i, h[k][i]);
  rf_wr32(HEAP_LAST, x);
}

// The departing paths keep the mended heap, count as intended differences
// and say so; a path that agrees with the game's routine is verified as
// usual.
TEST_F(HeapResizeVerified, DepartingPathsKeepTheSoundHeap) {
  const GameEntry *live = rf_entry("heap_resize");
  ASSERT_NE(live, nullptr);
  struct Case {
    const char *what;
    u32 n_size, n_used, want;
    bool departs;
    std::vector<std::pair<u32, u32>> sound;  // words of the mended heap
  } cases[] = {
      {"grow into a free block, split", 128, 0, 100, true,
       {{HB + 4, HB + 16 + 112}, {HB + 8, 112}, {HB + 16 + 112 + 8, 80}, {HB + 80 + 16 + 128, HB + 16 + 112}}},
      {"grow into a free block, rest under a header", 128, 0, 200, true,
       {{HB + 4, HB + 80 + 16 + 128}, {HB + 8, 208}, {HB + 80 + 16 + 128, HB}}},
      {"shrink before an allocated block", 128, 1, 20, true,
       {{HB + 4, HB + 48}, {HB + 8, 32}, {HB + 48 + 8, 16}, {HB + 80, HB + 48}}},
      {"shrink, rest under a header", 128, 1, 50, true, {{HB + 4, HB + 80}, {HB + 8, 64}, {HB + 80, HB}}},
      {"the stored size", 128, 1, 64, false, {{HB + 8, 64}}},
      {"a grow that does not fit", 16, 0, 200, false, {{HB + 8, 64}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rf_reset_machine();
    const std::vector<u32> code = guest_resize();
    for (size_t i = 0; i < code.size(); i++) rf_wr32(GUEST + 4 * (u32)i, code[i]);
    static GameEntry t[2];
    t[0] = GameEntry{GUEST, (u32)code.size(), crc32(zel_mach->ram + (GUEST & 0x1FFFFF), 4 * code.size()), 0, live->fn,
                     "heap_resize", 4, 51};
    t[1] = GameEntry{};
    static const GameEntry *const tables[] = {t, nullptr};
    game_use_tables(tables);
    game_verify = 1;
    game_verify_only = nullptr;
    heap3(c.n_size, c.n_used);
    zel_mach->cpu.r[4] = HB + 16;
    zel_mach->cpu.r[5] = c.want;
    zel_mach->cpu.r[31] = RF_RET;
    zel_mach->cpu.pc = GUEST;
    zel_mach->cpu.next_pc = GUEST + 4;
    testing::internal::CaptureStderr();
    ASSERT_EQ(game_try(GUEST), 1);
    game_report();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(zel_mach->cpu.pc, RF_RET);
    EXPECT_EQ(zel_mach->cpu.r[29], RF_SP);
    ASSERT_EQ(game_ngs, 1);
    EXPECT_EQ(game_gs[0].departs, c.departs ? 1u : 0u);
    EXPECT_EQ(game_gs[0].ok, c.departs ? 0u : 1u);
    EXPECT_EQ(game_gs[0].mism, 0u) << err;
    for (const auto &w : c.sound) EXPECT_EQ(rf_rd32(w.first), w.second) << std::hex << w.first;
    EXPECT_EQ(err.find("écart voulu") != std::string::npos, c.departs) << err;
    EXPECT_EQ(err.find("1 écart(s) voulu(s)") != std::string::npos, c.departs) << err;
    game_use_tables(nullptr);
  }
}

}  // namespace

// ---- One-console race files --------------------------------------------------

namespace {

class RaceFilesByMode : public RfFixture {};

// Every file of each mode and rider, with its notify word and flags, from
// the routine's 80-byte frame: the mode's extra files, the jump-file pair a
// rider of 6 skips in mode 8, the model file of riders 4 to 6, and the
// alternative models of riders 2 and 3.
TEST_F(RaceFilesByMode, EveryFileOfEachModeAndRider) {
  constexpr u32 JOB = 0x80140000u, SEL = 0x80057408u, ADD = 0x80013BD0u, RAND = 0x80044D30u;
  struct Case {
    u32 mode;
    s16 rider, f, h;
    u16 alt;
    s32 r;
    s16 course;
  } cases[] = {
      {5, 0, 1, 2, 0, 7, 3},   {6, 1, 0, 1, 0, 5, 0},   {7, 2, 2, 0, 0, -7, 9},  {8, 5, 1, 1, 0, 8, 2},
      {8, 6, 0, 0, 0, 2, 2},   {8, 4, 1, 1, 1, 3, 1},   {2, 3, 2, 1, 1, 6, 4},   {7, 2, 1, 2, 1, 1, 4},
      {0x80000000u, 3, 1, 0, 0, 0, -1},
      // The alternative models leave riders 0 and 1 theirs.
      {6, 1, 2, 1, 1, 5, 0},   {5, 0, 1, 1, 1, 2, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " rider " + std::to_string(c.rider));
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    for (u32 i = 0; i < 7; i++) {
      rf_wr32(0x80011158 + 4 * i, 100 + 10 * i);
      rf_wr16(0x80010AB4 + 2 * i, (u16)(i % 3));
    }
    rf_wr16(SEL + 0, (u16)c.rider);
    rf_wr16(SEL + 4, (u16)c.f);
    rf_wr16(SEL + 6, (u16)c.h);
    rf_wr32(SEL + 24, c.mode);
    rf_wr16(0x8005742A, c.alt);
    rf_mock(ADD);
    rf_mock(RAND, {(u32)c.r});
    rf_wr32(0x80011158 + 28, 0xBAD0BAD0);  // the word after the seven files
    rf_wr32(RF_SP - 80 + 44, 0x5A5A5A5A);
    rf_args({JOB, SEL, (u32)(s32)c.course});
    rf_call("race_queue_files");
    EXPECT_EQ(rf_rd32(RF_SP - 80 + 44), 0x5A5A5A5Au) << "seven words copied, no more";
    struct W {
      u32 file, notify, flags;
    };
    std::vector<W> w = {{(u32)(c.course + 257), 0, 0x104}};
    switch (c.mode) {
      case 5: w.push_back({296, 0, 0x104}), w.push_back({295, 0, 0x104}); break;
      case 6: w.push_back({298, 0, 0x104}); break;
      case 7: w.push_back({299, 0, 0x104}); break;
      case 8: w.push_back({300, 0, 0x104}); break;
      default: w.push_back({297, 0, 0x104}); break;
    }
    w.push_back({(u32)(c.course + 239), JOB + 12, 1});
    w.push_back({100u + 10 * (u32)c.rider, JOB + 16, 1});
    const u32 a = (u32)(c.r % 4 + 4 * (c.rider % 3) + 229);
    if (c.mode == 6 || (c.mode == 8 && c.rider < 6)) w.push_back({a, JOB + 20, 1});
    else if (c.mode == 8) w.push_back({237, JOB + 24, 1});
    else w.push_back({a, JOB + 20, 1}), w.push_back({237, JOB + 24, 1});
    u32 model = c.rider == 4 ? 216 : c.rider == 5 ? 218 : c.rider == 6 ? 220 : (u32)(9 * c.rider + 3 * c.f + c.h + 180);
    if (c.alt && c.rider == 3) model = (u32)(c.f + 225);
    if (c.alt && c.rider == 2) model = (u32)(c.f + 222);
    w.push_back({model, JOB + 32, 1});
    w.push_back({228, JOB + 28, 1});
    ASSERT_EQ(rf_calls.size(), w.size() + 1);
    EXPECT_EQ(rf_calls[0].addr, RAND);
    EXPECT_EQ(rf_calls[0].sp, RF_SP - 80);
    for (size_t i = 0; i < w.size(); i++) {
      SCOPED_TRACE(i);
      const RfCall &k = rf_calls[i + 1];
      EXPECT_EQ(k.addr, ADD);
      EXPECT_EQ(k.a[0], w[i].file);
      EXPECT_EQ(k.a[1], 0u);
      EXPECT_EQ(k.a[2], w[i].notify);
      EXPECT_EQ(k.a[3], w[i].flags);
      EXPECT_EQ(k.sp, RF_SP - 80) << "from the 80-byte frame";
    }
    for (u32 i = 0; i < 7; i++) EXPECT_EQ(rf_rd32(RF_SP - 80 + 16 + 4 * i), 100 + 10 * i) << "the frame's file table";
  }
}

}  // namespace
