// Registry rows of game_omt_a (22), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_a(X) \
  X(omt_a, omt_init_race) \
  X(omt_a, omt_alloc_race) \
  X(omt_a, omt_end_frame) \
  X(omt_a, omt_draw_objects) \
  X(omt_a, omt_update_camera) \
  X(omt_a, omt_rider_nudge) \
  X(omt_a, omt_rider_nudge2) \
  X(omt_a, omt_load_race_data) \
  X(omt_a, omt_alloc_track_bufs) \
  X(omt_a, omt_free_track_bufs) \
  X(omt_a, omt_initRace) \
  X(omt_a, omt_initRacers) \
  X(omt_a, omt_nop) \
  X(omt_a, omt_sort_start_banner) \
  X(omt_a, omt_hud2_init) \
  X(omt_a, omt_free_bufs_a) \
  X(omt_a, omt_dome_free) \
  X(omt_a, omt_particles_free) \
  X(omt_a, omt_free_ptr) \
  X(omt_a, omt_clut_restore) \
  X(omt_a, omt_clut_restore2) \
  X(omt_a, omt_anim_group)

#define GAME_ROW_omt_a_omt_init_race(F) F(0x8005b284u, 333u, 0x00000000u, 0, 0x0u, 47290u, omt_init_race, omt_init_race_)
#define GAME_ROW_omt_a_omt_alloc_race(F) F(0x8005b7b8u, 159u, 0x00000000u, 0, 0x4u, 63369u, omt_alloc_race, omt_alloc_race_)
#define GAME_ROW_omt_a_omt_end_frame(F) F(0x8005d510u, 114u, 0x00000000u, 0, 0x0u, 1000u, omt_end_frame, omt_end_frame_)
#define GAME_ROW_omt_a_omt_draw_objects(F) F(0x8005e47cu, 143u, 0x00000000u, 0, 0x0u, 23767u, omt_draw_objects, omt_draw_objects_)
#define GAME_ROW_omt_a_omt_update_camera(F) F(0x80061310u, 289u, 0x00000000u, 0, 0x4u, 1710u, omt_update_camera, omt_update_camera_)
#define GAME_ROW_omt_a_omt_rider_nudge(F) F(0x8006214cu, 105u, 0x00000000u, 0, 0x0u, 331u, omt_rider_nudge, omt_rider_nudge_)
#define GAME_ROW_omt_a_omt_rider_nudge2(F) F(0x800622f0u, 105u, 0x00000000u, 0, 0x0u, 274u, omt_rider_nudge2, omt_rider_nudge_)
#define GAME_ROW_omt_a_omt_load_race_data(F) F(0x80062b98u, 373u, 0x00000000u, 0, 0x0u, 85282u, omt_load_race_data, omt_load_race_data_)
#define GAME_ROW_omt_a_omt_alloc_track_bufs(F) F(0x8006316cu, 30u, 0x00000000u, 0, 0x4u, 214u, omt_alloc_track_bufs, omt_alloc_track_bufs_)
#define GAME_ROW_omt_a_omt_free_track_bufs(F) F(0x800631e4u, 14u, 0x00000000u, 0, 0x0u, 81u, omt_free_track_bufs, omt_free_track_bufs)
#define GAME_ROW_omt_a_omt_initRace(F) F(0x800628b8u, 184u, 0x00000000u, 0, 0x0u, 84300u, omt_initRace, omt_initRace_)
#define GAME_ROW_omt_a_omt_initRacers(F) F(0x800639bcu, 259u, 0x00000000u, 0, 0x0u, 40643u, omt_initRacers, omt_initRacers_)
#define GAME_ROW_omt_a_omt_nop(F) F(0x80064facu, 2u, 0xe723a58eu, 1, 0x0u, 2u, omt_nop, omt_nop)
#define GAME_ROW_omt_a_omt_sort_start_banner(F) F(0x8006add8u, 15u, 0x00000000u, 0, 0x0u, 50u, omt_sort_start_banner, omt_sort_start_banner)
#define GAME_ROW_omt_a_omt_hud2_init(F) F(0x8007487cu, 269u, 0x00000000u, 0, 0x0u, 3491u, omt_hud2_init, omt_hud2_init)
#define GAME_ROW_omt_a_omt_free_bufs_a(F) F(0x80074e2cu, 14u, 0x00000000u, 0, 0x0u, 91u, omt_free_bufs_a, omt_free_bufs_a)
#define GAME_ROW_omt_a_omt_dome_free(F) F(0x800787bcu, 10u, 0x00000000u, 0, 0x0u, 45u, omt_dome_free, omt_dome_free)
#define GAME_ROW_omt_a_omt_particles_free(F) F(0x80078d08u, 10u, 0x00000000u, 0, 0x0u, 49u, omt_particles_free, omt_particles_free)
#define GAME_ROW_omt_a_omt_free_ptr(F) F(0x8007987cu, 8u, 0x914df690u, 1, 0x0u, 33u, omt_free_ptr, omt_free_ptr)
#define GAME_ROW_omt_a_omt_clut_restore(F) F(0x8007f564u, 47u, 0x00000000u, 0, 0x4u, 792u, omt_clut_restore, omt_clut_restore_)
#define GAME_ROW_omt_a_omt_clut_restore2(F) F(0x8007f620u, 47u, 0x00000000u, 0, 0x4u, 792u, omt_clut_restore2, omt_clut_restore2_)
#define GAME_ROW_omt_a_omt_anim_group(F) F(0x8009108cu, 41u, 0x00000000u, 0, 0x4u, 5506u, omt_anim_group, omt_anim_group_)
