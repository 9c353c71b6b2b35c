// OMT's table game_omt_b: the engine's subdivided-triangle sorters for OMT's map.
#define GAME_FILE omt_b
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/flow.h"

using namespace race;

// Instantiates two engine triangle sorters, eng_sort_ft3_nl and eng_sort_gt3, for Omt and lists
// both in the waiting table.
static void omt_sort_ft3_nl_(void) { eng_sort_ft3_nl<Omt>(); }
static void omt_sort_gt3_(void) { eng_sort_gt3<Omt>(); }

// Holds just the end row, so a walk from the first element stops at once.
const GameEntry game_omt_b[] = {
    GAME_TABLE_END,
};

const GameEntry game_omt_b_waiting[] = {
    GAME_WAITING(omt_sort_ft3_nl),
    GAME_WAITING(omt_sort_gt3),
    GAME_TABLE_END,
};
