// SBC1's table game_sbc1_g3: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_g3
#include "readable/kit.h"
#include "readable/rows/sbc1_g3.h"
#include "readable/race/engine.h"
#include "readable/race/flow.h"
#include "readable/race/near.h"

using namespace race;

// Binds six engine templates to the Sbc1 map, for the sky, the results board and the sorting of
// primitives, and lists them in one table.
static void sbc1_draw_sky_(void) { eng_draw_sky<Sbc1>(); }
static void sbc1_results_board_(void) { eng_results_board<Sbc1>(); }
static void sbc1_draw_result_row_(void) { eng_draw_result_row<Sbc1>(); }
// Distinct from eng_sort_ft3, which game_sbc1_f binds; neither wrapper reaches the other's
// template.
static void sbc1_sort_ft3_nl_(void) { eng_sort_ft3_nl<Sbc1>(); }
static void sbc1_sort_gt3_(void) { eng_sort_gt3<Sbc1>(); }
static void sbc1_sort_obj_near_(void) { eng_sort_obj_near<Sbc1>(); }

// The three sort entries lead the table though their wrappers are defined last, so match entries
// to wrappers by name.
const GameEntry game_sbc1_g3[] = {
    GAME_ENTRY(sbc1_sort_gt3),
    GAME_ENTRY(sbc1_sort_ft3_nl),
    GAME_ENTRY(sbc1_sort_obj_near),
    GAME_ENTRY(sbc1_draw_sky),
    GAME_ENTRY(sbc1_results_board),
    GAME_ENTRY(sbc1_draw_result_row),
    GAME_TABLE_END,
};
