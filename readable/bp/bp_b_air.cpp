// BP's player control, of table game_bp_b: the engine's routine with BP's
// addresses and BP's differences (readable/race/map_bp.h). The table itself
// lives with the sorters of game_bp_b.
#define GAME_FILE bp_b
#include "readable/kit.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/zones.h"
#include "readable/race/tricks.h"
#include "readable/race/control.h"
#include "readable/race/control_air.h"
#include "readable/race/control_land.h"

using namespace race;

void bp_playerAirControl_(void) { eng_player_air_control<Bp>(); }
