// Registry rows of game_sbc1_c (35), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc1_c(X) \
  X(sbc1_c, sbc1_rider_update) \
  X(sbc1_c, sbc1_col_mesh_set) \
  X(sbc1_c, sbc1_col_seen_clear) \
  X(sbc1_c, sbc1_col_reset) \
  X(sbc1_c, sbc1_segment_cross) \
  X(sbc1_c, sbc1_collide) \
  X(sbc1_c, sbc1_slot_clear) \
  X(sbc1_c, sbc1_record_init) \
  X(sbc1_c, sbc1_alloc_bufs_a) \
  X(sbc1_c, sbc1_alloc_bufs_b) \
  X(sbc1_c, sbc1_pads_clear) \
  X(sbc1_c, sbc1_pads_read) \
  X(sbc1_c, sbc1_pads_hook) \
  X(sbc1_c, sbc1_dome_init) \
  X(sbc1_c, sbc1_clut_save) \
  X(sbc1_c, sbc1_texture_scroll) \
  X(sbc1_c, sbc1_clut_restore) \
  X(sbc1_c, sbc1_banner_draw) \
  X(sbc1_c, sbc1_gauge_level) \
  X(sbc1_c, sbc1_hud_init) \
  X(sbc1_c, sbc1_hud2_init) \
  X(sbc1_c, sbc1_screen_sprite_set) \
  X(sbc1_c, sbc1_screen_sprite2_set) \
  X(sbc1_c, sbc1_quad_set) \
  X(sbc1_c, sbc1_sprite_add) \
  X(sbc1_c, sbc1_particles_new) \
  X(sbc1_c, sbc1_particles_reset) \
  X(sbc1_c, sbc1_particles_emit) \
  X(sbc1_c, sbc1_particles_draw) \
  X(sbc1_c, sbc1_rpoints_init) \
  X(sbc1_c, sbc1_fx_quads_init) \
  X(sbc1_c, sbc1_slide_sound) \
  X(sbc1_c, sbc1_wind_start) \
  X(sbc1_c, sbc1_menu_cursor_clear) \
  X(sbc1_c, sbc1_player_select)

#define GAME_ROW_sbc1_c_sbc1_rider_update(F) F(0x800732d0u, 214u, 0x71617785u, 1, 0x0u, 7882u, sbc1_rider_update, sbc1_rider_update_)
#define GAME_ROW_sbc1_c_sbc1_col_mesh_set(F) F(0x800706d0u, 19u, 0x577dd8c2u, 1, 0x0u, 19u, sbc1_col_mesh_set, sbc1_col_mesh_set_)
#define GAME_ROW_sbc1_c_sbc1_col_seen_clear(F) F(0x80071ba4u, 12u, 0x5f64c1b1u, 1, 0x0u, 264u, sbc1_col_seen_clear, sbc1_col_seen_clear_)
#define GAME_ROW_sbc1_c_sbc1_col_reset(F) F(0x8007071cu, 83u, 0x713bc154u, 1, 0x0u, 330u, sbc1_col_reset, sbc1_col_reset_)
#define GAME_ROW_sbc1_c_sbc1_segment_cross(F) F(0x80071d38u, 189u, 0x5292d63eu, 1, 0x4u, 68u, sbc1_segment_cross, sbc1_segment_cross_)
#define GAME_ROW_sbc1_c_sbc1_collide(F) F(0x80070868u, 336u, 0x2a06d366u, 1, 0x4u, 323u, sbc1_collide, sbc1_collide_)
#define GAME_ROW_sbc1_c_sbc1_slot_clear(F) F(0x80074aa8u, 25u, 0xb74e5df8u, 1, 0x0u, 25u, sbc1_slot_clear, sbc1_slot_clear_)
#define GAME_ROW_sbc1_c_sbc1_record_init(F) F(0x800748f0u, 110u, 0x42314fbeu, 1, 0x0u, 61762u, sbc1_record_init, sbc1_record_init_)
#define GAME_ROW_sbc1_c_sbc1_alloc_bufs_a(F) F(0x80075bc8u, 18u, 0x239866e5u, 1, 0x4u, 344u, sbc1_alloc_bufs_a, sbc1_alloc_bufs_a_)
#define GAME_ROW_sbc1_c_sbc1_alloc_bufs_b(F) F(0x80076908u, 24u, 0xd03db93au, 1, 0x4u, 588u, sbc1_alloc_bufs_b, sbc1_alloc_bufs_b_)
#define GAME_ROW_sbc1_c_sbc1_pads_clear(F) F(0x80075584u, 8u, 0xebd91564u, 1, 0x0u, 8u, sbc1_pads_clear, sbc1_pads_clear_)
#define GAME_ROW_sbc1_c_sbc1_pads_read(F) F(0x800755a4u, 45u, 0x8356a34eu, 1, 0x4u, 106u, sbc1_pads_read, sbc1_pads_read_)
#define GAME_ROW_sbc1_c_sbc1_pads_hook(F) F(0x80075658u, 2u, 0xe38bcea5u, 1, 0x4u, 2u, sbc1_pads_hook, sbc1_pads_hook_)
#define GAME_ROW_sbc1_c_sbc1_dome_init(F) F(0x80078790u, 139u, 0x0c81c58bu, 1, 0x0u, 22530u, sbc1_dome_init, sbc1_dome_init_)
#define GAME_ROW_sbc1_c_sbc1_clut_save(F) F(0x800802d8u, 28u, 0x4da992ccu, 1, 0x4u, 895u, sbc1_clut_save, sbc1_clut_save_)
#define GAME_ROW_sbc1_c_sbc1_texture_scroll(F) F(0x80080218u, 48u, 0x5e82d1b6u, 1, 0x0u, 552u, sbc1_texture_scroll, sbc1_texture_scroll_)
#define GAME_ROW_sbc1_c_sbc1_clut_restore(F) F(0x80080348u, 47u, 0x187809f6u, 1, 0x4u, 792u, sbc1_clut_restore, sbc1_clut_restore_)
#define GAME_ROW_sbc1_c_sbc1_banner_draw(F) F(0x8007a680u, 172u, 0xa99a7bb6u, 1, 0x4u, 35u, sbc1_banner_draw, sbc1_banner_draw_)
#define GAME_ROW_sbc1_c_sbc1_gauge_level(F) F(0x8007d5c8u, 74u, 0x62181b40u, 1, 0x4u, 16u, sbc1_gauge_level, sbc1_gauge_level_)
#define GAME_ROW_sbc1_c_sbc1_hud_init(F) F(0x80076274u, 162u, 0xdfdb30fcu, 1, 0x0u, 2226u, sbc1_hud_init, sbc1_hud_init_)
#define GAME_ROW_sbc1_c_sbc1_hud2_init(F) F(0x80075660u, 269u, 0xaf9d8dd2u, 1, 0x0u, 3491u, sbc1_hud2_init, sbc1_hud2_init_)
#define GAME_ROW_sbc1_c_sbc1_screen_sprite_set(F) F(0x800764fcu, 80u, 0x00fa46f0u, 1, 0x0u, 182u, sbc1_screen_sprite_set, sbc1_screen_sprite_set_)
#define GAME_ROW_sbc1_c_sbc1_screen_sprite2_set(F) F(0x80075a94u, 77u, 0xbb40be5au, 1, 0x0u, 179u, sbc1_screen_sprite2_set, sbc1_screen_sprite2_set_)
#define GAME_ROW_sbc1_c_sbc1_quad_set(F) F(0x8007663cu, 79u, 0x7a4e662cu, 1, 0x0u, 139u, sbc1_quad_set, sbc1_quad_set_)
#define GAME_ROW_sbc1_c_sbc1_sprite_add(F) F(0x80076778u, 100u, 0xb0d17da1u, 1, 0x4u, 201u, sbc1_sprite_add, sbc1_sprite_add_)
#define GAME_ROW_sbc1_c_sbc1_particles_new(F) F(0x80079b14u, 69u, 0xa1ec3bdau, 1, 0x4u, 310u, sbc1_particles_new, sbc1_particles_new_)
#define GAME_ROW_sbc1_c_sbc1_particles_reset(F) F(0x8007a5d8u, 34u, 0xb1bea31eu, 1, 0x0u, 174u, sbc1_particles_reset, sbc1_particles_reset_)
#define GAME_ROW_sbc1_c_sbc1_particles_emit(F) F(0x80079c28u, 268u, 0x83754390u, 1, 0x0u, 476u, sbc1_particles_emit, sbc1_particles_emit_)
#define GAME_ROW_sbc1_c_sbc1_particles_draw(F) F(0x8007a058u, 352u, 0x93bb7b16u, 1, 0x0u, 601u, sbc1_particles_draw, sbc1_particles_draw_)
#define GAME_ROW_sbc1_c_sbc1_rpoints_init(F) F(0x800795c8u, 51u, 0x003a0405u, 1, 0x0u, 30536u, sbc1_rpoints_init, sbc1_rpoints_init_)
#define GAME_ROW_sbc1_c_sbc1_fx_quads_init(F) F(0x8007f4c8u, 364u, 0xbf25519bu, 1, 0x0u, 870u, sbc1_fx_quads_init, sbc1_fx_quads_init_)
#define GAME_ROW_sbc1_c_sbc1_slide_sound(F) F(0x8007dba8u, 335u, 0x51515b94u, 1, 0x4u, 1107u, sbc1_slide_sound, sbc1_slide_sound_)
#define GAME_ROW_sbc1_c_sbc1_wind_start(F) F(0x8007da58u, 75u, 0xcf1d8685u, 1, 0x0u, 1324u, sbc1_wind_start, sbc1_wind_start_)
#define GAME_ROW_sbc1_c_sbc1_menu_cursor_clear(F) F(0x80073d60u, 4u, 0xfad843e7u, 1, 0x0u, 4u, sbc1_menu_cursor_clear, sbc1_menu_cursor_clear_)
#define GAME_ROW_sbc1_c_sbc1_player_select(F) F(0x80074848u, 19u, 0xe8049911u, 1, 0x0u, 19u, sbc1_player_select, sbc1_player_select_)
