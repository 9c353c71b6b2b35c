// Readable functions of the table game_main_sel_f: the records screen (its
// three panels, record rows, times and points) and the command interpreter
// of the menu's scripted objects.
#define GAME_FILE main_sel_f
#include "readable/kit.h"
#include "readable/rows/main_sel_f.h"
#include "readable/menus/main_sel.h"
#include "readable/menus/objects.h"
#include "readable/menus/records.h"

using namespace msel;
using namespace msel::rec;

namespace {

// Draws the menu's records screen and runs its small state machine. main_sel_records_screen reads
// the input, picks the next state and calls the panel functions or, during a transition,
// page_turn. The panels lay out ranked rows through panel_rows, which calls record_entry for a row
// and draw_time or draw_points for its figure. The primitive pointer p runs through the whole
// chain: a drawing call takes it, writes packets there and returns the next free address in V0, so
// dropping a returned p would let later packets overwrite earlier ones.
constexpr u32 page_turn = 0x80075FA8, records_label = 0x8007796C;
constexpr u32 records_cursor = 0x80077D40, time_panel = 0x80076218, trick_panel = 0x80076874;
constexpr u32 score_panel = 0x80076F00, record_entry = 0x80077360, draw_time = 0x80077784, draw_points = 0x800779F4;
constexpr u32 course_records = 0x800579A4;
constexpr u32 PANELS[3] = {time_panel, trick_panel, score_panel};

// RecordsScreenState fields.
constexpr u32 RS_COURSE = 0, RS_STATE = 8, RS_PANEL = 12, RS_TIMER = 16, RS_HOLD = 20, RS_NEWS = 24;

// Rows laid out by the opening: 22 pixels apart when open, the first alone
// when closed.
struct Span {
  // yy is the top of the current row, span the height still to unfold below it. From span 92,
  // three steps leave 70, 48 and 26. From span 10, the second row sits 10 pixels down and the
  // third is not drawn.
  s32 yy, span;
  // After a row: false when the panel ends there.
  bool step() {
    if (span == 0) return false;
    yy = addw(yy, imin(span, 22));
    span = imax(subw(span, 22), 0);
    return true;
  }
};

struct PanelArgs {
  u32 slot, p, course;
  s32 x, y, opening;
  u32 news;
  s32 glow;
  // A course's records take 192 bytes: three times at 0, tables of three 12-byte rows at 12, 48
  // and 84, a points word at 120, and label strings at 124 and 158.
  u32 block() const { return course_records + 192 * course; }
  bool news_at(u32 off) const { return news && rd32(news + off) != 0; }
  // A null news highlights nothing, and a negative stored index matches no row.
  bool row_new(u32 off, s32 i) const { return news && rds32(news + off) == i; }
};
static inline PanelArgs panel_args(void) {
  return {gr(A0), gr(A1), gr(A2), (s32)gr(A3), (s32)stack_arg(4), (s32)stack_arg(5), stack_arg(6), (s32)stack_arg(7)};
}

// The three ranked rows of a panel: value drawer, its x, its mode (0: time).
static inline bool panel_rows(const PanelArgs &a, u32 &p, Span &sp_, u32 rows, u32 news_off, u32 colour,
                              u32 value_fn, s32 value_x, u32 mode) {
  for (s32 i = 0; i < 3; i++) {
    const u32 r = rows + 12 * (u32)i;
    const bool hl = a.row_new(news_off, i);
    p = gcall_here(record_entry, a.slot, p, a.x + 24, sp_.yy, (u32)i, r, (u32)hl);
    // Mode 0 leaves out the last argument because draw_time reads six, while draw_points is given
    // its mode as a seventh.
    if (mode == 0) p = gcall_here(value_fn, a.slot, p, a.x + value_x, sp_.yy, rd32(r), (u32)hl);
    else p = gcall_here(value_fn, a.slot, p, a.x + value_x, sp_.yy, rd32(r), (u32)hl, mode);
    p = row_window(a.slot, p, a.x + 24, sp_.yy, colour, hl, a.glow);
    if (!sp_.step()) return false;
  }
  // True means the unfolding got past the third row, so the caller may draw what lies below it.
  return true;
}

}  // namespace

// 0x80075A28 main_sel_records_screen
static void main_sel_records_screen_(void) {
  const u32 slot = gr(A0), S = gr(A3);
  u32 p = gr(A1);
  const s32 in = (s32)gr(A2), x = (s32)stack_arg(4), y = (s32)stack_arg(5);
  frame_down(112);
  const u32 sp = gr(SP);
  const s32 st = rds32(S + RS_STATE);
  // Drawing goes by st, the state on entry; ns and timer are stored after it. A state change
  // therefore shows from the next call, while a moved RS_PANEL shows at once.
  s32 ns = st, timer = -1;
  bool clear_hold = false;
  const u32 bits = (u32)in;
  if (st == 0) {
    ns = 0;
    if (in == -1) {
    } else if (bits & 0x0830) {
      ns = -1;
    } else if (bits & 0x0040) {
      sfx128(4);
      timer = 20;
      ns = 2;
    } else if ((bits & 0x1000) && rds32(S + RS_PANEL) >= 1) {
      sfx128(1);
      // A zero hold lets the cursor appear in this same call. The conditions on both move branches
      // keep RS_PANEL within 0 to 2, with no wrap and no sound at the ends.
      wr32(S + RS_HOLD, 0);
      wr32(S + RS_PANEL, (u32)(rds32(S + RS_PANEL) - 1));
    } else if ((bits & 0x4000) && rds32(S + RS_PANEL) <= 1) {
      sfx128(1);
      wr32(S + RS_HOLD, 0);
      wr32(S + RS_PANEL, (u32)(rds32(S + RS_PANEL) + 1));
    }
  } else if (st == 1) {
    ns = rd32(S + RS_TIMER) != 0 ? 1 : 0;
  } else if (st == 2) {
    ns = rd32(S + RS_TIMER) != 0 ? 2 : 3;
  } else if (st == 3) {
    ns = 3;
    if (bits & 0x0070) {
      sfx128(4);
      timer = 20;
      clear_hold = true;
      ns = 1;
    }
  }
  p = gcall_here(sprite_add, slot, p, x + 16, y + 24, 0x8007ACA0u, 128u);
  p = gcall(tpage_add, slot, p, (u32)rd16(0x8007ACA8));
  wr32(sp + 64, (u32)rd8(0x8007ACB7) << 24 | 0x808080u);
  const u32 course = rd32(S + RS_COURSE), news = rd32(S + RS_NEWS);
  p = gcall_here(text_add, slot, p, 0x8007ACACu, 0x73FAu, x + 128, y + 24, rd32(title_texts + 4 * course), sp + 64,
                 0x81u);
  const u32 panel = rd32(S + RS_PANEL);
  if (st == 0) {
    // Opening 0 cuts a panel down to its title and first row, so the three fit 48 pixels apart.
    for (u32 i = 0; i < 3; i++) p = gcall_here(PANELS[i], slot, p, course, x, y + 48 * (s32)i, 0u, news, 0u);
    // The cursor's last argument runs from 100 down to 93, one step per two ticks, then starts
    // over.
    if (in != -1 && rd32(S + RS_HOLD) == 0)
      p = gcall_here(records_cursor, slot, p, x + 56, y + 76 + 48 * (s32)panel,
                     100 - (s32)(((rd32(game_tick) & 0xFFFF) >> 1) & 7));
  } else if (st == 1 || st == 2) {
    const s32 t = rds32(S + RS_TIMER);
    // The timer reads 19 down to 0 over the 20 calls of a transition, so page_turn gets 1 up to 20
    // while opening and 19 down to 0 while closing.
    p = gcall_here(page_turn, slot, p, panel, course, st == 1 ? t : 20 - t, news, x, y);
  } else if (st == 3 && panel < 3) {
    p = gcall_here(PANELS[panel], slot, p, course, x, y, 256u, news, 0u);
  }
  // Stored ahead of the countdown, so a fresh 20 already reads 19 at the next call.
  if (timer >= 0) wr32(S + RS_TIMER, (u32)timer);
  if (clear_hold) wr32(S + RS_HOLD, 0);
  if (rds32(S + RS_TIMER) > 0) wr32(S + RS_TIMER, rd32(S + RS_TIMER) - 1);
  if (rds32(S + RS_HOLD) > 0) wr32(S + RS_HOLD, rd32(S + RS_HOLD) - 1);
  wr32(S + RS_STATE, (u32)ns);
  frame_up(112);
  gr(V0) = p;
}

// 0x80076218 main_sel_time_panel
static void main_sel_time_panel_(void) {
  // The arguments are copied out first, since the calls below reuse the same registers and the
  // lowered frame holds their own stack arguments.
  const PanelArgs a = panel_args();
  frame_down(144);
  const u32 b = a.block();
  const bool flash = a.news && (rds32(a.news + 12) >= 0 || a.news_at(24) || a.news_at(28) || a.news_at(32));
  u32 p = panel_title(a.slot, a.p, a.x + 24, a.y + 76, 0x8007ACC0, 0x8007ACB8, flash);
  // Opening 256 gives 92 pixels: three rows of 22, a gap of 4 and a last line of 22. Opening 128
  // gives 46, which puts the third row at 44 and both lines below it at 46.
  Span s{a.y + 98, gdiv(mulw(a.opening, 92), 256)};
  if (panel_rows(a, p, s, b + 12, 12, 0x8007ACB8, draw_time, 52, 0)) {
    s.yy += imin(s.span, 4);
    // r still includes the gap of 4 that yy has just moved over, hence the r - 4 further down.
    const s32 r = s.span;
    p = gcall_here(sprite_add, a.slot, p, a.x + 24, s.yy, 0x8007ACCAu, 128u);
    p = gcall(tpage_add, a.slot, p, (u32)rd16(0x8007ACD2));
    p = window(a.slot, p, a.x + 24, s.yy, rds16(0x8007ACCC), rds16(0x8007ACCE), 0x8007ACBC);
    s.yy += imin(imax(r - 4, 0), 22);
    for (u32 j = 0; j < 3; j++) {
      // The second character of the label string is patched in place to 1, 2 or 3, so this must
      // come before the call that draws it.
      wr8(0x8007ACD5, (u8)(0x31 + j));
      p = gcall_here(records_label, a.slot, p, a.x + 24 + 94 * (s32)j, s.yy, 0x8007ACD4u);
      p = gcall_here(draw_time, a.slot, p, a.x + 44 + 94 * (s32)j, s.yy, rd32(b + 4 * j), (u32)a.news_at(24 + 4 * j));
    }
    p = window(a.slot, p, a.x + 24, s.yy, 272, 16, 0x8007ACBC);
  }
  frame_up(144);
  gr(V0) = p;
}

// 0x80076874 main_sel_trick_panel
static void main_sel_trick_panel_(void) {
  const PanelArgs a = panel_args();
  frame_down(160);
  const u32 b = a.block();
  // The second label line exists if its string is not empty; it adds 22 to the full height, 92
  // becoming 114.
  const bool two = rd8(b + 158) != 0;
  const bool flash = a.news && (rds32(a.news + 16) >= 0 || a.news_at(36));
  u32 p = panel_title(a.slot, a.p, a.x + 24, a.y + 76, 0x8007ACE0, 0x8007ACD8, flash);
  Span s{a.y + 98, gdiv(mulw(a.opening, two ? 114 : 92), 256)};
  if (panel_rows(a, p, s, b + 48, 16, 0x8007ACD8, draw_points, 60, 2)) {
    s.yy += imin(s.span, 4);
    const s32 r = s.span;
    p = gcall_here(sprite_add, a.slot, p, a.x + 24, s.yy, 0x8007ACEAu, 128u);
    p = gcall(tpage_add, a.slot, p, (u32)rd16(0x8007ACF2));
    p = gcall_here(draw_points, a.slot, p, a.x + 120, s.yy, rd32(b + 120), (u32)a.news_at(36), 2u);
    p = window(a.slot, p, a.x + 24, s.yy, rds16(0x8007ACEC) + 56, rds16(0x8007ACEE), 0x8007ACDC);
    s.yy += imin(imax(r - 4, 0), 22);
    p = gcall_here(records_label, a.slot, p, a.x + 24, s.yy, b + 124);
    p = window(a.slot, p, a.x + 24, s.yy, 272, 16, 0x8007ACDC);
    if (two) {
      // Taking off 26 covers the gap and the first label line: fully open, r is 48 and the
      // remaining 22 place the second label.
      const s32 y2 = s.yy + imin(imax(r - 26, 0), 22);
      p = gcall_here(records_label, a.slot, p, a.x + 24, y2, b + 158);
      p = window(a.slot, p, a.x + 24, y2, 272, 16, 0x8007ACDC);
    }
  }
  frame_up(160);
  gr(V0) = p;
}

// 0x80076F00 main_sel_score_panel
static void main_sel_score_panel_(void) {
  const PanelArgs a = panel_args();
  frame_down(136);
  const bool flash = a.news && rds32(a.news + 20) >= 0;
  u32 p = panel_title(a.slot, a.p, a.x + 24, a.y + 76, 0x8007ACF8, 0x8007ACF4, flash);
  Span s{a.y + 98, gdiv(mulw(a.opening, 92), 256)};
  // The result is ignored because this panel has nothing below its ranked rows.
  panel_rows(a, p, s, a.block() + 84, 20, 0x8007ACF4, draw_points, 60, 1);
  frame_up(136);
  gr(V0) = p;
}

// 0x80077360 main_sel_record_entry
static void main_sel_record_entry_(void) {
  gr(V0) = record_row(gr(A0), gr(A1), (s32)gr(A2), (s32)gr(A3), stack_arg(4), stack_arg(5),
                      {0x8007AD04, 0x8007AD24, 0x8007AD40, 0x8007AD50});
}

// m'ss"ttt, right to left.
// 0x80077784 main_sel_draw_time
static void main_sel_draw_time_(void) {
  const u32 slot = gr(A0), p = gr(A1);
  const s32 x = (s32)gr(A2), y = (s32)gr(A3);
  s32 t = (s32)stack_arg(4);
  const bool hl = stack_arg(5) != 0;
  frame_down(32);
  s32 phase = (s32)((rd32(game_tick) + 18) & 31);
  for (u32 k = 0; k < 8; k++) {
    const u32 q = p + 20 * k;
    s32 g;
    if (k == 3) {
      g = 11;
    } else if (k == 6) {
      g = 10;
    } else {
      const s32 base = k == 5 ? 6 : 10;
      // The remainder gives the digit and the quotient moves on to the next cell. For 83456 the
      // digits come out as 6, 5, 4, then 3, then 2 in base 6, then 1, which reads 1'23"456. Ten
      // minutes and more lose their tens digit.
      g = grem(t, base);
      t = gdiv(t, base);
    }
    wr8(q + 3, 4);
    wr8(q + 7, 0x64);
    wr16(q + 8, (u16)(x + 56 - 8 * (s32)k));
    wr16(q + 10, (u16)y);
    wr8(q + 12, (u8)(8 * g));
    wr8(q + 13, 176);
    wr16(q + 14, 0x747A);
    wr16(q + 16, 8);
    wr16(q + 18, 16);
    if (hl) {
      // Green and blue swing between 192 and 53 while red stays at 192; moving the phase by 2 per
      // character makes the flash travel along the figure.
      const u8 c = (u8)(192 - ((9 * phase) >> 1));
      wr8(q + 4, 192), wr8(q + 5, c), wr8(q + 6, c);
      phase = (phase + 2) & 31;
    } else {
      wr8(q + 4, 128), wr8(q + 5, 128), wr8(q + 6, 128);
    }
    ot_link(slot, q);
  }
  gr(V0) = gcall(tpage_add, slot, p + 160, 28u);
  frame_up(32);
}

// 0x800779F4 main_sel_draw_points
static void main_sel_draw_points_(void) { points(0x8007ADC8); }

// 0x80075264 main_sel_anim_command
static void main_sel_anim_command_(void) { race::eng_anim_command<MainSel>(); }

const GameEntry game_main_sel_f[] = {
    GAME_ENTRY(main_sel_records_screen),
    GAME_ENTRY(main_sel_time_panel),
    GAME_ENTRY(main_sel_trick_panel),
    GAME_ENTRY(main_sel_score_panel),
    GAME_ENTRY(main_sel_record_entry),
    GAME_ENTRY(main_sel_draw_time),
    GAME_ENTRY(main_sel_draw_points),
    GAME_ENTRY(main_sel_anim_command),
    GAME_TABLE_END,
};
