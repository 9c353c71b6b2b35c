// FREE's end of a run: the finish pause a button cuts short, the finish
// animation with its cues, eight empty frames, the riders' reset and the 30
// closing frames, for one rider or two. It runs whole frames itself, each
// through the overlay's frame end. Keyed by FREE's values.
#pragma once
#include "readable/race/engine.h"

namespace race {

namespace runend {
// FREE's routines.
constexpr u32 particles_reset = 0x8007B628, rider_update = 0x80074410, end_frame = 0x8005D800;
constexpr u32 play_voice = 0x8006ADFC, begin_frame = 0x8005BCCC, pads_read = 0x800765F4;
constexpr u32 pads_hook = 0x800766A8, pads_clear = 0x800765D4, clut_restore2 = 0x80081454;
constexpr u32 set_rotation = 0x80094AFC, rider_nudge = 0x800628EC, slide_sound = 0x8005ED94;
// FREE's globals: the two button masks, the word the second pad toggles, the
// CLUT mode.
constexpr u32 stop_mask = 0x8009E212, toggle_mask = 0x8009E20A, toggled = 0x800A3FCC;
constexpr u32 clut_mode = 0x800A3DA8;
}  // namespace runend

// The pads of one frame: the previous pad word and the filter's word.
struct EndPads {
  u32 prev = 0, filter = 0;
};

// Begins a frame and reads the pads; the bits newly pressed since the last
// read. The filter's word is kept only when asked for.
template <class O>
static inline u32 end_pads(u32 rider, EndPads &st, bool keep_filter) {
  const u32 prev = st.prev;
  gcall(O::template fn<FreeRef>(runend::begin_frame));
  const u32 pad = gcall(O::template fn<FreeRef>(runend::pads_read));
  st.prev = pad;
  const u32 f = gcall(O::template fn<FreeRef>(runend::pads_hook), pad);
  if (keep_filter) st.filter = f;
  wr32(rider + O::template rf<FreeRef>(frr::SNAP_BUILD), pad);
  return pad & ~prev;
}

// A new press of the second pad's button inverts the toggled word.
template <class O>
static inline void end_toggle(u32 bits) {
  if (bits & (u32)rd16(O::template gl<FreeRef>(runend::toggle_mask)) << 16) {
    const u32 t = O::template gl<FreeRef>(runend::toggled);
    wr32(t, ~rd32(t));
  }
}

// The finish animation (97) or its variant (99) when the race settings' word
// +24 is 3 and the rider's word +3160 is set; the settling one is one more.
template <class O>
static inline u32 end_anim(u32 rider, u32 base) {
  const bool alt = rd32(rd32(O::template gl<FreeRef>(frk::race_settings)) + 24) == 3 &&
                   rd32(rider + O::template rf<FreeRef>(frr::STANCE_REF)) != 0;
  return alt ? base + 2 : base;
}

template <class O>
static inline void end_update(u32 a, u32 b, u32 anim_a, u32 anim_b, u32 mode) {
  gcall(O::template fn<FreeRef>(runend::rider_update), a, anim_a, 1, mode);
  if (b) gcall(O::template fn<FreeRef>(runend::rider_update), b, anim_b, 1, mode);
}

template <class O>
static inline void end_frame_call(u32 m) {
  gcall(O::template fn<FreeRef>(runend::end_frame), m, m, 0);
}

// One horizontal motion component as the sliding sound takes it.
static inline s32 end_slide_part(s32 v) { return gdiv(v >> 4, 25) >> 6; }

// 0x80073F48 free_run_end
template <class O>
static inline void eng_run_end(void) {
  const u32 a = gr(A0), b = gr(A1), mode = gr(A2);
  EndPads st;
  frame_down(56);
  gcall(O::template fn<FreeRef>(runend::particles_reset), rd32(a + O::template rf<FreeRef>(frr::EMITTER)));
  if (b) gcall(O::template fn<FreeRef>(runend::particles_reset), rd32(b + O::template rf<FreeRef>(frr::EMITTER)));
  if (mode == 4) {
    u32 last_filter = 0;
    for (int f = 0; f < 60; f++) {
      const u32 bits = end_pads<O>(a, st, true);
      const u32 stop = rd16(O::template gl<FreeRef>(runend::stop_mask));
      if (bits & stop) break;
      if (st.filter & stop & ~last_filter) break;
      end_toggle<O>(bits);
      end_update<O>(a, b, 96, 96, 0);
      end_frame_call<O>(4);
      last_filter = st.filter;
    }
    gcall(mainx::cmdq_add, 16, 128);
    gcall(O::template fn<FreeRef>(runend::play_voice), 1);
    wr32(a + O::template rf<FreeRef>(frr::BANNER), 0);
    for (int f = 0; f < 30; f++) {
      end_toggle<O>(end_pads<O>(a, st, false));
      end_update<O>(a, b, end_anim<O>(a, 97), b ? end_anim<O>(b, 97) : 0, 0);
      end_frame_call<O>(4);
    }
    for (int f = 0; f < 8; f++) {
      gcall(O::template fn<FreeRef>(runend::begin_frame));
      end_frame_call<O>(4);
    }
    gcall(mainx::cmdq_add, 25, 128);
    gcall(O::template fn<FreeRef>(runend::play_voice), 2);
  }
  gcall(O::template fn<FreeRef>(runend::clut_restore2), (u32)(s32)rds16(O::template gl<FreeRef>(runend::clut_mode)));
  gcall(O::template fn<FreeRef>(runend::set_rotation), a + O::template rf<FreeRef>(frr::ANGLE_X));
  gcall(O::template fn<FreeRef>(runend::rider_nudge), a, 0);
  if (b) gcall(O::template fn<FreeRef>(runend::rider_nudge), b, 0);
  for (int i = 0; i < 30; i++) {
    end_toggle<O>(end_pads<O>(a, st, false));
    if (i < 20) {
      end_update<O>(a, b, end_anim<O>(a, 98), b ? end_anim<O>(b, 98) : 0, 0xFFFFFFFFu);
    } else {
      const u32 ca = 36 + (u32)(s32)rds16(a + O::template rf<FreeRef>(frr::REVERSE));
      const u32 cb = b ? 36 + (u32)(s32)rds16(b + O::template rf<FreeRef>(frr::REVERSE)) : 0;
      end_update<O>(a, b, ca, cb, 0xFFFFFFFFu);
    }
    const s32 x = end_slide_part(rds32(a + O::template rf<FreeRef>(frr::VEL)));
    const s32 z = end_slide_part(rds32(a + O::template rf<FreeRef>(frr::VEL + 8)));
    const s32 speed = (s32)gcall(mainx::SquareRoot12, (u32)addw(mulw(z, z), mulw(x, x))) >> 12;
    gcall(O::template fn<FreeRef>(runend::slide_sound), a, (u32)speed);
    end_frame_call<O>(mode);
  }
  gcall(O::template fn<FreeRef>(runend::pads_clear));
  frame_up(56);
}

}  // namespace race
