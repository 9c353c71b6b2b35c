// Registry rows of game_main_sel_f (8), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_sel_f(X) \
  X(main_sel_f, main_sel_records_screen) \
  X(main_sel_f, main_sel_time_panel) \
  X(main_sel_f, main_sel_trick_panel) \
  X(main_sel_f, main_sel_score_panel) \
  X(main_sel_f, main_sel_record_entry) \
  X(main_sel_f, main_sel_draw_time) \
  X(main_sel_f, main_sel_draw_points) \
  X(main_sel_f, main_sel_anim_command)

#define GAME_ROW_main_sel_f_main_sel_records_screen(F) F(0x80075a28u, 352u, 0xb63d8c6bu, 1, 0x4u, 7620u, main_sel_records_screen, main_sel_records_screen_)
#define GAME_ROW_main_sel_f_main_sel_time_panel(F) F(0x80076218u, 407u, 0x38b3a990u, 1, 0x4u, 2098u, main_sel_time_panel, main_sel_time_panel_)
#define GAME_ROW_main_sel_f_main_sel_trick_panel(F) F(0x80076874u, 419u, 0xae22fe52u, 1, 0x4u, 2094u, main_sel_trick_panel, main_sel_trick_panel_)
#define GAME_ROW_main_sel_f_main_sel_score_panel(F) F(0x80076f00u, 280u, 0xa5ab7faau, 1, 0x4u, 2065u, main_sel_score_panel, main_sel_score_panel_)
#define GAME_ROW_main_sel_f_main_sel_record_entry(F) F(0x80077360u, 265u, 0xdad19b1bu, 1, 0x4u, 751u, main_sel_record_entry, main_sel_record_entry_)
#define GAME_ROW_main_sel_f_main_sel_draw_time(F) F(0x80077784u, 122u, 0x02275028u, 1, 0x4u, 509u, main_sel_draw_time, main_sel_draw_time_)
#define GAME_ROW_main_sel_f_main_sel_draw_points(F) F(0x800779f4u, 211u, 0xe2cd58d1u, 1, 0x4u, 489u, main_sel_draw_points, main_sel_draw_points_)
#define GAME_ROW_main_sel_f_main_sel_anim_command(F) F(0x80075264u, 386u, 0xd1807631u, 1, 0x4u, 400u, main_sel_anim_command, main_sel_anim_command_)
