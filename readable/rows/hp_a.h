// Registry rows of game_hp_a (30), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_a(X) \
  X(hp_a, hp_free_race) \
  X(hp_a, hp_allocTrackBuffers) \
  X(hp_a, hp_free_track_bufs) \
  X(hp_a, hp_init_rider) \
  X(hp_a, hp_resetRider) \
  X(hp_a, hp_init_race) \
  X(hp_a, hp_alloc_race) \
  X(hp_a, hp_initRace) \
  X(hp_a, hp_rider_setup) \
  X(hp_a, hp_initRacers) \
  X(hp_a, hp_load_race_data) \
  X(hp_a, hp_reset_objects) \
  X(hp_a, hp_rider_slide_sound) \
  X(hp_a, hp_update_ranking) \
  X(hp_a, hp_end_frame) \
  X(hp_a, hp_draw_player_view) \
  X(hp_a, hp_draw_objects) \
  X(hp_a, hp_rider_fx2) \
  X(hp_a, hp_rider_fx) \
  X(hp_a, hp_lap_times) \
  X(hp_a, hp_set_camera_mode) \
  X(hp_a, hp_camera_filter) \
  X(hp_a, hp_apply_gravity) \
  X(hp_a, hp_limit_speed) \
  X(hp_a, hp_steer_velocity) \
  X(hp_a, hp_slope_average) \
  X(hp_a, hp_jump_start) \
  X(hp_a, hp_update_camera) \
  X(hp_a, hp_rider_nudge) \
  X(hp_a, hp_camera_follow)

#define GAME_ROW_hp_a_hp_free_race(F) F(0x8005ba30u, 49u, 0xb8f63d11u, 1, 0x0u, 310u, hp_free_race, hp_free_race_)
#define GAME_ROW_hp_a_hp_allocTrackBuffers(F) F(0x80063220u, 30u, 0x85318fe9u, 1, 0x4u, 214u, hp_allocTrackBuffers, hp_allocTrackBuffers_)
#define GAME_ROW_hp_a_hp_free_track_bufs(F) F(0x80063298u, 14u, 0xa5ab1c4bu, 1, 0x0u, 81u, hp_free_track_bufs, hp_free_track_bufs_)
#define GAME_ROW_hp_a_hp_init_rider(F) F(0x8005f544u, 262u, 0xebe646e8u, 1, 0x0u, 1768u, hp_init_rider, hp_init_rider_)
#define GAME_ROW_hp_a_hp_resetRider(F) F(0x80063e7cu, 79u, 0x5ae94ce8u, 1, 0x0u, 109u, hp_resetRider, hp_resetRider_)
#define GAME_ROW_hp_a_hp_init_race(F) F(0x8005b284u, 332u, 0xf0bc498bu, 1, 0x0u, 47309u, hp_init_race, hp_init_race_)
#define GAME_ROW_hp_a_hp_alloc_race(F) F(0x8005b7b4u, 159u, 0xced5fdbau, 1, 0x4u, 62914u, hp_alloc_race, hp_alloc_race_)
#define GAME_ROW_hp_a_hp_initRace(F) F(0x8006296cu, 184u, 0xf9300761u, 1, 0x0u, 123231u, hp_initRace, hp_initRace_)
#define GAME_ROW_hp_a_hp_rider_setup(F) F(0x80063fb8u, 484u, 0x95e5de10u, 1, 0x0u, 4200u, hp_rider_setup, hp_rider_setup_)
#define GAME_ROW_hp_a_hp_initRacers(F) F(0x80063a70u, 259u, 0xc8507f34u, 1, 0x0u, 40638u, hp_initRacers, hp_initRacers_)
#define GAME_ROW_hp_a_hp_load_race_data(F) F(0x80062c4cu, 373u, 0xf17c5b1du, 1, 0x0u, 24018u, hp_load_race_data, hp_load_race_data_)
#define GAME_ROW_hp_a_hp_reset_objects(F) F(0x8005e9f0u, 16u, 0x108ce264u, 1, 0x0u, 154u, hp_reset_objects, hp_reset_objects_)
#define GAME_ROW_hp_a_hp_rider_slide_sound(F) F(0x8005ea30u, 71u, 0xbe8165a8u, 1, 0x0u, 1186u, hp_rider_slide_sound, hp_rider_slide_sound_)
#define GAME_ROW_hp_a_hp_update_ranking(F) F(0x8005ee10u, 171u, 0xe8de0782u, 1, 0x0u, 131u, hp_update_ranking, hp_update_ranking_)
#define GAME_ROW_hp_a_hp_end_frame(F) F(0x8005d4b4u, 114u, 0x9f20940cu, 1, 0x0u, 300u, hp_end_frame, hp_end_frame_)
#define GAME_ROW_hp_a_hp_draw_player_view(F) F(0x8005d67cu, 261u, 0x555240f7u, 1, 0x4u, 192596u, hp_draw_player_view, hp_draw_player_view_)
#define GAME_ROW_hp_a_hp_draw_objects(F) F(0x8005e410u, 143u, 0x3bed02eeu, 1, 0x0u, 23250u, hp_draw_objects, hp_draw_objects_)
#define GAME_ROW_hp_a_hp_rider_fx2(F) F(0x8005eb4cu, 122u, 0x57572bedu, 1, 0x0u, 475u, hp_rider_fx2, hp_rider_fx2_)
#define GAME_ROW_hp_a_hp_rider_fx(F) F(0x8005ed34u, 55u, 0xae0b00b4u, 1, 0x0u, 500u, hp_rider_fx, hp_rider_fx_)
#define GAME_ROW_hp_a_hp_lap_times(F) F(0x8005f9a8u, 65u, 0x9424f8a1u, 1, 0x4u, 32u, hp_lap_times, hp_lap_times_)
#define GAME_ROW_hp_a_hp_set_camera_mode(F) F(0x8005ff48u, 166u, 0x452d7722u, 1, 0x0u, 57u, hp_set_camera_mode, hp_set_camera_mode_)
#define GAME_ROW_hp_a_hp_camera_filter(F) F(0x8006022cu, 124u, 0x1f2b2484u, 1, 0x4u, 125u, hp_camera_filter, hp_camera_filter_)
#define GAME_ROW_hp_a_hp_apply_gravity(F) F(0x80061848u, 242u, 0x5ccbcf9eu, 1, 0x0u, 460u, hp_apply_gravity, hp_apply_gravity_)
#define GAME_ROW_hp_a_hp_limit_speed(F) F(0x80061c10u, 156u, 0x27d83782u, 1, 0x0u, 102u, hp_limit_speed, hp_limit_speed_)
#define GAME_ROW_hp_a_hp_steer_velocity(F) F(0x80061e80u, 109u, 0x81de522du, 1, 0x4u, 191u, hp_steer_velocity, hp_steer_velocity_)
#define GAME_ROW_hp_a_hp_slope_average(F) F(0x80062034u, 90u, 0xae990eb4u, 1, 0x4u, 731u, hp_slope_average, hp_slope_average_)
#define GAME_ROW_hp_a_hp_jump_start(F) F(0x8006219cu, 25u, 0x6bb5cff7u, 1, 0x0u, 21u, hp_jump_start, hp_jump_start_)
#define GAME_ROW_hp_a_hp_update_camera(F) F(0x800613c4u, 289u, 0xb9e4787fu, 1, 0x4u, 1800u, hp_update_camera, hp_update_camera_)
#define GAME_ROW_hp_a_hp_rider_nudge(F) F(0x80062200u, 105u, 0xb566fcb4u, 1, 0x0u, 201u, hp_rider_nudge, hp_rider_nudge_)
#define GAME_ROW_hp_a_hp_camera_follow(F) F(0x80060a48u, 192u, 0x34814ef4u, 1, 0x0u, 483u, hp_camera_follow, hp_camera_follow_)
