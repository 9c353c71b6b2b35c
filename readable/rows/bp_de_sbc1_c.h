// Registry rows of game_bp_de_sbc1_c (30), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_sbc1_c(X) \
  X(bp_de_sbc1_c, bp_col_mesh_set) \
  X(bp_de_sbc1_c, bp_col_seen_clear) \
  X(bp_de_sbc1_c, bp_segment_cross) \
  X(bp_de_sbc1_c, bp_menu_cursor_clear) \
  X(bp_de_sbc1_c, bp_player_select) \
  X(bp_de_sbc1_c, bp_record_init) \
  X(bp_de_sbc1_c, bp_slot_clear) \
  X(bp_de_sbc1_c, bp_pads_clear) \
  X(bp_de_sbc1_c, bp_pads_read) \
  X(bp_de_sbc1_c, bp_pads_hook) \
  X(bp_de_sbc1_c, bp_hud2_init) \
  X(bp_de_sbc1_c, bp_screen_sprite2_set) \
  X(bp_de_sbc1_c, bp_alloc_bufs_a) \
  X(bp_de_sbc1_c, bp_hud_init) \
  X(bp_de_sbc1_c, bp_screen_sprite_set) \
  X(bp_de_sbc1_c, bp_quad_set) \
  X(bp_de_sbc1_c, bp_sprite_add) \
  X(bp_de_sbc1_c, bp_alloc_bufs_b) \
  X(bp_de_sbc1_c, bp_dome_init) \
  X(bp_de_sbc1_c, bp_rpoints_init) \
  X(bp_de_sbc1_c, bp_particles_new) \
  X(bp_de_sbc1_c, bp_particles_emit) \
  X(bp_de_sbc1_c, bp_particles_draw) \
  X(bp_de_sbc1_c, bp_particles_reset) \
  X(bp_de_sbc1_c, bp_banner_draw) \
  X(bp_de_sbc1_c, bp_gauge_level) \
  X(bp_de_sbc1_c, bp_wind_start) \
  X(bp_de_sbc1_c, bp_slide_sound) \
  X(bp_de_sbc1_c, bp_fx_quads_init) \
  X(bp_de_sbc1_c, bp_clut_save)

#define GAME_ROW_bp_de_sbc1_c_bp_col_mesh_set(F) F(0x8006f7d4u, 19u, 0x40534218u, 1, 0x0u, 19u, bp_col_mesh_set, bp_col_mesh_set_)
#define GAME_ROW_bp_de_sbc1_c_bp_col_seen_clear(F) F(0x80070a34u, 12u, 0x572b912eu, 1, 0x0u, 264u, bp_col_seen_clear, bp_col_seen_clear_)
#define GAME_ROW_bp_de_sbc1_c_bp_segment_cross(F) F(0x80070bc8u, 189u, 0xeece6d79u, 1, 0x4u, 61u, bp_segment_cross, bp_segment_cross_)
#define GAME_ROW_bp_de_sbc1_c_bp_menu_cursor_clear(F) F(0x80072a4cu, 4u, 0x55b45fd6u, 1, 0x0u, 4u, bp_menu_cursor_clear, bp_menu_cursor_clear_)
#define GAME_ROW_bp_de_sbc1_c_bp_player_select(F) F(0x80073534u, 19u, 0x6c9fdda2u, 1, 0x0u, 19u, bp_player_select, bp_player_select_)
#define GAME_ROW_bp_de_sbc1_c_bp_record_init(F) F(0x800735dcu, 110u, 0xc57c7d13u, 1, 0x0u, 61762u, bp_record_init, bp_record_init_)
#define GAME_ROW_bp_de_sbc1_c_bp_slot_clear(F) F(0x80073794u, 25u, 0xb74e5df8u, 1, 0x0u, 25u, bp_slot_clear, bp_slot_clear_)
#define GAME_ROW_bp_de_sbc1_c_bp_pads_clear(F) F(0x80074270u, 8u, 0x8b1c9383u, 1, 0x0u, 8u, bp_pads_clear, bp_pads_clear_)
#define GAME_ROW_bp_de_sbc1_c_bp_pads_read(F) F(0x80074290u, 45u, 0xdd6eabceu, 1, 0x4u, 149u, bp_pads_read, bp_pads_read_)
#define GAME_ROW_bp_de_sbc1_c_bp_pads_hook(F) F(0x80074344u, 2u, 0xe38bcea5u, 1, 0x4u, 2u, bp_pads_hook, bp_pads_hook_)
#define GAME_ROW_bp_de_sbc1_c_bp_hud2_init(F) F(0x8007434cu, 269u, 0x1730e642u, 1, 0x0u, 3491u, bp_hud2_init, bp_hud2_init_)
#define GAME_ROW_bp_de_sbc1_c_bp_screen_sprite2_set(F) F(0x80074780u, 77u, 0xaa0c503eu, 1, 0x0u, 179u, bp_screen_sprite2_set, bp_screen_sprite2_set_)
#define GAME_ROW_bp_de_sbc1_c_bp_alloc_bufs_a(F) F(0x800748b4u, 18u, 0xb6164a11u, 1, 0x4u, 364u, bp_alloc_bufs_a, bp_alloc_bufs_a_)
#define GAME_ROW_bp_de_sbc1_c_bp_hud_init(F) F(0x80074eb0u, 162u, 0x0d849e5cu, 1, 0x0u, 2226u, bp_hud_init, bp_hud_init_)
#define GAME_ROW_bp_de_sbc1_c_bp_screen_sprite_set(F) F(0x80075138u, 80u, 0x1ae385d4u, 1, 0x0u, 182u, bp_screen_sprite_set, bp_screen_sprite_set_)
#define GAME_ROW_bp_de_sbc1_c_bp_quad_set(F) F(0x80075278u, 79u, 0x7a4e662cu, 1, 0x0u, 139u, bp_quad_set, bp_quad_set_)
#define GAME_ROW_bp_de_sbc1_c_bp_sprite_add(F) F(0x800753b4u, 100u, 0x9fd4f772u, 1, 0x4u, 201u, bp_sprite_add, bp_sprite_add_)
#define GAME_ROW_bp_de_sbc1_c_bp_alloc_bufs_b(F) F(0x80075544u, 24u, 0x0060df6bu, 1, 0x4u, 618u, bp_alloc_bufs_b, bp_alloc_bufs_b_)
#define GAME_ROW_bp_de_sbc1_c_bp_dome_init(F) F(0x8007733cu, 139u, 0xfaf83140u, 1, 0x0u, 22476u, bp_dome_init, bp_dome_init_)
#define GAME_ROW_bp_de_sbc1_c_bp_rpoints_init(F) F(0x80078174u, 51u, 0x5b49341au, 1, 0x0u, 30546u, bp_rpoints_init, bp_rpoints_init_)
#define GAME_ROW_bp_de_sbc1_c_bp_particles_new(F) F(0x800786c0u, 69u, 0xdd7c9627u, 1, 0x4u, 320u, bp_particles_new, bp_particles_new_)
#define GAME_ROW_bp_de_sbc1_c_bp_particles_emit(F) F(0x800787d4u, 268u, 0x1b960718u, 1, 0x0u, 509u, bp_particles_emit, bp_particles_emit_)
#define GAME_ROW_bp_de_sbc1_c_bp_particles_draw(F) F(0x80078c04u, 352u, 0x59823b6bu, 1, 0x0u, 1440u, bp_particles_draw, bp_particles_draw_)
#define GAME_ROW_bp_de_sbc1_c_bp_particles_reset(F) F(0x80079184u, 34u, 0xb1bea31eu, 1, 0x0u, 174u, bp_particles_reset, bp_particles_reset_)
#define GAME_ROW_bp_de_sbc1_c_bp_banner_draw(F) F(0x8007922cu, 172u, 0x37cc2360u, 1, 0x4u, 35u, bp_banner_draw, bp_banner_draw_)
#define GAME_ROW_bp_de_sbc1_c_bp_gauge_level(F) F(0x8007c174u, 74u, 0x353a64d9u, 1, 0x4u, 40u, bp_gauge_level, bp_gauge_level_)
#define GAME_ROW_bp_de_sbc1_c_bp_wind_start(F) F(0x8007c604u, 75u, 0x1a51308du, 1, 0x0u, 1324u, bp_wind_start, bp_wind_start_)
#define GAME_ROW_bp_de_sbc1_c_bp_slide_sound(F) F(0x8007c754u, 335u, 0x89c60c88u, 1, 0x4u, 1105u, bp_slide_sound, bp_slide_sound_)
#define GAME_ROW_bp_de_sbc1_c_bp_fx_quads_init(F) F(0x8007e074u, 364u, 0x1812bf0cu, 1, 0x0u, 870u, bp_fx_quads_init, bp_fx_quads_init_)
#define GAME_ROW_bp_de_sbc1_c_bp_clut_save(F) F(0x8007ee84u, 28u, 0x5e183b4bu, 1, 0x4u, 895u, bp_clut_save, bp_clut_save_)
