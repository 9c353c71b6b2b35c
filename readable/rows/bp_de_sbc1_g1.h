// Registry rows of game_bp_de_sbc1_g1 (4), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_sbc1_g1(X) \
  X(bp_de_sbc1_g1, bp_draw_scene_obj) \
  X(bp_de_sbc1_g1, bp_rider_setup) \
  X(bp_de_sbc1_g1, bp_rider_step_rail) \
  X(bp_de_sbc1_g1, bp_rider_move)

#define GAME_ROW_bp_de_sbc1_g1_bp_draw_scene_obj(F) F(0x8005dd58u, 435u, 0xce7b0f5du, 1, 0x0u, 36628u, bp_draw_scene_obj, bp_draw_scene_obj_)
#define GAME_ROW_bp_de_sbc1_g1_bp_rider_setup(F) F(0x80063dc8u, 484u, 0x3332bb51u, 1, 0x0u, 4513u, bp_rider_setup, bp_rider_setup_)
#define GAME_ROW_bp_de_sbc1_g1_bp_rider_step_rail(F) F(0x8006b674u, 571u, 0x64e04019u, 1, 0x0u, 4429u, bp_rider_step_rail, bp_rider_step_rail_)
#define GAME_ROW_bp_de_sbc1_g1_bp_rider_move(F) F(0x8006c070u, 840u, 0x2931fc91u, 1, 0x4u, 3839u, bp_rider_move, bp_rider_move_)
