// Registry rows of game_hp_b (35), in table order: address, words, CRC-32 (and
// whether it is known), result mask, declared cost, name, function.
// Written by scripts/registry_rows.py; do not edit.
#pragma once

#define GAME_ROWS_hp_b(X) \
  X(hp_b, hp_run_reset) \
  X(hp_b, hp_score_clear) \
  X(hp_b, hp_checksum) \
  X(hp_b, hp_score_tally) \
  X(hp_b, hp_score_rate) \
  X(hp_b, hp_score_jump) \
  X(hp_b, hp_sort_start_banner) \
  X(hp_b, hp_sort_banner) \
  X(hp_b, hp_hud2_init) \
  X(hp_b, hp_drawSeconds) \
  X(hp_b, hp_drawRaceHud) \
  X(hp_b, hp_digit_sprt) \
  X(hp_b, hp_draw_score_box) \
  X(hp_b, hp_draw_score_total) \
  X(hp_b, hp_free_bufs_a) \
  X(hp_b, hp_dome_free) \
  X(hp_b, hp_rpoints_free) \
  X(hp_b, hp_particles_free) \
  X(hp_b, hp_say) \
  X(hp_b, hp_clut_restore) \
  X(hp_b, hp_clut_restore2) \
  X(hp_b, hp_anim_group) \
  X(hp_b, hp_anim_group_undo) \
  X(hp_b, hp_riderMatrices) \
  X(hp_b, hp_readTrickCombos) \
  X(hp_b, hp_groundContact) \
  X(hp_b, hp_collide) \
  X(hp_b, hp_rider_step_rail) \
  X(hp_b, hp_sort_ft3_nl) \
  X(hp_b, hp_sort_gt3) \
  X(hp_b, hp_record_init) \
  X(hp_b, hp_rider_update) \
  X(hp_b, hp_rider_move) \
  X(hp_b, hp_zone_edges) \
  X(hp_b, hp_sort_g3)

#define GAME_ROW_hp_b_hp_run_reset(F) F(0x80065070u, 20u, 0x4f7f2c43u, 1, 0x0u, 44u, hp_run_reset, hp_run_reset_)
#define GAME_ROW_hp_b_hp_score_clear(F) F(0x8006a594u, 12u, 0x450ad280u, 1, 0x0u, 12u, hp_score_clear, hp_score_clear_)
#define GAME_ROW_hp_b_hp_checksum(F) F(0x800697c8u, 25u, 0xbccc2494u, 1, 0x4u, 25u, hp_checksum, hp_checksum_)
#define GAME_ROW_hp_b_hp_score_tally(F) F(0x8006a030u, 152u, 0x1ee505cbu, 1, 0x0u, 66u, hp_score_tally, hp_score_tally_)
#define GAME_ROW_hp_b_hp_score_rate(F) F(0x8006a290u, 137u, 0x5dc9ed59u, 1, 0x0u, 183u, hp_score_rate, hp_score_rate_)
#define GAME_ROW_hp_b_hp_score_jump(F) F(0x80069320u, 262u, 0xc4eafb56u, 1, 0x4u, 669u, hp_score_jump, hp_score_jump_)
#define GAME_ROW_hp_b_hp_sort_start_banner(F) F(0x8006bd28u, 15u, 0x0928437eu, 1, 0x0u, 108u, hp_sort_start_banner, hp_sort_start_banner_)
#define GAME_ROW_hp_b_hp_sort_banner(F) F(0x8006be48u, 15u, 0xcc771e95u, 1, 0x0u, 87u, hp_sort_banner, hp_sort_banner_)
#define GAME_ROW_hp_b_hp_hud2_init(F) F(0x800757f4u, 269u, 0x5cfee3e9u, 1, 0x0u, 3491u, hp_hud2_init, hp_hud2_init_)
#define GAME_ROW_hp_b_hp_drawSeconds(F) F(0x8006ac4cu, 22u, 0x8ab78c86u, 1, 0x0u, 319u, hp_drawSeconds, hp_drawSeconds_)
#define GAME_ROW_hp_b_hp_drawRaceHud(F) F(0x8006c0a8u, 187u, 0x8ba660ffu, 1, 0x0u, 48u, hp_drawRaceHud, hp_drawRaceHud_)
#define GAME_ROW_hp_b_hp_digit_sprt(F) F(0x800874a4u, 90u, 0xddf3916bu, 1, 0x4u, 96u, hp_digit_sprt, hp_digit_sprt_)
#define GAME_ROW_hp_b_hp_draw_score_box(F) F(0x80086e50u, 218u, 0x9dbc5ae0u, 1, 0x4u, 507u, hp_draw_score_box, hp_draw_score_box_)
#define GAME_ROW_hp_b_hp_draw_score_total(F) F(0x800871b8u, 187u, 0xd9d448fbu, 1, 0x4u, 474u, hp_draw_score_total, hp_draw_score_total_)
#define GAME_ROW_hp_b_hp_free_bufs_a(F) F(0x80075da4u, 14u, 0xd61dbd6bu, 1, 0x0u, 91u, hp_free_bufs_a, hp_free_bufs_a)
#define GAME_ROW_hp_b_hp_dome_free(F) F(0x80079734u, 10u, 0x41e64cacu, 1, 0x0u, 45u, hp_dome_free, hp_dome_free)
#define GAME_ROW_hp_b_hp_rpoints_free(F) F(0x80079c80u, 10u, 0xbb75e4adu, 1, 0x0u, 49u, hp_rpoints_free, hp_rpoints_free)
#define GAME_ROW_hp_b_hp_particles_free(F) F(0x8007a7f4u, 8u, 0x914df690u, 1, 0x0u, 33u, hp_particles_free, hp_particles_free_)
#define GAME_ROW_hp_b_hp_say(F) F(0x800692a4u, 31u, 0x199c46fdu, 1, 0x0u, 62u, hp_say, hp_say_)
#define GAME_ROW_hp_b_hp_clut_restore(F) F(0x800804dcu, 47u, 0xc6269dddu, 1, 0x4u, 792u, hp_clut_restore, hp_clut_restore_)
#define GAME_ROW_hp_b_hp_clut_restore2(F) F(0x80080598u, 47u, 0x166b8920u, 1, 0x4u, 792u, hp_clut_restore2, hp_clut_restore2_)
#define GAME_ROW_hp_b_hp_anim_group(F) F(0x80090c84u, 41u, 0x273b93e0u, 1, 0x4u, 5820u, hp_anim_group, hp_anim_group_)
#define GAME_ROW_hp_b_hp_anim_group_undo(F) F(0x80091700u, 41u, 0xc90b7907u, 1, 0x4u, 17077u, hp_anim_group_undo, hp_anim_group_undo_)
#define GAME_ROW_hp_b_hp_riderMatrices(F) F(0x80068e54u, 102u, 0x9ac927e3u, 1, 0x0u, 628u, hp_riderMatrices, hp_riderMatrices_)
#define GAME_ROW_hp_b_hp_readTrickCombos(F) F(0x8006982cu, 156u, 0x5145e344u, 1, 0x4u, 510u, hp_readTrickCombos, hp_readTrickCombos_)
#define GAME_ROW_hp_b_hp_groundContact(F) F(0x80070190u, 147u, 0x5e752e91u, 1, 0x4u, 348u, hp_groundContact, hp_groundContact_)
#define GAME_ROW_hp_b_hp_collide(F) F(0x80070a88u, 336u, 0xc00aba33u, 1, 0x4u, 189u, hp_collide, hp_collide_)
#define GAME_ROW_hp_b_hp_rider_step_rail(F) F(0x8006c78cu, 571u, 0xccfc0c42u, 1, 0x0u, 3801u, hp_rider_step_rail, hp_rider_step_rail_)
#define GAME_ROW_hp_b_hp_sort_ft3_nl(F) F(0x8008be10u, 713u, 0x915ac737u, 1, 0x4u, 840u, hp_sort_ft3_nl, hp_sort_ft3_nl_)
#define GAME_ROW_hp_b_hp_sort_gt3(F) F(0x8008da88u, 708u, 0x9b02887fu, 1, 0x4u, 7461u, hp_sort_gt3, hp_sort_gt3_)
#define GAME_ROW_hp_b_hp_record_init(F) F(0x80074b20u, 107u, 0x02444ae5u, 1, 0x0u, 72039u, hp_record_init, hp_record_init_)
#define GAME_ROW_hp_b_hp_rider_update(F) F(0x800735c8u, 193u, 0x6b8716d6u, 1, 0x0u, 6573u, hp_rider_update, hp_rider_update_)
#define GAME_ROW_hp_b_hp_rider_move(F) F(0x8006d188u, 841u, 0xb346e56au, 1, 0x4u, 3236u, hp_rider_move, hp_rider_move_)
#define GAME_ROW_hp_b_hp_zone_edges(F) F(0x80070fc8u, 444u, 0x4d3a1dedu, 1, 0x0u, 1398u, hp_zone_edges, hp_zone_edges_)
#define GAME_ROW_hp_b_hp_sort_g3(F) F(0x8008d3fcu, 419u, 0x56d81596u, 1, 0x4u, 345u, hp_sort_g3, hp_sort_g3_)
