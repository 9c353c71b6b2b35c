// OMT's table game_omt_de_sbc1_d: instances of the race engine for OMT's map.
#define GAME_FILE omt_de_sbc1_d
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_sbc1_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"
#include "readable/race/opponents.h"

using namespace race;

// Instantiates 15 engine helpers for Omt, covering relocation, view and rotation set-up, lights
// and object handling. All of them are rows of the waiting table, in wrapper order, and the main
// table is empty up to its end marker. Even the helpers with a plain arithmetic name, such as
// omt_dist2d_, are void and take no parameters, so they cannot be called as ordinary C++ functions
// that return a value.
static void omt_reloc_table_(void) { eng_reloc_table<Omt>(); }
static void omt_points_close_(void) { eng_points_close<Omt>(); }
static void omt_set_view_(void) { eng_set_view<Omt>(); }
static void omt_dist2d_(void) { eng_dist2d<Omt>(); }
static void omt_set_prim_color_(void) { eng_set_prim_color<Omt>(); }
static void omt_rotate_vector_(void) { eng_rotate_vector<Omt>(); }
static void omt_set_rotation_(void) { eng_set_rotation<Omt>(); }
static void omt_preset_packets_(void) { eng_preset_packets<Omt>(); }
static void omt_init_objects_(void) { eng_init_objects<Omt>(); }
static void omt_set_lights_(void) { eng_set_lights<Omt>(); }
// The undo routine is a template of its own, wrapped in omt_de_sbc1_f.cpp as
// omt_anim_command_undo_; a change to how commands are applied may need a matching one there.
static void omt_anim_command_(void) { eng_anim_command<Omt>(); }
static void omt_find_object_(void) { eng_find_object<Omt>(); }
static void omt_alloc_object_(void) { eng_alloc_object<Omt>(); }
static void omt_swap_objects_(void) { eng_swap_objects<Omt>(); }
// Not a variant of omt_reloc_table_ at the top: eng_reloc_offsets and eng_reloc_table are two
// templates.
static void omt_reloc_offsets_(void) { eng_reloc_offsets<Omt>(); }

// The end row also keeps the array from being empty, which standard C++ does not allow.
const GameEntry game_omt_de_sbc1_d[] = {
    GAME_TABLE_END,
};

const GameEntry game_omt_de_sbc1_d_waiting[] = {
    GAME_WAITING(omt_reloc_table),
    GAME_WAITING(omt_points_close),
    GAME_WAITING(omt_set_view),
    GAME_WAITING(omt_dist2d),
    GAME_WAITING(omt_set_prim_color),
    GAME_WAITING(omt_rotate_vector),
    GAME_WAITING(omt_set_rotation),
    GAME_WAITING(omt_preset_packets),
    GAME_WAITING(omt_init_objects),
    GAME_WAITING(omt_set_lights),
    GAME_WAITING(omt_anim_command),
    GAME_WAITING(omt_find_object),
    GAME_WAITING(omt_alloc_object),
    GAME_WAITING(omt_swap_objects),
    GAME_WAITING(omt_reloc_offsets),
    GAME_TABLE_END,
};
