// Registry rows of game_init (4), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_init(X) \
  X(init, init_pick_pattern) \
  X(init, init_make_negative_clut) \
  X(init, init_upload_image) \
  X(init, init_lzp_unpack)

#define GAME_ROW_init_init_pick_pattern(F) F(0x8005c6c0u, 327u, 0xd733c15au, 1, 0x4u, 3349u, init_pick_pattern, init_pick_pattern_)
#define GAME_ROW_init_init_make_negative_clut(F) F(0x8005cbdcu, 47u, 0xd34a0c6eu, 1, 0x0u, 2991u, init_make_negative_clut, init_make_negative_clut_)
#define GAME_ROW_init_init_upload_image(F) F(0x8005cc98u, 110u, 0x01930063u, 1, 0x4u, 1018u, init_upload_image, init_upload_image_)
#define GAME_ROW_init_init_lzp_unpack(F) F(0x8005ce50u, 85u, 0x28ca82d4u, 1, 0x4u, 1054695u, init_lzp_unpack, init_lzp_unpack_)
