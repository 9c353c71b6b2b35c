// FREE's own timed HUD items and voice that BP and HP carry as copies: the
// spoken cue folded for the two small characters, the sliding banner and the
// intro title. Keyed by FREE's values (O::fn<FreeRef>, O::gl<FreeRef>).
#pragma once
#include "readable/race/engine.h"

namespace race {

// ---- Traits: FREE's timed items and voice -------------------------------------------
// The small characters' voice cues: [0] to [0]+4 become [1], the others [2].
RACE_TRAIT_LIST(s32, say_folded, 29, 26, 27)
RACE_TRAIT(u32, lap_riders, 2)  // riders whose gate times the lap times keep (HP: one)

namespace fit {
constexpr u32 cd_play = 0x800171B4, intro_close = 0x8001DEEC;
constexpr u32 intro_phase = 0x80058100;  // u16, two more per intro frame
// FREE's values.
constexpr u32 banner_recs = 0x800976C8, banner_recs2 = 0x800976DC, title_rec = 0x80098000;
constexpr u32 sprite_rot = 0x8007C984, intro_burst = 0x8008D2D0;
constexpr u32 sort_start_banner = 0x8006CBB4, drawPrims1D14 = 0x8006CC98;
constexpr u32 drawSeconds = 0x8006BBD4, start_phase_item = 0x8006BC28, race_phase = 0x8009E230;
constexpr u32 race_state = 0x8009E234, leader_times = 0x800A2D04;
constexpr u32 ref_times = 0x800A3D90, extensions = 0x800A3D70;
}  // namespace fit

// a0 the running total R, a1 the race time: each rider's gate times (and the
// leader's); a gate passed this frame restarts the split items, and the
// player earns the section's extension. v0 = R.
// 0x8005FE2C free_lap_times
template <class O>
static inline void eng_free_lap_times(void) {
  s32 R = (s32)gr(A0);
  const u32 t = gr(A1);
  for (u32 k = 0; k < lap_riders<O>(); k++) {
    const u32 r = rd32(O::template gl<FreeRef>(frk::riders) + 4 * k);
    const s32 g = rds16(r + O::template rf<FreeRef>(frr::GATES)), l = rds16(r + O::template rf<FreeRef>(frr::GATES_PREV));
    if (g > 3 && l < g) {
      if (k == 1) break;
      wr32(O::template gl<FreeRef>(fit::race_state), 5);
      continue;
    }
    if (g <= 3) {
      const u32 times = r + O::template rf<FreeRef>(frr::GATE_TIMES);
      // Only gates 0 to 3 have a time: a stray count stores none, but a gate
      // passed still closes its section.
      if (l >= 0 && l <= 3) {
        wr32(times + 4u * (u32)l, t);
        if (rds16(r + O::template rf<FreeRef>(frr::START_PLACE)) == 1)
          wr32(O::template gl<FreeRef>(fit::leader_times) + 4u * (u32)l, t);
      }
      if (g >= 2 && l < g) {
        wr32(r + O::template rf<FreeRef>(frr::GATE_ITEM), 0);
        wr32(r + O::template rf<FreeRef>(frr::SPLIT_ITEM), 0);
        const u32 base = rd32(times + 4u * (u32)(g - 2)) + rd32(rd32(O::template gl<FreeRef>(fit::ref_times)) + 4u * (u32)(g - 2));
        wr32(r + O::template rf<FreeRef>(frr::SPLIT_TIME), t - base);
        if (k == 1) break;
        wr32(times + 4u * (u32)g, t);
        R = addw(R, rds32(rd32(O::template gl<FreeRef>(fit::extensions)) + 4u * (u32)(g - 1)));
        continue;
      }
    }
    if (rd32(r + O::template rf<FreeRef>(frr::SPLIT_ITEM)) == 0) wr32(r + O::template rf<FreeRef>(frr::SPLIT_ITEM), 0xFFFFFFFFu);
  }
  gr(V0) = (u32)R;
}

// a0 OT header, a1 rider, a2 and a3 the frame's two mode values (differing:
// the items are drawn but hold): the rider's start banner, split banner,
// intro and seconds, or in mode 3 the start-phase item.
// 0x8005F1AC free_rider_fx
template <class O>
static inline void eng_free_rider_fx(void) {
  const u32 ot = gr(A0), r = gr(A1), m1 = gr(A2), m2 = gr(A3);
  frame_down(48);
  const u32 d = m1 != m2 ? 0xFFFFFFFFu : 0u;
  gcall(O::template fn<FreeRef>(fit::sort_start_banner), ot, r + O::template rf<FreeRef>(frr::BANNER), d);
  gcall_here(O::template fn<FreeRef>(frk::drawPrimsE078), ot, 1, r + O::template rf<FreeRef>(frr::GATE_ITEM), d, 0);
  gcall(O::template fn<FreeRef>(fit::drawPrims1D14), ot, r + O::template rf<FreeRef>(frr::INTRO_ITEM), d);
  if (m2 != 3) {
    const s32 secs = rds32(r + O::template rf<FreeRef>(frr::SECONDS));
    if (secs >= 0) gcall(O::template fn<FreeRef>(fit::drawSeconds), ot, secs, 0, 0);
  } else {
    const s32 ph = rds32(O::template gl<FreeRef>(fit::race_phase));
    if (ph == 6 || ph == 7) gcall(O::template fn<FreeRef>(fit::start_phase_item), ot, d);
  }
  frame_up(48);
}

// a0 the cue (negative: silent), a1 the rider's character: the two small
// characters only know two cues.
// 0x8006AE40 free_say
template <class O>
static inline void eng_free_say(void) {
  s32 cue = (s32)gr(A0);
  const u32 ch = gr(A1);
  if (cue < 0) return;
  frame_down(24);
  if (ch == 5 || ch == 6) cue = cue >= say_folded<O>()[0] && cue <= say_folded<O>()[0] + 4 ? say_folded<O>()[1] : say_folded<O>()[2];
  gcall(mainx::cmdq_add_bank1, 0x10000, (u32)cue);
  frame_up(24);
}

// a0 OT entry, a1 packets, a2 timer, a3 hold: two sprites slide in from the
// right, rest, and leave to the left; 40 frames. v0 the packet end. Each
// sprite has a 20-byte descriptor of its own, its sprite record first.
// 0x8007BE08 free_draw_banner
template <class O>
static inline void eng_free_draw_banner(void) {
  const u32 ot = gr(A0), timer = gr(A2), hold = gr(A3);
  u32 p = gr(A1);
  frame_down(104);
  const u32 recs = gr(SP) + 24;
  copy_words(recs, O::template gl<FreeRef>(fit::banner_recs), 5);
  copy_words(recs + 20, O::template gl<FreeRef>(fit::banner_recs2), 5);
  const s32 t = rds32(timer);
  s32 x = -50;
  if (t < 0) goto out;
  if (t <= 9) x = 2 * (10 - t) * (10 - t) - 50;
  else if (t >= 31 && t <= 39) x = -50 - 2 * (t - 30) * (t - 30);
  else if (t > 39) {
    wr32(timer, 0xFFFFFFFFu);
    goto out;
  }
  for (u32 i = 0; i < 2; i++) {
    const u32 rec = recs + 20 * i;
    p = gcall_here(mainx::sprite_add, ot, p, x + 52 * (s32)i, -32 - rds16(rec + 4) / 2, rec, 128);
    p = gcall(mainx::tpage_add, ot, p, rd16(rec + 8));
  }
  if (hold == 0) wr32(timer, (u32)(t + 1));
out:
  frame_up(104);
  gr(V0) = p;
}

// a0 OT entry, a1 packets, a2 timer, a3 hold: the title drops in with the
// intro music, and from frame 240 the closing burst; the intro ends after
// frame 253 with its timer at -2. v0 the packet end.
// 0x8008D004 free_draw_intro
template <class O>
static inline void eng_free_draw_intro(void) {
  const u32 ot = gr(A0), timer = gr(A2);
  u32 hold = gr(A3), p = gr(A1);
  frame_down(88);
  const u32 rec = gr(SP) + 32;
  copy_words(rec, O::template gl<FreeRef>(fit::title_rec), 2);
  wr16(rec + 8, rd16(O::template gl<FreeRef>(fit::title_rec) + 8));
  const s32 t = rds32(timer);
  bool ended = false;
  if (t < 0) goto out;
  if (t == 0) gcall(fit::cd_play, 16, 1);
  if (t == 240) gcall(mainx::sfx_play, 15, 200);
  if (t >= 240) {
    s32 ox = 0;
    if (t <= 248) ox = -((256 * (249 - t)) / 10);
    else if (t <= 251) ox = 2 * (250 - t) * (250 - t) - 8;
    else if (t == 252) ox = -2;
    else ended = true, hold = 1;
    const s32 oy = t <= 248 ? -24 * (249 - t) : ox;
    p = gcall_here(O::template fn<FreeRef>(fit::intro_burst), ot, p, ox, oy, 160, 128, 1, rd16(fit::intro_phase));
    p = gcall_here(fit::intro_close, ot, p, ox, oy, 160, 128);
  }
  {
    const s32 s = t <= 14 ? 4096 + 368 * (15 - t) : 4096, y = t <= 14 ? -(t - 13) * (t - 13) - 28 : -32;
    p = gcall_here(O::template fn<FreeRef>(fit::sprite_rot), ot, p, 0, y, rec, s, 0);
  }
  if (ended) wr32(timer, 0xFFFFFFFEu);
  else if (hold == 0) {
    wr32(timer, (u32)(t + 1));
    wr16(fit::intro_phase, (u16)(rd16(fit::intro_phase) + 2));
  }
out:
  frame_up(88);
  gr(V0) = p;
}

}  // namespace race
