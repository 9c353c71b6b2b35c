// Registry rows of game_hp_de_sbc1_g1 (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc1_g1(X) \
  X(hp_de_sbc1_g1, hp_draw_scene_obj)

#define GAME_ROW_hp_de_sbc1_g1_hp_draw_scene_obj(F) F(0x8005dd44u, 435u, 0xef36becbu, 1, 0x0u, 41951u, hp_draw_scene_obj, hp_draw_scene_obj_)
