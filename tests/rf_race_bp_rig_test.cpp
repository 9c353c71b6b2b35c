// BP's copies of the race engine through the rig on several seeded riders,
// their callees answering varied values: each copy against SBC1's routine
// under BP's real map, and a copy that no run compared fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "race_copies.h"
#include "readable/race/map_bp.h"

extern const GameEntry game_bp_de_sbc1_a[], game_bp_de_sbc1_b[], game_bp_de_sbc1_c[], game_bp_de_sbc1_d[],
    game_bp_de_sbc1_e[], game_bp_de_sbc1_f[], game_bp_de_sbc1_g1[], game_bp_de_sbc1_g3[];

// BP's rows name its tables by their first entries: the 696-byte player
// slots reach furthest.
template <>
inline constexpr u32 racetest::race_table_reach<race::BpMap> = 0x2000;

// Built and tested, not registered (its table file says why).
void bp_resetRecord_(void);

namespace {

using namespace racetest;

constexpr u32 R = 0x80100000u, VIEW = 0x80140000u, ST = 0x80141000u;

// A rider whose words are 0, 1, -1 or small numbers as the seed draws them,
// with its view block, the race settings (a race kind of 0 to 3) and the
// player pointer.
RaceState seeded_rider(u32 seed) {
  RaceState st;
  CopiesLcg g{seed};
  st.rider(R);
  for (u32 o = 0; o < rr::SIZE; o += 4) {
    const u32 k = g.next() >> 24;
    st.w32(R + o, k < 48 ? 0 : k < 80 ? 1 : k < 96 ? 0xFFFFFFFFu : (g.next() >> 8) & 0x1FF);
  }
  // The first word is also a statistics block's row index (the statistics
  // routine takes the rider as its block): a row of the table.
  st.w32(R, seed & 7);
  st.ptr(R + 1752, VIEW);
  st.ptr(0x80090DF0, R);
  st.ptr(0x80091034, ST);
  st.w16(ST + 20, (u16)(seed & 3));
  return st;
}

TEST(BpRig, EveryEngineCopyOnSeededRidersWithVariedAnswers) {
  const GameEntry *const tables[] = {game_bp_de_sbc1_a, game_bp_de_sbc1_b, game_bp_de_sbc1_c, game_bp_de_sbc1_d,
                                     game_bp_de_sbc1_e, game_bp_de_sbc1_f, game_bp_de_sbc1_g1, game_bp_de_sbc1_g3};
  // Routines whose first argument is no rider: a number, a race kind.
  const std::map<std::string, std::vector<u32>> args_of = {
      {"player_select", {1}}, {"gauge_level", {2, 100}}, {"set_prim_color", {1, 0, 128, 64}},
      {"setupLights", {1}},   {"buildTrackModel", {}},
  };
  struct Copy {
    std::string name;
    void (*fn)(void);
    u32 mask;
  };
  std::vector<Copy> copies;
  for (const GameEntry *t : tables)
    for (const GameEntry *e = t; e->fn; e++) copies.push_back({std::string(e->name).substr(3), e->fn, e->mask});
  copies.push_back({"resetRecord", bp_resetRecord_, 0x4});
  const u32 answers[] = {0, 1, 0xFFFFFFFFu, VIEW + 16, 2, 0};
  int runs = 0;
  for (const Copy &c : copies) {
    const GameEntry *ref = rf_entry(("sbc1_" + c.name).c_str());
    ASSERT_NE(ref, nullptr) << c.name;
    int done = 0;
    for (u32 seed = 1; seed <= 6; seed++) {
      const RaceState st = seeded_rider(seed * 7919u + ref->addr);
      auto a = args_of.find(c.name);
      const std::vector<u32> args = a != args_of.end() ? a->second : std::vector<u32>{R, seed % 3, seed & 1, seed % 4};
      const u32 answer = answers[seed - 1];
      if (!copies_discover(ref, st, args, answer)) continue;
      RaceMocks mk;
      for (u32 addr : copies_callees) mk.push_back({addr, {answer}});
      SCOPED_TRACE(c.name + " seed " + std::to_string(seed));
      race_diff<BpMap>(ref->fn, c.fn, st, mk, args, c.mask);
      done++;
      runs++;
    }
    EXPECT_GT(done, 0) << c.name << ": no run came back within the budget";
  }
  EXPECT_EQ(copies.size(), 117u);
  std::printf("BP rig: %zu copies, %d runs compared\n", copies.size(), runs);
}

}  // namespace
