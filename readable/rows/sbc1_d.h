// Registry rows of game_sbc1_d (18), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc1_d(X) \
  X(sbc1_d, sbc1_dist2d) \
  X(sbc1_d, sbc1_init_objects) \
  X(sbc1_d, sbc1_find_object) \
  X(sbc1_d, sbc1_alloc_object) \
  X(sbc1_d, sbc1_swap_objects) \
  X(sbc1_d, sbc1_anim_group) \
  X(sbc1_d, sbc1_anim_command) \
  X(sbc1_d, sbc1_rank_riders) \
  X(sbc1_d, sbc1_reloc_table) \
  X(sbc1_d, sbc1_reloc_offsets) \
  X(sbc1_d, sbc1_set_view) \
  X(sbc1_d, sbc1_points_close) \
  X(sbc1_d, sbc1_upload_cluts) \
  X(sbc1_d, sbc1_set_prim_color) \
  X(sbc1_d, sbc1_preset_packets) \
  X(sbc1_d, sbc1_set_lights) \
  X(sbc1_d, sbc1_rotate_vector) \
  X(sbc1_d, sbc1_set_rotation)

#define GAME_ROW_sbc1_d_sbc1_dist2d(F) F(0x80087f24u, 26u, 0xb0146df0u, 1, 0x4u, 55u, sbc1_dist2d, sbc1_dist2d_)
#define GAME_ROW_sbc1_d_sbc1_init_objects(F) F(0x80089944u, 51u, 0x274a0cc3u, 1, 0x0u, 3671u, sbc1_init_objects, sbc1_init_objects_)
#define GAME_ROW_sbc1_d_sbc1_find_object(F) F(0x8008a144u, 22u, 0x5aab8b6cu, 1, 0x4u, 91u, sbc1_find_object, sbc1_find_object_)
#define GAME_ROW_sbc1_d_sbc1_alloc_object(F) F(0x8008a24cu, 51u, 0x87e6274au, 1, 0x4u, 179u, sbc1_alloc_object, sbc1_alloc_object_)
#define GAME_ROW_sbc1_d_sbc1_swap_objects(F) F(0x8008a3b4u, 75u, 0x68c329a9u, 1, 0x0u, 224u, sbc1_swap_objects, sbc1_swap_objects_)
#define GAME_ROW_sbc1_d_sbc1_anim_group(F) F(0x80089ab8u, 41u, 0x6e1bb90fu, 1, 0x4u, 5479u, sbc1_anim_group, sbc1_anim_group_)
#define GAME_ROW_sbc1_d_sbc1_anim_command(F) F(0x80089b5cu, 378u, 0xf19f2f32u, 1, 0x4u, 339u, sbc1_anim_command, sbc1_anim_command_)
#define GAME_ROW_sbc1_d_sbc1_rank_riders(F) F(0x80081464u, 98u, 0x04e72d4eu, 1, 0x0u, 796u, sbc1_rank_riders, sbc1_rank_riders_)
#define GAME_ROW_sbc1_d_sbc1_reloc_table(F) F(0x80083dc0u, 23u, 0x0003746au, 1, 0x4u, 286u, sbc1_reloc_table, sbc1_reloc_table_)
#define GAME_ROW_sbc1_d_sbc1_reloc_offsets(F) F(0x8008a4e0u, 21u, 0xa500936cu, 1, 0x4u, 101u, sbc1_reloc_offsets, sbc1_reloc_offsets_)
#define GAME_ROW_sbc1_d_sbc1_set_view(F) F(0x80087de4u, 50u, 0x9abb4f9du, 1, 0x0u, 111u, sbc1_set_view, sbc1_set_view_)
#define GAME_ROW_sbc1_d_sbc1_points_close(F) F(0x80084a98u, 107u, 0xd0bdd7e8u, 1, 0x4u, 92u, sbc1_points_close, sbc1_points_close_)
#define GAME_ROW_sbc1_d_sbc1_upload_cluts(F) F(0x80080404u, 47u, 0xcae76cb9u, 1, 0x0u, 792u, sbc1_upload_cluts, sbc1_upload_cluts_)
#define GAME_ROW_sbc1_d_sbc1_set_prim_color(F) F(0x80088be8u, 21u, 0x9f55f15fu, 1, 0x0u, 18u, sbc1_set_prim_color, sbc1_set_prim_color_)
#define GAME_ROW_sbc1_d_sbc1_preset_packets(F) F(0x80089250u, 272u, 0xe7a066b3u, 1, 0x0u, 226u, sbc1_preset_packets, sbc1_preset_packets_)
#define GAME_ROW_sbc1_d_sbc1_set_lights(F) F(0x80089a10u, 42u, 0x5dd0e712u, 1, 0x0u, 42u, sbc1_set_lights, sbc1_set_lights_)
#define GAME_ROW_sbc1_d_sbc1_rotate_vector(F) F(0x80088f1cu, 74u, 0x094979adu, 1, 0x0u, 125u, sbc1_rotate_vector, sbc1_rotate_vector_)
#define GAME_ROW_sbc1_d_sbc1_set_rotation(F) F(0x80089044u, 81u, 0x157d6b80u, 1, 0x0u, 81u, sbc1_set_rotation, sbc1_set_rotation_)
