// SBC1's table game_sbc1_a: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_a
#include "readable/kit.h"
#include "readable/rows/sbc1_a.h"
#include "readable/race/engine.h"
#include "readable/race/physics.h"

using namespace race;

static void sbc1_apply_gravity_(void) { eng_apply_gravity<Sbc1>(); }
static void sbc1_limit_speed_(void) { eng_limit_speed<Sbc1>(); }
static void sbc1_steer_velocity_(void) { eng_steer_velocity<Sbc1>(); }
static void sbc1_slope_average_(void) { eng_slope_average<Sbc1>(); }

const GameEntry game_sbc1_a[] = {
    GAME_ENTRY(sbc1_apply_gravity),
    GAME_ENTRY(sbc1_limit_speed),
    GAME_ENTRY(sbc1_steer_velocity),
    GAME_ENTRY(sbc1_slope_average),
    GAME_TABLE_END,
};
