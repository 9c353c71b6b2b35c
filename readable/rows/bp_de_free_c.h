// Registry rows of game_bp_de_free_c (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_free_c(X) \
  X(bp_de_free_c, bp_say)

#define GAME_ROW_bp_de_free_c_bp_say(F) F(0x80068f24u, 31u, 0x1793ee1eu, 1, 0x0u, 62u, bp_say, bp_say_)
