// Registry rows of game_main_sel_g2 (4), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_sel_g2(X) \
  X(main_sel_g2, main_sel_init_items) \
  X(main_sel_g2, main_sel_board_panel) \
  X(main_sel_g2, main_sel_draw_model) \
  X(main_sel_g2, main_sel_draw_line_label)

#define GAME_ROW_main_sel_g2_main_sel_init_items(F) F(0x80065f24u, 544u, 0x07e8131bu, 1, 0x0u, 31428u, main_sel_init_items, main_sel_init_items_)
#define GAME_ROW_main_sel_g2_main_sel_board_panel(F) F(0x80069c00u, 870u, 0x06c58ca4u, 1, 0x4u, 10172u, main_sel_board_panel, main_sel_board_panel_)
#define GAME_ROW_main_sel_g2_main_sel_draw_model(F) F(0x8006f31cu, 596u, 0x3c4dc7c8u, 1, 0x0u, 8807u, main_sel_draw_model, main_sel_draw_model_)
#define GAME_ROW_main_sel_g2_main_sel_draw_line_label(F) F(0x80072024u, 415u, 0x4745aebbu, 1, 0x4u, 415u, main_sel_draw_line_label, main_sel_draw_line_label_)
