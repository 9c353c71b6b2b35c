// FREE's table game_free_de_sbc1_d: instances of the race engine for FREE's map.
#define GAME_FILE free_de_sbc1_d
#include "readable/kit.h"
#include "readable/rows/free_de_sbc1_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Gives Free's instances of fifteen engine helpers, for relocation, views, vectors, primitives,
// lights and the object list, a plain function address each, which a template name alone does not
// have. The table then hands those addresses on. The wrappers do not call one another, and what
// one leaves for the next lies in the state the templates share.
static void free_reloc_table_(void) { eng_reloc_table<Free>(); }
static void free_points_close_(void) { eng_points_close<Free>(); }
// Distinct from free_set_views_ in free_de_sbc1_a.cpp, which runs eng_set_views; the names differ
// by one letter.
static void free_set_view_(void) { eng_set_view<Free>(); }
static void free_dist2d_(void) { eng_dist2d<Free>(); }
static void free_set_prim_color_(void) { eng_set_prim_color<Free>(); }
// free_f.cpp registers a second vector routine, eng_rotate_vector_l, under its own name.
static void free_rotate_vector_(void) { eng_rotate_vector<Free>(); }
static void free_set_rotation_(void) { eng_set_rotation<Free>(); }
static void free_preset_packets_(void) { eng_preset_packets<Free>(); }
static void free_init_objects_(void) { eng_init_objects<Free>(); }
static void free_set_lights_(void) { eng_set_lights<Free>(); }
// Its counterpart eng_anim_command_undo is registered from free_de_sbc1_f.cpp, so keep the two
// templates in step.
static void free_anim_command_(void) { eng_anim_command<Free>(); }
static void free_find_object_(void) { eng_find_object<Free>(); }
static void free_alloc_object_(void) { eng_alloc_object<Free>(); }
static void free_swap_objects_(void) { eng_swap_objects<Free>(); }
static void free_reloc_offsets_(void) { eng_reloc_offsets<Free>(); }

const GameEntry game_free_de_sbc1_d[] = {
    GAME_ENTRY(free_reloc_table),
    GAME_ENTRY(free_points_close),
    GAME_ENTRY(free_set_view),
    GAME_ENTRY(free_dist2d),
    GAME_ENTRY(free_set_prim_color),
    GAME_ENTRY(free_rotate_vector),
    GAME_ENTRY(free_set_rotation),
    GAME_ENTRY(free_preset_packets),
    GAME_ENTRY(free_init_objects),
    GAME_ENTRY(free_set_lights),
    GAME_ENTRY(free_anim_command),
    GAME_ENTRY(free_find_object),
    GAME_ENTRY(free_alloc_object),
    GAME_ENTRY(free_swap_objects),
    GAME_ENTRY(free_reloc_offsets),
    GAME_TABLE_END,
};
