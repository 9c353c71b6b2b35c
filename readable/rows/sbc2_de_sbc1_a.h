// Registry rows of game_sbc2_de_sbc1_a (12), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_de_sbc1_a(X) \
  X(sbc2_de_sbc1_a, sbc2_begin_frame) \
  X(sbc2_de_sbc1_a, sbc2_counter) \
  X(sbc2_de_sbc1_a, sbc2_set_setting) \
  X(sbc2_de_sbc1_a, sbc2_set_views) \
  X(sbc2_de_sbc1_a, sbc2_fx_valid) \
  X(sbc2_de_sbc1_a, sbc2_draw_fx) \
  X(sbc2_de_sbc1_a, sbc2_draw_track_sprites) \
  X(sbc2_de_sbc1_a, sbc2_same_side) \
  X(sbc2_de_sbc1_a, sbc2_attach_camera) \
  X(sbc2_de_sbc1_a, sbc2_init_camera) \
  X(sbc2_de_sbc1_a, sbc2_camera_push) \
  X(sbc2_de_sbc1_a, sbc2_camera_filter)

#define GAME_ROW_sbc2_de_sbc1_a_sbc2_begin_frame(F) F(0x8005bd7cu, 38u, 0x9f11451du, 1, 0x0u, 160u, sbc2_begin_frame, sbc2_begin_frame_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_counter(F) F(0x8005be14u, 22u, 0x01a99548u, 1, 0x4u, 10u, sbc2_counter, sbc2_counter_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_set_setting(F) F(0x8005beb4u, 8u, 0xa3d33d79u, 1, 0x0u, 8u, sbc2_set_setting, sbc2_set_setting_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_set_views(F) F(0x8005c084u, 125u, 0xa148a856u, 1, 0x0u, 31u, sbc2_set_views, sbc2_set_views_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_fx_valid(F) F(0x8005e2b0u, 41u, 0xbb8e52c1u, 1, 0x4u, 15u, sbc2_fx_valid, sbc2_fx_valid_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_draw_fx(F) F(0x8005ed54u, 78u, 0x31628be7u, 1, 0x0u, 63u, sbc2_draw_fx, sbc2_draw_fx_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_draw_track_sprites(F) F(0x8005ee8cu, 80u, 0x5db8c060u, 1, 0x0u, 41u, sbc2_draw_track_sprites, sbc2_draw_track_sprites_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_same_side(F) F(0x8005efccu, 75u, 0x73e30e90u, 1, 0x4u, 65u, sbc2_same_side, sbc2_same_side_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_attach_camera(F) F(0x80060548u, 19u, 0xf4c75d9bu, 1, 0x0u, 19u, sbc2_attach_camera, sbc2_attach_camera_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_init_camera(F) F(0x80061d9cu, 72u, 0xbb870e84u, 1, 0x0u, 214u, sbc2_init_camera, sbc2_init_camera_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_camera_push(F) F(0x800621c0u, 19u, 0xad2ac1cfu, 1, 0x0u, 19u, sbc2_camera_push, sbc2_camera_push_)
#define GAME_ROW_sbc2_de_sbc1_a_sbc2_camera_filter(F) F(0x8006220cu, 124u, 0x34f764c8u, 1, 0x4u, 126u, sbc2_camera_filter, sbc2_camera_filter_)
