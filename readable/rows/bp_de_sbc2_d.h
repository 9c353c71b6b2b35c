// Registry rows of game_bp_de_sbc2_d (3), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_sbc2_d(X) \
  X(bp_de_sbc2_d, bp_object_collide) \
  X(bp_de_sbc2_d, bp_model_edge_hit) \
  X(bp_de_sbc2_d, bp_segment_cross16)

#define GAME_ROW_bp_de_sbc2_d_bp_object_collide(F) F(0x8006dc9cu, 214u, 0x34a2d814u, 1, 0x4u, 13123u, bp_object_collide, bp_object_collide_)
#define GAME_ROW_bp_de_sbc2_d_bp_model_edge_hit(F) F(0x8006dff4u, 390u, 0xa80d8ff1u, 1, 0x4u, 4008u, bp_model_edge_hit, bp_model_edge_hit_)
#define GAME_ROW_bp_de_sbc2_d_bp_segment_cross16(F) F(0x80070ebcu, 192u, 0xf706a742u, 1, 0x4u, 68u, bp_segment_cross16, bp_segment_cross16_)
