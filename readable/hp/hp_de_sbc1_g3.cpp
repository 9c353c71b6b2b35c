// HP's table game_hp_de_sbc1_g3: instances of the race engine's routines for HP's map.
#define GAME_FILE hp_de_sbc1_g3
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc1_g3.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/flow.h"
#include "readable/race/near.h"

using namespace race;

static void hp_draw_sky_(void) { eng_draw_sky<Hp>(); }
static void hp_sort_obj_near_(void) { eng_sort_obj_near<Hp>(); }

const GameEntry game_hp_de_sbc1_g3[] = {
    GAME_ENTRY(hp_draw_sky),
    GAME_ENTRY(hp_sort_obj_near),
    GAME_TABLE_END,
};
