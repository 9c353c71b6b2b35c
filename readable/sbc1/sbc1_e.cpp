// SBC1's table game_sbc1_e: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_e
#include "readable/kit.h"
#include "readable/rows/sbc1_e.h"
#include "readable/race/engine.h"
#include "readable/race/ground.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/record.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Binds 11 engine templates to the Sbc1 map, for jumps, cameras, opponents and voices, and lists
// them in a table closed by an end marker. The wrappers only forward, so behaviour is changed in
// the templates, not here.
static void sbc1_jump_start_(void) { eng_jump_start<Sbc1>(); }
static void sbc1_seg_subdiv_(void) { eng_seg_subdiv<Sbc1>(); }
static void sbc1_jump_score_(void) { eng_jump_score<Sbc1>(); }
// Written without the trailing underscore that most wrappers carry, as is sbc1_free_race below, so
// the wrapper and the argument of its GAME_ENTRY are spelled the same. Keep the spelling when
// copying or renaming such a pair.
static void sbc1_opponents_reset(void) { eng_opponents_reset<Sbc1>(); }
static void sbc1_next_camera_(void) { eng_next_camera<Sbc1>(); }
static void sbc1_camera_clear_trail_(void) { eng_camera_clear_trail<Sbc1>(); }
static void sbc1_camera_first_(void) { eng_camera_first<Sbc1>(); }
static void sbc1_free_race(void) { eng_free_race<Sbc1>(); }
static void sbc1_marker_slide_(void) { eng_marker_slide<Sbc1>(); }
static void sbc1_play_voice_(void) { eng_play_voice<Sbc1>(); }
static void sbc1_say_(void) { eng_say<Sbc1>(); }

const GameEntry game_sbc1_e[] = {
    GAME_ENTRY(sbc1_jump_start),
    GAME_ENTRY(sbc1_seg_subdiv),
    GAME_ENTRY(sbc1_jump_score),
    GAME_ENTRY(sbc1_opponents_reset),
    GAME_ENTRY(sbc1_next_camera),
    GAME_ENTRY(sbc1_camera_clear_trail),
    GAME_ENTRY(sbc1_camera_first),
    GAME_ENTRY(sbc1_free_race),
    GAME_ENTRY(sbc1_marker_slide),
    GAME_ENTRY(sbc1_play_voice),
    GAME_ENTRY(sbc1_say),
    GAME_TABLE_END,
};
