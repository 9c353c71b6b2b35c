// Registry rows of game_free_b (6), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_b(X) \
  X(free_b, free_release_track) \
  X(free_b, free_initRacers) \
  X(free_b, free_rider_setup) \
  X(free_b, free_loadRacerModels) \
  X(free_b, free_load_dark_models) \
  X(free_b, free_pmd_scale_colors)

#define GAME_ROW_free_b_free_release_track(F) F(0x80063bc0u, 22u, 0xfd9c0135u, 1, 0x0u, 159u, free_release_track, free_release_track_)
#define GAME_ROW_free_b_free_initRacers(F) F(0x800643b8u, 271u, 0x8a8727c3u, 1, 0x0u, 40712u, free_initRacers, free_initRacers_)
#define GAME_ROW_free_b_free_rider_setup(F) F(0x80064930u, 494u, 0xf4c6df38u, 1, 0x0u, 4672u, free_rider_setup, free_rider_setup_)
#define GAME_ROW_free_b_free_loadRacerModels(F) F(0x800650e8u, 126u, 0x870d242au, 1, 0x0u, 39324u, free_loadRacerModels, free_loadRacerModels_)
#define GAME_ROW_free_b_free_load_dark_models(F) F(0x800654bcu, 40u, 0x50c2ec9au, 1, 0x0u, 91690u, free_load_dark_models, free_load_dark_models_)
#define GAME_ROW_free_b_free_pmd_scale_colors(F) F(0x8006555cu, 1168u, 0xa53cfbb5u, 1, 0x0u, 4330u, free_pmd_scale_colors, free_pmd_scale_colors_)
