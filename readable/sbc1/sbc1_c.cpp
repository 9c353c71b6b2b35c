// SBC1's table game_sbc1_c: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_c
#include "readable/kit.h"
#include "readable/rows/sbc1_c.h"
#include "readable/race/engine.h"
#include "readable/race/physics.h"
#include "readable/race/record.h"
#include "readable/race/walls.h"

using namespace race;

static void sbc1_rider_update_(void) { eng_rider_update<Sbc1>(); }
static void sbc1_col_mesh_set_(void) { eng_col_mesh_set<Sbc1>(); }
static void sbc1_col_seen_clear_(void) { eng_col_seen_clear<Sbc1>(); }
static void sbc1_col_reset_(void) { eng_col_reset<Sbc1>(); }
static void sbc1_segment_cross_(void) { eng_segment_cross<Sbc1>(); }
static void sbc1_collide_(void) { eng_collide<Sbc1>(); }
static void sbc1_slot_clear_(void) { eng_slot_clear<Sbc1>(); }
static void sbc1_record_init_(void) { eng_record_init<Sbc1>(); }

const GameEntry game_sbc1_c[] = {
    GAME_ENTRY(sbc1_rider_update),
    GAME_ENTRY(sbc1_col_mesh_set),
    GAME_ENTRY(sbc1_col_seen_clear),
    GAME_ENTRY(sbc1_col_reset),
    GAME_ENTRY(sbc1_segment_cross),
    GAME_ENTRY(sbc1_collide),
    GAME_ENTRY(sbc1_slot_clear),
    GAME_ENTRY(sbc1_record_init),
    GAME_TABLE_END,
};
