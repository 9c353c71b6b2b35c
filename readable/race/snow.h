// FREE's powder snow, which BP carries as a copy: a cube of points around the
// viewer, each drawn as an additive streak from its last screen position to
// its new one. Keyed by FREE's values.
#pragma once
#include "readable/race/engine.h"

namespace race {

namespace snw {
constexpr u32 NONE = 0x7FFF7FFFu;  // no last screen position
// FREE's values: the point table and its count.
constexpr u32 points = 0x800A3F98, count = 0x800A3D80;
// The work area's words.
constexpr u32 INDEX = 0, SXY = 4, DEPTH = 8, FLAG = 12, MODE_TAG = 16, MODE = 20, LINE = 24, MODE_PK = 28,
              ENTRY = 32, SHIFT = 36, DISP = 40, CURSOR = 56;
}  // namespace snw

// The point moves by 8 x sign times the viewer's displacement, 16 bits.
static inline void snow_move(u32 pt, u32 w, s32 sign) {
  for (u32 k = 0; k < 3; k++)
    wr16(pt + 2 * k, (u16)(rd16(pt + 2 * k) + (u32)mulw(rds32(w + snw::DISP + 4 * k), 8 * sign)));
}

// a0 OT header, a1..a3 the viewer's displacement; sp+20 the work area,
// sp+24 hold (the points neither fall nor move nor remember where they were).
// 0x8007A6E4 free_draw_snow
template <class O>
static inline void eng_free_draw_snow(void) {
  const u32 ot = gr(A0), dx = gr(A1), dy = gr(A2), dz = gr(A3), w = stack_arg(5), hold = stack_arg(6);
  frame_down(80);
  gcall(mainx::PushMatrix);
  gte_write_ctrl(5, 0);
  gte_write_ctrl(6, 0);
  gte_write_ctrl(7, 0);
  wr32(w + snw::DISP, dx);
  wr32(w + snw::DISP + 4, dy);
  wr32(w + snw::DISP + 8, dz);
  wr32(w + snw::SHIFT, 12 - rd32(ot));
  wr32(w + snw::CURSOR, rd32(mainx::packet_ptr));
  wr8(w + snw::MODE_TAG + 3, 1);
  const u32 gt = gcall(mainx::GetGraphType);
  wr32(w + snw::MODE, gt == 1 || gt == 2 ? 0xE1000820u : 0xE1000220u);
  wr32(w + snw::INDEX, 0);
  for (s32 i = 0; i < rds32(O::template gl<FreeRef>(snw::count)); i++, wr32(w + snw::INDEX, (u32)i)) {
    const u32 pt = rd32(O::template gl<FreeRef>(snw::points)) + 12u * (u32)i;
    snow_move(pt, w, -1);
    if (hold == 0) wr16(pt + 2, (u16)(rd16(pt + 2) + 200));
    gte_write_data(0, (u32)(u16)(rds16(pt) >> 4) | (u32)(rds16(pt + 2) >> 4) << 16);
    gte_write_data(1, (u32)(rds16(pt + 4) >> 4));
    gte_command(0x4A180001);
    const u32 line = rd32(w + snw::CURSOR);
    wr32(w + snw::LINE, line);
    wr8(line + 3, 4);
    wr8(line + 4, 0);
    wr8(line + 5, 0);
    wr8(line + 6, 0);
    wr8(line + 7, 0x52);
    const u32 flag = gte_read_ctrl(31);
    wr32(w + snw::FLAG, flag);
    if (flag & 0x80000000u) {
      wr32(pt + 8, snw::NONE);
      if (hold) snow_move(pt, w, 1);
      continue;
    }
    const u32 sxy = gte_read_data(14);
    wr32(w + snw::SXY, sxy);
    const u32 last = rd32(pt + 8);
    const s32 ddx = (s16)sxy - (s16)last, ddy = (s16)(sxy >> 16) - (s16)(last >> 16);
    if (last != snw::NONE && ddx >= -127 && ddx <= 127 && ddy >= -127 && ddy <= 127) {
      const u32 sz3 = gte_read_data(19) & 0xFFFF;
      wr32(w + snw::DEPTH, sz3 >> 2);
      wr32(w + snw::CURSOR, line + 20);
      wr32(line + 8, last);
      wr32(line + 16, sxy);
      const u8 g = (u8)(255 - ((sz3 >> 4) & 255));
      wr8(line + 12, g);
      wr8(line + 13, g);
      wr8(line + 14, g);
      const u32 dm = rd32(w + snw::CURSOR);
      wr32(w + snw::MODE_PK, dm);
      wr32(w + snw::CURSOR, dm + 8);
      wr32(dm, rd32(w + snw::MODE_TAG));
      wr32(dm + 4, rd32(w + snw::MODE));
      const u32 e = rd32(ot + 4) + 4u * ((sz3 >> 2) >> (rd32(w + snw::SHIFT) & 31));
      wr32(w + snw::ENTRY, e);
      ot_link_plain(e, line);
      ot_link_plain(e, dm);
    }
    if (hold) snow_move(pt, w, 1);
    else wr32(pt + 8, sxy);
  }
  wr32(mainx::packet_ptr, rd32(w + snw::CURSOR));
  gcall(mainx::PopMatrix);
  frame_up(80);
}

}  // namespace race
