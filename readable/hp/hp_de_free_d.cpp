// HP's table game_hp_de_free_d: instances of FREE's banner, ghost and intro
// routines for HP's map.
#define GAME_FILE hp_de_free_d
#include "readable/kit.h"
#include "readable/rows/hp_de_free_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/free_items.h"
#include "readable/race/ghost.h"

using namespace race;

static void hp_draw_banner_(void) { eng_free_draw_banner<Hp>(); }
static void hp_set_ghost_(void) { eng_set_ghost<Hp>(); }
static void hp_draw_intro_(void) { eng_free_draw_intro<Hp>(); }

const GameEntry game_hp_de_free_d[] = {
    GAME_ENTRY(hp_draw_banner),
    GAME_ENTRY(hp_set_ghost),
    GAME_ENTRY(hp_draw_intro),
    GAME_TABLE_END,
};
