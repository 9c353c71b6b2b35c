// The tables of rows waiting for their CRC-32 (readable/waiting.h).
#include "readable/waiting.h"

// Collects the waiting tables into one list that can be walked without a count. The closing
// nullptr is the only end mark, so it must stay last.
const GameEntry *const game_waiting_tables[] = {
    game_omt_a_waiting,
    game_omt_b_waiting,
    game_omt_c_waiting,
    game_omt_de_free_d_waiting,
    game_omt_de_sbc1_a_waiting,
    game_omt_de_sbc1_b_waiting,
    game_omt_de_sbc1_c_waiting,
    game_omt_de_sbc1_d_waiting,
    game_omt_de_sbc1_e_waiting,
    game_omt_de_sbc1_f_waiting,
    game_omt_de_sbc1_g1_waiting,
    game_omt_de_sbc1_g2_waiting,
    game_omt_de_sbc1_g3_waiting,
    game_omt_de_sbc1_h_waiting,
    nullptr,
};
