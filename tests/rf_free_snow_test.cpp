// FREE's powder snow through the emulated geometry coprocessor, its ghost
// set-up, and the routines other overlays copy from FREE run for a map that
// moves FREE's routines, globals and late rider fields: both runs must agree
// access for access and call for call.
#include "race_diff.h"
#include "readable/race/free_items.h"
#include "readable/race/ghost.h"
#include "readable/race/snow.h"

namespace {

using namespace racetest;
using racetest::expect_calls;
using racetest::expect_writes;
using racetest::Put;
using racetest::Want;

constexpr u32 PTS = 0x80140000u, W = 0x80150000u, OTH = 0x80130000u, OTE = 0x80160000u, PK = 0x80170000u;
constexpr u32 PACKET_PTR = 0x80058E0Cu, NONE = 0x7FFF7FFFu;
constexpr u32 PUSH = 0x8001FEACu, POP = 0x8001FF4Cu, GRAPH = 0x800297A0u;

u32 xy(s32 x, s32 y) { return (u32)(u16)x | (u32)(u16)y << 16; }

struct Pt {
  s16 x, y, z;
  u32 last;
};

class FreeSnow : public RfFixture {
 protected:
  void lay(const std::vector<Pt> &pts, u32 exp, u32 graph = 1) {
    rf_gte_scene();
    rf_wr32(0x800A3F98, PTS);
    rf_wr32(0x800A3D80, (u32)pts.size());
    for (size_t i = 0; i < pts.size(); i++) {
      const u32 p = PTS + 12 * (u32)i;
      rf_wr16(p, (u16)pts[i].x), rf_wr16(p + 2, (u16)pts[i].y), rf_wr16(p + 4, (u16)pts[i].z);
      rf_wr32(p + 8, pts[i].last);
    }
    rf_wr32(OTH, exp);
    rf_wr32(OTH + 4, OTE);
    for (u32 k = 0; k < 4096; k++) rf_wr32(OTE + 4 * k, 0x04000000u | (0x1000 + k));
    rf_wr32(PACKET_PTR, PK);
    rf_mock(PUSH);
    rf_mock(POP);
    rf_mock(GRAPH, {graph});
  }
  void run(s32 dx, s32 dy, s32 dz, u32 hold) {
    rf_args({OTH, (u32)dx, (u32)dy, (u32)dz, 1, W, hold});
    rf_trace_begin();
    rf_call("free_draw_snow");
    rf_trace_end();
  }
  static u32 pt(u32 i, u32 off) { return PTS + 12 * i + off; }
};

// Near (z 1000) and far (z 2000) points; one new, one too far from its last
// place, one behind the eye.
const std::vector<Pt> FIELD = {{0, -200, 16000, xy(150, 110)},
                               {1600, -200, 16000, NONE},
                               {0, -200, 16000, xy(288, 120)},
                               {0, -200, -16000, xy(10, 10)},
                               {-1600, -200, 32000, xy(100, 118)}};

TEST_F(FreeSnow, StreaksFromTheLastPlaceOnlyForPointsSeenNearIt) {
  lay(FIELD, 12);
  run(0, 0, 0, 0);
  // Two streaks: a line and a draw-mode packet each, linked into the entry of
  // the point's depth, the draw mode last; the three points between leave the
  // line header at the cursor and nothing linked.
  const u32 e0 = OTE + 4 * 250, e1 = OTE + 4 * 500;
  const u32 want[14] = {0x04000000u | (0x1000 + 250), 0x52000000u, xy(150, 110), 193u * 0x10101u, xy(160, 120),
                        0x01000000u | (PK & 0xFFFFFF), 0xE1000820u,
                        0x04000000u | (0x1000 + 500), 0x52000000u, xy(100, 118), 130u * 0x10101u, xy(110, 120),
                        0x01000000u | ((PK + 28) & 0xFFFFFF), 0xE1000820u};
  for (u32 k = 0; k < 14; k++) EXPECT_EQ(rf_rd32(PK + 4 * k), want[k]) << "packet word " << k;
  EXPECT_EQ(rf_rd32(e0), 0x04000000u | ((PK + 20) & 0xFFFFFF));
  EXPECT_EQ(rf_rd32(e1), 0x04000000u | ((PK + 48) & 0xFFFFFF));
  EXPECT_EQ(rf_rd32(PACKET_PTR), PK + 56);
  // Every point fell by 200 and remembers where it was seen; the one behind
  // the eye has no place any more.
  const u32 last[5] = {xy(160, 120), xy(260, 120), xy(160, 120), NONE, xy(110, 120)};
  std::vector<Put> w{{PACKET_PTR, 4, PK + 56}, {e0, 4, rf_rd32(e0)}, {e1, 4, rf_rd32(e1)}};
  for (u32 i = 0; i < 5; i++) {
    EXPECT_EQ(rf_rd16(pt(i, 2)), 0) << i;
    EXPECT_EQ(rf_rd32(pt(i, 8)), last[i]) << i;
    w.push_back({pt(i, 0), 4, rf_rd32(pt(i, 0))});
    w.push_back({pt(i, 4), 2, rf_rd16(pt(i, 4))});
    w.push_back({pt(i, 8), 4, last[i]});
  }
  for (u32 k = 0; k < 14; k++) w.push_back({PK + 4 * k, 4, want[k]});
  // The work area: index, last projection, packets and entry of the last
  // streak, the depth shift, the displacement and the cursor.
  const u32 work[15] = {5, xy(110, 120), 500, rf_rd32(W + 12), 0x01000000u, 0xE1000820u, PK + 28, PK + 48,
                        e1, 0, 0, 0, 0, rf_rd32(W + 52), PK + 56};
  for (u32 k = 0; k < 15; k++) {
    if (k != 3 && k != 13) { EXPECT_EQ(rf_rd32(W + 4 * k), work[k]) << "work word " << k; }
    w.push_back({W + 4 * k, 4, work[k]});
  }
  EXPECT_EQ(rf_rd32(W + 12) & 0x80000000u, 0u);
  expect_writes(w);
  expect_calls({{PUSH, {}}, {GRAPH, {}}, {POP, {}}});
}

TEST_F(FreeSnow, DisplacementHoldDepthShiftAndDrawMode) {
  struct Case {
    const char *what;
    s32 dx;
    u32 hold, exp, graph;
    s16 x_after, y_after;
    u32 last_after;  // of the first point
    u32 entry, mode;
  } cases[] = {
      {"the viewer moved 2 along x: the point moves 16 back", 2, 0, 12, 1, -16, 0, xy(159, 120), 250, 0xE1000820u},
      {"held: drawn displaced, then put back", 2, 1, 12, 2, 0, 0, xy(150, 110), 250, 0xE1000820u},
      {"held, no displacement: nothing moves", 0, 1, 12, 1, 0, 0, xy(150, 110), 250, 0xE1000820u},
      {"a table of 2^10 entries", 0, 0, 10, 1, 0, 0, xy(160, 120), 62, 0xE1000820u},
      {"another graphics type", 0, 0, 12, 0, 0, 0, xy(160, 120), 250, 0xE1000220u},
  };
  for (const Case &c : cases) {
    SetUp();
    std::vector<Pt> one = {FIELD[0]};
    if (c.hold) one[0].y = 0;
    lay(one, c.exp, c.graph);
    run(c.dx, 0, 0, c.hold);
    EXPECT_EQ((s16)rf_rd16(pt(0, 0)), c.x_after) << c.what;
    EXPECT_EQ((s16)rf_rd16(pt(0, 2)), c.y_after) << c.what;
    EXPECT_EQ(rf_rd32(pt(0, 8)), c.last_after) << c.what;
    EXPECT_EQ(rf_rd32(OTE + 4 * c.entry), 0x04000000u | ((PK + 20) & 0xFFFFFF)) << c.what;
    EXPECT_EQ(rf_rd32(PK + 16), c.dx == 2 ? xy(159, 120) : xy(160, 120)) << c.what;
    EXPECT_EQ(rf_rd32(PK + 24), c.mode) << c.what;
    EXPECT_EQ(rf_rd32(W + 36), 12 - c.exp);
  }
}

// A streak joins the two places only when each axis moved at most 127
// pixels either way: the whole result of one point seen at (160, 120).
TEST_F(FreeSnow, StreakLimitOnEachSideOfEachAxis) {
  struct Case {
    s32 ddx, ddy;
    bool drawn;
  } cases[] = {
      {-128, 0, false}, {-127, 0, true}, {127, 0, true}, {128, 0, false}, {0, -128, false}, {0, -127, true},
      {0, 127, true},   {0, 128, false}, {127, 127, true}, {-127, -127, true}, {127, 128, false}, {-128, -127, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "moved " << c.ddx << ", " << c.ddy);
    SetUp();
    const u32 last = xy(160 - c.ddx, 120 - c.ddy), e0 = OTE + 4 * 250;
    lay({{0, -200, 16000, last}}, 12);
    run(0, 0, 0, 0);
    std::vector<Put> w{{pt(0, 0), 4, 0}, {pt(0, 4), 2, 16000}, {pt(0, 8), 4, xy(160, 120)},
                       {W + 0, 4, 1},    {W + 4, 4, xy(160, 120)}, {W + 12, 4, rf_rd32(W + 12)},
                       {W + 16, 4, 0x01000000u}, {W + 20, 4, 0xE1000820u}, {W + 24, 4, PK},
                       {W + 36, 4, 0},   {W + 40, 4, 0}, {W + 44, 4, 0}, {W + 48, 4, 0}, {W + 56, 4, c.drawn ? PK + 28 : PK},
                       {PACKET_PTR, 4, c.drawn ? PK + 28 : PK}};
    EXPECT_EQ(rf_rd32(W + 12) & 0x80000000u, 0u);
    if (c.drawn) {
      const u32 pk[7] = {0x04000000u | (0x1000 + 250), 0x52000000u, last, 193u * 0x10101u, xy(160, 120),
                         0x01000000u | (PK & 0xFFFFFF), 0xE1000820u};
      for (u32 k = 0; k < 7; k++) w.push_back({PK + 4 * k, 4, pk[k]});
      w.push_back({W + 8, 4, 250});
      w.push_back({W + 28, 4, PK + 20});
      w.push_back({W + 32, 4, e0});
      w.push_back({e0, 4, 0x04000000u | ((PK + 20) & 0xFFFFFF)});
    } else {
      // The line's header stays at the cursor, to be written over.
      w.push_back({PK, 4, 0x04000000u});
      w.push_back({PK + 4, 4, 0x52000000u});
      EXPECT_EQ(rf_rd32(e0), 0x04000000u | (0x1000 + 250));
    }
    expect_writes(w);
    expect_calls({{PUSH, {}}, {GRAPH, {}}, {POP, {}}});
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, RF_SP - 80);
  }
}

TEST_F(FreeSnow, HeldTwiceDrawsTheSameStreaksAndChangesNoPoint) {
  std::vector<Pt> pts = FIELD;
  for (Pt &p : pts) p.y = 0;
  lay(pts, 12);
  run(0, 0, 0, 1);
  std::vector<u32> first;
  for (u32 k = 0; k < 14; k++) first.push_back(rf_rd32(PK + 4 * k));
  run(0, 0, 0, 1);
  EXPECT_EQ(rf_rd32(PACKET_PTR), PK + 112);
  for (u32 k = 0; k < 14; k++)
    if (k % 7 != 0 && k % 7 != 5) { EXPECT_EQ(rf_rd32(PK + 56 + 4 * k), first[k]) << "word " << k; }
  for (u32 i = 0; i < 5; i++) {
    EXPECT_EQ((s16)rf_rd16(pt(i, 0)), pts[i].x);
    EXPECT_EQ((s16)rf_rd16(pt(i, 2)), 0);
    EXPECT_EQ(rf_rd32(pt(i, 8)), i == 3 ? NONE : pts[i].last) << i;
  }
}

// ---- Ghost -----------------------------------------------------------------------

TEST_F(FreeSnow, GhostRecordFromTheCourseEntry) {
  rf_wr32(0x800A3FEC, 0x80160000u);
  rf_wr16(0x80160000u + 20, 5);
  rf_wr32(0x8009E170 + 40, 0x11112222u);
  rf_wr32(0x8009E174 + 40, 0x33334444u);
  rf_wr16(0x8009E1F0, 7);
  for (u32 i = 0; i < 3; i++) {
    const u32 dir = i == 2 ? 0xFFFFFFFFu : i;
    rf_wr32(0x800A3A60, 0xDEAD);
    rf_args({dir});
    rf_trace_begin();
    rf_call("free_set_ghost");
    rf_trace_end();
    expect_writes({{0x800A3A58, 4, 0x11112222u}, {0x800A3A5C, 4, 0x33334444u}, {0x800A3A60, 4, 0}, {0x800A3A64, 4, 0},
                   {0x800A3A68, 2, (u16)dir}, {0x8009E1F0, 2, (u16)(8 + i)}});
  }
}

// ---- The copies' map -----------------------------------------------------------------

// Routines move by 0x800, globals by 0x3000, rider fields from +2044 on by 16.
struct MovedFreeRows : OverlayBase {
  static constexpr const char *name = "moved-free";
  static constexpr u32 rider_size = FREE_RIDER_SIZE + 16;
  static constexpr MapRun fn_runs[] = {{MAIN_END, 0x80096000u, 0x800}};
  static constexpr MapRun gl_runs[] = {{0x80096000u, 0x800A8000u, 0x3000}};
  static constexpr MapRun rf_runs[] = {{0, 2044, 0}, {2044, FREE_RIDER_SIZE, 16}};
  static constexpr MapTable fns{}, gls{}, rfs{}, sbc2_fns{}, sbc2_gls{}, sbc2_rfs{};
  static constexpr MapTable free_fns{nullptr, 0, fn_runs, 1, false, 0, 0};
  static constexpr MapTable free_gls{nullptr, 0, gl_runs, 1, false, 0, 0};
  static constexpr MapTable free_rfs{nullptr, 0, rf_runs, 2, false, 0, 0};
};
using MovedFree = Overlay<MovedFreeRows>;

template <void (*A)(void), void (*B)(void)>
RaceRun moved(const RaceState &st, const RaceMocks &mk, std::vector<u32> args, u32 mask = 0x4) {
  return race_diff<MovedFreeRows, FreeRef>(A, B, st, mk, args, mask);
}

TEST_F(FreeSnow, CopiesRunAtTheirOwnAddresses) {
  constexpr u32 R = 0x80180000u, TIMER = 0x80190000u;
  // Voice cue.
  for (u32 ch : {4u, 5u}) moved<eng_free_say<Free>, eng_free_say<MovedFree>>({}, {{0x80016AB0}}, {30, ch});
  // Banner and intro, from the first frame to the last.
  const RaceMocks draw{{0x800129C0, {PK + 20}}, {0x80012BDC, {PK + 28}}, {0x800171B4}, {0x80015BFC},
                       {0x8008D2D0, {PK + 100}}, {0x8001DEEC, {PK + 150}}, {0x8007C984, {PK + 190}}};
  for (s32 t : {0, 12, 35, 40}) {
    RaceState st;
    st.w32(TIMER, (u32)t);
    for (u32 k = 0; k < 40; k++) st.w8(0x800976C8 + k, (u8)(k * 7));
    RaceRun r = moved<eng_free_draw_banner<Free>, eng_free_draw_banner<MovedFree>>(st, draw, {OTE, PK, TIMER, 0});
    EXPECT_EQ(r.calls.size(), t < 40 ? 4u : 0u);
  }
  for (s32 t : {0, 240, 253}) {
    RaceState st;
    st.w32(TIMER, (u32)t);
    for (u32 k = 0; k < 10; k++) st.w8(0x80098000 + k, (u8)(k + 3));
    RaceRun r = moved<eng_free_draw_intro<Free>, eng_free_draw_intro<MovedFree>>(st, draw, {OTE, PK, TIMER, 0});
    EXPECT_EQ(r.calls.size(), t == 0 ? 2u : t == 240 ? 4u : 3u);
  }
  // Rider items, the late fields moved.
  for (u32 m2 : {0u, 3u}) {
    RaceState st;
    st.rider(R);
    st.w32(R + 2056, 9);
    st.w32(0x8009E230, 6);
    RaceRun r = moved<eng_free_rider_fx<Free>, eng_free_rider_fx<MovedFree>>(
        st, {{0x8006CBB4}, {0x8006CC48}, {0x8006CC98}, {0x8006BBD4}, {0x8006BC28}}, {OTH, R, 1, m2});
    EXPECT_EQ(r.calls.size(), 4u);
  }
  // Snow: two near points, one drawn; the work area and table outside the map.
  {
    RaceState st;
    st.ptr(0x800A3F98, PTS);
    st.w32(0x800A3D80, 2);
    st.w16(PTS + 4, 16000), st.w32(PTS + 8, xy(150, 110));
    st.w16(PTS + 12 + 4, 16000), st.w32(PTS + 20, NONE);
    st.w32(OTH, 12), st.w32(OTH + 4, OTE), st.w32(PACKET_PTR, PK);
    st.w32(RF_SP + 20, W), st.w32(RF_SP + 24, 0);
    RaceRun r = moved<eng_free_draw_snow<Free>, eng_free_draw_snow<MovedFree>>(st, {{PUSH}, {POP}, {GRAPH, {1}}},
                                                                                {OTH, 1, 0, 0});
    EXPECT_EQ(r.calls.size(), 3u);
  }
  // Ghost.
  {
    RaceState st;
    st.ptr(0x800A3FEC, 0x80160000u);
    st.w16(0x80160000u + 20, 2);
    st.w32(0x8009E170 + 16, 0xAAAA5555u);
    st.w32(0x8009E174 + 16, 0x5555AAAAu);
    moved<eng_set_ghost<Free>, eng_set_ghost<MovedFree>>(st, {}, {0xFFFFFFFFu});
  }
}

}  // namespace
