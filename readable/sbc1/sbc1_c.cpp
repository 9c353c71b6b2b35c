// SBC1's table game_sbc1_c: instances of the race engine for SBC1's map.
#define GAME_FILE sbc1_c
#include "readable/kit.h"
#include "readable/rows/sbc1_c.h"
#include "readable/race/engine.h"
#include "readable/race/physics.h"
#include "readable/race/record.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"

using namespace race;

// Binds 35 race engine templates to the Sbc1 map and gathers them in one table. Control passes
// from a table entry to its wrapper and from there straight into the engine, with no logic added
// on the way. The wrappers take no parameters and return nothing, so any input or result has to
// travel through state that the engine reaches by other means. Being static, they can be named
// only inside this translation unit.
static void sbc1_rider_update_(void) { eng_rider_update<Sbc1>(); }
static void sbc1_col_mesh_set_(void) { eng_col_mesh_set<Sbc1>(); }
static void sbc1_col_seen_clear_(void) { eng_col_seen_clear<Sbc1>(); }
static void sbc1_col_reset_(void) { eng_col_reset<Sbc1>(); }
// SBC2's table game_sbc2_de_sbc1_c instantiates the same template for its own map, so an edit to
// the body of eng_segment_cross reaches both games; a difference meant for one of them has to hang
// on the template argument.
static void sbc1_segment_cross_(void) { eng_segment_cross<Sbc1>(); }
static void sbc1_collide_(void) { eng_collide<Sbc1>(); }
static void sbc1_slot_clear_(void) { eng_slot_clear<Sbc1>(); }
static void sbc1_record_init_(void) { eng_record_init<Sbc1>(); }
static void sbc1_alloc_bufs_a_(void) { eng_alloc_bufs_a<Sbc1>(); }
// The entry with the matching name, sbc1_free_bufs_b, sits in game_sbc1_f rather than here, so
// read both templates before changing either.
static void sbc1_alloc_bufs_b_(void) { eng_alloc_bufs_b<Sbc1>(); }
static void sbc1_pads_clear_(void) { eng_pads_clear<Sbc1>(); }
static void sbc1_pads_read_(void) { eng_pads_read<Sbc1>(); }
static void sbc1_pads_hook_(void) { eng_pads_hook<Sbc1>(); }
static void sbc1_dome_init_(void) { eng_dome_init<Sbc1>(); }
static void sbc1_clut_save_(void) { eng_clut_save<Sbc1>(); }
static void sbc1_texture_scroll_(void) { eng_texture_scroll<Sbc1>(); }
static void sbc1_clut_restore_(void) { eng_clut_restore<Sbc1>(); }
static void sbc1_banner_draw_(void) { eng_banner_draw<Sbc1>(); }
static void sbc1_gauge_level_(void) { eng_gauge_level<Sbc1>(); }
static void sbc1_hud_init_(void) { eng_hud_init<Sbc1>(); }
// eng_hud2_init is a template of its own, not a variant call of eng_hud_init above, so a change to
// one does not carry over to the other.
static void sbc1_hud2_init_(void) { eng_hud2_init<Sbc1>(); }
static void sbc1_screen_sprite_set_(void) { eng_screen_sprite_set<Sbc1>(); }
static void sbc1_screen_sprite2_set_(void) { eng_screen_sprite2_set<Sbc1>(); }
static void sbc1_quad_set_(void) { eng_quad_set<Sbc1>(); }
static void sbc1_sprite_add_(void) { eng_sprite_add<Sbc1>(); }
static void sbc1_particles_new_(void) { eng_particles_new<Sbc1>(); }
static void sbc1_particles_reset_(void) { eng_particles_reset<Sbc1>(); }
static void sbc1_particles_emit_(void) { eng_particles_emit<Sbc1>(); }
static void sbc1_particles_draw_(void) { eng_particles_draw<Sbc1>(); }
static void sbc1_rpoints_init_(void) { eng_rpoints_init<Sbc1>(); }
static void sbc1_fx_quads_init_(void) { eng_fx_quads_init<Sbc1>(); }
static void sbc1_slide_sound_(void) { eng_slide_sound<Sbc1>(); }
static void sbc1_wind_start_(void) { eng_wind_start<Sbc1>(); }
static void sbc1_menu_cursor_clear_(void) { eng_menu_cursor_clear<Sbc1>(); }
static void sbc1_player_select_(void) { eng_player_select<Sbc1>(); }

// The array has no written size, so its length follows from the entries and a new one needs no
// count updated. GAME_TABLE_END has to stay last, since an entry put after it would lie beyond the
// marked end. A const array at namespace scope is local to its file in C++ unless an earlier
// declaration makes it extern, so other files can link to it only if a header included above
// declares it that way.
const GameEntry game_sbc1_c[] = {
    GAME_ENTRY(sbc1_rider_update),
    GAME_ENTRY(sbc1_col_mesh_set),
    GAME_ENTRY(sbc1_col_seen_clear),
    GAME_ENTRY(sbc1_col_reset),
    GAME_ENTRY(sbc1_segment_cross),
    GAME_ENTRY(sbc1_collide),
    GAME_ENTRY(sbc1_slot_clear),
    GAME_ENTRY(sbc1_record_init),
    GAME_ENTRY(sbc1_alloc_bufs_a),
    GAME_ENTRY(sbc1_alloc_bufs_b),
    GAME_ENTRY(sbc1_pads_clear),
    GAME_ENTRY(sbc1_pads_read),
    GAME_ENTRY(sbc1_pads_hook),
    GAME_ENTRY(sbc1_dome_init),
    GAME_ENTRY(sbc1_clut_save),
    GAME_ENTRY(sbc1_texture_scroll),
    GAME_ENTRY(sbc1_clut_restore),
    GAME_ENTRY(sbc1_banner_draw),
    GAME_ENTRY(sbc1_gauge_level),
    GAME_ENTRY(sbc1_hud_init),
    GAME_ENTRY(sbc1_hud2_init),
    GAME_ENTRY(sbc1_screen_sprite_set),
    GAME_ENTRY(sbc1_screen_sprite2_set),
    GAME_ENTRY(sbc1_quad_set),
    GAME_ENTRY(sbc1_sprite_add),
    GAME_ENTRY(sbc1_particles_new),
    GAME_ENTRY(sbc1_particles_reset),
    GAME_ENTRY(sbc1_particles_emit),
    GAME_ENTRY(sbc1_particles_draw),
    GAME_ENTRY(sbc1_rpoints_init),
    GAME_ENTRY(sbc1_fx_quads_init),
    GAME_ENTRY(sbc1_slide_sound),
    GAME_ENTRY(sbc1_wind_start),
    GAME_ENTRY(sbc1_menu_cursor_clear),
    GAME_ENTRY(sbc1_player_select),
    GAME_TABLE_END,
};
