// SBC1's table game_sbc1_a: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_a
#include "readable/kit.h"
#include "readable/rows/sbc1_a.h"
#include "readable/race/engine.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/physics.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Binds the race engine's eng_ templates to the Sbc1 type and publishes the results as registry
// entries. Each wrapper instantiates one template and does nothing else, so behaviour changes
// belong in the race headers, where an edit can also reach instances for other maps. The wrappers
// take no parameters and return nothing, so inputs and results have to travel outside the C++
// call. They are static, which leaves the table at the end as the way other source files reach
// them.
static void sbc1_apply_gravity_(void) { eng_apply_gravity<Sbc1>(); }
static void sbc1_limit_speed_(void) { eng_limit_speed<Sbc1>(); }
static void sbc1_steer_velocity_(void) { eng_steer_velocity<Sbc1>(); }
static void sbc1_slope_average_(void) { eng_slope_average<Sbc1>(); }
// A registry row holds the name and the function in separate columns, so one wrapper can serve
// several rows: in sbc2_f.h both sbc2_rider_nudge and sbc2_jump_push run sbc2_rider_nudge_. In
// this table the wrapper backs a single entry.
static void sbc1_rider_nudge_(void) { eng_rider_nudge<Sbc1>(); }
static void sbc1_reset_objects_(void) { eng_reset_objects<Sbc1>(); }
static void sbc1_draw_objects_(void) { eng_draw_objects<Sbc1>(); }
static void sbc1_attach_camera_(void) { eng_attach_camera<Sbc1>(); }
static void sbc1_update_opponents_(void) { eng_update_opponents<Sbc1>(); }
static void sbc1_update_ranking_(void) { eng_update_ranking<Sbc1>(); }
static void sbc1_init_camera_(void) { eng_init_camera<Sbc1>(); }
static void sbc1_camera_push_(void) { eng_camera_push<Sbc1>(); }
static void sbc1_set_camera_mode_(void) { eng_set_camera_mode<Sbc1>(); }
static void sbc1_update_camera_(void) { eng_update_camera<Sbc1>(); }
static void sbc1_camera_follow_(void) { eng_camera_follow<Sbc1>(); }
static void sbc1_camera_filter_(void) { eng_camera_filter<Sbc1>(); }
static void sbc1_alloc_race_(void) { eng_alloc_race<Sbc1>(); }
// Not the same routine as sbc1_initRace_ in sbc1_b.cpp, which instantiates eng_initRace; the two
// names differ only in spelling, so check which template is meant before editing.
static void sbc1_init_race_(void) { eng_init_race<Sbc1>(); }
static void sbc1_init_rider_(void) { eng_init_rider<Sbc1>(); }
static void sbc1_counter_(void) { eng_counter<Sbc1>(); }
static void sbc1_set_setting_(void) { eng_set_setting<Sbc1>(); }
static void sbc1_begin_frame_(void) { eng_begin_frame<Sbc1>(); }
static void sbc1_draw_player_view_(void) { eng_draw_player_view<Sbc1>(); }
static void sbc1_set_views_(void) { eng_set_views<Sbc1>(); }
static void sbc1_draw_scenery_(void) { eng_draw_scenery<Sbc1>(); }
static void sbc1_same_side_(void) { eng_same_side<Sbc1>(); }
static void sbc1_draw_track_sprites_(void) { eng_draw_track_sprites<Sbc1>(); }
static void sbc1_draw_shadows_(void) { eng_draw_shadows<Sbc1>(); }
static void sbc1_rider_fx_(void) { eng_rider_fx<Sbc1>(); }
static void sbc1_rider_fx2_(void) { eng_rider_fx2<Sbc1>(); }
static void sbc1_fx_valid_(void) { eng_fx_valid<Sbc1>(); }
static void sbc1_draw_fx_(void) { eng_draw_fx<Sbc1>(); }
static void sbc1_rider_slide_sound_(void) { eng_rider_slide_sound<Sbc1>(); }

// Holds 33 entries before GAME_TABLE_END, matching X(sbc1_a, 33) in tables.h, which does not count
// the terminator. Adding or dropping an entry puts that count out of step until the row headers
// are regenerated.
const GameEntry game_sbc1_a[] = {
    GAME_ENTRY(sbc1_apply_gravity),
    GAME_ENTRY(sbc1_limit_speed),
    GAME_ENTRY(sbc1_steer_velocity),
    GAME_ENTRY(sbc1_slope_average),
    GAME_ENTRY(sbc1_rider_nudge),
    GAME_ENTRY(sbc1_reset_objects),
    GAME_ENTRY(sbc1_draw_objects),
    GAME_ENTRY(sbc1_attach_camera),
    GAME_ENTRY(sbc1_update_opponents),
    GAME_ENTRY(sbc1_update_ranking),
    GAME_ENTRY(sbc1_init_camera),
    GAME_ENTRY(sbc1_camera_push),
    GAME_ENTRY(sbc1_set_camera_mode),
    GAME_ENTRY(sbc1_update_camera),
    GAME_ENTRY(sbc1_camera_follow),
    GAME_ENTRY(sbc1_camera_filter),
    GAME_ENTRY(sbc1_alloc_race),
    GAME_ENTRY(sbc1_init_race),
    GAME_ENTRY(sbc1_init_rider),
    GAME_ENTRY(sbc1_counter),
    GAME_ENTRY(sbc1_set_setting),
    GAME_ENTRY(sbc1_begin_frame),
    GAME_ENTRY(sbc1_draw_player_view),
    GAME_ENTRY(sbc1_set_views),
    GAME_ENTRY(sbc1_draw_scenery),
    GAME_ENTRY(sbc1_same_side),
    GAME_ENTRY(sbc1_draw_track_sprites),
    GAME_ENTRY(sbc1_draw_shadows),
    GAME_ENTRY(sbc1_rider_fx),
    GAME_ENTRY(sbc1_rider_fx2),
    GAME_ENTRY(sbc1_fx_valid),
    GAME_ENTRY(sbc1_draw_fx),
    GAME_ENTRY(sbc1_rider_slide_sound),
    GAME_TABLE_END,
};
