// Registry rows of game_main_a (29), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_a(X) \
  X(main_a, sound_init) \
  X(main_a, sfx_play) \
  X(main_a, sfx_play_on) \
  X(main_a, voice_set_volume) \
  X(main_a, bank1_play) \
  X(main_a, sound_set_volumes) \
  X(main_a, stream_poll) \
  X(main_a, sndq_clear) \
  X(main_a, sndq_update) \
  X(main_a, cmdq_clear) \
  X(main_a, cmdq_add) \
  X(main_a, cmdq_process) \
  X(main_a, cdda_stop) \
  X(main_a, cdda_report) \
  X(main_a, program_load) \
  X(main_a, cdq_add) \
  X(main_a, gs_env_save) \
  X(main_a, gs_env_restore) \
  X(main_a, gs_set_resolution) \
  X(main_a, db_init) \
  X(main_a, db_init2) \
  X(main_a, sprite_add_rgb) \
  X(main_a, text_add) \
  X(main_a, number_add) \
  X(main_a, number_add_right) \
  X(main_a, text_reveal) \
  X(main_a, __main) \
  X(main_a, card_open_events) \
  X(main_a, card_close_events)

#define GAME_ROW_main_a_sound_init(F) F(0x800158a0u, 77u, 0xf7b99912u, 1, 0x0u, 54319u, sound_init, sound_init_)
#define GAME_ROW_main_a_sfx_play(F) F(0x80015bfcu, 71u, 0x35741d98u, 1, 0x4u, 554u, sfx_play, sfx_play_)
#define GAME_ROW_main_a_sfx_play_on(F) F(0x80015d18u, 62u, 0x622ff0a2u, 1, 0x0u, 364u, sfx_play_on, sfx_play_on_)
#define GAME_ROW_main_a_voice_set_volume(F) F(0x80015e10u, 37u, 0x7ac9e373u, 1, 0x0u, 432u, voice_set_volume, voice_set_volume_)
#define GAME_ROW_main_a_bank1_play(F) F(0x80015ea4u, 44u, 0x8323720fu, 1, 0x0u, 528u, bank1_play, bank1_play_)
#define GAME_ROW_main_a_sound_set_volumes(F) F(0x80015f54u, 40u, 0x95ae8c6cu, 1, 0x0u, 74u, sound_set_volumes, sound_set_volumes_)
#define GAME_ROW_main_a_stream_poll(F) F(0x800162acu, 22u, 0xf939bf06u, 1, 0x4u, 13u, stream_poll, stream_poll_)
#define GAME_ROW_main_a_sndq_clear(F) F(0x80016730u, 14u, 0xde7e623eu, 1, 0x0u, 266u, sndq_clear, sndq_clear_)
#define GAME_ROW_main_a_sndq_update(F) F(0x800167d4u, 47u, 0x68132e71u, 1, 0x0u, 18u, sndq_update, sndq_update_)
#define GAME_ROW_main_a_cmdq_clear(F) F(0x80016890u, 23u, 0xe8f73191u, 1, 0x0u, 218u, cmdq_clear, cmdq_clear_)
#define GAME_ROW_main_a_cmdq_add(F) F(0x800168ecu, 50u, 0x4a4e3afdu, 1, 0x4u, 47u, cmdq_add, cmdq_add_)
#define GAME_ROW_main_a_cmdq_process(F) F(0x80016b78u, 254u, 0x7f8773b6u, 1, 0x0u, 91u, cmdq_process, cmdq_process_)
#define GAME_ROW_main_a_cdda_stop(F) F(0x800173c4u, 11u, 0xfc791d9bu, 1, 0x0u, 268u, cdda_stop, cdda_stop_)
#define GAME_ROW_main_a_cdda_report(F) F(0x800175a8u, 259u, 0x80cbe96eu, 1, 0x0u, 120u, cdda_report, cdda_report_)
#define GAME_ROW_main_a_program_load(F) F(0x80012448u, 68u, 0x428c917au, 1, 0x4u, 181u, program_load, program_load_)
#define GAME_ROW_main_a_cdq_add(F) F(0x80013bd0u, 49u, 0xa9745a9du, 1, 0x4u, 49u, cdq_add, cdq_add_)
#define GAME_ROW_main_a_gs_env_save(F) F(0x80012558u, 77u, 0x3925c50au, 1, 0x0u, 121u, gs_env_save, gs_env_save_)
#define GAME_ROW_main_a_gs_env_restore(F) F(0x8001268cu, 77u, 0x9faefa91u, 1, 0x0u, 121u, gs_env_restore, gs_env_restore_)
#define GAME_ROW_main_a_gs_set_resolution(F) F(0x800127c0u, 66u, 0xb406380bu, 1, 0x0u, 597u, gs_set_resolution, gs_set_resolution_)
#define GAME_ROW_main_a_db_init(F) F(0x800128c8u, 62u, 0x5e74ce91u, 1, 0x0u, 684u, db_init, db_init_)
#define GAME_ROW_main_a_db_init2(F) F(0x800150e8u, 56u, 0xd59d139cu, 1, 0x0u, 212u, db_init2, db_init2_)
#define GAME_ROW_main_a_sprite_add_rgb(F) F(0x80012a58u, 64u, 0xd5d9844cu, 1, 0x4u, 57u, sprite_add_rgb, sprite_add_rgb_)
#define GAME_ROW_main_a_text_add(F) F(0x80012ca0u, 156u, 0xea843eadu, 1, 0x4u, 1031u, text_add, text_add_)
#define GAME_ROW_main_a_number_add(F) F(0x80012f10u, 148u, 0xf5c2e8f6u, 1, 0x4u, 151u, number_add, number_add_)
#define GAME_ROW_main_a_number_add_right(F) F(0x80013160u, 148u, 0xac9e28d8u, 1, 0x4u, 147u, number_add_right, number_add_right_)
#define GAME_ROW_main_a_text_reveal(F) F(0x800151c8u, 239u, 0x4e955a2du, 1, 0x4u, 585u, text_reveal, text_reveal_)
#define GAME_ROW_main_a___main(F) F(0x80012134u, 2u, 0xe723a58eu, 1, 0x0u, 2u, __main, __main_)
#define GAME_ROW_main_a_card_open_events(F) F(0x80017a04u, 77u, 0xc8931c7eu, 1, 0x0u, 1674u, card_open_events, card_open_events_)
#define GAME_ROW_main_a_card_close_events(F) F(0x80017b38u, 22u, 0x96864e8au, 1, 0x0u, 675u, card_close_events, card_close_events_)
