// Registry rows of game_sbc2_de_sbc1_f (9), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_de_sbc1_f(X) \
  X(sbc2_de_sbc1_f, sbc2_menu) \
  X(sbc2_de_sbc1_f, sbc2_draw_marker) \
  X(sbc2_de_sbc1_f, sbc2_free_bufs_b) \
  X(sbc2_de_sbc1_f, sbc2_length_2d) \
  X(sbc2_de_sbc1_f, sbc2_text_sprt) \
  X(sbc2_de_sbc1_f, sbc2_print) \
  X(sbc2_de_sbc1_f, sbc2_add_sprt) \
  X(sbc2_de_sbc1_f, sbc2_add_mode) \
  X(sbc2_de_sbc1_f, sbc2_anim_command_undo)

#define GAME_ROW_sbc2_de_sbc1_f_sbc2_menu(F) F(0x800752a8u, 370u, 0xddf7065fu, 1, 0x4u, 2150u, sbc2_menu, sbc2_menu_)
#define GAME_ROW_sbc2_de_sbc1_f_sbc2_draw_marker(F) F(0x800770f4u, 22u, 0x41bdc4ffu, 1, 0x0u, 83u, sbc2_draw_marker, sbc2_draw_marker_)
#define GAME_ROW_sbc2_de_sbc1_f_sbc2_free_bufs_b(F) F(0x800778e0u, 18u, 0x6ef25959u, 1, 0x0u, 120u, sbc2_free_bufs_b, sbc2_free_bufs_b)
#define GAME_ROW_sbc2_de_sbc1_f_sbc2_length_2d(F) F(0x8008a668u, 22u, 0x1997c1dbu, 1, 0x4u, 51u, sbc2_length_2d, sbc2_length_2d_)
#define GAME_ROW_sbc2_de_sbc1_f_sbc2_text_sprt(F) F(0x8008ae58u, 92u, 0x7bd9a287u, 1, 0x4u, 342u, sbc2_text_sprt, sbc2_text_sprt_)
#define GAME_ROW_sbc2_de_sbc1_f_sbc2_print(F) F(0x8008b05cu, 83u, 0x82e9e858u, 1, 0x0u, 594u, sbc2_print, sbc2_print_)
#define GAME_ROW_sbc2_de_sbc1_f_sbc2_add_sprt(F) F(0x8008be2cu, 33u, 0x96704bc7u, 1, 0x0u, 33u, sbc2_add_sprt, sbc2_add_sprt_)
#define GAME_ROW_sbc2_de_sbc1_f_sbc2_add_mode(F) F(0x8008beb0u, 28u, 0x7ea66516u, 1, 0x0u, 28u, sbc2_add_mode, sbc2_add_mode_)
#define GAME_ROW_sbc2_de_sbc1_f_sbc2_anim_command_undo(F) F(0x8008cd74u, 275u, 0x1c73b4b2u, 1, 0x4u, 470u, sbc2_anim_command_undo, sbc2_anim_command_undo_)
