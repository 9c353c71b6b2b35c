// Readable functions of the table game_main_sel_e: the options screen (its
// tabs, boxes, lines and input), the memory-card message box with the card
// state machine behind it, and the object pool of the menu's animated model.
#define GAME_FILE main_sel_e
#include "readable/kit.h"
#include "readable/rows/main_sel_e.h"
#include "readable/menus/main_sel.h"
#include "readable/menus/objects.h"

using namespace msel;

namespace {

constexpr u32 box_prim = 0x8007CFA8, card_action = 0x8007D118, card_data_ptr = 0x8007D178;
constexpr u32 option_labels = 0x8007A6F4, option_values = 0x8007A718, option_prompt_texts = 0x8007A778;
constexpr u32 option_value_counts = 0x8007A784, option_pos = 0x8007A78C, option_value_offs = 0x8007A79C;
constexpr u32 option_prompt_offs = 0x8007A7DC;
constexpr u32 card_messages = 0x8007A9C0, card_press_text = 0x8007A9F4, card_question_text = 0x8007AA18;
constexpr u32 card_done_wait = 0x8007D100, box_text_wait = 0x8007D104, box_open = 0x8007D108;
constexpr u32 card_check_result = 0x8007D11C, card_info = 0x8007D120;
constexpr u32 CARD_BLOCK = 15504;

// Boxes 0 and 2 lie side by side in the texture and box 1 below box 0. All three tables share one
// index and must stay the same length.
constexpr u32 BOX_CLUT_X[3] = {896, 928, 912}, BOX_U[3] = {0, 0, 112}, BOX_V[3] = {208, 232, 208};

// Message of each status -6..10 (-1: none).
constexpr s8 MSG[17] = {9, -1, 9, 3, 2, 1, -1, -1, 0, 7, 6, 5, 4, 10, 8, 11, 12};

static inline void ft4_head(u32 p, u32 tpx, u32 clutx) {
  wr8(p + 3, 9);
  wr8(p + Q_CODE, 0x2C);
  wr16(p + Q_TPAGE, (u16)tpage_id(0, tpx, 256));
  wr16(p + Q_CLUT, (u16)clut_id(clutx, 455));
}

// 127 shows the texture at about its own brightness, since 128 is neutral; 76 and 50 darken it.
static inline void mode_gray(u32 p, s32 code) { ft4_rgb(p, code == 3 || code == 10 ? 127 : code == 11 ? 50 : 76); }

// A text in font 1 through the menu's printer, its stack arguments in the
// current frame.
static inline u32 opt_text(u32 ot, u32 p, u32 text, s32 x, s32 y, u32 colour) {
  // Writes up to sp + 27, so the calling function must have lowered its frame by at least 28
  // bytes.
  const u32 sp = gr(SP);
  wr32(sp + 16, (u32)(s32)(s16)y);
  wr32(sp + 20, colour);
  wr32(sp + 24, 1);
  return gcall(draw_text, ot, p, text, (u32)(s32)(s16)x);
}

static inline void opt_set_off(u32 a) {
  // The sound plays only when the value really changes, so pressing toward the current side is
  // silent.
  if (rd16(a) != 0) {
    sfx(3);
    wr16(a, 0);
  }
}
static inline void opt_set_on(u32 a) {
  if (rd16(a) == 0) {
    sfx(3);
    wr16(a, (u16)(rd16(a) + 1));
  }
}

// The lines the game mode lets the player use: 1 and 3 with two players on
// one console or over the cable, 0 and 2 otherwise.
static inline s32 mode_flag(void) {
  const s32 m = rds32(game_mode);
  return m != 3 && m != 4 ? 1 : 0;
}

// Both counters go back together, so the box opens again and its text waits anew before the next
// state acts.
static inline void box_restart(void) {
  wr16(box_text_wait, 0);
  wr16(box_open, 0);
}
static inline void card_set(u32 status, s32 v) {
  wr16(status, (u16)v);
  box_restart();
}

// A 64 x 16 tab (index t) or a 112 x 24 box (index b) at x, y, in entry 5.
static inline void tab_or_box(u32 frame, bool box) {
  const u32 ot = gr(A0), p = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3);
  const s32 code = s16v(stack_arg(4));
  const u32 idx = stack_arg(5);
  frame_down(frame);
  const u32 h = active_buffer();
  wr32(box_prim, p);
  if (box) {
    ft4_head(p, 576, BOX_CLUT_X[idx]);
    // Texture edges are inclusive, hence 111 and 23 for a box of 112 by 24.
    ft4_uv(p, BOX_U[idx], BOX_V[idx], BOX_U[idx] + 111, BOX_V[idx] + 23);
    // Positions come in counted from the top left corner, while drawing has its origin at the
    // middle of the screen: x = 160, y = 128 becomes 0, 0.
    ft4_xy(p, x - 160, y - 128, x - 48, y - 104);
  } else {
    const u32 u = (64 * idx) & 0xFF;
    ft4_head(p, 320, 960);
    ft4_uv(p, u, 240, u + 63, 255);
    ft4_xy(p, x - 160, y - 128, x - 96, y - 112);
  }
  mode_gray(p, code);
  ot_link(ot_org(ot, h) + 20, p);
  frame_up(frame);
  gr(V0) = p + 40;
}

}  // namespace

// 0x8007021C main_sel_draw_tab
static void main_sel_draw_tab_(void) { tab_or_box(48, false); }
// 0x80070450 main_sel_draw_box
static void main_sel_draw_box_(void) {
  // Three boxes are drawn; another index reads past the tables.
  if (stack_arg(5) > 2) {
    // The packet address still moves on by one quad, as it does after a drawn box.
    gr(V0) = gr(A1) + 40;
    return;
  }
  tab_or_box(80, true);
}

// 0x80073038 main_sel_draw_options
static void main_sel_draw_options_(void) {
  const u32 ot = gr(A0);
  u32 p = gr(A1);
  const s32 s = s16v(gr(A2));
  frame_down(352);
  s32 val[4];
  val[0] = rd16(option_line0) != 0;
  val[1] = rds16(option_line1);
  val[2] = rds16(card_action);
  // The unsigned comparison catches negative values too. The reset is stored, so the input code
  // also sees a valid action.
  if ((u32)val[2] >= 3) {
    val[2] = 0;
    wr16(card_action, 0);
  }
  val[3] = rd16(option_line3) != 0;
  // The low four bits of s are the line. 0x100 means its value is being edited, 0x400 that the
  // prompt is open, and 0x1000 or 0x2000 which answer is marked.
  const s32 c = s & 15, f = mode_flag();
  for (s32 i = 0; i < 4; i++) {
    // While a line is edited or the prompt is open, the other three lines take colour 2.
    const bool dim = (s & 0x500) != 0 && i != c;
    // Dropping bit 1 leaves the low bit of the line number, to compare with the refused one from
    // mode_flag.
    const bool on = (i & 0xFFFD) != f;
    const s32 lx = rds16(option_pos + 4 * (u32)i), ly = rds16(option_pos + 4 * (u32)i + 2);
    p = opt_text(ot, p, option_labels + 9 * (u32)i, lx, ly, dim ? 2 : on ? 1 : 0);
    for (s32 j = 0; j < rds16(option_value_counts + 2 * (u32)i); j++) {
      // Every line has room for four values: 4 offsets of 4 bytes, and 4 texts of 6 bytes. Offsets
      // are relative to the label.
      const u32 off = option_value_offs + 16 * (u32)i + 4 * (u32)j;
      const u32 colour = dim ? 2 : (j == val[i] && on) ? 1 : 0;
      p = opt_text(ot, p, option_values + 24 * (u32)i + 6 * (u32)j, lx + rds16(off), ly + rds16(off + 2), colour);
    }
  }
  if (s & 0x400) {
    const s32 lx = rds16(option_pos + 8), ly = rds16(option_pos + 10);
    p = opt_text(ot, p, option_prompt_texts, lx + rds16(option_prompt_offs), ly + rds16(option_prompt_offs + 2),
                 s & 0x1000 ? 3 : 0);
    p = opt_text(ot, p, option_prompt_texts + 6, lx + rds16(option_prompt_offs + 4),
                 ly + rds16(option_prompt_offs + 6), s & 0x1000 ? 0 : 5);
  }
  frame_up(352);
  gr(V0) = p;
}

// 0x80073734 main_sel_options_input
static void main_sel_options_input_(void) {
  const s32 s = s16v(gr(A0));
  frame_down(32);
  const u32 n = rd16(pad_new_p1);
  const s32 c = s & 15;
  const bool editing = s & 0x100, prompt = !editing && (s & 0x400);
  s32 r = s;
  // One button is handled per call, in the order of these tests, so Back wins over anything
  // pressed with it.
  if (n & PAD_BACK) {
    if (editing) {
      sfx(4);
      r = c;
    } else {
      sfx(5);
      // Back leads from the prompt to editing the same line, and from the plain list out of the
      // screen with -1.
      r = prompt ? (c | 0x100) : -1;
    }
  } else if (n & PAD_CROSS) {
    if (editing && c == 2) {
      const u32 a = (u32)rds16(card_action);
      if (a < 2) {
        r = -3;
      } else if (a > 2) {
        r = 2;
      } else if (rd32(rd32(card_data_ptr)) != 0) {
        sfx(4);
        r = -2;
      } else {
        sfx(6);
        r = 0x102;
      }
    } else if (editing) {
      sfx(4);
      r = c;
    } else if ((s16)(s & 0xFEFD) == mode_flag()) {
      sfx(6);
    } else {
      sfx(4);
      // The other bits stay, so an answer marked in the prompt reaches the caller: 0x1402 becomes
      // 0x1502.
      r = s | 0x100;
    }
  } else if (n & PAD_UP) {
    if (editing) {
      if (c == 1 && rds16(option_line1) >= 2) {
        sfx(3);
        wr16(option_line1, (u16)(rds16(option_line1) - 2));
      }
    } else if (prompt) {
      if (s & 0x2000) {
        sfx(3);
        // The mask clears both answer bits before the new one is set: 0x2402 becomes 0x1402.
        r = (s & 0xEFF) | 0x1000;
      }
    } else if (s >= 2) {
      // The lines form the same kind of square, 0 and 1 above 2 and 3.
      sfx(3);
      r = s - 2;
    }
  } else if (n & PAD_DOWN) {
    if (editing) {
      if (c == 1 && rds16(option_line1) <= 1) {
        sfx(3);
        wr16(option_line1, (u16)(rds16(option_line1) + 2));
      }
    } else if (prompt) {
      if (s & 0x1000) {
        sfx(3);
        r = (s & 0xEFF) | 0x2000;
      }
    } else if (s <= 1) {
      sfx(3);
      r = s + 2;
    }
  } else if (n & PAD_LEFT) {
    if (editing) {
      if (c == 0) {
        opt_set_off(option_line0);
      } else if (c == 1) {
        if ((rds16(option_line1) & ~2) == 1) {
          sfx(3);
          wr16(option_line1, (u16)(rds16(option_line1) - 1));
        }
      } else if (c == 2) {
        if (rds16(card_action) > 0) {
          sfx(3);
          wr16(card_action, (u16)(rds16(card_action) - 1));
        }
      } else if (c == 3) {
        opt_set_off(option_line3);
      }
    } else if (!prompt && (s | 2) == 3) {
      sfx(3);
      r = s - 1;
    }
  } else if (n & PAD_RIGHT) {
    if (editing) {
      if (c == 0) {
        opt_set_on(option_line0);
      } else if (c == 1) {
        if ((rds16(option_line1) & 0xFFFD) == 0) {
          sfx(3);
          wr16(option_line1, (u16)(rds16(option_line1) + 1));
        }
      } else if (c == 2) {
        if (rds16(card_action) <= 1) {
          sfx(3);
          wr16(card_action, (u16)(rds16(card_action) + 1));
        }
      } else if (c == 3) {
        opt_set_on(option_line3);
      }
    } else if (!prompt && (s & 0xFFFD) == 0) {
      sfx(3);
      r = s + 1;
    }
  }
  frame_up(32);
  gr(V0) = (u32)(s32)(s16)r;
}

// 0x80073FB0 main_sel_card_frame
static void main_sel_card_frame_(void) {
  const u32 ot = gr(A0), p = gr(A1), S = gr(A2);
  const u32 slot = (u32)s16v(gr(A3));
  frame_down(120);
  const u32 sp = gr(SP);
  u32 q = p;
  // The box grows for five calls; text comes only once box_open has reached 5.
  if (rds16(box_open) > 4) {
    const s32 s = rds16(S);
    if (s >= -6 && s <= 10 && s != -5 && s != 0 && s != 1) {
      // The status is shifted by 6 to index the table: status -2 reads entry 4, message 2. The
      // statuses excluded above are the ones whose entry is -1.
      q = opt_text(ot, q, rd32(card_messages + 4 * (u32)MSG[s + 6]), 20, 107, 1);
      // These are the statuses that the default case below leaves on any button.
      const bool press = s < 0 || s == 8 || s == 10;
      if (press) q = opt_text(ot, q, card_press_text, 20, 119, 1);
      if (s == 6 || s == 7) {
        q = opt_text(ot, q, card_question_text, 84, 121, 1);
        // Set again before each call, since opt_text puts its own arguments in the same stack
        // words.
        wr32(sp + 16, 64);
        q = gcall(choice_box, ot, q, 132u, 119u);
        wr32(sp + 16, 48);
        q = gcall(choice_box, ot, q, 212u, 119u);
      }
    }
    // Counts the calls with the text up and stops at 3. The state machine waits for that, so the
    // message is on its way to the screen before a card call begins.
    const s32 w = rds16(box_text_wait) + 1;
    wr16(box_text_wait, (u16)(w > 3 ? 3 : w));
  } else {
    wr16(box_open, (u16)(rds16(box_open) + 1));
    wr16(box_text_wait, 0);
  }
  const u32 h = active_buffer();
  const s32 d = rds16(box_open);
  // Five words after the tag, 24 bytes in all, which is the step in the result. Setting bit 1 of
  // the code makes the quad semi-transparent.
  wr8(q + 3, 5);
  wr8(q + Q_CODE, 0x28);
  wr8(q + 4, 133);
  wr8(q + 5, 191);
  wr8(q + 6, 221);
  wr8(q + Q_CODE, rd8(q + Q_CODE) | 2);
  // The box grows from a point at 0, -8. At d = 5 it reaches from -150 to 150 across and from -23
  // to 7 down.
  const s32 cx[4] = {-30 * d, 30 * d, -30 * d, 30 * d}, cy[4] = {-3 * d - 8, -3 * d - 8, 3 * d - 8, 3 * d - 8};
  for (u32 i = 0; i < 4; i++) {
    wr16(q + 8 + 4 * i, (u16)cx[i]);
    wr16(q + 10 + 4 * i, (u16)cy[i]);
  }
  ot_link(ot_org(ot, h) + 20, q);
  const s32 s = rds16(S);
  const u32 pad = rd16(pad_new_p1);
  if (rds16(box_text_wait) >= 3 && s >= -6 && s <= 10) {
    switch (s) {
      case 2: {
        const u32 r = gcall(card_check, card_info);
        wr16(card_check_result, (u16)r);
        // 0 leads to status 8 for action 0 and to status 0 otherwise. A negative result becomes
        // the status itself, so its message is shown next.
        if ((s16)r == 0) {
          card_set(S, rds16(card_action) == 0 ? 8 : 0);
        } else if ((s16)r > 0) {
          card_set(S, 0);
        } else {
          wr16(S, (u16)r);
          wr16(card_check_result, 0);
          box_restart();
        }
        break;
      }
      case 3: {
        const u32 r = gcall(card_load, slot, rd32(card_data_ptr));
        wr16(S, (u16)r);
        // Result -1 is turned into 10, as status -1 has a different message.
        if ((r & 0xFFFF) == 0xFFFF) wr16(S, 10);
        box_restart();
        break;
      }
      case 4: {
        const u32 r = gcall(card_save, slot, rd32(card_data_ptr), CARD_BLOCK);
        wr16(S, (u16)r);
        if ((s16)r < 0) {
          if ((r & 0xFFFF) == 0xFFFF) wr16(S, 10);
          box_restart();
        } else {
          // After a successful save the card is checked again to renew card_info, and the wait for
          // status 9 starts from 0.
          wr16(card_check_result, (u16)gcall(card_check, card_info));
          wr16(card_done_wait, 0);
          card_set(S, 9);
        }
        break;
      }
      case 5:
        gcall(card_format);
        // Back to the check, so a formatted card goes through the same test as a newly found one.
        card_set(S, 2);
        break;
      case 6:
        // Yes goes on to formatting, Back ends with 1. If both are pressed, Back is tested last
        // and wins; the same holds for saving in case 7.
        if (pad & PAD_CROSS) card_set(S, 5);
        if (pad & PAD_BACK) card_set(S, 1);
        break;
      case 7:
        if (pad & PAD_CROSS) card_set(S, 4);
        if (pad & PAD_BACK) card_set(S, 0);
        break;
      case 9: {
        const s32 w = rds16(card_done_wait) + 1;
        wr16(card_done_wait, (u16)w);
        // Status 9 lasts 31 counted calls, then ends in 0.
        if (w < 31) wr16(S, 9);
        else card_set(S, 0);
        break;
      }
      case 0:
      case 1:
      case -5:
        break;
      default:
        // Status -2 leads to the format question, the others end with 1. Any button will do.
        if (pad) card_set(S, s == -2 ? 6 : 1);
        break;
    }
  }
  frame_up(120);
  gr(V0) = q + 24;
}

// 0x800750B0 main_sel_obj_pool_init
static void main_sel_obj_pool_init_(void) { obj_pool_init(); }
// 0x80074ED8 main_sel_obj_alloc
static void main_sel_obj_alloc_(void) { obj_alloc_entry(); }
// 0x80075068 main_sel_find_object
static void main_sel_find_object_(void) { find_model_part(); }

const GameEntry game_main_sel_e[] = {
    GAME_ENTRY(main_sel_draw_tab),
    GAME_ENTRY(main_sel_draw_box),
    GAME_ENTRY(main_sel_draw_options),
    GAME_ENTRY(main_sel_options_input),
    GAME_ENTRY(main_sel_card_frame),
    GAME_ENTRY(main_sel_obj_pool_init),
    GAME_ENTRY(main_sel_obj_alloc),
    GAME_ENTRY(main_sel_find_object),
    GAME_TABLE_END,
};
