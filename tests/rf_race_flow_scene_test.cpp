// Race flow of the race engine, the picture: scenery, track sprites and
// shadows, the sky, pixels and lights, on hand-built guest state with the
// callees mocked, each routine also through the differential rig.
#include "race_flow.h"

namespace {

// ---- Scenery, track sprites and shadows --------------------------------------------

TEST(RaceFlowScenery, ScreenSizeAndPlaneTests) {
  // The corners' spread is tested per axis: under 1024 in x and under 512 in y answers all ones,
  // otherwise 0. The rows sit on both sides of each limit. -600 to 423 spans 1023 and -300 to 211
  // spans 511, so that row still passes.
  struct Tri {
    s16 x[3], y[3];
    u32 want;
  };
  const Tri tris[] = {
      {{0, 1023, 0}, {0, 0, 511}, 0xFFFFFFFFu},  {{0, 1024, 0}, {0, 0, 10}, 0},
      {{0, 10, 0}, {0, 0, 512}, 0},              {{-600, 423, 0}, {-300, 211, 0}, 0xFFFFFFFFu},
      {{-32768, 0, 0}, {0, 0, 0}, 0xFFFFFFFFu},  // the 16-bit spread wraps negative
  };
  constexpr u32 A = 0x80160000u;
  // A fresh state for each triangle keeps corners of the previous row from leaking into the next
  // run.
  for (const Tri &t : tris) {
    RaceState st;
    // A corner is one word with x in the low half and y in the high half. The casts through u16
    // keep a negative x from sign-extending over y.
    for (u32 i = 0; i < 3; i++) st.w32(A + 4 * i, (u16)t.x[i] | (u32)(u16)t.y[i] << 16);
    EXPECT_EQ(DIFF(points_close, st, RaceMocks{}, {A, A + 4, A + 8}).v0, t.want) << t.x[1] << "," << t.y[2];
  }
  // The last two rows fix where the answer flips: with a.z = 50, t.z = -40 gives a sum of 10 and
  // all ones, while t.z = -60 gives -10 and 0.
  struct Side {
    s32 a[3], t[3], b[3];
    bool a_null;
    u32 want;
  };
  const Side sides[] = {
      {{0, 0, 0}, {0, 0, 500}, {0, 0, 0}, true, 0},           // B = 0
      {{0, 0, 0}, {0, 0, 500}, {0, 0, 100}, true, 0xFFFFFFFFu},  // ahead
      {{0, 0, 0}, {0, 0, -500}, {0, 0, 100}, true, 0},        // behind the plane through -B
      {{0, 0, 50}, {0, 0, -40}, {0, 0, 100}, false, 0xFFFFFFFFu},
      {{0, 0, 50}, {0, 0, -60}, {0, 0, 100}, false, 0},
  };
  for (const Side &c : sides) {
    RaceState st;
    for (u32 i = 0; i < 3; i++) {
      st.w32(A + 4 * i, (u32)c.a[i]);
      // The second record holds its vector 20 bytes in, unlike the other two, which start with
      // theirs.
      st.w32(A + 0x100 + 20 + 4 * i, (u32)c.t[i]);
      st.w32(A + 0x200 + 4 * i, (u32)c.b[i]);
    }
    // A null first pointer is a legal argument here, so rows with a_null pass address 0 although
    // the words at A are written anyway.
    EXPECT_EQ(DIFF(same_side, st, RaceMocks{}, {c.a_null ? 0 : A, A + 0x100, A + 0x200}).v0, c.want);
  }
}

TEST(RaceFlowScenery, WalkSetUpAndTrackSprites) {
  constexpr u32 OT = 0x80160000u, LISTB = 0x80161000u, SEGS = 0x80162000u;
  // A segment record is 56 bytes, and the halfwords from +12 name linked segments, with 0xFFFF for
  // none. Segment 4 links to 3 and 5 in one pass and to nothing in the other.
  for (bool lone : {false, true}) {
    RaceState st;
    st.ptr(0x8008FD38, LISTB);
    st.ptr(0x80090DD0, SEGS);
    st.w32(0x8009103C, 12);
    st.w32(SEGS + 56 * 4 + 12, lone ? 0xFFFFFFFFu : 0x00050003u);
    st.w16(SEGS + 56 * 4 + 16, 0xFFFF);
    // The fifth argument goes on the stack at sp+16, after the four register arguments. It is the
    // segment number, 4, which comes back below as an argument of the last call and in the word at
    // 0x8008FD9C.
    st.w32(RF_SP + 16, 4);
    RaceRun r = DIFF(draw_scenery, st, mocks_of({race::mainx::GsSetLightMatrix, 0x8005DD7C}), {OT, VIEW, R + 44, 1});
    // One light matrix call plus one draw per segment: two calls for the lone segment, four with
    // both links. The segment itself is drawn last, so calls.back() is its call in either case.
    ASSERT_EQ(r.calls.size(), lone ? 2u : 4u);
    const RfCall &main = r.calls.back();
    EXPECT_EQ(main.a[3], 4u);
    EXPECT_EQ(main.stack[2], 12u);
    EXPECT_EQ(main.stack[3], 1u);
    if (!lone) {
      EXPECT_EQ(r.calls[1].a[3], 3u);
    }
    EXPECT_EQ(rd(LISTB + 76), 0xFFFFFFFFu);
    EXPECT_EQ(rd(0x8008FD9C), 4u);
  }
  struct Case {
    s16 kind, seg;
    s32 on;
    bool draws;
    u32 mode;
  };
  // Kind 3 draws at segments 99, 110 and 148 but not at 111, and kind 4 draws at 83 but not at 84.
  // The state word must be 1 or 2: 0 and 3 draw nothing at segment 100, which is otherwise inside
  // the range.
  const Case cases[] = {{3, 99, 1, true, 0},   {3, 110, 2, true, 0}, {3, 111, 1, false, 0}, {3, 148, 1, true, 1},
                        {3, 100, 0, false, 0}, {3, 100, 3, false, 0}, {4, 83, 1, true, 0},  {4, 84, 1, false, 0}};
  for (const Case &c : cases) {
    RaceState st;
    st.rider(R);
    st.ptr(0x80091034, ST);
    st.w16(ST + 20, (u16)c.kind);
    st.w32(ST + 24, (u32)c.on);
    st.w16(R + 60, (u16)c.seg);
    st.w32(OT + 4, 0x80170000u);
    st.w32(0x8008C904, 0xFFFFFFFFu);
    RaceMocks mk = mocks_of({0x80080788});
    u32 seen = 0;
    // The ordering table pointer is moved only for the length of the callee, so it has to be read
    // inside the mock. After the return it is already back at 0x80170000, as checked below.
    mk[0].action = [&](const RfCall &k) { seen = rf_rd32(k.a[0] + 4); };
    RaceRun r = DIFF(draw_track_sprites, st, mk, {OT, R});
    EXPECT_EQ(r.calls.size(), c.draws ? 1u : 0u) << c.kind << " " << c.seg;
    EXPECT_EQ(rd(OT + 4), 0x80170000u);
    if (c.draws) {
      // Kind 3 shifts the pointer by 32 bytes, or 8 entries of one word, and kind 4 by 192 bytes,
      // or 48 entries.
      EXPECT_EQ(seen, 0x80170000u + (c.kind == 4 ? 192 : 32));
      EXPECT_EQ(r.calls[0].a[1], c.mode);
      EXPECT_EQ(r.calls[0].a[3], 0xFFFFFFFFu);
    }
  }
}

TEST(RaceFlowScenery, ShadowPacketFromTheTemplate) {
  RaceState st;
  RaceMocks im = mocks_of({race::mlib::SetPolyFT4, race::mlib::GetClut, race::mainx::GetTPage});
  // The mock writes what the library routine would: a length of 9 words and code 0x2C. Without it
  // the template's code byte, checked below as the top of 0x2C808080, would stay zero.
  im[0].action = [](const RfCall &k) { rf_wr8(k.a[0] + 3, 9), rf_wr8(k.a[0] + 7, 0x2C); };
  set_results(im, race::mlib::GetClut, {0x7433});
  set_results(im, race::mainx::GetTPage, {0x46});
  st.w32(0x8008B4E0, 0x41424344u);
  DIFF(initShadowPrim, st, im, {1});
  EXPECT_EQ(rd(0x8008FE78), 0xFFFFFFFFu);
  EXPECT_EQ(rf_rd8(0x8008FE6C), 34);
  EXPECT_EQ(rd(0x8008FE40 + 4), 0x2C808080u);
  // The CLUT id sits in the high half, with u = 0x60 and v = 0 below it. The last corner, at +36,
  // holds u = 0x8F and v = 0x2F, so the texture spans 96 to 143 across and 0 to 47 down.
  EXPECT_EQ(rd(0x8008FE40 + 12), 0x74330060u);
  EXPECT_EQ(rd(0x8008FE40 + 36), 0x2F8Fu);

  constexpr u32 OT = 0x80160000u, ENTRIES = 0x80161000u, PK = 0x80170000u;
  struct Case {
    s16 air;
    s32 rail;
    u32 flag;
    s16 dy;
    bool linked;
  };
  // The height added to the shadow's corners depends on the rider's state. On the ground it is 0;
  // in the air without a rail it is 1300 - 1000 = 300; in the air with rail 0 it is 1100 - 1000 =
  // 100. The last row repeats the third with the top bit of the projection flag set, which drops
  // the packet.
  const Case cases[] = {{0, -1, 0, 0, true}, {1, -1, 0, 300, true}, {1, 0, 0, 100, true}, {1, 0, 0x80000000u, 100, false}};
  for (const Case &c : cases) {
    // Starting from st, not from an empty state, keeps the setup of the template test; the fields
    // below are then laid over it.
    RaceState s = st;
    s.rider(R);
    s.w16(R + 150, (u16)c.air);
    s.w32(R + 328, (u32)c.rail);
    s.w32(R + 380, 1300);
    s.w32(R + 204, 1100);
    s.w32(R + 136, 1000);
    s.ptr(OT + 4, ENTRIES);
    s.w32(0x80058E0C, PK);
    s.w32(0x8008B4EC, 0x0000FFA0u);
    s.w32(0x8008B4EC + 4, 0x0000FFA0u);
    // Numbered words stand in for the template. Word 1 has top byte 0x09, so the 0x0B expected at
    // PK + 7 shows that the copy sets bit 1, the semi-transparency bit of a packet code.
    for (u32 i = 0; i < 10; i++) s.w32(0x8008FE40 + 4 * i, 0x09000000u + i);
    RaceMocks mk = mocks_of({race::mainx::PushMatrix, race::mainx::SetRotMatrix, race::mlib::RotTransPers4,
                             race::mainx::PopMatrix});
    // A depth of 80 must land in entry 10, an eighth of it, which is why the link is looked for at
    // ENTRIES + 40.
    set_results(mk, race::mlib::RotTransPers4, {80});
    // The flag pointer is the tenth argument of RotTransPers4, so the mock finds it on the stack
    // at sp+36. Capturing a copy of the flag by value keeps the action independent of the loop
    // variable.
    const u32 flag = c.flag;
    for (RaceMock &m : mk)
      if (m.addr == race::mlib::RotTransPers4)
        m.action = [flag](const RfCall &) { rf_wr32(rf_rd32(zel_mach->cpu.r[29] + 36), flag); };
    RaceRun r = DIFF(drawShadow, s, mk, {OT, R, 3});
    // The routine's frame is 120 bytes, and its four 8-byte corners start at sp+40. The checks
    // take y of the first corner and both x and y of the fourth, at sp+64.
    const u32 sp = r.sp - 120;
    EXPECT_EQ((s16)rf_rd16(sp + 40 + 2), c.dy);
    EXPECT_EQ(rf_rd16(sp + 64), 0xFFA0);
    EXPECT_EQ((s16)rf_rd16(sp + 64 + 2), c.dy);
    // A linked shadow uses up one 40-byte textured quadrilateral. When the projection fails,
    // neither the packet pointer nor the table entry may change, so the next primitive reuses the
    // same space.
    EXPECT_EQ(rd(0x80058E0C), c.linked ? PK + 40 : PK);
    // Links hold only the low 24 bits of an address, hence the mask.
    EXPECT_EQ(rd(ENTRIES + 40), c.linked ? (PK & 0xFFFFFFu) : 0u);
    if (c.linked) {
      EXPECT_EQ(rf_rd8(PK + 7), 0x0B);
    }
  }
  // The view's first halfword is its mode. Mode 3 turns the callee's third argument from 1 to 0,
  // and in both modes the callee's result is kept in the rider at +480.
  for (s16 mode : {0, 3}) {
    RaceState s;
    s.rider(R);
    s.ptr(0x80090DF0, R);
    s.ptr(R + 1752, VIEW);
    s.w16(VIEW, (u16)mode);
    RaceMocks mk = mocks_of({0x8006AA38});
    set_results(mk, 0x8006AA38, {321});
    RaceRun r = DIFF(draw_shadows, s, mk, {2, 1});
    EXPECT_EQ(r.calls[0].a[2], mode == 3 ? 0u : 1u);
    EXPECT_EQ(rd(R + 480), 321u);
  }
}

// ---- Sky dome -------------------------------------------------------------------------

s32 isin(s32 a) { return (s32)std::lround(4096.0 * std::sin(2 * M_PI * a / 4096.0)); }
// A full turn is 4096 units and 1.0 is 4096, as in the library's own tables: icos(0) is 4096 and
// icos(1024), a quarter turn, is 0. Rounding to nearest keeps values at the exact quarters free of
// floating-point residue.
s32 icos(s32 a) { return (s32)std::lround(4096.0 * std::cos(2 * M_PI * a / 4096.0)); }
// Both mocks put their answer straight into register 2, the return value register, because it
// depends on the argument and cannot be given as a fixed list of results.
RaceMocks trig() {
  return {{race::mainx::rsin, {}, [](const RfCall &c) { zel_mach->cpu.r[2] = (u32)isin((s32)c.a[0]); }},
          {race::mainx::rcos, {}, [](const RfCall &c) { zel_mach->cpu.r[2] = (u32)icos((s32)c.a[0]); }}};
}

// The allocator mock hands this address out, so every test finds the dome in the same place.
constexpr u32 DOME = 0x80160000u;

// Builds the dome for yaw base 0 and pitch offset d into DOME (SBC1 layout).
void build_dome(s32 d) {
  // The pitch offset is the fifth argument and therefore goes on the stack. The call count checked
  // at the end is one allocation plus five sine and cosine calls for each of the 160 points.
  RaceState st;
  st.w32(RF_SP + 16, (u32)d);
  RaceMocks mk = trig();
  mk.push_back({race::mainx::heap_alloc, {DOME}, {}});
  RaceRun r = DIFF(dome_init, st, mk, {0x10, 0x20, 0x30, 0});
  EXPECT_EQ(r.calls.size(), 1u + 160 * 5);
}
// The dome's words as built, for the states of the drawing (every run starts
// from a cleared machine).
std::vector<u32> dome_words() {
  // A copy in host memory is needed because the next run clears the guest's. The 1280 bytes are 10
  // rings of 16 points, 8 bytes each.
  std::vector<u32> v;
  for (u32 i = 0; i < 1280; i += 4) v.push_back(rd(DOME + i));
  return v;
}

TEST(RaceFlowSky, DomeRingsFromTheCourseParameters) {
  build_dome(0);
  // Pitch 3072 is straight up, where the sine is -4096 and y points down. The first three rings
  // step from there by 640 / 4 = 160, the others start at 3712 and step by 128. Ring 6 at 4096 is
  // the horizon, and the rings after it lie below.
  const s32 pitches[] = {3232, 3392, 3552, 3712, 3840, 3968, 4096, 4224, 4352, 4480};
  for (u32 ring = 0; ring < 10; ring++)
    for (u32 s : {0u, 5u}) {
      // A point holds x, y, z as halfwords. x and z are the sine and cosine of the yaw scaled by
      // the cosine of the pitch, shifted right by 12 to drop the extra fraction bits. Segment 5
      // has yaw 1280, so x and z are both nonzero there, unlike at segment 0.
      const u32 e = DOME + 8 * (16 * ring + s);
      const s32 yaw = 256 * (s32)s;
      EXPECT_EQ((s16)rf_rd16(e + 2), (s16)isin(pitches[ring])) << ring;
      EXPECT_EQ((s16)rf_rd16(e + 0), (s16)((isin(yaw) * icos(pitches[ring])) >> 12)) << ring;
      EXPECT_EQ((s16)rf_rd16(e + 4), (s16)((icos(yaw) * icos(pitches[ring])) >> 12)) << ring;
    }
  EXPECT_EQ(rf_rd8(0x8009006E), 0x30);
  EXPECT_EQ(rd(0x80090068), DOME);
  build_dome(-640);  // the cap rings collapse onto the zenith
  // With offset -640 the step of the first rings is (-640 + 640) / 4 = 0, so even ring 2 stays at
  // pitch 3072 and its y is exactly -4096.
  EXPECT_EQ((s16)rf_rd16(DOME + 8 * 16 * 2 + 2), -4096);
  // The release passes the stored pointer to the heap and leaves the pointer word as it was; a new
  // build overwrites it.
  RaceState f;
  f.w32(0x80090068, DOME);
  RaceRun r = DIFF(free_dome, f, mocks_of({race::mainx::heap_free}), {});
  EXPECT_EQ(r.calls[0].a[0], DOME);
  EXPECT_EQ(rd(0x80090068), DOME);
}

// The packet counts are taken from the finished list and the byte count from the packet pointer,
// so the two can be checked against each other.
struct SkyCount {
  int tris = 0, flat = 0, tex = 0, bytes = 0;
};

// Draws the sky over the dome at DOME with the GTE looking along `look`
// (third row of the rotation), and walks the sky entry's list.
SkyCount draw_sky_with(const std::vector<u32> &dome, s16 look_y, s16 look_z, u32 proj,
                       std::vector<u32> *calls_out = nullptr, u32 distance = 300) {
  // The dome, the table, the packets and the work area are set far enough apart that a store past
  // one of them does not land in another.
  constexpr u32 OT = 0x80170000u, ENTRIES = 0x80171000u, PK = 0x80180000u, WORK = 0x80172000u;
  RaceState st;
  for (u32 i = 0; i < dome.size(); i++) st.w32(DOME + 4 * i, dome[i]);
  st.w32(0x80090068, DOME);
  st.w32(0x8009006C, 0x00302010u);
  // Length 4 means 2^4 = 16 entries, so the last one is at +60. The sky goes there, the far end of
  // the table, to be drawn before everything nearer.
  st.w32(OT, 4);
  st.w32(OT + 4, ENTRIES);
  // 0x00FFFFFF ends a packet list. With each entry starting as an empty list, the walk below stops
  // after the sky's own packets.
  for (u32 i = 0; i < 16; i++) st.w32(ENTRIES + 4 * i, 0x00FFFFFFu);
  st.w32(0x80058E0C, PK);
  for (u32 i = 0; i < 8; i++) st.w32(0x80059220 + 4 * i, 0x11111111u * i);
  RaceMocks mk = mocks_of({race::mainx::PushMatrix, race::mainx::PopMatrix, race::mlib::ReadGeomScreen,
                           race::mainx::GsSetProjection});
  set_results(mk, race::mlib::ReadGeomScreen, {distance});
  // PushMatrix is the first call of the routine, so its mock is the place to load the GTE: the
  // rotation is ready before the first point is projected.
  mk[0].action = [look_y, look_z](const RfCall &) {
    // Rows x = (1, 0, 0), y = (0, look_z, -look_y), z = (0, look_y, look_z) in 4.12.
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(1, 0);
    // Each control register packs two matrix elements, low half first. With look_y = -4096 the
    // third row turns the zenith (0, -4096, 0) into a depth of +4096, in front of the eye; with
    // look_y = 4096 it falls behind.
    gte_write_ctrl(2, (u32)(u16)look_z | (u32)(u16)(s16)-look_y << 16);
    gte_write_ctrl(3, (u32)(u16)look_y << 16);
    gte_write_ctrl(4, (u32)(u16)look_z);
    gte_write_ctrl(24, 0);
    gte_write_ctrl(25, 0);
    gte_write_ctrl(26, 160);
    gte_write_ctrl(5, 99);
  };
  // The first call compares the two instantiations. The second runs one of them alone, to give the
  // call trace and the memory that the checks below read.
  race_diff<SkyMapRows>(race::eng_draw_sky<Sbc1>, race::eng_draw_sky<SkyOv>, st, mk, {OT, WORK, proj});
  RaceRun r = race_run<Sbc1Map>(race::eng_draw_sky<Sbc1>, st, mk, {OT, WORK, proj});
  if (calls_out)
    for (const RfCall &c : r.calls) calls_out->push_back(c.addr == race::mainx::GsSetProjection ? c.a[0] : c.addr);
  SkyCount n;
  // Packets are allocated by advancing one pointer, so its movement is the total size of what was
  // emitted.
  n.bytes = (int)(rd(0x80058E0C) - PK);
  for (u32 i = 0; i < 15; i++) EXPECT_EQ(rd(ENTRIES + 4 * i), 0x00FFFFFFu) << "entry " << i;
  EXPECT_EQ(rd(WORK + 240), ENTRIES + 60);
  EXPECT_EQ(rd(WORK + 196), 7u);
  // Walking starts at the last entry and follows the low 24 bits of each packet's first word until
  // the end mark. 0x80000000 is added back to get a readable address.
  u32 p = rd(ENTRIES + 60) & 0xFFFFFFu;
  bool cap_seen = false;
  while (p != 0xFFFFFFu) {
    const u32 a = 0x80000000u | p;
    const u8 code = rf_rd8(a + 7), len = rf_rd8(a + 3);
    // Code 0x20 is a flat triangle, 0x28 a flat and 0x2C a textured quadrilateral. Textured
    // corners are 8 bytes apart because a texture word follows each position; flat corners are 4
    // apart.
    const int nv = code == 0x20 ? 3 : 4;
    for (int v = 0; v < nv; v++) {
      const u32 pos = rd(a + 8 + (code == 0x2C ? 8 : 4) * (u32)v);
      // A point that failed to project is marked with DOME_NONE. No packet may use such a corner,
      // or it would stretch across the screen.
      EXPECT_NE(pos, race::DOME_NONE);
    }
    if (code == 0x20) {
      // New packets go in at the head of the list, so the first one linked is the last one drawn.
      // Once a triangle has been seen, anything but a triangle is out of order.
      n.tris++, cap_seen = true;
      EXPECT_EQ(len, 4);
      EXPECT_EQ(rd(a + 8), rd(WORK + 216));  // around the zenith
      EXPECT_EQ(rd(a + 4) & 0xFFFFFF, 0x302010u);
    } else if (code == 0x28) {
      n.flat++;
      EXPECT_FALSE(cap_seen) << "the cap is linked first, drawn last";
      EXPECT_EQ(len, 5);
      EXPECT_EQ(rd(a + 4) & 0xFFFFFF, 0x302010u);
    } else {
      EXPECT_EQ(code, 0x2C);
      EXPECT_EQ(len, 9);
      EXPECT_FALSE(cap_seen);
      n.tex++;
      EXPECT_EQ(rf_rd16(a + 14), 0x7FF0);
      EXPECT_EQ(rd(a + 4) & 0xFFFFFF, 0x808080u);
      // The texture page word is at +22, beside the second corner's u and v. Its bit 7 selects
      // 8-bit texels, and its low four bits are the page column, 10 or higher.
      const u16 tp = rf_rd16(a + 22);
      EXPECT_EQ(tp & 0xF0, 0x80);
      EXPECT_GE(tp & 15, 10);
      // In 8-bit mode one page column is 128 texels wide. A segment's first u is reduced into its
      // column, so it stays under 128; only the far side may go past it.
      EXPECT_LT((u32)rf_rd8(a + 12), 128u);
    }
    p = rd(a) & 0xFFFFFFu;
  }
  // The sizes are the length bytes plus the leading word: (4 + 1) * 4 = 20, (5 + 1) * 4 = 24 and
  // (9 + 1) * 4 = 40. Equality means that no packet was reserved without being linked.
  EXPECT_EQ(n.bytes, 20 * n.tris + 24 * n.flat + 40 * n.tex);
  // With 16 segments around, these limits allow one cap triangle per segment, two flat bands and
  // six textured ones.
  EXPECT_LE(n.tris, 16);
  EXPECT_LE(n.flat, 32);
  EXPECT_LE(n.tex, 96);
  return n;
}

// A hand-made dome: every entry the zero vector (which no projection takes)
// but eight points 1024 ahead, projected at distance 256 around (160, 120)
// through the identity: ring 0 and ring 1 points 0 and 1 give one flat
// quadrilateral of the first band, ring 2 and ring 3 points 5 and 6 one
// textured quadrilateral of the first textured band. The zenith lies
// edge-on (no cap). Every byte of the packets and of the work area.
// Every call of the dome's build from its frame, with its arguments, and
// every store: the pitch offsets on each side of 0 (the cap rings' division
// truncated toward zero) and a yaw base that carries past 16 bits. The sine
// mock answers its angle, the cosine its angle + 1.
TEST(RaceFlowSky, DomeBuildEveryCallAndStore) {
  // For -641 the first three rings divide -1, -2 and -3 by 4, which truncates to 0 and leaves
  // pitch 3072. Rounding down would give 3071.
  for (s32 d : {0, -641, 100}) {
    SCOPED_TRACE(d);
    // From segment 1 on, the yaw is 0x7F00 + 256 = 32768 or more, which a signed halfword would
    // turn negative. The products must use the full 32-bit value.
    constexpr s32 YAW = 0x7F00;
    RaceState st;
    st.w32(RF_SP + 16, (u32)d);
    RaceMocks mk = {{race::mainx::heap_alloc, {DOME}},
                    {race::mainx::rsin, {}, [](const RfCall &k) { zel_mach->cpu.r[2] = k.a[0]; }},
                    {race::mainx::rcos, {}, [](const RfCall &k) { zel_mach->cpu.r[2] = k.a[0] + 1; }}};
    RaceRun r = race_run<Sbc1Map>(race::eng_dome_init<Sbc1>, st, mk, {0x10, 0x20, 0x30, (u32)YAW});
    // Each expected call is the routine, its number of arguments and then the arguments.
    std::vector<std::array<u32, 6>> calls = {{race::mainx::heap_alloc, 1, 1280}};
    // The pointer is stored before the three colour bytes, and those are stored one by one. The
    // list is compared in order, so merging or swapping stores fails the test.
    std::vector<RfIo> w = {W(0x80090068, DOME), W(0x8009006C, 0x10, 1), W(0x8009006D, 0x20, 1),
                           W(0x8009006E, 0x30, 1)};
    for (s32 ring = 0; ring < 10; ring++) {
      const s32 pitch = ring < 3 ? 3072 + (ring + 1) * (d + 640) / 4 : d + 3712 + 128 * (ring - 3);
      for (s32 s = 0; s < 16; s++) {
        const s32 yaw = YAW + 256 * s;
        // The cosine of the pitch is requested twice for every point, once for x and once for z.
        // The calls are compared in order, so keeping the first result for reuse would also fail.
        for (auto [f, a] : {std::pair<u32, s32>{race::mainx::rsin, yaw}, {race::mainx::rcos, pitch},
                            {race::mainx::rsin, pitch}, {race::mainx::rcos, yaw}, {race::mainx::rcos, pitch}})
          calls.push_back({f, 1, (u32)a});
        const u32 e = DOME + 8 * (u32)(16 * ring + s);
        // With the mocks, x is yaw * (pitch + 1) and z is (yaw + 1) * (pitch + 1). A sine taken
        // for a cosine, or yaw for pitch, therefore shows in the value.
        w.push_back(W(e, (u16)((yaw * (pitch + 1)) >> 12), 2));
        w.push_back(W(e + 2, (u16)pitch, 2));
        w.push_back(W(e + 4, (u16)(((yaw + 1) * (pitch + 1)) >> 12), 2));
      }
    }
    race_expect_calls(r, calls, SP - 64);
    EXPECT_EQ(writes_of(r), w);
  }
}

TEST(RaceFlowSky, EveryByteOfAHandMadeSky) {
  constexpr u32 OT = 0x80170000u, ENTRIES = 0x80171000u, PK = 0x80180000u, WORK = 0x80172000u;
  // The fill pattern makes untouched bytes visible: a word left at 0xA5A5A5A5 was never written,
  // and a half-filled word shows which half was.
  constexpr u32 FILLW = 0xA5A5A5A5u, NONE = 0x7FFF7FFFu;
  RaceState st;
  struct Pt {
    u32 entry;
    s16 x, y;
  } pts[] = {{0, -400, -200}, {1, -200, -200}, {16, -400, -100}, {17, -200, -100},
             {37, 0, 0},      {38, 200, 0},    {53, 0, 100},     {54, 200, 100}};
  // The entry is 16 * ring + segment, so 37 is ring 2, segment 5, and 53 is ring 3, segment 5. At
  // depth 1024 and distance 256, x = -400 gives 160 - 100 = 60 on the screen.
  for (const Pt &p : pts) {
    st.w32(DOME + 8 * p.entry, (u32)(u16)p.x | (u32)(u16)p.y << 16);
    st.w32(DOME + 8 * p.entry + 4, 1024);
  }
  st.w32(0x80090068, DOME);
  // The top byte 0x77 lies beside the three colour bytes and must not reach the packet, whose top
  // byte is its code 0x28.
  st.w32(0x8009006C, 0x77302010u);
  st.w32(OT, 4);
  st.w32(OT + 4, ENTRIES);
  // The old link in the sky's entry must move into the first packet's leading word, seen below as
  // 0x05ABCDEF, or whatever was already queued there would be lost.
  st.w32(ENTRIES + 60, 0x00ABCDEFu);
  st.w32(0x80058E0C, PK);
  for (u32 a = PK; a < PK + 112; a += 4) st.w32(a, FILLW);
  for (u32 a = WORK; a < WORK + 248; a += 4) st.w32(a, FILLW);
  RaceMocks mk = mocks_of({race::mainx::PushMatrix, race::mainx::PopMatrix, race::mlib::ReadGeomScreen,
                           race::mainx::GsSetProjection});
  set_results(mk, race::mlib::ReadGeomScreen, {1000});
  mk[0].action = [](const RfCall &) {
    gte_write_ctrl(0, 0x1000);
    gte_write_ctrl(2, 0x1000);
    gte_write_ctrl(4, 0x1000);
    gte_write_ctrl(24, 160 << 16);
    gte_write_ctrl(25, 120 << 16);
  };
  // The distance has to reach the GTE register, since the expected positions are projected at 256
  // and not at the 1000 that ReadGeomScreen reports.
  mk[3].action = [](const RfCall &c) { gte_write_ctrl(26, c.a[0]); };
  race_diff<SkyMapRows>(race::eng_draw_sky<Sbc1>, race::eng_draw_sky<SkyOv>, st, mk, {OT, WORK, 256});
  RaceRun r = race_run<Sbc1Map>(race::eng_draw_sky<Sbc1>, st, mk, {OT, WORK, 256});
  std::vector<std::vector<u32>> calls;
  for (const RfCall &c : r.calls) calls.push_back({c.addr, c.a[0]});
  const u32 gsp = race::mainx::GsSetProjection;
  // Only the order of the calls and the two projection arguments are checked. For the other three
  // the argument is compared with itself, because register 4 holds no meaningful value there.
  EXPECT_EQ(calls, (std::vector<std::vector<u32>>{{race::mainx::PushMatrix, calls[0][1]},
                                                  {race::mlib::ReadGeomScreen, calls[1][1]},
                                                  {gsp, 256},
                                                  {gsp, 1000},
                                                  {race::mainx::PopMatrix, calls[4][1]}}));
  // Screen positions: (160 + x / 4, 120 + y / 4).
  auto xy = [](u32 x, u32 y) { return y << 16 | x; };
  std::vector<u32> work(62, FILLW);
  for (u32 k = 0; k < 16; k++) work[k] = NONE;  // the last ring drawn: none
  for (u32 k = 0; k < 16; k += 2) {  // u of each segment, and within its page
    // Two 16-bit values share a word. A segment is 47 texels wide, so k = 4 gives 188 and 235,
    // which reduce to 60 and 107 within their page columns.
    work[16 + k / 2] = 47 * k | 47 * (k + 1) << 16;
    work[32 + k / 2] = (47 * k & 127) | (47 * (k + 1) & 127) << 16;
  }
  work[48] = 16;          // segment index after the last ring
  work[49] = 7;           // band number at the end
  work[50] = 0x80020000;  // the last point's flag: a division overflow
  work[51] = NONE;
  work[52] = NONE;
  work[53] = NONE;
  work[54] = NONE;  // the zenith
  work[55] = 144;
  work[56] = FILLW;     // no triangle taken
  work[57] = PK + 24;   // the last flat quadrilateral headed
  work[58] = PK + 64;   // the last textured quadrilateral headed
  work[59] = 0x00FF00FF;
  work[60] = ENTRIES + 60;
  work[61] = PK + 64;
  // The textured packet was linked last, so the table entry points to it, it points to the flat
  // one at PK, and that one carries the entry's old link.
  const u32 P1 = PK + 24;
  // The third corner's texture word reads 0xA5A5486B: v = 72 and u = 107 are written, while the
  // unused upper half keeps the fill. The stack range is passed separately because the routine's
  // frame is not part of what is compared here.
  expect_packets({{PK,
                   {0x05ABCDEF, 0x28302010, xy(60, 95), xy(110, 95), xy(60, 70), xy(110, 70),
                    // textured: page 0x8B from u 235, u 107 .. 154, v 0 .. 72
                    0x09000000 | (PK & 0xFFFFFF), 0x2C808080, xy(160, 120), 0x7FF0006B, xy(210, 120), 0x008B009A,
                    xy(160, 145), 0xA5A5486B, xy(210, 145), 0xA5A5489A,
                    // the next free packet, headed by every later point
                    0x09A5A5A5, 0x2CA5A5A5, FILLW, 0x7FF0A5A5, FILLW, FILLW, FILLW, FILLW, FILLW, FILLW, FILLW, FILLW}},
                  {ENTRIES + 60, {P1 & 0xFFFFFF}},
                  {WORK, work},
                  {0x80058E0C, {PK + 64}}},
                 r.trace, {{RF_SP - 0x400, RF_SP}}, "sky");
}

TEST(RaceFlowSky, PacketsOnTheDomeByInvariants) {
  build_dome(0);
  const std::vector<u32> dome = dome_words();
  // Looking up: the cap lies ahead of the eye.
  SkyCount up = draw_sky_with(dome, -4096, 0, 0xFFFFFFFFu);
  EXPECT_EQ(up.tris, 16);
  EXPECT_GT(up.flat, 0);
  // Looking down: the zenith is behind the eye, no cap; part of the lower bands shows.
  SkyCount down = draw_sky_with(dome, 4096, 0, 0xFFFFFFFFu);
  EXPECT_EQ(down.tris, 0);
  EXPECT_GT(down.tex, 0);
  // Looking at the horizon: about half of every band.
  SkyCount ahead = draw_sky_with(dome, 0, 4096, 0xFFFFFFFFu);
  EXPECT_EQ(ahead.tris, 0);
  EXPECT_GT(ahead.tex, 6);
  EXPECT_LT(ahead.tex, 96);
  // The projection distance: set for the sky and restored, only when asked.
  std::vector<u32> calls;
  draw_sky_with(dome, 0, 4096, 150, &calls);
  // The old distance is read before the new one is set, and put back before the matrix is popped.
  // The helper logs a projection call by its distance, so 150 and 300 stand for the two calls.
  EXPECT_EQ(calls, (std::vector<u32>{race::mainx::PushMatrix, race::mlib::ReadGeomScreen, 150, 300,
                                     race::mainx::PopMatrix}));
  calls.clear();
  draw_sky_with(dome, 0, 4096, 0xFFFFFFFFu, &calls);
  EXPECT_EQ(calls, (std::vector<u32>{race::mainx::PushMatrix, race::mainx::PopMatrix}));
}

TEST(RaceFlowSky, ProjectionEachSideOfZero) {
  build_dome(0);
  const std::vector<u32> dome = dome_words();
  constexpr u32 PUSH = race::mainx::PushMatrix, POP = race::mainx::PopMatrix, READ = race::mlib::ReadGeomScreen;
  // Both values are compared as signed and must be above 0. A request of 0 skips even the read,
  // while a saved distance of 0 or 0xFFFFFFFF is read but not restored. An equal distance, 1 and
  // 1, is still set twice.
  struct Case {
    u32 proj, distance;
    std::vector<u32> want;  // routines, a projection set shown by its distance
  } cases[] = {
      {0, 300, {PUSH, POP}},
      {1, 300, {PUSH, READ, 1, 300, POP}},
      {1, 1, {PUSH, READ, 1, 1, POP}},
      {150, 0, {PUSH, READ, 150, POP}},
      {150, 0xFFFFFFFFu, {PUSH, READ, 150, POP}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.proj << " " << c.distance);
    std::vector<u32> calls;
    draw_sky_with(dome, 0, 4096, c.proj, &calls, c.distance);
    EXPECT_EQ(calls, c.want);
  }
}

// ---- CLUTs, textures and packet codes ----------------------------------------------------

TEST(RaceFlowPixels, CopiesOfTheTwoCluts) {
  constexpr u32 A = 0x800903A0u, B = 0x800903E0u;
  struct Case {
    s16 mode;
    bool restore;
    u32 to768, to784;
  };
  // The two routines mirror each other. In mode 1 the restore sends B to x = 768 and A to 784,
  // while the upload sends A and then B. Mode -1 of the upload behaves like mode 0 and sends B to
  // both.
  const Case cases[] = {{0, true, A, A}, {1, true, B, A}, {2, true, A, B}, {0, false, B, B}, {1, false, A, B},
                        {2, false, B, A}, {-1, false, B, B}};
  for (const Case &c : cases) {
    RaceMocks mk = mocks_of({race::mainx::LoadImage});
    // Two different results show that the restore returns the answer of its second LoadImage, 7,
    // and not the first.
    set_results(mk, race::mainx::LoadImage, {1, 7});
    std::vector<u32> xs;
    // The rectangle is passed by address, so its x is read while the call is running.
    mk[0].action = [&xs](const RfCall &k) { xs.push_back(rf_rd16(k.a[0])); };
    RaceRun r = c.restore ? DIFF(clut_restore, RaceState{}, mk, {(u32)(u16)c.mode})
                          : DIFF(upload_cluts, RaceState{}, mk, {(u32)(u16)c.mode});
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].a[1], c.to768) << c.mode << c.restore;
    EXPECT_EQ(r.calls[1].a[1], c.to784) << c.mode << c.restore;
    EXPECT_EQ(xs.back(), 784);
    if (c.restore) {
      EXPECT_EQ(r.v0, 7u);
    }
  }
  // Saving ends with a DrawSync, whose result is returned. StoreImage only queues its transfer, so
  // the buffers are not complete before that wait.
  RaceMocks sm = mocks_of({race::mainx::StoreImage, race::mainx::DrawSync});
  set_results(sm, race::mainx::DrawSync, {5});
  RaceRun s = DIFF(clut_save, RaceState{}, sm, {});
  EXPECT_EQ(s.v0, 5u);
  EXPECT_EQ(s.calls[1].a[1], B);
}

TEST(RaceFlowPixels, ScrollEverySecondCallAndTurnOnlyOnMinusOne) {
  RaceMocks mk = mocks_of({race::mainx::StoreImage, race::mlib::MoveImage, race::mainx::LoadImage});
  for (s16 before : {0, 1, -5}) {
    RaceState st;
    st.w16(0x8008E9C0, (u16)before);
    RaceRun r = DIFF(texture_scroll, st, mk, {});
    // The counter is raised first and then compared. From 0 it becomes 1 and nothing moves; from 1
    // it becomes 2, the texture moves and the counter returns to 0; from -5 it merely becomes -4.
    const bool moves = before + 1 > 1;
    EXPECT_EQ(r.calls.size(), moves ? 3u : 0u) << before;
    EXPECT_EQ((s16)rf_rd16(0x8008E9C0), moves ? 0 : before + 1);
    if (moves) {
      EXPECT_EQ(r.calls[1].a[1], 1010u);
      EXPECT_EQ(r.calls[2].a[1], 0x80090258u);
    }
  }
  RaceMocks tm = mocks_of({race::mainx::StoreImage, race::mainx::DrawSync, race::mainx::reverse8, race::mainx::reverse4,
                           race::mainx::LoadImage});
  struct Case {
    u32 a0, a1;
    std::vector<u32> routines;
  };
  const Case cases[] = {{1, 0, {}},
                        {0xFFFFFFFFu, 0, {race::mainx::reverse8, race::mainx::reverse4}},
                        {0xFFFFFFFFu, 0xFFFFFFFFu,
                         {race::mainx::reverse8, race::mainx::reverse4, race::mainx::reverse8, race::mainx::reverse4}}};
  for (const Case &c : cases) {
    RaceState st;
    // The rectangles are two words each, so numbering the words tells them apart: the first word
    // of R1 is 0x1002.
    for (u32 i = 0; i < 8; i++) st.w32(0x8008B2A4 + 4 * i, 0x1000 + i);
    RaceRun r = DIFF(mirrorTextures, st, tm, {c.a0, c.a1});
    std::vector<u32> got;
    for (const RfCall &k : r.calls)
      if (k.addr == race::mainx::reverse8 || k.addr == race::mainx::reverse4) got.push_back(k.addr);
    EXPECT_EQ(got, c.routines);
    // A turn takes five calls: store, wait, reverse, load, wait. The third turn therefore begins
    // at call 10.
    EXPECT_EQ(r.calls.size(), 5 * c.routines.size());
    if (c.routines.size() == 4) {
      EXPECT_EQ(rd(r.calls[10].a[0]), 0x1002u);  // R1 third, after R0 and R2
    }
  }
}

// Every call of the texture turn from its 8,272-byte frame: the rectangles
// copied to sp+16, the buffer at sp+48, each flag turning only at exactly -1.
TEST(RaceFlowPixels, MirrorEveryCallFromItsFrame) {
  // The four 8-byte rectangles fill sp+16 to sp+47, and the pixel buffer follows directly after
  // them.
  const u32 f = SP - 8272, rects = f + 16, buf = f + 48;
  const u32 S = race::mainx::StoreImage, D = race::mainx::DrawSync, L = race::mainx::LoadImage;
  const u32 R8 = race::mainx::reverse8, R4 = race::mainx::reverse4;
  for (u32 a0 : {0xFFFFFFFFu, 1u, 0u})
    for (u32 a1 : {0xFFFFFFFFu, 0x7FFFFFFFu, 0u}) {
      SCOPED_TRACE(std::to_string(a0) + " " + std::to_string(a1));
      RaceState st;
      for (u32 i = 0; i < 8; i++) st.w32(0x8008B2A4 + 4 * i, 0x1000 + i);
      RaceRun r = race_run<Sbc1Map>(race::eng_mirrorTextures<Sbc1>, st, mocks_of({S, D, R8, R4, L}), {a0, a1});
      std::vector<std::array<u32, 6>> want;
      // Both waits matter. StoreImage is queued, so without the first the reversal could work on
      // pixels that have not arrived; without the second the next turn could overwrite the buffer
      // while it is still being uploaded.
      auto turn = [&](u32 rect, u32 routine) {
        for (std::array<u32, 6> k : {std::array<u32, 6>{S, 2, rect, buf}, {D, 1, 0}, {routine, 1, buf}, {L, 2, rect, buf},
                                     {D, 1, 0}})
          want.push_back(k);
      };
      // The first flag covers rectangles 0 and 2, the second 1 and 3. Within each pair the first
      // is reversed by reverse8 and the second by reverse4.
      if (a0 == 0xFFFFFFFFu) {
        turn(rects, R8);
        turn(rects + 16, R4);
      }
      if (a1 == 0xFFFFFFFFu) {
        turn(rects + 8, R8);
        turn(rects + 24, R4);
      }
      race_expect_calls(r, want, f);
      std::vector<RfIo> w;
      // Copying the eight rectangle words into the frame is the only store, whichever flags are
      // set.
      for (u32 i = 0; i < 8; i++) w.push_back(W(rects + 4 * i, 0x1000 + i));
      EXPECT_EQ(writes_of(r), w);
    }
}

TEST(RaceFlowPixels, PrimColourAndPacketCodes) {
  RaceState st;
  // Records are 52 bytes apart, so index 2 lies at +104. The second argument sets or clears bit 1
  // of the code: 0x2C becomes 0x2E with 1 and returns to 0x2C with 0. The third colour byte is the
  // fifth argument, on the stack.
  st.w32(0x80090E10 + 52 * 2 + 4, 0x2C000000u);
  st.w32(RF_SP + 16, 0x33);
  DIFF(set_prim_color, st, RaceMocks{}, {2, 1, 0x11, 0x22});
  EXPECT_EQ(rd(0x80090E10 + 104 + 4), 0x2E332211u);
  st.w32(0x80090E10 + 52 * 2 + 4, 0x2E000000u);
  DIFF(set_prim_color, st, RaceMocks{}, {2, 0, 0x11, 0x22});
  EXPECT_EQ(rd(0x80090E10 + 104 + 4), 0x2C332211u);

  constexpr u32 OBJ = 0x80160000u, BASE = 0x80161000u, LISTP = 0x80162000u;
  RaceState p;
  p.ptr(OBJ + 8, BASE);
  p.ptr(OBJ + 12, LISTP);
  // The list is a count followed by offsets from the base. Each offset leads to a header word with
  // the number of primitives in its low half and the type in bits 16 to 19.
  p.w32(LISTP, 3);
  p.w32(LISTP + 4, 0x10);
  p.w32(LISTP + 8, 0x400);
  p.w32(LISTP + 12, 0x800);
  p.w32(BASE + 0x10, 0x00110002u);   // FT4, table code, two primitives
  p.w32(BASE + 0x400, 0x000C0001u);  // F3 of the short stride, code + 1
  p.w32(BASE + 0x800, 0x00130000u);  // no primitive
  DIFF(preset_packets, p, RaceMocks{}, {OBJ});
  // The code byte is at 11: 4 bytes of header and 7 into the packet. Each primitive has two
  // packets 40 bytes apart, and the next primitive starts after 112 bytes.
  const u32 b = BASE + 0x10 + 11;
  EXPECT_EQ(rf_rd8(b), 0x2C);
  EXPECT_EQ(rf_rd8(b + 40), 0x2C);
  EXPECT_EQ(rf_rd8(b + 112), 0x2C);
  EXPECT_EQ(rf_rd8(b + 152), 0x2C);
  // A third primitive would have its code here. The byte stays 0 because the header counts two.
  EXPECT_EQ(rf_rd8(b + 224), 0);
  EXPECT_EQ(rf_rd8(BASE + 0x400 + 11), 0x21);
  EXPECT_EQ(rf_rd8(BASE + 0x400 + 31), 0x21);
  EXPECT_EQ(rf_rd8(BASE + 0x800 + 11), 0);
}

// Every primitive type, two primitives each: the table's code with bit 20
// set (types 0-7), that code + 1 with it clear (types 8-15); the only stores
// are the two packets' code bytes, one stride apart.
TEST(RaceFlowPixels, PacketCodesOfEveryType) {
  constexpr u32 OBJ = 0x80160000u, BASE = 0x80170000u, LISTP = 0x80162000u;
  const u8 code[8] = {0x24, 0x2C, 0x34, 0x3C, 0x20, 0x28, 0x30, 0x38};
  const u32 size[8] = {32, 40, 40, 52, 20, 24, 28, 36};
  // Types 8 to 15 use the same packets with shorter strides: 12 bytes less for triangles and 16
  // less for quadrilaterals, that is, 4 per corner.
  const u32 stride[16] = {88, 112, 104, 136, 64, 80, 80, 104, 76, 96, 92, 120, 52, 64, 68, 88};
  RaceState st;
  st.ptr(OBJ + 8, BASE);
  st.ptr(OBJ + 12, LISTP);
  st.w32(LISTP, 16);
  std::vector<RfIo> want;
  for (u32 t = 0; t < 16; t++) {
    // Blocks are 0x400 apart, more than the largest pair of primitives needs (2 * 136 bytes), so
    // the stores of one type cannot touch another's header.
    const u32 o = 0x400 * t;
    st.w32(LISTP + 4 + 4 * t, o);
    st.w32(BASE + o, (t < 8 ? 0x00100000u : 0) | t << 16 | 2);
    const u32 c = code[t & 7] + (t < 8 ? 0u : 1u);
    for (u32 k = 0; k < 2; k++) {
      const u32 p = BASE + o + 11 + stride[t] * k;
      want.push_back({p, c, 1, 1});
      want.push_back({p + size[t & 7], c, 1, 1});
    }
  }
  RaceRun r = DIFF(preset_packets, st, RaceMocks{}, {OBJ});
  // Reads are left out, so the comparison fixes the order and width of the stores without tying
  // down how the lists are read.
  std::vector<RfIo> got;
  for (const RfIo &x : r.trace)
    if (x.write) got.push_back(x);
  EXPECT_EQ(got, want);
  EXPECT_TRUE(r.calls.empty());
}

// ---- Lights and rotation -------------------------------------------------------------------

TEST(RaceFlowLights, LightsFogAndCopies) {
  for (s32 kind : {6, 2, 5, 7}) {
    SCOPED_TRACE(kind);
    RaceState st;
    // A table row is 12 bytes. The low three bytes of its first word become the first light's
    // colour, and the top byte goes into the ambient level: 0x7F + 0x400 = 0x47F. The top byte of
    // the third word gives 0x405 in the same way.
    st.w32(0x8008AC58 + 12 * (u32)kind, 0x7F302010u);
    st.w32(0x8008AC58 + 12 * (u32)kind + 8, 0x05000000u);
    RaceMocks mk = mocks_of({race::mainx::GsSetFlatLight, race::mlib::GsSetAmbient, race::mlib::GsSetLightMode,
                             race::mlib::set_fog});
    RaceRun r = DIFF(setupLights, st, mk, {(u32)kind});
    EXPECT_EQ(rd(0x800911D8), kind == 6 ? 1u : 0u);
    EXPECT_EQ(r.calls[3].a[0], 0x47Fu);
    EXPECT_EQ(r.calls[3].a[2], 0x405u);
    EXPECT_EQ(r.calls[4].a[0], kind == 6 ? 1u : 0u);
    // Only kind 6 switches the light mode to 1 and adds a sixth call, which sets the fog. Kinds 5
    // and 7 check its neighbours on both sides.
    EXPECT_EQ(r.calls.size(), kind == 6 ? 6u : 5u);
    EXPECT_EQ(rd(0x80090FB0 + 16 + 0), (u32)-2);
    EXPECT_EQ(rd(0x80090FB0 + 16 + 4), 1u);
    EXPECT_EQ(rd(0x80090FB0 + 12), 0x302010u);
    if (kind == 6) {
      const u32 rec = r.calls[5].a[0];
      EXPECT_EQ(rec, RF_SP - 248 + 16) << "the fog record in the frame";
      EXPECT_EQ(rf_rd16(rec), 0xE400);
      EXPECT_EQ(rd(rec + 4), 0x147AE14u);
    }
  }
  RaceState st;
  st.w32(0x80160000, 7);
  st.w32(0x80090DA8, 99);
  // A null pointer leaves its destination alone: the middle one keeps 99 while the two around it
  // are copied.
  DIFF(set_lights, st, RaceMocks{}, {0x80160000, 0, 0x80160000});
  EXPECT_EQ(rd(0x80090D98), 7u);
  EXPECT_EQ(rd(0x80090DA8), 99u);
  EXPECT_EQ(rd(0x80090DB8), 7u);
}

TEST(RaceFlowLights, RotationCacheSharedByBothRoutines) {
  constexpr u32 ANG = 0x80160000u, V = 0x80161000u;
  RaceState st;
  st.w32(ANG, 0x0800'0BB8u);  // x 3000, y 2048
  st.w32(ANG + 4, 5);
  DIFF(set_rotation, st, RaceMocks{}, {ANG});
  // Angles are wrapped to -2048 .. 2047, so 3000 becomes 3000 - 4096 = -1096, and 2048 becomes
  // -2048.
  EXPECT_EQ((s16)rf_rd16(0x80091070), -1096);
  EXPECT_EQ((s16)rf_rd16(0x80091072), -2048);
  EXPECT_EQ((s16)rf_rd16(0x80091074), 5);
  EXPECT_EQ(rd(0x80091048), 0u);  // the identity copy; the base matrix is cleared in the fixture
  // Long first: it builds the opposite matrix and fills the cache, so the
  // short routine that follows keeps its matrix.
  RaceState r2;
  r2.w32(0x80091070, 0x00020001u);
  r2.w32(0x80091074, 3);
  RaceMocks mk = mocks_of({race::mainx::RotMatrix, race::mainx::PushMatrix, race::mainx::PopMatrix,
                           race::mlib::ApplyMatrixLV, race::mlib::ApplyMatrixSV});
  std::vector<u32> cache_seen;
  // The long routine borrows the cache for the negated angles while RotMatrix runs, then stores
  // the current ones there. Only a read inside the mock sees (-1, -2); afterwards the cache holds
  // (1, 2).
  mk[0].action = [&](const RfCall &k) { cache_seen.push_back(rf_rd32(k.a[0])); };
  RaceRun a = DIFF(rotate_vector_l, r2, mk, {V, V});
  EXPECT_EQ(a.calls[0].addr, race::mainx::RotMatrix);
  EXPECT_EQ(cache_seen.back(), 0xFFFEFFFFu);
  EXPECT_EQ(rd(0x80090DE0), 0x00020001u);
  // With the cache equal to the current angles the matrix is taken as valid, leaving three calls:
  // push, apply and pop. The run from r2, whose cache is still zero, needs RotMatrix as a fourth.
  RaceState r3 = r2;
  r3.w32(0x80090DE0, 0x00020001u);
  r3.w32(0x80090DE4, 3);
  RaceRun b = DIFF(rotate_vector, r3, mk, {V, V});
  EXPECT_EQ(b.calls.size(), 3u);
  EXPECT_EQ(b.calls[1].a[0], 0x80091048u);
  RaceRun c = DIFF(rotate_vector, r2, mk, {V, V});
  EXPECT_EQ(c.calls.size(), 4u);
}

// ---- HUD ---------------------------------------------------------------------------------

// Every store of the orientation: the angles cleared and cached, both
// matrices reset, the new angles cut to 12 bits on each side of +-2048.
TEST(RaceFlowLights, SetRotationEveryStoreAndTheTwelveBitAngles) {
  constexpr u32 ANG = 0x80160000u, CUR = 0x80091070u, CACHE = 0x80090DE0u;
  struct Case {
    u16 in[3];
    s16 out[3];
  } cases[] = {{{0x07FF, 0x0800, 0x0FFF}, {2047, -2048, -1}},
               {{0x1000, 0xF7FF, 0x8800}, {0, 2047, -2048}},
               {{0x0001, 0xFFFF, 0x7801}, {1, -1, -2047}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in[0]);
    RaceState st;
    for (u32 i = 0; i < 3; i++) st.w16(ANG + 2 * i, c.in[i]);
    st.w16(ANG + 6, 0xBEEF);
    st.w32(CUR, 0x55556666u);
    st.w32(CUR + 4, 0x12347777u);
    // Distinct words in place of a real identity show that all eight are copied, and in order.
    for (u32 i = 0; i < 8; i++) st.w32(race::mainx::identity_matrix + 4 * i, 0x2000 + i);
    RaceRun r = race_run<Sbc1Map>(race::eng_set_rotation<Sbc1>, st, {}, {ANG});
    // The cache is filled after the three angles are cleared, so it receives zeros. The pad is not
    // cleared and travels along, which gives 0x12340000 for the second word.
    std::vector<RfIo> w = {W(CUR, 0, 2), W(CUR + 2, 0, 2), W(CUR + 4, 0, 2), W(CACHE, 0), W(CACHE + 4, 0x12340000u)};
    for (u32 m : {0x80091048u, 0x80091190u})
      for (u32 i = 0; i < 8; i++) w.push_back(W(m + 4 * i, 0x2000 + i));
    // The input is first copied as two whole words, pad included, and each angle is then wrapped
    // in place. For example, 0xF7FF keeps its low 12 bits, 0x7FF, and becomes 2047.
    w.push_back(W(CUR, (u32)c.in[1] << 16 | c.in[0]));
    w.push_back(W(CUR + 4, 0xBEEF0000u | c.in[2]));
    for (u32 i = 0; i < 3; i++) w.push_back(W(CUR + 2 * i, (u16)c.out[i], 2));
    EXPECT_EQ(writes_of(r), w);
    EXPECT_TRUE(r.calls.empty());
  }
}

// Either routine rebuilds its matrix when any one of the three angles
// differs from the cache, never for the pad alone; every store and call.
TEST(RaceFlowLights, RotateVectorsRebuildOnAnyAngleNotThePad) {
  constexpr u32 CUR = 0x80091070u, CACHE = 0x80090DE0u, M = 0x80091048u, BACK = 0x80091190u;
  constexpr u32 SRC = 0x80161000u, DST = 0x80162000u;
  // The current angles are 100, -200 and 300, with 0x1111 as the pad. The mix of signs makes a
  // missed or doubled negation visible.
  const u32 cur0 = (u32)(u16)-200 << 16 | 100, cur1 = 0x11110000u | 300;
  for (bool lng : {false, true})
    for (u32 diff : {0u, 1u, 2u, 3u, 4u}) {  // none, x, y, z, the pad
      SCOPED_TRACE(std::string(lng ? "long" : "short") + " difference " + std::to_string(diff));
      RaceState st;
      st.w32(CUR, cur0);
      st.w32(CUR + 4, cur1);
      st.w32(CACHE, cur0);
      st.w32(CACHE + 4, cur1);
      // Differences 1 to 4 pick one halfword of the cache in turn. 0x0777 matches none of the
      // current values, so exactly one field differs.
      if (diff) st.w16(CACHE + 2 * (diff - 1), 0x0777);
      for (u32 i = 0; i < 8; i++) st.w32(race::mainx::identity_matrix + 4 * i, 0x2000 + i);
      std::vector<u32> seen;
      RaceMocks mk = mocks_of({race::mainx::RotMatrix, race::mainx::PushMatrix, race::mainx::PopMatrix,
                               race::mlib::ApplyMatrixLV, race::mlib::ApplyMatrixSV});
      mk[0].action = [&](const RfCall &k) {
        for (u32 i = 0; i < 2; i++) seen.push_back(rf_rd32(k.a[0] + 4 * i));
      };
      RaceRun r = race_run<Sbc1Map>(lng ? race::eng_rotate_vector_l<Sbc1> : race::eng_rotate_vector<Sbc1>, st, mk,
                                    {SRC, DST});
      const bool rebuilt = diff >= 1 && diff <= 3;
      const u32 m = lng ? BACK : M;
      std::vector<Want> want;
      // The long routine must hand RotMatrix the cache address, since the negated angles exist
      // only there. For the short one the source address is left open.
      if (rebuilt) want.push_back({race::mainx::RotMatrix, {lng ? CACHE : ANY, m}});
      want.push_back({race::mainx::PushMatrix, {}});
      want.push_back({lng ? race::mlib::ApplyMatrixLV : race::mlib::ApplyMatrixSV, {m, SRC, DST}});
      want.push_back({race::mainx::PopMatrix, {}});
      expect_calls(r.calls, want);
      for (const RfCall &k : r.calls) EXPECT_EQ(k.sp, lng ? SP - 40 : SP);
      std::vector<RfIo> w;
      // The two routines store in a different order: the short one updates the cache before
      // resetting its matrix, the long one resets the matrix first and fills the cache twice,
      // negated and then current. With RotMatrix mocked, the matrix words stay as copied.
      if (rebuilt && !lng)
        for (RfIo x : {W(CACHE, cur0), W(CACHE + 4, cur1)}) w.push_back(x);
      if (rebuilt)
        for (u32 i = 0; i < 8; i++) w.push_back(W(m + 4 * i, 0x2000 + i));
      if (rebuilt && lng) {
        for (RfIo x : {W(CACHE, (u16)-100, 2), W(CACHE + 2, 200, 2), W(CACHE + 4, (u16)-300, 2), W(CACHE, cur0),
                       W(CACHE + 4, cur1)})
          w.push_back(x);
        // The opposite angles, the pad as it was.
        const std::vector<u32> opp = {(u32)200 << 16 | (u16)-100, (cur1 & 0xFFFF0000u) | (u16)-300};
        EXPECT_EQ(seen, opp);
      }
      EXPECT_EQ(writes_of(r), w);
    }
}

}  // namespace
