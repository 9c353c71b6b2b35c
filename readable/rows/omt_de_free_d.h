// Registry rows of game_omt_de_free_d (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_free_d(X) \
  X(omt_de_free_d, omt_set_ghost)

#define GAME_ROW_omt_de_free_d_omt_set_ghost(F) F(0x8007fe9cu, 29u, 0x00000000u, 0, 0x0u, 29u, omt_set_ghost, omt_set_ghost_)
