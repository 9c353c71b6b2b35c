// Registry rows of game_omt_de_sbc1_a (27), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_sbc1_a(X) \
  X(omt_de_sbc1_a, omt_begin_frame) \
  X(omt_de_sbc1_a, omt_counter) \
  X(omt_de_sbc1_a, omt_set_setting) \
  X(omt_de_sbc1_a, omt_set_views) \
  X(omt_de_sbc1_a, omt_draw_player_view) \
  X(omt_de_sbc1_a, omt_fx_valid) \
  X(omt_de_sbc1_a, omt_draw_scenery) \
  X(omt_de_sbc1_a, omt_draw_fx) \
  X(omt_de_sbc1_a, omt_draw_track_sprites) \
  X(omt_de_sbc1_a, omt_same_side) \
  X(omt_de_sbc1_a, omt_reset_objects) \
  X(omt_de_sbc1_a, omt_rider_slide_sound) \
  X(omt_de_sbc1_a, omt_rider_fx2) \
  X(omt_de_sbc1_a, omt_rider_fx) \
  X(omt_de_sbc1_a, omt_update_ranking) \
  X(omt_de_sbc1_a, omt_draw_shadows) \
  X(omt_de_sbc1_a, omt_init_rider) \
  X(omt_de_sbc1_a, omt_attach_camera) \
  X(omt_de_sbc1_a, omt_init_camera) \
  X(omt_de_sbc1_a, omt_set_camera_mode) \
  X(omt_de_sbc1_a, omt_camera_push) \
  X(omt_de_sbc1_a, omt_camera_filter) \
  X(omt_de_sbc1_a, omt_camera_follow) \
  X(omt_de_sbc1_a, omt_apply_gravity) \
  X(omt_de_sbc1_a, omt_limit_speed) \
  X(omt_de_sbc1_a, omt_steer_velocity) \
  X(omt_de_sbc1_a, omt_slope_average)

#define GAME_ROW_omt_de_sbc1_a_omt_begin_frame(F) F(0x8005baf8u, 38u, 0x00000000u, 0, 0x0u, 160u, omt_begin_frame, omt_begin_frame_)
#define GAME_ROW_omt_de_sbc1_a_omt_counter(F) F(0x8005bb90u, 22u, 0x00000000u, 0, 0x4u, 10u, omt_counter, omt_counter_)
#define GAME_ROW_omt_de_sbc1_a_omt_set_setting(F) F(0x8005bc30u, 8u, 0x00000000u, 0, 0x0u, 8u, omt_set_setting, omt_set_setting_)
#define GAME_ROW_omt_de_sbc1_a_omt_set_views(F) F(0x8005be00u, 125u, 0x00000000u, 0, 0x0u, 31u, omt_set_views, omt_set_views_)
#define GAME_ROW_omt_de_sbc1_a_omt_draw_player_view(F) F(0x8005d6d8u, 265u, 0x00000000u, 0, 0x4u, 300302u, omt_draw_player_view, omt_draw_player_view_)
#define GAME_ROW_omt_de_sbc1_a_omt_fx_valid(F) F(0x8005dbbcu, 41u, 0x00000000u, 0, 0x4u, 16u, omt_fx_valid, omt_fx_valid_)
#define GAME_ROW_omt_de_sbc1_a_omt_draw_scenery(F) F(0x8005dc60u, 84u, 0x00000000u, 0, 0x0u, 258323u, omt_draw_scenery, omt_draw_scenery_)
#define GAME_ROW_omt_de_sbc1_a_omt_draw_fx(F) F(0x8005e6b8u, 78u, 0x00000000u, 0, 0x0u, 63u, omt_draw_fx, omt_draw_fx_)
#define GAME_ROW_omt_de_sbc1_a_omt_draw_track_sprites(F) F(0x8005e7f0u, 80u, 0x00000000u, 0, 0x0u, 39u, omt_draw_track_sprites, omt_draw_track_sprites_)
#define GAME_ROW_omt_de_sbc1_a_omt_same_side(F) F(0x8005e930u, 75u, 0x00000000u, 0, 0x4u, 65u, omt_same_side, omt_same_side_)
#define GAME_ROW_omt_de_sbc1_a_omt_reset_objects(F) F(0x8005ea5cu, 16u, 0x00000000u, 0, 0x0u, 154u, omt_reset_objects, omt_reset_objects_)
#define GAME_ROW_omt_de_sbc1_a_omt_rider_slide_sound(F) F(0x8005ea9cu, 71u, 0x00000000u, 0, 0x0u, 1199u, omt_rider_slide_sound, omt_rider_slide_sound_)
#define GAME_ROW_omt_de_sbc1_a_omt_rider_fx2(F) F(0x8005ebb8u, 85u, 0x00000000u, 0, 0x0u, 158u, omt_rider_fx2, omt_rider_fx2_)
#define GAME_ROW_omt_de_sbc1_a_omt_rider_fx(F) F(0x8005ed0cu, 33u, 0x00000000u, 0, 0x0u, 73u, omt_rider_fx, omt_rider_fx_)
#define GAME_ROW_omt_de_sbc1_a_omt_update_ranking(F) F(0x8005ed90u, 171u, 0x00000000u, 0, 0x0u, 107u, omt_update_ranking, omt_update_ranking_)
#define GAME_ROW_omt_de_sbc1_a_omt_draw_shadows(F) F(0x8005f390u, 51u, 0x00000000u, 0, 0x0u, 173u, omt_draw_shadows, omt_draw_shadows_)
#define GAME_ROW_omt_de_sbc1_a_omt_init_rider(F) F(0x8005f4c4u, 262u, 0x00000000u, 0, 0x0u, 1770u, omt_init_rider, omt_init_rider_)
#define GAME_ROW_omt_de_sbc1_a_omt_attach_camera(F) F(0x8005f8dcu, 19u, 0x00000000u, 0, 0x0u, 19u, omt_attach_camera, omt_attach_camera_)
#define GAME_ROW_omt_de_sbc1_a_omt_init_camera(F) F(0x8005fcd0u, 72u, 0x00000000u, 0, 0x0u, 214u, omt_init_camera, omt_init_camera_)
#define GAME_ROW_omt_de_sbc1_a_omt_set_camera_mode(F) F(0x8005fe5cu, 166u, 0x00000000u, 0, 0x0u, 57u, omt_set_camera_mode, omt_set_camera_mode_)
#define GAME_ROW_omt_de_sbc1_a_omt_camera_push(F) F(0x800600f4u, 19u, 0x00000000u, 0, 0x0u, 19u, omt_camera_push, omt_camera_push_)
#define GAME_ROW_omt_de_sbc1_a_omt_camera_filter(F) F(0x80060140u, 124u, 0x00000000u, 0, 0x4u, 129u, omt_camera_filter, omt_camera_filter_)
#define GAME_ROW_omt_de_sbc1_a_omt_camera_follow(F) F(0x8006095cu, 206u, 0x00000000u, 0, 0x0u, 558u, omt_camera_follow, omt_camera_follow_)
#define GAME_ROW_omt_de_sbc1_a_omt_apply_gravity(F) F(0x80061794u, 242u, 0x00000000u, 0, 0x0u, 509u, omt_apply_gravity, omt_apply_gravity_)
#define GAME_ROW_omt_de_sbc1_a_omt_limit_speed(F) F(0x80061b5cu, 156u, 0x00000000u, 0, 0x0u, 105u, omt_limit_speed, omt_limit_speed_)
#define GAME_ROW_omt_de_sbc1_a_omt_steer_velocity(F) F(0x80061dccu, 109u, 0x00000000u, 0, 0x4u, 196u, omt_steer_velocity, omt_steer_velocity_)
#define GAME_ROW_omt_de_sbc1_a_omt_slope_average(F) F(0x80061f80u, 90u, 0x00000000u, 0, 0x4u, 739u, omt_slope_average, omt_slope_average_)
