// Registry rows of game_main_sel_i (12), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_sel_i(X) \
  X(main_sel_i, main_sel_trick_rec_screen) \
  X(main_sel_i, main_sel_trick_rec_panel) \
  X(main_sel_i, main_sel_trick_rec_entry) \
  X(main_sel_i, main_sel_trick_rec_label) \
  X(main_sel_i, main_sel_trick_rec_points) \
  X(main_sel_i, main_sel_best_rec_screen) \
  X(main_sel_i, main_sel_best_rec_panel) \
  X(main_sel_i, main_sel_best_rec_entry) \
  X(main_sel_i, main_sel_best_rec_label) \
  X(main_sel_i, main_sel_best_rec_score) \
  X(main_sel_i, main_sel_obj_find) \
  X(main_sel_i, main_sel_anim_group)

#define GAME_ROW_main_sel_i_main_sel_trick_rec_screen(F) F(0x80077fa8u, 133u, 0xa87d93adu, 1, 0x4u, 8481u, main_sel_trick_rec_screen, main_sel_trick_rec_screen_)
#define GAME_ROW_main_sel_i_main_sel_trick_rec_panel(F) F(0x800781bcu, 360u, 0xfbee7c67u, 1, 0x4u, 7290u, main_sel_trick_rec_panel, main_sel_trick_rec_panel_)
#define GAME_ROW_main_sel_i_main_sel_trick_rec_entry(F) F(0x8007875cu, 265u, 0xa6bc0a78u, 1, 0x4u, 751u, main_sel_trick_rec_entry, main_sel_trick_rec_entry_)
#define GAME_ROW_main_sel_i_main_sel_trick_rec_label(F) F(0x80078b80u, 34u, 0xf7b30cfau, 1, 0x4u, 722u, main_sel_trick_rec_label, main_sel_trick_rec_label_)
#define GAME_ROW_main_sel_i_main_sel_trick_rec_points(F) F(0x80078c08u, 211u, 0x7f6e2e76u, 1, 0x4u, 442u, main_sel_trick_rec_points, main_sel_trick_rec_points_)
#define GAME_ROW_main_sel_i_main_sel_best_rec_screen(F) F(0x800790b8u, 62u, 0xd141aad1u, 1, 0x4u, 8272u, main_sel_best_rec_screen, main_sel_best_rec_screen_)
#define GAME_ROW_main_sel_i_main_sel_best_rec_panel(F) F(0x800791b0u, 279u, 0x635f6d64u, 1, 0x4u, 8119u, main_sel_best_rec_panel, main_sel_best_rec_panel_)
#define GAME_ROW_main_sel_i_main_sel_best_rec_entry(F) F(0x8007960cu, 265u, 0x54064718u, 1, 0x4u, 751u, main_sel_best_rec_entry, main_sel_best_rec_entry_)
#define GAME_ROW_main_sel_i_main_sel_best_rec_label(F) F(0x80079a30u, 50u, 0x438c9129u, 1, 0x4u, 1478u, main_sel_best_rec_label, main_sel_best_rec_label_)
#define GAME_ROW_main_sel_i_main_sel_best_rec_score(F) F(0x80079af8u, 273u, 0x5cd5e749u, 1, 0x4u, 713u, main_sel_best_rec_score, main_sel_best_rec_score_)
#define GAME_ROW_main_sel_i_main_sel_obj_find(F) F(0x80074e80u, 22u, 0x5aba5a64u, 1, 0x4u, 73u, main_sel_obj_find, main_sel_obj_find_)
#define GAME_ROW_main_sel_i_main_sel_anim_group(F) F(0x800751c0u, 41u, 0x3ab6f2e4u, 1, 0x4u, 10538u, main_sel_anim_group, main_sel_anim_group_)
