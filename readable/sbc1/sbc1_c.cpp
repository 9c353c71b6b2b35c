// SBC1's table game_sbc1_c: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_c
#include "readable/kit.h"
#include "readable/rows/sbc1_c.h"
#include "readable/race/engine.h"
#include "readable/race/flow.h"
#include "readable/race/physics.h"

using namespace race;

static void sbc1_rider_update_(void) { eng_rider_update<Sbc1>(); }
static void sbc1_alloc_bufs_a_(void) { eng_alloc_bufs_a<Sbc1>(); }
static void sbc1_alloc_bufs_b_(void) { eng_alloc_bufs_b<Sbc1>(); }
static void sbc1_pads_clear_(void) { eng_pads_clear<Sbc1>(); }
static void sbc1_pads_read_(void) { eng_pads_read<Sbc1>(); }
static void sbc1_pads_hook_(void) { eng_pads_hook<Sbc1>(); }
static void sbc1_dome_init_(void) { eng_dome_init<Sbc1>(); }
static void sbc1_clut_save_(void) { eng_clut_save<Sbc1>(); }
static void sbc1_texture_scroll_(void) { eng_texture_scroll<Sbc1>(); }
static void sbc1_clut_restore_(void) { eng_clut_restore<Sbc1>(); }

const GameEntry game_sbc1_c[] = {
    GAME_ENTRY(sbc1_rider_update),
    GAME_ENTRY(sbc1_alloc_bufs_a),
    GAME_ENTRY(sbc1_alloc_bufs_b),
    GAME_ENTRY(sbc1_pads_clear),
    GAME_ENTRY(sbc1_pads_read),
    GAME_ENTRY(sbc1_pads_hook),
    GAME_ENTRY(sbc1_dome_init),
    GAME_ENTRY(sbc1_clut_save),
    GAME_ENTRY(sbc1_texture_scroll),
    GAME_ENTRY(sbc1_clut_restore),
    GAME_TABLE_END,
};
