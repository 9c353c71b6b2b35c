// Registry rows of game_mode_sel_a (22), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_mode_sel_a(X) \
  X(mode_sel_a, mode_sel_cursor_input) \
  X(mode_sel_a, mode_sel_set_result) \
  X(mode_sel_a, mode_sel_draw_background) \
  X(mode_sel_a, mode_sel_init_graphics) \
  X(mode_sel_a, mode_sel_read_pads) \
  X(mode_sel_a, mode_sel_draw_menu) \
  X(mode_sel_a, mode_sel_draw_panels) \
  X(mode_sel_a, mode_sel_draw_preview) \
  X(mode_sel_a, mode_sel_draw_surprise) \
  X(mode_sel_a, mode_sel_draw_badge) \
  X(mode_sel_a, mode_sel_load_tim) \
  X(mode_sel_a, mode_sel_draw_card2) \
  X(mode_sel_a, mode_sel_draw_grid) \
  X(mode_sel_a, mode_sel_draw_card4) \
  X(mode_sel_a, mode_sel_draw_card5) \
  X(mode_sel_a, mode_sel_draw_frame) \
  X(mode_sel_a, mode_sel_draw_frame2) \
  X(mode_sel_a, mode_sel_draw_letter) \
  X(mode_sel_a, mode_sel_code1) \
  X(mode_sel_a, mode_sel_button_code) \
  X(mode_sel_a, mode_sel_code2) \
  X(mode_sel_a, mode_sel_square_code)

#define GAME_ROW_mode_sel_a_mode_sel_cursor_input(F) F(0x8005b750u, 259u, 0x77d79f25u, 1, 0x4u, 42u, mode_sel_cursor_input, mode_sel_cursor_input_)
#define GAME_ROW_mode_sel_a_mode_sel_set_result(F) F(0x8005c2a4u, 87u, 0xe8f3cbe0u, 1, 0x0u, 24u, mode_sel_set_result, mode_sel_set_result_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_background(F) F(0x8005c400u, 172u, 0x9910069cu, 1, 0x4u, 377u, mode_sel_draw_background, mode_sel_draw_background_)
#define GAME_ROW_mode_sel_a_mode_sel_init_graphics(F) F(0x8005c968u, 133u, 0xfb545650u, 1, 0x0u, 2732u, mode_sel_init_graphics, mode_sel_init_graphics_)
#define GAME_ROW_mode_sel_a_mode_sel_read_pads(F) F(0x8005cce4u, 79u, 0xd2b90cebu, 1, 0x0u, 124u, mode_sel_read_pads, mode_sel_read_pads)
#define GAME_ROW_mode_sel_a_mode_sel_draw_menu(F) F(0x8005e908u, 157u, 0x30b391b1u, 1, 0x4u, 17704u, mode_sel_draw_menu, mode_sel_draw_menu_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_panels(F) F(0x8005eb7cu, 34u, 0x58638c96u, 1, 0x4u, 1967u, mode_sel_draw_panels, mode_sel_draw_panels_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_preview(F) F(0x80064200u, 219u, 0x6cce6cc5u, 1, 0x4u, 854u, mode_sel_draw_preview, mode_sel_draw_preview_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_surprise(F) F(0x8006456cu, 139u, 0x3efd800cu, 1, 0x4u, 1114u, mode_sel_draw_surprise, mode_sel_draw_surprise_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_badge(F) F(0x80064798u, 197u, 0xe376b0f2u, 1, 0x4u, 75u, mode_sel_draw_badge, mode_sel_draw_badge_)
#define GAME_ROW_mode_sel_a_mode_sel_load_tim(F) F(0x80064aacu, 89u, 0xccaf390au, 1, 0x0u, 892u, mode_sel_load_tim, mode_sel_load_tim_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_card2(F) F(0x80060edcu, 257u, 0x078a6be3u, 1, 0x4u, 251u, mode_sel_draw_card2, mode_sel_draw_card2_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_grid(F) F(0x800624b8u, 397u, 0xebd7382au, 1, 0x4u, 3572u, mode_sel_draw_grid, mode_sel_draw_grid_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_card4(F) F(0x80062aecu, 367u, 0x4e73c4f3u, 1, 0x4u, 418u, mode_sel_draw_card4, mode_sel_draw_card4_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_card5(F) F(0x800630a8u, 368u, 0x0c3e1920u, 1, 0x4u, 419u, mode_sel_draw_card5, mode_sel_draw_card5_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_frame(F) F(0x80063668u, 243u, 0x4180c399u, 1, 0x4u, 725u, mode_sel_draw_frame, mode_sel_draw_frame_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_frame2(F) F(0x80063a34u, 275u, 0xfbc06110u, 1, 0x4u, 371u, mode_sel_draw_frame2, mode_sel_draw_frame2_)
#define GAME_ROW_mode_sel_a_mode_sel_draw_letter(F) F(0x80063e80u, 224u, 0xa41ddc27u, 1, 0x4u, 878u, mode_sel_draw_letter, mode_sel_draw_letter_)
#define GAME_ROW_mode_sel_a_mode_sel_code1(F) F(0x8005ce20u, 122u, 0x185bba6du, 1, 0x4u, 52u, mode_sel_code1, mode_sel_code1_)
#define GAME_ROW_mode_sel_a_mode_sel_button_code(F) F(0x8005d008u, 140u, 0x0dd45a83u, 1, 0x0u, 69u, mode_sel_button_code, mode_sel_button_code_)
#define GAME_ROW_mode_sel_a_mode_sel_code2(F) F(0x8005d238u, 122u, 0xc2924ddeu, 1, 0x4u, 52u, mode_sel_code2, mode_sel_code2_)
#define GAME_ROW_mode_sel_a_mode_sel_square_code(F) F(0x8005d420u, 33u, 0x6b112138u, 1, 0x0u, 10u, mode_sel_square_code, mode_sel_square_code_)
