// Readable functions of the table game_main_sel_i: the trick records and
// best records screens, and the search and the group runner of the menu's
// scripted objects.
#define GAME_FILE main_sel_i
#include "readable/kit.h"
#include "readable/rows/main_sel_i.h"
#include "readable/menus/main_sel.h"
#include "readable/menus/objects.h"
#include "readable/menus/records.h"

using namespace msel;
using namespace msel::rec;

namespace {

// Draws the menu's two record screens and forwards two scripted-object routines to shared code. A
// screen routine adds its heading, calls its panel with the row to highlight, then writes its
// state word, which becomes -1 once a leaving button is pressed. The panels lay out ranked rows
// and text lines from fixed record blocks in guest memory, calling entry, value and label routines
// by guest address. Drawing calls take the packet pointer p and give back the next free one, so
// they must stay chained.
constexpr u32 trick_rec_panel = 0x800781BC, trick_rec_entry = 0x8007875C, trick_rec_label = 0x80078B80;
constexpr u32 trick_rec_points = 0x80078C08, best_rec_panel = 0x800791B0, best_rec_entry = 0x8007960C;
constexpr u32 best_rec_label = 0x80079A30, best_rec_score = 0x80079AF8;
constexpr u32 trick_records = 0x80058124, best_records = 0x8005825C;

// -1 is ruled out first because it has every bit set and would pass the mask test. 0x0870 gathers
// start, cross, circle and triangle; one of them is enough to leave.
static inline bool leaves(s32 in) { return in != -1 && ((u32)in & 0x0870); }

// Rank, points and window of one row.
static inline u32 rec_row(u32 slot, u32 p, u32 entry_fn, u32 value_fn, s32 x, s32 y, u32 rank, u32 row,
                          bool hl, u32 colour, s32 glow) {
  p = gcall_here(entry_fn, slot, p, x + 24, y, rank, row);
  p = gcall_here(value_fn, slot, p, x + 60, y, rd32(row), (u32)hl, 0u);
  return row_window(slot, p, x + 24, y, colour, hl, glow);
}

// A text line and its window.
static inline u32 text_line(u32 slot, u32 p, u32 label_fn, s32 x, s32 y, u32 text, u32 colour) {
  p = gcall_here(label_fn, slot, p, x + 24, y, text);
  return window(slot, p, x + 24, y, 272, 16, colour);
}

}  // namespace

// 0x80077FA8 main_sel_trick_rec_screen
static void main_sel_trick_rec_screen_(void) {
  const u32 slot = gr(A0), S = gr(A3);
  u32 p = gr(A1);
  const s32 in = (s32)gr(A2), x = (s32)stack_arg(4), y = (s32)stack_arg(5);
  frame_down(112);
  const u32 sp = gr(SP);
  // The new state is worked out here but stored only after the drawing, so the screen is still
  // drawn complete in the frame in which it is left.
  const s32 ns = leaves(in) ? -1 : rds32(S + 8);
  p = gcall_here(sprite_add, slot, p, x + 16, y + 16, 0x8007ADDCu, 128u);
  p = gcall(tpage_add, slot, p, (u32)rd16(0x8007ADE4));
  // The top byte comes from data and the rest is mid grey, 0x80 for each colour. The word sits in
  // the frame because text_add is given its address.
  wr32(sp + 64, (u32)rd8(0x8007ADF3) << 24 | 0x808080u);
  p = gcall_here(text_add, slot, p, 0x8007ADE8u, 0x73FAu, x + 128, y + 24, rd32(title_texts + 40 + 4 * rd32(S)),
                 sp + 64, 0x81u);
  p = gcall_here(trick_rec_panel, slot, p, rd32(S), x, y, rd32(S + 12), 0u);
  if (rds32(S + 16) > 0) wr32(S + 16, rd32(S + 16) - 1);
  if (rds32(S + 20) > 0) wr32(S + 20, rd32(S + 20) - 1);
  wr32(S + 8, (u32)ns);
  frame_up(112);
  gr(V0) = p;
}

// The best row, its two text lines, then the other two rows.
// 0x800781BC main_sel_trick_rec_panel
static void main_sel_trick_rec_panel_(void) {
  const u32 slot = gr(A0), k = gr(A2);
  u32 p = gr(A1);
  const s32 x = (s32)gr(A3), y = (s32)stack_arg(4), h = (s32)stack_arg(5), glow = (s32)stack_arg(6);
  frame_down(136);
  // A block of 104 bytes is three rows of 12, then two text fields of 34: the texts start at 36
  // and 70, and block 2 starts 208 bytes in.
  const u32 t = trick_records + 104 * k;
  p = gcall_here(sprite_add, slot, p, x + 24, y + 76, 0x8007ADFCu, 128u);
  p = gcall(tpage_add, slot, p, (u32)rd16(0x8007AE04));
  // The heading is two sprites side by side: the second starts where the first one's width ends,
  // and the window takes the sum of both widths.
  p = gcall_here(sprite_add, slot, p, x + 24 + rds16(0x8007ADFE), y + 76, 0x8007AE06u, 128u);
  p = gcall(tpage_add, slot, p, (u32)rd16(0x8007AE0E));
  p = window(slot, p, x + 24, y + 76, rds16(0x8007ADFE) + rds16(0x8007AE08), rds16(0x8007AE00), 0x8007ADF4);
  p = rec_row(slot, p, trick_rec_entry, trick_rec_points, x, y + 98, 0, t, h == 0, 0x8007ADF4, glow);
  p = text_line(slot, p, trick_rec_label, x, y + 120, t + 36, 0x8007ADF8);
  p = text_line(slot, p, trick_rec_label, x, y + 142, t + 70, 0x8007ADF8);
  // Rows 1 and 2 go below the texts: y + 142 + 22 * i gives 164 and 186, which keeps the spacing
  // of the lines above.
  for (u32 i = 1; i < 3; i++)
    p = rec_row(slot, p, trick_rec_entry, trick_rec_points, x, y + 142 + 22 * (s32)i, i, t + 12 * i, h == (s32)i,
                0x8007ADF4, glow);
  frame_up(136);
  gr(V0) = p;
}

// 0x8007875C main_sel_trick_rec_entry
static void main_sel_trick_rec_entry_(void) {
  gr(V0) = record_row(gr(A0), gr(A1), (s32)gr(A2), (s32)gr(A3), stack_arg(4), stack_arg(5),
                      {0x8007AE10, 0x8007AE30, 0x8007AE4C, 0x8007AE5C});
}

// The text runs to its terminating zero.
// 0x80078B80 main_sel_trick_rec_label
static void main_sel_trick_rec_label_(void) {
  const u32 slot = gr(A0), p = gr(A1), text = stack_arg(4);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3);
  frame_down(64);
  gr(V0) = gcall_here(text_add, slot, p, 0x8007ADE8u, 0x73FAu, x, y + 2, text, 0x8007ADF0u, 0u);
  frame_up(64);
}

// 0x80078C08 main_sel_trick_rec_points
static void main_sel_trick_rec_points_(void) { points(0x8007AED4); }

// 0x800790B8 main_sel_best_rec_screen
static void main_sel_best_rec_screen_(void) {
  const u32 slot = gr(A0), S = gr(A3);
  u32 p = gr(A1);
  const s32 in = (s32)gr(A2), x = (s32)stack_arg(4), y = (s32)stack_arg(5);
  frame_down(64);
  const u32 st = rd32(S);
  p = gcall_here(sprite_add, slot, p, x + 16, y + 16, 0x8007AEE0u, 128u);
  p = gcall(tpage_add, slot, p, (u32)rd16(0x8007AEE8));
  p = gcall_here(best_rec_panel, slot, p, x, y, rd32(S + 4), 0u);
  // Here the state word is at S itself and the highlighted row at S + 4, unlike the trick screen's
  // S + 8 and S + 12.
  wr32(S, leaves(in) ? 0xFFFFFFFFu : st);
  frame_up(64);
  gr(V0) = p;
}

// 0x800791B0 main_sel_best_rec_panel
static void main_sel_best_rec_panel_(void) {
  const u32 slot = gr(A0);
  u32 p = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3), h = (s32)stack_arg(4), glow = (s32)stack_arg(5);
  frame_down(152);
  // The second text is optional: its field begins at 74, 34 bytes after the first at 40, and a
  // zero first byte leaves out its line and window.
  const bool two = rd8(best_records + 74) != 0;
  p = gcall_here(sprite_add, slot, p, x + 24, y + 76, 0x8007AEF4u, 128u);
  p = gcall(tpage_add, slot, p, (u32)rd16(0x8007AEFC));
  p = window(slot, p, x + 24, y + 76, rds16(0x8007AEF6), rds16(0x8007AEF8), 0x8007AEEC);
  for (u32 i = 0; i < 3; i++)
    p = rec_row(slot, p, best_rec_entry, best_rec_score, x, y + 98 + 22 * (s32)i, i, best_records + 12 * i,
                h == (s32)i, 0x8007AEEC, glow);
  p = gcall_here(sprite_add, slot, p, x + 24, y + 168, 0x8007AEFEu, 128u);
  p = gcall(tpage_add, slot, p, (u32)rd16(0x8007AF06));
  p = window(slot, p, x + 24, y + 168, rds16(0x8007AF00), rds16(0x8007AF02), 0x8007AEF0);
  p = text_line(slot, p, best_rec_label, x, y + 190, best_records + 40, 0x8007AEF0);
  if (two) p = text_line(slot, p, best_rec_label, x, y + 212, best_records + 74, 0x8007AEF0);
  frame_up(152);
  gr(V0) = p;
}

// 0x8007960C main_sel_best_rec_entry
static void main_sel_best_rec_entry_(void) {
  gr(V0) = record_row(gr(A0), gr(A1), (s32)gr(A2), (s32)gr(A3), stack_arg(4), stack_arg(5),
                      {0x8007AF08, 0x8007AF28, 0x8007AF44, 0x8007AF54});
}

// A line of at most 34 characters, from a terminated copy in the frame.
// 0x80079A30 main_sel_best_rec_label
static void main_sel_best_rec_label_(void) {
  const u32 slot = gr(A0), p = gr(A1), text = stack_arg(4);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3);
  frame_down(104);
  const u32 sp = gr(SP);
  // A full 34-character field has no zero of its own, and the text at 40 would run on into the one
  // at 74. Frame bytes 56 to 89 take the copy and byte 90 ends it.
  for (u32 i = 0; i < 34; i++) wr8(sp + 56 + i, rd8(text + i));
  wr8(sp + 90, 0);
  gr(V0) = gcall_here(text_add, slot, p, 0x8007AFCCu, 0x73FAu, x, y + 2, sp + 56, 0x8007AFD4u, 0u);
  frame_up(104);
}

// The value with its last digit behind a separator, each glyph with its page.
// 0x80079AF8 main_sel_best_rec_score
static void main_sel_best_rec_score_(void) {
  Number nb = number_begin(88, 0x8007AFD8);
  const u32 slot = nb.slot;
  const s32 x = nb.x, y = nb.y, mode = nb.mode;
  const bool hl = nb.hl;
  u32 p = nb.p, v = nb.v;
  s32 &phase = nb.phase;
  s32 gx = x + 22;
  // Digits go from right to left, 8 apart. The separator is glyph 2 and the loop cannot end before
  // glyph 3, so a value under 10 gets a leading zero: 7 shows 0, separator, 7. For 1234 it draws
  // 4, separator, 3, 2, 1 and stops as v reaches 0.
  for (u32 i = 1;; i++) {
    if (i == 2) {
      constexpr u32 d = 0x8007AFE4;
      glyph(slot, p, gx, y + 3, rd8(d), rd8(d + 1), rd16(d + 6), rds16(d + 2), rds16(d + 4), hl, mode, phase);
      p = gcall(tpage_add, slot, p + 20, (u32)rd16(d + 8));
    } else {
      glyph(slot, p, gx, y, 8 * (v % 10), 176, 0x73FA, 8, 16, hl, mode, phase);
      p = gcall(tpage_add, slot, p + 20, 28u);
      v /= 10;
    }
    gx -= 8;
    if (i >= 3 && v == 0) break;
  }
  frame_up(88);
  gr(V0) = p;
}

// 0x80074E80 main_sel_obj_find
static void main_sel_obj_find_(void) { obj_find_entry(); }
// 0x800751C0 main_sel_anim_group
static void main_sel_anim_group_(void) { race::eng_anim_group<MainSel>(); }

const GameEntry game_main_sel_i[] = {
    GAME_ENTRY(main_sel_trick_rec_screen),
    GAME_ENTRY(main_sel_trick_rec_panel),
    GAME_ENTRY(main_sel_trick_rec_entry),
    GAME_ENTRY(main_sel_trick_rec_label),
    GAME_ENTRY(main_sel_trick_rec_points),
    GAME_ENTRY(main_sel_best_rec_screen),
    GAME_ENTRY(main_sel_best_rec_panel),
    GAME_ENTRY(main_sel_best_rec_entry),
    GAME_ENTRY(main_sel_best_rec_label),
    GAME_ENTRY(main_sel_best_rec_score),
    GAME_ENTRY(main_sel_obj_find),
    GAME_ENTRY(main_sel_anim_group),
    GAME_TABLE_END,
};
