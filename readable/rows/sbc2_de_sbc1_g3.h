// Registry rows of game_sbc2_de_sbc1_g3 (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_de_sbc1_g3(X) \
  X(sbc2_de_sbc1_g3, sbc2_draw_sky) \
  X(sbc2_de_sbc1_g3, sbc2_sort_obj_near)

#define GAME_ROW_sbc2_de_sbc1_g3_sbc2_draw_sky(F) F(0x800798a4u, 761u, 0xa62ab979u, 1, 0x0u, 10736u, sbc2_draw_sky, sbc2_draw_sky_)
#define GAME_ROW_sbc2_de_sbc1_g3_sbc2_sort_obj_near(F) F(0x800866e8u, 693u, 0xb82887cdu, 1, 0x0u, 8694u, sbc2_sort_obj_near, sbc2_sort_obj_near_)
