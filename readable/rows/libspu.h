// Registry rows of game_libspu (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_libspu(X) \
  X(libspu, _spu_Fw1ts)

#define GAME_ROW_libspu__spu_Fw1ts(F) F(0x8003f0e0u, 24u, 0x809263b6u, 1, 0x0u, 3614u, _spu_Fw1ts, _spu_Fw1ts)
