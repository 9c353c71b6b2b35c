// Registry rows of game_main_sel_a (23), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_sel_a(X) \
  X(main_sel_a, main_sel_init_display) \
  X(main_sel_a, main_sel_pad_read) \
  X(main_sel_a, main_sel_menu_cursor) \
  X(main_sel_a, main_sel_draw_screen) \
  X(main_sel_a, main_sel_load_tim) \
  X(main_sel_a, main_sel_reset_b268) \
  X(main_sel_a, main_sel_draw_bg) \
  X(main_sel_a, main_sel_bg_tiles) \
  X(main_sel_a, main_sel_bg_panel) \
  X(main_sel_a, main_sel_bg_sprites) \
  X(main_sel_a, main_sel_bg_anim) \
  X(main_sel_a, main_sel_rider_panel) \
  X(main_sel_a, main_sel_rider_bar) \
  X(main_sel_a, main_sel_rider_frame) \
  X(main_sel_a, main_sel_rider_portrait) \
  X(main_sel_a, main_sel_rider_name) \
  X(main_sel_a, main_sel_layer3) \
  X(main_sel_a, main_sel_panel_bar) \
  X(main_sel_a, main_sel_panel_frame) \
  X(main_sel_a, main_sel_panel_box) \
  X(main_sel_a, main_sel_init_models) \
  X(main_sel_a, main_sel_panel3_bars) \
  X(main_sel_a, main_sel_panel3_frame)

#define GAME_ROW_main_sel_a_main_sel_init_display(F) F(0x8005bdb4u, 135u, 0x18e69a88u, 1, 0x0u, 2690u, main_sel_init_display, main_sel_init_display_)
#define GAME_ROW_main_sel_a_main_sel_pad_read(F) F(0x8005c19cu, 68u, 0xffec3e3bu, 1, 0xcu, 133u, main_sel_pad_read, main_sel_pad_read_)
#define GAME_ROW_main_sel_a_main_sel_menu_cursor(F) F(0x8005ba50u, 217u, 0x9b11a8dcu, 1, 0x4u, 55u, main_sel_menu_cursor, main_sel_menu_cursor_)
#define GAME_ROW_main_sel_a_main_sel_draw_screen(F) F(0x8005c2acu, 121u, 0xec4a34e4u, 1, 0x4u, 20257u, main_sel_draw_screen, main_sel_draw_screen_)
#define GAME_ROW_main_sel_a_main_sel_load_tim(F) F(0x8005db60u, 61u, 0x2aa2865cu, 1, 0x0u, 820u, main_sel_load_tim, main_sel_load_tim_)
#define GAME_ROW_main_sel_a_main_sel_reset_b268(F) F(0x8005e740u, 17u, 0xd4287e4au, 1, 0x0u, 72u, main_sel_reset_b268, main_sel_reset_b268_)
#define GAME_ROW_main_sel_a_main_sel_draw_bg(F) F(0x8005eea8u, 27u, 0xbf6e1f64u, 1, 0x4u, 4632u, main_sel_draw_bg, main_sel_draw_bg_)
#define GAME_ROW_main_sel_a_main_sel_bg_tiles(F) F(0x8005ef14u, 163u, 0x05cb5a24u, 1, 0x4u, 3353u, main_sel_bg_tiles, main_sel_bg_tiles_)
#define GAME_ROW_main_sel_a_main_sel_bg_panel(F) F(0x8005f1a0u, 123u, 0xeeca8e7cu, 1, 0x4u, 182u, main_sel_bg_panel, main_sel_bg_panel_)
#define GAME_ROW_main_sel_a_main_sel_bg_sprites(F) F(0x8005f38cu, 214u, 0x73084a73u, 1, 0x4u, 678u, main_sel_bg_sprites, main_sel_bg_sprites_)
#define GAME_ROW_main_sel_a_main_sel_bg_anim(F) F(0x8005f6e4u, 336u, 0x807a9634u, 1, 0x4u, 392u, main_sel_bg_anim, main_sel_bg_anim_)
#define GAME_ROW_main_sel_a_main_sel_rider_panel(F) F(0x8005fc24u, 375u, 0x3be619d8u, 1, 0xcu, 1048u, main_sel_rider_panel, main_sel_rider_panel_)
#define GAME_ROW_main_sel_a_main_sel_rider_bar(F) F(0x80062adcu, 149u, 0x3867270eu, 1, 0x4u, 189u, main_sel_rider_bar, main_sel_rider_bar_)
#define GAME_ROW_main_sel_a_main_sel_rider_frame(F) F(0x80062d30u, 269u, 0xb3d6f653u, 1, 0x4u, 272u, main_sel_rider_frame, main_sel_rider_frame_)
#define GAME_ROW_main_sel_a_main_sel_rider_portrait(F) F(0x80063324u, 288u, 0x76033658u, 1, 0x4u, 271u, main_sel_rider_portrait, main_sel_rider_portrait_)
#define GAME_ROW_main_sel_a_main_sel_rider_name(F) F(0x800637a4u, 210u, 0x1f9eb131u, 1, 0x4u, 228u, main_sel_rider_name, main_sel_rider_name_)
#define GAME_ROW_main_sel_a_main_sel_layer3(F) F(0x80064e98u, 132u, 0xa5b88054u, 1, 0x4u, 719u, main_sel_layer3, main_sel_layer3_)
#define GAME_ROW_main_sel_a_main_sel_panel_bar(F) F(0x80066bc8u, 157u, 0xcf541cd4u, 1, 0x4u, 200u, main_sel_panel_bar, main_sel_panel_bar_)
#define GAME_ROW_main_sel_a_main_sel_panel_frame(F) F(0x80066e3cu, 273u, 0x223df9dcu, 1, 0x4u, 260u, main_sel_panel_frame, main_sel_panel_frame_)
#define GAME_ROW_main_sel_a_main_sel_panel_box(F) F(0x80067280u, 137u, 0x560ca78cu, 1, 0x4u, 193u, main_sel_panel_box, main_sel_panel_box_)
#define GAME_ROW_main_sel_a_main_sel_init_models(F) F(0x8006adb0u, 328u, 0x0f536dfau, 1, 0x8u, 365622u, main_sel_init_models, main_sel_init_models_)
#define GAME_ROW_main_sel_a_main_sel_panel3_bars(F) F(0x8006e940u, 246u, 0x93843068u, 1, 0x4u, 510u, main_sel_panel3_bars, main_sel_panel3_bars_)
#define GAME_ROW_main_sel_a_main_sel_panel3_frame(F) F(0x8006ed18u, 273u, 0xf4983b24u, 1, 0x4u, 260u, main_sel_panel3_frame, main_sel_panel3_frame_)
