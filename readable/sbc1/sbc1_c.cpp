// SBC1's table game_sbc1_c: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_c
#include "readable/kit.h"
#include "readable/rows/sbc1_c.h"
#include "readable/race/engine.h"
#include "readable/race/physics.h"

using namespace race;

static void sbc1_rider_update_(void) { eng_rider_update<Sbc1>(); }

const GameEntry game_sbc1_c[] = {
    GAME_ENTRY(sbc1_rider_update),
    GAME_TABLE_END,
};
