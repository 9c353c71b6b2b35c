// The kit every source file of readable functions copies: guest division,
// the four link forms (including a packet that is its own entry), guest
// calls of every shape, accessors under an isolated cache, and vertex loads
// that name their source to the projection.
#include "rf_harness.h"
#include "readable/kit.h"

namespace {

using Kit = RfFixture;

TEST_F(Kit, GuestDivisionHasTheConsolesAnswers) {
  struct Case {
    s32 a, b, q, r;
  } cases[] = {
      {7, 2, 3, 1},   {-7, 2, -3, -1}, {7, -2, -3, 1},          {7, 0, -1, 7},
      {-7, 0, 1, -7}, {0, 0, -1, 0},   {INT32_MIN, -1, INT32_MIN, 0}, {INT32_MIN, 1, INT32_MIN, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(gdiv(c.a, c.b), c.q) << c.a << " / " << c.b;
    EXPECT_EQ(grem(c.a, c.b), c.r) << c.a << " % " << c.b;
  }
  EXPECT_EQ(gdivu(7, 0), 0xFFFFFFFFu);
  EXPECT_EQ(gremu(7, 0), 7u);
  EXPECT_EQ(gdivu(0xFFFFFFFFu, 2), 0x7FFFFFFFu);
  EXPECT_EQ(fmul12(0x40000, 0x40000), 0);  // 2^36 wraps to 0 before the shift
  EXPECT_EQ(fmul12(-4096, 3), -3);
}

TEST_F(Kit, LinkFormsChainAndSurviveAPacketThatIsItsEntry) {
  constexpr u32 E = 0x80100000u, P1 = 0x80100100u, P2 = 0x80100200u;
  struct Form {
    const char *name;
    void (*link)(u32 e, u32 p);
    u32 len;  // the packet's length byte after linking
  } forms[] = {
      {"plain", [](u32 e, u32 p) { ot_link_plain(e, p); }, 4},
      {"length", [](u32 e, u32 p) { ot_link_len(e, p, 9u << 24); }, 9},
      {"header", [](u32 e, u32 p) { ot_link_header(0x80100400u, 1, (e - 0x80100000u) / 4, p, false); }, 4},
      {"clearing", [](u32 e, u32 p) { ot_link_clearing(e, p, 9); }, 9},
  };
  rf_wr32(0x80100400u + 20 + 4, 0x80100000u);  // header record 1: org
  for (const Form &f : forms) {
    SCOPED_TRACE(f.name);
    rf_wr32(E, 0x00ABCDEF);
    rf_wr32(P1, 0x04000000);
    rf_wr32(P2, 0x04000000);
    f.link(E, P1);
    f.link(E, P2);
    EXPECT_EQ(rf_rd32(E) & 0xFFFFFF, P2 & 0xFFFFFF);
    EXPECT_EQ(rf_rd32(P2) & 0xFFFFFF, P1 & 0xFFFFFF);
    EXPECT_EQ(rf_rd32(P1), (f.len << 24) | 0xABCDEF);
  }
  // Packet = entry: each form's access order decides the word.
  struct Self {
    const char *name;
    void (*link)(u32 e, u32 p);
    u32 want;
  } selves[] = {
      {"plain", [](u32 e, u32 p) { ot_link_plain(e, p); }, 0x05100000},
      {"length", [](u32 e, u32 p) { ot_link_len(e, p, 9u << 24); }, 0x05100000},
      {"clearing", [](u32 e, u32 p) { ot_link_clearing(e, p, 9); }, 0x0D123456},
  };
  for (const Self &s : selves) {
    rf_wr32(E, 0x05123456);
    s.link(E, E);
    EXPECT_EQ(rf_rd32(E), s.want) << s.name;
  }
}

TEST_F(Kit, GuestCallsOfEveryShape) {
  constexpr u32 F = 0x80070000u;
  RfMock &m = rf_mock(F, {42});
  zel_mach->cpu.r[6] = 0x66, zel_mach->cpu.r[7] = 0x77;
  EXPECT_EQ(gcall(F, 1, 2), 42u);
  EXPECT_EQ(m.calls[0].a[0], 1u);
  EXPECT_EQ(m.calls[0].a[1], 2u);
  EXPECT_EQ(m.calls[0].a[2], 0x66u) << "registers past the arguments are passed through";
  EXPECT_EQ(m.calls[0].ra, 0xFFFFFFF0u) << "the call sentinel";

  gcall_frame(40, F, 1, 2, 3, 4, 5, 6, 7);
  EXPECT_EQ(m.calls[1].sp, RF_SP - 40);
  EXPECT_EQ(m.calls[1].a[3], 4u);
  EXPECT_EQ(m.calls[1].stack[0], 5u);
  EXPECT_EQ(m.calls[1].stack[2], 7u);
  EXPECT_EQ(zel_mach->cpu.r[29], RF_SP);

  frame_down(24);
  gcall_here(F, 9, 8, 7, 6, 5);
  frame_up(24);
  EXPECT_EQ(m.calls[2].sp, RF_SP - 24);
  EXPECT_EQ(m.calls[2].stack[0], 5u);

  // A tail call returns straight to the function's caller; a callee that
  // records its return address sees the guest's own.
  gtail(RF_RET, F, 3);
  EXPECT_EQ(m.calls[3].ra, RF_RET);
  EXPECT_EQ(zel_mach->cpu.pc, RF_RET);
  gcall_ra(0x80024978u, F);
  EXPECT_EQ(m.calls[4].ra, 0x80024978u);
  EXPECT_EQ(stack_arg(4), rf_rd32(RF_SP + 16));
}

TEST_F(Kit, AccessorsFollowTheRamRuleAndTheIsolatedCache) {
  wr32(0x00100000, 0x11223344);    // KUSEG
  EXPECT_EQ(rd32(0x80100000), 0x11223344u);
  EXPECT_EQ(rd32(0xA0100000), 0x11223344u);
  EXPECT_EQ(rd32(0x80700000 | 0x100000), 0x11223344u) << "mirrored RAM through the bus";
  wr16(0x1F800010, 0xBEEF);        // scratchpad through the bus
  EXPECT_EQ(zel_mach->scratch[0x10], 0xEF);
  EXPECT_EQ(rds16(0x1F800010), (s16)0xBEEF);
  EXPECT_EQ(rd32(0x1F000000), 0xFFFFFFFFu);
  zel_mach->cpu.cop0[12] |= 0x10000;
  wr32(0x80100000, 0);
  wr8(0x1F800010, 0);
  EXPECT_EQ(rd32(0x80100000), 0x11223344u) << "dropped while isolated";
  EXPECT_EQ(zel_mach->scratch[0x10], 0xEF);
}

TEST_F(Kit, VertexLoadsNameTheirSource) {
  gte_write_ctrl(0, 0x1000);
  gte_write_ctrl(2, 0x1000);
  gte_write_ctrl(4, 0x1000);
  gte_write_ctrl(7, 1000);
  gte_write_ctrl(26, 256);
  for (u32 k = 0; k < 3; k++) {
    rf_wr32(0x80100000 + 8 * k, (k * 10) << 16 | (k * 20));
    rf_wr32(0x80100004 + 8 * k, 0);
  }
  u32 known = gte_rtp_known;
  for (int k = 0; k < 3; k++) gte_load_vertex(k, 0x80100000 + 8 * (u32)k);
  gte_command(0x4A280030);
  EXPECT_EQ(gte_rtp_known - known, 3u);
  EXPECT_EQ(gte_read_data(2), 10u << 16 | 20u);
  // A plain register write forgets the source.
  known = gte_rtp_known;
  for (int k = 0; k < 3; k++) gte_write_data(2 * k, 0);
  gte_command(0x4A280030);
  EXPECT_EQ(gte_rtp_known - known, 0u);
}

}  // namespace
