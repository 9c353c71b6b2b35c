// Registry rows of game_main_sel_c (11), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_sel_c(X) \
  X(main_sel_c, main_sel_menu_pieces) \
  X(main_sel_c, main_sel_rider_pieces) \
  X(main_sel_c, main_sel_title_sprite) \
  X(main_sel_c, main_sel_icon) \
  X(main_sel_c, main_sel_cycle_palette) \
  X(main_sel_c, main_sel_shake_screen) \
  X(main_sel_c, main_sel_fly_quad) \
  X(main_sel_c, main_sel_stat_bar) \
  X(main_sel_c, main_sel_stat_label) \
  X(main_sel_c, main_sel_draw_boarder_info) \
  X(main_sel_c, main_sel_draw_boarder_card)

#define GAME_ROW_main_sel_c_main_sel_menu_pieces(F) F(0x8005d6c4u, 256u, 0x47d34b69u, 1, 0x4u, 718u, main_sel_menu_pieces, main_sel_menu_pieces_)
#define GAME_ROW_main_sel_c_main_sel_rider_pieces(F) F(0x80063aecu, 228u, 0x980bb3d6u, 1, 0x4u, 663u, main_sel_rider_pieces, main_sel_rider_pieces_)
#define GAME_ROW_main_sel_c_main_sel_title_sprite(F) F(0x80063164u, 112u, 0xc818d0f7u, 1, 0x4u, 171u, main_sel_title_sprite, main_sel_title_sprite_)
#define GAME_ROW_main_sel_c_main_sel_icon(F) F(0x8005c490u, 153u, 0x4833c2b7u, 1, 0x4u, 188u, main_sel_icon, main_sel_icon_)
#define GAME_ROW_main_sel_c_main_sel_cycle_palette(F) F(0x8005dac4u, 39u, 0x370e327fu, 1, 0x0u, 1010u, main_sel_cycle_palette, main_sel_cycle_palette_)
#define GAME_ROW_main_sel_c_main_sel_shake_screen(F) F(0x8005dc54u, 61u, 0x03982376u, 1, 0x4u, 59u, main_sel_shake_screen, main_sel_shake_screen_)
#define GAME_ROW_main_sel_c_main_sel_fly_quad(F) F(0x8005dd48u, 638u, 0x00eddeb6u, 1, 0x4u, 636u, main_sel_fly_quad, main_sel_fly_quad_)
#define GAME_ROW_main_sel_c_main_sel_stat_bar(F) F(0x8005c6f4u, 353u, 0xe921ae34u, 1, 0x4u, 707u, main_sel_stat_bar, main_sel_stat_bar_)
#define GAME_ROW_main_sel_c_main_sel_stat_label(F) F(0x8005cc78u, 160u, 0x892ed38cu, 1, 0x4u, 219u, main_sel_stat_label, main_sel_stat_label_)
#define GAME_ROW_main_sel_c_main_sel_draw_boarder_info(F) F(0x800625e4u, 150u, 0xf4c5c1e1u, 1, 0x4u, 70418u, main_sel_draw_boarder_info, main_sel_draw_boarder_info_)
#define GAME_ROW_main_sel_c_main_sel_draw_boarder_card(F) F(0x8006283cu, 168u, 0x95b5314fu, 1, 0x4u, 71056u, main_sel_draw_boarder_card, main_sel_draw_boarder_card_)
