// FREE's table game_free_de_sbc1_g1: instances of the race engine for FREE's map.
#define GAME_FILE free_de_sbc1_g1
#include "readable/kit.h"
#include "readable/rows/free_de_sbc1_g1.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/ground.h"
#include "readable/race/move.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"
#include "readable/race/near.h"

using namespace race;

// Puts a single engine routine, the drawing of a scene object, into a table of its own; the end
// marker is still needed, since the array carries no count.
static void free_draw_scene_obj_(void) { eng_draw_scene_obj<Free>(); }

const GameEntry game_free_de_sbc1_g1[] = {
    GAME_ENTRY(free_draw_scene_obj),
    GAME_TABLE_END,
};
