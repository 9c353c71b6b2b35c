// The packet builders of the division leaves and the ordering-table setters.
#include "packets.h"
#include "rf_harness.h"

namespace {

// W is the record with the shared fields, VX the first of four 24-byte vertex records, OT the
// ordering table and PK the packet area.
constexpr u32 W = 0x80120000u, VX = 0x80120100u, OT = 0x80121000u, PK = 0x80122000u;

// The builders take their vertices through registers as well as arguments, so the fixture prepares
// both the records and registers 8 to 11 that point to them.
class Prims : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr16(W + 12, 0x7801);        // CLUT
    rf_wr16(W + 14, 0x011A);        // page
    rf_wr32(W + 16, 0x2C808080u);   // colour word with its code
    // The builder finds its table entry through this pointer, not through an argument.
    rf_wr32(W + 20, OT + 8);        // entry
    rf_wr32(OT + 8, 0x00ABCDEFu);   // the entry's old next
    for (u32 k = 0; k < 4; k++) {
      u32 v = VX + 24 * k;
      zel_mach->cpu.r[8 + k] = v;
      rf_wr16(v + 8, (u16)(0x0101 * (k + 1)));
      rf_wr32(v + 12, 0x00102030u * (k + 1));
      // Each vertex gets its own position, with k * 10 in the high half and k * 20 in the low:
      // vertex 1 is 0x000A0014. A swapped vertex therefore shows up.
      rf_wr32(v + 16, (k * 10) << 16 | (k * 20));
    }
  }
};

TEST_F(Prims, BuildersWriteTheirPacketAndLinkIt) {
  struct Case {
    const char *name;
    // n counts the words after the header and size is the whole packet in bytes, 4 * (n + 1): 7
    // words make 32 bytes.
    u32 n, size, code_to_v0;
    std::vector<u32> xy_at, colour_at, uv_at;
  } cases[] = {
      {"poly_ft3_set", 7, 32, 0, {8, 16, 24}, {}, {12, 20, 28}},
      {"poly_g3_set", 6, 28, 1, {8, 16, 24}, {4, 12, 20}, {}},
      {"poly_ft4_set", 9, 40, 0, {8, 16, 24, 32}, {}, {12, 20, 28, 36}},
      {"poly_g4_set", 8, 36, 1, {8, 16, 24, 32}, {4, 12, 20, 28}, {}},
      {"poly_gt4_set", 12, 52, 1, {8, 20, 32, 44}, {4, 16, 28, 40}, {12, 24, 36, 48}},
  };
  for (const Case &c : cases) {
    // The records are rebuilt for each case because a build replaces the table entry, and the
    // shaded kinds also write the code into vertex 0's colour word.
    SetUp();
    SCOPED_TRACE(c.name);
    rf_args({PK, W});
    rf_call(c.name);
    EXPECT_EQ(zel_mach->cpu.r[4], PK + c.size) << "next packet in a0";
    EXPECT_EQ(rf_rd32(PK), (c.n << 24) | 0xABCDEF) << "length and the entry's old next";
    EXPECT_EQ(rf_rd32(OT + 8), PK & 0xFFFFFF) << "entry points to the packet, top byte 0";
    for (u32 k = 0; k < c.xy_at.size(); k++) EXPECT_EQ(rf_rd32(PK + c.xy_at[k]), rf_rd32(VX + 24 * k + 16));
    for (u32 k = 0; k < c.uv_at.size(); k++) {
      // The high half beside the first texture coordinate carries the CLUT, the second the page,
      // and later ones zero. Vertex 1 gives 0x011A0202.
      u32 hi = k == 0 ? 0x7801 : k == 1 ? 0x011A : 0;
      EXPECT_EQ(rf_rd32(PK + c.uv_at[k]), (hi << 16) | (0x0101 * (k + 1)));
    }
    if (c.colour_at.empty()) {
      EXPECT_EQ(rf_rd32(PK + 4), 0x2C808080u) << "flat kinds take W's colour word whole";
      EXPECT_EQ(rf_rd32(VX + 12), 0x00102030u) << "no vertex record written";
    } else {
      EXPECT_EQ(rf_rd32(PK + 4), 0x2C102030u) << "vertex 0 carries the code, read after it was set";
      for (u32 k = 1; k < c.colour_at.size(); k++) EXPECT_EQ(rf_rd32(PK + c.colour_at[k]), 0x00102030u * (k + 1));
    }
  }
}

// Each packet goes in at the head of the entry's list, so the walk runs entry, second packet,
// first packet, old next: the last one built is met first.
TEST_F(Prims, TwoBuildsIntoOneEntryChainBackwards) {
  rf_args({PK, W});
  rf_call("poly_g3_set");
  u32 second = zel_mach->cpu.r[4];
  rf_args({second, W});
  rf_call("poly_g3_set");
  EXPECT_EQ(rf_rd32(OT + 8), second & 0xFFFFFF);
  EXPECT_EQ(rf_rd32(second) & 0xFFFFFF, PK & 0xFFFFFF);
  EXPECT_EQ(rf_rd32(PK) & 0xFFFFFF, 0xABCDEFu);
}

TEST_F(Prims, SetPolyG3WritesLengthThenCode) {
  rf_wr32(PK, 0x11223344);
  rf_wr32(PK + 4, 0x55667788);
  rf_trace_begin();
  rf_args({PK});
  rf_call("SetPolyG3");
  rf_trace_end();
  EXPECT_EQ(rf_rd32(PK), 0x06223344u);
  EXPECT_EQ(rf_rd32(PK + 4), 0x30667788u);
  // Exactly two single-byte stores, length before code. The other three bytes of each word keep
  // their old values.
  ASSERT_EQ(rf_trace.size(), 2u);
  EXPECT_EQ(rf_trace[0], (RfIo{PK + 3, 6, 1, 1}));
  EXPECT_EQ(rf_trace[1], (RfIo{PK + 7, 0x30, 1, 1}));
}

// Every word each builder leaves, on the fixture's records over a filled
// packet area: the packet, the entry, the vertex records, and nothing else
// written. The sprite's SpriteInfo: u 0x21, v 0x43, 0x30 x 0x18, CLUT 0x7C05.
TEST_F(Prims, EveryByteOfEachPacket) {
  constexpr u32 FILL = 0xA5A5A5A5u, INFO = 0x80120200u, E2 = OT + 16;
  const u32 colours[4] = {0x00102030, 0x00204060, 0x00306090, 0x004080C0};
  // Code 0 leaves vertex 0 at 0x00102030, and 0x2C makes it 0x2C102030, the colour word a shaded
  // builder leaves behind.
  auto records = [&](u32 code) {  // vertex records' colour words, vertex 0's code byte as given
    std::vector<PacketWords> v;
    for (u32 k = 0; k < 4; k++) v.push_back({VX + 24 * k + 12, {k == 0 ? (colours[0] | code << 24) : colours[k]}});
    return v;
  };
  struct Case {
    const char *name;
    std::vector<u32> args;
    u32 graph_type;        // GetGraphType's answer (tpage_add)
    u32 result_reg, result;  // a0 or v0: the next packet
    // The FILL closing each packet's list is the word just past it, which must survive. In the
    // sprite case the 0x1240 argument gives colour bytes of 0x40, its low byte.
    std::vector<PacketWords> want;
  } cases[] = {
      {"poly_ft3_set", {PK, W}, 0, 4, PK + 32,
       {{PK, {0x07ABCDEF, 0x2C808080, 0, 0x78010101, 0x000A0014, 0x011A0202, 0x00140028, 0x00000303, FILL}},
        {OT + 8, {PK & 0xFFFFFF}}}},
      {"poly_g3_set", {PK, W}, 0, 4, PK + 28,
       {{PK, {0x06ABCDEF, 0x2C102030, 0, 0x00204060, 0x000A0014, 0x00306090, 0x00140028, FILL}},
        {OT + 8, {PK & 0xFFFFFF}}}},
      {"poly_ft4_set", {PK, W}, 0, 4, PK + 40,
       {{PK,
         {0x09ABCDEF, 0x2C808080, 0, 0x78010101, 0x000A0014, 0x011A0202, 0x00140028, 0x00000303, 0x001E003C,
          0x00000404, FILL}},
        {OT + 8, {PK & 0xFFFFFF}}}},
      {"poly_g4_set", {PK, W}, 0, 4, PK + 36,
       {{PK,
         {0x08ABCDEF, 0x2C102030, 0, 0x00204060, 0x000A0014, 0x00306090, 0x00140028, 0x004080C0, 0x001E003C,
          FILL}},
        {OT + 8, {PK & 0xFFFFFF}}}},
      {"poly_gt4_set", {PK, W}, 0, 4, PK + 52,
       {{PK,
         {0x0CABCDEF, 0x2C102030, 0, 0x78010101, 0x00204060, 0x000A0014, 0x011A0202, 0x00306090, 0x00140028,
          0x00000303, 0x004080C0, 0x001E003C, 0x00000404, FILL}},
        {OT + 8, {PK & 0xFFFFFF}}}},
      {"sprite_add", {E2, PK, 0xFFF6, 200, INFO, 0x1240}, 0, 2, PK + 20,
       {{PK, {0x04123456, 0x64404040, 0x00C8FFF6, 0x7C054321, 0x00180030, FILL}}, {E2, {0x80122000}}}},
      {"tpage_add", {E2, PK, 0xFFFFFFFF}, 0, 2, PK + 8,
       {{PK, {0x01123456, 0xE10009FF, FILL}}, {E2, {0x80122000}}}},
      {"tpage_add", {E2, PK, 0xFFFFFFFF}, 2, 2, PK + 8,
       {{PK, {0x01123456, 0xE10027FF, FILL}}, {E2, {0x80122000}}}},
  };
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE(c.name);
    // 64 bytes hold the longest packet, 52 bytes, and still leave filled words behind it.
    packets_fill(PK, PK + 64, FILL);
    rf_wr32(E2, 0x80123456u);
    rf_wr32(INFO + 0, 0x00304321u);  // u, v, width
    rf_wr32(INFO + 4, 0x7C050018u);  // height, CLUT
    rf_mock(0x800297A0, {c.graph_type});
    rf_args(std::initializer_list<u32>{});
    for (size_t i = 0; i < c.args.size(); i++) {
      // The MIPS convention passes four arguments in registers 4 to 7 and the rest on the stack
      // from sp + 16. The sprite's INFO goes to sp + 16 and 0x1240 to sp + 20.
      if (i < 4) zel_mach->cpu.r[4 + i] = c.args[i];
      else rf_wr32(RF_SP + 16 + 4 * (u32)(i - 4), c.args[i]);
    }
    rf_trace_begin();
    rf_call(c.name);
    rf_trace_end();
    EXPECT_EQ(zel_mach->cpu.r[c.result_reg], c.result);
    std::vector<PacketWords> want = c.want;
    // The substring matches the g3, g4 and gt4 builders but not the ft ones, the sprite or the
    // page packet, whose runs must leave the vertex colours as they were.
    const bool gouraud = strstr(c.name, "_g") != nullptr;
    for (const PacketWords &r : records(gouraud ? 0x2C : 0)) want.push_back(r);
    expect_packets(want, rf_trace, {}, c.name);
  }
}

}  // namespace
