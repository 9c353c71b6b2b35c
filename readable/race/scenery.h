// Scenery, track sprites and shadows of the race engine, with the plane and
// screen-size tests the course walk and the mesh sorters share.
#pragma once
#include "readable/race/frame.h"

namespace race {

// ---- Traits: the scenery and the shadows --------------------------------------------
RACE_TRAIT(u32, speed_riders, 1)  // riders whose speeds the shadow step refreshes (the first one's shown)
RACE_TRAIT(bool, walk_view_depths, false)  // the course walk records at which depth it came to each competitor (SBC2)

namespace mlib {
constexpr u32 RotTransPers4 = 0x8002053C, SetPolyFT4 = 0x80028EA4, GetClut = 0x80028BDC;
}  // namespace mlib

// 0x8005DC2C sbc1_draw_scenery
template <class O>
static inline void eng_draw_scenery(void) {
  const u32 ot = gr(A0), view = gr(A1), origin = gr(A2), near = gr(A3);
  const u32 cur = stack_arg(4);
  frame_down(72);
  wr32(O::gl(g::listed_count), 0);
  const u32 list = rd32(O::gl(g::race_block_b));
  // The count and the twenty list slots are cleared before any object is drawn, so nothing listed
  // by an earlier call remains.
  for (u32 i = 0; i < 20; i++) wr32(list + 4 * i, 0xFFFFFFFFu);
  if constexpr (walk_view_depths<O>())
    for (u32 i = 0; i < 8; i++) wr8(O::template gl<Sbc2Ref>(en::view_depth) + i, 128);
  gcall(mainx::GsSetLightMatrix, mainx::identity_matrix);
  // While the neighbours are drawn no segment counts as current; the real index is stored only
  // just before the segment itself is drawn, last.
  wr32(O::gl(g::current_segment), 0xFFFFFFFFu);
  const u32 seg = rd32(O::gl(g::segment_table)) + 56u * cur;
  for (u32 k = 0; k < 3; k++) {
    // Three halfwords from offset 12 of the 56-byte segment record name the neighbours, and a
    // negative one marks an empty slot.
    const s32 nb = rds16(seg + 12 + 2 * k);
    if (nb < 0) continue;
    gcall_here(O::fn(fn::draw_scene_obj), ot, view, origin, nb, 0xFFFFFFFFu, 0, 1, 0, 0);
  }
  wr32(O::gl(g::current_segment), cur);
  gcall_here(O::fn(fn::draw_scene_obj), ot, view, origin, cur, 0xFFFFFFFFu, 0, rd32(O::gl(g::kind_count)), near, 2);
  frame_up(72);
}

// 0x8005E810 sbc1_same_side
template <class O>
static inline void eng_same_side(void) {
  // A zero pa stands for the origin, while m and pb are read without a test. The three words at m
  // + 20 are the matrix's translation.
  const u32 pa = gr(A0), m = gr(A1), pb = gr(A2);
  s32 a[3] = {0, 0, 0}, t[3], b[3];
  for (u32 i = 0; i < 3; i++) {
    if (pa) a[i] = rds32(pa + 4 * i);
    t[i] = rds32(m + 20 + 4 * i);
    b[i] = rds32(pb + 4 * i);
  }
  s32 ba = 0, bba = 0, bt = 0;
  for (int i = 0; i < 3; i++) {
    ba = addw(ba, mulw(b[i], a[i]));
    bba = addw(bba, mulw(b[i], subw(b[i], a[i])));
    bt = addw(bt, mulw(b[i], t[i]));
  }
  // Here w is b · (b - a + t) and n works out as b · b. With a = 0, b = (0, 0, 10) and t = (0, 0,
  // -5), w is 50 and n is 100, so the answer is all ones; t = (0, 0, -20) makes w -100 and the
  // answer 0. The sums wrap at 32 bits, so n may turn negative, and the second test handles that
  // sign.
  const s32 w = addw(bba, bt), n = addw(ba, bba);
  gr(V0) = ((n > 0 && w >= 0) || (n < 0 && w <= 0)) ? 0xFFFFFFFFu : 0u;
}

// The largest of the three pairwise distances along one axis, in 16 bits.
static inline s16 spread16(s16 p0, s16 p1, s16 p2) {
  // Differences wrap to 16 bits before the sign is dropped, so the result is a true distance only
  // up to 32767. For 10, -5 and 30 the three distances are 15, 35 and 20, and 35 is returned.
  auto abs16 = [](s16 v) { return (s16)(v < 0 ? (s16)(0 - (u16)v) : v); };
  s16 d = abs16((s16)(p1 - p0));
  s16 e = abs16((s16)(p2 - p1));
  s16 f = abs16((s16)(p0 - p2));
  if (e > d) d = e;
  if (f > d) d = f;
  return d;
}

// 0x80084A98 sbc1_points_close
template <class O>
static inline void eng_points_close(void) {
  const u32 p0 = gr(A0), p1 = gr(A1), p2 = gr(A2);
  // The limits, 511 down and 1023 across, are the largest polygon the PlayStation's GPU will draw.
  if (spread16(rds16(p0 + 2), rds16(p1 + 2), rds16(p2 + 2)) > 511) {
    gr(V0) = 0;
    return;
  }
  gr(V0) = spread16(rds16(p0), rds16(p1), rds16(p2)) < 1024 ? 0xFFFFFFFFu : 0u;
}

// 0x8005E6D0 sbc1_draw_track_sprites
template <class O>
static inline void eng_draw_track_sprites(void) {
  const u32 ot = gr(A0), r = gr(A1);
  const u32 st = rd32(O::gl(g::race_settings));
  // Only a few segment ranges of courses 3 and 4 have a sprite. The returns come before
  // frame_down, so they leave the guest stack balanced.
  const s32 k = rds16(st + 20), s = rds16(r + O::rf(rr::SNAP_BUILD + cr::SEG));
  u32 m, bias;
  if (k == 3 && s >= 99 && s <= 110)
    m = 0, bias = 32;
  else if (k == 3 && s >= 148)
    m = 1, bias = 32;
  else if (k == 4 && s == 83)
    m = 0, bias = 192;
  else
    return;
  const s32 on = rds32(st + 24);
  if (on != 1 && on != 2) return;
  frame_down(48);
  // The table address is moved on for this one call, by 8 four-byte entries for a bias of 32 or 48
  // for 192, and has to be moved back afterwards because other drawing uses the same ot.
  wr32(ot + 4, rd32(ot + 4) + bias);
  gcall_here(O::fn(fn::track_sprite), ot, m, 0xFFFFFFFFu, (s32)rds16(O::gl(g::course_mirror)), r + O::rf(rr::SNAP_BUILD + cr::X),
             rd32(O::gl(g::sort_shift)) + 3, mlib::scratch + 4 * rd32(O::gl(g::sky_slot)));
  wr32(ot + 4, rd32(ot + 4) - bias);
  frame_up(48);
}

// 0x8006A8F4 sbc1_initShadowPrim
template <class O>
static inline void eng_initShadowPrim(void) {
  const u32 flag = gr(A0);
  frame_down(24);
  wr32(O::gl(g::shadows_on), flag ? 0xFFFFFFFFu : 0u);
  for (u32 i = 0; i < 9; i++) wr8(O::gl(g::blank_text) + i, rd8(O::gl(g::blank_text_init) + i));
  wr8(O::gl(g::blank_text + 4), 34);
  wr32(O::gl(g::shadow_word), 0);
  const u32 t = O::gl(g::shadow_prim);
  // This builds a template packet that eng_drawShadow copies for each shadow, so it has to run
  // first. SetPolyFT4 fills in the header, and the colour, palette, page and coordinates follow.
  gcall(mlib::SetPolyFT4, t);
  wr8(t + 4, 128);
  wr8(t + 5, 128);
  wr8(t + 6, 128);
  wr16(t + 14, (u16)gcall(mlib::GetClut, 816, 464));
  // Blend mode 2 subtracts the texture from the picture, which darkens the ground. It takes effect
  // through the semi-transparency bit eng_drawShadow sets in its copy.
  wr16(t + 22, (u16)gcall(mainx::GetTPage, 0, 2, 384, 256));
  const u8 uv[4][2] = {{96, 0}, {143, 0}, {96, 47}, {143, 47}};
  for (u32 i = 0; i < 4; i++) {
    wr8(t + 12 + 8 * i, uv[i][0]);
    wr8(t + 13 + 8 * i, uv[i][1]);
  }
  frame_up(24);
}

// 0x8006ACA0 sbc1_drawShadow
template <class O>
static inline void eng_drawShadow(void) {
  const u32 ot = gr(A0), r = gr(A1), shift = gr(A2);
  frame_down(120);
  const u32 sp = gr(SP);
  s16 dy = 0;
  if (rds16(r + O::rf(rr::SNAP_CUR + cr::STAGE)) != 0) {
    // The shadow is lowered or raised from the rider to the ground, whose height comes from the
    // rail snapshot when that is marked -1 and from the current one otherwise. At stage 0 the
    // offset stays 0.
    const s32 ground = rds32(r + O::rf(rr::SNAP_RAIL + cr::VALID)) == -1 ? rds32(r + O::rf(rr::SNAP_RAIL + cr::GROUND)) : rds32(r + O::rf(rr::SNAP_CUR + cr::GROUND));
    dy = (s16)subw(ground, rds32(r + O::rf(rr::SNAP_CUR + cr::Y)));
  }
  const s16 corners[3][2] = {{96, 96}, {96, -96}, {-96, 96}};
  for (u32 i = 0; i < 3; i++) {
    const u32 v = sp + 40 + 8 * i;
    wr16(v + 0, (u16)corners[i][0]);
    wr16(v + 2, (u16)dy);
    wr16(v + 4, (u16)corners[i][1]);
    wr16(v + 6, 0);
  }
  const u32 v3 = sp + 64;
  wr32(v3, rd32(O::gl(g::shadow_vertex)));
  wr32(v3 + 4, rd32(O::gl(g::shadow_vertex) + 4));
  // The fourth corner is copied from guest data, so its height has to be replaced after the copy
  // to lie level with the other three.
  wr16(v3 + 2, (u16)dy);
  gcall(mainx::PushMatrix);
  gcall(mainx::SetRotMatrix, mainx::world_screen);
  u32 t = rd32(mainx::packet_ptr);
  copy_words(t, O::gl(g::shadow_prim), 10);
  // The projected corners are written straight into the packet at 8, 16, 24 and 32, so the
  // template has to be copied before this call.
  const s32 z = (s32)gcall_here(mlib::RotTransPers4, sp + 40, sp + 48, sp + 56, sp + 64, t + 8, t + 16, t + 24,
                                t + 32, sp + 72, sp + 76);
  // The top bit of the flag word reports a failed projection. The packet is then neither linked
  // nor counted, and its space is free for the next one.
  if (!(rd32(sp + 76) & 0x80000000u)) {
    wr8(t + 7, rd8(t + 7) | 2);
    // The depth shifted right selects a four-byte table entry: a z of 800 with a shift of 2 gives
    // entry 200.
    ot_link_plain(rd32(ot + 4) + 4u * (u32)(z >> (shift & 31)), t);
    t += 40;
  }
  wr32(mainx::packet_ptr, t);
  gcall(mainx::PopMatrix);
  frame_up(120);
}

// 0x8005F270 sbc1_draw_shadows
template <class O>
static inline void eng_draw_shadows(void) {
  const s32 mode = (s32)gr(A0);
  const u32 flag = gr(A1);
  frame_down(56);
  // Only the first rider's speed is ever shown; the others' are kept.
  for (u32 i = 0; i < speed_riders<O>(); i++) {
    const u32 at = O::gl(g::rider_ptrs) + 4 * i;
    const u32 r = rd32(at);
    u32 show = 0;
    // The flag is passed on only for the first rider, in mode 2, and when the first halfword of
    // its view is not 3; otherwise the speed is worked out with 0.
    if (i == 0 && mode == 2 && rds16(rd32(r + O::rf(rr::VIEW)) + 0) != 3) show = flag;
    const u32 v = gcall_here(O::fn(fn::riderSpeed), rd32(O::gl(g::current_ot)), r, show, 0, 0);
    // The rider's address is read from the list again after the call, so the result goes to
    // whichever rider the slot holds by then.
    wr32(rd32(at) + O::rf(rr::SHADOW_SPEED), v);
  }
  frame_up(56);
}

}  // namespace race
