// Readable functions of the table game_main_sel_a: the menu's frame (display
// set-up, pads, the cursor of the six-position grid, the screen's layers,
// TIM uploads, the flying-quad reset) and its background.
#define GAME_FILE main_sel_a
#include "readable/kit.h"
#include "readable/rows/main_sel_a.h"
#include "readable/menus/main_sel.h"

using namespace msel;

namespace {

// Guest addresses. Drawers defined further down are still called through these with gcall, so each
// value has to agree with the address written above its function, as bg_tiles does with
// main_sel_bg_tiles.
constexpr u32 draw_bg = 0x8005EEA8, bg_tiles = 0x8005EF14, bg_panel = 0x8005F1A0, bg_sprites = 0x8005F38C;
constexpr u32 bg_anim = 0x8005F6E4, choice_line = 0x80071BE8, rider_panel = 0x8005FC24, layer3 = 0x80064E98;
constexpr u32 board_panel = 0x80069C00;
constexpr u32 bg_prim = 0x8007B2FC, bg_anim_frame = 0x8007B300, fly_step = 0x8007B268;
constexpr u32 rider_prim = 0x8007B30C, panel_prim = 0x8007C55C;
constexpr u32 rider_frame_grow = 0x8007B304, rider_frame_blink = 0x8007B308, rider_frame_table = 0x8007A340;
constexpr u32 panel_frame_grow = 0x8007C544, panel_frame_blink = 0x8007C548, panel_frame_table = 0x8007A504;
constexpr u32 records_course = 0x8007C58C, course_tims = 0x8007C560, course_first = 0x8007C594;
constexpr u32 course_count = 0x8007C590, button_code_flag = 0x8005742A;
constexpr u32 rider_bar = 0x80062ADC, rider_frame = 0x80062D30, rider_portrait = 0x80063324;
constexpr u32 rider_name = 0x800637A4, board_player_tag = 0x8005CEF8, next_rider = 0x80063E7C;
constexpr u32 box_prim = 0x8007CFA8, board_frame_grow = 0x8007CFA0, board_frame_blink = 0x8007CFA4;
constexpr u32 board_frame_table = 0x8007A6C0;
constexpr u32 tmd_to_ft4 = 0x80070928, tmd_to_ft3 = 0x80070DF0, special_model_convert = 0x80070FC4;
constexpr u32 board_prims = 0x8007CFDC, board_prim_counts = 0x8007CFAC, special_board = 0x80057452;
constexpr u32 panel_bar = 0x80066BC8, panel_frame = 0x80066E3C, panel_box = 0x80067280, load_tim = 0x8005DB60;
// PlayerChoice fields.
constexpr u32 PC_RIDER = 0, PC_LOOK_A = 4, PC_LOOK_B = 6;

// Two halfwords, low half first, at a halfword boundary.
static inline void wr32_halves(u32 a, u32 v) {
  // pad_new_p1 ends in 6 and pad_rep2 in 2, so neither is word aligned and a 32-bit store would
  // not fit. Writing a pad pair at 0x8007D186 puts the first pad's half there and the second's at
  // 0x8007D188, which is pad_new_p2.
  wr16(a, (u16)v);
  wr16(a + 2, (u16)(v >> 16));
}

static inline u32 bg_grey(u32 light) { return light ? 76 : 50; }

// One background quad in its order of work.
struct BgQuad {
  // u1 and v1 are absolute texel ends, while w and h are sizes added to x and y. Screen
  // coordinates count from the centre of the 320 x 256 picture.
  u32 mode, tpx, tpy, clutx, cluty;
  u32 u0, v0, u1, v1;
  s32 x, y, w, h;
};
// Fills one 40-byte packet, a tag word and nine data words, and links it last. Callers advance p
// by 40 themselves. off is a byte offset into the buffer's tag array.
static inline void bg_quad(u32 ot, u32 buf, u32 off, u32 p, const BgQuad &q, u32 grey) {
  ft4_begin(bg_prim, p);
  wr16(p + Q_TPAGE, (u16)tpage_id(q.mode, q.tpx, q.tpy));
  wr16(p + Q_CLUT, (u16)clut_id(q.clutx, q.cluty));
  ft4_rgb(p, grey);
  ft4_uv(p, q.u0, q.v0, q.u1, q.v1);
  ft4_xy_rect(p, q.x, q.y, q.w, q.h);
  ot_add(ot, buf, off, p);
}

struct Sprite {
  u32 tpx, tpy, v;
  s32 x, y, w, h;
};
// The three pieces meet edge to edge, -160 to -32, -32 to 32 and 32 to 160, and all end at y 136
// (40 + 96, 56 + 80, 72 + 64). Changing one size opens a gap unless its neighbours follow.
constexpr Sprite SPRITES[3] = {{384, 256, 0, -160, 40, 128, 96}, {384, 256, 96, 32, 56, 128, 80},
                               {320, 0, 0, -32, 72, 64, 64}};
struct AnimRow {
  u32 u, v;
  s32 x;
  u32 clutx;
};
// Each picture is a 64 x 16 cell with its own 16-colour table, hence the steps of 16 in clutx. The
// x values differ by up to three pixels, so the strip shifts slightly as it plays.
constexpr AnimRow ANIM[6] = {{0, 64, -140, 784}, {64, 64, -137, 800}, {0, 80, -139, 816},
                             {64, 80, -140, 832}, {0, 96, -138, 848}, {64, 96, -139, 864}};

// Lowers sp by 72 for the fifth to seventh arguments.
static inline u32 call7(u32 fn, u32 a0, u32 a1, u32 a2, u32 a3, u32 a4, u32 a5 = 0, u32 a6 = 0) {
  // The first four arguments travel in registers and the rest on the stack from sp + 16. sp must
  // be read after the frame is lowered, and both frame calls must use the same size or the
  // caller's stack pointer is lost. Arguments left out are stored as 0.
  frame_down(72);
  const u32 sp = gr(SP);
  wr32(sp + 16, a4);
  wr32(sp + 20, a5);
  wr32(sp + 24, a6);
  const u32 r = gcall(fn, a0, a1, a2, a3);
  frame_up(72);
  return r;
}

// A rider or course panel quad in its order of work.
struct PanelQuad {
  // Both corners are absolute here, unlike BgQuad with its width and height.
  u32 mode, tpx, tpy, clutx, cluty;
  u32 u0, v0, u1, v1;
  s32 x0, y0, x1, y1;
};
static inline void panel_quad(u32 global, u32 ot, u32 buf, u32 off, u32 p, const PanelQuad &q, bool semi,
                              u32 grey) {
  ft4_begin(global, p);
  wr16(p + Q_TPAGE, (u16)tpage_id(q.mode, q.tpx, q.tpy));
  wr16(p + Q_CLUT, (u16)clut_id(q.clutx, q.cluty));
  ft4_uv(p, q.u0, q.v0, q.u1, q.v1);
  ft4_xy(p, q.x0, q.y0, q.x1, q.y1);
  // Bit 1 of the code turns on semi-transparency, 0x2C becoming 0x2E. It has to follow ft4_begin,
  // which stores the plain code.
  if (semi) wr8(p + Q_CODE, rd8(p + Q_CODE) | 2);
  ft4_rgb(p, grey);
  ot_add(ot, buf, off, p);
}

// The three-level grey of a layer whose bright states are `on` and 10.
static inline u32 layer_grey(s32 s, s32 on) { return s == on || s == 10 ? 127 : s == 11 ? 50 : 76; }

// The pulse of a frame: grows over six frames, holds, starts again every 31.
struct Pulse {
  u32 buf;
  s32 f;
};
// The cap of 6 makes an active frame read table entries 1 to 6 and then stay on 6. The 31st call
// resets the step, so that call reads entry 0, as an inactive frame does each time. The table
// therefore needs seven halfwords.
static inline Pulse frame_pulse(u32 grow, u32 blink, u32 table, bool active) {
  pulse_step(grow, blink, 6, active);
  const u32 buf = active_buffer();
  const s32 g = rds16(grow);
  return {buf, (s32)rd16(table + 2 * (u32)g)};
}

// A pulsing frame (a0 menu_ot, a1 packet, a2 x, a3 y, stack: state), bright
// at its layer's state `on` and 10: w x h texels from (0, v) of the 8-bit page
// at (448, 256), grown by the pulse's offset on every side.
static inline void pulsing_frame(u32 global, u32 grow, u32 blink, u32 table, s32 on, u32 cluty, u32 v, s32 w,
                                 s32 h) {
  // The arguments are taken from the guest registers before frame_pulse, whose guest call may
  // overwrite them.
  const u32 ot = gr(A0), k = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3), s = s16v(stack_arg(4));
  const Pulse pl = frame_pulse(grow, blink, table, s == on);
  const s32 f = pl.f;
  // The texel ends are one short so that they fit a byte: v 192 with height 64 ends at 255, not
  // 256. On screen, x 4 and width 120 give -156 to -36 at offset 0 and -158 to -34 at offset 2.
  // State 10 is bright and uses the nearer entry like `on`, but does not pulse.
  panel_quad(global, ot, pl.buf, s == on || s == 10 ? 32740 : 32748, k,
             {1, 448, 256, 768, cluty, 0, v, (u32)w - 1, v + (u32)h - 1, subw(subw(x, 160), f), subw(subw(y, 128), f),
              addw(addw(subw(x, 160), w), f), addw(addw(subw(y, 128), h), f)},
             false, layer_grey(s, on));
  gr(V0) = k + 40;
}

struct RiderArt {
  u32 tpx, u, v, cluty, name_u, name_v;
};
// Indexed by rider number, so callers must check for 0 to 6 first. The colour table rows do not
// follow the rider order.
constexpr RiderArt RIDERS[7] = {{320, 0, 80, 456, 80, 160},   {320, 64, 80, 457, 176, 160}, {320, 64, 160, 459, 128, 160},
                                {320, 0, 160, 458, 80, 192},  {320, 64, 0, 461, 128, 192},  {320, 0, 0, 460, 176, 192},
                                {384, 0, 176, 462, 128, 224}};

// Returns the address of a player's record, not its contents. The two records lie 10 bytes apart.
static inline u32 player(u32 n) { return n ? player2_choice : player_choices; }
// Takes the address of a pad's held halfword, not the button bits.
static inline bool r1_held(u32 held) { return rd16(held) & PAD_R1; }

// Right: the next rider; left: the previous one.
static inline void step_rider(u32 pl, u32 presses) {
  if (!(presses & (PAD_RIGHT | PAD_LEFT))) return;
  sfx(3);
  // Right is passed as -1 and left as 1. If both arrive in the same read, right wins.
  const u32 dir = (presses & PAD_RIGHT) ? 0xFFFFFFFFu : 1u;
  wr16(pl + PC_RIDER, (u16)gcall(next_rider, (u32)rds16(pl + PC_RIDER), dir));
}

}  // namespace

// 0x8005BDB4 main_sel_init_display
static void main_sel_init_display_(void) {
  const u32 ot = gr(A0);
  // The frame holds the outgoing argument area, the light records from sp + 16 and the 32-byte
  // view at sp + 64, so none of them overlap.
  frame_down(112);
  const u32 sp = gr(SP);
  gcall(gs_set_resolution, 320u, 256u);
  gcall(GsSetProjection, 512u);
  // The eye sits at z -1000 and looks at the origin, without roll and without a parent coordinate
  // system.
  const u32 view[8] = {0, 0, (u32)-1000, 0, 0, 0, 0, 0};
  for (u32 i = 0; i < 8; i++) wr32(sp + 64 + 4 * i, view[i]);
  gcall(GsSetRefView2, sp + 64);
  wr32(ot_area, gcall(heap_alloc, 0x8000u));
  wr32(ot_area + 4, gcall(heap_alloc, 0x8000u));
  for (u32 i = 0; i < 2; i++) {
    const u32 h = ot + 20 * i;
    // A length of 13 means 2 to the 13th, or 8192 tags of 4 bytes, which is exactly the 0x8000
    // bytes allocated for each buffer. The last tag is at offset 32764. Drawing starts there, so a
    // larger offset in the drawers below lies further back.
    wr32(h, 13);
    wr32(h + 12, 0);
    wr32(h + 8, 0);
    wr32(h + 4, rd32(ot_area + 4 * i));
    wr32(h + 16, rd32(ot_area + 4 * i) + 32764);
  }
  gcall(GsClearOt, 0u, 0u, ot + 20 * active_buffer());
  // Each of the two buffers gets 28000 bytes, room for 700 quads of 40 bytes. The drawers do not
  // check this limit.
  wr32(packet_area, gcall(heap_alloc, 28000u));
  wr32(packet_area + 4, gcall(heap_alloc, 28000u));
  gcall(GsSetWorkBase, rd32(packet_area + 4 * active_buffer()));
  wr16(frame_vblanks, 2);
  wr16(frame_hook_flag, 0);
  gcall(GsSetLightMode, 0u);
  wr32(sp + 16, 0);
  wr32(sp + 20, 0);
  wr32(sp + 24, 1);
  wr8(sp + 28, 127);
  wr8(sp + 29, 127);
  wr8(sp + 30, 127);
  for (u32 l = 0; l < 3; l++) gcall(GsSetFlatLight, l, sp + 16 + 16 * l);
  gcall(GsSetAmbient, 2048u, 2048u, 2048u);
  wr32(pad_new, 0);
  wr32(pad_prev, 0);
  wr32(pad_prev + 4, 0);
  // Four halfwords from pad_held_p1: the held buttons of both pads and then both halves of
  // pad_rep2.
  for (u32 i = 0; i < 8; i += 2) wr16(pad_held_p1 + i, 0);
  wr16(pad_new_p1, 0);
  wr16(pad_new_p2, 0);
  frame_up(112);
}

// New presses, and every held button once the state has not changed for
// nine reads.
// 0x8005C19C main_sel_pad_read
static void main_sel_pad_read_(void) {
  u32 a = gcall(ReadPads, 0u, 0u);
  // This value counts as no buttons. Left alone, its upper half would be added into the second
  // pad's bits in s.
  if (a == 0xFFFF0000u) a = 0;
  const u32 b = gcall(ReadPads, 1u, 0u);
  const u32 s = a + (b << 16);
  const u32 prev = rd32(pad_prev);
  // Keeps the buttons that are down now and were up at the last read: with 0x0040 held and 0x2000
  // just pressed, n is 0x2000 alone.
  const u32 n = s & ~prev;
  wr32(pad_new, n);
  wr32(pad_rep, n);
  u32 rep = n;
  // The read that sees a change sets the count to 0, the next nine equal reads raise it to 9, and
  // from the tenth on each read reports all held buttons. The reset comes after this test, so a
  // change seen at count 9 still reports the full state once.
  if (rds16(pad_count) < 9) {
    wr16(pad_count, (u16)(rds16(pad_count) + 1));
  } else {
    rep = s;
    wr32(pad_rep, s);
  }
  if (s != prev) wr16(pad_count, 0);
  wr32(pad_prev, s);
  wr16(pad_held_p1, (u16)a);
  wr16(pad_held_p2, (u16)(s >> 16));
  wr32_halves(pad_new_p1, n);
  wr32_halves(pad_rep2, rep);
  // The second pad's new and repeated buttons are left in v0 and v1.
  gr(V0) = n >> 16;
  gr(V1) = rd32(pad_rep) >> 16;
}

// 0x8005BA50 main_sel_menu_cursor
static void main_sel_menu_cursor_(void) {
  // c is the cursor state: position in the low bits, flags above. q_at points to a halfword that
  // is 0 when no question is open and otherwise 1 or 2, the answer marked. The new state is
  // returned in v0 and the caller has to store it.
  const s32 c = s16v(gr(A0));
  const u32 q_at = gr(A1);
  const s32 mode = rds32(game_mode);
  u32 f = rd16(pad_new_p1), hl = rd16(pad_held_p1) & 0xFF;
  // In mode 3 either pad moves the cursor, so both pads' bits are merged.
  if (mode == 3) {
    f |= rd16(pad_new_p2);
    hl |= rd16(pad_held_p2) & 0xFF;
  }
  // The position survives in the low four bits: from position 2, confirm gives 0xFFFF8002 and
  // cancel 0x4002. main_sel_draw_screen masks with 15 to get it back.
  const u32 confirm = (u32)c | 0xFFFF8000u, cancel = (u32)c | 0x4000u;
  const s32 q = rds16(q_at);
  u32 r;
  // An open question takes the input before the grid does. Left marks answer 2 and right answer 1,
  // with a sound only when the mark changes; up, down and start do nothing here.
  if (mode != 4 && q != 0) {
    if (f & PAD_CROSS) {
      sfx(4);
      r = confirm;
    } else if (f & PAD_BACK) {
      sfx(5);
      r = cancel;
    } else if (f & PAD_LEFT) {
      if (q == 1) {
        sfx(0);
        wr16(q_at, 2);
      }
      r = (u32)c;
    } else if (f & PAD_RIGHT) {
      if (q == 2) {
        sfx(0);
        wr16(q_at, 1);
      }
      r = (u32)c;
    } else {
      // With no useful press the flag bits are dropped and the bare position is returned.
      r = (u32)c & 15;
    }
  } else if (f & PAD_BACK) {
    if (mode != 0) sfx(5);
    r = cancel;
  } else if (f & PAD_START) {
    // Start confirms position 4 from wherever the cursor stands.
    r = 0xFFFF8004u;
  } else if (hl & PAD_R1) {
    // While R1 is held the cursor stays put, because left and right then step the rider in
    // main_sel_rider_panel or the course in main_sel_layer3. This test must stay ahead of the
    // direction tests.
    r = (u32)c;
  } else if (f & PAD_CROSS) {
    if (mode == 3 && (c == 0 || c == 3)) {
      sfx(4);
      // Records which player confirmed, 0 or 1. If both press in the same read, the first pad
      // counts.
      wr16(confirm_player, (rd16(pad_new_p1) & PAD_CROSS) ? 0 : 1);
    }
    r = confirm;
  } else if (f & (PAD_UP | PAD_DOWN | PAD_LEFT | PAD_RIGHT)) {
    // The grid has two columns and three rows, so up and down move by 2 and wrap: up from 0 gives
    // 4, down from 5 gives 1. Left and right both swap the column. The fallbacks pass over
    // position 1 when it is absent: up from 3 goes on to 5, down from 5 goes on to 3, and a
    // sideways move from 0 stays at 0.
    s32 n, fallback;
    if (f & PAD_UP) {
      n = c - 2 < 0 ? c + 4 : c - 2;
      fallback = 5;
    } else if (f & PAD_DOWN) {
      n = c + 2 >= 6 ? c - 4 : c + 2;
      fallback = 3;
    } else {
      n = (c & 1) ? c - 1 : c + 1;
      fallback = 0;
    }
    // Position 1 exists only in game modes 2 to 4.
    if (n == 1 && (mode < 2 || mode > 4)) n = fallback;
    r = (u32)n;
  } else {
    r = (u32)c;
  }
  gr(V0) = r;
}

// 0x8005C2AC main_sel_draw_screen
static void main_sel_draw_screen_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 s = s16v(gr(A2)), m = s & 15;
  // States 14 and 15 draw nothing and hand the packet pointer back unchanged; state 12 draws the
  // darker background alone.
  if (m > 13) {
    gr(V0) = k;
    return;
  }
  if (m == 12) {
    gr(V0) = gcall(draw_bg, ot, k, 0u);
    return;
  }
  // In most states all four layers get the same s and each compares it with its own number. States
  // 6 to 9 single out one layer: it alone receives s, and the others get 11, their darkest grey.
  s32 choice = s, rider = s, course = s, board = s;
  if (m >= 6 && m <= 9) {
    choice = rider = course = board = 11;
    if (m == 6) rider = s;
    if (m == 7) course = s;
    if (m == 8) board = s;
    if (m == 9) choice = s;
  }
  // Each drawer returns the next free packet, which the following one must receive. Dropping a
  // result would let two layers write over the same packets.
  u32 p = gcall(draw_bg, ot, k, 1u);
  p = gcall(choice_line, ot, p, (u32)choice);
  p = gcall(rider_panel, ot, p, (u32)rider);
  p = gcall(layer3, ot, p, (u32)course);
  gr(V0) = gcall(board_panel, ot, p, (u32)board);
}

// 0x8005DB60 main_sel_load_tim
static void main_sel_load_tim_(void) {
  const u32 t = gr(A0);
  frame_down(32);
  const u32 sp = gr(SP), rect = sp + 16;
  u32 b = t + 8;
  // Bit 3 of the flag word says that a colour table block comes before the pixels. Without it the
  // pixel block starts at t + 8.
  if (rd32(t + 4) & 8) {
    for (u32 i = 0; i < 8; i += 2) wr16(rect + i, rd16(t + 12 + i));
    gcall(LoadImage, rect, t + 20);
    // Width times height counts 16-bit entries, two to a word: a 256 x 1 table gives 128 words, so
    // the pixel block starts 512 bytes after t + 20.
    b = t + 20 + 4 * (u32)gdiv(mulw(rds16(rect + 4), rds16(rect + 6)), 2);
  }
  for (u32 i = 0; i < 8; i += 2) wr16(rect + i, rd16(b + 4 + i));
  if (rds16(rect + 4) > 0 && rds16(rect + 6) > 0) gcall(LoadImage, rect, b + 12);
  // LoadImage only queues the transfer. Waiting here means the texture is in video memory when the
  // routine returns.
  gcall(DrawSync, 0u);
  frame_up(32);
}

// 0x8005E740 main_sel_reset_b268
static void main_sel_reset_b268_(void) {
  // Six consecutive halfwords, one step for each flying quad, are set to 10.
  for (u32 d = 0; d < 6; d++) wr16(fly_step + 2 * d, 10);
}

// ---- Background ----

// 0x8005EEA8 main_sel_draw_bg
static void main_sel_draw_bg_(void) {
  const u32 ot = gr(A0), light = gr(A2);
  // The panel and the tiles share entry 32764, so the order of these two calls decides which
  // covers the other. Sprites and animation use smaller offsets and lie in front of both.
  u32 p = gcall(bg_panel, ot, gr(A1), light);
  p = gcall(bg_tiles, ot, p, light);
  p = gcall(bg_sprites, ot, p, light);
  gr(V0) = gcall(bg_anim, ot, p, light);
}

// 0x8005F1A0 main_sel_bg_panel
static void main_sel_bg_panel_(void) {
  const u32 ot = gr(A0), p = gr(A1), grey = bg_grey(gr(A2));
  const u32 buf = active_buffer();
  // Covers x 32 to 160 and y -128 to -64, the top right corner of the screen.
  bg_quad(ot, buf, 32764, p, {1, 512, 256, 768, 453, 0, 0, 128, 64, 32, -128, 128, 64}, grey);
  gr(V0) = p + 40;
}

// Twenty tiles, column by column.
// 0x8005EF14 main_sel_bg_tiles
static void main_sel_bg_tiles_(void) {
  const u32 ot = gr(A0), grey = bg_grey(gr(A2));
  u32 p = gr(A1);
  const u32 buf = active_buffer();
  // Five columns and four rows of 64 pixels cover the whole 320 x 256 screen, taking 20 packets or
  // 800 bytes.
  for (s32 i = 0; i < 5; i++)
    for (s32 j = 0; j < 4; j++, p += 40)
      bg_quad(ot, buf, 32764, p, {0, 448, 256, 800, 455, 192, 192, 255, 255, 64 * i - 160, 64 * j - 128, 64, 64},
              grey);
  gr(V0) = p;
}

// 0x8005F38C main_sel_bg_sprites
static void main_sel_bg_sprites_(void) {
  const u32 ot = gr(A0), grey = bg_grey(gr(A2));
  u32 p = gr(A1);
  const u32 buf = active_buffer();
  for (const Sprite &s : SPRITES) {
    bg_quad(ot, buf, 32756, p,
            {1, s.tpx, s.tpy, 768, 449, 0, s.v, (u32)s.w, s.v + (u32)s.h, s.x, s.y, s.w, s.h}, grey);
    p += 40;
  }
  gr(V0) = p;
}

// Six pictures, each for two frames.
// 0x8005F6E4 main_sel_bg_anim
static void main_sel_bg_anim_(void) {
  const u32 ot = gr(A0), p = gr(A1), grey = bg_grey(gr(A2));
  s32 f = rds16(bg_anim_frame) + 1;
  // The counter is stepped before it is used and runs 0 to 11, with 12 stored as 0.
  wr16(bg_anim_frame, (u16)(f == 12 ? 0 : f));
  f = rds16(bg_anim_frame);
  // A frame number out of 0..11 (left in memory by other code) reads past
  // the six rows: the strip starts again at its first picture.
  if (f < 0 || f > 11) f = 0;
  // Two frame numbers share a row: 4 and 5 both show row 2, at x -139 with the colour table at
  // 816.
  const AnimRow &r = ANIM[f / 2];
  const u32 buf = active_buffer();
  bg_quad(ot, buf, 32744, p, {0, 320, 0, r.clutx, 463, r.u, r.v, r.u + 64, r.v + 16, r.x, 42, 64, 16}, grey);
  gr(V0) = p + 40;
}

// ---- Rider and course panels ----

// 0x8005FC24 main_sel_rider_panel
static void main_sel_rider_panel_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 c = s16v(gr(A2)), m = rds32(game_mode);
  const u32 p1 = player(0), p2 = player(1);
  if (m == 3) {
    // In mode 3, R1 on either pad lets both players step, each with their own left and right
    // presses.
    if ((c & 15) == 0 && (r1_held(pad_held_p1) || r1_held(pad_held_p2))) {
      step_rider(p1, rd16(pad_new_p1));
      step_rider(p2, rd16(pad_new_p2));
      if (rds16(p1 + PC_RIDER) == rds16(p2 + PC_RIDER) && rds16(p1 + PC_LOOK_A) == rds16(p2 + PC_LOOK_A) &&
          rds16(p1 + PC_LOOK_B) == rds16(p1 + PC_LOOK_A)) {
        const s32 l = rds16(p1 + PC_LOOK_A) + 1;
        wr16(p2 + PC_LOOK_A, (u16)(l == 3 ? 0 : l));
      }
    }
  } else if ((m != 0 || rds16(game_course) == 0) && c == 0 && r1_held(pad_held_p1)) {
    // Outside mode 3 only the first pad counts and c must be exactly 0, without flag bits. In mode
    // 0 the rider can change only while game_course is 0.
    step_rider(p1, rd16(pad_new_p1));
  }
  if (rds16(button_code_flag) != 0 && m != 0)
    for (u32 n = 0; n < 2; n++) {
      // Riders 2 and 3 have their second look forced to equal the first, for both players on each
      // call while the flag is set and the mode is not 0.
      const s32 r = rds16(player(n) + PC_RIDER);
      if (r == 2 || r == 3) wr16(player(n) + PC_LOOK_B, rd16(player(n) + PC_LOOK_A));
    }
  const bool flags = (c & 0x3000) != 0;
  // State 6 splits the panel: portrait, name and bar get 11 and go dark, while the frame gets 10
  // and stays bright without pulsing. With a flag bit set at position 0 the frame also gets 10.
  const s32 c2 = !flags && c == 6 ? 11 : c;
  const s32 fs = (flags && (c & 15) == 0) || (!flags && c == 6) ? 10 : c;
  u32 p = call7(rider_frame, ot, k, 4, 16, (u32)fs);
  if (m == 3) {
    // The mode 3 layout has no portrait. It shows both names, 35 lines apart, each with a player
    // tag, and reduces the state to bright (10) or dark (11).
    const bool on = (c2 & 15) == 0;
    const u32 t = on ? 10 : 11;
    p = call7(rider_name, ot, p, 152, 16, t, (u32)rds16(p1 + PC_RIDER));
    p = call7(rider_name, ot, p, 152, 51, t, (u32)rds16(p2 + PC_RIDER));
    p = call7(board_player_tag, ot, p, 119, 7, t, 0, on);
    p = call7(board_player_tag, ot, p, 119, 42, t, 1, on);
  } else {
    p = call7(rider_portrait, ot, p, 122, 12, (u32)c2, (u32)rds16(p1 + PC_RIDER));
    p = call7(rider_name, ot, p, 64, 54, (u32)c2, (u32)rds16(p1 + PC_RIDER));
  }
  gr(V0) = gcall(rider_bar, ot, p, (u32)(c2 & 15));
  // The linked console whose link state is 2 changes its look when both
  // players chose the same rider and looks.
  u32 v1 = (u32)m;
  // v1 keeps the last value this chain loaded, since it is handed back in the register: the rider
  // if the riders differ, a look if the looks differ, otherwise the link state.
  if (m == 4) {
    v1 = (u32)rds16(p1 + PC_RIDER);
    if ((s32)v1 == rds16(p2 + PC_RIDER)) {
      v1 = (u32)rds16(p1 + PC_LOOK_A);
      if ((s32)v1 == rds16(p2 + PC_LOOK_A)) {
        v1 = (u32)rds16(p1 + PC_LOOK_B);
        if ((s32)v1 == rds16(p2 + PC_LOOK_B)) {
          v1 = rd32(link_state);
          if (v1 == 2) {
            // Looks run 0 to 2, so 2 steps to 3 and is stored as 0.
            const s32 l = rds16(p1 + PC_LOOK_A) + 1;
            wr16(p1 + PC_LOOK_A, (u16)(l == 3 ? 0 : l));
          }
        }
      }
    }
  }
  gr(V1) = v1;
}

// 0x80062ADC main_sel_rider_bar
static void main_sel_rider_bar_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 s = s16v(gr(A2));
  const u32 buf = active_buffer();
  // The bar is opaque only in states 0 and 10 and semi-transparent in the others.
  panel_quad(rider_prim, ot, buf, 32760, k, {0, 512, 256, 816, 455, 0, 64, 208, 160, -156, -126, 52, -30},
             s != 0 && s != 10, layer_grey(s, 0));
  gr(V0) = k + 40;
}

// 0x80062D30 main_sel_rider_frame
static void main_sel_rider_frame_(void) {
  pulsing_frame(rider_prim, rider_frame_grow, rider_frame_blink, rider_frame_table, 0, 450, 0, 120, 32);
}

// A rider out of 0..6 has no picture: nothing is drawn.
// 0x80063324 main_sel_rider_portrait
static void main_sel_rider_portrait_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3), s = s16v(stack_arg(4)), r = s16v(stack_arg(5));
  const u32 buf = active_buffer();
  if (r < 0 || r > 6) {
    gr(V0) = k;
    return;
  }
  const RiderArt &a = RIDERS[r];
  // Rider 6's portrait starts at v 176, and 176 + 80 is 256, which would be stored as 0 in a byte.
  // One texel less ends it at 255. The screen size stays 64 x 80.
  const u32 w = r == 6 ? 63 : 64, h = r == 6 ? 79 : 80;
  panel_quad(rider_prim, ot, buf, s == 0 || s == 10 ? 32736 : 32752, k,
             {1, a.tpx, 256, 768, a.cluty, a.u, a.v, a.u + w, a.v + h, x - 160, y - 128, x - 96, y - 48}, false,
             layer_grey(s, 0));
  gr(V0) = k + 40;
}

// 0x800637A4 main_sel_rider_name
static void main_sel_rider_name_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3), s = s16v(stack_arg(4)), r = s16v(stack_arg(5));
  const u32 buf = active_buffer();
  if (r < 0 || r > 6) {
    gr(V0) = k;
    return;
  }
  const RiderArt &a = RIDERS[r];
  // The same byte limit applies to the name: rider 6 starts at v 224, and 224 + 31 gives 255.
  const u32 w = r == 6 ? 47 : 48, h = r == 6 ? 31 : 32;
  // Names use a single entry, 32732, in front of the portraits in either state, and only two
  // greys.
  panel_quad(rider_prim, ot, buf, 32732, k,
             {0, 320, 0, 768, 464, a.name_u, a.name_v, a.name_u + w, a.name_v + h, x - 160, y - 128, x - 112, y - 96},
             false, s == 0 || s == 10 ? 127 : 76);
  gr(V0) = k + 40;
}

// 0x80064E98 main_sel_layer3
static void main_sel_layer3_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 c = s16v(gr(A2));
  wr16(records_course, 0xFFFF);
  if (rds32(link_state) == 2) {
    gcall(load_tim, rd32(course_tims + 4 * (u32)rds16(game_course)));
  } else if (c == 2 && rds32(game_mode) != 0 && (r1_held(pad_held_p1) || r1_held(pad_held_p2))) {
    // g is the course's position counted from course_first. With first 3, four courses and course
    // 5, g is 2; right makes it 3 and stores course 6, and another right does nothing because 4
    // equals the count. The ends do not wrap and make no sound.
    const s32 d = rds16(game_course), first = rd16(course_first);
    s32 g = (s16)(d - first);
    const u32 n = rd16(pad_new_p1) | rd16(pad_new_p2);
    bool moved = false;
    if (n & PAD_LEFT) {
      if (d != first) g -= 1, moved = true;
    } else if (n & PAD_RIGHT) {
      if (g + 1 != rds16(course_count)) g += 1, moved = true;
    }
    if (moved) {
      sfx(3);
      gcall(load_tim, rd32(course_tims + 4 * (u32)g));
      wr16(game_course, (u16)(g + first));
    }
  }
  frame_down(48);
  const u32 sp = gr(SP);
  // The state is the fifth argument and goes at sp + 16. It is stored again before each call
  // because a callee may overwrite its argument slots. In state 7 the frame gets 10 and stays
  // bright, while bar and box get 11.
  wr32(sp + 16, (u32)(c == 7 ? 10 : c));
  u32 p = gcall(panel_frame, ot, k, 12u, 82u);
  const s32 c3 = c == 7 ? 11 : c;
  wr32(sp + 16, (u32)c3);
  p = gcall(panel_bar, ot, p, 7u, 81u);
  wr32(sp + 16, (u32)c3);
  gr(V0) = gcall(panel_box, ot, p, 87u, 89u);
  frame_up(48);
}

// 0x80066BC8 main_sel_panel_bar
static void main_sel_panel_bar_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3), s = s16v(stack_arg(4));
  const u32 buf = active_buffer();
  // A 208 x 96 piece whose texels end at 207 and 255, since 160 + 96 would not fit a byte. It is
  // opaque only in states 2 and 10.
  panel_quad(panel_prim, ot, buf, 32760, k,
             {0, 512, 256, 832, 455, 0, 160, 207, 255, x - 160, y - 128, x + 48, y - 32}, s != 2 && s != 10,
             layer_grey(s, 2));
  gr(V0) = k + 40;
}

// 0x80066E3C main_sel_panel_frame
static void main_sel_panel_frame_(void) {
  pulsing_frame(panel_prim, panel_frame_grow, panel_frame_blink, panel_frame_table, 2, 452, 192, 96, 64);
}

// 0x80067280 main_sel_panel_box
static void main_sel_panel_box_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3), s = s16v(stack_arg(4));
  const u32 buf = active_buffer();
  panel_quad(panel_prim, ot, buf, 32752, k,
             {1, 576, 256, 768, 454, 0, 128, 112, 208, x - 160, y - 128, x - 48, y - 48}, false, layer_grey(s, 2));
  gr(V0) = k + 40;
}

// ---- Board models and board panel pieces ----

// Byte patches of the menu's light colours, in their order of work.
struct BytePatch {
  // index is a byte offset from 0x8007D0A4, the base used in main_sel_init_models.
  u32 index, value;
};
// Every index appears once, so the order does not affect the result. Indices 3, 7, 11, 15 and 19
// are absent and those bytes keep their contents.
constexpr BytePatch LIGHT_PATCHES[18] = {{8, 0x60}, {10, 0x60}, {0, 0x40},  {4, 0x00},  {1, 0x7F},  {5, 0x00},
                                         {2, 0x7F}, {6, 0x7F},  {12, 0x00}, {9, 0x7F},  {13, 0x7F}, {14, 0x00},
                                         {16, 0xC0}, {20, 0x7F}, {17, 0x40}, {21, 0x00}, {18, 0x40}, {22, 0x00}};

static inline void copy_halves(u32 to, u32 from, u32 bytes) {
  // bytes must be even, since whole halfwords are copied.
  for (u32 i = 0; i < bytes; i += 2) wr16(to + i, rd16(from + i));
}

// The view and light values of the menu, then the boards' polygon records:
// twenty-two quad slots of one model, two triangle models, and the special
// board where the game mode has one.
// 0x8006ADB0 main_sel_init_models
static void main_sel_init_models_(void) {
  const u32 f = gr(A0);
  copy_halves(0x8007D0C4, 0x8007A5D8, 36);
  for (const BytePatch &b : LIGHT_PATCHES) wr8(0x8007D0A4 + b.index, (u8)b.value);
  copy_halves(0x8007D050, 0x8007A5FC, 72);
  copy_halves(0x8007D098, 0x8007A644, 12);
  wr32(0x8007D048, 0x10000);
  wr16(0x8007D04C, 2);
  // The file starts with a table of offsets counted in words from its own start: an entry of 0x10
  // puts the model at f + 0x40.
  auto model = [f](u32 word) { return f + 4 * rd32(f + 4 * word); };
  for (u32 k = 0; k < 22; k++) {
    const u32 b = gcall(heap_alloc, 8960u);
    wr32(board_prims + 4 * k, b);
    // The converter fills the block just allocated and returns the record count, which is kept as
    // a halfword beside the pointer under the same slot number.
    wr16(board_prim_counts + 2 * k, (u16)gcall(tmd_to_ft4, model(1), b, k));
  }
  for (u32 k = 21; k <= 22; k++) {
    const u32 b = gcall(heap_alloc, 7040u);
    wr32(board_prims + 4 * k, b);
    wr16(board_prim_counts + 2 * k, (u16)gcall(tmd_to_ft3, model(k == 21 ? 2 : 3), b, k));
  }
  const s32 m = rds32(game_mode);
  // Modes 2, 5, 7 and 8 can have a special board. It goes in slot 23 and is skipped when
  // special_board is -1, leaving that slot's pointer and count untouched.
  if (m != 2 && m != 5 && m != 7 && m != 8) {
    gr(V1) = (u32)m;
    return;
  }
  gr(V1) = (u32)rds16(special_board);
  if (rds16(special_board) == -1) return;
  const u32 b = gcall(heap_alloc, 8960u);
  wr32(board_prims + 4 * 23, b);
  // v1 is what the converter leaves in it.
  wr16(board_prim_counts + 2 * 23, (u16)gcall(special_model_convert, model(4), b));
}

struct BarPiece {
  u32 tpx, u, v;
  s32 x, w;
};
// The two pieces join at x 79 (31 + 48) and end at 159. The first starts at u 208, so its last
// texel, 208 + 48 - 1, is exactly 255.
constexpr BarPiece BOARD_BARS[2] = {{512, 208, 64, 31, 48}, {576, 0, 0, 79, 80}};

// 0x8006E940 main_sel_panel3_bars
static void main_sel_panel3_bars_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 c = s16v(gr(A2));
  const u32 buf = active_buffer();
  for (u32 i = 0; i < 2; i++) {
    const BarPiece &b = BOARD_BARS[i];
    // Each piece has its own 40-byte packet, at k and k + 40, which is why the routine returns k +
    // 80. Both are opaque only in states 3 and 10.
    panel_quad(box_prim, ot, buf, 32760, k + 40 * i,
               {0, b.tpx, 256, 848, 455, b.u, b.v, b.u + (u32)b.w - 1, b.v + 127, b.x, -76, b.x + b.w, 52},
               c != 10 && c != 3, layer_grey(c, 3));
  }
  gr(V0) = k + 80;
}

// 0x8006ED18 main_sel_panel3_frame
static void main_sel_panel3_frame_(void) {
  // This frame pulses in state 3 and keeps its own step, count and table, so it runs independently
  // of the rider and course frames.
  pulsing_frame(box_prim, board_frame_grow, board_frame_blink, board_frame_table, 3, 451, 40, 120, 32);
}

// GAME_TABLE_END closes the table, so new entries go above it.
const GameEntry game_main_sel_a[] = {
    GAME_ENTRY(main_sel_init_display),
    GAME_ENTRY(main_sel_pad_read),
    GAME_ENTRY(main_sel_menu_cursor),
    GAME_ENTRY(main_sel_draw_screen),
    GAME_ENTRY(main_sel_load_tim),
    GAME_ENTRY(main_sel_reset_b268),
    GAME_ENTRY(main_sel_draw_bg),
    GAME_ENTRY(main_sel_bg_tiles),
    GAME_ENTRY(main_sel_bg_panel),
    GAME_ENTRY(main_sel_bg_sprites),
    GAME_ENTRY(main_sel_bg_anim),
    GAME_ENTRY(main_sel_rider_panel),
    GAME_ENTRY(main_sel_rider_bar),
    GAME_ENTRY(main_sel_rider_frame),
    GAME_ENTRY(main_sel_rider_portrait),
    GAME_ENTRY(main_sel_rider_name),
    GAME_ENTRY(main_sel_layer3),
    GAME_ENTRY(main_sel_panel_bar),
    GAME_ENTRY(main_sel_panel_frame),
    GAME_ENTRY(main_sel_panel_box),
    GAME_ENTRY(main_sel_init_models),
    GAME_ENTRY(main_sel_panel3_bars),
    GAME_ENTRY(main_sel_panel3_frame),
    GAME_TABLE_END,
};
