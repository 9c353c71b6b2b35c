// Registry rows of game_sbc1_f (18), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc1_f(X) \
  X(sbc1_f, sbc1_length_2d) \
  X(sbc1_f, sbc1_anim_command_undo) \
  X(sbc1_f, sbc1_opp_spacing) \
  X(sbc1_f, sbc1_free_bufs_b) \
  X(sbc1_f, sbc1_sort_ft3) \
  X(sbc1_f, sbc1_free_dome) \
  X(sbc1_f, sbc1_rotate_vector_l) \
  X(sbc1_f, sbc1_draw_marker) \
  X(sbc1_f, sbc1_add_sprt) \
  X(sbc1_f, sbc1_add_mode) \
  X(sbc1_f, sbc1_text_sprt) \
  X(sbc1_f, sbc1_print) \
  X(sbc1_f, sbc1_draw_points_panel) \
  X(sbc1_f, sbc1_draw_points_row) \
  X(sbc1_f, sbc1_draw_points_value) \
  X(sbc1_f, sbc1_draw_big_number) \
  X(sbc1_f, sbc1_draw_total_box) \
  X(sbc1_f, sbc1_menu)

#define GAME_ROW_sbc1_f_sbc1_length_2d(F) F(0x80087eccu, 22u, 0x1997c1dbu, 1, 0x4u, 49u, sbc1_length_2d, sbc1_length_2d_)
#define GAME_ROW_sbc1_f_sbc1_anim_command_undo(F) F(0x8008a5d8u, 275u, 0x04b51da7u, 1, 0x4u, 309u, sbc1_anim_command_undo, sbc1_anim_command_undo_)
#define GAME_ROW_sbc1_f_sbc1_opp_spacing(F) F(0x800815ecu, 91u, 0x85894b4fu, 1, 0x0u, 407u, sbc1_opp_spacing, sbc1_opp_spacing_)
#define GAME_ROW_sbc1_f_sbc1_free_bufs_b(F) F(0x80076968u, 18u, 0xd0b25672u, 1, 0x0u, 113u, sbc1_free_bufs_b, sbc1_free_bufs_b)
#define GAME_ROW_sbc1_f_sbc1_sort_ft3(F) F(0x800873ccu, 646u, 0xfb518535u, 1, 0x4u, 2015u, sbc1_sort_ft3, sbc1_sort_ft3_)
#define GAME_ROW_sbc1_f_sbc1_free_dome(F) F(0x800795a0u, 10u, 0x4ce7a9ecu, 1, 0x0u, 45u, sbc1_free_dome, sbc1_free_dome)
#define GAME_ROW_sbc1_f_sbc1_rotate_vector_l(F) F(0x80088c3cu, 92u, 0x879581ddu, 1, 0x0u, 324u, sbc1_rotate_vector_l, sbc1_rotate_vector_l_)
#define GAME_ROW_sbc1_f_sbc1_draw_marker(F) F(0x8007617cu, 22u, 0xfb256a97u, 1, 0x0u, 83u, sbc1_draw_marker, sbc1_draw_marker_)
#define GAME_ROW_sbc1_f_sbc1_add_sprt(F) F(0x80089690u, 33u, 0x96704bc7u, 1, 0x0u, 33u, sbc1_add_sprt, sbc1_add_sprt_)
#define GAME_ROW_sbc1_f_sbc1_add_mode(F) F(0x80089714u, 28u, 0x7ea66516u, 1, 0x0u, 28u, sbc1_add_mode, sbc1_add_mode_)
#define GAME_ROW_sbc1_f_sbc1_text_sprt(F) F(0x800886bcu, 92u, 0x8ee0f712u, 1, 0x4u, 363u, sbc1_text_sprt, sbc1_text_sprt_)
#define GAME_ROW_sbc1_f_sbc1_print(F) F(0x800888c0u, 83u, 0x1f6156f6u, 1, 0x0u, 462u, sbc1_print, sbc1_print_)
#define GAME_ROW_sbc1_f_sbc1_draw_points_panel(F) F(0x80080c80u, 78u, 0xe1e8f884u, 1, 0x4u, 1318u, sbc1_draw_points_panel, sbc1_draw_points_panel_)
#define GAME_ROW_sbc1_f_sbc1_draw_points_row(F) F(0x80080db8u, 143u, 0xeafd004du, 1, 0x4u, 4955u, sbc1_draw_points_row, sbc1_draw_points_row_)
#define GAME_ROW_sbc1_f_sbc1_draw_points_value(F) F(0x80080ff4u, 168u, 0xc0c39855u, 1, 0x4u, 704u, sbc1_draw_points_value, sbc1_draw_points_value_)
#define GAME_ROW_sbc1_f_sbc1_draw_big_number(F) F(0x80081294u, 116u, 0x20bf694eu, 1, 0x4u, 824u, sbc1_draw_big_number, sbc1_draw_big_number_)
#define GAME_ROW_sbc1_f_sbc1_draw_total_box(F) F(0x80083888u, 125u, 0xee4eaf39u, 1, 0x4u, 713u, sbc1_draw_total_box, sbc1_draw_total_box_)
#define GAME_ROW_sbc1_f_sbc1_menu(F) F(0x80074280u, 370u, 0xb66d66adu, 1, 0x4u, 1590u, sbc1_menu, sbc1_menu_)
