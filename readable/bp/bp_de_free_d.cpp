// BP's table game_bp_de_free_d: its copy of FREE's powder snow, drawing BP's
// random points, an instance for BP's map.
#define GAME_FILE bp_de_free_d
#include "readable/kit.h"
#include "readable/rows/bp_de_free_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/snow.h"

using namespace race;

static void bp_draw_snow_(void) { eng_free_draw_snow<Bp>(); }

const GameEntry game_bp_de_free_d[] = {
    GAME_ENTRY(bp_draw_snow),
    GAME_TABLE_END,
};
