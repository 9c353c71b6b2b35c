// Registry rows of game_hp_de_sbc1_f (10), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc1_f(X) \
  X(hp_de_sbc1_f, hp_menu) \
  X(hp_de_sbc1_f, hp_draw_marker) \
  X(hp_de_sbc1_f, hp_free_bufs_b) \
  X(hp_de_sbc1_f, hp_length_2d) \
  X(hp_de_sbc1_f, hp_text_sprt) \
  X(hp_de_sbc1_f, hp_print) \
  X(hp_de_sbc1_f, hp_rotate_vector_l) \
  X(hp_de_sbc1_f, hp_add_sprt) \
  X(hp_de_sbc1_f, hp_add_mode) \
  X(hp_de_sbc1_f, hp_anim_command_undo)

#define GAME_ROW_hp_de_sbc1_f_hp_menu(F) F(0x800744b0u, 370u, 0x787cc837u, 1, 0x4u, 2776u, hp_menu, hp_menu_)
#define GAME_ROW_hp_de_sbc1_f_hp_draw_marker(F) F(0x80076310u, 22u, 0x51041f6au, 1, 0x0u, 83u, hp_draw_marker, hp_draw_marker_)
#define GAME_ROW_hp_de_sbc1_f_hp_free_bufs_b(F) F(0x80076afcu, 18u, 0x00bdaba0u, 1, 0x0u, 120u, hp_free_bufs_b, hp_free_bufs_b_)
#define GAME_ROW_hp_de_sbc1_f_hp_length_2d(F) F(0x8008f098u, 22u, 0x1997c1dbu, 1, 0x4u, 51u, hp_length_2d, hp_length_2d_)
#define GAME_ROW_hp_de_sbc1_f_hp_text_sprt(F) F(0x8008f888u, 92u, 0x67939fe3u, 1, 0x4u, 403u, hp_text_sprt, hp_text_sprt_)
#define GAME_ROW_hp_de_sbc1_f_hp_print(F) F(0x8008fa8cu, 83u, 0x0da306d2u, 1, 0x0u, 589u, hp_print, hp_print_)
#define GAME_ROW_hp_de_sbc1_f_hp_rotate_vector_l(F) F(0x8008fe08u, 92u, 0x2be7b2e8u, 1, 0x0u, 328u, hp_rotate_vector_l, hp_rotate_vector_l_)
#define GAME_ROW_hp_de_sbc1_f_hp_add_sprt(F) F(0x8009085cu, 33u, 0x96704bc7u, 1, 0x0u, 33u, hp_add_sprt, hp_add_sprt_)
#define GAME_ROW_hp_de_sbc1_f_hp_add_mode(F) F(0x800908e0u, 28u, 0x7ea66516u, 1, 0x0u, 28u, hp_add_mode, hp_add_mode_)
#define GAME_ROW_hp_de_sbc1_f_hp_anim_command_undo(F) F(0x800917a4u, 275u, 0xb6a3fda8u, 1, 0x4u, 434u, hp_anim_command_undo, hp_anim_command_undo_)
