// Registry rows of game_omt_de_sbc1_g3 (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_sbc1_g3(X) \
  X(omt_de_sbc1_g3, omt_draw_sky) \
  X(omt_de_sbc1_g3, omt_sort_obj_near)

#define GAME_ROW_omt_de_sbc1_g3_omt_draw_sky(F) F(0x80077bd8u, 761u, 0x00000000u, 0, 0x0u, 12534u, omt_draw_sky, omt_draw_sky_)
#define GAME_ROW_omt_de_sbc1_g3_omt_sort_obj_near(F) F(0x8008b520u, 693u, 0x00000000u, 0, 0x0u, 7685u, omt_sort_obj_near, omt_sort_obj_near_)
