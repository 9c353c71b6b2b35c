// HP's table game_hp_b: the HUD, freeing, palette, voice, object, rider and
// sorting routines that HP runs as the engine's, SBC2's or FREE's with its
// own map (HP's judged scoring and score boxes of this table are not
// written yet).
#define GAME_FILE hp_b
#include "readable/kit.h"
#include "readable/rows/hp_b.h"
#include "readable/race/engine.h"
#include "readable/race/map_hp.h"
#include "readable/race/flow.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/ground.h"
#include "readable/race/walls.h"
#include "readable/race/move.h"
#include "readable/race/tricks.h"
#include "readable/race/hud.h"
#include "readable/race/sky.h"
#include "readable/race/particles.h"
#include "readable/race/alloc.h"
#include "readable/race/pixels.h"
#include "readable/race/physics.h"
#include "readable/race/record.h"
#include "readable/race/sorters.h"
#include "readable/race/free_items.h"
#include "readable/race/opponents.h"
#include "readable/race/near.h"

using namespace race;

static void hp_sort_start_banner_(void) { eng_8006BB44<Hp>(); }
static void hp_hud2_init_(void) { eng_hud2_init<Hp>(); }
static void hp_free_bufs_a(void) { eng_free_hud_bufs<Hp>(); }
static void hp_dome_free(void) { eng_free_dome<Hp>(); }
static void hp_rpoints_free(void) { eng_free_rpoints<Hp>(); }
static void hp_particles_free_(void) { eng_free_ptr<Hp>(); }
static void hp_say_(void) { eng_free_say<Hp>(); }
static void hp_clut_restore_(void) { eng_clut_restore<Hp>(); }
static void hp_clut_restore2_(void) { eng_clut_restore<HpClutSwap>(); }
static void hp_anim_group_(void) { eng_anim_group<Hp>(); }
static void hp_anim_group_undo_(void) { eng_anim_group_undo<Hp>(); }
static void hp_riderMatrices_(void) { eng_rider_matrices<Hp>(); }
static void hp_readTrickCombos_(void) { eng_read_trick_combos<Hp>(); }
static void hp_groundContact_(void) { eng_ground_contact<Hp>(); }
static void hp_collide_(void) { eng_collide<Hp>(); }
static void hp_rider_step_rail_(void) { eng_rider_step_rail<Hp>(); }
static void hp_record_init_(void) { eng_record_init<Hp>(); }
static void hp_rider_update_(void) { eng_rider_update<Hp>(); }
static void hp_sort_ft3_nl_(void) { eng_sort_ft3_nl<Hp>(); }
static void hp_sort_gt3_(void) { eng_sort_gt3<Hp>(); }
static void hp_sort_g3_(void) { eng_sort_g3<Hp>(); }

const GameEntry game_hp_b[] = {
    GAME_ENTRY(hp_sort_start_banner),
    GAME_ENTRY(hp_hud2_init),
    GAME_ENTRY(hp_free_bufs_a),
    GAME_ENTRY(hp_dome_free),
    GAME_ENTRY(hp_rpoints_free),
    GAME_ENTRY(hp_particles_free),
    GAME_ENTRY(hp_say),
    GAME_ENTRY(hp_clut_restore),
    GAME_ENTRY(hp_clut_restore2),
    GAME_ENTRY(hp_anim_group),
    GAME_ENTRY(hp_anim_group_undo),
    GAME_ENTRY(hp_riderMatrices),
    GAME_ENTRY(hp_readTrickCombos),
    GAME_ENTRY(hp_groundContact),
    GAME_ENTRY(hp_collide),
    GAME_ENTRY(hp_rider_step_rail),
    GAME_ENTRY(hp_sort_ft3_nl),
    GAME_ENTRY(hp_sort_gt3),
    GAME_ENTRY(hp_record_init),
    GAME_ENTRY(hp_rider_update),
    GAME_ENTRY(hp_sort_g3),
    GAME_TABLE_END,
};
