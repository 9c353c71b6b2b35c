// The course screen: the course models' set-up by game mode, the panel's
// parts by kind, its quads whole, the counting-up records with every text
// they print, the course model and its lights, and the palette flash.
#include "main_sel_fixture.h"

namespace {

using namespace mseltest;

// Addresses in the emulated machine's memory: data words that the tests fill and read back, and
// routines that they mock.
constexpr u32 COURSE = 0x8005741C, MODE = 0x80057420, BONUS_B = 0x8005742E, COUNTS = 0x8005743C;
constexpr u32 MARKS = 0x80057448, RECORDS = 0x800579A4, PRIM_CURSOR = 0x80058E0C;
constexpr u32 HEAP = 0x8001F270, LOAD_TIM = 0x8005DB60, MAP = 0x8002EE98, INIT = 0x8002E628, LINK4 = 0x8003285C;
// TIMS holds ten pointers of four bytes, and PANEL_COURSE starts right behind them at 0x8007C588,
// so an eleventh entry would overwrite the panel's course.
constexpr u32 COLOURS = 0x8007A458, TIMS = 0x8007C560, COUNT = 0x8007C590, FIRST = 0x8007C594;
// LIGHTS has room for ten models of 48 bytes. It ends at 0x8007C780, the address that the panel
// hands to the course model as its position.
constexpr u32 OBJECTS = 0x8007C598, COORDS = 0x8007C59C, LIGHTS = 0x8007C5A0;
constexpr u32 PANEL_COURSE = 0x8007C588, RECORDS_COURSE = 0x8007C58C, RECORDS_COUNT = 0x8007C54C;
constexpr u32 PANEL_PRIM = 0x8007C55C, NAMES = 0x8007B028, NAME_INDEX = 0x8007B068;
constexpr u32 P_FRAME = 0x80066E3C, P_BAR = 0x80066BC8, P_BOX = 0x80067280, TAG = 0x800674A4;
constexpr u32 ITEM_RECORDS = 0x80067678, PIECES = 0x80067EC8, ITEM_MODEL = 0x80069688, ITEM_LIGHTS = 0x80069B4C;
constexpr u32 MARK = 0x800694B4, SPRINTF = 0x80044D60;
// These parts are drawn in pairs. PanelPartsByKind expects the first pair for kind 5 and for the
// partner course of kind 0, the second pair for kind 7 and the third for kind 8.
constexpr u32 KIND[6] = {0x80068234, 0x80068618, 0x80068954, 0x80068D8C, 0x800690C0, 0x800692E8};
// The three figure tables lie 20 bytes apart, which is ten courses of one halfword. TARGET has
// three halfwords a course, 60 bytes in all, and ends where FIGURE_FMT begins.
constexpr u32 FIG_A = 0x8007A514, FIG_B = 0x8007A528, FIG_C = 0x8007A53C, TARGET = 0x8007A550;
constexpr u32 FIGURE_FMT = 0x8007A58C, TENTHS_FMT = 0x8007A590, TIME_FMT = 0x8007A598;
constexpr u32 ROT = 0x8002077C, TRANS = 0x8002004C, GET_LS = 0x80030268, SET_LS = 0x8002E6D0;
constexpr u32 SET_LIGHT = 0x8002E700, SORT = 0x800329D8, FLAT = 0x8002EF40, AMB = 0x8002F710;
constexpr u32 STORE = 0x80029BE0, LOAD = 0x80029B7C, SYNC = 0x800298B8;
// SAVED and WORK lie 1024 bytes apart, so a palette of 512 halfword colours fills SAVED exactly up
// to the start of WORK.
constexpr u32 FLASH_STEP = 0x8007B07C, SAVED = 0x8007C798, WORK = 0x8007CB98;

class MselCourse : public MselFixture {};

TEST_F(MselCourse, ModelsSetUpByGameMode) {
  constexpr u32 FILE_ = 0x80170000u, OBJ = 0x80180000u, CRD = 0x80181000u;
  // In these rows the preview is the course less the first course: mode 5 on course 11 with first
  // course 10 shows preview 1. The colour entries follow the course numbers too, except in mode 0,
  // whose second model takes entry 10 instead of the next course's.
  struct Case {
    const char *what;
    s32 mode;
    s16 course, bonus;
    s16 first, count;
    u32 tims;     // course_tims written
    u32 listed;   // models in the frame list
    u32 shown;    // the preview loaded
    std::vector<u32> colour;  // colour entry of each model
  } cases[] = {
      {"mode 0 on course 3", 0, 3, 0, 3, 2, 2, 2, 0, {3, 10}},
      {"mode 2", 2, 4, 0, 0, 6, 10, 10, 4, {0, 1, 2, 3, 4, 5}},
      {"mode 3 with the second count", 3, 1, 1, 0, 8, 10, 10, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"mode 5", 5, 11, 0, 10, 3, 3, 3, 1, {10, 11, 12}},
      {"mode 7", 7, 14, 0, 14, 1, 1, 1, 0, {14}},
      {"mode 8", 8, 15, 0, 15, 1, 1, 1, 0, {15}},
  };
  for (const Case &k : cases) {
    // The framework has already run SetUp once before the body, and the loop runs it again for
    // each row, with a matching TearDown. The fixture therefore has to bear repeated set-up within
    // one test.
    SetUp();
    // The file begins with a table of offsets counted in words, not bytes. Entry 8 holds 0x180, so
    // its block lies 0x600 bytes into the file.
    for (u32 e = 0; e < 30; e++) rf_wr32(FILE_ + 4 * e, 0x100 + 0x10 * e);
    // Three halfwords for each of 16 courses. The high byte 0xAB must be dropped when a colour is
    // copied to a light: course 3 gives the bytes 0x30, 0x31 and 0x32.
    for (u32 c = 0; c < 16; c++)
      for (u32 i = 0; i < 3; i++) rf_wr16(COLOURS + 6 * c + 2 * i, (u16)(0xAB00 + 16 * c + i));
    // A marker in each entry, numbered by its index, tells entries the set-up wrote from those it
    // left alone.
    for (u32 i = 0; i < 10; i++) rf_wr32(TIMS + 4 * i, 0xDEAD0000u + i);
    // The fill shows both lights beyond the model count and the fourth byte of the colour word,
    // which the set-up must leave as it was.
    for (u32 a = LIGHTS; a < LIGHTS + 480; a++) rf_wr8(a, 0xEE);
    // Two different counts, so that the row with BONUS_B set proves which one was taken: 8 instead
    // of 6.
    rf_wr16(COUNTS, 6), rf_wr16(COUNTS + 2, 8);
    rf_wr32(MODE, (u32)k.mode);
    rf_wr16(COURSE, (u16)k.course);
    rf_wr16(BONUS_B, (u16)k.bonus);
    // The heap's blocks hold old data: each object's first two words are set.
    for (u32 a = OBJ; a < OBJ + 16 * 10; a += 4) rf_wr32(a, 0xCCCCCCCCu);
    // The mock hands out OBJ on the first call and CRD on the second, so the objects must be
    // allocated before the coordinate records. Swapping the two requests would fail the size and
    // pointer checks below.
    rf_mock(HEAP, {OBJ, CRD});
    rf_mock(LOAD_TIM);
    // A list of its own for these three routines, so that heap and image calls do not enter the
    // sequence compared at the end.
    std::vector<u32> order_seen;
    for (u32 a : {MAP, INIT, LINK4}) rf_mock(a, {}, [&order_seen, a](RfMock &) { order_seen.push_back(a); });
    rf_args({FILE_});
    rf_call("main_sel_init_items");
    // The byte address of a file entry, worked out from the word offsets written above.
    auto at = [](u32 e) { return FILE_ + 4 * (0x100 + 0x10 * e); };
    EXPECT_EQ((s16)rf_rd16(FIRST), k.first) << k.what;
    EXPECT_EQ((s16)rf_rd16(COUNT), k.count) << k.what;
    // Models and images alternate from entry 8 on: model i is entry 8 + 2i and its image is entry
    // 9 + 2i. Past the expected number the markers must still be there.
    for (u32 i = 0; i < 10; i++)
      EXPECT_EQ(rf_rd32(TIMS + 4 * i), i < k.tims ? at(9 + 2 * i) : 0xDEAD0000u + i) << k.what << " " << i;
    EXPECT_EQ(rf_mock_at(LOAD_TIM).calls.at(0).a[0], at(9 + 2 * k.shown)) << k.what;
    const auto &heap = rf_mock_at(HEAP).calls;
    ASSERT_EQ(heap.size(), 2u);
    // An object takes 16 bytes and a coordinate record 80. Both blocks are sized by the model
    // count, so mode 3 with 8 models asks for 128 and 640 bytes.
    EXPECT_EQ(heap[0].a[0], 16u * (u32)k.count);
    EXPECT_EQ(heap[1].a[0], 80u * (u32)k.count);
    EXPECT_EQ(rf_rd32(OBJECTS), OBJ);
    EXPECT_EQ(rf_rd32(COORDS), CRD);
    // The frame list: ten models in modes 2 to 4 whatever the count.
    for (u32 i = 0; i < k.listed; i++) EXPECT_EQ(rf_rd32(RF_SP - 184 + 16 + 4 * i), at(8 + 2 * i)) << k.what;
    // Mapping follows the count and not the length of the frame list: mode 2 lists ten models but
    // maps six.
    ASSERT_EQ(rf_mock_at(MAP).calls.size(), (size_t)k.count);
    for (u32 i = 0; i < (u32)k.count; i++) {
      // The mapping call gets an address 4 bytes into the model, while the linking call below gets
      // one 12 bytes in.
      EXPECT_EQ(rf_mock_at(MAP).calls[i].a[0], at(8 + 2 * i) + 4) << k.what;
      EXPECT_EQ(rf_mock_at(INIT).calls[i].a[0], 0u);
      EXPECT_EQ(rf_mock_at(INIT).calls[i].a[1], CRD + 80 * i);
      const RfCall &l = rf_mock_at(LINK4).calls[i];
      EXPECT_EQ((std::array<u32, 3>{l.a[0], l.a[1], l.a[2]}), (std::array<u32, 3>{at(8 + 2 * i) + 12, OBJ + 16 * i, 0}));
      // The first word is cleared and the second points to the model's own coordinate record. The
      // block was filled with 0xCC bytes, so neither value can be there by chance.
      EXPECT_EQ(rf_rd32(OBJ + 16 * i), 0u);
      EXPECT_EQ(rf_rd32(OBJ + 16 * i + 4), CRD + 80 * i);
      for (u32 j = 0; j < 3; j++) {
        // A light is 16 bytes: a direction of (0, 0, 1), then three colour bytes. For colour entry
        // 3 the last word reads 0xEE323130, with the fill still in its top byte. A model's three
        // lights are alike.
        const u32 l3 = LIGHTS + 48 * i + 16 * j, c = k.colour[i];
        EXPECT_EQ((std::array<u32, 4>{rf_rd32(l3), rf_rd32(l3 + 4), rf_rd32(l3 + 8), rf_rd32(l3 + 12)}),
                  (std::array<u32, 4>{0, 0, 1, 0xEE000000u | (16 * c + 2) << 16 | (16 * c + 1) << 8 | 16 * c}))
            << k.what << " model " << i << " light " << j;
      }
    }
    for (u32 a = LIGHTS + 48 * (u32)k.count; a < LIGHTS + 480; a++) ASSERT_EQ(rf_rd8(a), 0xEE) << k.what;
    // The three steps run to the end for one model before the next begins; three separate passes
    // over the models would fail here.
    std::vector<u32> want_order;
    for (s32 i = 0; i < k.count; i++) want_order.insert(want_order.end(), {MAP, INIT, LINK4});
    EXPECT_EQ(order_seen, want_order) << k.what;
    TearDown();
  }
}

// Game modes 1 and 6 set no models: the count, the first course, the
// preview list and the frame's model list stay as they were, and the common
// steps run on them.
TEST_F(MselCourse, ModesWithoutModelsKeepTheirCourses) {
  constexpr u32 FILE_ = 0x80170000u, OBJ = 0x80180000u, CRD = 0x80181000u, TMD = 0x80190000u;
  // Both modes must give the same result, since neither writes the list or the counts.
  for (s32 mode : {1, 6}) {
    SetUp();
    for (u32 e = 0; e < 30; e++) rf_wr32(FILE_ + 4 * e, 0x100 + 0x10 * e);
    // Colours are set for course 4 alone, because the single model takes its entry from FIRST and
    // not from the chosen course 5.
    for (u32 i = 0; i < 3; i++) rf_wr16(COLOURS + 6 * 4 + 2 * i, (u16)(0xAB40 + i));
    for (u32 i = 0; i < 10; i++) rf_wr32(TIMS + 4 * i, 0xDEAD0000u + i);
    // Puts a model into the slot of the routine's 184-byte stack frame where the list begins.
    // These modes do not fill the list, so the common steps read this word as they find it.
    rf_wr32(RF_SP - 184 + 16, TMD);
    rf_wr32(MODE, (u32)mode);
    rf_wr16(COURSE, 5);
    rf_wr16(FIRST, 4);
    rf_wr16(COUNT, 1);
    rf_mock(HEAP, {OBJ, CRD});
    rf_mock(LOAD_TIM);
    for (u32 a : {MAP, INIT, LINK4}) rf_mock(a);
    rf_args({FILE_});
    rf_call("main_sel_init_items");
    EXPECT_EQ(rf_rd16(FIRST), 4u) << mode;
    EXPECT_EQ(rf_rd16(COUNT), 1u) << mode;
    for (u32 i = 0; i < 10; i++) EXPECT_EQ(rf_rd32(TIMS + 4 * i), 0xDEAD0000u + i) << mode;
    // Course 5 less first course 4 picks entry 1, whose marker value goes to the image loader
    // unchanged.
    EXPECT_EQ(rf_mock_at(LOAD_TIM).calls.at(0).a[0], 0xDEAD0001u) << mode;
    const auto &heap = rf_mock_at(HEAP).calls;
    ASSERT_EQ(heap.size(), 2u);
    EXPECT_EQ(heap[0].a[0], 16u);
    EXPECT_EQ(heap[1].a[0], 80u);
    ASSERT_EQ(rf_mock_at(MAP).calls.size(), 1u) << mode;
    EXPECT_EQ(rf_mock_at(MAP).calls[0].a[0], TMD + 4) << mode;
    EXPECT_EQ(rf_mock_at(LINK4).calls.at(0).a[0], TMD + 12) << mode;
    // Course 4's colours 0xAB40 to 0xAB42 become the bytes 0x40, 0x41 and 0x42, read here as one
    // little-endian word with the fill byte masked off.
    EXPECT_EQ(rf_rd32(LIGHTS + 12) & 0xFFFFFF, 0x424140u) << "colour entry of course 4";
    TearDown();
  }
}

TEST_F(MselCourse, PanelPartsByKind) {
  constexpr u32 Y = 0xFFFF0020u;  // y 32 in the low half
  // Parts are listed in drawing order after the frame, bar, box and name. A name of -1 means that
  // no text call is expected.
  struct Case {
    const char *what;
    s32 kind;
    s16 course;  // panel_course; course_first is 3
    s16 bonus;
    bool framed;
    s32 name;  // course name entry shown, -1 none
    std::vector<u32> parts;
  } cases[] = {
      {"kind 0 on the first course", 0, 3, 0, true, 3, {ITEM_RECORDS, PIECES}},
      {"kind 0 on its partner", 0, 4, 0, false, 6, {KIND[0], KIND[1]}},
      {"kind 1", 1, 3, 0, true, -1, {}},
      {"kind 2", 2, 5, 0, true, 5, {ITEM_RECORDS, PIECES, TAG}},
      {"kind 4 with the second count", 4, 5, 1, true, 5, {ITEM_RECORDS, PIECES}},
      {"kind 5", 5, 5, 1, false, 5, {KIND[0], KIND[1], TAG}},
      {"kind 6", 6, 5, 0, true, -1, {}},
      {"kind 7", 7, 5, 0, true, 5, {KIND[2], KIND[3], TAG}},
      {"kind 8", 8, 5, 0, true, 5, {KIND[4], KIND[5]}},
      {"kind 9", 9, 5, 0, true, -1, {}},
      {"kind -1", -1, 5, 0, false, -1, {}},
  };
  for (const Case &k : cases) {
    SetUp();
    // Each mocked part returns its packet argument plus 40, as if it had built one quad. The
    // packet address handed to the next part then shows whether the panel passes results along.
    for (u32 a : {P_FRAME, P_BAR, P_BOX, TAG, ITEM_RECORDS, PIECES, DRAW_TEXT, KIND[0], KIND[1], KIND[2], KIND[3],
                  KIND[4], KIND[5]})
      rf_mock(a, {}, [](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + 40; });
    // The model is mocked with no result of its own, because the panel must return the packet
    // address reached before this call.
    rf_mock(ITEM_MODEL);
    rf_wr16(PANEL_COURSE, (u16)k.course);
    rf_wr16(FIRST, 3);
    rf_wr16(BONUS_B, (u16)k.bonus);
    // Entry 3 belongs to the first course here. It holds 6, so the partner course shows name 6 and
    // not name 4.
    rf_wr16(NAME_INDEX + 6, 6);
    for (u32 c = 0; c < 10; c++) rf_wr32(NAMES + 4 * c, 0x80150000u + 0x20 * c);
    // Kind and frame flag carry 0xFFFF in their upper halves, as y does, so the panel must use
    // just the low 16 bits. A flag of 0xFFFF0000 counts as unframed.
    rf_args({OT, PK, Y, 0xFFFF0000u | (u16)k.kind, k.framed ? 0xFFFF0001u : 0xFFFF0000u});
    // The frame's sixth argument word: the panel parts take five, and leave it.
    rf_wr32(RF_SP - 56 + 20, 0x5EED5EEDu);
    std::vector<u32> want = {P_BAR, P_BOX};
    // The frame goes in front of the bar and box, so it takes the first packet and moves the
    // others 40 bytes on.
    if (k.framed) want.insert(want.begin(), P_FRAME);
    if (k.name >= 0) want.push_back(DRAW_TEXT);
    want.insert(want.end(), k.parts.begin(), k.parts.end());
    // Taken before the model is added to the list, as the model uses no packet. Kind 2 has seven
    // parts and ends at PK + 280.
    const u32 end = PK + 40 * (u32)want.size();
    want.push_back(ITEM_MODEL);
    EXPECT_EQ(rf_call("main_sel_item_panel"), end) << k.what;
    EXPECT_EQ(rf_rd32(PRIM_CURSOR), end) << k.what;
    ASSERT_EQ(order(), want) << k.what;
    const u32 sp = RF_SP - 56;
    // Stops one short of the end, since the last call is the model and has arguments of a
    // different shape.
    for (size_t i = 0; i + 1 < rf_calls.size(); i++) {
      const RfCall &c = rf_calls[i];
      EXPECT_EQ(c.sp, sp) << k.what;
      EXPECT_EQ((std::array<u32, 2>{c.a[0], c.a[1]}), (std::array<u32, 2>{OT, PK + 40 * (u32)i})) << k.what;
      if (c.addr == P_FRAME || c.addr == P_BAR || c.addr == P_BOX) {
        // Offsets from the panel's y, which is 32: the frame lands at y 48, the bar at 47 and the
        // box at 55.
        const u32 x = c.addr == P_FRAME ? 8 : c.addr == P_BAR ? 3 : 83, dy = c.addr == P_FRAME ? 16 : c.addr == P_BAR ? 15 : 23;
        EXPECT_EQ((std::array<u32, 4>{c.a[2], c.a[3], c.stack[0], c.stack[1]}),
                  (std::array<u32, 4>{x, 32 + dy, 10, 0x5EED5EEDu})) << k.what;
      } else if (c.addr == DRAW_TEXT) {
        EXPECT_EQ((std::array<u32, 5>{c.a[2], c.a[3], c.stack[0], c.stack[1], c.stack[2]}),
                  (std::array<u32, 5>{0x80150000u + 0x20 * (u32)k.name, 16, 112, 1, 1})) << k.what;
      } else {
        EXPECT_EQ((std::array<u32, 2>{c.a[2], c.a[3]}), (std::array<u32, 2>{32, 0})) << k.what;
      }
    }
    // The model is drawn last, with a fixed position and rotation in memory and no packet address.
    const RfCall &m = rf_calls.back();
    EXPECT_EQ((std::array<u32, 3>{m.a[0], m.a[1], m.a[2]}), (std::array<u32, 3>{OT, 0x8007C780u, 0x8007C790u}));
    TearDown();
  }
}

TEST_F(MselCourse, TagAndRecordPiecesWhole) {
  // One position below the origin and one above it, -16, so that the corner sums are also checked
  // with a negative y.
  for (u32 y : {40u, 0xFFFFFFF0u}) {
    SetUp();
    const s32 sy = (s32)y;
    const u32 page = tpage_of(0, 384, 0);
    rf_args({OT, PK, y});
    rf_trace_begin();
    EXPECT_EQ(rf_call("main_sel_record_pieces"), PK + 120);
    // The three pieces are strips of one picture 104 wide: heights 70, 80 and 34 start at rows 0,
    // 70 and 150 and end at row 184. Each strip has its own palette.
    const u32 cx[3] = {768, 800, 816}, v[3] = {0, 70, 150};
    const s32 h[3] = {70, 80, 34}, py[3] = {-112, -42, 38};
    // The first tag links to nothing because the table entry was empty. Each later tag holds the
    // address of the piece before it, so the entry ends up pointing to the last one.
    for (u32 n = 0; n < 3; n++)
      expect_quad(PK + 40 * n,
                  {0x09000000u | (n ? (PK + 40 * (n - 1)) & 0xFFFFFF : 0), 127, 127, 127, 0x2C, (u16)clut_of(cx[n], 468),
                   (u16)page, {0, (u8)v[n], 104, (u8)v[n], 0, (u8)(v[n] + h[n]), 104, (u8)(v[n] + h[n])},
                   xy_rect(48, sy + py[n], 104, h[n])},
                  "record piece");
    // The pieces stack without gaps from y - 112 to y + 72.
    EXPECT_EQ((s16)rf_rd16(PK + 80 + 26), sy + 72);
    EXPECT_EQ(rf_rd32(entry(0x7FF0)), (PK + 80) & 0xFFFFFF);
    EXPECT_EQ(rf_rd32(PANEL_PRIM), PK + 80);
    // The tag is drawn into the same table entry without a reset, so it must link to the third
    // record piece.
    rf_args({OT, PK + 120, y});
    EXPECT_EQ(rf_call("main_sel_panel_tag"), PK + 160);
    rf_trace_end();
    expect_quad(PK + 120,
                {0x09000000u | ((PK + 80) & 0xFFFFFF), 127, 127, 127, 0x2C, (u16)clut_of(864, 466), (u16)page,
                 {208, 100, 248, 100, 208, 116, 248, 116}, xy_rect(90, sy + 80, 40, 16)},
                "panel tag");
    EXPECT_EQ(rf_rd32(entry(0x7FF0)), (PK + 120) & 0xFFFFFF);
    // The full set of traced writes must be four quads, one table entry and the last-packet word.
    // A stray write elsewhere shows up as a difference.
    EXPECT_EQ(diff(written(), join(quads(PK, 4), span({{entry(0x7FF0), 4}, {PANEL_PRIM, 4}}))), "");
    TearDown();
  }
}

// Every text of the panel: what sprintf formats and where the printer puts it.
TEST_F(MselCourse, RecordsCountUpToTheirValues) {
  constexpr u32 Y = 20, C = 2, TEXT = 0x80190000u;
  struct Printed {
    u32 fmt, a, b, c;  // c: the fifth argument, for the times
  };
  struct Drawn {
    u32 x, y;
  };
  // The figures come from the count as it stood before the frame, which then grows by 256 up to
  // 360000. From 1024 the rows show 1024 / 8 = 128, printed as 12 and 8; 1024 / 9 = 113, as 11 and
  // 3; 1024 * 2 = 2048; and 1024 * 70 = 71680 milliseconds, as 1, 11, 680. A figure stops at its
  // own value, so 1280 / 8 = 160 is held at 150.
  struct Case {
    const char *what;
    // When this differs from the panel's course, the old count is dropped: the first row starts
    // from 0 despite its 5000.
    s16 shown;      // records_course before
    u32 count;      // records_count before
    u32 count_after;
    std::vector<Printed> printed;
    std::vector<u32> marks;  // y of each mark drawn
    u32 best = 83456;        // the course's best time, in milliseconds
    std::array<s16, 3> target = {1, 30, 500};  // minutes, seconds, milliseconds
  } cases[] = {
      {"a new course starts from 0", 7, 5000, 256,
       {{FIGURE_FMT, 0, 0, 0}, {TENTHS_FMT, 0, 0, 0}, {TENTHS_FMT, 0, 0, 0}, {TIME_FMT, 0, 0, 0},
        {FIGURE_FMT, 0, 0, 0}, {FIGURE_FMT, 0, 0, 0}, {TIME_FMT, 0, 0, 0}},
       {Y + 111, Y + 146}},
      {"the sixth frame", C, 1280, 1536,
       {{FIGURE_FMT, 100, 0, 0}, {TENTHS_FMT, 15, 0, 0}, {TENTHS_FMT, 14, 2, 0}, {TIME_FMT, 1, 23, 456},
        {FIGURE_FMT, 1000, 0, 0}, {FIGURE_FMT, 2560, 0, 0}, {TIME_FMT, 1, 29, 600}},
       {Y + 111, Y + 146}},
      {"the fifth frame", C, 1024, 1280,
       {{FIGURE_FMT, 100, 0, 0}, {TENTHS_FMT, 12, 8, 0}, {TENTHS_FMT, 11, 3, 0}, {TIME_FMT, 1, 11, 680},
        {FIGURE_FMT, 1000, 0, 0}, {FIGURE_FMT, 2048, 0, 0}, {TIME_FMT, 1, 11, 680}},
       {Y + 111, Y + 146}},
      {"held at the end", C, 359936, 360000,
       {{FIGURE_FMT, 100, 0, 0}, {TENTHS_FMT, 15, 0, 0}, {TENTHS_FMT, 20, 0, 0}, {TIME_FMT, 1, 23, 456},
        {FIGURE_FMT, 1000, 0, 0}, {FIGURE_FMT, 3000, 0, 0}, {TIME_FMT, 1, 30, 500}},
       {Y + 111, Y + 146}},
      {"stays at the end", C, 360000, 360000,
       {{FIGURE_FMT, 100, 0, 0}, {TENTHS_FMT, 15, 0, 0}, {TENTHS_FMT, 20, 0, 0}, {TIME_FMT, 1, 23, 456},
        {FIGURE_FMT, 1000, 0, 0}, {FIGURE_FMT, 3000, 0, 0}, {TIME_FMT, 1, 30, 500}},
       {Y + 111, Y + 146}},
      // A whole minute and the millisecond before it: the minutes carry.
      {"a best time of one minute", C, 360000, 360000,
       {{FIGURE_FMT, 100, 0, 0}, {TENTHS_FMT, 15, 0, 0}, {TENTHS_FMT, 20, 0, 0}, {TIME_FMT, 1, 0, 0},
        {FIGURE_FMT, 1000, 0, 0}, {FIGURE_FMT, 3000, 0, 0}, {TIME_FMT, 1, 30, 500}},
       {Y + 111, Y + 146}, 60000},
      {"a best time just under a minute", C, 360000, 360000,
       {{FIGURE_FMT, 100, 0, 0}, {TENTHS_FMT, 15, 0, 0}, {TENTHS_FMT, 20, 0, 0}, {TIME_FMT, 0, 59, 999},
        {FIGURE_FMT, 1000, 0, 0}, {FIGURE_FMT, 3000, 0, 0}, {TIME_FMT, 1, 30, 500}},
       {Y + 111, Y + 146}, 59999},
      // The target likewise, also from seconds past a minute.
      {"a target of one minute", C, 360000, 360000,
       {{FIGURE_FMT, 100, 0, 0}, {TENTHS_FMT, 15, 0, 0}, {TENTHS_FMT, 20, 0, 0}, {TIME_FMT, 1, 23, 456},
        {FIGURE_FMT, 1000, 0, 0}, {FIGURE_FMT, 3000, 0, 0}, {TIME_FMT, 1, 0, 0}},
       {Y + 111, Y + 146}, 83456, {1, 0, 0}},
      {"a target of 75 seconds", C, 360000, 360000,
       {{FIGURE_FMT, 100, 0, 0}, {TENTHS_FMT, 15, 0, 0}, {TENTHS_FMT, 20, 0, 0}, {TIME_FMT, 1, 23, 456},
        {FIGURE_FMT, 1000, 0, 0}, {FIGURE_FMT, 3000, 0, 0}, {TIME_FMT, 1, 15, 250}},
       {Y + 111, Y + 146}, 83456, {0, 75, 250}},
  };
  for (const Case &k : cases) {
    SetUp();
    std::vector<Printed> printed;
    // Nothing is formatted; the mock just notes the format and its numbers. The buffer must be the
    // one 32 bytes into the routine's 232-byte frame.
    rf_mock(SPRINTF, {}, [&](RfMock &) {
      const Cpu &c = zel_mach->cpu;
      EXPECT_EQ(c.r[4], RF_SP - 232 + 32);
      // Arguments that a format does not use hold leftovers, so they are recorded as 0. The fifth
      // argument is not in a register: by the MIPS calling convention it lies 16 bytes above the
      // stack pointer.
      printed.push_back({c.r[5], c.r[6], c.r[5] == FIGURE_FMT ? 0 : c.r[7], c.r[5] == TIME_FMT ? rf_rd32(c.r[29] + 16) : 0});
    });
    // Returned addresses start far from PK, so code that advanced the packet pointer by itself
    // rather than using the result would be caught.
    u32 next = TEXT;
    std::vector<RfCall> texts;
    rf_mock(DRAW_TEXT, {}, [&](RfMock &m) {
      texts.push_back(m.calls.back());
      zel_mach->cpu.r[2] = next += 40;
    });
    // A step of 8 instead of 40 tells a mark's result from a text's.
    rf_mock(MARK, {}, [&](RfMock &) { zel_mach->cpu.r[2] = next += 8; });
    rf_wr16(PANEL_COURSE, C);
    rf_wr16(RECORDS_COURSE, (u16)k.shown);
    rf_wr32(RECORDS_COUNT, k.count);
    rf_wr16(FIG_A + 2 * C, 100), rf_wr16(FIG_B + 2 * C, 150), rf_wr16(FIG_C + 2 * C, 200);
    // Wrong values in entries of other courses, which would reach the printed figures if the index
    // were off.
    rf_wr16(FIG_A, 0x7777), rf_wr16(FIG_B + 2, 0x7777);
    // Records are 192 bytes a course, so course 2 starts at 384. The best time is a 32-bit number
    // of milliseconds at offset 12, and the other two values are halfwords at 48 and 84.
    rf_wr32(RECORDS + 192 * C + 12, k.best);
    rf_wr16(RECORDS + 192 * C + 48, 1000);
    rf_wr16(RECORDS + 192 * C + 84, 3000);
    for (u32 i = 0; i < 3; i++) rf_wr16(TARGET + 6 * C + 2 * i, (u16)k.target[i]);
    // Three masks with one bit for each course. The first and third include bit 2 and the second
    // has bit 3 alone, so marks are expected beside the texts at 111 and 146 and none at 128.
    rf_wr16(MARKS, 1 << C), rf_wr16(MARKS + 2, 1 << 3), rf_wr16(MARKS + 4, 0xFFFF);
    rf_args({OT, PK, Y});
    const u32 v0 = rf_call("main_sel_item_records");
    EXPECT_EQ(rf_rd32(RECORDS_COUNT), k.count_after) << k.what;
    EXPECT_EQ(rf_rd16(RECORDS_COURSE), C) << k.what;
    ASSERT_EQ(printed.size(), k.printed.size()) << k.what;
    for (size_t i = 0; i < printed.size(); i++)
      EXPECT_EQ((std::array<u32, 4>{printed[i].fmt, printed[i].a, printed[i].b, printed[i].c}),
                (std::array<u32, 4>{k.printed[i].fmt, k.printed[i].a, k.printed[i].b, k.printed[i].c}))
          << k.what << " text " << i;
    // Positions of the seven texts in printing order, with y counted from the panel's y.
    const Drawn at[7] = {{256, 23}, {264, 43}, {264, 63}, {245, 111}, {251, 128}, {251, 146}, {227, 184}};
    ASSERT_EQ(texts.size(), 7u);
    // Each text follows the previous text or mark.
    std::vector<u32> order_want;
    // Formatting comes right before each text because the seven share one buffer; formatting them
    // together would leave just the last string.
    for (u32 i = 0; i < 7; i++) {
      order_want.push_back(SPRINTF);
      order_want.push_back(DRAW_TEXT);
      if (i == 3 || i == 5) order_want.push_back(MARK);
    }
    EXPECT_EQ(order(), order_want) << k.what;
    // Each text and mark takes the packet address the one before returned.
    u32 p = PK, ret = TEXT;
    size_t mark = 0, t = 0;
    for (const RfCall &c : rf_calls) {
      if (c.addr == SPRINTF) continue;
      if (c.addr == MARK) {
        EXPECT_EQ((std::array<u32, 4>{c.a[0], c.a[1], c.a[2], c.a[3]}),
                  (std::array<u32, 4>{OT, p, k.marks.at(mark++), 0})) << k.what;
        // Follows the mock's own counter, so the next call must receive exactly the address this
        // mark returned.
        p = ret += 8;
        continue;
      }
      EXPECT_EQ((std::array<u32, 7>{c.a[0], c.a[1], c.a[2], c.a[3], c.stack[0], c.stack[1], c.stack[2]}),
                (std::array<u32, 7>{OT, p, RF_SP - 232 + 32, at[t].x, Y + at[t].y, 1, 1})) << k.what << " text " << t;
      t++;
      p = ret += 40;
    }
    EXPECT_EQ(mark, k.marks.size()) << k.what;
    // The routine returns what its last text call returned, which is the first free packet
    // address.
    EXPECT_EQ(v0, next) << k.what;
    TearDown();
  }
}

TEST_F(MselCourse, CourseModelUnderItsLights) {
  constexpr u32 POS = 0x80100900u, ROTV = 0x80100910u, CRD = 0x80181000u, OBJ = 0x80180000u;
  for (u32 a : {ROT, GET_LS, SET_LS, SET_LIGHT, SORT, FLAT, AMB}) rf_mock(a);
  // The lights routine is recorded but still runs, which is why its three FLAT calls and one AMB
  // call appear in the order below.
  rf_mock_readable(ITEM_LIGHTS, "main_sel_set_item_lights");
  // Stands in for the translation call by copying three words to offset 20 of the matrix, behind
  // the nine halfwords of rotation and their padding.
  rf_mock(TRANS, {}, [](RfMock &) {
    for (u32 i = 0; i < 3; i++) rf_wr32(zel_mach->cpu.r[4] + 20 + 4 * i, rf_rd32(zel_mach->cpu.r[5] + 4 * i));
  });
  // Eight distinct words in place of the starting matrix, so that a word copied to the wrong
  // position shows.
  for (u32 i = 0; i < 8; i++) rf_wr32(0x80059160 + 4 * i, 0x1000 * (i + 1));
  for (u32 i = 0; i < 3; i++) rf_wr32(POS + 4 * i, 11 * (i + 1));
  rf_wr32(COORDS, CRD);
  rf_wr32(OBJECTS, OBJ);
  // Course 12 less first course 10 gives model 2: coordinate record at 160, object at 32 and
  // lights at 96 bytes from their tables.
  rf_wr16(PANEL_COURSE, 12);
  rf_wr16(FIRST, 10);
  // Not zero beforehand, so the check for 0 proves that the routine cleared the flag.
  rf_wr32(CRD + 160, 0x55);
  rf_wr32(CRD + 160 + 36, 0x66);  // the record's word after its matrix
  rf_args({OT, POS, ROTV});
  rf_call("main_sel_draw_item_model");
  const u32 sp = RF_SP - 104, coord = CRD + 160;
  EXPECT_EQ(order(), (std::vector<u32>{ACTIVE, ITEM_LIGHTS, FLAT, FLAT, FLAT, AMB, ROT, TRANS, GET_LS, SET_LS,
                                       SET_LIGHT, SORT}));
  const RfCall l = rf_mock_at(ITEM_LIGHTS).calls.at(0);
  EXPECT_EQ((std::array<u32, 2>{l.a[0], l.a[1]}), (std::array<u32, 2>{LIGHTS + 96, 4}));
  for (u32 j = 0; j < 3; j++) {
    EXPECT_EQ(rf_mock_at(FLAT).calls[j].a[0], j);
    EXPECT_EQ(rf_mock_at(FLAT).calls[j].a[1], LIGHTS + 96 + 16 * j);
  }
  const RfCall amb = rf_mock_at(AMB).calls.at(0);
  // The divisor 4 passed to the lights routine gives 4096 / 4 = 1024 for the three ambient
  // channels.
  EXPECT_EQ((std::array<u32, 3>{amb.a[0], amb.a[1], amb.a[2]}), (std::array<u32, 3>{1024, 1024, 1024}));
  EXPECT_EQ(l.sp, sp);
  for (const RfCall &k : rf_calls)
    EXPECT_EQ(k.sp, k.addr == FLAT || k.addr == AMB ? sp - 32 : sp) << "the lights' own 32-byte frame " << std::hex << k.addr;
  EXPECT_EQ(rf_mock_at(ROT).calls.at(0).a[0], ROTV);
  EXPECT_EQ(rf_mock_at(ROT).calls.at(0).a[1], sp + 16);
  EXPECT_EQ(rf_mock_at(TRANS).calls.at(0).a[1], POS);
  // The work matrix (identity, translation from the position) in the
  // coordinate record, whose flag word says it changed.
  const u32 m[8] = {0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 11, 22, 33};
  // Words 0 to 4 come from the starting matrix, while 5 to 7 were replaced by the position 11, 22,
  // 33.
  for (u32 i = 0; i < 8; i++) EXPECT_EQ(rf_rd32(coord + 4 + 4 * i), m[i]) << i;
  EXPECT_EQ(rf_rd32(coord), 0u);
  EXPECT_EQ(rf_rd32(coord + 36), 0x66u) << "eight words of the matrix, not nine";
  // One matrix at sp + 48 is filled here and then handed to both SET_LS and SET_LIGHT, so this
  // call must come before them.
  const RfCall g = rf_mock_at(GET_LS).calls.at(0);
  EXPECT_EQ((std::array<u32, 2>{g.a[0], g.a[1]}), (std::array<u32, 2>{coord, sp + 48}));
  EXPECT_EQ(rf_mock_at(SET_LS).calls.at(0).a[0], sp + 48);
  EXPECT_EQ(rf_mock_at(SET_LIGHT).calls.at(0).a[0], sp + 48);
  // The last argument, 0x1F800000, is the start of the console's scratchpad memory, used as work
  // space for sorting.
  const RfCall s = rf_mock_at(SORT).calls.at(0);
  EXPECT_EQ((std::array<u32, 4>{s.a[0], s.a[1], s.a[2], s.a[3]}),
            (std::array<u32, 4>{OBJ + 32, OT + 20, 1, 0x1F800000u}));
}

TEST_F(MselCourse, LightsAmbientByDivisor) {
  // The ambient level is 4096 divided by the signed low half of the argument, cut toward zero:
  // 0x10002 divides by 2, and 0xFFFFFFFD by -3, giving -1365. For 0 the expected value is the
  // processor's own quotient, -1, with no trap.
  struct Case {
    u32 d, q;
  } cases[] = {{4, 1024}, {0x10002, 2048}, {0xFFFFFFFDu, (u32)-1365}, {1, 0x1000}, {0, 0xFFFFFFFFu}};
  for (const Case &k : cases) {
    SetUp();
    rf_mock(FLAT);
    rf_mock(AMB);
    rf_args({0x80100A00u, k.d});
    rf_call("main_sel_set_item_lights");
    const RfCall a = rf_mock_at(AMB).calls.at(0);
    EXPECT_EQ((std::array<u32, 3>{a.a[0], a.a[1], a.a[2]}), (std::array<u32, 3>{k.q, k.q, k.q})) << k.d;
    for (u32 j = 0; j < 3; j++)
      EXPECT_EQ((std::array<u32, 2>{rf_mock_at(FLAT).calls.at(j).a[0], rf_mock_at(FLAT).calls.at(j).a[1]}),
                (std::array<u32, 2>{j, 0x80100A00u + 16 * j}));
    for (const RfCall &c : rf_calls) EXPECT_EQ(c.sp, RF_SP - 32);
    EXPECT_EQ(rf_calls.size(), 4u);
    TearDown();
  }
}

// The expected fade, as the floors of the fractions of the way to (0, 16, 0).
u16 fade(u16 c, s32 k) {
  // Zero stays zero at each step, while 0x8000 is faded as black: at step 4 it becomes 0x0200,
  // green 16 alone.
  if (c == 0) return 0;
  // At the start of the way the colour keeps its three channels and loses just its top bit.
  if (k <= 0) return c & 0x7FFF;
  // Five bits a channel. For 0x001F at step 1, red is 31 * 3 / 4 = 23 and green is 16 / 4 = 4,
  // which gives 0x0097.
  const s32 r = c & 31, g = (c >> 5) & 31, b = (c >> 10) & 31;
  return (u16)((r * (4 - k) / 4) | ((4 * g + k * (16 - g)) / 4) << 5 | (b * (4 - k) / 4) << 10);
}

TEST_F(MselCourse, FlashFadesFourStepsThenRestores) {
  const u16 colours[8] = {0, 0x7FFF, 0x8000, 0x1234, 0xFFFF, 0x001F, 0x03E0, 0x7C00};
  // The direction is read from the low half, so 0xFFFF0001 must act like 1 and also return 1.
  for (u32 a : {0u, 1u, 0xFFFF0001u}) {
    SetUp();
    std::vector<std::array<s16, 4>> rects;
    auto rect = [&](RfMock &) {
      std::array<s16, 4> r;
      for (u32 i = 0; i < 4; i++) r[i] = (s16)rf_rd16(zel_mach->cpu.r[4] + 2 * i);
      rects.push_back(r);
    };
    // Supplies the palette that the routine would read back from video memory. The second half
    // differs from the first in the lowest bit of each channel, so fading one half twice would be
    // noticed.
    rf_mock(STORE, {}, [&](RfMock &m) {
      rect(m);
      for (u32 w = 0; w < 512; w++) rf_wr16(SAVED + 2 * w, colours[w % 8] ^ (w >= 256 ? 0x0421 : 0));
    });
    rf_mock(LOAD, {}, rect);
    rf_mock(SYNC);
    // Step 5 marks a finished flash, so the next call must start anew: save the palette and go to
    // step 1.
    rf_wr16(FLASH_STEP, 5);
    rf_wr32(WORK + 1024, 0x5A5A5A5Au);  // the word past the working palette
    // Direction 1 runs from the faded colours back to the saved ones, the others from the saved
    // colours to the faded ones.
    const s32 dir = (s16)a == 1 ? 1 : 0;
    for (u32 call = 0; call < 5; call++) {
      rf_args({a});
      const u32 v0 = rf_call("main_sel_fade_palette");
      // The first four calls return the direction, sign-extended. The fifth returns 0 in both
      // directions, so with direction 0 the result cannot tell a caller that the flash has ended.
      EXPECT_EQ(v0, call < 4 ? (u32)(s32)(s16)a : 0u) << a << " call " << call;
      EXPECT_EQ(rf_rd16(FLASH_STEP), call + 1);
      const s32 k = dir ? 4 - (s32)call : (s32)call;
      for (u32 w = 0; w < 512; w++)
        ASSERT_EQ(rf_rd16(WORK + 2 * w), fade(rf_rd16(SAVED + 2 * w), k)) << a << " call " << call << " colour " << w;
      // The fifth call still computes the working palette but uploads the saved one, which brings
      // back the exact colours, top bits included.
      const RfCall &l = rf_mock_at(LOAD).calls.back();
      EXPECT_EQ(l.a[1], call < 4 ? WORK : SAVED) << call;
      EXPECT_EQ(l.a[0], RF_SP - 40 + 16);
    }
    // Saving happens on the first call alone. Doing it again would take already faded colours as
    // the originals.
    EXPECT_EQ(rf_mock_at(STORE).calls.size(), 1u);
    EXPECT_EQ(rf_mock_at(STORE).calls[0].a[1], SAVED);
    EXPECT_EQ(rf_mock_at(SYNC).calls.size(), 1u);
    // The wait must follow the read-back directly, before the saved colours are used.
    EXPECT_EQ(order().front(), STORE);
    EXPECT_EQ(order()[1], SYNC);
    for (const auto &r : rects) EXPECT_EQ(r, (std::array<s16, 4>{768, 454, 256, 1}));
    // One read-back and five uploads, all with the same rectangle.
    EXPECT_EQ(rects.size(), 6u);
    EXPECT_EQ(rf_rd32(WORK + 1024), 0x5A5A5A5Au) << "256 words are faded, not one more";
    TearDown();
  }
  // White at step 2.
  EXPECT_EQ(fade(0x7FFF, 2), 15 | 23 << 5 | 15 << 10);
}

}  // namespace
