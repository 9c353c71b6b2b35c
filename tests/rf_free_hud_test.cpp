// FREE's timed HUD items, voice cue and HUD wrappers, run as registered: the
// calls each makes (every argument, stack ones included), the packet words it
// builds, and every guest byte it writes outside its own frame.
#include "race_diff.h"

namespace {

using racetest::expect_calls;
using racetest::expect_writes;
using racetest::Put;
using racetest::Want;

// Guest addresses 64 KB apart, so the areas a case fills cannot run into one another. E is the
// word a packet is linked into, PK is where packets are built, TIMER holds the item's frame
// counter, and OTH is a record whose word at +4 points to the table of link words.
constexpr u32 E = 0x80100000u, PK = 0x80110000u, TIMER = 0x80120000u, OTH = 0x80130000u;
// The word from which the wrappers and panels take the next free packet address, and to which they
// store the address after what was built.
constexpr u32 PACKET_PTR = 0x80058E0Cu;

// Walks a list of tables that ends with a null pointer, each table ending with an entry whose fn
// is null. ADD_FAILURE marks the test failed but does not leave the function, so a null return
// follows it.
const GameEntry *entry_at(u32 addr) {
  for (int t = 0; game_tables[t]; t++)
    for (const GameEntry *e = game_tables[t]; e->fn; e++)
      if (e->addr == addr) return e;
  ADD_FAILURE() << "nothing registered at " << std::hex << addr;
  return nullptr;
}

// The arguments are placed before the trace begins, so storing the stack ones is not counted among
// the routine's own accesses. The result is what the routine leaves in v0.
u32 run_at(u32 addr, std::initializer_list<u32> args) {
  rf_args(args);
  rf_trace_begin();
  const u32 v0 = rf_call(entry_at(addr));
  rf_trace_end();
  return v0;
}

// A packet builder that answers a1 + size.
RfMock &builder(u32 addr, u32 size) {
  // r5 is a1, the packet address in the builders mocked here, and r2 is v0. No packet is written;
  // only the address moves on by size, so the next call's packet argument shows whether the caller
  // chained the returned address.
  return rf_mock(addr, {}, [size](RfMock &) { zel_mach->cpu.r[2] = zel_mach->cpu.r[5] + size; });
}

// Lays out one 10-byte sprite record: u and v as bytes, then width, height, clut and tpage as
// halfwords. Arrays of records therefore step by 10.
void rec(u32 at, u8 u, u8 v, s16 w, s16 h, u16 clut, u16 tpage) {
  rf_wr8(at, u);
  rf_wr8(at + 1, v);
  rf_wr16(at + 2, (u16)w);
  rf_wr16(at + 4, (u16)h);
  rf_wr16(at + 6, clut);
  rf_wr16(at + 8, tpage);
}

using FreeHud = RfFixture;

// ---- Voice cue -------------------------------------------------------------------

TEST_F(FreeHud, SayFoldsTheSmallCharactersCuesIntoTwo) {
  // Characters 5 and 6 are the ones folded: in these rows odd cues (29, 31, 33) become 26 and even
  // ones (10, 28, 34) become 27. Characters 0, 4 and 7 keep the cue as passed, and cue -1 queues
  // nothing for either group.
  struct Case {
    s32 cue;
    u32 ch;
    s32 said;  // -1: nothing queued
  } cases[] = {{-1, 0, -1}, {-1, 5, -1}, {29, 5, 26}, {33, 5, 26}, {28, 5, 27}, {34, 6, 27},
               {10, 5, 27}, {31, 6, 26}, {10, 4, 10},  {31, 4, 31}, {0, 7, 0}};
  for (const Case &c : cases) {
    // gtest runs SetUp once per test, so each row calls it again to start from the fixture's state
    // instead of from what the previous row left. Mocks and memory are then prepared anew.
    SetUp();
    RfMock &q = rf_mock(0x80016AB0);
    run_at(0x8006AE40, {(u32)c.cue, c.ch});
    if (c.said < 0) {
      EXPECT_TRUE(q.calls.empty()) << c.cue;
    } else {
      expect_calls({{0x80016AB0, {0x10000, (u32)c.said}}});
      // The stack pointer seen by the callee shows that the routine's frame is 24 bytes.
      EXPECT_EQ(q.calls[0].sp, RF_SP - 24);
    }
    expect_writes({});
  }
}

// ---- Rotating sprite ---------------------------------------------------------------

TEST_F(FreeHud, RotatingSpriteBuildsTheWholeQuadAndLinksIt) {
  constexpr u32 REC = 0x80140000u;
  struct Case {
    s32 scale, angle, sin, cos;
    // Corners in the order top left, top right, bottom left, bottom right, before turning. Half
    // the size is taken before scaling: for 31 x 17 the offsets are -15 and 16 across, -8 and 9
    // down. At scale 8192 they double, so x runs from 100 - 30 = 70 to 100 + 32 = 132.
    s16 xy[8];
    // The u of the right corners and the v of the bottom ones. At normal size they are 10 + 31 =
    // 41 and 20 + 17 = 37; when enlarged each is one less, 40 and 36.
    u8 ur, vb;
  } cases[] = {
      // The record's size exactly, around (100, -40).
      {4096, 0, 0, 0, {85, -48, 116, -48, 85, -31, 116, -31}, 41, 37},
      // Twice the size: the texture's right column and bottom row pulled in.
      {8192, 0, 0, 0, {70, -56, 132, -56, 70, -22, 132, -22}, 40, 36},
      // A quarter turn: (dx, dy) becomes (-dy, dx).
      {4096, 1024, 4096, 0, {108, -55, 108, -24, 91, -55, 91, -24}, 41, 37},
      // Half size, turned by a small angle (sin 1000, cos 3972).
      {2048, 100, 1000, 3972, {93, -46, 108, -42, 91, -38, 106, -34}, 41, 37},
  };
  for (const Case &c : cases) {
    SetUp();
    rec(REC, 10, 20, 31, 17, 0x1234, 0x5678);
    rf_wr32(E, 0xAB00F00Du);
    // A stale word where the tag will go: its 0x77 must not survive in the finished packet.
    rf_wr32(PK, 0x77000000u);
    // These two answer the sine and cosine, with 4096 as one. In the angle 0 rows both would
    // answer 0, and the empty call list below demands that neither is asked.
    rf_mock(0x8001F6AC, {(u32)c.sin});
    rf_mock(0x8001F778, {(u32)c.cos});
    EXPECT_EQ(run_at(0x8007C984, {E, PK, 100, (u32)-40, REC, (u32)c.scale, (u32)c.angle}), PK + 40);
    if (c.angle) expect_calls({{0x8001F6AC, {(u32)c.angle}}, {0x8001F778, {(u32)c.angle}}});
    else expect_calls({});
    // The tag's top byte counts the words after it, nine of the ten. Its low 24 bits take over the
    // entry's old link, so whatever was already linked stays on the chain behind this packet.
    EXPECT_EQ(rf_rd32(PK), 0x0900F00Du) << "length 9, the entry's old link";
    // Only the low 24 bits of the entry change; its top byte, 0xAB here, must be kept.
    EXPECT_EQ(rf_rd32(E), 0xAB000000u | (PK & 0xFFFFFF));
    // 0x2C is the PlayStation GPU's command for an opaque textured quad, and colour 0x808080
    // leaves the texture's brightness unchanged.
    EXPECT_EQ(rf_rd32(PK + 4), 0x2C808080u);
    // Vertices are 8 bytes apart: x and y first, then u and v, then a halfword whose use depends
    // on the vertex.
    for (u32 i = 0; i < 4; i++) {
      EXPECT_EQ((s16)rf_rd16(PK + 8 + 8 * i), c.xy[2 * i]) << "x " << i << " scale " << c.scale;
      EXPECT_EQ((s16)rf_rd16(PK + 10 + 8 * i), c.xy[2 * i + 1]) << "y " << i << " scale " << c.scale;
    }
    const u8 uv[8] = {10, 20, c.ur, 20, 10, c.vb, c.ur, c.vb};
    for (u32 i = 0; i < 4; i++) {
      EXPECT_EQ(rf_rd8(PK + 12 + 8 * i), uv[2 * i]);
      EXPECT_EQ(rf_rd8(PK + 13 + 8 * i), uv[2 * i + 1]);
    }
    // The clut rides with the first vertex and the tpage with the second. The same halfwords of
    // the third and fourth have no use, but are still written as zero.
    EXPECT_EQ(rf_rd16(PK + 14), 0x1234);
    EXPECT_EQ(rf_rd16(PK + 22), 0x5678);
    EXPECT_EQ(rf_rd16(PK + 30), 0);
    EXPECT_EQ(rf_rd16(PK + 38), 0);
    // The expected values are read back from memory, so this check is about where the routine
    // wrote: the entry and the ten packet words. The values themselves were compared above.
    std::vector<Put> built{{E, 4, rf_rd32(E)}};
    for (u32 k = 0; k < 10; k++) built.push_back({PK + 4 * k, 4, rf_rd32(PK + 4 * k)});
    expect_writes(built);
  }
}

// ---- Banner ----------------------------------------------------------------------------

TEST_F(FreeHud, BannerSlidesInRestsAndLeavesInFortyFrames) {
  struct Case {
    s32 t;
    u32 hold;
    // The slide is quadratic and rests at -50. Entering, x = 2 * (10 - t)^2 - 50, so t 0 gives
    // 150, t 5 gives 0 and t 9 gives -48. Leaving, x = -50 - 2 * (t - 30)^2, so t 39 gives -50 -
    // 162 = -212.
    s32 x;       // INT32_MIN: nothing drawn
    // A frame that draws adds one unless hold is set. Frame 40 draws nothing and stores -1, and a
    // timer that is already negative stays as it is.
    s32 after;   // the timer afterwards
  } cases[] = {{0, 0, 150, 1},  {9, 0, -48, 10},  {10, 0, -50, 11}, {30, 0, -50, 31}, {31, 0, -52, 32},
               {39, 0, -212, 40}, {5, 1, 0, 5},    {40, 0, INT32_MIN, -1}, {-1, 0, INT32_MIN, -1},
               {-2, 1, INT32_MIN, -2}};
  for (const Case &c : cases) {
    SetUp();
    // Each sprite has a 20-byte descriptor, its sprite record first.
    rec(0x800976C8, 1, 2, 48, 31, 0x1111, 0x2222);
    // The second half of a descriptor gets values unlike the first, so a call that took its sprite
    // or tpage from the wrong half would not match. The copy check below covers both halves.
    rec(0x800976D2, 9, 9, 99, 99, 0x9999, 0x9999);
    rec(0x800976DC, 3, 4, 52, 20, 0x3333, 0x4444);
    rec(0x800976E6, 7, 7, 77, 77, 0x7777, 0x7777);
    builder(0x800129C0, 20);
    builder(0x80012BDC, 8);
    rf_wr32(TIMER, (u32)c.t);
    const u32 v0 = run_at(0x8007BE08, {E, PK, TIMER, c.hold});
    // The routine's frame is 104 bytes. Its first 24 hold the six outgoing argument words, and the
    // local copy of the two descriptors comes right after them.
    const u32 recs = RF_SP - 104 + 24;
    if (c.x == INT32_MIN) {
      expect_calls({});
      EXPECT_EQ(v0, PK);
    } else {
      const s32 x = c.x;
      // Both sprites are centred on y -32, with half their own height taken off: 31 / 2 = 15 and
      // 20 / 2 = 10. Each is followed by a call that passes its tpage, so the packet address moves
      // by 20, 8, 20 and 8 to end at PK + 56.
      expect_calls({{0x800129C0, {E, PK, (u32)x, (u32)(-32 - 15), recs, 128}},
                    {0x80012BDC, {E, PK + 20, 0x2222}},
                    {0x800129C0, {E, PK + 28, (u32)(x + 52), (u32)(-32 - 10), recs + 20, 128}},
                    {0x80012BDC, {E, PK + 48, 0x4444}}});
      EXPECT_EQ(v0, PK + 56);
      for (u32 k = 0; k < 40; k++) EXPECT_EQ(rf_rd8(recs + k), rf_rd8(0x800976C8 + k)) << "descriptor copy " << k;
    }
    EXPECT_EQ((s32)rf_rd32(TIMER), c.after) << c.t;
    expect_writes({{TIMER, 4, (u32)c.after}});
  }
}

// ---- Intro ----------------------------------------------------------------------------------

TEST_F(FreeHud, IntroDropsTheTitleWithItsMusicAndEndsAfterTheClosingBurst) {
  constexpr u32 PHASE = 0x80058100u, CD = 0x800171B4u, SFX = 0x80015BFCu, BURST = 0x8008D2D0u, CLOSE = 0x8001DEECu,
                ROT = 0x8007C984u;
  struct Case {
    s32 t;
    u32 hold;
    std::vector<Want> calls;  // with p counted from PK
    // A held frame draws but does not advance the timer. Frame 253 is the last one drawn and
    // leaves -2, which then means idle; the banner uses -1 for that.
    s32 after;
    // The phase is preset to 7. Running frames set it to 9, while a held frame, the last frame and
    // the idle state end with 7.
    u16 phase;
  };
  // The 88-byte frame starts with 32 bytes for the eight arguments of the longest call, and the
  // title's sprite record is copied in after them.
  const u32 title = RF_SP - 88 + 32;
  // The title shrinks by 368 a frame until frame 15: 4096 + 15 * 368 = 9616 at t 0 and 4096 + 368
  // = 4464 at t 14. From then on it rests at y -32 and scale 4096.
  auto rot = [&](u32 p, s32 y, s32 s) { return Want{ROT, {E, p, 0, (u32)y, title, (u32)s, 0}}; };
  // The burst and the call that follows it share the same offset and size. The second starts at PK
  // + 100 because the mocked burst claims 100 bytes.
  auto burst = [&](s32 ox, s32 oy) {
    return std::vector<Want>{{BURST, {E, PK, (u32)ox, (u32)oy, 160, 128, 1, 7}},
                             {CLOSE, {E, PK + 100, (u32)ox, (u32)oy, 160, 128}}};
  };
  auto with = [](std::vector<Want> a, std::vector<Want> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {0, 0, {{CD, {16, 1}}, rot(PK, -197, 9616)}, 1, 9},
      {14, 0, {rot(PK, -29, 4464)}, 15, 9},
      {15, 0, {rot(PK, -32, 4096)}, 16, 9},
      {100, 1, {rot(PK, -32, 4096)}, 100, 7},
      {240, 0, with(with({{SFX, {15, 200}}}, burst(-230, -216)), {rot(PK + 150, -32, 4096)}), 241, 9},
      {239, 0, {rot(PK, -32, 4096)}, 240, 9},
      {248, 0, with(burst(-25, -24), {rot(PK + 150, -32, 4096)}), 249, 9},
      {249, 0, with(burst(-6, -6), {rot(PK + 150, -32, 4096)}), 250, 9},
      {250, 0, with(burst(-8, -8), {rot(PK + 150, -32, 4096)}), 251, 9},
      {251, 0, with(burst(-6, -6), {rot(PK + 150, -32, 4096)}), 252, 9},
      {252, 0, with(burst(-2, -2), {rot(PK + 150, -32, 4096)}), 253, 9},
      {253, 0, with(burst(0, 0), {rot(PK + 150, -32, 4096)}), -2, 7},
      {-2, 0, {}, -2, 7},
  };
  for (const Case &c : cases) {
    SetUp();
    rec(0x80098000, 5, 6, 120, 40, 0x5555, 0x6666);
    rf_mock(CD);
    rf_mock(SFX);
    builder(BURST, 100);
    builder(CLOSE, 50);
    builder(ROT, 40);
    rf_wr16(PHASE, 7);
    rf_wr32(TIMER, (u32)c.t);
    // From frame 240 the title is drawn after the burst pair, so its packet starts at PK + 100 +
    // 50 and the call returns PK + 190. Before that the title stands alone and the result is PK +
    // 40.
    const u32 v0 = run_at(0x8008D004, {E, PK, TIMER, c.hold});
    expect_calls(c.calls);
    const u32 end = c.calls.empty() ? PK : c.t >= 240 ? PK + 190 : PK + 40;
    EXPECT_EQ(v0, end) << c.t;
    EXPECT_EQ((s32)rf_rd32(TIMER), c.after) << c.t;
    EXPECT_EQ(rf_rd16(PHASE), c.phase) << c.t;
    expect_writes({{TIMER, 4, (u32)c.after}, {PHASE, 2, c.phase}});
    if (!c.calls.empty())
      for (u32 k = 0; k < 10; k++) { EXPECT_EQ(rf_rd8(title + k), rf_rd8(0x80098000 + k)); }
  }
}

// ---- Value display ---------------------------------------------------------------------

class FreeValue : public RfFixture {
 protected:
  static constexpr u32 ROT = 0x8007C984u, POINTS = 0x8007CD5Cu, MID = 0x8007CFB0u, TOP = 0x8007D348u;
  static constexpr u32 KIND = 0x8009A7D4u, SHOWN = 0x8009A7D8u;
  // The stack copy of the seven sprite records: a 184-byte frame whose first 32 bytes are kept for
  // outgoing arguments. Calls must point into this copy, not at the table it came from.
  const u32 S = RF_SP - 184 + 32;
  // A, H, L per kind.
  const s16 times[7][3] = {{9, 20, 10}, {10, 30, 8}, {10, 30, 8}, {12, 30, 8}, {12, 30, 8}, {15, 30, 8}, {10, 20, 12}};
  void SetUp() override {
    RfFixture::SetUp();
    for (u32 k = 0; k < 7; k++) {
      rec(0x800976F0 + 10 * k, (u8)k, (u8)(2 * k), (s16)(30 + k), (s16)(20 + k), (u16)(0x100 + k), (u16)(0x200 + k));
      for (u32 j = 0; j < 3; j++) rf_wr16(0x80097738 + 6 * k + 2 * j, (u16)times[k][j]);
    }
    builder(ROT, 40);
    builder(POINTS, 100);
    builder(MID, 60);
    builder(TOP, 80);
  }
  // Scale 4096 and angle 0 are the resting look, so a row spells them out only where the item is
  // growing or turning.
  Want rot(u32 k, u32 p, s32 x, s32 y, s32 scale = 4096, s32 angle = 0) {
    return {ROT, {E, p, (u32)x, (u32)y, S + 10 * k, (u32)scale, (u32)angle}};
  }
  static Want points(u32 p, s32 x, s32 v) { return {POINTS, {E, p, (u32)x, (u32)-32, (u32)v, (u32)-104}}; }
};

TEST_F(FreeValue, TheKindIsTakenOnTheFirstFrameOnly) {
  struct Case {
    s32 value;
    // Zero is kind 0 and negative values are kind 6. Positive ones change kind at 600, 700 and
    // 900; the rows place the step from kind 3 to kind 4 somewhere above 700 and no later than
    // 899.
    s32 kind;
  } cases[] = {{599, 1}, {600, 2}, {699, 2}, {700, 3}, {899, 4}, {900, 5}, {0, 0}, {-5, 6}, {1, 1}};
  for (const Case &c : cases) {
    SetUp();
    // Timer 0 is what marks the first frame; the kind and the value to show are stored then.
    rf_wr32(TIMER, 0);
    run_at(0x8007C020, {E, PK, (u32)c.value, TIMER, 0});
    EXPECT_EQ((s32)rf_rd32(KIND), c.kind) << c.value;
    EXPECT_EQ((s32)rf_rd32(SHOWN), c.value);
    EXPECT_EQ(rf_rd32(TIMER), 1u);
    expect_writes({{TIMER, 4, 1}, {KIND, 4, (u32)c.kind}, {SHOWN, 4, (u32)c.value}});
  }
  // Later frames keep the stored kind and value whatever the caller passes.
  SetUp();
  rf_wr32(KIND, 1);
  rf_wr32(SHOWN, 500);
  rf_wr32(TIMER, 3);
  EXPECT_EQ(run_at(0x8007C020, {E, PK, 950, TIMER, 0}), PK + 140);
  // The caller's 950 would have been kind 5, yet 500 is drawn as kind 1. At frame 3 of 10 the
  // number is still (10 - 3)^2 = 49 to the right and the label has grown to 4096 * 3 / 10 = 1228.
  expect_calls({points(PK, 49, 500), rot(1, PK + 100, 0, -33, 1228)});
  expect_writes({{TIMER, 4, 4}});
}

TEST_F(FreeValue, EachKindAppearsRestsAndLeavesItsOwnWay) {
  struct Case {
    s32 kind, value, t;
    u32 hold;
    // While kinds 1, 2 and 6 appear, the number is built before the label; at rest the label comes
    // first. Leaving offsets are squares of the frames since A + H: kind 1 at t 43 has 3^2 = 9,
    // with label and number moving apart. Kind 6 at t 35 has 5^2 = 25: its number goes left and
    // its label drops, reaching y -40 + 20^2 = 360 at t 50. A value of -5 is passed to the number
    // routine as 5.
    std::vector<Want> calls;
    u32 size;   // packet bytes built
    s32 after;  // the timer afterwards
  };
  const Case cases[] = {
      // Appearance.
      {0, 0, 2, 0, {rot(0, PK, 0, -40, 4096)}, 40, 3},
      {0, 0, 5, 0, {rot(0, PK, 0, -40, 12288)}, 40, 6},
      {0, 0, 8, 0, {rot(0, PK, 0, -40, 4096)}, 40, 9},
      {2, 650, 9, 1, {points(PK, 1, 650), rot(2, PK + 100, 0, -33, 3686)}, 140, 9},
      {3, 750, 6, 0, {{MID, {E, PK, 750, 6}}, rot(3, PK + 60, 0, -40, 2048, 2316)}, 100, 7},
      {5, 950, 5, 0, {{TOP, {E, PK, 950, 5}}, rot(5, PK + 80, 0, -100, 7776)}, 120, 6},
      {6, -5, 2, 0, {points(PK, 64, 5), rot(6, PK + 100, 0, -117)}, 140, 3},
      // Rest and leave.
      {1, 500, 20, 0, {rot(1, PK, 0, -40), points(PK + 40, 0, 500)}, 140, 21},
      {1, 500, 43, 0, {rot(1, PK, 9, -40), points(PK + 40, -9, 500)}, 140, 44},
      {1, 500, 48, 0, {}, 0, -1},
      {0, 0, 29, 0, {rot(0, PK, 0, -40)}, 40, 30},
      {0, 0, 33, 0, {rot(0, PK, 16, -40)}, 40, 34},
      {0, 0, 39, 0, {}, 0, -1},
      {6, -5, 12, 0, {rot(6, PK, 0, -55), points(PK + 40, 0, 5)}, 140, 13},
      {6, -5, 25, 0, {rot(6, PK, 0, -40), points(PK + 40, 0, 5)}, 140, 26},
      {6, -5, 35, 0, {points(PK, -25, 5), rot(6, PK + 100, 0, -15)}, 140, 36},
      {6, -5, 50, 0, {rot(6, PK, 0, 360)}, 40, 51},
      {6, -5, 60, 0, {}, 0, -1},
      // Idle.
      {1, 500, -1, 0, {}, 0, -1},
  };
  for (const Case &c : cases) {
    SetUp();
    rf_wr32(KIND, (u32)c.kind);
    rf_wr32(SHOWN, (u32)c.value);
    rf_wr32(TIMER, (u32)c.t);
    EXPECT_EQ(run_at(0x8007C020, {E, PK, 1, TIMER, c.hold}), PK + c.size) << c.kind << " " << c.t;
    expect_calls(c.calls);
    EXPECT_EQ((s32)rf_rd32(TIMER), c.after) << c.kind << " " << c.t;
    expect_writes({{TIMER, 4, (u32)c.after}});
  }
}

// ---- Announcements ----------------------------------------------------------------------

class FreeAnnounce : public RfFixture {
 protected:
  static constexpr u32 SKEW = 0x800136C4u, ROT = 0x8007C984u, SUB = 0x8007E0BCu;
  static constexpr u32 COUNT = 0x800A2FE8u, START = 0x800A2FECu, PLACE = 0x800A4138u;
  // Two stack copies lie back to back in a 176-byte frame: six 10-byte records after the 32
  // argument bytes, then three more at 32 + 60 = 92.
  const u32 R = RF_SP - 176 + 32, PL = RF_SP - 176 + 92;
  void SetUp() override {
    RfFixture::SetUp();
    for (u32 k = 0; k < 6; k++) rec(0x80097780 + 10 * k, (u8)k, 0, (s16)(120 + k), 30, 0, 0);
    for (u32 k = 0; k < 3; k++) rec(0x800977BC + 10 * k, (u8)(10 + k), 0, (s16)(64 + 2 * k), 30, 0, 0);
    // These are read from the last one down: the first frame sets COUNT to 3, so the first bounce
    // has height 5 and the last has height 2.
    const s16 B[4] = {2, 3, 4, 5};
    for (u32 k = 0; k < 4; k++) rf_wr16(0x800977DC + 2 * k, (u16)B[k]);
    // Entry f holds 100 + f, so a skew argument tells which entry was read. Kind 5 at t 10 passes
    // 110, and kind 3 at t 45 passes 109, entry 45 - 36 = 9.
    for (u32 f = 0; f < 16; f++) rf_wr16(0x8009A7B2 + 2 * f, (u16)(100 + f));
    builder(SKEW, 52);
    builder(ROT, 40);
    builder(SUB, 30);
  }
  Want skew(u32 p, s32 sh, s32 x, s32 y, u32 rec) { return {SKEW, {E, p, (u32)sh, (u32)x, (u32)y, rec}}; }
};

TEST_F(FreeAnnounce, FirstElementEntersRestsAndEachKindFinishesItsOwnWay) {
  struct Case {
    s32 kind, t;
    std::vector<Want> calls;
    u32 size;
    s32 after;
    // Writes besides the timer. The rows that start at timer 0 also set up COUNT and START for the
    // bounces, whatever the kind.
    std::vector<Put> also = {};
  };
  // In these rows the first element is r0 for kinds 0 to 3 and r1 for kinds 4 to 6. The second is
  // r2 for kinds 1 and 9, r3 for 2 and 10, and r4 for 3 and 11. Kind 1's second grows over 17
  // frames from frame 36: 4096 * 2 / 17 = 481 at t 38 and 4096 * 16 / 17 = 3855 at t 52.
  const u32 r0 = R, r1 = R + 10, r2 = R + 20, r3 = R + 30, r4 = R + 40;
  const Case cases[] = {
      {0, 0, {skew(PK, 6, 160, -47, r0)}, 52, 1, {{COUNT, 2, 3}, {START, 2, 5}}},
      {0, 4, {skew(PK, 6, -19, -47, r0)}, 52, 5},
      {5, 10, {skew(PK, 110, -63, -47, r1)}, 52, 11},
      {6, 20, {skew(PK, 0, -63, -47, r1)}, 52, 21},
      {4, 38, {skew(PK, 6, -152, -47, r1)}, 52, 39},
      {4, 41, {}, 0, -1},
      // Kinds 8 to 11 start at frame 36 with F leaving or the second element alone.
      {8, 0, {skew(PK, 6, -63, -47, r0)}, 52, 37, {{COUNT, 2, 3}, {START, 2, 5}}},
      {9, 0, {{ROT, {E, PK, 0, (u32)-113, r2, 0, 0}}}, 40, 37, {{COUNT, 2, 3}, {START, 2, 5}}},
      {1, 38, {skew(PK, 6, -152, -47, r0), {ROT, {E, PK + 52, 0, (u32)-80, r2, 481, 0}}}, 92, 39},
      {1, 52, {{ROT, {E, PK, 0, (u32)-17, r2, 3855, 0}}}, 40, 53},
      {1, 100, {skew(PK, 0, -63, -44, r2)}, 52, 101},
      {13, 100, {skew(PK, 0, -33, -44, PL + 10)}, 52, 101},
      {1, 246, {}, 0, -1},
      // Second element dropping, the first pushed up (never above -31).
      {2, 40, {skew(PK, 0, -63, -128, r3), {SUB, {E, PK + 52, (u32)-32, r0, (u32)-31}}}, 82, 41},
      {2, 46, {skew(PK, 0, -63, -44, r3), {SUB, {E, PK + 52, (u32)-32, r0, 0}}}, 82, 47},
      {10, 40, {skew(PK, 0, -63, -128, r3)}, 52, 41},
      {2, 100, {skew(PK, 0, -63, -44, r3)}, 52, 101},
      // Sliding in, the first leaving after it.
      {3, 38, {skew(PK, 6, 70, -44, r4), skew(PK + 52, 6, -152, -47, r0)}, 104, 39},
      {3, 45, {skew(PK, 109, -63, -44, r4), skew(PK + 52, 6, -464, -47, r0)}, 104, 46},
      {11, 45, {skew(PK, 109, -63, -44, r4)}, 52, 46},
      {3, 60, {skew(PK, 0, -63, -44, r4)}, 52, 61},
      // A negative kind shows its first element, then ends.
      {-3, 20, {skew(PK, 0, -63, -47, r0)}, 52, 21},
      {-3, 36, {}, 0, -1},
  };
  for (const Case &c : cases) {
    SetUp();
    // Kind 13 picks its second element by this index: 1 selects PL + 10, whose width is 66, and it
    // is drawn at x -33, half of that.
    rf_wr32(PLACE, 1);
    rf_wr32(TIMER, (u32)c.t);
    EXPECT_EQ(run_at(0x8007D77C, {E, PK, (u32)c.kind, TIMER, 0}), PK + c.size) << c.kind << " " << c.t;
    expect_calls(c.calls);
    EXPECT_EQ((s32)rf_rd32(TIMER), c.after) << c.kind << " " << c.t;
    std::vector<Put> w = c.also;
    w.push_back({TIMER, 4, (u32)c.after});
    expect_writes(w);
  }
}

TEST_F(FreeAnnounce, BouncesLandInTurnAndThenRest) {
  // Heights 5, 4, 3, 2: landings at 56, 63, 68, 71; then the element rests.
  rf_wr32(TIMER, 0);
  std::vector<s32> ys, landed;
  // One SetUp serves the whole run, because the timer, COUNT and START must carry over from frame
  // to frame. The routine advances the timer itself, and t merely keeps step with it.
  for (s32 t = 0; t <= 81; t++) {
    // Both the shared call list and each mock's own list are emptied, so index 0 below is the
    // first call of this frame.
    rf_calls.clear();
    for (RfMock &m : rf_mocks()) m.calls.clear();
    const s16 before = (s16)rf_rd16(COUNT);
    run_at(0x8007D77C, {E, PK, 6, TIMER, 0});
    if (t >= 47) {
      ASSERT_FALSE(rf_calls.empty());
      EXPECT_EQ(rf_calls[0].addr, SKEW);
      // The bouncing element is drawn first. Its y is the fifth argument, and so the first one
      // passed on the stack.
      ys.push_back((s32)rf_calls[0].stack[0]);
      // COUNT drops on the very frame of a landing, so comparing it around the call dates the
      // landing.
      if ((s16)rf_rd16(COUNT) != before) landed.push_back(t);
      // Kind 6 is below 8: the first element follows the bounce.
      if (before >= 0) { EXPECT_EQ(rf_calls.size(), 2u) << t; }
    }
  }
  // A bounce of height h spans 2h frames and starts one frame before the previous landing.
  // Landings are therefore 2h - 1 apart: 56 + 7 = 63, 63 + 5 = 68, 68 + 3 = 71. After the fourth,
  // COUNT has gone from 3 to -1.
  EXPECT_EQ(landed, (std::vector<s32>{56, 63, 68, 71}));
  EXPECT_EQ((s16)rf_rd16(COUNT), -1);
  EXPECT_EQ(ys.front(), -44 - 9) << "t 47: (1 - 10) x (1)";
  EXPECT_EQ(ys[56 - 47], -44);
  EXPECT_EQ(ys[60 - 47], -44 - 15) << "second bounce, height 4: (60 - 63) x (60 - 55)";
  for (size_t i = 71 - 47; i < ys.size(); i++) EXPECT_EQ(ys[i], -44) << "resting at " << 47 + i;
  EXPECT_EQ(rf_rd32(TIMER), 82u);
}

// ---- Wrappers ----------------------------------------------------------------------------

TEST_F(FreeHud, ValueWrapperShowsTheSignedScoreThroughThePacketPointer) {
  constexpr u32 JUMP = 0x80140000u, SHOW = 0x8007C020u, EXTRA = 0x8006C404u, FLAG = 0x800A3FB4u;
  struct Case {
    // Only the sign of this argument matters: 5 shows 750 just as 1 does, 0 shows 0 and -1 shows
    // -750. A negative timer prevents drawing.
    s32 sign, timer;
    u32 flag;
    s32 shown;  // INT32_MIN: not drawn
  } cases[] = {{-1, 0, 0, -750}, {0, 3, 0, 0}, {1, 3, 1, 750}, {5, 0, 0, 750}, {1, -1, 0, INT32_MIN},
               {-1, -1, 1, INT32_MIN}};
  for (const Case &c : cases) {
    SetUp();
    // The link word handed on is entry 3 of the table that OTH + 4 points to, hence E + 12 in the
    // expected call.
    rf_wr32(OTH + 4, E);
    rf_wr32(JUMP + 20, 750);
    rf_wr32(PACKET_PTR, PK);
    rf_wr32(TIMER, (u32)c.timer);
    rf_wr32(FLAG, c.flag);
    rf_mock(SHOW, {PK + 64});
    rf_mock(EXTRA);
    run_at(0x8006C364, {OTH, JUMP, TIMER, (u32)c.sign, 0x5EED});
    std::vector<Want> want;
    if (c.shown != INT32_MIN) want.push_back({SHOW, {E + 12, PK, (u32)c.shown, TIMER, 0x5EED}});
    // The second call depends on the flag alone: the last row makes it although the timer is
    // negative and no value is drawn.
    if (c.flag) want.push_back({EXTRA, {OTH, JUMP}});
    expect_calls(want);
    const u32 ptr = c.shown == INT32_MIN ? PK : PK + 64;
    // The packet pointer takes the address the display returned. When nothing is drawn it must not
    // be written.
    expect_writes(c.shown == INT32_MIN ? std::vector<Put>{} : std::vector<Put>{{PACKET_PTR, 4, ptr}});
    EXPECT_EQ(rf_rd32(PACKET_PTR), ptr);
  }
}

TEST_F(FreeHud, GaugeWrapperKeepsThePlaceEvenWhenNothingIsDrawn) {
  constexpr u32 ANN = 0x8007D77Cu, PLACE = 0x800A4138u;
  for (s32 place : {1, 2}) {
    SetUp();
    rf_wr32(OTH + 4, E);
    rf_wr32(PACKET_PTR, PK);
    rf_wr32(PLACE, 77);
    // The mock returns the address it was given, which is how a routine that drew nothing answers.
    // The place, stored counting from 0, and the packet pointer are written all the same.
    rf_mock(ANN, {PK});
    run_at(0x8006CBF0, {OTH, 13, TIMER, 0xFFFFFFFFu, (u32)place});
    expect_calls({{ANN, {E + 12, PK, 13, TIMER, 0xFFFFFFFFu}}});
    EXPECT_EQ((s32)rf_rd32(PLACE), place - 1);
    expect_writes({{PLACE, 4, (u32)(place - 1)}, {PACKET_PTR, 4, PK}});
  }
}

}  // namespace

// ---- HUD panels, numbers and score --------------------------------------------------

namespace {

// S2 and S1 hold sprite templates of 20 bytes, M2 and M1 draw mode templates of 12 bytes, and Z1
// the step to the next character, 4 bytes apart. SetUp stores these addresses in the pointer words
// the routines read.
constexpr u32 S2 = 0x80140000u, M2 = 0x80140200u, S1 = 0x80140400u, M1 = 0x80140600u, Z1 = 0x80140700u;
// The font records are 52 bytes each, and FONT is the one at index 2, which SetUp selects.
constexpr u32 OTE = 0x80150000u, E3 = OTE + 12, FONT = 0x800A3DC8u + 52 * 2;

// One packet as linked: a copy of src (n words), x, y and u replaced when given.
struct Pk {
  u32 src, n;
  // INT32_MIN in x keeps the source's whole position word; y is looked at only when x is given. A
  // negative u or v keeps that byte.
  s32 x = INT32_MIN, y = INT32_MIN, u = -1, v = -1;
};

class FreePanel : public RfFixture {
 protected:
  // Guest memory as it was just before the call. The routines change their templates while they
  // work, so expected packets must be built from this copy and not from memory afterwards.
  std::vector<u8> before;
  void SetUp() override {
    RfFixture::SetUp();
    rf_wr32(0x800A2F98, S2), rf_wr32(0x800A2F9C, M2);
    rf_wr32(0x800A2FA0, S1), rf_wr32(0x800A2FA4, M1), rf_wr32(0x800A2FA8, Z1);
    for (u32 i = 0; i < 18; i++) {
      // Every word differs by template and by position within it, so a packet copied from the
      // wrong template, or with words out of place, cannot match.
      for (u32 k = 0; k < 5; k++) rf_wr32(S2 + 20 * i + 4 * k, 0x10000000u * k + 0x100 * i + k);
      // The tag's top byte is the number of words after it: 4 for a five-word sprite and 2 for a
      // three-word mode packet.
      rf_wr32(S2 + 20 * i, 0x04000000u);
      rf_wr16(S2 + 20 * i + 8, (u16)(3 * i)), rf_wr16(S2 + 20 * i + 10, (u16)(-2 * (s32)i));
      for (u32 k = 0; k < 3; k++) rf_wr32(M2 + 12 * i + 4 * k, 0xE1000000u + 0x100 * i + k);
      rf_wr32(M2 + 12 * i, 0x02000000u);
    }
    for (u32 i = 0; i < 9; i++) {
      for (u32 k = 0; k < 5; k++) rf_wr32(S1 + 20 * i + 4 * k, 0x30000000u + 0x100 * i + k);
      rf_wr32(S1 + 20 * i, 0x04000000u);
      rf_wr32(S1 + 20 * i + 12, 0x7C000000u + 10 * i);  // u = 10 i
      rf_wr16(S1 + 20 * i + 16, (u16)(8 + i));           // width 8 + i
      for (u32 k = 0; k < 3; k++) rf_wr32(M1 + 12 * i + 4 * k, 0xE2000000u + 0x100 * i + k);
      rf_wr16(Z1 + 4 * i, (u16)(9 + i));
    }
    rf_wr32(0x800A3FB8, 2);
    for (u32 k = 0; k < 5; k++) rf_wr32(FONT + 4 * k, 0x50000000u + k);
    rf_wr32(FONT, 0x04000000u);
    rf_wr32(FONT + 12, 0x7D002010u);  // u 16, v 32
    rf_wr16(FONT + 16, 8), rf_wr16(FONT + 18, 12);
    for (u32 k = 0; k < 3; k++) rf_wr32(FONT + 20 + 4 * k, 0xE3000000u + k);
    rf_wr16(FONT + 32, 9);
    rf_wr32(OTH + 4, OTE);
    rf_wr32(E3, 0x05ABCDE0u);
    rf_wr32(PACKET_PTR, PK);
  }
  u32 go(u32 addr, std::initializer_list<u32> args) {
    before.assign(zel_mach->ram, zel_mach->ram + 0x200000);
    return run_at(addr, args);
  }
  u32 was(u32 a) const {
    // The mask turns a guest address into an aligned offset within the 2 MB of RAM.
    u32 v;
    memcpy(&v, &before[a & 0x1FFFFC], 4);
    return v;
  }
  // The packets linked into entry 3 in this order, laid one after another
  // from PK, each a copy of its source as it was; nothing else written but
  // the packet pointer, the entry and `also`.
  void expect_linked(const std::vector<Pk> &linked, std::vector<Put> also = {}) {
    // The first packet must link to what the entry pointed at, and each later one to the packet
    // before it. The entry ends up at the last packet, so the GPU reads the chain from the newest
    // back to the oldest.
    u32 at = PK, prev = was(E3) & 0xFFFFFF;
    for (size_t i = 0; i < linked.size(); i++) {
      const Pk &p = linked[i];
      EXPECT_EQ(rf_rd32(at), (was(p.src) & 0xFF000000u) | prev) << "packet " << i << " tag";
      for (u32 k = 1; k < p.n; k++) {
        u32 w = was(p.src + 4 * k);
        // x is the low half of the word and y the high half. Going through u16 keeps the sign bits
        // of a negative x out of y.
        if (k == 2 && p.x != INT32_MIN) w = (u32)(u16)p.x | (u32)(u16)p.y << 16;
        if (k == 3 && p.u >= 0) w = (w & ~0xFFu) | (u32)p.u;
        if (k == 3 && p.v >= 0) w = (w & ~0xFF00u) | (u32)p.v << 8;
        EXPECT_EQ(rf_rd32(at + 4 * k), w) << "packet " << i << " word " << k;
      }
      prev = at & 0xFFFFFF;
      at += 4 * p.n;
    }
    EXPECT_EQ(rf_rd32(E3), (was(E3) & 0xFF000000u) | prev);
    EXPECT_EQ(rf_rd32(PACKET_PTR), at);
    for (const RfIo &io : rf_trace) {
      // Writes from 0x4000 bytes below the stack pointer upwards are taken as the stack, and those
      // from PK up to the end of the last packet were compared above. The rest must be the entry,
      // the packet pointer or something in `also`.
      if (!io.write || io.addr >= RF_SP - 0x4000 || (io.addr >= PK && io.addr < at)) continue;
      if ((io.addr & ~3u) == E3 || (io.addr & ~3u) == PACKET_PTR) continue;
      bool ok = false;
      for (const Put &p : also) ok = ok || (io.addr >= p.addr && io.addr < p.addr + p.size);
      EXPECT_TRUE(ok) << "stray write " << io;
    }
    // Values in `also` are compared with memory at the end, so listing a template's old value
    // demands that it was put back.
    for (const Put &p : also)
      EXPECT_EQ(p.size == 1 ? rf_rd8(p.addr) : p.size == 2 ? rf_rd16(p.addr) : rf_rd32(p.addr), p.value) << std::hex << p.addr;
  }
  static std::vector<Pk> piece(u32 i, s32 x = INT32_MIN, s32 y = INT32_MIN) {
    // The mode packet is linked after its sprite, so the GPU meets it first and the sprite is
    // drawn with that mode.
    return {{S2 + 20 * i, 5, x, y}, {M2 + 12 * i, 3}};
  }
};

std::vector<Pk> cat(std::initializer_list<std::vector<Pk>> l) {
  std::vector<Pk> v;
  for (const auto &x : l) v.insert(v.end(), x.begin(), x.end());
  return v;
}

TEST_F(FreePanel, PanelLabelByMode) {
  const s32 x = 40, y = -70;
  struct Case {
    u32 mode;
    std::vector<Pk> linked;
    // Mode 0 draws five pieces at their own places and moves none. The other modes write x and y
    // into the template itself, where they stay. Mode 5 stacks three pieces 16 apart, and modes 6
    // and 0xFFFFFFFF draw the same piece as mode 1.
    std::vector<u32> moved;  // sprites left at their new place
  };
  const Case cases[] = {
      {0, cat({piece(9), piece(5), piece(6), piece(7), piece(10)}), {}},
      {1, piece(9, x, y), {9}},
      {2, piece(11, x, y), {11}},
      {3, piece(10, x, y), {10}},
      {4, piece(12, x, y), {12}},
      {5, cat({piece(9, x, y), piece(14, x, y + 16), piece(15, x, y + 32)}), {9, 14, 15}},
      {6, piece(9, x, y), {9}},
      {0xFFFFFFFFu, piece(9, x, y), {9}},
  };
  for (const Case &c : cases) {
    SetUp();
    go(0x80076DDC, {OTH, (u32)x, (u32)y, c.mode});
    std::vector<Put> moved;
    for (u32 i : c.moved) {
      const s32 dy = i == 14 ? 16 : i == 15 ? 32 : 0;
      moved.push_back({S2 + 20 * i + 8, 4, (u32)(u16)x | (u32)(u16)(y + dy) << 16});
    }
    expect_linked(c.linked, moved);
  }
}

TEST_F(FreePanel, SectionMarkBesideTheRecordsFrame) {
  struct Case {
    // Counts 0 and 1 share mark 5, 2 has mark 6, and anything from 3 up has mark 7, including
    // 0xFFFFFFFF.
    u32 gates, mark;
  } cases[] = {{0, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 7}, {0xFFFFFFFFu, 7}};
  for (const Case &c : cases) {
    SetUp();
    // Unlike the panel label, the mark is moved for its packet only. The packet has (60, -90),
    // while the template ends where it began, at (15, -10) for mark 5.
    go(0x80077074, {OTH, c.gates});
    // The mark's packet has its own position back.
    expect_linked(cat({piece(3), piece(4), piece(c.mark, 60, -90), piece(8)}),
                  {{S2 + 20 * c.mark + 8, 4, (u32)(u16)(3 * c.mark) | (u32)(u16)(-2 * (s32)c.mark) << 16}});
  }
}

TEST_F(FreePanel, FontNumbersUseTheRowBelowAndTheFontsDrawMode) {
  struct Case {
    // n is the number of places, and -1 means as many as the number has digits. A fill of -1
    // leaves leading places blank but still steps over them, while 0 prints zeros: 12 in four
    // places is 0012. Too few places keep the low digits, so 1234567 in three is 567, and the sign
    // is dropped.
    s32 number, n, fill;
    std::vector<std::pair<s32, s32>> glyphs;  // (position, digit)
    u32 v0;
  };
  const Case cases[] = {
      {307, 5, -1, {{2, 3}, {3, 0}, {4, 7}}, 5},
      {0, 5, -1, {{4, 0}}, 5},
      {INT32_MIN, 5, -1, {{4, 0}}, 5},
      {-42, -1, 0, {{0, 4}, {1, 2}}, 2},
      {1234567, 3, -1, {{0, 5}, {1, 6}, {2, 7}}, 3},
      {12, 4, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 2}}, 4},
      {5, 0, -1, {}, 0},
  };
  for (const Case &c : cases) {
    SetUp();
    rf_mock_readable(0x800940D8, "free_font_add_mode");
    EXPECT_EQ(go(0x80077DBC, {E3, (u32)c.number, 100, (u32)-20, (u32)c.n, (u32)c.fill}), c.v0) << c.number;
    std::vector<Pk> linked;
    // Each place is 9 wide, blank or not. A digit's u is 16 + 8 * d and its v is 32 + 12 = 44, one
    // glyph height below the font's own row.
    for (auto [pos, d] : c.glyphs) linked.push_back({FONT, 5, 100 + 9 * pos, -20, 16 + 8 * d, 44});
    // The mode packet is linked even when there are no places to print.
    linked.push_back({FONT + 20, 3});
    // The font's template keeps the x after the last place, 100 + 9 * 5 = 145 for five places, but
    // gets its own u and v back.
    const s32 end_x = 100 + 9 * (s32)c.v0;
    expect_linked(linked, {{FONT + 8, 4, (u32)(u16)end_x | (u32)(u16)-20 << 16}, {FONT + 12, 4, 0x7D002010u}});
  }
}

TEST_F(FreePanel, ScoreShowsSixDigitsAndItsUnit) {
  struct Case {
    s32 score;
    u32 flag;
    // Only the low six digits are shown, so 1234567 gives 234567. Leading places stay empty but
    // keep their width, so 42 sits at positions 4 and 5, and zero shows one 0 at the end.
    std::vector<std::pair<s32, s32>> digits;
  };
  const Case cases[] = {
      {1234567, 0xFFFFFFFFu, {{0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}}},
      {42, 0, {{4, 4}, {5, 2}}},
      {0, 1, {{5, 0}}},
  };
  // The step stored for character 5, 9 + 5 = 14; the unit's two halves use it too.
  const s32 x = -100, y = 50, step = 9 + 5;
  for (const Case &c : cases) {
    SetUp();
    go(0x80078AB4, {OTH, (u32)x, (u32)y, (u32)c.score, c.flag});
    std::vector<Pk> linked;
    // Digits come from sprite 5, with u 50 and width 13, so a 7 has u 50 + 91 = 141. The unit is
    // sprite 6 drawn twice, the second time with u moved on by its width of 14.
    for (auto [pos, d] : c.digits) linked.push_back({S1 + 100, 5, x + step * pos, y, 50 + 13 * d});
    linked.push_back({S1 + 120, 5, x + 6 * step, y, 60});
    linked.push_back({S1 + 120, 5, x + 7 * step, y, 60 + 14});
    // The flag only decides whether the mode packet is linked; the digits and the unit are the
    // same either way.
    if (c.flag) linked.push_back({M1 + 60, 3});
    // The templates keep the x reached and their own u.
    expect_linked(linked, {{S1 + 108, 4, (u32)(u16)(x + 6 * step) | (u32)(u16)y << 16},
                           {S1 + 128, 4, (u32)(u16)(x + 8 * step) | (u32)(u16)y << 16},
                           {S1 + 112, 1, 50}, {S1 + 132, 1, 60}});
  }
}

TEST_F(FreePanel, RecordsPanelPrintsTwoTimesTheValueAndItsLabel) {
  constexpr u32 TIME = 0x80078944u, NUMBER = 0x80077DBCu, PRINT = 0x800942E4u;
  rf_wr32(0x800976B8, 0x00747073u);
  rf_mock(TIME);
  rf_mock(NUMBER);
  rf_mock(PRINT);
  go(0x80078ED0, {OTH, 84, (u32)-99, 83456, 21000, 250});
  // The label is a four-byte copy in the routine's 64-byte frame, right after the 24 bytes for the
  // six arguments of the print call.
  const u32 label = RF_SP - 64 + 24;
  // The rows are 9 apart: -99, -90 and -81. The value takes five places with blank leading ones,
  // and the label stands on the same row, 40 to the right of the panel's x.
  expect_calls({{TIME, {OTH, 84, (u32)-99, 83456}},
                {TIME, {OTH, 84, (u32)-90, 21000}},
                {NUMBER, {E3, 250, 84, (u32)-81, 5, (u32)-1}},
                {PRINT, {E3, 2, label, 124, (u32)-81, 0}}});
  EXPECT_EQ(rf_rd32(label), 0x00747073u);
  // With the three callees mocked, the panel writes nothing outside its frame; it leaves the
  // packet pointer and the entry to them.
  expect_writes({});
}

}  // namespace
