// Registry rows of game_main_h (16), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_main_h(X) \
  X(main_h, gpu_get_info) \
  X(main_h, cordic_atan) \
  X(main_h, div_emit_f3) \
  X(main_h, tmd_sort_f3) \
  X(main_h, sound_mute) \
  X(main_h, sound_unmute) \
  X(main_h, sndq_add) \
  X(main_h, cmdq_add_bank1) \
  X(main_h, cdda_fade_out) \
  X(main_h, tim_upload) \
  X(main_h, sprite16_add) \
  X(main_h, sprite_rot_add) \
  X(main_h, sprite_skew3_add) \
  X(main_h, link_apply_p2) \
  X(main_h, race_queue_files_2p) \
  X(main_h, autosave)

#define GAME_ROW_main_h_gpu_get_info(F) F(0x8002b920u, 12u, 0xaed02252u, 1, 0x4u, 12u, gpu_get_info, gpu_get_info_)
#define GAME_ROW_main_h_cordic_atan(F) F(0x8001f818u, 53u, 0x75c86442u, 1, 0x4u, 315u, cordic_atan, cordic_atan_)
#define GAME_ROW_main_h_div_emit_f3(F) F(0x80037cd0u, 198u, 0x0a85b24cu, 1, 0x14u, 34u, div_emit_f3, div_emit_f3_)
#define GAME_ROW_main_h_tmd_sort_f3(F) F(0x80025accu, 82u, 0x75412f5bu, 1, 0x4u, 350u, tmd_sort_f3, tmd_sort_f3_)
#define GAME_ROW_main_h_sound_mute(F) F(0x80015ff4u, 12u, 0x2b7c7d0au, 1, 0x4u, 11u, sound_mute, sound_mute_)
#define GAME_ROW_main_h_sound_unmute(F) F(0x80016024u, 12u, 0xa07b2ad1u, 1, 0x4u, 11u, sound_unmute, sound_unmute_)
#define GAME_ROW_main_h_sndq_add(F) F(0x80016768u, 27u, 0xe728ef4cu, 1, 0x4u, 24u, sndq_add, sndq_add_)
#define GAME_ROW_main_h_cmdq_add_bank1(F) F(0x80016ab0u, 50u, 0x50d70b16u, 1, 0x4u, 47u, cmdq_add_bank1, cmdq_add_bank1_)
#define GAME_ROW_main_h_cdda_fade_out(F) F(0x80017564u, 17u, 0x3f689486u, 1, 0x0u, 12u, cdda_fade_out, cdda_fade_out_)
#define GAME_ROW_main_h_tim_upload(F) F(0x8001ed48u, 63u, 0xf45b8aaeu, 1, 0x4u, 725u, tim_upload, tim_upload_)
#define GAME_ROW_main_h_sprite16_add(F) F(0x80012b58u, 33u, 0x43e5e5f4u, 1, 0x4u, 33u, sprite16_add, sprite16_add_)
#define GAME_ROW_main_h_sprite_rot_add(F) F(0x800133b0u, 197u, 0xfbd11ad0u, 1, 0x4u, 227u, sprite_rot_add, sprite_rot_add_)
#define GAME_ROW_main_h_sprite_skew3_add(F) F(0x800136c4u, 159u, 0x48abd6b3u, 1, 0x4u, 359u, sprite_skew3_add, sprite_skew3_add_)
#define GAME_ROW_main_h_link_apply_p2(F) F(0x8001d980u, 45u, 0x8a82c2f0u, 1, 0x4u, 9u, link_apply_p2, link_apply_p2_)
#define GAME_ROW_main_h_race_queue_files_2p(F) F(0x8001d1b8u, 311u, 0xef715bb6u, 1, 0x0u, 717u, race_queue_files_2p, race_queue_files_2p_)
#define GAME_ROW_main_h_autosave(F) F(0x80018460u, 226u, 0x0191ed23u, 1, 0x0u, 42u, autosave, autosave_)
