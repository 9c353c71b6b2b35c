// FREE's table game_free_de_sbc1_f: instances of the race engine for FREE's map.
#define GAME_FILE free_de_sbc1_f
#include "readable/kit.h"
#include "readable/rows/free_de_sbc1_f.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Exposes nine engine templates, for the menu, text, sprites, a buffer release and the undoing of
// an animation command, as Free's entry points. The wrappers only forward, so behaviour is changed
// in the template or in the map and not here.
static void free_menu_(void) { eng_menu<Free>(); }
static void free_draw_marker_(void) { eng_draw_marker<Free>(); }
// The first free_ is the prefix of FREE's wrappers and the second belongs to eng_free_bufs_b. The
// name has no closing underscore, unlike its neighbours.
static void free_free_bufs_b(void) { eng_free_bufs_b<Free>(); }
static void free_length_2d_(void) { eng_length_2d<Free>(); }
static void free_text_sprt_(void) { eng_text_sprt<Free>(); }
static void free_print_(void) { eng_print<Free>(); }
static void free_add_sprt_(void) { eng_add_sprt<Free>(); }
static void free_add_mode_(void) { eng_add_mode<Free>(); }
static void free_anim_command_undo_(void) { eng_anim_command_undo<Free>(); }

const GameEntry game_free_de_sbc1_f[] = {
    GAME_ENTRY(free_menu),
    GAME_ENTRY(free_draw_marker),
    GAME_ENTRY(free_free_bufs_b),
    GAME_ENTRY(free_length_2d),
    GAME_ENTRY(free_text_sprt),
    GAME_ENTRY(free_print),
    GAME_ENTRY(free_add_sprt),
    GAME_ENTRY(free_add_mode),
    GAME_ENTRY(free_anim_command_undo),
    GAME_TABLE_END,
};
