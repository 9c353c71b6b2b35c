// BP's table game_bp_a: its race set-up and release, player view, objects,
// cameras and helpers, as instances of the race engine for BP's map.
#define GAME_FILE bp_a
#include "readable/kit.h"
#include "readable/rows/bp_a.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/traits_sbc2.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/cameras.h"
#include "readable/race/physics.h"
#include "readable/race/flow.h"
#include "readable/race/walls.h"

using namespace race;

namespace {
// The glow's five words: level, size step, impulse, chain, sound timer.
constexpr u32 glow_words = 0x8009FAE4u;
}  // namespace

static void bp_nop(void) { eng_nop<Bp>(); }
static void bp_return_zero(void) { eng_pads_hook<Bp>(); }
static void bp_free_ptr(void) { eng_free_ptr<Bp>(); }
static void bp_free_dome(void) { eng_free_dome<Bp>(); }
static void bp_free_snow(void) { eng_free_rpoints<Bp>(); }
static void bp_free_track_bufs(void) { eng_free_track_bufs<Bp>(); }
static void bp_free_bufs_a(void) { eng_free_hud_bufs<Bp>(); }
static void bp_allocTrackBuffers_(void) { eng_allocTrackBuffers<Bp>(); }
static void bp_sort_start_banner(void) { eng_8006BB44<Bp>(); }
static void bp_clut_restore_(void) { eng_clut_restore<Bp>(); }
static void bp_rotate_vector_l_(void) { eng_rotate_vector_l<Bp>(); }
static void bp_anim_group_(void) { eng_anim_group<Bp>(); }
static void bp_anim_group_undo_(void) { eng_anim_group_undo<Bp>(); }
static void bp_rider_nudge_(void) { eng_rider_nudge<Bp>(); }
static void bp_riderRotMatrices_(void) { eng_riderRotMatrices<Bp>(); }
static void bp_draw_player_view_(void) { eng_draw_player_view<Bp>(); }
static void bp_draw_objects_(void) { eng_draw_objects<Bp>(); }
static void bp_camera_follow_(void) { eng_sbc2_camera_follow<Bp>(); }
static void bp_col_reset(void) { eng_col_reset<Bp>(); }
static void bp_initRace_(void) { eng_initRace<Bp>(); }
static void bp_alloc_race_(void) { eng_alloc_race<Bp>(); }
static void bp_rider_fx_(void) { eng_rider_fx<Bp>(); }
static void bp_rider_fx2_(void) { eng_rider_fx2<Bp>(); }
static void bp_glow_reset(void) {
  for (u32 i = 0; i < 5; i++) wr32(glow_words + 4 * i, 0);
}

const GameEntry game_bp_a[] = {
    GAME_ENTRY(bp_nop),
    GAME_ENTRY(bp_return_zero),
    GAME_ENTRY(bp_free_ptr),
    GAME_ENTRY(bp_free_dome),
    GAME_ENTRY(bp_free_snow),
    GAME_ENTRY(bp_free_track_bufs),
    GAME_ENTRY(bp_free_bufs_a),
    GAME_ENTRY(bp_allocTrackBuffers),
    GAME_ENTRY(bp_sort_start_banner),
    GAME_ENTRY(bp_clut_restore),
    GAME_ENTRY(bp_rotate_vector_l),
    GAME_ENTRY(bp_anim_group),
    GAME_ENTRY(bp_anim_group_undo),
    GAME_ENTRY(bp_rider_nudge),
    GAME_ENTRY(bp_riderRotMatrices),
    GAME_ENTRY(bp_draw_player_view),
    GAME_ENTRY(bp_draw_objects),
    GAME_ENTRY(bp_camera_follow),
    GAME_ENTRY(bp_col_reset),
    GAME_ENTRY(bp_initRace),
    GAME_ENTRY(bp_alloc_race),
    GAME_ENTRY(bp_glow_reset),
    GAME_ENTRY(bp_rider_fx),
    GAME_ENTRY(bp_rider_fx2),
    GAME_TABLE_END,
};
