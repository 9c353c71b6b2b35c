// SBC1's table game_sbc1_b: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_b
#include "readable/kit.h"
#include "readable/rows/sbc1_b.h"
#include "readable/race/engine.h"
#include "readable/race/record.h"

using namespace race;

static void sbc1_resetRecord_(void) { eng_reset_record<Sbc1>(); }
static void sbc1_checksum_(void) { eng_checksum<Sbc1>(); }
static void sbc1_8006A1EC_(void) { eng_crash_penalty<Sbc1>(); }
static void sbc1_trickName_(void) { eng_trick_name<Sbc1>(); }

const GameEntry game_sbc1_b[] = {
    GAME_ENTRY(sbc1_resetRecord),
    GAME_ENTRY(sbc1_checksum),
    GAME_ENTRY(sbc1_8006A1EC),
    GAME_ENTRY(sbc1_trickName),
    GAME_TABLE_END,
};
