// The main selection menu's test fixture: the two ordering-table headers,
// the library routines every drawer calls (texture page and CLUT ids worked
// out from their arguments, the active buffer), and whole-packet checks.
#pragma once
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "rf_harness.h"

namespace mseltest {

constexpr u32 OT = 0x80100000u;                       // menu_ot: two headers
constexpr u32 ORG0 = 0x80120000u, ORG1 = 0x80128000u;  // their tag arrays
constexpr u32 PK = 0x80140000u;                       // packet area of a call
constexpr u32 GETTPAGE = 0x80028B0C, GETCLUT = 0x80028BDC, ACTIVE = 0x8002E228, SFX = 0x80015BFC;
constexpr u32 STRLEN = 0x80044CF0, DRAW_TEXT = 0x8005E784;
constexpr u32 CODE_START = 0x8005C000u, CODE_END = 0x8007A200u;  // the menu's routines

// The ids the mocks answer: a function of the arguments that changes with
// every one of them, so that a swapped or moved argument shows in the
// packet. The console's own ids drop the low bits of x and y, which would
// hide an argument one pixel off.
inline u32 tpage_of(u32 mode, u32 x, u32 y) { return (x ^ (y << 5) ^ (mode << 14)) & 0xFFFF; }
inline u32 clut_of(u32 x, u32 y) { return (x ^ (y << 6)) & 0xFFFF; }

// A textured quad as its 40 bytes: tag, grey (or r, g, b), code, CLUT,
// texture page, four (u, v) and four (x, y).
struct Quad {
  u32 tag;
  u8 r, g, b, code;
  u16 clut, tpage;
  std::array<u8, 8> uv;
  std::array<s16, 8> xy;
};
inline std::array<u8, 40> quad_bytes(const Quad &q) {
  std::array<u8, 40> b{};
  auto w16 = [&](u32 o, u16 v) {
    b[o] = (u8)v;
    b[o + 1] = (u8)(v >> 8);
  };
  w16(0, (u16)q.tag);
  w16(2, (u16)(q.tag >> 16));
  b[4] = q.r, b[5] = q.g, b[6] = q.b, b[7] = q.code;
  w16(14, q.clut);
  w16(22, q.tpage);
  const u32 uv[4] = {12, 20, 28, 36}, xy[4] = {8, 16, 24, 32};
  for (int i = 0; i < 4; i++) {
    b[uv[i]] = q.uv[2 * i];
    b[uv[i] + 1] = q.uv[2 * i + 1];
    w16(xy[i], (u16)q.xy[2 * i]);
    w16(xy[i] + 2, (u16)q.xy[2 * i + 1]);
  }
  return b;
}
// Rectangles as the drawers define them.
inline std::array<u8, 8> uv_rect(u32 u, u32 v, u32 w, u32 h) {
  return {(u8)u, (u8)v, (u8)(u + w), (u8)v, (u8)u, (u8)(v + h), (u8)(u + w), (u8)(v + h)};
}
inline std::array<s16, 8> xy_rect(s32 x, s32 y, s32 w, s32 h) {
  return {(s16)x, (s16)y, (s16)(x + w), (s16)y, (s16)x, (s16)(y + h), (s16)(x + w), (s16)(y + h)};
}

class MselFixture : public RfFixture {
 protected:
  u32 buffer = 1;
  void SetUp() override {
    RfFixture::SetUp();
    // The menu's code as stubs that return -1 at once: a call to an address
    // no test mocked comes back with nothing done, instead of sliding over
    // empty memory into the next routine's mock.
    for (u32 a = CODE_START; a < CODE_END; a += 8) {
      rf_wr32(a, 0x03E00008u);      // jr ra
      rf_wr32(a + 4, 0x2402FFFFu);  // addiu v0, zero, -1
    }
    for (u32 i = 0; i < 2; i++) {
      rf_wr32(OT + 20 * i, 13);
      rf_wr32(OT + 20 * i + 4, i ? ORG1 : ORG0);
      rf_wr32(OT + 20 * i + 16, (i ? ORG1 : ORG0) + 32764);
    }
    // A page starts on a 64-pixel column of a 256-line band and a CLUT on a
    // 16-pixel column, whatever ids the mocks answer.
    rf_mock(GETTPAGE, {}, [](RfMock &) {
      Cpu &c = zel_mach->cpu;
      EXPECT_EQ(c.r[6] % 64, 0u) << "texture page x " << c.r[6];
      EXPECT_EQ(c.r[7] % 256, 0u) << "texture page y " << c.r[7];
      c.r[2] = tpage_of(c.r[4], c.r[6], c.r[7]);
    });
    rf_mock(GETCLUT, {}, [](RfMock &) {
      EXPECT_EQ(zel_mach->cpu.r[4] % 16, 0u) << "CLUT x " << zel_mach->cpu.r[4];
      zel_mach->cpu.r[2] = clut_of(zel_mach->cpu.r[4], zel_mach->cpu.r[5]);
    });
    rf_mock(ACTIVE, {}, [this](RfMock &) { zel_mach->cpu.r[2] = buffer; });
    rf_mock(SFX);
  }
  // The tag-array entry at a byte offset of the active buffer.
  u32 entry(u32 off) const { return (buffer ? ORG1 : ORG0) + off; }
  // The sounds played, in order.
  static std::vector<u32> sounds() {
    std::vector<u32> v;
    for (const RfCall &c : rf_mock_at(SFX).calls) {
      EXPECT_EQ(c.a[1], 127u);
      v.push_back(c.a[0]);
    }
    return v;
  }
  static std::vector<u32> order() {
    std::vector<u32> v;
    for (const RfCall &c : rf_calls) v.push_back(c.addr);
    return v;
  }
  // Bytes 30, 31, 38 and 39 of a quad are no part of the packet.
  static bool quad_pad(u32 i) { return i == 30 || i == 31 || i == 38 || i == 39; }
  static void expect_quad(u32 at, const Quad &q, const char *what) {
    std::array<u8, 40> want = quad_bytes(q);
    for (u32 i = 0; i < 40; i++) {
      if (quad_pad(i)) continue;
      EXPECT_EQ(rf_rd8(at + i), want[i]) << what << " byte " << i;
    }
  }
  // The bytes n quads from at are written with.
  static std::set<u32> quads(u32 at, u32 n) {
    std::set<u32> s;
    for (u32 i = 0; i < 40 * n; i++)
      if (!quad_pad(i % 40)) s.insert((at & 0x1FFFFF) + i);
    return s;
  }
  static std::set<u32> join(std::set<u32> a, const std::set<u32> &b) {
    a.insert(b.begin(), b.end());
    return a;
  }
  // Bytes written by the call outside the guest stack, from the trace.
  static std::set<u32> written() {
    std::set<u32> s;
    for (const RfIo &t : rf_trace)
      if (t.write && (t.addr & 0x1FFFFF) < (RF_SP & 0x1FFFFF) - 0x2000)
        for (u32 i = 0; i < t.size; i++) s.insert((t.addr & 0x1FFFFF) + i);
    return s;
  }
  // The writes against the bytes expected, the differences by address.
  static std::string diff(const std::set<u32> &got, const std::set<u32> &want) {
    std::string d;
    char b[32];
    for (u32 a : got)
      if (!want.count(a)) snprintf(b, sizeof b, " +%06x", a), d += b;
    for (u32 a : want)
      if (!got.count(a)) snprintf(b, sizeof b, " -%06x", a), d += b;
    return d;
  }
  static std::set<u32> span(std::initializer_list<std::pair<u32, u32>> ranges) {
    std::set<u32> s;
    for (auto [a, n] : ranges)
      for (u32 i = 0; i < n; i++) s.insert((a & 0x1FFFFF) + i);
    return s;
  }
};

}  // namespace mseltest
