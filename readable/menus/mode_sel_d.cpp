// Mode selection overlay: the end of the menu's frame (pads, swap and draw of
// the finished ordering table, and the link exchange while the link is used).
#define GAME_FILE mode_sel_d
#include "readable/kit.h"
#include "readable/rows/mode_sel_d.h"

namespace {

// Ends a menu frame: it reads the pads, waits for drawing and the vertical blank, swaps the
// display buffers, draws the table just built, readies the other buffer's table and packet area,
// and then runs the link exchange. A received tag of 255 stops further exchanges.
enum : u32 {
  G_READ_PADS = 0x8005CCE4,
  G_FRAME_HOOK = 0x80028414,
  G_DRAW_SYNC = 0x800298B8,
  G_WAIT_VBLANK = 0x8003BE30,
  G_GS_SWAP_DISP_BUFF = 0x8002E574,
  G_GS_SORT_CLEAR = 0x8002E0EC,
  G_GS_DRAW_OT = 0x8002F758,
  G_GS_GET_ACTIVE_BUFF = 0x8002E228,
  G_GS_CLEAR_OT = 0x8002F77C,
  G_GS_SET_WORK_BASE = 0x8002F820,
  G_LINK_RESET = 0x8001BFD4,
  G_LINK_EXCHANGE = 0x8006F448,
  G_LINK_RX_TAG = 0x8006F5AC,
  LINK_STATE = 0x8005AE9C,
  PLAYER1 = 0x80057408,
  PLAYER2 = 0x80057412,
  PACKET_AREAS = 0x80071AD8,
  END_FRAME_FLAG = 0x80071AE0,
  VBLANK_COUNT = 0x80071AFC,
  LINK_TX_TAG = 0x80071B00,
  LINK_RX_STATE = 0x80071B04,
};

// 0x8005CB7C mode_sel_end_frame
static void mode_sel_end_frame_(void) {
  u32 ot = gr(A0);
  frame_down(32);
  u32 b = gcall(G_GS_GET_ACTIVE_BUFF);
  gcall(G_READ_PADS);
  if (rds16(END_FRAME_FLAG)) gcall(G_FRAME_HOOK, 0xFFFFFFFFu);
  gcall(G_DRAW_SYNC, 0);
  gcall(G_WAIT_VBLANK, (u32)(s32)rds16(VBLANK_COUNT));
  gcall(G_GS_SWAP_DISP_BUFF);
  gcall(G_GS_SORT_CLEAR, 0, 0, 0, ot + 20 * b);
  gcall(G_GS_DRAW_OT, ot + 20 * b);
  // The swap changes the active buffer, so b is read before it and d after. Using b here would
  // clear the table just handed over for drawing.
  u32 d = gcall(G_GS_GET_ACTIVE_BUFF);
  gcall(G_GS_CLEAR_OT, 0, 0, ot + 20 * d);
  gcall(G_GS_SET_WORK_BASE, rd32(PACKET_AREAS + 4 * d));
  if (rd8(LINK_RX_STATE) != 255) {
    // In state -1 the exchange only clears its result bytes and returns; the reset then follows.
    if (rds32(LINK_STATE) == -1) {
      wr8(LINK_TX_TAG, 255);
      gcall(G_LINK_EXCHANGE, 0, PLAYER1, PLAYER2, 255);
      gcall(G_LINK_RESET);
    } else {
      gcall(G_LINK_EXCHANGE, 0, PLAYER1, PLAYER2, rd8(LINK_TX_TAG));
      wr8(LINK_RX_STATE, (u8)gcall(G_LINK_RX_TAG));
    }
  }
  frame_up(32);
}

}  // namespace

const GameEntry game_mode_sel_d[] = {
    GAME_ENTRY(mode_sel_end_frame),
    GAME_TABLE_END,
};
