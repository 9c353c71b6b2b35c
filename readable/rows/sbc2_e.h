// Registry rows of game_sbc2_e (10), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_e(X) \
  X(sbc2_e, sbc2_banner_frame) \
  X(sbc2_e, sbc2_banner_shatter) \
  X(sbc2_e, sbc2_strip_banner_draw) \
  X(sbc2_e, sbc2_paths_init) \
  X(sbc2_e, sbc2_ai_pad) \
  X(sbc2_e, sbc2_heading_to) \
  X(sbc2_e, sbc2_title_drop) \
  X(sbc2_e, sbc2_strip_banner2_draw) \
  X(sbc2_e, sbc2_print) \
  X(sbc2_e, sbc2_font_color)

#define GAME_ROW_sbc2_e_sbc2_banner_frame(F) F(0x8007b818u, 119u, 0xff306807u, 1, 0x4u, 160u, sbc2_banner_frame, sbc2_banner_frame_)
#define GAME_ROW_sbc2_e_sbc2_banner_shatter(F) F(0x8007b9f4u, 171u, 0x167a363bu, 1, 0x4u, 3294u, sbc2_banner_shatter, sbc2_banner_shatter_)
#define GAME_ROW_sbc2_e_sbc2_strip_banner_draw(F) F(0x8007e078u, 123u, 0x2288be86u, 1, 0x4u, 39u, sbc2_strip_banner_draw, sbc2_strip_banner_draw_)
#define GAME_ROW_sbc2_e_sbc2_paths_init(F) F(0x8007f368u, 22u, 0xd8e1f34eu, 1, 0x0u, 106u, sbc2_paths_init, sbc2_paths_init_)
#define GAME_ROW_sbc2_e_sbc2_ai_pad(F) F(0x8007f3c0u, 411u, 0xdf13247cu, 1, 0x4u, 358u, sbc2_ai_pad, sbc2_ai_pad_)
#define GAME_ROW_sbc2_e_sbc2_heading_to(F) F(0x8007fb78u, 21u, 0x23ad4583u, 1, 0x4u, 44u, sbc2_heading_to, sbc2_heading_to_)
#define GAME_ROW_sbc2_e_sbc2_title_drop(F) F(0x80081d14u, 76u, 0x2c3a1f40u, 1, 0x4u, 33u, sbc2_title_drop, sbc2_title_drop_)
#define GAME_ROW_sbc2_e_sbc2_strip_banner2_draw(F) F(0x80081e44u, 215u, 0xba703d31u, 1, 0x4u, 49u, sbc2_strip_banner2_draw, sbc2_strip_banner2_draw_)
#define GAME_ROW_sbc2_e_sbc2_print(F) F(0x8008afc8u, 37u, 0xba6974c2u, 1, 0x0u, 531u, sbc2_print, sbc2_print_)
#define GAME_ROW_sbc2_e_sbc2_font_color(F) F(0x8008b354u, 12u, 0x0926c752u, 1, 0x0u, 12u, sbc2_font_color, sbc2_font_color_)
