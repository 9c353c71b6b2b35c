// Registry rows of game_sbc2_f (29), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_sbc2_f(X) \
  X(sbc2_f, sbc2_draw_objects) \
  X(sbc2_f, sbc2_reset_objects) \
  X(sbc2_f, sbc2_rider_slide_sound) \
  X(sbc2_f, sbc2_init_rider) \
  X(sbc2_f, sbc2_set_camera_mode) \
  X(sbc2_f, sbc2_apply_gravity) \
  X(sbc2_f, sbc2_limit_speed) \
  X(sbc2_f, sbc2_steer_velocity) \
  X(sbc2_f, sbc2_slope_average) \
  X(sbc2_f, sbc2_rider_nudge) \
  X(sbc2_f, sbc2_jump_push) \
  X(sbc2_f, sbc2_allocTrackBuffers) \
  X(sbc2_f, sbc2_resetRider) \
  X(sbc2_f, sbc2_nop) \
  X(sbc2_f, sbc2_readTrickCombos) \
  X(sbc2_f, sbc2_banner_sort) \
  X(sbc2_f, sbc2_groundContact) \
  X(sbc2_f, sbc2_rider_step_rail) \
  X(sbc2_f, sbc2_rider_move) \
  X(sbc2_f, sbc2_collide) \
  X(sbc2_f, sbc2_rider_update) \
  X(sbc2_f, sbc2_record_init) \
  X(sbc2_f, sbc2_hud2_init) \
  X(sbc2_f, sbc2_clut_restore) \
  X(sbc2_f, sbc2_clut_restore2) \
  X(sbc2_f, sbc2_sort_ft3_nl) \
  X(sbc2_f, sbc2_sort_gt3) \
  X(sbc2_f, sbc2_anim_group) \
  X(sbc2_f, sbc2_anim_group_undo)

#define GAME_ROW_sbc2_f_sbc2_draw_objects(F) F(0x8005ec04u, 84u, 0x59a87281u, 1, 0x0u, 19148u, sbc2_draw_objects, sbc2_draw_objects_)
#define GAME_ROW_sbc2_f_sbc2_reset_objects(F) F(0x8005f0f8u, 16u, 0xa336292au, 1, 0x0u, 154u, sbc2_reset_objects, sbc2_reset_objects_)
#define GAME_ROW_sbc2_f_sbc2_rider_slide_sound(F) F(0x8005f138u, 71u, 0x0d248906u, 1, 0x0u, 1177u, sbc2_rider_slide_sound, sbc2_rider_slide_sound_)
#define GAME_ROW_sbc2_f_sbc2_init_rider(F) F(0x80060130u, 262u, 0x243d997du, 1, 0x0u, 3016u, sbc2_init_rider, sbc2_init_rider_)
#define GAME_ROW_sbc2_f_sbc2_set_camera_mode(F) F(0x80061f28u, 166u, 0xf467bd3du, 1, 0x0u, 56u, sbc2_set_camera_mode, sbc2_set_camera_mode_)
#define GAME_ROW_sbc2_f_sbc2_apply_gravity(F) F(0x800638c0u, 242u, 0x1668827du, 1, 0x0u, 481u, sbc2_apply_gravity, sbc2_apply_gravity_)
#define GAME_ROW_sbc2_f_sbc2_limit_speed(F) F(0x80063c88u, 156u, 0xb14af9c3u, 1, 0x0u, 98u, sbc2_limit_speed, sbc2_limit_speed_)
#define GAME_ROW_sbc2_f_sbc2_steer_velocity(F) F(0x80063ef8u, 109u, 0xaa7207e6u, 1, 0x4u, 194u, sbc2_steer_velocity, sbc2_steer_velocity_)
#define GAME_ROW_sbc2_f_sbc2_slope_average(F) F(0x800640acu, 90u, 0xd858bed5u, 1, 0x4u, 733u, sbc2_slope_average, sbc2_slope_average_)
#define GAME_ROW_sbc2_f_sbc2_rider_nudge(F) F(0x80064278u, 105u, 0xfb729882u, 1, 0x0u, 201u, sbc2_rider_nudge, sbc2_rider_nudge_)
#define GAME_ROW_sbc2_f_sbc2_jump_push(F) F(0x8006441cu, 105u, 0x23b4e127u, 1, 0x0u, 239u, sbc2_jump_push, sbc2_rider_nudge_)
#define GAME_ROW_sbc2_f_sbc2_allocTrackBuffers(F) F(0x800650f4u, 30u, 0x94133409u, 1, 0x6u, 194u, sbc2_allocTrackBuffers, sbc2_allocTrackBuffers_)
#define GAME_ROW_sbc2_f_sbc2_resetRider(F) F(0x80065dacu, 79u, 0xd6f2c201u, 1, 0x0u, 109u, sbc2_resetRider, sbc2_resetRider_)
#define GAME_ROW_sbc2_f_sbc2_nop(F) F(0x80066f88u, 2u, 0xe723a58eu, 1, 0x0u, 2u, sbc2_nop, sbc2_nop)
#define GAME_ROW_sbc2_f_sbc2_readTrickCombos(F) F(0x8006b468u, 156u, 0xcbb94b97u, 1, 0x4u, 622u, sbc2_readTrickCombos, sbc2_readTrickCombos_)
#define GAME_ROW_sbc2_f_sbc2_banner_sort(F) F(0x8006ca80u, 15u, 0x12222ac5u, 1, 0x0u, 122u, sbc2_banner_sort, sbc2_banner_sort_)
#define GAME_ROW_sbc2_f_sbc2_groundContact(F) F(0x80071334u, 147u, 0x31794028u, 1, 0x4u, 457u, sbc2_groundContact, sbc2_groundContact_)
#define GAME_ROW_sbc2_f_sbc2_rider_step_rail(F) F(0x8006d934u, 571u, 0xd336cd10u, 1, 0x0u, 3241u, sbc2_rider_step_rail, sbc2_rider_step_rail_)
#define GAME_ROW_sbc2_f_sbc2_rider_move(F) F(0x8006e330u, 840u, 0x3b97d958u, 1, 0x4u, 2844u, sbc2_rider_move, sbc2_rider_move_)
#define GAME_ROW_sbc2_f_sbc2_collide(F) F(0x80071c2cu, 336u, 0xa06d2253u, 1, 0x4u, 494u, sbc2_collide, sbc2_collide_)
#define GAME_ROW_sbc2_f_sbc2_rider_update(F) F(0x8007439cu, 214u, 0x8ee7b046u, 1, 0x0u, 8141u, sbc2_rider_update, sbc2_rider_update_)
#define GAME_ROW_sbc2_f_sbc2_record_init(F) F(0x80075918u, 110u, 0xe57f1935u, 1, 0x0u, 61762u, sbc2_record_init, sbc2_record_init_)
#define GAME_ROW_sbc2_f_sbc2_hud2_init(F) F(0x80076688u, 269u, 0x9882f913u, 1, 0x0u, 3491u, sbc2_hud2_init, sbc2_hud2_init_)
#define GAME_ROW_sbc2_f_sbc2_clut_restore(F) F(0x80081230u, 47u, 0x67aa000bu, 1, 0x4u, 792u, sbc2_clut_restore, sbc2_clut_restore_)
#define GAME_ROW_sbc2_f_sbc2_clut_restore2(F) F(0x800812ecu, 47u, 0xa89197fcu, 1, 0x4u, 792u, sbc2_clut_restore2, sbc2_clut_restore2_)
#define GAME_ROW_sbc2_f_sbc2_sort_ft3_nl(F) F(0x800873e0u, 713u, 0x0d428ecdu, 1, 0x4u, 3013u, sbc2_sort_ft3_nl, sbc2_sort_ft3_nl_)
#define GAME_ROW_sbc2_f_sbc2_sort_gt3(F) F(0x80089058u, 708u, 0x24be9717u, 1, 0x4u, 13542u, sbc2_sort_gt3, sbc2_sort_gt3_)
#define GAME_ROW_sbc2_f_sbc2_anim_group(F) F(0x8008c254u, 41u, 0xe2243522u, 1, 0x4u, 11206u, sbc2_anim_group, sbc2_anim_group_)
#define GAME_ROW_sbc2_f_sbc2_anim_group_undo(F) F(0x8008ccd0u, 41u, 0x3ea601b5u, 1, 0x4u, 5812u, sbc2_anim_group_undo, sbc2_anim_group_undo_)
