// Registry rows of game_bp_de_sbc1_d (14), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_sbc1_d(X) \
  X(bp_de_sbc1_d, bp_reloc_table) \
  X(bp_de_sbc1_d, bp_points_close) \
  X(bp_de_sbc1_d, bp_set_view) \
  X(bp_de_sbc1_d, bp_dist2d) \
  X(bp_de_sbc1_d, bp_set_prim_color) \
  X(bp_de_sbc1_d, bp_set_rotation) \
  X(bp_de_sbc1_d, bp_preset_packets) \
  X(bp_de_sbc1_d, bp_init_objects) \
  X(bp_de_sbc1_d, bp_set_lights) \
  X(bp_de_sbc1_d, bp_anim_command) \
  X(bp_de_sbc1_d, bp_find_object) \
  X(bp_de_sbc1_d, bp_alloc_object) \
  X(bp_de_sbc1_d, bp_swap_objects) \
  X(bp_de_sbc1_d, bp_reloc_offsets)

#define GAME_ROW_bp_de_sbc1_d_bp_reloc_table(F) F(0x8008eff0u, 23u, 0x0003746au, 1, 0x4u, 345u, bp_reloc_table, bp_reloc_table_)
#define GAME_ROW_bp_de_sbc1_d_bp_points_close(F) F(0x8008fcc8u, 107u, 0xdc211c21u, 1, 0x4u, 93u, bp_points_close, bp_points_close_)
#define GAME_ROW_bp_de_sbc1_d_bp_set_view(F) F(0x80093014u, 50u, 0x4a18b6afu, 1, 0x0u, 111u, bp_set_view, bp_set_view_)
#define GAME_ROW_bp_de_sbc1_d_bp_dist2d(F) F(0x80093154u, 26u, 0xb0146df0u, 1, 0x4u, 55u, bp_dist2d, bp_dist2d_)
#define GAME_ROW_bp_de_sbc1_d_bp_set_prim_color(F) F(0x80093e18u, 21u, 0xe0b68d36u, 1, 0x0u, 18u, bp_set_prim_color, bp_set_prim_color_)
#define GAME_ROW_bp_de_sbc1_d_bp_set_rotation(F) F(0x80094274u, 81u, 0x4722c72cu, 1, 0x0u, 81u, bp_set_rotation, bp_set_rotation_)
#define GAME_ROW_bp_de_sbc1_d_bp_preset_packets(F) F(0x80094480u, 272u, 0xddc7e9ceu, 1, 0x0u, 228u, bp_preset_packets, bp_preset_packets_)
#define GAME_ROW_bp_de_sbc1_d_bp_init_objects(F) F(0x80094b74u, 51u, 0x90cb545cu, 1, 0x0u, 3695u, bp_init_objects, bp_init_objects_)
#define GAME_ROW_bp_de_sbc1_d_bp_set_lights(F) F(0x80094c40u, 42u, 0x9f7ad774u, 1, 0x0u, 42u, bp_set_lights, bp_set_lights_)
#define GAME_ROW_bp_de_sbc1_d_bp_anim_command(F) F(0x80094d8cu, 378u, 0xbf10f89du, 1, 0x4u, 378u, bp_anim_command, bp_anim_command_)
#define GAME_ROW_bp_de_sbc1_d_bp_find_object(F) F(0x80095374u, 22u, 0x5aab8b6cu, 1, 0x4u, 124u, bp_find_object, bp_find_object_)
#define GAME_ROW_bp_de_sbc1_d_bp_alloc_object(F) F(0x8009547cu, 51u, 0xed1bef3cu, 1, 0x4u, 163u, bp_alloc_object, bp_alloc_object_)
#define GAME_ROW_bp_de_sbc1_d_bp_swap_objects(F) F(0x800955e4u, 75u, 0x68c329a9u, 1, 0x0u, 159u, bp_swap_objects, bp_swap_objects_)
#define GAME_ROW_bp_de_sbc1_d_bp_reloc_offsets(F) F(0x80095710u, 21u, 0xa500936cu, 1, 0x4u, 100u, bp_reloc_offsets, bp_reloc_offsets_)
