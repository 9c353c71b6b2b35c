// BP's table game_bp_de_sbc1_e: instances of the race engine for BP's map.
#define GAME_FILE bp_de_sbc1_e
#include "readable/kit.h"
#include "readable/rows/bp_de_sbc1_e.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/ground.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/record.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Binds the race's release, camera switching, jump and track helpers to BP, each through one
// engine template. bp_free_race answers eng_alloc_race, bound in bp_a.cpp, and it alone here lacks
// the closing underscore.
static void bp_free_race(void) { eng_free_race<Bp>(); }
static void bp_next_camera_(void) { eng_next_camera<Bp>(); }
static void bp_camera_first_(void) { eng_camera_first<Bp>(); }
static void bp_jump_start_(void) { eng_jump_start<Bp>(); }
static void bp_jump_score_(void) { eng_jump_score<Bp>(); }
static void bp_camera_clear_trail_(void) { eng_camera_clear_trail<Bp>(); }
static void bp_marker_slide_(void) { eng_marker_slide<Bp>(); }
static void bp_seg_subdiv_(void) { eng_seg_subdiv<Bp>(); }

const GameEntry game_bp_de_sbc1_e[] = {
    GAME_ENTRY(bp_free_race),
    GAME_ENTRY(bp_next_camera),
    GAME_ENTRY(bp_camera_first),
    GAME_ENTRY(bp_jump_start),
    GAME_ENTRY(bp_jump_score),
    GAME_ENTRY(bp_camera_clear_trail),
    GAME_ENTRY(bp_marker_slide),
    GAME_ENTRY(bp_seg_subdiv),
    GAME_TABLE_END,
};
