// Registry rows of game_main_sel_g1 (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_sel_g1(X) \
  X(main_sel_g1, main_sel_setup_models) \
  X(main_sel_g1, main_sel_draw_text)

#define GAME_ROW_main_sel_g1_main_sel_setup_models(F) F(0x800607a0u, 544u, 0x4bad0296u, 1, 0x0u, 2506u, main_sel_setup_models, main_sel_setup_models_)
#define GAME_ROW_main_sel_g1_main_sel_draw_text(F) F(0x8005e784u, 457u, 0x343b03efu, 1, 0x4u, 2501u, main_sel_draw_text, main_sel_draw_text_)
