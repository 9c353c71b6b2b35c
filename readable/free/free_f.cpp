// FREE's table game_free_f: its releases, cameras, jump scoring, its copies
// of SBC2's follow camera, rotation matrices, arrow, short edges and font
// colour, the textured sorters, the frame end and the end of a run, as
// instances of the race engine for FREE's map.
#define GAME_FILE free_f
#include "readable/kit.h"
#include "readable/rows/free_f.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/flow.h"
#include "readable/race/record.h"
#include "readable/race/race_load.h"
#include "readable/race/cameras.h"
#include "readable/race/hud_kit.h"
#include "readable/race/hud_race.h"
#include "readable/race/edges.h"
#include "readable/race/bump.h"
#include "readable/race/banners.h"
#include "readable/race/run_end.h"

using namespace race;

// Forwards twenty entries to templates with Free as the map: buffer releases, camera work, jump
// scoring, textured sorters and the ends of a frame and of a run. Some templates carry sbc2 in
// their names, and there HP may run another body for the same task, so compare the template names
// before assuming that the programs behave alike. The release wrappers say release where the
// engine says free.
static void free_release_ptr(void) { eng_free_ptr<Free>(); }
static void free_release_dome(void) { eng_free_dome<Free>(); }
static void free_release_rpoints(void) { eng_free_rpoints<Free>(); }
// HP registers this template under the name hp_free_bufs_a.
static void free_release_hud_bufs(void) { eng_free_hud_bufs<Free>(); }
static void free_next_camera_(void) { eng_next_camera<Free>(); }
static void free_rotate_vector_l_(void) { eng_rotate_vector_l<Free>(); }
static void free_camera_first_(void) { eng_camera_first<Free>(); }
static void free_jump_start_(void) { eng_jump_start<Free>(); }
// HP has no instance of this template in its tables; it scores a jump with its own hp_score_jump_,
// so a change to the scoring here does not reach HP.
static void free_jump_score_(void) { eng_jump_score<Free>(); }
// Runs eng_sbc2_free_race, while hp_free_race_ runs eng_free_race: two bodies to keep apart when
// what a race allocates changes.
static void free_free_race(void) { eng_sbc2_free_race<Free>(); }
static void free_draw_shadows_(void) { eng_draw_shadows<Free>(); }
// The SBC2 follow camera; hp_camera_follow_ runs eng_camera_follow instead.
static void free_camera_follow_(void) { eng_sbc2_camera_follow<Free>(); }
static void free_rider_rot_matrices_(void) { eng_riderRotMatrices<Free>(); }
static void free_draw_arrow_(void) { eng_drawArrow<Free>(); }
static void free_short_edge_hit_(void) { eng_short_edge_hit<Free>(); }
static void free_font_color_(void) { eng_font_color<Free>(); }
static void free_sort_ft3_(void) { eng_sort_ft3<Free>(); }
// A template separate from eng_sort_ft3 above, and the one of the two that hp_b.cpp also
// instantiates.
static void free_sort_ft3_nl_(void) { eng_sort_ft3_nl<Free>(); }
static void free_end_frame_(void) { eng_end_frame<Free>(); }
static void free_run_end_(void) { eng_run_end<Free>(); }

const GameEntry game_free_f[] = {
    GAME_ENTRY(free_release_ptr),
    GAME_ENTRY(free_release_dome),
    GAME_ENTRY(free_release_rpoints),
    GAME_ENTRY(free_release_hud_bufs),
    GAME_ENTRY(free_next_camera),
    GAME_ENTRY(free_rotate_vector_l),
    GAME_ENTRY(free_camera_first),
    GAME_ENTRY(free_jump_start),
    GAME_ENTRY(free_jump_score),
    GAME_ENTRY(free_free_race),
    GAME_ENTRY(free_draw_shadows),
    GAME_ENTRY(free_camera_follow),
    GAME_ENTRY(free_rider_rot_matrices),
    GAME_ENTRY(free_draw_arrow),
    GAME_ENTRY(free_short_edge_hit),
    GAME_ENTRY(free_font_color),
    GAME_ENTRY(free_sort_ft3),
    GAME_ENTRY(free_sort_ft3_nl),
    GAME_ENTRY(free_end_frame),
    GAME_ENTRY(free_run_end),
    GAME_TABLE_END,
};
