// Readable functions of the table game_main_sel_c: the menu's decorations
// (prompt pieces, rider-screen pieces, title sprite, icon), its effects
// (palette cycle, screen shake, flying quads), and the boarder card with its
// statistics bars and labels.
#define GAME_FILE main_sel_c
#include "readable/kit.h"
#include "readable/rows/main_sel_c.h"
#include "readable/menus/main_sel.h"

using namespace msel;

namespace {

constexpr u32 piece_prim = 0x8007B230, rider_prim = 0x8007B30C, palette_save = 0x8007B238;
constexpr u32 shake_step = 0x8007AFF0, shake_table = 0x8007A27C;
// The flight state is kept per slot: one halfword in each array up to fly_size, whose 12-byte
// spacing leaves room for slots 0 to 5, and an 8-byte rotation vector in fly_rot.
constexpr u32 fly_step = 0x8007B268, fly_x = 0x8007B274, fly_y = 0x8007B280, fly_dx = 0x8007B28C;
constexpr u32 fly_dy = 0x8007B298, fly_w = 0x8007B2A4, fly_h = 0x8007B2B0, fly_size = 0x8007B2BC;
constexpr u32 fly_rot = 0x8007B2C8;
constexpr u32 card_riders = 0x8007B310, stat_label_ids = 0x8007B31C, rider_stats = 0x8007B328;
constexpr u32 stat_pos = 0x8007B37C, stat_colours = 0x8007B394, bar_heights = 0x8007A260, stat_prim = 0x8007B234;
constexpr u32 card_model_pos = 0x8007C400, card_model_rot = 0x8007C410, prim_cursor = 0x80058E0C;
constexpr u32 stat_bar = 0x8005C6F4, stat_label = 0x8005CC78, rider_frame = 0x80062D30, title_sprite = 0x80063164;
constexpr u32 rider_portrait = 0x80063324, rider_name = 0x800637A4, draw_rider_model = 0x80064BC4;

// Labels 0 to 5 are stacked 12 texels apart at u 160. Labels 6 and 7 sit at u 112, where the last
// one ends exactly on row 255 (244 + 11).
constexpr u8 LABEL_U[8] = {160, 160, 160, 160, 160, 160, 112, 112};
constexpr u8 LABEL_V[8] = {0, 12, 24, 36, 48, 60, 232, 244};

// One slice of a statistics bar: a semi-transparent flat quad standing on y.
static inline void bar_slice(u32 ot, u32 buf, u32 p, u32 c, s32 j, s32 rs, s32 gs, s32 bs, s32 x0, s32 x1, s32 y,
                             s32 h) {
  wr32(stat_prim, p);
  wr8(p + 3, 5);
  wr8(p + 7, 0x28);
  // Bit 1 of the primitive code turns on semi-transparency, making 0x28 into 0x2A.
  wr8(p + 7, rd8(p + 7) | 2);
  wr8(p + 4, (u8)(rd8(c) + j * rs));
  wr8(p + 5, (u8)(rd8(c + 1) + j * gs));
  wr8(p + 6, (u8)(rd8(c + 2) + j * bs));
  // The corners go in the GPU's quad order: top left, top right, bottom left, bottom right.
  // Subtracting 128 moves y to the centred origin; the x values arrive already shifted by 160.
  const s32 xs[4] = {x0, x1, x0, x1}, ys[4] = {y - h - 128, y - h - 128, y - 128, y - 128};
  for (u32 i = 0; i < 4; i++) {
    wr16(p + 8 + 4 * i, (u16)xs[i]);
    wr16(p + 10 + 4 * i, (u16)ys[i]);
  }
  ot_add(ot, buf, 56, p);
}

// The card's body: portrait, name, six labelled bars, then the model, which
// draws at prim_cursor. The caller has lowered the frame.
template <class Stat>
static inline u32 boarder_info(u32 ot, u32 k, u32 s, Stat stat) {
  const u32 r = (u32)rds16(card_riders + 2 * s);
  k = gcall_here(rider_portrait, ot, k, 220u, 16u, 10u, r);
  k = gcall_here(rider_name, ot, k, 257u, 58u, 10u, r);
  for (u32 i = 0; i < 6; i++) {
    const s32 x = rds16(stat_pos + 4 * i), y = rds16(stat_pos + 4 * i + 2);
    const u32 k3 = gcall_here(stat_label, ot, k, x, y, (u32)rds16(stat_label_ids + 2 * i));
    // Bars 0 to 2 start at the right edge of their 80-pixel label and grow right, while bars 3 to
    // 5 start at the label's left edge and grow left. The two groups share the three colour pairs,
    // so bars 1 and 4 look alike.
    k = gcall_here(stat_bar, ot, k3, i < 3 ? x + 80 : x, y, (u32)(s32)stat(i), i < 3 ? 0u : 1u,
                   stat_colours + 8 * (i % 3));
  }
  // The model call is not handed k, so the cursor must be stored before it and read back after it.
  // Returning the old k would let the next primitive overwrite the model's.
  wr32(prim_cursor, k);
  gcall_here(draw_rider_model, ot, r, 0u, 1u, card_model_pos, card_model_rot);
  return rd32(prim_cursor);
}

// A decoration quad: texture and screen rectangles, grey, link.
struct Deco {
  u32 tpx, tpy, clutx, cluty;
  // u1 and v1 are the far corner as written to the quad, not a size. Where a piece touches the
  // page edge they must be inclusive: 200 + 56 - 1 = 255 fits the byte, 256 would wrap to 0.
  u32 u0, v0, u1, v1;
  s32 x, y, w, h;
};
static inline void deco(u32 global, u32 ot, u32 buf, u32 off, u32 p, const Deco &d, u32 grey) {
  ft4_begin(global, p);
  wr16(p + Q_TPAGE, (u16)tpage_id(0, d.tpx, d.tpy));
  wr16(p + Q_CLUT, (u16)clut_id(d.clutx, d.cluty));
  ft4_uv(p, d.u0, d.v0, d.u1, d.v1);
  ft4_xy_rect(p, d.x, d.y, d.w, d.h);
  ft4_rgb(p, grey);
  ot_add(ot, buf, off, p);
}

struct Piece {
  u32 clutx, u, v;
  s32 w, h, x, y;
};
// Piece 0 covers y -40 to 24 and the two answers cover y -8 to 24 over it, so the overlap depends
// on their separate ordering table offsets, 8 and 4.
constexpr Piece MENU_PIECES[3] = {{992, 200, 192, 56, 64, -28, -40}, {1008, 136, 208, 32, 32, -32, -8},
                                  {1008, 168, 208, 32, 32, 0, -8}};

}  // namespace

// The two-answer prompt: the marked answer (a2) darker.
// 0x8005D6C4 main_sel_menu_pieces
static void main_sel_menu_pieces_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  // The value is compared with the piece index, so the answers are 1 and 2; 0 would darken the
  // large piece, and a number outside 0 to 2 leaves all three at full grey.
  const s32 marked = s16v(gr(A2));
  frame_down(136);
  const u32 buf = active_buffer();
  for (s32 i = 0; i < 3; i++) {
    const Piece &c = MENU_PIECES[i];
    deco(piece_prim, ot, buf, i == 0 ? 8 : 4, k + 40 * (u32)i,
         {384, 0, c.clutx, 464, c.u, c.v, c.u + (u32)c.w - 1, c.v + (u32)c.h - 1, c.x, c.y, c.w, c.h},
         i == marked ? 76 : 127);
  }
  frame_up(136);
  gr(V0) = k + 120;
}

// Three pieces of the rider screen, placed by the side flag.
// 0x80063AEC main_sel_rider_pieces
static void main_sel_rider_pieces_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const bool s = s16v(gr(A2)) != 0;
  frame_down(128);
  const u32 buf = active_buffer();
  // The flag moves pieces 0 and 1, which swap the place at (0, -104). Piece 2 stays where it is
  // and only takes its picture from 16 rows further down.
  const Deco d[3] = {
      {320, 0, 944, 463, 0, 144, 48, 160, s ? 0 : -24, s ? -104 : 8, 48, 16},
      {320, 0, 944, 463, 48, 144, 96, 160, s ? -24 : 0, s ? -40 : -104, 48, 16},
      {320, 0, 784, 464, 64, s ? 224u : 208u, 80, (s ? 224u : 208u) + 16, 48, -104, 16, 16},
  };
  for (u32 i = 0; i < 3; i++) deco(rider_prim, ot, buf, 4, k + 40 * i, d[i], 127);
  frame_up(128);
  gr(V0) = k + 120;
}

// 0x80063164 main_sel_title_sprite
static void main_sel_title_sprite_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const u32 buf = active_buffer();
  deco(rider_prim, ot, buf, 32736, k, {576, 256, 1008, 463, 80, 24, 160, 48, -80, -104, 80, 24}, 127);
  gr(V0) = k + 40;
}

// A 16 x 16 icon at a 320 x 256 position, lit or not.
// 0x8005C490 main_sel_icon
static void main_sel_icon_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3);
  // Only the low half of the argument counts: nonzero picks the picture at row 0, zero the one at
  // row 16.
  const u32 v = (stack_arg(4) & 0xFFFF) ? 0 : 16;
  const u32 buf = active_buffer();
  deco(piece_prim, ot, buf, 40, k, {576, 256, 976, 455, 240, v, 255, v + 15, x - 160, y - 128, 16, 16}, 127);
  gr(V0) = k + 40;
}

// Twelve CLUT entries of line 455 turn by one toward higher x.
// 0x8005DAC4 main_sel_cycle_palette
static void main_sel_cycle_palette_(void) {
  frame_down(40);
  const u32 rect = gr(SP) + 16;
  const u16 r[4] = {988, 455, 1, 1};
  for (u32 i = 0; i < 4; i++) wr16(rect + 2 * i, r[i]);
  // Entry 988 has to be saved first, because the move of 977..987 to 978..988 overwrites it. The
  // saved colour then goes into 977, closing the ring.
  gcall(StoreImage, rect, palette_save);
  wr16(rect, 977);
  wr16(rect + 4, 11);
  gcall(MoveImage, rect, 978u, 455u);
  wr16(rect, 977);
  wr16(rect + 4, 1);
  gcall(LoadImage, rect, palette_save);
  // The image calls only queue their transfers, so this waits until they are finished before
  // returning.
  gcall(DrawSync, 0u);
  frame_up(40);
}

// 0x8005DC54 main_sel_shake_screen
static void main_sel_shake_screen_(void) {
  // The step runs from 1 to 15 and then restarts at 1, so the table is read at 0 to 14. The result
  // is 1 only on the fifteenth call of a round, which tells the caller that the shake is over.
  const s32 n = rds16(shake_step) == 15 ? 1 : rds16(shake_step) + 1;
  wr16(shake_step, (u16)n);
  wr16(screen_y, (u16)(rds16(shake_table + 2 * (u32)(n - 1)) + 16));
  gr(V0) = n == 15 ? 1 : 0;
}

// One frame of a quad flying, turning and growing from a rectangle to the
// centre (direction 0) or back.
// 0x8005DD48 main_sel_fly_quad
static void main_sel_fly_quad_(void) {
  const u32 ot = gr(A0), rect = gr(A1), q = stack_arg(4);
  const bool back = s16v(gr(A2)) != 0;
  const bool back_one = s16v(gr(A2)) == 1;
  const s32 d = s16v(gr(A3));
  frame_down(136);
  const u32 sp = gr(SP);
  const u32 buf = active_buffer();
  const u32 o = 2 * (u32)d, rot = fly_rot + 8 * (u32)d;
  // Step 10 means the slot is at rest, so this call starts a new flight; a slot must hold 10
  // before its first use. The rectangle is read only here, and later frames work from the stored
  // copy.
  if (rds16(fly_step + o) == 10) {
    for (u32 i = 0; i < 3; i++) wr16(rot + 2 * i, 0);
    wr16(fly_step + o, 0);
    wr16(fly_w + o, rd16(rect + 4));
    wr16(fly_h + o, rd16(rect + 6));
    wr16(fly_x + o, (u16)(rds16(rect) + 160));
    wr16(fly_y + o, (u16)(rds16(rect + 2) + 128));
    const s32 w = rds16(fly_w + o), h = rds16(fly_h + o), x = rds16(fly_x + o), y = rds16(fly_y + o);
    // A tenth of the way from the rectangle's centre to (160, 120). For x 60 and width 40 it is
    // (-20 - 60 + 160) / 10 = 8. The division drops the remainder, so the path can end a few
    // pixels short of the target.
    wr16(fly_dx + o, (u16)((w / -2 - x + 160) / 10));
    wr16(fly_dy + o, (u16)((h / -2 - y + 120) / 10));
    wr16(fly_size + o, back ? 140 : 0);
  }
  // A full turn is 4096 units, so ten frames of 410 turn the quad about once around z.
  wr16(rot + 4, (u16)(rds16(rot + 4) + (back ? -410 : 410)));
  // This is added to both half extents. It runs from 14 to 140 on the way to the centre and from
  // 126 down to 0 on the way back, since the change comes before the drawing.
  wr16(fly_size + o, (u16)(rds16(fly_size + o) + (back ? -14 : 14)));
  gcall(RotMatrix, rot, sp + 16);
  const s32 t = rds16(fly_size + o), a = rds16(fly_w + o) / 2, b = rds16(fly_h + o) / 2;
  for (u32 i = 0; i < 4; i++) {
    wr16(sp + 80, (u16)(i == 0 || i == 2 ? -(a + t) : a + t));
    wr16(sp + 82, (u16)(i < 2 ? -(b + t) : b + t));
    wr16(sp + 84, 0);
    gcall(ApplyMatrixSV, sp + 16, sp + 80, sp + 48 + 8 * i);
  }
  // Only the colour, corners and link are written here; the caller must have filled in the quad's
  // code, texture page, CLUT and texture coordinates.
  ft4_rgb(q, 127);
  // Both directions use the same path: going in, the factor runs from 0 to 9; going back, from 10
  // down to 1.
  const s32 s = rds16(fly_step + o), pf = back ? 10 - s : s;
  const s32 cx = (s16)(rds16(fly_x + o) + a + pf * rds16(fly_dx + o) - 160);
  const s32 cy = (s16)(b + rds16(fly_y + o) + pf * rds16(fly_dy + o) - 128);
  for (u32 i = 0; i < 4; i++) {
    wr16(q + Q_XY[i], (u16)(cx + rds16(sp + 48 + 8 * i)));
    wr16(q + Q_XY[i] + 2, (u16)(cy + rds16(sp + 50 + 8 * i)));
  }
  ot_add(ot, buf, 4, q);
  wr16(fly_step + o, (u16)(s + 1));
  u32 ended = 0;
  // The tenth frame leaves the step at 10, so the next call for this slot begins again. The caller
  // has to stop on the result 1 if it wants a single flight.
  if (s == 9) {
    ended = 1;
    // The sound needs a direction of exactly 1; other nonzero values fly back silently, as do
    // slots above 3.
    if (back_one && d <= 3) sfx(7);
  }
  frame_up(136);
  gr(V0) = ended;
}

// A bar of g pixels in 9-pixel slices (8 wide and a gap), the colour a tenth
// of the way toward the end colour per slice.
// 0x8005C6F4 main_sel_stat_bar
static void main_sel_stat_bar_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3), g = s16v(stack_arg(4));
  const bool right = s16v(stack_arg(5)) != 0;
  const u32 c = stack_arg(6);
  frame_down(128);
  const u32 buf = active_buffer();
  const s32 rs = ((s32)rd8(c + 4) - rd8(c)) / 10, gs = ((s32)rd8(c + 5) - rd8(c + 1)) / 10;
  const s32 bs = ((s32)rd8(c + 6) - rd8(c + 2)) / 10;
  // For g = 31 this gives three full slices and a rest of 4, drawn as a narrower fourth slice, and
  // the result is k + 96. A multiple of 9 has no rest, and g = 0 draws nothing and returns k.
  const s32 n = g / 9, e = g - 9 * n;
  s32 slices = 0;
  if (g >= 9)
    for (s32 j = 0; j < n; j++, slices++) {
      // To the left, slice j ends at x - 9 * j and begins 8 pixels before that, so the gaps mirror
      // those of a bar running right.
      const s32 x0 = right ? x - 160 + 9 * j : x - 160 - 9 * j - 8;
      bar_slice(ot, buf, k + 24 * (u32)j, c, j, rs, gs, bs, x0, x0 + 8, y, rd16(bar_heights + 2 * (u32)j));
    }
  if (e != 0) {
    const s32 x0 = right ? x - 160 + 9 * n : x - 160 - 9 * n - e;
    bar_slice(ot, buf, k + 24 * (u32)n, c, n, rs, gs, bs, x0, x0 + e, y, rd16(bar_heights + 2 * (u32)n));
    slices++;
  }
  frame_up(128);
  gr(V0) = k + 24 * (u32)slices;
}

// Labels 0..7; another number has no picture and draws nothing.
// 0x8005CC78 main_sel_stat_label
static void main_sel_stat_label_(void) {
  const u32 ot = gr(A0), k = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3), f = s16v(stack_arg(4));
  const u32 buf = active_buffer();
  if (f < 0 || f > 7) {
    // Handing back k unchanged lets the caller's chain of primitives go on without a hole.
    gr(V0) = k;
    return;
  }
  ft4_begin(piece_prim, k);
  wr16(k + Q_TPAGE, (u16)tpage_id(0, 576, 256));
  wr16(k + Q_CLUT, (u16)clut_id(1008, 455));
  ft4_rgb(k, 127);
  ft4_uv_rect(k, LABEL_U[f], LABEL_V[f], 79, 11);
  ft4_xy_rect(k, x - 160, y - 128, 80, 12);
  ot_add(ot, buf, 52, k);
  gr(V0) = k + 40;
}

// 0x800625E4 main_sel_draw_boarder_info
static void main_sel_draw_boarder_info_(void) {
  const u32 ot = gr(A0), s = gr(A2), stats = gr(A3);
  u32 k = gr(A1);
  const bool framed = (stack_arg(4) & 0xFFFF) != 0;
  frame_down(80);
  if (framed) k = gcall_here(rider_frame, ot, k, 4u, 16u, 10u);
  // These statistics are bar lengths in pixels, used as they stand, so a bar can end in a partial
  // slice.
  gr(V0) = boarder_info(ot, k, s, [stats](u32 i) { return rds16(stats + 2 * i); });
  frame_up(80);
}

// 0x8006283C main_sel_draw_boarder_card
static void main_sel_draw_boarder_card_(void) {
  const u32 ot = gr(A0), s = (u32)s16v(gr(A2));
  u32 k = gr(A1);
  const bool framed = gr(A3) != 0;
  frame_down(72);
  if (framed) {
    k = gcall_here(rider_frame, ot, k, 4u, 16u, 10u);
    k = gcall(title_sprite, ot, k);
  }
  const u32 slot = card_riders + 2 * s;
  // Here a statistic is a count of slices from the rider's row of six halfwords. Multiplying by 9
  // gives whole slices: 7 becomes 63 pixels, seven slices with no rest.
  gr(V0) = boarder_info(ot, k, s, [slot](u32 i) {
    return (s32)(s16)(9 * rds16(rider_stats + 12 * (u32)rds16(slot) + 2 * i));
  });
  frame_up(72);
}

const GameEntry game_main_sel_c[] = {
    GAME_ENTRY(main_sel_menu_pieces),
    GAME_ENTRY(main_sel_rider_pieces),
    GAME_ENTRY(main_sel_title_sprite),
    GAME_ENTRY(main_sel_icon),
    GAME_ENTRY(main_sel_cycle_palette),
    GAME_ENTRY(main_sel_shake_screen),
    GAME_ENTRY(main_sel_fly_quad),
    GAME_ENTRY(main_sel_stat_bar),
    GAME_ENTRY(main_sel_stat_label),
    GAME_ENTRY(main_sel_draw_boarder_info),
    GAME_ENTRY(main_sel_draw_boarder_card),
    GAME_TABLE_END,
};
