// SBC1's table game_sbc1_g1: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_g1
#include "readable/kit.h"
#include "readable/rows/sbc1_g1.h"
#include "readable/race/engine.h"
#include "readable/race/ground.h"
#include "readable/race/move.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"
#include "readable/race/near.h"

using namespace race;

// Binds five engine templates to the Sbc1 map, for rider movement, rider setup, opponents and
// scene objects, and lists them in one table.
static void sbc1_rider_step_rail_(void) { eng_rider_step_rail<Sbc1>(); }
static void sbc1_rider_move_(void) { eng_rider_move<Sbc1>(); }
// SBC2 binds eng_rider_setup too, in game_sbc2_b, and eng_draw_scene_obj in game_sbc2_a. The two
// instances are separate functions, but they come from one body, so test both games after an edit.
static void sbc1_rider_setup_(void) { eng_rider_setup<Sbc1>(); }
static void sbc1_opponent_run_(void) { eng_opponent_run<Sbc1>(); }
static void sbc1_draw_scene_obj_(void) { eng_draw_scene_obj<Sbc1>(); }

const GameEntry game_sbc1_g1[] = {
    GAME_ENTRY(sbc1_rider_step_rail),
    GAME_ENTRY(sbc1_rider_move),
    GAME_ENTRY(sbc1_rider_setup),
    GAME_ENTRY(sbc1_opponent_run),
    GAME_ENTRY(sbc1_draw_scene_obj),
    GAME_TABLE_END,
};
