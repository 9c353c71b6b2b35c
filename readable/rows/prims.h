// Registry rows of game_prims (6), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_prims(X) \
  X(prims, poly_ft3_set) \
  X(prims, poly_g3_set) \
  X(prims, poly_ft4_set) \
  X(prims, poly_gt4_set) \
  X(prims, sprite_add) \
  X(prims, tpage_add)

#define GAME_ROW_prims_poly_ft3_set(F) F(0x8002510cu, 31u, 0x796a8a2cu, 1, 0x10u, 31u, poly_ft3_set, poly_ft3_set)
#define GAME_ROW_prims_poly_g3_set(F) F(0x800383e4u, 25u, 0x31cd36f9u, 1, 0x10u, 25u, poly_g3_set, poly_g3_set)
#define GAME_ROW_prims_poly_ft4_set(F) F(0x80038d58u, 35u, 0xe4d42466u, 1, 0x10u, 35u, poly_ft4_set, poly_ft4_set)
#define GAME_ROW_prims_poly_gt4_set(F) F(0x800398a4u, 43u, 0x9c3ac3acu, 1, 0x10u, 43u, poly_gt4_set, poly_gt4_set)
#define GAME_ROW_prims_sprite_add(F) F(0x800129c0u, 38u, 0x02d698deu, 1, 0x4u, 38u, sprite_add, sprite_add_)
#define GAME_ROW_prims_tpage_add(F) F(0x80012bdcu, 49u, 0x068a4c3du, 1, 0x4u, 56u, tpage_add, tpage_add_)
