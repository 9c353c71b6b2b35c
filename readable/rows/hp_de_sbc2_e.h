// Registry rows of game_hp_de_sbc2_e (3), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc2_e(X) \
  X(hp_de_sbc2_e, hp_banner_frame) \
  X(hp_de_sbc2_e, hp_banner_shatter) \
  X(hp_de_sbc2_e, hp_strip_banner_draw)

#define GAME_ROW_hp_de_sbc2_e_hp_banner_frame(F) F(0x8007aac4u, 119u, 0xff306807u, 1, 0x4u, 160u, hp_banner_frame, hp_banner_frame_)
#define GAME_ROW_hp_de_sbc2_e_hp_banner_shatter(F) F(0x8007aca0u, 171u, 0x7b887091u, 1, 0x4u, 3318u, hp_banner_shatter, hp_banner_shatter_)
#define GAME_ROW_hp_de_sbc2_e_hp_strip_banner_draw(F) F(0x8007d324u, 123u, 0x0405dac2u, 1, 0x4u, 39u, hp_strip_banner_draw, hp_strip_banner_draw_)
