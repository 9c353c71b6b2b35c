// BP's table game_bp_de_sbc1_g1: instances of the race engine for BP's map.
#define GAME_FILE bp_de_sbc1_g1
#include "readable/kit.h"
#include "readable/rows/bp_de_sbc1_g1.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/ground.h"
#include "readable/race/move.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"
#include "readable/race/near.h"

using namespace race;

// Gives scene object drawing and the rider's set-up, rail step and movement a Bp form, each
// wrapper passing straight to its engine template and holding no state of its own.
static void bp_draw_scene_obj_(void) { eng_draw_scene_obj<Bp>(); }
static void bp_rider_setup_(void) { eng_rider_setup<Bp>(); }
static void bp_rider_step_rail_(void) { eng_rider_step_rail<Bp>(); }
static void bp_rider_move_(void) { eng_rider_move<Bp>(); }

// The wrappers are static, so other source files can reach them by name only through this table.
const GameEntry game_bp_de_sbc1_g1[] = {
    GAME_ENTRY(bp_draw_scene_obj),
    GAME_ENTRY(bp_rider_setup),
    GAME_ENTRY(bp_rider_step_rail),
    GAME_ENTRY(bp_rider_move),
    GAME_TABLE_END,
};
