// Readable functions of the table game_main_sel_g1: the rider models' tables
// from the menu's model file, and the menu's text printer.
#define GAME_FILE main_sel_g1
#include "readable/kit.h"
#include "readable/rows/main_sel_g1.h"
#include "readable/menus/main_sel.h"

using namespace msel;

namespace {

// Fills the menu's rider tables from a model file and prints menu text as textured quads.
// main_sel_setup_models turns the file's offsets into addresses, and its order matters: the
// animation figures at its end are read through pointers stored earlier. main_sel_draw_text works
// independently, building a 40-byte quad per visible character at the primitive pointer and
// returning the address after the last one.
constexpr u32 glyph_prim = 0x8007B2F8;
constexpr u32 stat_defaults = 0x8007A2C0, rider_stats = 0x8007B328, stat_label_ids = 0x8007B31C;
constexpr u32 stat_colours = 0x8007B394, rider_root_coord = 0x8007B3B4, rider_anim_len = 0x8007C418;
constexpr u32 rider_anim_first = 0x8007C434, rider_anims = 0x8007C450, rider_tim_a = 0x8007C488;
constexpr u32 rider_tim_b = 0x8007C4B8, rider_tmd = 0x8007C4E8, rider_anim_a = 0x8007C504, rider_anim_b = 0x8007C520;
constexpr u32 GsMapModelingData = 0x8002EE98, GsInitCoordinate2 = 0x8002E628;

constexpr u8 STAT_COLOURS[6][3] = {{0x40, 0x7F, 0x7F}, {0x00, 0x00, 0x7F}, {0x60, 0x7F, 0x60},
                                   {0x00, 0x7F, 0x00}, {0xC0, 0x40, 0x40}, {0x7F, 0x00, 0x00}};

// Rider r's model entry in the file's table (its animations just before).
static inline u32 model_entry(u32 r) { return r < 4 ? 9 + 9 * r : 27 + 3 * r; }

// These tables run in parallel, indexed by font number: glyph height, texture page, palette
// position and the corner of the first glyph.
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

// The tables of rider textures, models and animations from the model file
// (a table of word offsets), and the statistics panels' defaults.
// 0x800607A0 main_sel_setup_models
static void main_sel_setup_models_(void) {
  const u32 f = gr(A0);
  frame_down(152);
  // Offsets count 4-byte words from the start of the file, so an offset of 100 means byte 400.
  auto entry = [f](u32 k) { return f + 4 * rd32(f + 4 * k); };
  const bool iso = cop0_sr() & 0x10000;
  if (!iso) {
    for (u32 i = 0; i < 108; i += 4) wr32(rider_stats + i, rd32(stat_defaults + i));
    for (u32 i = 0; i < 4; i++) wr16(stat_label_ids + 2 * i, (u16)(3 + i));
    // A word store, so it sets the fifth id to 7 and clears the halfword after it.
    wr32(stat_label_ids + 8, 7);
    for (u32 n = 0; n < 6; n++)
      for (u32 c = 0; c < 3; c++) wr8(stat_colours + 4 * n + c, STAT_COLOURS[n][c]);
  }
  for (u32 t = 0; t < 4; t++)
    for (u32 v = 0; v < 3; v++) {
      // Riders 0 to 3 take nine entries apiece: three image pairs, two animations, one model. For
      // t = 1 the images are entries 10 to 15, the animations 16 and 17, the model 18.
      wr32(rider_tim_a + 12 * t + 4 * v, entry(1 + 9 * t + 2 * v));
      wr32(rider_tim_b + 12 * t + 4 * v, entry(2 + 9 * t + 2 * v));
    }
  for (u32 r = 0; r < 7; r++) wr32(rider_tmd + 4 * r, entry(model_entry(r)));
  for (u32 r = 0; r < 7; r++) gcall(GsMapModelingData, rd32(rider_tmd + 4 * r) + 4);
  for (u32 r = 0; r < 7; r++) {
    // Riders 4 to 6 take just three entries; rider 4 has animations 37 and 38 and model 39.
    wr32(rider_anim_a + 4 * r, entry(model_entry(r) - 2));
    wr32(rider_anim_b + 4 * r, entry(model_entry(r) - 1));
  }
  gcall(GsInitCoordinate2, 0u, rider_root_coord);
  if (!iso)
    for (u32 r = 0; r < 7; r++) {
      wr32(rider_anims + 8 * r, rd32(rider_anim_a + 4 * r));
      wr32(rider_anims + 8 * r + 4, rd32(rider_anim_b + 4 * r));
    }
  for (u32 r = 0; r < 7; r++)
    for (u32 a = 0; a < 2; a++) {
      // Read back from rider_anims, so the copy above must come first; when iso skips it, the
      // pointers already there are used.
      const u32 anim = rd32(rider_anims + 8 * r + 4 * a);
      wr16(rider_anim_len + 4 * r + 2 * a, (u16)rd32(anim + 4));
      wr16(rider_anim_first + 4 * r + 2 * a, (u16)rd32(anim + 12));
    }
  frame_up(152);
}

// One glyph quad per character but the space, 8 pixels a cell, in entry 5.
// 0x8005E784 main_sel_draw_text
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
    // Glyphs sit 16 to a row, starting with the space. In font 0, 'A' is k = 33, column 1 of row
    // 2, giving u0 = 136 and v0 = 24.
    const u32 u0 = (u32)(FONT_U[f] + 8 * (k % 16)), v0 = (u32)(FONT_V[f] + h * (k / 16));
    // Fonts 0 and 1 start at u 128, so a full 8 in the last column would reach 256 and not fit a
    // byte; font 2 ends at 224.
    const u32 u1 = u0 + (f == 2 ? 8 : 7), v2 = v0 + (u32)(f == 2 ? h : h - 1);
    ft4_uv(p, u0, v0, u1, v2);
    // Coordinates are measured from a centre at (160, 128); i also counts spaces, which leave a
    // gap but use no packet.
    const s32 x0 = x + 8 * i - 160, y0 = y - 128;
    ft4_xy(p, x0, y0, x0 + 8, y + h - 128);
    // A colour number outside 0 to 8 writes no colour, leaving those bytes of the packet as they
    // were.
    if (c >= 0 && c <= 8) set_rgb(p, COLOURS[c][0], COLOURS[c][1], COLOURS[c][2]);
    ot_link(ot_org(ot, m) + 20, p);
    p += 40;
  }
  frame_up(224);
  gr(V0) = p;
}

const GameEntry game_main_sel_g1[] = {
    GAME_ENTRY(main_sel_setup_models),
    GAME_ENTRY(main_sel_draw_text),
    GAME_TABLE_END,
};
