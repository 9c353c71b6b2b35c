// SBC1's table game_sbc1_d: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_d
#include "readable/kit.h"
#include "readable/rows/sbc1_d.h"
#include "readable/race/engine.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"

using namespace race;

static void sbc1_dist2d_(void) { eng_dist2d<Sbc1>(); }

static void sbc1_init_objects_(void) { eng_init_objects<Sbc1>(); }
static void sbc1_find_object_(void) { eng_find_object<Sbc1>(); }
static void sbc1_alloc_object_(void) { eng_alloc_object<Sbc1>(); }
static void sbc1_swap_objects_(void) { eng_swap_objects<Sbc1>(); }
static void sbc1_anim_group_(void) { eng_anim_group<Sbc1>(); }
static void sbc1_anim_command_(void) { eng_anim_command<Sbc1>(); }

const GameEntry game_sbc1_d[] = {
    GAME_ENTRY(sbc1_dist2d),
    GAME_ENTRY(sbc1_init_objects),
    GAME_ENTRY(sbc1_find_object),
    GAME_ENTRY(sbc1_alloc_object),
    GAME_ENTRY(sbc1_swap_objects),
    GAME_ENTRY(sbc1_anim_group),
    GAME_ENTRY(sbc1_anim_command),
    GAME_TABLE_END,
};
