// OMT's table game_omt_de_sbc1_h: instances of the race engine for OMT's map.
#define GAME_FILE omt_de_sbc1_h
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_sbc1_h.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/flow.h"

using namespace race;

// Binds eng_anim_group_undo to Omt and lists it in the waiting table; the forward routine,
// eng_anim_group, is wrapped in omt_a.cpp, so the two sides are edited apart.
static void omt_anim_group_undo_(void) { eng_anim_group_undo<Omt>(); }

const GameEntry game_omt_de_sbc1_h[] = {
    GAME_TABLE_END,
};

const GameEntry game_omt_de_sbc1_h_waiting[] = {
    GAME_WAITING(omt_anim_group_undo),
    GAME_TABLE_END,
};
