// What the main selection menu's table files share: the main executable's
// routines and globals they call or read, the menu's own globals, and the
// packet helpers every drawer of the menu uses. Everything is static inline,
// so each file keeps its own copies.
#pragma once
#include "readable/kit.h"

namespace msel {

// Routines of the main executable.
constexpr u32 GetTPage = 0x80028B0C, GetClut = 0x80028BDC, GsGetActiveBuff = 0x8002E228;
constexpr u32 LoadImage = 0x80029B7C, StoreImage = 0x80029BE0, MoveImage = 0x80029C44, DrawSync = 0x800298B8;
constexpr u32 sfx_play = 0x80015BFC, strlen_ = 0x80044CF0, ReadPads = 0x8001B51C;
constexpr u32 RotMatrix = 0x8002077C, ApplyMatrixSV = 0x8001FFEC;
constexpr u32 gs_set_resolution = 0x800127C0, GsSetProjection = 0x8002EF10, GsSetRefView2 = 0x8002F830;
constexpr u32 heap_alloc = 0x8001F270, GsClearOt = 0x8002F77C, GsSetWorkBase = 0x8002F820;
constexpr u32 GsSetLightMode = 0x8002F504, GsSetFlatLight = 0x8002EF40, GsSetAmbient = 0x8002F710;
constexpr u32 GsSwapDispBuff = 0x8002E574, GsSortClear = 0x8002E0EC, GsDrawOt = 0x8002F758;
constexpr u32 wait_vblank = 0x8003BE30, frame_hook = 0x80028414, link_reset = 0x8001BFD4;
constexpr u32 card_check = 0x8001A60C, card_load = 0x8001A8B4, card_save = 0x8001993C, card_format = 0x80017F20;

// Globals of the main executable.
constexpr u32 player_choices = 0x80057408, player2_choice = 0x80057412, game_course = 0x8005741C;
constexpr u32 game_mode = 0x80057420, option_line1 = 0x80057424, option_line3 = 0x80057426;
constexpr u32 option_line0 = 0x80057428, screen_y = 0x80058F4A, link_state = 0x8005AE9C;

// Routines of the menu.
constexpr u32 draw_text = 0x8005E784, pad_read = 0x8005C19C, choice_box = 0x8007472C;
constexpr u32 link_exchange = 0x8007A074, link_poll = 0x8007A1D8;

// Globals of the menu: the frame and the pads.
constexpr u32 ot_area = 0x8007B1EC, packet_area = 0x8007B1F4, frame_hook_flag = 0x8007B1FC;
constexpr u32 pad_count = 0x8007B200, pad_new = 0x8007B204, pad_rep = 0x8007B208, pad_prev = 0x8007B20C;
constexpr u32 confirm_player = 0x8007B214, frame_prim = 0x8007B218, link_value = 0x8007B224;
constexpr u32 link_status = 0x8007B228, frame_vblanks = 0x8007D17C;
constexpr u32 pad_held_p1 = 0x8007D17E, pad_held_p2 = 0x8007D180, pad_rep2 = 0x8007D182;
constexpr u32 pad_new_p1 = 0x8007D186, pad_new_p2 = 0x8007D188;

// Pad buttons.
constexpr u32 PAD_R1 = 0x0008, PAD_TRIANGLE = 0x0010, PAD_CIRCLE = 0x0020, PAD_CROSS = 0x0040;
constexpr u32 PAD_START = 0x0800, PAD_UP = 0x1000, PAD_RIGHT = 0x2000, PAD_DOWN = 0x4000, PAD_LEFT = 0x8000;
constexpr u32 PAD_BACK = PAD_TRIANGLE | PAD_CIRCLE;

// Textured quad fields.
constexpr u32 Q_RGB = 4, Q_CODE = 7, Q_CLUT = 14, Q_TPAGE = 22;
constexpr u32 Q_XY[4] = {8, 16, 24, 32}, Q_UV[4] = {12, 20, 28, 36};

static inline s32 s16v(u32 v) { return (s32)(s16)v; }

static inline u32 active_buffer(void) { return gcall(GsGetActiveBuff); }
static inline u32 tpage_id(u32 mode, u32 x, u32 y) { return gcall(GetTPage, mode, 0u, x, y); }
static inline u32 clut_id(u32 x, u32 y) { return gcall(GetClut, x, y); }
static inline void sfx(u32 n) { gcall(sfx_play, n, 127u); }

// The drawer's current-primitive variable, the quad's length and code.
static inline void ft4_begin(u32 global, u32 p) {
  wr32(global, p);
  wr8(p + 3, 9);
  wr8(p + Q_CODE, 0x2C);
}
static inline void ft4_rgb(u32 p, u32 grey) {
  wr8(p + Q_RGB, (u8)grey);
  wr8(p + Q_RGB + 1, (u8)grey);
  wr8(p + Q_RGB + 2, (u8)grey);
}
// Corners 0 1 on the top edge, 2 3 on the bottom one.
static inline void ft4_uv(u32 p, u32 u0, u32 v0, u32 u1, u32 v1) {
  const u32 u[4] = {u0, u1, u0, u1}, v[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; i++) {
    wr8(p + Q_UV[i], (u8)u[i]);
    wr8(p + Q_UV[i] + 1, (u8)v[i]);
  }
}
static inline void ft4_xy(u32 p, s32 x0, s32 y0, s32 x1, s32 y1) {
  const s32 x[4] = {x0, x1, x0, x1}, y[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; i++) {
    wr16(p + Q_XY[i], (u16)x[i]);
    wr16(p + Q_XY[i] + 2, (u16)y[i]);
  }
}
// Texture rectangle u, v, w, h and screen rectangle x, y, w, h.
static inline void ft4_uv_rect(u32 p, u32 u, u32 v, u32 w, u32 h) { ft4_uv(p, u, v, u + w, v + h); }
static inline void ft4_xy_rect(u32 p, s32 x, s32 y, s32 w, s32 h) { ft4_xy(p, x, y, x + w, y + h); }

// The entry at a byte offset of the active buffer's tag array.
static inline void ot_add(u32 ot, u32 buf, u32 off, u32 p) { ot_link_header(ot, buf, off, p, true); }
// The entry given by its address.
static inline void ot_link(u32 e, u32 p) { ot_link_plain(e, p); }
static inline u32 ot_org(u32 ot, u32 buf) { return rd32(ot + 20 * buf + 4); }

// The pulse of a highlighted piece: while active the step grows by one a
// call up to cap and the frame count runs, both back to 0 after the 31st
// frame; not active, both stay 0.
static inline void pulse_step(u32 grow, u32 blink, s32 cap, bool active) {
  if (active) {
    const s32 g = rds16(grow) + 1;
    wr16(grow, (u16)(g > cap ? cap : g));
    const s32 b = rds16(blink) + 1;
    wr16(blink, (u16)b);
    if (b > 30) {
      wr16(grow, 0);
      wr16(blink, 0);
    }
  } else {
    wr16(grow, 0);
    wr16(blink, 0);
  }
}

}  // namespace msel
