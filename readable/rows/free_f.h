// Registry rows of game_free_f (20), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_f(X) \
  X(free_f, free_release_ptr) \
  X(free_f, free_release_dome) \
  X(free_f, free_release_rpoints) \
  X(free_f, free_release_hud_bufs) \
  X(free_f, free_next_camera) \
  X(free_f, free_rotate_vector_l) \
  X(free_f, free_camera_first) \
  X(free_f, free_jump_start) \
  X(free_f, free_jump_score) \
  X(free_f, free_free_race) \
  X(free_f, free_draw_shadows) \
  X(free_f, free_camera_follow) \
  X(free_f, free_rider_rot_matrices) \
  X(free_f, free_draw_arrow) \
  X(free_f, free_short_edge_hit) \
  X(free_f, free_font_color) \
  X(free_f, free_sort_ft3) \
  X(free_f, free_sort_ft3_nl) \
  X(free_f, free_end_frame) \
  X(free_f, free_run_end)

#define GAME_ROW_free_f_free_release_ptr(F) F(0x8007b6b0u, 8u, 0x914df690u, 1, 0x0u, 33u, free_release_ptr, free_release_ptr)
#define GAME_ROW_free_f_free_release_dome(F) F(0x8007a5f0u, 10u, 0x27cce786u, 1, 0x0u, 45u, free_release_dome, free_release_dome)
#define GAME_ROW_free_f_free_release_rpoints(F) F(0x8007ab3cu, 10u, 0xd3c337b4u, 1, 0x0u, 49u, free_release_rpoints, free_release_rpoints)
#define GAME_ROW_free_f_free_release_hud_bufs(F) F(0x80076c60u, 14u, 0x20de4375u, 1, 0x0u, 91u, free_release_hud_bufs, free_release_hud_bufs)
#define GAME_ROW_free_f_free_next_camera(F) F(0x8006051cu, 27u, 0xde8553deu, 1, 0x0u, 22u, free_next_camera, free_next_camera_)
#define GAME_ROW_free_f_free_rotate_vector_l(F) F(0x800946f4u, 92u, 0x9a350f77u, 1, 0x0u, 330u, free_rotate_vector_l, free_rotate_vector_l_)
#define GAME_ROW_free_f_free_camera_first(F) F(0x80060a5cu, 395u, 0x1d319eeeu, 1, 0x4u, 1300u, free_camera_first, free_camera_first_)
#define GAME_ROW_free_f_free_jump_start(F) F(0x80062888u, 25u, 0x8f24e867u, 1, 0x0u, 21u, free_jump_start, free_jump_start_)
#define GAME_ROW_free_f_free_jump_score(F) F(0x8006aebcu, 232u, 0x811c8e0fu, 1, 0x4u, 420u, free_jump_score, free_jump_score_)
#define GAME_ROW_free_f_free_free_race(F) F(0x8005bc04u, 50u, 0x321dc3bfu, 1, 0x0u, 439u, free_free_race, free_free_race)
#define GAME_ROW_free_f_free_draw_shadows(F) F(0x8005f88cu, 53u, 0xbb9812eau, 1, 0x0u, 666u, free_draw_shadows, free_draw_shadows_)
#define GAME_ROW_free_f_free_camera_follow(F) F(0x80061088u, 227u, 0xf9e7e5b4u, 1, 0x0u, 451u, free_camera_follow, free_camera_follow_)
#define GAME_ROW_free_f_free_rider_rot_matrices(F) F(0x8006aa5cu, 75u, 0x4197fcc4u, 1, 0x0u, 614u, free_rider_rot_matrices, free_rider_rot_matrices_)
#define GAME_ROW_free_f_free_draw_arrow(F) F(0x8006bf80u, 249u, 0xa6dd8641u, 1, 0x4u, 2745u, free_draw_arrow, free_draw_arrow_)
#define GAME_ROW_free_f_free_short_edge_hit(F) F(0x800725c0u, 459u, 0x54aa50a9u, 1, 0x4u, 465u, free_short_edge_hit, free_short_edge_hit_)
#define GAME_ROW_free_f_free_font_color(F) F(0x80094670u, 12u, 0xdba4913au, 1, 0x0u, 12u, free_font_color, free_font_color_)
#define GAME_ROW_free_f_free_sort_ft3(F) F(0x80092e84u, 646u, 0xd7482c15u, 1, 0x4u, 1110u, free_sort_ft3, free_sort_ft3_)
#define GAME_ROW_free_f_free_sort_ft3_nl(F) F(0x800906fcu, 713u, 0xe853abb9u, 1, 0x4u, 2600u, free_sort_ft3_nl, free_sort_ft3_nl_)
#define GAME_ROW_free_f_free_end_frame(F) F(0x8005d800u, 114u, 0x36e1d40fu, 1, 0x0u, 300u, free_end_frame, free_end_frame_)
#define GAME_ROW_free_f_free_run_end(F) F(0x80073f48u, 306u, 0x283c342cu, 1, 0x0u, 5000u, free_run_end, free_run_end_)
