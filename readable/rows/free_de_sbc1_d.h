// Registry rows of game_free_de_sbc1_d (15), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc1_d(X) \
  X(free_de_sbc1_d, free_reloc_table) \
  X(free_de_sbc1_d, free_points_close) \
  X(free_de_sbc1_d, free_set_view) \
  X(free_de_sbc1_d, free_dist2d) \
  X(free_de_sbc1_d, free_set_prim_color) \
  X(free_de_sbc1_d, free_rotate_vector) \
  X(free_de_sbc1_d, free_set_rotation) \
  X(free_de_sbc1_d, free_preset_packets) \
  X(free_de_sbc1_d, free_init_objects) \
  X(free_de_sbc1_d, free_set_lights) \
  X(free_de_sbc1_d, free_anim_command) \
  X(free_de_sbc1_d, free_find_object) \
  X(free_de_sbc1_d, free_alloc_object) \
  X(free_de_sbc1_d, free_swap_objects) \
  X(free_de_sbc1_d, free_reloc_offsets)

#define GAME_ROW_free_de_sbc1_d_free_reloc_table(F) F(0x8008f878u, 23u, 0x0003746au, 1, 0x4u, 450u, free_reloc_table, free_reloc_table_)
#define GAME_ROW_free_de_sbc1_d_free_points_close(F) F(0x80090550u, 107u, 0x4ff1f048u, 1, 0x4u, 93u, free_points_close, free_points_close_)
#define GAME_ROW_free_de_sbc1_d_free_set_view(F) F(0x8009389cu, 50u, 0xebb319a0u, 1, 0x0u, 111u, free_set_view, free_set_view_)
#define GAME_ROW_free_de_sbc1_d_free_dist2d(F) F(0x800939dcu, 26u, 0xb0146df0u, 1, 0x4u, 55u, free_dist2d, free_dist2d_)
#define GAME_ROW_free_de_sbc1_d_free_set_prim_color(F) F(0x800946a0u, 21u, 0x3b5fd9e4u, 1, 0x0u, 18u, free_set_prim_color, free_set_prim_color_)
#define GAME_ROW_free_de_sbc1_d_free_rotate_vector(F) F(0x800949d4u, 74u, 0xa386ee18u, 1, 0x0u, 188u, free_rotate_vector, free_rotate_vector_)
#define GAME_ROW_free_de_sbc1_d_free_set_rotation(F) F(0x80094afcu, 81u, 0xd22c752eu, 1, 0x0u, 81u, free_set_rotation, free_set_rotation_)
#define GAME_ROW_free_de_sbc1_d_free_preset_packets(F) F(0x80094d08u, 272u, 0xfbc4ec14u, 1, 0x0u, 237u, free_preset_packets, free_preset_packets_)
#define GAME_ROW_free_de_sbc1_d_free_init_objects(F) F(0x800953fcu, 51u, 0xf1408c5fu, 1, 0x0u, 3671u, free_init_objects, free_init_objects_)
#define GAME_ROW_free_de_sbc1_d_free_set_lights(F) F(0x800954c8u, 42u, 0xc29fd067u, 1, 0x0u, 42u, free_set_lights, free_set_lights_)
#define GAME_ROW_free_de_sbc1_d_free_anim_command(F) F(0x80095614u, 378u, 0xe42ed315u, 1, 0x4u, 391u, free_anim_command, free_anim_command_)
#define GAME_ROW_free_de_sbc1_d_free_find_object(F) F(0x80095bfcu, 22u, 0x5aab8b6cu, 1, 0x4u, 126u, free_find_object, free_find_object_)
#define GAME_ROW_free_de_sbc1_d_free_alloc_object(F) F(0x80095d04u, 51u, 0xf15430fau, 1, 0x4u, 173u, free_alloc_object, free_alloc_object_)
#define GAME_ROW_free_de_sbc1_d_free_swap_objects(F) F(0x80095e6cu, 75u, 0x68c329a9u, 1, 0x0u, 157u, free_swap_objects, free_swap_objects_)
#define GAME_ROW_free_de_sbc1_d_free_reloc_offsets(F) F(0x80095f98u, 21u, 0xa500936cu, 1, 0x4u, 104u, free_reloc_offsets, free_reloc_offsets_)
