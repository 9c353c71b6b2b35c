// OMT's table game_omt_de_sbc1_c: instances of the race engine for OMT's map.
#define GAME_FILE omt_de_sbc1_c
#include "readable/kit.h"
#include "readable/waiting.h"
#include "readable/rows/omt_de_sbc1_c.h"
#include "readable/race/engine.h"
#include "readable/race/map_omt.h"
#include "readable/race/physics.h"
#include "readable/race/record.h"
#include "readable/race/walls.h"
#include "readable/race/flow.h"

using namespace race;

// Makes Omt instances of 33 engine routines, among them collision, pad input, sprites, buffer
// allocation, particles and sound. All 33 are rows of the waiting table, in the same order as the
// wrappers, which makes a missing or doubled row easy to spot by reading the two lists side by
// side. The main table has no row but its end marker. Several routines here have a counterpart
// with a matching name in another file, so check both sides before changing what one of them sets
// up.
static void omt_col_mesh_set_(void) { eng_col_mesh_set<Omt>(); }
static void omt_col_reset_(void) { eng_col_reset<Omt>(); }
static void omt_collide_(void) { eng_collide<Omt>(); }
static void omt_col_seen_clear_(void) { eng_col_seen_clear<Omt>(); }
static void omt_segment_cross_(void) { eng_segment_cross<Omt>(); }
static void omt_rider_update_(void) { eng_rider_update<Omt>(); }
static void omt_menu_cursor_clear_(void) { eng_menu_cursor_clear<Omt>(); }
static void omt_player_select_(void) { eng_player_select<Omt>(); }
// eng_resetRecord, wrapped in omt_de_sbc1_b.cpp, is a separate template.
static void omt_record_init_(void) { eng_record_init<Omt>(); }
static void omt_slot_clear_(void) { eng_slot_clear<Omt>(); }
static void omt_pads_clear_(void) { eng_pads_clear<Omt>(); }
static void omt_pads_read_(void) { eng_pads_read<Omt>(); }
static void omt_pads_hook_(void) { eng_pads_hook<Omt>(); }
// Easy to confuse with omt_screen_sprite_set_ further down: the 2 selects another template, and
// both have the same signature, so the compiler will not catch a mix-up.
static void omt_screen_sprite2_set_(void) { eng_screen_sprite2_set<Omt>(); }
// The wrapper named for freeing these, omt_free_bufs_a, is in omt_a.cpp and runs
// eng_free_hud_bufs.
static void omt_alloc_bufs_a_(void) { eng_alloc_bufs_a<Omt>(); }
static void omt_hud_init_(void) { eng_hud_init<Omt>(); }
static void omt_screen_sprite_set_(void) { eng_screen_sprite_set<Omt>(); }
static void omt_quad_set_(void) { eng_quad_set<Omt>(); }
static void omt_sprite_add_(void) { eng_sprite_add<Omt>(); }
// Its namesake for freeing, omt_free_bufs_b, is in omt_de_sbc1_f.cpp.
static void omt_alloc_bufs_b_(void) { eng_alloc_bufs_b<Omt>(); }
// The freeing side, eng_free_dome, is wrapped in omt_a.cpp as omt_dome_free.
static void omt_dome_init_(void) { eng_dome_init<Omt>(); }
// The engine pairs this name with eng_free_rpoints, which omt_a.cpp lists as omt_particles_free.
static void omt_rpoints_init_(void) { eng_rpoints_init<Omt>(); }
static void omt_particles_new_(void) { eng_particles_new<Omt>(); }
static void omt_particles_emit_(void) { eng_particles_emit<Omt>(); }
static void omt_particles_draw_(void) { eng_particles_draw<Omt>(); }
static void omt_particles_reset_(void) { eng_particles_reset<Omt>(); }
static void omt_banner_draw_(void) { eng_banner_draw<Omt>(); }
static void omt_gauge_level_(void) { eng_gauge_level<Omt>(); }
static void omt_wind_start_(void) { eng_wind_start<Omt>(); }
// Takes no rider in its name or its parameters; eng_rider_slide_sound is wrapped apart, in
// omt_de_sbc1_a.cpp.
static void omt_slide_sound_(void) { eng_slide_sound<Omt>(); }
static void omt_fx_quads_init_(void) { eng_fx_quads_init<Omt>(); }
static void omt_texture_scroll_(void) { eng_texture_scroll<Omt>(); }
// The restoring wrappers, omt_clut_restore_ and omt_clut_restore2_, are in omt_a.cpp.
static void omt_clut_save_(void) { eng_clut_save<Omt>(); }

const GameEntry game_omt_de_sbc1_c[] = {
    GAME_TABLE_END,
};

const GameEntry game_omt_de_sbc1_c_waiting[] = {
    GAME_WAITING(omt_col_mesh_set),
    GAME_WAITING(omt_col_reset),
    GAME_WAITING(omt_collide),
    GAME_WAITING(omt_col_seen_clear),
    GAME_WAITING(omt_segment_cross),
    GAME_WAITING(omt_rider_update),
    GAME_WAITING(omt_menu_cursor_clear),
    GAME_WAITING(omt_player_select),
    GAME_WAITING(omt_record_init),
    GAME_WAITING(omt_slot_clear),
    GAME_WAITING(omt_pads_clear),
    GAME_WAITING(omt_pads_read),
    GAME_WAITING(omt_pads_hook),
    GAME_WAITING(omt_screen_sprite2_set),
    GAME_WAITING(omt_alloc_bufs_a),
    GAME_WAITING(omt_hud_init),
    GAME_WAITING(omt_screen_sprite_set),
    GAME_WAITING(omt_quad_set),
    GAME_WAITING(omt_sprite_add),
    GAME_WAITING(omt_alloc_bufs_b),
    GAME_WAITING(omt_dome_init),
    GAME_WAITING(omt_rpoints_init),
    GAME_WAITING(omt_particles_new),
    GAME_WAITING(omt_particles_emit),
    GAME_WAITING(omt_particles_draw),
    GAME_WAITING(omt_particles_reset),
    GAME_WAITING(omt_banner_draw),
    GAME_WAITING(omt_gauge_level),
    GAME_WAITING(omt_wind_start),
    GAME_WAITING(omt_slide_sound),
    GAME_WAITING(omt_fx_quads_init),
    GAME_WAITING(omt_texture_scroll),
    GAME_WAITING(omt_clut_save),
    GAME_TABLE_END,
};
