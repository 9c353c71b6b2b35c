// Registry rows of game_free_de_sbc1_a (13), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_de_sbc1_a(X) \
  X(free_de_sbc1_a, free_begin_frame) \
  X(free_de_sbc1_a, free_counter) \
  X(free_de_sbc1_a, free_set_setting) \
  X(free_de_sbc1_a, free_set_views) \
  X(free_de_sbc1_a, free_fx_valid) \
  X(free_de_sbc1_a, free_draw_scenery) \
  X(free_de_sbc1_a, free_draw_fx) \
  X(free_de_sbc1_a, free_draw_track_sprites) \
  X(free_de_sbc1_a, free_same_side) \
  X(free_de_sbc1_a, free_attach_camera) \
  X(free_de_sbc1_a, free_init_camera) \
  X(free_de_sbc1_a, free_camera_push) \
  X(free_de_sbc1_a, free_camera_filter)

#define GAME_ROW_free_de_sbc1_a_free_begin_frame(F) F(0x8005bcccu, 38u, 0x8bfa9218u, 1, 0x0u, 160u, free_begin_frame, free_begin_frame_)
#define GAME_ROW_free_de_sbc1_a_free_counter(F) F(0x8005bd64u, 22u, 0x62d4ae16u, 1, 0x4u, 10u, free_counter, free_counter_)
#define GAME_ROW_free_de_sbc1_a_free_set_setting(F) F(0x8005be04u, 8u, 0xc03973d3u, 1, 0x0u, 8u, free_set_setting, free_set_setting_)
#define GAME_ROW_free_de_sbc1_a_free_set_views(F) F(0x8005bfd4u, 125u, 0x424c0a0fu, 1, 0x0u, 31u, free_set_views, free_set_views_)
#define GAME_ROW_free_de_sbc1_a_free_fx_valid(F) F(0x8005deb4u, 41u, 0x2004c8f1u, 1, 0x4u, 15u, free_fx_valid, free_fx_valid_)
#define GAME_ROW_free_de_sbc1_a_free_draw_scenery(F) F(0x8005df58u, 84u, 0xc0f5af00u, 1, 0x0u, 178311u, free_draw_scenery, free_draw_scenery_)
#define GAME_ROW_free_de_sbc1_a_free_draw_fx(F) F(0x8005e9b0u, 78u, 0x8c20bab8u, 1, 0x0u, 63u, free_draw_fx, free_draw_fx_)
#define GAME_ROW_free_de_sbc1_a_free_draw_track_sprites(F) F(0x8005eae8u, 80u, 0x7fe77c10u, 1, 0x0u, 41u, free_draw_track_sprites, free_draw_track_sprites_)
#define GAME_ROW_free_de_sbc1_a_free_same_side(F) F(0x8005ec28u, 75u, 0xc55a1b81u, 1, 0x4u, 65u, free_same_side, free_same_side_)
#define GAME_ROW_free_de_sbc1_a_free_attach_camera(F) F(0x8005fde0u, 19u, 0xf4c75d9bu, 1, 0x0u, 19u, free_attach_camera, free_attach_camera_)
#define GAME_ROW_free_de_sbc1_a_free_init_camera(F) F(0x800603fcu, 72u, 0x2ddc4d93u, 1, 0x0u, 214u, free_init_camera, free_init_camera_)
#define GAME_ROW_free_de_sbc1_a_free_camera_push(F) F(0x80060820u, 19u, 0xad2ac1cfu, 1, 0x0u, 19u, free_camera_push, free_camera_push_)
#define GAME_ROW_free_de_sbc1_a_free_camera_filter(F) F(0x8006086cu, 124u, 0xed34c8f1u, 1, 0x4u, 115u, free_camera_filter, free_camera_filter_)
