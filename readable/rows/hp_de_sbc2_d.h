// Registry rows of game_hp_de_sbc2_d (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc2_d(X) \
  X(hp_de_sbc2_d, hp_draw_number) \
  X(hp_de_sbc2_d, hp_draw_value_pair)

#define GAME_ROW_hp_de_sbc2_d_hp_draw_number(F) F(0x80076b44u, 111u, 0x9e484c9au, 1, 0x4u, 298u, hp_draw_number, hp_draw_number_)
#define GAME_ROW_hp_de_sbc2_d_hp_draw_value_pair(F) F(0x80078104u, 239u, 0x7a140d15u, 1, 0x0u, 200u, hp_draw_value_pair, hp_draw_value_pair_)
