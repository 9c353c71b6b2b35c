// SBC1's table game_sbc1_d: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_d
#include "readable/kit.h"
#include "readable/rows/sbc1_d.h"
#include "readable/race/engine.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Binds 18 engine templates to the Sbc1 map, covering object, animation, view and vector helpers,
// and lists them for callers outside. The wrappers do not call one another; each is a one-line
// step from the table into the engine. Fifteen of the same templates are bound again for SBC2 in
// game_sbc2_de_sbc1_d, so most edits to their bodies affect both games.
static void sbc1_dist2d_(void) { eng_dist2d<Sbc1>(); }
static void sbc1_init_objects_(void) { eng_init_objects<Sbc1>(); }
static void sbc1_find_object_(void) { eng_find_object<Sbc1>(); }
static void sbc1_alloc_object_(void) { eng_alloc_object<Sbc1>(); }
static void sbc1_swap_objects_(void) { eng_swap_objects<Sbc1>(); }
// The undo counterpart by name, sbc1_anim_group_undo_, is bound in game_sbc1_h, while the one for
// sbc1_anim_command_ is in game_sbc1_f; a change to how either is applied should be checked
// against those.
static void sbc1_anim_group_(void) { eng_anim_group<Sbc1>(); }
static void sbc1_anim_command_(void) { eng_anim_command<Sbc1>(); }
static void sbc1_rank_riders_(void) { eng_rank_riders<Sbc1>(); }
static void sbc1_reloc_table_(void) { eng_reloc_table<Sbc1>(); }
static void sbc1_reloc_offsets_(void) { eng_reloc_offsets<Sbc1>(); }
static void sbc1_set_view_(void) { eng_set_view<Sbc1>(); }
static void sbc1_points_close_(void) { eng_points_close<Sbc1>(); }
static void sbc1_upload_cluts_(void) { eng_upload_cluts<Sbc1>(); }
static void sbc1_set_prim_color_(void) { eng_set_prim_color<Sbc1>(); }
static void sbc1_preset_packets_(void) { eng_preset_packets<Sbc1>(); }
static void sbc1_set_lights_(void) { eng_set_lights<Sbc1>(); }
static void sbc1_rotate_vector_(void) { eng_rotate_vector<Sbc1>(); }
static void sbc1_set_rotation_(void) { eng_set_rotation<Sbc1>(); }

// The wrappers stand above the table because C++ needs a function declared before an initializer
// can refer to it. Keep that order when adding one.
const GameEntry game_sbc1_d[] = {
    GAME_ENTRY(sbc1_dist2d),
    GAME_ENTRY(sbc1_init_objects),
    GAME_ENTRY(sbc1_find_object),
    GAME_ENTRY(sbc1_alloc_object),
    GAME_ENTRY(sbc1_swap_objects),
    GAME_ENTRY(sbc1_anim_group),
    GAME_ENTRY(sbc1_anim_command),
    GAME_ENTRY(sbc1_rank_riders),
    GAME_ENTRY(sbc1_reloc_table),
    GAME_ENTRY(sbc1_reloc_offsets),
    GAME_ENTRY(sbc1_set_view),
    GAME_ENTRY(sbc1_points_close),
    GAME_ENTRY(sbc1_upload_cluts),
    GAME_ENTRY(sbc1_set_prim_color),
    GAME_ENTRY(sbc1_preset_packets),
    GAME_ENTRY(sbc1_set_lights),
    GAME_ENTRY(sbc1_rotate_vector),
    GAME_ENTRY(sbc1_set_rotation),
    GAME_TABLE_END,
};
