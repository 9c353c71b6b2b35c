// BP's table game_bp_de_sbc2_d: its copies of SBC2's object collision, model
// edge test and segment crossing, instances for BP's map.
#define GAME_FILE bp_de_sbc2_d
#include "readable/kit.h"
#include "readable/rows/bp_de_sbc2_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/traits_sbc2.h"
#include "readable/race/edges.h"

using namespace race;

static void bp_object_collide_(void) { eng_object_collide<Bp>(); }
static void bp_model_edge_hit_(void) { eng_model_edge_hit<Bp>(); }
static void bp_segment_cross16_(void) { eng_segment_cross16<Bp>(); }

const GameEntry game_bp_de_sbc2_d[] = {
    GAME_ENTRY(bp_object_collide),
    GAME_ENTRY(bp_model_edge_hit),
    GAME_ENTRY(bp_segment_cross16),
    GAME_TABLE_END,
};
