// Registry rows of game_omt_c (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_c(X) \
  X(omt_c, omt_playerAirControl)

#define GAME_ROW_omt_c_omt_playerAirControl(F) F(0x800653b0u, 3510u, 0x00000000u, 0, 0x0u, 13977u, omt_playerAirControl, omt_playerAirControl_)
