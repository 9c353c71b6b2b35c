// TIM upload shared by the two uploaders (one placing it, one as it is).
#pragma once
#include "readable/kit.h"

namespace tim {

constexpr u32 load_image = 0x80029B7C;

// The rectangle handed to LoadImage lives in the guest frame (sp+16), since
// LoadImage reads it from guest memory.
static inline void rect_copy(u32 dst, u32 src) {
  for (u32 k = 0; k < 8; k += 2) wr16(dst + k, rd16(src + k));
}

// A TIM: the colour table whatever its size, the pixels when not empty. With
// place, the four overrides count where they are >= 0.
static inline u32 send(u32 tim, bool place, s32 cx, s32 cy, s32 px, s32 py) {
  u32 r = gr(SP) + 16;
  u32 result = 0;
  u32 block = tim + 8;
  if (rd32(tim + 4) & 8u) {
    rect_copy(r, tim + 12);
    if (place && cx >= 0) wr16(r + 0, (u16)cx);
    if (place && cy >= 0) wr16(r + 2, (u16)cy);
    gcall(tim::load_image, r, tim + 20);
    result = 2;
    block = tim + 20 + 2u * (u32)mulw(rds16(r + 4), rds16(r + 6));
  }
  rect_copy(r, block + 4);
  if (place && px >= 0) wr16(r + 0, (u16)px);
  if (place && py >= 0) wr16(r + 2, (u16)py);
  if (rds16(r + 4) > 0 && rds16(r + 6) > 0) {
    gcall(tim::load_image, r, block + 12);
    result += 1;
  }
  return result;
}

}  // namespace tim
