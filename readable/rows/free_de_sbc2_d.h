// Registry rows of game_free_de_sbc2_d (9), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc2_d(X) \
  X(free_de_sbc2_d, free_object_collide) \
  X(free_de_sbc2_d, free_model_edge_hit) \
  X(free_de_sbc2_d, free_segment_cross16) \
  X(free_de_sbc2_d, free_hud_draw_at) \
  X(free_de_sbc2_d, free_draw_number) \
  X(free_de_sbc2_d, free_draw_number3_red) \
  X(free_de_sbc2_d, free_draw_time) \
  X(free_de_sbc2_d, free_draw_time_text) \
  X(free_de_sbc2_d, free_draw_value_pair)

#define GAME_ROW_free_de_sbc2_d_free_object_collide(F) F(0x8006fc94u, 214u, 0x6c647b7bu, 1, 0x4u, 14420u, free_object_collide, free_object_collide_)
#define GAME_ROW_free_de_sbc2_d_free_model_edge_hit(F) F(0x8006ffecu, 390u, 0x5d350e43u, 1, 0x4u, 4487u, free_model_edge_hit, free_model_edge_hit_)
#define GAME_ROW_free_de_sbc2_d_free_segment_cross16(F) F(0x80073174u, 192u, 0xd31ad4deu, 1, 0x4u, 61u, free_segment_cross16, free_segment_cross16_)
#define GAME_ROW_free_de_sbc2_d_free_hud_draw_at(F) F(0x80076d20u, 19u, 0x51b8e947u, 1, 0x0u, 80u, free_hud_draw_at, free_hud_draw_at_)
#define GAME_ROW_free_de_sbc2_d_free_draw_number(F) F(0x80077a00u, 111u, 0xc9eab565u, 1, 0x4u, 226u, free_draw_number, free_draw_number_)
#define GAME_ROW_free_de_sbc2_d_free_draw_number3_red(F) F(0x80077bbcu, 128u, 0x93bba7afu, 1, 0x4u, 267u, free_draw_number3_red, free_draw_number3_red_)
#define GAME_ROW_free_de_sbc2_d_free_draw_time(F) F(0x800781c4u, 480u, 0xd169123eu, 1, 0x0u, 773u, free_draw_time, free_draw_time_)
#define GAME_ROW_free_de_sbc2_d_free_draw_time_text(F) F(0x80078944u, 92u, 0xf695c657u, 1, 0x0u, 738u, free_draw_time_text, free_draw_time_text_)
#define GAME_ROW_free_de_sbc2_d_free_draw_value_pair(F) F(0x80078fc0u, 239u, 0x9882cd22u, 1, 0x0u, 218u, free_draw_value_pair, free_draw_value_pair_)
