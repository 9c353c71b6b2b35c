// Registry rows of game_omt_de_sbc1_g2 (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_sbc1_g2(X) \
  X(omt_de_sbc1_g2, omt_zone_edges)

#define GAME_ROW_omt_de_sbc1_g2_omt_zone_edges(F) F(0x8007003cu, 436u, 0x00000000u, 0, 0x0u, 236u, omt_zone_edges, omt_zone_edges_)
