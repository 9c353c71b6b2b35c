// Registry rows of game_free_de_sbc2_e (4), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc2_e(X) \
  X(free_de_sbc2_e, free_banner_frame) \
  X(free_de_sbc2_e, free_banner_shatter) \
  X(free_de_sbc2_e, free_strip_banner_draw) \
  X(free_de_sbc2_e, free_print)

#define GAME_ROW_free_de_sbc2_e_free_banner_frame(F) F(0x8007b980u, 119u, 0xff306807u, 1, 0x4u, 161u, free_banner_frame, free_banner_frame_)
#define GAME_ROW_free_de_sbc2_e_free_banner_shatter(F) F(0x8007bb5cu, 171u, 0xe529eab6u, 1, 0x4u, 3391u, free_banner_shatter, free_banner_shatter_)
#define GAME_ROW_free_de_sbc2_e_free_strip_banner_draw(F) F(0x8007e1e0u, 123u, 0xcd590404u, 1, 0x4u, 39u, free_strip_banner_draw, free_strip_banner_draw_)
#define GAME_ROW_free_de_sbc2_e_free_print(F) F(0x800942e4u, 37u, 0x6afe96f6u, 1, 0x0u, 646u, free_print, free_print_)
