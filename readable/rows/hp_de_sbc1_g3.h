// Registry rows of game_hp_de_sbc1_g3 (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc1_g3(X) \
  X(hp_de_sbc1_g3, hp_draw_sky) \
  X(hp_de_sbc1_g3, hp_sort_obj_near)

#define GAME_ROW_hp_de_sbc1_g3_hp_draw_sky(F) F(0x80078b50u, 761u, 0x1734e143u, 1, 0x0u, 12397u, hp_draw_sky, hp_draw_sky_)
#define GAME_ROW_hp_de_sbc1_g3_hp_sort_obj_near(F) F(0x8008b118u, 693u, 0xd21b2507u, 1, 0x0u, 4933u, hp_sort_obj_near, hp_sort_obj_near_)
