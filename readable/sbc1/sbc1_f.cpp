// SBC1's table game_sbc1_f: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_f
#include "readable/kit.h"
#include "readable/rows/sbc1_f.h"
#include "readable/race/engine.h"
#include "readable/race/objects.h"
#include "readable/race/walls.h"

using namespace race;

static void sbc1_length_2d_(void) { eng_length_2d<Sbc1>(); }

static void sbc1_anim_command_undo_(void) { eng_anim_command_undo<Sbc1>(); }

const GameEntry game_sbc1_f[] = {
    GAME_ENTRY(sbc1_length_2d),
    GAME_ENTRY(sbc1_anim_command_undo),
    GAME_TABLE_END,
};
