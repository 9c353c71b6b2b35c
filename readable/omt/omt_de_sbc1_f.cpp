// OMT's table game_omt_de_sbc1_f: instances of the race engine for OMT's map.
#define GAME_FILE omt_de_sbc1_f
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_sbc1_f.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Provides seven Omt instances of engine routines for the menu, text and sprite output, a buffer
// release and the undoing of an animation command; all seven are rows of the waiting table.
static void omt_menu_(void) { eng_menu<Omt>(); }
static void omt_free_bufs_b(void) { eng_free_bufs_b<Omt>(); }
static void omt_text_sprt_(void) { eng_text_sprt<Omt>(); }
static void omt_print_(void) { eng_print<Omt>(); }
// eng_sprite_add, wrapped in omt_de_sbc1_c.cpp, is another template, so the two names are not
// interchangeable.
static void omt_add_sprt_(void) { eng_add_sprt<Omt>(); }
static void omt_add_mode_(void) { eng_add_mode<Omt>(); }
// Counterpart by name of omt_anim_command_ in omt_de_sbc1_d.cpp.
static void omt_anim_command_undo_(void) { eng_anim_command_undo<Omt>(); }

const GameEntry game_omt_de_sbc1_f[] = {
    GAME_TABLE_END,
};

const GameEntry game_omt_de_sbc1_f_waiting[] = {
    GAME_WAITING(omt_menu),
    GAME_WAITING(omt_free_bufs_b),
    GAME_WAITING(omt_text_sprt),
    GAME_WAITING(omt_print),
    GAME_WAITING(omt_add_sprt),
    GAME_WAITING(omt_add_mode),
    GAME_WAITING(omt_anim_command_undo),
    GAME_TABLE_END,
};
