// Registry rows of game_free_d (13), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_d(X) \
  X(free_d, free_hud_draw_panel) \
  X(free_d, free_hud_draw_kind) \
  X(free_d, free_font_add_mode) \
  X(free_d, free_draw_number) \
  X(free_d, free_hud_records) \
  X(free_d, free_hud_draw_score) \
  X(free_d, free_sprite_rot) \
  X(free_d, free_draw_banner) \
  X(free_d, free_draw_intro) \
  X(free_d, free_draw_value) \
  X(free_d, free_draw_announce) \
  X(free_d, free_draw_snow) \
  X(free_d, free_set_ghost)

#define GAME_ROW_free_d_free_hud_draw_panel(F) F(0x80076ddcu, 166u, 0xc589e52cu, 1, 0x0u, 386u, free_hud_draw_panel, free_hud_draw_panel_)
#define GAME_ROW_free_d_free_hud_draw_kind(F) F(0x80077074u, 86u, 0x670d218cu, 1, 0x0u, 326u, free_hud_draw_kind, free_hud_draw_kind_)
#define GAME_ROW_free_d_free_font_add_mode(F) F(0x800940d8u, 39u, 0x89f5ccbfu, 1, 0x0u, 39u, free_font_add_mode, free_font_add_mode_)
#define GAME_ROW_free_d_free_draw_number(F) F(0x80077dbcu, 123u, 0x927707a4u, 1, 0x4u, 414u, free_draw_number, free_draw_number_)
#define GAME_ROW_free_d_free_hud_records(F) F(0x80078ed0u, 60u, 0x2cfecaa2u, 1, 0x0u, 2256u, free_hud_records, free_hud_records_)
#define GAME_ROW_free_d_free_hud_draw_score(F) F(0x80078ab4u, 263u, 0x3206306cu, 1, 0x0u, 382u, free_hud_draw_score, free_hud_draw_score_)
#define GAME_ROW_free_d_free_sprite_rot(F) F(0x8007c984u, 246u, 0x846e0653u, 1, 0x4u, 127u, free_sprite_rot, free_sprite_rot_)
#define GAME_ROW_free_d_free_draw_banner(F) F(0x8007be08u, 134u, 0x523f2eceu, 1, 0x4u, 72u, free_draw_banner, free_draw_banner_)
#define GAME_ROW_free_d_free_draw_intro(F) F(0x8008d004u, 179u, 0x910f3ad4u, 1, 0x4u, 47u, free_draw_intro, free_draw_intro_)
#define GAME_ROW_free_d_free_draw_value(F) F(0x8007c020u, 601u, 0x883c2d3du, 1, 0x4u, 300u, free_draw_value, free_draw_value_)
#define GAME_ROW_free_d_free_draw_announce(F) F(0x8007d77cu, 592u, 0x2bc62f50u, 1, 0x4u, 125u, free_draw_announce, free_draw_announce_)
#define GAME_ROW_free_d_free_draw_snow(F) F(0x8007a6e4u, 278u, 0x634503dcu, 1, 0x0u, 32600u, free_draw_snow, free_draw_snow_)
#define GAME_ROW_free_d_free_set_ghost(F) F(0x80081cd0u, 29u, 0x3812d0efu, 1, 0x0u, 29u, free_set_ghost, free_set_ghost_)
