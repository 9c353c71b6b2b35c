// SBC2's race HUD: the place gauge's quad and the progress bar's rectangles
// byte for byte, the start countdown's calls frame by frame, the arrow's
// turning and size, the times panel by layout, and the two HUD parts' calls.
#include "race_diff.h"
#include "readable/race/hud_kit.h"
#include "readable/race/hud_race.h"

namespace {

using namespace racetest;

// Checks the race HUD routines by the packets they build in guest memory and by the calls they
// make to mocked callees. The fixture lays out an ordering table, a packet area and the globals
// the routines share; a test adds its own input, calls one routine and compares the bytes, calls
// or return value. Packets are taken from PACKET_PTR and linked into table entries starting at E3,
// so both must be set before a call. The final test runs the template versions under two address
// maps.
constexpr u32 OT = 0x80100000u, E0 = 0x80100100u, E3 = E0 + 12, PA = 0x80110000u, PACKET_PTR = 0x80058E0Cu;
constexpr u32 R = 0x80140000u, VIEW = 0x80138000u, ENT = 0x8009146Cu, SETTINGS = 0x80137000u;
constexpr u32 DSZ = 0x80120700u, QUAD = 0x8009ABECu;

class Sbc2RaceHud : public RfFixture {
 protected:
  // Tests that loop over cases call this again for each one, which puts the packet pointer and the
  // table entries back to their starting values.
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(OT + 4, E0);
    // Each entry gets a different value, so a packet's link shows which entry it was taken from.
    // The low 24 bits are the link and the top byte, 4, must survive when the entry is replaced.
    for (u32 i = 0; i < 16; i++) rf_wr32(E0 + 4 * i, 0x04ABCD00u + 4 * i);
    rf_wr32(PACKET_PTR, PA);
    rf_wr32(0x8009ABE8, DSZ);
    // Selects ordering table entry 3, which is why the packets are expected from E3 on.
    rf_wr32(0x8009BBC0, 3);
    rf_wr32(0x8009BBFC, SETTINGS);
    rf_wr32(R + 1752, VIEW);
  }
};

// ---- Place gauge -----------------------------------------------------------------

TEST_F(Sbc2RaceHud, GaugeQuadShowsTheFrameOfThePlaceInItsColours) {
  struct Case {
    // The frame is level - 1 held between 0 and 7: level 9 gives 7 and -4 gives 0. The quad is lit
    // when qual is above 0 and level is above qual, so 3 against 2 is lit while 3 against 3 and 1
    // against 0 are not.
    s32 level, qual;
    u32 frame;
    bool lit;
  } cases[] = {{1, 0, 0, false}, {3, 2, 2, true}, {3, 3, 2, false}, {0, 0, 0, false},
               {9, 5, 7, true},  {-4, 1, 0, false}, {5, -1, 4, false}, {2, 1, 1, true}};
  // One colour per corner, in the order of xs and ys below: the first two rows are the top edge
  // and the last two the bottom, which makes a vertical gradient.
  const u8 lit[4][3] = {{128, 128, 0}, {128, 128, 0}, {128, 0, 0}, {128, 0, 0}};
  const u8 off[4][3] = {{0, 48, 128}, {0, 48, 128}, {0, 128, 32}, {0, 128, 32}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.qual);
    SetUp();
    std::vector<u8> tpl(52);
    // A different value in each byte shows that whatever the routine does not set is copied from
    // the template. The four bytes set next are the left and right u and the top and bottom v.
    for (u32 i = 0; i < 52; i++) tpl[i] = (u8)(0x90 + i);
    tpl[12] = 0x10, tpl[24] = 0x30, tpl[13] = 0x20, tpl[37] = 0x40;
    for (u32 i = 0; i < 52; i++) rf_wr8(QUAD + i, tpl[i]);
    rf_wr16(DSZ + 12, 31);
    rf_wr16(DSZ + 14, 20);
    // The fifth argument goes on the stack at offset 16, after the room for the four register
    // arguments. Here it is the bottom edge, 96.
    rf_wr32(RF_SP + 16, 96);
    rf_args({E3, (u32)c.level, (u32)c.qual, (u32)-124});
    rf_trace_begin();
    rf_call("sbc2_draw_gauge");
    rf_trace_end();
    std::vector<u8> want = tpl;
    // The quad is centred on x and stands on the given y: -124 - 31 / 2 gives -139, 31 further is
    // -108, and 96 - 20 gives 76.
    const s32 xs[4] = {-139, -108, -139, -108}, ys[4] = {76, 76, 96, 96};
    // Each frame is 0x20 further along u, in byte arithmetic that may wrap: at frame 7 the left
    // edge is 0xF0 and the right edge is 0x30 + 0xE0, which becomes 0x10.
    const u8 d = (u8)(0x20 * c.frame);
    const u8 us[4] = {(u8)(0x10 + d), (u8)(0x30 + d), (u8)(0x10 + d), (u8)(0x30 + d)};
    const u8 vs[4] = {0x20, 0x20, 0x40, 0x40};
    for (u32 i = 0; i < 4; i++) {
      for (u32 k = 0; k < 3; k++) want[4 + 12 * i + k] = c.lit ? lit[i][k] : off[i][k];
      want[8 + 12 * i] = (u8)xs[i], want[9 + 12 * i] = (u8)(xs[i] >> 8);
      want[10 + 12 * i] = (u8)ys[i], want[11 + 12 * i] = (u8)(ys[i] >> 8);
      want[12 + 12 * i] = us[i], want[13 + 12 * i] = vs[i];
    }
    const u32 link = 0x04ABCD00u + 12;
    // Only three bytes of the tag change, to the old link 0xABCD0C; the length byte stays as in
    // the template. The entry in turn becomes 0x04110000, its old top byte with the packet's
    // address.
    want[0] = (u8)link, want[1] = (u8)(link >> 8), want[2] = (u8)(link >> 16);
    for (u32 i = 0; i < 52; i++) EXPECT_EQ(rf_rd8(PA + i), want[i]) << "byte " << i;
    EXPECT_EQ(rf_rd32(E3), 0x04000000u | (PA & 0xFFFFFFu));
    EXPECT_EQ(rf_rd32(PACKET_PTR), PA + 52);
    // The trace must show no write outside the packet, the table entry and the packet pointer, so
    // the template itself has to stay unchanged.
    for (const RfIo &io : rf_trace) {
      if (!io.write) continue;
      EXPECT_TRUE((io.addr >= PA && io.addr < PA + 52) || io.addr == E3 || io.addr == PACKET_PTR) << io;
    }
  }
}

TEST_F(Sbc2RaceHud, GaugeBPlacesTheGaugeAndShiftsItsPiece) {
  rf_mock(0x80077ED0);
  rf_mock(0x80076C70);
  rf_wr32(RF_SP + 16, (u32)-7);
  rf_args({OT, 4, 3, 10});
  rf_call("sbc2_drawGaugeB");
  // The offsets 10 and -7 are added to the gauge's base of -124 and 96, giving -114 and 89, while
  // the second callee gets them unchanged.
  expect_calls({{0x80077ED0, {E3, 4, 3, (u32)-114, 89}}, {0x80076C70, {OT, 10, (u32)-7}}});
  EXPECT_EQ(rf_calls[0].sp, RF_SP - 40);
}

// ---- Progress bar -----------------------------------------------------------------

TEST_F(Sbc2RaceHud, ProgressBarMarksEveryEntrantThePlayersBlinking) {
  struct Case {
    // The player's marker shows in the upper part of a 25-count cycle: 13 and 199 (remainder 24)
    // show it, 12 and 25 (remainder 0) hide it.
    u32 vb;
    bool player;
  } cases[] = {{13, true}, {12, false}, {25 * 7 + 24, true}, {25, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.vb);
    SetUp();
    rf_wr16(SETTINGS + 20, 6);
    for (u32 i = 0; i < 8; i++) {
      rf_wr16(ENT + 4744 * i, (u16)(10 * i + 1));
      rf_wr8(ENT + 4744 * i + 3, (u8)((i + 3) % 8));
    }
    // The top byte 0xEE must not reach the packet, where 0x60 takes its place as the primitive
    // code.
    for (u32 ch = 0; ch < 8; ch++) rf_wr32(0x8008DD88 + 4 * ch, 0xEE000000u | (ch << 16) | (0x40 + ch) << 8 | (0x80 + ch));
    rf_wr32(0x8008DDA8, 0x80136000);
    rf_wr32(0x8008DDAC, 0x80136010);
    rf_mock(0x8003BE30, {c.vb});
    std::vector<u32> levels;
    for (u32 i = 0; i < 8; i++) levels.push_back(i == 2 ? 255 : 30 * i);
    // A hidden player's level is never asked for, so his value has to leave the queue or each
    // later entrant would get the level of the one before.
    if (!c.player) levels.erase(levels.begin());
    rf_mock(0x8007E4B0, levels);
    rf_mock(0x80028B0C, {0x1234});
    rf_mock(0x8002A7C4);
    rf_mock(0x8008BEB0);
    rf_mock(0x8008B354);
    rf_mock(0x8008AFC8);
    rf_args({OT, ENT});
    rf_call("sbc2_draw_progress_bar");
    const u32 first = c.player ? 0 : 1, n = 8 - first;
    // Table entries are counted by markers drawn, not by entrant: when the player is hidden,
    // entrant 1 takes entry 3.
    u32 at = PA, e = 3;
    std::vector<Want> calls = {{0x8003BE30, {0xFFFFFFFFu}}};
    for (u32 i = first; i < 8; i++, e++, at += 16) {
      const u32 ch = (i + 3) % 8, lv = i == 2 ? 255 : 30 * i;
      calls.push_back({0x8007E4B0, {6, 10 * i + 1}});
      // Level 255 puts the marker at -36 and level 30 at 3240 / 255 - 144 = -132. The row depends
      // on the character, not on the order of the entrants.
      const s32 x = (s32)lv * 108 / 255 - 144, y = (s32)ch - 119;
      EXPECT_EQ(rf_rd32(at), 0x03000000u | ((0x04ABCD00u + 4 * e) & 0xFFFFFFu)) << i;
      EXPECT_EQ(rf_rd32(at + 4), 0x60000000u | (ch << 16) | (0x40 + ch) << 8 | (0x80 + ch)) << i;
      EXPECT_EQ(rf_rd32(at + 8), (u32)(u16)x | (u32)(u16)y << 16) << i;
      EXPECT_EQ(rf_rd32(at + 12), 0x00040004u) << i;
      EXPECT_EQ(rf_rd32(E0 + 4 * e), 0x04000000u | (at & 0xFFFFFFu)) << i;
    }
    // The bar comes after the markers, in the next packet and the next entry. It is 112 wide, the
    // 108 of travel plus a marker's 4, so a marker at -36 ends exactly at its right edge.
    EXPECT_EQ(rf_rd32(at), 0x03000000u | ((0x04ABCD00u + 4 * e) & 0xFFFFFFu));
    EXPECT_EQ(rf_rd32(at + 4), 0x62FFFFFFu);
    EXPECT_EQ(rf_rd32(at + 8), (u32)(u16)-144 | (u32)(u16)-120 << 16);
    EXPECT_EQ(rf_rd32(at + 12), 0x000D0070u);
    EXPECT_EQ(rf_rd32(E0 + 4 * e), 0x04000000u | (at & 0xFFFFFFu));
    EXPECT_EQ(rf_rd32(PACKET_PTR), PA + 16 * (n + 1));
    // The routine's frame is 168 bytes and the block at offset 80 is filled by one call and linked
    // by the next, so both must get the same address.
    const u32 dm = RF_SP - 168 + 80;
    calls.insert(calls.end(), {{0x80028B0C, {0, 0, 0, 0}},
                               {0x8002A7C4, {dm, 0, 0, 0x1234, 0}},
                               {0x8008BEB0, {E0 + 4 * e, dm}},
                               {0x8008B354, {3, 32, 255, 32}},
                               {0x8008AFC8, {E3, 3, 0x80136000, (u32)-152, (u32)-118, 0}},
                               {0x8008B354, {3, 32, 32, 255}},
                               {0x8008AFC8, {E3, 3, 0x80136010, (u32)-32, (u32)-118, 0}},
                               {0x8008B354, {3, 128, 128, 128}}});
    expect_calls(calls);
  }
}

// ---- Start countdown ----------------------------------------------------------------

TEST_F(Sbc2RaceHud, CountdownHoldsCuesAndReleasesTheRiders) {
  constexpr u32 UPD = 0x8007439C, CMDQ = 0x800168EC, VOICE = 0x8006AF74, CLUT = 0x80081230, CLUT2 = 0x800812EC;
  constexpr u32 ROT = 0x8008B7E0, NUDGE = 0x80064278, HELD = 0, MOVING = 0xFFFFFFFFu;
  struct Case {
    // Above 70 the rider holds animation 96, from 70 to 41 it holds 97, from 40 to 31 there is no
    // update, from 30 to 11 it moves with 98, and from 10 down it uses 36 plus the halfword at
    // 3164. Two inputs are special: -1 starts over and returns 129, and -2 acts as 70.
    s32 count;
    // A nonzero hold still updates the rider but returns the count unchanged, as 71 with hold 1
    // shows.
    u32 hold;
    // Control 0 gets the sound calls at 70 and 0xFF gets them at 30, while 3 and 2 do not. The
    // other steps of those two frames happen in either case.
    u8 ctrl;
    s32 next;
    std::vector<Want> calls;
  } cases[] = {
      {-1, 0, 0, 129, {{UPD, {R, 96, 1, HELD}}}},
      {72, 0, 0, 71, {{UPD, {R, 96, 1, HELD}}}},
      {71, 1, 0, 71, {{UPD, {R, 96, 1, HELD}}}},
      {71, 0, 0, 70, {{UPD, {R, 96, 1, HELD}}}},
      {-2, 0, 0, 69, {{CMDQ, {16, 128}}, {VOICE, {0}}, {CLUT, {1}}, {UPD, {R, 97, 1, HELD}}}},
      {70, 0, 3, 69, {{UPD, {R, 97, 1, HELD}}}},
      {41, 0, 0, 40, {{UPD, {R, 97, 1, HELD}}}},
      {40, 0, 0, 39, {}},
      {31, 0, 0, 30, {}},
      {30, 0, 0xFF, 29, {{CLUT2, {2}}, {ROT, {R + 472}}, {NUDGE, {R, 0}}, {CMDQ, {25, 128}}, {VOICE, {1}},
                         {UPD, {R, 98, 1, MOVING}}}},
      {30, 0, 2, 29, {{CLUT2, {2}}, {ROT, {R + 472}}, {NUDGE, {R, 0}}, {UPD, {R, 98, 1, MOVING}}}},
      {11, 0, 0, 10, {{UPD, {R, 98, 1, MOVING}}}},
      {10, 0, 0, 9, {{UPD, {R, 36 + 42, 1, MOVING}}}},
      {-30, 0, 0, -31, {{UPD, {R, 36 + 42, 1, MOVING}}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " control " << (int)c.ctrl);
    SetUp();
    for (u32 a : {UPD, CMDQ, VOICE, CLUT, CLUT2, ROT, NUDGE}) rf_mock(a);
    rf_wr8(R + 18726, c.ctrl);
    rf_wr32(R + 18728, ENT);
    rf_wr16(ENT + 88, 3);
    rf_wr16(R + 3164, 42);
    rf_wr32(R + 1992, 0x5555);
    rf_wr16(0x8009B9B4, 2);
    rf_args({R, (u32)c.count, c.hold});
    EXPECT_EQ((s32)rf_call("sbc2_start_countdown"), c.next);
    expect_calls(c.calls);
    // The rider's word at 1992 is cleared at 70 for any control value tried here, but the global
    // at 0x8009B9B4 drops to 1 only with control 0.
    const bool at70 = c.count == 70 || c.count == -2;
    EXPECT_EQ(rf_rd32(R + 1992), at70 ? 0u : 0x5555u);
    EXPECT_EQ(rf_rd16(0x8009B9B4), at70 && c.ctrl == 0 ? 1 : 2);
  }
}

// ---- Direction arrow ---------------------------------------------------------------

constexpr u32 OBJ = 0x80139000u, COORD = 0x80139100u;

struct ArrowRig {
  // What the mocked angle routine at 0x80025630 returns. It must be set before mocks() is called,
  // since the value is queued there.
  s32 ratan = 0;
  void lay(s16 mode, s16 mode2, s16 yaw46) {
    rf_wr16(VIEW, (u16)mode);
    rf_wr16(VIEW + 2, (u16)mode2);
    rf_wr16(VIEW + 10, 333);
    rf_wr16(VIEW + 46, (u16)yaw46);
    rf_wr32(R + 132, 5000);
    rf_wr32(R + 140, -7000);
    rf_wr16(R + 148, 0);
    for (u32 k = 0; k < 3; k++) rf_wr16(R + 20 + 2 * k, 0xFFFF);
    rf_wr32(0x8009B988, 0x80130000);
    // Four segments chained 0 to 1 to 2 to 3. The rider is on segment 0 and the arrow aims at
    // segment 2, at 2000 and 600, which is where the differences expected by the tests come from.
    for (u32 s = 0; s < 4; s++) {
      const u32 sg = 0x80130000 + 56 * s;
      rf_wr32(sg, 1000 * s);
      rf_wr32(sg + 8, 300 * s);
      rf_wr16(sg + 12, (u16)(s < 3 ? s + 1 : 0xFFFF));
      rf_wr16(sg + 14, 0xFFFF);
      rf_wr16(sg + 16, 0);
    }
    rf_wr32(OBJ + 4, COORD);
    rf_wr32(0x8008EC0C, 9);
    // Eight different words make a copied matrix recognisable and show which of its words the
    // routine replaces.
    for (u32 i = 0; i < 8; i++) rf_wr32(0x80059160 + 4 * i, 0x1000 + i);
  }
  void mocks() {
    for (u32 a : {0x8002EF10u, 0x8002F830u, 0x80020D4Cu, 0x80020A0Cu, 0x8002FFA4u, 0x8002E700u, 0x8002007Cu,
                  0x80030268u, 0x8002E6D0u, 0x800329D8u})
      rf_mock(a);
    rf_mock(0x80025630, {(u32)ratan});
  }
};

TEST_F(Sbc2RaceHud, ArrowTurnsAtMost91AFrame) {
  struct Case {
    s16 mode, mode2;
    // The target is -ratan and a full turn is 4096. From 2000 toward -2000 the short way is +96,
    // cut to 91, and 2091 wraps to -2005. A step of exactly 91 passes (100 to 191), while one of
    // 92 is cut to it. When mode and mode2 differ the arrow jumps straight to the target, 1234 to
    // 2000.
    s32 prev, ratan;
    s16 backwards, heading;
    s32 want;
  } cases[] = {
      {0, 0, 0, -2000, 0, 0, 91},       {0, 0, 0, 50, 0, 0, -50},      {0, 0, 2000, 2000, 0, 0, -2005},
      {0, 2, 1234, -2000, 0, 0, 2000},  {1, 1, 0, 100, 1, 60, 91},     {5, 5, 1900, 100, 0, 60, 1809},
      {0, 0, 100, -191, 0, 0, 191},     {0, 0, 100, -192, 0, 0, 191},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.prev << " toward " << -c.ratan);
    SetUp();
    // The 30 added here cancels the yaw of 30 laid out below, so in mode 0 the case's ratan is the
    // angle that remains.
    ArrowRig a{c.ratan + 30};
    a.lay(c.mode, c.mode2, 30);
    a.mocks();
    rf_wr16(R + 3164, (u16)c.backwards);
    rf_wr16(R + 474, (u16)c.heading);
    rf_wr32(0x80130100, 7);
    rf_args({OT, 0x80130100, 0, R, OBJ, (u32)c.prev, 0, 2});
    EXPECT_EQ((s32)rf_call("sbc2_drawArrow"), c.want);
    // Calls 0 and 1 set up the projection and view, so the angle request is call 2 and the
    // rotation is call 3.
    EXPECT_EQ(rf_calls[2].a[0], (u32)(5000 - 2000));
    EXPECT_EQ(rf_calls[2].a[1], (u32)(-7000 - 600));
    EXPECT_EQ(rf_calls[3].a[0], (u32)c.want) << "RotMatrixZ";
  }
}

TEST_F(Sbc2RaceHud, ArrowGrowsWhileShownAndShrinksOnceHidden) {
  struct Case {
    // The scale is 352 per count, capped at 4096: 11 gives 3872 and 12 reaches the cap. While
    // shown, a count of 12 jumps to 25, so once hidden the arrow keeps its full size until the
    // count falls below 12. A negative count is first raised to 0; the countdown then leaves -1,
    // or 0 when frozen.
    s32 counter;
    u32 show, frozen;
    s32 scale, after;
  } cases[] = {{0, 0xFFFFFFFFu, 0, 0, 1},     {11, 0xFFFFFFFFu, 0, 3872, 12}, {12, 0xFFFFFFFFu, 0, 4096, 25},
               {25, 0xFFFFFFFFu, 0, 4096, 25}, {25, 0, 0, 4096, 24},           {1, 0, 0, 352, 0},
               {5, 0xFFFFFFFFu, 1, 1760, 5},   {-3, 0, 0, 0, -1},              {-3, 0, 1, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.counter << " show " << c.show);
    SetUp();
    ArrowRig a{0};
    a.lay(0, 0, 0);
    a.mocks();
    rf_wr32(0x80130100, (u32)c.counter);
    rf_args({OT, 0x80130100, c.frozen, R, OBJ, 0, c.show, 2});
    rf_call("sbc2_drawArrow");
    EXPECT_EQ((s32)rf_rd32(0x80130100), c.after);
    const u32 sp = RF_SP - 144;
    // The same scale must go to all three axes, or the arrow would be distorted.
    for (u32 k = 0; k < 3; k++) EXPECT_EQ((s32)rf_rd32(sp + 80 + 4 * k), c.scale);
    // The view at sp+16, the whole call sequence and the object's coordinates.
    const u32 rv[8] = {0, 0, 512, 0, 0, 0, 0, 0};
    for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd32(sp + 16 + 4 * i), rv[i]);
    // The first call sets 400 for the arrow and the last puts back the 333 held at offset 10 of
    // the view, so whatever is drawn next gets its own setting again.
    expect_calls({{0x8002EF10, {400}},
                  {0x8002F830, {sp + 16}},
                  {0x80025630, {5000 - 2000, (u32)(-7000 - 600)}},
                  {0x80020D4C, {0, COORD + 4}},
                  {0x80020A0C, {648, COORD + 4}},
                  {0x8002FFA4, {COORD, sp + 48}},
                  {0x8002E700, {sp + 48}},
                  {0x8002007C, {COORD + 4, sp + 80}},
                  {0x80030268, {COORD, sp + 48}},
                  {0x8002E6D0, {sp + 48}},
                  {0x800329D8, {OBJ, OT, 2, 0x1F800000u + 36}},
                  {0x8002EF10, {333}}});
    // The matrix is copied from 0x80059160 except for the first two words of its translation,
    // which become 3 and -80; the third keeps the copied 0x1007.
    for (u32 i = 0; i < 5; i++) EXPECT_EQ(rf_rd32(COORD + 4 + 4 * i), 0x1000 + i);
    EXPECT_EQ(rf_rd32(COORD + 24), 3u);
    EXPECT_EQ(rf_rd32(COORD + 28), (u32)-80);
    EXPECT_EQ(rf_rd32(COORD + 32), 0x1007u);
    EXPECT_EQ(rf_rd32(COORD), 0u);
  }
}

// ---- Times panel -------------------------------------------------------------------

TEST_F(Sbc2RaceHud, TimesPanelByLayout) {
  constexpr u32 TIMES = 0x80138800u, JUMPS = 0x80138900u, REF = 0x800579A4u + 192 * 2, PH = 0x8009AA20u;
  constexpr u32 TIME = 0x800780EC, TEXT = 0x8007886C, PRINT = 0x8008AFC8, PANEL = 0x80076DB4, TWO = 0x80078DF8;
  constexpr u32 KIND = 0x80076FC4, SCORE = 0x800789DC, VALUE = 0x800600C8;
  // Running times, not lap times: a row shows the difference of two neighbours, such as 31000 -
  // 1000 = 30000 for the first.
  const u32 t[5] = {1000, 31000, 62500, 95000, 130000};
  const u32 ref[4] = {30000, 61000, 93000, 125000};
  // j is the lap count held between 1 and 3, so that it always picks a valid reference time, while
  // KIND gets the count as it was passed: 5 laps give j 3 but n 5.
  auto ref_block = [&](u32 j, s32 n) {
    return std::vector<Want>{{TWO, {OT, 84, (u32)-99, ref[3], ref[j - 1]}}, {KIND, {OT, (u32)n}}};
  };
  // Three rows are always drawn, 9 apart from y -87. Laps not yet finished print the placeholder
  // at PH, and laps beyond the third have no row.
  auto rows = [&](s32 n) {
    std::vector<Want> w;
    for (s32 i = 0; i < 3; i++) {
      const u32 y = (u32)(-87 + 9 * i);
      if (i < n) w.push_back({TEXT, {OT, (u32)-124, y, t[i + 1] - t[i]}});
      else w.push_back({PRINT, {E3, 3, PH, (u32)-124, y, 0}});
    }
    return w;
  };
  auto cat = [](std::vector<Want> a, const std::vector<Want> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    // Kinds 0 and 7 draw the time and rows, 2 to 4 a score, 1 and 5 only the reference block, and
    // -1 nothing. In kind 7 the offset moves the total time alone, from -118, -100 to -108, -80;
    // in kind 2 it moves both the score and the panel.
    s32 n, kind, x, y;
    std::vector<Want> calls;
  } cases[] = {
      {0, 0, 0, 0, cat(cat(cat({{TIME, {OT, (u32)-118, (u32)-100, 0}}}, rows(0)), {{PANEL, {OT, (u32)-152, (u32)-60, 0}}}),
                      ref_block(1, 0))},
      {2, 0, 0, 0, cat(cat(cat({{TIME, {OT, (u32)-118, (u32)-100, t[2] - t[0]}}}, rows(2)),
                           {{PANEL, {OT, (u32)-152, (u32)-60, 0}}}), ref_block(2, 2))},
      {5, 7, 10, 20, cat(cat(cat({{TIME, {OT, (u32)-108, (u32)-80, t[3] - t[0]}}}, rows(5)),
                             {{PANEL, {OT, (u32)-152, (u32)-60, 7}}}), ref_block(3, 5))},
      {1, -1, 0, 0, {}},
      {1, 1, 0, 0, ref_block(1, 1)},
      {3, 5, 0, 0, ref_block(3, 3)},
      {1, 2, 4, 6, cat({{SCORE, {OT, (u32)-156, (u32)-41, 4444, 0xFFFFFFFFu}}, {PANEL, {OT, (u32)-148, (u32)-54, 2}}},
                       ref_block(1, 1))},
      {1, 3, 0, 0, cat({{SCORE, {OT, (u32)-160, (u32)-47, 700, 0xFFFFFFFFu}}, {PANEL, {OT, (u32)-152, (u32)-60, 3}}},
                       ref_block(1, 1))},
      {2, 4, 0, 0, cat({{VALUE, {6, 700, t[2] - t[0], 4444}}, {SCORE, {OT, (u32)-160, (u32)-47, 99, 0xFFFFFFFFu}},
                        {PANEL, {OT, (u32)-152, (u32)-60, 4}}}, ref_block(2, 2))},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " kind " << c.kind);
    SetUp();
    for (u32 a : {TIME, TEXT, PRINT, PANEL, TWO, KIND, SCORE}) rf_mock(a);
    // Kind 4 must draw this result, 99, in place of the sum or the score it passes in.
    rf_mock(VALUE, {99});
    for (u32 i = 0; i < 5; i++) rf_wr32(TIMES + 4 * i, t[i]);
    for (u32 i = 0; i < 4; i++) rf_wr32(REF + 4 * i, ref[i]);
    rf_wr32(0x8009B9A0, REF);
    rf_wr16(SETTINGS + 20, 6);
    const u32 scores[3] = {100, 200, 400};
    // Records of 52 bytes with the score at offset 20. Kind 3 shows their sum, 100 + 200 + 400 =
    // 700, and kind 4 passes that sum to VALUE.
    for (u32 i = 0; i < 3; i++) rf_wr32(JUMPS + 52 * i + 20, scores[i]);
    rf_args({OT, TIMES, (u32)c.n, JUMPS, 3, (u32)c.x, (u32)c.y, (u32)c.kind, 4444});
    rf_call("sbc2_drawRaceHud");
    expect_calls(c.calls);
  }
}

// ---- The two HUD parts --------------------------------------------------------------

TEST_F(Sbc2RaceHud, PartAByPhase) {
  constexpr u32 BANNER = 0x8006CA80, E078 = 0x8006CB00, D14 = 0x8006CB50, SECS = 0x8006BCF8, BAR = 0x8006D2A4;
  constexpr u32 EXTRA = 0x8006BD4C;
  struct Case {
    u32 pa, pb;
    // A negative ms draws no seconds, while the bar still appears in phases 1 and 2. With pb 3
    // both are left out, and word decides on EXTRA: 6 passes -1, 7 passes 0 and 5 makes no call.
    s32 ms, word;
    std::vector<Want> tail;
  } cases[] = {
      {1, 1, 4000, 0, {{SECS, {OT, 4000, 0, 0}}, {BAR, {OT, ENT}}}},
      {1, 2, -1, 0, {{BAR, {OT, ENT}}}},
      {5, 3, 0, 6, {{EXTRA, {OT, 0xFFFFFFFFu}}}},
      {3, 3, 0, 7, {{EXTRA, {OT, 0}}}},
      {3, 3, 0, 5, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.pa << "/" << c.pb);
    SetUp();
    for (u32 a : {BANNER, E078, D14, SECS, BAR, EXTRA}) rf_mock(a);
    rf_wr32(R + 2064, (u32)c.ms);
    rf_wr32(0x8009144C, (u32)c.word);
    rf_args({OT, R, c.pa, c.pb});
    rf_call("sbc2_draw_hud_a");
    // The flag is -1 whenever the two phases differ, and the three leading calls all receive it.
    const u32 f = c.pa != c.pb ? 0xFFFFFFFFu : 0u;
    std::vector<Want> w = {{BANNER, {OT, R + 1992, f}}, {E078, {OT, 1, R + 2016, f, 0}}, {D14, {OT, R + 2028, f}}};
    w.insert(w.end(), c.tail.begin(), c.tail.end());
    expect_calls(w);
  }
}

TEST_F(Sbc2RaceHud, PartBShowsTheArrowOnlyWhenSlowOrHeld) {
  constexpr u32 MARK = 0x8006BDCC, E078 = 0x8006CB00, E44 = 0x8006CABC, ICON = 0x8006D0C0, TRAIL = 0x8006D150;
  constexpr u32 ARROW = 0x8006C0A4, PANEL = 0x8006CDEC, RANK = 0x8005F5C4, GAUGE = 0x8006CBC8;
  struct Case {
    u32 pa, pb;
    s16 mode, seg;
    // In phase 1 a speed of 100 shows the arrow without any hold, whereas 900 needs a nonzero
    // hold. The hold then drops by one, 3 to 2, but stays at 3 while the phases differ. Phase 5,
    // mode 3, and mode 1 on segment 4 pass show as 0 even at low speed.
    s32 speed, hold, trail, marker_kind;
    // False means that ARROW is not called at all, as with pb 3 or 4. That differs from show 0,
    // where the call is still made so that the arrow can shrink away.
    bool arrow;
    u32 show;
    s32 hold_after;
    // MARK is given the old 90 and its result, 140, is stored. When the marker is not drawn the
    // halfword is set to 200 instead.
    u16 marker_after;
  } cases[] = {
      {1, 1, 0, 5, 100, 0, 0, 6, true, 0xFFFFFFFFu, 0, 140},
      {1, 1, 0, 5, 900, 3, 0, 0, true, 0xFFFFFFFFu, 2, 200},
      {1, 2, 0, 5, 900, 3, 0, 0, true, 0xFFFFFFFFu, 3, 200},
      {1, 1, 0, 5, 900, 0, 0, 0, true, 0, 0, 200},
      {5, 5, 0, 5, 100, 3, 0, 0, true, 0, 3, 200},
      {1, 1, 3, 5, 100, 3, -2, 0, true, 0, 3, 200},
      {1, 1, 1, 4, 100, 3, 0, 0, true, 0, 3, 140},
      {1, 4, 0, 5, 100, 3, 0, 0, false, 0, 3, 200},
      {1, 3, 0, 5, 100, 3, 0, 0, false, 0, 3, 200},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.pa << "/" << c.pb << " mode " << c.mode << " speed " << c.speed);
    SetUp();
    for (u32 a : {E078, E44, ICON, TRAIL, PANEL, GAUGE}) rf_mock(a);
    rf_mock(MARK, {140});
    rf_mock(ARROW, {1234});
    rf_mock(RANK, {4});
    rf_wr16(VIEW, (u16)c.mode);
    rf_wr32(SETTINGS + 24, (u32)c.marker_kind);
    rf_wr16(R + 60, (u16)c.seg);
    rf_wr32(R + 18688, (u32)c.speed);
    rf_wr32(R + 1796, 500);
    rf_wr32(R + 2084, (u32)c.hold);
    rf_wr32(R + 1872, (u32)c.trail);
    rf_wr16(R + 1984, 0xFFFF);
    rf_wr16(R + 1978, 90);
    rf_wr32(R + 2000, 0x2000);
    rf_wr32(R + 2024, 0x2024);
    rf_wr16(R + 18724, 4);
    rf_wr16(R + 3294, 32);
    rf_wr32(R + 2072, 0x2072);
    rf_wr32(R + 2088, 77);
    rf_wr32(R + 2092, OBJ);
    rf_wr16(R + 3262, 2);
    rf_wr32(R + 2136, 0x80138900u);
    rf_wr16(R + 2194, 3);
    rf_wr16(R + 1900, 0xFFF0);
    rf_wr32(0x800583E4, 2);
    rf_args({OT, R, c.pa, c.pb});
    rf_call("sbc2_draw_hud_b");
    const u32 f = c.pa != c.pb ? 0xFFFFFFFFu : 0u;
    std::vector<Want> w;
    if (c.mode == 1 || c.marker_kind == 6) w.push_back({MARK, {OT, 0xFFFFFFFFu, 90, 0, 0}});
    w.insert(w.end(), {{E078, {OT, 2, R + 2020, f, 0x2024}}, {E44, {OT, 0x2000, R + 1996, f, 4}}, {ICON, {OT, R + 2060, f, 32}}});
    // With pb 3 only the calls above remain; the trail, arrow, panel and gauge are all left out.
    if (c.pb != 3) {
      // The trail's sign is dropped before scaling: -2 gives 360. A trail of 0 makes no call.
      if (c.trail) w.push_back({TRAIL, {OT, R + 2068, f, (u32)(180 * (c.trail < 0 ? -c.trail : c.trail)), 0x2072}});
      if (c.arrow) w.push_back({ARROW, {OT, R + 2080, f, R, OBJ, 77, c.show, 3}});
      w.insert(w.end(), {{PANEL, {OT, R + 3608, 2, 0x80138900u, 3, 0, 0, 0, 0xFFF0}}, {RANK, {}}, {GAUGE, {OT, 4, 3, 0, 0}}});
    }
    expect_calls(w);
    EXPECT_EQ((s32)rf_rd32(R + 2084), c.hold_after);
    EXPECT_EQ(rf_rd16(R + 1978), c.marker_after);
    // The angle ARROW returns is kept at offset 2088 and passed in as the previous angle next
    // time, which is how the limited turn carries on from frame to frame.
    EXPECT_EQ(rf_rd32(R + 2088), c.arrow ? 1234u : 77u);
  }
}

// ---- Every routine under a moved map ------------------------------------------------

TEST(Sbc2RaceHudRig, EveryRoutineUnderAMovedMap) {
  RaceState st;
  st.rider(R);
  st.w32(OT + 4, E0);
  st.w32(PACKET_PTR, PA);
  st.w32(0x8009ABE8, DSZ);
  st.w32(0x8009BBC0, 3);
  st.ptr(0x8009BBFC, 0x8009B000);
  st.w16(0x8009B000 + 20, 6);
  st.w32(0x8009B000 + 24, 6);
  st.ptr(R + 1752, 0x8009B100);
  st.w16(0x8009B100, 1);
  st.w16(0x8009B100 + 2, 1);
  // This word lies 20 bytes into the gauge's template at QUAD, so a copy taken from the wrong
  // place would differ.
  st.w32(0x8009AC00, 0x12345678);
  st.w16(DSZ + 12, 31);
  st.w16(R + 60, 6);
  st.w32(R + 2064, 1000);
  st.w32(R + 1872, 2);
  st.w32(R + 2084, 2);
  st.w32(R + 18688, 900);
  st.w16(R + 3164, 1);
  st.ptr(R + 18728, ENT);
  st.w8(ENT + 3, 2);
  st.ptr(0x8009B988, 0x8009B200);
  for (u32 s = 0; s < 3; s++) st.w16(0x8009B200 + 56 * s + 12, (u16)(s + 1));
  st.ptr(0x8009B9A0, 0x8009B300);
  // Value 6 makes the phase 3 case reach the EXTRA call.
  st.w32(0x8009144C, 6);
  st.ptr(R + 2092, OBJ);
  st.w32(OBJ + 4, COORD);
  st.w32(0x80130100, 3);
  RaceMocks mk;
  for (u32 a : {0x8006CA80u, 0x8006CB00u, 0x8006CB50u, 0x8006BCF8u, 0x8006D2A4u, 0x8006BD4Cu, 0x8006BDCCu,
                0x8006CABCu, 0x8006D0C0u, 0x8006D150u, 0x8006C0A4u, 0x8006CDECu, 0x8005F5C4u, 0x8006CBC8u,
                0x80077ED0u, 0x80076C70u, 0x800780ECu, 0x8007886Cu, 0x80078DF8u, 0x80076DB4u, 0x80076FC4u,
                0x8008AFC8u, 0x800789DCu, 0x800600C8u, 0x8007E4B0u, 0x8008B354u, 0x8008BEB0u, 0x8007439Cu,
                0x8006AF74u, 0x80081230u, 0x800812ECu, 0x8008B7E0u, 0x80064278u, 0x8003BE30u, 0x8002A7C4u,
                0x80028B0Cu, 0x8002EF10u, 0x8002F830u, 0x80025630u, 0x80020D4Cu, 0x80020A0Cu, 0x8002FFA4u,
                0x8002E700u, 0x8002007Cu, 0x80030268u, 0x8002E6D0u, 0x800329D8u, 0x800168ECu})
    mk.push_back({a});
  // Routines with distinct stages appear once for each, such as the countdown at 70, 30 and 5, so
  // that the addresses used in each branch are compared.
  struct Case {
    const char *name;
    void (*sbc2)(void), (*moved)(void);
    std::vector<u32> args;
  } cases[] = {
      {"hud_a", eng_draw_hud_a<Sbc2>, eng_draw_hud_a<MovedSbc2>, {OT, R, 1, 1}},
      {"hud_a phase 3", eng_draw_hud_a<Sbc2>, eng_draw_hud_a<MovedSbc2>, {OT, R, 1, 3}},
      {"hud_b", eng_draw_hud_b<Sbc2>, eng_draw_hud_b<MovedSbc2>, {OT, R, 1, 1}},
      {"drawRaceHud 0", eng_sbc2_drawRaceHud<Sbc2>, eng_sbc2_drawRaceHud<MovedSbc2>, {OT, 0x80138800u, 1, 0x80138900u, 2, 0, 0, 0, 5}},
      {"drawRaceHud 4", eng_sbc2_drawRaceHud<Sbc2>, eng_sbc2_drawRaceHud<MovedSbc2>, {OT, 0x80138800u, 1, 0x80138900u, 2, 0, 0, 4, 5}},
      {"drawGaugeB", eng_drawGaugeB<Sbc2>, eng_drawGaugeB<MovedSbc2>, {OT, 3, 2, 0, 0}},
      {"draw_gauge", eng_draw_gauge<Sbc2>, eng_draw_gauge<MovedSbc2>, {E3, 3, 2, 0, 96}},
      {"progress_bar", eng_draw_progress_bar<Sbc2>, eng_draw_progress_bar<MovedSbc2>, {OT, ENT}},
      {"countdown 70", eng_start_countdown<Sbc2>, eng_start_countdown<MovedSbc2>, {R, 70, 0}},
      {"countdown 30", eng_start_countdown<Sbc2>, eng_start_countdown<MovedSbc2>, {R, 30, 0}},
      {"countdown 5", eng_start_countdown<Sbc2>, eng_start_countdown<MovedSbc2>, {R, 5, 0}},
      {"drawArrow", eng_drawArrow<Sbc2>, eng_drawArrow<MovedSbc2>, {OT, 0x80130100u, 0, R, OBJ, 5, 0xFFFFFFFFu, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const RaceRun r = race_diff<MovedSbc2Rows, Sbc2Ref>(c.sbc2, c.moved, st, mk, c.args);
    // An empty trace would make the comparison meaningless. The trace is tested instead of the
    // calls because draw_gauge does its work through memory writes.
    EXPECT_FALSE(r.trace.empty());
  }
}

}  // namespace
