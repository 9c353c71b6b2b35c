// The game's image uploaders and load jobs: a TIM and an Image2 block of
// ours reach our emulated GPU's VRAM through a LoadImage that feeds GP0, and
// the load jobs queue their files in order.
#include <array>

#include "graphics/gpu.h"
#include "rf_harness.h"

namespace {

constexpr u32 LOAD_IMAGE = 0x80029B7C, CDQ_ADD = 0x80013BD0;
constexpr u32 IMG = 0x80090000;

// LoadImage as the GPU sees it: the CPU-to-VRAM command, the rectangle and
// the pixels, two to a word.
void gp0_load(RfMock &m) {
  u32 r = m.calls.back().a[0], px = m.calls.back().a[1];
  u32 x = rf_rd16(r), y = rf_rd16(r + 2), w = rf_rd16(r + 4), h = rf_rd16(r + 6);
  mem_write32(0x1F801810, 0xA0000000u);
  mem_write32(0x1F801810, (y << 16) | x);
  mem_write32(0x1F801810, (h << 16) | w);
  for (u32 i = 0; i < (w * h + 1) / 2; i++) mem_write32(0x1F801810, rf_rd32(px + 4 * i));
}

u16 vram(int x, int y) { return gpu_vram[(size_t)y * VRAM_W + (size_t)x]; }

void put16(u32 a, std::initializer_list<u16> v) {
  for (u16 h : v) {
    rf_wr16(a, h);
    a += 2;
  }
}

// A 4-bit TIM: 16 colours at (cx, cy), 4 x 2 halfwords of pixels at (px, py).
void make_tim(bool clut) {
  rf_wr32(IMG, 0x10);
  rf_wr32(IMG + 4, clut ? 8 : 0);
  u32 a = IMG + 8;
  if (clut) {
    rf_wr32(a, 12 + 32);
    put16(a + 4, {320, 480, 16, 1});
    for (u32 i = 0; i < 16; i++) rf_wr16(a + 12 + 2 * i, (u16)(0x1000 + i));
    a += 12 + 32;
  }
  rf_wr32(a, 12 + 16);
  put16(a + 4, {512, 256, 4, 2});
  for (u32 i = 0; i < 8; i++) rf_wr16(a + 12 + 2 * i, (u16)(0x2000 + i));
}

using Image = RfFixture;

TEST_F(Image, TimReachesVram) {
  rf_mock(LOAD_IMAGE, {}, gp0_load);
  make_tim(true);
  rf_args({IMG});
  EXPECT_EQ(rf_call("tim_upload"), 3u);
  for (int i = 0; i < 16; i++) EXPECT_EQ(vram(320 + i, 480), 0x1000 + i) << i;
  for (int i = 0; i < 8; i++) EXPECT_EQ(vram(512 + i % 4, 256 + i / 4), 0x2000 + i) << i;

  // Placed elsewhere: the colours at (0, 500), the pixels at x 600 with the
  // TIM's own y (a negative override keeps it).
  rf_args({IMG, 0, 500, 600, 0xFFFFFFFF});
  EXPECT_EQ(rf_call("tim_load"), 3u);
  EXPECT_EQ(vram(5, 500), 0x1005);
  EXPECT_EQ(vram(601, 257), 0x2005);

  // No colour table; then an empty pixel block.
  make_tim(false);
  rf_args({IMG});
  EXPECT_EQ(rf_call("tim_upload"), 1u);
  rf_wr16(IMG + 8 + 8, 0);
  rf_args({IMG});
  EXPECT_EQ(rf_call("tim_upload"), 0u);
}

// The placing uploader takes each override alone where it is >= 0 (0
// included); the other leaves the TIM's positions whatever a1..a3 hold. A
// pixel block empty by one side only, or by two negative sides, is not sent.
TEST_F(Image, TimOverridesAndEmptyPixelSides) {
  struct Case {
    const char *what, *name;
    u32 cx, cy, px, py;
    s16 pw, ph;
    u32 v0;
    std::vector<std::vector<u16>> rects;
  } cases[] = {
      {"every override", "tim_load", 1, 2, 3, 4, 4, 2, 3, {{1, 2, 16, 1}, {3, 4, 4, 2}}},
      {"overrides of 0", "tim_load", 0, 0, 0, 0, 4, 2, 3, {{0, 0, 16, 1}, {0, 0, 4, 2}}},
      {"pixel y 0 alone", "tim_load", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0, 4, 2, 3,
       {{320, 480, 16, 1}, {512, 0, 4, 2}}},
      {"colour y alone", "tim_load", 0xFFFFFFFF, 7, 0xFFFFFFFF, 0xFFFFFFFF, 4, 2, 3,
       {{320, 7, 16, 1}, {512, 256, 4, 2}}},
      {"not placed", "tim_upload", 1, 2, 3, 4, 4, 2, 3, {{320, 480, 16, 1}, {512, 256, 4, 2}}},
      {"pixel height 0", "tim_load", 1, 2, 3, 4, 4, 0, 2, {{1, 2, 16, 1}}},
      {"pixel width 0", "tim_load", 1, 2, 3, 4, 0, 2, 2, {{1, 2, 16, 1}}},
      {"negative pixel sides", "tim_load", 1, 2, 3, 4, -4, -2, 2, {{1, 2, 16, 1}}},
  };
  std::vector<std::vector<u16>> rects;
  rf_mock(LOAD_IMAGE, {}, [&](RfMock &m) {
    u32 r = m.calls.back().a[0];
    rects.push_back({rf_rd16(r), rf_rd16(r + 2), rf_rd16(r + 4), rf_rd16(r + 6)});
  });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    rects.clear();
    make_tim(true);
    put16(IMG + 52 + 8, {(u16)c.pw, (u16)c.ph});
    rf_args({IMG, c.cx, c.cy, c.px, c.py});
    EXPECT_EQ(rf_call(c.name), c.v0);
    EXPECT_EQ(rects, c.rects);
    const RfMock &m = rf_mock_at(LOAD_IMAGE);
    EXPECT_EQ(m.calls[0].a[1], IMG + 20);
    if (m.calls.size() > 1) {
      EXPECT_EQ(m.calls[1].a[1], IMG + 64) << "the pixels after the 16 colours";
    }
    rf_mock_at(LOAD_IMAGE).calls.clear();
  }
}

TEST_F(Image, Image2ReachesVram) {
  rf_mock(LOAD_IMAGE, {}, gp0_load);
  put16(IMG + 4, {768, 300, 4, 1, 640, 100, 2, 2});
  for (u32 i = 0; i < 8; i++) rf_wr16(IMG + 20 + 2 * i, (u16)(0x3000 + i));
  rf_args({IMG});
  EXPECT_EQ(rf_call("image_load"), 3u);
  EXPECT_EQ(vram(771, 300), 0x3003);
  EXPECT_EQ(vram(641, 101), 0x3007);
  rf_args({IMG, 0xFFFFFFFF, 301, 700, 0xFFFFFFFF});
  EXPECT_EQ(rf_call("UploadImage"), 3u);
  EXPECT_EQ(vram(769, 301), 0x3001);
  EXPECT_EQ(vram(700, 101), 0x3006);
  // An override of 0 is taken (the test is >= 0), each coordinate alone.
  rf_args({IMG, 0, 0, 0, 0});
  EXPECT_EQ(rf_call("UploadImage"), 3u);
  EXPECT_EQ(vram(3, 0), 0x3003);
  EXPECT_EQ(vram(1, 1), 0x3007);
  put16(IMG + 8, {0});
  put16(IMG + 18, {0});
  rf_args({IMG});
  EXPECT_EQ(rf_call("image_load"), 0xFFFFFFFFu) << "both rectangles empty";
  EXPECT_EQ(rf_mock_at(LOAD_IMAGE).calls.size(), 6u);
}

// LoadImage reads its rectangle from guest memory: each uploader hands it
// from sp+16 of its own frame (Image2's second one from sp+24).
TEST_F(Image, UploadersPassTheRectangleFromTheirOwnFrame) {
  struct Case {
    const char *name;
    bool tim;
    u32 frame;
    u32 second;
  } cases[] = {
      {"tim_upload", true, 40, 16},
      {"tim_load", true, 48, 16},
      {"image_load", false, 48, 24},
      {"UploadImage", false, 48, 24},
  };
  // The frame is poisoned before each call, so every rectangle byte the
  // uploader does not copy shows.
  std::vector<std::vector<u32>> rects;
  std::vector<u32> past;  // the two frame words after each rectangle
  RfMock &load = rf_mock(LOAD_IMAGE, {}, [&rects, &past](RfMock &m) {
    const u32 r = m.calls.back().a[0];
    rects.push_back({rf_rd16(r), rf_rd16(r + 2), rf_rd16(r + 4), rf_rd16(r + 6)});
    past.push_back(rf_rd32(r + 8));
    past.push_back(rf_rd32(r + 12));
    gp0_load(m);
  });
  for (const Case &c : cases) {
    load.calls.clear();
    rects.clear();
    past.clear();
    if (c.tim) {
      make_tim(true);
    } else {
      put16(IMG + 4, {768, 300, 4, 1, 640, 100, 2, 2});
    }
    for (u32 a = RF_SP - 64; a < RF_SP; a += 4) rf_wr32(a, 0xA5A5A5A5);
    rf_args({IMG, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    EXPECT_EQ(rf_call(c.name), 3u) << c.name;
    ASSERT_EQ(load.calls.size(), 2u) << c.name;
    for (int k = 0; k < 2; k++) {
      EXPECT_EQ(load.calls[k].sp, RF_SP - c.frame) << c.name << " " << k;
      EXPECT_EQ(load.calls[k].a[0], RF_SP - c.frame + (k ? c.second : 16)) << c.name << " " << k;
    }
    const std::vector<std::vector<u32>> want =
        c.tim ? std::vector<std::vector<u32>>{{320, 480, 16, 1}, {512, 256, 4, 2}}
              : std::vector<std::vector<u32>>{{768, 300, 4, 1}, {640, 100, 2, 2}};
    EXPECT_EQ(rects, want) << c.name;
    // A TIM's rectangle is its four halfwords: the frame past them is left.
    if (c.tim) {
      EXPECT_EQ(past, std::vector<u32>(4, 0xA5A5A5A5u)) << c.name;
    }
  }
}

// The 16 header bytes go to sp+16 and nothing past them; each rectangle is
// sent only when both its sizes are positive, the pixels' data after the
// colours' only when the colours were sent, and the result says which.
TEST_F(Image, Image2SendsEachRectangleOnItsOwnSizes) {
  struct Case {
    s16 cw, ch, pw, ph;
    u32 result;
    std::vector<std::array<u32, 2>> loads;  // rectangle, data
  } cases[] = {
      {4, 1, 2, 2, 3, {{16, IMG + 20}, {24, IMG + 28}}},
      {4, 0, 2, 2, 1, {{24, IMG + 20}}},
      {0, 1, 2, 2, 1, {{24, IMG + 20}}},
      {-4, -1, 2, 2, 1, {{24, IMG + 20}}},
      {4, 1, 2, 0, 2, {{16, IMG + 20}}},
      {4, 1, 0, 2, 2, {{16, IMG + 20}}},
      {1, 1, 1, -1, 2, {{16, IMG + 20}}},
      {0, 0, 0, 0, 0xFFFFFFFFu, {}},
  };
  RfMock &load = rf_mock(LOAD_IMAGE);
  std::vector<u8> header;
  load.action = [&header](RfMock &m) {
    if (m.calls.size() > 1) return;
    for (u32 i = 16; i < 48; i++) header.push_back(rf_rd8(m.calls[0].sp + i));
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.cw << "x" << c.ch << " " << c.pw << "x" << c.ph);
    load.calls.clear();
    header.clear();
    put16(IMG + 4, {768, 300, (u16)c.cw, (u16)c.ch, 640, 100, (u16)c.pw, (u16)c.ph});
    for (u32 a = RF_SP - 48; a < RF_SP; a += 4) rf_wr32(a, 0xA5A5A5A5);
    rf_args({IMG});
    EXPECT_EQ(rf_call("image_load"), c.result);
    ASSERT_EQ(load.calls.size(), c.loads.size());
    for (size_t k = 0; k < c.loads.size(); k++)
      EXPECT_EQ((std::array<u32, 3>{load.calls[k].a[0], load.calls[k].a[1], load.calls[k].sp}),
                (std::array<u32, 3>{RF_SP - 48 + c.loads[k][0], c.loads[k][1], RF_SP - 48}))
          << k;
    if (c.loads.empty()) continue;
    for (u32 i = 0; i < 32; i++)
      EXPECT_EQ(header[i], i < 16 ? rf_rd8(IMG + 4 + i) : 0xA5u) << "frame byte " << 16 + i;
  }
}

TEST_F(Image, LoadJobsQueueTheirFiles) {
  const u32 JOB = 0x80095000;
  RfMock &add = rf_mock(CDQ_ADD);
  for (u32 k = 0; k < 16; k++) rf_wr32(JOB + 4 * k, 0xEEEEEEEE);
  rf_args({JOB, 1});
  EXPECT_EQ(rf_call("loadjob_reset"), 3u);
  EXPECT_EQ(rf_rd32(JOB + 8), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd32(JOB + 60), 0u);

  rf_args({JOB, 0xFFFF});
  EXPECT_EQ(rf_call("loadjob_menu"), 6u);
  std::vector<std::vector<u32>> want = {{91, 0, 0, 0x104}, {92, 0, JOB + 8, 1}, {19, 0, JOB + 12, 1},
                                        {20, 0, JOB + 16, 1}, {23, 0, JOB + 24, 1}, {24, 0, JOB + 28, 1}};
  ASSERT_EQ(add.calls.size(), want.size());
  for (size_t i = 0; i < want.size(); i++)
    EXPECT_EQ((std::vector<u32>{add.calls[i].a[0], add.calls[i].a[1], add.calls[i].a[2], add.calls[i].a[3]}), want[i]);
  for (const RfCall &k : add.calls) EXPECT_EQ(k.sp, RF_SP - 32) << "from the 32-byte frame";
  EXPECT_EQ(rf_rd32(JOB + 0), 1u);
  EXPECT_EQ(rf_rd32(JOB + 20), 0xFFFFFFFFu) << "sign-extended";

  struct Case {
    u32 mode, alt;
    u32 second;
    s32 third;  // -1: none
  } cases[] = {{0, 0, 94, 33}, {1, 1, 95, -1}, {3, 0, 94, 96}, {5, 1, 95, 97}, {6, 0, 94, -1}, {8, 0, 94, 99}, {9, 0, 94, -1}};
  rf_wr16(0x80010C58 + 2 * 4, 33);
  for (const Case &c : cases) {
    add.calls.clear();
    rf_wr32(0x80057420, c.mode);
    rf_wr16(0x8005742A, (u16)c.alt);
    rf_wr32(0x80057458, 0x12340004);
    rf_wr16(0x8005741C, 4);
    rf_args({JOB, 7});
    EXPECT_EQ(rf_call("loadjob_event"), 6u);
    ASSERT_GE(add.calls.size(), 2u);
    EXPECT_EQ(add.calls[0].a[0], 93u);
    EXPECT_EQ(add.calls[1].a[0], c.second) << c.mode;
    if (c.third < 0) {
      EXPECT_EQ(add.calls.size(), 2u) << c.mode;
    } else {
      ASSERT_EQ(add.calls.size(), 3u) << c.mode;
      EXPECT_EQ(add.calls[2].a[0], (u32)c.third) << c.mode;
      EXPECT_EQ(add.calls[2].a[2], JOB + 12);
    }
    for (const RfCall &k : add.calls) EXPECT_EQ(k.sp, RF_SP - 56) << "from the 56-byte frame";
    EXPECT_EQ(rf_rd32(JOB + 4), 0x4000u);
    EXPECT_EQ(rf_rd32(JOB + 16), 7u);
  }
}

// Every job word each routine leaves and every queued file with all four
// arguments: the event's second file by both flags, its third by each kind
// (none for 1, 6 and above 8), the index copied only for kind 0.
TEST_F(Image, LoadJobsLeaveEveryWordAndQueueEachKindsFiles) {
  constexpr u32 JOB = 0x80095000, KIND = 0x80057420, INDEX = 0x8005741C, ALT = 0x8005742A, SRC = 0x80057458;
  RfMock &add = rf_mock(CDQ_ADD);
  auto job_words = [] {
    std::vector<u32> w;
    for (u32 k = 0; k < 16; k++) w.push_back(rf_rd32(JOB + 4 * k));
    return w;
  };
  auto poison = [] {
    for (u32 k = 0; k < 17; k++) rf_wr32(JOB + 4 * k, 0xEEEEEEEE);
  };
  for (u32 flag : {0u, 1u, 0x100u}) {
    poison();
    rf_args({JOB, flag});
    EXPECT_EQ(rf_call("loadjob_reset"), 3u);
    std::vector<u32> want(16, 0);
    want[2] = flag ? 0xFFFFFFFFu : 0;
    EXPECT_EQ(job_words(), want) << "loadjob_reset " << flag;
    EXPECT_EQ(rf_rd32(JOB + 64), 0xEEEEEEEEu);
  }
  poison();
  rf_args({JOB, 0x18000});
  rf_call("loadjob_menu");
  std::vector<u32> menu(16, 0);
  menu[0] = 1;
  menu[5] = 0xFFFF8000u;
  EXPECT_EQ(job_words(), menu) << "loadjob_menu: notify words untouched by the mocked queue";
  EXPECT_EQ(rf_rd32(JOB + 64), 0xEEEEEEEEu);

  for (u16 i = 0; i < 10; i++) rf_wr16(0x80010C58 + 2 * i, (u16)(200 + i));
  struct Case {
    u32 kind;
    u16 alt;
    u32 second;
    s32 third;  // -1: none
  } cases[] = {{0, 1, 94, 204}, {1, 1, 95, -1}, {2, 0, 94, 96}, {3, 1, 95, 96}, {4, 0, 94, 96}, {5, 0, 94, 97},
               {6, 1, 95, -1},  {7, 0, 94, 98}, {8, 1, 95, 99},  {9, 0, 94, -1}, {0xFFFFFFFF, 0, 94, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " alt " << c.alt);
    add.calls.clear();
    poison();
    rf_wr32(KIND, c.kind);
    rf_wr16(ALT, c.alt);
    rf_wr32(SRC, 0x12340004);
    rf_wr16(INDEX, 7);
    rf_args({JOB, 0x1FFFE});
    EXPECT_EQ(rf_call("loadjob_event"), 6u);
    EXPECT_EQ(rf_rd16(INDEX), c.kind == 0 ? 4u : 7u);
    std::vector<std::vector<u32>> want = {{93, 0, 0, 0x104}, {c.second, 0, JOB + 8, 1}};
    if (c.third >= 0) want.push_back({(u32)c.third, 0, JOB + 12, 1});
    ASSERT_EQ(add.calls.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
      EXPECT_EQ((std::vector<u32>{add.calls[i].a[0], add.calls[i].a[1], add.calls[i].a[2], add.calls[i].a[3]}),
                want[i])
          << "call " << i;
      EXPECT_EQ(add.calls[i].sp, RF_SP - 56);
    }
    std::vector<u32> words(16, 0);
    words[0] = 2;
    words[1] = 0x4000;
    words[4] = 0xFFFFFFFEu;
    EXPECT_EQ(job_words(), words);
  }
}

TEST_F(Image, ProgramLoadQueuesAndSetsTheHeapUp) {
  const u32 HEAP_INIT = 0x8001F220;
  RfMock &add = rf_mock(CDQ_ADD), &hi = rf_mock(HEAP_INIT);
  rf_wr32(0x80010030, 0x80080000);
  rf_wr32(0x80010078 + 4 * 3, 42);
  rf_wr32(0x800100B0 + 4 * 3, 0x800C0000);
  rf_args({3, 0x4000});
  EXPECT_EQ(rf_call("program_load"), 0x801F1E00u - 0x4000);
  ASSERT_EQ(add.calls.size(), 1u);
  // Every argument: the program's file, the load address, no notify word,
  // flags 1.
  EXPECT_EQ((std::vector<u32>{add.calls[0].a[0], add.calls[0].a[1], add.calls[0].a[2], add.calls[0].a[3]}),
            (std::vector<u32>{42, 0x80080000u, 0, 1}));
  ASSERT_EQ(hi.calls.size(), 1u);
  EXPECT_EQ(hi.calls[0].a[0], 0x800C0000u);
  EXPECT_EQ(hi.calls[0].a[1], 0x801F1E00u - 0x4000);
  EXPECT_EQ(add.calls[0].sp, RF_SP - 144) << "from the 144-byte frame";
  EXPECT_EQ(hi.calls[0].sp, RF_SP - 144);
}

TEST_F(Image, QueueSlotsFillInTurnAndRefuseABusySlot) {
  rf_wr32(0x800583E8 + 8 * 7 + 4, 5000);
  rf_wr32(0x8004569C, 19);
  rf_args({7, 0x80100000, 0x80090000, 0x102});
  EXPECT_EQ(rf_call("cdq_add"), 5000u);
  EXPECT_EQ(rf_rd32(0x8004569C), 0u) << "the slot after 19 is 0";
  EXPECT_EQ(rf_rd32(0x80050628 + 12), 0x103u);
  EXPECT_EQ(rf_rd32(0x80050628 + 20), 5000u);
  EXPECT_EQ(rf_rd32(0x80050628 + 4), 0x80100000u);
  rf_wr32(0x80050628 + 32 + 12, 1);  // slot 1 busy, slot 2 free
  rf_args({7, 0, 0, 0});
  EXPECT_EQ(rf_call("cdq_add"), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd32(0x8004569C), 0u);
}

// The whole slot: dest, notify, flags | 1, file and size written; ptr,
// sector and left as they were; the slots around untouched; a busy slot
// changes nothing. The write index wraps after 19.
TEST_F(Image, QueueSlotTakesEachFieldAndKeepsTheRest) {
  constexpr u32 SLOTS = 0x80050628, WRITE = 0x8004569C, FILES = 0x800583E8;
  struct Case {
    u32 write, slot;
    bool busy;
  } cases[] = {{4, 5, false}, {18, 19, false}, {19, 0, false}, {0xFFFFFFFF, 0, false}, {7, 8, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "write index " << (s32)c.write);
    for (u32 a = SLOTS - 32; a < SLOTS + 21 * 32; a += 4) rf_wr32(a, 0xEEEEEEEE);
    for (u32 k = 0; k < 20; k++) rf_wr32(SLOTS + 32 * k + 12, 0);
    if (c.busy) rf_wr32(SLOTS + 32 * c.slot + 12, 2);
    rf_wr32(FILES + 8 * 9 + 4, 0x12345);
    rf_wr32(WRITE, c.write);
    std::vector<u32> before;
    for (u32 a = SLOTS - 32; a < SLOTS + 21 * 32; a += 4) before.push_back(rf_rd32(a));
    rf_args({9, 0x80100000, 0x80090000, 0x102});
    u32 v0 = rf_call("cdq_add");
    std::vector<u32> want = before;
    if (!c.busy) {
      const u32 at = (SLOTS + 32 * c.slot - (SLOTS - 32)) / 4;
      want[at + 1] = 0x80100000;
      want[at + 2] = 0x80090000;
      want[at + 3] = 0x103;
      want[at + 4] = 9;
      want[at + 5] = 0x12345;
    }
    std::vector<u32> after;
    for (u32 a = SLOTS - 32; a < SLOTS + 21 * 32; a += 4) after.push_back(rf_rd32(a));
    EXPECT_EQ(v0, c.busy ? 0xFFFFFFFFu : 0x12345u);
    EXPECT_EQ(rf_rd32(WRITE), c.busy ? c.write : c.slot);
    EXPECT_EQ(after, want);
  }
}

}  // namespace
