// Registry rows of game_sbc2_a (13), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_a(X) \
  X(sbc2_a, sbc2_player_rank) \
  X(sbc2_a, sbc2_update_ranking) \
  X(sbc2_a, sbc2_gates_update) \
  X(sbc2_a, sbc2_alloc_race) \
  X(sbc2_a, sbc2_free_race) \
  X(sbc2_a, sbc2_init_race) \
  X(sbc2_a, sbc2_draw_player_view) \
  X(sbc2_a, sbc2_draw_scenery) \
  X(sbc2_a, sbc2_draw_scene_obj) \
  X(sbc2_a, sbc2_draw_shadows) \
  X(sbc2_a, sbc2_draw_hud_a) \
  X(sbc2_a, sbc2_draw_hud_b) \
  X(sbc2_a, sbc2_racerCollisions)

#define GAME_ROW_sbc2_a_sbc2_player_rank(F) F(0x8005f5c4u, 6u, 0xfe5eb600u, 1, 0x4u, 6u, sbc2_player_rank, sbc2_player_rank_)
#define GAME_ROW_sbc2_a_sbc2_update_ranking(F) F(0x8005f5dcu, 431u, 0x16ed6818u, 1, 0x0u, 4498u, sbc2_update_ranking, sbc2_update_ranking_)
#define GAME_ROW_sbc2_a_sbc2_gates_update(F) F(0x80060594u, 109u, 0xa8bb4acdu, 1, 0x4u, 101u, sbc2_gates_update, sbc2_gates_update_)
#define GAME_ROW_sbc2_a_sbc2_alloc_race(F) F(0x8005ba40u, 157u, 0x8870e549u, 1, 0x4u, 142641u, sbc2_alloc_race, sbc2_alloc_race_)
#define GAME_ROW_sbc2_a_sbc2_free_race(F) F(0x8005bcb4u, 50u, 0x0b2dd8f0u, 1, 0x0u, 567u, sbc2_free_race, sbc2_free_race_)
#define GAME_ROW_sbc2_a_sbc2_init_race(F) F(0x8005b2acu, 485u, 0x2c9171dfu, 1, 0x0u, 1625520u, sbc2_init_race, sbc2_init_race_)
#define GAME_ROW_sbc2_a_sbc2_draw_player_view(F) F(0x8005dc38u, 366u, 0xb5545537u, 1, 0x4u, 276000u, sbc2_draw_player_view, sbc2_draw_player_view_)
#define GAME_ROW_sbc2_a_sbc2_draw_scenery(F) F(0x8005e354u, 92u, 0x516d4039u, 1, 0x0u, 200260u, sbc2_draw_scenery, sbc2_draw_scenery_)
#define GAME_ROW_sbc2_a_sbc2_draw_scene_obj(F) F(0x8005e4c4u, 464u, 0x36c102a5u, 1, 0x0u, 35800u, sbc2_draw_scene_obj, sbc2_draw_scene_obj_)
#define GAME_ROW_sbc2_a_sbc2_draw_shadows(F) F(0x8005fff4u, 53u, 0x71442450u, 1, 0x0u, 722u, sbc2_draw_shadows, sbc2_draw_shadows_)
#define GAME_ROW_sbc2_a_sbc2_draw_hud_a(F) F(0x8005f4d8u, 59u, 0x829c09b9u, 1, 0x0u, 2059u, sbc2_draw_hud_a, sbc2_draw_hud_a_)
#define GAME_ROW_sbc2_a_sbc2_draw_hud_b(F) F(0x8005f254u, 161u, 0x88e94e70u, 1, 0x0u, 8529u, sbc2_draw_hud_b, sbc2_draw_hud_b_)
#define GAME_ROW_sbc2_a_sbc2_racerCollisions(F) F(0x8005fc98u, 215u, 0x543aa143u, 1, 0x0u, 273u, sbc2_racerCollisions, sbc2_racerCollisions_)
