// Registry rows of game_sbc1_g1 (5), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc1_g1(X) \
  X(sbc1_g1, sbc1_rider_step_rail) \
  X(sbc1_g1, sbc1_rider_move) \
  X(sbc1_g1, sbc1_rider_setup) \
  X(sbc1_g1, sbc1_opponent_run) \
  X(sbc1_g1, sbc1_draw_scene_obj)

#define GAME_ROW_sbc1_g1_sbc1_rider_step_rail(F) F(0x8006c570u, 571u, 0x190728e9u, 1, 0x0u, 2617u, sbc1_rider_step_rail, sbc1_rider_step_rail_)
#define GAME_ROW_sbc1_g1_sbc1_rider_move(F) F(0x8006cf6cu, 840u, 0xac22ced9u, 1, 0x4u, 2088u, sbc1_rider_move, sbc1_rider_move_)
#define GAME_ROW_sbc1_g1_sbc1_rider_setup(F) F(0x8006418cu, 484u, 0x718b5539u, 1, 0x0u, 4162u, sbc1_rider_setup, sbc1_rider_setup_)
#define GAME_ROW_sbc1_g1_sbc1_opponent_run(F) F(0x800692f0u, 727u, 0x86c975b2u, 1, 0x4u, 1553u, sbc1_opponent_run, sbc1_opponent_run_)
#define GAME_ROW_sbc1_g1_sbc1_draw_scene_obj(F) F(0x8005dd7cu, 435u, 0xf2271ad2u, 1, 0x0u, 85514u, sbc1_draw_scene_obj, sbc1_draw_scene_obj_)
