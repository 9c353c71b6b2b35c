// SBC1's table game_sbc1_d: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_d
#include "readable/kit.h"
#include "readable/rows/sbc1_d.h"
#include "readable/race/engine.h"
#include "readable/race/walls.h"

using namespace race;

static void sbc1_dist2d_(void) { eng_dist2d<Sbc1>(); }

const GameEntry game_sbc1_d[] = {
    GAME_ENTRY(sbc1_dist2d),
    GAME_TABLE_END,
};
