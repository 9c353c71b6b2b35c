// Registry rows of game_sbc1_g2 (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc1_g2(X) \
  X(sbc1_g2, sbc1_zone_edges) \
  X(sbc1_g2, sbc1_playerAirControl)

#define GAME_ROW_sbc1_g2_sbc1_zone_edges(F) F(0x80070da8u, 436u, 0x33288373u, 1, 0x0u, 236u, sbc1_zone_edges, sbc1_zone_edges_)
#define GAME_ROW_sbc1_g2_sbc1_playerAirControl(F) F(0x80065648u, 3497u, 0xa7b0b596u, 1, 0x0u, 8470u, sbc1_playerAirControl, sbc1_playerAirControl_)
