// Readable functions of the table game_main_sel_g2: the course models' set-up
// for the game mode, the board layer (its choice input, the spinning board
// model, the two players' choices side by side) and the label of the menu's
// choice lines.
#define GAME_FILE main_sel_g2
#include "readable/kit.h"
#include "readable/rows/main_sel_g2.h"
#include "readable/menus/main_sel.h"

using namespace msel;

namespace {

constexpr u32 bonus_b_on = 0x8005742E, course_counts = 0x8005743C, board_unlock_bits = 0x80057442;
constexpr u32 GsMapModelingData = 0x8002EE98, GsInitCoordinate2 = 0x8002E628, GsLinkObject4 = 0x8003285C;
constexpr u32 TransMatrix = 0x8002004C, SetRotMatrix = 0x800201AC, SetTransMatrix = 0x800201DC;
constexpr u32 RotTransSV = 0x8002040C, RotAverageNclip3 = 0x8002063C, RotAverageNclip4 = 0x800206CC;
constexpr u32 GsSetLsMatrix = 0x8002E6D0, GsSetLightMatrix = 0x8002E700;
constexpr u32 load_tim = 0x8005DB60, board_player_tag = 0x8005CEF8;
constexpr u32 panel3_bars = 0x8006E940, panel3_frame = 0x8006ED18, draw_model = 0x8006F31C;
constexpr u32 rider_icon = 0x8006FC6C, rider_label = 0x8006FF30;
constexpr u32 course_light_colours = 0x8007A458, course_tims = 0x8007C560, course_count = 0x8007C590;
constexpr u32 course_first = 0x8007C594, course_objects = 0x8007C598, course_coords = 0x8007C59C;
constexpr u32 course_lights = 0x8007C5A0;
constexpr u32 board_spin = 0x8007CF98, board_prim_counts = 0x8007CFAC, board_prims = 0x8007CFDC;
constexpr u32 board_colour_memo = 0x8007D044, label_grow = 0x8007D0E8, label_blink = 0x8007D0EC;
constexpr u32 label_prim = 0x8007D10C, label_grow_table = 0x8007A6E0;
// PlayerChoice fields.
constexpr u32 PC_RIDER = 0, PC_BOARD = 2, PC_SLOT = 8;

static inline u32 player(u32 n) { return player_choices + 10 * n; }
static inline bool r1_held(u32 held) { return rd16(held) & PAD_R1; }

// Fifth to seventh arguments into the frame the caller has lowered.
static inline u32 call7(u32 fn, u32 a0, u32 a1, u32 a2, u32 a3, u32 a4, u32 a5, u32 a6) {
  return gcall_here(fn, a0, a1, a2, a3, a4, a5, a6);
}

// The label quads: 4-bit page (576, 256), texture rows from 72.
static inline void ft4_head(u32 p, u32 clutx, u32 cluty) {
  wr8(p + 3, 9);
  wr8(p + Q_CODE, 0x2C);
  wr16(p + Q_TPAGE, (u16)tpage_id(0, 576, 256));
  wr16(p + Q_CLUT, (u16)clut_id(clutx, cluty));
}
static inline void label_uv(u32 p, u32 u0, u32 u1, u32 v1) { ft4_uv(p, u0, 72, u1, v1); }

// The active label opaque at full grey, one entry in front of the others.
static inline void label_shade_link(u32 ot, u32 buf, u32 p, u32 s) {
  const bool on = (s & 0xFFFF) == 4;
  const u8 code = rd8(p + Q_CODE);
  wr8(p + Q_CODE, on ? (u8)(code & ~2) : (u8)(code | 2));
  const u32 grey = on ? 127 : (s & 0xFFFF) == 11 ? 50 : 76;
  ft4_rgb(p, grey);
  ot_link(ot_org(ot, buf) + (on ? 0x7FEC : 0x7FF0), p);
}

// Board choice a: type a / 4, position a mod 4; position 3 is the type's
// special board, which needs its unlock bit.
static inline bool special(s32 a) { return a >= 0 && a % 4 == 3; }
static inline bool locked(s32 a) {
  return special(a) && !((rd16(board_unlock_bits) >> (((u32)(a & 0xFF) / 4) & 31)) & 1);
}

// Moves player n's board choice by the presses and derives the board slot;
// the colour is kept aside while a special board is chosen.
static inline void board_input(u32 n, u32 presses, bool restricted) {
  const u32 pc = player(n), memo = board_colour_memo + 2 * n;
  s32 a = rds16(pc + PC_BOARD);
  const s32 b = rds16(pc + PC_SLOT);
  if (presses & PAD_LEFT) {
    sfx(3);
    a = a - 1 < 0 ? a - 1 + (restricted ? 4 : 12) : a - 1;
    if (locked(a)) a -= 1;
  } else if (presses & PAD_RIGHT) {
    sfx(3);
    if (restricted) {
      a = a + 1 >= 4 ? a - 3 : a + 1;
      if (locked(a)) a = 0;
    } else {
      a = a + 1 >= 12 ? a - 11 : a + 1;
      if (locked(a)) a += 1;
      if (a >= 12) a -= 12;
    }
  }
  const s32 t = a / 4, k = rds16(memo);
  if (special(a)) {
    if (k == 0) wr16(memo, (u16)(b % 6 + 1));
    wr16(pc + PC_SLOT, (u16)(t + 18));
  } else if (k != 0) {
    wr16(memo, 0);
    wr16(pc + PC_SLOT, (u16)(6 * t + k - 1));
  } else {
    wr16(pc + PC_SLOT, (u16)(6 * t + b % 6));
  }
  wr16(pc + PC_BOARD, (u16)a);
}

}  // namespace

// The course models of the game mode: their list in the frame, their
// preview images, lights, coordinates and display objects.
// 0x80065F24 main_sel_init_items
static void main_sel_init_items_(void) {
  const u32 f = gr(A0);
  frame_down(184);
  const u32 list = gr(SP) + 16;
  auto entry = [f](u32 e) { return f + 4 * rd32(f + 4 * e); };
  auto model = [&](u32 k) { wr32(list + 4 * k, entry(8 + 2 * k)); };
  auto image = [&](u32 k) { wr32(course_tims + 4 * k, entry(9 + 2 * k)); };
  const s32 mode = rds32(game_mode);
  switch (mode) {
    case 0:
      model(0);
      model(1);
      wr16(course_first, rd16(game_course));
      image(0);
      wr16(course_count, 2);
      image(1);
      break;
    case 2:
    case 3:
    case 4:
      for (u32 k = 0; k < 10; k++) model(k);
      for (u32 k = 0; k < 10; k++) image(k);
      wr16(course_count, rd16(course_counts + (rds16(bonus_b_on) != 0 ? 2 : 0)));
      wr16(course_first, 0);
      break;
    case 5:
      for (u32 k = 0; k < 3; k++) model(k);
      for (u32 k = 0; k < 3; k++) image(k);
      wr16(course_count, 3);
      wr16(course_first, 10);
      break;
    case 7:
    case 8:
      wr16(course_count, 1);
      model(0);
      wr16(course_first, mode == 7 ? 14 : 15);
      image(0);
      break;
    default: break;
  }
  gcall(load_tim, rd32(course_tims + 4 * (u32)(rds16(game_course) - rds16(course_first))));
  wr32(course_objects, gcall(heap_alloc, (u32)(16 * rds16(course_count))));
  wr32(course_coords, gcall(heap_alloc, (u32)(80 * rds16(course_count))));
  for (s32 i = 0; i < rds16(course_count); i++) {
    const u32 k = i == 1 && mode == 0 ? 10 : (u32)(rds16(course_first) + i);
    const u32 colour = course_light_colours + 6 * k;
    for (u32 j = 0; j < 3; j++) {
      const u32 l = course_lights + 48 * (u32)i + 16 * j;
      wr32(l, 0);
      wr32(l + 4, 0);
      wr32(l + 8, 1);
      for (u32 c = 0; c < 3; c++) wr8(l + 12 + c, rd8(colour + 2 * c));
    }
    const u32 tmd = rd32(list + 4 * (u32)i);
    gcall(GsMapModelingData, tmd + 4);
    gcall(GsInitCoordinate2, 0u, rd32(course_coords) + 80 * (u32)i);
    gcall(GsLinkObject4, tmd + 12, rd32(course_objects) + 16 * (u32)i, 0u);
    const u32 obj = rd32(course_objects) + 16 * (u32)i;
    wr32(obj + 4, rd32(course_coords) + 80 * (u32)i);
    wr32(obj, 0);
  }
  frame_up(184);
}

// The board layer: choice input while R1 is held, the frame, the chosen
// boards' icons and labels, the spinning model (one player) or both players'
// tags (game mode 3), the bars.
// 0x80069C00 main_sel_board_panel
static void main_sel_board_panel_(void) {
  const u32 ot = gr(A0), s = gr(A2);
  u32 p = gr(A1);
  frame_down(112);
  const u32 sp = gr(SP);
  const s32 mode = rds32(game_mode);
  if (mode == 3) {
    if ((s & 15) == 3 && (r1_held(pad_held_p1) || r1_held(pad_held_p2))) {
      if (rds16(player(0) + PC_RIDER) <= 4) board_input(0, rd16(pad_new_p1), false);
      if (rds16(player(1) + PC_RIDER) <= 4) board_input(1, rd16(pad_new_p2), false);
    }
  } else if (r1_held(pad_held_p1) && (s & 0xFFFF) == 3 && (rd16(pad_new_p1) & (PAD_LEFT | PAD_RIGHT)) &&
             rds16(player(0) + PC_RIDER) <= 4) {
    board_input(0, rd16(pad_new_p1), mode == 7);
  }
  wr32(sp + 32, 2304);
  wr32(sp + 36, 320);
  wr32(sp + 40, 12704);
  wr16(sp + 48, 0);
  wr16(sp + 50, 0);
  wr16(sp + 52, 512);
  const bool flags = (s & 0x3000) != 0;
  const u32 code = (flags && (s & 15) == 3) || (!flags && (s & 0xCFFF) == 8) ? 10 : (u32)s16v(s);
  p = call7(panel3_frame, ot, p, 198, 67, code, 0, 0);
  const u32 st = (s & 0xFFFF) == 8 ? 11 : s;
  const s32 b1 = rds16(player(0) + PC_BOARD);
  if (mode == 3) {
    const u32 h = (st & 15) == 3 ? 1 : 0, c = h ? 10 : 11;
    const s32 b2 = rds16(player(1) + PC_BOARD);
    p = call7(rider_icon, ot, p, 0, 276, 107, c, (u32)(b1 % 4));
    p = call7(rider_icon, ot, p, 1, 276, 139, c, (u32)(b2 % 4));
    p = call7(rider_label, ot, p, 0, 243, 108, c, (u32)(b1 / 4));
    p = call7(rider_label, ot, p, 1, 243, 139, c, (u32)(b2 / 4));
    p = call7(board_player_tag, ot, p, 210, 94, c, 0, h);
    p = call7(board_player_tag, ot, p, 210, 120, c, 1, h);
  } else {
    p = call7(rider_icon, ot, p, 0, 276, 139, st, (u32)(b1 % 4));
    p = call7(rider_label, ot, p, 0, 210, 108, st, (u32)(b1 / 4));
    const u32 s16_ = st & 0xFFFF;
    const u32 grey = s16_ == 3 ? 127 : s16_ == 11 ? 50 : 76;
    call7(draw_model, ot, grey, (u32)rds16(player(0) + PC_SLOT), 0, sp + 32, board_spin, sp + 48);
    wr16(board_spin + 2, s16_ == 3 ? (u16)(rd16(board_spin + 2) + 96) : 0);
  }
  gr(V0) = gcall(panel3_bars, ot, p, (u32)s16v(st), 0u);
  frame_up(112);
}

// The board of slot m (riders 5 and 6: their own triangle models) spun by
// S, placed by Q at P, each polygon that faces the viewer shaded and linked
// by its depth.
// 0x8006F31C main_sel_draw_model
static void main_sel_draw_model_(void) {
  const u32 ot = gr(A0), g = gr(A1) & 0xFFFF;
  const s32 slot = s16v(gr(A2)), n = s16v(gr(A3));
  const u32 pos = stack_arg(4), spin = stack_arg(5), place = stack_arg(6);
  frame_down(208);
  const u32 sp = gr(SP), mat = sp + 48, verts = sp + 80, zero = sp + 112;
  const u32 flag = sp + 128, interp = sp + 132, depth = sp + 136;
  const u32 h = active_buffer();
  wr32(zero, 0);
  wr32(zero + 4, 0);
  wr32(zero + 8, 0);
  const u32 shade = g == 127 ? 148 : (u32)gdiv(mulw((s16)g, 127), 100);
  const s32 r = rds16(player(0) + 10 * (u32)n);
  const u32 m = r == 6 ? 22 : r == 5 ? 21 : (u32)slot;
  const bool tri = r == 5 || r == 6;
  const u32 nv = tri ? 3 : 4, size = tri ? 88 : 112, psize = tri ? 32 : 40, voff = tri ? 64 : 80;
  for (s32 i = 0; i < rds16(board_prim_counts + 2 * m); i++) {
    const u32 rec = rd32(board_prims + 4 * m) + size * (u32)i;
    gcall(RotMatrix, spin, mat);
    gcall(TransMatrix, mat, zero);
    gcall(GsSetLsMatrix, mat);
    gcall(GsSetLightMatrix, mat);
    for (u32 k = 0; k < nv; k++) gcall(RotTransSV, rec + voff + 8 * k, verts + 8 * k, flag);
    gcall(RotMatrix, place, mat);
    gcall(TransMatrix, mat, pos);
    gcall(SetRotMatrix, mat);
    gcall(SetTransMatrix, mat);
    const u32 pk = rec + psize * h;
    const s32 z = tri ? (s32)gcall_here(RotAverageNclip3, verts, verts + 8, verts + 16, pk + 8, pk + 16, pk + 24,
                                        interp, depth, flag)
                      : (s32)gcall_here(RotAverageNclip4, verts, verts + 8, verts + 16, verts + 24, pk + 8, pk + 16,
                                        pk + 24, pk + 32, interp, depth, flag);
    const s32 d = rds32(depth);
    if (z > 0 && d > 0) {
      ft4_rgb(pk, shade);
      ot_link(ot_org(ot, h) + 2 * ((u32)d & ~1u), pk);
    }
  }
  frame_up(208);
}

// The label of a choice line: a plate that swells while the line is active
// and its picture.
// 0x80072024 main_sel_draw_line_label
static void main_sel_draw_line_label_(void) {
  const u32 ot = gr(A0), p = gr(A1), s = gr(A2);
  frame_down(56);
  pulse_step(label_grow, label_blink, 7, (s & 0xFFFF) == 4);
  const u32 h = active_buffer();
  wr32(label_prim, p);
  ft4_head(p, 768, 463);
  label_uv(p, 144, 207, 119);
  const s32 e = rd16(label_grow_table + 2 * (u32)rds16(label_grow));
  ft4_xy(p, -e - 140, 54 - e, e - 76, e + 102);
  label_shade_link(ot, h, p, s);
  const u32 q = p + 40;
  wr32(label_prim, q);
  ft4_head(q, 880, 455);
  label_uv(q, 80, 144, 120);
  ft4_xy(q, -140, 54, -76, 102);
  label_shade_link(ot, h, q, s);
  frame_up(56);
  gr(V0) = p + 80;
}

const GameEntry game_main_sel_g2[] = {
    GAME_ENTRY(main_sel_init_items),
    GAME_ENTRY(main_sel_board_panel),
    GAME_ENTRY(main_sel_draw_model),
    GAME_ENTRY(main_sel_draw_line_label),
    GAME_TABLE_END,
};
