// SBC2's table game_sbc2_de_sbc1_f: instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_de_sbc1_f
#include "readable/kit.h"
#include "readable/rows/sbc2_de_sbc1_f.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/objects.h"
#include "readable/race/flow.h"
#include "readable/race/walls.h"

using namespace race;

// Binds a group of race engine templates, from the menu to sprite and text output, to the Sbc2 map
// type and lists them for the game. The wrappers hold no logic of their own: a change of behaviour
// belongs in the template, where it reaches the other maps that instantiate it.
static void sbc2_menu_(void) { eng_menu<Sbc2>(); }
static void sbc2_draw_marker_(void) { eng_draw_marker<Sbc2>(); }
static void sbc2_free_bufs_b(void) { eng_free_bufs_b<Sbc2>(); }
static void sbc2_length_2d_(void) { eng_length_2d<Sbc2>(); }
static void sbc2_text_sprt_(void) { eng_text_sprt<Sbc2>(); }
static void sbc2_print_(void) { eng_print<Sbc2>(); }
static void sbc2_add_sprt_(void) { eng_add_sprt<Sbc2>(); }
static void sbc2_add_mode_(void) { eng_add_mode<Sbc2>(); }
static void sbc2_anim_command_undo_(void) { eng_anim_command_undo<Sbc2>(); }

// The end marker closes the list, so a new row goes above it and needs its wrapper too.
const GameEntry game_sbc2_de_sbc1_f[] = {
    GAME_ENTRY(sbc2_menu),
    GAME_ENTRY(sbc2_draw_marker),
    GAME_ENTRY(sbc2_free_bufs_b),
    GAME_ENTRY(sbc2_length_2d),
    GAME_ENTRY(sbc2_text_sprt),
    GAME_ENTRY(sbc2_print),
    GAME_ENTRY(sbc2_add_sprt),
    GAME_ENTRY(sbc2_add_mode),
    GAME_ENTRY(sbc2_anim_command_undo),
    GAME_TABLE_END,
};
