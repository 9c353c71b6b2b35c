// HP's table game_hp_de_sbc2_c: instances of SBC2's routines for HP's map.
#define GAME_FILE hp_de_sbc2_c
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc2_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/traits_sbc2.h"
#include "readable/race/hud_kit.h"
#include "readable/race/hud_race.h"
#include "readable/race/entrants.h"
#include "readable/race/cameras.h"

using namespace race;

// Instantiates three SBC2 routines for HP's map and registers them under HP's own rows.
static void hp_drawPrimsE078_(void) { eng_drawPrimsE078<Hp>(); }
// E078 and 1D14 name two different templates with the same signature, so a mix-up would compile
// silently.
static void hp_drawPrims1D14_(void) { eng_drawPrims1D14<Hp>(); }
static void hp_animIcon_(void) { eng_animIcon<Hp>(); }

// The row supplies the guest address and CRC, while the wrapper supplies only the host function.
const GameEntry game_hp_de_sbc2_c[] = {
    GAME_ENTRY(hp_drawPrimsE078),
    GAME_ENTRY(hp_drawPrims1D14),
    GAME_ENTRY(hp_animIcon),
    GAME_TABLE_END,
};
