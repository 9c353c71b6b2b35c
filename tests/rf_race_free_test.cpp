// FREE's copies of the race engine and of SBC2's routines: each registered
// copy against its reference routine (SBC1's or SBC2's) through the rig under
// FREE's real map, on states whose overlay data, rider and arguments vary, and
// the crossing test whose form FREE took from elsewhere with its whole results.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "race_diff.h"
#include "readable/race/map_free.h"

// Built and tested, not registered (its table file says why).
void free_resetRecord_(void);

namespace {

using namespace racetest;

constexpr u32 R = 0x80100000u;    // a rider
constexpr u32 ST = 0x80141000u;   // race settings
constexpr u32 H = 0x80160000u;    // a HUD record: word +4 the ordering table
constexpr u32 OT = 0x80161000u;   // an ordering table
constexpr u32 BUF = 0x80170000u;  // a packet buffer
constexpr u32 SP = RF_SP;

// Small numbers, so that a word read as an index or a count stays near its
// table (and a count ends) while branches go both ways.
struct Seq {
  u32 s;
  u32 next() { return s = s * 1664525u + 1013904223u; }
  u32 small() {
    const u32 k = next() >> 24;
    return k < 80 ? 0 : k < 220 ? (next() >> 28) & 3 : (next() >> 20) & 0x1FF;
  }
};

// A state at the reference's addresses: every row of the map's data filled,
// the rider's fields (those the other layout also has), the player and
// settings pointers, a HUD record and its ordering table.
template <size_t N>
RaceState free_state(u32 seed, const MapRun (&rows)[N], u32 rider_size, u32 own_lo, u32 own_hi, u32 player,
                     u32 settings) {
  RaceState st;
  Seq g{seed};
  st.rider(R);
  for (u32 o = 0; o < rider_size; o += 4)
    if (o < own_lo || o >= own_hi) st.w32(R + o, g.small());
  for (const MapRun &m : rows)
    for (u32 a = (m.lo + 3) & ~3u; a + 4 <= m.hi; a += 4) st.w32(a, g.small());
  st.ptr(player, R);
  st.ptr(settings, ST);
  st.w16(ST + 20, (u16)(seed % 16));
  st.ptr(H + 4, OT);
  for (int k = 0; k < 4; k++) st.w32(SP + 16 + 4 * (u32)k, g.small());
  return st;
}

const GameEntry *entry_named(const std::string &name, const char *file) {
  for (int t = 0; game_tables[t]; t++) {
    const GameEntry *e = game_tables[t];
    while (e->fn) e++;
    if (std::string(e->name).rfind(file, 0) != 0) continue;
    for (e = game_tables[t]; e->fn; e++)
      if (name == e->name) return e;
  }
  return nullptr;
}

// ---- FREE's copies of the engine -------------------------------------------

// Arguments of the rows that take no rider first (the others: R, 1, 2, 0).
const std::map<std::string, std::vector<u32>> SBC1_ARGS = {
    {"player_select", {1}},          {"gauge_level", {2, 100}}, {"set_prim_color", {1, 0, 128, 64}},
    {"setupLights", {1}},            {"buildTrackModel", {}},   {"fx_quads_init", {0xFFFFFFFFu}},
    {"draw_fx", {OT, 2, 7, 1}},      {"fx_valid", {8, 3}},      {"counter", {5, 1}},
    {"set_views", {2}},              {"set_setting", {3}},      {"draw_scenery", {OT, R, 0, 0}},
    {"drawRaceHud", {OT, ST, 2, R}}, {"banner_draw", {OT, BUF, 1, R}},
};

TEST(FreeCopies, RunAsSbc1UnderFreesMap) {
  int copies = 0;
  race_mock_all = true;
  for (int t = 0; game_tables[t]; t++) {
    const GameEntry *end = game_tables[t];
    while (end->fn) end++;
    if (std::string(end->name).rfind("free_de_sbc1_", 0) != 0) continue;
    for (const GameEntry *e = game_tables[t]; e->fn; e++, copies++) {
      const std::string n = std::string(e->name).substr(5);
      const GameEntry *ref = entry_named("sbc1_" + n, "sbc1_");
      ASSERT_NE(ref, nullptr) << n;
      auto a = SBC1_ARGS.find(n);
      for (u32 seed = 1; seed <= 3; seed++) {
        SCOPED_TRACE(n + " seed " + std::to_string(seed));
        const RaceState st = free_state(seed * 7919u + e->addr, FREE_GL_RUNS, rr::SIZE, 0, 0, 0x80090DF0, 0x80091034);
        race_diff<FreeMap>(ref->fn, e->fn, st, {}, a == SBC1_ARGS.end() ? std::vector<u32>{R, 1, 2, 0} : a->second,
                           e->mask);
        if (HasFailure()) break;
      }
    }
  }
  // The copy that waits for the game's address of the counter it clears.
  const GameEntry *ref = entry_named("sbc1_resetRecord", "sbc1_");
  ASSERT_NE(ref, nullptr);
  for (u32 seed = 1; seed <= 3; seed++) {
    const RaceState st = free_state(seed * 7919u, FREE_GL_RUNS, rr::SIZE, 0, 0, 0x80090DF0, 0x80091034);
    race_diff<FreeMap>(ref->fn, free_resetRecord_, st, {}, {R, 1, 2, 0}, ref->mask);
  }
  race_mock_all = false;
  EXPECT_EQ(copies, 99);
}

// ---- FREE's copies of SBC2's routines ---------------------------------------

constexpr u32 P1 = 0x80150000u, P2 = 0x80150010u, P3 = 0x80150020u, P4 = 0x80150030u, OUT = 0x80150040u;
constexpr u32 STEP = 0x80150050u, TEXT = 0x80150060u, MODEL = 0x80150080u;

struct Sbc2Case {
  const char *name;
  std::vector<u32> args;
  u32 step;  // the banner's frame counter, where it has one
};
const Sbc2Case SBC2_CASES[] = {
    {"drawSeconds", {H, 61234, 20, 30}, 0},
    {"drawSeconds", {H, 150000, 20, 30}, 0},
    {"drawPrimsE078", {H, 3, STEP, 0}, 10},
    {"drawPrims1D14", {H, STEP, 0}, 3},
    {"animIcon", {H, STEP, 0, 21}, 47},
    {"animIcon", {H, STEP, 1, 9}, 13},
    {"object_collide", {R, P1, P2, 1}, 0},
    {"model_edge_hit", {MODEL, P1, P2, OUT}, 0},
    {"segment_cross16", {P1, P2, P3, P4}, 0},
    {"hud_draw_at", {OT, 10, 20}, 0},
    {"draw_number", {OT, 1234, 10, 20}, 0},
    {"draw_number3_red", {OT, 987, 10, 20}, 0},
    {"draw_time", {H, 10, 20, 123456}, 0},
    {"draw_time_text", {H, 10, 20, 123456}, 0},
    {"draw_value_pair", {H, 10, 20, 21}, 0},
    {"banner_frame", {OT, BUF, 1024, 4096}, 0},
    {"banner_shatter", {OT, BUF, 0}, 0},
    {"banner_shatter", {OT, BUF, 3}, 0},
    {"strip_banner_draw", {OT, BUF, 3, STEP}, 2},
    {"strip_banner_draw", {OT, BUF, 3, STEP}, 10},
    {"strip_banner_draw", {OT, BUF, 3, STEP}, 38},
    {"print", {OT, 1, TEXT, 40}, 0},
};

TEST(FreeCopies, RunAsSbc2UnderFreesMap) {
  int copies = 0;
  for (int t = 0; game_tables[t]; t++) {
    const GameEntry *end = game_tables[t];
    while (end->fn) end++;
    if (std::string(end->name).rfind("free_de_sbc2_", 0) == 0)
      for (const GameEntry *e = game_tables[t]; e->fn; e++) copies++;
  }
  EXPECT_EQ(copies, 17);
  std::map<std::string, int> seen;
  race_mock_all = true;
  for (const Sbc2Case &c : SBC2_CASES) {
    seen[c.name]++;
    // SBC2's and FREE's print share a name with the engine's: the SBC2 file's.
    const GameEntry *e = entry_named(std::string("free_") + c.name, "free_de_sbc2_");
    const GameEntry *ref = entry_named(std::string("sbc2_") + c.name, std::string(c.name) == "print" ? "sbc2_e" : "sbc2_");
    ASSERT_TRUE(e && ref) << c.name;
    for (u32 seed = 1; seed <= 3; seed++) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      RaceState st = free_state(seed * 104729u + e->addr, FREE_SBC2_GL_RUNS, SBC2_RIDER_SIZE, 2044, 2060,
                                0x8009B9A8, 0x8009BBFC);
      st.w32(STEP, c.step);
      const s16 pts[4][2] = {{-40, -10}, {60, 30}, {0, 50}, {10, -60}};
      for (int k = 0; k < 4; k++) {
        st.w16(P1 + 16 * (u32)k, (u16)(pts[k][0] + (s16)seed));
        st.w16(P1 + 16 * (u32)k + 4, (u16)pts[k][1]);
      }
      for (u32 i = 0; i < 8; i++) st.w8(TEXT + i, (u8)("A1:2 b!"[i]));
      // An edge model of two triangles over the points.
      st.ptr(MODEL, P1);
      st.ptr(MODEL + 16, MODEL + 32);
      st.w32(MODEL + 20, 2);
      for (u32 i = 0; i < 16; i++) st.w16(MODEL + 32 + 2 * i, (u16)(i < 2 ? 0x2000 | (i * 0x100) : i % 4));
      race_diff<FreeMap, Sbc2Ref>(ref->fn, e->fn, st, {}, c.args, e->mask);
      if (HasFailure()) break;
    }
  }
  race_mock_all = false;
  EXPECT_EQ(seen.size(), 17u) << "every copy has a case";
}

// ---- The crossing test, in the form FREE took --------------------------------

// Two segments P1-P2 and P3-P4 (x, z): the crossing point written, then the
// result: -1 crossing from the first segment's positive side, -2 the other way
// or touching, 0 apart or parallel.
struct CrossCase {
  s16 p[4][2];
  bool writes;  // the lines meet and the boxes overlap: the point is written
  s16 x, z;
  u32 v0;
};
const CrossCase CROSS[] = {
    {{{0, 0}, {100, 100}, {0, 100}, {100, 0}}, true, 50, 50, 0xFFFFFFFEu},    // an X, crossing one way
    {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}, true, 50, 50, 0xFFFFFFFFu},    // ... and the other
    {{{0, 0}, {100, 0}, {0, 10}, {100, 10}}, false, 0, 0, 0},                 // boxes apart
    {{{0, 0}, {100, 0}, {0, 0}, {100, 0}}, false, 0, 0, 0},                   // one line: parallel
    {{{0, 0}, {100, 100}, {0, 100}, {30, 70}}, true, 50, 50, 0},              // lines meet beyond P4
    {{{0, 0}, {100, 100}, {50, 50}, {100, 0}}, true, 50, 50, 0xFFFFFFFEu},    // touching at P3
    {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true, 1, 0, 0xFFFFFFFFu},              // w = -2: 1 / -2 truncates to 0
    {{{0, 0}, {1, 1}, {1, 0}, {0, 0}}, true, 0, 0, 0xFFFFFFFFu},              // w = -1: multiplied, not divided
    {{{-32768, 0}, {32767, 0}, {0, -5}, {0, 5}}, true, 0, 0, 0xFFFFFFFFu},   // the widest box
};

TEST(FreeCrossing, SixteenBitSegmentsAsThePartsFormComputesThem) {
  const GameEntry *e = entry_named("free_segment_cross16", "free_de_sbc2_d");
  ASSERT_NE(e, nullptr);
  for (const CrossCase &c : CROSS) {
    RaceState st;
    for (int k = 0; k < 4; k++) {
      st.w16(P1 + 16 * (u32)k, (u16)c.p[k][0]);
      st.w16(P1 + 16 * (u32)k + 4, (u16)c.p[k][1]);
    }
    st.w32(OUT, 0x5A5A5A5A);
    st.w16(OUT + 4, 0x5A5A);
    st.w32(SP + 16, OUT);
    RaceRun r = race_run<FreeMap, Sbc2Ref>(e->fn, st, {}, {P1, P2, P3, P4});
    std::vector<RfIo> w;
    for (const RfIo &x : r.trace)
      if (x.write) w.push_back(x);
    std::vector<RfIo> want;
    if (c.writes)
      want = {{OUT, (u16)c.x, 2, 1}, {OUT + 2, 0, 2, 1}, {OUT + 4, (u16)c.z, 2, 1}};
    EXPECT_EQ(w, want) << c.p[0][0] << "," << c.p[0][1] << " " << c.p[1][0] << "," << c.p[1][1];
    EXPECT_EQ(r.v0, c.v0) << c.p[0][0] << "," << c.p[0][1] << " " << c.p[1][0] << "," << c.p[1][1];
    EXPECT_TRUE(r.calls.empty());
  }
}

}  // namespace
