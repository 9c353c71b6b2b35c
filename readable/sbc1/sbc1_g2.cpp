// SBC1's table game_sbc1_g2: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_g2
#include "readable/kit.h"
#include "readable/rows/sbc1_g2.h"
#include "readable/race/engine.h"
#include "readable/race/zones.h"

using namespace race;

static void sbc1_zone_edges_(void) { eng_zone_edges<Sbc1>(); }

const GameEntry game_sbc1_g2[] = {
    GAME_ENTRY(sbc1_zone_edges),
    GAME_TABLE_END,
};
