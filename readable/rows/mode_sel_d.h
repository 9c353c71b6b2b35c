// Registry rows of game_mode_sel_d (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_mode_sel_d(X) \
  X(mode_sel_d, mode_sel_end_frame)

#define GAME_ROW_mode_sel_d_mode_sel_end_frame(F) F(0x8005cb7cu, 90u, 0x61418b16u, 1, 0x0u, 300u, mode_sel_end_frame, mode_sel_end_frame_)
