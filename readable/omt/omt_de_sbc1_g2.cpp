// OMT's table game_omt_de_sbc1_g2: instances of the race engine for OMT's map.
#define GAME_FILE omt_de_sbc1_g2
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_sbc1_g2.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/zones.h"
#include "readable/race/control.h"
#include "readable/race/control_air.h"
#include "readable/race/control_land.h"

using namespace race;

// Binds eng_zone_edges to Omt in a single wrapper, listed in the waiting table. The zone logic
// itself is in the template, so edits here can change just which traits it uses.
static void omt_zone_edges_(void) { eng_zone_edges<Omt>(); }

const GameEntry game_omt_de_sbc1_g2[] = {
    GAME_TABLE_END,
};

const GameEntry game_omt_de_sbc1_g2_waiting[] = {
    GAME_WAITING(omt_zone_edges),
    GAME_TABLE_END,
};
