// Registry rows of game_sbc1_h (9), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc1_h(X) \
  X(sbc1_h, sbc1_rider_nudge2) \
  X(sbc1_h, sbc1_anim_group_undo) \
  X(sbc1_h, sbc1_free_blocks) \
  X(sbc1_h, sbc1_free_track_bufs) \
  X(sbc1_h, sbc1_free_ptr) \
  X(sbc1_h, sbc1_end_frame) \
  X(sbc1_h, sbc1_draw_fade) \
  X(sbc1_h, sbc1_free_hud_bufs) \
  X(sbc1_h, sbc1_free_rpoints)

#define GAME_ROW_sbc1_h_sbc1_rider_nudge2(F) F(0x80062660u, 105u, 0x4ed383a1u, 1, 0x0u, 230u, sbc1_rider_nudge2, sbc1_rider_nudge2_)
#define GAME_ROW_sbc1_h_sbc1_anim_group_undo(F) F(0x8008a534u, 41u, 0xba0ec46cu, 1, 0x4u, 6000u, sbc1_anim_group_undo, sbc1_anim_group_undo_)
#define GAME_ROW_sbc1_h_sbc1_free_blocks(F) F(0x8005b1f4u, 35u, 0x738fbdc9u, 1, 0x0u, 219u, sbc1_free_blocks, sbc1_free_blocks_)
#define GAME_ROW_sbc1_h_sbc1_free_track_bufs(F) F(0x80063490u, 14u, 0xeceddb6au, 1, 0x0u, 81u, sbc1_free_track_bufs, sbc1_free_track_bufs)
#define GAME_ROW_sbc1_h_sbc1_free_ptr(F) F(0x8007a660u, 8u, 0x914df690u, 1, 0x0u, 33u, sbc1_free_ptr, sbc1_free_ptr_)
#define GAME_ROW_sbc1_h_sbc1_end_frame(F) F(0x8005d508u, 103u, 0xa8229d00u, 1, 0x0u, 300u, sbc1_end_frame, sbc1_end_frame_)
#define GAME_ROW_sbc1_h_sbc1_draw_fade(F) F(0x8005bc14u, 54u, 0x940ed526u, 1, 0x0u, 14u, sbc1_draw_fade, sbc1_draw_fade_)
#define GAME_ROW_sbc1_h_sbc1_free_hud_bufs(F) F(0x80075c10u, 14u, 0x405d8ba0u, 1, 0x0u, 91u, sbc1_free_hud_bufs, sbc1_free_hud_bufs)
#define GAME_ROW_sbc1_h_sbc1_free_rpoints(F) F(0x80079aecu, 10u, 0x9284df98u, 1, 0x0u, 49u, sbc1_free_rpoints, sbc1_free_rpoints)
