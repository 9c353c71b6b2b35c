// SBC2's player view, course walk and speed update: the engine's routines
// with SBC2's map, which without SBC2's additions do exactly what SBC1's do,
// and the additions themselves (the three full riders with their start-grid,
// finish and off-screen-marker rules; the depth at which the walk came to
// each competitor; the speed of every full rider) with their whole results.
#include "race_diff.h"
#include "readable/race/flow.h"
#include "readable/race/near.h"

namespace {

using namespace racetest;

// SBC2's map without its additions to these routines.
struct Sbc2PlainRows : Sbc2Map {
  // These redeclarations hide the constants of the same name in Sbc2Map, while every address and
  // offset still comes from it. A run under this map therefore differs from a full SBC2 run in the
  // additions alone.
  static constexpr bool three_full_riders = false, walk_view_depths = false;
  static constexpr u32 speed_riders = 1;
};
using Sbc2Plain = Overlay<Sbc2PlainRows>;

constexpr u32 VIEW = 0x80140000u, ST = 0x80141000u, ENT = 0x80142000u, OT = 0x80160000u;
constexpr u32 LISTB = 0x80161000u, SEGS = 0x80162000u, ORIGIN = 0x80163000u;
constexpr u32 SP = RF_SP;

// SBC2's globals and routines.
constexpr u32 RIDERS = 0x8009B9A8u, CUR_OT = 0x8009BBA4u, SEGMENT_TABLE = 0x8009B988u, SETTINGS = 0x8009BBFCu;
constexpr u32 WALK_DEPTH = 0x8009BC04u, LISTED = 0x8009A8F4u, DEPTH_SHIFT = 0x8008EB88u;
// VIEW_DEPTH is a table of eight bytes indexed by character. ENTRANTS is eight records in a row,
// ENTRANT_SIZE bytes apart, so that last constant is a stride and not an address.
constexpr u32 VIEW_DEPTH = 0x80091438u, ENTRANTS = 0x8009146Cu, ENTRANT_SIZE = 4744;
constexpr u32 HUD_B = 0x8005F254u, UPDATE_CAMERA = 0x80063430u, SCENERY = 0x8005E354u, FX_VALID = 0x8005E2B0u;
constexpr u32 PARTICLES = 0x8007AF40u, OBJECTS = 0x8005EC04u, TRACK_SPRITES = 0x8005EE8Cu;
constexpr u32 ON_SCREEN = 0x8006CC2Cu, BLINK = 0x8006CD30u, SCENE_OBJ = 0x8005E4C4u, RIDER_SPEED = 0x8006BBCCu;
constexpr u32 RATAN2 = 0x80025630u, SCALE_SCREEN = 0x8003085Cu;

// ---- Under SBC2's map, without the additions, as SBC1 ---------------------------

TEST(Sbc2View, EngineRoutinesRunAsSbc1UnderSbc2sMap) {
  constexpr u32 R = 0x80100000u;
  // The flag is global, so it covers all three blocks below and has to be cleared again at the end
  // of the test.
  race_mock_all = true;
  for (u32 pq : {0u, 1u}) {
    RaceState st;
    st.rider(R);
    st.ptr(0x80090DF0, R);
    st.ptr(R + 1752, VIEW);
    // The state is laid out the SBC1 way. Rider fields past +2044 lie 16 bytes lower than in the
    // SBC2 tests below, because SBC2 inserts two 8-byte records there: the entrant pointer is at
    // 18712 here and at 18728 there. Fields before +2044, such as the view pointer at 1752, have
    // the same offset in both.
    st.ptr(R + 18712, ENT);
    st.ptr(0x80091034, ST);
    st.ptr(0x80090FE4, OT);
    st.w16(ST + 20, 3);
    st.w16(ENT + 100, 0xFFFF);
    st.w16(VIEW + 0, 1);
    st.w32(VIEW + 420, 7);
    st.w32(R + 3260, 0x52455355u);
    // Every word gets its own value, three times its offset, so a read from a wrong offset gives a
    // different number. The stores to +60 and +128 fall inside this range and must come after it.
    for (u32 o = 44; o < 232; o += 4) st.w32(R + o, o * 3);
    st.w16(R + 60, 9);
    st.w32(R + 128, 0x40);
    st.w16(0x8008E9E4, 0x40);
    st.w32(0x8008FD84, 1);
    // The first four arguments travel in registers and the fifth is read from the stack at SP +
    // 16.
    st.w32(RF_SP + 16, 1);
    const RaceMocks mk = {{0x8005DB88, {0xFFFFFFFFu}}};
    race_diff<Sbc2PlainRows>(eng_draw_player_view<Sbc1>, eng_draw_player_view<Sbc2Plain>, st, mk, {OT, 0, 0, pq},
                             0x4);
    race_diff<Sbc2PlainRows>(eng_draw_shadows<Sbc1>, eng_draw_shadows<Sbc2Plain>, st, {}, {2, pq});
  }
  {
    RaceState st;
    st.ptr(0x8008FD38, LISTB);
    st.ptr(0x80090DD0, SEGS);
    st.w32(0x8009103C, 12);
    // Segment records are 56 bytes long, and this is segment 4. The word at +12 packs its two
    // neighbours, 3 in the low half and 5 in the high half.
    st.w32(SEGS + 56 * 4 + 12, 0x00050003u);
    st.w16(SEGS + 56 * 4 + 16, 0xFFFF);
    st.w32(RF_SP + 16, 4);
    race_diff<Sbc2PlainRows>(eng_draw_scenery<Sbc1>, eng_draw_scenery<Sbc2Plain>, st, {}, {OT, VIEW, ORIGIN, 1});
  }
  for (u32 depth : {0u, 1u}) {
    RaceState st;
    constexpr u32 OBJ = 0x80164000u, COORD = 0x80165000u;
    st.ptr(0x80091034, ST);
    st.ptr(0x8008FD38, LISTB);
    st.ptr(0x80090DD0, SEGS);
    st.w32(0x8008FD9C, 4);
    st.w32(0x800911D8, 1);
    st.w32(0x8008C2DC, 3);
    st.w32(0x8008C2D8, 2);
    const u32 seg = SEGS + 56 * 4;
    st.w32(seg + 12, 0x00050003u);
    st.w16(seg + 16, 0xFFFF);
    for (u32 k = 0; k < 6; k++) st.ptr(seg + 32 + 4 * k, OBJ + 0x10 * k);
    st.ptr(OBJ + 4, COORD);
    for (u32 i = 0; i < 3; i++) st.w32(ORIGIN + 4 * i, 100 + i);
    // Arguments five to nine, on the stack behind the four register ones. Only the sixth, the
    // depth, changes between the two passes.
    st.w32(RF_SP + 16, 0xFFFFFFFFu);
    st.w32(RF_SP + 20, depth);
    st.w32(RF_SP + 24, 3);
    st.w32(RF_SP + 28, 0);
    st.w32(RF_SP + 32, 2);
    race_diff<Sbc2PlainRows>(eng_draw_scene_obj<Sbc1>, eng_draw_scene_obj<Sbc2Plain>, st, {}, {OT, VIEW, ORIGIN, 4});
  }
  race_mock_all = false;
}

// ---- The player view's three riders ---------------------------------------------

TEST(Sbc2View, PlayerViewDrawsTheThreeFullRiders) {
  constexpr u32 RS[3] = {0x80100000u, 0x80110000u, 0x80120000u};
  struct Case {
    const char *what;
    u32 n, p, q, c;
    s16 mode;                  // the viewer's camera mode (its +8 is -1)
    s16 countdown, place, fin;  // the viewer's entrant
    // Indexed by rider. The viewer's own element is ignored, since its values come from the three
    // fields above.
    s16 other_countdown[3], other_place[3];
    // Zero means off screen, which is the answer that calls for a marker.
    u32 on_screen[3];  // the on-screen test's answer per rider
    bool drawn[3];
  };
  // Places count from 1, and a countdown of -1 marks a rider who has started. With the viewer in
  // place 1 before the start, a waiting rider in place 3 is hidden and one in place 2 is drawn.
  // After the finish the limit is tighter: a viewer in place 2 no longer sees place 3.
  const Case cases[] = {
      {"all drawn; rider 2 off screen gets a marker", 0, 0, 0, 1, 2, -1, 2, 0, {-1, -1, -1}, {2, 1, 3},
       {0, 0xFFFFFFFFu, 0}, {true, true, true}},
      {"c = 0: the viewer only", 0, 0, 0, 0, 2, -1, 2, 0, {-1, -1, -1}, {2, 1, 3}, {0, 0, 0}, {true, false, false}},
      {"q not 0: no marker at all", 0, 1, 1, 1, 2, -1, 2, 0, {-1, -1, -1}, {2, 1, 3}, {0, 0, 0}, {true, true, true}},
      {"before the start, two places behind is hidden", 0, 0, 0, 1, 2, 5, 1, 0, {5, 3, 3}, {1, 3, 2},
       {0, 0, 0}, {true, false, true}},
      {"a started rider at that place is drawn", 0, 0, 0, 1, 2, 5, 1, 0, {5, -1, 3}, {1, 3, 2}, {0, 0, 0},
       {true, true, true}},
      {"once finished, the riders behind are hidden", 0, 0, 0, 1, 2, -1, 2, 100, {-1, -1, -1}, {2, 1, 3},
       {0, 0, 0}, {true, true, false}},
      {"first person hides the viewer", 0, 0, 0, 1, 1, -1, 2, 0, {-1, -1, -1}, {2, 1, 3}, {0, 0, 0},
       {false, true, true}},
      {"seen from rider 1: markers take slots 0 and 1", 1, 0, 0, 1, 2, -1, 2, 0, {-1, -1, -1}, {2, 1, 3},
       {0, 0, 0}, {true, true, true}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const u32 R = RS[c.n];
    RaceState st;
    for (u32 i = 0; i < 3; i++) {
      const u32 F = RS[i], E = ENT + 0x100 * i;
      st.rider(F);
      st.ptr(RIDERS + 4 * i, F);
      st.ptr(F + 18728, E);
      st.w32(F + 3276, 0x52455355u);
      st.w32(F + 18716, 0x80170000u + i);
      // The 10 * k part is the same for every rider and cancels in a difference, so rider i lies
      // 1000 * (i - n) from viewer n on all three axes. The words at +132 and +140 differ by 300
      // and 700 per rider in the same way, which gives the arctangent call arguments that tell the
      // riders apart.
      for (u32 k = 0; k < 3; k++) st.w32(F + 44 + 4 * k, 1000 * (i + 1) + 10 * k);
      st.w32(F + 132, 300 * i);
      st.w32(F + 140, 700 * i);
      st.w16(F + 18724, (u16)(i + 1));
      // The two inserted records, one marker slot for each rider other than the viewer. Their
      // halfwords at +4 hold 10 and 11, so the marker call shows which slot was used.
      for (u32 k = 0; k < 2; k++) st.w16(F + 2044 + 8 * k + 4, (u16)(10 + k));
      st.w16(E + 100, (u16)(i == c.n ? c.countdown : c.other_countdown[i]));
      st.w16(E + 88, (u16)(i == c.n ? c.place : c.other_place[i]));
      st.w16(E + 102, (u16)(i == c.n ? c.fin : 0));
    }
    st.ptr(R + 1752, VIEW);
    st.w16(VIEW + 0, (u16)c.mode);
    st.w16(VIEW + 8, 0xFFFF);
    st.w32(VIEW + 280, 4000);
    st.w32(VIEW + 420, 7);
    st.ptr(SETTINGS, ST);
    st.w16(ST + 20, 3);
    st.w16(R + 60, 9);
    st.w32(DEPTH_SHIFT, 5);
    st.w32(SP + 16, c.c);
    RaceMocks mk = {{FX_VALID, {5}}, {RATAN2, {(u32)-500}}};
    RaceMock onscreen{ON_SCREEN};
    // The answers are handed out in call order, so only riders that really reach the on-screen
    // test may add one. An entry for a hidden rider or for the viewer would shift the answers of
    // those after it.
    for (u32 i = 0; i < 3; i++)
      if (c.drawn[i] && RS[i] != R && c.q == 0) onscreen.results.push_back(c.on_screen[i]);
    mk.push_back(onscreen);
    race_mock_all = true;
    const RaceRun r = race_run<Sbc2Map, Sbc2Ref>(rf_entry("sbc2_draw_player_view")->fn, st, mk, {OT, c.n, c.p, c.q});
    race_mock_all = false;
    // The routine's stack frame is 128 bytes, and every call it makes must see the stack pointer
    // there.
    const u32 f = SP - 128;
    std::vector<Want> want = {{HUD_B, {OT, R, c.p, c.q}},
                              {UPDATE_CAMERA, {R, c.p != c.q ? 0xFFFFFFFFu : 0u}},
                              {SCENERY, {OT, VIEW, R + 44, 1, 7}},
                              {SCALE_SCREEN, {0x800913E8u}},
                              {FX_VALID, {3, 9}}};
    std::vector<RfIo> writes;
    for (u32 i = 0; i < 3; i++) {
      if (!c.drawn[i]) continue;
      const u32 F = RS[i];
      // The offset from the viewer is in place only while its rider is drawn, and is zeroed before
      // the next rider's turn. The subtraction is unsigned and wraps: rider 0 seen from rider 1
      // gives 0xFFFFFC18, which is -1000.
      for (u32 k = 0; k < 3; k++) writes.push_back({F + 416 + 4 * k, F == R ? 0 : 1000 * (i - c.n), 4, 1});
      want.push_back({PARTICLES, {OT, 0x80170000u + i, F + 392}});
      want.push_back({OBJECTS, {OT, F, i}});
      if (F != R && c.q == 0) {
        want.push_back({ON_SCREEN, {OT, F, ANY, ANY, 8, (u32)-32}});
        if (c.on_screen[i] == 0) {
          want.push_back({RATAN2, {300 * (i - c.n), 700 * (i - c.n)}});
          // Slots number the other riders with the viewer left out. Viewer 0 gives riders 1 and 2
          // slots 0 and 1; viewer 1 gives riders 0 and 2 the same two slots.
          const u32 k = i > c.n ? i - 1 : i;
          // 4000 - (-500) = 4500, kept to 12 bits with sign: 404.
          want.push_back({BLINK, {OT, R + 2044 + 8 * k, 0, 10 + k, 404, i + 1}});
        }
      }
      for (u32 k = 0; k < 3; k++) writes.push_back({F + 416 + 4 * k, 0, 4, 1});
    }
    want.push_back({TRACK_SPRITES, {OT, R}});
    expect_calls(r.calls, want);
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, f);
    EXPECT_EQ(writes_outside_stack(r.trace), writes);
    EXPECT_EQ(r.v0, 5u);
    EXPECT_EQ(r.sp, SP);
  }
}

// ---- The walk's depths per competitor --------------------------------------------

TEST(Sbc2View, WalkRecordsTheDepthOfEachCompetitorsSegment) {
  // Segments 2..6 in a row; the view stands on 4 and the walk goes 3 deep.
  constexpr u32 OBJS = 0x80164000u, COORDS = 0x80166000u;
  RaceState st;
  st.ptr(LISTED, LISTB);
  st.ptr(SEGMENT_TABLE, SEGS);
  st.ptr(SETTINGS, ST);
  st.w16(ST + 20, 3);
  st.w32(WALK_DEPTH, 3);
  for (u32 s = 2; s <= 6; s++) {
    const u32 seg = SEGS + 56 * s;
    st.w32(seg + 12, (s - 1) | (s + 1) << 16);
    st.w16(seg + 16, 0xFFFF);
    st.ptr(seg + 32, OBJS + 0x40 * s);
    st.ptr(OBJS + 0x40 * s + 4, COORDS + 0x40 * s);
  }
  // The filler is neither a depth this walk can give nor the 128 of the reset, so an entry left
  // unwritten shows up.
  for (u32 i = 0; i < 8; i++) st.w8(VIEW_DEPTH + i, 0x11);
  // Competitor k: its segment and its character.
  const u16 seg_of[8] = {4, 3, 6, 9, 2, 50, 50, 50};
  const u8 char_of[8] = {5, 0, 2, 7, 1, 3, 4, 6};
  // The depth table goes by character, not by competitor. Competitor 2 stands on segment 6, two
  // steps from 4, and has character 2, so depth[2] becomes 2. Competitor 3 on segment 9 is out of
  // reach, so its character 7 keeps 128.
  for (u32 k = 0; k < 8; k++) {
    st.w16(ENTRANTS + ENTRANT_SIZE * k, seg_of[k]);
    st.w8(ENTRANTS + ENTRANT_SIZE * k + 3, char_of[k]);
  }
  st.w32(SP + 16, 4);
  // The mock below captures this by reference and runs the real object routine in the matching
  // variant. It must be switched before the second run, or the plain walk would still record
  // depths.
  bool plain = false;
  const RaceMocks mk = {{SCENE_OBJ, {}, [&](const RfCall &) {
                           plain ? eng_draw_scene_obj<Sbc2Plain>() : eng_draw_scene_obj<Sbc2>();
                         }}};
  race_mock_all = true;
  const RaceRun with = race_run<Sbc2Map, Sbc2Ref>(rf_entry("sbc2_draw_scenery")->fn, st, mk, {OT, VIEW, ORIGIN, 1});
  // Copied out now because the second run works on the same guest memory.
  u8 depth[8];
  for (u32 i = 0; i < 8; i++) depth[i] = rf_rd8(VIEW_DEPTH + i);
  plain = true;
  const RaceRun without = race_run<Sbc2PlainRows, Sbc2Ref>(eng_draw_scenery<Sbc2Plain>, st, mk, {OT, VIEW, ORIGIN, 1});
  race_mock_all = false;
  // By character: the current segment 0, its neighbours 1 (in both passes),
  // two steps 2, never reached 128.
  const u8 want[8] = {1, 2, 2, 128, 128, 0, 128, 128};
  for (u32 i = 0; i < 8; i++) EXPECT_EQ(depth[i], want[i]) << "character " << i;
  // The walk did everything it does without the depths, and nothing else.
  // (The addition reads the current-segment word right before the entrants.)
  auto added = [](u32 a) {
    return (a >= ENTRANTS && a < ENTRANTS + 8 * ENTRANT_SIZE) || (a >= VIEW_DEPTH && a < VIEW_DEPTH + 8);
  };
  std::vector<RfIo> rest;
  for (size_t i = 0; i < with.trace.size(); i++) {
    const RfIo &x = with.trace[i];
    if (added(x.addr)) continue;
    // The plain walk reads this word too, so a read of it is dropped only when the very next
    // access belongs to the addition.
    if (x.addr == 0x8009A960u && !x.write && i + 1 < with.trace.size() && added(with.trace[i + 1].addr)) continue;
    rest.push_back(x);
  }
  EXPECT_EQ(rest.size(), without.trace.size());
  for (size_t i = 0; i < rest.size() && i < without.trace.size(); i++)
    if (!(rest[i] == without.trace[i])) {
      ADD_FAILURE() << "access " << i << ": " << rest[i] << " where the walk without depths did " << without.trace[i];
      // One extra or lacking access shifts all that follow, so only the first difference is worth
      // reporting.
      break;
    }
  ASSERT_EQ(with.calls.size(), without.calls.size());
  for (size_t i = 0; i < with.calls.size(); i++) EXPECT_EQ(with.calls[i].addr, without.calls[i].addr) << i;
  // The reset comes with the walk's first step, before any segment is drawn.
  size_t first = 0;
  while (first < with.trace.size() && !(with.trace[first].write && with.trace[first].addr == VIEW_DEPTH)) first++;
  // This also fails when no reset was found, since first then equals the trace's length, and it
  // keeps the indexing below in range.
  ASSERT_LT(first + 8, with.trace.size());
  for (u32 i = 0; i < 8; i++) EXPECT_EQ(with.trace[first + i], (RfIo{VIEW_DEPTH + i, 128, 1, 1})) << i;
  EXPECT_EQ(with.trace[first - 1], (RfIo{LISTB + 76, 0xFFFFFFFFu, 4, 1})) << "right after the list is emptied";
}

// ---- The speed of the three full riders ------------------------------------------

TEST(Sbc2View, SpeedUpdateServesTheThreeFullRiders) {
  constexpr u32 RS[3] = {0x80100000u, 0x80110000u, 0x80120000u};
  struct Case {
    s32 mode;
    u32 flag;
    s16 camera;
    u32 show;  // handed for rider 0; the others always get 0
  };
  // The flag reaches rider 0 only in mode 2 and with a camera mode other than 3. It is passed on
  // as it is, not reduced to 0 or 1: a flag of 7 arrives as 7.
  const Case cases[] = {{2, 1, 0, 1}, {2, 1, 3, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}, {2, 7, 1, 7}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.camera);
    RaceState st;
    st.ptr(CUR_OT, OT);
    for (u32 i = 0; i < 3; i++) {
      st.rider(RS[i]);
      st.ptr(RIDERS + 4 * i, RS[i]);
      st.ptr(RS[i] + 1752, VIEW + 0x100 * i);
      // Riders 1 and 2 keep camera mode 0, with which rider 0 is handed the flag. Their zero
      // therefore comes from their index and not from their camera.
      st.w16(VIEW + 0x100 * i, i == 0 ? (u16)c.camera : 0);
    }
    // Three different answers in call order, so a speed stored in the wrong rider's +480 is
    // noticed.
    const RaceMocks mk = {{RIDER_SPEED, {11, 22, 33}}};
    const RaceRun r =
        race_run<Sbc2Map, Sbc2Ref>(rf_entry("sbc2_draw_shadows")->fn, st, mk, {(u32)c.mode, c.flag, 0, 0});
    expect_calls(r.calls, {{RIDER_SPEED, {OT, RS[0], c.show, 0, 0}},
                           {RIDER_SPEED, {OT, RS[1], 0, 0, 0}},
                           {RIDER_SPEED, {OT, RS[2], 0, 0, 0}}});
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, SP - 56);
    // The whole list is compared, so the three speeds must be the only writes outside the stack,
    // in rider order.
    EXPECT_EQ(writes_outside_stack(r.trace),
              (std::vector<RfIo>{{RS[0] + 480, 11, 4, 1}, {RS[1] + 480, 22, 4, 1}, {RS[2] + 480, 33, 4, 1}}));
  }
}

}  // namespace
