// BP's table game_bp_b: its two mesh sorters, the engine's with BP's
// addresses (near limit, screen rectangle, size test and the return points
// handed to the subdivision), and the player's air control, the engine's
// routine with BP's addresses and differences (readable/race/map_bp.h).
#define GAME_FILE bp_b
#include "readable/kit.h"
#include "readable/rows/bp_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/flow.h"
#include "readable/race/zones.h"
#include "readable/race/tricks.h"
#include "readable/race/control.h"
#include "readable/race/control_air.h"
#include "readable/race/control_land.h"

using namespace race;

static void bp_sort_ft3_nl_(void) { eng_sort_ft3_nl<Bp>(); }
static void bp_sort_gt3_(void) { eng_sort_gt3<Bp>(); }
static void bp_playerAirControl_(void) { eng_playerAirControl<Bp>(); }

const GameEntry game_bp_b[] = {
    GAME_ENTRY(bp_sort_ft3_nl),
    GAME_ENTRY(bp_sort_gt3),
    GAME_ENTRY(bp_playerAirControl),
    GAME_TABLE_END,
};
