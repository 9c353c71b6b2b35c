// The course name line (its input, label, glow and name plate) and the board
// panel's pieces (bars, pulsing frame, rider icons and labels): every quad
// whole, the pulses, and the calls the line makes.
#include "main_sel_fixture.h"
#include "packets.h"

namespace {

using namespace mseltest;

constexpr u32 P1 = 0x80057408, P2 = 0x80057412, COURSE = 0x8005741C, LABEL = 0x8005741E, MODE = 0x80057420;
constexpr u32 HELD1 = 0x8007D17E, HELD2 = 0x8007D180, NEW1 = 0x8007D186, NEW2 = 0x8007D188;
constexpr u32 BOX_PRIM = 0x8007CFA8, LABEL_PRIM = 0x8007D10C, GROW_TABLE = 0x8007A6E0, FRAME_TABLE = 0x8007A6C0;
constexpr u32 LABEL_GROW = 0x8007D0E8, LABEL_BLINK = 0x8007D0EC, GLOW_GROW = 0x8007D0F0, GLOW_BLINK = 0x8007D0F4;
constexpr u32 NAME_GROW = 0x8007D0F8, NAME_BLINK = 0x8007D0FC, FRAME_GROW = 0x8007CFA0, FRAME_BLINK = 0x8007CFA4;
constexpr u32 LINE_LABEL = 0x80072024, GLOW = 0x800726A0, CHOICE_NAME = 0x80072AD8, SPRINTF = 0x80044D60;
constexpr u32 NAMES = 0x8007B080, NAME_FORMAT = 0x8007A6F0;

// The first four arguments go in registers 4 to 7, the rest on the stack from sp + 16, above the
// 16 bytes that the MIPS calling convention reserves for those four. A seventh argument therefore
// lies at sp + 24.
inline void set_args(const std::vector<u32> &a) {
  for (size_t i = 0; i < a.size(); i++) {
    if (i < 4) zel_mach->cpu.r[4 + i] = a[i];
    else rf_wr32(RF_SP + 16 + 4 * (u32)(i - 4), a[i]);
  }
}

inline Quad grey_quad(u8 grey, u8 code, u32 clut, u32 tpage, std::array<u8, 8> uv, std::array<s16, 8> xy) {
  return {0, grey, grey, grey, code, (u16)clut, (u16)tpage, uv, xy};
}
inline std::array<u8, 8> uv_corners(u32 u0, u32 v0, u32 u1, u32 v1) {
  return {(u8)u0, (u8)v0, (u8)u1, (u8)v0, (u8)u0, (u8)v1, (u8)u1, (u8)v1};
}
inline std::array<s16, 8> xy_corners(s32 x0, s32 y0, s32 x1, s32 y1) {
  return {(s16)x0, (s16)y0, (s16)x1, (s16)y0, (s16)x0, (s16)y1, (s16)x1, (s16)y1};
}

class MselLines : public MselFixture {
 protected:
  void SetUp() override {
    MselFixture::SetUp();
    // Both pulse tables are filled with straight lines, 3i + 1 and 2i + 5. Every step then has its
    // own value, and the offset of a drawn corner tells which step was used: 10 from the first
    // table can come from step 3 alone.
    for (u32 i = 0; i < 8; i++) rf_wr16(GROW_TABLE + 2 * i, (u16)(3 * i + 1));
    for (u32 i = 0; i < 7; i++) rf_wr16(FRAME_TABLE + 2 * i, (u16)(2 * i + 5));
  }
  // One drawer's quads, each linked at its byte offset in turn: the whole
  // packets, the entries, the drawer's variable, and no other write; with a
  // frame size, every guest call is made from that frame.
  struct Linked {
    u32 off;
    Quad q;
  };
  // args[1] must be the packet pointer; the quads in want are expected from there, 40 bytes apart.
  // also names further bytes the drawer changes, such as its pulse counters. The table entries
  // must be 0 beforehand, because the first quad at each offset is expected to link to 0.
  void expect_drawn(const char *name, const std::vector<u32> &args, u32 v0, u32 var,
                    const std::vector<Linked> &want, std::set<u32> also = {}, int frame = -1) {
    set_args(args);
    rf_calls.clear();
    rf_trace_begin();
    EXPECT_EQ(rf_call(name), v0) << name;
    rf_trace_end();
    if (frame >= 0) {
      EXPECT_FALSE(rf_calls.empty()) << name;
      for (const RfCall &c : rf_calls) EXPECT_EQ(c.sp, RF_SP - (u32)frame) << name << " " << std::hex << c.addr;
    }
    std::map<u32, u32> entries;
    std::set<u32> bytes = also;
    for (size_t i = 0; i < want.size(); i++) {
      const u32 at = args[1] + 40 * (u32)i;
      Quad q = want[i].q;
      // Quads at one offset form a chain: with two at 32760, the first links to 0, the second to
      // PK, and the entry ends at PK + 40. The GPU follows the chain from the entry, so the quad
      // added first is drawn last, on top.
      q.tag = 0x09000000u | (entries[want[i].off] & 0xFFFFFF);
      entries[want[i].off] = at;
      expect_quad(at, q, name);
      bytes = join(bytes, quads(at, 1));
    }
    for (auto [off, at] : entries) {
      EXPECT_EQ(rf_rd32(entry(off)), at & 0xFFFFFF) << name << " entry " << off;
      bytes = join(bytes, span({{entry(off), 4}}));
    }
    if (!want.empty()) {
      EXPECT_EQ(rf_rd32(var), args[1] + 40 * (u32)(want.size() - 1)) << name;
      bytes = join(bytes, span({{var, 4}}));
    }
    EXPECT_EQ(diff(written(), bytes), "") << name;
  }
};

TEST_F(MselLines, BoardPanelBarsAndIconsWhole) {
  const u32 bars_clut = clut_of(848, 455), page0 = tpage_of(0, 512, 256), page1 = tpage_of(0, 576, 256);
  for (u32 state : {3u, 10u, 11u, 5u}) {
    SetUp();
    const bool on = state == 3 || state == 10;
    const u8 grey = on ? 127 : state == 11 ? 50 : 76, code = on ? 0x2C : 0x2E;
    // The picture crosses a texture page edge and so needs two quads. The first shows u 208 to
    // 255, 48 columns from x 31; the second continues at u 0 of the next page from x 79 = 31 + 48.
    // Code 0x2E, used outside states 3 and 10, is the textured quad with semi-transparency on.
    expect_drawn("main_sel_panel3_bars", {OT, PK, state}, PK + 80, BOX_PRIM,
                 {{32760, grey_quad(grey, code, bars_clut, page0, uv_corners(208, 64, 255, 191),
                                    xy_rect(31, -76, 48, 128))},
                  {32760, grey_quad(grey, code, bars_clut, page1, uv_corners(0, 0, 79, 127),
                                    xy_rect(79, -76, 80, 128))}});
    TearDown();
  }
  struct Case {
    const char *name;
    u32 player;
    s16 rider;
    s32 x, y;
    u32 state, kind;
    u32 off;
    u8 grey;
    std::array<u8, 8> uv;
  } cases[] = {
      {"main_sel_draw_rider_icon", 0, 2, 276, 139, 3, 1, 32744, 127, uv_corners(0, 128, 32, 144)},
      {"main_sel_draw_rider_icon", 1, 4, 276, 107, 10, 0, 32744, 127, uv_corners(96, 112, 128, 128)},
      {"main_sel_draw_rider_icon", 0, 5, 276, 139, 11, 0, 32744, 76, uv_corners(64, 128, 96, 144)},
      {"main_sel_draw_rider_icon", 1, 6, 10, 20, 0, 2, 32744, 76, uv_corners(64, 128, 96, 144)},
      {"main_sel_draw_rider_icon", 0, 3, 150, 60, 3, 2, 32744, 127, uv_corners(32, 128, 64, 144)},
      {"main_sel_draw_rider_icon", 1, 1, 150, 60, 2, 3, 32744, 76, uv_corners(64, 128, 96, 144)},
      {"main_sel_draw_rider_label", 0, 1, 210, 108, 0, 2, 60, 76, uv_corners(32, 112, 63, 127)},
      {"main_sel_draw_rider_label", 1, 0, 243, 139, 3, 1, 60, 127, uv_corners(64, 112, 95, 127)},
      {"main_sel_draw_rider_label", 0, 5, 243, 108, 11, 0, 60, 50, uv_corners(224, 176, 255, 191)},
      {"main_sel_draw_rider_label", 1, 6, 243, 108, 10, 2, 60, 127, uv_corners(224, 192, 255, 207)},
      {"main_sel_draw_rider_label", 1, 4, 200, 90, 10, 0, 60, 127, uv_corners(0, 112, 31, 127)},
  };
  for (const Case &k : cases) {
    SetUp();
    rf_wr16(k.player ? P2 : P1, (u16)k.rider);
    // The other player holds rider 3, which none of the label rows uses, so a label looked up for
    // the wrong player would not match. In state 11 the icon stays at grey 76 while the label
    // drops to 50.
    rf_wr16(k.player ? P1 : P2, 3);
    // The position is given from the screen's corner and drawn from its centre, 160 and 128 less:
    // (276, 139) becomes (116, 11), the top left of a piece 32 by 16.
    expect_drawn(k.name, {OT, PK, k.player, (u32)k.x, (u32)k.y, k.state, k.kind}, PK + 40, BOX_PRIM,
                 {{k.off, grey_quad(k.grey, 0x2C, clut_of(880, 463), tpage_of(0, 320, 0), k.uv,
                                    xy_corners(k.x - 160, k.y - 128, k.x - 128, k.y - 112))}});
    TearDown();
  }
  // A kind that no board choice gives draws nothing.
  rf_args({OT, PK, 0, 276, 139, 3, 4});
  rf_trace_begin();
  EXPECT_EQ(rf_call("main_sel_draw_rider_icon"), PK);
  rf_trace_end();
  EXPECT_EQ(diff(written(), {}), "");
}

TEST_F(MselLines, BoardFramePulsesAtItsState) {
  const u32 clut = clut_of(768, 451), page = tpage_of(1, 448, 256);
  for (int n = 1; n <= 31; n++) {
    SetUp();
    // Each pass starts from the counters that n - 1 calls would leave, with growth capped at 6,
    // and on the 31st both return to 0. For n = 3, growth is 3 and f is 11, so the 120 by 32 frame
    // at (38, -61) is drawn from (27, -72) to (169, -18).
    rf_wr16(FRAME_GROW, (u16)(n - 1 > 6 ? 6 : n - 1));
    rf_wr16(FRAME_BLINK, (u16)(n - 1));
    const s32 g = n == 31 ? 0 : n > 6 ? 6 : n;
    const s32 f = 2 * g + 5;
    expect_drawn("main_sel_panel3_frame", {OT, PK, 198, 67, 3}, PK + 40, BOX_PRIM,
                 {{32740, grey_quad(127, 0x2C, clut, page, uv_corners(0, 40, 119, 71),
                                    xy_corners(38 - f, -61 - f, 158 + f, -29 + f))}},
                 span({{FRAME_GROW, 2}, {FRAME_BLINK, 2}}));
    ASSERT_EQ((s16)rf_rd16(FRAME_GROW), g) << n;
    ASSERT_EQ((s16)rf_rd16(FRAME_BLINK), n == 31 ? 0 : n) << n;
    TearDown();
  }
  for (u32 state : {10u, 11u, 2u}) {
    SetUp();
    // States 10, 11 and 2 clear both counters and use table step 0, which adds 5 pixels on each
    // side. State 10 shares state 3's brightness and table offset but does not pulse.
    rf_wr16(FRAME_GROW, 4);
    rf_wr16(FRAME_BLINK, 9);
    expect_drawn("main_sel_panel3_frame", {OT, PK, 8, 16, state}, PK + 40, BOX_PRIM,
                 {{state == 10 ? 32740u : 32748u,
                   grey_quad(state == 10 ? 127 : state == 11 ? 50 : 76, 0x2C, clut, page, uv_corners(0, 40, 119, 71),
                             xy_corners(-157, -117, -27, -75))}},
                 span({{FRAME_GROW, 2}, {FRAME_BLINK, 2}}));
    EXPECT_EQ(rf_rd16(FRAME_GROW), 0u);
    EXPECT_EQ(rf_rd16(FRAME_BLINK), 0u);
    TearDown();
  }
}

TEST_F(MselLines, LineLabelSwellsWhileActive) {
  const u32 page = tpage_of(0, 576, 256);
  auto label = [&](u32 state, s32 e) {
    const bool on = (state & 0xFFFF) == 4;
    const u8 grey = on ? 127 : (state & 0xFFFF) == 11 ? 50 : 76, code = on ? 0x2C : 0x2E;
    const u32 off = on ? 0x7FEC : 0x7FF0;
    // The lambda runs many times within one SetUp, and expect_drawn takes each chain to start at
    // 0, so both entries are emptied here. The pulse counters are left alone, as they must carry
    // over from call to call.
    rf_wr32(entry(0x7FEC), 0);
    rf_wr32(entry(0x7FF0), 0);
    expect_drawn("main_sel_draw_line_label", {OT, PK, state}, PK + 80, LABEL_PRIM,
                 {{off, grey_quad(grey, code, clut_of(768, 463), page, uv_corners(144, 72, 207, 119),
                                  xy_corners(-e - 140, 54 - e, e - 76, e + 102))},
                  {off, grey_quad(grey, code, clut_of(880, 455), page, uv_corners(80, 72, 144, 120),
                                  xy_corners(-140, 54, -76, 102))}},
                 span({{LABEL_GROW, 2}, {LABEL_BLINK, 2}}), 56);
  };
  // Growth climbs to 7 and holds there up to call 30. Call 31 puts both counters at 0, and calls
  // 32 and 33 climb again to 1 and 2. At growth 7 the first quad reaches 3 * 7 + 1 = 22 pixels
  // beyond the second on every side.
  for (int n = 1; n <= 33; n++) {
    const s32 g = n <= 30 ? (n > 7 ? 7 : n) : n == 31 ? 0 : n - 31;
    label(4, 3 * g + 1);
    ASSERT_EQ((s16)rf_rd16(LABEL_GROW), g) << n;
    ASSERT_EQ((s16)rf_rd16(LABEL_BLINK), n <= 30 ? n : n - 31) << n;
  }
  // The last two states have a 4 in their low half and count as active whatever lies above it:
  // growth 5 becomes 6 and the offset 3 * 6 + 1 = 19. States 11 and 5 drop growth to 0, offset 1.
  for (u32 state : {11u, 5u, 0xFFFF0004u, 0x10004u}) {
    rf_wr16(LABEL_GROW, 5);
    rf_wr16(LABEL_BLINK, 5);
    label(state, (state & 0xFFFF) == 4 ? 19 : 1);
    EXPECT_EQ(rf_rd16(LABEL_GROW), (state & 0xFFFF) == 4 ? 6u : 0u) << state;
  }
}

// The highlight of the course line, word by word over a fill: the packet,
// its link, the drawer's variable and the pulse are all it writes.
TEST_F(MselLines, GlowOnlyWhereTheCourseIsChosen) {
  const u32 clut = clut_of(784, 455), page = tpage_of(0, 448, 256);
  constexpr u32 FILL = 0xA5A5A5A5u;
  struct Case {
    const char *what;
    s32 mode;
    u32 state;
    s16 grow, blink;
    // Taken from the table after the step: growth 2 becomes 3, which gives 3 * 3 + 1 = 10, and
    // growth 7 stays, which gives 22. A blink count of 30 restarts the pulse at step 0, offset 1.
    s32 g;  // the growth offset drawn
    u32 off;
    u8 grey;
  } cases[] = {{"active, growing", 2, 1, 2, 3, 10, 32744, 127},
               {"active, held at 7", 3, 1, 7, 12, 22, 32744, 127},
               {"active, the 31st frame starts again", 4, 1, 7, 30, 1, 32744, 127},
               {"bright without pulse", 3, 9, 2, 3, 1, 32744, 127},
               {"dimmed", 4, 11, 6, 3, 1, 32760, 50},
               {"active in the low half", 4, 0x10001, 0, 0, 4, 32744, 127},
               {"normal", 2, 5, 1, 3, 1, 32760, 76}};
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(GLOW_GROW, (u16)k.grow);
    rf_wr16(GLOW_BLINK, (u16)k.blink);
    // The old entry is split: the packet's tag takes its low 24 bits, 0x123456, and the entry
    // keeps the top byte 0x44 while pointing to PK.
    rf_wr32(entry(k.off), 0x44123456u);
    packets_fill(PK, PK + 80, FILL);
    rf_args({OT, PK, k.state, 205, 0xFFFF0008u});
    rf_trace_begin();
    EXPECT_EQ(rf_call("main_sel_draw_glow"), PK + 40) << k.what;
    rf_trace_end();
    Quad q = grey_quad(k.grey, 0x2C, clut, page, uv_corners(144, 144, 255, 191),
                       xy_corners(45 - k.g, -120 - k.g, 157 + k.g, -72 + k.g));
    q.tag = 0x09123456u;
    std::array<u8, 40> b = quad_bytes(q);
    for (u32 i = 0; i < 40; i++)
      if (quad_pad(i)) b[i] = (u8)FILL;
    std::vector<u32> words(10);
    memcpy(words.data(), b.data(), 40);
    words.push_back(FILL);  // the next packet's first word is left alone
    expect_packets({{PK, words}}, rf_trace,
                   {{entry(k.off), entry(k.off) + 4}, {LABEL_PRIM, LABEL_PRIM + 4}, {GLOW_GROW, GLOW_GROW + 2},
                    {GLOW_BLINK, GLOW_BLINK + 2}},
                   k.what);
    EXPECT_EQ(rf_rd32(entry(k.off)), 0x44000000u | (PK & 0xFFFFFF)) << k.what;
    EXPECT_EQ(rf_rd32(LABEL_PRIM), PK) << k.what;
    TearDown();
  }
  // In these modes the packet pointer comes back unmoved, and the routine returns without even
  // asking for the active buffer.
  for (s32 mode : {0, 1, 5, 7}) {
    SetUp();
    rf_wr32(MODE, (u32)mode);
    rf_args({OT, PK, 1, 205, 8});
    rf_trace_begin();
    EXPECT_EQ(rf_call("main_sel_draw_glow"), PK);
    rf_trace_end();
    EXPECT_EQ(diff(written(), {}), "") << mode;
    EXPECT_TRUE(rf_mock_at(ACTIVE).calls.empty());
    TearDown();
  }
}

TEST_F(MselLines, NamePlateAndItsLines) {
  constexpr u32 TEXT_END = 0x80150000u;
  struct Case {
    const char *what;
    s32 mode;
    s16 label_before, course;
    u32 state;
    bool two_lines;
    // Modes 2 and 3 must leave the label as it was, so the list of written bytes gives it a length
    // of 0 for them. Mode 0 copies the course into it, and modes 5, 7 and 8 set 11, 13 and 12.
    s16 label;
  } cases[] = {
      {"one line, active", 2, 3, 0, 5, false, 3},
      {"two lines, dimmed", 3, 7, 0, 11, true, 7},
      {"mode 0 takes the course", 0, 7, 4, 2, true, 4},
      {"mode 5", 5, 0, 0, 5, false, 11},
      {"mode 7", 7, 0, 0, 5, false, 13},
      {"mode 8", 8, 0, 0, 5, false, 12},
  };
  for (const Case &k : cases) {
    SetUp();
    std::vector<std::array<u32, 3>> printed;
    rf_mock(SPRINTF, {}, [&](RfMock &) { printed.push_back({zel_mach->cpu.r[4], zel_mach->cpu.r[5], zel_mach->cpu.r[6]}); });
    rf_mock(DRAW_TEXT, {TEXT_END, TEXT_END + 40});
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(LABEL, (u16)k.label_before);
    rf_wr16(COURSE, (u16)k.course);
    // A name takes 26 bytes, two lines of 13, so label 4 has its lines at NAMES + 104 and NAMES +
    // 117. A zero in the second line's first byte makes it a one-line name.
    const u32 line1 = NAMES + 26 * (u32)k.label, line2 = line1 + 13;
    rf_wr8(line1, 'A');
    rf_wr8(line2, k.two_lines ? 'B' : 0);
    rf_wr16(NAME_GROW, 1);
    rf_wr16(NAME_BLINK, 1);
    const bool on = k.state == 5;
    const s32 f = on ? 7 : 1;  // step 2 while active, else 0
    expect_drawn("main_sel_draw_choice_name", {OT, PK, k.state}, k.two_lines ? TEXT_END + 40 : TEXT_END, LABEL_PRIM,
                 {{on ? 32748u : 32752u,
                   grey_quad(on ? 127 : k.state == 11 ? 50 : 76, 0x2C, clut_of(768, 455), tpage_of(0, 448, 256),
                             uv_corners(0, 144, 143, 191), xy_corners(-f - 60, 60 - f, f + 84, f + 108))}},
                 span({{NAME_GROW, 2}, {NAME_BLINK, 2}, {LABEL, k.mode == 2 || k.mode == 3 ? 0u : 2u}}));
    EXPECT_EQ((s16)rf_rd16(LABEL), k.label) << k.what;
    // Both lines are formatted into this one buffer in the routine's frame, so the first has to be
    // drawn before the second is printed.
    const u32 buf = RF_SP - 112 + 48;
    std::vector<std::array<u32, 3>> want_printed = {{buf, NAME_FORMAT, line1}};
    if (k.two_lines) want_printed.push_back({buf, NAME_FORMAT, line2});
    EXPECT_EQ(printed, want_printed) << k.what;
    const auto &texts = rf_mock_at(DRAW_TEXT).calls;
    ASSERT_EQ(texts.size(), k.two_lines ? 2u : 1u) << k.what;
    for (size_t i = 0; i < texts.size(); i++) {
      const RfCall &c = texts[i];
      // A single line sits at y 206; a pair sits 8 above and 8 below that, at 198 and 214. The
      // second line's packets start at the pointer returned by the first.
      const u32 y = !k.two_lines ? 206 : i == 0 ? 198 : 214;
      EXPECT_EQ((std::array<u32, 4>{c.a[0], c.a[1], c.a[2], c.a[3]}),
                (std::array<u32, 4>{OT, i == 0 ? PK + 40 : TEXT_END, buf, 112})) << k.what;
      EXPECT_EQ((std::array<u32, 3>{c.stack[0], c.stack[1], c.stack[2]}),
                (std::array<u32, 3>{y, on ? 1u : 0u, 0})) << k.what << " line " << i;
      EXPECT_EQ(c.sp, RF_SP - 112);
    }
    TearDown();
  }
}

TEST_F(MselLines, CourseLineInputAndItsPieces) {
  struct Case {
    const char *what;
    s32 mode;
    u32 state;
    // With R1 held in state 5, right or left moves the label by one, within 0 to 10 and without
    // wrapping. Mode 3 merges both pads, so R1 on pad 2 lets pad 1 choose. Right is tested first:
    // 0x8000 on pad 1 with 0x2000 on pad 2 takes 3 to 4.
    u16 held1, held2, new1, new2;
    s16 before, after;
  } cases[] = {
      {"R1 and right", 2, 5, 0x08, 0, 0x2000, 0, 3, 4},
      {"right at the last name", 2, 5, 0x08, 0, 0x2000, 0, 10, 10},
      {"right onto the last name", 2, 5, 0x08, 0, 0x2000, 0, 9, 10},
      {"left onto the first name", 4, 5, 0x08, 0, 0x8000, 0, 1, 0},
      {"left at the first name", 4, 5, 0x08, 0, 0x8000, 0, 0, 0},
      {"R1 and left", 4, 5, 0x08, 0, 0x8000, 0, 5, 4},
      {"right wins over left", 2, 5, 0x08, 0, 0xA000, 0, 5, 6},
      {"without R1", 2, 5, 0, 0, 0x2000, 0, 3, 3},
      {"R1 on pad 2 outside mode 3", 2, 5, 0, 0x08, 0x2000, 0x2000, 3, 3},
      {"mode 3, R1 on pad 2, pad 2 presses", 3, 5, 0, 0x08, 0, 0x2000, 3, 4},
      {"mode 3, both pads' presses", 3, 5, 0x08, 0, 0x8000, 0x2000, 3, 4},
      {"mode 3, R1 on pad 2, pad 1 presses", 3, 5, 0, 0x08, 0x8000, 0, 3, 2},
      {"mode 3 without R1", 3, 5, 0, 0, 0x2000, 0x2000, 3, 3},
      {"mode 3, other state", 3, 2, 0x08, 0x08, 0x2000, 0x2000, 3, 3},
      {"R1 without a direction", 2, 5, 0x08, 0, 0x1040, 0, 3, 3},
      {"mode 0 takes no input", 0, 5, 0x08, 0, 0x2000, 0, 3, 3},
      {"mode 5 takes no input", 5, 5, 0x08, 0, 0x2000, 0, 3, 3},
      {"state 13 takes no input", 2, 13, 0x08, 0, 0x2000, 0, 3, 3},
      {"other state", 2, 2, 0x08, 0, 0x2000, 0, 3, 3},
      {"flagged state 5", 2, 0x1005, 0x08, 0, 0x2000, 0, 3, 4},
  };
  for (const Case &k : cases) {
    SetUp();
    for (u32 a : {LINE_LABEL, GLOW, CHOICE_NAME})
      rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 40; });
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(HELD1, k.held1), rf_wr16(HELD2, k.held2), rf_wr16(NEW1, k.new1), rf_wr16(NEW2, k.new2);
    rf_wr16(LABEL, (u16)k.before);
    rf_args({OT, PK, k.state});
    EXPECT_EQ(rf_call("main_sel_choice_line"), PK + 120) << k.what;
    EXPECT_EQ((s16)rf_rd16(LABEL), k.after) << k.what;
    // A press that cannot move the label, at 0 or at 10, makes no sound.
    EXPECT_EQ(sounds(), k.after != k.before ? std::vector<u32>{3} : std::vector<u32>{}) << k.what;
    // State 13 is drawn as 5 although it takes no input; other states pass unchanged, flags
    // included. The label pulses on 4, the glow on 1 and the name on 5, so the shared code lets at
    // most one of them pulse.
    const u32 s = (k.state & 15) == 13 ? 5 : k.state;
    std::vector<u32> calls = {LINE_LABEL, GLOW, CHOICE_NAME};
    if (k.after != k.before) calls.insert(calls.begin(), SFX);
    ASSERT_EQ(order(), calls) << k.what;
    const RfCall l = rf_mock_at(LINE_LABEL).calls.at(0), g = rf_mock_at(GLOW).calls.at(0),
                 n = rf_mock_at(CHOICE_NAME).calls.at(0);
    EXPECT_EQ((std::array<u32, 3>{l.a[0], l.a[1], l.a[2]}), (std::array<u32, 3>{OT, PK, s})) << k.what;
    EXPECT_EQ((std::array<u32, 5>{g.a[0], g.a[1], g.a[2], g.a[3], g.stack[0]}),
              (std::array<u32, 5>{OT, PK + 40, s, 205, 8})) << k.what;
    EXPECT_EQ((std::array<u32, 3>{n.a[0], n.a[1], n.a[2]}), (std::array<u32, 3>{OT, PK + 80, s})) << k.what;
    for (const RfCall *c : {&l, &g, &n}) EXPECT_EQ(c->sp, RF_SP - 72) << k.what;
    TearDown();
  }
}

}  // namespace
