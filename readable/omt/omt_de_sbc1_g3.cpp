// OMT's table game_omt_de_sbc1_g3: instances of the race engine for OMT's map.
#define GAME_FILE omt_de_sbc1_g3
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_sbc1_g3.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/flow.h"
#include "readable/race/near.h"

using namespace race;

// Instantiates the engine's sky drawing and near-object sorting for Omt, two independent routines
// that share no state in this file, and lists both in the waiting table.
static void omt_draw_sky_(void) { eng_draw_sky<Omt>(); }
static void omt_sort_obj_near_(void) { eng_sort_obj_near<Omt>(); }

const GameEntry game_omt_de_sbc1_g3[] = {
    GAME_TABLE_END,
};

const GameEntry game_omt_de_sbc1_g3_waiting[] = {
    GAME_WAITING(omt_draw_sky),
    GAME_WAITING(omt_sort_obj_near),
    GAME_TABLE_END,
};
