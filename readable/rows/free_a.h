// Registry rows of game_free_a (12), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_a(X) \
  X(free_a, free_rider_fx) \
  X(free_a, free_lap_times) \
  X(free_a, free_alloc_track) \
  X(free_a, free_draw_objects) \
  X(free_a, free_rider_fx2) \
  X(free_a, free_update_ranking) \
  X(free_a, free_update_camera) \
  X(free_a, free_draw_player_view) \
  X(free_a, free_alloc_race) \
  X(free_a, free_init_race) \
  X(free_a, free_load_race_data) \
  X(free_a, free_setup_race)

#define GAME_ROW_free_a_free_rider_fx(F) F(0x8005f1acu, 55u, 0x4359b700u, 1, 0x0u, 386u, free_rider_fx, free_rider_fx_)
#define GAME_ROW_free_a_free_lap_times(F) F(0x8005fe2cu, 66u, 0x7110aabfu, 1, 0x4u, 56u, free_lap_times, free_lap_times_)
#define GAME_ROW_free_a_free_alloc_track(F) F(0x80063a9cu, 73u, 0x19cb2ae4u, 1, 0x4u, 61001u, free_alloc_track, free_alloc_track_)
#define GAME_ROW_free_a_free_draw_objects(F) F(0x8005e774u, 143u, 0x8dabaa68u, 1, 0x0u, 23266u, free_draw_objects, free_draw_objects_)
#define GAME_ROW_free_a_free_rider_fx2(F) F(0x8005eeb0u, 191u, 0xc92ff5fau, 1, 0x0u, 7159u, free_rider_fx2, free_rider_fx2_)
#define GAME_ROW_free_a_free_update_ranking(F) F(0x8005f288u, 170u, 0xb4f4ebbdu, 1, 0x0u, 498u, free_update_ranking, free_update_ranking_)
#define GAME_ROW_free_a_free_update_camera(F) F(0x80061a90u, 297u, 0x407a7753u, 1, 0x4u, 1754u, free_update_camera, free_update_camera_)
#define GAME_ROW_free_a_free_draw_player_view(F) F(0x8005d9c8u, 267u, 0x7b8383d4u, 1, 0x4u, 233349u, free_draw_player_view, free_draw_player_view_)
#define GAME_ROW_free_a_free_alloc_race(F) F(0x8005b984u, 160u, 0x4ee8e365u, 1, 0x4u, 103737u, free_alloc_race, free_alloc_race_)
#define GAME_ROW_free_a_free_init_race(F) F(0x8005b318u, 411u, 0x793ee0ecu, 1, 0x0u, 179718u, free_init_race, free_init_race_)
#define GAME_ROW_free_a_free_load_race_data(F) F(0x80063484u, 390u, 0x638e137cu, 1, 0x0u, 85689u, free_load_race_data, free_load_race_data_)
#define GAME_ROW_free_a_free_setup_race(F) F(0x800630ecu, 230u, 0x69f71218u, 1, 0x0u, 307098u, free_setup_race, free_setup_race_)
