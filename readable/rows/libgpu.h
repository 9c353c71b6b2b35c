// Registry rows of game_libgpu (7), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_libgpu(X) \
  X(libgpu, GetGraphType) \
  X(libgpu, checkRECT) \
  X(libgpu, ClearOTag) \
  X(libgpu, ClearOTagR) \
  X(libgpu, DrawOTag) \
  X(libgpu, set_alarm) \
  X(libgpu, LoadImage)

#define GAME_ROW_libgpu_GetGraphType(F) F(0x800297a0u, 4u, 0xa41b5e7fu, 1, 0x4u, 4u, GetGraphType, GetGraphType_)
#define GAME_ROW_libgpu_checkRECT(F) F(0x80029924u, 74u, 0xf62e1851u, 1, 0x0u, 19u, checkRECT, checkRECT_)
#define GAME_ROW_libgpu_ClearOTag(F) F(0x80029d08u, 46u, 0x0e907f22u, 1, 0x4u, 25u, ClearOTag, ClearOTag_)
#define GAME_ROW_libgpu_ClearOTagR(F) F(0x80029dc0u, 38u, 0x647d029eu, 1, 0x4u, 114u, ClearOTagR, ClearOTagR_)
#define GAME_ROW_libgpu_DrawOTag(F) F(0x80029eb8u, 29u, 0xd5c33b52u, 1, 0x4u, 178u, DrawOTag, DrawOTag_)
#define GAME_ROW_libgpu_set_alarm(F) F(0x8002c1e4u, 13u, 0x5fabb5eeu, 1, 0x0u, 39u, set_alarm, set_alarm_)
#define GAME_ROW_libgpu_LoadImage(F) F(0x80029b7cu, 25u, 0xaba3fb7fu, 1, 0x4u, 335u, LoadImage, LoadImage_)
