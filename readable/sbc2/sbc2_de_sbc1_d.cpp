// SBC2's table game_sbc2_de_sbc1_d: instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_de_sbc1_d
#include "readable/kit.h"
#include "readable/rows/sbc2_de_sbc1_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/objects.h"
#include "readable/race/flow.h"
#include "readable/race/walls.h"

using namespace race;

// Binds 15 engine templates to the Sbc2 map, for table relocation, views, vectors, lights and
// objects, and lists them in one table. The same templates are bound for SBC1 in game_sbc1_d, so
// their bodies have to suit both maps.
static void sbc2_reloc_table_(void) { eng_reloc_table<Sbc2>(); }
static void sbc2_points_close_(void) { eng_points_close<Sbc2>(); }
static void sbc2_set_view_(void) { eng_set_view<Sbc2>(); }
// The wrapper is void, so the distance cannot be handed back as a C++ return value and a caller
// has to fetch it from wherever the engine leaves it.
static void sbc2_dist2d_(void) { eng_dist2d<Sbc2>(); }
static void sbc2_set_prim_color_(void) { eng_set_prim_color<Sbc2>(); }
static void sbc2_rotate_vector_(void) { eng_rotate_vector<Sbc2>(); }
static void sbc2_set_rotation_(void) { eng_set_rotation<Sbc2>(); }
static void sbc2_preset_packets_(void) { eng_preset_packets<Sbc2>(); }
static void sbc2_init_objects_(void) { eng_init_objects<Sbc2>(); }
static void sbc2_set_lights_(void) { eng_set_lights<Sbc2>(); }
static void sbc2_anim_command_(void) { eng_anim_command<Sbc2>(); }
static void sbc2_find_object_(void) { eng_find_object<Sbc2>(); }
static void sbc2_alloc_object_(void) { eng_alloc_object<Sbc2>(); }
static void sbc2_swap_objects_(void) { eng_swap_objects<Sbc2>(); }
static void sbc2_reloc_offsets_(void) { eng_reloc_offsets<Sbc2>(); }

// Three routines of game_sbc1_d have no entry here: anim_group, rank_riders and upload_cluts,
// which takes its 18 down to 15. The order differs too, with dist2d first there and fourth here,
// so match the tables by name.
const GameEntry game_sbc2_de_sbc1_d[] = {
    GAME_ENTRY(sbc2_reloc_table),
    GAME_ENTRY(sbc2_points_close),
    GAME_ENTRY(sbc2_set_view),
    GAME_ENTRY(sbc2_dist2d),
    GAME_ENTRY(sbc2_set_prim_color),
    GAME_ENTRY(sbc2_rotate_vector),
    GAME_ENTRY(sbc2_set_rotation),
    GAME_ENTRY(sbc2_preset_packets),
    GAME_ENTRY(sbc2_init_objects),
    GAME_ENTRY(sbc2_set_lights),
    GAME_ENTRY(sbc2_anim_command),
    GAME_ENTRY(sbc2_find_object),
    GAME_ENTRY(sbc2_alloc_object),
    GAME_ENTRY(sbc2_swap_objects),
    GAME_ENTRY(sbc2_reloc_offsets),
    GAME_TABLE_END,
};
