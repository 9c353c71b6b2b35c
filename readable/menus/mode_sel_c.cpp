// Mode selection overlay: the movie player's wait for the end of a frame.
#define GAME_FILE mode_sel_c
#include "readable/kit.h"
#include "readable/rows/mode_sel_c.h"
#include "readable/menus/movie_env.h"

namespace {

// The guest routine polls the done flag against a countdown of 2^31, reading
// guest memory only: nothing can set the flag during the wait, so a flag
// still clear at entry ends in the countdown's forced end of frame.
// 0x800690C8 mode_sel_str_sync
static void mode_sel_str_sync_(void) {
  u32 env = gr(A0);
  if (rd32(env + ENV_DONE) == 0) movie_frame_complete(env);
  wr32(env + ENV_DONE, 0);
}

}  // namespace

const GameEntry game_mode_sel_c[] = {
    GAME_ENTRY(mode_sel_str_sync),
    GAME_TABLE_END,
};
