// SBC2's table game_sbc2_a: its race flow, drawing and HUD parts, as
// instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_a
#include "readable/kit.h"
#include "readable/rows/sbc2_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/hud_kit.h"
#include "readable/race/hud_race.h"
#include "readable/race/edges.h"
#include "readable/race/bump.h"
#include "readable/race/entrants.h"
#include "readable/race/race_load.h"
#include "readable/race/race_start2.h"
#include "readable/race/flow.h"
#include "readable/race/near.h"

using namespace race;

// Binds 13 engine templates to the Sbc2 map, for ranking, race setup and release, view drawing and
// the HUD, and lists them in one table. Some templates are written for any map and others carry
// sbc2 in their own names, yet both kinds are given Sbc2 as argument. The wrappers add no logic
// and fix no order among themselves; whoever calls through the table decides when each one runs.
static void sbc2_player_rank_(void) { eng_player_rank<Sbc2>(); }
static void sbc2_update_ranking_(void) { eng_sbc2_update_ranking<Sbc2>(); }
static void sbc2_gates_update_(void) { eng_gates_update<Sbc2>(); }
static void sbc2_alloc_race_(void) { eng_sbc2_alloc_race<Sbc2>(); }
static void sbc2_free_race_(void) { eng_sbc2_free_race<Sbc2>(); }
// Easy to confuse with sbc2_initRace_ in game_sbc2_b. This one runs eng_sbc2_init_race and that
// one eng_sbc2_initRace, two different templates, so check the exact spelling before editing or
// calling either.
static void sbc2_init_race_(void) { eng_sbc2_init_race<Sbc2>(); }
static void sbc2_draw_player_view_(void) { eng_draw_player_view<Sbc2>(); }
static void sbc2_draw_scenery_(void) { eng_draw_scenery<Sbc2>(); }
// SBC1 binds this same template in game_sbc1_g1, so its body has to keep working for both maps.
static void sbc2_draw_scene_obj_(void) { eng_draw_scene_obj<Sbc2>(); }
static void sbc2_draw_shadows_(void) { eng_draw_shadows<Sbc2>(); }
static void sbc2_draw_hud_a_(void) { eng_draw_hud_a<Sbc2>(); }
static void sbc2_draw_hud_b_(void) { eng_draw_hud_b<Sbc2>(); }
static void sbc2_racerCollisions_(void) { eng_racerCollisions<Sbc2>(); }

const GameEntry game_sbc2_a[] = {
    GAME_ENTRY(sbc2_player_rank),
    GAME_ENTRY(sbc2_update_ranking),
    GAME_ENTRY(sbc2_gates_update),
    GAME_ENTRY(sbc2_alloc_race),
    GAME_ENTRY(sbc2_free_race),
    GAME_ENTRY(sbc2_init_race),
    GAME_ENTRY(sbc2_draw_player_view),
    GAME_ENTRY(sbc2_draw_scenery),
    GAME_ENTRY(sbc2_draw_scene_obj),
    GAME_ENTRY(sbc2_draw_shadows),
    GAME_ENTRY(sbc2_draw_hud_a),
    GAME_ENTRY(sbc2_draw_hud_b),
    GAME_ENTRY(sbc2_racerCollisions),
    GAME_TABLE_END,
};
