// Registry rows of game_omt_de_sbc1_h (1), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_omt_de_sbc1_h(X) \
  X(omt_de_sbc1_h, omt_anim_group_undo)

#define GAME_ROW_omt_de_sbc1_h_omt_anim_group_undo(F) F(0x80091b08u, 41u, 0x00000000u, 0, 0x4u, 17077u, omt_anim_group_undo, omt_anim_group_undo_)
