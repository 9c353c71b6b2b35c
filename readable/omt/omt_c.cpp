// OMT's table game_omt_c: the player control, air control and tricks with OMT's
// traits.
#define GAME_FILE omt_c
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/zones.h"
#include "readable/race/control.h"
#include "readable/race/control_air.h"
#include "readable/race/control_land.h"

using namespace race;

static void omt_playerAirControl_(void) { eng_playerAirControl<Omt>(); }

const GameEntry game_omt_c[] = {
    GAME_TABLE_END,
};

const GameEntry game_omt_c_waiting[] = {
    GAME_WAITING(omt_playerAirControl),
    GAME_TABLE_END,
};
