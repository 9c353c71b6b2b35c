// SBC2's table game_sbc2_de_sbc1_c: instances of the race engine for SBC2's map.
#define GAME_FILE sbc2_de_sbc1_c
#include "readable/kit.h"
#include "readable/rows/sbc2_de_sbc1_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_sbc2.h"
#include "readable/race/flow.h"
#include "readable/race/record.h"
#include "readable/race/walls.h"

using namespace race;

// Binds 30 engine templates to the Sbc2 map, for collision meshes, pads, buffers, sprites,
// particles and sound, and lists them in one table. All 30 are also bound for SBC1 in game_sbc1_c,
// though in a different order. Each game gets its own instance of a template, including its own
// copy of any static variable declared inside the function, but the source body is shared.
static void sbc2_col_mesh_set_(void) { eng_col_mesh_set<Sbc2>(); }
static void sbc2_col_reset_(void) { eng_col_reset<Sbc2>(); }
static void sbc2_col_seen_clear_(void) { eng_col_seen_clear<Sbc2>(); }
static void sbc2_segment_cross_(void) { eng_segment_cross<Sbc2>(); }
static void sbc2_menu_cursor_clear_(void) { eng_menu_cursor_clear<Sbc2>(); }
static void sbc2_player_select_(void) { eng_player_select<Sbc2>(); }
static void sbc2_slot_clear_(void) { eng_slot_clear<Sbc2>(); }
static void sbc2_pads_clear_(void) { eng_pads_clear<Sbc2>(); }
static void sbc2_pads_read_(void) { eng_pads_read<Sbc2>(); }
static void sbc2_pads_hook_(void) { eng_pads_hook<Sbc2>(); }
// Uses eng_screen_sprite2_set, while sbc2_screen_sprite_set_ further down uses
// eng_screen_sprite_set. The two stand apart in this list, so it is easy to edit the wrong one.
static void sbc2_screen_sprite2_set_(void) { eng_screen_sprite2_set<Sbc2>(); }
static void sbc2_alloc_bufs_a_(void) { eng_alloc_bufs_a<Sbc2>(); }
static void sbc2_hud_init_(void) { eng_hud_init<Sbc2>(); }
static void sbc2_screen_sprite_set_(void) { eng_screen_sprite_set<Sbc2>(); }
static void sbc2_quad_set_(void) { eng_quad_set<Sbc2>(); }
static void sbc2_sprite_add_(void) { eng_sprite_add<Sbc2>(); }
static void sbc2_alloc_bufs_b_(void) { eng_alloc_bufs_b<Sbc2>(); }
static void sbc2_dome_init_(void) { eng_dome_init<Sbc2>(); }
static void sbc2_rpoints_init_(void) { eng_rpoints_init<Sbc2>(); }
static void sbc2_particles_new_(void) { eng_particles_new<Sbc2>(); }
static void sbc2_particles_emit_(void) { eng_particles_emit<Sbc2>(); }
static void sbc2_particles_draw_(void) { eng_particles_draw<Sbc2>(); }
// The four particle wrappers run four separate templates. Their order here, with the reset last,
// is only that of the list and says nothing about the order in which they must be called.
static void sbc2_particles_reset_(void) { eng_particles_reset<Sbc2>(); }
static void sbc2_banner_draw_(void) { eng_banner_draw<Sbc2>(); }
static void sbc2_gauge_level_(void) { eng_gauge_level<Sbc2>(); }
static void sbc2_wind_start_(void) { eng_wind_start<Sbc2>(); }
static void sbc2_slide_sound_(void) { eng_slide_sound<Sbc2>(); }
static void sbc2_fx_quads_init_(void) { eng_fx_quads_init<Sbc2>(); }
static void sbc2_texture_scroll_(void) { eng_texture_scroll<Sbc2>(); }
// SBC1's table also has sbc1_clut_restore, which runs eng_clut_restore; this table has no entry
// for that template.
static void sbc2_clut_save_(void) { eng_clut_save<Sbc2>(); }

// Compared with game_sbc1_c, this table leaves out five routines: rider_update, collide,
// record_init, clut_restore and hud2_init. With 35 entries there, that gives the 30 here.
// Positions differ as well, for instance col_mesh_set is second there and first here, so an index
// into one table cannot be used for the other.
const GameEntry game_sbc2_de_sbc1_c[] = {
    GAME_ENTRY(sbc2_col_mesh_set),
    GAME_ENTRY(sbc2_col_reset),
    GAME_ENTRY(sbc2_col_seen_clear),
    GAME_ENTRY(sbc2_segment_cross),
    GAME_ENTRY(sbc2_menu_cursor_clear),
    GAME_ENTRY(sbc2_player_select),
    GAME_ENTRY(sbc2_slot_clear),
    GAME_ENTRY(sbc2_pads_clear),
    GAME_ENTRY(sbc2_pads_read),
    GAME_ENTRY(sbc2_pads_hook),
    GAME_ENTRY(sbc2_screen_sprite2_set),
    GAME_ENTRY(sbc2_alloc_bufs_a),
    GAME_ENTRY(sbc2_hud_init),
    GAME_ENTRY(sbc2_screen_sprite_set),
    GAME_ENTRY(sbc2_quad_set),
    GAME_ENTRY(sbc2_sprite_add),
    GAME_ENTRY(sbc2_alloc_bufs_b),
    GAME_ENTRY(sbc2_dome_init),
    GAME_ENTRY(sbc2_rpoints_init),
    GAME_ENTRY(sbc2_particles_new),
    GAME_ENTRY(sbc2_particles_emit),
    GAME_ENTRY(sbc2_particles_draw),
    GAME_ENTRY(sbc2_particles_reset),
    GAME_ENTRY(sbc2_banner_draw),
    GAME_ENTRY(sbc2_gauge_level),
    GAME_ENTRY(sbc2_wind_start),
    GAME_ENTRY(sbc2_slide_sound),
    GAME_ENTRY(sbc2_fx_quads_init),
    GAME_ENTRY(sbc2_texture_scroll),
    GAME_ENTRY(sbc2_clut_save),
    GAME_TABLE_END,
};
