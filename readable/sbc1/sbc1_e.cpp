// SBC1's table game_sbc1_e: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_e
#include "readable/kit.h"
#include "readable/rows/sbc1_e.h"
#include "readable/race/engine.h"
#include "readable/race/record.h"

using namespace race;

static void sbc1_jump_score_(void) { eng_jump_score<Sbc1>(); }

const GameEntry game_sbc1_e[] = {
    GAME_ENTRY(sbc1_jump_score),
    GAME_TABLE_END,
};
