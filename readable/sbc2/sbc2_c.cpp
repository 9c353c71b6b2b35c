// SBC2's table game_sbc2_c: its own routines, first written here and copied by
// later overlays, as instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_c
#include "readable/kit.h"
#include "readable/rows/sbc2_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/hud_kit.h"
#include "readable/race/hud_race.h"
#include "readable/race/entrants.h"
#include "readable/race/cameras.h"
#include "readable/race/zones.h"
#include "readable/race/control.h"
#include "readable/race/control_air.h"
#include "readable/race/control_land.h"

using namespace race;

// Binds 13 engine templates to the Sbc2 map, for rider matrices, HUD pieces, air control and a
// voice check, and lists them in one table. The names ask a question in places, as in
// sbc2_voiceIsOff_, but the wrappers are void, so an answer cannot come back as a C++ return
// value.
static void sbc2_riderRotMatrices_(void) { eng_riderRotMatrices<Sbc2>(); }
static void sbc2_drawSeconds_(void) { eng_drawSeconds<Sbc2>(); }
static void sbc2_drawPrims1E44_(void) { eng_drawPrims1E44<Sbc2>(); }
static void sbc2_drawPrimsE078_(void) { eng_drawPrimsE078<Sbc2>(); }
static void sbc2_drawPrims1D14_(void) { eng_drawPrims1D14<Sbc2>(); }
static void sbc2_pointOnScreen_(void) { eng_pointOnScreen<Sbc2>(); }
static void sbc2_blinkItem_(void) { eng_blinkItem<Sbc2>(); }
static void sbc2_animIcon_(void) { eng_animIcon<Sbc2>(); }
static void sbc2_drawArrow_(void) { eng_drawArrow<Sbc2>(); }
// Separate from sbc2_draw_gauge_ in game_sbc2_d, which runs eng_draw_gauge.
static void sbc2_drawGaugeB_(void) { eng_drawGaugeB<Sbc2>(); }
// The one wrapper in this file whose template has sbc2 in its name.
static void sbc2_drawRaceHud_(void) { eng_sbc2_drawRaceHud<Sbc2>(); }
// SBC1 binds the same template in game_sbc1_g2, so a change to air control made in its body is
// felt in both games.
static void sbc2_playerAirControl_(void) { eng_playerAirControl<Sbc2>(); }
static void sbc2_voiceIsOff_(void) { eng_voiceIsOff<Sbc2>(); }

const GameEntry game_sbc2_c[] = {
    GAME_ENTRY(sbc2_riderRotMatrices),
    GAME_ENTRY(sbc2_drawSeconds),
    GAME_ENTRY(sbc2_drawPrims1E44),
    GAME_ENTRY(sbc2_drawPrimsE078),
    GAME_ENTRY(sbc2_drawPrims1D14),
    GAME_ENTRY(sbc2_pointOnScreen),
    GAME_ENTRY(sbc2_blinkItem),
    GAME_ENTRY(sbc2_animIcon),
    GAME_ENTRY(sbc2_drawArrow),
    GAME_ENTRY(sbc2_drawGaugeB),
    GAME_ENTRY(sbc2_drawRaceHud),
    GAME_ENTRY(sbc2_playerAirControl),
    GAME_ENTRY(sbc2_voiceIsOff),
    GAME_TABLE_END,
};
