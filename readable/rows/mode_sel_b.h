// Registry rows of game_mode_sel_b (18), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_mode_sel_b(X) \
  X(mode_sel_b, mode_sel_draw_text) \
  X(mode_sel_b, mode_sel_blink_press_start) \
  X(mode_sel_b, mode_sel_link_exchange) \
  X(mode_sel_b, mode_sel_link_rx_tag) \
  X(mode_sel_b, mode_sel_dec_init) \
  X(mode_sel_b, mode_sel_str_callback) \
  X(mode_sel_b, mode_sel_str_next) \
  X(mode_sel_b, DecDCTReset) \
  X(mode_sel_b, DecDCTin) \
  X(mode_sel_b, DecDCTout) \
  X(mode_sel_b, DecDCToutCallback) \
  X(mode_sel_b, MDEC_reset) \
  X(mode_sel_b, MDEC_in) \
  X(mode_sel_b, MDEC_out) \
  X(mode_sel_b, MDEC_in_sync) \
  X(mode_sel_b, MDEC_out_sync) \
  X(mode_sel_b, DecDCTvlc2) \
  X(mode_sel_b, DecDCTvlcBuild)

#define GAME_ROW_mode_sel_b_mode_sel_draw_text(F) F(0x80067880u, 177u, 0xda7c673du, 1, 0x4u, 2457u, mode_sel_draw_text, mode_sel_draw_text_)
#define GAME_ROW_mode_sel_b_mode_sel_blink_press_start(F) F(0x80068740u, 28u, 0xe2317d96u, 1, 0x4u, 1248u, mode_sel_blink_press_start, mode_sel_blink_press_start_)
#define GAME_ROW_mode_sel_b_mode_sel_link_exchange(F) F(0x8006f448u, 89u, 0x0d1ef202u, 1, 0xcu, 200u, mode_sel_link_exchange, mode_sel_link_exchange_)
#define GAME_ROW_mode_sel_b_mode_sel_link_rx_tag(F) F(0x8006f5acu, 4u, 0x6994b05fu, 1, 0x4u, 4u, mode_sel_link_rx_tag, mode_sel_link_rx_tag_)
#define GAME_ROW_mode_sel_b_mode_sel_dec_init(F) F(0x80068bb0u, 42u, 0xc469fd6au, 1, 0x0u, 350u, mode_sel_dec_init, mode_sel_dec_init_)
#define GAME_ROW_mode_sel_b_mode_sel_str_callback(F) F(0x80068d94u, 95u, 0x39805872u, 1, 0x0u, 458u, mode_sel_str_callback, mode_sel_str_callback)
#define GAME_ROW_mode_sel_b_mode_sel_str_next(F) F(0x80068fa0u, 74u, 0xa04a342du, 1, 0x4u, 47528u, mode_sel_str_next, mode_sel_str_next_)
#define GAME_ROW_mode_sel_b_DecDCTReset(F) F(0x8006f5bcu, 14u, 0xf0b7d4cfu, 1, 0x0u, 177u, DecDCTReset, DecDCTReset_)
#define GAME_ROW_mode_sel_b_DecDCTin(F) F(0x8006f728u, 31u, 0xcaa62a78u, 1, 0x0u, 76u, DecDCTin, DecDCTin_)
#define GAME_ROW_mode_sel_b_DecDCTout(F) F(0x8006f7a4u, 8u, 0xfd143d1du, 1, 0x0u, 59u, DecDCTout, DecDCTout_)
#define GAME_ROW_mode_sel_b_DecDCToutCallback(F) F(0x8006f860u, 9u, 0x8b9b0027u, 1, 0x4u, 48u, DecDCToutCallback, DecDCToutCallback_)
#define GAME_ROW_mode_sel_b_MDEC_reset(F) F(0x8006f884u, 63u, 0x540aee4au, 1, 0x0u, 137u, MDEC_reset, MDEC_reset_)
#define GAME_ROW_mode_sel_b_MDEC_in(F) F(0x8006f980u, 37u, 0x9988f3c1u, 1, 0x0u, 52u, MDEC_in, MDEC_in_)
#define GAME_ROW_mode_sel_b_MDEC_out(F) F(0x8006fa14u, 36u, 0x4cd7e525u, 1, 0x0u, 51u, MDEC_out, MDEC_out_)
#define GAME_ROW_mode_sel_b_MDEC_in_sync(F) F(0x8006faa4u, 38u, 0x715ebe78u, 1, 0x4u, 15u, MDEC_in_sync, MDEC_in_sync_)
#define GAME_ROW_mode_sel_b_MDEC_out_sync(F) F(0x8006fb3cu, 38u, 0x2209dc4eu, 1, 0x4u, 15u, MDEC_out_sync, MDEC_out_sync_)
#define GAME_ROW_mode_sel_b_DecDCTvlc2(F) F(0x8006fd50u, 207u, 0xaac38fe8u, 1, 0x4u, 119356u, DecDCTvlc2, DecDCTvlc2_)
#define GAME_ROW_mode_sel_b_DecDCTvlcBuild(F) F(0x800700b0u, 58u, 0x942c94ffu, 1, 0x0u, 727104u, DecDCTvlcBuild, DecDCTvlcBuild_)
