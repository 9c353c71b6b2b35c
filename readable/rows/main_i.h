// Registry rows of game_main_i (5), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_i(X) \
  X(main_i, div_emit_g4) \
  X(main_i, div_emit_gt4) \
  X(main_i, SpuGetKeyStatus) \
  X(main_i, CdControlF) \
  X(main_i, CdIntToPos)

#define GAME_ROW_main_i_div_emit_g4(F) F(0x80038df0u, 309u, 0x952f38feu, 1, 0x14u, 325u, div_emit_g4, div_emit_g4_)
#define GAME_ROW_main_i_div_emit_gt4(F) F(0x80039340u, 345u, 0x1d251bdfu, 1, 0x14u, 359u, div_emit_gt4, div_emit_gt4_)
#define GAME_ROW_main_i_SpuGetKeyStatus(F) F(0x8003f714u, 37u, 0x04c6c087u, 1, 0x4u, 147u, SpuGetKeyStatus, SpuGetKeyStatus_)
#define GAME_ROW_main_i_CdControlF(F) F(0x80040cb4u, 75u, 0x0a743869u, 1, 0x4u, 259u, CdControlF, CdControlF_)
#define GAME_ROW_main_i_CdIntToPos(F) F(0x80040fa8u, 65u, 0xa5f632dcu, 1, 0x4u, 65u, CdIntToPos, CdIntToPos_)
