// Registry rows of game_omt_de_sbc1_c (33), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_sbc1_c(X) \
  X(omt_de_sbc1_c, omt_col_mesh_set) \
  X(omt_de_sbc1_c, omt_col_reset) \
  X(omt_de_sbc1_c, omt_collide) \
  X(omt_de_sbc1_c, omt_col_seen_clear) \
  X(omt_de_sbc1_c, omt_segment_cross) \
  X(omt_de_sbc1_c, omt_rider_update) \
  X(omt_de_sbc1_c, omt_menu_cursor_clear) \
  X(omt_de_sbc1_c, omt_player_select) \
  X(omt_de_sbc1_c, omt_record_init) \
  X(omt_de_sbc1_c, omt_slot_clear) \
  X(omt_de_sbc1_c, omt_pads_clear) \
  X(omt_de_sbc1_c, omt_pads_read) \
  X(omt_de_sbc1_c, omt_pads_hook) \
  X(omt_de_sbc1_c, omt_screen_sprite2_set) \
  X(omt_de_sbc1_c, omt_alloc_bufs_a) \
  X(omt_de_sbc1_c, omt_hud_init) \
  X(omt_de_sbc1_c, omt_screen_sprite_set) \
  X(omt_de_sbc1_c, omt_quad_set) \
  X(omt_de_sbc1_c, omt_sprite_add) \
  X(omt_de_sbc1_c, omt_alloc_bufs_b) \
  X(omt_de_sbc1_c, omt_dome_init) \
  X(omt_de_sbc1_c, omt_rpoints_init) \
  X(omt_de_sbc1_c, omt_particles_new) \
  X(omt_de_sbc1_c, omt_particles_emit) \
  X(omt_de_sbc1_c, omt_particles_draw) \
  X(omt_de_sbc1_c, omt_particles_reset) \
  X(omt_de_sbc1_c, omt_banner_draw) \
  X(omt_de_sbc1_c, omt_gauge_level) \
  X(omt_de_sbc1_c, omt_wind_start) \
  X(omt_de_sbc1_c, omt_slide_sound) \
  X(omt_de_sbc1_c, omt_fx_quads_init) \
  X(omt_de_sbc1_c, omt_texture_scroll) \
  X(omt_de_sbc1_c, omt_clut_save)

#define GAME_ROW_omt_de_sbc1_c_omt_col_mesh_set(F) F(0x8006f964u, 19u, 0x00000000u, 0, 0x0u, 19u, omt_col_mesh_set, omt_col_mesh_set_)
#define GAME_ROW_omt_de_sbc1_c_omt_col_reset(F) F(0x8006f9b0u, 83u, 0x00000000u, 0, 0x0u, 330u, omt_col_reset, omt_col_reset_)
#define GAME_ROW_omt_de_sbc1_c_omt_collide(F) F(0x8006fafcu, 336u, 0x00000000u, 0, 0x4u, 323u, omt_collide, omt_collide_)
#define GAME_ROW_omt_de_sbc1_c_omt_col_seen_clear(F) F(0x80070e38u, 12u, 0x00000000u, 0, 0x0u, 264u, omt_col_seen_clear, omt_col_seen_clear_)
#define GAME_ROW_omt_de_sbc1_c_omt_segment_cross(F) F(0x80070fccu, 189u, 0x00000000u, 0, 0x4u, 69u, omt_segment_cross, omt_segment_cross_)
#define GAME_ROW_omt_de_sbc1_c_omt_rider_update(F) F(0x80072564u, 214u, 0x00000000u, 0, 0x0u, 8851u, omt_rider_update, omt_rider_update_)
#define GAME_ROW_omt_de_sbc1_c_omt_menu_cursor_clear(F) F(0x80072f7cu, 4u, 0x00000000u, 0, 0x0u, 4u, omt_menu_cursor_clear, omt_menu_cursor_clear_)
#define GAME_ROW_omt_de_sbc1_c_omt_player_select(F) F(0x80073a64u, 19u, 0x00000000u, 0, 0x0u, 19u, omt_player_select, omt_player_select_)
#define GAME_ROW_omt_de_sbc1_c_omt_record_init(F) F(0x80073b0cu, 110u, 0x00000000u, 0, 0x0u, 61762u, omt_record_init, omt_record_init_)
#define GAME_ROW_omt_de_sbc1_c_omt_slot_clear(F) F(0x80073cc4u, 25u, 0x00000000u, 0, 0x0u, 25u, omt_slot_clear, omt_slot_clear_)
#define GAME_ROW_omt_de_sbc1_c_omt_pads_clear(F) F(0x800747a0u, 8u, 0x00000000u, 0, 0x0u, 8u, omt_pads_clear, omt_pads_clear_)
#define GAME_ROW_omt_de_sbc1_c_omt_pads_read(F) F(0x800747c0u, 45u, 0x00000000u, 0, 0x4u, 140u, omt_pads_read, omt_pads_read_)
#define GAME_ROW_omt_de_sbc1_c_omt_pads_hook(F) F(0x80074874u, 2u, 0x00000000u, 0, 0x4u, 2u, omt_pads_hook, omt_pads_hook_)
#define GAME_ROW_omt_de_sbc1_c_omt_screen_sprite2_set(F) F(0x80074cb0u, 77u, 0x00000000u, 0, 0x0u, 179u, omt_screen_sprite2_set, omt_screen_sprite2_set_)
#define GAME_ROW_omt_de_sbc1_c_omt_alloc_bufs_a(F) F(0x80074de4u, 18u, 0x00000000u, 0, 0x4u, 384u, omt_alloc_bufs_a, omt_alloc_bufs_a_)
#define GAME_ROW_omt_de_sbc1_c_omt_hud_init(F) F(0x80075490u, 162u, 0x00000000u, 0, 0x0u, 2226u, omt_hud_init, omt_hud_init_)
#define GAME_ROW_omt_de_sbc1_c_omt_screen_sprite_set(F) F(0x80075718u, 80u, 0x00000000u, 0, 0x0u, 182u, omt_screen_sprite_set, omt_screen_sprite_set_)
#define GAME_ROW_omt_de_sbc1_c_omt_quad_set(F) F(0x80075858u, 79u, 0x00000000u, 0, 0x0u, 139u, omt_quad_set, omt_quad_set_)
#define GAME_ROW_omt_de_sbc1_c_omt_sprite_add(F) F(0x80075994u, 100u, 0x00000000u, 0, 0x4u, 201u, omt_sprite_add, omt_sprite_add_)
#define GAME_ROW_omt_de_sbc1_c_omt_alloc_bufs_b(F) F(0x80075b24u, 24u, 0x00000000u, 0, 0x4u, 648u, omt_alloc_bufs_b, omt_alloc_bufs_b_)
#define GAME_ROW_omt_de_sbc1_c_omt_dome_init(F) F(0x800779acu, 139u, 0x00000000u, 0, 0x0u, 22550u, omt_dome_init, omt_dome_init_)
#define GAME_ROW_omt_de_sbc1_c_omt_rpoints_init(F) F(0x800787e4u, 51u, 0x00000000u, 0, 0x0u, 30556u, omt_rpoints_init, omt_rpoints_init_)
#define GAME_ROW_omt_de_sbc1_c_omt_particles_new(F) F(0x80078d30u, 69u, 0x00000000u, 0, 0x4u, 330u, omt_particles_new, omt_particles_new_)
#define GAME_ROW_omt_de_sbc1_c_omt_particles_emit(F) F(0x80078e44u, 268u, 0x00000000u, 0, 0x0u, 505u, omt_particles_emit, omt_particles_emit_)
#define GAME_ROW_omt_de_sbc1_c_omt_particles_draw(F) F(0x80079274u, 352u, 0x00000000u, 0, 0x0u, 1115u, omt_particles_draw, omt_particles_draw_)
#define GAME_ROW_omt_de_sbc1_c_omt_particles_reset(F) F(0x800797f4u, 34u, 0x00000000u, 0, 0x0u, 174u, omt_particles_reset, omt_particles_reset_)
#define GAME_ROW_omt_de_sbc1_c_omt_banner_draw(F) F(0x8007989cu, 172u, 0x00000000u, 0, 0x4u, 35u, omt_banner_draw, omt_banner_draw_)
#define GAME_ROW_omt_de_sbc1_c_omt_gauge_level(F) F(0x8007c7e4u, 74u, 0x00000000u, 0, 0x4u, 16u, omt_gauge_level, omt_gauge_level_)
#define GAME_ROW_omt_de_sbc1_c_omt_wind_start(F) F(0x8007cc74u, 75u, 0x00000000u, 0, 0x0u, 1324u, omt_wind_start, omt_wind_start_)
#define GAME_ROW_omt_de_sbc1_c_omt_slide_sound(F) F(0x8007cdc4u, 335u, 0x00000000u, 0, 0x4u, 1106u, omt_slide_sound, omt_slide_sound_)
#define GAME_ROW_omt_de_sbc1_c_omt_fx_quads_init(F) F(0x8007e6e4u, 364u, 0x00000000u, 0, 0x0u, 870u, omt_fx_quads_init, omt_fx_quads_init_)
#define GAME_ROW_omt_de_sbc1_c_omt_texture_scroll(F) F(0x8007f434u, 48u, 0x00000000u, 0, 0x0u, 527u, omt_texture_scroll, omt_texture_scroll_)
#define GAME_ROW_omt_de_sbc1_c_omt_clut_save(F) F(0x8007f4f4u, 28u, 0x00000000u, 0, 0x4u, 895u, omt_clut_save, omt_clut_save_)
