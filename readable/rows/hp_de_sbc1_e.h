// Registry rows of game_hp_de_sbc1_e (4), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc1_e(X) \
  X(hp_de_sbc1_e, hp_play_voice) \
  X(hp_de_sbc1_e, hp_camera_clear_trail) \
  X(hp_de_sbc1_e, hp_marker_slide) \
  X(hp_de_sbc1_e, hp_seg_subdiv)

#define GAME_ROW_hp_de_sbc1_e_hp_play_voice(F) F(0x80069260u, 17u, 0x2d5f2e80u, 1, 0x4u, 64u, hp_play_voice, hp_play_voice_)
#define GAME_ROW_hp_de_sbc1_e_hp_camera_clear_trail(F) F(0x80069e18u, 13u, 0xd5ca5b37u, 1, 0x0u, 118u, hp_camera_clear_trail, hp_camera_clear_trail_)
#define GAME_ROW_hp_de_sbc1_e_hp_marker_slide(F) F(0x8006ad24u, 26u, 0x78f94b8cu, 1, 0x4u, 105u, hp_marker_slide, hp_marker_slide_)
#define GAME_ROW_hp_de_sbc1_e_hp_seg_subdiv(F) F(0x8006e1b0u, 770u, 0xd6475517u, 1, 0x4u, 908u, hp_seg_subdiv, hp_seg_subdiv_)
