// Registry rows of game_free_de_sbc1_g3 (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc1_g3(X) \
  X(free_de_sbc1_g3, free_draw_sky) \
  X(free_de_sbc1_g3, free_sort_obj_near)

#define GAME_ROW_free_de_sbc1_g3_free_draw_sky(F) F(0x80079a0cu, 761u, 0x2e588a4bu, 1, 0x0u, 12055u, free_draw_sky, free_draw_sky_)
#define GAME_ROW_free_de_sbc1_g3_free_sort_obj_near(F) F(0x8008fa04u, 693u, 0xf389f4d8u, 1, 0x0u, 7780u, free_sort_obj_near, free_sort_obj_near_)
