// The TMD reader's unpacker and the object sorter's dispatch of runs to the
// handlers, with the library's guest callees mocked.
#include "rf_harness.h"

namespace {

constexpr u32 PRIM = 0x80190000u, OUT = 0x80191000u;
constexpr u32 PRINTF = 0x80044D50u, MEMSET = 0x80044D20u, DEBUG = 0x800297B0u;

class Tmd : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    rf_mock(MEMSET, {}, [](RfMock &) {
      for (u32 i = 0; i < zel_mach->cpu.r[6]; i++) rf_wr8(zel_mach->cpu.r[4] + i, (u8)zel_mach->cpu.r[5]);
    });
  }
};

TEST_F(Tmd, UnpackReadsTheFormsFields) {
  RfMock &print = rf_mock(PRINTF);
  rf_mock(DEBUG, {0});
  for (u32 i = 0; i < 30; i++) rf_wr32(OUT + 4 * i, 0xEEEEEEEE);
  // Flat lit triangle, semi-transparent: colour 10, 20, 30; normal 7; vertices 1, 2, 3.
  rf_wr32(PRIM, 0x22000304);
  rf_wr32(PRIM + 4, 0x001E140A);
  rf_wr32(PRIM + 8, 0x00010007);
  rf_wr32(PRIM + 12, 0x00030002);
  rf_args({PRIM, OUT});
  EXPECT_EQ(rf_call("tmd_unpack"), 16u);
  EXPECT_EQ(rf_rd32(OUT), 0x22000304u) << "bit 25 kept";
  for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd32(OUT + 4 + 4 * i), 0x001E140Au) << i;
  EXPECT_EQ(rf_rd32(OUT + 16), 0u) << "no fourth colour";
  EXPECT_EQ(rf_rd16(OUT + 104), 1);
  EXPECT_EQ(rf_rd16(OUT + 108), 3);
  EXPECT_EQ(rf_rd16(OUT + 110), 0) << "no fourth vertex";
  for (u32 i = 0; i < 3; i++) EXPECT_EQ(rf_rd16(OUT + 112 + 2 * i), 7);
  EXPECT_TRUE(print.calls.empty());

  // Gouraud textured quadrilateral, unlit: uv, CLUT, page, strided colours.
  rf_wr32(PRIM, 0x3D010A0C);
  for (u32 i = 0; i < 4; i++) rf_wr32(PRIM + 4 + 4 * i, (i == 0 ? 0x7801u << 16 : i == 1 ? 0x011Au << 16 : 0) | (0x0101u * (i + 1)));
  for (u32 i = 0; i < 4; i++) rf_wr32(PRIM + 20 + 4 * i, 0x00102030u + i);
  for (u32 i = 0; i < 4; i++) rf_wr16(PRIM + 36 + 2 * i, (u16)(10 + i));
  rf_mocks()[2].results = {2};  // debug level 2 prints the kind's name
  rf_args({PRIM, OUT});
  EXPECT_EQ(rf_call("tmd_unpack"), 44u);
  EXPECT_EQ(rf_rd32(OUT + 16), 0x00102033u);
  EXPECT_EQ(rf_rd16(OUT + 20), 0x011A);
  EXPECT_EQ(rf_rd16(OUT + 22), 0x7801);
  EXPECT_EQ(rf_rd16(OUT + 30), 0x0404);
  EXPECT_EQ(rf_rd16(OUT + 110), 13);
  EXPECT_EQ(rf_rd16(OUT + 112), 0) << "unlit: no normals";
  ASSERT_EQ(print.calls.size(), 1u);
  EXPECT_EQ(print.calls[0].a[0], 0x80011724u);

  // Unknown kind: reported whatever the debug level, -1; a header of 0 too.
  print.calls.clear();
  rf_wr32(PRIM, 0);
  rf_args({PRIM, OUT});
  EXPECT_EQ(rf_call("tmd_unpack"), 0xFFFFFFFFu);
  ASSERT_EQ(print.calls.size(), 1u);
  EXPECT_EQ(print.calls[0].a[0], 0x8001172Cu);
  print.calls.clear();
  rf_wr32(PRIM, 0x22000305);
  rf_args({PRIM, OUT});
  EXPECT_EQ(rf_call("tmd_unpack"), 0xFFFFFFFFu);
  ASSERT_EQ(print.calls.size(), 1u);
  EXPECT_EQ(print.calls[0].a[0], 0x8001172Cu);
  EXPECT_EQ(print.calls[0].a[1], 0x20000305u);
  EXPECT_EQ(print.calls[0].sp, RF_SP - 32) << "inside the routine's frame";
}

// All sixteen kinds against the format's table: the size, and every byte of
// the record (colours, texture fields, vertex and normal numbers by their
// offsets and strides, zeros where a kind has no field), from a primitive of
// distinct bytes.
TEST_F(Tmd, EveryKindByItsRowOfTheForms) {
  rf_mock(PRINTF);
  rf_mock(DEBUG, {0});
  struct Row {
    u32 header, size, verts;
    bool textured;
    int colour, colour_stride, normal, normal_stride, vertex, vertex_stride;
  } rows[] = {
      {0x20000304, 16, 3, false, 4, 0, 8, 0, 10, 2},   {0x30000406, 20, 3, false, 4, 0, 8, 4, 10, 4},
      {0x24000507, 24, 3, true, -1, 0, 16, 0, 18, 2},  {0x34000609, 28, 3, true, -1, 0, 16, 4, 18, 4},
      {0x21010304, 16, 3, false, 4, 0, -1, 0, 8, 2},   {0x31010506, 24, 3, false, 4, 4, -1, 0, 16, 2},
      {0x25010607, 28, 3, true, 16, 0, -1, 0, 20, 2},  {0x35010809, 36, 3, true, 16, 4, -1, 0, 28, 2},
      {0x28000405, 20, 4, false, 4, 0, 8, 0, 10, 2},   {0x38000508, 24, 4, false, 4, 0, 8, 4, 10, 4},
      {0x2C000709, 32, 4, true, -1, 0, 20, 0, 22, 2},  {0x3C00080C, 36, 4, true, -1, 0, 20, 4, 22, 4},
      {0x29010305, 16, 4, false, 4, 0, -1, 0, 8, 2},   {0x39010608, 28, 4, false, 4, 4, -1, 0, 20, 2},
      {0x2D010709, 32, 4, true, 20, 0, -1, 0, 24, 2},  {0x3D010A0C, 44, 4, true, 20, 4, -1, 0, 36, 2},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(::testing::Message() << std::hex << r.header);
    for (u32 i = 4; i < 64; i++) rf_wr8(PRIM + i, (u8)(i * 5 + 1));
    rf_wr32(PRIM, r.header);
    for (u32 i = 0; i < 32; i++) rf_wr32(OUT + 4 * i, 0xEEEEEEEE);  // the record and the bytes after it
    RfMock &clear = rf_mock_at(MEMSET);
    clear.calls.clear();
    rf_args({PRIM, OUT});
    EXPECT_EQ(rf_call("tmd_unpack"), r.size);
    ASSERT_EQ(clear.calls.size(), 1u);
    EXPECT_EQ((std::vector<u32>{clear.calls[0].a[0], clear.calls[0].a[1], clear.calls[0].a[2], clear.calls[0].sp}),
              (std::vector<u32>{OUT, 0, 120, RF_SP - 32}));
    for (u32 i = 120; i < 128; i++) EXPECT_EQ(rf_rd8(OUT + i), 0xEE) << "byte " << i << " past the record";
    std::vector<u8> want(120, 0);
    auto b = [](u32 off) { return rf_rd8(PRIM + off); };
    for (u32 k = 0; k < 4; k++) want[k] = b(k);
    for (u32 i = 0; i < r.verts; i++) {
      if (r.colour >= 0)
        for (u32 k = 0; k < 3; k++) want[4 + 4 * i + k] = b((u32)(r.colour + r.colour_stride * (int)i) + k);
      if (r.textured) {
        want[24 + 2 * i] = b(4 + 4 * i);
        want[25 + 2 * i] = b(5 + 4 * i);
      }
      for (u32 k = 0; k < 2; k++) want[104 + 2 * i + k] = b((u32)(r.vertex + r.vertex_stride * (int)i) + k);
      if (r.normal >= 0)
        for (u32 k = 0; k < 2; k++) want[112 + 2 * i + k] = b((u32)(r.normal + r.normal_stride * (int)i) + k);
    }
    if (r.textured)
      for (u32 k = 0; k < 2; k++) {
        want[20 + k] = b(10 + k);  // the texture page
        want[22 + k] = b(6 + k);   // the colour table
      }
    for (u32 i = 0; i < 120; i++) EXPECT_EQ(rf_rd8(OUT + i), want[i]) << "byte " << i;
  }
  // At debug level 2 each kind prints its own name, semi-transparent or not.
  const u32 names[16] = {0x800116BC, 0x800116C4, 0x800116CC, 0x800116D4, 0x800116DC, 0x800116E0,
                         0x800116E4, 0x800116EC, 0x800116F4, 0x800116FC, 0x80011704, 0x8001170C,
                         0x80011714, 0x80011718, 0x8001171C, 0x80011724};
  rf_mock_at(DEBUG).results = {2};
  RfMock &print = rf_mock_at(PRINTF);
  for (u32 k = 0; k < 32; k++) {
    const Row &r = rows[k % 16];
    SCOPED_TRACE(::testing::Message() << std::hex << r.header << " semi " << k / 16);
    print.calls.clear();
    rf_wr32(PRIM, r.header | (k / 16) << 25);
    rf_args({PRIM, OUT});
    EXPECT_EQ(rf_call("tmd_unpack"), r.size);
    ASSERT_EQ(print.calls.size(), 1u);
    EXPECT_EQ(print.calls[0].a[0], names[k % 16]);
    EXPECT_EQ(print.calls[0].sp, RF_SP - 32);
  }
}

constexpr u32 OBJ = 0x801A0000u, ENTRY = 0x801A0100u, PRIMS = 0x801A1000u, WORK = 0x1F800000u, HDR = 0x801A2000u;
constexpr u32 H = 0x801B0000u;  // mocked handlers: H + 16 k

class SortObject : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    // Every handler slot k of gs_tmd_handlers names mock k.
    for (u32 k = 0; k < 76; k++) {
      rf_wr32(0x8004E4C0 + 4 * k, H + 16 * k);
      rf_mock(H + 16 * k, {0x80300000u + k});
    }
    rf_wr32(OBJ + 8, ENTRY);
    rf_wr32(ENTRY + 0, 0x801C0000);  // vertices
    rf_wr32(ENTRY + 8, 0x801C1000);  // normals
    rf_wr32(ENTRY + 16, PRIMS);
    rf_wr32(0x80058E0C, 0x80200000);
    rf_wr32(0x80059150, 320);
    rf_wr32(0x80059158, 240);
  }
  // Run of count primitives of a mode, at q; returns the next run's address.
  u32 run(u32 q, u8 mode, u16 count, u32 size, u8 flag = 0) {
    rf_wr16(q, count);
    rf_wr8(q + 2, flag);
    rf_wr8(q + 3, mode);
    return q + size * count;
  }
  u32 sort(u32 attr, u32 total) {
    rf_wr32(OBJ, attr);
    rf_wr32(ENTRY + 20, total);
    rf_args({OBJ, HDR, 3, WORK});
    return rf_call("GsSortObject4J");
  }
  u32 slot_of(const RfCall &c) { return (c.addr - H) / 16; }
};

TEST_F(SortObject, RunsGoToTheirKindsHandlers) {
  u32 q = run(PRIMS, 0x24, 2, 24);     // FT3, lit: slot (0x8004E500 - base) / 4 = 16
  q = run(q, 0x26, 1, 24);             // the same kind, semi-transparent: a run of its own
  run(q, 0x2D, 3, 32);                 // NFT4, unlit: slot 54
  sort(0, 6);
  ASSERT_EQ(rf_calls.size(), 3u);
  EXPECT_EQ(slot_of(rf_calls[0]), 16u);
  EXPECT_EQ(slot_of(rf_calls[1]), 16u);
  EXPECT_EQ(slot_of(rf_calls[2]), (0x8004E598u - 0x8004E4C0u) / 4);
  // Lit convention: a0 q, a1 vertices, a2 normals, a3 packets; count, shift, header, work on the stack.
  EXPECT_EQ(rf_calls[0].a[0], PRIMS);
  EXPECT_EQ(rf_calls[0].a[2], 0x801C1000u);
  EXPECT_EQ(rf_calls[0].a[3], 0x80200000u);
  EXPECT_EQ(rf_calls[0].stack[0], 2u);
  EXPECT_EQ(rf_calls[0].stack[1], 3u);
  EXPECT_EQ(rf_calls[0].stack[2], HDR);
  EXPECT_EQ(rf_calls[0].stack[3], WORK);
  EXPECT_EQ(rf_calls[0].sp, RF_SP - 88);
  EXPECT_EQ(rf_calls[1].a[0], PRIMS + 48);
  EXPECT_EQ(rf_calls[1].a[3], 0x80300000u + 16) << "the packet pointer the first handler returned";
  // Unlit convention: a2 packets, a3 count; shift, header, work.
  EXPECT_EQ(rf_calls[2].a[2], 0x80300000u + 16);
  EXPECT_EQ(rf_calls[2].a[3], 3u);
  EXPECT_EQ(rf_calls[2].stack[0], 3u);
  EXPECT_EQ(rf_calls[2].stack[2], WORK);
  EXPECT_EQ(rf_rd32(0x80058E0C), 0x80300000u + 54);
}

// Each of the sixteen kinds by its row of the kinds table, plain and
// semi-transparent, with and without division, with no flag, the gradation
// flag, or every flag but it: the handler entry, the calling convention with
// every argument, and the size that takes the walk to the next run.
TEST_F(SortObject, EveryKindByItsRowOfTheKinds) {
  struct Row {
    u8 code, lit;
    u32 handlers, gradation, size, gradation_size;
  } rows[] = {
      {0x20, 1, 0x8004E4C0, 0x8004E5C0, 16, 24}, {0x24, 1, 0x8004E500, 0, 24, 0},
      {0x30, 1, 0x8004E4E0, 0x8004E5CC, 20, 28}, {0x34, 1, 0x8004E520, 0, 28, 0},
      {0x28, 1, 0x8004E540, 0x8004E5D8, 20, 32}, {0x2C, 1, 0x8004E580, 0, 32, 0},
      {0x38, 1, 0x8004E560, 0x8004E5E4, 24, 36}, {0x3C, 1, 0x8004E5A0, 0, 36, 0},
      {0x21, 0, 0x8004E4D8, 0, 16, 0},           {0x25, 0, 0x8004E518, 0, 28, 0},
      {0x31, 0, 0x8004E4F8, 0, 24, 0},           {0x35, 0, 0x8004E538, 0, 36, 0},
      {0x29, 0, 0x8004E558, 0, 16, 0},           {0x2D, 0, 0x8004E598, 0, 32, 0},
      {0x39, 0, 0x8004E578, 0, 28, 0},           {0x3D, 0, 0x8004E5B8, 0, 44, 0},
  };
  constexpr u32 BASE = 0x8004E4C0;
  for (const Row &r : rows)
    for (u32 v = 0; v < 12; v++) {
      const u32 d = v & 1, semi = (v >> 1) & 1, grad = v >> 2;
      const u8 flag = grad == 0 ? 0x00 : grad == 1 ? 0x04 : 0xFB;
      SCOPED_TRACE(::testing::Message() << std::hex << (u32)r.code << " division " << d << " semi " << semi
                                        << " gradation " << grad);
      SetUp();
      RfMock &print = rf_mock(PRINTF);  // a walk gone astray reports, rather than running into empty memory
      rf_wr32(0x8005AE58, 1);  // column 1
      const bool by_gradation = r.gradation && grad == 1;
      const u32 size = by_gradation ? r.gradation_size : r.size;
      run(run(PRIMS, (u8)(r.code | semi << 1), 2, size, flag), 0x21, 1, 16);
      sort(d << 9, 3);
      ASSERT_EQ(rf_calls.size(), 2u);
      const RfCall &k = rf_calls[0];
      const u32 slot = by_gradation ? (r.gradation - BASE) / 4 + 1
                       : r.lit      ? (r.handlers - BASE) / 4 + 1 + 3 * d
                                    : (r.handlers - BASE) / 4 + d;
      EXPECT_EQ(slot_of(k), slot);
      std::vector<u32> got = {k.a[0], k.a[1], k.a[2], k.a[3], k.stack[0], k.stack[1], k.stack[2], k.stack[3]};
      std::vector<u32> want = r.lit ? std::vector<u32>{PRIMS, 0x801C0000, 0x801C1000, 0x80200000, 2, 3, HDR, WORK}
                                    : std::vector<u32>{PRIMS, 0x801C0000, 0x80200000, 2, 3, HDR, WORK, got[7]};
      EXPECT_EQ(got, want);
      EXPECT_EQ(k.sp, RF_SP - 88);
      EXPECT_EQ(rf_calls[1].a[0], PRIMS + 2 * size) << "the next run";
      EXPECT_EQ(slot_of(rf_calls[1]), (0x8004E4D8u - BASE) / 4 + d);
      EXPECT_EQ(rf_calls[1].a[2], 0x80300000u + slot) << "the first handler's packet pointer";
      EXPECT_TRUE(print.calls.empty());
    }
}

TEST_F(SortObject, ColumnsDivisionAndGradation) {
  struct Case {
    u32 attr, global_mode;
    u8 flag;
    u32 slot;  // handler slot for a G3 run
  } cases[] = {
      {0, 0, 0, 8},                           // G3 table at slot 8, column 0
      {0, 1, 0, 9},                           // global mode 1
      {1u << 6 | 1u << 5 | 1u << 3, 1, 0, 10},  // lighting off wins
      {1u << 5 | 1u << 3, 0, 0, 9},           // own lighting, mode bit set
      {1u << 5, 1, 0, 8},                     // own lighting, mode 0
      {3u << 9, 0, 0, 11},                    // division: second half
      {0, 1, 4, (0x8004E5CCu - 0x8004E4C0u) / 4 + 1},  // gradation table, column 1
  };
  for (const Case &c : cases) {
    SetUp();
    rf_wr32(0x8005AE58, c.global_mode);
    rf_wr32(WORK, 0x12345678);
    run(PRIMS, 0x30, 1, 20, c.flag);
    sort(c.attr, 1);
    ASSERT_EQ(rf_calls.size(), 1u) << c.attr;
    EXPECT_EQ(slot_of(rf_calls[0]), c.slot) << std::hex << c.attr;
    if ((c.attr >> 9) & 7) {
      EXPECT_EQ(zel_mach->scratch[0], 3);
    }
  }
  // Gradation on a textured kind changes nothing: FT3 has no gradation table.
  SetUp();
  run(PRIMS, 0x24, 1, 24, 4);
  sort(0, 1);
  EXPECT_EQ(slot_of(rf_calls[0]), 16u);
}

// The six attribute fields each into its own global, whole; the division
// work area's three words only with a division level.
TEST_F(SortObject, AttributeFieldsStoredAndTheWorkAreaFilled) {
  struct Case {
    u32 attr;
    u32 low, light_mode, own, off, level, semi;
  } cases[] = {
      {0x40000B75, 5, 2, 1, 1, 5, 1},
      {0x0000048A, 2, 1, 0, 0, 2, 0},
      {0x3FFFF1FF, 7, 3, 1, 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.attr);
    SetUp();
    memset(zel_mach->scratch, 0xEE, 16);  // the work area
    run(PRIMS, 0x20, 1, 16);
    sort(c.attr, 1);
    EXPECT_EQ(rf_rd32(0x80058E14), c.low);
    EXPECT_EQ(rf_rd32(0x8005837C), c.light_mode);
    EXPECT_EQ(rf_rd32(0x80058380), c.own);
    EXPECT_EQ(rf_rd32(0x80058378), c.off);
    EXPECT_EQ(rf_rd32(0x8005AE98), c.level);
    EXPECT_EQ(rf_rd32(0x8005AAE8), c.semi);
    const u32 work[4] = {c.level ? c.level : 0xEEEEEEEE, c.level ? 320u : 0xEEEEEEEE, c.level ? 240u : 0xEEEEEEEE,
                         0xEEEEEEEE};
    for (u32 i = 0; i < 4; i++) {
      u32 w;
      memcpy(&w, zel_mach->scratch + 4 * i, 4);
      EXPECT_EQ(w, work[i]) << "work +" << 4 * i;
    }
  }
}

TEST_F(SortObject, SkippedObjectsAndDroppedStores) {
  run(PRIMS, 0x20, 1, 16);
  rf_wr32(0x80058E14, 0xAAAA);
  sort(0x80000007u, 1);
  EXPECT_TRUE(rf_calls.empty());
  EXPECT_EQ(rf_rd32(0x80058E14), 0xAAAAu) << "bit 31: nothing stored";
  // Isolated cache: the globals keep their values and so does the packet pointer.
  rf_wr32(0x80058378, 1);  // lighting off from before
  zel_mach->cpu.cop0[12] |= 0x10000;
  sort(0, 1);
  zel_mach->cpu.cop0[12] &= ~0x10000u;
  ASSERT_EQ(rf_calls.size(), 1u);
  EXPECT_EQ(slot_of(rf_calls[0]), 2u) << "column from the old globals";
  EXPECT_EQ(rf_rd32(0x80058E0C), 0x80200000u);
  // No primitives: nothing sorted.
  rf_calls.clear();
  sort(0, 0);
  EXPECT_TRUE(rf_calls.empty());
  // An unknown kind is reported and ends the object; so does a run of 0.
  RfMock &print = rf_mock(PRINTF);
  run(PRIMS, 0x40, 1, 16);
  sort(0, 1);
  ASSERT_EQ(print.calls.size(), 1u);
  EXPECT_EQ(print.calls[0].a[1], 0x40u);
  EXPECT_EQ(print.calls[0].a[2], PRIMS);
  // Mode bytes next to the table's codes, and 0, name no kind either.
  for (u8 mode : {0x00, 0x02, 0x1F, 0x41, 0x60, 0xA0}) {
    print.calls.clear();
    rf_calls.clear();
    run(PRIMS, mode, 1, 16);
    sort(0, 1);
    ASSERT_EQ(print.calls.size(), 1u) << (int)mode;
    EXPECT_EQ(print.calls[0].a[1], (u32)(mode & ~2)) << (int)mode;
    EXPECT_EQ(rf_calls.size(), 1u) << "no handler for " << (int)mode;
  }
  rf_calls.clear();
  run(PRIMS, 0x20, 0, 16);
  sort(0, 5);
  EXPECT_EQ(rf_calls.size(), 1u) << "one call, then the run of 0 stops the walk";
}

// With the stores dropped the column comes from whatever the globals held,
// values the attribute word could never give among them: lighting off only
// at exactly 1, the object's own mode only at exactly 1 and then by bit 0 of
// the light mode, else bit 0 of the global mode.
TEST_F(SortObject, DroppedStoresChooseTheColumnFromTheOldGlobals) {
  struct Case {
    u32 attr, off, own, light_mode, global_mode, column;
  } cases[] = {
      {1u << 6, 0, 0, 0, 1, 1}, {0, 2, 0, 0, 1, 1}, {0, 1, 1, 1, 1, 2}, {0, 0, 2, 1, 0, 0},
      {0, 0, 1, 3, 0, 1},       {0, 0, 1, 2, 1, 0}, {0, 0, 0, 0, 3, 1}, {0, 0, 0, 1, 2, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.off << " " << c.own << " " << c.light_mode << " " << c.global_mode);
    SetUp();
    run(PRIMS, 0x20, 1, 16);
    rf_wr32(0x80058378, c.off);
    rf_wr32(0x80058380, c.own);
    rf_wr32(0x8005837C, c.light_mode);
    rf_wr32(0x8005AE58, c.global_mode);
    zel_mach->cpu.cop0[12] |= 0x10000;
    sort(c.attr, 1);
    zel_mach->cpu.cop0[12] &= ~0x10000u;
    ASSERT_EQ(rf_calls.size(), 1u);
    EXPECT_EQ(slot_of(rf_calls[0]), c.column);
    EXPECT_EQ(rf_rd32(0x80058378), c.off);
    EXPECT_EQ(rf_rd32(0x80058380), c.own);
    EXPECT_EQ(rf_rd32(0x80058E0C), 0x80200000u);
  }
}

}  // namespace
