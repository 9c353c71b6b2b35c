// HP's table game_hp_de_sbc1_g1: instances of the race engine's routines for HP's map.
#define GAME_FILE hp_de_sbc1_g1
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc1_g1.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/ground.h"
#include "readable/race/move.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"
#include "readable/race/near.h"

using namespace race;

static void hp_draw_scene_obj_(void) { eng_draw_scene_obj<Hp>(); }

const GameEntry game_hp_de_sbc1_g1[] = {
    GAME_ENTRY(hp_draw_scene_obj),
    GAME_TABLE_END,
};
