// Registry rows of game_free_de_sbc1_e (4), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc1_e(X) \
  X(free_de_sbc1_e, free_play_voice) \
  X(free_de_sbc1_e, free_camera_clear_trail) \
  X(free_de_sbc1_e, free_marker_slide) \
  X(free_de_sbc1_e, free_seg_subdiv)

#define GAME_ROW_free_de_sbc1_e_free_play_voice(F) F(0x8006adfcu, 17u, 0x2d5f2e80u, 1, 0x4u, 64u, free_play_voice, free_play_voice_)
#define GAME_ROW_free_de_sbc1_e_free_camera_clear_trail(F) F(0x8006b930u, 13u, 0xd5ca5b37u, 1, 0x0u, 118u, free_camera_clear_trail, free_camera_clear_trail_)
#define GAME_ROW_free_de_sbc1_e_free_marker_slide(F) F(0x8006bca8u, 26u, 0x88536f58u, 1, 0x4u, 105u, free_marker_slide, free_marker_slide_)
#define GAME_ROW_free_de_sbc1_e_free_seg_subdiv(F) F(0x8006f08cu, 770u, 0xbabf1099u, 1, 0x4u, 787u, free_seg_subdiv, free_seg_subdiv_)
