// Registry rows of game_sbc2_de_sbc1_c (30), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_de_sbc1_c(X) \
  X(sbc2_de_sbc1_c, sbc2_col_mesh_set) \
  X(sbc2_de_sbc1_c, sbc2_col_reset) \
  X(sbc2_de_sbc1_c, sbc2_col_seen_clear) \
  X(sbc2_de_sbc1_c, sbc2_segment_cross) \
  X(sbc2_de_sbc1_c, sbc2_menu_cursor_clear) \
  X(sbc2_de_sbc1_c, sbc2_player_select) \
  X(sbc2_de_sbc1_c, sbc2_slot_clear) \
  X(sbc2_de_sbc1_c, sbc2_pads_clear) \
  X(sbc2_de_sbc1_c, sbc2_pads_read) \
  X(sbc2_de_sbc1_c, sbc2_pads_hook) \
  X(sbc2_de_sbc1_c, sbc2_screen_sprite2_set) \
  X(sbc2_de_sbc1_c, sbc2_alloc_bufs_a) \
  X(sbc2_de_sbc1_c, sbc2_hud_init) \
  X(sbc2_de_sbc1_c, sbc2_screen_sprite_set) \
  X(sbc2_de_sbc1_c, sbc2_quad_set) \
  X(sbc2_de_sbc1_c, sbc2_sprite_add) \
  X(sbc2_de_sbc1_c, sbc2_alloc_bufs_b) \
  X(sbc2_de_sbc1_c, sbc2_dome_init) \
  X(sbc2_de_sbc1_c, sbc2_rpoints_init) \
  X(sbc2_de_sbc1_c, sbc2_particles_new) \
  X(sbc2_de_sbc1_c, sbc2_particles_emit) \
  X(sbc2_de_sbc1_c, sbc2_particles_draw) \
  X(sbc2_de_sbc1_c, sbc2_particles_reset) \
  X(sbc2_de_sbc1_c, sbc2_banner_draw) \
  X(sbc2_de_sbc1_c, sbc2_gauge_level) \
  X(sbc2_de_sbc1_c, sbc2_wind_start) \
  X(sbc2_de_sbc1_c, sbc2_slide_sound) \
  X(sbc2_de_sbc1_c, sbc2_fx_quads_init) \
  X(sbc2_de_sbc1_c, sbc2_texture_scroll) \
  X(sbc2_de_sbc1_c, sbc2_clut_save)

#define GAME_ROW_sbc2_de_sbc1_c_sbc2_col_mesh_set(F) F(0x80071a94u, 19u, 0x16d16d1cu, 1, 0x0u, 19u, sbc2_col_mesh_set, sbc2_col_mesh_set_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_col_reset(F) F(0x80071ae0u, 83u, 0x66355720u, 1, 0x0u, 328u, sbc2_col_reset, sbc2_col_reset_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_col_seen_clear(F) F(0x80072f8cu, 12u, 0x916171c5u, 1, 0x0u, 264u, sbc2_col_seen_clear, sbc2_col_seen_clear_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_segment_cross(F) F(0x80073120u, 189u, 0xf8633f87u, 1, 0x4u, 68u, sbc2_segment_cross, sbc2_segment_cross_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_menu_cursor_clear(F) F(0x80074d88u, 4u, 0x699576a9u, 1, 0x0u, 4u, sbc2_menu_cursor_clear, sbc2_menu_cursor_clear_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_player_select(F) F(0x80075870u, 19u, 0xb0d64029u, 1, 0x0u, 19u, sbc2_player_select, sbc2_player_select_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_slot_clear(F) F(0x80075ad0u, 25u, 0xb74e5df8u, 1, 0x0u, 25u, sbc2_slot_clear, sbc2_slot_clear_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_pads_clear(F) F(0x800765acu, 8u, 0x8b50f64au, 1, 0x0u, 8u, sbc2_pads_clear, sbc2_pads_clear_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_pads_read(F) F(0x800765ccu, 45u, 0x8b19efdcu, 1, 0x4u, 140u, sbc2_pads_read, sbc2_pads_read_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_pads_hook(F) F(0x80076680u, 2u, 0xe38bcea5u, 1, 0x4u, 2u, sbc2_pads_hook, sbc2_pads_hook_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_screen_sprite2_set(F) F(0x80076abcu, 77u, 0x6aeef234u, 1, 0x0u, 179u, sbc2_screen_sprite2_set, sbc2_screen_sprite2_set_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_alloc_bufs_a(F) F(0x80076bf0u, 18u, 0x4941611cu, 1, 0x4u, 484u, sbc2_alloc_bufs_a, sbc2_alloc_bufs_a_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_hud_init(F) F(0x800771ecu, 162u, 0x8946aa3du, 1, 0x0u, 2226u, sbc2_hud_init, sbc2_hud_init_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_screen_sprite_set(F) F(0x80077474u, 80u, 0x6a5c5123u, 1, 0x0u, 182u, sbc2_screen_sprite_set, sbc2_screen_sprite_set_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_quad_set(F) F(0x800775b4u, 79u, 0x7a4e662cu, 1, 0x0u, 139u, sbc2_quad_set, sbc2_quad_set_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_sprite_add(F) F(0x800776f0u, 100u, 0x2db846efu, 1, 0x4u, 201u, sbc2_sprite_add, sbc2_sprite_add_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_alloc_bufs_b(F) F(0x80077880u, 24u, 0x3a37dcf8u, 1, 0x4u, 798u, sbc2_alloc_bufs_b, sbc2_alloc_bufs_b_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_dome_init(F) F(0x80079678u, 139u, 0x80e4605cu, 1, 0x0u, 22600u, sbc2_dome_init, sbc2_dome_init_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_rpoints_init(F) F(0x8007a4b0u, 51u, 0x99ff081au, 1, 0x0u, 30606u, sbc2_rpoints_init, sbc2_rpoints_init_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_particles_new(F) F(0x8007a9fcu, 69u, 0x0fbd947du, 1, 0x4u, 350u, sbc2_particles_new, sbc2_particles_new_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_particles_emit(F) F(0x8007ab10u, 268u, 0x3868dfb3u, 1, 0x0u, 518u, sbc2_particles_emit, sbc2_particles_emit_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_particles_draw(F) F(0x8007af40u, 352u, 0x06533f20u, 1, 0x0u, 1626u, sbc2_particles_draw, sbc2_particles_draw_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_particles_reset(F) F(0x8007b4c0u, 34u, 0xb1bea31eu, 1, 0x0u, 174u, sbc2_particles_reset, sbc2_particles_reset_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_banner_draw(F) F(0x8007b568u, 172u, 0x4f4c822cu, 1, 0x4u, 528u, sbc2_banner_draw, sbc2_banner_draw_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_gauge_level(F) F(0x8007e4b0u, 74u, 0x779f0ff9u, 1, 0x4u, 37u, sbc2_gauge_level, sbc2_gauge_level_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_wind_start(F) F(0x8007e940u, 75u, 0xe479da89u, 1, 0x0u, 1324u, sbc2_wind_start, sbc2_wind_start_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_slide_sound(F) F(0x8007ea90u, 335u, 0x2cd1018du, 1, 0x4u, 1107u, sbc2_slide_sound, sbc2_slide_sound_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_fx_quads_init(F) F(0x800803b0u, 364u, 0xb5a4c464u, 1, 0x0u, 870u, sbc2_fx_quads_init, sbc2_fx_quads_init_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_texture_scroll(F) F(0x80081100u, 48u, 0x7cf02193u, 1, 0x0u, 552u, sbc2_texture_scroll, sbc2_texture_scroll_)
#define GAME_ROW_sbc2_de_sbc1_c_sbc2_clut_save(F) F(0x800811c0u, 28u, 0x441a3609u, 1, 0x4u, 895u, sbc2_clut_save, sbc2_clut_save_)
