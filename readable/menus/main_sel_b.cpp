// Readable functions of the table game_main_sel_b: the boards' model
// converters (quad and triangle polygon records), the course name line (its
// input, glow and name plate) and the rider icons and labels of the board
// panel.
#define GAME_FILE main_sel_b
#include "readable/kit.h"
#include "readable/rows/main_sel_b.h"
#include "readable/menus/main_sel.h"

using namespace msel;

namespace {

constexpr u32 tmd_open_object = 0x8002C504, tmd_next_prim = 0x8002C544, sprintf_ = 0x80044D60;
constexpr u32 line_label = 0x80072024, draw_glow = 0x800726A0, draw_choice_name = 0x80072AD8;
constexpr u32 course_label = 0x8005741E, course_name_texts = 0x8007B080, name_format = 0x8007A6F0;
constexpr u32 label_prim = 0x8007D10C, label_grow_table = 0x8007A6E0;
constexpr u32 glow_grow = 0x8007D0F0, glow_blink = 0x8007D0F4, name_grow = 0x8007D0F8, name_blink = 0x8007D0FC;
constexpr u32 box_prim = 0x8007CFA8;

// The TMD reader's record: texture page, CLUT, four (u, v), four vertices.
constexpr u32 RD_TPAGE = 20, RD_CLUT = 22, RD_UV = 24, RD_VERT = 32;
// The most polygons a model keeps: the size of the buffers the set-up gives.
constexpr s32 MAX_POLYS = 80;

static inline void ft4_head(u32 p, u32 tpx, u32 tpy, u32 clutx, u32 cluty) {
  wr8(p + 3, 9);
  wr8(p + Q_CODE, 0x2C);
  wr16(p + Q_TPAGE, (u16)tpage_id(0, tpx, tpy));
  wr16(p + Q_CLUT, (u16)clut_id(clutx, cluty));
}
static inline void set_gray(u32 p, u32 grey) { ft4_rgb(p, grey); }
static inline u32 shade(u32 s, u32 on1, u32 on2) { return s == on1 || s == on2 ? 127 : s == 11 ? 50 : 76; }
static inline u32 grow_offset(u32 step) { return rd16(label_grow_table + 2 * (u32)rds16(step)); }

// A rider icon or label of the board panel: 33 x 17 or 32 x 16 texels of
// one column, on a 32 x 16 cell.
struct Column {
  u32 u, v;
};
constexpr Column ICONS[4] = {{96, 112}, {0, 128}, {32, 128}, {64, 128}};
constexpr Column LABELS[5] = {{0, 112}, {64, 112}, {32, 112}, {224, 176}, {224, 192}};

static inline void rider_piece(const Column *cols, s32 ncols, s32 j, u32 du, u32 dv, u32 grey, u32 off) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 x = (s32)gr(A3), y = (s32)stack_arg(4);
  // A kind out of the table (a board choice no input gives) has no picture.
  if (j < 0 || j >= ncols) {
    gr(V0) = k;
    return;
  }
  const u32 buf = active_buffer();
  wr32(box_prim, k);
  ft4_head(k, 320, 0, 880, 463);
  ft4_uv(k, cols[j].u, cols[j].v, cols[j].u + du, cols[j].v + dv);
  ft4_xy(k, x - 160, y - 128, x - 128, y - 112);
  set_gray(k, grey);
  ot_link(ot_org(ot, buf) + off, k);
  gr(V0) = k + 40;
}

// The glow and the name plate: their pulse, then a quad of the 4-bit
// page (448, 256) with texture rows 144 to 191; returns the buffer and the
// growth offset of the pulse's step.
struct Plate {
  u32 buf;
  s32 grow;
};
static inline Plate plate_begin(u32 k, u32 grow, u32 blink, bool active, u32 clutx, u32 u0, u32 u1) {
  pulse_step(grow, blink, 7, active);
  const u32 buf = active_buffer();
  wr32(label_prim, k);
  ft4_head(k, 448, 256, clutx, 455);
  ft4_uv(k, u0, 144, u1, 191);
  return {buf, (s32)grow_offset(grow)};
}

static inline s32 rider_of(u32 player) { return rds16(player_choices + 10 * player); }

}  // namespace

// The converters' skeleton: object 0 of the TMD read polygon by polygon
// into the reader's record at sp+16 of the frame, at most 80 records; the
// count is the object's (cut at 80) even when the reader delivers fewer.
template <class Record>
static inline s32 convert(u32 t, u32 frame, Record record) {
  frame_down(frame);
  const u32 rec = gr(SP) + 16;
  const s32 n = (s32)gcall(tmd_open_object, t, 0u);
  const s32 limit = n < MAX_POLYS ? n : MAX_POLYS;
  if (n > 0)
    for (s32 i = 0; i < limit && gcall(tmd_next_prim, rec) != 0; i++) record((u32)i, rec);
  frame_up(frame);
  return limit;
}

// Slot k's texture lies in one of four 8-bit pages, shifted by 0 or 128 in u
// and by 0 to 192 in v, with its own CLUT line.
// 0x80070928 main_sel_tmd_to_ft4
static void main_sel_tmd_to_ft4_(void) {
  const u32 t = gr(A0), b = gr(A1);
  const s32 k = s16v(gr(A2));
  const s32 h = k < 16 ? k : k - 16;
  const u32 tpx = (k & 3) >= 2 ? 896 : 768, tpy = k >= 16 ? 256 : 0;
  const u32 du = 128 * (u32)(h & 1), dv = 64 * (u32)((h >> 2) & 3);
  const u32 cluty = 491 + (u32)k;
  const s32 limit = convert(t, 176, [&](u32 i, u32 rec) {
    const u32 r = b + 112 * i;
    wr8(r + 7, 0x2C);
    wr8(r + 47, 0x2C);
    wr8(r + 3, 9);
    wr8(r + 43, 9);
    wr16(r + Q_TPAGE, (u16)tpage_id(1, tpx, tpy));
    wr16(r + 40 + Q_TPAGE, (u16)tpage_id(1, tpx, tpy));
    wr16(r + Q_CLUT, (u16)clut_id(768, cluty));
    wr16(r + 40 + Q_CLUT, (u16)clut_id(768, cluty));
    for (u32 q = r; q <= r + 40; q += 40)
      for (u32 j = 0; j < 4; j++) {
        wr8(q + Q_UV[j], (u8)(rd8(rec + RD_UV + 2 * j) - du));
        wr8(q + Q_UV[j] + 1, (u8)(rd8(rec + RD_UV + 2 * j + 1) + dv));
      }
    for (u32 j = 0; j < 4; j++)
      for (u32 c = 0; c < 6; c += 2) wr16(r + 80 + 8 * j + c, rd16(rec + RD_VERT + 8 * j + c));
  });
  gr(V0) = (u32)(s32)(s16)limit;
}

// 0x80070DF0 main_sel_tmd_to_ft3
static void main_sel_tmd_to_ft3_(void) {
  const u32 t = gr(A0), b = gr(A1);
  constexpr u32 UV3[3] = {12, 20, 28};
  gr(V0) = (u32)convert(t, 168, [&](u32 i, u32 rec) {
    const u32 r = b + 88 * i;
    wr8(r + 3, 7);
    wr8(r + 7, 0x24);
    wr8(r + 35, 7);
    wr8(r + 39, 0x24);
    for (u32 q = r; q <= r + 32; q += 32) {
      wr16(q + Q_TPAGE, rd16(rec + RD_TPAGE));
      wr16(q + Q_CLUT, rd16(rec + RD_CLUT));
    }
    for (u32 q = r; q <= r + 32; q += 32)
      for (u32 j = 0; j < 3; j++) wr16(q + UV3[j], rd16(rec + RD_UV + 2 * j));
    for (u32 j = 0; j < 3; j++)
      for (u32 c = 0; c < 6; c += 2) wr16(r + 64 + 8 * j + c, rd16(rec + RD_VERT + 8 * j + c));
  });
}

// R1 with left or right steps the course name on the course line; then the
// line's label, its glow and the name plate.
// 0x80071BE8 main_sel_choice_line
static void main_sel_choice_line_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 c = s16v(gr(A2)), d = c & 15;
  const s32 m = rds32(game_mode);
  const bool r1_p1 = rd16(pad_held_p1) & PAD_R1, r1_p2 = rd16(pad_held_p2) & PAD_R1;
  u32 presses = 0;
  bool input = false;
  if ((m == 2 || m == 4) && d == 5 && r1_p1) {
    presses = rd16(pad_new_p1);
    input = true;
  } else if (m == 3 && d == 5 && (r1_p1 || r1_p2)) {
    presses = rd16(pad_new_p1) | rd16(pad_new_p2);
    input = true;
  }
  if (input) {
    const s32 l = rds16(course_label);
    s32 n = l;
    if (presses & PAD_RIGHT) {
      if (l <= 9) n = l + 1;
    } else if (presses & PAD_LEFT) {
      if (l > 0) n = l - 1;
    }
    if (n != l) {
      wr16(course_label, (u16)n);
      sfx(3);
    }
  }
  frame_down(72);
  const u32 s = d == 13 ? 5u : (u32)c;
  const u32 k1 = gcall(line_label, ot, k, s);
  const u32 k2 = gcall_here(draw_glow, ot, k1, s, 205u, 8u);
  gr(V0) = gcall(draw_choice_name, ot, k2, s);
  frame_up(72);
}

// Only where the course can be chosen (game modes 2 to 4).
// 0x800726A0 main_sel_draw_glow
static void main_sel_draw_glow_(void) {
  const u32 ot = gr(A0), k = gr(A1), s = gr(A2) & 0xFFFF;
  const s32 x = (s32)gr(A3), y = s16v(stack_arg(4));
  const s32 m = rds32(game_mode);
  if (m != 2 && m != 3 && m != 4) {
    gr(V0) = k;
    return;
  }
  const Plate pl = plate_begin(k, glow_grow, glow_blink, s == 1, 784, 144, 255);
  const s32 g = pl.grow;
  ft4_xy(k, x - g - 160, y - g - 128, x + g - 48, y + g - 80);
  set_gray(k, shade(s, 1, 9));
  ot_link(ot_org(ot, pl.buf) + (s == 1 || s == 9 ? 32744 : 32760), k);
  gr(V0) = k + 40;
}

// The name plate, then the name's one or two lines.
// 0x80072AD8 main_sel_draw_choice_name
static void main_sel_draw_choice_name_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 a = s16v(gr(A2));
  switch (rds32(game_mode)) {
    case 0: wr16(course_label, rd16(game_course)); break;
    case 5: wr16(course_label, 11); break;
    case 7: wr16(course_label, 13); break;
    case 8: wr16(course_label, 12); break;
    default: break;
  }
  const Plate pl = plate_begin(k, name_grow, name_blink, a == 5, 768, 0, 143);
  const s32 f = pl.grow;
  ft4_xy(k, -f - 60, 60 - f, f + 84, f + 108);
  set_gray(k, shade((u32)a, 5, 5));
  ot_link(ot_org(ot, pl.buf) + (a == 5 ? 32748 : 32752), k);
  frame_down(112);
  const u32 sp = gr(SP), text = sp + 48;
  const u32 colour = a == 5 ? 1 : 0;
  wr32(sp + 20, colour);
  wr32(sp + 24, 0);
  const u32 line1 = course_name_texts + 26 * (u32)rds16(course_label), line2 = line1 + 13;
  gcall(sprintf_, text, name_format, line1);
  if (rd8(line2) != 0) {
    wr32(sp + 16, 198);
    const u32 k3 = gcall(draw_text, ot, k + 40, text, 112u);
    gcall(sprintf_, text, name_format, line2);
    wr32(sp + 16, 214);
    wr32(sp + 20, colour);
    wr32(sp + 24, 0);
    gr(V0) = gcall(draw_text, ot, k3, text, 112u);
  } else {
    wr32(sp + 16, 206);
    gr(V0) = gcall(draw_text, ot, k + 40, text, 112u);
  }
  frame_up(112);
}

// Riders 5 and 6 have one fixed icon.
// 0x8006FC6C main_sel_draw_rider_icon
static void main_sel_draw_rider_icon_(void) {
  const s32 r = rider_of((u32)s16v(gr(A2)));
  const s32 l = s16v(stack_arg(5)), m = s16v(stack_arg(6));
  rider_piece(ICONS, 4, r < 5 ? m : 3, 32, 16, l == 3 || l == 10 ? 127 : 76, 32744);
}

// 0x8006FF30 main_sel_draw_rider_label
static void main_sel_draw_rider_label_(void) {
  const s32 r = rider_of((u32)s16v(gr(A2)));
  const s32 l = s16v(stack_arg(5)), m = s16v(stack_arg(6));
  rider_piece(LABELS, 5, r == 6 ? 4 : r == 5 ? 3 : m, 31, 15, l == 3 || l == 10 ? 127 : l == 11 ? 50 : 76, 60);
}

const GameEntry game_main_sel_b[] = {
    GAME_ENTRY(main_sel_tmd_to_ft4),
    GAME_ENTRY(main_sel_tmd_to_ft3),
    GAME_ENTRY(main_sel_choice_line),
    GAME_ENTRY(main_sel_draw_glow),
    GAME_ENTRY(main_sel_draw_choice_name),
    GAME_ENTRY(main_sel_draw_rider_icon),
    GAME_ENTRY(main_sel_draw_rider_label),
    GAME_TABLE_END,
};
