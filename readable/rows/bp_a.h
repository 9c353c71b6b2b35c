// Registry rows of game_bp_a (34), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_a(X) \
  X(bp_a, bp_nop) \
  X(bp_a, bp_return_zero) \
  X(bp_a, bp_free_ptr) \
  X(bp_a, bp_free_dome) \
  X(bp_a, bp_free_snow) \
  X(bp_a, bp_free_track_bufs) \
  X(bp_a, bp_free_bufs_a) \
  X(bp_a, bp_allocTrackBuffers) \
  X(bp_a, bp_sort_start_banner) \
  X(bp_a, bp_clut_restore) \
  X(bp_a, bp_rotate_vector_l) \
  X(bp_a, bp_anim_group) \
  X(bp_a, bp_anim_group_undo) \
  X(bp_a, bp_rider_nudge) \
  X(bp_a, bp_riderRotMatrices) \
  X(bp_a, bp_draw_player_view) \
  X(bp_a, bp_draw_objects) \
  X(bp_a, bp_camera_follow) \
  X(bp_a, bp_col_reset) \
  X(bp_a, bp_initRace) \
  X(bp_a, bp_alloc_race) \
  X(bp_a, bp_glow_reset) \
  X(bp_a, bp_rider_fx) \
  X(bp_a, bp_rider_fx2) \
  X(bp_a, bp_draw_gauge) \
  X(bp_a, bp_draw_speed_glow) \
  X(bp_a, bp_glow) \
  X(bp_a, bp_print_small) \
  X(bp_a, bp_collide) \
  X(bp_a, bp_zone_edges) \
  X(bp_a, bp_racerBumpResponse) \
  X(bp_a, bp_init_race) \
  X(bp_a, bp_initRacers) \
  X(bp_a, bp_load_race_data)

#define GAME_ROW_bp_a_bp_nop(F) F(0x80064eecu, 2u, 0xe723a58eu, 1, 0x0u, 2u, bp_nop, bp_nop)
#define GAME_ROW_bp_a_bp_return_zero(F) F(0x80068f10u, 5u, 0xc406e199u, 1, 0x4u, 5u, bp_return_zero, bp_return_zero)
#define GAME_ROW_bp_a_bp_free_ptr(F) F(0x8007920cu, 8u, 0x914df690u, 1, 0x0u, 33u, bp_free_ptr, bp_free_ptr)
#define GAME_ROW_bp_a_bp_free_dome(F) F(0x8007814cu, 10u, 0x597f28b6u, 1, 0x0u, 45u, bp_free_dome, bp_free_dome)
#define GAME_ROW_bp_a_bp_free_snow(F) F(0x80078698u, 10u, 0xad0e3c33u, 1, 0x0u, 49u, bp_free_snow, bp_free_snow)
#define GAME_ROW_bp_a_bp_free_track_bufs(F) F(0x800630a8u, 14u, 0xaef67b97u, 1, 0x0u, 81u, bp_free_track_bufs, bp_free_track_bufs)
#define GAME_ROW_bp_a_bp_free_bufs_a(F) F(0x800748fcu, 14u, 0xd5d3a754u, 1, 0x0u, 91u, bp_free_bufs_a, bp_free_bufs_a)
#define GAME_ROW_bp_a_bp_allocTrackBuffers(F) F(0x80063030u, 30u, 0x9b76fb41u, 1, 0x6u, 194u, bp_allocTrackBuffers, bp_allocTrackBuffers_)
#define GAME_ROW_bp_a_bp_sort_start_banner(F) F(0x8006aa40u, 15u, 0x18d72333u, 1, 0x0u, 50u, bp_sort_start_banner, bp_sort_start_banner)
#define GAME_ROW_bp_a_bp_clut_restore(F) F(0x8007eef4u, 47u, 0x1117a54au, 1, 0x4u, 792u, bp_clut_restore, bp_clut_restore_)
#define GAME_ROW_bp_a_bp_rotate_vector_l(F) F(0x80093e6cu, 92u, 0x317f737cu, 1, 0x0u, 325u, bp_rotate_vector_l, bp_rotate_vector_l_)
#define GAME_ROW_bp_a_bp_anim_group(F) F(0x80094ce8u, 41u, 0x2c8da4c4u, 1, 0x4u, 7170u, bp_anim_group, bp_anim_group_)
#define GAME_ROW_bp_a_bp_anim_group_undo(F) F(0x80095764u, 41u, 0xab7312fdu, 1, 0x4u, 6500u, bp_anim_group_undo, bp_anim_group_undo_)
#define GAME_ROW_bp_a_bp_rider_nudge(F) F(0x8006217cu, 105u, 0x36bb92d5u, 1, 0x0u, 275u, bp_rider_nudge, bp_rider_nudge_)
#define GAME_ROW_bp_a_bp_riderRotMatrices(F) F(0x80068b70u, 75u, 0x424d5f2cu, 1, 0x0u, 616u, bp_riderRotMatrices, bp_riderRotMatrices_)
#define GAME_ROW_bp_a_bp_draw_player_view(F) F(0x8005d680u, 265u, 0x33c89f0cu, 1, 0x4u, 179639u, bp_draw_player_view, bp_draw_player_view_)
#define GAME_ROW_bp_a_bp_draw_objects(F) F(0x8005e424u, 143u, 0x5b4adee2u, 1, 0x0u, 23129u, bp_draw_objects, bp_draw_objects_)
#define GAME_ROW_bp_a_bp_camera_follow(F) F(0x800607a8u, 227u, 0x5b95be40u, 1, 0x0u, 602u, bp_camera_follow, bp_camera_follow_)
#define GAME_ROW_bp_a_bp_col_reset(F) F(0x8006f820u, 85u, 0x21481407u, 1, 0x0u, 334u, bp_col_reset, bp_col_reset)
#define GAME_ROW_bp_a_bp_initRace(F) F(0x80062744u, 174u, 0xa1b93418u, 1, 0x0u, 113223u, bp_initRace, bp_initRace_)
#define GAME_ROW_bp_a_bp_alloc_race(F) F(0x8005b7e4u, 159u, 0xbf7fb234u, 1, 0x4u, 63060u, bp_alloc_race, bp_alloc_race_)
#define GAME_ROW_bp_a_bp_glow_reset(F) F(0x800854b4u, 12u, 0xb217bb18u, 1, 0x0u, 12u, bp_glow_reset, bp_glow_reset)
#define GAME_ROW_bp_a_bp_rider_fx(F) F(0x8005eca0u, 50u, 0xa29cb9edu, 1, 0x0u, 841u, bp_rider_fx, bp_rider_fx_)
#define GAME_ROW_bp_a_bp_rider_fx2(F) F(0x8005eb60u, 80u, 0x0f5a1b5cu, 1, 0x0u, 142u, bp_rider_fx2, bp_rider_fx2_)
#define GAME_ROW_bp_a_bp_draw_gauge(F) F(0x8006b1ecu, 77u, 0x4b4afbf6u, 1, 0x0u, 409u, bp_draw_gauge, bp_draw_gauge_)
#define GAME_ROW_bp_a_bp_draw_speed_glow(F) F(0x8006b320u, 80u, 0x6b8a1468u, 1, 0x0u, 342u, bp_draw_speed_glow, bp_draw_speed_glow_)
#define GAME_ROW_bp_a_bp_glow(F) F(0x80085bfcu, 335u, 0x968d46f4u, 1, 0x4u, 288u, bp_glow, bp_glow_)
#define GAME_ROW_bp_a_bp_print_small(F) F(0x80086f14u, 111u, 0xa339da06u, 1, 0x4u, 1534u, bp_print_small, bp_print_small_)
#define GAME_ROW_bp_a_bp_collide(F) F(0x8006f974u, 348u, 0x4aba67d0u, 1, 0x4u, 998u, bp_collide, bp_collide_)
#define GAME_ROW_bp_a_bp_zone_edges(F) F(0x8006fee4u, 265u, 0x3c36aca6u, 1, 0x0u, 641u, bp_zone_edges, bp_zone_edges_)
#define GAME_ROW_bp_a_bp_racerBumpResponse(F) F(0x800711bcu, 602u, 0xd869e9c8u, 1, 0x0u, 709u, bp_racerBumpResponse, bp_racerBumpResponse_)
#define GAME_ROW_bp_a_bp_init_race(F) F(0x8005b274u, 348u, 0xbdc5acfeu, 1, 0x2u, 47637u, bp_init_race, bp_init_race_)
#define GAME_ROW_bp_a_bp_initRacers(F) F(0x80063880u, 259u, 0x7ec39e2au, 1, 0x0u, 40628u, bp_initRacers, bp_initRacers_)
#define GAME_ROW_bp_a_bp_load_race_data(F) F(0x800629fcu, 397u, 0x823a96c9u, 1, 0x0u, 19189u, bp_load_race_data, bp_load_race_data_)
