// HP's table game_hp_a: the race set-up, frame and camera routines that HP
// runs as the engine's with its own map, and the rider items and gate times
// it runs as FREE's.
#define GAME_FILE hp_a
#include "readable/kit.h"
#include "readable/rows/hp_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/physics.h"
#include "readable/race/ground.h"
#include "readable/race/record.h"
#include "readable/race/setup.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"
#include "readable/race/tricks.h"
#include "readable/race/free_items.h"

using namespace race;

// Supplies HP's entry points for setting up and releasing a race, stepping and drawing a frame,
// moving the rider and running the camera, by instantiating engine templates with Hp. The template
// bodies are common code, and many are also instantiated with Free, so HP's own addresses and
// offsets have to come from the Hp map, as hp_b.cpp shows with Hp::gl, Hp::fn and Hp::rf. The
// wrappers pass no arguments and impose no order; the caller decides when each one runs.
static void hp_free_race_(void) { eng_free_race<Hp>(); }
static void hp_allocTrackBuffers_(void) { eng_allocTrackBuffers<Hp>(); }
static void hp_free_track_bufs_(void) { eng_free_track_bufs<Hp>(); }
static void hp_init_rider_(void) { eng_init_rider<Hp>(); }
static void hp_resetRider_(void) { eng_resetRider<Hp>(); }
// Easily confused with hp_initRace_ below: eng_init_race and eng_initRace are two templates, and
// both are registered.
static void hp_init_race_(void) { eng_init_race<Hp>(); }
static void hp_alloc_race_(void) { eng_alloc_race<Hp>(); }
static void hp_initRace_(void) { eng_initRace<Hp>(); }
static void hp_rider_setup_(void) { eng_rider_setup<Hp>(); }
static void hp_initRacers_(void) { eng_initRacers<Hp>(); }
static void hp_load_race_data_(void) { eng_loadRaceData<Hp>(); }
static void hp_reset_objects_(void) { eng_reset_objects<Hp>(); }
static void hp_rider_slide_sound_(void) { eng_rider_slide_sound<Hp>(); }
static void hp_update_ranking_(void) { eng_update_ranking<Hp>(); }
static void hp_end_frame_(void) { eng_end_frame<Hp>(); }
static void hp_draw_player_view_(void) { eng_draw_player_view<Hp>(); }
static void hp_draw_objects_(void) { eng_draw_objects<Hp>(); }
static void hp_rider_fx2_(void) { eng_rider_fx2<Hp>(); }
// Here eng_free_ names the program FREE, as it does in eng_free_lap_times below, whereas in
// eng_free_track_bufs it is the verb. hp_rider_fx2_ above runs a different template,
// eng_rider_fx2.
static void hp_rider_fx_(void) { eng_free_rider_fx<Hp>(); }
static void hp_lap_times_(void) { eng_free_lap_times<Hp>(); }
static void hp_set_camera_mode_(void) { eng_set_camera_mode<Hp>(); }
static void hp_camera_filter_(void) { eng_camera_filter<Hp>(); }
static void hp_apply_gravity_(void) { eng_apply_gravity<Hp>(); }
static void hp_limit_speed_(void) { eng_limit_speed<Hp>(); }
static void hp_steer_velocity_(void) { eng_steer_velocity<Hp>(); }
static void hp_slope_average_(void) { eng_slope_average<Hp>(); }
static void hp_jump_start_(void) { eng_jump_start<Hp>(); }
static void hp_update_camera_(void) { eng_update_camera<Hp>(); }
// HP registers this once, where FREE's table has two entries for its instance.
static void hp_rider_nudge_(void) { eng_rider_nudge<Hp>(); }
// The engine's own follow camera, not the eng_sbc2_camera_follow that FREE uses.
static void hp_camera_follow_(void) { eng_camera_follow<Hp>(); }

const GameEntry game_hp_a[] = {
    GAME_ENTRY(hp_free_race),
    GAME_ENTRY(hp_allocTrackBuffers),
    GAME_ENTRY(hp_free_track_bufs),
    GAME_ENTRY(hp_init_rider),
    GAME_ENTRY(hp_resetRider),
    GAME_ENTRY(hp_init_race),
    GAME_ENTRY(hp_alloc_race),
    GAME_ENTRY(hp_initRace),
    GAME_ENTRY(hp_rider_setup),
    GAME_ENTRY(hp_initRacers),
    GAME_ENTRY(hp_load_race_data),
    GAME_ENTRY(hp_reset_objects),
    GAME_ENTRY(hp_rider_slide_sound),
    GAME_ENTRY(hp_update_ranking),
    GAME_ENTRY(hp_end_frame),
    GAME_ENTRY(hp_draw_player_view),
    GAME_ENTRY(hp_draw_objects),
    GAME_ENTRY(hp_rider_fx2),
    GAME_ENTRY(hp_rider_fx),
    GAME_ENTRY(hp_lap_times),
    GAME_ENTRY(hp_set_camera_mode),
    GAME_ENTRY(hp_camera_filter),
    GAME_ENTRY(hp_apply_gravity),
    GAME_ENTRY(hp_limit_speed),
    GAME_ENTRY(hp_steer_velocity),
    GAME_ENTRY(hp_slope_average),
    GAME_ENTRY(hp_jump_start),
    GAME_ENTRY(hp_update_camera),
    GAME_ENTRY(hp_rider_nudge),
    GAME_ENTRY(hp_camera_follow),
    GAME_TABLE_END,
};
