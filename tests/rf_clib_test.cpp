// The C library: sprintf against the host's snprintf, its own departures
// from it, memmove both ways, and the firmware stubs' calling forms.
#include <cstdarg>

#include "rf_harness.h"

namespace {

constexpr u32 FMT = 0x80100000u, DST = 0x80110000u, STR = 0x80120000u;
constexpr u32 MEMMOVE = 0x800455CCu, STRLEN = 0x80044CF0u, MEMCHR = 0x800455BCu;

void put_str(u32 at, const std::string &s) {
  for (size_t i = 0; i < s.size(); i++) rf_wr8(at + (u32)i, (u8)s[i]);
  rf_wr8(at + (u32)s.size(), 0);
}
std::string get_str(u32 at) {
  std::string s;
  for (u8 c; (c = rf_rd8(at + (u32)s.size())) != 0;) s += (char)c;
  return s;
}

class Clib : public RfFixture {
 protected:
  RfMock *memmove_calls = nullptr;
  void SetUp() override {
    RfFixture::SetUp();
    put_str(0x80012058, "0123456789ABCDEF");
    put_str(0x8001206C, "0123456789abcdef");
    // The readable memmove, behind a bound: a text longer than any frame
    // fails here instead of copying across the whole address space.
    memmove_calls = &rf_mock(MEMMOVE, {}, [](RfMock &m) {
      if (m.calls.back().a[2] > 0x1000) {
        ADD_FAILURE() << "a text of " << m.calls.back().a[2] << " bytes";
        zel_mach->cpu.r[2] = m.calls.back().a[0];
        return;
      }
      game_run_entry(rf_entry("memmove"));
    });
    rf_mock(STRLEN, {}, [](RfMock &) {
      u32 a = zel_mach->cpu.r[4], n = 0;
      while (rf_rd8(a + n)) n++;
      zel_mach->cpu.r[2] = n;
    });
    rf_mock(MEMCHR, {}, [](RfMock &) {
      u32 a = zel_mach->cpu.r[4], n = zel_mach->cpu.r[6];
      zel_mach->cpu.r[2] = 0;
      for (u32 i = 0; i < n; i++)
        if (rf_rd8(a + i) == (u8)zel_mach->cpu.r[5]) {
          zel_mach->cpu.r[2] = a + i;
          break;
        }
    });
  }
  // sprintf(DST, fmt, args...) through the live entry; the text and count.
  std::string run(const char *fmt, std::vector<u32> args, u32 *count = nullptr) {
    put_str(FMT, fmt);
    for (u32 i = 0; i < 64; i++) rf_wr8(DST + i, 0xEE);
    std::vector<u32> a = {DST, FMT};
    a.insert(a.end(), args.begin(), args.end());
    zel_mach->cpu.r[4] = a[0];
    zel_mach->cpu.r[5] = a[1];
    zel_mach->cpu.r[6] = a.size() > 2 ? a[2] : 0;
    zel_mach->cpu.r[7] = a.size() > 3 ? a[3] : 0;
    for (size_t i = 4; i < a.size(); i++) rf_wr32(RF_SP + 16 + 4 * (u32)(i - 4), a[i]);
    u32 n = rf_call("sprintf");
    std::string s = get_str(DST);
    EXPECT_EQ(n, s.size()) << fmt;
    if (count) *count = n;
    return s;
  }
};

std::string host(const char *fmt, ...) {
  char b[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(b, sizeof b, fmt, ap);
  va_end(ap);
  return b;
}

TEST_F(Clib, SprintfMatchesTheHostOnOrdinaryFormats) {
  struct Case {
    const char *fmt;
    u32 a, b;
  } cases[] = {
      {"%d", 0, 0},           {"%d", 42, 0},          {"%d", (u32)-42, 0},     {"%d", 0x80000000u, 0},
      {"%i", 2147483647, 0},  {"%5d", (u32)-42, 0},   {"%-5d|", (u32)-42, 0},  {"%05d", (u32)-42, 0},
      {"%+d", 7, 0},          {"%+d", (u32)-7, 0},    {"% d", 7, 0},           {"%+05d", 42, 0},
      {"%.3d", 7, 0},         {"%8.3d", (u32)-7, 0},  {"%.0d", 0, 0},          {"%-05d|", 3, 0},
      {"%u", 0xFFFFFFFFu, 0}, {"%10u", 123456789, 0}, {"%x", 0xDEADBEEF, 0},   {"%X", 0xDEADBEEF, 0},
      {"%08x", 0x1F, 0},      {"%#x", 255, 0},        {"%#08X", 255, 0},       {"%.4x", 0xA, 0},
      {"%o", 8, 0},           {"%#o", 8, 0},          {"%#o", 0, 0},           {"%06o", 0777, 0},
      {"%c", 'A', 0},         {"[%3c]", 'z', 0},      {"[%-3c]", 'z', 0},      {"%hd", 0x1FFFF, 0},
      {"%hu", 0x1FFFF, 0},    {"%hx", 0x12345, 0},    {"%*d", 6, 42},
      {"%-*d|", 6, 42},       {"%.*d", 4, 42},        {"a%db%xc", 10, 10},     {"%%", 0, 0},
      {"100%% %d", 5, 0},     {"%d%d", 12, 34},       {"", 0, 0},              {"%1d", 12345, 0},
      // Zero fill without a sign, a negative "*" precision (none given), a
      // precision over zero fill, a left field its text overflows.
      {"%05d", 42, 0},        {"% 05d", 42, 0},       {"%05u", 42, 0},         {"%.*d", (u32)-3, 42},
      {"%05.*d", (u32)-1, 42}, {"%06.2d", 7, 0},      {"%08.3x", 0x1F, 0},     {"%ho", 0x1FFFF, 0},
      {"%.4o", 8, 0},         {"%#.4o", 8, 0},        {"%06.2o", 8, 0},        {"%.0o", 0, 0},
      {"%-2d|", 12345, 0},    {"%-3d|", 123, 0},      {"%.0x", 0, 0},          {"%hx", 0x10000, 0},
      {"%08hx", 0x10000, 0},  {"%o", 0xFFFFFFFF, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(run(c.fmt, {c.a, c.b}), host(c.fmt, c.a, c.b)) << c.fmt;

  put_str(STR, "hello");
  struct S {
    const char *fmt;
  } strs[] = {{"%s"}, {"[%8s]"}, {"[%-8s]"}, {"[%.3s]"}, {"[%6.2s]"}, {"[%.9s]"}, {"<%s>"}};
  for (const S &c : strs) EXPECT_EQ(run(c.fmt, {STR}), host(c.fmt, "hello")) << c.fmt;
  // Long forms are the plain 32-bit ones.
  EXPECT_EQ(run("%ld %lu %Lx", {(u32)-1, 5, 0xAB}), "-1 5 ab");
}

TEST_F(Clib, SprintfOwnDepartures) {
  // The alternate form is written even for zero, the pointer has no prefix,
  // a counted string takes its length from its first byte, a field width
  // before %% is ignored.
  EXPECT_EQ(run("%#x", {0}), "0x0");
  EXPECT_EQ(run("%#.3x", {0}), "0x000");
  EXPECT_EQ(run("%p", {0x1234}), "00001234");
  // The pointer forces a precision of 8 over the format's own, so zero fill
  // never widens it; the other flags and "h" apply as for X.
  struct Ptr {
    const char *fmt;
    u32 v;
    const char *want;
  } ptrs[] = {
      {"%p", 0xABCDEF01, "ABCDEF01"},    {"%p", 0, "00000000"},         {"[%12p]", 0x1234, "[    00001234]"},
      {"[%012p]", 0x1234, "[    00001234]"}, {"[%-12p]", 0x1234, "[00001234    ]"}, {"%#p", 0x1234, "0p00001234"},
      {"%.2p", 0x1234, "00001234"},      {"%hp", 0x12345678, "00005678"},
  };
  for (const Ptr &c : ptrs) EXPECT_EQ(run(c.fmt, {c.v}), c.want) << c.fmt;
  EXPECT_EQ(run("%5%", {}), "%");
  EXPECT_EQ(run("%#.0o", {0}), "") << "no digit, so no alternate-form zero";
  rf_wr8(STR, 3);
  put_str(STR + 1, "abcd");
  EXPECT_EQ(run("%#s", {STR}), "abc");
  EXPECT_EQ(run("%#.2s", {STR}), "ab");
  // A negative "*" width left-justifies.
  EXPECT_EQ(run("[%*d]", {(u32)-4, 7}), "[7   ]");
}

// Each conversion starts from the game's three default words: the flag set
// and sign character, the width and the precision, the format's digits
// accumulating onto them.
TEST_F(Clib, SprintfStartsEachConversionFromTheDefaults) {
  struct Case {
    u32 flags_sign, width, prec;
    const char *fmt;
    u32 arg;
    const char *want;
  } cases[] = {
      {0x2B01, 4, 0, "[%d]", 7, "[+7  ]"},       {0x2B01, 4, 0, "[%d]", (u32)-7, "[-7  ]"},
      {0x2000, 0, 0, "%d", 5, " 5"},             {0x0008, 5, 0, "%d", 42, "00042"},
      {0, 0, 3, "%d", 7, "007"},                 {0, 0, 3, "%x", 10, "00a"},
      {0, 0, 3, "%.d", 7, "007"},                {0x0004, 0, 0, "%x", 255, "0xff"},
      {0, 1, 0, "%2d|", 7, "           7|"},
  };
  for (const Case &c : cases) {
    rf_wr32(0x800505A8, c.flags_sign);
    rf_wr32(0x800505AC, c.width);
    rf_wr32(0x800505B0, c.prec);
    EXPECT_EQ(run(c.fmt, {c.arg}), c.want) << std::hex << c.flags_sign << " " << c.width << " " << c.prec << " " << c.fmt;
  }
}

TEST_F(Clib, SprintfStopsAtAnUnknownConversionAndRecordsWhere) {
  u32 n = 0;
  EXPECT_EQ(run("ab%fcd", {1}, &n), "ab");
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(rf_rd32(RF_SP + 4), FMT + 3) << "the address of the f";
  EXPECT_EQ(run("x%", {}), "x");
  EXPECT_EQ(rf_rd32(RF_SP + 4), FMT + 2) << "the terminating zero";
  // The caller's argument words are left in the home area.
  run("%d %d", {11, 22});
  EXPECT_EQ(rf_rd32(RF_SP + 8), 11u);
  EXPECT_EQ(rf_rd32(RF_SP + 12), 22u);
}

TEST_F(Clib, SprintfStoresTheCountAndCopiesThroughTheGuestMemmove) {
  constexpr u32 AT = 0x80130000u;
  rf_wr32(AT, 0xFFFFFFFF);
  rf_wr32(AT + 8, 0xFFFFFFFF);
  EXPECT_EQ(run("abc%n%d%hn", {AT, 5, AT + 8}), "abc5");
  EXPECT_EQ(rf_rd32(AT), 3u);
  EXPECT_EQ(rf_rd32(AT + 8), 0xFFFF0004u);
  size_t before = memmove_calls->calls.size();
  EXPECT_EQ(run("[%.0d]", {0}), "[]");
  ASSERT_EQ(memmove_calls->calls.size(), before + 1) << "called for an empty text too";
  EXPECT_EQ(memmove_calls->calls.back().a[2], 0u);
  EXPECT_EQ(memmove_calls->calls.back().sp, RF_SP - 584) << "inside the routine's frame";
  // A conversion's text ends at frame + 527 (entry sp - 57), whatever its
  // length, and is copied from there.
  for (auto [v, len] : {std::pair<u32, u32>{7, 1}, {12345, 5}, {(u32)-2147483647 - 1, 11}}) {
    for (u32 a = RF_SP - 584; a < RF_SP; a++) rf_wr8(a, 0xEE);
    EXPECT_EQ(run("%d", {v}), host("%d", (int)v));
    for (u32 a = RF_SP - 584; a < RF_SP; a++)
      if (a < RF_SP - 57 - (len - 1) || a > RF_SP - 57) {
        EXPECT_EQ(rf_rd8(a), 0xEE) << "frame byte " << (a - (RF_SP - 584));
      }
    const RfCall &m = memmove_calls->calls.back();
    EXPECT_EQ(m.a[0], DST) << v;
    EXPECT_EQ(m.a[1], RF_SP - 57 - (len - 1)) << v;
    EXPECT_EQ(m.a[2], len) << v;
  }
}

TEST_F(Clib, MemmoveBothDirections) {
  struct Case {
    u32 dst, src;
    s32 n;
    u32 ret;
    const char *want;  // the 10 bytes from BUF after the move
  } cases[] = {
      {0, 2, 5, 5, "cdefgfghij"},  // down: returns dst + n
      {2, 0, 5, 2, "ababcdehij"},  // up, overlapping: copied from the end
      {0, 2, 0, 0, "abcdefghij"},
      {2, 0, -3, 2, "abcdefghij"},
      {0, 2, -3, 0, "abcdefghij"},  // down with nothing to move: dst itself
      {3, 3, 4, 3, "abcdefghij"},   // onto itself: the backward copy, dst
  };
  constexpr u32 BUF = 0x80140000u;
  for (const Case &c : cases) {
    put_str(BUF, "abcdefghij");
    rf_args({BUF + c.dst, BUF + c.src, (u32)c.n});
    EXPECT_EQ(rf_call("memmove"), BUF + c.ret) << c.dst << " " << c.src << " " << c.n;
    EXPECT_EQ(get_str(BUF), c.want);
  }
}

TEST_F(Clib, FirmwareStubsCallTheirTableWithTheCallersArguments) {
  struct Case {
    const char *name;
    u32 table, fn;
    bool tail;
  } cases[] = {
      {"puts", 0xB0, 0x3F, true},    {"setjmp", 0xA0, 0x13, true},  {"strcat", 0xA0, 0x15, true},
      {"strcmp", 0xA0, 0x17, true},  {"strncmp", 0xA0, 0x18, true}, {"strcpy", 0xA0, 0x19, true},
      {"strlen", 0xA0, 0x1B, true},  {"bzero", 0xA0, 0x28, true},   {"memcpy", 0xA0, 0x2A, true},
      {"memset", 0xA0, 0x2B, true},  {"rand", 0xA0, 0x2F, true},    {"srand", 0xA0, 0x30, true},
      {"printf", 0xA0, 0x3F, false}, {"_card_info", 0xA0, 0xAB, true}, {"InitCARD2", 0xB0, 0x4A, true},
      {"StartCARD2", 0xB0, 0x4B, true},
  };
  RfMock &a = rf_mock(0xA0, {0x1111});
  RfMock &b = rf_mock(0xB0, {0x2222});
  for (const Case &c : cases) {
    a.calls.clear();
    b.calls.clear();
    rf_args({0x10, 0x20, 0x30, 0x40});
    u32 v = rf_call(c.name);
    RfMock &m = c.table == 0xA0 ? a : b;
    ASSERT_EQ(m.calls.size(), 1u) << c.name;
    EXPECT_EQ(v, c.table == 0xA0 ? 0x1111u : 0x2222u) << c.name;
    const RfCall &k = m.calls[0];
    EXPECT_EQ(k.t[1], c.fn) << c.name;
    EXPECT_EQ(k.t[2], c.table) << c.name;
    EXPECT_EQ(k.a[0], 0x10u) << c.name;
    EXPECT_EQ(k.a[3], 0x40u) << c.name;
    EXPECT_EQ(k.sp, RF_SP) << c.name;
    if (c.tail) EXPECT_EQ(k.ra, RF_RET) << c.name << ": the firmware returns to the stub's caller";
    else EXPECT_NE(k.ra, RF_RET) << c.name;
  }
}

}  // namespace
