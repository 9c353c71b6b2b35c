// SBC2's table game_sbc2_de_sbc1_a: instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_de_sbc1_a
#include "readable/kit.h"
#include "readable/rows/sbc2_de_sbc1_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/objects.h"
#include "readable/race/camera.h"
#include "readable/race/flow.h"

using namespace race;

// Binds 12 engine templates to the Sbc2 map, for starting a frame, settings and views, effects and
// the camera, and lists them in one table. As the wrappers return nothing, the outcome of a test
// such as eng_fx_valid or eng_same_side has to be left where the caller can read it.
static void sbc2_begin_frame_(void) { eng_begin_frame<Sbc2>(); }
static void sbc2_counter_(void) { eng_counter<Sbc2>(); }
static void sbc2_set_setting_(void) { eng_set_setting<Sbc2>(); }
// Not to be confused with sbc2_set_view_ in game_sbc2_de_sbc1_d, which runs eng_set_view, a
// template of its own.
static void sbc2_set_views_(void) { eng_set_views<Sbc2>(); }
static void sbc2_fx_valid_(void) { eng_fx_valid<Sbc2>(); }
static void sbc2_draw_fx_(void) { eng_draw_fx<Sbc2>(); }
static void sbc2_draw_track_sprites_(void) { eng_draw_track_sprites<Sbc2>(); }
static void sbc2_same_side_(void) { eng_same_side<Sbc2>(); }
static void sbc2_attach_camera_(void) { eng_attach_camera<Sbc2>(); }
static void sbc2_init_camera_(void) { eng_init_camera<Sbc2>(); }
static void sbc2_camera_push_(void) { eng_camera_push<Sbc2>(); }
static void sbc2_camera_filter_(void) { eng_camera_filter<Sbc2>(); }

const GameEntry game_sbc2_de_sbc1_a[] = {
    GAME_ENTRY(sbc2_begin_frame),
    GAME_ENTRY(sbc2_counter),
    GAME_ENTRY(sbc2_set_setting),
    GAME_ENTRY(sbc2_set_views),
    GAME_ENTRY(sbc2_fx_valid),
    GAME_ENTRY(sbc2_draw_fx),
    GAME_ENTRY(sbc2_draw_track_sprites),
    GAME_ENTRY(sbc2_same_side),
    GAME_ENTRY(sbc2_attach_camera),
    GAME_ENTRY(sbc2_init_camera),
    GAME_ENTRY(sbc2_camera_push),
    GAME_ENTRY(sbc2_camera_filter),
    GAME_TABLE_END,
};
