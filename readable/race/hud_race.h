// The race HUD that SBC2 wrote (BP and FREE copied its times panel and its
// direction arrow): the two HUD parts of the race frame, the times panel, the
// place gauge, the progress bar, the arrow and the start countdown. Keyed by
// SBC2's values.
#pragma once
#include "readable/race/hud_kit.h"

namespace race {

namespace hr {
// SBC2's routines.
constexpr u32 banner_sort = 0x8006CA80, drawPrimsE078 = 0x8006CB00, drawPrims1D14 = 0x8006CB50;
constexpr u32 drawPrims1E44 = 0x8006CABC, drawSeconds = 0x8006BCF8, progress_bar = 0x8006D2A4;
constexpr u32 hud_a_extra = 0x8006BD4C, marker_slide = 0x8006BDCC, animIcon = 0x8006D0C0, trail = 0x8006D150;
constexpr u32 drawArrow = 0x8006C0A4, drawRaceHud = 0x8006CDEC, player_rank = 0x8005F5C4;
constexpr u32 drawGaugeB = 0x8006CBC8, draw_gauge = 0x80077ED0, hud_draw_offset = 0x80076C70;
constexpr u32 draw_time = 0x800780EC, draw_two_times = 0x80078DF8;
constexpr u32 hud_draw_panel = 0x80076DB4, hud_draw_kind = 0x80076FC4;
constexpr u32 score_value = 0x800600C8, draw_score = 0x800789DC;
constexpr u32 font_color = 0x8008B354, rider_update = 0x8007439C;
constexpr u32 clut_restore2 = 0x800812EC;
constexpr u32 rider_nudge = 0x80064278;
// SBC2's globals.
constexpr u32 phase_word = 0x8009144C;
constexpr u32 reference_times = 0x8009B9A0, time_placeholder = 0x8009AA20;
constexpr u32 bar_colours = 0x8008DD88, bar_labels = 0x8008DDA8, gauge_quad = 0x8009ABEC;
// The main program's.
constexpr u32 grade = 0x800583E4;
// GsGetLw and grade are used below as plain addresses, while the constants above them go through
// O's fn<Sbc2Ref> or gl<Sbc2Ref>, so an overlay may place those elsewhere.
constexpr u32 GsGetLw = 0x8002FFA4;
}  // namespace hr

// HUD part A, at the end of the race frame.
// 0x8005F4D8 sbc2_draw_hud_a
template <class O>
static inline void eng_draw_hud_a(void) {
  const u32 h = gr(A0), r = gr(A1), pb = gr(A3);
  // All ones when A2 and A3 differ, else 0. Part B forms the same flag, and there it holds back
  // the countdown of CRASH_TIMER and the arrow's size counter.
  const u32 f = gr(A2) != pb ? 0xFFFFFFFFu : 0u;
  frame_down(48);
  gcall(O::template fn<Sbc2Ref>(hr::banner_sort), h, r + s2f<O, s2r::BANNER>, f);
  gcall_here(O::template fn<Sbc2Ref>(hr::drawPrimsE078), h, 1, r + s2f<O, s2r::GATE_ITEM>, f, 0);
  gcall(O::template fn<Sbc2Ref>(hr::drawPrims1D14), h, r + s2f<O, s2r::INTRO_ITEM>, f);
  if (pb != 3) {
    const s32 ms = rds32(r + s2f<O, s2r::SECONDS>);
    if (ms >= 0) gcall(O::template fn<Sbc2Ref>(hr::drawSeconds), h, ms, 0, 0);
    gcall(O::template fn<Sbc2Ref>(hr::progress_bar), h, O::template gl<Sbc2Ref>(g2::entrants));
  } else {
    const s32 w = rds32(O::template gl<Sbc2Ref>(hr::phase_word));
    if (w == 6 || w == 7) gcall(O::template fn<Sbc2Ref>(hr::hud_a_extra), h, f);
  }
  frame_up(48);
}

// HUD part B, from inside the player view.
// 0x8005F254 sbc2_draw_hud_b
template <class O>
static inline void eng_draw_hud_b(void) {
  const u32 h = gr(A0), r = gr(A1), pa = gr(A2), pb = gr(A3);
  const u32 f = pa != pb ? 0xFFFFFFFFu : 0u;
  frame_down(80);
  const s32 mode = rds16(rd32(r + s2f<O, s2r::VIEW>));
  const u32 st = rd32(O::template gl<Sbc2Ref>(g2::race_settings));
  if (mode == 1 || rds32(st + 24) == 6) {
    const u32 p = gcall_here(O::template fn<Sbc2Ref>(hr::marker_slide), h, rds16(r + s2f<O, s2r::SWITCH>),
                             rds16(r + s2f<O, s2r::SIDE_MARKER>), 0, 0);
    // The result is the input of the next frame's call, so the marker moves on from where it
    // stood. When the condition fails, the position returns to 200 and the next slide starts
    // there.
    wr16(r + s2f<O, s2r::SIDE_MARKER>, (u16)p);
  } else {
    wr16(r + s2f<O, s2r::SIDE_MARKER>, 200);
  }
  gcall_here(O::template fn<Sbc2Ref>(hr::drawPrimsE078), h, 2, r + s2f<O, s2r::SPLIT_ITEM>, f,
             rd32(r + s2f<O, s2r::SPLIT_TIME>));
  gcall_here(O::template fn<Sbc2Ref>(hr::drawPrims1E44), h, rd32(r + s2f<O, s2r::ANNOUNCE>),
             r + s2f<O, s2r::ANNOUNCE_TIMER>, f, rds16(r + s2f<O, s2r::PLACE>));
  gcall(O::template fn<Sbc2Ref>(hr::animIcon), h, r + s2f<O, s2r::ICON_ITEM>, f,
        rds16(r + s2f<O, s2r::RECORD_CRASHES>));
  if (pb == 3) {
    // This early exit must release the 80 bytes itself, or the caller would get back a lowered
    // stack pointer.
    frame_up(80);
    return;
  }
  const s32 g = rds32(r + s2f<O, s2r::JUMP_SPINS>);
  if (g != 0) {
    // Only the size of the angle is passed on: -3 spins give -540, handed over as 540.
    const s32 m = mulw(180, g);
    gcall_here(O::template fn<Sbc2Ref>(hr::trail), h, r + s2f<O, s2r::ANGLE_ITEM>, f, m < 0 ? negw(m) : m,
               rd32(r + s2f<O, s2r::AIR_FLAG>));
  }
  if (pb != 4) {
    const bool base = pa != 5 && mode != 3 && mode != 5 && rds16(r + s2f<O, s2r::SNAP_BUILD + cr::SEG>) >= 5;
    const u32 hold = r + s2f<O, s2r::CRASH_TIMER>;
    u32 show = 0;
    // Low speed shows the arrow without touching CRASH_TIMER. The timer is used up only in frames
    // at or above STATS_SLOW, and not while f is set, so a freeze doesn't shorten the display.
    if (base && rds32(r + s2f<O, s2r::SPEED>) < rds32(r + s2f<O, s2r::STATS_SLOW>)) {
      show = 0xFFFFFFFFu;
    } else if (base && rds32(hold) != 0) {
      show = 0xFFFFFFFFu;
      if (!f) wr32(hold, rd32(hold) - 1);
    }
    const u32 dir = r + s2f<O, s2r::ARROW_STATE>;
    // The returned direction is stored and handed back as prev in the next frame; eng_drawArrow
    // limits its turn from that value.
    wr32(dir, gcall_here(O::template fn<Sbc2Ref>(hr::drawArrow), h, r + s2f<O, s2r::ARROW_ITEM>, f, r,
                         rd32(r + s2f<O, s2r::ARROW_OBJECT>), rd32(dir), show, 3));
  }
  // The three zeros are x, y and kind. Kind 0 selects the split-time rows, a path on which the
  // jump slots, their count and the last argument are not read.
  gcall_here(O::template fn<Sbc2Ref>(hr::drawRaceHud), h, r + s2f<O, s2r::GATE_TIMES>,
             rds16(r + s2f<O, s2r::GATES>), rd32(r + s2f<O, s2r::JUMP_SLOTS>),
             rds16(r + s2f<O, s2r::SLOTS_USED>), 0, 0, 0, rd16(r + s2f<O, s2r::JUMPS_TOTAL>));
  const u32 place = gcall(O::template fn<Sbc2Ref>(hr::player_rank));
  gcall_here(O::template fn<Sbc2Ref>(hr::drawGaugeB), h, place, rd32(hr::grade) + 1, 0, 0);
  frame_up(80);
}

// The times panel: total, split rows, panel piece, reference times.
// 0x8006CDEC sbc2_drawRaceHud
template <class O>
static inline void eng_sbc2_drawRaceHud(void) {
  const u32 h = gr(A0), times = gr(A1), jumps = gr(A3);
  const s32 n = (s32)gr(A2);
  const s32 count = (s32)stack_arg(4), x = (s32)stack_arg(5), y = (s32)stack_arg(6), kind = (s32)stack_arg(7);
  const u32 value = stack_arg(8);
  // This return comes before frame_down, so there is no frame to release.
  if (kind == -1) return;
  const s32 k = n < 3 ? n : 3;
  // The times are running stamps, with the start in word 0. With n = 2 the total is word 2 minus
  // word 0, the rows below show word 1 - word 0 and word 2 - word 1, and the third row gets the
  // placeholder. The limit of 3 keeps the read within four words.
  const u32 total = rd32(times + 4 * (u32)k) - rd32(times);
  frame_down(80);
  if (kind == 2 || kind == 3 || kind == 4) {
    u32 v = value;
    // Kind 2 shows the passed value as it is. Kind 3 shows the sum of the words at +20 of the
    // 52-byte jump slots, and kind 4 hands that sum, the total time and the passed value to
    // score_value and shows its result.
    if (kind != 2) {
      u32 sum = 0;
      for (s32 i = 0; i < count; i++) sum += rd32(jumps + 52 * (u32)i + 20);
      v = sum;
      if (kind == 4)
        v = gcall(O::template fn<Sbc2Ref>(hr::score_value), rds16(rd32(O::template gl<Sbc2Ref>(g2::race_settings)) + 20),
                  sum, total, value);
    }
    gcall_here(O::template fn<Sbc2Ref>(hr::draw_score), h, x - 160, y - 47, v, 0xFFFFFFFFu);
    gcall(O::template fn<Sbc2Ref>(hr::hud_draw_panel), h, x - 152, y - 60, kind);
  } else if (kind != 1 && kind != 5) {
    gcall(O::template fn<Sbc2Ref>(hr::draw_time), h, x - 118, y - 100, total);
    for (s32 i = 0; i < 3; i++) {
      const s32 yi = -87 + 9 * i;
      if (i < n)
        gcall(O::template fn<Sbc2Ref>(fn2::draw_time_text), h, (u32)-124, yi,
              rd32(times + 4 * (u32)(i + 1)) - rd32(times + 4 * (u32)i));
      else
        gcall_here(O::template fn<Sbc2Ref>(fn2::print), hk_tag(h), rd32(O::template gl<Sbc2Ref>(hk::hud_font)),
                   O::template gl<Sbc2Ref>(hr::time_placeholder), (u32)-124, yi, 0);
    }
    gcall(O::template fn<Sbc2Ref>(hr::hud_draw_panel), h, (u32)-152, (u32)-60, kind);
  }
  // Picks the reference time of the current split: n = 0 and n = 1 both take word 0, n = 2 takes
  // word 1, and 3 or more takes word 2. Word 3 is shown beside it in each case.
  const s32 j = k > 1 ? k : 1;
  const u32 ref = rd32(O::template gl<Sbc2Ref>(hr::reference_times));
  gcall_here(O::template fn<Sbc2Ref>(hr::draw_two_times), h, 84, (u32)-99, rd32(ref + 12), rd32(ref + 4 * (u32)(j - 1)));
  gcall(O::template fn<Sbc2Ref>(hr::hud_draw_kind), h, n);
  frame_up(80);
}

// 0x8006CBC8 sbc2_drawGaugeB
template <class O>
static inline void eng_drawGaugeB(void) {
  const u32 h = gr(A0), level = gr(A1), q = gr(A2), x = gr(A3), y = stack_arg(4);
  frame_down(40);
  gcall_here(O::template fn<Sbc2Ref>(hr::draw_gauge), hk_tag(h), level, q, x - 124, y + 96);
  gcall(O::template fn<Sbc2Ref>(hr::hud_draw_offset), h, x, y);
  frame_up(40);
}

// The place gauge: frame A - 1 of the gauge strip, lit while the place is
// worse than the qualifying one.
// 0x80077ED0 sbc2_draw_gauge
template <class O>
static inline void eng_draw_gauge(void) {
  // One colour per corner, in the order top left, top right, bottom left, bottom right, so each
  // table gives a gradient from top to bottom.
  static constexpr u8 lit[4][3] = {{128, 128, 0}, {128, 128, 0}, {128, 0, 0}, {128, 0, 0}};
  static constexpr u8 off[4][3] = {{0, 48, 128}, {0, 48, 128}, {0, 128, 32}, {0, 128, 32}};
  const u32 e = gr(A0);
  const s32 level = (s32)gr(A1), q = (s32)gr(A2), x = (s32)gr(A3), by = (s32)stack_arg(4);
  const u32 tpl = O::template gl<Sbc2Ref>(hr::gauge_quad), pk = rd32(mainx::packet_ptr);
  // The 13 words are a whole gouraud-textured quad with its tag. Copying the template first
  // supplies the fields that the loop leaves alone, such as the CLUT and texture page; the packet
  // pointer moves on by the same 52 bytes at the end.
  copy_words(pk, tpl, 13);
  const s32 a = level < 2 ? 1 : level > 8 ? 8 : level;
  // The test uses the clamped place. With q = 3, place 3 takes the off colours and place 4 the lit
  // ones; a q of 0 or less, or of 8 or more, is never lit.
  const u8(*c)[3] = q > 0 && q < a ? lit : off;
  const s32 w = hk_size<O>(3, false), ht = hk_size<O>(3, true);
  // x is the centre and by the bottom edge. Taking x1 from x0 keeps the full width when w is odd.
  const s32 x0 = x - w / 2, x1 = x0 + w, y0 = by - ht, y1 = by;
  const u8 u0 = rd8(tpl + 12), u1 = rd8(tpl + 24), tv = rd8(tpl + 13), bv = rd8(tpl + 37);
  // The frames lie side by side, one template width apart: if u runs from 0 to 24, place 3 adds 48
  // and shows 48 to 72. The sums are cut to a byte, so the strip has to fit in one 256-texel page.
  const u8 d = (u8)((u1 - u0) * (a - 1));
  const s32 vx[4] = {x0, x1, x0, x1}, vy[4] = {y0, y0, y1, y1};
  const u8 vu[4] = {(u8)(u0 + d), (u8)(u1 + d), (u8)(u0 + d), (u8)(u1 + d)}, vv[4] = {tv, tv, bv, bv};
  for (u32 i = 0; i < 4; i++) {
    const u32 p = pk + 4 + 12 * i;
    hk_colour(pk + 12 * i, c[i][0], c[i][1], c[i][2]);
    wr16(p + 4, (u16)vx[i]);
    wr16(p + 6, (u16)vy[i]);
    wr8(p + 8, vu[i]);
    wr8(p + 9, vv[i]);
  }
  ot_link_plain(e, pk);
  wr32(mainx::packet_ptr, pk + 52);
}

// One marker per entrant along the course, the player's blinking, over a
// half-transparent bar with its two labels.
// 0x8006D2A4 sbc2_draw_progress_bar
template <class O>
static inline void eng_draw_progress_bar(void) {
  const u32 h = gr(A0), ents = gr(A1);
  frame_down(168);
  const s32 kind = rds16(rd32(O::template gl<Sbc2Ref>(g2::race_settings)) + 20);
  const s32 vb = (s32)gcall(mainx::vsync_wait, 0xFFFFFFFFu);
  const u32 pk = rd32(mainx::packet_ptr);
  u32 e = 3, at = pk;
  for (u32 i = 0; i < 8; i++) {
    const u32 en = ents + 4744 * i;
    // Entrant 0 is drawn only at remainders 13 to 24, which makes it blink over 25 counts. When it
    // is skipped, neither e nor at moves, so no gap is left in the packets.
    if (i == 0 && !(grem(vb, 25) > 12)) continue;
    const s32 lv = (s32)gcall(O::template fn<Sbc2Ref>(fn2::gauge_level), kind, rds16(en));
    const u32 ch = rd8(en + 3), col = O::template gl<Sbc2Ref>(hr::bar_colours) + 4 * ch;
    // Level 0 puts the marker at x = -144 and level 255 at -36. With its width of 4 it then ends
    // at -32, which is the bar's right edge. The character number moves it down a line each, so
    // level entrants don't fully cover each other.
    tile_set(at, mulw(lv, 108) / 255 - 144, (s32)ch - 119, 4, 4, rd8(col), rd8(col + 1), rd8(col + 2));
    ot_link_plain(rd32(h + 4) + 4 * e, at);
    // Each marker gets its own ordering-table entry and the bar takes the one after the last
    // marker: entry 11 with eight markers, 10 while the player's is blanked.
    e++;
    at += 16;
  }
  tile_set(at, -144, -120, 112, 13, 255, 255, 255);
  // The code byte 0x62 is the variable-size flat rectangle, 0x60, with the semi-transparency bit
  // 0x02 set.
  wr8(at + 7, 0x62);
  ot_link_plain(rd32(h + 4) + 4 * e, at);
  wr32(mainx::packet_ptr, at + 16);
  const u32 dm = gr(SP) + 80;
  // The second argument 0 selects the blend mode that averages background and foreground. The draw
  // mode carrying it goes into the same entry as the bar, since the tile itself has no
  // texture-page field.
  const u32 tp = gcall(mainx::GetTPage, 0, 0, 0, 0);
  gcall_here(mainx::SetDrawMode, dm, 0, 0, tp, 0);
  gcall(O::template fn<Sbc2Ref>(fn2::add_mode), rd32(h + 4) + 4 * e, dm);
  const u32 slot = rd32(O::template gl<Sbc2Ref>(hk::hud_font)), e3 = hk_tag(h);
  const u32 labels = O::template gl<Sbc2Ref>(hr::bar_labels);
  gcall(O::template fn<Sbc2Ref>(hr::font_color), slot, 32, 255, 32);
  gcall_here(O::template fn<Sbc2Ref>(fn2::print), e3, slot, rd32(labels), (u32)-152, (u32)-118, 0);
  gcall(O::template fn<Sbc2Ref>(hr::font_color), slot, 32, 32, 255);
  gcall_here(O::template fn<Sbc2Ref>(fn2::print), e3, slot, rd32(labels + 4), (u32)-32, (u32)-118, 0);
  // The colour stays with the font slot, so it is set back to an even grey; otherwise later text
  // in this slot would stay blue.
  gcall(O::template fn<Sbc2Ref>(hr::font_color), slot, 128, 128, 128);
  frame_up(168);
}

// The 3-D arrow toward the segment two steps ahead; it turns at most 91 a
// frame, grows while shown and shrinks once hidden. Returns its direction.
// 0x8006C0A4 sbc2_drawArrow
template <class O>
static inline void eng_drawArrow(void) {
  const u32 h = gr(A0), ctr = gr(A1), frozen = gr(A2), r = gr(A3);
  const u32 obj = stack_arg(4), prev = stack_arg(5), show = stack_arg(6), depth = stack_arg(7);
  frame_down(144);
  const u32 sp = gr(SP), rv = sp + 16, m = sp + 48, sc = sp + 80;
  const s32 rv_words[8] = {0, 0, 512, 0, 0, 0, 0, 0};
  // As a GsRVIEW2 this puts the eye at z = 512, looking at the origin. The arrow thus has a fixed
  // camera of its own, apart from the race view.
  for (u32 i = 0; i < 8; i++) wr32(rv + 4 * i, (u32)rv_words[i]);
  wr32(0, 0);
  gcall(mainx::GsSetProjection, 400);
  gcall(mainx::GsSetRefView2, rv);
  const u32 segs = rd32(O::template gl<Sbc2Ref>(g2::segment_table));
  auto mx = [](s32 a, s32 b) { return a > b ? a : b; };
  s32 s = mx(mx(rds16(r + s2f<O, s2r::SNAP_CUR + cr::SEG>), rds16(r + s2f<O, s2r::SEG_NEIGHBOURS>)),
             mx(rds16(r + s2f<O, s2r::SEG_NEIGHBOURS + 2>), rds16(r + s2f<O, s2r::SEG_NEIGHBOURS + 4>)));
  // Each step moves to the highest segment number among s and its three links, so it never goes
  // back: from 10 with links 11, 9 and -1 it goes to 11. Where no link is higher, s stays.
  for (int t = 0; t < 2; t++) {
    const u32 sg = segs + 56 * (u32)s;
    s = mx(mx(s, rds16(sg + 12)), mx(rds16(sg + 14), rds16(sg + 16)));
  }
  const u32 tg = segs + 56 * (u32)s;
  const u32 view = rd32(r + s2f<O, s2r::VIEW>);
  s32 dir = (s32)gcall(mainx::ratan2, subw(rds32(r + s2f<O, s2r::SNAP_CUR + cr::X>), rds32(tg)),
                       subw(rds32(r + s2f<O, s2r::SNAP_CUR + cr::Z>), rds32(tg + 8)));
  dir = subw(dir, rds16(view + 46));
  const s32 mode = rds16(view);
  if (mode == 1 || mode == 5) {
    if (rds16(r + s2f<O, s2r::REVERSE>) != 0) dir = addw(dir, 2048);
    dir = subw(dir, rds16(r + s2f<O, s2r::HEADING>));
  }
  const s32 want = ang12(negw(dir));
  // If the view's first two halfwords differ, the arrow starts from the wanted direction itself,
  // so the difference is 0 and it jumps there without the turn limit.
  const s32 from = rds16(view) == rds16(view + 2) ? (s32)prev : want;
  const s32 diff = ang12(subw(want, from));
  // From 0 toward 300 the arrow passes 91, 182 and 273 and then lands on 300 exactly. This goes on
  // while frozen is set, because only the size counter is held.
  const s32 nd = ang12(diff >= 92 ? addw(from, 91) : diff < -91 ? subw(from, 91) : want);
  const u32 co = rd32(obj + 4);
  copy_words(co + 4, mainx::identity_matrix, 8);
  gcall(mainx::RotMatrixZ, nd, co + 4);
  gcall(mainx::RotMatrixX, 648, co + 4);
  // A zero flag makes libgs work out the matrix anew. The light matrix is taken here, before
  // scaling, so the arrow's size does not change its shading.
  wr32(co, 0);
  gcall(hr::GsGetLw, co, m);
  gcall(mainx::GsSetLightMatrix, m);
  const s32 c = rds32(ctr);
  bool full = false;
  s32 s12 = 0;
  if (c > 0) {
    // 4096 is full size. A count of 11 gives 3872, and 12 gives 4224, which is cut to 4096 and
    // sets full.
    const s32 u = mulw(352, c);
    full = u > 4096;
    s12 = u < 4096 ? u : 4096;
  } else {
    wr32(ctr, 0);
  }
  for (u32 i = 0; i < 3; i++) wr32(sc + 4 * i, (u32)s12);
  gcall(mainx::ScaleMatrix, co + 4, sc);
  wr32(co + 24, 3);
  wr32(co + 28, (u32)-80);
  // The flag must be cleared again, since the scale and translation were changed after GsGetLw;
  // otherwise GsGetLs could use the cached matrix.
  wr32(co, 0);
  gcall(mainx::GsGetLs, co, m);
  gcall(mainx::GsSetLsMatrix, m);
  gcall(mainx::GsSortObject4J, obj, h, depth, 0x1F800000u + 4 * rd32(O::template gl<Sbc2Ref>(g2::scratch_index)));
  if (!frozen) {
    const s32 n = rds32(ctr);
    // While shown, the count climbs to 12 and then jumps to 25. After hiding, 25 down to 12 still
    // draw at full size for 14 frames, and only 11 down to 1 shrink. The reset above keeps the
    // count from sinking below -1.
    if (show != 0xFFFFFFFFu) wr32(ctr, (u32)(n - 1));
    else if (full) wr32(ctr, 25);
    else if (n <= 24) wr32(ctr, (u32)(n + 1));
  }
  // The projection distance of 400 was for the arrow alone, so the view's own distance is put back
  // for whatever is drawn next.
  gcall(mainx::GsSetProjection, rd16(view + 10));
  gr(V0) = (u32)nd;
  frame_up(144);
}

// The start sequence's step: hold the riders, fire the two cues for the
// player, release them. Returns the next count.
// 0x800741E8 sbc2_start_countdown
template <class O>
static inline void eng_start_countdown(void) {
  const u32 r = gr(A0), hold = gr(A2);
  s32 c = (s32)gr(A1);
  // -1 and -2 are start requests, for the full sequence and for one that skips the wait. Since the
  // step at 0 returns -1, a caller feeding the result back must leave the sequence there or it
  // begins again at 130.
  if (c == -1) c = 130;
  if (c == -2) c = 70;
  frame_down(40);
  const bool player = (s8)rd8(r + s2f<O, s2r::CONTROL>) <= 0;
  const u32 upd = O::template fn<Sbc2Ref>(hr::rider_update);
  s32 next = c - 1;
  if (c >= 71) {
    gcall(upd, r, 96, 1, 0);
    // 71 is the waiting step: it repeats as long as hold is nonzero, then passes to 70, whose
    // actions must run just once.
    if (c == 71) next = hold ? 71 : 70;
  } else if (c == 70) {
    wr32(r + s2f<O, s2r::BANNER>, 0);
    if (player) {
      gcall(mainx::cmdq_add, 16, 128);
      gcall(O::template fn<Sbc2Ref>(fn2::play_voice), 0);
      const u32 en = rd32(r + s2f<O, s2r::ENTRANT>);
      // An odd halfword at +88 gives 1, an even one 2. The choice is stored because step 30 reads
      // it back, 40 steps later.
      const u32 choice = 2 - ((u32)rds16(en + 88) & 1);
      wr16(O::template gl<Sbc2Ref>(g2::clut_choice), (u16)choice);
      gcall(O::template fn<Sbc2Ref>(fn2::clut_restore), choice);
    }
    gcall(upd, r, 97, 1, 0);
  } else if (c >= 41) {
    gcall(upd, r, 97, 1, 0);
  } else if (c >= 31) {
  } else if (c == 30) {
    gcall(O::template fn<Sbc2Ref>(hr::clut_restore2), rds16(O::template gl<Sbc2Ref>(g2::clut_choice)));
    gcall(O::template fn<Sbc2Ref>(fn2::set_rotation), r + s2f<O, s2r::ANGLE_X>);
    gcall(O::template fn<Sbc2Ref>(hr::rider_nudge), r, 0);
    if (player) {
      gcall(mainx::cmdq_add, 25, 128);
      gcall(O::template fn<Sbc2Ref>(fn2::play_voice), 1);
    }
    gcall(upd, r, 98, 1, 0xFFFFFFFFu);
  } else if (c >= 11) {
    gcall(upd, r, 98, 1, 0xFFFFFFFFu);
  } else {
    // From 10 down the riders are released: the number passed is 36 plus REVERSE instead of the
    // fixed 96 to 98 of the earlier steps.
    gcall(upd, r, 36 + rds16(r + s2f<O, s2r::REVERSE>), 1, 0xFFFFFFFFu);
  }
  gr(V0) = (u32)next;
  frame_up(40);
}

}  // namespace race
