// SBC1's table game_sbc1_h: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_h
#include "readable/kit.h"
#include "readable/rows/sbc1_h.h"
#include "readable/race/engine.h"
#include "readable/race/objects.h"
#include "readable/race/orient.h"
#include "readable/race/flow.h"

using namespace race;

// Binds nine engine templates to the Sbc1 map, mostly for releasing buffers and closing or fading
// a frame, and lists them in one table. The number in this wrapper's name is not in the engine: it
// calls plain eng_rider_nudge, so search for that name to find the body.
static void sbc1_rider_nudge2_(void) { eng_rider_nudge<Sbc1>(); }
static void sbc1_anim_group_undo_(void) { eng_anim_group_undo<Sbc1>(); }
static void sbc1_free_blocks_(void) { eng_free_blocks<Sbc1>(); }
// Like sbc1_free_hud_bufs and sbc1_free_rpoints below, this has no trailing underscore, while
// sbc1_free_blocks_ and sbc1_free_ptr_ do.
static void sbc1_free_track_bufs(void) { eng_free_track_bufs<Sbc1>(); }
static void sbc1_free_ptr_(void) { eng_free_ptr<Sbc1>(); }
static void sbc1_end_frame_(void) { eng_end_frame<Sbc1>(); }
static void sbc1_draw_fade_(void) { eng_draw_fade<Sbc1>(); }
static void sbc1_free_hud_bufs(void) { eng_free_hud_bufs<Sbc1>(); }
static void sbc1_free_rpoints(void) { eng_free_rpoints<Sbc1>(); }

const GameEntry game_sbc1_h[] = {
    GAME_ENTRY(sbc1_rider_nudge2),
    GAME_ENTRY(sbc1_anim_group_undo),
    GAME_ENTRY(sbc1_free_blocks),
    GAME_ENTRY(sbc1_free_track_bufs),
    GAME_ENTRY(sbc1_free_ptr),
    GAME_ENTRY(sbc1_end_frame),
    GAME_ENTRY(sbc1_draw_fade),
    GAME_ENTRY(sbc1_free_hud_bufs),
    GAME_ENTRY(sbc1_free_rpoints),
    GAME_TABLE_END,
};
