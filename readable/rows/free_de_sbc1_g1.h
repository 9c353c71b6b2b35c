// Registry rows of game_free_de_sbc1_g1 (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc1_g1(X) \
  X(free_de_sbc1_g1, free_draw_scene_obj)

#define GAME_ROW_free_de_sbc1_g1_free_draw_scene_obj(F) F(0x8005e0a8u, 435u, 0xf70a05acu, 1, 0x0u, 51057u, free_draw_scene_obj, free_draw_scene_obj_)
