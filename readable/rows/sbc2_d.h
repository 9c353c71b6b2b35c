// Registry rows of game_sbc2_d (20), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_d(X) \
  X(sbc2_d, sbc2_hud_draw_offset) \
  X(sbc2_d, sbc2_hud_draw_at) \
  X(sbc2_d, sbc2_hud_draw_centered) \
  X(sbc2_d, sbc2_hud_draw_panel) \
  X(sbc2_d, sbc2_hud_draw_kind) \
  X(sbc2_d, sbc2_draw_number) \
  X(sbc2_d, sbc2_draw_number3_red) \
  X(sbc2_d, sbc2_draw_time) \
  X(sbc2_d, sbc2_draw_time_text) \
  X(sbc2_d, sbc2_draw_two_times) \
  X(sbc2_d, sbc2_draw_value_pair) \
  X(sbc2_d, sbc2_draw_progress_bar) \
  X(sbc2_d, sbc2_start_countdown) \
  X(sbc2_d, sbc2_draw_gauge) \
  X(sbc2_d, sbc2_segment_cross16) \
  X(sbc2_d, sbc2_zone_edges) \
  X(sbc2_d, sbc2_model_edge_hit) \
  X(sbc2_d, sbc2_object_collide) \
  X(sbc2_d, sbc2_short_edge_hit) \
  X(sbc2_d, sbc2_racerBumpResponse)

#define GAME_ROW_sbc2_d_sbc2_hud_draw_offset(F) F(0x80076c70u, 34u, 0x043f9544u, 1, 0x0u, 95u, sbc2_hud_draw_offset, sbc2_hud_draw_offset_)
#define GAME_ROW_sbc2_d_sbc2_hud_draw_at(F) F(0x80076cf8u, 19u, 0x183a813eu, 1, 0x0u, 80u, sbc2_hud_draw_at, sbc2_hud_draw_at_)
#define GAME_ROW_sbc2_d_sbc2_hud_draw_centered(F) F(0x80076d44u, 28u, 0x6bf4d0d6u, 1, 0x0u, 89u, sbc2_hud_draw_centered, sbc2_hud_draw_centered_)
#define GAME_ROW_sbc2_d_sbc2_hud_draw_panel(F) F(0x80076db4u, 132u, 0x0c5d2689u, 1, 0x0u, 313u, sbc2_hud_draw_panel, sbc2_hud_draw_panel_)
#define GAME_ROW_sbc2_d_sbc2_hud_draw_kind(F) F(0x80076fc4u, 76u, 0xa59d295du, 1, 0x0u, 255u, sbc2_hud_draw_kind, sbc2_hud_draw_kind_)
#define GAME_ROW_sbc2_d_sbc2_draw_number(F) F(0x80077928u, 111u, 0x376711a1u, 1, 0x4u, 226u, sbc2_draw_number, sbc2_draw_number_)
#define GAME_ROW_sbc2_d_sbc2_draw_number3_red(F) F(0x80077ae4u, 128u, 0x85cf94dcu, 1, 0x4u, 215u, sbc2_draw_number3_red, sbc2_draw_number3_red_)
#define GAME_ROW_sbc2_d_sbc2_draw_time(F) F(0x800780ecu, 480u, 0x1c88a8f7u, 1, 0x0u, 780u, sbc2_draw_time, sbc2_draw_time_)
#define GAME_ROW_sbc2_d_sbc2_draw_time_text(F) F(0x8007886cu, 92u, 0x0b75afcbu, 1, 0x0u, 738u, sbc2_draw_time_text, sbc2_draw_time_text_)
#define GAME_ROW_sbc2_d_sbc2_draw_two_times(F) F(0x80078df8u, 24u, 0xa7facbe3u, 1, 0x0u, 1500u, sbc2_draw_two_times, sbc2_draw_two_times_)
#define GAME_ROW_sbc2_d_sbc2_draw_value_pair(F) F(0x80078e58u, 239u, 0x00a4d39au, 1, 0x0u, 170u, sbc2_draw_value_pair, sbc2_draw_value_pair_)
#define GAME_ROW_sbc2_d_sbc2_draw_progress_bar(F) F(0x8006d2a4u, 287u, 0x7d634f40u, 1, 0x0u, 1545u, sbc2_draw_progress_bar, sbc2_draw_progress_bar_)
#define GAME_ROW_sbc2_d_sbc2_start_countdown(F) F(0x800741e8u, 109u, 0xad4c4710u, 1, 0x4u, 8265u, sbc2_start_countdown, sbc2_start_countdown_)
#define GAME_ROW_sbc2_d_sbc2_draw_gauge(F) F(0x80077ed0u, 135u, 0x46a8ece3u, 1, 0x0u, 139u, sbc2_draw_gauge, sbc2_draw_gauge_)
#define GAME_ROW_sbc2_d_sbc2_segment_cross16(F) F(0x80073414u, 192u, 0xd63e9a9eu, 1, 0x4u, 62u, sbc2_segment_cross16, sbc2_segment_cross16_)
#define GAME_ROW_sbc2_d_sbc2_zone_edges(F) F(0x8007216cu, 445u, 0xea1e987du, 1, 0x0u, 320u, sbc2_zone_edges, sbc2_zone_edges_)
#define GAME_ROW_sbc2_d_sbc2_model_edge_hit(F) F(0x800702b4u, 390u, 0xc2ceaca2u, 1, 0x4u, 4481u, sbc2_model_edge_hit, sbc2_model_edge_hit_)
#define GAME_ROW_sbc2_d_sbc2_object_collide(F) F(0x8006ff5cu, 214u, 0xdbca4bfdu, 1, 0x4u, 14450u, sbc2_object_collide, sbc2_object_collide_)
#define GAME_ROW_sbc2_d_sbc2_short_edge_hit(F) F(0x80072860u, 459u, 0x3e53f539u, 1, 0x4u, 317u, sbc2_short_edge_hit, sbc2_short_edge_hit_)
#define GAME_ROW_sbc2_d_sbc2_racerBumpResponse(F) F(0x80073714u, 605u, 0x84aa05dau, 1, 0x0u, 700u, sbc2_racerBumpResponse, sbc2_racerBumpResponse_)
