// Registry rows of game_free_e (26), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_free_e(X) \
  X(free_e, free_reset_objects) \
  X(free_e, free_rider_slide_sound) \
  X(free_e, free_init_rider) \
  X(free_e, free_set_camera_mode) \
  X(free_e, free_apply_gravity) \
  X(free_e, free_limit_speed) \
  X(free_e, free_steer_velocity) \
  X(free_e, free_slope_average) \
  X(free_e, free_rider_nudge) \
  X(free_e, free_rider_nudge2) \
  X(free_e, free_resetRider) \
  X(free_e, free_nop) \
  X(free_e, free_readTrickCombos) \
  X(free_e, free_sort_start_banner) \
  X(free_e, free_sort_banner) \
  X(free_e, free_rider_step_rail) \
  X(free_e, free_rider_move) \
  X(free_e, free_groundContact) \
  X(free_e, free_collide) \
  X(free_e, free_rider_update) \
  X(free_e, free_record_init) \
  X(free_e, free_clut_restore) \
  X(free_e, free_clut_restore2) \
  X(free_e, free_sort_gt3) \
  X(free_e, free_anim_group) \
  X(free_e, free_anim_group_undo)

#define GAME_ROW_free_e_free_reset_objects(F) F(0x8005ed54u, 16u, 0xd945a8d5u, 1, 0x0u, 154u, free_reset_objects, free_reset_objects_)
#define GAME_ROW_free_e_free_rider_slide_sound(F) F(0x8005ed94u, 71u, 0x6464a8ecu, 1, 0x0u, 1197u, free_rider_slide_sound, free_rider_slide_sound_)
#define GAME_ROW_free_e_free_init_rider(F) F(0x8005f9c8u, 262u, 0x13c818c0u, 1, 0x0u, 1757u, free_init_rider, free_init_rider_)
#define GAME_ROW_free_e_free_set_camera_mode(F) F(0x80060588u, 166u, 0x3095c6c4u, 1, 0x0u, 51u, free_set_camera_mode, free_set_camera_mode_)
#define GAME_ROW_free_e_free_apply_gravity(F) F(0x80061f34u, 242u, 0x3099c388u, 1, 0x0u, 483u, free_apply_gravity, free_apply_gravity_)
#define GAME_ROW_free_e_free_limit_speed(F) F(0x800622fcu, 156u, 0xdf448389u, 1, 0x0u, 97u, free_limit_speed, free_limit_speed_)
#define GAME_ROW_free_e_free_steer_velocity(F) F(0x8006256cu, 109u, 0xe184e7fcu, 1, 0x4u, 193u, free_steer_velocity, free_steer_velocity_)
#define GAME_ROW_free_e_free_slope_average(F) F(0x80062720u, 90u, 0xd334a390u, 1, 0x4u, 730u, free_slope_average, free_slope_average_)
#define GAME_ROW_free_e_free_rider_nudge(F) F(0x800628ecu, 105u, 0x652df9ddu, 1, 0x0u, 201u, free_rider_nudge, free_rider_nudge_)
#define GAME_ROW_free_e_free_rider_nudge2(F) F(0x80062a90u, 105u, 0xe0dd34deu, 1, 0x0u, 275u, free_rider_nudge2, free_rider_nudge_)
#define GAME_ROW_free_e_free_resetRider(F) F(0x800647f4u, 79u, 0x0e95c17du, 1, 0x0u, 109u, free_resetRider, free_resetRider_)
#define GAME_ROW_free_e_free_nop(F) F(0x80066da4u, 2u, 0xe723a58eu, 1, 0x0u, 2u, free_nop, free_nop)
#define GAME_ROW_free_e_free_readTrickCombos(F) F(0x8006b344u, 156u, 0x74c5289fu, 1, 0x4u, 604u, free_readTrickCombos, free_readTrickCombos_)
#define GAME_ROW_free_e_free_sort_start_banner(F) F(0x8006cbb4u, 15u, 0x1d651890u, 1, 0x0u, 197u, free_sort_start_banner, free_sort_start_banner_)
#define GAME_ROW_free_e_free_sort_banner(F) F(0x8006ccd4u, 15u, 0x6e0e6d36u, 1, 0x0u, 90u, free_sort_banner, free_sort_banner_)
#define GAME_ROW_free_e_free_rider_step_rail(F) F(0x8006d66cu, 571u, 0xbbddd979u, 1, 0x0u, 2616u, free_rider_step_rail, free_rider_step_rail_)
#define GAME_ROW_free_e_free_rider_move(F) F(0x8006e068u, 840u, 0x4eea8801u, 1, 0x4u, 2236u, free_rider_move, free_rider_move_)
#define GAME_ROW_free_e_free_groundContact(F) F(0x8007106cu, 147u, 0xb8cd6e5bu, 1, 0x4u, 348u, free_groundContact, free_groundContact_)
#define GAME_ROW_free_e_free_collide(F) F(0x80071964u, 336u, 0xf0c5eb01u, 1, 0x4u, 295u, free_collide, free_collide_)
#define GAME_ROW_free_e_free_rider_update(F) F(0x80074410u, 214u, 0x45665e18u, 1, 0x0u, 9631u, free_rider_update, free_rider_update_)
#define GAME_ROW_free_e_free_record_init(F) F(0x80075940u, 110u, 0xa5be3887u, 1, 0x0u, 61764u, free_record_init, free_record_init_)
#define GAME_ROW_free_e_free_clut_restore(F) F(0x80081398u, 47u, 0xa5514f05u, 1, 0x4u, 792u, free_clut_restore, free_clut_restore_)
#define GAME_ROW_free_e_free_clut_restore2(F) F(0x80081454u, 47u, 0xd3cdb412u, 1, 0x4u, 792u, free_clut_restore2, free_clut_restore2_)
#define GAME_ROW_free_e_free_sort_gt3(F) F(0x80092374u, 708u, 0x72587698u, 1, 0x4u, 6334u, free_sort_gt3, free_sort_gt3_)
#define GAME_ROW_free_e_free_anim_group(F) F(0x80095570u, 41u, 0x8f862e9eu, 1, 0x4u, 9218u, free_anim_group, free_anim_group_)
#define GAME_ROW_free_e_free_anim_group_undo(F) F(0x80095fecu, 41u, 0x3491e86cu, 1, 0x4u, 6845u, free_anim_group_undo, free_anim_group_undo_)
