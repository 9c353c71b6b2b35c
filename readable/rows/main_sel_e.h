// Registry rows of game_main_sel_e (8), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_sel_e(X) \
  X(main_sel_e, main_sel_draw_tab) \
  X(main_sel_e, main_sel_draw_box) \
  X(main_sel_e, main_sel_draw_options) \
  X(main_sel_e, main_sel_options_input) \
  X(main_sel_e, main_sel_card_frame) \
  X(main_sel_e, main_sel_obj_pool_init) \
  X(main_sel_e, main_sel_obj_alloc) \
  X(main_sel_e, main_sel_find_object)

#define GAME_ROW_main_sel_e_main_sel_draw_tab(F) F(0x8007021cu, 141u, 0x16991715u, 1, 0x4u, 198u, main_sel_draw_tab, main_sel_draw_tab_)
#define GAME_ROW_main_sel_e_main_sel_draw_box(F) F(0x80070450u, 173u, 0xdf1a05b2u, 1, 0x4u, 229u, main_sel_draw_box, main_sel_draw_box_)
#define GAME_ROW_main_sel_e_main_sel_draw_options(F) F(0x80073038u, 447u, 0x54b90d49u, 1, 0x4u, 21817u, main_sel_draw_options, main_sel_draw_options_)
#define GAME_ROW_main_sel_e_main_sel_options_input(F) F(0x80073734u, 353u, 0xcae7ed4du, 1, 0x4u, 103u, main_sel_options_input, main_sel_options_input_)
#define GAME_ROW_main_sel_e_main_sel_card_frame(F) F(0x80073fb0u, 479u, 0x39c40745u, 1, 0x4u, 1834u, main_sel_card_frame, main_sel_card_frame_)
#define GAME_ROW_main_sel_e_main_sel_obj_pool_init(F) F(0x800750b0u, 26u, 0xb59a2dd6u, 1, 0x0u, 374u, main_sel_obj_pool_init, main_sel_obj_pool_init_)
#define GAME_ROW_main_sel_e_main_sel_obj_alloc(F) F(0x80074ed8u, 60u, 0x82335c4cu, 1, 0x4u, 149u, main_sel_obj_alloc, main_sel_obj_alloc_)
#define GAME_ROW_main_sel_e_main_sel_find_object(F) F(0x80075068u, 18u, 0x4eea6e7au, 1, 0x4u, 61u, main_sel_find_object, main_sel_find_object_)
