// Registry rows of game_bp_de_sbc1_f (9), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_sbc1_f(X) \
  X(bp_de_sbc1_f, bp_menu) \
  X(bp_de_sbc1_f, bp_draw_marker) \
  X(bp_de_sbc1_f, bp_free_bufs_b) \
  X(bp_de_sbc1_f, bp_length_2d) \
  X(bp_de_sbc1_f, bp_text_sprt) \
  X(bp_de_sbc1_f, bp_print) \
  X(bp_de_sbc1_f, bp_add_sprt) \
  X(bp_de_sbc1_f, bp_add_mode) \
  X(bp_de_sbc1_f, bp_anim_command_undo)

#define GAME_ROW_bp_de_sbc1_f_bp_menu(F) F(0x80072f6cu, 370u, 0xd231c5feu, 1, 0x4u, 2783u, bp_menu, bp_menu_)
#define GAME_ROW_bp_de_sbc1_f_bp_draw_marker(F) F(0x80074db8u, 22u, 0xb37bc00cu, 1, 0x0u, 83u, bp_draw_marker, bp_draw_marker_)
#define GAME_ROW_bp_de_sbc1_f_bp_free_bufs_b(F) F(0x800755a4u, 18u, 0x2a2af440u, 1, 0x0u, 120u, bp_free_bufs_b, bp_free_bufs_b)
#define GAME_ROW_bp_de_sbc1_f_bp_length_2d(F) F(0x800930fcu, 22u, 0x1997c1dbu, 1, 0x4u, 50u, bp_length_2d, bp_length_2d_)
#define GAME_ROW_bp_de_sbc1_f_bp_text_sprt(F) F(0x800938ecu, 92u, 0x03b56198u, 1, 0x4u, 412u, bp_text_sprt, bp_text_sprt_)
#define GAME_ROW_bp_de_sbc1_f_bp_print(F) F(0x80093af0u, 83u, 0x30523247u, 1, 0x0u, 594u, bp_print, bp_print_)
#define GAME_ROW_bp_de_sbc1_f_bp_add_sprt(F) F(0x800948c0u, 33u, 0x96704bc7u, 1, 0x0u, 33u, bp_add_sprt, bp_add_sprt_)
#define GAME_ROW_bp_de_sbc1_f_bp_add_mode(F) F(0x80094944u, 28u, 0x7ea66516u, 1, 0x0u, 28u, bp_add_mode, bp_add_mode_)
#define GAME_ROW_bp_de_sbc1_f_bp_anim_command_undo(F) F(0x80095808u, 275u, 0xccf6d7e9u, 1, 0x4u, 472u, bp_anim_command_undo, bp_anim_command_undo_)
