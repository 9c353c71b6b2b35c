// OMT's table game_omt_de_sbc1_e: instances of the race engine for OMT's map.
#define GAME_FILE omt_de_sbc1_e
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_sbc1_e.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/ground.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/record.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Instantiates eight engine routines for Omt, for freeing a race, cameras, jumps, a marker and
// segment subdivision, and puts them all in the waiting table. The allocating counterpart by name,
// omt_alloc_race_, is in omt_a.cpp.
static void omt_free_race(void) { eng_free_race<Omt>(); }
static void omt_next_camera_(void) { eng_next_camera<Omt>(); }
// Other camera routines are spread over omt_a.cpp and omt_de_sbc1_a.cpp, so a change to camera
// state shared in the engine has to be checked against those instances too.
static void omt_camera_first_(void) { eng_camera_first<Omt>(); }
static void omt_jump_start_(void) { eng_jump_start<Omt>(); }
static void omt_jump_score_(void) { eng_jump_score<Omt>(); }
static void omt_camera_clear_trail_(void) { eng_camera_clear_trail<Omt>(); }
static void omt_marker_slide_(void) { eng_marker_slide<Omt>(); }
static void omt_seg_subdiv_(void) { eng_seg_subdiv<Omt>(); }

const GameEntry game_omt_de_sbc1_e[] = {
    GAME_TABLE_END,
};

// omt_free_race is both row and function name, while the other seven rows drop the wrapper's
// trailing underscore.
const GameEntry game_omt_de_sbc1_e_waiting[] = {
    GAME_WAITING(omt_free_race),
    GAME_WAITING(omt_next_camera),
    GAME_WAITING(omt_camera_first),
    GAME_WAITING(omt_jump_start),
    GAME_WAITING(omt_jump_score),
    GAME_WAITING(omt_camera_clear_trail),
    GAME_WAITING(omt_marker_slide),
    GAME_WAITING(omt_seg_subdiv),
    GAME_TABLE_END,
};
