// HP's table game_hp_de_sbc1_e: instances of the race engine's routines for HP's map.
#define GAME_FILE hp_de_sbc1_e
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc1_e.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/ground.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/record.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Supplies four engine routines instantiated for HP's map, each a plain forwarding call that
// leaves arguments and results in guest state.
static void hp_play_voice_(void) { eng_play_voice<Hp>(); }
static void hp_camera_clear_trail_(void) { eng_camera_clear_trail<Hp>(); }
static void hp_marker_slide_(void) { eng_marker_slide<Hp>(); }
static void hp_seg_subdiv_(void) { eng_seg_subdiv<Hp>(); }

// GAME_TABLE_END expands to a row with a null function and the name "hp_de_sbc1_e", taken from
// GAME_FILE, so it has to stay last.
const GameEntry game_hp_de_sbc1_e[] = {
    GAME_ENTRY(hp_play_voice),
    GAME_ENTRY(hp_camera_clear_trail),
    GAME_ENTRY(hp_marker_slide),
    GAME_ENTRY(hp_seg_subdiv),
    GAME_TABLE_END,
};
