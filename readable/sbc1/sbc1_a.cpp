// SBC1's table game_sbc1_a: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_a
#include "readable/kit.h"
#include "readable/rows/sbc1_a.h"
#include "readable/race/engine.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/physics.h"

using namespace race;

static void sbc1_apply_gravity_(void) { eng_apply_gravity<Sbc1>(); }
static void sbc1_limit_speed_(void) { eng_limit_speed<Sbc1>(); }
static void sbc1_steer_velocity_(void) { eng_steer_velocity<Sbc1>(); }
static void sbc1_slope_average_(void) { eng_slope_average<Sbc1>(); }

static void sbc1_reset_objects_(void) { eng_reset_objects<Sbc1>(); }
static void sbc1_draw_objects_(void) { eng_draw_objects<Sbc1>(); }
static void sbc1_attach_camera_(void) { eng_attach_camera<Sbc1>(); }
static void sbc1_init_camera_(void) { eng_init_camera<Sbc1>(); }
static void sbc1_camera_push_(void) { eng_camera_push<Sbc1>(); }
static void sbc1_set_camera_mode_(void) { eng_set_camera_mode<Sbc1>(); }
static void sbc1_update_camera_(void) { eng_update_camera<Sbc1>(); }
static void sbc1_camera_follow_(void) { eng_camera_follow<Sbc1>(); }
static void sbc1_camera_filter_(void) { eng_camera_filter<Sbc1>(); }

static void sbc1_rider_nudge_(void) { eng_rider_nudge<Sbc1>(); }

const GameEntry game_sbc1_a[] = {
    GAME_ENTRY(sbc1_apply_gravity),
    GAME_ENTRY(sbc1_limit_speed),
    GAME_ENTRY(sbc1_steer_velocity),
    GAME_ENTRY(sbc1_slope_average),
    GAME_ENTRY(sbc1_rider_nudge),
    GAME_ENTRY(sbc1_reset_objects),
    GAME_ENTRY(sbc1_draw_objects),
    GAME_ENTRY(sbc1_attach_camera),
    GAME_ENTRY(sbc1_init_camera),
    GAME_ENTRY(sbc1_camera_push),
    GAME_ENTRY(sbc1_set_camera_mode),
    GAME_ENTRY(sbc1_update_camera),
    GAME_ENTRY(sbc1_camera_follow),
    GAME_ENTRY(sbc1_camera_filter),
    GAME_TABLE_END,
};
