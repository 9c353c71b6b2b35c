// BP's table game_bp_de_free_c: its copy of FREE's announcement, an instance
// for BP's map.
#define GAME_FILE bp_de_free_c
#include "readable/kit.h"
#include "readable/rows/bp_de_free_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/free_items.h"

using namespace race;

static void bp_say_(void) { eng_free_say<Bp>(); }

const GameEntry game_bp_de_free_c[] = {
    GAME_ENTRY(bp_say),
    GAME_TABLE_END,
};
