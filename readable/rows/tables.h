// Every registry table of the readable functions, in game_tables order, with
// its number of rows. Written by scripts/registry_rows.py; do not edit.
#pragma once

#include "core/game.h"

#define GAME_TABLE_LIST(X) \
  X(bp_a, 34) \
  X(bp_b, 3) \
  X(bp_de_free_c, 1) \
  X(bp_de_free_d, 1) \
  X(bp_de_sbc1_a, 23) \
  X(bp_de_sbc1_b, 27) \
  X(bp_de_sbc1_c, 30) \
  X(bp_de_sbc1_d, 14) \
  X(bp_de_sbc1_e, 8) \
  X(bp_de_sbc1_f, 9) \
  X(bp_de_sbc1_g1, 4) \
  X(bp_de_sbc1_g3, 2) \
  X(bp_de_sbc2_c, 1) \
  X(bp_de_sbc2_d, 3) \
  X(free_a, 12) \
  X(free_b, 6) \
  X(free_c, 5) \
  X(free_d, 13) \
  X(free_de_sbc1_a, 13) \
  X(free_de_sbc1_b, 25) \
  X(free_de_sbc1_c, 31) \
  X(free_de_sbc1_d, 15) \
  X(free_de_sbc1_e, 4) \
  X(free_de_sbc1_f, 9) \
  X(free_de_sbc1_g1, 1) \
  X(free_de_sbc1_g3, 2) \
  X(free_de_sbc2_c, 4) \
  X(free_de_sbc2_d, 9) \
  X(free_de_sbc2_e, 4) \
  X(free_e, 26) \
  X(free_f, 20) \
  X(hp_a, 30) \
  X(hp_b, 35) \
  X(hp_de_free_d, 3) \
  X(hp_de_sbc1_a, 13) \
  X(hp_de_sbc1_b, 24) \
  X(hp_de_sbc1_c, 28) \
  X(hp_de_sbc1_d, 15) \
  X(hp_de_sbc1_e, 4) \
  X(hp_de_sbc1_f, 10) \
  X(hp_de_sbc1_g1, 1) \
  X(hp_de_sbc1_g3, 2) \
  X(hp_de_sbc2_c, 3) \
  X(hp_de_sbc2_d, 2) \
  X(hp_de_sbc2_e, 3) \
  X(init, 4) \
  X(init_g, 1) \
  X(libgpu, 7) \
  X(libgte, 1) \
  X(libspu, 1) \
  X(main_a, 29) \
  X(main_b, 64) \
  X(main_c, 67) \
  X(main_d, 45) \
  X(main_e, 93) \
  X(main_f, 45) \
  X(main_g, 8) \
  X(main_h, 16) \
  X(main_i, 5) \
  X(main_j, 7) \
  X(main_k, 12) \
  X(main_sel_a, 23) \
  X(main_sel_b, 7) \
  X(main_sel_c, 11) \
  X(main_sel_d, 13) \
  X(main_sel_e, 8) \
  X(main_sel_f, 8) \
  X(main_sel_g1, 2) \
  X(main_sel_g2, 4) \
  X(main_sel_h, 2) \
  X(main_sel_i, 12) \
  X(matrices, 2) \
  X(mode_sel_a, 22) \
  X(mode_sel_b, 18) \
  X(mode_sel_c, 1) \
  X(mode_sel_d, 1) \
  X(mode_sel_g2, 4) \
  X(omt_a, 22) \
  X(omt_b, 2) \
  X(omt_c, 1) \
  X(omt_de_free_d, 1) \
  X(omt_de_sbc1_a, 27) \
  X(omt_de_sbc1_b, 28) \
  X(omt_de_sbc1_c, 33) \
  X(omt_de_sbc1_d, 15) \
  X(omt_de_sbc1_e, 8) \
  X(omt_de_sbc1_f, 7) \
  X(omt_de_sbc1_g1, 4) \
  X(omt_de_sbc1_g2, 1) \
  X(omt_de_sbc1_g3, 2) \
  X(omt_de_sbc1_h, 1) \
  X(prims, 6) \
  X(sbc1_a, 33) \
  X(sbc1_b, 37) \
  X(sbc1_c, 35) \
  X(sbc1_d, 18) \
  X(sbc1_e, 11) \
  X(sbc1_f, 18) \
  X(sbc1_g1, 5) \
  X(sbc1_g2, 2) \
  X(sbc1_g3, 6) \
  X(sbc1_h, 9) \
  X(sbc2_a, 13) \
  X(sbc2_b, 17) \
  X(sbc2_c, 13) \
  X(sbc2_d, 20) \
  X(sbc2_de_sbc1_a, 12) \
  X(sbc2_de_sbc1_b, 23) \
  X(sbc2_de_sbc1_c, 30) \
  X(sbc2_de_sbc1_d, 15) \
  X(sbc2_de_sbc1_e, 6) \
  X(sbc2_de_sbc1_f, 9) \
  X(sbc2_de_sbc1_g3, 2) \
  X(sbc2_e, 10) \
  X(sbc2_f, 29) \
  X(sbc2_g, 12)

#define GAME_TABLE_COUNT 116
#define GAME_ROW_COUNT 1618

// Table symbols: game_<file>, except game_init_table (game_init builds the
// runtime registry).
extern const GameEntry game_bp_a[];
extern const GameEntry game_bp_b[];
extern const GameEntry game_bp_de_free_c[];
extern const GameEntry game_bp_de_free_d[];
extern const GameEntry game_bp_de_sbc1_a[];
extern const GameEntry game_bp_de_sbc1_b[];
extern const GameEntry game_bp_de_sbc1_c[];
extern const GameEntry game_bp_de_sbc1_d[];
extern const GameEntry game_bp_de_sbc1_e[];
extern const GameEntry game_bp_de_sbc1_f[];
extern const GameEntry game_bp_de_sbc1_g1[];
extern const GameEntry game_bp_de_sbc1_g3[];
extern const GameEntry game_bp_de_sbc2_c[];
extern const GameEntry game_bp_de_sbc2_d[];
extern const GameEntry game_free_a[];
extern const GameEntry game_free_b[];
extern const GameEntry game_free_c[];
extern const GameEntry game_free_d[];
extern const GameEntry game_free_de_sbc1_a[];
extern const GameEntry game_free_de_sbc1_b[];
extern const GameEntry game_free_de_sbc1_c[];
extern const GameEntry game_free_de_sbc1_d[];
extern const GameEntry game_free_de_sbc1_e[];
extern const GameEntry game_free_de_sbc1_f[];
extern const GameEntry game_free_de_sbc1_g1[];
extern const GameEntry game_free_de_sbc1_g3[];
extern const GameEntry game_free_de_sbc2_c[];
extern const GameEntry game_free_de_sbc2_d[];
extern const GameEntry game_free_de_sbc2_e[];
extern const GameEntry game_free_e[];
extern const GameEntry game_free_f[];
extern const GameEntry game_hp_a[];
extern const GameEntry game_hp_b[];
extern const GameEntry game_hp_de_free_d[];
extern const GameEntry game_hp_de_sbc1_a[];
extern const GameEntry game_hp_de_sbc1_b[];
extern const GameEntry game_hp_de_sbc1_c[];
extern const GameEntry game_hp_de_sbc1_d[];
extern const GameEntry game_hp_de_sbc1_e[];
extern const GameEntry game_hp_de_sbc1_f[];
extern const GameEntry game_hp_de_sbc1_g1[];
extern const GameEntry game_hp_de_sbc1_g3[];
extern const GameEntry game_hp_de_sbc2_c[];
extern const GameEntry game_hp_de_sbc2_d[];
extern const GameEntry game_hp_de_sbc2_e[];
extern const GameEntry game_init_table[];
extern const GameEntry game_init_g[];
extern const GameEntry game_libgpu[];
extern const GameEntry game_libgte[];
extern const GameEntry game_libspu[];
extern const GameEntry game_main_a[];
extern const GameEntry game_main_b[];
extern const GameEntry game_main_c[];
extern const GameEntry game_main_d[];
extern const GameEntry game_main_e[];
extern const GameEntry game_main_f[];
extern const GameEntry game_main_g[];
extern const GameEntry game_main_h[];
extern const GameEntry game_main_i[];
extern const GameEntry game_main_j[];
extern const GameEntry game_main_k[];
extern const GameEntry game_main_sel_a[];
extern const GameEntry game_main_sel_b[];
extern const GameEntry game_main_sel_c[];
extern const GameEntry game_main_sel_d[];
extern const GameEntry game_main_sel_e[];
extern const GameEntry game_main_sel_f[];
extern const GameEntry game_main_sel_g1[];
extern const GameEntry game_main_sel_g2[];
extern const GameEntry game_main_sel_h[];
extern const GameEntry game_main_sel_i[];
extern const GameEntry game_matrices[];
extern const GameEntry game_mode_sel_a[];
extern const GameEntry game_mode_sel_b[];
extern const GameEntry game_mode_sel_c[];
extern const GameEntry game_mode_sel_d[];
extern const GameEntry game_mode_sel_g2[];
extern const GameEntry game_omt_a[];
extern const GameEntry game_omt_b[];
extern const GameEntry game_omt_c[];
extern const GameEntry game_omt_de_free_d[];
extern const GameEntry game_omt_de_sbc1_a[];
extern const GameEntry game_omt_de_sbc1_b[];
extern const GameEntry game_omt_de_sbc1_c[];
extern const GameEntry game_omt_de_sbc1_d[];
extern const GameEntry game_omt_de_sbc1_e[];
extern const GameEntry game_omt_de_sbc1_f[];
extern const GameEntry game_omt_de_sbc1_g1[];
extern const GameEntry game_omt_de_sbc1_g2[];
extern const GameEntry game_omt_de_sbc1_g3[];
extern const GameEntry game_omt_de_sbc1_h[];
extern const GameEntry game_prims[];
extern const GameEntry game_sbc1_a[];
extern const GameEntry game_sbc1_b[];
extern const GameEntry game_sbc1_c[];
extern const GameEntry game_sbc1_d[];
extern const GameEntry game_sbc1_e[];
extern const GameEntry game_sbc1_f[];
extern const GameEntry game_sbc1_g1[];
extern const GameEntry game_sbc1_g2[];
extern const GameEntry game_sbc1_g3[];
extern const GameEntry game_sbc1_h[];
extern const GameEntry game_sbc2_a[];
extern const GameEntry game_sbc2_b[];
extern const GameEntry game_sbc2_c[];
extern const GameEntry game_sbc2_d[];
extern const GameEntry game_sbc2_de_sbc1_a[];
extern const GameEntry game_sbc2_de_sbc1_b[];
extern const GameEntry game_sbc2_de_sbc1_c[];
extern const GameEntry game_sbc2_de_sbc1_d[];
extern const GameEntry game_sbc2_de_sbc1_e[];
extern const GameEntry game_sbc2_de_sbc1_f[];
extern const GameEntry game_sbc2_de_sbc1_g3[];
extern const GameEntry game_sbc2_e[];
extern const GameEntry game_sbc2_f[];
extern const GameEntry game_sbc2_g[];
