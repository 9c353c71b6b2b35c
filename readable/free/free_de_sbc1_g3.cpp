// FREE's table game_free_de_sbc1_g3: instances of the race engine for FREE's map.
#define GAME_FILE free_de_sbc1_g3
#include "readable/kit.h"
#include "readable/rows/free_de_sbc1_g3.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/flow.h"
#include "readable/race/near.h"

using namespace race;

static void free_draw_sky_(void) { eng_draw_sky<Free>(); }
static void free_sort_obj_near_(void) { eng_sort_obj_near<Free>(); }

const GameEntry game_free_de_sbc1_g3[] = {
    GAME_ENTRY(free_draw_sky),
    GAME_ENTRY(free_sort_obj_near),
    GAME_TABLE_END,
};
