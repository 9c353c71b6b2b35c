// FREE's table game_free_de_sbc2_c: instances of SBC2's routines for FREE's map.
#define GAME_FILE free_de_sbc2_c
#include "readable/kit.h"
#include "readable/rows/free_de_sbc2_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/hud_kit.h"
#include "readable/race/hud_race.h"
#include "readable/race/entrants.h"
#include "readable/race/cameras.h"

using namespace race;

// Makes four HUD drawing templates callable through a table with the map type set to Free. The
// wrappers hold no drawing code, and eng_drawSeconds is also instantiated for Hp in hp_b.cpp, so
// an edit to it reaches both programs.
static void free_drawSeconds_(void) { eng_drawSeconds<Free>(); }
static void free_drawPrimsE078_(void) { eng_drawPrimsE078<Free>(); }
static void free_drawPrims1D14_(void) { eng_drawPrims1D14<Free>(); }
static void free_animIcon_(void) { eng_animIcon<Free>(); }

const GameEntry game_free_de_sbc2_c[] = {
    GAME_ENTRY(free_drawSeconds),
    GAME_ENTRY(free_drawPrimsE078),
    GAME_ENTRY(free_drawPrims1D14),
    GAME_ENTRY(free_animIcon),
    GAME_TABLE_END,
};
