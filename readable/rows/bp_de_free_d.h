// Registry rows of game_bp_de_free_d (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_free_d(X) \
  X(bp_de_free_d, bp_draw_snow)

#define GAME_ROW_bp_de_free_d_bp_draw_snow(F) F(0x80078240u, 278u, 0xdbe21f3au, 1, 0x0u, 32851u, bp_draw_snow, bp_draw_snow_)
