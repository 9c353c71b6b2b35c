// Registry rows of game_omt_de_sbc1_d (15), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_sbc1_d(X) \
  X(omt_de_sbc1_d, omt_reloc_table) \
  X(omt_de_sbc1_d, omt_points_close) \
  X(omt_de_sbc1_d, omt_set_view) \
  X(omt_de_sbc1_d, omt_dist2d) \
  X(omt_de_sbc1_d, omt_set_prim_color) \
  X(omt_de_sbc1_d, omt_rotate_vector) \
  X(omt_de_sbc1_d, omt_set_rotation) \
  X(omt_de_sbc1_d, omt_preset_packets) \
  X(omt_de_sbc1_d, omt_init_objects) \
  X(omt_de_sbc1_d, omt_set_lights) \
  X(omt_de_sbc1_d, omt_anim_command) \
  X(omt_de_sbc1_d, omt_find_object) \
  X(omt_de_sbc1_d, omt_alloc_object) \
  X(omt_de_sbc1_d, omt_swap_objects) \
  X(omt_de_sbc1_d, omt_reloc_offsets)

#define GAME_ROW_omt_de_sbc1_d_omt_reloc_table(F) F(0x8008b394u, 23u, 0x00000000u, 0, 0x4u, 362u, omt_reloc_table, omt_reloc_table_)
#define GAME_ROW_omt_de_sbc1_d_omt_points_close(F) F(0x8008c06cu, 107u, 0x00000000u, 0, 0x4u, 92u, omt_points_close, omt_points_close_)
#define GAME_ROW_omt_de_sbc1_d_omt_set_view(F) F(0x8008f3b8u, 50u, 0x00000000u, 0, 0x0u, 111u, omt_set_view, omt_set_view_)
#define GAME_ROW_omt_de_sbc1_d_omt_dist2d(F) F(0x8008f4f8u, 26u, 0x00000000u, 0, 0x4u, 55u, omt_dist2d, omt_dist2d_)
#define GAME_ROW_omt_de_sbc1_d_omt_set_prim_color(F) F(0x800901bcu, 21u, 0x00000000u, 0, 0x0u, 18u, omt_set_prim_color, omt_set_prim_color_)
#define GAME_ROW_omt_de_sbc1_d_omt_rotate_vector(F) F(0x800904f0u, 74u, 0x00000000u, 0, 0x0u, 277u, omt_rotate_vector, omt_rotate_vector_)
#define GAME_ROW_omt_de_sbc1_d_omt_set_rotation(F) F(0x80090618u, 81u, 0x00000000u, 0, 0x0u, 81u, omt_set_rotation, omt_set_rotation_)
#define GAME_ROW_omt_de_sbc1_d_omt_preset_packets(F) F(0x80090824u, 272u, 0x00000000u, 0, 0x0u, 228u, omt_preset_packets, omt_preset_packets_)
#define GAME_ROW_omt_de_sbc1_d_omt_init_objects(F) F(0x80090f18u, 51u, 0x00000000u, 0, 0x0u, 3695u, omt_init_objects, omt_init_objects_)
#define GAME_ROW_omt_de_sbc1_d_omt_set_lights(F) F(0x80090fe4u, 42u, 0x00000000u, 0, 0x0u, 42u, omt_set_lights, omt_set_lights_)
#define GAME_ROW_omt_de_sbc1_d_omt_anim_command(F) F(0x80091130u, 378u, 0x00000000u, 0, 0x4u, 344u, omt_anim_command, omt_anim_command_)
#define GAME_ROW_omt_de_sbc1_d_omt_find_object(F) F(0x80091718u, 22u, 0x00000000u, 0, 0x4u, 116u, omt_find_object, omt_find_object_)
#define GAME_ROW_omt_de_sbc1_d_omt_alloc_object(F) F(0x80091820u, 51u, 0x00000000u, 0, 0x4u, 163u, omt_alloc_object, omt_alloc_object_)
#define GAME_ROW_omt_de_sbc1_d_omt_swap_objects(F) F(0x80091988u, 75u, 0x00000000u, 0, 0x0u, 224u, omt_swap_objects, omt_swap_objects_)
#define GAME_ROW_omt_de_sbc1_d_omt_reloc_offsets(F) F(0x80091ab4u, 21u, 0x00000000u, 0, 0x4u, 103u, omt_reloc_offsets, omt_reloc_offsets_)
