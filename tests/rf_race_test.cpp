// The two orchestrators of the main program: the two-player race's file
// queue and the autosave screen, each as the sequence of guest calls it makes.
#include "rf_harness.h"

namespace {

constexpr u32 CDQ_ADD = 0x80013BD0, RAND = 0x80044D30;

using Race = RfFixture;

TEST_F(Race, TwoPlayerFilesInOrder) {
  const u32 JOB = 0x80090000, SEL = 0x80057408;
  RfMock &add = rf_mock(CDQ_ADD);
  rf_mock(RAND, {7});
  for (u32 i = 0; i < 7; i++) rf_wr32(0x80011158 + 4 * i, 100 + i);
  rf_wr16(0x80010AB4 + 2 * 1, 2);  // rider 1's variant group
  const u16 sel[11] = {1, 0, 2, 0, 0, 5, 0, 1, 1, 0, 4};
  for (u32 i = 0; i < 11; i++) rf_wr16(SEL + 2 * i, sel[i]);
  rf_wr32(SEL + 24, 0);  // mode
  rf_wr32(0x8005AE9C, 0);  // no link
  rf_args({JOB, SEL});
  rf_call("race_queue_files_2p");
  std::vector<std::vector<u32>> want = {
      {261, 0x104, 0},  {297, 0x104, 0},       {243, 1, JOB + 12},   {101, 1, JOB + 16}, {105 + 7, 1, JOB + 20},
      {3 + 8 + 229, 1, JOB + 24}, {237, 1, JOB + 28}, {9 + 6 + 180, 1, JOB + 36}, {0xDB, 1, JOB + 40},
      {228, 1, JOB + 32}};
  ASSERT_EQ(add.calls.size(), want.size());
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(add.calls[i].a[0], want[i][0]) << i;
    EXPECT_EQ(add.calls[i].a[1], 0u) << i;
    EXPECT_EQ(add.calls[i].a[3], want[i][1]) << i;
    EXPECT_EQ(add.calls[i].a[2], want[i][2]) << i;
  }
  EXPECT_EQ(rf_calls[0].addr, RAND) << "the random draw comes first";
  for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 128) << "from the 128-byte frame";

  // Mode 3 on course 9 with rider 3 on the alternative models: its own
  // first file, the mode's rider files and the variant's model.
  add.calls.clear();
  rf_wr16(SEL + 0, 3);
  rf_wr16(SEL + 4, 2);
  rf_wr16(SEL + 20, 9);
  rf_wr32(SEL + 24, 3);
  rf_wr16(0x8005742A, 1);
  for (u32 i = 0; i < 5; i++) rf_wr32(0x80011174 + 4 * i, 50 + i);
  rf_args({JOB, SEL});
  rf_call("race_queue_files_2p");
  ASSERT_EQ(add.calls.size(), 10u);
  EXPECT_EQ(add.calls[0].a[0], 294u);
  EXPECT_EQ(add.calls[2].a[0], 9u + 283);
  EXPECT_EQ(add.calls[3].a[0], 53u);
  EXPECT_EQ(add.calls[5].a[0], 238u);
  EXPECT_EQ(add.calls[7].a[0], 2u + 225) << "rider 3, variant 2";
  for (const RfCall &k : add.calls) EXPECT_EQ(k.sp, RF_SP - 128);
}

// Every file of the queue by mode, course, riders and link side: the mode-3
// first files and rider tables on each side of rider 4, the own model files
// of riders 4 to 6 with each side flag, the variant models of riders 2 and 3
// by the side's rider and record, and the link word on each side of 1.
TEST_F(Race, TwoPlayerFilesByModeRidersAndSide) {
  const u32 JOB = 0x80090000, SEL = 0x80057408;
  RfMock &add = rf_mock(CDQ_ADD);
  rf_mock(RAND, {7});
  for (u32 i = 0; i < 7; i++) rf_wr32(0x80011158 + 4 * i, 100 + i);
  for (u32 i = 0; i < 5; i++) rf_wr32(0x80011174 + 4 * i, 50 + i);
  for (u32 i = 0; i < 7; i++) rf_wr16(0x80010AB4 + 2 * i, (u16)i);
  struct Case {
    u32 mode;
    s16 d, e, g;
    u32 link, job44;
    u16 alt;
    // first file, then the files for job+12, +16, +20, +24, +36, +40
    u32 first, f12, f16, f20, f24, f36, f40;
  } cases[] = {
      {0, 4, 1, 5, 0, 0, 0, 261, 243, 101, 112, 236, 196, 0xDB},
      {3, 0, 5, 6, 2, 0, 1, 293, 283, 105, 113, 238, 0xDB, 0xDC},
      {3, 9, 4, 3, 3, 0, 1, 294, 292, 54, 58, 238, 0xD8, 1 + 225},
      {3, 5, 2, 2, 1, 1, 1, 262, 288, 52, 57, 238, 2 + 222, 1 + 222},
      {1, 0, 3, 2, 4, 2, 1, 257, 239, 103, 109, 244, 214, 203},
      {0, 1, 2, 3, 2, 0, 1, 258, 240, 102, 110, 240, 1 + 225, 2 + 222},
      {2, 8, 0, 6, 0, 0, 1, 265, 247, 100, 113, 232, 187, 0xDD},
      {0, 2, 4, 4, 1, 0, 0, 259, 241, 104, 111, 248, 0xD8, 0xD9},
      {3, 7, 6, 4, 0, 0, 0, 264, 290, 106, 59, 238, 0xDC, 0xD9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " course " << c.d << " riders " << c.e << "," << c.g
                                      << " link " << c.link << " word " << c.job44);
    add.calls.clear();
    const s16 sel[11] = {c.e, 0, 2, 1, 0, c.g, 0, 1, 2, 0, c.d};
    for (u32 i = 0; i < 11; i++) rf_wr16(SEL + 2 * i, (u16)sel[i]);
    rf_wr32(SEL + 24, c.mode);
    rf_wr32(0x8005AE9C, c.link);
    rf_wr32(JOB + 44, c.job44);
    rf_wr16(0x8005742A, c.alt);
    rf_args({JOB, SEL});
    rf_call("race_queue_files_2p");
    const std::vector<std::vector<u32>> want = {
        {c.first, 0, 0x104}, {297, 0, 0x104},       {c.f12, JOB + 12, 1}, {c.f16, JOB + 16, 1},
        {c.f20, JOB + 20, 1}, {c.f24, JOB + 24, 1}, {237, JOB + 28, 1},   {c.f36, JOB + 36, 1},
        {c.f40, JOB + 40, 1}, {228, JOB + 32, 1}};
    std::vector<std::vector<u32>> got;
    for (const RfCall &k : add.calls) {
      EXPECT_EQ(k.a[1], 0u);
      got.push_back({k.a[0], k.a[2], k.a[3]});
    }
    EXPECT_EQ(got, want);
  }
}

TEST_F(Race, AutosaveShowsTheOutcomeAndWaitsForANewPress) {
  const u32 DRAW_ENV = 0x80027F6C, DISP_ENV = 0x8002803C, PUT_DRAW = 0x80029F2C, PUT_DISP = 0x8002A184;
  const u32 CLEAR = 0x80029D08, DRAW = 0x80029EB8, SYNC = 0x800298B8, MASK = 0x8002981C, TEXT = 0x80012CA0;
  const u32 PADS = 0x8001B51C, VSYNC = 0x8003BE30, FINISH = 0x800187E8, CARD = 0x800189EC;
  for (u32 a : {DRAW_ENV, DISP_ENV, PUT_DRAW, PUT_DISP, CLEAR, DRAW, SYNC, MASK, VSYNC, FINISH}) rf_mock(a);
  RfMock &text = rf_mock(TEXT, {}, [](RfMock &m) { zel_mach->cpu.r[2] = m.calls.back().a[1] + 100; });
  rf_mock(CARD, {(u32)-2});
  RfMock &pads = rf_mock(PADS, {0x10, 0x10, 0x00, 0x20, 0x40});

  // Nothing without both the request and the permission.
  rf_wr16(0x80058050, 1);
  rf_call("autosave");
  EXPECT_TRUE(rf_calls.empty());
  rf_wr16(0x80058050, 0);
  rf_wr32(0x80058054, 1);
  for (u32 k = 0; k < 16; k++) rf_wr8(0x80010020 + k, (u8)(0x21 + k));
  rf_call("autosave");
  EXPECT_TRUE(rf_calls.empty()) << "nor without the request";
  for (u32 k = 0; k < 16; k++)
    EXPECT_EQ(rf_rd8(RF_SP - 4304 + 4256 + k), 0x21 + k) << "the rectangle and colours copied before the check";
  rf_wr16(0x80058050, 1);

  rf_wr32(0x80058054, 1);
  for (u32 k = 0; k < 8; k++) rf_wr8(0x80010020 + k, (u8)(0x11 * k));
  rf_call("autosave");
  std::vector<u32> order;
  for (const RfCall &c : rf_calls) order.push_back(c.addr);
  std::vector<u32> want = {DRAW_ENV, DISP_ENV, PUT_DRAW, PUT_DISP, CLEAR, TEXT, FINISH, DRAW, SYNC, MASK, CARD,
                           CLEAR,    TEXT,     TEXT,     TEXT,     FINISH, DRAW, SYNC,   MASK, PADS, VSYNC,
                           PADS,     VSYNC,    PADS,     VSYNC,    PADS};
  EXPECT_EQ(order, want) << "a button held at the start never ends the wait";
  const u32 sp = RF_SP - 4304;
  EXPECT_EQ(rf_calls[0].a[0], sp + 40);
  EXPECT_EQ(rf_calls[0].stack[0], 256u) << "the height";
  ASSERT_EQ(text.calls.size(), 4u);
  EXPECT_EQ(text.calls[0].stack[0], 176u);
  EXPECT_EQ(text.calls[0].stack[2], 0x80010260u);
  EXPECT_EQ(text.calls[1].stack[0], 32u) << "status -2";
  EXPECT_EQ(text.calls[1].stack[2], 0x80010280u);
  EXPECT_EQ(text.calls[1].stack[3], sp + 4268);
  EXPECT_EQ(text.calls[2].a[1], text.calls[1].a[1] + 100) << "lines chain through the packet buffer";
  EXPECT_EQ(text.calls[0].a[2], sp + 4256);
  EXPECT_EQ(text.calls[0].a[3], 0x733Eu);
  EXPECT_EQ(rf_rd8(sp + 4256 + 7), 0x77u) << "the font rectangle copied into the frame";
  EXPECT_EQ(pads.calls[0].a[0], 0u);

  // Every call of the display and both showings with all its arguments, from
  // the frame; the drawing environment's flags set between the two set-ups.
  rf_calls.clear();
  for (u32 a = sp; a < RF_SP; a += 4) rf_wr32(a, 0xEEEEEEEE);
  rf_call("autosave");
  const u32 ot = sp + 4272, p0 = sp + 160;
  struct Want {
    u32 addr;
    std::vector<u32> a;  // a0..a3, then sp+16
  } calls[] = {{DRAW_ENV, {sp + 40, 0, 0, 320, 256}},
               {DISP_ENV, {sp + 136, 0, 0, 320, 256}},
               {PUT_DRAW, {sp + 40}},
               {PUT_DISP, {sp + 136}},
               {CLEAR, {ot, 1}},
               {TEXT, {ot, p0, sp + 4256, 0x733E}},
               {FINISH, {ot, p0 + 100}},
               {DRAW, {ot}},
               {SYNC, {0}},
               {MASK, {1}},
               {CARD, {}},
               {CLEAR, {ot, 1}},
               {TEXT, {ot, p0}},
               {TEXT, {ot, p0 + 100}},
               {TEXT, {ot, p0 + 200}},
               {FINISH, {ot, p0 + 300}},
               {DRAW, {ot}},
               {SYNC, {0}},
               {MASK, {1}},
               {PADS, {0, 0}},
               {VSYNC, {0}}};
  ASSERT_GE(rf_calls.size(), std::size(calls));
  for (size_t i = 0; i < std::size(calls); i++) {
    const RfCall &k = rf_calls[i];
    EXPECT_EQ(k.addr, calls[i].addr) << i;
    EXPECT_EQ(k.sp, sp) << i;
    for (size_t j = 0; j < calls[i].a.size(); j++)
      EXPECT_EQ(j < 4 ? k.a[j] : k.stack[j - 4], calls[i].a[j]) << "call " << i << " argument " << j;
  }
  EXPECT_EQ(rf_rd8(sp + 40 + 22), 0) << "no dither";
  EXPECT_EQ(rf_rd8(sp + 40 + 23), 0xEE);
  EXPECT_EQ(rf_rd32(sp + 40 + 24), 1u) << "clear, to black";

  // Every button, bit 0 to bit 31, held from the start: the whole wait.
  pads.results = {0xFFFFFFFF};
  pads.calls.clear();
  rf_call("autosave");
  EXPECT_EQ(pads.calls.size(), 179u);
}

// The outcome by the card routine's status: the three failure texts at
// their places and 179 frames of waiting, or the success text and 119;
// with no button newly pressed the whole count is waited, one pad read and
// one vertical blank a frame.
TEST_F(Race, AutosaveOutcomeAndWaitByStatus) {
  const u32 TEXT = 0x80012CA0, PADS = 0x8001B51C, VSYNC = 0x8003BE30, CARD = 0x800189EC;
  struct Case {
    s32 status;
    std::vector<std::array<u32, 4>> lines;  // x, y, text, colour offset
    u32 frames;
  };
  const u32 F = 4264, E = 4268;
  const Case cases[] = {
      {-1, {{100, 114, 0x80010270, E}, {108, 138, 0x800102B4, E}, {104, 162, 0x800102C4, E}}, 179},
      {-2, {{32, 114, 0x80010280, E}, {108, 138, 0x800102B4, E}, {104, 162, 0x800102C4, E}}, 179},
      {-3, {{32, 114, 0x80010280, E}, {108, 138, 0x800102B4, E}, {104, 162, 0x800102C4, E}}, 179},
      {-7, {{32, 114, 0x80010280, E}, {108, 138, 0x800102B4, E}, {104, 162, 0x800102C4, E}}, 179},
      {-4, {{112, 114, 0x800102A4, E}, {108, 138, 0x800102B4, E}, {104, 162, 0x800102C4, E}}, 179},
      {(s32)0x80000000, {{112, 114, 0x800102A4, E}, {108, 138, 0x800102B4, E}, {104, 162, 0x800102C4, E}}, 179},
      {0, {{160, 192, 0x800102D4, F}}, 119},
      {1, {{160, 192, 0x800102D4, F}}, 119},
  };
  const u32 sp = RF_SP - 4304;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status);
    rf_mocks().clear();
    rf_calls.clear();
    rf_reset_machine();
    for (u32 a : {0x8002803Cu, 0x80029F2Cu, 0x8002A184u, 0x80029D08u, 0x80029EB8u, 0x800298B8u, 0x8002981Cu, VSYNC,
                  0x800187E8u, PADS})
      rf_mock(a);
    // A callee may use its stack argument word as its own: the height is
    // stored again before the display's set-up.
    rf_mock(0x80027F6Cu, {}, [](RfMock &m) { rf_wr32(m.calls.back().sp + 16, 0xDEADBEEF); });
    static std::vector<u32> fifth;
    fifth.clear();
    RfMock &text = rf_mock(TEXT, {}, [](RfMock &m) {
      fifth.push_back(rf_rd32(m.calls.back().sp + 32));
      zel_mach->cpu.r[2] = m.calls.back().a[1] + 100;
    });
    rf_mock(CARD, {(u32)c.status});
    rf_wr16(0x80058050, 1);
    rf_wr32(0x80058054, 1);
    for (u32 a = sp; a < RF_SP; a += 4) rf_wr32(a, 0xEEEEEEEE);
    rf_call("autosave");
    ASSERT_EQ(text.calls.size(), 1 + c.lines.size());
    // The saving message first, then the outcome's lines, each with every
    // argument.
    std::vector<std::array<u32, 4>> lines = {{176, 192, 0x80010260, F}};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    for (size_t i = 0; i < lines.size(); i++) {
      SCOPED_TRACE(i);
      const RfCall &k = text.calls[i];
      EXPECT_EQ(k.a[0], sp + 4272) << "the ordering table";
      EXPECT_EQ(k.a[1], i > 1 ? text.calls[i - 1].a[1] + 100 : sp + 160) << "the packet chain";
      EXPECT_EQ(k.a[2], sp + 4256);
      EXPECT_EQ(k.a[3], 0x733Eu);
      EXPECT_EQ(k.stack[0], lines[i][0]) << "x";
      EXPECT_EQ(k.stack[1], lines[i][1]) << "y";
      EXPECT_EQ(k.stack[2], lines[i][2]) << "text";
      EXPECT_EQ(k.stack[3], sp + lines[i][3]) << "colour";
      EXPECT_EQ(fifth[i], 0u) << "the fifth argument, over a frame left filled";
      EXPECT_EQ(k.sp, sp);
    }
    ASSERT_EQ(rf_mock_at(0x8002803Cu).calls.size(), 1u);
    EXPECT_EQ(rf_mock_at(0x8002803Cu).calls[0].stack[0], 256u) << "the display's height";
    EXPECT_EQ(rf_mock_at(PADS).calls.size(), c.frames);
    EXPECT_EQ(rf_mock_at(VSYNC).calls.size(), c.frames);
    for (const RfCall &k : rf_mock_at(VSYNC).calls) EXPECT_EQ(k.a[0], 0u);
  }
}

}  // namespace
