// BP's table game_bp_de_sbc1_d: instances of the race engine for BP's map.
#define GAME_FILE bp_de_sbc1_d
#include "readable/kit.h"
#include "readable/rows/bp_de_sbc1_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Binds the engine's helpers for relocation, views, distances, packets and the object list to BP.
// Each wrapper forwards to one template with Bp and keeps nothing itself, so whatever the object
// routines share lives in the engine's data, not in this file. The static functions leave the file
// through the table at the end.
static void bp_reloc_table_(void) { eng_reloc_table<Bp>(); }
static void bp_points_close_(void) { eng_points_close<Bp>(); }
static void bp_set_view_(void) { eng_set_view<Bp>(); }
static void bp_dist2d_(void) { eng_dist2d<Bp>(); }
static void bp_set_prim_color_(void) { eng_set_prim_color<Bp>(); }
static void bp_set_rotation_(void) { eng_set_rotation<Bp>(); }
static void bp_preset_packets_(void) { eng_preset_packets<Bp>(); }
static void bp_init_objects_(void) { eng_init_objects<Bp>(); }
static void bp_set_lights_(void) { eng_set_lights<Bp>(); }
static void bp_anim_command_(void) { eng_anim_command<Bp>(); }
static void bp_find_object_(void) { eng_find_object<Bp>(); }
// A separate template from eng_poolAlloc, which bp_de_sbc1_b.cpp binds.
static void bp_alloc_object_(void) { eng_alloc_object<Bp>(); }
static void bp_swap_objects_(void) { eng_swap_objects<Bp>(); }
static void bp_reloc_offsets_(void) { eng_reloc_offsets<Bp>(); }

// A const array is private to its file in C++ unless declared extern beforehand, so renaming the
// table means renaming that declaration too.
const GameEntry game_bp_de_sbc1_d[] = {
    GAME_ENTRY(bp_reloc_table),
    GAME_ENTRY(bp_points_close),
    GAME_ENTRY(bp_set_view),
    GAME_ENTRY(bp_dist2d),
    GAME_ENTRY(bp_set_prim_color),
    GAME_ENTRY(bp_set_rotation),
    GAME_ENTRY(bp_preset_packets),
    GAME_ENTRY(bp_init_objects),
    GAME_ENTRY(bp_set_lights),
    GAME_ENTRY(bp_anim_command),
    GAME_ENTRY(bp_find_object),
    GAME_ENTRY(bp_alloc_object),
    GAME_ENTRY(bp_swap_objects),
    GAME_ENTRY(bp_reloc_offsets),
    GAME_TABLE_END,
};
