// Registry rows of game_bp_de_sbc1_a (23), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_sbc1_a(X) \
  X(bp_de_sbc1_a, bp_counter) \
  X(bp_de_sbc1_a, bp_set_setting) \
  X(bp_de_sbc1_a, bp_set_views) \
  X(bp_de_sbc1_a, bp_fx_valid) \
  X(bp_de_sbc1_a, bp_draw_scenery) \
  X(bp_de_sbc1_a, bp_draw_fx) \
  X(bp_de_sbc1_a, bp_draw_track_sprites) \
  X(bp_de_sbc1_a, bp_same_side) \
  X(bp_de_sbc1_a, bp_reset_objects) \
  X(bp_de_sbc1_a, bp_rider_slide_sound) \
  X(bp_de_sbc1_a, bp_update_ranking) \
  X(bp_de_sbc1_a, bp_draw_shadows) \
  X(bp_de_sbc1_a, bp_init_rider) \
  X(bp_de_sbc1_a, bp_attach_camera) \
  X(bp_de_sbc1_a, bp_init_camera) \
  X(bp_de_sbc1_a, bp_set_camera_mode) \
  X(bp_de_sbc1_a, bp_camera_push) \
  X(bp_de_sbc1_a, bp_camera_filter) \
  X(bp_de_sbc1_a, bp_update_camera) \
  X(bp_de_sbc1_a, bp_apply_gravity) \
  X(bp_de_sbc1_a, bp_limit_speed) \
  X(bp_de_sbc1_a, bp_steer_velocity) \
  X(bp_de_sbc1_a, bp_slope_average)

#define GAME_ROW_bp_de_sbc1_a_bp_counter(F) F(0x8005bbbcu, 22u, 0x92d3c755u, 1, 0x4u, 10u, bp_counter, bp_counter_)
#define GAME_ROW_bp_de_sbc1_a_bp_set_setting(F) F(0x8005bc5cu, 8u, 0x70d62e80u, 1, 0x0u, 8u, bp_set_setting, bp_set_setting_)
#define GAME_ROW_bp_de_sbc1_a_bp_set_views(F) F(0x8005be2cu, 125u, 0x964a4a4cu, 1, 0x0u, 31u, bp_set_views, bp_set_views_)
#define GAME_ROW_bp_de_sbc1_a_bp_fx_valid(F) F(0x8005db64u, 41u, 0xffef6127u, 1, 0x4u, 16u, bp_fx_valid, bp_fx_valid_)
#define GAME_ROW_bp_de_sbc1_a_bp_draw_scenery(F) F(0x8005dc08u, 84u, 0x49db18cdu, 1, 0x0u, 136941u, bp_draw_scenery, bp_draw_scenery_)
#define GAME_ROW_bp_de_sbc1_a_bp_draw_fx(F) F(0x8005e660u, 78u, 0x19dae8b3u, 1, 0x0u, 63u, bp_draw_fx, bp_draw_fx_)
#define GAME_ROW_bp_de_sbc1_a_bp_draw_track_sprites(F) F(0x8005e798u, 80u, 0xdf78fc92u, 1, 0x0u, 39u, bp_draw_track_sprites, bp_draw_track_sprites_)
#define GAME_ROW_bp_de_sbc1_a_bp_same_side(F) F(0x8005e8d8u, 75u, 0x73122a88u, 1, 0x4u, 66u, bp_same_side, bp_same_side_)
#define GAME_ROW_bp_de_sbc1_a_bp_reset_objects(F) F(0x8005ea04u, 16u, 0x656e2b69u, 1, 0x0u, 154u, bp_reset_objects, bp_reset_objects_)
#define GAME_ROW_bp_de_sbc1_a_bp_rider_slide_sound(F) F(0x8005ea44u, 71u, 0x565adbedu, 1, 0x0u, 1192u, bp_rider_slide_sound, bp_rider_slide_sound_)
#define GAME_ROW_bp_de_sbc1_a_bp_update_ranking(F) F(0x8005ed68u, 171u, 0xfdf796d0u, 1, 0x0u, 131u, bp_update_ranking, bp_update_ranking_)
#define GAME_ROW_bp_de_sbc1_a_bp_draw_shadows(F) F(0x8005f368u, 51u, 0x9a998372u, 1, 0x0u, 173u, bp_draw_shadows, bp_draw_shadows_)
#define GAME_ROW_bp_de_sbc1_a_bp_init_rider(F) F(0x8005f49cu, 262u, 0x90dadde1u, 1, 0x0u, 1770u, bp_init_rider, bp_init_rider_)
#define GAME_ROW_bp_de_sbc1_a_bp_attach_camera(F) F(0x8005f8b4u, 19u, 0xf4c75d9bu, 1, 0x0u, 19u, bp_attach_camera, bp_attach_camera_)
#define GAME_ROW_bp_de_sbc1_a_bp_init_camera(F) F(0x8005fb1cu, 72u, 0x7ad966feu, 1, 0x0u, 214u, bp_init_camera, bp_init_camera_)
#define GAME_ROW_bp_de_sbc1_a_bp_set_camera_mode(F) F(0x8005fca8u, 166u, 0xbfbfb62eu, 1, 0x0u, 57u, bp_set_camera_mode, bp_set_camera_mode_)
#define GAME_ROW_bp_de_sbc1_a_bp_camera_push(F) F(0x8005ff40u, 19u, 0xad2ac1cfu, 1, 0x0u, 19u, bp_camera_push, bp_camera_push_)
#define GAME_ROW_bp_de_sbc1_a_bp_camera_filter(F) F(0x8005ff8cu, 124u, 0x7f2277dfu, 1, 0x4u, 129u, bp_camera_filter, bp_camera_filter_)
#define GAME_ROW_bp_de_sbc1_a_bp_update_camera(F) F(0x800611b0u, 284u, 0xb09ee7bfu, 1, 0x4u, 2393u, bp_update_camera, bp_update_camera_)
#define GAME_ROW_bp_de_sbc1_a_bp_apply_gravity(F) F(0x80061620u, 242u, 0x10c2df7cu, 1, 0x0u, 450u, bp_apply_gravity, bp_apply_gravity_)
#define GAME_ROW_bp_de_sbc1_a_bp_limit_speed(F) F(0x800619e8u, 156u, 0x610a3a4bu, 1, 0x0u, 131u, bp_limit_speed, bp_limit_speed_)
#define GAME_ROW_bp_de_sbc1_a_bp_steer_velocity(F) F(0x80061c58u, 109u, 0xfd3dc254u, 1, 0x4u, 195u, bp_steer_velocity, bp_steer_velocity_)
#define GAME_ROW_bp_de_sbc1_a_bp_slope_average(F) F(0x80061e0cu, 90u, 0x6f9919cfu, 1, 0x4u, 734u, bp_slope_average, bp_slope_average_)
