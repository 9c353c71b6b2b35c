// Readable functions of the table game_main_sel_g1: the menu's text printer.
#define GAME_FILE main_sel_g1
#include "readable/kit.h"
#include "readable/rows/main_sel_g1.h"
#include "readable/menus/main_sel.h"

using namespace msel;

namespace {

constexpr u32 glyph_prim = 0x8007B2F8;

constexpr s16 FONT_H[3] = {12, 12, 8}, FONT_TP_X[3] = {320, 384, 320}, FONT_TP_Y[3] = {0, 256, 0};
constexpr s16 FONT_CLUT_X[3] = {992, 928, 784}, FONT_CLUT_Y[3] = {455, 463, 468};
constexpr s16 FONT_U[3] = {128, 128, 96}, FONT_V[3] = {0, 176, 128};

constexpr u8 COLOURS[9][3] = {{76, 76, 76},   {127, 127, 127}, {50, 50, 50},   {192, 96, 96},  {96, 192, 96},
                              {96, 96, 192},  {192, 192, 96},  {192, 96, 192}, {96, 192, 192}};

static inline void set_rgb(u32 p, u8 r, u8 g, u8 b) {
  wr8(p + 4, r);
  wr8(p + 5, g);
  wr8(p + 6, b);
}

}  // namespace

// One glyph quad per character but the space, 8 pixels a cell, in entry 5.
static void main_sel_draw_text_(void) {
  const u32 ot = gr(A0), str = gr(A2);
  u32 p = gr(A1);
  const s32 x = s16v(gr(A3)), y = s16v(stack_arg(4)), c = s16v(stack_arg(5)), f = s16v(stack_arg(6));
  frame_down(224);
  const s32 n = (s16)gcall(strlen_, str);
  const u32 m = active_buffer();
  // Three fonts exist; another number would index past their tables.
  for (s32 i = 0; i < n && f >= 0 && f <= 2; i++) {
    const u32 ch = rd8(str + (u32)i);
    if (ch == 32) continue;
    wr32(glyph_prim, p);
    wr8(p + 3, 9);
    wr8(p + Q_CODE, 0x2C);
    wr16(p + Q_TPAGE, (u16)tpage_id(0, (u32)FONT_TP_X[f], (u32)FONT_TP_Y[f]));
    wr16(p + Q_CLUT, (u16)clut_id((u32)FONT_CLUT_X[f], (u32)FONT_CLUT_Y[f]));
    const s32 k = (s32)ch - 32, h = FONT_H[f];
    const u32 u0 = (u32)(FONT_U[f] + 8 * (k % 16)), v0 = (u32)(FONT_V[f] + h * (k / 16));
    const u32 u1 = u0 + (f == 2 ? 8 : 7), v2 = v0 + (u32)(f == 2 ? h : h - 1);
    ft4_uv(p, u0, v0, u1, v2);
    const s32 x0 = x + 8 * i - 160, y0 = y - 128;
    ft4_xy(p, x0, y0, x0 + 8, y + h - 128);
    if (c >= 0 && c <= 8) set_rgb(p, COLOURS[c][0], COLOURS[c][1], COLOURS[c][2]);
    ot_link(ot_org(ot, m) + 20, p);
    p += 40;
  }
  frame_up(224);
  gr(V0) = p;
}

const GameEntry game_main_sel_g1[] = {
    GAME_ENTRY(main_sel_draw_text),
    GAME_TABLE_END,
};
