// Registry rows of game_mode_sel_c (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_mode_sel_c(X) \
  X(mode_sel_c, mode_sel_str_sync)

#define GAME_ROW_mode_sel_c_mode_sel_str_sync(F) F(0x800690c8u, 31u, 0x05eb5b46u, 1, 0x0u, 6u, mode_sel_str_sync, mode_sel_str_sync_)
