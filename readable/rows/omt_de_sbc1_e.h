// Registry rows of game_omt_de_sbc1_e (8), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_sbc1_e(X) \
  X(omt_de_sbc1_e, omt_free_race) \
  X(omt_de_sbc1_e, omt_next_camera) \
  X(omt_de_sbc1_e, omt_camera_first) \
  X(omt_de_sbc1_e, omt_jump_start) \
  X(omt_de_sbc1_e, omt_jump_score) \
  X(omt_de_sbc1_e, omt_camera_clear_trail) \
  X(omt_de_sbc1_e, omt_marker_slide) \
  X(omt_de_sbc1_e, omt_seg_subdiv)

#define GAME_ROW_omt_de_sbc1_e_omt_free_race(F) F(0x8005ba34u, 49u, 0x00000000u, 0, 0x0u, 310u, omt_free_race, omt_free_race)
#define GAME_ROW_omt_de_sbc1_e_omt_next_camera(F) F(0x8005fdf0u, 27u, 0x00000000u, 0, 0x0u, 24u, omt_next_camera, omt_next_camera_)
#define GAME_ROW_omt_de_sbc1_e_omt_camera_first(F) F(0x80060330u, 395u, 0x00000000u, 0, 0x4u, 738u, omt_camera_first, omt_camera_first_)
#define GAME_ROW_omt_de_sbc1_e_omt_jump_start(F) F(0x800620e8u, 25u, 0x00000000u, 0, 0x0u, 21u, omt_jump_start, omt_jump_start_)
#define GAME_ROW_omt_de_sbc1_e_omt_jump_score(F) F(0x800690e0u, 232u, 0x00000000u, 0, 0x4u, 434u, omt_jump_score, omt_jump_score_)
#define GAME_ROW_omt_de_sbc1_e_omt_camera_clear_trail(F) F(0x80069b54u, 13u, 0x00000000u, 0, 0x0u, 118u, omt_camera_clear_trail, omt_camera_clear_trail_)
#define GAME_ROW_omt_de_sbc1_e_omt_marker_slide(F) F(0x80069eccu, 26u, 0x00000000u, 0, 0x4u, 105u, omt_marker_slide, omt_marker_slide_)
#define GAME_ROW_omt_de_sbc1_e_omt_seg_subdiv(F) F(0x8006d224u, 770u, 0x00000000u, 0, 0x4u, 1159u, omt_seg_subdiv, omt_seg_subdiv_)
