// FREE's table game_free_e: its copies of the engine's rider physics and
// collision, the CLUT restores, the Gouraud sorter and the animation groups,
// as instances of the race engine for FREE's map.
#define GAME_FILE free_e
#include "readable/kit.h"
#include "readable/rows/free_e.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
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

// Turns the engine's rider step, its contact and collision tests, sorters and animation groups
// into Free's entry points. Two templates are instantiated twice, with Free and with a variant map
// type, so one engine body serves two entries. Many of the same templates are instantiated with Hp
// in hp_a.cpp and hp_b.cpp, and an edit to a shared body therefore changes HP as well.
static void free_reset_objects_(void) { eng_reset_objects<Free>(); }
static void free_rider_slide_sound_(void) { eng_rider_slide_sound<Free>(); }
static void free_init_rider_(void) { eng_init_rider<Free>(); }
static void free_set_camera_mode_(void) { eng_set_camera_mode<Free>(); }
static void free_apply_gravity_(void) { eng_apply_gravity<Free>(); }
static void free_limit_speed_(void) { eng_limit_speed<Free>(); }
static void free_steer_velocity_(void) { eng_steer_velocity<Free>(); }
static void free_slope_average_(void) { eng_slope_average<Free>(); }
// Registered for both guest copies of the nudge.
static void free_rider_nudge_(void) { eng_rider_nudge<Free>(); }
static void free_resetRider_(void) { eng_resetRider<Free>(); }
static void free_nop(void) { eng_nop<Free>(); }
static void free_readTrickCombos_(void) { eng_readTrickCombos<Free>(); }
static void free_sort_start_banner_(void) { eng_sort_start_banner<Free>(); }
// Runs the same template as free_sort_start_banner_, but with FreeOwnBanner as its map. What sets
// the two apart has to come from the map type, so a change to the common sorting belongs in
// eng_sort_start_banner and shows in both.
static void free_sort_banner_(void) { eng_sort_start_banner<FreeOwnBanner>(); }
static void free_rider_step_rail_(void) { eng_rider_step_rail<Free>(); }
static void free_rider_move_(void) { eng_rider_move<Free>(); }
static void free_groundContact_(void) { eng_groundContact<Free>(); }
static void free_collide_(void) { eng_collide<Free>(); }
static void free_rider_update_(void) { eng_rider_update<Free>(); }
static void free_record_init_(void) { eng_record_init<Free>(); }
static void free_clut_restore_(void) { eng_clut_restore<Free>(); }
// A second instance of eng_clut_restore, with FreeClutSwap in place of Free. HP pairs its restores
// in the same way, with HpClutSwap.
static void free_clut_restore2_(void) { eng_clut_restore<FreeClutSwap>(); }
static void free_sort_gt3_(void) { eng_sort_gt3<Free>(); }
static void free_anim_group_(void) { eng_anim_group<Free>(); }
static void free_anim_group_undo_(void) { eng_anim_group_undo<Free>(); }

// There are 26 entries for 25 wrappers, because free_rider_nudge2 has no function of its own name
// above. Dropping that entry as a leftover would leave the second guest copy unregistered.
const GameEntry game_free_e[] = {
    GAME_ENTRY(free_reset_objects),
    GAME_ENTRY(free_rider_slide_sound),
    GAME_ENTRY(free_init_rider),
    GAME_ENTRY(free_set_camera_mode),
    GAME_ENTRY(free_apply_gravity),
    GAME_ENTRY(free_limit_speed),
    GAME_ENTRY(free_steer_velocity),
    GAME_ENTRY(free_slope_average),
    GAME_ENTRY(free_rider_nudge),
    GAME_ENTRY(free_rider_nudge2),
    GAME_ENTRY(free_resetRider),
    GAME_ENTRY(free_nop),
    GAME_ENTRY(free_readTrickCombos),
    GAME_ENTRY(free_sort_start_banner),
    GAME_ENTRY(free_sort_banner),
    GAME_ENTRY(free_rider_step_rail),
    GAME_ENTRY(free_rider_move),
    GAME_ENTRY(free_groundContact),
    GAME_ENTRY(free_collide),
    GAME_ENTRY(free_rider_update),
    GAME_ENTRY(free_record_init),
    GAME_ENTRY(free_clut_restore),
    GAME_ENTRY(free_clut_restore2),
    GAME_ENTRY(free_sort_gt3),
    GAME_ENTRY(free_anim_group),
    GAME_ENTRY(free_anim_group_undo),
    GAME_TABLE_END,
};
