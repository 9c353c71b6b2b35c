// The menu's decorations and effects: prompt and rider-screen pieces, the
// title sprite and the icon as whole quads, the palette cycle's transfers,
// the screen shake, and flying quads out and back.
#include "main_sel_fixture.h"

namespace {

using namespace mseltest;

// Words where the routines leave the address of their last packet. The icon shares the first with
// the prompt pieces, and the title sprite shares the second with the rider pieces.
constexpr u32 PIECE_PRIM = 0x8007B230, RIDER_PRIM = 0x8007B30C;

class MselDeco : public MselFixture {};

TEST_F(MselDeco, PromptPiecesMarkTheChosenAnswer) {
  // Answer 1, a value matching neither piece, and answer 0 with a filled upper half that must be
  // ignored.
  for (u32 marked : {1u, 5u, 0xFFFF0000u}) {
    SetUp();
    rf_args({OT, PK, marked});
    rf_trace_begin();
    EXPECT_EQ(rf_call("main_sel_menu_pieces"), PK + 120);
    rf_trace_end();
    // The chosen piece is drawn darker, at 76 instead of 127. Piece 0 belongs to answer 0 and
    // piece 1 to answer 1; for 5 both stay at 127.
    const u8 g1 = marked == 1 ? 76 : 127, g0 = (marked & 0xFFFF) == 0 ? 76 : 127;
    const u16 tp = (u16)tpage_of(0, 384, 0);
    expect_quad(PK, {0x09000000u, g0, g0, g0, 0x2C, (u16)clut_of(992, 464), tp, uv_rect(200, 192, 55, 63),
                     xy_rect(-28, -40, 56, 64)}, "piece 0");
    expect_quad(PK + 40, {0x09000000u, g1, g1, g1, 0x2C, (u16)clut_of(1008, 464), tp, uv_rect(136, 208, 31, 31),
                          xy_rect(-32, -8, 32, 32)}, "piece 1");
    expect_quad(PK + 80, {0x09000000u | ((PK + 40) & 0xFFFFFF), 127, 127, 127, 0x2C, (u16)clut_of(1008, 464), tp,
                          uv_rect(168, 208, 31, 31), xy_rect(0, -8, 32, 32)}, "piece 2");
    // Piece 0 goes into table entry 8 by itself. Pieces 1 and 2 share entry 4, so the entry points
    // to piece 2, whose tag leads on to piece 1.
    EXPECT_EQ(rf_rd32(entry(8)), PK & 0xFFFFFF);
    EXPECT_EQ(rf_rd32(entry(4)), (PK + 80) & 0xFFFFFF);
    EXPECT_EQ(rf_rd32(PIECE_PRIM), PK + 80);
    EXPECT_EQ(diff(written(), join(quads(PK, 3), span({{entry(8), 4}, {entry(4), 4}, {PIECE_PRIM, 4}}))), "");
    EXPECT_EQ(rf_calls[0].sp, RF_SP - 136);
    TearDown();
  }
}

TEST_F(MselDeco, RiderPiecesBySide) {
  // A side of 0x10000 has a zero low half and must match side 0. Side 3 moves piece 0 to the top
  // and piece 1 down to y -40, and takes piece 2 from row 224 of the texture.
  struct Case {
    u32 side;
    std::array<s16, 6> xy;  // x, y of pieces 0, 1, 2
    u32 v2;
  } cases[] = {{0, {-24, 8, 0, -104, 48, -104}, 208}, {0x10000, {-24, 8, 0, -104, 48, -104}, 208},
               {3, {0, -104, -24, -40, 48, -104}, 224}};
  for (const Case &k : cases) {
    SetUp();
    rf_args({OT, PK, k.side});
    EXPECT_EQ(rf_call("main_sel_rider_pieces"), PK + 120);
    const u16 tp = (u16)tpage_of(0, 320, 0), c0 = (u16)clut_of(944, 463);
    expect_quad(PK, {0x09000000u, 127, 127, 127, 0x2C, c0, tp, uv_rect(0, 144, 48, 16),
                     xy_rect(k.xy[0], k.xy[1], 48, 16)}, "piece 0");
    expect_quad(PK + 40, {0x09000000u | (PK & 0xFFFFFF), 127, 127, 127, 0x2C, c0, tp, uv_rect(48, 144, 48, 16),
                          xy_rect(k.xy[2], k.xy[3], 48, 16)}, "piece 1");
    expect_quad(PK + 80, {0x09000000u | ((PK + 40) & 0xFFFFFF), 127, 127, 127, 0x2C, (u16)clut_of(784, 464), tp,
                          uv_rect(64, k.v2, 16, 16), xy_rect(k.xy[4], k.xy[5], 16, 16)}, "piece 2");
    EXPECT_EQ(rf_rd32(entry(4)), (PK + 80) & 0xFFFFFF);
    EXPECT_EQ(rf_rd32(RIDER_PRIM), PK + 80);
    TearDown();
  }
}

TEST_F(MselDeco, TitleSpriteAndIcon) {
  rf_args({OT, PK});
  EXPECT_EQ(rf_call("main_sel_title_sprite"), PK + 40);
  const u16 tp = (u16)tpage_of(0, 576, 256);
  expect_quad(PK, {0x09000000u, 127, 127, 127, 0x2C, (u16)clut_of(1008, 463), tp, uv_rect(80, 24, 80, 24),
                   xy_rect(-80, -104, 80, 24)}, "title");
  EXPECT_EQ(rf_rd32(entry(32736)), PK & 0xFFFFFF);
  EXPECT_EQ(rf_rd32(RIDER_PRIM), PK);
  // The table is not reset between the two passes, and both build the icon at PK + 40.
  for (u32 lit : {1u, 0x10000u}) {
    rf_args({OT, PK + 40, 300, 20, lit});
    EXPECT_EQ(rf_call("main_sel_icon"), PK + 80);
    // The low half decides: 1 takes the picture at row 0, while 0x10000 counts as unlit and takes
    // row 16.
    const u8 v = lit == 1 ? 0 : 16;
    // On the second pass the table entry still holds the icon of the first pass. That packet had
    // the same address, so the new tag links to itself; this comes from the test's reuse of the
    // packet.
    const u32 tag = lit == 1 ? 0x09000000u : 0x09000000u | ((PK + 40) & 0xFFFFFF);
    // Screen coordinates become centred ones: 300 - 160 = 140 and 20 - 128 = -108.
    expect_quad(PK + 40, {tag, 127, 127, 127, 0x2C,
                          (u16)clut_of(976, 455), tp, uv_rect(240, v, 15, 15), xy_rect(140, -108, 16, 16)}, "icon");
    EXPECT_EQ(rf_rd32(entry(40)), (PK + 40) & 0xFFFFFF);
    EXPECT_EQ(rf_rd32(PIECE_PRIM), PK + 40);
  }
}

TEST_F(MselDeco, PaletteCycleTransfers) {
  constexpr u32 STORE = 0x80029BE0, MOVE = 0x80029C44, LOAD = 0x80029B7C, SYNC = 0x800298B8;
  std::vector<std::array<s16, 4>> rects;
  // The rectangle is copied at the time of the call, because the routine reuses one stack slot for
  // all three transfers.
  auto grab = [&](RfMock &) {
    std::array<s16, 4> r;
    for (u32 i = 0; i < 4; i++) r[i] = (s16)rf_rd16(zel_mach->cpu.r[4] + 2 * i);
    rects.push_back(r);
  };
  for (u32 a : {STORE, MOVE, LOAD}) rf_mock(a, {}, grab);
  rf_mock(SYNC);
  rf_call("main_sel_cycle_palette");
  // The order matters: the last colour is saved before the move overwrites it, and put back at the
  // front after the move has read that place.
  EXPECT_EQ(order(), (std::vector<u32>{STORE, MOVE, LOAD, SYNC}));
  // Together these turn twelve colours by one place: 988 is saved, 977 to 987 move up to 978 to
  // 988, and the saved colour goes to 977.
  const std::array<s16, 4> want[3] = {{988, 455, 1, 1}, {977, 455, 11, 1}, {977, 455, 1, 1}};
  for (u32 i = 0; i < 3; i++) {
    EXPECT_EQ(rects[i], want[i]) << i;
    EXPECT_EQ(rf_calls[i].a[0], RF_SP - 40 + 16);
  }
  EXPECT_EQ(rf_calls[0].a[1], 0x8007B238u);
  EXPECT_EQ(rf_calls[1].a[1], 978u);
  EXPECT_EQ(rf_calls[1].a[2], 455u);
  EXPECT_EQ(rf_calls[2].a[1], 0x8007B238u);
  EXPECT_EQ(rf_calls[3].a[0], 0u);
}

TEST_F(MselDeco, ShakeRunsThroughFifteenSteps) {
  // Offsets of alternating sign, each with its index as its size, so the resulting y names the
  // table entry used.
  for (u32 i = 0; i < 15; i++) rf_wr16(0x8007A27C + 2 * i, (u16)(s16)(i % 2 ? -(s32)i : (s32)i));
  // Starting at 13 reaches the end and the wrap in four calls. A call uses the entry of the old
  // step and then adds one: 13 gives 16 - 13 and step 14. From 15 it starts over with entry 0, and
  // 1 is returned just when the step reaches 15.
  rf_wr16(0x8007AFF0, 13);
  struct Step {
    u16 step;
    s16 y;
    u32 v0;
  } steps[] = {{14, 16 - 13, 0}, {15, 16 + 14, 1}, {1, 16 + 0, 0}, {2, 16 - 1, 0}};
  for (const Step &s : steps) {
    EXPECT_EQ(rf_call("main_sel_shake_screen"), s.v0) << s.step;
    EXPECT_EQ(rf_rd16(0x8007AFF0), s.step);
    EXPECT_EQ((s16)rf_rd16(0x80058F4A), s.y) << s.step;
  }
}

// ---- Flying quads ----

class MselFly : public MselFixture {
 protected:
  static constexpr u32 RECT = 0x80150000u, Q = 0x80150100u, ROT = 0x8002077C, APPLY = 0x8001FFEC;
  std::vector<s16> rot_z;
  void SetUp() override {
    MselFixture::SetUp();
    // Keeps the z angle of each call, the halfword at offset 4 of the rotation vector.
    rf_mock(ROT, {}, [this](RfMock &) { rot_z.push_back((s16)rf_rd16(zel_mach->cpu.r[4] + 4)); });
    // The identity: each corner comes back as handed over.
    rf_mock(APPLY, {}, [](RfMock &) {
      for (u32 i = 0; i < 4; i++) rf_wr16(zel_mach->cpu.r[6] + 2 * i, rf_rd16(zel_mach->cpu.r[5] + 2 * i));
    });
    // A counter of 10 means the slot's flight is over, so the next call begins a new one and reads
    // the rectangle.
    for (u32 d = 0; d < 6; d++) rf_wr16(0x8007B268 + 2 * d, 10);
    const s16 r[4] = {-60, -40, 40, 20};
    for (u32 i = 0; i < 4; i++) rf_wr16(RECT + 2 * i, (u16)r[i]);
  }
  u32 fly(u32 back, u32 slot) {
    rf_args({OT, RECT, back, slot, Q});
    return rf_call("main_sel_fly_quad");
  }
  // The quad's corners: centre (cx, cy), half sides (hx, hy).
  void expect_corners(s32 cx, s32 cy, s32 hx, s32 hy, int k) {
    // Corners in packet order: top left, top right, bottom left, bottom right, each stored 8 bytes
    // after the one before.
    const s32 x[4] = {cx - hx, cx + hx, cx - hx, cx + hx}, y[4] = {cy - hy, cy - hy, cy + hy, cy + hy};
    const u32 at[4] = {8, 16, 24, 32};
    for (u32 i = 0; i < 4; i++) {
      EXPECT_EQ((s16)rf_rd16(Q + at[i]), x[i]) << "frame " << k << " corner " << i;
      EXPECT_EQ((s16)rf_rd16(Q + at[i] + 2), y[i]) << "frame " << k << " corner " << i;
    }
  }
};

TEST_F(MselFly, OutThenBackWithItsSound) {
  // Source (-60, -40) 40 x 20: x 100, y 88, steps 4 and 2 a frame.
  for (int k = 0; k < 10; k++) {
    // The tenth frame returns 1. The centre has then made nine steps, while the size has grown ten
    // times by 14.
    EXPECT_EQ(fly(0, 2), k == 9 ? 1u : 0u) << k;
    expect_corners(-40 + 4 * k, -30 + 2 * k, 20 + 14 * (k + 1), 10 + 14 * (k + 1), k);
  }
  EXPECT_EQ(rf_rd16(0x8007B268 + 4), 10u);
  // The slot fields lie in separate arrays of six halfwords, hence 12 bytes a field and 4 bytes to
  // slot 2. The steps aim the rectangle's centre at (160, 120): (160 - 120) / 10 = 4 and (120 -
  // 98) / 10 = 2.
  const s16 st[8] = {100, 88, 4, 2, 40, 20, 140, 0};
  for (u32 f = 0; f < 7; f++) EXPECT_EQ((s16)rf_rd16(0x8007B274 + 12 * f + 4), st[f]) << "field " << f;
  EXPECT_EQ(rf_rd32(Q + 4) & 0xFFFFFF, 0x7F7F7Fu);
  EXPECT_EQ(rf_rd32(entry(4)), Q & 0xFFFFFF);
  ASSERT_EQ(rot_z.size(), 10u);
  EXPECT_EQ(rot_z[0], 410);
  // Ten turns of 410 make 4100, slightly more than a full circle of 4096.
  EXPECT_EQ(rot_z[9], 4100);
  EXPECT_TRUE(sounds().empty());
  // Rotation vectors follow the slot fields in memory and take 8 bytes each, so slot 2 is at 16.
  EXPECT_EQ(rf_mock_at(ROT).calls[0].a[0], 0x8007B2C8u + 16);
  EXPECT_EQ(rf_mock_at(ROT).calls[0].a[1], RF_SP - 136 + 16);
  // The fourth corner is read from sp + 80 and written to the fourth 8-byte place from sp + 48.
  const RfCall &c = rf_mock_at(APPLY).calls[3];
  EXPECT_EQ(c.a[0], RF_SP - 136 + 16);
  EXPECT_EQ(c.a[1], RF_SP - 136 + 80);
  EXPECT_EQ(c.a[2], RF_SP - 136 + 48 + 24);

  // Back at once: 140 larger at the centre, shrinking and turning back.
  rot_z.clear();
  // The first frame back is centred at (0, -10), ten steps out. The last ends at the original size
  // but one step short of the source centre.
  for (int k = 0; k < 10; k++) {
    EXPECT_EQ(fly(1, 2), k == 9 ? 1u : 0u) << k;
    expect_corners(-40 + 4 * (10 - k), -30 + 2 * (10 - k), 20 + 140 - 14 * (k + 1), 10 + 140 - 14 * (k + 1), k);
  }
  EXPECT_EQ(rot_z[0], -410);
  EXPECT_EQ(sounds(), (std::vector<u32>{7}));
}

// A flight's start from its rectangle: the steps toward the centre truncate
// toward zero, on both sides of it.
TEST_F(MselFly, FlightStartsFromItsRectangle) {
  struct Case {
    s16 r[4];
    u32 back;
    s16 x, y, dx, dy, size;  // the slot's fields after the first frame
    s32 cx, cy;              // the first frame's centre
  } cases[] = {
      {{55, 40, 61, 60}, 0, 215, 168, -8, -7, 14, 85, 70},
      {{55, 40, 61, 60}, 1, 215, 168, -8, -7, 126, 5, 0},
      {{-160, -128, 320, 256}, 0, 0, 0, 0, 0, 14, 0, 0},
      // Distances of 9, 10 and -10: steps of 0, 1 and -1.
      {{-19, -28, 20, 20}, 0, 141, 100, 0, 1, 14, -9, -18},
      {{0, -8, 20, 20}, 0, 160, 120, -1, -1, 14, 10, 2},
  };
  for (const Case &k : cases) {
    SetUp();
    for (u32 i = 0; i < 4; i++) rf_wr16(RECT + 2 * i, (u16)k.r[i]);
    EXPECT_EQ(fly(k.back, 1), 0u);
    // Fields 0 and 1 are the rectangle's corner moved by (160, 128). In the first row 215 + 30 =
    // 245 is 85 past the centre, so the step is -8. Flying back, the size starts at 140 - 14 =
    // 126.
    const s16 want[7] = {k.x, k.y, k.dx, k.dy, k.r[2], k.r[3], k.size};
    for (u32 f = 0; f < 7; f++)
      EXPECT_EQ((s16)rf_rd16(0x8007B274 + 12 * f + 2), want[f]) << k.r[0] << "," << k.r[2] << " field " << f;
    EXPECT_EQ(rf_rd16(0x8007B268 + 2), 1u);
    expect_corners(k.cx, k.cy, k.r[2] / 2 + k.size, k.r[3] / 2 + k.size, 0);
    TearDown();
  }
}

TEST_F(MselFly, SlotsFlyIndependentlyAndOnlyLowSlotsSound) {
  fly(1, 4);
  const s16 r[4] = {100, 50, 20, 20};
  // Changes the shared rectangle after slot 4 has started, so slot 5 takes off from a different
  // place.
  for (u32 i = 0; i < 4; i++) rf_wr16(RECT + 2 * i, (u16)r[i]);
  fly(0, 5);
  // Slot 4 keeps its first rectangle although the rectangle changed.
  for (int k = 1; k < 10; k++) {
    EXPECT_EQ(fly(1, 4), k == 9 ? 1u : 0u);
    EXPECT_EQ(fly(0, 5), k == 9 ? 1u : 0u);
  }
  // Slot 4 still has x = -60 + 160 = 100, while slot 5 has 100 + 160 = 260.
  EXPECT_EQ(rf_rd16(0x8007B274 + 8), 100u);
  EXPECT_EQ(rf_rd16(0x8007B274 + 10), 260u);
  EXPECT_TRUE(sounds().empty());
  // Direction 2 flies back but makes no sound.
  for (int k = 0; k < 10; k++) fly(2, 0);
  EXPECT_TRUE(sounds().empty());
  // Slot 3 sounds in direction 1, whereas slot 4 flew the same way in silence above.
  for (int k = 0; k < 10; k++) fly(1, 3);
  EXPECT_EQ(sounds(), (std::vector<u32>{7}));
}

}  // namespace
