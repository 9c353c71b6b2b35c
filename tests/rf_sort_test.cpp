// TMD sorters and triangle renderers on the emulated GTE: what gets linked,
// what a rejected primitive leaves behind, and the colour rules.
#include <cstring>

#include "packets.h"
#include "rf_harness.h"

namespace {

constexpr u32 VERTS = 0x80130000u, NORMALS = 0x80130400u, PRIM = 0x80131000u, PKT = 0x80132000u;
constexpr u32 HDR = 0x80133000u, OT = 0x80134000u;

// Vertex indices 0..3: a front-facing square (screen y down: 0,1,2 clockwise),
// 4: a vertex too near to project, 5..6 the square's other winding.
class Sort : public RfFixture {
 protected:
  void SetUp() override {
    RfFixture::SetUp();
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(7, 1000);  // TRZ
    gte_write_ctrl(26, 256);  // H
    gte_write_ctrl(29, 341);
    gte_write_ctrl(30, 256);
    // Light and colour matrices: one light straight at the normals, white.
    gte_write_ctrl(8, 0x1000);  // L11
    gte_write_ctrl(12, 0x1000);
    gte_write_ctrl(16, 0x1000);
    gte_write_ctrl(18, 0x1000 << 16);
    gte_write_ctrl(20, 0x1000);
    put_vertex(VERTS, 0, -50, -50, 0);
    put_vertex(VERTS, 1, 50, -50, 0);
    put_vertex(VERTS, 2, -50, 50, 0);
    put_vertex(VERTS, 3, 50, 50, 0);
    put_vertex(VERTS, 4, 0, 0, -990);
    for (int k = 0; k < 4; k++) put_vertex(NORMALS, k, 0, 0, 4096);
    rf_wr32(HDR + 4, OT);
    rf_wr32(HDR + 8, 0);
    for (u32 i = 0; i < 1024; i++) rf_wr32(OT + 4 * i, (OT + 4 * i + 4) & 0xFFFFFF);
    for (u32 i = 0; i < 64; i++) rf_wr32(PKT + 4 * i, 0xCCCCCCCC);
  }
  void put_vertex(u32 base, int k, s16 x, s16 y, s16 z) {
    rf_wr32(base + 8 * (u32)k, ((u32)(u16)y << 16) | (u16)x);
    rf_wr32(base + 8 * (u32)k + 4, (u16)z);
  }
  u32 nv(u32 normal, u32 vertex) { return vertex << 16 | normal; }
  // A record of each kind with vertices v[0..3] and mode byte m.
  u32 record(const std::string &kind, const int v[4], u8 mode, u32 at = PRIM) {
    for (u32 i = 0; i < 9; i++) rf_wr32(at + 4 * i, 0);
    rf_wr8(at + 3, mode);
    for (u32 k = 0; k < 4; k++) rf_wr32(at + 4 + 4 * k, 0x11110000u * (k + 1) + 0x0101 * (k + 1));
    if (kind == "render_ft3") {
      rf_wr32(at + 16, 0x00405060);
      rf_wr16(at + 20, (u16)v[0]), rf_wr16(at + 22, (u16)v[1]), rf_wr16(at + 24, (u16)v[2]);
      return 28;
    }
    if (kind == "render_ft3_lit") {
      rf_wr32(at + 16, nv(0, (u32)v[0]));
      rf_wr16(at + 20, (u16)v[1]), rf_wr16(at + 22, (u16)v[2]);
      return 24;
    }
    if (kind == "render_gt3_lit") {
      for (u32 k = 0; k < 3; k++) rf_wr32(at + 16 + 4 * k, nv(k, (u32)v[k]));
      return 28;
    }
    if (kind == "tmd_sort_f3") {
      rf_wr32(at + 4, 0x00405060u | (u32)mode << 24);
      rf_wr32(at + 8, nv(0, (u32)v[0]));
      rf_wr16(at + 12, (u16)v[1]), rf_wr16(at + 14, (u16)v[2]);
      return 16;
    }
    // tmd_sort_ft4_lit
    rf_wr32(at + 20, nv(0, (u32)v[0]));
    rf_wr16(at + 24, (u16)v[1]), rf_wr16(at + 26, (u16)v[2]), rf_wr16(at + 28, (u16)v[3]);
    return 32;
  }
  // Runs the sorter over count records; returns v0.
  u32 run(const std::string &kind, u32 count, u32 shift = 2) {
    if (kind == "render_ft3") rf_args({PRIM, VERTS, PKT, count, shift, HDR, 0});
    else rf_args({PRIM, VERTS, NORMALS, PKT, count, shift, HDR, 0});
    return rf_call(kind.c_str());
  }
};

const char *const KINDS[] = {"tmd_sort_f3", "tmd_sort_ft4_lit", "render_ft3", "render_ft3_lit", "render_gt3_lit"};
u32 packet_size(const std::string &k) {
  return k == "tmd_sort_f3" ? 20 : k == "tmd_sort_ft4_lit" ? 40 : k == "render_gt3_lit" ? 40 : 32;
}
u32 tag_length(const std::string &k) {
  return k == "tmd_sort_f3" ? 4 : k == "tmd_sort_ft4_lit" ? 9 : k == "render_gt3_lit" ? 9 : 7;
}

TEST_F(Sort, CountZeroTouchesNothing) {
  for (const char *k : KINDS) {
    GteRegs before = zel_mach->gte;
    rf_trace_begin();
    EXPECT_EQ(run(k, 0), PKT) << k;
    rf_trace_end();
    for (const RfIo &a : rf_trace) EXPECT_FALSE(a.write) << k << " " << a;
    EXPECT_EQ(memcmp(&before, &zel_mach->gte, sizeof before), 0) << k << ": no GTE command";
  }
}

TEST_F(Sort, TwoAcceptedPrimitivesInOneEntryChainBackwards) {
  const int front[4] = {0, 1, 2, 3};
  for (const char *k : KINDS) {
    SetUp();
    SCOPED_TRACE(k);
    u32 size = record(k, front, 0x24);
    record(k, front, 0x24, PRIM + size);
    u32 psize = packet_size(k);
    EXPECT_EQ(run(k, 2), PKT + 2 * psize);
    // Depth 1000 everywhere: otz = 1000 * zsf >> 12, entry (otz >> 2).
    u32 otz = (u32)(strstr(k, "ft4") ? 1000 * 256 * 4 : 1000 * 341 * 3) >> 12;
    u32 e = OT + 4 * (otz >> 2);
    EXPECT_EQ(rf_rd32(e), (PKT + psize) & 0xFFFFFF) << "the second packet first";
    EXPECT_EQ(rf_rd32(PKT + psize), (tag_length(k) << 24) | (PKT & 0xFFFFFF));
    EXPECT_EQ(rf_rd32(PKT), (tag_length(k) << 24) | ((e + 4) & 0xFFFFFF)) << "the entry's old next";
    EXPECT_EQ(rf_rd32(PKT + 8), ((u32)(u16)-13 << 16) | (u16)-13) << "screen xy of vertex 0";
  }
}

TEST_F(Sort, RejectedPrimitivesLeaveTheirEarlyStoresOnly) {
  const int back[4] = {0, 2, 1, 3};
  struct Case {
    const char *kind;
    std::vector<u32> written;  // packet words written before the rejection
  } cases[] = {{"tmd_sort_f3", {}}, {"render_ft3", {12, 20, 28}}, {"render_ft3_lit", {12, 20, 28}},
               {"render_gt3_lit", {}}, {"tmd_sort_ft4_lit", {}}};
  // A front-facing face with a corner too near to project: rejected on the
  // projection's error flag alone, with the same early stores.
  const int near3[4] = {0, 1, 4, 3};
  for (const int *verts : {back, near3}) {
    for (const Case &c : cases) {
      SetUp();
      SCOPED_TRACE(testing::Message() << c.kind << (verts == back ? " back face" : " too near"));
      record(c.kind, verts, 0x24);
      EXPECT_EQ(run(c.kind, 1), PKT) << "the packet pointer stays";
      for (u32 off = 0; off < 40; off += 4) {
        bool w = std::find(c.written.begin(), c.written.end(), off) != c.written.end();
        if (w) EXPECT_NE(rf_rd32(PKT + off), 0xCCCCCCCCu) << off;
        else EXPECT_EQ(rf_rd32(PKT + off), 0xCCCCCCCCu) << off;
      }
      for (u32 i = 0; i < 1024; i++) ASSERT_EQ(rf_rd32(OT + 4 * i), (OT + 4 * i + 4) & 0xFFFFFF) << "no link, entry " << i;
    }
  }
  // The fourth vertex too near: the three screen words and the texture words
  // are in the packet, no link.
  SetUp();
  const int near4[4] = {0, 1, 2, 4};
  record("tmd_sort_ft4_lit", near4, 0x2C);
  EXPECT_EQ(run("tmd_sort_ft4_lit", 1), PKT);
  EXPECT_EQ(rf_rd32(PKT + 8), ((u32)(u16)-13 << 16) | (u16)-13);
  EXPECT_NE(rf_rd32(PKT + 24), 0xCCCCCCCCu);
  EXPECT_NE(rf_rd32(PKT + 36), 0xCCCCCCCCu);
  EXPECT_EQ(rf_rd32(PKT), 0xCCCCCCCCu) << "no tag";
  EXPECT_EQ(rf_rd32(PKT + 32), 0xCCCCCCCCu);
  // A front-facing flat triangle with a vertex too near: the projection's
  // overflow alone turns it away, before any store or link.
  SetUp();
  const int near_f3[4] = {0, 1, 4, 0};
  record("tmd_sort_f3", near_f3, 0x20);
  rf_trace_begin();
  EXPECT_EQ(run("tmd_sort_f3", 1), PKT);
  rf_trace_end();
  for (const RfIo &a : rf_trace) EXPECT_FALSE(a.write) << a;
}

// The normal clip's own figure: the smallest front face on screen
// ((0,0), (1,0), (0,1): MAC0 = 1) is drawn, a face along a line (MAC0 = 0)
// is not.
TEST_F(Sort, NormalClipKeepsMac0OfOneAndDropsZero) {
  const int tiny[4] = {5, 6, 7, 9}, flat[4] = {5, 6, 8, 9};
  for (const char *k : KINDS) {
    for (const int *v : {tiny, flat}) {
      SetUp();
      SCOPED_TRACE(testing::Message() << k << (v == tiny ? " MAC0 1" : " MAC0 0"));
      put_vertex(VERTS, 5, 0, 0, 0);  // screen (0, 0)
      put_vertex(VERTS, 6, 4, 0, 0);  // (1, 0)
      put_vertex(VERTS, 7, 0, 4, 0);  // (0, 1)
      put_vertex(VERTS, 8, 8, 0, 0);  // (2, 0)
      put_vertex(VERTS, 9, 4, 4, 0);  // (1, 1)
      record(k, v, 0x24);
      EXPECT_EQ(run(k, 1), v == tiny ? PKT + packet_size(k) : PKT);
      EXPECT_EQ(rf_rd32(PKT + 8), v == tiny ? 0u : 0xCCCCCCCCu) << "screen xy of vertex 0";
    }
  }
}

// The entry from the header's offset word and the depth shift: depth 249
// (250 for quadrilaterals) less the offset, shifted, 16 bits kept.
TEST_F(Sort, OffsetAndShiftPickTheEntry) {
  const int front[4] = {0, 1, 2, 3};
  struct Case {
    u32 offset, shift, entry;
  } cases[] = {{0, 2, 62}, {8, 2, 60}, {0, 3, 31}, {256, 2, 0xFFFE}, {0, 34, 62}};
  for (const char *k : KINDS) {
    for (const Case &c : cases) {
      SetUp();
      SCOPED_TRACE(testing::Message() << k << " offset " << c.offset << " shift " << c.shift);
      rf_wr32(HDR + 8, c.offset);
      rf_wr32(HDR + 12, 0x00FFFFFF);  // the word after the offset
      rf_wr32(OT + 4 * 0xFFFE, 0x00ABCDEF);
      record(k, front, 0x24);
      EXPECT_EQ(run(k, 1, c.shift), PKT + packet_size(k));
      const u32 e = OT + 4 * c.entry;
      EXPECT_EQ(rf_rd32(e), PKT & 0xFFFFFF);
      EXPECT_EQ(rf_rd32(PKT) & 0xFFFFFF, c.entry == 0xFFFE ? 0x00ABCDEFu : (e + 4) & 0xFFFFFF) << "the entry's old next";
    }
  }
}

TEST_F(Sort, ColourRulesCarryTheSemiTransparencyBit) {
  const int front[4] = {0, 1, 2, 3};
  struct Case {
    const char *kind;
    u8 mode;
    u32 semi;
    u8 want_code;
  } cases[] = {
      {"render_ft3", 0x25, 0, 0x24},      // rule C drops bit 0
      {"render_ft3", 0x25, 1, 0x26},
      {"render_ft3_lit", 0x25, 0, 0x25},  // rule B keeps it
      {"render_ft3_lit", 0x24, 1, 0x26},
      {"tmd_sort_ft4_lit", 0x2D, 1, 0x2F},
      {"render_gt3_lit", 0x34, 1, 0x36},
      {"tmd_sort_f3", 0x20, 1, 0x22},     // rule A ORs s << 25 into the colour word
  };
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE(testing::Message() << c.kind << " mode " << (int)c.mode << " semi " << c.semi);
    rf_wr32(0x8005AAE8, c.semi);
    record(c.kind, front, c.mode);
    run(c.kind, 1);
    EXPECT_EQ(rf_rd8(PKT + 7), c.want_code);
  }
  // Rule C keeps the record's 24 colour bits whole, the odd ones included.
  for (u32 semi : {0u, 1u}) {
    SetUp();
    rf_wr32(0x8005AAE8, semi);
    record("render_ft3", front, 0x25);
    rf_wr32(PRIM + 16, 0xFFFF5161u);
    run("render_ft3", 1);
    EXPECT_EQ(rf_rd32(PKT + 4), (semi ? 0x26000000u : 0x24000000u) | 0xFF5161u) << semi;
  }
}

// One front-facing triangle at depth 1000 (entry 62, whose old next is
// entry 63): every word of its packet, the entry, and nothing else written.
// Screen corners (-13, -13), (12, -13), (-13, 12); the lit colour takes
// green and blue through the light and colour matrices, red none.
TEST_F(Sort, EveryByteOfEachPacket) {
  const int front[4] = {0, 1, 2, 3};
  constexpr u32 C = 0xCCCCCCCCu, E = OT + 4 * 62;
  struct Case {
    const char *kind;
    std::vector<u32> words;
  } cases[] = {
      {"tmd_sort_f3", {0x041340FC, 0x24405000, 0xFFF3FFF3, 0xFFF3000C, 0x000CFFF3, C}},
      // The record's texture words whole, its colour with the mode as code.
      {"render_ft3",
       {0x071340FC, 0x24405060, 0xFFF3FFF3, 0x11110101, 0xFFF3000C, 0x22220202, 0x000CFFF3, 0x33330303, C}},
      // Lit from grey 128.
      {"render_ft3_lit",
       {0x071340FC, 0x24808000, 0xFFF3FFF3, 0x11110101, 0xFFF3000C, 0x22220202, 0x000CFFF3, 0x33330303, C}},
      {"render_gt3_lit",
       {0x091340FC, 0x24808000, 0xFFF3FFF3, 0x11110101, 0x24808000, 0xFFF3000C, 0x22220202, 0x24808000, 0x000CFFF3,
        0x33330303, C}},
      // The fourth corner (12, 12) projected on its own.
      {"tmd_sort_ft4_lit",
       {0x091340FC, 0x24808000, 0xFFF3FFF3, 0x11110101, 0xFFF3000C, 0x22220202, 0x000CFFF3, 0x33330303, 0x000C000C,
        0x44440404, C}},
  };
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE(c.kind);
    record(c.kind, front, 0x24);
    rf_trace_begin();
    EXPECT_EQ(run(c.kind, 1), PKT + packet_size(c.kind));
    rf_trace_end();
    expect_packets({{PKT, c.words}, {E, {PKT & 0xFFFFFF}}}, rf_trace, {}, c.kind);
  }
}

// Each lit colour from the normal its n/v word names: four normals of
// different strength (z 4096, 2048, 1024, 3072, so green and blue come out
// at 4/4, 2/4, 1/4 and 3/4), the one-normal kinds on normal 3 and the
// Gouraud triangle on normals 3, 1, 2.
TEST_F(Sort, EachColourFromTheNormalItsWordNames) {
  const int front[4] = {0, 1, 2, 3};
  const s16 z[4] = {4096, 2048, 1024, 3072};
  struct Case {
    const char *kind;
    std::vector<std::pair<u32, u32>> colours;  // packet offset, word
  } cases[] = {
      {"tmd_sort_f3", {{4, 0x24303C00}}},
      {"render_ft3_lit", {{4, 0x24606000}}},
      {"tmd_sort_ft4_lit", {{4, 0x24606000}}},
      {"render_gt3_lit", {{4, 0x24606000}, {16, 0x24404000}, {28, 0x24202000}}},
  };
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE(c.kind);
    for (int k = 0; k < 4; k++) put_vertex(NORMALS, k, 0, 0, z[k]);
    u32 size = record(c.kind, front, 0x24);
    const u32 nv_at = strcmp(c.kind, "tmd_sort_f3") == 0 ? 8 : strcmp(c.kind, "tmd_sort_ft4_lit") == 0 ? 20 : 16;
    if (strcmp(c.kind, "render_gt3_lit") == 0) {
      const u32 normal[3] = {3, 1, 2};
      for (u32 k = 0; k < 3; k++) rf_wr32(PRIM + 16 + 4 * k, nv(normal[k], (u32)front[k]));
    } else {
      rf_wr32(PRIM + nv_at, nv(3, 0));
    }
    ASSERT_GT(size, 0u);
    EXPECT_EQ(run(c.kind, 1), PKT + packet_size(c.kind));
    for (const auto &w : c.colours) EXPECT_EQ(rf_rd32(PKT + w.first), w.second) << "offset " << w.first;
  }
}

// PMD blocks: ready-made packets per buffer, vertices after them.
struct PmdKind {
  const char *name;
  u32 rec, vtx, pkt, len, nverts;
};
const PmdKind PMD_KINDS[] = {{"pmd_sort_g3", 80, 56, 28, 6, 3},
                             {"pmd_sort_ft3", 88, 64, 32, 7, 3},
                             {"pmd_sort_ft4", 112, 80, 40, 9, 4},
                             {"pmd_sort_gt3", 104, 80, 40, 9, 3},
                             {"pmd_sort_gt4", 136, 104, 52, 12, 4}};
constexpr u32 BLOCK = 0x80135000u;

class Pmd : public Sort {
 protected:
  // Block of n records whose vertices copy the listed indices of VERTS.
  void block(const PmdKind &k, u16 n, std::vector<std::vector<int>> prims) {
    rf_wr16(BLOCK, n);
    rf_wr16(BLOCK + 2, 0);
    for (u32 r = 0; r < prims.size(); r++) {
      u32 rec = BLOCK + 4 + k.rec * r;
      for (u32 i = 0; i < k.vtx; i += 4) rf_wr32(rec + i, 0xCCCCCCCC);
      for (u32 v = 0; v < k.nverts; v++) {
        rf_wr32(rec + k.vtx + 8 * v, rf_rd32(VERTS + 8 * (u32)prims[r][v]));
        rf_wr32(rec + k.vtx + 8 * v + 4, rf_rd32(VERTS + 8 * (u32)prims[r][v] + 4));
      }
    }
  }
  void run_pmd(const PmdKind &k, u32 buffer, u32 keep) {
    rf_args({BLOCK, OT, 14 - 2, buffer, keep});
    rf_call(k.name);
  }
};

TEST_F(Pmd, CountsBuffersAndChainOrder) {
  for (const PmdKind &k : PMD_KINDS) {
    SetUp();
    SCOPED_TRACE(k.name);
    block(k, 0, {{0, 1, 2, 3}, {0, 1, 2, 3}});  // N = 0 still sorts one
    run_pmd(k, 1, 0);
    u32 rec0 = BLOCK + 4;
    EXPECT_EQ(rf_rd32(rec0 + 8), 0xCCCCCCCCu) << "buffer 0 untouched";
    EXPECT_EQ(rf_rd32(rec0 + k.pkt + 8), ((u32)(u16)-13 << 16) | (u16)-13) << "buffer 1 written";
    EXPECT_EQ(rf_rd32(BLOCK + 4 + k.rec + k.pkt + 8), 0xCCCCCCCCu) << "one primitive only";
    SetUp();
    block(k, 2, {{0, 1, 2, 3}, {0, 1, 2, 3}});
    run_pmd(k, 0, 0);
    u32 otz = (u32)(k.nverts == 4 ? 1000 * 256 * 4 : 1000 * 341 * 3) >> 12;
    u32 e = OT + 4 * (otz >> 2);
    u32 second = BLOCK + 4 + k.rec;
    EXPECT_EQ(rf_rd32(e), second & 0xFFFFFF) << "the later one first";
    EXPECT_EQ(rf_rd32(second), (k.len << 24) | (rec0 & 0xFFFFFF));
    EXPECT_EQ(rf_rd32(rec0) >> 24, k.len);
  }
}

// One face into buffer 0: its tag and screen words written over the ready
// packet, everything else as it was (buffer 1 and the vertices included),
// the entry at depth 1000 pointing to it.
TEST_F(Pmd, EveryByteOfThePacket) {
  constexpr u32 C = 0xCCCCCCCCu, E = OT + 4 * 62, REC = BLOCK + 4;
  const std::vector<u32> want[] = {
      {0x061340FC, C, 0xFFF3FFF3, C, 0xFFF3000C, C, 0x000CFFF3},
      {0x071340FC, C, 0xFFF3FFF3, C, 0xFFF3000C, C, 0x000CFFF3, C},
      {0x091340FC, C, 0xFFF3FFF3, C, 0xFFF3000C, C, 0x000CFFF3, C, 0x000C000C, C},
      {0x091340FC, C, 0xFFF3FFF3, C, C, 0xFFF3000C, C, C, 0x000CFFF3, C},
      {0x0C1340FC, C, 0xFFF3FFF3, C, C, 0xFFF3000C, C, C, 0x000CFFF3, C, C, 0x000C000C, C},
  };
  for (u32 i = 0; i < 5; i++) {
    const PmdKind &k = PMD_KINDS[i];
    SetUp();
    SCOPED_TRACE(k.name);
    block(k, 1, {{0, 1, 2, 3}});
    rf_trace_begin();
    run_pmd(k, 0, 0);
    rf_trace_end();
    std::vector<u32> rec = want[i];
    rec.resize(k.vtx / 4, C);  // buffer 1 untouched
    expect_packets({{REC, rec}, {E, {REC & 0xFFFFFF}}}, rf_trace, {}, k.name);
  }
}

// Two records with different vertices, into each buffer: every word of both
// records (both packets and the vertices) and the ordering-table entry, and
// no write elsewhere. A record stride off by a word moves the second packet
// or projects the wrong vertices into it. A third front face follows the
// block, so a loop that runs one record too far links it.
TEST_F(Pmd, EachRecordOfABlockWhole) {
  constexpr u32 C = 0xCCCCCCCCu, E = OT + 4 * 62;
  struct Kind {
    PmdKind k;
    std::vector<u32> sxy;  // screen-coordinate words' offsets in a packet
  } kinds[] = {
      {PMD_KINDS[0], {8, 16, 24}},
      {PMD_KINDS[1], {8, 16, 24}},
      {PMD_KINDS[2], {8, 16, 24, 32}},
      {PMD_KINDS[3], {8, 20, 32}},
      {PMD_KINDS[4], {8, 20, 32, 44}},
  };
  // Corners of the square at depth 1000: x and y of -50 project to -13, of 50 to 12.
  auto screen = [](int v) {
    u32 x = (u16)(v & 1 ? 12 : -13), y = (u16)(v & 2 ? 12 : -13);
    return y << 16 | x;
  };
  const std::vector<std::vector<int>> prims = {{0, 1, 2, 3}, {1, 3, 0, 2}, {0, 1, 2, 3}};  // all front-facing
  for (const Kind &kk : kinds) {
    const PmdKind &k = kk.k;
    for (u32 buf = 0; buf < 2; buf++) {
      SetUp();
      SCOPED_TRACE(testing::Message() << k.name << " buffer " << buf);
      block(k, 2, prims);
      rf_trace_begin();
      run_pmd(k, buf, 0);
      rf_trace_end();
      std::vector<PacketWords> want;
      u32 link = (E + 4) & 0xFFFFFF;  // the entry's old next
      for (u32 r = 0; r < 2; r++) {
        const u32 rec = BLOCK + 4 + k.rec * r, pk = rec + buf * k.pkt;
        std::vector<u32> w(k.rec / 4, C);
        for (u32 v = 0; v < k.nverts; v++) {  // vertices stay
          w[(k.vtx + 8 * v) / 4] = rf_rd32(VERTS + 8 * (u32)prims[r][v]);
          w[(k.vtx + 8 * v) / 4 + 1] = rf_rd32(VERTS + 8 * (u32)prims[r][v] + 4);
        }
        w[(pk - rec) / 4] = k.len << 24 | link;
        for (u32 v = 0; v < k.nverts; v++) w[(pk - rec + kk.sxy[v]) / 4] = screen(prims[r][v]);
        want.push_back({rec, w});
        link = pk & 0xFFFFFF;
      }
      const u32 after = BLOCK + 4 + k.rec * 2;
      std::vector<u32> untouched(k.rec / 4, C);
      for (u32 v = 0; v < k.nverts; v++) {
        untouched[(k.vtx + 8 * v) / 4] = rf_rd32(VERTS + 8 * (u32)prims[2][v]);
        untouched[(k.vtx + 8 * v) / 4 + 1] = rf_rd32(VERTS + 8 * (u32)prims[2][v] + 4);
      }
      EXPECT_EQ(rf_rd32(BLOCK), 2u) << "the count stays";
      for (u32 i = 0; i < k.rec / 4; i++) EXPECT_EQ(rf_rd32(after + 4 * i), untouched[i]) << "record after the block, word " << i;
      want.push_back({E, {link}});
      expect_packets(want, rf_trace, {}, k.name);
    }
  }
}

TEST_F(Pmd, BackFacesDegenerateFacesAndOverflow) {
  struct Case {
    int kind;
    std::vector<int> verts;
    u32 keep;
    bool linked;
  } cases[] = {
      {0, {0, 1, 1}, 1, true},    // G3 with back faces kept: no normal clip
      {1, {0, 1, 1}, 1, false},   // FT3: MAC0 = 0 dropped
      {2, {0, 1, 1, 3}, 1, false},
      {0, {0, 2, 1}, 1, true},    // back face kept
      {1, {0, 2, 1}, 1, true},
      {1, {0, 2, 1}, 0, false},
      {0, {0, 1, 2}, 0, true},
      {0, {0, 1, 4}, 0, false},   // too near: divide overflow
      {2, {4, 1, 2, 3}, 0, false},
      // The gouraud-textured kinds take the same tests.
      {3, {0, 1, 2}, 0, true},
      {3, {0, 1, 1}, 1, false},
      {3, {0, 2, 1}, 1, true},
      {3, {0, 2, 1}, 0, false},
      {3, {0, 1, 4}, 1, false},
      {4, {0, 1, 2, 3}, 0, true},
      {4, {0, 1, 1, 3}, 1, false},
      {4, {0, 2, 1, 3}, 1, true},
      {4, {0, 2, 1, 3}, 0, false},
      {4, {4, 1, 2, 3}, 1, false},
      // The quadrilateral's back face under each flag, and a flag other
      // than 1: any non-zero word keeps back faces.
      {2, {0, 2, 1, 3}, 1, true},
      {2, {0, 2, 1, 3}, 0, false},
      {2, {0, 2, 1, 3}, 2, true},
      {0, {0, 2, 1}, 0x100, true},
      {1, {0, 2, 1}, 0x80000000u, true},
      {1, {0, 1, 1}, 2, false},
  };
  for (const Case &c : cases) {
    SetUp();
    const PmdKind &k = PMD_KINDS[c.kind];
    SCOPED_TRACE(testing::Message() << k.name << " keep " << c.keep << " verts " << c.verts[0] << c.verts[1] << c.verts[2]);
    std::vector<int> v = c.verts;
    if (v.size() < 4) v.push_back(3);
    block(k, 1, {v});
    run_pmd(k, 0, c.keep);
    EXPECT_EQ(rf_rd32(BLOCK + 4 + 8) != 0xCCCCCCCCu, c.linked) << "screen words";
    EXPECT_EQ(rf_rd32(BLOCK + 4) >> 24 == k.len, c.linked) << "tag";
  }
}

// What a block leaves in the GTE: a kept face then a dropped back face. The
// last depth is the kept face's, the colour register is nobody's, and the
// vertex registers hold what was loaded last: for triangles the 24 bytes one
// record past the block, for quadrilaterals the dropped face's first three.
TEST_F(Pmd, GteLeftAsTheLastFaceLeavesIt) {
  for (const PmdKind &k : PMD_KINDS) {
    SetUp();
    SCOPED_TRACE(k.name);
    block(k, 2, {{0, 1, 2, 3}, {0, 2, 1, 3}});
    const u32 past = BLOCK + 4 + 2 * k.rec + k.vtx;
    for (u32 i = 0; i < 3; i++) {
      rf_wr32(past + 8 * i, 0x00070005u + 0x00110013u * i);
      rf_wr32(past + 8 * i + 4, 0xBEEF0000u | (0x0123u + 0x0F00u * i));
    }
    gte_write_data(6, 0x2A3B4C5Du);
    run_pmd(k, 0, 0);
    EXPECT_EQ(gte_read_data(6), 0x2A3B4C5Du) << "RGBC";
    EXPECT_EQ(gte_read_data(7), (u32)(k.nverts == 4 ? 1000 * 256 * 4 : 1000 * 341 * 3) >> 12) << "OTZ";
    const u32 src[3] = {k.nverts == 4 ? VERTS : past, k.nverts == 4 ? VERTS + 16 : past + 8,
                        k.nverts == 4 ? VERTS + 8 : past + 16};
    for (u32 i = 0; i < 3; i++) {
      EXPECT_EQ(gte_read_data(2 * i), rf_rd32(src[i])) << "VXY" << i;
      EXPECT_EQ(gte_read_data(2 * i + 1), (u32)(s32)(s16)rf_rd16(src[i] + 4)) << "VZ" << i;
    }
    EXPECT_EQ(rf_rd32(BLOCK + 4 + k.rec) >> 24, 0xCCu) << "the back face not linked";
  }
}

}  // namespace
