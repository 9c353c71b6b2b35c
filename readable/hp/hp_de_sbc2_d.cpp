// HP's table game_hp_de_sbc2_d: instances of SBC2's routines for HP's map.
#define GAME_FILE hp_de_sbc2_d
#include "readable/kit.h"
#include "readable/rows/hp_de_sbc2_d.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/traits_sbc2.h"
#include "readable/race/hud_kit.h"
#include "readable/race/hud_race.h"
#include "readable/race/edges.h"
#include "readable/race/bump.h"

using namespace race;

// Compiles two of SBC2's drawing templates for HP's map and exposes them through the table, their
// inputs coming from guest state.
static void hp_draw_number_(void) { eng_draw_number<Hp>(); }
static void hp_draw_value_pair_(void) { eng_draw_value_pair<Hp>(); }

// Adding a routine takes a generated row, a wrapper above and an entry here.
const GameEntry game_hp_de_sbc2_d[] = {
    GAME_ENTRY(hp_draw_number),
    GAME_ENTRY(hp_draw_value_pair),
    GAME_TABLE_END,
};
