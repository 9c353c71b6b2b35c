// BP's table game_bp_de_sbc2_c: its copy of SBC2's race HUD times panel, an
// instance for BP's map.
#define GAME_FILE bp_de_sbc2_c
#include "readable/kit.h"
#include "readable/rows/bp_de_sbc2_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/traits_sbc2.h"
#include "readable/race/hud_kit.h"
#include "readable/race/hud_race.h"

using namespace race;

static void bp_drawRaceHud_(void) { eng_sbc2_drawRaceHud<Bp>(); }

const GameEntry game_bp_de_sbc2_c[] = {
    GAME_ENTRY(bp_drawRaceHud),
    GAME_TABLE_END,
};
