// Registry rows of game_free_de_sbc1_c (31), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc1_c(X) \
  X(free_de_sbc1_c, free_col_mesh_set) \
  X(free_de_sbc1_c, free_col_reset) \
  X(free_de_sbc1_c, free_col_seen_clear) \
  X(free_de_sbc1_c, free_segment_cross) \
  X(free_de_sbc1_c, free_menu_cursor_clear) \
  X(free_de_sbc1_c, free_player_select) \
  X(free_de_sbc1_c, free_slot_clear) \
  X(free_de_sbc1_c, free_pads_clear) \
  X(free_de_sbc1_c, free_pads_read) \
  X(free_de_sbc1_c, free_pads_hook) \
  X(free_de_sbc1_c, free_hud2_init) \
  X(free_de_sbc1_c, free_screen_sprite2_set) \
  X(free_de_sbc1_c, free_alloc_bufs_a) \
  X(free_de_sbc1_c, free_hud_init) \
  X(free_de_sbc1_c, free_screen_sprite_set) \
  X(free_de_sbc1_c, free_quad_set) \
  X(free_de_sbc1_c, free_sprite_add) \
  X(free_de_sbc1_c, free_alloc_bufs_b) \
  X(free_de_sbc1_c, free_dome_init) \
  X(free_de_sbc1_c, free_rpoints_init) \
  X(free_de_sbc1_c, free_particles_new) \
  X(free_de_sbc1_c, free_particles_emit) \
  X(free_de_sbc1_c, free_particles_draw) \
  X(free_de_sbc1_c, free_particles_reset) \
  X(free_de_sbc1_c, free_banner_draw) \
  X(free_de_sbc1_c, free_gauge_level) \
  X(free_de_sbc1_c, free_wind_start) \
  X(free_de_sbc1_c, free_slide_sound) \
  X(free_de_sbc1_c, free_fx_quads_init) \
  X(free_de_sbc1_c, free_texture_scroll) \
  X(free_de_sbc1_c, free_clut_save)

#define GAME_ROW_free_de_sbc1_c_free_col_mesh_set(F) F(0x800717ccu, 19u, 0xaf391812u, 1, 0x0u, 19u, free_col_mesh_set, free_col_mesh_set_)
#define GAME_ROW_free_de_sbc1_c_free_col_reset(F) F(0x80071818u, 83u, 0x57aef5ffu, 1, 0x0u, 328u, free_col_reset, free_col_reset_)
#define GAME_ROW_free_de_sbc1_c_free_col_seen_clear(F) F(0x80072cecu, 12u, 0x1e6b2d7fu, 1, 0x0u, 264u, free_col_seen_clear, free_col_seen_clear_)
#define GAME_ROW_free_de_sbc1_c_free_segment_cross(F) F(0x80072e80u, 189u, 0x24ea4d18u, 1, 0x4u, 61u, free_segment_cross, free_segment_cross_)
#define GAME_ROW_free_de_sbc1_c_free_menu_cursor_clear(F) F(0x80074db0u, 4u, 0x9ece8744u, 1, 0x0u, 4u, free_menu_cursor_clear, free_menu_cursor_clear_)
#define GAME_ROW_free_de_sbc1_c_free_player_select(F) F(0x80075898u, 19u, 0xaf54bd74u, 1, 0x0u, 19u, free_player_select, free_player_select_)
#define GAME_ROW_free_de_sbc1_c_free_slot_clear(F) F(0x80075af8u, 25u, 0xb74e5df8u, 1, 0x0u, 25u, free_slot_clear, free_slot_clear_)
#define GAME_ROW_free_de_sbc1_c_free_pads_clear(F) F(0x800765d4u, 8u, 0x81b32ecau, 1, 0x0u, 8u, free_pads_clear, free_pads_clear_)
#define GAME_ROW_free_de_sbc1_c_free_pads_read(F) F(0x800765f4u, 45u, 0xd11b3342u, 1, 0x4u, 140u, free_pads_read, free_pads_read_)
#define GAME_ROW_free_de_sbc1_c_free_pads_hook(F) F(0x800766a8u, 2u, 0xe38bcea5u, 1, 0x4u, 2u, free_pads_hook, free_pads_hook_)
#define GAME_ROW_free_de_sbc1_c_free_hud2_init(F) F(0x800766b0u, 269u, 0xc91e1887u, 1, 0x0u, 3491u, free_hud2_init, free_hud2_init_)
#define GAME_ROW_free_de_sbc1_c_free_screen_sprite2_set(F) F(0x80076ae4u, 77u, 0x6d2bf656u, 1, 0x0u, 179u, free_screen_sprite2_set, free_screen_sprite2_set_)
#define GAME_ROW_free_de_sbc1_c_free_alloc_bufs_a(F) F(0x80076c18u, 18u, 0x431bae30u, 1, 0x4u, 504u, free_alloc_bufs_a, free_alloc_bufs_a_)
#define GAME_ROW_free_de_sbc1_c_free_hud_init(F) F(0x800772c4u, 162u, 0x2119c12bu, 1, 0x0u, 2226u, free_hud_init, free_hud_init_)
#define GAME_ROW_free_de_sbc1_c_free_screen_sprite_set(F) F(0x8007754cu, 80u, 0x40521914u, 1, 0x0u, 182u, free_screen_sprite_set, free_screen_sprite_set_)
#define GAME_ROW_free_de_sbc1_c_free_quad_set(F) F(0x8007768cu, 79u, 0x7a4e662cu, 1, 0x0u, 139u, free_quad_set, free_quad_set_)
#define GAME_ROW_free_de_sbc1_c_free_sprite_add(F) F(0x800777c8u, 100u, 0x20c26c5bu, 1, 0x4u, 201u, free_sprite_add, free_sprite_add_)
#define GAME_ROW_free_de_sbc1_c_free_alloc_bufs_b(F) F(0x80077958u, 24u, 0xa02082d8u, 1, 0x4u, 828u, free_alloc_bufs_b, free_alloc_bufs_b_)
#define GAME_ROW_free_de_sbc1_c_free_dome_init(F) F(0x800797e0u, 139u, 0x79cfece6u, 1, 0x0u, 22610u, free_dome_init, free_dome_init_)
#define GAME_ROW_free_de_sbc1_c_free_rpoints_init(F) F(0x8007a618u, 51u, 0x0c050a6fu, 1, 0x0u, 30616u, free_rpoints_init, free_rpoints_init_)
#define GAME_ROW_free_de_sbc1_c_free_particles_new(F) F(0x8007ab64u, 69u, 0xf6287b01u, 1, 0x4u, 375u, free_particles_new, free_particles_new_)
#define GAME_ROW_free_de_sbc1_c_free_particles_emit(F) F(0x8007ac78u, 268u, 0x6e7d09c7u, 1, 0x0u, 516u, free_particles_emit, free_particles_emit_)
#define GAME_ROW_free_de_sbc1_c_free_particles_draw(F) F(0x8007b0a8u, 352u, 0xfb194178u, 1, 0x0u, 1220u, free_particles_draw, free_particles_draw_)
#define GAME_ROW_free_de_sbc1_c_free_particles_reset(F) F(0x8007b628u, 34u, 0xb1bea31eu, 1, 0x0u, 174u, free_particles_reset, free_particles_reset_)
#define GAME_ROW_free_de_sbc1_c_free_banner_draw(F) F(0x8007b6d0u, 172u, 0xace09aebu, 1, 0x4u, 35u, free_banner_draw, free_banner_draw_)
#define GAME_ROW_free_de_sbc1_c_free_gauge_level(F) F(0x8007e618u, 74u, 0xe7f7960au, 1, 0x4u, 37u, free_gauge_level, free_gauge_level_)
#define GAME_ROW_free_de_sbc1_c_free_wind_start(F) F(0x8007eaa8u, 75u, 0xf4cad0e4u, 1, 0x0u, 1324u, free_wind_start, free_wind_start_)
#define GAME_ROW_free_de_sbc1_c_free_slide_sound(F) F(0x8007ebf8u, 335u, 0x028f8e5eu, 1, 0x4u, 1100u, free_slide_sound, free_slide_sound_)
#define GAME_ROW_free_de_sbc1_c_free_fx_quads_init(F) F(0x80080518u, 364u, 0x093a4ebeu, 1, 0x0u, 870u, free_fx_quads_init, free_fx_quads_init_)
#define GAME_ROW_free_de_sbc1_c_free_texture_scroll(F) F(0x80081268u, 48u, 0x9bf409e4u, 1, 0x0u, 568u, free_texture_scroll, free_texture_scroll_)
#define GAME_ROW_free_de_sbc1_c_free_clut_save(F) F(0x80081328u, 28u, 0x78018199u, 1, 0x4u, 895u, free_clut_save, free_clut_save_)
