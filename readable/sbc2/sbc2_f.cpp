// SBC2's table game_sbc2_f: instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_f
#include "readable/kit.h"
#include "readable/rows/sbc2_f.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/physics.h"
#include "readable/race/flow.h"
#include "readable/race/ground.h"
#include "readable/race/record.h"
#include "readable/race/setup.h"
#include "readable/race/tricks.h"
#include "readable/race/walls.h"
#include "readable/race/move.h"

using namespace race;

// Binds the engine's object, rider, camera, collision and drawing templates to the Sbc2 map and
// lists them as rows of one table. Each wrapper only forwards, with no arguments or result, so the
// templates find their inputs in shared state. The map type is the template's sole parameter here,
// which is how one engine body serves several maps. Nothing here sets an order of calls: that lies
// with whoever runs the rows.
static void sbc2_draw_objects_(void) { eng_draw_objects<Sbc2>(); }
static void sbc2_reset_objects_(void) { eng_reset_objects<Sbc2>(); }
static void sbc2_rider_slide_sound_(void) { eng_rider_slide_sound<Sbc2>(); }
static void sbc2_init_rider_(void) { eng_init_rider<Sbc2>(); }
static void sbc2_set_camera_mode_(void) { eng_set_camera_mode<Sbc2>(); }
static void sbc2_apply_gravity_(void) { eng_apply_gravity<Sbc2>(); }
static void sbc2_limit_speed_(void) { eng_limit_speed<Sbc2>(); }
static void sbc2_steer_velocity_(void) { eng_steer_velocity<Sbc2>(); }
static void sbc2_slope_average_(void) { eng_slope_average<Sbc2>(); }
static void sbc2_rider_nudge_(void) { eng_rider_nudge<Sbc2>(); }
static void sbc2_allocTrackBuffers_(void) { eng_allocTrackBuffers<Sbc2>(); }
static void sbc2_resetRider_(void) { eng_resetRider<Sbc2>(); }
static void sbc2_nop(void) { eng_nop<Sbc2>(); }
static void sbc2_readTrickCombos_(void) { eng_readTrickCombos<Sbc2>(); }
// The row and the template have different names: the code behind sbc2_banner_sort is
// eng_sort_start_banner.
static void sbc2_banner_sort_(void) { eng_sort_start_banner<Sbc2>(); }
static void sbc2_groundContact_(void) { eng_groundContact<Sbc2>(); }
static void sbc2_rider_step_rail_(void) { eng_rider_step_rail<Sbc2>(); }
static void sbc2_rider_move_(void) { eng_rider_move<Sbc2>(); }
static void sbc2_collide_(void) { eng_collide<Sbc2>(); }
static void sbc2_rider_update_(void) { eng_rider_update<Sbc2>(); }
static void sbc2_record_init_(void) { eng_record_init<Sbc2>(); }
static void sbc2_hud2_init_(void) { eng_hud2_init<Sbc2>(); }
static void sbc2_clut_restore_(void) { eng_clut_restore<Sbc2>(); }
// The same template as the row before, instantiated with Sbc2ClutSwap instead of Sbc2. A change to
// eng_clut_restore therefore reaches both rows, while a change to one of the two types reaches
// only its own.
static void sbc2_clut_restore2_(void) { eng_clut_restore<Sbc2ClutSwap>(); }
static void sbc2_sort_ft3_nl_(void) { eng_sort_ft3_nl<Sbc2>(); }
static void sbc2_sort_gt3_(void) { eng_sort_gt3<Sbc2>(); }
static void sbc2_anim_group_(void) { eng_anim_group<Sbc2>(); }
static void sbc2_anim_group_undo_(void) { eng_anim_group_undo<Sbc2>(); }

// Rows are matched to wrappers by name, not by position, so a renamed wrapper needs its row
// renamed with it.
const GameEntry game_sbc2_f[] = {
    GAME_ENTRY(sbc2_draw_objects),
    GAME_ENTRY(sbc2_reset_objects),
    GAME_ENTRY(sbc2_rider_slide_sound),
    GAME_ENTRY(sbc2_init_rider),
    GAME_ENTRY(sbc2_set_camera_mode),
    GAME_ENTRY(sbc2_apply_gravity),
    GAME_ENTRY(sbc2_limit_speed),
    GAME_ENTRY(sbc2_steer_velocity),
    GAME_ENTRY(sbc2_slope_average),
    GAME_ENTRY(sbc2_rider_nudge),
    GAME_ENTRY(sbc2_jump_push),
    GAME_ENTRY(sbc2_allocTrackBuffers),
    GAME_ENTRY(sbc2_resetRider),
    GAME_ENTRY(sbc2_nop),
    GAME_ENTRY(sbc2_readTrickCombos),
    GAME_ENTRY(sbc2_banner_sort),
    GAME_ENTRY(sbc2_groundContact),
    GAME_ENTRY(sbc2_rider_step_rail),
    GAME_ENTRY(sbc2_rider_move),
    GAME_ENTRY(sbc2_collide),
    GAME_ENTRY(sbc2_rider_update),
    GAME_ENTRY(sbc2_record_init),
    GAME_ENTRY(sbc2_hud2_init),
    GAME_ENTRY(sbc2_clut_restore),
    GAME_ENTRY(sbc2_clut_restore2),
    GAME_ENTRY(sbc2_sort_ft3_nl),
    GAME_ENTRY(sbc2_sort_gt3),
    GAME_ENTRY(sbc2_anim_group),
    GAME_ENTRY(sbc2_anim_group_undo),
    GAME_TABLE_END,
};
