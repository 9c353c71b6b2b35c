// Registry rows of game_sbc2_g (12), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_g(X) \
  X(sbc2_g, sbc2_free_ptr) \
  X(sbc2_g, sbc2_free_dome) \
  X(sbc2_g, sbc2_free_rpoints) \
  X(sbc2_g, sbc2_free_hud_bufs) \
  X(sbc2_g, sbc2_free_track_bufs) \
  X(sbc2_g, sbc2_next_camera) \
  X(sbc2_g, sbc2_rotate_vector_l) \
  X(sbc2_g, sbc2_camera_first) \
  X(sbc2_g, sbc2_jump_start) \
  X(sbc2_g, sbc2_jump_score) \
  X(sbc2_g, sbc2_sort_ft3) \
  X(sbc2_g, sbc2_end_frame)

#define GAME_ROW_sbc2_g_sbc2_free_ptr(F) F(0x8007b548u, 8u, 0x914df690u, 1, 0x0u, 33u, sbc2_free_ptr, sbc2_free_ptr)
#define GAME_ROW_sbc2_g_sbc2_free_dome(F) F(0x8007a488u, 10u, 0xea767f12u, 1, 0x0u, 45u, sbc2_free_dome, sbc2_free_dome)
#define GAME_ROW_sbc2_g_sbc2_free_rpoints(F) F(0x8007a9d4u, 10u, 0xc10a5d06u, 1, 0x0u, 49u, sbc2_free_rpoints, sbc2_free_rpoints)
#define GAME_ROW_sbc2_g_sbc2_free_hud_bufs(F) F(0x80076c38u, 14u, 0x2a848c59u, 1, 0x0u, 91u, sbc2_free_hud_bufs, sbc2_free_hud_bufs)
#define GAME_ROW_sbc2_g_sbc2_free_track_bufs(F) F(0x8006516cu, 14u, 0x2d133b98u, 1, 0x0u, 81u, sbc2_free_track_bufs, sbc2_free_track_bufs)
#define GAME_ROW_sbc2_g_sbc2_next_camera(F) F(0x80061ebcu, 27u, 0xab470a1du, 1, 0x0u, 23u, sbc2_next_camera, sbc2_next_camera_)
#define GAME_ROW_sbc2_g_sbc2_rotate_vector_l(F) F(0x8008b3d8u, 92u, 0xfefd76c3u, 1, 0x0u, 300u, sbc2_rotate_vector_l, sbc2_rotate_vector_l_)
#define GAME_ROW_sbc2_g_sbc2_camera_first(F) F(0x800623fcu, 395u, 0x98b394d8u, 1, 0x4u, 1170u, sbc2_camera_first, sbc2_camera_first_)
#define GAME_ROW_sbc2_g_sbc2_jump_start(F) F(0x80064214u, 25u, 0x7253a050u, 1, 0x0u, 21u, sbc2_jump_start, sbc2_jump_start_)
#define GAME_ROW_sbc2_g_sbc2_jump_score(F) F(0x8006afe0u, 232u, 0x5d4e4f9eu, 1, 0x4u, 420u, sbc2_jump_score, sbc2_jump_score_)
#define GAME_ROW_sbc2_g_sbc2_sort_ft3(F) F(0x80089b68u, 646u, 0x6c10da8au, 1, 0x4u, 1450u, sbc2_sort_ft3, sbc2_sort_ft3_)
#define GAME_ROW_sbc2_g_sbc2_end_frame(F) F(0x8005da9cu, 103u, 0xb9d3f3cfu, 1, 0x0u, 300u, sbc2_end_frame, sbc2_end_frame_)
