// BP's copies of the race engine and of SBC2's routines: each registered copy
// against the reference overlay's registered routine through the rig under
// BP's real map.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "race_diff.h"
#include "readable/race/map_bp.h"

extern const GameEntry game_bp_de_sbc1_a[], game_bp_de_sbc1_b[], game_bp_de_sbc1_c[], game_bp_de_sbc1_d[],
    game_bp_de_sbc1_e[], game_bp_de_sbc1_f[], game_bp_de_sbc1_g1[], game_bp_de_sbc1_g3[];

// BP's rows name its tables by their first entries: the 696-byte player
// slots reach furthest.
template <>
inline constexpr u32 racetest::race_table_reach<race::BpMap> = 0x2000;

namespace {

using namespace racetest;

constexpr u32 R = 0x80100000u;     // a rider
constexpr u32 VIEW = 0x80140000u;  // its view block
constexpr u32 ST = 0x80141000u;    // race settings

// A rider whose words hold small distinct values (so that branches go both
// ways and nothing reads as an overlay address), with its view block, the
// race settings and the player pointer.
RaceState busy_rider() {
  RaceState st;
  st.rider(R);
  for (u32 o = 0; o < rr::SIZE; o += 4) st.w32(R + o, (o * 2654435761u >> 8) & 0x1FF);
  st.ptr(R + 1752, VIEW);
  st.ptr(0x80090DF0, R);
  st.ptr(0x80091034, ST);
  st.w16(ST + 20, 3);
  return st;
}

TEST(BpCopies, EveryEngineCopyRunsAsSbc1UnderBpsMap) {
  const GameEntry *const tables[] = {game_bp_de_sbc1_a, game_bp_de_sbc1_b, game_bp_de_sbc1_c, game_bp_de_sbc1_d,
                                     game_bp_de_sbc1_e, game_bp_de_sbc1_f, game_bp_de_sbc1_g1, game_bp_de_sbc1_g3};
  // Routines whose first argument is no rider.
  const std::map<std::string, std::vector<u32>> args = {
      {"player_select", {1}}, {"gauge_level", {2, 100}}, {"set_prim_color", {1, 0, 128, 64}},
      {"setupLights", {1}},   {"buildTrackModel", {}},
  };
  const RaceState st = busy_rider();
  int copies = 0;
  race_mock_all = true;
  for (const GameEntry *t : tables)
    for (const GameEntry *e = t; e->fn; e++, copies++) {
      const std::string n = std::string(e->name).substr(3);
      SCOPED_TRACE(n);
      const GameEntry *ref = rf_entry(("sbc1_" + n).c_str());
      ASSERT_NE(ref, nullptr);
      auto g = args.find(n);
      race_diff<BpMap>(ref->fn, e->fn, st, {}, g == args.end() ? std::vector<u32>{R, 1, 2, 0} : g->second, e->mask);
    }
  race_mock_all = false;
  EXPECT_EQ(copies, 117);
}

}  // namespace
