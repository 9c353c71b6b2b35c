// Mode selection overlay: the movie player's wait for the end of a frame.
#define GAME_FILE mode_sel_c
#include "readable/kit.h"
#include "readable/rows/mode_sel_c.h"

namespace {

enum : u32 { ENV_AREA = 24, ENV_AREA_INDEX = 40, ENV_SLICE = 44, ENV_DONE = 52 };

// The guest routine polls the done flag against a countdown of 2^31, reading
// guest memory only: nothing can set the flag during the wait, so a flag
// still clear at entry ends in the countdown's forced end of frame.
static void mode_sel_str_sync_(void) {
  u32 env = gr(A0);
  if (rd32(env + ENV_DONE) == 0) {
    wr32(env + ENV_DONE, 1);
    u32 a = rd32(env + ENV_AREA_INDEX) == 0 ? 1 : 0;
    wr32(env + ENV_AREA_INDEX, a);
    u32 r = env + ENV_AREA + 8 * a;
    wr16(env + ENV_SLICE, rd16(r));
    wr16(env + ENV_SLICE + 2, (u16)(rd16(r + 2) + 8));
  }
  wr32(env + ENV_DONE, 0);
}

}  // namespace

const GameEntry game_mode_sel_c[] = {
    GAME_ENTRY(mode_sel_str_sync),
    GAME_TABLE_END,
};
