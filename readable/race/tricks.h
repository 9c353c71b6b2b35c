// Trick combinations of the race engine: the rider's thirteen button
// sequences stepped with the pad every frame.
#pragma once
#include "readable/race/engine.h"

namespace race {

namespace tc {
// A combination entry (72 bytes, thirteen from the rider's +2184).
constexpr u32 SIZE = 72, TIMER = 0, LIMIT = 1, STEP = 2, STEPS = 3, DONE = 4, TRICK = 6, MASKS = 8;
// Pad-map slots of the grab buttons.
constexpr u32 GRAB_FIRST = 11, GRAB_LAST = 14;
}  // namespace tc

// a0 rider. v0 the trick number of a combination completed this frame or
// still held complete, else 0. In the air a completion restarts every
// combination that is neither it nor one of the tricks that may follow it;
// on the ground every combination restarts.
// 0x8006A2D4 sbc1_readTrickCombos
template <class O>
static inline void eng_readTrickCombos(void) {
  const u32 r = gr(A0);
  const u32 pad = rd32(r + O::rf(rr::SNAP_BUILD) + cr::PAD), prev = rd32(r + O::rf(rr::SNAP_CUR) + cr::PAD);
  const u32 newly = pad & ~prev;
  frame_down(16);
  const u32 sp = gr(SP);
  for (u32 k = 0; k < 4; k++) wr32(sp + 4 * k, 0xFFFFFFFFu);
  s32 result = 0;
  bool completed = false;
  if (rds16(r + O::rf(rr::SNAP_BUILD) + cr::STAGE) != 0) {
    u32 grab = 0;
    for (u32 k = tc::GRAB_FIRST; k <= tc::GRAB_LAST; k++) grab |= rd16(O::gl(g::action_buttons) + 2 * k);
    for (u32 i = 0; i < 13; i++) {
      const u32 e = r + O::rf(rr::COMBOS) + tc::SIZE * i;
      for (;;) {
        const u32 l = rd8(e + tc::STEP);
        const u32 f = rd32(e + tc::MASKS + 4 * l);
        const u32 p = rd8(e + tc::STEPS);
        if (l < p && (newly & f)) {
          wr8(e + tc::TIMER, 0);
          if (l == p - 1) {
            result = rds16(e + tc::TRICK);
            wr16(e + tc::DONE, 0xFFFF);
            wr32(sp, (u32)result);
            // The tricks that may follow it, from the first five links.
            u32 n = 1;
            for (u32 k = 0; k < 5; k++) {
              const u32 row = O::gl(g::trick_links) + 4 * k;
              if (rds16(row) == result && n < 4) wr32(sp + 4 * n++, (u32)(s32)rds16(row + 2));
            }
            completed = true;
            break;
          }
          wr8(e + tc::STEP, (u8)(l + 1));
          // A step without a grab button chains into a grab step pressed
          // in the same frame.
          if (!(f & grab) && (rd32(e + tc::MASKS + 4 * (l + 1)) & grab)) continue;
          break;
        }
        if (rds16(e + tc::DONE) == -1) {
          if (f & ~pad) {
            wr8(e + tc::TIMER, (u8)(rd8(e + tc::LIMIT) + 1));
          } else {
            result = rds16(e + tc::TRICK);
            wr8(e + tc::TIMER, 0);
          }
        } else {
          wr8(e + tc::TIMER, (u8)(rd8(e + tc::TIMER) + 1));
        }
        break;
      }
      if (rd8(e + tc::LIMIT) < rd8(e + tc::TIMER)) {
        wr8(e + tc::TIMER, 0);
        wr8(e + tc::STEP, 0);
        wr16(e + tc::DONE, 0);
      }
    }
    if (!completed) {
      frame_up(16);
      gr(V0) = (u32)result;
      return;
    }
  }
  for (u32 i = 0; i < 13; i++) {
    const u32 e = r + O::rf(rr::COMBOS) + tc::SIZE * i;
    const s32 t = rds16(e + tc::TRICK);
    bool kept = false;
    for (u32 k = 0; k < 4 && !kept; k++) kept = rds32(sp + 4 * k) == t;
    if (kept) continue;
    wr8(e + tc::TIMER, 0);
    wr8(e + tc::STEP, 0);
    wr16(e + tc::DONE, 0);
  }
  frame_up(16);
  gr(V0) = (u32)result;
}

}  // namespace race
