// Registry rows of game_hp_de_sbc1_d (15), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc1_d(X) \
  X(hp_de_sbc1_d, hp_reloc_table) \
  X(hp_de_sbc1_d, hp_points_close) \
  X(hp_de_sbc1_d, hp_set_view) \
  X(hp_de_sbc1_d, hp_dist2d) \
  X(hp_de_sbc1_d, hp_set_prim_color) \
  X(hp_de_sbc1_d, hp_rotate_vector) \
  X(hp_de_sbc1_d, hp_set_rotation) \
  X(hp_de_sbc1_d, hp_preset_packets) \
  X(hp_de_sbc1_d, hp_init_objects) \
  X(hp_de_sbc1_d, hp_set_lights) \
  X(hp_de_sbc1_d, hp_anim_command) \
  X(hp_de_sbc1_d, hp_find_object) \
  X(hp_de_sbc1_d, hp_alloc_object) \
  X(hp_de_sbc1_d, hp_swap_objects) \
  X(hp_de_sbc1_d, hp_reloc_offsets)

#define GAME_ROW_hp_de_sbc1_d_hp_reloc_table(F) F(0x8008af8cu, 23u, 0x0003746au, 1, 0x4u, 362u, hp_reloc_table, hp_reloc_table_)
#define GAME_ROW_hp_de_sbc1_d_hp_points_close(F) F(0x8008bc64u, 107u, 0x23a6f7f0u, 1, 0x4u, 93u, hp_points_close, hp_points_close_)
#define GAME_ROW_hp_de_sbc1_d_hp_set_view(F) F(0x8008efb0u, 50u, 0xc6f69e42u, 1, 0x0u, 111u, hp_set_view, hp_set_view_)
#define GAME_ROW_hp_de_sbc1_d_hp_dist2d(F) F(0x8008f0f0u, 26u, 0xb0146df0u, 1, 0x4u, 55u, hp_dist2d, hp_dist2d_)
#define GAME_ROW_hp_de_sbc1_d_hp_set_prim_color(F) F(0x8008fdb4u, 21u, 0x4292fc71u, 1, 0x0u, 18u, hp_set_prim_color, hp_set_prim_color_)
#define GAME_ROW_hp_de_sbc1_d_hp_rotate_vector(F) F(0x800900e8u, 74u, 0x1b6fb11bu, 1, 0x0u, 125u, hp_rotate_vector, hp_rotate_vector_)
#define GAME_ROW_hp_de_sbc1_d_hp_set_rotation(F) F(0x80090210u, 81u, 0xa871a41bu, 1, 0x0u, 81u, hp_set_rotation, hp_set_rotation_)
#define GAME_ROW_hp_de_sbc1_d_hp_preset_packets(F) F(0x8009041cu, 272u, 0x60eaaf4fu, 1, 0x0u, 226u, hp_preset_packets, hp_preset_packets_)
#define GAME_ROW_hp_de_sbc1_d_hp_init_objects(F) F(0x80090b10u, 51u, 0x17dd18efu, 1, 0x0u, 3671u, hp_init_objects, hp_init_objects_)
#define GAME_ROW_hp_de_sbc1_d_hp_set_lights(F) F(0x80090bdcu, 42u, 0x41b8aea6u, 1, 0x0u, 42u, hp_set_lights, hp_set_lights_)
#define GAME_ROW_hp_de_sbc1_d_hp_anim_command(F) F(0x80090d28u, 378u, 0xdbec3736u, 1, 0x4u, 341u, hp_anim_command, hp_anim_command_)
#define GAME_ROW_hp_de_sbc1_d_hp_find_object(F) F(0x80091310u, 22u, 0x5aab8b6cu, 1, 0x4u, 114u, hp_find_object, hp_find_object_)
#define GAME_ROW_hp_de_sbc1_d_hp_alloc_object(F) F(0x80091418u, 51u, 0x1927f908u, 1, 0x4u, 164u, hp_alloc_object, hp_alloc_object_)
#define GAME_ROW_hp_de_sbc1_d_hp_swap_objects(F) F(0x80091580u, 75u, 0x68c329a9u, 1, 0x0u, 162u, hp_swap_objects, hp_swap_objects_)
#define GAME_ROW_hp_de_sbc1_d_hp_reloc_offsets(F) F(0x800916acu, 21u, 0xa500936cu, 1, 0x4u, 103u, hp_reloc_offsets, hp_reloc_offsets_)
