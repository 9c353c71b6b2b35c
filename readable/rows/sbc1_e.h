// Registry rows of game_sbc1_e (11), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc1_e(X) \
  X(sbc1_e, sbc1_jump_start) \
  X(sbc1_e, sbc1_seg_subdiv) \
  X(sbc1_e, sbc1_jump_score) \
  X(sbc1_e, sbc1_opponents_reset) \
  X(sbc1_e, sbc1_next_camera) \
  X(sbc1_e, sbc1_camera_clear_trail) \
  X(sbc1_e, sbc1_camera_first) \
  X(sbc1_e, sbc1_free_race) \
  X(sbc1_e, sbc1_marker_slide) \
  X(sbc1_e, sbc1_play_voice) \
  X(sbc1_e, sbc1_say)

#define GAME_ROW_sbc1_e_sbc1_jump_start(F) F(0x80062458u, 25u, 0xf91f116du, 1, 0x0u, 21u, sbc1_jump_start, sbc1_jump_start_)
#define GAME_ROW_sbc1_e_sbc1_seg_subdiv(F) F(0x8006df90u, 770u, 0xaf3fc2d9u, 1, 0x4u, 1128u, sbc1_seg_subdiv, sbc1_seg_subdiv_)
#define GAME_ROW_sbc1_e_sbc1_jump_score(F) F(0x80069e4cu, 232u, 0x9cb02051u, 1, 0x4u, 408u, sbc1_jump_score, sbc1_jump_score_)
#define GAME_ROW_sbc1_e_sbc1_opponents_reset(F) F(0x8005fef4u, 45u, 0x9966606fu, 1, 0x0u, 720u, sbc1_opponents_reset, sbc1_opponents_reset)
#define GAME_ROW_sbc1_e_sbc1_next_camera(F) F(0x80060174u, 27u, 0x670a0fb0u, 1, 0x0u, 23u, sbc1_next_camera, sbc1_next_camera_)
#define GAME_ROW_sbc1_e_sbc1_camera_clear_trail(F) F(0x8006a8c0u, 13u, 0xd5ca5b37u, 1, 0x0u, 118u, sbc1_camera_clear_trail, sbc1_camera_clear_trail_)
#define GAME_ROW_sbc1_e_sbc1_camera_first(F) F(0x800606b4u, 395u, 0x3f7790e8u, 1, 0x4u, 1166u, sbc1_camera_first, sbc1_camera_first_)
#define GAME_ROW_sbc1_e_sbc1_free_race(F) F(0x8005b9f8u, 49u, 0x19baff25u, 1, 0x0u, 310u, sbc1_free_race, sbc1_free_race)
#define GAME_ROW_sbc1_e_sbc1_marker_slide(F) F(0x8006ac38u, 26u, 0xadfb8ac3u, 1, 0x4u, 105u, sbc1_marker_slide, sbc1_marker_slide_)
#define GAME_ROW_sbc1_e_sbc1_play_voice(F) F(0x80069284u, 17u, 0x2d5f2e80u, 1, 0x4u, 14u, sbc1_play_voice, sbc1_play_voice_)
#define GAME_ROW_sbc1_e_sbc1_say(F) F(0x800692c8u, 10u, 0xa12abc11u, 1, 0x0u, 57u, sbc1_say, sbc1_say_)
