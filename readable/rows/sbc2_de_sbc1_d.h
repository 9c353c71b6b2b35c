// Registry rows of game_sbc2_de_sbc1_d (15), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_de_sbc1_d(X) \
  X(sbc2_de_sbc1_d, sbc2_reloc_table) \
  X(sbc2_de_sbc1_d, sbc2_points_close) \
  X(sbc2_de_sbc1_d, sbc2_set_view) \
  X(sbc2_de_sbc1_d, sbc2_dist2d) \
  X(sbc2_de_sbc1_d, sbc2_set_prim_color) \
  X(sbc2_de_sbc1_d, sbc2_rotate_vector) \
  X(sbc2_de_sbc1_d, sbc2_set_rotation) \
  X(sbc2_de_sbc1_d, sbc2_preset_packets) \
  X(sbc2_de_sbc1_d, sbc2_init_objects) \
  X(sbc2_de_sbc1_d, sbc2_set_lights) \
  X(sbc2_de_sbc1_d, sbc2_anim_command) \
  X(sbc2_de_sbc1_d, sbc2_find_object) \
  X(sbc2_de_sbc1_d, sbc2_alloc_object) \
  X(sbc2_de_sbc1_d, sbc2_swap_objects) \
  X(sbc2_de_sbc1_d, sbc2_reloc_offsets)

#define GAME_ROW_sbc2_de_sbc1_d_sbc2_reloc_table(F) F(0x8008655cu, 23u, 0x0003746au, 1, 0x4u, 138u, sbc2_reloc_table, sbc2_reloc_table_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_points_close(F) F(0x80087234u, 107u, 0xcfa72590u, 1, 0x4u, 93u, sbc2_points_close, sbc2_points_close_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_set_view(F) F(0x8008a580u, 50u, 0x2fc3652bu, 1, 0x0u, 111u, sbc2_set_view, sbc2_set_view_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_dist2d(F) F(0x8008a6c0u, 26u, 0xb0146df0u, 1, 0x4u, 52u, sbc2_dist2d, sbc2_dist2d_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_set_prim_color(F) F(0x8008b384u, 21u, 0x4d3ee1f5u, 1, 0x0u, 18u, sbc2_set_prim_color, sbc2_set_prim_color_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_rotate_vector(F) F(0x8008b6b8u, 74u, 0x8017e650u, 1, 0x0u, 144u, sbc2_rotate_vector, sbc2_rotate_vector_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_set_rotation(F) F(0x8008b7e0u, 81u, 0x343833a5u, 1, 0x0u, 81u, sbc2_set_rotation, sbc2_set_rotation_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_preset_packets(F) F(0x8008b9ecu, 272u, 0x5a7d56d5u, 1, 0x0u, 205u, sbc2_preset_packets, sbc2_preset_packets_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_init_objects(F) F(0x8008c0e0u, 51u, 0xc42f4b66u, 1, 0x0u, 3292u, sbc2_init_objects, sbc2_init_objects_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_set_lights(F) F(0x8008c1acu, 42u, 0xd7dc0426u, 1, 0x0u, 42u, sbc2_set_lights, sbc2_set_lights_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_anim_command(F) F(0x8008c2f8u, 378u, 0x9ee8e92cu, 1, 0x4u, 426u, sbc2_anim_command, sbc2_anim_command_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_find_object(F) F(0x8008c8e0u, 22u, 0x5aab8b6cu, 1, 0x4u, 138u, sbc2_find_object, sbc2_find_object_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_alloc_object(F) F(0x8008c9e8u, 51u, 0x16d78e5eu, 1, 0x4u, 170u, sbc2_alloc_object, sbc2_alloc_object_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_swap_objects(F) F(0x8008cb50u, 75u, 0x68c329a9u, 1, 0x0u, 223u, sbc2_swap_objects, sbc2_swap_objects_)
#define GAME_ROW_sbc2_de_sbc1_d_sbc2_reloc_offsets(F) F(0x8008cc7cu, 21u, 0xa500936cu, 1, 0x4u, 9u, sbc2_reloc_offsets, sbc2_reloc_offsets_)
