// Registry rows of game_hp_de_sbc2_c (3), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc2_c(X) \
  X(hp_de_sbc2_c, hp_drawPrimsE078) \
  X(hp_de_sbc2_c, hp_drawPrims1D14) \
  X(hp_de_sbc2_c, hp_animIcon)

#define GAME_ROW_hp_de_sbc2_c_hp_drawPrimsE078(F) F(0x8006bdbcu, 20u, 0x12ad36c8u, 1, 0x0u, 59u, hp_drawPrimsE078, hp_drawPrimsE078_)
#define GAME_ROW_hp_de_sbc2_c_hp_drawPrims1D14(F) F(0x8006be0cu, 15u, 0x06da0273u, 1, 0x0u, 62u, hp_drawPrims1D14, hp_drawPrims1D14_)
#define GAME_ROW_hp_de_sbc2_c_hp_animIcon(F) F(0x8006c394u, 36u, 0xfb8bddccu, 1, 0x0u, 199u, hp_animIcon, hp_animIcon_)
