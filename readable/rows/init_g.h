// Registry rows of game_init_g (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_init_g(X) \
  X(init_g, init_reset_game_data)

#define GAME_ROW_init_g_init_reset_game_data(F) F(0x8005b13cu, 564u, 0x426a47dfu, 1, 0x0u, 17311u, init_reset_game_data, init_reset_game_data_)
