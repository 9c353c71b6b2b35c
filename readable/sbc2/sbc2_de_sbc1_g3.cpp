// SBC2's table game_sbc2_de_sbc1_g3: instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_de_sbc1_g3
#include "readable/kit.h"
#include "readable/rows/sbc2_de_sbc1_g3.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/flow.h"
#include "readable/race/near.h"

using namespace race;

static void sbc2_draw_sky_(void) { eng_draw_sky<Sbc2>(); }
static void sbc2_sort_obj_near_(void) { eng_sort_obj_near<Sbc2>(); }

const GameEntry game_sbc2_de_sbc1_g3[] = {
    GAME_ENTRY(sbc2_draw_sky),
    GAME_ENTRY(sbc2_sort_obj_near),
    GAME_TABLE_END,
};
