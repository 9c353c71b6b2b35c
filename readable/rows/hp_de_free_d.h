// Registry rows of game_hp_de_free_d (3), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_free_d(X) \
  X(hp_de_free_d, hp_draw_banner) \
  X(hp_de_free_d, hp_set_ghost) \
  X(hp_de_free_d, hp_draw_intro)

#define GAME_ROW_hp_de_free_d_hp_draw_banner(F) F(0x8007af4cu, 134u, 0x9b01e7a0u, 1, 0x4u, 72u, hp_draw_banner, hp_draw_banner_)
#define GAME_ROW_hp_de_free_d_hp_set_ghost(F) F(0x80080e14u, 29u, 0x9bb86343u, 1, 0x0u, 29u, hp_set_ghost, hp_set_ghost_)
#define GAME_ROW_hp_de_free_d_hp_draw_intro(F) F(0x8008760cu, 179u, 0x320c5debu, 1, 0x4u, 47u, hp_draw_intro, hp_draw_intro_)
