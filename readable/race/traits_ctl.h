// The player control as BP and FREE carry it: the engine's routine in a
// smaller frame, without the ground countdown or the z tilt kept at the
// entry, with announcer cues 8 lower, their own crash voices (the second
// routine BP's one that plays nothing, FREE's voice routine), halved tilts
// with the rail's balance, and this frame's slope as the tilt outputs in the
// air too. A map takes them by deriving from this record.
#pragma once

#include "readable/race/engine.h"

namespace race {

struct LateControlTraits {
  static constexpr u32 ctl_frame = 352;
  static constexpr bool ctl_ground_countdown = false, ctl_entry_tilt_z = false, ctl_half_tilts = true;
  static constexpr bool ctl_air_entry_outputs = false;
  static constexpr s32 ctl_say_shift = -8;
  struct FallVoice {
    s32 say, play;
  };
  static constexpr FallVoice ctl_fall_voices[5] = {{34, 24}, {-1, 25}, {-1, 25}, {36, 14}, {36, 14}};
};

}  // namespace race
