// What SBC2's own routines add to the engine's, as traits of a map: under a
// made-up map with the trait the rider set-up does exactly what it does
// without, plus the two records SBC2 inserted at +2044.
#include "race_diff.h"
#include "readable/race/ground.h"
#include "readable/race/setup.h"

namespace {

using namespace racetest;

constexpr u32 R = 0x80100000u, V = 0x80140000u;

// The framework's test map with the trait and SBC2-keyed rider fields (the
// inserted records lie where the framework's map leaves room, +2044..+2059).
struct InsertedRows : TestMapRows {
  static constexpr bool rider_inserted_records = true;
  static constexpr MapTable sbc2_rfs{nullptr, 0, nullptr, 0, true, 2044, 2060};
};
using InsertedOv = Overlay<InsertedRows>;

TEST(Sbc2Traits, RiderSetupFillsTheInsertedRecords) {
  RaceState st;
  st.rider(R);
  constexpr u32 SET = 0x80160000u;
  st.ptr(g::race_settings, SET);
  st.w16(V + rv::MODE, 6);
  const RaceMocks mk = {{mainx::GsInitCoordinate2}, {fn::placeInSegment}, {fn::set_camera_mode},
                        {mainx::GsSetRefView2},     {fn::init_camera},    {fn::riderStats},
                        {fn::resetRider}};
  const RaceRun base = race_run<TestMapRows>(eng_rider_setup<TestOv>, st, mk, {R, V, 1, 6});
  const RaceRun with = race_run<InsertedRows>(eng_rider_setup<InsertedOv>, st, mk, {R, V, 1, 6});
  const std::vector<RfIo> added = {{R + 2044, 0xFFFFFFFFu, 4, 1}, {R + 2048, 25, 2, 1}, {R + 2050, 0, 2, 1},
                                   {R + 2052, 0xFFFFFFFFu, 4, 1}, {R + 2056, 25, 2, 1}, {R + 2058, 0, 2, 1}};
  ASSERT_EQ(with.trace.size(), base.trace.size() + added.size());
  // The added writes come together, right after the zeroed words and before the
  // course object's reference.
  size_t at = 0;
  while (at < base.trace.size() && base.trace[at] == with.trace[at]) at++;
  for (size_t i = 0; i < added.size(); i++) EXPECT_EQ(with.trace[at + i], added[i]) << i;
  for (size_t i = at; i < base.trace.size(); i++) EXPECT_EQ(with.trace[i + added.size()], base.trace[i]) << i;
  EXPECT_EQ(with.trace[at - 1].addr, R + 2072 + 16) << "after the last zeroed word";
  EXPECT_EQ(with.calls.size(), base.calls.size());
}

}  // namespace
