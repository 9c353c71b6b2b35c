// Race flow of the race engine, what is drawn over the race and heard: the
// HUD, texts, particles, sound, the menu, the results, the sorters and the
// packets, on hand-built guest state with the callees mocked, each routine
// also through the differential rig.
#include "race_flow.h"

namespace {

TEST(RaceFlowHud, CopyAndLinkAndFontSlots) {
  constexpr u32 E = 0x80160000u, SRC = 0x80161000u, PK = 0x80170000u;
  RaceState st;
  st.w32(E, 0xAA123456u);
  st.w32(0x80058E0C, PK);
  for (u32 i = 0; i < 5; i++) st.w32(SRC + 4 * i, 0x04000000u + i);
  DIFF(add_sprt, st, RaceMocks{}, {E, SRC});
  EXPECT_EQ(rd(PK), 0x04123456u);
  EXPECT_EQ(rd(PK + 16), 0x04000004u);
  EXPECT_EQ(rd(E), 0xAA000000u | (PK & 0xFFFFFF));
  EXPECT_EQ(rd(0x80058E0C), PK + 20);
  DIFF(add_mode, st, RaceMocks{}, {E, SRC});
  EXPECT_EQ(rd(0x80058E0C), PK + 12);

  RaceMocks mk = mocks_of({race::mlib::SetSprt, race::mlib::GetClut, race::mainx::GetTPage, race::mainx::SetDrawMode});
  set_results(mk, race::mainx::GetTPage, {0x25});
  for (u32 used : {3u, 8u}) {
    RaceState f;
    f.w32(0x80090E0C, used);
    for (u32 i = 4; i < 9; i++) f.w32(RF_SP + 16 + 4 * (i - 4), 100 + i);
    RaceRun r = DIFF(sprite_add, f, mk, {0x145, 0x150, 0x300, 0x1CC});
    if (used == 8) {
      EXPECT_EQ(r.v0, 0xFFFFFFFFu);
      EXPECT_TRUE(r.calls.empty());
      EXPECT_EQ(rd(0x80090E0C), 8u);
    } else {
      const u32 slot = 0x80090E10 + 52 * 3;
      EXPECT_EQ(r.v0, 3u);
      EXPECT_EQ(rd(0x80090E0C), 4u);
      EXPECT_EQ(rf_rd8(slot + 12), 20);  // (0x145 mod 64) x 4
      EXPECT_EQ(rf_rd16(slot + 16), 104);
      EXPECT_EQ(rf_rd16(slot + 32), 106);
      EXPECT_EQ(rd(slot + 48), 0x1CCu);
      EXPECT_EQ(r.calls[3].a[0], slot + 20);
      EXPECT_EQ(r.calls[3].a[3], 0x25u);
      EXPECT_EQ(r.calls[2].a[1], 108u);  // the rate
      EXPECT_EQ(r.calls[2].a[2], 0x140u);
    }
  }
  // The set-ups in their order.
  RaceState h;
  h.ptr(0x80090020, 0x80162000);
  RaceMocks hm = mocks_of({race::mlib::font_init, race::mlib::text_set_param, 0x80076778, 0x80088BE8, 0x800764FC,
                           0x8007663C, 0x80075A94});
  set_results(hm, 0x80076778, {0, 1});
  RaceRun i1 = DIFF(hud_init, h, hm, {});
  std::vector<u32> glyphs;
  for (const RfCall &k : i1.calls)
    if (k.addr == 0x800764FC) glyphs.push_back(k.a[0]);
  EXPECT_EQ(glyphs, (std::vector<u32>{0, 1, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(rd(0x8009100C), 1u);
  EXPECT_EQ(i1.calls[4].a[0], 1u);
  EXPECT_EQ(i1.calls[8].addr, 0x8007663Cu);
  RaceRun i2 = DIFF(hud2_init, h, hm, {});
  EXPECT_EQ(i2.calls.size(), 18u);
  EXPECT_EQ(i2.calls[17].stack[3], (u32)-54);  // label 17's x
  EXPECT_EQ(rd(0x80162004) & 0xFFFFFF, 0x3C642Cu);
}

TEST(RaceFlowHud, BannerFramesAndMarker) {
  constexpr u32 C = 0x80160000u, TAG = 0x80161000u, PRIM = 0x80170000u;
  struct Case {
    s32 h;
    u32 hold;
    s32 after;
    std::vector<u32> routines;
  };
  const u32 sk = race::mainx::sprite_skew3_add, a930 = 0x8007A930, ab0c = 0x8007AB0C;
  const Case cases[] = {{-1, 0, -1, {}},         {0, 0, 1, {sk}},           {7, 0xFFFFFFFFu, 7, {sk}},
                        {40, 0, 41, {sk, a930}}, {47, 0, 48, {ab0c, a930}}, {79, 0, 80, {ab0c, a930}},
                        {80, 0, -1, {}}};
  for (const Case &c : cases) {
    RaceState st;
    st.w32(C, (u32)c.h);
    st.w16(0x8008E908 + 4, 0xFFF0);
    RaceMocks mk = mocks_of({sk, a930, ab0c});
    set_results(mk, sk, {PRIM + 120});
    set_results(mk, a930, {PRIM + 200});
    set_results(mk, ab0c, {PRIM + 160});
    RaceRun r = DIFF(banner_draw, st, mk, {TAG, PRIM, C, c.hold});
    EXPECT_EQ(addrs(r), c.routines) << c.h;
    EXPECT_EQ((s32)rd(C), c.after) << c.h;
    EXPECT_EQ(r.v0, c.routines.empty() ? PRIM : c.routines.back() == sk ? PRIM + 120 : PRIM + 200) << c.h;
    if (c.h == 0) {
      EXPECT_EQ(r.calls[0].a[3], 160u);
    }
    if (c.h == 7) {
      EXPECT_EQ(r.calls[0].a[2], 0xFFFFFFF0u);
    }
    if (c.h == 79) {
      EXPECT_EQ(r.calls[1].a[2], (u32)-6912);
    }
  }
  // The side marker: hidden at 200, then towards 160 or 80.
  struct Slide {
    s32 dir, pos, want;
  };
  for (Slide sl : {Slide{0, 200, 160}, Slide{1, 200, 160}, Slide{1, 160, 156}, Slide{1, 82, 80}, Slide{0, 80, 84}}) {
    RaceState st;
    st.w32(RF_SP + 16, 10);
    RaceRun r = DIFF(marker_slide, st, mocks_of({0x8007617C}), {0x80160000, (u32)sl.dir, (u32)sl.pos, 5});
    EXPECT_EQ((s32)r.v0, sl.want);
    EXPECT_EQ(r.calls[0].a[1], (u32)(5 + sl.want));
    EXPECT_EQ((s32)r.calls[0].a[2], -42);
  }
}

TEST(RaceFlowHud, RacePanelModesAndGauge) {
  constexpr u32 OT = 0x80160000u, SPL = 0x80161000u, SLOTS = 0x80162000u, T = 0x80163000u;
  const u32 closing[] = {0x80077E80, 0x80076024};
  struct Case {
    s32 mode, count;
    std::vector<u32> routines;
  };
  const Case cases[] = {
      {-1, 1, {}},
      {1, 1, {closing[0], closing[1]}},
      {3, 2, {0x80077A64, 0x80075D8C, closing[0], closing[1]}},
      {0, 1, {0x80077174, 0x800778F4, 0x8008882C, 0x8008882C, 0x80077A64, 0x80075D8C, closing[0], closing[1]}},
  };
  for (const Case &c : cases) {
    RaceState st;
    st.ptr(0x80090DE8, T);
    st.ptr(OT + 4, 0x80164000);
    for (u32 i = 0; i < 13; i++) st.w32(T + 4 * i, 1000 + i);
    for (u32 i = 0; i < 4; i++) st.w32(SPL + 4 * i, 100 * i * i);
    st.w32(SLOTS + 20, 7);
    st.w32(SLOTS + 52 + 20, 11);
    const u32 a[] = {2, 0, 0, (u32)c.mode, 55};
    for (u32 i = 0; i < 5; i++) st.w32(RF_SP + 16 + 4 * i, a[i]);
    RaceMocks mk = mocks_of({0x80077174, 0x800778F4, 0x8008882C, 0x80077A64, 0x80075D8C, 0x80077E80, 0x80076024,
                             0x8005F33C});
    RaceRun r = DIFF(drawRaceHud, st, mk, {OT, SPL, (u32)c.count, SLOTS});
    EXPECT_EQ(addrs(r), c.routines) << c.mode;
    if (c.mode == -1) {
      EXPECT_TRUE(std::none_of(r.trace.begin(), r.trace.end(), [](const RfIo &io) { return io.write; }));
    }
    for (const RfCall &k : r.calls) {
      if (k.addr == 0x80077A64) {
        EXPECT_EQ(k.a[3], 18u);
      }
      if (k.addr == 0x800778F4) {
        EXPECT_EQ(k.a[3], 100u);
      }
      if (k.addr == 0x8008882C) {
        EXPECT_EQ(k.a[0], 0x80164000u + 12);
      }
      if (k.addr == 0x80077E80) {
        EXPECT_EQ(k.a[3], 1003u);
        EXPECT_EQ(k.stack[1], 1012u);
        EXPECT_EQ(k.stack[0], c.count >= 2 ? 1001u : 1000u);
      }
    }
  }
  struct G {
    s32 kind, value, max, full;
    u32 want;
    bool routine;
  };
  const G gs[] = {{7, 100, 100, 200, 127, false}, {7, 101, 100, 200, 255, false}, {7, -1, 100, 200, 0, false},
                  {2, 10, 100, 0, 0xFFFFFFFFu, false},  {5, 10, 100, 200, 77, true}};
  for (const G &g : gs) {
    RaceState st;
    st.w32(0x8008E928 + 8 * (u32)g.kind, (u32)g.max);
    st.w32(0x8008E928 + 8 * (u32)g.kind + 4, (u32)g.full);
    RaceMocks mk = mocks_of({0x8007D6F0});
    set_results(mk, 0x8007D6F0, {77});
    RaceRun r = DIFF(gauge_level, st, mk, {(u32)g.kind, (u32)g.value});
    EXPECT_EQ(r.v0, g.want) << g.kind << " " << g.value;
    EXPECT_EQ(r.calls.size(), g.routine ? 1u : 0u);
  }
}

TEST(RaceFlowHud, PerFrameEffects) {
  for (auto [a, b, phase] : {std::tuple<u32, u32, s32>{0, 0, 0}, {0, 3, 6}, {1, 3, 7}}) {
    RaceState st;
    st.rider(R);
    st.w32(0x8008EA50, (u32)phase);
    RaceRun r = DIFF(rider_fx, st, mocks_of({0x8006BB44, 0x8006ABB8}), {0x80160000, R, a, b});
    EXPECT_EQ(r.calls[0].a[1], R + 1992);
    EXPECT_EQ(r.calls[0].a[2], a != b ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(r.calls.size(), b == 3 ? 2u : 1u);
  }
  for (s16 mode : {1, 0}) {
    RaceState st;
    st.rider(R);
    st.ptr(R + 1752, VIEW);
    st.ptr(0x80091034, ST);
    st.w16(VIEW, (u16)mode);
    st.w16(R + 1978, 200);
    st.w16(R + 2178, 0);
    st.w16(0x8008FD3C, 1);
    st.ptr(R + 2120, 0x80160000);
    RaceMocks mk = mocks_of({0x8006AC38, 0x8006B54C, 0x8006BE38});
    set_results(mk, 0x8006AC38, {160});
    RaceRun r = DIFF(rider_fx2, st, mk, {0x80170000, R, 0, 0});
    EXPECT_EQ(rf_rd16(R + 1978), mode == 1 ? 160 : 200);
    EXPECT_EQ(r.calls.size(), mode == 1 ? 3u : 2u);
    const RfCall &hud = r.calls.back();
    EXPECT_EQ(hud.addr, 0x8006BE38u);
    EXPECT_EQ(hud.a[1], R + 3592);
  }
}

// ---- Text and points -------------------------------------------------------------------------

TEST(RaceFlowText, GlyphsFromTheTemplateWhichIsRestored) {
  constexpr u32 TAG = 0x80160000u, SPR = 0x80161000u, TXT = 0x80162000u;
  struct Case {
    const char *text;
    u32 wrap;
    s16 x, y;
    std::vector<std::pair<u8, u8>> uv;  // per glyph
    s16 end_x, end_y;
  };
  const Case cases[] = {
      {"", 0, -10, 5, {}, -10, 5},
      {" A", 0, -10, 5, {{4, 8}, {12, 32}}, 6, 5},
      {"AA", 1, 144, 112, {{12, 32}, {12, 32}}, 144, -120},  // wraps at x 160, then past the bottom
      {"A", 1, 152, 108, {{12, 32}}, 152, -120},  // x reaches 160, y reaches 120
      {"A", 1, 152, 107, {{12, 32}}, 152, 119},
      {"A", 1, 151, 108, {{12, 32}}, 159, 108},
      {"A", 0, 152, 108, {{12, 32}}, 160, 108},
  };
  for (const Case &c : cases) {
    RaceState st;
    st.w32(0x80059150, 320);
    st.w32(0x80059158, 240);
    st.w32(SPR + 12, 0x00000804u);  // u0 4, v0 8
    st.w32(SPR + 16, 0x000C0008u);  // cell 8 x 12
    for (u32 i = 0; i <= strlen(c.text); i++) st.w32(TXT + 4 * (i / 4), 0);
    u32 w = 0;
    for (u32 i = 0; i < strlen(c.text); i++) w |= (u32)(u8)c.text[i] << 8 * i;
    st.w32(TXT, w);
    st.w32(RF_SP + 16, (u32)c.y);
    st.w32(RF_SP + 20, 8);
    st.w32(RF_SP + 24, 12);
    st.w32(RF_SP + 28, c.wrap);
    RaceMocks mk = mocks_of({0x80089690});
    std::vector<std::pair<u8, u8>> seen;
    mk[0].action = [&seen](const RfCall &k) { seen.push_back({rf_rd8(k.a[1] + 12), rf_rd8(k.a[1] + 13)}); };
    RaceRun r = DIFF(text_sprt, st, mk, {TAG, SPR, TXT, (u32)c.x});
    seen.resize(r.calls.size());
    EXPECT_EQ(r.v0, strlen(c.text));
    EXPECT_EQ(seen, c.uv) << c.text;
    EXPECT_EQ((s16)rf_rd16(SPR + 8), c.end_x) << c.text;
    EXPECT_EQ((s16)rf_rd16(SPR + 10), c.end_y) << c.text;
    EXPECT_EQ(rd(SPR + 12), 0x0804u);  // put back
  }
  RaceState st;
  st.w32(0x80059150, 320);
  st.w32(0x80059158, 240);
  const u32 slot = 0x80090E10 + 52;
  st.w32(slot + 16, 0x000C0008u);
  st.w32(slot + 32, 0x000C0008u);
  st.w32(RF_SP + 16, 0xFFFFFFFFu);
  RaceMocks mk = mocks_of({race::mainx::strlen, 0x800886BC, 0x80089714});
  set_results(mk, race::mainx::strlen, {5});
  RaceRun r = DIFF(print, st, mk, {TAG, 1, TXT, 0xFFFFFFFFu});
  EXPECT_EQ((s32)r.calls[1].a[3], -16);
  EXPECT_EQ(r.calls[1].stack[0], 0u);
  EXPECT_EQ(r.calls[2].a[1], slot + 20);
  st.w32(RF_SP + 16, 2);
  RaceRun r2 = DIFF(print, st, mocks_of({0x800886BC, 0x80089714}), {TAG, 1, TXT, 3});
  EXPECT_EQ((s32)r2.calls[0].a[3], 24 - 160);
  EXPECT_EQ((s32)r2.calls[0].stack[0], 24 - 120);
  // Column and row 0 are cells like any other; only negative ones centre.
  struct At {
    s32 col, row, x, y;
  } ats[] = {{0, 0, -160, -120}, {-1, 0, -16, -120}, {0, -1, -160, 0}};
  for (const At &a : ats) {
    st.w32(RF_SP + 16, (u32)a.row);
    st.w32(RF_SP + 20, 9);
    RaceRun p = DIFF(print, st, mk, {TAG, 1, TXT, (u32)a.col});
    std::vector<std::array<u32, 6>> want;
    if (a.col < 0) want.push_back({race::mainx::strlen, 1, TXT});
    want.push_back({0x800886BC, 4, TAG, slot, TXT, (u32)a.x});
    want.push_back({0x80089714, 2, TAG, slot + 20});
    race_expect_calls(p, want, SP - 72);
    const RfCall &k = p.calls[a.col < 0 ? 1 : 0];
    EXPECT_EQ((std::vector<u32>(k.stack, k.stack + 4)), (std::vector<u32>{(u32)a.y, 8, 12, 9}));
  }
}

TEST(RaceFlowText, PointValuesDigitsAndTotals) {
  constexpr u32 TAG = 0x80160000u, PRIM = 0x80170000u;
  struct V {
    s32 value;
    std::vector<u32> us;  // u of each digit drawn, in order (ones first)
  };
  for (const V &v : {V{7, {56}}, V{12345, {40, 32, 24, 16}}, V{100, {0, 0, 8}}, V{9, {72}}, V{10, {0, 8}},
                     V{99, {72, 72}}, V{999, {72, 72, 72}}, V{1000, {0, 0, 0, 8}}}) {
    RaceState st;
    st.w32(RF_SP + 16, (u32)v.value);
    st.w32(RF_SP + 20, 20);  // every element at natural size
    RaceMocks mk = mocks_of({race::mainx::sprite_rot_add});
    std::vector<u32> us;
    mk[0].action = [&us](const RfCall &k) { us.push_back(rf_rd8(k.a[2])); };
    RaceRun r = DIFF(draw_points_value, st, mk, {TAG, PRIM, 100, 0});
    ASSERT_EQ(r.calls.size(), v.us.size() + 1) << v.value;
    EXPECT_EQ(std::vector<u32>(us.end() - (long)v.us.size(), us.end()), v.us) << v.value;
    EXPECT_EQ(r.calls[0].a[3], 141u);
    for (size_t i = 0; i < v.us.size(); i++) EXPECT_EQ(r.calls[i + 1].a[3], 128u - 8 * (u32)i) << v.value;
  }
  // Only the elements whose time has come: timer 2 shows the thousands
  // (third frame), hundreds and tens, not yet the ones and the mark.
  RaceState st;
  st.w32(RF_SP + 16, 12345);
  st.w32(RF_SP + 20, 2);
  RaceRun r = DIFF(draw_points_value, st, mocks_of({race::mainx::sprite_rot_add}), {TAG, PRIM, 100, 0});
  ASSERT_EQ(r.calls.size(), 3u);
  EXPECT_EQ(r.calls[0].a[3], 120u);
  EXPECT_EQ(r.calls[0].stack[2], 2208u);
  EXPECT_EQ(r.calls[2].stack[2], 1472u);

  for (auto [value, digits] : {std::pair<s32, u32>{0, 1}, {123456, 5}, {-45, 2}}) {
    RaceState b;
    b.w32(RF_SP + 16, (u32)value);
    b.w32(RF_SP + 20, 256);
    b.w32(0x8008BFCC, 0x000C0000u);  // digit width 12
    b.w32(0x8008BFD8, 0x00100000u);  // mark width 16
    RaceMocks mk = mocks_of({race::mainx::sprite_rot_add});
    std::vector<u8> us;
    mk[0].action = [&us](const RfCall &k) { us.push_back(rf_rd8(k.a[2])); };
    RaceRun br = DIFF(draw_big_number, b, mk, {TAG, PRIM, 0, 0});
    ASSERT_EQ(br.calls.size(), digits + 1) << value;
    EXPECT_EQ(br.calls[0].a[3], 30u);
    EXPECT_EQ(br.calls[1].a[3], 14u);
    EXPECT_EQ(br.calls[2 % br.calls.size()].a[3], digits > 1 ? 2u : 30u);
    const u8 ones = us[us.size() - digits];
    EXPECT_EQ(ones, (u8)(value == 0 ? 128 : value > 0 ? 128 + 72 : 128 - 60)) << value;
  }
  RaceState t;
  t.w32(RF_SP + 16, 1234);
  t.w16(0x8008E9CC, 8);
  RaceMocks tm = mocks_of({race::mlib::sprite_add_rgb, race::mainx::tpage_add, race::mlib::number_add, race::mlib::text_add,
                           race::mlib::number_add_right});
  RaceRun tr = DIFF(draw_total_box, t, tm, {TAG, PRIM, 50, 7});
  ASSERT_EQ(tr.calls.size(), 5u);
  EXPECT_EQ(tr.calls[0].a[2], 82u);
  EXPECT_EQ(tr.calls[2].stack[2], 3u);
  EXPECT_EQ(tr.calls[4].stack[2], 12u);
  t.w32(RF_SP + 16, (u32)-1);
  EXPECT_EQ(DIFF(draw_total_box, t, tm, {TAG, PRIM, 50, 7}).v0, PRIM);
}

// Each element's time on each side of 0 and of its sixth frame, the big
// number's last digit on each side of -9..9, the total box from 0 on.
TEST(RaceFlowText, ElementTimesDigitCountsAndTheTotalFromZero) {
  constexpr u32 TAG = 0x80160000u, PRIM = 0x80170000u;
  struct T {
    s32 timer;
    std::vector<std::array<s32, 2>> drawn;  // x and scale of each element drawn
  } times[] = {
      {3, {{128, 2208}, {120, 1840}}},               // the mark at n -1 waits
      {4, {{141, 1536}, {128, 1840}, {120, 1472}}},  // the mark at n 0
      {8, {{141, 512}, {128, 368}, {120, 256}}},     // the ones at n 5, the tens at n 6
      {9, {{141, 256}, {128, 256}, {120, 256}}},
  };
  for (const T &t : times) {
    SCOPED_TRACE(t.timer);
    RaceState st;
    st.w32(RF_SP + 16, 12);
    st.w32(RF_SP + 20, (u32)t.timer);
    RaceRun r = DIFF(draw_points_value, st, mocks_of({race::mainx::sprite_rot_add}), {TAG, PRIM, 100, 7});
    ASSERT_EQ(r.calls.size(), t.drawn.size());
    for (size_t i = 0; i < t.drawn.size(); i++) {
      EXPECT_EQ((std::vector<u32>{r.calls[i].a[0], r.calls[i].a[3], r.calls[i].stack[0], r.calls[i].stack[1],
                                  r.calls[i].stack[2], r.calls[i].sp}),
                (std::vector<u32>{TAG, (u32)t.drawn[i][0], 7, 0, (u32)t.drawn[i][1], SP - 128}))
          << i;
    }
  }
  struct B {
    s32 value;
    std::vector<u8> us;  // u of each digit, ones first
  } bigs[] = {{9, {128 + 108}},          {10, {128, 128 + 12}},    {-9, {128 - 108}},
              {-10, {128, 128 - 12}},    {99999, {236, 236, 236, 236, 236}}, {-99, {20, 20}}};
  for (const B &b : bigs) {
    SCOPED_TRACE(b.value);
    RaceState st;
    st.w32(RF_SP + 16, (u32)b.value);
    st.w32(RF_SP + 20, 256);
    st.w32(0x8008BFCC, 0x000C0000u);  // digit width 12
    st.w32(0x8008BFD8, 0x00100000u);  // mark width 16
    RaceMocks mk = mocks_of({race::mainx::sprite_rot_add});
    std::vector<u8> us;
    mk[0].action = [&us](const RfCall &k) { us.push_back(rf_rd8(k.a[2])); };
    RaceRun r = DIFF(draw_big_number, st, mk, {TAG, PRIM, 0, 0});
    ASSERT_EQ(r.calls.size(), b.us.size() + 1);
    EXPECT_EQ(std::vector<u8>(us.end() - (long)b.us.size(), us.end()), b.us);
    for (size_t i = 0; i < b.us.size(); i++) EXPECT_EQ(r.calls[i + 1].a[3], 14u - 12 * (u32)i) << i;
  }
  for (s32 value : {0, 9, 100}) {
    RaceState t;
    t.w32(RF_SP + 16, (u32)value);
    t.w16(0x8008E9CC, 8);
    RaceRun r = DIFF(draw_total_box, t,
                     mocks_of({race::mlib::sprite_add_rgb, race::mainx::tpage_add, race::mlib::number_add,
                               race::mlib::text_add, race::mlib::number_add_right}),
                     {TAG, PRIM, 50, 7});
    ASSERT_EQ(r.calls.size(), 5u) << value;
    EXPECT_EQ(r.calls[2].stack[2], (u32)value / 10 % 10) << value;
    EXPECT_EQ(r.calls[4].stack[2], (u32)value / 100) << value;
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, SP - 96);
  }
}

TEST(RaceFlowText, PointsPanelTimeline) {
  constexpr u32 TAG = 0x80160000u, PRIM = 0x80170000u, VALS = 0x80161000u, CNT = 0x80162000u;
  struct Case {
    s32 t;
    bool big;
    u32 dx;
    s32 y, scale;
  };
  const Case cases[] = {{0, false, 320, 0, 0},      {12, false, 6, 0, 0},      {13, false, 1, 0, 0},
                        {14, false, 0, 0, 0},      {35, false, 0, 0, 0},      {36, true, 0, -109, 1216},
                        {50, true, 0, -53, 320},   {51, true, 0, -64, 256}};
  for (const Case &c : cases) {
    RaceState st;
    st.w32(CNT, (u32)c.t);
    for (u32 i = 0; i < 6; i++) st.w32(VALS + 4 * i, 10 * (i + 1));
    RaceMocks mk = mocks_of({0x80081294, 0x80080DB8});
    set_results(mk, 0x80081294, {PRIM + 400});
    set_results(mk, 0x80080DB8, {PRIM + 800});
    RaceRun r = DIFF(draw_points_panel, st, mk, {TAG, PRIM, VALS, CNT});
    EXPECT_EQ(r.v0, PRIM + 800);
    EXPECT_EQ(rd(CNT), (u32)c.t + 1);
    EXPECT_EQ(r.calls.size(), c.big ? 2u : 1u);
    const RfCall &row = r.calls.back();
    for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, SP - 40) << c.t;
    EXPECT_EQ(row.a[3], c.dx) << c.t;
    EXPECT_EQ((s32)row.stack[0], c.t - 14);
    EXPECT_EQ(row.a[1], c.big ? PRIM + 400 : PRIM);
    if (c.big) {
      EXPECT_EQ((s32)r.calls[0].a[3], c.y);
      EXPECT_EQ(r.calls[0].stack[0], 210u);
      EXPECT_EQ((s32)r.calls[0].stack[1], c.scale);
    }
  }
  RaceState st;
  st.w32(CNT, (u32)-1);
  RaceRun r = DIFF(draw_points_panel, st, RaceMocks{}, {TAG, PRIM, VALS, CNT});
  EXPECT_EQ(r.v0, PRIM);
  EXPECT_EQ(rd(CNT), (u32)-1);
  // The row: values right to left with their times, headers, then the window.
  RaceState rs;
  for (u32 i = 0; i < 6; i++) rs.w32(VALS + 4 * i, i);
  rs.w32(RF_SP + 16, 4);
  RaceRun row = DIFF(draw_points_row, rs, mocks_of({0x80080FF4, race::mlib::sprite_add_rgb, race::mainx::tpage_add,
                                                    race::mlib::draw_window}),
                     {TAG, PRIM, VALS, 10});
  ASSERT_EQ(row.calls.size(), 6u + 12 + 1);
  EXPECT_EQ(row.calls[0].a[2], 105u);
  EXPECT_EQ(row.calls[0].stack[0], 5u);
  EXPECT_EQ((s32)row.calls[0].stack[1], -11);
  EXPECT_EQ((s32)row.calls[5].a[2], -135);
  EXPECT_EQ(row.calls.back().addr, race::mlib::draw_window);
  EXPECT_EQ(row.calls.back().stack[0], 290u);
}

// ---- Particles and course effects ------------------------------------------------------------

constexpr u32 EM = 0x80160000u;  // an emitter of 8 particles, its array right behind

RaceState emitter_state(s16 last_mode, s16 smoothed, s32 head) {
  RaceState st;
  st.ptr(EM, EM + 20);
  st.w32(EM + 4, 8);
  st.w32(EM + 8, (u32)head);
  st.w16(EM + 12, (u16)smoothed);
  st.w16(EM + 18, (u16)last_mode);
  return st;
}

TEST(RaceFlowParticles, NewResetAndEmission) {
  RaceMocks nm = mocks_of({race::mainx::heap_alloc});
  set_results(nm, race::mainx::heap_alloc, {EM});
  RaceState ns;
  ns.w32(EM + 20 + 16, 99);
  RaceRun n = DIFF(particles_new, ns, nm, {8, 0});
  EXPECT_EQ(n.v0, EM);
  EXPECT_EQ(n.calls[0].a[0], 180u);
  EXPECT_EQ(rd(EM), EM + 20);
  EXPECT_EQ(rf_rd16(EM + 18), 1);
  EXPECT_EQ(rd(EM + 20 + 16), 0u);
  EXPECT_EQ(rd(0x8009102C) & 0xFFFFFF, 0x7F7F7Fu);
  set_results(nm, race::mainx::heap_alloc, {0});
  RaceRun z = DIFF(particles_new, ns, nm, {8, 0});
  EXPECT_EQ(z.v0, 0u);
  for (const RfIo &io : z.trace) EXPECT_FALSE(io.write && io.addr < 0x100) << io;

  struct Case {
    const char *what;
    s16 last_mode, smoothed;
    s32 mode, dx, dz, prev_size;
    s32 size, drift_x;
  };
  // Movement (30, 0, 40): length 50; offset after a reset = the movement.
  const Case cases[] = {
      {"first after reset, mode 1", 1, 0, 1, 30, 40, 0, 50 + 8 * 50, 30},
      {"mode 2 doubles the movement", 1, 0, 2, 30, 40, 0, 100 + 8 * 50, 30},
      {"mode 0: half the previous, no drift", 1, 0, 0, 30, 40, 300, 150, 0},
      {"smoothed down from 600", 1, 600, 0, 30, 40, 200, 475, 0},
      {"limited to 768", 1, 0, 1, 300, 400, 0, 768, 300},
      {"other mode: size 0", 1, 0, 3, 30, 40, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = emitter_state(c.last_mode, c.smoothed, 3);
    st.w32(EM + 20 + 20 * 3 + 16, (u32)c.prev_size);
    st.w32(EM + 20 + 20 * 0, 0x00000064u);  // particle 0 at x 100
    st.w32(EM + 20 + 8, 2);                  // drifting 2 in x
    st.w32(RF_SP + 16, (u32)c.mode);
    RaceMocks mk = {{race::mainx::SquareRoot0, {}, [](const RfCall &k) {
                       zel_mach->cpu.r[2] = (u32)std::lround(std::sqrt((double)k.a[0]));
                     }}};
    DIFF(particles_emit, st, mk, {EM, (u32)c.dx, 5, (u32)c.dz});
    const u32 q = EM + 20 + 20 * 4;
    EXPECT_EQ(rd(EM + 8), 4u);
    EXPECT_EQ((s32)rd(q + 16), c.size);
    EXPECT_EQ((s16)rf_rd16(EM + 12), (s16)c.size);
    EXPECT_EQ((s32)rd(q + 8), c.drift_x);
    EXPECT_EQ((s16)rf_rd16(q), (s16)c.dx);
    EXPECT_EQ((s16)rf_rd16(EM + 20), (s16)(100 - c.dx - 16));
    EXPECT_EQ((s16)rf_rd16(EM + 20 + 2), -5);
    EXPECT_EQ(rf_rd16(EM + 18), (u16)c.mode);
    EXPECT_EQ((s16)rf_rd16(EM + 14), (s16)c.dx);
  }
  // After a frame of movement the offset is the change of movement.
  RaceState st = emitter_state(1, 0, 0);
  st.w16(EM + 14, 10);
  st.w16(EM + 16, 10);
  st.w32(RF_SP + 16, 1);
  DIFF(particles_emit, st, mocks_of({race::mainx::SquareRoot0}), {EM, 30, 0, 40});
  EXPECT_EQ(rf_rd16(EM + 20 + 20), 20);
  EXPECT_EQ(rf_rd16(EM + 20 + 20 + 4), 30);

  RaceState rs = emitter_state(0, 77, 5);
  rs.w32(EM + 20 + 16, 9);
  rs.w32(0x8009102C, 0x01020304u);
  DIFF(particles_reset, rs, RaceMocks{}, {EM});
  EXPECT_EQ(rd(EM + 8), 0u);
  EXPECT_EQ(rf_rd16(EM + 12), 0);
  EXPECT_EQ(rf_rd16(EM + 18), 1);
  EXPECT_EQ(rd(EM + 20 + 16), 0u);
  EXPECT_EQ(rd(0x8009102C), 0x01020304u);
}

TEST(RaceFlowParticles, TrailQuadsStandOnTheProjectedPuffs) {
  constexpr u32 OT = 0x80170000u, ENTRIES = 0x80171000u, PK = 0x80180000u;
  for (s32 head : {0, 1}) {
    RaceState st = emitter_state(1, 0, head);
    st.ptr(OT + 4, ENTRIES);
    st.w32(0x80058E0C, PK);
    for (u32 i = 0; i < 8; i++) {
      const u32 p = EM + 20 + 20 * i;
      st.w32(p + 0, 0x0000u | (u32)(u16)(s16)(-20 * (s32)i) << 16);  // x 0, y -20i
      st.w32(p + 4, 3000 + 100 * i);                                 // z
      st.w32(p + 16, i == 5 ? 0 : 256);
    }
    st.w32(EM + 20 + 20 * 7 + 4, 300);  // this one too near to draw (depth 75)
    RaceMocks mk = mocks_of({race::mainx::PushMatrix, race::mainx::GsGetLs, race::mainx::SetRotMatrix,
                             race::mlib::SetTransMatrix, race::mlib::ReadGeomScreen, race::mainx::PopMatrix});
    set_results(mk, race::mlib::ReadGeomScreen, {256});
    mk[0].action = [](const RfCall &) {
      for (int r = 0; r < 8; r++) gte_write_ctrl(r, 0);
      gte_write_ctrl(0, 0x1000);
      gte_write_ctrl(2, 0x1000);
      gte_write_ctrl(4, 0x1000);
      gte_write_ctrl(24, 0);
      gte_write_ctrl(25, 0);
      gte_write_ctrl(26, 256);
    };
    RaceRun r = DIFF(particles_draw, st, mk, {OT, EM, 0x80190000});
    const u32 drawn = (rd(0x80058E0C) - PK) / 40;
    // Seven candidates (the newest is never drawn), the empty one and the near one skipped.
    // With an odd head the near one is averaged with its newer neighbour and drawn.
    const u32 want = head == 0 ? 5u : 6u;
    EXPECT_EQ(drawn, want) << head;
    for (u32 q = 0; q < drawn; q++) {
      const u32 a = PK + 40 * q;
      EXPECT_EQ(rf_rd8(a + 7), 0x2E);
      EXPECT_EQ(rf_rd16(a + 22), 0x36);
      const s32 w = (s16)rf_rd16(a + 16) - (s16)rf_rd16(a + 8);
      EXPECT_GE(w, 0);
      EXPECT_EQ((s16)rf_rd16(a + 8), -(w / 2));              // centred on x 0
      EXPECT_EQ(rf_rd16(a + 26), rf_rd16(a + 34));           // standing on y
      EXPECT_EQ(rf_rd16(a + 10), rf_rd16(a + 18));
    }
    EXPECT_EQ(r.calls.back().addr, race::mainx::PopMatrix);
  }
}

TEST(RaceFlowParticles, EffectSegmentsQuadsAndPoints) {
  struct V {
    s32 kind, seg;
    u32 want;
  };
  for (V v : {V{9, 52, 0xFFFFFFFFu}, V{9, 57, 0}, V{3, 100, 0xFFFFFFFFu}, V{0, 113, 0}, V{0, 130, 0xFFFFFFFFu},
              V{8, 105, 0}, V{7, 47, 0xFFFFFFFFu}})
    EXPECT_EQ(DIFF(fx_valid, RaceState{}, RaceMocks{}, {(u32)v.kind, (u32)v.seg}).v0, v.want) << v.kind << " " << v.seg;

  for (u32 mirror : {0u, 0xFFFFu}) {
    RaceState st;
    for (u32 i = 0; i < 24; i++) {
      st.w16(0x8008BF08 + 2 * i, (u16)(i + 1));
      st.w16(0x8008BF38 + 2 * i, (u16)(100 + i));
    }
    DIFF(fx_quads_init, st, RaceMocks{}, {mirror});
    const u32 r1 = 0x8009010C + 72;
    EXPECT_EQ(rf_rd16(r1 + 66), 4);
    EXPECT_EQ(rf_rd16(0x8009010C + 72 * 2 + 66), 2);
    EXPECT_EQ(rf_rd16(r1 + 64), 128);
    if (!mirror) {
      EXPECT_EQ(rf_rd16(r1 + 0), 13);
      EXPECT_EQ(rf_rd16(r1 + 8), 16);
      EXPECT_EQ(rf_rd16(r1 + 32 + 4), 114);
    } else {
      EXPECT_EQ((s16)rf_rd16(r1 + 0), -16);
      EXPECT_EQ(rf_rd16(r1 + 2), 17);
      EXPECT_EQ((s16)rf_rd16(r1 + 8), -13);
      EXPECT_EQ((s16)rf_rd16(r1 + 32 + 16), -121);
    }
  }
  RaceMocks pm = mocks_of({race::mainx::heap_alloc, race::mainx::rand});
  set_results(pm, race::mainx::heap_alloc, {0x80160000});
  set_results(pm, race::mainx::rand, {0x4001, 3, 5});
  RaceRun pr = DIFF(rpoints_init, RaceState{}, pm, {300});
  EXPECT_EQ(pr.calls.size(), 1u + 900);
  EXPECT_EQ(pr.calls[0].a[0], 3600u);
  EXPECT_EQ(rf_rd16(0x80160000), 0x8002);
  EXPECT_EQ(rd(0x80160000 + 12 * 299 + 8), 0x7FFFFFFFu);
  EXPECT_EQ(rd(0x80090DD8), 300u);
  set_results(pm, race::mainx::heap_alloc, {0});
  EXPECT_EQ(DIFF(rpoints_init, RaceState{}, pm, {300}).calls.size(), 1u);
  RaceState fr;
  fr.w32(0x80090FE0, 0x80160000);
  EXPECT_EQ(DIFF(free_rpoints, fr, mocks_of({race::mainx::heap_free}), {}).calls[0].a[0], 0x80160000u);

  struct D {
    s32 kind, seg;
    std::vector<u32> calls;
  };
  const D ds[] = {{2, 10, {0x8007ECE4}}, {9, 143, {0x80080AD4, 0x80080B94}}, {9, 150, {}}, {7, 20, {0x800809E8}},
                  {4, 10, {}}};
  for (const D &d : ds) {
    RaceState st;
    st.w32(0x8008AA88, 0x000A0002u);
    st.w32(0x8008AA8C, 0x008F0009u);
    st.w32(0x8008AA90, 0x00140007u);
    st.w32(0x8008AA94, 0x000A0004u);  // a kind without an effect
    st.w32(0x8008C904, 0xFFFFFFFFu);
    st.w32(0x80058E0C, 0x80180000u);
    RaceMocks mk = mocks_of({0x8007ECE4, 0x80080AD4, 0x80080B94, 0x800809E8});
    set_results(mk, 0x8007ECE4, {0x80180040u});
    RaceRun r = DIFF(draw_fx, st, mk, {0x80170000, 5, (u32)d.kind, (u32)d.seg});
    EXPECT_EQ(addrs(r), d.calls) << d.kind << " " << d.seg;
    if (d.kind == 2) {
      EXPECT_EQ(r.calls[0].a[1], 0xFFFFFFFFu);
      EXPECT_EQ(r.calls[0].a[3], 5u);
      EXPECT_EQ(rd(0x80058E0C), 0x80180040u);
    }
  }
}

// ---- Sound cues ---------------------------------------------------------------------------------

RaceState sound_state(s32 playing, s32 level) {
  RaceState st;
  st.w32(0x80090080, (u32)playing);
  st.w32(0x8009007C, (u32)level);
  st.w32(0x800582FC, 100);
  for (u32 k = 0; k < 5; k++) {
    st.w32(0x8008BE80 + 4 * k, 0x1000 + k);  // pitch
    st.w32(0x8008BE94 + 4 * k, k);           // sample
    st.w32(0x8008BEA8 + 4 * k, 224);         // J
    st.w32(0x8008BEBC + 4 * k, 10);          // N
    st.w32(0x8008BED0 + 4 * k, 8);           // M
    st.w32(0x8008BEE4 + 4 * k, 16);          // D
  }
  st.w32(0x800592C4, 0x1000);
  st.ptr(0x800592CC, 0x80160000);
  for (u32 k = 0; k < 5; k++) st.w32(0x80160000 + 4 * k, 0x100 * k);
  return st;
}

TEST(RaceFlowSound, SlideLevelsAndVoices) {
  RaceMocks mk = mocks_of({race::mlib::SpuSetVoiceAttr, race::mlib::SpuSetKey, race::mlib::SpuSetKeyOnWithAttr,
                           race::mlib::SpuSetNoiseClock, race::mainx::rsin});
  struct Case {
    s32 speed, angle, kind;
    u32 boost;
    s32 m;
  };
  const Case cases[] = {
      {300, 1500, 1, 0, 2 * 224 + ((224 * 411) >> 5)},   // speed 224, l folded to 548
      {100, 767, 1, 0, 200 + ((100 * 575) >> 5)},         {100, 768, 1, 0, 200 + ((100 * 529) >> 5)},
      {100, -1000, 1, 0xFFFFFFFFu, 7 * (200 + ((100 * 976) >> 5)) / 4},
      {100, 0, 0, 0, 600 + ((100 * 32) >> 4)},  // rsin mocked 0
  };
  for (const Case &c : cases) {
    RaceState st = sound_state(c.kind, 0);
    st.w32(RF_SP + 16, c.boost);
    RaceRun r = DIFF(slide_sound, st, mk, {(u32)c.speed, (u32)c.angle, 0xFFFFFFFFu, (u32)c.kind});
    EXPECT_EQ((s32)r.v0, c.m) << c.speed << " " << c.angle;
    EXPECT_EQ((s32)rd(0x8009007C), c.m / 2);
  }
  // Off the ground the level decays by a quarter a frame.
  std::vector<s32> levels;
  s32 level = 100;
  for (int f = 0; f < 4; f++) {
    RaceState st = sound_state(0, level);
    RaceRun r = DIFF(slide_sound, st, mk, {100, 0, 0, 0});
    EXPECT_EQ(r.v0, 0u);
    level = (s32)rd(0x8009007C);
    levels.push_back(level);
  }
  EXPECT_EQ(levels, (std::vector<s32>{75, 57, 43, 33}));
  // A change of kind: voice 21 off, then on with the new sample, or left off for kind 2.
  for (s32 kind : {3, 2}) {
    RaceState st = sound_state(0, 50);
    RaceRun r = DIFF(slide_sound, st, mk, {100, 0, 0, (u32)kind});
    std::vector<u32> want = {race::mlib::SpuSetKey};
    if (kind != 2) want.push_back(race::mlib::SpuSetKeyOnWithAttr);
    want.push_back(race::mlib::SpuSetVoiceAttr);
    want.push_back(race::mlib::SpuSetNoiseClock);
    EXPECT_EQ(addrs(r), want) << kind;
    EXPECT_EQ(rd(0x80090080), (u32)kind);
    if (kind == 3) {
      EXPECT_EQ(rd(r.calls[1].a[0] + 28), 0x1300u);
    }
    EXPECT_EQ(rd(r.calls[0].a[1]), 0u) << "key off";
    EXPECT_EQ(r.calls[0].a[1], race::VOICE_SLIDE);
  }
  // The sound flag silences both voices.
  RaceState quiet = sound_state(1, 0);
  quiet.w32(0x80047C08, 1);
  RaceMocks qm = mk;
  std::vector<u32> vols;
  qm[0].action = [&vols](const RfCall &k) { vols.push_back(rf_rd32(k.a[0] + 8)); };
  DIFF(slide_sound, quiet, qm, {200, 100, 0xFFFFFFFFu, 1});
  EXPECT_EQ(vols.back(), 0u);
}

// Each side of the speed cap and of the kind-1 bands and fold, with the
// whole result: the three smoothed values stored, every call's arguments and
// sp (rsin mocked 0, the kind already playing, all three values from 0).
TEST(RaceFlowSound, SlideLevelOnEachSideOfItsFigures) {
  constexpr u32 LV = 0x8009007C, NZ = 0x80090088, CLK = 0x80090084, REC = SP - 216 + 16;
  struct Case {
    const char *what;
    s32 speed;
    u32 angle;
    s32 kind;
    u32 boost;
    s32 l, m;  // the angle rsin is asked for, the slide level
  } cases[] = {
      {"speed 223", 223, 0, 0, 0, 0, 6 * 223 + ((223 * 32) >> 4)},
      {"speed 224", 224, 0, 0, 0, 0, 6 * 224 + ((224 * 32) >> 4)},
      {"speed 225 is 224", 225, 0, 0, 0, 0, 6 * 224 + ((224 * 32) >> 4)},
      {"l 818: the middle band", 100, 818, 1, 0, 818, 200 + ((100 * 613) >> 5)},
      {"l 819", 100, 819, 1, 0, 819, 200 + ((100 * 614) >> 5)},
      {"l 820: above", 100, 820, 1, 0, 820, 200 + ((100 * 616) >> 5)},
      {"l 1023: not folded", 100, 1023, 1, 0, 1023, 200 + ((100 * 1022) >> 5)},
      {"l 1025 folds to 1023", 100, 1025, 1, 0, 1023, 200 + ((100 * 1022) >> 5)},
      {"angle -1025 folds to 1023", 100, (u32)-1025, 1, 0, 1023, 200 + ((100 * 1022) >> 5)},
      {"angle taken as 16 bits", 100, 0x10000u + 767, 1, 0, 767, 200 + ((100 * 575) >> 5)},
      {"boosted speed 225", 225, 0, 0, 0xFFFFFFFFu, 0, 7 * (6 * 224 + ((224 * 32) >> 4)) / 4},
  };
  RaceMocks mk = mocks_of({race::mlib::SpuSetVoiceAttr, race::mlib::SpuSetNoiseClock, race::mainx::rsin});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = sound_state(c.kind, 0);
    st.w32(RF_SP + 16, c.boost);
    RaceRun r = DIFF(slide_sound, st, mk, {(u32)c.speed, c.angle, 0xFFFFFFFFu, (u32)c.kind});
    EXPECT_EQ((s32)r.v0, c.m);
    const s32 a = c.speed < 224 ? c.speed : 224, w = c.boost ? 7 * (5 * a) / 4 : 5 * a, clk = (10 + a) / 2;
    EXPECT_EQ(writes_outside_stack(r.trace), (std::vector<RfIo>{{LV, (u32)(c.m / 2), 4, 1},
                                                                {NZ, (u32)(w / 4), 4, 1},
                                                                {CLK, (u32)clk, 4, 1}}));
    std::vector<std::array<u32, 3>> want;
    if (c.kind != 1) want.push_back({race::mainx::rsin, 1, (u32)c.l});
    want.push_back({race::mlib::SpuSetVoiceAttr, 1, REC});
    want.push_back({race::mainx::rsin, 1, (u32)c.l});
    want.push_back({race::mlib::SpuSetVoiceAttr, 1, REC});
    want.push_back({race::mlib::SpuSetNoiseClock, 1, (u32)clk});
    race_expect_calls(r, want, SP - 216);
    EXPECT_EQ(r.sp, SP);
  }
}

// Both voices' volumes on each side of the 0x3fff cap, and the decayed level
// kept at 0 or above, off the ground (vol 1, D 4096, M 8192: a volume is the
// decayed value itself).
TEST(RaceFlowSound, VolumeCapAndDecayFloor) {
  constexpr u32 LV = 0x8009007C, NZ = 0x80090088, CLK = 0x80090084;
  struct Case {
    s32 level, decayed;
    u32 vol;
  } cases[] = {{21842, 16382, 16382}, {21843, 16383, 16383}, {21845, 16384, 0x3FFF}, {30000, 22500, 0x3FFF},
               {1, 1, 1},             {-5, 0, 0},            {-1, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.level);
    RaceState st = sound_state(0, c.level);
    st.w32(0x800582FC, 1);
    st.w32(0x8008BEE4, 4096);
    st.w32(0x8008BED0, 8192);
    st.w32(NZ, (u32)c.level);
    std::vector<std::pair<u32, u32>> vols;
    RaceMocks mk = mocks_of({race::mlib::SpuSetVoiceAttr, race::mlib::SpuSetNoiseClock});
    mk[0].action = [&vols](const RfCall &k) { vols.push_back({rf_rd16(k.a[0] + 8), rf_rd16(k.a[0] + 10)}); };
    RaceRun r = DIFF(slide_sound, st, mk, {100, 0, 0, 0});
    EXPECT_EQ(r.v0, 0u);
    // The noise level is not floored: it only decays.
    const s32 nz = c.level - c.level / 4;
    EXPECT_EQ(writes_outside_stack(r.trace),
              (std::vector<RfIo>{{LV, (u32)c.decayed, 4, 1}, {NZ, (u32)nz, 4, 1}, {CLK, (10 + 100) / 2, 4, 1}}));
    const u32 v22 = nz < 0x3FFF ? (u32)(u16)nz : 0x3FFFu;
    ASSERT_EQ(vols.size() % 2, 0u);  // SBC1's own run is the last
    EXPECT_EQ(vols[vols.size() - 2], std::make_pair(c.vol, c.vol));
    EXPECT_EQ(vols.back(), std::make_pair(v22, v22));
  }
}

TEST(RaceFlowSound, WindStartRiderInputsAndVoiceCues) {
  for (s32 kind : {0, 2}) {
    RaceState st = sound_state(9, 9);
    RaceRun r = DIFF(wind_start, st,
                     mocks_of({race::mlib::SpuSetKeyOnWithAttr, race::mlib::SpuSetVoiceAttr, race::mlib::SpuSetNoiseVoice,
                               race::mlib::SpuSetNoiseClock, race::mlib::SpuSetKey}),
                     {4, (u32)kind});
    EXPECT_EQ(r.calls.size(), kind == 2 ? 4u : 5u);
    EXPECT_EQ(rd(0x80090080), (u32)kind);
    EXPECT_EQ(rd(0x80090078), 1486u);
    EXPECT_EQ(rd(0x80090084), 50u);
    const u32 rec = r.calls[0].a[0];
    EXPECT_EQ(rd(rec), race::VOICE_WIND);
    EXPECT_EQ(rd(rec + 4), 0xFF0Fu);
    if (kind == 0) {
      EXPECT_EQ(rf_rd16(rec + 56), 15);
    }
  }
  struct Case {
    s16 stage, mode, race_kind;
    s32 rail;
    u32 ground;
    s32 kind;
  };
  const Case cases[] = {{0, 0, 1, 0, 0xFFFFFFFFu, 1},  {2, 0, 1, 0, 0, 1},
                        {0, 3, 1, 0, 0, 1},            {0, 0, 5, -1, 0xFFFFFFFFu, 4},
                        {1, 0, 5, -1, 0, 1},           {0, 0, 3, -1, 0xFFFFFFFFu, 4},
                        {0, 0, 9, -1, 0xFFFFFFFFu, 4}, {0, 0, 4, -1, 0xFFFFFFFFu, 1},
                        {0, 0, 5, 0, 0xFFFFFFFFu, 1},  {0, 4, 1, 0, 0, 1},
                        {0, 2, 1, 0, 0xFFFFFFFFu, 1},  {0, 5, 1, 0, 0xFFFFFFFFu, 1},
                        {0, 4, 5, -1, 0, 4}};
  for (const Case &c : cases) {
    RaceState st;
    st.rider(R);
    st.ptr(R + 1752, VIEW);
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, (u16)c.race_kind);
    st.w16(R + 150, (u16)c.stage);
    st.w16(VIEW, (u16)c.mode);
    st.w32(R + 328, (u32)c.rail);
    st.w16(R + 1838, 1);
    st.w16(R + 474, 1000);
    st.w32(R + 1828, 7);
    RaceMocks mk = mocks_of({race::mainx::ratan2, 0x8007DBA8});
    set_results(mk, race::mainx::ratan2, {3000});
    RaceRun r = DIFF(rider_slide_sound, st, mk, {R, 150});
    const RfCall &k = r.calls[1];
    EXPECT_EQ(k.a[0], 150u);
    EXPECT_EQ((s32)k.a[1], 2000);
    EXPECT_EQ(k.a[2], c.ground);
    EXPECT_EQ((s32)k.a[3], c.kind);
    EXPECT_EQ(k.stack[0], 7u);
  }
  for (s32 n : {-1, 0, 4}) {
    RaceRun v = DIFF(play_voice, RaceState{}, mocks_of({race::mainx::cmdq_add_bank1}), {(u32)n});
    EXPECT_EQ(v.v0, 0xFFFFFFFFu);
    EXPECT_EQ(v.calls.size(), n < 0 ? 0u : 1u);
    RaceRun s2 = DIFF(say, RaceState{}, mocks_of({race::mainx::cmdq_add_bank1}), {(u32)n});
    EXPECT_EQ(s2.calls.size(), n < 0 ? 0u : 1u);
    if (n >= 0) {
      EXPECT_EQ(s2.calls[0].a[0], 0x10000u);
      EXPECT_EQ(s2.calls[0].a[1], (u32)n);
      EXPECT_EQ(v.calls[0].a[0], 0x20000u);
      EXPECT_EQ(v.calls[0].a[1], (u32)n);
      EXPECT_EQ(v.calls[0].sp, SP - 24);
    }
  }
}

// ---- Pause menu ------------------------------------------------------------------------------------

TEST(RaceFlowMenu, ChoicesCursorAndDrawing) {
  constexpr u32 OT = 0x80170000u, ENTRIES = 0x80160000u;
  struct Case {
    const char *what;
    s32 cursor;
    u32 now, before;
    bool with_ot;
    s32 result, cursor_after;
    std::vector<u32> sounds;
  };
  // Entries 0, 2, 3 present, 1 absent.
  const Case cases[] = {
      {"cursor on an absent entry: Cross chooses the first present", 1, 0, 0x40, true, 0, 0, {18}},
      {"Cross held", 2, 0x40, 0x40, true, -1, 2, {}},
      {"Cross released", 2, 0, 0x40, true, 2, 2, {18}},
      {"Start pressed", 2, 0x800, 0, true, -2, 2, {}},
      {"Triangle released", 2, 0, 0x10, true, -2, 2, {}},
      {"Circle pressed only", 2, 0x20, 0, true, -1, 2, {}},
      {"Up skips the absent entry", 2, 0x1000, 0, true, -1, 0, {17}},
      {"Up on the first wraps to the last", 0, 0x1000, 0, true, -1, 3, {17}},
      {"Down on the last wraps to the first", 3, 0x4000, 0, true, -1, 0, {17}},
      {"Down skips the absent entry", 0, 0x4000, 0, true, -1, 2, {17}},
      {"Up and Down: both, Up first", 2, 0x5000, 0, true, -1, 2, {17, 17}},
      {"choice wins over Up", 2, 0x1000, 0x40, true, 2, 2, {18}},
      {"no header: no sound", 2, 0, 0x40, false, 2, 2, {}},
      {"port 1 ignored", 2, 0x00400000, 0, true, -1, 2, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.w32(ENTRIES + 0, 0x80161000);
    st.w32(ENTRIES + 8, 0x80161010);
    st.w32(ENTRIES + 12, 0x80161020);
    st.w32(0x8008FFC0, (u32)c.cursor);
    st.w32(0x8009100C, 1);
    st.w32(0x80090E10 + 52 + 16, 0x000C0008u);
    st.ptr(OT + 4, 0x80171000);
    st.w32(RF_SP + 16, 4);
    st.w32(RF_SP + 20, c.now);
    st.w32(RF_SP + 24, c.before);
    RaceMocks mk = mocks_of({race::mainx::cmdq_add, 0x80088BE8, 0x800888C0});
    RaceRun r = DIFF(menu, st, mk, {c.with_ot ? OT : 0, ENTRIES, 4, 2});
    EXPECT_EQ((s32)r.v0, c.result);
    EXPECT_EQ((s32)rd(0x8008FFC0), c.cursor_after);
    std::vector<u32> sounds;
    int prints = 0;
    for (const RfCall &k : r.calls) {
      if (k.addr == race::mainx::cmdq_add) sounds.push_back(k.a[0]);
      if (k.addr == 0x800888C0) prints++;
    }
    EXPECT_EQ(sounds, c.sounds);
    // Three present rows and the marker beside the cursor's.
    EXPECT_EQ(prints, c.with_ot ? 4 : 0);
  }
  // Centred: rows 4, 5, 6 for the three present entries, the bar on the cursor's row.
  for (s16 dir : {1, 0}) {
    RaceState st;
    st.w32(ENTRIES + 0, 0x80161000);
    st.w32(ENTRIES + 8, 0x80161010);
    st.w32(ENTRIES + 12, 0x80161020);
    st.w32(0x8008FFC0, 2);
    st.w32(0x8009100C, 1);
    st.w32(0x80090E10 + 52 + 16, 0x000C0008u);
    st.ptr(OT + 4, 0x80171000);
    st.w32(0x80059158, 240);
    st.w32(0x80058E0C, 0x80180000);
    st.w16(0x8008CD10, (u16)dir);
    st.w16(0x8008CD12, dir ? 250 : 5);
    st.w32(RF_SP + 16, 4);
    RaceMocks mk = mocks_of({race::mainx::cmdq_add, 0x80088BE8, 0x800888C0, race::mainx::GetTPage,
                             race::mainx::SetDrawMode, 0x80089714});
    RaceRun r = DIFF(menu, st, mk, {OT, ENTRIES, 4, 0xFFFF});
    std::vector<u32> rows;
    for (const RfCall &k : r.calls)
      if (k.addr == 0x800888C0) rows.push_back(k.stack[0]);
    EXPECT_EQ(rows, (std::vector<u32>{4, 5, 6}));
    EXPECT_EQ(rf_rd16(0x8008CD12), dir ? 255 : 0);
    EXPECT_EQ(rf_rd16(0x8008CD10), dir ? 0 : 0xFFFF);
    const u32 bar = 0x80180000;
    EXPECT_EQ(rd(bar + 4), dir ? 0x62FFFFFFu : 0x62000000u);
    EXPECT_EQ((s16)rf_rd16(bar + 8), -128);
    EXPECT_EQ((s16)rf_rd16(bar + 10), 5 * 12 - 120);
    EXPECT_EQ(rf_rd16(bar + 12), 256);
    EXPECT_EQ(rd(0x80171000) & 0xFFFFFF, bar & 0xFFFFFF);
    EXPECT_EQ(rd(0x80058E0C), bar + 16);
  }
  RaceState ps;
  DIFF(player_select, ps, RaceMocks{}, {3});
  EXPECT_EQ(rd(0x8008FFC8), 0x8008CD18u + 3 * 696);
  EXPECT_EQ(rd(0x80090DC8), 0x8008E848u + 36);
  ps.w32(0x8008FFC0, 5);
  DIFF(menu_cursor_clear, ps, RaceMocks{}, {});
  EXPECT_EQ(rd(0x8008FFC0), 0u);
}

// ---- Results board ---------------------------------------------------------------------------------

constexpr u32 BREC = 0x80160000u, SCORES = 0x80161000u, RANK = 0x80162000u;

// Eight entrants in reverse order; entrant 5 (place 2) is the player; the
// entrants at places 1 and 4 have a description line for run 0.
RaceState board_state(s32 state, s32 idx, s32 target, s32 timer, s32 countdown) {
  RaceState st;
  st.w32(BREC + 0, (u32)state);
  st.ptr(BREC + 4, SCORES);
  st.w32(BREC + 8, 5);
  st.w32(BREC + 16, (u32)idx);
  st.w32(BREC + 20, (u32)target);
  st.w32(BREC + 28, 12);
  st.w32(BREC + 32, (u32)countdown);
  st.w32(BREC + 36, (u32)timer);
  st.w32(BREC + 40, 25);
  for (u32 k = 0; k < 8; k++) {
    st.w32(RANK + 4 * k, 7 - k);
    st.w32(RANK + 32 + 4 * (7 - k), k);
  }
  st.w16(SCORES + 168 * 6 + 18, 0x41);  // place 1
  st.w16(SCORES + 168 * 3 + 18, 0x42);  // place 4
  st.w16(0x8008E9C8 + 6, 12);           // line height: E = 30
  return st;
}

RaceMocks board_mocks() {
  return mocks_of({race::mainx::sfx_play, race::mainx::sndq_add, race::mainx::sprite_add, race::mainx::tpage_add,
                   race::mlib::draw_window, race::mlib::number_add, race::mlib::text_add, 0x800831F0});
}

TEST(RaceFlowResults, StateStepsAndChoices) {
  struct Case {
    const char *what;
    s32 state, idx, timer, countdown;
    u32 pad;
    s32 next, idx_after, timer_after;
    std::vector<u32> sounds;  // sfx numbers, then queued cues + 1000
  };
  // Offsets 0, 20, 70, 90, 110, 160, 180, 200, 220; the limit L is 2 (the first above 220 - 180).
  const Case cases[] = {
      {"idle, Confirm: slide out", 0, 0, 0, -1, 0x40, 5, 0, 25, {5}},
      {"idle, Start also confirms", 0, 0, 0, -1, 0x800, 5, 0, 25, {5}},
      {"idle, Down", 0, 0, 0, -1, 0x4000, 0, 1, 0, {1}},
      {"idle, Up at the top does nothing", 0, 0, 0, -1, 0x1000, 0, 0, 0, {}},
      {"idle, Up blocked lets Down act", 0, 0, 0, -1, 0x5000, 0, 1, 0, {1}},
      {"idle, Down at the limit", 0, 2, 0, -1, 0x4000, 0, 2, 0, {}},
      {"idle, transition with 3 frames left ignores Down", 0, 0, 0, 3, 0x4000, 0, 0, 0, {}},
      {"idle, transition with 2 frames left takes Down", 0, 0, 0, 2, 0x4000, 0, 1, 0, {1}},
      {"idle, Down one below the limit", 0, 1, 0, -1, 0x4000, 0, 2, 0, {1}},
      {"idle, Up from the second row", 0, 1, 0, -1, 0x1000, 0, 0, 0, {1}},
      {"wait: Confirm ignored above 49", 1, 0, 60, -1, 0x40, 1, 0, 59, {}},
      {"wait: Confirm ignored at 50", 1, 0, 50, -1, 0x40, 1, 0, 49, {}},
      {"wait: Confirm at 49", 1, 0, 49, -1, 0x40, 3, 0, 25, {}},
      {"fade in running", 3, 0, 5, -1, 0, 3, 0, 4, {}},
      {"fade in, its last frame", 3, 0, 1, -1, 0, 3, 0, 0, {}},
      {"slide in, its last frame", 4, 0, 1, -1, 0, 4, 0, 0, {}},
      {"slide out, its last frame", 5, 0, 1, -1, 0, 5, 0, 0, {}},
      {"collapse, its last frame", 8, 0, 1, -1, 0, 8, 0, 0, {}},
      {"total opening, its last frame", 9, 0, 1, -1, 0, 9, 0, 0, {}},
      {"fade in done", 3, 0, 0, -1, 0, 0, 0, 0, {}},
      {"slide in done: cue of the player's place", 4, 0, 0, -1, 0, 0, 0, 0, {1019}},
      {"slide out done", 5, 0, 0, -1, 0, -1, 0, 0, {}},
      {"before the total, Confirm", 7, 0, 0, -1, 0x40, 8, 0, 15, {5}},
      {"collapse done", 8, 0, 0, -1, 0, 9, 0, 17, {}},
      {"total opened", 9, 0, 0, -1, 0, 10, 0, 0, {1032}},
      {"final idle, Confirm", 10, 0, 0, -1, 0x40, 11, 0, 25, {5}},
      {"finished stays", -1, 0, 0, -1, 0x40, -1, 0, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st = board_state(c.state, c.idx, 20, c.timer, c.countdown);
    st.w32(RF_SP + 16, RANK);
    RaceRun r = DIFF(results_board, st, board_mocks(), {0x80170000, 0x80180000, c.pad, BREC});
    EXPECT_EQ((s32)rd(BREC), c.next);
    EXPECT_EQ((s32)rd(BREC + 16), c.idx_after);
    EXPECT_EQ((s32)rd(BREC + 36), c.timer_after);
    std::vector<u32> sounds;
    for (const RfCall &k : r.calls) {
      if (k.addr == race::mainx::sfx_play) sounds.push_back(k.a[0]);
      if (k.addr == race::mainx::sndq_add) sounds.push_back(1000 + k.a[0]);
    }
    EXPECT_EQ(sounds, c.sounds);
  }
}

TEST(RaceFlowResults, ScrollSyncTransitionsAndRows) {
  // First call: the player's place 2 at offset 70 below 160: the list starts at the top.
  RaceState st = board_state(0, 2, 4096, 0, -1);
  st.w32(RF_SP + 16, RANK);
  RaceRun r = DIFF(results_board, st, board_mocks(), {0x80170000, 0x80180000, 0, BREC});
  EXPECT_EQ(rd(BREC + 16), 0u);
  EXPECT_EQ(rd(BREC + 20), 0u);
  EXPECT_EQ(rd(BREC + 24), 0u);
  std::vector<u32> places;
  for (const RfCall &k : r.calls)
    if (k.addr == 0x800831F0) places.push_back(k.stack[0]);
  // Rows until the position passes -174: two of them take a description's 30 more.
  EXPECT_EQ(places, (std::vector<u32>{0, 1, 2, 3, 4, 5}));
  // Scroll index 7 (offset 200): the first row within 140 pixels is index 2 (70).
  RaceState far = board_state(0, 7, 4096, 0, -1);
  far.w32(RF_SP + 16, RANK);
  DIFF(results_board, far, board_mocks(), {0x80170000, 0x80180000, 0, BREC});
  EXPECT_EQ(rd(BREC + 16), 2u);
  EXPECT_EQ(rd(BREC + 20), 70u);
  // A scroll index far outside the rows is kept to the last offset.
  RaceState wild = board_state(0, 1000000, 4096, 0, -1);
  wild.w32(RF_SP + 16, RANK);
  DIFF(results_board, wild, board_mocks(), {0x80170000, 0x80180000, 0, BREC});
  EXPECT_EQ(rd(BREC + 16), 3u);
  // Down starts a 12-frame transition to the next row's offset, from the old target.
  RaceState dn = board_state(0, 0, 0, 0, -1);
  dn.w32(RF_SP + 16, RANK);
  DIFF(results_board, dn, board_mocks(), {0x80170000, 0x80180000, 0x4000, BREC});
  EXPECT_EQ(rd(BREC + 20), 20u);
  EXPECT_EQ(rd(BREC + 24), 0u);
  EXPECT_EQ(rd(BREC + 28), 12u);
  EXPECT_EQ(rd(BREC + 32), 12u);
  // The wait's Confirm starts the banner and asks for a re-synchronisation.
  RaceState w = board_state(1, 2, 0, 10, -1);
  w.w32(RF_SP + 16, RANK);
  DIFF(results_board, w, board_mocks(), {0x80170000, 0x80180000, 0x40, BREC});
  EXPECT_EQ(rd(BREC + 20), 4096u);
  EXPECT_EQ(rd(BREC + 28), 60u);
  EXPECT_EQ(rd(BREC + 44), 75u);
}

// A target above 1024 asks for a re-synchronisation: from 160 down the
// first row less than 140 above the scroll position, else the top.
TEST(RaceFlowResults, ResynchronisationOnEachSideOfItsFigures) {
  struct Case {
    s32 target, idx, idx_after, target_after;
  } cases[] = {{1024, 2, 2, 1024}, {1025, 2, 0, 0},  {4096, 4, 0, 0},
               {4096, 5, 2, 70},   {4096, 6, 2, 70}, {4096, 8, 3, 90}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.target << " at " << c.idx);
    RaceState st = board_state(0, c.idx, c.target, 0, -1);
    st.w32(BREC + 24, 7);
    st.w32(RF_SP + 16, RANK);
    DIFF(results_board, st, board_mocks(), {0x80170000, 0x80180000, 0, BREC});
    EXPECT_EQ((s32)rd(BREC + 16), c.idx_after);
    EXPECT_EQ((s32)rd(BREC + 20), c.target_after);
    EXPECT_EQ((s32)rd(BREC + 24), c.target == 1024 ? 7 : c.target_after);
  }
}

TEST(RaceFlowResults, ResultRowMarksAndTotal) {
  constexpr u32 ENT = 0x80161000u;
  struct Case {
    u16 m0, m1;
    s32 S;
    std::vector<u32> calls;
    u32 sum;
  };
  const u32 num = race::mlib::number_add, txt = race::mlib::text_add, spr = race::mainx::sprite_add,
            tp = race::mainx::tpage_add, rgb = race::mlib::sprite_add_rgb, nr = race::mlib::number_add_right;
  const Case cases[] = {
      {120, 80, 0, {num, spr, tp, txt, spr, tp, nr, rgb, nr, rgb, nr, rgb}, 200},
      {120, 0x8000, 0, {num, spr, tp, txt, spr, tp, nr, rgb, txt, rgb, txt, rgb}, 0},
      {120, 80, 100, {num, spr, tp, txt, spr, tp, nr, rgb, 0x80083888}, 200},
  };
  for (const Case &c : cases) {
    RaceState st;
    st.w16(ENT + 12, 7);  // label 3, badge 1
    st.w16(ENT + 14, c.m0);
    st.w16(ENT + 16, c.m1);
    st.w16(ENT + 154, 321);
    st.w16(0x8008E9C8 + 4, 8);
    for (u32 i = 0; i < 4; i++) st.w32(0x8008C1A4 + 4 * i, 0x80163000 + 16 * i);
    st.w32(0x8008C118 + 10 * 2, 0x00100000);  // entrant 2's sprite 16 wide
    const u32 a[] = {2, ENT + 12, 2, (u32)c.S};
    for (u32 i = 0; i < 4; i++) st.w32(RF_SP + 16 + 4 * i, a[i]);
    RaceRun r = DIFF(draw_result_row, st, mocks_of({num, txt, spr, tp, rgb, nr, 0x80083888}), {0x80170000, 0x80180000, 10, 20});
    EXPECT_EQ(addrs(r), c.calls) << c.m1 << " " << c.S;
    EXPECT_EQ(r.calls[0].stack[2], 3u);
    EXPECT_EQ(r.calls[1].a[2], 74u);        // centred on X + 72
    EXPECT_EQ(r.calls[3].stack[0], 126u);   // label 3 half a character further
    EXPECT_EQ(r.calls[3].stack[2], 0x80163030u);
    if (c.sum) {
      const RfCall &t = c.S ? r.calls[6] : r.calls[10];
      EXPECT_EQ(t.stack[2], c.sum);
    }
    if (c.S) {
      EXPECT_EQ(r.calls.back().stack[0], 321u);
    }
  }
}

// ---- Near sorter ------------------------------------------------------------------------------------
// With the GTE cleared every projection overflows, so each face takes the
// outcode test (all corners on the empty rectangle: kept) and the clipper,
// mocked here to hand back a convex polygon of n corners.

TEST(RaceFlowSorters, ClippedFacesFanOrSubdivide) {
  constexpr u32 REC = 0x80160000u, VT = 0x80161000u, NT = 0x80162000u, PK = 0x80180000u, OT = 0x80170000u;
  constexpr u32 ENTRIES = 0x80171000u, WORK = 0x80150000u, CV = 0x80190000u;
  const s16 poly[6][2] = {{0, 0}, {100, 0}, {150, 50}, {100, 100}, {0, 100}, {-50, 50}};
  struct Case {
    s32 n, depth, near;
    u32 records;
    u32 quads, tris, subdivs;
  };
  const Case cases[] = {{3, 0, 0, 1, 0, 1, 0}, {4, 0, 0, 1, 1, 0, 0}, {5, 0, 0, 1, 1, 1, 0}, {6, 0, 0, 1, 2, 0, 0},
                        {2, 0, 0, 1, 0, 0, 0}, {5, 2, 0, 1, 0, 0, 3}, {4, 0, 1, 1, 0, 0, 0}, {4, 0, 0, 0, 0, 0, 0},
                        {3, 0, 0, 2, 0, 2, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " depth " << c.depth << " records " << c.records);
    RaceState st;
    st.ptr(OT + 4, ENTRIES);
    st.w32(0x8005AE98, (u32)c.depth);
    st.w32(0x80090DD4, (u32)c.near);
    for (u32 i = 0; i < 6; i++) {
      st.w32(CV + 44 * i + 24, (u16)poly[i][0] | (u32)(u16)poly[i][1] << 16);
      st.w32(CV + 44 * i + 32, 0x1000 + i);
    }
    st.w32(REC + 4, 0x00110022u);   // uv0, CLUT 0x11
    st.w32(REC + 8, 0x00330044u);   // uv1, page 0x33
    st.w32(RF_SP + 16, c.records);
    st.w32(RF_SP + 20, 3);
    st.ptr(RF_SP + 24, OT);
    st.w32(RF_SP + 28, WORK);
    RaceMocks mk = mocks_of({race::mlib::clip_tri_ft_project, race::mlib::SetPolyFT4, race::mlib::header_ft3,
                             race::mlib::subdiv_ft3_top});
    const s32 n = c.n;
    mk[0].action = [n](const RfCall &k) {
      const u32 list = rf_rd32(zel_mach->cpu.r[29] + 16 + 8);
      for (s32 i = 0; i < n; i++) rf_wr32(list + 4 * (u32)i, CV + 44 * (u32)i);
      zel_mach->cpu.r[2] = (u32)n;
      (void)k;
    };
    set_results(mk, race::mlib::subdiv_ft3_top, {PK + 0x100, PK + 0x200, PK + 0x300});
    RaceRun r = DIFF(sort_ft3, st, mk, {REC, VT, NT, PK});
    u32 quads = 0, tris = 0, subdivs = 0;
    for (const RfCall &k : r.calls) {
      quads += k.addr == race::mlib::SetPolyFT4;
      tris += k.addr == race::mlib::header_ft3;
      if (k.addr == race::mlib::subdiv_ft3_top) {
        subdivs++;
        EXPECT_EQ(k.ra, 0x80087B40u);
        EXPECT_EQ(k.a[1], WORK);
      }
    }
    EXPECT_EQ(quads, c.quads);
    EXPECT_EQ(tris, c.tris);
    EXPECT_EQ(subdivs, c.subdivs);
    EXPECT_EQ(rd(RF_SP + 16), 0u) << "the count is consumed";
    EXPECT_EQ(r.v0, c.subdivs ? PK + 0x300 : PK + 40 * quads + 32 * tris);
    if (quads) {
      EXPECT_EQ(rf_rd8(PK + 7), 0x2C);
      EXPECT_EQ(rd(PK + 8), rd(CV + 44 + 24));   // corner 0 = list entry 1
      EXPECT_EQ(rd(PK + 24), rd(CV + 24));       // corner 2 = list entry 0
      EXPECT_EQ(rf_rd16(PK + 14), 0x11);
      EXPECT_EQ(rf_rd16(PK + 22), 0x33);
      EXPECT_EQ(rd(ENTRIES) & 0xFFFFFF, (r.v0 - (tris ? 32 : 40)) & 0xFFFFFF);  // the last linked heads it
    }
    if (c.subdivs) {
      EXPECT_EQ(rd(WORK + 0), 2u);
      EXPECT_EQ(rd(WORK + 168), WORK + 24);
      EXPECT_EQ(rd(WORK + 72 + 16), rd(CV + 24));  // third corner = list entry 0
    }
  }
  // An edge-on polygon (all corners on one line) is dropped.
  RaceState st;
  st.ptr(OT + 4, ENTRIES);
  for (u32 i = 0; i < 3; i++) st.w32(CV + 44 * i + 24, 10 * i);
  st.w32(RF_SP + 16, 1);
  st.ptr(RF_SP + 24, OT);
  st.w32(RF_SP + 28, WORK);
  RaceMocks mk = mocks_of({race::mlib::clip_tri_ft_project});
  mk[0].action = [](const RfCall &) {
    const u32 list = rf_rd32(zel_mach->cpu.r[29] + 16 + 8);
    for (u32 i = 0; i < 3; i++) rf_wr32(list + 4 * i, CV + 44 * i);
    zel_mach->cpu.r[2] = 3;
  };
  RaceRun r = DIFF(sort_ft3, st, mk, {REC, VT, NT, PK});
  EXPECT_EQ(r.v0, PK);
  EXPECT_EQ(r.calls.size(), 1u);
}

TEST(RaceFlowSorters, UnlitSorterTakesTheRecordsColour) {
  constexpr u32 REC = 0x80160000u, VT = 0x80161000u, PK = 0x80180000u, OT = 0x80170000u;
  constexpr u32 ENTRIES = 0x80171000u, WORK = 0x80150000u, CV = 0x80190000u;
  const s16 poly[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  for (s32 depth : {0, 1}) {
    RaceState st;
    st.ptr(OT + 4, ENTRIES);
    st.w32(0x8005AE98, (u32)depth);
    for (u32 i = 0; i < 4; i++) st.w32(CV + 44 * i + 24, (u16)poly[i][0] | (u32)(u16)poly[i][1] << 16);
    st.w32(REC + 16, 0x003264C8u);  // 200, 100, 50
    st.w32(REC + 28 + 16, 0x003264C8u);
    st.w32(RF_SP + 16, 3);
    st.ptr(RF_SP + 20, OT);
    st.w32(RF_SP + 24, WORK);
    RaceMocks mk = mocks_of({race::mlib::clip_tri_ft_project, race::mlib::SetPolyFT4, race::mlib::header_ft3,
                             race::mlib::subdiv_ft3_top});
    mk[0].action = [](const RfCall &) {
      const u32 list = rf_rd32(zel_mach->cpu.r[29] + 16 + 8);
      for (u32 i = 0; i < 4; i++) rf_wr32(list + 4 * i, CV + 44 * i);
      zel_mach->cpu.r[2] = 4;
    };
    set_results(mk, race::mlib::subdiv_ft3_top, {PK + 0x100, PK + 0x200, PK + 0x300, PK + 0x400});
    RaceRun r = DIFF(sort_ft3_nl, st, mk, {REC, VT, PK, 2});
    if (depth == 0) {
      EXPECT_EQ(r.v0, PK + 80);  // one quadrilateral per record
      EXPECT_EQ(rd(PK + 4), 0x2C6464C8u);
      EXPECT_EQ(rd(PK + 44), 0x2C6464C8u);
    } else {
      u32 subdivs = 0;
      for (const RfCall &k : r.calls)
        if (k.addr == race::mlib::subdiv_ft3_top) {
          subdivs++;
          EXPECT_EQ(k.ra, 0x800854F0u);
        }
      EXPECT_EQ(subdivs, 4u);
      EXPECT_EQ(rd(WORK + 16), 0x246464C8u);
      EXPECT_EQ(rd(WORK + 24 + 12), 0x246464C8u);
    }
  }
  RaceRun none = DIFF(sort_ft3_nl, RaceState{}, RaceMocks{}, {REC, VT, PK, 0});
  EXPECT_EQ(none.v0, PK);
  EXPECT_TRUE(none.trace.empty());
}

TEST(RaceFlowSorters, GouraudSorterCarriesCornerColours) {
  constexpr u32 REC = 0x80160000u, VT = 0x80161000u, NT = 0x80162000u, PK = 0x80180000u, OT = 0x80170000u;
  constexpr u32 ENTRIES = 0x80171000u, WORK = 0x80150000u, CV = 0x80190000u;
  const s16 poly[5][2] = {{0, 0}, {100, 0}, {150, 50}, {100, 100}, {0, 100}};
  for (s32 depth : {0, 1}) {
    RaceState st;
    st.ptr(OT + 4, ENTRIES);
    st.w32(0x8005AE98, (u32)depth);
    for (u32 i = 0; i < 5; i++) {
      st.w32(CV + 44 * i + 24, (u16)poly[i][0] | (u32)(u16)poly[i][1] << 16);
      st.w32(CV + 44 * i + 28, 0x34000010u + i);
    }
    st.w32(RF_SP + 16, 1);
    st.ptr(RF_SP + 24, OT);
    st.w32(RF_SP + 28, WORK);
    RaceMocks mk = mocks_of({race::mlib::clip_tri_gt_project, race::mlib::SetPolyGT4, race::mlib::header_gt3,
                             race::mlib::subdiv_gt3_top});
    mk[0].action = [](const RfCall &) {
      const u32 list = rf_rd32(zel_mach->cpu.r[29] + 16 + 20);
      for (u32 i = 0; i < 5; i++) rf_wr32(list + 4 * i, CV + 44 * i);
      zel_mach->cpu.r[2] = 5;
    };
    set_results(mk, race::mlib::subdiv_gt3_top, {PK + 0x100, PK + 0x200, PK + 0x300});
    RaceRun r = DIFF(sort_gt3, st, mk, {REC, VT, NT, PK});
    const RfCall &clip = r.calls[0];
    EXPECT_EQ(clip.stack[2], WORK);  // the three lit colours handed over
    if (depth == 0) {
      EXPECT_EQ(r.v0, PK + 52 + 40);  // a quadrilateral and a triangle
      EXPECT_EQ(rf_rd8(PK + 7), 0x3C);
      EXPECT_EQ(rd(PK + 4) & 0xFFFFFF, 0x000011u);  // corner 0 = list entry 1
      EXPECT_EQ(rd(PK + 32), rd(CV + 24));           // corner 2 = list entry 0
      EXPECT_EQ(rf_rd8(PK + 52 + 7), 0x34);
    } else {
      u32 subdivs = 0;
      for (const RfCall &k : r.calls)
        if (k.addr == race::mlib::subdiv_gt3_top) {
          subdivs++;
          EXPECT_EQ(k.ra, 0x800870C0u);
        }
      EXPECT_EQ(subdivs, 3u);
      EXPECT_EQ(rd(WORK + 16), 0x34808080u);
      EXPECT_EQ(rd(WORK + 72 + 12), 0x34000010u);  // each corner its own colour
    }
  }
}

// The screen rectangle's four edges, each from both sides, and the rule on
// pairs of corners. A face whose corners are all outside on one side can
// never be seen; one with a pair across both ways may cross the screen and
// goes to the clipper (mocked to hand back nothing, so only its call shows).
// With the GTE cleared the projection overflows and every corner lands on
// (0, 0); with the scene, a corner at x 1000 saturates (flagging the face)
// and the others land on (160 + x, 120 + y).
TEST(RaceFlowSorters, OutcodesDropOnlyFacesNoPairOfCornersCanCross) {
  constexpr u32 REC = 0x80160000u, VT = 0x80161000u, NT = 0x80162000u, PK = 0x80180000u, OT = 0x80170000u;
  constexpr u32 ENTRIES = 0x80171000u, WORK = 0x80150000u;
  struct Case {
    const char *what;
    bool scene;
    s32 rect[4];  // left, top, right, bottom
    s16 xy[3][2];
    bool clipped;
  };
  const Case cases[] = {
      {"left by one", false, {1, -9, 9, 9}, {}, false},
      {"on the left edge", false, {0, -9, 9, 9}, {}, true},
      {"right by one", false, {-9, -9, -1, 9}, {}, false},
      {"on the right edge", false, {-9, -9, 0, 9}, {}, true},
      {"above by one", false, {-9, 1, 9, 9}, {}, false},
      {"on the top edge", false, {-9, 0, 9, 9}, {}, true},
      {"below by one", false, {-9, -9, 9, -1}, {}, false},
      {"on the bottom edge", false, {-9, -9, 9, 0}, {}, true},
      // Screen (50, 150), (1023, 150), (60, 160): left, right, left.
      {"left, right, left, y inside", true, {100, 100, 900, 200}, {{-110, 30}, {1000, 30}, {-100, 40}}, false},
      // (1023, 150) right, (50, 150) left, (500, 50) above.
      {"left and above", true, {100, 100, 900, 200}, {{1000, 30}, {-110, 30}, {340, -70}}, true},
      // (1023, 250) right and below, (950, 250) the same, (500, 250) below.
      {"all below, two also right", true, {100, 100, 900, 200}, {{1000, 130}, {790, 130}, {340, 130}}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    RaceState st;
    st.ptr(OT + 4, ENTRIES);
    for (u32 i = 0; i < 4; i++) st.w32(0x80090DFC + 4 * i, (u32)c.rect[i]);
    for (u32 i = 0; i < 3; i++) {
      st.w16(VT + 8 * i, (u16)c.xy[i][0]);
      st.w16(VT + 8 * i + 2, (u16)c.xy[i][1]);
    }
    st.w32(REC + 20, 0x00020001u);  // vertices 0, 1, 2
    st.w32(RF_SP + 16, 1);
    st.w32(RF_SP + 20, 3);
    st.ptr(RF_SP + 24, OT);
    st.w32(RF_SP + 28, WORK);
    if (c.scene) st.before = [] { rf_gte_scene(); };
    RaceMocks mk = mocks_of({0x80084A98, race::mlib::clip_tri_ft_project, race::mlib::header_ft3});
    RaceRun r = DIFF(sort_ft3, st, mk, {REC, VT, NT, PK});
    EXPECT_EQ(r.v0, PK);
    EXPECT_EQ(rd(RF_SP + 16), 0u);
    if (!c.clipped) {
      EXPECT_TRUE(r.calls.empty());
      continue;
    }
    ASSERT_EQ(addrs(r), std::vector<u32>{race::mlib::clip_tri_ft_project});
    const RfCall &k = r.calls[0];
    EXPECT_EQ(k.sp, RF_SP - 232);
    const u32 want[8] = {VT, VT + 8, VT + 16, REC + 4, REC + 8, REC + 12, RF_SP - 200, 0};
    for (u32 i = 0; i < 4; i++) EXPECT_EQ(k.a[i], want[i]) << "a" << i;
    for (u32 i = 0; i < 3; i++) EXPECT_EQ(k.stack[i], want[4 + i]) << "sp+" << 16 + 4 * i;
  }
}

// NCLIP's sign on both routes of every sorter: a face of area one half
// (twice the area: 1) is drawn, an edge-on face (0) and a turned one (-1)
// are not. Direct: the projected corners (160, 120) + the vertex; clipped:
// the clipper's three corners carry those screen words.
TEST(RaceFlowSorters, OnlyAFrontFaceByAtLeastOneUnitIsDrawn) {
  constexpr u32 REC = 0x80160000u, VT = 0x80161000u, NT = 0x80162000u, PK = 0x80180000u, OT = 0x80170000u;
  constexpr u32 ENTRIES = 0x80171000u, WORK = 0x80150000u, CV = 0x80190000u;
  namespace ml = race::mlib;
  struct Kind {
    const char *name;
    void (*sbc1)(void);
    void (*flow)(void);
    u32 idx[3];  // where the record keeps its vertex indices
    bool count_in_a3;
    u32 header, clip, list_arg;
  };
  const Kind kinds[] = {
      {"ft3", race::eng_sort_ft3<Sbc1>, race::eng_sort_ft3<FlowOv>, {18, 20, 22}, false, ml::header_ft3,
       ml::clip_tri_ft_project, 2},
      {"ft3_nl", race::eng_sort_ft3_nl<Sbc1>, race::eng_sort_ft3_nl<FlowOv>, {20, 22, 24}, true, ml::header_ft3,
       ml::clip_tri_ft_project, 2},
      {"gt3", race::eng_sort_gt3<Sbc1>, race::eng_sort_gt3<FlowOv>, {18, 22, 26}, false, ml::header_gt3,
       ml::clip_tri_gt_project, 5},
      {"g3", race::eng_sort_g3<Sbc1>, race::eng_sort_g3<FlowOv>, {10, 14, 18}, false, ml::SetPolyG3,
       ml::clip_tri_g_project, 2},
  };
  struct Face {
    const char *what;
    s16 xy[3][2];
    bool drawn;
  } faces[] = {{"front by one", {{0, 0}, {1, 0}, {0, 1}}, true},
               {"edge-on", {{0, 0}, {1, 0}, {2, 0}}, false},
               {"turned by one", {{0, 0}, {0, 1}, {1, 0}}, false}};
  for (const Kind &k : kinds)
    for (bool clipped : {false, true})
      for (const Face &f : faces) {
        SCOPED_TRACE(testing::Message() << k.name << (clipped ? " clipped " : " direct ") << f.what);
        RaceState st;
        st.ptr(OT + 4, ENTRIES);
        for (u32 i = 0; i < 3; i++) {
          st.w16(REC + k.idx[i], (u16)i);
          if (clipped) {
            st.w32(CV + 44 * i + 24, (u16)(160 + f.xy[i][0]) | (u32)(u16)(120 + f.xy[i][1]) << 16);
          } else {
            st.w16(VT + 8 * i, (u16)f.xy[i][0]);
            st.w16(VT + 8 * i + 2, (u16)f.xy[i][1]);
          }
        }
        std::vector<u32> args = {REC, VT, NT, PK};
        if (k.count_in_a3) {
          args = {REC, VT, PK, 1};
          st.w32(RF_SP + 16, 3);
          st.ptr(RF_SP + 20, OT);
          st.w32(RF_SP + 24, WORK);
        } else {
          st.w32(RF_SP + 16, 1);
          st.w32(RF_SP + 20, 3);
          st.ptr(RF_SP + 24, OT);
          st.w32(RF_SP + 28, WORK);
        }
        st.before = [] { rf_gte_scene(); };
        RaceMocks mk = mocks_of({0x80084A98, k.clip, k.header});
        set_results(mk, 0x80084A98, {clipped ? 0u : 0xFFFFFFFFu});  // small enough, or not
        const u32 list_arg = k.list_arg;
        mk[1].action = [list_arg](const RfCall &) {
          const u32 list = rf_rd32(zel_mach->cpu.r[29] + 16 + 4 * list_arg);
          for (u32 i = 0; i < 3; i++) rf_wr32(list + 4 * i, CV + 44 * i);
          zel_mach->cpu.r[2] = 3;
        };
        RaceRun r = diff_run(k.sbc1, k.flow, st, mk, args);
        std::vector<u32> calls = {0x80084A98};
        if (clipped) calls.push_back(k.clip);
        if (f.drawn) calls.push_back(k.header);
        EXPECT_EQ(addrs(r), calls);
        const u32 size = k.header == ml::header_gt3 ? 40 : k.header == ml::SetPolyG3 ? 28 : 32;
        EXPECT_EQ(r.v0, f.drawn ? PK + size : PK);
        EXPECT_EQ(rd(ENTRIES + 4 * 31), f.drawn ? PK & 0xFFFFFF : 0u) << "OTZ 249, shift 3";
      }
}

// ---- Every byte of the packets ------------------------------------------------------------------

// One drawing routine on a hand-made state: the calls it makes (address and
// arguments) and every word of the packets, ordering-table entries and
// pointers it leaves; the packet area is filled beforehand so that bytes the
// routine must not write are checked too, and no write may land elsewhere
// (the stack aside).
struct PacketCase {
  const char *name;
  void (*sbc1)(void), (*other)(void);
  RaceState st;
  RaceMocks mk;
  std::vector<u32> args;
  std::vector<std::vector<u32>> calls;  // address, then the arguments given
  std::vector<PacketWords> want;
  std::vector<u32> v0 = {};  // the result, when there is one
};

constexpr u32 PK_AREA = 0x80180000u, PK_OT = 0x80170000u, PK_ENTRIES = 0x80171000u;
constexpr u32 FILL = 0xA5A5A5A5u;

void lay_fill(RaceState &st, u32 lo, u32 hi) {
  for (u32 a = lo; a < hi; a += 4) st.w32(a, FILL);
}

PacketCase particles_case() {
  // Three particles, head 0: particle 1 then 2 are drawn, standing on their
  // projections (identity rotation, distance 256), sized by particles 0 and 1.
  PacketCase c{"particles_draw", race::eng_particles_draw<Sbc1>, race::eng_particles_draw<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_fill(st, PK_AREA, PK_AREA + 120);
  st.ptr(PK_OT + 4, PK_ENTRIES);
  st.w32(PK_ENTRIES + 4 * 16, 0x04AB1234u);
  st.w32(PK_ENTRIES + 4 * 32, 0x00FFFFFFu);
  st.w32(0x80058E0C, PK_AREA);
  st.ptr(EM, EM + 20);
  st.w32(EM + 4, 3);
  st.w32(EM + 8, 0);
  const s16 xyz[3][3] = {{0, 0, 0}, {0, -400, 1024}, {200, 0, 2048}};
  const u32 size[3] = {256, 512, 1};
  for (u32 i = 0; i < 3; i++) {
    const u32 p = EM + 20 + 20 * i;
    st.w16(p + 0, (u16)xyz[i][0]);
    st.w16(p + 2, (u16)xyz[i][1]);
    st.w16(p + 4, (u16)xyz[i][2]);
    st.w32(p + 16, size[i]);
  }
  c.mk = mocks_of({race::mainx::PushMatrix, race::mainx::GsGetLs, race::mainx::SetRotMatrix, race::mlib::SetTransMatrix,
                   race::mlib::ReadGeomScreen, race::mainx::PopMatrix});
  set_results(c.mk, race::mlib::ReadGeomScreen, {256});
  c.mk[0].action = [](const RfCall &) {
    for (int r = 0; r < 8; r++) gte_write_ctrl(r, 0);
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(24, 0);
    gte_write_ctrl(25, 0);
    gte_write_ctrl(26, 256);
  };
  c.args = {PK_OT, EM, 0x80190000};
  const u32 sp = RF_SP - 120;
  const u32 rgs = race::mlib::ReadGeomScreen;
  c.calls = {{race::mainx::PushMatrix},
             {race::mainx::GsGetLs, 0x80190000, sp + 16},
             {race::mainx::SetRotMatrix, race::mainx::world_screen},
             {race::mlib::SetTransMatrix, sp + 16},
             {rgs}, {rgs}, {rgs}, {rgs},
             {race::mainx::PopMatrix}};
  // Particle 1 at (0, -100), depth 256: 82 x 40; particle 2 at (25, 0),
  // depth 512: 64 x 80.
  c.want = {{PK_AREA,
             {0x09AB1234, 0x2E404040, 0xFF74FFD7, 0x7435BC00, 0xFF740029, 0x0036BC3F, 0xFF9CFFD7, 0xA5A5FB00,
              0xFF9C0029, 0xA5A5FB3F}},
            {PK_AREA + 40,
             {0x09FFFFFF, 0x2E404040, 0xFFB0FFF9, 0x7435BC00, 0xFFB00039, 0x0036BC3F, 0x0000FFF9, 0xA5A5FB00,
              0x00000039, 0xA5A5FB3F}},
            {PK_AREA + 80, std::vector<u32>(10, FILL)},
            {PK_ENTRIES + 4 * 16, {0x04180000}},
            {PK_ENTRIES + 4 * 32, {0x00180028}},
            {0x80058E0C, {PK_AREA + 80}}};
  return c;
}

PacketCase fade_case() {
  // Level 0x30: the first fade rectangle takes it as its grey, is copied to
  // the primitive area and linked at entry 3, then the draw mode follows.
  PacketCase c{"draw_fade", race::eng_draw_fade<Sbc1>, race::eng_draw_fade<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_fill(st, PK_AREA, PK_AREA + 32);
  st.ptr(PK_OT + 4, PK_ENTRIES);
  st.w32(PK_ENTRIES + 12, 0x00ABCDEFu);
  st.w32(0x80058E0C, PK_AREA);
  const u32 t = 0x8008FD4C;
  st.w32(t + 0, 0x03000000u);
  st.w32(t + 4, 0x62000000u);
  st.w32(t + 8, 0x00000000u);
  st.w32(t + 12, 0x00F00140u);
  c.mk = mocks_of({0x80089714});
  c.args = {PK_OT, 0x1230};
  c.calls = {{0x80089714, PK_ENTRIES + 12, 0x8008FD6C}};
  c.want = {{t, {0x03000000, 0x62303030, 0, 0x00F00140}},
            {PK_AREA, {0x03ABCDEF, 0x62303030, 0, 0x00F00140}},
            {PK_AREA + 16, std::vector<u32>(4, FILL)},
            {PK_ENTRIES + 12, {0x00180000}},
            {0x80058E0C, {PK_AREA + 16}}};
  return c;
}

PacketCase quad_case() {
  // A Gouraud-shaded textured quad of 24 x 30 pixels from VRAM (0x147,
  // 0x1E8), 24 texels wide and high; the bottom edge loses its blue.
  PacketCase c{"quad_set", race::eng_quad_set<Sbc1>, race::eng_quad_set<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  const u32 q = PK_AREA;
  lay_fill(st, q, q + 56);
  st.w32(RF_SP + 16, 0x1CC);
  st.w32(RF_SP + 20, 24);
  st.w32(RF_SP + 24, 24);
  st.w32(RF_SP + 28, 24);
  st.w32(RF_SP + 32, 30);
  c.mk = mocks_of({race::mlib::SetPolyGT4, race::mlib::GetClut, race::mainx::GetTPage});
  c.mk[0].action = [](const RfCall &k) {  // the library's tag length and code
    rf_wr8(k.a[0] + 3, 12);
    rf_wr8(k.a[0] + 7, 0x3C);
  };
  set_results(c.mk, race::mlib::GetClut, {0x7435});
  set_results(c.mk, race::mainx::GetTPage, {0x0036});
  c.args = {q, 0x147, 0x1E8, 0x360};
  c.calls = {{race::mlib::SetPolyGT4, q}, {race::mlib::GetClut, 0x360, 0x1CC}, {race::mainx::GetTPage, 0, 0, 0x140, 0x100}};
  c.want = {{q,
             {0x0CA5A5A5, 0x3C808080, 0x00000000, 0x7435E81C, 0xA5808080, 0x00000018, 0x0036E834, 0xA5008080,
              0x001E0000, 0xA5A5FF1C, 0xA5008080, 0x001E0018, 0xA5A5FF34}},
            {q + 52, {FILL}}};
  return c;
}

// The HUD's 2-D entry (tag 3) as the copy-and-link routines leave it: a
// sprite template and a draw mode in the heap.
constexpr u32 PK_TAG3 = PK_ENTRIES + 12, PK_SPRITES = 0x80160000u, PK_MODES = 0x80161000u;
const std::vector<u32> sprite_tmpl = {0x04000000, 0x64808080, 0, 0x74354010, 0x000C0008};

void lay_hud(RaceState &st, u32 spr, u32 mode) {
  lay_fill(st, PK_AREA, PK_AREA + 64);
  st.ptr(PK_OT + 4, PK_ENTRIES);
  st.w32(PK_TAG3, 0x00FFFFFFu);
  st.w32(0x80058E0C, PK_AREA);
  for (u32 i = 0; i < 5; i++) st.w32(spr + 4 * i, sprite_tmpl[i]);
  st.w32(mode + 0, 0x02000000u);
  st.w32(mode + 4, 0xE1000215u);
  st.w32(mode + 8, 0xE2000000u);
}
// A callee of the main program answered by its readable function.
std::function<void(const RfCall &)> readable_fn(const char *name) {
  return [name](const RfCall &) { game_run_entry(rf_entry(name)); };
}
// The packet area filled over n bytes, tag 3 an empty entry.
void lay_tag3_area(RaceState &st, u32 n) {
  lay_fill(st, PK_AREA, PK_AREA + n);
  st.w32(PK_TAG3, 0x00FFFFFFu);
}

RaceMocks copy_and_link() {
  return {{0x80089690, {}, RACE_ENGINE_MOCK(race::eng_add_sprt)}, {0x80089714, {}, RACE_ENGINE_MOCK(race::eng_add_mode)}};
}

PacketCase marker_case() {
  // Label sprite 13 at (100, -5), then its draw mode, both at the head of tag 3.
  PacketCase c{"draw_marker", race::eng_draw_marker<Sbc1>, race::eng_draw_marker<FlowOv>, {}, {}, {}, {}, {}};
  const u32 spr = PK_SPRITES + 20 * 13, mode = PK_MODES + 12 * 13;
  lay_hud(c.st, spr, mode);
  c.st.ptr(0x80090020, PK_SPRITES);
  c.st.ptr(0x80090024, PK_MODES);
  c.mk = copy_and_link();
  c.args = {PK_OT, 100, 0xFFFFFFFB};
  c.calls = {{0x80089690, PK_TAG3, spr}, {0x80089714, PK_TAG3, mode}};
  c.want = {{PK_AREA, {0x04FFFFFF, 0x64808080, 0xFFFB0064, 0x74354010, 0x000C0008, 0x02180000, 0xE1000215, 0xE2000000, FILL}},
            {spr, {0x04000000, 0x64808080, 0xFFFB0064, 0x74354010, 0x000C0008}},
            {PK_TAG3, {0x00180014}},
            {0x80058E0C, {PK_AREA + 32}}};
  return c;
}

PacketCase text_case() {
  // "AB" from (10, 20), 8 apart: glyphs 0x41 and 0x42 by the font image rule
  // (column c & 15, row (c >> 4) - 2 of 8 x 12 cells); the template keeps its
  // texture corner and the last position.
  PacketCase c{"text_sprt", race::eng_text_sprt<Sbc1>, race::eng_text_sprt<FlowOv>, {}, {}, {}, {}, {}};
  const u32 spr = PK_SPRITES, text = 0x80162000u;
  lay_hud(c.st, spr, PK_MODES);
  c.st.w32(text, 0x4241);
  c.st.w32(RF_SP + 16, 20);
  c.st.w32(RF_SP + 20, 8);
  c.st.w32(RF_SP + 24, 12);
  c.st.w32(RF_SP + 28, 0);
  c.mk = copy_and_link();
  c.args = {PK_TAG3, spr, text, 10};
  c.calls = {{0x80089690, PK_TAG3, spr}, {0x80089690, PK_TAG3, spr}};
  c.want = {{PK_AREA,
             {0x04FFFFFF, 0x64808080, 0x0014000A, 0x74355818, 0x000C0008, 0x04180000, 0x64808080, 0x00140012,
              0x74355820, 0x000C0008, FILL}},
            {spr, {0x04000000, 0x64808080, 0x0014001A, 0x74354010, 0x000C0008}},
            {PK_TAG3, {0x00180014}},
            {0x80058E0C, {PK_AREA + 40}}};
  return c;
}

PacketCase shadow_init_case() {
  // The shadow template: an FT4 of the library's tag and code, grey 128, the
  // 48 x 48 texel square at (96, 0) of the page; its positions left alone.
  PacketCase c{"initShadowPrim", race::eng_initShadowPrim<Sbc1>, race::eng_initShadowPrim<FlowOv>, {}, {}, {}, {}, {}};
  lay_fill(c.st, 0x8008FE40, 0x8008FE7C);
  c.st.w32(0x8008B4E0, 0x04030201u);
  c.st.w32(0x8008B4E4, 0x08070605u);
  c.st.w32(0x8008B4E8, 0x00000009u);
  c.st.w32(0x80090FFC, 7);
  c.mk = mocks_of({race::mlib::SetPolyFT4, race::mlib::GetClut, race::mainx::GetTPage});
  c.mk[0].action = [](const RfCall &k) { rf_wr8(k.a[0] + 3, 9), rf_wr8(k.a[0] + 7, 0x2C); };
  set_results(c.mk, race::mlib::GetClut, {0x7435});
  set_results(c.mk, race::mainx::GetTPage, {0x0136});
  c.args = {1};
  c.calls = {{race::mlib::SetPolyFT4, 0x8008FE40}, {race::mlib::GetClut, 816, 464}, {race::mainx::GetTPage, 0, 2, 384, 256}};
  c.want = {{0x8008FE40, {0x09A5A5A5, 0x2C808080, FILL, 0x74350060, FILL, 0x0136008F, FILL, 0xA5A52F60, FILL, 0xA5A52F8F}},
            {0x8008FE68, {0x04030201, 0x08070622, 0xA5A5A509, FILL, 0xFFFFFFFF}},
            {0x80090FFC, {0}}};
  return c;
}

PacketCase shadow_case() {
  // A rider in the air 100 above its surface: the template copied, its
  // corners from the projection, made semi-transparent and linked at depth
  // 80 >> 3.
  PacketCase c{"drawShadow", race::eng_drawShadow<Sbc1>, race::eng_drawShadow<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_fill(st, PK_AREA, PK_AREA + 48);
  st.rider(R);
  st.w16(R + 150, 1);
  st.w32(R + 328, 0);
  st.w32(R + 204, 1100);
  st.w32(R + 136, 1000);
  st.ptr(PK_OT + 4, PK_ENTRIES);
  st.w32(PK_ENTRIES + 40, 0x00FFFFFFu);
  st.w32(0x80058E0C, PK_AREA);
  st.w32(0x8008B4EC, 0x0000FFA0u);
  st.w32(0x8008B4EC + 4, 0x0000FFA0u);
  const u32 tmpl[10] = {0x09000000, 0x2C808080, 0, 0x74350060, 0, 0x0136008F, 0, 0x00002F60, 0, 0x00002F8F};
  for (u32 i = 0; i < 10; i++) st.w32(0x8008FE40 + 4 * i, tmpl[i]);
  c.mk = mocks_of({race::mainx::PushMatrix, race::mainx::SetRotMatrix, race::mlib::RotTransPers4, race::mainx::PopMatrix});
  set_results(c.mk, race::mlib::RotTransPers4, {80});
  c.mk[2].action = [](const RfCall &k) {
    const u32 xy[4] = {0x0014000A, 0x0014001E, 0x0028000A, 0x0028001E};
    for (u32 i = 0; i < 4; i++) rf_wr32(k.stack[i], xy[i]);
    rf_wr32(rf_rd32(k.sp + 36), 0);
  };
  c.args = {PK_OT, R, 3};
  const u32 sp = RF_SP - 120;
  c.calls = {{race::mainx::PushMatrix},
             {race::mainx::SetRotMatrix, race::mainx::world_screen},
             {race::mlib::RotTransPers4, sp + 40, sp + 48, sp + 56, sp + 64},
             {race::mainx::PopMatrix}};
  c.want = {{PK_AREA,
             {0x09FFFFFF, 0x2E808080, 0x0014000A, 0x74350060, 0x0014001E, 0x0136008F, 0x0028000A, 0x00002F60, 0x0028001E,
              0x00002F8F, FILL}},
            {PK_ENTRIES + 40, {0x00180000}},
            {0x80058E0C, {PK_AREA + 40}}};
  return c;
}

RaceMocks hud_sprite_mocks() {
  RaceMocks mk = mocks_of({race::mlib::SetSprt, race::mlib::GetClut, race::mainx::GetTPage, race::mainx::SetDrawMode});
  mk[0].action = [](const RfCall &k) { rf_wr8(k.a[0] + 3, 4), rf_wr8(k.a[0] + 7, 0x64); };
  set_results(mk, race::mlib::GetClut, {0x7435});
  set_results(mk, race::mainx::GetTPage, {0x10036});
  return mk;
}

PacketCase screen_sprite_case() {
  // Glyph entry 2 from VRAM (0x2C5, 0x1F3), 16 x 24: the library's sprite
  // code, grey, u 0x14, v 0xF3; its draw mode is the library's to write.
  PacketCase c{"screen_sprite_set", race::eng_screen_sprite_set<Sbc1>, race::eng_screen_sprite_set<FlowOv>,
               {}, {}, {}, {}, {}};
  const u32 spr = PK_SPRITES + 40, dm = PK_MODES + 24, metric = 0x80162000u + 8;
  lay_fill(c.st, PK_SPRITES, PK_SPRITES + 64);
  lay_fill(c.st, PK_MODES, PK_MODES + 48);
  lay_fill(c.st, metric - 8, metric + 8);
  c.st.ptr(0x80090028, PK_SPRITES);
  c.st.ptr(0x8009002C, PK_MODES);
  c.st.ptr(0x80090030, 0x80162000u);
  const u32 stack[6] = {0x1E0, 16, 24, 9, 0xFFFE, 1};
  for (u32 i = 0; i < 6; i++) c.st.w32(RF_SP + 16 + 4 * i, stack[i]);
  c.mk = hud_sprite_mocks();
  c.args = {2, 0x2C5, 0x1F3, 0x300};
  c.calls = {{race::mlib::SetSprt, spr},
             {race::mlib::GetClut, 0x300, 0x1E0},
             {race::mainx::GetTPage, 0, 1, 0x2C0, 0x100},
             {race::mainx::SetDrawMode, dm, 0, 0, 0x0036}};
  c.want = {{PK_SPRITES + 36, {FILL, 0x04A5A5A5, 0x64808080, FILL, 0x7435F314, 0x00180010, FILL}},
            {PK_MODES + 20, {FILL, FILL, FILL, FILL, FILL}},
            {metric - 4, {FILL, 0xFFFE0009, FILL}}};
  return c;
}

PacketCase font_slot_case() {
  // The second race-font slot: its sprite as above, its draw mode left to the
  // library, then the slot's own fields; the count moves on.
  PacketCase c{"sprite_add", race::eng_sprite_add<Sbc1>, race::eng_sprite_add<FlowOv>, {}, {}, {}, {}, {}};
  const u32 slot = 0x80090E10 + 52;
  lay_fill(c.st, slot - 4, slot + 56);
  c.st.w32(0x80090E0C, 1);
  const u32 stack[5] = {8, 12, 8, 0xFFF4, 1};
  for (u32 i = 0; i < 5; i++) c.st.w32(RF_SP + 16 + 4 * i, stack[i]);
  c.mk = hud_sprite_mocks();
  c.args = {0xFFFF0145, 0x1100, 0x3E0, 0x1CC};
  c.calls = {{race::mlib::SetSprt, slot},
             {race::mlib::GetClut, 0x3E0, 0x1CC},
             {race::mainx::GetTPage, 0, 1, 0x140, 0x1100},
             {race::mainx::SetDrawMode, slot + 20, 0, 0, 0x0036}};
  c.want = {{slot - 4,
             {FILL, 0x04A5A5A5, 0x64808080, FILL, 0x74350014, 0x000C0008, FILL, FILL, FILL, 0xFFF40008, 0x145, 0x1100,
              0x3E0, 0x1CC, FILL}},
            {0x80090E0C, {2}}};
  c.v0 = {1};
  return c;
}

PacketCase prim_colour_case() {
  // A slot's colour, and its code made semi-transparent.
  PacketCase c{"set_prim_color", race::eng_set_prim_color<Sbc1>, race::eng_set_prim_color<FlowOv>, {}, {}, {}, {}, {}};
  const u32 slot = 0x80090E10 + 52 * 3;
  lay_fill(c.st, slot, slot + 12);
  c.st.w32(slot + 4, 0x64808080u);
  c.st.w32(RF_SP + 16, 0x30);
  c.args = {3, 1, 0x10, 0x20};
  c.want = {{slot, {FILL, 0x66302010, FILL}}};
  return c;
}

PacketCase preset_case() {
  // Two blocks of a packed model: two textured quadrilaterals (the table's
  // code), then one flat triangle of type 12 (code + 1); each code byte is
  // set in both display buffers' packets, every other byte left alone.
  PacketCase c{"preset_packets", race::eng_preset_packets<Sbc1>, race::eng_preset_packets<FlowOv>, {}, {}, {}, {}, {}};
  const u32 base = 0x80160000u, list = 0x80161000u, obj = 0x80162000u;
  lay_fill(c.st, base, base + 0x240);
  c.st.w32(base + 0x10, 0x00110002u);
  c.st.w32(base + 0x200, 0x000C0001u);
  c.st.w32(list + 0, 2);
  c.st.w32(list + 4, 0x10);
  c.st.w32(list + 8, 0x200);
  c.st.ptr(obj + 8, base);
  c.st.ptr(obj + 12, list);
  c.args = {obj};
  std::vector<u32> model(0x240 / 4, FILL);
  model[0x10 / 4] = 0x00110002u;
  model[0x200 / 4] = 0x000C0001u;
  const u32 codes[][2] = {{0x1B, 0x2C}, {0x43, 0x2C}, {0x8B, 0x2C}, {0xB3, 0x2C}, {0x20B, 0x21}, {0x21F, 0x21}};
  for (const auto &k : codes) model[k[0] / 4] = (model[k[0] / 4] & ~(0xFFu << 8 * (k[0] & 3))) | k[1] << 8 * (k[0] & 3);
  c.want = {{base, model}};
  return c;
}

PacketCase big_number_case() {
  // 7 at natural size: the mark centred 30 right of (100, 50), the digit
  // (glyph 7 x 12 + 128) one mark width to its left, both semi-transparent
  // in the record's colour; the sprites are the main program's, run as
  // readable functions.
  PacketCase c{"draw_big_number", race::eng_draw_big_number<Sbc1>, race::eng_draw_big_number<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_tag3_area(st, 84);
  const u32 digit[3] = {0x000C3000, 0x7A400010, 0x0000001D}, mark[3] = {0x00142010, 0x7A00000A, 0x0000001C};
  for (u32 i = 0; i < 3; i++) st.w32(0x8008BFCC + 4 * i, digit[i]);
  for (u32 i = 0; i < 3; i++) st.w32(0x8008BFD8 + 4 * i, mark[i]);
  st.w32(0x8008BFE4, 0x01605040u);
  st.w32(RF_SP + 16, 7);
  st.w32(RF_SP + 20, 256);
  const u32 rot = race::mainx::sprite_rot_add;
  c.mk = {{rot, {}, readable_fn("sprite_rot_add")},
          {race::mainx::rsin, {0}, {}},
          {race::mainx::rcos, {4096}, {}}};
  c.args = {PK_TAG3, PK_AREA, 100, 50};
  const u32 sp = RF_SP - 104;
  c.calls = {{rot, PK_TAG3, PK_AREA, sp + 48, 130}, {race::mainx::rsin, 0}, {race::mainx::rcos, 0},
             {rot, PK_TAG3, PK_AREA + 40, sp + 32, 110}, {race::mainx::rsin, 0}, {race::mainx::rcos, 0}};
  c.want = {{PK_AREA,
             {0x09FFFFFF, 0x2E605040, 0x002D0078, 0x7A002010, 0x002D008C, 0x001C2024, 0x00370078, 0xA5A52A10,
              0x0037008C, 0xA5A52A24,  //
              0x09180000, 0x2E605040, 0x002A0068, 0x7A4030D4, 0x002A0074, 0x001D30E0, 0x003A0068, 0xA5A540D4,
              0x003A0074, 0xA5A540E0, FILL}},
            {PK_TAG3, {0x00180028}}};
  c.v0 = {PK_AREA + 80};
  return c;
}

PacketCase points_value_case() {
  // 42 past its growing frames: the mark 41 right of (200, -24) in the
  // semi-transparent colour, then the digits 2 and 4 leftwards, opaque.
  PacketCase c{"draw_points_value", race::eng_draw_points_value<Sbc1>, race::eng_draw_points_value<FlowOv>,
               {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_tag3_area(st, 124);
  const u32 infos[6] = {0x00084000, 0x7B00000A, 0x0000001E, 0x000E6050, 0x7B400006, 0x0000001F};
  for (u32 i = 0; i < 6; i++) st.w32(0x8008BFAC + 4 * i, infos[i]);
  st.w32(0x8008BFC4, 0x00102030u);
  st.w32(0x8008BFC8, 0x01405060u);
  st.w32(RF_SP + 16, 42);
  st.w32(RF_SP + 20, 20);
  const u32 rot = race::mainx::sprite_rot_add, rs = race::mainx::rsin, rc = race::mainx::rcos;
  c.mk = {{rot, {}, readable_fn("sprite_rot_add")}, {rs, {0}, {}}, {rc, {4096}, {}}};
  c.args = {PK_TAG3, PK_AREA, 200, 0xFFFFFFE8};
  const u32 sp = RF_SP - 128;
  c.calls = {{rot, PK_TAG3, PK_AREA, sp + 64, 241},      {rs, 0}, {rc, 0},
             {rot, PK_TAG3, PK_AREA + 40, sp + 48, 228}, {rs, 0}, {rc, 0},
             {rot, PK_TAG3, PK_AREA + 80, sp + 48, 220}, {rs, 0}, {rc, 0}};
  c.want = {{PK_AREA,
             {0x09FFFFFF, 0x2E405060, 0xFFE500EA, 0x7B406050, 0xFFE500F8, 0x001F605E, 0xFFEB00EA, 0xA5A56650,
              0xFFEB00F8, 0xA5A5665E,  //
              0x09180000, 0x2C102030, 0xFFE300E0, 0x7B004010, 0xFFE300E8, 0x001E4018, 0xFFED00E0, 0xA5A54A10,
              0xFFED00E8, 0xA5A54A18,  //
              0x09180028, 0x2C102030, 0xFFE300D8, 0x7B004020, 0xFFE300E0, 0x001E4028, 0xFFED00D8, 0xA5A54A20,
              0xFFED00E0, 0xA5A54A28, FILL}},
            {PK_TAG3, {0x00180050}}};
  c.v0 = {PK_AREA + 120};
  return c;
}

PacketCase total_box_case() {
  // 347 from (100, 40), character width 8: the box sprite and its page,
  // the tens digit 4, the label "%" shifted by its colour record to glyph 5,
  // then the hundreds right-aligned in a field of two; all through the main
  // program's routines run as readable functions.
  PacketCase c{"draw_total_box", race::eng_draw_total_box<Sbc1>, race::eng_draw_total_box<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  lay_tag3_area(st, 116);
  const u32 f1 = 0x8008E9C8, f2 = 0x8008E9D0;
  st.w32(f1, 0x01000280u);      // x 640, y 256
  st.w32(f1 + 4, 0x000C0008u);  // 8 x 12
  st.w32(f2, 0x011002C0u);      // x 704, y 272
  st.w32(f2 + 4, 0x000A0006u);  // 6 x 10
  st.w32(0x8008E9D8, 0x20102030u);
  st.w32(0x8008C1C0, 0x00102010u);
  st.w32(0x8008C1C4, 0x7C000010u);
  st.w32(0x8008C1C8, 0x00000012u);
  st.w32(0x8008C1CC, 0x00304050u);
  st.w32(0x8008C1D0, 0x25u);
  st.w32(RF_SP + 16, 347);
  namespace m = race::mlib;
  c.mk = {{m::sprite_add_rgb, {}, readable_fn("sprite_add_rgb")}, {race::mainx::tpage_add, {}, readable_fn("tpage_add")},
          {m::number_add, {}, readable_fn("number_add")},         {m::text_add, {}, readable_fn("text_add")},
          {m::number_add_right, {}, readable_fn("number_add_right")}, {0x800297A0, {1}, {}}};
  c.args = {PK_TAG3, PK_AREA, 100, 40};
  const u32 P = PK_AREA;
  c.calls = {{m::sprite_add_rgb, PK_TAG3, P, 132, 40}, {race::mainx::tpage_add, PK_TAG3, P + 20, 0x12}, {0x800297A0},
             {m::number_add, PK_TAG3, P + 28, f2, 0x733E}, {0x800297A0},
             {m::text_add, PK_TAG3, P + 56, f1, 0x733E},   {0x800297A0},
             {m::number_add_right, PK_TAG3, P + 84, f2, 0x733E}, {0x800297A0}};
  c.want = {{P,
             {0x04FFFFFF, 0x64304050, 0x00280084, 0x7C002010, 0x00100010,  // box
              0x01180000, 0xE1000012,                                      // its page
              0x04180014, 0x64808080, 0x0028007C, 0x733E1018, 0x000A0006,  // 4
              0x0118001C, 0xE100001B,                                      //
              0x04180030, 0x64102030, 0x00280074, 0x733E0028, 0x000C0008,  // %
              0x01180038, 0xE100001A,                                      //
              0x0418004C, 0x64808080, 0x0028006A, 0x733E1012, 0x000A0006,  // 3
              0x01180054, 0xE100001B, FILL}},
            {PK_TAG3, {0x00180068}}};
  c.v0 = {P + 112};
  return c;
}

// ---- The near sorters' direct route ----
// One face in front of the camera: identity rotation, 1000 ahead, the screen
// centre at (160, 120) and a projection distance of 1000, so a corner at
// (x, y, 0) lands on (160 + x, 120 + y); its depth gives OTZ 249, entry 31
// at shift 3. The light matrices are the identity and the background black,
// so a lit corner takes its normal's components (4096 = full) as its colour
// scale.
constexpr u32 NS_REC = 0x80160000u, NS_VT = 0x80161000u, NS_NT = 0x80162000u, NS_WORK = 0x80150000u;
constexpr u32 NS_ENTRY = PK_ENTRIES + 4 * 31;
const u32 NS_XY[3] = {0x0028003C, 0x00280104, 0x00D200A0};  // (60, 40), (260, 40), (160, 210)

void near_sorter_scene(RaceState &st, u32 packet_bytes) {
  lay_fill(st, PK_AREA, PK_AREA + packet_bytes + 8);
  lay_fill(st, NS_WORK, NS_WORK + 12);
  st.ptr(PK_OT + 4, PK_ENTRIES);
  st.w32(NS_ENTRY, 0x04AB1234u);
  const s16 xyz[3][2] = {{-100, -80}, {100, -80}, {0, 90}};
  for (u32 i = 0; i < 3; i++) {
    st.w16(NS_VT + 8 * i, (u16)xyz[i][0]);
    st.w16(NS_VT + 8 * i + 2, (u16)xyz[i][1]);
  }
  const u16 normals[3][3] = {{0x1000, 0x800, 0x400}, {0x800, 0x400, 0x1000}, {0x400, 0x1000, 0x800}};
  for (u32 i = 0; i < 3; i++)
    for (u32 k = 0; k < 3; k++) st.w16(NS_NT + 8 * i + 2 * k, normals[i][k]);
  st.before = [] {
    rf_gte_scene();
    for (u32 r : {8u, 16u}) {  // light and colour matrices: identity
      gte_write_ctrl(r, 0x1000);
      gte_write_ctrl(r + 1, 0);
      gte_write_ctrl(r + 2, 0x1000);
      gte_write_ctrl(r + 3, 0);
      gte_write_ctrl(r + 4, 0x1000);
    }
  };
}

// The common parts: the size test answering "small enough", the header
// routine giving the length and code, the work area left holding the three
// screen positions; the stack words are the caller's arguments from sp+16.
PacketCase near_sorter_case(const char *name, void (*sbc1)(void), void (*other)(void), u32 header, u8 len, u8 code,
                            std::vector<u32> rec, std::vector<u32> stack, std::vector<u32> args,
                            std::vector<u32> packet, bool count_slot) {
  PacketCase c{name, sbc1, other, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  near_sorter_scene(st, 4 * (u32)packet.size());
  for (u32 i = 0; i < rec.size(); i++) st.w32(NS_REC + 4 * i, rec[i]);
  for (u32 i = 0; i < stack.size(); i++) {
    if (stack[i] == PK_OT) st.ptr(RF_SP + 16 + 4 * i, PK_OT);
    else st.w32(RF_SP + 16 + 4 * i, stack[i]);
  }
  c.mk = mocks_of({0x80084A98, header});
  set_results(c.mk, 0x80084A98, {0xFFFFFFFF});
  c.mk[1].action = [len, code](const RfCall &k) { rf_wr8(k.a[0] + 3, len), rf_wr8(k.a[0] + 7, code); };
  c.args = args;
  c.calls = {{0x80084A98, NS_WORK, NS_WORK + 4, NS_WORK + 8}, {header, PK_AREA}};
  const u32 end = PK_AREA + 4 * (u32)packet.size();
  packet.push_back(FILL);
  packet.push_back(FILL);
  c.want = {{PK_AREA, packet}, {NS_ENTRY, {0x04180000}}, {NS_WORK, {NS_XY[0], NS_XY[1], NS_XY[2]}}};
  if (count_slot) c.want.push_back({RF_SP + 16, {0}});  // the count, consumed in place
  c.v0 = {end};
  return c;
}

PacketCase sort_ft3_direct_case() {
  // Lit by normal 0: (128, 64, 32) from the grey 128.
  return near_sorter_case("sort_ft3 direct", race::eng_sort_ft3<Sbc1>, race::eng_sort_ft3<FlowOv>,
                          race::mlib::header_ft3, 7, 0x24,
                          {0, 0x74350201, 0x00360403, 0x00000605, 0x00000000, 0x00020001}, {1, 3, PK_OT, NS_WORK},
                          {NS_REC, NS_VT, NS_NT, PK_AREA},
                          {0x07AB1234, 0x24204080, NS_XY[0], 0x74350201, NS_XY[1], 0x00360403, NS_XY[2], 0xA5A50605},
                          true);
}

PacketCase sort_ft3_nl_direct_case() {
  // Unlit: red from +16, green and blue both from +17.
  return near_sorter_case("sort_ft3_nl direct", race::eng_sort_ft3_nl<Sbc1>, race::eng_sort_ft3_nl<FlowOv>,
                          race::mlib::header_ft3, 7, 0x24,
                          {0, 0x74350201, 0x00360403, 0x00000605, 0x003264C8, 0x00010000, 0x00000002},
                          {3, PK_OT, NS_WORK}, {NS_REC, NS_VT, PK_AREA, 1},
                          {0x07AB1234, 0x246464C8, NS_XY[0], 0x74350201, NS_XY[1], 0x00360403, NS_XY[2], 0xA5A50605},
                          false);
}

PacketCase sort_gt3_direct_case() {
  // Each corner lit by its own normal from the grey 128. The record: uv0,
  // CLUT, uv1, page, uv2, then normal and vertex of each corner.
  return near_sorter_case("sort_gt3 direct", race::eng_sort_gt3<Sbc1>, race::eng_sort_gt3<FlowOv>,
                          race::mlib::header_gt3, 9, 0x34,
                          {0, 0x74350201, 0x00360403, 0x00000605, 0x00000000, 0x00010001, 0x00020002},
                          {1, 3, PK_OT, NS_WORK}, {NS_REC, NS_VT, NS_NT, PK_AREA},
                          {0x09AB1234, 0x34204080, NS_XY[0], 0x74350201, 0x34802040, NS_XY[1], 0x00360403, 0x34408020,
                           NS_XY[2], 0xA5A50605},
                          true);
}

PacketCase banner_case() {
  // Counter 20: the banner straight, at x -63 and y -47, as three sheared
  // strips with no shear, cut at 90 / 2 and 90 / 3 from a 200 x 90 picture
  // at (0x10, 0x20); the main program's strip routine runs as a readable
  // function. The counter goes on to 21.
  PacketCase c{"banner_draw", race::eng_banner_draw<Sbc1>, race::eng_banner_draw<FlowOv>, {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  const u32 counter = 0x80162000u;
  lay_tag3_area(st, 128);
  st.w32(0x8008BD48, 0x00C82010u);  // u, v, w 200
  st.w32(0x8008BD4C, 0x7435005Au);  // h 90, CLUT
  st.w16(0x8008BD50, 0x0036);       // page
  st.w32(counter, 20);
  c.mk = {{race::mainx::sprite_skew3_add, {}, readable_fn("sprite_skew3_add")}};
  c.args = {PK_TAG3, PK_AREA, counter, 0};
  c.calls = {{race::mainx::sprite_skew3_add, PK_TAG3, PK_AREA, 0, (u32)-63}};
  const u32 P = PK_AREA;
  c.want = {{P,
             {0x09FFFFFF, 0x2C808080, 0xFFFEFFC1, 0x74354D10, 0xFFFE0089, 0x00364DD8, 0x002BFFC1, 0xA5A57A10,
              0x002B0089, 0xA5A57AD8,  // rows 45 .. 90
              0x09000000 | (P & 0xFFFFFF), 0x2C808080, 0xFFEFFFC1, 0x74353E10, 0xFFEF0089, 0x00363ED8, 0xFFFEFFC1,
              0xA5A54D10, 0xFFFE0089, 0xA5A54DD8,  // rows 30 .. 45
              0x09000000 | ((P + 40) & 0xFFFFFF), 0x2C808080, 0xFFD1FFC1, 0x74352010, 0xFFD10089, 0x003620D8,
              0xFFEFFFC1, 0xA5A53E10, 0xFFEF0089, 0xA5A53ED8,  // rows 0 .. 30
              FILL, FILL}},
            {PK_TAG3, {(P + 80) & 0xFFFFFF}},
            {counter, {21}}};
  c.v0 = {P + 120};
  return c;
}

PacketCase result_row_case() {
  // Third place at (10, 20), entrant 2, code 7 (label 3 "A", badge 1), marks
  // 5 and 7, the total column at full width; every packet by the main
  // program's routines run as readable functions, linked in turn at tag 3.
  PacketCase c{"draw_result_row", race::eng_draw_result_row<Sbc1>, race::eng_draw_result_row<FlowOv>,
               {}, {}, {}, {}, {}};
  RaceState &st = c.st;
  const u32 ent = 0x80164000u, text = 0x80163000u, tfont = 0x8008E9C8, dfont = 0x8008E9D0;
  lay_tag3_area(st, 288);
  st.w32(0x8008C118 + 20, 0x00105040u);  // entrant 2: u 0x40, v 0x50, 16 x 12
  st.w32(0x8008C118 + 24, 0x7400000Cu);
  st.w32(0x8008C168, 0x00047060u);       // separator: 4 x 12
  st.w32(0x8008C16C, 0x7401000Cu);
  const u16 badge[5] = {0x9080, 8, 8, 0x7402, 0x0018};  // badge 1: 8 x 8, page 0x18
  for (u32 i = 0; i < 5; i++) st.w16(0x8008C174 + 10 + 2 * i, badge[i]);
  st.w16(0x8008C118 + 28, 0x0016);       // entrant 2's page
  st.w32(0x8008C1A4 + 12, text);
  st.w32(text, 'A');
  st.w32(0x8008C1B8, 0x00332211u);       // separator colour
  st.w32(0x8008C1BC, 0x00665544u);       // place colour
  st.w32(tfont, 0x01000280u);            // text font at (640, 256), 8 x 12
  st.w32(tfont + 4, 0x000C0008u);
  st.w32(dfont, 0x011002C0u);            // digits at (704, 272), 6 x 10
  st.w32(dfont + 4, 0x000A0006u);
  st.w32(0x8008E9D8, 0x00102030u);       // text colour
  st.w16(ent + 0, 7);
  st.w16(ent + 2, 5);
  st.w16(ent + 4, 7);
  const u32 a[] = {2, ent, 2, 0};
  for (u32 i = 0; i < 4; i++) st.w32(RF_SP + 16 + 4 * i, a[i]);
  namespace m = race::mlib;
  const u32 gt = 0x800297A0;
  c.mk = {{race::mainx::sprite_add, {}, readable_fn("sprite_add")},         {m::sprite_add_rgb, {}, readable_fn("sprite_add_rgb")},
          {race::mainx::tpage_add, {}, readable_fn("tpage_add")},           {m::number_add, {}, readable_fn("number_add")},
          {m::text_add, {}, readable_fn("text_add")},             {m::number_add_right, {}, readable_fn("number_add_right")},
          {gt, {1}, {}}};
  c.args = {PK_TAG3, PK_AREA, 10, 20};
  const u32 P = PK_AREA;
  c.calls = {{m::number_add, PK_TAG3, P, dfont, 0x733E},           {gt},
             {race::mainx::sprite_add, PK_TAG3, P + 28, 74, 20},             {race::mainx::tpage_add, PK_TAG3, P + 48, 0x16}, {gt},
             {m::text_add, PK_TAG3, P + 56, tfont, 0x733E},        {gt},
             {race::mainx::sprite_add, PK_TAG3, P + 84, 110, 20},            {race::mainx::tpage_add, PK_TAG3, P + 104, 0x18}, {gt},
             {m::number_add_right, PK_TAG3, P + 112, dfont, 0x733E}, {gt},
             {m::sprite_add_rgb, PK_TAG3, P + 140, 195, 20},
             {m::number_add_right, PK_TAG3, P + 160, dfont, 0x733E}, {gt},
             {m::sprite_add_rgb, PK_TAG3, P + 188, 246, 20},
             {m::number_add_right, PK_TAG3, P + 208, dfont, 0x733E}, {gt},
             {m::sprite_add_rgb, PK_TAG3, P + 256, 297, 20}};
  c.want = {{P,
             {0x04FFFFFF, 0x64665544, 0x00140026, 0x733E1012, 0x000A0006,  // place 3
              0x01180000, 0xE100001B,                                      //
              0x04180014, 0x64808080, 0x0014004A, 0x74005040, 0x000C0010,  // entrant
              0x0118001C, 0xE1000016,                                      //
              0x04180030, 0x64102030, 0x0014007E, 0x733E3008, 0x000C0008,  // "A", half a cell on
              0x01180038, 0xE100001A,                                      //
              0x0418004C, 0x64808080, 0x0014006E, 0x74029080, 0x00080008,  // badge
              0x01180054, 0xE1000018,                                      //
              0x04180068, 0x64808080, 0x001400B5, 0x733E101E, 0x000A0006,  // mark 5
              0x01180070, 0xE100001B,                                      //
              0x04180084, 0x64332211, 0x001400C3, 0x74017060, 0x000C0004,  // separator
              0x0418008C, 0x64808080, 0x001400E8, 0x733E102A, 0x000A0006,  // mark 7
              0x011800A0, 0xE100001B,                                      //
              0x041800B4, 0x64332211, 0x001400F6, 0x74017060, 0x000C0004,  // separator
              0x041800BC, 0x64808080, 0x0014011B, 0x733E100C, 0x000A0006,  // total 12: 2
              0x041800D0, 0x64808080, 0x00140115, 0x733E1006, 0x000A0006,  // 1
              0x011800E4, 0xE100001B,                                      //
              0x041800F8, 0x64332211, 0x00140129, 0x74017060, 0x000C0004,  // separator
              FILL, FILL, FILL}},
            {PK_TAG3, {(P + 256) & 0xFFFFFF}}};
  c.v0 = {P + 276};
  return c;
}

TEST(RaceFlowPackets, EveryByteOfThePacketsAndEveryCall) {
  const PacketCase cases[] = {particles_case(),    fade_case(),      quad_case(),      marker_case(),
                              text_case(),         shadow_init_case(), shadow_case(),  screen_sprite_case(),
                              font_slot_case(),    prim_colour_case(), preset_case(),  big_number_case(),
                              points_value_case(), total_box_case(),  sort_ft3_direct_case(),
                              sort_ft3_nl_direct_case(), sort_gt3_direct_case(), banner_case(),
                              result_row_case()};
  for (const PacketCase &c : cases) {
    RaceRun r = diff_run(c.sbc1, c.other, c.st, c.mk, c.args);
    // Each call: its address and the arguments it is given (registers past
    // those hold whatever they held).
    std::vector<std::vector<u32>> calls;
    for (size_t i = 0; i < r.calls.size(); i++) {
      const RfCall &k = r.calls[i];
      std::vector<u32> got{k.addr, k.a[0], k.a[1], k.a[2], k.a[3]};
      got.resize(i < c.calls.size() ? c.calls[i].size() : 1);
      calls.push_back(got);
    }
    EXPECT_EQ(calls, c.calls) << c.name;
    if (!c.v0.empty()) {
      EXPECT_EQ(r.v0, c.v0[0]) << c.name;
    }
    expect_packets(c.want, r.trace, {{RF_SP - 0x400, RF_SP}}, c.name);
  }
}

}  // namespace
