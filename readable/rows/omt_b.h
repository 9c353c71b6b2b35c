// Registry rows of game_omt_b (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_b(X) \
  X(omt_b, omt_sort_ft3_nl) \
  X(omt_b, omt_sort_gt3)

#define GAME_ROW_omt_b_omt_sort_ft3_nl(F) F(0x8008c218u, 713u, 0x00000000u, 0, 0x4u, 4399u, omt_sort_ft3_nl, omt_sort_ft3_nl_)
#define GAME_ROW_omt_b_omt_sort_gt3(F) F(0x8008de90u, 708u, 0x00000000u, 0, 0x4u, 6955u, omt_sort_gt3, omt_sort_gt3_)
