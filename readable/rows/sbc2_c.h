// Registry rows of game_sbc2_c (13), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_c(X) \
  X(sbc2_c, sbc2_riderRotMatrices) \
  X(sbc2_c, sbc2_drawSeconds) \
  X(sbc2_c, sbc2_drawPrims1E44) \
  X(sbc2_c, sbc2_drawPrimsE078) \
  X(sbc2_c, sbc2_drawPrims1D14) \
  X(sbc2_c, sbc2_pointOnScreen) \
  X(sbc2_c, sbc2_blinkItem) \
  X(sbc2_c, sbc2_animIcon) \
  X(sbc2_c, sbc2_drawArrow) \
  X(sbc2_c, sbc2_drawGaugeB) \
  X(sbc2_c, sbc2_drawRaceHud) \
  X(sbc2_c, sbc2_playerAirControl) \
  X(sbc2_c, sbc2_voiceIsOff)

#define GAME_ROW_sbc2_c_sbc2_riderRotMatrices(F) F(0x8006abd4u, 75u, 0xa2e62978u, 1, 0x0u, 616u, sbc2_riderRotMatrices, sbc2_riderRotMatrices_)
#define GAME_ROW_sbc2_c_sbc2_drawSeconds(F) F(0x8006bcf8u, 21u, 0xb94d31e2u, 1, 0x0u, 246u, sbc2_drawSeconds, sbc2_drawSeconds_)
#define GAME_ROW_sbc2_c_sbc2_drawPrims1E44(F) F(0x8006cabcu, 17u, 0x0672e3b5u, 1, 0x0u, 66u, sbc2_drawPrims1E44, sbc2_drawPrims1E44_)
#define GAME_ROW_sbc2_c_sbc2_drawPrimsE078(F) F(0x8006cb00u, 20u, 0x646f6394u, 1, 0x0u, 59u, sbc2_drawPrimsE078, sbc2_drawPrimsE078_)
#define GAME_ROW_sbc2_c_sbc2_drawPrims1D14(F) F(0x8006cb50u, 15u, 0x54b5c39au, 1, 0x0u, 48u, sbc2_drawPrims1D14, sbc2_drawPrims1D14_)
#define GAME_ROW_sbc2_c_sbc2_pointOnScreen(F) F(0x8006cc2cu, 65u, 0x21585525u, 1, 0x4u, 204u, sbc2_pointOnScreen, sbc2_pointOnScreen_)
#define GAME_ROW_sbc2_c_sbc2_blinkItem(F) F(0x8006cd30u, 47u, 0xc2f74f73u, 1, 0x0u, 33u, sbc2_blinkItem, sbc2_blinkItem_)
#define GAME_ROW_sbc2_c_sbc2_animIcon(F) F(0x8006d0c0u, 36u, 0x99812cf6u, 1, 0x0u, 216u, sbc2_animIcon, sbc2_animIcon_)
#define GAME_ROW_sbc2_c_sbc2_drawArrow(F) F(0x8006c0a4u, 249u, 0xd48aeb58u, 1, 0x4u, 2778u, sbc2_drawArrow, sbc2_drawArrow_)
#define GAME_ROW_sbc2_c_sbc2_drawGaugeB(F) F(0x8006cbc8u, 25u, 0x8e49b619u, 1, 0x0u, 259u, sbc2_drawGaugeB, sbc2_drawGaugeB_)
#define GAME_ROW_sbc2_c_sbc2_drawRaceHud(F) F(0x8006cdecu, 181u, 0x10917076u, 1, 0x0u, 5033u, sbc2_drawRaceHud, sbc2_drawRaceHud_)
#define GAME_ROW_sbc2_c_sbc2_playerAirControl(F) F(0x8006738cu, 3503u, 0x3ca91fbau, 1, 0x0u, 16645u, sbc2_playerAirControl, sbc2_playerAirControl_)
#define GAME_ROW_sbc2_c_sbc2_voiceIsOff(F) F(0x8006af14u, 24u, 0x1a1b2bd6u, 1, 0x4u, 163u, sbc2_voiceIsOff, sbc2_voiceIsOff_)
