// SBC1's table game_sbc1_f: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_f
#include "readable/kit.h"
#include "readable/rows/sbc1_f.h"
#include "readable/race/engine.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Binds 18 engine templates to the Sbc1 map, most of them drawing helpers, and exposes them
// through one table. Each wrapper passes no arguments and hands nothing back, so coordinates, text
// or lengths cannot be passed through these signatures and must reach the engine some other way.
static void sbc1_length_2d_(void) { eng_length_2d<Sbc1>(); }
static void sbc1_anim_command_undo_(void) { eng_anim_command_undo<Sbc1>(); }
static void sbc1_opp_spacing_(void) { eng_opp_spacing<Sbc1>(); }
static void sbc1_free_bufs_b(void) { eng_free_bufs_b<Sbc1>(); }
static void sbc1_free_dome(void) { eng_free_dome<Sbc1>(); }
// A separate template from eng_rotate_vector, which game_sbc1_d binds; a correction to one leaves
// the other as it was.
static void sbc1_rotate_vector_l_(void) { eng_rotate_vector_l<Sbc1>(); }
static void sbc1_draw_marker_(void) { eng_draw_marker<Sbc1>(); }
static void sbc1_add_sprt_(void) { eng_add_sprt<Sbc1>(); }
static void sbc1_add_mode_(void) { eng_add_mode<Sbc1>(); }
static void sbc1_text_sprt_(void) { eng_text_sprt<Sbc1>(); }
static void sbc1_print_(void) { eng_print<Sbc1>(); }
static void sbc1_draw_points_panel_(void) { eng_draw_points_panel<Sbc1>(); }
static void sbc1_draw_points_row_(void) { eng_draw_points_row<Sbc1>(); }
static void sbc1_draw_points_value_(void) { eng_draw_points_value<Sbc1>(); }
static void sbc1_draw_big_number_(void) { eng_draw_big_number<Sbc1>(); }
static void sbc1_draw_total_box_(void) { eng_draw_total_box<Sbc1>(); }
static void sbc1_menu_(void) { eng_menu<Sbc1>(); }
static void sbc1_sort_ft3_(void) { eng_sort_ft3<Sbc1>(); }

// The order here is not that of the definitions: sbc1_sort_ft3 is listed fifth, although its
// wrapper comes last above. The compiler accepts either order, so compare the two lists by name
// and not by position.
const GameEntry game_sbc1_f[] = {
    GAME_ENTRY(sbc1_length_2d),
    GAME_ENTRY(sbc1_anim_command_undo),
    GAME_ENTRY(sbc1_opp_spacing),
    GAME_ENTRY(sbc1_free_bufs_b),
    GAME_ENTRY(sbc1_sort_ft3),
    GAME_ENTRY(sbc1_free_dome),
    GAME_ENTRY(sbc1_rotate_vector_l),
    GAME_ENTRY(sbc1_draw_marker),
    GAME_ENTRY(sbc1_add_sprt),
    GAME_ENTRY(sbc1_add_mode),
    GAME_ENTRY(sbc1_text_sprt),
    GAME_ENTRY(sbc1_print),
    GAME_ENTRY(sbc1_draw_points_panel),
    GAME_ENTRY(sbc1_draw_points_row),
    GAME_ENTRY(sbc1_draw_points_value),
    GAME_ENTRY(sbc1_draw_big_number),
    GAME_ENTRY(sbc1_draw_total_box),
    GAME_ENTRY(sbc1_menu),
    GAME_TABLE_END,
};
