// The two CLUT restores that SBC2, FREE and HP each register: kind 1 puts
// the second saved CLUT first, kind 2 the first (only the low half of the
// kind counts), any other kind uploads the first to both places; the second
// restore has the two saved CLUTs the other way round. Both load them at
// (768, 455) and (784, 455) through one rectangle in their frame.
#include <gtest/gtest.h>

#include <string>

#include "race_diff.h"
#include "readable/race/map_hp.h"
#include "readable/race/pixels.h"

namespace {

using namespace racetest;

using Runner = RaceRun (*)(void (*)(void), const RaceState &, const RaceMocks &, std::vector<u32>);

// An overlay's two saved CLUTs and the map its routines run under.
struct ClutOverlay {
  const char *prefix;
  u32 first, second;
  Runner run;
} const overlays[] = {
    {"sbc2", 0x8009AF58, 0x8009AF98, race_run<race::Sbc2Map, race::Sbc2Ref>},
    {"free", 0x800A3318, 0x800A3358, race_run<race::FreeMap, race::FreeRef>},
    {"hp", 0x8009B1D0, 0x8009B210, race_run<race::Sbc1Map>},
};

TEST(RaceClutRestores, EachOverlayLoadsItsSavedCopiesByKind) {
  constexpr u32 LOAD = race::mainx::LoadImage, RECT = RF_SP - 32 + 16;
  enum Saved { FIRST, SECOND };
  struct Case {
    const char *fn;
    u32 kind;
    Saved at768, at784;
  } const cases[] = {
      {"clut_restore", 1, SECOND, FIRST},       {"clut_restore", 2, FIRST, SECOND},
      {"clut_restore", 0, FIRST, FIRST},        {"clut_restore", 3, FIRST, FIRST},
      {"clut_restore", 0x10001, SECOND, FIRST}, {"clut_restore", 0xFFFF, FIRST, FIRST},
      {"clut_restore2", 1, FIRST, SECOND},      {"clut_restore2", 2, SECOND, FIRST},
      {"clut_restore2", 0, SECOND, SECOND},     {"clut_restore2", 3, SECOND, SECOND},
      {"clut_restore2", 7, SECOND, SECOND},     {"clut_restore2", 0x10001, FIRST, SECOND},
      {"clut_restore2", 0xFFFF, SECOND, SECOND}, {"clut_restore2", 0xFFFF0002u, SECOND, FIRST},
  };
  for (const ClutOverlay &o : overlays) {
    for (const Case &c : cases) {
      const std::string name = std::string(o.prefix) + "_" + c.fn;
      SCOPED_TRACE(name + " " + std::to_string(c.kind));
      const GameEntry *e = rf_entry(name.c_str());
      ASSERT_NE(e, nullptr);
      race_mock_all = true;
      const RaceRun r = o.run(e->fn, RaceState{}, {{LOAD, {1, 0x55}}}, {c.kind});
      race_mock_all = false;
      const u32 at768 = c.at768 == FIRST ? o.first : o.second, at784 = c.at784 == FIRST ? o.first : o.second;
      ASSERT_EQ(r.calls.size(), 2u);
      EXPECT_EQ(r.calls[0].addr, LOAD);
      EXPECT_EQ(r.calls[0].a[0], RECT);
      EXPECT_EQ(r.calls[0].a[1], at768);
      EXPECT_EQ(r.calls[1].addr, LOAD);
      EXPECT_EQ(r.calls[1].a[0], RECT);
      EXPECT_EQ(r.calls[1].a[1], at784);
      EXPECT_EQ(r.calls[0].stack[0], 768u | 455u << 16);
      EXPECT_EQ(r.calls[1].stack[0], 784u | 455u << 16);
      EXPECT_EQ(r.calls[1].stack[1], 16u | 1u << 16);
      EXPECT_EQ(rf_rd16(RECT), 784);
      EXPECT_EQ(rf_rd16(RECT + 2), 455);
      EXPECT_EQ(rf_rd16(RECT + 4), 16);
      EXPECT_EQ(rf_rd16(RECT + 6), 1);
      EXPECT_EQ(r.v0, 0x55u);
      EXPECT_EQ(r.sp, RF_SP);
    }
  }
}

}  // namespace
