// Registry rows of game_free_c (5), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_c(X) \
  X(free_c, free_say) \
  X(free_c, free_draw_value) \
  X(free_c, free_draw_gauge) \
  X(free_c, free_zone_edges) \
  X(free_c, free_playerAirControl)

#define GAME_ROW_free_c_free_say(F) F(0x8006ae40u, 31u, 0xda71734bu, 1, 0x0u, 62u, free_say, free_say_)
#define GAME_ROW_free_c_free_draw_value(F) F(0x8006c364u, 40u, 0xe22f9b92u, 1, 0x0u, 36u, free_draw_value, free_draw_value_)
#define GAME_ROW_free_c_free_draw_gauge(F) F(0x8006cbf0u, 22u, 0x6b2025b1u, 1, 0x0u, 147u, free_draw_gauge, free_draw_gauge_)
#define GAME_ROW_free_c_free_zone_edges(F) F(0x80071ea4u, 455u, 0x00a02737u, 1, 0x0u, 226u, free_zone_edges, free_zone_edges_)
#define GAME_ROW_free_c_free_playerAirControl(F) F(0x800671a8u, 3530u, 0x7681ecb4u, 1, 0x0u, 14057u, free_playerAirControl, free_playerAirControl_)
