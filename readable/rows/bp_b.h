// Registry rows of game_bp_b (3), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_b(X) \
  X(bp_b, bp_sort_ft3_nl) \
  X(bp_b, bp_sort_gt3) \
  X(bp_b, bp_playerAirControl)

#define GAME_ROW_bp_b_bp_sort_ft3_nl(F) F(0x8008fe74u, 713u, 0x5de395d3u, 1, 0x4u, 1931u, bp_sort_ft3_nl, bp_sort_ft3_nl_)
#define GAME_ROW_bp_b_bp_sort_gt3(F) F(0x80091aecu, 708u, 0x356fd8bfu, 1, 0x4u, 4644u, bp_sort_gt3, bp_sort_gt3_)
#define GAME_ROW_bp_b_bp_playerAirControl(F) F(0x800652f0u, 3517u, 0x1f514b04u, 1, 0x0u, 15771u, bp_playerAirControl, bp_playerAirControl_)
