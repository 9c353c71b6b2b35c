// Registry rows of game_hp_de_sbc1_c (28), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc1_c(X) \
  X(hp_de_sbc1_c, hp_col_mesh_set) \
  X(hp_de_sbc1_c, hp_col_reset) \
  X(hp_de_sbc1_c, hp_col_seen_clear) \
  X(hp_de_sbc1_c, hp_segment_cross) \
  X(hp_de_sbc1_c, hp_menu_cursor_clear) \
  X(hp_de_sbc1_c, hp_player_select) \
  X(hp_de_sbc1_c, hp_slot_clear) \
  X(hp_de_sbc1_c, hp_pads_clear) \
  X(hp_de_sbc1_c, hp_pads_read) \
  X(hp_de_sbc1_c, hp_pads_hook) \
  X(hp_de_sbc1_c, hp_screen_sprite2_set) \
  X(hp_de_sbc1_c, hp_alloc_bufs_a) \
  X(hp_de_sbc1_c, hp_hud_init) \
  X(hp_de_sbc1_c, hp_screen_sprite_set) \
  X(hp_de_sbc1_c, hp_quad_set) \
  X(hp_de_sbc1_c, hp_sprite_add) \
  X(hp_de_sbc1_c, hp_alloc_bufs_b) \
  X(hp_de_sbc1_c, hp_dome_init) \
  X(hp_de_sbc1_c, hp_rpoints_init) \
  X(hp_de_sbc1_c, hp_particles_new) \
  X(hp_de_sbc1_c, hp_particles_reset) \
  X(hp_de_sbc1_c, hp_banner_draw) \
  X(hp_de_sbc1_c, hp_gauge_level) \
  X(hp_de_sbc1_c, hp_wind_start) \
  X(hp_de_sbc1_c, hp_slide_sound) \
  X(hp_de_sbc1_c, hp_fx_quads_init) \
  X(hp_de_sbc1_c, hp_texture_scroll) \
  X(hp_de_sbc1_c, hp_clut_save)

#define GAME_ROW_hp_de_sbc1_c_hp_col_mesh_set(F) F(0x800708f0u, 19u, 0xe8393dbcu, 1, 0x0u, 19u, hp_col_mesh_set, hp_col_mesh_set_)
#define GAME_ROW_hp_de_sbc1_c_hp_col_reset(F) F(0x8007093cu, 83u, 0xb2e1c7c7u, 1, 0x0u, 331u, hp_col_reset, hp_col_reset_)
#define GAME_ROW_hp_de_sbc1_c_hp_col_seen_clear(F) F(0x80071de4u, 12u, 0x233e9a0eu, 1, 0x0u, 264u, hp_col_seen_clear, hp_col_seen_clear_)
#define GAME_ROW_hp_de_sbc1_c_hp_segment_cross(F) F(0x80071f78u, 189u, 0x0f723f3eu, 1, 0x4u, 65u, hp_segment_cross, hp_segment_cross_)
#define GAME_ROW_hp_de_sbc1_c_hp_menu_cursor_clear(F) F(0x80073f90u, 4u, 0xe7eba5f4u, 1, 0x0u, 4u, hp_menu_cursor_clear, hp_menu_cursor_clear_)
#define GAME_ROW_hp_de_sbc1_c_hp_player_select(F) F(0x80074a78u, 19u, 0xcbb683e9u, 1, 0x0u, 19u, hp_player_select, hp_player_select_)
#define GAME_ROW_hp_de_sbc1_c_hp_slot_clear(F) F(0x80074cccu, 25u, 0xb74e5df8u, 1, 0x0u, 25u, hp_slot_clear, hp_slot_clear_)
#define GAME_ROW_hp_de_sbc1_c_hp_pads_clear(F) F(0x80075718u, 8u, 0x46195698u, 1, 0x0u, 8u, hp_pads_clear, hp_pads_clear_)
#define GAME_ROW_hp_de_sbc1_c_hp_pads_read(F) F(0x80075738u, 45u, 0x25e660d3u, 1, 0x4u, 140u, hp_pads_read, hp_pads_read_)
#define GAME_ROW_hp_de_sbc1_c_hp_pads_hook(F) F(0x800757ecu, 2u, 0xe38bcea5u, 1, 0x4u, 2u, hp_pads_hook, hp_pads_hook_)
#define GAME_ROW_hp_de_sbc1_c_hp_screen_sprite2_set(F) F(0x80075c28u, 77u, 0x59b8f09cu, 1, 0x0u, 179u, hp_screen_sprite2_set, hp_screen_sprite2_set_)
#define GAME_ROW_hp_de_sbc1_c_hp_alloc_bufs_a(F) F(0x80075d5cu, 18u, 0xb5d8502eu, 1, 0x4u, 384u, hp_alloc_bufs_a, hp_alloc_bufs_a_)
#define GAME_ROW_hp_de_sbc1_c_hp_hud_init(F) F(0x80076408u, 162u, 0x47ee65d2u, 1, 0x0u, 2226u, hp_hud_init, hp_hud_init_)
#define GAME_ROW_hp_de_sbc1_c_hp_screen_sprite_set(F) F(0x80076690u, 80u, 0x63955676u, 1, 0x0u, 182u, hp_screen_sprite_set, hp_screen_sprite_set_)
#define GAME_ROW_hp_de_sbc1_c_hp_quad_set(F) F(0x800767d0u, 79u, 0x7a4e662cu, 1, 0x0u, 139u, hp_quad_set, hp_quad_set_)
#define GAME_ROW_hp_de_sbc1_c_hp_sprite_add(F) F(0x8007690cu, 100u, 0xbd50daadu, 1, 0x4u, 201u, hp_sprite_add, hp_sprite_add_)
#define GAME_ROW_hp_de_sbc1_c_hp_alloc_bufs_b(F) F(0x80076a9cu, 24u, 0x79096130u, 1, 0x4u, 648u, hp_alloc_bufs_b, hp_alloc_bufs_b_)
#define GAME_ROW_hp_de_sbc1_c_hp_dome_init(F) F(0x80078924u, 139u, 0x6817ad18u, 1, 0x0u, 22550u, hp_dome_init, hp_dome_init_)
#define GAME_ROW_hp_de_sbc1_c_hp_rpoints_init(F) F(0x8007975cu, 51u, 0x9432420cu, 1, 0x0u, 30556u, hp_rpoints_init, hp_rpoints_init_)
#define GAME_ROW_hp_de_sbc1_c_hp_particles_new(F) F(0x80079ca8u, 69u, 0x7d638566u, 1, 0x4u, 190u, hp_particles_new, hp_particles_new_)
#define GAME_ROW_hp_de_sbc1_c_hp_particles_reset(F) F(0x8007a76cu, 34u, 0xb1bea31eu, 1, 0x0u, 34u, hp_particles_reset, hp_particles_reset_)
#define GAME_ROW_hp_de_sbc1_c_hp_banner_draw(F) F(0x8007a814u, 172u, 0x6722454cu, 1, 0x4u, 1251u, hp_banner_draw, hp_banner_draw_)
#define GAME_ROW_hp_de_sbc1_c_hp_gauge_level(F) F(0x8007d75cu, 74u, 0x1387f0a6u, 1, 0x4u, 40u, hp_gauge_level, hp_gauge_level_)
#define GAME_ROW_hp_de_sbc1_c_hp_wind_start(F) F(0x8007dbecu, 75u, 0x18565e4cu, 1, 0x0u, 1324u, hp_wind_start, hp_wind_start_)
#define GAME_ROW_hp_de_sbc1_c_hp_slide_sound(F) F(0x8007dd3cu, 335u, 0xd48a2619u, 1, 0x4u, 1082u, hp_slide_sound, hp_slide_sound_)
#define GAME_ROW_hp_de_sbc1_c_hp_fx_quads_init(F) F(0x8007f65cu, 364u, 0xa0a1fc70u, 1, 0x0u, 870u, hp_fx_quads_init, hp_fx_quads_init_)
#define GAME_ROW_hp_de_sbc1_c_hp_texture_scroll(F) F(0x800803acu, 48u, 0xbeb0bd24u, 1, 0x0u, 552u, hp_texture_scroll, hp_texture_scroll_)
#define GAME_ROW_hp_de_sbc1_c_hp_clut_save(F) F(0x8008046cu, 28u, 0xe2f04044u, 1, 0x4u, 895u, hp_clut_save, hp_clut_save_)
