// Registry rows of game_sbc2_de_sbc1_e (6), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_de_sbc1_e(X) \
  X(sbc2_de_sbc1_e, sbc2_opponents_reset) \
  X(sbc2_de_sbc1_e, sbc2_play_voice) \
  X(sbc2_de_sbc1_e, sbc2_say) \
  X(sbc2_de_sbc1_e, sbc2_camera_clear_trail) \
  X(sbc2_de_sbc1_e, sbc2_marker_slide) \
  X(sbc2_de_sbc1_e, sbc2_seg_subdiv)

#define GAME_ROW_sbc2_de_sbc1_e_sbc2_opponents_reset(F) F(0x80061c24u, 45u, 0x6816dacdu, 1, 0x0u, 720u, sbc2_opponents_reset, sbc2_opponents_reset)
#define GAME_ROW_sbc2_de_sbc1_e_sbc2_play_voice(F) F(0x8006af74u, 17u, 0x2d5f2e80u, 1, 0x4u, 64u, sbc2_play_voice, sbc2_play_voice_)
#define GAME_ROW_sbc2_de_sbc1_e_sbc2_say(F) F(0x8006afb8u, 10u, 0xa12abc11u, 1, 0x0u, 57u, sbc2_say, sbc2_say_)
#define GAME_ROW_sbc2_de_sbc1_e_sbc2_camera_clear_trail(F) F(0x8006ba54u, 13u, 0xd5ca5b37u, 1, 0x0u, 118u, sbc2_camera_clear_trail, sbc2_camera_clear_trail_)
#define GAME_ROW_sbc2_de_sbc1_e_sbc2_marker_slide(F) F(0x8006bdccu, 26u, 0x8685e310u, 1, 0x4u, 105u, sbc2_marker_slide, sbc2_marker_slide_)
#define GAME_ROW_sbc2_de_sbc1_e_sbc2_seg_subdiv(F) F(0x8006f354u, 770u, 0x38b65425u, 1, 0x4u, 1038u, sbc2_seg_subdiv, sbc2_seg_subdiv_)
