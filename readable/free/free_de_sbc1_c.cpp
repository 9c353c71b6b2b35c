// FREE's table game_free_de_sbc1_c: instances of the race engine for FREE's map.
#define GAME_FILE free_de_sbc1_c
#include "readable/kit.h"
#include "readable/rows/free_de_sbc1_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_free.h"
#include "readable/race/physics.h"
#include "readable/race/record.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"

using namespace race;

// Binds 31 engine templates, from collision and pad input to HUD, particles and palettes, to Free
// and publishes them as one table. Each wrapper is a single call with no arguments, so a caller
// has to set up the shared state that the template reads before it enters through the table. The
// wrapper and template names differ only in prefix and closing underscore, which makes the path
// from an entry to its engine body easy to follow.
static void free_col_mesh_set_(void) { eng_col_mesh_set<Free>(); }
static void free_col_reset_(void) { eng_col_reset<Free>(); }
static void free_col_seen_clear_(void) { eng_col_seen_clear<Free>(); }
static void free_segment_cross_(void) { eng_segment_cross<Free>(); }
static void free_menu_cursor_clear_(void) { eng_menu_cursor_clear<Free>(); }
static void free_player_select_(void) { eng_player_select<Free>(); }
static void free_slot_clear_(void) { eng_slot_clear<Free>(); }
static void free_pads_clear_(void) { eng_pads_clear<Free>(); }
static void free_pads_read_(void) { eng_pads_read<Free>(); }
static void free_pads_hook_(void) { eng_pads_hook<Free>(); }
// Separate from free_hud_init_ below: the two run different templates, and an edit to one leaves
// the other as it was. HP instantiates this one too, in hp_b.cpp.
static void free_hud2_init_(void) { eng_hud2_init<Free>(); }
static void free_screen_sprite2_set_(void) { eng_screen_sprite2_set<Free>(); }
// The buffers come in two sets with a template each, eng_alloc_bufs_a here and eng_alloc_bufs_b
// below. The release of the b set is registered from free_de_sbc1_f.cpp, so a change to what is
// allocated has to be followed into another table.
static void free_alloc_bufs_a_(void) { eng_alloc_bufs_a<Free>(); }
static void free_hud_init_(void) { eng_hud_init<Free>(); }
static void free_screen_sprite_set_(void) { eng_screen_sprite_set<Free>(); }
static void free_quad_set_(void) { eng_quad_set<Free>(); }
static void free_sprite_add_(void) { eng_sprite_add<Free>(); }
static void free_alloc_bufs_b_(void) { eng_alloc_bufs_b<Free>(); }
static void free_dome_init_(void) { eng_dome_init<Free>(); }
static void free_rpoints_init_(void) { eng_rpoints_init<Free>(); }
static void free_particles_new_(void) { eng_particles_new<Free>(); }
static void free_particles_emit_(void) { eng_particles_emit<Free>(); }
static void free_particles_draw_(void) { eng_particles_draw<Free>(); }
static void free_particles_reset_(void) { eng_particles_reset<Free>(); }
static void free_banner_draw_(void) { eng_banner_draw<Free>(); }
static void free_gauge_level_(void) { eng_gauge_level<Free>(); }
static void free_wind_start_(void) { eng_wind_start<Free>(); }
// Not the same routine as free_rider_slide_sound_ in free_e.cpp, which runs eng_rider_slide_sound.
static void free_slide_sound_(void) { eng_slide_sound<Free>(); }
static void free_fx_quads_init_(void) { eng_fx_quads_init<Free>(); }
static void free_texture_scroll_(void) { eng_texture_scroll<Free>(); }
// The restores are in free_e.cpp, where eng_clut_restore is instantiated once with Free and once
// with FreeClutSwap; check both when this template changes.
static void free_clut_save_(void) { eng_clut_save<Free>(); }

const GameEntry game_free_de_sbc1_c[] = {
    GAME_ENTRY(free_col_mesh_set),
    GAME_ENTRY(free_col_reset),
    GAME_ENTRY(free_col_seen_clear),
    GAME_ENTRY(free_segment_cross),
    GAME_ENTRY(free_menu_cursor_clear),
    GAME_ENTRY(free_player_select),
    GAME_ENTRY(free_slot_clear),
    GAME_ENTRY(free_pads_clear),
    GAME_ENTRY(free_pads_read),
    GAME_ENTRY(free_pads_hook),
    GAME_ENTRY(free_hud2_init),
    GAME_ENTRY(free_screen_sprite2_set),
    GAME_ENTRY(free_alloc_bufs_a),
    GAME_ENTRY(free_hud_init),
    GAME_ENTRY(free_screen_sprite_set),
    GAME_ENTRY(free_quad_set),
    GAME_ENTRY(free_sprite_add),
    GAME_ENTRY(free_alloc_bufs_b),
    GAME_ENTRY(free_dome_init),
    GAME_ENTRY(free_rpoints_init),
    GAME_ENTRY(free_particles_new),
    GAME_ENTRY(free_particles_emit),
    GAME_ENTRY(free_particles_draw),
    GAME_ENTRY(free_particles_reset),
    GAME_ENTRY(free_banner_draw),
    GAME_ENTRY(free_gauge_level),
    GAME_ENTRY(free_wind_start),
    GAME_ENTRY(free_slide_sound),
    GAME_ENTRY(free_fx_quads_init),
    GAME_ENTRY(free_texture_scroll),
    GAME_ENTRY(free_clut_save),
    GAME_TABLE_END,
};
