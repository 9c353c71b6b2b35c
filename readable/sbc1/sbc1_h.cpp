// SBC1's table game_sbc1_h: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_h
#include "readable/kit.h"
#include "readable/rows/sbc1_h.h"
#include "readable/race/engine.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"

using namespace race;

// The second guest copy of the nudge: the same engine routine.
static void sbc1_rider_nudge2_(void) { eng_rider_nudge<Sbc1>(); }

static void sbc1_anim_group_undo_(void) { eng_anim_group_undo<Sbc1>(); }

const GameEntry game_sbc1_h[] = {
    GAME_ENTRY(sbc1_rider_nudge2),
    GAME_ENTRY(sbc1_anim_group_undo),
    GAME_TABLE_END,
};
