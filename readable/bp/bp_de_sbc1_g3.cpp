// BP's table game_bp_de_sbc1_g3: instances of the race engine for BP's map.
#define GAME_FILE bp_de_sbc1_g3
#include "readable/kit.h"
#include "readable/rows/bp_de_sbc1_g3.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/flow.h"
#include "readable/race/near.h"

using namespace race;

static void bp_draw_sky_(void) { eng_draw_sky<Bp>(); }
static void bp_sort_obj_near_(void) { eng_sort_obj_near<Bp>(); }

const GameEntry game_bp_de_sbc1_g3[] = {
    GAME_ENTRY(bp_draw_sky),
    GAME_ENTRY(bp_sort_obj_near),
    GAME_TABLE_END,
};
