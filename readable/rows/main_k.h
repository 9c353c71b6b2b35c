// Registry rows of game_main_k (12), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_k(X) \
  X(main_k, SetPolyG3) \
  X(main_k, pmd_sort_g3) \
  X(main_k, pmd_sort_ft3) \
  X(main_k, pmd_sort_ft4) \
  X(main_k, clip_tri_g_project) \
  X(main_k, clip_tri_g) \
  X(main_k, clip_poly_g) \
  X(main_k, tmd_sort_ft4_lit) \
  X(main_k, stream_cd_ready) \
  X(main_k, race_init) \
  X(main_k, race_setup) \
  X(main_k, race_queue_files)

#define GAME_ROW_main_k_SetPolyG3(F) F(0x80028e68u, 5u, 0x843ca758u, 1, 0x0u, 5u, SetPolyG3, SetPolyG3_)
#define GAME_ROW_main_k_pmd_sort_g3(F) F(0x8003183cu, 60u, 0x33155828u, 1, 0x0u, 40u, pmd_sort_g3, pmd_sort_g3_)
#define GAME_ROW_main_k_pmd_sort_ft3(F) F(0x8003192cu, 66u, 0x193ecd57u, 1, 0x0u, 92u, pmd_sort_ft3, pmd_sort_ft3_)
#define GAME_ROW_main_k_pmd_sort_ft4(F) F(0x80031d14u, 65u, 0xe28380dfu, 1, 0x0u, 100u, pmd_sort_ft4, pmd_sort_ft4_)
#define GAME_ROW_main_k_clip_tri_g_project(F) F(0x80021d18u, 34u, 0xe7a8b401u, 1, 0x4u, 490u, clip_tri_g_project, clip_tri_g_project_)
#define GAME_ROW_main_k_clip_tri_g(F) F(0x80021e38u, 105u, 0x598ebb01u, 1, 0x4u, 470u, clip_tri_g, clip_tri_g_)
#define GAME_ROW_main_k_clip_poly_g(F) F(0x800221ccu, 512u, 0xbe39e7a2u, 1, 0x4u, 270u, clip_poly_g, clip_poly_g_)
#define GAME_ROW_main_k_tmd_sort_ft4_lit(F) F(0x800272dcu, 107u, 0xf3894479u, 1, 0x4u, 190u, tmd_sort_ft4_lit, tmd_sort_ft4_lit_)
#define GAME_ROW_main_k_stream_cd_ready(F) F(0x800163e0u, 212u, 0x1fe6c70fu, 1, 0x0u, 560u, stream_cd_ready, stream_cd_ready_)
#define GAME_ROW_main_k_race_init(F) F(0x8001c748u, 28u, 0x9e71cb96u, 1, 0x4u, 1340u, race_init, race_init_)
#define GAME_ROW_main_k_race_setup(F) F(0x8001c7b8u, 330u, 0xb370584du, 1, 0x4u, 1170u, race_setup, race_setup_)
#define GAME_ROW_main_k_race_queue_files(F) F(0x8001d694u, 187u, 0x0add2d7du, 1, 0x0u, 529u, race_queue_files, race_queue_files_)
