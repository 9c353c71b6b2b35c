// Registry rows of game_bp_de_sbc1_g3 (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_sbc1_g3(X) \
  X(bp_de_sbc1_g3, bp_draw_sky) \
  X(bp_de_sbc1_g3, bp_sort_obj_near)

#define GAME_ROW_bp_de_sbc1_g3_bp_draw_sky(F) F(0x80077568u, 761u, 0x39b1b77bu, 1, 0x0u, 12389u, bp_draw_sky, bp_draw_sky_)
#define GAME_ROW_bp_de_sbc1_g3_bp_sort_obj_near(F) F(0x8008f17cu, 693u, 0xced2d40cu, 1, 0x0u, 7162u, bp_sort_obj_near, bp_sort_obj_near_)
