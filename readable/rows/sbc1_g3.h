// Registry rows of game_sbc1_g3 (6), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc1_g3(X) \
  X(sbc1_g3, sbc1_sort_gt3) \
  X(sbc1_g3, sbc1_sort_ft3_nl) \
  X(sbc1_g3, sbc1_sort_obj_near) \
  X(sbc1_g3, sbc1_draw_sky) \
  X(sbc1_g3, sbc1_results_board) \
  X(sbc1_g3, sbc1_draw_result_row)

#define GAME_ROW_sbc1_g3_sbc1_sort_gt3(F) F(0x800868bcu, 708u, 0x58340f40u, 1, 0x4u, 6932u, sbc1_sort_gt3, sbc1_sort_gt3_)
#define GAME_ROW_sbc1_g3_sbc1_sort_ft3_nl(F) F(0x80084c44u, 713u, 0x06dfcd50u, 1, 0x4u, 5429u, sbc1_sort_ft3_nl, sbc1_sort_ft3_nl_)
#define GAME_ROW_sbc1_g3_sbc1_sort_obj_near(F) F(0x80083f4cu, 693u, 0x765b7b4bu, 1, 0x0u, 10096u, sbc1_sort_obj_near, sbc1_sort_obj_near_)
#define GAME_ROW_sbc1_g3_sbc1_draw_sky(F) F(0x800789bcu, 761u, 0xbbd9f30fu, 1, 0x0u, 12629u, sbc1_draw_sky, sbc1_draw_sky_)
#define GAME_ROW_sbc1_g3_sbc1_results_board(F) F(0x80081a4cu, 1513u, 0x3c2c060au, 1, 0x4u, 3959u, sbc1_results_board, sbc1_results_board_)
#define GAME_ROW_sbc1_g3_sbc1_draw_result_row(F) F(0x800831f0u, 422u, 0x0c315ee2u, 1, 0x4u, 2146u, sbc1_draw_result_row, sbc1_draw_result_row_)
