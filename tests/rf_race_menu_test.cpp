// The race's pause menu on SBC1's and HP's instances: the pad edges and the
// cursor's steps over absent entries, the list drawn with its marker or its
// pulsing bar (the pulse on each side of its ends), and the two start-up
// routines; every call with its arguments and frame, every write.
#include <gtest/gtest.h>

#include <string>

#include "race_copies.h"
#include "readable/race/map_hp.h"

namespace {

using namespace racetest;

// An overlay's instance names and its places of the menu's globals and callees.
struct MenuPlaces {
  std::string prefix;
  u32 cursor, dir, level, slot_index, slots, marker, entrant_ptr, entrants, marks_ptr, mark_rows;
  u32 colour, print, add_mode;
};
// Both overlays start from the same literals; O::gl and O::fn turn each one into the place it has
// in overlay O, so a test written once runs against either instance.
template <class O>
MenuPlaces menu_places(const char *prefix) {
  // The braces fill MenuPlaces by position, and every field after the prefix is a u32, so two
  // swapped addresses would still compile. Keep this order in step with the struct's.
  return {prefix,           O::gl(0x8008FFC0u), O::gl(0x8008CD10u), O::gl(0x8008CD12u), O::gl(0x8009100Cu),
          O::gl(0x80090E10u), O::gl(0x8008BD28u), O::gl(0x8008FFC8u), O::gl(0x8008CD18u), O::gl(0x80090DC8u),
          O::gl(0x8008E848u), O::fn(0x80088BE8u), O::fn(0x800888C0u), O::fn(0x80089714u)};
}
const MenuPlaces PLACES[] = {menu_places<race::Sbc1>("sbc1_"), menu_places<race::Hp>("hp_")};

// These addresses do not go through O: the tests use the same value for both overlays.
constexpr u32 CMDQ_ADD = 0x800168ECu, GET_TPAGE = 0x80028B0Cu, SET_DRAW_MODE = 0x8002A7C4u;
constexpr u32 SCREEN_H = 0x80059158u, PACKETS = 0x80058E0Cu;
constexpr u32 ENT = 0x80120000u, TEXT = 0x80121000u, OTH = 0x80122000u, OT0 = 0x80123000u, PK = 0x80124000u;
// The stack pointer every callee must see: the menu takes a frame of 144 bytes. The draw mode it
// builds lies in that frame, at FRAME + 40.
constexpr u32 FRAME = RF_SP - 144;

class RaceMenu : public RfFixture {
 protected:
  // Entries present by mask (entry i's text at TEXT + 16 i), the cursor.
  void entries(const MenuPlaces &p, u32 count, u32 present, s32 cursor) {
    // Bit i of the mask gives entry i a text pointer, a clear bit a null one, which is what makes
    // an entry absent. Mask 0x15 with count 5 leaves entries 1 and 3 null.
    for (u32 i = 0; i < count; i++) rf_wr32(ENT + 4 * i, present >> i & 1 ? TEXT + 16 * i : 0);
    rf_wr32(p.cursor, (u32)cursor);
  }
  u32 menu(const MenuPlaces &p, u32 ot, u32 count, s32 column, s32 row, u32 now, u32 before) {
    for (u32 a : {p.colour, p.print, p.add_mode, CMDQ_ADD, SET_DRAW_MODE}) rf_mock(a);
    // The answer is wider than 16 bits on purpose: the draw mode call must receive 0x2345, which
    // shows that the menu cuts the page to its low half.
    rf_mock(GET_TPAGE, {0x12345});
    return run((p.prefix + "menu").c_str(), {ot, ENT, count, (u32)column, (u32)row, now, before});
  }
};

TEST_F(RaceMenu, EdgesAndTheCursorOverAbsentEntries) {
  // now and before are the pad words of this frame and the last, so a press is a bit set only in
  // now and a release a bit set only in before. In v0, -1 means still open, -2 left, and any other
  // value is the chosen entry. Mask 0x1B lacks entry 2: a cursor there goes to 0 before cross is
  // looked at, so 0 is returned and not 2.
  const struct {
    const char *what;
    u32 present;
    s32 cursor;
    u32 now, before;
    s32 v0, cursor_after;
  } cases[] = {
      {"cross released chooses", 0x1F, 2, 0, 0x40, 2, 2},
      {"cross held: nothing yet", 0x1F, 2, 0x40, 0x40, -1, 2},
      {"cross pressed: nothing yet", 0x1F, 2, 0x40, 0, -1, 2},
      {"the cursor on an absent entry moves first", 0x1B, 2, 0, 0x40, 0, 0},
      {"start pressed leaves", 0x1F, 1, 0x800, 0, -2, 1},
      {"start held: nothing", 0x1F, 1, 0x800, 0x800, -1, 1},
      {"triangle released leaves", 0x1F, 1, 0, 0x10, -2, 1},
      {"circle released leaves", 0x1F, 1, 0, 0x20, -2, 1},
      {"square released leaves", 0x1F, 1, 0, 0x80, -2, 1},
      {"triangle pressed: nothing", 0x1F, 1, 0x10, 0, -1, 1},
      {"up from the first wraps to the last present", 0x15, 0, 0x1000, 0, -1, 4},
      {"down from the last wraps to the first", 0x15, 4, 0x4000, 0, -1, 0},
      {"up skips the absent", 0x1D, 2, 0x1000, 0, -1, 0},
      {"down skips the absent", 0x1D, 0, 0x4000, 0, -1, 2},
      {"up held: no step", 0x1F, 2, 0x1000, 0x1000, -1, 2},
      {"up then down in one frame", 0x1F, 2, 0x5000, 0, -1, 2},
      {"cross released wins over up pressed", 0x1F, 2, 0x1000, 0x40, 2, 2},
      {"start wins over down", 0x1F, 2, 0x4800, 0, -2, 2},
      {"port 1's up is not read", 0x1F, 2, 0x10000000, 0, -1, 2},
  };
  for (const MenuPlaces &p : PLACES)
    for (const auto &c : cases) {
      SCOPED_TRACE(p.prefix + ": " + c.what);
      // gtest runs SetUp once per TEST_F, so the loop calls it again to start each case from the
      // fixture's fresh state.
      SetUp();
      entries(p, 5, c.present, c.cursor);
      EXPECT_EQ(menu(p, 0, 5, 3, 4, c.now, c.before), (u32)c.v0);
      EXPECT_EQ(rf_rd32(p.cursor), (u32)c.cursor_after);
      EXPECT_TRUE(rf_calls.empty()) << "no OT header: no sound, no drawing";
      // The cursor is the one global the menu may write when it has no OT header.
      for (const RfIo &w : writes_outside_stack(rf_trace)) EXPECT_EQ(w.addr, p.cursor) << w;
    }
}

TEST_F(RaceMenu, SoundsWithAnOtHeader) {
  // Sound 18 goes with a choice and 17 with each step of the cursor. Up and down together, 0x5000,
  // go 1, 0, 1 and so sound twice though the cursor ends where it began; leaving with start is
  // silent.
  const struct {
    u32 now, before, cursor_after;
    std::vector<u32> sounds;
  } cases[] = {
      {0, 0x40, 1, {18}}, {0x1000, 0, 0, {17}}, {0x5000, 0, 1, {17, 17}}, {0x800, 0, 1, {}}, {0, 0, 1, {}},
  };
  for (const MenuPlaces &p : PLACES)
    for (const auto &c : cases) {
      SCOPED_TRACE(p.prefix + " pads " + std::to_string(c.now) + "/" + std::to_string(c.before));
      SetUp();
      rf_wr32(OTH + 4, OT0);
      entries(p, 3, 7, 1);
      menu(p, OTH, 3, 2, 0, c.now, c.before);
      std::vector<u32> got;
      // With a header the list is drawn too, so the sound calls are picked out of the whole record
      // by their address.
      for (const RfCall &k : rf_calls)
        if (k.addr == CMDQ_ADD) {
          got.push_back(k.a[0]);
          EXPECT_EQ(k.a[1], 128u);
          EXPECT_EQ(k.sp, FRAME);
        }
      EXPECT_EQ(got, c.sounds);
      EXPECT_EQ(rf_rd32(p.cursor), c.cursor_after);
    }
}

// Entries 0 and 2 of three present, the cursor on 2, slot 1 of the font.
TEST_F(RaceMenu, ListWithItsMarker) {
  for (const MenuPlaces &p : PLACES) {
    SCOPED_TRACE(p.prefix);
    SetUp();
    rf_wr32(OTH + 4, OT0);
    rf_wr32(p.slot_index, 1);
    entries(p, 3, 5, 2);
    EXPECT_EQ(menu(p, OTH, 3, 5, 7, 0, 0), 0xFFFFFFFFu);
    // Both prints and the marker go to the table's fourth word. The absent entry 1 takes up no
    // row: entry 2 is printed on row 8, right under entry 0 on row 7. The marker stands two
    // columns left of the text, 5 - 2 = 3, and the colour is put back to 128 grey at the end.
    const u32 tag = OT0 + 12;
    expect_calls({{p.colour, {1, 0, 128, 128, 128}},
                  {p.print, {tag, 1, TEXT, 5, 7, 0}},
                  {p.colour, {1, 0, 0, 255, 0}},
                  {p.print, {tag, 1, TEXT + 32, 5, 8, 0}},
                  {p.print, {tag, 1, p.marker, 3, 8, 0}},
                  {p.colour, {1, 0, 128, 128, 128}}});
    for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, FRAME);
    for (const RfIo &w : writes_outside_stack(rf_trace)) ADD_FAILURE() << "unexpected write " << w;
  }
}

// A centred list: the cursor's bar, its pulse stepping by 10 between 0 and 255.
TEST_F(RaceMenu, CentredBarPulsesBetweenItsEnds) {
  // The step is taken first and then clamped. Rising, 245 reaches 255 exactly and keeps its
  // direction, while 246 would give 256, so it stops at 255 and dir turns to 0. Falling, 10
  // reaches 0 and goes on, while 9 would give -1, so it stops at 0 and dir becomes 0xFFFF.
  const struct {
    u16 dir, level, dir_after, level_after;
  } cases[] = {
      {1, 240, 1, 250}, {1, 245, 1, 255}, {1, 246, 0, 255}, {1, 255, 0, 255},
      {0, 100, 0, 90},  {0, 10, 0, 0},    {0, 9, 0xFFFF, 0}, {0, 0, 0xFFFF, 0},
  };
  for (const MenuPlaces &p : PLACES)
    for (const auto &c : cases) {
      SCOPED_TRACE(p.prefix + " pulse " + std::to_string(c.dir) + "/" + std::to_string(c.level));
      SetUp();
      rf_wr32(OTH + 4, OT0);
      // A table word holding both a link and a top byte, so that the checks below can tell which
      // part goes into the packet and which stays.
      rf_wr32(OT0, 0x0400BEEFu);
      rf_wr32(PACKETS, PK);
      // An odd height shows the rounding: half of 241 is taken as 120.
      rf_wr32(SCREEN_H, 241);
      rf_wr32(p.slot_index, 2);
      // Slot 2's record starts 104 bytes in, at 2 * 52. Different width and height values would
      // expose a swap of the two.
      rf_wr16(p.slots + 104 + 16, 7);  // 7 pixels a cell, 9 a row
      rf_wr16(p.slots + 104 + 18, 9);
      rf_wr16(p.dir, c.dir);
      rf_wr16(p.level, c.level);
      entries(p, 2, 3, 1);
      EXPECT_EQ(menu(p, OTH, 2, -1, 3, 0, 0), 0xFFFFFFFFu);
      EXPECT_EQ(rf_rd16(p.dir), c.dir_after);
      EXPECT_EQ(rf_rd16(p.level), c.level_after);
      const u32 l = c.level_after;
      // The bar: 32 cells wide, centred, on row 4, linked at entry 0.
      EXPECT_EQ(rf_rd32(PK), 0x0300BEEFu);
      // The top byte 0x62 is the GPU's half-transparent rectangle of free size. Its three colour
      // bytes carry the level after this frame's step, not the one before it.
      EXPECT_EQ(rf_rd32(PK + 4), 0x62000000u | l << 16 | l << 8 | l);
      // Coordinates count from the screen's centre: y is 4 * 9 - 120 = -84, and x is minus half of
      // 32 * 7 = 224. The u16 cast keeps the sign of x from spilling into y's half.
      EXPECT_EQ(rf_rd32(PK + 8), (u32)(4 * 9 - 120) << 16 | (u16)-112);
      EXPECT_EQ(rf_rd32(PK + 12), 9u << 16 | 224);
      // The table word now links the packet by its low 24 bits and keeps its top byte 04.
      EXPECT_EQ(rf_rd32(OT0), 0x04000000u | (PK & 0xFFFFFF));
      EXPECT_EQ(rf_rd32(PACKETS), PK + 16);
      const u32 tag = OT0 + 12;
      expect_calls({{p.colour, {2, 0, 128, 128, 128}},
                    {p.print, {tag, 2, TEXT, 0xFFFFFFFFu, 3, 0}},
                    {p.colour, {2, 0, 0, 255, 0}},
                    {p.print, {tag, 2, TEXT + 16, 0xFFFFFFFFu, 4, 0}},
                    {GET_TPAGE, {0, 1, 0, 0}},
                    {SET_DRAW_MODE, {FRAME + 40, 0, 0, 0x2345, 0}},
                    {p.add_mode, {OT0, FRAME + 40}},
                    {p.colour, {2, 0, 128, 128, 128}}});
      for (const RfCall &k : rf_calls) EXPECT_EQ(k.sp, FRAME);
      for (const RfIo &w : writes_outside_stack(rf_trace))
        EXPECT_TRUE(w.addr == p.dir || w.addr == p.level || (w.addr >= PK && w.addr < PK + 16) || w.addr == OT0 ||
                    w.addr == PACKETS)
            << "unexpected write " << w;
    }
}

TEST_F(RaceMenu, StartUpClearsTheCursorAndPicksTheKindsRows) {
  for (const MenuPlaces &p : PLACES) {
    SCOPED_TRACE(p.prefix);
    SetUp();
    // A cursor other than 0 beforehand, so that the clearing is a visible change.
    rf_wr32(p.cursor, 3);
    run((p.prefix + "menu_cursor_clear").c_str(), {});
    expect_writes({{p.cursor, 4, 0}});
    for (u32 n : {0u, 1u, 5u}) {
      SetUp();
      run((p.prefix + "player_select").c_str(), {n});
      // Each pointer is a base plus n rows, 696 bytes an entrant and 12 bytes a row of marks: n =
      // 5 gives offsets 3480 and 60.
      expect_writes({{p.entrant_ptr, 4, p.entrants + 696 * n}, {p.marks_ptr, 4, p.mark_rows + 12 * n}});
      EXPECT_TRUE(rf_calls.empty());
    }
  }
}

}  // namespace
