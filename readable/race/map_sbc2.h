// SBC2's map: SBC2's own routines are the reference for the copies that BP,
// FREE and HP carry, so its SBC2-keyed tables are the identity; its
// SBC1-keyed tables place SBC2's copies of the engine.
#pragma once
#include "readable/race/engine.h"
#include "readable/race/traits_sbc2.h"

namespace race {

struct Sbc2Map : Sbc2Traits {
  static constexpr const char *name = "sbc2";
  static constexpr u32 rider_size = SBC2_RIDER_SIZE;
  // Keyed by SBC1's values: SBC2's copies of the engine (not yet placed).
  static constexpr MapTable fns{};
  static constexpr MapTable gls{};
  static constexpr MapTable rfs{};
  // Keyed by SBC2's own values.
  static constexpr MapTable sbc2_fns{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable sbc2_gls{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable sbc2_rfs{nullptr, 0, nullptr, 0, true, 0, SBC2_RIDER_SIZE};
};
using Sbc2 = Overlay<Sbc2Map>;

}  // namespace race
