// SBC2's table game_sbc2_de_sbc1_e: instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_de_sbc1_e
#include "readable/kit.h"
#include "readable/rows/sbc2_de_sbc1_e.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/camera.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"
#include "readable/race/ground.h"

using namespace race;

// Gives the game table one plain function for each engine template it needs, instantiated with the
// Sbc2 map type. The functions take no arguments and return nothing, so whatever passes between
// them and their callers goes through shared state. A row carries its wrapper's name, less the
// trailing underscore where there is one.
static void sbc2_opponents_reset(void) { eng_opponents_reset<Sbc2>(); }
static void sbc2_play_voice_(void) { eng_play_voice<Sbc2>(); }
static void sbc2_say_(void) { eng_say<Sbc2>(); }
static void sbc2_camera_clear_trail_(void) { eng_camera_clear_trail<Sbc2>(); }
static void sbc2_marker_slide_(void) { eng_marker_slide<Sbc2>(); }
static void sbc2_seg_subdiv_(void) { eng_seg_subdiv<Sbc2>(); }

const GameEntry game_sbc2_de_sbc1_e[] = {
    GAME_ENTRY(sbc2_opponents_reset),
    GAME_ENTRY(sbc2_play_voice),
    GAME_ENTRY(sbc2_say),
    GAME_ENTRY(sbc2_camera_clear_trail),
    GAME_ENTRY(sbc2_marker_slide),
    GAME_ENTRY(sbc2_seg_subdiv),
    GAME_TABLE_END,
};
