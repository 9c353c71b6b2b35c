// FREE's map: FREE's own routines are the reference for the copies other
// overlays carry (OMT's ghost set-up), so its FREE-keyed tables are the
// identity; its copies of the engine are not placed yet.
#pragma once
#include "readable/race/engine.h"

namespace race {

struct FreeMap : OverlayBase {
  static constexpr const char *name = "free";
  // Keyed by SBC1's values: FREE's copies of the engine (not yet placed).
  static constexpr MapTable fns{};
  static constexpr MapTable gls{};
  static constexpr MapTable rfs{};
  // Keyed by FREE's own values.
  static constexpr MapTable free_fns{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable free_gls{nullptr, 0, nullptr, 0, true, MAIN_END, 0x80200000u};
  static constexpr MapTable free_rfs{nullptr, 0, nullptr, 0, true, 0, rr::SIZE};
};
using Free = Overlay<FreeMap>;

}  // namespace race
