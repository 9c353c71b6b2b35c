// The race frame of the race engine: opening and closing a frame, the
// player's view (camera choice, scenery, sky, effects, the rider's objects),
// the view layout, the fade and the pads.
#pragma once
#include "readable/race/start.h"

#include "readable/race/traits_sbc2.h"
#include "readable/race/entrants.h"

namespace race {

// ---- Traits: the player view and the end of the frame -------------------------------
// The end of the frame keeps the player view's result in its own frame
// (SBC2).
RACE_TRAIT(bool, end_frame_stores_view_result, false)
RACE_TRAIT(bool, frame_interval_reset, false)  // the end of the frame sets interval 2 in state 3 while the player waits
RACE_TRAIT(u32, scenery_near, 1)  // segments of the player view drawn without the same-side test
RACE_TRAIT(bool, three_full_riders, false)  // the player view serves SBC2's three full riders
// The player view draws FREE's two riders (the first one's particles only, no
// markers).
RACE_TRAIT(bool, two_full_riders, false)
RACE_TRAIT(bool, view_particles, true)  // the player view draws the player's particles (HP draws none)
RACE_TRAIT(bool, view_slot_zero, false)  // the player view draws the rider's objects with slot 0 in a2 (BP, HP)

namespace pview {
// SBC2's HUD routines the player view calls for the riders' markers.
constexpr u32 point_on_screen = 0x8006CC2C, blink_item = 0x8006CD30;
}  // namespace pview

namespace mlib {
constexpr u32 GsGetActiveBuff = 0x8002E228, GsSetWorkBase = 0x8002F820, ClearOTagR = 0x80029DC0;
constexpr u32 ResetGraph = 0x800293F8, GsSwapDispBuff = 0x8002E574, GsSetOffset = 0x8002E3FC;
constexpr u32 GsSetClip = 0x8002E4F4, GsSortClear = 0x8002E0EC, DrawOTag = 0x80029EB8;
constexpr u32 sndq_update = 0x800167D4, cmdq_process = 0x80016B78;
constexpr u32 GsScaleScreen = 0x8003085C, ReadGeomScreen = 0x8002021C;
constexpr u32 clip_setup = 0x80020EEC, ReadPads = 0x8001B51C;
constexpr u32 scratch = 0x1F800000;
}  // namespace mlib

// 0x8005BABC sbc1_begin_frame
template <class O>
static inline void eng_begin_frame(void) {
  frame_down(40);
  const s32 i = (s16)gcall(mlib::GsGetActiveBuff);
  gcall(mlib::GsSetWorkBase, rd32(O::gl(g::work_bases) + 4u * (u32)i));
  const u32 h = O::gl(g::ot_headers[0]) + 20u * (u32)i;
  wr32(O::gl(g::current_ot), h);
  gcall(mlib::ClearOTagR, rd32(h + 4), 2048);
  frame_up(40);
}

// 0x8005D508 sbc1_end_frame
template <class O>
static inline void eng_end_frame(void) {
  const u32 p = gr(A0), q = gr(A1), c = gr(A2);
  frame_down(56);
  gcall(O::fn(fn::rider_fx), rd32(O::gl(g::current_ot)), rd32(O::gl(g::rider_ptrs)), p, q);
  const u32 e = gcall_here(O::fn(fn::draw_player_view), rd32(O::gl(g::current_ot)), 0, p, q, c);
  if constexpr (end_frame_stores_view_result<O>()) wr32(gr(SP) + 24, e);
  if (p == q) gcall(O::fn(fn::texture_scroll));
  if constexpr (frame_interval_reset<O>()) {
    // Back to two blanks a frame while the player waits in state 3.
    if (q == 3 && rds16(rd32(O::gl(g::rider_ptrs)) + O::rf(rr::SNAP_CUR + cr::STAGE)) == 0) wr32(O::gl(g::frame_interval), 2);
  }
  gcall(mainx::vsync_wait, rd32(O::gl(g::frame_interval)));
  gcall(mlib::ResetGraph, 1);
  gcall(mlib::GsSwapDispBuff);
  const u32 views = O::gl(g::views);
  gcall(mlib::GsSetOffset, (s32)rds16(views + 0), (s32)rds16(views + 2));
  gcall(mlib::GsSetClip, views + 4);
  const u32 ot = rd32(O::gl(g::current_ot));
  if (e == 0xFFFFFFFFu) {
    const u32 row = O::gl(g::course_colours) + 8u * (u32)(s32)rds16(O::gl(g::course_number));
    gcall(mlib::GsSortClear, rd8(row + 0), rd8(row + 1), rd8(row + 2), ot);
  } else {
    gcall_here(O::fn(fn::end_frame_alt), ot, 0, views + 4, 0, 0, 0);
  }
  gcall(mlib::DrawOTag, rd32(rd32(O::gl(g::current_ot)) + 4) + 8188);
  gcall(mlib::sndq_update);
  gcall(mlib::cmdq_process);
  frame_up(56);
}

// Draws full rider i (F) of the riders for the viewer R: its particles and
// objects, and, for another of SBC2's riders off screen, its marker on the
// HUD.
template <class O>
static inline void draw_full_rider(u32 ot, u32 R, u32 V, u32 n, u32 i, u32 F, u32 p, u32 q) {
  // FREE's second rider leaves no particles.
  if (!two_full_riders<O>() || i == 0) gcall(O::fn(fn::particles_draw), ot, rd32(F + O::rf(rr::EMITTER)), F + O::rf(rr::BODY_COORD));
  gcall(O::fn(fn::draw_objects), ot, F, i);
  if constexpr (three_full_riders<O>()) {
    if (F != R && q == 0) {
      const u32 sp = gr(SP);
      wr32(sp + 16, rd32(O::gl(g::sort_shift)) + 3);
      wr32(sp + 20, (u32)-32);
      if (gcall(O::template fn<Sbc2Ref>(pview::point_on_screen), ot, F) == 0) {
        const s32 b = (s32)gcall(mainx::ratan2, subw(rds32(F + O::rf(rr::SNAP_CUR + cr::X)), rds32(R + O::rf(rr::SNAP_CUR + cr::X))),
                                 subw(rds32(F + O::rf(rr::SNAP_CUR + cr::Z)), rds32(R + O::rf(rr::SNAP_CUR + cr::Z))));
        const u32 slot = R + s2f<O, s2r::MARKERS> + 8 * (i > n ? i - 1 : i);
        gcall_here(O::template fn<Sbc2Ref>(pview::blink_item), ot, slot, p != q ? 0xFFFFFFFFu : 0u,
                   (s32)rds16(slot + 4), ang12(subw(rds32(V + 280), b)), (s32)rds16(F + O::rf(rr::START_PLACE)));
      }
    }
  }
  for (u32 j = 0; j < 12; j += 4) wr32(F + O::rf(rr::BODY_OFFSET) + j, 0);
}

// 0x8005D6A4 sbc1_draw_player_view
template <class O>
static inline void eng_draw_player_view(void) {
  const u32 ot = gr(A0), n = gr(A1), p = gr(A2), q = gr(A3);
  const u32 c = stack_arg(4);
  frame_down(three_full_riders<O>() ? 128 : 96);
  const u32 R = rd32(O::gl(g::rider_ptrs) + 4 * n);
  const u32 V = rd32(R + O::rf(rr::VIEW));
  const s32 k = rds32(R + O::rf(rr::CRASH_KIND));
  // The viewer's start-grid place: the rider two places behind it is not yet
  // drawn while both wait for the start.
  s32 L = -1;
  if constexpr (three_full_riders<O>()) {
    const u32 E = rd32(R + O::rf(rr::ENTRANT));
    if (rds16(E + re::START_COUNTDOWN) >= 0) L = rds16(E + re::PLACE) + 2;
  }
  gcall(O::fn(fn::rider_fx2), ot, R, p, q);
  if (p == q && p != 3) {
    s32 M = rds16(V + 0);
    auto ruleB = [&]() {
      if (rds16(rd32(R + O::rf(rr::ENTRANT)) + 100) < 0) {
        gcall(O::fn(fn::next_camera), R);
        M = rds16(V + 0);
        gcall(O::fn(fn::set_camera_mode), R, M);
      }
    };
    auto ruleA = [&]() {
      if (M == 1) ruleB();
    };
    auto ruleC = [&]() {
      if (k == 0) ruleB();
    };
    const u32 pressed = rd32(R + O::rf(rr::SNAP_CUR)) & ~rd32(R + O::rf(rr::SNAP_PREV)) & rd16(O::gl(g::camera_event_mask));
    if (rds16(R + O::rf(rr::MODE)) != 0) {
      if (rds16(R + O::rf(rr::MODE_PREV)) == 0) {
        wr16(V + 4, (u16)M);
        ruleA();
      }
    } else if (pressed) {
      if (p == 0 && M != 3 && M != 4) ruleC();
    } else if (p == 5) {
      ruleA();
    } else if (rds16(R + O::rf(rr::MODE_PREV)) != 0) {
      if (M != rds16(V + 4)) ruleC();
    } else if (k != 0) {
      if (rds32(R + O::rf(rr::CRASH_KIND_START)) == 0) {
        wr16(V + 4, (u16)M);
        ruleA();
      }
    } else if (rds32(R + O::rf(rr::CRASH_KIND_START)) != 0 && M != rds16(V + 4)) {
      ruleB();
    }
  }
  gcall(O::fn(fn::update_camera), R, p != q ? 0xFFFFFFFFu : 0u);
  gcall_here(O::fn(fn::draw_scenery), ot, V, R + O::rf(rr::SNAP_BUILD + cr::X), scenery_near<O>(), rd32(V + 420));
  gcall(mlib::GsScaleScreen, O::gl(g::screen_scale));
  const s32 kind = rds16(rd32(O::gl(g::race_settings)) + 20);
  const u32 s = gcall(O::fn(fn::fx_valid), kind, (s32)rds16(R + O::rf(rr::SNAP_BUILD + cr::SEG)));
  const u32 work = mlib::scratch + 4 * rd32(O::gl(g::sky_slot));
  if (s == 0xFFFFFFFFu) gcall(O::fn(fn::draw_sky), ot, work, q == 3 ? 150u : 0xFFFFFFFFu);
  if (rd32(O::gl(g::view_effect)) != 0) {
    const s32 M = rds16(V + 0);
    s32 dx = 0, dy = 0, dz = 0;
    u32 f = 0;
    if (M != 3 && M != 5) {
      dx = subw(rds32(R + O::rf(rr::SNAP_CUR + cr::X)), rds32(R + O::rf(rr::SNAP_PREV + cr::X)));
      dy = subw(rds32(R + O::rf(rr::SNAP_CUR + cr::Y)), rds32(R + O::rf(rr::SNAP_PREV + cr::Y)));
      dz = subw(rds32(R + O::rf(rr::SNAP_CUR + cr::Z)), rds32(R + O::rf(rr::SNAP_PREV + cr::Z)));
      f = p != q ? 1 : 0;
    }
    gcall_here(O::fn(fn::view_effect), ot, dx, dy, dz, 1, work, f);
  }
  if constexpr (three_full_riders<O>() || two_full_riders<O>()) {
    const u32 E = three_full_riders<O>() ? rd32(R + O::rf(rr::ENTRANT)) : 0;
    for (u32 i = 0; i < (three_full_riders<O>() ? 3u : 2u); i++) {
      const u32 F = rd32(O::gl(g::rider_ptrs) + 4 * i);
      if (rd32(F + O::rf(rr::RECORD)) == 0) continue;
      if (F == R) {
        // The first-person view hides the viewer's own model.
        const s32 M = rds16(V + 0);
        if (M == 1 && rds16(V + 8) < 0 && k == 0 && rds16(R + O::rf(rr::MODE)) != 3) continue;
        for (u32 j = 0; j < 12; j += 4) wr32(F + O::rf(rr::BODY_OFFSET) + j, 0);
      } else {
        if (c == 0) continue;
        if constexpr (three_full_riders<O>()) {
          const u32 G = rd32(F + O::rf(rr::ENTRANT));
          if (L != -1 && rds16(G + re::START_COUNTDOWN) >= 0 && rds16(G + re::PLACE) == L) continue;
          // Once the viewer has finished, the riders behind it are hidden.
          if (rds16(E + re::FINISH_CLOCK) > 0 && rds16(E + re::PLACE) < rds16(G + re::PLACE)) continue;
        }
        for (u32 j = 0; j < 12; j += 4)
          wr32(F + O::rf(rr::BODY_OFFSET) + j, (u32)subw(rds32(F + O::rf(rr::SNAP_BUILD + cr::X) + j), rds32(R + O::rf(rr::SNAP_BUILD + cr::X) + j)));
      }
      draw_full_rider<O>(ot, R, V, n, i, F, p, q);
    }
  } else if (const u32 P = rd32(O::gl(g::rider_ptrs)); rd32(P + O::rf(rr::RECORD)) != 0) {
    bool draw = true;
    if (n != 0) {
      if (c == 0) {
        draw = false;
      } else {
        for (u32 i = 0; i < 12; i += 4)
          wr32(P + O::rf(rr::BODY_OFFSET) + i, (u32)subw(rds32(P + O::rf(rr::SNAP_BUILD + cr::X) + i), rds32(R + O::rf(rr::SNAP_BUILD + cr::X) + i)));
      }
    } else {
      const s32 M = rds16(V + 0);
      if (M == 1 && rds16(V + 8) < 0 && k == 0 && rds16(R + O::rf(rr::MODE)) != 3) draw = false;
      if (draw)
        for (u32 i = 0; i < 12; i += 4) wr32(P + O::rf(rr::BODY_OFFSET) + i, 0);
    }
    if (draw) {
      if constexpr (view_particles<O>()) gcall(O::fn(fn::particles_draw), ot, rd32(P + O::rf(rr::EMITTER)), P + O::rf(rr::BODY_COORD));
      if constexpr (view_slot_zero<O>()) gcall(O::fn(fn::draw_objects), ot, P, 0);
      else gcall(O::fn(fn::draw_objects), ot, P);
      for (u32 i = 0; i < 12; i += 4) wr32(P + O::rf(rr::BODY_OFFSET) + i, 0);
    }
  }
  gcall(O::fn(fn::draw_track_sprites), ot, R);
  gr(V0) = s;
  frame_up(three_full_riders<O>() ? 128 : 96);
}

// 0x8005BDC4 sbc1_set_views
template <class O>
static inline void eng_set_views(void) {
  const u32 layout = gr(A0);
  const u32 v = O::gl(g::views);
  const s32 W = rds32(mainx::screen_w), H = rds32(mainx::screen_h);
  wr32(v + 4, 0);
  if (layout == 2) {
    wr16(v + 0, (u16)(W / 2));
    wr16(v + 2, (u16)(H / 4));
    wr16(v + 8, (u16)W);
    wr16(v + 10, (u16)(H / 2));
    wr16(v + 12, 0);
    wr16(v + 14, (u16)(H / 2));
    wr16(v + 16, (u16)W);
    wr16(v + 18, (u16)(H / 2));
  } else if (layout == 1) {
    wr16(v + 0, (u16)(W / 4));
    wr16(v + 2, (u16)(H / 2));
    wr16(v + 8, (u16)(W / 2));
    wr16(v + 10, (u16)H);
    wr16(v + 12, (u16)(W / 2));
    wr16(v + 14, 0);
    wr16(v + 16, (u16)(W / 2));
    wr16(v + 18, (u16)H);
  } else {
    wr16(v + 0, (u16)(W / 2));
    wr16(v + 2, (u16)(H / 2));
    wr16(v + 8, (u16)W);
    wr16(v + 10, (u16)H);
  }
}

// 0x80087DE4 sbc1_set_view
template <class O>
static inline void eng_set_view(void) {
  const u32 depth = gr(A0), b = gr(A1);
  frame_down(40);
  const u32 sp = gr(SP);
  wr32(O::gl(g::near_depth), depth);
  wr32(O::gl(g::view_arg), b);
  gcall(mainx::ReadGeomOffset, sp + 16, sp + 20);
  const s32 W = rds32(mainx::screen_w), H = rds32(mainx::screen_h);
  const s32 ox = rds32(sp + 16), oy = rds32(sp + 20);
  const u32 r = O::gl(g::screen_rect);
  wr32(r + 0, (u32)subw(ox, W / 2));
  wr32(r + 4, (u32)subw(oy, H / 2));
  wr32(r + 8, (u32)addw(ox, W / 2));
  wr32(r + 12, (u32)addw(oy, H / 2));
  const u32 d = gcall(mlib::ReadGeomScreen);
  gcall_here(mlib::clip_setup, O::gl(g::clip_context), W, H, d, 0, 32767);
  frame_up(40);
}

// 0x8005BC14 sbc1_draw_fade
template <class O>
static inline void eng_draw_fade(void) {
  const u32 ot = gr(A0);
  const u8 level = (u8)gr(A1);
  if (level == 0) return;
  frame_down(24);
  const u32 t = O::gl(g::fade_tiles[0]);
  wr8(t + 4, level);
  wr8(t + 5, level);
  wr8(t + 6, level);
  const u32 pk = rd32(mainx::packet_ptr);
  copy_words(pk, t, 4);
  const u32 e3 = rd32(ot + 4) + 12;
  ot_link_plain(e3, pk);
  wr32(mainx::packet_ptr, rd32(mainx::packet_ptr) + 16);
  gcall(O::fn(fn::add_mode), e3, O::gl(g::fade_modes[0]));
  frame_up(24);
}

// 0x800755A4 sbc1_pads_read
template <class O>
static inline void eng_pads_read(void) {
  frame_down(32);
  const u32 a = gcall(mlib::ReadPads, 0, O::gl(g::pad_buffers[0]));
  const u32 b = gcall(mlib::ReadPads, 1, O::gl(g::pad_buffers[1]));
  const u32 v = (b << 16) | (a & 0xFFFF);
  wr32(O::gl(g::pad_state), v);
  wr32(O::gl(g::pad_flags[0]), a >= 0x10000u ? 0xFFFFFFFFu : 0u);
  wr32(O::gl(g::pad_flags[1]), b >= 0x10000u ? 0xFFFFFFFFu : 0u);
  gr(V0) = v;
  frame_up(32);
}

// 0x80075584 sbc1_pads_clear
template <class O>
static inline void eng_pads_clear(void) {
  wr32(O::gl(g::pad_state), 0);
  wr32(O::gl(g::pad_flags[0]), 0);
  wr32(O::gl(g::pad_flags[1]), 0);
}

// 0x80075658 sbc1_pads_hook
template <class O>
static inline void eng_pads_hook(void) { gr(V0) = 0; }

}  // namespace race
