// Registry rows of game_matrices (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_matrices(X) \
  X(matrices, PushMatrix) \
  X(matrices, PopMatrix)

#define GAME_ROW_matrices_PushMatrix(F) F(0x8001feacu, 40u, 0xf2a7d26du, 1, 0x0u, 31u, PushMatrix, PushMatrix)
#define GAME_ROW_matrices_PopMatrix(F) F(0x8001ff4cu, 40u, 0x6a547e52u, 1, 0x0u, 31u, PopMatrix, PopMatrix)
