// Registry rows of game_main_sel_h (2), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_sel_h(X) \
  X(main_sel_h, main_sel_end_frame) \
  X(main_sel_h, main_sel_rider_turn)

#define GAME_ROW_main_sel_h_main_sel_end_frame(F) F(0x8005bfd0u, 115u, 0xd1764237u, 1, 0x0u, 75u, main_sel_end_frame, main_sel_end_frame_)
#define GAME_ROW_main_sel_h_main_sel_rider_turn(F) F(0x80064300u, 450u, 0x83e983e9u, 1, 0x0u, 33000u, main_sel_rider_turn, main_sel_rider_turn_)
