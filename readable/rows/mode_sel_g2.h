// Registry rows of game_mode_sel_g2 (4), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_mode_sel_g2(X) \
  X(mode_sel_g2, mode_sel_preview_init) \
  X(mode_sel_g2, mode_sel_draw_card0) \
  X(mode_sel_g2, mode_sel_draw_card1) \
  X(mode_sel_g2, mode_sel_draw_card3)

#define GAME_ROW_mode_sel_g2_mode_sel_preview_init(F) F(0x8005d4a4u, 1305u, 0x8e62ca49u, 1, 0x0u, 2197u, mode_sel_preview_init, mode_sel_preview_init_)
#define GAME_ROW_mode_sel_g2_mode_sel_draw_card0(F) F(0x8005ec04u, 1113u, 0xf912f5f9u, 1, 0xcu, 963u, mode_sel_draw_card0, mode_sel_draw_card0_)
#define GAME_ROW_mode_sel_g2_mode_sel_draw_card1(F) F(0x8005fd68u, 1117u, 0xc1de3641u, 1, 0xcu, 935u, mode_sel_draw_card1, mode_sel_draw_card1_)
#define GAME_ROW_mode_sel_g2_mode_sel_draw_card3(F) F(0x800612e0u, 1142u, 0xa00500afu, 1, 0xcu, 933u, mode_sel_draw_card3, mode_sel_draw_card3_)
