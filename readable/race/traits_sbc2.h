// What SBC2's own routines do differently from the engine's, as traits of
// SBC2's map (and of the maps of the overlays that copy SBC2's routines).
#pragma once
#include "readable/race/engine.h"

namespace race {

// SBC2's rider record holds 16 more bytes than SBC1's, inserted at +2044.
constexpr u32 SBC2_RIDER_SIZE = rr::SIZE + 16;

struct Sbc2Traits : OverlayBase {
  static constexpr bool rider_inserted_records = true;
};

// A rider field by its SBC2 offset (s2r names them), placed by O's SBC2-keyed rows.
template <class O, u32 off>
constexpr u32 s2f = O::template rf<Sbc2Ref>(off);

}  // namespace race
