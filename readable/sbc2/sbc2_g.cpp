// SBC2's table game_sbc2_g: instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_g
#include "readable/kit.h"
#include "readable/rows/sbc2_g.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/orient.h"
#include "readable/race/camera.h"
#include "readable/race/flow.h"
#include "readable/race/record.h"

using namespace race;

// Binds the engine templates that free the track, dome and HUD buffers, along with some for the
// camera, jumps, sorting and the end of a frame, to the Sbc2 map. The wrappers add nothing to the
// calls, so which pointers are freed and what state is left behind is decided in the templates and
// the map type.
static void sbc2_free_ptr(void) { eng_free_ptr<Sbc2>(); }
static void sbc2_free_dome(void) { eng_free_dome<Sbc2>(); }
static void sbc2_free_rpoints(void) { eng_free_rpoints<Sbc2>(); }
static void sbc2_free_hud_bufs(void) { eng_free_hud_bufs<Sbc2>(); }
static void sbc2_free_track_bufs(void) { eng_free_track_bufs<Sbc2>(); }
static void sbc2_next_camera_(void) { eng_next_camera<Sbc2>(); }
static void sbc2_rotate_vector_l_(void) { eng_rotate_vector_l<Sbc2>(); }
static void sbc2_camera_first_(void) { eng_camera_first<Sbc2>(); }
static void sbc2_jump_start_(void) { eng_jump_start<Sbc2>(); }
static void sbc2_jump_score_(void) { eng_jump_score<Sbc2>(); }
static void sbc2_sort_ft3_(void) { eng_sort_ft3<Sbc2>(); }
static void sbc2_end_frame_(void) { eng_end_frame<Sbc2>(); }

// Each buffer group has a row of its own, so the groups can be freed separately.
const GameEntry game_sbc2_g[] = {
    GAME_ENTRY(sbc2_free_ptr),
    GAME_ENTRY(sbc2_free_dome),
    GAME_ENTRY(sbc2_free_rpoints),
    GAME_ENTRY(sbc2_free_hud_bufs),
    GAME_ENTRY(sbc2_free_track_bufs),
    GAME_ENTRY(sbc2_next_camera),
    GAME_ENTRY(sbc2_rotate_vector_l),
    GAME_ENTRY(sbc2_camera_first),
    GAME_ENTRY(sbc2_jump_start),
    GAME_ENTRY(sbc2_jump_score),
    GAME_ENTRY(sbc2_sort_ft3),
    GAME_ENTRY(sbc2_end_frame),
    GAME_TABLE_END,
};
