// The movie player's decode environment, shared by the slice callback and the
// wait for the end of a frame, both of which may end a frame.
#pragma once
#include "readable/kit.h"

enum : u32 {
  ENV_VLC_BUF = 0,
  ENV_VLC_INDEX = 8,
  ENV_SLICE_BUF = 12,
  ENV_SLICE_INDEX = 20,
  ENV_AREA = 24,
  ENV_AREA_INDEX = 40,
  ENV_SLICE = 44,
  ENV_DONE = 52,
};

// The end of a frame: the other display area is filled next, from 8 lines
// below its top.
static inline void movie_frame_complete(u32 env) {
  wr32(env + ENV_DONE, 1);
  u32 a = rd32(env + ENV_AREA_INDEX) == 0 ? 1 : 0;
  wr32(env + ENV_AREA_INDEX, a);
  u32 r = env + ENV_AREA + 8 * a;
  wr16(env + ENV_SLICE, rd16(r));
  wr16(env + ENV_SLICE + 2, (u16)(rd16(r + 2) + 8));
}
