// FREE's table game_free_de_sbc1_e: instances of the race engine for FREE's map.
#define GAME_FILE free_de_sbc1_e
#include "readable/kit.h"
#include "readable/rows/free_de_sbc1_e.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/ground.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/record.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Registers four engine routines, for voice, camera trail, marker and segment subdivision, with
// the map type set to Free. They are independent entry points: no wrapper calls another, and the
// order in which they stand here says nothing about the order in which they run.
static void free_play_voice_(void) { eng_play_voice<Free>(); }
static void free_camera_clear_trail_(void) { eng_camera_clear_trail<Free>(); }
static void free_marker_slide_(void) { eng_marker_slide<Free>(); }
static void free_seg_subdiv_(void) { eng_seg_subdiv<Free>(); }

const GameEntry game_free_de_sbc1_e[] = {
    GAME_ENTRY(free_play_voice),
    GAME_ENTRY(free_camera_clear_trail),
    GAME_ENTRY(free_marker_slide),
    GAME_ENTRY(free_seg_subdiv),
    GAME_TABLE_END,
};
