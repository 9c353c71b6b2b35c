// SBC1's table game_sbc1_d: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_d
#include "readable/kit.h"
#include "readable/rows/sbc1_d.h"
#include "readable/race/engine.h"
#include "readable/race/flow.h"

using namespace race;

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

const GameEntry game_sbc1_d[] = {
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
