// Registry rows of game_free_de_sbc2_c (4), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc2_c(X) \
  X(free_de_sbc2_c, free_drawSeconds) \
  X(free_de_sbc2_c, free_drawPrimsE078) \
  X(free_de_sbc2_c, free_drawPrims1D14) \
  X(free_de_sbc2_c, free_animIcon)

#define GAME_ROW_free_de_sbc2_c_free_drawSeconds(F) F(0x8006bbd4u, 21u, 0xd91ece8cu, 1, 0x0u, 246u, free_drawSeconds, free_drawSeconds_)
#define GAME_ROW_free_de_sbc2_c_free_drawPrimsE078(F) F(0x8006cc48u, 20u, 0x62f712ddu, 1, 0x0u, 59u, free_drawPrimsE078, free_drawPrimsE078_)
#define GAME_ROW_free_de_sbc2_c_free_drawPrims1D14(F) F(0x8006cc98u, 15u, 0xaa80ca16u, 1, 0x0u, 62u, free_drawPrims1D14, free_drawPrims1D14_)
#define GAME_ROW_free_de_sbc2_c_free_animIcon(F) F(0x8006d274u, 36u, 0x7a559c01u, 1, 0x0u, 230u, free_animIcon, free_animIcon_)
