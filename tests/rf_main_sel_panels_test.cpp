// The rider and course panels: their quads whole (with the frames' pulse),
// the rider and course choices made on them, the layers' calls and states,
// and the look change of two linked consoles.
#include "main_sel_fixture.h"

namespace {

using namespace mseltest;

// The players' records are 10 bytes each, P2 right after P1 and COURSE right after P2. The tests
// use the halfwords at 0 (rider), 4 (first look) and 6 (second look).
constexpr u32 P1 = 0x80057408, P2 = 0x80057412, COURSE = 0x8005741C, MODE = 0x80057420, LINK = 0x8005AE9C;
// HELD tells which buttons are down and NEW which were just pressed: R1 is looked for in the
// first, directions in the second.
constexpr u32 HELD1 = 0x8007D17E, HELD2 = 0x8007D180, NEW1 = 0x8007D186, NEW2 = 0x8007D188;
// Words that keep the address of the last packet, one for the drawers named rider and one for
// those named panel.
constexpr u32 RIDER_PRIM = 0x8007B30C, PANEL_PRIM = 0x8007C55C;
// Guest addresses of the routines the layers call; the layer tests mock them and tell the recorded
// calls apart by these numbers.
constexpr u32 FRAME = 0x80062D30, PORTRAIT = 0x80063324, NAME = 0x800637A4, TAG = 0x8005CEF8, BAR = 0x80062ADC;
constexpr u32 NEXT = 0x80063E7C, LOAD_TIM = 0x8005DB60, P_FRAME = 0x80066E3C, P_BAR = 0x80066BC8, P_BOX = 0x80067280;

class MselPanels : public MselFixture {};

// Calls a single-picture drawer per row and compares the packet whole. Places are shifted by
// (-160, -128), so (122, 12) becomes (-38, -116); the rider bar takes no place and stands fixed at
// (-156, -126).
TEST_F(MselPanels, RiderQuads) {
  struct Case {
    const char *name;
    std::vector<u32> args;
    // The table entry the packet is hung in. It depends on the drawer and for some on the state
    // too: the portrait uses 32736 in state 0 and 32752 in state 11.
    u32 entry;
    Quad q;
  } cases[] = {
      {"main_sel_rider_bar", {5}, 32760, {0, 76, 76, 76, 0x2E, (u16)clut_of(816, 455), (u16)tpage_of(0, 512, 256),
                                          uv_rect(0, 64, 208, 96), xy_rect(-156, -126, 208, 96)}},
      {"main_sel_rider_bar", {10}, 32760, {0, 127, 127, 127, 0x2C, (u16)clut_of(816, 455),
                                           (u16)tpage_of(0, 512, 256), uv_rect(0, 64, 208, 96),
                                           xy_rect(-156, -126, 208, 96)}},
      {"main_sel_rider_bar", {11}, 32760, {0, 50, 50, 50, 0x2E, (u16)clut_of(816, 455), (u16)tpage_of(0, 512, 256),
                                           uv_rect(0, 64, 208, 96), xy_rect(-156, -126, 208, 96)}},
      {"main_sel_rider_portrait", {122, 12, 0, 0}, 32736, {0, 127, 127, 127, 0x2C, (u16)clut_of(768, 456),
                                                           (u16)tpage_of(1, 320, 256), uv_rect(0, 80, 64, 80),
                                                           xy_rect(-38, -116, 64, 80)}},
      {"main_sel_rider_portrait", {122, 12, 11, 6}, 32752, {0, 50, 50, 50, 0x2C, (u16)clut_of(768, 462),
                                                            (u16)tpage_of(1, 384, 256), uv_rect(0, 176, 63, 79),
                                                            xy_rect(-38, -116, 64, 80)}},
      {"main_sel_rider_portrait", {10, 20, 3, 4}, 32752, {0, 76, 76, 76, 0x2C, (u16)clut_of(768, 461),
                                                          (u16)tpage_of(1, 320, 256), uv_rect(64, 0, 64, 80),
                                                          xy_rect(-150, -108, 64, 80)}},
      {"main_sel_rider_name", {64, 54, 10, 1}, 32732, {0, 127, 127, 127, 0x2C, (u16)clut_of(768, 464),
                                                       (u16)tpage_of(0, 320, 0), uv_rect(176, 160, 48, 32),
                                                       xy_rect(-96, -74, 48, 32)}},
      {"main_sel_rider_name", {64, 54, 11, 6}, 32732, {0, 76, 76, 76, 0x2C, (u16)clut_of(768, 464),
                                                       (u16)tpage_of(0, 320, 0), uv_rect(128, 224, 47, 31),
                                                       xy_rect(-96, -74, 48, 32)}},
      {"main_sel_panel_bar", {7, 81, 2}, 32760, {0, 127, 127, 127, 0x2C, (u16)clut_of(832, 455),
                                                 (u16)tpage_of(0, 512, 256), uv_rect(0, 160, 207, 95),
                                                 xy_rect(-153, -47, 208, 96)}},
      {"main_sel_panel_bar", {7, 81, 11}, 32760, {0, 50, 50, 50, 0x2E, (u16)clut_of(832, 455),
                                                  (u16)tpage_of(0, 512, 256), uv_rect(0, 160, 207, 95),
                                                  xy_rect(-153, -47, 208, 96)}},
      {"main_sel_panel_box", {87, 89, 0}, 32752, {0, 76, 76, 76, 0x2C, (u16)clut_of(768, 454),
                                                  (u16)tpage_of(1, 576, 256), uv_rect(0, 128, 112, 80),
                                                  xy_rect(-73, -39, 112, 80)}},
      {"main_sel_panel_box", {87, 89, 2}, 32752, {0, 127, 127, 127, 0x2C, (u16)clut_of(768, 454),
                                                  (u16)tpage_of(1, 576, 256), uv_rect(0, 128, 112, 80),
                                                  xy_rect(-73, -39, 112, 80)}},
      {"main_sel_panel_box", {87, 89, 11}, 32752, {0, 50, 50, 50, 0x2C, (u16)clut_of(768, 454),
                                                   (u16)tpage_of(1, 576, 256), uv_rect(0, 128, 112, 80),
                                                   xy_rect(-73, -39, 112, 80)}},
  };
  for (const Case &k : cases) {
    SetUp();
    std::vector<u32> a = {OT, PK};
    a.insert(a.end(), k.args.begin(), k.args.end());
    // rf_args takes its values one by one, so the list is spelled out by length. The rows give 3,
    // 5 or 6 arguments in all; a row with another number would set none and needs a line of its
    // own here.
    if (a.size() == 3) rf_args({a[0], a[1], a[2]});
    if (a.size() == 5) rf_args({a[0], a[1], a[2], a[3], a[4]});
    if (a.size() == 6) rf_args({a[0], a[1], a[2], a[3], a[4], a[5]});
    rf_trace_begin();
    EXPECT_EQ(rf_call(k.name), PK + 40) << k.name;
    rf_trace_end();
    Quad q = k.q;
    // The entry holds no earlier packet, so the tag is just the length: 9 words follow it in a
    // 40-byte packet.
    q.tag = 0x09000000u;
    expect_quad(PK, q, k.name);
    EXPECT_EQ(rf_rd32(entry(k.entry)), PK & 0xFFFFFF) << k.name;
    const u32 var = std::string(k.name).find("panel") != std::string::npos ? PANEL_PRIM : RIDER_PRIM;
    // Besides the packet's 40 bytes, the entry and the drawer's address word are the whole of what
    // may change.
    EXPECT_EQ(diff(written(), join(quads(PK, 1), span({{entry(k.entry), 4}, {var, 4}}))), "") << k.name;
    TearDown();
  }
  // A rider without a picture draws nothing.
  rf_args({OT, PK, 0, 0, 0, 7});
  // Rider 7 is one past the seven pictures: the packet comes back as given, without the usual step
  // of 40.
  EXPECT_EQ(rf_call("main_sel_rider_portrait"), PK);
}

// Every panel drawer on each side of its states: its own active state, 10,
// 11, and states of the other layers; the grey, the transparency and the
// entry follow from the state alone.
TEST_F(MselPanels, PanelDrawersByState) {
  struct Drawer {
    const char *name;
    std::vector<u32> args;  // before the state; the rider after it
    // The layer's own active state, 0 for the rider layer and 2 for the course layer. The rider
    // bar is therefore bright in state 0 and dim in state 2, the panel bar the other way round.
    s32 on;
    bool names, semi;  // two greys only; semi-transparent unless bright
    u32 bright, other;  // entry when bright, otherwise
  } drawers[] = {
      {"main_sel_rider_bar", {}, 0, false, true, 32760, 32760},
      {"main_sel_rider_frame", {4, 16}, 0, false, false, 32740, 32748},
      {"main_sel_rider_portrait", {122, 12}, 0, false, false, 32736, 32752},
      {"main_sel_rider_name", {64, 54}, 0, true, false, 32732, 32732},
      {"main_sel_panel_bar", {7, 81}, 2, false, true, 32760, 32760},
      {"main_sel_panel_frame", {12, 82}, 2, false, false, 32740, 32748},
      {"main_sel_panel_box", {87, 89}, 2, false, false, 32752, 32752},
  };
  for (const Drawer &d : drawers)
    for (s32 st : {0, 1, 2, 3, 10, 11, 12}) {
      SetUp();
      std::vector<u32> a = {OT, PK};
      a.insert(a.end(), d.args.begin(), d.args.end());
      a.push_back((u32)st);
      // The portrait and the name take a rider after the state. Rider 2 serves for all states,
      // since the state alone is under test.
      if (std::string(d.name).find("portrait") != std::string::npos || std::string(d.name).find("name") != std::string::npos)
        a.push_back(2);
      if (a.size() == 3) rf_args({a[0], a[1], a[2]});
      if (a.size() == 5) rf_args({a[0], a[1], a[2], a[3], a[4]});
      if (a.size() == 6) rf_args({a[0], a[1], a[2], a[3], a[4], a[5]});
      EXPECT_EQ(rf_call(d.name), PK + 40) << d.name << " state " << st;
      const bool bright = st == d.on || st == 10;
      // The panel bar, active at 2, has grey 127 in states 2 and 10, 50 in state 11 and 76 in
      // state 0. The name has no darkest step and stays at 76 in state 11.
      const u8 grey = bright ? 127 : st == 11 && !d.names ? 50 : 76;
      for (u32 i = 4; i < 7; i++) EXPECT_EQ(rf_rd8(PK + i), grey) << d.name << " state " << st;
      // Bit 1 of the primitive code makes a quad semi-transparent: 0x2C is opaque, 0x2E blended.
      // The two bars are blended in the states where they are not bright.
      EXPECT_EQ(rf_rd8(PK + 7), d.semi && !bright ? 0x2E : 0x2C) << d.name << " state " << st;
      // A bright frame moves from entry 32748 to 32740 and a bright portrait from 32752 to 32736;
      // bars, name and box keep one entry in all states.
      EXPECT_EQ(rf_rd32(entry(bright ? d.bright : d.other)), PK & 0xFFFFFF) << d.name << " state " << st;
      TearDown();
    }
}

// The portrait and the name of every rider, from their tables; none past them.
TEST_F(MselPanels, PortraitAndNameOfEveryRider) {
  struct Art {
    // One row per rider, in rider order. The palettes do not follow that order: riders 2 and 3
    // have 459 and 458, riders 4 and 5 have 461 and 460.
    u32 tpx, u, v, cluty, name_u, name_v;
  } art[7] = {{320, 0, 80, 456, 80, 160},  {320, 64, 80, 457, 176, 160}, {320, 64, 160, 459, 128, 160},
              {320, 0, 160, 458, 80, 192}, {320, 64, 0, 461, 128, 192},  {320, 0, 0, 460, 176, 192},
              {384, 0, 176, 462, 128, 224}};
  for (u32 r = 0; r < 7; r++) {
    const Art &t = art[r];
    // Rider 6's pictures are sampled one texel short each way because they end at the page's edge:
    // 176 + 79 = 255 and 224 + 31 = 255, where 80 and 32 would give 256, too much for a byte.
    const u32 six = r == 6 ? 1 : 0;
    rf_args({OT, PK, 122, 12, 0, r});
    EXPECT_EQ(rf_call("main_sel_rider_portrait"), PK + 40);
    // There is no SetUp between riders, so packets link to those of the round before. The tag is
    // read back and compared with itself, which leaves the links out of this test.
    expect_quad(PK, {rf_rd32(PK), 127, 127, 127, 0x2C, (u16)clut_of(768, t.cluty), (u16)tpage_of(1, t.tpx, 256),
                     uv_rect(t.u, t.v, 64 - six, 80 - six), xy_rect(-38, -116, 64, 80)},
                "portrait");
    rf_args({OT, PK + 40, 64, 54, 0, r});
    EXPECT_EQ(rf_call("main_sel_rider_name"), PK + 80);
    expect_quad(PK + 40, {rf_rd32(PK + 40), 127, 127, 127, 0x2C, (u16)clut_of(768, 464), (u16)tpage_of(0, 320, 0),
                          uv_rect(t.name_u, t.name_v, 48 - six, 32 - six), xy_rect(-96, -74, 48, 32)},
                "name");
    // Stops at the first rider that fails and names it, as the quads' own messages say just
    // portrait or name.
    if (HasFailure()) FAIL() << "rider " << r;
  }
  // 0xFFFF is -1 as a halfword, so the rider is tried past both ends of the tables.
  for (u32 r : {7u, 0xFFFFu})
    for (const char *n : {"main_sel_rider_portrait", "main_sel_rider_name"}) {
      rf_args({OT, PK, 122, 12, 0, r});
      rf_trace_begin();
      EXPECT_EQ(rf_call(n), PK) << n << " rider " << (s16)r;
      rf_trace_end();
      EXPECT_EQ(diff(written(), {}), "") << n << " rider " << (s16)r;
    }
}

// Steps the two frame drawers through their growth. GROW picks a figure from a table and BLINK
// counts the active calls; both stay in guest memory between calls, so each call builds on the one
// before and their order matters.
TEST_F(MselPanels, FramesPulseWhileActive) {
  constexpr u32 R_GROW = 0x8007B304, R_BLINK = 0x8007B308, R_TABLE = 0x8007A340;
  constexpr u32 C_GROW = 0x8007C544, C_BLINK = 0x8007C548, C_TABLE = 0x8007A504;
  // Slopes of 2 and 3 pixels tell the two tables apart: step 6 means 12 pixels for the rider
  // frame, step 3 means 9 for the course frame.
  for (u32 i = 0; i < 7; i++) rf_wr16(R_TABLE + 2 * i, (u16)(i * 2)), rf_wr16(C_TABLE + 2 * i, (u16)(i * 3));
  // Active: grows to 6, holds, and after the 31st call starts again.
  for (int n = 1; n <= 33; n++) {
    rf_args({OT, PK, 4, 16, 0});
    EXPECT_EQ(rf_call("main_sel_rider_frame"), PK + 40);
    // The step wanted after call n: calls 1 to 6 climb, 7 to 30 stay at 6, call 31 falls to 0, and
    // calls 32 and 33 give 1 and 2.
    const s32 g = n <= 30 ? (n > 6 ? 6 : n) : n == 31 ? 0 : n - 31;
    ASSERT_EQ((s16)rf_rd16(R_GROW), g) << n;
    // The call counter climbs on while the growth holds, to 30, and falls to 0 on the same call as
    // the growth.
    ASSERT_EQ((s16)rf_rd16(R_BLINK), n <= 30 ? n : n - 31) << n;
    const s32 f = 2 * g;
    // Each side moves outward by f while the texture corners stay, so the picture is stretched:
    // with f = 12 the frame spans -168 to -24 across and -124 to -68 down. The tag is read back
    // because it changes as calls reuse one packet address.
    expect_quad(PK, {rf_rd32(PK), 127, 127, 127, 0x2C, (u16)clut_of(768, 450), (u16)tpage_of(1, 448, 256),
                     {0, 0, 119, 0, 0, 31, 119, 31},
                     {(s16)(-156 - f), (s16)(-112 - f), (s16)(-36 + f), (s16)(-112 - f), (s16)(-156 - f),
                      (s16)(-80 + f), (s16)(-36 + f), (s16)(-80 + f)}},
                "rider frame");
  }
  EXPECT_EQ(rf_rd32(entry(32740)), PK & 0xFFFFFF);
  // Not active: both back to 0, drawn at its normal place.
  rf_args({OT, PK, 4, 16, 10});
  rf_call("main_sel_rider_frame");
  // State 10 is bright but is not the active state, so it clears both counters, and the left edge
  // is back at 4 - 160 = -156.
  EXPECT_EQ(rf_rd16(R_GROW), 0u);
  EXPECT_EQ(rf_rd16(R_BLINK), 0u);
  EXPECT_EQ((s16)rf_rd16(PK + 8), -156);
  rf_args({OT, PK, 4, 16, 5});
  rf_call("main_sel_rider_frame");
  EXPECT_EQ(rf_rd8(PK + 4), 76);
  EXPECT_EQ(rf_rd32(entry(32748)), PK & 0xFFFFFF);
  // The course frame is active at state 2.
  rf_wr16(C_GROW, 2);
  // Both counters start in the middle of a cycle, and one active call has to take them from 2 and
  // 9 to 3 and 10.
  rf_wr16(C_BLINK, 9);
  rf_args({OT, PK, 12, 82, 2});
  rf_call("main_sel_panel_frame");
  EXPECT_EQ(rf_rd16(C_GROW), 3u);
  EXPECT_EQ(rf_rd16(C_BLINK), 10u);
  // Step 3 gives 9 pixels: the left edge goes from 12 - 160 = -148 to -157, the top from 82 - 128
  // = -46 to -55. The tag links to this very packet because the rider frame left the same address
  // in entry 32740, which both frames use when bright.
  expect_quad(PK, {0x09000000u | (PK & 0xFFFFFF), 127, 127, 127, 0x2C, (u16)clut_of(768, 452), (u16)tpage_of(1, 448, 256),
                   {0, 192, 95, 192, 0, 255, 95, 255}, {-157, -55, -43, -55, -157, 27, -43, 27}}, "course frame");
  EXPECT_EQ(rf_rd32(PANEL_PRIM), PK);
}

// Fixture for main_sel_rider_panel with its drawers and the rider step mocked, so that its tests
// see the calls and the players' records but no quads.
class MselRiderPanel : public MselPanels {
 protected:
  void SetUp() override {
    MselPanels::SetUp();
    // Each mock returns its packet argument plus 40, as a drawer of one quad does, so the chain of
    // packets can be followed.
    for (u32 a : {FRAME, PORTRAIT, NAME, TAG, BAR}) rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 40; });
    // The next rider for -1, the previous for 1.
    rf_mock(NEXT, {}, [](RfMock &) { zel_mach->cpu.r[2] = 0xABCD0000u | (u16)(zel_mach->cpu.r[4] - zel_mach->cpu.r[5]); });
  }
  // Sets the rider and both looks of a player, n = 0 for P1 and any other n for P2; the halfword
  // at offset 2 is left alone.
  void choose(u32 n, s16 rider, s16 a, s16 b) {
    const u32 p = n ? P2 : P1;
    rf_wr16(p, (u16)rider);
    rf_wr16(p + 4, (u16)a);
    rf_wr16(p + 6, (u16)b);
  }
  s16 field(u32 n, u32 off) { return (s16)rf_rd16((n ? P2 : P1) + off); }
};

// One call of the rider panel per row with buttons set. A direction counts while R1 is held and
// steps the rider: the step mock adds or takes 1 without wrapping, so 2 becomes 3 or 1. Its 0xABCD
// filling must not reach the record, which holds a halfword.
TEST_F(MselRiderPanel, RiderChoiceInput) {
  struct Case {
    const char *what;
    s32 mode;
    // Matters in mode 0, where the choice is open on course 0 and closed on course 4; mode 1 takes
    // it on course 5.
    s16 course;
    // With one player the flag 0x1000 closes the choice, while with two players state 0x2000 still
    // takes both presses.
    u32 state;
    // With two players R1 on either pad opens the choice for both: the row holds it on pad 2
    // alone, and both riders move, each by its own pad's press.
    u16 held1, held2, new1, new2;
    s16 r1, r2;
    std::vector<u32> snd;
  } cases[] = {
      {"one player, R1 and right", 1, 5, 0, 0x08, 0, 0x2000, 0, 3, 2, {3}},
      {"one player, R1 and left", 1, 5, 0, 0x08, 0, 0x8000, 0, 1, 2, {3}},
      {"one player, without R1", 1, 5, 0, 0, 0, 0x2000, 0, 2, 2, {}},
      {"one player, pad 2 ignored", 1, 5, 0, 0x08, 0x08, 0, 0x2000, 2, 2, {}},
      {"one player, other state", 1, 5, 0x1000, 0x08, 0, 0x2000, 0, 2, 2, {}},
      {"mode 0 on course 0", 0, 0, 0, 0x08, 0, 0x2000, 0, 3, 2, {3}},
      {"mode 0 on another course", 0, 4, 0, 0x08, 0, 0x2000, 0, 2, 2, {}},
      {"two players, R1 on pad 2, both pressed", 3, 0, 0x2000, 0, 0x08, 0x2000, 0x8000, 3, 1, {3, 3}},
      {"two players, state 1", 3, 0, 1, 0x08, 0x08, 0x2000, 0x8000, 2, 2, {}},
  };
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(COURSE, (u16)k.course);
    // The first looks are 0 and 1, so the rule that moves player 2's look on does not interfere
    // with this table.
    choose(0, 2, 0, 1);
    choose(1, 2, 1, 1);
    rf_wr16(HELD1, k.held1), rf_wr16(HELD2, k.held2), rf_wr16(NEW1, k.new1), rf_wr16(NEW2, k.new2);
    rf_args({OT, PK, k.state});
    rf_call("main_sel_rider_panel");
    EXPECT_EQ(field(0, 0), k.r1) << k.what;
    EXPECT_EQ(field(1, 0), k.r2) << k.what;
    EXPECT_EQ(sounds(), k.snd) << k.what;
    TearDown();
  }
  // Same rider and looks: player 2's first look moves on, 2 wrapping to 0.
  rf_wr32(MODE, 3);
  choose(0, 4, 2, 2);
  choose(1, 4, 2, 0);
  rf_wr16(HELD1, 0x08);
  rf_args({OT, PK, 0});
  rf_call("main_sel_rider_panel");
  EXPECT_EQ(field(1, 4), 0);
  EXPECT_EQ(field(0, 4), 2);
}

// Two players on one console: player 2's first look moves on only when the
// rider and first look match and player 1's two looks are alike; the input
// block runs only at state 0 (flags aside) with R1 held.
TEST_F(MselRiderPanel, TwoPlayersNeverShowTheSameLooks) {
  struct Case {
    const char *what;
    u32 state;
    u16 held1;
    // Rider, first look, second look. Player 2's second look plays no part: looks 0, 0 against 0,
    // 2 still move player 2 on to 1.
    s16 p1[3], p2[3];
    // The first look counts 0, 1, 2 and then 0 again. The other five values have to stay, which is
    // why all six are compared below.
    s16 p2_look_a;
  } cases[] = {
      {"alike at 0: 1", 0, 0x08, {1, 0, 0}, {1, 0, 2}, 1},
      {"alike at 1: 2", 0x1000, 0x08, {6, 1, 1}, {6, 1, 0}, 2},
      {"alike at 2 wraps: 0", 0, 0x08, {0, 2, 2}, {0, 2, 2}, 0},
      {"first looks differ", 0, 0x08, {1, 1, 1}, {1, 0, 1}, 0},
      {"player 1's looks differ", 0, 0x08, {1, 1, 2}, {1, 1, 1}, 1},
      {"other riders", 0, 0x08, {1, 1, 1}, {2, 1, 1}, 1},
      {"without R1", 0, 0, {1, 1, 1}, {1, 1, 1}, 1},
      {"other state", 2, 0x08, {1, 1, 1}, {1, 1, 1}, 1},
  };
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, 3);
    choose(0, k.p1[0], k.p1[1], k.p1[2]);
    choose(1, k.p2[0], k.p2[1], k.p2[2]);
    rf_wr16(HELD1, k.held1);
    rf_args({OT, PK, k.state});
    rf_call("main_sel_rider_panel");
    EXPECT_EQ((std::array<s16, 6>{field(0, 0), field(0, 4), field(0, 6), field(1, 0), field(1, 4), field(1, 6)}),
              (std::array<s16, 6>{k.p1[0], k.p1[1], k.p1[2], k.p2[0], k.p2_look_a, k.p2[2]}))
        << k.what;
    // Moving the look on plays no sound, unlike a step to another rider.
    EXPECT_TRUE(sounds().empty()) << k.what;
    TearDown();
  }
}

// Checks which drawers the rider panel calls, in what order and with which states. One player gets
// a portrait and a name, two players get two names and two tags; in both cases the frame comes
// first and the bar last.
TEST_F(MselRiderPanel, LayersCallsAndStates) {
  struct Call {
    // arg6 is the rider for portrait and name and the player's number for the tag; arg7 is 1 for
    // the tags of the active layer. For the frame and the bar these stay 0 and are not compared.
    u32 addr, x, y, state, arg6, arg7;
  };
  struct Case {
    const char *what;
    s32 mode;
    u32 state;
    // State 0 is passed on as it is. State 6 becomes 10 for the frame and 11 for the rest. With a
    // flag, portrait and name get the full value, such as 0x2006, while the bar gets the low part,
    // 6. With two players, names and tags get 10 or 11.
    std::vector<Call> calls;
  } cases[] = {
      {"one player, active", 1, 0, {{FRAME, 4, 16, 0, 0, 0}, {PORTRAIT, 122, 12, 0, 5, 0}, {NAME, 64, 54, 0, 5, 0}, {BAR, 0, 0, 0, 0, 0}}},
      {"state 6: bright frame, the rest dimmed", 1, 6, {{FRAME, 4, 16, 10, 0, 0}, {PORTRAIT, 122, 12, 11, 5, 0}, {NAME, 64, 54, 11, 5, 0}, {BAR, 0, 0, 11, 0, 0}}},
      {"flagged state 0", 1, 0x1000, {{FRAME, 4, 16, 10, 0, 0}, {PORTRAIT, 122, 12, 0x1000, 5, 0}, {NAME, 64, 54, 0x1000, 5, 0}, {BAR, 0, 0, 0, 0, 0}}},
      {"flagged state 6", 1, 0x2006, {{FRAME, 4, 16, 0x2006, 0, 0}, {PORTRAIT, 122, 12, 0x2006, 5, 0}, {NAME, 64, 54, 0x2006, 5, 0}, {BAR, 0, 0, 6, 0, 0}}},
      {"two players, active", 3, 0x1000, {{FRAME, 4, 16, 10, 0, 0}, {NAME, 152, 16, 10, 5, 0}, {NAME, 152, 51, 10, 6, 0}, {TAG, 119, 7, 10, 0, 1}, {TAG, 119, 42, 10, 1, 1}, {BAR, 0, 0, 0, 0, 0}}},
      {"two players, other", 3, 3, {{FRAME, 4, 16, 3, 0, 0}, {NAME, 152, 16, 11, 5, 0}, {NAME, 152, 51, 11, 6, 0}, {TAG, 119, 7, 11, 0, 0}, {TAG, 119, 42, 11, 1, 0}, {BAR, 0, 0, 3, 0, 0}}},
  };
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, (u32)k.mode);
    choose(0, 5, 0, 0);
    choose(1, 6, 0, 0);
    rf_args({OT, PK, k.state});
    EXPECT_EQ(rf_call("main_sel_rider_panel"), PK + 40 * (u32)k.calls.size()) << k.what;
    // r3 still holds the game mode on return, and that leftover is checked along with the result.
    EXPECT_EQ(zel_mach->cpu.r[3], (u32)k.mode) << k.what;
    std::vector<RfCall> drawn;
    // Library calls and the buffer query are dropped, so that index i in the record is the i-th
    // drawer.
    for (const RfCall &c : rf_calls)
      if (c.addr != GETTPAGE && c.addr != GETCLUT && c.addr != ACTIVE) drawn.push_back(c);
    ASSERT_EQ(drawn.size(), k.calls.size()) << k.what;
    for (size_t i = 0; i < drawn.size(); i++) {
      const RfCall &c = drawn[i];
      const Call &w = k.calls[i];
      EXPECT_EQ(c.addr, w.addr) << k.what << " call " << i;
      EXPECT_EQ(c.a[0], OT);
      // Each drawer has to start where the one before ended, which shows that the panel takes over
      // each result.
      EXPECT_EQ(c.a[1], PK + 40 * (u32)i) << k.what;
      // The bar sees the caller's own stack pointer, where the others see it 72 lower: the panel
      // has already given back its stack frame, and the bar's result becomes its own.
      if (w.addr == BAR) {
        EXPECT_EQ(c.a[2], w.state) << k.what;
        EXPECT_EQ(c.sp, RF_SP) << k.what;
        continue;
      }
      EXPECT_EQ(c.a[2], w.x) << k.what << " call " << i;
      EXPECT_EQ(c.a[3], w.y) << k.what << " call " << i;
      EXPECT_EQ(c.stack[0], w.state) << k.what << " call " << i;
      if (w.addr != FRAME) {
        EXPECT_EQ(c.stack[1], w.arg6) << k.what << " call " << i;
      }
      if (w.addr == TAG) {
        EXPECT_EQ(c.stack[2], w.arg7) << k.what << " call " << i;
      }
      EXPECT_EQ(c.sp, RF_SP - 72) << k.what;
    }
    TearDown();
  }
}

// In mode 4, when the rider and both looks agree, LINK 2 moves the first look in P1's record on
// and LINK 1 leaves it, so two linked consoles do not both move. State 5 shows that this does not
// wait for the input state.
TEST_F(MselRiderPanel, LooksSettledAcrossTheCable) {
  struct Case {
    const char *what;
    s16 a[3], b[3];
    s32 link;
    // The value left in r3 tells how far the comparison went: P1's rider if the riders differ, its
    // first or second look if that differs (0 and 2 here), and the link number if all three agree.
    u32 v1;
    s16 look_a;
  } cases[] = {
      {"other riders", {1, 0, 0}, {2, 0, 0}, 2, 1, 0},
      {"other first look", {1, 0, 0}, {1, 1, 0}, 2, 0, 0},
      {"other second look", {1, 1, 2}, {1, 1, 0}, 2, 2, 1},
      {"same, link 1", {1, 1, 2}, {1, 1, 2}, 1, 1, 1},
      {"same, link 2", {1, 1, 2}, {1, 1, 2}, 2, 2, 2},
      {"same, link 2, look 2 wraps", {1, 2, 2}, {1, 2, 2}, 2, 2, 0},
  };
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, 4);
    rf_wr32(LINK, (u32)k.link);
    choose(0, k.a[0], k.a[1], k.a[2]);
    choose(1, k.b[0], k.b[1], k.b[2]);
    rf_args({OT, PK, 5});
    rf_call("main_sel_rider_panel");
    EXPECT_EQ(zel_mach->cpu.r[3], k.v1) << k.what;
    EXPECT_EQ(field(0, 4), k.look_a) << k.what;
    // P2's record is left alone in each row, even where the looks agree.
    EXPECT_EQ(field(1, 4), k.b[1]) << k.what;
    TearDown();
  }
  // The secret code: riders 2 and 3 take their first look as the second.
  rf_wr32(MODE, 1);
  // This halfword switches the code on: rider 3 gets its first look, 2, as the second, while rider
  // 4 keeps 0.
  rf_wr16(0x8005742A, 1);
  choose(0, 3, 2, 0);
  choose(1, 4, 1, 0);
  rf_args({OT, PK, 5});
  rf_call("main_sel_rider_panel");
  EXPECT_EQ(field(0, 6), 2);
  EXPECT_EQ(field(1, 6), 0);
  // Both players, each rider on each side of the pair, and game mode 0,
  // where the code changes nothing.
  struct Code {
    s32 mode;
    s16 flag, r1, r2;
    // Second looks wanted. Rider 2 as player 1 takes over 2 and rider 3 as player 2 takes over 1;
    // in mode 0, or with the flag at 0, both stay at 0.
    s16 b1, b2;
  } codes[] = {{3, 1, 2, 1, 2, 0}, {3, 1, 4, 3, 0, 1}, {0, 1, 2, 3, 0, 0}, {3, 0, 2, 3, 0, 0}};
  for (const Code &k : codes) {
    SetUp();
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(COURSE, 5);
    rf_wr16(0x8005742A, (u16)k.flag);
    // First looks of 2 and 1 tell the players apart, so a look copied from the wrong record would
    // show.
    choose(0, k.r1, 2, 0);
    choose(1, k.r2, 1, 0);
    rf_args({OT, PK, 5});
    rf_call("main_sel_rider_panel");
    EXPECT_EQ((std::array<s16, 4>{field(0, 4), field(0, 6), field(1, 4), field(1, 6)}),
              (std::array<s16, 4>{2, k.b1, 1, k.b2}))
        << "mode " << k.mode << ", riders " << k.r1 << " and " << k.r2;
    TearDown();
  }
}

// One call of the course layer per row. Courses run from FIRST over COUNT numbers, here 4 to 6,
// and a step past either end does nothing. A move loads a picture from TIMS and plays a sound; in
// all rows the frame, the bar and the box are then drawn.
TEST_F(MselPanels, CourseLayerChoiceAndStates) {
  constexpr u32 FIRST = 0x8007C594, COUNT = 0x8007C590, TIMS = 0x8007C560, REC = 0x8007C58C;
  struct Case {
    const char *what;
    s32 mode, link;
    u32 state;
    u16 held2, press;
    s16 course, course_after;
    // The picture is found by course minus FIRST: course 6 takes entry 2, 0x80190000 + 2 - 1 =
    // 0x80190001, and course 4 takes entry 0, one below 0x80190000.
    std::vector<u32> tims;
    u32 frame_state, rest_state;
    // Pad 1's buttons default to 0, so most rows drive pad 2. The last two rows show that both
    // pads are put together: right on pad 2 and left on pad 1 count as pressed at once, and left
    // wins.
    u16 held1 = 0, press1 = 0;
  } cases[] = {
      {"right", 2, 0, 2, 0x08, 0x2000, 5, 6, {0x80190001u}, 2, 2},
      {"left", 2, 0, 2, 0x08, 0x8000, 5, 4, {0x80190000u - 1}, 2, 2},
      {"left at the first", 2, 0, 2, 0x08, 0x8000, 4, 4, {}, 2, 2},
      {"right at the last", 2, 0, 2, 0x08, 0x2000, 6, 6, {}, 2, 2},
      {"left wins over right", 2, 0, 2, 0x08, 0xA000, 4, 4, {}, 2, 2},
      {"without R1", 2, 0, 2, 0, 0x2000, 5, 5, {}, 2, 2},
      {"mode 0", 0, 0, 2, 0x08, 0x2000, 5, 5, {}, 2, 2},
      {"state 7", 2, 0, 7, 0x08, 0x2000, 5, 5, {}, 10, 11},
      {"linked second console", 4, 2, 0, 0, 0, 6, 6, {0x80190002u}, 0, 0},
      {"R1 without a direction", 2, 0, 2, 0x08, 0x1040, 5, 5, {}, 2, 2},
      {"R1 on pad 1, pad 1's press", 3, 0, 2, 0, 0, 5, 6, {0x80190001u}, 2, 2, 0x08, 0x2000},
      {"both pads' presses: left first", 3, 0, 2, 0, 0x2000, 5, 4, {0x80190000u - 1}, 2, 2, 0x08, 0x8000},
  };
  for (const Case &k : cases) {
    SetUp();
    for (u32 a : {P_FRAME, P_BAR, P_BOX}) rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 40; });
    RfMock &tim = rf_mock(LOAD_TIM);
    rf_wr32(MODE, (u32)k.mode);
    rf_wr32(LINK, (u32)k.link);
    rf_wr16(FIRST, 4);
    rf_wr16(COUNT, 3);
    for (u32 g = 0; g < 8; g++) rf_wr32(TIMS + 4 * g, 0x80190000u + g - 1);
    rf_wr16(HELD2, k.held2);
    rf_wr16(NEW2, k.press);
    rf_wr16(HELD1, k.held1);
    rf_wr16(NEW1, k.press1);
    rf_wr16(COURSE, (u16)k.course);
    rf_args({OT, PK, k.state});
    EXPECT_EQ(rf_call("main_sel_layer3"), PK + 120) << k.what;
    EXPECT_EQ((s16)rf_rd16(COURSE), k.course_after) << k.what;
    // This halfword is -1 after each row, whether or not the course moved.
    EXPECT_EQ(rf_rd16(REC), 0xFFFFu);
    std::vector<u32> t;
    for (const RfCall &c : tim.calls) t.push_back(c.a[0]);
    // With LINK 2 the picture is loaded without a press and without a sound, and the entry is the
    // course number itself: course 6 gives 0x80190005.
    if (k.link == 2) {
      EXPECT_EQ(t, (std::vector<u32>{rf_rd32(TIMS + 4 * 6)})) << k.what;
    } else {
      EXPECT_EQ(t, k.tims) << k.what;
    }
    EXPECT_EQ(sounds().size(), k.link != 2 && !k.tims.empty() ? 1u : 0u) << k.what;
    const u32 at[3] = {P_FRAME, P_BAR, P_BOX}, xy[3][2] = {{12, 82}, {7, 81}, {87, 89}};
    for (u32 i = 0; i < 3; i++) {
      const RfCall &c = rf_mock_at(at[i]).calls.at(0);
      EXPECT_EQ(c.a[1], PK + 40 * i);
      EXPECT_EQ(c.a[2], xy[i][0]);
      EXPECT_EQ(c.a[3], xy[i][1]);
      // State 7 reaches the frame as 10 and the bar and box as 11; states 0 and 2 are passed on
      // unchanged.
      EXPECT_EQ(c.stack[0], i ? k.rest_state : k.frame_state) << k.what << " " << i;
      EXPECT_EQ(c.sp, RF_SP - 48);
    }
    TearDown();
  }
}

// ---- Statistics, boarder card and rider turn ----

TEST_F(MselPanels, StatisticsBarSlices) {
  // PAIR holds the two end colours, HEIGHTS a height for each slice, and STAT_PRIM the address of
  // the last packet.
  constexpr u32 PAIR = 0x80100A00u, HEIGHTS = 0x8007A260, STAT_PRIM = 0x8007B234;
  struct Case {
    s16 len;
    u32 right;
    // Slices are 8 wide and start 9 apart, which leaves a pixel free between them. Length 20 gives
    // 0 to 8, 9 to 17 and a cut slice 18 to 20; length 9 gives one slice, as a second would start
    // right at the end. Leftward bars mirror this from the same x.
    std::vector<std::array<s16, 2>> xs;  // x0, x1 of each slice
  } cases[] = {
      {0, 0, {}},
      {8, 1, {{-60, -52}}},
      {8, 0, {{-68, -60}}},
      {9, 1, {{-60, -52}}},
      {20, 1, {{-60, -52}, {-51, -43}, {-42, -40}}},
      {20, 0, {{-68, -60}, {-77, -69}, {-80, -78}}},
  };
  for (const Case &k : cases) {
    SetUp();
    // Start (250, 10, 20), end (105, 60, 115): steps -14 (-14.5 cut toward
    // zero), 5 and 9.
    const u8 pair[8] = {250, 10, 20, 0, 105, 60, 115, 0};
    for (u32 i = 0; i < 8; i++) rf_wr8(PAIR + i, pair[i]);
    // Heights of 3, 5, 7 and 9 differ from slice to slice, so a height taken from the wrong place
    // in the table shows.
    for (u32 j = 0; j < 4; j++) rf_wr16(HEIGHTS + 2 * j, (u16)(3 + 2 * j));
    rf_args({OT, PK, 100, 90, (u32)k.len, k.right, PAIR});
    rf_trace_begin();
    EXPECT_EQ(rf_call("main_sel_stat_bar"), PK + 24 * (u32)k.xs.size()) << k.len;
    rf_trace_end();
    std::set<u32> want;
    for (u32 j = 0; j < k.xs.size(); j++) {
      const u32 q = PK + 24 * j;
      const s16 h = (s16)(3 + 2 * j);
      // Slice 2 has 250 - 28 = 222, 10 + 10 = 20 and 20 + 18 = 38. The length is 5 words in a
      // 24-byte packet, and code 0x2A is a blended quad without texture.
      const u8 b[8] = {5, (u8)(250 - 14 * j), (u8)(10 + 5 * j), (u8)(20 + 9 * j), 0x2A};
      EXPECT_EQ(rf_rd8(q + 3), b[0]);
      EXPECT_EQ(rf_rd8(q + 4), b[1]) << k.len << " slice " << j;
      EXPECT_EQ(rf_rd8(q + 5), b[2]) << k.len << " slice " << j;
      EXPECT_EQ(rf_rd8(q + 6), b[3]) << k.len << " slice " << j;
      EXPECT_EQ(rf_rd8(q + 7), b[4]);
      // The slices stand on y 90 - 128 = -38 and rise by h. A leftward slice still lists its
      // smaller x first.
      const s16 xy[8] = {k.xs[j][0], (s16)(-38 - h), k.xs[j][1], (s16)(-38 - h), k.xs[j][0], -38, k.xs[j][1], -38};
      for (u32 i = 0; i < 8; i++) EXPECT_EQ((s16)rf_rd16(q + 8 + 2 * i), xy[i]) << k.len << " slice " << j << " " << i;
      // The first slice has no link and each later one links back 24 bytes to the slice before, so
      // the table entry ends up holding the last.
      EXPECT_EQ(rf_rd32(q) & 0xFFFFFF, j ? (q - 24) & 0xFFFFFF : 0u);
      want.merge(span({{q, 24}}));
    }
    // With length 0 neither the entry nor STAT_PRIM is touched, so they join the wanted set just
    // when a slice was made.
    if (!k.xs.empty()) {
      want.merge(span({{STAT_PRIM, 4}, {entry(56), 4}}));
      EXPECT_EQ(rf_rd32(entry(56)), (PK + 24 * (u32)(k.xs.size() - 1)) & 0xFFFFFF);
    }
    EXPECT_EQ(diff(written(), want), "") << k.len;
    TearDown();
  }
}

TEST_F(MselPanels, StatisticsLabels) {
  // Every label of the table: the last two lie elsewhere on the texture page.
  constexpr u8 U[8] = {160, 160, 160, 160, 160, 160, 112, 112}, V[8] = {0, 12, 24, 36, 48, 60, 232, 244};
  for (u32 f = 0; f < 8; f++) {
    rf_args({OT, PK, 30, 200, f});
    EXPECT_EQ(rf_call("main_sel_stat_label"), PK + 40);
    const u8 u = U[f], v = V[f];
    expect_quad(PK, {0x09000000u, 127, 127, 127, 0x2C, (u16)clut_of(1008, 455), (u16)tpage_of(0, 576, 256),
                     uv_rect(u, v, 79, 11), xy_rect(-130, 72, 80, 12)}, "label");
    EXPECT_EQ(rf_rd32(entry(52)), PK & 0xFFFFFF);
    EXPECT_EQ(rf_rd32(0x8007B230), PK);
    // Empties the entry again, so that the next label's tag can be expected without a link.
    rf_wr32(entry(52), 0);
  }
  // Past either end of the table there is no picture: nothing is written.
  for (u32 f : {8u, 0xFFFFu}) {
    rf_args({OT, PK, 30, 200, f});
    rf_trace_begin();
    EXPECT_EQ(rf_call("main_sel_stat_label"), PK) << "no label " << (s16)f;
    rf_trace_end();
    EXPECT_EQ(diff(written(), {}), "") << "label " << (s16)f;
  }
}

// Fixture for the boarder card and the rider turn: their drawers are mocked, and the tables hold
// six statistics for rider 5 in slot 2.
class MselCardBody : public MselPanels {
 protected:
  static constexpr u32 LABEL = 0x8005CC78, SBAR = 0x8005C6F4, TITLE = 0x80063164, MODEL = 0x80064BC4;
  void SetUp() override {
    MselPanels::SetUp();
    for (u32 a : {FRAME, PORTRAIT, NAME, TAG, LABEL, SBAR, TITLE, 0x8005C2ACu})
      rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 40; });
    // The model moves the word at 0x80058E0C on by 400 instead of returning a packet. A card that
    // counts this space has to store its packet there before the call and read it back after.
    rf_mock(MODEL, {}, [](RfMock &) { rf_wr32(0x80058E0C, rf_rd32(0x80058E0C) + 400); });
    rf_wr16(0x8007B310 + 4, 5);  // slot 2 shows rider 5
    // Six statistics in two columns of three: label ids 7 down to 2, values 1 to 6 for rider 5 at
    // 12 bytes a rider, and places such as (170, 116) for i = 4.
    for (u32 i = 0; i < 6; i++) {
      rf_wr16(0x8007B31C + 2 * i, (u16)(7 - i));
      rf_wr16(0x8007B328 + 12 * 5 + 2 * i, (u16)(i + 1));
      rf_wr16(0x8007B37C + 4 * i, (u16)(10 + 160 * (i / 3)));
      rf_wr16(0x8007B37E + 4 * i, (u16)(100 + 16 * (i % 3)));
    }
  }
  // Labels and bars in order: label x, y, id; bar x, y, length, direction, colours.
  void expect_body(const std::vector<RfCall> &c, size_t at, const std::vector<s32> &lengths) {
    // Calls alternate label and bar, so statistic i is found at at + 2 x i, and the bar takes the
    // packet right after its label's.
    for (u32 i = 0; i < 6; i++) {
      const RfCall &l = c.at(at + 2 * i), &b = c.at(at + 2 * i + 1);
      const u32 x = 10 + 160 * (i / 3), y = 100 + 16 * (i % 3);
      EXPECT_EQ(l.addr, LABEL);
      EXPECT_EQ(l.a[2], x);
      EXPECT_EQ(l.a[3], y);
      EXPECT_EQ(l.stack[0], 7 - i);
      EXPECT_EQ(b.addr, SBAR);
      EXPECT_EQ(b.a[1], l.a[1] + 40);
      // The left column's bars start at the label's right end, x + 80, and run left with direction
      // 0; the right column's start at x and run right with direction 1.
      EXPECT_EQ(b.a[2], i < 3 ? x + 80 : x);
      EXPECT_EQ(b.a[3], y);
      EXPECT_EQ((s32)b.stack[0], lengths[i]) << i;
      EXPECT_EQ(b.stack[1], i < 3 ? 0u : 1u);
      // A colour pair is 8 bytes and is chosen by row, so the two columns share three pairs.
      EXPECT_EQ(b.stack[2], 0x8007B394u + 8 * (i % 3));
    }
  }
  // Leaves out library calls, the buffer query and sounds, so that the tests can find the drawers
  // at fixed indexes.
  static std::vector<RfCall> drawn() {
    std::vector<RfCall> v;
    for (const RfCall &c : rf_calls)
      if (c.addr != GETTPAGE && c.addr != GETCLUT && c.addr != ACTIVE && c.addr != SFX) v.push_back(c);
    return v;
  }
};

// Draws the same body by two routes. main_sel_draw_boarder_card takes a slot and looks the
// statistics up, making each bar 9 times its value, so 1 to 6 give 9 to 54.
// main_sel_draw_boarder_info takes an array and uses its lengths as they stand, -3 included.
TEST_F(MselCardBody, CardFromTheTableOrFromAnArray) {
  rf_args({OT, PK, 0xFFFF0002u, 1});
  // Sixteen drawers at 40 bytes (frame, title, portrait, name and twelve for the body) and the
  // model's 400. The slot is read from the low halfword of 0xFFFF0002.
  EXPECT_EQ(rf_call("main_sel_draw_boarder_card"), PK + 40 * 16 + 400);
  std::vector<RfCall> c = drawn();
  ASSERT_EQ(c.size(), 17u);
  EXPECT_EQ(c[0].addr, FRAME);
  EXPECT_EQ(c[0].a[2], 4u);
  EXPECT_EQ(c[0].a[3], 16u);
  EXPECT_EQ(c[0].stack[0], 10u);
  EXPECT_EQ(c[0].sp, RF_SP - 72);
  EXPECT_EQ(c[1].addr, TITLE);
  EXPECT_EQ(c[2].addr, PORTRAIT);
  EXPECT_EQ(c[2].a[2], 220u);
  EXPECT_EQ(c[2].stack[1], 5u);
  EXPECT_EQ((std::vector<u32>{c[2].a[1], c[2].a[3], c[2].stack[0], c[2].sp}),
            (std::vector<u32>{PK + 80, 16, 10, RF_SP - 72}))
      << "the portrait in its bright state";
  EXPECT_EQ(c[3].addr, NAME);
  EXPECT_EQ(c[3].a[2], 257u);
  EXPECT_EQ(c[3].a[3], 58u);
  EXPECT_EQ((std::vector<u32>{c[3].a[1], c[3].stack[0], c[3].stack[1], c[3].sp}),
            (std::vector<u32>{PK + 120, 10, 5, RF_SP - 72}))
      << "the name in its bright state";
  expect_body(c, 4, {9, 18, 27, 36, 45, 54});
  // The model gets the rider found in the slot, 5, and not the slot number, with two block
  // addresses on the stack.
  EXPECT_EQ(c[16].addr, MODEL);
  EXPECT_EQ(c[16].a[0], OT);
  EXPECT_EQ(c[16].a[1], 5u);
  EXPECT_EQ(c[16].a[2], 0u);
  EXPECT_EQ(c[16].a[3], 1u);
  EXPECT_EQ(c[16].stack[0], 0x8007C400u);
  EXPECT_EQ(c[16].stack[1], 0x8007C410u);

  SetUp();
  constexpr u32 STATS = 0x80100B00u;
  for (u32 i = 0; i < 6; i++) rf_wr16(STATS + 2 * i, (u16)(i == 4 ? -3 : 11 * i));
  // The flag is not zero as a word, but its low halfword is, so no frame is drawn.
  rf_args({OT, PK, 2, STATS, 0xFFFF0000u});
  EXPECT_EQ(rf_call("main_sel_draw_boarder_info"), PK + 40 * 14 + 400);
  c = drawn();
  ASSERT_EQ(c.size(), 15u);
  EXPECT_EQ(c[0].addr, PORTRAIT) << "no frame";
  EXPECT_EQ(c[0].sp, RF_SP - 80);
  expect_body(c, 2, {0, 11, 22, 33, -3, 55});

  // Framed by the flag's low halfword: the frame at (4, 16) in state 10, no title.
  SetUp();
  for (u32 i = 0; i < 6; i++) rf_wr16(STATS + 2 * i, (u16)(11 * i));
  rf_args({OT, PK, 2, STATS, 1});
  EXPECT_EQ(rf_call("main_sel_draw_boarder_info"), PK + 40 * 15 + 400);
  c = drawn();
  ASSERT_EQ(c.size(), 16u);
  EXPECT_EQ(c[0].addr, FRAME);
  EXPECT_EQ((std::vector<u32>{c[0].a[1], c[0].a[2], c[0].a[3], c[0].stack[0]}), (std::vector<u32>{PK, 4, 16, 10}));
  EXPECT_EQ(c[0].sp, RF_SP - 80);
  EXPECT_EQ(c[1].addr, PORTRAIT);
  EXPECT_EQ(c[1].a[1], PK + 40);

  // The card without its frame: neither the frame nor the title, the body
  // from the packet given.
  SetUp();
  rf_args({OT, PK, 0xFFFF0002u, 0});
  // Two packets fewer than the framed card: 14 x 40 and the model's 400.
  EXPECT_EQ(rf_call("main_sel_draw_boarder_card"), PK + 40 * 14 + 400);
  c = drawn();
  ASSERT_EQ(c.size(), 15u);
  EXPECT_EQ((std::vector<u32>{c[0].addr, c[0].a[1], c[0].a[2], c[0].a[3], c[0].stack[0], c[0].stack[1], c[0].sp}),
            (std::vector<u32>{PORTRAIT, PK, 220, 16, 10, 5, RF_SP - 72}));
  EXPECT_EQ((std::vector<u32>{c[1].addr, c[1].a[1], c[1].sp}), (std::vector<u32>{NAME, PK + 40, RF_SP - 72}));
  expect_body(c, 2, {9, 18, 27, 36, 45, 54});
}

// One frame of the turn's card, every call whole: the title up to rider 3,
// the stack arguments of each drawer, the packet chained through
// prim_cursor, the statistics of the rider shown, the player tag in game
// mode 3 only.
TEST_F(MselCardBody, RiderTurnFrameWhole) {
  constexpr u32 END = 0x8005BFD0, CURSOR = 0x80058E0C;
  // Rider and game mode. Riders 3 and 2 have a title and riders 4 and 5 none, and mode 1 goes
  // without the tag, so title and tag are seen together and each without the other.
  const std::pair<u32, s32> turns[] = {{3, 3}, {4, 3}, {5, 3}, {2, 1}};
  for (auto [r, mode] : turns) {
    SetUp();
    for (u32 a : {END, 0x80064B60u, 0x80015F54u, 0x80015EA4u}) rf_mock(a);
    // Answers 0 at once and leaves the cursor alone, so the next frame has to start right after
    // this one's drawers.
    rf_mock_at(MODEL).action = [](RfMock &) { zel_mach->cpu.r[2] = 0; };
    rf_wr16(0x8007B310 + 4, (u16)r);
    for (u32 i = 0; i < 6; i++) rf_wr16(0x8007B328 + 12 * r + 2 * i, (u16)(r + i));
    rf_wr32(MODE, (u32)mode);
    // The turn gets no packet argument and starts from this cursor word instead.
    rf_wr32(CURSOR, PK);
    rf_args({OT, 2});
    rf_call("main_sel_rider_turn");
    std::vector<RfCall> c = drawn();
    const bool title = r <= 3, tagged = mode == 3;
    // Background, frame, portrait, name and six labels with six bars make 16; title and tag add
    // one each as bools, so rider 3 in mode 3 gives 18.
    const size_t n = 16 + title + tagged;
    ASSERT_GE(c.size(), n + 1) << r;
    for (size_t i = 0; i < n; i++) {
      EXPECT_EQ(c[i].a[0], OT) << r << " call " << i;
      EXPECT_EQ(c[i].a[1], PK + 40 * (u32)i) << r << " call " << i;
      EXPECT_EQ(c[i].sp, RF_SP - 112) << r << " call " << i;
    }
    EXPECT_EQ(c[0].addr, 0x8005C2ACu);
    EXPECT_EQ(c[0].a[2], 12u);
    EXPECT_EQ((std::vector<u32>{c[1].addr, c[1].a[2], c[1].a[3], c[1].stack[0]}),
              (std::vector<u32>{FRAME, 4, 16, 10}));
    if (title) {
      EXPECT_EQ(c[2].addr, TITLE);
    }
    // title counts as 0 or 1 here and shifts the index of all that is drawn after it.
    const RfCall &pt = c[2 + title], &nm = c[3 + title];
    EXPECT_EQ((std::vector<u32>{pt.addr, pt.a[2], pt.a[3], pt.stack[0], pt.stack[1]}),
              (std::vector<u32>{PORTRAIT, 220, 16, 10, r}));
    EXPECT_EQ((std::vector<u32>{nm.addr, nm.a[2], nm.a[3], nm.stack[0], nm.stack[1]}),
              (std::vector<u32>{NAME, 257, 58, 10, r}));
    std::vector<s32> lengths;
    for (u32 i = 0; i < 6; i++) lengths.push_back(9 * (s32)(r + i));
    expect_body(c, 4 + title, lengths);
    if (tagged) {
      const RfCall &tag = c[n - 1];
      EXPECT_EQ((std::vector<u32>{tag.addr, tag.a[2], tag.a[3], tag.stack[0], tag.stack[1], tag.stack[2]}),
                (std::vector<u32>{TAG, 16, 32, 10, 2, 1}));
    }
    EXPECT_EQ(c[n].addr, MODEL);
    EXPECT_EQ(c[n + 1].addr, END);
    size_t next = n + 1;
    while (next < c.size() && c[next].addr != 0x8005C2ACu) next++;
    ASSERT_LT(next, c.size()) << r;
    EXPECT_EQ(c[next].a[1], PK + 40 * (u32)n) << "the next frame goes on from prim_cursor";
    TearDown();
  }
}

// Runs the whole turn: the rider is turned until ROT_Y is 0, the animation is stepped until the
// model reports its end, and nine more frames follow with a rising hold count. A full circle is
// 4096, so 4096 - 128 stands for -128.
TEST_F(MselCardBody, RiderTurnFacesFrontThenPlays) {
  constexpr u32 ROT_Y = 0x8007C412, VOL = 0x800582FA, END = 0x8005BFD0, START = 0x80064B60;
  constexpr u32 VOLS = 0x80015F54, BANK = 0x80015EA4;
  struct Case {
    s16 angle;
    s16 vol;
    // One frame, and one more for each 128 still to go, rounded up: 0 gives 1, -32 gives 2, and
    // -192 and -256 both give 3.
    u32 turning_frames;
    // The stored volume raised by 50, but not above 255, and then the stored volume again: 100
    // gives 150 and 100, 230 gives 255 and 230. A volume of 0 is not raised and gives a single
    // call.
    std::vector<u32> vols;  // second argument of each volume call
  } cases[] = {{-256, 230, 3, {255, 230}},  {0, 0, 1, {0}},          {4096 - 128, 100, 2, {150, 100}},
               {-192, 204, 3, {254, 204}}, {-32, 205, 2, {255, 205}}, {-31, 1, 2, {51, 1}}};
  for (const Case &k : cases) {
    SetUp();
    rf_wr32(MODE, 3);
    rf_wr16(ROT_Y, (u16)k.angle);
    rf_wr16(VOL, (u16)k.vol);
    // Three frames of animation, then held.
    rf_mock_at(MODEL).results = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    rf_mock_at(MODEL).action = [](RfMock &m) {
      const RfCall &c = m.calls.back();
      // Answers 1 for stepped animation frames until the count of model calls, turning ones
      // included, reaches a multiple of four. After one turning frame, calls 2 and 3 answer 1 and
      // call 4 ends it; after three, the first animated frame already does.
      zel_mach->cpu.r[2] = c.a[2] == 1 && c.a[3] == 0 && m.calls.size() % 4 != 0 ? 1 : 0;
    };
    for (u32 a : {START, VOLS, BANK}) rf_mock(a);
    // A turn that never comes round to the front is stopped here, as a
    // failure, instead of running on.
    rf_mock(END, {}, [](RfMock &m) {
      // No row comes near 200 frames when the turn ends. Setting ROT_Y to 0 lets the loop finish,
      // so the remaining checks still run.
      if (m.calls.size() == 200) {
        ADD_FAILURE() << "the turn does not end";
        rf_wr16(ROT_Y, 0);
      }
    });
    rf_args({OT, 2});
    // Cleared for each row, so that the mark found afterwards comes from this row's turn.
    game_departed = 0;
    rf_call("main_sel_rider_turn");
    EXPECT_EQ(rf_rd16(ROT_Y) & 0xFFF, 0u);
    // Off the steps the guest would turn for ever: the verifier keeps this
    // result, told by the mark.
    EXPECT_EQ(game_departed, (k.angle & 63) != 0) << k.angle;
    const auto &m = rf_mock_at(MODEL).calls;
    // The model's third argument tells the phases apart, 0 while turning and 1 while animating, so
    // the leading zeros are the turning frames.
    u32 turning = 0;
    while (turning < m.size() && m[turning].a[2] == 0) turning++;
    EXPECT_EQ(turning, k.turning_frames) << k.angle;
    // END is called as often as the model, once a frame in both phases.
    EXPECT_EQ(rf_mock_at(END).calls.size(), m.size());
    // Stepped until the model says it has ended (the fourth call), then
    // held for nine frames.
    std::vector<u32> holds;
    for (u32 i = turning; i < m.size(); i++) {
      EXPECT_EQ(m[i].a[2], 1u);
      EXPECT_EQ(m[i].stack[0], 0x8007C400u);
      EXPECT_EQ(m[i].stack[1], 0x8007C410u);
      holds.push_back(m[i].a[3]);
    }
    // At least one stepped frame and nine held ones; with fewer, the index holds.size() - 9 below
    // would run under zero.
    ASSERT_GE(holds.size(), 10u);
    for (u32 i = 0; i + 9 < holds.size(); i++) EXPECT_EQ(holds[i], 0u) << i;
    for (u32 i = 0; i < 9; i++) EXPECT_EQ(holds[holds.size() - 9 + i], i + 1);
    // START gets the rider shown, 5, and not the slot number 2.
    EXPECT_EQ(rf_mock_at(START).calls.at(0).a[0], 5u);
    EXPECT_EQ(rf_mock_at(START).calls.at(0).a[1], 1u);
    EXPECT_EQ(rf_mock_at(BANK).calls.at(0).a[0], 0x10000u);
    EXPECT_EQ(rf_mock_at(BANK).calls.at(0).a[1], 13u);
    std::vector<u32> vols;
    for (const RfCall &c : rf_mock_at(VOLS).calls) {
      vols.push_back(c.a[1]);
      // The first and third arguments are -1 in each volume call, and the second alone carries a
      // volume.
      EXPECT_EQ(c.a[0], 0xFFFFFFFFu);
      EXPECT_EQ(c.a[2], 0xFFFFFFFFu);
    }
    EXPECT_EQ(vols, k.vols) << k.angle;
    // Each frame: background, frame, portrait, name, six labels and bars,
    // the tag of two players, no title for rider 5.
    std::vector<u32> frame;
    for (const RfCall &c : drawn()) {
      // Ends at the first model call, so the list covers the first frame alone.
      if (c.addr == MODEL) break;
      frame.push_back(c.addr);
    }
    std::vector<u32> want = {0x8005C2ACu, FRAME, PORTRAIT, NAME};
    for (u32 i = 0; i < 6; i++) want.push_back(LABEL), want.push_back(SBAR);
    want.push_back(TAG);
    EXPECT_EQ(frame, want);
    const RfCall tag = rf_mock_at(TAG).calls.at(0);
    EXPECT_EQ(tag.a[2], 16u);
    EXPECT_EQ(tag.a[3], 32u);
    EXPECT_EQ(tag.stack[0], 10u);
    EXPECT_EQ(tag.stack[1], 2u);
    EXPECT_EQ(tag.stack[2], 1u);
    EXPECT_EQ(rf_mock_at(0x8005C2ACu).calls.at(0).a[2], 12u);
    // The second statistic of rider 5 is 2, and 9 x 2 = 18.
    EXPECT_EQ(rf_mock_at(SBAR).calls.at(1).stack[0], 18u);
    TearDown();
  }
}

}  // namespace
