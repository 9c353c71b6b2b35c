// HP's table game_hp_de_sbc1_f: instances of the race engine's routines for HP's map.
#define GAME_FILE hp_de_sbc1_f
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc1_f.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Forwards ten registry rows to engine templates compiled for HP's map, with no work done in the
// wrappers themselves.
static void hp_menu_(void) { eng_menu<Hp>(); }
static void hp_draw_marker_(void) { eng_draw_marker<Hp>(); }
// The similarly named eng_alloc_bufs_b has its Hp instance in hp_de_sbc1_c, because copies are
// filed under the letter of the original's table and not by subject.
static void hp_free_bufs_b_(void) { eng_free_bufs_b<Hp>(); }
static void hp_length_2d_(void) { eng_length_2d<Hp>(); }
static void hp_text_sprt_(void) { eng_text_sprt<Hp>(); }
static void hp_print_(void) { eng_print<Hp>(); }
static void hp_rotate_vector_l_(void) { eng_rotate_vector_l<Hp>(); }
static void hp_add_sprt_(void) { eng_add_sprt<Hp>(); }
static void hp_add_mode_(void) { eng_add_mode<Hp>(); }
static void hp_anim_command_undo_(void) { eng_anim_command_undo<Hp>(); }

// The letter f in GAME_FILE selects this table's own generated rows, so moving an entry to another
// table means moving its row and wrapper as well.
const GameEntry game_hp_de_sbc1_f[] = {
    GAME_ENTRY(hp_menu),
    GAME_ENTRY(hp_draw_marker),
    GAME_ENTRY(hp_free_bufs_b),
    GAME_ENTRY(hp_length_2d),
    GAME_ENTRY(hp_text_sprt),
    GAME_ENTRY(hp_print),
    GAME_ENTRY(hp_rotate_vector_l),
    GAME_ENTRY(hp_add_sprt),
    GAME_ENTRY(hp_add_mode),
    GAME_ENTRY(hp_anim_command_undo),
    GAME_TABLE_END,
};
