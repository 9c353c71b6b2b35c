// Registry rows of game_libgte (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_libgte(X) \
  X(libgte, ApplyMatrixSV)

#define GAME_ROW_libgte_ApplyMatrixSV(F) F(0x8001ffecu, 23u, 0xe3d1f6e9u, 1, 0x4u, 23u, ApplyMatrixSV, ApplyMatrixSV_)
