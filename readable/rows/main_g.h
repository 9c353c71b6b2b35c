// Registry rows of game_main_g (8), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_g(X) \
  X(main_g, tmd_unpack) \
  X(main_g, GsSortObject4J) \
  X(main_g, clip_poly_ft) \
  X(main_g, clip_poly_gt) \
  X(main_g, _SpuSetVoiceAttr) \
  X(main_g, StCdInterrupt) \
  X(main_g, printf) \
  X(main_g, sprintf)

#define GAME_ROW_main_g_tmd_unpack(F) F(0x8002caa8u, 1120u, 0xe9325b03u, 1, 0x4u, 607u, tmd_unpack, tmd_unpack_)
#define GAME_ROW_main_g_GsSortObject4J(F) F(0x800329d8u, 549u, 0x51922902u, 1, 0x0u, 3736u, GsSortObject4J, GsSortObject4J_)
#define GAME_ROW_main_g_clip_poly_ft(F) F(0x80022f24u, 512u, 0x7f9dd201u, 1, 0x4u, 1237u, clip_poly_ft, clip_poly_ft_)
#define GAME_ROW_main_g_clip_poly_gt(F) F(0x80023d98u, 512u, 0xe457e1efu, 1, 0x4u, 1518u, clip_poly_gt, clip_poly_gt_)
#define GAME_ROW_main_g__SpuSetVoiceAttr(F) F(0x8003fd84u, 412u, 0xf560daf1u, 1, 0x4u, 749u, _SpuSetVoiceAttr, _SpuSetVoiceAttr_)
#define GAME_ROW_main_g_StCdInterrupt(F) F(0x80043c84u, 604u, 0xeca0499au, 1, 0x0u, 729u, StCdInterrupt, StCdInterrupt_)
#define GAME_ROW_main_g_printf(F) F(0x80044d50u, 4u, 0xc6e7dae4u, 1, 0x4u, 8944u, printf, printf_)
#define GAME_ROW_main_g_sprintf(F) F(0x80044d60u, 535u, 0xd6bbd26cu, 1, 0x4u, 290u, sprintf, sprintf_)
