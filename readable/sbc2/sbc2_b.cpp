// SBC2's table game_sbc2_b: its entrants, bindings, start, podium and
// cameras, as instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_b
#include "readable/kit.h"
#include "readable/rows/sbc2_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/entrants.h"
#include "readable/race/cameras.h"
#include "readable/race/race_load.h"
#include "readable/race/race_start2.h"
#include "readable/race/ground.h"
#include "readable/race/move.h"
#include "readable/race/setup.h"

using namespace race;

// Binds engine templates to the Sbc2 map for stepping and ranking the race, loading and placing
// the entrants, the podium and the cameras, and lists them in one table. The wrappers are
// independent one-line calls, so any order between loading, setup and stepping is up to the
// callers and is not enforced here.
static void sbc2_race_step_(void) { eng_race_step<Sbc2>(); }
static void sbc2_race_fast_forward_(void) { eng_race_fast_forward<Sbc2>(); }
static void sbc2_rank_race_(void) { eng_rank_race<Sbc2>(); }
static void sbc2_rank_ahead_(void) { eng_rank_ahead<Sbc2>(); }
static void sbc2_rider_rank_(void) { eng_rider_rank<Sbc2>(); }
static void sbc2_place_at_start_(void) { eng_place_at_start<Sbc2>(); }
static void sbc2_loadRaceData_(void) { eng_sbc2_loadRacerTextures<Sbc2>(); }
static void sbc2_upload_rider_tex_(void) { eng_upload_rider_tex<Sbc2>(); }
static void sbc2_mirror_texture_(void) { eng_mirror_texture<Sbc2>(); }
// Not the same routine as sbc2_init_race_ in game_sbc2_a, despite the near-identical name.
static void sbc2_initRace_(void) { eng_sbc2_initRace<Sbc2>(); }
static void sbc2_initRacers_(void) { eng_sbc2_initRacers<Sbc2>(); }
static void sbc2_loadRacerModels_(void) { eng_loadRacerModels<Sbc2>(); }
// The template is shared with SBC1, which binds it in game_sbc1_g1; the initRace and initRacers
// templates above carry sbc2 in their names instead.
static void sbc2_rider_setup_(void) { eng_rider_setup<Sbc2>(); }
static void sbc2_podium_(void) { eng_podium<Sbc2>(); }
// This and the next wrapper use camera templates with sbc2 in their names, while
// sbc2_start_camera_ uses one without it. An edit to the first two is therefore made in code named
// for this game.
static void sbc2_camera_follow_(void) { eng_sbc2_camera_follow<Sbc2>(); }
static void sbc2_update_camera_(void) { eng_sbc2_update_camera<Sbc2>(); }
static void sbc2_start_camera_(void) { eng_start_camera<Sbc2>(); }

// The entries for rider setup and model loading stand in the opposite order to their wrappers,
// which has no effect on which function each one names.
const GameEntry game_sbc2_b[] = {
    GAME_ENTRY(sbc2_race_step),
    GAME_ENTRY(sbc2_race_fast_forward),
    GAME_ENTRY(sbc2_rank_race),
    GAME_ENTRY(sbc2_rank_ahead),
    GAME_ENTRY(sbc2_rider_rank),
    GAME_ENTRY(sbc2_place_at_start),
    GAME_ENTRY(sbc2_loadRacerTextures),
    GAME_ENTRY(sbc2_upload_rider_tex),
    GAME_ENTRY(sbc2_mirror_texture),
    GAME_ENTRY(sbc2_initRace),
    GAME_ENTRY(sbc2_initRacers),
    GAME_ENTRY(sbc2_rider_setup),
    GAME_ENTRY(sbc2_loadRacerModels),
    GAME_ENTRY(sbc2_podium),
    GAME_ENTRY(sbc2_camera_follow),
    GAME_ENTRY(sbc2_update_camera),
    GAME_ENTRY(sbc2_start_camera),
    GAME_TABLE_END,
};
