// The ghost set-up of a race start, FREE's routine (keyed by FREE's values)
// that OMT carries too.
#pragma once
#include "readable/race/engine.h"

namespace race {

namespace ghost {
constexpr u32 record = 0x800A3A58u;    // two words of the entry, eight zero bytes, the u16 direction
constexpr u32 table = 0x8009E170u;     // two words per race kind
constexpr u32 counter = 0x8009E1F0u;   // u16, one more per race start
}  // namespace ghost

// a0 = the ghost direction (0, 1, or -1 on a mirrored course). No frame.
// 0x80081CD0 free_set_ghost
template <class O>
static inline void eng_set_ghost(void) {
  u32 dir = gr(A0);
  u32 k = (u32)rds16(rd32(O::template gl<FreeRef>(frk::race_settings)) + 20);
  wr32(O::template gl<FreeRef>(ghost::record + 8), 0);
  wr32(O::template gl<FreeRef>(ghost::record + 12), 0);
  wr16(O::template gl<FreeRef>(ghost::record + 16), (u16)dir);
  u32 c = O::template gl<FreeRef>(ghost::counter);
  wr16(c, (u16)(rd16(c) + 1));
  wr32(O::template gl<FreeRef>(ghost::record + 4), rd32(O::template gl<FreeRef>(ghost::table + 4) + 8 * k));
  wr32(O::template gl<FreeRef>(ghost::record), rd32(O::template gl<FreeRef>(ghost::table) + 8 * k));
}

}  // namespace race
