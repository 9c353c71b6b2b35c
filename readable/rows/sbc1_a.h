// Registry rows of game_sbc1_a (33), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc1_a(X) \
  X(sbc1_a, sbc1_apply_gravity) \
  X(sbc1_a, sbc1_limit_speed) \
  X(sbc1_a, sbc1_steer_velocity) \
  X(sbc1_a, sbc1_slope_average) \
  X(sbc1_a, sbc1_rider_nudge) \
  X(sbc1_a, sbc1_reset_objects) \
  X(sbc1_a, sbc1_draw_objects) \
  X(sbc1_a, sbc1_attach_camera) \
  X(sbc1_a, sbc1_update_opponents) \
  X(sbc1_a, sbc1_update_ranking) \
  X(sbc1_a, sbc1_init_camera) \
  X(sbc1_a, sbc1_camera_push) \
  X(sbc1_a, sbc1_set_camera_mode) \
  X(sbc1_a, sbc1_update_camera) \
  X(sbc1_a, sbc1_camera_follow) \
  X(sbc1_a, sbc1_camera_filter) \
  X(sbc1_a, sbc1_alloc_race) \
  X(sbc1_a, sbc1_init_race) \
  X(sbc1_a, sbc1_init_rider) \
  X(sbc1_a, sbc1_counter) \
  X(sbc1_a, sbc1_set_setting) \
  X(sbc1_a, sbc1_begin_frame) \
  X(sbc1_a, sbc1_draw_player_view) \
  X(sbc1_a, sbc1_set_views) \
  X(sbc1_a, sbc1_draw_scenery) \
  X(sbc1_a, sbc1_same_side) \
  X(sbc1_a, sbc1_draw_track_sprites) \
  X(sbc1_a, sbc1_draw_shadows) \
  X(sbc1_a, sbc1_rider_fx) \
  X(sbc1_a, sbc1_rider_fx2) \
  X(sbc1_a, sbc1_fx_valid) \
  X(sbc1_a, sbc1_draw_fx) \
  X(sbc1_a, sbc1_rider_slide_sound)

#define GAME_ROW_sbc1_a_sbc1_apply_gravity(F) F(0x80061b04u, 242u, 0x17af727bu, 1, 0x0u, 509u, sbc1_apply_gravity, sbc1_apply_gravity_)
#define GAME_ROW_sbc1_a_sbc1_limit_speed(F) F(0x80061eccu, 156u, 0x4288a64au, 1, 0x0u, 85u, sbc1_limit_speed, sbc1_limit_speed_)
#define GAME_ROW_sbc1_a_sbc1_steer_velocity(F) F(0x8006213cu, 109u, 0x9eaf7610u, 1, 0x4u, 191u, sbc1_steer_velocity, sbc1_steer_velocity_)
#define GAME_ROW_sbc1_a_sbc1_slope_average(F) F(0x800622f0u, 90u, 0x9f20fa75u, 1, 0x4u, 729u, sbc1_slope_average, sbc1_slope_average_)
#define GAME_ROW_sbc1_a_sbc1_rider_nudge(F) F(0x800624bcu, 105u, 0x720bce43u, 1, 0x0u, 201u, sbc1_rider_nudge, sbc1_rider_nudge_)
#define GAME_ROW_sbc1_a_sbc1_reset_objects(F) F(0x8005e93cu, 16u, 0x656e2b69u, 1, 0x0u, 154u, sbc1_reset_objects, sbc1_reset_objects_)
#define GAME_ROW_sbc1_a_sbc1_draw_objects(F) F(0x8005e448u, 84u, 0x7a51f0c8u, 1, 0x0u, 22973u, sbc1_draw_objects, sbc1_draw_objects_)
#define GAME_ROW_sbc1_a_sbc1_attach_camera(F) F(0x8005f7bcu, 19u, 0xf4c75d9bu, 1, 0x0u, 19u, sbc1_attach_camera, sbc1_attach_camera_)
#define GAME_ROW_sbc1_a_sbc1_update_opponents(F) F(0x8005f90cu, 170u, 0x85ef0ac5u, 1, 0x0u, 11904u, sbc1_update_opponents, sbc1_update_opponents_)
#define GAME_ROW_sbc1_a_sbc1_update_ranking(F) F(0x8005ec70u, 171u, 0xd8b04357u, 1, 0x0u, 107u, sbc1_update_ranking, sbc1_update_ranking_)
#define GAME_ROW_sbc1_a_sbc1_init_camera(F) F(0x80060054u, 72u, 0x4b38aefeu, 1, 0x0u, 214u, sbc1_init_camera, sbc1_init_camera_)
#define GAME_ROW_sbc1_a_sbc1_camera_push(F) F(0x80060478u, 19u, 0xad2ac1cfu, 1, 0x0u, 19u, sbc1_camera_push, sbc1_camera_push_)
#define GAME_ROW_sbc1_a_sbc1_set_camera_mode(F) F(0x800601e0u, 166u, 0x10e261ffu, 1, 0x0u, 41u, sbc1_set_camera_mode, sbc1_set_camera_mode_)
#define GAME_ROW_sbc1_a_sbc1_update_camera(F) F(0x80061694u, 284u, 0x9308a1b7u, 1, 0x4u, 1668u, sbc1_update_camera, sbc1_update_camera_)
#define GAME_ROW_sbc1_a_sbc1_camera_follow(F) F(0x80060ce0u, 206u, 0x9e8406a7u, 1, 0x0u, 519u, sbc1_camera_follow, sbc1_camera_follow_)
#define GAME_ROW_sbc1_a_sbc1_camera_filter(F) F(0x800604c4u, 124u, 0x6cf60d01u, 1, 0x4u, 108u, sbc1_camera_filter, sbc1_camera_filter_)
#define GAME_ROW_sbc1_a_sbc1_alloc_race(F) F(0x8005b7c0u, 142u, 0x607ae43cu, 1, 0x4u, 63065u, sbc1_alloc_race, sbc1_alloc_race_)
#define GAME_ROW_sbc1_a_sbc1_init_race(F) F(0x8005b280u, 336u, 0xe27204acu, 1, 0x2u, 47316u, sbc1_init_race, sbc1_init_race_)
#define GAME_ROW_sbc1_a_sbc1_init_rider(F) F(0x8005f3a4u, 262u, 0x44c23761u, 1, 0x0u, 1768u, sbc1_init_rider, sbc1_init_rider_)
#define GAME_ROW_sbc1_a_sbc1_counter(F) F(0x8005bb54u, 22u, 0x85bb9a06u, 1, 0x4u, 10u, sbc1_counter, sbc1_counter_)
#define GAME_ROW_sbc1_a_sbc1_set_setting(F) F(0x8005bbf4u, 8u, 0x7b604a6cu, 1, 0x0u, 8u, sbc1_set_setting, sbc1_set_setting_)
#define GAME_ROW_sbc1_a_sbc1_begin_frame(F) F(0x8005babcu, 38u, 0xe9e00de6u, 1, 0x0u, 160u, sbc1_begin_frame, sbc1_begin_frame_)
#define GAME_ROW_sbc1_a_sbc1_draw_player_view(F) F(0x8005d6a4u, 265u, 0xc30f66e0u, 1, 0x4u, 299715u, sbc1_draw_player_view, sbc1_draw_player_view_)
#define GAME_ROW_sbc1_a_sbc1_set_views(F) F(0x8005bdc4u, 125u, 0x43a31e21u, 1, 0x0u, 31u, sbc1_set_views, sbc1_set_views_)
#define GAME_ROW_sbc1_a_sbc1_draw_scenery(F) F(0x8005dc2cu, 84u, 0xe65adf2cu, 1, 0x0u, 262187u, sbc1_draw_scenery, sbc1_draw_scenery_)
#define GAME_ROW_sbc1_a_sbc1_same_side(F) F(0x8005e810u, 75u, 0x4445c1a9u, 1, 0x4u, 65u, sbc1_same_side, sbc1_same_side_)
#define GAME_ROW_sbc1_a_sbc1_draw_track_sprites(F) F(0x8005e6d0u, 80u, 0x972089abu, 1, 0x0u, 39u, sbc1_draw_track_sprites, sbc1_draw_track_sprites_)
#define GAME_ROW_sbc1_a_sbc1_draw_shadows(F) F(0x8005f270u, 51u, 0x1fe271a5u, 1, 0x0u, 173u, sbc1_draw_shadows, sbc1_draw_shadows_)
#define GAME_ROW_sbc1_a_sbc1_rider_fx(F) F(0x8005ebecu, 33u, 0x4b70979au, 1, 0x0u, 73u, sbc1_rider_fx, sbc1_rider_fx_)
#define GAME_ROW_sbc1_a_sbc1_rider_fx2(F) F(0x8005ea98u, 85u, 0x75ea58efu, 1, 0x0u, 115u, sbc1_rider_fx2, sbc1_rider_fx2_)
#define GAME_ROW_sbc1_a_sbc1_fx_valid(F) F(0x8005db88u, 41u, 0x65bf80f7u, 1, 0x4u, 16u, sbc1_fx_valid, sbc1_fx_valid_)
#define GAME_ROW_sbc1_a_sbc1_draw_fx(F) F(0x8005e598u, 78u, 0x0847b01bu, 1, 0x0u, 63u, sbc1_draw_fx, sbc1_draw_fx_)
#define GAME_ROW_sbc1_a_sbc1_rider_slide_sound(F) F(0x8005e97cu, 71u, 0x1ea7f977u, 1, 0x0u, 1199u, sbc1_rider_slide_sound, sbc1_rider_slide_sound_)
