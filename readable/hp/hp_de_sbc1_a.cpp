// HP's table game_hp_de_sbc1_a: instances of the race engine's routines for HP's map.
#define GAME_FILE hp_de_sbc1_a
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc1_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/physics.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Binds race engine templates to HP's map so that the table below can offer them by guest address.
// The wrappers take and return nothing, so whatever a template needs or yields passes through the
// guest machine's state, such as its registers, and not through C++ parameters. Hp is fixed at
// compile time, so a change to a shared template also changes the instance built here.
static void hp_begin_frame_(void) { eng_begin_frame<Hp>(); }
static void hp_counter_(void) { eng_counter<Hp>(); }
static void hp_set_setting_(void) { eng_set_setting<Hp>(); }
static void hp_set_views_(void) { eng_set_views<Hp>(); }
static void hp_fx_valid_(void) { eng_fx_valid<Hp>(); }
static void hp_draw_scenery_(void) { eng_draw_scenery<Hp>(); }
static void hp_draw_fx_(void) { eng_draw_fx<Hp>(); }
static void hp_draw_track_sprites_(void) { eng_draw_track_sprites<Hp>(); }
static void hp_same_side_(void) { eng_same_side<Hp>(); }
static void hp_draw_shadows_(void) { eng_draw_shadows<Hp>(); }
static void hp_attach_camera_(void) { eng_attach_camera<Hp>(); }
static void hp_init_camera_(void) { eng_init_camera<Hp>(); }
static void hp_camera_push_(void) { eng_camera_push<Hp>(); }

// GAME_ENTRY(hp_counter) pastes into the row macro GAME_ROW_hp_de_sbc1_a_hp_counter, so an entry
// is written without the wrapper's trailing underscore.
const GameEntry game_hp_de_sbc1_a[] = {
    GAME_ENTRY(hp_begin_frame),
    GAME_ENTRY(hp_counter),
    GAME_ENTRY(hp_set_setting),
    GAME_ENTRY(hp_set_views),
    GAME_ENTRY(hp_fx_valid),
    GAME_ENTRY(hp_draw_scenery),
    GAME_ENTRY(hp_draw_fx),
    GAME_ENTRY(hp_draw_track_sprites),
    GAME_ENTRY(hp_same_side),
    GAME_ENTRY(hp_draw_shadows),
    GAME_ENTRY(hp_attach_camera),
    GAME_ENTRY(hp_init_camera),
    GAME_ENTRY(hp_camera_push),
    GAME_TABLE_END,
};
