// Rows that are built and tested while their CRC-32 is still unknown, one
// table per registry file, in game_tables order. The dispatcher never sees
// them: a row runs only on the code its CRC names, and without one the guest
// code runs. A table leaves this list when its last row gets its CRC.
#pragma once
#include "core/game.h"

extern const GameEntry game_omt_a_waiting[];
extern const GameEntry game_omt_b_waiting[];
extern const GameEntry game_omt_c_waiting[];
extern const GameEntry game_omt_de_free_d_waiting[];
extern const GameEntry game_omt_de_sbc1_a_waiting[];
extern const GameEntry game_omt_de_sbc1_b_waiting[];
extern const GameEntry game_omt_de_sbc1_c_waiting[];
extern const GameEntry game_omt_de_sbc1_d_waiting[];
extern const GameEntry game_omt_de_sbc1_e_waiting[];
extern const GameEntry game_omt_de_sbc1_f_waiting[];
extern const GameEntry game_omt_de_sbc1_g1_waiting[];
extern const GameEntry game_omt_de_sbc1_g2_waiting[];
extern const GameEntry game_omt_de_sbc1_g3_waiting[];
extern const GameEntry game_omt_de_sbc1_h_waiting[];

// Null-terminated.
extern const GameEntry *const game_waiting_tables[];
