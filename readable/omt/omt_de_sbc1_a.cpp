// OMT's table game_omt_de_sbc1_a: instances of the race engine for OMT's map.
#define GAME_FILE omt_de_sbc1_a
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_sbc1_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/physics.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Gives 27 race-engine routines an Omt instance, from frame and view handling to drawing, camera
// and rider physics. The wrappers are independent: none calls another here, so the order in which
// they are written says nothing about the order in which a race runs them. Three are rows of the
// first table and the other 24 of the waiting table, with no name in both. Being static, a wrapper
// is visible in this file alone, and its table row is what makes it reachable from elsewhere.
static void omt_begin_frame_(void) { eng_begin_frame<Omt>(); }
static void omt_counter_(void) { eng_counter<Omt>(); }
static void omt_set_setting_(void) { eng_set_setting<Omt>(); }
// Separate from omt_set_view_ in omt_de_sbc1_d.cpp, which runs the singular eng_set_view.
static void omt_set_views_(void) { eng_set_views<Omt>(); }
static void omt_draw_player_view_(void) { eng_draw_player_view<Omt>(); }
static void omt_fx_valid_(void) { eng_fx_valid<Omt>(); }
static void omt_draw_scenery_(void) { eng_draw_scenery<Omt>(); }
static void omt_draw_fx_(void) { eng_draw_fx<Omt>(); }
static void omt_draw_track_sprites_(void) { eng_draw_track_sprites<Omt>(); }
static void omt_same_side_(void) { eng_same_side<Omt>(); }
static void omt_reset_objects_(void) { eng_reset_objects<Omt>(); }
// eng_slide_sound, wrapped in omt_de_sbc1_c.cpp, is a different template; a change to one does not
// carry over to the other.
static void omt_rider_slide_sound_(void) { eng_rider_slide_sound<Omt>(); }
// The fx2 and fx wrappers run two distinct templates, not one template with two settings.
static void omt_rider_fx2_(void) { eng_rider_fx2<Omt>(); }
static void omt_rider_fx_(void) { eng_rider_fx<Omt>(); }
static void omt_update_ranking_(void) { eng_update_ranking<Omt>(); }
// The plural matters: omt_drawShadow_ in omt_de_sbc1_b.cpp instantiates eng_drawShadow, a template
// of its own.
static void omt_draw_shadows_(void) { eng_draw_shadows<Omt>(); }
// One of three similarly named rider routines; eng_resetRider is wrapped in omt_de_sbc1_b.cpp and
// eng_rider_setup in omt_de_sbc1_g1.cpp.
static void omt_init_rider_(void) { eng_init_rider<Omt>(); }
static void omt_attach_camera_(void) { eng_attach_camera<Omt>(); }
static void omt_init_camera_(void) { eng_init_camera<Omt>(); }
static void omt_set_camera_mode_(void) { eng_set_camera_mode<Omt>(); }
static void omt_camera_push_(void) { eng_camera_push<Omt>(); }
static void omt_camera_filter_(void) { eng_camera_filter<Omt>(); }
static void omt_camera_follow_(void) { eng_camera_follow<Omt>(); }
static void omt_apply_gravity_(void) { eng_apply_gravity<Omt>(); }
static void omt_limit_speed_(void) { eng_limit_speed<Omt>(); }
static void omt_steer_velocity_(void) { eng_steer_velocity<Omt>(); }
static void omt_slope_average_(void) { eng_slope_average<Omt>(); }

// These rows are left out of the waiting table below. Keep it so when a row moves from one table
// to the other: take it out of the first place as it goes into the second.
const GameEntry game_omt_de_sbc1_a[] = {
    GAME_ENTRY(omt_reset_objects),
    GAME_ENTRY(omt_attach_camera),
    GAME_ENTRY(omt_camera_push),
    GAME_TABLE_END,
};

const GameEntry game_omt_de_sbc1_a_waiting[] = {
    GAME_WAITING(omt_begin_frame),
    GAME_WAITING(omt_counter),
    GAME_WAITING(omt_set_setting),
    GAME_WAITING(omt_set_views),
    GAME_WAITING(omt_draw_player_view),
    GAME_WAITING(omt_fx_valid),
    GAME_WAITING(omt_draw_scenery),
    GAME_WAITING(omt_draw_fx),
    GAME_WAITING(omt_draw_track_sprites),
    GAME_WAITING(omt_same_side),
    GAME_WAITING(omt_rider_slide_sound),
    GAME_WAITING(omt_rider_fx2),
    GAME_WAITING(omt_rider_fx),
    GAME_WAITING(omt_update_ranking),
    GAME_WAITING(omt_draw_shadows),
    GAME_WAITING(omt_init_rider),
    GAME_WAITING(omt_init_camera),
    GAME_WAITING(omt_set_camera_mode),
    GAME_WAITING(omt_camera_filter),
    GAME_WAITING(omt_camera_follow),
    GAME_WAITING(omt_apply_gravity),
    GAME_WAITING(omt_limit_speed),
    GAME_WAITING(omt_steer_velocity),
    GAME_WAITING(omt_slope_average),
    GAME_TABLE_END,
};
