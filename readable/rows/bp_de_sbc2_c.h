// Registry rows of game_bp_de_sbc2_c (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_bp_de_sbc2_c(X) \
  X(bp_de_sbc2_c, bp_drawRaceHud)

#define GAME_ROW_bp_de_sbc2_c_bp_drawRaceHud(F) F(0x8006ad34u, 181u, 0x8fec2e53u, 1, 0x0u, 50u, bp_drawRaceHud, bp_drawRaceHud_)
