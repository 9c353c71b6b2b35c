// Registry rows of game_bp_de_sbc1_e (8), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_sbc1_e(X) \
  X(bp_de_sbc1_e, bp_free_race) \
  X(bp_de_sbc1_e, bp_next_camera) \
  X(bp_de_sbc1_e, bp_camera_first) \
  X(bp_de_sbc1_e, bp_jump_start) \
  X(bp_de_sbc1_e, bp_jump_score) \
  X(bp_de_sbc1_e, bp_camera_clear_trail) \
  X(bp_de_sbc1_e, bp_marker_slide) \
  X(bp_de_sbc1_e, bp_seg_subdiv)

#define GAME_ROW_bp_de_sbc1_e_bp_free_race(F) F(0x8005ba60u, 49u, 0x58d6b9bau, 1, 0x0u, 310u, bp_free_race, bp_free_race)
#define GAME_ROW_bp_de_sbc1_e_bp_next_camera(F) F(0x8005fc3cu, 27u, 0x6496c8a0u, 1, 0x0u, 23u, bp_next_camera, bp_next_camera_)
#define GAME_ROW_bp_de_sbc1_e_bp_camera_first(F) F(0x8006017cu, 395u, 0x7bb2565eu, 1, 0x4u, 1388u, bp_camera_first, bp_camera_first_)
#define GAME_ROW_bp_de_sbc1_e_bp_jump_start(F) F(0x80061f74u, 25u, 0x9dcef6d3u, 1, 0x0u, 21u, bp_jump_start, bp_jump_start_)
#define GAME_ROW_bp_de_sbc1_e_bp_jump_score(F) F(0x80068fa0u, 232u, 0x8d94a1f9u, 1, 0x4u, 420u, bp_jump_score, bp_jump_score_)
#define GAME_ROW_bp_de_sbc1_e_bp_camera_clear_trail(F) F(0x80069a14u, 13u, 0xd5ca5b37u, 1, 0x0u, 118u, bp_camera_clear_trail, bp_camera_clear_trail_)
#define GAME_ROW_bp_de_sbc1_e_bp_marker_slide(F) F(0x80069d8cu, 26u, 0x537ed507u, 1, 0x4u, 105u, bp_marker_slide, bp_marker_slide_)
#define GAME_ROW_bp_de_sbc1_e_bp_seg_subdiv(F) F(0x8006d094u, 770u, 0xd1a85b92u, 1, 0x4u, 1257u, bp_seg_subdiv, bp_seg_subdiv_)
