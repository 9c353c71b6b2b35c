// Registry rows of game_omt_de_sbc1_f (7), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_sbc1_f(X) \
  X(omt_de_sbc1_f, omt_menu) \
  X(omt_de_sbc1_f, omt_free_bufs_b) \
  X(omt_de_sbc1_f, omt_text_sprt) \
  X(omt_de_sbc1_f, omt_print) \
  X(omt_de_sbc1_f, omt_add_sprt) \
  X(omt_de_sbc1_f, omt_add_mode) \
  X(omt_de_sbc1_f, omt_anim_command_undo)

#define GAME_ROW_omt_de_sbc1_f_omt_menu(F) F(0x8007349cu, 370u, 0x00000000u, 0, 0x4u, 2781u, omt_menu, omt_menu_)
#define GAME_ROW_omt_de_sbc1_f_omt_free_bufs_b(F) F(0x80075b84u, 18u, 0x00000000u, 0, 0x0u, 120u, omt_free_bufs_b, omt_free_bufs_b)
#define GAME_ROW_omt_de_sbc1_f_omt_text_sprt(F) F(0x8008fc90u, 92u, 0x00000000u, 0, 0x4u, 406u, omt_text_sprt, omt_text_sprt_)
#define GAME_ROW_omt_de_sbc1_f_omt_print(F) F(0x8008fe94u, 83u, 0x00000000u, 0, 0x0u, 594u, omt_print, omt_print_)
#define GAME_ROW_omt_de_sbc1_f_omt_add_sprt(F) F(0x80090c64u, 33u, 0x00000000u, 0, 0x0u, 33u, omt_add_sprt, omt_add_sprt_)
#define GAME_ROW_omt_de_sbc1_f_omt_add_mode(F) F(0x80090ce8u, 28u, 0x00000000u, 0, 0x0u, 28u, omt_add_mode, omt_add_mode_)
#define GAME_ROW_omt_de_sbc1_f_omt_anim_command_undo(F) F(0x80091bacu, 275u, 0x00000000u, 0, 0x4u, 288u, omt_anim_command_undo, omt_anim_command_undo_)
