// OMT's table game_omt_a: its race set-up, frame end, object drawing and camera
// (the engine with OMT's traits), and the engine routines OMT shares with the
// other race overlays.
#define GAME_FILE omt_a
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/flow.h"

using namespace race;

// Binds race-engine templates to Omt and lists the results in two tables. A wrapper has no
// parameters and returns nothing, so a routine's inputs and results have to travel outside the C++
// call, in state that the engine itself reads and writes. No game logic lives here: a change in
// behaviour belongs in the eng_ template, where it reaches any other traits that instantiate it,
// or in Omt, where it reaches this map's instances. The wrappers stand above the tables so that
// their names are declared before a row can use them.
static void omt_init_race_(void) { eng_init_race<Omt>(); }
static void omt_alloc_race_(void) { eng_alloc_race<Omt>(); }
static void omt_end_frame_(void) { eng_end_frame<Omt>(); }
static void omt_draw_objects_(void) { eng_draw_objects<Omt>(); }
static void omt_update_camera_(void) { eng_update_camera<Omt>(); }
static void omt_rider_nudge_(void) { eng_rider_nudge<Omt>(); }
static void omt_load_race_data_(void) { eng_loadRaceData<Omt>(); }
static void omt_alloc_track_bufs_(void) { eng_allocTrackBuffers<Omt>(); }
static void omt_free_track_bufs(void) { eng_free_track_bufs<Omt>(); }
// Not the template behind omt_init_race_ above: eng_initRace and eng_init_race differ just in
// spelling, and swapping one for the other would still compile.
static void omt_initRace_(void) { eng_initRace<Omt>(); }
static void omt_initRacers_(void) { eng_initRacers<Omt>(); }
static void omt_nop(void) { eng_nop<Omt>(); }
static void omt_sort_start_banner(void) { eng_sort_start_banner<Omt>(); }
static void omt_hud2_init(void) { eng_hud2_init<Omt>(); }
// The row name and the engine name differ here, so look for eng_free_hud_bufs to find the body.
static void omt_free_bufs_a(void) { eng_free_hud_bufs<Omt>(); }
static void omt_dome_free(void) { eng_free_dome<Omt>(); }
// Runs eng_free_rpoints; the matching eng_rpoints_init is wrapped in omt_de_sbc1_c.cpp as
// omt_rpoints_init_, apart from the omt_particles_ wrappers there.
static void omt_particles_free(void) { eng_free_rpoints<Omt>(); }
static void omt_free_ptr(void) { eng_free_ptr<Omt>(); }
static void omt_clut_restore_(void) { eng_clut_restore<Omt>(); }
// Runs eng_upload_cluts, not a second instance of eng_clut_restore as the name suggests.
static void omt_clut_restore2_(void) { eng_upload_cluts<Omt>(); }
static void omt_anim_group_(void) { eng_anim_group<Omt>(); }

const GameEntry game_omt_a[] = {
    GAME_ENTRY(omt_nop),
    GAME_ENTRY(omt_free_ptr),
    GAME_TABLE_END,
};

// Row names leave off the trailing underscore that many wrappers carry: omt_init_race is the row,
// omt_init_race_ the function. The array holds no count, so a new row must go before
// GAME_TABLE_END, which marks where the rows stop.
const GameEntry game_omt_a_waiting[] = {
    GAME_WAITING(omt_init_race),
    GAME_WAITING(omt_alloc_race),
    GAME_WAITING(omt_end_frame),
    GAME_WAITING(omt_draw_objects),
    GAME_WAITING(omt_update_camera),
    GAME_WAITING(omt_rider_nudge),
    GAME_WAITING(omt_rider_nudge2),
    GAME_WAITING(omt_load_race_data),
    GAME_WAITING(omt_alloc_track_bufs),
    GAME_WAITING(omt_free_track_bufs),
    GAME_WAITING(omt_initRace),
    GAME_WAITING(omt_initRacers),
    GAME_WAITING(omt_sort_start_banner),
    GAME_WAITING(omt_hud2_init),
    GAME_WAITING(omt_free_bufs_a),
    GAME_WAITING(omt_dome_free),
    GAME_WAITING(omt_particles_free),
    GAME_WAITING(omt_clut_restore),
    GAME_WAITING(omt_clut_restore2),
    GAME_WAITING(omt_anim_group),
    GAME_TABLE_END,
};
