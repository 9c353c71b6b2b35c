// BP's table game_bp_de_sbc1_a: instances of the race engine for BP's map.
#define GAME_FILE bp_de_sbc1_a
#include "readable/kit.h"
#include "readable/rows/bp_de_sbc1_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/physics.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Binds the race engine's routines for riders, cameras, scenery, shadows, ranking and speed to BP.
// Each wrapper takes no C++ arguments and returns nothing; it only calls an engine template with
// Bp, the type that supplies this map's values. The wrappers are static, so the table at the end
// is what hands them to the rest of the program. Behaviour is changed in the engine's headers or
// in BP's map, not here.
static void bp_counter_(void) { eng_counter<Bp>(); }
static void bp_set_setting_(void) { eng_set_setting<Bp>(); }
// Differs by one letter from bp_set_view_ in bp_de_sbc1_d.cpp, which calls another template,
// eng_set_view, and has its entry in another table.
static void bp_set_views_(void) { eng_set_views<Bp>(); }
static void bp_fx_valid_(void) { eng_fx_valid<Bp>(); }
static void bp_draw_scenery_(void) { eng_draw_scenery<Bp>(); }
static void bp_draw_fx_(void) { eng_draw_fx<Bp>(); }
static void bp_draw_track_sprites_(void) { eng_draw_track_sprites<Bp>(); }
static void bp_same_side_(void) { eng_same_side<Bp>(); }
static void bp_reset_objects_(void) { eng_reset_objects<Bp>(); }
static void bp_rider_slide_sound_(void) { eng_rider_slide_sound<Bp>(); }
static void bp_update_ranking_(void) { eng_update_ranking<Bp>(); }
static void bp_draw_shadows_(void) { eng_draw_shadows<Bp>(); }
static void bp_init_rider_(void) { eng_init_rider<Bp>(); }
static void bp_attach_camera_(void) { eng_attach_camera<Bp>(); }
static void bp_init_camera_(void) { eng_init_camera<Bp>(); }
static void bp_set_camera_mode_(void) { eng_set_camera_mode<Bp>(); }
static void bp_camera_push_(void) { eng_camera_push<Bp>(); }
static void bp_camera_filter_(void) { eng_camera_filter<Bp>(); }
static void bp_update_camera_(void) { eng_update_camera<Bp>(); }
static void bp_apply_gravity_(void) { eng_apply_gravity<Bp>(); }
// The boost of bp_draw_speed_glow_ in bp_a.cpp needs mode 3 and a rider speed of at least 58897,
// so 58896 gives none. Limits that hold the speed below that figure would keep the boost off.
static void bp_limit_speed_(void) { eng_limit_speed<Bp>(); }
static void bp_steer_velocity_(void) { eng_steer_velocity<Bp>(); }
static void bp_slope_average_(void) { eng_slope_average<Bp>(); }

// GAME_ENTRY takes the name without the closing underscore: bp_counter stands for bp_counter_.
const GameEntry game_bp_de_sbc1_a[] = {
    GAME_ENTRY(bp_counter),
    GAME_ENTRY(bp_set_setting),
    GAME_ENTRY(bp_set_views),
    GAME_ENTRY(bp_fx_valid),
    GAME_ENTRY(bp_draw_scenery),
    GAME_ENTRY(bp_draw_fx),
    GAME_ENTRY(bp_draw_track_sprites),
    GAME_ENTRY(bp_same_side),
    GAME_ENTRY(bp_reset_objects),
    GAME_ENTRY(bp_rider_slide_sound),
    GAME_ENTRY(bp_update_ranking),
    GAME_ENTRY(bp_draw_shadows),
    GAME_ENTRY(bp_init_rider),
    GAME_ENTRY(bp_attach_camera),
    GAME_ENTRY(bp_init_camera),
    GAME_ENTRY(bp_set_camera_mode),
    GAME_ENTRY(bp_camera_push),
    GAME_ENTRY(bp_camera_filter),
    GAME_ENTRY(bp_update_camera),
    GAME_ENTRY(bp_apply_gravity),
    GAME_ENTRY(bp_limit_speed),
    GAME_ENTRY(bp_steer_velocity),
    GAME_ENTRY(bp_slope_average),
    GAME_TABLE_END,
};
