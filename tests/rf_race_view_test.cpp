// The frame's view and rider items of FREE, HP and BP, whole: the frame end
// of FREE and HP, FREE's player view with its two riders and HP's with its
// one, the objects drawn at the rider's scale (BP, HP), HP's rider items and
// gate times, BP's two rider-effect routines. Each run is checked by its
// result, every guest call with its arguments and every guest byte written
// outside its frame; HP's engine forms also run in the rig against SBC1's
// layout with HP's traits. (FREE's view reads rider b's pointer after rider
// a's, a word SBC1's data gives to something else: no row of a map can
// carry it, so FREE's view is checked at FREE's addresses only.)
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "race_diff.h"
#include "readable/race/flow.h"
#include "readable/race/free_items.h"
#include "readable/race/map_bp.h"
#include "readable/race/map_free.h"
#include "readable/race/map_hp.h"
#include "readable/race/objects.h"

// BP's rows name its tables by their first entries (as BP's own tests say).
template <>
inline constexpr u32 racetest::race_table_reach<race::BpMap> = 0x2000;

namespace {

using namespace racetest;

constexpr u32 SP = RF_SP;
constexpr u32 OT = 0x80130000u, OTE = 0x80131000u, ST = 0x80132000u, VIEW = 0x80133000u, ENT = 0x80134000u;
constexpr u32 RA = 0x80100000u, RB = 0x80110000u;

RaceRun run_entry(const char *name, const RaceState &st, const RaceMocks &mk, std::vector<u32> args) {
  const GameEntry *e = rf_entry(name);
  EXPECT_NE(e, nullptr) << name;
  race_mock_all = true;
  // Every value is laid out where the overlay keeps it: FREE's own map
  // keyed by FREE's values is the identity.
  RaceRun r = race_run<race::FreeMap, race::FreeRef>(e->fn, st, mk, args);
  race_mock_all = false;
  return r;
}

// SBC1's layout with an overlay's traits: the rig's reference for a routine
// that the overlay runs as the engine's with traits of its own.
template <class M>
struct Sbc1With : M {
  static constexpr u32 rider_size = race::rr::SIZE;
  static constexpr race::MapTable fns = race::Sbc1Map::fns, gls = race::Sbc1Map::gls, rfs = race::Sbc1Map::rfs;
};

// ---- The frame end ----------------------------------------------------------------------

// Where an overlay keeps what its frame end reaches.
struct EndAt {
  const char *entry;
  u32 player, cur_ot, blanks, views, row, colours;  // views: the offset pair, the clip rectangle after it
  u32 fx, view, scroll, back;
};
constexpr EndAt END_AT[] = {
    {"free_end_frame", 0x800A3DA0u, 0x800A3F9Cu, 0x8009E23Cu, 0x800A2C9Cu, 0x800A2CC4u, 0x80098594u, 0x8005F1ACu,
     0x8005D9C8u, 0x80081268u, 0x8005DDF4u},
    {"hp_end_frame", 0x8009BC58u, 0x8009BE4Cu, 0x80099870u, 0x8009AB34u, 0x8009AB5Cu, 0x80093B54u, 0x8005ED34u,
     0x8005D67Cu, 0x800803ACu, 0x8005DA90u},
};

TEST(RaceFrameEnd, KeepsTheViewResultAndWaitsTwoBlanksInModeThree) {
  namespace ml = race::mlib;
  const u32 F = SP - 56;
  struct C {
    u32 m, d, x, view;
    u16 s150;
    u32 blanks;  // the count waited for (it starts at 1)
  } cases[] = {
      {4, 4, 0, 0xFFFFFFFFu, 0, 1},  // the sky was drawn: a clear in the dome's colour; textures scroll
      {3, 3, 9, 5, 0, 2},            // mode 3 with +150 clear: two blanks
      {2, 3, 0, 5, 1, 1},            // +150 set: the count stays
      {3, 2, 0, 0xFFFFFFFFu, 0, 1},  // only d counts
  };
  for (const EndAt &a : END_AT)
    for (const C &c : cases) {
      SCOPED_TRACE(testing::Message() << a.entry << " " << c.m << "/" << c.d << " view " << c.view);
      RaceState st;
      st.w32(a.player, RA);
      st.w32(a.cur_ot, OT);
      st.w32(OT + 4, OTE);
      st.w16(RA + 150, c.s150);
      st.w32(a.blanks, 1);
      st.w16(a.views, 0xFFF0);
      st.w16(a.views + 2, 24);
      st.w16(a.row, 2);
      st.w32(a.colours + 16, 0x00332211u);
      const RaceRun r = run_entry(a.entry, st, {{a.view, {c.view}}}, {c.m, c.d, c.x});
      std::vector<Want> want = {{a.fx, {OT, RA, c.m, c.d}}, {a.view, {OT, 0, c.m, c.d, c.x}}};
      if (c.m == c.d) want.push_back({a.scroll, {}});
      want.push_back({race::mainx::vsync_wait, {c.blanks}});
      want.push_back({ml::ResetGraph, {1}});
      want.push_back({ml::GsSwapDispBuff, {}});
      want.push_back({ml::GsSetOffset, {0xFFFFFFF0u, 24}});
      want.push_back({ml::GsSetClip, {a.views + 4}});
      if (c.view == 0xFFFFFFFFu) want.push_back({ml::GsSortClear, {0x11, 0x22, 0x33, OT}});
      else want.push_back({a.back, {OT, 0, a.views + 4, 0, 0, 0}});
      want.push_back({ml::DrawOTag, {OTE + 8188}});
      want.push_back({ml::sndq_update, {}});
      want.push_back({ml::cmdq_process, {}});
      expect_calls(r.calls, want);
      // Every write: the view's fifth argument, its kept result, the forced
      // count, the background's two stack words.
      std::vector<RfIo> w = {{F + 16, c.x, 4, 1}, {F + 24, c.view, 4, 1}};
      if (c.blanks == 2) w.push_back({a.blanks, 2, 4, 1});
      if (c.view != 0xFFFFFFFFu) w.push_back({F + 16, 0, 4, 1}), w.push_back({F + 20, 0, 4, 1});
      std::vector<RfIo> got;
      for (const RfIo &x : r.trace)
        if (x.write) got.push_back(x);
      EXPECT_EQ(got, w);
      EXPECT_EQ(r.sp, SP);
    }
}

// ---- The player view ------------------------------------------------------------------

// Where an overlay keeps what its player view reaches before its riders.
struct ViewAt {
  u32 entrant, settings, effect_on, scratch, scale_vec;
  u32 fx2, camera, scenery, fx_valid, sky, effect;
  u32 depth;  // segments drawn without the same-side test
};
constexpr ViewAt FREE_VIEW = {18720,       0x800A3FECu, 0x800A2D00u, 0x80098190u, 0x8009E218u, 0x8005EEB0u,
                              0x80061A90u, 0x8005DF58u, 0x8005DEB4u, 0x80079A0Cu, 0x8007A6E4u, 1};
constexpr ViewAt HP_VIEW = {21120,       0x8009BE9Cu, 0x8009AB98u, 0x80093750u, 0x80099850u, 0x8005EB4Cu,
                            0x800613C4u, 0x8005DBF4u, 0x8005DB50u, 0x80078B50u, 0x80079828u, 3};

// The viewer R's view block (camera mode, its change counter at -1, the
// scenery's segment 7), entrant, course 3, segment 9, and the effect's switch.
void view_state(RaceState &st, const ViewAt &a, u32 R, s16 mode, u32 effect, u32 other) {
  st.ptr(R + 1752, VIEW);
  st.ptr(R + a.entrant, ENT);
  st.w16(VIEW + 0, (u16)mode);
  st.w16(VIEW + 8, 0xFFFF);
  st.w32(VIEW + 420, 7);
  st.ptr(a.settings, ST);
  st.w16(ST + 20, 3);
  st.w16(R + 60, 9);
  st.w32(a.effect_on, effect);
  st.w32(a.scratch, 0x20);
  st.w32(SP + 16, other);
}

// The view's calls before its riders: the rider items, the camera, the
// scenery, the screen scale, the effects' test, the sky when it answers -1
// and the snow or ground effect, moved by the viewer's x (y and z 4 and 8
// less) unless the camera stands still (mode 3 or 5).
std::vector<Want> view_head(const ViewAt &a, u32 R, u32 p, u32 q, u32 fx, s16 mode, u32 effect, u32 x) {
  const u32 d = p != q ? 0xFFFFFFFFu : 0u, work = 0x1F800080u;
  std::vector<Want> want = {{a.fx2, {OT, R, p, q}},           {a.camera, {R, d}},
                            {a.scenery, {OT, VIEW, R + 44, a.depth, 7}}, {race::mlib::GsScaleScreen, {a.scale_vec}},
                            {a.fx_valid, {3, 9}}};
  if (fx == 0xFFFFFFFFu) want.push_back({a.sky, {OT, work, q == 3 ? 150u : 0xFFFFFFFFu}});
  if (effect) {
    if (mode == 3 || mode == 5) want.push_back({a.effect, {OT, 0, 0, 0, 1, work, 0}});
    else want.push_back({a.effect, {OT, x, x - 4, x - 8, 1, work, d ? 1u : 0u}});
  }
  return want;
}

// A whole view run: its calls ending with the track sprites, every one from
// the view's 96-byte frame, the writes outside the stack and the effects'
// answer as its result.
void expect_view(const RaceRun &r, std::vector<Want> want, const Want &sprites, const std::vector<RfIo> &writes,
                 u32 fx) {
  want.push_back(sprites);
  expect_calls(r.calls, want);
  for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, SP - 96);
  EXPECT_EQ(writes_outside_stack(r.trace), writes);
  EXPECT_EQ(r.v0, fx);
  EXPECT_EQ(r.sp, SP);
}

TEST(FreeView, PlayerViewDrawsBothRidersAndTheFirstOnesParticles) {
  constexpr u32 RIDERS = 0x800A3DA0u, PARTICLES = 0x8007B0A8u, OBJECTS = 0x8005E774u, SPRITES = 0x8005EAE8u;
  const u32 RS[2] = {RA, RB};
  struct Case {
    const char *what;
    u32 k, p, q, c;
    s16 mode;
    bool tag_b, drawn[2];
    u32 fx, snow;
  } cases[] = {
      {"both riders, the sky and the snow", 0, 1, 1, 1, 0, true, {true, true}, 0xFFFFFFFFu, 1},
      {"a held frame without the other rider", 0, 2, 0, 0, 0, true, {true, false}, 5, 1},
      {"rider b without a run record", 0, 1, 1, 1, 0, false, {true, false}, 5, 0},
      {"first person hides the viewer, not rider b", 0, 1, 1, 1, 1, true, {false, true}, 5, 0},
      {"seen from rider b, rider a keeps its particles", 1, 1, 1, 1, 0, true, {true, true}, 5, 0},
      {"mode 3 leaves the snow unmoved", 0, 3, 3, 1, 3, true, {true, true}, 0xFFFFFFFFu, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const u32 R = RS[c.k];
    RaceState st;
    for (u32 i = 0; i < 2; i++) {
      const u32 F = RS[i];
      st.rider(F);
      st.ptr(RIDERS + 4 * i, F);
      st.w32(F + 3268, i == 1 && !c.tag_b ? 0 : 0x52455355u);
      st.w32(F + 18708, 0x80170000u + i);
      for (u32 k = 0; k < 3; k++) st.w32(F + 44 + 4 * k, 1000 * (i + 1) + 10 * k);
      for (u32 k = 0; k < 3; k++) st.w32(F + 132 + 4 * k, 70 * (i + 1) + k), st.w32(F + 220 + 4 * k, 5 * k);
      st.w32(F + 416, 0x99);  // an offset left over: the view's own
    }
    view_state(st, FREE_VIEW, R, c.mode, c.snow, c.c);
    const RaceRun r = run_entry("free_draw_player_view", st, {{FREE_VIEW.fx_valid, {c.fx}}}, {OT, c.k, c.p, c.q});
    std::vector<Want> want = view_head(FREE_VIEW, R, c.p, c.q, c.fx, c.mode, c.snow, 70 * (c.k + 1));
    std::vector<RfIo> writes;
    for (u32 i = 0; i < 2; i++) {
      if (!c.drawn[i]) continue;
      const u32 F = RS[i];
      for (u32 k = 0; k < 3; k++) writes.push_back({F + 416 + 4 * k, F == R ? 0 : 1000 * (i - c.k), 4, 1});
      if (i == 0) want.push_back({PARTICLES, {OT, 0x80170000u, F + 392}});
      want.push_back({OBJECTS, {OT, F, i}});
      for (u32 k = 0; k < 3; k++) writes.push_back({F + 416 + 4 * k, 0, 4, 1});
    }
    expect_view(r, want, {SPRITES, {OT, R}}, writes, c.fx);
  }
}

TEST(HpView, PlayerViewDrawsTheRiderWithoutParticlesAtSlotZero) {
  constexpr u32 PLAYER = 0x8009BC58u, OBJECTS = 0x8005E410u, SPRITES = 0x8005E784u;
  struct Case {
    const char *what;
    u32 n, p, q, c;
    s16 mode;
    u32 ground, fx;
    bool drawn;
  } cases[] = {
      {"the player's own view: sky, ground effect, objects at slot 0", 0, 1, 1, 0, 0, 1, 0xFFFFFFFFu, true},
      {"a held frame in mode 3: the ground effect stands still", 0, 2, 3, 0, 3, 1, 5, true},
      {"first person hides the player", 0, 1, 1, 0, 1, 0, 5, false},
      {"another view with the other rider drawn", 1, 1, 1, 1, 0, 0, 5, true},
      {"another view without it", 1, 1, 1, 0, 0, 0, 5, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const u32 R = c.n ? RB : RA;
    RaceState st;
    for (u32 F : {RA, RB}) {
      st.rider(F);
      for (u32 k = 0; k < 3; k++) st.w32(F + 44 + 4 * k, (F == RA ? 1000 : 3000) + 10 * k);
      for (u32 k = 0; k < 3; k++) st.w32(F + 132 + 4 * k, 70 + k), st.w32(F + 220 + 4 * k, 5 * k);
    }
    st.w32(PLAYER, RA);
    st.w32(PLAYER + 4, RB);
    st.w32(RA + 3432, 1);
    view_state(st, HP_VIEW, R, c.mode, c.ground, c.c);
    const RaceRun r = run_entry("hp_draw_player_view", st, {{HP_VIEW.fx_valid, {c.fx}}}, {OT, c.n, c.p, c.q});
    std::vector<Want> want = view_head(HP_VIEW, R, c.p, c.q, c.fx, c.mode, c.ground, 70);
    std::vector<RfIo> writes;
    if (c.drawn) {
      for (u32 k = 0; k < 3; k++) writes.push_back({RA + 416 + 4 * k, c.n ? (u32)-2000 : 0, 4, 1});
      want.push_back({OBJECTS, {OT, RA, 0}});
      for (u32 k = 0; k < 3; k++) writes.push_back({RA + 416 + 4 * k, 0, 4, 1});
    }
    expect_view(r, want, {SPRITES, {OT, R}}, writes, c.fx);
  }
}

// HP's frame end, player view and objects against SBC1's layout with HP's
// traits: every address they reach is a row of HP's map.
TEST(HpView, EngineFormsRunAsSbc1sLayoutUnderHpsMap) {
  using Ref = race::Overlay<Sbc1With<race::HpMap>>;
  RaceState st = race_busy_rider(RA, VIEW, ST);
  st.w32(RA + 3260, 1);
  st.w32(0x8008FD84, 1);
  st.ptr(0x80090FE4, OT);
  st.ptr(OT + 4, OTE);
  st.w32(0x80099860u, 3072);  // the scale word, at HP's address in both runs
  st.w32(SP + 16, 1);
  race_mock_all = true;
  for (u32 q : {0u, 3u}) {
    SCOPED_TRACE(q);
    race_diff<race::HpMap>(race::eng_end_frame<Ref>, rf_entry("hp_end_frame")->fn, st, {}, {q, 3, 1}, 0);
    race_diff<race::HpMap>(race::eng_draw_player_view<Ref>, rf_entry("hp_draw_player_view")->fn, st, {},
                           {OT, 0, 1, q}, 0x4);
  }
  race_diff<race::HpMap>(race::eng_draw_objects<Ref>, rf_entry("hp_draw_objects")->fn, st, {}, {OT, RA, 0}, 0);
  race_mock_all = false;
}

// ---- Objects at the rider's scale -----------------------------------------------------

// A rider's objects and shadow drawn at its slot's scale word, whole: the
// matrix kept and put back, the scale's vector, each live object sorted
// (last first), the shadow four entries deeper. The state is SBC1's, laid
// out at the overlay's addresses.
template <class M>
void objects_at_scale(const char *name, u32 scales, u32 reset, u32 shadow) {
  constexpr u32 OBJS = 0x80144000;
  for (u32 scale : {3072u, 4096u}) {
    SCOPED_TRACE(testing::Message() << name << " " << scale);
    RaceState st;
    st.rider(RA);
    for (u32 i = 0; i < 8; i++) st.w32(RA + 396 + 4 * i, 0x100 + i);
    st.ptr(RA + 484, OBJS);
    st.w32(RA + 488, 3);
    st.w16(RA + 3148, 0);
    for (u32 i = 0; i < 3; i++) {
      st.w32(OBJS + 24 * i, 0x55);
      st.w32(OBJS + 24 * i + 4, 0x80145000 + 0x40 * i);
      st.w32(OBJS + 24 * i + 8, i == 1 ? 0 : 0x80146000);
      st.w32(OBJS + 24 * i + 20, i);
    }
    st.w32(0x8008C2D8, 2);
    st.w32(OT + 4, 0x80147000);
    st.w32(scales, scale);
    st.w32(scales + 4, 1234);  // slot 1's: never read
    race_mock_all = true;
    const RaceRun r = race_run<M>(rf_entry(name)->fn, st, {}, {OT, RA, 0});
    race_mock_all = false;
    const u32 sp = SP - 192;
    std::vector<RfIo> w;
    for (u32 i = 0; i < 8; i++) w.push_back({sp + 80 + 4 * i, 0x100 + i, 4, 1});
    for (u32 i = 0; i < 3; i++) w.push_back({sp + 128 + 4 * i, scale, 4, 1});
    for (u32 i = 0; i < 4; i++) w.push_back({sp + 112 + 4 * i, i < 3 ? scale : 0, 4, 1});
    w.push_back({OBJS + 48, 0, 4, 1});
    w.push_back({OBJS, 0, 4, 1});
    w.push_back({OT + 4, 0x80147010, 4, 1});
    w.push_back({OT + 4, 0x80147000, 4, 1});
    for (u32 i = 0; i < 8; i++) w.push_back({RA + 396 + 4 * i, 0x100 + i, 4, 1});
    std::vector<RfIo> got;
    for (const RfIo &x : r.trace)
      if (x.write) got.push_back(x);
    EXPECT_EQ(got, w);
    namespace mx = race::mainx;
    // Callee, its argument count and its arguments.
    const std::vector<std::array<u32, 5>> calls = {
        {mx::memset, 3, sp + 128, 0, 16},       {mx::ScaleMatrix, 2, RA + 396, sp + 112},
        {reset, 1, RA},                         {mx::GsGetLws, 3, 0x80145080, sp + 48, sp + 16},
        {mx::GsSetLsMatrix, 1, sp + 16},        {mx::GsSortObject3, 3, OBJS + 48, OT, 5},
        {mx::GsGetLws, 3, 0x80145000, sp + 48, sp + 16}, {mx::GsSetLsMatrix, 1, sp + 16},
        {mx::GsSortObject3, 3, OBJS, OT, 5},    {mx::GsGetLs, 2, RA + 392, sp + 16},
        {mx::GsSetLsMatrix, 1, sp + 16},        {shadow, 3, OT, RA, 5},
    };
    race_expect_calls(r, calls, sp);
  }
}

TEST(RaceObjects, DrawnAtTheRidersScaleAndTheMatrixPutBack) {
  objects_at_scale<race::BpMap>("bp_draw_objects", 0x8009DA30u, 0x8005EA04u, 0x80069DF4u);
  objects_at_scale<race::HpMap>("hp_draw_objects", 0x80099860u, 0x8005E9F0u, 0x8006AD8Cu);
}

// ---- HP's rider items -----------------------------------------------------------------

TEST(HpItems, RiderItemsOfTheViewWhole) {
  constexpr u32 SETTINGS = 0x8009BE9Cu, SLOTS_ON = 0x8009AB50u;
  constexpr u32 MARKER = 0x8006AD24u, E078 = 0x8006BDBCu, ICON = 0x8006C394u, BANNER = 0x8006BE48u;
  constexpr u32 SLOTS = 0x8006B694u, ANGLE = 0x8006C424u, HUD = 0x8006C0A8u, JUMPS = 0x80135000u;
  struct Case {
    const char *what;
    u32 m, d;
    s16 mode, slot_no;
    u16 slots_on;
    s32 angle;
  } cases[] = {
      {"a running frame: everything", 0, 0, 1, 3, 1, -3},
      {"held, no angle, no jump slots, slot numbers below 1 count as 1", 1, 0, 0, 0, 0, 0},
      {"display mode 3: no angle, no race HUD", 3, 3, 0, 2, 1, 7},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.rider(RA);
    st.ptr(RA + 1752, VIEW);
    st.w16(VIEW, (u16)c.mode);
    st.ptr(SETTINGS, ST);
    st.w32(ST + 24, 2);
    st.w16(RA + 1984, 40), st.w16(RA + 1978, 90);
    st.w32(RA + 2024, (u32)-120);
    st.w16(RA + 3450, 4);
    st.w32(RA + 2292, JUMPS);
    st.w16(RA + 2350, (u16)c.slot_no);
    st.w16(SLOTS_ON, c.slots_on);
    st.w32(RA + 1872, (u32)c.angle);
    st.w32(RA + 2056, 0x64);
    st.w16(RA + 3418, 2);
    st.w16(RA + 1900, 0xFFF0);
    const RaceRun r = run_entry("hp_rider_fx2", st, {{MARKER, {150}}}, {OT, RA, c.m, c.d});
    const u32 f = c.m != c.d ? 0xFFFFFFFFu : 0u;
    std::vector<Want> want;
    if (c.mode == 1) want.push_back({MARKER, {OT, 40, 90, 0, 0}});
    want.push_back({E078, {OT, 2, RA + 2020, f, (u32)-120}});
    want.push_back({ICON, {OT, RA + 2044, f, 4}});
    want.push_back({BANNER, {OT, RA + 2004, f}});
    if (c.slots_on) want.push_back({SLOTS, {OT, JUMPS + 52 * (u32)(c.slot_no > 1 ? c.slot_no - 1 : 0), RA + 2060, f, 100}});
    if (c.d != 3) {
      if (c.angle) want.push_back({ANGLE, {OT, RA + 2052, f, 180u * (u32)(c.angle < 0 ? -c.angle : c.angle), 0x64}});
      want.push_back({HUD, {OT, RA + 6000, 2, JUMPS, (u32)c.slot_no, 0, 0, 0xFFFFFFFFu, 0xFFF0}});
    }
    expect_calls(r.calls, want);
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, SP - 80);
    EXPECT_EQ(writes_outside_stack(r.trace), (std::vector<RfIo>{{RA + 1978, c.mode == 1 ? 150u : 200u, 2, 1}}));
  }
}

// ---- Gate times -------------------------------------------------------------------------

// HP keeps the player's gate times as FREE keeps rider a's: FREE's routine
// for one rider, against HP's map.
struct FreeOneRiderMap : race::FreeMap {
  static constexpr u32 lap_riders = 1;
};

// Rider a's gate count n, count at the frame's start i, place and second
// split banner's counter, at FREE's addresses: four extensions (100, 200,
// ...), four reference times (1000, 2000, ...), gate times 10, 20, ...
RaceState lap_state(s16 n, s16 i, s16 place, u32 counter) {
  constexpr u32 EXT = 0x80135000u, REFT = 0x80135100u;
  RaceState st;
  st.rider(RA);
  st.ptr(0x800A3DA0, RA);
  st.ptr(0x800A3D70, EXT);
  st.ptr(0x800A3D90, REFT);
  for (u32 k = 0; k < 4; k++) st.w32(EXT + 4 * k, 100 * (k + 1)), st.w32(REFT + 4 * k, 1000 * (k + 1));
  for (u32 k = 0; k < 4; k++) st.w32(RA + 3600 + 4 * k, 10 * (k + 1));
  st.w16(RA + 3254, (u16)n);
  st.w16(RA + 3256, (u16)i);
  st.w16(RA + 18716, (u16)place);
  st.w32(RA + 2020, counter);
  return st;
}

TEST(HpLapTimes, RunAsFreesForOneRiderUnderHpsMap) {
  using Ref = race::Overlay<FreeOneRiderMap>;
  struct Case {
    s16 n, i, place;
    u32 counter;
  } cases[] = {{4, 2, 1, 0}, {4, 4, 1, 0}, {2, 1, 1, 0}, {3, 2, 2, 5}, {1, 0, 1, 0}, {1, 1, 2, 3}, {0, 0, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " " << c.i);
    race_diff<race::HpMap, race::FreeRef>(race::eng_free_lap_times<Ref>, rf_entry("hp_lap_times")->fn,
                                          lap_state(c.n, c.i, c.place, c.counter), {}, {7, 5000}, 0x4);
  }
}

TEST(HpLapTimes, SectionsClosedAndTheirBonus) {
  constexpr u32 LEADER = 0x8009AB9Cu, STATE = 0x80099868u;
  struct Case {
    const char *what;
    s16 n, i, place;
    u32 counter;
    u32 v0;
    std::vector<Put> writes;  // at HP's addresses
  } cases[] = {
      {"the last section passed: state 5, nothing recorded", 4, 2, 1, 0, 7, {{STATE, 4, 5}}},
      {"section 1 closed: split, banners restarted, the bonus", 2, 1, 1, 9, 7 + 200,
       {{RA + 6004, 4, 5000}, {LEADER + 4, 4, 5000}, {RA + 2016, 4, 0}, {RA + 2020, 4, 0},
        {RA + 2024, 4, 5000 - 10 - 1000}, {RA + 6008, 4, 5000}}},
      {"section 0: the time only, the idle banner put out", 1, 0, 2, 0, 7, {{RA + 6000, 4, 5000}, {RA + 2020, 4, 0xFFFFFFFFu}}},
      {"a stray section index stores no time but still closes its section", 2, -1, 1, 3, 7 + 200,
       {{RA + 2016, 4, 0}, {RA + 2020, 4, 0}, {RA + 2024, 4, 5000 - 10 - 1000}, {RA + 6008, 4, 5000}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    race_mock_all = true;
    const RaceRun r = race_run<race::HpMap, race::FreeRef>(rf_entry("hp_lap_times")->fn,
                                                          lap_state(c.n, c.i, c.place, c.counter), {}, {7, 5000});
    race_mock_all = false;
    EXPECT_EQ(r.v0, c.v0);
    EXPECT_TRUE(r.calls.empty());
    std::vector<RfIo> want;
    for (const Put &p : c.writes) want.push_back({p.addr, p.value, p.size, 1});
    EXPECT_EQ(writes_outside_stack(r.trace), want);
  }
}

// ---- BP's rider effects -----------------------------------------------------------------

TEST(BpItems, RiderEffectsDrawTheGaugeAndGlowOutsideModeThree) {
  constexpr u32 BANNER = 0x8006AA40u, GAUGE = 0x8006B1ECu, GLOW = 0x8006B320u, ITEM = 0x80069D0Cu;
  struct Case {
    u32 a, b;
    s32 phase;
  } cases[] = {{0, 0, 6}, {1, 0, 6}, {3, 3, 6}, {2, 3, 7}, {3, 3, 5}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "/" << c.b << " phase " << c.phase);
    RaceState st;
    st.rider(RA);
    st.w16(RA + 60, 0xFFFE);
    st.w32(RA + 1860, 40), st.w32(RA + 1864, (u32)-3);
    st.w32(0x8009DA34u, 1);
    st.w32(0x8009DA38u, (u32)c.phase);
    const RaceRun r = run_entry("bp_rider_fx", st, {}, {OT, RA, c.a, c.b});
    const u32 f = c.a != c.b ? 0xFFFFFFFFu : 0u;
    std::vector<Want> want = {{BANNER, {OT, RA + 1992, f}}};
    if (c.b != 3) {
      want.push_back({GAUGE, {OT, 0xFFFFFFFEu, (u32)-3, 40, 1}});
      want.push_back({GLOW, {OT, RA, f}});
    } else if (c.phase == 6 || c.phase == 7) {
      want.push_back({ITEM, {OT, f}});
    }
    expect_calls(r.calls, want);
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, SP - 48);
    EXPECT_TRUE(writes_outside_stack(r.trace).empty());
  }
}

TEST(BpItems, SecondRiderEffectsTakeTheDialAndNoJumpSlots) {
  constexpr u32 MARKER = 0x80069D8Cu, DIAL = 0x8006B098u, HUD = 0x8006AD34u, SETTINGS = 0x800A006Cu;
  struct Case {
    u32 a, b;
    s16 mode;
    s32 dial, setting;
  } cases[] = {{0, 0, 1, -2, 0}, {1, 0, 0, 5, 6}, {0, 0, 0, 0, 0}, {3, 3, 1, 5, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "/" << c.b << " mode " << c.mode << " dial " << c.dial);
    RaceState st;
    st.rider(RA);
    st.ptr(RA + 1752, VIEW);
    st.w16(VIEW, (u16)c.mode);
    st.ptr(SETTINGS, ST);
    st.w32(ST + 24, (u32)c.setting);
    st.w16(RA + 1984, 40), st.w16(RA + 1978, 90);
    st.w32(RA + 1872, (u32)c.dial);
    st.w32(RA + 2056, 0x64);
    st.w16(RA + 3246, 2);
    st.w32(RA + 2120, 0x80135000u);
    st.w16(RA + 2178, 0xFFFF);
    st.w16(RA + 1900, 0xFFF0);
    const RaceRun r = run_entry("bp_rider_fx2", st, {{MARKER, {150}}}, {OT, RA, c.a, c.b});
    const u32 f = c.a != c.b ? 0xFFFFFFFFu : 0u;
    const bool marker = c.mode == 1 || c.setting == 6;
    std::vector<Want> want;
    if (marker) want.push_back({MARKER, {OT, 40, 90, 0, 0}});
    if (c.b != 3) {
      if (c.dial) want.push_back({DIAL, {OT, RA + 2052, f, 180u * (u32)(c.dial < 0 ? -c.dial : c.dial), 0x64}});
      want.push_back({HUD, {OT, RA + 3592, 2, 0x80135000u, 0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu, 0xFFF0}});
    }
    expect_calls(r.calls, want);
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, SP - 72);
    EXPECT_EQ(writes_outside_stack(r.trace), (std::vector<RfIo>{{RA + 1978, marker ? 150u : 200u, 2, 1}}));
  }
}

}  // namespace
