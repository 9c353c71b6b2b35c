// SBC1's table game_sbc1_f: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_f
#include "readable/kit.h"
#include "readable/rows/sbc1_f.h"
#include "readable/race/engine.h"
#include "readable/race/flow.h"

using namespace race;

static void sbc1_free_bufs_b(void) { eng_free_bufs_b<Sbc1>(); }
static void sbc1_free_dome(void) { eng_free_dome<Sbc1>(); }
static void sbc1_rotate_vector_l_(void) { eng_rotate_vector_l<Sbc1>(); }

const GameEntry game_sbc1_f[] = {
    GAME_ENTRY(sbc1_free_bufs_b),
    GAME_ENTRY(sbc1_free_dome),
    GAME_ENTRY(sbc1_rotate_vector_l),
    GAME_TABLE_END,
};
