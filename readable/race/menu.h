// The pause menu of the race engine: pad edges, cursor, sounds and the
// list's drawing.
#pragma once
#include "readable/race/sound.h"

namespace race {

// 0x80073D60 sbc1_menu_cursor_clear
template <class O>
static inline void eng_menu_cursor_clear(void) { wr32(O::gl(g::menu_cursor), 0); }

// 0x80074848 sbc1_player_select
template <class O>
static inline void eng_player_select(void) {
  // n is used without a range check. Entrant records are 696 bytes apart and score mark rows 12,
  // so n = 2 points at entrants + 1392 and score_mark_rows + 24.
  const u32 n = gr(A0);
  wr32(O::gl(g::player_entrant), O::gl(g::entrants) + 696 * n);
  wr32(O::gl(g::score_marks), O::gl(g::score_mark_rows) + 12 * n);
}

// 0x80074280 sbc1_menu
template <class O>
static inline void eng_menu(void) {
  const u32 ot = gr(A0), entries = gr(A1);
  const s32 count = (s16)gr(A2), column = (s16)gr(A3), first_row = (s16)stack_arg(4);
  const u32 now = stack_arg(5), before = stack_arg(6);
  frame_down(144);
  const u32 sp = gr(SP);
  const u32 cur = O::gl(g::menu_cursor);
  const u32 s = rd32(O::gl(g::font_slot));
  const u32 slot = O::gl(g::font_slots) + 52 * s;
  const s32 cw = rd16(slot + 16), lh = rd16(slot + 18);
  auto present = [&](s32 i) { return rd32(entries + 4u * (u32)i) != 0; };
  // Moves a cursor resting on an absent entry to the first present one. With none present it ends
  // at count, or at 0 when count is not positive.
  auto repair = [&]() {
    if (present(rds32(cur))) return;
    s32 i = 0;
    if (count > 0)
      while (i < count && !present(i)) i++;
    wr32(cur, (u32)i);
  };
  repair();
  // Choosing acts on release, moving on press: before 0x40 with now 0 sets 0x40 in released.
  const u32 released = before & ~now, pressed = now & ~before;
  // -1 means nothing was decided, -2 that the menu was left; otherwise the result is the chosen
  // index.
  s32 result = -1;
  if (released & 0x40) {
    result = rds32(cur);
    // A zero ot runs the input alone, with neither sound nor drawing.
    if (ot) gcall(mainx::cmdq_add, 18, 128);
  } else if ((released & 0xB0) || (pressed & 0x800)) {
    result = -2;
  } else {
    // The steps stop after one round: with no entry present the cursor
    // would otherwise never rest.
    if (pressed & 0x1000) {
      if (ot) gcall(mainx::cmdq_add, 17, 128);
      s32 c = rds32(cur);
      for (s32 k = 0; k < (count > 0 ? count : 1); k++) {
        // Stepping up wraps at the top: with count 4, 0 becomes 3.
        c = (c < 1 ? count : c) - 1;
        wr32(cur, (u32)c);
        if (present(c)) break;
      }
    }
    if (pressed & 0x4000) {
      if (ot) gcall(mainx::cmdq_add, 17, 128);
      s32 c = rds32(cur);
      for (s32 k = 0; k < (count > 0 ? count : 1); k++) {
        c = c + 1;
        if (c >= count) c = 0;
        wr32(cur, (u32)c);
        if (present(c)) break;
      }
    }
  }
  repair();
  if (!ot) {
    gr(V0) = (u32)result;
    frame_up(144);
    return;
  }
  const u32 colour = O::fn(fn::set_prim_color), print = O::fn(fn::print);
  const u32 tag = rd32(ot + 4) + 12;
  gcall_here(colour, s, 0, 128, 128, 128);
  s32 row = first_row;
  for (s32 i = 0; i < count; i++) {
    const u32 text = rd32(entries + 4u * (u32)i);
    // An absent entry takes no row: with the second of three absent, the third is drawn at
    // first_row + 1 but keeps index 2.
    if (!text) continue;
    if (i != rds32(cur)) {
      gcall_here(print, tag, s, text, column, row, 0);
    } else {
      gcall_here(colour, s, 0, 0, 255, 0);
      gcall_here(print, tag, s, text, column, row, 0);
      // A negative column selects a pulsing bar in place of the mark text.
      if (column >= 0) {
        gcall_here(print, tag, s, O::gl(g::menu_mark_text), column - 2, row, 0);
      } else {
        const u32 dir = O::gl(g::menu_blink_dir), lvl = O::gl(g::menu_blink_level);
        s32 level = rds16(lvl);
        // The level bounces between 0 and 255 by 10 per drawn frame: 250 is held at 255 and turns
        // downward.
        if (rds16(dir) != 0) {
          level += 10;
          if (level > 255) level = 255, wr16(dir, 0);
        } else {
          level -= 10;
          if (level < 0) level = 0, wr16(dir, 0xFFFF);
        }
        wr16(lvl, (u16)level);
        const u32 rect = sp + 24, mode = sp + 40;
        wr32(rect + 0, 0x03000000u);
        // The clamp keeps the three colour bytes from carrying into the top byte.
        wr32(rect + 4, (u32)level * 0x010101u | 0x62000000u);
        // The bar is 32 cells wide and centred on x = 0: cw 8 gives left -128, width 256.
        wr16(rect + 8, (u16)(-(cw * 32) / 2));
        wr16(rect + 10, (u16)(row * lh - (s32)(rd32(mainx::screen_h) >> 1)));
        wr16(rect + 12, (u16)(cw * 32));
        wr16(rect + 14, (u16)lh);
        // The stack frame ends before the list is drawn, so the rectangle's four words move to
        // packet memory.
        const u32 pk = rd32(mainx::packet_ptr);
        copy_words(pk, rect, 4);
        wr32(mainx::packet_ptr, pk + 16);
        ot_link_plain(rd32(ot + 4), pk);
        const u32 tp = gcall(mainx::GetTPage, 0, 1, 0, 0);
        gcall_here(mainx::SetDrawMode, mode, 0, 0, tp & 0xFFFF, 0);
        gcall(O::fn(fn::add_mode), rd32(ot + 4), mode);
      }
      gcall_here(colour, s, 0, 128, 128, 128);
    }
    row++;
  }
  gr(V0) = (u32)result;
  frame_up(144);
}

}  // namespace race
