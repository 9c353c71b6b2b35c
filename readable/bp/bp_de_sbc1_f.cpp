// BP's table game_bp_de_sbc1_f: instances of the race engine for BP's map.
#define GAME_FILE bp_de_sbc1_f
#include "readable/kit.h"
#include "readable/rows/bp_de_sbc1_f.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Fixes the engine's templates to the map type Bp through plain wrappers that take no parameters
// and return nothing, so a change to behaviour belongs in the template, where other maps may share
// it.
static void bp_menu_(void) { eng_menu<Bp>(); }
static void bp_draw_marker_(void) { eng_draw_marker<Bp>(); }
static void bp_free_bufs_b(void) { eng_free_bufs_b<Bp>(); }
static void bp_length_2d_(void) { eng_length_2d<Bp>(); }
static void bp_text_sprt_(void) { eng_text_sprt<Bp>(); }
static void bp_print_(void) { eng_print<Bp>(); }
static void bp_add_sprt_(void) { eng_add_sprt<Bp>(); }
static void bp_add_mode_(void) { eng_add_mode<Bp>(); }
static void bp_anim_command_undo_(void) { eng_anim_command_undo<Bp>(); }

// Entries give the wrapper's name without its trailing underscore; a new wrapper needs its own
// line here, ahead of GAME_TABLE_END, which closes the list.
const GameEntry game_bp_de_sbc1_f[] = {
    GAME_ENTRY(bp_menu),
    GAME_ENTRY(bp_draw_marker),
    GAME_ENTRY(bp_free_bufs_b),
    GAME_ENTRY(bp_length_2d),
    GAME_ENTRY(bp_text_sprt),
    GAME_ENTRY(bp_print),
    GAME_ENTRY(bp_add_sprt),
    GAME_ENTRY(bp_add_mode),
    GAME_ENTRY(bp_anim_command_undo),
    GAME_TABLE_END,
};
