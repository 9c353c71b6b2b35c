// Mode selection overlay: graphics set-up, pads, cursor and result, the
// menu screen's drawing (background, cards, grid, frames, caption letters,
// preview and badges) and the hidden codes.
#define GAME_FILE mode_sel_a
#include "readable/kit.h"
#include "readable/rows/mode_sel_a.h"
#include "readable/menus/mode_sel_codes.h"

namespace {

// Runs the mode selection menu on state kept at fixed guest addresses, with arguments and results
// mostly in guest registers. Pad words feed the cursor routine, which turns a selection word into
// the next one: the low nibble is the card, 0x10 and 0x20 the piece, 0x8000 a confirmed and 0x4000
// a cancelled choice. Drawing routines take a packet address, link primitives into the active
// buffer's ordering table and return the next free address, so their calls must be chained.
// Graphics set-up has to come first, since it allocates the tables and packet areas.
enum : u32 {
  // Guest routines.
  G_BANK1_PLAY = 0x80015EA4,
  G_SFX_PLAY = 0x80015BFC,
  G_READ_PADS = 0x8001B51C,
  G_HEAP_ALLOC = 0x8001F270,
  G_ROT_MATRIX = 0x8002077C,
  G_APPLY_MATRIX_SV = 0x8001FFEC,
  G_GET_TPAGE = 0x80028B0C,
  G_GET_CLUT = 0x80028BDC,
  G_GET_GRAPH_TYPE = 0x800297A0,
  G_DRAW_SYNC = 0x800298B8,
  G_LOAD_IMAGE = 0x80029B7C,
  G_GS_SET_RESOLUTION = 0x800127C0,
  G_GS_GET_ACTIVE_BUFF = 0x8002E228,
  G_GS_SET_PROJECTION = 0x8002EF10,
  G_GS_SET_FLAT_LIGHT = 0x8002EF40,
  G_GS_SET_LIGHT_MODE = 0x8002F504,
  G_GS_SET_AMBIENT = 0x8002F710,
  G_GS_CLEAR_OT = 0x8002F77C,
  G_GS_SET_WORK_BASE = 0x8002F820,
  G_GS_SET_REF_VIEW2 = 0x8002F830,
  G_RAND = 0x80044D30,
  G_STRLEN = 0x80044CF0,
  G_DRAW_CARD0 = 0x8005EC04,
  G_DRAW_CARD1 = 0x8005FD68,
  G_DRAW_CARD2 = 0x80060EDC,
  G_DRAW_CARD3 = 0x800612E0,
  G_DRAW_GRID = 0x800624B8,
  G_DRAW_CARD4 = 0x80062AEC,
  G_DRAW_CARD5 = 0x800630A8,
  G_DRAW_FRAME = 0x80063668,
  G_DRAW_FRAME2 = 0x80063A34,
  G_DRAW_LETTER = 0x80063E80,
  G_DRAW_PREVIEW = 0x80064200,
  G_DRAW_SURPRISE = 0x8006456C,
  G_DRAW_BADGE = 0x80064798,
  G_LOAD_TIM = 0x80064AAC,
  // Globals.
  PLAYER_CHOICES = 0x80057408,
  GAME_COURSE = 0x8005741C,
  GAME_MODE = 0x80057420,
  BUTTON_CODE_FLAG = 0x8005742A,
  BONUS_A_ON = 0x8005742C,
  BONUS_B_ON = 0x8005742E,
  SQUARE_CODE_FLAG = 0x80057430,
  BONUS_A_VALUE = 0x80057432,
  UNLOCK_B = 0x80057444,
  UNLOCK_A = 0x80057446,
  CAPTION_TEXTS = 0x80070260,
  CARD_GROW_TABLE = 0x80070278,
  CAPTION_CARD = 0x80070B2C,
  BUTTON_CODE_TABLE = 0x800701EC,
  BUTTON_CODE_ROW = 0x80071AA4,
  BUTTON_CODE_STEP = 0x80071AA8,
  BUTTON_CODE_TIMER = 0x80071AAC,
  SQUARE_CODE_COUNT = 0x80071ACC,
  OT_TAG_ARRAYS = 0x80071AD0,
  PACKET_AREAS = 0x80071AD8,
  END_FRAME_FLAG = 0x80071AE0,
  PAD_REPEAT_COUNT = 0x80071AE4,
  PAD2_MISSING = 0x80071AE8,
  PAD_PRESSED = 0x80071AEC,
  PAD_REPEAT = 0x80071AF0,
  PAD_LAST_HELD = 0x80071AF4,
  VBLANK_COUNT = 0x80071AFC,
  CAPTION_X = 0x80071B08,
  CARD2_LAST = 0x80071B24,
  CARD2_GROW = 0x80071B28,
  PREVIEW_TIMER = 0x80071B48,
  PREVIEW_FRAME = 0x80071B4C,
  PREVIEW_SHOWN = 0x80071B50,
  LAST_PRIM = 0x80071B54,
  PREVIEW_FRAMES = 0x80071B58,
  PREVIEW_COUNTS = 0x80072218,
  PAD1_HELD = 0x800832BA,
  PAD2_HELD = 0x800832BC,
  PAD1_REPEAT = 0x800832BE,
  PAD2_REPEAT = 0x800832C0,
  PAD1_PRESSED = 0x800832C2,
  PAD2_PRESSED = 0x800832C4,
  MENU_DIM = 0x800832C6,
};

enum : u32 {
  B_L1 = 0x0004, B_R1 = 0x0008, B_TRIANGLE = 0x0010, B_CIRCLE = 0x0020, B_CROSS = 0x0040, B_SQUARE = 0x0080,
  B_START = 0x0800, B_UP = 0x1000, B_RIGHT = 0x2000, B_DOWN = 0x4000, B_LEFT = 0x8000,
};

// depth is the ordering table slot, 0 to 15. Higher slots are drawn first, so a smaller number
// lies in front.
static inline void ot_link(u32 ot, u32 b, u32 depth, u32 p) { ot_link_header(ot, b, depth, p, false); }

static inline u32 active_buff(void) { return gcall(G_GS_GET_ACTIVE_BUFF); }
static inline s16 grow_of(s32 step) { return rds16(CARD_GROW_TABLE + 2 * (u32)step); }

// ---- Primitives ------------------------------------------------------------------

static void sprt_set(u32 p, u8 code, u16 clut, u8 u, u8 v, s16 x, s16 y, s16 w, s16 h) {
  // Four words follow the tag, which makes the packet 20 bytes, the step callers add to p. A
  // sprite has no texture page of its own, so callers put a page command after it.
  wr8(p + 3, 4);
  wr8(p + 4, 127);
  wr8(p + 5, 127);
  wr8(p + 6, 127);
  wr8(p + 7, code);
  wr16(p + 8, (u16)x);
  wr16(p + 10, (u16)y);
  wr8(p + 12, u);
  wr8(p + 13, v);
  wr16(p + 14, clut);
  wr16(p + 16, (u16)w);
  wr16(p + 18, (u16)h);
}

static u32 dr_tpage_add(u32 ot, u32 b, u32 p, u32 mode, u32 x, u32 y) {
  wr8(p + 3, 1);
  u32 mask = 0x27FF, base = 0xE1001000u;
  // GPU types 1 and 2 keep the page bits and the draw-to-display flag in other places, hence two
  // masks and bases. On the other types an 8-bit page at (832, 0) is 0x8D and gives 0xE100048D.
  if (gcall(G_GET_GRAPH_TYPE) != 1 && gcall(G_GET_GRAPH_TYPE) != 2) mask = 0x9FF, base = 0xE1000400u;
  wr32(p + 4, base | (mask & gcall(G_GET_TPAGE, mode, 0, x, y)));
  // Linked after its sprite into the same slot: the newest link in a slot is drawn first, so the
  // page is set before the sprite uses it.
  ot_link(ot, b, 15, p);
  return p + 8;
}

static void play_cheer(void) {
  s32 r = (s32)gcall(G_RAND);
  gcall(G_BANK1_PLAY, 0x20000, (u32)(15 + grem(r, 2)));
}

// Textured quads: the address goes through last_prim, as the guest's does.
static u32 ft4_begin(u32 p, u32 mode, u32 px, u32 py, u32 cx, u32 cy) {
  wr32(LAST_PRIM, p);
  u32 q = rd32(LAST_PRIM);
  // Nine words after the tag give 40 bytes, the step callers use; 44 is an opaque textured quad. A
  // quad carries its own page and palette, so it needs no page command.
  wr8(q + 3, 9);
  wr8(q + 7, 44);
  wr16(q + 22, (u16)gcall(G_GET_TPAGE, mode, 0, px, py));
  wr16(q + 14, (u16)gcall(G_GET_CLUT, cx, cy));
  return q;
}
static void ft4_rgb(u32 q, u8 v) {
  wr8(q + 4, v);
  wr8(q + 5, v);
  wr8(q + 6, v);
}
// Corners go top left, top right, bottom left, bottom right, the order ft4_xy uses too; changing
// one alone would twist the picture.
static void ft4_uv(u32 q, u32 u0, u32 v0, u32 u1, u32 v1) {
  wr8(q + 12, (u8)u0);
  wr8(q + 13, (u8)v0);
  wr8(q + 20, (u8)u1);
  wr8(q + 21, (u8)v0);
  wr8(q + 28, (u8)u0);
  wr8(q + 29, (u8)v1);
  wr8(q + 36, (u8)u1);
  wr8(q + 37, (u8)v1);
}
static void ft4_xy(u32 q, s32 x0, s32 y0, s32 x1, s32 y1) {
  wr16(q + 8, (u16)x0);
  wr16(q + 10, (u16)y0);
  wr16(q + 16, (u16)x1);
  wr16(q + 18, (u16)y0);
  wr16(q + 24, (u16)x0);
  wr16(q + 26, (u16)y1);
  wr16(q + 32, (u16)x1);
  wr16(q + 34, (u16)y1);
}
// The whole selection word is compared, so card 2 once confirmed (0x8002) no longer counts as
// selected. Bit 1 of the code byte is semi-transparency: the selected card keeps 44, the others
// become 46 and darker. ft4_begin must have set that byte before.
static void card_shade(u32 q, s16 sel, s16 card) {
  if (sel == card) {
    ft4_rgb(q, 127);
    wr8(q + 7, rd8(q + 7) & 0xFD);
  } else {
    ft4_rgb(q, (sel & 0xF) == 6 ? 19 : 63);
    wr8(q + 7, rd8(q + 7) | 2);
  }
}
static inline u8 dim_colour(void) { return rds16(MENU_DIM) ? 19 : 63; }

// ---- Set-up, pads, cursor, result -------------------------------------------------

// 0x8005C968 mode_sel_init_graphics
static void mode_sel_init_graphics_(void) {
  u32 ot = gr(A0);
  frame_down(112);
  u32 sp = gr(SP);
  gcall(G_GS_SET_RESOLUTION, 320, 256);
  gcall(G_GS_SET_PROJECTION, 512);
  const u32 view[8] = {0, 0, (u32)-1000, 0, 0, 0, 0, 0};
  for (u32 i = 0; i < 8; i++) wr32(sp + 64 + 4 * i, view[i]);
  gcall(G_GS_SET_REF_VIEW2, sp + 64);
  for (u32 buf = 0; buf < 2; buf++) {
    // A table of length 4 has 2^4 = 16 tags of 4 bytes, hence 64 bytes and a last tag at 60. One
    // table per display buffer lets one be filled while the other is drawn.
    u32 tags = gcall(G_HEAP_ALLOC, 64);
    wr32(OT_TAG_ARRAYS + 4 * buf, tags);
    u32 h = ot + 20 * buf;
    wr32(h, 4);
    wr32(h + 12, 0);
    wr32(h + 8, 0);
    wr32(h + 4, tags);
    wr32(h + 16, tags + 60);
  }
  u32 b = active_buff();
  gcall(G_GS_CLEAR_OT, 0, 0, ot + 20 * b);
  wr32(PACKET_AREAS, gcall(G_HEAP_ALLOC, 24000));
  wr32(PACKET_AREAS + 4, gcall(G_HEAP_ALLOC, 24000));
  gcall(G_GS_SET_WORK_BASE, rd32(PACKET_AREAS + 4 * b));
  wr16(VBLANK_COUNT, 2);
  wr16(END_FRAME_FLAG, 0);
  gcall(G_GS_SET_LIGHT_MODE, 0);
  wr32(sp + 16, 0);
  wr32(sp + 20, 0);
  wr32(sp + 24, 1);
  wr8(sp + 28, 127);
  wr8(sp + 29, 127);
  wr8(sp + 30, 127);
  gcall(G_GS_SET_FLAT_LIGHT, 0, sp + 16);
  gcall(G_GS_SET_FLAT_LIGHT, 1, sp + 32);
  gcall(G_GS_SET_FLAT_LIGHT, 2, sp + 48);
  gcall(G_GS_SET_AMBIENT, 2048, 2048, 2048);
  wr32(PAD_PRESSED, 0);
  for (u32 i = 0; i < 8; i++) wr8(PAD_LAST_HELD + i, 0);
  // These 14 bytes are seven halfwords: the six pad words from PAD1_HELD on and then MENU_DIM, so
  // the menu also starts undimmed.
  for (u32 i = 0; i < 14; i++) wr8(PAD1_HELD + i, 0);
  frame_up(112);
}

// 0x8005CCE4 mode_sel_read_pads
static void mode_sel_read_pads(void) {
  frame_down(40);
  u32 p1 = gcall(G_READ_PADS, 0, 0);
  // 0xFFFF0000 is the reader's answer for a missing pad. For pad 2 the shift by 16 pushes those
  // bits out, so held gets zero and PAD2_MISSING keeps the fact.
  if (p1 == 0xFFFF0000u) p1 = 0;
  u32 p2 = gcall(G_READ_PADS, 1, 0);
  wr16(PAD2_MISSING, p2 == 0xFFFF0000u ? 0xFFFF : 0);
  u32 held = p1 + (p2 << 16), last = rd32(PAD_LAST_HELD);
  u32 pressed = held & ~last, repeat = pressed;
  wr32(PAD_PRESSED, pressed);
  wr32(PAD_REPEAT, repeat);
  // A held button repeats after nine unchanged calls: the change resets the count to 0, nine more
  // calls raise it to 9, and from the tenth on repeat equals held. The count is shared, so a
  // change on either pad starts the wait again.
  if (rds16(PAD_REPEAT_COUNT) >= 9) {
    repeat = held;
    wr32(PAD_REPEAT, repeat);
  } else {
    wr16(PAD_REPEAT_COUNT, (u16)(rds16(PAD_REPEAT_COUNT) + 1));
  }
  if (held != last) wr16(PAD_REPEAT_COUNT, 0);
  wr32(PAD_LAST_HELD, held);
  wr16(PAD1_HELD, (u16)p1);
  wr16(PAD2_HELD, (u16)(held >> 16));
  wr16(PAD1_PRESSED, (u16)pressed);
  wr16(PAD2_PRESSED, (u16)(pressed >> 16));
  wr16(PAD1_REPEAT, (u16)repeat);
  wr16(PAD2_REPEAT, (u16)(repeat >> 16));
  frame_up(40);
}

static inline void sfx(u32 n) { gcall(G_SFX_PLAY, n, 127); }

// 0x8005B750 mode_sel_cursor_input
static void mode_sel_cursor_input_(void) {
  // Indexed by card. Down runs 0, 3, 1, 2, 4 and back to 0, and up is the reverse. Card 5 is on
  // neither ring: it is reached sideways from 4 and leaves to 2 or 0.
  static const u8 up[6] = {4, 3, 1, 0, 2, 2}, down[6] = {3, 2, 4, 1, 0, 0};
  u32 s = gr(A0);
  s16 s16v = (s16)s;
  u32 low = s & 0xFFFF, r = s;
  u32 n = rd16(PAD1_PRESSED);
  // Bit 15 marks a confirmed choice, which is negative as s16 and passes through unchanged
  // whatever is pressed.
  if (s16v < 0) {
    gr(V0) = (u32)(s32)s16v;
    return;
  }
  frame_down(40);
  if (n & (B_CROSS | B_START)) {
    // Cards 0, 1 and 3 need two presses: the first opens the piece choice, 0 to 0x10, the second
    // confirms, 0x10 to 0x8010. The others confirm at once, 2 to 0x8002.
    u32 e = (low == 0 || low == 1 || low == 3) ? s | 0x10 : s | 0x8000;
    bool played = false;
    if (e & 0x8000) {
      u32 held = rd16(PAD1_HELD);
      // Card 0 with its first piece. A shoulder button held during the confirming press switches
      // on a bonus already unlocked; L1 is tried first, so the two are not switched on together.
      if ((e & 0x1F) == 0x10) {
        bool bonus = false;
        if (rds16(UNLOCK_A) && (held & B_L1)) {
          wr16(BONUS_A_ON, 1);
          wr16(BONUS_A_VALUE, 10);
          bonus = true;
        } else if (rds16(UNLOCK_B) && (held & B_R1)) {
          wr16(BONUS_B_ON, 1);
          bonus = true;
        }
        if (bonus) {
          play_cheer();
          played = true;
        }
      } else if ((s & 0xF) == 3 && (e & 0x30)) {
        s16 flag = rds16(SQUARE_CODE_FLAG);
        if (flag) {
          gcall(G_BANK1_PLAY, 0x20000, 1);
          played = true;
        }
        if (rds16(UNLOCK_B) && (held & B_R1)) {
          wr16(BONUS_B_ON, 1);
          if (!flag) play_cheer();
          played = true;
        }
      }
    }
    // Card 3 with piece 2 (0x23) needs a second pad. Without one the mask strips bit 15 again,
    // 0x8023 to 0x0023, so the menu stays open on the same piece.
    if ((s & 0x2F) == 0x23 && rds16(PAD2_MISSING)) {
      sfx(6);
      r = e & 0x7FF3;
    } else {
      if (!played) sfx(4);
      r = e;
    }
  } else if (n & (B_TRIANGLE | B_CIRCLE)) {
    // Backs out one level: 0x13 returns to card 3, while a bare card 3 becomes 0x4003, the cancel
    // mark.
    r = (s & 0xF0) ? s & 0xF : s | 0x4000;
    sfx(5);
  } else if (n & (B_UP | B_DOWN)) {
    if (s16v >= 0 && s16v <= 5) r = (n & B_UP) ? up[s16v] : down[s16v];
    if (!(r & 0xF0)) sfx(0);
  } else if (s & 0xF0) {
    if (n & B_LEFT) {
      // Swaps the two pieces: 0x13 + 0x10 is 0x23, and 0x23 & 0x1F is 3, which gives 0x13 again.
      // Right starts from r, so left and right in one call cancel out.
      r = (s & 0x1F) + 0x10;
      sfx(3);
      n = rd16(PAD1_PRESSED);
    }
    if (n & B_RIGHT) {
      r = (r & 0x1F) + 0x10;
      sfx(3);
    }
  } else if ((n & (B_LEFT | B_RIGHT)) && (low == 4 || low == 5)) {
    r = low == 4 ? 5 : 4;
    sfx(0);
  }
  frame_up(40);
  gr(V0) = (u32)(s32)(s16)r;
}

// 0x8005C2A4 mode_sel_set_result
static void mode_sel_set_result_(void) {
  u32 card = gr(A0) & 0xFFFF;
  s16 piece = (s16)gr(A1);
  // A course of -1 leaves GAME_COURSE as it is, which happens for card 0 with a piece other than
  // 1. A card outside 0 to 4 returns before anything is written.
  s32 mode = -1, course = -1;
  switch (card) {
    case 0: mode = 0, course = piece == 1 ? 0 : -1; break;
    case 1: mode = piece == 1 ? 5 : 6, course = piece == 1 ? 10 : 13; break;
    case 2: mode = 7, course = 14; break;
    case 3:
      mode = piece == 2 ? 3 : piece == 1 ? 2 : 4, course = 0;
      if (piece == 2) {
        wr32(PLAYER_CHOICES + 4, 0);
        wr16(PLAYER_CHOICES + 14, 1);
        wr16(PLAYER_CHOICES + 16, 1);
      }
      break;
    case 4: mode = 8, course = 15; break;
    default: return;
  }
  wr32(GAME_MODE, (u32)mode);
  if (course >= 0) wr16(GAME_COURSE, (u16)course);
}

// ---- Menu screen ---------------------------------------------------------------------

// 0x8005C400 mode_sel_draw_background
static void mode_sel_draw_background_(void) {
  u32 ot = gr(A0), p = gr(A1);
  s16 y = gr(A2) ? -120 : -128, h = gr(A2) ? 240 : 256;
  frame_down(136);
  u32 b = active_buff();
  // The picture is 320 wide, more than the 8-bit u can address, so it comes as two halves. An
  // 8-bit texel is half a VRAM pixel: the left half runs from 832 + 32 to 944, and the right one
  // starts at 896 + 48 = 944.
  sprt_set(p, 100, (u16)gcall(G_GET_CLUT, 768, 511), 64, 0, -160, y, 160, h);
  ot_link(ot, b, 15, p);
  p = dr_tpage_add(ot, b, p + 20, 1, 832, 0);
  sprt_set(p, 100, (u16)gcall(G_GET_CLUT, 768, 511), 96, 0, 0, y, 160, h);
  ot_link(ot, b, 15, p);
  p = dr_tpage_add(ot, b, p + 20, 1, 896, 0);
  frame_up(136);
  gr(V0) = p;
}

// 0x8005E908 mode_sel_draw_menu
static void mode_sel_draw_menu_(void) {
  u32 ot = gr(A0), p = gr(A1), sel = gr(A2);
  u32 sel16 = (u32)(s32)(s16)sel;
  frame_down(88);
  u32 sp = gr(SP);
  // A rotation vector for the letters: 4096 is a full turn, so -348 tilts the caption by about
  // 30.6 degrees.
  wr16(sp + 48, 0);
  wr16(sp + 50, 0);
  wr16(sp + 52, (u16)-348);
  s16 card = (s16)(sel & 0xF);
  if (card != rds16(CAPTION_CARD)) {
    wr16(CAPTION_X, 228);
    wr16(CAPTION_CARD, (u16)card);
  }
  bool active = (sel & 0xE) != 6;
  s16 count = active ? (s16)gcall(G_STRLEN, rd32(CAPTION_TEXTS + 4 * (u32)card)) : 0;
  p = gcall(G_DRAW_CARD0, ot, p, sel16);
  p = gcall(G_DRAW_CARD1, ot, p, sel16);
  p = gcall(G_DRAW_CARD2, ot, p, sel16);
  p = gcall(G_DRAW_CARD3, ot, p, sel16);
  p = gcall(G_DRAW_GRID, ot, p);
  if (active) p = gcall(G_DRAW_PREVIEW, ot, p, sel16);
  for (s32 i = 0; i < count; i++) {
    u32 c = rd8(rd32(CAPTION_TEXTS + 4 * (u32)card) + (u32)i);
    if (c == ' ') continue;
    // Fifth and sixth guest arguments, which go on the stack. mode_sel_draw_letter takes the fifth
    // as its second coordinate, so in spite of its name CAPTION_X moves the line along that axis
    // before the tilt.
    wr32(sp + 20, sp + 48);
    wr32(sp + 16, (u32)(rds16(CAPTION_X) + 24 * i));
    p = gcall(G_DRAW_LETTER, ot, p, c - 65, (u32)-8);
  }
  // Two units a call until the line has run out, then back to 228. With 10 letters the limit is
  // -70, so one pass takes 150 calls.
  s32 x = rds16(CAPTION_X) - 2;
  wr16(CAPTION_X, (u16)(x < 170 - 24 * count ? 228 : x));
  frame_up(88);
  gr(V0) = p;
}

// 0x8005EB7C mode_sel_draw_panels
static void mode_sel_draw_panels_(void) {
  u32 ot = gr(A0), p = gr(A1), sel = gr(A2), off = gr(A3);
  frame_down(32);
  p = gcall(G_DRAW_FRAME, ot, p, off, off);
  p = gcall(G_DRAW_FRAME2, ot, p, sel, off);
  p = gcall(G_DRAW_CARD4, ot, p, sel, off);
  p = gcall(G_DRAW_CARD5, ot, p, sel, off);
  frame_up(32);
  gr(V0) = p;
}

static inline u32 preview_frame_at(u32 card, u32 k) { return rd32(PREVIEW_FRAMES + 288 * card + 4 * k); }

// 0x80064200 mode_sel_draw_preview
static void mode_sel_draw_preview_(void) {
  u32 ot = gr(A0), p = gr(A1), sel = gr(A2);
  u32 card = sel & 0xF;
  frame_down(48);
  // A new card starts its animation over and loads frame 0 at once; otherwise the old card's
  // picture would stay until the timer ran out.
  if ((s32)card != rds16(PREVIEW_SHOWN)) {
    wr16(PREVIEW_TIMER, 0);
    wr16(PREVIEW_FRAME, 0);
    wr16(PREVIEW_SHOWN, (u16)card);
    gcall_here(G_LOAD_TIM, preview_frame_at(card, 0), 0, 0, 0, 0);
  }
  wr16(PREVIEW_TIMER, (u16)(rds16(PREVIEW_TIMER) + 1));
  if (rds16(PREVIEW_TIMER) > 2) {
    wr16(PREVIEW_TIMER, 0);
    s32 f = rds16(PREVIEW_FRAME) + 1;
    if (f >= rds16(PREVIEW_COUNTS + 2 * card)) f = 0;
    wr16(PREVIEW_FRAME, (u16)f);
    gcall_here(G_LOAD_TIM, preview_frame_at(card, (u32)f), 0, 0, 0, 0);
  }
  // About one call in 15 adds the surprise. It and the badges are linked before the preview
  // sprite, and in one slot the later link is drawn first, so they end up on top.
  if (grem((s32)gcall(G_RAND), 15) == 0) p = gcall(G_DRAW_SURPRISE, ot, p);
  for (u32 badge = 0; badge < 3; badge++) p = gcall(G_DRAW_BADGE, ot, p, badge, sel);
  u32 b = active_buff();
  sprt_set(p, 100, (u16)gcall(G_GET_CLUT, 768, 457), 128, 0, -28, 20, 80, 80);
  ot_link(ot, b, 15, p);
  gr(V0) = dr_tpage_add(ot, b, p + 20, 0, 640, 256);
  frame_up(48);
}

// 0x8006456C mode_sel_draw_surprise
static void mode_sel_draw_surprise_(void) {
  u32 ot = gr(A0), p = gr(A1);
  frame_down(48);
  u32 image = rd32(0x800720F8 + 4 * (u32)grem((s32)gcall(G_RAND), 3));
  // The picture goes to a fixed place that the sprite below reads back: page y 256 + v 96 is 352,
  // and the palette at (832, 459) matches.
  gcall_here(G_LOAD_TIM, image, 704, 352, 832, 459);
  u32 b = active_buff();
  sprt_set(p, 102, (u16)gcall(G_GET_CLUT, 832, 459), 0, 96, -28, 20, 80, 80);
  ot_link(ot, b, 15, p);
  gr(V0) = dr_tpage_add(ot, b, p + 20, 0, 704, 256);
  frame_up(48);
}

// 0x80064798 mode_sel_draw_badge
static void mode_sel_draw_badge_(void) {
  u32 ot = gr(A0), p = gr(A1), badge = gr(A2) & 0xFFFF, card = gr(A3) & 0xF;
  // The same cards and unlock flags that mode_sel_cursor_input tests for its shoulder buttons.
  // Badge 2 meets neither case, and p then comes back unchanged.
  bool draw = (badge == 1 && (card == 0 || card == 3) && rds16(UNLOCK_B)) || (badge == 0 && card == 0 && rds16(UNLOCK_A));
  if (!draw) {
    gr(V0) = p;
    return;
  }
  frame_down(128);
  u32 b = active_buff();
  sprt_set(p, 102, (u16)gcall(G_GET_CLUT, 800, 459), 80, (u8)(96 + 24 * badge), -28, (s16)(34 + 17 * badge), 80, 24);
  ot_link(ot, b, 15, p);
  p = dr_tpage_add(ot, b, p + 20, 0, 704, 256);
  frame_up(128);
  gr(V0) = p;
}

// 0x80064AAC mode_sel_load_tim
static void mode_sel_load_tim_(void) {
  u32 file = gr(A0);
  u16 ix = (u16)gr(A1), iy = (u16)gr(A2), px = (u16)gr(A3), py = (u16)stack_arg(4);
  frame_down(40);
  u32 r = gr(SP) + 16, q = file + 8;
  if (rd32(file + 4) & 8) {
    for (u32 i = 0; i < 8; i += 2) wr16(r + i, rd16(file + 12 + i));
    // A position of (0, 0) means keep the one in the file, so a block cannot be moved to the VRAM
    // origin this way.
    if (px || py) {
      wr16(r, px);
      wr16(r + 2, py);
    }
    gcall(G_LOAD_IMAGE, r, file + 20);
    // Steps over the palette at two bytes an entry: 16 by 1 gives 20 + 32 = 52, where the pixel
    // block begins.
    q = file + 20 + (u32)gdiv((s32)rds16(file + 16) * rds16(file + 18), 2) * 4;
  }
  for (u32 i = 0; i < 8; i += 2) wr16(r + i, rd16(q + 4 + i));
  if (ix || iy) {
    wr16(r, ix);
    wr16(r + 2, iy);
  }
  if (rds16(r + 4) > 0 && rds16(r + 6) > 0) gcall(G_LOAD_IMAGE, r, q + 12);
  gcall(G_DRAW_SYNC, 0);
  frame_up(40);
}

// ---- Cards, grid, frames, letters ----------------------------------------------------

// 0x80060EDC mode_sel_draw_card2
static void mode_sel_draw_card2_(void) {
  u32 ot = gr(A0), p = gr(A1);
  s16 sel = (s16)gr(A2);
  frame_down(56);
  s32 step = rds16(CARD2_GROW);
  // Growth starts on the second call in a row with card 2 selected and rises by one to 6; another
  // selection puts it back to 0.
  step = (sel == 2 && rds16(CARD2_LAST) == 2) ? (step + 1 > 6 ? 6 : step + 1) : 0;
  wr16(CARD2_GROW, (u16)step);
  wr16(CARD2_LAST, (u16)sel);
  u32 b = active_buff();
  u32 q = ft4_begin(p, 0, 512, 0, 768, 452);
  card_shade(q, sel, 2);
  ft4_uv(q, 0, 176, 111, 199);
  s32 g = grow_of(step);
  ft4_xy(q, -g - 128, -g - 3, g - 16, g + 21);
  ot_link(ot, b, sel == 2 ? 6 : 13, q);
  frame_up(56);
  gr(V0) = p + 40;
}

// Two quads make a card: a back that keeps its size and a front that grows. last and grow are
// guest addresses of the card's animation state; the uv and xy arrays are left, top, right,
// bottom.
struct CardPairDesc {
  s16 card;
  u32 last, grow;
  u16 page_y, back_clut_x, front_clut_x;
  u8 back_uv[4];
  s16 back_xy[4];
  u8 front_uv[4];
  s16 front_xy[4];
};
const CardPairDesc CARD4 = {4, 0x80071B38, 0x80071B3C, 0, 960, 976, {0, 184, 80, 248}, {-143, 33, -63, 97},
                            {80, 184, 159, 247}, {-143, 31, -63, 95}};
const CardPairDesc CARD5 = {5, 0x80071B40, 0x80071B44, 256, 928, 944, {192, 80, 255, 143}, {73, 33, 137, 97},
                            {104, 112, 167, 143}, {81, 41, 145, 73}};

// The same growth rule as card 2's. last must be read before it is overwritten, as it tells
// whether the card was selected on the previous call too.
static void card_anim(u32 last, u32 grow, s16 card, s16 sel) {
  s32 step = 0;
  if (sel == card && rds16(last) == sel) step = rds16(grow) + 1 > 6 ? 6 : rds16(grow) + 1;
  wr16(grow, (u16)step);
  wr16(last, (u16)sel);
}

static inline void offset_of(u32 off, s16 &ox, s16 &oy) {
  ox = off ? rds16(off) : 0;
  oy = off ? rds16(off + 2) : 0;
}

// Cards 4 and 5 have 64-byte frames (no slot used).
static u32 draw_card_pair(const CardPairDesc &d, u32 ot, u32 p, s16 sel, u32 off) {
  frame_down(64);
  s16 ox, oy;
  offset_of(off, ox, oy);
  card_anim(d.last, d.grow, d.card, sel);
  u32 b = active_buff();
  u32 q = ft4_begin(p, 0, 640, d.page_y, d.back_clut_x, 456);
  card_shade(q, sel, d.card);
  ft4_uv(q, d.back_uv[0], d.back_uv[1], d.back_uv[2], d.back_uv[3]);
  ft4_xy(q, ox + d.back_xy[0], oy + d.back_xy[1], ox + d.back_xy[2], oy + d.back_xy[3]);
  ot_link(ot, b, 8, q);
  q = ft4_begin(p + 40, 0, 640, d.page_y, d.front_clut_x, 456);
  card_shade(q, sel, d.card);
  ft4_uv(q, d.front_uv[0], d.front_uv[1], d.front_uv[2], d.front_uv[3]);
  s32 r = grow_of(rds16(d.grow));
  ft4_xy(q, ox - r + d.front_xy[0], oy - r + d.front_xy[1], ox + r + d.front_xy[2], oy + r + d.front_xy[3]);
  ot_link(ot, b, 7, q);
  frame_up(64);
  return p + 80;
}

// 0x80062AEC mode_sel_draw_card4
static void mode_sel_draw_card4_(void) { gr(V0) = draw_card_pair(CARD4, gr(A0), gr(A1), (s16)gr(A2), gr(A3)); }
// 0x800630A8 mode_sel_draw_card5
static void mode_sel_draw_card5_(void) { gr(V0) = draw_card_pair(CARD5, gr(A0), gr(A1), (s16)gr(A2), gr(A3)); }

// 0x800624B8 mode_sel_draw_grid
static void mode_sel_draw_grid_(void) {
  u32 ot = gr(A0), p = gr(A1);
  frame_down(64);
  u32 b = active_buff();
  u32 q = p;
  auto tile = [&](s32 x0, s32 y0) {
    u32 t = ft4_begin(q, 0, 576, 0, 864, 457);
    ft4_rgb(t, dim_colour());
    ft4_uv(t, 192, 0, 255, 47);
    ft4_xy(t, x0, y0, x0 + 64, y0 + 48);
    ot_link(ot, b, 14, t);
    q += 40;
  };
  // Five columns 64 wide span 320. The top row and the next two are full, the last two keep only
  // the outer columns: 5 + 10 + 4 = 19 tiles.
  const s32 xs[5] = {-160, -96, -32, 32, 96};
  for (s32 x : xs) tile(x, -160);
  for (s32 i = 0; i < 4; i++)
    for (s32 k = 0; k < 5; k++)
      if (i < 2 || k == 0 || k == 4) tile(xs[k], 48 * i - 112);
  // One quad fills the hole left in the last two rows, x -96 to 96 and y -16 to 80. It is the
  // 20th, hence p + 800 at the end.
  u32 t = ft4_begin(q, 0, 576, 0, 960, 457);
  ft4_rgb(t, dim_colour());
  ft4_uv(t, 0, 160, 191, 255);
  ft4_xy(t, -96, -16, 96, 80);
  ot_link(ot, b, 14, t);
  frame_up(64);
  gr(V0) = p + 800;
}

// 0x80063668 mode_sel_draw_frame
static void mode_sel_draw_frame_(void) {
  u32 ot = gr(A0), p = gr(A1);
  s16 ox, oy;
  offset_of(gr(A2), ox, oy);
  frame_down(136);
  u32 b = active_buff();
  struct Part {
    u16 page_x, clut_y;
    u8 uv[4];
    s16 x0, x1;
  } parts[3] = {{640, 453, {0, 144, 127, 255}, -160, -32}, {512, 454, {0, 96, 127, 207}, -32, 96},
                {640, 455, {0, 0, 63, 111}, 96, 160}};
  for (u32 i = 0; i < 3; i++) {
    const Part &f = parts[i];
    u32 q = ft4_begin(p + 40 * i, 1, f.page_x, 256, 768, f.clut_y);
    ft4_rgb(q, dim_colour());
    ft4_uv(q, f.uv[0], f.uv[1], f.uv[2], f.uv[3]);
    ft4_xy(q, ox + f.x0, oy + 16, ox + f.x1, oy + 128);
    ot_link(ot, b, 9, q);
  }
  frame_up(136);
  gr(V0) = p + 120;
}

// 0x80063A34 mode_sel_draw_frame2
static void mode_sel_draw_frame2_(void) {
  u32 ot = gr(A0), p = gr(A1);
  s16 sel = (s16)gr(A2), ox, oy;
  offset_of(gr(A3), ox, oy);
  frame_down(48);
  u32 b = active_buff();
  u8 t = sel == 7 ? 0 : 2;
  wr32(LAST_PRIM, p);
  u32 q = rd32(LAST_PRIM);
  for (int k = 0; k < 2; k++) {
    wr8(q + 3, 9);
    wr8(q + 7, 44);
    wr8(q + 7, (u8)((rd8(q + 7) & 0xFD) | t));
    wr16(q + 22, (u16)(k == 0 ? gcall(G_GET_TPAGE, 1, 3, 576, 256) : gcall(G_GET_TPAGE, 0, 0, 512, 256)));
    wr16(q + 14, (u16)(k == 0 ? gcall(G_GET_CLUT, 768, 458) : gcall(G_GET_CLUT, 1008, 456)));
    ft4_rgb(q, dim_colour());
    if (k == 0) {
      ft4_uv(q, 24, 0, 104, 80);
      // LAST_PRIM already names the second quad here, while q still addresses the first until it
      // is reloaded after the link.
      wr32(LAST_PRIM, p + 40);
      ft4_xy(q, ox - 26, oy + 25, ox + 54, oy + 105);
      ot_link(ot, b, 7, q);
      q = rd32(LAST_PRIM);
    } else {
      ft4_uv(q, 64, 208, 111, 255);
      ft4_xy(q, ox - 73, oy + 44, ox - 25, oy + 92);
      ot_link(ot, b, 8, q);
    }
  }
  frame_up(48);
  gr(V0) = p + 80;
}

// 0x80063E80 mode_sel_draw_letter
static void mode_sel_draw_letter_(void) {
  u32 ot = gr(A0), p = gr(A1);
  s32 letter = (s32)gr(A2);
  s16 c1 = (s16)gr(A3), c2 = (s16)stack_arg(4);
  u32 rot = stack_arg(5);
  frame_down(128);
  u32 sp = gr(SP);
  for (u32 i = 0; i < 4; i++) {
    gcall(G_ROT_MATRIX, rot, sp + 16);
    // Bit 0 of i picks the right side, bit 1 the bottom, which gives the quad's corner order.
    // Corners are rotated about the origin and shifted by -160 and -112 afterwards; shifting first
    // would swing the line to another place.
    wr16(sp + 80, (u16)(c1 + ((i & 1) ? 24 : 0)));
    wr16(sp + 82, (u16)(c2 + (i >= 2 ? 24 : 0)));
    wr16(sp + 84, 0);
    gcall(G_APPLY_MATRIX_SV, sp + 16, sp + 80, sp + 48 + 8 * i);
  }
  u32 b = active_buff();
  wr32(LAST_PRIM, p);
  u32 q = rd32(LAST_PRIM);
  wr8(q + 3, 9);
  wr8(q + 7, 44);
  wr16(q + 22, (u16)gcall(G_GET_TPAGE, 0, 0, 704, 256));
  wr16(q + 14, (u16)gcall(G_GET_CLUT, 976, 457));
  ft4_rgb(q, rds16(MENU_DIM) ? 63 : 127);
  // The font has ten letters a row in cells of 24: K is 10, so u0 = 0 and v0 = 24.
  s32 u0 = grem(letter, 10) * 24, v0 = mulw(gdiv(letter, 10), 24);
  ft4_uv(q, (u32)u0, (u32)v0, (u32)(u0 + 23), (u32)addw(v0, 23));
  for (u32 i = 0; i < 4; i++) {
    wr16(q + 8 + 8 * i, (u16)(rd16(sp + 48 + 8 * i) - 160));
    wr16(q + 10 + 8 * i, (u16)(rd16(sp + 50 + 8 * i) - 112));
  }
  ot_link(ot, b, 15, q);
  frame_up(128);
  gr(V0) = p + 40;
}

// ---- Hidden codes ------------------------------------------------------------------------

// 0x8005D008 mode_sel_button_code
static void mode_sel_button_code_(void) {
  if (gr(A0)) {
    wr16(BUTTON_CODE_ROW, 0);
    wr16(BUTTON_CODE_STEP, 0);
    wr16(BUTTON_CODE_TIMER, 0);
  }
  if (rds16(BUTTON_CODE_FLAG)) return;
  frame_down(80);
  u32 n = rd16(PAD1_PRESSED);
  if (n) {
    s32 r = rds16(BUTTON_CODE_ROW), s = rds16(BUTTON_CODE_STEP);
    // A row is three halfwords, 6 bytes; a shorter one ends with a zero. At step 2 the next
    // halfword is not looked at, as it lies beyond the row.
    u32 at = BUTTON_CODE_TABLE + (u32)(6 * r + 2 * s);
    if (n & rd16(at)) {
      wr16(BUTTON_CODE_STEP, (u16)(s + 1));
      wr16(BUTTON_CODE_TIMER, 0);
      if (s == 2 || rd16(at + 2) == 0) {
        wr16(BUTTON_CODE_ROW, (u16)(r + 1));
        wr16(BUTTON_CODE_STEP, 0);
        gcall(G_BANK1_PLAY, 0x20000, 1);
        if (rds16(BUTTON_CODE_ROW) == 6) {
          gcall(G_BANK1_PLAY, 0x20000, 1);
          wr16(BUTTON_CODE_FLAG, 1);
        }
      }
    } else {
      // A wrong button loses the current row's steps but not the rows already finished.
      wr16(BUTTON_CODE_STEP, 0);
    }
  }
  // After a right press the next one has 15 calls to come; then the row starts again.
  wr16(BUTTON_CODE_TIMER, (u16)(rds16(BUTTON_CODE_TIMER) + 1));
  if (rds16(BUTTON_CODE_TIMER) > 15) {
    wr16(BUTTON_CODE_STEP, 0);
    wr16(BUTTON_CODE_TIMER, 0);
  }
  frame_up(80);
}

// Guest addresses of one code's state. The history has room for eight halfwords before the next
// variable, which is why position wraps at 8.
struct SeqCodeDesc {
  u32 counter, last, position, history, expected;
};
const SeqCodeDesc CODE1 = {0x80071A88, 0x80071A8C, 0x80071A90, 0x80071A94, 0x800701DC};
const SeqCodeDesc CODE2 = {0x80071AB0, 0x80071AB4, 0x80071AB8, 0x80071ABC, 0x80070210};

static void seq_restart(const SeqCodeDesc &d, u32 v) {
  wr16(d.position, 0);
  wr16(d.history, (u16)v);
  wr16(d.position, 1);
  wr16(d.counter, 0);
}

static s32 seq_code_check(const SeqCodeDesc &d, u32 value, s16 start) {
  u32 keep;
  // On the start card the record begins again, so time runs from leaving it. From position 6 on
  // the start value counts as an ordinary step, which lets a sequence come back to it.
  if ((s16)value == start && rds16(d.position) <= 5) {
    seq_restart(d, value);
    keep = value;
  } else {
    keep = value & 0xF;
    // Only a change of card is recorded, so resting on one costs nothing but time.
    if ((s32)keep != rds16(d.last)) {
      s32 pos = rds16(d.position);
      wr16(d.history + 2 * (u32)pos, (u16)keep);
      pos++;
      wr16(d.position, (u16)(pos >= 8 ? 0 : pos));
    }
  }
  wr16(d.last, (u16)keep);
  wr16(d.counter, (u16)(rds16(d.counter) + 1));
  s32 result = 0;
  if (rds16(d.position) == 7) {
    bool same = true;
    for (u32 i = 0; i < 7 && same; i++) same = rd16(d.history + 2 * i) == rd16(d.expected + 2 * i);
    if (same) result = rd16(d.counter);
  }
  // At 121 calls the attempt is dropped, and the current card becomes the first entry of a new
  // one. A match therefore returns a count from 1 to 120.
  if (rds16(d.counter) >= 121) {
    seq_restart(d, keep);
    wr16(d.last, (u16)keep);
    result = 0;
  }
  return result;
}

}  // namespace

// The codes' start card and press count are constants of the game's own
// routines: these serve the code rows with them as parameters.
void mode_sel_code1_with(s16 start) { gr(V0) = (u32)(s32)(s16)seq_code_check(CODE1, gr(A0), start); }
void mode_sel_code2_with(s16 start) { gr(V0) = (u32)(s32)(s16)seq_code_check(CODE2, gr(A0), start); }

void mode_sel_square_code_with(s16 count) {
  u32 s = gr(A0);
  if ((s & 0xF) == 3 && (s & 0x30)) {
    if (rd16(PAD1_PRESSED) & B_SQUARE) wr16(SQUARE_CODE_COUNT, (u16)(rds16(SQUARE_CODE_COUNT) + 1));
    // Only the exact count sets the flag: with count 5, a sixth press clears it again. Leaving
    // card 3 or closing its piece choice starts from 0.
    wr16(SQUARE_CODE_FLAG, rds16(SQUARE_CODE_COUNT) == count ? 1 : 0);
  } else {
    wr16(SQUARE_CODE_COUNT, 0);
    wr16(SQUARE_CODE_FLAG, 0);
  }
}

const GameEntry game_mode_sel_a[] = {
    GAME_ENTRY(mode_sel_cursor_input),
    GAME_ENTRY(mode_sel_set_result),
    GAME_ENTRY(mode_sel_draw_background),
    GAME_ENTRY(mode_sel_init_graphics),
    GAME_ENTRY(mode_sel_read_pads),
    GAME_ENTRY(mode_sel_draw_menu),
    GAME_ENTRY(mode_sel_draw_panels),
    GAME_ENTRY(mode_sel_draw_preview),
    GAME_ENTRY(mode_sel_draw_surprise),
    GAME_ENTRY(mode_sel_draw_badge),
    GAME_ENTRY(mode_sel_load_tim),
    GAME_ENTRY(mode_sel_draw_card2),
    GAME_ENTRY(mode_sel_draw_grid),
    GAME_ENTRY(mode_sel_draw_card4),
    GAME_ENTRY(mode_sel_draw_card5),
    GAME_ENTRY(mode_sel_draw_frame),
    GAME_ENTRY(mode_sel_draw_frame2),
    GAME_ENTRY(mode_sel_draw_letter),
    GAME_ENTRY(mode_sel_button_code),
    GAME_TABLE_END,
};
