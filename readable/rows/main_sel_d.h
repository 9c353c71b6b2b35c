// Registry rows of game_main_sel_d (13), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_sel_d(X) \
  X(main_sel_d, main_sel_next_rider) \
  X(main_sel_d, main_sel_rider_textures) \
  X(main_sel_d, main_sel_set_lights) \
  X(main_sel_d, main_sel_model_init) \
  X(main_sel_d, main_sel_anim_start) \
  X(main_sel_d, main_sel_draw_rider_model) \
  X(main_sel_d, main_sel_item_panel) \
  X(main_sel_d, main_sel_panel_tag) \
  X(main_sel_d, main_sel_item_records) \
  X(main_sel_d, main_sel_record_pieces) \
  X(main_sel_d, main_sel_draw_item_model) \
  X(main_sel_d, main_sel_fade_palette) \
  X(main_sel_d, main_sel_set_item_lights)

#define GAME_ROW_main_sel_d_main_sel_next_rider(F) F(0x80063e7cu, 140u, 0xc8a3dfa6u, 1, 0x4u, 190u, main_sel_next_rider, main_sel_next_rider_)
#define GAME_ROW_main_sel_d_main_sel_rider_textures(F) F(0x800640acu, 98u, 0xaf158bc0u, 1, 0x0u, 1948u, main_sel_rider_textures, main_sel_rider_textures_)
#define GAME_ROW_main_sel_d_main_sel_set_lights(F) F(0x80064234u, 51u, 0xb5c6d2c7u, 1, 0x0u, 787u, main_sel_set_lights, main_sel_set_lights_)
#define GAME_ROW_main_sel_d_main_sel_model_init(F) F(0x80064a08u, 86u, 0x13c4bcd7u, 1, 0x0u, 57544u, main_sel_model_init, main_sel_model_init_)
#define GAME_ROW_main_sel_d_main_sel_anim_start(F) F(0x80064b60u, 25u, 0xe63c6a5du, 1, 0x0u, 25u, main_sel_anim_start, main_sel_anim_start_)
#define GAME_ROW_main_sel_d_main_sel_draw_rider_model(F) F(0x80064bc4u, 181u, 0x76129db0u, 1, 0x4u, 64975u, main_sel_draw_rider_model, main_sel_draw_rider_model_)
#define GAME_ROW_main_sel_d_main_sel_item_panel(F) F(0x800667a4u, 265u, 0x5cc583d6u, 1, 0x4u, 61308u, main_sel_item_panel, main_sel_item_panel_)
#define GAME_ROW_main_sel_d_main_sel_panel_tag(F) F(0x800674a4u, 117u, 0x200b0ffbu, 1, 0x4u, 176u, main_sel_panel_tag, main_sel_panel_tag_)
#define GAME_ROW_main_sel_d_main_sel_item_records(F) F(0x80067678u, 532u, 0xf82dd1a0u, 1, 0x4u, 14469u, main_sel_item_records, main_sel_item_records_)
#define GAME_ROW_main_sel_d_main_sel_record_pieces(F) F(0x80067ec8u, 219u, 0x210a6cefu, 1, 0x4u, 672u, main_sel_record_pieces, main_sel_record_pieces_)
#define GAME_ROW_main_sel_d_main_sel_draw_item_model(F) F(0x80069688u, 121u, 0x45ac77fbu, 1, 0x0u, 44522u, main_sel_draw_item_model, main_sel_draw_item_model_)
#define GAME_ROW_main_sel_d_main_sel_fade_palette(F) F(0x8006986cu, 184u, 0x2383e8bau, 1, 0x4u, 36193u, main_sel_fade_palette, main_sel_fade_palette_)
#define GAME_ROW_main_sel_d_main_sel_set_item_lights(F) F(0x80069b4cu, 45u, 0xdf777472u, 1, 0x0u, 777u, main_sel_set_item_lights, main_sel_set_item_lights_)
