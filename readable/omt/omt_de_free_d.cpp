// OMT's table game_omt_de_free_d: FREE's ghost set-up with OMT's data.
#define GAME_FILE omt_de_free_d
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_free_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/ghost.h"

using namespace race;

// Ties eng_set_ghost to Omt through one wrapper, whose row is in the waiting table; the main table
// holds no row but its end marker.
static void omt_set_ghost_(void) { eng_set_ghost<Omt>(); }

const GameEntry game_omt_de_free_d[] = {
    GAME_TABLE_END,
};

const GameEntry game_omt_de_free_d_waiting[] = {
    GAME_WAITING(omt_set_ghost),
    GAME_TABLE_END,
};
