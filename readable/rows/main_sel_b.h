// Registry rows of game_main_sel_b (7), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_sel_b(X) \
  X(main_sel_b, main_sel_tmd_to_ft4) \
  X(main_sel_b, main_sel_tmd_to_ft3) \
  X(main_sel_b, main_sel_choice_line) \
  X(main_sel_b, main_sel_draw_glow) \
  X(main_sel_b, main_sel_draw_choice_name) \
  X(main_sel_b, main_sel_draw_rider_icon) \
  X(main_sel_b, main_sel_draw_rider_label)

#define GAME_ROW_main_sel_b_main_sel_tmd_to_ft4(F) F(0x80070928u, 306u, 0x4b250a83u, 1, 0x4u, 12564u, main_sel_tmd_to_ft4, main_sel_tmd_to_ft4_)
#define GAME_ROW_main_sel_b_main_sel_tmd_to_ft3(F) F(0x80070df0u, 117u, 0x1ac34bfbu, 1, 0x4u, 41077u, main_sel_tmd_to_ft3, main_sel_tmd_to_ft3_)
#define GAME_ROW_main_sel_b_main_sel_choice_line(F) F(0x80071be8u, 121u, 0x5e36c6c1u, 1, 0x4u, 3601u, main_sel_choice_line, main_sel_choice_line_)
#define GAME_ROW_main_sel_b_main_sel_draw_glow(F) F(0x800726a0u, 270u, 0x955265a6u, 1, 0x4u, 51u, main_sel_draw_glow, main_sel_draw_glow_)
#define GAME_ROW_main_sel_b_main_sel_draw_choice_name(F) F(0x80072ad8u, 344u, 0xc14cbd57u, 1, 0x4u, 3092u, main_sel_draw_choice_name, main_sel_draw_choice_name_)
#define GAME_ROW_main_sel_b_main_sel_draw_rider_icon(F) F(0x8006fc6cu, 177u, 0x3206fd7cu, 1, 0x4u, 234u, main_sel_draw_rider_icon, main_sel_draw_rider_icon_)
#define GAME_ROW_main_sel_b_main_sel_draw_rider_label(F) F(0x8006ff30u, 187u, 0x8830edaeu, 1, 0x4u, 241u, main_sel_draw_rider_label, main_sel_draw_rider_label_)
