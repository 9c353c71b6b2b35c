// Registry rows of game_free_de_sbc1_f (9), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc1_f(X) \
  X(free_de_sbc1_f, free_menu) \
  X(free_de_sbc1_f, free_draw_marker) \
  X(free_de_sbc1_f, free_free_bufs_b) \
  X(free_de_sbc1_f, free_length_2d) \
  X(free_de_sbc1_f, free_text_sprt) \
  X(free_de_sbc1_f, free_print) \
  X(free_de_sbc1_f, free_add_sprt) \
  X(free_de_sbc1_f, free_add_mode) \
  X(free_de_sbc1_f, free_anim_command_undo)

#define GAME_ROW_free_de_sbc1_f_free_menu(F) F(0x800752d0u, 370u, 0x58474906u, 1, 0x4u, 2777u, free_menu, free_menu_)
#define GAME_ROW_free_de_sbc1_f_free_draw_marker(F) F(0x800771ccu, 22u, 0xbc357eacu, 1, 0x0u, 83u, free_draw_marker, free_draw_marker_)
#define GAME_ROW_free_de_sbc1_f_free_free_bufs_b(F) F(0x800779b8u, 18u, 0x5370b2f9u, 1, 0x0u, 120u, free_free_bufs_b, free_free_bufs_b)
#define GAME_ROW_free_de_sbc1_f_free_length_2d(F) F(0x80093984u, 22u, 0x1997c1dbu, 1, 0x4u, 50u, free_length_2d, free_length_2d_)
#define GAME_ROW_free_de_sbc1_f_free_text_sprt(F) F(0x80094174u, 92u, 0xeba70c33u, 1, 0x4u, 581u, free_text_sprt, free_text_sprt_)
#define GAME_ROW_free_de_sbc1_f_free_print(F) F(0x80094378u, 83u, 0x1014ceaeu, 1, 0x0u, 594u, free_print, free_print_)
#define GAME_ROW_free_de_sbc1_f_free_add_sprt(F) F(0x80095148u, 33u, 0x96704bc7u, 1, 0x0u, 33u, free_add_sprt, free_add_sprt_)
#define GAME_ROW_free_de_sbc1_f_free_add_mode(F) F(0x800951ccu, 28u, 0x7ea66516u, 1, 0x0u, 28u, free_add_mode, free_add_mode_)
#define GAME_ROW_free_de_sbc1_f_free_anim_command_undo(F) F(0x80096090u, 275u, 0xcc560b8du, 1, 0x4u, 380u, free_anim_command_undo, free_anim_command_undo_)
