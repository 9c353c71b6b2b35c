// OMT's map against the overlay's own table of its globals: every SBC1
// global its instances read lands on OMT's address, and OMT's own addresses
// are the ones its routines keep.
#include <gtest/gtest.h>

#include "rf_harness.h"
#include "readable/kit.h"
#include "readable/race/map_omt.h"

namespace {

using race::OmtMap;

TEST(OmtMapGlobals, EachOverlayWideGlobalLandsOnOmtsAddress) {
  struct Global {
    const char *role;
    u32 sbc1, omt;
  } globals[] = {
      {"player rider pointer", 0x80090df0, 0x8009c128},
      {"course segment table pointer", 0x80090dd0, 0x8009c108},
      {"race settings pointer", 0x80091034, 0x8009c36c},
      {"active ordering-table header", 0x80090fe4, 0x8009c31c},
      {"first ordering-table header", 0x8008fcf0, 0x8009b004},
      {"second ordering-table header", 0x8008fd04, 0x8009b018},
      {"ordering-table shift", 0x8008c2d8, 0x80093cb0},
      {"frame interval", 0x8008ea5c, 0x80099d70},
      {"mirrored-course word", 0x8008c904, 0x800942dc},
      {"player's rider set-up record", 0x8008ea68, 0x80099d7c},
      {"course colour index", 0x8008fd48, 0x8009b05c},
      {"scenery depth limit", 0x8009103c, 0x8009c374},
      {"near-depth limit", 0x80090dd4, 0x8009c10c},
      {"clip rectangle", 0x80090dfc, 0x8009c134},
      {"440-byte race buffer", 0x8008ea60, 0x80099d74},
      {"first 8,384-byte block", 0x8008fd18, 0x8009b02c},
      {"second 8,384-byte block", 0x8008fd1c, 0x8009b030},
      {"80-byte block", 0x8008fd38, 0x8009b04c},
      // The edges of two neighbouring data runs.
      {"last byte of the first data run", 0x8008aaa4, 0x80092068},
      {"first byte of the second", 0x8008aaac, 0x80092080},
  };
  for (const Global &g : globals) {
    u32 v = 0;
    EXPECT_TRUE(race::map_try(OmtMap::gls, g.sbc1, &v)) << g.role;
    EXPECT_EQ(v, g.omt) << g.role;
  }
  // Main-program addresses are no row: they stay where they are.
  for (u32 a : {0x8001f270u, 0x80058e0cu, 0x80059150u, 0x80059158u}) {
    u32 v = 0;
    EXPECT_FALSE(race::map_try(OmtMap::gls, a, &v) || race::map_try(OmtMap::fns, a, &v)) << std::hex << a;
  }
}

TEST(OmtMapGlobals, OmtsOwnAddresses) {
  EXPECT_EQ(race::Omt::gl<race::FreeRef>(race::frk::rider_scales), 0x80099d60u);
  EXPECT_EQ(race::Omt::gl<race::FreeRef>(race::frk::text_extra), 0x80092070u);
  EXPECT_EQ(race::Omt::gl<race::FreeRef>(race::frk::text_extra2), 0x80092078u);
  EXPECT_EQ(race::Omt::fn<race::FreeRef>(race::frk::camera_mode5), 0x8007ff10u);
  EXPECT_EQ(race::rider_size<OmtMap>(), 18716u);
  // FREE's ghost set-up: the routine, the settings pointer, the record's
  // ends, the counter and the table's first row.
  const u32 ghost[][2] = {{0x800a3a58, 0x8009bde8}, {0x800a3a69, 0x8009bdf9}, {0x8009e1f0, 0x80099d14},
                          {0x8009e170, 0x80099c94}, {0x800a3fec, 0x8009c36c}};
  for (const auto &g : ghost) {
    u32 v = 0;
    EXPECT_TRUE(race::map_try(OmtMap::free_gls, g[0], &v) && v == g[1]) << std::hex << g[0] << " -> " << v;
  }
  u32 v = 0;
  EXPECT_TRUE(race::map_try(OmtMap::free_fns, 0x80081cd0, &v) && v == 0x8007fe9c);
  // Nothing past the record's last byte.
  EXPECT_FALSE(race::map_try(OmtMap::free_gls, 0x800a3a6a, &v));
}

}  // namespace
