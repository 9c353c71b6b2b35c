// OMT's table game_omt_de_sbc1_g1: instances of the race engine for OMT's map.
#define GAME_FILE omt_de_sbc1_g1
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_sbc1_g1.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/ground.h"
#include "readable/race/move.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"
#include "readable/race/near.h"

using namespace race;

// Exposes four engine routines with Omt as their argument, one for drawing a scene object and
// three for setting up and moving riders, as rows of the waiting table.
static void omt_draw_scene_obj_(void) { eng_draw_scene_obj<Omt>(); }
static void omt_rider_setup_(void) { eng_rider_setup<Omt>(); }
// Rail stepping and omt_rider_move_ are separate instances, and nothing in this file calls one
// from the other.
static void omt_rider_step_rail_(void) { eng_rider_step_rail<Omt>(); }
static void omt_rider_move_(void) { eng_rider_move<Omt>(); }

const GameEntry game_omt_de_sbc1_g1[] = {
    GAME_TABLE_END,
};

const GameEntry game_omt_de_sbc1_g1_waiting[] = {
    GAME_WAITING(omt_draw_scene_obj),
    GAME_WAITING(omt_rider_setup),
    GAME_WAITING(omt_rider_step_rail),
    GAME_WAITING(omt_rider_move),
    GAME_TABLE_END,
};
