// SBC1's table game_sbc1_g2: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_g2
#include "readable/kit.h"
#include "readable/rows/sbc1_g2.h"
#include "readable/race/engine.h"
#include "readable/race/zones.h"
#include "readable/race/control.h"
#include "readable/race/control_air.h"
#include "readable/race/control_land.h"

using namespace race;

// Binds two engine templates to the Sbc1 map, one for zone edges and one for control in the air,
// and lists them in a table.
static void sbc1_zone_edges_(void) { eng_zone_edges<Sbc1>(); }
// The same template serves SBC2 through game_sbc2_c, whereas for zone edges SBC2 uses its own
// eng_sbc2_zone_edges.
static void sbc1_playerAirControl_(void) { eng_playerAirControl<Sbc1>(); }

const GameEntry game_sbc1_g2[] = {
    GAME_ENTRY(sbc1_zone_edges),
    GAME_ENTRY(sbc1_playerAirControl),
    GAME_TABLE_END,
};
