/*
 * Builds a frame's pad word by OR-ing the presses whose inclusive span holds it with the current
 * random combination, which is kept between calls, so frames must be asked for in order, once
 * each.
 */
#include "shell/script.h"

#include "shell/options.h"

namespace {

// --hasard: each random combination is held 3 frames, then released 5.
const char *const HZ_COMBOS[16] = {"UP",     "DOWN", "LEFT", "RIGHT",    "CROSS",  "CROSS",      "CROSS",       "START",
                                   "CIRCLE", "TRIANGLE", "SQUARE", "L1", "R1", "LEFT+CROSS", "RIGHT+CROSS", "UP+CROSS"};
u32 hz_x;
u16 hz_cur;

}  // namespace

u16 script_pad(int f) {
  u16 b = 0;
  for (int i = 0; i < opt_cur.npress; i++)
    if (opt_cur.press[i].from <= f && f <= opt_cur.press[i].to) b |= opt_cur.press[i].buttons;
  if (opt_cur.hz_from <= f && f <= opt_cur.hz_to) {
    long long d = (long long)f - opt_cur.hz_from;
    if (d % 8 == 0) {
      // Zero means not yet seeded. The same seed replays the same combinations.
      u32 x = hz_x ? hz_x : (u32)opt_cur.hz_seed * 0x9E3779B1u + 12345u;
      x ^= x << 13;
      x ^= x >> 17;
      int combo = (int)(x & 15);
      x ^= x << 5;
      hz_x = x;
      hz_cur = opt_parse_buttons(HZ_COMBOS[combo]);
    }
    if (d % 8 <= 2) b |= hz_cur;
  }
  return b;
}

