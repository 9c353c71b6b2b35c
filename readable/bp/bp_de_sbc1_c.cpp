// BP's table game_bp_de_sbc1_c: instances of the race engine for BP's map.
#define GAME_FILE bp_de_sbc1_c
#include "readable/kit.h"
#include "readable/rows/bp_de_sbc1_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_bp.h"
#include "readable/race/physics.h"
#include "readable/race/record.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"

using namespace race;

// Binds a mixed group of engine routines to BP: collision mesh state, records, pads, head-up
// sprites, buffers, particles and sounds. The wrappers hold no state and do not call one another;
// any order between them, such as setting up before drawing, is up to the callers. Several have
// their other half in bp_a.cpp, which binds the matching release and restore routines, so a change
// to what is set up here should be followed there.
static void bp_col_mesh_set_(void) { eng_col_mesh_set<Bp>(); }
static void bp_col_seen_clear_(void) { eng_col_seen_clear<Bp>(); }
static void bp_segment_cross_(void) { eng_segment_cross<Bp>(); }
static void bp_menu_cursor_clear_(void) { eng_menu_cursor_clear<Bp>(); }
static void bp_player_select_(void) { eng_player_select<Bp>(); }
static void bp_record_init_(void) { eng_record_init<Bp>(); }
static void bp_slot_clear_(void) { eng_slot_clear<Bp>(); }
static void bp_pads_clear_(void) { eng_pads_clear<Bp>(); }
static void bp_pads_read_(void) { eng_pads_read<Bp>(); }
// The same instance, eng_pads_hook<Bp>, is also registered in bp_a.cpp as bp_return_zero, so an
// edit to the template changes both entries.
static void bp_pads_hook_(void) { eng_pads_hook<Bp>(); }
static void bp_hud2_init_(void) { eng_hud2_init<Bp>(); }
static void bp_screen_sprite2_set_(void) { eng_screen_sprite2_set<Bp>(); }
// The release side is named bp_free_bufs_a in bp_a.cpp, but its template is eng_free_hud_bufs, so
// a search for the engine's name alone misses the pair.
static void bp_alloc_bufs_a_(void) { eng_alloc_bufs_a<Bp>(); }
static void bp_hud_init_(void) { eng_hud_init<Bp>(); }
static void bp_screen_sprite_set_(void) { eng_screen_sprite_set<Bp>(); }
static void bp_quad_set_(void) { eng_quad_set<Bp>(); }
static void bp_sprite_add_(void) { eng_sprite_add<Bp>(); }
static void bp_alloc_bufs_b_(void) { eng_alloc_bufs_b<Bp>(); }
static void bp_dome_init_(void) { eng_dome_init<Bp>(); }
// These random points are drawn by bp_draw_snow_ in bp_de_free_d.cpp and released by bp_free_snow
// in bp_a.cpp; look at all three when the points change.
static void bp_rpoints_init_(void) { eng_rpoints_init<Bp>(); }
static void bp_particles_new_(void) { eng_particles_new<Bp>(); }
static void bp_particles_emit_(void) { eng_particles_emit<Bp>(); }
static void bp_particles_draw_(void) { eng_particles_draw<Bp>(); }
static void bp_particles_reset_(void) { eng_particles_reset<Bp>(); }
static void bp_banner_draw_(void) { eng_banner_draw<Bp>(); }
// bp_draw_gauge_ in bp_a.cpp does not call this for its percentage. It adds the sizes of two
// counters and caps the sum at 255: -100 and 50 give 150, shown as 58 percent.
static void bp_gauge_level_(void) { eng_gauge_level<Bp>(); }
static void bp_wind_start_(void) { eng_wind_start<Bp>(); }
static void bp_slide_sound_(void) { eng_slide_sound<Bp>(); }
static void bp_fx_quads_init_(void) { eng_fx_quads_init<Bp>(); }
static void bp_clut_save_(void) { eng_clut_save<Bp>(); }

const GameEntry game_bp_de_sbc1_c[] = {
    GAME_ENTRY(bp_col_mesh_set),
    GAME_ENTRY(bp_col_seen_clear),
    GAME_ENTRY(bp_segment_cross),
    GAME_ENTRY(bp_menu_cursor_clear),
    GAME_ENTRY(bp_player_select),
    GAME_ENTRY(bp_record_init),
    GAME_ENTRY(bp_slot_clear),
    GAME_ENTRY(bp_pads_clear),
    GAME_ENTRY(bp_pads_read),
    GAME_ENTRY(bp_pads_hook),
    GAME_ENTRY(bp_hud2_init),
    GAME_ENTRY(bp_screen_sprite2_set),
    GAME_ENTRY(bp_alloc_bufs_a),
    GAME_ENTRY(bp_hud_init),
    GAME_ENTRY(bp_screen_sprite_set),
    GAME_ENTRY(bp_quad_set),
    GAME_ENTRY(bp_sprite_add),
    GAME_ENTRY(bp_alloc_bufs_b),
    GAME_ENTRY(bp_dome_init),
    GAME_ENTRY(bp_rpoints_init),
    GAME_ENTRY(bp_particles_new),
    GAME_ENTRY(bp_particles_emit),
    GAME_ENTRY(bp_particles_draw),
    GAME_ENTRY(bp_particles_reset),
    GAME_ENTRY(bp_banner_draw),
    GAME_ENTRY(bp_gauge_level),
    GAME_ENTRY(bp_wind_start),
    GAME_ENTRY(bp_slide_sound),
    GAME_ENTRY(bp_fx_quads_init),
    GAME_ENTRY(bp_clut_save),
    GAME_TABLE_END,
};
