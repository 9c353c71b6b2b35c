// HP's table game_hp_de_sbc1_d: instances of the race engine's routines for HP's map.
#define GAME_FILE hp_de_sbc1_d
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc1_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Connects rows of HP's table to engine templates compiled for Hp. Readable code that needs one of
// these routines calls its guest address through the kit's guest calls and does not name the
// wrapper, which is static. Arguments therefore have to be in guest registers, or on the guest
// stack, before the wrapper is entered.
static void hp_reloc_table_(void) { eng_reloc_table<Hp>(); }
static void hp_points_close_(void) { eng_points_close<Hp>(); }
static void hp_set_view_(void) { eng_set_view<Hp>(); }
static void hp_dist2d_(void) { eng_dist2d<Hp>(); }
static void hp_set_prim_color_(void) { eng_set_prim_color<Hp>(); }
// Distinct from eng_rotate_vector_l, whose Hp instance stands in hp_de_sbc1_f.
static void hp_rotate_vector_(void) { eng_rotate_vector<Hp>(); }
static void hp_set_rotation_(void) { eng_set_rotation<Hp>(); }
static void hp_preset_packets_(void) { eng_preset_packets<Hp>(); }
static void hp_init_objects_(void) { eng_init_objects<Hp>(); }
static void hp_set_lights_(void) { eng_set_lights<Hp>(); }
static void hp_anim_command_(void) { eng_anim_command<Hp>(); }
static void hp_find_object_(void) { eng_find_object<Hp>(); }
static void hp_alloc_object_(void) { eng_alloc_object<Hp>(); }
static void hp_swap_objects_(void) { eng_swap_objects<Hp>(); }
static void hp_reloc_offsets_(void) { eng_reloc_offsets<Hp>(); }

// Each entry expands to one initializer in the order address, word count, CRC, 0, function, name,
// mask and cost. The name is made with the # operator, so it is the row's name as text and not a
// pointer to the wrapper.
const GameEntry game_hp_de_sbc1_d[] = {
    GAME_ENTRY(hp_reloc_table),
    GAME_ENTRY(hp_points_close),
    GAME_ENTRY(hp_set_view),
    GAME_ENTRY(hp_dist2d),
    GAME_ENTRY(hp_set_prim_color),
    GAME_ENTRY(hp_rotate_vector),
    GAME_ENTRY(hp_set_rotation),
    GAME_ENTRY(hp_preset_packets),
    GAME_ENTRY(hp_init_objects),
    GAME_ENTRY(hp_set_lights),
    GAME_ENTRY(hp_anim_command),
    GAME_ENTRY(hp_find_object),
    GAME_ENTRY(hp_alloc_object),
    GAME_ENTRY(hp_swap_objects),
    GAME_ENTRY(hp_reloc_offsets),
    GAME_TABLE_END,
};
