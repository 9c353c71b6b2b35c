// Registry rows of game_sbc2_b (17), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_b(X) \
  X(sbc2_b, sbc2_race_step) \
  X(sbc2_b, sbc2_race_fast_forward) \
  X(sbc2_b, sbc2_rank_race) \
  X(sbc2_b, sbc2_rank_ahead) \
  X(sbc2_b, sbc2_rider_rank) \
  X(sbc2_b, sbc2_place_at_start) \
  X(sbc2_b, sbc2_loadRacerTextures) \
  X(sbc2_b, sbc2_upload_rider_tex) \
  X(sbc2_b, sbc2_mirror_texture) \
  X(sbc2_b, sbc2_initRace) \
  X(sbc2_b, sbc2_initRacers) \
  X(sbc2_b, sbc2_rider_setup) \
  X(sbc2_b, sbc2_loadRacerModels) \
  X(sbc2_b, sbc2_podium) \
  X(sbc2_b, sbc2_camera_follow) \
  X(sbc2_b, sbc2_update_camera) \
  X(sbc2_b, sbc2_start_camera)

#define GAME_ROW_sbc2_b_sbc2_race_step(F) F(0x80060748u, 345u, 0xd82d6049u, 1, 0x0u, 2190u, sbc2_race_step, sbc2_race_step_)
#define GAME_ROW_sbc2_b_sbc2_race_fast_forward(F) F(0x800616c8u, 27u, 0xe34de3abu, 1, 0x0u, 1264895u, sbc2_race_fast_forward, sbc2_race_fast_forward_)
#define GAME_ROW_sbc2_b_sbc2_rank_race(F) F(0x80060fb8u, 74u, 0xcc8ce304u, 1, 0x0u, 645u, sbc2_rank_race, sbc2_rank_race_)
#define GAME_ROW_sbc2_b_sbc2_rank_ahead(F) F(0x80060cacu, 195u, 0xe4252e63u, 1, 0x0u, 1424u, sbc2_rank_ahead, sbc2_rank_ahead_)
#define GAME_ROW_sbc2_b_sbc2_rider_rank(F) F(0x80061214u, 159u, 0x5399fc36u, 1, 0x0u, 263u, sbc2_rider_rank, sbc2_rider_rank_)
#define GAME_ROW_sbc2_b_sbc2_place_at_start(F) F(0x800657e0u, 89u, 0x2866fab2u, 1, 0x0u, 1801u, sbc2_place_at_start, sbc2_place_at_start_)
#define GAME_ROW_sbc2_b_sbc2_loadRacerTextures(F) F(0x80064c9cu, 278u, 0x17b7377cu, 1, 0x0u, 19857u, sbc2_loadRacerTextures, sbc2_loadRaceData_)
#define GAME_ROW_sbc2_b_sbc2_upload_rider_tex(F) F(0x80066a38u, 106u, 0x01f4d1ebu, 1, 0x0u, 1975u, sbc2_upload_rider_tex, sbc2_upload_rider_tex_)
#define GAME_ROW_sbc2_b_sbc2_mirror_texture(F) F(0x800669a8u, 36u, 0xed4716adu, 1, 0x0u, 23u, sbc2_mirror_texture, sbc2_mirror_texture_)
#define GAME_ROW_sbc2_b_sbc2_initRace(F) F(0x800649e8u, 173u, 0x64f13a31u, 1, 0x0u, 1814655u, sbc2_initRace, sbc2_initRace_)
#define GAME_ROW_sbc2_b_sbc2_initRacers(F) F(0x80065944u, 282u, 0xf8a9eb68u, 1, 0x0u, 40257u, sbc2_initRacers, sbc2_initRacers_)
#define GAME_ROW_sbc2_b_sbc2_rider_setup(F) F(0x80065ee8u, 495u, 0x09f08f1bu, 1, 0x0u, 3917u, sbc2_rider_setup, sbc2_rider_setup_)
#define GAME_ROW_sbc2_b_sbc2_loadRacerModels(F) F(0x800666a4u, 74u, 0xecaf8efbu, 1, 0x0u, 38933u, sbc2_loadRacerModels, sbc2_loadRacerModels_)
#define GAME_ROW_sbc2_b_sbc2_podium(F) F(0x80061734u, 120u, 0xdaf33f82u, 1, 0x4u, 1503u, sbc2_podium, sbc2_podium_)
#define GAME_ROW_sbc2_b_sbc2_camera_follow(F) F(0x80062a28u, 227u, 0x32f84c61u, 1, 0x0u, 516u, sbc2_camera_follow, sbc2_camera_follow_)
#define GAME_ROW_sbc2_b_sbc2_update_camera(F) F(0x80063430u, 292u, 0xc76c62fcu, 1, 0x4u, 1625u, sbc2_update_camera, sbc2_update_camera_)
#define GAME_ROW_sbc2_b_sbc2_start_camera(F) F(0x80063208u, 138u, 0x83f403bfu, 1, 0x0u, 377u, sbc2_start_camera, sbc2_start_camera_)
