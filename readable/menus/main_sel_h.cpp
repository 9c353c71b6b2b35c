// Readable functions of the table game_main_sel_h: the menu's end of frame.
#define GAME_FILE main_sel_h
#include "readable/kit.h"
#include "readable/rows/main_sel_h.h"
#include "readable/menus/main_sel.h"

using namespace msel;

// Links the menu's own primitive, reads the pads, shows the buffer drawn,
// clears the other, and exchanges the choices over the cable.
static void main_sel_end_frame_(void) {
  const u32 ot = gr(A0);
  frame_down(32);
  const u32 h = ot + 20 * active_buffer();
  ot_link(rd32(h + 4) + 14 * 4, frame_prim);
  gcall(pad_read);
  if (rd16(frame_hook_flag) != 0) gcall(frame_hook, 0xFFFFFFFFu);
  gcall(DrawSync, 0u);
  gcall(wait_vblank, (u32)s16v(rd16(frame_vblanks)));
  gcall(GsSwapDispBuff);
  gcall(GsSortClear, 0u, 0u, 0u, h);
  gcall(GsDrawOt, h);
  const u32 h2 = active_buffer();
  gcall(GsClearOt, 0u, 0u, ot + 20 * h2);
  gcall(GsSetWorkBase, rd32(packet_area + 4 * h2));
  if (rds32(game_mode) == 4 && rd8(link_status) != 255) {
    if (rds32(link_state) == -1) {
      wr8(link_value, 255);
      gcall(link_exchange, 0u, player_choices, player2_choice, 255u);
      gcall(link_reset);
    } else {
      const u32 c = gcall(link_exchange, (u32)rds16(game_course), player_choices, player2_choice,
                          (u32)rd8(link_value));
      wr16(game_course, (u16)c);
      wr8(link_status, (u8)gcall(link_poll));
    }
  }
  frame_up(32);
}

const GameEntry game_main_sel_h[] = {
    GAME_ENTRY(main_sel_end_frame),
    GAME_TABLE_END,
};
