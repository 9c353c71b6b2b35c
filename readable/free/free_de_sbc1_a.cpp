// FREE's table game_free_de_sbc1_a: instances of the race engine for FREE's map.
#define GAME_FILE free_de_sbc1_a
#include "readable/kit.h"
#include "readable/rows/free_de_sbc1_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/physics.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Fixes the map type of thirteen engine templates to Free and lists the resulting wrappers in a
// table. Control goes from a table entry to its wrapper and straight into the template; the
// wrappers keep no state. They take and return nothing, so a routine's inputs and results have to
// travel through shared state, as hp_b.cpp shows with the guest registers gr(A0) and gr(V0).
static void free_begin_frame_(void) { eng_begin_frame<Free>(); }
static void free_counter_(void) { eng_counter<Free>(); }
static void free_set_setting_(void) { eng_set_setting<Free>(); }
static void free_set_views_(void) { eng_set_views<Free>(); }
static void free_fx_valid_(void) { eng_fx_valid<Free>(); }
static void free_draw_scenery_(void) { eng_draw_scenery<Free>(); }
static void free_draw_fx_(void) { eng_draw_fx<Free>(); }
static void free_draw_track_sprites_(void) { eng_draw_track_sprites<Free>(); }
static void free_same_side_(void) { eng_same_side<Free>(); }
static void free_attach_camera_(void) { eng_attach_camera<Free>(); }
static void free_init_camera_(void) { eng_init_camera<Free>(); }
static void free_camera_push_(void) { eng_camera_push<Free>(); }
static void free_camera_filter_(void) { eng_camera_filter<Free>(); }

// The array has no stored length, so GAME_TABLE_END must stay last and new entries go above it. An
// entry gives the wrapper's name without its closing underscore.
const GameEntry game_free_de_sbc1_a[] = {
    GAME_ENTRY(free_begin_frame),
    GAME_ENTRY(free_counter),
    GAME_ENTRY(free_set_setting),
    GAME_ENTRY(free_set_views),
    GAME_ENTRY(free_fx_valid),
    GAME_ENTRY(free_draw_scenery),
    GAME_ENTRY(free_draw_fx),
    GAME_ENTRY(free_draw_track_sprites),
    GAME_ENTRY(free_same_side),
    GAME_ENTRY(free_attach_camera),
    GAME_ENTRY(free_init_camera),
    GAME_ENTRY(free_camera_push),
    GAME_ENTRY(free_camera_filter),
    GAME_TABLE_END,
};
