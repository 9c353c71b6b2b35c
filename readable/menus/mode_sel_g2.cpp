// Mode selection overlay: the preview table's set-up and the three cards that
// open into two pieces.
#define GAME_FILE mode_sel_g2
#include "readable/kit.h"
#include "readable/rows/mode_sel_g2.h"

namespace {

// Fills the preview pointer table from a loaded pack and draws three menu cards, each a body with
// two pieces that grow when chosen. Each card routine hands a constant description to
// draw_sub_card, which compares the selection with the one from the previous call, steps the
// counters and builds three packets through card_piece. Those counters live in guest memory and
// advance once per call, so the call rate sets the animation speed.
enum : u32 {
  G_GET_TPAGE = 0x80028B0C,
  G_GET_CLUT = 0x80028BDC,
  G_GS_GET_ACTIVE_BUFF = 0x8002E228,
  G_LOAD_TIM = 0x80064AAC,
  CARD_GROW_TABLE = 0x80070278,
  LAST_PRIM = 0x80071B54,
  PREVIEW_FRAMES = 0x80071B58,
  PREVIEW_COUNTS = 0x80072218,
};

static inline void ot_link(u32 ot, u32 b, u32 depth, u32 p) { ot_link_header(ot, b, depth, p, false); }

// 0x8005D4A4 mode_sel_preview_init
static void mode_sel_preview_init_(void) {
  // Row i takes count[i] entries from pack word first[i], each an offset in words from the pack's
  // start. Rows 2 and 3 lie in the pack in the opposite order. A row is 288 bytes, room for 72
  // pointers, which row 2 fills exactly.
  static const u32 first[6] = {1, 28, 90, 55, 162, 212}, count[6] = {27, 27, 72, 35, 50, 3};
  u32 pack = gr(A0);
  for (u32 i = 0; i < 6; i++) {
    for (u32 k = 0; k < (count[i] ? count[i] : 1); k++)
      wr32(PREVIEW_FRAMES + 288 * i + 4 * k, pack + 4 * rd32(pack + 4 * (first[i] + k)));
    wr16(PREVIEW_COUNTS + 2 * i, (u16)count[i]);
  }
  frame_down(32);
  gcall_here(G_LOAD_TIM, rd32(PREVIEW_FRAMES), 0, 0, 0, 0);
  frame_up(32);
}

struct CardPiece {
  u16 page_x, page_y, clut_x, clut_y;
  u8 u0, v0, u1, v1;
  s16 x0, y0, x1, y1;
};
struct SubCardDesc {
  s16 card;
  u32 last, grow, counter[2];
  u8 growing_depth, grown_depth, piece_depth;
  CardPiece self, piece[2];
};
const SubCardDesc CARD0 = {0, 0x80071B0C, 0x80071B10, {0x80071B14, 0x80071B16}, 10, 10, 7,
                           {640, 0, 768, 449, 0, 0, 151, 23, -128, -104, 24, -80},
                           {{512, 256, 784, 456, 112, 208, 167, 239, 32, -99, 88, -67},
                            {640, 256, 800, 456, 48, 112, 103, 143, 81, -99, 137, -67}}};
const SubCardDesc CARD1 = {1, 0x80071B18, 0x80071B1C, {0x80071B20, 0x80071B22}, 10, 10, 7,
                           {576, 256, 768, 450, 0, 96, 87, 119, -128, -40, -40, -16},
                           {{640, 0, 832, 456, 184, 144, 255, 167, -10, -35, 62, -11},
                            {512, 256, 848, 456, 168, 208, 239, 231, 68, -35, 140, -11}}};
const SubCardDesc CARD3 = {3, 0x80071B2C, 0x80071B30, {0x80071B32, 0x80071B34}, 6, 10, 6,
                           {512, 256, 768, 451, 0, 0, 127, 23, -128, -72, 0, -48},
                           {{576, 256, 896, 456, 208, 48, 231, 65, 33, -67, 57, -49},
                            {640, 256, 912, 456, 0, 112, 23, 129, 59, -67, 83, -49}}};

static u32 card_piece(u32 p, const CardPiece &c, s32 grow, bool active, bool bright, s16 sel) {
  wr32(LAST_PRIM, p);
  u32 q = rd32(LAST_PRIM);
  wr8(q + 3, 9);
  wr8(q + 7, 44);
  wr16(q + 22, (u16)gcall(G_GET_TPAGE, 0, 0, c.page_x, c.page_y));
  wr16(q + 14, (u16)gcall(G_GET_CLUT, c.clut_x, c.clut_y));
  u8 rgb = active ? (bright ? 127 : 63) : ((sel & 0xF) == 6 ? 19 : 63);
  wr8(q + 4, rgb);
  wr8(q + 5, rgb);
  wr8(q + 6, rgb);
  // Bit 1 of the code byte is semi-transparency: the active card keeps 44 and is opaque, the
  // others get 46.
  wr8(q + 7, active ? rd8(q + 7) & 0xFD : rd8(q + 7) | 2);
  const u8 uv[8] = {c.u0, c.v0, c.u1, c.v0, c.u0, c.v1, c.u1, c.v1};
  // Corners go top left, top right, bottom left, bottom right, as the GPU's four-point polygon
  // needs; a positive grow pushes every side outward.
  const s32 xy[8] = {c.x0 - grow, c.y0 - grow, c.x1 + grow, c.y0 - grow,
                     c.x0 - grow, c.y1 + grow, c.x1 + grow, c.y1 + grow};
  for (u32 i = 0; i < 4; i++) {
    wr16(q + 8 + 8 * i, (u16)xy[2 * i]);
    wr16(q + 10 + 8 * i, (u16)xy[2 * i + 1]);
    wr8(q + 12 + 8 * i, uv[2 * i]);
    wr8(q + 13 + 8 * i, uv[2 * i + 1]);
  }
  return p;
}

static inline s32 grow_of(s32 step) { return rds16(CARD_GROW_TABLE + 2 * (u32)step); }

// The three sub-cards' routines have 72-byte frames (no slot used).
static void draw_sub_card(const SubCardDesc &d) {
  u32 ot = gr(A0), p = gr(A1);
  s16 sel = (s16)gr(A2);
  frame_down(72);
  bool active = (sel & 0xF) == d.card;
  s16 last = rds16(d.last);
  s32 step = 0;
  // The first call with this card newly chosen gives step 0; each later call adds 1 until it holds
  // at 6.
  if (active) step = (last & 0xF) == d.card ? rds16(d.grow) + 1 : 0;
  if (step > 6) step = 6;
  wr16(d.grow, (u16)step);
  u32 b = gcall(G_GS_GET_ACTIVE_BUFF);
  u32 q = card_piece(p, d.self, grow_of(step), active, true, sel);
  ot_link(ot, b, !active ? 13 : step == 6 ? d.grown_depth : d.growing_depth, q);
  p += 40;
  for (u32 k = 0; k < 2; k++) {
    bool selected = sel & (k == 0 ? 0x10 : 0x20);
    s32 c = rds16(d.counter[k]);
    if ((sel & 0xF0) && step) {
      // Counter 0 is idle, and 7 to 13 are growth steps 0 to 6 through c % 7. The first choice
      // starts both pieces at 7; past 13 the chosen one holds at 13 and the other drops to 0.
      // Moving from 0x10 to 0x20 sets the first piece to 0 and starts the second at 7.
      if (sel == last) c += 1;
      else c = (!(last & 0xF0) || (last & (k == 0 ? 0x20 : 0x10))) ? 7 : 0;
      if (c >= 14) c = selected ? 13 : 0;
      if (c <= 6) c = 0;
    } else {
      c = 0;
    }
    wr16(d.counter[k], (u16)c);
    q = card_piece(p, d.piece[k], grow_of(c % 7), active, selected, sel);
    // On the active card, both pieces stay at depth 11, beyond the body's own depth, until one is
    // chosen; then the chosen one uses piece_depth and the other 8.
    u32 depth = !active ? 12 : (sel & 0xF0) ? (selected ? d.piece_depth : 8) : 11;
    ot_link(ot, b, depth, q);
    p += 40;
  }
  // Stored last, because the step and both counters need the previous call's selection.
  wr16(d.last, (u16)sel);
  frame_up(72);
  gr(V1) = rd32(ot + 20 * b + 4);
  gr(V0) = p;
}

// 0x8005EC04 mode_sel_draw_card0
static void mode_sel_draw_card0_(void) { draw_sub_card(CARD0); }
// 0x8005FD68 mode_sel_draw_card1
static void mode_sel_draw_card1_(void) { draw_sub_card(CARD1); }
// 0x800612E0 mode_sel_draw_card3
static void mode_sel_draw_card3_(void) { draw_sub_card(CARD3); }

}  // namespace

const GameEntry game_mode_sel_g2[] = {
    GAME_ENTRY(mode_sel_preview_init),
    GAME_ENTRY(mode_sel_draw_card0),
    GAME_ENTRY(mode_sel_draw_card1),
    GAME_ENTRY(mode_sel_draw_card3),
    GAME_TABLE_END,
};
