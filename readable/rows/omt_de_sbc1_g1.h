// Registry rows of game_omt_de_sbc1_g1 (4), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_sbc1_g1(X) \
  X(omt_de_sbc1_g1, omt_draw_scene_obj) \
  X(omt_de_sbc1_g1, omt_rider_setup) \
  X(omt_de_sbc1_g1, omt_rider_step_rail) \
  X(omt_de_sbc1_g1, omt_rider_move)

#define GAME_ROW_omt_de_sbc1_g1_omt_draw_scene_obj(F) F(0x8005ddb0u, 435u, 0x00000000u, 0, 0x0u, 80821u, omt_draw_scene_obj, omt_draw_scene_obj_)
#define GAME_ROW_omt_de_sbc1_g1_omt_rider_setup(F) F(0x80063f04u, 484u, 0x00000000u, 0, 0x0u, 4166u, omt_rider_setup, omt_rider_setup_)
#define GAME_ROW_omt_de_sbc1_g1_omt_rider_step_rail(F) F(0x8006b804u, 571u, 0x00000000u, 0, 0x0u, 2608u, omt_rider_step_rail, omt_rider_step_rail_)
#define GAME_ROW_omt_de_sbc1_g1_omt_rider_move(F) F(0x8006c200u, 840u, 0x00000000u, 0, 0x4u, 2214u, omt_rider_move, omt_rider_move_)
