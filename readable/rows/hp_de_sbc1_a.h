// Registry rows of game_hp_de_sbc1_a (13), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_de_sbc1_a(X) \
  X(hp_de_sbc1_a, hp_begin_frame) \
  X(hp_de_sbc1_a, hp_counter) \
  X(hp_de_sbc1_a, hp_set_setting) \
  X(hp_de_sbc1_a, hp_set_views) \
  X(hp_de_sbc1_a, hp_fx_valid) \
  X(hp_de_sbc1_a, hp_draw_scenery) \
  X(hp_de_sbc1_a, hp_draw_fx) \
  X(hp_de_sbc1_a, hp_draw_track_sprites) \
  X(hp_de_sbc1_a, hp_same_side) \
  X(hp_de_sbc1_a, hp_draw_shadows) \
  X(hp_de_sbc1_a, hp_attach_camera) \
  X(hp_de_sbc1_a, hp_init_camera) \
  X(hp_de_sbc1_a, hp_camera_push)

#define GAME_ROW_hp_de_sbc1_a_hp_begin_frame(F) F(0x8005baf4u, 38u, 0xee8d7d42u, 1, 0x0u, 160u, hp_begin_frame, hp_begin_frame_)
#define GAME_ROW_hp_de_sbc1_a_hp_counter(F) F(0x8005bb8cu, 22u, 0x5801223cu, 1, 0x4u, 10u, hp_counter, hp_counter_)
#define GAME_ROW_hp_de_sbc1_a_hp_set_setting(F) F(0x8005bc2cu, 8u, 0xe9dd83d5u, 1, 0x0u, 8u, hp_set_setting, hp_set_setting_)
#define GAME_ROW_hp_de_sbc1_a_hp_set_views(F) F(0x8005bdfcu, 125u, 0x1205b489u, 1, 0x0u, 31u, hp_set_views, hp_set_views_)
#define GAME_ROW_hp_de_sbc1_a_hp_fx_valid(F) F(0x8005db50u, 41u, 0xabbd2af3u, 1, 0x4u, 16u, hp_fx_valid, hp_fx_valid_)
#define GAME_ROW_hp_de_sbc1_a_hp_draw_scenery(F) F(0x8005dbf4u, 84u, 0x40f321f0u, 1, 0x0u, 157421u, hp_draw_scenery, hp_draw_scenery_)
#define GAME_ROW_hp_de_sbc1_a_hp_draw_fx(F) F(0x8005e64cu, 78u, 0xc7e4af67u, 1, 0x0u, 63u, hp_draw_fx, hp_draw_fx_)
#define GAME_ROW_hp_de_sbc1_a_hp_draw_track_sprites(F) F(0x8005e784u, 80u, 0xe7bf6a76u, 1, 0x0u, 39u, hp_draw_track_sprites, hp_draw_track_sprites_)
#define GAME_ROW_hp_de_sbc1_a_hp_same_side(F) F(0x8005e8c4u, 75u, 0x7f5b5a39u, 1, 0x4u, 65u, hp_same_side, hp_same_side_)
#define GAME_ROW_hp_de_sbc1_a_hp_draw_shadows(F) F(0x8005f410u, 51u, 0xd8778cccu, 1, 0x0u, 173u, hp_draw_shadows, hp_draw_shadows_)
#define GAME_ROW_hp_de_sbc1_a_hp_attach_camera(F) F(0x8005f95cu, 19u, 0xf4c75d9bu, 1, 0x0u, 19u, hp_attach_camera, hp_attach_camera_)
#define GAME_ROW_hp_de_sbc1_a_hp_init_camera(F) F(0x8005fdbcu, 72u, 0x845049e3u, 1, 0x0u, 214u, hp_init_camera, hp_init_camera_)
#define GAME_ROW_hp_de_sbc1_a_hp_camera_push(F) F(0x800601e0u, 19u, 0xad2ac1cfu, 1, 0x0u, 19u, hp_camera_push, hp_camera_push_)
